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
// tests call the same functions.

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>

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
    QHash<int, double> grossPerPortion;  // kol
    QHash<int, double> grossTotal;       // kolv  (ReqEditGrossTotalShares)
    QHash<int, double> netPerPortion;    // kolN
    QHash<int, double> netTotal;         // kolNv (ReqEditNetTotalShares)
    void clear() { *this = RequirementShares(); }
    const QHash<int, double> *forField(int field) const;  // null for other fields
    QHash<int, double> *forField(int field);
};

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
    void ComputePriceFromSum(int i);
    void Коммент();
    void ОснПродукт();
    void LastStockUnit();
    void ShowLotUnitName();
    void RefillCardsByCategory();
    void ApplyMenuTypeLayout();
    // The menu grouping (type_menu.status) the plan-menu line follows.
    int menuGrouping() const { return m_menuGrouping; }
    // The number of portions of the last recalculated menu-requirement row.
    int requirementPortions() const { return m_portions; }
    // The shares of the rows of a cell with every consumer type, taken when
    // this editor became active; its recalculations share a value by them.
    const RequirementShares &requirementShares() const { return m_shares; }

private:
    enum class Event { Click, Change, KeyDown, Leave };
    void combo(int i, Event e);
    void followChoice(int i, Event e);
    void lotUnit();
    void menuTypeCheck(int i, bool refillDays);
    void categoryMemory();
    bool refillCardsWanted(int i, Event e) const;
    void searchReset();
    void untick(int i);
    double value(int i) const;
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

}  // namespace editor
