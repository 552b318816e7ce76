#include "shell/dbcommands.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/utils.h"
#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace shell {
namespace {

DatabaseHooks &hooks()
{
    static DatabaseHooks h;
    return h;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void rememberDatabase(const QString &path)
{
    settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), path);
    settings::sync();
}

QString g_collectionName;

// The ending of a damaged database file kept in "Архив": not a copy to restore.
const char kDamagedSuffix[] = ".damaged";

// Copies `source` to a temporary file beside `target` and moves it over
// `target` in one step.
bool placeCopy(const QString &source, const QString &target)
{
    const QString temporary = core::temporarySibling(target);
    if (!QFile::copy(source, temporary))
        return false;
    // A copy of a read-only file is read-only too; the database must be writable.
    QFile::setPermissions(temporary, QFile::permissions(temporary) | QFileDevice::WriteOwner);
    if (core::replaceFile(temporary, target))
        return true;
    QFile::remove(temporary);
    return false;
}

}  // namespace

void setDatabaseHooks(const DatabaseHooks &h)
{
    hooks() = h;
}

const DatabaseHooks &databaseHooks()
{
    return hooks();
}

bool openCurrentDatabase(const QString &path, bool verify)
{
    closeCurrentDatabase();
    if (verify && hooks().openAndVerify && !hooks().openAndVerify(path))
        return false;
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    auto db = dao::Database::open(path, &outcome, &message);
    if (!db) {
        QString why;
        switch (outcome) {
        case dao::OpenOutcome::Missing: why = QStringLiteral("Файл не найден."); break;
        case dao::OpenOutcome::Locked: why = QStringLiteral("Файл занят другой программой."); break;
        default: why = message; break;
        }
        prompts::critical(QStringLiteral("Не удалось открыть базу данных \"") + native(path) + QStringLiteral("\". ")
                          + why);
        return false;
    }
    core::state().setCurrentDatabase(std::move(db), path);
    return true;
}

void closeCurrentDatabase()
{
    core::CloseDatabase();
}

QString archiveFileName(const QString &folder, const QString &databasePath, const QDate &date)
{
    const QFileInfo info(databasePath);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("vlmr");
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("db") : info.suffix();
    const QString stem = base + QLatin1Char('_') + date.toString(QStringLiteral("dd.MM.yyyy"));
    const QDir dir(folder);
    QString candidate = dir.filePath(stem + QLatin1Char('.') + suffix);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(stem + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").") + suffix);
    return candidate;
}

QString archiveCurrentDatabase(const QString &folder, const QDate &date)
{
    dao::Database *db = core::state().db();
    if (!db) {
        prompts::warning(QStringLiteral("База данных не открыта."));
        return {};
    }
    const QString dir = folder.isEmpty() ? programfolder::subfolder(QStringLiteral("Архив")) : folder;
    const QString target = archiveFileName(dir, core::state().DatabasePath, date);
    core::setStatusText(QStringLiteral("Идет архивирование базы данных..."));
    QString error;
    if (!core::copyDatabaseTo(*db, target, &error)) {
        core::setStatusText(QStringLiteral("Архивирование базы данных не выполнено."));
        prompts::critical(QStringLiteral("Не удалось сохранить копию базы данных. ") + error);
        return {};
    }
    core::LogAction(QStringLiteral("Архивирование базы данных: ") + native(target));
    core::setStatusText(QStringLiteral("Копия базы данных сохранена: ") + native(target));
    return target;
}

bool saveCurrentDatabaseCopy(const QString &target)
{
    dao::Database *db = core::state().db();
    if (!db) {
        prompts::warning(QStringLiteral("База данных не открыта."));
        return false;
    }
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(core::state().DatabasePath).absoluteFilePath()) {
        prompts::warning(QStringLiteral("Копию нельзя сохранить в файл открытой базы данных."));
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        prompts::critical(QStringLiteral("Не удалось заменить файл \"") + native(target) + QStringLiteral("\"."));
        return false;
    }
    QString error;
    if (!core::copyDatabaseTo(*db, target, &error)) {
        core::setStatusText(QStringLiteral("Копия базы данных не сохранена."));
        prompts::critical(QStringLiteral("Не удалось сохранить копию базы данных. ") + error);
        return false;
    }
    core::LogAction(QStringLiteral("Сохранение копии базы данных: ") + native(target));
    core::setStatusText(QStringLiteral("Копия базы данных сохранена: ") + native(target));
    return true;
}

bool compactCurrentDatabase()
{
    dao::Database *db = core::state().db();
    if (!db) {
        prompts::warning(QStringLiteral("База данных не открыта."));
        return false;
    }
    core::setStatusText(QStringLiteral("Идет сжатие базы данных..."));
    core::keepAlive();
    try {
        db->execute(QStringLiteral("VACUUM"));
    } catch (const dao::Error &e) {
        core::setStatusText(QStringLiteral("Сжатие базы данных не выполнено."));
        if (!e.alreadyTold())  // a replaced file: the user was just told
            prompts::critical(QStringLiteral("Не удалось сжать базу данных. ") + e.message());
        return false;
    }
    core::LogAction(QStringLiteral("Сжатие базы данных"));
    core::setStatusText(QStringLiteral("Сжатие базы данных выполнено."));
    return true;
}

QStringList integrityProblems(dao::Database &db)
{
    QStringList problems;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("PRAGMA integrity_check"));
        for (; !rs.eof(); rs.moveNext()) {
            const QString line = rs.value(0).toString();
            if (line.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0)
                problems << line;
        }
    } catch (const dao::Error &e) {
        problems << e.message();
    }
    return problems;
}

bool checkCurrentDatabase()
{
    dao::Database *db = core::state().db();
    if (!db) {
        prompts::warning(QStringLiteral("База данных не открыта."));
        return false;
    }
    core::setStatusText(QStringLiteral("Выполняется проверка базы данных..."));
    core::keepAlive();
    const QStringList problems = integrityProblems(*db);
    if (!problems.isEmpty()) {
        core::setStatusText(QStringLiteral("Проверка базы данных: файл поврежден."));
        prompts::critical(QStringLiteral("Файл базы данных поврежден:\n") + problems.mid(0, 10).join(QLatin1Char('\n'))
                          + QStringLiteral("\nВосстановите базу данных из архивной копии."));
        core::LogAction(QStringLiteral("Проверка базы данных: файл поврежден"));
        return false;
    }
    if (hooks().checkAndRepair)
        hooks().checkAndRepair(false, false);
    core::hideProgress();
    core::LogAction(QStringLiteral("Проверка базы данных выполнена"));
    core::setStatusText(QStringLiteral("Проверка базы данных завершена."));
    return true;
}

namespace {

// Whether the file is a sound database of the program without triggers, fit
// to put in place of the current one; it is only read, never written to (a
// copy on a read-only medium will do). Says why when it is not.
bool isSoundCopy(const QString &source)
{
    const auto notSound = [&source] {
        prompts::critical(QStringLiteral("Файл \"") + native(source)
                          + QStringLiteral("\" не является исправной базой данных программы."));
        return false;
    };
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    auto copy = dao::Database::openReadOnly(source, &outcome);
    if (!copy || !integrityProblems(*copy).isEmpty() || !copy->hasTable(QStringLiteral("INF")))
        return notSound();
    // A copy that carries triggers is refused here, naming the copy, before
    // it takes the database's place: the open would refuse it there under
    // the database's own name.
    QStringList triggers;
    try {
        triggers = copy->triggerNames();
    } catch (const dao::Error &) {
        return notSound();  // said there: a copy whose triggers cannot be read is refused
    }
    if (!triggers.isEmpty()) {
        prompts::critical(db::triggerRefusalMessage(source, triggers));
        return false;
    }
    return true;
}

// Puts the copy `source` in place of the database file `current` and opens
// it as the program's database; on failure `current` is open again.
bool restoreDatabaseFile(const QString &current, const QString &source, QString *backupPath)
{
    if (!QFileInfo::exists(source)) {
        prompts::warning(QStringLiteral("Файл \"") + native(source) + QStringLiteral("\" не найден."));
        return false;
    }
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(current).absoluteFilePath()) {
        prompts::warning(QStringLiteral("Выбран файл открытой базы данных."));
        return false;
    }
    if (!isSoundCopy(source))
        return false;
    core::setStatusText(QStringLiteral("Идет восстановление базы данных..."));
    closeCurrentDatabase();
    const QString backup = archiveFileName(programfolder::subfolder(QStringLiteral("Архив")), current, QDate::currentDate());
    const bool hadFile = QFileInfo::exists(current);
    if (hadFile && !QFile::copy(current, backup)) {
        openCurrentDatabase(current, false);
        core::setStatusText(QStringLiteral("Восстановление базы данных не выполнено."));
        prompts::critical(QStringLiteral("Не удалось сохранить копию текущей базы данных. Восстановление отменено."));
        return false;
    }
    // The copy goes beside the current file under a temporary name and then
    // replaces it in one rename: at every moment the file is either the old
    // database or the restored one.
    const bool placed = placeCopy(source, current);
    if (placed && openCurrentDatabase(current, true)) {
        if (backupPath)
            *backupPath = hadFile ? backup : QString();
        core::LogAction(QStringLiteral("Восстановление базы данных из копии: ") + native(source));
        core::setStatusText(QStringLiteral("База данных восстановлена."));
        return true;
    }
    // Put the previous file back and go on with it.
    closeCurrentDatabase();
    if (hadFile && placed)
        placeCopy(backup, current);
    openCurrentDatabase(current, false);
    core::setStatusText(QStringLiteral("Восстановление базы данных не выполнено."));
    prompts::critical(QStringLiteral("Не удалось восстановить базу данных из копии. Открыта прежняя база данных."));
    return false;
}

}  // namespace

bool restoreCurrentDatabase(const QString &source, QString *backupPath)
{
    return restoreDatabaseFile(core::state().DatabasePath, source, backupPath);
}

namespace {

QString damagedBaseName(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.completeBaseName().isEmpty() ? QStringLiteral("vlmr") : info.completeBaseName();
}

}  // namespace

QString damagedFileName(const QString &folder, const QString &databasePath, const QDate &date)
{
    return QDir(folder).filePath(damagedBaseName(databasePath) + QLatin1Char('_')
                                 + date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (поврежденная)")
                                 + QLatin1String(kDamagedSuffix));
}

int removeOtherDamagedCopies(const QString &folder, const QString &databasePath, const QString &kept)
{
    // The names damagedFileName gives, and the numbered ones of earlier versions.
    const QRegularExpression pattern(
        QStringLiteral("^%1_\\d{2}\\.\\d{2}\\.\\d{4} \\(поврежденная\\)( \\(\\d+\\))?%2$")
            .arg(QRegularExpression::escape(damagedBaseName(databasePath)),
                 QRegularExpression::escape(QLatin1String(kDamagedSuffix))));
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QString path = dir.filePath(name);
        if (pattern.match(name).hasMatch() && QFileInfo(path) != QFileInfo(kept) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

QFileInfoList archiveCopies(const QString &folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.db"), QStringLiteral("*.mdb")}, QDir::Files, QDir::Time);
}

bool restoreDamagedDatabase(const QString &path)
{
    const QString folder = programfolder::subfolder(QStringLiteral("Архив"));
    // The damaged file is kept aside once, under a name that says what it is
    // and outside the copies offered (a second damage never offers it).
    QString kept;
    if (QFileInfo::exists(path)) {
        kept = damagedFileName(folder, path, QDate::currentDate());
        if (!placeCopy(path, kept)) {
            prompts::critical(QStringLiteral("Не удалось сохранить поврежденный файл базы данных \"") + native(path)
                              + QStringLiteral("\" в папку \"Архив\". Восстановление отменено. Продолжение работы с "
                                               "базой данных невозможно!"));
            return false;
        }
        core::LogAction(QStringLiteral("Поврежденный файл базы данных сохранен: ") + native(kept));
        // Only the newest damaged copy is kept: every start on the damaged
        // file would otherwise add one more whole copy.
        removeOtherDamagedCopies(folder, path, kept);
    }
    // The damaged file is back at its place when no copy is restored: the
    // next start offers the restore again.
    bool replaced = false;
    auto giveUp = [&] {
        closeCurrentDatabase();
        if (replaced && !kept.isEmpty())
            placeCopy(kept, path);
        return false;
    };
    QStringList refused;
    while (true) {
        QFileInfoList copies;
        for (const QFileInfo &copy : archiveCopies(folder))
            if (!refused.contains(copy.absoluteFilePath()))
                copies << copy;
        if (copies.isEmpty()) {
            prompts::critical(refused.isEmpty()
                                  ? QStringLiteral("В папке \"Архив\" нет копий базы данных для восстановления. "
                                                   "Продолжение работы с базой данных невозможно!")
                                  : QStringLiteral("В папке \"Архив\" нет других копий базы данных для "
                                                   "восстановления. Продолжение работы с базой данных невозможно!"));
            return giveUp();
        }
        QStringList names;
        for (const QFileInfo &copy : copies)
            names << copy.fileName() + QStringLiteral(" (")
                         + copy.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char(')');
        const prompts::ChoiceResult choice = prompts::chooseItem(
            QStringLiteral("Восстановить базу данных из архивной копии? Выберите копию (первой стоит самая новая). "
                           "\"Отмена\" – завершить работу программы."),
            QStringLiteral("Восстановление базы данных"), names, 0);
        if (!choice.accepted || choice.index < 0 || choice.index >= copies.size())
            return giveUp();
        const QString source = copies.at(choice.index).absoluteFilePath();
        // A copy refused here or by the program's verification (which says
        // why) leaves the list, and the list comes back.
        refused << source;
        if (!isSoundCopy(source))
            continue;
        closeCurrentDatabase();
        if (!placeCopy(source, path)) {
            prompts::critical(QStringLiteral("Не удалось записать копию \"") + native(source) + QStringLiteral("\" на место файла \"")
                              + native(path) + QStringLiteral("\"."));
            continue;
        }
        replaced = true;
        if (openCurrentDatabase(path, true)) {
            core::LogAction(QStringLiteral("Восстановление базы данных из копии: ") + native(source));
            core::setStatusText(QStringLiteral("База данных восстановлена."));
            return true;
        }
    }
}

void offerToEndWork(const QString &replacedPath)
{
    core::LogAction(QStringLiteral("Файл базы данных заменен другим файлом во время работы: ") + native(replacedPath));
    if (!prompts::yesNo(dao::fileReplacedMessage(replacedPath)
                            + QStringLiteral("\n\nЗавершить работу программы сейчас?"),
                        prompts::Icon::Critical, true))
        return;
    core::LogAction(QStringLiteral("Работа завершена: файл базы данных заменен"));
    // Every window's loop ends here, the dialogs' too; nothing more is
    // written. Before the main loop runs, the queued call ends it at once.
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool switchToDatabase(const QString &path)
{
    const QString previous = core::state().DatabasePath;
    // The file already open stays as it is: verifying it on a second
    // connection would only find it held by this program.
    if (core::state().db() && !previous.isEmpty()
        && QFileInfo(path).absoluteFilePath() == QFileInfo(previous).absoluteFilePath())
        return true;
    if (hooks().openAndVerify && !hooks().openAndVerify(path))
        return false;
    if (!openCurrentDatabase(path, false)) {
        if (!previous.isEmpty())
            openCurrentDatabase(previous, false);
        return false;
    }
    rememberDatabase(path);
    core::LogAction(QStringLiteral("Открыта база данных ") + native(path));
    return true;
}

bool createNewDatabase(const QString &path)
{
    if (QFileInfo::exists(path)) {
        prompts::warning(QStringLiteral("Файл \"") + native(path) + QStringLiteral("\" уже существует."));
        return false;
    }
    if (!hooks().createAndFill) {
        core::setStatusText(QStringLiteral("Создание базы данных пока недоступно."));
        return false;
    }
    const QString previous = core::state().DatabasePath;
    closeCurrentDatabase();
    const bool ok = hooks().createAndFill(path);
    if (ok && core::state().db()) {
        rememberDatabase(path);
        core::LogAction(QStringLiteral("Создана база данных ") + native(path));
        return true;
    }
    closeCurrentDatabase();
    if (!previous.isEmpty())
        openCurrentDatabase(previous, false);
    return false;
}

bool moveToNewDatabase(const QString &path, const QDate &startDate)
{
    if (!hooks().moveToNewDatabase) {
        core::setStatusText(QStringLiteral("Переход на новую базу данных пока недоступен."));
        return false;
    }
    const QString previous = core::state().DatabasePath;
    bool ok = false;
    try {
        ok = hooks().moveToNewDatabase(path, startDate);
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok && core::state().db()) {
        rememberDatabase(core::state().DatabasePath);
        return true;
    }
    if (!core::state().db() || core::state().DatabasePath != previous) {
        closeCurrentDatabase();
        core::state().setCurrentDatabase(nullptr, previous);
        openCurrentDatabase(previous, false);
        core::setStatusText(QStringLiteral("Переход на новую базу данных не был произведен."));
        core::LogAction(QStringLiteral("Переход на новую бд не выполнен, ошибки"));
    }
    return false;
}

void emptyWorkingTables(dao::Database &db)
{
    try {
        dao::Transaction t(db);
        for (const char *table : {"menutr1", "menutm1", "menutr_point1"})
            if (db.hasTable(QString::fromLatin1(table)))
                db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        t.commit();
    } catch (const dao::Error &) {
        // Leaves the copies for the next start's check, which empties them too.
    }
}

QString SetDefaultCollectionName()
{
    dao::Database *db = core::state().db();
    if (!db) {
        g_collectionName.clear();
        return g_collectionName;
    }
    // The name the database was filled from stays as it is.
    const QVariant stored = core::LookupValue(*db, QStringLiteral("select nazvSbornik from INF"),
                                              QStringLiteral("nazvSbornik"));
    g_collectionName = stored.toString();
    return g_collectionName;
}

}  // namespace shell
