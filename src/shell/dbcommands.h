#pragma once
// The database file commands of the main window, as plain functions over
// paths and the program-wide state: open, create, copy and archive,
// restore, compact, check, and the move to a new database. The windows ask
// for paths; these functions do the work and report through the prompt
// service and the status text.
//
// The routines of the database structure (verification, creation, the
// check and repair, the move) are handed in as hooks, which the program
// sets at start-up (src/app/main.cpp) and tests set as they need.

#include <QtCore/QDate>
#include <QtCore/QFileInfoList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace dao { class Database; }

namespace shell {

struct DatabaseHooks {
    // Verifies and upgrades a file on a connection of its own; reports itself.
    std::function<bool(const QString &path)> openAndVerify;
    // Creates and fills a new file and leaves it open as the current
    // database (state().db() and DatabasePath name it).
    std::function<bool(const QString &path)> createAndFill;
    // The data check and repair on the current database.
    std::function<void(bool quiet, bool skipRecipes)> checkAndRepair;
    // Replaces line breaks in names.
    std::function<void()> cleanNameLineBreaks;
    // Adds the missing seasonal losses.
    std::function<void()> seedSeasonalLosses;
    // Moves the work to a new database file that takes the reference books,
    // the settings and the stock on startDate along; true on success
    // (state().db() and DatabasePath then name the new file).
    std::function<bool(const QString &path, const QDate &startDate)> moveToNewDatabase;
};
void setDatabaseHooks(const DatabaseHooks &hooks);
const DatabaseHooks &databaseHooks();

// Opens `path` exclusively as the current database (after verification when
// `verify` is on) and records it as DatabasePath. False leaves no
// database open and has shown why.
bool openCurrentDatabase(const QString &path, bool verify = true);
// Closes the current database.
void closeCurrentDatabase();

// A free file name for an archive copy of `databasePath` made on `date` in
// `folder`: "<name>_dd.MM.yyyy.db", then "<name>_dd.MM.yyyy (2).db" ...
QString archiveFileName(const QString &folder, const QString &databasePath, const QDate &date);
// Copies the current database into the folder (the "Архив" subfolder when
// empty); answers the file made, empty on failure (a message was shown).
QString archiveCurrentDatabase(const QString &folder = {}, const QDate &date = QDate::currentDate());
// Copies the current database to a chosen file; true on success.
[[nodiscard]] bool saveCurrentDatabaseCopy(const QString &target);

// Rebuilds the current database file (VACUUM); true on success.
bool compactCurrentDatabase();
// PRAGMA integrity_check: the problems found, empty when the file is sound.
QStringList integrityProblems(dao::Database &db);
// The check command: integrity check and the check and repair, with status
// texts; true when no problem was found.
bool checkCurrentDatabase();

// At start, for the damaged database file at `path`: keeps the damaged file
// in "Архив" under a name that says so (damagedFileName), the newest damaged
// copy only, then offers the copies there, the newest first, and puts the
// chosen one in its place. A
// copy that is no sound database, or that the verification refuses, is said
// so and the list (without it) is offered again. True when the restored
// database is open; false (cancelled, no copy left) with the damaged file
// back in its place.
[[nodiscard]] bool restoreDamagedDatabase(const QString &path);
// The name a damaged database file is kept under in `folder`:
// "<name>_dd.MM.yyyy (поврежденная).damaged" — never one of the copies
// offered to restore (archiveCopies). A copy kept there the same day is
// replaced.
QString damagedFileName(const QString &folder, const QString &databasePath, const QDate &date);
// Removes the damaged copies of the database in `folder` other than `kept`;
// answers how many went.
int removeOtherDamagedCopies(const QString &folder, const QString &databasePath, const QString &kept);
// The database copies in an archive folder (*.db, *.mdb), the newest first.
QFileInfoList archiveCopies(const QString &folder);

// Replaces the current database with the copy `source`: verifies the copy,
// keeps the current file in the "Архив" subfolder, puts the copy in its
// place and opens it. On any failure the previous file is open again.
// backupPath (when given) receives the kept file.
[[nodiscard]] bool restoreCurrentDatabase(const QString &source, QString *backupPath = nullptr);

// What the program does when the open database's file was replaced under it
// (dao::setFileReplacedHandler): says so, naming the file, and offers to end
// the work at once (the user starts again on the file now there); "No" goes
// on with every write refused.
void offerToEndWork(const QString &replacedPath);

// Opens another existing database file and remembers it ("User"/"DB").
bool switchToDatabase(const QString &path);
// Creates and fills a new database file and remembers it ("User"/"DB"). On
// failure the previous database is open again.
bool createNewDatabase(const QString &path);
// The move to a new database. When it fails and left no database open, the
// failure path runs here: the previous file open again, "Переход на новую
// базу данных не был произведен." in the status bar and "Переход на новую бд
// не выполнен, ошибки" in the action log.
bool moveToNewDatabase(const QString &path, const QDate &startDate);

// Empties the menu-requirement working tables (menutr1, menutm1, menutr_point1).
void emptyWorkingTables(dao::Database &db);

// Reads INF.nazvSbornik as the collection name in force; writes nothing.
// Answers it (empty without a database).
QString SetDefaultCollectionName();

}  // namespace shell
