#pragma once
// What the commands of the list windows share: the editors and dialogs they
// open (behind hooks that tests replace), reading the rows of a list,
// selecting a row again after a reload, and the program's question and
// warning boxes.
//
// An editor or the document window hands its result back as a value
// (editor::EditorResult, core::DocumentResult).

#include "core/lookuplists.h"
#include "core/windowrequest.h"
#include "editor/editorcontext.h"
#include "lists/listcommands.h"
#include "platform/prompts.h"
#include "core/documentrequest.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace dao { class Database; }
namespace core { class ListViewModel; }
class QItemSelectionModel;

namespace lists { class ListController; }

namespace listcommands {

using lists::ListController;
using lists::ListSide;

// One plan-menu day a new day menu is made from: a menu type and one of its
// planned days.
struct PlanDayChoice {
    int typeMenuId = 0;
    int dayId = 0;
    bool operator==(const PlanDayChoice &o) const { return typeMenuId == o.typeMenuId && dayId == o.dayId; }
};
// The plan-menu days chosen for a new day menu, in the order of the dialog.
using ChosenPlanDays = QList<PlanDayChoice>;

// The choice dialog: one list of entries with its caption.
struct PickRequest {
    QString caption;       // the dialog's caption
    QString frameCaption;  // the caption above the list
    QList<core::ComboItem> items;
};
struct PickResult {
    bool accepted = false;  // OK pressed
    int id = -1;            // the chosen entry's item data; -1 nothing chosen
};

// The editors and dialogs the list commands open. The defaults open the
// program's windows (installed by registerListCommands()).
struct Openers {
    // The row editor, modal.
    std::function<editor::EditorResult(const editor::EditorContext &)> rowEditor;
    // The store document window, modal.
    std::function<core::DocumentResult(const core::DocumentRequest &)> documentWindow;
    // Any window by its kind: the card editors (modal), a reference book,
    // the menu-requirement window.
    std::function<void(const core::WindowRequest &)> window;
    // The choice dialog.
    std::function<PickResult(const PickRequest &)> pick;
    // The day-menu dialog "Создание меню на день": the ticked plan-menus with
    // their days; nothing when cancelled.
    std::function<std::optional<ChosenPlanDays>(dao::Database &)> chooseDayMenuSources;
    // True when the reference books a kind needs hold rows; otherwise it
    // has offered to open the empty one.
    std::function<bool(int kind)> requireReferences;
};
Openers &openers();
// Replaces the openers; returns the former set (tests put it back).
Openers setOpeners(Openers replacement);

// Shows the choice dialog: the chosen id; nothing when it was cancelled, or when
// OK was pressed with nothing chosen (then after the warning `nothingChosen`).
std::optional<int> pickOne(const PickRequest &request, const QString &nothingChosen);
// The program's picker: the prompt service's list box, answered by the
// position of the chosen entry, so entries that share a text stay apart.
PickResult pickThroughPrompts(const PickRequest &request);
// The entries of a lookup list for the choice dialog; nothing after a failed
// read, which is reported (never shown as an empty list).
std::optional<QList<core::ComboItem>> choiceItems(dao::Database &db, core::LookupList code, const core::ListArgs &args = {});

// Opens a window of a kind through the openers with the editing context given;
// a card or product editor hands back the row it ended on and its category or
// group (the context's row and group when it saved nothing).
core::SavedRow openWindowOfKind(int kind, const core::EditingContext &context);

// ---------------------------------------------------------------- rows of a list

core::ListViewModel &modelOf(const ListController &list, ListSide side);
QItemSelectionModel &selectionOf(const ListController &list, ListSide side);
int rowCountOf(const ListController &list, ListSide side);
// The id of a row: the number in its last column; 0 for an empty cell.
qlonglong rowIdOf(const ListController &list, ListSide side, int row);
// The current row of a list when it is selected, else its first selected
// row; -1 when none.
int selectedRowOf(const ListController &list, ListSide side);
qlonglong selectedIdOf(const ListController &list, ListSide side);
// The selected rows in list order.
QList<int> selectedRowsOf(const ListController &list, ListSide side);
// The text of a cell; column 1 is the first shown column.
QString cellText(const ListController &list, ListSide side, int row, int column);
// The shown column with this caption (1 = first shown); 0 when none.
int columnWithCaption(const ListController &list, ListSide side, const QString &caption);
// The text of a row under a caption; falls back to `column` without one.
QString cellByCaption(const ListController &list, ListSide side, int row, const QString &caption, int column = 1);
// Makes a row the only selected row (multiple selection does not keep the
// others) and scrolls it into view; rows out of range select nothing.
void selectOnly(ListController &list, ListSide side, int row);
// Makes the first row with this id the only selected row; false without one.
bool selectOnlyId(ListController &list, ListSide side, qlonglong id);
// The item data of the filter's current entry; 0 when none is current.
int filterId(const ListController &list);
// Makes the entry with this item data current (reloading the list when it
// changes); false when no entry has it.
bool chooseFilterId(ListController &list, int itemData);
// Fills the detail list for the selected master row.
void refillDetail(ListController &list);

// ---------------------------------------------------------------- boxes

// A question with Yes and No; true for Yes.
bool askYesNo(const QString &text, prompts::Icon icon = prompts::Icon::Warning, bool defaultYes = false);
// A question with OK and Cancel; true for OK.
bool askOkCancel(const QString &text, prompts::Icon icon = prompts::Icon::Warning, bool defaultOk = true);
void warn(const QString &text);     // exclamation icon, OK
void inform(const QString &text);   // information icon, OK

// Opens the list window of another kind after handing it this window's
// filter position (the remembered choice of that kind).
void openPrerequisite(const ListController &list, int kind);

}  // namespace listcommands
