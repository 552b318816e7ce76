// Rows and columns inserted and deleted, with the merges, the page setup
// and every formula of the workbook following them, and ranges copied.

#include "platform/workbook/workbook.h"

#include "platform/workbook/formula.h"
#include "platform/workbook/workbook_p.h"

#include <algorithm>
#include <utility>

namespace wb {

namespace {

// One structural change along one axis: count rows (or columns) inserted
// before `at`, or deleted from `at` on.
struct AxisChange {
    bool rows = true;
    bool insert = true;
    int at = 1;
    int count = 1;
    int limit() const { return rows ? kMaxRows : kMaxColumns; }
    int lastDeleted() const { return at + count - 1; }

    // A single position; false when it is deleted or pushed off the sheet.
    bool position(int &p) const
    {
        // An insertion moves `at` itself too: with at 5 and count 2, position 5 becomes 7 and 4
        // stays. p is already changed when the answer is false.
        if (insert) {
            if (p >= at)
                p += count;
            return p <= limit();
        }
        if (p >= at && p <= lastDeleted())
            return false;
        if (p > lastDeleted())
            p -= count;
        return true;
    }
    // An interval [a, b]; false when it disappears.
    bool interval(int &a, int &b) const
    {
        if (insert) {
            // The ends are tested separately, so an insertion inside the interval widens it: 3 to
            // 8 with two inserted at 5 becomes 3 to 10. An insertion at its first position moves
            // it whole.
            if (a >= at)
                a += count;
            if (b >= at)
                b += count;
            if (a > limit())
                return false;
            b = std::min(b, limit());
            return true;
        }
        const int last = lastDeleted();
        if (a >= at && b <= last)
            return false;
        // Ends outside the deleted span stay or move up by count, ends inside it snap to the
        // nearest survivor: a start to `at`, where what follows the deletion lands, an end to at -
        // 1. Deleting 4 to 6 turns 5 to 8 into 4 to 5, and 2 to 5 into 2 to 3.
        const int na = a < at ? a : (a > last ? a - count : at);
        const int nb = b < at ? b : (b > last ? b - count : at - 1);
        a = na;
        b = nb;
        return a <= b;
    }
};

// Applies a change to the references of one formula that point to the changed
// sheet. Rows (or columns) limited to [bandFirst, bandLast] on the other axis
// restrict the change to cells inserted within that band (insert shift right).
QString adjustFormula(const QString &f, const AxisChange &ch, bool ownSheet, const QString &changedName,
                      int bandFirst = 0, int bandLast = 0)
{
    // The lambda edits each reference in place and returns false when its target is gone. A
    // reference without a sheet name means the sheet its formula stands on, which is why ownSheet
    // decides there.
    return formula::transformReferences(f, [&](formula::Reference &r) {
        const bool targets = r.hasSheet ? r.sheet.compare(changedName, Qt::CaseInsensitive) == 0 : ownSheet;
        if (!targets)
            return true;
        if (ch.rows) {
            if (r.wholeColumns)
                return true;
            // A lone cell is kept or lost, a range can also shrink or grow: with rows 5 and 6
            // deleted, A5 is lost and A3:A8 becomes A3:A6.
            if (!r.isRange && !r.wholeRows)
                return ch.position(r.row1);
            return ch.interval(r.row1, r.row2);
        }
        if (r.wholeRows)
            return true;
        // Rows count from 1, so a bandFirst of 0 means no band: the change covers whole columns.
        if (bandFirst > 0) {
            // cells moved right only in the band's rows
            if (r.wholeColumns)
                return true;
            // A range partly outside the band would have only some of its cells moved, which one
            // rectangle cannot express, so it keeps its address.
            const int top = r.row1, bottom = r.isRange ? r.row2 : r.row1;
            if (top < bandFirst || bottom > bandLast)
                return true;
        }
        if (!r.isRange && !r.wholeColumns)
            return ch.position(r.column1);
        return ch.interval(r.column1, r.column2);
    });
}

// Formulas on the other sheets can name the changed one, so the whole book is walked. Cached
// results go even where the text came back the same, because the cells a formula reads may have
// changed.
void adjustAllFormulas(BookData *book, SheetData *changed, const AxisChange &ch, int bandFirst = 0,
                       int bandLast = 0)
{
    for (const auto &s : book->sheets) {
        const bool own = s.get() == changed;
        for (RowData &rd : s->rows)
            for (Cell &c : rd.cells)
                if (c.type == CellType::Formula) {
                    c.text = adjustFormula(c.text, ch, own, changed->name, bandFirst, bandLast);
                    c.hasCachedResult = false;
                }
    }
}

void adjustPage(PageSetup &page, const AxisChange &ch)
{
    // a break follows the row or column it stands before; deleted with it, it goes
    auto adjustBreaks = [&ch](std::vector<int> &breaks) {
        std::vector<int> kept;
        for (int b : breaks) {
            // one before deleted rows or columns stands before those after them
            if (!ch.insert && b >= ch.at && b <= ch.lastDeleted())
                b = ch.lastDeleted() + 1;
            // With rows 5 to 7 deleted, breaks at 6 and 8 both land on 5 and one is kept. A break
            // landing on 1 has nothing before it and goes.
            if (ch.position(b) && b > 1 && std::find(kept.begin(), kept.end(), b) == kept.end())
                kept.push_back(b);
        }
        breaks = kept;
    };
    if (!ch.rows) {
        // title columns follow the columns they name; deleted with them, they go
        if (page.titleFirstColumn > 0 && !ch.interval(page.titleFirstColumn, page.titleLastColumn))
            page.titleFirstColumn = page.titleLastColumn = 0;
        adjustBreaks(page.columnBreaks);
        return;
    }
    if (page.titleFirstRow > 0) {
        if (!ch.interval(page.titleFirstRow, page.titleLastRow))
            page.titleFirstRow = page.titleLastRow = 0;
    }
    adjustBreaks(page.rowBreaks);
}

void adjustMerges(std::vector<Range> &merges, const AxisChange &ch)
{
    std::vector<Range> out;
    out.reserve(merges.size());
    for (Range m : merges) {
        // Only the ends on the changed axis move. A merge left with one cell is dropped: B2:B3
        // becomes B2 when row 3 is deleted.
        const bool ok = ch.rows ? ch.interval(m.top, m.bottom) : ch.interval(m.left, m.right);
        if (ok && !m.isSingleCell())
            out.push_back(m);
    }
    merges.swap(out);
}

// A new cell takes the format of the cell it was inserted next to.
Cell formatOnly(const Cell &from)
{
    Cell c;
    c.style = from.style;
    return c;
}

} // namespace

// The stored rows move first, then merges, page setup and formulas follow the same AxisChange, so
// that they agree on where each row went. Arguments out of range change nothing.
void Sheet::insertRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return;
    AxisChange ch{true, true, row, count};
    auto &rows = d->rows;
    // rows stored below, or a stored row just above whose format the new rows take
    if (size_t(row - 1) <= rows.size() && rows.size() > 0) {
        if (rows.size() < size_t(row - 1))
            rows.resize(size_t(row - 1));
        // The template is a copy because rows.insert can move the storage that `above` refers to.
        // Before row 1 there is nothing to copy, so the new rows get defaults.
        RowData templ;
        if (row > 1) {
            const RowData &above = rows[size_t(row - 2)];
            templ.height = above.height;
            templ.style = above.style;
            for (const CellRow::Entry &e : above.cells.entries())
                templ.cells[e.index] = formatOnly(e.cell);
        }
        rows.insert(rows.begin() + (row - 1), size_t(count), templ);
        if (rows.size() > size_t(kMaxRows))
            rows.resize(size_t(kMaxRows));
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::deleteRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return;
    // Cutting the count here keeps lastDeleted() on the sheet and bounds the sum in the erase
    // below.
    count = std::min(count, kMaxRows - row + 1);
    AxisChange ch{true, false, row, count};
    auto &rows = d->rows;
    if (size_t(row - 1) < rows.size()) {
        // Storage may end inside the deleted span: with 10 rows stored, deleting 5 from row 8
        // erases only indexes 7 to 9.
        const size_t end = std::min(rows.size(), size_t(row - 1 + count));
        rows.erase(rows.begin() + (row - 1), rows.begin() + end);
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::insertColumns(int column, int count)
{
    if (column < 1 || column > kMaxColumns || count < 1)
        return;
    AxisChange ch{false, true, column, count};
    for (RowData &rd : d->rows) {
        // cells stored to the right, or a stored cell just left whose format the new cells take
        if (rd.cells.empty() || size_t(column - 1) > rd.cells.size())
            continue;
        const Cell templ = column > 1 ? formatOnly(std::as_const(rd.cells)[size_t(column - 2)]) : Cell();
        rd.cells.insertCells(size_t(column - 1), size_t(count), templ);
        if (rd.cells.size() > size_t(kMaxColumns))
            rd.cells.resize(size_t(kMaxColumns));
    }
    auto &cols = d->columns;
    if (!cols.empty() && size_t(column - 1) <= cols.size()) {
        // Taken by value, as the insert can reallocate cols. The new columns get the width of
        // their left neighbour along with its style.
        const ColumnData templ = column > 1 ? cols[size_t(column - 2)] : ColumnData();
        cols.insert(cols.begin() + (column - 1), size_t(count), templ);
        if (cols.size() > size_t(kMaxColumns))
            cols.resize(size_t(kMaxColumns));
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::deleteColumns(int column, int count)
{
    if (column < 1 || column > kMaxColumns || count < 1)
        return;
    count = std::min(count, kMaxColumns - column + 1);
    AxisChange ch{false, false, column, count};
    for (RowData &rd : d->rows) {
        if (size_t(column - 1) >= rd.cells.size())
            continue;
        const size_t end = std::min(rd.cells.size(), size_t(column - 1 + count));
        rd.cells.eraseCells(size_t(column - 1), end);
    }
    auto &cols = d->columns;
    if (size_t(column - 1) < cols.size()) {
        const size_t end = std::min(cols.size(), size_t(column - 1 + count));
        cols.erase(cols.begin() + (column - 1), cols.begin() + end);
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

bool Sheet::insertCellsShiftRight(const Range &range)
{
    const Range r = clampToSheet(range);
    if (!r.isValid())
        return false;
    // Merges are checked before anything changes, so a refusal leaves the sheet as it was. A merge
    // that reaches r.left or beyond and sticks out of the range's rows would be torn: inserting at
    // B2:B3 is refused because of C3:C5, but not because of A3:A5.
    for (const Range &m : d->merges)
        if (m.right >= r.left && m.top <= r.bottom && m.bottom >= r.top && (m.top < r.top || m.bottom > r.bottom))
            return false;
    AxisChange ch{false, true, r.left, r.columnCount()};
    for (int row = r.top; row <= r.bottom && size_t(row) <= d->rows.size(); ++row) {
        auto &cells = d->rows[size_t(row - 1)].cells;
        if (cells.empty() || size_t(r.left - 1) > cells.size())
            continue;
        const Cell templ = r.left > 1 ? formatOnly(std::as_const(cells)[size_t(r.left - 2)]) : Cell();
        cells.insertCells(size_t(r.left - 1), size_t(r.columnCount()), templ);
        if (cells.size() > size_t(kMaxColumns))
            cells.resize(size_t(kMaxColumns));
    }
    for (Range &m : d->merges) {
        if (m.top >= r.top && m.bottom <= r.bottom)
            ch.interval(m.left, m.right);
    }
    // The band confines the change to the shifted rows: one cell inserted at B2 turns C2 into D2
    // and leaves C3 alone.
    adjustAllFormulas(d->book, d, ch, r.top, r.bottom);
    return true;
}

void Sheet::copyRange(const Range &source, Sheet &target, int row, int column) const
{
    Range src = clampToSheet(source);
    if (!src.isValid() || row < 1 || column < 1)
        return;
    const bool wholeRows = src.isWholeRows();
    const bool wholeColumns = src.isWholeColumns();
    // only the stored part of whole rows or columns is copied
    const int usedRows = std::max(this->lastRow(), 1);
    const int usedColumns = std::max(this->lastColumn(), 1);
    Range used = src;
    // If the last row is 20, rows 5 to 1000 are cut to 5 to 20. The inner max keeps one row when
    // the source starts lower: 30 to 40 becomes 30 alone.
    used.bottom = std::min(src.bottom, std::max(usedRows, src.top));
    used.right = std::min(src.right, std::max(usedColumns, src.left));
    const int dRows = row - src.top;
    const int dCols = column - src.left;

    // Snapshot first: source and target may overlap.
    struct Item { Cell cell; int style; };
    // The style is kept apart from the cell because it is asked for at every position, including
    // those with no stored cell.
    std::vector<Item> items;
    items.reserve(size_t(used.rowCount()) * size_t(used.columnCount()));
    for (int r = used.top; r <= used.bottom; ++r)
        for (int c = used.left; c <= used.right; ++c) {
            const Cell *cell = d->find(r, c);
            items.push_back({cell ? *cell : Cell(), d->styleIdAt(r, c)});
        }
    // Collected before target.unmerge(), which may work on this same sheet. A merge reaching
    // outside the source is left out.
    std::vector<Range> merges;
    for (const Range &m : d->merges)
        if (src.contains(m))
            merges.push_back(m);
    std::vector<double> heights, widths;
    std::vector<int> lineStyles; // formats of whole rows (or columns) beyond their stored cells
    if (wholeRows)
        for (int r = used.top; r <= used.bottom; ++r) {
            const bool stored = size_t(r) <= d->rows.size();
            // A height of -1 means the row has none of its own, and rowHeight() then gives the
            // default.
            heights.push_back(stored ? d->rows[size_t(r - 1)].height : -1);
            lineStyles.push_back(stored ? d->rows[size_t(r - 1)].style : -1);
        }
    if (wholeColumns)
        for (int c = used.left; c <= used.right; ++c) {
            const bool stored = size_t(c) <= d->columns.size();
            widths.push_back(stored ? d->columns[size_t(c - 1)].width : -1);
            lineStyles.push_back(stored ? d->columns[size_t(c - 1)].style : -1);
        }

    SheetData *t = target.d;
    const bool sameBook = t->book == d->book;
    // A style id counts only within its own book, so between books the style itself is looked up
    // and interned in the target's table.
    auto mapStyle = [&](int id) { return sameBook ? id : t->book->styles.intern(d->book->styles.at(id)); };

    const Range dest(used.top + dRows, used.left + dCols, std::min(used.bottom + dRows, kMaxRows),
                     std::min(used.right + dCols, kMaxColumns));
    // Old merges must go before the copied ones are added, or the two could overlap. For whole
    // rows or columns they are cleared along the full length.
    target.unmerge(wholeRows ? Range::rows(dest.top, dest.bottom)
                   : wholeColumns ? Range::columns(dest.left, dest.right) : dest);
    // i follows the order in which the snapshot was filled. It advances in the loop header, so a
    // `continue` at the sheet's edge keeps it in step.
    size_t i = 0;
    for (int r = used.top; r <= used.bottom; ++r)
        for (int c = used.left; c <= used.right; ++c, ++i) {
            const int tr = r + dRows, tc = c + dCols;
            if (tr > kMaxRows || tc > kMaxColumns)
                continue;
            Cell *out = t->cellFor(tr, tc);
            if (!out)
                continue;
            *out = items[i].cell;
            out->style = mapStyle(items[i].style);
            if (out->type == CellType::Formula) {
                // The formula shifts by the same distance as its cell, and a result calculated for
                // the old place no longer holds.
                out->text = formula::offsetFormula(out->text, dRows, dCols);
                out->hasCachedResult = false;
            }
        }
    for (Range m : merges) {
        m.top += dRows;
        m.bottom += dRows;
        m.left += dCols;
        m.right += dCols;
        if (m.isValid())
            t->merges.push_back(m);
    }
    // Whole rows (columns) replace the target rows (columns) entirely: their
    // own formats come along and nothing of the target is left beyond the copy.
    for (size_t k = 0; k < heights.size(); ++k) {
        const int tr = used.top + int(k) + dRows;
        if (tr > kMaxRows)
            continue;
        if (t->rows.size() < size_t(tr))
            t->rows.resize(size_t(tr));
        RowData &rd = t->rows[size_t(tr - 1)];
        rd.height = heights[k];
        // -1 is no style id but the mark for none, so it must not reach mapStyle().
        rd.style = lineStyles[k] >= 0 ? mapStyle(lineStyles[k]) : -1;
        // When the columns do not shift, old target cells after the last copied column are cut
        // off: with used.right at 6, those from column 7 on.
        if (dCols == 0 && rd.cells.size() > size_t(used.right))
            rd.cells.resize(size_t(used.right));
    }
    // widths is filled only for whole columns, so after any other copy the target keeps its own
    // column widths.
    for (size_t k = 0; k < widths.size(); ++k) {
        const int tc = used.left + int(k) + dCols;
        if (tc > kMaxColumns)
            continue;
        if (t->columns.size() < size_t(tc))
            t->columns.resize(size_t(tc));
        ColumnData &cd = t->columns[size_t(tc - 1)];
        cd.width = widths[k];
        cd.style = lineStyles[k] >= 0 ? mapStyle(lineStyles[k]) : -1;
    }
}

} // namespace wb
