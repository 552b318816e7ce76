// Cell styles: the border lines as the file stores them, the style table's
// equality and hash, and the formats a sheet gives its ranges.

#include "platform/workbook/workbook.h"

#include "platform/workbook/workbook_p.h"

#include <algorithm>

namespace wb {

// One line kind holds both style and weight, so some pairs collapse: Medium and Thick dashes both
// become MediumDashed, and Dot, Double and SlantDashDot ignore the weight. Reading back through
// lineStyleOf and weightOf can therefore differ from what was set: Dash with Thick returns as Dash
// with Medium.
BorderLine borderLine(LineStyle style, BorderWeight weight)
{
    const bool medium = weight == BorderWeight::Medium || weight == BorderWeight::Thick;
    switch (style) {
    case LineStyle::None: return BorderLine::None;
    case LineStyle::Continuous:
        switch (weight) {
        case BorderWeight::Hairline: return BorderLine::Hair;
        case BorderWeight::Thin: return BorderLine::Thin;
        case BorderWeight::Medium: return BorderLine::Medium;
        case BorderWeight::Thick: return BorderLine::Thick;
        }
        return BorderLine::Thin;
    case LineStyle::Dash: return medium ? BorderLine::MediumDashed : BorderLine::Dashed;
    case LineStyle::DashDot: return medium ? BorderLine::MediumDashDot : BorderLine::DashDot;
    case LineStyle::DashDotDot: return medium ? BorderLine::MediumDashDotDot : BorderLine::DashDotDot;
    case LineStyle::Dot: return BorderLine::Dotted;
    case LineStyle::Double: return BorderLine::Double;
    case LineStyle::SlantDashDot: return BorderLine::SlantDashDot;
    }
    return BorderLine::None;
}

LineStyle lineStyleOf(BorderLine line)
{
    switch (line) {
    case BorderLine::None: return LineStyle::None;
    case BorderLine::Thin:
    case BorderLine::Medium:
    case BorderLine::Thick:
    case BorderLine::Hair: return LineStyle::Continuous;
    case BorderLine::Dashed:
    case BorderLine::MediumDashed: return LineStyle::Dash;
    case BorderLine::Dotted: return LineStyle::Dot;
    case BorderLine::Double: return LineStyle::Double;
    case BorderLine::DashDot:
    case BorderLine::MediumDashDot: return LineStyle::DashDot;
    case BorderLine::DashDotDot:
    case BorderLine::MediumDashDotDot: return LineStyle::DashDotDot;
    case BorderLine::SlantDashDot: return LineStyle::SlantDashDot;
    }
    return LineStyle::None;
}

// Settles a weight for every line kind: SlantDashDot counts as Medium, Double as Thick, and None
// and Dotted fall to Thin. To learn whether there is a border at all, ask lineStyleOf.
BorderWeight weightOf(BorderLine line)
{
    switch (line) {
    case BorderLine::Hair: return BorderWeight::Hairline;
    case BorderLine::Medium:
    case BorderLine::MediumDashed:
    case BorderLine::MediumDashDot:
    case BorderLine::MediumDashDotDot:
    case BorderLine::SlantDashDot: return BorderWeight::Medium;
    case BorderLine::Thick:
    case BorderLine::Double: return BorderWeight::Thick;
    default: return BorderWeight::Thin;
    }
}

// A field left out here would make styles that differ only in it count as equal. Font sizes are
// compared exactly, so 11 and 11.0001 are two styles.
bool operator==(const CellStyle &a, const CellStyle &b)
{
    for (int i = 0; i < SideCount; ++i)
        if (a.borders[i] != b.borders[i])
            return false;
    return a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
        && a.fontColor == b.fontColor && a.fillColor == b.fillColor && a.hAlign == b.hAlign
        && a.vAlign == b.vAlign && a.wrap == b.wrap && a.orientation == b.orientation
        && a.numberFormat == b.numberFormat && a.fontName == b.fontName;
}

// Covers the same fields as operator==, since equal styles must give equal hashes. Leaving a field
// out only costs collisions; adding one that operator== ignores would break the rule.
size_t qHash(const CellStyle &s, size_t seed)
{
    QtPrivate::QHashCombine hash;
    seed = hash(seed, s.numberFormat);
    seed = hash(seed, s.fontName);
    seed = hash(seed, s.fontSize);
    seed = hash(seed, (int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.wrap) << 3));
    seed = hash(seed, s.fontColor);
    seed = hash(seed, s.fillColor);
    seed = hash(seed, int(s.hAlign));
    seed = hash(seed, int(s.vAlign));
    seed = hash(seed, s.orientation);
    // Eight bits a side, the first side ending up highest; 64 bits have room for eight sides.
    quint64 borders = 0;
    for (int i = 0; i < SideCount; ++i)
        borders = borders << 8 | quint64(s.borders[i]);
    seed = hash(seed, borders);
    return seed;
}

namespace {

// Maps a cell's style id to the id of its changed style, computing each
// change once per distinct style.
class StyleChanger {
public:
    // Holds references, so the table and the change must outlive the object; updateStyle makes one
    // per call. The change must depend on the style alone, because its result for one id is reused
    // for other cells with that id.
    StyleChanger(StyleTable &table, const std::function<void(CellStyle &)> &change) : table(table), change(change) {}
    int operator()(int id)
    {
        // A negative id means no style was set, and the change starts from style 0.
        if (id < 0)
            id = 0;
        if (size_t(id) >= memo.size())
            memo.resize(size_t(id) + 1, -1);
        if (memo[size_t(id)] >= 0)
            return memo[size_t(id)];
        CellStyle s = table.at(id);
        change(s);
        const int changed = table.intern(s);
        memo[size_t(id)] = changed;
        return changed;
    }

private:
    StyleTable &table;
    const std::function<void(CellStyle &)> &change;
    std::vector<int> memo;
};

} // namespace

const CellStyle &Sheet::style(int row, int column) const
{
    return d->book->styles.at(d->styleIdAt(row, column));
}

void Sheet::setStyle(const Range &range, const CellStyle &style)
{
    // a copy: the argument may be an entry of the style table, which grows below
    updateStyle(range, [copy = style](CellStyle &s) { s = copy; });
}

// Whole columns and whole rows keep the new style in the column or row record, so that cells need
// not be made for all of it; only cells that would not follow the record are changed one by one.
// In other ranges each cell gets a style of its own.
void Sheet::updateStyle(const Range &range, const std::function<void(CellStyle &)> &change)
{
    if (!range.isValid())
        return;
    StyleChanger changed(d->book->styles, change);
    auto &rows = d->rows;
    auto &columns = d->columns;
    if (range.isWholeColumns()) {
        if (columns.size() < size_t(range.right))
            columns.resize(size_t(range.right));
        // Columns go first. Below, a cell without a style of its own in an unstyled row is
        // skipped, as it follows its column; going through changed() there would apply the change
        // to it twice.
        for (int c = range.left; c <= range.right; ++c) {
            ColumnData &cd = columns[size_t(c - 1)];
            cd.style = changed(cd.style);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            RowData &rd = rows[r];
            // A styled row hides the column's style, so its cells must hold the change themselves.
            // With columns 2 to 4 and a styled row of one cell, the row grows to four cells and
            // cells 2, 3 and 4 are set.
            const int last = rd.style >= 0 ? range.right : std::min<int>(range.right, int(rd.cells.size()));
            if (rd.style >= 0 && rd.cells.size() < size_t(last) && last < kMaxColumns)
                rd.cells.resize(size_t(last));
            if (rd.style >= 0) {
                // every cell of the row takes the row's style changed
                for (int c = range.left; c <= last && size_t(c) <= rd.cells.size(); ++c)
                    rd.cells[size_t(c - 1)].style = changed(d->styleIdAt(int(r + 1), c));
                continue;
            }
            for (CellRow::Entry &e : rd.cells.entries()) {
                const int c = int(e.index) + 1;
                if (c >= range.left && c <= last && e.cell.style >= 0)
                    e.cell.style = changed(d->styleIdAt(int(r + 1), c));
            }
        }
        return;
    }
    if (range.isWholeRows()) {
        if (rows.size() < size_t(range.bottom))
            rows.resize(size_t(range.bottom));
        // columns with a style of their own keep it in a cell of the row
        int lastStyledColumn = 0;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].style >= 0)
                lastStyledColumn = int(c + 1);
        // A row's new style would hide that of a styled column, so the crossing cells are stored
        // first. With column 3 bold and a font size set on unstyled row 5, cell (5, 3) becomes
        // bold in the new size, and the row takes the default style in that size.
        for (int r = range.top; r <= range.bottom; ++r) {
            RowData &rd = rows[size_t(r - 1)];
            if (rd.cells.size() < size_t(lastStyledColumn))
                rd.cells.resize(size_t(lastStyledColumn));
            if (rd.style >= 0) {
                for (size_t c = 0; c < rd.cells.size(); ++c)
                    rd.cells[c].style = changed(d->styleIdAt(r, int(c + 1)));
            } else {
                for (size_t c = 0; c < columns.size() && c < rd.cells.size(); ++c)
                    if (columns[c].style >= 0)
                        rd.cells[c];  // stored, to keep the column's style
                for (CellRow::Entry &e : rd.cells.entries())
                    if (e.cell.style >= 0 || (e.index < columns.size() && columns[e.index].style >= 0))
                        e.cell.style = changed(d->styleIdAt(r, int(e.index + 1)));
            }
            // Set after the cells, because styleIdAt above reads the row's old style; cells that
            // lean on it would otherwise be changed twice.
            rd.style = changed(rd.style);
        }
        return;
    }
    for (int r = range.top; r <= range.bottom; ++r) {
        for (int c = range.left; c <= range.right; ++c) {
            // Starts from the style in effect, so a cell in a bold column stays bold when its font
            // size changes. Positions outside the sheet give no cell and are skipped.
            const int old = d->styleIdAt(r, c);
            if (Cell *cell = d->cellFor(r, c))
                cell->style = changed(old);
        }
    }
}

void Sheet::setNumberFormat(const Range &range, const QString &format)
{
    // General is stored as an empty format, which setDate and setDateTime take as no format at all
    // and replace by a date format.
    const QString f = format.compare(u"General", Qt::CaseInsensitive) == 0 ? QString() : format;
    updateStyle(range, [&f](CellStyle &s) { s.numberFormat = f; });
}

void Sheet::setFontName(const Range &range, const QString &name)
{
    updateStyle(range, [&name](CellStyle &s) { s.fontName = name; });
}

void Sheet::setFontSize(const Range &range, double size)
{
    // A size out of bounds is ignored without notice: 409 is set, 410 leaves the styles as they
    // were.
    if (size <= 0 || size > 409)
        return;
    updateStyle(range, [size](CellStyle &s) { s.fontSize = size; });
}

void Sheet::setBold(const Range &range, bool bold)
{
    updateStyle(range, [bold](CellStyle &s) { s.bold = bold; });
}

void Sheet::setItalic(const Range &range, bool italic)
{
    updateStyle(range, [italic](CellStyle &s) { s.italic = italic; });
}

void Sheet::setHorizontalAlignment(const Range &range, HAlign align)
{
    updateStyle(range, [align](CellStyle &s) { s.hAlign = align; });
}

void Sheet::setVerticalAlignment(const Range &range, VAlign align)
{
    updateStyle(range, [align](CellStyle &s) { s.vAlign = align; });
}

void Sheet::setWrapText(const Range &range, bool wrap)
{
    updateStyle(range, [wrap](CellStyle &s) { s.wrap = wrap; });
}

void Sheet::setOrientation(const Range &range, int degrees)
{
    const int deg = std::clamp(degrees, -90, 90);
    updateStyle(range, [deg](CellStyle &s) { s.orientation = deg; });
}

void Sheet::setBorder(const Range &range, Edge edge, LineStyle lineStyle, BorderWeight weight)
{
    if (!range.isValid())
        return;
    const BorderLine line = borderLine(lineStyle, weight);
    auto set = [&](const Range &r, BorderSide side) {
        if (r.isValid())
            updateStyle(r, [line, side](CellStyle &s) { s.borders[side] = line; });
    };
    switch (edge) {
    case Edge::Left: set(Range(range.top, range.left, range.bottom, range.left), SideLeft); break;
    case Edge::Right: set(Range(range.top, range.right, range.bottom, range.right), SideRight); break;
    case Edge::Top: set(Range(range.top, range.left, range.top, range.right), SideTop); break;
    case Edge::Bottom: set(Range(range.bottom, range.left, range.bottom, range.right), SideBottom); break;
    case Edge::InsideVertical:
        // Both cells that share an inner line store it. For columns 2 to 4 the right side is set
        // in 2 and 3 and the left side in 3 and 4, so the outer sides stay untouched.
        if (range.left < range.right) {
            set(Range(range.top, range.left, range.bottom, range.right - 1), SideRight);
            set(Range(range.top, range.left + 1, range.bottom, range.right), SideLeft);
        }
        break;
    case Edge::InsideHorizontal:
        if (range.top < range.bottom) {
            set(Range(range.top, range.left, range.bottom - 1, range.right), SideBottom);
            set(Range(range.top + 1, range.left, range.bottom, range.right), SideTop);
        }
        break;
    case Edge::DiagonalDown: set(range, SideDiagonalDown); break;
    case Edge::DiagonalUp: set(range, SideDiagonalUp); break;
    }
}

BorderLine Sheet::border(int row, int column, BorderSide side) const
{
    // Reads this cell's own side only; a line that just the neighbour stores for the shared edge
    // is not found.
    return style(row, column).borders[side];
}

} // namespace wb
