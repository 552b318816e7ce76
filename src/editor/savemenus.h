#pragma once
// The save steps of the menus: a menu type and the conversion of its
// plan-menu, the plan-menu's days and dishes, a day menu's lines with their
// consumer counts, and the cells of a menu-requirement.

#include "editor/savecontext.h"

namespace editor::menus {

// A menu type.
bool menuTypeRules(SaveContext &save);
void askPlanConversion(SaveContext &save);
void menuTypeValues(SaveContext &, RowValues &values);
void planConversion(SaveContext &save);
void menuTypeDays(SaveContext &save);

// A day of a plan-menu and a dish of the plan-menu.
SaveResult plannedDayChecks(SaveContext &save);
bool checkPlanMenuDish(SaveContext &save);

// A day menu's line.
bool dayMenuStorable(SaveContext &save);
SaveResult dayMenuChecks(SaveContext &save);
bool checkDayMenuDish(SaveContext &save);
void dayMenuValues(SaveContext &save, RowValues &values);
bool dayMenuFieldValue(SaveContext &save, int i, RowValues &);
void dayMenuQuantity(SaveContext &save);

// A menu-requirement's cells: a dish's output and a product's quantities.
void requirementDishOutput(SaveContext &save);
void requirementProductLine(SaveContext &save);

}  // namespace editor::menus
