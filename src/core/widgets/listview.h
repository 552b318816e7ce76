#pragma once
// The item model behind the program's report-style list views (a QTreeView
// shows it): rows of texts with a hidden key, bold and colour per row, and
// column captions with their alignment. Sorting by a clicked column builds a
// key for the column's kind of data (text, number, date, weekday) and keeps
// a totals row ("ИТОГО:") last in either order.

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <memory>
#include <vector>

class QTreeView;

namespace core {

// Cell texts made only when they are asked for: a list of many thousands of
// rows keeps its values as read and writes the text of a cell when the view
// shows it (or a sort, a search reads it). Rows and columns are 0-based; a
// cell outside the rows or columns reads "".
class ListCellSource {
public:
    virtual ~ListCellSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString text(int row, int column) const = 0;
};

// Column alignment as the list windows give it: 0 left, 1 right, 2 centre.
enum class ColumnAlign { Left = 0, Right = 1, Centre = 2 };

enum class SortKind { Text = 0, Number = 1, Date = 2, Weekday = 3 };

class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // the row's key (qlonglong)
        TagRole,                    // a second hidden value of the row
    };

    explicit ListViewModel(QObject *parent = nullptr);

    // Columns.
    void setColumns(const QStringList &captions, const QList<int> &alignments);
    QString columnCaption(int column) const;
    int columnAlignment(int column) const;

    // Rows.
    void clear();  // rows only
    int addRow(const QStringList &texts, qlonglong id = 0, const QVariant &tag = {});
    void setRows(QList<QStringList> texts, QList<qlonglong> ids);  // one reset, for big lists
    // Rows whose texts the source makes as they are read (one reset; row i of
    // the source becomes row i). A row whose text is set keeps its own texts.
    void setRows(std::shared_ptr<const ListCellSource> cells, QList<qlonglong> ids);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    qlonglong rowId(int row) const;
    QVariant rowTag(int row) const;
    int rowOfId(qlonglong id) const;  // -1 when missing
    void setRowBold(int row, bool bold);
    bool rowBold(int row) const;
    void setRowColor(int row, const QColor &color);
    QColor rowColor(int row) const;

    // Sorts the rows by `column` (0-based); a row whose text in
    // `totalsColumn` reads "ИТОГО:" (any letter case) stays last; -1: none.
    void sortRows(int column, bool descending, SortKind kind, int totalsColumn = -1);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct RowExtra {
        QVariant tag;
        QColor color;
    };
    // Kept small: a list of many thousands of rows is built and sorted at once.
    struct Row {
        QStringList texts;
        qlonglong id = 0;
        int source = -1;  // the row of m_source that gives the texts; -1: texts
        bool bold = false;
        std::unique_ptr<RowExtra> extra;  // the few rows with a tag or a colour
    };
    bool hasRow(int row) const { return row >= 0 && size_t(row) < m_rows.size(); }
    RowExtra &extraOf(int row);

    QStringList m_captions;
    QList<int> m_alignments;
    std::vector<Row> m_rows;
    std::shared_ptr<const ListCellSource> m_source;
};

// The sort key of one cell: numbers, dates and weekdays compare by value,
// text by the program's Russian, case-blind order. Exposed for tests.
struct ListSortKey {
    int group = 0;  // 0: plain text (unreadable cells), 1: value
    double number = 0;
    QString text;
    // A text all in ASCII compares in the Russian, case-blind order as its
    // small letters do in plain order: kept once, not folded per comparison.
    bool ascii = false;
    QString asciiFolded;
};
ListSortKey listSortKey(const QString &cellText, SortKind kind);
// <0, 0, >0
int compareListSortKeys(const ListSortKey &a, const ListSortKey &b);

// Gives the view a fresh ListViewModel (or resets the one it has) with these
// columns and no rows; the view is left hidden: the caller sets the widths,
// fills the rows and shows it. A caption without an alignment adds no column.
ListViewModel *FillListViewColumns(QTreeView *view, const QStringList &captions, const QList<int> &alignments);

// Sorts the view's ListViewModel by a clicked column (0-based).
void SortListViewByColumn(QTreeView *view, int column, bool descending, SortKind kind, int totalsColumn = -1);

}  // namespace core
