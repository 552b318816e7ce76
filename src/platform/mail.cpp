/*
 * Sends one message through libcurl over SMTP with TLS and puts a failure into Russian words.
 * send() prepares the server address, login and envelope as byte arrays, gives libcurl a Reader
 * over the message and blocks until the transfer ends. During it libcurl pulls the message through
 * readChunk(), which moves the Reader's offset on. A failed result code goes through failureText()
 * into the caller's error string.
 */
#include "platform/mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace mail {
namespace {

struct Reader {
    const QByteArray *data;
    qsizetype offset = 0;
};

// libcurl calls this again and again until it returns 0, which ends the message. With room for
// 16384 bytes, a message of 40000 goes out as 16384, 16384 and 7232 bytes, then 0. The offset
// cannot pass the end, as n is at most what is left.
size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *r = static_cast<Reader *>(user);
    const size_t room = size * count;
    const size_t left = size_t(r->data->size() - r->offset);
    const size_t n = std::min(room, left);
    memcpy(buffer, r->data->constData() + r->offset, n);
    r->offset += qsizetype(n);
    return n;
}

}  // namespace

bool send(const Server &s, const QString &password, const QByteArray &message, QString *error)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        if (error)
            *error = QStringLiteral("Почтовый модуль недоступен.");
        return false;
    }
    const QByteArray url = "smtps://" + s.host.trimmed().toLatin1() + ":" + QByteArray::number(s.port);
    const QByteArray user = s.account.trimmed().toUtf8();
    QByteArray pass = password.toUtf8();
    const QByteArray from = "<" + s.account.trimmed().toLatin1() + ">";
    const QByteArray to = "<" + s.recipient.trimmed().toLatin1() + ">";
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    // libcurl copies the option strings but keeps plain pointers to this reader and to the
    // recipient list, so both must stay alive until the transfer is over.
    Reader reader{&message};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Seconds for the whole transfer, connecting included. Running out of either limit ends in
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    // Stands before the check of the result, so this copy is overwritten after a failed transfer
    // too.
    pass.fill('\0');
    if (rc != CURLE_OK) {
        if (error)
            *error = failureText(int(rc));
        return false;
    }
    return true;
}

QString failureText(int curlCode)
{
    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("почтовый сервер не найден. Проверьте имя сервера и подключение к интернету.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("нет соединения с почтовым сервером.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("почтовый сервер не ответил вовремя.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("почтовый сервер не принял учетную запись или пароль.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("не удалось установить защищенное соединение с почтовым сервером.");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("имя почтового сервера указано неверно.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("соединение с почтовым сервером прервано.");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("почтовый сервер не принял письмо такого размера.");
    default:
        return QStringLiteral("ошибка почтового модуля (код %1).").arg(curlCode);
    }
}

}  // namespace mail
