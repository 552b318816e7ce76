// Settings store, prompt service and program folder.
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Checks the services the program reaches its surroundings through: stored settings, questions to
// the user, the program folder and the desktop's file opener. They are reached through free
// functions backed by state shared across the process, such as the installed prompt service, the
// folder path and the opener. Tests therefore swap in a substitute, call the function, and look at
// what the substitute recorded or what landed on disk. What a test changes it should put back, or
// later tests inherit it.
class PlatformServicesTest : public QObject {
    Q_OBJECT
private slots:
    void settingsSectionIgnoresCase();
    void settingsTypedReads_data();
    void settingsTypedReads();
    void promptsAreScriptedAndRecorded();
    void promptsCarryTitleIconAndDefaultButton();
    void scriptedPromptsFailOnUnexpectedOrUnofferedAnswers();
    void defaultPromptsWithoutWindowsCommitToNothing_data();
    void defaultPromptsWithoutWindowsCommitToNothing();
    void installedDefaultServiceComesBack();
    void programFolderFollowsTheEnvironment();
    void testsWorkOutsideTheBuildTree();
    void subfoldersAreCreatedOnDemand();
    void desktopOpeningGoesThroughTheSwitch();
    void desktopLauncherAnswerDecides_data();
    void desktopLauncherAnswerDecides();
};

void PlatformServicesTest::settingsSectionIgnoresCase()
{
    TestEnvironment env;
    // The section is written as "user" and then read, looked up and removed under other spellings.
    // Removing through "User" must also take away what was stored under "user".
    settings::setValue(QStringLiteral("user"), QStringLiteral("DB"), QStringLiteral("x.db"));
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("DB")), QStringLiteral("x.db"));
    QVERIFY(settings::contains(QStringLiteral("USER"), QStringLiteral("DB")));
    settings::remove(QStringLiteral("User"), QStringLiteral("DB"));
    QVERIFY(!settings::contains(QStringLiteral("user"), QStringLiteral("DB")));
}

void PlatformServicesTest::settingsTypedReads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<bool>("asFlag");
    QTest::newRow("number") << QVariant(QStringLiteral("4")) << 4 << true;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 0 << false;
    // The defaults asked for are 3 and false, so text that is no number shows up as exactly these.
    QTest::newRow("garbage gives defaults") << QVariant(QStringLiteral("abc")) << 3 << false;
    // The word true is a flag but not a number: the flag reads true while the integer falls back
    // to 3.
    QTest::newRow("true text") << QVariant(QStringLiteral("true")) << 3 << true;
    // A flag is true for any number but zero tried here, so a yes stored as -1 is read correctly.
    QTest::newRow("minus one") << QVariant(QStringLiteral("-1")) << -1 << true;
}

void PlatformServicesTest::settingsTypedReads()
{
    QFETCH(QVariant, stored);
    QFETCH(int, asInt);
    QFETCH(bool, asFlag);
    TestEnvironment env;
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("k"), stored);
    QCOMPARE(settings::integer(QStringLiteral("Settings"), QStringLiteral("k"), 3), asInt);
    QCOMPARE(settings::flag(QStringLiteral("Settings"), QStringLiteral("k"), false), asFlag);
    // A key that was not stored gives the default of the call, here 7, and not zero.
    QCOMPARE(settings::integer(QStringLiteral("Settings"), QStringLiteral("missing"), 7), 7);
}

void PlatformServicesTest::promptsAreScriptedAndRecorded()
{
    PromptScript script;
    // Answers are queued before the code that asks, and are used up in the order given.
    script->expect(prompts::Answer::No);
    script->expect(prompts::Answer::Cancel);
    script->expectInput(QStringLiteral("12"));
    QVERIFY(!prompts::yesNo(QStringLiteral("Удалить?")));
    QCOMPARE(prompts::yesNoCancel(QStringLiteral("Сохранить?")), prompts::Answer::Cancel);
    // A message has nothing to decide, so it takes no answer from the queue, but it is recorded
    // like the questions.
    prompts::critical(QStringLiteral("Ошибка"));
    const prompts::InputResult r = prompts::inputBox(QStringLiteral("Сколько?"));
    QVERIFY(r.accepted);
    QCOMPARE(r.text, QStringLiteral("12"));
    QCOMPARE(script->texts(), (QStringList{"Удалить?", "Сохранить?", "Ошибка", "Сколько?"}));
    // Index 2 is the error message, third of the four prompts shown.
    QCOMPARE(script->records().at(2).prompt.icon, prompts::Icon::Critical);
    QVERIFY(script->allAnswered());
}

void PlatformServicesTest::promptsCarryTitleIconAndDefaultButton()
{
    PromptScript script;
    script->expect(prompts::Answer::No);
    script->expect(prompts::Answer::Yes);
    // The false means the box is closed without accepting, even though it has a text.
    script->expectInput(QStringLiteral("x"), false);
    script->expectInput(QStringLiteral("тайна"));
    // The last argument is the default button: false puts it on No, so that pressing Enter does
    // not delete.
    QVERIFY(!prompts::yesNo(QStringLiteral("Удалить?"), prompts::Icon::Warning, false));
    QCOMPARE(prompts::yesNoCancel(QStringLiteral("Сохранить?"), prompts::Icon::Question, prompts::Answer::Cancel,
                                  QStringLiteral("Меню")),
             prompts::Answer::Yes);
    QVERIFY(!prompts::inputBox(QStringLiteral("Имя?")).accepted);
    QCOMPARE(prompts::passwordBox(QStringLiteral("Пароль:"), QStringLiteral("Письмо")).text, QStringLiteral("тайна"));
    const QList<ScriptedPrompts::Record> &r = script->records();
    QCOMPARE(r.size(), 4);
    // A call that gives no title gets the standard one; the second and fourth calls set their own.
    QCOMPARE(r[0].prompt.title, QStringLiteral("Вельмора"));
    QCOMPARE(r[0].prompt.icon, prompts::Icon::Warning);
    QCOMPARE(r[0].prompt.buttons, prompts::Buttons::YesNo);
    QCOMPARE(r[0].prompt.defaultAnswer, prompts::Answer::No);
    QCOMPARE(r[1].prompt.title, QStringLiteral("Меню"));
    QCOMPARE(r[1].prompt.buttons, prompts::Buttons::YesNoCancel);
    QCOMPARE(r[1].prompt.defaultAnswer, prompts::Answer::Cancel);
    QVERIFY(r[2].isInput);
    QVERIFY(!r[2].isPassword);
    QCOMPARE(r[2].prompt.title, QStringLiteral("Вельмора"));
    QVERIFY(r[3].isInput);
    QVERIFY(r[3].isPassword);  // the typed text is hidden
    QCOMPARE(r[3].prompt.title, QStringLiteral("Письмо"));

    // A list box answers with the index of the item named, or none when closed.
    script->clear();
    // The queue was cleared together with the records, so the list box below is the first record
    // again. Its scripted answer is the item's text, from which the index is worked out: the
    // second item gives 1.
    script->expectInput(QStringLiteral("Сад"));
    script->expectInput(QString(), false);
    const QStringList items{QStringLiteral("Ясли"), QStringLiteral("Сад")};
    const prompts::ChoiceResult chosen = prompts::chooseItem(QStringLiteral("Тип:"), QStringLiteral("Выбор"), items);
    QVERIFY(chosen.accepted);
    QCOMPARE(chosen.index, 1);
    QCOMPARE(prompts::chooseItem(QStringLiteral("Тип:"), {}, items).index, -1);
    QCOMPARE(script->records().first().prompt.title, QStringLiteral("Выбор"));
}

void PlatformServicesTest::scriptedPromptsFailOnUnexpectedOrUnofferedAnswers()
{
    PromptScript script;
    // A plain message is acknowledged and leaves the queued answer to the question.
    script->expect(prompts::Answer::Yes);
    prompts::information(QStringLiteral("Готово"));
    QVERIFY(prompts::yesNo(QStringLiteral("Продолжить?")));
    QVERIFY(script->allAnswered());

    // The expected failure is raised inside the scripted service while yesNo runs, and uses up
    // this mark. The check around the call must then pass, showing that an unscripted question is
    // answered as No.
    QEXPECT_FAIL("", "a question nobody scripted fails the test", Continue);
    QVERIFY(!prompts::yesNo(QStringLiteral("Неожиданный вопрос?")));

    // A Yes is queued, but the box offers OK and Cancel. The service fails the test rather than
    // pass on an answer the user could not give.
    script->expect(prompts::Answer::Yes);
    QEXPECT_FAIL("", "Yes is no button of an OK/Cancel box", Continue);
    QVERIFY(!prompts::okCancel(QStringLiteral("Продолжить?")));

    QEXPECT_FAIL("", "an input box nobody scripted fails the test", Continue);
    QVERIFY(!prompts::inputBox(QStringLiteral("Сколько?")).accepted);

    // From here a plain message needs an answer of its own, and none is queued.
    script->setAutoAcknowledge(false);
    QEXPECT_FAIL("", "without auto-acknowledging a message needs a scripted Ok", Continue);
    prompts::warning(QStringLiteral("Внимание"));
    // The message is recorded even though nobody acknowledged it.
    QCOMPARE(script->lastText(), QStringLiteral("Внимание"));
}

// Without the window system's boxes nobody can answer: every question takes
// the answer of a box closed unanswered, never a Yes to a deletion.
void PlatformServicesTest::defaultPromptsWithoutWindowsCommitToNothing_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("answer");
    using prompts::Answer;
    using prompts::Buttons;
    QTest::newRow("message") << int(Buttons::Ok) << int(Answer::Ok) << int(Answer::Ok);
    QTest::newRow("ok/cancel") << int(Buttons::OkCancel) << int(Answer::Ok) << int(Answer::Cancel);
    // The default button is Yes and the answer is still No: the default is for a user who presses
    // Enter, and here there is none.
    QTest::newRow("yes/no, yes the default") << int(Buttons::YesNo) << int(Answer::Yes) << int(Answer::No);
    QTest::newRow("yes/no/cancel") << int(Buttons::YesNoCancel) << int(Answer::Yes) << int(Answer::Cancel);
}

void PlatformServicesTest::defaultPromptsWithoutWindowsCommitToNothing()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultAnswer);
    QFETCH(int, answer);
    // Installing null takes away any substitute and brings the default service back, which is the
    // one under test.
    prompts::install(nullptr);
    prompts::Prompt p{QStringLiteral("Удалить все строки?"), {}, prompts::Icon::Question,
                      prompts::Buttons(buttons), prompts::Answer(defaultAnswer)};
    QCOMPARE(int(prompts::service().ask(p)), answer);
    // A text filled in beforehand must not count as accepted either.
    QVERIFY(!prompts::inputBox(QStringLiteral("Имя?"), {}, QStringLiteral("Иванов")).accepted);
    QCOMPARE(prompts::chooseItem(QStringLiteral("Тип:"), {}, {QStringLiteral("Ясли")}).index, -1);
}

// The default a module installs is the one install(nullptr) restores.
void PlatformServicesTest::installedDefaultServiceComesBack()
{
    int made = 0;
    // The factory is called at once and again on install(nullptr). It counts in a local variable
    // held by reference, so it has to be removed before the test returns.
    prompts::setDefaultService([&made] {
        ++made;
        auto script = std::make_unique<ScriptedPrompts>();
        // Each service made holds a single Yes. The second question below is answered because a
        // new service was built, not because the first was kept.
        script->expect(prompts::Answer::Yes);
        return std::unique_ptr<prompts::Service>(std::move(script));
    });
    QCOMPARE(made, 1);  // in place at once
    QVERIFY(prompts::yesNo(QStringLiteral("Удалить?")));
    prompts::install(nullptr);
    QCOMPARE(made, 2);
    QVERIFY(prompts::yesNo(QStringLiteral("Удалить?")));
    // An empty factory drops the one above along with its reference to the local counter.
    prompts::setDefaultService({});
}

void PlatformServicesTest::programFolderFollowsTheEnvironment()
{
    QTemporaryDir home;
    // qgetenv gives a null array when the variable is unset and an empty one when it is set to
    // nothing, so the end of the test can restore either state.
    const QByteArray saved = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", QFile::encodeName(home.path()));
    // A path set by hand would win over the environment; an empty one clears it, so that the
    // variable is consulted.
    programfolder::setPath(QString());
    QCOMPARE(programfolder::path(), QDir::cleanPath(home.path()));
    QCOMPARE(programfolder::file(QStringLiteral("vlmr.db")), QDir::cleanPath(home.path()) + QStringLiteral("/vlmr.db"));
    QVERIFY(QDir(programfolder::subfolder(QStringLiteral("Шаблоны"))).exists());
    if (saved.isNull())
        qunsetenv("VELMORA_HOME");
    else
        qputenv("VELMORA_HOME", saved);
}

// A test that sets no folder of its own writes into a temporary one, never
// beside its binary in the build tree.
void PlatformServicesTest::testsWorkOutsideTheBuildTree()
{
    programfolder::setPath(QString());
    const QString binary = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString folder = programfolder::path();
    // The slash keeps a sibling out of the comparison: /b/bin2 starts with /b/bin but does not lie
    // inside it. The folder itself is compared separately.
    QVERIFY2(folder != binary && !folder.startsWith(binary + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(folder.startsWith(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/')));
}

void PlatformServicesTest::subfoldersAreCreatedOnDemand()
{
    TestEnvironment env;
    QCOMPARE(programfolder::path(), QDir::cleanPath(env.folder()));
    // Asking for the subfolder is enough to create it; the caller need not make it first.
    const QString docs = programfolder::subfolder(QStringLiteral("Документы"));
    QVERIFY(QDir(docs).exists());
    QCOMPARE(QDir(docs).dirName(), QStringLiteral("Документы"));
}

void PlatformServicesTest::desktopOpeningGoesThroughTheSwitch()
{
    TestEnvironment env;
    QStringList opened;
    // The substitute notes the file in a local list held by reference, so it is removed again
    // before the list goes out of scope.
    programfolder::setDesktopOpener([&](const QString &f) { opened << f; return true; });
    QVERIFY(programfolder::openWithDesktop(QStringLiteral("/tmp/a.xlsx")));
    programfolder::setDesktopOpener({});
    QCOMPARE(opened, QStringList{QStringLiteral("/tmp/a.xlsx")});
    // Going through a substitute does not switch on the real desktop opening.
    QVERIFY(!programfolder::desktopOpening());
}

void PlatformServicesTest::desktopLauncherAnswerDecides_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program took the file") << 0 << true;
    QTest::newRow("no program for the type") << 3 << false;
    QTest::newRow("the program failed") << 4 << false;
}

// The desktop's launcher started is not the file shown: its answer decides.
void PlatformServicesTest::desktopLauncherAnswerDecides()
{
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    const QString handed = bin.filePath(QStringLiteral("handed"));
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // arg() fills in %1 with the file and %2 with the exit status, and leaves the shell's own %s
    // alone because no digit follows it.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(handed).arg(exitCode).toUtf8());
    // The script must be closed before it runs: its text has to be on disk, and Linux refuses to
    // execute a file that is open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front of the old search path, so that this xdg-open is found before one
    // installed on the machine.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    programfolder::setDesktopOpening(true);
    const bool answer = programfolder::openWithDesktop(QStringLiteral("/tmp/Справочник Склады.xlsx"));
    // The switch and the search path are put back before the first check, because a failed
    // QCOMPARE returns at once and would leave both changed for later tests.
    programfolder::setDesktopOpening(false);
    qputenv("PATH", path);
    QCOMPARE(answer, opened);
    QFile got(handed);
    QVERIFY(got.open(QIODevice::ReadOnly));
    // The path has a space and Cyrillic letters and must arrive whole, as one argument. That holds
    // for the failing exit codes too.
    QCOMPARE(QString::fromUtf8(got.readAll()), QStringLiteral("/tmp/Справочник Склады.xlsx"));
}

// The main without a GUI still creates a QCoreApplication, which applicationDirPath needs.
QTEST_GUILESS_MAIN(PlatformServicesTest)
#include "tst_platform_services.moc"
