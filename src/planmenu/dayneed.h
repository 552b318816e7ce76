#pragma once
// The product need of one day menu set against the stock on its date, and
// the expense document drawn from it. Free of widgets.

#include "planmenu/analyses.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>

namespace dao { class Database; }
namespace costing { class CardExpander; }

namespace planmenu {

// A quantity of a need line in the product's unit rounded by the product's
// rounding rule r: 4 decimals without a rule; with one, r - 1 decimals (a
// whole unit upwards for r = 1), or as many more decimals as keep it from
// vanishing.
double needRounding(double quantity, const QVariant &ruleOkr);

struct DayNeedCalculation {
    QDate date;                     // the day menu's date
    std::vector<AnalysisRow> rows;  // product, consumer type, need of the type, need in all, stock; id the product
    bool shortage = false;          // a needed product has no lot on the date or none left
};

// The need of every consumer type on allowance that has consumers on the day
// menu (gross grams of one portion of each dish, the consumer count deciding
// only which dish lines count), by product and consumer type, with the
// product's stock on the day menu's date. A product whose stock falls short
// of its need is marked red.
DayNeedCalculation calculateDayNeed(dao::Database &db, int dayMenuId, const QDate &fallbackDate,
                                    costing::CardExpander *expander = nullptr);

// Makes a new expense document (a draft) dated `date` whose lines draw the
// need of every consumer type on allowance of the day menu's own menu type
// from the lots on
// that date, earliest use-by date first. A lot's balance taken by one
// consumer type is gone for the next; what the lots do not cover goes on the
// product's last lot. Sets the document's sum. One transaction; answers the
// new document's id, throws dao::Error when a write fails.
[[nodiscard]] int writeExpenseFromNeed(dao::Database &db, int dayMenuId, const QDate &date, int roundingDigits,
                         costing::CardExpander *expander = nullptr);

}  // namespace planmenu
