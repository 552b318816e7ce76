#include "costing/lotsummary.h"

#include "costing/rawquery.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

#include <QtCore/QStringList>

namespace costing::detail {

namespace {

// Every object of the summary starts with this name, so that one look at
// the TEMP schema tells whether all of them are there.
const QString kPrefix = QStringLiteral("velmora_lots");

// A lot id a trigger marks: lines and lots name their lot by an integer.
QString marked(const QString &value)
{
    return QStringLiteral("INSERT OR IGNORE INTO velmora_lots_touched SELECT CAST(%1 AS INTEGER) WHERE %1 IS NOT NULL;")
        .arg(value);
}

// Marks the lots of the lines of a document (or of the lots of a product).
QString markedFrom(const QString &table, const QString &lotColumn, const QString &ownerColumn, const QString &owner)
{
    return QStringLiteral("INSERT OR IGNORE INTO velmora_lots_touched SELECT CAST(%2 AS INTEGER) FROM %1 "
                          "WHERE %3 = %4 AND %2 IS NOT NULL;")
        .arg(table, lotColumn, ownerColumn, owner);
}

// The statements that make the summary's table and triggers. The triggers
// only mark lots: summing them waits for the next read.
QStringList schemaStatements()
{
    QStringList out{
        // spent is 1 or 0, so that a reader asks for spent = 1 and the index
        // by product then goes straight to the lots whose last line is after
        // its day, however many lots were spent before it.
        QStringLiteral("CREATE TEMP TABLE velmora_lots (id INTEGER PRIMARY KEY, product INTEGER, "
                       "spent INTEGER NOT NULL CHECK (spent IN (0, 1)), last_day TEXT NOT NULL, balance)"),
        QStringLiteral("CREATE INDEX temp.velmora_lots_by_product ON velmora_lots (product, spent, last_day)"),
        QStringLiteral("CREATE TEMP TABLE velmora_lots_touched (id INTEGER PRIMARY KEY)"),
        // A row once the summary is made.
        QStringLiteral("CREATE TEMP TABLE velmora_lots_made (made INTEGER)"),
    };
    auto trigger = [&](const QString &name, const QString &when, const QString &table, const QString &body) {
        out << QStringLiteral("CREATE TEMP TRIGGER velmora_lots_%1 AFTER %2 ON main.%3 BEGIN %4 END")
                   .arg(name, when, table, body);
    };
    // Lines: the lot a line names, before and after the write.
    for (const QString &lines : {QStringLiteral("expense"), QStringLiteral("spisanie_point")}) {
        trigger(lines + QStringLiteral("_insert"), QStringLiteral("INSERT"), lines, marked(QStringLiteral("NEW.id_storage")));
        trigger(lines + QStringLiteral("_delete"), QStringLiteral("DELETE"), lines, marked(QStringLiteral("OLD.id_storage")));
        trigger(lines + QStringLiteral("_update"), QStringLiteral("UPDATE"), lines,
                marked(QStringLiteral("OLD.id_storage")) + marked(QStringLiteral("NEW.id_storage")));
    }
    // Documents: the lots of their lines, when a document comes, goes, or
    // changes what makes its lines weigh (its status and date).
    struct Document {
        QString table, lines, owner, date;
    };
    for (const Document &d : {Document{QStringLiteral("expence_docum"), QStringLiteral("expense"),
                                       QStringLiteral("id_expence_docum"), QStringLiteral("ddate")},
                              Document{QStringLiteral("spisanie"), QStringLiteral("spisanie_point"),
                                       QStringLiteral("id_spisanie"), QStringLiteral("wdate")}}) {
        const QString lot = QStringLiteral("id_storage");
        trigger(d.table + QStringLiteral("_insert"), QStringLiteral("INSERT"), d.table,
                markedFrom(d.lines, lot, d.owner, QStringLiteral("NEW.id")));
        trigger(d.table + QStringLiteral("_delete"), QStringLiteral("DELETE"), d.table,
                markedFrom(d.lines, lot, d.owner, QStringLiteral("OLD.id")));
        trigger(d.table + QStringLiteral("_update"), QStringLiteral("UPDATE OF id, status, %1").arg(d.date), d.table,
                markedFrom(d.lines, lot, d.owner, QStringLiteral("OLD.id")) +
                    markedFrom(d.lines, lot, d.owner, QStringLiteral("NEW.id")));
    }
    // Lots: their own row.
    trigger(QStringLiteral("storage_insert"), QStringLiteral("INSERT"), QStringLiteral("storage"), marked(QStringLiteral("NEW.id")));
    trigger(QStringLiteral("storage_delete"), QStringLiteral("DELETE"), QStringLiteral("storage"), marked(QStringLiteral("OLD.id")));
    trigger(QStringLiteral("storage_update"), QStringLiteral("UPDATE OF id, id_product, quantity"), QStringLiteral("storage"),
            marked(QStringLiteral("OLD.id")) + marked(QStringLiteral("NEW.id")));
    // Products: the places their lots are weighed to.
    const QString lots = QStringLiteral("storage"), product = QStringLiteral("id_product"), id = QStringLiteral("id");
    trigger(QStringLiteral("products_insert"), QStringLiteral("INSERT"), QStringLiteral("products"),
            markedFrom(lots, id, product, QStringLiteral("NEW.id")));
    trigger(QStringLiteral("products_delete"), QStringLiteral("DELETE"), QStringLiteral("products"),
            markedFrom(lots, id, product, QStringLiteral("OLD.id")));
    trigger(QStringLiteral("products_update"), QStringLiteral("UPDATE OF id, rule_okr"), QStringLiteral("products"),
            markedFrom(lots, id, product, QStringLiteral("OLD.id")) + markedFrom(lots, id, product, QStringLiteral("NEW.id")));
    return out;
}

// The rows of the summary for the lots `lots` names (a statement giving
// their ids; empty: every lot): the approved lines of each lot, a document
// without a date never weighing, as on every day stockOnDate reads. The
// lines are summed by lot and document first, through the covering index of
// lines by lot (the whole index in its order for every lot), so that each
// document is looked up once for a lot, not once for each line.
QString summaryRows(const QString &lots)
{
    const bool every = lots.isEmpty();
    const QString sums = QStringLiteral(
        "%1g AS (SELECT x.id_storage AS lot, x.%4 AS doc, sum(x.quantity) AS q FROM %5 GROUP BY 1, 2), "
        "%1 AS (SELECT g.lot AS lot, sum(g.q) AS q, max(substr(d.%2, 1, 10)) AS day "
        "FROM %1g AS g CROSS JOIN %3 AS d ON d.id = g.doc "
        "WHERE d.status = -1 AND d.%2 IS NOT NULL GROUP BY g.lot)");
    auto linesOf = [&](const QString &table) {
        return every ? table + QStringLiteral(" AS x WHERE x.id_storage IS NOT NULL")
                     : QStringLiteral("lots CROSS JOIN ") + table + QStringLiteral(" AS x ON x.id_storage = lots.id");
    };
    return QStringLiteral("WITH ") + (every ? QString() : QStringLiteral("lots AS (") + lots + QStringLiteral("), ")) +
           sums.arg(QStringLiteral("e"), QStringLiteral("ddate"), QStringLiteral("expence_docum"),
                    QStringLiteral("id_expence_docum"), linesOf(QStringLiteral("expense"))) +
           QStringLiteral(", ") +
           sums.arg(QStringLiteral("w"), QStringLiteral("wdate"), QStringLiteral("spisanie"),
                    QStringLiteral("id_spisanie"), linesOf(QStringLiteral("spisanie_point"))) +
           QStringLiteral(" SELECT s.id, s.id_product, s.quantity IS NULL OR ") +
           usedUpSql(lotBalanceSql(QStringLiteral("s.quantity"), QStringLiteral("e.q"), QStringLiteral("w.q")),
                     QStringLiteral("p.rule_okr")) +
           QStringLiteral(", max(coalesce(e.day, ''), coalesce(w.day, '')), ") +
           lotBalanceSql(QStringLiteral("s.quantity"), QStringLiteral("e.q"), QStringLiteral("w.q")) +
           QStringLiteral(" FROM ") +
           (every ? QStringLiteral("storage AS s") : QStringLiteral("lots CROSS JOIN storage AS s ON s.id = lots.id")) +
           QStringLiteral(" LEFT JOIN e ON e.lot = s.id LEFT JOIN w ON w.lot = s.id "
                          "LEFT JOIN products AS p ON p.id = s.id_product");
}

// Makes the summary's objects unless they are all there (a table made again
// takes its triggers with it; a rollback, the objects it made). False when
// they cannot be made on this connection.
bool objectsReady(dao::Database &db)
{
    static const QStringList statements = schemaStatements();
    // Every object of the summary, its index included: one statement each.
    const int wanted = int(statements.size());
    const QString listed = QStringLiteral("SELECT %1 FROM temp.sqlite_master WHERE name GLOB '%2*'");
    if (db.scalar(listed.arg(QStringLiteral("count(*)"), kPrefix)).toInt() == wanted)
        return true;
    try {
        // what stands of it dropped, tables and triggers (an index goes with its table)
        QStringList present;
        for (dao::Recordset rs = db.snapshot(listed.arg(QStringLiteral("type, name"), kPrefix) +
                                             QStringLiteral(" AND type IN ('table', 'trigger')"));
             !rs.eof(); rs.moveNext())
            present << QStringLiteral("DROP %1 IF EXISTS temp.%2").arg(rs.value(0).toString().toUpper(), rs.value(1).toString());
        for (const QString &sql : std::as_const(present))
            db.execute(sql);
        for (const QString &sql : statements)
            db.execute(sql);
    } catch (const dao::Error &e) {
        if (db.failsOuterLevels(e))
            throw;
        return false;  // a table the triggers follow is missing: no summary
    }
    return true;
}

// Makes the summary anew, or sums the lots marked since it last answered.
void bringUpToDate(dao::Database &db)
{
    const bool made = !db.scalar(QStringLiteral("SELECT made FROM velmora_lots_made")).isNull();
    const qlonglong marks = db.scalar(QStringLiteral("SELECT count(*) FROM velmora_lots_touched")).toLongLong();
    // Many marks (a re-posting, a restored table) cost less made anew.
    if (!made || (marks > 1000 && marks * 4 > db.scalar(QStringLiteral("SELECT count(*) FROM velmora_lots")).toLongLong())) {
        db.execute(QStringLiteral("DELETE FROM velmora_lots"));
        db.execute(QStringLiteral("INSERT INTO velmora_lots (id, product, spent, last_day, balance) ") +
                   summaryRows(QString()));
        if (!made)
            db.execute(QStringLiteral("INSERT INTO velmora_lots_made (made) VALUES (1)"));
    } else if (marks > 0) {
        db.execute(QStringLiteral("DELETE FROM velmora_lots WHERE id IN (SELECT id FROM velmora_lots_touched)"));
        db.execute(QStringLiteral("INSERT INTO velmora_lots (id, product, spent, last_day, balance) ") +
                   summaryRows(QStringLiteral("SELECT t.id FROM velmora_lots_touched AS t "
                                              "CROSS JOIN storage AS s ON s.id = t.id")));
    } else {
        return;
    }
    db.execute(QStringLiteral("DELETE FROM velmora_lots_touched"));
}

}  // namespace

bool prepare(dao::Database &db)
{
    dao::Transaction t(db);
    const bool ready = objectsReady(db);
    if (ready)
        bringUpToDate(db);
    t.commit();
    return ready;
}

QString spentJoinSql(const QString &lot)
{
    return QStringLiteral(" LEFT JOIN temp.velmora_lots AS spent ON spent.id = %1 AND spent.spent = 1 "
                          "AND spent.last_day <= ?")
        .arg(lot);
}

std::optional<QList<int>> unspentLots(dao::Database &db, const QList<int> &products, const QByteArray &day)
{
    // One savepoint (or transaction) for the summary's own writes: they
    // stand or go with the reader's transaction.
    dao::Transaction t(db);
    if (!objectsReady(db))
        return std::nullopt;
    bringUpToDate(db);
    const QString sql = QStringLiteral(
        "SELECT id FROM velmora_lots WHERE product IN (SELECT value FROM json_each(?1)) AND spent = 0 UNION ALL "
        "SELECT id FROM velmora_lots WHERE product IN (SELECT value FROM json_each(?1)) AND spent = 1 AND last_day > ?2");
    const QVariantList params{jsonIds(products), QString::fromLatin1(day)};
    QList<int> out;
    for (dao::Recordset rs = db.snapshot(sql, params); !rs.eof(); rs.moveNext())
        out << rs.value(0).toInt();
    t.commit();
    return out;
}

}  // namespace costing::detail
