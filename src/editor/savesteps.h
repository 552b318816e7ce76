#pragma once
// The steps of a save that belong to one kind: a table of plain values and
// free functions over the save (savecontext.h), one entry a kind in the
// table of kinds (saveStepsFor, savesteps.cpp), registered on the kind's
// field set. A step left empty does nothing; a check left empty passes.
// The steps run in the order they are declared here (rowsave.cpp: check(),
// write(), afterCommit() and SaveRow say where each one stands).

#include "editor/rowsave.h"
#include "editor/savecontext.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace editor {

// What a save writes as the editor's row.
enum class SaveWrites {
    TableRow,         // the row of the kind's table, inserted or updated
    NoRow,            // no row of its own (the search, the print options)
    RequirementCell,  // the lines of a menu-requirement cell
    CategoryOutputs,  // the outputs of every dish of a category: a check and a write of their own
};

struct KindSaveSteps {
    SaveWrites writes = SaveWrites::TableRow;
    // False: the edits are written as they stand, unchecked (the print options).
    bool checksEdits = true;

    // --- check(): every question and check, no transaction open ---
    // Before anything is checked.
    void (*prepare)(SaveContext &) = nullptr;
    // The table's own rules, before the fields; they run also for a new row left untouched.
    bool (*tableRules)(SaveContext &) = nullptr;
    // A field's rule in place of its descriptor's: std::nullopt leaves the field to it.
    std::optional<bool> (*fieldRule)(SaveContext &, int field) = nullptr;
    // How many rows hold the choice of a unique list field already (the descriptor's rule finds none).
    int (*duplicateChoices)(SaveContext &, int field) = nullptr;
    // The decimal fields (by name) that may hold 0.
    QStringList zeroAllowed = {};
    // A unique text field whose value found in another row asks whether to go on.
    QString askedDuplicate = {};
    // The values written into rows of their own, refused as the row's are.
    bool (*storableElsewhere)(SaveContext &) = nullptr;
    // The kind's checks after the fields.
    SaveResult (*kindChecks)(SaveContext &) = nullptr;
    // The row against the other rows, before it is prepared.
    bool (*rowChecks)(SaveContext &) = nullptr;
    // A question once the row is prepared; false stops the save.
    bool (*askWithRow)(SaveContext &) = nullptr;
    // The questions after every check.
    void (*askAfterChecks)(SaveContext &) = nullptr;
    // CategoryOutputs: the check and the question in place of the row's.
    SaveResult (*checkInstead)(SaveContext &) = nullptr;

    // --- The row's values (fieldValues) ---
    // The values of a new row that no field holds.
    void (*newRowValues)(SaveContext &, RowValues &values) = nullptr;
    // A field written its own way, or not at all: true when it is done.
    bool (*fieldValue)(SaveContext &, int field, RowValues &values) = nullptr;
    // The values after the fields' (an exact value or an interval in the same columns).
    void (*rowValues)(SaveContext &, RowValues &values) = nullptr;

    // --- write(): inside the save's one transaction, no question ---
    // RequirementCell and CategoryOutputs: the write in place of the row's.
    void (*writeInstead)(SaveContext &) = nullptr;
    // A changed row: before it is stored, and after.
    void (*beforeRow)(SaveContext &) = nullptr;
    void (*withRow)(SaveContext &) = nullptr;
    // The list field whose choice the opener's list goes back to.
    QString openerParent = {};
    // After the row, every save that writes.
    void (*afterRow)(SaveContext &) = nullptr;

    // --- Once committed ---
    void (*afterCommit)(SaveContext &) = nullptr;
    // The list fields whose choice the editor hands back: the master row of
    // the first field (editorParentId2), the plan-menu day (parentRowId) and
    // the master row the saved row belongs to now (cardId).
    QString handsFirstMaster = {};
    QString handsDay = {};
    QString handsMaster = {};
    // What else the kind hands back.
    void (*handBack)(const SaveContext &, EditorResult &result) = nullptr;
};

}  // namespace editor
