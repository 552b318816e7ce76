#pragma once
// The tablet's writes: pasting a copied dish, meal or day into a cell,
// moving a cut or dragged dish, and deleting the dishes of a cell. Each
// takes the database and runs its writes in one transaction; the checks
// (one dish per day and meal, the repeat over neighbour days) ask and warn
// through the prompt service.

#include "planmodel/tabletgrid.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao { class Database; }

namespace planmenu {

// The source of a paste or a drag: one dish when planRowId is set, else the
// dishes of a meal of a day when mealId is set, else the dishes of a day.
struct PlanClipboard {
    int cardId = 0;
    int mealId = 0;
    int dayId = 0;
    int planRowId = 0;
    bool isEmpty() const { return cardId == 0 && mealId == 0 && dayId == 0; }
};

inline const QString RepeatQuestion =
    QStringLiteral("Блюдо включено в План-меню в предыдущие или последующие два дня. Все равно добавить?");
inline const QString NoCellMessage =
    QStringLiteral("Невозможно выполнить операцию. Выберите ячейку с блюдом, приемом пищи или плановым днем.");

struct TabletWriteResult {
    bool written = false;     // something was written
    bool refused = false;     // a check refused or the user declined; nothing written
    int lastPlanRowId = 0;    // the row to make current afterwards; 0 none
    QStringList skipped;      // dishes of a meal or day paste that stood in the target already
    QString error;            // a failed write (rolled back)
};

// Pastes a copied source into the target cell of a plan-menu. A single dish
// goes into the target's meal (the source's when the target has none);
// the dishes of a meal go into the target's meal; the dishes of a day keep
// their meals. A dish that would stand twice in one day and meal is refused
// (a single dish with a warning; inside a meal or day paste it is skipped
// and named in `skipped`). With repeatCheck the user confirms a single dish
// that stands on the target day or on the two days around it.
[[nodiscard]] TabletWriteResult PasteTabletCopy(dao::Database &db, int typeMenuId, const PlanClipboard &source,
                                  const TabletCellIds &target, bool repeatCheck);

// Moves the dish of a cut or drag onto the target cell: onto an empty cell
// or a dish with a larger row key the row takes the target's day (and meal);
// onto a dish with a smaller key the two rows exchange their contents.
// countMovedRow: a paste after a cut counts the moved row in the repeat
// check, a drag does not.
[[nodiscard]] TabletWriteResult MoveTabletDish(dao::Database &db, int typeMenuId, const PlanClipboard &source,
                                 const TabletCellIds &target, bool repeatCheck, bool countMovedRow);

// What the delete of a cell removes.
enum class TabletDeleteScope { None, Dish, Meal, Day };
// None for a cell that is no dish, meal or day (empty, a total row).
TabletDeleteScope tabletDeleteScope(const TabletCellIds &ids, const QString &cellText);
QString tabletDeleteQuestion(TabletDeleteScope scope);
int DeleteTabletCell(dao::Database &db, TabletDeleteScope scope, const TabletCellIds &ids);

// The ingredients of a dish for the tooltip of its tablet cell: "Ингредиенты:"
// and a line "name - net г" per product or nested dish, the net scaled to
// the dish's output for the consumer type (as stored without one).
QString ingredientsTooltip(dao::Database &db, int cardId, int consumerTypeId);

}  // namespace planmenu
