/*
 * Builds a column of labelled controls from field descriptors and reports what the user does in
 * them by field index. Descriptors, controls and labels share one index, and a heading holds a
 * null control, so index lookups by kind return null for it. Values written from code are kept
 * silent by m_filling, while the user's changes go out as signals. One event filter on all the
 * controls handles Enter, leaving a field, selecting on focus and double clicks, and m_checking
 * keeps the leaving step from running inside itself.
 */
#include "cards/fieldpanel.h"

#include "core/widgets/combocomplete.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace cards {

namespace ctl = editor::control;

FieldPanel::FieldPanel(const editor::FieldDescriptors &fields, QWidget *parent) : QWidget(parent), m_fields(fields)
{
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        const editor::FieldDescriptor &f = m_fields[i];
        auto *label = new QLabel(f.caption, this);
        label->setWordWrap(true);
        // Stays null for any kind the switch does not handle, and the field is then laid out as a
        // heading.
        QWidget *control = nullptr;
        switch (f.controlKind) {
        case ctl::Text: {
            auto *edit = new QLineEdit(this);
            if (f.maxLengthOrList > 0)
                edit->setMaxLength(f.maxLengthOrList);
            edit->setReadOnly(f.readOnly == 1);
            // textChanged also fires when code sets the text, so the flag is what tells a fill
            // from a user's change.
            connect(edit, &QLineEdit::textChanged, this, [this, i](const QString &t) {
                if (!m_filling)
                    emit textEdited(i, t);
            });
            control = edit;
            break;
        }
        case ctl::Lookup: {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            // Text typed into the editable box must not become a new item, since it would have no
            // id behind it.
            combo->setInsertPolicy(QComboBox::NoInsert);
            connect(combo, &QComboBox::currentIndexChanged, this, [this, i] {
                if (!m_filling)
                    emit choiceChanged(i, choice(i));
            });
            control = combo;
            break;
        }
        case ctl::Memo: {
            auto *memo = new QPlainTextEdit(this);
            memo->setTabChangesFocus(true);
            // Room for two lines plus 12 pixels for the frame and margins: with a line spacing of
            // 16 the box is 44 pixels high.
            memo->setFixedHeight(2 * memo->fontMetrics().lineSpacing() + 12);
            memo->setReadOnly(f.readOnly == 1);
            connect(memo, &QPlainTextEdit::textChanged, this, [this, i, memo] {
                if (!m_filling)
                    emit textEdited(i, memo->toPlainText());
            });
            control = memo;
            break;
        }
        default:
            break;
        }
        if (control) {
            control->setObjectName(QStringLiteral("field%1").arg(i));
            control->installEventFilter(this);
            // Installed after the panel's own filter, so a text that is no
            // item is erased before the panel reports the box left.
            if (auto *combo = qobject_cast<QComboBox *>(control)) {
                core::installComboAutoComplete(combo);
                // The edit inside a combo box is a widget of its own and receives its own events,
                // so it needs the filter too; indexOf maps it back to the same field.
                if (combo->lineEdit())
                    combo->lineEdit()->installEventFilter(this);
            }
            // Mouse events of a scrolling text box arrive at its viewport, so without this a
            // double click would go unnoticed.
            if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
                memo->viewport()->installEventFilter(this);
            label->setBuddy(control);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row, 1);
        } else {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            grid->addWidget(label, row, 0, 1, 2);
        }
        ++row;
        // Appended for headings as well, null included, to keep positions equal to those in
        // m_fields.
        m_controls << control;
        m_labels << label;
    }
    // The empty row after the last field takes the spare height, so the fields stay packed at the
    // top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

QComboBox *FieldPanel::combo(int i) const
{
    return qobject_cast<QComboBox *>(control(i));
}

QLineEdit *FieldPanel::lineEdit(int i) const
{
    return qobject_cast<QLineEdit *>(control(i));
}

QPlainTextEdit *FieldPanel::memo(int i) const
{
    return qobject_cast<QPlainTextEdit *>(control(i));
}

int FieldPanel::indexOf(const QWidget *w) const
{
    for (int i = 0; i < m_controls.size(); ++i) {
        const QWidget *c = m_controls[i];
        // Skipping headings also means a null argument matches no field and gives -1, which
        // eventFilter relies on for objects that are not widgets.
        if (!c)
            continue;
        if (c == w)
            return i;
        if (auto *cb = qobject_cast<const QComboBox *>(c); cb && cb->lineEdit() == w)
            return i;
        if (auto *m = qobject_cast<const QPlainTextEdit *>(c); m && m->viewport() == w)
            return i;
    }
    return -1;
}

void FieldPanel::setText(int i, const QString &text)
{
    // The change signals are delivered while setText or setPlainText runs, so the flag only has to
    // be up around the call.
    m_filling = true;
    if (QLineEdit *e = lineEdit(i))
        e->setText(text);
    else if (QPlainTextEdit *m = memo(i))
        m->setPlainText(text);
    m_filling = false;
}

QString FieldPanel::text(int i) const
{
    if (QLineEdit *e = lineEdit(i))
        return e->text();
    if (QPlainTextEdit *m = memo(i))
        return m->toPlainText();
    if (QComboBox *c = combo(i))
        return c->currentText();
    return {};
}

void FieldPanel::setItems(int i, const QList<core::ComboItem> &items)
{
    QComboBox *c = combo(i);
    if (!c)
        return;
    m_filling = true;
    c->clear();
    for (const core::ComboItem &item : items)
        c->addItem(item.text, item.itemData);
    // A combo box selects its first item when it is filled from empty; this puts it back to no
    // choice, so setChoice has to come after setItems.
    c->setCurrentIndex(-1);
    m_filling = false;
}

void FieldPanel::setChoice(int i, int itemId)
{
    QComboBox *c = combo(i);
    if (!c)
        return;
    m_filling = true;
    // Id 0 means no choice and is not searched for. findData gives -1 for an id that is not in the
    // list, so an unknown id also leaves the box empty.
    c->setCurrentIndex(itemId == 0 ? -1 : c->findData(itemId));
    m_filling = false;
}

int FieldPanel::choice(int i) const
{
    QComboBox *c = combo(i);
    // The index can outlive the text: with item 7 chosen and the text then erased, the index may
    // still point at it, yet the answer must be 0.
    if (!c || c->currentIndex() < 0 || c->currentText().trimmed().isEmpty())
        return 0;
    return c->currentData().toInt();
}

void FieldPanel::focusField(int i)
{
    if (QWidget *c = control(i); c && c->isEnabled())
        c->setFocus();
}

bool FieldPanel::focusNext(int i)
{
    for (int n = i + 1; n < m_controls.size(); ++n) {
        if (!m_controls[n])
            continue;  // headings are passed over
        // A field that cannot take the focus keeps it where it is.
        if (m_controls[n]->isEnabled())
            m_controls[n]->setFocus();
        // True says that a control exists after i, even a disabled one, so leftLast is emitted
        // only when nothing but headings follows.
        return true;
    }
    return false;
}

bool FieldPanel::checkNumber(int i)
{
    QLineEdit *e = lineEdit(i);
    const int kind = m_fields.value(i).numberKind;
    // Fields without a line edit or without a number kind pass unchecked.
    if (!e || (kind != editor::number::Decimal && kind != editor::number::Whole))
        return true;
    // Only number fields turn a typed "." into the decimal comma: a name
    // such as "Сок т.м." is never rewritten.
    QString t = e->text();
    if (t.contains(QLatin1Char('.'))) {
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        // m_filling is down here, so textEdited goes out and the owner gets the new text: "1.5"
        // reaches it as "1,5".
        e->setText(t);  // a user's change: the record is marked
    }
    if (t.trimmed().isEmpty() || kind == editor::number::Whole)
        return true;  // a whole number is checked by the save
    double d = 0;
    if (!dao::parseNumber(t, &d)) {
        prompts::message(QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая "
                                        "часть от дробной отделяется запятой!"),
                         prompts::Icon::Warning);
        // The refused text stays in the box, selected, so that typing replaces it.
        e->setFocus();
        e->selectAll();
        return false;
    }
    // A negative number is only pointed out; it stays in the box and passes the check.
    if (d < 0)
        prompts::information(QStringLiteral("Вы ввели отрицательное значение!"));
    return true;
}

bool FieldPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    const int i = indexOf(w);
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Queued so that it runs after the current event: when a click brings the focus, the mouse
        // press that follows would otherwise clear the selection.
        if (QLineEdit *e = lineEdit(i))
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (QPlainTextEdit *m = memo(i); m && watched == m)
            QMetaObject::invokeMethod(m, &QPlainTextEdit::selectAll, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        // The message and the return of focus in checkNumber can cause further FocusOut events;
        // without the guard they would start a second check inside the first.
        if (m_checking)
            break;
        m_checking = true;
        if (lineEdit(i))
            checkNumber(i);
        else if (combo(i))
            emit comboLeft(i);
        m_checking = false;
        break;
    case QEvent::MouseButtonDblClick:
        if (memo(i)) {
            emit memoDoubleClicked(i);
            // Consumed, so the box does not also select the word under the mouse.
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is left out of the mask, so Enter on the numeric keypad counts as
        // plain. Shift+Enter is not plain and goes on to the control.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (!focusNext(i))
                emit leftLast();
            // Consumed even when no field follows, so Enter neither breaks a line in a memo nor
            // reaches the dialog.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace cards
