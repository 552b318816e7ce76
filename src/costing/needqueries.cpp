/*
 * Expands the dishes of a day menu, of planned days or a single card into product need rows
 * through CardExpander::expandForType. The two menu builders emit one row per expanded line and
 * leave amounts unmultiplied, with the consumer count beside them; only the card builder sums
 * lines by product and multiplies by portions. The materialize functions write already built rows
 * to a temp table, so a builder runs first. Rounding rules are carried in the rows but not applied
 * here.
 */
#include "costing/needqueries.h"

#include "costing/cardexpansion.h"
#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace costing {

std::vector<DayMenuNeedRow> BuildDayMenuNeedQuery(dao::Database &db, int dayMenuId, int typeId)
{
    CardExpander expander(db);
    return BuildDayMenuNeedQuery(expander, db, dayMenuId, typeId);
}

// Taking the expander from the caller lets one expander serve several menus or types; the overload
// above makes a new one for each call.
std::vector<DayMenuNeedRow> BuildDayMenuNeedQuery(CardExpander &expander, dao::Database &db, int dayMenuId, int typeId)
{
    std::vector<DayMenuNeedRow> rows;
    // A menu point gives rows only with a quantity above 0 for this type, and a type whose status
    // is 0 or NULL gives none at all.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT d.id_card_recipe, q.quantity FROM day_menu_point AS d "
                       "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id "
                       "JOIN type_eating AS t ON t.id = q.id_type_eating "
                       "WHERE d.id_day_menu = ? AND q.id_type_eating = ? AND q.quantity > 0 AND t.status <> 0 "
                       "ORDER BY d.id, q.id"),
        {dayMenuId, typeId});
    for (; !rs.eof(); rs.moveNext()) {
        const int dish = rs.value(0).toInt();
        const int count = rs.value(1).toInt();
        // The amounts stay per portion: a line of gross 50 for 30 consumers is stored as 50 and
        // 30, not 1500. Gross fills both kol1 and brut, and the card id is the menu's dish even
        // when the line comes from a nested card.
        for (const ExpandedLine &l : expander.expandForType(dish, typeId))
            rows.push_back({l.productId, l.gross, l.net, typeId, dish, l.gross, count});
    }
    return rows;
}

void materializeDayMenuNeed(dao::Database &db, const QString &tempTable, const std::vector<DayMenuNeedRow> &rows)
{
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const DayMenuNeedRow &r : rows)
        values.push_back({r.id, r.kol1, r.kol1N, r.tid, r.id_card_recipe, r.brut, r.quantity});
    // Values are matched to columns by position, so this list and the push_back above must change
    // together.
    writeTempTable(db, tempTable,
                   {QStringLiteral("id INTEGER"), QStringLiteral("kol1 DOUBLE"), QStringLiteral("kol1N DOUBLE"),
                    QStringLiteral("tid INTEGER"), QStringLiteral("id_card_recipe INTEGER"), QStringLiteral("brut DOUBLE"),
                    QStringLiteral("quantity INTEGER")},
                   values);
}

std::vector<PlanMenuNeedRow> BuildPlanMenuNeedQuery(dao::Database &db, const QList<int> &dayIds, int typeId,
                                                    int consumers, int menuTypeId)
{
    return BuildPlanMenuNeedQuery(db, dayIds, {{typeId, consumers}}, menuTypeId);
}

// A dish planned on two of the days is expanded twice, so its need counts for both: with 3 lines
// and 2 allowed types it gives 2 * 3 * 2 = 12 rows.
std::vector<PlanMenuNeedRow> BuildPlanMenuNeedQuery(dao::Database &db, const QList<int> &dayIds,
                                                    const std::vector<PlanMenuConsumers> &types, int menuTypeId)
{
    std::vector<PlanMenuNeedRow> rows;
    if (dayIds.isEmpty() || types.empty())
        return rows;
    QList<int> typeIds;
    for (const PlanMenuConsumers &t : types)
        typeIds << t.typeId;
    // Types that are absent from type_eating, or whose status is 0 or NULL, stay out of this set
    // and are skipped below.
    QSet<int> allowed;
    detail::forEachRow(db,
                       QStringLiteral("SELECT id FROM type_eating WHERE id IN (SELECT value FROM json_each(?)) "
                                      "AND status <> 0"),
                       {detail::jsonIds(typeIds)}, [&](const dao::RowReader &st) { allowed.insert(st.toInt(0)); });
    if (allowed.isEmpty())
        return rows;

    QString sql = QStringLiteral("SELECT pm.id_card_recipes FROM plan_menu AS pm JOIN days AS d ON d.id = pm.id_day "
                                 "WHERE pm.id_day IN (SELECT value FROM json_each(?))");
    QVariantList params{detail::jsonIds(dayIds)};
    // A menuTypeId of 0 means days of every menu type; the join still drops plan rows whose day no
    // longer exists.
    if (menuTypeId != 0) {
        sql += QStringLiteral(" AND d.id_type_menu = ?");
        params << menuTypeId;
    }
    sql += QStringLiteral(" ORDER BY pm.id");
    QList<int> dishes;
    detail::forEachRow(db, sql, params, [&](const dao::RowReader &st) { dishes << st.toInt(0); });

    CardExpander expander(db);
    expander.preloadCards(dishes);
    // Walks the caller's list, not the set, so rows follow the caller's order of types.
    for (const PlanMenuConsumers &t : types) {
        if (!allowed.contains(t.typeId))
            continue;
        for (int dish : std::as_const(dishes))
            for (const ExpandedLine &l : expander.expandForType(dish, t.typeId))
                rows.push_back({l.productId, l.gross, t.typeId, l.cardId, t.consumers, QVariant()});
    }
    // Each product's rule once; a product that is gone has none.
    QList<int> products;
    for (int id : expander.productIds())
        products << id;
    QHash<int, QVariant> rules;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id, rule_okr FROM products "
                                                        "WHERE id IN (SELECT value FROM json_each(?))"),
                                         {detail::jsonIds(products)});
         !rs.eof(); rs.moveNext())
        rules.insert(rs.value(0).toInt(), rs.value(1));
    for (PlanMenuNeedRow &r : rows)
        r.rule_okr = rules.value(r.id);
    return rows;
}

void materializePlanMenuNeed(dao::Database &db, const QString &tempTable, const std::vector<PlanMenuNeedRow> &rows)
{
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const PlanMenuNeedRow &r : rows)
        values.push_back({r.id, r.kol1, r.tid, r.id_card_recipes, r.koltip, r.rule_okr});
    writeTempTable(db, tempTable,
                   {QStringLiteral("id INTEGER"), QStringLiteral("kol1 DOUBLE"), QStringLiteral("tid INTEGER"),
                    QStringLiteral("id_card_recipes INTEGER"), QStringLiteral("koltip INTEGER"),
                    QStringLiteral("rule_okr INTEGER")},
                   values);
}

std::vector<CardProductRow> BuildCardProductsQuery(dao::Database &db, int cardId, int typeId, double portions)
{
    CardExpander expander(db);
    return BuildCardProductsQuery(expander, db, cardId, typeId, portions);
}

// Rows hold ww and nn for one portion, and ww1 and nn1 for all portions in the product's unit.
std::vector<CardProductRow> BuildCardProductsQuery(CardExpander &expander, dao::Database &db, int cardId, int typeId,
                                                   double portions)
{
    // Holds positions, not pointers, because rows may reallocate as it grows.
    QHash<int, int> index;  // product -> row
    std::vector<CardProductRow> rows;
    std::vector<double> koefs;  // the unit factor of each row's product
    for (const ExpandedLine &l : expander.expandForType(cardId, typeId)) {
        auto it = index.find(l.productId);
        if (it == index.end()) {
            // The left join keeps a product that has no unit; only a missing product drops its
            // lines.
            dao::Recordset p = db.snapshot(
                QStringLiteral("SELECT p.rule_okr, p.pname, e.koef FROM products AS p "
                               "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id = ?"),
                {l.productId});
            if (p.eof())
                continue;  // no such product
            CardProductRow r;
            r.rule_okr = p.value(0);
            r.ID = l.productId;
            r.pname = p.value(1).toString();
            koefs.push_back(toNumber(p.value(2)));
            // The size is taken before the push, so it is the new row's position; koefs grows in
            // the same step and stays parallel to rows.
            it = index.insert(l.productId, int(rows.size()));
            rows.push_back(r);
        }
        CardProductRow &r = rows[size_t(*it)];
        r.ww += l.gross;
        r.nn += l.net;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        CardProductRow &r = rows[i];
        // For example, ww 150 with 20 portions and a factor of 1000 gives ww1 = 3.
        const double koef = koefs[i];
        // A unit without a factor cannot give a quantity in units: 0.
        r.ww1 = koef != 0.0 ? r.ww * portions / koef : 0.0;
        r.nn1 = koef != 0.0 ? r.nn * portions / koef : 0.0;
    }
    // Sorting must come after the loop above, since koefs is not reordered with rows. Products
    // with equal names keep the order in which the expansion first met them.
    std::stable_sort(rows.begin(), rows.end(), [](const CardProductRow &a, const CardProductRow &b) {
        return dao::compareText(a.pname, b.pname) < 0;
    });
    return rows;
}

}  // namespace costing
