/*
 * Builds the quantity grid of a working menu-requirement in three views: all products, one product
 * for one consumer type, and one product by consumer type. Each view reads MENUTR_POINT1, lays out
 * header, body and two totals rows, and has addDishColumns() add a spacer and a quantity column
 * per dish. Totals are summed from cell texts already written, so the order is fixed: body,
 * captionTotals(), columnTotals(), rowTotals(), captionTotalColumn(). Merging is kept as row and
 * column flags, from which spans() derives the merged blocks by comparing neighbouring texts.
 */
#include "requirement/requirementgrid.h"

#include "platform/dao/dao.h"
#include "core/codes.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QVariant>

#include <cmath>
#include <optional>
#include <utility>

namespace requirement {

// ---------------------------------------------------------------- the grid

void RequirementGrid::resize(int rows, int columns)
{
    // Cells lie row after row, so a new column count moves them: growing from 3 to 7 columns takes
    // cell (1, 2) from index 5 to 9. The copy needs the old m_columns as its stride, hence the
    // sizes are set afterwards.
    QVector<GridCell> cells(rows * columns);
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            cells[r * columns + c] = m_cells[r * m_columns + c];
    m_cells = std::move(cells);
    m_rows = rows;
    m_columns = columns;
    m_heights.resize(rows, DefaultHeight);
    m_widths.resize(columns, 0);
    m_mergeRows.resize(rows, false);
    m_mergeColumns.resize(columns, false);
    m_cards.resize(columns, 0);
}

const GridCell &RequirementGrid::cell(int row, int column) const
{
    static const GridCell none;
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return none;
    return m_cells[row * m_columns + column];
}

GridCell &RequirementGrid::cell(int row, int column)
{
    // Writes outside the grid land in this shared cell and are lost; it is reset on each such call
    // so that no earlier write shows through. A reference to it must not be kept.
    static GridCell scratch;
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) {
        scratch = GridCell();
        return scratch;
    }
    return m_cells[row * m_columns + column];
}

QString RequirementGrid::text(int row, int column) const
{
    return cell(row, column).text;
}

void RequirementGrid::setCardOfColumn(int column, int cardId)
{
    if (column >= 0 && column < m_columns)
        m_cards[column] = cardId;
}

// Row runs are collected first and their cells marked taken; the column pass neither starts on a
// taken cell nor crosses one, so no two spans overlap. Empty cells never merge, which is how blank
// spacers keep equal neighbours apart.
QList<RequirementGrid::Span> RequirementGrid::spans() const
{
    QList<Span> out;
    QVector<bool> taken(m_rows * m_columns, false);
    for (int r = 0; r < m_rows; ++r) {
        if (!mergeRow(r))
            continue;
        for (int c = 0; c < m_columns;) {
            const QString &t = text(r, c);
            int end = c + 1;
            if (!t.isEmpty())
                while (end < m_columns && text(r, end) == t)
                    ++end;
            if (end - c > 1) {
                out.append({r, c, 1, end - c});
                for (int k = c; k < end; ++k)
                    taken[r * m_columns + k] = true;
            }
            c = end;
        }
    }
    for (int c = 0; c < m_columns; ++c) {
        if (!mergeColumn(c))
            continue;
        for (int r = 0; r < m_rows;) {
            const QString &t = text(r, c);
            int end = r + 1;
            if (!t.isEmpty() && !taken[r * m_columns + c])
                while (end < m_rows && !taken[end * m_columns + c] && text(end, c) == t)
                    ++end;
            if (end - r > 1)
                out.append({r, c, end - r, 1});
            r = end;
        }
    }
    return out;
}

// ---------------------------------------------------------------- numbers

double extraColumnWidth(double outerWidth)
{
    if (outerWidth < 15000)
        return 0;
    // The excess is rounded to a whole number and the integer division drops the remainder: 18900
    // gives 3900 / 39 + 400 = 500. At exactly 15000 the result is already 400.
    const qint64 whole = qint64(dao::roundHalfEven(outerWidth - 15000, 0));
    return double(whole / 39 + 400);
}

namespace {

using Amount = std::optional<double>;

QString amountText(const Amount &a)
{
    return a ? dao::numberText(*a) : QString();
}

// A gross and a net amount; lines of one product in one cell add up.
struct Quantity {
    Amount gross, net;
    // NULL adds nothing and does not create an amount: two NULLs stay missing and print as empty
    // text, NULL and 5 give 5.
    void add(const QVariant &g, const QVariant &n)
    {
        if (!g.isNull())
            gross = gross.value_or(0) + dao::numberValue(g);
        if (!n.isNull())
            net = net.value_or(0) + dao::numberValue(n);
    }
    QString text(QuantityMode mode) const
    {
        switch (mode) {
        case QuantityMode::Net:
            return amountText(net);
        case QuantityMode::Both:
            // The slash is written even when one side is missing, so gross 12 without net gives
            // "12/"; Sum::add() reads the empty side as 0.
            return amountText(gross) + QLatin1Char('/') + amountText(net);
        case QuantityMode::Gross:
            break;
        }
        return amountText(gross);
    }
};

// A total read back from cell texts.
struct Sum {
    double gross = 0, net = 0;
    static double part(const QString &t)
    {
        double v = 0;
        return t.trimmed().isEmpty() || !dao::parseNumber(t, &v) ? 0.0 : v;
    }
    void add(const QString &text, QuantityMode mode)
    {
        if (text.isEmpty())
            return;
        if (mode == QuantityMode::Both) {
            const int slash = text.indexOf(QLatin1Char('/'));
            gross += part(slash < 0 ? text : text.left(slash));
            net += slash < 0 ? 0.0 : part(text.mid(slash + 1));
        } else {
            // In Net mode the cells hold net amounts, and these are summed in `gross` as well;
            // text() prints that member for both single modes.
            gross += part(text);
        }
    }
    QString text(QuantityMode mode) const
    {
        return mode == QuantityMode::Both ? dao::numberText(gross) + QLatin1Char('/') + dao::numberText(net) : dao::numberText(gross);
    }
};

constexpr int BodyHeight = 500;

QString dishNameSql()
{
    // The CASE branches keep a NULL number from turning the whole concatenation NULL. A card
    // "Soup" with number 12 and numrec 5 reads "Soup №12/5", without either just "Soup".
    return QStringLiteral(
        "coalesce(c.cname, '') || CASE WHEN c.number IS NULL OR c.number = '' THEN '' ELSE ' №' || c.number END "
        "|| CASE WHEN c.numrec IS NULL OR c.numrec = '' THEN '' ELSE '/' || c.numrec END");
}

struct Dish {
    QString group;
    QString name;
    int cardId = 0;
    int groupId = 0;
};

// The dishes of the working copy in column order (group, then dish); with a
// product id only those whose lines hold that product.
QList<Dish> dishes(dao::Database &db, int workId, int grouping, std::optional<int> productId)
{
    // By categories the group comes from the card, otherwise from the line's meal, so one card
    // served at two meals gets two columns. The inner joins leave out lines whose card or group
    // has no row.
    const QString sql =
        (grouping == core::grouping::ByCategories ? QStringLiteral("SELECT g.tname, %1, m.id_card, g.id FROM MENUTR_POINT1 AS m "
                                        "JOIN card_recipes AS c ON c.id = m.id_card "
                                        "JOIN type_meal AS g ON g.id = c.id_type_meal WHERE m.IDM1 = ?")
                       : QStringLiteral("SELECT g.ename, %1, m.id_card, g.id FROM MENUTR_POINT1 AS m "
                                        "JOIN card_recipes AS c ON c.id = m.id_card "
                                        "JOIN eating AS g ON g.id = m.id_eating WHERE m.IDM1 = ?"))
            .arg(dishNameSql())
        + (productId ? QStringLiteral(" AND m.id_product = ?") : QString())
        + QStringLiteral(" ORDER BY g.id, m.id_card");
    QVariantList params{workId};
    if (productId)
        params.append(*productId);
    QList<Dish> out;
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext()) {
        Dish d{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toInt(), rs.value(3).toInt()};
        // The sort puts the lines of one dish next to each other, so comparing with the last entry
        // is enough to drop repeats.
        if (!out.isEmpty() && out.last().cardId == d.cardId && out.last().groupId == d.groupId)
            continue;
        out.append(d);
    }
    return out;
}

// Adds the column pair of each dish before the last two columns, the grid
// grown once: the group name over both columns, the dish name and its card
// over the quantity column. Returns the quantity columns in dish order.
QList<int> addDishColumns(RequirementGrid &grid, const QList<Dish> &list)
{
    // resize() appends on the right and shifts nothing, so the last two columns must still be
    // empty here; the first pair takes their place. With 3 columns and 2 dishes the grid gets 7:
    // spacers 1 and 3, quantities 2 and 4, and 5 and 6 left for the total.
    const int first = grid.columns() - 2;
    grid.resize(grid.rows(), grid.columns() + 2 * int(list.size()));
    QList<int> columns;
    for (int i = 0; i < list.size(); ++i) {
        const Dish &dish = list[i];
        const int spacer = first + 2 * i;
        // Both cells carry the group and the dishes are sorted by group, so row 1 merges into one
        // heading over neighbouring dishes of a group. The spacer gets no dish name, which keeps
        // equal names in row 2 apart.
        grid.setText(1, spacer, dish.group);
        grid.setText(1, spacer + 1, dish.group);
        grid.setText(2, spacer + 1, dish.name);
        grid.setCardOfColumn(spacer + 1, dish.cardId);
        grid.setMergeColumn(spacer, false);
        grid.setMergeColumn(spacer + 1, false);
        grid.setMergeRow(0, true);
        grid.setMergeRow(1, true);
        grid.cell(1, spacer).centred = true;
        columns << spacer + 1;
    }
    return columns;
}

// The dish a line belongs to: its card and, when dishes are grouped by
// meals, its meal (0 otherwise).
using DishKey = std::pair<int, int>;
DishKey dishKey(int grouping, int cardId, int mealId)
{
    // By categories the card already fixes the group, so its lines from all meals fall under one
    // key. Callers may then pass a category id as mealId, since it is dropped.
    return {cardId, grouping == core::grouping::ByCategories ? 0 : mealId};
}

// The captions of the totals rows and of the corner.
void captionTotals(RequirementGrid &grid)
{
    const int last = grid.rows() - 1;
    for (int r : {last - 1, last}) {
        grid.setText(r, 0, QStringLiteral("Итого"));
        grid.setMergeRow(r, true);
    }
    grid.setMergeColumn(0, true);
    grid.cell(last - 1, 0).bold = true;
    grid.cell(last - 1, 0).centred = true;
    // A single space is not empty for spans(), so the corner cells of rows 1 and 2 merge into one.
    grid.setText(1, 0, QStringLiteral(" "));
    grid.setText(2, 0, QStringLiteral(" "));
    grid.setMergeRow(1, true);
    grid.setMergeRow(2, true);
}

// Column totals: `gramRows` into the first totals row, `unitRows` into the second.
void columnTotals(RequirementGrid &grid, const QList<int> &gramRows, const QList<int> &unitRows, QuantityMode mode)
{
    const int last = grid.rows() - 1;
    // The last column is included: it is still empty here and gets zeros, which rowTotals()
    // overwrites. Spacer columns also get zeros, which leave the row totals unchanged.
    for (int c = 1; c < grid.columns(); ++c) {
        Sum grams, units;
        for (int r : gramRows)
            grams.add(grid.text(r, c), mode);
        for (int r : unitRows)
            units.add(grid.text(r, c), mode);
        grid.setText(last - 1, c, grams.text(mode));
        grid.setText(last, c, units.text(mode));
        grid.cell(last - 1, c).bold = true;
        grid.cell(last, c).bold = true;
        grid.cell(last, c).large = true;
        // With the flag on, equal gram and unit totals of a column would be joined into one cell.
        grid.setMergeColumn(c, false);
    }
}

// Row totals into the last column: each row of `rows` summed over the
// columns before it; `largeRows` in 12-point type.
void rowTotals(RequirementGrid &grid, const QList<int> &rows, const QList<int> &largeRows, QuantityMode mode)
{
    // The totals rows passed in `rows` yield the grand totals, so columnTotals() must have filled
    // them already.
    const int total = grid.columns() - 1;
    for (int r : rows) {
        Sum s;
        for (int c = 1; c < total; ++c)
            s.add(grid.text(r, c), mode);
        grid.setText(r, total, s.text(mode));
        grid.cell(r, total).bold = true;
        if (largeRows.contains(r))
            grid.cell(r, total).large = true;
    }
    const int last = grid.rows() - 1;
    // captionTotals() set these flags; left on, equal totals side by side, such as the zeros of an
    // empty column and its spacer, would merge.
    grid.setMergeRow(last - 1, false);
    grid.setMergeRow(last, false);
}

void captionTotalColumn(RequirementGrid &grid)
{
    // Runs after columnTotals(), which clears the merge flag of every column from 1 on; the two
    // captions need it to join into one heading.
    const int total = grid.columns() - 1;
    grid.setText(1, total, QStringLiteral("Итого"));
    grid.setText(2, total, QStringLiteral("Итого"));
    grid.setMergeColumn(total, true);
    grid.setMergeRow(1, true);
    grid.setMergeRow(2, true);
    grid.cell(1, total).bold = true;
    grid.cell(1, total).centred = true;
}

void bodyHeights(RequirementGrid &grid)
{
    // Overwrites any height set before, so rows to be hidden must get their height 0 after this
    // call.
    for (int r = 2; r < grid.rows(); ++r)
        grid.setRowHeight(r, BodyHeight);
}

int productIdByName(dao::Database &db, const QString &name)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT id FROM products WHERE pname = ? ORDER BY id LIMIT 1"), {name});
    return id.isNull() ? 0 : id.toInt();
}

}  // namespace

// ---------------------------------------------------------------- the views

RequirementGrid buildGridAllConsumers(dao::Database &db, const GridRequest &request)
{
    RequirementGrid grid;
    grid.resize(5, 3);
    QStringList names;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT p.pname FROM products AS p JOIN MENUTR_POINT1 "
                                                        "AS m ON m.id_product = p.id WHERE m.IDM1 = ? ORDER BY p.pname"),
                                         {request.workId});
         !rs.eof(); rs.moveNext())
        names << rs.value(0).toString();
    grid.resize(5 + 2 * names.size(), 3);
    QHash<QString, int> rowOf;
    for (int i = 0; i < names.size(); ++i) {
        // Rows 0 to 2 are the header, then each name has a gram row and a unit row below it, and
        // two totals rows close the grid. The name stands in both rows so that column 0 merges it
        // into one cell.
        const int r = 3 + 2 * i;
        grid.setText(r, 0, names[i]);
        grid.setText(r + 1, 0, names[i]);
        grid.setMergeRow(r, true);
        grid.setMergeRow(r + 1, true);
        if (!rowOf.contains(names[i]))
            rowOf.insert(names[i], r);
    }
    bodyHeights(grid);

    // Every dish's sums of a product (of a meal), read at once: a dish's
    // groups by product name, those of one product by meal.
    struct Group {
        QString name;
        QVariant rule, kol, kolN, kolv, kolNv;
    };
    QHash<DishKey, QList<Group>> groups;
    for (dao::Recordset rs = db.snapshot(
             QStringLiteral("SELECT m.id_card, m.id_eating, p.pname, p.rule_okr, sum(m.kol), sum(m.kolN), sum(m.kolv), "
                            "sum(m.kolNv) FROM MENUTR_POINT1 AS m JOIN products AS p ON p.id = m.id_product "
                            "WHERE m.IDM1 = ? GROUP BY m.id_card, m.id_eating, m.id_product, p.pname, p.rule_okr "
                            "ORDER BY m.id_card, p.pname, m.id_eating, m.id_product"),
             {request.workId});
         !rs.eof(); rs.moveNext()) {
        // Without this check a NULL would become 0 in toInt() and be filed under a key that is not
        // its own.
        if (rs.value(0).isNull() || (request.grouping != core::grouping::ByCategories && rs.value(1).isNull()))
            continue;  // a line no dish column reads
        groups[dishKey(request.grouping, rs.value(0).toInt(), rs.value(1).toInt())].append(
            {rs.value(2).toString(), rs.value(3), rs.value(4), rs.value(5), rs.value(6), rs.value(7)});
    }

    const QList<Dish> list = dishes(db, request.workId, request.grouping, std::nullopt);
    const QList<int> columns = addDishColumns(grid, list);
    for (int i = 0; i < list.size(); ++i) {
        const Dish &dish = list[i];
        const int column = columns[i];
        // Amounts are gathered before anything is written, because several groups can share a row:
        // products of the same name, or one product at several meals when grouping by categories.
        QMap<int, std::pair<Quantity, Quantity>> cells;  // row: grams, units
        for (const Group &g : groups.value(dishKey(request.grouping, dish.cardId, dish.groupId))) {
            const int r = rowOf.value(g.name, -1);
            if (r < 0)
                continue;
            // A rule_okr of 1 rounds each group's sum up, not the finished cell: by categories,
            // 1.2 at one meal and 1.3 at another give 2 + 2 = 4, not 3.
            const bool whole = !g.rule.isNull() && dao::numberValue(g.rule) == 1;
            auto up = [whole](const QVariant &v) -> QVariant {
                if (v.isNull() || !whole)
                    return v;
                return std::ceil(dao::numberValue(v));
            };
            cells[r].first.add(up(g.kol), up(g.kolN));
            cells[r].second.add(up(g.kolv), up(g.kolNv));
        }
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            grid.setText(it.key(), column, it.value().first.text(request.mode));
            grid.setText(it.key() + 1, column, it.value().second.text(request.mode));
            grid.cell(it.key() + 1, column).large = true;
        }
    }

    captionTotals(grid);
    QList<int> gramRows, unitRows, rows, largeRows;
    // Gram rows are odd and unit rows even, and the totals carry on the pattern: two products give
    // gram rows 3 and 5, unit rows 4 and 6, totals 7 and 8. The even test below thus picks the
    // unit rows and the last row.
    for (int r = 3; r < grid.rows() - 2; r += 2) {
        gramRows << r;
        unitRows << r + 1;
    }
    columnTotals(grid, gramRows, unitRows, request.mode);
    for (int r = 3; r < grid.rows(); ++r) {
        rows << r;
        if (r % 2 == 0)
            largeRows << r;
    }
    rowTotals(grid, rows, largeRows, request.mode);
    captionTotalColumn(grid);
    return grid;
}

namespace {

// Writes the product's quantities of each dish for one consumer type into
// its gram row and unit row (`gramRow` + 2).
// The lines of the working copy whose product bears the request's product
// name, by consumer type and dish, in the order they were written.
struct ProductLine {
    QVariant kol, kolN, kolv, kolNv;
};
using ProductLines = QHash<std::pair<int, DishKey>, QList<ProductLine>>;

// Read once, then looked up per consumer type and dish. Amounts are taken as stored; the rounding
// up by rule_okr in buildGridAllConsumers() is not applied here.
ProductLines productLines(dao::Database &db, const GridRequest &request)
{
    ProductLines out;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT m.id_type_eating, m.id_card, m.id_eating, m.kol, m.kolN, "
                                                        "m.kolv, m.kolNv FROM MENUTR_POINT1 AS m "
                                                        "JOIN products AS p ON p.id = m.id_product "
                                                        "WHERE m.IDM1 = ? AND p.pname = ? ORDER BY m.IDMP1"),
                                         {request.workId, request.productName});
         !rs.eof(); rs.moveNext()) {
        if (rs.value(0).isNull() || rs.value(1).isNull()
            || (request.grouping != core::grouping::ByCategories && rs.value(2).isNull()))
            continue;  // a line no dish column reads
        out[{rs.value(0).toInt(), dishKey(request.grouping, rs.value(1).toInt(), rs.value(2).toInt())}].append(
            {rs.value(3), rs.value(4), rs.value(5), rs.value(6)});
    }
    return out;
}

void fillTypeRows(const GridRequest &request, RequirementGrid &grid, const ProductLines &lines, const QList<Dish> &list,
                  const QList<int> &columns, int typeId, int gramRow)
{
    for (int i = 0; i < list.size(); ++i) {
        Quantity grams, units;
        // Tells a dish without lines, whose cells stay blank, from one whose amounts are all NULL,
        // which in Both mode prints "/".
        bool any = false;
        for (const ProductLine &line : lines.value({typeId, dishKey(request.grouping, list[i].cardId, list[i].groupId)})) {
            grams.add(line.kol, line.kolN);
            units.add(line.kolv, line.kolNv);
            any = true;
        }
        if (any) {
            grid.setText(gramRow, columns[i], grams.text(request.mode));
            grid.setText(gramRow + 2, columns[i], units.text(request.mode));
            grid.cell(gramRow + 2, columns[i]).large = true;
        }
    }
}

}  // namespace

RequirementGrid buildGridOneConsumerType(dao::Database &db, const GridRequest &request)
{
    RequirementGrid grid;
    grid.resize(8, 3);
    const QString caption = request.consumerTypeName.trimmed();
    // Row 3 holds the grams and row 5 the units; row 4 between them repeats the caption so that
    // column 0 merges over all three.
    for (int r : {3, 4, 5}) {
        grid.setText(r, 0, caption);
        grid.setMergeRow(r, true);
    }
    bodyHeights(grid);
    // This narrows the dish columns only. productLines() filters by product name either way, so
    // with allDishes the dishes lacking the product keep empty cells.
    const std::optional<int> only =
        request.allDishes ? std::nullopt : std::optional<int>(productIdByName(db, request.productName));
    const QList<Dish> list = dishes(db, request.workId, request.grouping, only);
    const QList<int> columns = addDishColumns(grid, list);
    fillTypeRows(request, grid, productLines(db, request), list, columns, request.consumerTypeId, 3);
    if (!list.isEmpty())
        grid.setRowHeight(4, 0);

    captionTotals(grid);
    columnTotals(grid, {3}, {5}, request.mode);
    rowTotals(grid, {3, 4, 5, 6, 7}, {5, 7}, request.mode);
    captionTotalColumn(grid);
    return grid;
}

RequirementGrid buildGridByConsumerType(dao::Database &db, const GridRequest &request)
{
    struct Type {
        int id;
        QString name;
    };
    QList<Type> types;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT t.id, t.shname FROM type_eating AS t JOIN "
                                                        "MENUTR_POINT1 AS m ON m.id_type_eating = t.id WHERE m.IDM1 = ? "
                                                        "ORDER BY t.id"),
                                         {request.workId});
         !rs.eof(); rs.moveNext())
        types.append({rs.value(0).toInt(), rs.value(1).toString().trimmed()});

    RequirementGrid grid;
    const int n = int(types.size());
    // Each type takes four rows: grams, a filler, units and a blank one. Two types give 13 rows,
    // with blocks starting at 3 and 7 and totals at 11 and 12.
    grid.resize(4 * n + 5, 3);
    for (int j = 0; j < n; ++j) {
        // The fourth row of a block gets no name, so two neighbouring types with the same short
        // name stay separate in column 0.
        for (int r = 3 + 4 * j; r <= 5 + 4 * j; ++r)
            grid.setText(r, 0, types[j].name);
        grid.setMergeRow(3 + 4 * j, true);
        grid.setMergeRow(5 + 4 * j, true);
    }
    grid.setMergeColumn(0, true);
    bodyHeights(grid);
    const std::optional<int> only =
        request.allDishes ? std::nullopt : std::optional<int>(productIdByName(db, request.productName));
    const QList<Dish> list = dishes(db, request.workId, request.grouping, only);
    const QList<int> columns = addDishColumns(grid, list);
    const ProductLines lines = productLines(db, request);
    for (int j = 0; j < n; ++j) {
        fillTypeRows(request, grid, lines, list, columns, types[j].id, 3 + 4 * j);
        if (!list.isEmpty()) {
            grid.setRowHeight(4 + 4 * j, 0);
            grid.setRowHeight(6 + 4 * j, 0);
        }
    }

    captionTotals(grid);
    QList<int> gramRows, unitRows, rows;
    for (int j = 0; j < n; ++j) {
        gramRows << 3 + 4 * j;
        unitRows << 5 + 4 * j;
        rows << 3 + 4 * j << 5 + 4 * j;
    }
    columnTotals(grid, gramRows, unitRows, request.mode);
    const int last = grid.rows() - 1;
    rows << last - 1 << last;
    rowTotals(grid, rows, {last}, request.mode);
    captionTotalColumn(grid);
    return grid;
}

void layoutGrid(RequirementGrid &grid, double extraWidth)
{
    const int extra = int(extraWidth);
    grid.setColumnWidth(0, extra + 900);
    // Counting from the right works because the views make 3 columns plus two per dish: of 7
    // columns, 6, 4 and 2 are shown and 5, 3 and 1 get width 0. Neither loop reaches column 0.
    for (int c = grid.columns() - 1; c >= 1; c -= 2)
        grid.setColumnWidth(c, extra + 1300);
    for (int c = grid.columns() - 2; c >= 1; c -= 2)
        grid.setColumnWidth(c, 0);
    grid.setRowHeight(0, 5);
}

}  // namespace requirement
