#pragma once
// The dialog "Создание меню на день": every menu type that has planned days,
// each with a check box and the list of its days. OK hands back one pair
// (menu type, planned day) per ticked menu type, in the dialog's order; a
// ticked menu type without a chosen day is refused and the dialog stays open.

#include "listcommands/commandcontext.h"

#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;

namespace listcommands {

class FrmDayMenu : public QDialog {
    Q_OBJECT
public:
    explicit FrmDayMenu(dao::Database &db, QWidget *parent = nullptr);

    const ChosenPlanDays &chosen() const { return m_chosen; }

    // Shows the dialog modally; nothing when it was cancelled.
    static std::optional<ChosenPlanDays> choose(dao::Database &db);

private:
    void confirm();

    struct Row {
        int typeMenuId = 0;
        QCheckBox *tick = nullptr;
        QComboBox *days = nullptr;
    };
    QList<Row> m_rows;
    ChosenPlanDays m_chosen;
};

}  // namespace listcommands
