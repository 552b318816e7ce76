#pragma once
// Menu-requirements and their working copies.
//
// A saved menu-requirement (MENUTR header, MENUTM link to its day menu and
// storage, MENUTR_POINT lines) is never edited in place: a window works on a
// copy in MENUTR1 / MENUTM1 / MENUTR_POINT1 keyed by its IDM1, filled from a
// saved menu-requirement (loadWorkingRequirement) or calculated afresh from
// the day menu (calculateWorkingRequirement), and written back by
// saveWorkingRequirement. Every line of a copy carries its product's stock on
// the day menu's date in the product's own unit (`ost`).
//
// Each function is one transaction: a failure throws dao::Error and leaves
// the database as it was.

#include "core/options.h"
#include "core/codes.h"

#include <QtCore/QString>

#include <functional>

namespace dao { class Database; }

namespace requirement {

struct WorkingCopy {
    int workId = 0;              // IDM1 of the new copy
    int excludedExpenseId = -1;  // the expense left out of the stock; -1 none
    int storageId = 0;           // the storage of the copy (IDSS; 0 every storage)
    int menuGrouping = 0;        // type_menu.status of the day menu's menu type (1 categories, 2 meals)
};

// The expense document of this day menu's approved menu-requirement, which
// the stock of its working copies leaves out; -1 when there is none.
int excludedExpenseOf(dao::Database &db, int dayMenuId);

// Copies the saved menu-requirement `requirementId` of the day menu into a new
// working copy. Without such a saved menu-requirement the copy has only its
// header and link (storage 0). The status bar says "Идет заполнение
// меню-требования..." and keeps it.
// Without withStock the lines' stock (`ost`) is left 0: for a silent
// posting, which reads no stock figure of its copy.
WorkingCopy loadWorkingRequirement(dao::Database &db, int dayMenuId, int requirementId, bool withStock = true);

// Deletes one working copy: header, link and lines.
void deleteWorkingRequirement(dao::Database &db, int workId);

// Calculates a new working copy (a draft, not yet saved) from the day menu's
// dishes, outputs and consumer counts: one line per dish line, consumer type
// and product, nested cards expanded, with seasonal losses and the product's
// rounding rule (a product no longer in the book keeps its line, counted
// with 3 digits and a unit factor of 1). The progress texts go to `status`,
// or without one to the main window's status bar.
WorkingCopy calculateWorkingRequirement(dao::Database &db, int dayMenuId, const core::ProgramOptions &options,
                                        const std::function<void(const QString &)> &status = {});

// Rounding digits of a product's quantities in a menu-requirement:
// rule_okr - 1, or `fallback` for a product without a rule.
int quantityDigits(const QVariant &ruleOkr, int fallback);

struct SaveRequest {
    int dayMenuId = 0;
    int workId = 0;
    int requirementId = 0;       // the saved header; 0 (or one of another day menu) makes a new one
    double total = 0.0;          // the cost, stored in STOIM
    bool approve = false;        // status -1, else 0
    bool updateDayMenuStatus = false;
    bool keepStatus = false;     // no status of any record changes
    int storageId = 0;           // the storage chosen in the window (negative reads 0)
    int menuGrouping = core::grouping::ByMeals;  // lines keep their meal
};

// Writes the working copy into its saved menu-requirement; returns its IDM.
// Approving puts the other menu-requirements of the day menu and their
// expense documents back to draft. Working lines that share a key (product,
// consumer type, dish, and the meal under grouping by meals) are added up
// into one saved line.
[[nodiscard]] int saveWorkingRequirement(dao::Database &db, const SaveRequest &request, const core::ProgramOptions &options);

// Writes a saved menu-requirement that was posted from its own lines, with
// no working copy (a re-posting), as saving a copy loaded from it would,
// and changes no status: its header takes the cost, the expense document
// and its day menu's date; its first link the storage; its lines are added
// up by key as a copy's are (lines that stay the same stay). The request's
// workId, approve, updateDayMenuStatus and keepStatus are not read.
void saveRequirementInPlace(dao::Database &db, const SaveRequest &request, int expenseId);

}  // namespace requirement
