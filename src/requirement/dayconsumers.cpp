/*
 * Runs two queries over a day menu's consumer lines on construction and answers every later lookup
 * from memory. Both passes fill the same map, one the largest count and the other the
 * first-written count of each dish, consumer type and meal. The lookups share one search and
 * return a null value when the key has no entry.
 */
#include "requirement/dayconsumers.h"

#include "platform/dao/dao.h"

#include <optional>

namespace requirement {

namespace {

// The key of a row's first three columns; none when one is null, as such a
// line matches no dish in SQL.
std::optional<std::tuple<int, int, int>> keyOf(const dao::Recordset &rs)
{
    // toInt() turns a null into 0, and 0 is a real key part when meals are not separated, so nulls
    // are sorted out before the conversion.
    for (int i = 0; i < 3; ++i)
        if (rs.value(i).isNull())
            return std::nullopt;
    return std::tuple<int, int, int>{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt()};
}

}  // namespace

DayConsumers::DayConsumers(dao::Database &db, int dayMenuId, bool byMeal) : m_byMeal(byMeal)
{
    // The constant 0 keeps the three-column key. Without meals, dish 5 of type 3 served at meals 1
    // and 2 falls under the one key (5, 3, 0).
    const QString meal = byMeal ? QStringLiteral("d.id_eating") : QStringLiteral("0");
    const QString from = QStringLiteral(" FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                        "WHERE d.id_day_menu = ?");
    // The largest count as the engine compares counts; the first line by its id.
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT d.id_card_recipe, q.id_type_eating, %1, max(q.quantity)")
                                             .arg(meal)
                                             + from + QStringLiteral(" GROUP BY 1, 2, 3"),
                                         {dayMenuId});
         !rs.eof(); rs.moveNext())
        if (const auto key = keyOf(rs))
            m_counts[*key].most = rs.value(3);
    // Rows come with the highest id first and each overwrites the one before, so the lowest id
    // stays. Ids 9 and 4 with counts 20 and 30 leave 30; a null count at id 4 would leave null.
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT d.id_card_recipe, q.id_type_eating, %1, q.quantity")
                                             .arg(meal)
                                             + from + QStringLiteral(" ORDER BY q.id DESC"),
                                         {dayMenuId});
         !rs.eof(); rs.moveNext())
        if (const auto key = keyOf(rs))
            m_counts[*key].first = rs.value(3);
}

const DayConsumers::Counts *DayConsumers::find(int cardId, int typeId, int mealId) const
{
    // The meal is folded to 0 just as the constructor stored it; otherwise a caller's meal number
    // would miss every entry.
    const auto found = m_counts.find(Key{cardId, typeId, m_byMeal ? mealId : 0});
    return found == m_counts.end() ? nullptr : &found->second;
}

QVariant DayConsumers::most(int cardId, int typeId, int mealId) const
{
    const Counts *c = find(cardId, typeId, mealId);
    return c ? c->most : QVariant();
}

QVariant DayConsumers::first(int cardId, int typeId, int mealId) const
{
    const Counts *c = find(cardId, typeId, mealId);
    return c ? c->first : QVariant();
}

}  // namespace requirement
