#pragma once
// The toolbar commands of the plan-menu window: each key goes to the view
// shown (the table or the tablet) after the edit lock is asked, and the
// commands that belong to neither view (clearing the plan-menu, the recipe
// and the dish in the dish book, the analyses, the prints) are here.
// PlanMenuController owns it.

#include "planmenu/planmenutable.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace dao { class Database; }

namespace planmenu {

class PlanMenuController;

class PlanMenuCommands : public QObject {
    Q_OBJECT
public:
    explicit PlanMenuCommands(PlanMenuController &owner);
    ~PlanMenuCommands() override;

    // `activeControl`: the list that has the window's focus, none when the
    // focus is elsewhere (keyDel then works on the dish list, keyUp and
    // keyDown do nothing).
    void toolbarClick(const QString &key, std::optional<PlanList> activeControl = PlanList::Days);
    void clearPlanMenu();
    void openRecipe();
    void findDishInBook();
    void analyse(const QString &key);
    void print(const QString &key);
    // The day a print takes: in the table view the selected day (SetIds), in
    // the tablet the current cell's day (0 for a cell of no day); -1 when
    // the plan-menu has no days.
    int printDay() const;

private:
    PlanMenuController &m_owner;
    dao::Database *m_db;  // the owner's, for its lifetime
};

}  // namespace planmenu
