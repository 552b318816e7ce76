#pragma once
// The row editor without its window: the field set of the kind, the loaded
// row, the value, list, selection and loaded value (tag) of every field, the
// caption and the modified mark, and the leaving rules. The dialog (frmSD1)
// shows the fields and forwards the user's changes here; tests drive it
// without a window.
//
// Loading follows the order the fields are shown in: each field's control
// takes its list, its stored value or its preset for a new row, then the
// steps that need every field (presets from the opener, exact-or-interval
// pairs, the print choices, statistics of a new product) and the caption.
//
// A field is reached by its name (FieldDescriptor::name, unique within the
// set): fieldIndex() and the by-name overloads below. A name the set lacks
// reads as an empty field and writes nothing; it never reaches another one.
// The positions stay for what walks every field in order (the dialog, the
// layout, the load).
//
// Seams for the steps built elsewhere: the save step (OK) is installed with
// setSaveStep(); the control events go through setText(), setCurrentIndex(),
// setEditText(), setChecked(), setDate() and setTime(), which mark the row
// modified and emit fieldChanged().

#include "core/lookuplists.h"
#include "editor/editorcontext.h"
#include "editor/editorlayout.h"
#include "editor/fielddescriptor.h"

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QTime>
#include <QtCore/QVariantList>

#include <functional>

namespace dao { class Database; }

namespace editor {

struct KindEvents;
struct KindSaveSteps;
struct KindLoad;

// The loaded row: its field names and values (empty when no row was loaded).
class LoadedRow {
public:
    bool isLoaded() const { return m_loaded; }
    bool has(const QString &name) const { return indexOf(name) >= 0; }
    // The value of a field; a null QVariant when missing (found tells which).
    QVariant value(const QString &name, bool *found = nullptr) const;
    const QStringList &names() const { return m_names; }

    void set(const QStringList &names, const QVariantList &values);
    void clear();

private:
    int indexOf(const QString &name) const;
    bool m_loaded = false;
    QStringList m_names;
    QVariantList m_values;
};

struct FieldState {
    QString label;                 // the caption label's text
    QString text;                  // text boxes and memos; a combo's shown text
    QList<core::ComboItem> items;  // combo lists
    int currentIndex = -1;         // combo selection, -1 none
    bool checked = false;          // check boxes and option buttons
    QDate date;
    QTime time;
    QString tag;                   // the value shown after loading, as text
    bool enabled = true;
    bool locked = false;           // shows its value, takes the focus, cannot change
    int maxLength = 0;             // typing limit, 0 none
    QString checkCaption;          // print options: the check box carries the caption
};

class RowEditorModel : public QObject {
    Q_OBJECT
public:
    RowEditorModel(dao::Database &db, const EditorContext &context, QObject *parent = nullptr);
    ~RowEditorModel() override;

    // Builds the fields and loads the row. False when the row to edit or copy
    // is missing (the user was told) or the kind has no field set.
    bool load();

    dao::Database &database() const { return m_db; }
    const EditorContext &context() const { return m_ctx; }
    int kind() const { return m_ctx.kind; }
    bool isNewRow() const { return m_ctx.isNewRow(); }

    int fieldCount() const { return int(m_fields.size()); }
    const FieldDescriptors &descriptors() const { return m_fields; }
    FieldDescriptor &descriptor(int i) { return m_fields[i]; }
    const FieldState &field(int i) const { return m_state.at(i); }
    FieldState &fieldState(int i) { return m_state[i]; }
    const LoadedRow &row() const { return m_row; }

    // Fields by name: the position of the field of that name, -1 when the
    // set has none.
    int fieldIndex(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    // Whether field i is the one of that name (false for any i when the set
    // has no such field).
    bool isField(int i, QStringView name) const
    {
        return i >= 0 && i < fieldCount() && !name.isEmpty() && m_fields.at(i).name == name;
    }
    // The state of the named field; an empty state when the set has none.
    const FieldState &field(QStringView name) const;
    // Null when the set has no field of that name.
    FieldState *findState(QStringView name);
    FieldDescriptor *findDescriptor(QStringView name);
    // The kind's rules beyond its fields, from its field set (null: none).
    const KindEvents *events() const { return m_events; }
    const KindLoad *loadSteps() const { return m_load; }
    const KindSaveSteps *saveSteps() const { return m_saveSteps; }
    QString loadSql() const { return m_loadSql; }

    QString caption() const { return m_caption; }
    QString okCaption() const;
    bool isLoading() const { return m_loading; }
    bool isModified() const { return m_modified; }
    bool isViewOnly() const { return m_viewOnly; }
    void setViewOnly(bool on) { m_viewOnly = on; }
    QString recordName() const { return m_recordName; }

    // Kind-specific load results.
    bool isCommentLine() const { return m_isCommentLine; }
    bool isCardLine() const { return m_isCardLine; }
    bool loadedIsVariant() const { return m_loadedIsVariant; }
    int loadedMainItemId() const { return m_loadedMainItemId; }
    int loadedGroupIndex() const { return m_loadedGroupIndex; }
    int loadedEatersCount() const { return m_loadedEatersCount; }
    bool eatersCountTaken() const { return m_eatersCountTaken; }
    int loadedProductId() const { return m_loadedProductId; }
    // The combo fields the load chose an entry in by a rule or a preset, in
    // the order chosen: the choice runs the lookups that follow a choice.
    const QList<int> &presetFields() const { return m_presetFields; }
    // The combo fields whose entry the stored row chose, in field order.
    const QList<int> &storedChoiceFields() const { return m_storedChoiceFields; }
    // The dish category the card lists of the editor are filtered by.
    int editorCategoryId() const { return m_editorCategoryId; }
    // What the lookup lists of the fields are read with: the edited row and
    // its card, the dish category, the searched window kind.
    core::ListArgs listArgs() const;

    // The ItemData of the chosen item of a combo; 0 without a choice.
    int selectedItemData(int i) const;
    int selectedItemData(QStringView name) const { return selectedItemData(fieldIndex(name)); }

    EditorLayout layout(const TextWidth &textWidth) const;

    // Control events: the user's changes. Each marks the row modified when
    // the value differs from the loaded one (never while loading).
    void setText(int i, const QString &text);
    void setCurrentIndex(int i, int index);
    void setEditText(int i, const QString &text);  // typed into a combo (the control shows it already)
    void setChecked(int i, bool checked);
    void setDate(int i, const QDate &date);
    void setTime(int i, const QTime &time);
    // The same by name; a name the set lacks changes nothing.
    void setText(QStringView name, const QString &text) { setText(fieldIndex(name), text); }
    void setCurrentIndex(QStringView name, int index) { setCurrentIndex(fieldIndex(name), index); }
    void setEditText(QStringView name, const QString &text) { setEditText(fieldIndex(name), text); }
    void setChecked(QStringView name, bool checked) { setChecked(fieldIndex(name), checked); }
    void setDate(QStringView name, const QDate &date) { setDate(fieldIndex(name), date); }
    void setTime(QStringView name, const QTime &time) { setTime(fieldIndex(name), time); }
    // The save asks for the field the user must correct (the dialog moves
    // the focus there, with the whole text selected when asked).
    void requestFocus(int i, bool selectAll = false) { emit focusRequested(i, selectAll); }

    // Appends " *" to the caption at the first change and sets the flag.
    void markModified();
    void clearModified() { m_modified = false; }

    // What the editor hands back to its opener: the row it opened on until
    // a save hands back the saved row and its master ids.
    const EditorResult &result() const { return m_result; }
    void setResult(const EditorResult &result) { m_result = result; }

    // Selects the first item whose ItemData equals value and makes it the
    // loaded choice; false when none matches (nothing changes).
    bool selectItemData(int i, int value, bool writeTag = true);
    bool selectItemData(QStringView name, int value, bool writeTag = true);

    // The norm of the chosen product group and consumer type (kind 8) into
    // the norm box.
    void fillNormByGroup();
    // The eaters count of the chosen consumer type (kind 11) into its box;
    // the first count shown is kept as the loaded one.
    void showEatersCount();
    // Tells the user, once per editor, that a value it shows could not be read.
    void tellReadFailure(const QString &error);
    // The storage of the chosen stock lot (kinds 22, 25) into its box.
    void showLotStorageName();

    // While set, changes are the editor's own: nothing marks the row.
    void setLoading(bool on) { m_loading = on; }
    // The mode of a recipe line as its check boxes now say.
    void setLineMode(bool cardLine, bool commentLine)
    {
        m_isCardLine = cardLine;
        m_isCommentLine = commentLine;
    }
    void setEditorCategoryId(int id) { m_editorCategoryId = id; }

    // Leaving. ok() runs the save step and answers whether the row was
    // saved (the dialog then closes). cancel() is the Cancel button and
    // queryClose() the close box; both answer whether the editor may close.
    bool ok();
    bool cancel();
    bool queryClose();

    // The save step OK runs on this editor: its own save (SaveRow with the
    // program's options) unless another is given here (tests); true when the
    // row was saved and the editor may close.
    using SaveStep = std::function<bool(RowEditorModel &)>;
    void setSaveStep(SaveStep step) { m_saveStep = std::move(step); }

signals:
    void fieldChanged(int i);
    void captionChanged(const QString &caption);
    void focusRequested(int i, bool selectAll);

private:
    friend struct KindLoadRules;  // the kinds' load steps (editor/roweditormodel.cpp)
    bool openRow();
    void buildText(int i);
    void buildLookup(int i);
    void buildSuggest(int i);
    void buildCheck(int i);
    void buildDate(int i);
    void buildMemo(int i);
    void buildTime(int i);
    void buildOption(int i);
    void afterFields();
    void setCaption();
    QString defaultShare();
    bool storedValue(int i, QVariant *value) const;
    void select(int i, int index, bool writeTag);
    bool askSaveChanges();

    dao::Database &m_db;
    EditorContext m_ctx;
    EditorResult m_result;
    SaveStep m_saveStep;
    FieldDescriptors m_fields;
    const KindEvents *m_events = nullptr;
    const KindLoad *m_load = nullptr;
    const KindSaveSteps *m_saveSteps = nullptr;
    QList<FieldState> m_state;
    LoadedRow m_row;
    QString m_loadSql;
    QString m_caption;
    QString m_recordName;
    bool m_loading = false;
    bool m_modified = false;
    bool m_viewOnly = false;
    bool m_isCommentLine = false;
    bool m_isCardLine = false;
    bool m_loadedIsVariant = false;
    int m_loadedMainItemId = 0;
    int m_loadedGroupIndex = -1;
    int m_loadedEatersCount = 0;
    bool m_eatersCountTaken = false;
    bool m_readFailureTold = false;
    int m_loadedProductId = 0;
    QList<int> m_presetFields;
    QList<int> m_storedChoiceFields;
    int m_editorCategoryId = 0;
};

// What a kind does when its row is loaded beyond what every kind does,
// registered with its fields (editor/fieldsets.cpp); the steps reach the
// fields by name. A null step does nothing.
struct KindLoad {
    // After every field took its list and value: presets from the opener,
    // the values a new row starts with, what the load remembers for the save.
    void (*afterFields)(RowEditorModel &) = nullptr;
    // The caption; null: the kind's title and the row's name, "Новая" for a
    // new row or a copy.
    QString (*caption)(const RowEditorModel &) = nullptr;
};

// The load steps of the kinds that have more than the common ones.
namespace kindload {
extern const KindLoad dishVolume;
extern const KindLoad nutrientDistribution;
extern const KindLoad pricedLine;  // receipt and order lines
extern const KindLoad stockLot;
extern const KindLoad planMenuLine;
extern const KindLoad dayMenuLine;
extern const KindLoad printChoices;
extern const KindLoad products;
extern const KindLoad norms;
extern const KindLoad outputs;
extern const KindLoad plannedDays;
extern const KindLoad vitaminContents;
extern const KindLoad substitutes;
extern const KindLoad recipeLine;
extern const KindLoad search;
extern const KindLoad organisation;
extern const KindLoad vitaminJournal;
extern const KindLoad outputsByCategory;
extern const KindLoad requirementDishLine;
extern const KindLoad requirementProductLine;
}  // namespace kindload

// The SQL (with its bound values) that loads the edited row of a kind.
struct LoadQuery {
    QString sql;
    dao::Params params;
};
LoadQuery BuildLoadQuery(const EditorContext &context);

// Numbers equal texts of a list: Суп, Суп, Каша, Суп become Суп [1], Суп [2],
// Каша, Суп [3]; a text holding "[" or "]" is left as it is.
void numberDuplicateTexts(QList<core::ComboItem> &items);

// "Не найдена редактируемая запись..." / "...копируемая..."
QString missingRowMessage(bool copy);

}  // namespace editor
