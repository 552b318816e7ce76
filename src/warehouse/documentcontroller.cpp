/*
 * Opens a stored document, a new one or a copy, and brings the shared state m_doc to the point
 * where the window can show it. load() runs the steps in a fixed order: reset the state, check the
 * row, load the header, settle number and caption, then do the optional write-off or copy, and
 * refresh the lines last. The two steps that write lines prepare the header first and then store
 * header and lines in one transaction. If that fails, they put m_doc back so that the document
 * still opens as unsaved. A false from load() means that the window must stay closed.
 */
#include "warehouse/documentcontroller.h"

#include "core/actionlog.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "warehouse/documentsupport.h"
#include "warehouse/expiredwriteoff.h"
#include "warehouse/requirementhooks.h"

namespace warehouse {

using detail::ask;
using detail::exclaim;
using detail::firstRow;
using detail::readErrorText;
using detail::exclaimSaveError;

// Members are built in the order of their declaration, so m_db and m_doc exist when the parts
// receive *this. The parts declared later don't exist yet while m_header is being built, so its
// constructor must not reach for them.
DocumentController::DocumentController(dao::Database &db, OpenRequest request, const QDate &today,
                                       const QTime &now)
    : m_db(db), m_doc{std::move(request), today, now}, m_header(*this), m_lines(*this), m_status(*this)
{
}

// ---------------------------------------------------------------- opening

bool DocumentController::load()
{
    // The state is filled anew from the request, so nothing from an earlier load() remains in
    // these fields. A copy or a new document starts as modified, because its content isn't stored
    // yet.
    m_doc.kind = m_doc.req.kind;
    m_doc.documentId = m_doc.req.documentId;
    m_doc.copy = m_doc.req.copy;
    m_doc.copyWrittenAtLoad = false;
    m_doc.headerSaved = false;
    m_doc.dialogResult = false;
    m_doc.modified = m_doc.req.copy || m_doc.req.rowId == 0;
    m_doc.typeMenuId = m_doc.req.typeMenuId;
    const DocumentTables &t = documentTables(m_doc.kind);
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);

    if (policy.tidyRecipesAtOpening) {
        // Ingredient lines that name a product no longer stored.
        try {
            // A failure here is logged and passed over, with the exception of a replaced file,
            // which ends the opening.
            m_db.execute(QStringLiteral("DELETE FROM recipes WHERE iscard = 0 AND iscomment = 0 AND "
                                        "id_product NOT IN (SELECT id FROM products)"));
        } catch (const dao::Error &e) {
            // Tidying only: the document opens, the lines stay for the next time.
            core::LogAction(QStringLiteral("Не удалось удалить строки рецептур без продукта: ") + e.message());
            // But not on a file replaced under the program: nothing of the
            // document could be saved there, and a new day menu would greet
            // the user as created. Said unless the user was just told.
            if (e.fileReplaced()) {
                if (!e.alreadyTold())
                    exclaim(e.message());
                return false;
            }
        }
    }

    // A rowId of 0 stands for a new document and has no row to look for. The check precedes the
    // header's loading, so a row deleted meanwhile gives a clear message.
    if (m_doc.req.rowId > 0) {
        bool exists = false;
        try {
            exists = !m_db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?").arg(t.headerTable),
                                  {m_doc.req.rowId}).isNull();
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return false;
        }
        if (!exists) {
            prompts::message(QStringLiteral("Не найдена ") +
                                 (m_doc.req.copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
                                 QStringLiteral(" запись. Обновите окно (F5), выделите другую строку."),
                             prompts::Icon::Warning);
            return false;
        }
    }

    // The kind is set up before the header is loaded, and a failure of the first skips the second.
    if (!m_header.setUpKind() || !m_header.loadHeader())
        return false;
    // Up to here documentId held the request's documentId; from here on it is the header row's id,
    // 0 for a new document. The steps below rely on the latter.
    m_doc.documentId = m_doc.req.rowId;

    if (policy.presetNormChoice) {
        m_header.presetNormChoice();
    }

    // Must come before the caption, which for a new document or a copy reads the number from the
    // header's field.
    if (m_doc.copy || m_doc.documentId == 0)
        m_header.proposeDocumentNumber();

    // The caption is fixed at opening: a copy and a new document are "Новое";
    // a day menu is named by its number, a copy by the number it gets.
    if (policy.captionByNumber) {
        QString number;
        if (m_doc.documentId != 0 && !m_doc.copy) {
            // If the row can't be had, number stays empty and the opening goes on with a caption
            // that lacks it.
            const auto row = firstRow(m_db, QStringLiteral("SELECT nom, ddate FROM day_menu WHERE id = ?"),
                                      {m_doc.documentId});
            if (row)
                number = core::displayTextOf(row->value(QStringLiteral("nom"))) + QStringLiteral(" от ") +
                         core::displayTextOf(row->value(QStringLiteral("ddate")));
        } else {
            number = m_header.field(m_header.numberField()).text;
        }
        m_doc.titleText = t.caption + QStringLiteral(" №") + number.remove(QLatin1Char('*'));
    } else {
        // A stored document keeps the text already in titleText; a new one or a copy replaces it.
        m_doc.titleText = t.caption + QStringLiteral(": ") +
                      ((m_doc.documentId == 0 || m_doc.copy) ? QStringLiteral("Новое") : m_doc.titleText);
    }

    m_header.loadComment();

    if (policy.offersAutoWriteOff && m_doc.documentId == 0)
        autoWriteOff();
    // Stops the opening just when the source's lines can't be read; a copy that couldn't be
    // written still opens, unsaved.
    if (m_doc.copy && !copyAtLoad())
        return false;

    // Placed after the copying, so documentId can already be that of a freshly written copy.
    if (m_doc.req.fromFollowUp && policy.sumRecountFromFollowUp &&
        m_doc.documentId != 0 && requirementHooks().updateDocumentSum)
        requirementHooks().updateDocumentSum(m_db, m_doc.kind, m_doc.documentId);

    // An empty result is a failed read, not a "no": opening then would leave it unknown whether
    // the lines are locked.
    if (policy.postingOfRequirement && m_doc.documentId != 0) {
        const std::optional<bool> posted = m_header.expenseOfRequirement(m_doc.documentId);
        if (!posted)
            return false;
        m_doc.linesLocked = *posted;
    }

    // A new expense made for a posting gets its header row at once. A failed write doesn't close
    // the window but is kept in expenseWriteFailed for the caller to query.
    if (policy.postingOfRequirement && m_doc.req.expenseDocCreated && m_doc.req.rowId == 0) {
        m_doc.modified = true;
        m_doc.expenseWriteFailed = !m_header.saveHeader();
    }
    // Comes last, since the steps above may have changed the document's id, written lines or
    // locked them.
    m_lines.refresh();
    return true;
}

QString DocumentController::caption() const
{
    QString c = m_doc.titleText;
    return m_doc.captionMarked ? c + QStringLiteral(" *") : c;
}

// ---------------------------------------------------------------- copying at opening

bool DocumentController::copyAtLoad()
{
    const DocumentTables &t = documentTables(m_doc.kind);
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    // The source's id is kept apart from m_doc.documentId, which moves to the new row once the
    // header is written.
    const int source = m_doc.req.copySourceId;
    const core::Count sourceLines = core::readCount(
        m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(t.lineKey, t.lineTable, t.parentKey), {source});
    if (!sourceLines.ok) {
        exclaim(readErrorText(sourceLines.error));
        return false;
    }
    const bool hasLines = sourceLines.rows > 0;
    if (policy.copyWithoutLinesAtSave && !hasLines)
        return true;  // the first save adds the copy
    // Answering "Нет" drops the lines, not the copy: the header is still written below.
    bool copyLines = false;
    if (hasLines)
        copyLines = ask(policy.copyLinesQuestion, prompts::Buttons::YesNo, prompts::Icon::Question) ==
                    prompts::Answer::Yes;
    bool written = false;
    // The header's questions come before the transaction that writes it
    // with the lines.
    m_doc.modified = true;
    m_doc.dialogResult = false;
    m_header.clearFailedField();
    const std::optional<DocumentHeader::HeaderWrite> header = m_header.prepareHeader();
    // Without a prepared header nothing has been written, so the window opens on a copy that is
    // still modified and unsaved.
    if (!header)
        return true;
    try {
        dao::Transaction tx(m_db);
        m_header.writeHeaderRows(*header);
        written = true;
        if (copyLines) {
            const QString &fields = policy.copiedLineFields;
            if (policy.dishLines) {
                // The source's line ids are collected before the first insert, because the inserts
                // go into the very table being read.
                std::vector<int> lines;
                for (dao::Recordset rs = m_db.snapshot(
                         QStringLiteral("SELECT id FROM day_menu_point WHERE id_day_menu = ? ORDER BY id"), {source});
                     !rs.eof(); rs.moveNext())
                    lines.push_back(int(rs.value(0).toLongLong()));
                for (int line : lines) {
                    m_db.execute(QStringLiteral("INSERT INTO day_menu_point (%1, id_day_menu) SELECT %1, ? FROM "
                                                "day_menu_point WHERE id = ?")
                                     .arg(fields),
                                 {m_doc.documentId, line});
                    // Has to be read before the next insert, which would replace the last id with
                    // that of a quantity_eating row.
                    const qlonglong newLine = m_db.lastInsertId();
                    m_db.execute(QStringLiteral("INSERT INTO quantity_eating (id_type_eating, quantity, "
                                                "id_day_menu_point) SELECT id_type_eating, quantity, ? FROM "
                                                "quantity_eating WHERE id_day_menu_point = ? ORDER BY id"),
                                 {newLine, line});
                }
            } else {
                // These lines have no rows below them to carry along, so one statement copies them
                // all. The first parameter is the new parent written into each line, the second
                // the source being read; ORDER BY makes the new lines follow the old order.
                m_db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, ? FROM %1 WHERE %3 = ? ORDER BY %4")
                                 .arg(t.lineTable, fields, t.parentKey, t.lineKey),
                             {m_doc.documentId, source});
            }
        }
        tx.commit();
    } catch (const dao::Error &e) {
        // Header and lines go in together or not at all.
        exclaimSaveError(policy.errorObject, e);
        // The header write inside the transaction had already moved the state to a row that now
        // doesn't exist. With the id back at the request's row and copy still set, the document
        // counts again as a copy not yet stored.
        m_doc.documentId = m_doc.req.rowId;
        m_doc.headerSaved = false;
        m_doc.dialogResult = false;
        m_doc.modified = true;
        m_doc.copy = true;
        return true;
    }
    // Called after the commit, so the header isn't marked as stored while the transaction can
    // still fail.
    m_header.headerStored();
    if (copyLines) {
        m_doc.copyWrittenAtLoad = true;
        m_doc.dialogResult = true;
    }
    // For these kinds a copy without lines is also recorded as written at opening, and it stays
    // modified.
    if (policy.copyRemovedOnCancel) {
        m_doc.modified = true;
        if (written)
            m_doc.copyWrittenAtLoad = true;
    }
    // Once its row exists, such a document is no longer treated as a copy but as a stored one.
    if (policy.copyEndsWhenWritten && written)
        m_doc.copy = false;
    return true;
}

// ---------------------------------------------------------------- automatic write-off

void DocumentController::autoWriteOff()
{
    // "No" is the preset answer, so confirming without reading writes nothing off.
    if (ask(QStringLiteral("Выполнить автоматическое списание?"), prompts::Buttons::YesNo, prompts::Icon::Warning,
            prompts::Answer::No) != prompts::Answer::Yes)
        return;
    const int defaultDigits = core::options(&m_db).roundingDigits;
    std::vector<ExpiredLot> lots;
    try {
        lots = expiredLots(m_db, m_doc.today, defaultDigits);
    } catch (const dao::Error &e) {
        // An unreadable stock is no stock to write off: the user is told so.
        exclaim(core::readFailureText(e.message()));
        return;
    }
    // Checked before the header is prepared, so an empty result leaves no document without lines
    // behind.
    if (lots.empty()) {
        exclaim(QStringLiteral("Не найдено продуктов на списание."));
        return;
    }
    // No line without its document: the header's questions first, then one
    // transaction writes it with the lines.
    m_doc.modified = true;
    m_doc.dialogResult = false;
    m_header.clearFailedField();
    const std::optional<DocumentHeader::HeaderWrite> header = m_header.prepareHeader();
    // The lots found are dropped as well: without a header there is no document to hold them.
    if (!header)
        return;
    // Remembered before writeHeaderRows changes it; writeOffLots then needs the new id as the
    // parent of its lines, so the two calls can't be swapped.
    const int formerId = m_doc.documentId;
    try {
        dao::Transaction tx(m_db);
        m_header.writeHeaderRows(*header);
        writeOffLots(m_db, m_doc.documentId, lots);
        tx.commit();
    } catch (const dao::Error &e) {
        exclaimSaveError(QStringLiteral("документе"), e);
        m_doc.documentId = formerId;  // a row never stored has no id to hand on
        m_doc.headerSaved = false;
        m_doc.dialogResult = false;
        m_doc.modified = true;
        return;
    }
    m_header.headerStored();
}

}  // namespace warehouse
