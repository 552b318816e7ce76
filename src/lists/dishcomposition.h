#pragma once
// The composition of a dish as the dishes window shows it under the dish:
// for every consumer type on allowance that has an output of the dish, a
// header, the ingredient lines of the card for that type's output weight
// (variants after their main line, comment lines, every nested dish followed
// by its own lines), and the output line with the portion's nutrients,
// vitamins, planned cost and actual cost at the latest receipt prices, with
// and without the markup.
//
// Columns, left to right (k = the number of vitamin columns): product, unit,
// brutto, netto, protein, fat, carbohydrates, energy, actual cost with
// markup, actual cost, k vitamin columns, planned cost of the output, id of
// the product or dish, output id, line id.

#include "lists/listdetail.h"
#include "lists/listlayout.h"

#include <QtCore/QDate>
#include <QtCore/QList>

#include <optional>

namespace dao { class Database; }

namespace lists {

struct DishCompositionOptions {
    QDate today;                    // prices and seasonal losses of this day
    int roundingDigits = 3;         // costs
    QList<VitaminColumn> vitamins;  // the vitamin columns, in order
};

// Text of the output line's caption.
inline const QString kDishOutputCaption = QStringLiteral("Выход блюда, г");

QList<DetailLine> dishComposition(dao::Database &db, int dishId, const DishCompositionOptions &options);

// The receipt price per gram of a product as the composition costs it: the
// highest price (lot cost / unit koef, not rounded) among its approved lots
// of its latest lot date on or before `date`; none without such a lot.
std::optional<double> latestReceiptPrice(dao::Database &db, int productId, const QDate &date);

}  // namespace lists
