#pragma once
// The menu-requirement window (kind 50): a thin view over
// RequirementWindowController (requirementwindow.h), its quantity grid
// shown through RequirementGridModel with the grid's spans, and the print
// settings dialog FrmParamMT.
//
// Public operations that other windows call by name are slots:
// Form_Activate, ref, Toolbar1_ButtonClick(key), bPrint_Click, Cm1_Click,
// Command1_Click.

#include "requirement/printsettings.h"
#include "requirement/requirementwindow.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPushButton;
class QTableView;
class QToolBar;

namespace requirement {

// The quantity grid as a Qt model: texts, bold and 12-point type, centred cells.
class RequirementGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setGrid(const RequirementGrid &grid);
    const RequirementGrid &grid() const { return m_grid; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    RequirementGrid m_grid;
};

// Shows a grid in a table view: the model's cells, the spans of merged
// cells, heights and widths (twips), zero-size rows and columns hidden.
void showGrid(QTableView *view, RequirementGridModel *model, const RequirementGrid &grid);

// "Параметры печати меню-требования".
class FrmParamMT : public QDialog {
    Q_OBJECT
public:
    explicit FrmParamMT(int requirementForm, QWidget *parent = nullptr);
    PrintSettings &settings() { return m_settings; }
    QCheckBox *switchBox(int s) const { return m_checks[s]; }
    QLineEdit *sizeBox(int i) const { return m_sizes[i]; }
    // Shows the dialog modally; true when the user confirmed with OK.
    static bool run(int requirementForm, QWidget *parent = nullptr);

public slots:
    void accept() override;

private:
    void sync();

    PrintSettings m_settings;
    QCheckBox *m_checks[PrintSettings::SwitchCount] = {};
    QLineEdit *m_sizes[PrintSettings::SizeCount] = {};
    bool m_syncing = false;
};

class frmHPos : public QWidget {  // NOLINT(readability-identifier-naming): the window's own name
    Q_OBJECT
public:
    frmHPos(dao::Database &db, const RequirementWindowController::Ids &ids, QWidget *parent = nullptr);
    ~frmHPos() override;

    RequirementWindowController &controller() { return *m_controller; }
    QTableView *gridView() const { return m_grid; }
    QListWidget *productList() const { return m_list; }
    QComboBox *viewCombo() const { return m_cm1; }
    QAction *printAction(const QString &key) const { return m_printActions.value(key); }

public slots:
    void Form_Activate();
    void ref();
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar1_ButtonMenuClick(const QString &key);
    void bPrint_Click(int paramm = 0, bool notMsg = false, bool printBrut = false);
    void Cm1_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterEvent(QObject *watched, QEvent *event);
    void build();
    void sizeToControls();
    void sync();           // the controls from the controller
    void showInfo();
    void editCell();
    void replace();
    void finish(const RequirementWindowController::Outcome &outcome);
    void onSubWindowActivated(QMdiSubWindow *window);

    std::unique_ptr<RequirementWindowController> m_controller;
    dao::Database &m_db;
    QToolBar *m_toolbar = nullptr;
    QHash<QString, QAction *> m_printActions;
    QComboBox *m_cm1 = nullptr, *m_cmPar = nullptr, *m_cm2 = nullptr, *m_cmdS = nullptr;
    QLineEdit *m_summ = nullptr;
    QListWidget *m_list = nullptr;
    QCheckBox *m_check = nullptr;
    QTableView *m_grid = nullptr;
    RequirementGridModel *m_model = nullptr;
    QGroupBox *m_frame = nullptr;
    QLabel *m_groupCaption = nullptr;
    QLabel *m_values[8] = {};
    QPushButton *m_replace = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_syncing = false;
    bool m_closing = false;
};

// Registers the menu-requirement window (kind 50).
void registerRequirementWindow();

}  // namespace requirement
