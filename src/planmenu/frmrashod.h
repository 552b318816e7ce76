#pragma once
// The analysis window: the result of one analysis of a plan-menu (or the
// need of a day menu against stock) in a main list and, for most kinds, a
// detail list. Its state and commands live in AnalysisController.
//
// Public operations other windows call by name are slots: ref, bPrint_Click,
// Form_Activate.

#include "planmenu/analysiscontroller.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace planmenu {

class frmRashod : public QWidget {  // NOLINT(readability-identifier-naming): the window's own name
    Q_OBJECT
public:
    frmRashod(dao::Database &db, const AnalysisContext &context, QWidget *parent = nullptr);
    ~frmRashod() override;

    AnalysisController &controller() { return *m_controller; }
    QTreeView *list() const { return m_list; }
    QTreeView *detail() const { return m_detail; }
    QComboBox *combo() const { return m_combo; }
    QLabel *periodLabel() const { return m_periodLabel; }
    QSize sizeHint() const override;

public slots:
    void ref();
    void bPrint_Click();
    void Form_Activate();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLists();
    void sizeColumns();
    void showListPosition();
    void onSubWindowActivated(QMdiSubWindow *window);
    void parameters();
    void okClicked();

    std::unique_ptr<AnalysisController> m_controller;
    QTreeView *m_list = nullptr;
    QTreeView *m_detail = nullptr;
    QStandardItemModel *m_listModel = nullptr;
    QStandardItemModel *m_detailModel = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_periodLabel = nullptr;
    QPushButton *m_parameters = nullptr;
    QMdiSubWindow *m_subWindow = nullptr;
    bool m_filling = false;
};

// The analysis period dialog: all days, or a start day and a number of days.
class FrmParAnaliz : public QDialog {  // NOLINT(readability-identifier-naming)
    Q_OBJECT
public:
    FrmParAnaliz(dao::Database &db, int planMenuId, QWidget *parent = nullptr);
    bool loaded() const { return m_loaded; }
    PeriodForm &form() { return m_form; }
    // OK: stores the period; answers false (with a message) when it could not.
    bool confirm();

private:
    void sync();

    dao::Database &m_db;
    int m_planMenuId;
    PeriodForm m_form;
    bool m_loaded = false;
    QCheckBox *m_all = nullptr;
    QComboBox *m_day = nullptr;
    QLineEdit *m_count = nullptr;
    QList<QWidget *> m_periodControls;
};

}  // namespace planmenu
