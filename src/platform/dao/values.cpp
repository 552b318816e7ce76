// Values between Qt and SQLite: declared types, reading and binding,
// the engine's conversions on assignment, decimal rounding.

#include "platform/dao/dao_p.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace dao {

namespace {

// The engine's English text for a full disk, said to the user in Russian.
QString userText(const QString &message, int code)
{
    // The low byte of an extended SQLite code is its primary code, so every variant of a full disk
    // is caught.
    if ((code & 0xff) == SQLITE_FULL)
        return QStringLiteral("Недостаточно места на диске: база данных не может быть записана. Освободите место "
                              "на диске и повторите действие.");
    return message;
}

}  // namespace

bool Error::diskFull() const
{
    return (m_code & 0xff) == SQLITE_FULL;
}

// True for errors that concern the database file as a whole and not one statement.
// Database::failsOuterLevels relies on it to tell that the outer transaction levels cannot go on
// either.
bool Error::fileFailure() const
{
    switch (m_code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return fileReplaced();
    }
}

Error::Error(const QString &message, int code)
    : std::runtime_error(userText(message, code).toStdString()), m_code(code), m_message(userText(message, code))
{
}

// The SQL goes into what() only; message() stays free of it. A code of 0 marks an error raised by
// this layer, whose text userText leaves as it is.
Error::Error(const QString &message, int code, const QString &sql)
    : std::runtime_error((sql.isEmpty() ? userText(message, code)
                                        : userText(message, code) + QStringLiteral(" [SQL: ") + sql + QLatin1Char(']'))
                             .toStdString()),
      m_code(code), m_message(userText(message, code)), m_sql(sql)
{
}

QString Error::message() const
{
    return m_message;
}

// Bytes for the fixed types, the declared length for a text, and 0 for a memo, which has no fixed
// width.
int fieldWidth(FieldType type, int textLength)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
        return 1;
    case FieldType::Integer:
        return 2;
    case FieldType::Long:
    case FieldType::Single:
        return 4;
    case FieldType::Double:
    case FieldType::DateTime:
        return 8;
    case FieldType::Text:
        return textLength;
    case FieldType::Memo:
        return 0;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// Rounds to `digits` decimals, a tie going to the even digit, judged on 15 significant decimal
// digits and not on the binary value. 1.005 to 2 digits is 100 followed by 5 and gives 1; 1.015 is
// 101 followed by 5 and gives 1.02. Negative digits round to tens, hundreds and so on: 1250 with
// -2 gives 1200.
double roundHalfEven(double value, int digits)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // Far from a tie, the nearest whole number of the scaled value is the
    // decimal rounding itself; ties and near ties (and a negative value that
    // rounds to zero) are decided on the decimal digits below. The 15 digits
    // lie within 5e-15 of the value relatively: a margin of 1e-12 keeps
    // every value they could round otherwise on the decimal path.
    if (digits >= 0 && digits <= 9) {
        static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double x = value * scale[digits];
        const double ax = std::fabs(x);
        // From 5e11 on the margin below is one half or more and no fraction can clear it, so
        // larger values need the digits anyway.
        if (ax < 1e12) {
            const double frac = ax - std::floor(ax);
            const double r = std::floor(ax + 0.5);
            // 2.345678 to 2 digits scales to 234.5678; its fraction is 0.0678 away from a tie, so
            // 235 / 100 is returned at once.
            if (std::fabs(frac - 0.5) > 1e-12 * std::max(1.0, ax) && (x > 0 || r != 0))
                return (x < 0 ? -r : r) / scale[digits];
        }
    }
    // The value as typed: 15 significant decimal digits.
    char buf[40];
    *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14).ptr = '\0';
    char mant[15];
    mant[0] = buf[0];
    std::memcpy(mant + 1, buf + 2, 14);
    // The layout is fixed: one digit, a point, 14 digits, an "e", then the sign of the exponent at
    // index 17.
    const int exp = std::atoi(buf + 17);
    // 1.015 to 2 digits has exponent 0 and keeps 3 digits; 1234.5 to 0 digits has exponent 3 and
    // keeps 4.
    const int keep = exp + 1 + digits;  // significant digits that stay
    // All 15 digits stay, so there is nothing to round; going on would read mant past its end.
    if (keep >= 15)
        return value;
    // The first digit lies beyond the place that decides: -0.004 to 1 digit gives -1. With exactly
    // 0 digits kept, the first digit still decides below, and 0.5 to 0 digits is a tie that goes
    // to the even 0.
    if (keep < 0)
        return 0.0;
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (mant[i] - '0');
    bool up = false;
    if (mant[keep] > '5') {
        up = true;
    } else if (mant[keep] == '5') {
        bool beyond = false;
        for (int i = keep + 1; i < 15; ++i)
            beyond = beyond || mant[i] != '0';
        // It is a tie only if nothing but zeros follows the 5. 2.5 keeps the even 2, 3.5 goes up
        // from 3 to 4, and 2.51 goes up because of the 1.
        up = beyond || (kept % 2 != 0);
    }
    if (up)
        ++kept;
    // Powers of ten up to 1e22 are exact in a double, and so is a kept number of at most 15
    // digits. One division then gives the double nearest to the decimal result.
    static const double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double result;
    if (digits >= 0 && digits <= 22)
        result = double(kept) / exactPowers[digits];  // exact operands, one rounding
    else if (digits < 0)
        result = double(kept) * std::pow(10.0, -digits);
    else
        result = std::strtod((std::to_string(kept) + "e-" + std::to_string(digits)).c_str(), nullptr);
    return value < 0 ? -result : result;
}

namespace detail {

// The common gate before a statement is prepared or run: it throws for a closed database and lets
// requireLive refuse a transaction that has ended under its levels. The handle it returns is not
// null.
sqlite3 *checkedHandle(const ConnectionPtr &conn)
{
    if (!conn || !conn->db)
        throw Error(QStringLiteral("База данных закрыта"));
    conn->requireLive();
    return conn->db;
}

namespace {

// The engine's English text for a failure of the file itself, said in
// Russian with the file's name.
QString fileFailureText(int code, const QString &path, const QString &engineText)
{
    const QString file = path.isEmpty() ? QStringLiteral("Файл базы данных")
                                        : QStringLiteral("Файл базы данных \"") + QDir::toNativeSeparators(path)
                                              + QLatin1Char('"');
    switch (code & 0xff) {
    case SQLITE_IOERR:
        // The comparison takes the whole extended code, since the primary one is the same for
        // reading and writing. Every other input/output code gets the text about writing.
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
            return file + QStringLiteral(" не читается: ошибка чтения с диска.");
        return file + QStringLiteral(" не записан: ошибка записи на диск. Изменения не сохранены; проверьте диск и "
                                     "повторите действие.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return file + QStringLiteral(" поврежден: программа не может прочитать из него данные. Восстановите базу "
                                     "данных из архивной копии.");
    default:
        // A full disk also passes here unchanged; the Error constructor puts the Russian text in
        // its place.
        return engineText;
    }
}

}  // namespace

// Turns a failed call into an Error and always throws. It has to run before another call on the
// handle, because code and message are those of the latest call. The connection is told of the
// error before the throw, so its state is up to date when the callers' destructors run.
void throwSqlite(sqlite3 *db, int rc, const QString &sql)
{
    int code = db ? sqlite3_extended_errcode(db) : rc;
    // The failure may not have been recorded on the handle; the code the call returned is used
    // then.
    if (code == SQLITE_OK)
        code = rc;
    // Copied at once: later calls on the handle may overwrite the text sqlite3_errmsg points to.
    const QString engineText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    Connection *conn = db ? Connection::of(db) : nullptr;
    const int primary = code & 0xff;
    // Pages that make no sense may be another file's: one put over the
    // open file says so as such.
    if (conn && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && !conn->fileIsOurs()) {
        const Error replaced = conn->refusal();
        conn->noteError(replaced);
        throw replaced;
    }
    QString path = conn ? conn->watchedPath : QString();
    // Without a watched path the file name is asked from SQLite; it is empty for a database in
    // memory, and the message then names no file.
    if (path.isEmpty() && db)
        if (const char *name = sqlite3_db_filename(db, "main"))
            path = QString::fromUtf8(name);
    const Error error(fileFailureText(code, path, engineText), code, sql);
    if (conn)
        conn->noteError(error);
    throw error;
}

// A statement on a bare handle, without the cache or the check for an ended transaction. Only the
// first statement of the text is prepared, as no tail is asked for, so callers pass a single one.
Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqlite(db, rc, sql);
    }
    if (!m_stmt)
        throw Error(QStringLiteral("Пустой запрос"), 0, sql);
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// True while there is a row to read, false at the end; any other result is thrown with the
// statement's text.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqlite(m_db, rc, m_sql);
}

// Doubles each quote inside the name: a"b becomes "a""b". The name stays one identifier whatever
// characters or SQL words it contains.
QString quoteName(const QString &name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : name) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Maps a column's declared type to a field type. "VARCHAR(50)" is cut into the name VARCHAR and
// the length 50 before the names are compared. A missing declaration, as an expression has, or a
// name that matches nothing returns the default result, with `known` not set here.
DeclaredType parseDeclaredType(const char *decl)
{
    DeclaredType t;
    if (!decl || !*decl)
        return t;
    QByteArray d = QByteArray(decl).trimmed().toUpper();
    int length = -1;
    const int paren = d.indexOf('(');
    if (paren >= 0) {
        const int close = d.indexOf(')', paren);
        bool ok = false;
        // Without a closing bracket the rest of the text is taken. "10,2" from DECIMAL(10,2) is
        // not a whole number and leaves the length at -1.
        const int n = d.mid(paren + 1, close < 0 ? -1 : close - paren - 1).trimmed().toInt(&ok);
        if (ok)
            length = n;
        d = d.left(paren).trimmed();
    }
    auto set = [&t](FieldType type, ColumnKind kind) {
        t.type = type;
        t.kind = kind;
        t.known = true;
    };
    // Exact names come first. The tests by part of a name at the end follow the order of SQLite's
    // own affinity rules: INT, then the text names, then the floating ones. The length decides for
    // TEXT: TEXT(50) is a limited text, plain TEXT a memo.
    if (d == "BOOLEAN" || d == "BIT" || d == "YESNO" || d == "LOGICAL") {
        set(FieldType::Boolean, ColumnKind::Boolean);
    } else if (d == "TINYINT" || d == "BYTE") {
        set(FieldType::Byte, ColumnKind::Integer);
    } else if (d == "SMALLINT" || d == "SHORT") {
        set(FieldType::Integer, ColumnKind::Integer);
    } else if (d == "INTEGER" || d == "INT" || d == "LONG" || d == "BIGINT" || d == "COUNTER") {
        set(FieldType::Long, ColumnKind::Integer);
    } else if (d == "FLOAT" || d == "SINGLE") {
        set(FieldType::Single, ColumnKind::Real);
    } else if (d == "DOUBLE" || d == "DOUBLE PRECISION" || d == "REAL" || d == "NUMERIC" || d == "DECIMAL") {
        set(FieldType::Double, ColumnKind::Real);
    } else if (d == "DATETIME" || d == "DATE" || d == "TIME" || d == "TIMESTAMP") {
        set(FieldType::DateTime, ColumnKind::DateTime);
    } else if (d == "VARCHAR" || d == "CHAR" || d == "NVARCHAR" || d == "NCHAR" || d == "STRING"
               || (d == "TEXT" && length >= 0)) {
        set(FieldType::Text, ColumnKind::Text);
        // A missing or zero length means 255, the same default declaredTypeFor and
        // columnDefinition use.
        t.textLength = length > 0 ? length : 255;
    } else if (d == "TEXT" || d == "MEMO" || d == "CLOB" || d == "LONGTEXT" || d == "NTEXT") {
        set(FieldType::Memo, ColumnKind::Text);
    } else if (d.contains("INT")) {
        set(FieldType::Long, ColumnKind::Integer);
    } else if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) {
        set(FieldType::Memo, ColumnKind::Text);
    } else if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB")) {
        set(FieldType::Double, ColumnKind::Real);
    }
    return t;
}

// The reverse of parseDeclaredType: each name written here has to be read back there as the same
// field type, or a created table would come back with other types. NOCASE makes comparisons and
// sorting of the column ignore the case of ASCII letters.
QString declaredTypeFor(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(field.size > 0 ? field.size : 255);
    case FieldType::Memo:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
    throw Error(QStringLiteral("Неизвестный тип поля %1: %2").arg(field.name).arg(int(field.type)));
}

// Builds the column with a CHECK that keeps out values the type cannot hold, since SQLite by
// itself does not enforce declared ranges or lengths. A CHECK that comes out as NULL passes, so
// the range and length tests let null through without naming it.
QString columnDefinition(const FieldDef &field)
{
    const QString name = quoteName(field.name);
    QString check;
    switch (field.type) {
    case FieldType::Boolean:
        // A Yes/No holds -1 or 0 only, so "= -1" finds every true row; a
        // 1 (SQL's true) or a text is refused.
        check = QStringLiteral("%1 IS NULL OR %1 IN (-1, 0)").arg(name);
        break;
    case FieldType::Byte:
        // A text that is no number fails too, because SQLite sorts text after every number.
        check = QStringLiteral("%1 BETWEEN 0 AND 255").arg(name);
        break;
    case FieldType::Integer:
        check = QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(name);
        break;
    case FieldType::Long:
        check = QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(name);
        break;
    case FieldType::Single:
    case FieldType::Double:
        // The bounds are the largest finite doubles, so an infinity is refused.
        check = QStringLiteral("%1 BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308").arg(name);
        break;
    case FieldType::DateTime:
        // The three shapes are the ones isoText writes for the years 0 to 9999: a date, a time, or
        // both with a blank between. Other texts and plain numbers are refused.
        check = QStringLiteral("%1 IS NULL OR typeof(%1) = 'text' AND (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' "
                               "OR %1 GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' "
                               "OR %1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                    .arg(name);
        break;
    case FieldType::Text:
        check = QStringLiteral("length(%1) <= %2").arg(name).arg(field.size > 0 ? field.size : 255);
        break;
    case FieldType::Memo:
        break;
    }
    QString def = name + QLatin1Char(' ') + declaredTypeFor(field);
    if (!check.isEmpty())
        def += QStringLiteral(" CHECK (%1)").arg(check);
    return def;
}

// Does not test its characters: callers make sure with allDigits first.
static inline int digits2(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

static inline bool allDigits(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// Needs 10 readable characters at p. *out is written only for a day that exists, so 2023-02-29 is
// refused although its shape is right.
static bool parseIsoDate(const char *p, QDate *out)
{
    if (p[4] != '-' || p[7] != '-' || !allDigits(p, 4) || !allDigits(p + 5, 2) || !allDigits(p + 8, 2))
        return false;
    const int y = digits2(p) * 100 + digits2(p + 2);
    const QDate d(y, digits2(p + 5), digits2(p + 8));
    if (!d.isValid())
        return false;
    *out = d;
    return true;
}

// Needs n readable characters, 5 for HH:MM or at least 8 for HH:MM:SS; seconds that are not given
// are 0.
static bool parseIsoTime(const char *p, int n, QTime *out)
{
    if (p[2] != ':' || !allDigits(p, 2) || !allDigits(p + 3, 2))
        return false;
    int s = 0;
    if (n >= 8) {
        if (p[5] != ':' || !allDigits(p + 6, 2))
            return false;
        s = digits2(p + 6);
    }
    const QTime t(digits2(p), digits2(p + 3), s);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

// The length alone picks the form, so a text of another length is refused without being looked at:
// 10 is a date, 5 or 8 a time, 16 or 19 both. The outputs count only for the form returned; when
// the time after a good date is wrong, *date is already set although the result is None.
IsoForm parseIsoParts(const char *text, int length, QDate *date, QTime *time)
{
    switch (length) {
    case 10:
        return parseIsoDate(text, date) ? IsoForm::Date : IsoForm::None;
    case 8:
    case 5:
        return parseIsoTime(text, length, time) ? IsoForm::Time : IsoForm::None;
    case 16:
    case 19:
        if ((text[10] == ' ' || text[10] == 'T') && parseIsoDate(text, date)
            && parseIsoTime(text + 11, length - 11, time))
            return IsoForm::DateTime;
        return IsoForm::None;
    default:
        return IsoForm::None;
    }
}

// The variant's type tells the form: QDate, QTime or QDateTime, and an invalid variant for
// anything else.
QVariant parseIsoDateTime(const char *text, int length)
{
    QDate d;
    QTime t;
    switch (parseIsoParts(text, length, &d, &t)) {
    case IsoForm::Date:
        return QVariant(d);
    case IsoForm::Time:
        return QVariant(t);
    case IsoForm::DateTime:
        return QVariant(QDateTime(d, t));
    case IsoForm::None:
        break;
    }
    return QVariant();
}

// The storage type of the value decides first, and the declared kind only refines it, because
// SQLite can hold any type in a column. A number in a date column therefore comes back as a
// number.
QVariant readColumn(sqlite3_stmt *stmt, int column, ColumnKind kind)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
        if (kind == ColumnKind::Boolean)
            return QVariant(v != 0);
        // A DECIMAL column stores 5.0 as the integer 5; the caller still gets a double, as for the
        // column's other values.
        if (kind == ColumnKind::Real)
            return QVariant(double(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, column);
        if (kind == ColumnKind::Boolean)
            return QVariant(v != 0.0);
        return QVariant(v);
    }
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        // Asked after the text, so that it counts the bytes of the converted UTF-8 form.
        const int n = sqlite3_column_bytes(stmt, column);
        if (kind == ColumnKind::DateTime) {
            QVariant v = parseIsoDateTime(p, n);
            // A text that is no valid date is not lost: it is returned as a string below.
            if (v.isValid())
                return v;
        }
        return QVariant(QString::fromUtf8(p, n));
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// The counterpart of readColumn for a bare sqlite3_value, which has no declared kind: a boolean
// stays a number and a date stays a text.
QVariant readValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

// ISO text written by hand: the locale-aware formatting of QDate and
// QDateTime costs more than the insert it feeds.
static char *putDigits(char *p, int value, int width)
{
    // Fills from the right and pads with zeros: 7 in width 2 gives "07". The value must not be
    // negative, and digits beyond the width are dropped. Returns the place after the last digit.
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// Writes YYYY-MM-DD and returns its length of 10, or -1 with nothing written when the year does
// not fit into four digits.
static int putDate(char *p, const QDate &d)
{
    const int y = d.year();
    if (y < 0 || y > 9999)
        return -1;
    p = putDigits(p, y, 4);
    *p++ = '-';
    p = putDigits(p, d.month(), 2);
    *p++ = '-';
    putDigits(p, d.day(), 2);
    return 10;
}

// Writes HH:MM:SS and returns 8; milliseconds are dropped.
static int putTime(char *p, const QTime &t)
{
    p = putDigits(p, t.hour(), 2);
    *p++ = ':';
    p = putDigits(p, t.minute(), 2);
    *p++ = ':';
    putDigits(p, t.second(), 2);
    return 8;
}

// The form in which dates are stored, which parseIsoParts reads back and which sorts by time as
// plain text. The value has to be a valid date or time: an invalid QDate has year 0 and would be
// written as zeros. bindValue tests this before it calls.
QString isoText(const QVariant &v)
{
    char buf[24];
    int n = -1;
    switch (v.typeId()) {
    case QMetaType::QDate:
        n = putDate(buf, v.toDate());
        break;
    case QMetaType::QTime:
        n = putTime(buf, v.toTime());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        n = putDate(buf, dt.date());
        // The time goes in only after a date that fitted; otherwise n stays -1 for the fallback
        // below.
        if (n > 0) {
            buf[10] = ' ';
            n = 11 + putTime(buf + 11, dt.time());
        }
        break;
    }
    default:
        return v.toString();
    }
    if (n < 0)  // a year outside 0..9999
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                              : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QString::fromLatin1(buf, n);
}

// Bool is left out on purpose, since its true is stored as -1 and not as 1.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

static void bindText(sqlite3_stmt *stmt, int index, const QString &s, int *rc)
{
    // The UTF-8 copy ends with this function, so SQLite is told to make its own with
    // SQLITE_TRANSIENT.
    const QByteArray u = s.toUtf8();
    *rc = sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Binds one value in the form the columns made by columnDefinition accept. The index counts from
// 1. Each branch leaves its result in rc, tested once at the end; a type with no text form throws
// before that.
void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        // All integer types share the LongLong branch, so the switch needs only one case for them.
        switch (isIntegerType(value.typeId()) ? int(QMetaType::LongLong) : value.typeId()) {
        case QMetaType::Bool:
            // True is -1, the value the CHECK of a Boolean column demands.
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::LongLong:
            // An int, the commonest value of a bulk write, is read in place
            // (toLongLong would convert it through the type system).
            rc = sqlite3_bind_int64(stmt, index,
                                    value.typeId() == QMetaType::Int ? *static_cast<const int *>(value.constData())
                                                                     : value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // A NaN or an infinity is written as null.
            rc = std::isfinite(d) ? sqlite3_bind_double(stmt, index, d) : sqlite3_bind_null(stmt, index);
            break;
        }
        case QMetaType::QString:
            bindText(stmt, index, *static_cast<const QString *>(value.constData()), &rc);
            break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: {
            // A variant holding an invalid date is not a null variant, so it passes the test at
            // the top and has to be caught here.
            const bool valid = value.typeId() == QMetaType::QDate   ? value.toDate().isValid()
                               : value.typeId() == QMetaType::QTime ? value.toTime().isValid()
                                                                    : value.toDateTime().isValid();
            if (valid)
                bindText(stmt, index, isoText(value), &rc);
            else
                rc = sqlite3_bind_null(stmt, index);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // Other types go in as their text, if they have one.
            if (!value.canConvert<QString>())
                throw Error(QStringLiteral("Значение типа %1 нельзя передать в запрос").arg(
                    QString::fromLatin1(value.metaType().name())));
            bindText(stmt, index, value.toString(), &rc);
            break;
        }
    }
    if (rc != SQLITE_OK)
        throwSqlite(db, rc);
}

// Fills all parameters of the statement, by name if any named value is given and by position
// otherwise; the two are not mixed. A name used twice in the SQL is one parameter to SQLite and is
// bound once. Named values the statement does not use are passed over, whereas positional ones
// must match in number exactly.
void bindParams(sqlite3 *db, sqlite3_stmt *stmt, const Params &params)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    if (!params.named().isEmpty()) {
        const QVariantMap &named = params.named();
        for (int i = 1; i <= count; ++i) {
            const char *raw = sqlite3_bind_parameter_name(stmt, i);
            // A plain "?" has no name and cannot be filled from a map.
            if (!raw)
                throw Error(QStringLiteral("Параметр %1 запроса не имеет имени").arg(i), 0,
                            QString::fromUtf8(sqlite3_sql(stmt)));
            // SQLite returns the name with its prefix. For ":Id" the map is searched for "Id",
            // then for ":Id", then for any key that equals "Id" without its prefix and without
            // regard to case, such as "@id".
            const QString key = QString::fromUtf8(raw + 1);
            auto it = named.constFind(key);
            if (it == named.constEnd()) {
                it = named.constFind(QString::fromUtf8(raw));
                if (it == named.constEnd()) {
                    for (auto j = named.constBegin(); j != named.constEnd(); ++j) {
                        QString k = j.key();
                        if (k.startsWith(QLatin1Char(':')) || k.startsWith(QLatin1Char('@'))
                            || k.startsWith(QLatin1Char('$')))
                            k.remove(0, 1);
                        if (k.compare(key, Qt::CaseInsensitive) == 0) {
                            it = j;
                            break;
                        }
                    }
                }
            }
            if (it == named.constEnd())
                throw Error(QStringLiteral("Не задан параметр %1").arg(QString::fromUtf8(raw)), 0,
                            QString::fromUtf8(sqlite3_sql(stmt)));
            bindValue(db, stmt, i, it.value());
        }
        return;
    }
    const QVariantList &pos = params.positional();
    // SQLite would read a parameter left out as null without complaint, so a wrong count is
    // refused here.
    if (pos.size() != count)
        throw Error(QStringLiteral("Запросу нужно параметров: %1, передано: %2").arg(count).arg(pos.size()), 0,
                    QString::fromUtf8(sqlite3_sql(stmt)));
    for (int i = 0; i < count; ++i)
        bindValue(db, stmt, i + 1, pos.at(i));
}

namespace {

// True when s is [+-]?(nan|inf|infinity), letter case aside.
bool namesNotFinite(const QString &s)
{
    // Lets readNumber report such words as NotFinite; hasNumberForm alone would make them
    // NotANumber.
    QStringView v(s);
    if (!v.isEmpty() && (v.front() == QLatin1Char('+') || v.front() == QLatin1Char('-')))
        v = v.mid(1);
    for (const char *word : {"nan", "inf", "infinity"})
        if (v.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// True when s is [+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? as a whole.
bool hasNumberForm(const QString &s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto digit = [&](qsizetype at) { return at < n && s.at(at) >= QLatin1Char('0') && s.at(at) <= QLatin1Char('9'); };
    auto digits = [&] {
        const qsizetype from = i;
        while (digit(i))
            ++i;
        return i - from;
    };
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype whole = digits();
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        // Digits are needed on at least one side of the point: "5." and ".5" pass, "." does not.
        if (digits() == 0 && whole == 0)
            return false;
    } else if (whole == 0) {
        return false;
    }
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        // An "e" without digits after it, as in "1e" or "1e+", is refused.
        if (digits() == 0)
            return false;
    }
    // Anything left over fails the whole text, so "12 kg" and "1.2.3" are not numbers.
    return i == n;
}

}  // namespace

// Reads a whole text as a number with either a comma or a point for the decimals: "1234,5" gives
// 1234.5. Since commas become points, "1,234.5" has two points and is refused. *out is written
// only when the result is Number.
NumberRead readNumber(const QString &text, double *out)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return NumberRead::Empty;
    s.remove(QChar(0x00A0));  // a grouping blank as the Russian locale writes it
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (namesNotFinite(s))
        return NumberRead::NotFinite;
    if (!hasNumberForm(s))
        return NumberRead::NotANumber;
    // The form is plain ASCII now: a short one is read without the locale.
    // Both readings round correctly, so they agree; a value at the edges of
    // the double (out of range, subnormal) still goes the locale's way.
    if (char buf[64]; s.size() < qsizetype(sizeof buf)) {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i)
            buf[i] = char(s.at(i).unicode());
        // std::from_chars takes a leading minus but no plus.
        const char *from = buf[0] == '+' ? buf + 1 : buf;
        double d = 0;
        const auto [end, ec] = std::from_chars(from, buf + n, d);
        // Zero is let through by name because isnormal is false for it.
        if (ec == std::errc() && end == buf + n && (std::isnormal(d) || d == 0)) {
            *out = d;
            return NumberRead::Number;
        }
    }
    // Built once, on the first number that needs it.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double d = c.toDouble(s, &ok);
    // A well-formed number the double cannot hold ("1e309").
    if (!ok || !std::isfinite(d))
        return NumberRead::NotFinite;
    *out = d;
    return NumberRead::Number;
}

bool parseNumber(const QString &text, double *out)
{
    return readNumber(text, out) == NumberRead::Number;
}

// Reads day.month.year, where leading zeros may be missing. *out is set only for a day that
// exists.
static bool parseDottedDate(const QString &s, QDate *out)
{
    const QStringList parts = s.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int d = parts[0].toInt(&ok1);
    const int m = parts[1].toInt(&ok2);
    int y = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || parts[2].isEmpty())
        return false;
    // Two digits mean 1930 to 2029: "24" is 2024, "30" is 1930.
    if (parts[2].size() <= 2)
        y += y < 30 ? 2000 : 1900;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    *out = date;
    return true;
}

// Reads hours:minutes with or without seconds, and unlike parseIsoTime takes single digits, so
// "9:05" passes. "24:00" is no valid QTime and is refused.
static bool parseClock(const QString &s, QTime *out)
{
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty())
            return false;
    }
    const QTime t(v[0], v[1], v[2]);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

// Tries the stored ISO forms first, then what a person types: a dotted date, a clock time, or a
// date and a time with blanks between. Returns QDate, QTime or QDateTime accordingly, and an
// invalid variant for an empty or unreadable text.
QVariant parseDateText(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant();
    const QByteArray u = s.toUtf8();
    QVariant iso = parseIsoDateTime(u.constData(), int(u.size()));
    if (iso.isValid())
        return iso;
    // Skipping empty parts allows several blanks between date and time.
    const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QDate d;
    QTime t;
    if (parts.size() == 1) {
        if (parseDottedDate(parts[0], &d))
            return QVariant(d);
        if (parseClock(parts[0], &t))
            return QVariant(t);
        if (parts[0].size() == 10 && parseIsoDate(u.constData(), &d))
            return QVariant(d);
    } else if (parts.size() == 2) {
        // "2024-01-05 9:30" comes this way: its 15 characters fit no ISO length, but each half
        // reads by itself.
        const QByteArray first = parts[0].toUtf8();
        if ((parseDottedDate(parts[0], &d) || (first.size() == 10 && parseIsoDate(first.constData(), &d)))
            && parseClock(parts[1], &t))
            return QVariant(QDateTime(d, t));
    }
    return QVariant();
}

// The engine's dates are day numbers counted from 30.12.1899.
static QVariant dateFromSerial(double serial)
{
    // The limit keeps the conversions to whole days below within range.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return QVariant();
    const double days = std::floor(serial);
    const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    // The fraction is rounded to whole seconds: 2.25 is 01.01.1900 with 21600 seconds, 06:00. A
    // fraction of 0.999999 rounds to 86400, and addSecs then carries it into the next day.
    const int secs = int(std::llround((serial - days) * 86400.0));
    // A whole number gives a plain QDate without a time.
    if (secs == 0)
        return QVariant(d);
    return QVariant(QDateTime(d, QTime(0, 0)).addSecs(secs));
}

static QString textOf(const QVariant &in)
{
    // The text a value gets in a text field, in the Russian form and not the ISO one that is bound
    // to queries. Numbers get a decimal comma through numberText.
    switch (in.typeId()) {
    case QMetaType::Bool:
        return in.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return dao::numberText(in.toDouble());
    case QMetaType::QDate:
        return in.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return in.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = in.toDateTime();
        // At midnight only the date is written.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(in.toByteArray());
    default:
        return in.toString();
    }
}

// A number from any value; false for what does not read as one.
static bool numberOf(const QVariant &in, double *out, bool *integral, qlonglong *whole)
{
    *integral = false;
    // *whole is set only when *integral becomes true, so callers look at that first. Integers are
    // kept in it because a double cannot hold every 64-bit number. Dates fall to the default and
    // are not numbers.
    switch (isIntegerType(in.typeId()) ? int(QMetaType::LongLong) : in.typeId()) {
    case QMetaType::Bool:
        *out = in.toBool() ? -1.0 : 0.0;
        *integral = true;
        *whole = in.toBool() ? -1 : 0;
        return true;
    case QMetaType::LongLong:
        *whole = in.toLongLong();
        *out = double(*whole);
        *integral = true;
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *out = in.toDouble();
        return std::isfinite(*out);
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return parseNumber(in.toString(), out);
    default:
        return false;
    }
}

}  // namespace detail

bool parseNumber(const QString &text, double *out)
{
    return detail::parseNumber(text, out);
}

NumberRead readNumber(const QString &text, double *out)
{
    return detail::readNumber(text, out);
}

// Only the commas change before readLeadingNumber gets the text, so "12,5" reaches it as "12.5".
double readLeadingDecimal(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return readLeadingNumber(t);
}

// Writes a number with a decimal comma and at most 15 significant digits, which hides binary
// noise: 0.1 + 0.2 gives "0,3". A NaN or an infinity gives an empty string.
QString numberText(double value, NumberPrecision precision)
{
    if (!std::isfinite(value))
        return QString();
    char buf[64];
    std::to_chars_result res;
    const float single = static_cast<float>(value);
    // A value that is exactly a float is written in the float's shortest form: 0.1f, held as
    // 0.10000000149011612, gives "0,1" and not "0,100000001490116".
    if (precision == NumberPrecision::Single && static_cast<double>(single) == value)
        res = std::to_chars(buf, buf + sizeof buf, single);
    else
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    // The exponent form is kept away from the trimming of zeros, which would turn "1.5e+20" into
    // "1.5e+2". A whole number such as "100" has no point and keeps its zeros as well.
    if (s.contains(QLatin1Char('e'))) {
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
    } else if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A negative zero is written without its sign.
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Reads a number from any value and falls back to 0, so a caller that must tell a real 0 from null
// or unreadable text has to pass ok, which may be null otherwise. True counts as -1, as it is
// stored.
double numberValue(const QVariant &value, bool *ok)
{
    double d = 0.0;
    bool good = false;
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            good = detail::parseNumber(value.toString(), &d);
            break;
        case QMetaType::Bool:
            d = value.toBool() ? -1.0 : 0.0;
            good = true;
            break;
        default:
            d = value.toDouble(&good);
            break;
        }
    }
    // The failed conversion may have left something in d.
    if (!good)
        d = 0.0;
    if (ok)
        *ok = good;
    return d;
}

// Converts a value to what a field of this type can hold, or returns false and leaves *out as it
// was. Null is accepted for every type. Nothing is cut to fit: a text that is too long or a number
// out of range is refused.
bool convertForField(FieldType type, int size, const QVariant &in, QVariant *out)
{
    using namespace detail;
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // A string goes in as it is, blanks included; other types take the form of textOf.
        const QString s = in.typeId() == QMetaType::QString ? in.toString() : textOf(in);
        if (type == FieldType::Text && size > 0 && s.size() > size)
            return false;
        *out = s;
        return true;
    }
    case FieldType::Boolean: {
        // The yes and no words are tried first. Any other text has to read as a number, so "0" is
        // false, "-1" and "2" are true, and "maybe" is refused.
        if (in.typeId() == QMetaType::QString || in.typeId() == QMetaType::QByteArray) {
            const QString s = in.toString().trimmed();
            static const char *const yes[] = {"Да", "True", "Истина", "Yes", "On", "Вкл"};
            static const char *const no[] = {"Нет", "False", "Ложь", "No", "Off", "Выкл"};
            for (const char *w : yes)
                if (s.compare(QString::fromUtf8(w), Qt::CaseInsensitive) == 0) {
                    *out = true;
                    return true;
                }
            for (const char *w : no)
                if (s.compare(QString::fromUtf8(w), Qt::CaseInsensitive) == 0) {
                    *out = false;
                    return true;
                }
        }
        double d = 0;
        bool integral = false;
        qlonglong whole = 0;
        if (!numberOf(in, &d, &integral, &whole))
            return false;
        *out = d != 0.0;
        return true;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        double d = 0;
        bool integral = false;
        qlonglong whole = 0;
        if (!numberOf(in, &d, &integral, &whole))
            return false;
        // Integers skip the rounding and with it the way through a double. A fraction or a text is
        // rounded to even: "2,5" gives 2 and "3,5" gives 4.
        if (!integral) {
            d = roundHalfEven(d, 0);
            // Converting a double beyond the range of qlonglong is undefined, so large values are
            // turned away before the cast.
            if (std::fabs(d) > 9e15)
                return false;
            whole = qlonglong(d);
        }
        // The range applies to the rounded number: for a Byte 255.4 becomes 255 and fits, while
        // 255.5 becomes 256 and is refused.
        const qlonglong lo = type == FieldType::Byte ? 0 : type == FieldType::Integer ? -32768 : -2147483648LL;
        const qlonglong hi = type == FieldType::Byte ? 255 : type == FieldType::Integer ? 32767 : 2147483647LL;
        if (whole < lo || whole > hi)
            return false;
        *out = whole;
        return true;
    }
    case FieldType::Single:
    case FieldType::Double: {
        double d = 0;
        bool integral = false;
        qlonglong whole = 0;
        if (!numberOf(in, &d, &integral, &whole))
            return false;
        // Only the range of a float is tested; the value is passed on with the full precision of
        // the double.
        if (type == FieldType::Single && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return false;
        *out = d;
        return true;
    }
    case FieldType::DateTime: {
        switch (in.typeId()) {
        case QMetaType::QDate:
            if (!in.toDate().isValid())
                return false;
            *out = in;
            return true;
        case QMetaType::QTime:
            if (!in.toTime().isValid())
                return false;
            *out = in;
            return true;
        case QMetaType::QDateTime:
            if (!in.toDateTime().isValid())
                return false;
            *out = in;
            return true;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            QVariant v = parseDateText(in.toString());
            if (!v.isValid())
                return false;
            *out = v;
            return true;
        }
        // Refused by name, as numberOf would read it as -1 or 0 and make a day of it.
        case QMetaType::Bool:
            return false;
        default: {
            double d = 0;
            bool integral = false;
            qlonglong whole = 0;
            if (!numberOf(in, &d, &integral, &whole))
                return false;
            // A plain number is taken as a day count, so 2 gives 01.01.1900.
            QVariant v = dateFromSerial(d);
            if (!v.isValid())
                return false;
            *out = v;
            return true;
        }
        }
    }
    }
    // Every case above returns by itself, so only a value outside the enumeration gets here.
    return false;
}

}  // namespace dao
