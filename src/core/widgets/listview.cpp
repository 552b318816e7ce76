/*
 * Holds the rows and columns of a list view and sorts them by keys built from the cell texts. A
 * row either owns its texts or points to a row of a shared cell source, which makes the text when
 * it is read; the first change to such a row copies its texts into the model. Replacing the
 * columns or the rows drops the source together with the rows that point into it. A sort builds
 * one key per row, orders the row numbers, then moves the rows and the view's persistent indexes
 * to match.
 */
#include "core/widgets/listview.h"

#include "platform/dao/dao.h"

#include <QtGui/QFont>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace core {

ListViewModel::ListViewModel(QObject *parent) : QAbstractTableModel(parent) {}

// Drops the rows and their source as well, so columns are set before rows are filled in. The reset
// makes attached views read everything anew.
void ListViewModel::setColumns(const QStringList &captions, const QList<int> &alignments)
{
    beginResetModel();
    m_captions.clear();
    m_alignments.clear();
    // A caption without its alignment adds no column.
    const qsizetype n = std::min(captions.size(), alignments.size());
    for (qsizetype i = 0; i < n; ++i) {
        m_captions << captions.at(i);
        m_alignments << alignments.at(i);
    }
    m_rows.clear();
    m_source.reset();
    endResetModel();
}

QString ListViewModel::columnCaption(int column) const
{
    return column >= 0 && column < m_captions.size() ? m_captions.at(column) : QString();
}

int ListViewModel::columnAlignment(int column) const
{
    return column >= 0 && column < m_alignments.size() ? m_alignments.at(column) : 0;
}

void ListViewModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_source.reset();
    endResetModel();
}

// Appends at the end and returns the new row's number, which holds until the next sort or reset;
// the id is the lasting way to find a row. The extra block is allocated just for a valid tag, so
// plain rows stay small.
int ListViewModel::addRow(const QStringList &texts, qlonglong id, const QVariant &tag)
{
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.texts = texts;
    r.id = id;
    if (tag.isValid())
        r.extra = std::make_unique<RowExtra>(RowExtra{tag, QColor()});
    m_rows.push_back(std::move(r));
    endInsertRows();
    return row;
}

void ListViewModel::setRows(QList<QStringList> texts, QList<qlonglong> ids)
{
    beginResetModel();
    m_rows.clear();
    m_source.reset();
    m_rows.resize(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        m_rows[i].texts = std::move(texts[i]);
        // A list of ids shorter than the rows leaves the remaining rows with id 0; surplus ids are
        // ignored.
        m_rows[i].id = i < ids.size() ? ids.at(i) : 0;
    }
    endResetModel();
}

// A null source is accepted and gives an empty list. The row count is read once here, so the
// source must keep that many rows for as long as the model uses it.
void ListViewModel::setRows(std::shared_ptr<const ListCellSource> cells, QList<qlonglong> ids)
{
    beginResetModel();
    m_rows.clear();
    m_source = std::move(cells);
    const int n = m_source ? m_source->rowCount() : 0;
    m_rows.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Kept in the row itself because sorting moves rows: afterwards model row 0 may still read
        // source row 57.
        m_rows[i].source = i;
        m_rows[i].id = i < ids.size() ? ids.at(i) : 0;
    }
    endResetModel();
}

QString ListViewModel::text(int row, int column) const
{
    if (!hasRow(row))
        return {};
    const Row &r = m_rows[size_t(row)];
    // source is 0 or more just while m_source is set, as both are dropped together, so the pointer
    // needs no check here.
    if (r.source >= 0)
        return m_source->text(r.source, column);
    return column >= 0 && column < r.texts.size() ? r.texts.at(column) : QString();
}

void ListViewModel::setText(int row, int column, const QString &text)
{
    if (!hasRow(row) || column < 0)
        return;
    Row &r = m_rows[size_t(row)];
    if (r.source >= 0) {  // the row keeps its own texts from now on
        // The whole row is copied while source still names it, and source is cleared afterwards.
        // Copying the changed cell alone would leave the others blank, because a row reads from
        // one place or the other, not from both.
        const int n = m_source->columnCount();
        r.texts.clear();
        r.texts.reserve(n);
        for (int c = 0; c < n; ++c)
            r.texts << m_source->text(r.source, c);
        r.source = -1;
    }
    QStringList &t = r.texts;
    // Pads a short row with empty texts up to the column, so setting column 3 of a row with one
    // text adds three cells first.
    while (t.size() <= column)
        t << QString();
    t[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

qlonglong ListViewModel::rowId(int row) const
{
    return hasRow(row) ? m_rows[size_t(row)].id : 0;
}

QVariant ListViewModel::rowTag(int row) const
{
    return hasRow(row) && m_rows[size_t(row)].extra ? m_rows[size_t(row)].extra->tag : QVariant();
}

// Searches from the top and returns the first match, so of rows sharing an id the upper one in the
// current order is found. Each call takes time in proportion to the number of rows.
int ListViewModel::rowOfId(qlonglong id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return int(i);
    return -1;
}

void ListViewModel::setRowBold(int row, bool bold)
{
    if (!hasRow(row))
        return;
    m_rows[size_t(row)].bold = bold;
    // The change is announced from the first to the last column because the font belongs to the
    // row. max keeps the last column from becoming -1 when there are no columns.
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)), {Qt::FontRole});
}

bool ListViewModel::rowBold(int row) const
{
    return hasRow(row) && m_rows[size_t(row)].bold;
}

void ListViewModel::setRowColor(int row, const QColor &color)
{
    if (!hasRow(row))
        return;
    extraOf(row).color = color;
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)), {Qt::ForegroundRole});
}

QColor ListViewModel::rowColor(int row) const
{
    return hasRow(row) && m_rows[size_t(row)].extra ? m_rows[size_t(row)].extra->color : QColor();
}

// Creates the block on first use. The row number is not checked here, so callers test it with
// hasRow first.
ListViewModel::RowExtra &ListViewModel::extraOf(int row)
{
    std::unique_ptr<RowExtra> &e = m_rows[size_t(row)].extra;
    if (!e)
        e = std::make_unique<RowExtra>();
    return *e;
}

int ListViewModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children. Without the 0 for a valid parent, a tree view would find the whole
    // list again beneath each row.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

namespace {

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

QVariant ListViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return {};
    const Row &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (r.source >= 0)
            return m_source->text(r.source, index.column());
        return index.column() < r.texts.size() ? r.texts.at(index.column()) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(columnAlignment(index.column())));
    case Qt::FontRole:
        if (r.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        // An empty value lets the view draw the row in its own font.
        return {};
    case Qt::ForegroundRole:
        return r.extra && r.extra->color.isValid() ? QVariant(r.extra->color) : QVariant();
    case IdRole:
        return r.id;
    case TagRole:
        return r.extra ? r.extra->tag : QVariant();
    default:
        return {};
    }
}

bool ListViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !hasRow(index.row()))
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        setText(index.row(), index.column(), value.toString());
        return true;
    case IdRole:
        m_rows[size_t(index.row())].id = value.toLongLong();
        return true;
    case TagRole:
        extraOf(index.row()).tag = value;
        return true;
    default:
        return false;
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return columnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(columnAlignment(section)));
    return {};
}

namespace {

// The time of day after a "dd.MM.yyyy " date ("9:05" or "09:05:30") as a
// fraction of the day, so that 8:00 sorts before 10:00; 0 when there is none.
double timeOfDayFraction(const QString &t)
{
    // The date takes positions 0 to 9 and the blank position 10, so the shortest time, such as
    // "9:5", makes the text 14 characters long.
    if (t.size() < 14 || t.at(10) != QLatin1Char(' '))
        return 0;
    int parts[3] = {0, 0, 0};
    int part = 0, digits = 0;
    for (qsizetype i = 11; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && digits < 2) {
            parts[part] = parts[part] * 10 + c.digitValue();
            ++digits;
        } else if (c == QLatin1Char(':') && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            break;
        }
    }
    // Needs at least one colon with a digit after the last one, and values within a clock's range;
    // "12", "12:" and "24:00" all count as no time. "6:00" gives 21600 / 86400 = 0.25.
    if (part == 0 || digits == 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return 0;
    return (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
}

}  // namespace

// Fills the fields in the order the comparison uses them: group first, then number, then text.
// Cells that cannot be read as a date or weekday stay in group 0 and so come before the readable
// ones in ascending order.
ListSortKey listSortKey(const QString &cellText, SortKind kind)
{
    ListSortKey key;
    key.text = cellText;
    bool ascii = true, capitals = false;
    for (const QChar c : cellText) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        capitals = capitals || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    if (ascii) {
        key.ascii = true;
        // A text without capitals is already folded, so it is shared instead of being converted.
        key.asciiFolded = capitals ? cellText.toLower() : cellText;
    }
    switch (kind) {
    case SortKind::Text:
        key.group = 1;
        break;
    case SortKind::Number: {
        // The leading number as the lists show numbers: a decimal comma,
        // grouping blanks, an exponent ("5E-05"); an empty or unreadable cell
        // counts as 0.
        QString s = cellText;
        s.remove(QChar(0x00A0));
        key.group = 1;
        key.number = dao::readLeadingDecimal(s);
        break;
    }
    case SortKind::Date: {
        const QString t = cellText.trimmed();
        if (t.startsWith(QStringLiteral("Нед"))) {
            key.group = 2;  // week rows after the dates
            break;
        }
        // "dd.MM.yyyy", alone or followed by a time of day: read by hand, as
        // journals sort many thousands of such cells.
        QDate d;
        if (t.size() >= 10 && (t.size() == 10 || t.at(10) == QLatin1Char(' ')) && t.at(2) == QLatin1Char('.')
            && t.at(5) == QLatin1Char('.')) {
            auto digits = [&t](int from, int count) {
                int v = 0;
                for (int i = from; i < from + count; ++i) {
                    if (!t.at(i).isDigit())
                        return -1;
                    v = v * 10 + t.at(i).digitValue();
                }
                return v;
            };
            const int day = digits(0, 2), month = digits(3, 2), year = digits(6, 4);
            if (day >= 0 && month >= 0 && year >= 0)
                d = QDate(year, month, day);
        }
        // Dates the hand-written reading did not take are tried in other forms: "1.2.2024" by the
        // d.M.yyyy pattern, "2024-02-01" as an ISO date. A date that does not exist, such as
        // 31.02.2024, fails them all and leaves the cell in group 0.
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid()) {
            key.group = 1;
            // The whole part is the day and the fraction the time: 01.01.2000 6:00 becomes
            // 2451545.25, so times order the cells within one day.
            key.number = double(d.toJulianDay()) + timeOfDayFraction(t);
        }
        break;
    }
    case SortKind::Weekday: {
        static const QStringList days = {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                         QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                         QStringLiteral("Вс")};
        // The match is exact, including letter case. "Пн" gives 0 and "Вс" gives 6, so the week
        // runs from Monday.
        const qsizetype i = days.indexOf(cellText);
        if (i >= 0) {
            key.group = 1;
            key.number = double(i);
        }
        break;
    }
    }
    return key;
}

// Texts decide just when group and number are equal, which also gives equal numbers or dates a
// fixed order.
int compareListSortKeys(const ListSortKey &a, const ListSortKey &b)
{
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    if (a.number != b.number)
        return a.number < b.number ? -1 : 1;
    if (a.ascii && b.ascii) {
        // ASCII alone: small letters compared as they are give the same order
        const int c = QStringView(a.asciiFolded).compare(QStringView(b.asciiFolded));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The characters both texts begin with decide nothing: the folding
    // comparison starts at the first difference (never inside a surrogate pair).
    const QChar *pa = a.text.constData(), *pb = b.text.constData();
    const qsizetype shorter = std::min(a.text.size(), b.text.size());
    // For "Молоко 1" and "Молоко 2" the first 7 characters are equal, so just "1" and "2" go to
    // the costlier comparison.
    qsizetype same = std::mismatch(pa, pa + shorter, pb).first - pa;
    if (same > 0 && pa[same - 1].isHighSurrogate())
        --same;
    if (same == 0)
        return dao::compareText(a.text, b.text);
    return dao::compareText(QStringView(a.text).mid(same), QStringView(b.text).mid(same));
}

void ListViewModel::sortRows(int column, bool descending, SortKind kind, int totalsColumn)
{
    if (column < 0 || column >= columnCount())
        return;
    const qsizetype n = qsizetype(m_rows.size());
    QList<int> order;
    QList<int> totals;
    order.reserve(n);
    // Each key is made once, before sorting, as the comparison runs many times per row and a cell
    // source may build its text on each read. Totals rows keep an unused default key.
    std::vector<ListSortKey> keys(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const bool isTotals = totalsColumn >= 0
                              && text(int(i), totalsColumn).toUpper() == QStringLiteral("ИТОГО:");
        if (isTotals) {
            totals << int(i);
            continue;
        }
        order << int(i);
        keys[size_t(i)] = listSortKey(text(int(i), column), kind);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareListSortKeys(keys[size_t(a)], keys[size_t(b)]);
        // Descending order reverses the test rather than the finished list, so rows with equal
        // keys keep their earlier order in both directions.
        return descending ? c > 0 : c < 0;
    });
    // The totals row has the highest key: last in ascending order, first in
    // descending order.
    if (descending)
        order = totals + order;
    else
        order << totals;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // order maps a new position to the old row, and newPosition is its inverse. For rows A, B, C
    // sorted to C, A, B, order is 2, 0, 1 and newPosition is 1, 2, 0.
    QList<int> newPosition(n);
    for (qsizetype i = 0; i < n; ++i)
        newPosition[order.at(i)] = int(i);
    // Rows moved in place, one cycle of the permutation at a time.
    std::vector<bool> placed(size_t(n), false);
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        // Lifting the first row out frees its place, and each place is then filled from the row
        // that belongs there. With order 2, 0, 1, place 0 takes C, place 2 takes B, and place 1
        // takes the lifted A, which closes the cycle.
        Row first = std::move(m_rows[size_t(start)]);
        qsizetype at = start;
        for (;;) {
            placed[size_t(at)] = true;
            const qsizetype from = order.at(at);
            if (from == start) {
                m_rows[size_t(at)] = std::move(first);
                break;
            }
            m_rows[size_t(at)] = std::move(m_rows[size_t(from)]);
            at = from;
        }
    }
    // These indexes still carry the old row numbers. Mapping them through newPosition lets the
    // selection and the current row follow their data instead of staying at the same height in the
    // list.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newPosition.at(i.row()), i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListViewModel *FillListViewColumns(QTreeView *view, const QStringList &captions, const QList<int> &alignments)
{
    if (!view)
        return nullptr;
    view->hide();
    // The cast gives null both for a view without a model and for one with a model of another
    // type; either way a new model, owned by the view, is set. An existing ListViewModel is
    // reused, so pointers to it stay valid.
    auto *model = qobject_cast<ListViewModel *>(view->model());
    if (!model) {
        model = new ListViewModel(view);
        view->setModel(model);
    }
    model->setColumns(captions, alignments);
    return model;
}

void SortListViewByColumn(QTreeView *view, int column, bool descending, SortKind kind, int totalsColumn)
{
    if (!view)
        return;
    // A view showing some other kind of model is left as it is.
    if (auto *model = qobject_cast<ListViewModel *>(view->model()))
        model->sortRows(column, descending, kind, totalsColumn);
}

}  // namespace core
