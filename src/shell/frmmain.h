#pragma once
// The main window: the menus, the two toolbars and the status bar around a
// QMdiArea that holds the child windows. Its commands are registered by
// their names (mnu..., key...) so that child windows can enable, show and
// hide them, and so that help pages can run them.

#include "core/commands.h"
#include "core/mainwindow.h"
#include "shell/menuregistry.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;

namespace shell {

class FrmMain : public QMainWindow, public core::MainWindowHost {
    Q_OBJECT
public:
    // Loads the window: MainWindowReady first, then the caption, placement,
    // the menus by the database and its options, the data subfolders, the
    // database steps, the log line and "Готово".
    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    MenuRegistry &registry() { return m_registry; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QToolBar *mainToolbar() const { return m_toolbar1; }
    QToolBar *analysisToolbar() const { return m_toolbar2; }
    QProgressBar *progressBar() const { return m_progress; }
    QString statusText() const;

    // Runs a command by its name as its menu item would (a disabled item
    // does nothing). False for an unknown name.
    bool runCommandByName(const QString &name) override;
    // The names of every menu item and toolbar key, and of those that only
    // say they are not available yet (no work of their own).
    QStringList commandNames() const;
    QStringList unavailableCommandNames() const;

    // Shows and enables (on) or hides and disables (off) every command that
    // needs an open database.
    void SetDatabaseMenus(bool on);
    // The menus that follow the INF options: the norm-dependent commands by
    // `norms`, the warehouse menus by `VestSkl`.
    void applyOptionMenus();
    // Closes every child window; false when one refused (nothing more closes).
    bool closeChildWindows();
    // Closes the program's other windows outside the main window, visible
    // or kept hidden for later; false when one refused.
    bool closeOtherWindows();
    // Before another database file takes the place of the open one: closes
    // every window that may use the open connection, as a user closing them
    // would (their own questions asked); false when one refused, and then
    // the operation does not go on.
    bool closeDatabaseWindows();

    // Asks for file paths; tests replace it. save: a file to write.
    using FileChooser = std::function<QString(bool save, const QString &title, const QString &folder)>;
    static void setFileChooser(FileChooser chooser);

    // core::MainWindowHost
    QWidget *hostWidget() override { return this; }
    void statusTextChanged(const QString &text) override;
    void progressChanged(bool visible, int minimum, int maximum, int value) override;
    void applyCommandEnabled(const QString &name, bool enabled) override;
    void applyCommandVisible(const QString &name, bool visible) override;
    bool readCommandEnabled(const QString &name, bool *known) override;
    bool readCommandVisible(const QString &name, bool *known) override;
    void popupMenu(const QString &name, const QPoint &globalPos) override;
    void openManual() override;
    QWidget *activeChild() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct CommandSpec {
        QString caption;
        std::function<void()> run;
        bool needsDatabase = false;
    };

    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildBooksMenu();
    void buildPlanMenu();
    void buildStockMenu();
    void buildReportsMenu();
    void buildServiceMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    void buildActionMenus();
    // A window kind's command for each (name, kind) item.
    template <typename Items>
    void addKindCommands(QMenu *menu, const Items &items);
    void buildToolbars();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption, std::function<void()> run,
                        bool needsDatabase, const QKeySequence &shortcut = {});
    QAction *addKindCommand(QMenu *menu, const QString &name, int kind);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption, bool needsDatabase);
    void dispatch(const QString &name);
    void notAvailable(const QString &name);
    QString captionOf(const QString &name) const;  // the menu item's caption without its &
    void openKind(int kind);
    void childCommand(const QString &command, const QString &argument = {});
    void rowEditorOnInf(int kind, const QString &menuName, const QString &logText);
    // Runs a command another module registered; otherwise says the menu item
    // is not available yet.
    void runRegistered(core::CommandId command, const QString &menuName);

    void restorePlacement();
    void savePlacement();
    void runDatabaseSteps();
    void afterDatabaseSwitch();
    void hideUnusedCommands();
    void rebuildWindowMenu();

    // Commands.
    void fileNew();
    void fileOpen();
    void fileSaveCopy();
    void fileArchive();
    void fileRestore();
    void fileCompact();
    void serviceCheck();
    void serviceMove();
    void serviceOptions();
    void serviceLegalAct();
    void serviceSetPassword();
    void supportLetter(bool attachDatabase);
    void showHelper();
    void showFoodSafety();

    MenuRegistry m_registry;
    QHash<QString, CommandSpec> m_commands;
    QSet<QString> m_databaseNames;   // commands and menus that need a database
    QSet<QString> m_alwaysHidden;    // commands the program does not offer
    QSet<QString> m_warehouseNames;  // shown by INF.VestSkl
    QMdiArea *m_mdi;
    QToolBar *m_toolbar1 = nullptr;
    QToolBar *m_toolbar2 = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QMenu *m_windowMenu = nullptr;
};

}  // namespace shell
