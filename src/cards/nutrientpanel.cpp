/*
 * Shows a titled column of captioned number boxes, split into pages when there are many. All boxes
 * exist from the start and keep their index across pages; showPage hides those of the other pages.
 * Changes leave through the edited signal, which setValues holds back while it fills the boxes.
 * The event filter checks a number when its box loses the focus and lets Enter walk from box to
 * box, ending in leftLast.
 */
#include "cards/nutrientpanel.h"

#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace cards {

NutrientPanel::NutrientPanel(const QString &title, const QStringList &captions, const NutrientPanelOptions &options,
                             QWidget *parent)
    : QGroupBox(title, parent), m_options(options)
{
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < captions.size(); ++i) {
        auto *label = new QLabel(captions[i], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("box%1").arg(i));
        box->installEventFilter(this);
        label->setBuddy(box);
        // Boxes of different pages share grid rows. With a page size of 13, box 13 lands in row 0
        // on top of box 0, and showPage keeps one of them visible.
        const int row = i % m_options.pageSize;
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        m_labels << label;
        m_boxes << box;
        // textChanged, unlike textEdited, also fires for setText, so the decimal comma put in by
        // acceptTyped reaches the owner too. The price is the m_filling test, which mutes
        // setValues.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (!m_filling)
                emit edited(i, text);
        });
    }
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addStretch();
    buttons->addWidget(m_next);
    grid->addLayout(buttons, m_options.pageSize, 0, 1, 2);
    // An empty row below the buttons takes the spare height, so the boxes stay together at the
    // top.
    grid->setRowStretch(m_options.pageSize + 1, 1);
    const bool paged = captions.size() >= m_options.buttonsFrom;
    m_previous->setVisible(paged);
    m_next->setVisible(paged);
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    showPage(0);
}

// Pages count from 0: with a page size of 13, 13 boxes give 12 / 13 = 0 and 14 give 13 / 13 = 1.
int NutrientPanel::lastPage() const
{
    return m_boxes.isEmpty() ? 0 : (m_boxes.size() - 1) / m_options.pageSize;
}

void NutrientPanel::showPage(int page)
{
    // Clamping lets the arrow buttons pass page - 1 or page + 1 unchecked; at either end the page
    // stays.
    m_page = std::clamp(page, 0, lastPage());
    for (int i = 0; i < m_boxes.size(); ++i) {
        const bool shown = i / m_options.pageSize == m_page;
        m_boxes[i]->setVisible(shown);
        m_labels[i]->setVisible(shown);
    }
}

void NutrientPanel::setValues(const QStringList &values)
{
    m_filling = true;
    // value(i) yields an empty string past the end, so a short list blanks the remaining boxes.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(values.value(i));
    m_filling = false;
}

QStringList NutrientPanel::values() const
{
    QStringList out;
    for (const QLineEdit *b : m_boxes)
        out << b->text();
    return out;
}

void NutrientPanel::setBoxesEnabled(bool enabled)
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setEnabled(enabled);
        m_labels[i]->setEnabled(enabled);
    }
}

// An index out of range is ignored. The page is turned first, because a hidden box cannot take the
// focus; a disabled box gets its page shown but not the focus.
void NutrientPanel::focusBox(int i)
{
    if (i < 0 || i >= m_boxes.size())
        return;
    if (i / m_options.pageSize != m_page)
        showPage(i / m_options.pageSize);
    if (m_boxes[i]->isEnabled())
        m_boxes[i]->setFocus();
}

// Returns false after a message and puts the user back in the box with the text selected. A typed
// "1.5" is rewritten to "1,5" before it is parsed.
bool NutrientPanel::acceptTyped(QLineEdit *box, bool emptyAccepted)
{
    QString text = box->text();
    if (text.trimmed().isEmpty() && emptyAccepted)
        return true;
    if (text.contains(QLatin1Char('.'))) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        box->setText(text);
    }
    double d = 0;
    if (dao::parseNumber(text, &d))
        return true;
    prompts::message(QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть "
                                    "от дробной отделяется запятой!"),
                     prompts::Icon::Warning);
    box->setFocus();
    box->selectAll();
    return false;
}

bool NutrientPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int i = m_boxes.indexOf(box);
    if (i < 0)
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Queued, because a mouse press is handled after the focus arrives and would clear a
        // selection made at once.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && !m_checking) {
        // The message and the setFocus in acceptTyped move the focus themselves; the flag stops a
        // second check from starting inside the first.
        m_checking = true;
        acceptTyped(box, m_options.emptyAccepted);
        m_checking = false;
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is left out of the mask, so Enter on the keypad counts as plain.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (i == m_boxes.size() - 1)
                emit leftLast();
            else
                focusBox(i + 1);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace cards
