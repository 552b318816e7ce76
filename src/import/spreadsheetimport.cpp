/*
 * Moves rows from an open workbook into one catalogue table, chosen by a kind code. A fixed column
 * layout per kind is completed with the field types and sizes of the database. That column list
 * then steers everything else: finding the caption row, turning cells into text, checking rows and
 * building the inserts. Rows travel as plain cell text in column order and become typed values
 * only in the row check, which runs once to prune the list and again just before each insert. A
 * refused row is reported with its field, value and reason, while the other rows go on.
 */
#include "import/spreadsheetimport.h"

#include "core/catalogue.h"
#include "core/rounding.h"
#include "import/collectionsupport.h"
#include "platform/dao/dao.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QLocale>
#include <QtCore/QCollator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include <algorithm>

namespace import {

namespace {

enum Align { Left = 0, Right = 1, Centre = 2 };

// The rule sets what a cell must satisfy: 0 may be empty, 1 must be filled, 2 must be filled and
// unique in its table. Decimals of -1 mean that the layout asks for no rounding; 0 or more also
// makes the column numeric whatever its field type.
ImportColumn col(const char *caption, const char *field, int rule, int align, double width,
                 const char *lookupTable = nullptr, const char *lookupField = nullptr, int decimals = -1)
{
    ImportColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    c.requiredRule = rule;
    c.alignment = align;
    c.widthDivisor = width;
    // Without a lookup the field name stays empty, and the row check tests exactly that to decide
    // between searching for an id and converting the text.
    if (lookupTable) {
        c.lookupTable = QString::fromUtf8(lookupTable);
        c.lookupField = QString::fromUtf8(lookupField);
    }
    c.decimals = decimals;
    return c;
}

// Captions double as the search keys for the heading row of the sheet, so changing one here
// changes which workbooks are recognised. A kind that is not listed yields an empty list, which
// hasImportLayout reports as not importable.
QList<ImportColumn> layout(int kind)
{
    switch (kind) {
    case core::kind::DishCategories: return {col("Наименование", "tname", 2, Left, 1.5)};
    case core::kind::CulinaryTypes: return {col("Наименование", "cname", 2, Left, 1.5)};
    case core::kind::ConsumerTypes:
        return {col("Наименование", "ename", 2, Left, 4), col("Краткое наименование", "shname", 2, Left, 4),
                col("Стоит на довольствии", "status", 1, Centre, 4)};
    case core::kind::Meals: return {col("Наименование", "ename", 2, Left, 1.5)};
    case core::kind::ProductGroups: return {col("Наименование", "pname", 2, Left, 1.5)};
    case core::kind::Vitamins:
        return {col("Наименование", "vname", 2, Left, 1.5), col("Краткое наименование", "shname", 2, Left, 1.5)};
    // Product and unit are written in the sheet by name, while the lot stores ids, hence the
    // lookup table and field on these two. The price caption is only a beginning here:
    // importColumns appends the currency's short name to it.
    case core::kind::StockLots:
        // Quantities keep three decimals, prices two.
        return {col("Продукт", "id_product", 1, Left, 4, "products", "pname"),
                col("Ед.изм.", "id_ed_izmer", 1, Left, 12, "ed_izmer", "ename"),
                col("Количество", "quantity", 1, Right, 8, nullptr, nullptr, 3),
                col("Цена, ", "cost", 1, Centre, 9, nullptr, nullptr, 2),
                col("Реализовать до", "date_realization", 1, Right, 7),
                col("Дата поставки", "rddate", 1, Right, 7)};
    case core::kind::Suppliers:
        return {col("Наименование", "sname", 2, Left, 8), col("Контактное лицо", "contact", 0, Left, 8),
                col("Телефон", "phone", 0, Left, 8), col("Адрес", "address", 0, Left, 8),
                col("Директор", "director", 0, Left, 8), col("Примечание", "notes", 0, Left, 8)};
    case core::kind::Units:
    {
        ImportColumn factor = col("Коэффициент пересчета в граммы", "koef", 1, Left, 1.5);
        factor.aboveZero = true;  // the factor divides
        return {col("Наименование", "ename", 2, Left, 1.5), factor};
    }
    case core::kind::PlannedDays: return {col("День", "dname", 2, Left, 1.5)};
    case core::kind::PhysiologicalNorms:
        return {col("Тип довольствующихся", "id_type_eating", 1, Left, 8, "type_eating", "shname"),
                col("Жиры, г", "nfat", 1, Left, 8), col("Белки, г", "nprotein", 1, Left, 8),
                col("Углеводы, г", "ncarbohyd", 1, Left, 8), col("Калорийность, г", "ncalories", 1, Left, 8),
                col("B1, мг", "nB1", 1, Left, 8), col("B2, мг", "nB2", 1, Left, 8), col("C, мг", "nC", 1, Left, 8),
                col("Ca, мг", "nCa", 1, Left, 8), col("Fe, мг", "nFe", 1, Left, 8)};
    default: return {};
    }
}

bool isNumberType(int type)
{
    return collection::isNumberField(dao::FieldType(type));
}


// The comparison key of a unique value: trimmed, letter case folded, as the
// database compares names.
QString uniqueKey(const QString &text)
{
    return text.trimmed().toCaseFolded();
}

// Either sign is enough: decimals in the layout or a numeric type reported by the database.
bool isNumberColumn(const ImportColumn &c)
{
    return c.decimals >= 0 || isNumberType(c.fieldType);
}

// A cell text as the target field takes it. A value the field cannot hold
// sets `refusal` and refuses the row: a text that is no number or no date, a
// number that is not finite, below what the column takes or past what the
// field holds.
QVariant fieldValue(const ImportColumn &c, const QString &t, QString *refusal)
{
    // Yes/no fields store -1 for yes and 0 for no. Any text other than the three accepted words
    // counts as no, so this branch refuses nothing.
    if (c.fieldType == int(dao::FieldType::Boolean)) {
        const QString upper = t.toUpper();
        return (upper == QStringLiteral("ДА") || upper == QLatin1String("TRUE") || t == QLatin1String("1")) ? -1 : 0;
    }
    if (isNumberColumn(c)) {
        // Spaces used to group thousands would stop the text from reading as a number, so "1 250"
        // is read as 1250.
        QString s = t;
        s.remove(QLatin1Char(' '));
        double v = 0;
        const dao::NumberRead read = dao::readNumber(s, &v);
        *refusal = numberRefusal(read, v, c.aboveZero);
        if (read != dao::NumberRead::Number || !refusal->isEmpty())
            return {};
        QVariant stored;
        // The conversion is tried for its verdict on the field's range as well as for its result,
        // so a number too large for a small integer field is refused here and does not reach the
        // insert.
        if (isNumberType(c.fieldType) && !dao::convertForField(dao::FieldType(c.fieldType), 0, v, &stored)) {
            *refusal = QStringLiteral("число вне допустимого диапазона");
            return {};
        }
        // Floating-point fields take the number as it was read; the other numeric types take the
        // converted value.
        if (c.fieldType == int(dao::FieldType::Single) || c.fieldType == int(dao::FieldType::Double))
            return v;
        return stored;
    }
    if (c.fieldType == int(dao::FieldType::DateTime)) {
        // Pure dates are tried before dates with a time. Whatever form matched, the result is year
        // first: "5.3.2024" fails the first pattern, fits the second and is stored as
        // "2024-03-05".
        for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QString::fromLatin1(format));
            if (d.isValid())
                return d.toString(Qt::ISODate);
        }
        for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy H:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
            if (dt.isValid())
                return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        *refusal = QStringLiteral("не дата");
        return {};
    }
    return t;
}

// The two lists run in parallel: the value at a position belongs to the field name at the same
// position. A refused row can hold a partly filled pair, so they are meant for use only while
// valid is true.
struct RowValues {
    bool valid = true;
    RowRefusal refusal;  // why not, when not valid
    QStringList fields;
    QVariantList values;
};

// The values already stored in the unique columns of the kind's table, and
// those of the list's rows taken during the pass: a row is a repeat when its
// value is here.
class UniqueValues {
public:
    UniqueValues() = default;
    UniqueValues(dao::Database &db, const QString &table, const QList<ImportColumn> &columns)
    {
        for (const ImportColumn &c : columns) {
            // Only rule 2 columns are loaded. Reading them once up front lets each row be tested
            // in memory without a query of its own.
            if (c.requiredRule != 2)
                continue;
            QHash<QString, int> &keys = m_keys[c.fieldName];
            dao::Recordset rs = db.snapshot(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(c.fieldName, table));
            for (; !rs.eof(); rs.moveNext())
                keys.insert(uniqueKey(rs.value(0).toString()), 0);
        }
    }
    // Why the value repeats one already here, or empty.
    QString repeat(const QString &field, const QString &text) const
    {
        const QHash<QString, int> keys = m_keys.value(field);
        const auto at = keys.constFind(uniqueKey(text));
        if (at == keys.constEnd())
            return {};
        // The number kept with a key tells the two cases apart: 0 gives the message about the
        // catalogue, a positive number names the earlier sheet row that holds the same value.
        return *at == 0 ? QStringLiteral("уже есть в справочнике") : QStringLiteral("повторяет строку %1").arg(*at);
    }
    void add(const QList<ImportColumn> &columns, const ImportRow &row)
    {
        // The row number is raised to at least 1 because 0 is reserved for values that were
        // already stored; a row without a sheet number would otherwise be reported as a catalogue
        // entry.
        for (int j = 0; j < columns.size(); ++j)
            if (columns[j].requiredRule == 2)
                m_keys[columns[j].fieldName].insert(uniqueKey(row.cells.value(j)), std::max(1, row.sheetRow));
    }

private:
    QHash<QString, QHash<QString, int>> m_keys;  // by field: the value's key and its sheet row (0: stored)
};

// Checks the columns from left to right and stops at the first refusal, so a report carries one
// reason per row. On success the result holds just the fields to insert.
RowValues validate(dao::Database &db, int kind, const QList<ImportColumn> &columns, const ImportRow &row,
                   int storageId, const UniqueValues &stored)
{
    RowValues r;
    r.refusal.where = QStringLiteral("Строка %1").arg(row.sheetRow);
    auto refuse = [&r](const ImportColumn &c, const QString &value, const QString &reason) {
        r.valid = false;
        r.refusal.field = c.caption;
        r.refusal.value = value;
        r.refusal.reason = reason;
    };
    for (int j = 0; j < columns.size() && r.valid; ++j) {
        const ImportColumn &c = columns[j];
        const QString t = row.cells.value(j).trimmed();
        // An empty optional cell is left out of the field list altogether, so the insert does not
        // mention that column and the database decides what it holds.
        if (t.isEmpty()) {
            if (c.requiredRule >= 1)
                refuse(c, t, QStringLiteral("не заполнено"));
            continue;
        }
        if (!c.lookupField.isEmpty()) {
            // If several catalogue rows share the name, the one with the lowest id is taken, which
            // keeps the choice the same from run to run. An id of 0 counts as not found.
            const qlonglong id = db.scalar(QStringLiteral("SELECT id FROM \"%1\" WHERE \"%2\" = ? ORDER BY id LIMIT 1")
                                               .arg(c.lookupTable, c.lookupField),
                                           {t})
                                     .toLongLong();
            if (id == 0) {
                refuse(c, t, QStringLiteral("нет в справочнике"));
                continue;
            }
            r.fields << c.fieldName;
            r.values << id;
            continue;
        }
        if (c.fieldName.isEmpty())
            continue;
        QString refusal;
        const QVariant value = fieldValue(c, t, &refusal);
        if (!refusal.isEmpty()) {
            refuse(c, t, refusal);
            continue;
        }
        if (value.isValid()) {
            r.fields << c.fieldName;
            r.values << value;
        }
        // The repeat test comes after the conversion, so a value the field cannot hold is refused
        // for that reason first. It compares the cell text, not the converted value.
        if (c.requiredRule == 2)
            if (const QString repeat = stored.repeat(c.fieldName, t); !repeat.isEmpty())
                refuse(c, t, repeat);
    }
    // These two fields have no column in the sheet: a lot is marked with status -1 and tied to the
    // storage chosen by the caller.
    if (kind == core::kind::StockLots) {
        r.fields << QStringLiteral("status") << QStringLiteral("IDSS");
        r.values << -1 << storageId;
    }
    return r;
}

}  // namespace

bool hasImportLayout(int kind)
{
    return !layout(kind).isEmpty();
}

// Must run before the sheet is read or rows are checked, since the layout alone knows no field
// types or sizes. A field the database does not report keeps the default type and size.
QList<ImportColumn> importColumns(dao::Database &db, int kind)
{
    QList<ImportColumn> columns = layout(kind);
    const QString table = core::TableNames(kind);
    for (ImportColumn &c : columns) {
        if (const std::optional<dao::FieldDef> def = db.fieldDef(table, c.fieldName)) {
            c.fieldType = int(def->type);
            c.fieldSize = def->size;
        }
        // The price heading in the sheet has to carry the same currency name, because captions are
        // compared as whole texts. The currency is the one with status -1, the lowest IDVAL first.
        if (kind == core::kind::StockLots && c.fieldName == QLatin1String("cost"))
            c.caption += db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1 ORDER BY IDVAL LIMIT 1"))
                             .toString();
    }
    return columns;
}

QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double v = value.toDouble();
        // Fifteen significant digits hide binary noise: a cell holding 0.1 + 0.2 comes out as
        // "0,3".
        QString text = QString::number(v, 'g', 15);
        // Very small and very large numbers print with an exponent and are rewritten in full:
        // 0.00001 gives "1e-05", then "0.000010000000000", and after trimming "0,00001". The test
        // for a point inside the loop stops the trimming before the zeros of a whole number are
        // touched.
        if (text.contains(QLatin1Char('e'))) {
            text = QString::number(v, 'f', 15);
            while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
                text.chop(1);
        }
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken to mean a plain date, and the time part is dropped.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return value.toString();
    }
}

// Rounds a number text to the given decimals and drops trailing zeros: 1234.5 at three decimals
// prints as 1234.500 and is returned as "1234,5".
QString normalizedNumber(const QString &text, int decimals)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    double read = 0;
    switch (dao::readNumber(s, &read)) {
    case dao::NumberRead::Number: break;
    // An empty cell becomes "0", so an empty quantity or price passes the later test for unfilled
    // cells and goes on as zero.
    case dao::NumberRead::Empty: read = 0; break;
    default: return text.trimmed();  // no number, or not finite: kept as it is, for the row to be refused
    }
    const double v = core::roundDecimal(read, decimals);
    QString out = QString::number(v, 'f', decimals);
    // The trimming is limited to texts with a point; otherwise 100 at zero decimals would shrink
    // to "1".
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0')))
            out.chop(1);
        if (out.endsWith(QLatin1Char('.')))
            out.chop(1);
    }
    // A small negative number that rounds to zero can print with its sign, as -0.0004 at three
    // decimals does, and the sign is removed.
    if (out == QLatin1String("-0"))
        out = QStringLiteral("0");
    return out.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Returns either rows or an error text. Blank lines within the used area are returned as rows too
// and left for the check to refuse.
SheetRows readSheetRows(const wb::GridBook &book, int kind, const QList<ImportColumn> &columns)
{
    SheetRows result;
    const wb::GridSheet *sheet = nullptr;
    // Stock lots are read from one named sheet whichever is active; the other kinds use the active
    // sheet.
    if (kind == core::kind::StockLots) {
        for (const wb::GridSheet &s : book.sheets)
            if (s.name == QStringLiteral("По приходам")) {
                sheet = &s;
                break;
            }
        if (!sheet) {
            result.error = QStringLiteral("Импорт возможен только со вкладки \"По приходам\".");
            return result;
        }
    } else if (book.activeSheet >= 0 && book.activeSheet < book.sheets.size()) {
        sheet = &book.sheets[book.activeSheet];
    }
    if (!sheet) {
        result.error = QStringLiteral("Произошла непредвиденная ошибка: в книге нет листов.");
        return result;
    }
    // An empty sheet's last used cell is its first cell.
    const int lastRow = std::max(1, sheet->lastRow);
    const int lastColumn = std::max(1, sheet->lastColumn);
    // Returns false and sets the error when the cell holds an error value; both callers then give
    // up the whole read.
    auto text = [&](int row, int column, QString *out) {
        if (sheet->isError(row, column)) {
            result.error = QStringLiteral("Произошла непредвиденная ошибка: в ячейке %1 значение ошибки.")
                               .arg(wb::cellName(row, column));
            return false;
        }
        *out = cellText(sheet->value(row, column));
        return true;
    };

    // Sheet columns count from 1, so 0 marks a caption that was not found, and such a column
    // yields empty text in every row.
    QList<int> sheetColumns(columns.size(), 0);
    int headerRow = 0;
    // The first row with at least one known caption is the heading. That row is still scanned to
    // its end, so captions may stand in any order, and if one occurs twice the rightmost column is
    // used. An error value anywhere above or in the heading row ends the read.
    for (int row = 1; row <= lastRow && headerRow == 0; ++row) {
        for (int column = 1; column <= lastColumn; ++column) {
            QString t;
            if (!text(row, column, &t))
                return result;
            t = t.trimmed();
            for (int j = 0; j < columns.size(); ++j)
                if (columns[j].caption == t) {
                    sheetColumns[j] = column;
                    headerRow = row;
                }
        }
    }
    for (int row = headerRow + 1; row <= lastRow; ++row) {
        ImportRow &read = result.rows.emplace_back();
        read.sheetRow = row;
        QStringList &cells = read.cells;
        for (int j = 0; j < columns.size(); ++j) {
            const ImportColumn &c = columns[j];
            QString t;
            if (sheetColumns[j] != 0 && !text(row, sheetColumns[j], &t)) {
                // Rows read so far are dropped, so a caller does not receive half a list together
                // with an error.
                result.rows.clear();
                return result;
            }
            // Text is cut to the field size here, before any check, so uniqueness is judged on
            // what will be stored: two names that differ only beyond the limit count as repeats.
            if (!c.fieldName.isEmpty() && c.fieldType == int(dao::FieldType::Text) && c.fieldSize > 0
                && t.size() > c.fieldSize)
                t.truncate(c.fieldSize);
            if (kind == core::kind::StockLots && c.decimals >= 0)
                t = normalizedNumber(t, c.decimals);
            cells << t;
        }
    }
    return result;
}

// Replaces the caller's list with the rows that passed and returns how many there are. Nothing is
// written to the database.
int checkImportRows(dao::Database &db, int kind, const QList<ImportColumn> &columns, QList<ImportRow> &rows,
                    ImportReport *report, const ImportProgress &progress)
{
    const QString table = core::TableNames(kind);
    const UniqueValues stored(db, table, columns);
    // Repeats within the list: the first of a group stays.
    UniqueValues listed;
    QList<ImportRow> kept;
    for (int i = 0; i < rows.size(); ++i) {
        const ImportRow &row = rows[i];
        // The storage id of 0 is a filler, since the values built here are discarded and only the
        // verdict is used.
        RowValues r = validate(db, kind, columns, row, 0, stored);
        for (int j = 0; j < columns.size() && r.valid; ++j) {
            if (columns[j].requiredRule != 2)
                continue;
            const QString cell = row.cells.value(j);
            if (const QString repeat = listed.repeat(columns[j].fieldName, cell); !repeat.isEmpty()) {
                r.valid = false;
                r.refusal.field = columns[j].caption;
                r.refusal.value = cell.trimmed();
                r.refusal.reason = repeat;
            }
        }
        if (r.valid) {
            // Only accepted rows claim their value. If row 2 is refused for a bad factor, row 7
            // with the same name is still kept.
            listed.add(columns, row);
            kept << row;
        } else if (report) {
            report->add(r.refusal);
        }
        if (progress)
            progress(i + 1, int(rows.size()));
    }
    rows = kept;
    return int(rows.size());
}

// Returns the number of rows inserted. The rows are validated again here against the table as it
// stands now, so the result does not depend on an earlier check.
int importRows(dao::Database &db, int kind, const QList<ImportColumn> &columns, const QList<ImportRow> &rows,
               const QSet<int> &selected, int storageId, ImportReport *report, const ImportProgress &progress)
{
    const QString table = core::TableNames(kind);
    dao::Transaction tx(db);
    // Each stored row is seen by the uniqueness test of the rows after it.
    UniqueValues stored(db, table, columns);
    int done = 0;
    // A selection counts only from two rows up; with none or one selected, the whole list is
    // imported. The total follows the same rule so that progress ends at its full value.
    const int total = selected.size() >= 2 ? int(selected.size()) : int(rows.size());
    int count = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // Selected numbers are positions in the list, not sheet rows, so sorting or pruning the
        // list after the selection was made would point them at other rows.
        if (selected.size() >= 2 && !selected.contains(i))
            continue;
        RowValues r = validate(db, kind, columns, rows[i], storageId, stored);
        if (progress)
            progress(++done, total);
        if (!r.valid) {
            if (report)
                report->add(r.refusal);
            continue;
        }
        QStringList names, marks;
        for (const QString &f : r.fields) {
            // Field names cannot be bound as parameters, so they are quoted into the statement;
            // they come from the layout, not from the sheet. The cell values are bound, in the
            // same order as the names.
            names << QLatin1Char('"') + f + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                       .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   dao::Params(r.values));
        stored.add(columns, rows[i]);
        ++count;
    }
    // The commit stands after the loop, so the inserted rows become permanent together. Refused
    // rows do not prevent it.
    tx.commit();
    return count;
}

// Sorting by the same column again reverses the direction, while another column keeps the
// direction last used. A negative column changes nothing and returns false.
bool ImportSort::sortBy(QList<ImportRow> &rows, int column)
{
    if (column < 0)
        return false;
    if (column == m_last)
        m_descending = !m_descending;
    m_last = column;
    const QCollator collator(QLocale(QLocale::Russian));
    const bool descending = m_descending;
    // Cells are compared as text by Russian alphabet rules, so "10" comes before "9". The stable
    // sort keeps rows with equal cells in their present order in both directions, which lets a
    // second sort refine the first.
    std::stable_sort(rows.begin(), rows.end(), [&](const ImportRow &a, const ImportRow &b) {
        const int c = collator.compare(a.cells.value(column), b.cells.value(column));
        return descending ? c > 0 : c < 0;
    });
    return true;
}

}  // namespace import
