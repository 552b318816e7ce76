#include "lists/plandaytools.h"

#include "platform/dao/dao.h"

namespace lists {

int StepPlanDay(dao::Database &db, int dayId, int steps, int typeMenuId)
{
    if (steps < 0)
        return 0;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id from days where id_type_menu = ? order by id"),
                                    {typeMenuId});
    int left = -1;  // places still to go once the start day was passed
    for (; !rs.eof(); rs.moveNext()) {
        const int id = int(rs.value(0).toLongLong());
        if (left < 0 && id == dayId)
            left = steps;
        else if (left > 0)
            --left;
        else
            continue;
        if (left == 0)
            return id;
    }
    return 0;
}

int copyPlanMenuDays(dao::Database &db, int fromTypeMenuId, int toTypeMenuId, bool skipExistingNames)
{
    dao::Transaction tx(db);
    int copied = 0;
    dao::Recordset days =
        db.snapshot(QStringLiteral("select id, dname from days where id_type_menu = ? order by id"), {fromTypeMenuId});
    for (; !days.eof(); days.moveNext()) {
        const QVariant name = days.value(1);
        if (skipExistingNames
            && db.scalar(QStringLiteral("select count(*) from days where id_type_menu = ? and dname = ?"),
                         {toTypeMenuId, name})
                       .toLongLong()
                   > 0)
            continue;
        db.execute(QStringLiteral("insert into days (dname, id_type_menu) values (?, ?)"), {name, toTypeMenuId});
        const qlonglong newDay = db.lastInsertId();
        db.execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes, id_type_meal)"
                                  " select ?, id_eating, id_card_recipes, id_type_meal from plan_menu"
                                  " where id_day = ? order by id"),
                   {newDay, days.value(0)});
        ++copied;
    }
    tx.commit();
    return copied;
}

void ClearConsumerTypeData(dao::Database &db, int typeEatingId)
{
    dao::Transaction tx(db);
    db.execute(QStringLiteral("delete from output where id_type_eating = ?"), {typeEatingId});
    db.execute(QStringLiteral("delete from norms_point where id_norms in (select id from norms where id_type_eating = ?)"),
               {typeEatingId});
    db.execute(QStringLiteral("delete from norms where id_type_eating = ?"), {typeEatingId});
    db.execute(QStringLiteral("delete from fnorms_vit where idf in (select idf from fnorms where id_type_eating = ?)"),
               {typeEatingId});
    db.execute(QStringLiteral("delete from fnorms where id_type_eating = ?"), {typeEatingId});
    tx.commit();
}

}  // namespace lists
