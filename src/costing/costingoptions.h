#pragma once
// Options and small rules shared by every cost of dish costing: the kitchen's
// switches from INF, the markup rule, the injected "today" and rounding.

#include <QtCore/QDate>
#include <QtCore/QVariant>

#include <functional>

namespace dao { class Database; }

namespace costing {

// The kitchen's costing switches, read once from the one INF row.
struct CostingOptions {
    bool seasonal = false;       // INF.Sezonnost: seasonal losses apply to gross grams
    bool markupOn = false;       // INF.NACEN: the markup is applied
    double generalMarkup = 0.0;  // INF.NACEN_PR, percent; empty counts 0
    int roundingDigits = 3;      // decimals of every cost line and sum
};

// Reads INF; a missing table, row or field leaves the default of that value.
CostingOptions readCostingOptions(dao::Database &db, int roundingDigits);

// The markup percent of a card: nothing when the markup is off; otherwise the
// card's own `nacenka`, or the general INF.NACEN_PR when that is 0 or empty.
double markupPercent(const CostingOptions &options, const QVariant &cardMarkup);
// The same, reading `card_recipes`.`nacenka` of the card.
double markupPercent(dao::Database &db, const CostingOptions &options, int cardId);
// sum + sum * percent / 100, rounded to the option's digits.
double applyMarkup(double sum, double percent, int roundingDigits);

// "Today" for the entry points that do not take a date. Tests replace it.
using TodayProvider = std::function<QDate()>;
QDate today();
void setTodayProvider(TodayProvider provider);  // empty: back to the system date

// A value from the database as a number: null, empty or no number gives 0.
double toNumber(const QVariant &value);

// Half-to-even rounding on the decimal value.
double roundTo(double value, int digits);

}  // namespace costing
