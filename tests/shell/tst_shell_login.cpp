// The start password: its salted hash, the login dialog and the splash.

#include "platform/crypto.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"
#include "shell/frmlogin.h"
#include "shell/frmsplash.h"
#include "shell/password.h"
#include "support/testenv.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

class TestShellLogin : public QObject {
    Q_OBJECT
private slots:
    void hashIsSaltedAndChecked();
    void settingNeverHoldsThePassword();
    void clearTextFromOlderSettingIsReplaced();
    void damagedHashIsToldAndLetsNoOneIn_data();
    void damagedHashIsToldAndLetsNoOneIn();
    void wrongPasswordKeepsDialogOpen();
    void rightPasswordConfirms();
    void cancelEndsUnconfirmed();
    void splashShowsVersionAndClosesOnKey();
};

void TestShellLogin::hashIsSaltedAndChecked()
{
    // The same password is hashed twice, so a difference between the two results can come only
    // from the salt.
    const QString a = crypto::hashPassword(QStringLiteral("секрет"));
    const QString b = crypto::hashPassword(QStringLiteral("секрет"));
    QVERIFY(crypto::isPasswordHash(a));
    QVERIFY(a != b);  // a fresh salt each time
    QVERIFY(!a.contains(QStringLiteral("секрет")));
    QVERIFY(crypto::verifyPassword(QStringLiteral("  секрет "), a));  // blanks at both ends do not count
    // Only outer blanks are forgiven; letter case still counts.
    QVERIFY(!crypto::verifyPassword(QStringLiteral("Секрет"), a));
    QVERIFY(!crypto::verifyPassword(QString(), a));
    // A stored value that is not a hash fails even when it equals the password, so verifyPassword
    // never compares clear text. Accepting older clear text is left to shell::checkStartPassword.
    QVERIFY(!crypto::verifyPassword(QStringLiteral("секрет"), QStringLiteral("секрет")));  // not a hash
}

void TestShellLogin::settingNeverHoldsThePassword()
{
    TestEnvironment env;
    // The test starts from a setting without a password; a value left by another test would fail
    // here.
    QVERIFY(!shell::startPasswordSet());
    shell::setStartPassword(QStringLiteral("кухня1"));
    const QString stored = settings::text(QStringLiteral("User"), QStringLiteral("Passw"));
    QVERIFY(crypto::isPasswordHash(stored));
    QVERIFY(shell::checkStartPassword(QStringLiteral("кухня1")));
    QVERIFY(!shell::checkStartPassword(QStringLiteral("кухня2")));
    // Setting an empty password removes the protection rather than storing a hash of nothing.
    shell::setStartPassword(QString());
    QVERIFY(!shell::startPasswordSet());
}

void TestShellLogin::clearTextFromOlderSettingIsReplaced()
{
    TestEnvironment env;
    // Written directly to the setting, because setStartPassword would store a hash and the
    // clear-text case would never arise.
    settings::setValue(QStringLiteral("User"), QStringLiteral("Passw"), QStringLiteral("1234"));
    // A failed attempt must leave the old value alone; converting it here would store a hash of
    // the wrong password and lock the user out.
    QVERIFY(!shell::checkStartPassword(QStringLiteral("12345")));
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("Passw")), QStringLiteral("1234"));
    // The successful check itself replaces the clear text with a hash. The leading blank shows
    // that the old form is compared with outer blanks ignored too.
    QVERIFY(shell::checkStartPassword(QStringLiteral(" 1234")));
    const QString stored = settings::text(QStringLiteral("User"), QStringLiteral("Passw"));
    QVERIFY(crypto::isPasswordHash(stored));
    // The second check runs against the new hash, which proves that the conversion kept the same
    // password.
    QVERIFY(shell::checkStartPassword(QStringLiteral("1234")));
}

// A hash whose iteration count was raised to the largest int once kept the
// program at full load for a quarter of an hour with no word; a damaged hash
// is told at once, matches nothing and is never taken for clear text.
void TestShellLogin::damagedHashIsToldAndLetsNoOneIn_data()
{
    // Each row damages one thing: either the count is outside 1 to 6000000, or the count is valid
    // and the hash is cut. The last column holds only the part of the message that differs between
    // them.
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("cutHash");
    QTest::addColumn<QString>("told");
    const QString countTold =
        QStringLiteral("Число повторений хеширования %1 не поддерживается (допустимо от 1 до 6000000).");
    QTest::newRow("the largest int") << "2147483647" << false << countTold.arg(QStringLiteral("2147483647"));
    // One past the upper limit, as 0 below is one under the lower limit, so both ends of the range
    // are held.
    QTest::newRow("far past the program's own") << "6000001" << false << countTold.arg(QStringLiteral("6000001"));
    QTest::newRow("zero") << "0" << false << countTold.arg(QStringLiteral("0"));
    QTest::newRow("hash cut short") << "60000" << true
                                    << QStringLiteral("Хеш пароля записан не полностью или с ошибкой.");
}

void TestShellLogin::damagedHashIsToldAndLetsNoOneIn()
{
    QFETCH(QString, count);
    QFETCH(bool, cutHash);
    QFETCH(QString, told);
    TestEnvironment env;
    PromptScript script;
    // Starts from a real hash of the password typed later, so only the damage can be the reason
    // for a refusal. The fields are separated by '$': index 1 is the iteration count and index 3
    // the hash, which loses its last two characters in the cut case.
    QStringList parts = crypto::hashPassword(QStringLiteral("верно")).split(QLatin1Char('$'));
    parts[1] = count;
    if (cutHash)
        parts[3].chop(2);
    const QString stored = parts.join(QLatin1Char('$'));
    settings::setValue(QStringLiteral("User"), QStringLiteral("Passw"), stored);
    // isPasswordHash looks at more than the general shape: a count out of range or a short hash
    // already disqualifies the value.
    QVERIFY(!crypto::isPasswordHash(stored));
    shell::FrmLogin dialog;
    dialog.show();
    dialog.passwordEdit()->setText(QStringLiteral("верно"));
    dialog.confirm();
    // Comparing the whole list also proves that the message was shown once and nothing else was
    // said.
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Пароль запуска в настройках программы поврежден. ") + told
                                          + QStringLiteral(" Проверить пароль нельзя. Удалите значение \"Passw\" "
                                                           "раздела \"User\" из настроек программы и задайте "
                                                           "пароль заново.")});
    QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Critical);
    QVERIFY(!dialog.ok());
    QVERIFY(dialog.isVisible());
    QVERIFY(!shell::checkStartPassword(QStringLiteral("верно")));
    // If a damaged hash fell back to the clear-text path, typing the stored string itself would
    // open the program.
    QVERIFY(!shell::checkStartPassword(stored));  // not clear text either
    // The damaged value stays as it was, unlike old clear text, which a successful check replaces.
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("Passw")), stored);
}

void TestShellLogin::wrongPasswordKeepsDialogOpen()
{
    TestEnvironment env;
    PromptScript script;
    shell::setStartPassword(QStringLiteral("верно"));
    shell::FrmLogin dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Вельмора"));
    QCOMPARE(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    dialog.show();
    dialog.passwordEdit()->setText(QStringLiteral("неверно"));
    dialog.confirm();
    // One refusal gives one message, and the dialog stays usable for another try.
    QCOMPARE(script->records().size(), 1);
    QCOMPARE(script->lastText(), QStringLiteral("Неверный пароль, введите заново!"));
    QCOMPARE(script->records().last().prompt.icon, prompts::Icon::Critical);
    QVERIFY(!dialog.ok());
    QVERIFY(dialog.isVisible());
    // The rejected entry is left selected as a whole, so the next typing replaces it.
    QCOMPARE(dialog.passwordEdit()->selectedText(), QStringLiteral("неверно"));
}

void TestShellLogin::rightPasswordConfirms()
{
    TestEnvironment env;
    PromptScript script;
    shell::setStartPassword(QStringLiteral("верно"));
    shell::FrmLogin dialog;
    dialog.show();
    // Blanks around the password are ignored through the dialog as well as in the hash check.
    dialog.passwordEdit()->setText(QStringLiteral(" верно "));
    dialog.confirm();
    QVERIFY(script->records().isEmpty());
    QVERIFY(dialog.ok());
    // ok() and the dialog's result must agree, and confirming also hides the dialog without any
    // message.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void TestShellLogin::cancelEndsUnconfirmed()
{
    TestEnvironment env;
    PromptScript script;
    shell::setStartPassword(QStringLiteral("верно"));
    shell::FrmLogin dialog;
    dialog.show();
    // The right password is already typed, so only the missing confirmation can keep ok() false
    // after Escape.
    dialog.passwordEdit()->setText(QStringLiteral("верно"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.ok());
    QVERIFY(!dialog.isVisible());
    QVERIFY(script->records().isEmpty());
}

void TestShellLogin::splashShowsVersionAndClosesOnKey()
{
    shell::FrmSplash splash;
    QStringList texts;
    // Gathers the texts of all labels, so the checks below depend neither on the order of the
    // labels nor on their object names.
    for (QLabel *l : splash.findChildren<QLabel *>())
        texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("Вельмора")));
    QVERIFY(texts.contains(QStringLiteral("Версия 13.0.4")));
    QVERIFY(texts.contains(
        QStringLiteral("Программа для организации питания и учета продуктов в общеобразовательных организациях")));
    splash.show();
    QVERIFY(splash.isVisible());
    QTest::keyClick(&splash, Qt::Key_Space);
    // Checked without waiting for events: the key press must hide the splash during its own
    // delivery.
    QVERIFY(!splash.isVisible());
    // A dialog shown while it is up (the first start's collection chooser)
    // is not covered by it: the splash gives way at once.
    splash.show();
    // A bare QDialog is enough to trigger this, so the splash reacts to dialogs in general and not
    // to one particular class. It must be hidden by the time show() returns.
    QDialog chooser;
    chooser.show();
    QVERIFY(!splash.isVisible());
    QVERIFY(chooser.isVisible());
    // The main window does not close it.
    chooser.hide();
    // The splash was closed by the chooser and has to be shown again, after the chooser is hidden
    // so that no dialog is up.
    splash.show();
    // A plain top-level QWidget plays the main window: what separates it from the case above is
    // that it is not a dialog.
    QWidget main;
    main.show();
    QVERIFY(splash.isVisible());
}

QTEST_MAIN(TestShellLogin)
#include "tst_shell_login.moc"
