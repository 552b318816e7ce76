// The printed plan-menu by dishes and by products in the forms of the legal
// acts, with and without costing, and the tablet as shown; read back by an
// independent reader.
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "designedfixture.h"
#include "readback.h"
#include "reports/costingcardprint.h"
#include "reports/daymenuprint.h"
#include "reports/designedprint.h"
#include "planmenu/analysiscontroller.h"
#include "planmodel/tabletgrid.h"
#include "reports/planmenuprints.h"

#include <QtCore/QDir>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

using namespace reports;
using reportstest::Fixture;
using reportstest::Kitchen;
using reportstest::ReadSheet;

namespace {

QString at(int column, int row) { return wb::cellName(row, column); }

// Two planned days of the plan-menu 1: the purée for breakfast on the
// first, for lunch on the second; a protein norm of 54 g for Д3-7.
void planTwoDays(Fixture &f)
{
    f.exec("DELETE FROM plan_menu");
    f.exec("DELETE FROM eating");
    f.exec("DELETE FROM FNORMS");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')");
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1), (2, 'День 2', 1)");
    f.exec("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (1, 1, 10, 1), (2, 2, 10, 1)");
    f.exec("UPDATE card_recipes SET protein = 2, fat = 0.4, carbohyd = 16, calories = 77 WHERE id = 10");
    f.exec("INSERT INTO FNORMS (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) VALUES (1, 54, 60, 261, 1800)");
}

std::optional<ReadSheet> readPrint(const wb::SaveResult &r)
{
    QString why;
    std::optional<QList<ReadSheet>> book = reportstest::readBack(r.path, &why);
    if (!book || book->isEmpty()) {
        qWarning("read back failed: %s", qPrintable(why));
        return std::nullopt;
    }
    return book->first();
}

}  // namespace

class TstReportsDesignedPlanMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (reportstest::pythonWithOpenpyxl().isEmpty())
            QSKIP("python3 with openpyxl is not installed");
    }
    void formsByKeyAndAct_data();
    void formsByKeyAndAct();
    void byDishes_data();
    void byDishes();
    void byDishesTotalsUnderTheirTypes_data();
    void byDishesTotalsUnderTheirTypes();
    void commandPrintsTheFormOfTheLegalAct_data();
    void commandPrintsTheFormOfTheLegalAct();
    void byProducts_data();
    void byProducts();
    void byProductsMarksWhatHasNoPrice();
    void tabletAsShown();
    void tabletOfAConsumerType();
    void analysisAsListed();
    void analysisKeepsItsLevels();
    void dayMenuForParents_data();
    void dayMenuForParents();
};

void TstReportsDesignedPlanMenu::formsByKeyAndAct_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("firstFormActs");  // of the acts 0 to 5
    QTest::newRow("keyPlan") << "keyPlan" << QList<int>{1, 3};
    QTest::newRow("keyPlanCalc") << "keyPlanCalc" << QList<int>{1, 3};
    QTest::newRow("keypl") << "keypl" << QList<int>{1, 3, 4};
    QTest::newRow("keyplCalc") << "keyplCalc" << QList<int>{1, 3, 4};
    QTest::newRow("PrintV") << "PrintV" << QList<int>{1, 3, 4};
    QTest::newRow("keyPlanCalcS") << "keyPlanCalcS" << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("keyplCalcS") << "keyplCalcS" << QList<int>{0, 1, 2, 3, 4, 5};
}

void TstReportsDesignedPlanMenu::formsByKeyAndAct()
{
    QFETCH(QString, key);
    QFETCH(QList<int>, firstFormActs);
    for (int act = 0; act <= 5; ++act)
        QCOMPARE(planFirstForm(key, act), firstFormActs.contains(act));
}

void TstReportsDesignedPlanMenu::byDishes_data()
{
    QTest::addColumn<bool>("costing");
    QTest::addColumn<bool>("firstForm");
    QTest::newRow("first form") << false << true;
    QTest::newRow("second form with costing") << true << false;
}

// Days, meals, dishes with their outputs per consumer type; the day's
// figures against the norms from the totals engine.
void TstReportsDesignedPlanMenu::byDishes()
{
    QFETCH(bool, costing);
    QFETCH(bool, firstForm);
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    const wb::SaveResult r = printPlanMenuByDishes(*f.db, {1, firstForm, costing, QDate(2024, 3, 15)});
    QVERIFY(r.saved);
    const std::optional<ReadSheet> s = readPrint(r);
    QVERIFY(s);
    const int per = costing ? 2 : 1;
    QCOMPARE(s->text("A4"), QStringLiteral("Прием пищи"));
    QCOMPARE(s->text(at(4, 4)), QStringLiteral("Выход, г Д3-7"));
    QCOMPARE(s->text(at(4 + per, 4)), QStringLiteral("Выход, г Я1-3"));
    QCOMPARE(s->text("A5"), QStringLiteral("День 1"));
    QVERIFY(s->merges.contains(QStringLiteral("A5:") + at(3 + 2 * per, 5)));
    QCOMPARE(s->text("A6"), QStringLiteral("Завтрак"));
    QCOMPARE(s->text("C6"), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s->number("D6"), 150.0);
    QCOMPARE(s->number(at(4 + per, 6)), 100.0);
    if (costing) {
        QCOMPARE(s->text("E4"), QStringLiteral("Стоимость Д3-7"));
        QCOMPARE(s->number("E6"), 14.4);  // 180 g at 60 and 30 g at 40 a kilogram, 20 % markup
    }
    QCOMPARE(s->text("C7"), QStringLiteral("Итого за день"));
    const int protein = s->findRowInColumn(QStringLiteral("C"), QStringLiteral("Белки, г"));
    QVERIFY(protein > 7);
    QVERIFY2(s->text(at(4, protein)).startsWith(QStringLiteral("3")), qPrintable(s->text(at(4, protein))));
    QVERIFY(s->text(at(4, protein)).contains(QStringLiteral("54")));  // against the norm
    QCOMPARE(s->findRowInColumn(QStringLiteral("C"), QStringLiteral("C, мг")) > 0, firstForm);
    const int second = s->findRowInColumn(QStringLiteral("A"), QStringLiteral("День 2"));
    QVERIFY(second > protein);
    QCOMPARE(s->text(at(1, second + 1)), QStringLiteral("Обед"));
}

void TstReportsDesignedPlanMenu::byDishesTotalsUnderTheirTypes_data()
{
    QTest::addColumn<bool>("costing");
    QTest::newRow("outputs") << false;
    QTest::newRow("outputs and costs") << true;
}

// The day's totals stand under the columns of their consumer types, the
// types in the table's order (by id) while the totals come by short name:
// Д3-7 (150 g of the purée, 3 g of protein) before А1-3 (100 g, 2 g).
void TstReportsDesignedPlanMenu::byDishesTotalsUnderTheirTypes()
{
    QFETCH(bool, costing);
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    f.exec("UPDATE type_eating SET shname = 'А1-3' WHERE id = 2");
    const wb::SaveResult r = printPlanMenuByDishes(*f.db, {1, false, costing, QDate(2024, 3, 15)});
    QVERIFY(r.saved);
    const std::optional<ReadSheet> s = readPrint(r);
    QVERIFY(s);
    const int per = costing ? 2 : 1;
    QCOMPARE(s->text(at(4, 4)), QStringLiteral("Выход, г Д3-7"));
    QCOMPARE(s->text(at(4 + per, 4)), QStringLiteral("Выход, г А1-3"));
    const int head = s->findRowInColumn(QStringLiteral("C"), QStringLiteral("Итого за день"));
    QVERIFY(head > 0);
    QCOMPARE(s->text(at(4, head)), QStringLiteral("Д3-7"));
    QCOMPARE(s->text(at(4 + per, head)), QStringLiteral("А1-3"));
    const int protein = s->findRowInColumn(QStringLiteral("C"), QStringLiteral("Белки, г"));
    QVERIFY(protein > head);
    QVERIFY2(s->text(at(4, protein)).startsWith(QStringLiteral("3")), qPrintable(s->text(at(4, protein))));
    QVERIFY2(s->text(at(4 + per, protein)).startsWith(QStringLiteral("2")), qPrintable(s->text(at(4 + per, protein))));
    if (costing) {
        // each type's figure spans its output and cost columns; nothing stands beyond the table
        QVERIFY(s->merges.contains(at(4, protein) + u':' + at(5, protein)));
        QVERIFY(!s->has(at(4 + 2 * per, protein)));
    }
}

void TstReportsDesignedPlanMenu::commandPrintsTheFormOfTheLegalAct_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<bool>("firstForm");
    QTest::newRow("act 3: the first form") << 3 << true;
    QTest::newRow("act 4: the second") << 4 << false;
}

// The plan-menu window's print command takes the form of the database's
// legal act: "keyPlan" prints the vitamins (the first form) under act 3, not
// under act 4.
void TstReportsDesignedPlanMenu::commandPrintsTheFormOfTheLegalAct()
{
    QFETCH(int, act);
    QFETCH(bool, firstForm);
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    f.exec("UPDATE INF SET NewSanpin = ?", {act});
    core::unregisterCommands();
    registerDesignedPrints();
    QVERIFY(core::runCommand(core::CommandId::PrintPlanMenu, {1, QStringLiteral("keyPlan")}).toBool());
    core::unregisterCommands();
    const QStringList printed = QDir(wb::documentsFolder(f.folder())).entryList({QStringLiteral("План-меню по блюдам*")});
    QCOMPARE(printed.size(), 1);
    QString why;
    const std::optional<QList<ReadSheet>> book =
        reportstest::readBack(wb::documentsFolder(f.folder()) + QLatin1Char('/') + printed.first(), &why);
    QVERIFY2(book, qPrintable(why));
    QCOMPARE(book->first().findRowInColumn(QStringLiteral("C"), QStringLiteral("C, мг")) > 0, firstForm);
}

void TstReportsDesignedPlanMenu::byProducts_data()
{
    QTest::addColumn<bool>("costing");
    QTest::addColumn<bool>("firstForm");
    QTest::newRow("days, first form") << false << true;
    QTest::newRow("daily average with costing") << true << false;
}

void TstReportsDesignedPlanMenu::byProducts()
{
    QFETCH(bool, costing);
    QFETCH(bool, firstForm);
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    const wb::SaveResult r = printPlanMenuByProducts(*f.db, {1, firstForm, costing, QDate(2024, 3, 15)});
    QVERIFY(r.saved);
    const std::optional<ReadSheet> s = readPrint(r);
    QVERIFY(s);
    const int per = costing ? 2 : 1;
    QCOMPARE(s->text("C4"), QStringLiteral("Брутто, г Д3-7"));
    QCOMPARE(s->text("A5"), firstForm ? QStringLiteral("День 1") : QStringLiteral("Среднее за день"));
    QCOMPARE(s->text("B6"), QStringLiteral("Картофель"));
    QCOMPARE(s->number("C6"), 180.0);  // one portion of 150 g, 120 g per 100 g
    QCOMPARE(s->number(at(3 + per, 6)), 120.0);
    QCOMPARE(s->text("B7"), QStringLiteral("Морковь"));
    QCOMPARE(s->number("C7"), 30.0);
    if (firstForm) {
        QCOMPARE(s->text("A9"), QStringLiteral("День 2"));
    } else {
        QCOMPARE(s->number("D6"), 10.8);
        QCOMPARE(s->text("B8"), QStringLiteral("Итого"));
        QCOMPARE(s->number("D8"), 12.0);
        QVERIFY(!s->has("A10"));
    }
}

// A product never delivered before the date has no price: its sum reads
// "нет цены", as on the costing card, the note under the table says why,
// and the total holds what has a price (not 0,000 for salt).
void TstReportsDesignedPlanMenu::byProductsMarksWhatHasNoPrice()
{
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (3, 'Соль', 1)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (10, 3, 2, 2)");
    const wb::SaveResult r = printPlanMenuByProducts(*f.db, {1, false, true, QDate(2024, 3, 15)});
    QVERIFY(r.saved);
    const std::optional<ReadSheet> s = readPrint(r);
    QVERIFY(s);
    const int salt = s->findRowInColumn(QStringLiteral("B"), QStringLiteral("Соль"));
    QVERIFY(salt > 5);
    QCOMPARE(s->number(at(3, salt)), 3.0);  // 2 g in 100 g of the 150 g portion
    QCOMPARE(s->text(at(4, salt)), kNoPrice);
    QCOMPARE(s->text(at(6, salt)), kNoPrice);
    const int total = s->findRowInColumn(QStringLiteral("B"), QStringLiteral("Итого"));
    QVERIFY(total > salt);
    QCOMPARE(s->number(at(4, total)), 12.0);
    QCOMPARE(s->text(at(2, total + 2)), noPriceNote(QStringLiteral("до 15.03.2024")));
}

// The tablet prints as the window shows it, through its command.
void TstReportsDesignedPlanMenu::tabletAsShown()
{
    Fixture f;
    core::ListViewModel tablet;
    tablet.setColumns({"День", "Завтрак", "Обед"}, {0, 0, 0});
    tablet.addRow({"День 1", "Пюре картофельное\n150", ""});
    tablet.addRow({"День 2", "", "Пюре картофельное"});
    core::unregisterCommands();
    registerDesignedPrints();
    QVERIFY(core::runCommand(core::CommandId::PrintPlanMenuTablet,
                             core::CommandCall{&tablet, core::AnyKind, {QStringLiteral("Основное")}}).toBool());
    core::unregisterCommands();
    QString why;
    const std::optional<QList<ReadSheet>> book = reportstest::readBack(
        wb::documentsFolder(f.folder()) + QStringLiteral("/План-меню (планшет) Основное.xlsx"), &why);
    QVERIFY2(book, qPrintable(why));
    const ReadSheet &s = book->first();
    QCOMPARE(s.text("A2"), QStringLiteral("Основное"));
    QCOMPARE(s.text("B4"), QStringLiteral("Завтрак"));
    QCOMPARE(s.text("B5"), QStringLiteral("Пюре картофельное\n150"));
    QCOMPARE(s.text("C6"), QStringLiteral("Пюре картофельное"));
    QVERIFY(!s.has("C5"));
}

// The tablet's own grid prints under a heading that names the consumer type
// its outputs belong to, the days over it on every page, across pages where
// the days take more than one.
void TstReportsDesignedPlanMenu::tabletOfAConsumerType()
{
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    planmenu::TabletModel tablet;
    tablet.fill(*f.db, 1, 1);
    QVERIFY(tablet.rowCount() > 0);
    const wb::SaveResult r = printPlanMenuTablet(tablet, QStringLiteral("Основное"), QStringLiteral("Д3-7"));
    QVERIFY(r.saved);
    const std::optional<ReadSheet> s = readPrint(r);
    QVERIFY(s);
    // beside the slot numbers, which every page repeats
    QCOMPARE(s->text("B1"), QStringLiteral("План-меню"));
    QCOMPARE(s->text("B2"), QStringLiteral("Основное"));
    QCOMPARE(s->text("B3"), QStringLiteral("Выход блюд для: Д3-7"));
    QVERIFY(!s->has("A1"));
    QString why;
    const std::optional<wb::Workbook> book = wb::Workbook::load(r.path, &why);
    QVERIFY2(book, qPrintable(why));
    const wb::PageSetup &page = book->sheet(0).pageSetup();
    QCOMPARE(page.titleFirstRow, kPlanFirstRow - 1);
    QCOMPARE(page.titleFirstColumn, 1);
}

// An analysis window hands its list model; an empty analysis is refused.
void TstReportsDesignedPlanMenu::analysisAsListed()
{
    Fixture f;
    core::ListViewModel list;
    list.setColumns({"Показатель", "Д3-7"}, {0, 1});
    core::unregisterCommands();
    registerDesignedPrints();
    const core::CommandCall call{&list, core::AnyKind,
                                 {QStringLiteral("Анализ плана-меню \"Основное\" на соответствие нормам питания")}};
    QVERIFY(!core::runCommand(core::CommandId::PrintAnalysis, call).toBool());
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Справочник пуст. Печать невозможна."));
    list.addRow({"Белки, г", "52,4 (54)"});
    list.addRow({"Калории, ккал", "1750"});
    QVERIFY(core::runCommand(core::CommandId::PrintAnalysis, call).toBool());
    core::unregisterCommands();
    QString why;
    const std::optional<QList<ReadSheet>> book = reportstest::readBack(
        wb::documentsFolder(f.folder()) + QStringLiteral("/Анализ плана-меню Основное на соответствие нормам питания.xlsx"),
        &why);
    QVERIFY2(book, qPrintable(why));
    const ReadSheet &s = book->first();
    QCOMPARE(s.text("A2"), QStringLiteral("Анализ плана-меню \"Основное\" на соответствие нормам питания"));
    QCOMPARE(s.text("B4"), QStringLiteral("Д3-7"));
    QCOMPARE(s.text("B5"), QStringLiteral("52,4 (54)"));
    QCOMPARE(s.number("B6"), 1750.0);
}

// The levels of an analysis list print as the window shows them: a consumer
// type's heading bold on grey over the table's width, a norm group bold,
// its products plain, a figure off its norm red; the distribution names the
// nutrient it analyses under the title.
void TstReportsDesignedPlanMenu::analysisKeepsItsLevels()
{
    Fixture f;
    using planmenu::AnalysisCell;
    const QList<planmenu::AnalysisColumn> columns = {{QStringLiteral("Продукт"), 3, 500, Qt::AlignLeft},
                                                     {QStringLiteral("План, г"), 6, 500, Qt::AlignRight}};
    std::vector<planmenu::AnalysisRow> rows(3);
    rows[0].cells = {AnalysisCell{QStringLiteral("Д3-7"), true, false, true}, AnalysisCell{}};
    rows[1].cells = {AnalysisCell{QStringLiteral("Овощи"), true, true}, AnalysisCell{QStringLiteral("280"), true, true}};
    rows[2].cells = {AnalysisCell{QStringLiteral("Картофель")}, AnalysisCell{QStringLiteral("180")}};
    QStandardItemModel list;
    planmenu::setAnalysisColumns(list, columns);
    planmenu::fillAnalysisModel(list, columns, rows, QColor(0, 0, 128));
    const wb::SaveResult r =
        printAnalysis(list, QStringLiteral("Анализ распределения"), QStringLiteral("Пищевое вещество: Белки"));
    QVERIFY(r.saved);
    QString why;
    const std::optional<wb::Workbook> book = wb::Workbook::load(r.path, &why);
    QVERIFY2(book, qPrintable(why));
    const wb::Sheet &sh = book->sheet(0);
    const int row = kPlanFirstRow;
    QCOMPARE(sh.text(3, 1), QStringLiteral("Пищевое вещество: Белки"));
    QCOMPARE(sh.mergedAreaAt(row, 1).value_or(wb::Range()), wb::Range(row, 1, row, 2));
    QVERIFY(sh.style(row, 1).bold);
    QVERIFY(sh.style(row, 1).fillColor != 0);
    QVERIFY(sh.style(row + 1, 1).bold);
    QCOMPARE(sh.style(row + 1, 2).fontColor, 0xFFFF0000u);
    QCOMPARE(sh.style(row + 1, 1).fillColor, 0u);
    QVERIFY(!sh.style(row + 2, 1).bold);
    QCOMPARE(sh.style(row + 2, 2).fontColor, 0u);
    QCOMPARE(sh.value(row + 2, 2).toDouble(), 180.0);
}

void TstReportsDesignedPlanMenu::dayMenuForParents_data()
{
    QTest::addColumn<bool>("withCosts");
    QTest::newRow("with costs") << true;
    QTest::newRow("without costs") << false;
}

// The purée for breakfast, eaten by both consumer types; the soup for
// lunch by nobody of Я1-3. Prices on the menu's day with the 20 % markup.
void TstReportsDesignedPlanMenu::dayMenuForParents()
{
    QFETCH(bool, withCosts);
    Fixture f;
    Kitchen k(f);
    planTwoDays(f);
    f.exec("DELETE FROM day_menu_point");
    f.exec("DELETE FROM quantity_eating");
    f.exec("INSERT INTO card_recipes (id, number, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(11, 13, 'Суп картофельный', 1, 1, 1)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (11, 1, 50, 40)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 200), (11, 2, 150)");
    f.exec("INSERT INTO day_menu (id, ddate, status, id_type_menu) VALUES (3, '2024-03-15', 0, 1)");
    f.exec("INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES (1, 10, 3, 1), (2, 11, 3, 2)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20), (1, 2, 10), "
           "(2, 1, 20), (2, 2, 0)");
    core::unregisterCommands();
    registerDesignedPrints();
    QVERIFY(core::runCommand(core::CommandId::PrintDayMenu, {3, withCosts}).toBool());
    core::unregisterCommands();
    QString why;
    const std::optional<QList<ReadSheet>> book = reportstest::readBack(
        wb::documentsFolder(f.folder()) + QStringLiteral("/Меню на 15.03.2024") +
            (withCosts ? QStringLiteral(" с калькуляцией") : QString()) + QStringLiteral(".xlsx"),
        &why);
    QVERIFY2(book, qPrintable(why));
    const ReadSheet &s = book->first();
    const int per = withCosts ? 2 : 1;
    const int row = kDayMenuFirstRow;
    QCOMPARE(s.text("A1"), QStringLiteral("МЕНЮ на 15.03.2024"));
    QCOMPARE(s.text(at(3 + per, row - 1)), QStringLiteral("Выход, г Я1-3"));
    QCOMPARE(s.text(at(1, row)), QStringLiteral("Завтрак"));
    QCOMPARE(s.text(at(2, row)), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s.number(at(3, row)), 150.0);
    QCOMPARE(s.number(at(3 + per, row)), 100.0);
    QCOMPARE(s.text(at(1, row + 1)), QStringLiteral("Обед"));
    QCOMPARE(s.number(at(3, row + 1)), 200.0);
    QVERIFY(!s.has(at(3 + per, row + 1)));  // nobody of Я1-3 eats the soup
    if (withCosts) {
        QCOMPARE(s.number(at(4, row)), 14.4);     // 10,8 + 1,2 with 20 %
        QCOMPARE(s.number(at(4, row + 1)), 6.6);  // 100 g at 60 a kilogram; no markup of its own: the general 10 %
        QCOMPARE(s.text(at(2, row + 2)), QStringLiteral("Итого"));
        QCOMPARE(s.number(at(4, row + 2)), 21.0);
        QCOMPARE(s.number(at(6, row + 2)), 9.6);
    } else {
        QVERIFY(!s.has(at(2, row + 2)));
    }
}

QTEST_MAIN(TstReportsDesignedPlanMenu)
#include "tst_reports_designed_planmenu.moc"
