#pragma once
// Costs of a menu-requirement at the price of each product's last delivery
// on or before the day menu's date (the receipt price rule of
// costing/prices.h: the highest price among the counting lots of the latest
// lot date, of one storage when one is chosen), and the cost of one
// consumer's day ration for the printed forms by the day menu's price mode.

#include "core/options.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace dao { class Database; }
namespace costing { class ReceiptPriceBook; }

namespace requirement {

enum class CostQuantity {
    Portion,       // `kol`: grams of one portion, priced per gram
    AllConsumers,  // `kolv`: the quantity for all consumers, priced per unit of the product
};

// Whose lines a menu-requirement's total reads: a working copy's
// (MENUTR_POINT1 by IDM1) or a saved menu-requirement's own (MENUTR_POINT by
// IDM), which a re-posting prices without making a copy.
struct RequirementLines {
    int id = 0;
    bool workingCopy = true;

    QString table() const;   // the lines' table: MENUTR_POINT1 or MENUTR_POINT
    QString key() const;     // its column naming the menu-requirement: IDM1 or IDM
    QString header() const;  // the headers' table: MENUTR1 or MENUTR
};

struct CostSource {
    int requirementId = 0;     // IDM1 of a working copy or IDM of a saved menu-requirement
    bool workingCopy = false;
    int typeId = 0;            // the consumer type of the lines
    QDate priceDate;
    int storageId = 0;         // 0 every storage
};

// The lines of one consumer type at last-delivery prices, unrounded. With a
// markup percent each line adds its dish's own markup (`nacenka`) or, where
// the dish has none, the percent given; for whole quantities a dish markup of
// 0 also counts as none. With a markup, lines whose dish is gone drop out.
// A product without a price adds nothing.
double lastDeliveryCost(dao::Database &db, const CostSource &source, CostQuantity quantity,
                        std::optional<double> markupPercent);
// The same with prices read once for several calls (the book's date and
// storage stand for the source's).
double lastDeliveryCost(dao::Database &db, costing::ReceiptPriceBook &prices, const CostSource &source,
                        CostQuantity quantity, std::optional<double> markupPercent);

// The whole-quantity cost of a working copy over the consumer types of its
// day menu, marked up when the markup is on, rounded to the rounding digits.
double ComputeRequirementTotal(dao::Database &db, int dayMenuId, int workId, int storageId,
                               const core::ProgramOptions &options);
// The same with a book that serves a run of menu-requirements: it is moved
// to the day menu's date (its storage stands for storageId).
double ComputeRequirementTotal(dao::Database &db, costing::ReceiptPriceBook &prices, int dayMenuId,
                               const RequirementLines &lines, const core::ProgramOptions &options);

// The fixed planned cost of one consumer of the type on the day (the latest
// `PLSTOIM` entry on or before it; Null when there is none or it is empty).
QVariant plannedCostPerPerson(dao::Database &db, int typeId, const QDate &day);

// The cost of one consumer's portions of the saved menu-requirement for the
// consumer type, by the day menu's price mode (`day_menu`.`filtr`): last
// delivery (rounded), planned product prices with the dish markup, or the
// cards' planned cost (both unrounded). An unknown mode gives 0. The
// last-delivery prices are those of the printing window's storage (0 every
// storage). `today` is the date of the seasonal losses of planned prices.
double ComputePrintCost(dao::Database &db, int typeId, const QDate &priceDate, int requirementId, int dayMenuId,
                        int storageId, const core::ProgramOptions &options, const QDate &today = QDate::currentDate());

// The total shown by the menu-requirement window for its working copy, by
// the day menu's price mode: with the store-room kept, mode 0 the cost at
// last-delivery prices (ComputeRequirementTotal), 1 planned product prices
// with the dish markup, 2 the cards' planned cost; without it, mode 0
// planned product prices and 1 the cards' planned cost. Each dish line of
// the day menu counts with the largest consumer count of its dish and
// consumer type. Rounded half to even to the rounding digits; an unknown
// mode gives 0. `today` is the date of the seasonal losses.
double RequirementWindowTotal(dao::Database &db, int dayMenuId, int workId, int storageId,
                              const core::ProgramOptions &options, const QDate &today = QDate::currentDate());
// The same with a book that serves a run of menu-requirements (its storage
// stands for storageId), of a working copy's lines or of a saved
// menu-requirement's: a saved one's dish lines are its day menu's.
double RequirementWindowTotal(dao::Database &db, costing::ReceiptPriceBook &prices, int dayMenuId,
                              const RequirementLines &lines, const core::ProgramOptions &options,
                              const QDate &today = QDate::currentDate());

}  // namespace requirement
