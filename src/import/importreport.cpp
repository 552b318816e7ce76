/*
 * Judges imported numbers and sums up the refused ones. documentNumber parses a text, has
 * numberRefusal word the objection and throws it if the field's rule minds. ImportReport
 * separately counts refusals and builds the closing message from those it kept.
 */
#include "import/importreport.h"

#include <cmath>

namespace import {

void ImportReport::add(const RowRefusal &refusal)
{
    // Counted even when the reason is dropped, so text() can tell that some are missing: 7
    // refusals keep 5 reasons and end in "…".
    ++refused;
    if (reasons.size() < reasonsKept)
        reasons << refusal;
}

QString ImportReport::text(const QString &countLine) const
{
    if (refused == 0)
        return {};
    QString out = countLine.arg(refused);
    // One arg() call fills all four places at once, so a "%2" inside an imported value stays
    // literal.
    for (const RowRefusal &r : reasons)
        out += QStringLiteral("\n%1, поле \"%2\", значение \"%3\": %4.").arg(r.where, r.field, r.value, r.reason);
    if (refused > reasons.size())
        out += QStringLiteral("\n…");
    return out;
}

QString numberRefusal(dao::NumberRead read, double value, bool aboveZero)
{
    if (read == dao::NumberRead::NotFinite)
        return QStringLiteral("не конечное число");
    if (read == dao::NumberRead::NotANumber)
        return QStringLiteral("не число");
    // Any other outcome, such as empty text, passes without looking at value.
    if (read != dao::NumberRead::Number)
        return {};
    if (aboveZero && value <= 0)
        return QStringLiteral("должно быть больше нуля");
    if (value < 0)
        return QStringLiteral("отрицательное число");
    return {};
}

NumberRule productFieldRule(const QString &field)
{
    for (const char *f : {"fat", "protein", "carbohyd", "calories", "time_storage", "plpris", "procNe"})
        if (field == QLatin1String(f))
            return NumberRule::NotNegative;
    return NumberRule::Any;
}

double documentNumber(const QString &field, const QString &text, NumberRule rule, bool comma)
{
    QString t = text;
    if (comma)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = dao::readLeadingNumber(t);
    double whole = 0;
    // "NaN" and "inf" begin with no digit, so the whole text is asked too.
    const bool finite = std::isfinite(value) && dao::readNumber(t, &whole) != dao::NumberRead::NotFinite;
    const QString reason = numberRefusal(finite ? dao::NumberRead::Number : dao::NumberRead::NotFinite, value,
                                         rule == NumberRule::AboveZero);
    // numberRefusal objects to negatives under every rule; Any ignores that, so -3 passes, but
    // non-finite still throws. "abc" reads as 0, which only AboveZero refuses.
    if (!reason.isEmpty() && (!finite || rule != NumberRule::Any))
        throw ValueRefused{field, text, reason};
    return value;
}

}  // namespace import
