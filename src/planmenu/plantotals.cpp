#include "planmenu/plantotals.h"

#include "core/widgets/listview.h"
#include "core/options.h"
#include "planmenu/planmenucontroller.h"
#include "platform/dao/dao.h"

#include <algorithm>
#include <utility>

namespace planmenu {

PlanTotals::PlanTotals(PlanMenuController &owner)
    : QObject(&owner), m_owner(owner), m_db(owner.database()), m_totals(new IndicatorModel(this))
{
}

PlanTotals::~PlanTotals() = default;

void PlanTotals::setTotalsTab(int tab)
{
    m_totalsTab = std::clamp(tab, 1, 3);
    showPlanMenuTotals();
}

QString PlanTotals::totalsTabCaption(int tab) const
{
    return tab == 1 ? QStringLiteral("План-меню") : tab == 2 ? m_dayTabCaption : m_mealTabCaption;
}

void PlanTotals::showPlanMenuTotals()
{
    const PlanTableController &table = *m_owner.table();
    m_totals->setPanel({});
    m_totalsShown = true;
    // An empty days or dish list shows the panel empty (after a day that
    // hid it, too); the tab captions stay as they were.
    if (table.daysModel()->rowCount() == 0 || table.dishesModel()->rowCount() == 0) {
        emit totalsChanged();
        return;
    }
    // Before a dish is chosen the meal (or category) of the first one.
    const int dishRow = table.currentDishRow() >= 0 ? table.currentDishRow() : 0;
    m_dayTabCaption = table.daysModel()->text(std::max(0, table.currentDayRow()), 1);
    m_mealTabCaption = dishRow >= 0 ? table.dishesModel()->text(dishRow, 1) : QString();
    TotalsRequest q;
    q.planMenuId = m_owner.planMenuId();
    q.dayId = table.selectedDayId();
    q.mealOrCategoryId = dishRow >= 0 && dishRow < table.dishGroups().size() ? table.dishGroups().at(dishRow) : 0;
    q.grouping = m_owner.grouping();
    q.scope = TotalsScope(m_totalsTab);
    q.costs = m_owner.panelCosts();
    q.vitamins = m_owner.panelVitamins();
    q.roundingDigits = core::options(m_db).roundingDigits;
    try {
        IndicatorPanel panel = buildPlanMenuTotals(*m_db, q);
        // A selected day without dishes, or a menu type without consumer types
        // on allowance: no tabs and no panel, and an empty status text.
        const bool noTypes = panel.columns.size() <= 2;
        const bool noDishes =
            m_db->scalar(QStringLiteral("select count(*) from plan_menu where id_day = ?"), {q.dayId}).toLongLong() == 0;
        m_totalsShown = !noTypes && !noDishes;
        if (m_totalsShown) {
            m_totals->setPanel(std::move(panel));
            if (q.costs)
                m_owner.status(QStringLiteral("Стоимость посчитана"));
        } else {
            m_owner.status(QString());
        }
    } catch (const dao::Error &e) {
        m_owner.status(QStringLiteral("Не удалось подсчитать итоги: ") + e.message());
    }
    emit totalsChanged();
}

}  // namespace planmenu
