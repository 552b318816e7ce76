#pragma once
// What a window is opened with: its kind, how it shows and the opener's
// editing context. Free of widgets, so a controller can fill a request; the
// window opener (core/widgets/windows.h) makes the window.

#include <any>
#include <memory>
#include <optional>

class QWidget;

namespace core {

enum class ShowMode {
    Modeless,  // a child window of the main window
    Modal,     // a modal dialog; the opener waits until it closes
    Hidden,    // loaded (its loading work runs) but not shown: kind 50 with keep-hidden
};

// What a window is opened with. An opener fills it with what the window
// works on and passes it in the WindowRequest, so a modal editor opened from
// inside another never reads the outer one's values. A window hands its
// result back as a value.
struct EditingContext {
    int rowId = 0;          // 0 a new row
    bool copy = false;      // the loaded row is stored as a new one
    int parentRowId = 0;    // the master row of the row
    int documentId = 0;     // the document of a line
    int cardId = 0;         // the technological card
    int productId = 0;      // the product
    int planMenuId = 0;     // the plan-menu (menu type)
    int dayMenuId = 0;      // the day menu
    int workId = 0;         // the working copy (MENUTR1) a menu-requirement window shows
    int groupId = 0;        // the category of a card, the group of a product, a new one is filed under
    bool updateSumMode = false;  // a day menu costed on its own date (else on today's)
};

// What a card or product editor hands back to its opener when it closes:
// the row it ended on (a new row or a copy has its new id by then) and the
// category or group it is filed under.
struct SavedRow {
    int id = 0;
    int groupId = 0;
};

// Where a list window is to stand: its filter on the group or category and
// the row selected, the detail list filled for it.
struct ListPosition {
    int rowId = 0;
    int groupId = 0;
};

struct WindowRequest {
    int kind = 0;
    ShowMode mode = ShowMode::Modeless;
    QWidget *parent = nullptr;  // the main window (the MDI area's window), may be null
    EditingContext context;
    // Kinds 19 and 24 asked for as a picker: shown modally, the opener
    // waiting until the window closes. The request alone carries it, so
    // later openings of the kind are ordinary windows again.
    bool asPicker = false;
    // A module's own, fuller context for the window it opens (for instance
    // the row editor's editor::EditorContext); empty when the opener has none.
    std::any details;
    // Filled by a card or product editor as it closes; the opener makes it
    // and reads it once the modal editor is gone (may be null).
    std::shared_ptr<SavedRow> handBack;
    // A list window (the products, the dishes) to be positioned on a row:
    // a new one after its opening, an open one as it is brought forward.
    std::optional<ListPosition> positionAt;
};

}  // namespace core
