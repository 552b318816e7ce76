#include "costing/costingoptions.h"

#include "core/options.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <cmath>

namespace costing {

namespace {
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
    // Far from a tie, the nearest whole number of the scaled value is the
    // decimal rounding itself; ties (and near ties) are decided on the
    // decimal value by the database layer's rounding.
    if (digits >= 0 && digits <= 9) {
        static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double x = value * scale[digits];
        const double ax = std::fabs(x);
        if (ax < 1e12) {
            const double frac = ax - std::floor(ax);
            if (std::fabs(frac - 0.5) > 1e-9 * std::max(1.0, ax)) {
                const double r = std::floor(ax + 0.5);
                return (x < 0 ? -r : r) / scale[digits];
            }
        }
    }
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
