/*
 * Runs the query of a list kind and turns its rows into cell texts, row ids and group rows.
 * readMainList() takes the SQL from the kind's policy, or builds it from the fields of a table,
 * and reads a snapshot. The norms list is written out as text at once, because grouping adds rows;
 * other kinds go into MainListCells, which keeps the recordset and writes a cell when asked. That
 * class reads its lookup tables once in its constructor and moves the recordset's current row for
 * each cell. loadMainList() uses the same path and then copies the texts into string lists.
 */
#include "lists/listquery.h"

#include "lists/listkind.h"
#include "core/actionlog.h"
#include "core/catalogue.h"
#include "core/options.h"
#include "core/rounding.h"
#include "core/widgets/listview.h"
#include "platform/dao/dao.h"

#include <cmath>

namespace lists {

// Builds an SQL expression, not a value: the type name followed by its season in brackets. The
// prefix goes in front of both column names, so "t." gives t.tname and t.sezon, and an empty one
// gives the bare names. A null or 0 season adds nothing, and a value outside 0 to 6 and 7 takes
// the ELSE text. The prefix is pasted in unquoted, so it must be a table alias with its dot.
QString seasonSql(const QString &prefix)
{
    const QString s = prefix + QStringLiteral("sezon");
    return QStringLiteral("coalesce(%1tname, '') || CASE WHEN %2 IS NULL OR %2 = 0 THEN '' WHEN %2 = 1 THEN ' (осенне-зимний)' "
                          "WHEN %2 = 2 THEN ' (весенне-летний)' WHEN %2 = 3 THEN ' (весенний)' WHEN %2 = 4 THEN ' (летний)' "
                          "WHEN %2 = 5 THEN ' (зимний)' WHEN %2 = 6 THEN ' (осенний)' WHEN %2 = 7 THEN ' (зимне-весенний)' "
                          "ELSE ' (летне-осенний)' END")
        .arg(prefix, s);
}

namespace {

// Day zero of OLE dates: a date-time on this day stands for a time alone, and cellText() shows it
// so.
const QDate kZeroDate(1899, 12, 30);

// Writes the last two decimal digits and moves the caller's pointer on, so consecutive calls fill
// a buffer from left to right. The buffer must already have room; nothing is checked here.
void appendTwoDigits(QChar *&out, int v)
{
    *out++ = QLatin1Char(char('0' + v / 10 % 10));
    *out++ = QLatin1Char(char('0' + v % 10));
}

// Dates and times written by hand: list loading formats many thousands of
// them. "H:mm:ss" of a valid time takes 7 or 8 characters.
int timeTextLength(const QTime &t)
{
    // This must agree with writeTime(), which omits the leading zero of the hour. The strings are
    // allocated uninitialised to this length, so a mismatch would leave garbage at the end or
    // write past it.
    return t.hour() >= 10 ? 8 : 7;
}

void writeTime(QChar *&out, const QTime &t)
{
    if (t.hour() >= 10)
        *out++ = QLatin1Char(char('0' + t.hour() / 10));
    *out++ = QLatin1Char(char('0' + t.hour() % 10));
    *out++ = QLatin1Char(':');
    appendTwoDigits(out, t.minute());
    *out++ = QLatin1Char(':');
    appendTwoDigits(out, t.second());
}

// "dd.MM.yyyy" of a date in the years 0 to 9999: 10 characters.
bool writableDate(const QDate &d, int *year, int *month, int *day)
{
    if (!d.isValid())
        return false;
    d.getDate(year, month, day);  // one calendar conversion, not three
    // writeDate() has room for four year digits. The year 12024 would lose its first digit, since
    // 12024 / 100 is 120 and only "20" of it is written.
    return *year >= 0 && *year <= 9999;
}

// The caller must have checked the date with writableDate() and reserved 10 characters. The year
// goes out in two halves: 1905 is written as 19 and then 05.
void writeDate(QChar *&out, int year, int month, int day)
{
    appendTwoDigits(out, day);
    *out++ = QLatin1Char('.');
    appendTwoDigits(out, month);
    *out++ = QLatin1Char('.');
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
}

QString timeText(const QTime &t)
{
    if (!t.isValid())
        return QString();
    QString s(timeTextLength(t), Qt::Uninitialized);
    QChar *out = s.data();
    writeTime(out, t);
    return s;
}

QString dateText(const QDate &d)
{
    int year = 0, month = 0, day = 0;
    // Qt formats what the fast writer cannot: an invalid date becomes an empty string, and a year
    // outside 0 to 9999 is left to its own rules.
    if (!writableDate(d, &year, &month, &day))
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    QString s(10, Qt::Uninitialized);
    QChar *out = s.data();
    writeDate(out, year, month, day);
    return s;
}

// Makes an SQL identifier of a table or field name. Inner quotes are doubled, so a"b becomes
// "a""b" and the name cannot end the identifier early.
QString quoteField(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A query function that needs the database takes precedence over the one that works from the
// request alone. An empty result means the kind has no query, which is not an error:
// readMainList() then tries the layout's fieldsTable.
std::optional<MainQuery> mainQuery(dao::Database &db, const MainListRequest &req)
{
    const ListKindPolicy &policy = listKindPolicy(req.kind);
    if (policy.connectionQuery)
        return policy.connectionQuery(db, req);
    const ListKindPolicy::MainQueryFn query = policy.mainQuery;
    if (!query)
        return std::nullopt;
    return query(req);
}

// Names are folded both when the lookup tables are filled and when they are searched, so a layout
// may spell a vitamin in another case than the database. Using it on one side only would lose
// matches.
QString foldKey(const QString &s)
{
    return s.toCaseFolded();
}

// Vitamin contents of the technological cards of one category: card id and
// folded short name to (content, loss); the first row of a pair counts.
struct CardVitamins {
    QHash<QString, std::pair<QVariant, QVariant>> values;
    // The separator keeps the number from running into the name: without it card 1 with "2a" and
    // card 12 with "a" would both give "12a".
    static QString key(qlonglong card, const QString &name) { return QString::number(card) + QChar(0x1f) + foldKey(name); }
};

CardVitamins readCardVitamins(dao::Database &db, int categoryId)
{
    CardVitamins out;
    // The ORDER BY decides which duplicate wins: the row with the lowest IDcv comes first, and the
    // contains() test below keeps later ones from replacing it.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("SELECT cv.id_card_recipes, v.shname, cv.kol, cv.kolpr FROM card_vitamin AS cv "
                       "JOIN vitamin AS v ON cv.id_vitamin = v.id JOIN card_recipes AS c ON c.id = cv.id_card_recipes "
                       "WHERE c.id_type_meal = ? ORDER BY cv.IDcv"),
        dao::Params{categoryId});
    for (; !rs.eof(); rs.moveNext()) {
        const QString k = CardVitamins::key(rs.value(0).toLongLong(), rs.value(1).toString());
        if (!out.values.contains(k))
            out.values.insert(k, {rs.value(2), rs.value(3)});
    }
    return out;
}

// Vitamin norms of the physiological norms: (idf, vitamin id) to kol, and the
// vitamin id of each short name (the first vitamin of that name).
struct NormVitamins {
    QHash<QString, QVariant> values;
    QHash<QString, qlonglong> vitaminIds;
    static QString key(qlonglong idf, qlonglong vitamin) { return QString::number(idf) + QChar(0x1f) + QString::number(vitamin); }
};

NormVitamins readNormVitamins(dao::Database &db)
{
    NormVitamins out;
    dao::Recordset vs = db.snapshot(QStringLiteral("SELECT id, shname FROM vitamin ORDER BY id"));
    for (; !vs.eof(); vs.moveNext()) {
        // Names that differ only in case share one entry, which keeps the lowest id because the
        // rows come in id order.
        const QString k = foldKey(vs.value(1).toString());
        if (!out.vitaminIds.contains(k))
            out.vitaminIds.insert(k, vs.value(0).toLongLong());
    }
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT idf, id_vitamin, kol FROM fnorms_vit ORDER BY idfv"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString k = NormVitamins::key(rs.value(0).toLongLong(), rs.value(1).toLongLong());
        if (!out.values.contains(k))
            out.values.insert(k, rs.value(2));
    }
    return out;
}

// Names of menu types and planned days for the day-menu journal.
struct DayMenuNames {
    QHash<qlonglong, QString> menuTypes;
    QHash<qlonglong, QString> days;
};

DayMenuNames readDayMenuNames(dao::Database &db)
{
    DayMenuNames out;
    // The season text is added by the database, so the map holds finished names and
    // dayMenuTypesText() only has to join them.
    dao::Recordset tm = db.snapshot("SELECT id, " + seasonSql(QString()) + " AS ttname FROM type_menu");
    for (; !tm.eof(); tm.moveNext())
        out.menuTypes.insert(tm.value(0).toLongLong(), tm.value(1).toString());
    dao::Recordset d = db.snapshot(QStringLiteral("SELECT id, dname FROM days"));
    for (; !d.eof(); d.moveNext())
        out.days.insert(d.value(0).toLongLong(), d.value(1).toString());
    return out;
}

// "3*12/4*15": each pair a menu type id and a planned day id.
QString dayMenuTypesText(const QVariant &value, const QString &fallback, const DayMenuNames &names)
{
    // Only a null value takes the fallback. An empty string has no pairs and gives an empty text.
    if (value.isNull())
        return fallback;
    QStringList parts;
    const QStringList pairs = value.toString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        // With type 3 named A, type 4 named B, day 12 named X and day 15 named Y, "3*12/4*15"
        // becomes "A (X) B (Y)". A pair without a star is read as a type alone with day 0. Ids
        // without a name contribute empty text, but the brackets stay.
        const int star = pair.indexOf(QLatin1Char('*'));
        const qlonglong type = pair.left(star < 0 ? pair.size() : star).trimmed().toLongLong();
        const qlonglong day = star < 0 ? 0 : pair.mid(star + 1).trimmed().toLongLong();
        parts.append(names.menuTypes.value(type) + QStringLiteral(" (") + names.days.value(day) + QStringLiteral(")"));
    }
    return parts.join(QLatin1Char(' '));
}

// Text that is not a whole number gives 0, the same id that group rows carry, so 0 means that no
// record stands behind the row.
qlonglong idOfText(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// The norms list: each group (a run of rows with the same group name and
// norm) shows its name on its first row only and ends with a group row.
void groupNorms(dao::Recordset &rs, const ListLayout &layout, MainListResult &out)
{
    // The code below writes cells 0 and 1 of a group row and reads the last cell of a data row as
    // its id, so the layout needs at least two columns with the id last.
    const int columns = layout.master.size();
    const int fGroup = rs.fieldIndex(QStringLiteral("gname"));
    const int fNorm = rs.fieldIndex(QStringLiteral("norm"));
    QList<int> fields;
    // A field missing from the query keeps its place with a negative index and gives empty cells,
    // so the later columns do not shift.
    for (const ColumnSpec &c : layout.master)
        fields.append(rs.fieldIndex(c.field));

    // All rows are read before any is written out, because the end of a group is known only from
    // the row after it. Name and norm are kept apart from the cells, since the first cell may be
    // cleared.
    struct Row { QString name; double norm; QStringList cells; };
    std::vector<Row> rows;
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        const QVariant g = fGroup >= 0 ? rs.value(fGroup) : QVariant();
        r.name = g.isNull() ? QString() : g.toString();
        // A null norm counts as 0 for the grouping, so null and 0 under the same name fall into
        // one group.
        r.norm = fNorm >= 0 ? rs.value(fNorm).toDouble() : 0.0;
        for (int f : fields)
            r.cells.append(f >= 0 ? cellText(rs.value(f)) : QString());
        rows.push_back(std::move(r));
    }

    QString prevName;
    double prevNorm = 0;
    // Rows (A, 10), (A, 10), (B, 5) come out as A, a row with a blank first cell, a group row, B,
    // a group row. groupRows is then 2 and 4, and the ids at those places are 0.
    for (size_t i = 0; i < rows.size(); ++i) {
        Row &r = rows[i];
        if (r.name == prevName && r.norm == prevNorm)
            r.cells[0].clear();
        prevName = r.name;
        prevNorm = r.norm;
        out.cells.append(r.cells);
        out.ids.append(idOfText(r.cells.last()));
        // prevName and prevNorm already describe the current row here, so this compares it with
        // the next one. The size test comes first and keeps the index in range on the last row.
        const bool groupEnds = i + 1 == rows.size() || rows[i + 1].name != prevName || rows[i + 1].norm != prevNorm;
        if (groupEnds) {
            QStringList group(columns);
            group[0] = QStringLiteral("Норма по группе продуктов, г");
            // The group's figure is taken from the third cell of its last row; value() gives an
            // empty text if the layout has fewer columns.
            group[1] = r.cells.value(2);
            // The index is taken before the group row is appended, while the size still equals its
            // future position.
            out.groupRows.append(out.cells.size());
            out.cells.append(group);
            out.ids.append(0);
        }
    }
}

}  // namespace

// The common rule for showing a value, chosen by its stored type. Special columns go through
// MainListCells::cell(), which mostly ends up here for the final text.
QString cellText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return dao::numberText(value.toDouble(), dao::NumberPrecision::Single);
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The zero date is tested before midnight, so midnight on that day shows as "0:00:00" and
        // not as a date in 1899.
        if (dt.date() == kZeroDate)
            return timeText(dt.time());
        // Midnight counts as "no time given", so such a value shows its date alone.
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
    }
    default: {
        QString s = value.toString();
        // Only the pair CR LF becomes a space; a single CR or LF stays. The search for CR first
        // spares ordinary texts the replacement.
        if (s.contains(QLatin1Char('\r')))
            s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return s;
    }
    }
}

QString dateAndTimeText(const QVariant &date, const QVariant &time)
{
    // The fast path needs exactly a date and a time. For 5 March 2024 and 9:07:00 it allocates 11
    // + 7 characters and writes "05.03.2024 9:07:00". A null or otherwise typed value, an invalid
    // time or a year outside the writable range goes on to the general path below.
    if (date.metaType().id() == QMetaType::QDate && time.metaType().id() == QMetaType::QTime) {
        // The journals' usual row, written into one string.
        const QDate d = date.toDate();
        const QTime tm = time.toTime();
        int year = 0, month = 0, day = 0;
        if (tm.isValid() && writableDate(d, &year, &month, &day)) {
            QString s(11 + timeTextLength(tm), Qt::Uninitialized);
            QChar *out = s.data();
            writeDate(out, year, month, day);
            *out++ = QLatin1Char(' ');
            writeTime(out, tm);
            return s;
        }
    }
    QString t;
    if (!time.isNull()) {
        // A time may also arrive as a date-time, whose date part is dropped, or as a bare date,
        // which is taken as midnight.
        if (time.metaType().id() == QMetaType::QDateTime)
            t = timeText(time.toDateTime().time());
        else if (time.metaType().id() == QMetaType::QDate)
            t = timeText(QTime(0, 0));
        else
            t = cellText(time);
    }
    // The space is written even when one side is empty, so a date with a null time ends in a
    // blank.
    return cellText(date) + QLatin1Char(' ') + t;
}

int journalSumRoundingDigits(int kind)
{
    // Read as a number (its leading digits), never pasted into a query.
    const core::StoredRounding r = core::readStoredRounding(QStringLiteral("User"));
    // The kind's own default applies when the stored rounding is of a form that is not supported.
    if (!r.supported)
        return listKindPolicy(kind).defaultSumRounding;
    return r.digits;
}

int journalSumDisplayDigits()
{
    const int d = core::options().roundingDigits;
    // Settings from 1 to 4 are used as they are; 0, negative numbers and 5 or more all give 5
    // decimals.
    return (d >= 1 && d <= 4) ? d : 5;
}

// Rounding and display are separate: digits sets the precision of the value, decimals how many
// places are written. A value of 12.5 that rounding leaves alone shows as "12,500" with three
// decimals. Null and text that is not a number give an empty string, not a zero.
QString formatJournalSum(const QVariant &sum, int digits, int decimals)
{
    if (sum.isNull() || !sum.isValid())
        return QString();
    bool ok = false;
    const double v = sum.toDouble(&ok);
    if (!ok)
        return QString();
    double r = core::roundDecimal(v, digits);
    // Negative zero compares equal to 0, so this assignment replaces it with a positive one.
    if (r == 0)
        r = 0;  // no "-0,000"
    QString s = QString::number(r, 'f', decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// groupNorms() compares group names exactly, so a stray blank at either end would split one group
// in two. The WHERE clause limits the update to names that really change, which makes the returned
// count the number of corrected rows; null names are not touched.
int trimNormGroupNames(dao::Database &db)
{
    db.execute(QStringLiteral("UPDATE norms SET gname = trim(gname, ' ') WHERE gname <> trim(gname, ' ')"));
    return db.changes();
}

namespace {

// Texts given as they are (the norms list, an empty list).
class TextRows final : public core::ListCellSource {
public:
    // The column count is passed separately because an empty list has no row to take it from.
    TextRows(QList<QStringList> rows, int columns) : m_rows(std::move(rows)), m_columns(columns) {}
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return m_columns; }
    QString text(int row, int column) const override
    {
        // A row shorter than the column count gives empty texts for the rest, as value() does not
        // fail on a missing index.
        return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(column) : QString();
    }

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
};

// The rows of a main list as the query read them; a cell's text is written
// when it is asked for.
class MainListCells final : public core::ListCellSource {
public:
    enum class Cell { Plain, Missing, CardVitamin, CardVitaminLoss, NormVitamin, Sum, DayMenuTypes, DateTime, JournalSum, Volume };
    // Tells how one column gets its text. The field numbers are recordset indexes, with -1 for
    // none. For vitamin columns, field points at the row's id and name holds the vitamin's short
    // name; field2 is the second half of a pair or the fallback text of the menu types.
    struct Column {
        Cell how = Cell::Plain;
        int field = -1;
        int field2 = -1;
        QString name;
    };

    MainListCells(dao::Database &db, dao::Recordset rs, const ListLayout &layout, const MainListRequest &req);

    int rowCount() const override { return m_rs.recordCount(); }
    int columnCount() const override { return int(m_cols.size()); }
    QString text(int row, int column) const override;
    // The id of a row: the number its last column shows (0 when it shows none).
    qlonglong id(int row) const;
    // The layout fields that name no column of the query.
    const QStringList &unresolvedFields() const { return m_unresolved; }

private:
    // Turns an unresolved index into a null value, so special cells can be written without testing
    // their fields first.
    QVariant value(int field) const { return field >= 0 ? m_rs.value(field) : QVariant(); }
    QString cell(const Column &c) const;

    // It is mutable because text() and id() are const yet must move to a row before reading.
    // Reading cells therefore changes shared state, and two threads must not read from one object
    // at the same time.
    mutable dao::Recordset m_rs;  // only its current row changes as cells are read
    QList<Column> m_cols;
    // The index of the status field, not a status; it stays -1 outside the dish-volume kinds.
    int m_status = -1;
    int m_sumDigits = 0;
    int m_sumDecimals = 0;
    CardVitamins m_cardVitamins;
    NormVitamins m_normVitamins;
    DayMenuNames m_dayMenuNames;
    QStringList m_unresolved;
};

MainListCells::MainListCells(dao::Database &db, dao::Recordset rs, const ListLayout &layout, const MainListRequest &req)
    : m_rs(std::move(rs))
{
    // Journal sums and the extra lookups of some kinds.
    const CellRule rule = listKindPolicy(layout.kind).cells;
    const bool journal = rule == CellRule::JournalSums;
    // A negative number in the request means "not given", and the stored setting is used instead.
    m_sumDigits = req.sumRoundingDigits >= 0 ? req.sumRoundingDigits : journalSumRoundingDigits(layout.kind);
    m_sumDecimals = req.sumDisplayDigits >= 0 ? req.sumDisplayDigits : journalSumDisplayDigits();
    // The lookups are read here once, so that drawing a cell needs no query of its own. Without a
    // filter the category is 0.
    if (rule == CellRule::CardVitamins)
        m_cardVitamins = readCardVitamins(db, req.filterId.value_or(0));
    if (rule == CellRule::NormVitamins)
        m_normVitamins = readNormVitamins(db);
    if (rule == CellRule::DayMenuTypes)
        m_dayMenuNames = readDayMenuNames(db);

    const int fId = m_rs.fieldIndex(QStringLiteral("id"));
    const int fIdf = m_rs.fieldIndex(QStringLiteral("idf"));
    for (const ColumnSpec &c : layout.master) {
        Column col;
        col.field = m_rs.fieldIndex(c.field);
        // The lower-case copy serves the comparisons only; vitamin names are cut from the original
        // field name.
        const QString f = c.field.toLower();
        if (rule == CellRule::CardVitamins && (c.field.startsWith(QLatin1Char('$')) || c.field.startsWith(QLatin1Char('#')))) {
            col.how = c.field.startsWith(QLatin1Char('$')) ? Cell::CardVitamin : Cell::CardVitaminLoss;
            col.name = c.field.mid(1);
            // A "$" or "#" field names no query column. The cell is found through the card's id,
            // so the index of that field takes its place.
            col.field = fId;
        } else if (rule == CellRule::NormVitamins && c.field.startsWith(QLatin1Char('$'))) {
            col.how = Cell::NormVitamin;
            col.name = c.field.mid(1);
            col.field = fIdf;
        } else if (rule == CellRule::DayMenuTypes && f == QLatin1String("idd_tm")) {
            col.how = Cell::DayMenuTypes;
            col.field2 = m_rs.fieldIndex(QStringLiteral("ttname"));
        } else if (f == QLatin1String("sum")) {
            col.how = Cell::Sum;
        } else if (journal && (f == QLatin1String("ddatetime") || f == QLatin1String("rdatetime") ||
                               f == QLatin1String("wdatetime"))) {
            col.how = Cell::DateTime;
            // The first letter picks the pair of real fields: "rdatetime" reads rdate and rtime,
            // "ddatetime" reads ddate and dtime.
            const QChar p = f.at(0);
            col.field = m_rs.fieldIndex(QString(p) + QStringLiteral("date"));
            col.field2 = m_rs.fieldIndex(QString(p) + QStringLiteral("time"));
        } else if (journal && f == QLatin1String("summ")) {
            col.how = Cell::JournalSum;
            // The journal sum is taken from the number in sum_value, because formatJournalSum()
            // does the rounding and formatting itself.
            col.field = m_rs.fieldIndex(QStringLiteral("sum_value"));
        } else if (rule == CellRule::DishVolumes && f == QLatin1String("objem")) {
            col.how = Cell::Volume;
            col.field = m_rs.fieldIndex(QStringLiteral("objemmin"));
            col.field2 = m_rs.fieldIndex(QStringLiteral("objemmax"));
        }
        // Only plain columns become Missing. A special column without its field keeps its own way
        // of showing a null, such as "0" for a sum.
        if (col.how == Cell::Plain && col.field < 0)
            col.how = Cell::Missing;
        // Date-times and volumes need both fields. The ttname fallback of the menu types is
        // optional, so its absence is not reported.
        const bool pair = col.how == Cell::DateTime || col.how == Cell::Volume;
        if (col.field < 0 || (pair && col.field2 < 0))
            m_unresolved.append(c.field);
        // The column is appended even when unresolved, so that position i here remains position i
        // of the layout.
        m_cols.append(col);
    }
    m_status = rule == CellRule::DishVolumes ? m_rs.fieldIndex(QStringLiteral("status")) : -1;
}

QString MainListCells::text(int row, int column) const
{
    // Positions outside the list give an empty text, and the recordset is not moved.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_cols.size())
        return QString();
    try {
        m_rs.setAbsolutePosition(row);
        return cell(m_cols.at(column));
    } catch (const dao::Error &) {
        return QString();  // asked for while the list is drawn, where no message may open
    }
}

// Reads the recordset's current row, so the caller must have set the position first, as text()
// does.
QString MainListCells::cell(const Column &c) const
{
    switch (c.how) {
    case Cell::Plain: return cellText(m_rs.value(c.field));
    case Cell::Missing: return QString();
    case Cell::CardVitamin:
    case Cell::CardVitaminLoss: {
        const qlonglong card = value(c.field).toLongLong();
        const auto it = m_cardVitamins.values.constFind(CardVitamins::key(card, c.name));
        // A card without a row for this vitamin shows "0", while a row that exists with a null
        // amount shows an empty cell through cellText().
        if (it == m_cardVitamins.values.constEnd())
            return QStringLiteral("0");
        return cellText(c.how == Cell::CardVitamin ? it->first : it->second);
    }
    case Cell::NormVitamin: {
        const qlonglong idf = value(c.field).toLongLong();
        // A name that is in no vitamin row gets -1, and the cell ends as "0" like one whose norm
        // has no row for the vitamin.
        const qlonglong vitamin = m_normVitamins.vitaminIds.value(foldKey(c.name), -1);
        const auto it = m_normVitamins.values.constFind(NormVitamins::key(idf, vitamin));
        return it == m_normVitamins.values.constEnd() ? QStringLiteral("0") : cellText(*it);
    }
    case Cell::Sum: {
        // A null shows as "0" here, unlike in a plain column or a journal sum, where it stays
        // empty.
        const QVariant v = value(c.field);
        return v.isNull() ? QStringLiteral("0") : cellText(v);
    }
    case Cell::DayMenuTypes: {
        const QString fallback = c.field2 >= 0 ? cellText(m_rs.value(c.field2)) : QString();
        return dayMenuTypesText(value(c.field), fallback, m_dayMenuNames);
    }
    case Cell::DateTime: return dateAndTimeText(value(c.field), value(c.field2));
    case Cell::JournalSum: return formatJournalSum(value(c.field), m_sumDigits, m_sumDecimals);
    case Cell::Volume: {
        const QVariant st = value(m_status);
        const QString low = c.field >= 0 ? cellText(m_rs.value(c.field)) : QString();
        // Status 0 means one exact volume: with 150 and 200 it shows "150", and with status 1 or
        // null "150 - 200". The text test is needed because the string "true" converts to the
        // number 0 and would otherwise pass as exact.
        const bool exact = !st.isNull() && st.toLongLong() == 0 && st.toString() != QLatin1String("true");
        return exact ? low : low + QStringLiteral(" - ") + (c.field2 >= 0 ? cellText(m_rs.value(c.field2)) : QString());
    }
    }
    return QString();
}

// The row must be in range. The direct read does not catch dao::Error, so a failure reaches
// readMainList(), which reports the whole list as failed.
qlonglong MainListCells::id(int row) const
{
    if (m_cols.isEmpty())
        return 0;
    const Column &last = m_cols.last();
    if (last.how == Cell::Plain) {
        // A whole number shows as itself: no text to write and read back.
        m_rs.setAbsolutePosition(row);
        const QVariant v = m_rs.value(last.field);
        const int type = v.metaType().id();
        if (type == QMetaType::LongLong || type == QMetaType::Int)
            return v.toLongLong();
    }
    // Other types and special columns go through the shown text, so anything that does not read as
    // a whole number gives id 0.
    return idOfText(text(row, int(m_cols.size()) - 1));
}

}  // namespace

namespace {

// A layout field without a column shows an empty column; say so in the
// action log, where support reads it.
void warnUnresolved(const MainListRows &rows, int kind)
{
    if (rows.unresolvedFields.isEmpty())
        return;
    // The field names are inserted last, so a "%1" inside one of them is not taken for a
    // placeholder.
    const QString text = QStringLiteral("Список %1: поля без столбца запроса: %2")
                             .arg(kind)
                             .arg(rows.unresolvedFields.join(QStringLiteral(", ")));
    qWarning("%s", qPrintable(text));
    core::LogAction(text);
}

}  // namespace

MainListRows readMainList(dao::Database &db, const ListLayout &layout, const MainListRequest &request)
{
    MainListRows out;
    // An empty source is set first, so the early returns below still hand out a usable object with
    // the right number of columns.
    out.cells = std::make_shared<TextRows>(QList<QStringList>(), int(layout.master.size()));
    if (!layout.known)
        return out;
    MainListRequest req = request;
    // The layout decides the kind; a different kind in the request is overridden so that query and
    // columns belong together.
    req.kind = layout.kind;
    std::optional<MainQuery> q;
    // Building the query may already read the database, so errors are caught here as well as while
    // the rows are read.
    try {
        q = mainQuery(db, req);
    } catch (const dao::Error &e) {
        out.queryFailed = true;
        out.failure = e.message();
        return out;
    }
    if (!q && !layout.fieldsTable.isEmpty()) {
        // The fields of the kind's table, as its layout lists them.
        QStringList fields;
        for (const ColumnSpec &c : layout.master)
            fields.append(quoteField(c.field));
        // The last column is the key, as fieldsLayout() puts it there, so the rows come in key
        // order. The three texts are inserted by one arg() call, which keeps a "%" in a table or
        // field name from being replaced.
        q = MainQuery{QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(fields.join(QStringLiteral(", ")), quoteField(layout.fieldsTable),
                               quoteField(layout.master.last().field)),
                      {}};
    }
    // Having neither a query nor a table gives an empty list without setting queryFailed.
    if (!q)
        return out;

    try {
        dao::Recordset rs = db.snapshot(q->sql, dao::Params(q->params));
        if (listKindPolicy(layout.kind).normGroups) {
            MainListResult norms;
            // This path does not build MainListCells, which otherwise collects the unresolved
            // fields, so they are gathered here.
            for (const ColumnSpec &c : layout.master)
                if (rs.fieldIndex(c.field) < 0)
                    out.unresolvedFields.append(c.field);
            groupNorms(rs, layout, norms);
            out.cells = std::make_shared<TextRows>(std::move(norms.cells), int(layout.master.size()));
            out.ids = std::move(norms.ids);
            out.groupRows = std::move(norms.groupRows);
            warnUnresolved(out, layout.kind);
            return out;
        }
        // The recordset moves into the cell source and must not be used afterwards. It lives as
        // long as someone holds the returned cells.
        auto cells = std::make_shared<MainListCells>(db, std::move(rs), layout, req);
        out.unresolvedFields = cells->unresolvedFields();
        const int n = cells->rowCount();
        // Ids are read for all rows at once, while the cell texts wait until they are asked for.
        out.ids.resize(n);
        for (int r = 0; r < n; ++r)
            out.ids[r] = cells->id(r);
        out.cells = std::move(cells);
        warnUnresolved(out, layout.kind);
    } catch (const dao::Error &e) {
        // The reset drops ids and field names gathered before the error, so a failed read never
        // returns half a list. The empty source is then put back for the callers that use cells
        // without a test.
        out = MainListRows{};
        out.cells = std::make_shared<TextRows>(QList<QStringList>(), int(layout.master.size()));
        out.queryFailed = true;
        out.failure = e.message();
    }
    return out;
}

// Reads the list completely into strings, for callers that want the texts without keeping the
// recordset. It formats each cell through text(), so a cell that cannot be read becomes empty here
// and does not set queryFailed.
MainListResult loadMainList(dao::Database &db, const ListLayout &layout, const MainListRequest &request)
{
    const MainListRows rows = readMainList(db, layout, request);
    MainListResult out;
    out.ids = rows.ids;
    out.groupRows = rows.groupRows;
    out.queryFailed = rows.queryFailed;
    const int n = rows.cells->rowCount();
    const int columns = rows.cells->columnCount();
    out.cells.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList texts;
        texts.reserve(columns);
        for (int c = 0; c < columns; ++c)
            texts.append(rows.cells->text(r, c));
        out.cells.append(std::move(texts));
    }
    return out;
}

}  // namespace lists
