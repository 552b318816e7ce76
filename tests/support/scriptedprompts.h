#pragma once
// A prompt service for tests: answers from a queue and records every prompt.
// An unexpected prompt (the queue is empty) fails the running test, and so
// does a scripted answer that is not one of the prompt's buttons. Plain
// messages (OK only) are acknowledged without a queued answer unless the
// next queued answer is Ok or auto-acknowledging is off. Any prompt asked
// while a transaction is open fails the running test too.

#include "platform/prompts.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <deque>
#include <functional>
#include <memory>

class ScriptedPrompts final : public prompts::Service {
public:
    struct Record {
        prompts::Prompt prompt;
        bool isInput = false;
        bool isPassword = false;  // an input box that hides what is typed
        QStringList items;        // a list box: the items it offered
    };

    // Answers in order; an input box takes the next entry of inputs(), and
    // so does a list box, whose entry names the item it chooses.
    void expect(prompts::Answer answer) { m_answers.push_back(answer); }
    void expectInput(const QString &text, bool accepted = true) { m_inputs.push_back({accepted, text}); }
    // A list box answered by the position of the chosen item (for lists
    // whose entries share a text); taken before any entry of inputs().
    void expectChoice(int index, bool accepted = true) { m_choices.push_back({accepted, index}); }
    // Plain messages (OK only) are answered Ok without being queued.
    void setAutoAcknowledge(bool on) { m_autoAck = on; }
    // Runs as each box is asked, before it is answered: what the windows
    // show while the question is up.
    std::function<void(const prompts::Prompt &)> whenAsked;

    prompts::Answer ask(const prompts::Prompt &prompt) override;
    prompts::InputResult input(const QString &text, const QString &title, const QString &defaultText,
                               prompts::InputMode mode) override;
    prompts::ChoiceResult choose(const QString &text, const QString &title, const QStringList &items,
                                 int current) override;

    const QList<Record> &records() const { return m_records; }
    QStringList texts() const;
    QString lastText() const { return m_records.isEmpty() ? QString() : m_records.last().prompt.text; }
    bool allAnswered() const { return m_answers.empty() && m_inputs.empty() && m_choices.empty(); }
    void clear();

private:
    std::deque<prompts::Answer> m_answers;
    std::deque<prompts::InputResult> m_inputs;
    std::deque<prompts::ChoiceResult> m_choices;
    QList<Record> m_records;
    bool m_autoAck = true;
};

// Installs a ScriptedPrompts for the lifetime of the guard and puts the
// previous service back afterwards.
class PromptScript {
public:
    PromptScript();
    ~PromptScript();
    ScriptedPrompts *operator->() { return m_script; }
    ScriptedPrompts &get() { return *m_script; }

private:
    ScriptedPrompts *m_script;
    std::unique_ptr<prompts::Service> m_previous;
};
