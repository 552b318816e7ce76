#pragma once
// The dish picker of the tablet view without its window: the dishes found
// by name or by product with their nutrients (per 100 g, or for the output
// of the tablet's consumer type), the chosen dish with its output, the check
// of a typed output and the save of the cell's plan row with the dish's
// output. frmSD1Map shows it.

#include "core/lookuplists.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace dao { class Database; }

namespace planmenu {

// What the plan-menu window opens the picker with.
struct PickerContext {
    int planMenuId = 0;      // type_menu.id
    int consumerTypeId = 0;  // type_eating.id of the tablet; 0 none
    int cardId = 0;          // the dish of the cell; 0 when a dish is added
    int dayId = 0;           // the cell's planned day
    int mealId = 0;          // the cell's meal
    int planRowId = 0;       // the plan row whose dish is replaced; 0 adds a row
    bool copy = false;       // add a row even when planRowId is set
    bool repeatCheck = true; // ask when the dish stands on a neighbour day
};

// One row of the found list or of the chosen dish: texts as shown.
struct PickerRow {
    int cardId = 0;
    QString name;        // "Каша - 12 (45)"
    QString protein, fat, carbohydrates, energy;
    QString output;      // grams for the consumer type; empty without one
};

inline const QString PickerHintText = QStringLiteral("Введите наименование");

enum class PickerSearch { ByName, ByProduct };

// What the check of a typed output found.
enum class OutputCheck { Accepted, Negative, NotWhole };

// The check run when the output box is left: a negative leading number is
// refused; points become commas; a text whose number is neither non-zero
// nor exactly zero is refused and replaced by "0".
OutputCheck checkOutputText(QString &text);

// The whole grams of a typed output (decimal comma or point, half to even);
// none for a text that is no number or does not fit.
std::optional<int> outputGrams(const QString &text);

class DishPicker {
public:
    DishPicker(dao::Database &db, const PickerContext &context);

    const PickerContext &context() const { return m_context; }
    QString caption() const;         // the plan-menu with its season
    QString consumerLabel() const;   // "Тип довольствующихся: ..."
    bool outputEditable() const { return m_context.consumerTypeId != 0; }
    const QList<core::ComboItem> &days() const { return m_days; }
    const QList<core::ComboItem> &meals() const { return m_meals; }
    int initialDayIndex() const;     // the cell's day, else the first; -1 for none
    int initialMealIndex() const;

    // The found list. A query the database refuses empties it and keeps
    // the engine's text in lastError().
    const QList<PickerRow> &found() const { return m_found; }
    PickerSearch searchKind() const { return m_kind; }
    void setSearchKind(PickerSearch kind);  // runs the search again
    // Runs the search for the text: every card for an empty text or the hint.
    void search(const QString &text);
    QString searchText() const { return m_text; }
    int chosenFoundIndex() const;   // row of found() that is the chosen dish; -1 none
    QString lastError() const { return m_error; }

    // The chosen dish: none or one row.
    const std::optional<PickerRow> &chosen() const { return m_chosen; }
    // Takes a found row as the chosen dish; answers the text for the output box.
    std::optional<QString> choose(int foundRow);
    // Recomputes the chosen dish for typed grams; false (nothing changed)
    // when the text is no whole number.
    bool applyOutput(const QString &text);

    // "OK". Checks the choice, the day and the meal, the one-dish-per-day
    // rule and (when on) the repeat over neighbour days, then writes the
    // plan row and the dish's output in one transaction.
    enum class SaveResult {
        Saved,
        NoDish,       // warned; focus to the found list
        NoDay,        // warned; focus to the day
        NoMeal,       // warned; focus to the meal
        NotUnique,    // warned; focus to the meal
        Declined,     // the repeat question answered No
        RowGone,      // the row to change no longer exists: nothing written
        Failed,       // the database refused: nothing written, message shown
    };
    [[nodiscard]] SaveResult save(int dayId, int mealId);
    int savedPlanRowId() const { return m_savedRowId; }

private:
    QList<PickerRow> readRows(const QString &sql, const QList<QVariant> &params, bool withOutput,
                              std::optional<int> grams = std::nullopt);
    std::optional<PickerRow> cardRow(std::optional<int> grams);

    dao::Database &m_db;
    PickerContext m_context;
    QList<core::ComboItem> m_days;
    QList<core::ComboItem> m_meals;
    QList<PickerRow> m_found;
    std::optional<PickerRow> m_chosen;
    PickerSearch m_kind = PickerSearch::ByName;
    QString m_text;
    QString m_error;
    int m_savedRowId = 0;
};

}  // namespace planmenu
