// The analyses of a plan-menu and its tools: the analysis period, planned
// grams with nested cards, the norms analysis and its lists, dish repeats,
// products by dishes, the need of a day menu against stock with the expense
// drawn from it, plan-menu copying and the planned-day tools.

#include "planfixture.h"
#include "core/appstate.h"
#include "core/commands.h"
#include "costing/cardexpansion.h"
#include "lists/plandaytools.h"
#include "planmenu/analyses.h"
#include "planmenu/analysislaunch.h"
#include "planmenu/dayneed.h"
#include "planmenu/frmrashod.h"
#include "planmenu/plancopy.h"
#include "planmodel/plantools.h"
#include "support/scriptedprompts.h"
#include "support/wholetexts.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

using namespace planmenu;

namespace {

// Adds short row builders on top of the shared plan fixture. The helpers that use insert() return
// the new row's id, which the tests hand to the next helper; the ones that use exec() return
// nothing. A test therefore builds its data from parents to children: menu type, days and consumer
// types, cards and products, then lines, outputs, norms and plan rows.
class Fixture : public plantest::Fixture {
public:
    // koef is the number of base units in one of this unit: "г" is entered with 1 and "кг" with
    // 1000, so a lot of 2 kg is shown as 2000 г.
    int unit(const QString &name, double koef)
    {
        return insert("insert into ed_izmer (ename, koef) values (?, ?)", {name, koef});
    }
    // Without a unit the product is measured in grams. A null rule_okr means that the product has
    // no rounding rule.
    int product(const QString &name, const QVariant &ruleOkr = {}, int unitId = 0)
    {
        // The gram unit is created with the first product that needs it and then shared through
        // the field, so f.gram stays 0 until such a product exists. Tests that enter stock lots in
        // grams rely on a product created before.
        if (unitId == 0)
            unitId = gram ? gram : (gram = unit("г", 1));
        return insert("insert into products (pname, id_ed_izmer, rule_okr) values (?, ?, ?)", {name, unitId, ruleOkr});
    }
    // The item is a product's id or, with isCard, the id of a nested card; both go into the same
    // column and the isCard flag tells them apart. Flags are stored as -1 for true. A negative
    // brutto means that it equals the netto.
    void line(int card, int item, double netto, bool isCard = false, double brutto = -1)
    {
        exec("insert into recipes (id_card_recipes, id_product, isCard, isComment, isVariant, netto, brutto)"
             " values (?, ?, ?, 0, 0, ?, ?)",
             {card, item, isCard ? -1 : 0, netto, brutto < 0 ? netto : brutto});
    }
    // The menu type comes first and the name second. The default status -1 is the same stored
    // "true" as in the other flag columns.
    int type(int typeMenu, const QString &name, int status = -1)
    {
        return insert("insert into type_eating (shname, status, id_type_menu) values (?, ?, ?)", {name, status, typeMenu});
    }
    // Grams one portion of the card weighs for this consumer type. Recipe lines are given per 100
    // g of the card, so a netto of 12.3 with an output of 180 plans 12.3 * 180 / 100 = 22.14 g.
    void output(int card, int type, double grams)
    {
        exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, ?)", {card, type, grams});
    }
    // Plain insert without a look for an existing row: calling it twice with the same type and
    // product stores two norms, which normsPlanPerDay uses on purpose.
    void norm(int type, int product, double grams, const QString &group)
    {
        exec("insert into norms (id_type_eating, id_product, norm, gname) values (?, ?, ?, ?)", {type, product, grams, group});
    }
    // Changes the existing row of the plan-menu, so the menu type must be created first. startDay
    // is a day's id, not its index; 0 stands for a start day that does not exist.
    void period(int typeMenu, bool all, int startDay, int count)
    {
        exec("update type_menu set alldays = ?, sDay = ?, countDays = ? where id = ?", {all ? -1 : 0, startDay, count, typeMenu});
    }
    // Id of the shared gram unit, 0 until product() has created it.
    int gram = 0;
};

// Turns rows into one string each, cells joined with "|", so a whole list can be compared at once.
// Cells are trimmed, so filler cells of one space compare as empty, and columns beyond the asked
// number are ignored.
QStringList texts(const std::vector<AnalysisRow> &rows, int columns)
{
    QStringList out;
    for (const AnalysisRow &r : rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << r.text(c).trimmed();
        // Empty cells are dropped at the end of a row but kept at the start and inside, where they
        // hold the position: "Соль||-" has an empty second cell, and a wholly blank row becomes
        // "".
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join('|');
    }
    return out;
}

// The first cell speaks for the whole row. A row without cells counts as not red, which also keeps
// first() from being called on an empty list.
bool redRow(const AnalysisRow &r)
{
    return !r.cells.isEmpty() && r.cells.first().red;
}

}  // namespace

// Qt Test runs the private slots in the order of declaration, and runs a slot once for each row of
// the slot of the same name with "_data". Each test builds its own fixture, so none depends on
// rows left by another; those that may raise a question or a message also create a PromptScript to
// answer and record it.
class TestPlanMenuAnalyses : public QObject {
    Q_OBJECT
private slots:
    void analysedPeriod_data();
    void analysedPeriod();
    void periodFormBoundsTheCount();
    void plannedGrams_data();
    void plannedGrams();
    void plannedLinesInDayMealAndRowOrder();
    void normsPlanPerDay_data();
    void normsPlanPerDay();
    void normGroupBand_data();
    void normGroupBand();
    void shownNumbers_data();
    void shownNumbers();
    void normsResultList();
    void normsResultListSortsProductsByName();
    void normsResultListLeavesOutWhatIsNotPlanned();
    void normsDetailRestartsGroupsUnderHeaders();
    void dishRepeats_data();
    void dishRepeats();
    void productsByDishes();
    void needRounding_data();
    void needRounding();
    void dayNeedAgainstStock();
    void expenseCarriesLotBalancesOver();
    void productCalculationOfAChosenDayMenu();
    void copyPlanMenu_data();
    void copyPlanMenu();
    void stepPlanDay_data();
    void stepPlanDay();
    void clearsConsumerTypeData();
    void launcherRefusesAndCancels();
    void windowKeepsItsPlanMenu();
    void printAsksOnlyForTheNorms_data();
    void printAsksOnlyForTheNorms();
    void captionsReadWholeAtTheOpeningSize();
    void eachAnalysisSaysItIsDone_data();
    void eachAnalysisSaysItIsDone();
    void consumerTypesReadWholeInTheDistribution();
    void normsAnalysisTakesTheRoomItsTitleNeeds();
};

// --- Period ---------------------------------------------------------------------------------

void TestPlanMenuAnalyses::analysedPeriod_data()
{
    // When set, the start day and the count are ignored, as the "all days" row shows: it asks for
    // 3 days and gets the unrestricted list.
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("start");  // index of the start day; -1 a day that does not exist
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("days");  // indexes of the analysed days; empty: all
    QTest::addColumn<QString>("caption");
    QTest::newRow("all days") << true << 0 << 3 << QList<int>{} << "План-меню проанализирован по всем дням";
    QTest::newRow("three from the second") << false << 1 << 3 << QList<int>{1, 2, 3}
                                           << "План-меню проанализирован с \"День 2\" на количество дней равное 3.";
    // The period is cut at the last day instead of going on from the first: from index 8 of ten
    // days, 3 asked give only 8 and 9. The caption still names the 3 that were asked for.
    QTest::newRow("past the last day, no wrap") << false << 8 << 3 << QList<int>{8, 9}
                                                << "План-меню проанализирован с \"День 9\" на количество дней равное 3.";
    // Neither all days nor a valid start: the day list is empty, as for all days, so the caption
    // is what tells the user that the settings are missing.
    QTest::newRow("never set") << false << -1 << 0 << QList<int>{}
                               << "Необходимо произвести изменения в настройках для анализа. Нажмите кнопку \"Параметры\".";
}

// Five functions read the same stored period and must agree on it: the list of days, the divisor,
// the caption, the SQL condition and the items offered for choice. The expected day ids are worked
// out once and each function is held against them.
void TestPlanMenuAnalyses::analysedPeriod()
{
    QFETCH(bool, all);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QList<int>, days);
    QFETCH(QString, caption);
    Fixture f;
    const int tm = f.menuType("ПМ");
    const QList<int> ids = f.days(tm, 10);
    // Index -1 is stored as day id 0, which matches no day of the plan-menu.
    f.period(tm, all, start >= 0 ? ids.at(start) : 0, count);
    QList<int> expected;
    for (int i : days)
        expected << ids.at(i);
    QCOMPARE(analysedDays(*f.db, tm), expected);
    // An empty list means no restriction, so the divisor is then the number of days in the whole
    // plan-menu, 10 here. Otherwise it is the number of days really analysed: 2 for the period
    // past the end, not the 3 asked.
    QCOMPARE(analysisDayDivisor(*f.db, tm, expected), expected.isEmpty() ? 10 : int(expected.size()));
    QCOMPARE(analysisPeriodCaption(*f.db, tm).value_or(QString()), caption);
    QString filter;
    // Builds the condition in the shape "(d.id=5 or d.id=6)"; the closing bracket is added in the
    // comparison below. Without a restriction the condition is an empty string, not an empty pair
    // of brackets.
    for (int id : expected)
        filter += (filter.isEmpty() ? "(" : " or ") + QStringLiteral("d.id=%1").arg(id);
    QCOMPARE(AnalysedDaysFilter(*f.db, tm, 2), expected.isEmpty() ? QString() : filter + ')');
    const QList<DayItem> items = analysedDayItems(*f.db, tm);
    // The analysed days are followed by one more item that stands for all of them together, and
    // its name tells whether that means the whole plan-menu or the period from the settings.
    QCOMPARE(items.size(), (expected.isEmpty() ? 10 : expected.size()) + 1);
    QCOMPARE(items.last().name, expected.isEmpty() ? QString("Все дни ПМ") : QString("Все дни по настройкам"));
}

// Follows the form from loading through editing to saving: the chosen day limits the count,
// result() carries the form's state to saveAnalysisPeriod, and analysedDays then reads back what
// was stored.
void TestPlanMenuAnalyses::periodFormBoundsTheCount()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const QList<int> ids = f.days(tm, 10);
    f.period(tm, false, ids.at(1), 5);
    PeriodForm form;
    QVERIFY(form.load(*f.db, tm));
    // The stored day id comes back as the index of the day in the plan-menu.
    QCOMPARE(form.dayIndex(), 1);
    QCOMPARE(form.count(), 5);
    form.chooseDay(7);  // the eighth day: three days remain, the count falls back to 1
    QCOMPARE(form.maxCount(), 3);
    QCOMPARE(form.count(), 1);
    // Five steps up from 1 end at 3, since up() does not pass maxCount(): ten days less the seven
    // before the chosen one.
    for (int i = 0; i < 5; ++i)
        form.up();
    QCOMPARE(form.count(), 3);
    saveAnalysisPeriod(*f.db, tm, form.result());
    QCOMPARE(analysedDays(*f.db, tm), (QList<int>{ids.at(7), ids.at(8), ids.at(9)}));
    // All days keeps the stored start and count.
    form.allDays = true;
    saveAnalysisPeriod(*f.db, tm, form.result());
    // The empty list stands for all days, although the start day and the count are still in the
    // row.
    QCOMPARE(analysedDays(*f.db, tm), QList<int>{});
    QCOMPARE(f.count("select countDays from type_menu where id = ?", {tm}), 3);
}

// --- Planned grams --------------------------------------------------------------------------

void TestPlanMenuAnalyses::plannedGrams_data()
{
    // Tells where the product's line stands: on the planned dish itself or on a sauce that the
    // dish contains.
    QTest::addColumn<bool>("nested");   // the line sits on a card nested at 40 g per 100 g
    QTest::addColumn<QVariant>("rule");
    QTest::addColumn<double>("netto");
    QTest::addColumn<double>("portion");
    QTest::addColumn<double>("expected");
    // 12.3 g per 100 g in a portion of 180 g: 12.3 * 1.8 = 22.14.
    QTest::newRow("direct, no rule") << false << QVariant() << 12.3 << 180.0 << 22.14;
    QTest::newRow("direct, rule 4") << false << QVariant(4) << 12.3 << 180.0 << 22.14;
    // Rule 1 rounds the planned grams to the nearest whole: 22.14 becomes 22. Rule 4 in the row
    // above leaves both decimals.
    QTest::newRow("direct, rule 1") << false << QVariant(1) << 12.3 << 180.0 << 22.0;
    // A portion of 250 g holds 250 * 40 / 100 = 100 g of the nested card, and 15 g per 100 g of
    // that gives 15 g of the product.
    QTest::newRow("nested 15, no rule") << true << QVariant() << 15.0 << 250.0 << 15.0;
    // The nested card's share is multiplied out before rounding: 15 g stays 15 g, 60 g stays 60 g.
    QTest::newRow("nested 15, rule 1") << true << QVariant(1) << 15.0 << 250.0 << 15.0;
    QTest::newRow("nested 60, rule 1") << true << QVariant(1) << 60.0 << 250.0 << 60.0;
}

// Plans one dish on one day and reads the grams of its single product through both functions,
// ПродПлан and ПродПланАнализ, which must give the same amount.
void TestPlanMenuAnalyses::plannedGrams()
{
    QFETCH(bool, nested);
    QFETCH(QVariant, rule);
    QFETCH(double, netto);
    QFETCH(double, portion);
    QFETCH(double, expected);
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int day = f.day(tm, "День 1");
    const int school = f.type(tm, "Школьники");
    // A second consumer type without an output; it must add nothing, since exactly one row is
    // expected below.
    f.type(tm, "Персонал", 0);
    const int dish = f.card("Блюдо"), inner = f.card("Соус");
    const int product = f.product("Мука", rule);
    if (nested) {
        // The dish has no line of the product itself here, so the amount can come only through the
        // nested card.
        f.line(dish, inner, 40, true);
        f.line(inner, product, netto);
    } else {
        f.line(dish, product, netto);
    }
    // Both rows carry 50 g of the same product, so counting either would add a row or change the
    // expected grams.
    f.exec("insert into recipes (id_card_recipes, id_product, isCard, isComment, isVariant, netto)"
           " values (?, ?, 0, -1, 0, 50), (?, ?, 0, 0, -1, 50)",
           {dish, product, dish, product});  // a comment and a variant never count
    f.output(dish, school, portion);
    f.plan(day, f.meal("Обед"), dish);
    costing::CardExpander expander(*f.db);
    const std::vector<PlannedProduct> rows = ПродПлан(expander, *f.db, tm, school, {});
    // QCOMPARE leaves the test when it fails, so front() is not reached on an empty result.
    QCOMPARE(rows.size(), size_t(1));
    // QCOMPARE compares doubles with a small relative tolerance, so 22.14 matches although the
    // product of the factors may differ in its last binary digits.
    QCOMPARE(rows.front().plano, expected);
    QCOMPARE(rows.front().dname, QString("День 1"));
    QCOMPARE(ПродПланАнализ(expander, *f.db, tm, school).front().plano, expected);
}

// Each dish has a single product of the same name as the dish, so the names in the result show the
// order in which the plan rows were taken.
void TestPlanMenuAnalyses::plannedLinesInDayMealAndRowOrder()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int d1 = f.day(tm, "День 1"), d2 = f.day(tm, "День 2");
    const int school = f.type(tm, "Школьники");
    const int breakfast = f.meal("Завтрак"), lunch = f.meal("Обед");
    // Returns the card's id, so that a dish can be created inside the call that plans it. The
    // output for the consumer type is what makes its product appear in the result.
    auto dish = [&](const QString &name) {
        const int card = f.card(name);
        f.line(card, f.product(name), 10);
        f.output(card, school, 100);
        return card;
    };
    // Rows stored out of order; a row without a meal comes first in its day.
    f.plan(d2, lunch, dish("Д2 обед"));
    f.plan(d1, lunch, dish("Д1 обед"));
    f.plan(d1, breakfast, dish("Д1 завтрак 1"));
    // Entered directly because the row needs a null meal. It must not be lost in a join with the
    // meals.
    f.exec("insert into plan_menu (id_day, id_eating, id_card_recipes) values (?, null, ?)", {d2, dish("Д2 без приема")});
    f.plan(d2, breakfast, dish("Д2 завтрак"));
    f.plan(d1, breakfast, dish("Д1 завтрак 2"));
    costing::CardExpander expander(*f.db);
    QStringList order;
    for (const PlannedProduct &p : ПродПлан(expander, *f.db, tm, school, {}))
        order << p.pname;
    // Days come first, then meals, then the order of entry inside a meal: the two breakfast dishes
    // of day 1 keep their order although the lunch was stored before them.
    QCOMPARE(order, (QStringList{"Д1 завтрак 1", "Д1 завтрак 2", "Д1 обед", "Д2 без приема", "Д2 завтрак", "Д2 обед"}));
}

// --- Norms ----------------------------------------------------------------------------------

void TestPlanMenuAnalyses::normsPlanPerDay_data()
{
    // The divisor is the point of these rows: the total of the period is spread over its existing
    // days, including days on which the product is not served.
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("plan");
    // 30 g a portion on days 1, 3, 9 and 10 of ten.
    QTest::newRow("all days: 120 g over 10 days") << true << 0 << 0 << 12.0;
    // Three days asked from the ninth: only two remain, and the total is spread over those two.
    QTest::newRow("period past the end") << false << 8 << 3 << 30.0;
    // Days 1 and 3 give 60 g; day 2 has no dish but still counts, so the result is 60 / 3 = 20 and
    // not 30.
    QTest::newRow("first three days") << false << 0 << 3 << 20.0;
}

// Norms decide which rows exist, and the plan fills in their amounts. A product with a norm gets
// its row even when nothing of it is planned.
void TestPlanMenuAnalyses::normsPlanPerDay()
{
    QFETCH(bool, all);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(double, plan);
    Fixture f;
    const int tm = f.menuType("ПМ");
    const QList<int> ids = f.days(tm, 10);
    f.period(tm, all, ids.at(start), count);
    const int school = f.type(tm, "Школьники");
    // A consumer type of another plan-menu with its own output and norm of the same milk; neither
    // may reach the analysis of this one.
    const int other = f.type(f.menuType("Другое"), "Чужие");
    const int dish = f.card("Каша"), milk = f.product("Молоко"), unplanned = f.product("Масло");
    f.line(dish, milk, 15);
    // 15 g per 100 g in a portion of 200 g gives the 30 g a day that the expected values are built
    // on.
    f.output(dish, school, 200);
    f.output(dish, other, 200);
    const int lunch = f.meal("Обед");
    // Indexes of days 1, 3, 9 and 10.
    for (int i : {0, 2, 8, 9})
        f.plan(ids.at(i), lunch, dish);
    f.norm(school, milk, 20, "Молочные");
    f.norm(school, milk, 20, "Молочные");  // the same norm twice counts once, its plan not doubled
    f.norm(school, unplanned, 10, "Жиры");
    f.norm(other, milk, 20, "Молочные");
    const NormsAnalysis a = BuildNormsAnalysis(*f.db, tm);
    // Four norms were entered: the repeated one merges with its twin and the foreign one is left
    // out, which leaves milk and butter.
    QCOMPARE(a.rows.size(), size_t(2));
    const NormsRow &m = a.rows.at(0);
    QCOMPARE(m.pp.toString(), QString("Молоко"));
    QCOMPARE(m.plan, plan);
    // otkl is the plan in percent of the norm, rounded to hundredths: 12 g against 20 g gives 60,
    // and 30 g gives 150. otklRazn is the plain difference, here -8 and 10.
    QCOMPARE(m.otkl, std::round(plan / 20 * 100 * 100) / 100);
    QCOMPARE(m.otklRazn, plan - 20);
    const NormsRow &b = a.rows.at(1);
    // An unplanned product keeps a real zero, so its difference is the whole norm with a minus.
    QCOMPARE(b.plan, 0.0);
    QCOMPARE(b.otkl, 0.0);
    QCOMPARE(b.otklRazn, -10.0);
}

// The band from 95 to 105 percent is not red and includes both ends; the rows just outside it, by
// one hundredth, pin the limits. The first row also shows that the percent is taken from the sum
// of the products, 50 + 45, not from one of them.
void TestPlanMenuAnalyses::normGroupBand_data()
{
    QTest::addColumn<QStringList>("plans");
    QTest::addColumn<QString>("norm");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("red");
    QTest::newRow("exactly 95 %") << QStringList{"50", "45"} << "100" << "95" << false;
    QTest::newRow("exactly 105 %") << QStringList{"105"} << "100" << "105" << false;
    QTest::newRow("100,5 %") << QStringList{"100,5"} << "100" << "100,5" << false;
    QTest::newRow("94,99 %") << QStringList{"94,99"} << "100" << "94,99" << true;
    QTest::newRow("105,01 %") << QStringList{"105,01"} << "100" << "105,01" << true;
    // A norm of 0 gives 0 percent instead of a division by zero, and the row is red even though 10
    // g are planned.
    QTest::newRow("norm 0") << QStringList{"10"} << "0" << "0" << true;
}

// Works on rows built by hand, without a database. The cells are the name, the plan, the norm, the
// difference and the percent.
void TestPlanMenuAnalyses::normGroupBand()
{
    QFETCH(QStringList, plans);
    QFETCH(QString, norm);
    QFETCH(QString, percent);
    QFETCH(bool, red);
    // Builds a row from its texts with all flags of the cells off, so that a red cell after
    // finishNormGroups can only have been set there.
    auto make = [](const QStringList &cells) {
        AnalysisRow r;
        for (const QString &c : cells)
            r.cells.append(AnalysisCell{c, false, false, false, {}});
        return r;
    };
    // The group row arrives with its norm but without a plan; finishNormGroups fills in the plan,
    // the difference and the percent from the product rows below it.
    std::vector<AnalysisRow> rows{make({"Группа", "", norm, " ", " "})};
    double sum = 0;
    for (const QString &p : plans) {
        rows.push_back(make({"Продукт", p, "", " ", " "}));
        // The amounts are summed from the shown texts with their decimal comma, so shownNumber
        // must read "94,99" back as 94.99.
        sum += shownNumber(p);
    }
    // A blank row closes the list, as in the results of normsResultList.
    rows.push_back(make({"", "", "", "", ""}));
    finishNormGroups(rows);
    QCOMPARE(rows.front().text(1), analysisNumber(sum));
    QCOMPARE(rows.front().text(4), percent);
    // The difference is rounded to hundredths before it is shown; 94.99 - 100 is not exact in
    // binary and could otherwise show a long tail of digits.
    QCOMPARE(rows.front().text(3), analysisNumber(std::round((sum - shownNumber(norm)) * 100) / 100));
    QCOMPARE(redRow(rows.front()), red);
    // The colour belongs to the group row; its products stay plain even when the group is outside
    // the band.
    QVERIFY(!redRow(rows.at(1)));
}

void TestPlanMenuAnalyses::shownNumbers_data()
{
    // The texts have a decimal comma, no separator between thousands and no zeros at the end, so
    // 12.5 is "12,5" and 120 is "120".
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole") << 120.0 << "120";
    QTest::newRow("tenths") << 12.5 << "12,5";
    QTest::newRow("hundredths with a zero") << 12.05 << "12,05";
    QTest::newRow("below one, negative") << -0.5 << "-0,5";
    QTest::newRow("large") << 1234567.89 << "1234567,89";
    QTest::newRow("three decimals") << 0.125 << "0,125";
}

// Checks both directions, since group totals are computed from texts that were already formatted:
// a value must survive analysisNumber followed by shownNumber.
void TestPlanMenuAnalyses::shownNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(analysisNumber(value), text);
    QCOMPARE(shownNumber(text), value);
}

// Covers the two parts of the list: first the planned products without a norm, by consumer type,
// then under "Итог" the groups of each type with their products.
void TestPlanMenuAnalyses::normsResultList()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int day = f.day(tm, "День 1");
    // Created against the order of their names, so the expected "А-тип" before "Б-тип" shows that
    // types are sorted by name and not by id.
    const int a = f.type(tm, "Б-тип"), b = f.type(tm, "А-тип");
    const int dish = f.card("Суп");
    // Salt will be planned without a norm and fish will have a norm without being planned, which
    // brings each into a different part of the list.
    const int meat = f.product("Говядина"), potato = f.product("Картофель"), salt = f.product("Соль");
    const int fish = f.product("Рыба");
    f.line(dish, meat, 40);
    f.line(dish, potato, 50);
    f.line(dish, salt, 1);
    f.output(dish, a, 100);
    // Twice the portion of the other type, so from the same recipe this type gets 80 g of meat and
    // 100 g of potato against 40 and 50.
    f.output(dish, b, 200);
    f.plan(day, f.meal("Обед"), dish);
    for (int t : {a, b}) {
        f.norm(t, meat, 40, "Мясо");
        f.norm(t, potato, 100, "Овощи");
        f.norm(t, fish, 30, "Рыба");
    }
    // The namespace is written out because inside this method the plain name finds the test slot
    // of the same name first and hides the function.
    const std::vector<AnalysisRow> rows = planmenu::normsResultList(*f.db, BuildNormsAnalysis(*f.db, tm));
    // Group rows read name, plan, norm, difference, percent. For "Мясо" of "А-тип" that is 80
    // planned against 40: 80 - 40 = 40 and 80 / 40 = 200 percent. Product rows below carry only
    // their plan.
    const QStringList expected{
        "Продукты, которые есть в ПМ, но нет в нормах",
        "А-тип", "Соль||-",
        "Б-тип", "Соль||-",
        "Итог",
        "А-тип",
        "Мясо|80|40|40|200", "Говядина|80",
        "Овощи|100|100|0|100", "Картофель|100",
        "Рыба|0|30|-30|0", "Рыба|0",
        "Б-тип",
        "Мясо|40|40|0|100", "Говядина|40",
        "Овощи|50|100|-50|50", "Картофель|50",
        "Рыба|0|30|-30|0", "Рыба|0",
        ""};
    QCOMPARE(texts(rows, 5), expected);
    QVERIFY(redRow(rows.at(7)));    // 200 %
    QVERIFY(!redRow(rows.at(9)));   // 100 %
    QVERIFY(redRow(rows.at(11)));   // nothing planned
    // The row of a consumer type is marked as a title, which sets it apart from the group rows.
    QVERIFY(rows.at(6).cells.first().title);
}

void TestPlanMenuAnalyses::normsResultListSortsProductsByName()
{
    // Products of a group by name, letter case aside and "ё" with "е", not by
    // their keys nor by character codes.
    Fixture f;
    // The names are entered in an order that differs from the expected one, and they mix capital
    // and small letters so that sorting by character codes would fail as well.
    const int tm = f.menuType("ПМ");
    const int day = f.day(tm, "День 1");
    const int type = f.type(tm, "Школьники");
    const int dish = f.card("Компот");
    const int lunch = f.meal("Обед");
    f.output(dish, type, 100);
    f.plan(day, lunch, dish);
    double grams = 10;
    for (const char *name : {"Лук", "капуста", "Ёжевика", "ежи"}) {
        const int product = f.product(QString::fromUtf8(name));
        // Netto grows by 10 with each product and the portion is 100 g, so the amount beside a
        // name tells which product it is: 10, 20, 30 and 40, together the 100 of the group.
        f.line(dish, product, grams);
        f.norm(type, product, 100, "Плоды");
        grams += 10;
    }
    // With "ё" read as "е", "Ёжевика" and "ежи" agree in two letters and differ in the third,
    // where "е" comes before "и".
    QCOMPARE(texts(planmenu::normsResultList(*f.db, BuildNormsAnalysis(*f.db, tm)), 2),
             (QStringList{"Итог", "Школьники", "Плоды|100", "Ёжевика|30", "ежи|40", "капуста|20", "Лук|10", ""}));
}

void TestPlanMenuAnalyses::normsResultListLeavesOutWhatIsNotPlanned()
{
    // A group with a planned product lists only its planned products; a
    // product planned for one type counts as without a norm although another
    // type, which does not plan it, has a norm of it.
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int day = f.day(tm, "День 1");
    const int school = f.type(tm, "Школьники"), staff = f.type(tm, "Персонал");
    const int soup = f.card("Суп");
    const int beef = f.product("Говядина"), pork = f.product("Свинина"), onion = f.product("Лук");
    f.line(soup, beef, 40);
    f.line(soup, onion, 10);
    f.output(soup, school, 100);
    f.plan(day, f.meal("Обед"), soup);
    f.norm(school, beef, 40, "Мясо");
    // Pork is in the same group but not in the recipe. Its 30 g stay out of the group's norm too:
    // the expected row has a norm of 40, not 70.
    f.norm(school, pork, 30, "Мясо");
    // The soup has no output for the staff, so this norm has nothing planned against it. A group
    // without any planned product is still listed, with its product at 0.
    f.norm(staff, onion, 5, "Овощи");
    QCOMPARE(texts(planmenu::normsResultList(*f.db, BuildNormsAnalysis(*f.db, tm)), 5),
             (QStringList{"Продукты, которые есть в ПМ, но нет в нормах", "Школьники", "Лук||-", "Итог", "Персонал",
                          "Овощи|0|5|-5|0", "Лук|0", "Школьники", "Мясо|40|40|0|100", "Говядина|40", ""}));
}

// The detailed list shows each day by itself, so its amounts are not divided by the number of
// days: potato is 50 g on day 1 and 80 g on day 2, each against the full norm of 100.
void TestPlanMenuAnalyses::normsDetailRestartsGroupsUnderHeaders()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int d1 = f.day(tm, "День 1"), d2 = f.day(tm, "День 2");
    const int type = f.type(tm, "Школьники");
    const int soup = f.card("Суп"), stew = f.card("Рагу");
    const int meat = f.product("Говядина"), potato = f.product("Картофель");
    f.line(soup, meat, 40);
    f.line(soup, potato, 50);
    f.line(stew, potato, 80);
    f.output(soup, type, 100);
    f.output(stew, type, 100);
    const int lunch = f.meal("Обед");
    f.plan(d1, lunch, soup);
    f.plan(d2, lunch, stew);
    f.norm(type, meat, 40, "Мясо");
    f.norm(type, potato, 100, "Овощи");
    const NormsAnalysis a = BuildNormsAnalysis(*f.db, tm);
    // Day 1 ends with the group "Овощи" and day 2 begins with it: day 2 still gets its group row.
    QCOMPARE(texts(normsDetailList(*f.db, a, -1), 5),
             (QStringList{"День 1", "Школьники", "Мясо|40|40|0|100", "Говядина|40", "Овощи|50|100|-50|50", "Картофель|50",
                          "День 2", "Овощи|80|100|-20|80", "Картофель|80", ""}));
    // Asked for a single day, the list leaves out the day row and begins with the consumer type;
    // with -1 above it covers all days under their day rows.
    QCOMPARE(texts(normsDetailList(*f.db, a, d2), 5),
             (QStringList{"Школьники", "Овощи|80|100|-20|80", "Картофель|80", ""}));
}

// --- Dish repeats ---------------------------------------------------------------------------

void TestPlanMenuAnalyses::dishRepeats_data()
{
    // A serving is marked when the next or the previous one is less than three days away, counted
    // round the plan-menu as a cycle. The rows below sit on both sides of that limit.
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<QList<int>>("served");  // day indexes, a day twice for two rows
    QTest::addColumn<QList<bool>>("marks");  // the days list, in day order
    // Two days apart, so both are marked; the next row has three days between the servings, and
    // seven the other way round, so neither is.
    QTest::newRow("days 1 and 3 of ten") << 10 << QList<int>{0, 2} << QList<bool>{true, true};
    QTest::newRow("days 1 and 4 of ten") << 10 << QList<int>{0, 3} << QList<bool>{false, false};
    // After day 10 comes day 1 again, so the first and the last day are neighbours.
    QTest::newRow("first and last day") << 10 << QList<int>{0, 9} << QList<bool>{true, true};
    QTest::newRow("twice on one day") << 10 << QList<int>{4, 4} << QList<bool>{true, true};
    // A single serving meets itself in the next round: after three days here, which is far enough,
    // but after one or two days in the shorter menus below, where it is marked.
    QTest::newRow("once in three days") << 3 << QList<int>{1} << QList<bool>{false};
    QTest::newRow("once in a one-day menu") << 1 << QList<int>{0} << QList<bool>{true};
    QTest::newRow("once in a two-day menu") << 2 << QList<int>{1} << QList<bool>{true};
}

// Checks the list of dishes and the list of days of the chosen dish together: the dish is red
// exactly when at least one of its days is.
void TestPlanMenuAnalyses::dishRepeats()
{
    QFETCH(int, dayCount);
    QFETCH(QList<int>, served);
    QFETCH(QList<bool>, marks);
    Fixture f;
    const int tm = f.menuType("ПМ");
    const QList<int> ids = f.days(tm, dayCount);
    const int lunch = f.meal("Обед");
    // The line break in the name must come out as one space in the list. The second number is
    // null, so the shown number is "12" without a slash, while the other card shows "3/7".
    const int dish = f.card("Каша\r\nманная", 0, "12", QVariant());
    const int other = f.card("Борщ", 0, "3", "7");
    for (int i : served)
        f.plan(ids.at(i), lunch, dish);
    f.plan(ids.at(0), lunch, other);
    const std::vector<AnalysisRow> list = FillDishRepeatList(*f.db, tm);
    QCOMPARE(texts(list, 2), (QStringList{"3/7|Борщ", "12|Каша манная"}));
    QCOMPARE(redRow(list.at(1)), marks.contains(true));
    // The row carries the card's id, the same value that ShowDishRepeatDays takes to list the
    // days.
    QCOMPARE(list.at(1).id.toInt(), dish);
    QList<bool> got;
    // One row for each serving, not for each day: a dish planned twice on one day gives two marks.
    for (const AnalysisRow &r : ShowDishRepeatDays(*f.db, tm, dish))
        got << redRow(r);
    QCOMPARE(got, marks);
}

// --- Products by dishes ---------------------------------------------------------------------

void TestPlanMenuAnalyses::productsByDishes()
{
    // The cutlet contains a sauce and the sauce contains a base, so flour can be found at two
    // depths below the same planned dish.
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int d1 = f.day(tm, "День 1"), d2 = f.day(tm, "День 2");
    const int type = f.type(tm, "Школьники");
    const int outer = f.card("Котлета с соусом", 0, "5", "2"), sauce = f.card("Соус", 0, "9"), base = f.card("Основа", 0, "1");
    const int plain = f.card("Чай", 0, "4");
    const int meat = f.product("Говядина"), flour = f.product("Мука"), sugar = f.product("Сахар");
    f.line(outer, meat, 60);
    f.line(outer, sauce, 20, true);
    f.line(sauce, flour, 10);
    f.line(sauce, base, 50, true);
    f.line(base, flour, 5);
    f.line(plain, sugar, 10);
    f.line(plain, sauce, 10, true);  // no consumer type has an output of the tea: its sauce is not reached
    f.output(outer, type, 100);
    const int lunch = f.meal("Обед");
    f.plan(d1, lunch, outer);
    f.plan(d2, lunch, outer);
    f.plan(d2, lunch, plain);
    costing::CardExpander expander(*f.db);
    // Holds the separate uses of products in the plan; the two lists below are made from it
    // without expanding the cards again.
    const std::vector<ProductUse> uses = ПродуктыПлана(expander, *f.db, tm);
    // Each product is named once here, sorted by name, however many uses it has: flour has four.
    QCOMPARE(texts(productList(uses), 1), (QStringList{"Говядина", "Мука", "Сахар"}));
    // Flour comes through the sauce and, one level deeper, through its base, on both days.
    QCOMPARE(texts(productDetailList(*f.db, uses, flour), 3),
             (QStringList{"День 1|5/2 Котлета с соусом|1 Основа", "День 1|5/2 Котлета с соусом|9 Соус",
                          "День 2|5/2 Котлета с соусом|1 Основа", "День 2|5/2 Котлета с соусом|9 Соус"}));
    // Sugar stands on the tea itself and is listed although the tea has no output. The third
    // column names the nested card that holds the product, so it is empty for a line of the dish
    // itself.
    QCOMPARE(texts(productDetailList(*f.db, uses, sugar), 3), QStringList{"День 2|4 Чай"});
}

// --- Need against stock ---------------------------------------------------------------------

void TestPlanMenuAnalyses::needRounding_data()
{
    // This rounding is not the one of the planned grams: rule 1 turns 1.2 into 2 here, while
    // plannedGrams expects 22.14 to become 22 under the same rule.
    QTest::addColumn<QVariant>("rule");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("expected");
    // Without a rule, as with rule 0, four decimals are kept.
    QTest::newRow("no rule") << QVariant() << 0.123456 << 0.1235;
    QTest::newRow("rule 0") << QVariant(0) << 1.23456 << 1.2346;
    // An amount below one is left alone under rule 1; above one a fraction goes up to the next
    // whole.
    QTest::newRow("rule 1: 0.2 stays") << QVariant(1) << 0.2 << 0.2;
    QTest::newRow("rule 1: 1.2 goes up") << QVariant(1) << 1.2 << 2.0;
    QTest::newRow("rule 1: whole stays") << QVariant(1) << 3.0 << 3.0;
    QTest::newRow("rule 2") << QVariant(2) << 1.26 << 1.3;
    // One decimal would turn 0.004 into 0 and the need would vanish, so the small amount is kept
    // as it is.
    QTest::newRow("rule 2: small") << QVariant(2) << 0.004 << 0.004;
}

// The qualified call is needed because the test slot has the same name as the function.
void TestPlanMenuAnalyses::needRounding()
{
    QFETCH(QVariant, rule);
    QFETCH(double, quantity);
    QFETCH(double, expected);
    QCOMPARE(planmenu::needRounding(quantity, rule), expected);
}

// Compares what a day menu needs with the lots in stock. The name stands in the product's first
// row; the product's total and its stock stand in its last one.
void TestPlanMenuAnalyses::dayNeedAgainstStock()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int a = f.type(tm, "А"), b = f.type(tm, "Б");
    // Needs are shown in grams with the product's own unit in brackets, so the factor 1000 is what
    // turns 150 г into 0,15 кг.
    const int kg = f.unit("кг", 1000);
    const int dish = f.card("Каша");
    const int milk = f.product("Молоко", {}, kg), salt = f.product("Соль", {}, kg);
    f.line(dish, milk, 50);
    f.line(dish, salt, 1);
    // 50 g of milk per 100 g make 100 g in a portion of 200 g and 50 g in one of 100 g, together
    // the 150 g of the total.
    f.output(dish, a, 200);
    f.output(dish, b, 100);
    const int dm = f.insert("insert into day_menu (ddate) values ('2026-03-10')");
    const int point = f.insert("insert into day_menu_point (id_day_menu, id_card_recipe) values (?, ?)", {dm, dish});
    f.exec("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) values (?, ?, 30), (?, ?, 5)",
           {point, a, point, b});
    // 2 kg of milk entered without a receipt; salt has no lot at all.
    f.exec("insert into storage (id_product, id_ed_izmer, quantity, cost, status, rddate) values (?, ?, 2, 80, -1, '2026-03-01')",
           {milk, kg});
    // The date passed in differs from the day menu's on purpose: the result must carry the day
    // menu's own date.
    const DayNeedCalculation calc = calculateDayNeed(*f.db, dm, QDate(2000, 1, 1));
    QCOMPARE(calc.date, QDate(2026, 3, 10));
    QCOMPARE(texts(calc.rows, 5),
             (QStringList{"Молоко|А|100 г (0,1 кг)", "|Б|50 г (0,05 кг)|150 г (0,15 кг)|2000 г (2 кг)",
                          "Соль|А|2 г (0,002 кг)", "|Б|1 г (0,001 кг)|3 г (0,003 кг)"}));
    // 150 g of milk against 2000 g in stock is covered. Salt needs 3 g and has no lot, so its rows
    // are red and have no stock cell.
    QVERIFY(!redRow(calc.rows.at(0)));
    QVERIFY(redRow(calc.rows.at(2)));
    QVERIFY(calc.shortage);  // salt has no lot on the date
}

// The need is written for one consumer type after another, and what the first takes from a lot
// must be gone when the second is served from the same stock.
void TestPlanMenuAnalyses::expenseCarriesLotBalancesOver()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int a = f.type(tm, "А"), b = f.type(tm, "Б");
    const int dish = f.card("Каша");
    const int milk = f.product("Молоко");
    f.line(dish, milk, 100);
    f.output(dish, a, 100);
    f.output(dish, b, 100);
    const int dm = f.insert("insert into day_menu (ddate, id_type_menu) values ('2026-03-10', ?)", {tm});
    const int point = f.insert("insert into day_menu_point (id_day_menu, id_card_recipe) values (?, ?)", {dm, dish});
    f.exec("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) values (?, ?, 1), (?, ?, 1)",
           {point, a, point, b});
    // The two lots hold 100 and 80 g, 20 g less than the 200 g needed, so the last lot has to take
    // more than it has. The different costs make the document's sum show which lot each amount
    // came from.
    const int first = f.insert("insert into storage (id_product, id_ed_izmer, quantity, cost, status, rddate,"
                               " date_realization) values (?, ?, 100, 2, -1, '2026-03-01', '2026-03-20')",
                               {milk, f.gram});
    const int second = f.insert("insert into storage (id_product, id_ed_izmer, quantity, cost, status, rddate,"
                                " date_realization) values (?, ?, 80, 3, -1, '2026-03-01', '2026-03-25')",
                                {milk, f.gram});
    const int doc = writeExpenseFromNeed(*f.db, dm, QDate(2026, 3, 10), 2);
    QStringList lines;
    // Summed by lot and type, since one type may draw from the same lot in more than one row; here
    // the 80 g and the remaining 20 g must add up to 100.
    dao::Recordset rs = f.db->snapshot("select id_storage, id_type_eating, sum(quantity) from expense"
                                       " where id_expence_docum = ? group by id_storage, id_type_eating order by id_type_eating",
                                       {doc});
    for (; !rs.eof(); rs.moveNext())
        lines << QStringLiteral("%1:%2:%3").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()).arg(rs.value(2).toDouble());
    // A takes the first lot whole; B finds it empty, takes the 80 of the second and the rest on that last lot.
    QCOMPARE(lines, (QStringList{QStringLiteral("%1:%2:100").arg(first).arg(a),
                                 QStringLiteral("%1:%2:100").arg(second).arg(b)}));
    dao::Recordset d = f.db->snapshot("select ddate, status, sum from expence_docum where id = ?", {doc});
    QCOMPARE(d.value(0).toDate(), QDate(2026, 3, 10));
    QCOMPARE(d.value(1).toInt(), 0);
    // 100 g at 2 from the first lot and 100 g at 3 from the second: 200 + 300.
    QCOMPARE(d.value(2).toDouble(), 500.0);
}

// The calculation opens for the journal's day menu or one picked from the
// list, and its OK draws the consumer types of that day menu's own menu
// type, whatever the program last worked with.
void TestPlanMenuAnalyses::productCalculationOfAChosenDayMenu()
{
    Fixture f;
    PromptScript script;
    const int tm = f.menuType("Основное");
    const int a = f.type(tm, "А");
    const int dish = f.card("Каша");
    const int milk = f.product("Молоко");
    f.line(dish, milk, 100);
    f.output(dish, a, 100);
    const int older = f.insert("insert into day_menu (ddate, nom, id_type_menu) values ('2026-03-09', '1', ?)", {tm});
    const int newer = f.insert("insert into day_menu (ddate, nom, id_type_menu) values ('2026-03-10', '2', ?)", {tm});
    const int point = f.insert("insert into day_menu_point (id_day_menu, id_card_recipe) values (?, ?)", {newer, dish});
    f.exec("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) values (?, ?, 10)", {point, a});
    f.exec("insert into storage (id_product, id_ed_izmer, quantity, cost, status, rddate) values (?, ?, 500, 2, -1, "
           "'2026-03-01')",
           {milk, f.gram});

    // Collects the day menus handed to the open hook, so that both the order and the number of
    // openings can be checked.
    QList<int> opened;
    CalculationHooks hooks;
    hooks.open = [&](int id) { opened << id; };
    hooks.journalDayMenu = [&] { return older; };
    QVERIFY(OpenProductCalculation(*f.db, hooks));
    // The journal supplied a day menu, so nothing was asked.
    QVERIFY(script->records().isEmpty());
    // 0 means that the journal has no day menu to offer; the user then picks from the list, where
    // an entry is made of the number, the date and the menu type.
    hooks.journalDayMenu = [] { return 0; };
    script->expectInput("№2 от 10.03.2026 (Основное)");
    QVERIFY(OpenProductCalculation(*f.db, hooks));
    QCOMPARE(opened, (QList<int>{older, newer}));
    // The second argument false makes the scripted input a cancel: the call reports false and
    // opens nothing, so the count stays at 2.
    script->expectInput(QString(), false);
    QVERIFY(!OpenProductCalculation(*f.db, hooks));
    QCOMPARE(opened.size(), 2);

    // No plan-menu is passed, only the day menu, and the date again differs from that of the day
    // menu. The document must still get the day menu's date and its own consumer types.
    AnalysisController calculation(*f.db, {analysiskind::DayNeed, 0, newer, QDate(2000, 1, 1)});
    int shown = 0;
    // The hook receives the id of the written expense document, through which the checks below
    // find its rows.
    calculation.showDocument = [&](int document) { shown = document; };
    calculation.ref();
    QCOMPARE(calculation.ok(), AnalysisOutcome::Close);
    QVERIFY(shown > 0);
    QCOMPARE(f.db->scalar("select ddate from expence_docum where id = ?", {shown}).toDate(), QDate(2026, 3, 10));
    // Joins type and quantity into one text, so an extra row or another consumer type would show
    // at once. The %g format prints 100 without decimals.
    QCOMPARE(f.db->scalar("select group_concat(id_type_eating || ':' || printf('%g', quantity)) from expense "
                          "where id_expence_docum = ?",
                          {shown})
                 .toString(),
             QStringLiteral("%1:100").arg(a));
}

// --- Plan-menu copying and planned-day tools ------------------------------------------------

void TestPlanMenuAnalyses::copyPlanMenu_data()
{
    QTest::addColumn<bool>("asCopy");  // CopyPlanMenuContents; else FillPlanMenuFromOther
    QTest::addColumn<QStringList>("days");
    // The copy leaves out the days whose names (any letter case) it has, also
    // a name it has just copied; the fill copies every day.
    QTest::newRow("copy") << true << QStringList{"ДЕНЬ 2", "День 1|Каша/Обед"};
    // The target's own "ДЕНЬ 2" stays first and empty in both cases. The fill adds all three days
    // after it, even "день 1", which differs from a copied day only in letter case.
    QTest::newRow("fill") << false << QStringList{"ДЕНЬ 2", "День 1|Каша/Обед", "День 2|Чай/Обед", "день 1|Суп/Обед"};
}

// Runs one of the two ways of copying on the same data and then compares the target's days, each
// with its dishes.
void TestPlanMenuAnalyses::copyPlanMenu()
{
    QFETCH(bool, asCopy);
    QFETCH(QStringList, days);
    Fixture f;
    PromptScript script;
    // For the copy the original has another grouping than the target, so that taking it over can
    // be seen. For the fill both have the same one, as otherwise the original would not be
    // offered.
    const int from = f.menuType("Исходное", asCopy ? 1 : 2), to = f.menuType("Копия", 2);
    f.menuType("По категориям", 1);  // never offered to a plan-menu by meals
    const int lunch = f.meal("Обед");
    f.plan(f.day(from, "День 1"), lunch, f.card("Каша"));
    f.plan(f.day(from, "День 2"), lunch, f.card("Чай"));
    f.plan(f.day(from, "день 1"), lunch, f.card("Суп"));
    f.day(to, "ДЕНЬ 2");
    // The answer must be scripted before the call, because the question is asked while the copying
    // runs.
    script->expect(prompts::Answer::No);  // the consumer types' list is not opened
    if (asCopy) {
        QVERIFY(CopyPlanMenuContents(*f.db, from, to));
        QCOMPARE(f.count("select status from type_menu where id = ?", {to}), 1);  // the original's grouping
    } else {
        QList<int> offered;
        // Stands in for the dialog: it notes what is offered and takes the preselected entry.
        // value() gives a default choice instead of stopping the program when the index is out of
        // range.
        QVERIFY(FillPlanMenuFromOther(*f.db, to, [&](const QList<PlanMenuChoice> &choices, int selected) {
            for (const PlanMenuChoice &c : choices)
                offered << c.id;
            return std::optional<int>(choices.value(selected).id);
        }));
        // Neither the target itself nor the plan-menu with the other grouping may be in the list.
        QCOMPARE(offered, QList<int>{from});
    }
    QStringList got;
    for (const PlanDay &d : loadPlanDays(*f.db, to)) {
        const QStringList rows = f.rowsOf(d.id);
        // A day without dishes is written as its bare name; otherwise its rows follow after "|",
        // in the form "dish/meal".
        got << (rows.isEmpty() ? d.name : d.name + '|' + rows.join(','));
    }
    QCOMPARE(got, days);
    QVERIFY(script->allAnswered());
    // An original without days: its message, and nothing is copied.
    const int bare = f.menuType("Без дней", 2);
    // The refusal is told by the return value as well as by the message.
    QVERIFY(!CopyPlanMenuContents(*f.db, bare, to));
    QCOMPARE(script->lastText(), QString("У выбранного плана-меню не заполнены плановые дни. Копирование не возможно."));
}

void TestPlanMenuAnalyses::stepPlanDay_data()
{
    // The same start and steps go through two functions: one stops at the last day, the other goes
    // round.
    QTest::addColumn<int>("from");  // index among the four days; -1 a day of another plan-menu
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");  // index; -1 none
    QTest::addColumn<int>("inCycle");   // round the plan-menu's cycle
    QTest::newRow("0 steps") << 0 << 0 << 0 << 0;
    QTest::newRow("3 steps") << 0 << 3 << 3 << 3;
    QTest::newRow("past the last") << 0 << 4 << -1 << 0;
    QTest::newRow("from the third") << 2 << 1 << 3 << 3;
    QTest::newRow("after the last") << 3 << 1 << -1 << 0;
    // From index 2, 7 steps lead to 9, and 9 modulo 4 is 1; the walk that does not go round has no
    // such day.
    QTest::newRow("round twice") << 2 << 7 << -1 << 1;
    // A start day that is not in the plan-menu gives no day even for 0 steps, so the start is not
    // simply returned.
    QTest::newRow("another plan-menu") << -1 << 0 << -1 << -1;
}

void TestPlanMenuAnalyses::stepPlanDay()
{
    QFETCH(int, from);
    QFETCH(int, steps);
    QFETCH(int, expected);
    Fixture f;
    const int tm = f.menuType("ПМ");
    const QList<int> ids = f.days(tm, 4);
    const int foreign = f.day(f.menuType("Другое"), "День 1");
    QFETCH(int, inCycle);
    // Both functions return a day's id, with 0 for none. This one reads the days from the
    // database; the second gets their ids in order.
    QCOMPARE(lists::StepPlanDay(*f.db, from >= 0 ? ids.at(from) : foreign, steps, tm),
             expected >= 0 ? ids.at(expected) : 0);
    // The automatic ordering's walk: the same, going on from the first day.
    QCOMPARE(lists::StepPlanDayInCycle(ids, from >= 0 ? ids.at(from) : foreign, steps),
             inCycle >= 0 ? ids.at(inCycle) : 0);
}

// Gives two consumer types the same rows in five tables and clears one of them, so that deleting
// too little and deleting too much both change the counts.
void TestPlanMenuAnalyses::clearsConsumerTypeData()
{
    Fixture f;
    const int tm = f.menuType("ПМ");
    const int gone = f.type(tm, "А"), kept = f.type(tm, "Б");
    const int dish = f.card("Каша"), milk = f.product("Молоко");
    for (int t : {gone, kept}) {
        f.output(dish, t, 200);
        f.norm(t, milk, 20, "Молочные");
        // These rows hang on norms, not on the type itself, and fnorms_vit hangs on fnorms in the
        // same way. They can only be found through their parent row, so clearing has to reach them
        // too.
        f.exec("insert into norms_point (id_norms) select id from norms where id_type_eating = ?", {t});
        f.exec("insert into fnorms (id_type_eating) values (?)", {t});
        f.exec("insert into fnorms_vit (idf) select idf from fnorms where id_type_eating = ?", {t});
    }
    lists::ClearConsumerTypeData(*f.db, gone);
    // One row of the two must be left in each table.
    for (const char *table : {"output", "norms", "norms_point", "fnorms", "fnorms_vit"})
        QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(table)), 1);
    QCOMPARE(f.count("select count(*) from output where id_type_eating = ?", {kept}), 1);
    // The data of the consumer type is cleared, but the type itself stays.
    QCOMPARE(f.count("select count(*) from type_eating"), 2);
}

// --- Launchers ------------------------------------------------------------------------------

void TestPlanMenuAnalyses::launcherRefusesAndCancels()
{
    // Goes through the ways a launch can end without an analysis before one that succeeds; the
    // open hook must not have been called until then.
    Fixture f;
    PromptScript script;
    const int empty = f.menuType("Пустое");
    const int filled = f.menuType("Заполненное");
    f.plan(f.day(filled, "День 1"), f.meal("Обед"), f.card("Каша"));
    QList<int> opened;
    LaunchHooks hooks;
    // Notes the kind and the plan-menu as two numbers in one list, so the final comparison covers
    // both and the number of calls.
    hooks.open = [&](int kind, int planMenu) { opened << kind << planMenu; };

    // A plan-menu without dishes is refused with its message.
    QVERIFY(!AnalysePlanMenu(*f.db, 61, empty, hooks));
    QCOMPARE(script->lastText(), QString("Невозможно выполнить анализ, так как выбранное Вами план-меню не заполнено."));
    // The norms analysis needs norms of a consumer type on allowance.
    QVERIFY(!AnalysePlanMenu(*f.db, 51, filled, hooks));
    // This plan-menu has dishes and so passes the first check; it fails on the norms, which it
    // does not have.
    QVERIFY(script->lastText().contains("не введены нормы питания"));
    // Cancelled, or confirmed with nothing chosen: nothing is analysed.
    hooks.picker = [](const QList<PlanMenuChoice> &, int) { return std::optional<int>(); };
    // Without a plan-menu in the call the picker is asked. An empty optional is a cancel, while -1
    // below is a confirmation with nothing chosen; both end the launch.
    QVERIFY(!AnalysePlanMenu(*f.db, 61, std::nullopt, hooks));
    hooks.picker = [](const QList<PlanMenuChoice> &, int) { return std::optional<int>(-1); };
    QVERIFY(!AnalysePlanMenu(*f.db, 61, std::nullopt, hooks));
    QVERIFY(opened.isEmpty());
    hooks.picker = [&](const QList<PlanMenuChoice> &choices, int) {
        return std::optional<int>(choices.at(0).id);  // by name: "Заполненное" first
    };
    QVERIFY(AnalysePlanMenu(*f.db, 61, std::nullopt, hooks));
    // The id chosen in the picker goes on to the open hook, together with the kind.
    QCOMPARE(opened, (QList<int>{61, filled}));
}

// Opens two windows at the same time, so that a plan-menu kept in a shared place would show up as
// the wrong list in one of them.
void TestPlanMenuAnalyses::windowKeepsItsPlanMenu()
{
    Fixture f;
    PromptScript script;
    // The name ends with an asterisk that the window title must not show; the season set below
    // appears there in brackets instead.
    const int first = f.menuType("Первое*"), second = f.menuType("Второе");
    f.exec("update type_menu set sezon = 3 where id = ?", {first});
    const int lunch = f.meal("Обед");
    f.plan(f.day(first, "День 1"), lunch, f.card("Каша"));
    f.plan(f.day(second, "День 1"), lunch, f.card("Суп"));
    f.plan(f.day(second, "День 2"), lunch, f.card("Чай"));
    frmRashod one(*f.db, {61, first, 0, {}});
    frmRashod two(*f.db, {61, second, 0, {}});
    QCOMPARE(one.windowTitle(), QString("Анализ плана-меню \"Первое (весенний)\" на повтор блюд в разрезе 3х дней"));
    // Each window lists its own plan-menu, also when refreshed after the other.
    two.ref();
    one.Form_Activate();
    // The plan-menus have one and two dishes, so the number of rows tells whose list a window
    // shows.
    QCOMPARE(one.list()->model()->rowCount(), 1);
    QCOMPARE(two.list()->model()->rowCount(), 2);
    QCOMPARE(one.list()->model()->index(0, 1).data().toString(), QString("Каша"));
    // The distribution window offers the four factors, calories chosen.
    frmRashod distribution(*f.db, {60, second, 0, {}});
    QCOMPARE(distribution.combo()->count(), 4);
    QCOMPARE(distribution.combo()->currentText(), QString("Калорийность"));
}

void TestPlanMenuAnalyses::printAsksOnlyForTheNorms_data()
{
    // Three outcomes are told apart: printing after a question, printing at once and no printing
    // at all. In the last case there must be neither a question nor a command.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");  // -1: no question expected
    QTest::addColumn<bool>("printed");
    QTest::newRow("norms, Yes") << 51 << int(prompts::Answer::Yes) << true;
    QTest::newRow("norms, No") << 51 << int(prompts::Answer::No) << false;
    QTest::newRow("distribution at once") << 60 << -1 << true;
    QTest::newRow("repeats: no print") << 61 << -1 << false;
}

void TestPlanMenuAnalyses::printAsksOnlyForTheNorms()
{
    QFETCH(int, kind);
    QFETCH(int, answer);
    QFETCH(bool, printed);
    Fixture f;
    PromptScript script;
    const int menu = f.menuType("Основное");
    f.plan(f.day(menu, "День 1"), f.meal("Обед"), f.card("Каша"));
    frmRashod window(*f.db, {kind, menu, 0, {}});
    // Takes the place of the real printing: the handler notes the call and reports success.
    QList<core::CommandCall> calls;
    core::registerCommand(core::CommandId::PrintAnalysis, [&calls](const core::CommandCall &call) {
        calls << call;
        return QVariant(true);
    });
    if (answer >= 0)
        script->expect(prompts::Answer(answer));
    window.bPrint_Click();
    // The handler refers to the local list of calls, so it must be gone before the test returns.
    // It is removed ahead of the checks because a failing check leaves the test at once.
    core::unregisterCommand(core::CommandId::PrintAnalysis);
    QVERIFY(script->allAnswered());
    QCOMPARE(calls.size(), printed ? 1 : 0);
    if (printed) {
        // Printing gets the model of the window's list as its target and the window title as its
        // first argument.
        QCOMPARE(calls[0].target, static_cast<QObject *>(window.list()->model()));
        QCOMPARE(calls[0].arguments.value(0).toString(), window.windowTitle());
    }
}

// The norms analysis at the size it opens with (a restored window): every
// column caption of its two lists reads whole in the header, on more lines
// where the column is narrower than it ("Отклонение, +/-", not "клонение, -"),
// and so does the analysed period under the lists, on more lines too.
void TestPlanMenuAnalyses::captionsReadWholeAtTheOpeningSize()
{
    Fixture f;
    PromptScript script;
    const int menu = f.menuType("Основное");
    f.exec("update type_menu set alldays = -1 where id = ?", {menu});
    const int first = f.day(menu, "День 1");
    f.plan(first, f.meal("Обед"), f.card("Каша"));
    // A child window of the main window's area, as the program opens it.
    QMdiArea area;
    area.resize(1500, 760);
    area.show();
    // Created with new because the subwindow takes over the widget and the area deletes it at the
    // end of the test.
    auto *opened = new frmRashod(*f.db, {51, menu, 0, {}});
    QMdiSubWindow *sub = area.addSubWindow(opened);
    sub->show();
    // Sizes and visibility are settled only after the window is really shown, so measuring waits
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    frmRashod &window = *opened;
    // A period chosen with "Параметры" reads whole in the window as it is.
    f.exec("update type_menu set alldays = 0, sDay = ?, countDays = 1 where id = ?", {first, menu});
    // The settings are changed in the database behind the window, so the controller is told first
    // and the window is refreshed after that.
    window.controller().periodChanged();
    window.ref();
    // Checked repeatedly for a while, since the new layout takes effect in the event loop and not
    // inside ref().
    QTRY_VERIFY2(cutTexts(sub).isEmpty(), qPrintable(cutTexts(sub).join(QStringLiteral("; "))));
    f.exec("update type_menu set alldays = -1 where id = ?", {menu});
    window.controller().periodChanged();
    window.ref();
    int checked = 0;
    for (const QTreeView *view : window.findChildren<QTreeView *>()) {
        if (!view->isVisible())
            continue;
        const QHeaderView *header = view->header();
        const QStringList cut = cutCaptions(header);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // The margin is left out on all sides when looking for ink, so that the lines between
        // sections are not taken for letters.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // grab() is not a const method, hence the cast. The image can have more pixels than the
        // header on a scaled screen, so the coordinates are converted by the ratio of the sizes
        // when a pixel is read.
        const QImage shown = const_cast<QHeaderView *>(header)->grab().toImage();
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
            // The caption is drawn: its section holds the ink of letters.
            int ink = 0;
            for (int x = header->sectionViewportPosition(i) + margin;
                 x < header->sectionViewportPosition(i) + header->sectionSize(i) - margin; ++x)
                for (int y = margin; y < header->height() - margin; ++y)
                    ink += qGray(shown.pixel(x * shown.width() / header->width(), y * shown.height() / header->height())) < 96;
            // The model may hold a caption that is never painted, so the measured texts alone are
            // not enough; at least one dark pixel is required in the section.
            QVERIFY2(ink > 0, qPrintable(QStringLiteral("\"%1\" is not drawn").arg(caption)));
            ++checked;
        }
    }
    // The two lists have ten columns together. Without this count the test would pass if no list
    // were visible.
    QCOMPARE(checked, 10);
    // Widened (maximised) the captions take one line and the header shrinks
    // to it; narrowed again it grows back to the lines they need.
    const QTreeView *list = window.list();
    const int narrow = list->header()->height();
    // Kept to come back to exactly the same width, because the height of the header is compared
    // for equality at the end.
    const QSize opening = sub->size();
    sub->resize(1400, sub->height());
    QTRY_VERIFY(list->header()->height() < narrow);
    sub->resize(opening);
    QTRY_COMPARE(list->header()->height(), narrow);
}

// Every analysis says in the status bar that it is done, so "Идет анализ
// плана-меню..." does not stay after the repeats or the products analysis.
void TestPlanMenuAnalyses::eachAnalysisSaysItIsDone_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("norms") << analysiskind::Norms;
    QTest::newRow("distribution") << analysiskind::Distribution;
    QTest::newRow("repeats") << analysiskind::Repeats;
    QTest::newRow("products") << analysiskind::Products;
}

// Runs the controller without a window; the status hook takes the place of the status bar.
void TestPlanMenuAnalyses::eachAnalysisSaysItIsDone()
{
    QFETCH(int, kind);
    Fixture f;
    PromptScript script;
    const int menu = f.menuType("Основное");
    f.exec("update type_menu set alldays = -1 where id = ?", {menu});
    f.plan(f.day(menu, "День 1"), f.meal("Обед"), f.card("Каша"));
    AnalysisController c(*f.db, {kind, menu, 0, {}});
    // Starts with the text of a running analysis, so the check also fails when an analysis reports
    // nothing at all.
    QString shown = QStringLiteral("Идет анализ плана-меню...");
    c.status = [&shown](const QString &text) { shown = text; };
    c.activate();
    QCOMPARE(shown, QStringLiteral("Анализ плана-меню выполнен."));
}

// The distribution's headings of consumer types take their row's whole
// width: two types that begin alike read whole and apart at 1280×800.
void TestPlanMenuAnalyses::consumerTypesReadWholeInTheDistribution()
{
    Fixture f;
    PromptScript script;
    const int menu = f.menuType("Диетическое меню");
    f.exec("update type_menu set alldays = -1 where id = ?", {menu});
    const int meal = f.meal("Завтрак");
    const int card = f.card("Каша гречневая");
    f.exec("update card_recipes set calories = 120 where id = ?", {card});
    f.plan(f.day(menu, "День 1"), meal, card);
    const QStringList types{"Мл. школьники (целиакия)", "Мл. школьники (с/д)"};
    for (const QString &type : types) {
        // Inserted directly because type() fills only the short name, and here the full name is
        // wanted too. Both get the same text, so either may be shown.
        const int t = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values (?, ?, -1, ?)",
                               {type, type, menu});
        f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 200)", {card, t});
    }
    QMdiArea area;
    area.resize(1280, 700);
    area.show();
    auto *opened = new frmRashod(*f.db, {analysiskind::Distribution, menu, 0, {}});
    area.addSubWindow(opened)->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    int seen = 0;
    // The headings are looked for in both lists of the window, and rows with other texts are
    // skipped.
    for (QTreeView *view : {opened->list(), opened->detail()}) {
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex index = m->index(r, 0);
            if (!types.contains(index.data().toString()))
                continue;
            ++seen;
            // A heading may have its own font from the model, and a bold one is wider, so the text
            // is measured with the font it is drawn in; without one the font of the list applies.
            const QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : view->font();
            const int needed = QFontMetrics(font).horizontalAdvance(index.data().toString());
            // visualRect gives the room the heading really has, including the columns it spans. It
            // must be larger than the text, not just equal.
            QVERIFY2(view->visualRect(index).width() > needed,
                     qPrintable(QStringLiteral("%1: %2 px of %3").arg(index.data().toString())
                                    .arg(view->visualRect(index).width()).arg(needed)));
        }
    }
    // Makes sure that headings were found, since the loop checks nothing when the texts do not
    // match.
    QVERIFY(seen >= 2);
}

// The norms analysis opens as wide as its title needs, as far as the
// screen has room: the plan-menu's whole name, "…на соответствие нормам
// питания".
void TestPlanMenuAnalyses::normsAnalysisTakesTheRoomItsTitleNeeds()
{
    Fixture f;
    PromptScript script;
    const int menu = f.menuType("Диетическое меню (осенне-зимний) для школьников");
    f.plan(f.day(menu, "День 1"), f.meal("Обед"), f.card("Каша"));
    frmRashod window(*f.db, {analysiskind::Norms, menu, 0, {}});
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("на соответствие нормам питания")));
    // The title is measured in bold, the wider case, so the result also holds for a title bar that
    // draws it so.
    QFont bold = window.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    // The width of the screen without bars and panels, less 40 px left around the window.
    const int room = window.screen()->availableGeometry().width() - 40;
    // The title needs its own width and 120 px more, but not beyond the room. With 984 px of room
    // a title of 900 px asks for 1020, so 984 is enough; together with the upper limit below the
    // width must then be exactly that.
    QVERIFY2(window.sizeHint().width() >= std::min(title + 120, room),
             qPrintable(QStringLiteral("%1 px for a title of %2 on %3").arg(window.sizeHint().width()).arg(title).arg(room)));
    QVERIFY(window.sizeHint().width() <= room);
}

// Supplies main() with a QApplication, which the window tests need. The moc output is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestPlanMenuAnalyses)
#include "tst_planmenu_analyses.moc"
