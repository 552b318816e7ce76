#include "platform/workbook/sheetgrid.h"

#include "platform/workbook/workbook.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <freexl.h>

namespace wb {

void GridSheet::set(int row, int column, const QVariant &v)
{
    cells.insert(key(row, column), v);
    lastRow = std::max(lastRow, row);
    lastColumn = std::max(lastColumn, column);
}

void GridSheet::setError(int row, int column)
{
    errors.insert(key(row, column));
    lastRow = std::max(lastRow, row);
    lastColumn = std::max(lastColumn, column);
}

namespace {

// Refuses a sheet past the limits; the message names it and its size.
bool withinLimits(const QString &sheet, qint64 rows, qint64 columns, qint64 cells, QString *error)
{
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

std::optional<GridBook> readXls(const QString &path, QString *error)
{
    const void *handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (freexl_open(file.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        if (error)
            *error = QStringLiteral("Не удалось прочитать книгу \"%1\".").arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    struct Closer {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    GridBook book;
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        GridSheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            if (error)
                *error = QStringLiteral("Не удалось прочитать лист \"%1\".").arg(sheet.name);
            return std::nullopt;
        }
        // The stated size, before a cell is read.
        if (!withinLimits(sheet.name, rows, columns, qint64(rows) * columns, error))
            return std::nullopt;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    sheet.setError(int(r) + 1, c + 1);
                    continue;
                }
                QVariant value;
                switch (v.type) {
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
                if (const std::optional<double> result = sheet.formulaResult(r, c))
                    grid.set(r, c, *result);
                else
                    grid.setError(r, c);
                break;
            }
            default: grid.set(r, c, sheet.value(r, c)); break;
            }
        });
        grid.lastRow = std::max(grid.lastRow, lastRow);
        grid.lastColumn = std::max(grid.lastColumn, lastColumn);
        book.sheets << grid;
    }
    book.activeSheet = workbook->activeSheetIndex();
    return book;
}

}  // namespace

std::optional<GridBook> readGridBook(const QString &path, QString *error)
{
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
