// The table of kinds: the one place that ties a kind to its save steps.
// The steps themselves are free functions kept by family of kinds; a new
// kind's steps go in its family's file and its entry here.

#include "editor/savesteps.h"

#include "core/catalogue.h"
#include "editor/savebooks.h"
#include "editor/savecardlines.h"
#include "editor/savedocumentlines.h"
#include "editor/savemenus.h"
#include "editor/savenorms.h"
#include "editor/saveprintoptions.h"

#include <QtCore/QHash>

namespace editor {

namespace kind = core::kind;

namespace {

// Builds the whole table in one pass. Each entry names only the steps its kind has, and members
// left out keep the defaults of KindSaveSteps. Designated initialisers must follow the declaration
// order of the struct, so a step added to an entry has to go in that place or the code won't
// compile. Keep one insert per kind: QHash::insert replaces the value of a key already present, so
// a second entry would drop the first one's steps instead of merging with them.
QHash<int, KindSaveSteps> buildSaveSteps()
{
    // Shared by the three kinds that take lotPrices below: a 0 in cost or sum is accepted there.
    // Expense has no such list, so none of its decimal fields is exempt.
    const QStringList lotPrices{QStringLiteral("cost"), QStringLiteral("sum")};
    QHash<int, KindSaveSteps> t;
    // The only entry with a prepare step, which runs before tableRules and so before anything is
    // checked. lotFieldValue also serves Receipts, so a change to it affects both kinds.
    t.insert(kind::StockLots, {.prepare = &documentlines::markUnsavedOpeningLot,
                               .tableRules = &documentlines::stockLotRules,
                               .zeroAllowed = lotPrices,
                               .newRowValues = &documentlines::stockLotValues,
                               .fieldValue = &documentlines::lotFieldValue,
                               .handsMaster = QStringLiteral("id_product")});
    t.insert(kind::Receipts, {.tableRules = &documentlines::receiptLineRules,
                              .zeroAllowed = lotPrices,
                              .rowChecks = &documentlines::checkReceiptLineDuplicates,
                              .newRowValues = &documentlines::receiptLineValues,
                              .fieldValue = &documentlines::lotFieldValue});
    t.insert(kind::Orders, {.tableRules = &documentlines::nonZeroQuantity,
                            .zeroAllowed = lotPrices,
                            .rowChecks = &documentlines::checkOrderLineDuplicates,
                            .newRowValues = &documentlines::orderLineValues,
                            .fieldValue = &documentlines::orderFieldValue});
    // nonZeroQuantity is shared with Orders. expenseChecks runs once the fields have passed, and
    // the duplicate check comes after it.
    t.insert(kind::Expense, {.tableRules = &documentlines::nonZeroQuantity,
                             .kindChecks = &documentlines::expenseChecks,
                             .rowChecks = &documentlines::checkExpenseLineDuplicates,
                             .newRowValues = &documentlines::expenseLineValues});
    t.insert(kind::WriteOffs, {.tableRules = &documentlines::writeOffRules,
                               .rowChecks = &documentlines::checkWriteOffLineDuplicates,
                               .newRowValues = &documentlines::writeOffLineValues});
    t.insert(kind::Organisation, {.tableRules = &books::organisationRules});
    // The question belongs to the checks, while no transaction is open; planConversion then runs
    // inside the transaction. menuTypeDays waits for the commit, so nothing it does can roll the
    // saved row back.
    t.insert(kind::MenuTypes, {.tableRules = &menus::menuTypeRules,
                               .askAfterChecks = &menus::askPlanConversion,
                               .newRowValues = &menus::menuTypeValues,
                               .afterRow = &menus::planConversion,
                               .afterCommit = &menus::menuTypeDays});
    t.insert(kind::NormLines, {.tableRules = &norms::normLineRules, .newRowValues = &norms::normLineValues});
    t.insert(kind::Vitamins, {.tableRules = &books::vitaminRules});
    t.insert(kind::Norms, {.tableRules = &norms::normRules,
                           .duplicateChoices = &norms::normDuplicates,
                           .zeroAllowed = {QStringLiteral("norm")},
                           .kindChecks = &norms::normChecks,
                           .fieldValue = &norms::normFieldValue,
                           .handsFirstMaster = QStringLiteral("id_type_eating")});
    t.insert(kind::VitaminJournal, {.tableRules = &books::vitaminJournalRules, .fieldValue = &books::vitaminJournalFieldValue});
    // rowValues, not newRowValues: it runs for existing rows too, and after the fields' values, so
    // it can set the same columns again.
    t.insert(kind::NutrientDistribution, {.tableRules = &norms::nutrientRules, .rowValues = &norms::nutrientValues});
    t.insert(kind::DishVolume, {.tableRules = &norms::dishVolumeRules,
                                .duplicateChoices = &norms::dishVolumeDuplicates,
                                .rowValues = &norms::dishVolumeValues});
    t.insert(kind::FixedPlanCosts, {.tableRules = &books::fixedPlanCostRules});
    // The vitamins go into rows of their own, so they are tested before the transaction opens and
    // written after the main row. The two functions must cover the same values; Products uses the
    // same pairing.
    t.insert(kind::PhysiologicalNorms, {.tableRules = &norms::physiologicalNormRules,
                                        .storableElsewhere = &norms::physiologicalVitaminsStorable,
                                        .afterRow = &norms::physiologicalNormVitamins});
    // Answering no to askWithRow stops the save before anything is written. withRow runs only for
    // a changed row, unlike afterRow, which runs on every save that writes.
    t.insert(kind::ConsumerTypes, {.tableRules = &books::consumerTypeRules,
                                   .askWithRow = &books::askCopiesForNewConsumerType,
                                   .withRow = &books::copiesForNewConsumerType});
    // recipeFieldRule can return std::nullopt to leave a field to its descriptor's rule; true or
    // false decides it here.
    t.insert(kind::Recipes, {.tableRules = &cardlines::recipeLineRules,
                             .fieldRule = &cardlines::recipeFieldRule,
                             .kindChecks = &cardlines::recipeLineChecks,
                             .askAfterChecks = &cardlines::askVariantLine,
                             .fieldValue = &cardlines::recipeFieldValue,
                             .afterRow = &cardlines::recipeVariants,
                             .afterCommit = &cardlines::offerCardRecalculation,
                             .handsMaster = QStringLiteral("id_card_recipes")});
    t.insert(kind::Substitutes, {.duplicateChoices = &books::substituteDuplicates, .kindChecks = &books::substituteChecks});
    t.insert(kind::Units, {.kindChecks = &books::unitChecks});
    t.insert(kind::DayMenus, {.storableElsewhere = &menus::dayMenuStorable,
                              .kindChecks = &menus::dayMenuChecks,
                              .rowChecks = &menus::checkDayMenuDish,
                              .newRowValues = &menus::dayMenuValues,
                              .fieldValue = &menus::dayMenuFieldValue,
                              .openerParent = QStringLiteral("id_type_eating"),
                              .afterRow = &menus::dayMenuQuantity});
    // With no row and no checks, afterRow is the only step that does any work for this kind.
    t.insert(kind::PrintOptions, {.writes = SaveWrites::NoRow, .checksEdits = false, .afterRow = &printoptions::printOptions});
    // checksEdits keeps its default of true, so printChoiceChecks still runs although no row is
    // written.
    t.insert(kind::CardPrintOptions,
             {.writes = SaveWrites::NoRow, .kindChecks = &printoptions::printChoiceChecks, .afterRow = &printoptions::cardPrintOptions});
    // No steps, but the entry is needed: writes defaults to TableRow, so NoRow has to be stated.
    t.insert(kind::Search, {.writes = SaveWrites::NoRow});
    t.insert(kind::PlannedDays,
             {.kindChecks = &menus::plannedDayChecks, .handsFirstMaster = QStringLiteral("id_type_menu")});
    t.insert(kind::VitaminContents, {.kindChecks = &books::vitaminContentChecks,
                                     .openerParent = QStringLiteral("id_vitamin"),
                                     .handsMaster = QStringLiteral("id_product")});
    // The same choice is handed back twice, as editorParentId2 and as cardId.
    t.insert(kind::Outputs,
             {.kindChecks = &cardlines::outputChecks,
              .afterRow = &cardlines::outputsForEveryType,
              .handsFirstMaster = QStringLiteral("id_card_recipe"),
              .handsMaster = QStringLiteral("id_card_recipe")});
    t.insert(kind::SeasonalLosses, {.rowChecks = &books::checkSeasonPeriod});
    t.insert(kind::PlanMenu, {.rowChecks = &menus::checkPlanMenuDish,
                              .handsFirstMaster = QStringLiteral("id_type_menu"),
                              .handsDay = QStringLiteral("id_day")});
    t.insert(kind::Currencies, {.beforeRow = &books::keepOneMainCurrency, .afterRow = &books::mainCurrencyKept});
    // A cname found in another row only raises a question; it does not refuse the save.
    t.insert(kind::TechCards, {.askedDuplicate = QStringLiteral("cname"),
                               .askAfterChecks = &cardlines::askNewCardOutputs,
                               .withRow = &cardlines::newTechCard,
                               .afterRow = &cardlines::newCardOutputs,
                               .handBack = &cardlines::techCardHandBack});
    t.insert(kind::Products, {.storableElsewhere = &books::productVitaminsStorable,
                              .afterRow = &books::productVitamins,
                              .handsFirstMaster = QStringLiteral("id_product_group")});
    t.insert(kind::RequirementDishLines, {.writes = SaveWrites::RequirementCell, .writeInstead = &menus::requirementDishOutput});
    t.insert(kind::RequirementProductLines,
             {.writes = SaveWrites::RequirementCell, .writeInstead = &menus::requirementProductLine});
    // checkInstead takes the place of the row's checks and question, so a new rule for this kind
    // belongs inside it.
    t.insert(kind::OutputsByCategory, {.writes = SaveWrites::CategoryOutputs,
                                       .checkInstead = &cardlines::checkOutputsByCategory,
                                       .writeInstead = &cardlines::outputsByCategory});
    return t;
}

}  // namespace

// Returns null for a kind with no entry, so callers must test the result. The table keeps
// ownership, and the pointer stays valid until the program exits.
const KindSaveSteps *saveStepsFor(int kind)
{
    // Built on the first call and then const: a later insert could rehash the table and leave
    // pointers already handed out dangling.
    static const QHash<int, KindSaveSteps> steps = buildSaveSteps();
    const auto it = steps.constFind(kind);
    // The address is that of the stored entry. QHash::value() would return a copy, whose address
    // could not be handed out.
    return it == steps.constEnd() ? nullptr : &it.value();
}

}  // namespace editor
