#pragma once
// Product prices per gram: the receipt price of the latest counting lot and
// the planned price. One rule each, shared by every cost.

#include <QtCore/QDate>
#include <QtCore/QHash>

#include <QtCore/QByteArray>

#include <optional>
#include <vector>

namespace dao {
class Database;
class RowReader;
}  // namespace dao

namespace costing {

// The receipt price on a date. Lots count and are dated by the one lot rule
// (costing/stocklots.h): an opening lot (`storage`.`status` on) by its
// `rddate` or 01.01.1990 when that is empty; any other lot when its receipt
// is approved, by the receipt's `rdate`.
// The latest counting lot date on or before the date (of one storage when
// storageId is not 0) sets the price: the highest lot `cost` / unit `koef`
// among the lots of that date, unrounded. A product without such a lot has
// no price.
// A book keeps each product's lot prices by day as it reads them, so one
// book serves a run over several dates (setDate) without a second read.
class ReceiptPriceBook {
public:
    ReceiptPriceBook(dao::Database &db, const QDate &date, int storageId = 0);
    // Reads the prices of every product in one pass.
    void preloadAll();
    // Reads the prices on the book's date of these products at once (the
    // products of a run over many cards): the lots are read newest day first
    // until all but a few of them have met their latest day, and those few
    // read their own lots. Any other product is read when asked.
    void preloadFor(const std::vector<int> &productIds);
    std::optional<double> pricePerGram(int productId);
    const QDate &date() const { return m_date; }
    int storageId() const { return m_storageId; }
    // Prices on another date from the lots already read.
    void setDate(const QDate &date);

    // The highest price per gram among the priced lots of one day (none
    // when no lot of that day has a price).
    struct DayPrice {
        char day[11];  // 'YYYY-MM-DD'
        std::optional<double> price;
    };

private:
    void readLots(const std::vector<int> *products);  // every product when none
    void readKoefs();
    // The price per gram of a lot row (cost in column 2, unit in column 3).
    std::optional<double> lotPrice(const dao::RowReader &st) const;

    dao::Database &m_db;
    QDate m_date;
    QByteArray m_limit;  // the date as 'YYYY-MM-DD'
    int m_storageId;
    QHash<int, std::vector<DayPrice>> m_history;  // by product, in day order
    QHash<int, std::optional<double>> m_prices;   // on the book's date
    QHash<int, double> m_koefs;  // ed_izmer: id -> koef, units with a factor only
    bool m_koefsRead = false;
    bool m_allLoaded = false;
};

// The planned price: `products`.`plpris` / `koef` of the product's unit;
// empty or a unit without koef counts 0.
class PlannedPriceBook {
public:
    explicit PlannedPriceBook(dao::Database &db);
    void preloadAll();
    double pricePerGram(int productId);

private:
    dao::Database &m_db;
    QHash<int, double> m_prices;
    bool m_allLoaded = false;
};

// True when some product has a planned price.
bool anyPlannedPrice(dao::Database &db);

}  // namespace costing
