#pragma once
// A fast reader of query rows: one statement prepared with positional
// parameters, stepped row by row, each column read as the caller needs it
// (a whole number, a double, a text, a null check) with no recordset of
// variants built. Bulk reads of tens of thousands of rows (the costing
// caches, the plan grid, the menu analyses) use it where a snapshot would
// cost more than the read itself.
//
// It reads through the layer as its other statements do: a closed database
// or a transaction that has ended under its levels is refused before the
// statement runs, and a failure is thrown as dao::Error said in Russian,
// noting a transaction SQLite rolled back. It only reads: a statement that
// would change the database is refused before it runs, and so is a text of
// more than one statement. Prepared statements are reused by their text,
// from the cache Database::execute uses.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <memory>

struct sqlite3_stmt;

namespace dao {

class Database;
namespace detail { struct Connection; }

class RowReader {
public:
    // Prepares sql and binds params to its '?' in order, as Database binds
    // its positional Params. Throws Error when it cannot be prepared or
    // would write.
    RowReader(Database &db, const QString &sql, const QVariantList &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row: false past the last one; throws Error on a
    // failure.
    bool next();

    // The columns of the current row (0-based), read as SQLite converts
    // them: null reads as 0, an empty text or an invalid QVariant.
    enum class Type { Integer, Double, Text, Blob, Null };
    Type type(int column) const;
    bool isNull(int column) const;
    int toInt(int column) const;
    qint64 toInt64(int column) const;
    double toDouble(int column) const;
    QString text(int column) const;  // a null QString for null
    // The column's bytes as UTF-8 text, valid until the next step: its data
    // is null for a null column and ends with a NUL character otherwise.
    QByteArrayView utf8(int column) const;
    // Integer as qlonglong, double, text (or a blob) as QString, null as a
    // null QVariant.
    QVariant value(int column) const;

private:
    std::shared_ptr<detail::Connection> m_conn;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

}  // namespace dao
