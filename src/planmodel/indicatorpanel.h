#pragma once
// The indicator panel under the tablet: proteins, fats, carbohydrates and
// energy (with the share of energy each nutrient gives), the vitamins and
// the cost of the selected cell's dish, its meal, its day, the plan-menu's
// daily average and the consumer type's norms. In the day and average rows
// a figure turns red where it falls short of the norm, a share leaves its
// band (proteins 10-15 %, fats 30-32 %, carbohydrates 55-60 %) or a cost
// exceeds the fixed planned cost in force.

#include "planmodel/tabletgrid.h"
#include "core/codes.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace dao { class Database; }

namespace planmenu {

struct IndicatorColumn {
    QString caption;
    int divisor = 0;   // the list's width divided by it, at least minWidth (twips)
    int minWidth = 0;
    int alignment = 0; // 0 left, 1 right, 2 centre
    QString field;     // "pp", "pp*" (share of energy), "$C" (vitamin), "stoim", "stoimpl"
    int typeId = 0;    // the consumer type of a column of the plan-menu's totals
};

struct IndicatorCell {
    QString text;
    bool red = false;
    bool bold = false;
};

struct IndicatorPanel {
    QList<IndicatorColumn> columns;
    QList<QList<IndicatorCell>> rows;  // dish, meal, day, menu, norms; one cell per column
};

struct IndicatorRequest {
    int planMenuId = 0;
    int consumerTypeId = 0;
    TabletCellIds cell;
    bool costs = false;     // "Рассчитать стоимость"
    bool vitamins = false;  // "Рассчитать витамины"
    QDate today = QDate::currentDate();
    int roundingDigits = 3;
};

// Whether a share of energy (per cent) leaves the band of its nutrient
// column ("pp*", "ff*", "car*"); a value on a limit is inside.
bool shareOutsideBand(const QString &field, double percent);

IndicatorPanel buildIndicatorPanel(dao::Database &db, const IndicatorRequest &request);

// The panel as a table model: texts, bold and red cells, column captions.
class IndicatorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit IndicatorModel(QObject *parent = nullptr);
    const IndicatorPanel &panel() const { return m_panel; }
    void setPanel(IndicatorPanel panel);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    IndicatorPanel m_panel;
};

}  // namespace planmenu

namespace planmenu {

// The totals panel of the table view: one column per consumer type in use
// of the plan-menu (matched by id), one row per indicator, for the whole
// plan-menu (totals and daily averages), the selected day, or the selected
// meal (or dish category) of that day. Figures carry the consumer type's
// norm in brackets where it has one: "52,4 (54)", costs "61,35(58,9)".
enum class TotalsScope { WholeMenu = 1, Day = 2, Meal = 3 };

struct TotalsRequest {
    int planMenuId = 0;
    int dayId = 0;
    int mealOrCategoryId = 0;  // the meal (by meals) or the card's dish category (by categories)
    int grouping = core::grouping::ByMeals;
    TotalsScope scope = TotalsScope::WholeMenu;
    bool costs = false;     // "Рассчитать стоимость"
    bool vitamins = false;  // "Рассчитать витамины"
    QDate today = QDate::currentDate();
    int roundingDigits = 3;
};

// Column 0 is empty, column 1 holds the row captions ("Показатель"), then
// a column for each consumer type (its id in typeId), by short name.
IndicatorPanel buildPlanMenuTotals(dao::Database &db, const TotalsRequest &request);

}  // namespace planmenu
