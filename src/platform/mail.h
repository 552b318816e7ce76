#pragma once
// Sending a built message over SMTP with TLS and login (libcurl). What the
// message says and who may send it is the caller's business; the password
// is used for this one connection and never kept.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace mail {

struct Server {
    QString host;       // SMTP server host name
    int port = 465;
    QString account;    // login and sender address
    QString recipient;  // the one recipient
};

// Sends the message (headers and body as they go on the wire); false with
// the reason in error.
bool send(const Server &server, const QString &password, const QByteArray &message, QString *error);

// The reason of a failed send as the user reads it, from the libcurl code.
QString failureText(int curlCode);

}  // namespace mail
