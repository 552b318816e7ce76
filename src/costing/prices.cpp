#include "costing/prices.h"

#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <cstring>

namespace costing {

namespace {

// A counting lot's day ('YYYY-MM-DD'), as the lot rule of stocklots.h gives it.
struct LotDate {
    char text[11] = {};
};

bool lotDateOf(const unsigned char *day, LotDate *out)
{
    if (!day || !*day)
        return false;
    std::strncpy(out->text, reinterpret_cast<const char *>(day), 10);
    out->text[10] = 0;
    return true;
}

// Lots of one product (or of all) with their counting date (NULL for a lot
// that does not count; lotDateOf takes its day), their cost and their unit.
// The reducer drops the lots after the date.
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

// Keeps, per product, the latest counting date up to the book's date and the
// highest price per gram among the lots of that date.
class Reducer {
public:
    explicit Reducer(const QDate &date) : m_limit(date.toString(Qt::ISODate).toLatin1()) {}
    void offer(int pid, const LotDate &d, bool hasPrice, double price, QHash<int, std::optional<double>> &prices)
    {
        if (std::strcmp(d.text, m_limit.constData()) > 0)
            return;  // after the date
        auto it = m_latest.find(pid);
        const int cmp = it == m_latest.end() ? 1 : std::strcmp(d.text, it->text);
        if (cmp > 0) {
            m_latest.insert(pid, d);
            prices.insert(pid, hasPrice ? std::optional<double>(price) : std::nullopt);
        } else if (cmp == 0 && hasPrice) {
            std::optional<double> &cur = prices[pid];
            if (!cur || price > *cur)
                cur = price;
        }
    }

private:
    QByteArray m_limit;
    QHash<int, LotDate> m_latest;
};

}  // namespace

ReceiptPriceBook::ReceiptPriceBook(dao::Database &db, const QDate &date, int storageId)
    : m_db(db), m_date(date), m_storageId(storageId)
{
}

void ReceiptPriceBook::preloadAll()
{
    m_prices.clear();
    readLots(std::nullopt);
    m_allLoaded = true;
}

void ReceiptPriceBook::load(int productId)
{
    m_prices.remove(productId);
    readLots(productId);
    if (!m_prices.contains(productId))
        m_prices.insert(productId, std::nullopt);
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
    Reducer reducer(m_date);
    detail::forEachRow(m_db, lotsSql(productId.has_value(), m_storageId != 0), params, [&](sqlite3_stmt *st) {
        LotDate d;
        if (!lotDateOf(sqlite3_column_text(st, 1), &d))
            return;
        const auto koef = sqlite3_column_type(st, 3) != SQLITE_NULL ? m_koefs.constFind(sqlite3_column_int(st, 3))
                                                                     : m_koefs.constEnd();
        const bool hasPrice = sqlite3_column_type(st, 2) != SQLITE_NULL && koef != m_koefs.constEnd();
        reducer.offer(sqlite3_column_int(st, 0), d, hasPrice, hasPrice ? sqlite3_column_double(st, 2) / *koef : 0.0,
                      m_prices);
    });
}

std::optional<double> ReceiptPriceBook::pricePerGram(int productId)
{
    auto it = m_prices.constFind(productId);
    if (it != m_prices.constEnd())
        return *it;
    if (m_allLoaded)
        return std::nullopt;
    load(productId);
    return m_prices.value(productId);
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
