#pragma once
// Opening windows by kind. Every command that opens a reference book, a
// journal, the plan-menu, the menu-requirement window, an analysis or a card
// editor calls OpenTableWindow() with the kind, or OpenWindow() with a request
// that carries what the window works on.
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
// enabled; Form_Activate runs through invokeChildCommand (below).

#include "core/documentrequest.h"
#include "core/windowrequest.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace core {

inline constexpr const char *KindProperty = "velmoraKind";
inline constexpr const char *CardIdProperty = "velmoraCardId";

// Makes the window of a kind from its request (kind, context, details).
// Returns the widget (a QDialog for modal kinds is best) or null to give up.
using WindowFactory = std::function<QWidget *(const WindowRequest &request)>;

// Registers the factory of a kind; DefaultWindowKind registers the factory
// of every kind that has none of its own (the generic list window).
inline constexpr int DefaultWindowKind = -1;
void registerWindowFactory(int kind, WindowFactory factory);
void unregisterWindowFactories();  // tests

// The main window's MDI area, where modeless windows open. May be null (tests).
void setMdiArea(QMdiArea *area);
QMdiArea *mdiArea();

// How a kind opens (modal for 33, 54, 56 and, as pickers, 19 and 24).
ShowMode showModeFor(int kind, bool keepHidden, bool asPicker = false);
// Kinds whose window is always made anew (the analysis windows 51, 60, 61, 70,
// and the menu-requirement window 50: one a working copy).
bool alwaysNewWindow(int kind);
// Kinds served by the generic list window (no window of their own).
bool isListWindowKind(int kind);

// Opens the window of request.kind with the request's context: logs
// "Открытие окна <caption> (<kind>)", brings forward every open window of
// the kind, or creates a new one. The mode and parent of the request are
// filled here. A request with a position (positionAt) runs the Form_Activate
// of an open window and hands it the position through its slot
// positionAt(row, group); a new window gets it from its factory.
// keepHidden is read only for kind 50.
void OpenWindow(WindowRequest request, bool keepHidden = false);

// OpenWindow for a kind that needs no editing context (a reference book, a
// journal, the plan-menu).
void OpenTableWindow(int kind, bool keepHidden = false);

// Opens the stock (19) or receipt (24) list as a picker: modally, waiting
// until it closes. A list of the kind already open gives way to it.
void OpenPickerWindow(int kind);

// Shows the main window and brings it forward.
void showMainWindow();

// Calls a child-window command by the program's name ("Toolbar1_ButtonClick",
// "ref", "bPrint_Click", "Form_Activate", "поиск"). Toolbar1_ButtonClick takes
// the button key as its one argument. Answers whether the window ran it.
bool invokeChildCommand(QWidget *window, const QString &command, const QString &argument = {});

// Makes the dish list (kind 2) reload where it is the active window,
// without bringing it forward: behind another window it reloads when it is
// next activated.
void RefreshDishesWindow();
// After a command of the main window changed what the open windows show
// (the switch to a current legal act): every child window shown runs its
// activation and reads its data again, as if the user clicked each in
// turn; the window that was in front stays in front.
void refreshOpenWindows();

// The document window (a norm, a day menu, an expense, a receipt, a
// write-off, an order): its module registers how it opens; every other
// module opens it with OpenDocumentWindow, the request's details holding the
// DocumentRequest. It shows modally; OpenDocumentWindow returns what the
// window handed back when it closes, at once (nothing confirmed) when no
// document window is registered.
using DocumentWindowOpener = std::function<DocumentResult(const WindowRequest &request)>;
void registerDocumentWindow(DocumentWindowOpener opener);
bool hasDocumentWindow();
DocumentResult OpenDocumentWindow(const DocumentRequest &document, QWidget *parent = nullptr);

// True when every reference table the kind depends on holds rows; otherwise
// offers to open the first empty one and answers false. A table that cannot
// be read (or no open database) answers false too, the failure told to the user.
bool RequireReferences(int kind);

// The open windows of a kind, in the order they were opened (top-level
// windows and MDI child windows). For kind 54 only those of cardId when
// cardId >= 0.
QList<QWidget *> openWindowsOfKind(int kind, int cardId = -1);

// Brings a window that would open partly out of sight back into it, made
// smaller where it is larger than the room there is: a child window into
// its area's visible part, a top-level window or dialog into the available
// part of its screen.
void keepInSight(QWidget *window);
// Does keepInSight for a child window each time it is restored from
// maximized or minimized. The window opener does it for the windows it opens.
void keepInSightWhenRestored(QMdiSubWindow *sub);
// Does keepInSight for every top-level window and dialog of the program as
// it is shown. Child windows are kept in sight by the window opener.
void keepWindowsInSight();

}  // namespace core
