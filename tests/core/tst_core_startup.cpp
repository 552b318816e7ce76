// The start-up sequence with fake windows and database steps.
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/options.h"
#include "core/startup.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace kind = core::kind;

namespace {

// The warning of a start that finds the database in another run's hands.
QString exclusiveAccess(const QString &path)
{
    return QStringLiteral("Для открытия базы данных: ") + path
           + QStringLiteral(" требуется монопольный доступ. Закройте все программы, использующие эту базу данных, "
                            "после чего запустите программу \"")
           + prompts::applicationTitle() + QStringLiteral("\" заново.");
}

struct Recorder {
    QStringList calls;
    bool loginAnswer = true;
    bool verifyAnswer = true;
    bool createAnswer = true;
    bool throwInRepair = false;

    core::StartupHooks hooks()
    {
        core::StartupHooks h;
        h.showLogin = [this] { calls << "login"; return loginAnswer; };
        h.showSplash = [this] { calls << "splash"; };
        h.openAndVerify = [this](const QString &) {
            calls << "verify";
            return verifyAnswer;
        };
        h.createAndFill = [this](const QString &path) {
            calls << "create";
            if (createAnswer)
                dao::Database::create(path);  // released at once: the file exists
            return createAnswer;
        };
        h.checkAndRepair = [this] {
            calls << "repair";
            if (throwInRepair)
                throw std::runtime_error("сбой");
        };
        h.showMainWindow = [this] { calls << "main"; };
        return h;
    }
};

}  // namespace

class CoreStartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { core::resetState(); }
    void cleanup() { core::resetState(); }

    void freshFolderCreatesDatabaseAndShowsMainWindow();
    void cancelledPasswordEndsBeforeTheDatabase();
    void confirmedPasswordGoesOn();
    void failedVerificationEndsStartup();
    void failedCreationEndsStartup();
    void unusableFileAfterVerification();
    void archiveCopyCutShortIsRemovedAtStart();
    void databasePathFromSettings();
    void missingRememberedDatabase_data();
    void missingRememberedDatabase();
    void failingStepIsReportedAndStartupGoesOn();
    void unreadableSettingsAreToldWithTheDatabaseThatOpens();
    void collectionSearchRunsAfterRoundingBeforePaths();
    void unsupportedRoundingIsToldOnceAndReplaced_data();
    void unsupportedRoundingIsToldOnceAndReplaced();
    void secondStartLeavesTheFirstsFilesAlone_data();
    void secondStartLeavesTheFirstsFilesAlone();
    void secondStartEndsAsOnADatabaseInUse_data();
    void secondStartEndsAsOnADatabaseInUse();
};

void CoreStartupTest::freshFolderCreatesDatabaseAndShowsMainWindow()
{
    TestEnvironment env;
    PromptScript prompts;
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(r.calls, (QStringList{"splash", "create", "verify", "repair", "main"}));
    const core::AppState &s = core::state();
    QCOMPARE(s.DatabasePath, programfolder::file(QStringLiteral("vlmr.db")));
    QVERIFY(s.db());
    QVERIFY(s.db());
    QCOMPARE(core::options().roundingDigits, 3);
    QCOMPARE(core::WindowCaptions(kind::DishVolume), QStringLiteral("Суммарный объем блюд"));
    QVERIFY(prompts->records().isEmpty());
}

void CoreStartupTest::cancelledPasswordEndsBeforeTheDatabase()
{
    TestEnvironment env;
    PromptScript prompts;
    settings::setValue(QStringLiteral("User"), QStringLiteral("Passw"), QStringLiteral("соль$хэш"));
    Recorder r;
    r.loginAnswer = false;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::PasswordCancelled);
    QCOMPARE(r.calls, QStringList{"login"});
    QVERIFY(!core::state().db());
    QVERIFY(!QFile::exists(programfolder::file(QStringLiteral("vlmr.db"))));
    QVERIFY(prompts->records().isEmpty());
}

void CoreStartupTest::confirmedPasswordGoesOn()
{
    TestEnvironment env;
    PromptScript prompts;
    settings::setValue(QStringLiteral("User"), QStringLiteral("Passw"), QStringLiteral("соль$хэш"));
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(r.calls.first(), QStringLiteral("login"));
    QCOMPARE(r.calls.last(), QStringLiteral("main"));
}

void CoreStartupTest::failedVerificationEndsStartup()
{
    TestEnvironment env;
    PromptScript prompts;
    dao::Database::create(programfolder::file(QStringLiteral("vlmr.db")));
    Recorder r;
    r.verifyAnswer = false;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    QCOMPARE(r.calls, (QStringList{"splash", "verify"}));  // an existing file is never re-created
    QVERIFY(!core::state().db());
    QVERIFY(!core::state().db());
}

void CoreStartupTest::failedCreationEndsStartup()
{
    TestEnvironment env;
    PromptScript prompts;
    // What a first start killed before its move into place left behind goes;
    // a file of the user's that only looks alike stays.
    const QString folder = programfolder::path();
    const QStringList left{".vlmr.db.0123456789ab.tmp", ".vlmr.db.0123456789ab.tmp-journal"};
    const QStringList kept{".vlmr.db.notours.tmp", "vlmr.db.0123456789ab.tmp"};
    for (const QString &name : left + kept) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Recorder r;
    r.createAnswer = false;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    QCOMPARE(r.calls, (QStringList{"splash", "create"}));
    for (const QString &name : left)
        QVERIFY2(!QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
}

// An archive copy cut short is removed at the next start; finished copies stay.
void CoreStartupTest::archiveCopyCutShortIsRemovedAtStart()
{
    TestEnvironment env;
    PromptScript prompts;
    const QDir archive(programfolder::subfolder(QStringLiteral("Архив")));
    const QStringList left{".vlmr_01.03.2026.db.0123456789ab.tmp", ".vlmr_01.03.2026.db.0123456789ab.tmp-journal"};
    const QStringList kept{"vlmr_28.02.2026.db", "заметки.txt"};
    for (const QString &name : left + kept) {
        QFile f(archive.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    for (const QString &name : left)
        QVERIFY2(!QFile::exists(archive.filePath(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(archive.filePath(name)), qPrintable(name));
}

void CoreStartupTest::unusableFileAfterVerification()
{
    TestEnvironment env;
    PromptScript prompts;
    QFile f(programfolder::file(QStringLiteral("vlmr.db")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
    f.close();
    Recorder r;  // a verification that lets the file pass
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    QVERIFY(!r.calls.contains("main"));
    QCOMPARE(prompts->records().size(), 1);
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("Не удалось открыть файл базы данных")));
    QCOMPARE(prompts->records().first().prompt.icon, prompts::Icon::Critical);
}

void CoreStartupTest::databasePathFromSettings()
{
    TestEnvironment env;
    PromptScript prompts;
    const QString path = env.filePath(QStringLiteral("другая.db"));
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), path);
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), QStringLiteral("2,7"));
    prompts->expect(prompts::Answer::Yes);  // the remembered file is not there yet: made on request
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(core::state().DatabasePath, path);
    QCOMPARE(core::state().db()->path(), path);
    QCOMPARE(core::options().roundingDigits, 2);
}

// A remembered database that is gone is never replaced without asking:
// "Нет" ends the run, "Да" makes a new one there (its folder too).
void CoreStartupTest::missingRememberedDatabase_data()
{
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<bool>("create");
    QTest::newRow("file gone, no") << false << false;
    QTest::newRow("file gone, yes") << false << true;
    QTest::newRow("folder gone, no") << true << false;
    QTest::newRow("folder gone, yes") << true << true;
}

void CoreStartupTest::missingRememberedDatabase()
{
    QFETCH(bool, folderGone);
    QFETCH(bool, create);
    TestEnvironment env;
    PromptScript prompts;
    const QString path =
        env.filePath(folderGone ? QStringLiteral("флешка/база.db") : QStringLiteral("база.db"));
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), path);
    prompts->expect(create ? prompts::Answer::Yes : prompts::Answer::No);
    Recorder r;
    const core::StartupResult result = core::Main(r.hooks());
    QCOMPARE(prompts->records().size(), 2);
    QCOMPARE(prompts->records().at(0).prompt.text,
             QStringLiteral("Файл базы данных ") + QDir::toNativeSeparators(path) + QStringLiteral(" не найден!"));
    QVERIFY(prompts->records().at(1).prompt.text.startsWith(QStringLiteral("Создать новую базу данных ")));
    if (create) {
        QCOMPARE(result, core::StartupResult::MainWindowShown);
        QCOMPARE(r.calls, (QStringList{"splash", "create", "verify", "repair", "main"}));
        QVERIFY(QFile::exists(path));
    } else {
        QCOMPARE(result, core::StartupResult::DatabaseFailed);
        QCOMPARE(r.calls, QStringList{"splash"});
        QVERIFY(!QFile::exists(path));
    }
}

void CoreStartupTest::failingStepIsReportedAndStartupGoesOn()
{
    TestEnvironment env;
    PromptScript prompts;
    Recorder r;
    r.throwInRepair = true;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(r.calls.last(), QStringLiteral("main"));
    QCOMPARE(prompts->records().size(), 1);
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("Произошла непредвиденная ошибка. ")));
    QVERIFY(prompts->lastText().endsWith(QStringLiteral("сбой")));
}

// A settings store that cannot be read gives the defaults: the user is told,
// with the database that opens in place of the remembered one.
void CoreStartupTest::unreadableSettingsAreToldWithTheDatabaseThatOpens()
{
    TestEnvironment env;
    PromptScript prompts;
    const QString store = env.filePath(QStringLiteral("настройки.ini"));
    QVERIFY(QDir().mkpath(store));  // a folder where the file should be: not readable as settings
    settings::useFile(store);
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    const QString expected = QStringLiteral("Не удалось прочитать настройки программы (нет доступа к ") +
                             QDir::toNativeSeparators(store) +
                             QStringLiteral("). Для непрочитанных настроек взяты значения по умолчанию; база данных: ") +
                             QDir::toNativeSeparators(programfolder::file(QStringLiteral("vlmr.db"))) + QLatin1Char('.');
    QCOMPARE(prompts->texts(), QStringList{expected});
    QFile log(programfolder::file(QStringLiteral("logger")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(expected));
}

void CoreStartupTest::collectionSearchRunsAfterRoundingBeforePaths()
{
    TestEnvironment env;
    PromptScript prompts;
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), QStringLiteral("5"));
    settings::setValue(QStringLiteral("User"), QStringLiteral("Passw"), QStringLiteral("соль$хэш"));
    Recorder r;
    core::StartupHooks hooks = r.hooks();
    int digitsSeen = -1;
    QString pathSeen = QStringLiteral("?");
    hooks.findStandardCollection = [&] {
        r.calls << "collection";
        digitsSeen = core::options().roundingDigits;
        pathSeen = core::state().DatabasePath;
        throw std::runtime_error("нет папки");
    };
    QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
    QCOMPARE(r.calls.first(), QStringLiteral("collection"));
    QCOMPARE(r.calls.at(1), QStringLiteral("login"));
    QCOMPARE(digitsSeen, 5);
    QVERIFY(pathSeen.isEmpty());
    // A failing search leaves the remaining settings to be read.
    QCOMPARE(core::state().DatabasePath, programfolder::file(QStringLiteral("vlmr.db")));
    QCOMPARE(core::TableNames(kind::Products), QStringLiteral("products"));
    QVERIFY(prompts->records().isEmpty());
}

// A stored rounding the program does not support (which once rounded a day
// menu's sum to 2000,0 for -3 and to 0,0 for the largest int, and to whole
// roubles for a text that is no number) is told once at
// start and replaced by the default; the next start says nothing.
void CoreStartupTest::unsupportedRoundingIsToldOnceAndReplaced_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("below 0") << "-3";
    QTest::newRow("the largest int") << "2147483647";
    QTest::newRow("past 6") << "7";
    QTest::newRow("not a number") << "abc";
}

void CoreStartupTest::unsupportedRoundingIsToldOnceAndReplaced()
{
    QFETCH(QString, stored);
    TestEnvironment env;
    PromptScript prompts;
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), stored);
    settings::setValue(QStringLiteral("User"), QStringLiteral("tochOkrugl"), stored);
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Точность округления \"") + stored
                                           + QStringLiteral("\" из настроек программы не поддерживается (допустимо "
                                                            "от 0 до 6): взята точность 3.")});
    QCOMPARE(prompts->records().first().prompt.icon, prompts::Icon::Warning);
    QCOMPARE(core::options().roundingDigits, 3);
    QCOMPARE(settings::text(QStringLiteral("Settings"), QStringLiteral("tochOkrugl")), QStringLiteral("3"));
    QVERIFY(!settings::contains(QStringLiteral("User"), QStringLiteral("tochOkrugl")));

    core::resetState();
    prompts->clear();
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QVERIFY(prompts->records().isEmpty());
    QCOMPARE(core::options().roundingDigits, 3);
}

// A second start while the first is building its database leaves the
// first's files alone; they go at a start that holds what they belong to.
// The first holds the program folder, or, started from another program
// folder whose settings name the same database file, the database: the
// second once took the first's new database away from beside the file.
void CoreStartupTest::secondStartLeavesTheFirstsFilesAlone_data()
{
    QTest::addColumn<bool>("sharedDatabase");
    QTest::newRow("one folder") << false;
    QTest::newRow("another folder, one database") << true;
}

void CoreStartupTest::secondStartLeavesTheFirstsFilesAlone()
{
    QFETCH(bool, sharedDatabase);
    TestEnvironment env;
    PromptScript prompts;
    QTemporaryDir shared;
    const QString databasePath = sharedDatabase ? QDir(shared.path()).filePath(QStringLiteral("vlmr.db"))
                                                : programfolder::file(QStringLiteral("vlmr.db"));
    if (sharedDatabase)
        settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), databasePath);
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    const QStringList building{".vlmr.db.0123456789ab.tmp", ".vlmr.db.0123456789ab.tmp-journal"};
    const QString archiveCopy = QDir(programfolder::subfolder(QStringLiteral("Архив")))
                                    .filePath(QStringLiteral(".vlmr_01.03.2026.db.0123456789ab.tmp"));
    for (const QString &path : {folder.filePath(building.at(0)), folder.filePath(building.at(1)), archiveCopy}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QLockFile first(sharedDatabase ? programfolder::databaseHoldFile(databasePath) : programfolder::holdFile());
    first.setStaleLockTime(0);
    QVERIFY(first.tryLock(0));
    if (sharedDatabase)
        QCOMPARE(programfolder::holdDatabase(databasePath), programfolder::Hold::HeldByAnother);
    else
        QCOMPARE(programfolder::holdFolder(), programfolder::Hold::HeldByAnother);
    Recorder r;
    r.createAnswer = false;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    QCOMPARE(prompts->texts(), QStringList{exclusiveAccess(databasePath)});
    for (const QString &name : building)
        QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
    QVERIFY(QFile::exists(archiveCopy));  // a start that ends at once takes nothing away

    first.unlock();
    core::resetState();
    prompts->clear();
    if (sharedDatabase)
        prompts->expect(prompts::Answer::No);  // the remembered file is not there: no new one
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    for (const QString &name : building)
        QVERIFY2(!QFile::exists(folder.filePath(name)), qPrintable(name));
    QVERIFY(!QFile::exists(archiveCopy));
}

// A start while another run works in the same folder (making its new
// database, or with it open) ends as when the database is in another
// program's hands: one warning that it needs the database to itself, no
// question, no database made. Once the other has ended, a start goes on.
void CoreStartupTest::secondStartEndsAsOnADatabaseInUse_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("databaseLock");  // the first started from another program folder
    QTest::newRow("the first making its database") << false << false;
    QTest::newRow("the remembered database gone") << true << false;
    QTest::newRow("another folder making the remembered database") << true << true;
}

void CoreStartupTest::secondStartEndsAsOnADatabaseInUse()
{
    QFETCH(bool, remembered);
    QFETCH(bool, databaseLock);
    TestEnvironment env;
    PromptScript prompts;
    const QString path = remembered ? env.filePath(QStringLiteral("база.db")) : programfolder::file(QStringLiteral("vlmr.db"));
    if (remembered)
        settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), path);
    QLockFile first(databaseLock ? programfolder::databaseHoldFile(path) : programfolder::holdFile());
    first.setStaleLockTime(0);
    QVERIFY(first.tryLock(0));
    Recorder r;
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::DatabaseFailed);
    QCOMPARE(r.calls, QStringList{"splash"});
    QCOMPARE(prompts->texts(), QStringList{exclusiveAccess(path)});
    QCOMPARE(prompts->records().first().prompt.icon, prompts::Icon::Warning);
    QVERIFY(!QFile::exists(path));

    first.unlock();
    core::resetState();
    prompts->clear();
    r.calls.clear();
    if (remembered)
        prompts->expect(prompts::Answer::Yes);  // a new one in its place
    QCOMPARE(core::Main(r.hooks()), core::StartupResult::MainWindowShown);
    QCOMPARE(r.calls, (QStringList{"splash", "create", "verify", "repair", "main"}));
    QVERIFY(QFile::exists(path));
}

QTEST_GUILESS_MAIN(CoreStartupTest)
#include "tst_core_startup.moc"
