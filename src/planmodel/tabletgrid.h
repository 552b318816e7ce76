#pragma once
// The tablet of a plan-menu: the planned days side by side (three columns a
// day: dish, output, an empty separator), the meals one under the other
// (a title row, two rows a dish slot of which the second is an empty
// separator, the total volume and the energy share), each cell with the
// ids of the dish, meal, day and plan row it stands for. Built from the
// database for one plan-menu and one consumer type; free of widgets, shown
// by TabletModel.

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace dao { class Database; }

namespace planmenu {

struct TabletCellIds {
    int cardId = 0;
    int mealId = 0;
    int dayId = 0;
    int planRowId = 0;
    bool operator==(const TabletCellIds &) const = default;
};

struct TabletSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool operator==(const TabletSpan &) const = default;
};

// The share of a meal in the day's energy, in percent of the plan-menu's
// part of the daily need (sumdolpotr, 100 when 0): one decimal, at most 100;
// 0 without day energy.
double tabletEnergyShare(double mealEnergy, double dayEnergy, double dailyPart);

class TabletGrid {
public:
    enum Flag : unsigned {
        Bold = 1,
        Red = 2,
        ButtonFace = 4,  // the button-face background of titles and totals
        Centred = 8,
        Raised = 16,     // raised text of headers and dish cells
    };

    // Fills the grid of a plan-menu for a consumer type (0: none).
    void fill(dao::Database &db, int typeMenuId, int consumerTypeId);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const;
    unsigned flags(int row, int column) const;
    bool hasFlag(int row, int column, Flag f) const { return flags(row, column) & f; }
    // Twips; 0 for the separator rows, -1 for the grid's default (row 0).
    int rowHeight(int row) const;
    bool isSeparatorColumn(int column) const { return column > 0 && column % 3 == 0; }
    bool isDishColumn(int column) const { return column > 0 && column % 3 == 1; }
    bool isOutputColumn(int column) const { return column > 0 && column % 3 == 2; }

    // The ids of a cell; empty outside the grid.
    int dayIdAt(int column) const;
    int mealIdAt(int row, int column) const;  // title, volume and energy rows
    TabletCellIds dishIdsAt(int row, int column) const;  // dish cells only
    // What a command works on: the dish cell's four ids; a meal's title,
    // totals or empty slot give the meal and the day; the header the day.
    TabletCellIds cellIdsAt(int row, int column) const;
    QString cellIdText(int row, int column) const;  // "12*3*7*1045", empty for no dish
    // The dish cell of a plan row.
    std::optional<std::pair<int, int>> cellOfPlanRow(int planRowId) const;
    // The merged cells: a day's name over its dish and output columns, and
    // a meal's title likewise. (Dish slotCount are kept apart by their separator
    // rows; the two check rows of a meal stay apart even when their figures
    // are equal.)
    QList<TabletSpan> spans() const;

    // Title row of each meal, in meal order, with the meal's slot count.
    struct MealBlock {
        int mealId = 0;
        QString name;
        int titleRow = 0;
        int slotCount = 0;
    };
    const QList<MealBlock> &meals() const { return m_meals; }

private:
    struct Cell {
        QString text;
        unsigned flags = 0;
        int mealId = 0;
        TabletCellIds ids;
    };
    Cell &at(int row, int column) { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    const Cell *find(int row, int column) const;

    // The steps of fill, after the plan-menu is read: the grid's size, the
    // meal column, then each day's three columns meal by meal (the title, the
    // dishes, the volume row and the energy-share row). A day's column is
    // its dish column; a check row that fails marks the day and the title red.
    struct Plan;  // what fill reads of the plan-menu (tabletgrid.cpp)
    void layOut(const QList<std::pair<int, QString>> &days);
    void fillMealColumn();
    void fillDay(int dayColumn, const std::pair<int, QString> &day, const Plan &plan);
    void fillMeal(const MealBlock &meal, int dayColumn, int dayId, double dayEnergy, const Plan &plan);
    double fillDishes(const MealBlock &meal, int dayColumn, int dayId, const Plan &plan);  // their volume
    void fillVolumeRow(const MealBlock &meal, int dayColumn, double volume, Cell &title, const Plan &plan);
    void fillShareRow(const MealBlock &meal, int dayColumn, int dayId, double dayEnergy, Cell &title,
                      const Plan &plan);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_dayIds;  // by column
    QList<MealBlock> m_meals;
};

// The grid as a table model: texts, bold, red text, the button-face
// background and centring.
class TabletModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TabletModel(QObject *parent = nullptr);
    const TabletGrid &grid() const { return m_grid; }
    void fill(dao::Database &db, int typeMenuId, int consumerTypeId);
    // The source cell of a pending cut or copy keeps the highlight colours.
    void setMarkedCell(int row, int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TabletGrid m_grid;
    int m_markedRow = -1;
    int m_markedColumn = -1;
};

}  // namespace planmenu
