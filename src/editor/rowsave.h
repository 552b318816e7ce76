#pragma once
// Saving the row editor's row: the table's own checks, the checks of every
// field by its descriptor, the checks of the kind, writing the row, the
// writes that follow it and the hand-back to the opener. Every check and
// question comes first, with no transaction open; then one transaction
// writes the save, and a refused or failed save leaves the database as it
// was. The commands that follow a save (a new menu type's days) run after
// it, each on its own.
//
// Questions and messages go through the prompt service; the field the user
// must correct is asked for through RowEditorModel::requestFocus.

#include <functional>

namespace dao { class Database; }
namespace core { struct ProgramOptions; }

namespace editor {

class RowEditorModel;
struct KindSaveSteps;

// The save steps of a kind from the table of kinds (editor/savesteps.h),
// registered on its field set; nullptr for a kind without any.
const KindSaveSteps *saveStepsFor(int kind);

enum class SaveResult {
    Refused,         // a check refused or a write failed: the editor stays open with its edits
    Saved,           // written and handed back: the editor closes
    ClosedUnsaved,   // the user chose to leave without saving: the editor closes, nothing written
};

// Saves the model's row on the database with the options. The dates the
// checks use come from the model's context (the document's date, today).
[[nodiscard]] SaveResult SaveRow(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options);

// The source a new consumer type copies its outputs and norms from, as the
// user chooses it among the other types on allowance (the new type is not
// written yet when it is asked): a consumer type's id, 0 when none was
// chosen, or PickCancelled. The default asks through the prompt service's
// list box; tests may install an answer (none puts the default back).
inline constexpr int PickCancelled = -2;
using ConsumerTypePicker = std::function<int(dao::Database &db)>;
void setConsumerTypePicker(ConsumerTypePicker picker);


}  // namespace editor
