#pragma once
// Which lots of a connection are spent (costing/stocklots.h says when a lot
// is), kept from one stock read to the next so that a reader of a few
// products skips their years of used-up lots without reading them.
//
// The summary holds every lot's product, whether its approved lines use it
// up and the day of its last approved line. It is made once from the lots
// and their lines, and kept as they change: the connection's pre-update hook
// notes every lot, expense document and write-off document a write touches
// (SQLite calls it for every row, a DELETE without WHERE included), and a
// touched lot is always read afresh until it is summed again. A lot is summed
// again only from what is committed: the lots touched in the transaction
// under way stay touched until it ends, so a rollback, of a savepoint too,
// never leaves a sum behind that the file no longer holds. A change of the
// schema, or of the file by another connection, makes the summary again.
// The summary is made when every write of the transaction under way was
// seen: on the first use outside a transaction, or in a transaction that
// began after the connection was first watched.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

#include <map>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace dao { class Database; }

namespace costing::detail {

class LotSummary {
public:
    // The connection's summary, made on its first use; it ends with the connection.
    static LotSummary &of(dao::Database &db);

    // The lots of these products that are not spent on `day` (ISO text), and
    // every touched lot whatever its product (the reader's own filter drops
    // the others); nullopt while the summary cannot be made yet.
    std::optional<QList<int>> unspentLots(dao::Database &db, const QList<int> &products, const QByteArray &day);

    LotSummary(const LotSummary &) = delete;
    LotSummary &operator=(const LotSummary &) = delete;

    // A lot's approved lines: the expense sum, the write-off sum and the
    // day of the last of them.
    struct LineSums {
        double expense = 0.0;
        double writeOff = 0.0;
        QByteArray lastDay;
    };

private:
    explicit LotSummary(sqlite3 *handle);
    ~LotSummary();

    struct Lot {
        int product = 0;
        bool spent = false;
        QByteArray lastDay;  // the day of the lot's last approved line (empty: none)
    };

    static void preUpdate(void *self, sqlite3 *handle, int op, const char *database, const char *table,
                          long long oldKey, long long newKey);
    static int transactionEnded(void *self);
    static void rolledBack(void *self);
    static void released(void *self);
    void touchLot(sqlite3_value *lot);
    void touch(QSet<int> &dirty, QSet<int> &now, long long key);

    void watch(dao::Database &db);
    bool versionsChanged(dao::Database &db);
    void resolveDocuments(dao::Database &db);
    void build(dao::Database &db);
    void sum(dao::Database &db, const QList<int> &lots);
    int putRow(sqlite3_stmt *st, const QHash<int, LineSums> &sums);  // a row (id, product, quantity); its id
    void put(int lotId, const Lot &lot);
    void drop(int lotId);

    sqlite3 *m_handle;
    bool m_watching = false;
    bool m_trusted = false;  // every write of the transaction under way was seen
    bool m_built = false;
    int m_expenseLot = -1;   // the column of id_storage in expense and in spisanie_point
    int m_writeOffLot = -1;
    long long m_schema = -1;
    long long m_data = -1;
    QHash<int, Lot> m_lots;
    QHash<int, QSet<int>> m_open;                         // by product: lots not spent
    QHash<int, std::multimap<QByteArray, int>> m_spent;  // by product: spent lots by their last day
    // Touched since they were summed, and touched in the transaction under way.
    QSet<int> m_dirtyLots, m_dirtyExpenses, m_dirtyWriteOffs;
    QSet<int> m_nowLots, m_nowExpenses, m_nowWriteOffs;
};

}  // namespace costing::detail
