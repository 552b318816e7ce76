// Filling the tablet of a generated plan-menu (20 days, 6 meals, 8 dishes a
// meal) for each of 4 consumer types, against reading the same plan rows,
// outputs and card figures with bare SQLite statements:
//   tablet_fill ratio ...
// The dish-repeat analysis of a plan-menu of 320 days against four times
// that of one of 80 days (the same day pattern, 48 dishes a day):
//   dish_repeats ratio ...

#include "core/database.h"
#include "db/opendatabase.h"
#include "planmenu/analyses.h"
#include "planmodel/tabletgrid.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Together these give 20 * 6 * 8 = 960 plan rows. Cards are picked modulo kCards, so ids stay
// within 1 to 400.
constexpr int kDays = 20;
constexpr int kMeals = 6;
constexpr int kDishes = 8;
constexpr int kTypes = 4;
constexpr int kCards = 400;
constexpr int kRuns = 9;

// Fills menu type 1 with fixed ids that the timed code relies on: fillAll asks for menu 1 and
// types 1 to kTypes, and planMenu reuses the meals and cards made here.
void generate(dao::Database &db)
{
    // Emptied first, so that the fixed ids and the row counts do not depend on what the new
    // database already holds.
    for (const char *table : {"card_recipes", "type_eating", "days", "type_menu", "plan_menu", "eating", "output"})
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    dao::Transaction t(db);
    db.execute("INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (1, 'Основное', 2, 100)");
    for (int e = 1; e <= kMeals; ++e)
        db.execute("INSERT INTO eating (id, ename) VALUES (?, ?)", dao::Params{e, QStringLiteral("Прием %1").arg(e)});
    for (int k = 1; k <= kTypes; ++k)
        db.execute("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (?, ?, ?, -1, 1)",
                   dao::Params{k, QStringLiteral("Тип %1").arg(k), QStringLiteral("Т%1").arg(k)});
    for (int c = 1; c <= kCards; ++c) {
        db.execute("INSERT INTO card_recipes (id, cname, number, numrec, calories) VALUES (?, ?, ?, ?, ?)",
                   dao::Params{c, QStringLiteral("Блюдо %1").arg(c), QString::number(c), QString::number(c % 50),
                               50 + c % 200});
        // Each card gets an output for every consumer type, so no dish lacks one. Card 31 for type
        // 2 gets 100 + 20 + 1 = 121.
        for (int k = 1; k <= kTypes; ++k)
            db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)",
                       dao::Params{c, k, 100 + 10 * k + c % 30});
    }
    for (int d = 1; d <= kDays; ++d) {
        db.execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)", dao::Params{d, QStringLiteral("День %1").arg(d)});
        // The steps 11 and 5 keep a day's 48 dishes different. Day 1, meal 1 starts at 1 + 48 =
        // card 49 and goes on with 54, 59, up to 84.
        for (int e = 1; e <= kMeals; ++e)
            for (int i = 0; i < kDishes; ++i)
                db.execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)",
                           dao::Params{d, e, 1 + (d * 37 + e * 11 + i * 5) % kCards});
    }
    t.commit();
}

// A plan-menu of menu type `menuType` with `days` days, its day ids from
// `firstDay` on.
void planMenu(dao::Database &db, int menuType, int firstDay, int days)
{
    // Needs generate to have run, since only the menu type, its days and plan rows are added here.
    // The day ranges of two calls must not overlap.
    dao::Transaction t(db);
    db.execute("INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (?, ?, 2, 100)",
               dao::Params{menuType, QStringLiteral("Меню %1").arg(days)});
    for (int d = firstDay; d < firstDay + days; ++d) {
        db.execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, ?)",
                   dao::Params{d, QStringLiteral("День %1").arg(d - firstDay + 1), menuType});
        // The card depends on the day's offset from firstDay, not on its id, so the first 80 days
        // of the long menu have the same dishes as the short one.
        for (int e = 1; e <= kMeals; ++e)
            for (int i = 0; i < kDishes; ++i)
                db.execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)",
                           dao::Params{d, e, 1 + ((d - firstDay) * 37 + e * 11 + i * 5) % kCards});
    }
    t.commit();
}

// Runs one statement to its end and returns its row count. A negative param means the statement
// has no placeholder to bind.
int bareQuery(sqlite3 *h, const char *sql, int param)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (param >= 0)
        sqlite3_bind_int(st, 1, param);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Every value is fetched as text and dropped, so the baseline pays for reading the columns
        // as well as for stepping.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The first and third statements do not depend on k, yet are repeated because the model is also
// filled once per type.
void bare(sqlite3 *h)
{
    for (int k = 1; k <= kTypes; ++k) {
        bareQuery(h, "SELECT p.id, p.id_day, p.id_eating, c.id, c.cname, c.number, c.numrec FROM plan_menu AS p "
                     "JOIN card_recipes AS c ON p.id_card_recipes = c.id JOIN days AS d ON p.id_day = d.id "
                     "WHERE d.id_type_menu = 1 ORDER BY p.id", -1);
        bareQuery(h, "SELECT o.id_card_recipe, o.output1 FROM output AS o WHERE o.id_type_eating = ?", k);
        bareQuery(h, "SELECT p.id_day, p.id_eating, c.calories FROM plan_menu AS p "
                     "JOIN card_recipes AS c ON p.id_card_recipes = c.id", -1);
    }
}

// Takes a copy, so sorting leaves the caller's times in run order. The vector must not be empty;
// with 9 runs the result is element 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    programfolder::setPath(dir.path());
    programfolder::setDesktopOpening(false);
    settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!db::OpenAndVerifyDatabase(path, true) || !db::OpenAndVerifyDatabase(path, false)) {
        std::fprintf(stderr, "cannot build the database\n");
        return 1;
    }
    core::setDatabase(dao::Database::open(path));
    dao::Database &db = *core::database();
    generate(db);
    // Borrowed from db, so the bare statements run on the connection the model uses.
    sqlite3 *h = db.handle();

    planmenu::TabletModel model;
    auto fillAll = [&] {
        for (int k = 1; k <= kTypes; ++k)
            model.fill(db, 1, k);
    };
    fillAll();  // warm up
    bare(h);
    std::vector<double> ours, baseline;
    // The two sides alternate within each run, so a slow spell of the machine falls on both.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        fillAll();
        ours.push_back(double(timer.nsecsElapsed()));
        timer.restart();
        bare(h);
        baseline.push_back(double(timer.nsecsElapsed()));
    }
    std::printf("tablet_fill ratio %.2f\n", median(ours) / median(baseline));
    std::fflush(stdout);

    // Added only after the tablet timing: the calories statement in bare has no menu filter and
    // would also read these 19,200 plan rows.
    planMenu(db, 2, 1001, 80);
    planMenu(db, 3, 2001, 320);
    auto repeats = [&](int menuType) {
        QElapsedTimer timer;
        timer.start();
        const std::vector<planmenu::AnalysisRow> rows = planmenu::FillDishRepeatList(db, menuType);
        // An empty result would time an analysis that found nothing, so the benchmark stops
        // instead.
        if (rows.empty())
            std::abort();
        return double(timer.nsecsElapsed());
    };
    repeats(2);
    repeats(3);
    std::vector<double> long320, short80;
    for (int run = 0; run < kRuns; ++run) {
        short80.push_back(repeats(2));
        long320.push_back(repeats(3));
    }
    // Four times the days should cost four times as long, which gives 1.00. Quadratic growth would
    // give 16 / 4 = 4.00.
    std::printf("dish_repeats ratio %.2f\n", median(long320) / (4 * median(short80)));
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  dish repeats: 80 days %.1f ms, 320 days %.1f ms\n", median(short80) / 1e6,
                     median(long320) / 1e6);
    return 0;
}
