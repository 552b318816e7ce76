#pragma once
// Costs of dishes, plan-menu scopes and menu-requirement lines at receipt
// and planned prices. Every cost sums its product lines, each line rounded to
// the rounding digits (a line without a price counts 0), and rounds the sum
// again; the gross of a line goes through the seasonal losses of the date
// only when INF.Sezonnost is on.

#include "costing/cardexpansion.h"
#include "costing/costingoptions.h"
#include "costing/prices.h"
#include "costing/seasonal.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dao { class Database; }

namespace costing {

// A product line to price: gross grams of one portion.
struct PricedLine {
    int productId = 0;
    double gross = 0.0;
    bool seasonalApplied = false;  // menu-requirement lines already hold the seasonal gross
};

// Where requirement lines come from: `menutr_point` of a saved requirement
// (idm) or `menutr_point1` of the working copy (idm1).
struct RequirementSource {
    int requirementId = 0;
    bool workingCopy = false;
    int typeId = 0;  // consumer type of the lines
};

// The distinct lines (product, consumer type, card, output, kol) of one dish
// of a requirement for its consumer type; `kol` is the gross of a portion.
std::vector<PricedLine> requirementLines(dao::Database &db, const RequirementSource &source, int cardId);

// Prices, expansion and seasonal losses for one date, cached across calls;
// one engine serves many cards.
class CostEngine {
public:
    CostEngine(dao::Database &db, const CostingOptions &options, const QDate &date, int storageId = 0);

    // For runs over many cards: reads every recipe line and output now, and
    // every price, loss window and markup of a kind at its first use.
    void preloadAll();

    dao::Database &db() { return m_db; }
    const CostingOptions &options() const { return m_options; }
    const QDate &date() const { return m_date; }
    CardExpander &expander() { return m_expander; }
    ReceiptPriceBook &receiptPrices() { return m_receipt; }
    PlannedPriceBook &plannedPrices() { return m_planned; }
    SeasonalLosses &seasons() { return m_seasons; }

    // The line's gross on the engine's date: through the seasonal losses when
    // INF.Sezonnost is on, `seasonal` asks for them and the line does not
    // hold them already.
    double grossOf(const PricedLine &line, bool seasonal = true);

    // Sums of line costs, each line and the sum rounded.
    double receiptSum(const std::vector<PricedLine> &lines, bool seasonal = true);
    double plannedSum(const std::vector<PricedLine> &lines, bool seasonal = true);
    // receiptSum of cardLines(cardId, grams), summed as the walk goes.
    double receiptCardSum(int cardId, double grams);

    // The card's product lines for `grams` of output, nested cards expanded.
    std::vector<PricedLine> cardLines(int cardId, double grams);

    double markupPercent(int cardId);

private:
    // What the lines of one product need, found once per engine (its date
    // and storage stay): the receipt price and the seasonal loss.
    struct ProductFacts {
        std::optional<double> receiptPrice;
        SeasonalLoss loss;
        bool receiptRead = false;
        bool lossRead = false;
    };
    ProductFacts &factsOf(int productId);
    double grossOf(const PricedLine &line, bool seasonal, ProductFacts &facts);
    void prepareReceiptPrices();
    // One line at receipt prices, rounded (0 without a price).
    double receiptCost(const PricedLine &line, bool seasonal);

    dao::Database &m_db;
    CostingOptions m_options;
    QDate m_date;
    CardExpander m_expander;
    ReceiptPriceBook m_receipt;
    PlannedPriceBook m_planned;
    SeasonalLosses m_seasons;
    QHash<int, double> m_markups;
    std::unordered_map<int, ProductFacts> m_facts;
    bool m_bulk = false;
    bool m_receiptLoaded = false, m_plannedLoaded = false, m_seasonsLoaded = false, m_markupsLoaded = false;
};

// The cost of one portion of `output` grams at receipt prices on the date
// (of one storage when storageId is not 0). With a requirement source the
// lines are the requirement's lines of the card instead (their gross holds
// the seasonal loss already). The markup is added unless noMarkup.
double DishCostAtReceiptPrices(CostEngine &engine, int cardId, double output, bool noMarkup = false,
                               const std::optional<RequirementSource> &fromRequirement = std::nullopt);
double DishCostAtReceiptPrices(dao::Database &db, const CostingOptions &options, int storageId, int cardId,
                               double output, const QDate &date, bool noMarkup = false,
                               const std::optional<RequirementSource> &fromRequirement = std::nullopt);

// The cost of one portion at planned prices, no markup. `seasonal` asks for
// seasonal losses (they apply only when INF.Sezonnost is on). With a
// requirement source the output is not used.
double DishCostAtPlannedPrices(CostEngine &engine, int cardId, double output, bool seasonal,
                               const std::optional<RequirementSource> &fromRequirement = std::nullopt);
double DishCostAtPlannedPrices(dao::Database &db, const CostingOptions &options, int cardId, double output,
                               bool seasonal, const QDate &date,
                               const std::optional<RequirementSource> &fromRequirement = std::nullopt);

// The planned cost of 100 g of the card's output, with the card's markup on
// the sum (rounded); the value `card_recipes`.`cost` holds.
double PlannedCardCost(CostEngine &engine, int cardId);
double PlannedCardCost(dao::Database &db, const CostingOptions &options, int cardId, const QDate &date);
// Computes PlannedCardCost and stores it in `card_recipes`.`cost`.
double StorePlannedCardCost(CostEngine &engine, int cardId);

// Scope of PlanMenuCost.
enum class PlanScope { WholeMenu = 1, Day = 2, MealOrCategory = 3, Dish = 4 };
// Which of the two sums get the dish markup (when INF.NACEN is on).
enum class MarkupMode {
    ActualOnly,  // the markup argument left out
    Both,        // noMarkup false
    None,        // noMarkup true
};

struct PlanMenuCostResult {
    double actual = 0.0;   // at receipt prices
    double planned = 0.0;  // at planned prices
};

// The cost of one portion of every dish of the scope for the consumer type:
// id is the plan-menu (`type_menu`.`id`) for the whole menu, else the planned
// day (`days`.`id`); mealOrCategoryId is the meal or dish category (by the
// menu type's grouping) for scopes 3 and 4; cardId the dish for scope 4.
PlanMenuCostResult PlanMenuCost(CostEngine &engine, int id, int typeId, PlanScope scope, int mealOrCategoryId,
                                MarkupMode markup, int cardId);

// Recalculates the planned cost of the cards of a category, or of every
// card, after the Yes/No/Cancel question, reporting "Пересчитана стоимость
// карт N из M" through `status`. Returns the number of cards done; all in one
// transaction (a failure leaves the costs as they were and says so).
int RecalcCardCosts(dao::Database &db, const CostingOptions &options, const QDate &date, int categoryId,
                    const std::function<void(const QString &)> &status = {});

// The costing options of the program's options.
CostingOptions currentOptions();

}  // namespace costing
