/*
 * Builds the line list of one document as text cells, keeps its total in step with the database,
 * and runs the commands that add, edit, copy, delete or move lines. Policy and table records
 * looked up by document kind decide the SQL, the columns and the checks, so the methods branch on
 * policy flags instead of on kinds. refresh() is the centre: it reads the rows, replaces m_lines
 * and hands the total to writeTotal(), and the commands that change lines end by calling it. Those
 * commands find database ids in the last cells of a row, so they work on the list as last
 * refreshed.
 */
#include "warehouse/documentlines.h"

#include "warehouse/documentcontroller.h"

#include "core/dbhelpers.h"
#include "core/options.h"
#include "costing/costingoptions.h"
#include "costing/dishcost.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "warehouse/documentsupport.h"
#include "warehouse/requirementhooks.h"
#include "core/codes.h"

#include <algorithm>
#include <optional>

namespace warehouse {

using detail::exclaim;
using detail::readErrorText;
using detail::exclaimSaveError;

namespace {

// Blank or unreadable text counts as 0, so a cell left empty adds nothing to the total.
double cellValue(const QString &text)
{
    double v = 0;
    return dao::parseNumber(text, &v) ? v : 0;
}

// Unlike cellValue, this keeps "no number" apart from 0, so a caller can refuse a row without an
// id instead of working on id 0.
std::optional<int> cellNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// The document state and the database are bound once as references into the owner, so the owner
// must outlive this object. Changes made here to m_doc are changes to the owner's own state.
DocumentLines::DocumentLines(DocumentController &owner)
    : m_owner(owner), m_doc(owner.state()), m_db(owner.database())
{
}

DocumentHeader &DocumentLines::header()
{
    return m_owner.header();
}

const DocumentHeader &DocumentLines::header() const
{
    return m_owner.header();
}

// Fills params as well as returning the SQL. The document id is the sole parameter bound, whatever
// the kind, and m_doc.menuGrouping must be up to date because it selects the query.
QString DocumentLines::lineQuery(dao::Params &params) const
{
    params = dao::Params{m_doc.documentId};
    return documentPolicy(m_doc.kind).lineQuery(m_doc.menuGrouping);
}

double DocumentLines::portionPrice(const QVariantMap &row)
{
    // Without a valid price mode position the portion is priced at 0, which the caller shows as a
    // number and not as a blank.
    if (header().priceModePosition() < 0 || header().priceModePosition() >= header().priceModeItems().size())
        return 0;
    const core::ProgramOptions &opt = core::options(&m_db);
    const costing::CostingOptions co = costing::readCostingOptions(m_db, opt.roundingDigits);
    // Prices are taken either on the document's date or on today's, as the header is set;
    // lineEditorContext passes the same choice to the editor.
    const QDate date = header().costOnDocumentDate() ? header().headerDate() : m_doc.today;
    const int card = core::itemDataOf(row.value(QStringLiteral("card")));
    const double output = row.value(QStringLiteral("output1")).toDouble();
    int mode = header().priceModeItems()[header().priceModePosition()].itemData;
    // For example, item data 0 then selects case 1, planned prices, and item data 1 selects case
    // 2, the row's own cost.
    if (!opt.warehouse)
        ++mode;  // without warehouse accounting the modes start at the planned prices
    switch (mode) {
    case 0: return costing::DishCostAtReceiptPrices(m_db, co, 0, card, output, date);
    case 1: {
        const double price = costing::DishCostAtPlannedPrices(m_db, co, card, output, true, date);
        const double p = costing::markupPercent(co, row.value(QStringLiteral("nacenka")));
        // The markup is a percentage on top of the planned price: 200 with a markup of 15 gives
        // 230.
        return price + price * p / 100;
    }
    // The row's cost is taken per 100 units of output: a cost of 50 with an output of 150 gives
    // 75.
    case 2: return row.value(QStringLiteral("cost")).toDouble() * output / 100;
    default: return 0;
    }
}

// The steps depend on each other: the grouping is read first because both the column layout and
// the query use it, the cells follow the layout, and the total is added up from the finished
// cells. A read error ends in a warning and a shorter or partly blank list, not in an exception to
// the caller.
LineList DocumentLines::refresh()
{
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    const int digits = core::options(&m_db).roundingDigits;
    LineList list;
    QString mode;
    if (header().priceModePosition() >= 0 && header().priceModePosition() < header().priceModeItems().size())
        mode = header().priceModeItems()[header().priceModePosition()].text;
    // A list read only in part is shown as far as it goes and its total is not written.
    bool whole = true;
    // Callers further down test whole before calling, so one refresh warns about its first failure
    // only, even if the price of each dish fails.
    auto tellPartial = [&whole](const QString &error) {
        whole = false;
        prompts::message(QStringLiteral("Не удалось прочитать строки документа: ") + error, prompts::Icon::Warning);
    };
    if (policy.dishLines && m_doc.documentId > 0) {
        try {
            m_doc.menuGrouping = core::itemDataOf(core::valueOrThrow(
                m_db, QStringLiteral("SELECT t.status AS st FROM day_menu AS d, type_menu AS t WHERE t.id = d.id_type_menu "
                                     "AND d.id = ?"),
                QStringLiteral("st"), {m_doc.documentId}));
        } catch (const dao::Error &e) {
            tellPartial(e.message());  // the grouping read at opening stays
        }
    }
    list.columns = listLayout(m_doc.kind, m_doc.currency, m_doc.menuGrouping, mode);
    // A document not stored yet has no rows to read; it still gets its columns.
    if (m_doc.documentId >= 1) {
        dao::Params params;
        const QString sql = lineQuery(params);
        try {
            for (dao::Recordset rs = m_db.snapshot(sql, params); !rs.eof(); rs.moveNext()) {
                // Values are keyed by lower-case field name, and the layout's field names are
                // lowered too, so the two match whatever case the database returns.
                QVariantMap row;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    row.insert(rs.fieldName(i).toLower(), rs.value(i));
                QStringList cells;
                // Cell 0 stays empty so that cell c belongs to column c; the loop over the columns
                // starts at 1 for the same reason.
                cells << QString();
                // A price that cannot be read leaves the line's sums blank, never 0.
                std::optional<double> price = 0.0;
                if (policy.dishLines) {
                    // Caught per row: one dish that cannot be priced loses its own sums while the
                    // remaining rows are still read and priced.
                    try {
                        price = portionPrice(row);
                    } catch (const dao::Error &e) {
                        price.reset();
                        if (whole)
                            tellPartial(e.message());
                    }
                }
                for (int c = 1; c < list.columns.size(); ++c) {
                    const QString f = list.columns[c].field.toLower();
                    const QVariant value = row.value(f);
                    QString text;
                    if (policy.dishLines && f == QLatin1String("sum")) {
                        // For dishes "sum" is the price of one portion and "summ" that of the
                        // whole quantity, both computed here and not taken from the query. The
                        // quantity is multiplied by the unrounded price: at two digits, a price of
                        // 10.126 and a quantity of 3 show 10.13 and 30.38, not 30.39.
                        text = price ? dao::numberText(dao::roundHalfEven(*price, digits)) : QString();
                    } else if (policy.dishLines && f == QLatin1String("summ")) {
                        text = price ? dao::numberText(dao::roundHalfEven(
                                           row.value(QStringLiteral("quantity")).toDouble() * *price, digits))
                                     : QString();
                    } else if (f == QLatin1String("cost") || f == QLatin1String("sum") || f == QLatin1String("summ")) {
                        // A null amount stays blank, so it can be told from a real 0.
                        text = value.isNull() ? QString() : dao::numberText(dao::roundHalfEven(value.toDouble(), digits));
                    } else if (f == QLatin1String("sum_nds") || f == QLatin1String("temphr")) {
                        text = value.isNull() ? QStringLiteral(" ") : core::displayTextOf(value);
                    } else if (value.typeId() == QMetaType::QDateTime) {
                        text = value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
                    } else {
                        text = core::displayTextOf(value);
                    }
                    // Line breaks stored in a text become spaces, which keeps a cell on one line.
                    cells << text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                }
                list.rows << cells;
            }
        } catch (const dao::Error &e) {
            // The list stays as far as it was read, and the user is told it is not whole.
            if (whole)
                tellPartial(e.message());
        }
    }
    // The new list replaces the old one even when the read broke off. It must be in place before
    // the total, since writeTotal() writes into m_lines.
    m_lines = list;
    // An incomplete list would give too small a total, so none is shown and the sum stored with
    // the document stays untouched.
    if (!whole) {
        m_lines.totalText.clear();
    } else if (policy.totalColumn < 0) {
        // a kind without a total shows none
    } else if (policy.totalWhenNew || m_doc.documentId != 0) {
        // The total adds the cells as displayed, that is, already rounded. At two digits, two
        // lines of 1.004 show 1.00 each and total 2.00, not the 2.01 that their exact sum would
        // round to. It therefore agrees with what the user can add up on screen.
        double total = 0;
        for (const QStringList &row : std::as_const(m_lines.rows))
            total += cellValue(row.value(policy.totalColumn));
        writeTotal(total);
    } else {
        // A new document of such a kind shows a zero total without going through writeTotal(), so
        // no UPDATE is tried for a row that does not exist.
        m_lines.totalText = QStringLiteral("Итого: 0 ") + m_doc.currency;
    }
    return m_lines;
}

// Stores the total in the document's header row and composes the text shown under the list. A day
// menu stores its price mode in the same UPDATE.
void DocumentLines::writeTotal(double total)
{
    const core::ProgramOptions &opt = core::options(&m_db);
    m_lines.total = total;
    try {
        if (documentPolicy(m_doc.kind).dishLines) {
            // A stored mode the list lacks is kept as it was stored.
            const QString stored = QStringLiteral("filtr");
            const int stored_mode = core::itemDataOf(core::valueOrThrow(
                m_db, QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"), stored, {m_doc.documentId}));
            bool known = false;
            for (const core::ComboItem &item : std::as_const(header().priceModeItems()))
                known = known || item.itemData == stored_mode;
            const int position = header().priceModePosition();
            // The stored mode survives only while both conditions hold: the list lacks it and no
            // mode has been chosen in the header. With 3 stored and a list offering 0 to 2, a mere
            // refresh writes 3 back; after a choice, the item data of the selected position is
            // written.
            const int mode = (!known && !header().priceModeChosen()) ? stored_mode
                             : (position >= 0 ? header().priceModeItems()[position].itemData : 0);
            if (m_doc.documentId > 0)
                m_db.execute(QStringLiteral("UPDATE day_menu SET sum = ?, filtr = ? WHERE id = ?"),
                             {total, mode, m_doc.documentId});
            m_lines.totalText = (opt.warehouse && header().priceModePosition() == 0
                                     ? QStringLiteral("Итого (c учетом округлений по каждому блюду): ")
                                     : QStringLiteral("Итого: ")) +
                                dao::numberText(total) + QLatin1Char(' ') + m_doc.currency;
        } else {
            const DocumentTables &t = documentTables(m_doc.kind);
            // Table names cannot be bound as SQL parameters, so the name comes from
            // documentTables() and is put in as text, while the values are bound.
            m_db.execute(QStringLiteral("UPDATE %1 SET sum = ? WHERE id = ?").arg(t.headerTable),
                         {dao::roundHalfEven(total, opt.roundingDigits), m_doc.documentId});
            m_lines.totalText = QStringLiteral("Итого: ") + dao::numberText(total) + QLatin1Char(' ') + m_doc.currency;
        }
    } catch (const dao::Error &e) {
        // The total still matches the lines on screen, so it is shown even though storing it
        // failed; the message tells the user that it was not saved.
        m_lines.totalText = QStringLiteral("Итого: ") + dao::numberText(total) + QLatin1Char(' ') + m_doc.currency;
        exclaimSaveError(QStringLiteral("документе"), e);
    }
}

// ---------------------------------------------------------------- line commands

bool DocumentLines::ensureHeaderSaved()
{
    // Only a new or copied document whose header has not been saved needs the question; otherwise
    // the command goes on at once.
    if (!((m_doc.documentId == 0 || m_doc.copy) && !m_doc.headerSaved))
        return true;
    prompts::Prompt p;
    p.text = QStringLiteral("Для продолжения необходимо сохранить ") +
             documentPolicy(m_doc.kind).savedObject +
             QStringLiteral(". Сохранить?");
    p.buttons = prompts::Buttons::OkCancel;
    p.icon = prompts::Icon::Question;
    // Anything but Ok stops the command, and the document is not marked as modified.
    if (prompts::service().ask(p) != prompts::Answer::Ok)
        return false;
    m_doc.modified = true;
    return header().saveHeader();
}

// Fills the context in two stages: the switch settles which line is meant and refuses commands
// that cannot run, then the fields common to all commands are added. A nullopt means that no
// editor is to be opened.
std::optional<editor::EditorContext> DocumentLines::lineEditorContext(LineCommand command, int selectedRow)
{
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    editor::EditorContext ctx = editor::EditorContext::forKind(policy.lineEditorKind);
    // A row index outside the list gives an empty selection instead of an access out of range; the
    // checks below rely on that.
    const QStringList selected = selectedRow >= 0 && selectedRow < m_lines.rows.size() ? m_lines.rows[selectedRow]
                                                                                        : QStringList();
    // Index of the last cell, which holds the line's id. The cell before it holds the id of the
    // parent, for a day menu the meal type.
    const int n = m_lines.columns.size() - 1;
    ctx.editorParentId = 0;
    ctx.copyFlag = false;
    switch (command) {
    case LineCommand::Add:
        if (m_doc.linesLocked)
            return std::nullopt;  // the lines of a posting are not entered by hand
        // This has to come before currentDocumentId is filled in below, so that the id is read
        // after the header has been stored.
        if (!ensureHeaderSaved())
            return std::nullopt;
        ctx.currentRowId = 0;
        break;
    // Unlike Add and Copy, Edit does not test linesLocked, so a line of a locked document can
    // still be opened.
    case LineCommand::Edit:
        if (m_lines.rows.isEmpty() || selected.isEmpty())
            return std::nullopt;
        ctx.currentRowId = core::itemDataOf(selected.value(n));
        if (policy.editTakesSelectedCells) {
            // A parent cell without a number leaves editorParentId at 0 and does not stop the
            // edit; a missing id or an empty cell 1 or 3 does.
            if (const auto parent = cellNumber(selected.value(n - 1)))
                ctx.editorParentId = *parent;
            ctx.selectedLineText = selected.value(1);
            ctx.selectedLineText3 = selected.value(3);
            if (ctx.selectedLineText.isEmpty() || ctx.currentRowId <= 0 || ctx.selectedLineText3.isEmpty())
                return std::nullopt;
        }
        break;
    case LineCommand::Copy:
        if (m_doc.linesLocked || selected.isEmpty())
            return std::nullopt;
        // The editor gets the id of the line to copy from, and copyFlag tells this apart from
        // editing that same line.
        ctx.currentRowId = core::itemDataOf(selected.value(n));
        ctx.editorParentId = core::itemDataOf(selected.value(n - 1));
        if (ctx.currentRowId <= 0)
            return std::nullopt;
        ctx.copyFlag = true;
        break;
    }
    ctx.kind = policy.lineEditorKind;
    ctx.currentDocumentId = m_doc.documentId;
    ctx.roundingDigits = core::options(&m_db).roundingDigits;
    if (policy.editorDate == DocumentKindPolicy::EditorDate::Document)
        ctx.documentDate = header().headerDate();
    if (policy.editorDate == DocumentKindPolicy::EditorDate::WriteOff)
        ctx.writeOffDate = header().headerDate();
    ctx.selectedLineId = 0;
    // The policy counts the cell from the end of the row: with 8 columns n is 7, so 0 reads cell 7
    // and 1 reads cell 6. No selection, or a cell without a number, gives 0.
    if (!selected.isEmpty())
        ctx.selectedLineId = cellNumber(selected.value(n - policy.selectedLineFromEnd)).value_or(0);
    if (policy.dishLines) {
        // The line belongs to the menu open here, not to the one last worked with.
        ctx.dayMenuId = m_doc.documentId;
        try {
            ctx.dayMenuTitle = core::valueOrThrow(m_db, QStringLiteral("SELECT idd_tm FROM day_menu WHERE id = ?"),
                                                  QStringLiteral("idd_tm"), {m_doc.documentId})
                                   .toString();
            // Without a selected meal the document's own menu type is used; with one, the type
            // that the meal belongs to decides the grouping.
            int typeMenu = m_doc.typeMenuId;
            if (ctx.selectedLineId != 0)
                typeMenu = core::itemDataOf(core::valueOrThrow(
                    m_db, QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ?"),
                    QStringLiteral("id_type_menu"), {ctx.selectedLineId}));
            ctx.menuGrouping = core::itemDataOf(core::valueOrThrow(
                m_db, QStringLiteral("SELECT status FROM type_menu WHERE id = ?"), QStringLiteral("status"), {typeMenu}));
        } catch (const dao::Error &e) {
            // The editor is not opened on a menu type or grouping it could not read.
            exclaim(readErrorText(e.message()));
            return std::nullopt;
        }
        // Set only after all three reads have succeeded, so a failed read leaves the document's
        // grouping as it was.
        m_doc.menuGrouping = ctx.menuGrouping;
        // The editor is told which date the list is costed on (its own or today).
        ctx.updateSumMode = header().costOnDocumentDate();
    }
    // A negative field number means that the kind has no such filter. Otherwise the item chosen in
    // that header field is passed on as the second parent id.
    if (const int field = policy.editorFilterField; field >= 0 && header().field(field).selected >= 0)
        ctx.editorParentId2 = header().items(field)[header().field(field).selected].itemData;
    return ctx;
}

std::optional<double> DocumentLines::normLinesSum()
{
    // The norm's total is written with its header: a failed read leaves it as it stands.
    const std::optional<QVariant> sum = core::valueOrReport(
        m_db, QStringLiteral("SELECT sum(kol) AS d FROM norms_point WHERE id_norms = ?"), QStringLiteral("d"),
        {m_doc.documentId});
    // SQL's sum over no rows is null, not 0. A norm without lines therefore gives nullopt, and the
    // callers leave the header field alone instead of writing 0 into it.
    if (!sum || sum->isNull() || sum->toString().isEmpty())
        return std::nullopt;
    return sum->toDouble();
}

void DocumentLines::afterLineEditor()
{
    if (const int field = documentPolicy(m_doc.kind).linesSumField; field >= 0) {
        const std::optional<double> sum = normLinesSum();
        if (sum)
            header().setText(field, dao::numberText(dao::roundHalfEven(*sum, 2)));
    }
    // Runs whether or not the sum could be read, since the editor may have changed lines in either
    // case.
    refresh();
}

// Deletes all of the rows or none. A result of -1 covers a locked document, a declined question, a
// refusal and an error; in those cases the list is not reloaded.
int DocumentLines::deleteSelectedLines(const QList<int> &rows)
{
    if (m_doc.linesLocked)
        return -1;
    prompts::Prompt p;
    p.text = QStringLiteral("Удалить выделенн") + (rows.size() < 2 ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?"));
    p.buttons = prompts::Buttons::YesNo;
    p.icon = prompts::Icon::Warning;
    p.defaultAnswer = prompts::Answer::No;
    if (prompts::service().ask(p) != prompts::Answer::Yes)
        return -1;
    m_statusText = QStringLiteral("Удалено строк: 0");
    if (rows.isEmpty())
        return -1;
    const int n = m_lines.columns.size() - 1;
    QList<int> sorted = rows;
    // Sorted so that the first entry is the topmost deleted row, from which the new selection is
    // worked out at the end.
    std::sort(sorted.begin(), sorted.end());
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    const DocumentTables &t = documentTables(m_doc.kind);
    // A line that may not go stops the deletion; it is said once the
    // transaction has been rolled back.
    QString refusal;
    try {
        // Rolled back unless commit() is reached: an exception or a refusal brings back the rows
        // deleted earlier in the loop.
        dao::Transaction tx(m_db);
        for (int r : std::as_const(sorted)) {
            const QStringList &row = m_lines.rows.value(r);
            const auto line = cellNumber(row.value(n));
            // A row index outside the list also ends here, because it yields an empty row.
            // Throwing abandons the whole deletion instead of skipping the row.
            if (!line)
                throw dao::Error(QStringLiteral("У строки нет кода."));
            if (policy.linesAreLots) {
                // A lot that expenses or write-offs draw on stays.
                const int used =
                    core::countOrThrow(m_db, QStringLiteral("SELECT id FROM expense WHERE id_storage = ? UNION ALL "
                                                            "SELECT id FROM spisanie_point WHERE id_storage = ?"),
                                       {*line, *line});
                if (used > 0) {
                    refusal = QStringLiteral("Строка \"") + row.value(1)
                              + QStringLiteral("\" не удалена: партия продукта уже использована в документах "
                                               "расхода или списания.");
                    break;
                }
            }
            if (policy.dishLines) {
                // A list row stands for one meal type of a dish, so only that type's count goes.
                // The dish itself follows when no counts are left: for a dish with types 1 and 2,
                // deleting the first row leaves one count and keeps the dish, and deleting the
                // second removes it.
                m_db.execute(QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point = ? AND id_type_eating = ?"),
                             {*line, cellNumber(row.value(n - 1)).value_or(0)});
                if (core::countOrThrow(m_db, QStringLiteral("SELECT id FROM quantity_eating WHERE id_day_menu_point = ?"),
                                       {*line}) == 0)
                    m_db.execute(QStringLiteral("DELETE FROM day_menu_point WHERE id = ?"), {*line});
            } else {
                m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.lineTable, t.lineKey), {*line});
            }
        }
        if (refusal.isEmpty())
            tx.commit();
    } catch (const dao::Error &e) {
        m_statusText = QStringLiteral("Строка не удалена.");
        prompts::message(QStringLiteral("Произошла непредвиденная ошибка: ") + QString::number(e.code()) +
                             QLatin1Char(' ') + e.message() + QStringLiteral(" Строка не удалена."),
                         prompts::Icon::None);
        return -1;
    }
    // Reported outside the try block, where the transaction has already ended, so it is not held
    // open while the message waits for the user.
    if (!refusal.isEmpty()) {
        prompts::message(refusal, prompts::Icon::Warning);
        return -1;
    }
    m_statusText = QStringLiteral("Удалено строк: ") + QString::number(sorted.size());
    // The hook may be unset, so it is tested before the call. It runs after the commit and before
    // refresh(), and so works on the lines that remain.
    if (policy.stockDocument && requirementHooks().updateDocumentSum)
        requirementHooks().updateDocumentSum(m_db, m_doc.kind, m_doc.documentId);
    if (policy.linesSumField >= 0) {
        const std::optional<double> sum = normLinesSum();
        if (sum)
            header().setText(policy.linesSumField, dao::numberText(*sum));
    }
    refresh();
    int position = sorted.first();
    // The selection stays at the same place, or moves to the last row if the list became shorter.
    // Deleting rows 3 and 4 of five rows numbered from 0 leaves three, so 3 becomes 2; an empty
    // list gives -1.
    if (position >= m_lines.rows.size())
        position = m_lines.rows.size() - 1;
    return position;
}

// Works on the stored document and not on the rows shown, so lines missing from a partly read list
// are deleted as well.
void DocumentLines::deleteAllLines()
{
    if (m_doc.documentId == 0 || m_doc.linesLocked)
        return;
    prompts::Prompt p;
    p.text = QStringLiteral("Удалить все строки?");
    p.buttons = prompts::Buttons::YesNo;
    p.icon = prompts::Icon::Warning;
    p.defaultAnswer = prompts::Answer::No;
    if (prompts::service().ask(p) != prompts::Answer::Yes) {
        // Declining deletes nothing but still reloads the list.
        refresh();
        return;
    }
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    const DocumentTables &t = documentTables(m_doc.kind);
    if (policy.linesAreLots) {
        // Checks all lots of the receipt in one query, reached through storage.id_receipt: a
        // single used lot keeps every line.
        const std::optional<int> used = core::countOrReport(
            m_db,
            QStringLiteral("SELECT e.id FROM expense AS e JOIN storage AS s ON s.id = e.id_storage "
                           "WHERE s.id_receipt = ? UNION ALL SELECT w.id FROM spisanie_point AS w "
                           "JOIN storage AS s ON s.id = w.id_storage WHERE s.id_receipt = ?"),
            {m_doc.documentId, m_doc.documentId});
        // No count means that the query failed. Use of the lots cannot be ruled out then, so
        // nothing is deleted.
        if (!used)
            return;
        if (*used > 0) {
            prompts::message(QStringLiteral("Строки не удалены: партии продуктов этого прихода уже использованы в "
                                            "документах расхода или списания."),
                             prompts::Icon::Warning);
            return;
        }
    }
    try {
        dao::Transaction tx(m_db);
        // The consumer counts must go first: they are found through the day_menu_point rows, which
        // the next statement deletes.
        if (policy.dishLines)
            m_db.execute(QStringLiteral("DELETE FROM quantity_eating WHERE id_day_menu_point IN (SELECT id FROM "
                                        "day_menu_point WHERE id_day_menu = ?)"),
                         {m_doc.documentId});
        // Uses the key to the parent document, where deleteSelectedLines uses the line's own key.
        m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.lineTable, t.parentKey), {m_doc.documentId});
        tx.commit();
    } catch (const dao::Error &e) {
        // Nothing was deleted: said so, and the list is not reloaded as if it had worked.
        prompts::message(QStringLiteral("Не удалось удалить строки документа: ") + e.message(), prompts::Icon::Warning);
        return;
    }
    if (policy.stockDocument && requirementHooks().updateDocumentSum)
        requirementHooks().updateDocumentSum(m_db, m_doc.kind, m_doc.documentId);
    refresh();
}

// Moves a dish by exchanging contents between two stored lines; both lines keep their ids. When
// nothing can be moved or the save fails, the row passed in is returned, so the selection stays.
int DocumentLines::moveDayMenuLine(int row, bool down)
{
    if (!documentPolicy(m_doc.kind).dishLines || row < 0 || row >= m_lines.rows.size())
        return row;
    const int n = m_lines.columns.size() - 1;
    // The dishes in list order, each a run of rows of one line.
    const auto lineAt = [&](int r) { return core::itemDataOf(m_lines.rows[r].value(n)); };
    QList<int> lines;
    int group = -1;
    // Collapses neighbouring rows of one line into a single entry and notes which entry the row
    // falls in. Rows with the line ids 5, 5, 7, 9, 9 give 5, 7, 9, and row 4 belongs to entry 2.
    for (int r = 0; r < m_lines.rows.size(); ++r) {
        if (lines.isEmpty() || lines.last() != lineAt(r))
            lines << lineAt(r);
        if (r == row)
            group = lines.size() - 1;
    }
    // How far the row lies below the first row of its dish, 1 for row 4 in that example. It is
    // needed to select the matching row after the move.
    int offset = 0;
    while (row - offset > 0 && lineAt(row - offset - 1) == lineAt(row))
        ++offset;
    const int target = down ? group + 1 : group - 1;
    // The first dish cannot go up nor the last one down.
    if (group < 0 || target < 0 || target >= lines.size())
        return row;
    const int a = lines[group];
    const int b = lines[target];
    try {
        // The dish, its meal and its consumer counts change places with the other.
        dao::Transaction tx(m_db);
        const auto dishOf = [this](int line) {
            dao::Recordset rs = m_db.snapshot(
                QStringLiteral("SELECT id_card_recipe, id_eating FROM day_menu_point WHERE id = ?"), {line});
            // A line deleted in the meantime stops the move before anything has been written.
            if (rs.eof())
                throw dao::Error(QStringLiteral("Строка меню не найдена."));
            return std::pair<QVariant, QVariant>(rs.value(0), rs.value(1));
        };
        // Both dishes are read before either is updated; otherwise the second update would copy
        // back the dish just written, and one of the two would be lost.
        const auto dishA = dishOf(a);
        const auto dishB = dishOf(b);
        m_db.execute(QStringLiteral("UPDATE day_menu_point SET id_card_recipe = ?, id_eating = ? WHERE id = ?"),
                     {dishB.first, dishB.second, a});
        m_db.execute(QStringLiteral("UPDATE day_menu_point SET id_card_recipe = ?, id_eating = ? WHERE id = ?"),
                     {dishA.first, dishA.second, b});
        // Both directions have to happen in one statement. With a = 5 and b = 7, changing 5 to 7
        // first would mix the two sets of counts, and a second statement could no longer tell them
        // apart. Here each row's old id decides: 5 becomes 7, and 7 becomes 5.
        m_db.execute(QStringLiteral("UPDATE quantity_eating SET id_day_menu_point = CASE WHEN id_day_menu_point = ? "
                                    "THEN ? ELSE ? END WHERE id_day_menu_point IN (?, ?)"),
                     {a, b, a, a, b});
        tx.commit();
    } catch (const dao::Error &e) {
        exclaimSaveError(QStringLiteral("документе"), e);  // rolled back: the dishes stay in place
        return row;
    }
    refresh();
    // The moved dish now sits under the id b, so its rows are looked up by b in the refreshed
    // list.
    int first = -1, count = 0;
    for (int r = 0; r < m_lines.rows.size(); ++r)
        if (core::itemDataOf(m_lines.rows[r].value(n)) == b) {
            if (first < 0)
                first = r;
            ++count;
        }
    if (first < 0)
        return row;
    // Keeps the place within the dish, limited to its last row. If the dish now starts at row 2
    // with two rows, an offset of 1 selects row 3, and an offset of 4 would select row 3 as well.
    return first + std::min(offset, count - 1);
}

}  // namespace warehouse
