#pragma once
// Seasonal losses of products (`SEZON`): the gross weight that gives the
// same edible weight as in the season of the lowest loss.

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QVector>

namespace dao { class Database; }

namespace costing {

// One loss window: whole months, counted from 0 (January); 12 reads as
// January. A window whose first month comes after its last runs over the
// year end (November to February).
struct SeasonWindow {
    int firstMonth = 0;  // MES_N
    int lastMonth = 0;   // MES_O
    double percent = 0;  // PROZ
    bool containsMonth(int month) const;  // 0 = January
};

// A loss period as stored: first day and month, last day and month (months
// 0 to 11). A period whose end comes before its start runs over the year end.
struct SeasonPeriod {
    int firstDay = 0;    // DAY_N
    int firstMonth = 0;  // MES_N
    int lastDay = 0;     // DAY_O
    int lastMonth = 0;   // MES_O
};
// Whether two periods share at least one day of the year.
bool seasonPeriodsMeet(const SeasonPeriod &a, const SeasonPeriod &b);

// The gross for `date` from the windows sorted by percent (lowest first):
// Round((100 - lowest) * q / (100 - current), 2), current being the percent
// of the first window that contains the date (0 when none). No windows, or a
// current loss of 100 % or more: q unchanged.
double seasonalBrutto(const QVector<SeasonWindow> &windowsByPercent, const QDate &date, double q);
// The same in two steps, for many quantities of one product on one date:
// the percents that decide, then the gross of a quantity.
struct SeasonalLoss {
    bool any = false;      // the product has windows
    double lowest = 0.0;   // the percent of the first window
    double current = 0.0;  // the percent of the first window holding the date
};
SeasonalLoss seasonalLoss(const QVector<SeasonWindow> &windowsByPercent, const QDate &date);
double seasonalBrutto(const SeasonalLoss &loss, double q);

// The windows of many products, read once (or product by product on demand).
class SeasonalLosses {
public:
    explicit SeasonalLosses(dao::Database &db);
    void preloadAll();
    const QVector<SeasonWindow> &windowsOf(int productId);
    double brutto(const QDate &date, int productId, double q) { return seasonalBrutto(windowsOf(productId), date, q); }

private:
    dao::Database &m_db;
    QHash<int, QVector<SeasonWindow>> m_windows;
    bool m_allLoaded = false;
};

// One product's seasonal gross on the date (reads its windows).
double SeasonalBrutto(dao::Database &db, const QDate &date, int productId, double q);

// Adds the standard loss windows to the products that have none: a name
// containing "картофель" four windows, "морковь" or "свекла" two (the first
// word found decides). Returns the number of rows added; one transaction.
int SeedMissingSeasonalLosses(dao::Database &db);

}  // namespace costing
