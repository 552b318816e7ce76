#include "platform/prompts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace prompts {
namespace {

QPointer<QWidget> g_parent;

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
                        QMessageBox::NoButton, g_parent);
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
        if (p.buttons == Buttons::YesNo)
            return Answer::No;
        return p.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }

    InputResult input(const QString &text, const QString &title, const QString &defaultText, InputMode mode) override
    {
        bool ok = false;
        const QString value = QInputDialog::getText(g_parent, titleOr(title), text,
                                                    mode == InputMode::Password ? QLineEdit::Password
                                                                                : QLineEdit::Normal,
                                                    defaultText, &ok);
        return {ok, value};
    }
};

std::unique_ptr<Service> &current()
{
    static std::unique_ptr<Service> s = std::make_unique<QtService>();
    return s;
}

}  // namespace

Service &service() { return *current(); }

std::unique_ptr<Service> install(std::unique_ptr<Service> s)
{
    std::unique_ptr<Service> previous = std::move(current());
    current() = s ? std::move(s) : std::make_unique<QtService>();
    return previous;
}

void setParentWindow(QWidget *parent) { g_parent = parent; }

QString applicationTitle() { return QStringLiteral("Вельмора"); }

void message(const QString &text, Icon icon, const QString &title)
{
    service().ask({text, titleOr(title), icon, Buttons::Ok, Answer::Ok});
}
void information(const QString &text, const QString &title) { message(text, Icon::Information, title); }
void warning(const QString &text, const QString &title) { message(text, Icon::Warning, title); }
void critical(const QString &text, const QString &title) { message(text, Icon::Critical, title); }

bool yesNo(const QString &text, Icon icon, bool defaultYes, const QString &title)
{
    return service().ask({text, titleOr(title), icon, Buttons::YesNo, defaultYes ? Answer::Yes : Answer::No}) == Answer::Yes;
}

Answer yesNoCancel(const QString &text, Icon icon, Answer defaultAnswer, const QString &title)
{
    return service().ask({text, titleOr(title), icon, Buttons::YesNoCancel, defaultAnswer});
}

bool okCancel(const QString &text, Icon icon, const QString &title)
{
    return service().ask({text, titleOr(title), icon, Buttons::OkCancel, Answer::Ok}) == Answer::Ok;
}

InputResult inputBox(const QString &text, const QString &title, const QString &defaultText)
{
    return service().input(text, titleOr(title), defaultText, InputMode::Text);
}

InputResult passwordBox(const QString &text, const QString &title)
{
    return service().input(text, titleOr(title), QString(), InputMode::Password);
}

}  // namespace prompts
