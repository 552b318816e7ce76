#pragma once
// A small kitchen for the designed prints: a mashed-potato card with two
// products and the outputs of two active consumer types (and one inactive),
// vitamin C, a unit in kilograms and two approved receipts.

#include "reportsfixture.h"

namespace reportstest {

struct Kitchen {
    static constexpr int Card = 10;
    static constexpr int Potato = 1;
    static constexpr int Carrot = 2;
    static constexpr int Store = 5;
    static constexpr int OtherStore = 6;

    explicit Kitchen(Fixture &f)
    {
        f.exec("DELETE FROM recipes");
        f.exec("DELETE FROM output");
        f.exec("DELETE FROM receptur");
        f.exec("DELETE FROM CARD_VITAMIN");
        f.exec("INSERT INTO receptur (ID, namev, namesh) VALUES (1, 'Сборник рецептур 2004', 'Сб. 2004')");
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Гарниры')");
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
        f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
               "(1, 'Дети 3-7 лет', 'Д3-7', -1, 1), (2, 'Дети 1-3 лет', 'Я1-3', -1, 1), (3, 'Архив', 'Арх', 0, 1)");
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        f.exec("INSERT INTO products (id, pname, protein, fat, carbohyd, calories, id_ed_izmer, plpris) VALUES "
               "(1, 'Картофель', 2, 0.4, 16.3, 77, 1, 30), (2, 'Морковь', 1.3, 0.1, 6.9, 35, 1, 40)");
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)");
        f.exec("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (1, 1, 20), (2, 1, 5)");
        f.exec("INSERT INTO card_recipes (id, number, numRec, cname, description, orgOc, id_type_meal, "
               "id_type_culinary, id_receptur, nacenka) VALUES (10, 12, '45', 'Пюре картофельное', "
               "'Картофель очистить, сварить, протереть.', 'Консистенция однородная', 1, 1, 1, 20)");
        f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (10, 1, 120, 90), "
               "(10, 2, 20, 16)");
        f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (10, 1, 150), (10, 2, 100), "
               "(10, 3, 200)");
        f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (5, 'Основной'), (6, 'Запасной')");
        f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '1', '2024-03-01', -1), "
               "(2, '2', '2024-03-10', -1)");
        // Potato at 50 a kilogram, then 60 on the second storage; carrot at 40.
        f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, status) VALUES "
               "(1, 1, 1, 100, 50, 1, 5, 0), (2, 1, 2, 100, 40, 1, 5, 0), (3, 2, 1, 100, 60, 1, 6, 0)");
        f.exec("UPDATE INF SET NACEN = -1, NACEN_PR = 10, Sezonnost = 0");
        core::reloadOptions();
    }

    // Expenses of 10 kg of potato and 5 of carrot on 05.03 and 30 kg of potato
    // on 20.03, a write-off of 2 kg on 12.03; an expense not approved.
    static void addMovements(Fixture &f)
    {
        f.exec("DELETE FROM expense");
        f.exec("DELETE FROM expence_docum");
        f.exec("DELETE FROM spisanie_point");
        f.exec("DELETE FROM spisanie");
        f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (1, '7', '2024-03-05', -1), "
               "(2, '8', '2024-03-20', -1), (3, '9', '2024-03-21', 0)");
        f.exec("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (1, 10, 1), (2, 5, 1), (3, 30, 2), "
               "(1, 99, 3)");
        f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (1, '3', '2024-03-12', -1)");
        f.exec("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (1, 1, 2, 'Порча')");
    }
};

}  // namespace reportstest
