#include "costing/lotsummary.h"

#include "costing/rawquery.h"
#include "platform/dao/dao.h"

// The pre-update hook is built into the system library; its header declares
// it only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace costing::detail {

namespace {

// A balance this close to 0 (in the lot's unit) is a lot used up to the
// last gram that kept a binary remainder.
constexpr double SpentWithin = 1e-9;

QHash<sqlite3 *, LotSummary *> &summaries()
{
    static QHash<sqlite3 *, LotSummary *> all;
    return all;
}

void noFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_null(context);
}

bool named(const char *name, const char *wanted)
{
    return sqlite3_stricmp(name, wanted) == 0;
}

// The position of a table's column, -1 when it has none.
int columnOf(dao::Database &db, const char *table, const char *column)
{
    int found = -1;
    forEachRow(db, QStringLiteral("SELECT cid, name FROM pragma_table_info(?)"), {QString::fromLatin1(table)},
               [&](sqlite3_stmt *st) {
                   if (named(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), column))
                       found = sqlite3_column_int(st, 0);
               });
    return found;
}

long long pragmaNumber(dao::Database &db, const QString &pragma)
{
    long long value = -1;
    forEachRow(db, pragma, {}, [&](sqlite3_stmt *st) { value = sqlite3_column_int64(st, 0); });
    return value;
}

QByteArray textOf(sqlite3_stmt *st, int column)
{
    if (sqlite3_column_type(st, column) == SQLITE_NULL)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
}

// The approved lines of the lots (all of them when `lots` is null), summed
// as a balance on a day sums them: a document without a date never weighs.
using LineSums = LotSummary::LineSums;
QHash<int, LineSums> lineSums(dao::Database &db, const QString *lots)
{
    QHash<int, LineSums> sums;
    auto onlyThese = [&](const char *column) {
        return lots ? QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?))").arg(QLatin1String(column)) : QString();
    };
    const QVariantList params = lots ? QVariantList{*lots} : QVariantList{};
    auto read = [&](const QString &sql, bool expense) {
        forEachRow(db, sql, params, [&](sqlite3_stmt *st) {
            LineSums &s = sums[sqlite3_column_int(st, 0)];
            (expense ? s.expense : s.writeOff) = sqlite3_column_double(st, 1);
            const QByteArray day = textOf(st, 2);
            if (s.lastDay.isNull() || s.lastDay < day)
                s.lastDay = day;
        });
    };
    read(QStringLiteral("SELECT e.id_storage, sum(e.quantity), max(substr(d.ddate, 1, 10)) FROM expense AS e "
                        "JOIN expence_docum AS d ON d.id = e.id_expence_docum "
                        "WHERE d.status = -1 AND d.ddate IS NOT NULL AND e.id_storage IS NOT NULL") +
             onlyThese("e.id_storage") + QStringLiteral(" GROUP BY e.id_storage"),
         true);
    read(QStringLiteral("SELECT sp.id_storage, sum(sp.quantity), max(substr(w.wdate, 1, 10)) FROM spisanie_point AS sp "
                        "JOIN spisanie AS w ON w.id = sp.id_spisanie "
                        "WHERE w.status = -1 AND w.wdate IS NOT NULL AND sp.id_storage IS NOT NULL") +
             onlyThese("sp.id_storage") + QStringLiteral(" GROUP BY sp.id_storage"),
         false);
    return sums;
}

}  // namespace

LotSummary &LotSummary::of(dao::Database &db)
{
    sqlite3 *handle = db.handle();
    if (LotSummary *known = summaries().value(handle))
        return *known;
    auto *made = new LotSummary(handle);
    summaries().insert(handle, made);
    // Kept as the data of a function of the connection's own, which SQLite
    // releases as the connection closes (or at once, when it cannot be made).
    if (sqlite3_create_function_v2(handle, "velmora_lot_summary", 0, SQLITE_UTF8, made, noFunction, nullptr, nullptr,
                                   released) != SQLITE_OK)
        throw dao::Error(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle), QString());
    return *made;
}

LotSummary::LotSummary(sqlite3 *handle) : m_handle(handle) {}

LotSummary::~LotSummary() = default;

void LotSummary::released(void *self)
{
    auto *summary = static_cast<LotSummary *>(self);
    summaries().remove(summary->m_handle);
    delete summary;
}

void LotSummary::touch(QSet<int> &dirty, QSet<int> &now, long long key)
{
    dirty.insert(int(key));
    now.insert(int(key));
}

void LotSummary::touchLot(sqlite3_value *lot)
{
    if (lot && sqlite3_value_type(lot) != SQLITE_NULL)
        touch(m_dirtyLots, m_nowLots, sqlite3_value_int64(lot));
}

void LotSummary::preUpdate(void *self, sqlite3 *handle, int op, const char *database, const char *table,
                           long long oldKey, long long newKey)
{
    auto *s = static_cast<LotSummary *>(self);
    if (!named(database, "main"))
        return;
    const bool expense = named(table, "expense");
    if (expense || named(table, "spisanie_point")) {
        const int column = expense ? s->m_expenseLot : s->m_writeOffLot;
        if (column < 0) {
            // A line whose lot cannot be told: nothing summed can be trusted.
            s->m_built = false;
            s->m_trusted = false;
            return;
        }
        sqlite3_value *lot = nullptr;
        if (op != SQLITE_INSERT && sqlite3_preupdate_old(handle, column, &lot) == SQLITE_OK)
            s->touchLot(lot);
        if (op != SQLITE_DELETE && sqlite3_preupdate_new(handle, column, &lot) == SQLITE_OK)
            s->touchLot(lot);
        return;
    }
    QSet<int> *dirty = nullptr, *now = nullptr;
    if (named(table, "storage")) {
        dirty = &s->m_dirtyLots;
        now = &s->m_nowLots;
    } else if (named(table, "expence_docum")) {
        dirty = &s->m_dirtyExpenses;
        now = &s->m_nowExpenses;
    } else if (named(table, "spisanie")) {
        dirty = &s->m_dirtyWriteOffs;
        now = &s->m_nowWriteOffs;
    } else {
        return;
    }
    if (op != SQLITE_INSERT)
        s->touch(*dirty, *now, oldKey);
    if (op != SQLITE_DELETE)
        s->touch(*dirty, *now, newKey);
}

int LotSummary::transactionEnded(void *self)
{
    rolledBack(self);
    return 0;  // the commit goes on
}

void LotSummary::rolledBack(void *self)
{
    auto *s = static_cast<LotSummary *>(self);
    s->m_trusted = true;
    s->m_nowLots.clear();
    s->m_nowExpenses.clear();
    s->m_nowWriteOffs.clear();
}

void LotSummary::watch(dao::Database &db)
{
    m_expenseLot = columnOf(db, "expense", "id_storage");
    m_writeOffLot = columnOf(db, "spisanie_point", "id_storage");
    if (m_watching)
        return;
    m_watching = true;
    m_trusted = sqlite3_get_autocommit(m_handle) != 0;
    sqlite3_preupdate_hook(m_handle, preUpdate, this);
    sqlite3_commit_hook(m_handle, transactionEnded, this);
    sqlite3_rollback_hook(m_handle, rolledBack, this);
}

bool LotSummary::versionsChanged(dao::Database &db)
{
    const long long schema = pragmaNumber(db, QStringLiteral("PRAGMA schema_version"));
    const long long data = pragmaNumber(db, QStringLiteral("PRAGMA data_version"));
    const bool changed = schema != m_schema || data != m_data;
    m_schema = schema;
    m_data = data;
    return changed;
}

void LotSummary::resolveDocuments(dao::Database &db)
{
    auto resolve = [&](QSet<int> &documents, const QSet<int> &now, const char *sql) {
        if (documents.isEmpty())
            return;
        QList<int> ids(documents.begin(), documents.end());
        forEachRow(db, QString::fromLatin1(sql), {jsonIds(ids)}, [&](sqlite3_stmt *st) {
            const int lot = sqlite3_column_int(st, 0);
            m_dirtyLots.insert(lot);
            if (now.contains(sqlite3_column_int(st, 1)))
                m_nowLots.insert(lot);
        });
        documents.clear();
    };
    resolve(m_dirtyExpenses, m_nowExpenses,
            "SELECT id_storage, id_expence_docum FROM expense WHERE id_storage IS NOT NULL "
            "AND id_expence_docum IN (SELECT value FROM json_each(?))");
    resolve(m_dirtyWriteOffs, m_nowWriteOffs,
            "SELECT id_storage, id_spisanie FROM spisanie_point WHERE id_storage IS NOT NULL "
            "AND id_spisanie IN (SELECT value FROM json_each(?))");
}

void LotSummary::put(int lotId, const Lot &lot)
{
    drop(lotId);
    m_lots.insert(lotId, lot);
    if (lot.spent)
        m_spent[lot.product].emplace(lot.lastDay, lotId);
    else
        m_open[lot.product].insert(lotId);
}

void LotSummary::drop(int lotId)
{
    auto it = m_lots.constFind(lotId);
    if (it == m_lots.constEnd())
        return;
    if (it->spent) {
        auto &byDay = m_spent[it->product];
        auto [first, last] = byDay.equal_range(it->lastDay);
        for (auto at = first; at != last; ++at)
            if (at->second == lotId) {
                byDay.erase(at);
                break;
            }
    } else {
        m_open[it->product].remove(lotId);
    }
    m_lots.erase(it);
}

int LotSummary::putRow(sqlite3_stmt *st, const QHash<int, LineSums> &sums)
{
    const int id = sqlite3_column_int(st, 0);
    Lot lot;
    lot.product = sqlite3_column_int(st, 1);
    const LineSums s = sums.value(id);
    lot.lastDay = s.lastDay;
    // A lot without a quantity has no balance to give or to add.
    lot.spent = sqlite3_column_type(st, 2) == SQLITE_NULL ||
                std::fabs(sqlite3_column_double(st, 2) - std::max(s.expense, 0.0) - std::max(s.writeOff, 0.0)) <
                    SpentWithin;
    put(id, lot);
    return id;
}

void LotSummary::sum(dao::Database &db, const QList<int> &lots)
{
    const QString ids = jsonIds(lots);
    const QHash<int, LineSums> sums = lineSums(db, &ids);
    QSet<int> found;
    forEachRow(db, QStringLiteral("SELECT id, id_product, quantity FROM storage WHERE id IN (SELECT value FROM json_each(?))"),
               {ids}, [&](sqlite3_stmt *st) {
                   found.insert(putRow(st, sums));
               });
    for (int id : lots)
        if (!found.contains(id))
            drop(id);
}

void LotSummary::build(dao::Database &db)
{
    m_lots.clear();
    m_open.clear();
    m_spent.clear();
    const QHash<int, LineSums> sums = lineSums(db, nullptr);
    forEachRow(db, QStringLiteral("SELECT id, id_product, quantity FROM storage"), {},
               [&](sqlite3_stmt *st) { putRow(st, sums); });
    // What the transaction under way touched is read afresh until it ends.
    m_dirtyLots = m_nowLots;
    m_built = true;
}

std::optional<QList<int>> LotSummary::unspentLots(dao::Database &db, const QList<int> &products, const QByteArray &day)
{
    if (!m_watching)
        watch(db);
    if (sqlite3_get_autocommit(m_handle)) {
        // No transaction under way: everything is committed.
        rolledBack(this);
    }
    if (versionsChanged(db)) {
        m_built = false;
        watch(db);
        // Tables made again in a transaction under way are summed after it.
        if (!sqlite3_get_autocommit(m_handle))
            m_trusted = false;
    }
    resolveDocuments(db);
    if (!m_built) {
        if (!m_trusted)
            return std::nullopt;
        build(db);
    } else if (m_trusted && !m_dirtyLots.isEmpty()) {
        QList<int> committed;
        for (int lot : std::as_const(m_dirtyLots))
            if (!m_nowLots.contains(lot))
                committed << lot;
        if (committed.size() > 1000 && committed.size() > m_lots.size() / 4) {
            build(db);
        } else if (!committed.isEmpty()) {
            sum(db, committed);
            for (int lot : std::as_const(committed))
                m_dirtyLots.remove(lot);
        }
    }

    QSet<int> out = m_dirtyLots;
    for (int product : products) {
        out.unite(m_open.value(product));
        auto spent = m_spent.constFind(product);
        if (spent == m_spent.constEnd())
            continue;
        for (auto it = spent->rbegin(); it != spent->rend() && it->first > day; ++it)
            out.insert(it->second);
    }
    return QList<int>(out.begin(), out.end());
}

}  // namespace costing::detail
