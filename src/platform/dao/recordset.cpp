// Recordsets: snapshots held in memory, and updatable recordsets over one
// table that write through cached prepared statements.

#include "platform/dao/dao_p.h"

#include <QtCore/QMultiHash>
#include <QtCore/QRegularExpression>

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

namespace dao {

using detail::ColumnKind;
using detail::quoteName;

namespace {

// One value of a recordset, kept compact: numbers in place, texts and blobs
// as UTF-8 in the recordset's byte store, dates as day and millisecond
// numbers. The QVariant is made when the value is read.
struct Cell {
    // The tag says which union member may be read: i for Bool and Int, d for Real, bytes for Text,
    // Blob and Boxed, when for Date, Time and DateTime. Boxed uses just bytes.offset, as an index
    // into the store's boxed values.
    enum Tag : quint8 { Null, Bool, Int, Real, Text, Blob, Date, Time, DateTime, Boxed };
    union {
        qint64 i;
        double d;
        struct {
            quint32 offset;
            quint32 length;
        } bytes;
        struct {
            qint32 day;  // Julian day
            qint32 ms;   // milliseconds since midnight
        } when;
    };
    Tag tag = Null;
    Cell() : i(0) {}
};

// The rows and bytes of a recordset in fixed blocks of at most 64 KiB:
// nothing is moved as the recordset grows, and the blocks come from (and go
// back to) the ordinary heap rather than fresh pages.
class CellStore {
public:
    // Picks rows per block as a power of two, so that row() needs only a shift and a mask. With
    // stride 5 the loop stops at shift 9, since 1024 * 5 passes 4096: 512 rows and 2560 cells a
    // block. Above 2048 cells per row a block holds one row. Call it before the first appendRow(),
    // because rows already stored are not laid out again.
    void setStride(int stride)
    {
        m_stride = std::max(stride, 1);
        m_shift = 0;
        while ((2 << m_shift) * m_stride <= kBlockCells)
            ++m_shift;
        m_mask = (1 << m_shift) - 1;
    }
    int rowCount() const { return m_rows; }
    // With stride 5 (shift 9, mask 511), row 1300 is in block 2 at row 276, so its cells start at
    // index 1380. The pointer stays good while rows are added, because a block never moves once
    // allocated.
    Cell *row(int r) const
    {
        return m_blocks[size_t(r >> m_shift)].get() + size_t(r & m_mask) * size_t(m_stride);
    }
    Cell *appendRow()
    {
        // A new block is due whenever the row number is a multiple of the rows per block, row 0
        // included.
        if ((m_rows & m_mask) == 0)
            m_blocks.emplace_back(new Cell[size_t(m_mask + 1) * size_t(m_stride)]);
        return row(m_rows++);
    }
    void putBytes(const char *p, int n, Cell &c, Cell::Tag tag)
    {
        c.tag = tag;
        c.bytes.length = quint32(n);
        // A value longer than a block gets its own QByteArray; the flag bit in the offset then
        // marks the rest as an index into m_big.
        if (n > kBlockBytes) {
            c.bytes.offset = quint32(m_big.size()) | kBigFlag;
            m_big.emplace_back(p, n);
            return;
        }
        // A value never straddles two blocks. If it does not fit behind m_used, the tail of the
        // current block stays unused and a new block is started.
        if (m_byteBlocks.empty() || m_used + n > kBlockBytes) {
            m_byteBlocks.emplace_back(new char[kBlockBytes]);
            m_used = 0;
        }
        // The offset counts through all byte blocks: byte 100 of block 2 is 2 * 65536 + 100 =
        // 131172, and bytesOf() gets block and position back by division and remainder.
        c.bytes.offset = quint32((m_byteBlocks.size() - 1) * kBlockBytes + size_t(m_used));
        std::memcpy(m_byteBlocks.back().get() + m_used, p, size_t(n));
        m_used += n;
    }
    // A value kept as it is (what the recordset itself writes).
    void box(const QVariant &v, Cell &c)
    {
        // The slot is appended and never reused: encoding a cell anew boxes the new value in a
        // further slot, and the old one lives until the recordset closes.
        c.tag = Cell::Boxed;
        c.bytes.offset = quint32(m_boxed.size());
        m_boxed.push_back(v);
    }
    const QVariant &boxed(const Cell &c) const { return m_boxed[c.bytes.offset]; }
    const char *bytesOf(const Cell &c) const
    {
        if (c.bytes.offset & kBigFlag)
            return m_big[c.bytes.offset & ~kBigFlag].constData();
        return m_byteBlocks[c.bytes.offset / kBlockBytes].get() + c.bytes.offset % kBlockBytes;
    }

private:
    // A Cell takes 16 bytes, eight for the union and the rest for the tag and its padding, so 4096
    // cells make the 64 KiB limit.
    static constexpr int kBlockCells = 4096;
    static constexpr int kBlockBytes = 65536;
    static constexpr quint32 kBigFlag = 0x80000000u;
    int m_stride = 1;
    int m_shift = 0;
    int m_mask = 0;
    int m_rows = 0;
    int m_used = 0;
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_byteBlocks;
    std::vector<QByteArray> m_big;
    // A deque leaves its elements where they are on push_back, so the reference boxed() returns
    // outlives later additions.
    std::deque<QVariant> m_boxed;
};

}  // namespace

// Holds the state behind a Recordset. load() copies the result of a statement into the store,
// order and pos say which stored row is current, and for updatable recordsets mode, buffer and
// dirty hold the row being added or edited until update() writes it to the table and then to the
// store.
class Recordset::Impl {
public:
    struct Column {
        QString name;
        ColumnKind kind = ColumnKind::Plain;
        detail::DeclaredType decl;
        QString table;   // the table the value comes from; empty for an expression
        QString origin;  // the table's column; empty for an expression
        bool writable = false;
    };

    detail::ConnectionPtr conn;
    std::vector<Column> cols;  // the visible columns
    int stride = 0;            // cells per row: the visible columns, then a hidden key
    CellStore store;
    // Deleting takes an entry out of here and leaves the cells in the store, so a position in the
    // recordset and a row number in the store differ after the first deletion.
    std::vector<int> order;  // the rows, in recordset order, as row numbers into cells
    // Runs from -1 (before the first row) to rowCount() (past the last).
    int pos = 0;
    bool afterDelete = false;  // the current row was deleted; pos is the row after it
    QHash<QString, int> exactNames;
    QHash<QString, int> foldedNames;

    // Updatable recordsets.
    bool updatable = false;
    QString table;
    // Index of the hidden cell, always after the visible ones; -1 in a snapshot, which has no key.
    int keyCell = -1;     // where a row keeps its rowid
    int rowidAlias = -1;  // visible column that is the table's INTEGER PRIMARY KEY
    int autoColumn = -1;  // visible auto-increment column
    enum class Mode { None, Adding, Editing } mode = Mode::None;
    // One value per cell, the hidden key included. It counts only while mode is not None; ending
    // an edit leaves old values in it.
    std::vector<QVariant> buffer;
    // One character per cell, '1' where the column is to be written and '0' elsewhere. The whole
    // string is also the key under which inserts and updates cache their statements.
    std::string dirty;
    std::unordered_map<std::string, sqlite3_stmt *> inserts;
    std::unordered_map<std::string, sqlite3_stmt *> updates;
    sqlite3_stmt *deleteStmt = nullptr;
    sqlite3_stmt *reserveStmt = nullptr;
    sqlite3_stmt *seqInsertStmt = nullptr;

    // Runs on close() as well as on destruction. An addNew that was never finished has reserved a
    // key, so that key is flushed first, provided the connection is still open. Finalizing a null
    // statement does nothing, so statements that were never prepared need no test.
    ~Impl()
    {
        if (mode == Mode::Adding && conn && conn->db) {
            try {
                conn->flushPendingKeys();
            } catch (const Error &) {
                // A destructor cannot throw; as on closing, an unwritten counter only lets
                // the key of a deleted row be handed out again.
            }
        }
        for (auto &kv : inserts)
            sqlite3_finalize(kv.second);
        for (auto &kv : updates)
            sqlite3_finalize(kv.second);
        sqlite3_finalize(deleteStmt);
        sqlite3_finalize(reserveStmt);
        sqlite3_finalize(seqInsertStmt);
    }

    int rowCount() const { return int(order.size()); }
    Cell *row(int r) const { return store.row(order[size_t(r)]); }
    QVariant decode(const Cell &c) const;
    void encode(const QVariant &v, Cell &c);
    void loadCell(sqlite3_stmt *stmt, int column, ColumnKind kind, Cell &c);
    bool onRow() const { return pos >= 0 && pos < rowCount() && !afterDelete; }

    void load(sqlite3 *db, sqlite3_stmt *stmt, int hiddenKey, const QString &sql);
    void indexNames(const QString &sql);
    int find(const QString &name) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void requireEditing() const;
    qlonglong reserveKey(sqlite3 *db);
    sqlite3_stmt *prepare(sqlite3 *db, const QString &sql);
    void step(sqlite3 *db, sqlite3_stmt *stmt);
};

// ---------------------------------------------------------------------------

void Recordset::Impl::load(sqlite3 *db, sqlite3_stmt *stmt, int hiddenKey, const QString &sql)
{
    const int n = sqlite3_column_count(stmt);
    // Visible columns keep their order and the hidden key goes last, wherever the statement has
    // it. With the key in statement column 0 and two more columns, source is {1, 2, 0} and keyCell
    // is 2. A visible column's index is therefore also its cell index.
    std::vector<int> source;  // statement column of each cell
    std::vector<ColumnKind> kinds;
    for (int i = 0; i < n; ++i) {
        if (i == hiddenKey)
            continue;
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        c.decl = detail::parseDeclaredType(sqlite3_column_decltype(stmt, i));
        c.kind = c.decl.kind;
        c.table = QString::fromUtf8(sqlite3_column_table_name(stmt, i));
        c.origin = QString::fromUtf8(sqlite3_column_origin_name(stmt, i));
        cols.push_back(c);
        source.push_back(i);
        kinds.push_back(c.kind);
    }
    // The key is loaded as Integer so that its cell has the tag Int and update() and
    // deleteCurrent() can bind its i directly.
    if (hiddenKey >= 0) {
        source.push_back(hiddenKey);
        kinds.push_back(ColumnKind::Integer);
        keyCell = int(source.size()) - 1;
    }
    stride = int(source.size());
    store.setStride(stride);
    indexNames(sql);

    int rc;
    int rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Cell *row = store.appendRow();
        for (int i = 0; i < stride; ++i)
            loadCell(stmt, source[size_t(i)], kinds[size_t(i)], row[i]);
        ++rows;
    }
    // The loop also ends on an error, so a partly read result is thrown away here and not handed
    // out as a complete one.
    if (rc != SQLITE_DONE)
        detail::throwSqlite(db, rc, sql);
    order.resize(size_t(rows));
    for (int i = 0; i < rows; ++i)
        order[size_t(i)] = i;
    pos = 0;
}

// The stored value's own type decides first and the column's declared kind only adjusts it, since
// SQLite lets a column hold values of other types. In a Boolean column the integer 5 becomes true
// and the text "yes" stays text; in a Real column the integer 1 becomes 1.0.
void Recordset::Impl::loadCell(sqlite3_stmt *stmt, int column, ColumnKind kind, Cell &c)
{
    // One call that takes the connection's lock; the value's own readers take
    // none (the connection is used by one thread).
    sqlite3_value *v = sqlite3_column_value(stmt, column);
    const int type = sqlite3_value_type(v);
    switch (type) {
    case SQLITE_INTEGER:
        c.i = sqlite3_value_int64(v);
        if (kind == ColumnKind::Boolean) {
            c.tag = Cell::Bool;
            c.i = c.i != 0;
        } else if (kind == ColumnKind::Real) {
            c.tag = Cell::Real;
            // i and d share storage: the integer is read and converted before d overwrites it.
            c.d = double(c.i);
        } else {
            c.tag = Cell::Int;
        }
        return;
    case SQLITE_FLOAT:
        c.d = sqlite3_value_double(v);
        c.tag = Cell::Real;
        if (kind == ColumnKind::Boolean) {
            c.tag = Cell::Bool;
            c.i = c.d != 0.0;
        }
        return;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool blob = type == SQLITE_BLOB;
        const char *p = blob ? static_cast<const char *>(sqlite3_value_blob(v))
                             : reinterpret_cast<const char *>(sqlite3_value_text(v));
        // The length is asked for after the text or blob pointer, because fetching the text may
        // convert it to UTF-8 and change its byte count.
        const int n = sqlite3_value_bytes(v);
        // Text that does not parse as a date or time falls through and is kept as text, so nothing
        // the table holds is lost. A time without a date gets day 0, which decode() does not read
        // for the tag Time.
        if (!blob && kind == ColumnKind::DateTime) {
            QDate date;
            QTime time;
            const detail::IsoForm form = detail::parseIsoParts(p, n, &date, &time);
            if (form != detail::IsoForm::None) {
                c.when.day = qint32(date.isValid() ? date.toJulianDay() : 0);
                c.when.ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
                c.tag = form == detail::IsoForm::Date   ? Cell::Date
                        : form == detail::IsoForm::Time ? Cell::Time
                                                        : Cell::DateTime;
                return;
            }
        }
        store.putBytes(p, n, c, blob ? Cell::Blob : Cell::Text);
        return;
    }
    default:
        c.tag = Cell::Null;
        return;
    }
}

// Builds a fresh QVariant at each read. SQL NULL comes out as an invalid QVariant, and integers
// always as qlonglong, whatever width the column declares.
QVariant Recordset::Impl::decode(const Cell &c) const
{
    switch (c.tag) {
    case Cell::Null:
        break;
    case Cell::Bool:
        return QVariant(c.i != 0);
    case Cell::Int:
        return QVariant(qlonglong(c.i));
    case Cell::Real:
        return QVariant(c.d);
    case Cell::Text:
        return QVariant(QString::fromUtf8(store.bytesOf(c), qsizetype(c.bytes.length)));
    case Cell::Blob:
        return QVariant(QByteArray(store.bytesOf(c), qsizetype(c.bytes.length)));
    case Cell::Date:
        return QVariant(QDate::fromJulianDay(c.when.day));
    case Cell::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(c.when.ms));
    case Cell::DateTime:
        return QVariant(QDateTime(QDate::fromJulianDay(c.when.day), QTime::fromMSecsSinceStartOfDay(c.when.ms)));
    case Cell::Boxed:
        return store.boxed(c);
    }
    return QVariant();
}

// Used for rows written through the recordset. Bool, double and qlonglong stay in the cell; other
// types, texts and dates among them, are boxed so that they read back exactly as they were set. A
// rowid must arrive as qlonglong, because the key cell is read through i without a look at its
// tag.
void Recordset::Impl::encode(const QVariant &v, Cell &c)
{
    c = Cell();
    if (!v.isValid() || v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Bool:
        c.tag = Cell::Bool;
        c.i = v.toBool();
        return;
    case QMetaType::Double:
        c.tag = Cell::Real;
        c.d = v.toDouble();
        return;
    case QMetaType::LongLong:
        c.tag = Cell::Int;
        c.i = v.toLongLong();
        return;
    default:
        store.box(v, c);
        return;
    }
}

// Field names for lookup: the name itself first; then the table-qualified and
// alias-qualified forms a query gives ("p.name") and the last part of a
// dotted column name.
void Recordset::Impl::indexNames(const QString &sql)
{
    // Finds a table followed by an alias, with or without AS. In "SELECT p.name FROM people AS p"
    // the groups are people and p, so the name column can be found as "people.name" and as
    // "p.name".
    static const QRegularExpression aliasRx(
        QStringLiteral(R"re((?:\bFROM|\bJOIN|,)\s+(\[[^\]]+\]|"[^"]+"|\w+)\s+(?:AS\s+)?(\[[^\]]+\]|"[^"]+"|\w+))re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Without an alias the pattern takes the next word for one: "FROM people WHERE" gives the
    // alias WHERE. These words are therefore refused as aliases.
    static const QStringList keywords = {
        QStringLiteral("where"), QStringLiteral("inner"),   QStringLiteral("left"),   QStringLiteral("right"),
        QStringLiteral("join"),  QStringLiteral("on"),      QStringLiteral("order"),  QStringLiteral("group"),
        QStringLiteral("union"), QStringLiteral("limit"),   QStringLiteral("cross"),  QStringLiteral("outer"),
        QStringLiteral("natural"), QStringLiteral("having"), QStringLiteral("full"), QStringLiteral("using"),
        QStringLiteral("as"),    QStringLiteral("select"),  QStringLiteral("from"),   QStringLiteral("and"),
        QStringLiteral("or"),    QStringLiteral("not")};
    auto unquote = [](QString s) {
        if (s.size() >= 2 && ((s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
                              || (s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))))
            s = s.mid(1, s.size() - 2);
        return s;
    };
    QMultiHash<QString, QString> aliases;  // folded table name -> alias
    bool anyQualified = false;
    for (const Column &c : cols)
        anyQualified = anyQualified || !c.table.isEmpty();
    if (anyQualified && !sql.isEmpty()) {
        auto it = aliasRx.globalMatch(sql);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString alias = unquote(m.captured(2));
            if (keywords.contains(alias, Qt::CaseInsensitive))
                continue;
            aliases.insert(unquote(m.captured(1)).toCaseFolded(), alias);
        }
    }
    // The first column to claim a folded name keeps it. That makes the order of the calls matter:
    // plain names of all the columns are entered before any qualified or shortened form, so a
    // derived form cannot hide a real name.
    auto add = [this](const QString &name, int index) {
        const QString folded = name.toCaseFolded();
        if (!foldedNames.contains(folded))
            foldedNames.insert(folded, index);
    };
    for (int i = 0; i < int(cols.size()); ++i) {
        const QString &name = cols[size_t(i)].name;
        if (!exactNames.contains(name))
            exactNames.insert(name, i);
        add(name, i);
    }
    for (int i = 0; i < int(cols.size()); ++i) {
        const Column &c = cols[size_t(i)];
        if (!c.table.isEmpty()) {
            add(c.table + QLatin1Char('.') + c.origin, i);
            const auto range = aliases.equal_range(c.table.toCaseFolded());
            for (auto a = range.first; a != range.second; ++a)
                add(a.value() + QLatin1Char('.') + c.origin, i);
        }
        const int dot = c.name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            add(c.name.mid(dot + 1), i);
    }
}

// Tries ever looser forms: the exact name, then trimmed and case-folded, then without surrounding
// brackets, then just the part after the last dot. " [Name] " is found as "name" in the third try.
// In the last try the qualifier is ignored. Returns -1 if nothing matches.
int Recordset::Impl::find(const QString &name) const
{
    auto e = exactNames.constFind(name);
    if (e != exactNames.constEnd())
        return e.value();
    const QString folded = name.trimmed().toCaseFolded();
    auto f = foldedNames.constFind(folded);
    if (f != foldedNames.constEnd())
        return f.value();
    if (folded.startsWith(QLatin1Char('[')) && folded.endsWith(QLatin1Char(']'))) {
        f = foldedNames.constFind(folded.mid(1, folded.size() - 2));
        if (f != foldedNames.constEnd())
            return f.value();
    }
    const int dot = folded.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        f = foldedNames.constFind(folded.mid(dot + 1));
        if (f != foldedNames.constEnd())
            return f.value();
    }
    return -1;
}

void Recordset::Impl::requireCurrent() const
{
    // Tested before the position, because after a deletion pos usually points at a valid row, the
    // one that follows, which must not be taken for the current one.
    if (afterDelete)
        throw Error(QStringLiteral("Запись удалена"));
    if (pos < 0 || pos >= rowCount())
        throw Error(QStringLiteral("Нет текущей записи"));
}

void Recordset::Impl::requireUpdatable() const
{
    if (!updatable)
        throw Error(QStringLiteral("Набор записей не допускает изменений"));
    // Called for its check of the connection; the handle it returns is not needed here.
    detail::checkedHandle(conn);
}

void Recordset::Impl::requireEditing() const
{
    if (mode == Mode::None)
        throw Error(QStringLiteral("Изменение без вызова AddNew или Edit"));
}

// Passes ownership of the statement to the caller. The callers keep it in a cached member, which
// the destructor finalizes.
sqlite3_stmt *Recordset::Impl::prepare(sqlite3 *db, const QString &sql)
{
    detail::Statement st(db, sql);
    return st.release();
}

// Runs a cached writing statement to its end. The reset comes before the error is thrown, so the
// statement can be bound and run again after a failure, and scope.done() is reached only on
// success.
void Recordset::Impl::step(sqlite3 *db, sqlite3_stmt *stmt)
{
    detail::WriteScope scope(*conn, stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(stmt)));
    scope.done();
}

// The next auto-increment key, taken at once as the desktop engine does: it
// is readable before the row is written and stays used when the row is not
// (see Connection::keys).
qlonglong Recordset::Impl::reserveKey(sqlite3 *db)
{
    // Two sources give the next key. While the connection's cached state is valid it is one past
    // the last key handed out; otherwise the table is asked again.
    detail::Connection::KeyState &state = conn->keys[table];
    qlonglong next;
    if (conn->keyStateValid(state)) {
        next = state.last + 1;
    } else {
        // Both coalesce calls turn a missing sequence row or an empty table into 0, so the first
        // key of a new table is 1.
        if (!reserveStmt)
            reserveStmt = prepare(db, QStringLiteral("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                                                     "coalesce((SELECT max(rowid) FROM %1), 0)")
                                          .arg(quoteName(table)));
        detail::bindValue(db, reserveStmt, 1, table);
        const int rc = sqlite3_step(reserveStmt);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(reserveStmt);
            detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(reserveStmt)));
        }
        next = std::max(sqlite3_column_int64(reserveStmt, 0), sqlite3_column_int64(reserveStmt, 1));
        sqlite3_reset(reserveStmt);
        // Keys reserved but not yet written are unknown to the table, so the pending mark counts
        // too: with sequence 7, highest rowid 9 and pending 12 the next key is 13.
        next = std::max(next, conn->pendingKeys.value(table, 0)) + 1;
    }
    state.last = next;
    state.changes = sqlite3_total_changes64(db);
    state.generation = conn->generation;
    qlonglong &pending = conn->pendingKeys[table];
    // The mark only rises here; update() removes it once the table has caught up.
    pending = std::max(pending, next);
    return next;
}

// ---------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

// Guards the members that need an open recordset: d is null after close(), after a move and in a
// default-constructed one.
static Recordset::Impl &openImpl(const std::unique_ptr<Recordset::Impl> &d)
{
    if (!d)
        throw Error(QStringLiteral("Набор записей закрыт"));
    return *d;
}

bool Recordset::isOpen() const
{
    return d != nullptr;
}

void Recordset::close()
{
    d.reset();
}

bool Recordset::isUpdatable() const
{
    return d && d->updatable;
}

// With no rows, eof() and bof() are both true. Deleting the last row makes eof() true at once,
// before any moveNext(), because pos then equals the row count.
bool Recordset::eof() const
{
    const Impl &r = openImpl(d);
    return r.rowCount() == 0 || r.pos >= r.rowCount();
}

bool Recordset::bof() const
{
    const Impl &r = openImpl(d);
    return r.rowCount() == 0 || r.pos < 0;
}

void Recordset::moveFirst()
{
    Impl &r = openImpl(d);
    // Moving drops an unfinished addNew or edit: with mode back at None the buffer is no longer
    // read.
    r.mode = Impl::Mode::None;
    r.afterDelete = false;
    // On an empty recordset pos is 0 as well; eof() and bof() look at the row count, so both stay
    // true.
    r.pos = 0;
}

void Recordset::moveNext()
{
    Impl &r = openImpl(d);
    r.mode = Impl::Mode::None;
    // After deleting position 2 of 5, position 2 already holds the former row 3; stepping on would
    // skip it.
    if (r.afterDelete)
        r.afterDelete = false;  // the row after the deleted one is already in place
    else if (r.pos < r.rowCount())
        ++r.pos;
}

void Recordset::movePrevious()
{
    Impl &r = openImpl(d);
    r.mode = Impl::Mode::None;
    r.afterDelete = false;
    // After a deletion this goes to the row before the deleted one. The position stops at -1,
    // where bof() is true.
    if (r.pos >= 0)
        --r.pos;
}

void Recordset::moveLast()
{
    Impl &r = openImpl(d);
    r.mode = Impl::Mode::None;
    r.afterDelete = false;
    r.pos = r.rowCount() == 0 ? 0 : r.rowCount() - 1;
}

int Recordset::recordCount() const
{
    return openImpl(d).rowCount();
}

// Counts from 0. Gives -1 before the first row, past the last and on a deleted row.
int Recordset::absolutePosition() const
{
    const Impl &r = openImpl(d);
    return r.onRow() ? r.pos : -1;
}

void Recordset::setAbsolutePosition(int row)
{
    Impl &r = openImpl(d);
    // Checked before anything changes, so a bad number leaves the position and an edit in progress
    // as they were.
    if (row < 0 || row >= r.rowCount())
        throw Error(QStringLiteral("Нет записи с номером %1").arg(row));
    r.mode = Impl::Mode::None;
    r.afterDelete = false;
    r.pos = row;
}

int Recordset::fieldCount() const
{
    return int(openImpl(d).cols.size());
}

QString Recordset::fieldName(int column) const
{
    const Impl &r = openImpl(d);
    if (column < 0 || column >= int(r.cols.size()))
        throw Error(QStringLiteral("Нет поля с номером %1").arg(column));
    return r.cols[size_t(column)].name;
}

int Recordset::fieldIndex(const QString &name) const
{
    return openImpl(d).find(name);
}

bool Recordset::hasField(const QString &name) const
{
    return openImpl(d).find(name) >= 0;
}

QVariant Recordset::value(int column) const
{
    const Impl &r = openImpl(d);
    if (column < 0 || column >= int(r.cols.size()))
        throw Error(QStringLiteral("Нет поля с номером %1").arg(column));
    // During addNew or edit the buffer is read, so values just set are visible, and no current row
    // is needed. Fields of a new row that were not set read as invalid QVariants.
    if (r.mode != Impl::Mode::None)
        return r.buffer[size_t(column)];
    r.requireCurrent();
    return r.decode(r.row(r.pos)[column]);
}

QVariant Recordset::value(const QString &name) const
{
    const Impl &r = openImpl(d);
    const int column = r.find(name);
    if (column < 0)
        throw Error(QStringLiteral("Элемент не найден в этой коллекции: поле %1").arg(name));
    if (r.mode != Impl::Mode::None)
        return r.buffer[size_t(column)];
    r.requireCurrent();
    return r.decode(r.row(r.pos)[column]);
}

bool Recordset::editing() const
{
    return d && d->mode != Impl::Mode::None;
}

void Recordset::addNew()
{
    Impl &r = openImpl(d);
    r.requireUpdatable();
    sqlite3 *db = detail::checkedHandle(r.conn);
    // Any earlier edit is dropped first, and the mode becomes Adding only as the last step: if
    // reserving the key fails, no half-started row is left open. pos is untouched, so cancelling
    // returns to the same row.
    r.mode = Impl::Mode::None;
    r.buffer.assign(size_t(r.stride), QVariant());
    r.dirty.assign(size_t(r.stride), '0');
    if (r.autoColumn >= 0) {
        r.buffer[size_t(r.autoColumn)] = r.reserveKey(db);
        // Marked as set so that the INSERT writes the reserved key itself and SQLite does not
        // choose another.
        r.dirty[size_t(r.autoColumn)] = '1';
    }
    r.mode = Impl::Mode::Adding;
}

void Recordset::edit()
{
    Impl &r = openImpl(d);
    r.requireUpdatable();
    r.mode = Impl::Mode::None;
    // Comes after the mode is cleared, so a failed edit() on a deleted or absent row leaves no
    // older edit open.
    r.requireCurrent();
    const Cell *row = r.row(r.pos);
    r.buffer.resize(size_t(r.stride));
    for (int i = 0; i < r.stride; ++i)
        r.buffer[size_t(i)] = r.decode(row[i]);
    r.dirty.assign(size_t(r.stride), '0');
    r.mode = Impl::Mode::Editing;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    Impl &r = openImpl(d);
    const int column = r.find(name);
    if (column < 0)
        throw Error(QStringLiteral("Элемент не найден в этой коллекции: поле %1").arg(name));
    setValue(column, value);
}

void Recordset::setValue(int column, const QVariant &value)
{
    Impl &r = openImpl(d);
    r.requireUpdatable();
    r.requireEditing();
    if (column < 0 || column >= int(r.cols.size()))
        throw Error(QStringLiteral("Нет поля с номером %1").arg(column));
    const Impl::Column &c = r.cols[size_t(column)];
    if (!c.writable)
        throw Error(QStringLiteral("Поле %1 нельзя изменить").arg(c.name));
    // The auto-increment key may be replaced while a row is being added, but not once the row
    // exists.
    if (column == r.autoColumn && r.mode == Impl::Mode::Editing)
        throw Error(QStringLiteral("Поле %1 нельзя изменить").arg(c.name));
    QVariant converted;
    // Without a known declared type there is nothing to convert to, so the value is stored as
    // given.
    if (!c.decl.known) {
        converted = value;
    } else if (!convertForField(c.decl.type, c.decl.textLength, value, &converted)) {
        // Tells a text that is too long from one of the wrong type: if the value converts as Memo,
        // the length was the obstacle and the message names the limit. In both cases the buffer
        // keeps its former value, because the conversion goes to a separate variable.
        if (c.decl.type == FieldType::Text && value.isValid()
            && convertForField(FieldType::Memo, 0, value, &converted))
            throw Error(QStringLiteral("Поле %1 слишком мало для вводимых данных (не более %2 знаков)")
                            .arg(c.name)
                            .arg(c.decl.textLength));
        throw Error(QStringLiteral("Несовместимость типов для поля %1: «%2»").arg(c.name, value.toString()));
    }
    r.buffer[size_t(column)] = std::move(converted);
    r.dirty[size_t(column)] = '1';
}

void Recordset::update()
{
    Impl &r = openImpl(d);
    r.requireUpdatable();
    r.requireEditing();
    sqlite3 *db = detail::checkedHandle(r.conn);
    const int visible = int(r.cols.size());
    if (r.mode == Impl::Mode::Adding) {
        // One INSERT per set of filled columns. With visible columns id, name and note plus the
        // hidden key, setting the first two gives the pattern "1100" and a statement with two
        // marks. If preparing throws, the entry stays null and the next try prepares it again.
        sqlite3_stmt *&stmt = r.inserts[r.dirty];
        if (!stmt) {
            QStringList names, marks;
            for (int i = 0; i < visible; ++i)
                if (r.dirty[size_t(i)] == '1') {
                    // The table's own column name is used, since the query may have renamed the
                    // column.
                    names << quoteName(r.cols[size_t(i)].origin);
                    marks << QStringLiteral("?");
                }
            stmt = r.prepare(db, names.isEmpty()
                                     ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(r.table))
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoteName(r.table), names.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", "))));
        }
        // Goes through the columns in the same order as the statement was built, so that each
        // value meets its mark.
        int index = 0;
        for (int i = 0; i < visible; ++i)
            if (r.dirty[size_t(i)] == '1')
                detail::bindValue(db, stmt, ++index, r.buffer[size_t(i)]);
        // Looked up before the insert, because the insert raises the change count recorded in the
        // state; afterwards the state is stamped with the new count.
        detail::Connection::KeyState *keys = nullptr;
        if (r.autoColumn >= 0) {
            auto it = r.conn->keys.find(r.table);
            if (it != r.conn->keys.end() && r.conn->keyStateValid(*it))
                keys = &*it;
        }
        r.step(db, stmt);
        const qlonglong rowid = sqlite3_last_insert_rowid(db);
        if (r.autoColumn >= 0) {
            // The key is in the table now, and SQLite has raised the sequence to it.
            auto pending = r.conn->pendingKeys.find(r.table);
            // A higher reserved key must survive: if one recordset reserved 13 and another 14,
            // writing 13 leaves the mark at 14.
            if (pending != r.conn->pendingKeys.end() && *pending <= rowid)
                r.conn->pendingKeys.erase(pending);
            if (keys) {
                keys->last = std::max(keys->last, rowid);
                keys->changes = sqlite3_total_changes64(db);
            }
        }
        // The new row needs its rowid in the hidden cell, or a later edit or deletion could not
        // find it in the table.
        if (r.keyCell >= 0)
            r.buffer[size_t(r.keyCell)] = rowid;
        if (r.rowidAlias >= 0 && r.keyCell != r.rowidAlias)
            r.buffer[size_t(r.rowidAlias)] = rowid;
        // Taken before appendRow() raises the count. The row joins the order only after its cells
        // are filled, and then becomes the current one.
        const int rowNumber = r.store.rowCount();
        Cell *row = r.store.appendRow();
        for (int i = 0; i < r.stride; ++i)
            r.encode(r.buffer[size_t(i)], row[i]);
        r.order.push_back(rowNumber);
        r.pos = r.rowCount() - 1;
        r.afterDelete = false;
        r.mode = Impl::Mode::None;
        return;
    }

    // Editing.
    if (r.dirty.find('1') == std::string::npos) {
        r.mode = Impl::Mode::None;
        return;
    }
    r.requireCurrent();
    sqlite3_stmt *&stmt = r.updates[r.dirty];
    if (!stmt) {
        QStringList sets;
        for (int i = 0; i < visible; ++i)
            if (r.dirty[size_t(i)] == '1')
                sets << quoteName(r.cols[size_t(i)].origin) + QStringLiteral(" = ?");
        stmt = r.prepare(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                 .arg(quoteName(r.table), sets.join(QStringLiteral(", "))));
    }
    int index = 0;
    for (int i = 0; i < visible; ++i)
        if (r.dirty[size_t(i)] == '1')
            detail::bindValue(db, stmt, ++index, r.buffer[size_t(i)]);
    // The key comes from the stored row, not from the buffer: when the edit changes the INTEGER
    // PRIMARY KEY, the row is still under its old rowid.
    sqlite3_bind_int64(stmt, ++index, r.row(r.pos)[r.keyCell].i);
    r.step(db, stmt);
    // No row with this key is left in the table. The stored row is unchanged and the edit stays
    // open, so the entered values can still be read.
    if (sqlite3_changes(db) == 0)
        throw Error(QStringLiteral("Запись удалена: изменение не сохранено"));
    // The primary key column is the rowid, so a new value there moves the row; without this copy
    // the next edit or deletion would look for the old key.
    if (r.rowidAlias >= 0 && r.dirty[size_t(r.rowidAlias)] == '1' && r.keyCell != r.rowidAlias)
        r.buffer[size_t(r.keyCell)] = r.buffer[size_t(r.rowidAlias)];
    Cell *row = r.row(r.pos);
    for (int i = 0; i < r.stride; ++i)
        if (r.dirty[size_t(i)] == '1' || i == r.keyCell)
            r.encode(r.buffer[size_t(i)], row[i]);
    r.mode = Impl::Mode::None;
}

void Recordset::cancelUpdate()
{
    Impl &r = openImpl(d);
    const bool adding = r.mode == Impl::Mode::Adding;
    // Cleared before the flush, so the edit is over even if writing the counter fails.
    r.mode = Impl::Mode::None;
    if (adding && r.conn && r.conn->db)
        r.conn->flushPendingKeys();  // the reserved key stays used
}

void Recordset::deleteCurrent()
{
    Impl &r = openImpl(d);
    r.requireUpdatable();
    r.mode = Impl::Mode::None;
    // Also refuses a second deletion before a move, which would otherwise hit the following row.
    r.requireCurrent();
    sqlite3 *db = detail::checkedHandle(r.conn);
    if (!r.deleteStmt)
        r.deleteStmt = r.prepare(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteName(r.table)));
    sqlite3_bind_int64(r.deleteStmt, 1, r.row(r.pos)[r.keyCell].i);
    r.step(db, r.deleteStmt);
    // The positions behind the deleted row move down by one, so pos now names the next row;
    // afterDelete records that for moveNext() and requireCurrent().
    r.order.erase(r.order.begin() + r.pos);
    r.afterDelete = true;
}

// ---------------------------------------------------------------------------
// Making recordsets (Database members, here beside the recordset's insides).

// A bare table or query name stands for all its rows, as the engine allows.
static QString selectAllOf(const Database &db, const QString &sqlOrName)
{
    // Text with a space, line break, tab or parenthesis is taken for SQL and returned as it came.
    // A single word is looked up among the tables first and then the queries; an unknown one is
    // also returned unchanged, and preparing it reports the error.
    const QString name = sqlOrName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\n'))
        || name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('(')))
        return sqlOrName;
    QString stored = db.tableNameAsStored(name);
    if (stored.isEmpty()) {
        for (const QString &q : db.queryNames())
            if (q.compare(name, Qt::CaseInsensitive) == 0 || q.toCaseFolded() == name.toCaseFolded())
                stored = q;
    }
    return stored.isEmpty() ? sqlOrName : QStringLiteral("SELECT * FROM ") + quoteName(stored);
}

Recordset Database::snapshot(const QString &sqlOrName, const Params &params)
{
    sqlite3 *db = d->db();
    const QString sql = selectAllOf(*this, sqlOrName);
    detail::Statement st(db, sql);
    detail::bindParams(db, st.get(), params);
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = d->conn;
    // No hidden key and no makeUpdatable(), so the recordset is read-only. All rows are read here;
    // changes made to the table later do not show.
    impl->load(db, st.get(), -1, sql);
    return Recordset(std::move(impl));
}

// Marks the writable columns and the keys of an updatable recordset on table.
static void makeUpdatable(sqlite3 *db, Recordset::Impl &r, const QString &table)
{
    // Must follow load(), which fills the columns examined below.
    r.updatable = true;
    r.table = table;
    const QString autoCol = detail::autoIncrementColumn(db, table);
    QString rowidCol;
    {
        detail::Statement st(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
        detail::bindValue(db, st.get(), 1, table);
        int pkCount = 0;
        QString pkName, pkType;
        while (st.step()) {
            if (sqlite3_column_int(st.get(), 2) > 0) {
                ++pkCount;
                pkName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
                pkType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
            }
        }
        // In SQLite a single key column declared exactly INTEGER is another name for the rowid. A
        // key of two columns, or one declared INT, is not, and rowidCol stays empty.
        if (pkCount == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            rowidCol = pkName;
    }
    for (int i = 0; i < int(r.cols.size()); ++i) {
        Recordset::Impl::Column &c = r.cols[size_t(i)];
        // Expressions have no origin column and cannot be written. If a query selects the key
        // twice, the first occurrence is the one remembered below.
        c.writable = !c.origin.isEmpty() && c.table.compare(table, Qt::CaseInsensitive) == 0;
        if (!c.writable)
            continue;
        if (!rowidCol.isEmpty() && c.origin.compare(rowidCol, Qt::CaseInsensitive) == 0 && r.rowidAlias < 0)
            r.rowidAlias = i;
        if (!autoCol.isEmpty() && c.origin.compare(autoCol, Qt::CaseInsensitive) == 0 && r.autoColumn < 0)
            r.autoColumn = i;
    }
}

Recordset Database::openTable(const QString &table)
{
    sqlite3 *db = d->db();
    const QString stored = tableNameAsStored(table);
    if (stored.isEmpty())
        throw Error(QStringLiteral("Таблица %1 не найдена").arg(table));
    // The rowid is added as the last column, so it is the hidden key at index column count minus
    // one.
    const QString sql = QStringLiteral("SELECT *, rowid FROM %1").arg(quoteName(stored));
    detail::Statement st(db, sql);
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = d->conn;
    impl->load(db, st.get(), sqlite3_column_count(st.get()) - 1, sql);
    makeUpdatable(db, *impl, stored);
    return Recordset(std::move(impl));
}

Recordset Database::openDynaset(const QString &sqlOrName, const Params &params)
{
    sqlite3 *db = d->db();
    // A plain table name without parameters needs no search for a key expression.
    if (params.isEmpty() && !tableNameAsStored(sqlOrName.trimmed()).isEmpty())
        return openTable(sqlOrName.trimmed());
    const QString sql = selectAllOf(*this, sqlOrName);
    QString table;
    {
        // Prepared to inspect its columns and never stepped. Expressions have no table name and
        // are passed over; all real columns must come from one table, since update() writes to
        // one.
        detail::Statement probe(db, sql);
        const int n = sqlite3_column_count(probe.get());
        for (int i = 0; i < n; ++i) {
            const char *t = sqlite3_column_table_name(probe.get(), i);
            if (!t)
                continue;
            const QString name = QString::fromUtf8(t);
            if (table.isEmpty())
                table = name;
            else if (table.compare(name, Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("Запрос выбирает поля нескольких таблиц, его набор записей нельзя изменять"),
                            0, sql);
        }
    }
    if (table.isEmpty())
        throw Error(QStringLiteral("Запрос не выбирает полей таблицы, его набор записей нельзя изменять"), 0, sql);

    // The rowid is read as a hidden first column: "SELECT <key>, ...".
    static const QRegularExpression head(QStringLiteral(R"(^\s*SELECT\s+(?:ALL\s+)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression distinct(QStringLiteral(R"(^\s*SELECT\s+DISTINCT)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The match end is where the key is inserted. DISTINCT needs its own test because the first
    // pattern accepts it too; a unique key in the select list would make all rows distinct.
    const auto m = head.match(sql);
    if (!m.hasMatch() || distinct.match(sql).hasMatch())
        throw Error(QStringLiteral("Набор записей этого запроса нельзя изменять"), 0, sql);
    // SQLite itself decides which spelling works: plain rowid is ambiguous in a join, and the
    // table name cannot qualify a column once the table has an alias, which is why the aliases
    // found in the query are tried as well.
    QStringList candidates{QStringLiteral("rowid"), quoteName(table) + QStringLiteral(".rowid")};
    static const QRegularExpression aliasRx(
        QStringLiteral(R"re((?:\bFROM|\bJOIN|,)\s+(?:\[([^\]]+)\]|"([^"]+)"|(\w+))\s+(?:AS\s+)?(\w+))re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = aliasRx.globalMatch(sql); it.hasNext();) {
        const auto a = it.next();
        const QString name = a.captured(1) + a.captured(2) + a.captured(3);
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            candidates << a.captured(4) + QStringLiteral(".rowid");
    }
    for (const QString &key : candidates) {
        // For example "SELECT name FROM items" becomes "SELECT rowid AS "__dao_key", name FROM
        // items". A UNION fails to prepare, because its first SELECT gains a column and the others
        // do not.
        const QString keyed = sql.left(m.capturedEnd()) + key + QStringLiteral(" AS \"__dao_key\", ")
                              + sql.mid(m.capturedEnd());
        sqlite3_stmt *raw = nullptr;
        const QByteArray text = keyed.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK || !raw) {
            sqlite3_finalize(raw);
            continue;
        }
        // A key that prepares may still belong to another table of the join; using it would change
        // the wrong rows.
        const char *keyTable = sqlite3_column_table_name(raw, 0);
        if (!keyTable || table.compare(QString::fromUtf8(keyTable), Qt::CaseInsensitive) != 0) {
            sqlite3_finalize(raw);
            continue;
        }
        // From here on the statement is released on return and also when binding or loading
        // throws.
        struct Fin {
            sqlite3_stmt *s;
            ~Fin() { sqlite3_finalize(s); }
        } fin{raw};
        detail::bindParams(db, raw, params);
        auto impl = std::make_unique<Recordset::Impl>();
        impl->conn = d->conn;
        // Gets the caller's query, not the extended one, so error texts and the search for aliases
        // refer to what was asked.
        impl->load(db, raw, 0, sql);
        makeUpdatable(db, *impl, table);
        return Recordset(std::move(impl));
    }
    throw Error(QStringLiteral("Набор записей этого запроса нельзя изменять: не найден ключ таблицы %1").arg(table), 0,
                sql);
}

}  // namespace dao
