#pragma once
// The totals panel of the plan-menu's table view: tab 1 the plan-menu, 2
// the selected day, 3 the meal or category of the selected dish, with the
// owner's cost and vitamin choices. PlanMenuController owns it; it reads the
// selection of the table view.

#include "planmodel/indicatorpanel.h"

#include <QtCore/QObject>
#include <QtCore/QString>

namespace dao { class Database; }

namespace planmenu {

class PlanMenuController;

class PlanTotals : public QObject {
    Q_OBJECT
public:
    explicit PlanTotals(PlanMenuController &owner);
    ~PlanTotals() override;

    IndicatorModel *totalsModel() const { return m_totals; }
    int totalsTab() const { return m_totalsTab; }
    void setTotalsTab(int tab);
    // False while the tab strip and the totals panel are hidden (a day
    // without dishes, a menu type without consumer types on allowance).
    bool totalsShown() const { return m_totalsShown; }
    QString totalsTabCaption(int tab) const;
    void showPlanMenuTotals();

signals:
    void totalsChanged();

private:
    PlanMenuController &m_owner;
    dao::Database *m_db;  // the owner's, for its lifetime
    IndicatorModel *m_totals;
    bool m_totalsShown = true;
    int m_totalsTab = 1;
    QString m_dayTabCaption;
    QString m_mealTabCaption;
};

}  // namespace planmenu
