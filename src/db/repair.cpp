/*
 * Removes incomplete or repeated rows from an open database, and turns line breaks in names into
 * blanks. The check reads the ids of the rows to remove first and then deletes them id by id, so a
 * failing statement does not stop the rest. Menu-requirements come first, then recipe lines and
 * plan-menu cells. One Progress object goes through the passes and carries the count that the
 * check answers.
 */
#include "db/repair.h"

#include "core/appstate.h"
#include "core/mainwindow.h"
#include "db/internal.h"
#include "platform/dao/dao.h"

namespace db {

namespace {

using detail::executeQuietly;

// Ids found by a query; none when it fails.
QList<qlonglong> ids(dao::Database &db, const QString &sql, const QString &field)
{
    QList<qlonglong> out;
    try {
        dao::Recordset rs = db.snapshot(sql);
        for (; !rs.eof(); rs.moveNext())
            out.append(rs.value(field).toLongLong());
    } catch (const std::exception &) {
        // Drops the ids read before the failure, so a caller acts on the whole result or on
        // nothing.
        out.clear();
    }
    return out;
}

// A failed query counts as 0, so a table that cannot be read looks like one with nothing to
// repair.
qlonglong count(dao::Database &db, const QString &sql)
{
    try {
        return db.scalar(sql).toLongLong();
    } catch (const std::exception &) {
        return 0;
    }
}

// Holds a reference to the caller's feedback, which must outlive it. Quiet holds back the status
// text only; the progress callback is called whenever it is set.
class Progress {
public:
    Progress(bool quiet, const RepairFeedback &feedback) : m_quiet(quiet), m_feedback(feedback) {}
    void start(int rows)
    {
        if (m_feedback.progress)
            m_feedback.progress(0, rows);
        m_rows = rows;
    }
    void rowDone(int rowInPass)
    {
        if (!m_quiet && m_feedback.statusText)
            m_feedback.statusText(QStringLiteral("Выполняется устранение ошибок в базе данных...")
                                  + QString::number(m_counter));
        if (m_feedback.progress)
            m_feedback.progress(rowInPass, m_rows);
        ++m_counter;
    }
    int handled() const { return m_counter - 1; }

private:
    bool m_quiet;
    const RepairFeedback &m_feedback;
    // Starts at 1 because the status text numbers rows from 1. After three rows the text has shown
    // 1, 2 and 3, the counter is 4 and handled() gives 3.
    int m_counter = 1;
    int m_rows = 0;
};

// Deletes whole menu-requirements found by a query, the three tables in the
// order given.
void deleteRequirements(dao::Database &db, const QString &query, const QStringList &order, Progress &progress)
{
    // One IDM can come several times, once for each row the query matches. Three MENUTR_POINT
    // lines of requirement 7 give three turns; the first deletes them all, yet all three count as
    // handled.
    const QList<qlonglong> found = ids(db, query, QStringLiteral("IDM"));
    if (found.isEmpty())
        return;
    progress.start(int(found.size()));
    int row = 0;
    for (qlonglong idm : found) {
        for (const QString &table : order)
            executeQuietly(db, QStringLiteral("delete from %1 where IDM = ?").arg(table), {idm});
        progress.rowDone(++row);
    }
}

void deleteDuplicates(dao::Database &db, const QString &table, const QString &keyFields, Progress &progress)
{
    // Keeps the smallest id of each group of equal key fields: of ids 4, 9 and 12, the last two
    // go. Null key fields count as equal, since group by puts nulls together.
    const QList<qlonglong> found = ids(
        db,
        QStringLiteral("select id from %1 where id not in (select min(id) from %1 group by %2) order by id")
            .arg(table, keyFields),
        QStringLiteral("id"));
    if (found.isEmpty())
        return;
    progress.start(int(found.size()));
    int row = 0;
    for (qlonglong id : found) {
        executeQuietly(db, QStringLiteral("delete from %1 where id = ?").arg(table), {id});
        progress.rowDone(++row);
    }
}

}  // namespace

int checkAndRepair(dao::Database &db, bool quiet, bool skipRecipes, const RepairFeedback &feedback)
{
    if (!quiet && feedback.statusText)
        feedback.statusText(QStringLiteral("Выполняется проверка базы данных..."));
    Progress progress(quiet, feedback);

    // A file never stamped by an upgrade keeps its menu-requirements as they are.
    bool stamped = true;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select appMajor from INF"));
        // Only a row with a null appMajor clears the flag. An INF without rows, or a failing
        // query, leaves it true and the requirements are checked.
        if (!rs.eof())
            stamped = !rs.value(0).isNull();
    } catch (const std::exception &) {
        stamped = true;
    }

    if (stamped) {
        const bool any = count(db, QStringLiteral("select count(IDTM) from MENUTM")) != 0
                         || count(db, QStringLiteral("select count(IDM) from MENUTR")) != 0
                         || count(db, QStringLiteral("select count(IDMP) from MENUTR_POINT")) != 0;
        if (any) {
            // Complete means that the IDM stands in all three tables. This is query text, not a
            // stored list, so each pass evaluates it anew after the deletes before it.
            const QString complete = QStringLiteral(
                "(select distinct m.IDM from MENUTR as m, MENUTM as m1, MENUTR_POINT as m2 "
                "where m.IDM = m1.IDM and m1.IDM = m2.IDM)");
            const QStringList headerFirst = {QStringLiteral("MENUTR"), QStringLiteral("MENUTR_POINT"),
                                             QStringLiteral("MENUTM")};
            deleteRequirements(db,
                               QStringLiteral("select MENUTM.IDM from MENUTM left join day_menu "
                                              "on MENUTM.ID_day_menu = day_menu.id where day_menu.id is null "
                                              "order by MENUTM.IDTM"),
                               headerFirst, progress);
            // Removes headers that lack a MENUTM or MENUTR_POINT row, along with what they do
            // have. The next two passes then look for rows left without a MENUTR header.
            deleteRequirements(db, QStringLiteral("select IDM from MENUTR where not IDM in %1 order by IDM").arg(complete),
                               {QStringLiteral("MENUTR_POINT"), QStringLiteral("MENUTM"), QStringLiteral("MENUTR")},
                               progress);
            deleteRequirements(db, QStringLiteral("select IDM from MENUTM where not IDM in %1 order by IDTM").arg(complete),
                               headerFirst, progress);
            deleteRequirements(db,
                               QStringLiteral("select IDM from MENUTR_POINT where not IDM in %1 order by IDMP").arg(complete),
                               headerFirst, progress);
        }
        executeQuietly(db, QStringLiteral("delete from MENUTR1"));
        executeQuietly(db, QStringLiteral("delete from MENUTM1"));
        executeQuietly(db, QStringLiteral("delete from MENUTR_POINT1"));
    }

    if (!skipRecipes) {
        const QString key = QStringLiteral(
            "id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, comment, isCard");
        // A group of more than five equal lines starts the pass, but once started it thins every
        // group to one line. Six equal lines in one dish thus also cost a mere pair elsewhere its
        // second line; without such a group, pairs stay.
        if (count(db, QStringLiteral("select count(*) from (select count(id) as n from recipes group by %1 "
                                     "having count(id) > 5)").arg(key)) > 0)
            deleteDuplicates(db, QStringLiteral("recipes"), key, progress);
    }
    const QString planKey = QStringLiteral("id_day, id_eating, id_card_recipes, id_type_meal");
    if (count(db, QStringLiteral("select count(*) from (select count(id) as n from plan_menu group by %1 "
                                 "having count(id) > 1)").arg(planKey)) > 0)
        deleteDuplicates(db, QStringLiteral("plan_menu"), planKey, progress);
    return progress.handled();
}

void CheckAndRepairDatabase(bool quiet, bool skipRecipes)
{
    core::AppState &s = core::state();
    if (!s.MainWindowReady || !s.db())
        return;
    RepairFeedback feedback;
    feedback.statusText = [](const QString &text) { core::setStatusText(text); };
    // Progress::start reports 0, which sets up the bar with its maximum; rows report from 1 on and
    // only move it.
    feedback.progress = [](int value, int maximum) {
        if (value == 0)
            core::showProgress(0, maximum);
        core::setProgressValue(value);
    };
    checkAndRepair(*s.db(), quiet, skipRecipes, feedback);
    core::hideProgress();
}

void CleanNameLineBreaks(dao::Database &db)
{
    static const char *const names[][2] = {
        {"products", "pname"}, {"card_recipes", "cname"}, {"type_eating", "ename"}, {"type_eating", "shname"}};
    for (const auto &pair : names) {
        const QString table = QString::fromLatin1(pair[0]);
        const QString field = QString::fromLatin1(pair[1]);
        // The where clause leaves rows without the pair unwritten. A lone CR or LF stays, and two
        // pairs in a row become two blanks.
        executeQuietly(db,
                       QStringLiteral("update %1 set %2 = replace(%2, char(13) || char(10), ' ') "
                                      "where instr(%2, char(13) || char(10)) > 0")
                           .arg(table, field));
    }
}

void CleanNameLineBreaks()
{
    if (dao::Database *db = core::state().db())
        CleanNameLineBreaks(*db);
}

}  // namespace db
