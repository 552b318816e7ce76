/*
 * Routes message boxes, questions and input boxes to one replaceable service. The shorthands fill
 * in the title and call service(), which hands out the current one; it is made on first use from
 * the default factory, or is a QuietService when there is no factory or it returns null. Plain
 * messages take a detour: while a HeldMessages lives they are queued, and the outermost one's end
 * shows them.
 */
#include "platform/prompts.h"

#include <QtCore/QDebug>
#include <QtCore/QList>

namespace prompts {
namespace {

// The title a box shows: its own, else the program's name.
QString titleOr(const QString &title) { return title.isEmpty() ? applicationTitle() : title; }

// Without a window system: shows nothing, writes the text to the debug log
// and takes the answer of a box closed unanswered.
class QuietService final : public Service {
public:
    // The prompt's default button plays no part: yesNo() with defaultYes set still gets No here
    // and returns false.
    Answer ask(const Prompt &p) override
    {
        qWarning().noquote() << p.title << p.text;
        return closedAnswer(p.buttons);
    }

    InputResult input(const QString &text, const QString &title, const QString &, InputMode) override
    {
        qWarning().noquote() << title << text;
        return {};
    }
};

ServiceFactory &defaultFactory()
{
    static ServiceFactory f;
    return f;
}

// A factory must not call service() itself: this can run while the static in current() is still
// being set up, and entering that again is undefined behaviour.
std::unique_ptr<Service> makeDefault()
{
    if (defaultFactory())
        if (std::unique_ptr<Service> s = defaultFactory()())
            return s;
    return std::make_unique<QuietService>();
}

std::unique_ptr<Service> &current()
{
    static std::unique_ptr<Service> s = makeDefault();
    return s;
}

struct Held {
    int depth = 0;
    QList<Prompt> messages;
};

Held &held()
{
    static Held h;
    return h;
}

}  // namespace

HeldMessages::HeldMessages()
{
    ++held().depth;
}

HeldMessages::~HeldMessages()
{
    // With two holders nested the depth goes from 2 to 1 and nothing is shown; the outer one
    // brings it to 0 and shows the queue.
    Held &h = held();
    if (--h.depth > 0)
        return;
    // The queue is emptied before the first box is shown. Depth is 0 by now, so a message raised
    // by a box is shown directly, and a new holder made meanwhile starts with an empty queue.
    const QList<Prompt> messages = std::move(h.messages);
    h.messages.clear();
    for (const Prompt &p : messages)
        service().ask(p);
}

Service &service() { return *current(); }

std::unique_ptr<Service> install(std::unique_ptr<Service> s)
{
    // Ownership passes to the caller, who can install the previous service again later.
    std::unique_ptr<Service> previous = std::move(current());
    current() = s ? std::move(s) : makeDefault();
    return previous;
}

void setDefaultService(ServiceFactory factory, bool replaceCurrent)
{
    defaultFactory() = std::move(factory);
    // The replaced service is destroyed here, so a reference got earlier from service() must not
    // be used afterwards.
    if (replaceCurrent)
        current() = makeDefault();
}

Answer closedAnswer(Buttons buttons)
{
    if (buttons == Buttons::YesNo)
        return Answer::No;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString applicationTitle() { return QStringLiteral("Вельмора"); }

void message(const QString &text, Icon icon, const QString &title)
{
    // The title is settled now, even if the box is shown later from the queue.
    const Prompt p{text, titleOr(title), icon, Buttons::Ok, Answer::Ok};
    if (held().depth > 0)
        held().messages.append(p);
    else
        service().ask(p);
}
void information(const QString &text, const QString &title) { message(text, Icon::Information, title); }
void warning(const QString &text, const QString &title) { message(text, Icon::Warning, title); }
void critical(const QString &text, const QString &title) { message(text, Icon::Critical, title); }

Answer question(const QString &text, Buttons buttons, Icon icon, Answer defaultAnswer, const QString &title)
{
    return service().ask({text, titleOr(title), icon, buttons, defaultAnswer});
}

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

// Not pure virtual, so a service without lists, such as QuietService, need not override it; the
// result is not accepted, with index -1.
ChoiceResult Service::choose(const QString &, const QString &, const QStringList &, int)
{
    return {};
}

ChoiceResult chooseItem(const QString &text, const QString &title, const QStringList &items, int current)
{
    return service().choose(text, titleOr(title), items, current);
}

}  // namespace prompts
