#pragma once
// The chemical composition of a technological card, from its product lines
// with nested cards expanded, stored per 100 g of the dish.

#include "costing/cardexpansion.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <optional>
#include <vector>

namespace dao { class Database; }

namespace costing {

struct CostingOptions;

// Amounts of the card's weight `vih` that a caller asked for, in the card
// editor's field order: protein, fat, carbohydrates, energy, then one amount
// per calculated vitamin (by vitamin id); each rounded to 2 decimals.
struct CardNutrientCells {
    int cardId = 0;
    QVector<double> values;
};

struct CardComposition {
    bool found = false;  // the card exists
    // Per 100 g of the dish, unrounded.
    double protein = 0.0, fat = 0.0, carbohyd = 0.0, calories = 0.0;
    double vih = 100.0;                      // the card's weight for the `_vih` values
    std::vector<int> vitaminIds;             // calculated vitamins, by id
    std::vector<double> vitamins;            // mg per 100 g, same order
    std::vector<CardCycle> cycles;           // nested cards skipped because they contain the card
};

// Computes compositions; the product, card and line data are cached, so one
// calculator serves a run over many cards.
//
// The formula. Product values are per 100 g of the edible part, so a line
// contributes value × edible grams / 100, the edible grams being its net
// weight; when a line has no net weight, its gross weight less the product's
// inedible part `procNe` stands for it (the net weight is already edible, so
// taking `procNe` off it again would count the waste twice). Heat losses of
// a card (`pr_protein`, `pr_fat`, `pr_carbohyd`, `pr_calories`, and the
// `kolpr` of each vitamin) act on everything that is cooked in it: on its own
// product lines and on what its nested cards bring, after the nested cards'
// own losses, because the nested preparation goes through the outer card's
// cooking as well. A nested card has no inedible part of its own.
class CompositionCalculator {
public:
    explicit CompositionCalculator(dao::Database &db);
    CardComposition compute(int cardId);
    // Computes and writes the card's values and its `card_vitamin` rows (in
    // place, keeping `kolpr`) in one transaction. Nothing is written for a
    // card that does not exist.
    CardComposition recalc(int cardId);
    CardExpander &expander() { return m_expander; }

private:
    struct Product {
        double protein = 0, fat = 0, carbohyd = 0, calories = 0, procNe = 0;
        QHash<int, double> vitamins;  // mg per 100 g
    };
    struct CardLosses {
        bool exists = false;
        double protein = 0, fat = 0, carbohyd = 0, calories = 0;
        QHash<int, double> vitamins;  // kolpr
        double vih = 100.0;
    };
    const Product &product(int id);
    const CardLosses &losses(int cardId);

    dao::Database &m_db;
    CardExpander m_expander;
    std::vector<int> m_vitaminIds;
    bool m_vitaminsRead = false;
    QHash<int, Product> m_products;
    QHash<int, CardLosses> m_losses;
};

// Recalculates and stores one card; with returnValues the amounts for the
// card's `vih` come back tagged with the card (nothing for a missing card).
std::optional<CardNutrientCells> RecalcCardComposition(dao::Database &db, int cardId, bool returnValues);
CardNutrientCells nutrientCells(int cardId, const CardComposition &c);

// After the recipe of a card changed: unless the setting "User"/"ispAvtRas"
// holds something other than empty or 1, offers to recalculate the
// composition, then, when some product has a planned price, offers to store
// the card's planned cost. Returns the cells when the composition was
// recalculated and returnValues is set. A database failure is shown and
// leaves the card as it was.
std::optional<CardNutrientCells> OfferCardRecalculation(dao::Database &db, const CostingOptions &options,
                                                        const QDate &date, const QString &cardName, int cardId,
                                                        bool returnValues);

}  // namespace costing
