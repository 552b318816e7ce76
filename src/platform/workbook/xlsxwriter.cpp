// Writing the workbook model as an .xlsx file through libxlsxwriter.

#include "platform/workbook/workbook_p.h"

#include "platform/programfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>
#if defined(Q_OS_UNIX)
#include <locale.h>
#endif

namespace wb {

namespace {

uint8_t hAlignCode(HAlign a)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new HAlign value missing here. The return after it covers a number outside the enum.
    switch (a) {
    case HAlign::General: return LXW_ALIGN_NONE;
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HAlign::Fill: return LXW_ALIGN_FILL;
    case HAlign::CenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    case HAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t vAlignCode(VAlign a)
{
    switch (a) {
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: return LXW_ALIGN_NONE; // the default
    case VAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

// The libxlsxwriter format of each style, made once per style id on first use.
class FormatCache {
public:
    // Both vectors take their size from the table as it is now, and the table is held by
    // reference. It must outlive the cache and gain no styles while the cache is in use, or a new
    // id would index past the end.
    FormatCache(lxw_workbook *book, const StyleTable &table)
        : book(book), table(table), formats(table.styles.size(), nullptr), made(table.styles.size(), 0)
    {
    }

    // Takes a style id below the table's size; a negative one, meaning no style given, counts as
    // style 0. The formats returned belong to the workbook, so they must not be used after
    // workbook_close.
    lxw_format *operator()(int id)
    {
        if (id < 0)
            id = 0;
        // A separate flag is needed because a null format is a valid cached answer: it stands for
        // the default style. Testing the pointer instead would compare that style again for each
        // cell that uses it.
        if (made[size_t(id)])
            return formats[size_t(id)];
        made[size_t(id)] = 1;
        const CellStyle &s = table.at(id);
        if (s == CellStyle())
            return nullptr; // the writer's own default format
        formats[size_t(id)] = build(s);
        return formats[size_t(id)];
    }

private:
    // Sets just the properties that differ from the library's own defaults, so a property skipped
    // here keeps the value workbook_add_format gave it.
    lxw_format *build(const CellStyle &s)
    {
        lxw_format *f = workbook_add_format(book);
        if (s.fontName != QLatin1String(LXW_DEFAULT_FONT_NAME) && !s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.fontSize != 11)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // 0 means no colour chosen. The mask drops the top byte, as the library takes plain RGB:
        // 0xFFFF0000 is passed as 0xFF0000, and black has to arrive as 0xFF000000 to differ from
        // 0.
        if (s.fontColor != 0)
            format_set_font_color(f, s.fontColor & 0xFFFFFF);
        if (s.fillColor != 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fillColor & 0xFFFFFF);
        }
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        if (s.hAlign != HAlign::General)
            format_set_align(f, hAlignCode(s.hAlign));
        // The same setter serves both directions: the library tells horizontal from vertical by
        // the code itself, so this call does not undo the horizontal alignment set above.
        if (s.vAlign != VAlign::Bottom)
            format_set_align(f, vAlignCode(s.vAlign));
        if (s.wrap)
            format_set_text_wrap(f);
        if (s.orientation != 0)
            format_set_rotation(f, int16_t(s.orientation));
        // The line style is passed by its number, here and for the other sides, so the values of
        // BorderLine have to stay equal to the library's border codes.
        if (s.borders[SideLeft] != BorderLine::None)
            format_set_left(f, uint8_t(s.borders[SideLeft]));
        if (s.borders[SideTop] != BorderLine::None)
            format_set_top(f, uint8_t(s.borders[SideTop]));
        if (s.borders[SideBottom] != BorderLine::None)
            format_set_bottom(f, uint8_t(s.borders[SideBottom]));
        if (s.borders[SideRight] != BorderLine::None)
            format_set_right(f, uint8_t(s.borders[SideRight]));
        // A format has one line style for both diagonals, while the model keeps one for each. The
        // type says which of them are drawn, and the style with the higher number is used for
        // both. With just one diagonal set, the maximum picks that one, as long as None is the
        // lowest value.
        const BorderLine down = s.borders[SideDiagonalDown], up = s.borders[SideDiagonalUp];
        if (down != BorderLine::None || up != BorderLine::None) {
            format_set_diag_type(f, down != BorderLine::None && up != BorderLine::None ? LXW_DIAGONAL_BORDER_UP_DOWN
                                    : up != BorderLine::None                          ? LXW_DIAGONAL_BORDER_UP
                                                                                       : LXW_DIAGONAL_BORDER_DOWN);
            format_set_diag_border(f, uint8_t(std::max(down, up)));
        }
        return f;
    }

    lxw_workbook *book;
    const StyleTable &table;
    std::vector<lxw_format *> formats;
    std::vector<char> made;
};

// The writer prints its numbers with the C library, in the notation of the
// locale: under a Russian one "12,5" would go into the XML and read back as
// 0. While it writes, this thread keeps the C notation for numbers.
class CNumberNotation {
public:
    // Copies the global locale and changes its number category alone, so other categories stay as
    // the process has them. If either step fails, m_c stays null and the thread keeps its locale.
    CNumberNotation()
    {
#if defined(Q_OS_UNIX)
        if (locale_t base = duplocale(LC_GLOBAL_LOCALE)) {
            // On success newlocale takes over base, which must then not be freed here; on failure
            // base is still ours, hence the freelocale in the else branch.
            m_c = newlocale(LC_NUMERIC_MASK, "C", base);
            if (m_c)
                m_previous = uselocale(m_c);
            else
                freelocale(base);
        }
#endif
    }
    ~CNumberNotation()
    {
#if defined(Q_OS_UNIX)
        if (m_c) {
            // The previous locale has to come back before m_c is freed, as a locale still in use
            // by a thread must not be freed. uselocale works per thread, so the object must be
            // destroyed on the thread that made it.
            uselocale(m_previous);
            freelocale(m_c);
        }
#endif
    }
    // A copy would free the same locale a second time.
    CNumberNotation(const CNumberNotation &) = delete;
    CNumberNotation &operator=(const CNumberNotation &) = delete;

private:
#if defined(Q_OS_UNIX)
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
#endif
};

QString errorText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Whether the writer's text of a number ("%.16G") carries binary noise: more
// than 15 significant digits in a fraction (0.56 prints 0.5600000000000001).
bool printsWithNoise(double value)
{
    // Whole numbers below 1e15 and quarters below 1e11 print exactly.
    if (!std::isfinite(value) || (value == std::trunc(value) && std::abs(value) < 1e15) ||
        (value * 4 == std::trunc(value * 4) && std::abs(value) < 1e11))
        return false;
    char text[32];
    // General notation with precision 16 gives the digits of "%.16G" whatever the locale, with
    // trailing zeros dropped: 0.1 comes out as "0.1", 0.56 as "0.5600000000000001".
    const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
    int digits = 0;
    bool fraction = false;
    // Leading zeros are counted too, so 0.56 gives 17 digits, and a small clean fraction may also
    // pass the limit. That costs a look through the sheet's XML but does not change the number's
    // value. Digits of the exponent are left out.
    for (const char *c = text; c != printed.ptr && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9')
            ++digits;
        else if (*c == '.')
            fraction = true;
    }
    // A long whole number is not reported: it has no fraction, and cutting it to 15 digits would
    // change its value.
    return fraction && digits > 15;
}

// Page breaks as libxlsxwriter takes them: a break before row or column b
// (from 1) as b - 1, sorted, once each, ending in 0.
template <typename Index>
std::vector<Index> pageBreaks(const std::vector<int> &before)
{
    // For example, breaks before 5, 3, 5 and 1 become 2, 4, 0. The break before 1 is dropped,
    // since nothing precedes it and its 0 would end the list early.
    std::vector<Index> breaks;
    for (int b : before)
        if (b > 1)
            breaks.push_back(Index(b - 1));
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    breaks.push_back(0);
    return breaks;
}

// Writes one sheet; *noisy tells whether a number of it will print with noise.
bool writeSheet(lxw_workbook *book, lxw_worksheet *ws, const SheetData &sd, FormatCache &format, bool *noisy,
                QString *error)
{
    // merged areas first: the cells written afterwards keep their own formats
    for (const Range &m : sd.merges) {
        // The model counts rows and columns from 1, the library from 0. A range the library
        // refuses, such as one overlapping an earlier merge, ends the sheet with an error naming
        // that range.
        const lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.top - 1), lxw_col_t(m.left - 1),
                                                  lxw_row_t(m.bottom - 1), lxw_col_t(m.right - 1), "", nullptr);
        if (e != LXW_NO_ERROR) {
            *error = QStringLiteral("объединение %1: %2").arg(m.toA1(), errorText(e));
            return false;
        }
    }

    // columns: widths and formats, runs of equal columns together
    const int columnCount = int(sd.columns.size());
    // The library has no call for a default column width, so a differing default is written out as
    // the width of real columns. They reach to the last model column, the longest row or the 26th
    // column, whichever is furthest: 3 columns and rows of 5 cells still give 26.
    const bool otherDefaultWidth = std::abs(sd.defaultColumnWidth - LXW_DEF_COL_WIDTH) > 1e-9;
    int widthColumns = columnCount;
    if (otherDefaultWidth) {
        for (const RowData &rd : sd.rows)
            widthColumns = std::max(widthColumns, int(rd.cells.size()));
        widthColumns = std::max(widthColumns, 26);
    }
    // Columns past the model's list get a default ColumnData, so they can join a run like the
    // others.
    auto columnAt = [&](int c) { return c < columnCount ? sd.columns[size_t(c)] : ColumnData(); };
    for (int c = 0; c < widthColumns;) {
        const ColumnData cd = columnAt(c);
        int end = c + 1;
        // end is one past the run, while the library wants the last column included, hence end - 1
        // below. Widths 10, 10, 0 with equal styles give the runs 0 to 1 and 2 to 2.
        while (end < widthColumns && columnAt(end).width == cd.width && columnAt(end).style == cd.style)
            ++end;
        if (cd.width >= 0 || cd.style >= 0 || otherDefaultWidth) {
            const double width = cd.width >= 0 ? cd.width : sd.defaultColumnWidth;
            lxw_format *f = cd.style >= 0 ? format(cd.style) : nullptr;
            // Width 0 means a hidden column. It is written with the hidden flag and the library's
            // default width, which it has again when shown.
            if (width == 0) {
                lxw_row_col_options hidden = {1, 0, 0};
                worksheet_set_column_opt(ws, lxw_col_t(c), lxw_col_t(end - 1), LXW_DEF_COL_WIDTH, f, &hidden);
            } else {
                worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(end - 1), width, f);
            }
        }
        c = end;
    }

    // LXW_FALSE leaves the rows without data visible; the call changes their height alone.
    if (std::abs(sd.defaultRowHeight - LXW_DEF_ROW_HEIGHT) > 1e-9)
        worksheet_set_default_row(ws, sd.defaultRowHeight, LXW_FALSE);

    const Sheet &sheet = sd.handle;
    for (size_t r = 0; r < sd.rows.size(); ++r) {
        const RowData &rd = sd.rows[r];
        const lxw_row_t row = lxw_row_t(r);
        if (rd.height >= 0 || rd.style >= 0) {
            const double height = rd.height >= 0 ? rd.height : sd.defaultRowHeight;
            lxw_format *f = rd.style >= 0 ? format(rd.style) : nullptr;
            // As with columns, height 0 means hidden, and the row keeps the sheet's default height
            // for when it is shown. A negative height means none was set, so a row with just a
            // style also gets the default height.
            if (height == 0) {
                lxw_row_col_options hidden = {1, 0, 0};
                worksheet_set_row_opt(ws, row, sd.defaultRowHeight, f, &hidden);
            } else {
                worksheet_set_row(ws, row, height, f);
            }
        }
        for (const CellRow::Entry &entry : rd.cells.entries()) {
            const size_t c = entry.index;
            const Cell &cell = entry.cell;
            if (cell.type == CellType::Empty && cell.style < 0)
                continue;
            int styleId = cell.style;
            // A cell written to the file does not inherit the format of its row or column, so it
            // is looked up here: the cell's own style, then the row's, then the column's, else 0.
            // A column without a style gives a negative id, which the cache turns into 0.
            if (styleId < 0)
                styleId = rd.style >= 0 ? rd.style : (c < sd.columns.size() ? sd.columns[c].style : 0);
            lxw_format *f = format(styleId);
            const lxw_col_t col = lxw_col_t(c);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.type) {
            case CellType::Empty:
                // A blank cell is written for its format alone; with the default format, which is
                // null, there is nothing to write.
                if (f)
                    e = worksheet_write_blank(ws, row, col, f);
                break;
            case CellType::Number:
            case CellType::Date: {
                // The noise test must see the very value handed to the library, since its answer
                // decides whether this sheet's XML is read again after the save.
                const double value = withoutBinaryNoise(cell.number);
                *noisy = *noisy || printsWithNoise(value);
                e = worksheet_write_number(ws, row, col, value, f);
                break;
            }
            case CellType::Boolean:
                e = worksheet_write_boolean(ws, row, col, cell.number != 0, f);
                break;
            case CellType::Text:
            case CellType::Error: {
                // the format's limit for one cell's text
                const QByteArray utf8 = (cell.text.size() > 32767 ? cell.text.left(32767) : cell.text).toUtf8();
                e = worksheet_write_string(ws, row, col, utf8.constData(), f);
                break;
            }
            case CellType::Formula: {
                // The model keeps formulas without the leading equals sign. Their text is not cut
                // to the cell limit as plain text is.
                const QByteArray text = QByteArray("=") + cell.text.toUtf8();
                const auto result = sheet.formulaResult(int(r + 1), int(c + 1));
                // A known result is stored beside the formula, so a reader that does not
                // recalculate can show it. Without one, the library stores 0 as the result.
                if (result) {
                    const double value = withoutBinaryNoise(*result);
                    *noisy = *noisy || printsWithNoise(value);
                    e = worksheet_write_formula_num(ws, row, col, text.constData(), f, value);
                } else
                    e = worksheet_write_formula(ws, row, col, text.constData(), f);
                break;
            }
            }
            // The first refused cell ends the sheet. The message names the cell, and write() puts
            // the sheet's name before it.
            if (e != LXW_NO_ERROR) {
                *error = QStringLiteral("ячейка %1: %2").arg(cellName(int(r + 1), int(c + 1)), errorText(e));
                return false;
            }
        }
    }

    const PageSetup &p = sd.page;
    if (p.orientation == PageSetup::Orientation::Landscape)
        worksheet_set_landscape(ws);
    // The bounds keep the code within the uint8_t the library takes; 0 would mean the printer's
    // default, which is what a sheet has without this call.
    if (p.paperSize > 0 && p.paperSize < 256)
        worksheet_set_paper(ws, uint8_t(p.paperSize));
    worksheet_set_margins(ws, p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin);
    // 0.3 is the library's own margin. The header text is empty because the call is made just for
    // the margin; the footer below works the same way.
    if (std::abs(p.headerMargin - 0.3) > 1e-9 && p.headerMargin > 0) {
        lxw_header_footer_options o = {};
        o.margin = p.headerMargin;
        worksheet_set_header_opt(ws, "", &o);
    }
    if (std::abs(p.footerMargin - 0.3) > 1e-9 && p.footerMargin > 0) {
        lxw_header_footer_options o = {};
        o.margin = p.footerMargin;
        worksheet_set_footer_opt(ws, "", &o);
    }
    // Fitting to pages and a fixed scale exclude each other, and fitting wins. A width or height
    // of 0 means as many pages as needed in that direction, so negative values become 0. A scale
    // is passed on only within 10 to 400, the range the library accepts.
    if (p.fitToPages)
        worksheet_fit_to_pages(ws, uint16_t(std::max(0, p.fitWidth)), uint16_t(std::max(0, p.fitHeight)));
    else if (p.scale != 100 && p.scale >= 10 && p.scale <= 400)
        worksheet_set_print_scale(ws, uint16_t(p.scale));
    // Title rows count from 1, and 0 means none: rows 1 to 2 are passed as 0 to 1. The columns
    // below follow the same rule.
    if (p.titleFirstRow > 0 && p.titleLastRow >= p.titleFirstRow)
        worksheet_repeat_rows(ws, lxw_row_t(p.titleFirstRow - 1), lxw_row_t(p.titleLastRow - 1));
    if (p.titleFirstColumn > 0 && p.titleLastColumn >= p.titleFirstColumn)
        worksheet_repeat_columns(ws, lxw_col_t(p.titleFirstColumn - 1), lxw_col_t(p.titleLastColumn - 1));
    if (p.acrossThenDown)
        worksheet_print_across(ws);
    if (p.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (p.centerVertically)
        worksheet_center_vertically(ws);
    // zero-terminated lists of the rows above and the columns left of each
    // break; libxlsxwriter copies them
    std::vector<lxw_row_t> rowBreaks = pageBreaks<lxw_row_t>(p.rowBreaks);
    // A size of 1 means the list holds nothing but its closing 0, so there are no breaks to set.
    if (rowBreaks.size() > 1)
        worksheet_set_h_pagebreaks(ws, rowBreaks.data());
    std::vector<lxw_col_t> columnBreaks = pageBreaks<lxw_col_t>(p.columnBreaks);
    if (columnBreaks.size() > 1)
        worksheet_set_v_pagebreaks(ws, columnBreaks.data());
    Q_UNUSED(book);
    return true;
}

// The numbers of one sheet part as they were meant: the writer prints every
// number with 16 significant digits, so 0.56 would read 0.5600000000000001;
// a number of more than 15 digits is written again with 15.
QByteArray withCleanNumbers(const QByteArray &xml, bool *changed)
{
    // out receives the text in pieces: from marks the start of what has not been copied yet.
    // Searching for the bare tag is enough, because a "<" inside cell text or a formula is escaped
    // in XML.
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = xml.indexOf("<v>"); at >= 0; at = xml.indexOf("<v>", at + 3)) {
        const qsizetype start = at + 3;
        const qsizetype end = xml.indexOf("</v>", start);
        if (end < 0)
            break;
        // Shared string indexes and whole numbers also stand in these tags; having no decimal
        // point, they are passed over below. The scan stops at the exponent, whose digits say
        // nothing about precision.
        int digits = 0;
        bool number = end > start, fraction = false;
        for (qsizetype i = start; i < end && number; ++i) {
            const char c = xml[i];
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == 'E' || c == 'e')
                break;
            else if (c == '.')
                fraction = true;
            else
                number = c == '-' || c == '+';
        }
        if (!number || !fraction || digits <= 15)
            continue;
        double value = 0;
        const char *first = xml.constData() + start, *last = xml.constData() + end;
        // from_chars does not accept a leading plus sign, so it is stepped over. The scan above
        // lets a sign through at any place; a value is rewritten only if the parse uses it up to
        // the end.
        const std::from_chars_result read = std::from_chars(*first == '+' ? first + 1 : first, last, value);
        if (read.ec != std::errc() || read.ptr != last)
            continue;
        if (!*changed)
            out.reserve(xml.size());
        char text[32];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
        // For "<v>0.5600000000000001</v>" the text up to and including the opening tag is copied,
        // then "0.56" is added, and from moves to the closing tag, which goes out with the next
        // piece.
        out.append(xml.constData() + from, start - from);
        out.append(text, written.ptr - text);
        from = end;
        *changed = true;
    }
    // With nothing replaced, the original array is returned and out was never allocated.
    if (!*changed)
        return xml;
    out.append(xml.constData() + from, xml.size() - from);
    return out;
}

// Rewrites the numbers of the given sheets of a written package (by their
// place in the book, from 0); with none, the package stays as written.
bool cleanNumbers(const QString &path, const std::vector<int> &sheets, QString *why)
{
    if (sheets.empty())
        return true;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    if (!z) {
        *why = QStringLiteral("не удалось открыть записанный файл");
        return false;
    }
    std::vector<QByteArray> kept;  // the new parts live until the package is closed
    kept.reserve(sheets.size());
    bool ok = true;
    for (const int sheet : sheets) {
        // the writer names its sheet parts by their place in the book
        const QByteArray part = "xl/worksheets/sheet" + QByteArray::number(sheet + 1) + ".xml";
        // The part is searched by its exact name: the sheet at place 0 is sheet1.xml. If it is
        // absent or cannot be read, the whole save fails.
        const zip_int64_t i = zip_name_locate(z, part.constData(), 0);
        QByteArray name, data;
        if (i < 0 || !readPackagePart(z, zip_uint64_t(i), &name, &data)) {
            ok = false;
            break;
        }
        bool changed = false;
        data = withCleanNumbers(data, &changed);
        if (!changed)
            continue;
        kept.push_back(data);
        // The last argument tells libzip neither to copy nor to free the bytes. It reads them in
        // zip_close, which is why they stay in kept until then.
        zip_source_t *src = zip_source_buffer(z, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        ok = src && zip_file_replace(z, zip_uint64_t(i), src, 0) == 0;
        // The fastest deflate: the zip library's default, its best, took
        // longer than all the rest of the save. (It drops the level given with
        // a method equal to the entry's own, so the default method is named.)
        if (ok)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFAULT, 1);
        // Once zip_file_replace succeeds, the archive owns the source; after a failure it is still
        // ours to free.
        if (!ok && src)
            zip_source_free(src);
        if (!ok)
            break;
    }
    if (!ok) {
        // Drops the pending changes and closes the archive without writing. The caller then
        // deletes the file.
        zip_discard(z);
        *why = QStringLiteral("не удалось записать числа листа");
        return false;
    }
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded to be freed.
        zip_discard(z);
        *why = QStringLiteral("не удалось записать числа листа");
        return false;
    }
    return true;
}

} // namespace

// Reads one entry whole, with its name. On false the outputs may already be partly filled and must
// not be used.
bool readPackagePart(zip_t *zip, zip_uint64_t index, QByteArray *name, QByteArray *data)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip marks in valid which fields it has filled, so size and name are used only after that
    // check. Entries above 64 MiB unpacked are refused before the buffer is sized.
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME) ||
        st.size > 64ULL * 1024 * 1024)
        return false;
    *name = QByteArray(st.name);
    data->resize(qsizetype(st.size));
    zip_file_t *f = zip_fopen_index(zip, index, 0);
    // A short read counts as failure, so data holds the full entry whenever the result is true.
    const bool ok = f && zip_fread(f, data->data(), st.size) == zip_int64_t(st.size);
    if (f)
        zip_fclose(f);
    return ok;
}

// Builds the book in a temporary file, corrects its numbers there, and touches the target last, so
// a failure while writing leaves an earlier book in place. error may be null.
bool XlsxAccess::write(const Workbook &workbook, const QString &path, QString *error)
{
    const BookData &bd = data(workbook);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Не удалось сохранить книгу \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (bd.sheets.empty())
        return fail(QStringLiteral("в книге нет листов"));
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return fail(QStringLiteral("нет папки %1").arg(QDir::toNativeSeparators(info.absolutePath())));
    // The temporary file lies in the target's own folder, so the final rename stays on one file
    // system: a.xlsx is written as .~a.xlsx.part. A leftover of that name is removed first.
    const QString temp = info.absolutePath() + QStringLiteral("/.~") + info.fileName() + QStringLiteral(".part");
    QFile::remove(temp);

    // Has to live past workbook_close, since that is where the library prints the cell numbers
    // into the XML.
    const CNumberNotation cNumbers;
    lxw_workbook_options options = {};
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!book)
        return fail(QStringLiteral("не удалось создать файл"));

    FormatCache format(book, bd.styles);
    std::vector<int> noisySheets;
    QString why;
    bool ok = true;
    for (size_t i = 0; i < bd.sheets.size() && ok; ++i) {
        const SheetData &sd = *bd.sheets[i];
        lxw_worksheet *ws = workbook_add_worksheet(book, sd.name.toUtf8().constData());
        // The library returns null for a name it cannot use, such as one longer than 31
        // characters, one with a character like "/" or "?", or one already taken.
        if (!ws) {
            why = QStringLiteral("недопустимое имя листа \"%1\"").arg(sd.name);
            ok = false;
            break;
        }
        if (int(i) == bd.active)
            worksheet_activate(ws);
        bool noisy = false;
        if (!writeSheet(book, ws, sd, format, &noisy, &why)) {
            // Both placeholders are filled in one call, so a "%1" or "%2" inside a sheet name is
            // not taken for a placeholder.
            why = QStringLiteral("лист \"%1\", %2").arg(sd.name, why);
            ok = false;
        }
        if (noisy)
            noisySheets.push_back(int(i));
    }
    // Cleared so that an error number from an earlier call is not taken for the cause of a failed
    // close, and saved straight afterwards, before other calls can change it.
    errno = 0;
    const lxw_error closed = workbook_close(book); // frees the workbook in every case
    const int closeErrno = errno;
    if (ok && closed != LXW_NO_ERROR) {
        // What stopped the file's writing (a full disk above all) is said as
        // the system tells it, not as the library's code.
        const bool fileError = closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE
                               || closed == LXW_ERROR_READING_TMPFILE || closed == LXW_ERROR_ZIP_FILE_OPERATION
                               || closed == LXW_ERROR_ZIP_FILE_ADD || closed == LXW_ERROR_ZIP_CLOSE;
        why = fileError && closeErrno != 0 ? programfolder::failureReason(closeErrno) : errorText(closed);
        ok = false;
    }
    // The package must be closed before it can be opened again for its numbers. Sheets whose
    // numbers print cleanly are not in the list and are not read back.
    if (ok)
        ok = cleanNumbers(temp, noisySheets, &why);
    if (!ok) {
        QFile::remove(temp);
        return fail(why);
    }
    // QFile::rename does not replace an existing file, so the old book has to go first. That
    // happens only now, when the new one is complete; if it cannot be removed, it stays and the
    // temporary file is deleted.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp);
        return fail(QStringLiteral("файл занят другой программой или защищён от записи"));
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return fail(QStringLiteral("не удалось переименовать временный файл"));
    }
    return true;
}

} // namespace wb
