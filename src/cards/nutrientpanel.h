#pragma once
// A paged frame of nutrient boxes (protein, fat, ... and the vitamins), one
// label and one box a row, shared by the card editor and the product editor.
// The page size, from how many boxes the page buttons show and whether an
// empty box is accepted when it is left are parameters of the frame.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cards {

struct NutrientPanelOptions {
    int pageSize = 13;          // boxes a page
    int buttonsFrom = 14;       // the page buttons show from this many boxes on
    bool emptyAccepted = true;  // an emptied box passes when it is left
};

class NutrientPanel : public QGroupBox {
    Q_OBJECT
public:
    NutrientPanel(const QString &title, const QStringList &captions, const NutrientPanelOptions &options,
                  QWidget *parent = nullptr);

    int count() const { return m_boxes.size(); }
    QLineEdit *box(int i) const { return m_boxes.value(i); }
    QLabel *label(int i) const { return m_labels.value(i); }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    int page() const { return m_page; }
    int lastPage() const;

    // Values from outside: no edited() signal.
    void setValues(const QStringList &values);
    QStringList values() const;
    void setBoxesEnabled(bool enabled);
    void showPage(int page);
    // Focus to box i, turning to its page.
    void focusBox(int i);

    // Reads a box as it is left: "." becomes ",", the text must be a number
    // (an empty one only when accepted). False after the warning.
    static bool acceptTyped(QLineEdit *box, bool emptyAccepted);

signals:
    void edited(int index, const QString &text);
    // Enter in the last box.
    void leftLast();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NutrientPanelOptions m_options;
    QList<QLineEdit *> m_boxes;
    QList<QLabel *> m_labels;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    int m_page = 0;
    bool m_filling = false;
    bool m_checking = false;
};

}  // namespace cards
