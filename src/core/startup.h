#pragma once
// Start-up: reads the settings, fills the program-wide state and the table
// catalogue, asks for the start password where one is set, shows the
// splash window, makes the database ready and opens it exclusively as
// state().db(), runs the check and repair, and shows the main
// window. The windows and the database structure come from other modules,
// so they are handed in as hooks (src/app/main.cpp supplies them).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace core {

struct StartupHooks {
    // The start-password dialog; true when the password was confirmed.
    std::function<bool()> showLogin;
    // Looks for the standard recipe collection (may show its own messages).
    std::function<void()> findStandardCollection;
    // Shows the splash window (modeless; it closes itself).
    std::function<void()> showSplash;
    // Verifies and upgrades an existing file on a connection of its own,
    // showing its own messages; true when the file can be used.
    std::function<bool(const QString &path)> openAndVerify;
    // Offers to put an archive copy in place of a damaged database file;
    // true when a copy was restored and is open as state().db().
    std::function<bool(const QString &path)> restoreFromArchive;
    // Creates and fills a new database file at the path; true on success.
    std::function<bool(const QString &path)> createAndFill;
    // The start-up check and repair of the data.
    std::function<void()> checkAndRepair;
    // Shows the main window.
    std::function<void()> showMainWindow;
};

// What a start is told when it cannot have the database at path to itself
// (another program has the file, or another run of this program works in
// the program folder): close the others and start again.
QString exclusiveAccessText(const QString &path);

enum class StartupResult {
    MainWindowShown,
    PasswordCancelled,  // the program ends at once
    DatabaseFailed,     // the database could not be made ready; no main window
};

// The default database path: "vlmr.db" in the program folder.
QString defaultDatabasePath();

// Steps 1 to 9: rounding digits, the search for the standard recipe
// collection (when given; it runs right after the rounding digits are read
// and may show its own messages), titles, paths and the catalogue into
// state(). No database. Each is read on its own: a failure is written to the
// action log and told, and the rest are read all the same; a settings store
// that cannot be read is told too, naming the database that will open.
void readStartupSettings(const std::function<void()> &findStandardCollection = {});

// The whole start-up.
StartupResult Main(const StartupHooks &hooks);

}  // namespace core
