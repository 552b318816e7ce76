#pragma once
// The costing card of a technological card: its products with the quantity,
// the price of the product's unit and the sum, the total, the markup and the price of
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

// The first row of the product table (below its header); its columns: the
// line number, the product, its unit, the price of that unit, then a pair
// (grams, sum) for each portion from kCostingFirstGroupColumn on.
inline constexpr int kCostingFirstLine = 9;
inline constexpr int kCostingFirstGroupColumn = 5;
// The price cell of a product without a delivery at receipt prices.
inline const QString kNoPrice = QStringLiteral("нет цены");
// The note under a table that marks such products; `until` says before
// when they were not delivered ("до даты карточки").
inline QString noPriceNote(const QString &until)
{
    return QStringLiteral("Продукты с пометкой \"") + kNoPrice + QStringLiteral("\" не поступали на склад ") + until +
           QStringLiteral(": их стоимость в сумму не вошла.");
}

// False (after the message) when the card is missing or has no outputs to print.
bool fillCostingCard(dao::Database &db, wb::Workbook &book, const CostingCardRequest &request);
wb::SaveResult printCostingCard(dao::Database &db, const CostingCardRequest &request,
                                const PrintTarget &target = printTarget());

}  // namespace reports
