/*
 * Leads from the selected journal document to the one that follows it. EnterFollowUpDocument
 * checks the journal kind and the selection, then passes the row's id to one of two helpers, which
 * work on the list's own database. A helper that gets through its steps ends by refreshing the
 * list.
 */
#include "listcommands/followup.h"

#include "core/codes.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "listcommands/documentsfromplan.h"
#include "listcommands/roweditor.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"
#include "warehouse/dayrequirement.h"

#include <QtCore/QDateTime>

namespace listcommands {

namespace kind = core::kind;

namespace {

// The readiness check, the status write and the opening run in that order, and a failure at one
// step stops the later ones.
void requirementOfDayMenu(ListController &list, int dayMenuId)
{
    dao::Database &db = *list.database();
    if (!warehouse::DayMenuReadyForRequirement(db, dayMenuId))
        return;
    try {
        db.execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?"), {dayMenuId});
    } catch (const dao::Error &e) {
        warn(QStringLiteral("Не удалось изменить статус меню на день: ") + e.message());
        return;
    }
    if (!warehouse::OpenDayMenuRequirement(db, dayMenuId))
        return;
    list.ref();
}

void receiptOfOrder(ListController &list, int orderId)
{
    dao::Database &db = *list.database();
    int receipt = 0;
    try {
        dao::Recordset order = db.snapshot(QStringLiteral("SELECT status, status1 FROM orders WHERE id = ?"), {orderId});
        if (order.eof())
            return;
        const bool approved = order.value(0).toInt() != 0;
        const bool delivered = order.value(1).toInt() != 0;
        if (!approved || delivered) {
            // Reached only when the order is unapproved or already delivered, so an approved one
            // here must be delivered.
            inform(approved ? QStringLiteral("По выбранному заказу уже был введен документ прихода.")
                            : QStringLiteral("Выбранный документ заказа не утвержден. Сначала утвердите документ."));
            return;
        }
        // The false leaves the order undelivered for now: the user may still change the receipt's
        // status in the window opened below.
        receipt = writeReceiptFromOrder(db, orderId, QDate::currentDate(), QTime::currentTime(), false);
    } catch (const dao::Error &e) {
        warn(QStringLiteral("Не удалось выполнить приход по заказу: ") + e.message());
        return;
    }
    core::DocumentRequest r;
    r.kind = kind::Receipts;
    r.rowId = receipt;
    r.documentId = receipt;
    r.fromFollowUp = true;
    if (openers().documentWindow)
        openers().documentWindow(r);
    // The order is delivered when its receipt stayed approved.
    const std::optional<QVariant> status = core::valueOrReport(
        db, QStringLiteral("SELECT status FROM receipt WHERE id = ?"), QStringLiteral("status"), {receipt});
    // The status is read again after the window call. Without a value the order stays unmarked.
    if (status && status->toInt() != core::docstatus::Draft) {
        try {
            // A failure here costs only the mark, as the receipt is already written.
            db.execute(QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?"), {orderId});
        } catch (const dao::Error &e) {
            warn(QStringLiteral("Не удалось отметить заказ выполненным: ") + e.message());
        }
    }
    list.ref();
}

}  // namespace

void EnterFollowUpDocument(ListController &list)
{
    const int k = list.kind();
    if (!list.database() || (k != kind::DayMenus && k != kind::Orders))
        return;
    // An empty list is told to the user before any id is read from it.
    if (rowCountOf(list, ListSide::Master) == 0) {
        warn(QStringLiteral("Нет документов для выполнения данной функции. Сначала выберите документ."));
        return;
    }
    const int id = static_cast<int>(selectedIdOf(list, ListSide::Master));
    if (k == kind::DayMenus)
        requirementOfDayMenu(list, id);
    else
        receiptOfOrder(list, id);
}

}  // namespace listcommands
