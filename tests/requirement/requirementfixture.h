#pragma once
// A small kitchen for the menu-requirement tests: the costing fixture's empty
// database of the program's structure, with a menu type grouped by meals,
// two consumer types ("А" and "Б"), a meal, flour kept in kilograms (two
// decimals) and a dish of pancakes whose 100 g portion takes 100 g of flour
// gross and 80 g net.

#include "costing/costingfixture.h"
#include "core/options.h"
#include "requirement/workingcopy.h"

namespace reqtest {

using namespace costingtest;

inline void kitchen(dao::Database &db)
{
    unit(db, 1, "г", 1);
    unit(db, 2, "кг", 1000);
    product(db, 1, "Мука", 2);
    db.execute("UPDATE products SET rule_okr = 3 WHERE id = 1");
    db.execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (1, 'А', -1, 1), (2, 'Б', -1, 1)");
    db.execute("INSERT INTO eating (id, ename) VALUES (1, 'Обед')");
    card(db, 1, "Блины");
    line(db, 1, 1, 100, 80);
    output(db, 1, 1, 100);
    output(db, 1, 2, 100);
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
}

// A day menu with one line of the pancakes per given consumer count (type 1,
// then type 2; 0 leaves the type out).
inline void dayMenu(dao::Database &db, int id, const QString &date, int typeA, int typeB, const QString &nom = "1")
{
    db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, filtr, SUM) VALUES (?, ?, 0, 1, ?, 0, 0)",
               {id, date, nom});
    db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (1, ?, 1)", {id});
    const qlonglong point = db.lastInsertId();
    if (typeA)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 1, ?)",
                   {point, typeA});
    if (typeB)
        db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 2, ?)",
                   {point, typeB});
}

// A lot of flour in kilograms, opening (dated) and with a use-by date.
inline int flourLot(dao::Database &db, const QString &date, double kg, const QVariant &useBy, double cost = 10)
{
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate, "
               "date_realization) VALUES (1, ?, 0, ?, 2, -1, 1, ?, ?)",
               {kg, cost, date, useBy});
    return int(db.lastInsertId());
}

inline core::ProgramOptions warehouseOptions()
{
    core::ProgramOptions o;
    o.warehouse = true;
    o.roundingDigits = 3;
    return o;
}

// The day menu's menu-requirement calculated and saved, its lines keeping
// their meal (grouping 2) or not (1); returns the saved id.
inline int savedRequirement(dao::Database &db, int dayMenuId = 1, int grouping = 2,
                            const core::ProgramOptions &options = warehouseOptions())
{
    const auto copy = requirement::calculateWorkingRequirement(db, dayMenuId, options);
    requirement::SaveRequest save;
    save.dayMenuId = dayMenuId;
    save.workId = copy.workId;
    save.menuGrouping = grouping;
    return requirement::saveWorkingRequirement(db, save, options);
}

}  // namespace reqtest
