// Dates as the spreadsheet's serial numbers and the texts numbers show
// under their number formats.

#include "platform/workbook/workbook.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace wb {

namespace {
// Day 0 of the serial numbers. Serial 61 is 1 March 1900, and from that day on the numbers agree
// with the spreadsheets' 1900 date system.
const QDate kEpoch(1899, 12, 30);

const QLocale &russian()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

// The format with quoted texts, escapes and [colour] tags taken out.
QString bareFormat(const QString &format)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // These marks take the character after them along, so both are skipped; otherwise an
        // escaped letter could pass for a date code or a digit place.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const int end = format.indexOf(u']', i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        out += c;
    }
    return out;
}

// Whole numbers below 1e11 print in full, others with up to ten significant digits. When that
// needs an exponent, the number is printed again with two decimals: 1234567890123 gives
// "1,23E+12".
QString generalNumber(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    // The size limit also keeps the cast to qint64 within range.
    if (value == std::trunc(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', 10);
    if (s.contains(u'e')) {
        s = QString::number(value, 'E', 2);
    }
    s.replace(u'.', u',');
    return s;
}

// Walks the format in runs of one repeated letter, the run length choosing the form: serial 45351
// under "dd.mm.yyyy" gives "29.02.2024". Characters that are no date code are copied as they
// stand.
QString formatDate(double serial, const QString &format)
{
    const QDateTime dt = serialToDateTime(serial);
    const QString f = bareFormat(format).toLower();
    QString out;
    bool hourSeen = false;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        int run = 1;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case 'y':
            out += run <= 2 ? QString::number(dt.date().year() % 100).rightJustified(2, u'0')
                            : QString::number(dt.date().year());
            break;
        case 'd':
            if (run <= 2)
                out += QString::number(dt.date().day()).rightJustified(run, u'0');
            else
                out += russian().toString(dt.date(), run == 3 ? QStringLiteral("ddd") : QStringLiteral("dddd"));
            break;
        case 'm': {
            // minutes after hours or before seconds, else months
            bool minutes = hourSeen && run <= 2;
            // Looks past separators to the next letter. In "mm:ss" that is "s", so the run means
            // minutes; in "dd.mm.yyyy" it is "y", so it means the month.
            int k = i + run;
            while (k < f.size() && !f[k].isLetter())
                ++k;
            if (k < f.size() && f[k] == u's' && run <= 2)
                minutes = true;
            if (minutes)
                out += QString::number(dt.time().minute()).rightJustified(run, u'0');
            else if (run <= 2)
                out += QString::number(dt.date().month()).rightJustified(run, u'0');
            else
                out += russian().toString(dt.date(), run == 3 ? QStringLiteral("MMM") : QStringLiteral("MMMM"));
            break;
        }
        case 'h':
            hourSeen = true;
            out += QString::number(dt.time().hour()).rightJustified(run, u'0');
            break;
        case 's':
            out += QString::number(dt.time().second()).rightJustified(run, u'0');
            break;
        default:
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}
} // namespace

// An invalid date gives 0, because daysTo() returns 0 for it.
double dateToSerial(const QDate &date)
{
    return double(kEpoch.daysTo(date));
}

// The time becomes a fraction of the day: noon adds 0.5.
double dateTimeToSerial(const QDateTime &dateTime)
{
    const double days = double(kEpoch.daysTo(dateTime.date()));
    return days + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// Rounds down rather than towards zero, so that a negative serial with a time part stays on its
// own day: -0.25 belongs to 29 December 1899.
QDate serialToDate(double serial)
{
    return kEpoch.addDays(qint64(std::floor(serial)));
}

// The fraction is rounded to whole milliseconds, since most times have no exact binary fraction
// and cutting it off could show a second too few. A fraction that rounds up to a full day carries
// over to the next date through addMSecs().
QDateTime serialToDateTime(double serial)
{
    const double day = std::floor(serial);
    const qint64 ms = qint64(std::llround((serial - day) * 86400000.0));
    return QDateTime(kEpoch.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

// Looks for date letters only in what bareFormat() leaves, so the "d" of a [Red] tag does not turn
// a number format into a date format.
bool isDateFormat(const QString &numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
        return false;
    const QString f = bareFormat(numberFormat).toLower();
    for (QChar c : f)
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    return false;
}

QString formatNumber(double value, const QString &numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat == u"@" || numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
        return generalNumber(value);
    // Must come before the number path, which knows only digit places and would return a date
    // format as plain text.
    if (isDateFormat(numberFormat))
        return formatDate(value, numberFormat);
    QString section = numberFormat;
    const QStringList sections = numberFormat.split(u';');
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1) {
        // A negative section shows the absolute value; any sign or bracket has to come from the
        // section itself.
        section = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2) {
        section = sections[2];
    } else {
        section = sections[0];
    }
    const QString f = bareFormat(section);
    if (f.compare(u"General", Qt::CaseInsensitive) == 0)
        return generalNumber(value);
    double v = negativeSection ? -value : value;
    const bool percent = f.contains(u'%');
    if (percent)
        v *= 100;
    const int point = f.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < f.size() && (f[i] == u'0' || f[i] == u'#' || f[i] == u'?'); ++i)
            ++decimals;
    const bool grouped = f.left(point < 0 ? f.size() : point).contains(u',');
    bool hasDigits = false;
    for (QChar c : f)
        if (c == u'0' || c == u'#' || c == u'?')
            hasDigits = true;
    // Without digit places only the bare text of the section is shown, so an empty section, as for
    // negatives in "0;;0", gives an empty text.
    if (!hasDigits)
        return f;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    // optional decimals ("#") drop their trailing zeros
    if (point >= 0) {
        // Under "0.0##" the value 1.5 is first written "1.500"; one decimal is mandatory, so two
        // zeros go and "1.5" stays. Under "0.##" the value 2 loses both zeros and then the point
        // too.
        int mandatory = 0;
        for (int i = point + 1; i < f.size() && f[i] == u'0'; ++i)
            ++mandatory;
        while (decimals > mandatory && digits.endsWith(u'0')) {
            digits.chop(1);
            --decimals;
        }
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    QString intPart = digits.section(u'.', 0, 0);
    const QString fracPart = digits.contains(u'.') ? digits.section(u'.', 1) : QString();
    // a leading "#" without "0" before the point hides a zero integer part
    const QString intFormat = f.left(point < 0 ? f.size() : point);
    // Under "#.00" the value 0.5 shows as ",50".
    if (intPart == u"0" && !intFormat.contains(u'0') && !fracPart.isEmpty())
        intPart.clear();
    if (grouped) {
        QString g;
        for (int i = 0; i < intPart.size(); ++i) {
            // Counts from the right end, so 1234567 is split after the 1 and after the 4. The
            // no-break space keeps the number on one line.
            if (i > 0 && (intPart.size() - i) % 3 == 0)
                g += QChar(0x00A0);
            g += intPart[i];
        }
        intPart = g;
    }
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += u',' + fracPart;
    // The minus needs a nonzero digit in the result: -0.001 under "0.00" shows "0,00", not
    // "-0,00".
    if (v < 0 && !negativeSection && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(u'-');
    if (percent)
        out += u'%';
    // With "0.00;(0.00)" the value -5 takes "(" from before the first digit place and ")" from the
    // end, giving "(5,00)". A digit place is certain to be found, as sections without one have
    // returned above.
    if (negativeSection) {
        // literal signs around the digits of the negative section stay
        const int firstDigit = f.indexOf(QRegularExpression(QStringLiteral("[0#?]")));
        QString prefix = f.left(firstDigit);
        prefix.remove(u',');
        out.prepend(prefix);
        if (f.endsWith(u')'))
            out += u')';
    }
    return out;
}

} // namespace wb
