#pragma once
// The tablet view of the plan-menu window: the grid of days by meals of the
// chosen plan-menu and consumer type, its current cell and the indicator
// panel of that cell, the keys, cut, copy, paste and drag of a cell,
// deleting from it, the dish picker and the width of a day's column.
// PlanMenuController owns it and holds the choices it shows.

#include "planmenu/tabletops.h"
#include "planmodel/indicatorpanel.h"
#include "planmodel/tabletgrid.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <utility>

namespace dao { class Database; }

namespace planmenu {

class PlanMenuController;

class PlanTabletController : public QObject {
    Q_OBJECT
public:
    explicit PlanTabletController(PlanMenuController &owner);
    ~PlanTabletController() override;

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
    // The toolbar's keyEdit, keyCopy, keyCut, keyPaste, keyDel and keyFind on the current cell.
    void runTabletCommand(const QString &key);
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
    // The indicator panel of the current cell, with the owner's cost and vitamin choices.
    IndicatorModel *indicatorModel() const { return m_indicators; }
    bool refreshIndicators();  // false (and the failure in the status) when it could not be read

signals:
    // The tablet was filled again; its current cell is tabletRow/Column.
    void tabletFilled();
    void tabletCurrentChanged();
    void sectionWidthChanged();

private:
    void showTabletResult(const TabletWriteResult &result);

    PlanMenuController &m_owner;
    dao::Database *m_db;  // the owner's, for its lifetime
    TabletModel *m_tabletModel;
    IndicatorModel *m_indicators;
    int m_tabletRow = 2;
    int m_tabletColumn = 1;
    bool m_copyPending = false;
    bool m_cutPending = false;
    int m_markedRow = -1;
    int m_markedColumn = -1;
    PlanClipboard m_clip;
    int m_lastPlanRowId = 0;
};

}  // namespace planmenu
