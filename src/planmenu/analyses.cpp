/*
 * Works out the plan-menu analyses and lays them out as list rows: planned product grams against
 * norms, the spread of a nutrient over meals, dish repeats, and the dishes a product is used in.
 * Planned grams come from walkPlanned(), which expands the planned cards and hands rounded product
 * lines to a sink. BuildNormsAnalysis() sums them, and normsResultList() and normsDetailList()
 * turn the sums into rows that finishNormGroups() completes last. The period stored with the menu
 * type decides through analysedDays() which days count; an empty day list means no restriction.
 */
#include "planmenu/analyses.h"

#include "costing/cardexpansion.h"
#include "costing/rawquery.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace planmenu {

namespace {

int intOf(const QVariant &value)
{
    // A null counts as 0, and a fraction is cut off by the conversion to int.
    return value.isNull() ? 0 : int(dao::numberValue(value));
}

// "?,?,?" for a list of keys, appended to params.
QString placeholders(const QList<int> &ids, QVariantList &params)
{
    // The marks and the parameters grow together, so the caller has to put this text at the place
    // in the SQL that matches the current end of params.
    QStringList marks;
    for (int id : ids) {
        marks.append(QStringLiteral("?"));
        params.append(id);
    }
    return marks.join(QLatin1Char(','));
}

bool textLess(const QString &a, const QString &b)
{
    return dao::compareText(a, b) < 0;
}

// Half to even as dao::roundHalfEven rounds, without its decimal conversion
// where the value lies clearly off a tie (the common case in long walks).
inline double roundGrams(double value, int digits)
{
    // Covers 0 to 8 digits, the range the test below lets through; the index is the number of
    // digits.
    static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double magnitude = std::fabs(value);
    // Written as a negated comparison so that NaN also takes the slow way. The limit of 1e6 with
    // at most 8 digits keeps the scaled value below 1e14, which fits a qint64 and is well inside
    // the whole numbers a double holds exactly.
    if (digits < 0 || digits > 8 || !(magnitude < 1e6))
        return dao::roundHalfEven(value, digits);
    const double scaled = magnitude * scale[digits];
    const double whole = double(qint64(scaled));  // the floor: below 1e14, and not negative
    const double fraction = scaled - whole;
    // Close to a tie the binary fraction cannot tell which side the decimal value is on, so the
    // decimal routine decides. 2.345 to 2 digits scales to about 234.5 and goes there; 2.347
    // scales to 234.7 and is rounded up here to 2.35.
    if (std::fabs(fraction - 0.5) < 1e-6)
        return dao::roundHalfEven(value, digits);
    const double result = (fraction > 0.5 ? whole + 1 : whole) / scale[digits];
    // The work was done on the magnitude, so the sign is put back last and negative values round
    // as mirror images of positive ones.
    return value < 0 ? -result : result;
}

// The digits of a product's planned grams by its rule_okr (none or not
// positive: 3).
int productDigits(double ruleOkr)
{
    // The stored rule is one higher than the number of digits: 3 gives 2 digits, 1 gives whole
    // grams.
    return ruleOkr > 0 ? int(ruleOkr) - 1 : 3;
}

// What the analyses need to know of a product. The slot equals the place in ProductTable's vector,
// so arrays of size() elements can be indexed by it.
struct ProductInfo {
    QString name;
    int digits = 3;  // of its planned grams
    int slot = 0;    // 0, 1, 2... in reading order: an index for per-product arrays
};

// Every product, read once, by id for lookups per line: a plain array where
// the ids are dense enough, a hash otherwise.
class ProductTable {
public:
    explicit ProductTable(dao::Database &db)
    {
        std::vector<int> ids;
        // Starting from 0 and -1 lets an empty table come out as a dense one of length 0, and
        // makes low negative just when a negative id occurs.
        int low = 0, high = -1;
        costing::detail::forEachRow(db, QStringLiteral("select id, pname, rule_okr from products"), {}, [&](const dao::RowReader &st) {
            const int id = st.toInt(0);
            ids.push_back(id);
            low = std::min(low, id);
            high = std::max(high, id);
            m_products.push_back(
                {st.text(1),
                 st.isNull(2) ? 3 : productDigits(st.toDouble(2)),
                 int(m_products.size())});
        });
        // The array may be about four times as long as the number of products, plus a fixed
        // allowance. 500 products with a highest id of 3000 stay within 4 * 500 + 1024 = 3024 and
        // use the array; a highest id of 5000 switches to the hash. A negative id rules the array
        // out, since it could not be an index.
        m_useDense = low >= 0 && qint64(high) <= 4 * qint64(ids.size()) + 1024;
        if (m_useDense)
            m_dense.assign(size_t(high + 1), -1);
        for (size_t slot = 0; slot < ids.size(); ++slot) {
            if (m_useDense)
                m_dense[size_t(ids[slot])] = int(slot);
            else
                m_sparse.insert(ids[slot], int(slot));
        }
    }
    size_t size() const { return m_products.size(); }
    // Gives null for an id that is not in products. The pointer leads into m_products, which does
    // not change after construction, so it stays good as long as the table lives.
    const ProductInfo *find(int id) const
    {
        int slot = -1;
        if (m_useDense) {
            if (id >= 0 && size_t(id) < m_dense.size())
                slot = m_dense[size_t(id)];
        } else {
            slot = m_sparse.value(id, -1);
        }
        return slot < 0 ? nullptr : &m_products[size_t(slot)];
    }

private:
    std::vector<ProductInfo> m_products;  // by slot
    std::vector<int> m_dense;             // id -> slot; -1: none
    QHash<int, int> m_sparse;
    bool m_useDense = false;
};

QString numrecNumber(const QVariant &number, const QVariant &numrec)
{
    // Number 12 with numrec 3 is shown as "12/3"; without a numrec the number stands alone.
    QString text = number.toString();
    if (!numrec.isNull())
        text += QLatin1Char('/') + numrec.toString();
    return text;
}

AnalysisCell cell(const QString &text, bool bold = false, bool red = false, bool title = false)
{
    return AnalysisCell{text, bold, red, title, {}};
}

AnalysisRow row(QVector<AnalysisCell> cells, const QVariant &id = {})
{
    return AnalysisRow{std::move(cells), id};
}

// A cell with one blank differs from an empty cell: finishNormGroups() tests cells for emptiness
// to tell the kinds of rows apart.
const QString kBlank = QStringLiteral(" ");

// One planned dish: a row of plan_menu with the name of its day. The meal and card are ids.
struct PlanCell {
    int day;
    QString dname;
    int meal;
    int card;
};
struct PlanType {
    int id;
    QString shname;
};

// Walks the product lines of the dishes planned on the days (all when empty)
// for each of the consumer types that is on allowance in the plan-menu, a
// type's cells in day order: each line's grams of one portion, multiplied
// out along its path and rounded once, to the digits of the product.
// Every line goes to sink(const PlanCell &, const PlanType &, int pid,
// const ProductInfo &, double grams), called directly (no std::function per line).

// The consumer types on allowance in the plan-menu, by id.
std::vector<PlanType> typesOnAllowance(dao::Database &db, int typeMenuId)
{
    // The order by id fixes the order in which walkPlanned() visits the types, and so the order of
    // the sums built from it.
    std::vector<PlanType> types;
    costing::detail::forEachRow(
        db, QStringLiteral("select id, shname from type_eating where id_type_menu = ? and status = -1 order by id"),
        {typeMenuId}, [&](const dao::RowReader &st) {
            types.push_back({st.toInt(0),
                             st.text(1)});
        });
    return types;
}

// The types form the outer loop and the planned cells the inner one, so a sink sees the lines of
// one type in a single run, with its days in ascending order. BuildNormsAnalysis() sums on the
// strength of that order. The PlanType passed to the sink is the element of the caller's vector
// itself, so its address can serve as identity.
template <typename Sink>
void walkPlanned(costing::CardExpander &expander, dao::Database &db, const ProductTable &products,
                 int typeMenuId, const std::vector<PlanType> &types, const QList<int> &days, Sink &&sink)
{
    if (types.empty())
        return;
    std::vector<PlanCell> cells;
    QVariantList params{typeMenuId};
    QString dayCondition;
    // The day ids are appended after the menu type id, matching the condition that is added at the
    // end of the SQL text.
    if (!days.isEmpty())
        dayCondition = QStringLiteral(" and pm.id_day in (%1)").arg(placeholders(days, params));
    QHash<int, QString> dayNames;
    // In day, meal and row order. The rows are put in that order here: sorting
    // them in SQL opens a sorter for every day the index hands over.
    struct Keyed {
        qint64 day, meal, row;  // a row without a meal comes first, as in SQL
        PlanCell cell;
    };
    std::vector<Keyed> keyed;
    costing::detail::forEachRow(
        db,
        QStringLiteral("select pm.id_day, d.dname, pm.id_eating, pm.id_card_recipes, d.id, pm.id from plan_menu as pm"
                       " join days as d on d.id = pm.id_day join card_recipes as c on c.id = pm.id_card_recipes"
                       " where d.id_type_menu = ?")
            + dayCondition,
        params, [&](const dao::RowReader &st) {
            const int day = st.toInt(0);
            auto name = dayNames.constFind(day);
            // The name of a day is decoded once and shared by its cells.
            if (name == dayNames.constEnd())
                name = dayNames.insert(
                    day, st.text(1));
            // The smallest 64-bit value stands in for a missing meal in the sort key, which puts
            // such rows ahead of the day's other rows.
            const qint64 meal = st.isNull(2) ? std::numeric_limits<qint64>::min()
                                                                          : st.toInt64(2);
            keyed.push_back({st.toInt64(4), meal, st.toInt64(5),
                             {day, *name, st.toInt(2), st.toInt(3)}});
        });
    // The row id is the last part of the key, so rows of one day and meal keep a fixed order
    // without a stable sort.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &x, const Keyed &y) {
        return std::tie(x.day, x.meal, x.row) < std::tie(y.day, y.meal, y.row);
    });
    cells.reserve(keyed.size());
    for (Keyed &k : keyed)
        cells.push_back(std::move(k.cell));
    // A dish planned again for the consumer type gives the same lines: each
    // is walked once per type and its lines given again.
    struct Line {
        int pid;
        const ProductInfo *product;
        double grams;
    };
    std::vector<Line> lines;
    // Holds index ranges and not pointers, because lines keeps growing and may move. It is emptied
    // for each type, since output and grams depend on the consumer type.
    QHash<int, std::pair<size_t, size_t>> walked;  // card -> its lines [from, to) for the current type
    for (const PlanType &type : types) {
        lines.clear();
        walked.clear();
        for (const PlanCell &cell : cells) {
            auto it = walked.constFind(cell.card);
            if (it == walked.constEnd()) {
                const size_t from = lines.size();
                // A dish without an output for this type adds no lines. Its empty range is
                // remembered as well, so it is not looked up again on later days.
                if (const std::optional<double> output = expander.output1(cell.card, type.id))
                    expander.walk(cell.card, *output, [&](const costing::CardExpander::Step &step) {
                        // Lines whose item is not in products are dropped here, so a sink gets
                        // existing products only. Rounding happens per line, before any summing:
                        // two lines of 0.4 g at 0 digits add up to 0, not to 1.
                        if (const ProductInfo *product = products.find(step.line.itemId))
                            lines.push_back({step.line.itemId, product, roundGrams(step.net, product->digits)});
                    });
                it = walked.insert(cell.card, {from, lines.size()});
            }
            // Repeats the stored lines for this cell; only the day and the meal differ between two
            // plannings of the same card.
            for (size_t i = it->first; i < it->second; ++i)
                sink(cell, type, lines[i].pid, *lines[i].product, lines[i].grams);
        }
    }
}

std::vector<PlannedProduct> plannedProducts(costing::CardExpander &expander, dao::Database &db, int typeMenuId,
                                            int typeId, const QList<int> &days)
{
    const ProductTable products(db);
    const QString tname = db.scalar(QStringLiteral("select tname from type_menu where id = ?"), {typeMenuId}).toString();
    std::vector<PlannedProduct> out;
    std::vector<PlanType> types = typesOnAllowance(db, typeMenuId);
    // Leaves the asked type if it is on allowance in this plan-menu. Otherwise the list is empty,
    // walkPlanned() returns at once and so does the result.
    std::erase_if(types, [typeId](const PlanType &t) { return t.id != typeId; });
    walkPlanned(expander, db, products, typeMenuId, types, days,
                [&](const PlanCell &cell, const PlanType &type, int pid, const ProductInfo &product, double grams) {
                    out.push_back({type.id, pid, product.name, grams, cell.dname, type.shname, cell.meal,
                                   tname, cell.day});
                });
    return out;
}

// Identifies repeated norm rows. The norm is compared exactly, and the group name with its letter
// case.
struct NormKey {
    int typeId;
    int productId;
    QString gname;
    double norm;
    bool operator==(const NormKey &o) const
    {
        return typeId == o.typeId && productId == o.productId && norm == o.norm && gname == o.gname;
    }
};

size_t qHash(const NormKey &k, size_t seed = 0)
{
    // Built from the same four fields operator== compares, so equal keys get equal hashes.
    return qHashMulti(seed, k.typeId, k.productId, k.gname, k.norm);
}

}  // namespace

QString analysisNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    // Values the lists round to at most two decimals are written directly.
    const double hundredths = std::round(value * 100.0);
    // Tests whether the value lies within rounding noise of whole hundredths. The bound of 1e12
    // keeps the hundredths within a qint64 and the digits within the buffer; other values go to
    // dao::numberText() below.
    if (std::fabs(value) < 1e12 && std::fabs(value * 100.0 - hundredths) < 1e-7) {
        // Written right to left into a buffer, so the text is allocated once.
        qint64 n = qint64(std::fabs(hundredths));
        char16_t buffer[32];
        char16_t *end = buffer + std::size(buffer), *p = end;
        // Trailing zeros are left out: 12.5 has 50 cents and is written "12,5", 1.05 has 5 cents
        // and keeps its inner zero as "1,05", and 7 gets no comma at all.
        if (const int cents = int(n % 100)) {
            if (cents % 10)
                *--p = char16_t(u'0' + cents % 10);
            *--p = char16_t(u'0' + cents / 10);
            *--p = u',';
        }
        n /= 100;
        // A do loop, so that a value below 1 still gets its leading 0, as in "0,25".
        do {
            *--p = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        if (value < 0)
            *--p = u'-';
        return QString(reinterpret_cast<const QChar *>(p), end - p);
    }
    return dao::numberText(value);
}

double shownNumber(const QString &text)
{
    // The lists' own numbers ("12,5", "-3") read at once; anything else as typed.
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double quick = plain.toDouble(&ok);
    if (ok)
        return quick;
    double value = 0.0;
    // Text that is no number counts as 0, so an empty cell or a blank adds nothing to a sum.
    return dao::parseNumber(text, &value) ? value : 0.0;
}

QString oneLine(const QString &text)
{
    // The line breaks replaced are pairs of \r\n, so a text without \r has none to replace and is
    // returned as it is.
    if (!text.contains(QLatin1Char('\r')))
        return text;  // shared, not copied
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return out;
}

// --- Analysis period ------------------------------------------------------------------------

AnalysisPeriod readAnalysisPeriod(dao::Database &db, int typeMenuId)
{
    AnalysisPeriod p;
    dao::Recordset rs =
        db.snapshot(QStringLiteral("select alldays, sDay, countDays from type_menu where id = ?"), {typeMenuId});
    // An unknown menu type returns the defaults with found not set; callers test found before
    // using the other fields.
    if (rs.eof())
        return p;
    p.found = true;
    p.allDays = dao::numberValue(rs.value(0)) != 0;
    p.startDay = intOf(rs.value(1));
    p.dayCount = intOf(rs.value(2));
    return p;
}

void saveAnalysisPeriod(dao::Database &db, int typeMenuId, const AnalysisPeriod &period)
{
    // For all days only the flag is written. The stored start day and count stay in the table and
    // are read back by the next readAnalysisPeriod().
    if (period.allDays)
        db.execute(QStringLiteral("update type_menu set alldays = -1 where id = ?"), {typeMenuId});
    else
        db.execute(QStringLiteral("update type_menu set alldays = 0, sDay = ?, countDays = ? where id = ?"),
                   {period.startDay, period.dayCount, typeMenuId});
}

QList<int> analysedDays(dao::Database &db, int typeMenuId)
{
    QList<int> ids;
    const AnalysisPeriod p = readAnalysisPeriod(db, typeMenuId);
    // The empty list is the sign for no restriction: walkPlanned() and the nutrient query leave
    // out their day condition, and analysisDayDivisor() counts the days of the plan-menu.
    if (!p.found || p.allDays || p.dayCount <= 0)
        return ids;
    // Days follow each other by id, and the count is of existing days, not of id steps. With days
    // 11, 12, 15 and 16, start 12 and count 2 give 12 and 15.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id from days where id_type_menu = ? and id >= ? order by id limit ?"),
        {typeMenuId, p.startDay, p.dayCount});
    for (; !rs.eof(); rs.moveNext())
        ids.append(intOf(rs.value(0)));
    return ids;
}

QString AnalysedDaysFilter(dao::Database &db, int typeMenuId, int form)
{
    const QList<int> days = analysedDays(db, typeMenuId);
    if (days.isEmpty())
        return {};
    // The form chooses the column name that fits the query the text is put into. Days 12 and 13
    // with form 1 give "(id=12 or id=13)"; without a restriction the text is empty and not a
    // condition that is always true.
    const QString test = form == 0 ? QStringLiteral("id_day =") : form == 1 ? QStringLiteral("id=") : QStringLiteral("d.id=");
    QStringList parts;
    for (int id : days)
        parts.append(test + QString::number(id));
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

int analysisDayDivisor(dao::Database &db, int typeMenuId, const QList<int> &days)
{
    // An empty list means the days of the whole plan-menu, so they are counted in the table. The
    // result is 0 for a plan-menu without days, which the caller has to check before dividing.
    if (!days.isEmpty())
        return int(days.size());
    return intOf(db.scalar(QStringLiteral("select count(id) from days where id_type_menu = ?"), {typeMenuId}));
}

std::optional<QString> analysisPeriodCaption(dao::Database &db, int typeMenuId)
{
    const AnalysisPeriod p = readAnalysisPeriod(db, typeMenuId);
    if (!p.found)
        return std::nullopt;
    if (p.allDays)
        return QStringLiteral("План-меню проанализирован по всем дням");
    const QString day = db.scalar(QStringLiteral("select dname from days where id = ?"), {p.startDay}).toString();
    // The start day may have been deleted or have no name; the caption then asks the user to set
    // the period again.
    if (day.isEmpty())
        return QStringLiteral("Необходимо произвести изменения в настройках для анализа. Нажмите кнопку \"Параметры\".");
    return QStringLiteral("План-меню проанализирован с \"") + day + QStringLiteral("\" на количество дней равное ")
        + QString::number(p.dayCount) + QLatin1Char('.');
}

QList<DayItem> analysedDayItems(dao::Database &db, int typeMenuId)
{
    const QList<int> days = analysedDays(db, typeMenuId);
    QList<DayItem> items;
    // The names come from the plan days, and the analysed ids only filter them, so the order is
    // that of loadPlanDays().
    for (const PlanDay &d : loadPlanDays(db, typeMenuId))
        if (days.isEmpty() || days.contains(d.id))
            items.append({d.id, d.name});
    // The last entry stands for the whole period; normsDetailList() takes a negative day id as
    // that choice.
    items.append({-1, days.isEmpty() ? QStringLiteral("Все дни ПМ") : QStringLiteral("Все дни по настройкам")});
    return items;
}

// Fills the form from the stored period and the plan days. On false, for an unknown menu type, the
// fields keep their former values.
bool PeriodForm::load(dao::Database &db, int typeMenuId)
{
    m_stored = readAnalysisPeriod(db, typeMenuId);
    if (!m_stored.found)
        return false;
    allDays = m_stored.allDays;
    m_days.clear();
    for (const PlanDay &d : loadPlanDays(db, typeMenuId))
        m_days.append({d.id, d.name});
    int index = -1;
    // A stored start day of 0 or less is not searched for at all, since the condition fails before
    // the first step.
    for (int i = 0; m_stored.startDay > 0 && i < m_days.size(); ++i)
        if (m_days.at(i).id == m_stored.startDay)
            index = i;
    // A start day that is not among the plan days falls back to the first one; with no days the
    // index stays -1.
    if (index < 0 && !m_days.isEmpty())
        index = 0;
    m_dayIndex = -1;
    m_maxCount = 1;
    if (index >= 0)
        chooseDay(index);
    const int stored = m_stored.dayCount;
    // Set after chooseDay(), which may have changed the count on the basis of a former value. A
    // stored count that is not positive or exceeds the number of days becomes 1.
    m_count = stored > 0 && stored <= m_days.size() ? stored : 1;
    return true;
}

void PeriodForm::chooseDay(int index)
{
    m_dayIndex = index >= 0 && index < m_days.size() ? index : -1;
    if (m_dayIndex < 0)
        return;
    // The count cannot run past the last day: with 10 days and index 7 the limit is 3, and a count
    // of 5 falls back to 1. An index out of range has returned above and leaves limit and count
    // alone.
    m_maxCount = std::max(1, int(m_days.size()) - m_dayIndex);
    if (m_count > m_maxCount)
        m_count = 1;
}

void PeriodForm::up()
{
    if (m_count < m_maxCount)
        ++m_count;
}

void PeriodForm::down()
{
    if (m_count > 1)
        --m_count;
}

AnalysisPeriod PeriodForm::result() const
{
    // Starts from the stored period, so choosing all days hands back the former start day and
    // count unchanged.
    AnalysisPeriod p = m_stored;
    p.allDays = allDays;
    if (!allDays) {
        p.startDay = m_dayIndex >= 0 ? m_days.at(m_dayIndex).id : 1;
        p.dayCount = m_count;
    }
    return p;
}

// --- Planned product quantities -------------------------------------------------------------

std::vector<PlannedProduct> ПродПлан(costing::CardExpander &expander, dao::Database &db, int typeMenuId, int typeId,
                                     const QList<int> &days)
{
    return plannedProducts(expander, db, typeMenuId, typeId, days);
}

// Sums the lines of one consumer type per meal and product over the whole plan-menu. It passes an
// empty day list, so the stored analysis period has no influence here.
std::vector<PlannedProduct> ПродПланАнализ(costing::CardExpander &expander, dao::Database &db, int typeMenuId,
                                           int typeId)
{
    const std::vector<PlannedProduct> lines = ПродПлан(expander, db, typeMenuId, typeId, {});
    std::vector<PlannedProduct> out;
    // Holds row numbers and not pointers, since out may move while it grows.
    QHash<QPair<int, int>, size_t> at;  // (meal, product) -> row
    for (const PlannedProduct &p : lines) {
        const QPair<int, int> key{p.id_eating, p.pid};
        const auto it = at.constFind(key);
        if (it != at.constEnd()) {
            out[*it].plano += p.plano;
            continue;
        }
        at.insert(key, out.size());
        // The first line of a meal and product becomes the sum row. Its day is cleared because the
        // row stands for several days.
        PlannedProduct sum = p;
        sum.did = 0;
        sum.dname.clear();
        out.push_back(sum);
    }
    // Products whose names compare equal stay apart as separate rows and keep the order in which
    // they were met.
    std::stable_sort(out.begin(), out.end(), [](const PlannedProduct &a, const PlannedProduct &b) {
        if (a.id_eating != b.id_eating)
            return a.id_eating < b.id_eating;
        return textLess(a.pname, b.pname);
    });
    return out;
}

// --- Plan-menu against the norms ------------------------------------------------------------

NormsAnalysis BuildNormsAnalysis(dao::Database &db, int typeMenuId, costing::CardExpander *expander)
{
    NormsAnalysis a;
    a.typeMenuId = typeMenuId;
    a.days = analysedDays(db, typeMenuId);
    a.divisor = analysisDayDivisor(db, typeMenuId, a.days);

    // An expander handed in is used as it is; otherwise one is made here, with its data loaded
    // ahead, and lives until the function returns.
    std::optional<costing::CardExpander> own;
    if (!expander) {
        own.emplace(db);
        own->preloadAll();
        expander = &*own;
    }
    const ProductTable products(db);
    // Must not be resized from here on: pairAt() works out the place of a type from its address,
    // and currentType points into this vector.
    const std::vector<PlanType> types = typesOnAllowance(db, typeMenuId);
    // The tables for (type, product) pairs are flat, with a row of productCount slots for each
    // type. With 200 products, slot 5 of the third type is at 2 * 200 + 5 = 405.
    const size_t productCount = size_t(products.size());
    // Per consumer type (its place in types) and product slot.
    auto pairAt = [&](const PlanType &type, int slot) { return size_t(&type - types.data()) * productCount + size_t(slot); };
    // Filled by flushType() and read in the norm loop below, so the walk has to be finished before
    // the norms are read.
    std::vector<int> totalAt(types.size() * productCount, -1);  // the pair's row in a.totals; -1: not planned
    std::vector<char> named(productCount, false);                // in a.productNames
    // The lines summed per day, consumer type and product as the walk goes
    // (a type's cells come in day order): grams by product slot, and the
    // products of the current day in the order they were first met.
    std::vector<double> dayTotals(productCount, 0.0);
    std::vector<char> met(productCount, false);
    std::vector<std::pair<int, int>> dayProducts;  // (product, slot)
    // The day totals summed again over the analysed days for the current type.
    std::vector<double> typeTotals(productCount, 0.0);
    std::vector<char> typeMet(productCount, false);
    std::vector<std::pair<int, int>> typeProducts;  // (product, slot)
    int currentDay = 0;
    const PlanType *currentType = nullptr;
    // Closes one day of the current type: its sums become planned rows and are added to the type's
    // totals. Just the slots met on that day are reset, which spares a pass over the whole product
    // array for each day.
    auto flush = [&] {
        for (const auto &[pid, slot] : dayProducts) {
            const size_t at = size_t(slot);
            a.planned.push_back({.did = currentDay, .tid = currentType->id, .pid = pid, .grams = dayTotals[at]});
            if (!typeMet[at]) {
                typeMet[at] = true;
                typeProducts.emplace_back(pid, slot);
            }
            typeTotals[at] += dayTotals[at];
            dayTotals[at] = 0.0;
            met[at] = false;
        }
        dayProducts.clear();
    };
    // Closes a type. It needs flush() to have run for the last day, since that is what brings the
    // day into typeTotals.
    auto flushType = [&] {
        if (a.totals.empty())  // the first type done: the others plan about as much
            a.planned.reserve(a.planned.size() * types.size() + 64);
        for (const auto &[pid, slot] : typeProducts) {
            const size_t at = size_t(slot);
            // Notes the place before the row is added, so the index is that of the new row.
            totalAt[pairAt(*currentType, slot)] = int(a.totals.size());
            a.totals.push_back({.did = 0, .tid = currentType->id, .pid = pid, .grams = typeTotals[at]});
            if (!named[at]) {
                named[at] = true;
                // The lookup cannot fail: walkPlanned() passes on products it found in this same
                // table.
                a.productNames.insert(pid, products.find(pid)->name);
            }
            typeTotals[at] = 0.0;
            typeMet[at] = false;
        }
        typeProducts.clear();
    };
    walkPlanned(*expander, db, products, typeMenuId, types, a.days,
                [&](const PlanCell &cell, const PlanType &type, int pid, const ProductInfo &product, double grams) {
                    // A change of day or type closes the sums so far. Rice with lines of 50 and 30
                    // on one day and 20 on the next gives planned rows of 80 and 20 and a total of
                    // 100. currentDay and currentType may change only after the flushes, which
                    // still write under the old ones.
                    if (cell.day != currentDay || &type != currentType) {
                        if (currentType) {
                            flush();
                            if (&type != currentType)
                                flushType();
                        }
                        currentDay = cell.day;
                        currentType = &type;
                        a.dayNames.insert(cell.day, cell.dname);
                        a.typeNames.insert(type.id, type.shname);
                    }
                    const size_t slot = size_t(product.slot);
                    if (!met[slot]) {
                        met[slot] = true;
                        dayProducts.emplace_back(pid, product.slot);
                    }
                    dayTotals[slot] += grams;
                });
    // The walk signals changes, not its end, so the last day and type are closed here. With no
    // lines at all there is nothing to close.
    if (currentType) {
        flush();
        flushType();
    }

    // The norm rows of the consumer types on allowance; rows of other types are no norms here.
    // Norm rows repeated for one consumer type, product, group and norm are one row.
    QSet<NormKey> seen;
    // Most tables repeat no row, so the set of keys stays empty until a (type, product) pair turns
    // up a second time.
    bool keepingKeys = false;
    // The (type, product) pairs named by a norm row so far: by product slot,
    // and apart for products that have no row in products.
    std::vector<char> pairMet(types.size() * productCount, false);
    // Decides which planned products normsResultList() puts under those missing from the norms.
    std::vector<char> productNormed(productCount, false);  // by a type that plans it
    QSet<QPair<int, int>> otherPairsMet;
    // A few group names serve many norm rows: each is decoded once and shared.
    std::vector<std::pair<std::string, QString>> groupNames;
    // Compares the raw bytes before decoding. The QString handed out shares its data among the
    // rows, which seenText() later uses to recognise it by address. Past 64 names further ones are
    // decoded each time, which costs speed but does not change the result.
    auto groupName = [&](QByteArrayView text) -> QString {
        if (!text.data())
            return QString();  // no group name
        const std::string_view raw(text.data(), size_t(text.size()));
        for (const auto &[bytes, name] : groupNames)
            if (bytes == raw)
                return name;
        QString name = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        if (groupNames.size() < 64)
            groupNames.emplace_back(std::string(raw), name);
        return name;
    };
    a.rows.reserve(types.size() * productCount);  // a norm of each product, as a rule
    const double days = a.divisor;
    // Only a starting guess: the id is compared in each row, and a search follows when it does not
    // fit.
    size_t typeAt = 0;  // the type of the row before: rows mostly come grouped by type
    costing::detail::forEachRow(
        db,
        QStringLiteral("select id_type_eating, id_product, norm, gname from norms where id_type_eating is not null"
                       " order by id"),
        {}, [&](const dao::RowReader &st) {
            const int typeId = st.toInt(0);
            if (typeAt >= types.size() || types[typeAt].id != typeId) {
                const auto it = std::find_if(types.begin(), types.end(), [&](const PlanType &t) { return t.id == typeId; });
                // A norm for a type that is not on allowance in this plan-menu is passed over
                // before it can mark any pair.
                if (it == types.end())
                    return;
                typeAt = size_t(it - types.begin());
            }
            const PlanType &type = types[typeAt];
            const int productId = st.toInt(1);
            const ProductInfo *product = products.find(productId);
            bool pairMetBefore;
            int total = -1;
            if (product) {
                const size_t pair = pairAt(type, product->slot);
                pairMetBefore = pairMet[pair];
                pairMet[pair] = true;
                total = totalAt[pair];
                // Set before the test for a null norm below, so even a norm row without a value
                // keeps the product off the list of those missing from the norms.
                if (total >= 0)
                    productNormed[size_t(product->slot)] = true;
            } else {
                // The set has no slot for an unknown product; whether the pair is new shows in
                // whether the set grew.
                const qsizetype before = otherPairsMet.size();
                otherPairsMet.insert({type.id, productId});
                pairMetBefore = otherPairsMet.size() == before;
            }
            if (st.isNull(2))
                return;  // a norm row without a norm names its product, but is no norm
            const double norm = st.toDouble(2);
            QString gname = groupName(st.utf8(3));
            // Only a (type, product) met before can repeat a row: the kept rows'
            // keys are gathered when that first happens, and kept from then on.
            if (pairMetBefore && !keepingKeys) {
                // Rows kept so far are distinct by pair, so taking their keys now loses nothing.
                for (const NormsRow &kept : a.rows)
                    seen.insert({kept.typeId, kept.productId, kept.gname, kept.norm});
                keepingKeys = true;
            }
            if (keepingKeys) {
                const NormKey key{type.id, productId, gname, norm};
                if (seen.contains(key))
                    return;
                seen.insert(key);
            }
            NormsRow &r = a.rows.emplace_back();
            r.typeId = type.id;
            r.productId = productId;
            r.tt = type.shname;
            // Stays null for a product that does not exist; normsResultList() skips such rows when
            // it writes the list.
            if (product && (productId != 0 || !st.isNull(1)))
                r.pp = product->name;  // a null product reads as 0: only then is the type asked
            r.norm = norm;
            r.gname = std::move(gname);
            // The total is rounded before it is divided, and the deviations use the unrounded
            // daily amount. A total of 100 over 3 days is 33.333 a day: plan 33.33, and against a
            // norm of 40 it is 83.33 percent and -6.67.
            const double sum = total >= 0 ? roundGrams(a.totals[size_t(total)].grams, 2) : 0.0;
            // A plan-menu without days has a divisor of 0 and gets a plan of 0.
            const double perDay = days > 0 ? sum / days : 0.0;
            r.plan = roundGrams(perDay, 2);
            // Without a positive norm there is nothing to divide by, so both deviations keep their
            // defaults.
            if (norm > 0) {
                r.otkl = roundGrams(perDay / norm * 100.0, 2);
                r.otklRazn = roundGrams(perDay - norm, 2);
            }
        });
    // Done after the norm loop, since a later norm row may still mark a product. The mark belongs
    // to the product, so one normed type that plans it is enough for the totals of the other types
    // too.
    for (PlannedSum &total : a.totals)
        total.productNormed = productNormed[size_t(products.find(total.pid)->slot)];
    return a;
}

// Completes the group rows of a finished list in place: column 1 gets the sum of the products
// below, column 3 the difference from the norm and column 4 the percentage. It relies on the row
// shapes made by normRow(), groupRow(), productRow() and typeHeader().
void finishNormGroups(std::vector<AnalysisRow> &rows)
{
    auto value = [](const AnalysisRow &r, int column) {
        if (column >= r.cells.size())
            return 0.0;
        const AnalysisCell &c = r.cells.at(column);
        // The stored number is preferred, as it spares reading the shown text back.
        return c.number ? *c.number : shownNumber(c.text);
    };
    const int n = int(rows.size());
    int i = 0;
    while (i < n) {
        AnalysisRow &group = rows[size_t(i)];
        const QString norm = group.text(2);
        // A group row has an empty plan and a norm that is not "-". Titles have no norm and
        // products have a plan; rows of products missing from the norms carry "-" so that they are
        // not taken for groups.
        if (!(group.text(1).isEmpty() && !norm.isEmpty() && norm != QLatin1String("-"))) {
            ++i;
            continue;
        }
        double sum = 0.0;
        int j = i + 1;
        // The first row after the group is taken unseen, the following ones as long as they have a
        // plan. A header, another group or the empty last row ends the run.
        for (bool first = true; j < n && (first || !rows[size_t(j)].text(1).isEmpty()); ++j, first = false)
            sum += value(rows[size_t(j)], 1);
        sum = roundGrams(sum, 2);
        const double normValue = value(group, 2);
        group.cells.resize(std::max<qsizetype>(group.cells.size(), 5));
        group.cells[1] = cell(analysisNumber(sum), true);
        // A norm of 0 gives 0 percent, which falls outside the limits below and makes the row red.
        const double percent = normValue != 0 ? roundGrams(sum / normValue * 100.0, 2) : 0.0;
        group.cells[4] = cell(analysisNumber(percent), true);
        group.cells[3] = cell(analysisNumber(roundGrams(sum - normValue, 2)), true);
        // Products of 30 and 25 against a norm of 50 give 55, a difference of 5 and 110 percent,
        // so the row turns red. Exactly 95 and 105 are still within the limits.
        if (percent > 105 || percent < 95)
            for (int c = 0; c < 5; ++c)
                group.cells[c].red = true;
        // Goes on at the row that ended the run, which may itself be a group.
        i = j;
    }
}

namespace {

AnalysisRow typeHeader(const QString &name, int columns)
{
    QVector<AnalysisCell> cells(columns);
    cells[0] = cell(oneLine(name), true, false, true);
    // Fills the last two columns with blanks; the norm column of a five-column row stays empty, so
    // finishNormGroups() does not take the title for a group.
    for (int c = columns - 2; c < columns && c > 0; ++c)
        cells[c].text = kBlank;
    return row(cells);
}

AnalysisRow normRow(const QString &first, bool bold, const QString &plan, const QString &norm)
{
    // Filled in place: the lists build thousands of these rows.
    AnalysisRow r{QVector<AnalysisCell>(5), {}};
    AnalysisCell *cells = r.cells.data();
    cells[0].text = oneLine(first);
    cells[0].bold = bold;
    cells[1].text = plan;
    cells[2].text = norm;
    cells[2].bold = bold;
    cells[3].text = kBlank;
    cells[4].text = kBlank;
    return r;
}

// A product row with its plan, or a group row with its norm.
AnalysisRow productRow(const QString &name, double plan)
{
    AnalysisRow r = normRow(name, false, analysisNumber(plan), {});
    // Kept beside the text so that finishNormGroups() can add it without parsing.
    r.cells.data()[1].number = plan;
    return r;
}

AnalysisRow groupRow(const QString &name, const QVariant &norm)
{
    // A null norm leaves the cell empty, and finishNormGroups() then does not treat the row as a
    // group.
    AnalysisRow r = normRow(name, true, {}, norm.isNull() ? QString() : analysisNumber(dao::numberValue(norm)));
    if (!norm.isNull())
        r.cells.data()[2].number = dao::numberValue(norm);
    return r;
}

QString normText(const QVariant &norm)
{
    return norm.isNull() ? QString() : analysisNumber(dao::numberValue(norm));
}

// The rank of each text in the program's text order (texts equal but for
// letter case share a rank), so long lists sort on numbers.
std::vector<int> textRanks(const std::vector<QString> &texts)
{
    std::vector<std::pair<dao::TextSortKey, int>> keyed;
    keyed.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        keyed.emplace_back(dao::TextSortKey(texts[i]), int(i));
    std::sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<int> ranks(texts.size());
    int rank = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        // The rank rises only when the key differs from its neighbour's in sorted order. "Каша",
        // "каша" and "Суп" get 0, 0 and 1.
        if (i > 0 && !(keyed[i - 1].first == keyed[i].first))
            ++rank;
        ranks[size_t(keyed[i].second)] = rank;
    }
    return ranks;
}

// A few texts shared by many rows: the id of a text met before by its very
// characters (the same string data) without a lookup by its content; others
// get theirs from lookup(), and the first 64 of them are remembered.
struct SeenText {
    // The address is compared but no reference to the text is held, so the strings must outlive
    // the list; here they belong to the analysis rows, which stay unchanged meanwhile.
    const QChar *data;
    qsizetype size;
    int id;
};
template <typename Lookup>
int seenText(std::vector<SeenText> &seen, const QString &text, Lookup &&lookup)
{
    // Equal text at another address is not found here and goes to lookup(), which has to return
    // the same id for it. The limit of 64 keeps this linear search short.
    for (const SeenText &t : seen)
        if (t.data == text.constData() && t.size == text.size())
            return t.id;
    const int id = lookup();
    if (seen.size() < 64)
        seen.push_back({text.constData(), text.size(), id});
    return id;
}

}  // namespace

// Builds the list over the whole period in two parts: first the planned products missing from the
// norms, then under "Итог" the products by consumer type and norm group. Groups without anything
// planned are shown by one product each.
std::vector<AnalysisRow> normsResultList(dao::Database &db, const NormsAnalysis &a)
{
    std::vector<AnalysisRow> rows;

    // Products planned for consumer types none of which has a norm of them.
    std::vector<std::pair<QString, QString>> unnormed;  // (shname, pname)
    for (const PlannedSum &p : a.totals)
        if (!p.productNormed)
            unnormed.emplace_back(a.typeNames.value(p.tid), a.productNames.value(p.pid));
    std::stable_sort(unnormed.begin(), unnormed.end(), [](const auto &x, const auto &y) {
        const int c = dao::compareText(x.first, y.first);
        return c != 0 ? c < 0 : textLess(x.second, y.second);
    });
    if (!unnormed.empty()) {
        rows.push_back(normRow(QStringLiteral("Продукты, которые есть в ПМ, но нет в нормах"), true, {}, {}));
        QString type;
        bool first = true;
        for (const auto &[shname, pname] : unnormed) {
            if (first || shname != type) {
                rows.push_back(typeHeader(shname, 5));
                type = shname;
                first = false;
            }
            AnalysisRow r = normRow(pname, false, {}, QStringLiteral("-"));
            rows.push_back(r);
        }
    }

    // The planned products of each group, or the first product of a group
    // in which nothing is planned.
    // A group is its consumer type and group name, letter case aside; the few
    // distinct type names and group names are lowered once and numbered.
    // The rows share the few name texts they were read with: a text met
    // before by its very characters skips the lookups.
    struct Names {
        // lowered maps a text as written to its number, and caseless its lower-case form, so
        // spellings that differ in case share a number and are lowered once each. The numbers run
        // from 0 without gaps, which lets them index plannedGroups.
        QHash<QString, int> lowered, caseless;
        std::vector<SeenText> seen;
        int id(const QString &name)
        {
            return seenText(seen, name, [&] {
                auto it = lowered.constFind(name);
                if (it == lowered.constEnd()) {
                    const QString lower = name.toLower();
                    auto c = caseless.constFind(lower);
                    if (c == caseless.constEnd())
                        c = caseless.insert(lower, int(caseless.size()));
                    it = lowered.insert(name, *c);
                }
                return *it;
            });
        }
    } typeNames, groupNames;
    std::vector<std::pair<int, int>> groupKeys;  // of each norm row: (type name, group name)
    groupKeys.reserve(a.rows.size());
    for (const NormsRow &r : a.rows)
        groupKeys.emplace_back(typeNames.id(r.tt), groupNames.id(r.gname));
    // Taken after the loop has numbered the names, because groupOf() uses it as the row width of
    // the flat table and a later new name would shift the places.
    const size_t groupCount = size_t(groupNames.caseless.size());
    auto groupOf = [&](size_t row) { return size_t(groupKeys[row].first) * groupCount + size_t(groupKeys[row].second); };
    std::vector<bool> plannedGroups(size_t(typeNames.caseless.size()) * groupCount, false);
    std::vector<const NormsRow *> result;
    // This pass has to finish before the next one, which asks whether a group has anything planned
    // in any of its rows.
    for (size_t i = 0; i < a.rows.size(); ++i)
        if (a.rows[i].plan > 0) {
            result.push_back(&a.rows[i]);
            plannedGroups[groupOf(i)] = true;
        }
    QHash<QPair<qint64, QString>, const NormsRow *> firstOfGroup;
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const NormsRow &r = a.rows[i];
        if (r.plan > 0 || plannedGroups[groupOf(i)])
            continue;
        // The norm is part of the key, so an unplanned group with two different norms is
        // represented once for each of them.
        const QPair<qint64, QString> key{qint64(groupOf(i)), QString::number(r.norm)};
        const auto it = firstOfGroup.find(key);
        if (it == firstOfGroup.end())
            firstOfGroup.insert(key, &r);
        else if (r.productId < (*it)->productId)
            *it = &r;
    }
    // A hash gives its entries in no fixed order; the sort below puts them into place among the
    // planned rows.
    for (const NormsRow *r : std::as_const(firstOfGroup))
        result.push_back(r);
    // The texts to rank, each taken once: a consumer type's name by its id,
    // a product's name by its id (and whether it exists), a group name by
    // its text. Each row keeps where its three texts are.
    auto productKey = [](const NormsRow *r) { return (qint64(r->productId) << 1) | (r->pp.isNull() ? 1 : 0); };
    std::vector<QString> typeTexts, groupTexts, productTexts;
    QHash<int, int> typeAt;
    QHash<QString, int> groupAt;
    QHash<qint64, int> productAt;
    // The rows share the few group name texts they were read with: a text
    // met before by its very characters skips the lookup.
    std::vector<SeenText> seenGroups;
    std::vector<std::array<int, 3>> places;  // (type, group, product) of each row
    places.reserve(result.size());
    for (const NormsRow *r : result) {
        auto type = typeAt.constFind(r->typeId);
        if (type == typeAt.constEnd()) {
            type = typeAt.insert(r->typeId, int(typeTexts.size()));
            typeTexts.push_back(r->tt);
        }
        const qint64 key = productKey(r);
        auto product = productAt.constFind(key);
        if (product == productAt.constEnd()) {
            product = productAt.insert(key, int(productTexts.size()));
            productTexts.push_back(r->pp.toString());
        }
        const int group = seenText(seenGroups, r->gname, [&] {
            auto it = groupAt.constFind(r->gname);
            if (it == groupAt.constEnd()) {
                it = groupAt.insert(r->gname, int(groupTexts.size()));
                groupTexts.push_back(r->gname);
            }
            return *it;
        });
        places.push_back({*type, group, *product});
    }
    // Comparing text is the costly part of the sort, so each distinct text is ranked once and the
    // rows are then compared by three integers.
    const std::vector<int> typeRank = textRanks(typeTexts), groupRank = textRanks(groupTexts),
                           nameRank = textRanks(productTexts);
    std::vector<std::pair<std::tuple<int, int, int>, const NormsRow *>> keyed;
    keyed.reserve(result.size());
    for (size_t i = 0; i < result.size(); ++i) {
        const std::array<int, 3> &at = places[i];
        // Type before group before product, the nesting the headers below depend on.
        keyed.push_back({{typeRank[size_t(at[0])], groupRank[size_t(at[1])], nameRank[size_t(at[2])]}, result[i]});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        result[i] = keyed[i].second;

    rows.reserve(rows.size() + 2 * result.size() + 2);
    rows.push_back(normRow(QStringLiteral("Итог"), true, {}, {}));
    QString type, group;
    bool haveType = false, haveGroup = false;
    for (const NormsRow *r : result) {
        // Rows without a product name are skipped before the headers are considered, so they
        // cannot open a type or group that would then stay empty.
        if (r->pp.isNull())
            continue;
        if (!haveType || r->tt != type) {
            rows.push_back(typeHeader(r->tt, 5));
            type = r->tt;
            haveType = true;
            // A new type starts its groups anew, even when its first group has the same name as
            // the last one before it.
            haveGroup = false;
        }
        if (!haveGroup || r->gname != group) {
            // The group takes its norm from the first of its rows that is written.
            rows.push_back(groupRow(r->gname, r->norm));
            group = r->gname;
            haveGroup = true;
        }
        rows.push_back(productRow(r->pp.toString(), r->plan));
    }
    rows.push_back(row(QVector<AnalysisCell>(5)));
    // Needs the complete list, as the sum of a group comes from the rows after it.
    finishNormGroups(rows);
    return rows;
}

// Lists planned products with norms for one day, or for each analysed day when dayId is negative.
// The amounts are sums per day and are not divided by the number of days, unlike those of
// normsResultList().
std::vector<AnalysisRow> normsDetailList(dao::Database &db, const NormsAnalysis &a, int dayId)
{
    const bool allDays = dayId < 0;
    // The planned grams per day, consumer type and product.
    struct Sum {
        int did = 0;
        QString dname;
        QString shname;
        QString pname;
        double plan = 0.0;
    };
    std::map<std::tuple<int, int, int>, Sum> sums;  // (day, type, product)
    for (const PlannedSum &p : a.planned) {
        if (!allDays && p.did != dayId)
            continue;
        Sum &s = sums[{p.did, p.tid, p.pid}];
        s.did = p.did;
        s.dname = a.dayNames.value(p.did);
        s.shname = a.typeNames.value(p.tid);
        s.pname = a.productNames.value(p.pid);
        s.plan += p.grams;
    }
    struct Norm {
        QVariant norm;
        QString gname;
    };
    // Keeps a list for each pair, since a product may have several norms, for example in different
    // groups. Each of them leads to a line of its own.
    QHash<QPair<int, int>, QList<Norm>> norms;  // (type, product)
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select n.id_type_eating, n.id_product, n.norm, n.gname from norms as n"
                           " join type_eating as t on t.id = n.id_type_eating"
                           " where t.id_type_menu = ? and t.status = -1 and n.norm is not null order by n.id"),
            {a.typeMenuId});
        for (; !rs.eof(); rs.moveNext())
            norms[{intOf(rs.value(0)), intOf(rs.value(1))}].append({rs.value(2), rs.value(3).toString()});
    }
    struct Line {
        QString dd, ss, pp, gname;
        double plan = 0.0;
        QVariant norm;
    };
    std::vector<Line> lines;
    QSet<QString> distinct;
    for (const auto &[key, s] : sums) {
        // Rounded before the test, so an amount of 0.004 becomes 0 and is left out.
        const double plan = roundGrams(s.plan, 2);
        if (!(plan > 0))
            continue;
        // A product without a norm has an empty list here and so does not appear in this view.
        for (const Norm &n : norms.value({std::get<1>(key), std::get<2>(key)})) {
            // The day name is left empty when one day is shown, which also suppresses the day
            // header further down.
            Line l{allDays ? s.dname : QString(), s.shname, s.pname, n.gname, plan, n.norm};
            // The zero character separates the fields, so that "ab" with "c" and "a" with "bc" do
            // not give the same key. Lines that would look alike are shown once, even if they come
            // from products with different ids.
            const QString k = QStringList{l.dd, l.ss, l.pp, l.gname, analysisNumber(plan), normText(n.norm)}.join(QChar(0));
            if (distinct.contains(k))
                continue;
            distinct.insert(k);
            lines.push_back(l);
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
        // The comparison is by text throughout: days are put in the order of their names, not of
        // their ids.
        for (const auto &[p, q] : {std::pair{&x.dd, &y.dd}, {&x.ss, &y.ss}, {&x.gname, &y.gname}, {&x.pp, &y.pp}})
            if (int c = dao::compareText(*p, *q))
                return c < 0;
        return false;
    });

    std::vector<AnalysisRow> rows;
    QString day, type, group;
    for (const Line &l : lines) {
        if (l.pp.isEmpty())
            continue;
        if (allDays && !l.dd.isEmpty() && l.dd != day) {
            day = l.dd;
            rows.push_back(normRow(l.dd, true, {}, {}));
            group.clear();  // every header starts its groups anew
        }
        if (!l.ss.isEmpty() && l.ss != type) {
            type = l.ss;
            rows.push_back(typeHeader(l.ss, 5));
            group.clear();
        }
        if (!l.gname.isEmpty() && l.gname != group) {
            group = l.gname;
            rows.push_back(groupRow(l.gname, l.norm));
        }
        // Each product row follows its group row directly, as finishNormGroups() needs it.
        rows.push_back(productRow(l.pp, l.plan));
    }
    rows.push_back(row(QVector<AnalysisCell>(5)));
    finishNormGroups(rows);
    return rows;
}

// --- Distribution of a nutrient over meals ----------------------------------------------------

QStringList nutrientNames()
{
    // The order matches that of the columns in BuildDistributionAnalysis(), where the nutrient
    // serves as index.
    return {QStringLiteral("Калорийность"), QStringLiteral("Белки"), QStringLiteral("Жиры"), QStringLiteral("Углеводы")};
}

DistributionLists BuildDistributionAnalysis(dao::Database &db, int typeMenuId, Nutrient nutrient)
{
    static const char *const columns[] = {"calories", "protein", "fat", "carbohyd"};
    // A column name cannot be bound as a parameter, so it goes into the SQL text; it comes from
    // the fixed table above, and the mask keeps the index within its four entries.
    const QString column = QLatin1String(columns[int(nutrient) & 3]);
    const QList<int> days = analysedDays(db, typeMenuId);
    double share = dao::numberValue(db.scalar(QStringLiteral("select sumdolpotr from type_menu where id = ?"), {typeMenuId}));
    // A stored share of 0 means that the meals are measured against the full 100 percent.
    if (share == 0)
        share = 100;

    // The recommended shares of the meals, by meal.
    struct Share {
        int meal = 0;
        QString ename;
        QString norma;
    };
    std::vector<Share> shares;
    QHash<int, QStringList> normaOfMeal;
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select distinct e.id, e.ename, w.status, w.proz1, w.proz2 from eating as e"
                           " join rasps_call as w on w.id_eating = e.id order by e.id"));
        for (; !rs.eof(); rs.moveNext()) {
            // With the status set the norm is a range such as "20 - 25", otherwise the single
            // value "20".
            QString norma = rs.value(3).isNull() ? QString() : analysisNumber(dao::numberValue(rs.value(3)));
            if (dao::numberValue(rs.value(2)) != 0)
                norma += QStringLiteral(" - ")
                    + (rs.value(4).isNull() ? QString() : analysisNumber(dao::numberValue(rs.value(4))));
            const int meal = intOf(rs.value(0));
            // Rows that are distinct in the table can still give the same text, for example when
            // they differ in an upper limit that is not shown. The meal gets that text once.
            if (normaOfMeal.value(meal).contains(norma))
                continue;
            normaOfMeal[meal].append(norma);
            shares.push_back({meal, rs.value(1).toString(), norma});
        }
    }

    // The amount of the nutrient per day, consumer type and meal.
    struct Amount {
        int did = 0;
        QString dname;
        int tid = 0;
        QString shname;
        int meal = 0;
        QString ename;
        double value = 0.0;
    };
    std::vector<Amount> amounts;
    {
        QVariantList params{typeMenuId};
        QString dayCondition;
        if (!days.isEmpty())
            dayCondition = QStringLiteral(" and pl.id_day in (%1)").arg(placeholders(days, params));
        // The nutrient value counts per 100 of output: an output of 150 and a value of 80 give
        // 120. The left join keeps dishes whose meal does not exist; they arrive with meal 0 and
        // an empty name and still add to the totals.
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select d.id, d.dname, t.id, t.shname, e.id, e.ename, sum(o.output1 * c.%1 / 100)"
                           " from plan_menu as pl join card_recipes as c on c.id = pl.id_card_recipes"
                           " join output as o on o.id_card_recipe = c.id join days as d on d.id = pl.id_day"
                           " join type_eating as t on t.id = o.id_type_eating and t.id_type_menu = d.id_type_menu"
                           " left join eating as e on e.id = pl.id_eating"
                           " where t.status <> 0 and d.id_type_menu = ?%2"
                           " group by d.id, d.dname, t.id, t.shname, e.id, e.ename")
                .arg(column, dayCondition),
            params);
        for (; !rs.eof(); rs.moveNext())
            amounts.push_back({intOf(rs.value(0)), rs.value(1).toString(), intOf(rs.value(2)), rs.value(3).toString(),
                               intOf(rs.value(4)), rs.value(5).toString(), dao::numberValue(rs.value(6))});
    }
    // Scales the part to the share the menu type is to cover. 350 of 1400 is 25 with a share of
    // 100 and 20 with a share of 80. A whole that rounds to 0 gives an empty text, which dataRow()
    // shows in red.
    auto percent = [share](double part, double whole) -> QString {
        const double p = roundGrams(part, 1);
        const double w = roundGrams(whole, 1);
        if (w == 0)
            return {};
        return analysisNumber(roundGrams(p / w * share, 1));
    };
    auto dataRow = [](const QString &ename, const QString &prozz, const QString &norma) {
        const bool red = prozz.isEmpty();
        return row({cell(oneLine(ename), false, red), cell(prozz, false, red), cell(oneLine(norma), false, red)});
    };
    auto header = [](const QString &name, bool red, bool title) {
        return row({cell(oneLine(name), true, red, title), cell(kBlank), cell(kBlank)});
    };

    DistributionLists lists;
    // Over the period: per consumer type and meal against the type's total.
    QHash<int, double> typeTotal;
    // Sums over the days of the period, so the first list shows one figure for each meal and type.
    QHash<QPair<int, int>, double> mealTotal;
    QHash<int, QString> typeName;
    for (const Amount &m : amounts) {
        // Meals without a recommended share add to this total too, though the first list has no
        // row for them.
        typeTotal[m.tid] += m.value;
        mealTotal[{m.tid, m.meal}] += m.value;
        typeName.insert(m.tid, m.shname);
    }
    QList<int> types = typeName.keys();
    std::sort(types.begin(), types.end(), [&](int x, int y) {
        const int c = dao::compareText(typeName.value(x), typeName.value(y));
        // The id decides between equal names, because the keys of a hash come in no fixed order.
        return c != 0 ? c < 0 : x < y;
    });
    QString lastType;
    // Meals form the outer loop and types the inner one, so with several types the type header
    // returns whenever the name changes; with a single type it appears once at the top.
    for (const Share &s : shares) {
        bool any = false;
        for (int t : std::as_const(types)) {
            const auto it = mealTotal.constFind({t, s.meal});
            if (it == mealTotal.constEnd())
                continue;
            any = true;
            if (!typeName.value(t).isEmpty() && typeName.value(t) != lastType) {
                lists.period.push_back(header(typeName.value(t), false, true));
                lastType = typeName.value(t);
            }
            lists.period.push_back(dataRow(s.ename, percent(*it, typeTotal.value(t)), s.norma));
        }
        // A meal with a recommended share but nothing planned is still listed, in red and without
        // a percentage.
        if (!any)
            lists.period.push_back(dataRow(s.ename, {}, s.norma));
    }

    // Day by day, against the day's total of the consumer type.
    QHash<QPair<int, int>, double> dayTotal;
    for (const Amount &m : amounts)
        dayTotal[{m.did, m.tid}] += m.value;
    // Sorted by day id here, so days appear in plan order, with the types by name and the meals by
    // id within them.
    std::stable_sort(amounts.begin(), amounts.end(), [](const Amount &x, const Amount &y) {
        if (x.did != y.did)
            return x.did < y.did;
        if (int c = dao::compareText(x.shname, y.shname))
            return c < 0;
        return x.meal < y.meal;
    });
    QString lastDay;
    lastType.clear();
    bool haveDay = false;
    for (const Amount &m : amounts) {
        if (!haveDay || m.dname != lastDay) {
            lists.byDay.push_back(header(m.dname, true, false));
            lastDay = m.dname;
            haveDay = true;
        }
        if (m.shname != lastType) {
            lists.byDay.push_back(header(m.shname, false, true));
            lastType = m.shname;
        }
        const QString prozz = percent(m.value, dayTotal.value({m.did, m.tid}));
        // Several recommended shares for a meal give a row each with the same percentage. The
        // default list holds one empty text, so a meal without a share still gets its row.
        const QStringList normas = normaOfMeal.value(m.meal, {QString()});
        for (const QString &norma : normas)
            lists.byDay.push_back(dataRow(m.ename, prozz, norma));
    }
    return lists;
}

// --- Dish repeats ---------------------------------------------------------------------------

namespace {

bool dayRepeats(const PlanDishDays &plan, int cardId, int dayId)
{
    // Shared by the dish list and the day list, so a dish is marked in the first exactly by the
    // test that marks its days in the second.
    return plan.repeatedNearby(cardId, dayId, plan.neighbours(dayId), true);
}

}  // namespace

std::vector<AnalysisRow> FillDishRepeatList(dao::Database &db, int typeMenuId)
{
    std::vector<AnalysisRow> rows;
    // Built once for the whole list, so the loop over the dishes asks it and not the database
    // about their days.
    const PlanDishDays plan(db, typeMenuId);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select distinct c.cname, c.number, c.numrec, c.id from plan_menu as p"
                       " join days as d on d.id = p.id_day join card_recipes as c on c.id = p.id_card_recipes"
                       " where d.id_type_menu = ? order by c.cname, c.id"),
        {typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int card = intOf(rs.value(3));
        bool marked = false;
        // One repeated day is enough to mark the dish, so the search stops there. The assignment
        // inside the condition carries the result out of the loop.
        for (int day : plan.daysOf(card))
            if ((marked = dayRepeats(plan, card, day)))
                break;
        // The card id goes with the row, ready for ShowDishRepeatDays(), which takes such an id.
        rows.push_back(row({cell(oneLine(numrecNumber(rs.value(1), rs.value(2))), marked, marked),
                            cell(oneLine(rs.value(0).toString()), marked, marked)},
                           card));
    }
    return rows;
}

std::vector<AnalysisRow> ShowDishRepeatDays(dao::Database &db, int typeMenuId, int cardId)
{
    std::vector<AnalysisRow> rows;
    const PlanDishDays plan(db, typeMenuId);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select d.dname, d.id from plan_menu as p join days as d on d.id = p.id_day"
                       " where p.id_card_recipes = ? and d.id_type_menu = ? order by d.id"),
        {cardId, typeMenuId});
    // One row for each planned row of the dish: planned twice on a day, it shows that day twice.
    // The row carries the day id.
    for (; !rs.eof(); rs.moveNext()) {
        const bool marked = dayRepeats(plan, cardId, intOf(rs.value(1)));
        rows.push_back(row({cell(oneLine(rs.value(0).toString()), marked, marked)}, intOf(rs.value(1))));
    }
    return rows;
}

// --- Products by dishes ---------------------------------------------------------------------

std::vector<ProductUse> ПродуктыПлана(costing::CardExpander &expander, dao::Database &db, int typeMenuId)
{
    // Two sources fill this list: products written directly on a planned card, with cidpr 0, and
    // products reached through nested cards, with cidpr naming the planned card.
    // productDetailList() tells them apart by that value.
    std::vector<ProductUse> uses;
    // The products listed on the planned cards themselves, once per day and card.
    {
        dao::Recordset rs = db.snapshot(
            QStringLiteral("select distinct p.id, p.pname, d.id, c.id from products as p"
                           " join recipes as r on r.id_product = p.id"
                           " join plan_menu as pm on pm.id_card_recipes = r.id_card_recipes"
                           " join card_recipes as c on c.id = pm.id_card_recipes"
                           " join days as d on d.id = pm.id_day"
                           " where r.iscomment <> -1 and r.iscard = 0 and r.isvariant <> -1 and d.id_type_menu = ?"
                           " order by p.pname"),
            {typeMenuId});
        for (; !rs.eof(); rs.moveNext())
            uses.push_back({intOf(rs.value(0)), rs.value(1).toString(), intOf(rs.value(2)), intOf(rs.value(3)), 0});
    }
    // Nested cards, for every planned row whose dish some consumer type on
    // allowance has an output of.
    const ProductTable products(db);
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select pm.id_day, pm.id_card_recipes from plan_menu as pm join days as d on d.id = pm.id_day"
                       " join card_recipes as c on c.id = pm.id_card_recipes"
                       " where d.id_type_menu = ? and exists (select 1 from type_eating as t join output as o"
                       " on o.id_type_eating = t.id where t.id_type_menu = d.id_type_menu and t.status = -1"
                       " and o.id_card_recipe = pm.id_card_recipes) order by pm.id"),
        {typeMenuId});
    for (; !rs.eof(); rs.moveNext()) {
        const int day = intOf(rs.value(0));
        const int planned = intOf(rs.value(1));
        for (const costing::RecipeLine &line : expander.linesOf(planned)) {
            // Direct products were taken by the query above, so only lines that are cards matter
            // here. A card that lists itself is skipped.
            if (!line.isCard || line.isComment || line.isVariant || line.itemId == planned)
                continue;
            // A product stands once in each card it is reached through.
            QSet<QString> seen;
            // The output of 100 is merely a value to start the walk with: the sink uses the line
            // and path of a step, not its grams.
            expander.walk(line.itemId, 100.0, [&](const costing::CardExpander::Step &step) {
                const ProductInfo *product = products.find(step.line.itemId);
                if (!product)
                    return;
                // The key is the product followed by the cards on the way, such as "5>12>30", so
                // the same product reached by another path is kept as a separate use.
                QString key = QString::number(step.line.itemId);
                for (int c : step.path)
                    key += QLatin1Char('>') + QString::number(c);
                if (seen.contains(key))
                    return;
                seen.insert(key);
                // cid is the card on which the product stands, cidpr the planned card that leads
                // to it.
                uses.push_back({step.line.itemId, product->name, day, step.line.cardId, planned});
            });
        }
    }
    return uses;
}

std::vector<AnalysisRow> productList(const std::vector<ProductUse> &uses)
{
    // Uses repeat a product for many days and cards; here each pair of name and id stays once and
    // is sorted by name, then by id.
    std::vector<std::pair<QString, int>> products;
    QSet<QPair<QString, int>> seen;
    for (const ProductUse &u : uses) {
        if (seen.contains({u.pname, u.pid}))
            continue;
        seen.insert({u.pname, u.pid});
        products.emplace_back(u.pname, u.pid);
    }
    std::stable_sort(products.begin(), products.end(), [](const auto &x, const auto &y) {
        const int c = dao::compareText(x.first, y.first);
        return c != 0 ? c < 0 : x.second < y.second;
    });
    std::vector<AnalysisRow> rows;
    for (const auto &[name, id] : products)
        rows.push_back(row({cell(oneLine(name))}, id));
    return rows;
}

std::vector<AnalysisRow> productDetailList(dao::Database &db, const std::vector<ProductUse> &uses, int productId)
{
    struct Card {
        QString numrecNumber;
        QString name;
    };
    // Cards and days recur in the uses, so what was found is kept by id and read from the database
    // once.
    QHash<int, Card> cards;
    QHash<int, QString> dayNames;
    auto cardOf = [&](int id) -> std::optional<Card> {
        auto it = cards.constFind(id);
        if (it == cards.constEnd()) {
            dao::Recordset rs =
                db.snapshot(QStringLiteral("select number, numrec, cname from card_recipes where id = ?"), {id});
            // A card that does not exist gives no value and is not remembered; the caller drops
            // the use.
            if (rs.eof())
                return std::nullopt;
            it = cards.insert(id, {numrecNumber(rs.value(0), rs.value(1)), rs.value(2).toString()});
        }
        return *it;
    };
    auto dayOf = [&](int id) -> std::optional<QString> {
        auto it = dayNames.find(id);
        if (it == dayNames.end()) {
            const QVariant name = db.scalar(QStringLiteral("select dname from days where id = ?"), {id});
            // A null may mean a day without a name or no such day, so the second query tells them
            // apart. A nameless day is kept and later shown as a blank.
            if (name.isNull() && db.scalar(QStringLiteral("select count(*) from days where id = ?"), {id}).toInt() == 0)
                return std::nullopt;
            it = dayNames.insert(id, name.toString());
        }
        return *it;
    };
    struct Line {
        int did;
        QString dname;
        Card card;
        int cidpr;
    };
    std::vector<Line> lines;
    for (const ProductUse &u : uses) {
        if (u.pid != productId)
            continue;
        const std::optional<Card> card = cardOf(u.cid);
        const std::optional<QString> day = dayOf(u.did);
        if (!card || !day)
            continue;
        lines.push_back({u.did, *day, *card, u.cidpr});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
        if (x.did != y.did)
            return x.did < y.did;
        return textLess(x.card.name, y.card.name);
    });
    auto described = [](const Card &c) { return oneLine(c.numrecNumber) + kBlank + oneLine(c.name); };
    std::vector<AnalysisRow> rows;
    for (const Line &l : lines) {
        QString main, nested = kBlank;
        // A nested use shows the planned dish in the second column and the card holding the
        // product in the third. A direct use has its own card in the second column and a blank in
        // the third.
        if (l.cidpr > 0) {
            const std::optional<Card> planned = cardOf(l.cidpr);
            main = planned ? described(*planned) : QString();
            nested = described(l.card);
        } else {
            main = described(l.card);
        }
        rows.push_back(row({cell(l.dname.isEmpty() ? kBlank : oneLine(l.dname)), cell(main), cell(nested)}, l.did));
    }
    return rows;
}

}  // namespace planmenu
