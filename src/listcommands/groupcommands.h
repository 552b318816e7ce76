#pragma once
// The group commands of the list window: copying all rows of one owner to
// another (substitutes, dish outputs, norms, seasonal losses, a recipe, a
// planned day), deleting all norms of a consumer type or the whole
// plan-menu of a menu type, the outputs of a dish category in the row
// editor, and moving meals and planned days up and down. Each runs on a
// lists::ListController, asks through the prompt service and the choice
// dialogs below, writes through listcommands/groupcopies.h and ends with the
// window on the row the user worked on.

#include "planmodel/plantools.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace lists { class ListController; }

namespace listcommands {

// The target dish of a recipe copy: a dish category and a dish of it. The
// dishes offered are those of the chosen category (at first without the
// source dish).
struct DishChoiceRequest {
    QList<core::ComboItem> categories;
    int category = 0;    // preselected (the first entry when none has it)
    int sourceDish = 0;  // the dish being copied
};
struct DishChoice {
    int category = 0;
    int dish = -1;  // -1: confirmed with no dish chosen
};

// The dialogs the commands ask through; registerGroupCommands() installs
// the picker dialog (reports/frminput.h), tests their own. The row editor is
// opened through the list commands' openers (listcommands/commandcontext.h).
struct GroupDialogs {
    // A list: the item data chosen, none on Cancel, -1 when nothing was chosen.
    planmenu::ListChoice chooseFromList;
    // The target day of a day copy; chooseFromList when unset.
    planmenu::ListChoice chooseDayFromList;
    // A category and a dish; none on Cancel.
    std::function<std::optional<DishChoice>(const DishChoiceRequest &request)> chooseDish;
};
GroupDialogs &groupDialogs();

// Bulk copies (keyCopy1).
void CopyReplacementsToProduct(lists::ListController &list);
void CopyOutputsToConsumerType(lists::ListController &list);
void CopyNormsToConsumerType(lists::ListController &list, int sourceTypeId);
void CopySeasonalLossesToProduct(lists::ListController &list, int sourceProductId);
// In the recipes the lines of a dish to another dish; elsewhere the dishes
// of a planned day to another day.
void CopyRecipeOrPlanDay(lists::ListController &list);

// Delete-all (keyDelAll).
void DeleteAllNorms(lists::ListController &list);
void DeletePlanMenu(lists::ListController &list);

// The row editor for the outputs of a whole dish category (keyVich).
void Выходы(lists::ListController &list);

// Moves the selected meal or planned day one place (keyUp, keyDown).
void MoveRow(lists::ListController &list, bool down);

// Puts the window back on a row after a command: the filter entry whose
// item data is `filterValue` (when there is one), a reload, the row whose
// id is `rowId` and its detail list.
void repositionList(lists::ListController &list, std::optional<int> filterValue, qlonglong rowId);

// Registers the commands above and installs the windowed dialogs.
void registerGroupCommands();
// The windowed dialogs alone (the picker dialog).
void installWindowedGroupDialogs();

}  // namespace listcommands
