#include "costing/prices.h"

#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace costing {

namespace {

// Lots of one product (or of all) with their counting date (NULL for a lot
// that does not count), their cost and their unit.
QString lotsSql(bool oneProduct, bool oneStorage)
{
    QString sql = QStringLiteral("SELECT s.id_product, ") + lotDateSql(QStringLiteral("s"), QStringLiteral("r"), false) +
                  QStringLiteral(" AS d, s.cost, s.id_ed_izmer FROM storage AS s "
                                 "LEFT JOIN receipt AS r ON r.id = s.id_receipt WHERE 1");
    if (oneProduct)
        sql += QStringLiteral(" AND s.id_product = ?");
    if (oneStorage)
        sql += QStringLiteral(" AND s.IDSS = ?");
    return sql;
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
    readLots(std::nullopt);
    m_allLoaded = true;
}

void ReceiptPriceBook::readLots(std::optional<int> productId)
{
    QVariantList params;
    if (productId)
        params << *productId;
    if (m_storageId != 0)
        params << m_storageId;
    if (!m_koefsRead) {
        // Units with a factor; a lot in any other unit has no price.
        detail::forEachRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer WHERE koef IS NOT NULL AND koef <> 0"), {},
                           [&](sqlite3_stmt *st) {
                               m_koefs.insert(sqlite3_column_int(st, 0), sqlite3_column_double(st, 1));
                           });
        m_koefsRead = true;
    }
    // The counting lots as read, then grouped by product and put in day
    // order: one entry per day, holding the highest price of its priced lots.
    struct Lot {
        int product;
        DayPrice day;
    };
    std::vector<Lot> lots;
    detail::forEachRow(m_db, lotsSql(productId.has_value(), m_storageId != 0), params, [&](sqlite3_stmt *st) {
        const unsigned char *text = sqlite3_column_text(st, 1);
        if (!text || !*text)
            return;  // the lot does not count
        Lot &lot = lots.emplace_back();
        lot.product = sqlite3_column_int(st, 0);
        std::strncpy(lot.day.day, reinterpret_cast<const char *>(text), 10);
        lot.day.day[10] = 0;
        const auto koef = sqlite3_column_type(st, 3) != SQLITE_NULL ? m_koefs.constFind(sqlite3_column_int(st, 3))
                                                                     : m_koefs.constEnd();
        if (sqlite3_column_type(st, 2) != SQLITE_NULL && koef != m_koefs.constEnd())
            lot.day.price = sqlite3_column_double(st, 2) / *koef;
    });
    if (productId)
        m_history[*productId].clear();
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
        readLots(productId);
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
