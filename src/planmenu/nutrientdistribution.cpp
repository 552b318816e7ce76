// The share of a nutrient in each meal, over the analysed period and day by
// day, against the meals' recommended shares.

#include "planmenu/analysisbase.h"

namespace planmenu {

using namespace analysis;

// The order matches the columns array in BuildDistributionAnalysis, so a position in this list is
// also the number of the nutrient to analyse. Change both together.
QStringList nutrientNames()
{
    return {QStringLiteral("Калорийность"), QStringLiteral("Белки"), QStringLiteral("Жиры"), QStringLiteral("Углеводы")};
}

// Works in two stages: first the recommended shares and the amounts are read into memory, then the
// period list and the daily list are built from the same amounts. The percentages of both lists
// therefore rest on one reading of the plan.
DistributionLists BuildDistributionAnalysis(dao::Database &db, int typeMenuId, Nutrient nutrient)
{
    static const char *const columns[] = {"calories", "protein", "fat", "carbohyd"};
    // The column name is put into the SQL text because a placeholder can stand only for a value.
    // The mask keeps the index within 0 to 3, so the text is one of the four literals above.
    const QString column = QLatin1String(columns[int(nutrient) & 3]);
    const QList<int> days = analysedDays(db, typeMenuId);
    double share = dao::numberValue(db.scalar(QStringLiteral("select sumdolpotr from type_menu where id = ?"), {typeMenuId}));
    // The percentages are scaled to this figure, so a 0 would turn them all into 0; 100 gives
    // plain percentages instead.
    if (share == 0)
        share = 100;

    // The recommended shares of the meals, by meal.
    struct Share {
        int meal = 0;
        QString ename;
        QString norma;
    };
    std::vector<Share> shares;
    // Serves twice: it filters out repeated shares while they are read, and it supplies the
    // recommended shares for the daily list.
    QHash<int, QStringList> normaOfMeal;
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select distinct e.id, e.ename, w.status, w.proz1, w.proz2 from eating as e"
                           " join rasps_call as w on w.id_eating = e.id order by e.id"));
        for (; !rs.eof(); rs.moveNext()) {
            QString norma = rs.value(3).isNull() ? QString() : analysisNumber(dao::numberValue(rs.value(3)));
            // A nonzero status makes the share a range: proz1 of 25 and proz2 of 30 are joined by
            // a dash. With status 0 only proz1 is shown.
            if (dao::numberValue(rs.value(2)) != 0)
                norma += QStringLiteral(" - ")
                    + (rs.value(4).isNull() ? QString() : analysisNumber(dao::numberValue(rs.value(4))));
            const int meal = intOf(rs.value(0));
            // The query's distinct also compares status and proz2, so rows that differ only in an
            // unused proz2 arrive separately but give the same text. One of them is enough.
            if (normaOfMeal.value(meal).contains(norma))
                continue;
            normaOfMeal[meal].append(norma);
            shares.push_back({meal, rs.value(1).toString(), norma});
        }
    }

    // The amount of the nutrient per day, consumer type and meal.
    struct Amount {
        int did = 0;
        QString dname;
        int tid = 0;
        QString shname;
        int meal = 0;
        QString ename;
        double value = 0.0;
    };
    std::vector<Amount> amounts;
    {
        // The menu id goes first because its placeholder stands before those of the day condition
        // in the SQL.
        QVariantList params{typeMenuId};
        QString dayCondition;
        if (!days.isEmpty())
            dayCondition = QStringLiteral(" and pl.id_day in (%1)").arg(placeholders(days, params));
        // Values are per 100 units of output: an output of 250 and a value of 80 add 200. The left
        // join keeps dishes that have no meal, so they still count in the totals.
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select d.id, d.dname, t.id, t.shname, e.id, e.ename, sum(o.output1 * c.%1 / 100)"
                           " from plan_menu as pl join card_recipes as c on c.id = pl.id_card_recipes"
                           " join output as o on o.id_card_recipe = c.id join days as d on d.id = pl.id_day"
                           " join type_eating as t on t.id = o.id_type_eating and t.id_type_menu = d.id_type_menu"
                           " left join eating as e on e.id = pl.id_eating"
                           " where t.status <> 0 and d.id_type_menu = ?%2"
                           " group by d.id, d.dname, t.id, t.shname, e.id, e.ename")
                .arg(column, dayCondition),
            params);
        for (; !rs.eof(); rs.moveNext())
            amounts.push_back({intOf(rs.value(0)), rs.value(1).toString(), intOf(rs.value(2)), rs.value(3).toString(),
                               intOf(rs.value(4)), rs.value(5).toString(), dao::numberValue(rs.value(6))});
    }
    // Both figures are rounded before the division. For a part of 50, a whole of 200 and a share
    // of 80 the result is 20. A whole that rounds to 0 gives an empty text, which dataRow shows in
    // red.
    auto percent = [share](double part, double whole) -> QString {
        const double p = roundGrams(part, 1);
        const double w = roundGrams(whole, 1);
        if (w == 0)
            return {};
        return analysisNumber(roundGrams(p / w * share, 1));
    };
    auto dataRow = [](const QString &ename, const QString &prozz, const QString &norma) {
        const bool red = prozz.isEmpty();
        return row({cell(oneLine(ename), false, red), cell(prozz, false, red), cell(oneLine(norma), false, red)});
    };
    auto header = [](const QString &name, bool red, bool title) {
        return row({cell(oneLine(name), true, red, title), cell(kBlank), cell(kBlank)});
    };

    DistributionLists lists;
    // Over the period: per consumer type and meal against the type's total.
    QHash<int, double> typeTotal;
    // The key is consumer type, then meal; a missing key means the type has no dishes in that
    // meal, which differs from a sum of 0.
    QHash<QPair<int, int>, double> mealTotal;
    QHash<int, QString> typeName;
    for (const Amount &m : amounts) {
        typeTotal[m.tid] += m.value;
        mealTotal[{m.tid, m.meal}] += m.value;
        typeName.insert(m.tid, m.shname);
    }
    QList<int> types = typeName.keys();
    // The keys of a QHash come in no fixed order, so equal names are settled by id to keep the
    // list the same from run to run.
    std::sort(types.begin(), types.end(), [&](int x, int y) {
        const int c = dao::compareText(typeName.value(x), typeName.value(y));
        return c != 0 ? c < 0 : x < y;
    });
    QString lastType;
    // The meal is the outer loop, so a type heading appears whenever the type changes: with types
    // A and B and two meals they run A, B, A, B. A meal with two recommended shares is listed
    // twice.
    for (const Share &s : shares) {
        bool any = false;
        for (int t : std::as_const(types)) {
            const auto it = mealTotal.constFind({t, s.meal});
            if (it == mealTotal.constEnd())
                continue;
            any = true;
            if (!typeName.value(t).isEmpty() && typeName.value(t) != lastType) {
                lists.period.push_back(header(typeName.value(t), false, true));
                lastType = typeName.value(t);
            }
            lists.period.push_back(dataRow(s.ename, percent(*it, typeTotal.value(t)), s.norma));
        }
        // A meal without dishes still gets its row, with an empty percentage and so in red.
        if (!any)
            lists.period.push_back(dataRow(s.ename, {}, s.norma));
    }

    // Day by day, against the day's total of the consumer type.
    QHash<QPair<int, int>, double> dayTotal;
    for (const Amount &m : amounts)
        dayTotal[{m.did, m.tid}] += m.value;
    // The headings below are written when a name changes, so rows of one day, and of one type
    // within it, must stand together.
    std::stable_sort(amounts.begin(), amounts.end(), [](const Amount &x, const Amount &y) {
        if (x.did != y.did)
            return x.did < y.did;
        if (int c = dao::compareText(x.shname, y.shname))
            return c < 0;
        return x.meal < y.meal;
    });
    QString lastDay;
    lastType.clear();
    // An empty day name equals the initial lastDay, so this flag is what gives such a first day
    // its heading.
    bool haveDay = false;
    for (const Amount &m : amounts) {
        if (!haveDay || m.dname != lastDay) {
            lists.byDay.push_back(header(m.dname, true, false));
            lastDay = m.dname;
            haveDay = true;
        }
        if (m.shname != lastType) {
            lists.byDay.push_back(header(m.shname, false, true));
            lastType = m.shname;
        }
        const QString prozz = percent(m.value, dayTotal.value({m.did, m.tid}));
        // The default is a list with one empty text, not an empty list, so a meal without a
        // recommended share still gets one row.
        const QStringList normas = normaOfMeal.value(m.meal, {QString()});
        for (const QString &norma : normas)
            lists.byDay.push_back(dataRow(m.ename, prozz, norma));
    }
    return lists;
}

}  // namespace planmenu
