/*
 * Reads and changes the rows that place dishes on the days of a plan-menu, working through the
 * dao::Database handed in. Two rules guide it: a dish may stand once in a day, or once in a meal
 * when grouped by meals, and it counts as repeated when it also stands on a neighbouring day. The
 * day copy checks the first rule before each insert inside its transaction, so rows just added
 * count too. The repeat rule is written once and fed by a count function, backed by queries or by
 * the tables PlanDishDays reads in advance. The last part reads outputs and builds SQL for a
 * card's products.
 */
#include "planmodel/plantools.h"

#include "core/lookuplists.h"
#include "costing/cardexpansion.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace planmenu {

namespace {

// Makes a stored name fit on one line. Just the pair CR LF becomes a blank; a lone CR or LF stays,
// and a null value gives an empty string.
QString noBreaks(const QVariant &value)
{
    QString text = value.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

// Null becomes 0, which the code below treats as no id: countedDays drops it and CopyPlanDay
// refuses it as a source day.
int intOf(const QVariant &value)
{
    return value.isNull() ? 0 : int(value.toLongLong());
}

// The order by id matters: neighbourPlanDays takes the first and last entries as the two ends of
// the cycle and reads its nearest days off this order.
QList<int> dayIdsOf(dao::Database &db, int typeMenuId)
{
    QList<int> ids;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id from days where id_type_menu = ? order by id"),
                                    {typeMenuId});
    for (; !rs.eof(); rs.moveNext())
        ids.append(intOf(rs.value(0)));
    return ids;
}

// The days a count of a dish's rows takes: each planned day once.
QList<int> countedDays(const QList<int> &days)
{
    // Drops 0, the filler for a neighbour that does not exist, and repeated ids: {7, 0} gives {7}
    // and {5, 5} gives {5}. PlanDishDays adds up the rows of the listed days one by one and would
    // count a repeated day twice.
    QList<int> wanted;
    for (int d : days)
        if (d > 0 && !wanted.contains(d))
            wanted.append(d);
    return wanted;
}

// The repeat rule over a count of the dish's rows on a set of days.
bool repeatedNearby(const std::function<int(const QList<int> &)> &rowsOn, int dayId, const NeighbourDays &days,
                    bool moving)
{
    // The pairs of neighbours are asked first and the first hit ends the check, so a count backed
    // by queries runs at most three statements.
    if (rowsOn(countedDays({days.before[0], days.before[1]})) > 0)
        return true;
    if (rowsOn(countedDays({days.after[0], days.after[1]})) > 0)
        return true;
    return rowsOn(countedDays({dayId})) >= (moving ? 2 : 1);
}

// Packs day and card into one hash key, the day in the high 32 bits. The cast to quint32 keeps a
// negative card id from spreading its sign bits over the day.
qint64 dayDish(int dayId, int cardId)
{
    return (qint64(dayId) << 32) | quint32(cardId);
}

// Counts the rows of a dish in a plan-menu on the given days, leaving one row out.
int countDishOnDays(dao::Database &db, int typeMenuId, int cardId, const QList<int> &wanted, int ignoreRowId)
{
    // With no days left to look at, for example after countedDays dropped two zeros, the answer is
    // 0 without a query.
    if (wanted.isEmpty())
        return 0;
    // The text gets one question mark per day and the ids are bound, so days 4 and 9 give "in
    // (?,?)". The parameters must keep the order of the marks: card, plan-menu, ignored row, then
    // the days.
    QStringList marks;
    QVariantList params{cardId, typeMenuId, ignoreRowId};
    for (int d : wanted) {
        marks.append(QStringLiteral("?"));
        params.append(d);
    }
    return int(db.scalar(QStringLiteral("select count(*) from plan_menu as p join days as d on d.id = p.id_day"
                                        " where p.id_card_recipes = ? and d.id_type_menu = ? and p.id <> ?"
                                        " and d.id in (%1)")
                             .arg(marks.join(QLatin1Char(','))),
                         params)
                   .toLongLong());
}

}  // namespace

int normalisedGrouping(int status)
{
    // After this a caller compares with one constant and can treat the rest as the other grouping:
    // a status of 0, 2 or 7 gives 2, and 1 stays 1.
    return status == GroupedByCategories ? GroupedByCategories : GroupedByMeals;
}

int planMenuGrouping(dao::Database &db, int typeMenuId)
{
    return normalisedGrouping(intOf(db.scalar(QStringLiteral("select status from type_menu where id = ?"), {typeMenuId})));
}

QString planMenuTitle(dao::Database &db, int typeMenuId)
{
    // Searches the list by item data; a plan-menu that is not in it gives an empty title.
    for (const core::ComboItem &item : core::lookupListItems(&db, 19))
        if (item.itemData == typeMenuId)
            return item.text;
    return {};
}

QList<PlanDay> loadPlanDays(dao::Database &db, int typeMenuId)
{
    QList<PlanDay> days;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id, dname from days where id_type_menu = ? order by id"),
                                    {typeMenuId});
    for (; !rs.eof(); rs.moveNext())
        days.append({intOf(rs.value(0)), noBreaks(rs.value(1))});
    return days;
}

QList<PlanDish> loadDayDishes(dao::Database &db, int dayId, int grouping)
{
    // Both statements name their columns alike, so one loop reads either. Their inner joins leave
    // out a row whose card, meal or category does not exist, while countPlanMenuRows still counts
    // that row.
    const bool byCategory = normalisedGrouping(grouping) == GroupedByCategories;
    // In SQL a null joined to a text gives null, hence the ifnull and the case: number 12 without
    // a recipe number gives "12", and no number with recipe number 45 gives " (45)".
    const QString sql = byCategory
        ? QStringLiteral("select p.id as pid, c.id as cid, t.id as gid, t.tname as gname, c.cname as cname,"
                         " ifnull(c.number,'') || case when c.numrec is null then '' else ' (' || c.numrec || ')' end"
                         " as nom from plan_menu as p join card_recipes as c on p.id_card_recipes = c.id"
                         " join type_meal as t on c.id_type_meal = t.id where p.id_day = ? order by t.id, p.id")
        : QStringLiteral("select p.id as pid, c.id as cid, e.id as gid, e.ename as gname, c.cname as cname,"
                         " ifnull(c.number,'') || case when c.numrec is null then '' else ' (' || c.numrec || ')' end"
                         " as nom from plan_menu as p join card_recipes as c on p.id_card_recipes = c.id"
                         " join eating as e on p.id_eating = e.id where p.id_day = ? order by e.id, p.id");
    QList<PlanDish> dishes;
    dao::Recordset rs = db.snapshot(sql, {dayId});
    for (; !rs.eof(); rs.moveNext()) {
        PlanDish d;
        d.rowId = intOf(rs.value(QStringLiteral("pid")));
        d.cardId = intOf(rs.value(QStringLiteral("cid")));
        d.groupId = intOf(rs.value(QStringLiteral("gid")));
        d.groupName = noBreaks(rs.value(QStringLiteral("gname")));
        d.name = noBreaks(rs.value(QStringLiteral("cname")));
        d.number = noBreaks(rs.value(QStringLiteral("nom")));
        dishes.append(d);
    }
    return dishes;
}

std::optional<QString> dishInDayConflict(dao::Database &db, int dayId, int cardId, int eatingId, int grouping,
                                         int ignoreRowId)
{
    const bool byMeals = normalisedGrouping(grouping) == GroupedByMeals;
    const QString sql = byMeals
        ? QStringLiteral("select count(*) from plan_menu where id_day = ? and id_card_recipes = ? and id <> ?"
                         " and id_eating = ?")
        : QStringLiteral("select count(*) from plan_menu where id_day = ? and id_card_recipes = ? and id <> ?");
    // The first three parameters serve both statements. The meal has to come last because its
    // condition ends the longer statement.
    QVariantList params{dayId, cardId, ignoreRowId};
    if (byMeals)
        params.append(eatingId);
    if (db.scalar(sql, params).toLongLong() == 0)
        return std::nullopt;
    // The names are looked up after a conflict is found, so the usual case of no conflict costs a
    // single query.
    const QString dish = db.scalar(QStringLiteral("select cname from card_recipes where id = ?"), {cardId}).toString();
    const QString day = db.scalar(QStringLiteral("select dname from days where id = ?"), {dayId}).toString();
    QString text = QStringLiteral("Выполнение операции невозможно. Блюдо \"") + dish + QStringLiteral("\" ");
    // The ending is joined straight to the meal's name to put it in the genitive: "Обед" gives
    // "для Обеда".
    if (byMeals)
        text += QStringLiteral("для ")
            + db.scalar(QStringLiteral("select ename from eating where id = ?"), {eatingId}).toString()
            + QStringLiteral("а");
    text += QStringLiteral(" в дне \"") + day + QStringLiteral("\" уже добавлено.");
    return text;
}

bool CheckDishUniqueInDay(dao::Database &db, int dayId, int cardId, int eatingId, int grouping, bool copy,
                          int currentRowId)
{
    const std::optional<QString> refusal =
        dishInDayConflict(db, dayId, cardId, eatingId, grouping, copy ? 0 : currentRowId);
    if (!refusal)
        return true;
    prompts::warning(*refusal);
    return false;
}

NeighbourDays FindNeighbourPlanDays(dao::Database &db, int typeMenuId, int dayId)
{
    return neighbourPlanDays(dayIdsOf(db, typeMenuId), dayId);
}

// Worked on days 3, 5, 8, 9: for day 8 the days after are 9 and, wrapping round, 3, and the days
// before are 5 and 3. For day 9 nothing lies above, so the days after are 3 and 5, and those
// before are 8 and 5. A plan-menu with the single day 7 gives {7, 0} on both sides.
NeighbourDays neighbourPlanDays(const QList<int> &all, int dayId)
{
    NeighbourDays n;
    // Without days all four neighbours stay 0, and countedDays later removes them.
    if (all.isEmpty())
        return n;
    if (dayId < 1) {
        n.after = {all.last(), all.size() > 1 ? all.at(all.size() - 2) : 0};
        n.before = {all.first(), all.size() > 1 ? all.at(1) : 0};
        return n;
    }
    // Both lists run from the nearest day outwards: above keeps the key order, below is filled by
    // walking the days backwards.
    QList<int> above, below;
    for (int id : all)
        if (id > dayId)
            above.append(id);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (*it < dayId)
            below.append(*it);
    // The days wrap around: after the last comes the first, before the first the last.
    if (above.isEmpty())
        n.after = {all.first(), all.size() > 1 ? all.at(1) : 0};
    else
        n.after = {above.first(), above.size() > 1 ? above.at(1) : all.first()};
    if (below.isEmpty())
        n.before = {all.last(), all.size() > 1 ? all.at(all.size() - 2) : 0};
    else
        n.before = {below.first(), below.size() > 1 ? below.at(1) : all.last()};
    return n;
}

bool IsDishRepeatedNearby(dao::Database &db, int typeMenuId, int cardId, int dayId, const NeighbourDays &days,
                          int ignoreRowId, bool moving)
{
    // Each set of days costs a query here. PlanDishDays applies the same rule to counts it holds
    // in memory, which suits a check of many dishes.
    return repeatedNearby(
        [&](const QList<int> &on) { return countDishOnDays(db, typeMenuId, cardId, on, ignoreRowId); }, dayId, days,
        moving);
}

PlanDishDays::PlanDishDays(dao::Database &db, int typeMenuId) : m_dayIds(dayIdsOf(db, typeMenuId))
{
    // Grouping gives one row per day and dish, so a day enters a dish's list once, and the order
    // by day keeps that list in key order. The tables are not refreshed: after a change to the
    // plan a new object is needed.
    dao::Recordset rs = db.snapshot(QStringLiteral("select p.id_day, p.id_card_recipes, count(*) from plan_menu as p"
                                                   " join days as d on d.id = p.id_day where d.id_type_menu = ?"
                                                   " and p.id_card_recipes is not null"
                                                   " group by p.id_day, p.id_card_recipes order by p.id_day"),
                                    {typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int day = intOf(rs.value(0));
        const int card = intOf(rs.value(1));
        m_rows.insert(dayDish(day, card), int(rs.value(2).toLongLong()));
        m_daysOf[card].append(day);
    }
}

bool PlanDishDays::repeatedNearby(int cardId, int dayId, const NeighbourDays &days, bool moving) const
{
    // The namespace must be written out. Inside the class the plain name finds this member first
    // and hides the free function that holds the rule.
    return planmenu::repeatedNearby(
        [&](const QList<int> &on) {
            int rows = 0;
            // A pair of day and dish without rows is not in the hash; value() then answers 0.
            for (int day : on)
                rows += m_rows.value(dayDish(day, cardId));
            return rows;
        },
        dayId, days, moving);
}

// Rows are copied in the order they were planned, so the new ids keep that order in the target
// day.
CopyDayResult CopyPlanDayRows(dao::Database &db, int sourceDayId, int targetDayId, int grouping)
{
    CopyDayResult result;
    const bool byMeals = normalisedGrouping(grouping) == GroupedByMeals;
    dao::Transaction tx(db);
    dao::Recordset rs = db.snapshot(QStringLiteral("select p.id_eating as id_eating, p.id_card_recipes as card,"
                                                   " p.id_type_meal as id_type_meal, c.cname as cname from plan_menu as p"
                                                   " left join card_recipes as c on c.id = p.id_card_recipes"
                                                   " where p.id_day = ? order by p.id"),
                                    {sourceDayId});
    for (; !rs.eof(); rs.moveNext()) {
        // Grouped by categories the meal is left empty in the copy, whatever the source row holds.
        const QVariant eating = byMeals ? rs.value(QStringLiteral("id_eating")) : QVariant();
        const int card = intOf(rs.value(QStringLiteral("card")));
        // The check sees the rows this loop has already inserted. A dish standing twice in the
        // same meal of the source day is therefore copied once and named once in skipped.
        if (dishInDayConflict(db, targetDayId, card, intOf(eating), grouping)) {
            result.skipped.append(rs.value(QStringLiteral("cname")).toString());
            continue;
        }
        // Card and category are written as read, not through intOf, so a null stays null instead
        // of turning into 0.
        db.execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes, id_type_meal)"
                                  " values (?, ?, ?, ?)"),
                   {targetDayId, eating, rs.value(QStringLiteral("card")), rs.value(QStringLiteral("id_type_meal"))});
        ++result.copied;
    }
    tx.commit();
    return result;
}

std::optional<PlanDayCopy> CopyPlanDay(dao::Database &db, int sourceDayId, int currentMenuId,
                                       const ListChoice &chooseMenu, const ListChoice &chooseDay)
{
    // The test for a day id of 0 or less comes first and spares the query.
    if (sourceDayId <= 0
        || db.scalar(QStringLiteral("select count(*) from plan_menu where id_day = ?"), {sourceDayId}).toLongLong() == 0) {
        prompts::warning(QStringLiteral("На выбранный день нет данных. Копирование невозможно."));
        return std::nullopt;
    }
    // The grouping comes from the current plan-menu and decides two things: which plan-menus are
    // offered and which form of the one-dish rule the copy applies.
    const int grouping = planMenuGrouping(db, currentMenuId);
    // Only plan-menus of the same grouping can take the day.
    QList<core::ComboItem> menus;
    for (const core::ComboItem &item : core::lookupListItems(&db, 19))
        if (planMenuGrouping(db, item.itemData) == grouping)
            menus.append(item);
    // Calling an empty std::function throws std::bad_function_call, so a missing chooser ends the
    // copy before it is used.
    if (!chooseMenu)
        return std::nullopt;
    const std::optional<int> menu = chooseMenu(QStringLiteral("Выберите план-меню куда копировать"),
                                           QStringLiteral("Выберите план-меню:"), menus, currentMenuId);
    if (!menu)
        return std::nullopt;
    // Cancel gave no value and ended quietly above; a value of 0 or less means the list was
    // confirmed without an entry and gets a warning.
    if (*menu <= 0) {
        prompts::warning(QStringLiteral("Не был выбран план-меню. Копирование невозможно."));
        return std::nullopt;
    }
    QList<core::ComboItem> days;
    // Leaving out the source day matters when the current plan-menu is chosen as its own target.
    // If it has no other day, the list is empty and the copy is refused below.
    for (const PlanDay &d : loadPlanDays(db, *menu))
        if (d.id != sourceDayId)
            days.append({d.name, d.id});
    if (days.isEmpty()) {
        prompts::warning(QStringLiteral("Не заполнен справочник \"Плановые дни\". Выбор планового дня невозможен."));
        return std::nullopt;
    }
    // The preselected entry is the first of the list, which the check above has shown not to be
    // empty.
    const ListChoice &choose = chooseDay ? chooseDay : chooseMenu;
    const std::optional<int> target = choose(QStringLiteral("Выберите, в какой день копировать"),
                                             QStringLiteral("Выберите день из плана-меню:"), days, days.first().itemData);
    if (!target)
        return std::nullopt;
    if (*target <= 0) {
        prompts::warning(QStringLiteral("Не был выбран плановый день. Копирование невозможно."));
        return std::nullopt;
    }
    PlanDayCopy copy;
    copy.menuId = *menu;
    copy.dayId = *target;
    try {
        copy.result = CopyPlanDayRows(db, sourceDayId, *target, grouping);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось скопировать день: ") + e.message());
        return std::nullopt;
    }
    return copy;
}

// CopyPlanDay does not call this itself; the names travel in PlanDayCopy::result.
void reportSkippedDishes(const CopyDayResult &result)
{
    if (!result.skipped.isEmpty())
        prompts::warning(QStringLiteral("Блюда, которые уже есть в этом дне, не скопированы: ")
                         + result.skipped.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

bool SwapPlanRows(dao::Database &db, int rowA, int rowB)
{
    if (rowA == rowB)
        return false;
    const QString read = QStringLiteral("select id_day, id_eating, id_card_recipes, id_type_meal from plan_menu where id = ?");
    // Both rows are read before either is written, because the first update overwrites the
    // contents that the second one needs.
    dao::Recordset a = db.snapshot(read, {rowA});
    dao::Recordset b = db.snapshot(read, {rowB});
    if (a.eof() || b.eof())
        return false;
    const QString write = QStringLiteral("update plan_menu set id_day = ?, id_eating = ?, id_card_recipes = ?,"
                                         " id_type_meal = ? where id = ?");
    dao::Transaction tx(db);
    // The ids stay and the contents cross over: with soup in row 10 and salad in row 14, row 10
    // ends with the salad. One transaction keeps a failure between the updates from leaving the
    // same dish in both rows.
    db.execute(write, {a.value(0), a.value(1), a.value(2), a.value(3), rowB});
    db.execute(write, {b.value(0), b.value(1), b.value(2), b.value(3), rowA});
    tx.commit();
    return true;
}

int DeletePlanRows(dao::Database &db, const QList<int> &rowIds)
{
    int deleted = 0;
    dao::Transaction tx(db);
    for (int id : rowIds) {
        db.execute(QStringLiteral("delete from plan_menu where id = ?"), {id});
        // The count is taken right after each delete because it belongs to the last statement. An
        // id that is missing or listed twice adds 0.
        deleted += db.changes();
    }
    tx.commit();
    return deleted;
}

int EmptyPlanDays(dao::Database &db, const QList<int> &dayIds)
{
    int deleted = 0;
    dao::Transaction tx(db);
    for (int id : dayIds) {
        // The days are emptied in one transaction, so a failure on a later day also brings back
        // the dishes of the earlier ones.
        db.execute(QStringLiteral("delete from plan_menu where id_day = ?"), {id});
        deleted += db.changes();
    }
    tx.commit();
    return deleted;
}

int EmptyPlanMeal(dao::Database &db, int dayId, int eatingId)
{
    dao::Transaction tx(db);
    // The comparison with the meal never matches a null, so rows of the day without a meal stay.
    db.execute(QStringLiteral("delete from plan_menu where id_day = ? and id_eating = ?"), {dayId, eatingId});
    const int deleted = db.changes();
    tx.commit();
    return deleted;
}

int ClearPlanMenuRows(dao::Database &db, int typeMenuId)
{
    dao::Transaction tx(db);
    db.execute(QStringLiteral("delete from plan_menu where id_day in (select id from days where id_type_menu = ?)"),
               {typeMenuId});
    // Read before the commit, while the delete is still the last statement run.
    const int deleted = db.changes();
    tx.commit();
    return deleted;
}

int countPlanMenuRows(dao::Database &db, int typeMenuId)
{
    // Joins the days alone and not the cards, so rows whose card is gone are included.
    return int(db.scalar(QStringLiteral("select count(*) from plan_menu as p join days as d on p.id_day = d.id"
                                        " where d.id_type_menu = ?"),
                         {typeMenuId})
                   .toLongLong());
}

}  // namespace planmenu

namespace planmenu {

QList<std::pair<int, QString>> consumerTypesOnAllowance(dao::Database &db, int typeMenuId)
{
    QList<std::pair<int, QString>> types;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id, shname from type_eating where id_type_menu = ? and status = -1 order by id"),
        {typeMenuId});
    for (; !rs.eof(); rs.moveNext())
        types.append({int(rs.value(0).toLongLong()), rs.value(1).toString()});
    return types;
}

QHash<int, QHash<int, QVariant>> dayOutputs(dao::Database &db, int dayId, int typeMenuId)
{
    QHash<int, QHash<int, QVariant>> outputs;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select o.id_card_recipe, o.id_type_eating, o.output1 from output as o"
                       " join type_eating as t on t.id = o.id_type_eating"
                       " where t.id_type_menu = ? and o.id_card_recipe in (select id_card_recipes from plan_menu"
                       " where id_day = ?) order by o.id"),
        {typeMenuId, dayId});
    // Rows come in id order and the first for a card and type wins, even if its output is null. A
    // card without any output has no entry in the result.
    for (; !rs.eof(); rs.moveNext()) {
        QHash<int, QVariant> &byType = outputs[int(rs.value(0).toLongLong())];
        const int type = int(rs.value(1).toLongLong());
        if (!byType.contains(type))
            byType.insert(type, rs.value(2));
    }
    return outputs;
}

namespace {

// Nested quantities scale down the path, since a line's netto is meant per 100 g of its card. For
// 200 g of a card with a nested card at netto 30, the nested card is entered with 30 * 200 / 100 =
// 60 g.
void appendCardProducts(costing::CardExpander &cards, int cardId, double grams, QList<int> &path, QString &sql)
{
    // The quantity goes into the statement as a number with a decimal point.
    const QString q = QString::number(grams, 'g', 15);
    sql += QStringLiteral("union all SELECT pname,ename,netto*%1/100/koef as neto1,brutto*%1/100/koef as bruto1,p.id"
                          " FROM recipes AS r,products AS p,ed_izmer as e Where e.id=p.id_ed_izmer and p.id=r.id_product"
                          " and iscard<>-1 and r.id_card_recipes=%2 and iscomment=0 and isvariant=0;")
               .arg(q)
               .arg(cardId);
    // The path holds the cards from the top one down to this one. It stops a cycle: if card 1
    // contains 2 and 2 contains 1, the inner 1 is skipped.
    path.append(cardId);
    for (const costing::RecipeLine &line : cards.linesOf(cardId)) {
        if (!line.isCard || line.isComment || line.isVariant || path.contains(line.itemId))
            continue;
        appendCardProducts(cards, line.itemId, line.netto * grams / 100, path, sql);
    }
    // Taking the card off again lets it appear in another branch; a list of all cards visited
    // would drop its second use.
    path.removeLast();
}

}  // namespace

QString ПродСанпин(dao::Database &db, int cardId, double grams, QString &nestedCardSql)
{
    // One expander serves the whole recursion, and the path starts empty, so the top card is
    // always entered.
    costing::CardExpander cards(db);
    QList<int> path;
    appendCardProducts(cards, cardId, grams, path, nestedCardSql);
    return nestedCardSql;
}

}  // namespace planmenu
