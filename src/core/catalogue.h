#pragma once
// The table catalogue of window kinds. A window kind (0 to 70) names one
// table of the database and the window that serves it. For each kind the
// catalogue gives the table, its key field, the position of the field that
// names a row in the row editor, the title of one row and the caption of the
// kind's list window. Filled once at start-up (fillCatalogue); read-only
// afterwards. Reading it before start-up fills it on first use.

#include <QtCore/QString>

namespace core {

inline constexpr int KindCount = 71;           // kinds 0 .. 70
inline constexpr int ColumnNumberCount = 79;   // ColumnNumbers has 79 elements

// The kinds by name; code names a kind by these, never by its number.
namespace kind {
inline constexpr int DishCategories = 0;                  // type_meal
inline constexpr int CulinaryTypes = 1;                   // type_culinary
inline constexpr int Dishes = 2;                          // card_recipes (dishes)
inline constexpr int ConsumerTypes = 3;                   // type_eating
inline constexpr int Recipes = 4;                         // recipes
inline constexpr int Outputs = 5;                         // output
inline constexpr int PlanMenu = 6;                        // plan_menu
inline constexpr int Meals = 7;                           // eating
inline constexpr int Norms = 8;                           // norms
inline constexpr int ConsumerCounts = 9;                  // quantity_eating
inline constexpr int ProductGroups = 10;                  // product_group
inline constexpr int DayMenus = 11;                       // day_menu
inline constexpr int Products = 12;                       // products
inline constexpr int Vitamins = 13;                       // vitamin
inline constexpr int VitaminContents = 14;                // vitamin_quantity
inline constexpr int Substitutes = 15;                    // replace
inline constexpr int VitaminJournal = 16;                 // vitamin_report
inline constexpr int DayMenuLines = 17;                   // day_menu_point
inline constexpr int ReturnsToStorage = 18;               // return_on_storage
inline constexpr int StockLots = 19;                      // storage
inline constexpr int OrderLines = 20;                     // order_point
inline constexpr int WriteOffLines = 21;                  // spisanie_point
inline constexpr int Expense = 22;                        // expense
inline constexpr int ReturnLines = 23;                    // return_point
inline constexpr int Receipts = 24;                       // receipt
inline constexpr int WriteOffs = 25;                      // spisanie
inline constexpr int ExpenseDocuments = 26;               // expence_docum
inline constexpr int SupplierReturns = 27;                // supplier_return
inline constexpr int Orders = 28;                         // orders
inline constexpr int Suppliers = 29;                      // supplier
inline constexpr int Units = 30;                          // ed_izmer
inline constexpr int PlannedDays = 31;                    // days
inline constexpr int TechCards = 32;                      // card_recipes (technological cards)
inline constexpr int ProductCalculation = 33;             // the product calculation window
inline constexpr int Organisation = 34;                   // INF (organisation)
inline constexpr int MenuTypes = 35;                      // type_menu
inline constexpr int Users = 36;                          // USERS
inline constexpr int Storages = 37;                       // STORAGES
inline constexpr int PhysiologicalNorms = 38;             // fnorms
inline constexpr int PrintOptions = 39;                   // INF (print options)
inline constexpr int Search = 40;                         // INF (search dialog)
inline constexpr int NameTable = 41;                      // nameTable
inline constexpr int Currencies = 42;                     // valuta
inline constexpr int RecipeCollections = 43;              // receptur
inline constexpr int Requirements = 44;                   // MENUTR
inline constexpr int RequirementDishLines = 45;           // MENUTM
inline constexpr int RequirementProductLines = 46;        // MENUTR_POINT
inline constexpr int WorkingRequirements = 47;            // MENUTR1
inline constexpr int WorkingRequirementDishLines = 48;    // MENUTM1
inline constexpr int WorkingRequirementProductLines = 49; // MENUTR_POINT1
inline constexpr int RequirementWindow = 50;              // the menu-requirement window
inline constexpr int OutputsByCategory = 51;              // outputs of a dish category (row editor) / analysis window
inline constexpr int FixedPlanCosts = 52;                 // PLSTOIM
inline constexpr int Reserved53 = 53;                     // no table, no titles
inline constexpr int CardEditor = 54;                     // card_recipes (card editor)
inline constexpr int DishVolume = 55;                     // sobblud
inline constexpr int ProductEditor = 56;                  // products (product editor)
inline constexpr int SeasonalLosses = 57;                 // sezon
inline constexpr int CardPrintOptions = 58;               // print options of technological cards (row editor)
inline constexpr int NutrientDistribution = 59;           // rasps_call
inline constexpr int Analysis60 = 60;                     // plan-menu analysis: nutrients over the meals
inline constexpr int Analysis61 = 61;                     // plan-menu analysis: dish repeats
inline constexpr int FryingFats = 62;                     // vidzhir
inline constexpr int FryingEquipmentTypes = 63;           // tipzhar
inline constexpr int Rooms = 64;                          // room
inline constexpr int RoomEquipment = 65;                  // ROOM_JUR
inline constexpr int Equipment = 66;                      // OBORUDOV
inline constexpr int NormLines = 67;                      // NORMS_POINT
inline constexpr int FryingFatUse = 68;                   // uchzhir
inline constexpr int Reserved69 = 69;                     // no table, no titles
inline constexpr int Analysis70 = 70;                     // plan-menu analysis: products in dishes
}  // namespace kind

struct KindInfo {
    QString tableName;      // empty for kinds without a table of their own
    QString idField;        // empty exactly where tableName is empty
    int columnNumber = 0;   // row-editor position of the field naming a row
    QString singularTitle;  // title of one row (editor captions)
    QString windowCaption;  // caption of the kind's list window
};

// The title of the dishes' total volumes (kind 55): its window, its rows and
// the column and indicator that show it.
QString dishVolumeTitle();

// (Re)fills the catalogue.
void fillCatalogue();

// The catalogue entry of a kind; an empty entry for a kind outside 0..70.
const KindInfo &kindInfo(int kind);

// The five arrays, read by index. Out-of-range indexes give the empty text / 0.
QString TableNames(int kind);
QString IdFields(int kind);
int ColumnNumbers(int index);  // 0 .. 78
QString SingularTitles(int kind);
QString WindowCaptions(int kind);

}  // namespace core
