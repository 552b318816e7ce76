#pragma once
// The move to a new database: a new file that takes the kitchen along and
// leaves its documents behind.
//
// The new file holds the structure of the current one and, row for row with
// their keys, every table that moveTableRole calls Carried: the reference
// books and settings (products and groups, units, vitamins, dishes with their
// cards, outputs and vitamin content, consumer and menu types, meals, food and
// physiological norms, plan-menus and planned days, suppliers, storages,
// substitutions, seasonal losses, distributions, rooms and equipment,
// automatic-ordering parameters, users, the INF row). The stock on hand on the
// starting day comes as one approved receipt per storage dated that day,
// holding each lot still open then (counted on the day and not used up, by
// the rules of costing/stocklots.h) under its own key, with its balance as its
// quantity and its price, dates, product, unit and storage as they are. Every
// document and its lines (LeftBehind), every other receipt and every lot used
// up or not yet counted on the day stay in the old file only; the working
// copies and scratch tables (Emptied) start empty.
//
// The current file is only read. The new one is built beside the target
// under a temporary name: a copy of the current file, then one transaction
// that deletes what stays behind and writes the opening receipts, then a
// compaction and a check against the current file (every carried table the
// same rows, every product's stock on the day the same, nothing left behind
// present); only then is it renamed to the target. Any failure removes the
// temporary file: the target never exists half made.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao { class Database; }

namespace db {

enum class MoveTableRole {
    Carried,     // a reference book or setting: every row as it stands
    LeftBehind,  // a document or its lines: stays in the old file only
    Emptied,     // a working copy or scratch table: starts empty
    Receipts,    // the receipts: the new file holds only its opening receipts
    Lots,        // the stock lots: only those open on the starting day
};

// The role of a table of the schema (names compared without letter case); a
// table the schema does not know is carried as it is.
MoveTableRole moveTableRole(const QString &table);
// Every table the structure creates (the base tables and the extended tables
// that are made), in the schema's order.
QStringList schemaTableNames();

struct MoveRequest {
    QString target;   // the new file; must not exist
    QDate startDate;  // the day the new file starts from
};

struct MoveResult {
    bool ok = false;
    QString error;     // why it failed, in Russian
    int receipts = 0;  // opening receipts written
    int lots = 0;      // lots carried
};

// Builds the new file at request.target from `current` (only read). On
// failure nothing is left at the target nor beside it.
MoveResult BuildMovedDatabase(dao::Database &current, const MoveRequest &request);

// The program's move: builds the new file from the open database, opens it
// and only then makes it the program's database (DatabasePath and the setting
// "User"/"DB"); the old file is closed as it was and named in the closing
// message. Any failure runs MoveToNewDatabaseFailed with the open database
// still the old one.
bool MoveToNewDatabase(const MoveRequest &request);
// The failure path: the file DatabasePath names is the open database again
// (opened exclusively when another was open), the status bar says the move
// was not made and the action log holds the reason and the failure line.
// No message box.
void MoveToNewDatabaseFailed(const QString &reason = {});

}  // namespace db
