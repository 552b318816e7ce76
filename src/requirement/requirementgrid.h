#pragma once
// The quantity grid of the menu-requirement window, without widgets: the
// cells, their look, the row heights and column widths and the merging of
// equal neighbours, filled from a working copy in one of three views.
//
// Layout shared by the views: row 0 a spacer, row 1 the meal (or dish
// category) of each dish, row 2 the dish; the body from row 3; the last two
// rows totals. Column 0 holds the row captions; each dish has a pair of
// columns, an empty spacer (only its row-1 cell holds the group name) and
// the quantity column; then one more spacer and the total column "Итого".
// Numbers are written as text with a decimal comma and the totals read the
// cell texts back, as the user sees them.

#include "core/codes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace dao { class Database; }

namespace requirement {

enum class QuantityMode {
    Gross = 0,  // "Брутто" (and no choice)
    Net = 1,    // "Нетто"
    Both = 2,   // "Брутто/Нетто": gross "/" net
};

struct GridCell {
    QString text;
    bool bold = false;
    bool large = false;    // 12-point type
    bool centred = false;
};

class RequirementGrid {
public:
    static constexpr int DefaultHeight = -1;  // the control's own row height

    void resize(int rows, int columns);  // keeps what fits
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    const GridCell &cell(int row, int column) const;
    GridCell &cell(int row, int column);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text) { cell(row, column).text = text; }

    int rowHeight(int row) const { return m_heights.value(row, DefaultHeight); }  // twips
    void setRowHeight(int row, int twips) { m_heights[row] = twips; }
    int columnWidth(int column) const { return m_widths.value(column, 0); }  // twips
    void setColumnWidth(int column, int twips) { m_widths[column] = twips; }

    bool mergeRow(int row) const { return m_mergeRows.value(row, false); }
    bool mergeColumn(int column) const { return m_mergeColumns.value(column, false); }
    void setMergeRow(int row, bool on) { m_mergeRows[row] = on; }
    void setMergeColumn(int column, bool on) { m_mergeColumns[column] = on; }

    // The dish (card_recipes.id) of each quantity column; 0 for every other column.
    int cardOfColumn(int column) const { return m_cards.value(column, 0); }
    void setCardOfColumn(int column, int cardId);

    // Free merging: in a row whose flag is on, neighbouring cells of equal,
    // non-empty text form one cell; then, in a column whose flag is on,
    // cells of equal text one above the other that no row merge took.
    struct Span {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        bool operator==(const Span &o) const = default;
    };
    QList<Span> spans() const;

private:
    int m_rows = 0;
    int m_columns = 0;
    QVector<GridCell> m_cells;
    QVector<int> m_heights;
    QVector<int> m_widths;
    QVector<bool> m_mergeRows;
    QVector<bool> m_mergeColumns;
    QVector<int> m_cards;
};

// What a view is filled from.
struct GridRequest {
    int workId = 0;            // IDM1 of the working copy
    int grouping = core::grouping::ByMeals;  // ByCategories: dishes grouped by dish categories
    QuantityMode mode = QuantityMode::Gross;
    int consumerTypeId = 0;    // the one-type view's consumer type
    QString consumerTypeName;  // and its caption
    QString productName;       // the product of the one-type and by-type views
    bool allDishes = true;     // "Показать все блюда": else only dishes with the product
};

// "Все довольствующиеся": two rows a product (grams of a portion, then the
// quantity in the product's unit), summed over every consumer type.
RequirementGrid buildGridAllConsumers(dao::Database &db, const GridRequest &request);
// One consumer type: the chosen product's rows for that type.
RequirementGrid buildGridOneConsumerType(dao::Database &db, const GridRequest &request);
// "По типам довольствующихся": the chosen product, a block of rows a consumer type.
RequirementGrid buildGridByConsumerType(dao::Database &db, const GridRequest &request);

// The widths after a fill: the caption column, the quantity and total
// columns, the spacers hidden; row 0 a thin spacer.
void layoutGrid(RequirementGrid &grid, double extraWidth);

// The extra column width of a window `outerWidth` twips wide.
double extraColumnWidth(double outerWidth);


}  // namespace requirement
