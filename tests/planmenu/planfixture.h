/*
 * Builds plan-menu test data through SQL on the database held by the base fixture, and reads it
 * back for checks. The adding helpers go through one insert function and return the new row's id,
 * which the case passes on to the next helper. Parents therefore come first: a menu type before
 * its days, then a day, a meal and a card before the plan row joining them.
 */
#pragma once
// A plan-menu on the program's real schema: menu types, planned days, meals,
// dish categories, cards and plan rows made by the cases as they need them.

#include "lists/listsfixture.h"

namespace plantest {

class Fixture : public liststest::Fixture {
public:
    // The base fixture is built first, so its database is ready here. Only these two tables are
    // emptied; a case should not assume that others start with no rows.
    Fixture() { exec(QStringLiteral("DELETE FROM eating")); exec(QStringLiteral("DELETE FROM plan_menu")); }

    int insert(const QString &sql, const dao::Params &params = {})
    {
        exec(sql, params);
        // The id belongs to the latest insert on this connection, so no other statement may come
        // between exec and this call.
        return int(db->lastInsertId());
    }
    int menuType(const QString &name, int status = 2)
    {
        return insert(QStringLiteral("insert into type_menu (tname, status) values (?, ?)"), {name, status});
    }
    int day(int typeMenu, const QString &name)
    {
        return insert(QStringLiteral("insert into days (dname, id_type_menu) values (?, ?)"), {name, typeMenu});
    }
    // Names run from День 1 and ids follow the same order, so ids[0] is День 1; a count of zero or
    // less gives an empty list.
    QList<int> days(int typeMenu, int count)
    {
        QList<int> ids;
        for (int i = 1; i <= count; ++i)
            ids << day(typeMenu, QStringLiteral("День %1").arg(i));
        return ids;
    }
    int meal(const QString &name) { return insert(QStringLiteral("insert into eating (ename) values (?)"), {name}); }
    int category(const QString &name)
    {
        return insert(QStringLiteral("insert into type_meal (tname) values (?)"), {name});
    }
    int card(const QString &name, int category = 0, const QVariant &number = {}, const QVariant &numrec = {})
    {
        return insert(QStringLiteral("insert into card_recipes (cname, id_type_meal, number, numrec) values (?, ?, ?, ?)"),
                      {name, category, number, numrec});
    }
    // All three ids are plain ints, so swapped arguments would still compile; keep to day, meal,
    // card.
    int plan(int day, int meal, int card)
    {
        return insert(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes) values (?, ?, ?)"),
                      {day, meal, card});
    }
    // "card/meal" of a day's rows in key order.
    QStringList rowsOf(int day)
    {
        QStringList out;
        // Left joins keep a plan row whose card or meal has no match, so a dangling id still shows
        // up as an entry.
        dao::Recordset rs = db->snapshot(
            QStringLiteral("select c.cname, e.ename from plan_menu as p left join card_recipes as c on c.id = p.id_card_recipes"
                           " left join eating as e on e.id = p.id_eating where p.id_day = ? order by p.id"),
            {day});
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + QLatin1Char('/') + rs.value(1).toString();
        return out;
    }
    int count(const QString &sql, const dao::Params &params = {}) { return int(db->scalar(sql, params).toLongLong()); }
};

}  // namespace plantest
