// Automatic ordering: the days of an order, the recommended start day, the
// two roundings of the need, the stock snapshot, the comparison with the
// working stock and the whole run with its order.

#include "core/appstate.h"
#include "ordering/autoorder.h"
#include "ordering/orderingfixture.h"

#include <QtTest/QtTest>

using namespace ordertest;

namespace {

QList<int> ids(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

void lot(dao::Database &db, int product, double quantity, int unitId, int storage, const QVariant &rddate,
         double cost = 35)
{
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (?, ?, 0, ?, ?, -1, ?, ?)",
               {product, quantity, cost, unitId, storage, rddate});
}

double ordered(dao::Database &db)
{
    return db.scalar("SELECT coalesce(sum(quantity), 0) FROM VREM_TAB").toDouble();
}

}  // namespace

class TestAutoOrder : public QObject {
    Q_OBJECT

private slots:
    void orderDays_data();
    void orderDays();
    void recommendedStartDay_data();
    void recommendedStartDay();
    void rounding_data();
    void rounding();
    void needOfEveryConsumerType();
    void needSumsRoundedRows();
    void needFromTheRowsAsFromTheTable();
    void stockSnapshot();
    void comparison_data();
    void comparison();
    void comparisonOfTwoNeedsInOneCall_data();
    void comparisonOfTwoNeedsInOneCall();
    void runWritesOneOrder_data();
    void runWritesOneOrder();
    void runCancelledOrCovered();
};

void TestAutoOrder::orderDays_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("condition");
    QTest::newRow("wraps past the last day") << ids(21, 30) << 28 << 5
        << " pm.id_day = 28 or pm.id_day = 29 or pm.id_day = 30 or pm.id_day = 21 or pm.id_day = 22";
    QTest::newRow("a gap is skipped, never day 0") << QList<int>{1, 2, 3, 5, 6} << 3 << 4
        << " pm.id_day = 3 or pm.id_day = 5 or pm.id_day = 6 or pm.id_day = 1";
    QTest::newRow("one day") << ids(21, 30) << 25 << 1 << " pm.id_day = 25";
    QTest::newRow("start no longer planned") << ids(21, 30) << 4 << 3 << "";
}

void TestAutoOrder::orderDays()
{
    QFETCH(QList<int>, days);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, condition);
    QCOMPARE(ordering::dayCondition(ordering::orderDays(days, start, count)), condition);
}

void TestAutoOrder::recommendedStartDay_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<int>("lastStart");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("last order ran past the end") << ids(21, 30) << 28 << 5 << 23;
    QTest::newRow("within the plan") << ids(21, 30) << 23 << 5 << 28;
    QTest::newRow("gap in the ids") << QList<int>{1, 2, 3, 5, 6} << 3 << 4 << 2;
    QTest::newRow("last start deleted") << ids(21, 30) << 7 << 5 << 0;
}

void TestAutoOrder::recommendedStartDay()
{
    QFETCH(QList<int>, days);
    QFETCH(int, lastStart);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(ordering::recommendedStartDay(days, lastStart, count), expected);
}

void TestAutoOrder::rounding_data()
{
    QTest::addColumn<bool>("portion");
    QTest::addColumn<QVariant>("rule");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("portion rule 3") << true << QVariant(3) << 12.3456 << 12.35;
    QTest::newRow("portion rule 1 up") << true << QVariant(1) << 23.2 << 24.0;
    QTest::newRow("portion rule 1 small") << true << QVariant(1) << 0.3 << 1.0;
    QTest::newRow("portion rule 1 whole") << true << QVariant(1) << 2.0 << 2.0;
    // 0.07 x 100 is 7.000000000000001: whole but for binary noise.
    QTest::newRow("portion rule 1 whole with noise") << true << QVariant(1) << 0.07 * 100 << 7.0;
    QTest::newRow("portion rule 2 to zero") << true << QVariant(2) << 0.04 << 0.0;
    QTest::newRow("portion empty rule 4 places") << true << QVariant() << 1.234567 << 1.2346;
    QTest::newRow("row rule 3") << false << QVariant(3) << 1.482 << 1.48;
    QTest::newRow("row rule 1 up") << false << QVariant(1) << 14.4 << 15.0;
    QTest::newRow("row rule 1 half") << false << QVariant(1) << 0.5 << 1.0;
    QTest::newRow("row rule 1 whole") << false << QVariant(1) << 2.0 << 2.0;
    QTest::newRow("row rule 1 whole with noise") << false << QVariant(1) << 0.07 * 100 << 7.0;
    QTest::newRow("row rule 2 retries at 2 places") << false << QVariant(2) << 0.04 << 0.04;
    QTest::newRow("row rule 2 gives up at 4 places") << false << QVariant(2) << 0.00004 << 0.0;
    QTest::newRow("row rule 3 retries at 4 places") << false << QVariant(3) << 0.0012 << 0.0012;
    QTest::newRow("row rule 4 four places") << false << QVariant(4) << 1.23456 << 1.2346;
    QTest::newRow("row rule 0 five places") << false << QVariant(0) << 1.234567 << 1.23457;
    QTest::newRow("row half to even") << false << QVariant(3) << 0.125 << 0.12;
}

void TestAutoOrder::rounding()
{
    QFETCH(bool, portion);
    QFETCH(QVariant, rule);
    QFETCH(double, value);
    QFETCH(double, expected);
    const double got = portion ? ordering::portionRounding(value, rule) : ordering::rowRounding(value, rule.toInt());
    QCOMPARE(got, expected);
}

void TestAutoOrder::needOfEveryConsumerType()
{
    auto db = makeDatabase();
    kitchen(*db);
    // The dish holds a nested card (30 g net of its 100 g) with a line of
    // eggs and a comment; a second consumer type of the menu gets 200 g.
    unit(*db, 3, "шт", 50);
    product(*db, 2, "Яйцо", 3);
    db->execute("UPDATE products SET rule_okr = 1 WHERE id = 2");
    card(*db, 2, "Тесто");
    line(*db, 2, 2, 50, 40);
    line(*db, 2, 0, 0, 0, Comment);
    line(*db, 1, 2, 30, 30, Nested);
    db->execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (3, 'Сотрудники', -1, 1)");
    output(*db, 1, 3, 200);
    setting(*db, 1, 1, 2, 10);
    db->execute("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (1, 3, 20)");

    ordering::collectNeed(*db, 1, {11, 12});
    QStringList rows;
    for (dao::Recordset rs = db->snapshot("SELECT id, kol1, tid, id_card_recipes, koltip, rule_okr FROM VREMAUTOZ "
                                          "ORDER BY IDVAZ");
         !rs.eof(); rs.moveNext())
        rows << QStringLiteral("%1/%2/%3/%4/%5/%6").arg(rs.value(0).toInt()).arg(rs.value(1).toDouble())
                    .arg(rs.value(2).toInt()).arg(rs.value(3).toInt()).arg(rs.value(4).toInt())
                    .arg(rs.value(5).toInt());
    // product / gross grams / type / the card of the line / consumers / rule:
    // each type in turn over both days, the nested card's line as its own.
    QCOMPARE(rows, QStringList({"1/100/1/1/10/3", "2/15/1/2/10/1", "1/100/1/1/10/3", "2/15/1/2/10/1",
                                "1/200/3/1/20/3", "2/30/3/2/20/1", "1/200/3/1/20/3", "2/30/3/2/20/1"}));
}

void TestAutoOrder::needSumsRoundedRows()
{
    auto db = makeDatabase();
    kitchen(*db);
    // Pieces of 50 g, whole units: three rows of 0.2 pieces order 3 pieces.
    unit(*db, 3, "шт", 50);
    product(*db, 2, "Яйцо", 3);
    db->execute("UPDATE products SET rule_okr = 1 WHERE id = 2");
    for (int i = 0; i < 3; ++i)
        db->execute("INSERT INTO VREMAUTOZ (id, kol1, tid, id_card_recipes, koltip) VALUES (2, 10, 1, 1, 1)");
    // Flour with seasonal losses: lowest 10 % in summer, 20 % all year round.
    window(*db, 1, 5, 7, 10);
    window(*db, 1, 0, 11, 20);
    db->execute("INSERT INTO VREMAUTOZ (id, kol1, tid, id_card_recipes, koltip) VALUES (1, 90, 1, 1, 1000)");
    // A product that is gone drops out.
    db->execute("INSERT INTO VREMAUTOZ (id, kol1, tid, id_card_recipes, koltip) VALUES (99, 90, 1, 1, 10)");

    core::ProgramOptions o = options();
    o.seasonal = true;
    ordering::needPerProduct(*db, 2, QDate(2026, 3, 1), o);
    dao::Recordset rs = db->snapshot("SELECT pid, kol, koef, eid, idss_verm FROM VREM_TAB_KOL ORDER BY pid");
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(0).toInt(), 1);
    QCOMPARE(rs.value(1).toDouble(), 101.25);  // 90 g -> 101.25 g for 1000 people = 101.25 kg
    QCOMPARE(rs.value(4).toInt(), 2);
    rs.moveNext();
    QCOMPARE(rs.value(0).toInt(), 2);
    QCOMPARE(rs.value(1).toDouble(), 3.0);
    QCOMPARE(rs.value(2).toInt(), 50);
    rs.moveNext();
    QVERIFY(rs.eof());
}

void TestAutoOrder::needFromTheRowsAsFromTheTable()
{
    auto db = makeDatabase();
    kitchen(*db);
    // Twenty children get 5 g of flour on the first day; ten staff 20 g on
    // the first day and 30 g of another dish on the second. The dish of the
    // first day also takes salt, whose unit has no factor, and a product
    // that is gone.
    db->execute("UPDATE output SET output1 = 5 WHERE id_card_recipe = 1 AND id_type_eating = 1");
    db->execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (3, 'Сотрудники', -1, 1)");
    output(*db, 1, 3, 20);
    card(*db, 2, "Оладьи");
    line(*db, 2, 1, 100, 80);
    output(*db, 2, 3, 30);
    db->execute("UPDATE plan_menu SET id_card_recipes = 2 WHERE id_day = 12");
    unit(*db, 4, "уп", 0);
    product(*db, 3, "Соль", 4);
    line(*db, 1, 3, 10, 10);
    line(*db, 1, 99, 10, 10);
    setting(*db, 1, 1, 2, 20);
    db->execute("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (1, 3, 10)");

    auto perProduct = [&] {
        QStringList rows;
        for (dao::Recordset rs = db->snapshot("SELECT pid, kol, koef, eid, idss_verm FROM VREM_TAB_KOL ORDER BY IDtk");
             !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1/%2/%3/%4/%5").arg(rs.value(0).toInt()).arg(QString::number(rs.value(1).toDouble(), 'g', 17))
                        .arg(rs.value(2).toInt()).arg(rs.value(3).toInt()).arg(rs.value(4).toInt());
        return rows;
    };
    const QDate today(2026, 3, 1);
    const std::vector<costing::PlanMenuNeedRow> need = ordering::collectNeed(*db, 1, {11, 12});
    ordering::needPerProduct(*db, need, 2, today, options());
    const QStringList fromRows = perProduct();
    ordering::needPerProduct(*db, 2, today, options());
    QCOMPARE(fromRows, perProduct());
    // The flour's rows by consumer count: 0.2 + 0.3 + 0.1 kg is 0.6 (in
    // the order written, 0.1 + 0.2 + 0.3, it would be 0.6000000000000001).
    // The salt needs nothing it can count; the product that is gone drops out.
    QCOMPARE(fromRows, QStringList({"1/0.59999999999999998/1000/2/2", "3/0/0/4/2"}));
}

void TestAutoOrder::stockSnapshot()
{
    auto db = makeDatabase();
    kitchen(*db);
    const QDate today(2026, 3, 10);
    lot(*db, 1, 2.5, 2, 1, QVariant());            // opening lot without a date: counts
    lot(*db, 1, 4, 2, 1, "2026-04-01");            // dated after today
    lot(*db, 1, 7, 2, 9, QVariant());              // storage that does not exist
    lot(*db, 1, 1.5, 2, 2, "2026-01-01");          // the second storage
    lot(*db, 1, 12.5, 1, 1, "2026-01-01");         // grams: a row of its own
    // 4 g of a product weighed to two places: used up, though a line dated
    // later keeps it among the lots read.
    lot(*db, 1, 0.004, 2, 1, "2026-01-01");
    const qlonglong grams = db->lastInsertId();
    db->execute("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2026-04-01', -1)");
    db->execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 0, 1)", {grams});
    db->execute("INSERT INTO receipt (id, rdate, status) VALUES (5, '2026-02-01', 0)");
    db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
                "VALUES (1, 100, 5, 1, 2, 0, 1)");  // receipt not approved

    ordering::clearWorkTables(*db);
    ordering::takeStockSnapshot(*db, today, options(), {1});
    dao::Recordset rs = db->snapshot("SELECT idss, koef, osted, bolll FROM VREM_OS ORDER BY idss, koef");
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << QStringLiteral("%1/%2/%3/%4").arg(rs.value(0).toInt()).arg(rs.value(1).toInt())
                    .arg(rs.value(2).toDouble()).arg(rs.value(3).toInt());
    // Rule 3 keeps two decimals of the grams: 12.5 g stays 12.5 (12 after half to even at 0 places).
    QCOMPARE(rows, QStringList({"1/1/12.5/0", "1/1000/2500/0", "2/1000/1500/0"}));

    db->execute("UPDATE products SET rule_okr = 1 WHERE id = 1");
    ordering::clearWorkTables(*db);
    ordering::takeStockSnapshot(*db, today, options(), {1});
    QCOMPARE(db->scalar("SELECT osted FROM VREM_OS WHERE koef = 1").toDouble(), 12.0);
}

void TestAutoOrder::comparison_data()
{
    // Working stock rows: storage, grams, used-up mark; needs in kilograms,
    // one per cycle, all for the storage given (0 every storage).
    QTest::addColumn<QList<QList<double>>>("stock");
    QTest::addColumn<QList<double>>("needs");
    QTest::addColumn<int>("storage");
    QTest::addColumn<double>("expected");
    QTest::newRow("stock exactly covers the need") << QList<QList<double>>{{1, 4000, 0}} << QList<double>{4} << 1 << 0.0;
    QTest::newRow("stock lasts the first cycle") << QList<QList<double>>{{1, 10000, 0}} << QList<double>{6, 7} << 1 << 3.0;
    QTest::newRow("stock used up in the first cycle")
        << QList<QList<double>>{{1, 5000, 0}} << QList<double>{8, 7} << 1 << 10.0;
    QTest::newRow("marked and unmarked rows compared once")
        << QList<QList<double>>{{1, 5000, 0}, {2, -3000, -1}} << QList<double>{7} << 0 << 2.0;
    QTest::newRow("stock only in another storage")
        << QList<QList<double>>{{2, 10000, 0}} << QList<double>{4} << 1 << 4.0;
    QTest::newRow("every storage counts") << QList<QList<double>>{{1, 1000, 0}, {2, 2000, 0}} << QList<double>{4}
                                          << 0 << 1.0;
    QTest::newRow("no stock row") << QList<QList<double>>{} << QList<double>{2.5, 1} << 1 << 3.5;
    // What the first cycle leaves stays in one row only: 2 kg for the second.
    QTest::newRow("two rows drawn on over two cycles")
        << QList<QList<double>>{{1, 3000, 0}, {2, 3000, 0}} << QList<double>{4, 3} << 0 << 1.0;
}

void TestAutoOrder::comparison()
{
    QFETCH(QList<QList<double>>, stock);
    QFETCH(QList<double>, needs);
    QFETCH(int, storage);
    QFETCH(double, expected);
    auto db = makeDatabase();
    kitchen(*db);
    for (const QList<double> &s : stock)
        db->execute("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (1, ?, 'Мука', ?, ?, 1000)",
                    {int(s[0]), s[1], int(s[2])});
    // Stock in grams of another unit never covers a need in kilograms.
    db->execute("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (1, 1, 'Мука', 99000, 0, 1)");
    for (double need : needs) {
        db->execute("DELETE FROM VREM_TAB_KOL");
        db->execute("INSERT INTO VREM_TAB_KOL (pid, pname, kol, koef, eid, idss_verm) VALUES (1, 'Мука', ?, 1000, 2, ?)",
                    {need, storage});
        ordering::compareWithStock(*db, storage, options());
    }
    QCOMPARE(ordered(*db), expected);
    // A product its stock covers gets no line at all, not one of 0.
    QCOMPARE(db->scalar("SELECT count(*) FROM VREM_TAB WHERE NOT quantity > 0").toInt(), 0);
}

void TestAutoOrder::comparisonOfTwoNeedsInOneCall_data()
{
    // The working stock's kilogram rows (grams, used-up mark); 3 kg and then
    // 4 kg of the product set against it in one call; the rows after.
    QTest::addColumn<QList<QList<double>>>("stock");
    QTest::addColumn<QStringList>("expected");
    // The second need draws on what the first left.
    QTest::newRow("both covered") << QList<QList<double>>{{10000, 0}} << QStringList{"3000/open"};
    QTest::newRow("the second short") << QList<QList<double>>{{5000, 0}} << QStringList{"-2000/used"};
    // The first need writes the row the second then marks again.
    QTest::newRow("no stock row") << QList<QList<double>>{} << QStringList{"-4000/used"};
}

void TestAutoOrder::comparisonOfTwoNeedsInOneCall()
{
    QFETCH(QList<QList<double>>, stock);
    QFETCH(QStringList, expected);
    auto db = makeDatabase();
    kitchen(*db);
    for (const QList<double> &s : stock)
        db->execute("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (1, 1, 'Мука', ?, ?, 1000)",
                    {s[0], int(s[1])});
    db->execute("INSERT INTO VREM_TAB_KOL (pid, pname, kol, koef, eid, idss_verm) VALUES "
                "(1, 'Мука', 3, 1000, 2, 1), (1, 'Мука', 4, 1000, 2, 1)");
    ordering::compareWithStock(*db, 1, options());
    QStringList rows;
    for (dao::Recordset rs = db->snapshot("SELECT osted, bolll FROM VREM_OS ORDER BY IDosvrem"); !rs.eof(); rs.moveNext())
        rows << QStringLiteral("%1/%2").arg(rs.value(0).toDouble()).arg(rs.value(1).toBool() ? "used" : "open");
    QCOMPARE(rows, expected);
}

void TestAutoOrder::runWritesOneOrder_data()
{
    QTest::addColumn<bool>("mirror");
    // A database opened a second time has the mirror of the quantity; an
    // older one gets it only at its next opening.
    QTest::newRow("with quantity1") << true;
    QTest::newRow("without quantity1") << false;
}

void TestAutoOrder::runWritesOneOrder()
{
    QFETCH(bool, mirror);
    auto db = makeDatabase();
    kitchen(*db);
    const QDate today(2026, 3, 10);
    lot(*db, 1, 10, 2, 1, "2026-01-01", 35);
    lot(*db, 1, 0, 1, 1, "2026-02-01", 0.05);  // newer, but in grams: not the order's price
    setting(*db, 1, 1, 1, 60);  // 6 kg
    setting(*db, 2, 1, 1, 70);  // 7 kg
    QList<ordering::StartDayQuestion> asked;
    ordering::RunHooks hooks;
    hooks.chooseStartDay = [&](const ordering::StartDayQuestion &q) -> std::optional<int> {
        asked << q;
        return q.dayIds.value(q.preselected);
    };
    int shown = 0;
    hooks.showOrder = [&](int id) { shown = id; };

    PromptScript prompts;
    if (mirror && !db->fieldDef("order_point", "quantity1"))
        db->execute("ALTER TABLE order_point ADD COLUMN quantity1 FLOAT");
    if (!mirror && db->fieldDef("order_point", "quantity1"))
        db->execute("ALTER TABLE order_point DROP COLUMN quantity1");
    // A product no plan day needs: its stock is not read into the working stock.
    product(*db, 2, "Соль", 2);
    lot(*db, 2, 5, 2, 1, "2026-01-01");
    int orderId = 0;
    const quint64 version = db->writeCount();
    const ordering::RunResult result = ordering::АвтоСоставЗаказ(*db, today, options(), hooks, &orderId);
    QVERIFY2(result == ordering::RunResult::OrderWritten, qPrintable(prompts->texts().join(" / ")));
    // One transaction: one write for the orders journal to reload on.
    QCOMPARE(db->writeCount(), version + 1);
    QCOMPARE(db->scalar("SELECT group_concat(DISTINCT pid) FROM VREM_OS").toString(), QStringLiteral("1"));
    QCOMPARE(shown, orderId);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].caption, QStringLiteral("Основное"));
    QVERIFY(asked[0].note.isEmpty());
    dao::Recordset header = db->snapshot("SELECT odate, \"№docum\", status, status1 FROM orders");
    QCOMPARE(header.value(0).toString().left(10), QStringLiteral("2026-03-10"));
    QCOMPARE(header.value(1).toString(), QStringLiteral("1"));
    QVERIFY(header.value(2).toBool());
    // Not delivered yet, so a receipt can be made from it.
    QVERIFY(!header.value(3).isNull());
    QCOMPARE(header.value(3).toInt(), 0);
    dao::Recordset lines = db->snapshot(QStringLiteral("SELECT id_product, quantity, id_ed_izmer, cost, IDSS%1 "
                                                       "FROM order_point WHERE id_orders = ?")
                                            .arg(mirror ? ", quantity1" : ""),
                                        {orderId});
    QCOMPARE(lines.value(1).toDouble(), 3.0);
    if (mirror)
        QCOMPARE(lines.value(5).toDouble(), 3.0);  // as a line typed by hand
    QCOMPARE(lines.value(2).toInt(), 2);
    QCOMPARE(lines.value(3).toDouble(), 35.0);
    QCOMPARE(lines.value(4).toInt(), 1);
    lines.moveNext();
    QVERIFY(lines.eof());
    QCOMPARE(db->scalar("SELECT group_concat(id_type_menu || ':' || id_day, ' ') FROM "
                        "(SELECT * FROM ZAKAZ WHERE id_orders = ? ORDER BY IDZ)", {orderId}).toString(),
             QStringLiteral("1:11 2:21"));

    // The next run recommends the day after the last order's days.
    asked.clear();
    ordering::АвтоСоставЗаказ(*db, today, options(), hooks);
    QCOMPARE(asked[0].dayIds.value(asked[0].preselected), 12);
    QCOMPARE(asked[0].note, QStringLiteral("Примечание: Последний заказ рассчитывался с День 1. "
                                           "Рекомендуем начать с День 2."));
}

void TestAutoOrder::runCancelledOrCovered()
{
    auto db = makeDatabase();
    kitchen(*db);
    const QDate today(2026, 3, 10);
    setting(*db, 1, 1, 2, 10);
    setting(*db, 2, 0, 1, 10);
    int questions = 0;
    ordering::RunHooks hooks;
    hooks.chooseStartDay = [&](const ordering::StartDayQuestion &q) -> std::optional<int> {
        if (++questions == 2)
            return std::nullopt;
        return q.dayIds.first();
    };
    PromptScript prompts;
    // The last run's work tables stay as they were: every question comes
    // before the first write.
    db->execute("INSERT INTO VREM_OS (pid, idss, pname, osted, bolll, koef) VALUES (1, 1, 'Мука', 7, 0, 1000)");
    const quint64 version = db->writeCount();
    QCOMPARE(ordering::АвтоСоставЗаказ(*db, today, options(), hooks), ordering::RunResult::Cancelled);
    QCOMPARE(questions, 2);
    QCOMPARE(db->writeCount(), version);
    QCOMPARE(db->scalar("SELECT group_concat(osted) FROM VREM_OS").toDouble(), 7.0);
    QCOMPARE(db->scalar("SELECT count(*) FROM VREMAUTOZ").toInt(), 0);
    QCOMPARE(db->scalar("SELECT count(*) FROM orders").toInt(), 0);
    QCOMPARE(db->scalar("SELECT count(*) FROM ZAKAZ").toInt(), 0);
    QVERIFY(prompts->records().isEmpty());

    // Stock that exactly covers both (2 kg and 1 kg): nothing written, the user is told.
    lot(*db, 1, 3, 2, 1, "2026-01-01");
    hooks.chooseStartDay = [](const ordering::StartDayQuestion &q) -> std::optional<int> { return q.dayIds.first(); };
    QCOMPARE(ordering::АвтоСоставЗаказ(*db, today, options(), hooks), ordering::RunResult::StockSuffices);
    QCOMPARE(prompts->lastText(), QStringLiteral("На указанные дни продуктов на складе достаточное количество. "
                                                 "Автозаказ не выполнен."));
    QCOMPARE(db->scalar("SELECT count(*) FROM orders").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestAutoOrder)
#include "tst_ordering_autoorder.moc"
