// The database file commands on a temporary database: copy and archive,
// compact, check, restore, switching files and the failed move.

#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/startup.h"
#include "db/opendatabase.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "shell/dbcommands.h"
#include "shellfixture.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"
#include "support/useraction.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

class TestShellDbCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fulldisk::install(); }
    void init();
    void cleanup();
    void archiveNamesDoNotCollide();
    void copyIsAConsistentDatabase();
    void archiveGoesToArchiveFolder();
    void compactKeepsData();
    void checkRunsRepairAndReportsDamage();
    void restoreReplacesAndKeepsBackup();
    void restoreRefusesBrokenCopy();
    void damagedDatabaseIsRestoredAtStart_data();
    void damagedDatabaseIsRestoredAtStart();
    void secondDamageOffersOnlySoundCopies();
    void switchingRefusedKeepsCurrent();
    void failedMoveReopensPrevious();
    void workingTablesEmptied();
    void replacedFileIsNeverWrittenAgain_data();
    void replacedFileIsNeverWrittenAgain();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_path;
    QStringList m_repairs;
};

void TestShellDbCommands::init()
{
    core::resetState();
    m_env = std::make_unique<TestEnvironment>();
    m_path = m_env->filePath(QStringLiteral("vlmr.db"));
    shelltest::makeFixture(m_path);
    shelltest::openAsCurrent(m_path);
    m_repairs.clear();
    shell::DatabaseHooks hooks;
    hooks.checkAndRepair = [this](bool quiet, bool skip) { m_repairs << QStringLiteral("%1 %2").arg(quiet).arg(skip); };
    shell::setDatabaseHooks(hooks);
}

void TestShellDbCommands::cleanup()
{
    core::resetState();
    shell::setDatabaseHooks({});
    m_env.reset();
}

void TestShellDbCommands::archiveNamesDoNotCollide()
{
    const QDate day(2024, 3, 5);
    const QString first = shell::archiveFileName(m_env->folder(), m_path, day);
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("vlmr_05.03.2024.db"));
    QFile(first).open(QIODevice::WriteOnly);
    QCOMPARE(QFileInfo(shell::archiveFileName(m_env->folder(), m_path, day)).fileName(),
             QStringLiteral("vlmr_05.03.2024 (2).db"));
}

void TestShellDbCommands::copyIsAConsistentDatabase()
{
    const QString target = m_env->filePath(QStringLiteral("copy.db"));
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (2)"));
    QString error;
    QVERIFY(core::copyDatabaseTo(*core::state().db(), target, &error));
    auto copy = dao::Database::open(target);
    QVERIFY(copy);
    QCOMPARE(copy->scalar(QStringLiteral("SELECT count(*) FROM menutr1")).toInt(), 2);
    QVERIFY(shell::integrityProblems(*copy).isEmpty());
    copy.reset();
    // An existing target is never overwritten by a copy.
    QVERIFY(!core::copyDatabaseTo(*core::state().db(), target, &error));
    QVERIFY(!error.isEmpty());
}

void TestShellDbCommands::archiveGoesToArchiveFolder()
{
    PromptScript script;
    const QString made = shell::archiveCurrentDatabase({}, QDate(2024, 1, 31));
    QCOMPARE(QFileInfo(made).absolutePath(), QFileInfo(programfolder::subfolder(QStringLiteral("Архив"))).absoluteFilePath());
    QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("vlmr_31.01.2024.db"));
    QVERIFY(core::statusText().startsWith(QStringLiteral("Копия базы данных сохранена")));
    QVERIFY(script->records().isEmpty());
    // The chosen-file copy may replace an old file, but never the open database.
    const QString chosen = m_env->filePath(QStringLiteral("chosen.db"));
    QFile old(chosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(shell::saveCurrentDatabaseCopy(chosen));
    QVERIFY(dao::Database::open(chosen));
    QVERIFY(!shell::saveCurrentDatabaseCopy(m_path));
    QCOMPARE(script->lastText(), QStringLiteral("Копию нельзя сохранить в файл открытой базы данных."));
}

void TestShellDbCommands::compactKeepsData()
{
    dao::Database &db = *core::state().db();
    db.execute(QStringLiteral("CREATE TABLE big (t TEXT)"));
    for (int i = 0; i < 200; ++i)
        db.execute(QStringLiteral("INSERT INTO big VALUES (?)"), {QString(500, QLatin1Char('x'))});
    db.execute(QStringLiteral("DELETE FROM big"));
    const qint64 before = QFileInfo(m_path).size();
    QVERIFY(shell::compactCurrentDatabase());
    QVERIFY(QFileInfo(m_path).size() < before);
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);
    QCOMPARE(core::statusText(), QStringLiteral("Сжатие базы данных выполнено."));

    // On a full disk the compact says so in Russian and the data stays.
    PromptScript script;
    {
        fulldisk::FullDisk full;
        QVERIFY(!shell::compactCurrentDatabase());
    }
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("Не удалось сжать базу данных. Недостаточно места на диске: база данных не может "
                                        "быть записана. Освободите место на диске и повторите действие.")});
    QCOMPARE(core::statusText(), QStringLiteral("Сжатие базы данных не выполнено."));
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);
}

void TestShellDbCommands::checkRunsRepairAndReportsDamage()
{
    PromptScript script;
    QVERIFY(shell::checkCurrentDatabase());
    QCOMPARE(m_repairs, QStringList{QStringLiteral("0 0")});
    QCOMPARE(core::statusText(), QStringLiteral("Проверка базы данных завершена."));
    QVERIFY(script->records().isEmpty());

    // A damaged file: overwrite a page of a table in the middle of the file.
    core::state().db()->execute(QStringLiteral("CREATE TABLE filler (t TEXT)"));
    for (int i = 0; i < 50; ++i)
        core::state().db()->execute(QStringLiteral("INSERT INTO filler VALUES (?)"), {QString(900, QLatin1Char('y'))});
    shell::closeCurrentDatabase();
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
    }
    shelltest::openAsCurrent(m_path);
    QVERIFY(core::state().db());
    QVERIFY(!shell::checkCurrentDatabase());
    QCOMPARE(script->records().last().prompt.icon, prompts::Icon::Critical);
    QCOMPARE(m_repairs.size(), 1);  // no repair on a damaged file
}

void TestShellDbCommands::restoreReplacesAndKeepsBackup()
{
    PromptScript script;
    const QString copy = m_env->filePath(QStringLiteral("saved.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), copy));
    // A copy on a read-only medium: only read, never written to.
    QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray copyBytes = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (5)"));
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 2);
    int verified = 0;
    shell::DatabaseHooks hooks;
    hooks.openAndVerify = [&verified](const QString &) { return ++verified > 0; };
    shell::setDatabaseHooks(hooks);

    QString backup;
    QVERIFY(shell::restoreCurrentDatabase(copy, &backup));
    QCOMPARE(verified, 1);
    QCOMPARE(core::state().DatabasePath, m_path);
    QVERIFY(core::state().db());
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);
    auto kept = dao::Database::open(backup);
    QVERIFY(kept);
    QCOMPARE(kept->scalar(QStringLiteral("SELECT count(*) FROM menutr1")).toInt(), 2);
    QVERIFY(script->records().isEmpty());
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), copyBytes);
    // The restored database can be written, and no temporary file is left.
    QVERIFY(QFileInfo(m_path).permissions() & QFileDevice::WriteOwner);
    QCOMPARE(QDir(m_env->folder()).entryList({QStringLiteral(".vlmr.db.*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A damaged database at start: the archive copies are offered there, the
// newest first; the chosen one is put in place and the program goes on.
// Cancelling ends the run with the damaged file left as it was.
void TestShellDbCommands::damagedDatabaseIsRestoredAtStart_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("copy chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestShellDbCommands::damagedDatabaseIsRestoredAtStart()
{
    QFETCH(bool, choose);
    const QDir archive(programfolder::subfolder(QStringLiteral("Архив")));
    const QString older = archive.filePath(QStringLiteral("vlmr_01.02.2026.db"));
    const QString newer = archive.filePath(QStringLiteral("vlmr_01.03.2026.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), older));
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (7)"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), newer));
    QFile(older).setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
    shell::closeCurrentDatabase();
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), m_path);
    core::StartupHooks hooks;
    hooks.openAndVerify = [](const QString &) { return false; };  // the verification refuses the damaged file
    hooks.restoreFromArchive = [](const QString &path) { return shell::restoreDamagedDatabase(path); };
    bool shown = false;
    hooks.showMainWindow = [&shown] { shown = true; };
    PromptScript script;
    const QString newest = QStringLiteral("vlmr_01.03.2026.db (")
                           + QFileInfo(newer).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char(')');
    script->expectInput(newest, choose);
    const core::StartupResult result = core::Main(hooks);
    QVERIFY(script->records().first().prompt.text.startsWith(QStringLiteral("Восстановить базу данных из архивной копии?")));
    if (choose) {
        QCOMPARE(result, core::StartupResult::MainWindowShown);
        QVERIFY(shown);
        QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 2);  // the newer copy
        QCOMPARE(core::state().DatabasePath, m_path);
    } else {
        QCOMPARE(result, core::StartupResult::DatabaseFailed);
        QVERIFY(!shown);
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(8192, 'x'));
    }
}

// After a restore at start the damaged file lies in "Архив" under a name
// that says so and is no copy to restore: a second damage offers the sound
// copies only, and a copy refused at the restore brings the list back
// without it. With no copy left the damaged file stays at its place.
void TestShellDbCommands::secondDamageOffersOnlySoundCopies()
{
    const QDir archive(programfolder::subfolder(QStringLiteral("Архив")));
    const QString sound = archive.filePath(QStringLiteral("vlmr_01.02.2026.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), sound));
    QFile(sound).setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
    const auto damage = [this](char byte) {
        shell::closeCurrentDatabase();
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, byte));
    };
    const auto listed = [](const QString &path) {
        const QFileInfo info(path);
        return info.fileName() + QStringLiteral(" (") + info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
               + QLatin1Char(')');
    };
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), m_path);
    core::StartupHooks hooks;
    hooks.openAndVerify = [](const QString &) { return false; };
    hooks.restoreFromArchive = [](const QString &path) { return shell::restoreDamagedDatabase(path); };
    hooks.showMainWindow = [] {};

    // A damaged copy an earlier start kept goes once a newer one is kept;
    // a file of another database that only looks alike stays.
    const QString older = archive.filePath(QStringLiteral("vlmr_01.01.2026 (поврежденная) (2).damaged"));
    const QString other = archive.filePath(QStringLiteral("склад_01.01.2026 (поврежденная).damaged"));
    for (const QString &path : {older, other}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    damage('x');
    PromptScript script;
    script->expectInput(listed(sound));
    QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
    QVERIFY(!QFile::exists(older));
    QVERIFY(QFile::remove(other));
    const QStringList kept = archive.entryList({QStringLiteral("*поврежденная*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile keptFile(archive.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), QByteArray(8192, 'x'));
    // The copies offered are the archive's database files: the sound one alone.
    QCOMPARE(archive.entryList({QStringLiteral("*.db"), QStringLiteral("*.mdb")}, QDir::Files),
             QStringList{QStringLiteral("vlmr_01.02.2026.db")});

    // The second damage, and a newer file in the archive that is no database.
    damage('y');
    const QString junk = archive.filePath(QStringLiteral("vlmr_01.03.2026.db"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    script->clear();
    script->expectInput(listed(junk));
    script->expectInput(listed(sound));
    QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
    QCOMPARE(script->records().size(), 3);
    QCOMPARE(script->records().at(1).prompt.text,
             QStringLiteral("Файл \"") + QDir::toNativeSeparators(junk)
                 + QStringLiteral("\" не является исправной базой данных программы."));
    QVERIFY(script->records().at(2).prompt.text.startsWith(QStringLiteral("Восстановить базу данных")));
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);
    // The newest damaged copy alone is kept: one whole copy more at every
    // start once filled the archive.
    const QStringList newest = archive.entryList({QStringLiteral("*поврежденная*")}, QDir::Files);
    QCOMPARE(newest.size(), 1);
    QFile newestFile(archive.filePath(newest.first()));
    QVERIFY(newestFile.open(QIODevice::ReadOnly));
    QCOMPARE(newestFile.readAll(), QByteArray(8192, 'y'));

    // A third damage with no sound copy left: the damaged file stays where it was.
    QVERIFY(QFile::remove(sound));
    damage('z');
    script->clear();
    script->expectInput(listed(junk));
    QCOMPARE(core::Main(hooks), core::StartupResult::DatabaseFailed);
    QCOMPARE(script->records().size(), 3);
    QVERIFY(script->lastText().startsWith(QStringLiteral("В папке \"Архив\" нет других копий")));
    QFile left(m_path);
    QVERIFY(left.open(QIODevice::ReadOnly));
    QCOMPARE(left.readAll(), QByteArray(8192, 'z'));
    left.close();
    // Each further start on the same damaged file keeps that one copy.
    script->clear();
    script->expectInput(listed(junk));
    QCOMPARE(core::Main(hooks), core::StartupResult::DatabaseFailed);
    QCOMPARE(archive.entryList({QStringLiteral("*поврежденная*")}, QDir::Files).size(), 1);

    // Then one whose only sound copy is put in place and then refused by the
    // program's verification: the damaged file comes back to its place.
    QVERIFY(QFile::remove(junk));
    shelltest::makeFixture(sound);
    shell::DatabaseHooks refusing;
    refusing.openAndVerify = [](const QString &) { return false; };
    shell::setDatabaseHooks(refusing);
    damage('w');
    script->clear();
    script->expectInput(listed(sound));
    QCOMPARE(core::Main(hooks), core::StartupResult::DatabaseFailed);
    QVERIFY(script->lastText().startsWith(QStringLiteral("В папке \"Архив\" нет других копий")));
    QVERIFY(left.open(QIODevice::ReadOnly));
    QCOMPARE(left.readAll(), QByteArray(8192, 'w'));
    QCOMPARE(archive.entryList({QStringLiteral("*поврежденная*")}, QDir::Files).size(), 1);
}

void TestShellDbCommands::restoreRefusesBrokenCopy()
{
    PromptScript script;
    const QString junk = m_env->filePath(QStringLiteral("junk.db"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
    f.close();
    QVERIFY(!shell::restoreCurrentDatabase(junk));
    QCOMPARE(script->records().last().prompt.icon, prompts::Icon::Critical);
    QVERIFY(core::state().db());
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);

    // A sound copy that carries a trigger is refused by its own name before
    // it takes the database's place; neither file changes.
    const QString armed = m_env->filePath(QStringLiteral("armed.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), armed));
    dao::Database::open(armed)->execute(
        QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON menutr1 BEGIN DELETE FROM menutr1; END"));
    QFile armedFile(armed);
    QVERIFY(armedFile.open(QIODevice::ReadOnly));
    const QByteArray armedBytes = armedFile.readAll();
    armedFile.close();
    QStringList opened;
    shell::DatabaseHooks recording;
    recording.openAndVerify = [&opened](const QString &p) {
        opened << p;
        return true;
    };
    shell::setDatabaseHooks(recording);
    script->clear();
    QVERIFY(!shell::restoreCurrentDatabase(armed));
    QCOMPARE(script->texts(), QStringList{db::triggerRefusalMessage(armed, {QStringLiteral("wipe")})});
    QVERIFY(opened.isEmpty());
    QVERIFY(QDir(programfolder::subfolder(QStringLiteral("Архив"))).entryList(QDir::Files).isEmpty());
    QCOMPARE(core::state().DatabasePath, m_path);
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (7)"));
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 2);
    QVERIFY(armedFile.open(QIODevice::ReadOnly));
    QVERIFY(armedFile.readAll() == armedBytes);
    armedFile.close();

    // A sound copy that fails the program's verification: the previous file comes back.
    const QString copy = m_env->filePath(QStringLiteral("saved.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), copy));
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (9)"));
    shell::DatabaseHooks hooks;
    hooks.openAndVerify = [](const QString &) { return false; };
    shell::setDatabaseHooks(hooks);
    QVERIFY(!shell::restoreCurrentDatabase(copy));
    QVERIFY(core::state().db());
    QCOMPARE(core::state().DatabasePath, m_path);
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 3);
}

void TestShellDbCommands::switchingRefusedKeepsCurrent()
{
    PromptScript script;
    const QString other = m_env->filePath(QStringLiteral("other.db"));
    shelltest::makeFixture(other);
    shell::DatabaseHooks hooks;
    hooks.openAndVerify = [&other](const QString &p) { return p != other; };
    shell::setDatabaseHooks(hooks);
    QVERIFY(!shell::switchToDatabase(other));
    QCOMPARE(core::state().DatabasePath, m_path);
    QVERIFY(core::state().db());
    // Choosing the file already open keeps it open, without a second check.
    hooks.openAndVerify = [this](const QString &p) { return p != m_path; };
    shell::setDatabaseHooks(hooks);
    QVERIFY(shell::switchToDatabase(m_path));
    QCOMPARE(core::state().DatabasePath, m_path);
    QVERIFY(core::state().db());
    QVERIFY(script->records().isEmpty());

    hooks.openAndVerify = [](const QString &) { return true; };
    shell::setDatabaseHooks(hooks);
    QVERIFY(shell::switchToDatabase(other));
    QCOMPARE(core::state().DatabasePath, other);
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("DB")), other);
    // The previous file is no longer held.
    QVERIFY(dao::Database::open(m_path));
}

void TestShellDbCommands::failedMoveReopensPrevious()
{
    shell::DatabaseHooks hooks;
    hooks.moveToNewDatabase = [](const QString &, const QDate &) {
        shell::closeCurrentDatabase();  // a move that failed half-way
        return false;
    };
    shell::setDatabaseHooks(hooks);
    QVERIFY(!shell::moveToNewDatabase(m_env->filePath(QStringLiteral("new.db")), QDate(2024, 9, 2)));
    QVERIFY(core::state().db());
    QCOMPARE(core::state().DatabasePath, m_path);
    QCOMPARE(core::statusText(), QStringLiteral("Переход на новую базу данных не был произведен."));
    QFile log(programfolder::file(QStringLiteral("logger")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Переход на новую бд не выполнен, ошибки")));
}

void TestShellDbCommands::workingTablesEmptied()
{
    shell::emptyWorkingTables(*core::state().db());
    for (const char *t : {"menutr1", "menutm1", "menutr_point1"})
        QCOMPARE(shelltest::rows(QString::fromLatin1(t)), 0);
}

void TestShellDbCommands::replacedFileIsNeverWrittenAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("reportedWriteFirst");
    QTest::newRow("moved over") << QStringLiteral("mv") << false;
    QTest::newRow("copied over") << QStringLiteral("cp") << false;
    QTest::newRow("copied over, a window's write first") << QStringLiteral("cp") << true;
}

// A copy put over the open database by hand: a window's write, compacting,
// archiving and saving a copy write nothing, the user is told once (naming
// the file, claiming no lost changes) and offered to end the work, in one
// box: the refusals of the work that found it are not said again (the
// window's second write, the compaction that found it); each later command
// says its own. The copy stays as it was put there.
void TestShellDbCommands::replacedFileIsNeverWrittenAgain()
{
    QFETCH(QString, command);
    QFETCH(bool, reportedWriteFirst);
    const QString copy = m_env->filePath(QStringLiteral("saved.db"));
    QVERIFY(core::copyDatabaseTo(*core::state().db(), copy));
    core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (5)"));
    QFile copyFile(copy);
    QVERIFY(copyFile.open(QIODevice::ReadOnly));
    const QByteArray placed = copyFile.readAll();
    copyFile.close();
    dao::setFileReplacedHandler([](const QString &path) { shell::offerToEndWork(path); });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    QCOMPARE(QProcess::execute(command, {copy, m_path}), 0);

    PromptScript script;
    script->expect(prompts::Answer::No);  // go on for now
    const QString replaced = dao::fileReplacedMessage(m_path);
    QVERIFY(replaced.contains(QDir::toNativeSeparators(m_path)));
    QVERIFY(!replaced.contains(QStringLiteral("не сохранены")));
    QStringList said{replaced + QStringLiteral("\n\nЗавершить работу программы сейчас?")};
    if (reportedWriteFirst) {
        // As a double click on a journal row whose window writes twice as it
        // opens: both reporters are quiet.
        for (int write : {6, 7})
            QVERIFY(!core::runReporting({}, [write] {
                core::state().db()->execute(QStringLiteral("INSERT INTO menutr1 (v) VALUES (?)"), {write});
            }));
        QCOMPARE(script->texts(), said);
        testsupport::userPressesAKey();
        said << QStringLiteral("Не удалось сжать базу данных. ") + replaced;
    }
    QVERIFY(!shell::compactCurrentDatabase());
    QCOMPARE(script->texts(), said);
    testsupport::userPressesAKey();
    QVERIFY(shell::archiveCurrentDatabase().isEmpty());
    testsupport::userPressesAKey();
    QVERIFY(!shell::saveCurrentDatabaseCopy(m_env->filePath(QStringLiteral("chosen.db"))));
    QVERIFY(script->allAnswered());
    said << QStringLiteral("Не удалось сохранить копию базы данных. ") + replaced
         << QStringLiteral("Не удалось сохранить копию базы данных. ") + replaced;
    QCOMPARE(script->texts(), said);
    QCOMPARE(script->records().first().prompt.buttons, prompts::Buttons::YesNo);
    QVERIFY(QDir(programfolder::subfolder(QStringLiteral("Архив"))).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(m_env->filePath(QStringLiteral("chosen.db"))));
    shell::emptyWorkingTables(*core::state().db());  // as at closing: refused quietly
    shell::closeCurrentDatabase();
    QFile atPath(m_path);
    QVERIFY(atPath.open(QIODevice::ReadOnly));
    QCOMPARE(atPath.readAll(), placed);
}

QTEST_MAIN(TestShellDbCommands)
#include "tst_shell_dbcommands.moc"
