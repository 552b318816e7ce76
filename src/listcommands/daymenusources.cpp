/*
 * Holds the state behind a paged list of menus to tick, with no widgets of its own. The
 * constructor loads and sorts the rows, setTicked() and setDayIndex() change them, and accept()
 * checks the ticked ones and copies their ids out. Row indices run over the whole list; paging
 * only decides which of them are visible. Ticking one row changes which others are enabled, so a
 * view has to refresh all rows after it.
 */
#include "listcommands/daymenusources.h"

#include "core/dbhelpers.h"
#include "planmodel/plantools.h"
#include "platform/prompts.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>

#include <algorithm>

namespace listcommands {

QString DayMenuSourceChoice::displayName(const QString &seasonedName, int grouping)
{
    return seasonedName
           + (planmenu::normalisedGrouping(grouping) == planmenu::GroupedByMeals ? QStringLiteral(" по приемам пищи")
                                                                                 : QStringLiteral(" по категориям блюд"));
}

QString DayMenuSourceChoice::captionOf(const QString &name)
{
    // A name of exactly 60 characters stays whole; one of 61 becomes its first 57 characters plus
    // three dots, again 60.
    return name.size() > CaptionLength ? name.left(CaptionLength - 3) + QStringLiteral("...") : name;
}

DayMenuSourceChoice::DayMenuSourceChoice(dao::Database &db)
{
    try {
        // The seasoned names as every menu-type list shows them.
        QHash<int, QString> names;
        for (const core::ComboItem &item : core::lookupListItems(&db, 19))
            names.insert(item.itemData, item.text);
        dao::Recordset rs = db.snapshot(QStringLiteral("select id, status from type_menu"
                                                       " where id in (select id_type_menu from days)"));
        for (; !rs.eof(); rs.moveNext()) {
            Row row;
            row.typeMenuId = int(rs.value(0).toLongLong());
            row.grouping = planmenu::normalisedGrouping(int(rs.value(1).toLongLong()));
            // A menu type missing from the hash yields an empty name, so its row shows the
            // grouping suffix alone.
            row.name = displayName(names.value(row.typeMenuId), row.grouping);
            row.caption = captionOf(row.name);
            m_rows.append(row);
        }
        // The sort comes after the names are complete, because the grouping suffix takes part in
        // it. Rows whose names compare equal keep the order in which they were read.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row &a, const Row &b) { return dao::compareText(a.name, b.name) < 0; });
        for (Row &row : m_rows) {
            dao::Recordset days = db.snapshot(QStringLiteral("select id, dname from days where id_type_menu = ? order by id"),
                                              {row.typeMenuId});
            for (; !days.eof(); days.moveNext())
                row.days.append({days.value(1).toString(), int(days.value(0).toLongLong())});
            row.dayIndex = row.days.isEmpty() ? -1 : 0;
        }
    } catch (const dao::Error &e) {
        // The menus that cannot be read are said; the dialog then offers none.
        m_rows.clear();
        prompts::warning(core::readFailureText(e.message()));
    }
}

int DayMenuSourceChoice::lastPage() const
{
    // The last index decides the page: 9 rows give 8 / 9 = 0, 10 rows give 9 / 9 = 1.
    return m_rows.isEmpty() ? 0 : (rowCount() - 1) / RowsPerPage;
}

void DayMenuSourceChoice::previousPage()
{
    m_page = std::max(0, m_page - 1);
}

void DayMenuSourceChoice::nextPage()
{
    m_page = std::min(lastPage(), m_page + 1);
}

void DayMenuSourceChoice::setTicked(int i, bool ticked)
{
    if (i < 0 || i >= rowCount())
        return;
    m_rows[i].ticked = ticked;
    const auto tickedRow = std::find_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.ticked; });
    const bool anyTicked = tickedRow != m_rows.cend();
    // The grouping of row i stands for all ticked rows, even when row i was just cleared. This
    // holds as long as callers tick only enabled rows, which keeps the ticked ones in one
    // grouping. A ticked row stays enabled so that it can be cleared again.
    for (Row &row : m_rows)
        row.enabled = !anyTicked || row.grouping == m_rows.at(i).grouping || row.ticked;
}

void DayMenuSourceChoice::setDayIndex(int i, int dayIndex)
{
    if (i < 0 || i >= rowCount())
        return;
    // An index outside the row's days becomes -1, which accept() then reports as no day chosen.
    m_rows[i].dayIndex = dayIndex >= 0 && dayIndex < m_rows.at(i).days.size() ? dayIndex : -1;
}

std::optional<int> DayMenuSourceChoice::accept(QString *warning)
{
    ChosenPlanDays chosen;
    for (int i = 0; i < rowCount(); ++i) {
        const Row &row = m_rows.at(i);
        if (!row.ticked)
            continue;
        if (row.dayIndex < 0) {
            if (warning)
                *warning = QStringLiteral("Необходимо обязательно выбрат из списка день у плана меню \"") + row.caption
                           + QStringLiteral("\" .");
            // The index counts over the whole list, so the row may lie on another page than the
            // current one. The earlier result stays as it was.
            return i;
        }
        chosen.append({row.typeMenuId, row.days.at(row.dayIndex).itemData});
    }
    m_chosen = chosen;
    return std::nullopt;
}

}  // namespace listcommands
