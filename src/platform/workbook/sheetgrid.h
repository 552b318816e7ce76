#pragma once
// The values of a workbook's sheets as a reader of data needs them: the
// sheet names, the active sheet, the last used cell of each sheet and the
// stored value of every cell. .xls workbooks are read through FreeXL, .xlsx
// workbooks through our own reader.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace wb {

struct GridSheet {
    QString name;
    int lastRow = 0;     // the last used cell (1-based); 0 for a sheet without cells
    int lastColumn = 0;
    // Stored values: double, QString, QDate, QDateTime, QTime or bool.
    QVariant value(int row, int column) const { return cells.value(key(row, column)); }
    bool isError(int row, int column) const { return errors.contains(key(row, column)); }
    void set(int row, int column, const QVariant &v);
    void setError(int row, int column);

    static qint64 key(int row, int column) { return (qint64(row) << 20) | qint64(column); }
    QHash<qint64, QVariant> cells;
    QSet<qint64> errors;
};

struct GridBook {
    QList<GridSheet> sheets;
    int activeSheet = 0;  // index into sheets
};

// The largest sheet a reader of data takes: the rows and columns of the
// old workbook format, and a bound on the cells held in memory. A sheet
// whose stated or actual size passes them is refused.
constexpr int kMaxGridRows = 65536;
constexpr int kMaxGridColumns = 256;
constexpr qint64 kMaxGridCells = 2000000;

// Reads a workbook by its extension (.xls or .xlsx, letter case ignored);
// nothing, with a message in *error, when the file cannot be read or a sheet
// is too large. Reading takes time linear in the cells present.
std::optional<GridBook> readGridBook(const QString &path, QString *error = nullptr);

}  // namespace wb
