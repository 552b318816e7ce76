#pragma once
// Product prices per gram: the receipt price of the latest counting lot and
// the planned price. One rule each, shared by every cost.

#include <QtCore/QDate>
#include <QtCore/QHash>

#include <optional>

namespace dao { class Database; }

namespace costing {

// The receipt price on a date. Lots count and are dated by the one lot rule
// (costing/stocklots.h): an opening lot (`storage`.`status` on) by its
// `rddate` or 01.01.1990 when that is empty; any other lot when its receipt
// is approved, by the receipt's `rdate`.
// The latest counting lot date on or before the date (of one storage when
// storageId is not 0) sets the price: the highest lot `cost` / unit `koef`
// among the lots of that date, unrounded. A product without such a lot has
// no price.
class ReceiptPriceBook {
public:
    ReceiptPriceBook(dao::Database &db, const QDate &date, int storageId = 0);
    // Reads the prices of every product in one pass.
    void preloadAll();
    std::optional<double> pricePerGram(int productId);
    const QDate &date() const { return m_date; }

private:
    void load(int productId);
    void readLots(std::optional<int> productId);  // every product when none

    dao::Database &m_db;
    QDate m_date;
    int m_storageId;
    QHash<int, std::optional<double>> m_prices;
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
