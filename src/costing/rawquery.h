#pragma once
// Bulk reads of the costing caches straight through the SQLite statement
// API of the open connection: tens of thousands of rows without building a
// recordset of variants. Only the preloads use it; every other read goes
// through the database layer.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <functional>

struct sqlite3_stmt;

namespace dao { class Database; }

namespace costing::detail {

// Runs sql with positional parameters (integers, doubles or texts) and calls
// row for every result row; throws dao::Error on a failure.
void forEachRow(dao::Database &db, const QString &sql, const QVariantList &params,
                const std::function<void(sqlite3_stmt *)> &row);

// The same, for a reader that may have all it needs before the last row:
// row answers whether to read on, and the read stops at its first false.
void forEachRowWhile(dao::Database &db, const QString &sql, const QVariantList &params,
                     const std::function<bool(sqlite3_stmt *)> &row);

// A column as the database layer reads it (integer, double, text or null).
QVariant columnValue(sqlite3_stmt *st, int column);

// Ids as one JSON list, bound as one parameter and read back with json_each.
QString jsonIds(const QList<int> &ids);

}  // namespace costing::detail
