#pragma once
// The report-parameter dialog frmInput (shared by the reports, the plan-menu
// and the list commands): asks a report's period, day, year,
// storage, turnover-statement options or calculation-card options, and
// serves other windows' commands as a picker of one entry of a list (a
// plan-menu, a plan day, a consumer type, a product, an order ...) or of a
// dish category and dish.
//
// Callers go through runInput():
//
//   dialogs::InputRequest r;
//   r.mode = dialogs::InputMode::Picker;
//   r.windowTitle = "Выберите продукт, в который копировать...";
//   r.listTitle = "Выберите продукт:";
//   r.listCode = 49;  r.listId1 = productId;      // or r.items = {...}
//   if (auto picked = dialogs::runInput(r); picked && picked->pickedId != -1)
//       ...
//
// runInput() answers through the installed hook when there is one (tests
// answer without a window: dialogs::ScopedInputHook), else shows the dialog
// modally. The widget-free InputForm holds the state of the dialog's
// controls, their events and the OK checks; FrmInput only shows it.

#include "core/lookuplists.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;
namespace dao { class Database; }

namespace dialogs {

// The dialog's modes; the numbers are the window kinds the program opens it with.
enum class InputMode : int {
    Period = 0,               // a period, the "C учетом цены" flag
    PlanDay = 1,              // picker: "Выберите день из плана-меню:"
    UndeliveredOrder = 2,     // picker: "Выберите невыполненный заказ:"
    CalculationCard = 3,      // date, price kind and storage of a calculation card
    PlanMenu = 4,             // picker: "Выберите план-меню:"
    TenWorkingDays = 5,       // a period that ends on the tenth working day
    Picker = 6,               // picker: "Выберите план-меню:" unless the caller names the list
    ConsumerType = 7,         // picker: "Выберите тип довольствующегося:"
    Period8 = 8,              // a period
    Period9 = 9,              // a period
    Day = 10,                 // one day
    TenWorkingDaysStart = 11, // a period whose end follows the start
    Storage = 12,             // picker: "Выберите склад:"
    Year = 13,                // a year
    TurnoverStatement = 14,   // period, storage, "Сумму" / "Количество"
    ProductTurnover = 15,     // period, storage and a product of its lots
    RecipeCopy = 16,          // a dish category and a dish
    Period17 = 17,            // a period
};

// What an opener shows the dialog with. Everything but the mode is optional.
struct InputRequest {
    InputMode mode = InputMode::Period;  // lays the dialog out
    // What OK reads; the layout mode when unset (a consumer-type copy lays
    // out mode 7 and confirms as mode 1).
    std::optional<InputMode> okMode;
    QString windowTitle;                 // empty: the mode's own caption
    std::optional<QString> listTitle;    // the caption over the picker list; unset: the mode's
    QString okCaption;                   // empty: "OK" for the pickers, "Печать" for the reports

    // The picker list (modes 1, 2, 4, 6, 7, 12) or, in mode 16, the dish
    // categories: the items themselves, or a lookup list read as the dialog
    // loads (listCode wins over items).
    QList<core::ComboItem> items;
    std::optional<core::LookupList> listCode;
    int listId1 = 0;
    // The entry selected at first: the one with this ItemData, else the first.
    std::optional<int> preselect;

    // Mode 16: the first dish list (the lookup list; 45 when unset), which
    // leaves out excludedDish (the dish being copied). Later category changes
    // list every dish of the category (list 37).
    std::optional<core::LookupList> dishListCode;
    int excludedDish = 0;

    // Start values of the date pickers: the period (modes 0, 5, 8 .. 11, 14,
    // 15, 17) and the day (mode 10). Null: today.
    QDate start;
    QDate end;
    QDate day;
    bool showWithPrice = false;          // the "C учетом цены" box of mode 0

    // The storages of modes 14 and 15; unset: every storage of the database.
    std::optional<QList<core::ComboItem>> storages;

    dao::Database *db = nullptr;         // null: the open database
    QWidget *parent = nullptr;
    QDate today;                         // null: the current date
};

// What OK leaves. Values a mode does not ask keep their defaults.
struct InputResult {
    InputMode mode = InputMode::Period;  // the mode OK read (the request's okMode)
    int pickedId = -1;                   // the chosen entry (pickers), the storage (14, 15); -1 none
    int pickedProductId = 0;             // mode 15: the product, 0 for "Все"
    QDate documentDate;                  // start of the period, or the day
    QDate periodEndDate;                 // end of the period
    bool withPrice = false;              // mode 0: "C учетом цены"
    QString reportYear;                  // mode 13
    int listKey = 0;                     // mode 16: the dish category
    int listKey2 = -1;                   // mode 16: the dish
    bool bySum = false;                  // mode 14: "Сумму"
    bool byQuantity = false;             // mode 14: "Количество"
    int storageIndex = -1;               // mode 14: position of the storage in the list
    QDate calculationCardDate;           // mode 3: the date chosen for the card
    int calculationStorage = -1;         // mode 3: the storage id (0 "Все")
    int calculationPrice = -1;           // mode 3: the price kind (0 last delivery, 1 planned)
};

// Values kept for the whole run.
struct InputMemory {
    // Counted up by each turnover-statement command before it opens its
    // dialog; 1 marks the first statement since the program started.
    int TurnoverReportVariant = 0;
    // The last confirmed "Сумму" / "Количество" of a turnover statement.
    bool RememberedBySum = false;
    bool RememberedByQuantity = false;
};
InputMemory &inputMemory();
void resetInputMemory();  // tests
// What a turnover-statement command does before it opens the dialog.
void countTurnoverReport();

// The last day of a period of ten working days that starts on `start`
// (itself counted when it is a working day), by the kitchen's week:
// 0 Monday to Friday, 1 Monday to Saturday, 2 every day (start + 9 days).
// The end never falls on a day off.
QDate tenWorkingDaysEnd(const QDate &start, int workingWeek);

// Which control OK sends the focus to after a refused confirmation.
enum class InputFocus { None, Storage, Product, CalculationStorage, PriceKind, StatementFlags };

// The dialog's controls and their events, without the window.
class InputForm {
public:
    explicit InputForm(const InputRequest &request);

    const InputRequest &request() const { return m_request; }
    InputMode mode() const { return m_request.mode; }
    InputMode okMode() const { return m_request.okMode.value_or(m_request.mode); }

    // Layout.
    QString windowTitle() const { return m_title; }
    QString okCaption() const { return m_okCaption; }
    QString listTitle() const { return m_listTitle; }
    bool showsPeriod() const;       // "Выберите период:"
    bool showsYear() const;         // "Выберите год:"
    bool showsList() const;         // the picker list
    bool showsDay() const;          // "Выберите день:"
    bool showsStatement() const;    // period, storage, flags or product (14, 15)
    bool showsRecipe() const;       // category and dish (16)
    bool showsCalculation() const;  // date, price kind, storage (3)
    bool showsWithPrice() const { return m_request.showWithPrice && showsPeriod(); }
    bool showsStatementFlags() const { return mode() == InputMode::TurnoverStatement; }
    bool showsProducts() const { return mode() == InputMode::ProductTurnover; }
    // A list that could not be read; the list stays empty.
    QString loadError() const { return m_loadError; }

    // Controls. An index is a position in its list, -1 for none.
    QDate periodStart, periodEnd;             // DT1, DT2
    bool withPrice = false;                   // Check3
    QString yearText;                         // Txt1
    int yearValue = 0;                        // UpDown1
    QList<core::ComboItem> list;              // Cm1
    int listIndex = -1;
    QDate day;                                // DTPicker2
    QDate statementStart, statementEnd;       // DTP3, DTP1
    QList<core::ComboItem> storages;          // Cmb1
    int storageIndex = -1;
    bool bySum = false, byQuantity = false;   // Check1, Check2
    QList<core::ComboItem> products;          // Combo3
    int productIndex = -1;
    QList<core::ComboItem> categories;        // Combo1
    int categoryIndex = -1;
    QList<core::ComboItem> dishes;            // Combo2
    int dishIndex = -1;
    QDate calculationDate;                    // DTPicker3
    QList<core::ComboItem> priceKinds;        // Combo4
    int priceIndex = -1;
    QList<core::ComboItem> calculationStorages;  // Combo5
    int calculationStorageIndex = -1;
    bool calculationStorageEnabled = true;    // Combo5 and its label

    // Events.
    void setPeriodStart(const QDate &date);   // DT1 changed: modes 5 and 11 move the end
    void choosePriceKind(int index);          // Combo4 clicked
    void chooseStorage(int index);            // Cmb1 clicked: mode 15 lists the storage's products
    void chooseCategory(int index);           // Combo1 changed: mode 16 lists the category's dishes
    void stepYear(int year);                  // UpDown1 changed

    // OK. A refused confirmation shows its warning, sets focus() and answers
    // nothing; the settings the mode keeps are written as it goes.
    std::optional<InputResult> confirm();
    InputFocus focus() const { return m_focus; }

private:
    QList<core::ComboItem> readList(core::LookupList code, const core::ListArgs &args = {});
    void setUpCalculationCard();
    dao::Database *db() const;

    InputRequest m_request;
    QString m_title, m_okCaption, m_listTitle, m_loadError;
    InputFocus m_focus = InputFocus::None;
};

// Answers an input request instead of the dialog (tests, scripted runs).
using InputHook = std::function<std::optional<InputResult>(const InputRequest &request)>;
// Installs a hook (null: the dialog again); returns the one before.
InputHook setInputHook(InputHook hook);

// Installs a hook for its lifetime and records the requests it answered.
class ScopedInputHook {
public:
    explicit ScopedInputHook(InputHook hook);
    ~ScopedInputHook();
    ScopedInputHook(const ScopedInputHook &) = delete;
    ScopedInputHook &operator=(const ScopedInputHook &) = delete;
    const QList<InputRequest> &requests() const { return m_requests; }

private:
    InputHook m_previous;
    QList<InputRequest> m_requests;
};

// Asks the user: the hook's answer when one is installed, else the modal
// dialog. None when cancelled. On OK a turnover statement's choice is
// remembered for its next showing.
std::optional<InputResult> runInput(const InputRequest &request);

// A choice of one entry through the dialog in a picker mode, with the
// caller's caption and prompt over the list: the item data of the chosen
// entry, none on Cancel, -1 when confirmed with nothing chosen.
using ListPick = std::function<std::optional<int>(const QString &title, const QString &label,
                                                  const QList<core::ComboItem> &items, int preselected)>;
ListPick listPicker(InputMode mode);

}  // namespace dialogs
