#pragma once
// One service for every message box, question and input box of the program.
// The program installs the Qt implementation as the default
// (core/widgets/qtprompts.h); without it nothing is shown and every box
// takes the answer of one closed unanswered. Tests install a scripted double
// (tests/support/scriptedprompts.h) that answers from a queue and records
// what was asked.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace prompts {

enum class Icon { None, Information, Warning, Critical, Question };

enum class Answer { Ok, Cancel, Yes, No };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

struct Prompt {
    QString text;
    QString title;               // empty: the application title "Вельмора"
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;  // for questions: the default button
};

// An input box shows what is typed (Text) or hides it (Password).
enum class InputMode { Text, Password };

struct InputResult {
    bool accepted = false;
    QString text;
};

// One item chosen from a list; index is -1 unless accepted.
struct ChoiceResult {
    bool accepted = false;
    int index = -1;
};

class Service {
public:
    virtual ~Service() = default;
    virtual Answer ask(const Prompt &prompt) = 0;
    virtual InputResult input(const QString &text, const QString &title, const QString &defaultText,
                              InputMode mode) = 0;
    // A list to choose one item from, `current` chosen at first. The base
    // answers as a box closed unanswered.
    virtual ChoiceResult choose(const QString &text, const QString &title, const QStringList &items, int current);
};

// The installed service (the default unless replaced).
Service &service();
// Installs a service; returns the previous one. Null restores the default.
std::unique_ptr<Service> install(std::unique_ptr<Service> service);

// Makes the default service (the one before any install and after
// install(nullptr)); replaceCurrent puts a new one in place at once.
using ServiceFactory = std::function<std::unique_ptr<Service>()>;
void setDefaultService(ServiceFactory factory, bool replaceCurrent = true);

// The answer of a box closed with Esc or the title bar: No for Yes/No, Ok
// for a plain message, Cancel otherwise.
Answer closedAnswer(Buttons buttons);

QString applicationTitle();  // "Вельмора"

// Shorthands.
void message(const QString &text, Icon icon = Icon::Information, const QString &title = {});
void information(const QString &text, const QString &title = {});
void warning(const QString &text, const QString &title = {});
void critical(const QString &text, const QString &title = {});
// A question with the buttons, icon and default button given.
Answer question(const QString &text, Buttons buttons, Icon icon = Icon::Question, Answer defaultAnswer = Answer::Ok,
                const QString &title = {});
// Yes/No; true for Yes.
bool yesNo(const QString &text, Icon icon = Icon::Question, bool defaultYes = true, const QString &title = {});
// Yes/No/Cancel.
Answer yesNoCancel(const QString &text, Icon icon = Icon::Question, Answer defaultAnswer = Answer::Yes,
                   const QString &title = {});
bool okCancel(const QString &text, Icon icon = Icon::Question, const QString &title = {});
InputResult inputBox(const QString &text, const QString &title = {}, const QString &defaultText = {});
// An input box whose text is hidden as it is typed; it starts empty.
InputResult passwordBox(const QString &text, const QString &title = {});
// A list box: one of `items`, by its index.
ChoiceResult chooseItem(const QString &text, const QString &title, const QStringList &items, int current = 0);

// Holds the plain messages (OK only) of the shorthands above while it
// lives and shows them, in order, when the outermost one ends. Made before
// a transaction, it shows what the work inside said once the transaction
// has committed or rolled back: no message waits while one is open.
// Questions are never held.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;
};

}  // namespace prompts
