#pragma once
// Program-wide values: the current database and the start-up options.
// (Writes are counted by the database layer itself, dao::Database::writeCount.)
// Windows and commands hand ids to each other through their
// requests and results, never through here. One instance for the whole run:
// core::state().
//
// What one window chose stays in that window: a list window's in its
// controller (lists::ListController::memory(): what keyFind opens, the
// storage of the stock import, the outputs editor's last choice), a
// menu-requirement window's running posting in its controller. The one
// program-wide search keeps its state and its dialog in the search module
// (editor/referencesearch.h, editor/searchcommands.cpp).
//
// Flags are bools here (the database stores -1/0; in memory a bool is the
// honest type). Keys are 32-bit, counts never 16-bit.

#include "core/database.h"
#include "core/statereset.h"

#include <QtCore/QString>

namespace core {

struct AppState {
    // Start-up values.
    QString DatabasePath;         // the current database's file (setCurrentDatabase)
    bool MainWindowReady = false;

    // The open database (core/database.h), or null.
    dao::Database *db() const { return database(); }
    // Takes over `db` as the open database; the recorded path stays.
    dao::Database *setDatabase(std::unique_ptr<dao::Database> db);
    // The current database: `db` becomes the open one (null: none is open,
    // the one open before is closed) and `path` is recorded as its file, or
    // as the file to open or open again when none is open.
    dao::Database *setCurrentDatabase(std::unique_ptr<dao::Database> db, const QString &path);
    void closeDatabase();
};

AppState &state();

}  // namespace core
