#pragma once
// Storage of the workbook model, shared by the model, the reader and the writer.

#include "platform/workbook/workbook.h"

#include <QtCore/QHash>

#include <memory>
#include <vector>

namespace wb {

struct Cell {
    QString text;           // text value, formula (A1, without "="), error code
    double number = 0;      // number, date serial, boolean 0/1, a formula's cached result
    int style = -1;         // -1: the row's or column's style applies
    CellType type = CellType::Empty;
    bool hasCachedResult = false; // a formula read from a file with a numeric result
};

struct RowData {
    std::vector<Cell> cells;  // index column - 1
    double height = -1;       // points, -1: default
    int style = -1;
};

struct ColumnData {
    double width = -1;        // characters, -1: default
    int style = -1;
};

struct StyleTable {
    std::vector<CellStyle> styles{CellStyle()};
    QHash<CellStyle, int> index{{CellStyle(), 0}};

    int intern(const CellStyle &style)
    {
        const auto it = index.constFind(style);
        if (it != index.constEnd())
            return it.value();
        const int id = int(styles.size());
        styles.push_back(style);
        index.insert(style, id);
        return id;
    }
    // The style of cells that have none of their own (a template's default font).
    void setDefault(const CellStyle &style)
    {
        styles.assign(1, style);
        index.clear();
        index.insert(style, 0);
    }
    const CellStyle &at(int id) const { return styles[size_t(id < 0 ? 0 : id)]; }
};

struct BookData;

struct SheetData {
    explicit SheetData(BookData *book) : book(book), handle(this) {}
    SheetData(const SheetData &) = delete;
    SheetData &operator=(const SheetData &) = delete;

    BookData *book;
    Sheet handle;
    QString name;
    std::vector<RowData> rows;
    std::vector<ColumnData> columns;
    std::vector<Range> merges;
    double defaultRowHeight = 15;
    double defaultColumnWidth = 8.43;
    PageSetup page;

    // Copies everything but the book and the handle.
    void copyContentFrom(const SheetData &other)
    {
        name = other.name;
        rows = other.rows;
        columns = other.columns;
        merges = other.merges;
        defaultRowHeight = other.defaultRowHeight;
        defaultColumnWidth = other.defaultColumnWidth;
        page = other.page;
    }

    const Cell *find(int row, int column) const
    {
        if (row < 1 || column < 1 || size_t(row) > rows.size())
            return nullptr;
        const RowData &r = rows[size_t(row - 1)];
        if (size_t(column) > r.cells.size())
            return nullptr;
        return &r.cells[size_t(column - 1)];
    }
    Cell *cellFor(int row, int column);   // creates the cell; null out of the sheet
    int styleIdAt(int row, int column) const
    {
        if (row >= 1 && size_t(row) <= rows.size()) {
            const RowData &r = rows[size_t(row - 1)];
            if (column >= 1 && size_t(column) <= r.cells.size() && r.cells[size_t(column - 1)].style >= 0)
                return r.cells[size_t(column - 1)].style;
            if (r.style >= 0)
                return r.style;
        }
        if (column >= 1 && size_t(column) <= columns.size() && columns[size_t(column - 1)].style >= 0)
            return columns[size_t(column - 1)].style;
        return 0;
    }
};

struct BookData {
    std::vector<std::unique_ptr<SheetData>> sheets;
    StyleTable styles;
    int active = 0;
};

class XlsxAccess {
public:
    static BookData &data(Workbook &book) { return *book.d; }
    static const BookData &data(const Workbook &book) { return *book.d; }
    static bool write(const Workbook &book, const QString &path, QString *error);
    static std::optional<Workbook> read(const QString &path, QString *error);
};

} // namespace wb
