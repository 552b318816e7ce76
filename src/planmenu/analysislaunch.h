#pragma once
// Starting the analyses of a plan-menu: the plan-menu handed over by the
// window that asks, or picked by the user; the checks that refuse a
// plan-menu that cannot be analysed; a new analysis window of the kind.

#include "planmenu/plancopy.h"

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace planmenu {

struct LaunchHooks {
    PlanMenuPicker picker;                                  // default: the program's picker
    std::function<void(int kind, int planMenuId)> open;     // default: a new analysis window
};

// Runs the analysis of the kind (51, 60, 61 or 70) for the handed plan-menu,
// or for the one the user picks (remembered as the setting "an" of the
// section "User"). Answers whether a window was opened.
bool AnalysePlanMenu(dao::Database &db, int kind, std::optional<int> handedPlanMenuId, const LaunchHooks &hooks = {});

// The day menu the product calculation is opened for.
struct CalculationHooks {
    // The day menu selected in the day-menu journal when that journal is the
    // active window; 0 otherwise. Default: the main window's active child.
    std::function<int()> journalDayMenu;
    std::function<void(int dayMenuId)> open;  // default: a new calculation window
};

// Opens the product calculation ("Расчет продуктов") for a day menu: the
// journal's selected one, or one the user chooses from the list of day
// menus (newest first). Answers whether a window was opened.
bool OpenProductCalculation(dao::Database &db, const CalculationHooks &hooks = {});

// The analysis windows' factories and the launchers' commands.
void registerAnalyses();

}  // namespace planmenu
