#pragma once
// The state of one save of the row editor, shared by its checks
// (rowchecks.cpp) and its writes (rowsave.cpp). Not for use outside them.

#include "core/options.h"
#include "editor/editorcontext.h"
#include "editor/roweditormodel.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace editor {

// What the save leaves for the opener once it is committed.
struct HandBack {
    int currentRowId = -1;  // -1: unchanged
    int editorParentId = -1;
    int editorParentId2 = -1;
    int parentRowId = -1;
    bool newCardSaved = false;
};

class SaveRun {
public:
    SaveRun(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options);

    SaveResult run();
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
    [[nodiscard]] SaveResult writePath();
    QList<QPair<QString, QVariant>> fieldValues();
    [[nodiscard]] bool storeRow(const QList<QPair<QString, QVariant>> &values);
    // The field whose value a column of the row is written from; -1 for none.
    int fieldOfColumn(const QString &column) const;
    // The name a message gives field i: its caption, or for a box without
    // one the caption of the option it belongs to.
    QString fieldName(int i) const;
    // True when column of table can hold what field i holds; otherwise the
    // save is refused by the field's name.
    bool storable(int field, const QString &table, const QString &column);
    bool copiesForNewConsumerType();
    void followUps();
    SaveResult outputsByCategory();
    void requirementDishOutput();
    void requirementProductLine();
    void closingSteps();
    void newCardOutputs();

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
};

}  // namespace editor
