/*
 * Runs the delete command over a selection and keeps the bookkeeping its rules share.
 * DeleteSelectedRows() settles the side, asks once, then hands each row to the rule of the list's
 * kind together with one DeleteRun. The rules answer through refuse(), leave() and write(), and
 * the outcome steers the loop. The list is reloaded only after the loop, since the rules read
 * names by row position until then.
 */
#include "listcommands/deleterows.h"

#include "core/appstate.h"
#include "core/options.h"
#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"

#include <QtCore/QDate>

namespace listcommands {

DeleteRun::DeleteRun(ListController &list, ListSide side, int remaining)
    : m_list(list), m_side(side), m_remaining(remaining)
{
}

// Needs a list with an open database; DeleteSelectedRows() returns before it creates a run when
// there is none.
dao::Database &DeleteRun::db()
{
    return *m_list.database();
}

int DeleteRun::kind() const
{
    return m_list.kind();
}

// The row being refused is itself part of the remaining count, hence the test against 1 and not 0.
// Answering no to the offer ends the loop but not the command, so rows already deleted are still
// followed by the reload and the count.
RowOutcome DeleteRun::refuse(const QString &text)
{
    if (m_remaining > 1) {
        if (!askYesNo(text + QStringLiteral("\r\n\r\nУдалить остальные выделенные строки?")))
            return RowOutcome::StopLoop;
    } else {
        warn(text);
    }
    --m_remaining;
    return RowOutcome::Left;
}

RowOutcome DeleteRun::leave()
{
    --m_remaining;
    return RowOutcome::Left;
}

std::optional<qlonglong> DeleteRun::count(const QString &sql, const dao::Params &params)
{
    try {
        const QVariant v = db().scalar(sql, params);
        // A null result counts as 0, while a failed query gives no value at all. Keeping the two
        // apart stops an unreadable count from passing as "not in use".
        return v.isNull() ? 0 : v.toLongLong();
    } catch (const dao::Error &) {
        return std::nullopt;  // the caller refuses the row and says it could not check it
    }
}

RowOutcome DeleteRun::write(const QString &name, const std::function<void(dao::Database &)> &writes)
{
    try {
        // An exception from any statement skips the commit and lands in the handler below, so
        // Deleted is answered only after the commit went through.
        dao::Transaction tx(db());
        writes(db());
        tx.commit();
        return RowOutcome::Deleted;
    } catch (const dao::Error &e) {
        return refuse(QStringLiteral("Не удалось удалить строку \"") + name + QStringLiteral("\": ") + e.message());
    }
}

void DeleteSelectedRows(ListController &list, ListSide side)
{
    if (!list.database())
        return;
    const lists::ListKindPolicy &policy = list.policy();
    // Such kinds delete from the detail list whichever side the command was given, so this has to
    // come before the row count and the selection are read.
    if (policy.deletesLinesOnly)
        side = ListSide::Detail;
    if (rowCountOf(list, side) == 0)
        return;
    const QList<int> rows = selectedRowsOf(list, side);
    const lists::FocusTarget focus =
        side == ListSide::Detail ? lists::FocusTarget::DetailList : lists::FocusTarget::MasterList;
    if (policy.deleteNeedsLineIds) {
        bool any = false;
        for (int r : rows)
            any = any || rowIdOf(list, side, r) != 0;
        if (!any) {
            inform(QStringLiteral("Нет строк для удаления."));
            return;
        }
    }
    const lists::DeleteTexts &texts = side == ListSide::Detail ? policy.detailDeleteTexts : policy.deleteTexts;
    // The question is a word stem completed by the kind's ending for one row or for several.
    if (policy.asksBeforeDelete
        && !askYesNo(QStringLiteral("Удалить выделенн") + (rows.size() < 2 ? texts.one : texts.many))) {
        emit list.focusRequested(focus);
        return;
    }
    list.showStatus(texts.progress);

    DeleteRun run(list, side, static_cast<int>(rows.size()));
    const DeletionRule rule = deletionRule(list.kind());
    // Stays 0 when no row was started. For a first row at index 4 it becomes 5; if 3 rows are left
    // after the reload, min(5, 3) = 3 selects index 2, the new last row.
    int first = 0;  // 1-based position of the first row a rule was started for
    for (int r : rows) {
        const qlonglong id = rowIdOf(list, side, r);
        if (policy.skipsLinesWithoutId && id == 0)
            continue;
        if (first == 0)
            first = r + 1;
        if (!rule)
            continue;
        // The rules give EndCommand only when their opening question is declined, before any row
        // of the run was deleted, so returning here skips no reload that is needed.
        const RowOutcome outcome = rule(run, {r, id});
        if (outcome == RowOutcome::Deleted)
            run.countDeleted();
        else if (outcome == RowOutcome::StopLoop)
            break;
        else if (outcome == RowOutcome::EndCommand)
            return;
    }

    emit list.focusRequested(focus);
    if (run.deleted() > 0) {
        if (policy.offersCardRecalcAfterDelete) {
            dao::Database &db = *list.database();
            costing::OfferCardRecalculation(db, costing::readCostingOptions(db, core::options().roundingDigits),
                                            QDate::currentDate(), run.cardName, run.cardId, true);
        }
        switch (policy.afterDelete) {
        case lists::AfterDelete::ReloadOnProduct: {
            // The products' balances change with their lots: the product stays chosen.
            const qlonglong product = selectedIdOf(list, ListSide::Master);
            list.ref();
            if (selectOnlyId(list, ListSide::Master, product))
                refillDetail(list);
            first = std::min(first, rowCountOf(list, ListSide::Detail));
            if (first > 0)
                selectOnly(list, ListSide::Detail, first - 1);
            break;
        }
        case lists::AfterDelete::ReloadMaster:
        case lists::AfterDelete::ReloadMasterAndDetail:
            list.ref();
            first = std::min(first, rowCountOf(list, ListSide::Master));
            if (first > 0)
                selectOnly(list, ListSide::Master, first - 1);
            if (policy.afterDelete == lists::AfterDelete::ReloadMasterAndDetail)
                refillDetail(list);
            break;
        case lists::AfterDelete::RefillDetail:
        case lists::AfterDelete::RefillDetailOnly:
            refillDetail(list);
            if (policy.afterDelete == lists::AfterDelete::RefillDetail) {
                first = std::min(first, rowCountOf(list, ListSide::Detail));
                if (first > 0)
                    selectOnly(list, ListSide::Detail, first - 1);
            }
            break;
        }
    }
    list.showStatus(texts.done + QString::number(run.deleted()));
}

}  // namespace listcommands
