#pragma once
// Helpers shared by the files of the database-structure module.

#include "db/schema.h"
#include "platform/dao/dao.h"

#include <QtCore/QString>

#include <exception>

namespace db::detail {

// An identifier quoted for SQL ("5week", "№docum").
QString q(const QString &name);
// The condition that picks a table's first row (in the table's own order).
QString firstRowCondition(const QString &table);
// Whether the table holds the field (letter case ignored); false on failure.
bool hasField(dao::Database &db, const QString &table, const QString &field);
// The leading number of a text (an optional sign, digits, a point and
// digits; a comma taken as the point when asked); 0 when the text does not
// begin with one.
double leadingNumber(QStringView text, bool commaIsPoint = false);
// Writes a step of the open run that failed and was passed over to the
// action log, so support can see it; the run goes on.
void logPassedOver(const QString &what, const std::exception &e);
// Runs a statement and passes over a failure (written to the action log).
void executeQuietly(dao::Database &db, const QString &sql, const dao::Params &params = {});
// In a catch block that passes a failure over: throws the error again when
// it is a full disk.
void rethrowDiskFull();
// In a catch block: the text of a full disk (after a blank) when that is
// the error being handled, else empty; for the messages of the open run.
QString diskFullNote();

// The initial rows of an extended table that the open run has just created.
// Failing statements are passed over.
void writeInitialRows(dao::Database &db, const TableDefinition &def);

// The phases of the open run after the extended tables. Each answers false
// after it has shown its failure message.
bool applyUpgradeSteps(dao::Database &db);
void repairDailyNeedShares(dao::Database &db);
bool applyTypePasses(dao::Database &db);
void indexPass(dao::Database &db);
// Indexes the stock balances read through, and those of the lookups of
// products and cards by name (after indexPass, which gives only tables of
// one index their id indexes).
void stockIndexPass(dao::Database &db);
void stampProgramVersion(dao::Database &db);

}  // namespace db::detail
