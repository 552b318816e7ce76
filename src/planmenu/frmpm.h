#pragma once
// The plan-menu window: the plan-menu of one menu type by planned days, as
// a table (days, dishes of the selected day) or as a tablet (days by meals).
// Its state and commands live in PlanMenuController; this widget shows them
// and forwards the user's actions.
//
// Public operations that other windows call by name are slots:
// Form_Activate, Toolbar1_ButtonClick(key), ref, bPrint_Click.
// While it is active it shows the main window's "Действия" menu of its view
// (mnuDeySpr for the table, keyAct for the tablet), which is also the popup
// of its lists and tablet, and "Найти..." searches its days list.

#include "core/widgets/mdiactivation.h"
#include "editor/referencesearch.h"
#include "planmenu/tabletview.h"

#include <QtWidgets/QWidget>

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QMdiSubWindow;
class QCheckBox;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolBar;
class QTreeView;

namespace dao { class Database; }

namespace planmenu {

class GridWheel;
class PlanMenuController;
enum class PlanList;

class frmPM : public QWidget, public editor::SearchableWindow {  // NOLINT(readability-identifier-naming): the window's own name
    Q_OBJECT
public:
    explicit frmPM(dao::Database *db, QWidget *parent = nullptr);
    ~frmPM() override;

    PlanMenuController *controller() const { return m_controller; }
    QTreeView *daysView() const { return m_daysView; }
    QTreeView *dishesView() const { return m_dishesView; }
    QComboBox *menuCombo() const { return m_menuCombo; }
    QTableView *tabletView() const { return m_tabletView; }
    QAction *buttonAction(const QString &key) const { return m_buttons.value(key); }
    QSize sizeHint() const override;
    // The days list and the menu-type choice as the reference search sees them.
    std::unique_ptr<editor::SearchableList> searchableList() override;

public slots:
    void Form_Activate();
    void Form_Deactivate();
    void Toolbar1_ButtonClick(const QString &key);
    void ref();
    void bPrint_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    QWidget *buildTablePage();
    QWidget *buildTotalsFrame(QWidget *table);
    QTableView *buildTotalsView(QWidget *parent);
    void connectTotals();
    QWidget *buildTabletPage();
    QWidget *buildIndicators(QWidget *parent);
    void connectPanelChecks();
    void connectLists();
    void connectController();
    void connectTablet();
    void syncCombos();
    void syncView();
    void applyToolbarState();
    void sizeColumns();
    void focusList(PlanList list);
    void showTablet();
    void showTabletCurrent();
    bool filterEvent(QObject *watched, QEvent *event);
    bool tabletEvent(QEvent *event);
    void status(const QString &text);
    bool usable() const;
    std::optional<PlanList> activeList() const;
    void showCommandMenus();
    bool listMouseEvent(QTreeView *view, QEvent *event);

    PlanMenuController *m_controller;
    QToolBar *m_toolbar = nullptr;
    QHash<QString, QAction *> m_buttons;
    QComboBox *m_menuCombo = nullptr;
    QComboBox *m_consumerCombo = nullptr;
    QAction *m_consumerAction = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTreeView *m_daysView = nullptr;
    QTreeView *m_dishesView = nullptr;
    QWidget *m_tabletPage = nullptr;
    TabletView *m_tabletView = nullptr;
    QCheckBox *m_repeatCheck = nullptr;
    QCheckBox *m_costChecks[2] = {nullptr, nullptr};     // table view, tablet view
    QCheckBox *m_vitaminChecks[2] = {nullptr, nullptr};
    QTabBar *m_totalsTabs = nullptr;
    QWidget *m_totalsPanel = nullptr;  // the totals list and its two check boxes
    QTableView *m_indicatorView = nullptr;
    QTableView *m_totalsView = nullptr;
    std::unique_ptr<GridWheel> m_wheel;
    QPoint m_pressCell{-1, -1};
    core::MdiActivation m_activation;
    bool m_syncing = false;
    bool m_active = false;
    bool m_shownOnce = false;
    bool m_closed = false;
};

// Registers the plan-menu window (kind 6) and the plan-menu commands.
void registerPlanMenu();

}  // namespace planmenu
