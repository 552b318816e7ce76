#pragma once
// The writes of the list window's group commands: copying all rows of one
// owner to another (substitutes, outputs, norms with their split by meals,
// seasonal losses, the lines of a recipe), deleting all norms of a consumer
// type and exchanging two meals or two planned days. Free of widgets and of
// questions: each takes the database, runs in one transaction and throws
// dao::Error when it fails, leaving the database as it was.

#include "costing/seasonal.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

namespace dao { class Database; }

namespace listcommands {

// Substitutes of a product whose substitute still exists in the products.
int copyableReplacementCount(dao::Database &db, int sourceProductId);
// Appends the substitutes of the source to the target: those the target
// already has, and the target itself, are passed over. Answers how many
// were appended.
int copyReplacements(dao::Database &db, int sourceProductId, int targetProductId);

// Outputs of a consumer type.
int outputCount(dao::Database &db, int consumerTypeId);
// Appends the outputs of the source consumer type to the target; with
// replaceTarget the target's own outputs are deleted first. Answers how many
// were appended.
int copyOutputs(dao::Database &db, int sourceTypeId, int targetTypeId, bool replaceTarget);

// Norms of a consumer type.
int normCount(dao::Database &db, int consumerTypeId);
// Appends the norms of the source consumer type, each with its split by
// meals, to the target; with replaceTarget the target's norms and their
// splits are deleted first. A norm whose product the target already has
// (a source norm appended before it included) is passed over. Answers how
// many norms were appended.
int copyNorms(dao::Database &db, int sourceTypeId, int targetTypeId, bool replaceTarget);

// Deletes all norms of a consumer type with their split by meals.
void deleteAllNorms(dao::Database &db, int consumerTypeId);

// Seasonal loss rows of a product.
struct SeasonalRow {
    costing::SeasonPeriod period;
    QVariant percent;  // PROZ as stored
};
QList<SeasonalRow> seasonalRows(dao::Database &db, int productId);
struct SeasonalCopyResult {
    int copied = 0;
    QList<SeasonalRow> refused;  // source rows whose period meets one the target has
};
// Appends the seasonal loss rows of the source product to the target. A row
// whose period shares a day with a period of the target (one copied just
// before included) is refused, as the row editor refuses it.
SeasonalCopyResult copySeasonalLosses(dao::Database &db, int sourceProductId, int targetProductId);

// Ingredient lines of a dish.
int recipeLineCount(dao::Database &db, int cardId);
struct RecipeCopyResult {
    int copied = 0;
    int cycleCardId = 0;  // a nested card that holds the target: nothing was copied
};
// Appends the lines of the source dish to the target dish: each main line
// followed by its comment and variant lines, which name the new main line.
// When a nested card of the source is the target or holds it, nothing is
// copied (the target would contain itself) and the card is answered.
RecipeCopyResult copyRecipeLines(dao::Database &db, int sourceCardId, int targetCardId);

// The tables whose rows name a meal by id_eating (those the database has).
QStringList mealReferenceTables(dao::Database &db);
// Exchanges two meals: their names and times change places, and so does
// every row that names one of them, so that each such row follows its meal
// to the new position.
void exchangeMeals(dao::Database &db, int mealA, int mealB);
// Exchanges the names of two planned days; their dishes stay on their ids.
void exchangeDayNames(dao::Database &db, int dayA, int dayB);

}  // namespace listcommands
