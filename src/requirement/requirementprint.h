#pragma once
// The printed forms of a menu-requirement: what a print is given and the
// print dispatch of the menu-requirement window.

#include "core/options.h"
#include "requirement/requirementwindow.h"

namespace dao { class Database; }

namespace requirement {

// What a print of the window's menu-requirement works from.
struct PrintJob {
    int dayMenuId = 0;
    int workId = 0;          // the window's working copy
    int requirementId = 0;   // the saved menu-requirement whose lines are printed
    int grouping = 2;        // 1: dishes grouped by dish categories, else by meals
    bool gross = false;      // gross quantities (else net)
    bool quiet = false;      // no result message
};

// Prints the menu-requirement in the form given.
void printRequirement(dao::Database &db, PrintForm form, const PrintJob &job, const core::ProgramOptions &options);

}  // namespace requirement
