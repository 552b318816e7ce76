/*
 * Works out document totals, expired stock and the due date of the next automatic order directly
 * in SQL. WriteOffExpiredStock goes from a cheap count to real balances, then to a question, then
 * to the writing, and leaves at the first stage that finds nothing to do. It inserts its header
 * with a sum of 0 and lets UpdateDocumentSum fill it in before the commit. AutoOrderCheck runs
 * that write-off before it hands control to the ordering hook.
 */
#include "requirement/stockdocuments.h"

#include "core/numbering.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace requirement {

void UpdateDocumentSum(dao::Database &db, int kind, int documentId, int digits)
{
    // The switch picks the sum query and the table that receives the result. A table name cannot
    // be bound as a parameter, so it is put in by arg() and must stay one of the literals below.
    QString sql;
    QString header;
    switch (kind) {
    case 22:
        header = QStringLiteral("expence_docum");
        // The price is read from the lot, not from the line, so a line whose id_storage matches no
        // storage row adds nothing.
        sql = QStringLiteral("SELECT sum(s.cost * u.quantity) FROM expense AS u JOIN storage AS s ON s.id = u.id_storage "
                             "WHERE u.id_expence_docum = ?");
        break;
    case 25:
        header = QStringLiteral("spisanie");
        sql = QStringLiteral("SELECT sum(s.cost * u.quantity) FROM spisanie_point AS u JOIN storage AS s "
                             "ON s.id = u.id_storage WHERE u.id_spisanie = ?");
        break;
    case 24:
        header = QStringLiteral("receipt");
        // The lots of a receipt are its lines, and they carry their own cost, so no join is
        // needed.
        sql = QStringLiteral("SELECT sum(cost * quantity) FROM storage WHERE id_receipt = ?");
        break;
    case 28:
        header = QStringLiteral("orders");
        sql = QStringLiteral("SELECT sum(cost * quantity) FROM order_point WHERE id_orders = ?");
        break;
    default: return;
    }
    // SQL sum() over no rows gives null, which is stored as 0. With 2 digits, a sum of 0.125
    // becomes 0.12, the even neighbour.
    const QVariant sum = db.scalar(sql, {documentId});
    const double value = sum.isNull() ? 0.0 : dao::roundHalfEven(sum.toDouble(), digits);
    db.execute(QStringLiteral("UPDATE %1 SET sum = ? WHERE id = ?").arg(header), {value, documentId});
}

std::optional<int> WriteOffExpiredStock(dao::Database &db, const QDate &today, const QTime &now,
                                        const core::ProgramOptions &options)
{
    // ISO dates sort as text in calendar order, so the queries can compare them with the first ten
    // characters of a stored date and ignore any time after it.
    const QString day = today.toString(Qt::ISODate);
    // Quick test on the lots themselves before any balance is worked out.
    const int candidates =
        db.scalar(QStringLiteral("SELECT count(*) FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt "
                                 "WHERE (CASE WHEN s.status = -1 THEN s.status ELSE r.status END) = -1 "
                                 "AND s.date_realization IS NOT NULL AND substr(s.date_realization, 1, 10) < ? "
                                 "AND s.quantity > 0"),
                  {day})
            .toInt();
    if (candidates == 0)
        return std::nullopt;
    costing::StockFilter filter;
    filter.date = today;
    const costing::StockSql all = costing::stockOnDate(filter);
    // The balance query stands first in the statement, so its parameters must come before the day.
    QVariantList params = all.params;
    params << day;
    const double expired =
        db.scalar(all.sql + QStringLiteral(" SELECT sum(o.ostatok) FROM ostatok AS o "
                                           "WHERE o.date_realization IS NOT NULL "
                                           "AND substr(o.date_realization, 1, 10) < ? AND o.ostatok > 0"),
                  params)
            .toDouble();
    // Rounding first keeps a leftover such as 0.0004 from raising the question.
    if (!(dao::roundHalfEven(expired, 3) > 0))
        return std::nullopt;
    if (!prompts::yesNo(QStringLiteral("На складе имеются продукты, у которых вышел срок годности. Необходимо "
                                       "утвердить документ списания! \"Да\" - выполнить, \"Нет\" - не выполнять "
                                       "списание.")))
        return std::nullopt;

    // The lots of existing storages whose use-by date has come, today included.
    filter.knownStoragesOnly = true;
    // The SQL and its parameters are built from the filter, so both are fetched again after the
    // flag changes.
    const costing::StockSql known = costing::stockOnDate(filter);
    params = known.params;
    params << day;
    dao::Recordset lots = db.snapshot(
        known.sql + QStringLiteral(" SELECT o.id, round(o.ostatok, 3) AS ost FROM ostatok AS o "
                                   "LEFT JOIN products AS p ON p.id = o.id_product "
                                   "WHERE o.ostatok > 0 AND o.date_realization IS NOT NULL "
                                   "AND substr(o.date_realization, 1, 10) <= ? AND round(o.ostatok, 3) > 0 "
                                   "ORDER BY p.pname COLLATE NOCASE, o.id"),
        params);
    // This can be empty even after a "Да": three lots of 0.0004 total 0.0012, which rounds to
    // 0.001 and passes the test above, yet each lot alone rounds to 0.
    if (lots.eof())
        return std::nullopt;

    dao::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO spisanie (\"№docum\", wdate, wtime, sum, status) VALUES (?, ?, ?, 0, -1)"),
               {core::NextDocumentNumber(db, 25, today), day, now.toString(QStringLiteral("HH:mm:ss"))});
    // Read before the lines go in, because their inserts would replace the last id.
    const int id = int(db.lastInsertId());
    for (; !lots.eof(); lots.moveNext())
        db.execute(QStringLiteral("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) "
                                  "VALUES (?, ?, ?, 'Истек срок реализации')"),
                   {lots.value(0), lots.value(1), id});
    // Must follow the line inserts, since the total is summed from those rows.
    UpdateDocumentSum(db, 25, id, options.roundingDigits);
    tx.commit();
    return id;
}

bool AutoOrderCheck(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                    const AutoOrderHooks &hooks)
{
    if (!options.warehouse)
        return false;
    // The cap is applied to the table itself, so the period read next is at most 5.
    db.execute(QStringLiteral("UPDATE AvtZak SET day = 5 WHERE day > 5"));
    dao::Recordset fed = db.snapshot(QStringLiteral("SELECT a.day FROM AvtZak AS a JOIN AvtZak_Point AS p "
                                                    "ON p.IDAvt = a.IDAvt WHERE p.kol > 0 ORDER BY a.IDAvt, p.IDAP"));
    if (fed.eof())
        return false;  // nobody to feed
    // Only the first row counts: the period comes from the lowest IDAvt that has a point with kol
    // above 0.
    const QVariant days = fed.value(0);
    const QVariant last = db.scalar(QStringLiteral("SELECT max(substr(o.odate, 1, 10)) FROM ZAKAZ AS z "
                                                   "JOIN orders AS o ON o.id = z.id_orders WHERE o.status = -1"));
    // With no approved automatic order the date is invalid and the order counts as due. With a
    // last order on the 10th and a period of 5, the 14th is still too early and the 15th is due.
    const QDate lastOrder = QDate::fromString(last.toString(), Qt::ISODate);
    if (lastOrder.isValid() && lastOrder.addDays(days.toInt()) > today)
        return false;
    if (db.scalar(QStringLiteral("SELECT count(*) FROM plan_menu")).toInt() == 0) {
        prompts::warning(QStringLiteral("Невозможно выполнить автоматический заказ продуктов питания, так как не "
                                        "заполнен справочник \"План-меню\"."));
        return false;
    }
    prompts::information(QStringLiteral("Необходимо выполнить заказ продуктов."));
    if (!options.autoWriteOffOff) {
        // An id comes back only when a document was really written, and the hook may be left
        // unset.
        if (const std::optional<int> writeOff = WriteOffExpiredStock(db, today, QTime::currentTime(), options);
            writeOff && hooks.showWriteOff)
            hooks.showWriteOff(*writeOff);
    }
    if (hooks.composeOrders)
        hooks.composeOrders();
    return true;
}

}  // namespace requirement
