/*
 * Turns a stored rounding text into a supported number of decimals and rounds quantities with it.
 * A text goes through parseRoundingDigits, then a range check in readStoredRounding, and
 * readRoundingSetting puts the default in place of what fails. The RoundAmount overloads build on
 * roundDecimal, and the shorter one takes its precision from the program options.
 */
#include "core/rounding.h"

#include "core/options.h"

#include "platform/dao/dao.h"
#include "platform/settings.h"

#include <cmath>
#include <limits>

namespace core {

double roundDecimal(double value, int digits)
{
    return dao::roundHalfEven(value, digits);
}

// Collects the leading number by hand, then converts and rounds it: "2.5" gives 2, "3.5" gives 4,
// and "3,7" stops at the comma and gives 3.
int parseRoundingDigits(const QString &text, bool *isNumber)
{
    if (isNumber)
        *isNumber = false;
    QString number;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    bool point = false;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok)
        return 0;
    if (isNumber)
        *isNumber = true;
    // A number past what an int holds stays past every supported rounding.
    const double r = roundDecimal(v, 0);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    if (!(r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return int(r);
}

StoredRounding readStoredRounding(const QString &section)
{
    StoredRounding r;
    const QString key = QStringLiteral("tochOkrugl");
    r.stored = settings::contains(section, key);
    if (!r.stored)
        return r;
    r.text = settings::text(section, key);
    // A text with no leading number is no rounding at all: read as 0 it
    // would round every sum to whole units without a word.
    bool isNumber = false;
    const int n = parseRoundingDigits(r.text, &isNumber);
    // The range is checked after rounding, so "6.4" counts as 6 and is supported, while "7" is
    // not.
    r.supported = isNumber && n >= 0 && n <= MaxRoundingDigits;
    r.digits = r.supported ? n : 0;
    return r;
}

int readRoundingSetting()
{
    const StoredRounding r = readStoredRounding(QStringLiteral("Settings"));
    return r.supported ? r.digits : DefaultRoundingDigits;
}

double RoundAmount(double value, int digits, int wholePrecision)
{
    if (digits < 0)
        return 0.0;
    if (digits == 0) {
        const double whole = std::trunc(value);
        if (wholePrecision < 0)
            return 0.0;
        // With wholePrecision 3, 2.0004 rounds back to 2 and stays 2, while 2.001 becomes 3.
        return roundDecimal(value, wholePrecision) == whole ? whole : whole + 1.0;
    }
    // Adds decimals until something non-zero remains: 0.0004 at 2 digits is 0 at two and three
    // decimals, so 0.0004 is returned from the fourth.
    for (int d = digits; d <= digits + 2; ++d) {
        const double r = roundDecimal(value, d);
        if (r != 0.0)
            return r;
    }
    return roundDecimal(value, digits + 3);
}

double RoundAmount(double value, int digits)
{
    return RoundAmount(value, digits, options().roundingDigits);
}

}  // namespace core
