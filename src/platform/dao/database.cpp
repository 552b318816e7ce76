// The Database object: opening a file (for writing, exclusively, or for
// reading only), creating one, an in-memory database, and closing.

#include "platform/dao/dao_p.h"

#include <QtCore/QFileInfo>

#include <atomic>

namespace dao {

namespace {

// Runs at the start of finishOpen, before the first statement, so every result code that classify
// sees is already in extended form.
void setupConnection(sqlite3 *db)
{
    sqlite3_extended_result_codes(db, 1);
    // With a zero timeout SQLite does not wait for a lock: a file held elsewhere gives SQLITE_BUSY
    // at once, and opening ends as Locked instead of stalling the caller.
    sqlite3_busy_timeout(db, 0);
    registerFunctions(db);
}

}  // namespace

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

quint64 Database::Impl::nextSerial()
{
    // The pre-increment makes the first serial 1, and the atomic keeps serials distinct when
    // databases are created on several threads.
    static std::atomic<quint64> last{0};
    return ++last;
}

quint64 Database::serial() const
{
    return d->serial;
}

Database::~Database()
{
    if (d->conn) {
        // An open transaction is rolled back. If autocommit is already on, SQLite has ended the
        // transaction itself and there is nothing to roll back, so the other branch is taken even
        // with depth above 0.
        if (d->conn->db && d->conn->depth > 0 && !sqlite3_get_autocommit(d->conn->db)) {
            sqlite3_exec(d->conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            // A destructor must not let an exception out, since that would terminate the program.
            try {
                d->conn->flushPendingKeys();
            } catch (const Error &) {
                // Closing goes on; an unrecorded key is only a key used twice later.
            }
        }
        // Closed explicitly because recordsets may still share the Connection; waiting for the
        // last owner would keep the handle, and with it the file lock, alive.
        d->conn->close();
    }
}

// Takes over db in every case: a failure closes it and returns null, a success hands it to the new
// Connection. Callers must therefore not close the handle afterwards. Both outcome and message may
// be null.
static std::unique_ptr<Database::Impl> finishOpen(sqlite3 *db, const QString &path, OpenOutcome *outcome,
                                                  QString *message, bool fresh, bool readOnly = false)
{
    auto fail = [&](OpenOutcome o, const QString &msg) -> std::unique_ptr<Database::Impl> {
        sqlite3_close_v2(db);
        if (outcome)
            *outcome = o;
        if (message)
            *message = msg;
        return nullptr;
    };
    setupConnection(db);
    auto classify = [&](int rc) {
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff gives 5, SQLITE_BUSY. Comparing rc itself would miss such variants.
        const int primary = rc & 0xff;
        // Copied into a QString before fail closes the handle, because the text sqlite3_errmsg
        // returns belongs to the connection.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return fail(OpenOutcome::Locked, msg);
        if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
            return fail(OpenOutcome::ReadOnly, msg);
        return fail(OpenOutcome::NotADatabase, msg);
    };
    int rc = SQLITE_OK;
    if (!readOnly) {
        rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return classify(rc);
        // A transaction's pages stay in memory until its commit, however
        // many: the file is written only by a commit, just after the file
        // was checked, and a transaction rolled back leaves it untouched.
        rc = sqlite3_exec(db, "PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return classify(rc);
    }
    // SQLite reads the header only when it first needs it: probe at once.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // A file with foreign contents is found out here rather than at sqlite3_open_v2, and classify
    // turns SQLITE_NOTADB into NotADatabase.
    if (rc != SQLITE_OK)
        return classify(rc);
    // A read-only connection stops here: it takes no exclusive lock and never reaches watchFile,
    // so its watchedPath stays empty.
    if (readOnly) {
        auto impl = std::make_unique<Database::Impl>();
        impl->conn = std::make_shared<detail::Connection>();
        impl->conn->attach(db);
        impl->path = path;
        if (outcome)
            *outcome = OpenOutcome::Opened;
        return impl;
    }
    // SQLite may open a write-protected file for reading even when SQLITE_OPEN_READWRITE was asked
    // for, so a successful open does not prove that the file can be written.
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(OpenOutcome::ReadOnly, QStringLiteral("Файл базы данных доступен только для чтения"));
    // Take the exclusive lock now and keep it. In exclusive locking mode the
    // lock of a transaction stays after it ends, so nothing is written to a
    // file that may still turn out to be another program's.
    rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return classify(rc);
    // The table is created inside the transaction that takes the lock, so it is committed together
    // with it. For an existing file that transaction changes nothing.
    if (fresh) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS _dao_indexes (table_name TEXT NOT NULL COLLATE NOCASE, "
                          "index_name TEXT NOT NULL COLLATE NOCASE, physical_name TEXT NOT NULL, "
                          "is_primary INTEGER NOT NULL DEFAULT 0)",
                          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return classify(rc);
    }
    auto impl = std::make_unique<Database::Impl>();
    impl->conn = std::make_shared<detail::Connection>();
    impl->conn->attach(db);
    impl->path = path;
    // An in-memory database comes with an empty path and has no file to watch.
    if (!path.isEmpty())
        impl->conn->watchFile(path);
    if (outcome)
        *outcome = OpenOutcome::Opened;
    if (message)
        message->clear();
    return impl;
}

OpenResult Database::open(const QString &path, OpenMode mode)
{
    OpenResult result;
    // Fills the shared result and moves it out; the move is needed because result is captured by
    // reference and owns a unique_ptr, which cannot be copied.
    auto refuse = [&](OpenOutcome outcome, const QString &message) {
        result.outcome = outcome;
        result.message = message;
        return std::move(result);
    };
    const bool readOnly = mode == OpenMode::ReadOnly;
    const QFileInfo info(path);
    if (readOnly) {
        // SQLite would accept a zero-length file as an empty database, so the size is tested
        // beforehand. A directory counts as NotADatabase here, while the branch for writing
        // reports it as Missing.
        if (!info.exists() || !info.isFile() || info.size() == 0)
            return refuse(info.exists() ? OpenOutcome::NotADatabase : OpenOutcome::Missing,
                          QStringLiteral("Файл не найден или пуст: %1").arg(path));
    } else {
        if (!info.exists() || !info.isFile())
            return refuse(OpenOutcome::Missing, QStringLiteral("Файл не найден: %1").arg(path));
        if (info.size() == 0)
            return refuse(OpenOutcome::NotADatabase, QStringLiteral("Файл пуст: %1").arg(path));
        // The message names the folder when the file itself is writable, otherwise the file.
        if (!QFileInfo(info.absolutePath()).isWritable() || !info.isWritable())  // the journal is written beside it
            return refuse(OpenOutcome::ReadOnly,
                          QStringLiteral("Нет права записи: %1").arg(info.isWritable() ? info.absolutePath() : path));
    }
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanished after the checks above is not recreated
    // empty; the open fails with SQLITE_CANTOPEN, which becomes Missing below.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally supplies a handle even when opening fails; it is null only when memory
        // for it ran out, and then the text comes from the code alone. Closing a null handle does
        // nothing.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        const int primary = rc & 0xff;
        return refuse(primary == SQLITE_CANTOPEN && !QFileInfo::exists(path) ? OpenOutcome::Missing
                      : primary == SQLITE_BUSY                               ? OpenOutcome::Locked
                                                                             : OpenOutcome::NotADatabase,
                      message);
    }
    // On failure finishOpen has already set the outcome and message in result, and result.db stays
    // null.
    if (auto impl = finishOpen(db, path, &result.outcome, &result.message, false, readOnly))
        result.db.reset(new Database(std::move(impl)));
    return result;
}

namespace {

// Adapts an OpenResult to the older-style signature with out-parameters; either pointer may be
// null.
std::unique_ptr<Database> taken(OpenResult result, OpenOutcome *outcome, QString *message)
{
    if (outcome)
        *outcome = result.outcome;
    if (message)
        *message = result.message;
    return std::move(result.db);
}

}  // namespace

std::unique_ptr<Database> Database::open(const QString &path, OpenOutcome *outcome, QString *message)
{
    return taken(open(path, OpenMode::Exclusive), outcome, message);
}

std::unique_ptr<Database> Database::openReadOnly(const QString &path, OpenOutcome *outcome, QString *message)
{
    return taken(open(path, OpenMode::ReadOnly), outcome, message);
}

std::unique_ptr<Database> Database::create(const QString &path)
{
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("Файл уже существует: %1").arg(path));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw Error(msg, rc);
    }
    OpenOutcome outcome = OpenOutcome::Opened;
    QString message;
    auto impl = finishOpen(db, path, &outcome, &message, true);
    // The handle is already closed at this point, so only the message is left to report.
    if (!impl)
        throw Error(message);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

std::unique_ptr<Database> Database::openMemory()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw Error(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    }
    OpenOutcome outcome = OpenOutcome::Opened;
    QString message;
    // The empty path keeps the file watch off, and fresh is true because a new in-memory database
    // has no tables yet.
    auto impl = finishOpen(db, QString(), &outcome, &message, true);
    if (!impl)
        throw Error(message);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

QString Database::path() const
{
    return d->path;
}

// Answers null once the connection is closed, so callers must test it; liveHandle goes through
// checkedHandle instead, as Impl::db does.
sqlite3 *Database::handle() const
{
    return d->conn ? d->conn->db : nullptr;
}

sqlite3 *Database::liveHandle() const
{
    return detail::checkedHandle(d->conn);
}
}  // namespace dao
