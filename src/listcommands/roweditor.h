#pragma once
// Editing and copying the selected row of a list window, and the launcher
// that every add, edit and copy ends in: it hands the row to the editor that
// serves the window kind (the row editor, the store document window, a card
// editor or the menu-requirement window, the last through the day menu's
// road of warehouse/dayrequirement.h) and, when the editor has closed,
// reloads the list and selects the saved row again, where the editor says
// the row now belongs.

#include "listcommands/commandcontext.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace listcommands {

// What a command hands the launcher besides the list: the row and the
// master rows and hints the editors read.
struct Launch {
    int rowId = 0;             // 0 a new row
    bool copy = false;         // the row is stored as a new one
    int editorParentId = 0;    // a master id of the row (the dish of an output ...)
    int editorParentId2 = 0;   // the filter's choice, the master row of the first field
    int editorCardId = 0;      // the card or product whose lines are edited
    int documentId = 0;        // the document of a line
    int dayMenuId = 0;         // the day menu of a menu-requirement
    int typeMenuId = 0;        // the menu type of a day menu
    bool vitaminEditLimited = false;
    bool typeMenuCreatedFromDialog = false;  // a new menu type of the add command
    QString selectedLineText;  // the norm group of a new norm
    QDate periodEndDate;       // the stock list's date for a new lot
    QString dayMenuTitle;      // the plan-menu days of a new, empty day menu
    int menuGrouping = 0;      // their grouping (1 categories, 2 meals)
    // The card or product editor (its kind) that the dishes list's double
    // click opens as it is, never as a copy; 0 for every other launch.
    int nestedEditor = 0;
};

// The launcher (OpenRowEditor) for the rows of `side`.
void OpenRowEditor(ListController &list, ListSide side, Launch launch);
// The norm a new or copied meal share of the norm-lines list belongs to:
// the norm of the selected line. Nothing, after a message, when no line is
// selected.
std::optional<int> normOfSelectedLine(ListController &list);
// Edit (keyEdit, Enter, double click) and copy (keyCopy, F9).
void EditSelectedRow(ListController &list, ListSide side);
void CopySelectedRow(ListController &list, ListSide side);

}  // namespace listcommands
