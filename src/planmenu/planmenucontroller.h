#pragma once
// State and commands of the plan-menu window without the window: the chosen
// plan-menu and consumer type (remembered under "DG6" and "DG_TIP6"), the
// view (table or tablet), the days and dish lists with their selections,
// activation with the check that a plan-menu with days exists, the edit
// lock, and the commands of the toolbar and the list keys. The window
// (frmPM) shows the models and forwards the user's actions here.
//
// Everything the commands open (the row editor, the choice of a target
// plan-menu and day, other windows) goes through hooks, so tests drive the
// commands with their own answers.
//
// Sources: planmenucontroller.cpp (lifecycle, the plan-menu choice, the
// command dispatch and the commands of both views), planmenutable.cpp (the
// table view), planmenutablet.cpp (the tablet view).

#include "core/lookuplists.h"
#include "editor/editorcontext.h"
#include "planmenu/dishpicker.h"
#include "planmodel/indicatorpanel.h"
#include "planmodel/plantools.h"
#include "planmenu/tabletops.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

class QItemSelectionModel;

namespace core { class ListViewModel; struct WindowRequest; }
namespace dao { class Database; }

namespace planmenu {

inline const QString PlanLockMessage = QStringLiteral(
    "Извините, но план-меню запрещено редактировать. Для того чтобы разрешить редактирование план-меню, выполните "
    "команду \"Сервис - Параметры\" и снимите галочку \"Запретить изменения в план-меню\".");

// Which list a command came from or works on.
enum class PlanList { Days, Dishes };

// Enabled and shown states of the toolbar for the current view and lock.
struct PlanToolbarState {
    bool tablet = false;
    bool mapEnabled = false;      // keyMap: only for plan-menus by meals
    bool editing = true;          // keyAdd, keyEdit, keyCopy, keyCopy1, keyDel, keyDelAll, keyUp, keyDown, keyCut
    bool findEnabled = false;     // keyFind: a dish is selected
    bool pasteEnabled = false;    // keyPaste: a tablet cell was cut or copied
    QString addTip, editTip;
};

// "Строка: 3. Всего строк: 10. " and, with multiple selection, "Выделено строк: 1.";
// empty without rows or without a current row.
QString listCountersText(int currentRow, int rowCount, int selectedCount, bool multiSelect);

class PlanMenuController : public QObject {
    Q_OBJECT
public:
    explicit PlanMenuController(dao::Database *db, QObject *parent = nullptr);
    ~PlanMenuController() override;

    dao::Database *database() const { return m_db; }

    // Hooks. The row editor hands back whether the row was saved and the
    // saved row's id.
    using RowEditorHook = std::function<editor::EditorResult(const editor::EditorContext &context)>;
    // A choice from a list (the target plan-menu, the target day): the item
    // data of the chosen entry, none on Cancel, -1 when nothing was chosen.
    using ChoiceHook = std::function<std::optional<int>(const QString &title, const QString &label,
                                                        const QList<core::ComboItem> &items, int preselected)>;
    using OpenWindowHook = std::function<void(const core::WindowRequest &request)>;
    // The dish picker of a tablet cell: what it saved, none when cancelled.
    struct PickerOutcome {
        int planRowId = 0, cardId = 0, dayId = 0, mealId = 0;
    };
    using DishPickerHook = std::function<std::optional<PickerOutcome>(const PickerContext &context)>;
    void setDishPicker(DishPickerHook hook) { m_picker = std::move(hook); }
    void setRowEditor(RowEditorHook hook) { m_rowEditor = std::move(hook); }
    // The one hook for both prompts of the day copy (by default the
    // report-parameter dialog: the plan-menu in its picker mode, the day in
    // its plan-day mode).
    void setChooser(ChoiceHook hook)
    {
        m_chooser = std::move(hook);
        m_dayChooser = {};
    }
    void setWindowOpener(OpenWindowHook hook) { m_openWindow = std::move(hook); }
    // Whether the reference books a plan-menu row needs hold rows (asks to open an empty one).
    void setReferenceCheck(std::function<bool(int kind)> hook) { m_references = std::move(hook); }

    // Lifecycle.
    void load();
    void activate();
    void deactivate();
    void unload();

    QString caption() const;
    bool tabletView() const { return m_tablet; }
    void setTabletView(bool tablet);  // keyTable / keyMap
    bool editLocked() const;
    PlanToolbarState toolbarState() const;

    // The plan-menu choice.
    const QList<core::ComboItem> &menuTypes() const { return m_menuTypes; }
    int menuIndex() const { return m_menuIndex; }
    void chooseMenuIndex(int index);
    int planMenuId() const;
    int grouping() const { return m_grouping; }

    // The consumer-type choice of the tablet view.
    const QList<core::ComboItem> &consumerTypes() const { return m_consumerTypes; }
    int consumerIndex() const { return m_consumerIndex; }
    void chooseConsumerIndex(int index);
    int consumerTypeId() const;

    // Repeat check on adding a dish ("PMPB").
    bool repeatCheck() const { return m_repeatCheck; }
    void setRepeatCheck(bool on) { m_repeatCheck = on; }

    // The lists.
    core::ListViewModel *daysModel() const { return m_days; }
    core::ListViewModel *dishesModel() const { return m_dishes; }
    QItemSelectionModel *daySelection() const { return m_daySelection; }
    QItemSelectionModel *dishSelection() const { return m_dishSelection; }
    int currentDayRow() const;
    int currentDishRow() const;
    int selectedDayId() const;       // 0 none
    int selectedDishRowId() const;   // plan_menu.id of the current dish row; 0 none
    int selectedDishCardId() const;
    void selectDay(int row);         // the one selected day; its dishes are loaded
    void selectDish(int row);
    void dayClicked(bool restoring = false);  // counters, remembered position
    void dishClicked();
    QString countersText(PlanList list) const;
    bool dishListByConsumerType() const;  // INF.Galka: outputs per consumer type in the dish list

    void ref();
    void refreshTableView();
    void fillDishList();             // dishes of the selected day
    void sortDays(int column);       // 1-based header; below 2 nothing
    int daySortColumn() const { return m_daySortColumn; }
    bool daySortDescending() const { return m_daySortDescending; }

    // Commands.
    // `activeControl`: the list that has the window's focus, none when the
    // focus is elsewhere (keyDel then works on the dish list, keyUp and
    // keyDown do nothing).
    void toolbarClick(const QString &key, std::optional<PlanList> activeControl = PlanList::Days);
    void handleListKey(int key, Qt::KeyboardModifiers modifiers, PlanList list);
    void dayDoubleClicked();
    void dishDoubleClicked();
    void addDish();
    void editDish();
    void copyDishRow();
    void copyDay();
    void moveDish(bool down, bool dishListActive);
    void deleteRows(PlanList list);
    void clearPlanMenu();
    void openRecipe();
    void findDishInBook();
    void analyse(const QString &key);
    void ensureMenuTypeAndDays();
    void print(const QString &key);
    int SetIds() const;  // the selected day's id (-1 when there is none)
    // The day a print takes: in the table view the selected day (SetIds), in
    // the tablet the current cell's day (0 for a cell of no day); -1 when
    // the plan-menu has no days.
    int printDay() const;

    // The tablet view.
    TabletModel *tabletModel() const { return m_tabletModel; }
    void fillTabletView(bool selectLastRow, bool keepCell);
    int tabletRow() const { return m_tabletRow; }
    int tabletColumn() const { return m_tabletColumn; }
    TabletCellIds tabletCellIds() const;  // of the current cell
    void tabletClicked(int row, int column);
    void tabletDoubleClicked();
    void handleTabletKey(int key, Qt::KeyboardModifiers modifiers);
    void markTabletCell(bool copy);
    void pasteTabletCell();
    void dropOnTablet(int row, int column);  // the end of a drag of the clicked dish
    void deleteTabletCell();
    void cancelTabletMode();
    void pickTabletDish(bool isNew);
    bool tabletCopyPending() const { return m_copyPending; }
    bool tabletCutPending() const { return m_cutPending; }
    std::pair<int, int> markedCell() const { return {m_markedRow, m_markedColumn}; }
    const PlanClipboard &clipboard() const { return m_clip; }
    bool canDragFromTablet() const;
    // Width of a day's dish column in the tablet, twips ("minWidthRows": the
    // number its text begins with, 2450 when unset). The "Вид" buttons narrow
    // or widen it by 50, never below 2450, and the tablet is laid out again.
    int sectionWidth() const;
    void stepSectionWidth(bool wider);
    // The indicator panel of the current cell ("Рассчитать стоимость", "Рассчитать витамины").
    IndicatorModel *indicatorModel() const { return m_indicators; }
    void setPanelOptions(bool costs, bool vitamins);
    bool panelCosts() const { return m_panelCosts; }
    bool panelVitamins() const { return m_panelVitamins; }
    bool refreshIndicators();  // false (and the failure in the status) when it could not be read

    // The totals panel of the table view: tab 1 the plan-menu, 2 the selected
    // day, 3 the meal or category of the selected dish. The cost and vitamin
    // choices are those of the indicator panel (one pair for both views).
    IndicatorModel *totalsModel() const { return m_totals; }
    int totalsTab() const { return m_totalsTab; }
    void setTotalsTab(int tab);
    // False while the tab strip and the totals panel are hidden (a day
    // without dishes, a menu type without consumer types on allowance).
    bool totalsShown() const { return m_totalsShown; }
    QString totalsTabCaption(int tab) const;
    void showPlanMenuTotals();

signals:
    void statusText(const QString &text);
    void captionChanged(const QString &caption);
    void viewChanged();
    void focusList(planmenu::PlanList list);
    void dishColumnsChanged();
    // The tablet was filled again; its current cell is tabletRow/Column.
    void tabletFilled();
    void tabletCurrentChanged();
    void sectionWidthChanged();
    void totalsChanged();

private:
    bool lockRefuses() const;  // shows the lock message when locked
    void loadMenuTypes();
    void applyMenuChoice();
    void loadConsumerTypes();
    void installDishColumns(const QStringList &outputCaptions = {});
    void reselect(PlanList list, int row);
    int dayRowOf(int dayId) const;
    void openRowEditor(int rowId, bool copy);
    void status(const QString &text);
    void openKind(int kind);
    void openCardEditor(int cardId);
    void runTabletCommand(const QString &key);
    void showTabletResult(const TabletWriteResult &result);

    dao::Database *m_db;
    core::ListViewModel *m_days;
    core::ListViewModel *m_dishes;
    QItemSelectionModel *m_daySelection;
    QItemSelectionModel *m_dishSelection;
    QList<core::ComboItem> m_menuTypes;
    QList<core::ComboItem> m_consumerTypes;
    QList<int> m_dishOutputTypes;  // consumer types of the output columns
    QList<int> m_dishGroups;       // meal or category of each dish row
    TabletModel *m_tabletModel;
    IndicatorModel *m_indicators;
    IndicatorModel *m_totals;
    bool m_totalsShown = true;
    int m_totalsTab = 1;
    QString m_dayTabCaption;
    QString m_mealTabCaption;
    bool m_panelCosts = false;
    bool m_panelVitamins = false;
    int m_tabletRow = 2;
    int m_tabletColumn = 1;
    bool m_copyPending = false;
    bool m_cutPending = false;
    int m_markedRow = -1;
    int m_markedColumn = -1;
    PlanClipboard m_clip;
    int m_lastPlanRowId = 0;
    int m_menuIndex = -1;
    int m_consumerIndex = -1;
    int m_grouping = GroupedByMeals;
    bool m_tablet = true;
    bool m_firstActivation = true;
    bool m_ensuring = false;
    bool m_activating = false;
    bool m_repeatCheck = true;
    int m_selectedDayIndex = 0;   // 1-based positions the user chose; 0 none
    int m_selectedDishIndex = 0;
    int m_daySortColumn = 1;
    bool m_daySortDescending = false;
    RowEditorHook m_rowEditor;
    ChoiceHook m_chooser;
    ChoiceHook m_dayChooser;
    OpenWindowHook m_openWindow;
    DishPickerHook m_picker;
    std::function<bool(int)> m_references;
};

}  // namespace planmenu
