#pragma once
// The expense of a menu-requirement: its expense document is (re)filled from
// the stock lots on the day menu's date, earliest use-by date first (a lot
// without one before the dated lots of its product), then earliest lot date;
// what no lot covers is put on the product's last lot, which then goes
// negative. And the re-posting of the approved menu-requirements after a
// back-dated change in the store-room.

#include "core/options.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace dao { class Database; }
namespace costing { class StockLedger; }

namespace requirement {

// One lot as the allocation sees it: its balance in its own unit and the
// grams in one of its units.
struct AllocationLot {
    int lotId = 0;
    double balance = 0.0;  // work balance in the lot's unit, lowered as lines are placed
    double koef = 0.0;     // grams in one unit of the lot
};

struct AllocationLine {
    int lotId = 0;
    double quantity = 0.0;  // in the lot's unit
};

// Places `needGrams` of one product on its lots, in the order given:
// a lot gives at most its balance, lots without a positive balance are
// passed over, and the rest goes to the last lot (added to the line that lot
// just got, or as a line of its own). Quantities are rounded half to even
// to `digits`; the rest added to an existing line is not rounded. The lots'
// balances are lowered. No lots: no lines.
std::vector<AllocationLine> allocate(std::vector<AllocationLot> &lots, double needGrams, int digits);

struct PostingRequest {
    int dayMenuId = 0;
    int workId = 0;
    int requirementId = 0;   // the saved menu-requirement (0: saving makes one)
    // The saved menu-requirement's own lines are posted, with no working
    // copy (workId is not read), and it is saved in place
    // (saveRequirementInPlace): for a silent posting that keeps statuses.
    bool fromSavedLines = false;
    int storageId = 0;       // lots of this storage only; 0 every storage
    double total = 0.0;      // the menu-requirement's cost, saved with it
    bool silent = false;     // no question; statuses written are "approved"
    bool keepStatuses = false;        // no status is written anywhere
    bool keepDocumentStatus = false;  // an existing document keeps its status
    QDate today = QDate::currentDate();  // the year of a new document's number
    // A re-posting's lot balances carried from day to day; null: the
    // balances are read from the database. The posting reports the lines it
    // writes back to it.
    costing::StockLedger *ledger = nullptr;
};

struct PostingResult {
    bool posted = false;        // false: the user declined at the shortage question
    int documentId = 0;         // the expense document
    bool documentCreated = false;
    int requirementId = 0;      // the saved menu-requirement
    // Products needed that got no line: no counted lot, no grams in the
    // product's unit, or none in the units of all its lots.
    QStringList unissued;
};

// Posts the working copy's expense (the menu-requirement's posting), or the
// saved menu-requirement's when fromSavedLines. Asks
// (unless silent) whether to go on when a product's stock is short; a
// non-silent posting names every needed product it could not issue. The
// document's lines become the new ones (its leading lines that stay the same
// are kept, not written again), the document keeps its number and date; a
// missing document is created on the day menu's date. Then the document's sum and the
// working copy are saved. One transaction.
[[nodiscard]] PostingResult ВыполнитьРасход(dao::Database &db, const PostingRequest &request, const core::ProgramOptions &options);

// The re-posting after a change dated `fromDate`.
struct RepostHooks {
    // Closes the menu-requirement and document windows before the work
    // starts; false when a window with unsaved changes stays open (the
    // re-posting then does nothing and says the lot balances may be wrong).
    std::function<bool()> closePostingWindows;
    std::function<void(int done, int count)> progress;  // before each menu-requirement, from 1
    std::function<void()> progressDone;                 // after the last one
    std::function<void()> refreshListWindow;  // at the end, in every case
};

struct RepostResult {
    int candidates = 0;     // approved menu-requirements dated on or after the date
    bool confirmed = false;
    int reposted = 0;
    QStringList failures;   // what could not be re-posted, one text a menu-requirement
    // The products whose lots the re-posted issues leave below zero, with
    // the shortfall in the lots' unit ("Мука: -1 кг").
    QStringList belowZero;
};

// Posts again, silently and in date order, every approved menu-requirement
// dated on or after `fromDate` (but those of `skipDayMenuId`, the day menu
// just posted, when it is not 0), after two confirmations, each from its
// own saved lines (no working copy is made). Each keeps its status and its
// document's number, date and status, and saves the cost its window would
// show by the day menu's price mode (RequirementWindowTotal); a
// failing one is rolled back alone and reported. Shows the closing message,
// which names the products whose lots the re-posted issues leave below zero.
[[nodiscard]] RepostResult RecalcBatches(dao::Database &db, const QDate &fromDate, int skipDayMenuId,
                           const core::ProgramOptions &options, const RepostHooks &hooks = {});

}  // namespace requirement
