// The norms analysis of a generated plan-menu: 20 days, 4 meals of 3
// dishes, 4 consumer types on allowance, 400 cards of which a third hold
// nested cards, norms for every product of every type. Prints
//   norms_analysis ratio <the norms analysis with its result list / bare reads of what it works from>
// The baseline reads through bare SQLite statements what the analysis works
// from: the plan-menu's dishes, the recipe lines of its cards and of the
// cards nested in them, the cards' outputs for the consumer types, the
// types' norms and the products with their rounding rules. One run
// of either takes milliseconds: each sample repeats it kRepeats times, so a
// preemption on a loaded machine is a small part of a sample, and the two
// alternate, the best sample of each counting. The heap keeps freed memory
// as in the program (platform/heap.h).
#include "costing/cardexpansion.h"
#include "planmenu/analyses.h"
#include "platform/dao/dao.h"
#include "platform/heap.h"

#include "planmenu/planfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>

#include "barerows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDays = 20;
constexpr int kTypes = 4;
constexpr int kCards = 400;
constexpr int kProducts = 300;
constexpr int kSamples = 7;
constexpr int kRepeats = 10;

int build(plantest::Fixture &f)
{
    dao::Database &db = *f.db;
    QRandomGenerator rng(7);
    dao::Transaction tx(db);
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
    for (int p = 1; p <= kProducts; ++p)
        db.execute("INSERT INTO products (id, id_ed_izmer, pname, rule_okr) VALUES (?, 1, ?, ?)",
                   {p, QStringLiteral("Продукт %1").arg(p), p % 5 == 0 ? QVariant(1) : QVariant()});
    db.execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'ПМ', 2)");
    for (int t = 1; t <= kTypes; ++t) {
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (?, ?, -1, 1)",
                   {t, QStringLiteral("Тип %1").arg(t)});
        for (int p = 1; p <= kProducts; ++p)
            db.execute("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (?, ?, ?, ?)",
                       {t, p, double(rng.bounded(5, 200)), QStringLiteral("Группа %1").arg(p % 12)});
    }
    for (int c = 1; c <= kCards; ++c) {
        db.execute("INSERT INTO card_recipes (id, cname) VALUES (?, ?)", {c, QStringLiteral("Блюдо %1").arg(c)});
        for (int t = 1; t <= kTypes; ++t)
            db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)",
                       {c, t, 100.0 + 50 * t});
        for (int i = 0; i < 7; ++i) {
            const int b = rng.bounded(5, 120);
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, ?, ?, 0, 0, 0)",
                       {c, rng.bounded(1, kProducts + 1), b, b * 0.8});
        }
        if (c > 2 * kCards / 3)
            for (int i = 0; i < 2; ++i)
                db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                           "VALUES (?, ?, 30, 30, 0, 0, -1)",
                           {c, rng.bounded(1, 2 * kCards / 3 + 1)});
    }
    for (int m = 1; m <= 4; ++m)
        db.execute("INSERT INTO eating (id, ename) VALUES (?, ?)", {m, QStringLiteral("Прием %1").arg(m)});
    for (int d = 1; d <= kDays; ++d) {
        db.execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)", {d, QStringLiteral("День %1").arg(d)});
        for (int m = 1; m <= 4; ++m)
            for (int i = 0; i < 3; ++i)
                db.execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)",
                           {d, m, rng.bounded(1, kCards + 1)});
    }
    db.execute("UPDATE type_menu SET alldays = -1 WHERE id = 1");
    tx.commit();
    return 1;
}

// Every column of every row of a bare statement with one integer bound.
double bareRows(sqlite3 *h, const char *sql, int param)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int(st, 1, param);
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sink += kitchen::rowSink(st);
    sqlite3_finalize(st);
    return sink;
}

double bareReads(dao::Database &db, int typeMenu)
{
    sqlite3 *h = db.handle();
    return bareRows(h, "SELECT pm.id, pm.id_day, pm.id_eating, pm.id_card_recipes FROM plan_menu AS pm "
                       "JOIN days AS d ON d.id = pm.id_day WHERE d.id_type_menu = ?", typeMenu)
           + bareRows(h, "WITH RECURSIVE cards(id) AS (SELECT pm.id_card_recipes FROM plan_menu AS pm "
                         "JOIN days AS d ON d.id = pm.id_day WHERE d.id_type_menu = ?1 UNION "
                         "SELECT r.id_product FROM cards JOIN recipes AS r ON r.id_card_recipes = cards.id "
                         "WHERE r.isCard <> 0) "
                         "SELECT r.id, r.id_card_recipes, r.id_product, r.brutto, r.netto, r.isComment, r.isVariant, "
                         "r.isCard FROM cards JOIN recipes AS r ON r.id_card_recipes = cards.id", typeMenu)
           + bareRows(h, "SELECT o.id_card_recipe, o.id_type_eating, o.output1 FROM output AS o "
                         "JOIN type_eating AS t ON t.id = o.id_type_eating WHERE t.id_type_menu = ?", typeMenu)
           + bareRows(h, "SELECT n.id_type_eating, n.id_product, n.norm, n.gname FROM norms AS n "
                         "JOIN type_eating AS t ON t.id = n.id_type_eating WHERE t.id_type_menu = ?", typeMenu)
           + bareRows(h, "SELECT id, pname, rule_okr, id_ed_izmer FROM products", 0);
}

double normsAnalysis(dao::Database &db, int typeMenu)
{
    const planmenu::NormsAnalysis a = planmenu::BuildNormsAnalysis(db, typeMenu);
    const std::vector<planmenu::AnalysisRow> rows = planmenu::normsResultList(db, a);
    return double(rows.size());
}

// The milliseconds of kRepeats runs of the work.
template <typename Work>
double sample(Work work)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    for (int i = 0; i < kRepeats; ++i)
        sink += work();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (sink == -1)
        std::printf("%f\n", sink);
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    heap::keepFreedMemory();  // as the program does at its start
    QCoreApplication app(argc, argv);
    plantest::Fixture f;
    const int typeMenu = build(f);
    if (normsAnalysis(*f.db, typeMenu) == 0)
        std::printf("no rows\n");
    double bare = 1e300, ours = 1e300;
    for (int i = 0; i < kSamples; ++i) {
        bare = std::min(bare, sample([&] { return bareReads(*f.db, typeMenu); }));
        ours = std::min(ours, sample([&] { return normsAnalysis(*f.db, typeMenu); }));
    }
    std::printf("norms_analysis one run: ours %.2f ms, bare %.2f ms\n", ours / kRepeats, bare / kRepeats);
    std::printf("norms_analysis ratio %.2f\n", ours / bare);
    return 0;
}
