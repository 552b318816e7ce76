#include "costing/prices.h"

#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace costing {

namespace {

// Lots (of some products, or of all) with their counting date (NULL for a
// lot that does not count), their cost and their unit.
QString lotsSql(bool someProducts, bool oneStorage)
{
    QString sql = QStringLiteral("SELECT s.id_product, ") + lotDateSql(QStringLiteral("s"), QStringLiteral("r"), false) +
                  QStringLiteral(" AS d, s.cost, s.id_ed_izmer FROM storage AS s "
                                 "LEFT JOIN receipt AS r ON r.id = s.id_receipt WHERE 1");
    if (someProducts)
        sql += QStringLiteral(" AND s.id_product IN (SELECT value FROM json_each(?))");
    if (oneStorage)
        sql += QStringLiteral(" AND s.IDSS = ?");
    return sql;
}

// The same lots by kind, for a read newest day first (same columns). The
// opening lots are few: the index of their status finds them (the two
// comparisons are `status <> 0` in a form an index serves), and the lot rule
// dates them. The receipt lots come newest receipt first through the
// indexes of receipt dates and of lots by receipt, from the receipts dated
// before the given text. `+` keeps the storage from choosing the index.
QString openingLotsSql(bool oneStorage)
{
    QString sql = QStringLiteral("SELECT s.id_product, ") + lotDateSql(QStringLiteral("s"), QStringLiteral("r"), false) +
                  QStringLiteral(" AS d, s.cost, s.id_ed_izmer FROM storage AS s "
                                 "LEFT JOIN receipt AS r ON r.id = s.id_receipt WHERE (s.status < 0 OR s.status > 0)");
    if (oneStorage)
        sql += QStringLiteral(" AND +s.IDSS = ?");
    return sql;
}

QString receiptLotsNewestFirstSql(bool oneStorage)
{
    QString sql = QStringLiteral("SELECT s.id_product, r.rdate AS d, s.cost, s.id_ed_izmer "
                                 "FROM receipt AS r CROSS JOIN storage AS s ON s.id_receipt = r.id "
                                 "WHERE r.rdate < ? AND ") +
                  countingReceiptSql(QStringLiteral("r")) + QStringLiteral(" AND (") +
                  openingLotSql(QStringLiteral("s")) + QStringLiteral(") IS NOT 1");
    if (oneStorage)
        sql += QStringLiteral(" AND +s.IDSS = ?");
    return sql + QStringLiteral(" ORDER BY r.rdate DESC");
}

// The day of a row of the queries above ('YYYY-MM-DD': a stored date and
// time counts on its day); false for a lot that does not count.
bool lotDay(const dao::RowReader &st, char (&day)[11])
{
    const char *text = st.utf8(1).data();
    if (!text || !*text)
        return false;
    std::strncpy(day, text, 10);
    day[10] = 0;
    return true;
}

}  // namespace

ReceiptPriceBook::ReceiptPriceBook(dao::Database &db, const QDate &date, int storageId)
    : m_db(db), m_storageId(storageId)
{
    setDate(date);
}

void ReceiptPriceBook::setDate(const QDate &date)
{
    m_date = date;
    m_limit = date.toString(Qt::ISODate).toLatin1();
    m_prices.clear();
}

void ReceiptPriceBook::preloadAll()
{
    m_prices.clear();
    m_history.clear();
    readLots(nullptr);
    m_allLoaded = true;
}

void ReceiptPriceBook::preloadFor(const std::vector<int> &productIds)
{
    if (m_allLoaded)
        return;
    readKoefs();
    // Each product's latest counting day so far and the best price of that
    // day. The lots come newest day first: a product's first lot sets its
    // day, and a later lot only adds a price of the same day.
    struct Latest {
        char day[11] = {};
        std::optional<double> price;
        bool met = false;
    };
    std::unordered_map<int, Latest> latest;
    latest.reserve(productIds.size());
    for (int id : productIds)
        latest.try_emplace(id);
    size_t unmet = latest.size();
    // The lot of a row, or of an opening lot read before (price only read
    // when it may count).
    auto take = [&](int product, const char *day, const auto &price) {
        const auto it = latest.find(product);
        if (it == latest.end())
            return;
        Latest &l = it->second;
        if (!l.met) {
            l.met = true;
            std::memcpy(l.day, day, sizeof l.day);
            l.price = price();
            --unmet;
        } else if (std::strcmp(l.day, day) == 0) {
            const std::optional<double> p = price();
            if (p && (!l.price || *p > *l.price))
                l.price = p;
        }
    };

    const char *limit = m_limit.constData();
    QVariantList storage;
    if (m_storageId != 0)
        storage << m_storageId;
    struct Lot {
        int product;
        DayPrice day;
    };
    std::vector<Lot> openings;
    detail::forEachRow(m_db, openingLotsSql(m_storageId != 0), storage, [&](const dao::RowReader &st) {
        Lot lot;
        if (!lotDay(st, lot.day.day) || std::strcmp(lot.day.day, limit) > 0)
            return;
        lot.product = st.toInt(0);
        lot.day.price = lotPrice(st);
        openings.push_back(lot);
    });
    std::sort(openings.begin(), openings.end(),
              [](const Lot &a, const Lot &b) { return std::strcmp(a.day.day, b.day.day) > 0; });
    auto opening = openings.cbegin();
    auto takeOpeningFrom = [&](const char *day) {  // the opening lots of this day and later
        for (; opening != openings.cend() && std::strcmp(opening->day.day, day) >= 0; ++opening)
            take(opening->product, opening->day.day, [&] { return opening->day.price; });
    };

    // Receipts dated before the day after the book's date are those of its
    // date and before (dates compare as text; a time sorts after its day).
    // The read stops at the end of a day once all but a few products have
    // met their day: those few read their own lots (the lots of a product
    // seldom received can lie years back).
    const size_t few = latest.size() / 32;
    QVariantList params;
    params << (m_date.isValid() ? m_date.addDays(1).toString(Qt::ISODate) : QString());
    params += storage;
    char current[11] = {};
    bool stopped = false;
    detail::forEachRowWhile(m_db, receiptLotsNewestFirstSql(m_storageId != 0), params, [&](const dao::RowReader &st) {
        const char *day = st.utf8(1).data();
        if (std::strncmp(day, current, 10) != 0) {
            // A new, earlier day: every product met so far has its day.
            if (unmet <= few) {
                stopped = true;
                return false;
            }
            std::strncpy(current, day, 10);
            takeOpeningFrom(current);
        }
        take(st.toInt(0), current, [&] { return lotPrice(st); });
        return true;
    });
    if (!stopped)
        takeOpeningFrom("");
    std::vector<int> rest;
    for (const auto &[product, l] : latest) {
        if (l.met)
            m_prices.insert(product, l.price);
        else if (stopped)
            rest.push_back(product);
        else
            m_prices.insert(product, std::nullopt);
    }
    if (!rest.empty())
        readLots(&rest);
}

void ReceiptPriceBook::readKoefs()
{
    if (m_koefsRead)
        return;
    // Units with a factor; a lot in any other unit has no price.
    detail::forEachRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer WHERE koef IS NOT NULL AND koef <> 0"), {},
                       [&](const dao::RowReader &st) { m_koefs.insert(st.toInt(0), st.toDouble(1)); });
    m_koefsRead = true;
}

std::optional<double> ReceiptPriceBook::lotPrice(const dao::RowReader &st) const
{
    if (st.isNull(2) || st.isNull(3))
        return std::nullopt;
    const auto koef = m_koefs.constFind(st.toInt(3));
    if (koef == m_koefs.constEnd())
        return std::nullopt;
    return st.toDouble(2) / *koef;
}

void ReceiptPriceBook::readLots(const std::vector<int> *products)
{
    QVariantList params;
    if (products) {
        QByteArray ids = "[";
        for (int id : *products) {
            if (ids.size() > 1)
                ids += ',';
            ids += QByteArray::number(id);
        }
        params << QString::fromLatin1(ids + ']');
    }
    if (m_storageId != 0)
        params << m_storageId;
    readKoefs();
    // The counting lots as read, then grouped by product and put in day
    // order: one entry per day, holding the highest price of its priced lots.
    struct Lot {
        int product;
        DayPrice day;
    };
    std::vector<Lot> lots;
    detail::forEachRow(m_db, lotsSql(products != nullptr, m_storageId != 0), params, [&](const dao::RowReader &st) {
        Lot lot;
        if (!lotDay(st, lot.day.day))
            return;  // the lot does not count
        lot.product = st.toInt(0);
        lot.day.price = lotPrice(st);
        lots.push_back(lot);
    });
    if (products) {
        for (int id : *products)
            m_history[id].clear();
    }
    std::sort(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) { return a.product < b.product; });
    for (auto from = lots.begin(); from != lots.end();) {
        const auto to = std::find_if(from, lots.end(), [&](const Lot &l) { return l.product != from->product; });
        std::sort(from, to, [](const Lot &a, const Lot &b) { return std::strcmp(a.day.day, b.day.day) < 0; });
        std::vector<DayPrice> &days = m_history[from->product];
        days.clear();
        for (auto it = from; it != to; ++it) {
            if (!days.empty() && std::strcmp(days.back().day, it->day.day) == 0) {
                std::optional<double> &best = days.back().price;
                if (it->day.price && (!best || *it->day.price > *best))
                    best = it->day.price;
            } else {
                days.push_back(it->day);
            }
        }
        from = to;
    }
}

std::optional<double> ReceiptPriceBook::pricePerGram(int productId)
{
    auto it = m_prices.constFind(productId);
    if (it != m_prices.constEnd())
        return *it;
    auto history = m_history.constFind(productId);
    if (history == m_history.constEnd()) {
        if (m_allLoaded)
            return std::nullopt;
        const std::vector<int> one{productId};
        readLots(&one);
        history = m_history.constFind(productId);
    }
    // The latest counting day on or before the date sets the price.
    std::optional<double> price;
    const char *limit = m_limit.constData();
    const auto after = std::upper_bound(history->begin(), history->end(), limit,
                                        [](const char *limit, const DayPrice &d) { return std::strcmp(limit, d.day) < 0; });
    if (after != history->begin())
        price = std::prev(after)->price;
    m_prices.insert(productId, price);
    return price;
}

PlannedPriceBook::PlannedPriceBook(dao::Database &db) : m_db(db) {}

namespace {
const QString kPlannedFrom = QStringLiteral(
    " FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer");
const QString kPlannedPrice = QStringLiteral("CAST(p.plpris AS REAL) / e.koef");
}

void PlannedPriceBook::preloadAll()
{
    m_prices.clear();
    dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT p.id, ") + kPlannedPrice + kPlannedFrom);
    for (; !rs.eof(); rs.moveNext())
        m_prices.insert(rs.value(0).toInt(), toNumber(rs.value(1)));
    m_allLoaded = true;
}

double PlannedPriceBook::pricePerGram(int productId)
{
    auto it = m_prices.constFind(productId);
    if (it != m_prices.constEnd())
        return *it;
    if (m_allLoaded)
        return 0.0;
    const double p = toNumber(
        m_db.scalar(QStringLiteral("SELECT ") + kPlannedPrice + kPlannedFrom + QStringLiteral(" WHERE p.id = ?"), {productId}));
    m_prices.insert(productId, p);
    return p;
}

bool anyPlannedPrice(dao::Database &db)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM products WHERE plpris <> 0 LIMIT 1")).isNull();
}

}  // namespace costing
