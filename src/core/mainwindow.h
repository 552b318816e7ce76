#pragma once
// What every window may ask of the main window without knowing it: the
// status text (first panel of the status bar), the progress bar, the menu
// and toolbar commands by their names (mnu..., key...), the user manual,
// bringing the main window forward, and commands that modules of their own
// provide by name (the main window's menus run them).
//
// The main window installs itself as the host. Without a host (tests of a
// single module) the calls are kept here: the status text, the progress and
// the command states can be read back.
//
// Child-window command protocol: a window's public operations that the main
// window calls by name are Qt slots:
//   Toolbar1_ButtonClick(QString key)   the toolbar command of a button key
//   ref()                               reload
//   bPrint_Click()                      print
//   Form_Activate()                     reactivate and reload
//   poisk()                             the program's `поиск` (find)
// A window without the slot ignores the call (core::invokeChildCommand in
// core/widgets/windows.h).

#include "core/commands.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>

class QWidget;

namespace core {

// --- Status bar and progress bar -------------------------------------------
void setStatusText(const QString &text);
QString statusText();

// Shows the progress bar with a range; setProgressValue moves it; hideProgress
// hides it again. Long work calls keepAlive() now and then so the windows stay
// responsive (user input is held back while it runs).
void showProgress(int minimum, int maximum);
void setProgressValue(int value);
void hideProgress();
void keepAlive();

// --- Menu and toolbar commands by name ---------------------------------------
// Names are the program's own (mnuPoisk, mnuDeySpr, keyAct, mnuPastePM ...).
// Unknown names are ignored.
void setCommandEnabled(const QString &name, bool enabled);
void setCommandVisible(const QString &name, bool visible);
bool commandEnabled(const QString &name);   // true when unknown
bool commandVisible(const QString &name);   // true when unknown
// Pops a menu up at a global position (a context menu: "mnuDeySpr", "keyAct").
void popupCommandMenu(const QString &name, const QPoint &globalPos);
// Without a host: the name of the last menu popped up since the last call
// (empty: none).
QString takeLastPopupMenu();

// --- The main window --------------------------------------------------------
QWidget *mainWindow();
void openUserManual();   // mnuHelpManual_Click
// The active child window of the main window (its widget), or null.
QWidget *activeChildWindow();

// --- Commands by name -------------------------------------------------------
// Modules provide and run their commands through the registry
// (core/commands.h). A menu item or toolbar key of the main window is run by
// its name (mnuProducts, keyPlAnPov ...) as if the user chose it (a disabled
// item does nothing); false when there is no main window or no item of the
// name.
bool runMainWindowCommand(const QString &name);

// --- The host (the main window) -----------------------------------------------
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual QWidget *hostWidget() = 0;
    virtual void statusTextChanged(const QString &text) = 0;
    virtual void progressChanged(bool visible, int minimum, int maximum, int value) = 0;
    virtual void applyCommandEnabled(const QString &name, bool enabled) = 0;
    virtual void applyCommandVisible(const QString &name, bool visible) = 0;
    virtual bool readCommandEnabled(const QString &name, bool *known) = 0;
    virtual bool readCommandVisible(const QString &name, bool *known) = 0;
    virtual void popupMenu(const QString &name, const QPoint &globalPos) = 0;
    virtual void openManual() = 0;
    virtual QWidget *activeChild() = 0;
    virtual bool runCommandByName(const QString &name) = 0;
};
void setMainWindowHost(MainWindowHost *host);  // null: none
MainWindowHost *mainWindowHost();

}  // namespace core
