#pragma once
// The commands a list window hands on: adding, editing, copying and
// deleting rows, the bulk copies, row moves, follow-up documents, printing,
// import and export, recalculations and the detail list. The window's
// dispatch (toolbar, keys, context menu) calls them through this interface.
//
// The default implementation does nothing but say in the status bar that the
// command is not available yet; the modules that provide the commands
// install their own implementation with setListCommandsFactory().

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace dao { class Database; }

namespace lists {

class ListController;

// The list a command acts on.
enum class ListSide { Master, Detail };

inline const QString kCommandUnavailable = QStringLiteral("Команда пока недоступна");

class ListCommands {
public:
    virtual ~ListCommands() = default;

    // Rows.
    virtual void AddRow(ListController &list);
    // Opens the editor of state().CurrentTable on the selected row of a list.
    virtual void OpenRowEditor(ListController &list, ListSide side);
    virtual void EditSelectedRow(ListController &list, ListSide side);
    virtual void CopySelectedRow(ListController &list, ListSide side);
    virtual void DeleteSelectedRows(ListController &list, ListSide side);
    virtual void MoveRow(ListController &list, int direction);  // 0 up, 1 down
    virtual void EnterFollowUpDocument(ListController &list);
    virtual void DeleteAllNorms(ListController &list);
    virtual void DeletePlanMenu(ListController &list);

    // Bulk copies (keyCopy1 by kind).
    virtual void CopyReplacementsToProduct(ListController &list);
    virtual void CopyOutputsToConsumerType(ListController &list);
    virtual void CopyNormsToConsumerType(ListController &list, int consumerTypeId);
    virtual void CopySeasonalLossesToProduct(ListController &list, int productId);
    virtual void CopyRecipeOrPlanDay(ListController &list);

    // Dish commands.
    virtual void Outputs(ListController &list);                       // the outputs of a category
    virtual void RecalcCardCosts(ListController &list, int categoryId);
    virtual void RecalcComposition(ListController &list);             // chemical composition of the cards
    virtual void EnableAllVitamins(ListController &list);
    virtual void OpenIngredient(ListController &list);                // the ingredient of a dish line
    virtual void GoToIngredient(ListController &list);
    virtual void FillVitaminJournal(ListController &list);
    virtual void AnalysePlanMenuNorms(ListController &list, int menuTypeId);
    // The days of a menu type that has none; true when days were made.
    virtual bool CreatePlanDays(ListController &list, int menuTypeId);

    // Import, export, printing.
    virtual void Import(ListController &list);                        // the import dialog of the kind
    virtual void ImportTechCards(ListController &list);
    virtual void ExportDishes(ListController &list);
    virtual void PrintReferenceBook(ListController &list);            // the kind's printed list
    virtual void PrintTechCards(ListController &list);
    virtual void PrintComposition(ListController &list);
    virtual void PrintCostingCard(ListController &list, int cardId, bool per100g);
    virtual void PrintVitaminJournal(ListController &list);

    // The detail list of a master row (kinds with a detail list): fills the
    // controller's detail model for the row, or empties it.
    virtual void FillDetailList(ListController &list, int masterRow);

protected:
    // Says that the command has no implementation yet.
    static void unavailable(ListController &list);
};

// Makes the plan days of a menu type that has none: "День 1" to "День n",
// n being dayCount, or, when dayCount is 0, the number the user gives
// (default 10). An empty answer or Cancel makes nothing; an answer that is
// no whole number of days above 0 is refused with a warning. All days are
// written in one transaction. Answers true when days were made.
bool CreatePlanDays(dao::Database &db, int typeMenuId, int dayCount);

using ListCommandsFactory = std::function<std::unique_ptr<ListCommands>()>;

// The commands every new list window gets; null restores the default.
void setListCommandsFactory(ListCommandsFactory factory);
std::unique_ptr<ListCommands> makeListCommands();

}  // namespace lists
