#pragma once
// Making a database file fit for the program: the create run (a new file
// with the base tables and one empty INF row) and the open run (version
// check, strict check of the base tables, missing extended tables with their
// initial rows, the upgrade steps, the type passes, the index pass and the
// version stamp). Each run works on a connection of its own and closes it.
// A file that has a trigger is refused before anything is written to it.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace dao {
class Database;
enum class OpenOutcome;
}  // namespace dao

namespace db {

// The open run checks the file's integrity first. A file as the program
// last left it when it closed it (core/database.h) gets the cheap check: its
// header (the engine's own, and a page count that fills the file exactly),
// its schema, and the engine's check of the schema's own pages. Any other
// file, changed since or never closed by the program, is read whole by the
// engine's quick check. A file that fails is refused before anything is
// written to it.
//
// Any failure is reported in the run's own message box; the result is true
// only when the run went through to its end. A create run builds the file
// under a temporary name beside the path and moves it into place at the end,
// so a failed run leaves no partial file behind. Every upgrade step runs in a
// transaction: after a failure the file is as it was before that step, and
// the next opening takes it up again.
bool OpenAndVerifyDatabase(const QString &path, bool create);

// The message for a file that cannot be opened, by the cause: a locked
// file asks for exclusive access, a damaged one points to the archive, a
// read-only file or folder says so.
QString openFailureMessage(const QString &path, dao::OpenOutcome outcome);
// The refusal of a file that has triggers (the program makes none), naming them.
QString triggerRefusalMessage(const QString &path, const QStringList &triggers);

// A new database in one go: the create run and the open run on one
// connection and in one transaction, on a file made under a temporary name
// and moved into place at the end. Shows the runs' messages; a failure leaves
// no file behind.
bool CreateVerifiedDatabase(const QString &path);

// The parts of the runs, for callers that hold the file themselves.
namespace detail {
// True when the engine's quick check finds the file sound.
bool passesQuickCheck(dao::Database &db);
// True when the cheap check of the file at `path`, open as `db`, finds it sound.
bool passesCheapCheck(dao::Database &db, const QString &path);
// The create run and the open run on a new, empty database, in one
// transaction (a savepoint inside the caller's); false after a reported
// failure, with nothing of them kept.
bool buildNewDatabase(dao::Database &db);
// Builds the base tables and the INF row in an empty database; throws on failure.
void buildBaseTables(dao::Database &db);
// The open run on an opened database (from the version check on); shows
// its messages and answers the result.
bool verifyAndUpgrade(dao::Database &db);
// True when the program carries the new database its build made (the
// resource ":/db/newdatabase.db").
bool carriesBuiltNewDatabase();
// Makes a new database file at `path` (which must not exist) and opens it:
// a copy of the new database the build made when the program carries one,
// else the create and open runs on a new file. Null after a failure the runs
// have reported; throws dao::Error when the file cannot be written. A
// failure leaves no file behind.
std::unique_ptr<dao::Database> createNewDatabaseFile(const QString &path);
// Removes a database file with its journals.
void removeDatabaseFile(const QString &path);
}  // namespace detail

// The file's version number as stamped in INF (major*1e6 + minor*1e3 +
// revision); 0 when there is no stamp or no INF row. Null fields count as 0.
qint64 stampedVersion(dao::Database &db);

}  // namespace db
