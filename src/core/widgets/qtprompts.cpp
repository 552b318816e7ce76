#include "core/widgets/qtprompts.h"

#include "platform/prompts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtGui/QScreen>

#include <algorithm>
#include <vector>

namespace prompts {
namespace {

QPointer<QWidget> &parentWindow()
{
    static QPointer<QWidget> p;
    return p;
}

}  // namespace

QWidget *ownerWindow()
{
    // A modal dialog (a document, an editor) is the one asking while it is open.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (!active)
        return parentWindow();
    // In a window holding child windows the active child asks.
    if (auto *area = active->findChild<QMdiArea *>()) {
        if (QMdiSubWindow *sub = area->activeSubWindow(); sub && sub->widget())
            return sub->widget();
    }
    return active;
}

namespace {

// The title a box shows: its own, else the program's name.
QString titleOr(const QString &title) { return title.isEmpty() ? applicationTitle() : title; }

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A text taller than three quarters of the screen (the products a
// re-posting left below zero, a line each) scrolls inside the box, so the
// box and its buttons stay on the screen.
void fitToScreen(QMessageBox &box)
{
    const QScreen *screen = box.screen();
    // Qt names the box's text label so; without it the box stays as it is.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!screen || !label || !grid)
        return;
    const int room = screen->availableGeometry().height() * 3 / 4;
    const QSize text = label->sizeHint();
    const int index = grid->indexOf(label);
    if (text.height() <= room || index < 0)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto *scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    scroll->setMinimumSize(text.width() + scroll->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(scroll, row, column, rows, columns);
}

class QtService final : public Service {
public:
    Answer ask(const Prompt &p) override
    {
        // Owned by the window that asks; should that window go while the
        // box is open, the box goes with it and counts as closed unanswered.
        QPointer<QMessageBox> box =
            new QMessageBox(toQt(p.icon), titleOr(p.title), p.text, QMessageBox::NoButton, ownerWindow());
        struct Pair { Answer answer; QString caption; QMessageBox::ButtonRole role; };
        std::vector<Pair> buttons;
        switch (p.buttons) {
        case Buttons::Ok: buttons = {{Answer::Ok, QStringLiteral("ОК"), QMessageBox::AcceptRole}}; break;
        case Buttons::OkCancel:
            buttons = {{Answer::Ok, QStringLiteral("ОК"), QMessageBox::AcceptRole},
                       {Answer::Cancel, QStringLiteral("Отмена"), QMessageBox::RejectRole}};
            break;
        case Buttons::YesNo:
            buttons = {{Answer::Yes, QStringLiteral("Да"), QMessageBox::YesRole},
                       {Answer::No, QStringLiteral("Нет"), QMessageBox::NoRole}};
            break;
        case Buttons::YesNoCancel:
            buttons = {{Answer::Yes, QStringLiteral("Да"), QMessageBox::YesRole},
                       {Answer::No, QStringLiteral("Нет"), QMessageBox::NoRole},
                       {Answer::Cancel, QStringLiteral("Отмена"), QMessageBox::RejectRole}};
            break;
        }
        std::vector<std::pair<QAbstractButton *, Answer>> made;
        for (const Pair &b : buttons) {
            QPushButton *button = box->addButton(b.caption, b.role);
            made.emplace_back(button, b.answer);
            if (b.answer == p.defaultAnswer)
                box->setDefaultButton(button);
        }
        fitToScreen(*box);
        box->exec();
        if (box) {
            const QAbstractButton *clicked = box->clickedButton();
            delete box;
            for (const auto &[button, answer] : made)
                if (clicked == button)
                    return answer;
        }
        // Closed with Esc or the title bar: the least committing answer.
        return closedAnswer(p.buttons);
    }

    InputResult input(const QString &text, const QString &title, const QString &defaultText, InputMode mode) override
    {
        bool ok = false;
        const QString value = QInputDialog::getText(ownerWindow(), titleOr(title), text,
                                                    mode == InputMode::Password ? QLineEdit::Password
                                                                                : QLineEdit::Normal,
                                                    defaultText, &ok);
        return {ok, value};
    }

    // A list box; the answer is the chosen row's position, so entries that
    // share a text stay apart.
    ChoiceResult choose(const QString &text, const QString &title, const QStringList &items, int current) override
    {
        // Owned by the window that asks, as the message boxes are.
        QPointer<QDialog> dialog = new QDialog(ownerWindow());
        dialog->setWindowTitle(titleOr(title));
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(text, dialog));
        auto *list = new QListWidget(dialog);
        list->addItems(items);
        if (current >= 0 && current < items.size())
            list->setCurrentRow(current);
        // As wide as its longest item, so that no choice reads cut off
        // (within what a screen holds).
        list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                                           + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8,
                                       900));
        layout->addWidget(list);
        auto *buttons = new QDialogButtonBox(dialog);
        buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
        // The title reads whole ("Добавление (копирование) типа
        // довольствующихся"), as far as the screen has room: the window
        // system draws it in a bold face, beside its icon and buttons.
        QFont titleFont = dialog->font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 120;
        const QScreen *screen = dialog->screen();
        const int room = screen ? screen->availableGeometry().width() - 40 : titleWidth;
        dialog->setMinimumWidth(std::min(titleWidth, room));
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog)
            return {};
        const int row = list->currentRow();
        delete dialog;
        if (!accepted || row < 0)
            return {};
        return {true, row};
    }
};

}  // namespace

void installQtService()
{
    setDefaultService([] { return std::make_unique<QtService>(); });
}

void setParentWindow(QWidget *parent)
{
    parentWindow() = parent;
}

}  // namespace prompts
