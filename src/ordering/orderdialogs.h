#pragma once
// The dialogs of automatic ordering: the start day of a menu type (FrmDay),
// the parameters (frmAvtPrich) and the consumer count (FrmA).

#include "ordering/autoorder.h"
#include "ordering/ordersettings.h"

#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTreeWidget;

namespace ordering {

// The start day of one menu type: the plan days with the recommended one
// preselected and the note about the last order.
class FrmDay : public QDialog {
    Q_OBJECT
public:
    explicit FrmDay(const StartDayQuestion &question, QWidget *parent = nullptr);
    // The chosen day after OK.
    std::optional<int> chosenDay() const { return m_chosen; }
    QComboBox *days() const { return m_days; }
    void confirm();

private:
    const StartDayQuestion m_question;
    QComboBox *m_days = nullptr;
    std::optional<int> m_chosen;
};

// The number of consumers of one consumer type.
class FrmA : public QDialog {
    Q_OBJECT
public:
    FrmA(const QString &consumerType, int count, QWidget *parent = nullptr);
    int count() const { return m_count; }
    QLineEdit *edit() const { return m_edit; }
    void confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    int m_count = 0;
};

// The parameters of automatic ordering.
class FrmAvtPrich : public QDialog {
    Q_OBJECT
public:
    // Opens the settings; check opened() before showing.
    explicit FrmAvtPrich(dao::Database &db, QWidget *parent = nullptr);
    bool opened() const { return m_opened; }
    OrderSettings &settings() { return m_settings; }
    // OK was pressed (or Cancel saved the changes).
    bool saved() const { return m_saved; }

    void editCount(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void okClicked();
    void cancelClicked();
    void showCaption();

    OrderSettings m_settings;
    bool m_opened = false;
    bool m_saved = false;
    bool m_refreshing = false;
    QCheckBox *m_use = nullptr;
    QSpinBox *m_days = nullptr;
    QTabBar *m_tabs = nullptr;
    QCheckBox *m_taken = nullptr;
    QComboBox *m_storage = nullptr;
    QTreeWidget *m_list = nullptr;
};

// The command "Параметры авто&заказа" and the automatic order run with its
// windows.
void registerOrdering();

// The run with its windows: FrmDay for each menu type, the order in the
// document window.
RunResult runAutoOrder(dao::Database &db, QWidget *parent = nullptr);

}  // namespace ordering
