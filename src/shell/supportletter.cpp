#include "shell/supportletter.h"

#include "platform/mail.h"
#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

namespace shell {
namespace {

const QString Settings = QStringLiteral("Settings");

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}$"));
    return re;
}

bool oneLine(const QString &s)
{
    return !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n'));
}

QByteArray encodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

}  // namespace

QStringList validateLetter(const SupportLetter &l)
{
    QStringList problems;
    if (l.name.trimmed().isEmpty() || !oneLine(l.name))
        problems << QStringLiteral("Укажите ваше имя.");
    if (l.organisation.trimmed().isEmpty() || !oneLine(l.organisation))
        problems << QStringLiteral("Укажите название организации.");
    if (!emailPattern().match(l.email.trimmed()).hasMatch())
        problems << QStringLiteral("Адрес электронной почты указан неверно.");
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9()\\- ]{5,20}$"));
    const QString digits = QString(l.phone).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!phone.match(l.phone.trimmed()).hasMatch() || digits.size() < 5)
        problems << QStringLiteral("Номер телефона указан неверно.");
    if (l.text.trimmed().isEmpty())
        problems << QStringLiteral("Введите текст письма.");
    return problems;
}

QStringList validateMailSettings(const MailSettings &s)
{
    QStringList problems;
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    if (!host.match(s.server.trimmed()).hasMatch())
        problems << QStringLiteral("Укажите почтовый сервер (SMTP).");
    if (!emailPattern().match(s.account.trimmed()).hasMatch())
        problems << QStringLiteral("Укажите учетную запись (адрес отправителя).");
    if (!emailPattern().match(s.recipient.trimmed()).hasMatch())
        problems << QStringLiteral("Укажите адрес технической поддержки.");
    return problems;
}

MailSettings loadMailSettings()
{
    MailSettings s;
    s.server = settings::text(Settings, QStringLiteral("SupportServer"));
    s.account = settings::text(Settings, QStringLiteral("SupportAccount"));
    s.recipient = settings::text(Settings, QStringLiteral("SupportAddress"));
    return s;
}

void saveMailSettings(const MailSettings &s)
{
    settings::setValue(Settings, QStringLiteral("SupportServer"), s.server.trimmed());
    settings::setValue(Settings, QStringLiteral("SupportAccount"), s.account.trimmed());
    settings::setValue(Settings, QStringLiteral("SupportAddress"), s.recipient.trimmed());
    settings::sync();
}

QList<Attachment> logAttachments()
{
    QList<Attachment> list;
    for (const char *name : {"logger", "logger_backup"}) {
        QFile f(programfolder::file(QString::fromLatin1(name)));
        if (f.open(QIODevice::ReadOnly))
            list.append({QString::fromLatin1(name), f.readAll()});
    }
    return list;
}

QByteArray buildSupportMessage(const SupportLetter &l, const MailSettings &s, const QList<Attachment> &attachments,
                               const QDateTime &date)
{
    QByteArray boundary = "=_velmora_";
    boundary += QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QString body = QStringLiteral("Имя: ") + l.name.trimmed() + QStringLiteral("\r\nОрганизация: ")
                         + l.organisation.trimmed() + QStringLiteral("\r\nE-mail: ") + l.email.trimmed()
                         + QStringLiteral("\r\nТелефон: ") + l.phone.trimmed() + QStringLiteral("\r\n\r\n") + l.text;
    QByteArray m;
    m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
    m += "From: <" + s.account.trimmed().toLatin1() + ">\r\n";
    m += "To: <" + s.recipient.trimmed().toLatin1() + ">\r\n";
    m += "Reply-To: " + encodedWord(l.name.trimmed()) + " <" + l.email.trimmed().toLatin1() + ">\r\n";
    m += "Subject: " + encodedWord(QStringLiteral("Обращение в техническую поддержку: ") + l.organisation.trimmed()) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(body.toUtf8());
    for (const Attachment &a : attachments) {
        m += "--" + boundary + "\r\n";
        const QByteArray name = encodedWord(a.fileName);
        m += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        m += base64Lines(a.data);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

bool sendSupportMessage(const MailSettings &s, const QString &password, const QByteArray &message, QString *error)
{
    const QStringList problems = validateMailSettings(s);
    if (!problems.isEmpty()) {
        if (error)
            *error = problems.join(QLatin1Char(' '));
        return false;
    }
    return mail::send(mail::Server{s.server, s.port, s.account, s.recipient}, password, message, error);
}

}  // namespace shell
