#pragma once
// The choice of the plan-menus and planned days a new day menu is filled
// from, without the dialog (FrmDayMenu shows it): one row per menu type that
// has planned days, ordered by its display name, each with its planned days;
// nine rows a page; once a row is ticked only menus of the same grouping (by
// meals or by dish categories) can be ticked. OK hands back the ticked rows
// in their order.

#include "core/lookuplists.h"
#include "listcommands/commandcontext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace dao { class Database; }

namespace listcommands {

class DayMenuSourceChoice {
public:
    static constexpr int RowsPerPage = 9;
    static constexpr int CaptionLength = 60;  // longer names are cut to 57 characters and "..."

    struct Row {
        int typeMenuId = 0;
        int grouping = 0;   // 1 by dish categories, 2 by meals
        QString name;       // the whole display name (the tool tip)
        QString caption;    // the check box's text
        QList<core::ComboItem> days;
        int dayIndex = -1;  // the chosen day; -1 none
        bool ticked = false;
        bool enabled = true;
    };

    // Reads the menu types with planned days; a failed read leaves no rows.
    explicit DayMenuSourceChoice(dao::Database &db);

    // The display name of a menu type: its name with the season (as the
    // combo lists show it) followed by the grouping.
    static QString displayName(const QString &seasonedName, int grouping);
    static QString captionOf(const QString &name);

    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int i) const { return m_rows.at(i); }

    // Paging.
    int page() const { return m_page; }
    int lastPage() const;
    void previousPage();
    void nextPage();
    bool rowVisible(int i) const { return i / RowsPerPage == m_page; }
    static int pageLine(int i) { return i % RowsPerPage; }

    // Ticking a row; a cleared row keeps its chosen day.
    void setTicked(int i, bool ticked);
    bool dayListEnabled(int i) const { return m_rows.at(i).ticked; }
    void setDayIndex(int i, int dayIndex);

    // OK: the first ticked row without a chosen day, when there is one (its
    // warning text in `warning`); else none, and chosen() holds the ticked
    // rows in order.
    std::optional<int> accept(QString *warning);
    const ChosenPlanDays &chosen() const { return m_chosen; }

private:
    QList<Row> m_rows;
    ChosenPlanDays m_chosen;
    int m_page = 0;
};

}  // namespace listcommands
