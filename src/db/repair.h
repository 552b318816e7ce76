#pragma once
// Tidying the data of the open database: incomplete menu-requirements, the
// working copies of the menu-requirement window, duplicated ingredient lines
// and plan-menu cells; line breaks in names. Neither routine asks anything
// or shows a message box; failing statements are passed over.

#include <QtCore/QString>

#include <functional>

namespace dao { class Database; }

namespace db {

// Where the check reports its work: a status text and a progress bar.
struct RepairFeedback {
    std::function<void(const QString &text)> statusText;
    std::function<void(int value, int maximum)> progress;
};

// The check on the current database. Acts only when the main window has
// begun loading (core::state().MainWindowReady); reports to the main window's
// status bar and progress bar unless `quiet`.
void CheckAndRepairDatabase(bool quiet, bool skipRecipes);
// The check on a given database, whatever the main window's state. Answers
// the number of rows handled.
int checkAndRepair(dao::Database &db, bool quiet, bool skipRecipes, const RepairFeedback &feedback = {});

// Replaces every CR LF pair in the names of products, dishes and consumer
// types by a blank.
void CleanNameLineBreaks();
void CleanNameLineBreaks(dao::Database &db);

}  // namespace db
