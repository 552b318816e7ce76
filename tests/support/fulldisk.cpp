#include "fulldisk.h"

#include "platform/dao/dao.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <exception>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>

namespace fulldisk {

namespace {

bool g_full = false;
bool g_unreadable = false;
int g_failAt = -1;  // the first failing write of a FailingDisk; -1: none
int g_writes = 0;   // writes seen since the FailingDisk was made
int g_code = SQLITE_FULL;
bool g_once = false;  // only the write at g_failAt fails
bool g_struck = false;
std::function<void()> g_beforeSync;
bool g_syncRan = false;
std::set<const sqlite3_file *> g_mainFiles;  // the database files (not journals) open through the layer
std::set<const sqlite3_file *> g_journals;   // their rollback journals
fulldisk::Flush g_syncOf = fulldisk::Flush::DatabaseFile;
sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_layer;

// Each kind of file the base opens keeps its own methods; ours differ only
// in the write, and remember the base's to pass everything on.
std::map<const sqlite3_io_methods *, std::unique_ptr<sqlite3_io_methods>> g_ours;
std::map<const sqlite3_io_methods *, const sqlite3_io_methods *> g_baseOf;

int writeOrFull(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (g_full)
        return SQLITE_FULL;
    if (g_failAt >= 0) {
        const int write = g_writes++;
        if (g_once ? write == g_failAt : write >= g_failAt) {
            g_struck = true;
            return g_code;
        }
    }
    return g_baseOf.at(file->pMethods)->xWrite(file, data, amount, offset);
}

int readOrFail(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    if (g_unreadable)
        return SQLITE_IOERR_READ;
    return g_baseOf.at(file->pMethods)->xRead(file, data, amount, offset);
}

int syncThrough(sqlite3_file *file, int flags)
{
    const auto &files = g_syncOf == fulldisk::Flush::Journal ? g_journals : g_mainFiles;
    if (g_beforeSync && files.count(file)) {
        const std::function<void()> work = std::exchange(g_beforeSync, {});
        work();
        g_syncRan = true;
    }
    return g_baseOf.at(file->pMethods)->xSync(file, flags);
}

int closeThrough(sqlite3_file *file)
{
    g_mainFiles.erase(file);
    g_journals.erase(file);
    return g_baseOf.at(file->pMethods)->xClose(file);
}

int openThrough(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    if (flags & SQLITE_OPEN_MAIN_DB)
        g_mainFiles.insert(file);
    if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        g_journals.insert(file);
    const sqlite3_io_methods *base = file->pMethods;
    auto &ours = g_ours[base];
    if (!ours) {
        ours = std::make_unique<sqlite3_io_methods>(*base);
        ours->xWrite = writeOrFull;
        ours->xRead = readOrFail;
        ours->xSync = syncThrough;
        ours->xClose = closeThrough;
        g_baseOf[ours.get()] = base;
    }
    file->pMethods = ours.get();
    return rc;
}

}  // namespace

void install()
{
    if (g_base)
        return;
    g_base = sqlite3_vfs_find(nullptr);
    g_layer = *g_base;
    g_layer.zName = "fulldisk";
    g_layer.pNext = nullptr;
    g_layer.xOpen = openThrough;
    sqlite3_vfs_register(&g_layer, 1);
}

FullDisk::FullDisk() { g_full = true; }

FullDisk::~FullDisk() { g_full = false; }

FailingDisk::FailingDisk(int firstFailingWrite, int code, bool once)
{
    g_failAt = firstFailingWrite;
    g_once = once;
    g_writes = 0;
    g_code = code;
    g_struck = false;
}

FailingDisk::~FailingDisk() { g_failAt = -1; }

bool FailingDisk::struck() const { return g_struck; }

UnreadableDisk::UnreadableDisk(dao::Database &db)
{
    sqlite3_db_release_memory(db.liveHandle());
    g_unreadable = true;
}

UnreadableDisk::~UnreadableDisk() { g_unreadable = false; }

BeforeSync::BeforeSync(std::function<void()> work, Flush which)
{
    g_beforeSync = std::move(work);
    g_syncOf = which;
    g_syncRan = false;
}

BeforeSync::~BeforeSync() { g_beforeSync = {}; }

bool BeforeSync::ran() const { return g_syncRan; }

QString unreadableText(const QString &path)
{
    return QStringLiteral("Файл базы данных \"") + QDir::toNativeSeparators(path)
        + QStringLiteral("\" не читается: ошибка чтения с диска.");
}

std::unique_ptr<dao::Database> freshCopy(const QString &source, const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return nullptr;
    auto db = dao::Database::open(path);
    if (db)
        db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    return db;
}

bool onFailingDisk(int firstFailingWrite, int code, const std::function<void()> &work, QString *escaped, bool once)
{
    escaped->clear();
    const FailingDisk disk(firstFailingWrite, code, once);
    try {
        work();
    } catch (const std::exception &e) {
        *escaped = QString::fromUtf8(e.what());
    }
    return disk.struck();
}

bool saysTheDiskOrFile(const QString &text, const QString &path)
{
    return text.contains(QStringLiteral("Недостаточно места на диске"))
        || text.contains(QStringLiteral("Файл базы данных \"") + path + QStringLiteral("\" не записан"));
}

}  // namespace fulldisk
