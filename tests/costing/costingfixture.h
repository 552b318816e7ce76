#pragma once
// A small kitchen database for the costing tests: just the tables and
// columns that costing reads, under the schema's own names.

#include "platform/dao/dao.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace costingtest {

inline std::unique_ptr<dao::Database> makeDatabase()
{
    auto db = dao::Database::openMemory();
    const QStringList ddl = {
        "CREATE TABLE type_meal (id INTEGER PRIMARY KEY AUTOINCREMENT, tname VARCHAR(255))",
        "CREATE TABLE card_recipes (id INTEGER PRIMARY KEY AUTOINCREMENT, cname VARCHAR(255), id_type_meal INTEGER, "
        "fat FLOAT, protein FLOAT, carbohyd FLOAT, calories FLOAT, cost FLOAT, pr_fat FLOAT, pr_protein FLOAT, "
        "pr_carbohyd FLOAT, pr_calories FLOAT, fat_vih FLOAT, protein_vih FLOAT, carbohyd_vih FLOAT, "
        "calories_vih FLOAT, vih INTEGER, nacenka FLOAT)",
        "CREATE TABLE recipes (id INTEGER PRIMARY KEY AUTOINCREMENT, id_card_recipes INTEGER, id_product INTEGER, "
        "brutto FLOAT, netto FLOAT, isComment BOOLEAN, isVariant BOOLEAN, id_MainCard INTEGER, comment VARCHAR(255), "
        "isCard BOOLEAN)",
        "CREATE TABLE output (id INTEGER PRIMARY KEY AUTOINCREMENT, id_card_recipe INTEGER, id_type_eating INTEGER, "
        "output1 INTEGER, output2 INTEGER, output3 INTEGER)",
        "CREATE TABLE type_eating (id INTEGER PRIMARY KEY AUTOINCREMENT, ename VARCHAR(255), shname VARCHAR(50), "
        "status BOOLEAN, id_type_menu INTEGER)",
        "CREATE TABLE ed_izmer (id INTEGER PRIMARY KEY AUTOINCREMENT, ename VARCHAR(50), koef FLOAT)",
        "CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, id_ed_izmer INTEGER, fat FLOAT, protein FLOAT, "
        "carbohyd FLOAT, calories FLOAT, plpris FLOAT, rule_okr INTEGER, procNe FLOAT, PNAME TEXT)",
        "CREATE TABLE vitamin (id INTEGER PRIMARY KEY AUTOINCREMENT, vname VARCHAR(255), shname VARCHAR(10), "
        "ispCard BOOLEAN)",
        "CREATE TABLE vitamin_quantity (id INTEGER PRIMARY KEY AUTOINCREMENT, id_product INTEGER, id_vitamin INTEGER, "
        "quantity FLOAT)",
        "CREATE TABLE CARD_VITAMIN (IDcv INTEGER PRIMARY KEY AUTOINCREMENT, id_vitamin INTEGER, "
        "id_card_recipes INTEGER, kol FLOAT, kolpr FLOAT, kol_vih FLOAT, vih INTEGER)",
        "CREATE TABLE SEZON (idSEZ INTEGER PRIMARY KEY AUTOINCREMENT, id_PRODUCT INTEGER, DAY_N INTEGER, "
        "MES_N INTEGER, DAY_O INTEGER, MES_O INTEGER, PROZ FLOAT)",
        "CREATE TABLE receipt (id INTEGER PRIMARY KEY AUTOINCREMENT, rdate DATETIME, status BOOLEAN)",
        "CREATE TABLE storage (id INTEGER PRIMARY KEY AUTOINCREMENT, id_product INTEGER, quantity FLOAT, "
        "id_receipt INTEGER, cost FLOAT, id_ed_izmer INTEGER, status BOOLEAN, IDSS INTEGER, rddate DATETIME)",
        "CREATE TABLE INF (IDLU INTEGER PRIMARY KEY AUTOINCREMENT, Sezonnost BOOLEAN, NACEN BOOLEAN, NACEN_PR FLOAT)",
        "CREATE TABLE type_menu (id INTEGER PRIMARY KEY AUTOINCREMENT, tname VARCHAR(255), status INTEGER)",
        "CREATE TABLE days (id INTEGER PRIMARY KEY AUTOINCREMENT, dname VARCHAR(255), id_type_menu INTEGER)",
        "CREATE TABLE plan_menu (id INTEGER PRIMARY KEY AUTOINCREMENT, id_day INTEGER, id_eating INTEGER, "
        "id_card_recipes INTEGER, id_type_meal INTEGER)",
        "CREATE TABLE day_menu (id INTEGER PRIMARY KEY AUTOINCREMENT, ddate DATETIME, id_type_menu INTEGER)",
        "CREATE TABLE day_menu_point (id INTEGER PRIMARY KEY AUTOINCREMENT, id_card_recipe INTEGER, "
        "id_day_menu INTEGER, id_eating INTEGER)",
        "CREATE TABLE quantity_eating (id INTEGER PRIMARY KEY AUTOINCREMENT, id_day_menu_point INTEGER, "
        "id_type_eating INTEGER, quantity INTEGER)",
        "CREATE TABLE MENUTR_POINT (IDMP INTEGER PRIMARY KEY AUTOINCREMENT, id_product INTEGER, "
        "id_type_eating INTEGER, id_eating INTEGER, id_card INTEGER, kol DOUBLE, kolv DOUBLE, output FLOAT, IDM INTEGER)",
        "CREATE TABLE MENUTR_POINT1 (IDMP1 INTEGER PRIMARY KEY AUTOINCREMENT, id_product INTEGER, "
        "id_type_eating INTEGER, id_eating INTEGER, id_card INTEGER, kol DOUBLE, kolv DOUBLE, output FLOAT, "
        "ost DOUBLE, IDM1 INTEGER)",
    };
    for (const QString &sql : ddl)
        db->execute(sql);
    return db;
}

// Shorthands for fixture rows.
inline void unit(dao::Database &db, int id, const QString &name, double koef)
{
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (?, ?, ?)", {id, name, koef});
}

inline void product(dao::Database &db, int id, const QString &name, int unitId, double plpris = 0)
{
    db.execute("INSERT INTO products (id, PNAME, id_ed_izmer, plpris) VALUES (?, ?, ?, ?)", {id, name, unitId, plpris});
}

inline void card(dao::Database &db, int id, const QString &name, int category = 1)
{
    db.execute("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (?, ?, ?)", {id, name, category});
}

enum LineKind { Product, Nested, Comment, Variant };

inline void line(dao::Database &db, int cardId, int item, double brutto, double netto, LineKind kind = Product)
{
    db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {cardId, item, brutto, netto, kind == Comment ? -1 : 0, kind == Variant ? -1 : 0, kind == Nested ? -1 : 0});
}

inline void output(dao::Database &db, int cardId, int typeId, int grams)
{
    db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)", {cardId, typeId, grams});
}

inline void receiptLot(dao::Database &db, int productId, const QString &date, bool approved, double cost, int unitId,
                       int storageId = 1)
{
    db.execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)", {date, approved ? -1 : 0});
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
               "VALUES (?, 10, ?, ?, ?, 0, ?)",
               {productId, db.lastInsertId(), cost, unitId, storageId});
}

inline void openingLot(dao::Database &db, int productId, const QVariant &date, double cost, int unitId, int storageId = 1)
{
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (?, 10, 0, ?, ?, -1, ?, ?)",
               {productId, cost, unitId, storageId, date});
}

inline void options(dao::Database &db, bool seasonal, bool markup, double general)
{
    db.execute("DELETE FROM INF");
    db.execute("INSERT INTO INF (IDLU, Sezonnost, NACEN, NACEN_PR) VALUES (1, ?, ?, ?)",
               {seasonal ? -1 : 0, markup ? -1 : 0, general});
}

inline void window(dao::Database &db, int productId, int mesN, int mesO, double proz)
{
    db.execute("INSERT INTO SEZON (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) VALUES (?, 1, ?, 31, ?, ?)",
               {productId, mesN, mesO, proz});
}

}  // namespace costingtest
