#pragma once
// What the row editor does while a row is typed in: the combo boxes fill
// dependent fields (prices, units, norms, eaters counts, lot details, card
// lists, the layout of a plan-menu line), the check boxes switch a recipe
// line between product, nested dish and comment, the sell-by date follows
// the production date, numbers are checked when a box is left, the sums of
// a priced line follow quantity and price (with VAT), and the quantities of
// a menu-requirement cell follow each other.
//
// RowEvents works on a loaded RowEditorModel and knows no widget: the dialog
// forwards its controls' events here and shows the model again afterwards;
// tests call the same functions. What every kind does on an event is here;
// what a kind does beyond it is the kind's KindEvents, registered with its
// fields (editor/fieldsets.cpp), which reach the fields by name.

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace dao { class Database; }

namespace editor {

class RowEditorModel;

// The sell-by date of a lot produced on `produced` and kept `amount` units of
// `period` (1 hours, 2 days, 3 weeks, 4 months, 5 years). Hours count in whole
// days (48 h is 2 days, 30 h is 1 day); months and years that land on a day
// the month lacks give its last day. No value for any other period.
std::optional<QDate> sellByDate(const QDate &produced, double amount, int period);

// The sum with VAT of a line sum: sum + sum × rate ÷ 100 rounded half to even
// to `digits`.
double sumWithVat(double sum, double ratePercent, int digits);

// Each row's part of a menu-requirement cell, in percent of the value the
// editor shows for all consumer types together, by the row's key (IDMP1).
// A row whose value could not be shared (the shown value was 0) has none.
struct RequirementShares {
    QHash<int, double> grossPerPortion;  // kol, the field "k"
    QHash<int, double> grossTotal;       // kolv, "kv" (ReqEditGrossTotalShares)
    QHash<int, double> netPerPortion;    // kolN, "n"
    QHash<int, double> netTotal;         // kolNv, "nv" (ReqEditNetTotalShares)
    void clear() { *this = RequirementShares(); }
    // By the field's name; null for other fields.
    const QHash<int, double> *forField(QStringView name) const;
    QHash<int, double> *forField(QStringView name);
};

// The events of a combo box.
enum class ComboEvent { Click, Change, KeyDown, Leave };

class RowEvents {
public:
    explicit RowEvents(RowEditorModel &model);

    // Where the focus goes.
    static constexpr int FocusOk = -2;    // the OK button
    static constexpr int FocusStay = -3;  // the focus stays where it is
    static constexpr int FocusAny = -1;   // where the window system puts it

    // --- Combo boxes (after the model took the new selection or text) ---
    void comboClicked(int i);
    void comboChanged(int i);
    void comboKeyDown(int i);
    void comboLeft(int i);

    // --- Check boxes, dates, option buttons (after the model took the value) ---
    void checkClicked(int i);
    void dateLeft(int i);
    void optionClicked(int i);

    // --- Text boxes ---
    void textEntered(int i);
    enum class Leave {
        Accepted,          // the text passed (and may have been rewritten)
        Refused,           // a message was shown: the focus goes back into the box
        AcceptedAfterQuestion,  // a question took the focus: a pending OK must run now
    };
    Leave textLeft(int i);

    // --- The editor window ---
    // Runs each time the editor becomes active; answers the field that takes
    // the focus, or FocusAny. Takes the shares of a menu-requirement cell.
    int activated();
    // The field Enter moves to from field i: the next one, one heading
    // skipped; FocusOk past the last field; FocusStay when that field cannot
    // take the focus (disabled).
    int nextFocusField(int i) const;

    // --- The rules, callable on their own ---
    void SuggestSellByDate();
    void ComputeLineSums();
    void ComputePriceFromSum();
    void Коммент();
    void ОснПродукт();
    void LastStockUnit();
    void ShowLotUnitName();
    // The card list of a plan-menu or day-menu line follows its category box.
    void RefillCardsByCategory(QStringView categoryField, QStringView cardField);
    void ApplyMenuTypeLayout();
    // The menu grouping (type_menu.status) the plan-menu line follows.
    int menuGrouping() const { return m_menuGrouping; }
    // The number of portions of the last recalculated menu-requirement row.
    int requirementPortions() const { return m_portions; }
    // The shares of the rows of a cell with every consumer type, taken when
    // this editor became active; its recalculations share a value by them.
    const RequirementShares &requirementShares() const { return m_shares; }

private:
    friend struct KindRules;  // the kinds' events (editor/rowevents.cpp)
    void combo(int i, ComboEvent e);
    void followChoice(int i, ComboEvent e);
    void lotUnit();
    void menuTypeCheck(int i, bool refillDays);
    void categoryMemory(QStringView categoryField);
    void searchReset();
    void untick(QStringView name);
    double value(int i) const;
    double value(QStringView name) const;
    bool recalcRequirement(int i);
    bool recalcOneType(int i);
    bool recalcByShares(int i);
    bool askRecalc(int target);
    void takeShares();
    void matchComboText(int i);

    RowEditorModel &m;
    dao::Database &m_db;
    int m_lastLotProduct = 0;
    int m_planLineCardId = 0;
    int m_menuGrouping = 0;
    int m_portions = 0;
    bool m_inLeave = false;
    RequirementShares m_shares;
};

// What a kind does on the events of its fields beyond what every kind does.
// Each function is handed the editor's events and the position of the
// field the event came from, and reaches fields by name; a null one does
// nothing. The kinds' values are defined in editor/rowevents.cpp.
struct KindEvents {
    // A combo box's event, in place of every step the editor takes on one.
    void (*comboInstead)(RowEvents &, int field, ComboEvent) = nullptr;
    // The lookups that follow a choice even while the editor fills itself
    // (and for the entries the load chose).
    void (*follow)(RowEvents &, int field, ComboEvent) = nullptr;
    // The follow runs for the entries a stored row chose as well: what it
    // fills is shown beside the row and never stored with it.
    bool followsStoredChoice = false;
    // After a combo box's own steps: the mark, the typed text matched.
    void (*combo)(RowEvents &, int field, ComboEvent) = nullptr;
    // The combo box that keeps a typed text matching no entry when left.
    QStringView keepsTypedText = {};
    // A check box clicked, after the mark.
    void (*check)(RowEvents &, int field, bool ticked) = nullptr;
    // An option button clicked (not while the editor fills itself).
    void (*option)(RowEvents &, int field) = nullptr;
    // A date box left.
    void (*dateLeft)(RowEvents &, int field) = nullptr;
    // Enter in a text box.
    void (*textEntered)(RowEvents &, int field) = nullptr;
    // A text box left whose text passed the number checks.
    RowEvents::Leave (*textLeft)(RowEvents &, int field) = nullptr;
    // A text box left whose text is no number of its kind (the message shown).
    void (*numberRefused)(RowEvents &, int field) = nullptr;
    // The editor became active: the field that takes the focus, or FocusAny.
    int (*activated)(RowEvents &) = nullptr;
};

// The events of the kinds that have more than the common ones.
namespace kindevents {
extern const KindEvents recipeLine;
extern const KindEvents planMenuLine;
extern const KindEvents norms;
extern const KindEvents dayMenuLine;
extern const KindEvents vitaminContents;
extern const KindEvents vitaminJournal;
extern const KindEvents stockLot;
extern const KindEvents receiptLine;
extern const KindEvents orderLine;
extern const KindEvents lotLine;  // expense and write-off lines: a stock lot chosen
extern const KindEvents printChoices;
extern const KindEvents search;
extern const KindEvents requirementProductLine;
extern const KindEvents dishVolume;
extern const KindEvents nutrientDistribution;
extern const KindEvents roomEquipment;
}  // namespace kindevents

}  // namespace editor
