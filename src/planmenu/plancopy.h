#pragma once
// Filling a plan-menu just saved with the planned days and dishes of another
// one: a copy takes them from the plan-menu it copies, a new plan-menu from
// one the user picks. Consumer types, outputs and norms are not copied; the
// closing question offers the consumer types' list.

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace planmenu {

struct PlanMenuChoice {
    int id = 0;
    QString title;  // name and season
};
// The plan-menus a new one can be filled from: the others of its grouping, by name.
QList<PlanMenuChoice> planMenusToFillFrom(dao::Database &db, int toTypeMenuId);

// Asks for a plan-menu among `choices` (the one at `selected` chosen when
// it opens; -1 none): none when cancelled, -1 when confirmed with nothing
// chosen, else the chosen id.
using PlanMenuPicker =
    std::function<std::optional<int>(const QList<PlanMenuChoice> &choices, int selected)>;
// The program's picker: the report dialog in its plan-menu mode with the
// window caption and the caption of the list's frame.
PlanMenuPicker defaultPlanMenuPicker(const QString &caption, const QString &frameCaption);

// Copies the days (every one, names repeated or not) and dishes of a picked
// plan-menu into `toTypeMenuId`. False when cancelled, nothing was picked,
// the picked plan-menu has no days or the copy failed (each but the first
// with its message).
bool FillPlanMenuFromOther(dao::Database &db, int toTypeMenuId, const PlanMenuPicker &picker = {});

// Copies the days and dishes of `fromTypeMenuId` into its copy
// `toTypeMenuId`, leaving out days whose names the copy already has, and
// gives the copy the grouping of the original. False (with a message) when
// the original has no days or the copy failed.
bool CopyPlanMenuContents(dao::Database &db, int fromTypeMenuId, int toTypeMenuId);

}  // namespace planmenu
