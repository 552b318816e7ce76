/*
 * Scales a gross weight by the loss percents of a product's season windows. SeasonalLosses reads
 * the windows and keeps them by product, sorted by percent; seasonalLoss picks from them the
 * lowest percent and the one in force on the date, and seasonalBrutto turns the pair into a
 * weight. The sort order matters, because both percents are taken from the front of the list.
 * Stored periods can also be tested for overlap, and SEZON can be filled for products that have no
 * rows there.
 */
#include "costing/seasonal.h"

#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "platform/dao/dao.h"

#include <QtCore/QList>
#include <QtCore/QPair>

#include <algorithm>

namespace costing {

namespace {

int normalMonth(int m) { return m == 12 ? 0 : m; }

const QString kWindowSql = QStringLiteral("SELECT id_PRODUCT, MES_N, MES_O, PROZ FROM SEZON");

SeasonWindow readWindow(const dao::RowReader &st)
{
    SeasonWindow w;
    w.firstMonth = st.toInt(1);
    w.lastMonth = st.toInt(2);
    w.percent = toNumber(st.value(3));
    return w;
}

// Compares the converted numbers; equal percents keep the order of the query, so the same window
// comes first on every read.
void sortByPercent(QVector<SeasonWindow> &v)
{
    std::stable_sort(v.begin(), v.end(),
                     [](const SeasonWindow &a, const SeasonWindow &b) { return a.percent < b.percent; });
}

}  // namespace

bool SeasonWindow::containsMonth(int m) const
{
    const int first = normalMonth(firstMonth);
    const int last = normalMonth(lastMonth);
    if (first < 0 || first > 11 || last < 0 || last > 11)
        return false;
    // November to February is first 10, last 1, so it skips this branch: month 11 passes the first
    // test below, month 0 the second, month 5 neither.
    if (first <= last)
        return m >= first && m <= last;
    return m >= first || m <= last;  // over the year end
}

namespace {

// Day-of-year order of a day and month; any order-keeping number serves,
// since periods are only compared with each other.
int dayKey(int month, int day)
{
    // The factor 32 is above any day number, so months never overlap: 31 January gives 31 and 1
    // February gives 33.
    return month * 32 + day;
}

}  // namespace

bool seasonPeriodsMeet(const SeasonPeriod &a, const SeasonPeriod &b)
{
    auto parts = [](const SeasonPeriod &p) {
        const int s = dayKey(p.firstMonth, p.firstDay);
        const int e = dayKey(p.lastMonth, p.lastDay);
        // A period over the year end is cut in two: 1 November to 28 February has the keys 321 and
        // 60, and becomes 321 to 415 and 0 to 60.
        return s <= e ? QList<QPair<int, int>>{{s, e}} : QList<QPair<int, int>>{{s, 12 * 32 + 31}, {0, e}};
    };
    for (const auto &x : parts(a))
        for (const auto &y : parts(b))
            if (x.first <= y.second && y.first <= x.second)
                return true;
    return false;
}

SeasonalLoss seasonalLoss(const QVector<SeasonWindow> &windows, const QDate &date)
{
    SeasonalLoss loss;
    if (windows.isEmpty())
        return loss;
    loss.any = true;
    loss.lowest = windows.first().percent;
    // An invalid date matches no window: current stays 0 while lowest still counts.
    const int month = date.isValid() ? date.month() - 1 : -1;
    for (const SeasonWindow &w : windows) {
        if (month >= 0 && w.containsMonth(month)) {
            loss.current = w.percent;
            break;
        }
    }
    return loss;
}

double seasonalBrutto(const SeasonalLoss &loss, double q)
{
    // At 100 the divisor below would be zero, above it negative.
    if (!loss.any || loss.current >= 100.0)
        return q;
    // With lowest 25, current 40 and q 100 this is 75 * 100 / 60 = 125.
    return roundTo((100.0 - loss.lowest) * q / (100.0 - loss.current), 2);
}

double seasonalBrutto(const QVector<SeasonWindow> &windows, const QDate &date, double q)
{
    return seasonalBrutto(seasonalLoss(windows, date), q);
}

SeasonalLosses::SeasonalLosses(dao::Database &db) : m_db(db) {}

void SeasonalLosses::preloadAll()
{
    m_windows.clear();
    if (m_db.hasTable(QStringLiteral("SEZON"))) {
        detail::forEachRow(m_db, kWindowSql + QStringLiteral(" ORDER BY id_PRODUCT, PROZ, idSEZ"), {},
                           [&](const dao::RowReader &st) { m_windows[st.toInt(0)].push_back(readWindow(st)); });
        for (auto &v : m_windows)
            sortByPercent(v);
    }
    m_allLoaded = true;
}

const QVector<SeasonWindow> &SeasonalLosses::windowsOf(int productId)
{
    auto it = m_windows.constFind(productId);
    if (it != m_windows.constEnd())
        return *it;
    QVector<SeasonWindow> v;
    // After preloadAll a product not in the hash has no windows, so no query is made; the empty
    // list is stored as well.
    if (!m_allLoaded) {
        detail::forEachRow(m_db, kWindowSql + QStringLiteral(" WHERE id_PRODUCT = ? ORDER BY PROZ, idSEZ"), {productId},
                           [&](const dao::RowReader &st) { v.push_back(readWindow(st)); });
        sortByPercent(v);
    }
    // The reference points into the hash, and a later insert may move it: finish with it before
    // asking for another product.
    return *m_windows.insert(productId, v);
}

double SeasonalBrutto(dao::Database &db, const QDate &date, int productId, double q)
{
    SeasonalLosses losses(db);
    return losses.brutto(date, productId, q);
}

int SeedMissingSeasonalLosses(dao::Database &db)
{
    struct Win { int dayN, mesN, dayO, mesO, proz; };
    // Months count from 0 here too: the first entry runs from 1 September to 31 October at 25
    // percent.
    static const Win potato[] = {{1, 8, 31, 9, 25}, {1, 10, 31, 11, 30}, {1, 0, 29, 1, 35}, {1, 2, 31, 7, 40}};
    static const Win roots[] = {{1, 8, 31, 11, 20}, {1, 0, 31, 7, 25}};

    dao::Recordset rs = db.snapshot(QStringLiteral(
        "SELECT p.id, p.pname FROM products AS p "
        "WHERE NOT EXISTS (SELECT 1 FROM SEZON AS s WHERE s.id_PRODUCT = p.id) ORDER BY p.id"));
    int added = 0;
    dao::Transaction tx(db);
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.value(1).toString().toLower();
        const Win *begin = nullptr;
        const Win *end = nullptr;
        if (name.contains(QStringLiteral("картофель"))) {
            begin = std::begin(potato);
            end = std::end(potato);
        } else if (name.contains(QStringLiteral("морковь")) || name.contains(QStringLiteral("свекла"))) {
            begin = std::begin(roots);
            end = std::end(roots);
        } else {
            continue;
        }
        for (const Win *w = begin; w != end; ++w) {
            db.execute(QStringLiteral("INSERT INTO SEZON (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {rs.value(0).toInt(), w->dayN, w->mesN, w->dayO, w->mesO, w->proz});
            ++added;
        }
    }
    tx.commit();
    return added;
}


}  // namespace costing
