// Transactions: the outermost level a transaction of SQLite's, nested
// levels savepoints, all failing together once SQLite or the file check
// has ended the transaction under them; the write count.

#include "platform/dao/dao_p.h"

namespace dao {

using detail::execPlain;

namespace {

// The connection whose transaction a commit or rollback ends: refused when
// the database is closed or no level is open.
detail::Connection &openLevels(const Database::Impl &d)
{
    if (!d.conn || !d.conn->db)
        throw Error(QStringLiteral("База данных закрыта"));
    if (d.conn->depth == 0)
        throw Error(QStringLiteral("Нет начатой транзакции"));
    return *d.conn;
}

}  // namespace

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
    detail::Connection &c = openLevels(*d);
    sqlite3 *db = c.db;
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
    detail::Connection &c = openLevels(*d);
    sqlite3 *db = c.db;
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
