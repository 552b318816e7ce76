#pragma once
// Opening windows by kind. Every command that opens a reference book, a
// journal, the plan-menu, the menu-requirement window, an analysis or a card
// editor sets state().CurrentTable to the kind and calls OpenTableWindow().
//
// Windows are made by factories registered per kind (the list window as the
// default factory). Until a kind has a factory, a plain placeholder child
// window with the kind's caption is shown. Modeless windows live in the main
// window's QMdiArea (setMdiArea); modal kinds are shown with exec() when the
// factory returns a QDialog, else as an application-modal window the opener
// waits for.
//
// Each window the opener makes carries the kind in the property "velmoraKind"
// (on the QMdiSubWindow and on the widget) and, for the card editor, the card
// in "velmoraCardId"; open windows are found again by these, not by caption.
// After a new list window the main window's "mnuPoisk" and "mnuPoiskd" are
// enabled; Form_Activate runs through core::invokeChildCommand (mainwindow.h).

#include <QtCore/QList>
#include <QtCore/QString>

#include <any>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace core {

inline constexpr const char *KindProperty = "velmoraKind";
inline constexpr const char *CardIdProperty = "velmoraCardId";

enum class ShowMode {
    Modeless,  // a child window of the main window
    Modal,     // a modal dialog; the opener waits until it closes
    Hidden,    // loaded (its loading work runs) but not shown: kind 50 with keep-hidden
};

// What a window is opened with. An opener fills it (or takes the
// program-wide editing context with fromState()) and passes it in the
// WindowRequest, so a modal editor opened from inside another never reads
// the outer one's values. Results still come back through state()
// (DialogResult, CurrentRowId ...).
struct EditingContext {
    int rowId = 0;          // CurrentRowId: 0 a new row
    bool copy = false;      // CopyFlag: the loaded row is stored as a new one
    int parentRowId = 0;    // ParentRowId
    int documentId = 0;     // CurrentDocumentId
    int cardId = 0;         // CurrentCardId
    int productId = 0;      // CurrentProductId
    int planMenuId = 0;     // CurrentPlanMenuId
    int dayMenuId = 0;      // CurrentDayMenuId

    static EditingContext fromState();
};

struct WindowRequest {
    int kind = 0;
    ShowMode mode = ShowMode::Modeless;
    QWidget *parent = nullptr;  // the main window (the MDI area's window), may be null
    EditingContext context;
    // A module's own, fuller context for the window it opens (for instance
    // the row editor's editor::EditorContext); empty when the opener has none.
    std::any details;
};

// Makes the window of a kind from its request (kind, context, details).
// Returns the widget (a QDialog for modal kinds is best) or null to give up.
using WindowFactory = std::function<QWidget *(const WindowRequest &request)>;

// Registers the factory of a kind; DefaultWindowKind registers the factory
// of every kind that has none of its own (the generic list window).
inline constexpr int DefaultWindowKind = -1;
void registerWindowFactory(int kind, WindowFactory factory);
void unregisterWindowFactories();  // tests
bool hasWindowFactory(int kind);

// The main window's MDI area, where modeless windows open. May be null (tests).
void setMdiArea(QMdiArea *area);
QMdiArea *mdiArea();

// How a kind opens (modal for 33, 54, 56 and, as pickers, 19 and 24).
ShowMode showModeFor(int kind, bool keepHidden);
// Kinds whose window is always made anew (the analysis windows 51, 60, 61, 70).
bool alwaysNewWindow(int kind);
// Kinds served by the generic list window (no window of their own).
bool isListWindowKind(int kind);

// Opens the window of request.kind with the request's context: logs
// "Открытие окна <caption> (<kind>)", brings forward every open window of
// the kind (running its Form_Activate when ReactivateOnShow is on), or
// creates a new one. The mode and parent of the request are filled here.
// keepHidden is read only for kind 50.
void OpenWindow(WindowRequest request, bool keepHidden = false);

// OpenWindow for the kind in state().CurrentTable with the program-wide
// editing context.
void OpenTableWindow(bool keepHidden = false);

// Brings the dish list (kind 2) forward and makes it reload.
void RefreshDishesWindow();

// True when every reference table the kind depends on holds rows; otherwise
// offers to open the first empty one and answers false.
bool RequireReferences(int kind);

// The open windows of a kind, in the order they were opened (top-level
// windows and MDI child windows). For kind 54 only those of cardId when
// cardId >= 0.
QList<QWidget *> openWindowsOfKind(int kind, int cardId = -1);

}  // namespace core
