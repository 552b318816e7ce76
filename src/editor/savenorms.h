#pragma once
// The save steps of the norms: the norms of the products by group, a norm's
// lines by meal, the physiological norms with their vitamins, the
// distribution of nutrients over the meals and the dishes' total volumes.

#include "editor/savecontext.h"

namespace editor::norms {

// The norms of the products, by group.
bool normRules(SaveContext &save);
int normDuplicates(SaveContext &save, int i);
SaveResult normChecks(SaveContext &save);
bool normFieldValue(SaveContext &save, int i, RowValues &values);

// A norm's line by meal.
bool normLineRules(SaveContext &save);
void normLineValues(SaveContext &save, RowValues &values);

// The physiological norms and their vitamins.
bool physiologicalNormRules(SaveContext &save);
bool physiologicalVitaminsStorable(SaveContext &save);
void physiologicalNormVitamins(SaveContext &save);

// The distribution of nutrients over the meals.
bool nutrientRules(SaveContext &save);
void nutrientValues(SaveContext &save, RowValues &values);

// The dishes' total volume of a meal.
bool dishVolumeRules(SaveContext &save);
int dishVolumeDuplicates(SaveContext &save, int i);
void dishVolumeValues(SaveContext &save, RowValues &values);

}  // namespace editor::norms
