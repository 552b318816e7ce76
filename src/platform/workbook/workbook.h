#pragma once
// The workbook model that every printed document, journal and reference book
// is built in: sheets of cells with values, formulas and styles, merges,
// row and column sizes and page setup. Templates are read from .xlsx files
// and results written as .xlsx (see Workbook::load and Workbook::save).
//
// Rows and columns are counted from 1, as the spreadsheet program counts them.

#include "platform/workbook/cellref.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wb {

// Alignment codes as the spreadsheet program's automation gives them.
enum class HAlign : int {
    General = 1,
    Left = -4131,
    Center = -4108,
    Right = -4152,
    Justify = -4130,
    Fill = 5,
    CenterAcrossSelection = 7,
    Distributed = -4117,
};
enum class VAlign : int {
    Top = -4160,
    Center = -4108,
    Bottom = -4107,
    Justify = -4130,
    Distributed = -4117,
};

// Border indexes, line styles and weights as the automation numbers them.
enum class Edge : int {
    DiagonalDown = 5,
    DiagonalUp = 6,
    Left = 7,
    Top = 8,
    Bottom = 9,
    Right = 10,
    InsideVertical = 11,
    InsideHorizontal = 12,
};
enum class LineStyle : int {
    None = -4142,
    Continuous = 1,
    Dash = -4115,
    DashDot = 4,
    DashDotDot = 5,
    Dot = -4118,
    Double = -4119,
    SlantDashDot = 13,
};
enum class BorderWeight : int {
    Hairline = 1,
    Thin = 2,
    Medium = -4138,
    Thick = 4,
};

// One edge's line as the file format stores it (the numbering is that of
// the .xlsx border styles: none, thin, medium, dashed, dotted, thick, ...).
enum class BorderLine : quint8 {
    None = 0,
    Thin,
    Medium,
    Dashed,
    Dotted,
    Thick,
    Double,
    Hair,
    MediumDashed,
    DashDot,
    MediumDashDot,
    DashDotDot,
    MediumDashDotDot,
    SlantDashDot,
};
BorderLine borderLine(LineStyle style, BorderWeight weight);
LineStyle lineStyleOf(BorderLine line);
BorderWeight weightOf(BorderLine line);

// Stored edges of one cell.
enum BorderSide { SideLeft = 0, SideTop, SideBottom, SideRight, SideDiagonalDown, SideDiagonalUp, SideCount };

struct CellStyle {
    QString numberFormat;             // empty: General; "@" text, "#0.000", "dd.mm.yyyy" ...
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 fontColor = 0;            // 0: automatic, else 0xFFRRGGBB
    quint32 fillColor = 0;            // 0: no fill, else 0xFFRRGGBB (solid)
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    int orientation = 0;              // degrees, -90..90 (90: text upwards)
    BorderLine borders[SideCount] = {};

    friend bool operator==(const CellStyle &a, const CellStyle &b);
    friend bool operator!=(const CellStyle &a, const CellStyle &b) { return !(a == b); }
};
size_t qHash(const CellStyle &style, size_t seed = 0);

// A number as it was meant: rounded to the 15 significant digits a double
// carries, so that 0.7 * 0.8 is stored as 0.56 and not as 0.5599999999999999.
double withoutBinaryNoise(double value);

// Whether a number format shows a date (or a time).
bool isDateFormat(const QString &numberFormat);
// The text a number shows under a number format, with the Russian decimal comma.
QString formatNumber(double value, const QString &numberFormat);

// Date values are stored as the spreadsheet's serial numbers (days since 30.12.1899).
double dateToSerial(const QDate &date);
double dateTimeToSerial(const QDateTime &dateTime);
QDate serialToDate(double serial);
QDateTime serialToDateTime(double serial);

enum class CellType : quint8 { Empty, Number, Text, Boolean, Date, Formula, Error };

struct PageSetup {
    enum class Orientation { Portrait, Landscape };
    Orientation orientation = Orientation::Portrait;
    int paperSize = 9;                 // 9: A4
    double leftMargin = 0.7;           // inches
    double rightMargin = 0.7;
    double topMargin = 0.75;
    double bottomMargin = 0.75;
    double headerMargin = 0.3;
    double footerMargin = 0.3;
    int scale = 100;                   // percent, used when fitToPages is off
    bool fitToPages = false;
    int fitWidth = 1;                  // pages wide, 0: as many as needed
    int fitHeight = 1;                 // pages tall, 0: as many as needed
    int titleFirstRow = 0;             // rows repeated on every page, 0: none
    int titleLastRow = 0;
    int titleFirstColumn = 0;          // columns repeated on every page, 0: none
    int titleLastColumn = 0;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool acrossThenDown = false;       // page order: the pages of a row band first, then the next band
    std::vector<int> rowBreaks;        // a manual page break above each of these rows
    std::vector<int> columnBreaks;     // a manual page break left of each of these columns

    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

class Workbook;
struct BookData;
struct SheetData;

// One worksheet. Reached through its workbook; it cannot outlive it.
class Sheet {
public:
    QString name() const;
    // Renames the sheet; the name is made safe first (Workbook::safeSheetName).
    // False (nothing changed) when it comes out empty or another sheet has it.
    bool setName(const QString &name);
    int index() const;

    // --- values -------------------------------------------------------
    void setValue(int row, int column, const QVariant &value);  // text, number, date, bool; null clears
    // A leading apostrophe marks the entry as text and is not kept ("'007" holds "007").
    void setText(int row, int column, const QString &text);
    // In a cell formatted as text ("@") the number is kept as its text ("1,5").
    void setNumber(int row, int column, double value);
    void setDate(int row, int column, const QDate &date);       // General cells get "dd.mm.yyyy"
    void setDateTime(int row, int column, const QDateTime &dateTime);
    void setBoolean(int row, int column, bool value);
    // A formula in A1 notation with English function names ("=SUM(A1:A3)").
    bool setFormula(int row, int column, const QString &formula, QString *error = nullptr);
    // A formula as the spreadsheet's local language writes it, in R1C1
    // notation ("=СУММ(R4C5:R6C5)", "=сумм(R[-2]C;R[-1]C)", "=R20C9 +R20C11").
    // It is stored translated; one that cannot be translated changes nothing
    // and returns false with the reason. An empty text empties the cell; a
    // text that is no formula is written as a value (numbers with the comma).
    bool setFormulaLocal(int row, int column, const QString &formula, QString *error = nullptr);
    void clearContents(const Range &range);     // values and formulas; formats stay
    void clear(const Range &range);             // values, formulas and formats

    CellType type(int row, int column) const;
    // Text as QString, number as double, date as QDate (QDateTime with a time),
    // boolean as bool, a formula as its computed result; null when empty.
    QVariant value(int row, int column) const;
    // The text the cell shows under its number format (decimal comma).
    QString text(int row, int column) const;
    // "=SUM($E$4:$E$6)" for a formula cell, empty otherwise.
    QString formula(int row, int column) const;
    // The formula's computed result, when it can be computed here or was
    // read with the file; a text result gives none.
    std::optional<double> formulaResult(int row, int column) const;
    // The formula's text result, computed here or read with the file; none
    // for a number, an error or no result.
    std::optional<QString> formulaText(int row, int column) const;

    // --- formats ------------------------------------------------------
    const CellStyle &style(int row, int column) const;
    void setStyle(const Range &range, const CellStyle &style);
    void updateStyle(const Range &range, const std::function<void(CellStyle &)> &change);
    void setNumberFormat(const Range &range, const QString &format);
    void setFontName(const Range &range, const QString &name);
    void setFontSize(const Range &range, double size);
    void setBold(const Range &range, bool bold);
    void setItalic(const Range &range, bool italic);
    void setHorizontalAlignment(const Range &range, HAlign align);
    void setVerticalAlignment(const Range &range, VAlign align);
    void setWrapText(const Range &range, bool wrap);
    void setOrientation(const Range &range, int degrees);
    // One border of a range, as the automation addresses it: the outer edges,
    // the inside lines (nothing for a range with one row or column) or the diagonals.
    void setBorder(const Range &range, Edge edge, LineStyle style, BorderWeight weight = BorderWeight::Thin);
    // Edges of the stored cell itself (for reading back).
    BorderLine border(int row, int column, BorderSide side) const;

    // --- merges -------------------------------------------------------
    // Merges a range; merged areas it touches are taken in. Only the value of
    // the top left cell stays, as in the spreadsheet program.
    void merge(const Range &range);
    void unmerge(const Range &range);          // every merged area that touches the range
    QList<Range> merges() const;
    std::optional<Range> mergedAreaAt(int row, int column) const;

    // --- structure ----------------------------------------------------
    // Inserted rows take the formats and height of the row above, inserted
    // columns those of the column to the left. Cells, merges, sizes and
    // formula references (on every sheet) move as in the spreadsheet program;
    // a reference to a deleted cell becomes #REF!.
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    void insertColumns(int column, int count = 1);
    void deleteColumns(int column, int count = 1);
    // Inserts empty cells in place of the range; the cells of the range's rows
    // from its left column on move right by its width. Refused (false, nothing
    // changed), as in the spreadsheet program, when it would move only a part
    // of a merged area: one that reaches the moved cells and crosses the
    // range's top or bottom edge.
    bool insertCellsShiftRight(const Range &range);
    // Copies values, formulas (relative references moved), formats and merges
    // of a range to (row, column) of a sheet of the same workbook, as a paste
    // of everything does. Whole rows also carry their heights and row formats
    // (whole columns their widths and column formats) and replace the target rows.
    void copyRange(const Range &source, Sheet &target, int row, int column) const;

    // --- sizes and page -----------------------------------------------
    double rowHeight(int row) const;             // points
    void setRowHeight(int row, double points);
    void setRowHeight(int firstRow, int lastRow, double points);
    bool hasCustomRowHeight(int row) const;
    double columnWidth(int column) const;        // characters of the default font
    void setColumnWidth(int column, double width);
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    bool hasCustomColumnWidth(int column) const;
    double defaultRowHeight() const;
    void setDefaultRowHeight(double points);
    double defaultColumnWidth() const;
    void setDefaultColumnWidth(double width);
    // Widths and heights estimated from the texts and their font sizes;
    // merged cells take no part, as in the spreadsheet program.
    void autoFitColumns(int firstColumn, int lastColumn);
    void autoFitRows(int firstRow, int lastRow);
    // A wrapped text breaks only between its words: each column grows to
    // the longest word of its wrapped texts (merged areas one column wide
    // included); a wider column keeps its width.
    void widenToWords(int firstColumn, int lastColumn);
    // A text of one line reads whole in its own column: each column grows to
    // its longest unwrapped, unmerged text; a wider column keeps its width.
    void widenToTexts(int firstColumn, int lastColumn);
    PageSetup &pageSetup();
    const PageSetup &pageSetup() const;

    // Last row and column holding a stored cell (0 when the sheet is empty).
    // Each call walks the sheet: read them once, not per cell.
    int lastRow() const;
    int lastColumn() const;
    // Visits every stored cell that is not empty, row by row and left to
    // right, in time linear in the cells stored.
    void forEachCell(const std::function<void(int row, int column)> &visit) const;

private:
    friend class Workbook;
    friend struct BookData;
    friend struct SheetData;
    friend class XlsxAccess;
    explicit Sheet(SheetData *d) : d(d) {}
    void widenTo(int firstColumn, int lastColumn, bool words);
    SheetData *d;
};

class Workbook {
public:
    Workbook();                                  // no sheets yet
    ~Workbook();
    Workbook(const Workbook &other);
    Workbook &operator=(const Workbook &other);
    Workbook(Workbook &&other) noexcept;
    Workbook &operator=(Workbook &&other) noexcept;

    // A new empty workbook as the spreadsheet program makes it: one sheet "Лист1".
    static Workbook blank();

    int sheetCount() const;
    Sheet &sheet(int index);                     // 0-based, in tab order
    const Sheet &sheet(int index) const;
    Sheet *sheet(const QString &name);           // letter case ignored; null when missing
    const Sheet *sheet(const QString &name) const;
    int indexOf(const QString &name) const;      // -1 when missing
    // Adds a sheet (a free "ЛистN" name when none is given, or the given name
    // made safe and unique) at a position (-1: at the end).
    Sheet &addSheet(const QString &name = {}, int position = -1);
    // References to the deleted sheet become #REF!. The only sheet of a
    // workbook is never deleted (false), as in the spreadsheet program.
    bool deleteSheet(const QString &name);
    bool deleteSheet(int index);
    // Copies a sheet with everything on it (default name "<name> (2)").
    Sheet *copySheet(const QString &source, const QString &newName = {}, int position = -1);

    Sheet &activeSheet();                        // adds "Лист1" to a workbook without sheets
    int activeSheetIndex() const;
    void setActiveSheet(int index);
    bool selectSheet(const QString &name);

    // A sheet name from a text: "/", "\", "?", ":", "*", "[" and "]" removed,
    // cut to 31 characters minus the length of the suffix, then the suffix.
    static QString safeSheetName(const QString &text, const QString &suffix = {});

    // Writes an .xlsx file (through a temporary file beside it, so a failed
    // save leaves an older file as it was).
    [[nodiscard]] bool save(const QString &path, QString *error = nullptr) const;
    // Reads an .xlsx workbook (a template or a saved result). A file past
    // the reading limits is refused with a message that says so.
    static std::optional<Workbook> load(const QString &path, QString *error = nullptr);

    // What a read takes at most: the unpacked size of one part of the file,
    // and the cells of the whole workbook. Each part is read once.
    struct ReadLimits {
        qint64 partBytes = 64LL * 1024 * 1024;
        qint64 cells = 2000000;
    };
    static ReadLimits readLimits();
    static void setReadLimits(const ReadLimits &limits);  // for tests

    int styleCount() const;                      // distinct cell styles in use or once used

private:
    friend class Sheet;
    friend class XlsxAccess;
    std::unique_ptr<BookData> d;
};

// The page every printed form is set on: A4 in the orientation given, half
// an inch of margin (0.4 at the sides), scaled to one page wide and as many
// tall as needed, the rows given repeated at the top of every page (0: none).
void setFormPage(Sheet &sheet, PageSetup::Orientation orientation, int titleFirstRow = 0, int titleLastRow = 0);
// A table too wide to read at one page wide prints across pages: not fitted,
// the page order across then down, the columns titleFirstColumn to
// titleLastColumn on every page, at the largest scale (at most 100%, at
// least minScale) that takes the fewest pages wide for its columns up to
// lastColumn. A page begins where nothing runs over from the page before (a
// merged area, a text of one line running on from the columns beside it)
// when such a column lies within the last quarter of the page before; else
// where it cuts least (a frame or line before a text) within the last half,
// and never inside the repeated rows' merged headings (a product's name over
// its columns) while another column will do. The breaks are set by hand.
// Returns those pages wide.
int printAcross(Sheet &sheet, int titleFirstColumn, int titleLastColumn, int lastColumn, int minScale);

// How a spreadsheet program lays a sheet on paper. It measures every column
// by the widest digit of the workbook's default font, Calibri 11 (5.55 pt);
// where Calibri is missing it draws a wider font in its place (DejaVu Sans,
// 7 pt a digit), so every column prints a quarter wider and a sheet fitted
// to the page prints a fifth smaller.
enum class PrintFont { Calibri, Wider };
// A column's width on paper at 100%, in points.
double printedColumnWidth(const Sheet &sheet, int column, PrintFont font);
// The size of the sheet's body text: the size most of its shown cells have.
double bodyFontSize(const Sheet &sheet);
// The last column printed: the last to show a value or a line, or that a
// text of one line runs on into over the empty cells beside it.
int printedLastColumn(const Sheet &sheet);
// The whole percent a sheet fitted to one page wide prints at (100 at most).
int fittedScale(const Sheet &sheet, PrintFont font);
// Whether the body of a sheet fitted to one page wide prints at minPoints
// or more in the wider font at its present orientation.
bool readableOnePageWide(const Sheet &sheet, double minPoints = 8);
// A sheet fitted to one page wide whose body would print below minPoints in
// the wider font turns to landscape; still too small, it prints across
// pages at minPoints with its repeated columns (titleFirstColumn..
// titleLastColumn) on every page. False when it stays too small (it has no
// columns to repeat). A sheet fitted to one page tall as well (a document
// of one page) stays so while that is readable, else it takes the pages it
// needs. A sheet not fitted is left as it is.
bool keepReadable(Sheet &sheet, double minPoints = 8);

// The A4 paper's width and height in points as the page is turned (every
// form prints on A4).
double paperWidth(const PageSetup &page);
double paperHeight(const PageSetup &page);

// The first row of each page after the first, down a sheet printed at a
// scale: rows whole, a page ending before a break set by hand, the repeated
// rows heading each page.
std::vector<int> pageStartRows(const Sheet &sheet, double scale);
// A name merged down a column over rows (a group over its products) is
// written again at the top of each page it goes on to, and the pages are
// made to begin there by breaks set by hand.
void repeatNamesOnEachPage(Sheet &sheet, int column);
// Tables one under another on a sheet fitted one page wide, each with its
// own heading rows (headingFirst..headingLast, its rows down to lastRow):
// where a page would begin inside a table's rows, a copy of its heading is
// put there and the page made to begin at it by a break set by hand (at
// the largest scale the sheet prints at); a page never begins between a
// heading and the table's first row. The sheet has no repeated rows of its
// own, which would stand over every table.
struct TableRows {
    int headingFirst = 0;
    int headingLast = 0;
    int lastRow = 0;
};
void headEachPage(Sheet &sheet, std::vector<TableRows> tables);
// Columns first..last made as wide as the widest value of rows
// firstRow..lastRow needs on one line (a value merged over columns shares
// its width among them; turned and wrapped texts aside), plus `room`
// characters, at least `least` characters.
// No page begins inside a name merged down rows firstRow..lastRow (a
// product's two rows): where one would, a break set by hand begins the page
// at its top row instead (at the scale the sheet prints at).
void keepMergedRowsTogether(Sheet &sheet, int firstRow, int lastRow);
void fitColumnsToValues(Sheet &sheet, int firstColumn, int lastColumn, int firstRow, int lastRow, double least,
                        double room);
// Each of the columns firstColumn..lastColumn whose text in `row` is
// turned widens, a pixel at a time up to `most` characters, until that
// text stands within `height` points on the lines the width gives it.
void widenForTurnedTexts(Sheet &sheet, int row, int firstColumn, int lastColumn, double height, double most);
// Columns firstColumn..lastColumn widen evenly until the longest word of
// every text in `texts` (with `whole`, every text on one line) fits their
// width together, where those texts are to stand once the sheet is finished.
void widenForWords(Sheet &sheet, const Range &texts, int firstColumn, int lastColumn, bool whole = false);

// The width of a text in characters of the default font (Calibri 11, a
// character 7 pixels), as the fits above measure it.
double textWidth(const QString &text, const CellStyle &style);

// Every row of no set height takes the height its texts need, wrapped ones
// in as many lines as their words take (a spreadsheet program opening the
// file keeps the heights it finds).
void fitUnsetRowHeights(Sheet &sheet);
// Rows firstRow..lastRow grow to the height their texts need (as above);
// a row already taller keeps its height. A turned text merged over some of
// these rows has them grow together until it reads whole.
void growRowsToFit(Sheet &sheet, int firstRow, int lastRow);
// Rows firstRow..lastRow as low as their texts let them, `least` points at
// least (also a row of nothing); a turned or wrapped text merged over some
// of them has them grow together until it reads whole.
void fitRowsToTexts(Sheet &sheet, int firstRow, int lastRow, double least);

// The program's standard table frame on a range: no diagonals, a medium
// outline and, unless outlineOnly, thin inside lines.
void DrawExcelBorders(Sheet &sheet, const Range &range, bool outlineOnly = false);

} // namespace wb
