#pragma once
// The table view of the plan-menu window: the planned days of the chosen
// plan-menu over the dishes of the selected day, with their selections,
// counters and sorting, the keys of the two lists and the commands that
// work on them (the row editor, the day copy, moving and deleting rows).
// PlanMenuController owns it and holds the plan-menu choice it lists.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QItemSelectionModel;

namespace core { class ListViewModel; }

namespace dao { class Database; }

namespace planmenu {

class PlanMenuController;

// Which list a command came from or works on.
enum class PlanList { Days, Dishes };

// "Строка: 3. Всего строк: 10. " and, with multiple selection, "Выделено строк: 1.";
// empty without rows or without a current row.
QString listCountersText(int currentRow, int rowCount, int selectedCount, bool multiSelect);

class PlanTableController : public QObject {
    Q_OBJECT
public:
    explicit PlanTableController(PlanMenuController &owner);
    ~PlanTableController() override;

    core::ListViewModel *daysModel() const { return m_days; }
    core::ListViewModel *dishesModel() const { return m_dishes; }
    QItemSelectionModel *daySelection() const { return m_daySelection; }
    QItemSelectionModel *dishSelection() const { return m_dishSelection; }
    int currentDayRow() const;
    int currentDishRow() const;
    int selectedDayId() const;       // 0 none
    int selectedDishRowId() const;   // plan_menu.id of the current dish row; 0 none
    int selectedDishCardId() const;
    // The meal or category of each dish row.
    const QList<int> &dishGroups() const { return m_dishGroups; }
    void selectDay(int row);         // the one selected day; its dishes are loaded
    void selectDish(int row);
    void dayClicked(bool restoring = false);  // counters, remembered position
    void dishClicked();
    QString countersText(PlanList list) const;
    bool dishListByConsumerType() const;  // INF.Galka: outputs per consumer type in the dish list

    void ref();
    void refreshTableView();
    void fillDishList();             // dishes of the selected day
    void installDishColumns(const QStringList &outputCaptions = {});
    void sortDays(int column);       // 1-based header; below 2 nothing
    void resetDaySort() { m_daySortColumn = 1; }
    int daySortColumn() const { return m_daySortColumn; }
    bool daySortDescending() const { return m_daySortDescending; }
    int SetIds() const;  // the selected day's id (-1 when there is none)

    // Commands.
    void handleListKey(int key, Qt::KeyboardModifiers modifiers, PlanList list);
    void dayDoubleClicked();
    void dishDoubleClicked();
    void addDish();
    void editDish();
    void copyDishRow();
    void copyDay();
    void moveDish(bool down, bool dishListActive);
    void deleteRows(PlanList list);

signals:
    void focusList(planmenu::PlanList list);
    void dishColumnsChanged();

private:
    void reselect(PlanList list, int row);
    int dayRowOf(int dayId) const;
    void openRowEditor(int rowId, bool copy);

    PlanMenuController &m_owner;
    dao::Database *m_db;  // the owner's, for its lifetime
    core::ListViewModel *m_days;
    core::ListViewModel *m_dishes;
    QItemSelectionModel *m_daySelection;
    QItemSelectionModel *m_dishSelection;
    QList<int> m_dishOutputTypes;  // consumer types of the output columns
    QList<int> m_dishGroups;       // meal or category of each dish row
    int m_selectedDayIndex = 0;   // 1-based positions the user chose; 0 none
    int m_selectedDishIndex = 0;
    int m_daySortColumn = 1;
    bool m_daySortDescending = false;
};

}  // namespace planmenu
