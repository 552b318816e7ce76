#pragma once
// The modal window of one store document (frmPFSch): the header built from
// the kind's fields, the line list with its toolbar, the comment, the total
// and OK / "Отмена" / "Печать". Everything it decides is the controller's;
// the window shows it and forwards the user's actions.

#include "warehouse/documentcontroller.h"

#include <QtWidgets/QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QAction;

namespace warehouse {

class FrmPFSch : public QDialog {
    Q_OBJECT
public:
    // Loads the document; check loaded() before showing the window.
    FrmPFSch(dao::Database &db, const OpenRequest &request, QWidget *parent = nullptr);
    ~FrmPFSch() override;

    bool loaded() const { return m_loaded; }
    DocumentController &controller() { return *m_controller; }

public slots:
    // Rebuilds the line list and the total from the database.
    void ref();
    // Prints the document.
    void bPrint_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterEvent(QObject *watched, QEvent *event);
    void build();
    void buildHeader(QWidget *frame);
    void sizeToControls();
    void widenNameColumns();
    void showLines(int selectRow = -1);
    void showCaption();
    void okClicked();
    void cancelClicked();
    void lineCommand(LineCommand command);
    void deleteSelected();
    void deleteAll();
    void move(bool down);
    int currentRow() const;

    std::unique_ptr<DocumentController> m_controller;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_hintOffered = false;
    QList<QWidget *> m_controls;
    QToolBar *m_toolbar = nullptr;
    QComboBox *m_priceMode = nullptr;
    QAction *m_add = nullptr, *m_edit = nullptr, *m_copy = nullptr, *m_del = nullptr, *m_delAll = nullptr;
    QAction *m_up = nullptr, *m_down = nullptr, *m_print = nullptr, *m_recount = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_total = nullptr;
    QLineEdit *m_comment = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr, *m_printButton = nullptr;
};

// Registers the document window with the window registry (other modules
// open it with core::OpenDocumentWindow) and installs its own hooks into the
// rest of the program (a stored document shown, the menu-requirement window,
// its journal, the picker). The journals' add, edit and copy are the list
// commands', which open this window through the registry.
void registerWarehouse();

// Opens a document in its window modally and hands back how it was left.
core::DocumentResult openDocumentWindow(const OpenRequest &request, QWidget *parent = nullptr);

}  // namespace warehouse
