/*
 * Ends the work on an open document: it saves or discards the edits, stores the execute-or-draft
 * status and decides whether the window may close. A confirmation first settles the header, then
 * asks its questions, writes the status inside a transaction and queues whatever has to follow the
 * closing of the window. The queued work runs from runAfterClose(), which belongs after the window
 * has closed. Closing or cancelling passes through the same confirmation when the user chooses to
 * save. All of this shares the flags of DocumentState: modified drives the question on closing,
 * dialogResult reports success, and copyWrittenAtLoad marks a copy already in the database that
 * has to be deleted if it is abandoned.
 */
#include "warehouse/documentstatus.h"

#include "warehouse/documentcontroller.h"

#include "core/dbhelpers.h"
#include "core/options.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "requirement/statusrules.h"
#include "warehouse/dayrequirement.h"
#include "warehouse/documentsupport.h"
#include "warehouse/requirementhooks.h"

namespace warehouse {

using detail::ask;
using detail::dateOf;
using detail::exclaim;
using detail::intOf;
using detail::readErrorText;
using detail::exclaimSaveError;

DocumentStatus::DocumentStatus(DocumentController &owner)
    : m_owner(owner), m_doc(owner.state()), m_db(owner.database())
{
}

DocumentHeader &DocumentStatus::header()
{
    return m_owner.header();
}

// ---------------------------------------------------------------- execute or draft

bool DocumentStatus::confirm()
{
    // Work queued by an earlier confirmation must not run if this one is refused.
    m_afterClose = nullptr;
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    if (policy.copyRemovedOnCancel && (m_doc.copy || m_doc.copyWrittenAtLoad))
        m_doc.modified = true;  // a copy made at opening is stored even unchanged
    // A receipt whose date moved takes its lots along, so the stored date is compared with the
    // header's before anything is written. Stored 3 March against 5 March in the header leads to
    // confirmWithHeader(true); equal dates, or no stored row, go on as an ordinary change. An id
    // of 0 has no row to compare with.
    if (m_doc.modified && policy.linesAreLots && m_doc.documentId != 0) {
        const core::Lookup stored = core::readValue(
            m_db, QStringLiteral("SELECT rdate FROM receipt WHERE id = ?"), QStringLiteral("rdate"),
            {m_doc.documentId});
        // Without the stored date a move cannot be told from a plain edit, so a failed read
        // refuses the confirmation and keeps the edits.
        if (stored.outcome == core::Lookup::Outcome::Failed) {
            exclaim(readErrorText(stored.error));
            return false;
        }
        if (stored.found() && dateOf(stored.value) != header().headerDate())
            return confirmWithHeader(true);
    }
    // The header and the status belong together: a failed status write
    // leaves the header as it was too.
    if (m_doc.modified && policy.confirm == DocumentKindPolicy::Confirm::Status)
        return confirmWithHeader(false);
    // For the kinds whose confirmation is not Status the header is saved on its own, before any
    // further question: answering "Отмена" later keeps the window open but does not undo this
    // save.
    if (m_doc.modified) {
        if (!header().saveHeader())
            return false;
        // The copy is now a document in its own right; with the flag still set, removeNormCopy()
        // would delete it.
        m_doc.copyWrittenAtLoad = false;
    }
    if (policy.confirm == DocumentKindPolicy::Confirm::Save) {
        m_doc.dialogResult = true;
        m_doc.modified = false;
        m_doc.headerSaved = false;
        return true;
    }
    if (policy.confirm == DocumentKindPolicy::Confirm::DayMenu)
        return confirmDayMenu();

    // A document of the Status kind gets here only unmodified, so the status alone is written and
    // the header is left untouched.
    const prompts::Answer a = ask(statusQuestion(), prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const bool execute = a == prompts::Answer::Yes;
    if (!storeStatus(execute))
        return false;
    return statusStored(execute);
}

// A changed store document is stored in one transaction: its header, its
// status and, for a receipt moved to another date, the dates of its lots and
// their use-by dates. Every question comes first (the header's own, the
// use-by dates, the status); "Отмена" or a failure leaves the document as it
// was and the window with the edits.
bool DocumentStatus::confirmWithHeader(bool movedReceipt)
{
    // Returns false with the window still open on a refused header, a failed lot count, "Отмена"
    // or a failed write. True means that everything was committed together.
    m_doc.dialogResult = false;
    m_owner.header().clearFailedField();
    // The local name hides the header() method, hence the calls through m_owner in this function.
    const std::optional<DocumentHeader::HeaderWrite> header = m_owner.header().prepareHeader();
    if (!header)
        return false;
    // An empty optional means that the lots could not be counted and stops the save. An optional
    // holding false means only that the use-by dates stay as they are, so the test below looks at
    // whether there is an answer, not at its value.
    const std::optional<bool> newExpiry = movedReceipt ? askLotExpiry() : std::optional<bool>(false);
    if (!newExpiry)
        return false;
    const prompts::Answer a = ask(statusQuestion(), prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const bool execute = a == prompts::Answer::Yes;
    // Writing the header rows of a new document can give it an id; the former one is kept for the
    // case where the transaction fails.
    const int formerId = m_doc.documentId;
    try {
        dao::Transaction tx(m_db);
        m_owner.header().writeHeaderRows(*header);
        if (movedReceipt) {
            // The lots of a receipt are received when the receipt is.
            m_db.execute(QStringLiteral("UPDATE storage SET rddate = ?, rdtime = ? WHERE id_receipt = ?"),
                         {m_owner.header().headerDate(),
                          m_owner.header().field(2).time.toString(QStringLiteral("HH:mm:ss")), m_doc.documentId});
            if (*newExpiry)
                writeLotExpiry();
        }
        writeStatus(execute);
        tx.commit();
    } catch (const dao::Error &e) {
        m_doc.documentId = formerId;  // a row never stored has no id to hand on
        exclaimSaveError(QStringLiteral("документе"), e);
        return false;
    }
    // Only after the commit may the header take its values as stored; earlier, a rollback would
    // leave the window believing in rows that do not exist.
    m_owner.header().headerStored();
    m_doc.copyWrittenAtLoad = false;
    return statusStored(execute);
}

// The verb follows statusApproves, the noun is the kind's caption in lower case: a caption
// "Приход" without approval gives "Выполнить приход? "Да" - выполнить, ...".
QString DocumentStatus::statusQuestion() const
{
    const QString title = documentTables(m_doc.kind).caption.toLower();
    const bool order = documentPolicy(m_doc.kind).statusApproves;
    return (order ? QStringLiteral("Утвердить ") : QStringLiteral("Выполнить ")) + title
           + QStringLiteral("? \"Да\" - ") + (order ? QStringLiteral("утвердить") : QStringLiteral("выполнить"))
           + QStringLiteral(", \"Нет\" - сохранить как черновик, \"Отмена\" - вернуться.");
}

// Called once the status is committed. Marks the document clean, so a following queryClose()
// passes without a question, and queues the follow-up work.
bool DocumentStatus::statusStored(bool execute)
{
    const DocumentTables &t = documentTables(m_doc.kind);
    m_doc.dialogResult = true;
    m_doc.modified = false;
    m_doc.headerSaved = false;
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    const bool repost = policy.statusRepostsRequirements;
    const bool postingOfRequirement = policy.postingOfRequirement;
    const int id = m_doc.documentId;
    const bool posted = m_doc.req.expensePosted;
    const int skipDayMenu = posted ? m_doc.req.postingDayMenuId : 0;
    dao::Database &db = m_db;
    // The work captures copies of the id, the flags and the table names, because it runs after the
    // window is gone. The database alone is held by reference and must outlive it.
    m_afterClose = [&db, repost, postingOfRequirement, id, execute, posted, skipDayMenu, t] {
        if (repost && requirementHooks().recalcBatches) {
            const core::Lookup d = core::readValue(
                db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(t.dateColumn, t.headerTable), t.dateColumn,
                {id});
            // The date is read back from the stored row; without it there is no day to repost
            // from, so the user is told and the step is skipped.
            if (!d.found())
                exclaim(QStringLiteral("Не удалось прочитать дату документа: меню-требования не перепроведены. ")
                        + d.error);
            else
                requirementHooks().recalcBatches(db, dateOf(d.value), skipDayMenu);
        }
        // The journal opens only when a posted requirement expense was left as a draft.
        if (postingOfRequirement && posted && !execute && requirementHooks().openRequirementJournal)
            requirementHooks().openRequirementJournal(0);
    };
    return true;
}

// Stores -1 for executed and 0 for draft. It opens no transaction itself: callers wrap it in one,
// so that a throw here also undoes the writes made before it.
void DocumentStatus::writeStatus(bool execute)
{
    const DocumentTables &t = documentTables(m_doc.kind);
    const int status = execute ? -1 : 0;
    m_db.execute(QStringLiteral("UPDATE %1 SET status = ? WHERE id = ?").arg(t.headerTable),
                 {status, m_doc.documentId});
    // An UPDATE that matches no row is not an SQL error, so a vanished document is turned into one
    // here.
    if (m_db.changes() == 0)
        throw dao::Error(QStringLiteral("Строка документа не найдена."));
    // An executed expense also takes the header's date, while a draft keeps the stored one. The
    // linked requirement is told of the status in both cases.
    if (documentPolicy(m_doc.kind).postingOfRequirement) {
        if (execute)
            m_db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id = ?"),
                         {header().headerDate(), m_doc.documentId});
        requirement::followExpenseStatus(m_db, m_doc.documentId, execute);
    }
}

bool DocumentStatus::storeStatus(bool execute)
{
    try {
        dao::Transaction tx(m_db);
        writeStatus(execute);
        tx.commit();
    } catch (const dao::Error &e) {
        exclaimSaveError(QStringLiteral("документе"), e);
        return false;
    }
    return true;
}

// "Нет" turns the menu into a draft at once. "Да" only checks readiness and queues the rest, so
// the dates are written and the requirement opened after the window closes.
bool DocumentStatus::confirmDayMenu()
{
    const prompts::Answer a =
        ask(QStringLiteral("Открыть меню-требование? \"Да\" - открыть, \"Нет\" - сохранить меню на день как черновик, "
                           "\"Отмена\" - вернуться."),
            prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const int id = m_doc.documentId;
    // Embedded as a subquery below, its single placeholder comes last in the statement, which is
    // why the menu id ends each parameter list.
    const QString requirementsOf =
        QStringLiteral("SELECT idm FROM menutm WHERE ID_day_menu = ?");
    if (a == prompts::Answer::No) {
        try {
            dao::Transaction tx(m_db);
            requirement::draftDayMenu(m_db, id);
            tx.commit();
        } catch (const dao::Error &e) {
            exclaimSaveError(QStringLiteral("документе"), e);
            return false;
        }
        m_doc.dialogResult = true;
        m_doc.modified = false;
        m_doc.headerSaved = false;
        return true;
    }

    const QDate day = header().headerDate();
    if (!DayMenuReadyForRequirement(m_db, id))
        return false;
    m_doc.dialogResult = true;
    m_doc.modified = false;
    m_doc.headerSaved = false;
    dao::Database &db = m_db;
    m_afterClose = [&db, id, day, requirementsOf] {
        // The date of the approved expense is read and the question asked
        // first; then one transaction stores the dates.
        QDate expenseDate;
        try {
            const int idEx = intOf(core::valueOrThrow(
                db, QStringLiteral("SELECT r.id_ex AS id_ex FROM menutm AS m, menutr AS r WHERE m.ID_day_menu = ? AND "
                                   "r.idm = m.idm ORDER BY m.IDTM"),
                QStringLiteral("id_ex"), {id}));
            // With no linked expense the date stays invalid, no question is asked and the menu
            // keeps its own day.
            if (idEx > 0)
                expenseDate = dateOf(core::valueOrThrow(
                    db, QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), QStringLiteral("ddate"), {idEx}));
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return;
        }
        bool moveLinked = false;
        QDate dateToStore = day;
        // Example: menu on 5 March, expense on 3 March. "Да" moves the expenses and requirements
        // to 5 March; "Нет" leaves them and stores 3 March in the day menu instead.
        if (expenseDate.isValid() && expenseDate != day) {
            moveLinked = ask(QStringLiteral("Дата утвержденного документа меню на день должна соответствовать дате "
                                            "утвержденного документа расхода. Изменить дату у всех связанных "
                                            "документов? \"Да\" - изменить, \"Нет\" - оставить прежней."),
                             prompts::Buttons::YesNo, prompts::Icon::Question)
                         == prompts::Answer::Yes;
            if (!moveLinked)
                dateToStore = expenseDate;
        }
        try {
            dao::Transaction tx(db);
            if (moveLinked) {
                db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id IN (SELECT id_ex FROM "
                                          "menutr WHERE idm IN (") + requirementsOf + QStringLiteral("))"),
                           {day, id});
                db.execute(QStringLiteral("UPDATE menutr SET date = ?, date_m = ? WHERE idm IN (") + requirementsOf
                               + QLatin1Char(')'),
                           {day, day, id});
            }
            db.execute(QStringLiteral("UPDATE day_menu SET ddate = ? WHERE id = ?"), {dateToStore, id});
            tx.commit();
        } catch (const dao::Error &e) {
            exclaimSaveError(QStringLiteral("документе"), e);
            return;
        }
        // Reached only after the dates are committed; a failed read or write above returns without
        // opening the requirement.
        OpenDayMenuRequirement(db, id);
    };
    return true;
}

void DocumentStatus::runAfterClose()
{
    // The work is taken out before it runs, so a second call finds nothing and the work itself may
    // queue something new. A moved-from std::function has no guaranteed content, hence the
    // explicit reset.
    auto work = std::move(m_afterClose);
    m_afterClose = nullptr;
    // The window has closed: what follows it says its own failure.
    if (work)
        core::runReporting({}, work);
}

// Returns true when the window may close. "Нет" drops the edits and also deletes a norm copy
// written at opening.
bool DocumentStatus::queryClose()
{
    if (!m_doc.modified)
        return true;
    const prompts::Answer a =
        ask(QStringLiteral("Сохранить изменения?"), prompts::Buttons::YesNoCancel, prompts::Icon::Warning);
    if (a == prompts::Answer::Cancel)
        return false;
    if (a == prompts::Answer::Yes)
        return confirm();  // a refused save keeps the window open with the edits
    m_doc.modified = false;
    removeNormCopy();
    return true;
}

// Does nothing unless the copy was already written at opening. The points go before the norm they
// refer to, in one transaction.
void DocumentStatus::removeNormCopy()
{
    if (!documentPolicy(m_doc.kind).copyRemovedOnCancel || !m_doc.copyWrittenAtLoad)
        return;
    try {
        dao::Transaction tx(m_db);
        m_db.execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms = ?"), {m_doc.documentId});
        m_db.execute(QStringLiteral("DELETE FROM norms WHERE id = ?"), {m_doc.documentId});
        tx.commit();
        // The flags change only after the commit, so after a failed deletion the copy is still
        // known and a later call can try again.
        m_doc.copyWrittenAtLoad = false;
        m_doc.documentId = 0;
        m_doc.modified = false;
    } catch (const dao::Error &e) {
        exclaim(QStringLiteral("Не удалось удалить копию нормы: ") + e.message());
    }
}

bool DocumentStatus::cancel()
{
    // Removing the copy first also clears modified, so an abandoned copy closes without the
    // question about saving. If the deletion fails, modified keeps its value and queryClose()
    // decides as usual.
    removeNormCopy();
    return queryClose();
}

// Three outcomes: true to recalculate, false when the user declines or there are no lots, and
// empty when the count failed.
std::optional<bool> DocumentStatus::askLotExpiry()
{
    if (!documentPolicy(m_doc.kind).linesAreLots || m_doc.documentId == 0)
        return false;
    const core::Count lots =
        core::readCount(m_db, QStringLiteral("SELECT id FROM storage WHERE id_receipt = ?"), {m_doc.documentId});
    if (!lots.ok) {
        exclaim(readErrorText(lots.error));
        return std::nullopt;
    }
    if (lots.rows == 0)
        return false;
    return ask(QStringLiteral("Пересчитать даты реализации продуктов?"), prompts::Buttons::YesNo,
               prompts::Icon::Question, prompts::Answer::No)
           == prompts::Answer::Yes;
}

// Runs inside the transaction of confirmWithHeader(), so an error on one lot undoes the header and
// the other lots too.
void DocumentStatus::writeLotExpiry()
{
    const QDate from = header().headerDate();
    // All dates are worked out before the first UPDATE, so the table is not changed while the
    // recordset over it is still being read.
    std::vector<std::pair<int, QDate>> dates;
    for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT id, id_product FROM storage WHERE id_receipt = ?"),
                                           {m_doc.documentId});
         !rs.eof(); rs.moveNext())
        dates.emplace_back(int(rs.value(0).toLongLong()), costing::ExpiryDate(m_db, intOf(rs.value(1)), from));
    for (const auto &[lot, d] : dates)
        m_db.execute(QStringLiteral("UPDATE storage SET date_realization = ? WHERE id = ?"), {d, lot});
}

}  // namespace warehouse
