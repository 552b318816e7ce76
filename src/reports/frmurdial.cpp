/*
 * Lets the user tick items of a list and keeps the choice between runs as a string of ones and
 * zeros in the settings, one character per item. ColumnChoice holds the items, their states and
 * the page; the window only shows them and passes each click on. runColumnChoice ties them
 * together: it asks through the window or through a hook set in its place, and stores the choice
 * only after a yes.
 */
#include "reports/frmurdial.h"

#include "core/appstate.h"
#include "core/mainwindow.h"
#include "platform/dao/dao.h"
#include "platform/settings.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace reports {

namespace {

// An empty hook means that the window is shown.
ColumnChoiceHook &hook()
{
    static ColumnChoiceHook h;
    return h;
}

const QString UserSection = QStringLiteral("User");

}  // namespace

ColumnChoice::ColumnChoice(int mode, const QStringList &captions, const QString &settingKey, int minus)
    : m_mode(mode)
    , m_key(settingKey)
{
    // The first caption and the last 1 + minus captions are not offered. With 8 captions and minus
    // 1 the loop runs from 1 to 5, leaving out captions 0, 6 and 7.
    for (int k = 1; k <= captions.size() - 2 - minus; ++k)
        m_items.append(captions[k]);
    const QString all(m_items.size(), QLatin1Char('1'));
    const QString stored = settings::text(UserSection, m_key);
    // A stored string shorter than the list, or none at all, turns every item on; a longer one is
    // cut. For 5 items "101" gives "11111" and "1010111" gives "10101".
    m_states = stored.size() < m_items.size() ? all : stored.left(m_items.size());
}

QString ColumnChoice::windowTitle() const
{
    return m_mode == ChoiceModeSampleData ? QStringLiteral("Создание файла") : QStringLiteral("Печатная форма");
}

QString ColumnChoice::frameTitle() const
{
    return m_mode == ChoiceModeSampleData ? QStringLiteral("Заполнить справочники демо-данными:")
                                          : QStringLiteral("Выберите графы для печати");
}

// An index outside the list is ignored, so the string keeps one character per item.
void ColumnChoice::setChecked(int item, bool on)
{
    if (item >= 0 && item < m_states.size())
        m_states[item] = on ? QLatin1Char('1') : QLatin1Char('0');
}

// A page step moves by one column of boxes, not by a whole screen. If PerColumn were 10, 35 items
// would give 34 / 10 - 1 = 2, and the last page would start at item 20. For a list that fits one
// column the result is -1, and nextPage then stays where it is.
int ColumnChoice::lastPage() const
{
    return (int(m_items.size()) - 1) / PerColumn - 1;
}

void ColumnChoice::previousPage()
{
    m_page = std::max(0, m_page - 1);
}

void ColumnChoice::nextPage()
{
    if (m_page + 1 <= lastPage())
        ++m_page;
}

// Gives item indexes, not captions; the window uses them to pick its boxes. The list is shorter
// than PerPage when the items run out.
QList<int> ColumnChoice::visibleItems() const
{
    QList<int> out;
    for (int i = m_page * PerColumn; i < m_page * PerColumn + PerPage && i < m_items.size(); ++i)
        out.append(i);
    return out;
}

void ColumnChoice::confirm(dao::Database *db)
{
    if (m_mode == ChoiceModeSampleData && db) {
        // The index of the last ticked item is what goes into INF: "11010" gives 3. With nothing
        // ticked INF is left as it was, yet the states are still saved below.
        const int last = int(m_states.lastIndexOf(QLatin1Char('1')));
        if (last >= 0)
            db->execute(QStringLiteral("UPDATE INF SET vidsbornik = ?"), {last});
    }
    settings::setValue(UserSection, m_key, m_states);
}

// Returns the hook that was set before, so the caller can put it back afterwards.
ColumnChoiceHook setColumnChoiceHook(ColumnChoiceHook h)
{
    return std::exchange(hook(), std::move(h));
}

namespace {

// The window: the boxes of the current page, "<" and ">", OK, Cancel, Help.
class FrmUrDial : public QDialog {
public:
    FrmUrDial(ColumnChoice &choice, QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
        , m_choice(choice)
    {
        setObjectName(QStringLiteral("frmUrDial"));
        setWindowTitle(choice.windowTitle());
        auto *layout = new QVBoxLayout(this);
        auto *frame = new QGroupBox(choice.frameTitle(), this);
        m_grid = new QGridLayout(frame);
        // Boxes are made for all the items at once, not for the visible page, so that m_boxes has
        // the same indexes as the items and the ticks survive paging.
        for (int i = 0; i < choice.items().size(); ++i) {
            auto *box = new QCheckBox(choice.items()[i], frame);
            box->setObjectName(QStringLiteral("Ch1_%1").arg(i));
            box->setChecked(choice.checked(i));
            // Connected after setChecked, so filling in the stored state does not call back into
            // the choice. Later clicks change the choice at once, even if the window is then
            // cancelled; what Cancel prevents is the saving.
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) { m_choice.setChecked(i, on); });
            m_boxes.append(box);
        }
        layout->addWidget(frame);
        auto *paging = new QHBoxLayout;
        auto *prev = new QPushButton(QStringLiteral("<"), this);
        auto *next = new QPushButton(QStringLiteral(">"), this);
        prev->setFixedWidth(28);
        next->setFixedWidth(28);
        paging->addWidget(prev);
        paging->addStretch();
        paging->addWidget(next);
        layout->addLayout(paging);
        auto *buttons = new QHBoxLayout;
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
        auto *help = new QPushButton(QStringLiteral("Помощь"), this);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        buttons->addWidget(help);
        layout->addLayout(buttons);
        connect(prev, &QPushButton::clicked, this, [this] { m_choice.previousPage(); showPage(); });
        connect(next, &QPushButton::clicked, this, [this] { m_choice.nextPage(); showPage(); });
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(help, &QPushButton::clicked, this, [] { core::runMainWindowCommand(QStringLiteral("mnuHelpManual")); });
        showPage();
    }

private:
    void showPage()
    {
        // Every box is taken out of the grid and hidden first, because the same box stands in
        // another cell on another page.
        for (QCheckBox *b : m_boxes) {
            m_grid->removeWidget(b);
            b->hide();
        }
        const QList<int> items = m_choice.visibleItems();
        for (int n = 0; n < items.size(); ++n) {
            QCheckBox *b = m_boxes[items[n]];
            // Fills down a column and then goes on to the next: the item at place PerColumn starts
            // the second column at its top.
            m_grid->addWidget(b, n % ColumnChoice::PerColumn, n / ColumnChoice::PerColumn);
            b->show();
        }
    }

    // Not owned: the choice belongs to the caller and must outlive the window.
    ColumnChoice &m_choice;
    QGridLayout *m_grid = nullptr;
    QList<QCheckBox *> m_boxes;
};

}  // namespace

bool runColumnChoice(ColumnChoice &choice, QWidget *parent)
{
    bool ok = false;
    // A hook answers in place of the window and may change the choice itself. Its answer is
    // treated just like OK or Cancel.
    if (hook()) {
        ok = hook()(choice);
    } else {
        FrmUrDial dialog(choice, parent);
        ok = dialog.exec() == QDialog::Accepted;
    }
    // After a no neither the settings nor the database are touched. The database pointer may be
    // null; confirm then skips INF and saves only the states.
    if (ok)
        choice.confirm(core::state().db());
    return ok;
}

}  // namespace reports
