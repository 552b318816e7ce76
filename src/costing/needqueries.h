#pragma once
// Product needs of day menus, plan-menu days and single cards, from the one
// card walk: typed rows, and temporary tables for callers that go on in SQL.

#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

namespace dao { class Database; }

namespace costing {

class CardExpander;

// One product line of a day-menu dish for one consumer type (grams of one
// portion; the consumer count only selects the dish lines, it does not
// multiply the grams).
struct DayMenuNeedRow {
    int id = 0;            // product
    double kol1 = 0.0;     // gross grams of a portion
    double kol1N = 0.0;    // net grams of a portion
    int tid = 0;           // consumer type
    int id_card_recipe = 0;  // the dish of the day menu
    double brut = 0.0;     // as kol1
    int quantity = 0;      // consumers of the dish line
};

// The dishes of the day menu whose consumer count for the type is above 0,
// when the type is on allowance, each for its output for the type.
std::vector<DayMenuNeedRow> BuildDayMenuNeedQuery(dao::Database &db, int dayMenuId, int typeId);
std::vector<DayMenuNeedRow> BuildDayMenuNeedQuery(CardExpander &expander, dao::Database &db, int dayMenuId, int typeId);
// Temporary table with the columns id, kol1, kol1N, tid, id_card_recipe, brut, quantity.
void materializeDayMenuNeed(dao::Database &db, const QString &tempTable, const std::vector<DayMenuNeedRow> &rows);

// One product line of a planned dish for one consumer type.
struct PlanMenuNeedRow {
    int id = 0;               // product
    double kol1 = 0.0;        // gross grams of a portion
    int tid = 0;              // consumer type
    int id_card_recipes = 0;  // the planned dish, or the nested card the product line belongs to
    int koltip = 0;           // the number of consumers given
    QVariant rule_okr;        // the product's rounding rule (may be empty)
};

// The dishes planned on the given days (of the menu type when it is not 0)
// for the consumer type, when it is on allowance.
std::vector<PlanMenuNeedRow> BuildPlanMenuNeedQuery(dao::Database &db, const QList<int> &dayIds, int typeId,
                                                    int consumers, int menuTypeId);

// A consumer type and the number of its consumers given.
struct PlanMenuConsumers {
    int typeId = 0;
    int consumers = 0;
};
// The rows of each consumer type in turn, as the call for one type gives
// them, from one walk: the plan's dishes, their cards (nested ones included)
// with their outputs and the products' rounding rules are each read once.
std::vector<PlanMenuNeedRow> BuildPlanMenuNeedQuery(dao::Database &db, const QList<int> &dayIds,
                                                    const std::vector<PlanMenuConsumers> &types, int menuTypeId);
// Temporary table with the columns id, kol1, tid, id_card_recipes, koltip, rule_okr.
void materializePlanMenuNeed(dao::Database &db, const QString &tempTable, const std::vector<PlanMenuNeedRow> &rows);

// The products of one card for the consumer type, summed per product and
// ordered by product name (products missing from `products` drop out).
struct CardProductRow {
    QVariant rule_okr;
    int ID = 0;
    double ww = 0.0;   // gross grams of a portion
    double ww1 = 0.0;  // gross for all portions in the product's unit
    double nn = 0.0;   // net grams of a portion
    double nn1 = 0.0;
    QString pname;
};
std::vector<CardProductRow> BuildCardProductsQuery(dao::Database &db, int cardId, int typeId, double portions);
std::vector<CardProductRow> BuildCardProductsQuery(CardExpander &expander, dao::Database &db, int cardId, int typeId,
                                                   double portions);

}  // namespace costing
