/*
 * Owns the one open database connection and, after closing it, stores a stamp of the file's size
 * and change time in the settings. Replacing and closing the database both go through release(),
 * which ends the connection before the stamp is taken. A later check compares the stored stamp
 * with the file as it is then. Forgetting a file drops its stamp and bars the path from being
 * stamped again during this run.
 */
#include "core/database.h"

#include "platform/dao/dao.h"
#include "platform/settings.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace core {

namespace {

std::unique_ptr<dao::Database> &openDatabase()
{
    static std::unique_ptr<dao::Database> db;
    return db;
}

std::function<void(dao::Database &)> &openedHandler()
{
    static std::function<void(dao::Database &)> handler;
    return handler;
}

// Files found replaced in this run: never noted again.
QSet<QString> &forgotten()
{
    static QSet<QString> paths;
    return paths;
}

const QString kSection = QStringLiteral("ClosedDatabases");

// Brings different spellings of a path, links included, to one key. The canonical path is empty
// for a file that does not exist, hence the absolute one instead.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

// The settings key of a file: its path's hash, which any settings store holds.
QString keyOf(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(canonical(path).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// "size modification-time-in-nanoseconds" of a file; none when it is no file.
std::optional<QString> stateOf(const QString &path)
{
    // The overloads taking an error code do not throw, so a missing or unreadable file simply
    // yields no state.
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    // The clock's epoch depends on the platform's library, so the number serves only for comparing
    // equal, not as a date.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return QStringLiteral("%1 %2").arg(qulonglong(size)).arg(qlonglong(ns));
}

void release(std::unique_ptr<dao::Database> &open)
{
    if (!open)
        return;
    // The path is copied first because the connection is gone after reset(). The stamp comes last,
    // so that anything written while closing is already in it.
    const QString path = open->path();
    open.reset();
    noteClosedCleanly(path);
}

}  // namespace

dao::Database *database()
{
    return openDatabase().get();
}

dao::Database *setDatabase(std::unique_ptr<dao::Database> db)
{
    std::unique_ptr<dao::Database> &open = openDatabase();
    // Moving over the old connection would close it too, but without noting its file.
    release(open);
    open = std::move(db);
    // The new database is already in place here, so a handler that calls database() gets it.
    if (open && openedHandler())
        openedHandler()(*open);
    return open.get();
}

void setDatabaseOpenedHandler(std::function<void(dao::Database &)> handler)
{
    openedHandler() = std::move(handler);
}

void closeDatabase()
{
    release(openDatabase());
}

void noteClosedCleanly(const QString &path)
{
    if (path.isEmpty() || forgotten().contains(canonical(path)))
        return;
    if (const std::optional<QString> state = stateOf(path)) {
        settings::setValue(kSection, keyOf(path), *state);
        settings::sync();
    }
}

bool unchangedSinceClosed(const QString &path)
{
    const std::optional<QString> state = stateOf(path);
    // A file whose state cannot be read counts as changed.
    return state && settings::text(kSection, keyOf(path)) == *state;
}

void forgetClosed(const QString &path)
{
    // The connection on this file may still be open; when release() closes it later,
    // noteClosedCleanly() finds the path here and writes no stamp.
    forgotten().insert(canonical(path));
    settings::remove(kSection, keyOf(path));
    settings::sync();
}

}  // namespace core
