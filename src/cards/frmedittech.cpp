/*
 * Runs a modal editor for one long text and returns an optional: a text to put back, or nothing
 * when the edit is dropped. Each way out, whether OK, cancel, Esc or the close box, settles
 * m_result and then sets m_done. Qt's own close handling can call reject() again, and m_done keeps
 * that second pass from asking again or overwriting the result. m_changed decides whether the
 * question about saving is put at all.
 */
#include "cards/frmedittech.h"

#include "core/actionlog.h"
#include "core/mainwindow.h"
#include "platform/prompts.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace cards {

FrmEditTech::FrmEditTech(const QString &text, QWidget *parent) : QDialog(parent), m_original(text)
{
    core::LogAction(QStringLiteral("Открыли окно редактора технологии"));
    setWindowTitle(QStringLiteral("Редактор"));
    m_text = new QPlainTextEdit(this);
    m_text->setPlainText(text);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    // A dialog's push buttons are auto-default unless told otherwise, and Enter could then press
    // one.
    for (QPushButton *b : {ok, cancel, help})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(850, 490);
    // Connected after the text is loaded, so loading does not count as a change.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
    connect(ok, &QPushButton::clicked, this, &FrmEditTech::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmEditTech::cancel);
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
}

void FrmEditTech::accept()
{
    // Blanks at both ends go; line breaks stay.
    QString t = m_text->toPlainText();
    qsizetype a = 0, b = t.size();
    // Only the space character is cut, and the scan stops at anything else: "  a b \n " becomes "a
    // b \n". A text of spaces alone gives an empty string, which is still a result and not the
    // same as none.
    while (a < b && t[a] == QLatin1Char(' '))
        ++a;
    while (b > a && t[b - 1] == QLatin1Char(' '))
        --b;
    m_result = t.mid(a, b - a);
    m_changed = false;
    // Set before the base call, so a later pass through reject() or closeEvent() finds the matter
    // settled.
    m_done = true;
    QDialog::accept();
}

void FrmEditTech::cancel()
{
    m_result.reset();
    m_changed = false;
    m_done = true;
    QDialog::reject();
}

void FrmEditTech::reject()
{
    // Esc: without changes it closes; with changes it asks first.
    if (!m_done && m_changed) {
        switch (prompts::yesNoCancel(QStringLiteral("Сохранить изменения?"), prompts::Icon::Warning)) {
        case prompts::Answer::Yes:
            accept();
            return;
        case prompts::Answer::No:
            // Hands back the text the editor was opened with, whereas cancel() leaves no result.
            m_result = m_original;
            break;
        default:
            cancel();
            return;
        }
    } else if (!m_done) {
        m_result = m_original;
    }
    m_changed = false;
    m_done = true;
    QDialog::reject();
}

void FrmEditTech::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::ControlModifier) {
        accept();
        return;
    }
    // Esc with a modifier is swallowed; plain Esc goes on to QDialog, which calls reject().
    if (event->key() == Qt::Key_Escape && event->modifiers() != Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void FrmEditTech::closeEvent(QCloseEvent *event)
{
    // The close box: "Отмена" keeps the editor open.
    if (!m_done && m_changed) {
        switch (prompts::yesNoCancel(QStringLiteral("Сохранить изменения?"), prompts::Icon::Warning)) {
        case prompts::Answer::Yes:
            // accept() hides the dialog, so the base closeEvent below has nothing left to reject.
            accept();
            break;
        case prompts::Answer::No:
            m_result.reset();
            m_done = true;
            break;
        default:
            event->ignore();
            return;
        }
    } else if (!m_done) {
        m_result = m_original;
        m_done = true;
    }
    // For a dialog still visible the base class calls the virtual reject(), which is why m_done
    // had to be set above.
    QDialog::closeEvent(event);
}

std::optional<QString> FrmEditTech::edit(const QString &text, QWidget *parent)
{
    FrmEditTech dialog(text, parent);
    // Blocks until the dialog is closed; the result is copied out before the local dialog is
    // destroyed.
    dialog.exec();
    return dialog.result();
}

}  // namespace cards
