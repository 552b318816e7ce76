// Costing on a generated collection: 2,000 cards nested three levels deep,
// 1,500 products, ten years of stock lots. Prints
//   costing_expand ratio <expanding every card / reading every recipe line>
//   costing_receipt_cost ratio <costing every card at receipt prices / the same
//                               read, and what the costing prices from: each
//                               product's latest lot of an approved receipt up
//                               to the day and the opening lots, the products,
//                               their seasonal losses and the cards' outputs>
// The baselines are bare queries through the SQLite C API.
#include "costing/cardexpansion.h"
#include "costing/dishcost.h"
#include "platform/dao/dao.h"

#include "../tests/costing/costingfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>

#include "barerows.h"

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kProducts = 1500;
constexpr int kCards = 2000;
constexpr int kRuns = 5;

void build(dao::Database &db)
{
    // The test fixture's tables, with the indexes the real schema gives the
    // "id" fields (the fixture's database comes from the program's own create
    // and open runs, so it holds the indexes the opening adds too: the lots
    // by receipt, receipts by date and lots by status the price read uses).
    const char *ddl[] = {
        "CREATE INDEX recipes_card ON recipes (id_card_recipes)",
        "CREATE INDEX output_card ON output (id_card_recipe)",
        "CREATE INDEX storage_product ON storage (id_product)",
        "CREATE INDEX sezon_product ON SEZON (id_PRODUCT)",
    };
    for (const char *sql : ddl)
        db.execute(QString::fromUtf8(sql));

    QRandomGenerator rng(42);
    dao::Transaction tx(db);
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'кг', 1000)");
    db.execute("INSERT INTO INF (IDLU, Sezonnost, NACEN, NACEN_PR) VALUES (1, -1, -1, 15)");
    for (int p = 1; p <= kProducts; ++p) {
        db.execute("INSERT INTO products (id, id_ed_izmer, plpris, PNAME) VALUES (?, ?, ?, ?)",
                   {p, p % 2 + 1, double(rng.bounded(1, 500)), QStringLiteral("Продукт %1").arg(p)});
        if (p % 10 == 0) {
            db.execute("INSERT INTO SEZON (id_PRODUCT, MES_N, MES_O, PROZ) VALUES (?, 8, 1, 25), (?, 2, 7, 35)", {p, p});
        }
    }
    // Levels: 1..1000 products only; 1001..1600 also two cards of the first
    // level; 1601..2000 two of the second and one of the first.
    for (int c = 1; c <= kCards; ++c) {
        db.execute("INSERT INTO card_recipes (id, cname, id_type_meal, nacenka) VALUES (?, ?, 1, ?)",
                   {c, QStringLiteral("Блюдо %1").arg(c), c % 3 == 0 ? 10.0 : 0.0});
        db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, 1, 200), (?, 2, 150)", {c, c});
        const int productLines = c <= 1000 ? 8 : c <= 1600 ? 6 : 5;
        for (int i = 0; i < productLines; ++i) {
            const int b = rng.bounded(5, 150);
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, ?, ?, 0, 0, 0)",
                       {c, rng.bounded(1, kProducts + 1), b, b * 0.8});
        }
        db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                   "VALUES (?, 0, 0, 0, -1, 0, 0), (?, ?, 20, 15, 0, -1, 0)",
                   {c, c, rng.bounded(1, kProducts + 1)});
        auto nested = [&](int from, int to) {
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, 40, 40, 0, 0, -1)",
                       {c, rng.bounded(from, to + 1)});
        };
        if (c > 1000 && c <= 1600) {
            nested(1, 1000);
            nested(1, 1000);
        } else if (c > 1600) {
            nested(1001, 1600);
            nested(1001, 1600);
            nested(1, 1000);
        }
    }
    // Ten years of deliveries, three a week, fifteen lines each, plus opening lots.
    const QDate start(2014, 1, 6);
    for (QDate d = start; d < start.addYears(10); d = d.addDays(d.dayOfWeek() == 5 ? 3 : 2)) {
        db.execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)", {d, rng.bounded(20) == 0 ? 0 : -1});
        const qlonglong rid = db.lastInsertId();
        for (int i = 0; i < 15; ++i) {
            const int p = rng.bounded(1, kProducts + 1);
            db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
                       "VALUES (?, 10, ?, ?, ?, 0, ?)",
                       {p, rid, double(rng.bounded(1, 90000)) / 100.0, p % 2 + 1, rng.bounded(1, 3)});
        }
    }
    for (int p = 1; p <= kProducts; p += 7)
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                   "VALUES (?, 5, 0, 100, 2, -1, 1, NULL)",
                   {p});
    tx.commit();
}

// The baseline: every recipe line through one bare statement.
double bareRead(dao::Database &db)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard "
                                    "FROM recipes", -1, &st, nullptr);
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2)
                + sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4) + sqlite3_column_int(st, 5)
                + sqlite3_column_int(st, 6) + sqlite3_column_int(st, 7);
    }
    sqlite3_finalize(st);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (sink == -1)
        std::printf("%f\n", sink);
    return ms;
}

// Every row of a bare statement, each column read (barerows.h).
double bareRows(dao::Database &db, const char *sql)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sink += kitchen::rowSink(st);
    sqlite3_finalize(st);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (sink == -1)
        std::printf("%f\n", sink);
    return ms;
}

// The recipe lines and what a costing at receipt prices on the day prices
// from.
double bareCostRead(dao::Database &db)
{
    return bareRead(db)
           + bareRows(db, "SELECT s.id_product, s.cost, s.id_ed_izmer, max(r.rdate) FROM storage AS s "
                          "JOIN receipt AS r ON r.id = s.id_receipt WHERE r.status = -1 AND r.rdate <= '2023-12-15' "
                          "GROUP BY s.id_product")
           + bareRows(db, "SELECT id_product, cost, id_ed_izmer FROM storage WHERE id_receipt = 0")
           + bareRows(db, "SELECT p.id, p.id_ed_izmer, p.plpris, u.koef FROM products AS p "
                          "LEFT JOIN ed_izmer AS u ON u.id = p.id_ed_izmer")
           + bareRows(db, "SELECT id_PRODUCT, MES_N, MES_O, PROZ FROM SEZON")
           + bareRows(db, "SELECT id_card_recipe, id_type_eating, output1 FROM output");
}

double expandAll(dao::Database &db)
{
    QElapsedTimer t;
    t.start();
    costing::CardExpander e(db);
    e.preloadAll();
    size_t rows = 0;
    for (int c = 1; c <= kCards; ++c)
        rows += e.expandForType(c, 1).size();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rows == 0)
        std::printf("no rows\n");
    return ms;
}

double costAll(dao::Database &db)
{
    QElapsedTimer t;
    t.start();
    const QDate day(2023, 12, 15);
    costing::CostEngine engine(db, costing::readCostingOptions(db, 3), day);
    engine.preloadAll();
    double sum = 0;
    for (int c = 1; c <= kCards; ++c)
        sum += costing::DishCostAtReceiptPrices(engine, c, 200);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (sum <= 0)
        std::printf("no cost\n");
    return ms;
}

template <typename F>
double best(F f, dao::Database &db)
{
    double m = 1e300;
    for (int i = 0; i < kRuns; ++i)
        m = std::min(m, f(db));
    return m;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto db = costingtest::makeDatabase();
    build(*db);
    const double base = best(bareRead, *db);
    const double costBase = best(bareCostRead, *db);
    const double expand = best(expandAll, *db);
    const double cost = best(costAll, *db);
    std::printf("costing_expand ratio %.2f\n", expand / base);
    std::printf("costing_receipt_cost ratio %.2f\n", cost / costBase);
    std::fprintf(stderr, "recipe lines %.2f ms, with the priced lots %.2f ms, expand %.2f ms, receipt cost %.2f ms\n",
                 base, costBase, expand, cost);
    return 0;
}
