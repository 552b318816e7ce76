/*
 * Turns a workbook on disk into plain grids of values, held in hashes keyed by row and column.
 * readGridBook() picks a reader by file extension: one walks the cells through FreeXL, the other
 * loads a Workbook and visits its cells. Both check a sheet's size with withinLimits() before
 * storing its values, then fill it through set() and setError(), which also push out the last used
 * row and column. A sheet that is refused or cannot be opened discards the whole book, with the
 * reason in *error, while a single bad cell is only marked.
 */
#include "platform/workbook/sheetgrid.h"

#include "platform/workbook/workbook.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <freexl.h>

namespace wb {

void GridSheet::set(int row, int column, const QVariant &v)
{
    // The key packs the row above 20 bits of column, so cells stay distinct while columns are
    // below 1048576: row 3, column 5 gives 3145733. A second value for the same cell replaces the
    // first.
    cells.insert(key(row, column), v);
    lastRow = std::max(lastRow, row);
    lastColumn = std::max(lastColumn, column);
}

void GridSheet::setError(int row, int column)
{
    // Errors live apart from the values, so value() gives an invalid QVariant for a cell that was
    // only marked here, and isError() tells it from an empty one.
    errors.insert(key(row, column));
    lastRow = std::max(lastRow, row);
    lastColumn = std::max(lastColumn, column);
}

namespace {

// Refuses a sheet past the limits; the message names it and its size.
bool withinLimits(const QString &sheet, qint64 rows, qint64 columns, qint64 cells, QString *error)
{
    // The bounds are inclusive and all three must hold. Where cells is rows times columns, a sheet
    // of 65536 rows passes with 30 columns (1966080 cells) but not with 31 (2031616).
    if (rows <= kMaxGridRows && columns <= kMaxGridColumns && cells <= kMaxGridCells)
        return true;
    if (error)
        *error = QStringLiteral("Лист \"%1\" слишком велик (%2 строк, %3 столбцов, %4 ячеек). Читаются листы не более "
                                "%5 строк, %6 столбцов и %7 ячеек.")
                     .arg(sheet)
                     .arg(rows)
                     .arg(columns)
                     .arg(cells)
                     .arg(kMaxGridRows)
                     .arg(kMaxGridColumns)
                     .arg(kMaxGridCells);
    return false;
}

// Why the .xls reader gave up, by its error code, in the user's words.
QString xlsReason(int code)
{
    // The phrases start in lower case and have no full stop because the callers put them after a
    // colon inside a sentence.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("файл не найден или не открывается");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("недостаточно памяти");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return QStringLiteral("файл не является книгой Excel 97-2003 (.xls)");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("файл обрывается раньше, чем записано в нем самом");
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return QStringLiteral("повреждена таблица размещения данных в файле");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("в файле нет книги Excel");
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return QStringLiteral("повреждена таблица строк книги");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
    case FREEXL_BIFF_UNSELECTED_SHEET: return QStringLiteral("повреждено описание листов книги");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("текст книги записан в неизвестной кодировке");
    case FREEXL_ILLEGAL_CELL_ROW_COL:
    case FREEXL_ILLEGAL_RK_VALUE: return QStringLiteral("повреждены ячейки книги");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("файл сильно поврежден");
    default: return QStringLiteral("ошибка чтения книги (код %1)").arg(code);
    }
}

std::optional<GridBook> readXls(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<GridBook> {
        if (error)
            *error = QStringLiteral("Не удалось прочитать книгу \"%1\": %2.").arg(QFileInfo(path).fileName(), why);
        return std::nullopt;
    };
    const void *handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // A failed open can still leave a handle behind, and closer does not exist yet, so it is
    // closed by hand here.
    if (const int opened = freexl_open(file.constData(), &handle); opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return fail(xlsReason(opened));
    }
    // From here on the handle is closed on every return. Names and texts are copied into QString
    // while it is still open.
    struct Closer {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    GridBook book;
    unsigned int password = 0;
    // Only a definite answer that the book is protected stops the reading; a failed query does
    // not.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("книга защищена паролем"));
    unsigned int count = 0;
    if (const int read = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count); read != FREEXL_OK)
        return fail(xlsReason(read));
    if (count == 0)
        return fail(QStringLiteral("в книге нет листов"));
    for (unsigned short s = 0; s < count; ++s) {
        GridSheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        // FreeXL answers for the active worksheet, so the selection has to come before the
        // dimensions and the cell reads. The second call reuses `selected`, which lets one check
        // cover both.
        int selected = freexl_select_active_worksheet(handle, s);
        if (selected == FREEXL_OK)
            selected = freexl_worksheet_dimensions(handle, &rows, &columns);
        if (selected != FREEXL_OK) {
            if (error)
                *error = QStringLiteral("Не удалось прочитать лист \"%1\" книги \"%2\": %3.")
                             .arg(sheet.name, QFileInfo(path).fileName(), xlsReason(selected));
            return std::nullopt;
        }
        // The stated size, before a cell is read.
        if (!withinLimits(sheet.name, rows, columns, qint64(rows) * columns, error))
            return std::nullopt;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // One unreadable cell does not end the reading. FreeXL counts rows and columns
                // from 0, the grid from 1.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    sheet.setError(int(r) + 1, c + 1);
                    continue;
                }
                QVariant value;
                switch (v.type) {
                // Integers are widened to double so that users of the grid meet a single number
                // type.
                case FREEXL_CELL_INT: value = double(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: value = v.value.double_value; break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: value = QString::fromUtf8(v.value.text_value); break;
                case FREEXL_CELL_DATE:
                    value = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
                    break;
                case FREEXL_CELL_DATETIME:
                    value = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    break;
                case FREEXL_CELL_TIME:
                    value = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
                    break;
                // Other cell types leave value invalid, and nothing is stored for them.
                default: break;
                }
                if (value.isValid())
                    sheet.set(int(r) + 1, c + 1, value);
            }
        }
        // The sheet's own dimensions reach the cells that once held data.
        sheet.lastRow = std::max(sheet.lastRow, int(rows));
        sheet.lastColumn = std::max(sheet.lastColumn, int(columns));
        book.sheets << sheet;
    }
    return book;
}

std::optional<GridBook> readXlsx(const QString &path, QString *error)
{
    std::optional<Workbook> workbook = Workbook::load(path, error);
    if (!workbook)
        return std::nullopt;
    GridBook book;
    for (int s = 0; s < workbook->sheetCount(); ++s) {
        const Sheet &sheet = workbook->sheet(s);
        GridSheet grid;
        grid.name = sheet.name();
        const int lastRow = sheet.lastRow();
        const int lastColumn = sheet.lastColumn();
        // A first pass only counts, so an oversized sheet is refused before its values are copied,
        // and the hash can be reserved once. Unlike the .xls check, this counts visited cells, not
        // rows times columns.
        qint64 cells = 0;
        sheet.forEachCell([&cells](int, int) { ++cells; });
        if (!withinLimits(grid.name, lastRow, lastColumn, cells, error))
            return std::nullopt;
        grid.cells.reserve(qsizetype(cells));
        sheet.forEachCell([&](int r, int c) {
            switch (sheet.type(r, c)) {
            case CellType::Empty: break;
            case CellType::Error: grid.setError(r, c); break;
            case CellType::Formula: {
                // The formula's result: a number, a text (an empty one is an
                // empty cell), else an error value.
                if (const std::optional<double> result = sheet.formulaResult(r, c)) {
                    grid.set(r, c, *result);
                } else if (const std::optional<QString> text = sheet.formulaText(r, c)) {
                    if (!text->isEmpty())
                        grid.set(r, c, *text);
                } else {
                    grid.setError(r, c);
                }
                break;
            }
            default: grid.set(r, c, sheet.value(r, c)); break;
            }
        });
        grid.lastRow = std::max(grid.lastRow, lastRow);
        grid.lastColumn = std::max(grid.lastColumn, lastColumn);
        book.sheets << grid;
    }
    // The index carries over unchanged because the sheets were appended in workbook order and none
    // was skipped.
    book.activeSheet = workbook->activeSheetIndex();
    return book;
}

}  // namespace

std::optional<GridBook> readGridBook(const QString &path, QString *error)
{
    // Only the part after the last dot counts, not the content: "Report.XLSX" goes to readXlsx(),
    // "a.xls.bak" is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return readXls(path, error);
    if (suffix == QLatin1String("xlsx"))
        return readXlsx(path, error);
    if (error)
        *error = QStringLiteral("Книги этого вида не читаются: \"%1\".").arg(QFileInfo(path).fileName());
    return std::nullopt;
}

}  // namespace wb
