#pragma once
// "Создание меню на день": the dialog in which the user ticks the
// plan-menus a new day menu is filled from and picks a planned day of each
// (the state lives in DayMenuSourceChoice). OK keeps the choice in
// chosen(); Cancel or the close box leave nothing chosen.

#include "listcommands/daymenusources.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace listcommands {

class FrmDayMenu : public QDialog {
    Q_OBJECT
public:
    explicit FrmDayMenu(dao::Database &db, QWidget *parent = nullptr);
    ~FrmDayMenu() override;

    DayMenuSourceChoice &choice() { return *m_choice; }
    const ChosenPlanDays &chosen() const { return m_choice->chosen(); }
    // Shows the dialog modally; nothing when it was cancelled.
    static std::optional<ChosenPlanDays> choose(dao::Database &db);
    QCheckBox *checkBox(int row) const { return m_checks.value(row); }
    QComboBox *dayList(int row) const { return m_days.value(row); }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

    void accept() override;
    void reject() override;

private:
    void showPage();
    void syncEnabled();

    std::unique_ptr<DayMenuSourceChoice> m_choice;
    QGroupBox *m_frame = nullptr;
    QList<QCheckBox *> m_checks;
    QList<QComboBox *> m_days;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

}  // namespace listcommands
