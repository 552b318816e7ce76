#pragma once
// The technological card editor without its widgets: the card's header
// fields, its composition and heat-loss values, the two line lists, the save
// (one transaction), the deletion of lines and the questions of the guard
// and of the closing. The window (FrmSprav2) shows what this holds and
// forwards the user's typing; tests drive it directly.

#include "core/lookuplists.h"
#include "editor/fielddescriptor.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <optional>

namespace dao { class Database; }

namespace cards {

inline const QString CardCaption = QStringLiteral("Технологическая карта");

// Header field indexes of the card's field table.
namespace cardfield {
inline constexpr int Category = 1;
inline constexpr int Number = 2;
inline constexpr int RecipeNumber = 3;
inline constexpr int Name = 4;
inline constexpr int Technology = 5;
inline constexpr int Culinary = 6;
inline constexpr int Collection = 7;
inline constexpr int Cost = 8;
inline constexpr int Markup = 9;
inline constexpr int Assessment = 11;
}  // namespace cardfield

// The 13 header fields; caption 8 ends in the main currency's short name.
editor::FieldDescriptors cardHeaderFields(dao::Database &db);
// Protein, fat, carbohydrates, energy, then one field per vitamin marked
// for cards (the vitamin column texts of the costing, by vitamin id).
editor::FieldDescriptors cardNutrientFields(dao::Database &db);

// Where a refused step wants the focus.
struct FocusTarget {
    enum Area { None, Header, Composition, Losses, Grams };
    Area area = None;
    int index = -1;
};

// One row of the ingredient list.
struct IngredientRow {
    QString mark;       // "Комментарий", "или", blanks
    QString name;
    QString brutto;
    QString netto;
    int itemId = 0;     // the product or nested card
    int lineId = 0;     // the `recipes` line; 0 on a nested card's contents
    bool bold = false;
};

// One row of the output list: a menu-type heading or an output.
struct OutputRow {
    QString name;
    QString output;
    int outputId = 0;
    bool heading = false;
};

// The output text of output1 .. output3: "150", "100/20", "100/0/20", "0".
QString outputText(const QVariant &o1, const QVariant &o2, const QVariant &o3);
// The title of a nested card: the name's first word, "№", its number, the
// recipe number in brackets when not 0, and ":" unless an alternative.
QString nestedCardTitle(const QString &name, const QString &number, const QString &recipeNumber, bool colon);

QVector<IngredientRow> ingredientRows(dao::Database &db, int cardId);
QVector<OutputRow> outputRows(dao::Database &db, int cardId);

// The grams to which the composition refers, read one way everywhere: a
// whole number of at least 1; nothing otherwise ("0", "", "abc", "0,5").
std::optional<int> readGrams(const QString &text);

struct CardOpenRequest {
    int cardId = 0;          // 0: a new card
    int categoryId = 0;      // the category preset for a new card
    bool copy = false;       // save the card as a new one
    bool fromDishPicker = false;
    int pickerConsumerTypeId = 0;
};

class CardEditorModel {
public:
    explicit CardEditorModel(dao::Database &db);

    // Loads the card. False (after the message) when the card to edit or
    // copy no longer exists.
    bool load(const CardOpenRequest &request);

    dao::Database &db() { return m_db; }
    int cardId() const { return m_cardId; }
    int categoryId() const { return m_categoryId; }
    bool isCopy() const { return m_isCopy; }
    bool isNew() const { return m_cardId == 0; }
    // Saved: has an id and is no longer a copy.
    bool isSaved() const { return m_cardId != 0 && !m_isCopy; }
    bool changed() const { return m_changed; }
    bool modified() const { return m_caption.endsWith(QLatin1Char('*')); }
    bool cardWritten() const { return m_cardWritten; }
    void clearCardWritten() { m_cardWritten = false; }
    bool saveSucceeded() const { return m_saveSucceeded; }
    QString caption() const { return m_caption; }
    FocusTarget focus() const { return m_focus; }

    // Header fields: texts of text boxes, ids chosen in combo boxes.
    const editor::FieldDescriptors &headerFields() const { return m_header; }
    const QList<core::ComboItem> &comboItems(int field) const { return m_items[field]; }
    QString headerText(int field) const { return m_texts.value(field); }
    QString loadedHeaderText(int field) const { return m_loadedTexts.value(field); }
    int headerChoice(int field) const { return m_choices.value(field); }
    bool markupEnabled() const { return m_markupOn; }
    void setHeaderText(int field, const QString &text);
    void setHeaderChoice(int field, int itemId);
    // The index of the first header field whose caption equals the text in
    // upper case; 0 when none does.
    int fieldIndexByCaption(const QString &caption) const;
    // "Без обработки" chosen: the heat-loss boxes are locked.
    bool lossesLocked() const;

    // Composition and heat-loss values, one per nutrient field.
    const editor::FieldDescriptors &nutrientFields() const { return m_nutrients; }
    QString composition(int i) const { return m_composition.value(i); }
    QString loss(int i) const { return m_losses.value(i); }
    QString loadedComposition(int i) const { return m_loadedComposition.value(i); }
    QString loadedLoss(int i) const { return m_loadedLosses.value(i); }
    QString grams() const { return m_grams; }
    void setComposition(int i, const QString &text);
    void setLoss(int i, const QString &text);
    void setGrams(const QString &text);
    // Values from the database (the card's row or "0"), as at load.
    void reloadNutrients();
    // "Пересчитать": the stored amounts per 100 g scaled to the grams. Grams
    // that are not a whole number above 0 are refused with a message, the
    // amounts left as they are.
    bool rescaleToGrams();
    // The stored planned cost into the header (after a line editor closed).
    void reloadCost();
    // After ingredient lines were deleted: offers the recalculation of the
    // composition and the planned cost, then shows what the database holds,
    // so that a later save does not write the old amounts back.
    void offerRecalculationAfterDeletion(int roundingDigits, const QDate &date);

    // The caption marker and the changed flag.
    void markModified();

    // The save. True when it ran to its end; on a refusal focus() tells
    // where the user must look.
    [[nodiscard]] bool save();

    // The guard of the line commands: true when the command may go on.
    bool requireSavedCard(bool deleting, bool quiet);

    // Deletes the given lines of a list (ingredients or outputs) with their
    // checks and questions; answers the number deleted, or nothing when the
    // user answered "Нет" to the question that stops the command.
    std::optional<int> deleteLines(bool ingredients, const QList<int> &lineIds, const QStringList &names);

    // The close procedure's decision: true to close. ingredientRows and
    // outputRows are the rows of the two lists.
    bool mayClose(int ingredientCount, int outputCount);

private:
    void loadHeader();
    bool checkHeader();
    bool checkNutrients(bool losses);
    bool checkNumbers();
    void writeCard(int newId);
    void writeVitamins(int cardId);
    void copyLinesAndOutputs(int source, int target);
    bool refuse(const QString &text, FocusTarget::Area area, int index);

    dao::Database &m_db;
    int m_cardId = 0;
    int m_categoryId = 0;
    bool m_isCopy = false;
    bool m_changed = false;
    bool m_cardWritten = false;
    bool m_saveSucceeded = false;
    bool m_fromPicker = false;
    int m_pickerConsumerType = 0;
    bool m_markupOn = false;
    QString m_caption;
    FocusTarget m_focus;

    editor::FieldDescriptors m_header;
    QVector<QList<core::ComboItem>> m_items;
    QVector<QString> m_texts, m_loadedTexts;
    QVector<int> m_choices, m_loadedChoices;

    editor::FieldDescriptors m_nutrients;
    QVector<int> m_vitaminIds;  // per nutrient field; 0 for the four fixed ones
    QStringList m_composition, m_losses, m_loadedComposition, m_loadedLosses;
    QString m_grams = QStringLiteral("100");
};

}  // namespace cards
