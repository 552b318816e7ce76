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

class QTreeView;

namespace core {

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
    struct Row {
        QStringList texts;
        qlonglong id = 0;
        QVariant tag;
        bool bold = false;
        QColor color;
    };
    QStringList m_captions;
    QList<int> m_alignments;
    QList<Row> m_rows;
};

// The sort key of one cell: numbers, dates and weekdays compare by value,
// text by the program's Russian, case-blind order. Exposed for tests.
struct ListSortKey {
    int group = 0;  // 0: plain text (unreadable cells), 1: value
    double number = 0;
    QString text;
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
