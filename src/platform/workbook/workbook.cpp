#include "platform/workbook/workbook.h"

#include "platform/workbook/formula.h"
#include "platform/workbook/workbook_p.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <map>
#include <charconv>
#include <cmath>
#include <utility>

namespace wb {

// ---------------------------------------------------------------------
// Addresses

QString columnName(int column)
{
    if (column < 1 || column > kMaxColumns)
        return {};
    QString name;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

int columnNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : name) {
        const QChar u = c.toUpper();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u.unicode() - 'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row);
}

bool parseCellName(const QString &name, int *row, int *column)
{
    int i = 0;
    const int n = name.size();
    if (i < n && name[i] == u'$')
        ++i;
    const int letters = i;
    while (i < n && name[i].toUpper() >= u'A' && name[i].toUpper() <= u'Z')
        ++i;
    const int c = columnNumber(name.mid(letters, i - letters));
    if (c == 0)
        return false;
    if (i < n && name[i] == u'$')
        ++i;
    if (i >= n)
        return false;
    bool ok = false;
    const QString digits = name.mid(i);
    for (QChar d : digits)
        if (!d.isDigit())
            return false;
    const int r = digits.toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

std::optional<Range> Range::parse(const QString &a1)
{
    const QString text = a1.trimmed();
    const int colon = text.indexOf(u':');
    const QString first = colon < 0 ? text : text.left(colon);
    const QString second = colon < 0 ? text : text.mid(colon + 1);
    int r1, c1, r2, c2;
    if (parseCellName(first, &r1, &c1) && parseCellName(second, &r2, &c2))
        return Range(r1, c1, r2, c2);
    if (colon < 0)
        return std::nullopt;
    auto strip = [](QString s) { return s.remove(u'$'); };
    bool ok1 = false, ok2 = false;
    const int row1 = strip(first).toInt(&ok1), row2 = strip(second).toInt(&ok2);
    if (ok1 && ok2 && row1 >= 1 && row2 >= 1 && row1 <= kMaxRows && row2 <= kMaxRows)
        return Range::rows(std::min(row1, row2), std::max(row1, row2));
    const int col1 = columnNumber(strip(first)), col2 = columnNumber(strip(second));
    if (col1 > 0 && col2 > 0)
        return Range::columns(std::min(col1, col2), std::max(col1, col2));
    return std::nullopt;
}

QString Range::toA1() const
{
    if (isWholeRows() && !isWholeColumns())
        return QString::number(top) + u':' + QString::number(bottom);
    if (isWholeColumns() && !isWholeRows())
        return columnName(left) + u':' + columnName(right);
    if (isSingleCell())
        return cellName(top, left);
    return cellName(top, left) + u':' + cellName(bottom, right);
}

// ---------------------------------------------------------------------
// Styles

BorderLine borderLine(LineStyle style, BorderWeight weight)
{
    const bool medium = weight == BorderWeight::Medium || weight == BorderWeight::Thick;
    switch (style) {
    case LineStyle::None: return BorderLine::None;
    case LineStyle::Continuous:
        switch (weight) {
        case BorderWeight::Hairline: return BorderLine::Hair;
        case BorderWeight::Thin: return BorderLine::Thin;
        case BorderWeight::Medium: return BorderLine::Medium;
        case BorderWeight::Thick: return BorderLine::Thick;
        }
        return BorderLine::Thin;
    case LineStyle::Dash: return medium ? BorderLine::MediumDashed : BorderLine::Dashed;
    case LineStyle::DashDot: return medium ? BorderLine::MediumDashDot : BorderLine::DashDot;
    case LineStyle::DashDotDot: return medium ? BorderLine::MediumDashDotDot : BorderLine::DashDotDot;
    case LineStyle::Dot: return BorderLine::Dotted;
    case LineStyle::Double: return BorderLine::Double;
    case LineStyle::SlantDashDot: return BorderLine::SlantDashDot;
    }
    return BorderLine::None;
}

LineStyle lineStyleOf(BorderLine line)
{
    switch (line) {
    case BorderLine::None: return LineStyle::None;
    case BorderLine::Thin:
    case BorderLine::Medium:
    case BorderLine::Thick:
    case BorderLine::Hair: return LineStyle::Continuous;
    case BorderLine::Dashed:
    case BorderLine::MediumDashed: return LineStyle::Dash;
    case BorderLine::Dotted: return LineStyle::Dot;
    case BorderLine::Double: return LineStyle::Double;
    case BorderLine::DashDot:
    case BorderLine::MediumDashDot: return LineStyle::DashDot;
    case BorderLine::DashDotDot:
    case BorderLine::MediumDashDotDot: return LineStyle::DashDotDot;
    case BorderLine::SlantDashDot: return LineStyle::SlantDashDot;
    }
    return LineStyle::None;
}

BorderWeight weightOf(BorderLine line)
{
    switch (line) {
    case BorderLine::Hair: return BorderWeight::Hairline;
    case BorderLine::Medium:
    case BorderLine::MediumDashed:
    case BorderLine::MediumDashDot:
    case BorderLine::MediumDashDotDot:
    case BorderLine::SlantDashDot: return BorderWeight::Medium;
    case BorderLine::Thick:
    case BorderLine::Double: return BorderWeight::Thick;
    default: return BorderWeight::Thin;
    }
}

bool operator==(const CellStyle &a, const CellStyle &b)
{
    for (int i = 0; i < SideCount; ++i)
        if (a.borders[i] != b.borders[i])
            return false;
    return a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
        && a.fontColor == b.fontColor && a.fillColor == b.fillColor && a.hAlign == b.hAlign
        && a.vAlign == b.vAlign && a.wrap == b.wrap && a.orientation == b.orientation
        && a.numberFormat == b.numberFormat && a.fontName == b.fontName;
}

size_t qHash(const CellStyle &s, size_t seed)
{
    QtPrivate::QHashCombine hash;
    seed = hash(seed, s.numberFormat);
    seed = hash(seed, s.fontName);
    seed = hash(seed, s.fontSize);
    seed = hash(seed, (int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.wrap) << 3));
    seed = hash(seed, s.fontColor);
    seed = hash(seed, s.fillColor);
    seed = hash(seed, int(s.hAlign));
    seed = hash(seed, int(s.vAlign));
    seed = hash(seed, s.orientation);
    quint64 borders = 0;
    for (int i = 0; i < SideCount; ++i)
        borders = borders << 8 | quint64(s.borders[i]);
    seed = hash(seed, borders);
    return seed;
}

// ---------------------------------------------------------------------
// Dates and number formats

namespace {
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

QString generalNumber(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == std::trunc(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', 10);
    if (s.contains(u'e')) {
        s = QString::number(value, 'E', 2);
    }
    s.replace(u'.', u',');
    return s;
}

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

double dateToSerial(const QDate &date)
{
    return double(kEpoch.daysTo(date));
}

double dateTimeToSerial(const QDateTime &dateTime)
{
    const double days = double(kEpoch.daysTo(dateTime.date()));
    return days + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QDate serialToDate(double serial)
{
    return kEpoch.addDays(qint64(std::floor(serial)));
}

QDateTime serialToDateTime(double serial)
{
    const double day = std::floor(serial);
    const qint64 ms = qint64(std::llround((serial - day) * 86400000.0));
    return QDateTime(kEpoch.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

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
    if (isDateFormat(numberFormat))
        return formatDate(value, numberFormat);
    QString section = numberFormat;
    const QStringList sections = numberFormat.split(u';');
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1) {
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
    if (!hasDigits)
        return f;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    // optional decimals ("#") drop their trailing zeros
    if (point >= 0) {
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
    if (intPart == u"0" && !intFormat.contains(u'0') && !fracPart.isEmpty())
        intPart.clear();
    if (grouped) {
        QString g;
        for (int i = 0; i < intPart.size(); ++i) {
            if (i > 0 && (intPart.size() - i) % 3 == 0)
                g += QChar(0x00A0);
            g += intPart[i];
        }
        intPart = g;
    }
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += u',' + fracPart;
    if (v < 0 && !negativeSection && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(u'-');
    if (percent)
        out += u'%';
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

// ---------------------------------------------------------------------
// Cells

Cell *SheetData::cellFor(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        qWarning("workbook: cell (%d, %d) is outside the sheet", row, column);
        return nullptr;
    }
    if (rows.size() < size_t(row))
        rows.resize(size_t(row));
    return &rows[size_t(row - 1)].cells[size_t(column - 1)];
}

namespace {

// Maps a cell's style id to the id of its changed style, computing each
// change once per distinct style.
class StyleChanger {
public:
    StyleChanger(StyleTable &table, const std::function<void(CellStyle &)> &change) : table(table), change(change) {}
    int operator()(int id)
    {
        if (id < 0)
            id = 0;
        if (size_t(id) >= memo.size())
            memo.resize(size_t(id) + 1, -1);
        if (memo[size_t(id)] >= 0)
            return memo[size_t(id)];
        CellStyle s = table.at(id);
        change(s);
        const int changed = table.intern(s);
        memo[size_t(id)] = changed;
        return changed;
    }

private:
    StyleTable &table;
    const std::function<void(CellStyle &)> &change;
    std::vector<int> memo;
};

Range clampToSheet(Range r)
{
    r.top = std::max(r.top, 1);
    r.left = std::max(r.left, 1);
    r.bottom = std::min(r.bottom, kMaxRows);
    r.right = std::min(r.right, kMaxColumns);
    return r;
}

// Evaluation of formulas guards against cycles through the cells in progress.
struct EvalGuard {
    static QSet<const Cell *> &active()
    {
        thread_local QSet<const Cell *> set;
        return set;
    }
};

formula::Value cellValueFor(const SheetData *sheet, int row, int column);

std::optional<formula::Value> evaluateCell(const SheetData *sheet, const Cell &cell)
{
    auto &active = EvalGuard::active();
    if (active.contains(&cell) || active.size() > 2000)
        return formula::Value::error(QStringLiteral("#REF!"));
    active.insert(&cell);
    const BookData *book = sheet->book;
    auto result = formula::evaluate(cell.text, [&](const QString &sheetName, int r, int c) {
        const SheetData *target = sheet;
        if (!sheetName.isEmpty()) {
            target = nullptr;
            for (const auto &s : book->sheets)
                if (s->name.compare(sheetName, Qt::CaseInsensitive) == 0)
                    target = s.get();
            if (!target)
                return formula::Value::error(QStringLiteral("#REF!"));
        }
        return cellValueFor(target, r, c);
    });
    active.remove(&cell);
    return result;
}

formula::Value cellValueFor(const SheetData *sheet, int row, int column)
{
    const Cell *c = sheet->find(row, column);
    if (!c)
        return {};
    switch (c->type) {
    case CellType::Empty: return {};
    case CellType::Number:
    case CellType::Date: return formula::Value::fromNumber(c->number);
    case CellType::Boolean: return formula::Value::fromBool(c->number != 0);
    case CellType::Text: return formula::Value::fromText(c->text);
    case CellType::Error: return formula::Value::error(c->text);
    case CellType::Formula: {
        const auto v = evaluateCell(sheet, *c);
        if (v)
            return *v;
        if (c->hasCachedResult && c->cachedIsText)
            return formula::Value::fromText(sheet->cachedTexts.value(SheetData::cachedTextKey(row, column)));
        if (c->hasCachedResult)
            return formula::Value::fromNumber(c->number);
        return {};
    }
    }
    return {};
}

} // namespace

QString Sheet::name() const
{
    return d->name;
}

int Sheet::index() const
{
    const auto &sheets = d->book->sheets;
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].get() == d)
            return int(i);
    return -1;
}

double withoutBinaryNoise(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // Most numbers already are what they stand for: the shortest text that
    // reads back as the value has at most 15 digits, and rounding to 15
    // digits gives that very text. Only the others are rounded.
    char text[32];
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
    int digits = 0;
    bool leading = true;
    for (const char *c = text; c != shortest.ptr && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9')
            continue;
        leading = leading && *c == '0';
        if (!leading)
            ++digits;
    }
    if (digits <= 15)
        return value;
    const std::to_chars_result rounded =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    double result = value;
    std::from_chars(text, rounded.ptr, result);
    return result;
}

void Sheet::setValue(int row, int column, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clearContents(Range(row, column));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: setText(row, column, value.toString()); return;
    case QMetaType::QDate: setDate(row, column, value.toDate()); return;
    case QMetaType::QDateTime: setDateTime(row, column, value.toDateTime()); return;
    case QMetaType::Bool: setBoolean(row, column, value.toBool()); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: setNumber(row, column, value.toDouble()); return;
    default: setText(row, column, value.toString()); return;
    }
}

void Sheet::setText(int row, int column, const QString &value)
{
    // A leading apostrophe only marks the entry as text, as in the spreadsheet
    // program: "'007" holds "007", a lone "'" shows an empty cell.
    const QString text = value.startsWith(u'\'') ? value.mid(1) : value;
    if (Cell *c = d->cellFor(row, column)) {
        if (text.isEmpty()) {
            c->type = CellType::Empty;
            c->text.clear();
            return;
        }
        c->type = CellType::Text;
        c->text = text;
        c->hasCachedResult = false;
    }
}

void Sheet::setNumber(int row, int column, double value)
{
    // a cell formatted as text takes a number as its text, as the spreadsheet program does
    if (style(row, column).numberFormat == u"@") {
        setText(row, column, formatNumber(value, QString()));
        return;
    }
    if (Cell *c = d->cellFor(row, column)) {
        c->type = CellType::Number;
        c->number = withoutBinaryNoise(value);
        if (!c->text.isNull())
            c->text = QString();
        c->hasCachedResult = false;
    }
}

void Sheet::setDate(int row, int column, const QDate &date)
{
    if (!date.isValid()) {
        clearContents(Range(row, column));
        return;
    }
    if (style(row, column).numberFormat.isEmpty())
        setNumberFormat(Range(row, column), QStringLiteral("dd.mm.yyyy"));
    if (Cell *c = d->cellFor(row, column)) {
        c->type = CellType::Date;
        c->number = dateToSerial(date);
        c->text = QString();
        c->hasCachedResult = false;
    }
}

void Sheet::setDateTime(int row, int column, const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        clearContents(Range(row, column));
        return;
    }
    if (style(row, column).numberFormat.isEmpty())
        setNumberFormat(Range(row, column), dateTime.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy")
                                                                           : QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    if (Cell *c = d->cellFor(row, column)) {
        c->type = CellType::Date;
        c->number = dateTimeToSerial(dateTime);
        c->text = QString();
        c->hasCachedResult = false;
    }
}

void Sheet::setBoolean(int row, int column, bool value)
{
    if (Cell *c = d->cellFor(row, column)) {
        c->type = CellType::Boolean;
        c->number = value ? 1 : 0;
        c->text = QString();
        c->hasCachedResult = false;
    }
}

bool Sheet::setFormula(int row, int column, const QString &formulaText, QString *error)
{
    QString f = formulaText.trimmed();
    if (f.startsWith(u'='))
        f = f.mid(1).trimmed();
    QString why;
    if (!formula::checkA1(f, &why)) {
        if (error)
            *error = QStringLiteral("Формула не распознана: %1").arg(why);
        return false;
    }
    Cell *c = d->cellFor(row, column);
    if (!c) {
        if (error)
            *error = QStringLiteral("Ячейка вне листа");
        return false;
    }
    c->type = CellType::Formula;
    // references in one spelling: upper-case columns, sheet names quoted only where needed
    c->text = formula::transformReferences(f, [](formula::Reference &) { return true; });
    c->hasCachedResult = false;
    return true;
}

bool Sheet::setFormulaLocal(int row, int column, const QString &formulaText, QString *error)
{
    const QString t = formulaText.trimmed();
    if (t.isEmpty()) {
        clearContents(Range(row, column));
        return true;
    }
    if (!t.startsWith(u'=')) {
        // a constant, as the spreadsheet takes it: a number with the comma, else text
        bool ok = false;
        QString n = t;
        n.replace(u',', u'.');
        const double v = n.toDouble(&ok);
        if (ok)
            setNumber(row, column, v);
        else
            setText(row, column, formulaText);
        return true;
    }
    const auto translated = formula::localR1C1ToA1(t, row, column, error);
    if (!translated)
        return false;
    Cell *c = d->cellFor(row, column);
    if (!c) {
        if (error)
            *error = QStringLiteral("Ячейка вне листа");
        return false;
    }
    c->type = CellType::Formula;
    c->text = *translated;
    c->hasCachedResult = false;
    return true;
}

void Sheet::clearContents(const Range &range)
{
    const Range r = clampToSheet(range);
    for (int row = r.top; row <= r.bottom && size_t(row) <= d->rows.size(); ++row) {
        for (CellRow::Entry &e : d->rows[size_t(row - 1)].cells.entries()) {
            if (e.index + 1 < size_t(r.left) || e.index + 1 > size_t(r.right))
                continue;
            Cell &c = e.cell;
            c.type = CellType::Empty;
            c.text = QString();
            c.number = 0;
            c.hasCachedResult = false;
        }
    }
}

void Sheet::clear(const Range &range)
{
    clearContents(range);
    const CellStyle byDefault = d->book->styles.at(0);
    setStyle(range, byDefault);
}

CellType Sheet::type(int row, int column) const
{
    const Cell *c = d->find(row, column);
    return c ? c->type : CellType::Empty;
}

QVariant Sheet::value(int row, int column) const
{
    const Cell *c = d->find(row, column);
    if (!c)
        return {};
    switch (c->type) {
    case CellType::Empty: return {};
    case CellType::Number: return c->number;
    case CellType::Text:
    case CellType::Error: return c->text;
    case CellType::Boolean: return c->number != 0;
    case CellType::Date:
        if (c->number == std::floor(c->number))
            return serialToDate(c->number);
        return serialToDateTime(c->number);
    case CellType::Formula: {
        const formula::Value v = cellValueFor(d, row, column);
        switch (v.kind) {
        case formula::Value::Empty: return {};
        case formula::Value::Number: return v.number;
        case formula::Value::Boolean: return v.number != 0;
        case formula::Value::Text:
        case formula::Value::Error: return v.text;
        }
        return {};
    }
    }
    return {};
}

QString Sheet::text(int row, int column) const
{
    const Cell *c = d->find(row, column);
    if (!c)
        return {};
    const QString &fmt = d->book->styles.at(d->styleIdAt(row, column)).numberFormat;
    switch (c->type) {
    case CellType::Empty: return {};
    case CellType::Text:
    case CellType::Error: return c->text;
    case CellType::Number:
    case CellType::Date: return formatNumber(c->number, fmt);
    case CellType::Boolean: return c->number != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    case CellType::Formula: {
        const formula::Value v = cellValueFor(d, row, column);
        switch (v.kind) {
        case formula::Value::Number: return formatNumber(v.number, fmt);
        case formula::Value::Boolean: return v.number != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
        case formula::Value::Text:
        case formula::Value::Error: return v.text;
        case formula::Value::Empty: return {};
        }
        return {};
    }
    }
    return {};
}

QString Sheet::formula(int row, int column) const
{
    const Cell *c = d->find(row, column);
    if (!c || c->type != CellType::Formula)
        return {};
    return u'=' + c->text;
}

std::optional<double> Sheet::formulaResult(int row, int column) const
{
    const Cell *c = d->find(row, column);
    if (!c || c->type != CellType::Formula)
        return std::nullopt;
    const auto v = evaluateCell(d, *c);
    if (v) {
        if (v->kind == formula::Value::Number || v->kind == formula::Value::Boolean)
            return v->number;
        if (v->kind == formula::Value::Empty)
            return 0.0;
        return std::nullopt;
    }
    if (c->hasCachedResult && !c->cachedIsText)
        return c->number;
    return std::nullopt;
}

std::optional<QString> Sheet::formulaText(int row, int column) const
{
    const Cell *c = d->find(row, column);
    if (!c || c->type != CellType::Formula)
        return std::nullopt;
    const auto v = evaluateCell(d, *c);
    if (v)
        return v->kind == formula::Value::Text ? std::optional<QString>(v->text) : std::nullopt;
    if (c->hasCachedResult && c->cachedIsText)
        return d->cachedTexts.value(SheetData::cachedTextKey(row, column));
    return std::nullopt;
}

// ---------------------------------------------------------------------
// Formats

const CellStyle &Sheet::style(int row, int column) const
{
    return d->book->styles.at(d->styleIdAt(row, column));
}

void Sheet::setStyle(const Range &range, const CellStyle &style)
{
    // a copy: the argument may be an entry of the style table, which grows below
    updateStyle(range, [copy = style](CellStyle &s) { s = copy; });
}

void Sheet::updateStyle(const Range &range, const std::function<void(CellStyle &)> &change)
{
    if (!range.isValid())
        return;
    StyleChanger changed(d->book->styles, change);
    auto &rows = d->rows;
    auto &columns = d->columns;
    if (range.isWholeColumns()) {
        if (columns.size() < size_t(range.right))
            columns.resize(size_t(range.right));
        for (int c = range.left; c <= range.right; ++c) {
            ColumnData &cd = columns[size_t(c - 1)];
            cd.style = changed(cd.style);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            RowData &rd = rows[r];
            const int last = rd.style >= 0 ? range.right : std::min<int>(range.right, int(rd.cells.size()));
            if (rd.style >= 0 && rd.cells.size() < size_t(last) && last < kMaxColumns)
                rd.cells.resize(size_t(last));
            if (rd.style >= 0) {
                // every cell of the row takes the row's style changed
                for (int c = range.left; c <= last && size_t(c) <= rd.cells.size(); ++c)
                    rd.cells[size_t(c - 1)].style = changed(d->styleIdAt(int(r + 1), c));
                continue;
            }
            for (CellRow::Entry &e : rd.cells.entries()) {
                const int c = int(e.index) + 1;
                if (c >= range.left && c <= last && e.cell.style >= 0)
                    e.cell.style = changed(d->styleIdAt(int(r + 1), c));
            }
        }
        return;
    }
    if (range.isWholeRows()) {
        if (rows.size() < size_t(range.bottom))
            rows.resize(size_t(range.bottom));
        // columns with a style of their own keep it in a cell of the row
        int lastStyledColumn = 0;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].style >= 0)
                lastStyledColumn = int(c + 1);
        for (int r = range.top; r <= range.bottom; ++r) {
            RowData &rd = rows[size_t(r - 1)];
            if (rd.cells.size() < size_t(lastStyledColumn))
                rd.cells.resize(size_t(lastStyledColumn));
            if (rd.style >= 0) {
                for (size_t c = 0; c < rd.cells.size(); ++c)
                    rd.cells[c].style = changed(d->styleIdAt(r, int(c + 1)));
            } else {
                for (size_t c = 0; c < columns.size() && c < rd.cells.size(); ++c)
                    if (columns[c].style >= 0)
                        rd.cells[c];  // stored, to keep the column's style
                for (CellRow::Entry &e : rd.cells.entries())
                    if (e.cell.style >= 0 || (e.index < columns.size() && columns[e.index].style >= 0))
                        e.cell.style = changed(d->styleIdAt(r, int(e.index + 1)));
            }
            rd.style = changed(rd.style);
        }
        return;
    }
    for (int r = range.top; r <= range.bottom; ++r) {
        for (int c = range.left; c <= range.right; ++c) {
            const int old = d->styleIdAt(r, c);
            if (Cell *cell = d->cellFor(r, c))
                cell->style = changed(old);
        }
    }
}

void Sheet::setNumberFormat(const Range &range, const QString &format)
{
    const QString f = format.compare(u"General", Qt::CaseInsensitive) == 0 ? QString() : format;
    updateStyle(range, [&f](CellStyle &s) { s.numberFormat = f; });
}

void Sheet::setFontName(const Range &range, const QString &name)
{
    updateStyle(range, [&name](CellStyle &s) { s.fontName = name; });
}

void Sheet::setFontSize(const Range &range, double size)
{
    if (size <= 0 || size > 409)
        return;
    updateStyle(range, [size](CellStyle &s) { s.fontSize = size; });
}

void Sheet::setBold(const Range &range, bool bold)
{
    updateStyle(range, [bold](CellStyle &s) { s.bold = bold; });
}

void Sheet::setItalic(const Range &range, bool italic)
{
    updateStyle(range, [italic](CellStyle &s) { s.italic = italic; });
}

void Sheet::setHorizontalAlignment(const Range &range, HAlign align)
{
    updateStyle(range, [align](CellStyle &s) { s.hAlign = align; });
}

void Sheet::setVerticalAlignment(const Range &range, VAlign align)
{
    updateStyle(range, [align](CellStyle &s) { s.vAlign = align; });
}

void Sheet::setWrapText(const Range &range, bool wrap)
{
    updateStyle(range, [wrap](CellStyle &s) { s.wrap = wrap; });
}

void Sheet::setOrientation(const Range &range, int degrees)
{
    const int deg = std::clamp(degrees, -90, 90);
    updateStyle(range, [deg](CellStyle &s) { s.orientation = deg; });
}

void Sheet::setBorder(const Range &range, Edge edge, LineStyle lineStyle, BorderWeight weight)
{
    if (!range.isValid())
        return;
    const BorderLine line = borderLine(lineStyle, weight);
    auto set = [&](const Range &r, BorderSide side) {
        if (r.isValid())
            updateStyle(r, [line, side](CellStyle &s) { s.borders[side] = line; });
    };
    switch (edge) {
    case Edge::Left: set(Range(range.top, range.left, range.bottom, range.left), SideLeft); break;
    case Edge::Right: set(Range(range.top, range.right, range.bottom, range.right), SideRight); break;
    case Edge::Top: set(Range(range.top, range.left, range.top, range.right), SideTop); break;
    case Edge::Bottom: set(Range(range.bottom, range.left, range.bottom, range.right), SideBottom); break;
    case Edge::InsideVertical:
        if (range.left < range.right) {
            set(Range(range.top, range.left, range.bottom, range.right - 1), SideRight);
            set(Range(range.top, range.left + 1, range.bottom, range.right), SideLeft);
        }
        break;
    case Edge::InsideHorizontal:
        if (range.top < range.bottom) {
            set(Range(range.top, range.left, range.bottom - 1, range.right), SideBottom);
            set(Range(range.top + 1, range.left, range.bottom, range.right), SideTop);
        }
        break;
    case Edge::DiagonalDown: set(range, SideDiagonalDown); break;
    case Edge::DiagonalUp: set(range, SideDiagonalUp); break;
    }
}

BorderLine Sheet::border(int row, int column, BorderSide side) const
{
    return style(row, column).borders[side];
}

void fitUnsetRowHeights(Sheet &sheet)
{
    for (int r = 1; r <= sheet.lastRow(); ++r)
        if (!sheet.hasCustomRowHeight(r))
            sheet.autoFitRows(r, r);
}

namespace {
double turnedHeight(const QString &t, const CellStyle &s, double width);
}  // namespace

void growRowsToFit(Sheet &sheet, int firstRow, int lastRow)
{
    for (int r = firstRow; r <= lastRow; ++r) {
        const double before = sheet.rowHeight(r);
        sheet.autoFitRows(r, r);
        if (sheet.rowHeight(r) < before)
            sheet.setRowHeight(r, before);
    }
    // A turned text merged over rows of these: the rows together hold it,
    // the shortfall shared among them.
    for (const Range &m : sheet.merges()) {
        if (m.top == m.bottom || m.top < firstRow || m.bottom > lastRow)
            continue;
        const CellStyle &s = sheet.style(m.top, m.left);
        const QString t = sheet.text(m.top, m.left);
        if (s.orientation == 0 || t.isEmpty())
            continue;
        double width = 0, height = 0;
        for (int c = m.left; c <= m.right; ++c)
            width += sheet.columnWidth(c);
        for (int r = m.top; r <= m.bottom; ++r)
            height += sheet.rowHeight(r);
        const double shortfall = turnedHeight(t, s, width) - height;
        if (shortfall <= 0)
            continue;
        const double each = std::ceil(shortfall / (m.bottom - m.top + 1) * 4) / 4;
        for (int r = m.top; r <= m.bottom; ++r)
            sheet.setRowHeight(r, std::min(409.0, sheet.rowHeight(r) + each));
    }
}

void setFormPage(Sheet &sheet, PageSetup::Orientation orientation, int titleFirstRow, int titleLastRow)
{
    PageSetup &p = sheet.pageSetup();
    p.paperSize = 9;
    p.orientation = orientation;
    p.leftMargin = p.rightMargin = 0.4;
    p.topMargin = p.bottomMargin = 0.5;
    p.fitToPages = true;
    p.fitWidth = 1;
    p.fitHeight = 0;
    p.titleFirstRow = titleFirstRow;
    p.titleLastRow = titleFirstRow > 0 ? std::max(titleFirstRow, titleLastRow) : 0;
}

void DrawExcelBorders(Sheet &sheet, const Range &range, bool outlineOnly)
{
    if (!range.isValid())
        return;
    if (range.isWholeRows() || range.isWholeColumns()) {
        // whole rows or columns: the same frame, one pass per kind of cell
        sheet.setBorder(range, Edge::DiagonalDown, LineStyle::None);
        sheet.setBorder(range, Edge::DiagonalUp, LineStyle::None);
        for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
            sheet.setBorder(range, e, LineStyle::Continuous, BorderWeight::Medium);
        if (!outlineOnly) {
            sheet.setBorder(range, Edge::InsideVertical, LineStyle::Continuous, BorderWeight::Thin);
            sheet.setBorder(range, Edge::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin);
        }
        return;
    }
    // One pass: every cell's four edges follow from its place in the range.
    const BorderLine medium = BorderLine::Medium;
    const BorderLine inner = outlineOnly ? BorderLine::None : BorderLine::Thin;
    for (int place = 0; place < 9; ++place) {
        // place: row part (top, middle, bottom) x column part (left, middle, right)
        const int rp = place / 3, cp = place % 3;
        Range r;
        if (rp == 0) { r.top = range.top; r.bottom = range.top; }
        else if (rp == 1) { r.top = range.top + 1; r.bottom = range.bottom - 1; }
        else { r.top = range.bottom; r.bottom = range.bottom; }
        if (cp == 0) { r.left = range.left; r.right = range.left; }
        else if (cp == 1) { r.left = range.left + 1; r.right = range.right - 1; }
        else { r.left = range.right; r.right = range.right; }
        if (!r.isValid())
            continue;
        if ((rp == 2 && range.top == range.bottom) || (cp == 2 && range.left == range.right))
            continue; // already done as the first row or column
        const bool atTop = r.top == range.top, atBottom = r.bottom == range.bottom;
        const bool atLeft = r.left == range.left, atRight = r.right == range.right;
        sheet.updateStyle(r, [&](CellStyle &s) {
            s.borders[SideDiagonalDown] = BorderLine::None;
            s.borders[SideDiagonalUp] = BorderLine::None;
            // a cell's own edges; inside edges only where the range goes on
            s.borders[SideTop] = atTop ? medium : (inner != BorderLine::None ? inner : s.borders[SideTop]);
            s.borders[SideBottom] = atBottom ? medium : (inner != BorderLine::None ? inner : s.borders[SideBottom]);
            s.borders[SideLeft] = atLeft ? medium : (inner != BorderLine::None ? inner : s.borders[SideLeft]);
            s.borders[SideRight] = atRight ? medium : (inner != BorderLine::None ? inner : s.borders[SideRight]);
        });
    }
}

// ---------------------------------------------------------------------
// Merges

void Sheet::merge(const Range &range)
{
    Range r = clampToSheet(range);
    if (!r.isValid())
        return;
    auto &merges = d->merges;
    bool grown = true;
    while (grown) {
        grown = false;
        for (const Range &m : merges) {
            if (m.intersects(r) && !r.contains(m)) {
                r = Range(std::min(r.top, m.top), std::min(r.left, m.left), std::max(r.bottom, m.bottom),
                          std::max(r.right, m.right));
                grown = true;
            }
        }
    }
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&r](const Range &m) { return r.contains(m); }),
                 merges.end());
    if (r.isSingleCell())
        return;
    // only the top left value stays
    for (int row = r.top; row <= r.bottom && size_t(row) <= d->rows.size(); ++row) {
        for (CellRow::Entry &e : d->rows[size_t(row - 1)].cells.entries()) {
            const int col = int(e.index) + 1;
            if (col < r.left || col > r.right || (row == r.top && col == r.left))
                continue;
            Cell &c = e.cell;
            c.type = CellType::Empty;
            c.text = QString();
            c.hasCachedResult = false;
        }
    }
    merges.push_back(r);
}

void Sheet::unmerge(const Range &range)
{
    auto &merges = d->merges;
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&range](const Range &m) { return m.intersects(range); }),
                 merges.end());
}

QList<Range> Sheet::merges() const
{
    return QList<Range>(d->merges.begin(), d->merges.end());
}

std::optional<Range> Sheet::mergedAreaAt(int row, int column) const
{
    for (const Range &m : d->merges)
        if (m.contains(row, column))
            return m;
    return std::nullopt;
}

// ---------------------------------------------------------------------
// Inserting and deleting rows and columns

namespace {

// One structural change along one axis: count rows (or columns) inserted
// before `at`, or deleted from `at` on.
struct AxisChange {
    bool rows = true;
    bool insert = true;
    int at = 1;
    int count = 1;
    int limit() const { return rows ? kMaxRows : kMaxColumns; }
    int lastDeleted() const { return at + count - 1; }

    // A single position; false when it is deleted or pushed off the sheet.
    bool position(int &p) const
    {
        if (insert) {
            if (p >= at)
                p += count;
            return p <= limit();
        }
        if (p >= at && p <= lastDeleted())
            return false;
        if (p > lastDeleted())
            p -= count;
        return true;
    }
    // An interval [a, b]; false when it disappears.
    bool interval(int &a, int &b) const
    {
        if (insert) {
            if (a >= at)
                a += count;
            if (b >= at)
                b += count;
            if (a > limit())
                return false;
            b = std::min(b, limit());
            return true;
        }
        const int last = lastDeleted();
        if (a >= at && b <= last)
            return false;
        const int na = a < at ? a : (a > last ? a - count : at);
        const int nb = b < at ? b : (b > last ? b - count : at - 1);
        a = na;
        b = nb;
        return a <= b;
    }
};

// Applies a change to the references of one formula that point to the changed
// sheet. Rows (or columns) limited to [bandFirst, bandLast] on the other axis
// restrict the change to cells inserted within that band (insert shift right).
QString adjustFormula(const QString &f, const AxisChange &ch, bool ownSheet, const QString &changedName,
                      int bandFirst = 0, int bandLast = 0)
{
    return formula::transformReferences(f, [&](formula::Reference &r) {
        const bool targets = r.hasSheet ? r.sheet.compare(changedName, Qt::CaseInsensitive) == 0 : ownSheet;
        if (!targets)
            return true;
        if (ch.rows) {
            if (r.wholeColumns)
                return true;
            if (!r.isRange && !r.wholeRows)
                return ch.position(r.row1);
            return ch.interval(r.row1, r.row2);
        }
        if (r.wholeRows)
            return true;
        if (bandFirst > 0) {
            // cells moved right only in the band's rows
            if (r.wholeColumns)
                return true;
            const int top = r.row1, bottom = r.isRange ? r.row2 : r.row1;
            if (top < bandFirst || bottom > bandLast)
                return true;
        }
        if (!r.isRange && !r.wholeColumns)
            return ch.position(r.column1);
        return ch.interval(r.column1, r.column2);
    });
}

void adjustAllFormulas(BookData *book, SheetData *changed, const AxisChange &ch, int bandFirst = 0,
                       int bandLast = 0)
{
    for (const auto &s : book->sheets) {
        const bool own = s.get() == changed;
        for (RowData &rd : s->rows)
            for (Cell &c : rd.cells)
                if (c.type == CellType::Formula) {
                    c.text = adjustFormula(c.text, ch, own, changed->name, bandFirst, bandLast);
                    c.hasCachedResult = false;
                }
    }
}

void adjustPage(PageSetup &page, const AxisChange &ch)
{
    // a break follows the row or column it stands before; deleted with it, it goes
    auto adjustBreaks = [&ch](std::vector<int> &breaks) {
        std::vector<int> kept;
        for (int b : breaks) {
            // one before deleted rows or columns stands before those after them
            if (!ch.insert && b >= ch.at && b <= ch.lastDeleted())
                b = ch.lastDeleted() + 1;
            if (ch.position(b) && b > 1 && std::find(kept.begin(), kept.end(), b) == kept.end())
                kept.push_back(b);
        }
        breaks = kept;
    };
    if (!ch.rows) {
        // title columns follow the columns they name; deleted with them, they go
        if (page.titleFirstColumn > 0 && !ch.interval(page.titleFirstColumn, page.titleLastColumn))
            page.titleFirstColumn = page.titleLastColumn = 0;
        adjustBreaks(page.columnBreaks);
        return;
    }
    if (page.titleFirstRow > 0) {
        if (!ch.interval(page.titleFirstRow, page.titleLastRow))
            page.titleFirstRow = page.titleLastRow = 0;
    }
    adjustBreaks(page.rowBreaks);
}

void adjustMerges(std::vector<Range> &merges, const AxisChange &ch)
{
    std::vector<Range> out;
    out.reserve(merges.size());
    for (Range m : merges) {
        const bool ok = ch.rows ? ch.interval(m.top, m.bottom) : ch.interval(m.left, m.right);
        if (ok && !m.isSingleCell())
            out.push_back(m);
    }
    merges.swap(out);
}

// A new cell takes the format of the cell it was inserted next to.
Cell formatOnly(const Cell &from)
{
    Cell c;
    c.style = from.style;
    return c;
}

} // namespace

void Sheet::insertRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return;
    AxisChange ch{true, true, row, count};
    auto &rows = d->rows;
    // rows stored below, or a stored row just above whose format the new rows take
    if (size_t(row - 1) <= rows.size() && rows.size() > 0) {
        if (rows.size() < size_t(row - 1))
            rows.resize(size_t(row - 1));
        RowData templ;
        if (row > 1) {
            const RowData &above = rows[size_t(row - 2)];
            templ.height = above.height;
            templ.style = above.style;
            for (const CellRow::Entry &e : above.cells.entries())
                templ.cells[e.index] = formatOnly(e.cell);
        }
        rows.insert(rows.begin() + (row - 1), size_t(count), templ);
        if (rows.size() > size_t(kMaxRows))
            rows.resize(size_t(kMaxRows));
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::deleteRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return;
    count = std::min(count, kMaxRows - row + 1);
    AxisChange ch{true, false, row, count};
    auto &rows = d->rows;
    if (size_t(row - 1) < rows.size()) {
        const size_t end = std::min(rows.size(), size_t(row - 1 + count));
        rows.erase(rows.begin() + (row - 1), rows.begin() + end);
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::insertColumns(int column, int count)
{
    if (column < 1 || column > kMaxColumns || count < 1)
        return;
    AxisChange ch{false, true, column, count};
    for (RowData &rd : d->rows) {
        // cells stored to the right, or a stored cell just left whose format the new cells take
        if (rd.cells.empty() || size_t(column - 1) > rd.cells.size())
            continue;
        const Cell templ = column > 1 ? formatOnly(std::as_const(rd.cells)[size_t(column - 2)]) : Cell();
        rd.cells.insertCells(size_t(column - 1), size_t(count), templ);
        if (rd.cells.size() > size_t(kMaxColumns))
            rd.cells.resize(size_t(kMaxColumns));
    }
    auto &cols = d->columns;
    if (!cols.empty() && size_t(column - 1) <= cols.size()) {
        const ColumnData templ = column > 1 ? cols[size_t(column - 2)] : ColumnData();
        cols.insert(cols.begin() + (column - 1), size_t(count), templ);
        if (cols.size() > size_t(kMaxColumns))
            cols.resize(size_t(kMaxColumns));
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

void Sheet::deleteColumns(int column, int count)
{
    if (column < 1 || column > kMaxColumns || count < 1)
        return;
    count = std::min(count, kMaxColumns - column + 1);
    AxisChange ch{false, false, column, count};
    for (RowData &rd : d->rows) {
        if (size_t(column - 1) >= rd.cells.size())
            continue;
        const size_t end = std::min(rd.cells.size(), size_t(column - 1 + count));
        rd.cells.eraseCells(size_t(column - 1), end);
    }
    auto &cols = d->columns;
    if (size_t(column - 1) < cols.size()) {
        const size_t end = std::min(cols.size(), size_t(column - 1 + count));
        cols.erase(cols.begin() + (column - 1), cols.begin() + end);
    }
    adjustMerges(d->merges, ch);
    adjustPage(d->page, ch);
    adjustAllFormulas(d->book, d, ch);
}

bool Sheet::insertCellsShiftRight(const Range &range)
{
    const Range r = clampToSheet(range);
    if (!r.isValid())
        return false;
    for (const Range &m : d->merges)
        if (m.right >= r.left && m.top <= r.bottom && m.bottom >= r.top && (m.top < r.top || m.bottom > r.bottom))
            return false;
    AxisChange ch{false, true, r.left, r.columnCount()};
    for (int row = r.top; row <= r.bottom && size_t(row) <= d->rows.size(); ++row) {
        auto &cells = d->rows[size_t(row - 1)].cells;
        if (cells.empty() || size_t(r.left - 1) > cells.size())
            continue;
        const Cell templ = r.left > 1 ? formatOnly(std::as_const(cells)[size_t(r.left - 2)]) : Cell();
        cells.insertCells(size_t(r.left - 1), size_t(r.columnCount()), templ);
        if (cells.size() > size_t(kMaxColumns))
            cells.resize(size_t(kMaxColumns));
    }
    for (Range &m : d->merges) {
        if (m.top >= r.top && m.bottom <= r.bottom)
            ch.interval(m.left, m.right);
    }
    adjustAllFormulas(d->book, d, ch, r.top, r.bottom);
    return true;
}

void Sheet::copyRange(const Range &source, Sheet &target, int row, int column) const
{
    Range src = clampToSheet(source);
    if (!src.isValid() || row < 1 || column < 1)
        return;
    const bool wholeRows = src.isWholeRows();
    const bool wholeColumns = src.isWholeColumns();
    // only the stored part of whole rows or columns is copied
    const int usedRows = std::max(this->lastRow(), 1);
    const int usedColumns = std::max(this->lastColumn(), 1);
    Range used = src;
    used.bottom = std::min(src.bottom, std::max(usedRows, src.top));
    used.right = std::min(src.right, std::max(usedColumns, src.left));
    const int dRows = row - src.top;
    const int dCols = column - src.left;

    // Snapshot first: source and target may overlap.
    struct Item { Cell cell; int style; };
    std::vector<Item> items;
    items.reserve(size_t(used.rowCount()) * size_t(used.columnCount()));
    for (int r = used.top; r <= used.bottom; ++r)
        for (int c = used.left; c <= used.right; ++c) {
            const Cell *cell = d->find(r, c);
            items.push_back({cell ? *cell : Cell(), d->styleIdAt(r, c)});
        }
    std::vector<Range> merges;
    for (const Range &m : d->merges)
        if (src.contains(m))
            merges.push_back(m);
    std::vector<double> heights, widths;
    std::vector<int> lineStyles; // formats of whole rows (or columns) beyond their stored cells
    if (wholeRows)
        for (int r = used.top; r <= used.bottom; ++r) {
            const bool stored = size_t(r) <= d->rows.size();
            heights.push_back(stored ? d->rows[size_t(r - 1)].height : -1);
            lineStyles.push_back(stored ? d->rows[size_t(r - 1)].style : -1);
        }
    if (wholeColumns)
        for (int c = used.left; c <= used.right; ++c) {
            const bool stored = size_t(c) <= d->columns.size();
            widths.push_back(stored ? d->columns[size_t(c - 1)].width : -1);
            lineStyles.push_back(stored ? d->columns[size_t(c - 1)].style : -1);
        }

    SheetData *t = target.d;
    const bool sameBook = t->book == d->book;
    auto mapStyle = [&](int id) { return sameBook ? id : t->book->styles.intern(d->book->styles.at(id)); };

    const Range dest(used.top + dRows, used.left + dCols, std::min(used.bottom + dRows, kMaxRows),
                     std::min(used.right + dCols, kMaxColumns));
    target.unmerge(wholeRows ? Range::rows(dest.top, dest.bottom)
                   : wholeColumns ? Range::columns(dest.left, dest.right) : dest);
    size_t i = 0;
    for (int r = used.top; r <= used.bottom; ++r)
        for (int c = used.left; c <= used.right; ++c, ++i) {
            const int tr = r + dRows, tc = c + dCols;
            if (tr > kMaxRows || tc > kMaxColumns)
                continue;
            Cell *out = t->cellFor(tr, tc);
            if (!out)
                continue;
            *out = items[i].cell;
            out->style = mapStyle(items[i].style);
            if (out->type == CellType::Formula) {
                out->text = formula::offsetFormula(out->text, dRows, dCols);
                out->hasCachedResult = false;
            }
        }
    for (Range m : merges) {
        m.top += dRows;
        m.bottom += dRows;
        m.left += dCols;
        m.right += dCols;
        if (m.isValid())
            t->merges.push_back(m);
    }
    // Whole rows (columns) replace the target rows (columns) entirely: their
    // own formats come along and nothing of the target is left beyond the copy.
    for (size_t k = 0; k < heights.size(); ++k) {
        const int tr = used.top + int(k) + dRows;
        if (tr > kMaxRows)
            continue;
        if (t->rows.size() < size_t(tr))
            t->rows.resize(size_t(tr));
        RowData &rd = t->rows[size_t(tr - 1)];
        rd.height = heights[k];
        rd.style = lineStyles[k] >= 0 ? mapStyle(lineStyles[k]) : -1;
        if (dCols == 0 && rd.cells.size() > size_t(used.right))
            rd.cells.resize(size_t(used.right));
    }
    for (size_t k = 0; k < widths.size(); ++k) {
        const int tc = used.left + int(k) + dCols;
        if (tc > kMaxColumns)
            continue;
        if (t->columns.size() < size_t(tc))
            t->columns.resize(size_t(tc));
        ColumnData &cd = t->columns[size_t(tc - 1)];
        cd.width = widths[k];
        cd.style = lineStyles[k] >= 0 ? mapStyle(lineStyles[k]) : -1;
    }
}

// ---------------------------------------------------------------------
// Sizes

double Sheet::rowHeight(int row) const
{
    if (row >= 1 && size_t(row) <= d->rows.size() && d->rows[size_t(row - 1)].height >= 0)
        return d->rows[size_t(row - 1)].height;
    return d->defaultRowHeight;
}

void Sheet::setRowHeight(int row, double points)
{
    setRowHeight(row, row, points);
}

void Sheet::setRowHeight(int firstRow, int lastRow, double points)
{
    if (firstRow < 1 || lastRow > kMaxRows || firstRow > lastRow || points < 0 || points > 409)
        return;
    if (d->rows.size() < size_t(lastRow))
        d->rows.resize(size_t(lastRow));
    for (int r = firstRow; r <= lastRow; ++r)
        d->rows[size_t(r - 1)].height = points;
}

bool Sheet::hasCustomRowHeight(int row) const
{
    return row >= 1 && size_t(row) <= d->rows.size() && d->rows[size_t(row - 1)].height >= 0;
}

double Sheet::columnWidth(int column) const
{
    if (column >= 1 && size_t(column) <= d->columns.size() && d->columns[size_t(column - 1)].width >= 0)
        return d->columns[size_t(column - 1)].width;
    return d->defaultColumnWidth;
}

void Sheet::setColumnWidth(int column, double width)
{
    setColumnWidth(column, column, width);
}

void Sheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn > kMaxColumns || firstColumn > lastColumn || width < 0 || width > 255)
        return;
    if (d->columns.size() < size_t(lastColumn))
        d->columns.resize(size_t(lastColumn));
    for (int c = firstColumn; c <= lastColumn; ++c)
        d->columns[size_t(c - 1)].width = width;
}

bool Sheet::hasCustomColumnWidth(int column) const
{
    return column >= 1 && size_t(column) <= d->columns.size() && d->columns[size_t(column - 1)].width >= 0;
}

double Sheet::defaultRowHeight() const { return d->defaultRowHeight; }
void Sheet::setDefaultRowHeight(double points) { if (points > 0 && points <= 409) d->defaultRowHeight = points; }
double Sheet::defaultColumnWidth() const { return d->defaultColumnWidth; }
void Sheet::setDefaultColumnWidth(double width) { if (width > 0 && width <= 255) d->defaultColumnWidth = width; }

namespace {
// The advance widths of Calibri's letters (its metric copy Carlito draws
// them alike), in thousandths of an em: U+0020 to U+007E, then U+0410 to U+044F.
constexpr quint16 kLatinAdvance[95] = {
    226, 326, 401, 498, 507, 715, 682, 221, 303, 303, 498, 498, 250, 306, 252, 386,
    507, 507, 507, 507, 507, 507, 507, 507, 507, 507, 268, 268, 498, 498, 498, 463,
    894, 579, 544, 533, 615, 488, 459, 631, 623, 252, 319, 520, 420, 855, 646, 662,
    517, 673, 543, 459, 487, 642, 567, 890, 519, 487, 468, 307, 386, 307, 498, 498,
    291, 479, 525, 423, 525, 498, 305, 471, 525, 229, 239, 455, 229, 799, 525, 527,
    525, 525, 349, 391, 335, 525, 452, 715, 433, 453, 395, 314, 460, 314, 498,
};
constexpr quint16 kCyrillicAdvance[64] = {
    579, 538, 544, 430, 644, 488, 801, 474, 642, 642, 543, 611, 855, 623, 662, 622,
    517, 533, 487, 527, 697, 519, 639, 556, 868, 890, 615, 762, 531, 548, 879, 555,
    479, 533, 479, 346, 558, 498, 689, 423, 541, 541, 464, 510, 676, 535, 527, 521,
    525, 423, 387, 453, 624, 433, 542, 469, 729, 749, 536, 666, 470, 443, 722, 474,
};

double advance(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u <= 0x7E)
        return kLatinAdvance[u - 0x20] / 1000.0;
    if (u >= 0x410 && u <= 0x44F)
        return kCyrillicAdvance[u - 0x410] / 1000.0;
    switch (u) {
    case 0x401: return 0.488;   // Ё
    case 0x451: return 0.498;   // ё
    case 0x2116: return 1.025;  // №
    case 0x2014: return 0.905;  // —
    case 0x2026: return 0.690;  // …
    default: return 0.51;
    }
}

// Width of a text in characters of the default 11-point font: a
// character of a column is 7 pixels (5.25 pt) wide.
double textWidth(const QString &text, const CellStyle &s)
{
    double em = 0;
    for (QChar c : text)
        em += advance(c);
    return em * s.fontSize / 5.25 * (s.bold ? 1.03 : 1.0);
}
} // namespace

namespace {

// A column's width on paper, in points: characters of the default font's
// seven pixels and five pixels of padding, at 96 pixels an inch.
double columnPoints(double width)
{
    return width <= 0 ? 0 : (width * 7 + 5) * 0.75;
}

// What a page beginning at each column from `first` to `last` would cut:
// the rows in which a merged area, or a text of one line running on over
// the empty cells beside it (to the right, both ways when centred, to the
// left when right-aligned), goes on from the column before: 1 for each
// merged frame or line, textCut for each text, headingCut for any cut in
// the rows repeated on every page (a table's headings: a product's name
// over its columns).
constexpr int textCut = 1 << 10;
constexpr int headingCut = 1 << 20;

std::vector<int> pageCuts(const Sheet &sheet, int first, int last)
{
    std::vector<int> cuts(size_t(std::max(0, last + 2)), 0);
    const PageSetup &p = sheet.pageSetup();
    auto cut = [&](int r, int c, int weight) {
        if (c < first || c > last)
            return;
        if (p.titleFirstRow > 0 && r >= p.titleFirstRow && r <= p.titleLastRow)
            weight = headingCut;
        cuts[size_t(c)] = std::min(headingCut, cuts[size_t(c)] + weight);
    };
    for (const Range &m : sheet.merges())
        for (int c = m.left + 1; c <= m.right; ++c)
            cut(m.top, c, 1);
    auto empty = [&sheet](int r, int c) {
        return c < 1 || (sheet.type(r, c) == CellType::Empty && !sheet.mergedAreaAt(r, c));
    };
    const int lastRow = sheet.lastRow();
    const int lastColumn = std::min(sheet.lastColumn(), last);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastColumn; ++c) {
            if (sheet.type(r, c) != CellType::Text || sheet.mergedAreaAt(r, c))
                continue;
            const CellStyle &s = sheet.style(r, c);
            if (s.wrap || s.orientation != 0)
                continue;
            double over = textWidth(sheet.text(r, c), s) - sheet.columnWidth(c);
            if (over <= 0)
                continue;
            const bool right = s.hAlign != HAlign::Right;
            const bool left = s.hAlign == HAlign::Right || s.hAlign == HAlign::Center;
            if (right && left)
                over /= 2;
            double run = over;
            for (int n = c + 1; right && run > 0 && n <= last && empty(r, n); ++n) {
                cut(r, n, textCut);
                run -= sheet.columnWidth(n);
            }
            run = over;
            for (int n = c; left && run > 0 && n > first && empty(r, n - 1); --n) {
                cut(r, n, textCut);
                run -= sheet.columnWidth(n - 1);
            }
        }
    return cuts;
}

}  // namespace

int printAcross(Sheet &sheet, int titleFirstColumn, int titleLastColumn, int lastColumn, int minScale)
{
    PageSetup &p = sheet.pageSetup();
    p.fitToPages = false;
    p.acrossThenDown = true;
    p.titleFirstColumn = titleFirstColumn;
    p.titleLastColumn = titleFirstColumn > 0 ? std::max(titleFirstColumn, titleLastColumn) : 0;
    const double paper = p.orientation == PageSetup::Orientation::Landscape ? 841.9 : 595.3;  // A4, points
    // Room for a spreadsheet program that draws the columns wider than their
    // width in characters of the default font says: one without that font
    // (Calibri) measures the characters by the font it takes instead, and
    // draws every column up to a quarter wider (a third, to be safe). A page break of its own inside
    // a page set here would cut a product or a heading in two.
    const double printable = (paper - (p.leftMargin + p.rightMargin) * 72) * 0.75;
    double titles = 0;
    for (int c = titleFirstColumn; c >= 1 && c <= p.titleLastColumn; ++c)
        titles += columnPoints(sheet.columnWidth(c));
    const int first = std::max(1, p.titleLastColumn + 1);
    const std::vector<int> cuts = pageCuts(sheet, first, lastColumn);
    // the pages wide at a scale, and the columns that begin the second and
    // later pages: whole columns on a page after the titles, a page ending
    // early where the next cuts nothing, within the last quarter of the
    // page; else where it cuts least within the last half, no heading cut;
    // else at the last column that cuts no heading
    auto pagesAt = [&](int scale, std::vector<int> *breaks) {
        const double room = printable * 100 / scale - titles;
        int pages = 1;
        int start = first;
        double used = 0;
        for (int c = first; c <= lastColumn; ++c) {
            const double w = columnPoints(sheet.columnWidth(c));
            if (used > 0 && used + w > room) {
                int clear = 0, least = 0, noHeading = 0;
                double back = 0;
                for (int k = c; k > start && clear == 0; --k) {
                    const int cost = cuts[size_t(k)];
                    if (cost == 0 && back <= room / 4)
                        clear = k;
                    if (back <= room / 2 && cost < headingCut && (least == 0 || cost < cuts[size_t(least)]))
                        least = k;
                    if (noHeading == 0 && cost < headingCut)
                        noHeading = k;
                    back += columnPoints(sheet.columnWidth(k - 1));
                }
                const int b = clear ? clear : least ? least : noHeading ? noHeading : c;
                if (breaks)
                    breaks->push_back(b);
                ++pages;
                start = b;
                used = 0;
                for (int k = b; k < c; ++k)
                    used += columnPoints(sheet.columnWidth(k));
            }
            used += w;
        }
        return pages;
    };
    minScale = std::clamp(minScale, 10, 100);
    const int fewest = pagesAt(minScale, nullptr);
    int scale = 100;
    while (scale > minScale && pagesAt(scale, nullptr) > fewest)
        --scale;
    p.scale = scale;
    p.columnBreaks.clear();
    pagesAt(scale, &p.columnBreaks);
    return fewest;
}

double printedColumnWidth(const Sheet &sheet, int column, PrintFont font)
{
    // the width as the file stores it: whole pixels of a 7-pixel digit and
    // 5 pixels of padding (a width below one character has none), in 1/256
    // of a digit, measured by the digit of the font drawn
    const double width = sheet.columnWidth(column);
    if (width <= 0)
        return 0;
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256 * (font == PrintFont::Wider ? 7.0 : 5.55);
}

double bodyFontSize(const Sheet &sheet)
{
    std::map<double, int> sizes;
    sheet.forEachCell([&](int r, int c) {
        if (!sheet.text(r, c).isEmpty())
            ++sizes[sheet.style(r, c).fontSize];
    });
    double body = 11;
    int most = 0;
    for (const auto &[size, count] : sizes)
        if (count > most) {
            most = count;
            body = size;
        }
    return body;
}

int printedLastColumn(const Sheet &sheet)
{
    // the last column that shows a value or a line
    int last = 0;
    const int rows = sheet.lastRow(), columns = sheet.lastColumn();
    for (int r = 1; r <= rows; ++r)
        for (int c = columns; c > last; --c) {
            bool seen = sheet.type(r, c) != CellType::Empty && !sheet.text(r, c).isEmpty();
            for (int side = 0; side < SideCount && !seen; ++side)
                seen = sheet.border(r, c, BorderSide(side)) != BorderLine::None;
            if (seen)
                last = c;
        }
    // a text of one line running on over the empty cells past it
    const int printed = last;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= printed; ++c) {
            const CellStyle &s = sheet.style(r, c);
            if (sheet.type(r, c) != CellType::Text || s.wrap || s.orientation != 0 || s.hAlign == HAlign::Right ||
                sheet.mergedAreaAt(r, c))
                continue;
            double over = textWidth(sheet.text(r, c), s) - sheet.columnWidth(c);
            if (s.hAlign == HAlign::Center)
                over /= 2;
            for (int n = c + 1; over > 0 && sheet.type(r, n) == CellType::Empty && !sheet.mergedAreaAt(r, n); ++n) {
                over -= sheet.columnWidth(n);
                last = std::max(last, n);
            }
        }
    return last;
}

int fittedScale(const Sheet &sheet, PrintFont font)
{
    const PageSetup &p = sheet.pageSetup();
    const double paper = p.orientation == PageSetup::Orientation::Landscape ? 841.9 : 595.3;  // A4, points
    const double printable = paper - (p.leftMargin + p.rightMargin) * 72;
    double width = 0;
    for (int c = 1, last = printedLastColumn(sheet); c <= last; ++c)
        width += printedColumnWidth(sheet, c, font);
    return width <= printable ? 100 : std::max(10, int(std::floor(printable / width * 100)));
}

std::vector<int> pageStartRows(const Sheet &sheet, double scale)
{
    const PageSetup &p = sheet.pageSetup();
    const double paper = p.orientation == PageSetup::Orientation::Landscape ? 595.3 : 841.9;  // A4, points
    const double room = (paper - (p.topMargin + p.bottomMargin) * 72) / std::max(0.1, scale);
    double titles = 0;
    for (int r = p.titleFirstRow; r >= 1 && r <= p.titleLastRow; ++r)
        titles += sheet.rowHeight(r);
    std::vector<int> starts;
    double used = 0;
    for (int r = 1, last = sheet.lastRow(); r <= last; ++r) {
        const double h = sheet.rowHeight(r);
        const bool manual = std::find(p.rowBreaks.begin(), p.rowBreaks.end(), r) != p.rowBreaks.end();
        if (used > 0 && (manual || used + h > room)) {
            starts.push_back(r);
            used = p.titleFirstRow > 0 && r > p.titleLastRow ? titles : 0;
        }
        used += h;
    }
    return starts;
}

void repeatNamesOnEachPage(Sheet &sheet, int column)
{
    PageSetup &p = sheet.pageSetup();
    // at the largest scale it prints at: a smaller one holds more rows a page
    const double scale = p.fitToPages ? fittedScale(sheet, PrintFont::Calibri) / 100.0 : p.scale / 100.0;
    const std::vector<int> starts = pageStartRows(sheet, scale);
    for (const Range &m : sheet.merges()) {
        if (m.left != column || m.right != column || m.top == m.bottom)
            continue;
        std::vector<int> cuts;
        for (int start : starts)
            if (start > m.top && start <= m.bottom)
                cuts.push_back(start);
        if (cuts.empty())
            continue;
        const QString name = sheet.text(m.top, column);
        const CellStyle style = sheet.style(m.top, column);
        sheet.unmerge(m);
        cuts.push_back(m.bottom + 1);
        for (size_t i = 0, from = size_t(m.top); i < cuts.size(); from = size_t(cuts[i]), ++i) {
            const int a = int(from), b = cuts[i] - 1;
            if (b > a)
                sheet.merge(Range(a, column, b, column));
            sheet.setStyle(Range(a, column), style);
            sheet.setText(a, column, name);
        }
    }
    // the pages begin there in every program
    for (int start : starts)
        if (std::find(p.rowBreaks.begin(), p.rowBreaks.end(), start) == p.rowBreaks.end())
            p.rowBreaks.push_back(start);
    std::sort(p.rowBreaks.begin(), p.rowBreaks.end());
}

bool readableOnePageWide(const Sheet &sheet, double minPoints)
{
    return bodyFontSize(sheet) * fittedScale(sheet, PrintFont::Wider) / 100 >= minPoints - 0.05;
}

bool keepReadable(Sheet &sheet, double minPoints)
{
    PageSetup &p = sheet.pageSetup();
    if (!p.fitToPages || p.fitWidth != 1)
        return true;
    const double body = bodyFontSize(sheet);
    // one page tall, a document of one page, while that stays readable, else
    // as many as it takes
    auto keepOnePage = [&] {
        if (p.fitHeight != 1)
            return;
        const double paper = p.orientation == PageSetup::Orientation::Landscape ? 595.3 : 841.9;
        double height = 0;
        for (int r = 1, last = sheet.lastRow(); r <= last; ++r)
            height += sheet.rowHeight(r);
        const double tall = height > 0 ? (paper - (p.topMargin + p.bottomMargin) * 72) / height : 1;
        if (body * std::min(tall, fittedScale(sheet, PrintFont::Wider) / 100.0) < minPoints - 0.05)
            p.fitHeight = 0;
    };
    auto readable = [&] { return readableOnePageWide(sheet, minPoints); };
    if (!readable() && p.orientation == PageSetup::Orientation::Portrait)
        p.orientation = PageSetup::Orientation::Landscape;
    if (readable()) {
        keepOnePage();
        return true;
    }
    if (p.titleFirstColumn <= 0) {
        keepOnePage();
        return false;  // as readable as one page wide can be
    }
    printAcross(sheet, p.titleFirstColumn, p.titleLastColumn, printedLastColumn(sheet),
                int(std::ceil(minPoints * 100 / body)));
    return true;
}

namespace {

// The width (in characters) a column needs for its texts: the longest word
// of its wrapped ones (merged areas one column wide included), or the
// longest line of its unwrapped, unmerged ones.
double neededWidth(const Sheet &sheet, int column, bool words)
{
    double width = 0;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        if (sheet.type(r, column) != CellType::Text)
            continue;
        const CellStyle &s = sheet.style(r, column);
        const auto area = sheet.mergedAreaAt(r, column);
        if (s.orientation != 0 || s.wrap != words || (area && (!words || area->left != area->right)))
            continue;
        const QString text = sheet.text(r, column);
        const QStringList parts = words ? text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                        : text.split(u'\n');
        for (const QString &part : parts)
            width = std::max(width, textWidth(part, s));
    }
    return width;
}

}  // namespace

void Sheet::widenToWords(int firstColumn, int lastColumn)
{
    widenTo(firstColumn, lastColumn, true);
}

void Sheet::widenToTexts(int firstColumn, int lastColumn)
{
    widenTo(firstColumn, lastColumn, false);
}

void Sheet::widenTo(int firstColumn, int lastColumn, bool words)
{
    firstColumn = std::max(firstColumn, 1);
    lastColumn = std::min(lastColumn, kMaxColumns);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const double width = neededWidth(*this, c, words);
        if (width > 0 && width + 1.5 > columnWidth(c))
            setColumnWidth(c, std::min(255.0, std::round((width + 1.5) * 100) / 100));
    }
}

void Sheet::autoFitColumns(int firstColumn, int lastColumn)
{
    firstColumn = std::max(firstColumn, 1);
    lastColumn = std::min(lastColumn, kMaxColumns);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        double width = 0;
        bool any = false;
        for (int r = 1; size_t(r) <= d->rows.size(); ++r) {
            const Cell *cell = d->find(r, c);
            if (!cell || cell->type == CellType::Empty)
                continue;
            const auto area = mergedAreaAt(r, c);
            if (area && !area->isSingleCell())
                continue;
            const CellStyle &s = style(r, c);
            double w;
            if (s.orientation != 0) {
                w = s.fontSize / 11.0 * 1.6;
            } else {
                w = 0;
                for (const QString &line : text(r, c).split(u'\n'))
                    w = std::max(w, textWidth(line, s));
            }
            width = std::max(width, w);
            any = true;
        }
        if (any)
            setColumnWidth(c, std::min(255.0, std::round((width + 1.5) * 100) / 100));  // padding and some room
    }
}

// The height a turned text needs in a cell `width` characters wide: it
// runs up the cell; wrapped, its lines stand side by side across the cell's
// width, as many as the width holds, each word whole. Where Calibri is
// missing, a spreadsheet program draws it in a font up to 40% wider
// ("Ст.школьники" at 8 pt: 60 pt in DejaVu Sans), so the length has that room.
namespace {
double turnedHeight(const QString &t, const CellStyle &s, double width)
{
    constexpr double WiderFont = 1.4;
    double length = textWidth(t, s);
    if (s.wrap) {
        const double points = (width * 7 + 5) * 0.75 - 2;
        const int lines = std::max(1, int(points / (s.fontSize * 1.3)));
        const QStringList words = t.simplified().split(u' ');
        double longest = 0;
        for (const QString &word : words)
            longest = std::max(longest, textWidth(word, s));
        // the shortest line length that takes every word in those lines
        for (length = std::max(longest, length / lines);; length += 0.25) {
            double used = 0;
            int count = 1;
            for (const QString &word : words) {
                const double w = textWidth(word + u' ', s);
                if (used > 0 && used + w > length + textWidth(QStringLiteral(" "), s)) {
                    ++count;
                    used = 0;
                }
                used += w;
            }
            if (count <= lines)
                break;
        }
    }
    return length * 5.5 * WiderFont + 4;
}
}  // namespace

void Sheet::autoFitRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 1);
    lastRow = std::min<int>(lastRow, int(d->rows.size()));
    for (int r = firstRow; r <= lastRow; ++r) {
        double height = 0;
        const auto &cells = d->rows[size_t(r - 1)].cells;
        for (const CellRow::Entry &e : cells.entries()) {
            const int c = int(e.index) + 1;
            if (e.cell.type == CellType::Empty)
                continue;
            // a merged area of one row wraps within its whole width; taller ones take no part
            const auto area = mergedAreaAt(r, c);
            if (area && area->top != area->bottom)
                continue;
            double width = 0;
            for (int col = c; col <= (area ? area->right : c); ++col)
                width += columnWidth(col);
            const CellStyle &s = style(r, c);
            const QString t = text(r, c);
            double lines = 0;
            if (s.orientation != 0) {
                height = std::max(height, turnedHeight(t, s, width));
                continue;
            }
            const double avail = std::max(1.0, width - 0.5);
            for (const QString &line : t.split(u'\n')) {
                if (!s.wrap) {
                    lines += 1;
                    continue;
                }
                // words wrap whole: a line takes words while they fit
                double used = 0;
                int count = 1;
                for (const QString &word : line.split(u' ')) {
                    const double w = textWidth(word + u' ', s);
                    if (used > 0 && used + w > avail + textWidth(QStringLiteral(" "), s)) {
                        ++count;
                        used = 0;
                    }
                    used += w;
                }
                lines += count;
            }
            height = std::max(height, lines * s.fontSize * 1.36);
        }
        if (height > 0)
            setRowHeight(r, std::min(409.0, std::round(height * 4) / 4));
        else
            d->rows[size_t(r - 1)].height = -1;
    }
}

PageSetup &Sheet::pageSetup() { return d->page; }
const PageSetup &Sheet::pageSetup() const { return d->page; }

int Sheet::lastRow() const
{
    for (size_t r = d->rows.size(); r > 0; --r)
        for (const Cell &c : d->rows[r - 1].cells)
            if (c.type != CellType::Empty || c.style >= 0)
                return int(r);
    return 0;
}

void Sheet::forEachCell(const std::function<void(int row, int column)> &visit) const
{
    for (size_t r = 0; r < d->rows.size(); ++r)
        for (const CellRow::Entry &e : d->rows[r].cells.entries())
            if (e.cell.type != CellType::Empty)
                visit(int(r) + 1, int(e.index) + 1);
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (const RowData &rd : d->rows)
        for (size_t c = rd.cells.size(); c > size_t(last); --c)
            if (rd.cells[c - 1].type != CellType::Empty || rd.cells[c - 1].style >= 0) {
                last = int(c);
                break;
            }
    return last;
}

// ---------------------------------------------------------------------
// Sheets of a workbook

namespace {

SheetData *findSheet(const BookData &book, const QString &name)
{
    for (const auto &s : book.sheets)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

QString uniqueName(const BookData &book, const QString &wanted)
{
    if (!findSheet(book, wanted))
        return wanted;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString candidate = Workbook::safeSheetName(wanted, suffix);
        if (!findSheet(book, candidate))
            return candidate;
    }
}

// References of every formula to a sheet renamed (newName) or deleted (empty).
void renameReferences(BookData &book, const QString &oldName, const QString &newName)
{
    for (const auto &s : book.sheets)
        for (RowData &rd : s->rows)
            for (Cell &c : rd.cells)
                if (c.type == CellType::Formula)
                    c.text = formula::transformReferences(c.text, [&](formula::Reference &r) {
                        if (!r.hasSheet || r.sheet.compare(oldName, Qt::CaseInsensitive) != 0)
                            return true;
                        if (newName.isEmpty())
                            return false;
                        r.sheet = newName;
                        return true;
                    });
}

} // namespace

bool Sheet::setName(const QString &name)
{
    const QString safe = Workbook::safeSheetName(name);
    if (safe.isEmpty())
        return false;
    const SheetData *other = findSheet(*d->book, safe);
    if (other && other != d)
        return false;
    if (safe == d->name)
        return true;
    const QString old = d->name;
    d->name = safe;
    renameReferences(*d->book, old, safe);
    return true;
}

QString Workbook::safeSheetName(const QString &text, const QString &suffix)
{
    QString s = text;
    for (QChar c : {u'/', u'\\', u'?', u':', u'*', u'[', u']'})
        s.remove(c);
    for (QChar &c : s)
        if (c.unicode() < 0x20)
            c = u' ';
    const int room = std::max<qsizetype>(0, 31 - suffix.size());
    if (s.size() > room)
        s.truncate(room);
    s += suffix;
    if (s.trimmed().isEmpty())
        return {};
    // a name may not start or end with an apostrophe
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    return s.left(31);
}

Workbook::Workbook() : d(std::make_unique<BookData>()) {}
Workbook::~Workbook() = default;

Workbook::Workbook(const Workbook &other) : d(std::make_unique<BookData>())
{
    *this = other;
}

Workbook &Workbook::operator=(const Workbook &other)
{
    if (this == &other)
        return *this;
    auto copy = std::make_unique<BookData>();
    copy->styles = other.d->styles;
    copy->active = other.d->active;
    for (const auto &s : other.d->sheets) {
        auto sd = std::make_unique<SheetData>(copy.get());
        sd->copyContentFrom(*s);
        copy->sheets.push_back(std::move(sd));
    }
    d = std::move(copy);
    return *this;
}

Workbook::Workbook(Workbook &&other) noexcept : d(std::move(other.d))
{
    other.d = std::make_unique<BookData>();
}

Workbook &Workbook::operator=(Workbook &&other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

Workbook Workbook::blank()
{
    Workbook w;
    w.addSheet(QStringLiteral("Лист1"));
    return w;
}

int Workbook::sheetCount() const { return int(d->sheets.size()); }
Sheet &Workbook::sheet(int index) { return d->sheets.at(size_t(index))->handle; }
const Sheet &Workbook::sheet(int index) const { return d->sheets.at(size_t(index))->handle; }

Sheet *Workbook::sheet(const QString &name)
{
    SheetData *s = findSheet(*d, name);
    return s ? &s->handle : nullptr;
}

const Sheet *Workbook::sheet(const QString &name) const
{
    SheetData *s = findSheet(*d, name);
    return s ? &s->handle : nullptr;
}

int Workbook::indexOf(const QString &name) const
{
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (d->sheets[i]->name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Sheet &Workbook::addSheet(const QString &name, int position)
{
    QString wanted = safeSheetName(name);
    if (wanted.isEmpty()) {
        for (int n = 1;; ++n) {
            wanted = QStringLiteral("Лист%1").arg(n);
            if (!findSheet(*d, wanted))
                break;
        }
    }
    auto sd = std::make_unique<SheetData>(d.get());
    sd->name = uniqueName(*d, wanted);
    SheetData *raw = sd.get();
    if (position < 0 || position > int(d->sheets.size()))
        position = int(d->sheets.size());
    d->sheets.insert(d->sheets.begin() + position, std::move(sd));
    if (d->sheets.size() > 1 && position <= d->active)
        ++d->active;
    return raw->handle;
}

bool Workbook::deleteSheet(const QString &name)
{
    const int i = indexOf(name);
    return i >= 0 && deleteSheet(i);
}

bool Workbook::deleteSheet(int index)
{
    if (index < 0 || index >= int(d->sheets.size()) || d->sheets.size() == 1)
        return false;
    const QString name = d->sheets[size_t(index)]->name;
    d->sheets.erase(d->sheets.begin() + index);
    renameReferences(*d, name, QString());
    if (d->active > index || d->active >= int(d->sheets.size()))
        d->active = std::max(0, d->active - 1);
    return true;
}

Sheet *Workbook::copySheet(const QString &source, const QString &newName, int position)
{
    SheetData *src = findSheet(*d, source);
    if (!src)
        return nullptr;
    const QString wanted = newName.isEmpty() ? safeSheetName(src->name, QStringLiteral(" (2)")) : newName;
    Sheet &copy = addSheet(wanted, position);
    const QString name = copy.d->name;
    copy.d->copyContentFrom(*src);
    copy.d->name = name;
    return &copy;
}

Sheet &Workbook::activeSheet()
{
    if (d->sheets.empty())
        addSheet(QStringLiteral("Лист1"));
    d->active = std::clamp(d->active, 0, int(d->sheets.size()) - 1);
    return d->sheets[size_t(d->active)]->handle;
}

int Workbook::activeSheetIndex() const { return d->active; }

void Workbook::setActiveSheet(int index)
{
    if (index >= 0 && index < int(d->sheets.size()))
        d->active = index;
}

bool Workbook::selectSheet(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    d->active = i;
    return true;
}

int Workbook::styleCount() const { return int(d->styles.styles.size()); }

bool Workbook::save(const QString &path, QString *error) const
{
    return XlsxAccess::write(*this, path, error);
}

std::optional<Workbook> Workbook::load(const QString &path, QString *error)
{
    return XlsxAccess::read(path, error);
}

} // namespace wb
