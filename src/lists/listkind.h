#pragma once
// What the list window does for each of its kinds, in one place: one
// ListKindPolicy per kind, a table of plain values and functions. The list
// window (frmSprav and its ListController) and the list module's helpers
// take every rule that differs between kinds from it, never from
// comparisons of kinds of their own.
//
// Adding a kind that the list window shows: write its definition, a
// function that fills a ListKindPolicy, beside the kinds of its family in
// lists/listkinds_*.cpp and add it to the family's list there (the kinds
// and their families are listed at the top of lists/listkinds.cpp). What a
// definition leaves alone keeps the value of basePolicy(): the row buttons,
// no filter, no period. A kind without a definition shows the fields of its
// table (lists/listlayout.h: fieldsLayout).

#include "lists/listdetail.h"
#include "lists/listfilter.h"
#include "lists/listlayout.h"
#include "lists/listquery.h"
#include "lists/listtoolbar.h"

#include "core/commands.h"

#include <QtCore/QHash>

#include <optional>

namespace lists {

class ListController;

// What the toolbar's "keyCopy1" (copy all rows) hands its command.
enum class CopyAllArgument {
    None,
    FilterChoice,   // the chosen filter entry; without one nothing is copied
    ChosenProduct,  // the product chosen or typed in the filter box, else the last one copied to
};
// What the toolbar's "keyImp" imports.
enum class ImportRule {
    None,       // the kind imports nothing
    TechCards,  // technological cards from XML
    Rows,       // rows of the kind's table from a spreadsheet
    StockLots,  // stock lots into the chosen storage (else this window's last one)
};
// What a double click on a master row does.
enum class MasterDoubleClick {
    EditRow,         // edits the row (adds one to an empty list)
    OpenCardEditor,  // the dish's card in the card editor
    OpenEditingBook, // asks, then opens the book the rows are edited in
    Nothing,
};
// What a double click on a detail line does.
enum class DetailDoubleClick {
    EditLine,      // edits the line (adds one when the row has none)
    AsMasterRow,   // what a double click on the master row does (with one selected)
    EditMasterRow, // edits the master row (adds one to an empty list)
};
// The cells of a main list that are not the plain text of their field
// (lists/listquery.cpp). Every kind shows a "sum" field as a sum.
enum class CellRule {
    Plain,
    JournalSums,   // a document's date and time in one cell, its sum rounded as the journals round it
    CardVitamins,  // "$" and "#" columns: a card's vitamin content and loss
    NormVitamins,  // "$" columns: the vitamin of a physiological norm
    DayMenuTypes,  // "idd_tm": the menu types and days of a day menu
    DishVolumes,   // "objem": a dish volume's least and most, marked by its status
};

// The texts of a deletion of rows (listcommands/deleterows.h): the
// question's ending for one row and for several, the progress and the count
// at the end.
struct DeleteTexts {
    QString one = QStringLiteral("ую строку?");
    QString many = QStringLiteral("ые строки?");
    QString progress = QStringLiteral("Идет удаление строк...");
    QString done = QStringLiteral("Удалено строк: ");
};
// What the list does after rows were deleted.
enum class AfterDelete {
    ReloadMaster,           // reloads and stands on the place of the first row deleted
    ReloadMasterAndDetail,  // the same, then fills the detail list again
    RefillDetail,           // fills the detail list again and stands on the place of the first line deleted
    RefillDetailOnly,       // fills the detail list again
    ReloadOnProduct,        // reloads, stays on the product and stands on the place of the first line deleted
};

// Which list the Delete key deletes in.
enum class DeleteKey { FocusedList, Master, Detail };

struct ListKindPolicy {
    int kind = -1;

    // The toolbar: the buttons shown, their tooltips, the print drop-down,
    // the filter frame and the window's height.
    KindToolbar toolbar;

    // The filter combo box: which parent rows the list is narrowed by.
    FilterSpec filter;
    // The period pickers: a journal's period or the stock list's date.
    PeriodMode period = PeriodMode::None;
    // The remembered filter choice is read back at activation also without
    // a combo box (the recipe collections, whose combo box stays hidden).
    bool restoresHiddenChoice = false;
    // Every activation gives the period's first date the focus.
    bool focusesPeriodOnActivation = false;

    // The columns of the master and detail lists, with the record source,
    // the first sort column and the selection mode (lists/listlayout.h),
    // from what the database says (the currency, the vitamins, the legal
    // act). None: the kind shows the fields of its table.
    using Columns = void (*)(ListLayout &layout, const LayoutInputs &inputs);
    Columns columns = nullptr;
    // The query of the main list for the filter choice and the period
    // (lists/listquery.h); std::nullopt lists no rows (the stock without a
    // storage). None: the fields of the table of a kind without columns.
    using MainQueryFn = std::optional<MainQuery> (*)(const MainListRequest &request);
    MainQueryFn mainQuery = nullptr;
    // The same, in its place, for a kind whose query reads what the
    // connection keeps beside the file (the stock list: the summary of
    // spent lots), made ready as the query is made.
    using ConnectionQueryFn = std::optional<MainQuery> (*)(dao::Database &db, const MainListRequest &request);
    ConnectionQueryFn connectionQuery = nullptr;
    CellRule cells = CellRule::Plain;
    // JournalSums: the digits a sum is rounded to when the settings give none.
    int defaultSumRounding = 3;
    // Whether the columns give a detail list; the table sets it from them.
    bool hasDetailList = false;
    // The room below the master list, in twips, when there is no detail list.
    int spaceBelowMaster = 450;
    // A click on a column header sorts the master rows by that column.
    bool sortsByHeader = true;
    // A click on a column header of the detail list sorts its lines.
    bool detailSortsByHeader = true;

    // The detail list. Reads the lines shown for a master row (lists/
    // listdetailfill.h); std::nullopt leaves the list empty. None: the
    // detail list is never filled.
    using DetailLines = std::optional<QList<DetailLine>> (*)(ListController &list, dao::Database &db, int masterRow);
    DetailLines detailLines = nullptr;
    // The filled lines are sorted by the detail list's sort column and the
    // master list keeps the focus.
    bool sortsDetailOnFill = false;
    // The master rows are norms under the lines of their product groups
    // ("Нормы питания"): each load trims the groups' names first, the rows
    // keep the order they are read in, any number of them may be selected,
    // the group lines keep their look when a row is marked, and Up and Down
    // keep the focus in the master list.
    bool normGroups = false;

    // Related rows (lists/relatedrows.h): the detail lines name a product
    // or a nested dish that "keyFind" opens.
    bool linesNameIngredients = false;
    // The column of a line that holds the id of what it names, counted from
    // the end (1 is the last).
    int ingredientIdFromEnd = 2;
    // A plain line names a product (the lines of a recipe).
    bool plainLineIsProduct = false;

    // Commands. The command behind a toolbar button or a print item where
    // it differs between kinds, by the button's key ("keyper", "keyFind",
    // "keyVich", "keyExp", "keyCopy1", "keyDelAll", "keyNormDoc", "PrintV",
    // "PrintV1"); what the command is handed is the button's own
    // (ListController::toolbarButton). A button without one here does
    // nothing in the kind.
    QHash<QString, core::CommandId> buttonCommands;
    // "keyper" recalculates and stands again on the row it stood on.
    bool recalcStaysOnRow = false;
    // "keyStoimBl" recalculates the costs of the chosen dish category.
    bool recalcsCardCosts = false;
    CopyAllArgument copyAllArgument = CopyAllArgument::None;
    bool reloadsAfterCopyAll = false;
    ImportRule import = ImportRule::None;
    // "PrintV1" asks this first ("Да" prints); empty: prints at once.
    QString printQuestion;
    // "PrintV1" needs lines in the detail list.
    bool printNeedsDetailLines = false;
    // "keyPeresch" in an empty list says this.
    QString recalcEmptyListMessage;
    // The creation of the plan days of the chosen menu type at each activation.
    bool makesPlanDaysOnActivation = false;
    // Edit, copy and delete on the toolbar act on the detail list, and
    // Enter on the master list moves to the detail list.
    bool commandsOnDetail = false;
    // The toolbar's delete acts on the list that was active last.
    bool deletesOnActiveList = false;
    DeleteKey deleteKey = DeleteKey::FocusedList;
    // Escape moves from the detail list to the master list and from the
    // master list to the filter box.
    bool escapeStepsBack = false;
    MasterDoubleClick masterDoubleClick = MasterDoubleClick::EditRow;
    // OpenEditingBook: the book and the question asked first.
    int editingBook = -1;
    QString editingBookQuestion;
    DetailDoubleClick detailDoubleClick = DetailDoubleClick::EditLine;
    // A right click on the master list shows the context menu.
    bool contextMenu = true;

    // Deleting rows (listcommands/deleterows.h; what a row's deletion checks
    // and writes is the kind's rule in listcommands/deletionrules.h).
    DeleteTexts deleteTexts;        // rows of the master list
    DeleteTexts detailDeleteTexts;  // lines of the detail list
    // Lines are deleted whichever list the command comes from: the master
    // list shows products, not the rows deleted.
    bool deletesLinesOnly = false;
    // Among the chosen lines at least one has an id, else "Нет строк для удаления.".
    bool deleteNeedsLineIds = false;
    // Lines without an id (the menu types heading the outputs) are passed over.
    bool skipsLinesWithoutId = false;
    bool asksBeforeDelete = true;
    // The card of the deleted lines is offered for recalculation.
    bool offersCardRecalcAfterDelete = false;
    AfterDelete afterDelete = AfterDelete::ReloadMaster;
};

// The policy of a kind; a kind without a definition of its own (and a
// number that is no kind) gets basePolicy(kind).
const ListKindPolicy &listKindPolicy(int kind);

// What every kind starts from: the row buttons, the filter frame after
// them, no filter, no period, no detail list; "keyDelAll" deletes the
// plan-menu.
ListKindPolicy basePolicy(int kind);

}  // namespace lists
