/*
 * Writes pasted and moved dishes to plan_menu, deletes the dishes of a cell through the plan
 * tools, and builds the ingredient text of a dish. For a single dish, paste and move run their
 * checks, which may prompt the user, before a transaction is opened, so no transaction waits for
 * an answer. A paste or move reports through TabletWriteResult, where refused means that no write
 * was tried and error that a database call threw. Deleting goes in steps: tabletDeleteScope
 * classifies the cell, tabletDeleteQuestion supplies the text to ask, and DeleteTabletCell acts on
 * the same scope. An id of 0 means none.
 */
#include "planmenu/tabletops.h"

#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace planmenu {

namespace {

// Turns SQL NULL into 0, the value for "none" used here, for a row without a meal as well as for
// min(id) over no rows.
int intOf(const QVariant &v)
{
    return v.isNull() ? 0 : int(v.toLongLong());
}

// Opens no transaction of its own, so the caller must hold one. A meal of 0 is stored as NULL, the
// reverse of what intOf does on reading.
int insertPlanRow(dao::Database &db, int dayId, int mealId, int cardId)
{
    db.execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes) values (?, ?, ?)"),
               {dayId, mealId == 0 ? QVariant() : QVariant(mealId), cardId});
    return int(db.lastInsertId());
}

// Asks whether a dish that stands near the day goes in all the same.
bool repeatAccepted(dao::Database &db, int typeMenuId, int cardId, int dayId, int ignoreRowId)
{
    // ignoreRowId is handed on to the repeat search; 0 names no row. Without a repeat the answer
    // is yes and no question appears.
    const NeighbourDays days = FindNeighbourPlanDays(db, typeMenuId, dayId);
    if (!IsDishRepeatedNearby(db, typeMenuId, cardId, dayId, days, ignoreRowId, false))
        return true;
    return prompts::yesNo(RepeatQuestion, prompts::Icon::Question, false);
}

}  // namespace

TabletWriteResult PasteTabletCopy(dao::Database &db, int typeMenuId, const PlanClipboard &source,
                                  const TabletCellIds &target, bool repeatCheck)
{
    TabletWriteResult r;
    // Nothing is written into a cell without a day.
    if (source.isEmpty() || target.dayId == 0) {
        prompts::information(NoCellMessage);
        r.refused = true;
        return r;
    }
    // A whole-day paste does not use this value, since each of its rows brings its own meal.
    const int meal = target.mealId != 0 ? target.mealId : source.mealId;
    try {
        if (source.planRowId != 0) {
            // The uniqueness check stands first, so the user is not asked about a repeat for a
            // dish that is refused anyway.
            if (!CheckDishUniqueInDay(db, target.dayId, source.cardId, meal, GroupedByMeals, true, 0)
                || (repeatCheck && !repeatAccepted(db, typeMenuId, source.cardId, target.dayId, 0))) {
                r.refused = true;
                return r;
            }
            dao::Transaction tx(db);
            r.lastPlanRowId = insertPlanRow(db, target.dayId, meal, source.cardId);
            tx.commit();
            r.written = true;
            return r;
        }
        dao::Transaction tx(db);
        const bool wholeDay = source.mealId == 0;
        // The left join keeps plan rows whose card has no record; they are copied too, just
        // without a name. Reading in id order makes the copies follow the order of the source.
        dao::Recordset rows = wholeDay
            ? db.snapshot(QStringLiteral("select p.id_eating, p.id_card_recipes, c.cname from plan_menu as p left join"
                                         " card_recipes as c on c.id = p.id_card_recipes where p.id_day = ? order by p.id"),
                          {source.dayId})
            : db.snapshot(QStringLiteral("select p.id_eating, p.id_card_recipes, c.cname from plan_menu as p left join"
                                         " card_recipes as c on c.id = p.id_card_recipes where p.id_day = ?"
                                         " and p.id_eating = ? order by p.id"),
                          {source.dayId, source.mealId});
        for (; !rows.eof(); rows.moveNext()) {
            const int rowMeal = wholeDay ? intOf(rows.value(0)) : meal;
            const int card = intOf(rows.value(1));
            // A conflict drops this row alone and the loop goes on: of five dishes with two
            // already in place, three are written and two are named in skipped.
            if (dishInDayConflict(db, target.dayId, card, rowMeal, GroupedByMeals)) {
                r.skipped.append(rows.value(2).toString());
                continue;
            }
            insertPlanRow(db, target.dayId, rowMeal, card);
            r.written = true;
        }
        tx.commit();
        // Picks the lowest row id of the target day or meal, which can be a row that stood there
        // before the paste.
        r.lastPlanRowId = wholeDay
            ? intOf(db.scalar(QStringLiteral("select min(id) from plan_menu where id_day = ?"), {target.dayId}))
            : intOf(db.scalar(QStringLiteral("select min(id) from plan_menu where id_day = ? and id_eating = ?"),
                              {target.dayId, meal}));
    } catch (const dao::Error &e) {
        // The loop sets written ahead of the commit, so a failed insert has to clear it again, or
        // the caller would take uncommitted rows for stored ones.
        r.written = false;
        r.error = e.message();
    }
    return r;
}

TabletWriteResult MoveTabletDish(dao::Database &db, int typeMenuId, const PlanClipboard &source,
                                 const TabletCellIds &target, bool repeatCheck, bool countMovedRow)
{
    TabletWriteResult r;
    if (source.planRowId == 0 || target.dayId == 0) {
        prompts::information(NoCellMessage);
        r.refused = true;
        return r;
    }
    const int meal = target.mealId != 0 ? target.mealId : source.mealId;
    try {
        // Passes the id of the moved row, where a paste passes 0, because this dish already has a
        // row in the plan.
        if (!CheckDishUniqueInDay(db, target.dayId, source.cardId, meal, GroupedByMeals, false, source.planRowId)
            || (repeatCheck
                && !repeatAccepted(db, typeMenuId, source.cardId, target.dayId, countMovedRow ? 0 : source.planRowId))) {
            r.refused = true;
            return r;
        }
        dao::Transaction tx(db);
        // Row 7 dropped on row 9 keeps its id and just changes its cell. Row 9 dropped on row 4
        // takes the other branch: row 9 receives the card of row 4, row 4 receives the moved card,
        // and both end in the target cell with the moved dish under the lower id.
        if (target.cardId == 0 || source.planRowId <= target.planRowId) {
            // A target without a meal changes the day alone, so the row keeps the meal it had.
            if (target.mealId != 0)
                db.execute(QStringLiteral("update plan_menu set id_day = ?, id_eating = ? where id = ?"),
                           {target.dayId, target.mealId, source.planRowId});
            else
                db.execute(QStringLiteral("update plan_menu set id_day = ? where id = ?"), {target.dayId, source.planRowId});
            r.lastPlanRowId = source.planRowId;
        } else {
            // Dropped on a dish listed before it: the two rows trade contents,
            // so the moved dish comes first in the target cell.
            db.execute(QStringLiteral("update plan_menu set id_eating = (select t.id_eating from plan_menu as t where t.id = ?),"
                                      " id_card_recipes = (select t.id_card_recipes from plan_menu as t where t.id = ?),"
                                      " id_day = (select t.id_day from plan_menu as t where t.id = ?) where id = ?"),
                       {target.planRowId, target.planRowId, target.planRowId, source.planRowId});
            // Has to come second: the update before it reads the old contents of the target row,
            // which this one overwrites. The moved dish itself comes from source and needs no
            // reading.
            db.execute(QStringLiteral("update plan_menu set id_eating = ?, id_card_recipes = ?, id_day = ? where id = ?"),
                       {target.mealId == 0 ? QVariant() : QVariant(target.mealId), source.cardId, target.dayId,
                        target.planRowId});
            r.lastPlanRowId = target.planRowId;
        }
        tx.commit();
        r.written = true;
    } catch (const dao::Error &e) {
        r.error = e.message();
    }
    return r;
}

TabletDeleteScope tabletDeleteScope(const TabletCellIds &ids, const QString &cellText)
{
    if (cellText.isEmpty() && ids.cardId == 0)
        return TabletDeleteScope::None;
    if (ids.dayId == 0 && ids.mealId == 0 && ids.cardId == 0)
        return TabletDeleteScope::None;
    // A total row has text but no card. Without this test one that carries a day id would pass on
    // to Meal or Day, and the whole meal or day would be offered for deletion.
    if (ids.cardId == 0
        && (cellText.contains(QStringLiteral("Суммарный объем")) || cellText.contains(QStringLiteral("Калорийность"))))
        return TabletDeleteScope::None;
    // Goes from the narrowest scope to the widest, since a dish cell may carry meal and day ids as
    // well. Day 3, meal 2, row 15 gives Dish; with row 0 it gives Meal, and with meal 0 too it
    // gives Day.
    if (ids.planRowId != 0)
        return TabletDeleteScope::Dish;
    if (ids.mealId != 0)
        return TabletDeleteScope::Meal;
    return TabletDeleteScope::Day;
}

QString tabletDeleteQuestion(TabletDeleteScope scope)
{
    switch (scope) {
    case TabletDeleteScope::Dish:
        return QStringLiteral("Удалить выбранное блюдо?");
    case TabletDeleteScope::Meal:
        return QStringLiteral("Удалить все блюда из выбранного приема пищи?");
    case TabletDeleteScope::Day:
        return QStringLiteral("Удалить все блюда из выбранного дня?");
    case TabletDeleteScope::None:
        break;
    }
    return {};
}

int DeleteTabletCell(dao::Database &db, TabletDeleteScope scope, const TabletCellIds &ids)
{
    switch (scope) {
    case TabletDeleteScope::Dish:
        return DeletePlanRows(db, {ids.planRowId});
    case TabletDeleteScope::Meal:
        return EmptyPlanMeal(db, ids.dayId, ids.mealId);
    case TabletDeleteScope::Day:
        return EmptyPlanDays(db, {ids.dayId});
    case TabletDeleteScope::None:
        break;
    }
    return 0;
}

// In recipes, id_product points to products or, when isCard is set, to card_recipes, so two
// selects are joined by union all, which also keeps equal lines. Errors are not caught here, so a
// dao::Error reaches the caller.
QString ingredientsTooltip(dao::Database &db, int cardId, int consumerTypeId)
{
    const QString nested = QStringLiteral("ifnull(c.cname, '') || ' №' || ifnull(c.number, '')"
                                          " || case when c.numrec is null then '' else ' (' || c.numrec || ')' end");
    const QString lines = QStringLiteral(" and ifnull(r.isComment, 0) = 0 and ifnull(r.isVariant, 0) = 0");
    QString sql;
    dao::Params params;
    if (consumerTypeId > 0) {
        // A netto of 40 with an output1 of 250 shows as 100. The inner join on output means that a
        // card without an output for this consumer type lists no ingredients.
        sql = QStringLiteral("select p.pname, round(r.netto * o.output1 / 100, 2) from recipes as r join products as p on"
                             " r.id_product = p.id join output as o on o.id_card_recipe = r.id_card_recipes"
                             " where r.id_card_recipes = ? and o.id_type_eating = ? and ifnull(r.isCard, 0) = 0")
            + lines
            + QStringLiteral(" union all select ") + nested
            + QStringLiteral(", round(r.netto * o.output1 / 100, 2) from recipes as r join card_recipes as c on"
                             " r.id_product = c.id join output as o on o.id_card_recipe = r.id_card_recipes"
                             " where r.id_card_recipes = ? and o.id_type_eating = ? and ifnull(r.isCard, 0) <> 0")
            + lines;
        // The ids stand twice because each half of the union has its own placeholders, in this
        // order.
        params = dao::Params{cardId, consumerTypeId, cardId, consumerTypeId};
    } else {
        sql = QStringLiteral("select p.pname, r.netto from recipes as r join products as p on r.id_product = p.id"
                             " where r.id_card_recipes = ? and ifnull(r.isCard, 0) = 0")
            + lines + QStringLiteral(" union all select ") + nested
            + QStringLiteral(", r.netto from recipes as r join card_recipes as c on r.id_product = c.id"
                             " where r.id_card_recipes = ? and ifnull(r.isCard, 0) <> 0")
            + lines;
        params = dao::Params{cardId, cardId};
    }
    QString text = QStringLiteral("Ингредиенты:");
    dao::Recordset rs = db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext())
        text += QLatin1Char('\n') + rs.value(0).toString() + QStringLiteral(" - ")
              + dao::numberText(dao::numberValue(rs.value(1)))
              + QStringLiteral(" г");
    return text;
}

}  // namespace planmenu
