#pragma once
// The generated kitchen the storeroom benchmarks share: 200 products, 120
// dishes of 8 products, 4 consumer types of one menu type, one storage,
// day menus of 30 dishes, deliveries of every product every ten days, and
// the posting of a day menu as its window does it.

#include "core/options.h"
#include "platform/dao/dao.h"
#include "requirement/posting.h"
#include "requirement/workingcopy.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kitchen {

constexpr int kDishes = 30;
constexpr int kTypes = 4;
constexpr int kCards = 120;
constexpr int kProducts = 200;
const QDate kFirstDay(2024, 9, 2);

inline core::ProgramOptions options()
{
    core::ProgramOptions o;
    o.warehouse = true;
    o.roundingDigits = 3;
    return o;
}

// Units, the storage, the menu type with its meals and consumer types, the
// products (every tenth weighed in grams, the rest in kilograms) and the
// dishes with their outputs.
inline void referenceBooks(dao::Database &db)
{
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
}

// A lot's quantity: 40 kg, or 40,000 g for a product weighed in grams.
inline double lotQuantity(int product)
{
    return product % 10 ? 40.0 : 40000.0;
}

// The approved receipt `receipt` on the day `day`, with a lot of every tenth
// product (those whose number ends as the receipt's does): delivered every
// ten days, each product comes in its turn. Answers the lots as (product, lot).
inline std::vector<std::pair<int, int>> deliverDay(dao::Database &db, const QDate &day, int receipt)
{
    std::vector<std::pair<int, int>> lots;
    db.execute("INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (?, ?, -1, ?)",
               {receipt, day.toString(Qt::ISODate), QString::number(receipt)});
    for (int p = 1 + receipt % 10; p <= kProducts; p += 10) {
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                   "date_realization) VALUES (?, ?, ?, ?, ?, 0, 1, ?)",
                   {p, lotQuantity(p), receipt, 10.0 + p % 7, p % 10 ? 2 : 1,
                    day.addDays(30 + p % 20).toString(Qt::ISODate)});
        lots.emplace_back(p, int(db.lastInsertId()));
    }
    return lots;
}

// Receipts 1, 2, ... on every day from `from` to `to`.
inline void deliveries(dao::Database &db, const QDate &from, const QDate &to)
{
    int receipt = 0;
    for (QDate d = from; d <= to; d = d.addDays(1))
        deliverDay(db, d, ++receipt);
}

// Day menus 1..days from kFirstDay on, 30 dishes of the four meals, each
// for the four consumer types.
inline void dayMenus(dao::Database &db, int days)
{
    for (int day = 1; day <= days; ++day) {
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
}

// Calculates, saves and posts one day menu, approving its menu-requirement
// and expense; returns the saved menu-requirement.
inline int postDay(dao::Database &db, int day)
{
    const core::ProgramOptions o = options();
    const auto copy = requirement::calculateWorkingRequirement(db, day, o);
    requirement::PostingRequest post;
    post.dayMenuId = day;
    post.workId = copy.workId;
    post.silent = true;
    const auto r = requirement::ВыполнитьРасход(db, post, o);
    requirement::deleteWorkingRequirement(db, copy.workId);
    db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
    db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
    return r.requirementId;
}

// A copy of the database in a file of its own beside it.
inline std::unique_ptr<dao::Database> copyOf(dao::Database &db, const QString &name)
{
    const QString path = QFileInfo(db.path()).dir().filePath(name);
    QFile::remove(path);
    db.execute("VACUUM INTO ?", {path});
    return dao::Database::open(path);
}

// Milliseconds of reading every column of every row, as a bare client would;
// the parameters are bound in order (integers or texts).
inline double readAll(sqlite3 *h, const char *sql, const QVariantList &params)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(h));
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].typeId() == QMetaType::Int)
            sqlite3_bind_int(st, i + 1, params[i].toInt());
        else
            sqlite3_bind_text(st, i + 1, params[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    volatile size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            bytes = bytes + size_t(sqlite3_column_bytes(st, i)) + (sqlite3_column_text(st, i) ? 1 : 0);
    sqlite3_finalize(st);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same with one parameter bound when it is given.
inline double readAll(sqlite3 *h, const char *sql, const QVariant &param = QVariant())
{
    return readAll(h, sql, param.isValid() ? QVariantList{param} : QVariantList{});
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace kitchen
