#pragma once
// What the row editor is opened with: the kind and row, and the master ids
// and hints the opener hands on. An opener fills one of these (or passes it
// in a core::WindowRequest's details) and gives it to the editor, so an
// editor opened from inside another never reads the outer one's values.
// The editor hands its results back as an EditorResult.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace core { struct WindowRequest; }

namespace editor {

struct EditorContext {
    int kind = 0;               // the window kind of the row
    int currentRowId = 0;       // 0: a new row; above 0: the row to edit or copy
    bool copyFlag = false;      // the loaded row is stored as a new one
    int parentRowId = 0;        // the card of an output line
    int currentDocumentId = 0;  // the document of a line (kinds 22, 24, 25, 28, 67)
    int dayMenuId = 0;          // the day menu whose line is edited (kind 11)

    // Master ids and hints of the openers.
    int editorParentId = 0;     // a master id of the row (the dish of an output, the plan-menu ...)
    int editorParentId2 = 0;    // the opener's filter choice (the master row of the first field)
    int editorCardId = 0;       // the card whose lines a recipe line lists; a new row's dish or product
    int editorCategoryId = 0;   // the dish category the card lists start with
    int presetMealId = -1;      // PresetMealId: -1 none
    int selectedLineId = 0;     // SelectedLineId: the stock lot of an expense line
    QString selectedLineText;   // SelectedLineText: the product group of a new norm
    QString selectedLineText3;  // SelectedLineText3: the unit / dish category of the selected line
    QString selectedRowCaption; // SelectedRowCaption: the product group of a stored norm
    QString dayMenuTitle;       // DayMenuTitle: "<menu type id>*.../<id>*..." of the day menu
    int menuGrouping = 0;       // MenuGrouping: 1 by dish categories, 2 by meals
    bool updateSumMode = false; // the day menu is costed on its date, not today's
    QDate periodEndDate;        // PeriodEndDate: dates of a new stock lot
    int storageId = 0;          // the storage (STORAGES.IDSS) chosen in the stock list: a new lot's storage
    QDate documentDate;         // DocumentDate: the date of an expense document
    QDate writeOffDate;         // WriteOffDate: the date of a write-off
    bool lineEditFromCardWindow = false;  // LineEditFromCardWindow: the dish of the line is fixed
    bool editorFromDocument = false;      // EditorFromDocument: kind 19 opened from the stock list
    bool printOptionsForPlanMenu = false; // PrintOptionsForPlanMenu
    int printOptionsVariant = 0;          // PrintOptionsVariant: the "Печатать:" choice ticked at opening (printedCardsChoice)
    bool vitaminEditLimited = false;      // VitaminEditLimited: a base vitamin
    // TypeMenuCreatedFromDialog: a new menu type made by the add command,
    // whose save offers to fill its plan-menu from another one. It lives
    // with this one editor, so a cancelled editor leaves nothing behind.
    bool typeMenuCreatedFromDialog = false;
    QString searchWindowCaption;          // SearchWindowCaption
    int searchKind = 0;                   // the kind of the searched window, whose fields the search offers

    // The menu-requirement cell of kinds 45 and 46.
    int reqEditConsumerTypeId = 0;  // 0: every consumer type
    int reqEditCardId = 0;
    int reqEditMealId = 0;
    int reqEditProductId = 0;
    int requirementWorkId = 0;      // idm1 of the working copy (RequirementConsumerTypeId)

    // The dish category and consumer type of the outputs of a category (kind 51).
    int outputCategoryId = 0;
    int outputConsumerTypeId = 0;

    int roundingDigits = 3;  // RoundingDigits
    QString login;           // the signed-in user (setting "User"/"Login")
    QDate today = QDate::currentDate();
    QTime now = QTime::currentTime();

    bool isNewRow() const { return currentRowId < 1; }

    // A context of `kind` on `rowId` with nothing else but the program-wide
    // values (rounding, the signed-in user) filled in.
    static EditorContext forKind(int kind, int rowId = 0, bool copy = false);
    // The context a request opens with: its details when they hold an
    // EditorContext; else forKind() with the request's row, copy, parent
    // row, document, day menu and costing date.
    static EditorContext fromRequest(const core::WindowRequest &request);
};

// What the row editor hands back to its opener once it has closed.
struct EditorResult {
    bool saved = false;        // a save went through
    int rowId = 0;             // the saved row (a new row with its new key); else the row it opened on
    int editorParentId = -1;   // a master id of the saved row (the consumer type of a day-menu line ...); -1 none
    int editorParentId2 = -1;  // the master row of the first field (the dish of an output ...); -1 none
    int parentRowId = -1;      // the plan-menu day of a saved plan-menu line; -1 none
    // The master row the saved row now belongs to: the dish of a recipe line
    // or an output, the product of vitamin content or a stock lot; -1 none.
    int cardId = -1;
    bool requirementModified = false;  // a menu-requirement cell was changed
    // A new technological card that was saved (0 none) and its dish
    // category: the opener opens its outputs and recipes lists on it.
    int newCardId = 0;
    int newCardCategoryId = 0;
    // What the status bar says once the list has followed the save (the
    // conversion of a plan-menu); empty: the list's own text.
    QString statusText;
};

}  // namespace editor
