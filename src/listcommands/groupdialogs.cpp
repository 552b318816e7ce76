#include "listcommands/groupcommands.h"

#include "dialogs/frminput.h"

namespace listcommands {

void installWindowedGroupDialogs()
{
    GroupDialogs &d = groupDialogs();
    // The picker dialog in its single-list mode; the prompt over the list is
    // the command's own.
    d.chooseFromList = dialogs::listPicker(dialogs::InputMode::Picker);
    // The day copy asks for its day in the dialog's plan-day mode.
    d.chooseDayFromList = dialogs::listPicker(dialogs::InputMode::PlanDay);
    // The picker dialog in its copy mode: a dish category and a dish of it.
    d.chooseDish = [](const DishChoiceRequest &request) -> std::optional<DishChoice> {
        dialogs::InputRequest r;
        r.mode = dialogs::InputMode::RecipeCopy;
        r.windowTitle = QStringLiteral("Копирование рецептуры");
        r.items = request.categories;
        r.preselect = request.category;
        r.excludedDish = request.sourceDish;
        const std::optional<dialogs::InputResult> picked = dialogs::runInput(r);
        if (!picked)
            return std::nullopt;
        return DishChoice{picked->listKey, picked->listKey2 > 0 ? picked->listKey2 : -1};
    };
}

}  // namespace listcommands
