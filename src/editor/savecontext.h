#pragma once
// What one save of the row editor works on, handed to every step of it: the
// database, the model with the row's fields (read by their names), the
// kind and the row, what the questions before the transaction decided for
// the writes, the messages the writes leave and the hand-back being built.
// The steps are free functions over it, kept by family of kinds
// (savebooks.h, savedocumentlines.h, savenorms.h, savemenus.h,
// savecardlines.h, saveprintoptions.h); the table of kinds (savesteps.cpp)
// ties each kind to its steps, and the save (rowsave.cpp) runs them.
// Not for use outside the row editor's save.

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

struct KindSaveSteps;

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

struct SaveContext {
    SaveContext(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options);

    const KindSaveSteps &steps() const { return *kindSteps; }

    // --- Reading the fields, by name (the field descriptor's name) ---
    // The field of the name; -1 when the set has none.
    int field(QStringView name) const { return m.fieldIndex(name); }
    QString name(int i) const { return has(i) ? m.descriptors().at(i).name : QString(); }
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
    // The field whose value a column of the row is written from; -1 for none.
    int fieldOfColumn(const QString &column) const;
    // The name a message gives field i: its caption, or for a box without
    // one the caption of the option it belongs to.
    QString fieldName(int i) const;

    // Refuses the save: the warning, then the focus on the field (when it
    // names one of the set).
    bool refuse(const QString &message, QStringView focus = {}, bool selectAll = false);
    bool refuseAt(const QString &message, int focus, bool selectAll = false);
    void focus(QStringView name, bool selectAll = false);
    // Whether field i's text can be stored in the column of a row of its
    // own; refused by the field's name when it cannot.
    bool storable(int field, const QString &table, const QString &column);

    // Queries whose failure throws (the save then stops with a message).
    int count(const QString &sql, const dao::Params &params = {});
    QVariant lookup(const QString &sql, const dao::Params &params = {});

    // A message the writes leave, shown once the save has committed.
    void note(const QString &text, prompts::Icon icon = prompts::Icon::Information);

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
    int savedId = 0;      // the key of the written row
    HandBack back;
    const KindSaveSteps *kindSteps = nullptr;

    // --- What the checks and questions decided for the writes ---
    bool writes = false;                             // false: nothing to write
    std::vector<std::function<void()>> checkWrites;  // the writes the checks decided, in order
    QStringList rowColumns;                          // the row as stored (prepareRow)
    QVariantList rowValues;
    // What the kind's questions and checks decided, for its writes.
    struct Answers {
        bool menuStatusChanged = false;       // a menu type's grouping changed ...
        int storedMenuStatus = 0;             // ... from the stored one
        bool planConversion = false;          // a menu type's changed status converts its plan-menu
        QString groupRenamedFrom;             // a norm group renamed to the row's group
        bool copyOutputs = false;             // what a new consumer type copies ...
        bool copyNorms = false;
        int copySource = 0;                   // ... and from which type
        std::optional<bool> variantMain;      // a variant line made separate: main (true) or on its own
        std::optional<double> newCardOutput;  // the output of every consumer type of a new card
    } answers;

    struct Note {
        QString text;
        prompts::Icon icon;
    };
    QList<Note> notes;
};

// --- Shared by the families' steps ---

// The text in double quotes, as the messages quote names.
QString quoted(const QString &s);
// A day as the messages give it: dd.MM.yyyy.
QString dayText(const QDate &d);
// A field's text as stored: trimmed, nothing when blank.
QVariant textValue(const QString &t);
SaveResult passed(bool ok);
// Each vitamin the editor shows replaces its own row of `table`; the rows of
// vitamins it does not show stay. A new row that was never written has
// nothing to attach rows to.
void vitaminRows(SaveContext &save, const QString &table, const QString &owner, const QString &amount, bool emptyAsZero);

}  // namespace editor
