#include "lists/listcommands.h"

#include "core/listview.h"
#include "lists/listcontext.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "lists/recalc.h"
#include "lists/relatedrows.h"
#include "lists/vitaminjournal.h"

namespace lists {

void ListCommands::unavailable(ListController &list)
{
    list.showStatus(kCommandUnavailable);
}

void ListCommands::AddRow(ListController &list) { unavailable(list); }
void ListCommands::OpenRowEditor(ListController &list, ListSide) { unavailable(list); }
void ListCommands::EditSelectedRow(ListController &list, ListSide) { unavailable(list); }
void ListCommands::CopySelectedRow(ListController &list, ListSide) { unavailable(list); }
void ListCommands::DeleteSelectedRows(ListController &list, ListSide) { unavailable(list); }
void ListCommands::MoveRow(ListController &list, int) { unavailable(list); }
void ListCommands::EnterFollowUpDocument(ListController &list) { unavailable(list); }
void ListCommands::DeleteAllNorms(ListController &list) { unavailable(list); }
void ListCommands::DeletePlanMenu(ListController &list) { unavailable(list); }
void ListCommands::CopyReplacementsToProduct(ListController &list) { unavailable(list); }
void ListCommands::CopyOutputsToConsumerType(ListController &list) { unavailable(list); }
void ListCommands::CopyNormsToConsumerType(ListController &list, int) { unavailable(list); }
void ListCommands::CopySeasonalLossesToProduct(ListController &list, int) { unavailable(list); }
void ListCommands::CopyRecipeOrPlanDay(ListController &list) { unavailable(list); }
void ListCommands::Outputs(ListController &list) { unavailable(list); }
void ListCommands::RecalcCardCosts(ListController &list, int) { unavailable(list); }
void ListCommands::RecalcComposition(ListController &list) { lists::sper(list); }
void ListCommands::EnableAllVitamins(ListController &list) { lists::ВключитьВитаминыВсе(list); }
void ListCommands::OpenIngredient(ListController &list) { lists::OpenIngredient(list); }
void ListCommands::GoToIngredient(ListController &list) { lists::GoToIngredient(list); }
void ListCommands::FillVitaminJournal(ListController &list) { lists::FillVitaminJournal(list); }
void ListCommands::AnalysePlanMenuNorms(ListController &list, int) { unavailable(list); }
void ListCommands::CreatePlanDays(ListController &, int) {}  // nothing to ask until the analyses provide it
void ListCommands::Import(ListController &list) { unavailable(list); }
void ListCommands::ImportTechCards(ListController &list) { unavailable(list); }
void ListCommands::ExportDishes(ListController &list) { unavailable(list); }
void ListCommands::PrintReferenceBook(ListController &list) { unavailable(list); }
void ListCommands::PrintTechCards(ListController &list) { unavailable(list); }
void ListCommands::PrintComposition(ListController &list) { unavailable(list); }
void ListCommands::PrintCostingCard(ListController &list, int, bool) { unavailable(list); }
void ListCommands::PrintVitaminJournal(ListController &list) { unavailable(list); }

void ListCommands::FillDetailList(ListController &list, int masterRow)
{
    lists::fillDetailList(list, masterRow);
}

namespace {
ListCommandsFactory &factorySlot()
{
    static ListCommandsFactory factory;
    return factory;
}
}  // namespace

void setListCommandsFactory(ListCommandsFactory factory)
{
    factorySlot() = std::move(factory);
}

std::unique_ptr<ListCommands> makeListCommands()
{
    if (factorySlot())
        if (auto commands = factorySlot()())
            return commands;
    return std::make_unique<ListCommands>();
}

ListContext &listContext()
{
    static ListContext context;
    return context;
}

void resetListContext()
{
    listContext() = ListContext{};
}

}  // namespace lists
