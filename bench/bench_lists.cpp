// Opening the list window on a generated database, against reading the same
// rows with a bare SQLite statement:
//   list_open_12 ratio ...   the products of one group (5,000 products, vitamins on)
//   list_open_24 ratio ...   the receipt journal (20,000 documents in the period)
//   list_open_12_100000 ratio ...   the products of one group, 100,000 products
// Environment: BENCH_DETAIL=1 prints the phases; BENCH_LOAD=<kind> only loads
// the kind's rows 40 times and BENCH_PROFILE=<kind> only opens its window 150
// times (for a profiler).

#include "core/database.h"
#include "core/statereset.h"
#include "core/widgets/listview.h"
#include "db/opendatabase.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "lists/listquery.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProducts = 5000;
// A total, not an increment: the second filling adds ids 5,001 to 100,000, that is 95,000
// products.
constexpr int kManyProducts = 100000;
constexpr int kReceipts = 20000;
constexpr int kRuns = 7;

void addProducts(dao::Database &db, int from, int to);

void generate(dao::Database &db)
{
    // The rows go in below with fixed ids, so anything the new database already holds in these
    // tables has to be cleared first, or the ids could collide.
    for (const char *table : {"products", "product_group", "ed_izmer", "vitamin", "receipt", "supplier", "valuta"})
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    dao::Transaction t(db);
    db.execute("INSERT INTO valuta (IDVAL, namev, shnamev, status) VALUES (1, 'Рубль', 'руб.', -1)");
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'л', 1000)");
    db.execute("INSERT INTO product_group (id, pname) VALUES (1, 'Все продукты')");
    for (int v = 1; v <= 13; ++v)
        db.execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (?, ?, ?, -1)",
                   dao::Params{v, QStringLiteral("Витамин %1").arg(v), QStringLiteral("V%1").arg(v)});
    addProducts(db, 1, kProducts);
    for (int s = 1; s <= 50; ++s)
        db.execute("INSERT INTO supplier (id, sname) VALUES (?, ?)", dao::Params{s, QStringLiteral("Поставщик %1").arg(s)});
    const QDate today = QDate::currentDate();
    // Dates run from today back to six days ago, so the whole journal falls inside the period that
    // is read. Receipt 125, for example, has supplier 26, a date six days back, the time 13:05:00
    // and status 0, which every fifth receipt gets.
    for (int i = 1; i <= kReceipts; ++i)
        db.execute("INSERT INTO receipt (id, \"№docum\", id_supplier, rdate, rtime, status, comment, nomerNaklText, SUM) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   dao::Params{i, QString::number(i), 1 + i % 50, today.addDays(-(i % 7)).toString(Qt::ISODate),
                               QTime(8 + i % 10, i % 60).toString(QStringLiteral("HH:mm:ss")), i % 5 ? -1 : 0,
                               QStringLiteral("Поставка %1").arg(i), QStringLiteral("Н-%1").arg(i), i * 1.2345});
    t.commit();
}

void addProducts(dao::Database &db, int from, int to)
{
    // Both ends are included, and the caller supplies the transaction. Multiplying by 7919 modulo
    // the prime 100003 gives names that do not follow the ids and do not repeat up to 100,000
    // products: id 1 is named 7919 and id 13 is named 2944. The largest product, 791,900,000,
    // still fits a 32-bit int.
    for (int i = from; i <= to; ++i)
        db.execute("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, schif, protein, fat, carbohyd, "
                   "calories, time_storage, time_period, rule_okr, procNe, plpris, P_NDS) "
                   "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 2, 3, ?, ?, 10)",
                   dao::Params{i, QStringLiteral("Продукт номер %1").arg((i * 7919) % 100003), 1 + i % 2,
                               QString::number(1000 + i), (i % 97) / 10.0, (i % 53) / 10.0, (i % 71) / 10.0,
                               (i % 500) + 0.5, 1 + i % 30, (i % 20) / 4.0, 10 + (i % 300) / 3.0});
}

// Reads every column of every row as text, as a bare client would.
double bareQuery(sqlite3 *h, const char *sql, const std::vector<QByteArray> &params)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, int(i + 1), params[i].constData(), -1, SQLITE_TRANSIENT);
    long long bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // The text is fetched before its size, since sqlite3_column_text may convert the value
            // and sqlite3_column_bytes then gives the length of the converted form. A NULL column
            // yields a null pointer and adds nothing.
            const unsigned char *text = sqlite3_column_text(st, c);
            bytes += text ? sqlite3_column_bytes(st, c) : 0;
        }
    }
    sqlite3_finalize(st);
    // The total is never negative, so nothing is printed; the test merely makes use of what the
    // loop has read.
    if (bytes < 0)
        std::puts("");
    return timer.nsecsElapsed() / 1e6;
}

double openWindow(int kind, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    auto *w = new lists::frmSprav(kind);
    const double tConstruct = timer.nsecsElapsed() / 1e6;
    w->resize(1200, 700);
    w->show();
    const double tShow = timer.nsecsElapsed() / 1e6;
    // Showing a window leaves some of its work, such as painting, to the event queue, so the
    // events are run before the end time is taken.
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "    construct %.1f show %.1f events %.1f\n", tConstruct, tShow - tConstruct, ms - tShow);
    *rows = w->controller()->masterModel() ? w->masterView()->model()->rowCount() : 0;
    // Closing and deleting are outside the measured time. The events they leave behind are run
    // here too, or they would be counted in the next opening.
    w->close();
    delete w;
    QApplication::processEvents();
    return ms;
}

double median(std::vector<double> v)
{
    // v is a copy, so the caller's samples keep their order. It must not be empty; for an even
    // count the upper of the two middle values is taken.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, because the platform plugin is chosen
    // there; with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    programfolder::setPath(dir.path());
    programfolder::setDesktopOpening(false);
    settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
    settings::setValue(QStringLiteral("User"), QStringLiteral("DG12"), QStringLiteral("0"));

    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!db::OpenAndVerifyDatabase(path, true) || !db::OpenAndVerifyDatabase(path, false)) {
        std::fprintf(stderr, "cannot build the database\n");
        return 1;
    }
    core::setDatabase(dao::Database::open(path));
    dao::Database &db = *core::database();
    generate(db);
    sqlite3 *h = db.handle();

    const QDate today = QDate::currentDate();
    struct Case {
        int kind;
        const char *sql;
        std::vector<QByteArray> params;
    };
    // The receipt period is half-open, from seven days ago up to but not including tomorrow, and
    // ISO dates compare correctly as text. Kind 12 has to stay first, since the last measurement
    // takes cases.front().
    const std::vector<Case> cases = {
        {12,
         "SELECT p.pname, e.ename, p.schif, p.protein, p.fat, p.carbohyd, p.calories, p.time_storage, p.time_period, "
         "p.rule_okr, p.procNe, p.plpris, p.P_NDS, p.id FROM products AS p JOIN ed_izmer AS e ON p.id_ed_izmer = e.id "
         "WHERE p.id_product_group = ?",
         {"1"}},
        {24,
         "SELECT r.status, r.rdate, r.rtime, r.\"№docum\", r.SUM, s.sname, r.nomerNaklText, r.comment, r.id "
         "FROM receipt AS r LEFT JOIN supplier AS s ON s.id = r.id_supplier WHERE r.rdate >= ? AND r.rdate < ?",
         {today.addDays(-7).toString(Qt::ISODate).toUtf8(), today.addDays(1).toString(Qt::ISODate).toUtf8()}},
    };
    if (qEnvironmentVariableIsSet("BENCH_LOAD")) {
        const int kind = qEnvironmentVariableIntValue("BENCH_LOAD");
        lists::MainListRequest req;
        req.kind = kind;
        req.filterId = 1;
        req.periodStart = today.addDays(-7);
        req.periodEnd = today;
        // The layout is built once, before the loop, so a profile is taken up mainly by the
        // loading of rows.
        const lists::ListLayout layout = lists::buildListLayout(kind, lists::readLayoutInputs(db));
        for (int i = 0; i < 40; ++i)
            lists::readMainList(db, layout, req);
        return 0;
    }
    if (qEnvironmentVariableIsSet("BENCH_PROFILE")) {
        int rows = 0;
        const int kind = qEnvironmentVariableIntValue("BENCH_PROFILE");
        for (int i = 0; i < 150; ++i)
            openWindow(kind, &rows);
        return 0;
    }
    // The first window and the first query are thrown away, so that cold caches do not count. Then
    // the two sides take turns, which lets a slow spell of the machine hit both.
    auto measure = [&](const Case &c, const char *label) {
        int rows = 0;
        openWindow(c.kind, &rows);  // warm up
        bareQuery(h, c.sql, c.params);
        std::vector<double> window, bare;
        for (int i = 0; i < kRuns; ++i) {
            window.push_back(openWindow(c.kind, &rows));
            bare.push_back(bareQuery(h, c.sql, c.params));
        }
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            // One timer runs through the phases and each reading is a running total, so the print
            // subtracts the one before. This is a single pass, outside the ratio.
            QElapsedTimer t;
            t.start();
            lists::MainListRequest req;
            req.kind = c.kind;
            req.filterId = 1;
            req.periodStart = today.addDays(-7);
            req.periodEnd = today;
            const lists::ListLayout layout = lists::buildListLayout(c.kind, lists::readLayoutInputs(db));
            const double tLayout = t.nsecsElapsed() / 1e6;
            dao::Recordset rs = db.snapshot(QString::fromUtf8(c.sql), c.params.size() == 1 ? dao::Params{1} : dao::Params{QString::fromUtf8(c.params[0]), QString::fromUtf8(c.params[1])});
            const double tSnap = t.nsecsElapsed() / 1e6;
            lists::MainListRows r = lists::readMainList(db, layout, req);
            const double tLoad = t.nsecsElapsed() / 1e6;
            core::ListViewModel m;
            QStringList caps; QList<int> al;
            for (auto &col : layout.master) { caps << col.caption; al << col.align; }
            m.setColumns(caps, al);
            m.setRows(r.cells, r.ids);
            const double tSet = t.nsecsElapsed() / 1e6;
            // masterSortColumn is 2 above the index into layout.master, so a value of 2 means the
            // first column; the same shift applies to the column and to its sort kind.
            m.sortRows(layout.masterSortColumn - 2, false, core::SortKind(layout.master.at(layout.masterSortColumn - 2).sortKind));
            const double tSort = t.nsecsElapsed() / 1e6;
            std::fprintf(stderr, "  layout %.1f snapshot %.1f load %.1f setRows %.1f sort %.1f\n", tLayout, tSnap - tLayout, tLoad - tSnap, tSet - tLoad, tSort - tSet);
        }
        std::printf("%s ratio %.2f\n", label, median(window) / median(bare));
        std::fprintf(stderr, "  %s: %d rows, window %.1f ms, bare query %.1f ms\n", label, rows, median(window),
                     median(bare));
    };
    for (const Case &c : cases)
        measure(c, QStringLiteral("list_open_%1").arg(c.kind).toUtf8().constData());
    {
        // Comes after the first cases, which need the small table. The new products join group 1
        // too, so that group now holds 100,000.
        dao::Transaction t(db);
        addProducts(db, kProducts + 1, kManyProducts);
        t.commit();
    }
    measure(cases.front(), "list_open_12_100000");
    core::resetState();
    return 0;
}
