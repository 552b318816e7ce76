#pragma once
// The letter to technical support: its fields and their checks, the MIME
// message with the logs (and on request a copy of the database) attached,
// and sending it over SMTP with TLS on port 465 with login (platform/mail.h).
// Server, account and recipient are settings; the password is asked at
// sending and never stored or logged.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace shell {

struct SupportLetter {
    QString name;
    QString organisation;
    QString email;
    QString phone;
    QString text;
};

struct MailSettings {
    QString server;     // SMTP server host name
    QString account;    // login and sender address
    QString recipient;  // the support address
    int port = 465;
};

struct Attachment {
    QString fileName;
    QByteArray data;
};

// The messages for the fields that fail their checks, in field order;
// empty when the letter may be sent.
QStringList validateLetter(const SupportLetter &letter);
// The messages for incomplete or malformed mail settings.
QStringList validateMailSettings(const MailSettings &settings);

MailSettings loadMailSettings();
void saveMailSettings(const MailSettings &settings);

// "logger" and "logger_backup" of the program folder, as far as they exist.
QList<Attachment> logAttachments();

// The whole message (headers and MIME body) as sent.
QByteArray buildSupportMessage(const SupportLetter &letter, const MailSettings &settings,
                               const QList<Attachment> &attachments, const QDateTime &date = QDateTime::currentDateTime());

// Sends a built message; false with the reason in error.
bool sendSupportMessage(const MailSettings &settings, const QString &password, const QByteArray &message,
                        QString *error);

}  // namespace shell
