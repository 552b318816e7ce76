/*
 * Builds a modal picker and returns what was picked. The constructor reads the menu types and
 * their days into one grid row each, confirm() turns the ticked rows into pairs, and choose() runs
 * the whole exchange on a dialog that lives on its stack. m_rows links the widgets to their menu
 * types and keeps the query's order, which is also the order of the result. The result is filled
 * only by a confirm() that finds no gap, so it is read after the dialog was accepted.
 */
#include "listcommands/daymenudialog.h"

#include "core/mainwindow.h"
#include "platform/dao/dao.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace listcommands {

FrmDayMenu::FrmDayMenu(dao::Database &db, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Создание меню на день"));
    auto *outer = new QVBoxLayout(this);
    auto *area = new QScrollArea(this);
    area->setWidgetResizable(true);
    auto *inner = new QWidget(area);
    auto *grid = new QGridLayout(inner);
    try {
        dao::Recordset types = db.snapshot(QStringLiteral(
            "SELECT t.id, t.tname FROM type_menu AS t WHERE EXISTS (SELECT 1 FROM days AS d WHERE d.id_type_menu = t.id) "
            "ORDER BY t.tname, t.id"));
        for (; !types.eof(); types.moveNext()) {
            Row row;
            row.typeMenuId = types.value(0).toInt();
            row.tick = new QCheckBox(types.value(1).toString(), inner);
            row.days = new QComboBox(inner);
            dao::Recordset days = db.snapshot(QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"),
                                              {row.typeMenuId});
            for (; !days.eof(); days.moveNext())
                row.days->addItem(days.value(1).toString(), days.value(0).toInt());
            // Filling an empty combo box selects its first item by itself. Resetting to -1 makes
            // the user pick a day on purpose and lets confirm() see that none was picked.
            row.days->setCurrentIndex(-1);
            // Taken before the append, so the row's index in m_rows is also its grid line.
            const int at = m_rows.size();
            grid->addWidget(row.tick, at, 0);
            grid->addWidget(row.days, at, 1);
            m_rows.append(row);
        }
    } catch (const dao::Error &e) {
        grid->addWidget(new QLabel(QStringLiteral("Не удалось прочитать планы-меню: ") + e.message(), inner), 0, 0);
    }
    // The stretch sits below the last used line and takes up the spare height, so a few rows stay
    // together at the top.
    grid->setRowStretch(m_rows.size() + 1, 1);
    area->setWidget(inner);
    outer->addWidget(area);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmDayMenu::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    resize(520, 360);
}

void FrmDayMenu::confirm()
{
    ChosenPlanDays chosen;
    for (const Row &row : m_rows) {
        if (!row.tick->isChecked())
            continue;
        if (row.days->currentIndex() < 0) {
            warn(QStringLiteral("Необходимо обязательно выбрат из списка день у плана меню \"") + row.tick->text() +
                 QStringLiteral("\" ."));
            row.days->setFocus();
            return;
        }
        // The combo carries the day's id as item data, so the pair holds ids and not the texts
        // shown.
        chosen.append({row.typeMenuId, row.days->currentData().toInt()});
    }
    // The list is built in a local first, so a refusal half-way through the rows leaves the
    // earlier result untouched.
    m_chosen = chosen;
    accept();
}

std::optional<ChosenPlanDays> FrmDayMenu::choose(dao::Database &db)
{
    FrmDayMenu dialog(db, core::mainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

}  // namespace listcommands
