// The connection under a Database: the registry of open handles, the
// statement cache, the failure state of its transaction, the keys handed out
// and not yet written, and the file check: whether the file at the path is
// still the one the connection last left (setFileReplacedHandler in dao.h).

#include "platform/dao/dao_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace dao {

namespace detail {

void execPlain(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        detail::throwSqlite(db, rc, QString::fromUtf8(sql));
}

namespace {

// The connections open, by handle: a failure the engine reports on a
// handle reaches the connection's transaction state.
std::mutex g_connectionsMutex;
std::unordered_map<sqlite3 *, Connection *> g_connections;

}  // namespace

Connection::~Connection()
{
    close();
}

void Connection::attach(sqlite3 *handle)
{
    db = handle;
    const std::lock_guard<std::mutex> lock(g_connectionsMutex);
    g_connections[handle] = this;
}

Connection *Connection::of(sqlite3 *handle)
{
    const std::lock_guard<std::mutex> lock(g_connectionsMutex);
    const auto it = g_connections.find(handle);
    return it == g_connections.end() ? nullptr : it->second;
}

void Connection::close()
{
    for (sqlite3_stmt *s : std::as_const(cache))
        sqlite3_finalize(s);
    cache.clear();
    if (db) {
        {
            const std::lock_guard<std::mutex> lock(g_connectionsMutex);
            g_connections.erase(db);
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }
#if defined(__linux__)
    if (writersWatch >= 0)
        ::close(writersWatch);
#endif
    writersWatch = -1;
}

void Connection::requireLive()
{
    if (depth == 0)
        return;
    if (!failure && db && sqlite3_get_autocommit(db))
        failure = Error(QStringLiteral("Запись в базу данных прервана: изменения этого действия не сохранены."));
    if (failure)
        throw *failure;
}

void Connection::noteError(const Error &error)
{
    if (depth > 0 && !failure && db && sqlite3_get_autocommit(db)) {
        failure = error;
        ++generation;  // remembered keys may belong to rolled back rows
    }
}

void Connection::abandon(const Error &error)
{
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (depth > 0 && !failure)
        failure = error;
    ++generation;
}

sqlite3_stmt *Connection::take(const QString &sql)
{
    auto it = cache.find(sql);
    if (it == cache.end())
        return nullptr;
    sqlite3_stmt *s = it.value();
    cache.erase(it);
    return s;
}

void Connection::giveBack(const QString &sql, sqlite3_stmt *stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!db || cache.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (cache.size() >= 100) {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
    }
    cache.insert(sql, stmt);
}

void Connection::flushPendingKeys()
{
    if (pendingKeys.isEmpty() || !db || transactionLost())
        return;  // a transaction that has ended keeps them for the next statement after it
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own)
        checkFile();
    struct Mark {
        Connection *c;
        bool own;
        ~Mark()
        {
            if (own) {
                c->countWrites();
                c->markFile(false);
            }
        }
    } markAfter{this, own};
    const QHash<QString, qlonglong> pending = std::exchange(pendingKeys, {});
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        Statement up(db, QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2"));
        bindValue(db, up.get(), 1, it.key());
        bindValue(db, up.get(), 2, it.value());
        up.step();
        Statement add(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                                         "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"));
        bindValue(db, add.get(), 1, it.key());
        bindValue(db, add.get(), 2, it.value());
        add.step();
    }
}

namespace {

std::function<void(const QString &)> &replacedHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

struct FileState {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
};

FileState fileAt(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

unsigned dataVersion(sqlite3 *db)
{
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

// The file's first 100 bytes, read through the engine's own handle: a second
// handle of this process on the file, once closed, would drop the engine's
// lock on it.
QByteArray fileHeader(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    QByteArray header(100, '\0');
    const int rc = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ ? header : QByteArray();
}

quint32 headerNumber(const QByteArray &header, int offset)
{
    const auto *p = reinterpret_cast<const unsigned char *>(header.constData()) + offset;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// Where the header keeps the user version, which this layer writes as the
// stamp of each commit.
constexpr int kStampOffset = 60;

}  // namespace

void Connection::watchFile(const QString &path)
{
    watchedPath = QFileInfo(path).absoluteFilePath();
    replaced = false;
    told = false;
#if defined(__linux__)
    if (writersWatch >= 0)
        ::close(writersWatch);
    writersWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (writersWatch >= 0
        && inotify_add_watch(writersWatch, QFile::encodeName(watchedPath).constData(), IN_CLOSE_WRITE) < 0) {
        ::close(writersWatch);
        writersWatch = -1;
    }
#endif
    const FileState now = fileAt(watchedPath);
    mark = {now.device, now.inode, now.size, now.mtimeNs, fileHeader(db), dataVersion(db)};
    stamp = mark.header.size() >= 100 ? headerNumber(mark.header, kStampOffset) : 0;
}

namespace {

qint64 schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.schema_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

}  // namespace

void Connection::noteTransactionBegun()
{
    if (watchedPath.isEmpty() || !db)
        return;
    changesAtBegin = sqlite3_total_changes64(db);
    schemaAtBegin = schemaVersion(db);
}

quint32 Connection::newStamp()
{
    if (watchedPath.isEmpty() || !db || sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE)
        return stamp;  // nothing to commit into the file
    if (sqlite3_total_changes64(db) == changesAtBegin && schemaVersion(db) == schemaAtBegin)
        return stamp;  // nothing changed: the commit writes no page
    quint32 next = stamp;
    while (next == stamp || next == 0)
        next = QRandomGenerator::system()->generate();
    execPlain(db, QStringLiteral("PRAGMA main.user_version = %1").arg(qint32(next)).toUtf8().constData());
    return next;
}

Error Connection::replacedError() const
{
    return Error(fileReplacedMessage(watchedPath), Error::FileReplacedCode);
}

namespace {

// The user was told of a replaced file in the work now running: the
// refusals it meets until the user acts again (a key or a button of the
// mouse pressed: the next command) say nothing new. The work's own event
// processing (a progress kept alive) takes no input and ends nothing. With
// no application (or away from its thread) there is no next input to wait
// for: only the refusal of the write that told is quiet.
bool &toldInThisWork()
{
    static bool told = false;
    return told;
}

class NextInput : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            toldInThisWork() = false;
            deleteLater();
            QCoreApplication::instance()->removeEventFilter(this);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void quietUntilTheUserActs()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread() || toldInThisWork())
        return;
    toldInThisWork() = true;
    app->installEventFilter(new NextInput(app));
}

}  // namespace

Error Connection::refusal()
{
    Error error = replacedError();
    if (justTold || toldInThisWork())
        error.setAlreadyTold();
    justTold = false;
    return error;
}

namespace {

qint64 pragmaNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

}  // namespace

// The file as the connection holds it once a write is over: as many pages
// as the connection counts, the stamp of its last commit, and the header
// counting the pages too (where it is valid: its version-valid-for number
// equals its change counter). A copy put over the file while a commit was
// being written has the size and pages of the file, never the new stamp.
bool Connection::agreesWithConnection(qint64 size, const QByteArray &header) const
{
    const qint64 pages = pragmaNumber(db, "PRAGMA page_count");
    const qint64 pageSize = pragmaNumber(db, "PRAGMA page_size");
    if (pages < 0 || pageSize <= 0)
        return true;  // nothing to tell by
    if (size != pages * pageSize)
        return false;
    if (header.size() >= 100 && headerNumber(header, kStampOffset) != stamp)
        return false;
    if (header.size() < 100 || headerNumber(header, 92) != headerNumber(header, 24))
        return true;
    return headerNumber(header, 28) == quint32(pages);
}

bool Connection::anotherWriterClosed()
{
    bool closed = false;
#if defined(__linux__)
    if (writersWatch < 0)
        return false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(writersWatch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            closed = closed || (event->mask & IN_CLOSE_WRITE);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
#endif
    return closed;
}

bool Connection::fileIsOurs()
{
    if (watchedPath.isEmpty() || !db)
        return true;
    // Another program's writer closed since the last look. One that left
    // the file as it was (its time and size) only opened it.
    const bool writerClosed = anotherWriterClosed();
    if (!replaced) {
        const FileState now = fileAt(watchedPath);
        if (!now.exists || now.device != mark.device || now.inode != mark.inode) {
            replaced = true;
        } else if (dataVersion(db) != mark.dataVersion) {
            // Changed through this connection since the mark was taken: the
            // file is ours as it is, when it agrees with the connection and
            // no other writer had it meanwhile.
            const QByteArray header = fileHeader(db);
            if (!writerClosed && agreesWithConnection(now.size, header))
                mark = {now.device, now.inode, now.size, now.mtimeNs, header, dataVersion(db)};
            else
                replaced = true;
        } else if (now.size != mark.size || now.mtimeNs != mark.mtimeNs || fileHeader(db) != mark.header) {
            replaced = true;
        }
        if (!replaced)
            return true;
    }
    // Nothing of an open transaction reaches the file, and the program
    // asks its question with no transaction waiting on it.
    if (!sqlite3_get_autocommit(db))
        abandon(replacedError());
    if (!told) {
        told = true;
        if (const auto &handler = replacedHandler()) {
            handler(watchedPath);
            justTold = true;
            // Its own question takes the user's answer: the quiet starts
            // once it is given.
            quietUntilTheUserActs();
            // The levels of the transaction rolled back throw the same
            // refusal: it was said.
            if (failure && failure->fileReplaced())
                failure->setAlreadyTold();
        }
    }
    return false;
}

void Connection::checkFile()
{
    if (!fileIsOurs())
        throw refusal();
}

void Connection::countWrites()
{
    if (!db || !sqlite3_get_autocommit(db))
        return;
    const sqlite3_int64 changes = sqlite3_total_changes64(db);
    const unsigned version = dataVersion(db);
    if (changes != countedChanges && version != countedVersion)
        ++writes;
    countedChanges = changes;
    countedVersion = version;
}

void Connection::markFile(bool strict)
{
    if (watchedPath.isEmpty() || !db || replaced || !sqlite3_get_autocommit(db))
        return;
    const FileState now = fileAt(watchedPath);
    const QByteArray header = fileHeader(db);
    // A writer of another program that closed the file while this one
    // wrote may have put a copy under its pages: the pages then agree with
    // the connection, the rest is the copy's.
    if (!now.exists || now.device != mark.device || now.inode != mark.inode || anotherWriterClosed()
        || !agreesWithConnection(now.size, header)) {
        replaced = true;
        if (strict)
            checkFile();
        return;
    }
    mark = {now.device, now.inode, now.size, now.mtimeNs, header, dataVersion(db)};
}

namespace {

// A statement that may run inside a transaction of its own: a write of rows
// or of the schema (VACUUM, ATTACH and the pragmas may not, or need not).
bool runsInOwnTransaction(sqlite3_stmt *stmt)
{
    const char *sql = sqlite3_sql(stmt);
    if (!sql)
        return false;
    while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r')
        ++sql;
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP", "ALTER"})
        if (sqlite3_strnicmp(sql, word, int(std::strlen(word))) == 0)
            return true;
    return false;
}

}  // namespace

WriteScope::WriteScope(Connection &conn, sqlite3_stmt *stmt) : m_conn(conn)
{
    if (!conn.db || sqlite3_stmt_readonly(stmt))
        return;
    if (sqlite3_get_autocommit(conn.db)) {
        m_own = true;
        m_conn.checkFile();
        // Its commit writes a stamp, as every commit of the layer does.
        if (!conn.watchedPath.isEmpty() && runsInOwnTransaction(stmt)) {
            execPlain(conn.db, "BEGIN");
            m_began = true;
            conn.noteTransactionBegun();
        }
    } else if (!conn.wrote) {
        // The file may have been replaced since the transaction began.
        m_conn.checkFile();
        conn.wrote = true;
    }
}

WriteScope::~WriteScope()
{
    if (m_began && m_conn.db && !sqlite3_get_autocommit(m_conn.db))
        sqlite3_exec(m_conn.db, "ROLLBACK", nullptr, nullptr, nullptr);  // the statement failed
    if (m_own) {
        m_conn.countWrites();
        m_conn.markFile(false);
    }
}

void WriteScope::done()
{
    if (m_began) {
        const quint32 stamp = m_conn.newStamp();
        execPlain(m_conn.db, "COMMIT");
        m_began = false;
        m_conn.stamp = stamp;
    }
    if (m_own) {
        m_own = false;
        m_conn.countWrites();
        m_conn.markFile(true);
    }
}

}  // namespace detail

static_assert(Error::FileReplacedCode == SQLITE_READONLY_DBMOVED);

void setFileReplacedHandler(std::function<void(const QString &path)> handler)
{
    detail::replacedHandler() = std::move(handler);
}

QString fileReplacedMessage(const QString &path)
{
    return QStringLiteral("Файл базы данных \"") + QDir::toNativeSeparators(path)
           + QStringLiteral("\" заменен другим файлом или изменен другой программой во время работы с ним. Чтобы не "
                            "испортить его, программа больше ничего в него не записывает. "
                            "Завершите работу программы и запустите ее снова — она откроет файл, который "
                            "теперь находится на этом месте.");
}

int openTransactionCount()
{
    const std::lock_guard<std::mutex> lock(detail::g_connectionsMutex);
    int open = 0;
    for (const auto &entry : detail::g_connections)
        if (!sqlite3_get_autocommit(entry.first))
            ++open;
    return open;
}

}  // namespace dao
