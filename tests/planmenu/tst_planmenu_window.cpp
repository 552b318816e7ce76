// The plan-menu window offscreen: it opens in the tablet for a plan-menu by
// meals, switches to the table view with its own buttons, and a key in the
// tablet moves the cell the commands work on; it shows the main window's
// "Действия" of its view and pops it up on the right button; "Удалить" works
// on the list that has the focus; the "Вид" buttons set the tablet's day
// width; "Найти..." searches its days list; the layout of both views, the
// totals panel that follows the selected day, and the tablet's fixed day
// names and slot numbers.

#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "editor/referencesearch.h"
#include "planfixture.h"
#include "planmenu/frmpm.h"
#include "planmenu/planmenucontroller.h"
#include "platform/settings.h"
#include "support/focuskeys.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"
#include "support/wholetexts.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <cmath>
#include <optional>

using namespace planmenu;
using prompts::Answer;

namespace {

// A plan-menu by meals with three days; the first holds soup and tea at lunch.
struct Window {
    explicit Window(plantest::Fixture &f, const char *view = "0")
    {
        menu = f.menuType("Основное", 2);
        days = f.days(menu, 3);
        lunch = f.meal("Обед");
        soup = f.card("Суп");
        tea = f.card("Чай");
        f.plan(days[0], lunch, soup);
        f.plan(days[0], lunch, tea);
        settings::setValue("User", "DG6", "0");
        w = std::make_unique<frmPM>(f.db.get());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1200, 700);
        w->show();
        if (QLatin1String(view) == QLatin1String("1"))
            w->Toolbar1_ButtonClick("keyTable");
    }
    ~Window() { w->close(); }
    QPoint rowCentre(QTreeView *view, int row) const { return view->visualRect(view->model()->index(row, 1)).center(); }
    int menu = 0, lunch = 0, soup = 0, tea = 0;
    QList<int> days;
    std::unique_ptr<frmPM> w;
};

// A widget's rectangle in its window's coordinates.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QCheckBox *visibleCheck(QWidget *window, const QString &text)
{
    for (QCheckBox *box : window->findChildren<QCheckBox *>())
        if (box->text() == text && box->isVisible())
            return box;
    return nullptr;
}

// A click where the window system would deliver it: to the widget under a
// point of `within`.
void clickAt(QWidget *within, const QPoint &point)
{
    QWidget *target = within->childAt(point);
    if (!target)
        target = within;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(within, point));
}

}  // namespace

class TestPlanWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fulldisk::install(); }
    void switchesViews();
    void menuChoiceFitsTheToolbar();
    void ownSizeHoldsBothBoxes_data();
    void ownSizeHoldsBothBoxes();
    void cutCellsShowTheirWholeText();
    void tabletTotalsReadWhole();
    void actionsMenuFollowsTheView();
    void rightButtonPopsUpTheActions();
    void deleteWorksOnTheFocusedList_data();
    void deleteWorksOnTheFocusedList();
    void sectionButtonsSetTheDayWidth_data();
    void sectionButtonsSetTheDayWidth();
    void enterInTheMenuBoxGoesToTheDays();
    void findSearchesTheDays();
    void tableViewStatusNamesTheSelectedDay();
    void tableViewPutsTheDaysOverTheDishes();
    void dishListCaptionsReadWhole();
    void indicatorPanelHasItsChecksOnTop();
    void indicatorPanelShowsItsLastRow();
    void totalsPanelFollowsTheSelectedDay();
    void totalsReadWholeOnEachTab();
    void panelChecksServeBothViews();
    void tabletKeepsDayNamesAndSlotNumbers();
    void failedReadIsSaidAndTheWindowGoesOn_data();
    void failedReadIsSaidAndTheWindowGoesOn();
};

void TestPlanWindow::switchesViews()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const QList<int> days = f.days(menu, 2);
    const int lunch = f.meal("Обед");
    f.plan(days[0], lunch, f.card("Суп"));
    f.plan(days[0], lunch, f.card("Чай"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.show();
    QVERIFY(w.controller()->tabletView());
    // Lunch: title 1, slots 2 and 4, volume 6, energy 7.
    QCOMPARE(w.tabletView()->model()->rowCount(), 8);
    QVERIFY(w.tabletView()->isRowHidden(3));
    QVERIFY(w.tabletView()->isColumnHidden(3));
    QVERIFY(!w.buttonAction("keyCopy1")->isVisible());
    // The arrow keys move the cell the commands work on.
    w.tabletView()->setFocus();
    w.tabletView()->setCurrentIndex(w.tabletView()->model()->index(2, 1));
    QTest::keyClick(w.tabletView(), Qt::Key_Down);
    QCOMPARE(w.controller()->tablet()->tabletCellIds().cardId,
             f.count("select id from card_recipes where cname = 'Чай'"));
    w.Toolbar1_ButtonClick("keyTable");
    QVERIFY(!w.controller()->tabletView());
    QCOMPARE(w.daysView()->model()->rowCount(), 2);
    QCOMPARE(w.dishesView()->model()->rowCount(), 2);
    QVERIFY(w.buttonAction("keyCopy1")->isVisible());
    QVERIFY(!w.buttonAction("keyCut")->isVisible());
    w.close();
}

// The buttons show pictures, so the menu-type box (and, in the tablet, the
// consumer-type box) stays on the toolbar of a window of ordinary width,
// rather than falling into the overflow, which cannot hold a list box.
void TestPlanWindow::menuChoiceFitsTheToolbar()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.days(menu, 2);
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto boxVisible = [&w](const char *tip) {
        for (QComboBox *c : w.findChildren<QComboBox *>())
            if (c->toolTip() == QString::fromUtf8(tip))
                return c->isVisible();
        return false;
    };
    QVERIFY(w.controller()->tabletView());
    QVERIFY(boxVisible("Выберите тип меню"));
    QVERIFY(boxVisible("Выберите тип довольствующихся"));
    w.Toolbar1_ButtonClick("keyTable");
    QVERIFY(boxVisible("Выберите тип меню"));
    QCOMPARE(w.buttonAction("keyTable")->toolTip(), QStringLiteral("Режим таблицы"));
    w.close();
}

// A window opened at its own size, from either view, has room for both
// boxes in the tablet view.
void TestPlanWindow::ownSizeHoldsBothBoxes_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("opened as a table") << "1";
    QTest::newRow("opened as a tablet") << "0";
}

void TestPlanWindow::ownSizeHoldsBothBoxes()
{
    QFETCH(QString, view);
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.days(menu, 2);
    settings::setValue("User", "DG6", view);
    frmPM w(f.db.get());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Toolbar1_ButtonClick("keyMap");
    QVERIFY(w.controller()->tabletView());
    int boxes = 0;
    for (QComboBox *c : w.findChildren<QComboBox *>())
        if (c->toolTip().startsWith(QStringLiteral("Выберите тип"))) {
            QVERIFY2(c->isVisible(), qPrintable(c->toolTip()));
            ++boxes;
        }
    QCOMPARE(boxes, 2);
    w.close();
}

// A read the disk refuses, met through each kind of the window's entry
// points (a key sent to the focus widget, a double click, a toolbar button):
// the disk stops reading as the dish is saved in its editor, and the window's
// reading of the saved row fails. The failure is said once, naming the file,
// and the window goes on: once the disk reads again, the same action shows
// the day's dishes.
void TestPlanWindow::failedReadIsSaidAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Enter on the dishes") << "Enter";
    QTest::newRow("a double click on a dish") << "double click";
    QTest::newRow("a toolbar button") << "button";
}

void TestPlanWindow::failedReadIsSaidAndTheWindowGoesOn()
{
    QFETCH(QString, entry);
    plantest::Fixture f;
    Window t(f, "1");
    t.w->controller()->setReferenceCheck([](int) { return true; });
    std::optional<fulldisk::UnreadableDisk> disk;
    bool failing = true;
    int saves = 0;
    t.w->controller()->setRowEditor([&](const editor::EditorContext &context) {
        ++saves;
        if (failing)
            disk.emplace(*f.db);
        editor::EditorResult r;
        r.saved = true;
        r.rowId = context.currentRowId;
        return r;
    });
    QVERIFY(QTest::qWaitForWindowActive(t.w.get()));
    auto act = [&] {
        t.w->controller()->table()->selectDay(0);
        t.w->controller()->table()->fillDishList();
        t.w->controller()->table()->selectDish(0);
        t.w->dishesView()->setFocus();
        if (entry == "Enter") {
            keyIntoFocus(Qt::Key_Return);
        } else if (entry == "button") {
            QTest::mouseClick(t.w->findChild<QToolBar *>()->widgetForAction(t.w->buttonAction("keyEdit")), Qt::LeftButton);
        } else {
            const QPoint at = t.w->dishesView()->visualRect(t.w->dishesView()->currentIndex()).center();
            QTest::mouseClick(t.w->dishesView()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(t.w->dishesView()->viewport(), Qt::LeftButton, {}, at);
        }
    };
    PromptScript prompts;
    act();
    disk.reset();
    QCOMPARE(saves, 1);
    QCOMPARE(prompts->texts(),
             QStringList{QStringLiteral("Действие не выполнено до конца: ") + fulldisk::unreadableText(f.db->path())});
    QVERIFY(t.w->isVisible());
    failing = false;
    prompts->clear();
    act();
    QCOMPARE(saves, 2);
    QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('|')));
    QCOMPARE(t.w->dishesView()->model()->rowCount(), 2);
}

// With the costs shown the indicator panel's cells take more lines; its
// last row ("норм (среднесуточное)") still shows whole, above the scroll bar
// where the columns are wider than the window.
void TestPlanWindow::indicatorPanelShowsItsLastRow()
{
    plantest::Fixture f;
    Window t(f);
    t.w->resize(820, 660);
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    QCheckBox *cost = const_cast<QCheckBox *>(visibleCheck(t.w.get(), QStringLiteral("Рассчитать стоимость")));
    QVERIFY(cost);
    cost->click();
    QApplication::processEvents();
    QTableView *list = nullptr;
    for (QTableView *view : t.w->findChildren<QTableView *>())
        if (view->model() == t.w->controller()->tablet()->indicatorModel())
            list = view;
    QVERIFY(list && list->isVisible());
    const int last = list->model()->rowCount() - 1;
    QVERIFY(last > 0);
    QCOMPARE(list->model()->index(last, 1).data().toString(), QStringLiteral("норм (среднесуточное)"));
    QTRY_VERIFY2(list->rowViewportPosition(last) + list->rowHeight(last) <= list->viewport()->height(),
                 qPrintable(QStringLiteral("row ends at %1 of %2").arg(list->rowViewportPosition(last) + list->rowHeight(last))
                                .arg(list->viewport()->height())));
}

QTEST_MAIN(TestPlanWindow)
#include "tst_planmenu_window.moc"

// A cell too narrow for its text shows the whole text when pointed at; one
// whose text fits asks for no tool tip; a dish keeps its ingredients.
void TestPlanWindow::cutCellsShowTheirWholeText()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const QList<int> days = f.days(menu, 1);
    f.plan(days[0], f.meal("Обед"), f.card("Суп"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *view = w.tabletView();
    QAbstractItemModel *m = view->model();
    view->setColumnWidth(1, 40);  // as narrow as the number columns
    auto tipAt = [view](const QModelIndex &i) {
        QToolTip::hideText();
        const QPoint at = view->visualRect(i).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Lunch: title 1, the dish 2, volume 4, energy 5.
    QCOMPARE(m->index(4, 1).data().toString(), QStringLiteral("Суммарный объем (0г)"));
    QCOMPARE(tipAt(m->index(4, 2)), QString());  // "0" fits
    QCOMPARE(tipAt(m->index(4, 1)), QStringLiteral("Суммарный объем (0г)"));
    QVERIFY(tipAt(m->index(2, 1)).startsWith(QStringLiteral("Ингредиенты")));
    w.close();
}

// The volume and energy lines of a meal read whole in the tablet at the
// day width the user set and the output column's 450 twips: "Суммарный объем
// (550г)" in the dish column, the share "53,1" in the column beside it,
// each wider where its text needs it (the "+" widens the dish columns only).
void TestPlanWindow::tabletTotalsReadWhole()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.exec("update type_menu set sumdolpotr = 85 where id = ?", {menu});
    const int day = f.days(menu, 1).first();
    const int breakfast = f.meal("Завтрак");
    const int lunch = f.meal("Обед");
    const int type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values "
                              "('Старшие школьники', 'Ст.', -1, ?)", {menu});
    const int soup = f.card("Суп");
    const int porridge = f.card("Каша");
    f.exec("update card_recipes set calories = 100");
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 250), (?, ?, 150)",
           {soup, type, porridge, type});
    f.exec("insert into sobblud (id_type_eating, id_eating, objemMin, objemMax) values (?, ?, 550, 650)",
           {type, lunch});
    f.exec("insert into rasps_call (id_eating, status, proz1, proz2) values (?, -1, 20, 25)", {lunch});
    f.plan(day, lunch, soup);
    f.plan(day, breakfast, porridge);
    settings::setValue("User", "DG6", "0");
    settings::setValue("User", "minWidthRows", "2450");
    frmPM w(f.db.get());
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *view = w.tabletView();
    const QAbstractItemModel *m = view->model();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QStringList checked;
    for (int r = 1; r < m->rowCount(); ++r) {
        const QString line = m->index(r, 1).data().toString();
        if (!line.startsWith(QStringLiteral("Суммарный объем")) && !line.startsWith(QStringLiteral("Калорийность")))
            continue;
        for (int c : {1, 2}) {
            const QString text = m->index(r, c).data().toString();
            const int needed = view->fontMetrics().horizontalAdvance(text) + 2 * margin;
            QVERIFY2(view->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("\"%1\" needs %2 in %3").arg(text).arg(needed).arg(view->columnWidth(c))));
            checked << text;
        }
    }
    QVERIFY2(checked.contains(QStringLiteral("Суммарный объем (550г)")) && checked.contains(QStringLiteral("53,1")),
             qPrintable(checked.join(QStringLiteral(", "))));
    w.close();
}

// While the window is active the main window shows the "Действия" of its
// view and offers the search; deactivation hides both menus, closing also
// switches the search off.
void TestPlanWindow::actionsMenuFollowsTheView()
{
    plantest::Fixture f;
    Window t(f);
    QVERIFY(t.w->controller()->tabletView());
    QVERIFY(core::commandVisible("keyAct"));
    QVERIFY(!core::commandVisible("mnuDeySpr"));
    QVERIFY(core::commandEnabled("mnuPoisk"));
    QVERIFY(core::commandEnabled("mnuPoiskd"));
    t.w->Toolbar1_ButtonClick("keyTable");
    QVERIFY(core::commandVisible("mnuDeySpr"));
    QVERIFY(!core::commandVisible("keyAct"));
    t.w->Form_Deactivate();
    QVERIFY(!core::commandVisible("mnuDeySpr"));
    QVERIFY(!core::commandVisible("keyAct"));
    t.w->Form_Activate();
    QVERIFY(core::commandVisible("mnuDeySpr"));
    t.w->close();
    QVERIFY(!core::commandVisible("mnuDeySpr"));
    QVERIFY(!core::commandEnabled("mnuPoisk"));
    QVERIFY(!core::commandEnabled("mnuPoiskd"));
}

// The right button on a tablet cell makes it current and pops up the
// tablet's menu; on the days list it pops up the list menu and leaves the
// selection; on the dish list it first selects the row under the pointer
// alone and runs its click.
void TestPlanWindow::rightButtonPopsUpTheActions()
{
    plantest::Fixture f;
    Window t(f);
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    QTableView *tablet = t.w->tabletView();
    core::takeLastPopupMenu();
    // Lunch: title 1, soup 2, tea 4.
    const QModelIndex teaCell = tablet->model()->index(4, 1);
    QTest::mousePress(tablet->viewport(), Qt::RightButton, {}, tablet->visualRect(teaCell).center());
    QCOMPARE(core::takeLastPopupMenu(), QStringLiteral("keyAct"));
    QCOMPARE(t.w->controller()->tablet()->tabletCellIds().cardId, t.tea);
    QCOMPARE(tablet->currentIndex(), teaCell);

    t.w->Toolbar1_ButtonClick("keyTable");
    QTreeView *days = t.w->daysView();
    QTreeView *dishes = t.w->dishesView();
    t.w->controller()->table()->selectDay(0);
    QTest::mousePress(days->viewport(), Qt::RightButton, {}, t.rowCentre(days, 2));
    QCOMPARE(core::takeLastPopupMenu(), QStringLiteral("mnuDeySpr"));
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[0]);
    t.w->controller()->table()->selectDish(0);
    QTest::mousePress(dishes->viewport(), Qt::RightButton, {}, t.rowCentre(dishes, 1));
    QCOMPARE(core::takeLastPopupMenu(), QStringLiteral("mnuDeySpr"));
    QCOMPARE(t.w->controller()->table()->selectedDishCardId(), t.tea);
    QCOMPARE(t.w->controller()->table()->dishSelection()->selectedRows().size(), 1);
    QVERIFY(core::commandEnabled("mnuDS0"));  // "Открыть рецептуру" for the dish under the pointer
}

// "Удалить" empties the selected day only while the days list has the
// focus; with the focus in the dish list or anywhere else it deletes the
// selected dish.
void TestPlanWindow::deleteWorksOnTheFocusedList_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("deleteKey");  // the Delete key in place of the button
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("left");  // dishes left in the day
    QTest::newRow("days list") << "days" << false << "Удалить выделенную строку?" << 0;
    QTest::newRow("days list, Delete") << "days" << true << "Удалить выделенную строку?" << 0;
    QTest::newRow("dish list") << "dishes" << false << "Удалить выделенную строку?" << 1;
    QTest::newRow("dish list, Delete") << "dishes" << true << "Удалить выделенную строку?" << 1;
    QTest::newRow("menu-type box") << "menus" << false << "Удалить выделенную строку?" << 1;
    QTest::newRow("cost check box") << "check" << false << "Удалить выделенную строку?" << 1;
}

void TestPlanWindow::deleteWorksOnTheFocusedList()
{
    QFETCH(QString, focus);
    QFETCH(bool, deleteKey);
    QFETCH(QString, question);
    QFETCH(int, left);
    plantest::Fixture f;
    Window t(f, "1");
    if (focus == "check") {
        // The totals panel, which holds the check box, shows with a consumer type on allowance.
        const int type = f.insert(
            "insert into type_eating (ename, shname, status, id_type_menu) values ('Дети', 'Д', -1, ?)", {t.menu});
        f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 100)", {t.soup, type});
    }
    t.w->controller()->table()->selectDay(0);
    t.w->controller()->table()->selectDish(1);
    QWidget *target = focus == "days" ? static_cast<QWidget *>(t.w->daysView())
                      : focus == "dishes" ? static_cast<QWidget *>(t.w->dishesView())
                                          : static_cast<QWidget *>(t.w->menuCombo());
    if (focus == "check") {
        target = visibleCheck(t.w.get(), QStringLiteral("Рассчитать стоимость"));
        QVERIFY(target);
    }
    QVERIFY(QTest::qWaitForWindowActive(t.w.get()));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    PromptScript script;
    script->expect(Answer::Yes);
    if (deleteKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    else
        t.w->Toolbar1_ButtonClick("keyDel");
    QCOMPARE(script->texts(), QStringList{question});
    QCOMPARE(f.rowsOf(t.days[0]).size(), left);
    if (left == 1)
        QCOMPARE(f.rowsOf(t.days[0]), QStringList{"Суп/Обед"});
}

// Each click of a "Вид" button narrows or widens the day sections by 50
// twips, stores the width and lays the tablet out again; never below 2450,
// and a stored text that is no number counts as 0.
void TestPlanWindow::sectionButtonsSetTheDayWidth_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("width");
    QTest::newRow("wider twice") << "2450" << "Больше ширина секций" << 2 << 2550;
    QTest::newRow("narrower at the least") << "2450" << "Меньше ширина секций" << 1 << 2450;
    QTest::newRow("narrower") << "3000" << "Меньше ширина секций" << 3 << 2850;
    QTest::newRow("no number, narrower") << "abc" << "Меньше ширина секций" << 1 << 2450;
    QTest::newRow("no number, wider") << "abc" << "Больше ширина секций" << 1 << 2450;
}

void TestPlanWindow::sectionButtonsSetTheDayWidth()
{
    QFETCH(QString, stored);
    QFETCH(QString, button);
    QFETCH(int, clicks);
    QFETCH(int, width);
    plantest::Fixture f;
    settings::setValue("User", "minWidthRows", stored);
    Window t(f);
    QToolButton *b = nullptr;
    for (QToolButton *candidate : t.w->findChildren<QToolButton *>())
        if (candidate->toolTip() == button)
            b = candidate;
    QVERIFY(b);
    QVERIFY(b->isVisible());
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(settings::text("User", "minWidthRows", QString()), QString::number(width));
    QCOMPARE(t.w->tabletView()->columnWidth(1), width / 15);  // the first day's dish column
    settings::setValue("User", "minWidthRows", "2450");
}

void TestPlanWindow::enterInTheMenuBoxGoesToTheDays()
{
    plantest::Fixture f;
    Window t(f, "1");
    t.w->menuCombo()->setFocus();
    QTest::keyClick(t.w->menuCombo(), Qt::Key_Return);
    QCOMPARE(t.w->focusWidget(), static_cast<QWidget *>(t.w->daysView()));
}

// The reference search walks the days list of the chosen plan-menu and
// selects the day it finds, whose dishes the window then shows.
void TestPlanWindow::findSearchesTheDays()
{
    plantest::Fixture f;
    Window t(f, "1");
    const int field = f.insert("insert into NAMETABLE (namePole, nomTable, xpole) values ('День', 6, 1)");
    t.w->controller()->table()->selectDay(2);
    auto *searchable = dynamic_cast<editor::SearchableWindow *>(t.w.get());
    QVERIFY(searchable);
    const std::unique_ptr<editor::SearchableList> list = searchable->searchableList();
    editor::SearchState s;
    s.table = 6;
    s.text = QStringLiteral("день 1");
    s.field = field;
    s.allSections = false;
    s.wholeWord = true;
    PromptScript script;
    core::setStatusText(QStringLiteral("Удалено строк: 1"));
    QCOMPARE(editor::FindInReference(*f.db, *list, s), editor::SearchOutcome::Found);
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[0]);
    QCOMPARE(t.w->dishesView()->model()->rowCount(), 2);
    QCOMPARE(t.w->focusWidget(), static_cast<QWidget *>(t.w->daysView()));
    // The status bar names the found day, not what came before the search.
    QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: 1. Всего строк: 3.")), qPrintable(core::statusText()));
}

// Back in the table view (an activation reloads it) the status bar names
// the day still selected there, not the first.
void TestPlanWindow::tableViewStatusNamesTheSelectedDay()
{
    plantest::Fixture f;
    Window t(f, "1");
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    QTreeView *days = t.w->daysView();
    clickAt(days->viewport(), t.rowCentre(days, 2));
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[2]);
    t.w->Toolbar1_ButtonClick("keyMap");
    t.w->Toolbar1_ButtonClick("keyTable");
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[2]);
    QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: 3. Всего строк: 3.")), qPrintable(core::statusText()));
}


// The table view: the days list over the dish list, both 0.7 of the width,
// the days list 0.4 of the height; the tab strip with the totals to their
// right, 0.3 of the width, as high as both lists.
void TestPlanWindow::tableViewPutsTheDaysOverTheDishes()
{
    plantest::Fixture f;
    Window t(f, "1");
    const int type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Дети', 'Д', -1, ?)",
                              {t.menu});
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 100)", {t.soup, type});
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    clickAt(t.w->daysView()->viewport(), t.rowCentre(t.w->daysView(), 0));
    const QRect page = inWindow(t.w->daysView()->parentWidget());
    const QRect days = inWindow(t.w->daysView());
    const QRect dishes = inWindow(t.w->dishesView());
    const QTabBar *tabs = t.w->findChild<QTabBar *>();
    QVERIFY(tabs && tabs->isVisible());
    const QRect totals = inWindow(tabs->parentWidget());
    auto near = [](double value, double expected, double within) { return std::abs(value - expected) <= within; };
    QCOMPARE(days.left(), dishes.left());
    QCOMPARE(days.width(), dishes.width());
    QVERIFY(days.bottom() < dishes.top());
    QVERIFY2(near(days.width(), 0.7 * page.width(), 0.03 * page.width()), qPrintable(QString::number(days.width())));
    QVERIFY2(near(days.height(), 0.4 * page.height(), 0.03 * page.height()), qPrintable(QString::number(days.height())));
    QVERIFY(totals.left() > days.right());
    QVERIFY2(near(totals.width(), 0.3 * page.width(), 0.03 * page.width()), qPrintable(QString::number(totals.width())));
    QCOMPARE(totals.top(), days.top());
    QCOMPARE(totals.bottom(), dishes.bottom());
    // The totals list gives "Показатель" and each consumer type a third of
    // its width, "Показатель" more where a word of an indicator needs it
    // ("плановым)ценам|чел," of the cost per head).
    const QTableView *list = nullptr;
    for (const QTableView *view : t.w->findChildren<QTableView *>())
        if (view->model() == t.w->controller()->totals()->totalsModel())
            list = view;
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->model()->columnCount(), 3);
    QVERIFY(list->isColumnHidden(0));
    const int third = int(std::lround(list->viewport()->width() / 3.0));
    QVERIFY2(list->columnWidth(1) >= third, qPrintable(QString::number(list->columnWidth(1))));
    QCOMPARE(list->columnWidth(2), third);
}

// The table view's dish list reads each caption whole: the recipe number's
// and a consumer type's with a long short name, on two lines.
void TestPlanWindow::dishListCaptionsReadWhole()
{
    plantest::Fixture f;
    Window t(f, "1");
    const int type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) "
                              "values ('Младшие школьники (целиакия)', 'Мл. школьники (целиакия)', -1, ?)",
                              {t.menu});
    f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 100)", {t.soup, type});
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    clickAt(t.w->daysView()->viewport(), t.rowCentre(t.w->daysView(), 0));
    const QHeaderView *header = t.w->dishesView()->header();
    bool named = false;
    for (int c = 0; c < header->count(); ++c)
        named = named || (!header->isSectionHidden(c)
                          && header->model()->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("целиакия")));
    QVERIFY(named);
    QTRY_VERIFY2(cutCaptions(header).isEmpty(), qPrintable(cutCaptions(header).join(QStringLiteral("; "))));
}

// The tablet's indicator panel: the check boxes at its top, "Больше ширина
// секций" and then "Меньше ширина секций" at the right end of their row,
// the indicator list under them.
void TestPlanWindow::indicatorPanelHasItsChecksOnTop()
{
    plantest::Fixture f;
    Window t(f);
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    QVERIFY(t.w->controller()->tabletView());
    const QTableView *list = nullptr;
    for (const QTableView *view : t.w->findChildren<QTableView *>())
        if (view->model() == t.w->controller()->tablet()->indicatorModel())
            list = view;
    QVERIFY(list && list->isVisible());
    const QRect panel = inWindow(list);
    const QRect grid = inWindow(t.w->tabletView());
    QToolButton *wider = nullptr, *narrower = nullptr;
    for (QToolButton *b : t.w->findChildren<QToolButton *>()) {
        if (b->toolTip() == QStringLiteral("Больше ширина секций"))
            wider = b;
        if (b->toolTip() == QStringLiteral("Меньше ширина секций"))
            narrower = b;
    }
    QVERIFY(wider && narrower);
    for (const char *text : {"Рассчитать стоимость", "Рассчитать витамины", "Выполнять проверку на повтор блюд"}) {
        const QCheckBox *box = visibleCheck(t.w.get(), QString::fromUtf8(text));
        QVERIFY2(box, text);
        const QRect r = inWindow(box);
        QVERIFY2(r.top() > grid.bottom() && r.bottom() < panel.top(), text);
    }
    QVERIFY(inWindow(wider).right() < inWindow(narrower).left());
    QVERIFY(inWindow(narrower).bottom() < panel.top());
    QVERIFY(inWindow(narrower).right() > panel.center().x());
}

// Without a consumer type on allowance a day with dishes hides the tab
// strip with the totals and their two check boxes; a day without dishes
// shows them again, empty.
void TestPlanWindow::totalsPanelFollowsTheSelectedDay()
{
    plantest::Fixture f;
    Window t(f, "1");
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    const QTabBar *tabs = t.w->findChild<QTabBar *>();
    QTreeView *days = t.w->daysView();
    clickAt(days->viewport(), t.rowCentre(days, 0));
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[0]);
    QVERIFY(!tabs->isVisible());
    QVERIFY(!visibleCheck(t.w.get(), QStringLiteral("Рассчитать стоимость")));
    QVERIFY(!visibleCheck(t.w.get(), QStringLiteral("Рассчитать витамины")));
    clickAt(days->viewport(), t.rowCentre(days, 1));
    QCOMPARE(t.w->controller()->table()->selectedDayId(), t.days[1]);
    QVERIFY(tabs->isVisible());
    QVERIFY(visibleCheck(t.w.get(), QStringLiteral("Рассчитать стоимость")));
    QVERIFY(visibleCheck(t.w.get(), QStringLiteral("Рассчитать витамины")));
    QCOMPARE(t.w->controller()->totals()->totalsModel()->rowCount(), 0);
    clickAt(days->viewport(), t.rowCentre(days, 0));
    QVERIFY(!tabs->isVisible());
}

// The totals panel of the table view reads whole at the size the window
// opens with at 1280×800: the captions of the consumer types ("Мл. школьники
// (целиакия)") on more lines where their columns are narrower, each
// indicator in its row ("Стоимость по факт.(по последней поставке)"); its
// third tab shows the meal of the first dish before any dish is clicked.
void TestPlanWindow::totalsReadWholeOnEachTab()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const int day = f.days(menu, 1).first();
    for (const char *name : {"Мл. школьники (целиакия)", "Ст. школьники (целиакия)"})
        f.insert("insert into type_eating (ename, shname, status, id_type_menu) values (?, ?, -1, ?)",
                 {QString::fromUtf8(name), QString::fromUtf8(name), menu});
    f.plan(day, f.meal("Обед"), f.card("Суп"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1010, 585);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Toolbar1_ButtonClick("keyTable");
    QTabBar *tabs = w.findChild<QTabBar *>();
    QVERIFY(tabs && tabs->isVisible());
    QCOMPARE(tabs->tabText(2), QStringLiteral("Обед"));
    QTableView *totals = nullptr;
    for (QTableView *view : w.findChildren<QTableView *>())
        if (view->model() == w.controller()->totals()->totalsModel())
            totals = view;
    QVERIFY(totals);
    const int margin = totals->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, totals) + 1;
    for (int tab = 0; tab < 3; ++tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QTRY_VERIFY(totals->model()->rowCount() > 0);
        const QStringList cut = cutCaptions(totals->horizontalHeader());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        for (int r = 0; r < totals->model()->rowCount(); ++r) {
            const QString text = totals->model()->index(r, 1).data().toString();
            const QRect needed = totals->fontMetrics().boundingRect(
                QRect(0, 0, totals->columnWidth(1) - 2 * margin, 1 << 16), Qt::TextWordWrap, text);
            QVERIFY2(needed.height() <= totals->rowHeight(r) && needed.width() <= totals->columnWidth(1) - 2 * margin,
                     qPrintable(QStringLiteral("\"%1\" needs %2×%3 of %4×%5")
                                    .arg(text)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(totals->columnWidth(1) - 2 * margin)
                                    .arg(totals->rowHeight(r))));
        }
    }
    w.close();
}

// The cost and vitamin check boxes of the tablet's panel and of the table's
// are twins: a click on one sets the other and what both panels count.
void TestPlanWindow::panelChecksServeBothViews()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Школьники', 'Школьники', -1, ?)",
             {menu});
    f.plan(f.days(menu, 1).first(), f.meal("Обед"), f.card("Суп"));
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString cost = QStringLiteral("Рассчитать стоимость");
    const QString vitamins = QStringLiteral("Рассчитать витамины");
    auto shownBox = [&w](const QString &text) -> QCheckBox * {
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            if (box->text() == text && box->isVisible())
                return box;
        return nullptr;
    };
    auto states = [&w](const QString &text) {
        QList<bool> on;
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            if (box->text() == text)
                on << box->isChecked();
        return on;
    };
    QCheckBox *tabletCost = shownBox(cost);
    QVERIFY(tabletCost);
    QTest::mouseClick(tabletCost, Qt::LeftButton);
    QCOMPARE(states(cost), (QList<bool>{true, true}));
    QCOMPARE(states(vitamins), (QList<bool>{false, false}));
    QVERIFY(w.controller()->panelCosts());
    QVERIFY(!w.controller()->panelVitamins());

    w.Toolbar1_ButtonClick("keyTable");
    QCheckBox *tableVitamins = shownBox(vitamins);
    QVERIFY(tableVitamins && tableVitamins->parentWidget() != tabletCost->parentWidget());
    QTest::mouseClick(tableVitamins, Qt::LeftButton);
    QCOMPARE(states(vitamins), (QList<bool>{true, true}));
    QVERIFY(w.controller()->panelCosts());
    QVERIFY(w.controller()->panelVitamins());
    QTest::mouseClick(shownBox(cost), Qt::LeftButton);
    QCOMPARE(states(cost), (QList<bool>{false, false}));
    QVERIFY(!w.controller()->panelCosts());
    w.close();
}

// The tablet opens at its first day. Scrolled to its last cell it still
// shows the day names in a row over the cells and the slot numbers in a
// column beside them; a click on a day's name there makes the day's header
// the current cell, a click on a slot number that slot's row, and neither
// moves the grid.
void TestPlanWindow::tabletKeepsDayNamesAndSlotNumbers()
{
    plantest::Fixture f;
    const int menu = f.menuType("Основное", 2);
    const QList<int> days = f.days(menu, 10);
    for (const char *meal : {"Завтрак", "Обед"}) {
        const int id = f.meal(QString::fromUtf8(meal));
        for (int d = 0; d < days.size(); ++d)
            for (int k = 0; k < 5; ++k)
                f.plan(days[d], id, f.card(QStringLiteral("Блюдо %1-%2").arg(d).arg(k)));
    }
    settings::setValue("User", "DG6", "0");
    frmPM w(f.db.get());
    w.resize(900, 550);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableView *tablet = w.tabletView();
    QCOMPARE(tablet->horizontalScrollBar()->value(), tablet->horizontalScrollBar()->minimum());
    QCOMPARE(tablet->verticalScrollBar()->value(), tablet->verticalScrollBar()->minimum());
    QCOMPARE(w.controller()->tablet()->tabletCellIds().dayId, days[0]);

    tablet->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(tablet->horizontalScrollBar()->value() > tablet->horizontalScrollBar()->minimum());
    QVERIFY(tablet->verticalScrollBar()->value() > tablet->verticalScrollBar()->minimum());
    QCOMPARE(w.controller()->tablet()->tabletCellIds().dayId, days[9]);

    // The top edge of the tablet, over the last day's dish column and over
    // the next column of its merged name: the day's first column either way,
    // and the grid does not move.
    const int lastDish = 1 + 3 * 9;
    const int shownFrom = tablet->verticalScrollBar()->value();
    for (int column : {lastDish, lastDish + 1}) {
        const int x = tablet->viewport()->mapTo(tablet, QPoint(tablet->columnViewportPosition(column) + 5, 0)).x();
        clickAt(tablet, QPoint(x, tablet->frameWidth() + 3));
        QCOMPARE(w.controller()->tablet()->tabletRow(), 0);
        QCOMPARE(w.controller()->tablet()->tabletColumn(), lastDish);
        QCOMPARE(w.controller()->tablet()->tabletCellIds(), (TabletCellIds{0, 0, days[9], 0}));
        QCOMPARE(tablet->verticalScrollBar()->value(), shownFrom);
    }

    // The left edge, beside a dish row in the middle of what is shown.
    const int row = tablet->rowAt(tablet->viewport()->height() / 2);
    QVERIFY(row > 0);
    const int middle = tablet->rowViewportPosition(row) + tablet->rowHeight(row) / 2;
    const int y = tablet->viewport()->mapTo(tablet, QPoint(0, middle)).y();
    const int shownAcross = tablet->horizontalScrollBar()->value();
    clickAt(tablet, QPoint(tablet->frameWidth() + 3, y));
    QCOMPARE(w.controller()->tablet()->tabletRow(), row);
    QCOMPARE(w.controller()->tablet()->tabletColumn(), 0);
    QCOMPARE(tablet->horizontalScrollBar()->value(), shownAcross);
    w.close();
}
