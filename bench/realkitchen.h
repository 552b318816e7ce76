#pragma once
// A kitchen as a school's looks after three years of use, for the benchmarks
// of what a cook waits on at its scale: 300 products (most in kilograms
// rounded to two or three places, some in grams and pieces), 400 dishes of 8
// to 13 products, 4 consumer types, a 20-day plan-menu with its automatic
// ordering settings, a day menu of 30 dishes on every day, deliveries weighed
// to the gram whenever a product runs short (use-by 5 to 30 days on), and
// every day posted through the program's own calculation and posting, so
// its lots are drawn and left as the program leaves them.
//
// The file is made in a folder of its own (the program's create and open
// runs) and, with BENCH_CACHE=<folder>, kept there as real<days>.db and
// copied from there on the next run.

#include "kitchen.h"
#include "storeroom.h"

#include "core/options.h"
#include "platform/dao/dao.h"
#include "requirement/posting.h"
#include "requirement/workingcopy.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace realkitchen {

constexpr int kProducts = 300;
constexpr int kCards = 400;
constexpr int kTypes = 4;
constexpr int kMeals = 4;
constexpr int kDishes = 30;
constexpr int kPlanDays = 20;
const QDate kFirstDay(2022, 9, 1);

using kitchen::options;

// The unit of a product: grams for every tenth, pieces of 50 g for every
// fifteenth, kilograms for the rest.
inline int unitOf(int product)
{
    return product % 10 == 0 ? 1 : product % 15 == 0 ? 3 : 2;
}

inline double koefOf(int product)
{
    switch (unitOf(product)) {
    case 1: return 1;
    case 3: return 50;
    default: return 1000;
    }
}

// Kilograms round to two places (three for every third product); grams and
// pieces to whole ones.
inline int ruleOf(int product)
{
    return unitOf(product) != 2 ? 1 : product % 3 == 0 ? 4 : 3;
}

inline void referenceBooks(dao::Database &db)
{
    QRandomGenerator random(64);
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'кг', 1000), (3, 'шт', 50)");
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
    db.execute("INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (1, 'Основное', 2, 100)");
    for (int e = 1; e <= kMeals; ++e)
        db.execute("INSERT INTO eating (id, ename) VALUES (?, ?)", {e, QStringLiteral("Прием %1").arg(e)});
    for (int t = 1; t <= kTypes; ++t)
        db.execute("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (?, ?, ?, -1, 1)",
                   {t, QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t)});
    for (int p = 1; p <= kProducts; ++p)
        db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr, plpris, time_storage, time_period) "
                   "VALUES (?, ?, ?, ?, ?, ?, 2)",
                   {p, QStringLiteral("Продукт %1").arg(p, 3, 10, QLatin1Char('0')), unitOf(p), ruleOf(p),
                    20.0 + p % 90, 5 + p % 26});
    for (int c = 1; c <= kCards; ++c) {
        db.execute("INSERT INTO card_recipes (id, cname, id_type_meal, number, numrec, calories) VALUES (?, ?, 1, ?, ?, ?)",
                   {c, QStringLiteral("Блюдо %1").arg(c), QString::number(c), QString::number(c % 60),
                    60 + c % 250});
        const int lines = 8 + random.bounded(6);
        for (int i = 0; i < lines; ++i) {
            // Some products (the first fifty) are in most dishes.
            const int p = random.bounded(5) == 0 ? 1 + random.bounded(50) : 1 + random.bounded(kProducts);
            const double brutto = unitOf(p) == 3 ? 0.5 : 3.0 + random.bounded(60);
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, ?, ?, 0, 0, 0)",
                       {c, p, brutto, std::round(brutto * 850) / 1000});
        }
        for (int t = 1; t <= kTypes; ++t)
            db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)",
                       {c, t, 150 + 25 * t});
    }
    // The plan-menu: 20 days of 30 dishes, and its ordering settings.
    for (int d = 1; d <= kPlanDays; ++d) {
        db.execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)", {d, QStringLiteral("День %1").arg(d)});
        for (int j = 0; j < kDishes; ++j)
            db.execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)",
                       {d, 1 + j % kMeals, 1 + (d * 53 + j * 13) % kCards});
    }
    db.execute("UPDATE type_menu SET alldays = -1 WHERE id = 1");
    db.execute("INSERT INTO AvtZak (IDAvt, id_storge, id_type_menu, day) VALUES (1, 1, 1, 5)");
    for (int t = 1; t <= kTypes; ++t)
        db.execute("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (1, ?, ?)", {t, 40 + 20 * t});
}

// The consumers of a type on a day.
inline int consumers(int day, int type)
{
    return 30 + 15 * type + (day * 7 + type * 3) % 11;
}

// The day menu of day `day` (1 = kFirstDay): the plan day it follows, with
// its counts.
inline void dayMenu(dao::Database &db, int day)
{
    const int planDay = 1 + (day - 1) % kPlanDays;
    db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, filtr, SUM) VALUES (?, ?, 0, 1, ?, 0, 0)",
               {day, kFirstDay.addDays(day - 1).toString(Qt::ISODate), QString::number(day)});
    for (int j = 0; j < kDishes; ++j) {
        db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)",
                   {1 + (planDay * 53 + j * 13) % kCards, day, 1 + j % kMeals});
        const qlonglong point = db.lastInsertId();
        for (int t = 1; t <= kTypes; ++t)
            db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                       {point, t, consumers(day, t)});
    }
}

// Seconds of posting every day; `days` days from kFirstDay on. Each day's
// menu-requirement is calculated first; a product whose stock would not
// last two days of that need is delivered, four to seven days of it
// weighed to the gram; then the day is posted.
inline double history(dao::Database &db, int days)
{
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator random(65);
    std::map<int, double> stock;  // by product, what the deliveries left after the days' needs
    int receipt = 0;
    const core::ProgramOptions o = options();
    for (int day = 1; day <= days; ++day) {
        const QDate date = kFirstDay.addDays(day - 1);
        {
            dao::Transaction t(db);
            dayMenu(db, day);
            t.commit();
        }
        const auto copy = requirement::calculateWorkingRequirement(db, day, o, [](const QString &) {});
        std::map<int, double> need;
        for (dao::Recordset rs = db.snapshot("SELECT id_product, sum(kolv) FROM MENUTR_POINT1 WHERE IDM1 = ? "
                                             "GROUP BY id_product",
                                             {copy.workId});
             !rs.eof(); rs.moveNext())
            need[rs.value(0).toInt()] = rs.value(1).toDouble();
        {
            dao::Transaction t(db);
            bool opened = false;
            for (const auto &[p, q] : need) {
                if (stock[p] > 2 * q)
                    continue;
                const double grams = std::ceil(q * (4 + p % 4) * koefOf(p) * (1.02 + random.bounded(8) / 100.0)) +
                                     random.bounded(997);
                const double quantity = unitOf(p) == 3 ? std::ceil(grams / 50) : std::round(grams) / koefOf(p);
                if (!opened) {
                    ++receipt;
                    db.execute("INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (?, ?, -1, ?)",
                               {receipt, date.toString(Qt::ISODate), QString::number(receipt)});
                    opened = true;
                }
                db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                           "date_realization) VALUES (?, ?, ?, ?, ?, 0, 1, ?)",
                           {p, quantity, receipt, 20.0 + p % 90 + random.bounded(100) / 100.0, unitOf(p),
                            date.addDays(5 + p % 26).toString(Qt::ISODate)});
                stock[p] += quantity;
            }
            t.commit();
        }
        for (const auto &[p, q] : need)
            stock[p] -= q;
        requirement::PostingRequest post;
        post.dayMenuId = day;
        post.workId = copy.workId;
        post.silent = true;
        const auto r = requirement::ВыполнитьРасход(db, post, o);
        requirement::deleteWorkingRequirement(db, copy.workId);
        db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
        db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
        if (qEnvironmentVariableIsSet("BENCH_DETAIL") && day % 100 == 0)
            std::fprintf(stderr, "  posted %d days, %.0f s\n", day, timer.nsecsElapsed() / 1e9);
    }
    return timer.nsecsElapsed() / 1e9;
}

// The realistic kitchen of `days` posted days in `folder` as stock.db,
// opened as the program's database (core::database()).
inline dao::Database &open(const QString &folder, int days)
{
    const QString cache = qEnvironmentVariable("BENCH_CACHE");
    const QString cached = cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("real%1.db").arg(days));
    const QString path = QDir(folder).filePath(QStringLiteral("stock.db"));
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QFile::remove(path);
        if (!QFile::copy(cached, path))
            qFatal("cannot copy %s", qPrintable(cached));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        core::resetState();
        core::setDatabase(dao::Database::open(path));
        return *core::database();
    }
    dao::Database &db = kitchen::openKitchen(folder);
    for (const char *table : {"days", "plan_menu", "AvtZak", "AvtZak_Point", "day_menu", "day_menu_point",
                              "quantity_eating"})
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    {
        dao::Transaction t(db);
        referenceBooks(db);
        t.commit();
    }
    const double seconds = history(db, days);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::fprintf(stderr, "  the realistic kitchen of %d days made in %.0f s: %lld lots, %lld issue lines\n", days,
                     seconds, db.scalar("SELECT count(*) FROM storage").toLongLong(),
                     db.scalar("SELECT count(*) FROM expense").toLongLong());
    if (!cached.isEmpty()) {
        QDir().mkpath(cache);
        QFile::remove(cached);
        db.execute("VACUUM INTO ?", {cached});
    }
    return db;
}

}  // namespace realkitchen
