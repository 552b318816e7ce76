// The document window's controller: the opening of a document, its copy
// made at opening and the automatic write-off a new write-off offers. The
// header's values, tests and write are in documentheader.cpp, execute or
// draft and the closing in documentstatus.cpp, the line list in
// documentlines.cpp, a norm's group rules in normrules.cpp.
#include "warehouse/documentcontroller.h"

#include "core/actionlog.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "warehouse/documentsupport.h"
#include "warehouse/expiredwriteoff.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QHash>

namespace warehouse {

using detail::ask;
using detail::exclaim;
using detail::firstRow;
using detail::readErrorText;
using detail::saveErrorText;

DocumentController::DocumentController(dao::Database &db, OpenRequest request, const QDate &today,
                                       const QTime &now)
    : m_db(db), m_req(std::move(request)), m_today(today), m_now(now)
{
}

// ---------------------------------------------------------------- opening

bool DocumentController::load()
{
    m_kind = m_req.kind;
    m_documentId = m_req.documentId;
    m_copy = m_req.copy;
    m_copyWrittenAtLoad = false;
    m_headerSaved = false;
    m_dialogResult = false;
    m_modified = m_req.copy || m_req.rowId == 0;
    m_typeMenuId = m_req.typeMenuId;
    const DocumentTables &t = documentTables(m_kind);

    if (m_kind != core::kind::Norms) {
        // Ingredient lines that name a product no longer stored.
        try {
            m_db.execute(QStringLiteral("DELETE FROM recipes WHERE iscard = 0 AND iscomment = 0 AND "
                                        "id_product NOT IN (SELECT id FROM products)"));
        } catch (const dao::Error &e) {
            // Tidying only: the document opens, the lines stay for the next time.
            core::LogAction(QStringLiteral("Не удалось удалить строки рецептур без продукта: ") + e.message());
        }
    }

    if (m_req.rowId > 0) {
        bool exists = false;
        try {
            exists = !m_db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?").arg(t.headerTable),
                                  {m_req.rowId}).isNull();
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return false;
        }
        if (!exists) {
            prompts::message(QStringLiteral("Не найдена ") +
                                 (m_req.copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
                                 QStringLiteral(" запись. Обновите окно (F5), выделите другую строку."),
                             prompts::Icon::Warning);
            return false;
        }
    }

    if (!setUpKind() || !loadHeader())
        return false;
    m_documentId = m_req.rowId;

    if (m_kind == core::kind::Norms) {
        if (m_req.rowId == 0) {
            for (int i = 0; i < m_items[0].size(); ++i)
                if (m_items[0][i].itemData == m_req.editorParentId) {
                    m_values[0].selected = i;
                    m_values[0].text = m_items[0][i].text;
                    m_values[0].tag = QString::number(i);
                    break;
                }
            for (int i = 0; i < m_items[1].size(); ++i)
                if (m_items[1][i].text == m_req.selectedLineText) {
                    m_values[1].selected = i;
                    m_values[1].text = m_items[1][i].text;
                    m_values[1].tag = QString::number(i);
                    break;
                }
        }
        m_loadedGroupIndex = m_values[1].selected;
        fillGroupNorm();
    }

    if (m_copy || m_documentId == 0)
        proposeDocumentNumber();

    // The caption is fixed at opening: a copy and a new document are "Новое";
    // a day menu is named by its number, a copy by the number it gets.
    if (m_kind == core::kind::DayMenus) {
        QString number;
        if (m_documentId != 0 && !m_copy) {
            const auto row = firstRow(m_db, QStringLiteral("SELECT nom, ddate FROM day_menu WHERE id = ?"),
                                      {m_documentId});
            if (row)
                number = core::displayTextOf(row->value(QStringLiteral("nom"))) + QStringLiteral(" от ") +
                         core::displayTextOf(row->value(QStringLiteral("ddate")));
        } else {
            number = m_values[numberField()].text;
        }
        m_titleText = t.caption + QStringLiteral(" №") + number.remove(QLatin1Char('*'));
    } else {
        m_titleText = t.caption + QStringLiteral(": ") +
                      ((m_documentId == 0 || m_copy) ? QStringLiteral("Новое") : m_titleText);
    }

    if (m_kind != core::kind::Norms && m_documentId != 0) {
        try {
            const auto row = firstRow(m_db, QStringLiteral("SELECT comment FROM %1 WHERE id = ?").arg(t.headerTable),
                                      {m_documentId});
            m_comment = row ? row->value(QStringLiteral("comment")).toString() : QString();
        } catch (const dao::Error &e) {
            // An unread comment is said, never shown as an empty one.
            m_comment.clear();
            exclaim(readErrorText(e.message()));
        }
    } else {
        m_comment.clear();
    }
    m_commentTag = m_comment;

    if (m_kind == core::kind::WriteOffs && m_documentId == 0)
        autoWriteOff();
    if (m_copy && !copyAtLoad())
        return false;

    if (m_req.fromFollowUp && (m_kind == core::kind::Orders || m_kind == core::kind::Receipts) && m_documentId != 0 &&
        requirementHooks().updateDocumentSum)
        requirementHooks().updateDocumentSum(m_db, m_kind, m_documentId);

    if (m_kind == core::kind::Expense && m_documentId != 0) {
        const std::optional<bool> posted = expenseOfRequirement(m_documentId);
        if (!posted)
            return false;
        m_linesLocked = *posted;
    }

    if (m_kind == core::kind::Expense && m_req.expenseDocCreated && m_req.rowId == 0) {
        m_modified = true;
        m_expenseWriteFailed = !saveHeader();
    }
    refresh();
    return true;
}

std::optional<bool> DocumentController::expenseOfRequirement(int expenseId)
{
    const core::Count c =
        core::readCount(m_db, QStringLiteral("SELECT idm FROM menutr WHERE id_ex = ?"), {expenseId});
    if (!c.ok) {
        exclaim(readErrorText(c.error));
        return std::nullopt;
    }
    return c.rows > 0;
}

QString DocumentController::caption() const
{
    QString c = m_titleText;
    return m_captionMarked ? c + QStringLiteral(" *") : c;
}

// ---------------------------------------------------------------- copying at opening

bool DocumentController::copyAtLoad()
{
    const DocumentTables &t = documentTables(m_kind);
    const int source = m_req.copySourceId;
    const core::Count sourceLines = core::readCount(
        m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(t.lineKey, t.lineTable, t.parentKey), {source});
    if (!sourceLines.ok) {
        exclaim(readErrorText(sourceLines.error));
        return false;
    }
    const bool hasLines = sourceLines.rows > 0;
    if (m_kind == core::kind::DayMenus && !hasLines)
        return true;  // the first save adds the copy
    bool copyLines = false;
    if (hasLines) {
        const QString text =
            m_kind == core::kind::Norms
                ? QStringLiteral("У копируемой нормы уже был заполнен список норм по приемам пищи. Копировать список?")
            : m_kind == core::kind::DayMenus
                ? QStringLiteral("Копируемое меню на день уже составлено. Копировать строки меню?")
                : QStringLiteral("У копируемого документа уже был заполнен список продуктов. Копировать список продуктов?");
        copyLines = ask(text, prompts::Buttons::YesNo, prompts::Icon::Question) == prompts::Answer::Yes;
    }
    static const QHash<int, QString> copied{
        {core::kind::Norms, QStringLiteral("id_eating, kol")},
        {core::kind::Expense, QStringLiteral("id_storage, quantity, id_type_eating")},
        {core::kind::Receipts, QStringLiteral("id_product, quantity, id_ed_izmer, cost, date_realization, status, IDSS")},
        {core::kind::WriteOffs, QStringLiteral("id_storage, quantity, why")},
        {core::kind::Orders, QStringLiteral("id_product, quantity, id_ed_izmer, cost, IDSS")},
        {core::kind::DayMenus, QStringLiteral("id_card_recipe, id_eating")}};
    bool written = false;
    // The header's questions come before the transaction that writes it
    // with the lines.
    m_modified = true;
    m_dialogResult = false;
    m_failedField = -1;
    const std::optional<HeaderWrite> header = prepareHeader();
    if (!header)
        return true;
    try {
        dao::Transaction tx(m_db);
        writeHeaderRows(*header);
        written = true;
        if (copyLines) {
            const QString fields = copied.value(m_kind);
            if (m_kind == core::kind::DayMenus) {
                std::vector<int> lines;
                for (dao::Recordset rs = m_db.snapshot(
                         QStringLiteral("SELECT id FROM day_menu_point WHERE id_day_menu = ? ORDER BY id"), {source});
                     !rs.eof(); rs.moveNext())
                    lines.push_back(int(rs.value(0).toLongLong()));
                for (int line : lines) {
                    m_db.execute(QStringLiteral("INSERT INTO day_menu_point (%1, id_day_menu) SELECT %1, ? FROM "
                                                "day_menu_point WHERE id = ?")
                                     .arg(fields),
                                 {m_documentId, line});
                    const qlonglong newLine = m_db.lastInsertId();
                    m_db.execute(QStringLiteral("INSERT INTO quantity_eating (id_type_eating, quantity, "
                                                "id_day_menu_point) SELECT id_type_eating, quantity, ? FROM "
                                                "quantity_eating WHERE id_day_menu_point = ? ORDER BY id"),
                                 {newLine, line});
                }
            } else {
                m_db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, ? FROM %1 WHERE %3 = ? ORDER BY %4")
                                 .arg(t.lineTable, fields, t.parentKey, t.lineKey),
                             {m_documentId, source});
            }
        }
        tx.commit();
    } catch (const dao::Error &e) {
        // Header and lines go in together or not at all.
        exclaim(saveErrorText(m_kind == core::kind::Norms ? QStringLiteral("норме") : QStringLiteral("документе"), e));
        m_documentId = m_req.rowId;
        m_headerSaved = false;
        m_dialogResult = false;
        m_modified = true;
        m_copy = true;
        return true;
    }
    headerStored();
    if (copyLines) {
        m_copyWrittenAtLoad = true;
        m_dialogResult = true;
    }
    if (m_kind == core::kind::Norms) {
        m_modified = true;
        if (written) {
            m_copyWrittenAtLoad = true;
            m_copy = false;
        }
    }
    if (m_kind == core::kind::DayMenus && written)
        m_copy = false;
    return true;
}

// ---------------------------------------------------------------- automatic write-off

void DocumentController::autoWriteOff()
{
    if (ask(QStringLiteral("Выполнить автоматическое списание?"), prompts::Buttons::YesNo, prompts::Icon::Warning,
            prompts::Answer::No) != prompts::Answer::Yes)
        return;
    const int defaultDigits = core::options(&m_db).roundingDigits;
    std::vector<ExpiredLot> lots;
    try {
        lots = expiredLots(m_db, m_today, defaultDigits);
    } catch (const dao::Error &e) {
        // An unreadable stock is no stock to write off: the user is told so.
        exclaim(core::readFailureText(e.message()));
        return;
    }
    if (lots.empty()) {
        exclaim(QStringLiteral("Не найдено продуктов на списание."));
        return;
    }
    // No line without its document: the header's questions first, then one
    // transaction writes it with the lines.
    m_modified = true;
    m_dialogResult = false;
    m_failedField = -1;
    const std::optional<HeaderWrite> header = prepareHeader();
    if (!header)
        return;
    const int formerId = m_documentId;
    try {
        dao::Transaction tx(m_db);
        writeHeaderRows(*header);
        writeOffLots(m_db, m_documentId, lots);
        tx.commit();
    } catch (const dao::Error &e) {
        exclaim(saveErrorText(QStringLiteral("документе"), e));
        m_documentId = formerId;  // a row never stored has no id to hand on
        m_headerSaved = false;
        m_dialogResult = false;
        m_modified = true;
        return;
    }
    headerStored();
}

}  // namespace warehouse
