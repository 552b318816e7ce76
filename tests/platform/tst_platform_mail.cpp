// The reasons of a failed letter are told in Russian, never in the words of
// the mail library.

#include "platform/mail.h"

#include <curl/curl.h>

#include <QtTest/QTest>

// Checks that codes from libcurl become Russian sentences, and that a real send attempt reports
// its failure the same way. The first test compares mail::failureText with a table of codes; the
// second goes through mail::send and its error text.
class PlatformMailTest : public QObject {
    Q_OBJECT

private slots:
    void failureText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no such server") << int(CURLE_COULDNT_RESOLVE_HOST)
                                        << QStringLiteral("почтовый сервер не найден. Проверьте имя сервера и "
                                                          "подключение к интернету.");
        QTest::newRow("refused") << int(CURLE_COULDNT_CONNECT) << QStringLiteral("нет соединения с почтовым сервером.");
        QTest::newRow("login") << int(CURLE_LOGIN_DENIED)
                               << QStringLiteral("почтовый сервер не принял учетную запись или пароль.");
        QTest::newRow("tls") << int(CURLE_PEER_FAILED_VERIFICATION)
                             << QStringLiteral("не удалось установить защищенное соединение с почтовым сервером.");
        // A code without a sentence of its own gets a general one with its number, here 23, so
        // that the cause can still be looked up.
        QTest::newRow("other") << int(CURLE_WRITE_ERROR) << QStringLiteral("ошибка почтового модуля (код 23).");
    }

    void failureText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(mail::failureText(code), text);
    }

    // Without a server to reach the send fails and says why in Russian.
    void unreachableServer()
    {
        QString error;
        // The top-level name .invalid is reserved and does not resolve, so the send fails without
        // a mail server.
        QVERIFY(!mail::send({QStringLiteral("mail.invalid"), 465, QStringLiteral("a@b.ru"), QStringLiteral("s@x.ru")},
                            QStringLiteral("secret"), QByteArray("Subject: t\r\n\r\nt\r\n"), &error));
        // Four Latin letters in a row would betray an English message; shorter abbreviations are
        // let through.
        QVERIFY2(!error.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4}"))), qPrintable(error));
    }
};

QTEST_MAIN(PlatformMailTest)
#include "tst_platform_mail.moc"
