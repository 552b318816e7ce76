#pragma once
// The list window: one child window of the main window per reference book
// or journal kind, with its toolbar, filter combo box or period pickers, the
// master list and, for six kinds, the detail list. All state and behaviour
// live in ListController; this widget shows it and forwards the user's
// actions.
//
// Public operations that other windows call by name are slots:
// Form_Activate, Toolbar1_ButtonClick(key), ref, bPrint_Click, sper,
// vyhody (the program's `Выходы`), vklyuchitVitaminyVse
// (`ВключитьВитаминыВсе`) and positionAt(row, group).

#include "core/widgets/mdiactivation.h"

#include <QtWidgets/QWidget>

#include <QtCore/QHash>
#include <QtCore/QPointer>

class QAction;
class QComboBox;
class QDateEdit;
class QMdiSubWindow;
class QToolBar;
class QTreeView;

namespace dao { class Database; }

namespace lists {

class ListController;
enum class FocusTarget;

class frmSprav : public QWidget {  // NOLINT(readability-identifier-naming): the window's own name
    Q_OBJECT
public:
    // Opens the window of a kind on the database (null: the program's open database).
    explicit frmSprav(int kind, dao::Database *db = nullptr, QWidget *parent = nullptr);
    ~frmSprav() override;

    ListController *controller() const { return m_controller; }
    int kind() const;
    QTreeView *masterView() const { return m_masterView; }
    QTreeView *detailView() const { return m_detailView; }
    QComboBox *filterCombo() const { return m_combo; }
    QDateEdit *periodStartEdit() const { return m_start; }
    QDateEdit *periodEndEdit() const { return m_end; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *buttonAction(const QString &key) const { return m_buttons.value(key); }
    // The window's opening size: the kind's own height where it has one.
    QSize sizeHint() const override;

public slots:
    void Form_Activate();
    void Form_Deactivate();
    void Toolbar1_ButtonClick(const QString &key);
    void ref();
    void bPrint_Click();
    void sper();
    void vyhody();
    void vklyuchitVitaminyVse();
    // The list stands on a row of a group (ListController::positionAt).
    void positionAt(int rowId, int groupId);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterEvent(QObject *watched, QEvent *event);
    void buildToolbar();
    void buildFilterFrame();
    void syncFilterEntries();
    void syncFilterIndex(int index);
    void syncPickers();
    void applyMultiSelect(bool on);
    void focusTarget(FocusTarget target);
    void layoutLists();
    void sizeColumns(QTreeView *view, bool detail);
    void fitFilterFrame();
    bool usable() const;

    ListController *m_controller = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_frameAnchor = nullptr;  // the toolbar's placeholder under the filter frame
    QComboBox *m_combo = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QTreeView *m_masterView = nullptr;
    QTreeView *m_detailView = nullptr;
    QHash<QString, QAction *> m_buttons;
    core::MdiActivation m_activation;
    bool m_syncing = false;
    bool m_active = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_columnsStale = false;  // rows came since the columns were last sized
    bool m_sizedHidden = false;   // the columns were last sized on a hidden list (a maximizing)
};

}  // namespace lists
