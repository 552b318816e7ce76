// The document window's status machine: execute or draft (approve for an
// order) with the linked menu-requirements and day menu, the work that follows
// the closing, the closing questions, and a receipt's move to another date.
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
using detail::saveErrorText;

// ---------------------------------------------------------------- execute or draft

QDate DocumentController::headerDate() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].control == ControlKind::Date)
            return m_values[i].date;
    return m_today;
}

bool DocumentController::confirm()
{
    m_afterClose = nullptr;
    if (m_kind == core::kind::Norms && (m_copy || m_copyWrittenAtLoad))
        m_modified = true;  // a copy made at opening is stored even unchanged
    if (m_modified && m_kind == core::kind::Receipts && m_documentId != 0) {
        const core::Lookup stored = core::readValue(
            m_db, QStringLiteral("SELECT rdate FROM receipt WHERE id = ?"), QStringLiteral("rdate"), {m_documentId});
        if (stored.outcome == core::Lookup::Outcome::Failed) {
            exclaim(readErrorText(stored.error));
            return false;
        }
        if (stored.found() && dateOf(stored.value) != headerDate())
            return confirmMovedReceipt();
    }
    if (m_modified) {
        if (!saveHeader())
            return false;
        m_copyWrittenAtLoad = false;
    }
    if (m_kind == core::kind::Norms) {
        m_dialogResult = true;
        m_modified = false;
        m_headerSaved = false;
        return true;
    }
    if (m_kind == core::kind::DayMenus)
        return confirmDayMenu();

    const prompts::Answer a = ask(statusQuestion(), prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const bool execute = a == prompts::Answer::Yes;
    if (!storeStatus(execute))
        return false;
    return statusStored(execute);
}

// A receipt moved to another date is stored in one transaction: its header,
// the dates of its lots, their use-by dates and its status. Every question
// comes first (the header's own, the use-by dates, the status); "Отмена" or
// a failure leaves the receipt as it was and the window with the edits.
bool DocumentController::confirmMovedReceipt()
{
    m_dialogResult = false;
    m_failedField = -1;
    const std::optional<HeaderWrite> header = prepareHeader();
    if (!header)
        return false;
    const std::optional<bool> newExpiry = askLotExpiry();
    if (!newExpiry)
        return false;
    const prompts::Answer a = ask(statusQuestion(), prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const bool execute = a == prompts::Answer::Yes;
    try {
        dao::Transaction tx(m_db);
        writeHeaderRows(*header);
        // The lots of a receipt are received when the receipt is.
        m_db.execute(QStringLiteral("UPDATE storage SET rddate = ?, rdtime = ? WHERE id_receipt = ?"),
                     {headerDate(), m_values[2].time.toString(QStringLiteral("HH:mm:ss")), m_documentId});
        if (*newExpiry)
            writeLotExpiry();
        writeStatus(execute);
        tx.commit();
    } catch (const dao::Error &e) {
        exclaim(saveErrorText(QStringLiteral("документе"), e));
        return false;
    }
    headerStored();
    m_copyWrittenAtLoad = false;
    return statusStored(execute);
}

QString DocumentController::statusQuestion() const
{
    const QString title = documentTables(m_kind).caption.toLower();
    const bool order = m_kind == core::kind::Orders;
    return (order ? QStringLiteral("Утвердить ") : QStringLiteral("Выполнить ")) + title
           + QStringLiteral("? \"Да\" - ") + (order ? QStringLiteral("утвердить") : QStringLiteral("выполнить"))
           + QStringLiteral(", \"Нет\" - сохранить как черновик, \"Отмена\" - вернуться.");
}

bool DocumentController::statusStored(bool execute)
{
    const DocumentTables &t = documentTables(m_kind);
    m_dialogResult = true;
    m_modified = false;
    m_headerSaved = false;
    const int kind = m_kind;
    const int id = m_documentId;
    const bool posted = m_req.expensePosted;
    const int skipDayMenu = posted ? m_req.postingDayMenuId : 0;
    dao::Database &db = m_db;
    m_afterClose = [&db, kind, id, execute, posted, skipDayMenu, t] {
        if (kind != core::kind::Orders && requirementHooks().recalcBatches) {
            const core::Lookup d = core::readValue(
                db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(t.dateColumn, t.headerTable), t.dateColumn,
                {id});
            if (!d.found())
                exclaim(QStringLiteral("Не удалось прочитать дату документа: меню-требования не перепроведены. ")
                        + d.error);
            else
                requirementHooks().recalcBatches(db, dateOf(d.value), skipDayMenu);
        }
        if (kind == core::kind::Expense && posted && !execute && requirementHooks().openRequirementJournal)
            requirementHooks().openRequirementJournal(0);
    };
    return true;
}

void DocumentController::writeStatus(bool execute)
{
    const DocumentTables &t = documentTables(m_kind);
    const int status = execute ? -1 : 0;
    m_db.execute(QStringLiteral("UPDATE %1 SET status = ? WHERE id = ?").arg(t.headerTable), {status, m_documentId});
    if (m_db.changes() == 0)
        throw dao::Error(QStringLiteral("Строка документа не найдена."));
    if (m_kind == core::kind::Expense) {
        if (execute)
            m_db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id = ?"), {headerDate(), m_documentId});
        requirement::followExpenseStatus(m_db, m_documentId, execute);
    }
}

bool DocumentController::storeStatus(bool execute)
{
    try {
        dao::Transaction tx(m_db);
        writeStatus(execute);
        tx.commit();
    } catch (const dao::Error &e) {
        exclaim(saveErrorText(QStringLiteral("документе"), e));
        return false;
    }
    return true;
}

bool DocumentController::confirmDayMenu()
{
    const prompts::Answer a =
        ask(QStringLiteral("Открыть меню-требование? \"Да\" - открыть, \"Нет\" - сохранить меню на день как черновик, "
                           "\"Отмена\" - вернуться."),
            prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return false;
    const int id = m_documentId;
    const QString requirementsOf =
        QStringLiteral("SELECT idm FROM menutm WHERE ID_day_menu = ?");
    if (a == prompts::Answer::No) {
        try {
            dao::Transaction tx(m_db);
            requirement::draftDayMenu(m_db, id);
            tx.commit();
        } catch (const dao::Error &e) {
            exclaim(saveErrorText(QStringLiteral("документе"), e));
            return false;
        }
        m_dialogResult = true;
        m_modified = false;
        m_headerSaved = false;
        return true;
    }

    const QDate day = headerDate();
    if (!DayMenuReadyForRequirement(m_db, id))
        return false;
    m_dialogResult = true;
    m_modified = false;
    m_headerSaved = false;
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
            if (idEx > 0)
                expenseDate = dateOf(core::valueOrThrow(
                    db, QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), QStringLiteral("ddate"), {idEx}));
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return;
        }
        bool moveLinked = false;
        QDate dateToStore = day;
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
            exclaim(saveErrorText(QStringLiteral("документе"), e));
            return;
        }
        OpenDayMenuRequirement(db, id);
    };
    return true;
}

void DocumentController::runAfterClose()
{
    auto work = std::move(m_afterClose);
    m_afterClose = nullptr;
    // The window has closed: what follows it says its own failure.
    if (work)
        core::runReporting({}, work);
}

bool DocumentController::queryClose()
{
    if (!m_modified)
        return true;
    const prompts::Answer a =
        ask(QStringLiteral("Сохранить изменения?"), prompts::Buttons::YesNoCancel, prompts::Icon::Warning);
    if (a == prompts::Answer::Cancel)
        return false;
    if (a == prompts::Answer::Yes)
        return confirm();  // a refused save keeps the window open with the edits
    m_modified = false;
    removeNormCopy();
    return true;
}

void DocumentController::removeNormCopy()
{
    if (m_kind != core::kind::Norms || !m_copyWrittenAtLoad)
        return;
    try {
        dao::Transaction tx(m_db);
        m_db.execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms = ?"), {m_documentId});
        m_db.execute(QStringLiteral("DELETE FROM norms WHERE id = ?"), {m_documentId});
        tx.commit();
        m_copyWrittenAtLoad = false;
        m_documentId = 0;
        m_modified = false;
    } catch (const dao::Error &e) {
        exclaim(QStringLiteral("Не удалось удалить копию нормы: ") + e.message());
    }
}

bool DocumentController::cancel()
{
    removeNormCopy();
    return queryClose();
}

std::optional<bool> DocumentController::askLotExpiry()
{
    if (m_kind != core::kind::Receipts || m_documentId == 0)
        return false;
    const core::Count lots =
        core::readCount(m_db, QStringLiteral("SELECT id FROM storage WHERE id_receipt = ?"), {m_documentId});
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

void DocumentController::writeLotExpiry()
{
    const QDate from = headerDate();
    std::vector<std::pair<int, QDate>> dates;
    for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT id, id_product FROM storage WHERE id_receipt = ?"),
                                           {m_documentId});
         !rs.eof(); rs.moveNext())
        dates.emplace_back(int(rs.value(0).toLongLong()), costing::ExpiryDate(m_db, intOf(rs.value(1)), from));
    for (const auto &[lot, d] : dates)
        m_db.execute(QStringLiteral("UPDATE storage SET date_realization = ? WHERE id = ?"), {d, lot});
}

}  // namespace warehouse
