#include "costing/prices.h"

#include "costing/costingoptions.h"
#include "platform/dao/dao.h"

namespace costing {

namespace {

// Every counting lot up to the date with its date and price per gram. The
// dates are compared on their first ten characters, so a stored date and
// time counts on its day.
QString lotsSql(bool oneProduct, bool oneStorage)
{
    QString sql = QStringLiteral(
        "SELECT s.id_product, "
        "CASE WHEN s.status <> 0 THEN COALESCE(NULLIF(substr(s.rddate, 1, 10), ''), '1990-01-01') "
        "ELSE substr(r.rdate, 1, 10) END AS lotdate, "
        "CAST(s.cost AS REAL) / e.koef AS price "
        "FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt "
        "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
        "WHERE (s.status <> 0 OR r.status <> 0)");
    if (oneProduct)
        sql += QStringLiteral(" AND s.id_product = :pid");
    if (oneStorage)
        sql += QStringLiteral(" AND s.IDSS = :st");
    return QStringLiteral("SELECT id_product, lotdate, price FROM (") + sql
           + QStringLiteral(") WHERE lotdate <= :d");
}

}  // namespace

ReceiptPriceBook::ReceiptPriceBook(dao::Database &db, const QDate &date, int storageId)
    : m_db(db), m_date(date), m_storageId(storageId)
{
}

void ReceiptPriceBook::preloadAll()
{
    m_prices.clear();
    QVariantMap params{{QStringLiteral(":d"), m_date.toString(Qt::ISODate)}};
    if (m_storageId != 0)
        params.insert(QStringLiteral(":st"), m_storageId);
    dao::Recordset rs = m_db.snapshot(lotsSql(false, m_storageId != 0), dao::Params(params));
    QHash<int, QString> latest;
    for (; !rs.eof(); rs.moveNext()) {
        const int pid = rs.value(0).toInt();
        const QString d = rs.value(1).toString();
        const QVariant p = rs.value(2);
        auto it = latest.find(pid);
        if (it == latest.end() || d > *it) {
            latest.insert(pid, d);
            m_prices.insert(pid, p.isNull() ? std::nullopt : std::optional<double>(p.toDouble()));
        } else if (d == *it && !p.isNull()) {
            std::optional<double> &cur = m_prices[pid];
            if (!cur || p.toDouble() > *cur)
                cur = p.toDouble();
        }
    }
    m_allLoaded = true;
}

void ReceiptPriceBook::load(int productId)
{
    QVariantMap params{{QStringLiteral(":d"), m_date.toString(Qt::ISODate)}, {QStringLiteral(":pid"), productId}};
    if (m_storageId != 0)
        params.insert(QStringLiteral(":st"), m_storageId);
    const QString sql = QStringLiteral("WITH lots AS (") + lotsSql(true, m_storageId != 0)
                        + QStringLiteral(") SELECT max(price) FROM lots WHERE lotdate = (SELECT max(lotdate) FROM lots)");
    const QVariant v = m_db.scalar(sql, dao::Params(params));
    m_prices.insert(productId, v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()));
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
