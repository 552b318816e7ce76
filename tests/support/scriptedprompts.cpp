/*
 * Answers the program's prompts from queues the test fills beforehand. ask(), input() and choose()
 * record the box, check that no transaction is open, then take the front entry of a queue;
 * choose() goes through input() when no position is queued. A mismatch marks the running test
 * failed but still returns a value, so the calling code runs on.
 */
#include "scriptedprompts.h"

#include "platform/dao/dao.h"

#include <QtTest/QTest>

namespace {

// No question waits while a transaction is open: the user could take any
// time over it, and the file could change under the transaction meanwhile.
void refuseInsideTransaction(const QString &text)
{
    if (dao::openTransactionCount() > 0)
        QTest::qFail(qPrintable(QStringLiteral("a prompt while a transaction is open: ") + text), __FILE__, __LINE__);
}

bool offers(prompts::Buttons buttons, prompts::Answer answer)
{
    switch (buttons) {
    case prompts::Buttons::Ok: return answer == prompts::Answer::Ok;
    case prompts::Buttons::OkCancel: return answer == prompts::Answer::Ok || answer == prompts::Answer::Cancel;
    case prompts::Buttons::YesNo: return answer == prompts::Answer::Yes || answer == prompts::Answer::No;
    case prompts::Buttons::YesNoCancel: return answer != prompts::Answer::Ok;
    }
    return false;
}

}  // namespace

prompts::Answer ScriptedPrompts::ask(const prompts::Prompt &prompt)
{
    // Recorded before whenAsked runs, so the callback already finds this prompt last in records().
    m_records.append({prompt, false, false, {}});
    refuseInsideTransaction(prompt.text);
    if (whenAsked)
        whenAsked(prompt);
    // A plain message never takes an answer queued for a question.
    if (prompt.buttons == prompts::Buttons::Ok && m_autoAck
        && (m_answers.empty() || m_answers.front() != prompts::Answer::Ok))
        return prompts::Answer::Ok;
    // A plain message gets here only when Ok is next in the queue or auto-acknowledging is off.
    if (m_answers.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: ") + prompt.text), __FILE__, __LINE__);
        return prompts::Answer::Cancel;
    }
    const prompts::Answer a = m_answers.front();
    m_answers.pop_front();
    // The answer has left the queue by now, so a mismatched one is used up and the next prompt
    // meets the entry after it.
    if (!offers(prompt.buttons, a)) {
        QTest::qFail(qPrintable(QStringLiteral("the scripted answer is not a button of the prompt: ") + prompt.text),
                     __FILE__, __LINE__);
        return prompts::Answer::Cancel;
    }
    return a;
}

prompts::InputResult ScriptedPrompts::input(const QString &text, const QString &title, const QString &,
                                            prompts::InputMode mode)
{
    prompts::Prompt p;
    p.text = text;
    p.title = title;
    m_records.append({p, true, mode == prompts::InputMode::Password, {}});
    refuseInsideTransaction(text);
    if (m_inputs.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + text), __FILE__, __LINE__);
        return {};
    }
    const prompts::InputResult r = m_inputs.front();
    m_inputs.pop_front();
    return r;
}

prompts::ChoiceResult ScriptedPrompts::choose(const QString &text, const QString &title, const QStringList &items,
                                              int)
{
    if (!m_choices.empty()) {
        prompts::Prompt p;
        p.text = text;
        p.title = title;
        m_records.append({p, true, false, items});
        refuseInsideTransaction(text);
        prompts::ChoiceResult c = m_choices.front();
        m_choices.pop_front();
        // Positions count from 0: with three items 0 to 2 pass and 3 fails the test. A dismissed
        // box is not checked, as its index is dropped below.
        if (c.accepted && (c.index < 0 || c.index >= items.size()))
            QTest::qFail(qPrintable(QStringLiteral("the scripted position is not in the list: %1").arg(c.index)),
                         __FILE__, __LINE__);
        return c.accepted ? c : prompts::ChoiceResult{};
    }
    const prompts::InputResult r = input(text, title, QString(), prompts::InputMode::Text);
    // input() has just appended this box's record without items, so they are added to the last
    // one.
    m_records.last().items = items;
    if (!r.accepted)
        return {};
    // Takes the first equal text: among a, b, b the entry "b" gives 1, and only expectChoice(2)
    // reaches the last.
    const int index = int(items.indexOf(r.text));
    if (index < 0)
        QTest::qFail(qPrintable(QStringLiteral("the scripted item is not in the list: ") + r.text), __FILE__, __LINE__);
    return {index >= 0, index};
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Record &r : m_records)
        out << r.prompt.text;
    return out;
}

// whenAsked and the auto-acknowledge setting stay as they are.
void ScriptedPrompts::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_choices.clear();
    m_records.clear();
}

// The raw pointer is taken before the move, because install() receives the ownership.
PromptScript::PromptScript()
{
    auto script = std::make_unique<ScriptedPrompts>();
    m_script = script.get();
    m_previous = prompts::install(std::move(script));
}

// Nested guards must end in reverse order, or an earlier service replaces one still in use.
PromptScript::~PromptScript() { prompts::install(std::move(m_previous)); }
