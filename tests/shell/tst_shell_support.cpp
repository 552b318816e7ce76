// The letter to technical support: field checks and the message as sent.

#include "platform/programfolder.h"
#include "shell/supportletter.h"
#include "support/testenv.h"

#include <QtTest/QTest>

class TestShellSupport : public QObject {
    Q_OBJECT
private slots:
    void fieldChecks_data();
    void fieldChecks();
    void mailSettingsChecks();
    void messageCarriesTextAndAttachments();
    void logsAreAttachedWhenPresent();
};

namespace {

shell::SupportLetter goodLetter()
{
    return {QStringLiteral("Анна"), QStringLiteral("Школа №5"), QStringLiteral("anna@school.ru"),
            QStringLiteral("+7 (912) 345-67-89"), QStringLiteral("Не печатается меню-требование.")};
}

QByteArray decodedParts(const QByteArray &message)
{
    // The base64 bodies of all parts, decoded and joined.
    QByteArray out;
    const QList<QByteArray> lines = message.split('\n');
    bool inBody = false;
    QByteArray chunk;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith("--")) {
            out += QByteArray::fromBase64(chunk);
            chunk.clear();
            inBody = false;
            continue;
        }
        if (line.isEmpty()) {
            inBody = true;
            continue;
        }
        if (inBody && !line.contains(':'))
            chunk += line;
    }
    return out;
}

}  // namespace

void TestShellSupport::fieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("good") << QString() << QString() << QString();
    QTest::newRow("no name") << "name" << "  " << "Укажите ваше имя.";
    QTest::newRow("name with line break") << "name" << "Анна\r\nBcc: x@y.ru" << "Укажите ваше имя.";
    QTest::newRow("no organisation") << "organisation" << "" << "Укажите название организации.";
    QTest::newRow("e-mail without @") << "email" << "anna.school.ru" << "Адрес электронной почты указан неверно.";
    QTest::newRow("e-mail without domain") << "email" << "anna@school" << "Адрес электронной почты указан неверно.";
    QTest::newRow("phone with letters") << "phone" << "8-912-ABC" << "Номер телефона указан неверно.";
    QTest::newRow("phone too short") << "phone" << "12-3" << "Номер телефона указан неверно.";
    QTest::newRow("plain phone") << "phone" << "89123456789" << QString();
    QTest::newRow("no text") << "text" << "\n " << "Введите текст письма.";
}

void TestShellSupport::fieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    shell::SupportLetter l = goodLetter();
    if (field == QLatin1String("name")) l.name = value;
    if (field == QLatin1String("organisation")) l.organisation = value;
    if (field == QLatin1String("email")) l.email = value;
    if (field == QLatin1String("phone")) l.phone = value;
    if (field == QLatin1String("text")) l.text = value;
    const QStringList problems = shell::validateLetter(l);
    if (message.isEmpty())
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char(' '))));
    else
        QCOMPARE(problems, QStringList{message});
}

void TestShellSupport::mailSettingsChecks()
{
    shell::MailSettings s{QStringLiteral("smtp.example.ru"), QStringLiteral("kitchen@example.ru"),
                          QStringLiteral("help@example.ru")};
    QVERIFY(shell::validateMailSettings(s).isEmpty());
    s.server = QStringLiteral("smtp.example.ru/../x?");
    QCOMPARE(shell::validateMailSettings(s).size(), 1);
    s.server.clear();
    s.recipient = QStringLiteral("help");
    QCOMPARE(shell::validateMailSettings(s).size(), 2);
    QString error;
    QVERIFY(!shell::sendSupportMessage(s, QStringLiteral("x"), QByteArray("x"), &error));
    QVERIFY(!error.isEmpty());
}

void TestShellSupport::messageCarriesTextAndAttachments()
{
    const shell::MailSettings s{QStringLiteral("smtp.example.ru"), QStringLiteral("kitchen@example.ru"),
                                QStringLiteral("help@example.ru")};
    const QByteArray binary("\x00\x01\xff" "SQLite format 3", 18);
    const QByteArray m = shell::buildSupportMessage(goodLetter(), s,
                                                    {{QStringLiteral("logger"), QByteArray("строка лога").append('\n')},
                                                     {QStringLiteral("vlmr.db"), binary}},
                                                    QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    const QList<QByteArray> headerLines = m.left(m.indexOf("\r\n\r\n")).split('\n');
    QVERIFY(headerLines.contains("From: <kitchen@example.ru>\r"));
    QVERIFY(headerLines.contains("To: <help@example.ru>\r"));
    QVERIFY(m.contains("Reply-To: =?UTF-8?B?" + QStringLiteral("Анна").toUtf8().toBase64() + "?= <anna@school.ru>"));
    QVERIFY(m.contains("Subject: =?UTF-8?B?"));
    for (const QByteArray &line : m.split('\n'))
        QVERIFY2(line.size() <= 998, "line too long for SMTP");
    const QByteArray body = decodedParts(m);
    QVERIFY(body.contains(QStringLiteral("Организация: Школа №5").toUtf8()));
    QVERIFY(body.contains(QStringLiteral("Не печатается меню-требование.").toUtf8()));
    QVERIFY(body.contains(QStringLiteral("строка лога").toUtf8()));
    QVERIFY(body.contains(binary));
    QCOMPARE(m.count("Content-Disposition: attachment"), 2);
}

void TestShellSupport::logsAreAttachedWhenPresent()
{
    TestEnvironment env;
    QVERIFY(shell::logAttachments().isEmpty());
    QFile f(programfolder::file(QStringLiteral("logger")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1");
    f.close();
    const auto list = shell::logAttachments();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().fileName, QStringLiteral("logger"));
}

QTEST_MAIN(TestShellSupport)
#include "tst_shell_support.moc"
