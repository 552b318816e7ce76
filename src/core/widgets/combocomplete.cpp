/*
 * Completes typed text in an editable combo box to a list item, and clears text that matches no
 * item when the box is left. An event filter owned by the box watches Backspace and focus loss,
 * while the line edit's textEdited signal starts the completion. The steps depend on each other:
 * the completion leaves its added tail selected, the next key replaces that tail, and Backspace
 * widens it.
 */
#include "core/widgets/combocomplete.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace core {

void CompleteComboText(QComboBox *combo)
{
    if (!combo || !combo->lineEdit())
        return;
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    const qsizetype n = text.size();
    const QString wanted = text.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.left(n).toUpper() != wanted)
            continue;
        combo->setCurrentIndex(i);
        combo->setEditText(item);
        // With "Молоко" in the list, typing "мо" shows "Молоко" with the 4 characters from
        // position 2 selected. Setting the text from code does not emit textEdited, so the
        // completion does not start itself again.
        combo->lineEdit()->setSelection(int(n), int(item.size() - n));
        return;
    }
}

void BackspaceComboText(QComboBox *combo)
{
    if (!combo)
        return;
    QLineEdit *edit = combo->lineEdit();
    if (!edit)
        return;
    const QString selected = edit->selectedText();
    if (selected == edit->text())
        return;
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (start <= 0)
        return;
    // The key itself then deletes the widened selection. In "Молоко" with "локо" selected, start
    // goes from 2 to 1 and the length from 4 to 5, which leaves "М". Deleting just the tail would
    // leave "Мо", and the completion would bring the same tail back.
    edit->setSelection(start - 1, int(selected.size()) + 1);
}

void MatchComboText(QComboBox *combo, int keyCode)
{
    if (!combo)
        return;
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (keyCode != 8) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
}

namespace {

class ComboAutoCompleter : public QObject {
public:
    ComboAutoCompleter(QComboBox *combo, ComboLeave leave) : QObject(combo), m_combo(combo), m_leave(leave)
    {
        combo->setCompleter(nullptr);  // the box's own completion would fight ours
        combo->installEventFilter(this);
        if (QLineEdit *edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::textEdited, this, [this] { CompleteComboText(m_combo); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (key->key() == Qt::Key_Backspace && mods == Qt::NoModifier)
                BackspaceComboText(m_combo);
        } else if (watched == m_combo && event->type() == QEvent::FocusOut && m_leave == ComboLeave::Match) {
            // Its own list popping up, or a message box over the window,
            // is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                MatchComboText(m_combo, 0);
        }
        // The base filter returns false, so the box still handles the key or focus change after
        // the work above.
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox *m_combo;
    ComboLeave m_leave;
};

}  // namespace

void installComboAutoComplete(QComboBox *combo, ComboLeave leave)
{
    if (!combo)
        return;
    // Has to come before the completer is built, because a box that is not editable has no line
    // edit to connect to.
    if (!combo->isEditable())
        combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    new ComboAutoCompleter(combo, leave);
}

}  // namespace core
