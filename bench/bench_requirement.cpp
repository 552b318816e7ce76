// Menu-requirements on a generated school year (180 day menus of 30 dishes
// for 4 consumer types, 3 years of stock lots, every day menu posted):
//   requirement_calc ratio ...  calculating and saving one menu-requirement,
//                               against bare statements that read its day
//                               menu's dish lines, the lots the calculation
//                               reads (its products' lots that are not used
//                               up) with their issues, and write the rows
//                               the calculation and the save write
//   reposting ratio ...         re-posting the whole year, against 180 times
//                               the posting of one menu-requirement as its
//                               window does it (copy, total, expense)
//   posting_history ratio ...   posting one day's menu-requirement on a copy
//                               of the database with 16 times its lot history
//                               (15 more ranges of 200 products, each lot
//                               with an issue), against the same posting on
//                               the bench's own database
//   reposting_growth ratio ...  re-posting 192 days of a database of that
//                               many days, against 16 times re-posting 12
//                               days of a database of 12 days (both with the
//                               3 years of lots before them)

#include "costing/costingfixture.h"
#include "kitchen.h"
#include "core/options.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "requirement/costs.h"
#include "requirement/posting.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace kitchen;
constexpr int kDays = 180;

core::ProgramOptions benchOptions()
{
    return kitchen::options();
}

void generate(dao::Database &db, int days = kDays)
{
    dao::Transaction t(db);
    referenceBooks(db);
    // Three years of deliveries before the first day menu.
    deliveries(db, kFirstDay.addYears(-3), kFirstDay.addDays(days));
    dayMenus(db, days);
    t.commit();
}

// Fifteen more product ranges, each with the lot history of the bench's own
// range and an approved issue of every lot.
void addHistory(dao::Database &db)
{
    dao::Transaction t(db);
    const int lots = db.scalar("SELECT count(*) FROM storage").toInt();
    db.execute("INSERT INTO expence_docum (id, ddate, status, \"№docum\", sum) VALUES (900000, ?, -1, 'И', 0)",
               {kFirstDay.addYears(-3).toString(Qt::ISODate)});
    for (int range = 1; range <= 15; ++range) {
        const int first = range * 1000;
        for (int p = 1; p <= kProducts; ++p)
            db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (?, ?, 2, 3)",
                       {first + p, QStringLiteral("Архив %1-%2").arg(range).arg(p)});
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                   "date_realization) SELECT id_product + ?, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                   "date_realization FROM storage WHERE id_product <= ? ORDER BY id",
                   {first, kProducts});
        db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
                   "SELECT id, 1, 900000, 1 FROM storage WHERE id_product > ? AND id_product <= ?",
                   {first, first + kProducts});
    }
    t.commit();
    if (db.scalar("SELECT count(*) FROM storage").toInt() != 16 * lots)
        std::fprintf(stderr, "the history is not 16 times the lots\n");
}

// Seconds of re-posting every day of a database of `days` day menus, all posted.
double repostingOf(PromptScript &prompts, int days, const core::ProgramOptions &options)
{
    auto db = costingtest::makeDatabase();
    generate(*db, days);
    for (int day = 1; day <= days; ++day)
        postDay(*db, day);
    prompts->expect(prompts::Answer::Yes);
    prompts->expect(prompts::Answer::Yes);
    QElapsedTimer timer;
    timer.start();
    const auto result = requirement::RecalcBatches(*db, kFirstDay, 0, options);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (result.reposted != days)
        std::fprintf(stderr, "re-posted %d of %d\n", result.reposted, days);
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PromptScript prompts;
    auto db = costingtest::makeDatabase();
    if (!db) {
        std::fprintf(stderr, "cannot build the database\n");
        return 1;
    }
    generate(*db);
    std::vector<int> requirements;
    for (int day = 1; day <= kDays; ++day)
        requirements.push_back(postDay(*db, day));
    const core::ProgramOptions options = benchOptions();
    const int day = kDays / 2;
    // The spent lots summed, as the program does when it opens a file.
    costing::prepareSpentLots(*db);
    auto calculateAndSave = [&] {
        const auto copy = requirement::calculateWorkingRequirement(*db, day, options);
        requirement::SaveRequest save;
        save.dayMenuId = day;
        save.workId = copy.workId;
        if (requirement::saveWorkingRequirement(*db, save, options) <= 0)
            qFatal("the menu-requirement was not saved");
        return copy.workId;
    };

    // What one calculation and its save write (the rows of the working copy
    // and of the saved menu-requirement) and the lots it reads, taken once.
    const QStringList writtenTables{QStringLiteral("MENUTR1"), QStringLiteral("MENUTR_POINT1"), QStringLiteral("MENUTR"),
                                    QStringLiteral("MENUTR_POINT")};
    std::vector<std::pair<QString, std::vector<QVariantList>>> written;
    QString readLots;
    {
        dao::Transaction t(*db);
        QList<qlonglong> before;
        for (const QString &table : writtenTables)
            before << db->scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table)).toLongLong();
        const int workId = calculateAndSave();
        for (int i = 0; i < writtenTables.size(); ++i) {
            std::vector<QVariantList> rows;
            for (dao::Recordset rs = db->snapshot(QStringLiteral("SELECT * FROM %1 WHERE rowid > ?").arg(writtenTables[i]),
                                                  {before[i]});
                 !rs.eof(); rs.moveNext()) {
                QVariantList row;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    row << rs.value(c);
                rows.push_back(row);
            }
            written.emplace_back(writtenTables[i], rows);
        }
        costing::StockFilter filter;
        filter.date = kFirstDay.addDays(day - 1);
        for (dao::Recordset rs = db->snapshot("SELECT DISTINCT id_product FROM MENUTR_POINT1 WHERE IDM1 = ?", {workId});
             !rs.eof(); rs.moveNext())
            filter.productIds << rs.value(0).toInt();
        const costing::StockFilter narrowed = costing::withoutSpentLots(*db, filter);
        if (!narrowed.lotIds)
            qFatal("no summary of spent lots");
        QStringList ids;
        for (int id : *narrowed.lotIds)
            ids << QString::number(id);
        readLots = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
        // t rolls back
    }

    // One menu-requirement calculated and saved, against its bare work.
    std::vector<double> ours, bare;
    for (int run = 0; run < 7; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            dao::Transaction t(*db);
            calculateAndSave();
            ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        }  // t rolls back: every run starts from the same database

        double b = readAll(db->handle(),
                           "SELECT p.id_card_recipe, p.id_eating, q.id_type_eating, q.quantity, r.id_product, r.brutto, "
                           "r.netto, o.output1 FROM day_menu_point AS p JOIN quantity_eating AS q "
                           "ON q.id_day_menu_point = p.id JOIN recipes AS r ON r.id_card_recipes = p.id_card_recipe "
                           "LEFT JOIN output AS o ON o.id_card_recipe = p.id_card_recipe "
                           "AND o.id_type_eating = q.id_type_eating WHERE p.id_day_menu = ?",
                           day);
        b += readAll(db->handle(),
                     "SELECT s.id, s.id_product, s.quantity, s.id_ed_izmer, r.rdate, r.status FROM json_each(?) AS j "
                     "CROSS JOIN storage AS s ON s.id = j.value LEFT JOIN receipt AS r ON r.id = s.id_receipt",
                     readLots);
        b += readAll(db->handle(),
                     "SELECT e.id_storage, e.quantity, d.ddate, d.status FROM json_each(?) AS j "
                     "CROSS JOIN expense AS e ON e.id_storage = j.value JOIN expence_docum AS d ON d.id = e.id_expence_docum",
                     readLots);
        {
            QElapsedTimer writes;
            writes.start();
            dao::Transaction bareWrites(*db);
            for (const auto &[table, rows] : written) {
                if (rows.empty())
                    continue;
                QStringList marks;
                for (int c = 0; c < rows.front().size(); ++c)
                    marks << QStringLiteral("?");
                dao::PreparedStatement insert(*db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')));
                for (const QVariantList &row : rows)
                    insert.execute(row);
            }
            b += double(writes.nsecsElapsed()) / 1e6;
            // bareWrites rolls back
        }
        bare.push_back(b);
    }
    std::printf("requirement_calc ratio %.2f\n", median(ours) / median(bare));

    // The whole year re-posted, against one re-posting times 180.
    auto repostOne = [&](int requirementId, int dayMenu) {
        dao::Transaction t(*db);
        const auto copy = requirement::loadWorkingRequirement(*db, dayMenu, requirementId);
        const double total = requirement::ComputeRequirementTotal(*db, dayMenu, copy.workId, copy.storageId, options);
        requirement::PostingRequest post;
        post.total = total;
        post.dayMenuId = dayMenu;
        post.workId = copy.workId;
        post.requirementId = requirementId;
        post.silent = true;
        post.keepStatuses = true;
        post.keepDocumentStatus = true;
        if (!requirement::ВыполнитьРасход(*db, post, options).posted)
            qFatal("the menu-requirement was not posted");
        requirement::deleteWorkingRequirement(*db, copy.workId);
        t.commit();
    };
    std::vector<double> single;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        repostOne(requirements[size_t(day - 1)], day);
        single.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    prompts->expect(prompts::Answer::Yes);
    prompts->expect(prompts::Answer::Yes);
    QElapsedTimer timer;
    timer.start();
    const auto result = requirement::RecalcBatches(*db, kFirstDay, 0, options);
    const double year = double(timer.nsecsElapsed()) / 1e6;
    if (result.reposted != kDays)
        std::fprintf(stderr, "re-posted %d of %d\n", result.reposted, kDays);
    std::printf("reposting ratio %.2f\n", year / (kDays * median(single)));

    // One day's posting with the bench's own history and with 16 times it.
    auto history = copyOf(*db, QStringLiteral("history.db"));
    addHistory(*history);
    auto postingTime = [&](dao::Database &d) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            dao::Transaction t(d);
            const auto copy = requirement::calculateWorkingRequirement(d, day, options);
            requirement::PostingRequest post;
            post.dayMenuId = day;
            post.workId = copy.workId;
            post.silent = true;
            QElapsedTimer timer;
            timer.start();
            if (!requirement::ВыполнитьРасход(d, post, options).posted)
                qFatal("the menu-requirement was not posted");
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // t rolls back
        }
        return median(times);
    };
    const double own = postingTime(*db);
    const double grown = postingTime(*history);
    std::printf("posting_history ratio %.2f\n", grown / own);

    // Re-posting 192 days against 16 times re-posting 12.
    const double twelve = repostingOf(prompts, 12, options);
    const double long192 = repostingOf(prompts, 192, options);
    std::printf("reposting_growth ratio %.2f\n", long192 / (16 * twelve));
    return 0;
}
