/*
 * Builds the dialog where plan-menus are ticked and a day is picked for each. The widgets hold no
 * state of their own that counts: ticks and day picks go straight into DayMenuSourceChoice, and
 * showPage and syncEnabled read visibility and enabling back from it. Rows are created once for
 * all pages, and paging just shows or hides them. The static choose runs the whole exchange and
 * hands back the result.
 */
#include "listcommands/frmdaymenu.h"

#include "core/appstate.h"
#include "core/mainwindow.h"
#include "platform/prompts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace listcommands {

namespace {

// Window measures are kept in twips, 15 to a pixel.
constexpr int px(int twips)
{
    // Integer division drops the remainder: 7275 twips give 485 pixels, and 1180 give 78.
    return twips / 15;
}

// A longer name than this is cut; its tooltip still shows it whole.
constexpr int MaxCheckWidth = 900;

}  // namespace

FrmDayMenu::FrmDayMenu(dao::Database &db, QWidget *parent)
    : QDialog(parent), m_choice(std::make_unique<DayMenuSourceChoice>(db))
{
    setWindowTitle(QStringLiteral("Создание меню на день"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(7275), px(5370));

    m_frame = new QGroupBox(QStringLiteral("Выберите плановые меню и день"), this);
    m_frame->setGeometry(px(50), 0, px(7215), px(4575));

    for (int i = 0; i < m_choice->rowCount(); ++i) {
        const DayMenuSourceChoice::Row &row = m_choice->row(i);
        const int top = px(260 + 460 * DayMenuSourceChoice::pageLine(i));
        auto *check = new QCheckBox(row.caption, m_frame);
        check->setToolTip(row.name);
        check->setGeometry(px(240), top, px(3855), px(355));
        auto *days = new QComboBox(m_frame);
        days->setEditable(true);
        days->setInsertPolicy(QComboBox::NoInsert);
        for (const core::ComboItem &day : row.days)
            days->addItem(day.text, day.itemData);
        // Set before the signals are connected, so the starting day is not written back into the
        // choice.
        days->setCurrentIndex(row.dayIndex);
        days->setGeometry(px(240 + 3855 + 50), top, px(2775), px(355));
        days->setEnabled(false);
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            m_choice->setTicked(i, on);
            syncEnabled();
        });
        // A typed text that names no day leaves the row without a day.
        connect(days, &QComboBox::currentIndexChanged, this, [this, i](int index) { m_choice->setDayIndex(i, index); });
        // An exact match is required; otherwise findText gives -1, which clears the row's day.
        connect(days, &QComboBox::editTextChanged, this, [this, i, days](const QString &text) {
            m_choice->setDayIndex(i, days->findText(text, Qt::MatchExactly));
        });
        // Both lists grow together, so index i means the same row here, in m_days and in m_choice.
        m_checks.append(check);
        m_days.append(days);
    }

    // Every plan-menu reads by its whole name: the check boxes take the width
    // of the longest, and the day boxes, the frame and the dialog move over.
    int checkWidth = px(3855);
    for (QCheckBox *check : std::as_const(m_checks))
        checkWidth = std::max(checkWidth, check->sizeHint().width());
    // Never negative, as checkWidth starts at 257 pixels and the cap is 900. A longest caption of
    // 300 pixels gives 43, which widens the dialog from 485 to 528.
    const int wider = std::min(checkWidth, MaxCheckWidth) - px(3855);
    for (int i = 0; i < m_checks.size(); ++i) {
        m_checks.at(i)->resize(m_checks.at(i)->width() + wider, m_checks.at(i)->height());
        m_days.at(i)->move(m_days.at(i)->x() + wider, m_days.at(i)->y());
    }
    m_frame->resize(m_frame->width() + wider, m_frame->height());
    setFixedSize(width() + wider, height());

    auto button = [this, wider](const QString &text, int left, int top, int width, int height) {
        auto *b = new QPushButton(text, this);
        // Every button but the one at the left edge moves with the right edge.
        b->setGeometry(px(left) + (left > 50 ? wider : 0), px(top), px(width), px(height));
        // Enter on a focused button would otherwise press that button instead of the default OK.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *ok = button(QStringLiteral("OK"), 3680, 5040, 1200, 315);
    ok->setDefault(true);
    QPushButton *cancel = button(QStringLiteral("Отмена"), 4920, 5040, 1200, 315);
    QPushButton *help = button(QStringLiteral("Помощь"), 6160, 5040, 1100, 315);
    m_previous = button(QStringLiteral("<"), 50, 4560, 375, 375);
    m_next = button(QStringLiteral(">"), 6860, 4560, 375, 375);
    connect(ok, &QPushButton::clicked, this, &FrmDayMenu::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmDayMenu::reject);
    connect(help, &QPushButton::clicked, this, [] { core::runMainWindowCommand(QStringLiteral("mnuHelpManual")); });
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_choice->previousPage();
        showPage();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_choice->nextPage();
        showPage();
    });
    showPage();
}

FrmDayMenu::~FrmDayMenu() = default;

void FrmDayMenu::showPage()
{
    for (int i = 0; i < m_checks.size(); ++i) {
        const bool visible = m_choice->rowVisible(i);
        m_checks.at(i)->setVisible(visible);
        m_days.at(i)->setVisible(visible);
    }
}

// Runs over all rows after a tick, since the choice decides the enabling of each row, not just of
// the ticked one.
void FrmDayMenu::syncEnabled()
{
    for (int i = 0; i < m_checks.size(); ++i) {
        m_checks.at(i)->setEnabled(m_choice->row(i).enabled);
        m_days.at(i)->setEnabled(m_choice->dayListEnabled(i));
    }
}

void FrmDayMenu::accept()
{
    QString warning;
    // A returned row number means the choice was refused: the dialog stays open with the focus on
    // that row's day list. No value means the choice was taken and the dialog may close.
    if (const std::optional<int> row = m_choice->accept(&warning)) {
        prompts::warning(warning);
        m_days.at(*row)->setFocus();
        return;
    }
    QDialog::accept();
}

void FrmDayMenu::reject()
{
    QDialog::reject();
}

std::optional<ChosenPlanDays> FrmDayMenu::choose(dao::Database &db)
{
    FrmDayMenu dialog(db, core::mainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The choice is copied into the result before the local dialog, which owns it, is destroyed.
    return dialog.chosen();
}

}  // namespace listcommands
