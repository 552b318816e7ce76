/*
 * Carries one status value (-1 or 0) across day_menu, MENUTR and expence_docum by plain UPDATE
 * statements. MENUTR is the hinge: its IDM leads through MENUTM to the day menu, and its id_ex
 * leads to the expense document. followExpenseStatus enters from the expense and calls
 * draftOtherRequirements before it approves, while draftDayMenu enters from the day menu and works
 * downwards.
 */
#include "requirement/statusrules.h"

#include "core/dbhelpers.h"
#include "platform/dao/dao.h"

namespace requirement {

namespace {

// Pasted inside IN (...), so it must go on selecting a single column. Conditions may be appended;
// their parameters then follow the day menu id.
const QString kRequirementsOfDay = QStringLiteral("SELECT IDM FROM MENUTM WHERE ID_day_menu = ?");

}  // namespace

void draftOtherRequirements(dao::Database &db, int dayMenuId, int requirementId)
{
    const QString others = kRequirementsOfDay + QStringLiteral(" AND IDM <> ?");
    db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT id_ex FROM MENUTR WHERE IDM IN (")
                   + others + QStringLiteral("))"),
               {dayMenuId, requirementId});
    db.execute(QStringLiteral("UPDATE MENUTR SET status = 0 WHERE IDM IN (") + others + QLatin1Char(')'),
               {dayMenuId, requirementId});
}

int followExpenseStatus(dao::Database &db, int expenseId, bool executed)
{
    const QVariant link = core::valueOrThrow(
        db, QStringLiteral("SELECT m.ID_day_menu AS d, r.IDM AS idm FROM MENUTR AS r JOIN MENUTM AS m ON m.IDM = r.IDM "
                           "WHERE r.id_ex = ? ORDER BY m.IDTM"),
        QStringLiteral("d"), {expenseId});
    // A null link becomes 0, and every step on the day menu below is then skipped.
    const int dayMenu = link.isNull() ? 0 : link.toInt();
    const int status = executed ? -1 : 0;
    // Only an approval pushes the other requirements back to draft; turning an expense into a
    // draft leaves them as they are.
    if (executed && dayMenu != 0) {
        const int requirementId = core::valueOrThrow(db, QStringLiteral("SELECT IDM FROM MENUTR WHERE id_ex = ?"),
                                                     QStringLiteral("IDM"), {expenseId})
                                      .toInt();
        draftOtherRequirements(db, dayMenu, requirementId);
    }
    db.execute(QStringLiteral("UPDATE MENUTR SET status = ? WHERE id_ex = ?"), {status, expenseId});
    if (dayMenu != 0)
        db.execute(QStringLiteral("UPDATE day_menu SET status = ? WHERE id = ?"), {status, dayMenu});
    return dayMenu;
}

void draftDayMenu(dao::Database &db, int dayMenuId)
{
    db.execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?"), {dayMenuId});
    db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT id_ex FROM MENUTR "
                              "WHERE id_ex <> 0 AND IDM IN (") + kRequirementsOfDay + QStringLiteral("))"),
               {dayMenuId});
    db.execute(QStringLiteral("UPDATE MENUTR SET status = 0 WHERE IDM IN (") + kRequirementsOfDay + QLatin1Char(')'),
               {dayMenuId});
}

}  // namespace requirement
