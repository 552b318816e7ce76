#pragma once
// Warehouse documents the stock accounting writes by itself: the money total
// of a document, the write-off of expired lots, and the check whether an
// automatic order is due.

#include "core/options.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace requirement {

// Recomputes `sum` of a warehouse document from its lines (price x quantity,
// the price of an expense or write-off line being its lot's), rounded half
// to even to `digits`. Kinds: 22 expense, 24 receipt, 25 write-off, 28
// order; 11 (day menu) and any other kind do nothing. A document without
// lines gets 0.
void UpdateDocumentSum(dao::Database &db, int kind, int documentId, int digits);

// The write-off of expired lots: when lots past their use-by date still hold
// stock today, asks once and, on "Да", writes them all off in one approved
// write-off document dated today. Returns its id; nothing when nothing was
// due, the user declined, or no line would be written (an empty document is
// never stored). One transaction.
[[nodiscard]] std::optional<int> WriteOffExpiredStock(dao::Database &db, const QDate &today, const QTime &now,
                                        const core::ProgramOptions &options);

// What the automatic-order check hands on to the windows.
struct AutoOrderHooks {
    std::function<void(int writeOffId)> showWriteOff;  // the write-off document, shown modally
    std::function<void()> composeOrders;               // the automatic ordering
};

// Whether the next automatic order is due (warehouse accounting on, someone
// to feed, the last approved automatic order older than its period, at most
// 5 days): tells the user, offers the expired-lot write-off first and starts
// the ordering. Returns true when the ordering was started.
bool AutoOrderCheck(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                    const AutoOrderHooks &hooks);

}  // namespace requirement
