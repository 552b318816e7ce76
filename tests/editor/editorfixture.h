/*
 * Fills a test database by running one insert after another on the base fixture's connection and
 * keeping each new row's id in `ids`. Later inserts bind ids stored by earlier ones, so a parent
 * row has to come before the rows that refer to it. Tests then hand these ids to the editor or to
 * their own queries.
 */
#pragma once
// A new database with a few rows in every table the row editor's lookup
// lists read: one of each master row, so that every list of every field set
// has something to show and the tests know the ids.

#include "lists/listsfixture.h"

namespace editortest {

// A field stays 0 until its insert has run, so binding it too early would store 0 as a reference.
struct Ids {
    int category = 0, culinary = 0, collection = 0, card = 0, card2 = 0, menuType = 0, consumerType = 0,
        day = 0, group = 0, unit = 0, product = 0, product2 = 0, vitamin = 0, storage = 0, lot = 0,
        line = 0, norm = 0, room = 0, equipment = 0, meal = 0, currency = 0;
};

class Fixture : public liststest::Fixture {
public:
    // The base constructor has finished by now, so `db` and `exec()` are ready to use.
    Fixture()
    {
        auto add = [this](const char *sql, const dao::Params &params = {}) {
            exec(QString::fromUtf8(sql), params);
            // Read straight after its own insert, since another insert on this connection would
            // replace the value.
            return int(db->lastInsertId());
        };
        ids.category = add("insert into type_meal (tname) values ('Супы')");
        ids.culinary = add("insert into type_culinary (cname) values ('Варка')");
        ids.collection = add("insert into receptur (namev, namesh) values ('Сборник 2011', 'С2011')");
        ids.card = add("insert into card_recipes (cname, number, numrec, id_type_meal, id_type_culinary, id_receptur) "
                       "values ('Суп гороховый', '12', '5', ?, ?, ?)",
                       {ids.category, ids.culinary, ids.collection});
        // Gets no ingredient line, unlike the first card.
        ids.card2 = add("insert into card_recipes (cname, number, numrec, id_type_meal, id_type_culinary, id_receptur) "
                        "values ('Каша', '13', '6', ?, ?, ?)",
                        {ids.category, ids.culinary, ids.collection});
        ids.menuType = add("insert into type_menu (tname, status, sezon) values ('Основное', 2, 1)");
        ids.consumerType = add("insert into type_eating (ename, shname, status, id_type_menu) "
                               "values ('Дети 7-11 лет', '7-11', -1, ?)",
                               {ids.menuType});
        ids.day = add("insert into days (dname, id_type_menu) values ('День 1', ?)", {ids.menuType});
        ids.group = add("insert into product_group (pname) values ('Овощи')");
        // `koef` is the number of grams in one unit, so 1 кг is 1000.
        ids.unit = add("insert into ed_izmer (ename, koef) values ('кг', 1000)");
        ids.product = add("insert into products (pname, id_product_group, id_ed_izmer, time_period, rule_okr) "
                          "values ('Картофель', ?, ?, 2, 3)",
                          {ids.group, ids.unit});
        // Starts with a different letter from the first product, so typing "М" completes to this
        // one.
        ids.product2 = add("insert into products (pname, id_product_group, id_ed_izmer, time_period, rule_okr) "
                           "values ('Морковь', ?, ?, 2, 3)",
                           {ids.group, ids.unit});
        ids.vitamin = add("insert into vitamin (vname, shname, ispCard) values ('Витамин C', 'C', -1)");
        ids.storage = add("insert into STORAGES (name) values ('Склад №1')");
        // 10 units at 25.5 make the sum of 255 that the stock lot test expects.
        ids.lot = add("insert into storage (id_product, id_ed_izmer, quantity, cost, IDSS, status, rddate) "
                      "values (?, ?, 10, 25.5, ?, -1, '2020-01-01')",
                      {ids.product, ids.unit, ids.storage});
        ids.line = add("insert into recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                       "values (?, ?, 120, 100, 0, 0, 0)",
                       {ids.card, ids.product});
        ids.norm = add("insert into norms (gname, id_type_eating, norm, id_product) values ('Овощи', ?, 250, ?)",
                       {ids.consumerType, ids.product});
        ids.room = add("insert into ROOM (Name) values ('Кухня')");
        ids.equipment = add("insert into OBORUDOV (Naim, Marka) values ('Плита', 'ПЭ-4')");
        // Reuses the lowest meal id if there is one. On an empty table min() gives NULL, toInt()
        // makes it 0, and a meal is inserted.
        ids.meal = int(db->scalar(QStringLiteral("select min(id) from eating")).toInt());
        if (ids.meal == 0)
            ids.meal = add("insert into eating (ename) values ('Завтрак')");
        ids.currency = add("insert into valuta (namev, shnamev, status) values ('Рубль', 'руб.', -1)");
    }

    // Zeroed before the constructor body runs, although declared after it.
    Ids ids;
};

}  // namespace editortest
