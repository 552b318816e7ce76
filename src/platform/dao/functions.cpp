// Text rules and SQL functions registered on every connection, so that the
// program's queries keep the meaning they have in the desktop engine:
// Unicode case-insensitive comparison in Russian order (the NOCASE
// collation, LIKE, lower/upper), half-to-even round, and the engine's own
// functions (nz, val, cint, format, dateadd, jet_like ...).
//
// Names that SQLite's grammar reserves can only be called quoted:
// "left"(s, n), "right"(s, n), "isnull"(x); jet_left, jet_right and
// jet_isnull are the same functions under names that need no quotes.

#include "platform/dao/dao_p.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace dao {

namespace {

// ---------------------------------------------------------------------------
// Case folding and the Russian order

inline char32_t foldCase(char32_t c)
{
    // ASCII and Russian letters are settled by plain comparisons and only the rest reaches Qt's
    // tables, because this runs for each character of each comparison.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x430 && c <= 0x44F)
        return c;
    // Capital А..Я lie 0x20 below the small letters: 0x416 "Ж" becomes 0x436 "ж".
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    // This block lies 0x50 below its small letters: 0x401 "Ё" becomes 0x451 "ё".
    if (c >= 0x400 && c <= 0x40F)  // Ѐ..Џ, Ё among them
        return c + 0x50;
    return QChar::toCaseFolded(c);
}

// "ё" sorts with "е"; the difference only breaks a tie.
inline char32_t primaryWeight(char32_t folded)
{
    // Expects a folded character; a capital "Ё" would pass through unchanged.
    return folded == 0x451 ? 0x435 : folded;
}

// Decodes one character per call from a byte range that need not end in a zero. next() reads a
// byte at once, so the caller has to test atEnd() first.
struct Utf8Reader {
    const unsigned char *p;
    const unsigned char *end;
    bool atEnd() const { return p >= end; }
    char32_t next()
    {
        const unsigned char c = *p++;
        if (c < 0x80)
            return c;
        int extra;
        char32_t cp;
        // The leading byte tells how many bytes follow and gives the top bits. For "Ж", bytes D0
        // 96: D0 leaves 0x10, shifting by 6 gives 0x400, and the low bits of 96 add 0x16, which
        // makes 0x416.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A byte that cannot start a character gives the replacement character and is
            // consumed, so the reader always moves forward on damaged text.
            return 0xFFFD;
        }
        // Stops at the end of the range or at a byte that is no continuation. A sequence cut short
        // yields the bits read so far, and the next call starts at the byte that broke it.
        while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
            cp = (cp << 6) | (*p++ & 0x3F);
        return cp;
    }
};

// The same interface over UTF-16, so that compareFolded and foldInto serve both SQLite's text and
// QString. A surrogate without its partner is returned as it stands.
struct Utf16Reader {
    const char16_t *p;
    const char16_t *end;
    bool atEnd() const { return p >= end; }
    char32_t next()
    {
        const char16_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            return QChar::surrogateToUcs4(c, *p++);
        return c;
    }
};

// Walks both texts once, without building folded copies. The readers are taken by value, so the
// caller's stay where they were.
template <typename Reader>
int compareFolded(Reader a, Reader b)
{
    // Holds the first difference that the primary weights hide. "ёж" against "ель" is decided by
    // "ж" before "л" and gives -1, though "ё" follows "е"; "ёж" against "еж" has no other
    // difference, so the tie gives 1.
    int tie = 0;
    for (;;) {
        const bool ea = a.atEnd();
        const bool eb = b.atEnd();
        // A text that is the beginning of the other comes first, even if a tie was noted: "ё"
        // stands before "еж". The result 0 needs equal length and the same folded characters.
        if (ea || eb)
            return ea && eb ? tie : (ea ? -1 : 1);
        const char32_t ca = foldCase(a.next());
        const char32_t cb = foldCase(b.next());
        if (ca != cb) {
            const char32_t pa = primaryWeight(ca);
            const char32_t pb = primaryWeight(cb);
            if (pa != pb)
                return pa < pb ? -1 : 1;
            if (!tie)
                tie = ca < cb ? -1 : 1;
        }
    }
}

// The lengths count bytes and the texts have no closing zero. Indexes over NOCASE columns are
// stored in the order given here, so a change to this order makes the existing ones inconsistent
// until they are rebuilt with REINDEX.
int nocaseCollation(void *, int n1, const void *s1, int n2, const void *s2)
{
    const auto *a = static_cast<const unsigned char *>(s1);
    const auto *b = static_cast<const unsigned char *>(s2);
    return compareFolded(Utf8Reader{a, a + n1}, Utf8Reader{b, b + n2});
}

// Empties the buffer but keeps its memory, which lets callers reuse one buffer from row to row.
template <typename Reader>
void foldInto(Reader r, std::u32string &out)
{
    out.clear();
    while (!r.atEnd())
        out.push_back(foldCase(r.next()));
}

// ---------------------------------------------------------------------------
// Pattern matching

// SQL LIKE: % and _, an optional escape character, case folded.
bool likeMatch(const std::u32string &p, const std::u32string &t, char32_t esc)
{
    // Both texts and the escape character must be folded already; then plain equality ignores
    // letter case.
    const size_t pn = p.size();
    const size_t tn = t.size();
    size_t pi = 0, ti = 0;
    // The place after the last "%" and the text position from which it was tried. Only the last
    // "%" has to be retried, so the match needs no recursion.
    size_t starP = std::u32string::npos, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            char32_t c = p[pi];
            bool literal = false;
            size_t width = 1;
            // An escape makes the next character literal and takes two places in the pattern. As
            // the last character of the pattern it has nothing to escape and is compared as an
            // ordinary one.
            if (esc && c == esc && pi + 1 < pn) {
                c = p[pi + 1];
                literal = true;
                width = 2;
            }
            if (!literal && c == U'%') {
                starP = ++pi;
                starT = ti;
                continue;
            }
            if ((!literal && c == U'_') || c == t[ti]) {
                pi += width;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        // On a mismatch the last "%" swallows one more character and matching restarts behind it.
        // Pattern "%ab" on "aab": "a" fits, "b" fails on the second "a", the restart at position 1
        // then fits "ab" to the end.
        pi = starP;
        ti = ++starT;
    }
    // The text is used up, so what remains of the pattern may only be "%", which also stands for
    // nothing. An empty text matches only an empty pattern or one made of "%".
    while (pi < pn && p[pi] == U'%')
        ++pi;
    return pi == pn;
}

// The engine's pattern language: * ? # [a-z] [!a-z].
struct JetToken {
    // One element of a compiled pattern. The field ch belongs to Literal; negate and ranges belong
    // to Class.
    enum Kind { Literal, AnyChar, Digit, Star, Class } kind = Literal;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // folded bounds
    bool matches(char32_t c) const  // c folded
    {
        switch (kind) {
        case Literal:
            return c == ch;
        case AnyChar:
            return true;
        case Digit:
            return c >= U'0' && c <= U'9';
        case Class: {
            bool in = false;
            for (const auto &r : ranges)
                in = in || (c >= r.first && c <= r.second);
            // Turns the answer round for "[!...]". With no ranges, "[!]" therefore matches any
            // single character.
            return in != negate;
        }
        // A star covers a run of characters and not one, so jetMatch handles it before it asks
        // matches().
        case Star:
            break;
        }
        return false;
    }
};

// Turns a folded pattern into tokens. The result false means a malformed pattern, one with an
// unclosed "[" or a reversed range, and the token list is then incomplete.
bool compileJetPattern(const std::u32string &p, std::vector<JetToken> &out)
{
    out.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        JetToken t;
        const char32_t c = p[i];
        if (c == U'*') {
            // Neighbouring stars mean the same as one, so "a**b" compiles to three tokens.
            if (!out.empty() && out.back().kind == JetToken::Star)
                continue;
            t.kind = JetToken::Star;
        } else if (c == U'?') {
            t.kind = JetToken::AnyChar;
        } else if (c == U'#') {
            t.kind = JetToken::Digit;
        } else if (c == U'[') {
            size_t j = i + 1;
            t.kind = JetToken::Class;
            // The "!" negates only directly after the bracket; further on it is an ordinary member
            // of the class.
            if (j < p.size() && p[j] == U'!') {
                t.negate = true;
                ++j;
            }
            bool closed = false;
            // Inside the brackets the wildcards lose their meaning, so "[*]" matches an asterisk
            // and "[#]" a number sign.
            while (j < p.size()) {
                if (p[j] == U']') {
                    closed = true;
                    break;
                }
                char32_t lo = p[j];
                char32_t hi = lo;
                // A "-" makes a range only between two characters. "[a-cx]" gives a..c and x..x,
                // while in "[a-]" the bracket follows the "-", so both "a" and "-" are single
                // members. The bounds are compared by character code, so "ё" lies outside "[а-я]".
                if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
                    hi = p[j + 2];
                    j += 2;
                }
                if (hi < lo)
                    return false;  // the engine refuses a reversed range
                t.ranges.emplace_back(lo, hi);
                ++j;
            }
            if (!closed)
                return false;
            if (t.ranges.empty() && !t.negate) {
                i = j;  // "[]" matches the empty string
                continue;
            }
            // Leaves the index on the closing bracket; the loop's own step moves past it.
            i = j;
        } else {
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The same walk as likeMatch, over tokens: the last star is the only one retried. "a*#" on "ab12"
// first tries "#" on "b", then on "1", where text is left over, and succeeds on the final "2".
bool jetMatch(const std::vector<JetToken> &p, const std::u32string &t)
{
    const size_t pn = p.size();
    const size_t tn = t.size();
    size_t pi = 0, ti = 0;
    size_t starP = std::u32string::npos, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            if (p[pi].kind == JetToken::Star) {
                starP = ++pi;
                starT = ti;
                continue;
            }
            if (p[pi].matches(t[ti])) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < pn && p[pi].kind == JetToken::Star)
        ++pi;
    return pi == pn;
}

// ---------------------------------------------------------------------------
// Helpers for SQL functions

QString argText(sqlite3_value *v)
{
    // Real numbers go through numberText and not through SQLite's own conversion, so that a number
    // reads alike in each function that turns it into text.
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return numberText(sqlite3_value_double(v));
    // The explicit length keeps zero characters inside the text. A null value gives an empty
    // string, so functions that must tell the two apart test isNull first.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take a copy at once; the byte array is gone when this function
    // returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Ends the running statement with this message. SQLite keeps its own copy of the text, so the
// local array is enough.
void resultError(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Sets a null result when any argument is null (as the engine's functions
// give Null for Null).
bool anyNull(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // When this returns true the result is already set, and the caller has to return without
    // setting another.
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return true;
        }
    }
    return false;
}

// A numeric argument; reports a type mismatch into ctx and returns false
// for a text that is not a number. Callers check for null first.
bool argNumber(sqlite3_context *ctx, sqlite3_value *v, double *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        *out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    default:
        // Text and blobs have to parse as a number whole, by the layer's rule; val() is the
        // function that takes just the beginning. After a false result the error is set and the
        // caller only returns.
        if (detail::parseNumber(argText(v), out))
            return true;
        resultError(ctx, QStringLiteral("Несовместимость типов: «%1» не число").arg(argText(v)));
        return false;
    }
}

void resultNumber(sqlite3_context *ctx, double d)
{
    // Whole values go back as integers, so that int(5.7) reads "5" and not "5.0" as text. The
    // limit lies just under 2^53, up to which a double holds each whole number exactly; larger
    // values, and infinity, stay real.
    if (std::fabs(d) < 9.0e15 && d == std::floor(d))
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// A date, time or date-time argument: ISO text, "dd.MM.yyyy" text, or the
// engine's day number.
struct DateArg {
    QDate date;
    QTime time;
    // The two flags keep "no date given" apart from a real date. They let a result come back in
    // the form of the argument: date, time or both.
    bool hasDate = false;
    bool hasTime = false;
    // Day zero of the engine's calendar is 30.12.1899; a time alone belongs to that day, and a
    // date alone means its midnight.
    QDateTime dateTime() const { return QDateTime(hasDate ? date : QDate(1899, 12, 30), hasTime ? time : QTime(0, 0)); }
};

// Null must be ruled out by the caller, because a null would go down the numeric branch as 0. On
// failure the error is already in ctx.
bool argDate(sqlite3_context *ctx, sqlite3_value *v, DateArg *out)
{
    QVariant parsed;
    if (sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB) {
        parsed = detail::parseDateText(argText(v));
    } else {
        QVariant conv;
        if (convertForField(FieldType::DateTime, 0, sqlite3_value_double(v), &conv))
            parsed = conv;
    }
    // The type that came out of the parsing decides which parts count as given. An invalid variant
    // falls to the default branch and becomes the type mismatch error.
    switch (parsed.typeId()) {
    case QMetaType::QDate:
        out->date = parsed.toDate();
        out->hasDate = true;
        return true;
    case QMetaType::QTime:
        out->time = parsed.toTime();
        out->hasTime = true;
        return true;
    case QMetaType::QDateTime:
        out->date = parsed.toDateTime().date();
        out->time = parsed.toDateTime().time();
        out->hasDate = out->hasTime = true;
        return true;
    default:
        resultError(ctx, QStringLiteral("Несовместимость типов: «%1» не дата").arg(argText(v)));
        return false;
    }
}

// The date in the first argument; false when the result is set already
// (null for a null argument, an error for a text that is no date).
bool firstDate(sqlite3_context *ctx, int argc, sqlite3_value **argv, DateArg *out)
{
    // Joins the null test and the parsing for functions whose first argument is the date. A false
    // result means that the caller must return at once.
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return false;
    }
    (void)argc;
    return argDate(ctx, argv[0], out);
}

// Writes ISO-like text, whose alphabetical order is the order in time. With neither flag set the
// date form is used.
void resultDate(sqlite3_context *ctx, const QDateTime &dt, bool withDate, bool withTime)
{
    if (withDate && withTime)
        resultText(ctx, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    else if (withTime)
        resultText(ctx, dt.time().toString(QStringLiteral("HH:mm:ss")));
    else
        resultText(ctx, dt.date().toString(Qt::ISODate));
}

// ---------------------------------------------------------------------------
// The functions

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // The buffers live as long as the thread and keep their memory, since this runs once for each
    // row of a LIKE filter.
    thread_local std::u32string pattern, text, esc;
    // SQLite passes "x LIKE y" as like(y, x): the pattern comes first and the text second.
    const auto *p = sqlite3_value_text(argv[0]);
    foldInto(Utf8Reader{p, p + sqlite3_value_bytes(argv[0])}, pattern);
    const auto *t = sqlite3_value_text(argv[1]);
    foldInto(Utf8Reader{t, t + sqlite3_value_bytes(argv[1])}, text);
    char32_t escape = 0;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        // The escape character is folded like the pattern, otherwise a capital letter as escape
        // would not be recognised in it. The length is checked in characters, so one Russian
        // letter of two bytes is accepted.
        foldInto(Utf8Reader{e, e + sqlite3_value_bytes(argv[2])}, esc);
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc[0];
    }
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape) ? 1 : 0);
}

// The arguments stand in the opposite order to like(): text first, then pattern. True is -1, as in
// the desktop engine, so queries should test for nonzero and not for 1.
void fnJetLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    sqlite3_result_int(ctx, jetLike(argText(argv[0]), argText(argv[1])) ? -1 : 0);
}

// Replaces SQLite's lower(), which changes ASCII letters only. A number is accepted too and comes
// back as its text.
void fnLower(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(argv[0]).toLower());
}

void fnUpper(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(argv[0]).toUpper());
}

// The result is always real, also for whole values. Ties go to the even digit, so round(2.5) gives
// 2.0 and round(3.5) gives 4.0. Without a second argument the number of digits is 0.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    double x = 0, digits = 0;
    if (!argNumber(ctx, argv[0], &x) || (argc == 2 && !argNumber(ctx, argv[1], &digits)))
        return;
    sqlite3_result_double(ctx, roundHalfEven(x, int(digits)));
}

// The leading number of a text, a point as the separator; blanks are skipped.
double leadingNumber(const QString &s)
{
    // Collects the accepted characters into a plain ASCII string and parses it at the end. This is
    // how blanks inside a number can be passed over: "12 34.5 шт" collects "1234.5".
    std::string digits;
    int i = 0;
    const int n = int(s.size());
    auto skip = [&] {
        while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t') || s[i] == QLatin1Char('\n')
                         || s[i] == QLatin1Char('\r')))
            ++i;
    };
    skip();
    // Hexadecimal notation is read here and returned directly: "&H1F" gives 1, then 1 * 16 + 15 =
    // 31.
    if (i + 1 < n && s[i] == QLatin1Char('&') && (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h'))) {
        i += 2;
        long long v = 0;
        for (; i < n && std::isxdigit(s[i].unicode()) && s[i].unicode() < 0x80; ++i)
            v = v * 16 + QString(s[i]).toInt(nullptr, 16);
        return double(v);
    }
    // A sign counts only before the first digit; anywhere later it ends the number.
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        digits += char(s[i].unicode());
        ++i;
    }
    // The first flag lets a second point end the number, so "1.2.3" gives 1.2. The other one
    // separates "no digits at all" from a real zero.
    bool point = false, any = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += char(c.unicode());
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    // The engine also writes exponents with "d", so "1d3" is 1000. The letter is replaced by "e",
    // the only form the parser below accepts.
    if (any && i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d')
                         || s[i] == QLatin1Char('D'))) {
        std::string exp = "e";
        int j = i + 1;
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            exp += char(s[j++].unicode());
        bool expDigits = false;
        while (j < n && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) {
            exp += char(s[j++].unicode());
            expDigits = true;
        }
        // The exponent is added only if digits follow it. In "5 euro" the "e" has none, so the
        // value stays 5.
        if (expDigits)
            digits += exp;
    }
    // An empty text, a lone sign or a lone point counts as 0, not as an error.
    if (!any)
        return 0.0;
    // Read in the C notation whatever the process locale: strtod would stop
    // at the point under a Russian LC_NUMERIC, which the application sets up.
    const char *first = digits.c_str();
    const char *last = first + digits.size();
    const bool negative = *first == '-';
    // from_chars does not accept a leading "+", so either sign is stepped over and applied at the
    // end.
    if (*first == '-' || *first == '+')
        ++first;
    double v = 0.0;
    // On overflow or underflow from_chars leaves the value untouched, so the result is chosen by
    // the sign of the exponent: "1e-999" gives 0 and "1e999" infinity. The position after "e"
    // exists, because an exponent without digits was not added.
    if (std::from_chars(first, last, v).ec == std::errc::result_out_of_range) {
        const size_t e = digits.find('e');
        v = e != std::string::npos && digits[e + 1] == '-' ? 0.0 : HUGE_VAL;
    }
    return negative ? -v : v;
}

// Numbers pass through with their type unchanged; any other value is read as text. A text without
// a number gives 0, where argNumber would report an error.
void fnVal(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, argv[0]);
        return;
    default:
        resultNumber(ctx, leadingNumber(argText(argv[0])));
    }
}

// The argument is returned as it is, with its own type. A given replacement is returned the same
// way, so it may itself be null.
void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);  // a missing value counts as zero in arithmetic
}

// Never gives null itself: -1 for null and 0 for anything else.
void fnIsNull(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);
}

// Rounds down, while fnFix cuts towards zero: int(-2.5) is -3 and fix(-2.5) is -2. For positive
// numbers they agree.
void fnInt(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (argNumber(ctx, argv[0], &x))
        resultNumber(ctx, std::floor(x));
}

void fnFix(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (argNumber(ctx, argv[0], &x))
        resultNumber(ctx, std::trunc(x));
}

// One body for the integer conversions; the bounds are part of the type, because a row of
// kFunctions has room for a plain function pointer but not for parameters.
template <long long Lo, long long Hi>
void fnCInteger(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    double x = 0;
    if (anyNull(ctx, argc, argv))
        return;
    if (!argNumber(ctx, argv[0], &x))
        return;
    // Rounding comes before the range check. With the bounds of cint, 32767.4 becomes 32767 and
    // passes, while 32767.5 goes to the even 32768 and is an overflow.
    const double r = roundHalfEven(x, 0);
    if (r < double(Lo) || r > double(Hi)) {
        resultError(ctx, QStringLiteral("Переполнение"));
        return;
    }
    sqlite3_result_int64(ctx, sqlite3_int64(r));
}

// The result stays real even for a whole value, unlike int() and fix(), which go through
// resultNumber.
void fnCDbl(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (argNumber(ctx, argv[0], &x))
        sqlite3_result_double(ctx, x);
}

void fnCStr(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(argv[0]));
}

// Gives 1, 0 or -1. Text that holds a number is accepted, other text is a type mismatch.
void fnSgn(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (argNumber(ctx, argv[0], &x))
        sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0);
}

// Counts UTF-16 units of the text, the same units that left, mid and instr count in, so their
// positions fit together. A number is measured by its text.
void fnLen(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// For counts and positions: a fraction is rounded half to even, so 2.5 means 2 and 3.5 means 4.
// Null has to be ruled out by the caller.
bool argInt(sqlite3_context *ctx, sqlite3_value *v, long long *out)
{
    double d = 0;
    if (!argNumber(ctx, v, &d))
        return false;
    *out = (long long)roundHalfEven(d, 0);
    return true;
}

template <bool FromLeft>
void fnSide(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    long long n = 0;
    if (anyNull(ctx, argc, argv) || !argInt(ctx, argv[1], &n))
        return;
    // A negative count is an error, as in the engine; a count beyond the length simply gives the
    // whole text.
    if (n < 0) {
        resultError(ctx, QStringLiteral("Недопустимый аргумент функции %1").arg(FromLeft ? "Left" : "Right"));
        return;
    }
    const QString s = argText(argv[0]);
    resultText(ctx, FromLeft ? s.left(qsizetype(n)) : s.right(qsizetype(n)));
}

void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    long long start = 0, len = -1;
    if (anyNull(ctx, argc, argv))
        return;
    // The length is read only if it was passed. The starting value -1 never reaches QString, since
    // the two-argument form below has no length.
    if (!argInt(ctx, argv[1], &start) || (argc == 3 && !argInt(ctx, argv[2], &len)))
        return;
    if (start < 1 || (argc == 3 && len < 0)) {
        resultError(ctx, QStringLiteral("Недопустимый аргумент функции Mid"));
        return;
    }
    const QString s = argText(argv[0]);
    // Positions count from 1 in SQL and from 0 in QString: mid("Привет", 2, 3) takes three letters
    // from index 1 and gives "рив". A start past the end gives an empty text.
    resultText(ctx, argc == 3 ? s.mid(qsizetype(start - 1), qsizetype(len)) : s.mid(qsizetype(start - 1)));
}

// instr([start,] text, sought): 1-based position, 0 when absent; letter case ignored.
void fnInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Index of the text argument. With three or more arguments the start position comes first and
    // moves the text and the sought string one place on.
    int first = 0;
    long long start = 1;
    if (argc >= 3) {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!argInt(ctx, argv[0], &start))
            return;
        if (start < 1) {
            resultError(ctx, QStringLiteral("Недопустимый аргумент функции InStr"));
            return;
        }
        first = 1;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // The fourth argument chooses the comparison, and only an explicit 0 asks for exact letter
    // case.
    const bool binary = argc == 4 && !isNull(argv[3]) && sqlite3_value_int(argv[3]) == 0;
    const QString text = argText(argv[first]);
    const QString sought = argText(argv[first + 1]);
    // This test comes before the one for an empty sought string: a start past the end gives 0 even
    // then, and so does any search in an empty text.
    if (start > text.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (sought.isEmpty()) {
        sqlite3_result_int64(ctx, start);
        return;
    }
    const qsizetype at =
        text.indexOf(sought, qsizetype(start - 1), binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // The index found is counted from the beginning of the text, not from the start position:
    // instr(3, "абаба", "ба") finds index 3 and gives 4.
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

// format(value, pattern). Numbers come out with the decimal comma, as the
// Russian desktop engine gives them; dates and times in the pattern's form.
// Number patterns round half to even on the decimal value, like round().
QString formatNumber(double x, const QString &pattern)
{
    // Example: 1234.5 with "#,##0.00" has two fixed decimals, one obligatory whole digit and
    // grouping. It is printed as "1234.50", split at the point, grouped and joined as "1 234,50"
    // with a no-break space.
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // The percent sign scales the value before rounding, so the decimals of the pattern apply to
    // the percentage: 0.256 with "0.0%" gives "25,6%".
    const bool percent = pattern.contains(QLatin1Char('%'));
    if (percent)
        x *= 100.0;
    // In the fraction "0" is a digit always shown and "#" one shown only if needed, so the first
    // raises both limits and the second only the upper one.
    int minFrac = 0, maxFrac = 0;
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++minFrac;
            ++maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++maxFrac;
        }
    }
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool group = intPart.contains(QLatin1Char(','));
    // Rounds by the layer's own rule first, so that the conversion to text below has nothing left
    // to round. The sign is dropped there and decided at the end.
    x = roundHalfEven(x, maxFrac);
    QString s = QString::number(std::fabs(x), 'f', maxFrac);
    qsizetype point = s.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? s : s.left(point);
    QString frac = point < 0 ? QString() : s.mid(point + 1);
    // Removes zeros that only "#" asked for: 2.5 with "0.0#" is printed as "2.50" and becomes
    // "2,5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Without a "0" before the point a zero whole part is not shown: 0.5 with "#.00" gives ",50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (group) {
        // Goes from right to left, so an inserted space does not shift the places still to come.
        // The condition i > 0 keeps a space from standing before the first digit.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QChar(0x00A0));
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += QLatin1Char(',') + frac;
    // The minus needs a visible digit other than 0, so a value that rounds to nothing is not shown
    // as "-0,00". The percent sign is added afterwards.
    if (x < 0 && std::any_of(out.begin(), out.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        out.prepend(QLatin1Char('-'));
    if (percent)
        out += QLatin1Char('%');
    return out;
}

// Serves a few named formats directly and cuts any other pattern into tokens first. The cutting
// has to be finished before output, because the meaning of "m" depends on the letters on both
// sides of it.
QString formatDate(const DateArg &d, const QString &pattern)
{
    if (pattern.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
        return d.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (pattern.compare(QLatin1String("Short Time"), Qt::CaseInsensitive) == 0)
        return d.time.toString(QStringLiteral("HH:mm"));
    if (pattern.compare(QLatin1String("Long Time"), Qt::CaseInsensitive) == 0)
        return d.time.toString(QStringLiteral("H:mm:ss"));
    struct Token {
        QChar letter;  // lower case: y m d h n s; 0 for a literal
        int count = 0;
        QString literal;
    };
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h')
            || c == QLatin1Char('n') || c == QLatin1Char('s')) {
            // A run of the same letter in either case is one token, and its length selects the
            // form: "d" gives 5, "dd" gives 05.
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            tokens.push_back({c, int(j - i), QString()});
            i = j;
        } else if (pattern[i] == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the pattern as literal text.
            const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            tokens.push_back({QChar(), 0, pattern.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (pattern[i] == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // A backslash makes the next character literal, so a pattern can show a letter such as
            // "h" itself.
            tokens.push_back({QChar(), 0, QString(pattern[i + 1])});
            i += 2;
        } else {
            tokens.push_back({QChar(), 0, QString(pattern[i])});
            ++i;
        }
    }
    // "m" is minutes right after hours or right before seconds, else months.
    auto neighbour = [&tokens](size_t from, int step) -> QChar {
        for (long k = long(from) + step; k >= 0 && k < long(tokens.size()); k += step)
            if (!tokens[size_t(k)].letter.isNull())
                return tokens[size_t(k)].letter;
        return QChar();
    };
    QString out;
    // A part that the value lacks is filled in: the calendar's day zero for the date, midnight for
    // the time.
    const QDate date = d.hasDate ? d.date : QDate(1899, 12, 30);
    const QTime time = d.hasTime ? d.time : QTime(0, 0);
    // The names are in the genitive, as a date needs them after the day number: "5 января".
    static const char *const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                         "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.letter.isNull()) {
            out += t.literal;
            continue;
        }
        const char l = char(t.letter.unicode());
        switch (l) {
        case 'y':
            // One or two letters give the last two digits of the year; three or more give the year
            // in full.
            out += t.count <= 2 ? two(date.year() % 100) : QString::number(date.year());
            break;
        case 'd':
            out += t.count == 1 ? QString::number(date.day()) : two(date.day());
            break;
        case 'h':
            out += t.count == 1 ? QString::number(time.hour()) : two(time.hour());
            break;
        case 'n':
            out += t.count == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case 's':
            out += t.count == 1 ? QString::number(time.second()) : two(time.second());
            break;
        case 'm': {
            // In "dd.mm.yyyy hh:mm" the first "mm" stands between "d" and "y" and means months;
            // the second follows "h" and means minutes. The test looks at letters only, whatever
            // signs stand between.
            const bool minutes = neighbour(i, -1) == QLatin1Char('h') || neighbour(i, 1) == QLatin1Char('s');
            if (minutes)
                out += t.count == 1 ? QString::number(time.minute()) : two(time.minute());
            else if (t.count >= 3)
                out += QString::fromUtf8(months[date.month() - 1]);
            else
                out += t.count == 1 ? QString::number(date.month()) : two(date.month());
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// Decides whether fnFormat treats the pattern as one for numbers. One character outside this set,
// such as a letter or a blank, makes it a date pattern.
bool isNumberPattern(const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    for (QChar c : pattern)
        if (!(c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')
              || c == QLatin1Char('%')))
            return false;
    return true;
}

void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString pattern = argc > 1 && !isNull(argv[1]) ? argText(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    // Without a pattern the value comes back as plain text, by the same conversion as cstr().
    if (pattern.isEmpty()) {
        resultText(ctx, argText(argv[0]));
        return;
    }
    // The pattern, not the value's type, decides between number and date. A text that holds a
    // number is formatted too.
    if (isNumberPattern(pattern)) {
        double x = 0;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            x = sqlite3_value_double(argv[0]);
        } else if (!detail::parseNumber(argText(argv[0]), &x)) {
            resultText(ctx, argText(argv[0]));  // a text that is no number stays as it is
            return;
        }
        resultText(ctx, formatNumber(x, pattern));
        return;
    }
    DateArg d;
    if (!argDate(ctx, argv[0], &d))
        return;
    resultText(ctx, formatDate(d, pattern));
}

// Dates and times are passed around as text in one fixed form, so the results of these clock
// functions compare directly with the output of resultDate.
void fnToday(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDate::currentDate().toString(Qt::ISODate));
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnTimeNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// Part selects the piece at compile time: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second. This
// lets six SQL functions share one body without user data.
template <int Part>
void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DateArg d;
    if (!firstDate(ctx, argc, argv, &d))
        return;
    // A time alone gives the parts of 30.12.1899, so its year is 1899; a date alone gives 0 for
    // the hour, minute and second.
    const QDate date = d.hasDate ? d.date : QDate(1899, 12, 30);
    const QTime time = d.hasTime ? d.time : QTime(0, 0);
    int v = 0;
    switch (Part) {
    case 0:
        v = date.year();
        break;
    case 1:
        v = date.month();
        break;
    case 2:
        v = date.day();
        break;
    case 3:
        v = time.hour();
        break;
    case 4:
        v = time.minute();
        break;
    case 5:
        v = time.second();
        break;
    }
    sqlite3_result_int(ctx, v);
}

// weekday(date[, first day]): 1 = Sunday ... 7 = Saturday by default.
void fnWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DateArg d;
    if (!firstDate(ctx, argc, argv, &d))
        return;
    long long first = 1;
    if (argc > 1 && !isNull(argv[1]) && !argInt(ctx, argv[1], &first))
        return;
    if (first == 0)
        first = 2;  // the system's first day: Monday in Russia
    const QDate date = d.hasDate ? d.date : QDate(1899, 12, 30);
    // Sunday is 7 in Qt, and 7 % 7 + 1 = 1; Monday gives 2 and Saturday 7.
    const int sundayBased = date.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
    // Shifts the count to the chosen first day; adding 7 keeps the remainder from going negative.
    // With Monday first (2), a Monday gives (2 - 2 + 7) % 7 + 1 = 1 and a Sunday (1 - 2 + 7) % 7 +
    // 1 = 7.
    sqlite3_result_int(ctx, int((sundayBased - first + 7) % 7) + 1);
}

// Lets interval names be written in any letter case and with blanks around them.
QString intervalOf(sqlite3_value *v)
{
    return argText(v).trimmed().toLower();
}

void fnDateAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString interval = intervalOf(argv[0]);
    double n = 0;
    DateArg d;
    if (!argNumber(ctx, argv[1], &n) || !argDate(ctx, argv[2], &d))
        return;
    // A fraction of an interval is cut off, not rounded: adding 1.9 months adds one.
    const qint64 k = qint64(std::trunc(n));
    QDateTime dt = d.dateTime();
    // The result keeps the form of the argument, so a plain date stays a plain date, unless a
    // branch below adds hours, minutes or seconds.
    bool withTime = d.hasTime;
    bool withDate = d.hasDate || !d.hasTime;
    // When the target month is too short, Qt takes its last day: 31 January plus one month is the
    // end of February. The same holds for years and quarters.
    if (interval == QLatin1String("yyyy"))
        dt = dt.addYears(int(k));
    else if (interval == QLatin1String("q"))
        dt = dt.addMonths(int(k * 3));
    else if (interval == QLatin1String("m"))
        dt = dt.addMonths(int(k));
    else if (interval == QLatin1String("d") || interval == QLatin1String("y") || interval == QLatin1String("w"))
        dt = dt.addDays(k);
    else if (interval == QLatin1String("ww"))
        dt = dt.addDays(k * 7);
    else if (interval == QLatin1String("h") || interval == QLatin1String("n") || interval == QLatin1String("s")) {
        const qint64 unit = interval == QLatin1String("h") ? 3600 : interval == QLatin1String("n") ? 60 : 1;
        const QDateTime before = dt;
        // Counts the seconds from midnight of the same day and adds the shift, so the date moves
        // on or back by itself when the sum leaves the day.
        dt = QDateTime(dt.date(), QTime(0, 0)).addSecs(qint64(QTime(0, 0).secsTo(dt.time())) + k * unit);
        withTime = true;
        // A time alone that crosses midnight has to show the day, or the step would be lost:
        // "23:00:00" plus 2 hours gives "1899-12-31 01:00:00".
        if (!d.hasDate && dt.date() != before.date())
            withDate = true;
    } else {
        resultError(ctx, QStringLiteral("Недопустимый интервал функции DateAdd: %1").arg(interval));
        return;
    }
    resultDate(ctx, dt, withDate, withTime);
}

// C++ division cuts towards zero; this one rounds down, so that boundaries are counted evenly on
// both sides of zero: floorDiv(-1, 7) is -1, where -1 / 7 is 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString interval = intervalOf(argv[0]);
    DateArg a, b;
    if (!argDate(ctx, argv[1], &a) || !argDate(ctx, argv[2], &b))
        return;
    const QDate da = a.hasDate ? a.date : QDate(1899, 12, 30);
    const QDate db = b.hasDate ? b.date : QDate(1899, 12, 30);
    // Puts both values on one scale of seconds built from the day number, so the difference does
    // not depend on time zones or clock changes.
    const qint64 secsA = da.toJulianDay() * 86400 + (a.hasTime ? QTime(0, 0).secsTo(a.time) : 0);
    const qint64 secsB = db.toJulianDay() * 86400 + (b.hasTime ? QTime(0, 0).secsTo(b.time) : 0);
    // Most intervals count the boundaries crossed, not the time passed: from 31.12.2023 to
    // 01.01.2024 is one year, one quarter and one month, and from 10:59 to 11:01 is one hour. The
    // exception is "w", which counts full spans of seven days, so 13 days give 1. For "ww" the
    // step from Saturday to Sunday gives 1. The sign is negative when the second date is earlier.
    qint64 r = 0;
    if (interval == QLatin1String("yyyy"))
        r = db.year() - da.year();
    else if (interval == QLatin1String("q"))
        r = (db.year() - da.year()) * 4 + (db.month() - 1) / 3 - (da.month() - 1) / 3;
    else if (interval == QLatin1String("m"))
        r = (db.year() - da.year()) * 12 + db.month() - da.month();
    else if (interval == QLatin1String("d") || interval == QLatin1String("y"))
        r = db.toJulianDay() - da.toJulianDay();
    else if (interval == QLatin1String("w"))
        r = (db.toJulianDay() - da.toJulianDay()) / 7;
    else if (interval == QLatin1String("ww"))  // Sundays crossed; Julian day 0 is a Monday
        r = floorDiv(db.toJulianDay() + 1, 7) - floorDiv(da.toJulianDay() + 1, 7);
    else if (interval == QLatin1String("h"))
        r = floorDiv(secsB, 3600) - floorDiv(secsA, 3600);
    else if (interval == QLatin1String("n"))
        r = floorDiv(secsB, 60) - floorDiv(secsA, 60);
    else if (interval == QLatin1String("s"))
        r = secsB - secsA;
    else {
        resultError(ctx, QStringLiteral("Недопустимый интервал функции DateDiff: %1").arg(interval));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

void fnDateSerial(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    long long y = 0, m = 0, d = 0;
    if (anyNull(ctx, argc, argv))
        return;
    if (!argInt(ctx, argv[0], &y) || !argInt(ctx, argv[1], &m) || !argInt(ctx, argv[2], &d))
        return;
    // Two-digit years are placed in a century: 29 means 2029 and 30 means 1930.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Starts from 1 January and adds the rest, so months and days out of range carry over. For
    // (2024, 14, 0), 13 months lead to 01.02.2025 and -1 day to 31.01.2025; day 0 is thus the last
    // day of the month before.
    const QDate date = QDate(int(y), 1, 1).addMonths(int(m - 1)).addDays(d - 1);
    if (!date.isValid()) {
        resultError(ctx, QStringLiteral("Недопустимая дата в DateSerial"));
        return;
    }
    resultText(ctx, date.toString(Qt::ISODate));
}

void fnTimeSerial(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    long long h = 0, m = 0, s = 0;
    if (anyNull(ctx, argc, argv))
        return;
    if (!argInt(ctx, argv[0], &h) || !argInt(ctx, argv[1], &m) || !argInt(ctx, argv[2], &s))
        return;
    const qint64 secs = h * 3600 + m * 60 + s;
    // Brings any sum into one day, negative sums too, which is why 86400 is added before the
    // second remainder. (25, 0, 0) gives "01:00:00" and (0, 0, -1) gives "23:59:59".
    resultText(ctx, QTime(0, 0).addSecs(int(((secs % 86400) + 86400) % 86400)).toString(QStringLiteral("HH:mm:ss")));
}

// Drops the time of day; for a time alone the date is the calendar's day zero. fnTimeValue is the
// counterpart and gives midnight for a date alone.
void fnDateValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DateArg d;
    if (!firstDate(ctx, argc, argv, &d))
        return;
    resultText(ctx, (d.hasDate ? d.date : QDate(1899, 12, 30)).toString(Qt::ISODate));
}

void fnTimeValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DateArg d;
    if (!firstDate(ctx, argc, argv, &d))
        return;
    resultText(ctx, (d.hasTime ? d.time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss")));
}

// Brings each accepted spelling to the stored form and adds no part that the argument lacked: a
// time stays a time, a date stays a date.
void fnCDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DateArg d;
    if (!firstDate(ctx, argc, argv, &d))
        return;
    resultDate(ctx, d.dateTime(), d.hasDate, d.hasTime);
}

struct FunctionEntry {
    const char *name;
    // The exact number of arguments. SQLite tells functions apart by name and count, so optional
    // arguments take one row for each count.
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    // Lets SQLite reuse the result for equal arguments and compute constant calls once. It must be
    // false for anything that reads the clock.
    bool deterministic;
};

// A row replaces a built-in function only for the count it names: date() with no arguments is the
// engine's, while date(x) still reaches SQLite's own. A new function needs its row here and
// nothing else.
const FunctionEntry kFunctions[] = {
    {"like", 2, fnLike, true},
    {"like", 3, fnLike, true},
    {"jet_like", 2, fnJetLike, true},
    {"lower", 1, fnLower, true},
    {"upper", 1, fnUpper, true},
    {"lcase", 1, fnLower, true},
    {"ucase", 1, fnUpper, true},
    {"round", 1, fnRound, true},
    {"round", 2, fnRound, true},
    {"val", 1, fnVal, true},
    {"nz", 1, fnNz, true},
    {"nz", 2, fnNz, true},
    {"isnull", 1, fnIsNull, true},
    {"jet_isnull", 1, fnIsNull, true},
    {"int", 1, fnInt, true},
    {"fix", 1, fnFix, true},
    {"cint", 1, fnCInteger<-32768, 32767>, true},
    {"clng", 1, fnCInteger<-2147483648LL, 2147483647LL>, true},
    {"cbyte", 1, fnCInteger<0, 255>, true},
    {"cdbl", 1, fnCDbl, true},
    {"csng", 1, fnCDbl, true},
    {"cstr", 1, fnCStr, true},
    {"sgn", 1, fnSgn, true},
    {"len", 1, fnLen, true},
    {"left", 2, fnSide<true>, true},
    {"jet_left", 2, fnSide<true>, true},
    {"right", 2, fnSide<false>, true},
    {"jet_right", 2, fnSide<false>, true},
    {"mid", 2, fnMid, true},
    {"mid", 3, fnMid, true},
    {"instr", 2, fnInstr, true},
    {"instr", 3, fnInstr, true},
    {"instr", 4, fnInstr, true},
    {"format", 1, fnFormat, true},
    {"format", 2, fnFormat, true},
    {"date", 0, fnToday, false},
    {"now", 0, fnNow, false},
    {"time", 0, fnTimeNow, false},
    {"year", 1, fnDatePart<0>, true},
    {"month", 1, fnDatePart<1>, true},
    {"day", 1, fnDatePart<2>, true},
    {"hour", 1, fnDatePart<3>, true},
    {"minute", 1, fnDatePart<4>, true},
    {"second", 1, fnDatePart<5>, true},
    {"weekday", 1, fnWeekday, true},
    {"weekday", 2, fnWeekday, true},
    {"dateadd", 3, fnDateAdd, true},
    {"datediff", 3, fnDateDiff, true},
    {"datediff", 4, fnDateDiff, true},
    {"datediff", 5, fnDateDiff, true},
    {"dateserial", 3, fnDateSerial, true},
    {"timeserial", 3, fnTimeSerial, true},
    {"datevalue", 1, fnDateValue, true},
    {"timevalue", 1, fnTimeValue, true},
    {"cdate", 1, fnCDate, true},
};

}  // namespace

// Has to run on a connection before statements that compare NOCASE columns or call these
// functions; otherwise they get SQLite's ASCII-only rules. The first failure throws, so a
// connection does not go on with half of the set unnoticed.
void registerFunctions(sqlite3 *db)
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCollation, nullptr);
    if (rc != SQLITE_OK)
        detail::throwSqlite(db, rc);
    for (const FunctionEntry &f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            detail::throwSqlite(db, rc);
    }
}

int compareText(const QString &a, const QString &b)
{
    return compareText(QStringView(a), QStringView(b));
}

// Shares compareFolded with the NOCASE collation, so lists sorted in the program and rows sorted
// by SQL come in the same order. A view need not end in a zero, so the end is taken from its size.
int compareText(QStringView a, QStringView b)
{
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    return compareFolded(Utf16Reader{pa, pa + a.size()}, Utf16Reader{pb, pb + b.size()});
}

// Folds the text once, so that sorting a long list does not fold it again at each comparison. The
// key holds two halves of equal length, the primary weights and then the folded characters: "Ёж"
// is stored as "ежёж" with m_length 2.
TextSortKey::TextSortKey(QStringView text)
{
    const char16_t *p = text.utf16();
    thread_local std::u32string folded;
    foldInto(Utf16Reader{p, p + text.size()}, folded);
    // The length is taken after folding, in whole characters; a surrogate pair counts as one.
    // compare() needs it to find where the second half begins.
    m_length = folded.size();
    m_chars.reserve(2 * m_length);
    for (const char32_t c : folded)
        m_chars.push_back(primaryWeight(c));
    m_chars += folded;
}

int TextSortKey::compare(const TextSortKey &other) const
{
    // The primary weights decide; where they agree (so do the lengths), the
    // folded characters break the tie, as compareFolded does.
    const std::u32string_view a(m_chars), b(other.m_chars);
    // A half that is the beginning of the other counts as less, the same rule for length as in
    // compareFolded. For "еж" and "ёж" the first halves are equal, and the second ones give -1.
    int c = a.substr(0, m_length).compare(b.substr(0, other.m_length));
    if (c == 0)
        c = a.substr(m_length).compare(b.substr(other.m_length));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Serves both the program's code and the SQL function jet_like. Text and pattern are folded by the
// same rule, so the bounds of a class and the characters tested against them are comparable.
bool jetLike(const QString &text, const QString &pattern)
{
    thread_local std::u32string p, t;
    thread_local std::vector<JetToken> tokens;
    const auto *pp = reinterpret_cast<const char16_t *>(pattern.utf16());
    const auto *tp = reinterpret_cast<const char16_t *>(text.utf16());
    foldInto(Utf16Reader{pp, pp + pattern.size()}, p);
    foldInto(Utf16Reader{tp, tp + text.size()}, t);
    // A malformed pattern matches nothing and raises no error. The unfinished token list is not
    // used; the next call clears it.
    if (!compileJetPattern(p, tokens))
        return false;
    return jetMatch(tokens, t);
}

// Gives the program's code the same reading of a text that val() has in queries, including 0 for a
// text without a number.
double readLeadingNumber(const QString &text)
{
    return leadingNumber(text);
}

}  // namespace dao
