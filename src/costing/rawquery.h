#pragma once
// Bulk reads of the costing caches, the plan grid and the menu analyses
// through the database layer's row reader (dao::RowReader): tens of
// thousands of rows read column by column, without building a recordset of
// variants.

#include "platform/dao/rowreader.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <functional>

namespace dao { class Database; }

namespace costing::detail {

// Runs sql with positional parameters and calls row for every result row;
// throws dao::Error on a failure.
void forEachRow(dao::Database &db, const QString &sql, const QVariantList &params,
                const std::function<void(const dao::RowReader &)> &row);

// The same, for a reader that may have all it needs before the last row:
// row answers whether to read on, and the read stops at its first false.
void forEachRowWhile(dao::Database &db, const QString &sql, const QVariantList &params,
                     const std::function<bool(const dao::RowReader &)> &row);

// Ids as one JSON list, bound as one parameter and read back with json_each.
QString jsonIds(const QList<int> &ids);

}  // namespace costing::detail
