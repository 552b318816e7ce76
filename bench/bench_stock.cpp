// The storeroom after years of use, on the generated kitchen (bench/kitchen.h):
//   stock_list ratio ...           opening the stock list ("Остатки") on three
//                                  years of deliveries and 192 posted days,
//                                  against a bare grouped-sum query of the same
//                                  balances
//   stock_list_growth ratio ...    the same opening at 768 posted days, against
//                                  the opening at 192 times the growth of the
//                                  lots it reads
//   posting_own_history ratio ...  calculating and posting one day menu whose
//                                  products have 48 years of used-up lots
//                                  (16 times the history; each lot keeps 4 g,
//                                  below its product's last place), against
//                                  the same day with 3 years of them; every
//                                  run counts, on the file opened again as at
//                                  the program's start (which sums the spent
//                                  lots: the opening is printed apart)
// A posted day is an approved expense document whose lines draw the day's
// products from their lots in drawing order, as a posting does.
// Environment: BENCH_DETAIL=1 prints the times; BENCH_KEEP=<folder> keeps the
// 768-day database there as stock768.db (for a walk in the running program);
// BENCH_RUNS=<n> times each case n times (5 unless told). With BENCH_DETAIL
// the posting is also timed at 12 years (4 times the history).

#include "appwiring/wiring.h"
#include "core/catalogue.h"
#include "core/database.h"
#include "core/statereset.h"
#include "core/widgets/listview.h"
#include "db/opendatabase.h"
#include "kitchen.h"
#include "storeroom.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

namespace {

using kitchen::kFirstDay;
using kitchen::kProducts;
using kitchen::median;
using kitchen::history;
using kitchen::IssuePattern;
using kitchen::openKitchen;

int runs()
{
    return qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS")) : 5;
}

// The balances of the stock list grouped straight from the lots and the
// sums of their approved lines up to the day.
const char *const kBareStock =
    "SELECT p.pname, u.ename, round(sum(s.quantity - coalesce(e.q, 0) - coalesce(w.q, 0)), 3), s.id_ed_izmer, "
    "s.id_product FROM storage AS s JOIN receipt AS r ON r.id = s.id_receipt "
    "LEFT JOIN (SELECT x.id_storage AS lot, sum(x.quantity) AS q FROM expense AS x "
    "JOIN expence_docum AS d ON d.id = x.id_expence_docum WHERE d.status = -1 AND d.ddate <= ?1 "
    "GROUP BY x.id_storage) AS e ON e.lot = s.id "
    "LEFT JOIN (SELECT x.id_storage AS lot, sum(x.quantity) AS q FROM spisanie_point AS x "
    "JOIN spisanie AS d ON d.id = x.id_spisanie WHERE d.status = -1 AND d.wdate <= ?1 "
    "GROUP BY x.id_storage) AS w ON w.lot = s.id "
    "JOIN products AS p ON p.id = s.id_product JOIN ed_izmer AS u ON u.id = s.id_ed_izmer "
    "WHERE r.status = -1 AND r.rdate <= ?1 AND s.IDSS = 1 GROUP BY s.id_ed_izmer, s.id_product";

double openStockList(int *rows)
{
    QElapsedTimer timer;
    timer.start();
    auto *w = new lists::frmSprav(core::kind::StockLots);
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *rows = w->controller()->masterModel()->rowCount();
    w->close();
    delete w;
    QApplication::processEvents();
    return ms;
}

struct ListTimes {
    double window = 0, bare = 0;
    double lots = 0;  // the lots of the stock list's storage
};

// The stock list on three years of deliveries and `days` posted days.
ListTimes stockList(int days, const QString &keep)
{
    QTemporaryDir dir;
    dao::Database &db = openKitchen(dir.path());
    {
        dao::Transaction t(db);
        kitchen::referenceBooks(db);
        history(db, kFirstDay.addYears(-3), kFirstDay, kFirstDay.addDays(days - 1), IssuePattern{{1, 2, 3, 4, 5, 6, 7, 8}, 4});
        t.commit();
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    int rows = 0;
    openStockList(&rows);  // warm up
    const double bareOnce = kitchen::readAll(db.handle(), kBareStock, today);
    std::vector<double> window, bare;
    for (int run = 0; run < runs(); ++run) {
        window.push_back(openStockList(&rows));
        bare.push_back(kitchen::readAll(db.handle(), kBareStock, today));
    }
    if (rows != kProducts)
        std::fprintf(stderr, "the stock list shows %d rows of %d\n", rows, kProducts);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  %d days: %lld lots, %lld lines; window %.1f ms, bare query %.1f ms (first %.1f)\n", days,
                     db.scalar("SELECT count(*) FROM storage").toLongLong(),
                     db.scalar("SELECT count(*) FROM expense").toLongLong(), median(window), median(bare), bareOnce);
    if (!keep.isEmpty()) {
        const QString path = QDir(keep).filePath(QStringLiteral("stock%1.db").arg(days));
        QFile::remove(path);
        db.execute("VACUUM INTO ?", {path});
    }
    const double lots = db.scalar("SELECT count(*) FROM storage WHERE IDSS = 1").toDouble();
    core::resetState();
    return {median(window), median(bare), lots};
}

// Milliseconds of calculating and posting the first day menu, whose
// products have `years` of history before it (a use every three or four
// days, every lot used up in its turn).
double postingWithHistory(int years, double *calculation)
{
    QTemporaryDir dir;
    dao::Database &db = openKitchen(dir.path());
    {
        dao::Transaction t(db);
        kitchen::referenceBooks(db);
        history(db, kFirstDay.addYears(-years), kFirstDay.addYears(-years), kFirstDay.addDays(-1),
                IssuePattern{{2, 5, 8}, 1, 0.004});
        kitchen::dayMenus(db, 1);
        t.commit();
    }
    // Opened again as at the program's start.
    const QString path = db.path();
    core::resetState();
    QElapsedTimer opening;
    opening.start();
    core::setDatabase(dao::Database::open(path));
    const double openingMs = double(opening.nsecsElapsed()) / 1e6;
    dao::Database &reopened = *core::database();
    const core::ProgramOptions options = kitchen::options();
    std::vector<double> times, calc;
    for (int run = 0; run < runs(); ++run) {
        dao::Database &db = reopened;
        dao::Transaction t(db);
        QElapsedTimer timer;
        timer.start();
        const auto copy = requirement::calculateWorkingRequirement(db, 1, options);
        const double calculated = double(timer.nsecsElapsed()) / 1e6;
        requirement::PostingRequest post;
        post.dayMenuId = 1;
        post.workId = copy.workId;
        post.silent = true;
        if (!requirement::ВыполнитьРасход(db, post, options).posted)
            qFatal("the day was not posted");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        calc.push_back(calculated);
        // t rolls back
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr,
                     "  %d years: %lld lots, %lld lines; opening %.1f ms; calculation %.1f ms, with the posting %.1f ms "
                     "(the first run %.1f ms)\n",
                     years, reopened.scalar("SELECT count(*) FROM storage").toLongLong(),
                     reopened.scalar("SELECT count(*) FROM expense").toLongLong(), openingMs, median(calc),
                     median(times), times.front());
    core::resetState();
    *calculation = median(calc);
    return median(times);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own wiring: a file it opens gets its summary of spent lots.
    appwiring::wireModules();
    PromptScript prompts;
    const kitchen::BenchFolder dir;
    settings::setValue(QStringLiteral("User"), QStringLiteral("DG19"), QStringLiteral("0"));
    const QString keep = qEnvironmentVariable("BENCH_KEEP");

    const ListTimes d192 = stockList(192, QString());
    std::printf("stock_list ratio %.2f\n", d192.window / d192.bare);
    const ListTimes d768 = stockList(768, keep);
    std::printf("stock_list_growth ratio %.2f\n", d768.window / (d192.window * d768.lots / d192.lots));
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  lots of the storage: %.0f at 192 days, %.0f at 768\n", d192.lots, d768.lots);
    std::fflush(stdout);

    double calcOne = 0, calcSixteen = 0;
    const double one = postingWithHistory(3, &calcOne);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        double calcFour = 0;
        postingWithHistory(12, &calcFour);  // 4 times, for the detail lines only
    }
    const double sixteen = postingWithHistory(48, &calcSixteen);
    std::printf("posting_own_history ratio %.2f\n", sixteen / one);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  the calculation alone: ratio %.2f\n", calcSixteen / calcOne);
    return 0;
}
