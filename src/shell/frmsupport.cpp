#include "shell/frmsupport.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "platform/prompts.h"
#include "shell/dbcommands.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace shell {

FrmSupport::FrmSupport(bool attachDatabase, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSupport"));
    setWindowTitle(QStringLiteral("Письмо в техническую поддержку"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_organisation = new QLineEdit(this);
    m_email = new QLineEdit(this);
    m_phone = new QLineEdit(this);
    form->addRow(QStringLiteral("Ваше имя:"), m_name);
    form->addRow(QStringLiteral("Организация:"), m_organisation);
    form->addRow(QStringLiteral("E-mail:"), m_email);
    form->addRow(QStringLiteral("Телефон:"), m_phone);
    layout->addLayout(form);
    m_text = new QPlainTextEdit(this);
    layout->addWidget(m_text);
    m_attachDatabase = new QCheckBox(QStringLiteral("Вложить в письмо базу данных"), this);
    m_attachDatabase->setChecked(attachDatabase);
    m_attachDatabase->setEnabled(core::state().db() != nullptr);
    layout->addWidget(m_attachDatabase);

    auto *mail = new QGroupBox(QStringLiteral("Отправка"), this);
    auto *mf = new QFormLayout(mail);
    const MailSettings s = loadMailSettings();
    m_server = new QLineEdit(s.server, mail);
    m_account = new QLineEdit(s.account, mail);
    m_recipient = new QLineEdit(s.recipient, mail);
    mf->addRow(QStringLiteral("Почтовый сервер (SMTP, порт 465):"), m_server);
    mf->addRow(QStringLiteral("Учетная запись отправителя:"), m_account);
    mf->addRow(QStringLiteral("Адрес технической поддержки:"), m_recipient);
    layout->addWidget(mail);

    const QString organisation = core::LookupValue(QStringLiteral("select * from INF"), QStringLiteral("Naim")).toString();
    m_organisation->setText(organisation.simplified());

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *sendButton = buttons->addButton(QStringLiteral("Отправить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(sendButton, &QPushButton::clicked, this, core::reporting(this, &FrmSupport::send));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 560);
}

SupportLetter FrmSupport::letter() const
{
    return {m_name->text(), m_organisation->text(), m_email->text(), m_phone->text(), m_text->toPlainText()};
}

MailSettings FrmSupport::mailSettings() const
{
    MailSettings s;
    s.server = m_server->text();
    s.account = m_account->text();
    s.recipient = m_recipient->text();
    return s;
}

void FrmSupport::send()
{
    const SupportLetter l = letter();
    const MailSettings s = mailSettings();
    const QStringList problems = validateLetter(l) + validateMailSettings(s);
    if (!problems.isEmpty()) {
        prompts::warning(problems.join(QLatin1Char('\n')));
        return;
    }
    saveMailSettings(s);
    const prompts::InputResult typed =
        prompts::passwordBox(QStringLiteral("Пароль учетной записи ") + s.account.trimmed() + QLatin1Char(':'), windowTitle());
    if (!typed.accepted)
        return;
    QString password = typed.text;
    QList<Attachment> attachments = logAttachments();
    QTemporaryDir temp;
    if (m_attachDatabase->isChecked() && core::state().db()) {
        const QString copy = temp.filePath(QFileInfo(core::state().DatabasePath).fileName());
        QString error;
        QFile f(copy);
        if (!core::copyDatabaseTo(*core::state().db(), copy, &error) || !f.open(QIODevice::ReadOnly)) {
            prompts::critical(QStringLiteral("Не удалось подготовить копию базы данных. ") + error);
            return;
        }
        attachments.append({QFileInfo(copy).fileName(), f.readAll()});
    }
    const QByteArray message = buildSupportMessage(l, s, attachments);
    core::setStatusText(QStringLiteral("Идет отправка письма..."));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool sent = sendSupportMessage(s, password, message, &error);
    QGuiApplication::restoreOverrideCursor();
    password.fill(QLatin1Char('\0'));
    if (!sent) {
        core::setStatusText(QStringLiteral("Письмо не отправлено."));
        core::LogAction(QStringLiteral("Письмо в техническую поддержку не отправлено"));
        prompts::critical(QStringLiteral("Не удалось отправить письмо: ") + error);
        return;
    }
    core::LogAction(QStringLiteral("Отправлено письмо в техническую поддержку"));
    core::setStatusText(QStringLiteral("Письмо отправлено."));
    prompts::information(QStringLiteral("Письмо отправлено."));
    accept();
}

}  // namespace shell
