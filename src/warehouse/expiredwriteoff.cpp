/*
 * Finds the expired lots that still hold stock and turns them into lines of a write-off.
 * expiredLots() lets the stock balance query work out each rest, and writeOffLots() stores those
 * rests without reading the stock again.
 */
#include "warehouse/expiredwriteoff.h"

#include "core/lookuplists.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

#include <algorithm>

namespace warehouse {

std::vector<ExpiredLot> expiredLots(dao::Database &db, const QDate &today, int defaultDigits)
{
    std::vector<ExpiredLot> lots;
    // One rule in every step: a lot whose use-by date is before today, over every storage.
    QVariantList params = costing::stockBalanceParams(costing::StockScope{}, today);
    // Placeholders bind by position, and the balance part opens the statement, so the expiry date
    // goes last. ISO text sorts like dates; a lot dated today stays out.
    params << today.toString(Qt::ISODate);
    dao::Recordset rs = db.snapshot(
        costing::stockBalanceCte(costing::StockScope{}) +
            QStringLiteral(" SELECT o.id AS id, o.ostatok AS ost, p.rule_okr AS rule_okr, p.pname AS pname "
                           "FROM ostatok AS o LEFT JOIN products AS p ON p.id = o.id_product "
                           "WHERE round(o.ostatok, 3) > 0 AND o.date_realization IS NOT NULL "
                           "AND substr(o.date_realization, 1, 10) < ?"),
        params);
    for (; !rs.eof(); rs.moveNext()) {
        const int rule = core::itemDataOf(rs.value(QStringLiteral("rule_okr")));
        // The stored rule is one above the digit count: 3 gives 2 digits, 1 gives whole units, and
        // 0 falls back to defaultDigits.
        lots.push_back({int(rs.value(QStringLiteral("id")).toLongLong()), rs.value(QStringLiteral("ost")).toDouble(),
                        rule - 1 < 0 ? defaultDigits : rule - 1, rs.value(QStringLiteral("pname")).toString()});
    }
    // Names follow the user's locale; lots of one product keep the order of the query.
    std::stable_sort(lots.begin(), lots.end(), [](const ExpiredLot &a, const ExpiredLot &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return lots;
}

void writeOffLots(dao::Database &db, int writeOffId, const std::vector<ExpiredLot> &lots)
{
    // With 0 digits a rest of 2.5 is written as 2, and 3.5 as 4.
    for (const ExpiredLot &lot : lots)
        db.execute(QStringLiteral("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) "
                                  "VALUES (?, ?, ?, ?)"),
                   {lot.id, dao::roundHalfEven(lot.rest, lot.digits), writeOffId,
                    QStringLiteral("Истек срок реализации")});
}

}  // namespace warehouse
