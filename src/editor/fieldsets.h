#pragma once
// The field set of every kind the row editor edits: one descriptor per
// field, in the order the fields are shown. Some sets depend on the row
// (a recipe line by its type, a stock lot by where it comes from), on the
// opener (menu grouping, print variant) or on the database (vitamins, the
// main currency, the legal act, the signed-in user's role).

#include "editor/editorcontext.h"
#include "editor/fielddescriptor.h"

#include <QtCore/QVariant>

#include <optional>

namespace dao { class Database; }

namespace editor {

// A kind's events (editor/rowevents.h), its load steps (editor/
// roweditormodel.h) and its checks and save steps (editor/savesteps.h),
// registered with its fields.
struct KindEvents;
struct KindLoad;
struct KindSaveSteps;

// What the row editor edits a kind with: its fields, each with a name of
// its own within the set, and the kind's rules beyond them.
struct FieldSet {
    FieldDescriptors fields;
    const KindEvents *events = nullptr;    // null: the events every kind has, no more
    const KindLoad *load = nullptr;        // null: the load every kind has, no more
    const KindSaveSteps *save = nullptr;   // null: the checks and save every kind has
    // Kind 4: the edited recipe line is a comment, names a nested dish.
    bool isCommentLine = false;
    bool isCardLine = false;
    // Kind 11: the dish category of the edited line's dish (0 for a new line).
    std::optional<int> editorCategoryId;
};

// The kinds that have a field set; the editor opens only these.
bool hasFieldSet(int kind);

// The field set of ctx.kind on the database; empty for a kind without one.
// Throws dao::Error when a stored value that decides the fields cannot be read.
FieldSet BuildFieldDescriptors(dao::Database &db, const EditorContext &ctx);

// The print options' choices as INF stores them, each the name of its
// check box (empty for a number that is no choice): "Печатать:" (allPrint,
// and the opener's printOptionsVariant) 1 the selected cards, 2 the day's
// or the category's, 3 all of them; "Рассчитывать:" (out) 1 per 100 g of
// output, 2 per the consumer types' outputs.
QStringView printedCardsChoice(int stored);
QStringView calculationChoice(int stored);

// A stored Yes/No: true for -1 (any number but 0); false for 0, Null and text.
bool isStoredYes(const QVariant &value);

// The short name of the main currency (valuta.status = -1); empty without one.
QString mainCurrencyShortName(dao::Database &db);

}  // namespace editor
