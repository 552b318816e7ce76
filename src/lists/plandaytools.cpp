/*
 * Walks along the ordered days of a plan-menu, copies days with their dishes and clears a consumer
 * type's dependent rows. The walks share the list overload of StepPlanDay, and 0 is their answer
 * for no such day. The two writing functions each commit once, after their last statement.
 */
#include "lists/plandaytools.h"

#include "platform/dao/dao.h"

namespace lists {

int StepPlanDay(const QList<int> &days, int dayId, int steps)
{
    if (steps < 0)
        return 0;
    const qsizetype from = days.indexOf(dayId);
    if (from < 0 || from + steps >= days.size())
        return 0;
    return days.at(from + steps);
}

int StepPlanDay(dao::Database &db, int dayId, int steps, int typeMenuId)
{
    QList<int> days;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id from days where id_type_menu = ? order by id"),
                                    {typeMenuId});
    for (; !rs.eof(); rs.moveNext())
        days << int(rs.value(0).toLongLong());
    return StepPlanDay(days, dayId, steps);
}

int StepPlanDayInCycle(const QList<int> &days, int dayId, int steps)
{
    const qsizetype from = days.indexOf(dayId);
    if (from < 0 || steps < 0)
        return 0;
    // Whole rounds change nothing, so only the remainder is walked. The list cannot be empty here,
    // since the day was found in it, so the division is defined.
    steps %= int(days.size());
    const int toLast = int(days.size() - 1 - from);
    // The step from the last day to the first uses up one place, hence the extra 1. With days 10,
    // 20, 30, 40, three steps from 30: toLast is 1, so 3 - 1 - 1 = 1 step from 10 gives 20.
    return steps <= toLast ? StepPlanDay(days, dayId, steps) : StepPlanDay(days, days.first(), steps - toLast - 1);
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
        // Must be read before the dishes are inserted, as those inserts would replace it with a
        // plan_menu id.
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
    // Dependent rows go first: they are found through their norms, so deleting the norms earlier
    // would leave them behind. The same holds for fnorms_vit and fnorms below.
    db.execute(QStringLiteral("delete from norms_point where id_norms in (select id from norms where id_type_eating = ?)"),
               {typeEatingId});
    db.execute(QStringLiteral("delete from norms where id_type_eating = ?"), {typeEatingId});
    db.execute(QStringLiteral("delete from fnorms_vit where idf in (select idf from fnorms where id_type_eating = ?)"),
               {typeEatingId});
    db.execute(QStringLiteral("delete from fnorms where id_type_eating = ?"), {typeEatingId});
    tx.commit();
}

}  // namespace lists
