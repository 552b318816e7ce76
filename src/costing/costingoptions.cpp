/*
 * Holds the small rules that cost calculations share: number conversion, rounding, the choice and
 * application of a markup, and a replaceable current date. Most functions are stateless; the date
 * provider is the one piece of shared state.
 */
#include "costing/costingoptions.h"

#include "core/options.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <cmath>

namespace costing {

namespace {
// A function-local static is constructed on first use, so it is ready even when called during
// another file's static initialisation.
TodayProvider &provider()
{
    static TodayProvider p;
    return p;
}
}  // namespace

double toNumber(const QVariant &value)
{
    return dao::numberValue(value);
}

double roundTo(double value, int digits)
{
    return dao::roundHalfEven(value, digits);
}

CostingOptions readCostingOptions(dao::Database &db, int roundingDigits)
{
    CostingOptions o;
    o.roundingDigits = roundingDigits;
    const core::ProgramOptions p = core::options(&db);
    o.seasonal = p.seasonal;
    o.markupOn = p.markupOn;
    o.generalMarkup = p.markupPercent;
    return o;
}

double markupPercent(const CostingOptions &options, const QVariant &cardMarkup)
{
    if (!options.markupOn)
        return 0.0;
    const double own = toNumber(cardMarkup);
    // A card cannot switch the markup off with 0: with a general 20 %, own 0 gives 20 and own 5
    // gives 5.
    return own != 0.0 ? own : options.generalMarkup;
}

double markupPercent(dao::Database &db, const CostingOptions &options, int cardId)
{
    if (!options.markupOn)
        return 0.0;
    const QVariant own = db.scalar(QStringLiteral("SELECT nacenka FROM card_recipes WHERE id = ?"), {cardId});
    return markupPercent(options, own);
}

double applyMarkup(double sum, double percent, int roundingDigits)
{
    return roundTo(sum + sum * percent / 100.0, roundingDigits);
}

QDate today()
{
    const TodayProvider &p = provider();
    return p ? p() : QDate::currentDate();
}

void setTodayProvider(TodayProvider p) { provider() = std::move(p); }

}  // namespace costing
