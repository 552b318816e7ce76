/*
 * Proposes a document number by reading the one created last in the calendar year and stepping it
 * until no document of that year has it. The public functions pick the table and its fields,
 * propose runs the queries, and IncrementNumberText does the arithmetic on text. Nothing is
 * written, so a number stays a mere proposal until its document is stored.
 */
#include "core/numbering.h"

#include "core/database.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"

namespace core {

QString IncrementNumberText(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) >= QLatin1Char('0') && text.at(n) <= QLatin1Char('9'))
        ++n;
    QString digits = n > 0 ? text.left(n) : QStringLiteral("0");
    const QString rest = text.mid(n);
    qsizetype i = digits.size() - 1;
    // Carries from right to left: "199" becomes "100" with i on the first digit, which is then
    // raised to give "200". For "99" i runs to -1 and a "1" is put in front. Working on text keeps
    // leading zeros and sets no limit on length.
    while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    return digits + rest;
}

namespace {

struct NumberSource {
    QString table;
    QString numberField;
    QString dateField;
};

NumberSource sourceForKind(int kind)
{
    if (kind == kind::Expense)
        kind = kind::ExpenseDocuments;  // the expense journal numbers its documents
    // The remapping above must come first, because the table name is looked up from the final
    // kind.
    NumberSource s{TableNames(kind), QStringLiteral("\"№docum\""), QStringLiteral("wdate")};
    switch (kind) {
    case kind::ExpenseDocuments: s.dateField = QStringLiteral("ddate"); break;
    case kind::Receipts: s.dateField = QStringLiteral("rdate"); break;
    case kind::WriteOffs: s.dateField = QStringLiteral("wdate"); break;
    case kind::Orders: s.dateField = QStringLiteral("odate"); break;
    default: break;
    }
    return s;
}

// Tells whether a looked-up id proves that a row exists; null, text and values not above 0 count
// as no row.
bool isNumberAbove0(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return !v.isNull() && v.typeId() != QMetaType::QString && ok && d > 0;
}

// The proposal: the number of the year's document created last, increased,
// and increased again while it is taken in the year (at most 1000 tries).
QString propose(dao::Database &db, const NumberSource &s, const QDate &today)
{
    if (s.table.isEmpty())
        return QStringLiteral("1");
    const int year = today.year();
    // Dates are ISO text, with or without a time of day: a half-open range
    // takes the whole last day of the year.
    const QString from = QDate(year, 1, 1).toString(Qt::ISODate);
    // For 2024 the bounds are "2024-01-01" and "2025-01-01"; "2024-12-31" followed by a time still
    // sorts below the upper one.
    const QString to = QDate(year + 1, 1, 1).toString(Qt::ISODate);
    const QString inYear = QStringLiteral(" where %1 >= ? and %1 < ?").arg(s.dateField);
    const QString table = QLatin1Char('"') + s.table + QLatin1Char('"');

    // The highest id decides, not the largest number: if "20" was created before "7", counting
    // goes on from "8". Table and field names are built into the text because only values can be
    // bound.
    const QVariant last = valueOrThrow(db, QStringLiteral("select %1 as num, id from %2%3 order by id desc limit 1")
                                              .arg(s.numberField, table, inYear),
                                       QStringLiteral("num"), dao::Params{from, to});
    QString seed = last.isNull() ? QString() : last.toString().trimmed();
    if (seed.isEmpty())
        seed = QStringLiteral("0");

    const QString takenSql = QStringLiteral("select id from %1%2 and %3 = ? limit 1").arg(table, inYear, s.numberField);
    QString candidate = IncrementNumberText(seed);
    // If the last number is "15-А" and "16-А" is already taken in the year, the second pass tries
    // "17-А".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QVariant id = valueOrThrow(db, takenSql, QStringLiteral("id"), dao::Params{from, to, candidate});
        if (!isNumberAbove0(id))
            return candidate;
        candidate = IncrementNumberText(candidate);
    }
    return candidate;
}

}  // namespace

QString NextDocumentNumber(dao::Database &db, int kind, const QDate &today)
{
    return propose(db, sourceForKind(kind), today);
}

QString NextDayMenuNumber(dao::Database &db, const QDate &today)
{
    return propose(db, {QStringLiteral("day_menu"), QStringLiteral("nom"), QStringLiteral("ddate")}, today);
}

QString NextDocumentNumber(int kind)
{
    dao::Database *db = database();
    return db ? NextDocumentNumber(*db, kind) : QStringLiteral("1");
}

QString NextDayMenuNumber()
{
    dao::Database *db = database();
    return db ? NextDayMenuNumber(*db) : QStringLiteral("1");
}

}  // namespace core
