#pragma once
// Storage of the workbook model, shared by the model's files (cells,
// styles, sizes, merges, row and column edits, print layout), the reader and
// the writer, and the helpers more than one of them uses.

#include "platform/workbook/workbook.h"

#include <QtCore/QHash>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace wb {

struct Cell {
    QString text;           // text value, formula (A1, without "="), error code
    double number = 0;      // number, date serial, boolean 0/1, a formula's cached result
    int style = -1;         // -1: the row's or column's style applies
    CellType type = CellType::Empty;
    bool hasCachedResult = false; // a formula read from a file with its result
    bool cachedIsText = false;    // that result is a text (SheetData::cachedTexts), not `number`
};

// The cells of one row, by column index (column - 1). Reads as a vector of
// cells as long as the last cell stored, where a cell never written is an
// empty one; only the cells written are kept, so a row with one cell far to
// the right costs one cell.
class CellRow {
public:
    struct Entry {
        size_t index;
        Cell cell;
    };

    size_t size() const { return m_entries.empty() ? 0 : m_entries.back().index + 1; }
    bool empty() const { return m_entries.empty(); }
    size_t stored() const { return m_entries.size(); }

    const Cell *find(size_t index) const
    {
        const auto it = lower(index);
        return it != m_entries.end() && it->index == index ? &it->cell : nullptr;
    }
    Cell *find(size_t index)
    {
        const auto it = lower(index);
        return it != m_entries.end() && it->index == index ? &it->cell : nullptr;
    }
    const Cell &operator[](size_t index) const
    {
        static const Cell none;
        const Cell *c = find(index);
        return c ? *c : none;
    }
    // The cell, stored from now on.
    Cell &operator[](size_t index)
    {
        if (m_entries.empty() || m_entries.back().index < index) {
            m_entries.push_back({index, Cell()});
            return m_entries.back().cell;
        }
        auto it = lower(index);
        if (it->index != index)
            it = m_entries.insert(it, Entry{index, Cell()});
        return it->cell;
    }
    // Shortens the row to n cells, or makes it n cells long.
    void resize(size_t n)
    {
        if (n < size())
            m_entries.erase(lower(n), m_entries.end());
        else if (n > size())
            (*this)[n - 1];
    }
    void push_back(const Cell &cell) { (*this)[size()] = cell; }
    // Inserts `count` cells like `model` before `index`; the cells from there move right.
    void insertCells(size_t index, size_t count, const Cell &model)
    {
        auto it = lower(index);
        for (auto moved = it; moved != m_entries.end(); ++moved)
            moved->index += count;
        if (isBlank(model))
            return;
        std::vector<Entry> added;
        added.reserve(count);
        for (size_t i = 0; i < count; ++i)
            added.push_back({index + i, model});
        m_entries.insert(it, added.begin(), added.end());
    }
    // Removes the cells [from, to); those after them move left.
    void eraseCells(size_t from, size_t to)
    {
        if (to <= from)
            return;
        auto first = lower(from);
        auto last = lower(to);
        for (auto moved = last; moved != m_entries.end(); ++moved)
            moved->index -= to - from;
        m_entries.erase(first, last);
    }

    // The stored cells, left to right.
    const std::vector<Entry> &entries() const { return m_entries; }
    std::vector<Entry> &entries() { return m_entries; }

    template <typename It, typename C>
    struct CellIterator {
        It it;
        C &operator*() const { return it->cell; }
        CellIterator &operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const CellIterator &o) const { return it != o.it; }
    };
    auto begin() { return CellIterator<std::vector<Entry>::iterator, Cell>{m_entries.begin()}; }
    auto end() { return CellIterator<std::vector<Entry>::iterator, Cell>{m_entries.end()}; }
    auto begin() const { return CellIterator<std::vector<Entry>::const_iterator, const Cell>{m_entries.begin()}; }
    auto end() const { return CellIterator<std::vector<Entry>::const_iterator, const Cell>{m_entries.end()}; }

    static bool isBlank(const Cell &c)
    {
        return c.type == CellType::Empty && c.style < 0 && c.text.isEmpty() && c.number == 0 && !c.hasCachedResult;
    }

private:
    std::vector<Entry>::iterator lower(size_t index)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), index,
                                [](const Entry &e, size_t i) { return e.index < i; });
    }
    std::vector<Entry>::const_iterator lower(size_t index) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), index,
                                [](const Entry &e, size_t i) { return e.index < i; });
    }

    std::vector<Entry> m_entries;
};

struct RowData {
    CellRow cells;  // index column - 1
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
    // The text results of formulas read from a file, by cell (cachedTextKey);
    // a cell's entry counts while its hasCachedResult and cachedIsText hold.
    QHash<quint64, QString> cachedTexts;
    static quint64 cachedTextKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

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
        cachedTexts = other.cachedTexts;
    }

    const Cell *find(int row, int column) const
    {
        if (row < 1 || column < 1 || size_t(row) > rows.size())
            return nullptr;
        return rows[size_t(row - 1)].cells.find(size_t(column - 1));
    }
    Cell *cellFor(int row, int column);   // creates the cell; null out of the sheet
    int styleIdAt(int row, int column) const
    {
        if (row >= 1 && size_t(row) <= rows.size()) {
            const RowData &r = rows[size_t(row - 1)];
            const Cell *cell = column >= 1 ? r.cells.find(size_t(column - 1)) : nullptr;
            if (cell && cell->style >= 0)
                return cell->style;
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

// A range cut to the sheet's limits.
inline Range clampToSheet(Range r)
{
    r.top = std::max(r.top, 1);
    r.left = std::max(r.left, 1);
    r.bottom = std::min(r.bottom, kMaxRows);
    r.right = std::min(r.right, kMaxColumns);
    return r;
}

// The measures of texts that the sizes (sizes.cpp, which says how they
// measure) and the print layout share: a text's width in characters of the
// default font, and the height a turned text needs in a cell `width`
// characters wide.
double textWidth(const QString &text, const CellStyle &s);
double turnedHeight(const QString &t, const CellStyle &s, double width);
// The height (points) a text takes in a width (characters): its lines, wrapped
// ones in as many as their words take.
double wrappedHeight(const QString &t, const CellStyle &s, double width);

// One part of an open package by its index: its name and unpacked bytes
// (parts above 64 MB are refused). False when it cannot be read.
bool readPackagePart(zip_t *zip, zip_uint64_t index, QByteArray *name, QByteArray *data);

class XlsxAccess {
public:
    static BookData &data(Workbook &book) { return *book.d; }
    static const BookData &data(const Workbook &book) { return *book.d; }
    static bool write(const Workbook &book, const QString &path, QString *error);
    static std::optional<Workbook> read(const QString &path, QString *error);
};

} // namespace wb
