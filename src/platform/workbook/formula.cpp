#include "platform/workbook/formula.h"

#include "platform/workbook/cellref.h"

#include <QtCore/QHash>

#include <cmath>
#include <vector>

namespace wb::formula {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

const QHash<QString, QString> &functionTable()
{
    static const QHash<QString, QString> table = [] {
        const char16_t *pairs[][2] = {
            {u"СУММ", u"SUM"},          {u"СРЗНАЧ", u"AVERAGE"},     {u"МИН", u"MIN"},
            {u"МАКС", u"MAX"},          {u"СЧЁТ", u"COUNT"},         {u"СЧЕТ", u"COUNT"},
            {u"СЧЁТЗ", u"COUNTA"},      {u"СЧЕТЗ", u"COUNTA"},       {u"СЧЁТЕСЛИ", u"COUNTIF"},
            {u"СЧЕТЕСЛИ", u"COUNTIF"},  {u"СУММЕСЛИ", u"SUMIF"},     {u"СУММПРОИЗВ", u"SUMPRODUCT"},
            {u"ПРОИЗВЕД", u"PRODUCT"},  {u"ОКРУГЛ", u"ROUND"},       {u"ОКРУГЛВВЕРХ", u"ROUNDUP"},
            {u"ОКРУГЛВНИЗ", u"ROUNDDOWN"}, {u"ABS", u"ABS"},         {u"ЦЕЛОЕ", u"INT"},
            {u"ОТБР", u"TRUNC"},        {u"ОСТАТ", u"MOD"},          {u"СТЕПЕНЬ", u"POWER"},
            {u"КОРЕНЬ", u"SQRT"},       {u"ЕСЛИ", u"IF"},            {u"И", u"AND"},
            {u"ИЛИ", u"OR"},            {u"НЕ", u"NOT"},             {u"ЕСЛИОШИБКА", u"IFERROR"},
            {u"ЕОШИБКА", u"ISERROR"},   {u"ЕПУСТО", u"ISBLANK"},     {u"ЕЧИСЛО", u"ISNUMBER"},
            {u"СЦЕПИТЬ", u"CONCATENATE"}, {u"ТЕКСТ", u"TEXT"},       {u"ЗНАЧЕН", u"VALUE"},
            {u"ЛЕВСИМВ", u"LEFT"},      {u"ПРАВСИМВ", u"RIGHT"},     {u"ПСТР", u"MID"},
            {u"ДЛСТР", u"LEN"},         {u"СЖПРОБЕЛЫ", u"TRIM"},     {u"СЕГОДНЯ", u"TODAY"},
            {u"ТДАТА", u"NOW"},         {u"ДАТА", u"DATE"},          {u"ДЕНЬ", u"DAY"},
            {u"МЕСЯЦ", u"MONTH"},       {u"ГОД", u"YEAR"},           {u"ВПР", u"VLOOKUP"},
            {u"ИНДЕКС", u"INDEX"},      {u"ПОИСКПОЗ", u"MATCH"},     {u"ЧИСЛСТОЛБ", u"COLUMNS"},
            {u"ЧСТРОК", u"ROWS"},       {u"СТРОКА", u"ROW"},         {u"СТОЛБЕЦ", u"COLUMN"},
            {u"ПРОПИСН", u"UPPER"},     {u"СТРОЧН", u"LOWER"},       {u"ПОВТОР", u"REPT"},
            {u"ЧИСЛО", u"N"},
        };
        QHash<QString, QString> t;
        for (const auto &p : pairs) {
            const QString local = QString::fromUtf16(p[0]);
            const QString english = QString::fromUtf16(p[1]);
            t.insert(local, english);
            t.insert(english, english); // an English name passes unchanged
        }
        return t;
    }();
    return table;
}

QString upper(const QString &s)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toUpper(s);
}

// ---------------------------------------------------------------------
// A1 lexer

enum class TokKind { Space, String, Number, Ref, Func, Name, Op, Error, Other };

struct Tok {
    TokKind kind;
    QString text;   // original text (for Func: the name, without "(")
    Reference ref;  // for Ref
};

int readA1Column(const QString &s, int pos, int *col, bool *abs)
{
    int i = pos;
    const int n = s.size();
    *abs = false;
    if (i < n && s[i] == u'$') { *abs = true; ++i; }
    int letters = 0;
    int c = 0;
    while (i < n && isAsciiLetter(s[i]) && letters < 4) {
        c = c * 26 + (s[i].toUpper().unicode() - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3 || c > kMaxColumns)
        return -1;
    *col = c;
    return i;
}

int readA1Row(const QString &s, int pos, int *row, bool *abs)
{
    int i = pos;
    const int n = s.size();
    *abs = false;
    if (i < n && s[i] == u'$') { *abs = true; ++i; }
    int digits = 0;
    qint64 r = 0;
    while (i < n && isDigit(s[i])) {
        r = r * 10 + (s[i].unicode() - '0');
        ++i;
        if (++digits > 7)
            return -1;
    }
    if (digits == 0 || r < 1 || r > kMaxRows)
        return -1;
    *row = int(r);
    return i;
}

// Reads a cell address "$A$1" at pos; returns the end position or -1.
int readA1Cell(const QString &s, int pos, int *row, int *col, bool *absRow, bool *absCol)
{
    int c = 0;
    int r = 0;
    int i = readA1Column(s, pos, &c, absCol);
    if (i < 0 || (i = readA1Row(s, i, &r, absRow)) < 0)
        return -1;
    *row = r;
    *col = c;
    return i;
}

bool endsToken(const QString &s, int i)
{
    return i >= s.size() || (!isIdentChar(s[i]) && s[i] != u'(' && s[i] != u'$' && s[i] != u'!');
}

// A reference (without sheet) at pos; returns its end or -1.
int readA1Reference(const QString &s, int pos, Reference *ref)
{
    Reference r;
    int end = readA1Cell(s, pos, &r.row1, &r.column1, &r.absRow1, &r.absColumn1);
    if (end > 0) {
        if (end < s.size() && s[end] == u':') {
            const int end2 = readA1Cell(s, end + 1, &r.row2, &r.column2, &r.absRow2, &r.absColumn2);
            if (end2 > 0 && endsToken(s, end2)) {
                r.isRange = true;
                *ref = r;
                return end2;
            }
        }
        if (endsToken(s, end)) {
            *ref = r;
            return end;
        }
        return -1;
    }
    end = readA1Column(s, pos, &r.column1, &r.absColumn1);
    if (end > 0 && end < s.size() && s[end] == u':') {
        const int end2 = readA1Column(s, end + 1, &r.column2, &r.absColumn2);
        if (end2 > 0 && endsToken(s, end2)) {
            r.isRange = true;
            r.wholeColumns = true;
            *ref = r;
            return end2;
        }
    }
    end = readA1Row(s, pos, &r.row1, &r.absRow1);
    if (end > 0 && end < s.size() && s[end] == u':') {
        const int end2 = readA1Row(s, end + 1, &r.row2, &r.absRow2);
        if (end2 > 0 && endsToken(s, end2)) {
            r.isRange = true;
            r.wholeRows = true;
            *ref = r;
            return end2;
        }
    }
    return -1;
}

int readQuoted(const QString &s, int pos, QChar quote, QString *out)
{
    // s[pos] is the opening quote
    QString text;
    int i = pos + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                text += quote;
                i += 2;
                continue;
            }
            *out = text;
            return i + 1;
        }
        text += s[i++];
    }
    return -1;
}

std::vector<Tok> lexA1(const QString &s)
{
    std::vector<Tok> out;
    const int n = s.size();
    int i = 0;
    if (i < n && s[i] == u'=')
        ++i;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
            out.push_back({TokKind::Space, s.mid(i, j - i), {}});
            i = j;
            continue;
        }
        if (c == u'"') {
            QString text;
            const int j = readQuoted(s, i, u'"', &text);
            if (j < 0) {
                out.push_back({TokKind::Other, s.mid(i), {}});
                break;
            }
            out.push_back({TokKind::String, s.mid(i, j - i), {}});
            i = j;
            continue;
        }
        if (c == u'\'') {
            QString sheet;
            const int j = readQuoted(s, i, u'\'', &sheet);
            Reference ref;
            int end = -1;
            if (j > 0 && j < n && s[j] == u'!')
                end = readA1Reference(s, j + 1, &ref);
            if (end < 0) {
                out.push_back({TokKind::Other, s.mid(i, 1), {}});
                ++i;
                continue;
            }
            ref.sheet = sheet;
            ref.hasSheet = true;
            out.push_back({TokKind::Ref, s.mid(i, end - i), ref});
            i = end;
            continue;
        }
        if (c == u'#') {
            static const char *const codes[] = {"#REF!", "#DIV/0!", "#VALUE!", "#N/A", "#NAME?", "#NUM!", "#NULL!"};
            bool found = false;
            for (const char *code : codes) {
                const QString cs = QString::fromLatin1(code);
                if (s.mid(i, cs.size()).compare(cs, Qt::CaseInsensitive) == 0) {
                    out.push_back({TokKind::Error, cs, {}});
                    i += cs.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                out.push_back({TokKind::Other, QString(c), {}});
                ++i;
            }
            continue;
        }
        if (c == u'$' || isIdentChar(c)) {
            Reference ref;
            // sheet-qualified reference: Name!A1
            int k = i;
            while (k < n && isIdentChar(s[k]))
                ++k;
            if (k > i && k < n && s[k] == u'!') {
                const int end = readA1Reference(s, k + 1, &ref);
                if (end > 0) {
                    ref.sheet = s.mid(i, k - i);
                    ref.hasSheet = true;
                    out.push_back({TokKind::Ref, s.mid(i, end - i), ref});
                    i = end;
                    continue;
                }
            }
            const int end = readA1Reference(s, i, &ref);
            if (end > 0) {
                out.push_back({TokKind::Ref, s.mid(i, end - i), ref});
                i = end;
                continue;
            }
            if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
                int j = i;
                while (j < n && isDigit(s[j]))
                    ++j;
                if (j < n && s[j] == u'.') {
                    ++j;
                    while (j < n && isDigit(s[j]))
                        ++j;
                }
                if (j < n && (s[j] == u'E' || s[j] == u'e')) {
                    int e = j + 1;
                    if (e < n && (s[e] == u'+' || s[e] == u'-'))
                        ++e;
                    if (e < n && isDigit(s[e])) {
                        while (e < n && isDigit(s[e]))
                            ++e;
                        j = e;
                    }
                }
                out.push_back({TokKind::Number, s.mid(i, j - i), {}});
                i = j;
                continue;
            }
            if (c == u'$') {
                out.push_back({TokKind::Other, QString(c), {}});
                ++i;
                continue;
            }
            if (k < n && s[k] == u'(') {
                out.push_back({TokKind::Func, s.mid(i, k - i), {}});
                i = k; // "(" comes as an operator token
                continue;
            }
            out.push_back({TokKind::Name, s.mid(i, k - i), {}});
            i = k;
            continue;
        }
        static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        bool two = false;
        for (const QString &op : twoChar) {
            if (s.mid(i, 2) == op) {
                out.push_back({TokKind::Op, op, {}});
                i += 2;
                two = true;
                break;
            }
        }
        if (two)
            continue;
        if (QStringLiteral("+-*/^&=<>(),:%;").contains(c)) {
            out.push_back({TokKind::Op, QString(c), {}});
            ++i;
            continue;
        }
        out.push_back({TokKind::Other, QString(c), {}});
        ++i;
    }
    return out;
}

QString writeReference(const Reference &r)
{
    QString out;
    if (r.hasSheet)
        out += quoteSheetName(r.sheet) + u'!';
    auto col = [](int c, bool abs) { return (abs ? QStringLiteral("$") : QString()) + columnName(c); };
    auto row = [](int rr, bool abs) { return (abs ? QStringLiteral("$") : QString()) + QString::number(rr); };
    if (r.wholeRows)
        return out + row(r.row1, r.absRow1) + u':' + row(r.row2, r.absRow2);
    if (r.wholeColumns)
        return out + col(r.column1, r.absColumn1) + u':' + col(r.column2, r.absColumn2);
    out += col(r.column1, r.absColumn1) + row(r.row1, r.absRow1);
    if (r.isRange)
        out += u':' + col(r.column2, r.absColumn2) + row(r.row2, r.absRow2);
    return out;
}

// Puts the corners of a range in order, each with its own "$".
void normalize(Reference &r)
{
    if (!r.isRange)
        return;
    if (!r.wholeColumns && r.row1 > r.row2) {
        std::swap(r.row1, r.row2);
        std::swap(r.absRow1, r.absRow2);
    }
    if (!r.wholeRows && r.column1 > r.column2) {
        std::swap(r.column1, r.column2);
        std::swap(r.absColumn1, r.absColumn2);
    }
}

// ---------------------------------------------------------------------
// R1C1 (local) reading

struct R1C1Part {
    bool present = false;
    bool absolute = false;
    int value = 0; // absolute number or relative offset
};

// Reads "R", "R5", "R[-2]" (letter given) at pos; returns end or -1.
int readR1C1Part(const QString &s, int pos, QChar letter, R1C1Part *part)
{
    const int n = s.size();
    if (pos >= n || s[pos].toUpper() != letter)
        return -1;
    int i = pos + 1;
    part->present = true;
    part->absolute = false;
    part->value = 0;
    if (i < n && s[i] == u'[') {
        int j = i + 1;
        bool neg = false;
        if (j < n && (s[j] == u'-' || s[j] == u'+')) {
            neg = s[j] == u'-';
            ++j;
        }
        qint64 v = 0;
        int digits = 0;
        while (j < n && isDigit(s[j])) {
            v = v * 10 + (s[j].unicode() - '0');
            ++j;
            if (++digits > 8)
                return -1;
        }
        if (digits == 0 || j >= n || s[j] != u']')
            return -1;
        part->value = int(neg ? -v : v);
        return j + 1;
    }
    if (i < n && isDigit(s[i])) {
        qint64 v = 0;
        int digits = 0;
        while (i < n && isDigit(s[i])) {
            v = v * 10 + (s[i].unicode() - '0');
            ++i;
            if (++digits > 8)
                return -1;
        }
        part->absolute = true;
        part->value = int(v);
    }
    return i;
}

struct R1C1Ref {
    R1C1Part r, c;
};

int readR1C1Single(const QString &s, int pos, R1C1Ref *ref)
{
    *ref = {};
    int i = readR1C1Part(s, pos, u'R', &ref->r);
    if (i < 0)
        i = pos;
    const int j = readR1C1Part(s, i, u'C', &ref->c);
    if (j >= 0)
        i = j;
    if (!ref->r.present && !ref->c.present)
        return -1;
    return i;
}

bool endsR1C1Token(const QString &s, int i)
{
    return i >= s.size() || (!isIdentChar(s[i]) && s[i] != u'(' && s[i] != u'[' && s[i] != u'!');
}

// Reads an R1C1 reference or range at pos into *ref (resolved against the cell).
// Returns end, -1 when there is no reference here, -2 when it points off the sheet.
int readR1C1Reference(const QString &s, int pos, int row, int col, Reference *ref)
{
    R1C1Ref a;
    int end = readR1C1Single(s, pos, &a);
    if (end < 0)
        return -1;
    R1C1Ref b;
    bool range = false;
    if (end < s.size() && s[end] == u':') {
        const int end2 = readR1C1Single(s, end + 1, &b);
        if (end2 > 0 && endsR1C1Token(s, end2)) {
            range = true;
            end = end2;
        }
    }
    if (!endsR1C1Token(s, end))
        return -1;
    const bool rowsOnly = a.r.present && !a.c.present;
    const bool colsOnly = a.c.present && !a.r.present;
    if (range) {
        const bool bRowsOnly = b.r.present && !b.c.present;
        const bool bColsOnly = b.c.present && !b.r.present;
        if (rowsOnly != bRowsOnly || colsOnly != bColsOnly)
            return -1;
    } else {
        b = a;
    }
    auto resolve = [](const R1C1Part &p, int base, int max, int *out, bool *abs) {
        *abs = p.absolute;
        *out = p.absolute ? p.value : base + p.value;
        return *out >= 1 && *out <= max;
    };
    Reference r;
    r.isRange = range || rowsOnly || colsOnly;
    r.wholeRows = rowsOnly;
    r.wholeColumns = colsOnly;
    bool ok = true;
    if (!colsOnly) {
        ok = ok && resolve(a.r, row, kMaxRows, &r.row1, &r.absRow1);
        ok = ok && resolve(b.r, row, kMaxRows, &r.row2, &r.absRow2);
    }
    if (!rowsOnly) {
        ok = ok && resolve(a.c, col, kMaxColumns, &r.column1, &r.absColumn1);
        ok = ok && resolve(b.c, col, kMaxColumns, &r.column2, &r.absColumn2);
    }
    if (!ok)
        return -2;
    normalize(r);
    *ref = r;
    return end;
}

// ---------------------------------------------------------------------
// Evaluation

struct Operand {
    bool isRange = false;
    std::vector<Value> cells;
    Value value;
};

double roundHalfAway(double v, int digits)
{
    const double f = std::pow(10.0, digits);
    double x = v * f;
    // remove binary noise before rounding (2.675 * 100 = 267.49999...)
    x = std::round(x * 1e6) / 1e6;
    x = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    return x / f;
}

class Evaluator {
public:
    Evaluator(const std::vector<Tok> &tokens,
              const std::function<Value(const QString &, int, int)> *cell)
        : cell(cell)
    {
        for (const Tok &t : tokens)
            if (t.kind != TokKind::Space)
                toks.push_back(t);
    }

    // Parses the whole formula; false on a syntax error.
    bool run(Value *result)
    {
        if (toks.empty()) {
            syntaxError = QStringLiteral("пустая формула");
            return false;
        }
        Operand o = expr();
        if (!syntaxError.isEmpty())
            return false;
        if (pos != toks.size()) {
            syntaxError = QStringLiteral("лишний текст \"%1\"").arg(toks[pos].text);
            return false;
        }
        *result = scalar(o);
        return true;
    }

    QString syntaxError;
    bool unsupported = false;

private:
    std::vector<Tok> toks;
    size_t pos = 0;
    const std::function<Value(const QString &, int, int)> *cell;

    const Tok *peek() const { return pos < toks.size() ? &toks[pos] : nullptr; }
    bool peekOp(const char *op) const
    {
        const Tok *t = peek();
        return t && t->kind == TokKind::Op && t->text == QLatin1String(op);
    }
    void fail(const QString &msg)
    {
        if (syntaxError.isEmpty())
            syntaxError = msg;
        pos = toks.size();
    }

    Value scalar(const Operand &o)
    {
        if (!o.isRange)
            return o.value;
        if (o.cells.size() == 1)
            return o.cells.front();
        return Value::error(QStringLiteral("#VALUE!"));
    }

    static bool toNumber(const Value &v, double *out, Value *err)
    {
        switch (v.kind) {
        case Value::Empty: *out = 0; return true;
        case Value::Number:
        case Value::Boolean: *out = v.number; return true;
        case Value::Text: {
            bool ok = false;
            const double d = v.text.trimmed().toDouble(&ok);
            if (ok) { *out = d; return true; }
            *err = Value::error(QStringLiteral("#VALUE!"));
            return false;
        }
        case Value::Error: *err = v; return false;
        }
        return false;
    }

    Operand expr() { return comparison(); }

    Operand comparison()
    {
        Operand left = concat();
        while (true) {
            const Tok *t = peek();
            if (!t || t->kind != TokKind::Op)
                return left;
            const QString op = t->text;
            if (op != u"=" && op != u"<>" && op != u"<" && op != u">" && op != u"<=" && op != u">=")
                return left;
            ++pos;
            Operand right = concat();
            const Value a = scalar(left), b = scalar(right);
            Operand r;
            if (a.kind == Value::Error) { r.value = a; left = r; continue; }
            if (b.kind == Value::Error) { r.value = b; left = r; continue; }
            int cmp;
            const bool aText = a.kind == Value::Text, bText = b.kind == Value::Text;
            if (aText || bText) {
                if (aText && bText)
                    cmp = a.text.compare(b.text, Qt::CaseInsensitive);
                else
                    cmp = aText ? 1 : -1; // texts sort after numbers
            } else {
                const double x = a.number, y = b.number;
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
            bool res = false;
            if (op == u"=") res = cmp == 0;
            else if (op == u"<>") res = cmp != 0;
            else if (op == u"<") res = cmp < 0;
            else if (op == u">") res = cmp > 0;
            else if (op == u"<=") res = cmp <= 0;
            else res = cmp >= 0;
            r.value = Value::fromBool(res);
            left = r;
        }
    }

    static QString asText(const Value &v)
    {
        switch (v.kind) {
        case Value::Number: return QString::number(v.number, 'g', 15);
        case Value::Boolean: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Value::Text: return v.text;
        default: return {};
        }
    }

    Operand concat()
    {
        Operand left = additive();
        while (peekOp("&")) {
            ++pos;
            Operand right = additive();
            const Value a = scalar(left), b = scalar(right);
            Operand r;
            if (a.kind == Value::Error) r.value = a;
            else if (b.kind == Value::Error) r.value = b;
            else r.value = Value::fromText(asText(a) + asText(b));
            left = r;
        }
        return left;
    }

    Operand arith(const Operand &l, const Operand &rr, QChar op)
    {
        Operand r;
        double x = 0, y = 0;
        Value err;
        if (!toNumber(scalar(l), &x, &err) || !toNumber(scalar(rr), &y, &err)) {
            r.value = err;
            return r;
        }
        double v = 0;
        switch (op.unicode()) {
        case '+': v = x + y; break;
        case '-': v = x - y; break;
        case '*': v = x * y; break;
        case '/':
            if (y == 0) { r.value = Value::error(QStringLiteral("#DIV/0!")); return r; }
            v = x / y;
            break;
        case '^': v = std::pow(x, y); break;
        }
        r.value = Value::fromNumber(v);
        return r;
    }

    // A left-associative chain of operators over the next level of the grammar.
    Operand chain(Operand (Evaluator::*next)(), std::initializer_list<const char *> ops)
    {
        Operand left = (this->*next)();
        while (true) {
            const char *found = nullptr;
            for (const char *op : ops)
                if (peekOp(op))
                    found = op;
            if (!found)
                return left;
            ++pos;
            left = arith(left, (this->*next)(), QLatin1Char(found[0]));
        }
    }

    Operand additive() { return chain(&Evaluator::term, {"+", "-"}); }
    Operand term() { return chain(&Evaluator::power, {"*", "/"}); }
    Operand power() { return chain(&Evaluator::unary, {"^"}); }

    Operand unary()
    {
        if (peekOp("-")) {
            ++pos;
            Operand zero;
            zero.value = Value::fromNumber(0);
            return arith(zero, unary(), u'-');
        }
        if (peekOp("+")) {
            ++pos;
            return unary();
        }
        Operand o = primary();
        while (peekOp("%")) {
            ++pos;
            Operand hundred;
            hundred.value = Value::fromNumber(100);
            o = arith(o, hundred, u'/');
        }
        return o;
    }

    Operand reference(const Reference &r)
    {
        Operand o;
        if (r.wholeRows || r.wholeColumns) {
            unsupported = true;
            o.isRange = true;
            return o;
        }
        const QString sheet = r.hasSheet ? r.sheet : QString();
        if (!r.isRange) {
            o.value = cell ? (*cell)(sheet, r.row1, r.column1) : Value();
            return o;
        }
        o.isRange = true;
        const qint64 count = qint64(r.row2 - r.row1 + 1) * (r.column2 - r.column1 + 1);
        if (count > 4'000'000) {
            unsupported = true;
            return o;
        }
        if (!cell)
            return o;
        o.cells.reserve(size_t(count));
        for (int rr = r.row1; rr <= r.row2; ++rr)
            for (int cc = r.column1; cc <= r.column2; ++cc)
                o.cells.push_back((*cell)(sheet, rr, cc));
        return o;
    }

    Operand primary()
    {
        const Tok *t = peek();
        Operand o;
        if (!t) {
            fail(QStringLiteral("формула оборвана"));
            return o;
        }
        switch (t->kind) {
        case TokKind::Number: {
            ++pos;
            o.value = Value::fromNumber(t->text.toDouble());
            return o;
        }
        case TokKind::String: {
            ++pos;
            QString text = t->text.mid(1, t->text.size() - 2);
            text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            o.value = Value::fromText(text);
            return o;
        }
        case TokKind::Error:
            ++pos;
            o.value = Value::error(t->text);
            return o;
        case TokKind::Ref: {
            ++pos;
            return reference(t->ref);
        }
        case TokKind::Name: {
            ++pos;
            const QString u = t->text.toUpper();
            if (u == u"TRUE") { o.value = Value::fromBool(true); return o; }
            if (u == u"FALSE") { o.value = Value::fromBool(false); return o; }
            fail(QStringLiteral("неизвестное имя \"%1\"").arg(t->text));
            return o;
        }
        case TokKind::Func:
            return function();
        case TokKind::Op:
            if (t->text == u"(") {
                ++pos;
                Operand inner = expr();
                if (!peekOp(")")) {
                    fail(QStringLiteral("не закрыта скобка"));
                    return o;
                }
                ++pos;
                return inner;
            }
            break;
        default:
            break;
        }
        fail(QStringLiteral("недопустимый знак \"%1\"").arg(t->text));
        return o;
    }

    Operand function()
    {
        const QString name = toks[pos].text.toUpper();
        ++pos; // name
        ++pos; // "("
        std::vector<Operand> args;
        if (peekOp(")")) {
            ++pos;
        } else {
            while (true) {
                if (peekOp(",") || peekOp(")")) {
                    Operand empty; // omitted argument
                    args.push_back(empty);
                } else {
                    args.push_back(expr());
                }
                if (!syntaxError.isEmpty())
                    return {};
                if (peekOp(",")) {
                    ++pos;
                    continue;
                }
                if (peekOp(")")) {
                    ++pos;
                    break;
                }
                fail(QStringLiteral("не закрыта скобка функции %1").arg(name));
                return {};
            }
        }
        return call(name, args);
    }

    // Every number of the arguments (ranges: numbers only; direct: coerced).
    bool numbers(const std::vector<Operand> &args, std::vector<double> *out, Value *err)
    {
        for (const Operand &a : args) {
            if (a.isRange) {
                for (const Value &v : a.cells) {
                    if (v.kind == Value::Error) { *err = v; return false; }
                    if (v.kind == Value::Number) out->push_back(v.number);
                }
            } else {
                double d;
                if (a.value.kind == Value::Empty)
                    continue;
                if (!toNumber(a.value, &d, err)) return false;
                out->push_back(d);
            }
        }
        return true;
    }

    Operand call(const QString &name, const std::vector<Operand> &args)
    {
        Operand o;
        Value err;
        auto num = [&](size_t i, double *d) {
            if (i >= args.size()) { *d = 0; return true; }
            return toNumber(scalar(args[i]), d, &err);
        };
        if (name == u"SUM" || name == u"MIN" || name == u"MAX" || name == u"AVERAGE" || name == u"COUNT"
            || name == u"PRODUCT") {
            std::vector<double> v;
            if (!numbers(args, &v, &err)) {
                if (name != u"COUNT") { o.value = err; return o; }
            }
            double r = 0;
            if (name == u"SUM") { for (double d : v) r += d; }
            else if (name == u"PRODUCT") { r = v.empty() ? 0 : 1; for (double d : v) r *= d; }
            else if (name == u"COUNT") { r = double(v.size()); }
            else if (v.empty()) {
                if (name == u"AVERAGE") { o.value = Value::error(QStringLiteral("#DIV/0!")); return o; }
                r = 0;
            } else if (name == u"MIN") { r = *std::min_element(v.begin(), v.end()); }
            else if (name == u"MAX") { r = *std::max_element(v.begin(), v.end()); }
            else { for (double d : v) r += d; r /= double(v.size()); }
            o.value = Value::fromNumber(r);
            return o;
        }
        if (name == u"ROUND" || name == u"ROUNDUP" || name == u"ROUNDDOWN") {
            double x, d;
            if (!num(0, &x) || !num(1, &d)) { o.value = err; return o; }
            const int digits = int(std::trunc(d));
            double r = roundHalfAway(x, digits);
            if (name != u"ROUND") {
                const double f = std::pow(10.0, digits);
                const double scaled = std::round(x * f * 1e6) / 1e6;
                r = (name == u"ROUNDUP" ? (x < 0 ? std::floor(scaled) : std::ceil(scaled))
                                        : std::trunc(scaled)) / f;
            }
            o.value = Value::fromNumber(r);
            return o;
        }
        if (name == u"ABS" || name == u"INT" || name == u"TRUNC" || name == u"SQRT") {
            double x;
            if (!num(0, &x)) { o.value = err; return o; }
            if (name == u"ABS") o.value = Value::fromNumber(std::fabs(x));
            else if (name == u"INT") o.value = Value::fromNumber(std::floor(x));
            else if (name == u"TRUNC") o.value = Value::fromNumber(std::trunc(x));
            else o.value = x < 0 ? Value::error(QStringLiteral("#NUM!")) : Value::fromNumber(std::sqrt(x));
            return o;
        }
        if (name == u"MOD" || name == u"POWER") {
            double x, y;
            if (!num(0, &x) || !num(1, &y)) { o.value = err; return o; }
            if (name == u"POWER") { o.value = Value::fromNumber(std::pow(x, y)); return o; }
            if (y == 0) { o.value = Value::error(QStringLiteral("#DIV/0!")); return o; }
            o.value = Value::fromNumber(x - y * std::floor(x / y));
            return o;
        }
        if (name == u"IF") {
            double c;
            if (!num(0, &c)) { o.value = err; return o; }
            if (c != 0)
                o.value = args.size() > 1 ? scalar(args[1]) : Value::fromBool(true);
            else
                o.value = args.size() > 2 ? scalar(args[2]) : Value::fromBool(false);
            return o;
        }
        if (name == u"AND" || name == u"OR" || name == u"NOT") {
            std::vector<double> v;
            if (!numbers(args, &v, &err)) { o.value = err; return o; }
            bool r = name == u"AND";
            if (name == u"NOT") r = v.empty() || v[0] == 0;
            for (double d : v) {
                if (name == u"AND") r = r && d != 0;
                if (name == u"OR") r = r || d != 0;
            }
            o.value = Value::fromBool(r);
            return o;
        }
        unsupported = true;
        return o;
    }
};

} // namespace

QString englishFunctionName(const QString &localName)
{
    return functionTable().value(upper(localName));
}

QString quoteSheetName(const QString &name)
{
    bool plain = !name.isEmpty() && !name[0].isDigit();
    for (QChar c : name)
        if (!isIdentChar(c))
            plain = false;
    if (plain) {
        // a name that reads as a cell address needs quotes too
        int r, c;
        if (parseCellName(name, &r, &c) || name.compare(u"TRUE", Qt::CaseInsensitive) == 0
            || name.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            plain = false;
        if (name.size() > 1 && (name[0] == u'R' || name[0] == u'r' || name[0] == u'C' || name[0] == u'c')
            && name[1].isDigit())
            plain = false;
    }
    if (plain)
        return name;
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

std::optional<QString> localR1C1ToA1(const QString &formula, int row, int column, QString *error)
{
    auto failWith = [error](const QString &msg) -> std::optional<QString> {
        if (error)
            *error = QStringLiteral("Формула не распознана: %1").arg(msg);
        return std::nullopt;
    };
    QString s = formula.trimmed();
    if (s.startsWith(u'='))
        s = s.mid(1).trimmed();
    if (s.isEmpty())
        return failWith(QStringLiteral("пустая формула"));
    const int n = s.size();
    QString out;
    out.reserve(n + 8);
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            out += c;
            ++i;
            continue;
        }
        if (c == u'"') {
            QString text;
            const int j = readQuoted(s, i, u'"', &text);
            if (j < 0)
                return failWith(QStringLiteral("не закрыты кавычки"));
            out += s.mid(i, j - i);
            i = j;
            continue;
        }
        if (isDigit(c)) {
            int j = i;
            while (j < n && isDigit(s[j]))
                ++j;
            QString number = s.mid(i, j - i);
            if (j + 1 < n && (s[j] == u',' || s[j] == u'.') && isDigit(s[j + 1])) {
                int k = j + 1;
                while (k < n && isDigit(s[k]))
                    ++k;
                number += u'.' + s.mid(j + 1, k - j - 1);
                j = k;
            }
            if (j < n && (s[j] == u'E' || s[j] == u'e')) {
                int e = j + 1;
                if (e < n && (s[e] == u'+' || s[e] == u'-'))
                    ++e;
                if (e < n && isDigit(s[e])) {
                    while (e < n && isDigit(s[e]))
                        ++e;
                    number += s.mid(j, e - j);
                    j = e;
                }
            }
            if (j < n && isIdentChar(s[j]))
                return failWith(QStringLiteral("недопустимое число \"%1\"").arg(s.mid(i, j - i + 1)));
            out += number;
            i = j;
            continue;
        }
        QString sheet;
        bool hasSheet = false;
        int refStart = i;
        if (c == u'\'') {
            const int j = readQuoted(s, i, u'\'', &sheet);
            if (j < 0 || j >= n || s[j] != u'!')
                return failWith(QStringLiteral("недопустимое имя листа"));
            hasSheet = true;
            refStart = j + 1;
        } else if (isIdentChar(c)) {
            int k = i;
            while (k < n && isIdentChar(s[k]))
                ++k;
            if (k < n && s[k] == u'!') {
                sheet = s.mid(i, k - i);
                hasSheet = true;
                refStart = k + 1;
            }
        }
        if (hasSheet || c == u'R' || c == u'r' || c == u'C' || c == u'c') {
            Reference ref;
            const int end = readR1C1Reference(s, refStart, row, column, &ref);
            if (end == -2)
                return failWith(QStringLiteral("ссылка за пределами листа"));
            if (end > 0) {
                ref.sheet = sheet;
                ref.hasSheet = hasSheet;
                out += writeReference(ref);
                i = end;
                continue;
            }
            if (hasSheet)
                return failWith(QStringLiteral("после имени листа нет ссылки"));
        }
        if (isIdentChar(c)) {
            int k = i;
            while (k < n && isIdentChar(s[k]))
                ++k;
            const QString name = s.mid(i, k - i);
            if (k < n && s[k] == u'(') {
                const QString english = englishFunctionName(name);
                if (english.isEmpty())
                    return failWith(QStringLiteral("неизвестная функция \"%1\"").arg(name));
                out += english;
                i = k;
                continue;
            }
            const QString u = upper(name);
            if (u == u"ИСТИНА" || u == u"TRUE") {
                out += QStringLiteral("TRUE");
            } else if (u == u"ЛОЖЬ" || u == u"FALSE") {
                out += QStringLiteral("FALSE");
            } else {
                return failWith(QStringLiteral("неизвестное имя \"%1\"").arg(name));
            }
            i = k;
            continue;
        }
        if (c == u';') {
            out += u',';
            ++i;
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0)
                return failWith(QStringLiteral("лишняя закрывающая скобка"));
        } else if (!QStringLiteral("+-*/^&=<>%:").contains(c)) {
            return failWith(QStringLiteral("недопустимый знак \"%1\"").arg(c));
        }
        out += c;
        ++i;
    }
    if (depth != 0)
        return failWith(QStringLiteral("не закрыта скобка"));
    out = out.trimmed();
    QString syntax;
    if (!checkA1(out, &syntax))
        return failWith(syntax);
    return out;
}

bool checkA1(const QString &formula, QString *error)
{
    const std::vector<Tok> toks = lexA1(formula.trimmed());
    for (const Tok &t : toks) {
        if (t.kind == TokKind::Other) {
            if (error)
                *error = QStringLiteral("недопустимый знак \"%1\"").arg(t.text);
            return false;
        }
        if (t.kind == TokKind::Op && t.text == u";") {
            if (error)
                *error = QStringLiteral("недопустимый знак \";\"");
            return false;
        }
    }
    Evaluator e(toks, nullptr);
    Value v;
    if (!e.run(&v)) {
        if (error)
            *error = e.syntaxError;
        return false;
    }
    return true;
}

QString transformReferences(const QString &a1Formula, const std::function<bool(Reference &)> &change)
{
    const std::vector<Tok> toks = lexA1(a1Formula);
    QString out;
    out.reserve(a1Formula.size() + 8);
    if (a1Formula.startsWith(u'='))
        out += u'=';
    for (const Tok &t : toks) {
        if (t.kind != TokKind::Ref) {
            out += t.text;
            continue;
        }
        Reference r = t.ref;
        if (!change(r)) {
            out += QStringLiteral("#REF!");
            continue;
        }
        normalize(r);
        out += writeReference(r);
    }
    return out;
}

QString offsetFormula(const QString &a1Formula, int dRows, int dColumns)
{
    if (dRows == 0 && dColumns == 0)
        return a1Formula;
    return transformReferences(a1Formula, [&](Reference &r) {
        auto moveRow = [&](int &v, bool abs) {
            if (!abs) v += dRows;
            return v >= 1 && v <= kMaxRows;
        };
        auto moveCol = [&](int &v, bool abs) {
            if (!abs) v += dColumns;
            return v >= 1 && v <= kMaxColumns;
        };
        bool ok = true;
        if (!r.wholeColumns) {
            ok = moveRow(r.row1, r.absRow1) && ok;
            if (r.isRange) ok = moveRow(r.row2, r.absRow2) && ok;
        }
        if (!r.wholeRows) {
            ok = moveCol(r.column1, r.absColumn1) && ok;
            if (r.isRange) ok = moveCol(r.column2, r.absColumn2) && ok;
        }
        return ok;
    });
}

std::optional<Value> evaluate(const QString &a1Formula,
                              const std::function<Value(const QString &, int, int)> &cell)
{
    const std::vector<Tok> toks = lexA1(a1Formula.trimmed());
    Evaluator e(toks, &cell);
    Value v;
    if (!e.run(&v) || e.unsupported)
        return std::nullopt;
    return v;
}

} // namespace wb::formula
