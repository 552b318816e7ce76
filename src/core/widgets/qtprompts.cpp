#include "core/widgets/qtprompts.h"

#include "platform/prompts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <vector>

namespace prompts {
namespace {

QPointer<QWidget> &parentWindow()
{
    static QPointer<QWidget> p;
    return p;
}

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

class QtService final : public Service {
public:
    Answer ask(const Prompt &p) override
    {
        QMessageBox box(toQt(p.icon), titleOr(p.title), p.text,
                        QMessageBox::NoButton, parentWindow());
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
            QPushButton *button = box.addButton(b.caption, b.role);
            made.emplace_back(button, b.answer);
            if (b.answer == p.defaultAnswer)
                box.setDefaultButton(button);
        }
        box.exec();
        for (const auto &[button, answer] : made)
            if (box.clickedButton() == button)
                return answer;
        // Closed with Esc or the title bar: the least committing answer.
        return closedAnswer(p.buttons);
    }

    InputResult input(const QString &text, const QString &title, const QString &defaultText, InputMode mode) override
    {
        bool ok = false;
        const QString value = QInputDialog::getText(parentWindow(), titleOr(title), text,
                                                    mode == InputMode::Password ? QLineEdit::Password
                                                                                : QLineEdit::Normal,
                                                    defaultText, &ok);
        return {ok, value};
    }

    ChoiceResult choose(const QString &text, const QString &title, const QStringList &items, int current) override
    {
        bool ok = false;
        const QString value = QInputDialog::getItem(parentWindow(), titleOr(title), text, items, current, false, &ok);
        const int index = ok ? int(items.indexOf(value)) : -1;
        return {index >= 0, index};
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
