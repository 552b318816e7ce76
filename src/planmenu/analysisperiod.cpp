// The analysis period of a plan-menu: reading and storing it, the analysed
// days and their caption, and the state of the period dialog.

#include "planmenu/analysisbase.h"

#include "planmodel/plantools.h"

namespace planmenu {

using namespace analysis;

// A missing plan-menu leaves `found` false, which callers test before using the rest. Any nonzero
// alldays counts as true, including the -1 that saveAnalysisPeriod writes.
AnalysisPeriod readAnalysisPeriod(dao::Database &db, int typeMenuId)
{
    AnalysisPeriod p;
    dao::Recordset rs =
        db.snapshot(QStringLiteral("select alldays, sDay, countDays from type_menu where id = ?"), {typeMenuId});
    if (rs.eof())
        return p;
    p.found = true;
    p.allDays = dao::numberValue(rs.value(0)) != 0;
    p.startDay = intOf(rs.value(1));
    p.dayCount = intOf(rs.value(2));
    return p;
}

// Switching to all days leaves sDay and countDays as they were, so the earlier period is still
// there when the user turns all days off again.
void saveAnalysisPeriod(dao::Database &db, int typeMenuId, const AnalysisPeriod &period)
{
    if (period.allDays)
        db.execute(QStringLiteral("update type_menu set alldays = -1 where id = ?"), {typeMenuId});
    else
        db.execute(QStringLiteral("update type_menu set alldays = 0, sDay = ?, countDays = ? where id = ?"),
                   {period.startDay, period.dayCount, typeMenuId});
}

// An empty list means no restriction, not that nothing is analysed; the functions below rely on
// this. The period runs by id, not by position: with days 4, 5, 7 and 9, start 5 and count 2 give
// 5 and 7. Fewer days come back when the plan-menu ends sooner.
QList<int> analysedDays(dao::Database &db, int typeMenuId)
{
    QList<int> ids;
    const AnalysisPeriod p = readAnalysisPeriod(db, typeMenuId);
    if (!p.found || p.allDays || p.dayCount <= 0)
        return ids;
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select id from days where id_type_menu = ? and id >= ? order by id limit ?"),
        {typeMenuId, p.startDay, p.dayCount});
    for (; !rs.eof(); rs.moveNext())
        ids.append(intOf(rs.value(0)));
    return ids;
}

// Days 5 and 7 with form 0 give "(id_day =5 or id_day =7)". The brackets keep the "or" together
// when the text is joined to other conditions. An empty string means no day condition is needed.
QString AnalysedDaysFilter(dao::Database &db, int typeMenuId, int form)
{
    const QList<int> days = analysedDays(db, typeMenuId);
    if (days.isEmpty())
        return {};
    const QString test = form == 0 ? QStringLiteral("id_day =") : form == 1 ? QStringLiteral("id=") : QStringLiteral("d.id=");
    QStringList parts;
    for (int id : days)
        parts.append(test + QString::number(id));
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Expects the list from analysedDays, where empty stands for all days; the plan-menu's days are
// then counted, which gives 0 if it has none.
int analysisDayDivisor(dao::Database &db, int typeMenuId, const QList<int> &days)
{
    if (!days.isEmpty())
        return int(days.size());
    return intOf(db.scalar(QStringLiteral("select count(id) from days where id_type_menu = ?"), {typeMenuId}));
}

std::optional<QString> analysisPeriodCaption(dao::Database &db, int typeMenuId)
{
    const AnalysisPeriod p = readAnalysisPeriod(db, typeMenuId);
    if (!p.found)
        return std::nullopt;
    if (p.allDays)
        return QStringLiteral("План-меню проанализирован по всем дням");
    // An empty name covers both a start day that no longer exists and one without a name; the user
    // is then sent to the settings.
    const QString day = db.scalar(QStringLiteral("select dname from days where id = ?"), {p.startDay}).toString();
    if (day.isEmpty())
        return QStringLiteral("Необходимо произвести изменения в настройках для анализа. Нажмите кнопку \"Параметры\".");
    return QStringLiteral("План-меню проанализирован с \"") + day + QStringLiteral("\" на количество дней равное ")
        + QString::number(p.dayCount) + QLatin1Char('.');
}

QList<DayItem> analysedDayItems(dao::Database &db, int typeMenuId)
{
    const QList<int> days = analysedDays(db, typeMenuId);
    QList<DayItem> items;
    for (const PlanDay &d : loadPlanDays(db, typeMenuId))
        if (days.isEmpty() || days.contains(d.id))
            items.append({d.id, d.name});
    // The closing item with id -1 stands for all the days together, so the list has an entry even
    // for a plan-menu without days.
    items.append({-1, days.isEmpty() ? QStringLiteral("Все дни ПМ") : QStringLiteral("Все дни по настройкам")});
    return items;
}

bool PeriodForm::load(dao::Database &db, int typeMenuId)
{
    m_stored = readAnalysisPeriod(db, typeMenuId);
    if (!m_stored.found)
        return false;
    allDays = m_stored.allDays;
    m_days.clear();
    for (const PlanDay &d : loadPlanDays(db, typeMenuId))
        m_days.append({d.id, d.name});
    // Falls back to the first day when the stored start day is not among the plan-menu's days.
    // Without any days the index stays -1 and chooseDay is not called, so the values reset below
    // remain.
    int index = -1;
    for (int i = 0; m_stored.startDay > 0 && i < m_days.size(); ++i)
        if (m_days.at(i).id == m_stored.startDay)
            index = i;
    if (index < 0 && !m_days.isEmpty())
        index = 0;
    m_dayIndex = -1;
    m_maxCount = 1;
    if (index >= 0)
        chooseDay(index);
    const int stored = m_stored.dayCount;
    m_count = stored > 0 && stored <= m_days.size() ? stored : 1;
    return true;
}

void PeriodForm::chooseDay(int index)
{
    m_dayIndex = index >= 0 && index < m_days.size() ? index : -1;
    if (m_dayIndex < 0)
        return;
    // The count may reach from the chosen day to the last one: with 7 days and index 2, at most 5.
    // A larger count goes back to 1 and is not cut to the maximum.
    m_maxCount = std::max(1, int(m_days.size()) - m_dayIndex);
    if (m_count > m_maxCount)
        m_count = 1;
}

void PeriodForm::up()
{
    if (m_count < m_maxCount)
        ++m_count;
}

void PeriodForm::down()
{
    if (m_count > 1)
        --m_count;
}

// Starts from the stored period, so choosing all days keeps the old start day and count in the
// result.
AnalysisPeriod PeriodForm::result() const
{
    AnalysisPeriod p = m_stored;
    p.allDays = allDays;
    if (!allDays) {
        p.startDay = m_dayIndex >= 0 ? m_days.at(m_dayIndex).id : 1;
        p.dayCount = m_count;
    }
    return p;
}

}  // namespace planmenu
