// Cells, their values and formulas, and the sheets of a workbook.

#include "platform/workbook/workbook.h"

#include "platform/workbook/formula.h"
#include "platform/workbook/workbook_p.h"

#include <QtCore/QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace wb {

// Rows and columns count from 1. Asking for a cell makes it: row 500 in a sheet of 10 rows adds
// rows 11 to 500. Use the pointer before asking for another cell, since that call can grow the
// storage; to look without making anything, use find.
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

// Evaluation of formulas guards against cycles through the cells in progress.
struct EvalGuard {
    static QSet<const Cell *> &active()
    {
        // One set per thread, so a cell being evaluated in one thread is not taken for a cycle in
        // another.
        thread_local QSet<const Cell *> set;
        return set;
    }
};

// Declared ahead because the two functions call each other: a formula asks for cell values, and a
// cell may hold a formula.
formula::Value cellValueFor(const SheetData *sheet, int row, int column);

// Cells are recognised by address, so pass the stored cell, not a copy. With A1 as =B1 and B1 as
// =A1, reading A1 enters both, and the second request for A1 yields #REF!. An empty result means
// the evaluator gave none, and callers fall back on the cached result. The value is not stored in
// the cell, so each read evaluates again.
std::optional<formula::Value> evaluateCell(const SheetData *sheet, const Cell &cell)
{
    auto &active = EvalGuard::active();
    // The size test bounds the recursion, and so the stack, on long chains of formulas that have
    // no cycle.
    if (active.contains(&cell) || active.size() > 2000)
        return formula::Value::error(QStringLiteral("#REF!"));
    active.insert(&cell);
    const BookData *book = sheet->book;
    auto result = formula::evaluate(cell.text, [&](const QString &sheetName, int r, int c) {
        // A reference without a sheet name means the sheet of the formula.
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
    // Taken out again so that a cell reached twice in turn is no cycle: in =B1+C1, both may refer
    // to D1.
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
    // A date enters a formula as its serial number, so dates can be subtracted and compared.
    case CellType::Date: return formula::Value::fromNumber(c->number);
    case CellType::Boolean: return formula::Value::fromBool(c->number != 0);
    case CellType::Text: return formula::Value::fromText(c->text);
    case CellType::Error: return formula::Value::error(c->text);
    case CellType::Formula: {
        const auto v = evaluateCell(sheet, *c);
        if (v)
            return *v;
        // A cached text lies in the sheet's cachedTexts under the cell's key, a cached number in
        // the cell itself.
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
    // Zero, infinities and NaN have nothing to round and are returned as they are.
    if (!std::isfinite(value) || value == 0)
        return value;
    // Most numbers already are what they stand for: the shortest text that
    // reads back as the value has at most 15 digits, and rounding to 15
    // digits gives that very text. Only the others are rounded.
    char text[32];
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
    int digits = 0;
    bool leading = true;
    // Stops at the exponent and skips sign, point and leading zeros: 0.05 has one digit,
    // 0.30000000000000004 has 17 and is rounded to 0.3. Trailing zeros count, which at worst
    // rounds for nothing: 1234567890123450 has 16 digits here and stays the same.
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
    // Starts as the value because from_chars leaves it alone on failure: the largest double,
    // rounded up to 15 digits, no longer fits the type and is returned unrounded.
    double result = value;
    std::from_chars(text, rounded.ptr, result);
    return result;
}

void Sheet::setValue(int row, int column, const QVariant &value)
{
    // No value empties the cell but keeps its style.
    if (!value.isValid() || value.isNull()) {
        clearContents(Range(row, column));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: setText(row, column, value.toString()); return;
    case QMetaType::QDate: setDate(row, column, value.toDate()); return;
    case QMetaType::QDateTime: setDateTime(row, column, value.toDateTime()); return;
    case QMetaType::Bool: setBoolean(row, column, value.toBool()); return;
    // All numeric types become a double, which setNumber rounds to 15 digits, so a longer integer
    // does not keep its last digits. Store long codes as text.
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
        // An empty text leaves an Empty cell, not a Text one, so type() reports it as empty and
        // forEachCell passes it by. The style stays.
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
        // A formula's cached result shares the number field, so the flag must go when the field
        // takes a plain value.
        c->hasCachedResult = false;
    }
}

void Sheet::setDate(int row, int column, const QDate &date)
{
    if (!date.isValid()) {
        clearContents(Range(row, column));
        return;
    }
    // A format is given only where there is none, so a cell set to show just the year keeps doing
    // so. It comes before cellFor because setNumberFormat works on the cells too, and the pointer
    // should be fresh.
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
    // Midnight is shown as a plain date, any other time with its hours, minutes and seconds. The
    // same split returns in value(), which gives a QDate for a whole serial number.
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
    // Checked before the cell is touched, so a formula that is refused leaves the old content in
    // place.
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
    // The text is kept without the equals sign, which formula() puts back.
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
        // Comma and point both serve as the decimal sign: "1,5" gives 1.5. Grouped digits do not
        // pass: "1.234,5" turns into "1.234.5", which is no number, and is stored as typed.
        n.replace(u',', u'.');
        const double v = n.toDouble(&ok);
        if (ok)
            setNumber(row, column, v);
        else
            setText(row, column, formulaText);
        return true;
    }
    // Row and column are passed because relative R1C1 references count from the cell: R[-1]C in
    // row 5 means row 4. If the translation fails, the cell keeps its content.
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
    // Walks only stored rows and entries, so clearing a large range makes no cells. Styles are
    // left alone; clear() resets those as well.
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
    // A copy of entry 0, the style that cells without one are taken to have.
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
        // A whole serial number has no time of day and comes back as a QDate, otherwise as a
        // QDateTime, so callers must expect both types.
        if (c->number == std::floor(c->number))
            return serialToDate(c->number);
        return serialToDateTime(c->number);
    case CellType::Formula: {
        const formula::Value v = cellValueFor(d, row, column);
        switch (v.kind) {
        case formula::Value::Empty: return {};
        case formula::Value::Number: return v.number;
        case formula::Value::Boolean: return v.number != 0;
        // An error is returned as its text: a formula that fails with #REF! reads like a cell
        // holding that string.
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
    // The format comes from the style in effect, which may belong to the row or column. It applies
    // to numbers and dates, also as formula results, but not to texts, errors or booleans.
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
    // Once the evaluator has answered, the cached result no longer counts: text or an error gives
    // nothing. Booleans count as 1 or 0, and an empty result as 0.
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
    // The counterpart of formulaResult for texts. A number or an error gives nothing, so a caller
    // may try one and then the other.
    if (v)
        return v->kind == formula::Value::Text ? std::optional<QString>(v->text) : std::nullopt;
    if (c->hasCachedResult && c->cachedIsText)
        return d->cachedTexts.value(SheetData::cachedTextKey(row, column));
    return std::nullopt;
}

int Sheet::lastRow() const
{
    // Searched from the bottom up. A cell with a style counts even when it is empty; a style kept
    // only in the row record does not.
    for (size_t r = d->rows.size(); r > 0; --r)
        for (const Cell &c : d->rows[r - 1].cells)
            if (c.type != CellType::Empty || c.style >= 0)
                return int(r);
    return 0;
}

void Sheet::forEachCell(const std::function<void(int row, int column)> &visit) const
{
    // Goes row by row over the live entries, so the visitor must not add cells to the sheet.
    for (size_t r = 0; r < d->rows.size(); ++r)
        for (const CellRow::Entry &e : d->rows[r].cells.entries())
            if (e.cell.type != CellType::Empty)
                visit(int(r) + 1, int(e.index) + 1);
}

int Sheet::lastColumn() const
{
    int last = 0;
    // Each row is scanned from its end only down to the best column so far: after a row that gave
    // 5, a row of eight cells is checked at 8, 7 and 6.
    for (const RowData &rd : d->rows)
        for (size_t c = rd.cells.size(); c > size_t(last); --c)
            if (rd.cells[c - 1].type != CellType::Empty || rd.cells[c - 1].style >= 0) {
                last = int(c);
                break;
            }
    return last;
}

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
    // Ends because the sheets are finite in number. The suffix goes through safeSheetName, which
    // shortens the name to make room, so "Лист1" becomes "Лист1 (2)" and a name of 31 characters
    // keeps its first 27.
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
                        // References without a sheet mean the formula's own sheet and need no
                        // change, whatever that sheet is called.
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
    // Finding the sheet itself is no clash: names are compared without case, so this allows a
    // change of case alone.
    if (other && other != d)
        return false;
    if (safe == d->name)
        return true;
    // Copied before the name is overwritten, because the formulas still spell the old one and are
    // searched for it.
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
    // A name of nothing but spaces counts as none; addSheet then picks a free name, and setName
    // refuses.
    if (s.trimmed().isEmpty())
        return {};
    // a name may not start or end with an apostrophe
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    // Keeps to 31 characters even if the suffix alone is longer.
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
    // The copy is finished before it replaces the old data, so an exception on the way leaves this
    // workbook as it was. Each new sheet points to the new BookData, whose address stays the same
    // when the pointer is moved. Sheet references taken from this workbook earlier are invalid
    // afterwards.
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
    // The source gets fresh empty data, as the other methods use d without testing it.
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
// An index out of range throws, while the lookups by name return null. The handle lives inside the
// sheet's data and is gone once the sheet is deleted.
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
    // A name already taken gets a number, so the sheet may be called something other than asked;
    // read it from the returned sheet.
    sd->name = uniqueName(*d, wanted);
    SheetData *raw = sd.get();
    if (position < 0 || position > int(d->sheets.size()))
        position = int(d->sheets.size());
    d->sheets.insert(d->sheets.begin() + position, std::move(sd));
    // Keeps the same sheet active: with sheet 1 active, inserting at 0 moves it to 2. The first
    // sheet of a workbook needs no shift.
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
    // The last sheet cannot be deleted.
    if (index < 0 || index >= int(d->sheets.size()) || d->sheets.size() == 1)
        return false;
    // Copied because erase destroys the sheet, and its name is still needed to find the references
    // to it.
    const QString name = d->sheets[size_t(index)]->name;
    d->sheets.erase(d->sheets.begin() + index);
    renameReferences(*d, name, QString());
    // With three sheets and 2 active, deleting 0 or 2 makes 1 active. Deleting an active sheet
    // that has one after it keeps the index, so the next sheet becomes active.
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
    // copyContentFrom brings the source's name along, so the unique name that addSheet chose is
    // saved and put back. The source pointer survives the insertion, because the list holds
    // pointers to the sheets and not the sheets themselves.
    const QString name = copy.d->name;
    copy.d->copyContentFrom(*src);
    copy.d->name = name;
    return &copy;
}

Sheet &Workbook::activeSheet()
{
    // A workbook made by the default constructor has no sheets, so asking for the active one adds
    // it; blank() starts with one.
    if (d->sheets.empty())
        addSheet(QStringLiteral("Лист1"));
    d->active = std::clamp(d->active, 0, int(d->sheets.size()) - 1);
    return d->sheets[size_t(d->active)]->handle;
}

int Workbook::activeSheetIndex() const { return d->active; }

void Workbook::setActiveSheet(int index)
{
    // An index out of range is ignored and the active sheet stays.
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

// Counts the entries of the style table, not the styles that cells still use.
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
