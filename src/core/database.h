#pragma once
// The database the program has open: one for the whole run. Code that needs
// only the open database includes this header, not the program state.
//
// And how the program left each database file: once a connection of the
// program on a file has closed, the file's size and change time are kept
// (in the settings). A file that still has them was changed by nobody
// since, neither another program nor a run that ended without closing it,
// and is opened again without being read whole (db/opendatabase.h).

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace dao { class Database; }

namespace core {

// The open database, or null.
dao::Database *database();
// Takes over `db` as the open database (null closes); the one open before
// is closed first, and its file noted as closed cleanly.
dao::Database *setDatabase(std::unique_ptr<dao::Database> db);
void closeDatabase();
// Called with each database setDatabase takes over, before anything reads
// it (the wiring prepares the stock's summary there). Null: none.
void setDatabaseOpenedHandler(std::function<void(dao::Database &)> handler);

// Notes the file at `path` as a connection of the program left it, just
// after that connection closed (not for a file found replaced under it).
void noteClosedCleanly(const QString &path);
// Whether the file is as the program last noted it closed.
bool unchangedSinceClosed(const QString &path);
// Forgets the note of a file: it is checked whole at its next opening, and
// no connection of this run notes it again (a file replaced under the
// program is none of its own).
void forgetClosed(const QString &path);

}  // namespace core
