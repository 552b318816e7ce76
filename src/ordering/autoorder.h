#pragma once
// Automatic ordering: one order for what the coming plan days of every menu
// type set up for it need for its consumer counts, less the stock on hand.
//
// The run (АвтоСоставЗаказ) first asks the user the start day of every
// settings row (AvtZak) that feeds someone; a cancelled question ends it with
// nothing written. Then, in one transaction, it serves the rows one cycle
// each: the need of the chosen days goes into VREMAUTOZ and, one row per
// product, into VREM_TAB_KOL; today's stock of the products the cycle is the
// first to need goes into the working stock (VREM_OS); the need is set
// against the working stock, which the cycle then lowers, and the shortfalls
// go into VREM_TAB. After the last cycle one approved order is written with
// its lines and one ZAKAZ row per menu type. The work tables keep the last
// run's rows until the next run.

#include "core/options.h"
#include "costing/needqueries.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace dao { class Database; }

namespace ordering {

// The `count` days of an order from `startDay` on, in id order; past the
// last day the walk goes on from the first one (gaps in the ids are simply
// not there). Empty when the start day is not a day of the list.
QList<int> orderDays(const QList<int> &days, int startDay, int count);
// The logged day condition: " pm.id_day = 28 or pm.id_day = 29 ...".
QString dayCondition(const QList<int> &orderDays);
// The day after the last day of an order that started on `lastStart` and
// covered `count` days (wrapping like orderDays); 0 when the last start is
// no longer a day of the list.
int recommendedStartDay(const QList<int> &days, int lastStart, int count);

// The decimals of a rounding rule in the need calculation: 0 -> 5, 1 -> 0,
// 2 -> 1, 3 -> 2, anything else 4.
int ruleDecimals(int rule);
// A portion's gross grams rounded by the product's rule: rule 1 up to a
// whole number, an empty rule to 4 decimals, others by ruleDecimals.
double portionRounding(double grams, const QVariant &rule);
// A row quantity in the product's unit rounded by the rule: rule 1 up to a
// whole number; otherwise the first rounding that is not 0 while the rule
// is raised up to 4 (rule 2: 1, 2, then 4 decimals), else 4 decimals.
double rowRounding(double quantity, int rule);

// Empties the work tables of a run: VREM_TAB, VREM_OS and VREM_TAB_KOL.
void clearWorkTables(dao::Database &db);

// Today's stock of the products in every known storage, by product and lot
// unit, in grams and rounded by the product's rule, added to VREM_OS; a
// used-up lot adds nothing (costing/stocklots.h).
void takeStockSnapshot(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                       const QList<int> &products);

// One cycle's need rows: one per product line of each dish of the days for
// each consumer type counted for the menu type (VREMAUTOZ is rewritten);
// the rows written, in their order.
std::vector<costing::PlanMenuNeedRow> collectNeed(dao::Database &db, int menuTypeId, const QList<int> &orderDays);

// The need per product in its own unit from VREMAUTOZ into VREM_TAB_KOL
// (emptied first); seasonal losses of `today` when the kitchen counts them.
// Each product's rows are summed by consumer count, then in the order they
// were written.
void needPerProduct(dao::Database &db, int storageId, const QDate &today, const core::ProgramOptions &options);
// The same from the rows collectNeed wrote, in its order, without reading
// them back: each row counts as VREMAUTOZ holds it.
void needPerProduct(dao::Database &db, const std::vector<costing::PlanMenuNeedRow> &need, int storageId,
                    const QDate &today, const core::ProgramOptions &options);

// Sets VREM_TAB_KOL against the working stock of the storage (0: every
// storage), appends the shortfalls to VREM_TAB and takes the need out of
// the working stock.
void compareWithStock(dao::Database &db, int storageId, const core::ProgramOptions &options);

struct StartDay {
    int menuTypeId = 0;
    int dayId = 0;
};

// Writes the order from VREM_TAB with its ZAKAZ rows in one transaction;
// the order's id, or nothing when VREM_TAB is empty. Throws dao::Error
// after rolling back.
[[nodiscard]] std::optional<int> writeOrder(dao::Database &db, const QList<StartDay> &startDays, const QDate &today,
                              const core::ProgramOptions &options);

// What the run asks of the windows.
struct StartDayQuestion {
    int menuTypeId = 0;
    QString caption;            // the menu type's name
    QList<int> dayIds;          // the plan days, in id order
    QStringList dayNames;
    int preselected = -1;       // index of the preselected day; -1 none
    QString note;               // the recommendation; empty: no note
};
struct RunHooks {
    // The chosen start day; nothing when the user cancelled.
    std::function<std::optional<int>(const StartDayQuestion &)> chooseStartDay;
    // Shows the order just written.
    std::function<void(int orderId)> showOrder;
};

enum class RunResult { OrderWritten, StockSuffices, Cancelled, Failed };

// The whole run (АвтоСоставЗаказ). Messages go through the prompt service.
RunResult АвтоСоставЗаказ(dao::Database &db, const QDate &today, const core::ProgramOptions &options,
                          const RunHooks &hooks, int *orderId = nullptr);

}  // namespace ordering
