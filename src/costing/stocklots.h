#pragma once
// Stock lots on a date: the one rule that dates a lot, and the balances of
// the lots of a storage. Prices, the stock list and the lot details all read
// lots through these texts, so a lot counts the same way everywhere.
//
// A lot counts when it is approved: an opening lot (`storage`.`status` on)
// by itself, dated by its own `rddate` or 01.01.1990 when that is empty; any
// other lot when its receipt is approved, dated by the receipt's `rdate`.
// Dates compare on their day (a stored date and time counts on its day).

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantList>

namespace costing {

// An SQL expression giving the day ('YYYY-MM-DD') on which the lot counts, or
// NULL for a lot that does not count. `lot` is the alias of `storage`,
// `receipt` that of its receipt (joined on `storage`.`id_receipt`, LEFT JOIN).
// With dayOnly false the expression gives the stored date as it stands (a
// date, or a date and time) for a reader that takes its first ten characters
// itself: bulk reads over every lot save a substr per row that way.
QString lotDateSql(const QString &lot = QStringLiteral("s"), const QString &receipt = QStringLiteral("r"),
                   bool dayOnly = true);

// A common table expression "ostatok" (id of the lot, its balance) for a
// statement that follows it: the lots of one storage that count on or before
// the date, each with its quantity less the approved expense and write-off
// lines up to that date. Binds, in order, the values of stockBalanceParams.
QString stockBalanceCte();
QVariantList stockBalanceParams(int storageId, const QDate &date);

// What a balance is taken over. A storage of 0 takes the lots of every
// storage that exists in `STORAGES`; a lot above 0 takes that lot alone. The
// excluded lines are the ones being edited: their stored quantity is not
// taken off the balance (0 excludes nothing).
struct StockScope {
    int storageId = 0;
    int lotId = 0;
    int excludedExpenseLineId = 0;
    int excludedWriteOffLineId = 0;
};
// The same common table expression "ostatok" over a scope, with its values.
QString stockBalanceCte(const StockScope &scope);
QVariantList stockBalanceParams(const StockScope &scope, const QDate &date);

}  // namespace costing
