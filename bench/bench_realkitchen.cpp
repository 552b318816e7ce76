// What a cook waits on, on the realistic kitchen (bench/realkitchen.h: three
// years of days posted through the program):
//   start_large ratio ...        the program's opening of the file (the
//                                open-and-verify run and the exclusive
//                                opening that follows it), against the same
//                                opening with the file's integrity check
//                                left out
//   first_requirement ratio ...  the first menu-requirement calculated after
//                                the program opened the file, against the
//                                third (another day menu each time)
//   auto_order ratio ...         automatic ordering of five plan days,
//                                against bare statements that read the
//                                same plan lines, cards (nested ones
//                                included), products, stock and prices and
//                                write the same rows in one transaction
//   reposting ratio ...          re-posting the last 192 posted days (the
//                                program's re-posting, both questions
//                                answered yes), against bare statements
//                                that write what a re-posting keeping no
//                                line writes, in one transaction: each
//                                day's saved lines read, its expense lines
//                                and saved lines deleted and written again,
//                                its document's sum updated
// Environment: BENCH_DETAIL=1 prints the times and the other steps of the
// kitchen's day (the expired-lot check, re-postings of 48, 192 and 768 days);
// BENCH_CACHE=<folder> keeps the generated kitchen there; BENCH_RUNS=<n>
// times each case n times (5 unless told); BENCH_DAYS=<n> the posted days
// (1,095 unless told).

#include "realkitchen.h"

#include "appwiring/wiring.h"
#include "core/database.h"
#include "core/statereset.h"
#include "db/internal.h"
#include "db/opendatabase.h"
#include "costing/stocklots.h"
#include "ordering/autoorder.h"
#include "platform/dao/rowreader.h"
#include "requirement/posting.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using kitchen::median;

int runs()
{
    return qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS")) : 5;
}

bool detail()
{
    return qEnvironmentVariableIsSet("BENCH_DETAIL");
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The program's database closed, as when the program ends.
void closeProgramDatabase()
{
    core::resetState();
}

// The program's opening at its start: the open-and-verify run, then the
// exclusive opening it keeps.
double programOpening(const QString &path)
{
    closeProgramDatabase();
    QElapsedTimer t;
    t.start();
    if (!db::OpenAndVerifyDatabase(path, false))
        qFatal("the open run failed");
    core::setDatabase(dao::Database::open(path));
    return msSince(t);
}

// The same opening with the integrity check left out.
double uncheckedOpening(const QString &path)
{
    closeProgramDatabase();
    QElapsedTimer t;
    t.start();
    {
        std::unique_ptr<dao::Database> db = dao::Database::open(path);
        if (!db || !db->triggerNames().isEmpty() || !db::detail::verifyAndUpgrade(*db))
            qFatal("the unchecked open run failed");
    }
    core::setDatabase(dao::Database::open(path));
    return msSince(t);
}

// Milliseconds of calculating the menu-requirement of a day menu as its
// window does it, the working copy removed again as the window closes.
double calculation(dao::Database &db, int dayMenu)
{
    QElapsedTimer t;
    t.start();
    const auto copy = requirement::calculateWorkingRequirement(db, dayMenu, realkitchen::options(), [](const QString &) {});
    const double ms = msSince(t);
    requirement::deleteWorkingRequirement(db, copy.workId);
    return ms;
}

// The program's automatic ordering of the plan-menu's settings (five plan
// days from the first), the order it writes kept; its milliseconds.
double autoOrder(dao::Database &db, const QDate &today)
{
    ordering::RunHooks hooks;
    hooks.chooseStartDay = [](const ordering::StartDayQuestion &q) { return std::optional<int>(q.dayIds.first()); };
    hooks.showOrder = [](int) {};
    QElapsedTimer t;
    t.start();
    const ordering::RunResult result = ordering::АвтоСоставЗаказ(db, today, realkitchen::options(), hooks);
    const double ms = msSince(t);
    if (result != ordering::RunResult::OrderWritten)
        qFatal("automatic ordering wrote no order (%d)", int(result));
    return ms;
}

const QStringList kWorkTables{QStringLiteral("VREMAUTOZ"), QStringLiteral("VREM_TAB_KOL"), QStringLiteral("VREM_OS"),
                              QStringLiteral("VREM_TAB")};

// What a run wrote, copied aside: its work tables' rows and its order's lines
// and ZAKAZ rows; and the lots of the products it needed that are not used up.
void keepWhatTheRunWrote(dao::Database &db)
{
    for (const QString &table : kWorkTables)
        db.execute(QStringLiteral("CREATE TEMP TABLE kept_%1 AS SELECT * FROM main.%1").arg(table));
    const QVariant order = db.scalar("SELECT max(id) FROM orders");
    db.execute("CREATE TEMP TABLE kept_order_point AS SELECT * FROM order_point WHERE id_orders = ?", {order});
    db.execute("CREATE TEMP TABLE kept_ZAKAZ AS SELECT * FROM ZAKAZ WHERE id_orders = ?", {order});
    db.execute(QStringLiteral("CREATE TEMP TABLE kept_lots AS SELECT s.id FROM storage AS s "
                              "JOIN products AS p ON p.id = s.id_product WHERE s.id_product IN (SELECT pid FROM VREM_TAB_KOL) "
                              "AND NOT ") +
               costing::usedUpSql(costing::lotBalanceSql(
                                      "s.quantity", "(SELECT sum(quantity) FROM expense WHERE id_storage = s.id)",
                                      "(SELECT sum(quantity) FROM spisanie_point WHERE id_storage = s.id)"),
                                  "p.rule_okr"));
}

// The bare work of a run, in one transaction, read by the bare row reader:
// the product lines of the five days' dishes for each consumer type, those
// of cards nested in them through a recursive query over the cards, with
// each product's rule and unit; the balances on the day of the needed
// products' lots that are not used up, from their lines of approved
// documents; the newest price of each ordered product; and the run's rows
// written again (its work tables and an order with its lines).
double bareAutoOrder(dao::Database &db, const QDate &today)
{
    QElapsedTimer t;
    t.start();
    dao::Transaction tx(db);
    double sum = 0;
    auto read = [&](const QString &sql, const QVariantList &params, int column) {
        dao::RowReader rows(db, sql, params);
        while (rows.next())
            sum += rows.toDouble(column);
    };
    read("WITH RECURSIVE c(dish, card, factor, depth) AS (SELECT DISTINCT id_card_recipes, id_card_recipes, 1.0, 0 "
         "FROM plan_menu WHERE id_day IN (SELECT id FROM days ORDER BY id LIMIT 5) "
         "UNION ALL SELECT c.dish, r.id_product, c.factor * r.netto / 100, c.depth + 1 FROM c "
         "JOIN recipes AS r ON r.id_card_recipes = c.card WHERE r.isCard <> 0 AND NOT coalesce(r.isComment, 0) "
         "AND NOT coalesce(r.isVariant, 0) AND c.depth < 16) "
         "SELECT r.id_product, r.brutto * c.factor * o.output1 / 100 * ap.kol, p.rule_okr, e.koef "
         "FROM plan_menu AS pm JOIN c ON c.dish = pm.id_card_recipes JOIN recipes AS r ON r.id_card_recipes = c.card "
         "CROSS JOIN AvtZak_Point AS ap JOIN output AS o ON o.id_card_recipe = pm.id_card_recipes "
         "AND o.id_type_eating = ap.id_type_eating JOIN products AS p ON p.id = r.id_product "
         "JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE pm.id_day IN (SELECT id FROM days ORDER BY id LIMIT 5) "
         "AND ap.IDAvt = 1 AND NOT coalesce(r.isCard, 0) AND NOT coalesce(r.isComment, 0) "
         "AND NOT coalesce(r.isVariant, 0)",
         {}, 1);
    const QString day = today.toString(Qt::ISODate);
    read("SELECT s.id_product, s.id_ed_izmer, s.quantity - coalesce((SELECT sum(e.quantity) FROM expense AS e "
         "JOIN expence_docum AS d ON d.id = e.id_expence_docum WHERE e.id_storage = s.id AND d.status = -1 "
         "AND substr(d.ddate, 1, 10) <= ?), 0) - coalesce((SELECT sum(sp.quantity) FROM spisanie_point AS sp "
         "JOIN spisanie AS w ON w.id = sp.id_spisanie WHERE sp.id_storage = s.id AND w.status = -1 "
         "AND substr(w.wdate, 1, 10) <= ?), 0), p.pname, p.rule_okr, e.koef "
         "FROM temp.kept_lots AS k CROSS JOIN storage AS s ON s.id = k.id JOIN products AS p ON p.id = s.id_product "
         "JOIN ed_izmer AS e ON e.id = s.id_ed_izmer",
         {day, day}, 2);
    read("SELECT (SELECT s.cost FROM storage AS s WHERE s.id_product = k.id_product AND +s.id_ed_izmer = k.id_ed_izmer "
         "ORDER BY s.rddate DESC, s.date_realization DESC, s.id DESC LIMIT 1) FROM temp.kept_order_point AS k",
         {}, 0);
    for (const QString &table : kWorkTables) {
        db.execute(QStringLiteral("DELETE FROM main.%1").arg(table));
        db.execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM temp.kept_%1").arg(table));
    }
    db.execute("INSERT INTO orders (odate, sum, \"№docum\", status, status1) VALUES ('2030-01-01', 0, 'b', -1, 0)");
    const qlonglong order = db.lastInsertId();
    db.execute("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, quantity, IDSS) "
               "SELECT id_product, ?, id_ed_izmer, cost, quantity, IDSS FROM temp.kept_order_point",
               {order});
    db.execute("INSERT INTO ZAKAZ (id_type_menu, id_day, id_orders) SELECT id_type_menu, id_day, ? FROM temp.kept_ZAKAZ",
               {order});
    tx.commit();
    const double ms = msSince(t);
    if (sum == 0)
        qFatal("the bare run read nothing");
    // The bare order goes again, untimed.
    db.execute("DELETE FROM order_point WHERE id_orders = ?", {order});
    db.execute("DELETE FROM ZAKAZ WHERE id_orders = ?", {order});
    db.execute("DELETE FROM orders WHERE id = ?", {order});
    return ms;
}

// The approved menu-requirements dated on or after `from`, in date order:
// (menu-requirement, expense document).
std::vector<std::pair<int, int>> approvedSince(dao::Database &db, const QDate &from)
{
    std::vector<std::pair<int, int>> out;
    for (dao::RowReader rs(db, "SELECT IDM, id_ex FROM MENUTR WHERE status = -1 AND substr(date, 1, 10) >= ? "
                               "ORDER BY date, IDM",
                           {from.toString(Qt::ISODate)});
         rs.next();)
        out.emplace_back(rs.toInt(0), rs.toInt(1));
    return out;
}

// The program's re-posting of every day from `from` on; its milliseconds.
double reposting(dao::Database &db, ScriptedPrompts &prompts, const QDate &from, int expected)
{
    prompts.expect(prompts::Answer::Yes);
    prompts.expect(prompts::Answer::Yes);
    QElapsedTimer t;
    t.start();
    const requirement::RepostResult result = requirement::RecalcBatches(db, from, 0, realkitchen::options());
    const double ms = msSince(t);
    if (result.reposted != expected)
        qFatal("re-posted %d of %d", result.reposted, expected);
    return ms;
}

// A re-posting's writes of the same days that keeps no line, bare, in one
// transaction, each table's rows written many to a statement: for each
// menu-requirement its saved lines read, its expense lines read, deleted and
// written again, its saved lines deleted and written again and its
// document's sum updated; its milliseconds.
double bareReposting(dao::Database &db, const QDate &from)
{
    QElapsedTimer t;
    t.start();
    dao::Transaction tx(db);
    for (const auto &[requirement, document] : approvedSince(db, from)) {
        std::vector<QVariantList> saved, issues;
        for (dao::RowReader rs(db, "SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output, kolN, "
                                   "kolNv FROM MENUTR_POINT WHERE IDM = ? ORDER BY IDMP",
                               {requirement});
             rs.next();)
            saved.push_back({rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4), rs.value(5), rs.value(7),
                             rs.value(8), rs.value(6), requirement});
        for (dao::RowReader rs(db, "SELECT id_storage, quantity, id_type_eating FROM expense "
                                   "WHERE id_expence_docum = ? ORDER BY id",
                               {document});
             rs.next();)
            issues.push_back({rs.value(0), rs.value(1), document, rs.value(2)});
        db.execute("DELETE FROM expense WHERE id_expence_docum = ?", {document});
        dao::insertRows(db, "expense", {"id_storage", "quantity", "id_expence_docum", "id_type_eating"}, issues);
        db.execute("UPDATE expence_docum SET sum = sum WHERE id = ?", {document});
        db.execute("DELETE FROM MENUTR_POINT WHERE IDM = ?", {requirement});
        dao::insertRows(db, "MENUTR_POINT",
                        {"id_product", "id_type_eating", "id_eating", "id_card", "kol", "kolv", "kolN", "kolNv",
                         "output", "IDM"},
                        saved);
    }
    tx.commit();
    return msSince(t);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's own wiring: its opening of a file is measured whole.
    appwiring::wireModules();
    PromptScript prompts;
    const kitchen::BenchFolder folder;
    const int days = qEnvironmentVariableIsSet("BENCH_DAYS") ? qEnvironmentVariableIntValue("BENCH_DAYS") : 1095;
    dao::Database &made = realkitchen::open(folder.path(), days);
    const QString path = made.path();
    // Day menus to calculate: unposted ones after the history, as a cook
    // calculates the coming days.
    {
        dao::Transaction t(made);
        for (int day = days + 1; day <= days + 2 + runs() * 3; ++day)
            realkitchen::dayMenu(made, day);
        t.commit();
    }
    if (detail())
        std::fprintf(stderr, "  %s: %.0f MB, %lld lots, %lld issue lines\n", qPrintable(path),
                     QFileInfo(path).size() / 1e6, made.scalar("SELECT count(*) FROM storage").toLongLong(),
                     made.scalar("SELECT count(*) FROM expense").toLongLong());

    // The start, against the start with no check.
    std::vector<double> opening, unchecked;
    programOpening(path);
    uncheckedOpening(path);
    for (int run = 0; run < runs(); ++run) {
        opening.push_back(programOpening(path));
        unchecked.push_back(uncheckedOpening(path));
    }
    std::printf("start_large ratio %.2f\n", median(opening) / median(unchecked));
    if (detail()) {
        // A file changed since the program closed it is read whole.
        closeProgramDatabase();
        std::filesystem::last_write_time(path.toStdString(), std::filesystem::file_time_type::clock::now());
        const double changed = programOpening(path);
        std::fprintf(stderr, "  opening %.1f ms, without the check %.1f ms, of a file changed since %.1f ms\n",
                     median(opening), median(unchecked), changed);
    }
    std::fflush(stdout);

    // The first calculation after the start, against the third.
    std::vector<double> first, third;
    int dayMenu = days + 1;
    for (int run = 0; run < runs(); ++run) {
        programOpening(path);
        dao::Database &db = *core::database();
        const double a = calculation(db, dayMenu++);
        const double b = calculation(db, dayMenu++);
        const double c = calculation(db, dayMenu++);
        first.push_back(a);
        third.push_back(c);
        if (detail())
            std::fprintf(stderr, "  calculations after the start: %.1f, %.1f, %.1f ms\n", a, b, c);
    }
    std::printf("first_requirement ratio %.2f\n", median(first) / median(third));
    std::fflush(stdout);

    dao::Database &db = *core::database();
    // Automatic ordering, against its bare work.
    {
        const QDate today = realkitchen::kFirstDay.addDays(days);
        std::vector<double> ours, bare;
        autoOrder(db, today);
        keepWhatTheRunWrote(db);
        bareAutoOrder(db, today);
        for (int run = 0; run < runs(); ++run) {
            ours.push_back(autoOrder(db, today));
            bare.push_back(bareAutoOrder(db, today));
        }
        std::printf("auto_order ratio %.2f\n", median(ours) / median(bare));
        if (detail())
            std::fprintf(stderr, "  automatic ordering %.1f ms, its bare work %.1f ms (%lld need rows, %lld lots)\n",
                         median(ours), median(bare), db.scalar("SELECT count(*) FROM VREMAUTOZ").toLongLong(),
                         db.scalar("SELECT count(*) FROM temp.kept_lots").toLongLong());
        std::fflush(stdout);
    }
    // The re-posting of the last 192 days, against its bare writes; the
    // program's re-posting of 48 and 768 days told in detail. Each re-posting
    // starts from the kitchen as its days were posted one by one (a copy kept
    // before the first), and is timed once a run.
    {
        const QString posted = QDir(folder.path()).filePath(QStringLiteral("posted.db"));
        db.execute("VACUUM INTO ?", {posted});
        auto fresh = [&]() -> dao::Database & {
            closeProgramDatabase();
            QFile::remove(path);
            if (!QFile::copy(posted, path))
                qFatal("cannot copy the posted kitchen");
            programOpening(path);
            return *core::database();
        };
        const QDate last = realkitchen::kFirstDay.addDays(days - 1);
        auto repostingOf = [&](int span) {
            dao::Database &kitchen = fresh();
            const QDate from = last.addDays(1 - span);
            return reposting(kitchen, prompts.get(), from, int(approvedSince(kitchen, from).size()));
        };
        const double ours = repostingOf(192);
        const double bare = bareReposting(*core::database(), last.addDays(-191));
        std::printf("reposting ratio %.2f\n", ours / bare);
        if (detail()) {
            const double short48 = repostingOf(48);
            const double long768 = repostingOf(768);
            std::fprintf(stderr, "  re-posting 48 / 192 / 768 days %.0f / %.0f / %.0f ms, the bare writes of 192 %.0f ms\n",
                         short48, ours, long768, bare);
        }
        std::fflush(stdout);
    }
    if (detail()) {
        QElapsedTimer t;
        t.start();
        prompts->expect(prompts::Answer::No);
        (void)requirement::WriteOffExpiredStock(*core::database(), realkitchen::kFirstDay.addDays(days), QTime(9, 0), realkitchen::options());
        std::fprintf(stderr, "  the expired-lot check %.1f ms (asked: %d)\n", msSince(t), int(prompts->records().size()));
    }
    core::resetState();
    return 0;
}
