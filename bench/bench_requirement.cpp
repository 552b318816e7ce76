// Menu-requirements on a generated school year (180 day menus of 30 dishes
// for 4 consumer types, 3 years of stock lots, every day menu posted):
//   requirement_calc ratio ...  calculating and saving one menu-requirement,
//                               against bare statements that read its day
//                               menu's dish lines and the lots with their issues
//   reposting ratio ...         re-posting the whole year, against 180 times
//                               the posting of one menu-requirement as its
//                               window does it (copy, total, expense)

#include "costing/costingfixture.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "requirement/costs.h"
#include "requirement/posting.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDays = 180;
constexpr int kDishes = 30;
constexpr int kTypes = 4;
constexpr int kCards = 120;
constexpr int kProducts = 200;
const QDate kFirstDay(2024, 9, 2);

core::ProgramOptions benchOptions()
{
    core::ProgramOptions o;
    o.warehouse = true;
    o.roundingDigits = 3;
    return o;
}

void generate(dao::Database &db)
{
    dao::Transaction t(db);
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'кг', 1000)");
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
    db.execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    for (int e = 1; e <= 4; ++e)
        db.execute("INSERT INTO eating (id, ename) VALUES (?, ?)", {e, QStringLiteral("Прием %1").arg(e)});
    for (int t = 1; t <= kTypes; ++t)
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (?, ?, -1, 1)",
                   {t, QStringLiteral("Тип %1").arg(t)});
    for (int p = 1; p <= kProducts; ++p)
        db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (?, ?, ?, 3)",
                   {p, QStringLiteral("Продукт %1").arg(p), p % 10 ? 2 : 1});
    for (int c = 1; c <= kCards; ++c) {
        db.execute("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (?, ?, 1)",
                   {c, QStringLiteral("Блюдо %1").arg(c)});
        for (int i = 0; i < 8; ++i)
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, ?, ?, 0, 0, 0)",
                       {c, 1 + (c * 7 + i * 13) % kProducts, 5.0 + (c + i) % 40, 4.0 + (c + i) % 35});
        for (int t = 1; t <= kTypes; ++t)
            db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)",
                       {c, t, 150 + 25 * t});
    }
    // Three years of deliveries: every product every ten days.
    int receipt = 0;
    for (QDate d = kFirstDay.addYears(-3); d <= kFirstDay.addDays(kDays); d = d.addDays(1)) {
        db.execute("INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (?, ?, -1, ?)",
                   {++receipt, d.toString(Qt::ISODate), QString::number(receipt)});
        for (int p = 1 + receipt % 10; p <= kProducts; p += 10)
            db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                       "date_realization) VALUES (?, ?, ?, ?, ?, 0, 1, ?)",
                       {p, p % 10 ? 40.0 : 40000.0, receipt, 10.0 + p % 7, p % 10 ? 2 : 1,
                        d.addDays(30 + p % 20).toString(Qt::ISODate)});
    }
    for (int day = 1; day <= kDays; ++day) {
        db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, filtr, SUM) VALUES (?, ?, 0, 1, ?, 0, 0)",
                   {day, kFirstDay.addDays(day - 1).toString(Qt::ISODate), QString::number(day)});
        for (int j = 0; j < kDishes; ++j) {
            db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)",
                       {1 + (day * 31 + j) % kCards, day, 1 + j % 4});
            const qlonglong point = db.lastInsertId();
            for (int t = 1; t <= kTypes; ++t)
                db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                           {point, t, 20 + 5 * t});
        }
    }
    t.commit();
}

// Calculates, saves and posts one day menu; returns the saved menu-requirement.
int postDay(dao::Database &db, int day)
{
    const core::ProgramOptions options = benchOptions();
    const auto copy = requirement::calculateWorkingRequirement(db, day, options);
    requirement::PostingRequest post;
    post.dayMenuId = day;
    post.workId = copy.workId;
    post.silent = true;
    const auto r = requirement::ВыполнитьРасход(db, post, options);
    requirement::deleteWorkingRequirement(db, copy.workId);
    db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
    db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
    return r.requirementId;
}

double readAll(sqlite3 *h, const char *sql, int param)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (param)
        sqlite3_bind_int(st, 1, param);
    volatile size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            bytes = bytes + size_t(sqlite3_column_bytes(st, i)) + (sqlite3_column_text(st, i) ? 1 : 0);
    sqlite3_finalize(st);
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

    // One menu-requirement calculated and saved, against its bare reads.
    std::vector<double> ours, bare;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        dao::Transaction t(*db);
        const auto copy = requirement::calculateWorkingRequirement(*db, day, options);
        requirement::SaveRequest save;
        save.dayMenuId = day;
        save.workId = copy.workId;
        requirement::saveWorkingRequirement(*db, save, options);
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        // t rolls back: every run starts from the same database

        double b = readAll(db->handle(),
                           "SELECT p.id_card_recipe, p.id_eating, q.id_type_eating, q.quantity, r.id_product, r.brutto, "
                           "r.netto, o.output1 FROM day_menu_point AS p JOIN quantity_eating AS q "
                           "ON q.id_day_menu_point = p.id JOIN recipes AS r ON r.id_card_recipes = p.id_card_recipe "
                           "LEFT JOIN output AS o ON o.id_card_recipe = p.id_card_recipe "
                           "AND o.id_type_eating = q.id_type_eating WHERE p.id_day_menu = ?",
                           day);
        b += readAll(db->handle(),
                     "SELECT s.id, s.id_product, s.quantity, s.id_ed_izmer, r.rdate, r.status FROM storage AS s "
                     "LEFT JOIN receipt AS r ON r.id = s.id_receipt",
                     0);
        b += readAll(db->handle(),
                     "SELECT e.id_storage, e.quantity, d.ddate, d.status FROM expense AS e "
                     "JOIN expence_docum AS d ON d.id = e.id_expence_docum",
                     0);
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
        requirement::ВыполнитьРасход(*db, post, options);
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
    return 0;
}
