#pragma once
// A kitchen for automatic ordering: flour kept in kilograms (rule 3), one
// dish taking 100 g of it per 100 g portion, two menu types with their own
// consumer type, plan days and the dish on every day, and two storages.

#include "costing/costingfixture.h"
#include "core/options.h"

namespace ordertest {

using namespace costingtest;

inline void kitchen(dao::Database &db)
{
    unit(db, 1, "г", 1);
    unit(db, 2, "кг", 1000);
    product(db, 1, "Мука", 2, 40);
    db.execute("UPDATE products SET rule_okr = 3 WHERE id = 1");
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Второй')");
    db.execute("INSERT INTO eating (id, ename) VALUES (1, 'Обед')");
    card(db, 1, "Блины");
    line(db, 1, 1, 100, 80);
    for (int menu : {1, 2}) {
        db.execute("INSERT INTO type_menu (id, tname, status) VALUES (?, ?, 2)",
                   {menu, menu == 1 ? "Основное" : "Диетическое"});
        db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (?, ?, -1, ?)",
                   {menu, menu == 1 ? "Дети" : "Взрослые", menu});
        output(db, 1, menu, 100);
        for (int d = 1; d <= 3; ++d) {
            const int day = menu * 10 + d;
            db.execute("INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, ?)",
                       {day, QStringLiteral("День %1").arg(d), menu});
            db.execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, 1, 1)", {day});
        }
    }
}

// Settings of a menu type: its storage, the days an order covers and the
// count of its consumer type (the type has the menu type's id).
inline void setting(dao::Database &db, int menuType, int storage, int days, int consumers)
{
    db.execute("INSERT INTO AvtZak (id_storge, id_type_menu, day) VALUES (?, ?, ?)", {storage, menuType, days});
    db.execute("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (?, ?, ?)",
               {db.lastInsertId(), menuType, consumers});
}

inline core::ProgramOptions options()
{
    core::ProgramOptions o;
    o.warehouse = true;
    o.roundingDigits = 3;
    return o;
}

}  // namespace ordertest
