// The plan-menu window's state and commands without the window: restoring
// the chosen plan-menu, the view a grouping allows, activation without any
// plan-menu, the lists, the edit lock, and the commands that copy a day,
// move a dish, delete and open the row editor.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/windowrequest.h"
#include "core/widgets/listview.h"
#include "core/mainwindow.h"
#include "dialogs/frminput.h"
#include "planfixture.h"
#include "planmenu/planmenucontroller.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"

#include <QtCore/QItemSelectionModel>
#include <QtTest/QTest>

using namespace planmenu;
using prompts::Answer;

namespace {

QStringList column(const core::ListViewModel *model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->text(r, column);
    return out;
}

// Three plan-menus by meals with two days each; the second has dishes.
struct Plan {
    explicit Plan(plantest::Fixture &f)
    {
        for (const char *name : {"Весеннее", "Зимнее", "Летнее"}) {
            const int id = f.menuType(QString::fromUtf8(name), 2);
            menus << id;
            days << f.days(id, 2);
        }
        breakfast = f.meal("Завтрак");
        lunch = f.meal("Обед");
        porridge = f.card("Каша");
        soup = f.card("Суп");
        tea = f.card("Чай");
        rows << f.plan(days[2], breakfast, porridge) << f.plan(days[2], breakfast, tea) << f.plan(days[2], lunch, soup);
    }
    QList<int> menus, days, rows;
    int breakfast = 0, lunch = 0, porridge = 0, soup = 0, tea = 0;
};

// A controller in the table view on the second plan-menu.
void openTable(PlanMenuController &c)
{
    settings::setValue("User", "DG6", "1");
    c.load();
    c.setTabletView(false);
}

}  // namespace

class TestPlanController : public QObject {
    Q_OBJECT
private slots:
    void printKeysRunTheirCommands();
    void tabletPrintNamesItsConsumerType();
    void printTakesTheDayOfItsView_data();
    void printTakesTheDayOfItsView();
    void restoresChosenPlanMenu_data();
    void restoresChosenPlanMenu();
    void groupingDecidesView_data();
    void groupingDecidesView();
    void activationWithoutPlanMenuAsksOnce();
    void activationCreatesPlanMenuAndDays();
    void loadsTopDayAndMarksIt();
    void totalsFollowTheConsumerTypes();
    void editLockRefusesEveryEditingPath_data();
    void editLockRefusesEveryEditingPath();
    void addAndEditHandTheRowEditorTheirContext();
    void copyDayOntoDayWithDishes();
    void copyDayRefusals_data();
    void copyDayRefusals();
    void copyDayAsksThroughTheReportDialog();
    void moveDishFollowsSelection();
    void deleteDaysKeepsDays();
    void deleteDishesReselects();
    void clearPlanMenu();
    void tabletCopyAndPaste();
    void tabletDeleteRefillsTheTablet();
    void tabletCommandsUnderLock();
    void tabletPickerGetsTheCell();
    void findDishInBookPositionsTheDishes_data();
    void findDishInBookPositionsTheDishes();
};

// Each print key runs its print with the plan-menu, the key and the dishes
// the window has selected; a cancelled question runs nothing.
void TestPlanController::printKeysRunTheirCommands()
{
    plantest::Fixture f;
    Plan p(f);
    PromptScript script;
    QList<std::pair<core::CommandId, QVariantList>> ran;
    for (core::CommandId id : {core::CommandId::PrintPlanMenu, core::CommandId::PrintTechCards,
                               core::CommandId::PrintCostingCard, core::CommandId::PrintPlanMenuTablet})
        core::registerCommand(id, [&ran, id](const core::CommandCall &call) {
            ran.append({id, call.arguments});
            return QVariant(true);
        });
    PlanMenuController c(f.db.get());
    openTable(c);
    const int menu = c.planMenuId();
    c.table()->selectDish(2);
    c.commands()->toolbarClick("keyPlanCalcS");
    script->expect(Answer::No);
    c.commands()->toolbarClick("PrintV");
    script->expect(Answer::Yes);
    c.commands()->toolbarClick("keyCalc");
    script->expect(Answer::Cancel);
    c.commands()->toolbarClick("keyCalc");
    c.commands()->toolbarClick("keyCard");
    c.commands()->toolbarClick("keyPrintPMP");  // the tablet prints in the tablet view only
    core::unregisterCommands();
    using core::CommandId;
    const QList<std::pair<CommandId, QVariantList>> expected = {
        {CommandId::PrintPlanMenu, {menu, QStringLiteral("keyPlanCalcS")}},
        {CommandId::PrintPlanMenu, {menu, QStringLiteral("PrintV"), false}},
        {CommandId::PrintCostingCard, {p.soup, true}},
        {CommandId::PrintTechCards, {QVariant(QVariantList{p.soup})}},
    };
    QCOMPARE(ran.size(), expected.size());
    for (int i = 0; i < ran.size(); ++i) {
        QCOMPARE(int(ran[i].first), int(expected[i].first));
        QCOMPARE(ran[i].second, expected[i].second);
    }
    QVERIFY(script->allAnswered());
}

// The tablet prints the outputs of the consumer type it shows, and names it:
// the print gets the plan-menu's title and the type chosen.
void TestPlanController::tabletPrintNamesItsConsumerType()
{
    plantest::Fixture f;
    Plan p(f);
    for (const char *name : {"Мл. школьники", "Ст. школьники"})
        f.insert(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values (?, ?, -1, ?)"),
                 {QString::fromUtf8(name), QString::fromUtf8(name), p.menus[1]});
    settings::setValue("User", "DG6", "1");
    QList<QVariantList> ran;
    core::registerCommand(core::CommandId::PrintPlanMenuTablet, [&ran](const core::CommandCall &call) {
        ran.append(call.arguments);
        return QVariant(true);
    });
    PlanMenuController c(f.db.get());
    c.load();
    QVERIFY(c.tabletView());
    QVERIFY(c.consumerTypes().size() >= 1);
    const int last = int(c.consumerTypes().size()) - 1;
    c.chooseConsumerIndex(last);
    c.commands()->toolbarClick("keyPrintPMP");
    core::unregisterCommands();
    QCOMPARE(ran.size(), 1);
    QCOMPARE(ran.first(), (QVariantList{planMenuTitle(*f.db, c.planMenuId()), c.consumerTypes().at(last).text}));
    QVERIFY(!c.consumerTypes().at(last).text.isEmpty());
}

// "Печать" takes its day from the days list in the table view and from the
// current cell in the tablet: a planned plan-menu asks its print question
// in both, a cell of no day prints nothing, and a plan-menu without days
// says that the book is empty.
void TestPlanController::printTakesTheDayOfItsView_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<int>("row");  // the tablet's current cell
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("withDays");
    QTest::addColumn<QString>("asked");  // empty: nothing asked and nothing printed
    const QString question = QStringLiteral(
        "Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать.");
    const QString empty = QStringLiteral(
        "Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ.");
    QTest::newRow("table view") << false << 0 << 0 << true << question;
    QTest::newRow("tablet, a dish") << true << 2 << 1 << true << question;
    QTest::newRow("tablet, a day's name") << true << 0 << 4 << true << question;
    QTest::newRow("tablet, an empty slot") << true << 4 << 4 << true << question;
    QTest::newRow("tablet, a slot number") << true << 2 << 0 << true << QString();
    QTest::newRow("table view without days") << false << 0 << 0 << false << empty;
    QTest::newRow("tablet without days") << true << 2 << 1 << false << empty;
}

void TestPlanController::printTakesTheDayOfItsView()
{
    QFETCH(bool, tablet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, withDays);
    QFETCH(QString, asked);
    plantest::Fixture f;
    Plan p(f);
    int printed = 0;
    core::registerCommand(core::CommandId::PrintPlanMenu, [&printed](const core::CommandCall &) {
        ++printed;
        return QVariant(true);
    });
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    c.load();
    if (!tablet)
        c.setTabletView(false);
    QCOMPARE(c.tabletView(), tablet);
    if (!withDays) {
        f.exec("delete from plan_menu");
        f.exec("delete from days where id_type_menu = ?", {p.menus[1]});
        if (tablet)
            c.tablet()->fillTabletView(false, false);
        else
            c.table()->ref();
    }
    if (tablet)
        c.tablet()->tabletClicked(row, column);
    PromptScript script;
    script->expect(Answer::Yes);
    c.commands()->toolbarClick("PrintV");
    core::unregisterCommands();
    QCOMPARE(script->lastText(), asked);
    QCOMPARE(printed, asked.startsWith(QStringLiteral("Печатать")) ? 1 : 0);
}

void TestPlanController::restoresChosenPlanMenu_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("beyond the list") << "5" << 2;
    QTest::newRow("minus one") << "-1" << 0;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("second") << "1" << 1;
}

void TestPlanController::restoresChosenPlanMenu()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    plantest::Fixture f;
    Plan p(f);
    settings::setValue("User", "DG6", stored);
    PlanMenuController c(f.db.get());
    c.load();
    QCOMPARE(c.menuIndex(), expected);
    QCOMPARE(c.planMenuId(), p.menus[expected]);
}

void TestPlanController::groupingDecidesView_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<QString>("caption");
    QTest::newRow("by categories") << 1 << false << "Категория блюда";
    QTest::newRow("by meals") << 2 << true << "Прием пищи";
    QTest::newRow("no grouping stored") << 0 << true << "Прием пищи";
}

void TestPlanController::groupingDecidesView()
{
    QFETCH(int, status);
    QFETCH(bool, tablet);
    QFETCH(QString, caption);
    plantest::Fixture f;
    f.days(f.menuType("Основное", status), 1);
    PlanMenuController c(f.db.get());
    c.load();
    QCOMPARE(c.tabletView(), tablet);
    QCOMPARE(c.toolbarState().mapEnabled, tablet);
    // Asking for the tablet keeps a plan-menu by categories in the table view.
    c.commands()->toolbarClick("keyMap");
    QCOMPARE(c.tabletView(), tablet);
    c.commands()->toolbarClick("keyTable");
    QVERIFY(!c.tabletView());
    QCOMPARE(c.table()->dishesModel()->columnCaption(1), caption);
}

void TestPlanController::activationWithoutPlanMenuAsksOnce()
{
    plantest::Fixture f;
    PromptScript script;
    PlanMenuController c(f.db.get());
    int editorCalls = 0;
    c.setRowEditor([&](const editor::EditorContext &ctx) {
        ++editorCalls;
        [&] { QCOMPARE(ctx.kind, 35); }();
        // Closing the editor activates the window again.
        c.activate();
        return editor::EditorResult{};
    });
    c.load();  // the first activation opens nothing
    QCOMPARE(editorCalls, 0);
    c.activate();
    QCOMPARE(editorCalls, 1);
    QCOMPARE(c.menuIndex(), -1);
    QCOMPARE(c.table()->daysModel()->rowCount(), 0);
    QVERIFY(script->records().isEmpty());
    c.activate();  // the next activation asks again
    QCOMPARE(editorCalls, 2);
}

void TestPlanController::activationCreatesPlanMenuAndDays()
{
    plantest::Fixture f;
    PromptScript script;
    PlanMenuController c(f.db.get());
    c.setRowEditor([&](const editor::EditorContext &) {
        editor::EditorResult saved;
        saved.saved = true;
        saved.rowId = f.menuType("Новое", 2);
        c.activate();
        return saved;
    });
    c.load();
    script->expectInput("4");
    c.activate();
    QCOMPARE(c.menuIndex(), 0);
    QCOMPARE(script->records().size(), 1);  // the number of days, asked once
    QCOMPARE(loadPlanDays(*f.db, c.planMenuId()).size(), 4);
}

void TestPlanController::loadsTopDayAndMarksIt()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    openTable(c);
    QCOMPARE(column(c.table()->daysModel(), 1), (QStringList{"День 1", "День 2"}));
    QCOMPARE(c.table()->selectedDayId(), p.days[2]);
    QVERIFY(c.table()->daysModel()->rowBold(0));
    QVERIFY(!c.table()->daysModel()->rowBold(1));
    QCOMPARE(column(c.table()->dishesModel(), 2), (QStringList{"Каша", "Чай", "Суп"}));
    QCOMPARE(c.table()->dishesModel()->rowId(2), qlonglong(p.rows[2]));
    // The second day: no dishes, and it becomes the marked one.
    c.table()->selectDay(1);
    QCOMPARE(c.table()->dishesModel()->rowCount(), 0);
    QVERIFY(c.table()->daysModel()->rowBold(1));
    QVERIFY(!c.table()->daysModel()->rowBold(0));
    // Chosen by a click, as the window reports it, and activated again (back
    // from another window): the chosen day stays, marked, with its own dishes.
    c.table()->dayClicked();
    c.activate();
    QCOMPARE(c.table()->selectedDayId(), p.days[3]);
    QVERIFY(c.table()->daysModel()->rowBold(1));
    QVERIFY(!c.table()->daysModel()->rowBold(0));
    QCOMPARE(c.table()->dishesModel()->rowCount(), 0);
    // A second click on the header reverses the order; a reload keeps it.
    c.table()->sortDays(2);
    c.table()->sortDays(2);
    c.table()->ref();
    QCOMPARE(column(c.table()->daysModel(), 1), (QStringList{"День 2", "День 1"}));
}

// Without a consumer type on allowance the tabs and the totals panel are
// hidden and the status text emptied; with one, a costed panel says so.
void TestPlanController::totalsFollowTheConsumerTypes()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    openTable(c);
    core::setStatusText(QStringLiteral("Идет анализ"));
    c.totals()->setTotalsTab(1);
    QVERIFY(!c.totals()->totalsShown());
    QCOMPARE(core::statusText(), QString());
    const int type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Дети', 'Д', -1, ?)",
                              {p.menus[1]});
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 100)", {p.soup, type});
    c.setPanelOptions(true, false);
    QVERIFY(c.totals()->totalsShown());
    QCOMPARE(c.totals()->totalsModel()->columnCount(), 3);
    QCOMPARE(core::statusText(), QStringLiteral("Стоимость посчитана"));
}

void TestPlanController::editLockRefusesEveryEditingPath_data()
{
    QTest::addColumn<QString>("path");
    for (const char *key : {"keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyDelAll", "keyUp", "keyDown"})
        QTest::newRow(key) << QString::fromLatin1(key);
    QTest::newRow("Insert") << "key:Insert";
    QTest::newRow("Delete") << "key:Delete";
    QTest::newRow("F9") << "key:F9";
    QTest::newRow("Enter in dishes") << "key:Enter";
    QTest::newRow("days double click") << "dayDouble";
    QTest::newRow("dishes double click") << "dishDouble";
}

void TestPlanController::editLockRefusesEveryEditingPath()
{
    QFETCH(QString, path);
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    bool editorOpened = false;
    c.setRowEditor([&](const editor::EditorContext &) {
        editorOpened = true;
        return editor::EditorResult{};
    });
    c.setReferenceCheck([](int) { return true; });
    openTable(c);
    c.table()->selectDish(0);
    settings::setValue("User", "zapretPlM", "1");
    QVERIFY(c.caption().endsWith(" - Закрыт доступ для редактирования"));
    QVERIFY(!c.toolbarState().editing);
    PromptScript script;
    if (path.startsWith("key:")) {
        const QString k = path.mid(4);
        const int key = k == "Insert" ? Qt::Key_Insert : k == "Delete" ? Qt::Key_Delete : k == "F9" ? Qt::Key_F9 : Qt::Key_Return;
        c.table()->handleListKey(key, Qt::NoModifier, PlanList::Dishes);
    } else if (path == "dayDouble") {
        c.table()->dayDoubleClicked();
    } else if (path == "dishDouble") {
        c.table()->dishDoubleClicked();
    } else {
        c.commands()->toolbarClick(path, PlanList::Dishes);
    }
    QCOMPARE(script->texts(), QStringList{PlanLockMessage});
    QVERIFY(!editorOpened);
    QCOMPARE(f.rowsOf(p.days[2]).size(), 3);
    // A modifier turns the keys off altogether.
    script->clear();
    c.table()->handleListKey(Qt::Key_Delete, Qt::ShiftModifier, PlanList::Dishes);
    QVERIFY(script->records().isEmpty());
}

void TestPlanController::addAndEditHandTheRowEditorTheirContext()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    c.setReferenceCheck([](int) { return true; });
    QList<editor::EditorContext> seen;
    int saveAs = 0;
    c.setRowEditor([&](const editor::EditorContext &ctx) {
        seen << ctx;
        editor::EditorResult result;
        result.saved = saveAs != 0;
        result.rowId = saveAs != 0 ? saveAs : ctx.currentRowId;
        return result;
    });
    openTable(c);
    c.table()->selectDish(2);  // the soup at lunch
    c.table()->addDish();
    QCOMPARE(seen.last().kind, 6);
    QCOMPARE(seen.last().currentRowId, 0);
    QCOMPARE(seen.last().editorCardId, p.days[2]);
    QCOMPARE(seen.last().editorParentId, p.menus[1]);
    QCOMPARE(seen.last().presetMealId, p.lunch);  // by id, not by the meal's name
    c.table()->selectDish(1);
    c.table()->editDish();
    QCOMPARE(seen.last().currentRowId, p.rows[1]);
    QVERIFY(!seen.last().copyFlag);
    QCOMPARE(seen.last().presetMealId, -1);
    // A copy saved into the other plan-menu's day: the window follows it.
    saveAs = f.plan(p.days[5], p.lunch, p.soup);
    c.table()->copyDishRow();
    QVERIFY(seen.last().copyFlag);
    QCOMPARE(c.planMenuId(), p.menus[2]);
    QCOMPARE(c.table()->selectedDayId(), p.days[5]);
    QCOMPARE(c.table()->selectedDishRowId(), saveAs);
}

void TestPlanController::copyDayOntoDayWithDishes()
{
    plantest::Fixture f;
    Plan p(f);
    f.plan(p.days[5], p.breakfast, p.tea);  // the target day already has tea at breakfast
    PlanMenuController c(f.db.get());
    QStringList asked;
    c.setChooser([&](const QString &title, const QString &, const QList<core::ComboItem> &items, int preselected) {
        asked << title;
        if (asked.size() == 1) {
            [&] { QCOMPARE(preselected, p.menus[1]); }();
            return std::optional<int>(p.menus[2]);
        }
        [&] { QCOMPARE(items.size(), 2); }();  // both days of the other plan-menu
        return std::optional<int>(p.days[5]);
    });
    openTable(c);
    PromptScript script;
    c.table()->copyDay();
    QCOMPARE(asked, (QStringList{"Выберите план-меню куда копировать", "Выберите, в какой день копировать"}));
    QCOMPARE(f.rowsOf(p.days[5]), (QStringList{"Чай/Завтрак", "Каша/Завтрак", "Суп/Обед"}));
    QCOMPARE(script->texts(), QStringList{"Блюда, которые уже есть в этом дне, не скопированы: Чай."});
    QCOMPARE(c.planMenuId(), p.menus[2]);
    QCOMPARE(c.table()->selectedDayId(), p.days[5]);
    // The status bar names the day the copy went to.
    QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: %1. Всего строк: %2.")
                                               .arg(c.table()->daysModel()->rowOfId(p.days[5]) + 1)
                                               .arg(c.table()->daysModel()->rowCount())),
             qPrintable(core::statusText()));
}

void TestPlanController::copyDayRefusals_data()
{
    QTest::addColumn<int>("sourceRow");      // day row of the current plan-menu
    QTest::addColumn<QList<int>>("answers"); // chooser answers: -2 cancel, -1 nothing chosen, 0 the first offered
    QTest::addColumn<QString>("message");
    QTest::newRow("day without dishes") << 1 << QList<int>{} << "На выбранный день нет данных. Копирование невозможно.";
    QTest::newRow("cancel the plan-menu") << 0 << QList<int>{-2} << QString();
    QTest::newRow("no plan-menu chosen") << 0 << QList<int>{-1} << "Не был выбран план-меню. Копирование невозможно.";
    QTest::newRow("cancel the day") << 0 << QList<int>{0, -2} << QString();
    QTest::newRow("no day chosen") << 0 << QList<int>{0, -1} << "Не был выбран плановый день. Копирование невозможно.";
}

void TestPlanController::copyDayRefusals()
{
    QFETCH(int, sourceRow);
    QFETCH(QList<int>, answers);
    QFETCH(QString, message);
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    int call = 0;
    c.setChooser([&](const QString &, const QString &, const QList<core::ComboItem> &items, int) -> std::optional<int> {
        const int a = answers.value(call++, -2);
        if (a == -2)
            return std::nullopt;
        return a == -1 ? -1 : items.first().itemData;
    });
    openTable(c);
    c.table()->selectDay(sourceRow);
    PromptScript script;
    c.table()->copyDay();
    QCOMPARE(call, answers.size());
    QCOMPARE(script->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.count("select count(*) from plan_menu"), 3);
}

// Without a hook of its own the day copy asks through the report-parameter
// dialog: the plan-menu in its picker mode, then the day in its plan-day mode.
void TestPlanController::copyDayAsksThroughTheReportDialog()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    dialogs::ScopedInputHook input([&](const dialogs::InputRequest &r) {
        dialogs::InputResult result;
        result.mode = r.mode;
        result.pickedId = r.mode == dialogs::InputMode::PlanDay ? p.days[5] : p.menus[2];
        return std::optional<dialogs::InputResult>(result);
    });
    openTable(c);
    c.table()->copyDay();
    QCOMPARE(input.requests().size(), 2);
    const dialogs::InputRequest &menu = input.requests().at(0);
    const dialogs::InputRequest &day = input.requests().at(1);
    QCOMPARE(int(menu.mode), int(dialogs::InputMode::Picker));
    QCOMPARE(menu.windowTitle, QStringLiteral("Выберите план-меню куда копировать"));
    QCOMPARE(menu.listTitle.value_or(QString()), QStringLiteral("Выберите план-меню:"));
    QCOMPARE(menu.preselect.value_or(0), p.menus[1]);
    QCOMPARE(int(day.mode), int(dialogs::InputMode::PlanDay));
    QCOMPARE(day.windowTitle, QStringLiteral("Выберите, в какой день копировать"));
    QCOMPARE(day.items.size(), 2);
    QCOMPARE(f.rowsOf(p.days[5]), (QStringList{"Каша/Завтрак", "Чай/Завтрак", "Суп/Обед"}));
    QCOMPARE(c.table()->selectedDayId(), p.days[5]);
}

void TestPlanController::moveDishFollowsSelection()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    openTable(c);
    c.table()->selectDish(0);
    c.table()->moveDish(true, false);  // the focus is not in the dish list
    QCOMPARE(column(c.table()->dishesModel(), 2), (QStringList{"Каша", "Чай", "Суп"}));
    c.table()->moveDish(false, true);  // up from the first row
    QCOMPARE(column(c.table()->dishesModel(), 2), (QStringList{"Каша", "Чай", "Суп"}));
    c.table()->moveDish(true, true);
    QCOMPARE(column(c.table()->dishesModel(), 2), (QStringList{"Чай", "Каша", "Суп"}));
    QCOMPARE(c.table()->currentDishRow(), 1);
    QCOMPARE(c.table()->selectedDishCardId(), p.porridge);
    c.table()->dishSelection()->clear();
    PromptScript script;
    c.table()->moveDish(true, true);
    QCOMPARE(script->lastText(), QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно переместить."));
}

void TestPlanController::deleteDaysKeepsDays()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    openTable(c);
    c.table()->daySelection()->select(c.table()->daysModel()->index(1, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    PromptScript script;
    const quint64 version = f.db->writeCount();
    script->expect(Answer::No);
    c.table()->deleteRows(PlanList::Days);
    QCOMPARE(f.count("select count(*) from plan_menu"), 3);
    QCOMPARE(f.db->writeCount(), version);
    script->expect(Answer::Yes);
    c.table()->deleteRows(PlanList::Days);
    QCOMPARE(f.db->writeCount(), version + 1);  // other windows reload
    QCOMPARE(script->records().last().prompt.text, QStringLiteral("Удалить выделенные строки?"));
    QCOMPARE(script->records().last().prompt.defaultAnswer, Answer::No);
    QCOMPARE(f.count("select count(*) from plan_menu"), 0);
    QCOMPARE(c.table()->daysModel()->rowCount(), 2);
    QCOMPARE(c.table()->dishesModel()->rowCount(), 0);
}

void TestPlanController::deleteDishesReselects()
{
    plantest::Fixture f;
    Plan p(f);
    PlanMenuController c(f.db.get());
    openTable(c);
    c.table()->selectDish(1);
    c.table()->dishSelection()->select(c.table()->dishesModel()->index(2, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    PromptScript script;
    script->expect(Answer::Yes);
    c.table()->deleteRows(PlanList::Dishes);
    QCOMPARE(script->records().first().prompt.text, QStringLiteral("Удалить выделенные строки?"));
    QCOMPARE(column(c.table()->dishesModel(), 2), QStringList{"Каша"});
    QCOMPARE(c.table()->currentDishRow(), 0);  // the position of the first deleted row, lowered to the last row
}

void TestPlanController::clearPlanMenu()
{
    plantest::Fixture f;
    Plan p(f);
    f.plan(p.days[4], p.lunch, p.soup);  // another plan-menu keeps its dishes
    PlanMenuController c(f.db.get());
    openTable(c);
    PromptScript script;
    script->expect(Answer::Cancel);
    c.commands()->clearPlanMenu();
    QCOMPARE(script->lastText(), QStringLiteral("Удалить план-меню \"Зимнее\" полностью? Внимание: отменить удаление будет невозможно, "
                                 "все данные придется вводить заново. Продолжить?"));
    QCOMPARE(f.count("select count(*) from plan_menu"), 4);
    script->expect(Answer::Ok);
    c.commands()->clearPlanMenu();
    QCOMPARE(f.count("select count(*) from plan_menu"), 1);
    QCOMPARE(c.table()->daysModel()->rowCount(), 2);
    c.commands()->clearPlanMenu();
    QCOMPARE(script->lastText(), QStringLiteral("Невозможно выполнить операцию. Нет данных в выбранном план-меню."));
}

void TestPlanController::tabletCopyAndPaste()
{
    plantest::Fixture f;
    Plan p(f);
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    c.load();
    QVERIFY(c.tabletView());
    // Breakfast: title 1, slots 2 and 4, volume 6, energy 7; day 1 in column 1, day 2 in column 4.
    QCOMPARE(c.tablet()->tabletModel()->grid().text(2, 1), QStringLiteral("Каша - "));
    PromptScript script;
    c.tablet()->tabletClicked(2, 1);
    c.tablet()->markTabletCell(true);
    QVERIFY(c.tablet()->tabletCopyPending());
    QCOMPARE(core::statusText(), QStringLiteral("Укажите ячейку и выберите \"Вставить\""));
    c.tablet()->tabletClicked(4, 4);  // an empty slot of day 2: only the highlight moves
    QCOMPARE(c.tablet()->clipboard().cardId, p.porridge);
    script->expect(Answer::Yes);  // day 1 is a neighbour of day 2
    c.tablet()->pasteTabletCell();
    QCOMPARE(script->texts(), QStringList{planmenu::RepeatQuestion});
    QCOMPARE(f.rowsOf(p.days[3]), QStringList{"Каша/Завтрак"});
    QCOMPARE(core::statusText(), QStringLiteral("Готово."));
    QVERIFY(!c.tablet()->tabletCopyPending());
    QCOMPARE(c.tablet()->tabletCellIds().dayId, p.days[3]);  // the pasted dish is the current cell
    // The same dish into the same day and meal is refused, and "Готово." is not shown.
    c.tablet()->tabletClicked(2, 1);
    c.tablet()->markTabletCell(true);
    c.tablet()->tabletClicked(2, 4);
    c.tablet()->pasteTabletCell();
    QVERIFY(script->lastText().startsWith("Выполнение операции невозможно. Блюдо \"Каша\""));
    QVERIFY(core::statusText() != "Готово.");
    QCOMPARE(f.rowsOf(p.days[3]).size(), 1);
    // Cutting needs a dish; a meal title is refused.
    c.tablet()->tabletClicked(1, 1);
    c.tablet()->markTabletCell(false);
    QCOMPARE(script->lastText(), QStringLiteral("Невозможно выполнить операцию. Для вырезания выделите ячейку с блюдом."));
    QVERIFY(!c.tablet()->tabletCutPending());
}

// A dish deleted on the tablet leaves its cell: the next dish of the meal
// moves up into it.
void TestPlanController::tabletDeleteRefillsTheTablet()
{
    plantest::Fixture f;
    Plan p(f);
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    c.load();
    QCOMPARE(c.tablet()->tabletModel()->grid().text(2, 1), QStringLiteral("Каша - "));
    PromptScript script;
    c.tablet()->tabletClicked(2, 1);
    script->expect(Answer::Yes);
    c.tablet()->deleteTabletCell();
    QCOMPARE(f.rowsOf(p.days[2]), (QStringList{"Чай/Завтрак", "Суп/Обед"}));
    QCOMPARE(c.tablet()->tabletModel()->grid().text(2, 1), QStringLiteral("Чай - "));
    QCOMPARE(core::statusText(), QStringLiteral("Удаление выполнено"));
}

void TestPlanController::tabletCommandsUnderLock()
{
    plantest::Fixture f;
    Plan p(f);
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    c.load();
    c.tablet()->tabletClicked(2, 1);
    settings::setValue("User", "zapretPlM", "1");
    PromptScript script;
    c.tablet()->markTabletCell(true);
    c.tablet()->pasteTabletCell();
    c.tablet()->deleteTabletCell();
    c.tablet()->pickTabletDish(true);
    c.tablet()->dropOnTablet(2, 4);
    QCOMPARE(script->texts(), QStringList(5, PlanLockMessage));
    QCOMPARE(f.count("select count(*) from plan_menu"), 3);
}

// "Найти блюдо" opens the dishes on the selected dish and its category,
// both carried by the request, in the table view and on the tablet.
void TestPlanController::findDishInBookPositionsTheDishes_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("table") << false;
    QTest::newRow("tablet") << true;
}

void TestPlanController::findDishInBookPositionsTheDishes()
{
    QFETCH(bool, tablet);
    plantest::Fixture f;
    Plan p(f);
    f.exec("update card_recipes set id_type_meal = 7 where id = ?", {p.soup});
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    QList<core::WindowRequest> opened;
    c.setWindowOpener([&](const core::WindowRequest &request) { opened << request; });
    if (tablet) {
        c.load();
        int row = 0;  // the soup's slot of day 1
        const TabletGrid &grid = c.tablet()->tabletModel()->grid();
        while (row < grid.rowCount() && grid.text(row, 1) != QStringLiteral("Суп - "))
            ++row;
        c.tablet()->tabletClicked(row, 1);
    } else {
        openTable(c);
        c.table()->selectDish(2);  // the soup at lunch
    }
    c.commands()->toolbarClick(QStringLiteral("keyFind1"), PlanList::Dishes);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].kind, int(core::kind::Dishes));
    QVERIFY(opened[0].positionAt);
    QCOMPARE(opened[0].positionAt->rowId, p.soup);
    QCOMPARE(opened[0].positionAt->groupId, 7);
}

void TestPlanController::tabletPickerGetsTheCell()
{
    plantest::Fixture f;
    Plan p(f);
    settings::setValue("User", "DG6", "1");
    PlanMenuController c(f.db.get());
    c.setReferenceCheck([](int) { return true; });
    QList<PickerContext> seen;
    int newRow = 0;
    c.setDishPicker([&](const PickerContext &ctx) -> std::optional<PlanMenuController::PickerOutcome> {
        seen << ctx;
        if (ctx.planRowId != 0)
            return std::nullopt;  // cancelled
        newRow = f.plan(ctx.dayId, ctx.mealId, p.soup);
        return PlanMenuController::PickerOutcome{newRow, p.soup, ctx.dayId, ctx.mealId};
    });
    c.load();
    c.setRepeatCheck(false);
    // Editing the porridge's cell hands its row; the picker is cancelled.
    c.tablet()->tabletClicked(2, 1);
    c.tablet()->tabletDoubleClicked();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].planRowId, p.rows[0]);
    QCOMPARE(seen[0].cardId, p.porridge);
    QCOMPARE(seen[0].dayId, p.days[2]);
    QCOMPARE(seen[0].mealId, p.breakfast);
    QCOMPARE(seen[0].planMenuId, p.menus[1]);
    QVERIFY(!seen[0].repeatCheck);
    // Adding into an empty slot of day 2: the new row becomes the current cell.
    c.tablet()->tabletClicked(4, 4);
    core::setStatusText(QString());
    c.tablet()->handleTabletKey(Qt::Key_Insert, Qt::NoModifier);
    QCOMPARE(core::statusText(), QStringLiteral("Готово."));  // the fill after the save
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].planRowId, 0);
    QCOMPARE(seen[1].cardId, 0);
    QCOMPARE(seen[1].dayId, p.days[3]);
    QCOMPARE(c.tablet()->tabletCellIds().planRowId, newRow);
    QCOMPARE(c.tablet()->clipboard().cardId, p.soup);
    // The toolbar's "Добавить блюдо" of the tablet adds on the current cell's day as Insert does.
    c.commands()->toolbarClick(QStringLiteral("keyAdd"));
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[2].planRowId, 0);
    QCOMPARE(seen[2].cardId, 0);
    QCOMPARE(seen[2].dayId, p.days[3]);
    QCOMPARE(c.tablet()->tabletCellIds().planRowId, newRow);
}

QTEST_MAIN(TestPlanController)
#include "tst_planmenu_controller.moc"
