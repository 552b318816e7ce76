#pragma once
// The save steps of a technological card and its lines: a new card with the
// outputs of every consumer type, a recipe line (weights per 100 g, nested
// dishes, variants, the card's recalculation), a dish's outputs and the
// outputs of every dish of a category.

#include "editor/savecontext.h"

namespace editor::cardlines {

// A technological card.
void askNewCardOutputs(SaveContext &save);
void newTechCard(SaveContext &save);
void newCardOutputs(SaveContext &save);
void techCardHandBack(const SaveContext &save, EditorResult &r);

// A recipe line.
bool recipeLineRules(SaveContext &save);
std::optional<bool> recipeFieldRule(SaveContext &save, int i);
SaveResult recipeLineChecks(SaveContext &save);
void askVariantLine(SaveContext &save);
bool recipeFieldValue(SaveContext &save, int i, RowValues &values);
void recipeVariants(SaveContext &save);
void offerCardRecalculation(SaveContext &save);

// A dish's output, and the outputs of every dish of a category.
SaveResult outputChecks(SaveContext &save);
void outputsForEveryType(SaveContext &save);
SaveResult checkOutputsByCategory(SaveContext &save);
void outputsByCategory(SaveContext &save);

}  // namespace editor::cardlines
