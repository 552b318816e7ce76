/*
 * Runs one read-only query and hands its rows over one at a time. The constructor takes the
 * statement from the connection's cache or prepares it, refuses one that writes and binds the
 * parameters; next() then steps it, and the column getters read the row it stands on. The
 * destructor gives the statement back under its SQL text. The shared pointer keeps the connection
 * object alive as long as the reader.
 */
#include "platform/dao/rowreader.h"

#include "platform/dao/dao_p.h"

namespace dao {

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params)
    : m_conn(db.d->conn), m_sql(sql)
{
    sqlite3 *h = detail::checkedHandle(m_conn);
    m_stmt = detail::takeOrPrepare(m_conn, sql);
    if (!m_stmt)
        throw Error(QStringLiteral("Пустой запрос"), 0, sql);
    if (!sqlite3_stmt_readonly(m_stmt)) {
        // Finalized rather than given back: a refused statement does not return to the cache from
        // here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(QStringLiteral("Запрос чтения не может изменять данные"), 0, sql);
    }
    try {
        detail::bindParams(h, m_stmt, Params(params));
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the statement goes back
        // here.
        m_conn->giveBack(m_sql, m_stmt);
        m_stmt = nullptr;
        throw;
    }
}

RowReader::~RowReader()
{
    if (m_stmt)
        m_conn->giveBack(m_sql, m_stmt);
}

bool RowReader::next()
{
    // After false a further call would run the query again, as SQLite resets a finished statement
    // by itself.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    detail::throwSqlite(m_conn->db, rc, m_sql);
}

RowReader::Type RowReader::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Double;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int RowReader::toInt(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

qint64 RowReader::toInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double RowReader::toDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString RowReader::text(int column) const
{
    // The text is asked for before its byte count, since the conversion to UTF-8 can change the
    // length.
    const unsigned char *t = sqlite3_column_text(m_stmt, column);
    if (!t)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView RowReader::utf8(int column) const
{
    const unsigned char *t = sqlite3_column_text(m_stmt, column);
    return QByteArrayView(reinterpret_cast<const char *>(t), t ? sqlite3_column_bytes(m_stmt, column) : 0);
}

QVariant RowReader::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(text(column));
    }
}

}  // namespace dao
