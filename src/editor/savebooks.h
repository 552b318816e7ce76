#pragma once
// The save steps of the reference books: the organisation, units,
// currencies, products and their vitamins, substitutes, seasonal losses, the
// vitamin journal, fixed plan costs and the consumer types (with what a new
// one copies from another).

#include "editor/savecontext.h"

namespace editor::books {

// The organisation, units and currencies.
bool organisationRules(SaveContext &save);
SaveResult unitChecks(SaveContext &save);
void keepOneMainCurrency(SaveContext &save);
void mainCurrencyKept(SaveContext &save);

// Products, vitamins and what products hold of them, the vitamin journal.
bool productVitaminsStorable(SaveContext &save);
void productVitamins(SaveContext &save);
bool vitaminRules(SaveContext &save);
SaveResult vitaminContentChecks(SaveContext &save);
bool vitaminJournalRules(SaveContext &save);
bool vitaminJournalFieldValue(SaveContext &save, int i, RowValues &values);

// Substitutes, seasonal losses and fixed plan costs.
int substituteDuplicates(SaveContext &save, int i);
SaveResult substituteChecks(SaveContext &save);
bool checkSeasonPeriod(SaveContext &save);
bool fixedPlanCostRules(SaveContext &save);

// Consumer types.
bool consumerTypeRules(SaveContext &save);
bool askCopiesForNewConsumerType(SaveContext &save);
void copiesForNewConsumerType(SaveContext &save);

}  // namespace editor::books
