#pragma once
// The state of one save of the row editor, shared by its checks
// (rowchecks.cpp) and its writes (rowsave.cpp). Not for use outside them.

#include "core/options.h"
#include "editor/editorcontext.h"
#include "editor/roweditormodel.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace editor {

// What the save leaves for the opener once it is committed.
struct HandBack {
    int currentRowId = -1;  // -1: unchanged
    int editorParentId = -1;
    int editorParentId2 = -1;
    int parentRowId = -1;
    bool newCardSaved = false;
};

// The values a save writes into its row, by column: a later value of a
// column (letter case ignored) replaces the earlier one.
class RowValues {
public:
    void put(const QString &column, const QVariant &value);
    const QList<QPair<QString, QVariant>> &list() const { return m_values; }

private:
    QList<QPair<QString, QVariant>> m_values;
};

class SaveRun;

// What a save writes as the editor's row.
enum class SaveWrites {
    TableRow,         // the row of the kind's table, inserted or updated
    NoRow,            // no row of its own (the search, the print options)
    RequirementCell,  // the lines of a menu-requirement cell
    CategoryOutputs,  // the outputs of every dish of a category: a check and a write of their own
};

// The steps of a save that belong to one kind: a table of plain values and
// functions of the save, registered on the kind's field set (saveStepsFor,
// rowsave.cpp). A step left empty does nothing; a check left empty passes.
// The steps run in the order they are declared here (SaveRun::check,
// write, afterCommit and SaveRow say where each one stands).
struct KindSaveSteps {
    SaveWrites writes = SaveWrites::TableRow;
    // False: the edits are written as they stand, unchecked (the print options).
    bool checksEdits = true;

    // --- check(): every question and check, no transaction open ---
    // Before anything is checked.
    void (SaveRun::*prepare)() = nullptr;
    // The table's own rules, before the fields; they run also for a new row left untouched.
    bool (SaveRun::*tableRules)() = nullptr;
    // A field's rule in place of its descriptor's: std::nullopt leaves the field to it.
    std::optional<bool> (SaveRun::*fieldRule)(int field) = nullptr;
    // How many rows hold the choice of a unique list field already (the descriptor's rule finds none).
    int (SaveRun::*duplicateChoices)(int field) = nullptr;
    // The decimal fields (by name) that may hold 0.
    QStringList zeroAllowed = {};
    // A unique text field whose value found in another row asks whether to go on.
    QString askedDuplicate = {};
    // The values written into rows of their own, refused as the row's are.
    bool (SaveRun::*storableElsewhere)() = nullptr;
    // The kind's checks after the fields.
    SaveResult (SaveRun::*kindChecks)() = nullptr;
    // The row against the other rows, before it is prepared.
    bool (SaveRun::*rowChecks)() = nullptr;
    // A question once the row is prepared; false stops the save.
    bool (SaveRun::*askWithRow)() = nullptr;
    // The questions after every check.
    void (SaveRun::*askAfterChecks)() = nullptr;

    // --- The row's values (fieldValues) ---
    // The values of a new row that no field holds.
    void (SaveRun::*newRowValues)(RowValues &values) = nullptr;
    // A field written its own way, or not at all: true when it is done.
    bool (SaveRun::*fieldValue)(int field, RowValues &values) = nullptr;
    // The values after the fields' (an exact value or an interval in the same columns).
    void (SaveRun::*rowValues)(RowValues &values) = nullptr;

    // --- write(): inside the save's one transaction, no question ---
    // RequirementCell: the write of the changed cell.
    void (SaveRun::*writeCell)() = nullptr;
    // A changed row: before it is stored, and after.
    void (SaveRun::*beforeRow)() = nullptr;
    void (SaveRun::*withRow)() = nullptr;
    // The list field whose choice the opener's list goes back to.
    QString openerParent = {};
    // After the row, every save that writes.
    void (SaveRun::*afterRow)() = nullptr;

    // --- Once committed ---
    void (SaveRun::*afterCommit)() = nullptr;
    // The list fields whose choice the editor hands back: the master row of
    // the first field (editorParentId2), the plan-menu day (parentRowId) and
    // the master row the saved row belongs to now (cardId).
    QString handsFirstMaster = {};
    QString handsDay = {};
    QString handsMaster = {};
    // What else the kind hands back.
    void (SaveRun::*handBack)(EditorResult &result) const = nullptr;
};

// A save runs in three steps: check() asks every question and runs every
// check with no transaction open, deciding what is written; write() writes
// it inside the save's one transaction and asks nothing; afterCommit()
// shows what the writes left to say and runs the follow-up commands, each
// an operation of its own. What differs between kinds comes from the kind's
// steps (KindSaveSteps); a field is reached by its name.
class SaveRun {
public:
    SaveRun(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options);

    // Saved: the save goes on to write(); otherwise it stops here.
    SaveResult check();
    // Throws dao::Error (or the store failure) when a write fails.
    void write();
    void afterCommit();
    const HandBack &handBack() const { return m_back; }
    // The kind's part of the hand-back.
    void kindHandBack(EditorResult &result) const;
    const KindSaveSteps &steps() const { return *m_steps; }

    // --- Checks of every kind (rowchecks.cpp) ---
    bool validateFields();
    bool storable(int field, const QString &table, const QString &column);

    // --- The steps of the kinds (rowchecks.cpp: checks and questions) ---
    void markUnsavedOpeningLot();
    bool stockLotRules();
    bool receiptLineRules();
    bool lotDates(QDate (SaveRun::*deliveredOn)());
    QDate stockLotDelivery();
    QDate receiptDelivery();
    bool nonZeroQuantity();
    bool writeOffRules();
    bool organisationRules();
    bool menuTypeRules();
    bool normLineRules();
    bool vitaminRules();
    bool normRules();
    bool vitaminJournalRules();
    bool nutrientRules();
    bool dishVolumeRules();
    bool fixedPlanCostRules();
    bool physiologicalNormRules();
    bool consumerTypeRules();
    bool recipeLineRules();
    std::optional<bool> recipeFieldRule(int field);
    int substituteDuplicates(int field);
    int normDuplicates(int field);
    int dishVolumeDuplicates(int field);
    bool productVitaminsStorable();
    bool physiologicalVitaminsStorable();
    bool dayMenuStorable();
    SaveResult expenseChecks();
    SaveResult unitChecks();
    SaveResult dayMenuChecks();
    SaveResult printChoiceChecks();
    SaveResult normChecks();
    SaveResult substituteChecks();
    SaveResult plannedDayChecks();
    SaveResult vitaminContentChecks();
    SaveResult outputChecks();
    SaveResult recipeLineChecks();
    bool checkExpenseStock();
    bool checkWriteOffStock();
    SaveResult checkNormGroup();
    bool checkNormProduct();
    bool checkConsumerCounts();
    bool checkSeasonPeriod();
    bool checkReceiptLineDuplicates();
    bool checkOrderLineDuplicates();
    bool lotLineDuplicates(const QString &sql, const QString &document);
    bool checkWriteOffLineDuplicates();
    bool checkExpenseLineDuplicates();
    bool checkPlanMenuDish();
    bool checkDayMenuDish();

    // --- Writes (rowsave.cpp) ---
    // The checks and questions of the row's own write; false stops the save.
    bool checkWritePath();
    void writePath();
    RowValues fieldValues();
    // The row's columns and values as stored; false (refused by the field's
    // name) when a field cannot hold its value.
    [[nodiscard]] bool prepareRow(const RowValues &values);
    void storeRow();
    // The field whose value a column of the row is written from; -1 for none.
    int fieldOfColumn(const QString &column) const;
    // The name a message gives field i: its caption, or for a box without
    // one the caption of the option it belongs to.
    QString fieldName(int i) const;
    bool askCopiesForNewConsumerType();
    void copiesForNewConsumerType();
    void askVariantLine();
    void productVitamins();
    void physiologicalNormVitamins();
    void vitaminRows(const QString &table, const QString &owner, const QString &amount, bool emptyAsZero);
    void dayMenuQuantity();
    void outputsForEveryType();
    void recipeVariants();
    SaveResult checkOutputsByCategory();
    void outputsByCategory();
    void requirementDishOutput();
    void requirementProductLine();
    void askPlanConversion();
    void planConversion();
    void printOptions();
    void cardPrintOptions();
    void keepOneMainCurrency();
    void mainCurrencyKept();
    void menuTypeDays();
    void askNewCardOutputs();
    void newTechCard();
    void newCardOutputs();
    void offerCardRecalculation();
    void stockLotValues(RowValues &values);
    void receiptLineValues(RowValues &values);
    void normLineValues(RowValues &values);
    void expenseLineValues(RowValues &values);
    void orderLineValues(RowValues &values);
    void writeOffLineValues(RowValues &values);
    void menuTypeValues(RowValues &values);
    void dayMenuValues(RowValues &values);
    bool lotFieldValue(int field, RowValues &values);
    bool orderFieldValue(int field, RowValues &values);
    bool recipeFieldValue(int field, RowValues &values);
    bool dayMenuFieldValue(int field, RowValues &values);
    bool normFieldValue(int field, RowValues &values);
    bool vitaminJournalFieldValue(int field, RowValues &values);
    void nutrientValues(RowValues &values);
    void dishVolumeValues(RowValues &values);
    void techCardHandBack(EditorResult &result) const;
    // A message the writes leave, shown once the save has committed.
    void note(const QString &text, prompts::Icon icon = prompts::Icon::Information);

    // --- Reading the fields, by name (the field descriptor's name) ---
    // The field of the name; -1 when the set has none.
    int field(QStringView name) const;
    QString name(int i) const;
    const FieldState &f(int i) const { return m.field(i); }
    bool has(int i) const { return i >= 0 && i < m.fieldCount(); }
    QString text(int i) const { return has(i) ? f(i).text : QString(); }
    QString trimmed(int i) const { return text(i).trimmed(); }
    bool chosen(int i) const { return has(i) && f(i).currentIndex >= 0 && f(i).currentIndex < f(i).items.size(); }
    int id(int i) const { return chosen(i) ? f(i).items.at(f(i).currentIndex).itemData : 0; }
    QString listText(int i) const { return chosen(i) ? f(i).items.at(f(i).currentIndex).text : QString(); }
    bool checked(int i) const { return has(i) && f(i).checked; }
    QDate date(int i) const { return has(i) ? f(i).date : QDate(); }
    QString text(QStringView n) const { return text(field(n)); }
    QString trimmed(QStringView n) const { return trimmed(field(n)); }
    bool chosen(QStringView n) const { return chosen(field(n)); }
    int id(QStringView n) const { return id(field(n)); }
    QString listText(QStringView n) const { return listText(field(n)); }
    bool checked(QStringView n) const { return checked(field(n)); }
    QDate date(QStringView n) const { return date(field(n)); }
    double number(QStringView n) const { return dao::readLeadingDecimal(text(n)); }

    // Refuses the save: the warning, then the focus on the field (when it
    // names one of the set).
    bool refuse(const QString &message, QStringView focus = {}, bool selectAll = false);
    bool refuseAt(const QString &message, int focus, bool selectAll = false);
    void focus(QStringView name, bool selectAll = false);

    // Queries whose failure throws (the save then stops with a message).
    int count(const QString &sql, const dao::Params &params = {});
    QVariant lookup(const QString &sql, const dao::Params &params = {});

    dao::Database &db;
    RowEditorModel &m;
    core::ProgramOptions opt;
    EditorContext ctx;
    int k = 0;
    bool copy = false;
    int rowId = 0;
    bool isNew = false;   // appended: a new row or a copy
    int ownId = 0;        // the row left out of uniqueness tests: 0 for a copy
    bool modified = false;
    bool menuStatusChanged = false;
    int storedMenuStatus = 0;
    int savedId = 0;      // the key of the written row
    HandBack m_back;

    // --- What check() decided for write() and afterCommit() ---
    const KindSaveSteps *m_steps = nullptr;
    bool m_writes = false;                             // false: nothing to write
    std::vector<std::function<void()>> m_checkWrites;  // the writes the checks decided, in order
    QString m_groupRenamedFrom;                        // a norm group renamed to the row's group
    QStringList m_rowColumns;                          // the row as stored (prepareRow)
    QVariantList m_rowValues;
    struct ConsumerCopies {
        bool outputs = false;
        bool norms = false;
        int source = 0;
    } m_copies;
    std::optional<bool> m_variantMain;    // a variant line made separate: main (true) or on its own
    bool m_planConversion = false;        // a menu type's changed status converts its plan-menu
    std::optional<double> m_newCardOutput;
    struct Note {
        QString text;
        prompts::Icon icon;
    };
    QList<Note> m_notes;
};

}  // namespace editor
