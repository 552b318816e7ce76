/*
 * Asks for the start password in a modal dialog and hands the outcome back through m_ok, which
 * run() reads once exec() has returned. OK leads to confirm(), which keeps the dialog open after a
 * wrong password so that another try is possible. Cancelling leads to reject(), which takes the
 * flag back, and both ways out empty the field.
 */
#include "shell/frmlogin.h"

#include "platform/prompts.h"
#include "shell/about.h"
#include "shell/password.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace shell {

FrmLogin::FrmLogin(QWidget *parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(prompts::applicationTitle());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Пароль:"), this));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setObjectName(QStringLiteral("txtPassword"));
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QPushButton *helpButton = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(okButton, &QPushButton::clicked, this, &FrmLogin::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &FrmLogin::reject);
    connect(helpButton, &QPushButton::clicked, this, &FrmLogin::help);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &FrmLogin::help);
}

void FrmLogin::confirm()
{
    // While there is a fault text no password is compared, and the dialog stays open.
    const QString fault = startPasswordFault();
    if (!fault.isEmpty()) {
        prompts::critical(fault);
        return;
    }
    if (checkStartPassword(m_edit->text())) {
        m_ok = true;
        m_edit->clear();
        hide();
        QDialog::accept();
        return;
    }
    prompts::critical(QStringLiteral("Неверный пароль, введите заново!"));
    m_edit->setFocus();
    // With the refused text selected, the next typing replaces it.
    m_edit->selectAll();
}

void FrmLogin::help()
{
    openManual();
}

void FrmLogin::reject()
{
    // QDialog also calls reject() for Escape and for the window's close button, so both count as
    // "Отмена".
    m_ok = false;
    m_edit->clear();
    QDialog::reject();
}

bool FrmLogin::run()
{
    FrmLogin dialog;
    dialog.exec();
    return dialog.ok();
}

}  // namespace shell
