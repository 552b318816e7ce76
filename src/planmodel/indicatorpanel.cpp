/*
 * Turns the rows of a plan-menu into tables of nutrition and cost figures and serves such a table
 * to Qt views. One builder sets a dish, its meal, its day and the menu's daily average against the
 * norms. The other gives a column to each consumer type with a non-zero status and totals a meal
 * or category, a day or the whole menu. Both run their queries and rounding up front and return an
 * IndicatorPanel of finished texts with red and bold flags. IndicatorModel takes a panel through
 * setPanel and translates texts and flags into item roles, without touching the database.
 */
#include "planmodel/indicatorpanel.h"

#include "core/catalogue.h"
#include "core/options.h"
#include "costing/costingoptions.h"
#include "costing/dishcost.h"
#include "costing/vitamins.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QHash>

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <functional>
#include <optional>

namespace planmenu {

namespace {

// The values index the panel's rows, the captions and the arrays of nutrients and costs in
// buildIndicatorPanel, which are all sized 5. A new row needs a new caption and a larger size in
// each of them.
enum Row { DishRow = 0, MealRow, DayRow, MenuRow, NormsRow };

// The nutrients of one row: grams of proteins, fats, carbohydrates and kcal.
struct Nutrients {
    double pp = 0, ff = 0, car = 0, cal = 0;
    // Calories are the fallback for a name that matches nothing else, so a share field such as
    // "pp*" must lose its star before it is passed here; otherwise it would yield kcal.
    double of(const QString &field) const
    {
        return field == QLatin1String("pp") ? pp : field == QLatin1String("ff") ? ff : field == QLatin1String("car") ? car : cal;
    }
};

// Sums over the plan rows of the plan-menu for the consumer type, narrowed
// by `where` (bound values in `params` after the type and the plan-menu).
const QString SumJoins = QStringLiteral(
    " from plan_menu as pl join days on days.id = pl.id_day join card_recipes as c on c.id = pl.id_card_recipes"
    " join output as o on o.id_card_recipe = c.id join type_eating as t on t.id = o.id_type_eating");
// The two placeholders here come first in the statement, so the parameter list must begin with the
// consumer type and the plan-menu, followed by those of the extra condition. The sums run over
// plan rows, so a dish planned twice counts twice.
const QString SumWhere = QStringLiteral(
    " where t.id_type_menu = days.id_type_menu and t.status <> 0 and t.id = ? and days.id_type_menu = ?");

std::optional<Nutrients> sumNutrients(dao::Database &db, const QString &where, const QVariantList &params, double divisor)
{
    dao::Recordset rs = db.snapshot(QStringLiteral("select sum(o.output1 * c.protein / 100), sum(o.output1 * c.fat / 100),"
                                                   " sum(o.output1 * c.carbohyd / 100), sum(o.output1 * c.calories / 100),"
                                                   " count(*)")
                                        + SumJoins + SumWhere + where,
                                    params);
    // An aggregate without "group by" returns one row even when nothing matches, so eof alone
    // can't show an empty selection. The count tells "no dishes" (shown as "-") from dishes whose
    // nutrients sum to 0.
    if (rs.eof() || rs.value(4).toLongLong() == 0)
        return std::nullopt;
    auto r = [&](int i) { return dao::roundHalfEven(dao::numberValue(rs.value(i)) / divisor, 2); };
    return Nutrients{r(0), r(1), r(2), r(3)};
}

// The parameters are taken by value because the vitamin's id is appended to them; the caller's
// list is used again for the next vitamin. The id goes last, as its placeholder ends the
// statement.
std::optional<double> sumVitamin(dao::Database &db, int vitaminId, const QString &where, QVariantList params, double divisor)
{
    params.append(vitaminId);
    const QVariant v = db.scalar(QStringLiteral("select sum(o.output1 * cv.kol / 100)") + SumJoins
                                     + QStringLiteral(" join card_vitamin as cv on cv.id_card_recipes = c.id") + SumWhere
                                     + where + QStringLiteral(" and cv.id_vitamin = ?"),
                                 params);
    // The sum is Null when no dish of the selection has a row for this vitamin. The caller then
    // leaves the cell blank instead of showing 0.
    if (v.isNull())
        return std::nullopt;
    return dao::roundHalfEven(dao::numberValue(v) / divisor, 4);
}

}  // namespace

// The limits themselves are inside the band: 30 and 32 pass for fats, 32.1 does not. Names are
// matched by their beginning, so "ff" and "ff*" give the same answer, and a name that is neither
// fats nor carbohydrates gets the band 10 to 15. The norms row of buildIndicatorPanel spells out
// the same limits as text, so change both together.
bool shareOutsideBand(const QString &field, double percent)
{
    double low = 10, high = 15;
    if (field.startsWith(QLatin1String("ff"))) {
        low = 30;
        high = 32;
    } else if (field.startsWith(QLatin1String("car"))) {
        low = 55;
        high = 60;
    }
    return percent < low || percent > high;
}

// Works in three stages: the columns with their field keys, then the nutrients and costs of the
// five rows, then the cells, where each column's key decides how a figure is formed and when it
// turns red.
IndicatorPanel buildIndicatorPanel(dao::Database &db, const IndicatorRequest &q)
{
    IndicatorPanel panel;
    auto column = [&](const QString &caption, int divisor, int minWidth, int alignment, const QString &field) {
        panel.columns.append({caption, divisor, minWidth, alignment, field});
    };
    // The first two columns have no field key: the cells of column 0 stay empty and column 1 holds
    // the row captions. The filling loop therefore starts at column 2.
    column(QString(), 0, 0, 0, QString());
    column(QStringLiteral("Показатели в разрезе"), 7, 500, 1, QString());
    const QStringList nutrientCaptions{QStringLiteral("Белки, г"),    QStringLiteral("Белки, %"),   QStringLiteral("Жиры, г"),
                                       QStringLiteral("Жиры, %"),     QStringLiteral("Углеводы, г"), QStringLiteral("Углеводы, %"),
                                       QStringLiteral("Калории, ккал")};
    // The keys steer the filling loop: a trailing star marks a share of the calories, a plain name
    // an amount. The order must match that of the captions, as both lists are read with the same
    // index.
    const QStringList nutrientFields{QStringLiteral("pp"),  QStringLiteral("pp*"),  QStringLiteral("ff"), QStringLiteral("ff*"),
                                     QStringLiteral("car"), QStringLiteral("car*"), QStringLiteral("cal")};
    for (int i = 0; i < nutrientFields.size(); ++i)
        column(nutrientCaptions.at(i), 13, 500, 2, nutrientFields.at(i));
    std::vector<costing::Vitamin> vitamins;
    if (q.vitamins)
        vitamins = costing::calculatedVitamins(db);
    // The dollar sign keeps a vitamin's name from being taken for a nutrient or cost key; the
    // filling loop cuts it off again to find the vitamin's id.
    for (const costing::Vitamin &v : vitamins)
        column(v.shname + QStringLiteral(", мг"), 20, 150, 2, QLatin1Char('$') + v.shname);
    if (q.costs) {
        const QString currency = db.scalar(QStringLiteral("select shnamev from valuta where status = -1")).toString();
        column(QStringLiteral("Стоимость по факт. ценам|чел,") + currency, 9, 500, 2, QStringLiteral("stoim"));
        column(QStringLiteral("Стоимость по плановым ценам|чел,") + currency, 9, 500, 2, QStringLiteral("stoimpl"));
    }
    const int width = int(panel.columns.size());
    // The rows get their width here, so a column added after this point would have no cells.
    panel.rows = QList<QList<IndicatorCell>>(5, QList<IndicatorCell>(width));
    const QStringList captions{QStringLiteral("блюда"), QStringLiteral("приема пищи"), QStringLiteral("дня"),
                               QStringLiteral("меню (среднесуточное)"), QStringLiteral("норм (среднесуточное)")};
    for (int r = 0; r < 5; ++r)
        panel.rows[r][1].text = captions.at(r);
    panel.rows[NormsRow][1].bold = true;

    const int type = q.consumerTypeId, menu = q.planMenuId;
    const TabletCellIds &cell = q.cell;
    const int dayCount =
        int(db.scalar(QStringLiteral("select count(id) from days where id_type_menu = ?"), {menu}).toLongLong());
    // Used to divide the costs; 1 stands in for a menu without days so that the division stays
    // defined. The nutrient averages are skipped altogether in that case.
    const double perDay = dayCount == 0 ? 1 : dayCount;

    // Nutrients of each row; none where the row finds nothing.
    std::optional<Nutrients> values[5];
    {
        // The dish is read by its card and not through the plan. If it has several outputs for the
        // consumer type, the one with the lowest id counts, and the vitamin query for the dish row
        // picks its output by the same order.
        dao::Recordset rs = db.snapshot(QStringLiteral("select o.output1 * c.protein / 100, o.output1 * c.fat / 100,"
                                                       " o.output1 * c.carbohyd / 100, o.output1 * c.calories / 100"
                                                       " from card_recipes as c join output as o on c.id = o.id_card_recipe"
                                                       " where c.id = ? and o.id_type_eating = ? order by o.id"),
                                        {cell.cardId, type});
        if (!rs.eof()) {
            auto r = [&](int i) { return dao::roundHalfEven(dao::numberValue(rs.value(i)), 2); };
            values[DishRow] = Nutrients{r(0), r(1), r(2), r(3)};
        }
    }
    // The meal comes before the day in the condition, and mealParams must list them in that order,
    // because the placeholders are bound by position.
    const QString mealWhere = QStringLiteral(" and pl.id_eating = ? and days.id = ?");
    const QString dayWhere = QStringLiteral(" and days.id = ?");
    const QVariantList mealParams{type, menu, cell.mealId, cell.dayId};
    const QVariantList dayParams{type, menu, cell.dayId};
    const QVariantList menuParams{type, menu};
    values[MealRow] = sumNutrients(db, mealWhere, mealParams, 1);
    values[DayRow] = sumNutrients(db, dayWhere, dayParams, 1);
    // A menu without days keeps an empty value, which is shown as "-"; the check also keeps 0 from
    // being passed as the divisor.
    if (dayCount > 0)
        values[MenuRow] = sumNutrients(db, QString(), menuParams, dayCount);
    int normsId = 0;
    {
        // Of several norm records for the type, the one with the lowest IDF is taken. Its IDF is
        // kept because the vitamin norms are stored under it.
        dao::Recordset rs = db.snapshot(QStringLiteral("select nprotein, nfat, ncarbohyd, ncalories, IDF from fnorms"
                                                       " where id_type_eating = ? order by IDF"),
                                        {type});
        if (!rs.eof()) {
            auto r = [&](int i) { return dao::roundHalfEven(dao::numberValue(rs.value(i)), 2); };
            values[NormsRow] = Nutrients{r(0), r(1), r(2), r(3)};
            normsId = int(rs.value(4).toLongLong());
        }
    }

    // Costs: the fixed planned cost in force today is the norm.
    double factCost[5] = {0, 0, 0, 0, 0};
    double plannedCost[5] = {0, 0, 0, 0, 0};
    if (q.costs) {
        // Picks the latest planned cost whose date is not after today, and among equal dates the
        // one with the highest IDPLS. With costs set for day 1 and day 10 and today being day 5,
        // the one of day 1 applies.
        const double norm = dao::numberValue(db.scalar(
            QStringLiteral("select stoim from PLSTOIM where id_type_eating = ? and pldate <= ? order by pldate desc, IDPLS desc"
                           " limit 1"),
            {type, q.today}));
        // Actual and planned costs are measured against the same norm, so both cost columns show
        // it in the norms row.
        factCost[NormsRow] = plannedCost[NormsRow] = norm;
        costing::CostEngine engine(db, costing::readCostingOptions(db, q.roundingDigits), q.today);
        const costing::MarkupMode markup =
            core::options(&db).markupOn ? costing::MarkupMode::Both : costing::MarkupMode::None;
        // The meaning of the id depends on the scope: a day for a dish, a meal or a day, the
        // plan-menu for the whole menu. The actual cost is rounded here, while the planned one is
        // kept as the engine returns it.
        auto cost = [&](int row, int id, costing::PlanScope scope, int meal, int card) {
            const costing::PlanMenuCostResult c = costing::PlanMenuCost(engine, id, type, scope, meal, markup, card);
            factCost[row] = dao::roundHalfEven(c.actual, q.roundingDigits);
            plannedCost[row] = c.planned;
        };
        // An id of 0 means that nothing is selected at that level. The engine is then not asked
        // and the row's cost stays 0.
        if (cell.cardId != 0)
            cost(DishRow, cell.dayId, costing::PlanScope::Dish, cell.mealId, cell.cardId);
        if (cell.mealId != 0)
            cost(MealRow, cell.dayId, costing::PlanScope::MealOrCategory, cell.mealId, 0);
        if (cell.dayId != 0)
            cost(DayRow, cell.dayId, costing::PlanScope::Day, 0, 0);
        cost(MenuRow, menu, costing::PlanScope::WholeMenu, 0, 0);
        // The menu's cost becomes a cost per day, rounded again after the division: 100 over 3
        // days at 2 digits gives 33.33.
        factCost[MenuRow] = dao::roundHalfEven(factCost[MenuRow] / perDay, q.roundingDigits);
        plannedCost[MenuRow] = dao::roundHalfEven(plannedCost[MenuRow] / perDay, q.roundingDigits);
    }

    // The norms row first: the day and average rows are measured against it.
    const std::vector<int> order{NormsRow, DishRow, MealRow, DayRow, MenuRow};
    for (int row : order) {
        QList<IndicatorCell> &cells = panel.rows[row];
        const bool norms = row == NormsRow;
        const bool checked = row == DayRow || row == MenuRow;
        for (int i = 2; i < width; ++i) {
            const QString &f = panel.columns.at(i).field;
            IndicatorCell &c = cells[i];
            // The norm is read back from the text of the norms row, so figures are compared with
            // the norm as displayed, after rounding. This works because the norms row is filled
            // first; on that row itself the value is not used.
            const double normValue = dao::numberValue(panel.rows[NormsRow][i].text);  // "-" and " " read as 0
            if (f.endsWith(QLatin1Char('*'))) {
                // Shares are judged for a day or for the average, so the dish and meal rows show a
                // blank here and not the "-" that stands for missing data.
                if (row == DishRow || row == MealRow) {
                    c.text = QStringLiteral(" ");
                } else if (norms) {
                    c.text = f == QLatin1String("ff*") ? QStringLiteral("30 - 32")
                                                       : f == QLatin1String("car*") ? QStringLiteral("55 - 60") : QStringLiteral("10 - 15");
                    c.bold = true;
                } else if (!values[row]) {
                    c.text = QStringLiteral("-");
                } else if (values[row]->cal != 0) {
                    const double grams = values[row]->of(f.chopped(1));
                    // Grams become energy at 9 kcal per gram of fat and 4 per gram of protein or
                    // carbohydrate, then a percentage of the row's calories. 20 g of protein in
                    // 800 kcal is 20 * 4 * 100 / 800 = 10 %, just inside the band; 19 g gives 9.5
                    // % and turns red.
                    const double share = dao::roundHalfEven(grams * (f == QLatin1String("ff*") ? 9 : 4) * 100 / values[row]->cal, 1);
                    c.text = dao::numberText(share);
                    c.red = shareOutsideBand(f, share);
                }
            } else if (f.startsWith(QLatin1Char('$'))) {
                const QString name = f.mid(1);
                int vitaminId = 0;
                for (const costing::Vitamin &v : vitamins)
                    if (v.shname == name)
                        vitaminId = v.id;
                std::optional<double> amount;
                if (norms) {
                    c.bold = true;
                    // The vitamin norms hang on the nutrient norm record. If the type has none,
                    // there is no key to look them up by and the cell stays blank.
                    if (values[NormsRow])
                        amount = dao::roundHalfEven(dao::numberValue(db.scalar(
                                                        QStringLiteral("select kol from fnorms_vit where idf = ? and id_vitamin = ?"),
                                                        {normsId, vitaminId})),
                                                    4);
                } else if (row == DishRow) {
                    // A vitamin of the dish is shown when the dish has an output for this consumer
                    // type; without one there is no quantity to multiply the content by.
                    if (values[DishRow]) {
                        const QVariant v = db.scalar(
                            QStringLiteral("select (select o.output1 from output as o where o.id_card_recipe = ? and o.id_type_eating = ?"
                                           " order by o.id limit 1) * kol / 100 from card_vitamin where id_card_recipes = ? and id_vitamin = ?"),
                            {cell.cardId, type, cell.cardId, vitaminId});
                        if (!v.isNull())
                            amount = dao::roundHalfEven(dao::numberValue(v), 4);
                    }
                } else if (row == MealRow) {
                    amount = sumVitamin(db, vitaminId, mealWhere, mealParams, 1);
                } else if (row == DayRow) {
                    amount = sumVitamin(db, vitaminId, dayWhere, dayParams, 1);
                } else if (dayCount > 0) {
                    amount = sumVitamin(db, vitaminId, QString(), menuParams, dayCount);
                }
                if (amount) {
                    c.text = dao::numberText(*amount);
                    // A vitamin is red when it falls short of the norm, and just in the day and
                    // average rows: a single dish or meal isn't expected to cover a daily norm.
                    c.red = checked && normValue > *amount;
                }
            } else if (f == QLatin1String("stoim") || f == QLatin1String("stoimpl")) {
                const double value = f == QLatin1String("stoim") ? factCost[row] : plannedCost[row];
                c.text = dao::numberText(value);
                c.bold = norms;
                // Costs are judged the other way round from nutrients: red means above the norm.
                // With a norm of 120, a day at 125.5 is red and a day at 120 is not.
                c.red = checked && value > normValue;
            } else {
                // The dash also appears in the norms row when the type has no norms. It reads back
                // as 0, so no positive amount is then marked as too small.
                if (!values[row]) {
                    c.text = QStringLiteral("-");
                    continue;
                }
                const double value = values[row]->of(f);
                c.text = dao::numberText(value);
                c.bold = norms;
                // Calories are judged like the grams: below the norm is red, equal to it is not.
                c.red = checked && normValue > value;
            }
        }
    }
    return panel;
}

IndicatorModel::IndicatorModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset brackets the exchange because rows and columns may both change in number; attached
// views then drop their old indexes and ask for everything anew.
void IndicatorModel::setPanel(IndicatorPanel panel)
{
    beginResetModel();
    m_panel = std::move(panel);
    endResetModel();
}

int IndicatorModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell of the table, and cells have no children; the column count follows
    // the same rule.
    return parent.isValid() ? 0 : int(m_panel.rows.size());
}

int IndicatorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_panel.columns.size());
}

QVariant IndicatorModel::data(const QModelIndex &index, int role) const
{
    // The column is checked against the length of its own row, since the cells and the column list
    // are separate lists in the panel.
    if (!index.isValid() || index.row() >= m_panel.rows.size() || index.column() >= m_panel.rows[index.row()].size())
        return {};
    const IndicatorCell &c = m_panel.rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::ForegroundRole:
        // An invalid variant leaves the colour to the view, so unmarked cells follow its palette.
        return c.red ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
    case Qt::FontRole:
        if (c.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole: {
        // The column's code 1 aligns right, 2 centres, and other values align left; the vertical
        // centring is added to each of them.
        const int a = m_panel.columns.at(index.column()).alignment;
        return int((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant IndicatorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_panel.columns.size())
        return m_panel.columns.at(section).caption;
    // The base class answers for the rest, including the vertical header, where it supplies the
    // row numbers.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- Totals of the table view ------------------------------------------------------

namespace {

// Unrounded sums of one consumer type over the chosen scope. The norms are variants so that a
// missing norm stays distinct from a norm of 0, and rounding is left to the rows that print the
// sums.
struct TypeTotals {
    double pp = 0, ff = 0, car = 0, cal = 0, weight = 0;
    QVariant npp, nff, ncar, ncal;  // the norms, null when none
    int normsId = 0;
};

// Gives "12.5 (20)" for a value of 12.5 with a norm of 20, and "12.5" when the norm is Null. The
// value must already be rounded by the caller.
QString withNorm(double value, const QVariant &norm)
{
    QString text = dao::numberText(value);
    if (!norm.isNull())
        text += QStringLiteral(" (") + dao::numberText(dao::numberValue(norm)) + QLatin1Char(')');
    return text;
}

}  // namespace

// First the sums and norms are collected per consumer type, then the rows are written one by one
// through addRow. The whole menu gets a block of totals followed by a block of daily averages; a
// day or a meal gets one block of its own totals beside the norms.
IndicatorPanel buildPlanMenuTotals(dao::Database &db, const TotalsRequest &q)
{
    IndicatorPanel panel;
    panel.columns.append({QString(), 0, 500, 0, QString()});
    panel.columns.append({QStringLiteral("Показатель"), 3, 500, 1, QString()});
    QList<int> types;
    {
        dao::Recordset rs = db.snapshot(QStringLiteral("select id, shname from type_eating where id_type_menu = ?"
                                                       " and status <> 0 order by shname, id"),
                                        {q.planMenuId});
        for (; !rs.eof(); rs.moveNext()) {
            types.append(int(rs.value(0).toLongLong()));
            // The type at position i of the list owns column 2 + i; addRow relies on both lists
            // growing together here.
            panel.columns.append({rs.value(1).toString(), 3, 500, 2, QString(), types.last()});
        }
    }
    // Without consumer types the panel has its two leading columns and no rows.
    if (types.isEmpty())
        return panel;
    const int R = q.roundingDigits;
    const bool whole = q.scope == TotalsScope::WholeMenu;
    const int dayCount =
        int(db.scalar(QStringLiteral("select count(id) from days where id_type_menu = ?"), {q.planMenuId}).toLongLong());
    const double perDay = dayCount > 0 ? dayCount : 1;

    // The scope's plan rows.
    QString scope = QStringLiteral(" and days.id_type_menu = ?");
    // The values are appended in step with the conditions, as the placeholders are bound by
    // position. A meal thus has three: menu, day, then meal or category.
    QVariantList scopeParams{q.planMenuId};
    if (!whole) {
        scope += QStringLiteral(" and days.id = ?");
        scopeParams.append(q.dayId);
    }
    if (q.scope == TotalsScope::Meal) {
        // The same id is compared with the dish's category or with the plan row's meal, depending
        // on how the plan is grouped.
        scope += q.grouping == core::grouping::ByCategories ? QStringLiteral(" and c.id_type_meal = ?") : QStringLiteral(" and pl.id_eating = ?");
        scopeParams.append(q.mealOrCategoryId);
    }
    // The text ends inside its "where" clause, so further conditions can be attached with "and".
    // The vitamin query cuts it at " where" to insert another join, so that word must appear in it
    // once, in this form.
    const QString from = QStringLiteral(
        " from plan_menu as pl join days on days.id = pl.id_day join card_recipes as c on c.id = pl.id_card_recipes"
        " join output as o on o.id_card_recipe = c.id join type_eating as t on t.id = o.id_type_eating"
        " where t.id_type_menu = days.id_type_menu and t.status <> 0");

    // Types without a planned dish in the scope get no entry, and their cells stay blank in each
    // row.
    QHash<int, TypeTotals> totals;
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select t.id, sum(o.output1 * c.protein / 100), sum(o.output1 * c.fat / 100),"
                           " sum(o.output1 * c.carbohyd / 100), sum(o.output1 * c.calories / 100), sum(o.output1)")
                + from + scope + QStringLiteral(" group by t.id"),
            scopeParams);
        for (; !rs.eof(); rs.moveNext()) {
            TypeTotals &t = totals[int(rs.value(0).toLongLong())];
            t.pp = dao::numberValue(rs.value(1));
            t.ff = dao::numberValue(rs.value(2));
            t.car = dao::numberValue(rs.value(3));
            t.cal = dao::numberValue(rs.value(4));
            t.weight = dao::numberValue(rs.value(5));
        }
        // Norms are read for the types that have sums. As in the indicator panel, the record with
        // the lowest IDF counts, and its IDF leads to the vitamin norms.
        for (auto it = totals.begin(); it != totals.end(); ++it) {
            dao::Recordset n = db.snapshot(QStringLiteral("select nprotein, nfat, ncarbohyd, ncalories, IDF from fnorms"
                                                          " where id_type_eating = ? order by IDF"),
                                           {it.key()});
            if (!n.eof()) {
                it->npp = n.value(0);
                it->nff = n.value(1);
                it->ncar = n.value(2);
                it->ncal = n.value(3);
                it->normsId = int(n.value(4).toLongLong());
            }
        }
    }
    std::vector<costing::Vitamin> vitamins;
    if (q.vitamins)
        vitamins = costing::calculatedVitamins(db);
    const QString currency = db.scalar(QStringLiteral("select shnamev from valuta where status = -1")).toString();
    const QString volume = core::dishVolumeTitle();

    // Rows: caption, bold, and the text of each consumer type's cell.
    auto addRow = [&](const QString &caption, bool bold, const std::function<QString(int, const TypeTotals &)> &cell,
                      bool headingBold = false) {
        QList<IndicatorCell> cells(panel.columns.size());
        cells[1] = {caption, false, bold};
        for (int i = 0; i < types.size(); ++i) {
            const auto it = totals.constFind(types.at(i));
            // A cell stays blank when the type has no sums or when the row was given an empty
            // function, as for a plain heading or for costs that were not requested.
            if (it == totals.constEnd() || !cell)
                continue;
            cells[2 + i] = {cell(types.at(i), *it), false, headingBold};
        }
        panel.rows.append(cells);
    };
    // The figure of a vitamin; none (Null) when no dish of the scope has a content row of it.
    auto vitaminValue = [&](int type, int vitamin) {
        // The join with the vitamin contents goes in front of the "where" clause, the scope and
        // the two ids behind it. The type and the vitamin therefore follow the scope's values in
        // the parameter list.
        return db.scalar(QStringLiteral("select sum(o.output1 * cv.kol / 100)") + from.left(from.indexOf(QLatin1String(" where")))
                                              + QStringLiteral(" join card_vitamin as cv on cv.id_card_recipes = c.id")
                                              + from.mid(from.indexOf(QLatin1String(" where"))) + scope
                                              + QStringLiteral(" and t.id = ? and cv.id_vitamin = ?"),
                                          scopeParams + QVariantList{type, vitamin});
    };
    // Used for a day or a meal, where a figure is printed even if no dish has a content row. The
    // whole-menu rows ask for the variant itself and leave such a cell blank.
    auto vitaminSum = [&](int type, int vitamin) { return dao::numberValue(vitaminValue(type, vitamin)); };
    auto vitaminNorm = [&](const TypeTotals &t, int vitamin) {
        return dao::numberValue(db.scalar(QStringLiteral("select kol from fnorms_vit where idf = ? and id_vitamin = ?"),
                                          {t.normsId, vitamin}));
    };
    // Costs at actual and at planned prices for a consumer type.
    std::optional<costing::CostEngine> engine;
    costing::MarkupMode markup = costing::MarkupMode::None;
    if (q.costs) {
        engine.emplace(db, costing::readCostingOptions(db, R), q.today);
        markup = core::options(&db).markupOn ? costing::MarkupMode::Both : costing::MarkupMode::None;
    }
    auto costOf = [&](int type) -> std::pair<double, double> {
        // A day or a meal takes one call to the engine, and the result is returned unrounded;
        // costText rounds it when printing.
        if (q.scope != TotalsScope::WholeMenu) {
            const costing::PlanMenuCostResult c = costing::PlanMenuCost(
                *engine, q.dayId, type, q.scope == TotalsScope::Day ? costing::PlanScope::Day : costing::PlanScope::MealOrCategory,
                q.mealOrCategoryId, markup, 0);
            return {c.actual, c.planned};
        }
        // The whole menu is added up day by day with rounding at each step, so the total equals
        // the sum of the rounded days. Two days at 10.004 with 2 digits give 10 + 10 = 20, where
        // rounding only the end sum of 20.008 would give 20.01.
        double actual = 0, planned = 0;
        for (const PlanDay &d : loadPlanDays(db, q.planMenuId)) {
            const costing::PlanMenuCostResult c =
                costing::PlanMenuCost(*engine, d.id, type, costing::PlanScope::Day, 0, markup, 0);
            actual = dao::roundHalfEven(actual + dao::roundHalfEven(c.actual, R), R);
            // With a markup in force the planned cost of a day is added as it comes, and rounding
            // falls on the running total alone.
            planned = dao::roundHalfEven(planned + (markup == costing::MarkupMode::None ? dao::roundHalfEven(c.planned, R) : c.planned), R);
        }
        return {actual, planned};
    };
    auto costText = [&](double actual, double planned) {
        // The actual cost comes first, the planned one follows in brackets without a space, as in
        // "125.5(130)".
        return dao::numberText(dao::roundHalfEven(actual, R)) + QLatin1Char('(') + dao::numberText(dao::roundHalfEven(planned, R)) + QLatin1Char(')');
    };
    // Nutrients here follow the requested number of digits, unlike those of the indicator panel,
    // which are fixed at 2.
    auto r = [&](double v) { return dao::roundHalfEven(v, R); };
    const QString costCaption = QStringLiteral("Стоимость по факт.(по плановым)ценам|чел,");

    if (whole) {
        addRow(QStringLiteral("В целом:"), true, {});
        addRow(QStringLiteral("Белки, г"), false, [&](int, const TypeTotals &t) { return dao::numberText(r(t.pp)); });
        addRow(QStringLiteral("Жиры, г"), false, [&](int, const TypeTotals &t) { return dao::numberText(r(t.ff)); });
        addRow(QStringLiteral("Углеводы, г"), false, [&](int, const TypeTotals &t) { return dao::numberText(r(t.car)); });
        addRow(QStringLiteral("Калории, ккал"), false, [&](int, const TypeTotals &t) { return dao::numberText(r(t.cal)); });
        for (const costing::Vitamin &v : vitamins)
            addRow(v.shname + QStringLiteral(", мг"), false, [&](int type, const TypeTotals &) {
                const QVariant sum = vitaminValue(type, v.id);
                return sum.isNull() ? QString() : dao::numberText(dao::roundHalfEven(dao::numberValue(sum), 4));
            });
        // Filled while the row of totals is written and read again by the row of averages, which
        // saves a second run through all days. The totals row must therefore stay ahead of the
        // averages row. Capturing by reference is fine because addRow calls the function before it
        // returns.
        QHash<int, std::pair<double, double>> costs;
        addRow(costCaption + currency, false, q.costs ? std::function<QString(int, const TypeTotals &)>([&](int type, const TypeTotals &) {
                   costs[type] = costOf(type);
                   return costText(costs[type].first, costs[type].second);
               })
                                                      : std::function<QString(int, const TypeTotals &)>());
        addRow(volume + QStringLiteral(", г"), false,
               [&](int, const TypeTotals &t) { return dao::numberText(dao::roundHalfEven(t.weight, 0)); });
        addRow(QStringLiteral("В среднем:"), true, [&](int, const TypeTotals &) { return QStringLiteral("Факт(норма)"); }, true);
        // The unrounded sum is divided and the result rounded once: 100 g over 3 days gives 33.33
        // at 2 digits, followed by the norm in brackets.
        addRow(QStringLiteral("Белки, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.pp / perDay), t.npp); });
        addRow(QStringLiteral("Жиры, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.ff / perDay), t.nff); });
        addRow(QStringLiteral("Углеводы, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.car / perDay), t.ncar); });
        addRow(QStringLiteral("Калории, ккал"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.cal / perDay), t.ncal); });
        for (const costing::Vitamin &v : vitamins)
            addRow(v.shname + QStringLiteral(", мг"), false, [&](int type, const TypeTotals &t) {
                const QVariant sum = vitaminValue(type, v.id);
                // No content row leaves the average blank, as in the totals block, and the norm is
                // then left out too.
                if (sum.isNull())
                    return QString();
                const double norm = vitaminNorm(t, v.id);
                QString text = dao::numberText(dao::roundHalfEven(dao::numberValue(sum) / perDay, 4));
                if (norm > 0)
                    text += QLatin1Char('(') + dao::numberText(norm) + QLatin1Char(')');
                return text;
            });
        addRow(costCaption + QLatin1Char(' ') + currency, false,
               q.costs ? std::function<QString(int, const TypeTotals &)>([&](int type, const TypeTotals &) {
                   // Divides the totals stored by the earlier cost row, which are already rounded;
                   // costText rounds the quotient again.
                   return costText(costs[type].first / perDay, costs[type].second / perDay);
               })
                       : std::function<QString(int, const TypeTotals &)>());
        addRow(volume, false, [&](int, const TypeTotals &t) { return dao::numberText(dao::roundHalfEven(t.weight / perDay, 0)); });
        return panel;
    }
    // From here on the scope is a day, a meal or a category. Its totals stand beside the norm
    // without being divided by the number of days.
    addRow(QString(), false, [&](int, const TypeTotals &) { return QStringLiteral("Факт(норма)"); }, true);
    addRow(QStringLiteral("Белки, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.pp), t.npp); });
    addRow(QStringLiteral("Жиры, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.ff), t.nff); });
    addRow(QStringLiteral("Углеводы, г"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.car), t.ncar); });
    addRow(QStringLiteral("Калории, ккал"), false, [&](int, const TypeTotals &t) { return withNorm(r(t.cal), t.ncal); });
    for (const costing::Vitamin &v : vitamins)
        addRow(v.shname + QStringLiteral(", мг"), false, [&](int type, const TypeTotals &t) {
            const double norm = vitaminNorm(t, v.id);
            QString text = dao::numberText(dao::roundHalfEven(vitaminSum(type, v.id), 4));
            // A vitamin norm is added when it is above 0, so a norm of 0 leaves the bare amount.
            if (norm > 0)
                text += QLatin1Char('(') + dao::numberText(norm) + QLatin1Char(')');
            return text;
        });
    addRow(costCaption + QLatin1Char(' ') + currency, false,
           q.costs ? std::function<QString(int, const TypeTotals &)>([&](int type, const TypeTotals &) {
               const auto [actual, planned] = costOf(type);
               return costText(actual, planned);
           })
                   : std::function<QString(int, const TypeTotals &)>());
    // The weight is printed as summed, while the whole-menu rows round it to whole units.
    addRow(volume + QStringLiteral(", г"), false, [&](int, const TypeTotals &t) { return dao::numberText(t.weight); });
    return panel;
}

}  // namespace planmenu
