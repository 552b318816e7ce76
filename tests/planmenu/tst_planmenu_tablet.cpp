// The tablet grid of a plan-menu: its geometry (three columns a day, two
// rows a dish slot, the volume and energy rows of each meal), the ids behind
// each cell, the check rows painted red against their norms, and the
// meal's share of the day's energy.

#include "planfixture.h"
#include "planmodel/tabletgrid.h"

#include <QtTest/QTest>

#include <tuple>

using namespace planmenu;

namespace {

// Two days by meals: breakfast with three dishes on day 1 and one on day 2,
// lunch with one dish on day 1; one consumer type with outputs.
struct Tablet {
    explicit Tablet(plantest::Fixture &f, double sumdolpotr = 100)
    {
        menu = f.menuType("Основное", 2);
        f.exec("update type_menu set sumdolpotr = ? where id = ?", {sumdolpotr, menu});
        type = f.insert("insert into type_eating (ename, shname, status, id_type_menu) values ('Дети', 'Д.', -1, ?)", {menu});
        days = f.days(menu, 2);
        breakfast = f.meal("Завтрак");
        lunch = f.meal("Обед");
        porridge = f.card("Каша", 0, "12", "45");
        tea = f.card("Чай", 0, "7");
        bread = f.card("Хлеб", 0, "1");
        soup = f.card("Суп", 0, "3");
        using Row = std::tuple<int, double, double>;  // card, output, kcal per 100 g
        for (const auto &[card, out, kcal] : std::initializer_list<Row>{{porridge, 200.0, 150.0}, {tea, 200.0, 30.0},
                                                                         {bread, 50.0, 240.0}, {soup, 250.0, 40.0}}) {
            f.exec("update card_recipes set calories = ? where id = ?", {kcal, card});
            f.exec("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, ?)", {card, type, out});
        }
        p1 = f.plan(days[0], breakfast, porridge);
        f.plan(days[0], breakfast, tea);
        f.plan(days[0], breakfast, bread);
        f.plan(days[1], breakfast, tea);
        f.plan(days[0], lunch, soup);
    }
    int menu = 0, type = 0, breakfast = 0, lunch = 0, porridge = 0, tea = 0, bread = 0, soup = 0, p1 = 0;
    QList<int> days;
};

}  // namespace

class TestTablet : public QObject {
    Q_OBJECT
private slots:
    void geometry();
    void cellIds();
    void volumeCheck_data();
    void volumeCheck();
    void energyShare_data();
    void energyShare();
    void shareInGrid();
    void goneMealAndCard();
    void emptyPlanMenu();
};

void TestTablet::geometry()
{
    plantest::Fixture f;
    Tablet t(f);
    TabletGrid g;
    g.fill(*f.db, t.menu, t.type);
    // Breakfast: title 1, three slots at 2, 4, 6 (3, 5, 7 separators), volume 8, energy 9.
    // Lunch: title 10, one slot at 11, volume 13, energy 14.
    QCOMPARE(g.columnCount(), 7);
    QCOMPARE(g.rowCount(), 15);
    QCOMPARE(g.meals().size(), 2);
    QCOMPARE(g.meals().at(0).titleRow, 1);
    QCOMPARE(g.meals().at(0).slotCount, 3);
    QCOMPARE(g.meals().at(1).titleRow, 10);
    QCOMPARE(g.text(0, 1), QStringLiteral("День 1"));
    QCOMPARE(g.text(0, 5), QStringLiteral("День 2"));
    QCOMPARE(g.text(1, 1), QStringLiteral("Завтрак"));
    QVERIFY(g.hasFlag(1, 1, TabletGrid::Bold));
    QCOMPARE((QStringList{g.text(2, 0), g.text(4, 0), g.text(6, 0)}), (QStringList{"1", "2", "3"}));
    QCOMPARE((QStringList{g.text(2, 1), g.text(4, 1), g.text(6, 1)}),
             (QStringList{"Каша - 12 (45)", "Чай - 7", "Хлеб - 1"}));
    QCOMPARE((QStringList{g.text(2, 2), g.text(4, 2), g.text(6, 2)}), (QStringList{"200", "200", "50"}));
    QCOMPARE(g.text(2, 4), QStringLiteral("Чай - 7"));
    QVERIFY(g.text(4, 4).isEmpty());  // day 2 has one breakfast dish
    for (int r : {3, 5, 7, 12})
        QCOMPARE(g.rowHeight(r), 0);
    QCOMPARE(g.rowHeight(2), 480);
    QCOMPARE(g.text(8, 1), QStringLiteral("Суммарный объем (0г)"));
    QCOMPARE(g.text(8, 2), QStringLiteral("450"));
    QCOMPARE(g.text(8, 5), QStringLiteral("200"));
    QVERIFY(g.text(9, 1).startsWith("Калорийность ("));
    QCOMPARE(g.text(11, 1), QStringLiteral("Суп - 3"));
    QVERIFY(g.isSeparatorColumn(3));
    QCOMPARE(g.dayIdAt(1), t.days[0]);
    QCOMPARE(g.dayIdAt(2), t.days[0]);
    QCOMPARE(g.dayIdAt(3), 0);
    QCOMPARE(g.dayIdAt(4), t.days[1]);
    QCOMPARE(g.spans(), (QList<TabletSpan>{{0, 1, 1, 2}, {0, 4, 1, 2}, {1, 1, 1, 2}, {1, 4, 1, 2}, {10, 1, 1, 2},
                                           {10, 4, 1, 2}}));
}

void TestTablet::cellIds()
{
    plantest::Fixture f;
    Tablet t(f);
    TabletGrid g;
    g.fill(*f.db, t.menu, t.type);
    const QString expected = QStringLiteral("%1*%2*%3*%4").arg(t.porridge).arg(t.breakfast).arg(t.days[0]).arg(t.p1);
    QCOMPARE(g.cellIdText(2, 1), expected);
    QCOMPARE(g.cellIdText(2, 2), expected);
    QCOMPARE(g.cellOfPlanRow(t.p1), std::make_optional(std::make_pair(2, 1)));
    // A meal's own cells give the meal and the day; an empty slot the meal
    // of its block; the header the day alone.
    QCOMPARE(g.cellIdsAt(1, 2), (TabletCellIds{0, t.breakfast, t.days[0], 0}));
    QCOMPARE(g.cellIdsAt(9, 1), (TabletCellIds{0, t.breakfast, t.days[0], 0}));
    QCOMPARE(g.cellIdsAt(6, 4), (TabletCellIds{0, t.breakfast, t.days[1], 0}));
    QCOMPARE(g.cellIdsAt(0, 4), (TabletCellIds{0, 0, t.days[1], 0}));
    QCOMPARE(g.cellIdsAt(2, 3), TabletCellIds{});
    QCOMPARE(g.cellIdsAt(99, 99), TabletCellIds{});
}

void TestTablet::volumeCheck_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");  // breakfast of day 1 holds 450 g
    QTest::newRow("450 below 500-600") << true << 500.0 << 600.0 << "Суммарный объем (500-600г)" << true;
    QTest::newRow("450 within 400-600") << true << 400.0 << 600.0 << "Суммарный объем (400-600г)" << false;
    QTest::newRow("450 above 300-400") << true << 300.0 << 400.0 << "Суммарный объем (300-400г)" << true;
    QTest::newRow("no range, at least 400") << false << 400.0 << 600.0 << "Суммарный объем (400г)" << false;
    QTest::newRow("range with no upper limit") << true << 100.0 << 0.0 << "Суммарный объем (100г)" << true;
}

void TestTablet::volumeCheck()
{
    QFETCH(bool, range);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, text);
    QFETCH(bool, red);
    plantest::Fixture f;
    Tablet t(f);
    f.exec("insert into sobblud (id_type_eating, id_eating, status, objemMin, objemMax) values (?, ?, ?, ?, ?)",
           {t.type, t.breakfast, range ? -1 : 0, low, high});
    TabletGrid g;
    g.fill(*f.db, t.menu, t.type);
    QCOMPARE(g.text(8, 1), text);
    QCOMPARE(g.hasFlag(8, 2, TabletGrid::Red), red);
    // A failed check marks the day's header and the meal's title in that day.
    QCOMPARE(g.hasFlag(0, 1, TabletGrid::Red), red || g.hasFlag(9, 2, TabletGrid::Red) || g.hasFlag(14, 2, TabletGrid::Red));
    QCOMPARE(g.hasFlag(1, 1, TabletGrid::Red), red || g.hasFlag(9, 2, TabletGrid::Red));
}

void TestTablet::energyShare_data()
{
    QTest::addColumn<double>("meal");
    QTest::addColumn<double>("day");
    QTest::addColumn<double>("part");
    QTest::addColumn<double>("share");
    QTest::newRow("450 of 1800") << 450.0 << 1800.0 << 100.0 << 25.0;
    QTest::newRow("part 80") << 450.0 << 1800.0 << 80.0 << 20.0;
    QTest::newRow("part 0 counts 100") << 450.0 << 1800.0 << 0.0 << 25.0;
    QTest::newRow("450 of 1500") << 450.0 << 1500.0 << 100.0 << 30.0;
    QTest::newRow("capped at 100") << 900.0 << 600.0 << 100.0 << 100.0;
    QTest::newRow("no day energy") << 450.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("one decimal") << 100.0 << 300.0 << 100.0 << 33.3;
}

void TestTablet::energyShare()
{
    QFETCH(double, meal);
    QFETCH(double, day);
    QFETCH(double, part);
    QFETCH(double, share);
    QCOMPARE(tabletEnergyShare(meal, day, part), share);
}

void TestTablet::shareInGrid()
{
    plantest::Fixture f;
    Tablet t(f);
    // Day 1: breakfast 300 + 60 + 120 = 480 kcal, lunch 100 kcal: 82,8 % and 17,2 %.
    f.exec("insert into rasps_call (id_eating, status, proz1, proz2) values (?, -1, 20, 25)", {t.lunch});
    f.exec("insert into rasps_call (id_eating, status, proz1, proz2) values (?, 0, 80, 0)", {t.breakfast});
    TabletGrid g;
    g.fill(*f.db, t.menu, t.type);
    QCOMPARE(g.text(9, 2), QStringLiteral("82,8"));
    QCOMPARE(g.text(9, 1), QStringLiteral("Калорийность (80%)"));
    QVERIFY(g.hasFlag(9, 2, TabletGrid::Red));  // without a range only 80 exactly passes
    QCOMPARE(g.text(14, 2), QStringLiteral("17,2"));
    QCOMPARE(g.text(14, 1), QStringLiteral("Калорийность (20-25%)"));
    QVERIFY(g.hasFlag(14, 2, TabletGrid::Red));
    // Another consumer type of no output: every share 0.
    g.fill(*f.db, t.menu, 0);
    QCOMPARE(g.text(9, 2), QStringLiteral("0"));
    QVERIFY(g.text(2, 2).isEmpty());
}

void TestTablet::goneMealAndCard()
{
    plantest::Fixture f;
    Tablet t(f);
    // A row of a card gone takes a slot of its meal and shows nothing; a
    // row of a meal gone shows nowhere, but its dish counts in the day's energy.
    f.plan(t.days[0], t.lunch, 99999);
    f.plan(t.days[0], 99999, t.soup);
    TabletGrid g;
    g.fill(*f.db, t.menu, t.type);
    QCOMPARE(g.meals().size(), 2);
    QCOMPARE(g.meals().at(1).slotCount, 2);
    QCOMPARE(g.rowCount(), 17);
    QCOMPARE(g.text(11, 1), QStringLiteral("Суп - 3"));
    QVERIFY(g.text(13, 1).isEmpty());
    QCOMPARE(g.text(15, 2), QStringLiteral("250"));
    // Day 1: breakfast 480 kcal, lunch 100 kcal, the soup of no meal 100 kcal.
    QCOMPARE(g.text(9, 2), QStringLiteral("70,6"));
    QCOMPARE(g.text(16, 2), QStringLiteral("14,7"));
}

void TestTablet::emptyPlanMenu()
{
    plantest::Fixture f;
    TabletGrid g;
    g.fill(*f.db, 0, 0);
    QCOMPARE(g.rowCount(), 1);
    QCOMPARE(g.columnCount(), 1);
    const int menu = f.menuType("Пустое");
    f.days(menu, 3);
    g.fill(*f.db, menu, 0);
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(g.columnCount(), 10);
}

QTEST_GUILESS_MAIN(TestTablet)
#include "tst_planmenu_tablet.moc"
