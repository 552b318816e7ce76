#pragma once
// The state of one save of the row editor, shared by its checks
// (rowchecks.cpp) and its writes (rowsave.cpp). Not for use outside them.

#include "core/options.h"
#include "editor/editorcontext.h"
#include "editor/roweditormodel.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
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

// A save runs in three steps: check() asks every question and runs every
// check with no transaction open, deciding what is written; write() writes
// it inside the save's one transaction and asks nothing; afterCommit()
// shows what the writes left to say and runs the follow-up commands, each
// an operation of its own.
class SaveRun {
public:
    SaveRun(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options);

    // Saved: the save goes on to write(); otherwise it stops here.
    SaveResult check();
    // Throws dao::Error (or the store failure) when a write fails.
    void write();
    void afterCommit();
    const HandBack &handBack() const { return m_back; }

    // --- Checks (rowchecks.cpp) ---
    bool validateSpecialFields();
    bool validateFields();
    SaveResult perKindChecks();
    bool checkExpenseStock();
    bool checkWriteOffStock();
    SaveResult checkNormGroup();
    bool checkNormProduct();
    bool checkConsumerCounts();
    bool checkSeasonPeriod();
    bool checkDocumentLineDuplicates();
    bool checkDishLine();

    // --- Writes (rowsave.cpp) ---
    // The checks and questions of the row's own write; false stops the save.
    bool checkWritePath();
    void writePath();
    QList<QPair<QString, QVariant>> fieldValues();
    // The row's columns and values as stored; false (refused by the field's
    // name) when a field cannot hold its value.
    [[nodiscard]] bool prepareRow(const QList<QPair<QString, QVariant>> &values);
    void storeRow();
    // The field whose value a column of the row is written from; -1 for none.
    int fieldOfColumn(const QString &column) const;
    // The name a message gives field i: its caption, or for a box without
    // one the caption of the option it belongs to.
    QString fieldName(int i) const;
    // True when column of table can hold what field i holds; otherwise the
    // save is refused by the field's name.
    bool storable(int field, const QString &table, const QString &column);
    bool askCopiesForNewConsumerType();
    void copiesForNewConsumerType();
    void askFollowUps();
    void followUps();
    SaveResult checkOutputsByCategory();
    void outputsByCategory();
    void requirementDishOutput();
    void requirementProductLine();
    void askClosingSteps();
    void closingSteps();
    void menuTypeDays();
    void askNewCardOutputs();
    void newCardOutputs();
    // A message the writes leave, shown once the save has committed.
    void note(const QString &text, prompts::Icon icon = prompts::Icon::Information);

    // --- Reading the fields ---
    const FieldState &f(int i) const { return m.field(i); }
    bool has(int i) const { return i >= 0 && i < m.fieldCount(); }
    QString text(int i) const { return has(i) ? f(i).text : QString(); }
    QString trimmed(int i) const { return text(i).trimmed(); }
    bool chosen(int i) const { return has(i) && f(i).currentIndex >= 0 && f(i).currentIndex < f(i).items.size(); }
    int id(int i) const { return chosen(i) ? f(i).items.at(f(i).currentIndex).itemData : 0; }
    QString listText(int i) const { return chosen(i) ? f(i).items.at(f(i).currentIndex).text : QString(); }
    bool checked(int i) const { return has(i) && f(i).checked; }
    int byCaption(const QString &caption) const { return m.fieldIndexByCaption(caption); }

    // Refuses the save: the warning, then the focus on the field (when >= 0).
    bool refuse(const QString &message, int focus = -1, bool selectAll = false);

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
