// Text rules and SQL functions registered on every connection.
#include "platform/dao/dao.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <algorithm>
#include <clocale>
#include <limits>

using dao::FieldType;

// Checks dao's text order, number reading and writing, pattern matching, rounding and SQL
// functions, partly by direct calls and partly through SQL expressions. Qt Test runs the private
// slots; one with a partner ending in _data runs once for each row of that table and fetches its
// columns by name. Slots that need a database open their own in memory, so no rows carry over
// between them. The only process-wide state changed is the numeric locale, which the slot that
// sets it also puts back.
class DaoFunctionsTest : public QObject {
    Q_OBJECT
private slots:
    void compareFoldsCaseAndSortsRussian();
    void sortKeysCompareAsTexts();
    void sqlTextRulesFoldCyrillic();
    void jetLikePatterns_data();
    void jetLikePatterns();
    void numberValues_data();
    void numberValues();
    void leadingDecimals_data();
    void leadingDecimals();
    void numberTexts_data();
    void numberTexts();
    void numbersIgnoreTheProcessLocale();
    void roundHalfEven_data();
    void roundHalfEven();
    void sqlFunctions_data();
    void sqlFunctions();
    void badArgumentsAreErrors_data();
    void badArgumentsAreErrors();
    void todayAndNowAreLocal();
};

// Letter case never separates two words, and ё counts as е until everything else ties. The same
// order is checked three ways: by direct comparison, as a sort predicate and through ORDER BY.
void DaoFunctionsTest::compareFoldsCaseAndSortsRussian()
{
    QCOMPARE(dao::compareText(QStringLiteral("Молоко"), QStringLiteral("молоко")), 0);
    QCOMPARE(dao::compareText(QStringLiteral("ЁЛКА"), QStringLiteral("ёлка")), 0);
    QVERIFY(dao::compareText(QStringLiteral("елка"), QStringLiteral("ёлка")) < 0);  // apart, but neighbours
    // Decided at the third letter: with ё read as е, к comes before ь. Ranking ё as a letter after
    // е would put "ёлка" behind "ель".
    QVERIFY(dao::compareText(QStringLiteral("ёлка"), QStringLiteral("ель")) < 0);
    QVERIFY(dao::compareText(QStringLiteral("яблоко"), QStringLiteral("Ёж")) > 0);
    // The shorter text comes first when it is a prefix of the other. Raw character codes would say
    // the opposite, since "a" has a higher code than "A".
    QVERIFY(dao::compareText(QStringLiteral("abc"), QStringLiteral("ABCD")) < 0);

    // No two of these words compare as equal, so the sorted result is unique even though std::sort
    // doesn't keep the order of equal elements.
    QStringList words{QStringLiteral("яблоко"), QStringLiteral("ель"),    QStringLiteral("ёлка"),
                      QStringLiteral("Banana"), QStringLiteral("ежевика"), QStringLiteral("Ёж"),
                      QStringLiteral("елка"),   QStringLiteral("apple")};
    // std::sort needs a strict order, so the predicate must be false for equal texts; "< 0" gives
    // that, "<= 0" would not.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return dao::compareText(a, b) < 0; });
    const QStringList expected{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("Ёж"),
                               QStringLiteral("ежевика"), QStringLiteral("елка"), QStringLiteral("ёлка"),
                               QStringLiteral("ель"),   QStringLiteral("яблоко")};
    QCOMPARE(words, expected);

    // ORDER BY on a text field gives the same order.
    auto db = dao::Database::openMemory();
    db->createTable({QStringLiteral("w"), {{QStringLiteral("word"), FieldType::Text, 50, 2}}, {}});
    // The rows go in already ascending but are read descending and prepended. If ORDER BY had no
    // effect, the list would come out reversed and the comparison would fail.
    for (const QString &w : expected)
        db->execute(QStringLiteral("INSERT INTO w (word) VALUES (?)"), {w});
    QStringList sorted;
    for (auto rs = db->snapshot(QStringLiteral("SELECT word FROM w ORDER BY word DESC")); !rs.eof(); rs.moveNext())
        sorted.prepend(rs.value(0).toString());
    QCOMPARE(sorted, expected);
}

void DaoFunctionsTest::sortKeysCompareAsTexts()
{
    // Every pair: letter case, ё beside е (a tie that a later letter
    // outweighs), prefixes, a character outside the basic plane.
    const QStringList texts{QStringLiteral("ёлка"),  QStringLiteral("ЁЛКА"),  QStringLiteral("елка"),
                            QStringLiteral("Елкб"),  QStringLiteral("ель"),   QStringLiteral("ёж"),
                            QStringLiteral("Ель"),   QStringLiteral("е"),     QStringLiteral(""),
                            QStringLiteral("abc"),   QStringLiteral("ABCD"),  QStringLiteral("ab\u00C9"),
                            QStringLiteral("ab\u00E9"), QString::fromUcs4(U"a\U0001D400b"), QStringLiteral("a\uFFFDb"),
                            QStringLiteral("Продукт 10"), QStringLiteral("продукт 9")};
    // compareText is only held to the sign of its result, so it is reduced to -1, 0 or 1 before
    // the comparison.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    // The 17 texts give 289 ordered pairs, each text against itself included, so swapped arguments
    // are covered as well. U+1D400 against U+FFFD tells code units from code points: its first
    // UTF-16 unit, D835, is below FFFD, while the code point is above it. Keys must settle that
    // pair as compareText does.
    for (const QString &a : texts)
        for (const QString &b : texts) {
            const dao::TextSortKey ka(a), kb(b);
            const int expected = sign(dao::compareText(a, b));
            // compare() isn't passed through sign(), so it must return exactly -1, 0 or 1, not
            // just any negative or positive number.
            QVERIFY2(ka.compare(kb) == expected, qPrintable(a + QStringLiteral(" / ") + b));
            QCOMPARE(ka < kb, expected < 0);
            QCOMPARE(ka == kb, expected == 0);
        }
}

// SQLite's own LIKE, upper and lower fold only ASCII letters, and its default comparison is by
// bytes. These queries give the expected counts only where the connection and the table bring
// their own Cyrillic rules.
void DaoFunctionsTest::sqlTextRulesFoldCyrillic()
{
    auto db = dao::Database::openMemory();
    db->createTable({QStringLiteral("p"),
                     {{QStringLiteral("pname"), FieldType::Text, 50, 2}, {QStringLiteral("note"), FieldType::Memo, 0, 2}},
                     {}});
    db->execute(QStringLiteral("INSERT INTO p VALUES ('Молоко', 'Свежее молоко'), ('Чай', 'ёлочный')"));
    // Counts the rows that satisfy a condition; params fill its question marks in order. With two
    // rows in the table, 1 means the condition picked one and refused the other.
    auto count = [&](const QString &where, const dao::Params &params = {}) {
        return db->scalar(QStringLiteral("SELECT count(*) FROM p WHERE ") + where, params).toInt();
    };
    QCOMPARE(count(QStringLiteral("pname = 'молоко'")), 1);
    QCOMPARE(count(QStringLiteral("pname = ?"), {QStringLiteral("МОЛОКО")}), 1);
    QCOMPARE(count(QStringLiteral("note = 'СВЕЖЕЕ МОЛОКО'")), 1);
    QCOMPARE(count(QStringLiteral("pname LIKE 'мол%'")), 1);
    QCOMPARE(count(QStringLiteral("note LIKE '%ЁЛОЧ%'")), 1);
    // The underscore stands for one character, not one byte: ё takes two bytes in UTF-8.
    QCOMPARE(count(QStringLiteral("note LIKE '_лочный'")), 1);
    // After the escape character the percent sign is literal, and no name is "100%", so the answer
    // is 0. The line also covers LIKE with a third argument.
    QCOMPARE(count(QStringLiteral("pname LIKE '100!%' ESCAPE '!'")), 0);
    QCOMPARE(count(QStringLiteral("jet_like(pname, 'ч*')")), 1);
    // The range holds for either case: "Молоко" starts with М, its upper end, while the Ч of "Чай"
    // lies beyond it.
    QCOMPARE(count(QStringLiteral("jet_like(pname, ?) <> 0"), {QStringLiteral("[А-М]*")}), 1);
    QCOMPARE(db->scalar(QStringLiteral("SELECT upper('ёлка') || lower('ЧАЙ')")).toString(), QStringLiteral("ЁЛКАчай"));
    // A match is -1, not SQLite's usual 1. Conditions should therefore use the result directly or
    // compare it with 0; "= 1" would never hold for a match.
    QCOMPARE(db->scalar(QStringLiteral("SELECT jet_like('Молоко', 'МОЛ*')")).toInt(), -1);
}

// Refused rows carry 0.0 as their number because numberValue must return 0 on failure, and the
// test checks that along with the flag.
void DaoFunctionsTest::numberValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("number");
    QTest::newRow("comma") << QVariant(QStringLiteral(" 12,5 ")) << true << 12.5;
    QTest::newRow("point") << QVariant(QStringLiteral("12.5")) << true << 12.5;
    // A no-break space between digits is accepted as grouping, while the ordinary blank in "1 234"
    // makes the text no number.
    QTest::newRow("grouping blank") << QVariant(QStringLiteral("1\u00A0234,5")) << true << 1234.5;
    QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << true << -3.0;
    QTest::newRow("negative comma") << QVariant(QStringLiteral("-0,5")) << true << -0.5;
    QTest::newRow("blank inside") << QVariant(QStringLiteral("1 234")) << false << 0.0;
    QTest::newRow("tab and grouping blank around") << QVariant(QStringLiteral("\t7,25\u00A0")) << true << 7.25;
    QTest::newRow("two separators") << QVariant(QStringLiteral("1,2.3")) << false << 0.0;
    QTest::newRow("trailing letters") << QVariant(QStringLiteral("12кг")) << false << 0.0;
    QTest::newRow("empty") << QVariant(QStringLiteral("  ")) << false << 0.0;
    QTest::newRow("null") << QVariant() << false << 0.0;
    QTest::newRow("double") << QVariant(2.25) << true << 2.25;
    QTest::newRow("integer") << QVariant(qlonglong(7)) << true << 7.0;
    // A true value counts as -1, the same number jet_like returns for a match.
    QTest::newRow("yes") << QVariant(true) << true << -1.0;
    QTest::newRow("exponent") << QVariant(QStringLiteral("1,5e3")) << true << 1500.0;
    // The largest double is about 1.8e308, so this text is well formed but has no finite value.
    QTest::newRow("past a double") << QVariant(QStringLiteral("1e309")) << false << 0.0;
    QTest::newRow("NaN") << QVariant(QStringLiteral("NaN")) << false << 0.0;
    QTest::newRow("infinity") << QVariant(QStringLiteral("-inf")) << false << 0.0;
    QTest::newRow("no whole part") << QVariant(QStringLiteral(",5")) << true << 0.5;
    QTest::newRow("no fraction digits") << QVariant(QStringLiteral("+5.")) << true << 5.0;
    QTest::newRow("a point alone") << QVariant(QStringLiteral(".")) << false << 0.0;
    QTest::newRow("a sign alone") << QVariant(QStringLiteral("-")) << false << 0.0;
    QTest::newRow("exponent without digits") << QVariant(QStringLiteral("1e+")) << false << 0.0;
    QTest::newRow("exponent, capital and negative") << QVariant(QStringLiteral("1.5E-2")) << true << 0.015;
    QTest::newRow("inner blank") << QVariant(QStringLiteral("1 5")) << false << 0.0;
    // The digits go on past what a double can hold; the nearest double is still the one for -0.1.
    // Comma, sign and outer blanks are combined with it on purpose of one row covering them
    // together.
    QTest::newRow("more digits than a double holds")
        << QVariant(QStringLiteral(" -0,10000000000000000555111512312578270211815834045410156250001 ")) << true << -0.1;
}

// Runs each value through numberValue, and the string ones through parseNumber and readNumber too,
// so that the three agree on what a number is.
void DaoFunctionsTest::numberValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(double, number);
    // Starts as the opposite of the expected answer, so a call that never sets the flag fails the
    // check below.
    bool good = !ok;
    QCOMPARE(dao::numberValue(value, &good), number);
    QCOMPARE(good, ok);
    if (value.typeId() == QMetaType::QString) {
        double parsed = 99;
        QCOMPARE(dao::parseNumber(value.toString(), &parsed), ok);
        if (ok)
            QCOMPARE(parsed, number);
        // Why a text is no number: only a number past a double, NaN or
        // infinity is "not finite", which imports refuse outright.
        const QString t = value.toString().trimmed().toLower();
        // The order of the tests matters: accepted rows come first, then blank texts, then the
        // three texts known to be not finite. Whatever is left must be NotANumber. A new row past
        // the range of a double has to be added to that list of three.
        const dao::NumberRead expected = ok ? dao::NumberRead::Number
            : t.isEmpty()                   ? dao::NumberRead::Empty
            : (t == QLatin1String("1e309") || t == QLatin1String("nan") || t == QLatin1String("-inf"))
                ? dao::NumberRead::NotFinite
                : dao::NumberRead::NotANumber;
        QCOMPARE(dao::readNumber(value.toString(), &parsed), expected);
    }
}

// This reader takes the number at the start of a text and ignores the rest. It has no success
// flag, so "abc" and an empty text both give 0, just as a real zero would.
void DaoFunctionsTest::leadingDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("comma, unit after") << QStringLiteral("12,5 кг") << 12.5;
    QTest::newRow("point") << QStringLiteral("1.5") << 1.5;
    QTest::newRow("negative, blanks before") << QStringLiteral("  -3,25x") << -3.25;
    // The first comma is the decimal sign and the second can't belong to the number, so reading
    // stops at 1.2.
    QTest::newRow("second comma ends it") << QStringLiteral("1,2,3") << 1.2;
    // Blanks between digits are skipped here, whereas parseNumber refuses the same kind of text.
    QTest::newRow("blanks inside skipped") << QStringLiteral("1 234,5") << 1234.5;
    QTest::newRow("exponent") << QStringLiteral("1,5E3") << 1500.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void DaoFunctionsTest::leadingDecimals()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(dao::readLeadingDecimal(text), number);
}

void DaoFunctionsTest::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << false << "100";
    QTest::newRow("comma") << 12.5 << false << "12,5";
    QTest::newRow("negative") << -3.25 << false << "-3,25";
    QTest::newRow("no grouping") << 1234567.5 << false << "1234567,5";
    // The sum is stored as 0.30000000000000004; fifteen significant digits round the tail away.
    QTest::newRow("binary noise") << 0.1 + 0.2 << false << "0,3";
    QTest::newRow("fifteen digits") << 1.0 / 3 << false << "0,333333333333333";
    QTest::newRow("minus zero") << -0.0 << false << "0";
    QTest::newRow("large") << 1e20 << false << "1E+20";
    QTest::newRow("small") << 5e-5 << false << "5E-05";
    // 1e14 has fifteen digits and is written out in full, while 1e20 above switches to an
    // exponent.
    QTest::newRow("largest whole in full") << 1e14 << false << "100000000000000";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << "";
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << false << "";
    // Widened to a double, 0.1f is about 0.10000000149011612, and Double precision shows that
    // tail. Single, in the next row, shows the short digits that identify the float.
    QTest::newRow("single value, double digits") << double(0.1f) << false << "0,100000001490116";
    QTest::newRow("single value, own digits") << double(0.1f) << true << "0,1";
    // 0.1 as a double is not exactly a float value, so it keeps its double digits even with
    // Single. The third in the next row shows it more clearly, with fifteen digits instead of a
    // float's few.
    QTest::newRow("single, a double value") << 0.1 << true << "0,1";
    QTest::newRow("single, third") << 1.0 / 3 << true << "0,333333333333333";
    QTest::newRow("single, whole") << 16777216.0 << true << "16777216";
}

// Checks the shown text, then reads it back. Fifteen digits don't always restore every bit, but
// QCOMPARE on doubles allows a relative difference of about 1e-12, so 0,333333333333333 still
// equals a third.
void DaoFunctionsTest::numberTexts()
{
    QFETCH(double, value);
    QFETCH(bool, single);
    QFETCH(QString, text);
    const QString shown =
        dao::numberText(value, single ? dao::NumberPrecision::Single : dao::NumberPrecision::Double);
    QCOMPARE(shown, text);
    // What is shown reads back through the one reader (the Single digits as the field holds them).
    double back = 0;
    // NaN and infinity are shown as an empty text, which reads back as Empty rather than as a
    // number.
    if (text.isEmpty()) {
        QCOMPARE(dao::readNumber(shown, &back), dao::NumberRead::Empty);
    } else {
        QVERIFY(dao::parseNumber(shown, &back));
        // True when the value is exactly a float. For 0.1f the text "0,1" reads back as the double
        // 0.1, which differs from the widened float by more than QCOMPARE allows, so it must be
        // narrowed to float first.
        const bool ownDigits = single && double(float(value)) == value;
        QCOMPARE(ownDigits ? double(float(back)) : back, value);
    }
}

// The application takes the system's locale for the C library; a Russian
// one writes and reads "12,5" in printf and strtod. The program's numbers
// keep their own notation under it.
void DaoFunctionsTest::numbersIgnoreTheProcessLocale()
{
    // With a null locale, setlocale only reports the current setting. The string it returns may be
    // overwritten by the next call, hence the copy.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no Russian locale installed");
    // A failing QCOMPARE returns from the slot at once, so the locale is restored by a guard and
    // not by a last statement. Otherwise later slots would run under the Russian one.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
    // A plain strtod under this locale would stop at the point and give 12.
    QCOMPARE(dao::readLeadingNumber(QStringLiteral("12.5abc")), 12.5);
    QCOMPARE(dao::readLeadingNumber(QStringLiteral("-1.5e3")), -1500.0);
    QCOMPARE(dao::readLeadingDecimal(QStringLiteral("0,25 кг")), 0.25);
    QCOMPARE(dao::roundHalfEven(2.675, 2), 2.68);
    QCOMPARE(dao::numberText(12.5), QStringLiteral("12,5"));
    double parsed = 0;
    QVERIFY(dao::parseNumber(QStringLiteral("12,5"), &parsed));
    QCOMPARE(parsed, 12.5);
    auto db = dao::Database::openMemory();
    QCOMPARE(db->scalar(QStringLiteral("SELECT val('7.75 л')")).toDouble(), 7.75);
}

void DaoFunctionsTest::jetLikePatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // Case is folded and the pattern must cover the whole text, so a match at the start needs the
    // closing star.
    QTest::newRow("star, case") << "Молоко" << "мол*" << true;
    QTest::newRow("star inside") << "Молоко сгущённое" << "*СГУЩ*" << true;
    QTest::newRow("question") << "abc" << "a?c" << true;
    QTest::newRow("question needs one") << "ac" << "a?c" << false;
    QTest::newRow("digit") << "a1c" << "a#c" << true;
    QTest::newRow("digit refuses letter") << "abc" << "a#c" << false;
    QTest::newRow("cyrillic range") << "Яблоко" << "[а-я]*" << true;
    QTest::newRow("negated range") << "Яблоко" << "[!а-я]*" << false;
    QTest::newRow("negated digit") << "x1" << "[!0-9]#" << true;
    QTest::newRow("literal star") << "x*y" << "x[*]y" << true;
    QTest::newRow("literal star refuses") << "xay" << "x[*]y" << false;
    QTest::newRow("empty text, star") << "" << "*" << true;
    QTest::newRow("empty pattern") << "abc" << "" << false;
    // The first X is not followed directly by c, so the second star has to stretch over "bX"
    // before the final c fits.
    QTest::newRow("backtracking") << "aXbXc" << "*X*c" << true;
    QTest::newRow("whole text") << "abcd" << "abc" << false;
    // A bracket that is never closed matches nothing, not even the identical text.
    QTest::newRow("open bracket") << "a[" << "a[" << false;
    QTest::newRow("percent is literal") << "50%" << "50%" << true;
    QTest::newRow("percent is no wildcard") << "50 кг" << "50%" << false;
}

void DaoFunctionsTest::jetLikePatterns()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(dao::jetLike(text, pattern), matches);
}

// A tie goes to the even neighbour, and whether it is a tie is judged by the decimal digits as
// typed, not by the stored binary value. 2.675 is stored slightly below the tie, yet gives 2.68,
// since 7 is odd and 8 even; 1.005 gives 1.00, since 0 is even.
void DaoFunctionsTest::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    QTest::newRow("0.135") << 0.135 << 2 << 0.14;
    QTest::newRow("2.675 as typed") << 2.675 << 2 << 2.68;
    QTest::newRow("1.005 as typed") << 1.005 << 2 << 1.0;
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("0.5") << 0.5 << 0 << 0.0;
    QTest::newRow("just above half") << 0.5000001 << 0 << 1.0;
    QTest::newRow("noise of a sum") << (0.1 + 0.2) << 1 << 0.3;
    // Negative digits round to the left of the point: 125 is 12.5 tens, a tie that goes to 12
    // tens.
    QTest::newRow("tens") << 125.0 << -1 << 120.0;
    QTest::newRow("hundreds") << 1234.5678 << -2 << 1200.0;
    QTest::newRow("tiny") << 0.0004 << 3 << 0.0;
    // Asking for more digits than a double holds must leave the value as it is.
    QTest::newRow("many digits stay") << 1.23456789 << 20 << 1.23456789;
    QTest::newRow("large") << 1234567.125 << 2 << 1234567.12;
    QTest::newRow("far from a tie") << 12.3456 << 2 << 12.35;
    QTest::newRow("negative, far from a tie") << -7.126 << 2 << -7.13;
    QTest::newRow("whole") << 149.6 << 0 << 150.0;
    QTest::newRow("large, far from a tie") << 766051.69765 << 3 << 766051.698;
    // The tie rule also holds where few spare digits remain: .6975 goes up to the even .698, and
    // .6985 in the next row comes down to the same.
    QTest::newRow("large tie as typed") << 766051.6975 << 3 << 766051.698;
    QTest::newRow("large tie as typed, down to even") << 766051.6985 << 3 << 766051.698;
}

void DaoFunctionsTest::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    QCOMPARE(dao::roundHalfEven(value, digits), expected);
    auto db = dao::Database::openMemory();
    // SQL round must agree with the direct call. SQLite's own round takes ties away from zero, so
    // 2.5 would give 3 instead of 2.
    QCOMPARE(db->scalar(QStringLiteral("SELECT round(?, ?)"), {value, digits}).toDouble(), expected);
    if (digits == 0)
        QCOMPARE(db->scalar(QStringLiteral("SELECT round(?)"), {value}).toDouble(), expected);
}

void DaoFunctionsTest::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // "isnull" and "right" are quoted because both are SQLite keywords. int goes down, fix goes
    // toward zero: -3 and -2 for -2.5. val knows only the point, so '12,5' gives 12, while cint
    // and cdbl take the comma. datediff counts boundaries crossed, not elapsed time: 23:00 to
    // 01:00 is one day. dateadd stops at the month's last day, but dateserial carries over: month
    // 13 is next January, day 0 the last day of the month before.
    const QList<QPair<const char *, const char *>> cases = {
        {"nz(NULL, 5)", "5"},
        {"nz('a', 5)", "a"},
        {"nz(NULL)", "0"},
        {"\"isnull\"(NULL)", "-1"},
        {"jet_isnull(1)", "0"},
        {"iif(-1, 'y', 'n')", "y"},
        {"val(' 12.5abc')", "12.5"},
        {"val('1 2 3')", "123"},
        {"val('abc')", "0"},
        {"val('12,5')", "12"},
        {"int(-2.5)", "-3"},
        {"fix(-2.5)", "-2"},
        {"cint(2.5)", "2"},
        {"clng(3.5)", "4"},
        {"cint('2,5')", "2"},
        {"cdbl('12,5')", "12.5"},
        {"cstr(12.5)", "12,5"},
        {"cstr(7)", "7"},
        {"lcase('ЁЛКА')", "ёлка"},
        {"ucase('чай')", "ЧАЙ"},
        {"len('Чай')", "3"},
        {"len(NULL) IS NULL", "1"},
        {"jet_left('Молоко', 3)", "Мол"},
        {"\"right\"('Молоко', 2)", "ко"},
        {"mid('Молоко', 2, 3)", "оло"},
        {"mid('Молоко', 4)", "око"},
        {"instr('Молоко', 'ЛОК')", "3"},
        {"instr(4, 'абвабв', 'А')", "4"},
        {"instr('a', 'z')", "0"},
        {"format(2.5, '0.000')", "2,500"},
        {"format(0.125, '0.00')", "0,12"},
        {"format(7.5, '0')", "8"},
        {"format(-0.001, '0.00')", "0,00"},
        {"format('2024-03-05', 'dd.mm.yyyy')", "05.03.2024"},
        {"format('2024-03-05 08:05:09', 'dd.MM.yyyy')", "05.03.2024"},
        {"format('2024-03-05 08:05:09', 'H:mm')", "8:05"},
        {"format('2024-03-05 18:05:09', 'hh:mm:ss')", "18:05:09"},
        {"format('08:05:00', 'hh:mm')", "08:05"},
        {"year('2024-03-05')", "2024"},
        {"month('2024-03-05 10:00:00')", "3"},
        {"day('05.03.2024')", "5"},
        {"weekday('2024-03-03')", "1"},
        {"weekday('2024-03-09')", "7"},
        {"weekday('2024-03-04', 2)", "1"},
        {"dateadd('d', 30, '2024-02-01')", "2024-03-02"},
        {"dateadd('m', 1, '2024-01-31')", "2024-02-29"},
        {"dateadd('yyyy', -1, '2024-02-29')", "2023-02-28"},
        {"dateadd('ww', 1, '2024-03-05')", "2024-03-12"},
        {"dateadd('h', 2, '2024-03-05 23:00:00')", "2024-03-06 01:00:00"},
        {"datediff('d', '2024-02-01', '2024-03-01')", "29"},
        {"datediff('d', '2024-03-01 23:00:00', '2024-03-02 01:00:00')", "1"},
        {"datediff('m', '2023-12-31', '2024-01-01')", "1"},
        {"datediff('yyyy', '2023-12-31', '2024-01-01')", "1"},
        {"dateserial(2024, 13, 1)", "2025-01-01"},
        {"dateserial(2024, 3, 0)", "2024-02-29"},
        {"datevalue('05.03.2024 10:00')", "2024-03-05"},
        {"timevalue('2024-03-05 10:20:30')", "10:20:30"},
        {"'Молоко' = 'мОЛОКО' COLLATE NOCASE", "1"},
        {"'ёлка' < 'ель' COLLATE NOCASE", "1"},
        {"round(NULL) IS NULL", "1"},
        {"round('2,5')", "2"},
    };
    // The expression doubles as the row's name, so a failure shows the SQL that caused it.
    for (const auto &c : cases)
        QTest::newRow(c.first) << QString::fromUtf8(c.first) << QString::fromUtf8(c.second);
}

void DaoFunctionsTest::sqlFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    auto db = dao::Database::openMemory();
    // Results are compared as text, which also shows their type: cdbl returns a number, printed as
    // "12.5", while cstr returns a text with the comma, "12,5".
    QCOMPARE(db->scalar(QStringLiteral("SELECT ") + expression).toString(), expected);
}

// Unlike val, which turns 'abc' into 0, these functions must fail on input they can't use. 40000
// is out of range for cint, whose limit is that of a 16-bit integer, 32767.
void DaoFunctionsTest::badArgumentsAreErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("cdbl of a word") << "cdbl('abc')";
    QTest::newRow("cint overflow") << "cint(40000)";
    QTest::newRow("unknown interval") << "dateadd('x', 1, '2024-01-01')";
    QTest::newRow("not a date") << "year('завтра')";
    QTest::newRow("negative left") << "jet_left('abc', -1)";
}

void DaoFunctionsTest::badArgumentsAreErrors()
{
    QFETCH(QString, expression);
    auto db = dao::Database::openMemory();
    // The exception must be a dao::Error; a null result or another exception type fails the row.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->scalar(QStringLiteral("SELECT ") + expression));
}

void DaoFunctionsTest::todayAndNowAreLocal()
{
    auto db = dao::Database::openMemory();
    // The local calendar day. SQLite's own date() answers in UTC, which is a different day for
    // some hours wherever local time is not UTC.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(db->scalar(QStringLiteral("SELECT date()")).toString(), today);
    // Only the day is compared, since the time part moves on between the calls.
    QVERIFY(db->scalar(QStringLiteral("SELECT now()")).toString().startsWith(today));
    // With arguments, date() must still work as SQLite defines it, modifiers included; only the
    // call without arguments means the local today.
    QCOMPARE(db->scalar(QStringLiteral("SELECT date('2024-03-05', '+1 day')")).toString(), QStringLiteral("2024-03-06"));
}

// Starts the slots with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(DaoFunctionsTest)
#include "tst_dao_functions.moc"
