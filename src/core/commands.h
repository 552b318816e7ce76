#pragma once
// The command registry: every command that one module runs and another
// provides is found here, by its id and, for the commands of a window kind,
// by the kind as well. Free of widgets, so every module can reach it.
//
// Providing commands. A module fills the registry from its own
// registerXxx(), which the program's wiring (src/appwiring) calls at start-up (tests call the
// registerXxx() of the modules they drive). The row editor, the list
// commands, the card editors, printing and import all register this way:
//
//   void registerRowEditor()
//   {
//       // For every kind: call.target is the window's controller (a
//       // lists::ListController for list commands), call.kind its kind.
//       core::registerCommand(core::CommandId::AddRow, [](const core::CommandCall &call) {
//           ...
//           return QVariant();
//       });
//       // For one kind only; it wins over the command for every kind.
//       // One module owns a command of a kind: a second one is refused.
//       core::registerCommand(core::CommandId::CopySelectedRow, core::kind::Norms, handler);
//   }
//
// Running commands. A window runs a command by its id:
//
//   bool found = false;
//   core::runCommand(core::CommandId::AddRow, {list, list->kind(), {}}, &found);
//   if (!found)
//       ...  // the deliberate "not available yet" status of the caller
//
// A command nobody registered is no error: the caller shows its own "not
// available yet" status (the main window: "Команда "<caption>" пока
// недоступна."). Ids are checked by the compiler; a name read from outside
// (a help page, a stored setting) goes through commandByName(), so a
// misspelt name is never registered nor run. A menu item or toolbar key of
// the main window is run by its name through core::runMainWindowCommand
// (core/mainwindow.h).

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>
#include <optional>

class QObject;

namespace core {

enum class CommandId {
    // Program commands the main window's menus run.
    RowEditor,                    // "frmSD1": the row editor on the editing context
    AutoOrderSettings,            // "frmAvtPrich"
    AnalysePlanMenuNorms,         // arguments: (menu type id) from a list window; none from the menu
    AnalysePlanMenuRepeats,
    AnalysePlanMenuDistribution,
    AnalysePlanMenuProducts,
    ProductCalculation,           // "mnuRaschet": the product calculation of a day menu the user chooses
    OpenInDocumentWindow,         // (row id), by list kind: the norms list's row in the document window
    CopyPlanMenuContents,         // (menu type copied, its copy) -> bool: the days and dishes were copied
    FillPlanMenuFromOther,        // (new menu type) -> bool: filled from a plan-menu the user picked
    TransitionToCurrentLegalAct,  // arguments: (legal act, asked from the options)
    HelpManual,                   // "mnuHelpManual": the user manual without a main window
    Find,                         // "mnuPoisk": the search dialog for the active list window
    FindNext,                     // "mnuPoiskd": the search again, or the dialog

    // Commands of the list window (target: the lists::ListController).
    // A list side is passed as int(lists::ListSide).
    AddRow,
    OpenRowEditor,                // (side, row, the card or product editor kind or 0)
    EditSelectedRow,              // (side)
    CopySelectedRow,              // (side)
    DeleteSelectedRows,           // (side)
    MoveRow,                      // (direction: 0 up, 1 down)
    EnterFollowUpDocument,
    DeleteAllNorms,
    DeletePlanMenu,
    CopyReplacementsToProduct,
    CopyOutputsToConsumerType,
    CopyNormsToConsumerType,      // (consumer type id)
    CopySeasonalLossesToProduct,  // (product id)
    CopyRecipeOrPlanDay,
    Outputs,                      // the outputs of a dish category
    RecalcCardCosts,              // (dish category id)
    RecalcComposition,            // chemical composition of the cards
    EnableAllVitamins,
    OpenIngredient,
    GoToIngredient,
    FillVitaminJournal,
    CreatePlanDays,               // (menu type id) -> bool: days were made
    Import,                       // the import dialog of the kind
    ImportTechCards,
    ExportDishes,
    PrintReferenceBook,
    PrintTechCards,
    PrintComposition,
    PrintCostingCard,             // (card id, per 100 g)
    PrintVitaminJournal,
    FillDetailList,               // (master row): fills or empties the detail list
    PrintNutritionNorms,          // (all consumer types, consumer type id)
    PrintStockBalances,           // (storage id, date)
    PrintGoodsMovement,           // (storage id, product ids[, date])
    PrintRoomEquipment,           // the technological equipment of the rooms
    PrintTurnoverStatement,       // the turnover statement by products (the report dialog asks its parameters)
    PrintTurnoverByGroups,        // the turnover statement by product groups
    PrintTurnoverByStorages,      // the turnover statement by storages
    PrintStockCard,               // the stock card of one product or of all (the report dialog asks)
    PrintPlanMenu,                // (plan-menu id, print key: "keyPlan" ... "keyplCalc", "PrintV"; by dishes for "PrintV")
    PrintPlanMenuTablet,          // (title): target is the tablet's item model
    PrintDayMenu,                 // (day menu id, with costs): the day menu for parents
    PrintMenuDocument,            // (day menu id, working copy id, document: 0 menu, 3 issue requirement,
                                  //  5 menu form N 3-ОПит; gross; with dish costs)
    PrintAnalysis,                // (title): target is the analysis window's list model
};

// Every id, in declaration order.
const QList<CommandId> &allCommands();
// The name of an id ("frmSD1", "AddRow", ...): unique, never empty.
QString commandName(CommandId id);
// The id of a name; none for a name that is no command.
std::optional<CommandId> commandByName(const QString &name);

// What a command is run with.
struct CommandCall {
    QObject *target = nullptr;  // what it acts on (a list's controller, an editor); may be null
    int kind = -1;              // the window kind of the target; -1 none
    QVariantList arguments;     // the command's own
};
using CommandHandler = std::function<QVariant(const CommandCall &call)>;

inline constexpr int AnyKind = -1;

// Registers a command for every kind, or for one kind. Each id and kind has
// one owner: a second handler for a pair that has one is refused (the first
// stays and runs), written to the action log and kept in
// refusedRegistrations(); the answer is false. A null handler is refused the
// same way (the owner stays): a handler is taken away only by name, through
// unregisterCommand, after which another module may register one.
bool registerCommand(CommandId id, CommandHandler handler);
bool registerCommand(CommandId id, int kind, CommandHandler handler);
// Removes the handler of the id for the kind (AnyKind: the one for every
// kind); false when there was none.
bool unregisterCommand(CommandId id, int kind = AnyKind);
// The refused registrations since the start (or unregisterCommands), each
// as "<command name> (<kind>)", the kind -1 for every kind.
QStringList refusedRegistrations();
// True when running the id for the kind would find a handler.
bool hasCommand(CommandId id, int kind = AnyKind);
// Runs the handler of the kind, else the one for every kind. found (when
// given) tells whether there was one; without one the answer is null.
QVariant runCommand(CommandId id, const CommandCall &call = {}, bool *found = nullptr);
QVariant runCommand(CommandId id, const QVariantList &arguments, bool *found = nullptr);
void unregisterCommands();  // tests

}  // namespace core
