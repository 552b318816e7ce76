// Card expansion, need rows and their temporary tables.
#include "costing/cardexpansion.h"
#include "costing/costingfixture.h"
#include "costing/needqueries.h"

#include <QtTest/QTest>

using namespace costingtest;

namespace {

// "product:gross:net" items sorted, so two row sets compare as texts.
QString rowSet(const std::vector<costing::ExpandedLine> &lines)
{
    // Texts are sorted as strings, not numbers, so "1:200:150" comes before "1:96:72"; expected
    // texts have to be written in that order. Rows of the same product stay apart, so an expansion
    // that merged them would not match.
    QStringList items;
    // For a double, arg() prints up to six significant digits by default, which hides
    // floating-point noise from scaling: 0.8 stays "0.8" even when the product is a hair off.
    for (const auto &l : lines)
        items << QStringLiteral("%1:%2:%3").arg(l.productId).arg(l.gross).arg(l.net);
    items.sort();
    return items.join(QLatin1Char(' '));
}

}  // namespace

// Qt Test runs the private slots: init() before each test function and again before each data row,
// and a slot named with _data supplies the rows of its namesake. The tests therefore start from
// the same cards and may change the database freely.
class TestCostingExpansion : public QObject {
    Q_OBJECT

    std::unique_ptr<dao::Database> db;

private slots:
    void init()
    {
        // Assigning a new database destroys the one of the previous run, so updates such as a
        // changed product name do not reach the next test.
        db = makeDatabase();
        unit(*db, 1, "г", 1);
        unit(*db, 2, "кг", 1000);
        // Products 1 and 2 are kept in kilograms, 3 and 4 in grams. cardProducts() relies on that
        // split when it checks amounts in the product's own unit.
        for (int p = 1; p <= 4; ++p)
            product(*db, p, QStringLiteral("Продукт %1").arg(p), p <= 2 ? 2 : 1);
        // Status -1 makes an eating type active and 0 switches it off; type 3 exists to show that
        // its quantities are ignored.
        db->execute("INSERT INTO type_eating (id, shname, status) VALUES (1, 'Д', -1), (2, 'В', -1), (3, 'Выкл', 0)");

        // 10: products, a comment and a variant.
        card(*db, 10, "Пюре");
        // Amounts are per 100 g of the finished card, gross before net. At 200 g this line gives
        // 240 gross and 180 net.
        line(*db, 10, 1, 120, 90);
        line(*db, 10, 0, 0, 0, Comment);
        line(*db, 10, 2, 100, 80, Variant);
        line(*db, 10, 3, 5, 5);
        // 20 nested in 30, 30 nested in 50: three levels.
        card(*db, 20, "Соус");
        line(*db, 20, 3, 10, 10);
        line(*db, 20, 4, 2, 2);
        card(*db, 30, "Гарнир с соусом");
        // A nested line holds a card id where other lines hold a product id. Its net amount sets
        // how much of that card is made: 50 per 100 g, so 100 g of card 20 inside 200 g of card
        // 30.
        line(*db, 30, 20, 50, 50, Nested);
        line(*db, 30, 1, 100, 75);
        line(*db, 30, 10, 40, 40, Nested);
        card(*db, 50, "Комплекс");
        line(*db, 50, 30, 100, 100, Nested);
        line(*db, 50, 4, 1, 1);
        // A variant nested card is not expanded.
        card(*db, 60, "С вариантом");
        line(*db, 60, 4, 10, 10);
        line(*db, 60, 20, 50, 50, Variant);
        // Flags the variant line as holding a card, so id 20 here is not read as a product. The
        // two readers then differ: expand() leaves the line out, while CardContainsCard() counts
        // it.
        db->execute("UPDATE recipes SET isCard = -1 WHERE id_card_recipes = 60 AND id_product = 20");
        // Cycles: 40 -> 41 -> 40, and 42 -> 42.
        card(*db, 40, "A");
        line(*db, 40, 4, 1, 1);
        line(*db, 40, 41, 50, 50, Nested);
        card(*db, 41, "B");
        line(*db, 41, 3, 10, 10);
        line(*db, 41, 40, 20, 20, Nested);
        card(*db, 42, "Сам в себе");
        line(*db, 42, 4, 5, 5);
        line(*db, 42, 42, 10, 10, Nested);

        // 20 nested at 60 g gross, 40 g net.
        card(*db, 70, "Соус после очистки");
        // Gross and net differ here on purpose of the check: scaling card 20 by net gives 40 g and
        // 4 g of product 3, whereas scaling by gross would give 6 g.
        line(*db, 70, 20, 60, 40, Nested);
        output(*db, 10, 1, 200);
        output(*db, 10, 2, 150);
        output(*db, 10, 3, 100);
        output(*db, 30, 1, 200);
    }

    void expand_data()
    {
        QTest::addColumn<int>("cardId");
        // Values streamed into a row must have exactly the column's type, hence 200.0 in the rows;
        // a plain 200 is an int and stops the run.
        QTest::addColumn<double>("grams");
        QTest::addColumn<QString>("rows");
        QTest::newRow("products only, comment and variant skipped") << 10 << 200.0 << "1:240:180 3:10:10";
        QTest::newRow("nested card scaled by its net grams") << 30 << 200.0
            << "1:200:150 1:96:72 3:10:10 3:4:4 4:2:2";  // 20 at 100 g, 10 at 80 g
        QTest::newRow("nested card by net, not gross") << 70 << 100.0 << "3:4:4 4:0.8:0.8";
        // At 100 g of card 50, card 30 is made at 100 g, and inside it card 20 at 50 g and card 10
        // at 40 g. Product 1 thus appears twice: 100 g directly in card 30 and 120 * 0.4 = 48 g
        // from card 10.
        QTest::newRow("three levels") << 50 << 100.0 << "1:100:75 1:48:36 3:2:2 3:5:5 4:1:1 4:1:1";
        QTest::newRow("variant nested card not expanded") << 60 << 100.0 << "4:10:10";
        // Card 40 gives 1 g of product 4 and 50 g of card 41, which gives 5 g of product 3. The
        // line leading back to 40 adds nothing, so the walk ends there.
        QTest::newRow("indirect cycle stops") << 40 << 100.0 << "3:5:5 4:1:1";
        QTest::newRow("direct cycle stops") << 42 << 100.0 << "4:5:5";
        QTest::newRow("no lines") << 999 << 100.0 << "";
    }

    void expand()
    {
        QFETCH(int, cardId);
        QFETCH(double, grams);
        QFETCH(QString, rows);
        // The same row is checked on an expander that reads cards as it meets them and on one that
        // has loaded them beforehand. Both paths must give equal rows, cycles and missing cards
        // included.
        costing::CardExpander lazy(*db);
        QCOMPARE(rowSet(lazy.expand(cardId, grams)), rows);
        costing::CardExpander preloaded(*db);
        preloaded.preloadAll();
        QCOMPARE(rowSet(preloaded.expand(cardId, grams)), rows);
    }

    void rowsKnowTheirCardAndDepth()
    {
        costing::CardExpander e(*db);
        const auto lines = e.expand(50, 100);
        for (const auto &l : lines) {
            // dishId stays the card the expansion started from, while cardId names the card whose
            // line produced the row. Depth counts the nestings between them, so lines of card 50
            // itself have 0.
            QCOMPARE(l.dishId, 50);
            if (l.cardId == 50) QCOMPARE(l.depth, 0);
            if (l.cardId == 30) QCOMPARE(l.depth, 1);
            if (l.cardId == 20 || l.cardId == 10) QCOMPARE(l.depth, 2);
        }
    }

    void cyclesAreReportedOnce()
    {
        costing::CardExpander e(*db);
        e.expand(40, 100);
        // The second expansion of 40 meets the same loop again on the same expander and must not
        // add an entry. Cycles gather across calls until clearCycles(), in the order found.
        e.expand(40, 100);
        e.expand(42, 100);
        QCOMPARE(int(e.cycles().size()), 2);
        // A path starts and ends with the repeated card. The parentheses around the braces keep
        // the macro from splitting the list at its commas.
        QCOMPARE(e.cycles()[0].path, QVector<int>({40, 41, 40}));
        QCOMPARE(e.cycles()[1].path, QVector<int>({42, 42}));
        // Starting inside the loop names the loop from there.
        e.clearCycles();
        e.expand(41, 100);
        QCOMPARE(e.cycles().at(0).path, QVector<int>({41, 40, 41}));
    }

    void cardContainsCard_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<bool>("contains");
        QTest::newRow("itself") << 10 << 10 << true;
        QTest::newRow("directly") << 30 << 20 << true;
        QTest::newRow("through another card") << 50 << 20 << true;
        QTest::newRow("the other way round") << 20 << 50 << false;
        QTest::newRow("a product id is no card") << 10 << 1 << false;
        // Containment is wider than expansion: the variant line of card 60 yields no product rows,
        // yet card 20 still counts as contained in it.
        QTest::newRow("a variant line counts") << 60 << 20 << true;
        QTest::newRow("inside a loop") << 40 << 41 << true;
        // The search has to remember visited cards, since 40 and 41 lead to each other and 42 is
        // never reached from them.
        QTest::newRow("a loop elsewhere") << 40 << 42 << false;
    }

    void cardContainsCard()
    {
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(bool, contains);
        QCOMPARE(costing::CardContainsCard(*db, outer, inner), contains);
    }

    void expandForTypeUsesTheOutput()
    {
        for (bool preload : {false, true}) {
            costing::CardExpander e(*db);
            if (preload)
                e.preloadAll();  // the outputs are read at the first asked for
            // Card 10 has an output of 150 g for type 2, so its lines are scaled by 1.5: 120 to
            // 180, 90 to 135 and 5 to 7.5.
            QCOMPARE(rowSet(e.expandForType(10, 2)), QString("1:180:135 3:7.5:7.5"));
            QVERIFY(e.expandForType(10, 99).empty());  // no output row
        }
    }

    void dayMenuNeed()
    {
        db->execute("INSERT INTO day_menu (id, ddate) VALUES (1, '2024-03-01')");
        // Point 3 uses dish 10 again but belongs to day menu 2. Its 7 eaters must not show up in
        // the need of menu 1.
        db->execute("INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu) VALUES (1, 10, 1), (2, 30, 1), (3, 10, 2)");
        db->execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES "
                    "(1, 1, 25), (1, 2, 0), (1, 3, 5), (2, 1, 50), (3, 1, 7)");
        const auto rows = costing::BuildDayMenuNeedQuery(*db, 1, 1);
        QStringList got;
        for (const auto &r : rows)
            got << QStringLiteral("%1:%2:%3:%4:%5:%6:%7").arg(r.id).arg(r.kol1).arg(r.kol1N).arg(r.tid)
                       .arg(r.id_card_recipe).arg(r.brut).arg(r.quantity);
        got.sort();
        // Dish 10 for 25 eaters and dish 30 (200 g, nested 20 and 10) for 50; the
        // count does not multiply the grams.
        QCOMPARE(got, QStringList({"1:200:150:1:30:200:50", "1:240:180:1:10:240:25", "1:96:72:1:30:96:50",
                                   "3:10:10:1:10:10:25", "3:10:10:1:30:10:50", "3:4:4:1:30:4:50",
                                   "4:2:2:1:30:2:50"}));
        QVERIFY(costing::BuildDayMenuNeedQuery(*db, 1, 2).empty());  // quantity 0
        QVERIFY(costing::BuildDayMenuNeedQuery(*db, 1, 3).empty());  // type not on allowance

        // Writes the rows to a named table that later SQL can read. For product 1 the sum is 240 +
        // 200 + 96 = 536, with the eaters kept apart in quantity.
        costing::materializeDayMenuNeed(*db, "need_t", rows);
        QCOMPARE(db->scalar("SELECT round(sum(kol1), 2) FROM need_t WHERE id = 1").toDouble(), 536.0);
        QCOMPARE(db->scalar("SELECT count(*) FROM need_t WHERE quantity = 50").toInt(), 5);
        // An empty row set still leaves a table that can be queried, with none of the former rows
        // in it.
        costing::materializeDayMenuNeed(*db, "need_t", {});  // replaced
        QCOMPARE(db->scalar("SELECT count(*) FROM need_t").toInt(), 0);
        // The table name becomes part of the SQL text and cannot be bound as a parameter, so a
        // name that is no plain identifier is refused with an exception before anything runs.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, costing::materializeDayMenuNeed(*db, "x; DROP TABLE recipes", rows));
        QVERIFY(db->hasTable("recipes"));
    }

    void planMenuNeed()
    {
        db->execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Меню', 2), (2, 'Другое', 2)");
        // Day 3 belongs to menu type 2. It is asked for below together with days 1 and 2, but
        // gives no rows because the query is limited to menu type 1.
        db->execute("INSERT INTO days (id, dname, id_type_menu) VALUES (1, '1', 1), (2, '2', 1), (3, '1', 2)");
        db->execute("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (1, 10), (2, 30), (3, 10)");
        // Only product 1 gets a rounding rule; the others keep a null one, which prints as the
        // empty text after the last colon.
        db->execute("UPDATE products SET rule_okr = 3 WHERE id = 1");
        const auto rows = costing::BuildPlanMenuNeedQuery(*db, {1, 2, 3}, 1, 40, 1);
        QStringList got;
        for (const auto &r : rows)
            got << QStringLiteral("%1:%2:%3:%4:%5:%6").arg(r.id).arg(r.kol1).arg(r.tid).arg(r.id_card_recipes)
                       .arg(r.koltip).arg(r.rule_okr.toString());
        got.sort();
        // Lines of nested cards name the card they belong to.
        QCOMPARE(got, QStringList({"1:200:1:30:40:3", "1:240:1:10:40:3", "1:96:1:10:40:3", "3:10:1:10:40:",
                                   "3:10:1:20:40:", "3:4:1:10:40:", "4:2:1:20:40:"}));
        QVERIFY(costing::BuildPlanMenuNeedQuery(*db, {1, 2}, 3, 40, 1).empty());  // type off
        QVERIFY(costing::BuildPlanMenuNeedQuery(*db, {}, 1, 40, 1).empty());
        costing::materializePlanMenuNeed(*db, "plan_need", rows);
        // Seven rows carry 40 eaters each, hence 280.
        QCOMPARE(db->scalar("SELECT sum(koltip) FROM plan_need").toInt(), 280);
    }

    void cardProducts()
    {
        // The mixed case tests the name order: by character code the lowercase "соль" would come
        // after "Яблоко", but the rows are expected in alphabetical order regardless of case.
        db->execute("UPDATE products SET PNAME = 'Яблоко' WHERE id = 1");
        db->execute("UPDATE products SET PNAME = 'Масло' WHERE id = 3");
        db->execute("UPDATE products SET PNAME = 'соль' WHERE id = 4");
        const auto rows = costing::BuildCardProductsQuery(*db, 30, 1, 10);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0].pname, QString("Масло"));
        QCOMPARE(rows[1].pname, QString("соль"));
        QCOMPARE(rows[2].pname, QString("Яблоко"));
        // Product 1: 200 g direct + 96 g through card 10, in kilograms for 10 portions.
        QCOMPARE(rows[2].ww, 296.0);
        QCOMPARE(rows[2].nn, 222.0);
        QCOMPARE(rows[2].ww1, 2.96);
        QCOMPARE(rows[2].nn1, 2.22);
        // Product 3 collects 10 g through card 20 and 4 g through card 10. It is kept in grams, so
        // ten portions are 140 and not 0.14.
        QCOMPARE(rows[0].ww, 14.0);
        QCOMPARE(rows[0].ww1, 140.0);
        QVERIFY(costing::BuildCardProductsQuery(*db, 30, 2, 10).empty());  // no output for the type
    }

    void materializedExpansion()
    {
        costing::CardExpander e(*db);
        costing::materializeExpansion(*db, "exp_t", e.expand(50, 100));
        QCOMPARE(db->scalar("SELECT count(*) FROM exp_t").toInt(), 6);
        QCOMPARE(db->scalar("SELECT max(depth) FROM exp_t").toInt(), 2);
        // The table keeps the six rows unmerged, so product 1 has two of them, 100 and 48.
        QCOMPARE(db->scalar("SELECT sum(brutto) FROM exp_t WHERE id_product = 1").toDouble(), 148.0);
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The moc include below it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCostingExpansion)
#include "tst_costing_expansion.moc"
