// Every printed form, printed from the sample documents of a new database
// through the program's own print commands and default templates, read back
// from its file and checked as paper: A4, fitted to the width (or, for a
// table too wide to read so, across pages with its name column repeated),
// header rows repeated on a table longer than a page, every number and date
// fitting its cell, every name fitting or wrapping, the body text readable
// at the fit's scale, and no binary noise in the numbers.
//
// When the environment variable VELMORA_KEEP_PRINTS names a folder, every
// printed workbook is kept there under the form's name, to be looked at.

#include "core/database.h"
#include "core/statereset.h"
#include "core/catalogue.h"
#include "core/options.h"
#include "core/widgets/listview.h"
#include "db/newdatabase.h"
#include "import/defaultpackage.h"
#include "import/packageimport.h"
#include "lists/listcommands.h"
#include "lists/listcontroller.h"
#include "planmenu/analysiscontroller.h"
#include "planmodel/plantools.h"
#include "planmodel/tabletgrid.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "reports/costingcardprint.h"
#include "reports/daymenuprint.h"
#include "reports/frmurdial.h"
#include "reports/journalprints.h"
#include "reports/menudocuments.h"
#include "reports/planmenuprints.h"
#include "reports/referenceprint.h"
#include "reports/stockstatements.h"
#include "reports/techcardprint.h"
#include "requirement/posting.h"
#include "requirement/requirement.h"
#include "requirement/requirementprint.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"
#include "warehouse/documentcontroller.h"
#include "warehouse/documentkinds.h"
#include "warehouse/documentprint.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// ---- how a sheet prints ------------------------------------------------

constexpr double kPointsPerInch = 72;
constexpr double kA4Width = 595.3, kA4Height = 841.9;  // points

// A column width in characters of the default font as points on paper as
// the spreadsheet program with Calibri shows it, the narrowest of them (a
// character is 7 pixels wide, with 5 pixels of padding; 96 pixels an inch):
// what a text must fit in.
double columnPoints(double width)
{
    if (width <= 0)
        return 0;
    return width < 1 ? width * 12 * 0.75 : (width * 7 + 5) * 0.75;  // less than a character: no padding
}

// The width of a text in points at a font size: the letters' average
// widths in a sans-serif font, in ems.
double textPoints(const QString &text, const wb::CellStyle &style)
{
    const double fontSize = style.fontSize;
    const bool bold = style.bold;
    // the metrics below are a sans-serif's like Arial; Calibri and Times run narrower
    const double narrow = style.fontName.startsWith(QLatin1String("Arial")) ? 1.0 : 0.92;
    double em = 0;
    for (const QChar ch : text) {
        if (ch.isDigit())
            em += 0.556;
        else if (ch == u' ' || ch == u'.' || ch == u',' || ch == u':' || ch == u';' || ch == u'\'' || ch == u'|' ||
                 ch == u'i' || ch == u'l' || ch == u'!')
            em += 0.278;
        else if (ch == u'Ш' || ch == u'Щ' || ch == u'Ж' || ch == u'М' || ch == u'Ю' || ch == u'W' || ch == u'M' ||
                 ch == u'ш' || ch == u'щ' || ch == u'ж' || ch == u'ю' || ch == u'м' || ch == u'ы' || ch == u'%')
            em += 0.85;
        else if (ch.isUpper())
            em += 0.66;
        else
            em += 0.5;
    }
    return em * fontSize * (bold ? 1.05 : 1.0) * narrow;
}

// The lines a text takes in lines of a length (points), its words whole
// when it wraps; *broken gets the first word longer than a line.
int wrappedLines(const QString &text, const wb::CellStyle &style, double length, bool wrap, QString *broken)
{
    int lines = 0;
    for (const QString &part : text.split(u'\n')) {
        double line = 0;
        int count = 1;
        for (const QString &word : wrap ? part.split(u' ') : QStringList{part}) {
            if (broken->isEmpty() && textPoints(word, style) > length + 1)
                *broken = word;
            const double w = textPoints(word + u' ', style);
            if (line > 0 && line + w > length + textPoints(QStringLiteral(" "), style)) {
                ++count;
                line = 0;
            }
            line += w;
        }
        lines += count;
    }
    return lines;
}

struct FormRules {
    double minBodyPoints = 8;  // the body text's size after the fit, at least
    bool onePage = false;      // a one-document form: one A4 page
    bool ownPages = false;     // makes its own pages (no repeated header rows)
    bool wide = false;         // prints across pages with its name column repeated
    bool mayPrintAcross = false;  // so too, where it is too wide to read at one page wide
    bool moneyAsRounded = false;  // money in the decimals of the rounding setting, as the form's layout fixes it
    bool headingsReadable = false;  // the headings and captions too, not only the body, at minBodyPoints or more
    bool headingCopies = false;     // tables under headings of their own: each page begins at a copy of one
    bool headingWhole = false;      // across pages, the form's heading above the table cut by no page edge
    int maxPages = 0;             // pages in all with either font, at most (0: any number)
};

// What the headings of the repeated rows say over each column, merged
// headings over every column they span.
std::map<int, QString> columnHeadings(const wb::Sheet &sh)
{
    std::map<int, QString> headings;
    const wb::PageSetup &p = sh.pageSetup();
    for (int r = p.titleFirstRow; r >= 1 && r <= p.titleLastRow; ++r)
        for (int c = 1; c <= sh.lastColumn(); ++c) {
            const auto area = sh.mergedAreaAt(r, c);
            const QString text = area ? sh.text(area->top, area->left) : sh.text(r, c);
            if (!text.isEmpty() && !headings[c].contains(text))
                headings[c] += text + u' ';
        }
    return headings;
}

// Money as a bookkeeper reads it: a sum or cost in roubles and kopecks, a
// price with further decimals only where it carries them.
bool showsKopecks(const QString &heading, const QString &text)
{
    static const QRegularExpression twoDecimals(QStringLiteral(",\\d\\d$"));
    static const QRegularExpression carried(QStringLiteral(",\\d\\d(\\d*[1-9])?$"));
    return (heading.contains(QStringLiteral("Цена")) ? carried : twoDecimals).match(text).hasMatch();
}

// The font a spreadsheet program draws the workbooks' Calibri in: a copy
// with Calibri's metrics where it has one (Carlito), else a wider one
// (DejaVu Sans). It measures every column by the widest digit of that font
// at the default 11 pt (in whole twips), so the wider font makes the table
// wider and the fit's scale smaller.
struct PrintFont {
    const char *name;
    double digit;  // points
    double wider;  // its texts' width against textPoints' Calibri
};
constexpr PrintFont kPrintFonts[] = {{"Carlito", 5.55, 1.0}, {"DejaVu Sans", 7.0, 1.3}};

// A column's width as the file stores it: its characters in whole pixels
// of a 7-pixel digit, with 5 pixels of padding, in 1/256 of a digit.
double storedWidth(double width)
{
    if (width <= 0)
        return 0;
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

struct SheetLayout {
    double printableWidth = 0, printableHeight = 0;
    double tableWidth = 0, tableHeight = 0;
    double scale = 1;
    int pagesTall = 1;
    std::vector<int> pageStarts;  // the rows that begin pages down
    double columnPoints(const wb::Sheet &sh, int column) const { return storedWidth(sh.columnWidth(column)) * digit; }
    double digit = 0;
};

bool shown(const wb::Sheet &sh, int r, int c)
{
    return sh.type(r, c) != wb::CellType::Empty && !sh.text(r, c).isEmpty();
}

// The printed area: up to the last cell that shows a value or a line, as
// the spreadsheet program prints it (an empty cell that only wraps prints nothing).
std::pair<int, int> printedEnd(const wb::Sheet &sh)
{
    int lastRow = 0, lastColumn = 0;
    for (int r = 1; r <= sh.lastRow(); ++r)
        for (int c = 1; c <= sh.lastColumn(); ++c) {
            bool seen = sh.type(r, c) != wb::CellType::Empty && !sh.text(r, c).isEmpty();
            for (int side = 0; side < wb::SideCount && !seen; ++side)
                seen = sh.border(r, c, wb::BorderSide(side)) != wb::BorderLine::None;
            if (seen) {
                lastRow = std::max(lastRow, r);
                lastColumn = std::max(lastColumn, c);
            }
        }
    return {lastRow, lastColumn};
}

// The rows that begin the pages after the first down a sheet at a scale:
// rows whole, a page ending before a break set by hand, the repeated rows
// heading each page after the first.
std::vector<int> pageStarts(const wb::Sheet &sh, int lastRow, double printableHeight, double scale)
{
    const wb::PageSetup &p = sh.pageSetup();
    const double room = printableHeight / scale;
    double titles = 0;
    for (int r = p.titleFirstRow; r >= 1 && r <= p.titleLastRow; ++r)
        titles += sh.rowHeight(r);
    std::vector<int> starts;
    double used = 0;
    for (int r = 1; r <= lastRow; ++r) {
        const double h = sh.rowHeight(r);
        const bool broken = std::find(p.rowBreaks.begin(), p.rowBreaks.end(), r) != p.rowBreaks.end();
        if (used > 0 && (broken || used + h > room)) {
            starts.push_back(r);
            used = p.titleFirstRow > 0 && r > p.titleLastRow ? titles : 0;
        }
        used += h;
    }
    return starts;
}

int pagesDown(const wb::Sheet &sh, int lastRow, double printableHeight, double scale)
{
    return int(pageStarts(sh, lastRow, printableHeight, scale).size()) + 1;
}


// The scale a spreadsheet program prints a sheet at, as LibreOffice finds
// it: fitted, the largest whole percent at which the columns take the pages
// wide asked for; one page wide and as many tall as needed, two percent less
// where that saves the last page. Not fitted, the scale set.
SheetLayout layoutOf(const wb::Sheet &sh, const PrintFont &font)
{
    const wb::PageSetup &p = sh.pageSetup();
    const bool landscape = p.orientation == wb::PageSetup::Orientation::Landscape;
    SheetLayout l;
    l.digit = font.digit;
    l.printableWidth = (landscape ? kA4Height : kA4Width) - (p.leftMargin + p.rightMargin) * kPointsPerInch;
    l.printableHeight = (landscape ? kA4Width : kA4Height) - (p.topMargin + p.bottomMargin) * kPointsPerInch;
    const auto [lastRow, printedColumn] = printedEnd(sh);
    // a text of one line that runs on past the printed area's last column
    // over empty cells takes those columns into it
    int lastColumn = printedColumn;
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= printedColumn; ++c) {
            const wb::CellStyle &st = sh.style(r, c);
            if (sh.type(r, c) != wb::CellType::Text || st.wrap || st.orientation != 0 || sh.mergedAreaAt(r, c) ||
                st.hAlign == wb::HAlign::Right)
                continue;
            double over = textPoints(sh.text(r, c), st) * font.wider + 3 - l.columnPoints(sh, c);
            if (st.hAlign == wb::HAlign::Center)
                over /= 2;
            for (int next = c + 1; over > 0 && !shown(sh, r, next) && !sh.mergedAreaAt(r, next); ++next) {
                over -= l.columnPoints(sh, next);
                lastColumn = std::max(lastColumn, next);
            }
        }
    for (int c = 1; c <= lastColumn; ++c)
        l.tableWidth += l.columnPoints(sh, c);
    for (int r = 1; r <= lastRow; ++r)
        l.tableHeight += sh.rowHeight(r);
    int zoom = p.scale;
    if (p.fitToPages) {
        auto fits = [&](int z) {
            return (p.fitWidth <= 0 || l.tableWidth * z / 100 <= p.fitWidth * l.printableWidth) &&
                   (p.fitHeight <= 0 || pagesDown(sh, lastRow, l.printableHeight, z / 100.0) <= p.fitHeight);
        };
        zoom = 100;
        while (zoom > 10 && !fits(zoom))
            --zoom;
        if (p.fitWidth > 0 && p.fitHeight <= 0) {
            const int fewer = int(zoom * 0.98);
            if (pagesDown(sh, lastRow, l.printableHeight, fewer / 100.0) <
                pagesDown(sh, lastRow, l.printableHeight, zoom / 100.0))
                zoom = fewer;
        }
    }
    l.scale = zoom / 100.0;
    l.pageStarts = pageStarts(sh, lastRow, l.printableHeight, l.scale);
    l.pagesTall = int(l.pageStarts.size()) + 1;
    return l;
}

// The cells a merged area hides, and the area of each top left cell.
struct Merges {
    std::map<std::pair<int, int>, wb::Range> areas;
    QSet<qint64> hidden;
    explicit Merges(const wb::Sheet &sh)
    {
        for (const wb::Range &m : sh.merges()) {
            areas[{m.top, m.left}] = m;
            for (int r = m.top; r <= m.bottom; ++r)
                for (int c = m.left; c <= m.right; ++c)
                    if (r != m.top || c != m.left)
                        hidden.insert(key(r, c));
        }
    }
    static qint64 key(int r, int c) { return (qint64(r) << 20) | c; }
};


// What a person would find wrong with a sheet on paper.
// *figures gets the body text's size and the pages with each font.
QStringList sheetProblems(const wb::Sheet &sh, const FormRules &rules, QStringList *figures = nullptr)
{
    QStringList problems;
    const QString where = QStringLiteral("\"%1\" ").arg(sh.name());
    auto bad = [&](const QString &what) { problems << where + what; };
    const wb::PageSetup &p = sh.pageSetup();
    if (p.paperSize != 9)
        bad(QStringLiteral("paper %1, not A4").arg(p.paperSize));
    // the last column of the page a column prints on: across pages, the
    // repeated columns, then each page up to the next break set by hand
    const int lastPrinted = printedEnd(sh).second;
    std::vector<int> pageEnd(size_t(sh.lastColumn() + 2), sh.lastColumn() + 1);
    std::vector<int> starts;
    const bool across = rules.wide || (rules.mayPrintAcross && !p.fitToPages && p.titleFirstColumn > 0);
    if (across && p.titleFirstColumn > 0) {
        starts = {p.titleFirstColumn, p.titleLastColumn + 1};
        for (int b : p.columnBreaks)
            if (b > p.titleLastColumn + 1)
                starts.push_back(b);
        std::sort(starts.begin(), starts.end());
        starts.push_back(std::max(lastPrinted, starts.back()) + 1);
        const Merges merges(sh);
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            for (int c = starts[i]; c < starts[i + 1]; ++c)
                if (size_t(c) < pageEnd.size())
                    pageEnd[size_t(c)] = starts[i + 1] - 1;
            // no heading of the repeated rows (a product's name over its
            // columns) is cut where a page begins; a frame or line of the
            // header or the signatures may go on over the edge
            if (i > 0)
                for (const auto &[at, area] : merges.areas)
                    if (area.left < starts[i] && area.right >= starts[i] && area.top <= p.titleLastRow &&
                        area.bottom >= p.titleFirstRow)
                        bad(QStringLiteral("%1 merged over the page edge at column %2")
                                .arg(wb::cellName(area.top, area.left), wb::columnName(starts[i])));
            // nor a text of the form's heading above them (a date, the
            // approver's name) where one band of columns ends and the next begins
            if (i > 1 && rules.headingWhole)
                for (const auto &[at, area] : merges.areas)
                    if (area.left < starts[i] && area.right >= starts[i] && area.top < p.titleFirstRow &&
                        shown(sh, area.top, area.left))
                        bad(QStringLiteral("%1 \"%2\" of the heading cut by the page edge at column %3")
                                .arg(wb::cellName(area.top, area.left), sh.text(area.top, area.left).left(30),
                                     wb::columnName(starts[i])));
        }
    }
    if (across) {
        if ((p.fitToPages && p.fitWidth != 0) || p.titleFirstColumn == 0)
            bad(QStringLiteral("a wide table fitted to %1 pages wide, title columns %2")
                    .arg(p.fitToPages ? p.fitWidth : 0)
                    .arg(p.titleFirstColumn));
        // a row is read on pages that follow each other
        if (!p.acrossThenDown)
            bad(QStringLiteral("a wide table printed down, then across"));
    } else if (!p.fitToPages || p.fitWidth != 1) {
        bad(QStringLiteral("not fitted to the page width"));
    }
    // the paper as each font lays it out
    QList<SheetLayout> layouts;
    for (const PrintFont &font : kPrintFonts) {
        const SheetLayout l = layoutOf(sh, font);
        layouts << l;
        const QString with = QStringLiteral(" with %1").arg(QLatin1String(font.name));
        // a page wider than the paper gets a break of the program's own, anywhere
        double titles = 0;
        for (int c = p.titleFirstColumn; c >= 1 && c <= p.titleLastColumn; ++c)
            titles += l.columnPoints(sh, c);
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            double width = i == 0 ? 0 : titles;
            for (int c = starts[i]; c < starts[i + 1]; ++c)
                width += l.columnPoints(sh, c);
            if (width * l.scale > l.printableWidth + 1)
                bad(QStringLiteral("the page of columns %1 to %2 is %3 pt wide in %4 pt")
                        .arg(wb::columnName(starts[i]), wb::columnName(starts[i + 1] - 1))
                        .arg(width * l.scale, 0, 'f', 0)
                        .arg(l.printableWidth, 0, 'f', 0) +
                    with);
        }
        if (across) {
            // the title heads page 1: it stands within the columns of the first page
            double titleWidth = 0;
            const Merges titleMerges(sh);
            const auto title = titleMerges.areas.find({1, 1});
            for (int c = 1; c <= (title != titleMerges.areas.end() ? title->second.right : 1); ++c)
                titleWidth += l.columnPoints(sh, c);
            // aligned left, it takes the room its text needs within the columns of page 1
            if (sh.style(1, 1).hAlign == wb::HAlign::Left && starts.size() > 2) {
                double firstPage = 0;  // the repeated columns and those after them up to the first break
                for (int c = 1; c < starts[2]; ++c)
                    firstPage += l.columnPoints(sh, c);
                const double text = textPoints(sh.text(1, 1), sh.style(1, 1)) * font.wider + 3;
                titleWidth = text <= firstPage ? std::min(text, titleWidth) : titleWidth;
            }
            if (titleWidth * l.scale > l.printableWidth)
                bad(QStringLiteral("the title runs over %1 pt, past page 1 (%2 pt)")
                        .arg(titleWidth * l.scale, 0, 'f', 0)
                        .arg(l.printableWidth, 0, 'f', 0) +
                    with);
        }
        // the table's repeated heading stands on a page with rows under it
        // (a spreadsheet program prints a page begun inside it out of order)
        for (int start : l.pageStarts)
            if (p.titleFirstRow > 0 && start > p.titleFirstRow && start <= p.titleLastRow + 1)
                bad(QStringLiteral("the page that begins at row %1 parts the table's heading (rows %2-%3) from its rows")
                        .arg(start)
                        .arg(p.titleFirstRow)
                        .arg(p.titleLastRow) +
                    with);
        // a name merged down over rows (a group over its products, a meal or
        // a consumer type turned up its dishes, a date, a heading) stands
        // whole on one page: where its rows go on to the next, each page's
        // part names it
        for (const wb::Range &m : sh.merges())
            if (m.top < m.bottom && shown(sh, m.top, m.left))
                for (int start : l.pageStarts)
                    if (start > m.top && start <= m.bottom)
                        bad(QStringLiteral("%1 \"%2\" is parted by the page that begins at row %3")
                                .arg(wb::cellName(m.top, m.left), sh.text(m.top, m.left).left(30))
                                .arg(start) +
                            with);
        // the signatures stand on the page of the table's last rows, whole
        // and once: no page begins between them, none in the repeated columns
        int firstHint = 0, lastHint = 0;
        for (int r = p.titleLastRow + 1; r <= sh.lastRow(); ++r)
            for (int c = 1; c <= sh.lastColumn(); ++c)
                if (sh.text(r, c) == QStringLiteral("(подпись)")) {
                    firstHint = firstHint ? firstHint : r;
                    lastHint = r;
                    if (across && c >= p.titleFirstColumn && c <= p.titleLastColumn)
                        bad(wb::cellName(r, c) + QStringLiteral(" \"(подпись)\" in the columns repeated on every page") +
                            with);
                }
        if (firstHint > 0) {
            int tableEnd = 0;  // the last framed row above the signatures
            for (int r = firstHint - 2; r > p.titleLastRow && tableEnd == 0; --r)
                for (int c = 1; c <= sh.lastColumn() && tableEnd == 0; ++c)
                    if (sh.border(r, c, wb::SideBottom) == wb::BorderLine::Medium)
                        tableEnd = r;
            for (int start : l.pageStarts)
                if (tableEnd > 0 && start > tableEnd && start <= lastHint)
                    bad(QStringLiteral("the signatures from row %1 go on to the page of row %2, apart from the table's "
                                       "last row %3")
                            .arg(firstHint)
                            .arg(start)
                            .arg(tableEnd) +
                        with);
        }
        // the pages in all: the bands of columns across, each as tall as the
        // sheet, but for the pages on which nothing prints (the spreadsheet
        // program leaves them out)
        int pages = l.pagesTall;
        if (across && starts.size() > 2) {
            std::set<std::pair<size_t, size_t>> printed;  // page down, band
            for (int r = 1; r <= sh.lastRow(); ++r) {
                const size_t down = size_t(std::upper_bound(l.pageStarts.begin(), l.pageStarts.end(), r) -
                                           l.pageStarts.begin());
                for (int c = starts[1]; c < starts.back(); ++c) {
                    bool seen = shown(sh, r, c);
                    for (int side = 0; side < wb::SideCount && !seen; ++side)
                        seen = sh.border(r, c, wb::BorderSide(side)) != wb::BorderLine::None;
                    if (seen)
                        printed.insert({down, size_t(std::upper_bound(starts.begin() + 1, starts.end(), c) -
                                                     starts.begin() - 2)});
                }
            }
            pages = int(printed.size());
        }
        if (rules.maxPages > 0 && pages > rules.maxPages)
            bad(QStringLiteral("takes %1 pages (%2 bands of columns, %3 pages tall), more than %4")
                    .arg(pages)
                    .arg(across ? int(starts.size()) - 2 : 1)
                    .arg(l.pagesTall)
                    .arg(rules.maxPages) +
                with);
        if (figures)
            *figures << QStringLiteral("\"%1\"%2: %3 pages").arg(sh.name(), with).arg(pages);
        if (rules.onePage && l.pagesTall > 1)
            bad(QStringLiteral("takes %1 pages").arg(l.pagesTall) + with);
        if (!rules.ownPages && !rules.onePage && !rules.headingCopies && l.pagesTall > 1 && p.titleFirstRow == 0)
            bad(QStringLiteral("longer than a page (%1 pages) without repeated header rows").arg(l.pagesTall) + with);
        // a page of tables with headings of their own begins with a copy of
        // the heading that stands over its rows further up
        if (rules.headingCopies)
            for (int start : l.pageStarts) {
                auto texts = [&sh](int r) {
                    QStringList t;
                    for (int c = 1; c <= sh.lastColumn(); ++c)
                        t << sh.text(r, c);
                    return t;
                };
                bool copy = false;
                for (int r = 1; r < start && !copy; ++r)
                    copy = texts(r) == texts(start) && sh.style(r, 1).bold;
                if (!copy)
                    bad(QStringLiteral("the page that begins at row %1 (\"%2\") has no heading")
                            .arg(start)
                            .arg(texts(start).join(u' ').trimmed().left(40)) +
                        with);
            }
        // every text, headings and captions too, at the size the body must have
        if (rules.headingsReadable) {
            double smallest = 100;
            QString where;
            sh.forEachCell([&](int r, int c) {
                if (shown(sh, r, c) && sh.style(r, c).fontSize < smallest) {
                    smallest = sh.style(r, c).fontSize;
                    where = wb::cellName(r, c) + QStringLiteral(" \"") + sh.text(r, c).left(30) + u'"';
                }
            });
            if (smallest * l.scale < rules.minBodyPoints - 0.05)
                bad(QStringLiteral("%1 prints at %2 pt (%3 pt at %4%)")
                        .arg(where)
                        .arg(smallest * l.scale, 0, 'f', 2)
                        .arg(smallest)
                        .arg(qRound(l.scale * 100)) +
                    with);
        }
    }

    const Merges merges(sh);
    const std::map<int, QString> headings = columnHeadings(sh);
    static const QRegularExpression money(QStringLiteral("(Сумма|Цена|Стоимость)"), QRegularExpression::CaseInsensitiveOption);
    std::map<double, int> sizes;  // font sizes of the shown cells
    static const QRegularExpression noise(QStringLiteral("\\d[.,]\\d*(0{6,}|9{6,})\\d"));
    for (int r = 1; r <= sh.lastRow(); ++r) {
        for (int c = 1; c <= sh.lastColumn(); ++c) {
            if (!shown(sh, r, c) || merges.hidden.contains(Merges::key(r, c)))
                continue;
            const wb::CellStyle &st = sh.style(r, c);
            const QString text = sh.text(r, c);
            const QString cell = wb::cellName(r, c) + QStringLiteral(" \"") + text.left(40) + u'"';
            ++sizes[st.fontSize];
            if (noise.match(text).hasMatch())
                bad(cell + QStringLiteral(" carries binary noise"));
            if (text.trimmed().endsWith(u','))
                bad(cell + QStringLiteral(" ends in a comma: its unit is missing"));
            const auto area = merges.areas.find({r, c});
            const wb::Range range = area != merges.areas.end() ? area->second : wb::Range(r, c);
            double width = 0, height = 0;
            for (int col = range.left; col <= range.right; ++col)
                width += columnPoints(sh.columnWidth(col));
            for (int row = range.top; row <= range.bottom; ++row)
                height += sh.rowHeight(row);
            width -= 3;  // the cell's own padding
            if (st.orientation != 0) {
                // turned text runs up the cell: its height must hold it; wrapped,
                // its lines stand side by side across the cell's width. A name up
                // a narrow column reads whole in the font a spreadsheet program
                // draws Calibri in where Calibri is missing, DejaVu Sans, with its
                // padding a quarter longer than these metrics ("Ст.школьники" at
                // 8 pt: 60 pt)
                const double length = (height - 2) / 1.25;
                const int room = st.wrap ? std::max(1, int(width / (st.fontSize * 1.15))) : 1;
                QString broken;
                const int lines = wrappedLines(text, st, length, st.wrap, &broken);
                if (lines > room || !broken.isEmpty())
                    bad(cell + QStringLiteral(" is cut (turned, %1 lines of %2 in %3 pt)")
                                   .arg(lines)
                                   .arg(room)
                                   .arg(height));
                continue;
            }
            const double need = textPoints(text, st);
            const wb::CellType type = sh.type(r, c);
            const bool isText = type == wb::CellType::Text ||
                                (type == wb::CellType::Formula && sh.value(r, c).typeId() == QMetaType::QString);
            if (!isText) {
                // a number of the general format shows the decimals its column holds
                const double shortest = st.numberFormat.isEmpty() && text.contains(u',')
                                            ? textPoints(text.section(u',', 0, 0) + QStringLiteral(",0"), st)
                                            : need;
                // the caption over the column in the repeated rows; above
                // them (or without them), that of its own little table: the
                // nearest text up its column
                QString heading;
                if (r > p.titleLastRow && p.titleFirstRow > 0) {
                    if (const auto h = headings.find(c); h != headings.end())
                        heading = h->second;
                } else {
                    for (int up = r - 1; up >= 1 && heading.isEmpty(); --up) {
                        const auto a = sh.mergedAreaAt(up, c);
                        const int top = a ? a->top : up, left = a ? a->left : c;
                        if (sh.type(top, left) == wb::CellType::Text)
                            heading = sh.text(top, left).trimmed();
                    }
                }
                if (!rules.moneyAsRounded && money.match(heading).hasMatch() && !heading.contains(u'%') &&
                    !showsKopecks(heading, text))
                    bad(cell + QStringLiteral(" under \"%1\" is no amount in kopecks").arg(heading));
                if (shortest > width)
                    bad(cell + QStringLiteral(" prints as \"#\" (%1 pt in %2 pt)").arg(shortest, 0, 'f', 0).arg(width, 0, 'f', 0));
                continue;
            }
            if (st.wrap || text.contains(u'\n')) {
                // wrapped: the lines must fit the row's height (a spreadsheet
                // program opening the file keeps the heights it finds)
                QString broken;  // a word wider than the cell breaks inside itself
                const int lines = wrappedLines(text, st, width, true, &broken);
                const double needHeight = lines * st.fontSize * 1.15;
                if (needHeight > height + 1)
                    bad(cell + QStringLiteral(" is cut: %1 lines in %2 pt").arg(lines).arg(height));
                else if (!broken.isEmpty())
                    bad(cell + QStringLiteral(" breaks \"%1\" (%2 pt in %3 pt)")
                                   .arg(broken)
                                   .arg(textPoints(broken, st), 0, 'f', 0)
                                   .arg(width, 0, 'f', 0));
                continue;
            }
            // one line: it may run on over empty cells to its right, unless
            // merged, up to the edge of its page (from the table's repeated
            // rows down; the form's heading above them prints once, across
            // the pages of its first band, and may go on over a page edge)
            if (range.isSingleCell()) {
                const bool paged = across && r >= p.titleFirstRow;
                const int edge = paged ? pageEnd[size_t(c)] : sh.lastColumn() + 30;
                for (int next = c + 1; next <= edge && need > width; ++next) {
                    if (shown(sh, r, next) || merges.hidden.contains(Merges::key(r, next)) ||
                        merges.areas.count({r, next}))
                        break;
                    width += columnPoints(sh.columnWidth(next));
                }
                if (st.hAlign == wb::HAlign::Center)
                    for (int prev = c - 1; prev >= 1 && need > width; --prev) {
                        if ((paged && pageEnd[size_t(prev)] != pageEnd[size_t(c)]) || shown(sh, r, prev) ||
                            merges.hidden.contains(Merges::key(r, prev)) ||
                            merges.areas.count({r, prev}))
                            break;
                        width += columnPoints(sh.columnWidth(prev));
                    }
            }
            if (need > width + 2)
                bad(cell + QStringLiteral(" is cut (%1 pt in %2 pt)").arg(need, 0, 'f', 0).arg(width, 0, 'f', 0));
            // a text in the columns every page repeats is read on each: it
            // stays within them
            if (across && c >= p.titleFirstColumn && c <= p.titleLastColumn) {
                double repeated = -3;
                for (int col = c; col <= std::max(range.right, p.titleLastColumn); ++col)
                    repeated += columnPoints(sh.columnWidth(col));
                if (need > repeated + 2)
                    bad(cell + QStringLiteral(" runs out of the columns repeated on every page (%1 pt in %2 pt)")
                                   .arg(need, 0, 'f', 0)
                                   .arg(repeated, 0, 'f', 0));
            }
        }
    }
    // the body text: the size most cells have
    double body = 0;
    int most = 0;
    for (const auto &[size, count] : sizes)
        if (count > most) {
            most = count;
            body = size;
        }
    for (int i = 0; i < layouts.size() && figures; ++i)
        *figures << QStringLiteral("\"%1\" with %2: body %3 pt (%4 pt at %5%), %6 pages tall")
                        .arg(sh.name(), QLatin1String(kPrintFonts[i].name))
                        .arg(body * layouts[i].scale, 0, 'f', 2)
                        .arg(body)
                        .arg(qRound(layouts[i].scale * 100))
                        .arg(layouts[i].pagesTall);
    for (int i = 0; i < layouts.size(); ++i)
        if (body * layouts[i].scale < rules.minBodyPoints - 0.05)
            bad(QStringLiteral("body text prints at %1 pt (%2 pt at %3%) with %4")
                    .arg(body * layouts[i].scale, 0, 'f', 1)
                    .arg(body)
                    .arg(qRound(layouts[i].scale * 100))
                    .arg(QLatin1String(kPrintFonts[i].name)));
    return problems;
}

// ---- a kitchen's real day -----------------------------------------------

// A day menu of a real kitchen, posted: what its prints work from.
struct RealDay {
    int dayMenuId = 0;
    int requirementId = 0;  // the saved menu-requirement
    int workId = 0;         // its working copy, as the window holds it
    int grouping = core::grouping::ByMeals;
    int dishes = 0, products = 0;
};

// The day menus of 30 and 120 dishes of the new database's recipe
// collection that a kitchen prints (`dishes`: 30 or 120; past the
// collection's dishes, the first ones again at the next meal): the first week
// after today brings a receipt a day (each product of the two days in its
// turn, a fifth more than both need), the days after it have the menus,
// every consumer type of the menu type at each dish, and each day is
// calculated and posted through the program's own posting, its
// menu-requirement and expense approved. Made once, on the first call;
// dated after today, so the prints of today's sample documents stay as
// they are.
RealDay realDay(dao::Database &db, int dishes)
{
    static std::map<int, RealDay> days;
    if (!days.empty())
        return days.at(dishes);
    const core::ProgramOptions options = core::options(&db);
    const QDate firstReceipt = QDate::currentDate().addDays(1);
    const int menuType = db.scalar(QStringLiteral("select id_type_menu from day_menu order by id")).toInt();
    const int grouping = int(dao::numberValue(db.scalar(QStringLiteral("select status from type_menu where id = ?"),
                                                        {menuType}))) == core::grouping::ByCategories
                             ? core::grouping::ByCategories
                             : core::grouping::ByMeals;
    // the dishes as the plan-menus serve them (each once, with its meal),
    // then the collection's other dishes over the same meals
    std::vector<std::pair<int, int>> served;  // card, meal
    QSet<int> seen;
    QList<int> meals;
    for (dao::Recordset rs = db.snapshot(QStringLiteral(
             "select p.id_card_recipes, coalesce(nullif(p.id_eating, 0), p.id_type_meal) from plan_menu as p "
             "join days as d on d.id = p.id_day where d.id_type_menu = ? and exists (select 1 from recipes as r "
             "where r.id_card_recipes = p.id_card_recipes) order by p.id_day, p.id"),
                                         {menuType});
         !rs.eof(); rs.moveNext()) {
        const int card = rs.value(0).toInt(), meal = rs.value(1).toInt();
        if (!meals.contains(meal))
            meals << meal;
        if (!seen.contains(card)) {
            seen.insert(card);
            served.emplace_back(card, meal);
        }
    }
    if (meals.isEmpty())
        meals << db.scalar(QStringLiteral("select min(id) from eating")).toInt();
    for (dao::Recordset rs = db.snapshot(QStringLiteral("select c.id from card_recipes as c where exists (select 1 "
                                                        "from recipes as r where r.id_card_recipes = c.id) order by c.id"));
         !rs.eof(); rs.moveNext())
        if (!seen.contains(rs.value(0).toInt()))
            served.emplace_back(rs.value(0).toInt(), meals[int(served.size()) % meals.size()]);
    QList<int> types;
    for (dao::Recordset rs = db.snapshot(
             QStringLiteral("select id from type_eating where id_type_menu = ? and status = -1 order by id"), {menuType});
         !rs.eof(); rs.moveNext())
        types << rs.value(0).toInt();

    const QDate menuDay = firstReceipt.addDays(7);
    std::map<int, int> menus;  // dishes, day menu
    for (const int n : {30, 120}) {
        // a dish served again comes at the next meal (bread, tea, fruit at every meal)
        std::vector<std::pair<int, int>> day;
        for (int i = 0; i < n; ++i) {
            const auto &[card, meal] = served[size_t(i) % served.size()];
            const int again = i / int(served.size());
            day.emplace_back(card, meals[(int(meals.indexOf(meal)) + again) % meals.size()]);
        }
        std::stable_sort(day.begin(), day.end(), [&](const auto &a, const auto &b) {
            return meals.indexOf(a.second) < meals.indexOf(b.second);
        });
        dao::Transaction t(db);
        db.execute(QStringLiteral("insert into day_menu (ddate, status, id_type_menu, nom, filtr, SUM) "
                                  "values (?, 0, ?, ?, 0, 0)"),
                   {menuDay.addDays(int(menus.size())), menuType, QString::number(n)});
        const int menu = int(db.lastInsertId());
        for (const auto &[card, meal] : day) {
            db.execute(QStringLiteral("insert into day_menu_point (id_card_recipe, id_day_menu, id_eating) values (?, ?, ?)"),
                       {card, menu, meal});
            const qlonglong point = db.lastInsertId();
            for (int i = 0; i < types.size(); ++i)
                db.execute(QStringLiteral("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                          "values (?, ?, ?)"),
                           {point, types[i], 45 + 37 * i});
        }
        t.commit();
        menus[n] = menu;
    }
    // what both days need, in each product's unit
    std::map<int, double> need;
    for (const auto &[n, menu] : menus) {
        const int work = requirement::calculateWorkingRequirement(db, menu, options).workId;
        for (dao::Recordset rs = db.snapshot(QStringLiteral("select id_product, sum(kolv) from MENUTR_POINT1 "
                                                            "where IDM1 = ? group by id_product"),
                                             {work});
             !rs.eof(); rs.moveNext())
            need[rs.value(0).toInt()] += rs.value(1).toDouble();
        requirement::deleteWorkingRequirement(db, work);
    }
    {
        dao::Transaction t(db);
        const QVariant supplier = db.scalar(QStringLiteral("select min(id) from supplier"));
        std::vector<qlonglong> receipts;
        for (int d = 0; d < 7; ++d) {
            db.execute(QStringLiteral("insert into receipt (\"№docum\", id_supplier, rdate, status) values (?, ?, ?, -1)"),
                       {QStringLiteral("Н-%1").arg(d + 1), supplier, firstReceipt.addDays(d)});
            receipts.push_back(db.lastInsertId());
        }
        int k = 0;
        for (const auto &[product, quantity] : need) {
            const int d = k++ % 7;
            dao::Recordset p = db.snapshot(QStringLiteral("select id_ed_izmer, plpris from products where id = ?"),
                                           {product});
            const double price = p.eof() || dao::numberValue(p.value(1)) <= 0 ? 87.5 : dao::numberValue(p.value(1));
            db.execute(QStringLiteral("insert into storage (id_product, quantity, date_realization, id_receipt, cost, "
                                      "id_ed_izmer, status, IDSS, rddate) values (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                       {product, std::ceil(std::max(quantity, 0.001) * 1.2 * 1000) / 1000,
                        menuDay.addDays(20), receipts[size_t(d)], price, p.eof() ? QVariant() : p.value(0),
                        db.scalar(QStringLiteral("select coalesce(min(IDSS), 1) from STORAGES")),
                        firstReceipt.addDays(d)});
        }
        for (qlonglong r : receipts)
            db.execute(QStringLiteral("update receipt set SUM = (select round(sum(quantity * cost), 2) from storage "
                                      "where id_receipt = ?) where id = ?"),
                       {r, r});
        t.commit();
    }
    for (const auto &[n, menu] : menus) {
        const int work = requirement::calculateWorkingRequirement(db, menu, options).workId;
        requirement::PostingRequest post;
        post.dayMenuId = menu;
        post.workId = work;
        post.silent = true;
        const requirement::PostingResult r = requirement::ВыполнитьРасход(db, post, options);
        if (!r.posted || r.requirementId == 0)
            qFatal("the day menu of %d dishes was not posted", n);
        db.execute(QStringLiteral("update MENUTR set status = -1 where IDM = ?"), {r.requirementId});
        db.execute(QStringLiteral("update expence_docum set status = -1 where id = ?"), {r.documentId});
        db.execute(QStringLiteral("update day_menu set status = -1 where id = ?"), {menu});
        RealDay &day = days[n];
        day.dayMenuId = menu;
        day.requirementId = r.requirementId;
        day.workId = work;
        day.grouping = grouping;
        day.dishes = n;
        day.products = db.scalar(QStringLiteral("select count(distinct id_product) from MENUTR_POINT where IDM = ?"),
                                 {r.requirementId})
                           .toInt();
    }
    return days.at(dishes);
}

}  // namespace

// Forms whose layout is still to be made right: each is checked, and the
// check fails the test once it passes, so the form leaves this list.
const QSet<QString> kNotYetRight = {
};

class TstReportsGallery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PromptScript> m_prompts;
    dao::Database *m_db = nullptr;
    QString m_folder;
    reports::PrintTarget m_target;

    int firstId(const char *sql) { return m_db->scalar(QString::fromUtf8(sql)).toInt(); }

    // Keeps a printed workbook under the form's name when asked to, and
    // the figures of its paper in "sizes.txt" beside it.
    void keep(const QString &path, const QString &form, const QStringList &figures)
    {
        const QString folder = qEnvironmentVariable("VELMORA_KEEP_PRINTS");
        if (folder.isEmpty() || path.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(wb::safeFileName(form) + QStringLiteral(".xlsx"));
        QFile::remove(target);
        QFile::copy(path, target);
        QFile sizes(QDir(folder).filePath(QStringLiteral("sizes.txt")));
        if (sizes.open(QIODevice::Append | QIODevice::Text))
            for (const QString &line : figures)
                sizes.write((form + QStringLiteral(": ") + line + u'\n').toUtf8());
    }

    // Reads a printed workbook back and checks every sheet of it.
    void check(const wb::SaveResult &saved, const QString &form, const FormRules &rules)
    {
        QVERIFY2(saved.saved, qPrintable(form + QStringLiteral(": not printed ") + saved.error +
                                         m_prompts->get().texts().join(QStringLiteral(" | "))));
        QString error;
        const auto book = wb::Workbook::load(saved.path, &error);
        QVERIFY2(book, qPrintable(error));
        QStringList problems, figures;
        for (int i = 0; i < book->sheetCount(); ++i)
            problems << sheetProblems(book->sheet(i), rules, &figures);
        keep(saved.path, form, figures);
        // every problem in full (a failure's message is cut short)
        if (!problems.isEmpty())
            qInfo().noquote() << form + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "));
        if (kNotYetRight.contains(form)) {
            QEXPECT_FAIL("", "the form's layout is still to be made right", Continue);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(form + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))));
    }

    wb::SaveResult printDocument(int kind, const char *idSql)
    {
        warehouse::OpenRequest r;
        r.kind = kind;
        r.rowId = r.documentId = firstId(idSql);
        warehouse::DocumentController c(*m_db, r, QDate::currentDate(), QTime(9, 30));
        if (!c.load())
            return {};
        return warehouse::printDocument(c, m_folder, nullptr, [](const QString &) { return true; });
    }

    wb::SaveResult printRequirement(requirement::PrintForm form)
    {
        requirement::PrintJob job;
        job.dayMenuId = firstId("select id from day_menu order by id");
        job.requirementId = firstId("select IDM from MENUTR order by IDM");
        job.workId = firstId("select IDM1 from MENUTR1 order by IDM1");
        job.quiet = true;
        return requirement::printRequirement(*m_db, form, job, core::options(m_db),
                                             [](const QString &) { return true; });
    }

    // A list's print; groupFilter chooses that entry of the list's filter and
    // prints by it ("Нет" to "all groups").
    wb::SaveResult printList(int kind, const QString &groupFilter = {})
    {
        lists::ListController list(kind, m_db);
        list.open(QDate::currentDate());
        if (!groupFilter.isEmpty() && !list.chooseFilterText(groupFilter))
            return {};
        list.ref();
        reports::PrintEnvironment env;
        env.programFolder = m_folder;
        env.opener = [](const QString &) { return true; };
        env.runCommand = [](core::CommandId, const QVariantList &) {};
        // "Печатать справочник ...?": all groups, or the one chosen
        m_prompts->get().expect(groupFilter.isEmpty() ? prompts::Answer::Yes : prompts::Answer::No);
        return reports::printReferenceBook(reports::listPrintSource(list), *m_db, env).saved;
    }

private slots:
    // A new database as a first start makes it: the reference package, the
    // plan-menus and the sample documents dated today.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_prompts = std::make_unique<PromptScript>();
        core::resetState();
        m_folder = m_env->folder();
        QVERIFY(!import::writeDefaultPackage(programfolder::subfolder(QStringLiteral("Примеры"))).isEmpty());
        import::registerImport();
        requirement::registerRequirement();
        db::NewDatabaseServices services = db::newDatabaseServices();
        services.askRegime = [](db::NewDatabaseChoices &c) {
            c.SanpinEdition = 4;
            c.RegimeChoice = 1;
            c.RegimeChoices = true;
            return true;
        };
        services.chooseCollection = [](const QStringList &names, const QStringList &, int) {
            return int(names.indexOf(import::defaultPackageCollectionName()));
        };
        QVERIFY(db::CreateAndFillDatabase(m_env->filePath(QStringLiteral("vlmr.db")), QDate::currentDate(),
                                          QTime(9, 0), services));
        m_db = core::database();
        QVERIFY(m_db);
        core::reloadOptions();
        QVERIFY(wb::writeMissingTemplates(QDir(m_folder).filePath(QStringLiteral("Шаблоны"))).failed.isEmpty());
        QDir(m_folder).mkpath(QStringLiteral("Документы"));
        m_target.programFolder = m_folder;
        m_target.opener = [](const QString &) { return true; };
        lists::registerListCommands();
        reports::registerReports();
        reports::setColumnChoiceHook([](reports::ColumnChoice &) { return true; });  // every column
        // What a new database leaves empty, as a kitchen fills it: rooms and
        // their equipment by long names, a substitute for every product, a
        // fixed planned cost for every consumer type.
        m_db->execute(QStringLiteral("insert into ROOM (idRoom, Name) values (901, 'Горячий цех'), "
                                     "(902, 'Овощной цех и помещение первичной обработки')"));
        m_db->execute(QStringLiteral("insert into OBORUDOV (idObor, Naim, Marka) values "
                                     "(901, 'Плита электрическая четырехконфорочная с жарочным шкафом', "
                                     "'ЭП-4ЖШ'), (902, 'Машина картофелеочистительная', 'МОК-150')"));
        m_db->execute(QStringLiteral("insert into ROOM_JUR (idRoom, idObor, Prim) values (901, 901, NULL), "
                                     "(902, 902, 'у окна, на отдельном фундаменте')"));
        m_db->execute(QStringLiteral("insert into replace (id_product, id_product_replace, pr_weight, repl_weight) "
                                     "select p.id, r.id, 100, 125.5 from products as p join products as r "
                                     "on r.id_product_group = p.id_product_group and r.id <> p.id"));
        m_db->execute(QStringLiteral("insert into PLSTOIM (id_type_eating, pldate, stoim) select id, ?, 98.75 "
                                     "from type_eating"),
                      {QDate::currentDate()});
    }
    void cleanupTestCase()
    {
        core::resetState();
        m_prompts.reset();
        m_env.reset();
    }
    void init() { m_prompts->get().clear(); }

    // The one-document forms of the warehouse: one page each.
    void documents_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("idSql");
        QTest::newRow("Документ Приход") << int(core::kind::Receipts) << "select id from receipt order by id";
        QTest::newRow("Документ Расход") << int(core::kind::Expense) << "select id from expence_docum order by id";
        QTest::newRow("Документ Списание") << int(core::kind::WriteOffs) << "select id from spisanie order by id";
        QTest::newRow("Документ Заказ") << int(core::kind::Orders) << "select id from orders order by id";
        QTest::newRow("Документ Приход, 25 строк") << int(core::kind::Receipts) << "select max(id) from receipt";
    }
    void documents()
    {
        QFETCH(int, kind);
        QFETCH(QString, idSql);
        if (QTest::currentDataTag() == QStringLiteral("Документ Приход, 25 строк")) {
            // the longest a one-page document is meant to be: 25 lines of the longest names
            m_db->execute(QStringLiteral("insert into receipt (\"№docum\", rdate, status) values ('25', ?, -1)"),
                          {QDate::currentDate()});
            const int receipt = m_db->scalar(QStringLiteral("select max(id) from receipt")).toInt();
            m_db->execute(QStringLiteral("insert into storage (id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, "
                                         "status) select ?, id, 12.345, 123.45, id_ed_izmer, 1, 0 from products "
                                         "where length(pname) <= 37 order by length(pname) desc limit 25"),
                          {receipt});
        }
        FormRules rules;
        rules.onePage = true;
        rules.headingsReadable = true;
        check(printDocument(kind, qPrintable(idSql)), QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // The menu-requirement in every form: grids of up to 40 product columns.
    void requirementForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("Меню-требование стандартное") << int(requirement::PrintForm::Standard);
        QTest::newRow("Меню-требование повара") << int(requirement::PrintForm::Cook);
        QTest::newRow("Меню-требование №299") << int(requirement::PrintForm::Form299);
        QTest::newRow("Меню-требование ОКУД 0504202") << int(requirement::PrintForm::Okud0504202);
    }
    void requirementForms()
    {
        QFETCH(int, form);
        // a dish of the day by a long name, as kitchens name them, for these forms only
        const int dish = firstId("select id_card_recipe from day_menu_point order by id desc");
        const QVariant name = m_db->scalar(QStringLiteral("select cname from card_recipes where id = ?"), {dish});
        m_db->execute(QStringLiteral("update card_recipes set cname = 'Кофейный напиток злаковый на молоке с сахаром' "
                                     "where id = ?"),
                      {dish});
        // and a consumer type by a name of one long word, as "Ст.школьники"
        const int type = firstId("select id_type_eating from quantity_eating order by id");
        const QVariant typeName = m_db->scalar(QStringLiteral("select shname from type_eating where id = ?"), {type});
        m_db->execute(QStringLiteral("update type_eating set shname = 'Ст.школьники (целиакия)' where id = ?"), {type});
        const auto restore = qScopeGuard([&] {
            m_db->execute(QStringLiteral("update card_recipes set cname = ? where id = ?"), {name, dish});
            m_db->execute(QStringLiteral("update type_eating set shname = ? where id = ?"), {typeName, type});
        });
        FormRules rules;
        rules.ownPages = form == int(requirement::PrintForm::Okud0504202);
        // a day of many products: across pages
        rules.wide = form == int(requirement::PrintForm::Standard);
        if (rules.wide)
            rules.maxPages = 2;  // the heading, then the table with the signatures under it
        rules.mayPrintAcross = !rules.wide;
        if (form == int(requirement::PrintForm::Okud0504202)) {
            m_prompts->get().expect(prompts::Answer::Ok);  // the print settings dialog
            // its sizes as a new user confirms them
            settings::setValue(QStringLiteral("User"), QStringLiteral("Schrif1"), QStringLiteral("10"));
            rules.headingsReadable = rules.headingWhole = true;
            rules.maxPages = 3;  // the table on one page across, two pages tall
        }
        const auto sizes = qScopeGuard([] { settings::remove(QStringLiteral("User"), QStringLiteral("Schrif1")); });
        // form No. 299 prints its sums in the decimals of the rounding setting
        rules.moneyAsRounded = form == int(requirement::PrintForm::Form299);
        check(printRequirement(requirement::PrintForm(form)), QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // The forms this program designs: cards, menus, statements, journals.
    void designedForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("Меню на день") << 0;
        QTest::newRow("Меню по форме N 3-ОПит") << 1;
        QTest::newRow("Требование на выдачу продуктов") << 2;
        QTest::newRow("Технологическая карта") << 3;
        QTest::newRow("Калькуляционная карточка по выходам") << 4;
        QTest::newRow("Калькуляционная карточка на 100 г") << 14;
        QTest::newRow("План-меню по блюдам") << 5;
        QTest::newRow("План-меню по продуктам") << 6;
        QTest::newRow("План-меню по блюдам с калькуляцией") << 15;
        QTest::newRow("План-меню по продуктам с калькуляцией") << 16;
        QTest::newRow("Остатки на складе на дату") << 7;
        QTest::newRow("Оборотная ведомость") << 8;
        QTest::newRow("Оборотная ведомость за год, по количеству и сумме") << 17;
        QTest::newRow("Карточка учета товара") << 9;
        QTest::newRow("Нормы питания") << 10;
        QTest::newRow("Химический состав блюд") << 11;
        QTest::newRow("Оборудование помещений") << 12;
        QTest::newRow("Журнал учета движения товаров") << 13;
    }
    void designedForms()
    {
        QFETCH(int, form);
        const int dayMenu = firstId("select id from day_menu order by id");
        // the menu documents print the working copy a menu-requirement window opens
        const int work = requirement::loadWorkingRequirement(*m_db, dayMenu,
                                                              firstId("select IDM from MENUTR order by IDM"))
                             .workId;
        const auto dropWork = qScopeGuard([&] { requirement::deleteWorkingRequirement(*m_db, work); });
        QVERIFY(m_db->scalar(QStringLiteral("select count(*) from menutr_point1 where IDM1 = ?"), {work}).toInt() > 0);
        const int card = firstId("select id_card_recipe from day_menu_point order by id");
        const int storage = firstId("select IDSS from STORAGES order by IDSS");
        const int product = firstId("select id_product from storage order by id");
        const QDate today = QDate::currentDate();
        FormRules rules;
        rules.mayPrintAcross = true;  // a list too wide for one page wide; the one-page forms say otherwise
        wb::SaveResult saved;
        switch (form) {
        case 0: saved = reports::printDayMenu(*m_db, dayMenu, true, m_target); break;
        case 1:
            rules.headingsReadable = rules.headingCopies = true;
            saved = reports::printMenuDocument(*m_db, dayMenu, work, 5, true, false, m_target);
            break;
        case 2:
            rules.headingsReadable = true;
            saved = reports::printMenuDocument(*m_db, dayMenu, work, 3, true, false, m_target);
            break;
        case 3:
            rules.onePage = true;
            rules.mayPrintAcross = false;
            saved = reports::printTechCards(*m_db, {card}, std::nullopt, m_target);
            break;
        case 4:
        case 14: {
            rules.onePage = true;
            rules.mayPrintAcross = false;
            reports::CostingCardRequest r;
            r.cardId = card;
            r.per100g = form == 14;
            r.date = today;
            saved = reports::printCostingCard(*m_db, r, m_target);
            break;
        }
        case 5:
        case 6:
        case 15:
        case 16: {
            reports::PlanMenuPrint r;
            r.planMenuId = firstId("select id_type_menu from days order by id");
            r.date = today;
            r.costing = form > 6;
            saved = form == 5 || form == 15 ? reports::printPlanMenuByDishes(*m_db, r, m_target)
                                            : reports::printPlanMenuByProducts(*m_db, r, m_target);
            break;
        }
        case 7: saved = reports::printStockBalance(*m_db, storage, today, m_target); break;
        case 8:
        case 17: {
            reports::TurnoverRequest r;
            r.start = today.addDays(-30);
            r.end = today;
            r.bySum = true;
            r.byQuantity = form == 17;
            // a year of a kitchen: a hundred million roubles of receipts
            std::optional<qlonglong> year;
            if (form == 17) {
                m_db->execute(QStringLiteral("insert into receipt (\"№docum\", rdate, status) values ('Г-1', ?, -1)"),
                              {today.addDays(-10)});
                year = m_db->lastInsertId();
                m_db->execute(QStringLiteral("insert into storage (id_receipt, id_product, quantity, cost, id_ed_izmer, "
                                             "IDSS, status, rddate) values (?, ?, 249999.999, 399.99, (select id_ed_izmer "
                                             "from products where id = ?), ?, 0, ?)"),
                              {*year, product, product, storage, today.addDays(-10)});
            }
            const auto dropYear = qScopeGuard([&] {
                if (year) {
                    m_db->execute(QStringLiteral("delete from storage where id_receipt = ?"), {*year});
                    m_db->execute(QStringLiteral("delete from receipt where id = ?"), {*year});
                }
            });
            rules.headingsReadable = true;
            saved = reports::printTurnover(*m_db, r, m_target);
            break;
        }
        case 9:
            saved = reports::printStockCards(*m_db, storage, {product}, today.addDays(-30), today,
                                             QStringLiteral("Карточка учета товара"), m_target);
            break;
        case 10: saved = reports::printNutritionNorms(*m_db, 0, m_target); break;
        case 11: saved = reports::printComposition(*m_db, {card}, QStringLiteral("Химический состав блюд"), m_target); break;
        case 12: saved = reports::printEquipmentList(*m_db, m_target); break;
        case 13: saved = reports::printGoodsMovement(*m_db, storage, {product}, today, m_target); break;
        }
        check(saved, QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // Reference books and journals of the list window.
    void referenceBooks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("group");  // the filter's entry to print by
        QTest::newRow("Справочник Продукты") << core::kind::Products << true << QString();
        QTest::newRow("Справочник Продукты по группе") << core::kind::Products << true << QStringLiteral("Яйца");
        QTest::newRow("Справочник Склады") << core::kind::Storages << false << QString();
        QTest::newRow("Справочник Поставщики") << core::kind::Suppliers << false << QString();
        QTest::newRow("Справочник Типы довольствующихся") << core::kind::ConsumerTypes << false << QString();
        QTest::newRow("Журнал документов Приход") << core::kind::Receipts << false << QString();
        QTest::newRow("Справочник Сезонные проценты потерь") << core::kind::SeasonalLosses << false << QString();
        QTest::newRow("Журнал документов Расход") << core::kind::Expense << false << QString();
        QTest::newRow("Журнал документов Списание") << core::kind::WriteOffs << false << QString();
        QTest::newRow("Журнал документов Заказы") << core::kind::Orders << false << QString();
        QTest::newRow("Журнал документов Меню на день") << core::kind::DayMenus << false << QString();
        using namespace core::kind;
        // (the frying-fat books are not in the program's menus)
        for (int kind : {DishCategories, CulinaryTypes, Meals, ProductGroups, Vitamins, VitaminContents, Substitutes,
                         Units, PlannedDays, MenuTypes, Users, PhysiologicalNorms, Currencies, RecipeCollections,
                         FixedPlanCosts, DishVolume, NutrientDistribution, Rooms, Equipment})
            QTest::newRow(qPrintable(QStringLiteral("Справочник %1 (%2)").arg(reports::PrintTitles(kind)).arg(kind)))
                << kind << false << QString();
    }
    void referenceBooks()
    {
        QFETCH(int, kind);
        QFETCH(bool, wide);
        QFETCH(QString, group);
        FormRules rules;
        rules.wide = wide;
        rules.mayPrintAcross = true;
        // the journals' sums keep the rounding setting's decimals
        using namespace core::kind;
        rules.moneyAsRounded = kind == Receipts || kind == Expense || kind == WriteOffs || kind == Orders;
        check(printList(kind, group), QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // The prints of what a window shows: the plan-menu's tablet, the
    // analyses of a plan-menu as their window lists them, the journal.
    void windowPrints_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("План-меню (планшет)") << 0;
        QTest::newRow("Анализ плана-меню по нормам") << 1;
        QTest::newRow("Анализ распределения по приемам пищи") << 2;
        QTest::newRow("Журнал витаминизации") << 3;
    }
    void windowPrints()
    {
        QFETCH(int, form);
        const int planMenu = firstId("select id_type_menu from days order by id");
        FormRules rules;
        rules.mayPrintAcross = true;
        wb::SaveResult saved;
        switch (form) {
        case 0: {
            planmenu::TabletModel tablet;
            tablet.fill(*m_db, planMenu,
                        m_db->scalar(QStringLiteral("select min(id) from type_eating where id_type_menu = ?"), {planMenu})
                            .toInt());
            QVERIFY(tablet.rowCount() > 0);
            saved = reports::printPlanMenuTablet(tablet, planmenu::planMenuTitle(*m_db, planMenu),
                                                 QStringLiteral("Мл. школьники"), m_target);
            break;
        }
        case 1:
        case 2: {
            // the list model as the analysis window fills it: its captions and texts
            planmenu::AnalysisContext context;
            context.kind = form == 1 ? planmenu::analysiskind::Norms : planmenu::analysiskind::Distribution;
            context.planMenuId = planMenu;
            planmenu::AnalysisController analysis(*m_db, context);
            analysis.ref();
            QVERIFY(!analysis.rows().empty());
            QStandardItemModel list;
            planmenu::setAnalysisColumns(list, analysis.columns());
            planmenu::fillAnalysisModel(list, analysis.columns(), analysis.rows(), QColor(0, 0, 128));
            saved = reports::printAnalysis(list, analysis.caption(), analysis.printSubtitle(), m_target);
            break;
        }
        case 3: {
            lists::ListController journal(core::kind::VitaminJournal, m_db);
            journal.open(QDate::currentDate());
            journal.ref();
            QVERIFY(journal.masterModel() && journal.masterModel()->rowCount() > 0);
            saved = reports::printVitaminJournal(*journal.masterModel(), journal.periodStart(), journal.periodEnd(),
                                                 m_target);
            break;
        }
        }
        check(saved, QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // The menu-requirement of a kitchen's real day, 30 dishes and 120: the
    // pages a form takes, more only as its dishes and products grow. Each
    // form's grid is fixed (a row a dish and consumer type and a column
    // pair a product; a column a dish and consumer type and a row pair a
    // product), so a 30-dish day takes these pages at 8 pt with either font.
    void realDayRequirementForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<int>("dishes");
        QTest::addColumn<int>("pages");  // at 30 dishes
        for (const int dishes : {30, 120}) {
            const QString of = QStringLiteral(", %1 блюд").arg(dishes);
            QTest::newRow(qPrintable(QStringLiteral("Меню-требование стандартное, нетто") + of))
                << int(requirement::PrintForm::Standard) << false << dishes << 16;
            QTest::newRow(qPrintable(QStringLiteral("Меню-требование стандартное, брутто") + of))
                << int(requirement::PrintForm::Standard) << true << dishes << 16;
            QTest::newRow(qPrintable(QStringLiteral("Меню-требование повара") + of))
                << int(requirement::PrintForm::Cook) << false << dishes << 21;
            QTest::newRow(qPrintable(QStringLiteral("Меню-требование №299") + of))
                << int(requirement::PrintForm::Form299) << false << dishes << 15;
            // a column for each dish and consumer type, its quantity for all
            // portions at 10 pt bold: four bands of columns across, each as
            // tall as the products' pages under the heading (twelve a page)
            QTest::newRow(qPrintable(QStringLiteral("Меню-требование ОКУД 0504202") + of))
                << int(requirement::PrintForm::Okud0504202) << false << dishes << 20;
        }
    }
    void realDayRequirementForms()
    {
        QFETCH(int, form);
        QFETCH(bool, gross);
        QFETCH(int, dishes);
        QFETCH(int, pages);
        const RealDay day = realDay(*m_db, dishes);
        const RealDay small = realDay(*m_db, 30);
        FormRules rules;
        rules.wide = form == int(requirement::PrintForm::Standard);
        rules.mayPrintAcross = !rules.wide;
        rules.moneyAsRounded = form == int(requirement::PrintForm::Form299);
        if (form == int(requirement::PrintForm::Okud0504202)) {
            rules.ownPages = rules.headingsReadable = rules.headingWhole = true;
            m_prompts->get().expect(prompts::Answer::Ok);  // the print settings dialog
            // its sizes as a new user confirms them
            settings::setValue(QStringLiteral("User"), QStringLiteral("Schrif1"), QStringLiteral("10"));
        }
        const auto sizes = qScopeGuard([] { settings::remove(QStringLiteral("User"), QStringLiteral("Schrif1")); });
        // a larger day grows by its dishes and its products
        rules.maxPages = int(std::ceil(pages * double(day.dishes) / small.dishes * day.products / small.products));
        requirement::PrintJob job;
        job.dayMenuId = day.dayMenuId;
        job.requirementId = day.requirementId;
        job.workId = day.workId;
        job.grouping = day.grouping;
        job.gross = gross;
        job.quiet = true;
        check(requirement::printRequirement(*m_db, requirement::PrintForm(form), job, core::options(m_db),
                                            [](const QString &) { return true; }),
              QString::fromUtf8(QTest::currentDataTag()), rules);
    }

    // The day's documents of a kitchen's real day and the week's turnover:
    // every page under its heading, headings readable.
    void realDayMenuDocuments_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("dishes");
        for (const int dishes : {30, 120}) {
            const QString of = QStringLiteral(", %1 блюд").arg(dishes);
            QTest::newRow(qPrintable(QStringLiteral("Меню по форме N 3-ОПит") + of)) << 5 << dishes;
            QTest::newRow(qPrintable(QStringLiteral("Требование на выдачу продуктов") + of)) << 3 << dishes;
        }
        QTest::newRow("Оборотная ведомость за неделю") << 8 << 30;
    }
    void realDayMenuDocuments()
    {
        QFETCH(int, document);
        QFETCH(int, dishes);
        const RealDay day = realDay(*m_db, dishes);
        FormRules rules;
        rules.mayPrintAcross = true;
        rules.headingsReadable = true;
        rules.headingCopies = document == 5;
        wb::SaveResult saved;
        if (document == 8) {
            reports::TurnoverRequest r;
            r.start = QDate::currentDate().addDays(1);
            r.end = r.start.addDays(14);
            r.bySum = r.byQuantity = true;
            saved = reports::printTurnover(*m_db, r, m_target);
        } else {
            const int work = requirement::loadWorkingRequirement(*m_db, day.dayMenuId, day.requirementId).workId;
            const auto dropWork = qScopeGuard([&] { requirement::deleteWorkingRequirement(*m_db, work); });
            saved = reports::printMenuDocument(*m_db, day.dayMenuId, work, document, false, false, m_target);
        }
        check(saved, QString::fromUtf8(QTest::currentDataTag()), rules);
    }
};

QTEST_MAIN(TstReportsGallery)
#include "tst_reports_gallery.moc"
