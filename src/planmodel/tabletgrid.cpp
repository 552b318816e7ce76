/*
 * Lays out a plan-menu as a grid of cells and offers it to Qt views. TabletGrid::fill first reads
 * the days, outputs, plan rows and norms, then sizes the grid from the meal blocks, and then
 * writes it day by day and meal by meal. Sizing must come before writing, and header and title
 * cells must get their flags before the norm checks add red to them. The look-up methods translate
 * a row and column back into day, meal, dish and plan row. TabletModel wraps the grid, resets the
 * views around a fill and draws one marked cell over the grid's own colours.
 */
#include "planmodel/tabletgrid.h"

#include "costing/rawquery.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>
#include <cmath>

namespace planmenu {

namespace {

// Null becomes 0, so a norm row without a meal is filed under meal 0.
int intOf(const QVariant &v)
{
    return v.isNull() ? 0 : int(v.toLongLong());
}

// Columns of a bare statement read as the recordset would give them.
bool isNull(const dao::RowReader &st, int column)
{
    return st.isNull(column);
}

// Text is taken directly; numbers go through QVariant, so a card number stored as an integer still
// reads as text. Null gives an empty string.
QString textAt(const dao::RowReader &st, int column)
{
    switch (st.type(column)) {
    case dao::RowReader::Type::Null:
        return {};
    case dao::RowReader::Type::Text:
        return st.text(column);
    default:
        return st.value(column).toString();
    }
}

// A stored number; ok is false for null, empty or no number.
double numberAt(const dao::RowReader &st, int column, bool *ok = nullptr)
{
    // Values stored as numbers are read directly. Text is left to dao::numberValue, which also
    // decides whether it holds a number.
    switch (st.type(column)) {
    case dao::RowReader::Type::Integer:
    case dao::RowReader::Type::Double:
        if (ok)
            *ok = true;
        return st.toDouble(column);
    default:
        return dao::numberValue(st.value(column), ok);
    }
}

// Packs two ids into one hash key, a in the high 32 bits: key(2, 5) is 2 * 4294967296 + 5 =
// 8589934597. The cast to quint32 keeps a negative b from overwriting a. mealBlocks relies on this
// layout when it takes the meal back out of the low half.
qint64 key(int a, int b)
{
    return (qint64(a) << 32) | quint32(b);
}

struct Dish {
    int planRowId = 0;
    int cardId = 0;
    QString text;
    // No value means that the card has no numeric output for the consumer type: the output cell
    // stays blank and the dish adds nothing to the volume.
    std::optional<double> output;
};

// With range set, low and high are both limits; without it high is kept at 0 and low alone counts.
// A meal without a stored norm gets this default, with all limits 0.
struct Norm {
    bool range = false;
    double low = 0;
    double high = 0;
};

// The planned days in key order: their ids and names.
QList<std::pair<int, QString>> readDays(dao::Database &db, int typeMenuId)
{
    QList<std::pair<int, QString>> days;
    costing::detail::forEachRow(db, QStringLiteral("select id, dname from days where id_type_menu = ? order by id"),
                                {typeMenuId}, [&](const dao::RowReader &st) {
                                    days.append({st.toInt(0), textAt(st, 1)});
                                });
    return days;
}

// The outputs of the consumer type: the first stored one is shown, and
// every one counts in the energy (as a card normally has one per type).
struct Outputs {
    QHash<int, double> firstOutput;  // by card
    QHash<int, double> outputSum;
};

Outputs readOutputs(dao::Database &db, int consumerTypeId)
{
    QHash<int, double> firstOutput;
    QHash<int, double> outputSum;
    costing::detail::forEachRow(
        db, QStringLiteral("select id_card_recipe, output1 from output where id_type_eating = ? order by id"),
        {consumerTypeId}, [&](const dao::RowReader &st) {
            bool ok = false;
            const double out = numberAt(st, 1, &ok);
            // A row without a number is passed over before both tables, so the first output is the
            // first numeric one. Outputs of 100 and 50 for one card give 100 as first output and
            // 150 as sum.
            if (!ok)
                return;
            const int card = st.toInt(0);
            if (!firstOutput.contains(card))
                firstOutput.insert(card, out);
            outputSum[card] += out;
        });
    return {std::move(firstOutput), std::move(outputSum)};
}

// Energy counts only for a consumer type in use of this plan-menu.
bool consumerTypeInUse(dao::Database &db, int typeMenuId, int consumerTypeId)
{
    // The plan-menu is part of the condition, so a type of another plan-menu gives false. So does
    // a null status, because null <> 0 is not true in SQL.
    return db.scalar(QStringLiteral("select count(*) from type_eating where id = ? and id_type_menu = ? and status <> 0"),
                     {consumerTypeId, typeMenuId})
               .toLongLong()
        > 0;
}

// Every plan row of the plan-menu in the order it was planned: its meal
// (when the meal exists), its dish (when the card exists).
struct PlanRows {
    QHash<qint64, QList<Dish>> dishes;  // by day and meal
    QHash<qint64, double> mealEnergy;   // by day and meal
    QHash<int, double> dayEnergy;
    QMap<int, QString> meals;           // the meals planned, by id
    QHash<qint64, int> planned;         // dishes of a day and meal, cards gone included
};

PlanRows readPlanRows(dao::Database &db, int typeMenuId, const Outputs &outputs, bool typeInUse)
{
    const QHash<int, double> &firstOutput = outputs.firstOutput;
    const QHash<int, double> &outputSum = outputs.outputSum;
    QHash<qint64, QList<Dish>> dishes;
    QHash<qint64, double> mealEnergy;
    QHash<int, double> dayEnergy;
    QMap<int, QString> meals;
    // Read in full before the plan rows and left unchanged afterwards, so the iterators taken from
    // it for each row stay valid.
    QHash<qint64, QString> mealNames;  // every meal, by id
    costing::detail::forEachRow(db, QStringLiteral("select id, ename from eating"), {}, [&](const dao::RowReader &st) {
        mealNames.insert(st.toInt64(0), textAt(st, 1));
    });
    QHash<qint64, int> planned;  // dishes of a day and meal, cards gone included
    QHash<int, QString> dishTexts;  // by card
    costing::detail::forEachRow(
        db,
        QStringLiteral("select p.id, p.id_day, p.id_eating, p.id_card_recipes, c.id, c.cname, c.calories,"
                       " c.number, c.numrec from plan_menu as p join days as d on p.id_day = d.id"
                       " left join card_recipes as c on c.id = p.id_card_recipes"
                       " where d.id_type_menu = ? order by p.id"),
        {typeMenuId}, [&](const dao::RowReader &st) {
            const int day = st.toInt(1);
            // A null meal and a meal id that no longer exists end up the same: no meal, which
            // keeps the dish out of the grid.
            const auto mealName =
                isNull(st, 2) ? mealNames.constEnd() : mealNames.constFind(st.toInt64(2));
            const bool hasMeal = mealName != mealNames.constEnd();
            const int meal = hasMeal ? int(mealName.key()) : 0;
            const bool hasCard = !isNull(st, 4);
            const int card = st.toInt(4);
            if (hasMeal) {
                if (!meals.contains(meal))
                    meals.insert(meal, *mealName);
                // Counts a row that names a card even if the card is gone. Such a row widens the
                // meal by a slot but puts no dish into it.
                if (!isNull(st, 3))
                    ++planned[key(day, meal)];
            }
            if (!hasCard)
                return;
            // Calories are per 100 g: outputs of 150 g at 80 give 120. This runs before rows
            // without a meal are left, so their energy enters the day but no meal, and the meals'
            // shares can then add up to less than the whole.
            if (typeInUse && !isNull(st, 6)) {
                if (const auto sum = outputSum.constFind(card); sum != outputSum.constEnd()) {
                    const double e = *sum * numberAt(st, 6) / 100;
                    dayEnergy[day] += e;
                    if (hasMeal)
                        mealEnergy[key(day, meal)] += e;
                }
            }
            if (!hasMeal)
                return;
            Dish d;
            d.planRowId = st.toInt(0);
            d.cardId = card;
            // "name - number (recipe number)", the recipe number only when there is one;
            // made once for a card planned many times.
            auto text = dishTexts.find(card);
            if (text == dishTexts.end()) {
                QString t = textAt(st, 5) + QStringLiteral(" - ") + textAt(st, 7);
                if (const QString recipe = textAt(st, 8); !recipe.isEmpty())
                    t += QStringLiteral(" (") + recipe + QLatin1Char(')');
                text = dishTexts.insert(card, t);
            }
            d.text = *text;
            // The output is rounded to a whole number here, before it is added up, so the volume
            // of a meal equals the sum of the figures shown: 62.4 and 37.4 give 62 + 37 = 99.
            if (const auto it = firstOutput.constFind(card); it != firstOutput.constEnd())
                d.output = dao::roundHalfEven(*it, 0);
            dishes[key(day, meal)].append(std::move(d));
        });
    return {std::move(dishes), std::move(mealEnergy), std::move(dayEnergy), std::move(meals), std::move(planned)};
}

// The planned meals one under the other from row 1, each with as many dish
// slots as it has dishes on its fullest day.
QList<TabletGrid::MealBlock> mealBlocks(const PlanRows &rows)
{
    const QMap<int, QString> &meals = rows.meals;
    const QHash<qint64, int> &planned = rows.planned;
    QList<TabletGrid::MealBlock> blocks;
    // The slots of a meal: its most dishes on one day.
    QHash<int, int> mealSlots;
    for (auto it = planned.cbegin(); it != planned.cend(); ++it) {
        // The low half of the key is the meal id. A meal with 2 dishes on one day and 4 on another
        // gets 4 slots.
        int &n = mealSlots[int(it.key() & 0xffffffff)];
        n = std::max(n, it.value());
    }
    // Row 0 is the day header. A block takes its title row, two rows per slot, a volume row and a
    // share row: with 3 slots and title row 1, the slots start at rows 2, 4 and 6, volume is row
    // 8, share row 9 and the next title row 10.
    int row = 1;
    for (auto it = meals.cbegin(); it != meals.cend(); ++it) {
        TabletGrid::MealBlock m{it.key(), it.value(), row, mealSlots.value(it.key())};
        blocks.append(m);
        row += 2 * m.slotCount + 3;
    }
    return blocks;
}

// The norm of volume of each meal for the consumer type: its first row.
QHash<int, Norm> readVolumeNorms(dao::Database &db, int consumerTypeId)
{
    QHash<int, Norm> volumeNorms;
    dao::Recordset rs = db.snapshot(QStringLiteral("select * from sobblud where id_type_eating = ? order by idSO"),
                                    {consumerTypeId});
    // All columns are selected because the table may lack status, and naming a missing column
    // would fail the query. Without it each norm is read as a single limit.
    const bool hasStatus = rs.hasField(QStringLiteral("status"));
    for (; !rs.eof(); rs.moveNext()) {
        const int meal = intOf(rs.value(QStringLiteral("id_eating")));
        // Rows come in key order, so the first one for a meal is kept and later ones are ignored.
        if (volumeNorms.contains(meal))
            continue;
        Norm n;
        n.range = hasStatus && dao::numberValue(rs.value(QStringLiteral("status"))) != 0;
        n.low = dao::numberValue(rs.value(QStringLiteral("objemMin")));
        n.high = n.range ? dao::numberValue(rs.value(QStringLiteral("objemMax"))) : 0;
        volumeNorms.insert(meal, n);
    }
    return volumeNorms;
}

// The norm of energy share of each meal: its first row.
QHash<int, Norm> readShareNorms(dao::Database &db)
{
    QHash<int, Norm> shareNorms;
    dao::Recordset rs = db.snapshot(QStringLiteral("select id_eating, status, proz1, proz2 from rasps_call order by idrc"));
    for (; !rs.eof(); rs.moveNext()) {
        // These norms depend on the meal alone and are the same for each consumer type, unlike the
        // volume norms.
        const int meal = intOf(rs.value(0));
        if (shareNorms.contains(meal))
            continue;
        Norm n;
        n.range = dao::numberValue(rs.value(1)) != 0;
        n.low = dao::numberValue(rs.value(2));
        n.high = n.range ? dao::numberValue(rs.value(3)) : 0;
        shareNorms.insert(meal, n);
    }
    return shareNorms;
}

}  // namespace

// What the grid shows of a plan-menu for a consumer type, read before the
// grid is laid out.
struct TabletGrid::Plan {
    PlanRows rows;
    QHash<int, Norm> volumeNorms, shareNorms;  // by meal
    double dailyPart = 0;  // the plan-menu's part of the daily need (sumdolpotr)
};

// Scales a meal's part of the day's energy to the part of the daily need that the plan-menu
// covers. A meal of 500 in a day of 2000 is 25 % when the part is 0 or 100, and 20 % when it is
// 80.
double tabletEnergyShare(double mealEnergy, double dayEnergy, double dailyPart)
{
    // A day without energy, as for a consumer type not in use, gives 0 instead of a division by
    // zero.
    if (dayEnergy == 0)
        return 0;
    const double part = dailyPart == 0 ? 100 : dailyPart;
    const double share = dao::roundHalfEven(dao::roundHalfEven(mealEnergy, 1) / dayEnergy * part, 1);
    // The cap shows where a meal would come out above 100, which a daily part over 100 can cause.
    return std::min(share, 100.0);
}

void TabletGrid::fill(dao::Database &db, int typeMenuId, int consumerTypeId)
{
    m_meals.clear();
    m_dayIds.clear();

    // The grid is laid out after the reads, since its size depends on the number of days and on
    // the fullest day of each meal.
    const QList<std::pair<int, QString>> days = readDays(db, typeMenuId);
    const Outputs outputs = readOutputs(db, consumerTypeId);
    const bool typeInUse = consumerTypeInUse(db, typeMenuId, consumerTypeId);
    const Plan plan{
        readPlanRows(db, typeMenuId, outputs, typeInUse),
        readVolumeNorms(db, consumerTypeId),
        readShareNorms(db),
        dao::numberValue(db.scalar(QStringLiteral("select sumdolpotr from type_menu where id = ?"), {typeMenuId})),
    };
    // Needed before layOut, which takes the row count from the last block.
    m_meals = mealBlocks(plan.rows);
    layOut(days);
    fillMealColumn();
    // Day d starts at column 1 + 3 * d, so the first three days start at columns 1, 4 and 7.
    for (int d = 0; d < days.size(); ++d)
        fillDay(1 + 3 * d, days.at(d), plan);
}

void TabletGrid::layOut(const QList<std::pair<int, QString>> &days)
{
    // A day has a dish column, an output column and a third one that stays empty; column 0 holds
    // the slot numbers. Five days make 16 columns.
    m_columns = 1 + 3 * int(days.size());
    m_rows = 1;
    // Without days one header row is left. Plan rows are read through their days, so no days also
    // means no meal blocks, and the later steps do not write below that row. Days without meals
    // get one empty row.
    if (!days.isEmpty())
        m_rows = m_meals.isEmpty() ? 2 : m_meals.last().titleRow + 2 * m_meals.last().slotCount + 3;
    // Replaces all cells, so nothing of an earlier fill remains. The store is not resized while
    // the days are written, which keeps the cell references held there valid.
    m_cells.assign(size_t(m_rows) * size_t(m_columns), Cell());
    // A height of -1 stands for a row without a height of its own, such as the header row.
    m_rowHeights.assign(size_t(m_rows), -1);
    m_dayIds.assign(size_t(m_columns), 0);
}

void TabletGrid::fillMealColumn()
{
    at(0, 0).flags = ButtonFace;
    for (const MealBlock &m : std::as_const(m_meals)) {
        m_rowHeights[size_t(m.titleRow)] = 240;
        at(m.titleRow, 0).flags = ButtonFace;
        for (int k = 1; k <= m.slotCount; ++k) {
            m_rowHeights[size_t(m.titleRow + 2 * k - 1)] = 480;
            // The second row of a slot gets height 0. It stays without content but counts in the
            // row arithmetic, so slot k always starts at titleRow + 2 * k - 1.
            m_rowHeights[size_t(m.titleRow + 2 * k)] = 0;
            at(m.titleRow + 2 * k - 1, 0).flags = ButtonFace | Centred;
        }
        for (int r : {m.titleRow + 2 * m.slotCount + 1, m.titleRow + 2 * m.slotCount + 2}) {
            m_rowHeights[size_t(r)] = 240;
            at(r, 0).flags = ButtonFace;
        }
    }
}

void TabletGrid::fillDay(int D, const std::pair<int, QString> &day, const Plan &plan)
{
    const int dayId = day.first;
    // The empty third column keeps day id 0 and so belongs to no day.
    m_dayIds[size_t(D)] = m_dayIds[size_t(D + 1)] = dayId;
    // The name goes into both columns because spans() merges two neighbouring cells when their
    // texts are equal.
    at(0, D).text = at(0, D + 1).text = day.second;
    // Assigned before the meals are filled: their checks add Red to these flags, and a later
    // assignment would wipe it out.
    at(0, D).flags = Raised | Centred | ButtonFace;
    // The day's energy is rounded to one decimal once, so all meals of the day are measured
    // against the same figure.
    const double E = dao::roundHalfEven(plan.rows.dayEnergy.value(dayId), 1);
    for (const MealBlock &m : std::as_const(m_meals))
        fillMeal(m, D, dayId, E, plan);
}

void TabletGrid::fillMeal(const MealBlock &m, int D, int dayId, double E, const Plan &plan)
{
    const int T = m.titleRow;
    Cell &title = at(T, D);
    title.text = at(T, D + 1).text = m.name;
    // Set before the volume and share rows, which add Red to this title when their norm is missed.
    title.flags = Raised | Centred | ButtonFace | Bold;
    title.mealId = at(T, D + 1).mealId = m.mealId;

    // The volume is the sum of the outputs written into the slots and is passed straight to the
    // check of the volume row.
    const double volume = fillDishes(m, D, dayId, plan);
    fillVolumeRow(m, D, volume, title, plan);
    fillShareRow(m, D, dayId, E, title, plan);
}

double TabletGrid::fillDishes(const MealBlock &m, int D, int dayId, const Plan &plan)
{
    const int T = m.titleRow;
    double volume = 0;
    int k = 1;
    for (const Dish &dish : plan.rows.dishes.value(key(dayId, m.mealId))) {
        // The slots were counted over rows that include missing cards, so the list should fit; the
        // guard keeps a longer one from running into the volume row.
        if (k > m.slotCount)
            break;
        const int r = T + 2 * k - 1;
        // Written again for each day with the same number. A slot that no day fills keeps an empty
        // first cell.
        at(r, 0).text = QString::number(k);
        Cell &dc = at(r, D);
        dc.text = dish.text;
        dc.flags = Raised;
        // Both cells of the dish carry the ids, so a click on the output finds the same plan row
        // as one on the name.
        dc.ids = at(r, D + 1).ids = {dish.cardId, m.mealId, dayId, dish.planRowId};
        at(r, D + 1).flags = Centred;
        if (dish.output) {
            at(r, D + 1).text = dao::numberText(*dish.output);
            volume += *dish.output;
        }
        ++k;
    }
    return volume;
}

void TabletGrid::fillVolumeRow(const MealBlock &m, int D, double volume, Cell &title, const Plan &plan)
{
    const int T = m.titleRow;
    // The first row below the slots; with title row 1 and 3 slots it is row 8.
    const int V = T + 2 * m.slotCount + 1;
    const Norm vn = plan.volumeNorms.value(m.mealId);
    QString vt = QStringLiteral("Суммарный объем (") + dao::numberText(vn.low);
    // The upper limit is shown for a real range alone: "(300-400г)" against "(300г)".
    if (vn.range && vn.high != 0)
        vt += QLatin1Char('-') + dao::numberText(vn.high);
    at(V, D).text = vt + QStringLiteral("г)");
    at(V, D).flags = ButtonFace;
    at(V, D + 1).text = dao::numberText(volume);
    at(V, D + 1).flags = ButtonFace | Centred;
    at(V, D).mealId = at(V, D + 1).mealId = m.mealId;
    // Without a range there is a lower limit only: for a norm of 300, a volume of 290 is red and
    // 500 is not. For 300-400 a volume of 420 is red too, while 300 and 400 themselves pass.
    if ((vn.range && volume > vn.high) || volume < vn.low) {
        // A miss marks three cells, the figure, the day header and the meal title, so it can be
        // seen from the top of the grid.
        at(V, D + 1).flags |= Red;
        at(0, D).flags |= Red;
        title.flags |= Red;
    }
}

void TabletGrid::fillShareRow(const MealBlock &m, int D, int dayId, double E, Cell &title, const Plan &plan)
{
    const int T = m.titleRow;
    const int V = T + 2 * m.slotCount + 1;
    const int S = V + 1;
    const Norm sn = plan.shareNorms.value(m.mealId);
    QString st = QStringLiteral("Калорийность (") + dao::numberText(sn.low);
    // Testing high is enough here, because readShareNorms leaves it at 0 for a norm without a
    // range.
    if (sn.high != 0)
        st += QLatin1Char('-') + dao::numberText(sn.high);
    at(S, D).text = st + QStringLiteral("%)");
    at(S, D).flags = ButtonFace;
    const double share = tabletEnergyShare(plan.rows.mealEnergy.value(key(dayId, m.mealId)), E, plan.dailyPart);
    at(S, D + 1).text = dao::numberText(share);
    at(S, D + 1).flags = ButtonFace | Centred;
    at(S, D).mealId = at(S, D + 1).mealId = m.mealId;
    // A single value must be met exactly, after the share is rounded to one decimal: for a norm of
    // 25, both 24.9 and 25.1 are red. For 20-25 the limits belong to the range. A day without
    // energy has share 0 and fails such norms.
    const bool fails = sn.range ? (share > sn.high || share < sn.low) : share != sn.low;
    if (fails) {
        at(S, D + 1).flags |= Red;
        at(0, D).flags |= Red;
        title.flags |= Red;
    }
}

// The one place that checks bounds for the cell readers below; outside the grid they answer an
// empty text or zeros. Cells lie row by row in one array.
const TabletGrid::Cell *TabletGrid::find(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    return &m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

QString TabletGrid::text(int row, int column) const
{
    const Cell *c = find(row, column);
    return c ? c->text : QString();
}

unsigned TabletGrid::flags(int row, int column) const
{
    const Cell *c = find(row, column);
    return c ? c->flags : 0;
}

int TabletGrid::rowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_rowHeights[size_t(row)] : -1;
}

// Answers 0 for column 0, for the empty third column of a day and outside the grid.
int TabletGrid::dayIdAt(int column) const
{
    return column >= 0 && column < m_columns ? m_dayIds[size_t(column)] : 0;
}

int TabletGrid::mealIdAt(int row, int column) const
{
    const Cell *c = find(row, column);
    return c ? c->mealId : 0;
}

TabletCellIds TabletGrid::dishIdsAt(int row, int column) const
{
    const Cell *c = find(row, column);
    return c ? c->ids : TabletCellIds();
}

// Tells where a cell belongs even if no dish stands there, so an empty slot still has its day and
// meal. The day comes from the column, the meal from the cell or from the title row above.
TabletCellIds TabletGrid::cellIdsAt(int row, int column) const
{
    TabletCellIds ids = dishIdsAt(row, column);
    if (const int day = dayIdAt(column))
        ids.dayId = day;
    if (const int meal = mealIdAt(row, column)) {
        ids.mealId = meal;
        return ids;
    }
    // An empty slot belongs to the meal block above it.
    for (int r = row - 1; r >= 1 && ids.mealId == 0; --r)
        ids.mealId = mealIdAt(r, column);
    return ids;
}

QString TabletGrid::cellIdText(int row, int column) const
{
    const TabletCellIds ids = dishIdsAt(row, column);
    // A plan row id of 0 marks a cell without a dish. A filled one gives card, meal, day and plan
    // row in that order, such as "12*3*45*678".
    if (ids.planRowId == 0)
        return {};
    return QStringLiteral("%1*%2*%3*%4").arg(ids.cardId).arg(ids.mealId).arg(ids.dayId).arg(ids.planRowId);
}

std::optional<std::pair<int, int>> TabletGrid::cellOfPlanRow(int planRowId) const
{
    // Empty cells hold plan row id 0, so a search for 0 would hit the first of them.
    if (planRowId <= 0)
        return std::nullopt;
    for (int r = 1; r < m_rows; ++r)
        for (int c = 1; c < m_columns; c += 3)
            if (find(r, c)->ids.planRowId == planRowId)
                return std::make_pair(r, c);
    return std::nullopt;
}

QList<TabletSpan> TabletGrid::spans() const
{
    QList<TabletSpan> out;
    // Across: the header row and the meal title rows (a day's two columns).
    QList<int> acrossRows{0};
    for (const MealBlock &m : m_meals)
        acrossRows.append(m.titleRow);
    for (int r : acrossRows) {
        // Keeps the look-up to rows that exist in the current layout.
        if (r >= m_rows)
            continue;
        for (int c = 1; c + 1 < m_columns; c += 3)
            if (!text(r, c).isEmpty() && text(r, c) == text(r, c + 1))
                out.append({r, c, 1, 2});
    }
    return out;
}

// --- TabletModel ------------------------------------------------------------------

TabletModel::TabletModel(QObject *parent) : QAbstractTableModel(parent) {}

void TabletModel::fill(dao::Database &db, int typeMenuId, int consumerTypeId)
{
    beginResetModel();
    // The mark is a position in the old layout and would point to another dish after the fill.
    m_markedRow = m_markedColumn = -1;
    try {
        m_grid.fill(db, typeMenuId, consumerTypeId);
    } catch (...) {
        // A reset that was begun must also be ended when a read fails, or the attached views would
        // stay in the middle of it. The error then goes on to the caller.
        endResetModel();
        throw;
    }
    endResetModel();
}

void TabletModel::setMarkedCell(int row, int column)
{
    const int oldRow = m_markedRow, oldColumn = m_markedColumn;
    // The new position is stored before the signals go out, so a view that repaints the old cell
    // at once already sees it unmarked. A row of -1 removes the mark.
    m_markedRow = row;
    m_markedColumn = column;
    if (oldRow >= 0)
        emit dataChanged(index(oldRow, oldColumn), index(oldRow, oldColumn));
    if (row >= 0)
        emit dataChanged(index(row, column), index(row, column));
}

int TabletModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int TabletModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant TabletModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row(), c = index.column();
    // The mark is tested before the flags, so a red figure in the marked cell is drawn white on
    // the highlight colour until the mark moves on.
    const bool marked = r == m_markedRow && c == m_markedColumn;
    if (marked && role == Qt::BackgroundRole)
        return QGuiApplication::palette().highlight();
    if (marked && role == Qt::ForegroundRole)
        return QBrush(Qt::white);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // An empty cell answers an invalid QVariant, so no tooltip appears for it.
        return m_grid.text(r, c).isEmpty() ? QVariant() : QVariant(m_grid.text(r, c));
    case Qt::FontRole:
        if (m_grid.hasFlag(r, c, TabletGrid::Bold)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return m_grid.hasFlag(r, c, TabletGrid::Red) ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
    case Qt::BackgroundRole:
        return m_grid.hasFlag(r, c, TabletGrid::ButtonFace) ? QVariant(QGuiApplication::palette().button()) : QVariant();
    case Qt::TextAlignmentRole:
        return m_grid.hasFlag(r, c, TabletGrid::Centred) ? QVariant(int(Qt::AlignCenter))
                                                          : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

}  // namespace planmenu
