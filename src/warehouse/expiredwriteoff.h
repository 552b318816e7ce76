#pragma once
// The automatic write-off a new write-off document offers at opening: every
// lot, over every storage, whose use-by date is before today and that still
// holds stock becomes one line "Истек срок реализации".

#include <QtCore/QDate>
#include <QtCore/QString>

#include <vector>

namespace dao { class Database; }

namespace warehouse {

struct ExpiredLot {
    int id = 0;        // the lot (storage row)
    double rest = 0;   // its stock today
    int digits = 0;    // the digits its product's quantities round to
    QString name;      // the product
};

// The expired lots with stock left on `today`, by product name. A product
// without a rounding rule takes `defaultDigits`. Throws dao::Error when the
// read fails.
std::vector<ExpiredLot> expiredLots(dao::Database &db, const QDate &today, int defaultDigits);

// Writes one line per lot, its rest rounded half to even, into the write-off
// `writeOffId`. Throws dao::Error; the caller holds the transaction.
void writeOffLots(dao::Database &db, int writeOffId, const std::vector<ExpiredLot> &lots);

}  // namespace warehouse
