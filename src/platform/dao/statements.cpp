// Statements: preparing and caching them, running them with their
// parameters, many rows inserted or replaced at a time, a single value read.

#include "platform/dao/dao_p.h"
#include "platform/dao/rowreader.h"

#include <algorithm>
#include <cstring>

namespace dao {

namespace {

// Walks to the closing NUL, jumping over blanks, semicolons and comments: "; -- end" gives true,
// while "; SELECT 1" stops at the S and gives false. Reading p[1] is within the text, because p[0]
// is not the NUL there.
bool onlyBlanks(const char *p)
{
    // Blanks, semicolons and comments may follow the last statement.
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            // An unclosed comment runs to the end of the text, as SQLite itself reads it.
            if (!end)
                return true;
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// The first statement of `text` (UTF-8, NUL-terminated) prepared on db, or
// nullptr for blanks and comments only. *tail: where the text goes on after
// it, nullptr when only blanks, semicolons and comments follow. Throws the
// engine's error naming `sql`.
sqlite3_stmt *prepareFirst(sqlite3 *db, const char *text, int size, const QString &sql, const char **tail)
{
    sqlite3_stmt *stmt = nullptr;
    const char *rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, text, size, &stmt, &rest);
    if (rc != SQLITE_OK) {
        // A failed prepare leaves stmt null and finalizing null does nothing, so the error
        // throwSqlite reads from db is still the one of the prepare.
        sqlite3_finalize(stmt);
        detail::throwSqlite(db, rc, sql);
    }
    *tail = rest && !onlyBlanks(rest) ? rest : nullptr;
    return stmt;
}

}  // namespace

// The caller owns the statement it gets and has to give it back to the cache or finalize it. Null
// means one of two things: blanks and comments only, or, with *script set to true, a text of
// several statements that the caller must run piece by piece. Without a script pointer such a text
// is an error.
sqlite3_stmt *detail::takeOrPrepare(const ConnectionPtr &conn, const QString &sql, bool *script)
{
    sqlite3 *db = checkedHandle(conn);
    // A cached text was a single statement when it was prepared, so the check for a tail is not
    // needed again.
    if (sqlite3_stmt *cached = conn->take(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *stmt = prepareFirst(db, text.constData(), int(text.size()), sql, &tail);
    if (!tail)
        return stmt;
    // More than one statement: never cached, as the first would then run
    // alone for the whole text.
    sqlite3_finalize(stmt);
    if (!script)
        throw Error(QStringLiteral("Запрос может содержать только один оператор"), 0, sql);
    *script = true;
    return nullptr;
}

namespace {

// Runs fn on a prepared statement of sql, taken from and given back to the
// connection's cache. A text of several statements runs them one by one
// (then only without parameters).
template <typename Bind, typename Fn>
void withBoundStatement(const detail::ConnectionPtr &conn, const QString &sql, bool bound, Bind &&bind, Fn &&fn)
{
    sqlite3 *db = detail::checkedHandle(conn);
    bool script = false;
    sqlite3_stmt *stmt = detail::takeOrPrepare(conn, sql, &script);
    if (script) {
        // Each statement in turn.
        if (bound)
            throw Error(QStringLiteral("Параметры можно передать только одному оператору"), 0, sql);
        const QByteArray text = sql.toUtf8();
        const char *p = text.constData();
        const char *end = p + text.size();
        while (p) {
            const char *tail = nullptr;
            // Each statement is prepared only after the one before it has run: in "CREATE TABLE
            // t(a); INSERT INTO t VALUES(1)" the INSERT cannot be compiled until t exists. An
            // error names the rest of the text from this statement on.
            stmt = prepareFirst(db, p, int(end - p), QString::fromUtf8(p, int(end - p)), &tail);
            if (!stmt)
                break;
            // Finalizes at the end of each turn, and also when fn throws.
            struct Fin {
                sqlite3_stmt *s;
                ~Fin() { sqlite3_finalize(s); }
            } fin{stmt};
            fn(db, stmt);
            p = tail;
        }
        return;
    }
    if (!stmt)
        return;  // only blanks or comments
    // Gives the statement back on every way out, including a throw from bind or fn.
    struct Back {
        const detail::ConnectionPtr &conn;
        const QString &sql;
        sqlite3_stmt *s;
        ~Back() { conn->giveBack(sql, s); }
    } back{conn, sql, stmt};
    bind(db, stmt);
    fn(db, stmt);
}

template <typename Fn>
void withStatement(const detail::ConnectionPtr &conn, const QString &sql, const Params &params, Fn &&fn)
{
    withBoundStatement(
        conn, sql, !params.isEmpty(), [&](sqlite3 *db, sqlite3_stmt *stmt) { detail::bindParams(db, stmt, params); },
        std::forward<Fn>(fn));
}

}  // namespace

void Database::execute(const QString &sql, const Params &params)
{
    executeBound(sql, !params.isEmpty(), [&](sqlite3 *db, sqlite3_stmt *stmt) { detail::bindParams(db, stmt, params); });
}

void Database::executeBound(const QString &sql, bool bound, const std::function<void(sqlite3 *, sqlite3_stmt *)> &bind)
{
    // Comes first because it throws for a missing or closed connection; the lines below use the
    // connection without a test of their own.
    detail::checkedHandle(d->conn);
    d->conn->flushPendingKeys();
    ++d->conn->generation;
    withBoundStatement(d->conn, sql, bound, bind, [&](sqlite3 *db, sqlite3_stmt *stmt) {
        detail::WriteScope scope(*d->conn, stmt);
        int rc;
        // Rows a statement returns are dropped, but it has to be stepped until SQLITE_DONE to run
        // to its end.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(stmt)));
        // In a text of several statements this runs after each, so the value read after the last
        // one stays.
        d->changes = sqlite3_changes(db);
        // Reached only on success: a throw above leaves the scope without done().
        scope.done();
    });
}

// Holds a statement of its own, outside the connection's cache, for as long as the object lives.
// The text must be exactly one statement: blanks only, or a second statement after the first, is
// refused.
PreparedStatement::PreparedStatement(Database &db, const QString &sql) : m_db(db), m_sql(sql)
{
    sqlite3 *h = detail::checkedHandle(db.d->conn);
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    m_stmt = prepareFirst(h, text.constData(), int(text.size()), sql, &tail);
    if (!m_stmt || tail) {
        // The destructor will not run after this throw, so the statement is released here; it may
        // be null, which finalize accepts.
        sqlite3_finalize(m_stmt);
        throw Error(QStringLiteral("Подготовить можно только один оператор"), 0, sql);
    }
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_stmt);
}

void PreparedStatement::execute(const Params &params)
{
    const detail::ConnectionPtr &conn = m_db.d->conn;
    sqlite3 *h = detail::checkedHandle(conn);
    conn->flushPendingKeys();
    ++conn->generation;
    // Leaves the statement ready for the next call whatever happens, also when binding fails
    // halfway. Resetting alone keeps the old values bound, hence the second call.
    struct Reset {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{m_stmt};
    detail::bindParams(h, m_stmt, params);
    detail::WriteScope scope(*conn, m_stmt);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        detail::throwSqlite(h, rc, m_sql);
    m_db.d->changes = sqlite3_changes(h);
    scope.done();
}

// Writes the rows with as few INSERT statements as the parameter limit allows. With no columns
// named, the first row sets the width. All rows are checked against it before anything is written.
// The batches are separate statements and no transaction is opened here, so it is the caller's
// transaction that makes them stand or fall together.
void insertRows(Database &db, const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return;
    const int width = int(columns.isEmpty() ? rows.front().size() : columns.size());
    if (width == 0)
        throw Error(QStringLiteral("Нет значений для вставки"), 0, table);
    for (const QVariantList &row : rows)
        if (row.size() != width)
            throw Error(QStringLiteral("Строке для вставки нужно значений: %1, передано: %2").arg(width).arg(row.size()),
                        0, table);
    // 999 parameters: the least limit an engine build has.
    const size_t chunk = size_t(std::max(1, 999 / width));
    const QString head = QStringLiteral("INSERT INTO ") + table
                         + (columns.isEmpty() ? QString() : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'))
                         + QStringLiteral(" VALUES ");
    const QString one = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    auto statement = [&](size_t count) { return head + QStringList(int(count), one).join(QLatin1Char(',')); };
    // The full batches share one text and so can reuse one cached statement; only a shorter last
    // batch needs another.
    const QString full = statement(std::min(chunk, rows.size()));
    for (size_t start = 0; start < rows.size(); start += chunk) {
        const size_t end = std::min(rows.size(), start + chunk);
        // Each value bound from its row, in place.
        db.executeBound(end - start == std::min(chunk, rows.size()) ? full : statement(end - start), true,
                        [&](sqlite3 *h, sqlite3_stmt *stmt) {
                            // Parameters count from 1 and run on across the rows: with 3 columns
                            // the second row of a batch starts at 4.
                            int index = 1;
                            for (size_t i = start; i < end; ++i)
                                for (const QVariant &value : rows[i])
                                    detail::bindValue(h, stmt, index++, value);
                        });
    }
}

namespace {

// Whether `value`, written into a number column, would be stored as the
// reader's column holds it now.
bool storedAs(const RowReader &stored, int column, const QVariant &value)
{
    // Null equals only null, never 0 or an empty text.
    if (stored.isNull(column) || value.isNull())
        return stored.isNull(column) && value.isNull();
    const RowReader::Type type = stored.type(column);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return type == RowReader::Type::Integer ? stored.toInt64(column) == value.toLongLong()
                                                : type == RowReader::Type::Double && stored.toDouble(column) == value.toDouble();
    case QMetaType::Double:
        return (type == RowReader::Type::Double || type == RowReader::Type::Integer) &&
               stored.toDouble(column) == value.toDouble();
    // Texts, dates and other types count as changed, which costs a rewrite of the row but never
    // keeps a stale one.
    default: return false;
    }
}

}  // namespace

// Makes the owner's rows equal to `rows`, touching only what follows the first difference, and
// returns how many leading rows stayed. Stored keys 10, 11, 12 holding A, B, C against new rows A,
// X, C keep one row, delete keys from 11 on and insert X and C. The columns must include the owner
// column, since the inserted rows get no other values.
int replaceRows(Database &db, const QString &table, const QString &key, const QString &ownerColumn,
                const QVariant &owner, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    const int width = int(columns.size());
    for (const QVariantList &row : rows)
        if (row.size() != width)
            throw Error(QStringLiteral("В строке %1 значений, а полей %2").arg(row.size()).arg(width), 0, table);
    size_t kept = 0;
    std::optional<qint64> firstGone;  // the key of the owner's first row that does not stay
    {
        // The order by key is what lets a single "key >= first" delete cover the whole rest. The
        // braces end the reader before the table is changed.
        RowReader stored(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                 .arg(key, columns.join(QStringLiteral(", ")), table, ownerColumn),
                         {owner});
        while (stored.next()) {
            // A stored row beyond the last new one never matches, so surplus rows are deleted from
            // there on.
            bool same = kept < rows.size();
            for (int c = 0; same && c < width; ++c)
                same = storedAs(stored, c + 1, rows[kept][c]);
            if (!same) {
                firstGone = stored.toInt64(0);
                break;
            }
            ++kept;
        }
    }
    if (firstGone)
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 >= ?").arg(table, ownerColumn, key),
                   {owner, *firstGone});
    if (kept < rows.size())
        insertRows(db, table, columns, std::vector<QVariantList>(rows.begin() + std::ptrdiff_t(kept), rows.end()));
    return int(kept);
}

int Database::changes() const
{
    return d->changes;
}

qlonglong Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(d->db());
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    // Stays an invalid QVariant when the query returns no row.
    QVariant result;
    withStatement(d->conn, sql, params, [&](sqlite3 *db, sqlite3_stmt *stmt) {
        detail::WriteScope scope(*d->conn, stmt);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // Read before the reset below, which ends the row. An expression such as COUNT(*) has
            // no declared type; the null pointer then gives the default kind.
            result = detail::readColumn(stmt, 0, detail::parseDeclaredType(sqlite3_column_decltype(stmt, 0)).kind);
        } else if (rc != SQLITE_DONE) {
            detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(stmt)));
        }
        if (rc == SQLITE_ROW)
            sqlite3_reset(stmt);  // a write is over only once its statement is
        scope.done();
    });
    return result;
}

}  // namespace dao
