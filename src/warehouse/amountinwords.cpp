/*
 * Spells an amount by cutting it into millions, thousands and a rest below a thousand, and joining
 * ready-made words from lookup tables. AmountInWords rounds to whole kopecks, checks the range and
 * takes all later parts from that one integer, so roubles and kopecks can't disagree. Table
 * entries carry their own trailing space and index 0 is empty, so pieces are joined without
 * separators and a missing part adds nothing. The length of each table sets the largest index
 * allowed, which the range check and the splits at 20 respect.
 */
#include "warehouse/amountinwords.h"

#include "platform/dao/dao.h"

#include <QtCore/QStringList>

#include <cmath>

namespace warehouse {

namespace {

// Indexed by the number of millions, 0 to 20. The last entry ties this list to the 21 000 000
// limit in AmountInWords: raising the limit needs more entries here.
const QStringList kMillions = {
    QString(), QStringLiteral("один миллион "), QStringLiteral("два миллиона "), QStringLiteral("три миллиона "),
    QStringLiteral("четыре миллиона "), QStringLiteral("пять миллионов "), QStringLiteral("шесть миллионов "),
    QStringLiteral("семь миллионов "), QStringLiteral("восемь миллионов "), QStringLiteral("девять миллионов "),
    QStringLiteral("десять миллионов "), QStringLiteral("одиннадцать миллионов "),
    QStringLiteral("двенадцать миллионов "), QStringLiteral("тринадцать миллионов "),
    QStringLiteral("четырнадцать миллионов "), QStringLiteral("пятнадцать миллионов "),
    QStringLiteral("шестнадцать миллионов "), QStringLiteral("семнадцать миллионов "),
    QStringLiteral("восемнадцать миллионов "), QStringLiteral("девятнадцать миллионов "),
    QStringLiteral("двадцать миллионов ")};
const QStringList kHundreds = {QString(),
                               QStringLiteral("сто "),
                               QStringLiteral("двести "),
                               QStringLiteral("триста "),
                               QStringLiteral("четыреста "),
                               QStringLiteral("пятьсот "),
                               QStringLiteral("шестьсот "),
                               QStringLiteral("семьсот "),
                               QStringLiteral("восемьсот "),
                               QStringLiteral("девятьсот ")};
// Holds 1 to 19 thousand with the noun already in the form the number asks for. From 20 on, the
// last digit picks the entry: 22 gives "двадцать " and then "две тысячи ".
const QStringList kThousands = {
    QString(), QStringLiteral("одна тысяча "), QStringLiteral("две тысячи "), QStringLiteral("три тысячи "),
    QStringLiteral("четыре тысячи "), QStringLiteral("пять тысяч "), QStringLiteral("шесть тысяч "),
    QStringLiteral("семь тысяч "), QStringLiteral("восемь тысяч "), QStringLiteral("девять тысяч "),
    QStringLiteral("десять тысяч "), QStringLiteral("одиннадцать тысяч "), QStringLiteral("двенадцать тысяч "),
    QStringLiteral("тринадцать тысяч "), QStringLiteral("четырнадцать тысяч "), QStringLiteral("пятнадцать тысяч "),
    QStringLiteral("шестнадцать тысяч "), QStringLiteral("семнадцать тысяч "), QStringLiteral("восемнадцать тысяч "),
    QStringLiteral("девятнадцать тысяч ")};
// Entries 0 and 1 stay empty because 1 to 19 are read as whole words from the units, so a lookup
// here starts at 2.
const QStringList kTens = {QString(),
                           QString(),
                           QStringLiteral("двадцать "),
                           QStringLiteral("тридцать "),
                           QStringLiteral("сорок "),
                           QStringLiteral("пятьдесят "),
                           QStringLiteral("шестьдесят "),
                           QStringLiteral("семьдесят "),
                           QStringLiteral("восемьдесят "),
                           QStringLiteral("девяносто ")};
const QStringList kUnits = {
    QString(), QStringLiteral("один "), QStringLiteral("два "), QStringLiteral("три "), QStringLiteral("четыре "),
    QStringLiteral("пять "), QStringLiteral("шесть "), QStringLiteral("семь "), QStringLiteral("восемь "),
    QStringLiteral("девять "), QStringLiteral("десять "), QStringLiteral("одиннадцать "),
    QStringLiteral("двенадцать "), QStringLiteral("тринадцать "), QStringLiteral("четырнадцать "),
    QStringLiteral("пятнадцать "), QStringLiteral("шестнадцать "), QStringLiteral("семнадцать "),
    QStringLiteral("восемнадцать "), QStringLiteral("девятнадцать ")};

// A whole number below a thousand, with the units of its gender.
QString belowThousand(qint64 n, const QStringList &units, const QStringList &tens)
{
    // n must lie between 0 and 999, otherwise the index leaves kHundreds. The caller passes a
    // remainder of 1000.
    QString text = kHundreds[n / 100];
    const qint64 rest = n % 100;
    // For 345 the hundreds give "триста ", then rest is 45 and adds "сорок " and "пять "; for 340
    // the units are skipped.
    if (rest >= 20) {
        text += tens[rest / 10];
        if (rest % 10)
            text += units[rest % 10];
    } else if (rest > 0) {
        // 1 to 19 have a word each, so 312 takes "двенадцать " directly and not a ten with a unit.
        text += units[rest];
    }
    return text;
}

}  // namespace

// Worked example: 1021300.05 becomes 102130005 kopecks, so whole is 1021300 and fraction 5;
// millions 1, thousands 21 and rest 300 give "Один миллион двадцать одна тысяча триста руб. 05
// коп.". llround brings the product back to a whole number where a plain cast would cut it: 1.15 *
// 100 is slightly below 115 in binary.
std::optional<QString> AmountInWords(double amount, const QString &currency, bool alwaysKopecks)
{
    // Kopecks first, with the program's rounding: the whole part follows them.
    const qint64 kopecks = qint64(std::llround(dao::roundHalfEven(amount, 2) * 100));
    // Tested after rounding, so 20999999.999 counts as 21 million and is refused. The test also
    // keeps the kMillions index within 0 to 20.
    if (kopecks < 0 || kopecks >= qint64(21000000) * 100)
        return std::nullopt;
    const qint64 whole = kopecks / 100;
    const int fraction = int(kopecks % 100);
    QString text;
    const qint64 millions = whole / 1000000;
    const qint64 thousands = whole / 1000 % 1000;
    const qint64 rest = whole % 1000;
    text += kMillions[millions];
    // A zero group is left out with its noun: 5000007 reads "пять миллионов семь ".
    if (thousands > 0) {
        // Thousands take the feminine units and the noun's own form.
        const qint64 tail = thousands % 100;
        text += kHundreds[thousands / 100];
        if (tail >= 20) {
            if (tail % 10)
                text += kTens[tail / 10] + kThousands[tail % 10];
            else
                text += kTens[tail / 10] + QStringLiteral("тысяч ");
        } else if (tail > 0) {
            text += kThousands[tail];
        } else {
            // The hundreds carry no noun, so 300000 needs "тысяч " added after "триста ".
            text += QStringLiteral("тысяч ");
        }
    }
    text += belowThousand(rest, kUnits, kTens);
    // With whole at 0 none of the parts wrote a word, so 0.45 becomes "Ноль руб. 45 коп.".
    if (whole == 0)
        text = QStringLiteral("ноль ");
    // The fraction is padded to two digits, 5 becoming "05". Without a tail the result ends in the
    // space that follows the currency.
    QString tail;
    if (fraction != 0 || alwaysKopecks)
        tail = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0')) +
               (currency == QStringLiteral("руб.") ? QStringLiteral(" коп.") : QString());
    QString result = text + currency + QLatin1Char(' ') + tail;
    // The tables are in lower case, so the capital is set once on the finished text, whichever
    // table supplied the first word.
    result[0] = result[0].toUpper();
    return result;
}

}  // namespace warehouse
