// Row heights and column widths, and the fits that measure texts for them.

#include "platform/workbook/workbook.h"

#include "platform/workbook/workbook_p.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>

namespace wb {

double Sheet::rowHeight(int row) const
{
    if (row >= 1 && size_t(row) <= d->rows.size() && d->rows[size_t(row - 1)].height >= 0)
        return d->rows[size_t(row - 1)].height;
    return d->defaultRowHeight;
}

void Sheet::setRowHeight(int row, double points)
{
    setRowHeight(row, row, points);
}

void Sheet::setRowHeight(int firstRow, int lastRow, double points)
{
    if (firstRow < 1 || lastRow > kMaxRows || firstRow > lastRow || points < 0 || points > 409)
        return;
    if (d->rows.size() < size_t(lastRow))
        d->rows.resize(size_t(lastRow));
    for (int r = firstRow; r <= lastRow; ++r)
        d->rows[size_t(r - 1)].height = points;
}

bool Sheet::hasCustomRowHeight(int row) const
{
    return row >= 1 && size_t(row) <= d->rows.size() && d->rows[size_t(row - 1)].height >= 0;
}

double Sheet::columnWidth(int column) const
{
    if (column >= 1 && size_t(column) <= d->columns.size() && d->columns[size_t(column - 1)].width >= 0)
        return d->columns[size_t(column - 1)].width;
    return d->defaultColumnWidth;
}

void Sheet::setColumnWidth(int column, double width)
{
    setColumnWidth(column, column, width);
}

void Sheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn > kMaxColumns || firstColumn > lastColumn || width < 0 || width > 255)
        return;
    if (d->columns.size() < size_t(lastColumn))
        d->columns.resize(size_t(lastColumn));
    for (int c = firstColumn; c <= lastColumn; ++c)
        d->columns[size_t(c - 1)].width = width;
}

bool Sheet::hasCustomColumnWidth(int column) const
{
    return column >= 1 && size_t(column) <= d->columns.size() && d->columns[size_t(column - 1)].width >= 0;
}

double Sheet::defaultRowHeight() const { return d->defaultRowHeight; }
void Sheet::setDefaultRowHeight(double points) { if (points > 0 && points <= 409) d->defaultRowHeight = points; }
double Sheet::defaultColumnWidth() const { return d->defaultColumnWidth; }
void Sheet::setDefaultColumnWidth(double width) { if (width > 0 && width <= 255) d->defaultColumnWidth = width; }

namespace {
// The advance widths of Calibri's letters (its metric copy Carlito draws
// them alike), in thousandths of an em: U+0020 to U+007E, then U+0410 to U+044F.
constexpr quint16 kLatinAdvance[95] = {
    226, 326, 401, 498, 507, 715, 682, 221, 303, 303, 498, 498, 250, 306, 252, 386,
    507, 507, 507, 507, 507, 507, 507, 507, 507, 507, 268, 268, 498, 498, 498, 463,
    894, 579, 544, 533, 615, 488, 459, 631, 623, 252, 319, 520, 420, 855, 646, 662,
    517, 673, 543, 459, 487, 642, 567, 890, 519, 487, 468, 307, 386, 307, 498, 498,
    291, 479, 525, 423, 525, 498, 305, 471, 525, 229, 239, 455, 229, 799, 525, 527,
    525, 525, 349, 391, 335, 525, 452, 715, 433, 453, 395, 314, 460, 314, 498,
};
constexpr quint16 kCyrillicAdvance[64] = {
    579, 538, 544, 430, 644, 488, 801, 474, 642, 642, 543, 611, 855, 623, 662, 622,
    517, 533, 487, 527, 697, 519, 639, 556, 868, 890, 615, 762, 531, 548, 879, 555,
    479, 533, 479, 346, 558, 498, 689, 423, 541, 541, 464, 510, 676, 535, 527, 521,
    525, 423, 387, 453, 624, 433, 542, 469, 729, 749, 536, 666, 470, 443, 722, 474,
};

double advance(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u <= 0x7E)
        return kLatinAdvance[u - 0x20] / 1000.0;
    if (u >= 0x410 && u <= 0x44F)
        return kCyrillicAdvance[u - 0x410] / 1000.0;
    switch (u) {
    case 0x401: return 0.488;   // Ё
    case 0x451: return 0.498;   // ё
    case 0x2116: return 1.025;  // №
    case 0x2014: return 0.905;  // —
    case 0x2026: return 0.690;  // …
    default: return 0.51;
    }
}
} // namespace

// Width of a text in characters of the default 11-point font: a
// character of a column is 7 pixels (5.25 pt) wide.
double textWidth(const QString &text, const CellStyle &s)
{
    double em = 0;
    for (QChar c : text)
        em += advance(c);
    return em * s.fontSize / 5.25 * (s.bold ? 1.03 : 1.0);
}

double wrappedHeight(const QString &t, const CellStyle &s, double width)
{
    const double avail = std::max(1.0, width - 0.5);
    double lines = 0;
    for (const QString &line : t.split(u'\n')) {
        if (!s.wrap) {
            lines += 1;
            continue;
        }
        // words wrap whole: a line takes words while they fit
        double used = 0;
        int count = 1;
        for (const QString &word : line.split(u' ')) {
            const double w = textWidth(word + u' ', s);
            if (used > 0 && used + w > avail + textWidth(QStringLiteral(" "), s)) {
                ++count;
                used = 0;
            }
            used += w;
        }
        lines += count;
    }
    return lines * s.fontSize * 1.36;
}

namespace {

// The width (in characters) a column needs for its texts: the longest word
// of its wrapped ones (merged areas one column wide included), or the
// longest line of its unwrapped, unmerged ones.
double neededWidth(const Sheet &sheet, int column, bool words)
{
    double width = 0;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        if (sheet.type(r, column) != CellType::Text)
            continue;
        const CellStyle &s = sheet.style(r, column);
        const auto area = sheet.mergedAreaAt(r, column);
        if (s.orientation != 0 || s.wrap != words || (area && (!words || area->left != area->right)))
            continue;
        const QString text = sheet.text(r, column);
        const QStringList parts = words ? text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                        : text.split(u'\n');
        for (const QString &part : parts)
            width = std::max(width, textWidth(part, s));
    }
    return width;
}

}  // namespace

void Sheet::widenToWords(int firstColumn, int lastColumn)
{
    widenTo(firstColumn, lastColumn, true);
}

void Sheet::widenToTexts(int firstColumn, int lastColumn)
{
    widenTo(firstColumn, lastColumn, false);
}

void Sheet::widenTo(int firstColumn, int lastColumn, bool words)
{
    firstColumn = std::max(firstColumn, 1);
    lastColumn = std::min(lastColumn, kMaxColumns);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const double width = neededWidth(*this, c, words);
        if (width > 0 && width + 1.5 > columnWidth(c))
            setColumnWidth(c, std::min(255.0, std::round((width + 1.5) * 100) / 100));
    }
}

void Sheet::autoFitColumns(int firstColumn, int lastColumn)
{
    firstColumn = std::max(firstColumn, 1);
    lastColumn = std::min(lastColumn, kMaxColumns);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        double width = 0;
        bool any = false;
        for (int r = 1; size_t(r) <= d->rows.size(); ++r) {
            const Cell *cell = d->find(r, c);
            if (!cell || cell->type == CellType::Empty)
                continue;
            const auto area = mergedAreaAt(r, c);
            if (area && !area->isSingleCell())
                continue;
            const CellStyle &s = style(r, c);
            double w;
            if (s.orientation != 0) {
                w = s.fontSize / 11.0 * 1.6;
            } else {
                w = 0;
                for (const QString &line : text(r, c).split(u'\n'))
                    w = std::max(w, textWidth(line, s));
            }
            width = std::max(width, w);
            any = true;
        }
        if (any)
            setColumnWidth(c, std::min(255.0, std::round((width + 1.5) * 100) / 100));  // padding and some room
    }
}

// The height a turned text needs in a cell `width` characters wide: it
// runs up the cell; wrapped, its lines stand side by side across the cell's
// width, as many as the width holds, each word whole. Where Calibri is
// missing, a spreadsheet program draws it in a font up to 40% wider
// ("Ст.школьники" at 8 pt: 60 pt in DejaVu Sans), so the length has that room.
double turnedHeight(const QString &t, const CellStyle &s, double width)
{
    constexpr double WiderFont = 1.4;
    double length = textWidth(t, s);
    if (s.wrap) {
        const double points = (width * 7 + 5) * 0.75 - 2;
        const int lines = std::max(1, int(points / (s.fontSize * 1.3)));
        const QStringList words = t.simplified().split(u' ');
        double longest = 0;
        for (const QString &word : words)
            longest = std::max(longest, textWidth(word, s));
        // the shortest line length that takes every word in those lines
        for (length = std::max(longest, length / lines);; length += 0.25) {
            double used = 0;
            int count = 1;
            for (const QString &word : words) {
                const double w = textWidth(word + u' ', s);
                if (used > 0 && used + w > length + textWidth(QStringLiteral(" "), s)) {
                    ++count;
                    used = 0;
                }
                used += w;
            }
            if (count <= lines)
                break;
        }
    }
    return length * 5.5 * WiderFont + 4;
}

void Sheet::autoFitRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 1);
    lastRow = std::min<int>(lastRow, int(d->rows.size()));
    for (int r = firstRow; r <= lastRow; ++r) {
        double height = 0;
        const auto &cells = d->rows[size_t(r - 1)].cells;
        for (const CellRow::Entry &e : cells.entries()) {
            const int c = int(e.index) + 1;
            if (e.cell.type == CellType::Empty)
                continue;
            // a merged area of one row wraps within its whole width; taller ones take no part
            const auto area = mergedAreaAt(r, c);
            if (area && area->top != area->bottom)
                continue;
            double width = 0;
            for (int col = c; col <= (area ? area->right : c); ++col)
                width += columnWidth(col);
            const CellStyle &s = style(r, c);
            const QString t = text(r, c);
            if (s.orientation != 0) {
                height = std::max(height, turnedHeight(t, s, width));
                continue;
            }
            height = std::max(height, wrappedHeight(t, s, width));
        }
        if (height > 0)
            setRowHeight(r, std::min(409.0, std::round(height * 4) / 4));
        else
            d->rows[size_t(r - 1)].height = -1;
    }
}

} // namespace wb
