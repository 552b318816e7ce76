#include "listcommands/groupcommands.h"

#include "dialogs/frminput.h"

namespace listcommands {

void installWindowedGroupDialogs()
{
    GroupDialogs &d = groupDialogs();
    // The picker dialog in its single-list mode; the prompt over the list is
    // the command's own.
    d.chooseFromList = [](const QString &title, const QString &label, const QList<core::ComboItem> &items,
                          int preselected) -> std::optional<int> {
        dialogs::InputRequest r;
        r.mode = dialogs::InputMode::Picker;
        r.windowTitle = title;
        r.listTitle = label;
        r.items = items;
        r.preselect = preselected;
        const std::optional<dialogs::InputResult> picked = dialogs::runInput(r);
        if (!picked)
            return std::nullopt;
        return picked->pickedId > 0 ? picked->pickedId : -1;
    };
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
