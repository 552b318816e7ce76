#pragma once
// The six documents of the store's document window, as data: tables, header
// fields and line-list columns of each kind. Everything that differs between
// a receipt, an expense, a write-off, an order, a day menu and a norm lives
// here, so the controller and the window walk one description.

#include "core/catalogue.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace dao { class Database; }

namespace warehouse {

// The kinds are core::kind::Norms, DayMenus, Expense, Receipts, WriteOffs and Orders.

struct DocumentTables {
    QString caption;      // the window's base caption
    QString headerTable;  // norms, day_menu, expence_docum, receipt, spisanie, orders
    QString lineTable;    // norms_point, day_menu_point, expense, storage, spisanie_point, order_point
    QString lineKey;      // idnp for norms, id otherwise
    QString parentKey;    // the line's key to the header
    QString dateColumn;   // the header's date (empty for norms)
    QString timeColumn;   // the header's time (empty when the kind has none)
};
const DocumentTables &documentTables(int kind);

enum class ControlKind { Text = 0, Combo = 1, Check = 2, Date = 3, MultiLine = 4, Time = 6 };

struct FieldDescriptor {
    QString caption;
    ControlKind control = ControlKind::Text;
    QString column;
    int maxLengthOrList = 0;  // characters of a text field, list code of a combo
    int requiredRule = 0;     // 0 optional, 1 required, 2 required and unique
    bool readOnly = false;
    int numberKind = 0;       // 2: a decimal number
};

// The header fields of a kind, in tab order. The day menu's number field is
// limited to the 10 characters its column holds.
QList<FieldDescriptor> headerFields(int kind);

enum class Align { Left = 0, Right = 1, Centre = 2 };

struct ListColumn {
    QString caption;
    int divisor = 0;
    int minimum = 0;  // twips
    Align align = Align::Left;
    QString field;    // the line query's field shown in the column
};

// The line list's columns of a kind. The first column is empty and 0 wide,
// the last holds the line's own id. `currency` ends the money captions; a day
// menu's grouping column follows menuGrouping (1 dish categories) and its
// price column names the price mode.
QList<ListColumn> listLayout(int kind, const QString &currency, int menuGrouping = 0,
                             const QString &priceModeText = {});
// A column's width in twips for a list of the given width.
int columnWidth(const ListColumn &column, int listWidth);

// The printed form of a kind: how the print command prints its document and
// what differs between the forms of a receipt, an expense, a write-off and
// an order (documentprint.h builds them and fills them in).
struct PrintedForm {
    // None: the kind prints nothing; Form: the one-document form below; DayMenu:
    // the parents' menu, with or without its costing as the user chooses.
    enum class Road { None, Form, DayMenu } road = Road::None;
    // The form's word: its template is "Документ " and the word, and so
    // begins the file the print is saved under.
    QString word;
    QString title;            // "ПРИХОДНЫЙ ДОКУМЕНТ"
    int organisationRow = 10; // the organisation (column B)
    int numberRow = 18;       // the number (U) and the date (AE)
    int tableStartRow = 34;   // the last row of the table's header
    // The head of the organisation approves the form: "УТВЕРЖДАЮ" above it,
    // the head's name in AD3.
    bool approvedByHead = false;
    // Where the supplier prints: on a row of its own (20, after "Поставщик:"
    // in I) or after the label "Поставщик: " in B15.
    enum class Supplier { None, OwnRow, AfterLabel } supplier = Supplier::None;
    // The form names the menu-requirement as its basis (row 20).
    bool basisRequirement = false;
    // An act of a commission: the commission above the table, each line's
    // reason in the place of the packing and mass columns, the quantity under
    // "Количество" (AD) with its total, the sum in figures and in words
    // under the table and the commission's signatures. Its lines are read by
    // linesQuery (one parameter, the document's id), equal lines of one
    // reason summed; other forms print the list's lines, equal neighbours
    // grouped, the sum from the policy's total column.
    bool commissionAct = false;
    QString linesQuery;
    // The first two signatures of a form that is no act.
    QString handedOver;
    QString takenOver;
};

// What a kind's document is and may do beyond its tables, fields and
// columns: the controller, its parts and the window read these values and
// test no kind. A further kind of document is one more entry here.
struct DocumentKindPolicy {
    // The line list's query; one parameter, the document's id. A day menu's
    // follows the menu's grouping (1 dish categories).
    QString (*lineQuery)(int menuGrouping) = nullptr;
    // The column of the list summed into the total; -1: the kind shows none.
    int totalColumn = -1;
    // The total is shown and stored before the document has an id.
    bool totalWhenNew = false;
    // Receipts, expenses, write-offs and orders: a status, a number in
    // `№docum`, a sum the requirement's hook recounts after line changes.
    bool stockDocument = false;
    // The lines are a day menu's dishes: priced by portion at the chosen
    // price mode (stored with the sum), grouped as the menu type says, each a
    // run of rows with its consumer counts (quantity_eating) that is copied,
    // deleted and moved with it, and edited on the menu open here.
    bool dishLines = false;
    // The lines are stock lots: one an expense or a write-off draws on stays.
    bool linesAreLots = false;
    // The row editor the lines open (a norm's lines have an editor of their own).
    int lineEditorKind = 0;
    // Editing a line hands the editor its parent, product and unit cells,
    // and a line without them is not opened.
    bool editTakesSelectedCells = false;
    // The selected line's id the editor gets: this many cells before the last.
    int selectedLineFromEnd = 2;
    // The editor gets the header's date as the document's (expense) or the
    // write-off's date.
    enum class EditorDate { None, Document, WriteOff } editorDate = EditorDate::None;
    // The header fields below are named by their columns in the kind's
    // definition; these are their places in headerFields (-1: none).
    // The header field whose choice the editor gets as its filter.
    int editorFilterField = -1;
    // The header field the program fills: a norm's value, from its product
    // group or the sum of its lines.
    int linesSumField = -1;
    // The document as named in the program's questions ("сохранить норму")
    // and in its save errors ("в норме").
    QString savedObject;
    QString errorObject;
    // Opening: ingredient lines without a product are tidied away first.
    bool tidyRecipesAtOpening = false;
    // Opening: the header's norm choice is preset.
    bool presetNormChoice = false;
    // The caption names the document by its number and date, not "Новое".
    bool captionByNumber = false;
    // A new document offers the automatic write-off of expired lots.
    bool offersAutoWriteOff = false;
    // Opened from a follow-up, the stored document's sum is recounted.
    bool sumRecountFromFollowUp = false;
    // The document may be the posting of a menu-requirement: then its lines
    // are locked, and one the posting made is written at opening.
    bool postingOfRequirement = false;
    // A copy of a document without lines is made by its first save.
    bool copyWithoutLinesAtSave = false;
    // The question whether a copy takes the source's lines.
    QString copyLinesQuestion;
    // The line columns a copy takes from its source.
    QString copiedLineFields;
    // A copy written at opening is no copy any more.
    bool copyEndsWhenWritten = false;
    // A copy written at opening stays modified, is stored on confirming even
    // unchanged, and is removed again if the window is cancelled.
    bool copyRemovedOnCancel = false;

    // The header.
    // The header row's query (one parameter, the id); empty: the whole row of
    // the header table.
    QString headerQuery;
    // The header row holds a sum, a status and a comment.
    bool sumStatusAndComment = false;
    // The header has a "Номер" field (numberField, named by its column); its
    // proposal is the next day menu's number or the next number of the kind's
    // documents.
    bool numbered = false;
    int numberField = -1;
    bool numberedAsDayMenu = false;
    // A copy's number taken meanwhile is raised without a question.
    bool copyRenumberedSilently = false;
    // The field that shows how the menu type groups the dishes.
    int groupingField = -1;
    // The norm's rules: its type and product-group fields fill the group's
    // norm and are checked at save (normrules.h); the group is matched and
    // stored by its name.
    bool normRules = false;
    int normTypeField = -1;
    int normGroupField = -1;

    // Confirming ("ОК"): a norm is stored and closed, a day menu is checked
    // against its menu-requirement, a stock document asks for its status.
    enum class Confirm { Save, DayMenu, Status } confirm = Confirm::Status;
    // The window: its header frame's caption, and whether it puts the focus
    // on the list (or the first field of a new document) when it opens.
    QString frameCaption;
    bool focusOnOpening = false;

    // The status question approves (an order) rather than executes.
    bool statusApproves = false;
    // A stored status has the menu-requirements from the document's date
    // re-posted.
    bool statusRepostsRequirements = false;

    // The print.
    PrintedForm print;
};
const DocumentKindPolicy &documentPolicy(int kind);
// The printed form of a kind; one that prints nothing for a kind that is no
// store document.
const PrintedForm &printedForm(int kind);

// Short name of the main currency (empty when none is marked main).
QString mainCurrency(dao::Database &db);

}  // namespace warehouse
