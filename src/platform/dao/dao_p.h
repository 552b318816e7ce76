#pragma once
// Internals shared by the files of the database engine layer. Not for use
// outside src/platform/dao.

#include "platform/dao/dao.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <optional>

#include <sqlite3.h>

namespace dao::detail {

// One open SQLite connection, shared by the Database and the recordsets made
// from it, so that a recordset that outlives its Database fails cleanly
// instead of touching a closed handle.
struct Connection {
    sqlite3 *db = nullptr;
    ~Connection();
    // Takes the handle just opened; the layer finds the connection of a
    // handle that failed by it (of).
    void attach(sqlite3 *handle);
    void close();
    static Connection *of(sqlite3 *handle);

    // Prepared statements of Database::execute/scalar, reused by SQL text.
    // A statement is taken out of the cache while it runs, so a nested use
    // of the same text prepares its own.
    // (takeOrPrepare below takes from it or prepares.)
    sqlite3_stmt *take(const QString &sql);
    void giveBack(const QString &sql, sqlite3_stmt *stmt);
    QHash<QString, sqlite3_stmt *> cache;

    // Auto-increment keys handed out by addNew. The last key per table is
    // remembered while nothing else has changed on the connection (the
    // change counter and generation are unchanged), so a run of additions
    // asks the database only once. A key handed out but not yet written is
    // pending: it is recorded in sqlite_sequence before any other statement
    // of the layer runs, when its addition is cancelled, and at close.
    struct KeyState {
        qlonglong last = 0;
        sqlite3_int64 changes = -1;
        quint64 generation = 0;
    };
    QHash<QString, KeyState> keys;
    QHash<QString, qlonglong> pendingKeys;
    quint64 generation = 0;  // bumped by every statement run through Database
    quint64 rollbacks = 0;   // transaction levels rolled back (Database::rollbackCount)
    bool keyStateValid(const KeyState &k) const
    {
        return k.generation == generation && k.changes == sqlite3_total_changes64(db);
    }
    void flushPendingKeys();

    // Transactions (Database::begin, commit, rollback): the levels open.
    // SQLite itself rolls the whole transaction back on some errors (a full
    // disk, an I/O error, an interrupt), and the layer does on a replaced
    // file: every open level has failed then. Until the outermost level has
    // ended, no statement runs (each throws the failure), no level begins,
    // and every level's commit throws the failure.
    int depth = 0;
    bool wrote = false;            // the open transaction has written (its file was checked first)
    std::optional<Error> failure;  // what ended the open transaction under its levels
    bool transactionLost() const { return depth > 0 && (failure || (db && sqlite3_get_autocommit(db))); }
    // Before a statement: throws the failure while the levels of a
    // transaction that has ended are open.
    void requireLive();
    // After a statement failed with error: notes a transaction SQLite
    // rolled back.
    void noteError(const Error &error);
    // Rolls the open transaction back at once and fails its levels.
    void abandon(const Error &error);

    // The file under the path (see setFileReplacedHandler in dao.h): the
    // file as this connection last left it.
    struct FileMark {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        QByteArray header;         // the first 100 bytes
        unsigned dataVersion = 0;  // the engine's count of changes made through this connection
    };
    QString watchedPath;  // empty: not watched (read-only, in memory)
    FileMark mark;
    // The stamp the last commit of this connection wrote into the file's
    // header (its user version). In exclusive locking mode the engine's
    // change counter moves once per hold of the lock, not at each commit,
    // so a copy of the file taken since shares it; the stamp, new at every
    // commit, tells the file just committed from any copy.
    quint32 stamp = 0;
    // Inside a transaction about to commit that changed rows or the schema
    // since it began (noteTransactionBegun): writes a new stamp and answers
    // it; the caller keeps it (stamp) once the commit is through. A
    // transaction that changed nothing commits nothing and keeps the stamp.
    quint32 newStamp();
    void noteTransactionBegun();
    sqlite3_int64 changesAtBegin = 0;
    qint64 schemaAtBegin = 0;
    bool replaced = false;
    bool told = false;  // the program was told of the replaced file
    bool justTold = false;  // ... by the check now failing (refusal)
    // The kernel's word of every writer that closes the file (Linux): this
    // connection keeps its own descriptor open, so one closed is another
    // program's. Closed while this connection wrote, it may have put a copy
    // under the pages of the commit, which then agree with the connection
    // (header and stamp among them): the file is taken as replaced. Closed
    // while the connection wrote nothing, with the file's time and size as
    // they were, it only opened the file. -1: no such word.
    int writersWatch = -1;
    // Whether a writer other than this connection closed the file since the
    // last look (reads what the watch has gathered).
    bool anotherWriterClosed();
    // Starts watching the file just opened at path.
    void watchFile(const QString &path);
    // Whether the file at the path is still the one last left (or, once a
    // write of this connection is over, the one it left now). The first
    // time it is not, the open transaction is rolled back and the program
    // is told (setFileReplacedHandler), outside any transaction.
    bool fileIsOurs();
    // Before a write transaction, the first write inside one and its
    // commit: throws Error (fileReplaced) unless fileIsOurs().
    void checkFile();
    // Once a write of this connection is over (no transaction open): the
    // file as it is now is the one last left, when it agrees with what the
    // connection holds (its size and page count). A file moved away, or one
    // that does not agree, is replaced: strict throws (the write went
    // elsewhere); else that is left to the next check.
    void markFile(bool strict);
    Error replacedError() const;
    // replacedError, marked alreadyTold when the check that failed is the
    // one that told the program, or came after it in the same work (before
    // the user's next key or mouse press).
    Error refusal();

    // Committed writes (Database::writeCount). Counted whenever the
    // connection is back outside a transaction: one more when rows of the
    // main database changed since the last count, that is when the engine's
    // count of changed rows moved (not for schema changes alone) and the main
    // file's data version moved too (not for rows of temporary tables, nor
    // for rows written and rolled back).
    quint64 writes = 0;
    sqlite3_int64 countedChanges = 0;
    unsigned countedVersion = 0;
    void countWrites();

private:
    bool agreesWithConnection(qint64 size, const QByteArray &header) const;
};

// Brackets one run of a statement. Run outside a transaction, a statement
// that writes is a write transaction of its own: it runs only on the file
// the connection last left, and the file is marked anew after it. The first
// write inside a transaction checks the file too.
class WriteScope {
public:
    WriteScope(Connection &conn, sqlite3_stmt *stmt);
    ~WriteScope();
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    // The statement ran: marks the file (strictly).
    void done();

private:
    Connection &m_conn;
    bool m_own = false;
    bool m_began = false;  // the statement runs in a transaction of its own, begun here
};

using ConnectionPtr = std::shared_ptr<Connection>;

sqlite3 *checkedHandle(const ConnectionPtr &conn);

// The statement of sql, taken from the connection's cache or prepared now;
// the caller gives it back (Connection::giveBack) or finalizes it. nullptr
// for a text of blanks and comments only. A text of more than one statement
// is never cached: with `script`, *script is set and nullptr answered (the
// caller runs the statements one by one); without, it is refused (Error).
// Throws the engine's error when it cannot be prepared.
sqlite3_stmt *takeOrPrepare(const ConnectionPtr &conn, const QString &sql, bool *script = nullptr);

// Throws the engine's error on db: the full disk, an I/O error, a damaged
// or replaced file said in Russian, naming the file; the connection of db
// learns whether SQLite rolled its transaction back.
[[noreturn]] void throwSqlite(sqlite3 *db, int rc, const QString &sql = {});
// Runs a statement without parameters or rows (BEGIN, COMMIT, a pragma);
// throws the engine's error naming it.
void execPlain(sqlite3 *db, const char *sql);

// Owns one prepared statement.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql))
    {
        other.m_stmt = nullptr;
    }
    sqlite3_stmt *get() const { return m_stmt; }
    sqlite3_stmt *release()
    {
        sqlite3_stmt *s = m_stmt;
        m_stmt = nullptr;
        return s;
    }
    const QString &sql() const { return m_sql; }
    // SQLITE_ROW -> true, SQLITE_DONE -> false, anything else throws.
    bool step();

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// How a column's values are read back, chosen once from its declared type.
enum class ColumnKind : unsigned char {
    Plain,     // no declared type: SQLite's own value kind
    Boolean,   // BOOLEAN
    Integer,   // TINYINT, SMALLINT, INTEGER
    Real,      // FLOAT, DOUBLE
    DateTime,  // DATETIME
    Text,      // VARCHAR(n), TEXT
};

struct DeclaredType {
    FieldType type = FieldType::Memo;
    int textLength = 0;
    ColumnKind kind = ColumnKind::Plain;
    bool known = false;
};

// Maps a declared column type back to the engine's type (and the read kind).
DeclaredType parseDeclaredType(const char *decl);
// The declared type written for a field (without the key clause).
QString declaredTypeFor(const FieldDef &field);
// The column as created: name, declared type and a CHECK that refuses what
// the engine would refuse too (a text in a number field, a date in another
// form than ISO, a text longer than its field, a Yes/No other than -1 or 0).
QString columnDefinition(const FieldDef &field);

QVariant readColumn(sqlite3_stmt *stmt, int column, ColumnKind kind);
QVariant readValue(sqlite3_value *value);
// "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS" (or with 'T'); null QVariant when not one of them.
QVariant parseIsoDateTime(const char *text, int length);
enum class IsoForm { None, Date, Time, DateTime };
IsoForm parseIsoParts(const char *text, int length, QDate *date, QTime *time);

bool isIntegerType(int typeId);  // the QMetaType ids of whole numbers
void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value);
void bindParams(sqlite3 *db, sqlite3_stmt *stmt, const Params &params);

QString quoteName(const QString &name);

// Numbers as the user types them: a decimal comma (Russian) or a point,
// blanks around ignored. Returns false for anything else.
bool parseNumber(const QString &text, double *out);
NumberRead readNumber(const QString &text, double *out);
// A date, a time or both: "dd.MM.yyyy", ISO forms, "H:mm[:ss]".
QVariant parseDateText(const QString &text);
QString isoText(const QVariant &dateOrTime);

}  // namespace dao::detail

namespace dao {

class Database::Impl {
public:
    detail::ConnectionPtr conn;
    QString path;
    int changes = 0;  // rows changed by the last execute
    quint64 serial = nextSerial();
    static quint64 nextSerial();
    sqlite3 *db() const { return detail::checkedHandle(conn); }
};

namespace detail {
// The table's name as stored, matched without regard to case; empty when missing.
QString storedTableName(sqlite3 *db, const QString &name);
// The auto-increment (rowid alias) column of a table; empty when it has none.
QString autoIncrementColumn(sqlite3 *db, const QString &storedTable);
}  // namespace detail

}  // namespace dao
