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

// Well-known kinds other modules refer to.
namespace kind {
inline constexpr int DishCategories = 0;
inline constexpr int Dishes = 2;
inline constexpr int ConsumerTypes = 3;
inline constexpr int PlanMenu = 6;
inline constexpr int Meals = 7;
inline constexpr int DayMenus = 11;
inline constexpr int Products = 12;
inline constexpr int StockLots = 19;
inline constexpr int Expense = 22;
inline constexpr int Receipts = 24;
inline constexpr int WriteOffs = 25;
inline constexpr int ExpenseDocuments = 26;
inline constexpr int Orders = 28;
inline constexpr int TechCards = 32;
inline constexpr int ProductCalculation = 33;
inline constexpr int Requirements = 44;
inline constexpr int RequirementWindow = 50;
inline constexpr int OutputsByCategory = 51;
inline constexpr int CardEditor = 54;
inline constexpr int DishVolume = 55;
inline constexpr int ProductEditor = 56;
inline constexpr int Analysis60 = 60;
inline constexpr int Analysis61 = 61;
inline constexpr int Analysis70 = 70;
}  // namespace kind

struct KindInfo {
    QString tableName;      // empty for kinds without a table of their own
    QString idField;        // empty exactly where tableName is empty
    int columnNumber = 0;   // row-editor position of the field naming a row
    QString singularTitle;  // title of one row (editor captions)
    QString windowCaption;  // caption of the kind's list window
};

// (Re)fills the catalogue; kind 55 takes state().DishVolumeTitle as it is now.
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
