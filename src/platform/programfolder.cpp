/*
 * Finds the program folder, holds folders and databases by lock files, makes folders, explains
 * file errors and opens files with the desktop's program. path() works the folder out anew on each
 * call, and subfolder(), file() and the folder's lock file build on it, so setPath() moves them
 * all. The two holds share takeHold() but keep separate locks. Opening goes from a set opener to
 * the on/off switch, then the launcher, then the desktop service.
 */
#include "platform/programfolder.h"

#include "platform/ioerrors.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace programfolder {
namespace {

QString g_override;
// Read once, while the program's statics are set up, so a later change of VELMORA_TEST has no
// effect. An unset and an empty variable both leave opening on.
bool g_opening = qEnvironmentVariableIsEmpty("VELMORA_TEST");
std::function<bool(const QString &)> g_opener;

QString resolve()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString env = qEnvironmentVariable("VELMORA_HOME");
    if (!env.isEmpty())
        return env;
    // Without an application object the executable's folder is not asked for, so a call made
    // before that object exists can give another folder than one made after.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return exeDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace

QString path()
{
    // "/a/b/" and "/a/c/../b" both become "/a/b", so takeHold() compares one spelling of the lock
    // file's name.
    const QString folder = QDir::cleanPath(resolve());
    QDir().mkpath(folder);
    return folder;
}

void setPath(const QString &folder) { g_override = folder; }

QString subfolder(const QString &name)
{
    const QString folder = path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
}

QString file(const QString &name) { return path() + QLatin1Char('/') + name; }

QString holdFile() { return file(QStringLiteral(".velmora.lock")); }

namespace {

// Each caller passes its own static pointer, which keeps the lock between calls. Asking again for
// the same file answers Held without locking anew.
Hold takeHold(std::unique_ptr<QLockFile> &held, const QString &lock)
{
    if (held && held->fileName() == lock)
        return Hold::Held;
    auto taking = std::make_unique<QLockFile>(lock);
    taking->setStaleLockTime(0);  // only a lock whose program no longer runs is stale
    // Does not wait for the lock. On failure the former hold stays in place, as it is replaced
    // only once the new lock is taken. Errors other than a lock held elsewhere, such as missing
    // rights, give NotHeld.
    if (!taking->tryLock(0))
        return taking->error() == QLockFile::LockFailedError ? Hold::HeldByAnother : Hold::NotHeld;
    held = std::move(taking);  // a hold on a folder or database used before is let go
    return Hold::Held;
}

}  // namespace

Hold holdFolder()
{
    static std::unique_ptr<QLockFile> held;
    return takeHold(held, holdFile());
}

QString databaseHoldFile(const QString &databasePath)
{
    // "/data/base.db" gives "/data/.velmora.base.db.lock"; a relative path is taken from the
    // current folder.
    const QFileInfo info(databasePath);
    return info.absoluteDir().filePath(QStringLiteral(".velmora.") + info.fileName() + QStringLiteral(".lock"));
}

Hold holdDatabase(const QString &databasePath)
{
    static std::unique_ptr<QLockFile> held;
    return takeHold(held, databaseHoldFile(databasePath));
}

bool makeFolder(const QString &folder, QString *reason)
{
    std::error_code error;
    const std::filesystem::path p(QFile::encodeName(folder).toStdString());
    if (std::filesystem::is_directory(p, error))
        return true;
    // The return value is false for a folder that already exists, so the path itself is checked
    // again. ENOTDIR stands in below when no error was set and the path is still no folder.
    std::filesystem::create_directories(p, error);
    if (!error && std::filesystem::is_directory(p, error))
        return true;
    if (reason)
        *reason = failureReason(error ? error.value() : ENOTDIR);
    return false;
}

QString writeRefusal(const QString &folder)
{
    // Making a file in a folder takes both write and search rights on it; asking this way creates
    // nothing.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    return failureReason(errno);
}

QString failureReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("папка не найдена");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("недостаточно места на диске");
    case EEXIST:
    case ENOTDIR:
        return QStringLiteral("на этом месте или на пути к нему лежит файл");
    default:
        return ioerrors::systemErrorText(error);
    }
}

namespace {

// The free desktops' launcher tells whether a program took the file: it ends
// with a failure at once when none did (no program for the type), and
// waits, or ends well, when one did. The desktop service only tells that the
// launcher started.
constexpr int kLauncherAnswerMs = 2000;

std::optional<bool> openWithLauncher(const QString &filePath)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty())
        return std::nullopt;
    auto *process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({filePath});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // A launcher that is found but does not start counts as a refusal; nullopt is kept for having
    // no launcher to ask.
    if (!process->waitForStarted(kLauncherAnswerMs)) {
        delete process;
        return false;
    }
    // A second wait, so the caller can be blocked for about four seconds in all. Within it, exit
    // code 0 means opened; another code or a crash means not opened.
    if (process->waitForFinished(kLauncherAnswerMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Still running: the program it started holds it. It is left to run on
    // when this program ends (the object is never destroyed, which would end it).
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
#else
    Q_UNUSED(filePath);
    return std::nullopt;
#endif
}

}  // namespace

bool openWithDesktop(const QString &filePath)
{
    // A set opener gets the file even while opening is switched off.
    if (g_opener)
        return g_opener(filePath);
    if (!g_opening)
        return true;
    // Tests whether there is an answer, not what it says: a false from the launcher is returned,
    // and the desktop service is not tried.
    if (const std::optional<bool> opened = openWithLauncher(filePath))
        return *opened;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void setDesktopOpening(bool enabled) { g_opening = enabled; }

QString notOpenedReason(const QString &filePath)
{
    const QFileInfo info(filePath);
    // Takes the last suffix only: "a.tar.gz" gives " (.gz)".
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(" (.") + info.suffix() + u')';
    return QStringLiteral("на компьютере не назначена программа для файлов этого типа") + suffix + u'.';
}

QString notOpenedText(const QString &filePath)
{
    const QFileInfo info(filePath);
    QString reason = notOpenedReason(filePath);
    // Drops the closing period, since the sentence goes on.
    reason.chop(1);
    return QStringLiteral("Не удалось открыть файл \"") + info.fileName() + QStringLiteral("\": ") + reason
           + QStringLiteral(". Файл находится в папке \"") + QDir::toNativeSeparators(info.absolutePath())
           + QStringLiteral("\".");
}
bool desktopOpening() { return g_opening; }
void setDesktopOpener(std::function<bool(const QString &)> opener) { g_opener = std::move(opener); }

}  // namespace programfolder
