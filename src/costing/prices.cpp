#include "costing/prices.h"

#include "costing/costingoptions.h"
#include "costing/rawquery.h"
#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <cstring>

namespace costing {

namespace {

// The rule of a counting lot, in one place for every read of lots: an
// opening lot (`storage`.`status` on) counts on its `rddate`, or 01.01.1990
// when that is empty; any other lot counts on its receipt's `rdate` when the
// receipt is approved. Dates are compared on their first ten characters, so a
// stored date and time counts on its day. Returns false for a lot that does
// not count.
struct LotDate {
    char text[11] = {};
};

bool countingLotDate(bool opening, const unsigned char *rddate, bool receiptApproved, const unsigned char *rdate,
                     LotDate *out)
{
    const unsigned char *src = nullptr;
    if (opening)
        src = (rddate && *rddate) ? rddate : reinterpret_cast<const unsigned char *>("1990-01-01");
    else if (receiptApproved && rdate && *rdate)
        src = rdate;
    if (!src)
        return false;
    std::strncpy(out->text, reinterpret_cast<const char *>(src), 10);
    out->text[10] = 0;
    return true;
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
    // Receipts and units first, then one pass over the lots without joins.
    struct Receipt {
        bool approved = false;
        QByteArray date;
    };
    QHash<int, Receipt> receipts;
    detail::forEachRow(m_db, QStringLiteral("SELECT id, status, rdate FROM receipt"), {}, [&](sqlite3_stmt *st) {
        const unsigned char *t = sqlite3_column_text(st, 2);
        receipts.insert(sqlite3_column_int(st, 0),
                        {sqlite3_column_int(st, 1) != 0, QByteArray(t ? reinterpret_cast<const char *>(t) : "")});
    });
    QHash<int, double> koefs;
    detail::forEachRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer WHERE koef IS NOT NULL AND koef <> 0"), {},
                       [&](sqlite3_stmt *st) { koefs.insert(sqlite3_column_int(st, 0), sqlite3_column_double(st, 1)); });

    Reducer reducer(m_date);
    QString sql = QStringLiteral("SELECT id_product, status, rddate, id_receipt, cost, id_ed_izmer FROM storage");
    QVariantList params;
    if (m_storageId != 0) {
        sql += QStringLiteral(" WHERE IDSS = ?");
        params << m_storageId;
    }
    detail::forEachRow(m_db, sql, params, [&](sqlite3_stmt *st) {
        const auto r = receipts.constFind(sqlite3_column_int(st, 3));
        const bool hasReceipt = r != receipts.constEnd();
        LotDate d;
        if (!countingLotDate(sqlite3_column_int(st, 1) != 0, sqlite3_column_text(st, 2), hasReceipt && r->approved,
                             hasReceipt ? reinterpret_cast<const unsigned char *>(r->date.constData()) : nullptr, &d))
            return;
        const auto k = koefs.constFind(sqlite3_column_int(st, 5));
        const bool hasPrice = sqlite3_column_type(st, 4) != SQLITE_NULL && k != koefs.constEnd();
        reducer.offer(sqlite3_column_int(st, 0), d, hasPrice, hasPrice ? sqlite3_column_double(st, 4) / *k : 0.0,
                      m_prices);
    });
    m_allLoaded = true;
}

void ReceiptPriceBook::load(int productId)
{
    QString sql = QStringLiteral(
        "SELECT s.status, s.rddate, r.status, r.rdate, s.cost, e.koef FROM storage AS s "
        "LEFT JOIN receipt AS r ON r.id = s.id_receipt LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
        "WHERE s.id_product = ?");
    QVariantList params{productId};
    if (m_storageId != 0) {
        sql += QStringLiteral(" AND s.IDSS = ?");
        params << m_storageId;
    }
    m_prices.remove(productId);
    Reducer reducer(m_date);
    detail::forEachRow(m_db, sql, params, [&](sqlite3_stmt *st) {
        LotDate d;
        if (!countingLotDate(sqlite3_column_int(st, 0) != 0, sqlite3_column_text(st, 1), sqlite3_column_int(st, 2) != 0,
                             sqlite3_column_text(st, 3), &d))
            return;
        const double koef = sqlite3_column_double(st, 5);
        const bool hasPrice = sqlite3_column_type(st, 4) != SQLITE_NULL && koef != 0.0;
        reducer.offer(productId, d, hasPrice, hasPrice ? sqlite3_column_double(st, 4) / koef : 0.0, m_prices);
    });
    if (!m_prices.contains(productId))
        m_prices.insert(productId, std::nullopt);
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
