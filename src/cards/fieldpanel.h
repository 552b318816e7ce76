#pragma once
// A frame of header fields built from field descriptors: a label and, by
// the field's control kind, a text box, a lookup combo box or a multi-line
// box, in one column; headings are bold labels. Shared by the card editor
// and the product editor. Enter moves to the next field; a number field
// turns "." into "," and checks its number when it is left.

#include "core/lookuplists.h"
#include "editor/fielddescriptor.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace cards {

class FieldPanel : public QWidget {
    Q_OBJECT
public:
    explicit FieldPanel(const editor::FieldDescriptors &fields, QWidget *parent = nullptr);

    const editor::FieldDescriptors &fields() const { return m_fields; }
    QWidget *control(int i) const { return m_controls.value(i); }
    QLabel *label(int i) const { return m_labels.value(i); }
    QComboBox *combo(int i) const;
    QLineEdit *lineEdit(int i) const;
    QPlainTextEdit *memo(int i) const;
    int indexOf(const QWidget *control) const;

    // Values from outside: no signals.
    void setText(int i, const QString &text);
    QString text(int i) const;
    void setItems(int i, const QList<core::ComboItem> &items);
    void setChoice(int i, int itemId);
    int choice(int i) const;  // the chosen item's id, 0 for none

    // Focus to the next field after i that takes it; false when i was the last.
    bool focusNext(int i);
    void focusField(int i);

    // The number rule of a field as it is left. False after the message
    // that refuses the text (the focus is back in the box).
    bool checkNumber(int i);

signals:
    void textEdited(int index, const QString &text);
    void choiceChanged(int index, int itemId);
    void comboLeft(int index);
    void memoDoubleClicked(int index);
    void leftLast();  // Enter in the last field

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    editor::FieldDescriptors m_fields;
    QList<QWidget *> m_controls;
    QList<QLabel *> m_labels;
    bool m_filling = false;
    bool m_checking = false;
};

}  // namespace cards
