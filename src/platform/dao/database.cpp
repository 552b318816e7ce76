// The database: opening, statements, definitions, stored queries and
// transactions.

#include "platform/dao/dao_p.h"
#include "platform/dao/rowreader.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

namespace dao {

using detail::quoteName;
using detail::Statement;

namespace {

// Where the layer remembers the table's own index names: SQLite's index
// names are global to the file while the engine's belong to one table.
// A row with an empty index_name marks a table that the layer created;
// an empty physical_name is the primary key held by the rowid itself.
const char kIndexTable[] = "_dao_indexes";

bool isHiddenTable(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
           || name.compare(QLatin1String(kIndexTable), Qt::CaseInsensitive) == 0;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

void execPlain(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        detail::throwSqlite(db, rc, QString::fromUtf8(sql));
}

QStringList masterNames(sqlite3 *db, const char *type)
{
    Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?1"));
    sqlite3_bind_text(st.get(), 1, type, -1, SQLITE_STATIC);
    QStringList out;
    while (st.step())
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return out;
}

bool hasIndexTable(sqlite3 *db)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    sqlite3_bind_text(st.get(), 1, kIndexTable, -1, SQLITE_STATIC);
    return st.step();
}

void ensureIndexTable(sqlite3 *db)
{
    execPlain(db,
              "CREATE TABLE IF NOT EXISTS _dao_indexes (table_name TEXT NOT NULL COLLATE NOCASE, "
              "index_name TEXT NOT NULL COLLATE NOCASE, physical_name TEXT NOT NULL, "
              "is_primary INTEGER NOT NULL DEFAULT 0)");
}

struct Column {
    QString name;
    QString declared;
    int pk = 0;
};

std::vector<Column> tableColumns(sqlite3 *db, const QString &table)
{
    Statement st(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    detail::bindValue(db, st.get(), 1, table);
    std::vector<Column> cols;
    while (st.step()) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
        c.declared = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
        c.pk = sqlite3_column_int(st.get(), 2);
        cols.push_back(c);
    }
    return cols;
}

// The column that aliases the rowid (INTEGER PRIMARY KEY), if any.
QString rowidColumn(const std::vector<Column> &cols)
{
    int pkCount = 0;
    const Column *pk = nullptr;
    for (const Column &c : cols)
        if (c.pk > 0) {
            ++pkCount;
            pk = &c;
        }
    if (pkCount == 1 && pk->declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return pk->name;
    return QString();
}

QString tableSql(sqlite3 *db, const QString &table)
{
    Statement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    detail::bindValue(db, st.get(), 1, table);
    return st.step() ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)))
                     : QString();
}

struct IndexPart {
    QString field;
    bool desc = false;
};

std::vector<IndexPart> parseIndexFields(const QString &fields)
{
    std::vector<IndexPart> parts;
    for (const QString &raw : fields.split(QLatin1Char(';'))) {
        QString p = raw.trimmed();
        if (p.isEmpty())
            continue;
        IndexPart part;
        // Only a leading sign is the direction: a field may be named "Кол-во".
        if (p.startsWith(QLatin1Char('+')) || p.startsWith(QLatin1Char('-'))) {
            part.desc = p.startsWith(QLatin1Char('-'));
            p = p.mid(1).trimmed();
        }
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            p = p.mid(1, p.size() - 2);
        if (p.isEmpty())
            continue;
        part.field = p;
        parts.push_back(part);
    }
    return parts;
}

struct IndexInfo {
    IndexDef def;
    QString physical;  // empty for the rowid primary key
};

std::vector<IndexInfo> tableIndexes(sqlite3 *db, const QString &table, const std::vector<Column> &cols)
{
    struct Physical {
        QString name;
        bool unique = false;
        QString origin;
        bool used = false;
    };
    std::vector<Physical> physical;
    {
        Statement st(db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC"));
        detail::bindValue(db, st.get(), 1, table);
        while (st.step()) {
            Physical p;
            p.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            p.unique = sqlite3_column_int(st.get(), 1) != 0;
            p.origin = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 2)));
            physical.push_back(p);
        }
    }
    auto fieldsOf = [db](const QString &index) {
        Statement st(db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"));
        detail::bindValue(db, st.get(), 1, index);
        QStringList parts;
        while (st.step()) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            parts << (sqlite3_column_int(st.get(), 1) ? QLatin1Char('-') : QLatin1Char('+')) + name;
        }
        return parts.join(QLatin1Char(';'));
    };
    const QString rowidCol = rowidColumn(cols);

    std::vector<IndexInfo> out;
    bool managed = false;
    if (hasIndexTable(db)) {
        Statement st(db, QStringLiteral("SELECT index_name, physical_name, is_primary FROM _dao_indexes "
                                        "WHERE table_name = ?1 ORDER BY rowid"));
        detail::bindValue(db, st.get(), 1, table);
        while (st.step()) {
            managed = true;
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
            const QString phys = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
            if (name.isEmpty())
                continue;
            IndexInfo info;
            info.def.name = name;
            info.def.primary = sqlite3_column_int(st.get(), 2) != 0;
            info.physical = phys;
            if (phys.isEmpty()) {
                if (rowidCol.isEmpty())
                    continue;
                info.def.fields = QLatin1Char('+') + rowidCol;
                info.def.unique = true;
            } else {
                auto it = std::find_if(physical.begin(), physical.end(),
                                       [&](const Physical &p) { return p.name == phys; });
                if (it == physical.end())
                    continue;
                it->used = true;
                info.def.unique = it->unique;
                info.def.fields = fieldsOf(phys);
            }
            out.push_back(info);
        }
    }
    if (!managed && !rowidCol.isEmpty()) {
        IndexInfo info;
        info.def.name = QStringLiteral("PrimaryKey");
        info.def.fields = QLatin1Char('+') + rowidCol;
        info.def.primary = true;
        info.def.unique = true;
        out.push_back(info);
    }
    for (const Physical &p : physical) {
        if (p.used)
            continue;
        IndexInfo info;
        info.physical = p.name;
        info.def.name = p.origin == QLatin1String("pk") ? QStringLiteral("PrimaryKey") : p.name;
        info.def.primary = p.origin == QLatin1String("pk");
        info.def.unique = p.unique;
        info.def.fields = fieldsOf(p.name);
        out.push_back(info);
    }
    return out;
}

QString requireTable(sqlite3 *db, const QString &name)
{
    const QString stored = detail::storedTableName(db, name);
    if (stored.isEmpty())
        throw Error(QStringLiteral("Таблица %1 не найдена").arg(name));
    return stored;
}

QString requireField(const std::vector<Column> &cols, const QString &table, const QString &field)
{
    for (const Column &c : cols)
        if (sameName(c.name, field))
            return c.name;
    throw Error(QStringLiteral("В таблице %1 нет поля %2").arg(table, field));
}

QString uniqueSchemaName(sqlite3 *db, const QString &base)
{
    const QStringList taken = masterNames(db, "index") + masterNames(db, "table") + masterNames(db, "view");
    QString name = base;
    for (int n = 2; std::any_of(taken.begin(), taken.end(),
                                [&](const QString &t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
         ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

void createIndexOn(sqlite3 *db, Database &database, const QString &table, const IndexDef &index)
{
    if (index.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя индекса таблицы %1").arg(table));
    const std::vector<Column> cols = tableColumns(db, table);
    for (const IndexInfo &i : tableIndexes(db, table, cols))
        if (sameName(i.def.name, index.name))
            throw Error(QStringLiteral("Индекс %1 таблицы %2 уже существует").arg(index.name, table));
    std::vector<IndexPart> parts = parseIndexFields(index.fields);
    if (parts.empty())
        throw Error(QStringLiteral("Индекс %1 таблицы %2 не содержит полей").arg(index.name, table));
    for (IndexPart &p : parts)
        p.field = requireField(cols, table, p.field);
    ensureIndexTable(db);

    const QString rowidCol = rowidColumn(cols);
    QString physical;
    if (index.primary && parts.size() == 1 && !parts[0].desc && !rowidCol.isEmpty() && parts[0].field == rowidCol) {
        // The rowid is the index already.
    } else {
        physical = uniqueSchemaName(db, table + QStringLiteral("__") + index.name);
        QStringList list;
        for (const IndexPart &p : parts)
            list << quoteName(p.field) + (p.desc ? QStringLiteral(" DESC") : QString());
        database.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                                  quoteName(physical), quoteName(table), list.join(QStringLiteral(", "))));
    }
    database.execute(QStringLiteral("INSERT INTO _dao_indexes (table_name, index_name, physical_name, is_primary) "
                                    "VALUES (?, ?, ?, ?)"),
                     {table, index.name, physical, index.primary ? 1 : 0});
}

void dropIndexOn(Database &database, const IndexInfo &info, const QString &table)
{
    if (!info.physical.isEmpty())
        database.execute(QStringLiteral("DROP INDEX %1").arg(quoteName(info.physical)));
    if (hasIndexTable(database.handle()))
        database.execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ? AND index_name = ?"),
                         {table, info.def.name});
}

void setupConnection(sqlite3 *db)
{
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 0);
    registerFunctions(db);
}

}  // namespace

// ---------------------------------------------------------------------------

namespace detail {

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

bool Connection::fileIsOurs()
{
    if (watchedPath.isEmpty() || !db)
        return true;
    if (!replaced) {
        const FileState now = fileAt(watchedPath);
        if (!now.exists || now.device != mark.device || now.inode != mark.inode) {
            replaced = true;
        } else if (dataVersion(db) != mark.dataVersion) {
            // Changed through this connection since the mark was taken: the
            // file is ours as it is, when it agrees with the connection.
            const QByteArray header = fileHeader(db);
            if (agreesWithConnection(now.size, header))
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
        if (const auto &handler = replacedHandler())
            handler(watchedPath);
    }
    return false;
}

void Connection::checkFile()
{
    if (!fileIsOurs())
        throw replacedError();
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
    if (!now.exists || now.device != mark.device || now.inode != mark.inode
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

QString storedTableName(sqlite3 *db, const QString &name)
{
    const QStringList names = masterNames(db, "table");
    for (const QString &n : names)
        if (n == name)
            return n;
    for (const QString &n : names)
        if (sameName(n, name))
            return n;
    return QString();
}

QString autoIncrementColumn(sqlite3 *db, const QString &storedTable)
{
    const QString col = rowidColumn(tableColumns(db, storedTable));
    if (col.isEmpty() || !tableSql(db, storedTable).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return QString();
    return col;
}

}  // namespace detail

// ---------------------------------------------------------------------------

static_assert(Error::FileReplacedCode == SQLITE_READONLY_DBMOVED);

void setFileReplacedHandler(std::function<void(const QString &path)> handler)
{
    detail::replacedHandler() = std::move(handler);
}

QString fileReplacedMessage(const QString &path)
{
    return QStringLiteral("Файл базы данных \"") + QDir::toNativeSeparators(path)
           + QStringLiteral("\" заменен другим файлом или изменен другой программой во время работы с ним. Чтобы не "
                            "испортить его, программа больше ничего в него не записывает: последние изменения не "
                            "сохранены. Завершите работу программы и запустите ее снова — она откроет файл, который "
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

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

quint64 Database::Impl::nextSerial()
{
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
        if (d->conn->db && d->conn->depth > 0 && !sqlite3_get_autocommit(d->conn->db)) {
            sqlite3_exec(d->conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            try {
                d->conn->flushPendingKeys();
            } catch (const Error &) {
                // Closing goes on; an unrecorded key is only a key used twice later.
            }
        }
        d->conn->close();
    }
}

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
        const int primary = rc & 0xff;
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
    if (rc != SQLITE_OK)
        return classify(rc);
    if (readOnly) {
        auto impl = std::make_unique<Database::Impl>();
        impl->conn = std::make_shared<detail::Connection>();
        impl->conn->attach(db);
        impl->path = path;
        if (outcome)
            *outcome = OpenOutcome::Opened;
        return impl;
    }
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(OpenOutcome::ReadOnly, QStringLiteral("Файл базы данных доступен только для чтения"));
    // Take the exclusive lock now and keep it. In exclusive locking mode the
    // lock of a transaction stays after it ends, so nothing is written to a
    // file that may still turn out to be another program's.
    rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return classify(rc);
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
    if (!path.isEmpty())
        impl->conn->watchFile(path);
    if (outcome)
        *outcome = OpenOutcome::Opened;
    if (message)
        message->clear();
    return impl;
}

std::unique_ptr<Database> Database::open(const QString &path, OpenOutcome *outcome, QString *message)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        if (outcome)
            *outcome = OpenOutcome::Missing;
        if (message)
            *message = QStringLiteral("Файл не найден: %1").arg(path);
        return nullptr;
    }
    if (info.size() == 0) {
        if (outcome)
            *outcome = OpenOutcome::NotADatabase;
        if (message)
            *message = QStringLiteral("Файл пуст: %1").arg(path);
        return nullptr;
    }
    if (!QFileInfo(info.absolutePath()).isWritable() || !info.isWritable()) {
        // The engine writes its journal beside the file.
        if (outcome)
            *outcome = OpenOutcome::ReadOnly;
        if (message)
            *message = QStringLiteral("Нет права записи: %1").arg(info.isWritable() ? info.absolutePath() : path);
        return nullptr;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        if (outcome)
            *outcome = (rc & 0xff) == SQLITE_CANTOPEN && !QFileInfo::exists(path) ? OpenOutcome::Missing
                       : (rc & 0xff) == SQLITE_BUSY                                 ? OpenOutcome::Locked
                                                                                    : OpenOutcome::NotADatabase;
        if (message)
            *message = msg;
        return nullptr;
    }
    auto impl = finishOpen(db, path, outcome, message, false);
    return impl ? std::unique_ptr<Database>(new Database(std::move(impl))) : nullptr;
}

std::unique_ptr<Database> Database::openReadOnly(const QString &path, OpenOutcome *outcome, QString *message)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() == 0) {
        if (outcome)
            *outcome = info.exists() ? OpenOutcome::NotADatabase : OpenOutcome::Missing;
        if (message)
            *message = QStringLiteral("Файл не найден или пуст: %1").arg(path);
        return nullptr;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        if (outcome)
            *outcome = (rc & 0xff) == SQLITE_BUSY ? OpenOutcome::Locked : OpenOutcome::NotADatabase;
        if (message)
            *message = msg;
        return nullptr;
    }
    auto impl = finishOpen(db, path, outcome, message, false, true);
    return impl ? std::unique_ptr<Database>(new Database(std::move(impl))) : nullptr;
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
    auto impl = finishOpen(db, QString(), &outcome, &message, true);
    if (!impl)
        throw Error(message);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

QString Database::path() const
{
    return d->path;
}

sqlite3 *Database::handle() const
{
    return d->conn ? d->conn->db : nullptr;
}

sqlite3 *Database::liveHandle() const
{
    return detail::checkedHandle(d->conn);
}

// ---------------------------------------------------------------------------

namespace {

bool onlyBlanks(const char *p)
{
    // Blanks, semicolons and comments may follow the last statement.
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            if (!end)
                return true;
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// The first statement of `text` (UTF-8, NUL-terminated) prepared on db, or
// nullptr for blanks and comments only. *tail: where the text goes on after
// it, nullptr when only blanks, semicolons and comments follow. Throws the
// engine's error naming `sql`.
sqlite3_stmt *prepareFirst(sqlite3 *db, const char *text, int size, const QString &sql, const char **tail)
{
    sqlite3_stmt *stmt = nullptr;
    const char *rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, text, size, &stmt, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        detail::throwSqlite(db, rc, sql);
    }
    *tail = rest && !onlyBlanks(rest) ? rest : nullptr;
    return stmt;
}

}  // namespace

sqlite3_stmt *detail::takeOrPrepare(const ConnectionPtr &conn, const QString &sql, bool *script)
{
    sqlite3 *db = checkedHandle(conn);
    if (sqlite3_stmt *cached = conn->take(sql))
        return cached;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *stmt = prepareFirst(db, text.constData(), int(text.size()), sql, &tail);
    if (!tail)
        return stmt;
    // More than one statement: never cached, as the first would then run
    // alone for the whole text.
    sqlite3_finalize(stmt);
    if (!script)
        throw Error(QStringLiteral("Запрос может содержать только один оператор"), 0, sql);
    *script = true;
    return nullptr;
}

namespace {

// Runs fn on a prepared statement of sql, taken from and given back to the
// connection's cache. A text of several statements runs them one by one
// (then only without parameters).
template <typename Bind, typename Fn>
void withBoundStatement(const detail::ConnectionPtr &conn, const QString &sql, bool bound, Bind &&bind, Fn &&fn)
{
    sqlite3 *db = detail::checkedHandle(conn);
    bool script = false;
    sqlite3_stmt *stmt = detail::takeOrPrepare(conn, sql, &script);
    if (script) {
        // Each statement in turn.
        if (bound)
            throw Error(QStringLiteral("Параметры можно передать только одному оператору"), 0, sql);
        const QByteArray text = sql.toUtf8();
        const char *p = text.constData();
        const char *end = p + text.size();
        while (p) {
            const char *tail = nullptr;
            stmt = prepareFirst(db, p, int(end - p), QString::fromUtf8(p, int(end - p)), &tail);
            if (!stmt)
                break;
            struct Fin {
                sqlite3_stmt *s;
                ~Fin() { sqlite3_finalize(s); }
            } fin{stmt};
            fn(db, stmt);
            p = tail;
        }
        return;
    }
    if (!stmt)
        return;  // only blanks or comments
    struct Back {
        const detail::ConnectionPtr &conn;
        const QString &sql;
        sqlite3_stmt *s;
        ~Back() { conn->giveBack(sql, s); }
    } back{conn, sql, stmt};
    bind(db, stmt);
    fn(db, stmt);
}

template <typename Fn>
void withStatement(const detail::ConnectionPtr &conn, const QString &sql, const Params &params, Fn &&fn)
{
    withBoundStatement(
        conn, sql, !params.isEmpty(), [&](sqlite3 *db, sqlite3_stmt *stmt) { detail::bindParams(db, stmt, params); },
        std::forward<Fn>(fn));
}

}  // namespace

void Database::execute(const QString &sql, const Params &params)
{
    executeBound(sql, !params.isEmpty(), [&](sqlite3 *db, sqlite3_stmt *stmt) { detail::bindParams(db, stmt, params); });
}

void Database::executeBound(const QString &sql, bool bound, const std::function<void(sqlite3 *, sqlite3_stmt *)> &bind)
{
    detail::checkedHandle(d->conn);
    d->conn->flushPendingKeys();
    ++d->conn->generation;
    withBoundStatement(d->conn, sql, bound, bind, [&](sqlite3 *db, sqlite3_stmt *stmt) {
        detail::WriteScope scope(*d->conn, stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(stmt)));
        d->changes = sqlite3_changes(db);
        scope.done();
    });
}

PreparedStatement::PreparedStatement(Database &db, const QString &sql) : m_db(db), m_sql(sql)
{
    sqlite3 *h = detail::checkedHandle(db.d->conn);
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    m_stmt = prepareFirst(h, text.constData(), int(text.size()), sql, &tail);
    if (!m_stmt || tail) {
        sqlite3_finalize(m_stmt);
        throw Error(QStringLiteral("Подготовить можно только один оператор"), 0, sql);
    }
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_stmt);
}

void PreparedStatement::execute(const Params &params)
{
    const detail::ConnectionPtr &conn = m_db.d->conn;
    sqlite3 *h = detail::checkedHandle(conn);
    conn->flushPendingKeys();
    ++conn->generation;
    struct Reset {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{m_stmt};
    detail::bindParams(h, m_stmt, params);
    detail::WriteScope scope(*conn, m_stmt);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        detail::throwSqlite(h, rc, m_sql);
    m_db.d->changes = sqlite3_changes(h);
    scope.done();
}

void insertRows(Database &db, const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return;
    const int width = int(columns.isEmpty() ? rows.front().size() : columns.size());
    if (width == 0)
        throw Error(QStringLiteral("Нет значений для вставки"), 0, table);
    for (const QVariantList &row : rows)
        if (row.size() != width)
            throw Error(QStringLiteral("Строке для вставки нужно значений: %1, передано: %2").arg(width).arg(row.size()),
                        0, table);
    // 999 parameters: the least limit an engine build has.
    const size_t chunk = size_t(std::max(1, 999 / width));
    const QString head = QStringLiteral("INSERT INTO ") + table
                         + (columns.isEmpty() ? QString() : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'))
                         + QStringLiteral(" VALUES ");
    const QString one = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    auto statement = [&](size_t count) { return head + QStringList(int(count), one).join(QLatin1Char(',')); };
    const QString full = statement(std::min(chunk, rows.size()));
    for (size_t start = 0; start < rows.size(); start += chunk) {
        const size_t end = std::min(rows.size(), start + chunk);
        // Each value bound from its row, in place.
        db.executeBound(end - start == std::min(chunk, rows.size()) ? full : statement(end - start), true,
                        [&](sqlite3 *h, sqlite3_stmt *stmt) {
                            int index = 1;
                            for (size_t i = start; i < end; ++i)
                                for (const QVariant &value : rows[i])
                                    detail::bindValue(h, stmt, index++, value);
                        });
    }
}

namespace {

// Whether `value`, written into a number column, would be stored as the
// reader's column holds it now.
bool storedAs(const RowReader &stored, int column, const QVariant &value)
{
    if (stored.isNull(column) || value.isNull())
        return stored.isNull(column) && value.isNull();
    const RowReader::Type type = stored.type(column);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return type == RowReader::Type::Integer ? stored.toInt64(column) == value.toLongLong()
                                                : type == RowReader::Type::Double && stored.toDouble(column) == value.toDouble();
    case QMetaType::Double:
        return (type == RowReader::Type::Double || type == RowReader::Type::Integer) &&
               stored.toDouble(column) == value.toDouble();
    default: return false;
    }
}

}  // namespace

int replaceRows(Database &db, const QString &table, const QString &key, const QString &ownerColumn,
                const QVariant &owner, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    const int width = int(columns.size());
    for (const QVariantList &row : rows)
        if (row.size() != width)
            throw Error(QStringLiteral("В строке %1 значений, а полей %2").arg(row.size()).arg(width), 0, table);
    size_t kept = 0;
    std::optional<qint64> firstGone;  // the key of the owner's first row that does not stay
    {
        RowReader stored(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                 .arg(key, columns.join(QStringLiteral(", ")), table, ownerColumn),
                         {owner});
        while (stored.next()) {
            bool same = kept < rows.size();
            for (int c = 0; same && c < width; ++c)
                same = storedAs(stored, c + 1, rows[kept][c]);
            if (!same) {
                firstGone = stored.toInt64(0);
                break;
            }
            ++kept;
        }
    }
    if (firstGone)
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 >= ?").arg(table, ownerColumn, key),
                   {owner, *firstGone});
    if (kept < rows.size())
        insertRows(db, table, columns, std::vector<QVariantList>(rows.begin() + std::ptrdiff_t(kept), rows.end()));
    return int(kept);
}

int Database::changes() const
{
    return d->changes;
}

qlonglong Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(d->db());
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    QVariant result;
    withStatement(d->conn, sql, params, [&](sqlite3 *db, sqlite3_stmt *stmt) {
        detail::WriteScope scope(*d->conn, stmt);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            result = detail::readColumn(stmt, 0, detail::parseDeclaredType(sqlite3_column_decltype(stmt, 0)).kind);
        } else if (rc != SQLITE_DONE) {
            detail::throwSqlite(db, rc, QString::fromUtf8(sqlite3_sql(stmt)));
        }
        if (rc == SQLITE_ROW)
            sqlite3_reset(stmt);  // a write is over only once its statement is
        scope.done();
    });
    return result;
}

// ---------------------------------------------------------------------------
// Definitions

QStringList Database::tableNames() const
{
    QStringList out;
    for (const QString &n : masterNames(d->db(), "table"))
        if (!isHiddenTable(n))
            out << n;
    return out;
}

bool Database::hasTable(const QString &name) const
{
    return !tableNameAsStored(name).isEmpty();
}

QString Database::tableNameAsStored(const QString &name) const
{
    const QString stored = detail::storedTableName(d->db(), name);
    return isHiddenTable(stored) ? QString() : stored;
}

namespace {

FieldDef fieldOfColumn(const Column &c, const QString &autoCol)
{
    FieldDef f;
    f.name = c.name;
    const detail::DeclaredType t = detail::parseDeclaredType(c.declared.toUtf8().constData());
    f.type = t.known ? t.type : FieldType::Memo;
    f.size = fieldWidth(f.type, t.textLength);
    if (!autoCol.isEmpty() && c.name == autoCol)
        f.attributes = FixedField | AutoIncrField;
    else if (f.type == FieldType::Text || f.type == FieldType::Memo)
        f.attributes = VariableField;
    else
        f.attributes = FixedField;
    return f;
}

}  // namespace

TableDef Database::tableDef(const QString &table) const
{
    sqlite3 *db = d->db();
    TableDef def;
    def.name = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, def.name);
    const QString autoCol = detail::autoIncrementColumn(db, def.name);
    for (const Column &c : cols)
        def.fields.push_back(fieldOfColumn(c, autoCol));
    for (const IndexInfo &i : tableIndexes(db, def.name, cols))
        def.indexes.push_back(i.def);
    return def;
}

// One read of the table's columns; the table's text only for its key.
std::optional<FieldDef> Database::fieldDef(const QString &table, const QString &field) const
{
    sqlite3 *db = d->db();
    const QString stored = tableNameAsStored(table);
    if (stored.isEmpty())
        return std::nullopt;
    const std::vector<Column> cols = tableColumns(db, stored);
    for (const Column &c : cols) {
        if (!sameName(c.name, field))
            continue;
        QString autoCol;
        if (rowidColumn(cols) == c.name
            && tableSql(db, stored).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            autoCol = c.name;
        return fieldOfColumn(c, autoCol);
    }
    return std::nullopt;
}

std::optional<IndexDef> Database::indexDef(const QString &table, const QString &index) const
{
    if (!hasTable(table))
        return std::nullopt;
    for (const IndexDef &i : tableDef(table).indexes)
        if (sameName(i.name, index))
            return i;
    return std::nullopt;
}

void Database::createTable(const TableDef &def)
{
    sqlite3 *db = d->db();
    if (def.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя таблицы"));
    if (hasTable(def.name) || !detail::storedTableName(db, def.name).isEmpty())
        throw Error(QStringLiteral("Таблица %1 уже существует").arg(def.name));
    if (def.fields.empty())
        throw Error(QStringLiteral("Таблица %1 не содержит полей").arg(def.name));
    QStringList cols;
    bool haveAuto = false;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (f.name.trimmed().isEmpty())
            throw Error(QStringLiteral("Не задано имя поля таблицы %1").arg(def.name));
        for (size_t j = 0; j < i; ++j)
            if (sameName(def.fields[j].name, f.name))
                throw Error(QStringLiteral("Поле %1 таблицы %2 задано дважды").arg(f.name, def.name));
        if (f.isAutoIncrement()) {
            if (f.type != FieldType::Long || haveAuto)
                throw Error(QStringLiteral("Поле %1 таблицы %2 не может быть счётчиком").arg(f.name, def.name));
            haveAuto = true;
            cols << quoteName(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            cols << detail::columnDefinition(f);
        }
    }
    Transaction tr(*this);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(def.name), cols.join(QStringLiteral(", "))));
    ensureIndexTable(db);
    // Rows left by a table of that name dropped behind the layer's back.
    execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ?"), {def.name});
    execute(QStringLiteral("INSERT INTO _dao_indexes (table_name, index_name, physical_name, is_primary) "
                           "VALUES (?, '', '', 0)"),
            {def.name});
    for (const IndexDef &index : def.indexes)
        createIndexOn(db, *this, def.name, index);
    tr.commit();
}

void Database::dropTable(const QString &table)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    Transaction tr(*this);
    execute(QStringLiteral("DROP TABLE %1").arg(quoteName(stored)));
    if (hasIndexTable(db))
        execute(QStringLiteral("DELETE FROM _dao_indexes WHERE table_name = ?"), {stored});
    tr.commit();
}

void Database::renameTable(const QString &from, const QString &to)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, from);
    if (stored == to)
        return;
    if (to.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано новое имя таблицы %1").arg(stored));
    const QString other = detail::storedTableName(db, to);
    if (!other.isEmpty() && other != stored)
        throw Error(QStringLiteral("Таблица %1 уже существует").arg(to));
    Transaction tr(*this);
    if (sameName(stored, to)) {
        // Only the letter case changes: SQLite sees the same name, go round.
        const QString temp = stored + QStringLiteral("__dao_rename");
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(temp)));
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(temp), quoteName(to)));
    } else {
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(to)));
    }
    if (hasIndexTable(db))
        execute(QStringLiteral("UPDATE _dao_indexes SET table_name = ? WHERE table_name = ?"), {to, stored});
    tr.commit();
}

void Database::addField(const QString &table, const FieldDef &field)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    if (field.isAutoIncrement())
        throw Error(QStringLiteral("Счётчик %1 нельзя добавить в существующую таблицу %2").arg(field.name, stored));
    if (field.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя поля таблицы %1").arg(stored));
    for (const Column &c : tableColumns(db, stored))
        if (sameName(c.name, field.name))
            throw Error(QStringLiteral("Поле %1 таблицы %2 уже существует").arg(field.name, stored));
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(stored), detail::columnDefinition(field)));
}

void Database::renameField(const QString &table, const QString &from, const QString &to)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, stored);
    const QString field = requireField(cols, stored, from);
    if (field == to)
        return;
    if (to.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано новое имя поля %1").arg(field));
    for (const Column &c : cols)
        if (c.name != field && sameName(c.name, to))
            throw Error(QStringLiteral("Поле %1 таблицы %2 уже существует").arg(to, stored));
    Transaction tr(*this);
    if (sameName(field, to)) {
        const QString temp = field + QStringLiteral("__dao_rename");
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(field), quoteName(temp)));
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(temp), quoteName(to)));
    } else {
        execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                    .arg(quoteName(stored), quoteName(field), quoteName(to)));
    }
    tr.commit();
}

void Database::dropField(const QString &table, const QString &field)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    const std::vector<Column> cols = tableColumns(db, stored);
    const QString name = requireField(cols, stored, field);
    Transaction tr(*this);
    // The field's indexes go with it.
    for (const IndexInfo &info : tableIndexes(db, stored, cols)) {
        for (const IndexPart &p : parseIndexFields(info.def.fields)) {
            if (p.field == name) {
                dropIndexOn(*this, info, stored);
                break;
            }
        }
    }
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(stored), quoteName(name)));
    tr.commit();
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    Transaction tr(*this);
    createIndexOn(db, *this, stored, index);
    tr.commit();
}

void Database::dropIndex(const QString &table, const QString &index)
{
    sqlite3 *db = d->db();
    const QString stored = requireTable(db, table);
    for (const IndexInfo &info : tableIndexes(db, stored, tableColumns(db, stored))) {
        if (sameName(info.def.name, index)) {
            Transaction tr(*this);
            dropIndexOn(*this, info, stored);
            tr.commit();
            return;
        }
    }
    throw Error(QStringLiteral("В таблице %1 нет индекса %2").arg(stored, index));
}

// ---------------------------------------------------------------------------
// Stored queries

QStringList Database::triggerNames() const
{
    return masterNames(d->db(), "trigger");
}

QStringList Database::queryNames() const
{
    return masterNames(d->db(), "view");
}

bool Database::hasQuery(const QString &name) const
{
    for (const QString &n : queryNames())
        if (sameName(n, name))
            return true;
    return false;
}

static QString viewBody(const QString &sql)
{
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    return body.trimmed();
}

void Database::createQuery(const QString &name, const QString &sql)
{
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral("Не задано имя запроса"));
    if (hasQuery(name))
        throw Error(QStringLiteral("Запрос %1 уже существует").arg(name));
    execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteName(name), viewBody(sql)));
}

void Database::replaceQuery(const QString &name, const QString &sql)
{
    Transaction tr(*this);
    deleteQuery(name);
    createQuery(name, sql);
    tr.commit();
}

void Database::deleteQuery(const QString &name)
{
    for (const QString &n : queryNames()) {
        if (sameName(n, name)) {
            execute(QStringLiteral("DROP VIEW %1").arg(quoteName(n)));
            return;
        }
    }
}

int Database::deleteQueriesByPrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        throw Error(QStringLiteral("Не задано начало имён удаляемых запросов"));
    const QString folded = prefix.toCaseFolded();
    int count = 0;
    Transaction tr(*this);
    for (const QString &n : queryNames()) {
        if (n.startsWith(prefix, Qt::CaseInsensitive) || n.toCaseFolded().startsWith(folded)) {
            execute(QStringLiteral("DROP VIEW %1").arg(quoteName(n)));
            ++count;
        }
    }
    tr.commit();
    return count;
}

// ---------------------------------------------------------------------------
// Transactions

void Database::begin()
{
    sqlite3 *db = d->db();  // a level of a transaction that has ended begins none
    detail::Connection &c = *d->conn;
    if (c.depth == 0) {
        if (sqlite3_get_autocommit(db))
            c.checkFile();
        execPlain(db, "BEGIN");
        c.wrote = false;
        c.noteTransactionBegun();
    } else {
        execPlain(db, QStringLiteral("SAVEPOINT dao_sp%1").arg(c.depth).toUtf8().constData());
    }
    ++c.depth;
}

void Database::commit()
{
    if (!d->conn || !d->conn->db)
        throw Error(QStringLiteral("База данных закрыта"));
    detail::Connection &c = *d->conn;
    sqlite3 *db = c.db;
    if (c.depth == 0)
        throw Error(QStringLiteral("Нет начатой транзакции"));
    // A transaction that has ended under its levels commits at none of
    // them; its levels end by rolling back.
    c.requireLive();
    if (c.depth == 1) {
        c.checkFile();  // a replaced file: rolled back, nothing written
        const quint32 stamp = c.newStamp();
        execPlain(db, "COMMIT");
        c.depth = 0;
        c.stamp = stamp;
        c.countWrites();
        c.markFile(true);
    } else {
        execPlain(db, QStringLiteral("RELEASE dao_sp%1").arg(c.depth - 1).toUtf8().constData());
        --c.depth;
    }
}

void Database::rollback()
{
    if (!d->conn || !d->conn->db)
        throw Error(QStringLiteral("База данных закрыта"));
    detail::Connection &c = *d->conn;
    sqlite3 *db = c.db;
    if (c.depth == 0)
        throw Error(QStringLiteral("Нет начатой транзакции"));
    // The level ends whatever happens below.
    const int level = c.depth--;
    ++c.generation;  // remembered keys may belong to rolled back rows
    ++c.rollbacks;
    if (c.failure || sqlite3_get_autocommit(db)) {
        // Rolled back already, by SQLite after an error or for a replaced
        // file; SQLite may have put back pages of a failed commit.
        c.countWrites();  // nothing was committed: the count only catches up
        if (c.depth == 0) {
            c.failure.reset();
            c.markFile(false);
        }
        return;
    }
    if (level == 1) {
        execPlain(db, "ROLLBACK");  // the file is as it was: nothing reached it before the commit
        c.countWrites();
    } else {
        const QByteArray name = QStringLiteral("dao_sp%1").arg(level - 1).toUtf8();
        execPlain(db, ("ROLLBACK TO " + name).constData());
        execPlain(db, ("RELEASE " + name).constData());
    }
}

int Database::transactionDepth() const
{
    return d->conn ? d->conn->depth : 0;
}

bool Database::transactionFailed() const
{
    return d->conn && d->conn->transactionLost();
}

bool Database::failsOuterLevels(const Error &error) const
{
    return transactionDepth() > 0 && (transactionFailed() || error.fileFailure());
}

quint64 Database::writeCount() const
{
    return d->conn ? d->conn->writes : 0;
}

quint64 Database::rollbackCount() const
{
    return d->conn ? d->conn->rollbacks : 0;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (...) {
            // A destructor cannot report; the depth is restored either way.
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

}  // namespace dao
