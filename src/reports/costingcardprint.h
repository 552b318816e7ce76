#pragma once
// The costing card of a technological card: its products with the quantity,
// the price of a kilogram and the sum, the total, the markup and the price of
// one portion, per 100 g or for the output of each consumer type, at the
// receipt prices of a storage on a date or at the planned prices.

#include "reports/designedprint.h"

#include <QtCore/QDate>

namespace dao { class Database; }

namespace reports {

inline const QString kCostingCardTemplate = QStringLiteral("Калькуляционная карточка");

struct CostingCardRequest {
    int cardId = 0;
    bool per100g = true;   // false: by the outputs of the consumer types
    QDate date;
    int storageId = 0;     // 0: every storage
    bool plannedPrices = false;
};

// The first row of the product table (below its header).
inline constexpr int kCostingFirstLine = 9;

// False (after the message) when the card is missing or has no outputs to print.
bool fillCostingCard(dao::Database &db, wb::Workbook &book, const CostingCardRequest &request);
wb::SaveResult printCostingCard(dao::Database &db, const CostingCardRequest &request,
                                const PrintTarget &target = printTarget());

}  // namespace reports
