// The indicator panel of the tablet: the rows of a dish, meal, day and
// average against the consumer type's norms, the share-of-energy bands and
// the fixed planned cost in force.

#include "planfixture.h"
#include "planmodel/indicatorpanel.h"

#include <QtTest/QTest>

using namespace planmenu;

namespace {

enum { Dish = 0, Meal, Day, Menu, Norms };
// Columns: 2 proteins g, 3 proteins %, 4 fats g, 5 fats %, 6 carbohydrates g, 7 carbohydrates %, 8 kcal.

struct Panel {
    Panel(plantest::Fixture &f, double protein)
    {
        menu = f.menuType("Основное", 2);
        type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Дети', 'Д', -1, ?)", {menu});
        days = f.days(menu, 2);
        meal = f.meal("Обед");
        card = f.card("Суп");
        f.exec("update card_recipes set protein = ?, fat = 10, carbohyd = 50, calories = 400 where id = ?", {protein, card});
        f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 100)", {card, type});
        row = f.plan(days[0], meal, card);
    }
    IndicatorPanel build(plantest::Fixture &f, TabletCellIds cell, bool costs = false)
    {
        IndicatorRequest q;
        q.planMenuId = menu;
        q.consumerTypeId = type;
        q.cell = cell;
        q.costs = costs;
        q.today = QDate(2026, 12, 17);
        return buildIndicatorPanel(*f.db, q);
    }
    int menu = 0, type = 0, meal = 0, card = 0, row = 0;
    QList<int> days;
};

}  // namespace

class TestIndicators : public QObject {
    Q_OBJECT
private slots:
    void bands_data();
    void bands();
    void dayRowAgainstBandsAndNorms_data();
    void dayRowAgainstBandsAndNorms();
    void cellWithoutDish();
    void normCostInForceToday_data();
    void normCostInForceToday();
    void totalsByScope_data();
    void totalsByScope();
};

void TestIndicators::bands_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("outside");
    QTest::newRow("proteins 15") << "pp*" << 15.0 << false;
    QTest::newRow("proteins 15.1") << "pp*" << 15.1 << true;
    QTest::newRow("proteins 10") << "pp*" << 10.0 << false;
    QTest::newRow("proteins 100") << "pp*" << 100.0 << true;
    QTest::newRow("fats 29.9") << "ff*" << 29.9 << true;
    QTest::newRow("fats 32") << "ff*" << 32.0 << false;
    QTest::newRow("carbohydrates 6") << "car*" << 6.0 << true;
    QTest::newRow("carbohydrates 60") << "car*" << 60.0 << false;
}

void TestIndicators::bands()
{
    QFETCH(QString, field);
    QFETCH(double, percent);
    QFETCH(bool, outside);
    QCOMPARE(shareOutsideBand(field, percent), outside);
}

void TestIndicators::dayRowAgainstBandsAndNorms_data()
{
    QTest::addColumn<double>("protein");
    QTest::addColumn<QString>("share");
    QTest::addColumn<bool>("red");
    // 400 kcal: 15 g of proteins give 15 % of the energy.
    QTest::newRow("15 %") << 15.0 << "15" << false;
    QTest::newRow("15.1 %") << 15.1 << "15,1" << true;
}

void TestIndicators::dayRowAgainstBandsAndNorms()
{
    QFETCH(double, protein);
    QFETCH(QString, share);
    QFETCH(bool, red);
    plantest::Fixture f;
    Panel p(f, protein);
    f.exec("insert into fnorms (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) values (?, 20, 5, 40, 300)", {p.type});
    const IndicatorPanel panel = p.build(f, {p.card, p.meal, p.days[0], p.row});
    QCOMPARE(panel.rows.size(), 5);
    QCOMPARE(panel.rows[Day][3].text, share);
    QCOMPARE(panel.rows[Day][3].red, red);
    QCOMPARE(panel.rows[Norms][3].text, QStringLiteral("10 - 15"));
    QCOMPARE(panel.rows[Norms][5].text, QStringLiteral("30 - 32"));
    QVERIFY(panel.rows[Norms][3].bold);
    // Proteins below the norm of 20 g are red in the day row, fats above 5 g are not.
    QVERIFY(panel.rows[Day][2].red);
    QVERIFY(!panel.rows[Day][4].red);
    QCOMPARE(panel.rows[Day][8].text, QStringLiteral("400"));
    // The average over two days halves the day.
    QCOMPARE(panel.rows[Menu][8].text, QStringLiteral("200"));
    QVERIFY(panel.rows[Menu][8].red);  // below 300 kcal
    // The dish and meal rows show no shares.
    QCOMPARE(panel.rows[Dish][3].text, QStringLiteral(" "));
    QCOMPARE(panel.rows[Meal][8].text, QStringLiteral("400"));
    QVERIFY(!panel.rows[Dish][2].red);
}

void TestIndicators::cellWithoutDish()
{
    plantest::Fixture f;
    Panel p(f, 15);
    // A meal title of the second day, and no norms for the consumer type.
    const IndicatorPanel panel = p.build(f, {0, p.meal, p.days[1], 0});
    QCOMPARE(panel.rows[Dish][2].text, QStringLiteral("-"));
    QCOMPARE(panel.rows[Dish][3].text, QStringLiteral(" "));
    QCOMPARE(panel.rows[Day][2].text, QStringLiteral("-"));
    QCOMPARE(panel.rows[Day][3].text, QStringLiteral("-"));
    QCOMPARE(panel.rows[Norms][2].text, QStringLiteral("-"));
    QCOMPARE(panel.rows[Menu][2].text, QStringLiteral("7,5"));
    QVERIFY(!panel.rows[Menu][2].red);  // no norm, nothing is short of it
}

// The panel is built on 17.12.2026: the planned cost dated last before it,
// or on that day, is the norm; a later one is not yet.
void TestIndicators::normCostInForceToday_data()
{
    QTest::addColumn<QString>("inForce");  // the date of the cost of 60
    QTest::newRow("dated the day before") << QStringLiteral("2026-12-16");
    QTest::newRow("dated today") << QStringLiteral("2026-12-17");
}

void TestIndicators::normCostInForceToday()
{
    QFETCH(QString, inForce);
    plantest::Fixture f;
    Panel p(f, 15);
    for (auto [date, cost] : std::initializer_list<std::pair<QString, double>>{
             {QStringLiteral("2026-01-10"), 50}, {inForce, 60}, {QStringLiteral("2026-12-20"), 70}})
        f.exec("insert into PLSTOIM (id_type_eating, pldate, stoim) values (?, ?, ?)", {p.type, date, cost});
    const IndicatorPanel panel = p.build(f, {p.card, p.meal, p.days[0], p.row}, true);
    const int fact = int(panel.columns.size()) - 2;
    QVERIFY(panel.columns.at(fact).caption.startsWith("Стоимость по факт. ценам|чел,"));
    QCOMPARE(panel.rows[Norms][fact].text, QStringLiteral("60"));
    QCOMPARE(panel.rows[Norms][fact + 1].text, QStringLiteral("60"));
    QVERIFY(panel.rows[Norms][fact].bold);
    QVERIFY(!panel.rows[Day][fact].red);  // nothing costs more than 60
}

void TestIndicators::totalsByScope_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("proteins");  // the proteins rows, children's column then adults'
    // Vitamin C, which no dish has: no figure over the whole plan-menu, 0 in a day or meal.
    QTest::addColumn<QStringList>("vitamin");
    QTest::newRow("whole") << int(TotalsScope::WholeMenu) << QStringList{"15", "", "7,5 (20)", ""}
                           << QStringList{"", "", "", ""};
    QTest::newRow("day") << int(TotalsScope::Day) << QStringList{"15 (20)", ""} << QStringList{"0", ""};
    QTest::newRow("meal") << int(TotalsScope::Meal) << QStringList{"15 (20)", ""} << QStringList{"0", ""};
}

void TestIndicators::totalsByScope()
{
    QFETCH(int, scope);
    QFETCH(QStringList, proteins);
    QFETCH(QStringList, vitamin);
    plantest::Fixture f;
    Panel p(f, 15);
    f.exec("insert into vitamin (vname, shname, ispCard) values ('Витамин C', 'C', -1)");
    f.exec("insert into fnorms (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) values (?, 20, 5, 40, 300)", {p.type});
    // A second consumer type of one short name: it stays apart, and has no output.
    f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Взрослые', 'Д', -1, ?)", {p.menu});
    TotalsRequest q;
    q.planMenuId = p.menu;
    q.dayId = p.days[0];
    q.mealOrCategoryId = p.meal;
    q.scope = TotalsScope(scope);
    q.vitamins = true;
    const IndicatorPanel panel = buildPlanMenuTotals(*f.db, q);
    QCOMPARE(panel.columns.size(), 4);
    QStringList got, gotVitamin;
    for (const QList<IndicatorCell> &row : panel.rows) {
        if (row[1].text == QStringLiteral("Белки, г"))
            got << row[2].text << row[3].text;
        if (row[1].text == QStringLiteral("C, мг"))
            gotVitamin << row[2].text << row[3].text;
    }
    QCOMPARE(got, proteins);
    QCOMPARE(gotVitamin, vitamin);
}

QTEST_GUILESS_MAIN(TestIndicators)
#include "tst_planmenu_indicators.moc"
