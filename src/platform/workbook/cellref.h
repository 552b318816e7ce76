#pragma once
// Cell references: the sheet's limits, column names, cell names and
// rectangles of cells in A1 notation. The workbook model and its formulas
// both address cells through these.
//
// Rows and columns are counted from 1, as the spreadsheet program counts them.

#include <QtCore/QString>

#include <optional>

namespace wb {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "A" for 1, "AA" for 27; empty for a column out of range.
QString columnName(int column);
// 1 for "A" (letter case ignored); 0 when the text is no column name.
int columnNumber(const QString &name);
// "B3" for (3, 2).
QString cellName(int row, int column);
// Reads "B3" or "$B$3"; false when the text is no cell name.
bool parseCellName(const QString &name, int *row, int *column);

// A rectangle of cells, corners included. A whole row has left 1 and right
// kMaxColumns; a whole column has top 1 and bottom kMaxRows.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    constexpr Range() = default;
    constexpr Range(int row, int column) : top(row), left(column), bottom(row), right(column) {}
    constexpr Range(int row1, int column1, int row2, int column2)
        : top(row1 < row2 ? row1 : row2), left(column1 < column2 ? column1 : column2),
          bottom(row1 < row2 ? row2 : row1), right(column1 < column2 ? column2 : column1) {}

    static constexpr Range rows(int first, int last) { return Range(first, 1, last, kMaxColumns); }
    static constexpr Range columns(int first, int last) { return Range(1, first, kMaxRows, last); }
    // "A1", "A1:C4", "$A$1:$C$4", "3:5" (whole rows), "B:D" (whole columns).
    static std::optional<Range> parse(const QString &a1);
    QString toA1() const;

    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool isSingleCell() const { return top == bottom && left == right; }
    bool isWholeRows() const { return left == 1 && right == kMaxColumns; }
    bool isWholeColumns() const { return top == 1 && bottom == kMaxRows; }
    bool isValid() const {
        return top >= 1 && left >= 1 && bottom <= kMaxRows && right <= kMaxColumns && top <= bottom && left <= right;
    }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool contains(const Range &o) const {
        return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
    }
    bool intersects(const Range &o) const {
        return o.top <= bottom && o.bottom >= top && o.left <= right && o.right >= left;
    }
    friend bool operator==(const Range &a, const Range &b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
    friend bool operator!=(const Range &a, const Range &b) { return !(a == b); }
};

} // namespace wb
