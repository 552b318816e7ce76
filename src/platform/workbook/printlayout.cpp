// The print layout: the page of a printed form, the breaks of a table
// printed across pages, the scale a sheet fitted to the page prints at,
// and the rows and frames a form is finished with.

#include "platform/workbook/workbook.h"

#include "platform/workbook/workbook_p.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wb {

void fitUnsetRowHeights(Sheet &sheet)
{
    for (int r = 1; r <= sheet.lastRow(); ++r)
        if (!sheet.hasCustomRowHeight(r))
            sheet.autoFitRows(r, r);
}

namespace {

// A turned text (and, with `wrapped`, a wrapped one) merged over rows of
// firstRow..lastRow: the rows together hold it, the shortfall shared among them.
void growForMergedTexts(Sheet &sheet, int firstRow, int lastRow, bool wrapped)
{
    for (const Range &m : sheet.merges()) {
        if (m.top == m.bottom || m.top < firstRow || m.bottom > lastRow)
            continue;
        const CellStyle &s = sheet.style(m.top, m.left);
        const QString t = sheet.text(m.top, m.left);
        if ((s.orientation == 0 && !(wrapped && s.wrap)) || t.isEmpty())
            continue;
        double width = 0, height = 0;
        for (int c = m.left; c <= m.right; ++c)
            width += sheet.columnWidth(c);
        for (int r = m.top; r <= m.bottom; ++r)
            height += sheet.rowHeight(r);
        const double shortfall = (s.orientation != 0 ? turnedHeight(t, s, width) : wrappedHeight(t, s, width)) - height;
        if (shortfall <= 0)
            continue;
        const double each = std::ceil(shortfall / (m.bottom - m.top + 1) * 4) / 4;
        for (int r = m.top; r <= m.bottom; ++r)
            sheet.setRowHeight(r, std::min(409.0, sheet.rowHeight(r) + each));
    }
}

}  // namespace

void growRowsToFit(Sheet &sheet, int firstRow, int lastRow)
{
    for (int r = firstRow; r <= lastRow; ++r) {
        const double before = sheet.rowHeight(r);
        sheet.autoFitRows(r, r);
        if (sheet.rowHeight(r) < before)
            sheet.setRowHeight(r, before);
    }
    growForMergedTexts(sheet, firstRow, lastRow, false);
}

void fitRowsToTexts(Sheet &sheet, int firstRow, int lastRow, double least)
{
    for (int r = firstRow; r <= lastRow; ++r) {
        sheet.autoFitRows(r, r);
        if (!sheet.hasCustomRowHeight(r) || sheet.rowHeight(r) < least)
            sheet.setRowHeight(r, least);
    }
    growForMergedTexts(sheet, firstRow, lastRow, true);
}

void setFormPage(Sheet &sheet, PageSetup::Orientation orientation, int titleFirstRow, int titleLastRow)
{
    PageSetup &p = sheet.pageSetup();
    p.paperSize = 9;
    p.orientation = orientation;
    p.leftMargin = p.rightMargin = 0.4;
    p.topMargin = p.bottomMargin = 0.5;
    p.fitToPages = true;
    p.fitWidth = 1;
    p.fitHeight = 0;
    p.titleFirstRow = titleFirstRow;
    p.titleLastRow = titleFirstRow > 0 ? std::max(titleFirstRow, titleLastRow) : 0;
}

void DrawExcelBorders(Sheet &sheet, const Range &range, bool outlineOnly)
{
    if (!range.isValid())
        return;
    if (range.isWholeRows() || range.isWholeColumns()) {
        // whole rows or columns: the same frame, one pass per kind of cell
        sheet.setBorder(range, Edge::DiagonalDown, LineStyle::None);
        sheet.setBorder(range, Edge::DiagonalUp, LineStyle::None);
        for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
            sheet.setBorder(range, e, LineStyle::Continuous, BorderWeight::Medium);
        if (!outlineOnly) {
            sheet.setBorder(range, Edge::InsideVertical, LineStyle::Continuous, BorderWeight::Thin);
            sheet.setBorder(range, Edge::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin);
        }
        return;
    }
    // One pass: every cell's four edges follow from its place in the range.
    const BorderLine medium = BorderLine::Medium;
    const BorderLine inner = outlineOnly ? BorderLine::None : BorderLine::Thin;
    for (int place = 0; place < 9; ++place) {
        // place: row part (top, middle, bottom) x column part (left, middle, right)
        const int rp = place / 3, cp = place % 3;
        Range r;
        if (rp == 0) { r.top = range.top; r.bottom = range.top; }
        else if (rp == 1) { r.top = range.top + 1; r.bottom = range.bottom - 1; }
        else { r.top = range.bottom; r.bottom = range.bottom; }
        if (cp == 0) { r.left = range.left; r.right = range.left; }
        else if (cp == 1) { r.left = range.left + 1; r.right = range.right - 1; }
        else { r.left = range.right; r.right = range.right; }
        if (!r.isValid())
            continue;
        if ((rp == 2 && range.top == range.bottom) || (cp == 2 && range.left == range.right))
            continue; // already done as the first row or column
        const bool atTop = r.top == range.top, atBottom = r.bottom == range.bottom;
        const bool atLeft = r.left == range.left, atRight = r.right == range.right;
        sheet.updateStyle(r, [&](CellStyle &s) {
            s.borders[SideDiagonalDown] = BorderLine::None;
            s.borders[SideDiagonalUp] = BorderLine::None;
            // a cell's own edges; inside edges only where the range goes on
            s.borders[SideTop] = atTop ? medium : (inner != BorderLine::None ? inner : s.borders[SideTop]);
            s.borders[SideBottom] = atBottom ? medium : (inner != BorderLine::None ? inner : s.borders[SideBottom]);
            s.borders[SideLeft] = atLeft ? medium : (inner != BorderLine::None ? inner : s.borders[SideLeft]);
            s.borders[SideRight] = atRight ? medium : (inner != BorderLine::None ? inner : s.borders[SideRight]);
        });
    }
}

// Every form prints on A4 (setFormPage): the paper's width and height in
// points as the page is turned.
constexpr double kA4ShortSide = 595.3;
constexpr double kA4LongSide = 841.9;

double paperWidth(const PageSetup &p)
{
    return p.orientation == PageSetup::Orientation::Landscape ? kA4LongSide : kA4ShortSide;
}

double paperHeight(const PageSetup &p)
{
    return p.orientation == PageSetup::Orientation::Landscape ? kA4ShortSide : kA4LongSide;
}

namespace {

// A column's width on paper, in points: characters of the default font's
// seven pixels and five pixels of padding, at 96 pixels an inch.
double columnPoints(double width)
{
    return width <= 0 ? 0 : (width * 7 + 5) * 0.75;
}

// What a page beginning at each column from `first` to `last` would cut:
// the rows in which a merged area, or a text of one line running on over
// the empty cells beside it (to the right, both ways when centred, to the
// left when right-aligned), goes on from the column before: 1 for each
// merged frame or line, textCut for each text, headingCut for any cut in
// the rows repeated on every page (a table's headings: a product's name
// over its columns).
constexpr int textCut = 1 << 10;
constexpr int headingCut = 1 << 20;

std::vector<int> pageCuts(const Sheet &sheet, int first, int last)
{
    std::vector<int> cuts(size_t(std::max(0, last + 2)), 0);
    const PageSetup &p = sheet.pageSetup();
    auto cut = [&](int r, int c, int weight) {
        if (c < first || c > last)
            return;
        if (p.titleFirstRow > 0 && r >= p.titleFirstRow && r <= p.titleLastRow)
            weight = headingCut;
        cuts[size_t(c)] = std::min(headingCut, cuts[size_t(c)] + weight);
    };
    for (const Range &m : sheet.merges())
        for (int c = m.left + 1; c <= m.right; ++c)
            cut(m.top, c, 1);
    auto empty = [&sheet](int r, int c) {
        return c < 1 || (sheet.type(r, c) == CellType::Empty && !sheet.mergedAreaAt(r, c));
    };
    const int lastRow = sheet.lastRow();
    const int lastColumn = std::min(sheet.lastColumn(), last);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastColumn; ++c) {
            if (sheet.type(r, c) != CellType::Text || sheet.mergedAreaAt(r, c))
                continue;
            const CellStyle &s = sheet.style(r, c);
            if (s.wrap || s.orientation != 0)
                continue;
            double over = textWidth(sheet.text(r, c), s) - sheet.columnWidth(c);
            if (over <= 0)
                continue;
            const bool right = s.hAlign != HAlign::Right;
            const bool left = s.hAlign == HAlign::Right || s.hAlign == HAlign::Center;
            if (right && left)
                over /= 2;
            double run = over;
            for (int n = c + 1; right && run > 0 && n <= last && empty(r, n); ++n) {
                cut(r, n, textCut);
                run -= sheet.columnWidth(n);
            }
            run = over;
            for (int n = c; left && run > 0 && n > first && empty(r, n - 1); --n) {
                cut(r, n, textCut);
                run -= sheet.columnWidth(n - 1);
            }
        }
    return cuts;
}

}  // namespace

int printAcross(Sheet &sheet, int titleFirstColumn, int titleLastColumn, int lastColumn, int minScale)
{
    PageSetup &p = sheet.pageSetup();
    p.fitToPages = false;
    p.acrossThenDown = true;
    p.titleFirstColumn = titleFirstColumn;
    p.titleLastColumn = titleFirstColumn > 0 ? std::max(titleFirstColumn, titleLastColumn) : 0;
    const double paper = paperWidth(p);
    // Room for a spreadsheet program that draws the columns wider than their
    // width in characters of the default font says: one without that font
    // (Calibri) measures the characters by the font it takes instead, and
    // draws every column up to a quarter wider (a third, to be safe). A page break of its own inside
    // a page set here would cut a product or a heading in two.
    const double printable = (paper - (p.leftMargin + p.rightMargin) * 72) * 0.75;
    double titles = 0;
    for (int c = titleFirstColumn; c >= 1 && c <= p.titleLastColumn; ++c)
        titles += columnPoints(sheet.columnWidth(c));
    const int first = std::max(1, p.titleLastColumn + 1);
    const std::vector<int> cuts = pageCuts(sheet, first, lastColumn);
    // the pages wide at a scale, and the columns that begin the second and
    // later pages: whole columns on a page after the titles, a page ending
    // early where the next cuts nothing, within the last quarter of the
    // page; else where it cuts least within the last half, no heading cut;
    // else at the last column that cuts no heading
    auto pagesAt = [&](int scale, std::vector<int> *breaks) {
        const double room = printable * 100 / scale - titles;
        int pages = 1;
        int start = first;
        double used = 0;
        for (int c = first; c <= lastColumn; ++c) {
            const double w = columnPoints(sheet.columnWidth(c));
            if (used > 0 && used + w > room) {
                int clear = 0, least = 0, noHeading = 0;
                double back = 0;
                for (int k = c; k > start && clear == 0; --k) {
                    const int cost = cuts[size_t(k)];
                    if (cost == 0 && back <= room / 4)
                        clear = k;
                    if (back <= room / 2 && cost < headingCut && (least == 0 || cost < cuts[size_t(least)]))
                        least = k;
                    if (noHeading == 0 && cost < headingCut)
                        noHeading = k;
                    back += columnPoints(sheet.columnWidth(k - 1));
                }
                const int b = clear ? clear : least ? least : noHeading ? noHeading : c;
                if (breaks)
                    breaks->push_back(b);
                ++pages;
                start = b;
                used = 0;
                for (int k = b; k < c; ++k)
                    used += columnPoints(sheet.columnWidth(k));
            }
            used += w;
        }
        return pages;
    };
    minScale = std::clamp(minScale, 10, 100);
    const int fewest = pagesAt(minScale, nullptr);
    int scale = 100;
    while (scale > minScale && pagesAt(scale, nullptr) > fewest)
        --scale;
    p.scale = scale;
    p.columnBreaks.clear();
    pagesAt(scale, &p.columnBreaks);
    return fewest;
}

double printedColumnWidth(const Sheet &sheet, int column, PrintFont font)
{
    // the width as the file stores it: whole pixels of a 7-pixel digit and
    // 5 pixels of padding (a width below one character has none), in 1/256
    // of a digit, measured by the digit of the font drawn
    const double width = sheet.columnWidth(column);
    if (width <= 0)
        return 0;
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256 * (font == PrintFont::Wider ? 7.0 : 5.55);
}

double bodyFontSize(const Sheet &sheet)
{
    std::map<double, int> sizes;
    sheet.forEachCell([&](int r, int c) {
        if (!sheet.text(r, c).isEmpty())
            ++sizes[sheet.style(r, c).fontSize];
    });
    double body = 11;
    int most = 0;
    for (const auto &[size, count] : sizes)
        if (count > most) {
            most = count;
            body = size;
        }
    return body;
}

int printedLastColumn(const Sheet &sheet)
{
    // the last column that shows a value or a line
    int last = 0;
    const int rows = sheet.lastRow(), columns = sheet.lastColumn();
    for (int r = 1; r <= rows; ++r)
        for (int c = columns; c > last; --c) {
            bool seen = sheet.type(r, c) != CellType::Empty && !sheet.text(r, c).isEmpty();
            for (int side = 0; side < SideCount && !seen; ++side)
                seen = sheet.border(r, c, BorderSide(side)) != BorderLine::None;
            if (seen)
                last = c;
        }
    // a text of one line running on over the empty cells past it
    const int printed = last;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= printed; ++c) {
            const CellStyle &s = sheet.style(r, c);
            if (sheet.type(r, c) != CellType::Text || s.wrap || s.orientation != 0 || s.hAlign == HAlign::Right ||
                sheet.mergedAreaAt(r, c))
                continue;
            double over = textWidth(sheet.text(r, c), s) - sheet.columnWidth(c);
            if (s.hAlign == HAlign::Center)
                over /= 2;
            for (int n = c + 1; over > 0 && sheet.type(r, n) == CellType::Empty && !sheet.mergedAreaAt(r, n); ++n) {
                over -= sheet.columnWidth(n);
                last = std::max(last, n);
            }
        }
    return last;
}

int fittedScale(const Sheet &sheet, PrintFont font)
{
    const PageSetup &p = sheet.pageSetup();
    const double paper = paperWidth(p);
    const double printable = paper - (p.leftMargin + p.rightMargin) * 72;
    double width = 0;
    for (int c = 1, last = printedLastColumn(sheet); c <= last; ++c)
        width += printedColumnWidth(sheet, c, font);
    return width <= printable ? 100 : std::max(10, int(std::floor(printable / width * 100)));
}

std::vector<int> pageStartRows(const Sheet &sheet, double scale)
{
    const PageSetup &p = sheet.pageSetup();
    const double paper = paperHeight(p);
    const double room = (paper - (p.topMargin + p.bottomMargin) * 72) / std::max(0.1, scale);
    double titles = 0;
    for (int r = p.titleFirstRow; r >= 1 && r <= p.titleLastRow; ++r)
        titles += sheet.rowHeight(r);
    std::vector<int> starts;
    double used = 0;
    for (int r = 1, last = sheet.lastRow(); r <= last; ++r) {
        const double h = sheet.rowHeight(r);
        const bool manual = std::find(p.rowBreaks.begin(), p.rowBreaks.end(), r) != p.rowBreaks.end();
        if (used > 0 && (manual || used + h > room)) {
            starts.push_back(r);
            used = p.titleFirstRow > 0 && r > p.titleLastRow ? titles : 0;
        }
        used += h;
    }
    return starts;
}

void repeatNamesOnEachPage(Sheet &sheet, int column)
{
    PageSetup &p = sheet.pageSetup();
    // at the largest scale it prints at: a smaller one holds more rows a page
    const double scale = p.fitToPages ? fittedScale(sheet, PrintFont::Calibri) / 100.0 : p.scale / 100.0;
    const std::vector<int> starts = pageStartRows(sheet, scale);
    for (const Range &m : sheet.merges()) {
        if (m.left != column || m.right != column || m.top == m.bottom)
            continue;
        std::vector<int> cuts;
        for (int start : starts)
            if (start > m.top && start <= m.bottom)
                cuts.push_back(start);
        if (cuts.empty())
            continue;
        const QString name = sheet.text(m.top, column);
        const CellStyle style = sheet.style(m.top, column);
        sheet.unmerge(m);
        cuts.push_back(m.bottom + 1);
        for (size_t i = 0, from = size_t(m.top); i < cuts.size(); from = size_t(cuts[i]), ++i) {
            const int a = int(from), b = cuts[i] - 1;
            if (b > a)
                sheet.merge(Range(a, column, b, column));
            sheet.setStyle(Range(a, column), style);
            sheet.setText(a, column, name);
        }
    }
    // the pages begin there in every program
    for (int start : starts)
        if (std::find(p.rowBreaks.begin(), p.rowBreaks.end(), start) == p.rowBreaks.end())
            p.rowBreaks.push_back(start);
    std::sort(p.rowBreaks.begin(), p.rowBreaks.end());
}

void headEachPage(Sheet &sheet, std::vector<TableRows> tables)
{
    PageSetup &p = sheet.pageSetup();
    p.titleFirstRow = p.titleLastRow = 0;
    fitUnsetRowHeights(sheet);
    // at the largest scale it prints at: a smaller one holds more rows a page
    const double scale = p.fitToPages ? fittedScale(sheet, PrintFont::Calibri) / 100.0 : p.scale / 100.0;
    auto has = [](const std::vector<int> &rows, int row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    auto addBreak = [&](int row) {
        if (!has(p.rowBreaks, row))
            p.rowBreaks.push_back(row);
        std::sort(p.rowBreaks.begin(), p.rowBreaks.end());
    };
    std::vector<int> copies;  // the first rows of the headings' copies
    // one change at a time, the pages counted again after it; each change
    // moves a page's beginning down, so the walk ends
    for (bool changed = true; changed;) {
        changed = false;
        for (int start : pageStartRows(sheet, scale)) {
            if (has(copies, start))
                continue;
            const auto t = std::find_if(tables.begin(), tables.end(), [start](const TableRows &x) {
                return start > x.headingFirst && start <= std::max(x.lastRow, x.headingLast + 1);
            });
            if (t == tables.end())
                continue;
            if (start <= t->headingLast + 1) {
                // the heading goes on to the next page with the table's first row
                if (!has(p.rowBreaks, t->headingFirst)) {
                    addBreak(t->headingFirst);
                    changed = true;
                    break;
                }
                continue;
            }
            const int n = t->headingLast - t->headingFirst + 1;
            sheet.insertRows(start, n);  // moves the breaks below too
            for (int &c : copies)
                c += c >= start ? n : 0;
            for (TableRows &x : tables) {
                x.headingFirst += x.headingFirst >= start ? n : 0;
                x.headingLast += x.headingLast >= start ? n : 0;
                x.lastRow += x.lastRow >= start ? n : 0;
            }
            sheet.copyRange(Range::rows(t->headingFirst, t->headingLast), sheet, start, 1);
            copies.push_back(start);
            addBreak(start);
            changed = true;
            break;
        }
    }
}

void keepMergedRowsTogether(Sheet &sheet, int firstRow, int lastRow)
{
    PageSetup &p = sheet.pageSetup();
    const double scale = p.fitToPages ? fittedScale(sheet, PrintFont::Calibri) / 100.0 : p.scale / 100.0;
    std::vector<Range> names;
    for (const Range &m : sheet.merges())
        if (m.top < m.bottom && m.top >= firstRow && m.bottom <= lastRow && !sheet.text(m.top, m.left).isEmpty())
            names.push_back(m);
    // each break moves a page's beginning up to a merged area's top, so the walk ends
    for (bool moved = true; moved;) {
        moved = false;
        for (int start : pageStartRows(sheet, scale)) {
            const auto cut = std::find_if(names.begin(), names.end(),
                                          [start](const Range &m) { return m.top < start && start <= m.bottom; });
            if (cut == names.end() || std::find(p.rowBreaks.begin(), p.rowBreaks.end(), cut->top) != p.rowBreaks.end())
                continue;
            p.rowBreaks.push_back(cut->top);
            std::sort(p.rowBreaks.begin(), p.rowBreaks.end());
            moved = true;
            break;
        }
    }
}

void fitColumnsToValues(Sheet &sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, double least,
                        double room)
{
    if (lastColumn < firstColumn)
        return;
    std::vector<double> need(size_t(lastColumn - firstColumn + 1), least);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (sheet.type(r, c) == CellType::Empty)
                continue;
            const CellStyle &s = sheet.style(r, c);
            const QString t = sheet.text(r, c);
            if (s.orientation != 0 || s.wrap || t.isEmpty())
                continue;
            const auto area = sheet.mergedAreaAt(r, c);
            const int left = area ? area->left : c, right = area ? std::min(area->right, lastColumn) : c;
            if (left < firstColumn)
                continue;
            const double each = (textWidth(t, s) + room) / (right - left + 1);
            for (int k = left; k <= right; ++k)
                need[size_t(k - firstColumn)] = std::max(need[size_t(k - firstColumn)], each);
        }
    // in whole pixels of a 7-pixel character, as the file stores them and
    // the pages across are counted
    for (int c = firstColumn; c <= lastColumn; ++c)
        sheet.setColumnWidth(c, std::ceil(need[size_t(c - firstColumn)] * 7 - 1e-6) / 7);
}

void widenForTurnedTexts(Sheet &sheet, int row, int firstColumn, int lastColumn, double height, double most)
{
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const CellStyle &s = sheet.style(row, c);
        const QString t = sheet.text(row, c);
        if (s.orientation == 0 || t.isEmpty() || sheet.mergedAreaAt(row, c))
            continue;
        double width = sheet.columnWidth(c);
        while (turnedHeight(t, s, width) > height && width + 1.0 / 7 <= most)
            width += 1.0 / 7;
        if (width > sheet.columnWidth(c))
            sheet.setColumnWidth(c, std::round(width * 7) / 7);
    }
}

void widenForWords(Sheet &sheet, const Range &texts, int firstColumn, int lastColumn, bool whole)
{
    if (lastColumn < firstColumn)
        return;
    double longest = 0;
    for (int r = texts.top; r <= texts.bottom; ++r)
        for (int c = texts.left; c <= texts.right; ++c) {
            if (sheet.type(r, c) != CellType::Text)
                continue;
            const CellStyle &s = sheet.style(r, c);
            const QString t = sheet.text(r, c);
            for (const QString &word : whole ? QStringList{t} : t.split(u' ', Qt::SkipEmptyParts))
                longest = std::max(longest, textWidth(word, s));
        }
    double width = 0;
    for (int c = firstColumn; c <= lastColumn; ++c)
        width += sheet.columnWidth(c);
    const double more = (longest + 0.5 - width) / (lastColumn - firstColumn + 1);
    if (more > 0)
        for (int c = firstColumn; c <= lastColumn; ++c)
            sheet.setColumnWidth(c, std::ceil((sheet.columnWidth(c) + more) * 7) / 7);
}

bool readableOnePageWide(const Sheet &sheet, double minPoints)
{
    return bodyFontSize(sheet) * fittedScale(sheet, PrintFont::Wider) / 100 >= minPoints - 0.05;
}

bool keepReadable(Sheet &sheet, double minPoints)
{
    PageSetup &p = sheet.pageSetup();
    if (!p.fitToPages || p.fitWidth != 1)
        return true;
    const double body = bodyFontSize(sheet);
    // one page tall, a document of one page, while that stays readable, else
    // as many as it takes
    auto keepOnePage = [&] {
        if (p.fitHeight != 1)
            return;
        const double paper = paperHeight(p);
        double height = 0;
        for (int r = 1, last = sheet.lastRow(); r <= last; ++r)
            height += sheet.rowHeight(r);
        const double tall = height > 0 ? (paper - (p.topMargin + p.bottomMargin) * 72) / height : 1;
        if (body * std::min(tall, fittedScale(sheet, PrintFont::Wider) / 100.0) < minPoints - 0.05)
            p.fitHeight = 0;
    };
    auto readable = [&] { return readableOnePageWide(sheet, minPoints); };
    if (!readable() && p.orientation == PageSetup::Orientation::Portrait)
        p.orientation = PageSetup::Orientation::Landscape;
    if (readable()) {
        keepOnePage();
        return true;
    }
    if (p.titleFirstColumn <= 0) {
        keepOnePage();
        return false;  // as readable as one page wide can be
    }
    printAcross(sheet, p.titleFirstColumn, p.titleLastColumn, printedLastColumn(sheet),
                int(std::ceil(minPoints * 100 / body)));
    return true;
}

PageSetup &Sheet::pageSetup() { return d->page; }
const PageSetup &Sheet::pageSetup() const { return d->page; }

} // namespace wb
