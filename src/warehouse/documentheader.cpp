/*
 * Holds a store document's header between its database row and its window: it loads the row into
 * field values, takes the edits, tests them and writes them back. Opening runs setUpKind first,
 * because it sizes the field lists, and then loadHeader fills them. Each loaded value leaves a
 * baseline in its tag, against which most edits decide whether the document has changed. Saving
 * goes through prepareHeader, which may ask the user questions, then writeHeaderRows inside a
 * transaction, then headerStored after the commit. Id, copy flag, modified flag and caption live
 * in the DocumentState shared with the controller, so a change made here is seen there at once.
 */
#include "warehouse/documentheader.h"

#include "warehouse/documentcontroller.h"

#include "core/dbhelpers.h"
#include "core/numbering.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "warehouse/documentsupport.h"
#include "warehouse/normrules.h"
#include "core/codes.h"

namespace warehouse {

using detail::ask;
using detail::dateOf;
using detail::exclaim;
using detail::firstRow;
using detail::intOf;
using detail::quoted;
using detail::readErrorText;
using detail::saveErrorText;

namespace {

// Takes a date-time, a time or a text. From a text the last eight characters are parsed, so
// "2020-01-31 14:07:30" gives 14:07:30. A text that does not end in HH:mm:ss gives an invalid
// time, which loadFieldValues turns into 00:00.
QTime timeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString();
    QTime t = QTime::fromString(s.right(8), QStringLiteral("HH:mm:ss"));
    return t;
}

// Indexed directly by type_menu.sezon, so the order of the entries is fixed by the stored data.
// Valid indexes are 0 to 7; planDayText handles 8 and above itself and must not index with them.
const QString kSeasons[] = {QString(),
                            QStringLiteral(" (осенне-зимний)"),
                            QStringLiteral(" (весенне-летний)"),
                            QStringLiteral(" (весенний)"),
                            QStringLiteral(" (летний)"),
                            QStringLiteral(" (зимний)"),
                            QStringLiteral(" (осенний)"),
                            QStringLiteral(" (зимне-весенний)")};

// A change of the norm's type or product group fills the group's norm.
bool fillsGroupNorm(int kind, int field)
{
    const DocumentKindPolicy &policy = documentPolicy(kind);
    return policy.normRules && (field == policy.normTypeField || field == policy.normGroupField);
}

}  // namespace

// The state and the database are kept as references taken from the owner, so the owner must be
// able to hand them out when this runs and must outlive the header.
DocumentHeader::DocumentHeader(DocumentController &owner)
    : m_owner(owner), m_doc(owner.state()), m_db(owner.database())
{
}

bool DocumentHeader::setUpKind()
{
    // The three lists run in parallel: index i means the same field in m_fields, m_values and
    // m_items, so they are sized together. The item list of a field that is not a combo box stays
    // empty.
    m_fields = headerFields(m_doc.kind);
    m_values = QList<HeaderField>(m_fields.size());
    m_items = QList<QList<core::ComboItem>>(m_fields.size());
    m_doc.currency = mainCurrency(m_db);
    if (!documentPolicy(m_doc.kind).dishLines)
        return true;
    m_priceModes = core::fixedListItems(252, &m_db);
    int stored = 0;
    m_doc.menuGrouping = m_doc.req.menuGrouping;
    try {
        stored = intOf(core::valueOrThrow(m_db, QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"),
                                          QStringLiteral("filtr"), {m_doc.req.rowId}));
        // For a stored day menu the grouping of its menu type replaces the one the request
        // brought; a new one keeps the request's.
        if (m_doc.req.rowId != 0)
            m_doc.menuGrouping = intOf(core::valueOrThrow(
                m_db, QStringLiteral("SELECT t.status AS st FROM type_menu AS t, day_menu AS d "
                                     "WHERE d.id_type_menu = t.id AND d.id = ?"),
                QStringLiteral("st"), {m_doc.req.rowId}));
    } catch (const dao::Error &e) {
        // The price mode and the grouping shape the lines: never guessed.
        exclaim(readErrorText(e.message()));
        return false;
    }
    // The row stores the mode's item data, while the window works with list positions. With item
    // data 3 and 5 in the list, a stored 5 gives position 1.
    m_priceModePos = -1;
    for (int i = 0; i < m_priceModes.size(); ++i)
        if (m_priceModes[i].itemData == stored)
            m_priceModePos = i;
    // A stored mode that is not in the list falls back to the first item; -1 is left for an empty
    // list alone.
    if (m_priceModePos < 0)
        m_priceModePos = m_priceModes.isEmpty() ? -1 : 0;
    return true;
}

bool DocumentHeader::loadHeader()
{
    const DocumentTables &t = documentTables(m_doc.kind);
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    // Stays empty for a new document, and also when the query finds no row. loadFieldValues then
    // fills in the defaults instead of stored values.
    std::optional<QVariantMap> row;
    if (m_doc.req.rowId > 0) {
        try {
            if (!policy.headerQuery.isEmpty())
                row = firstRow(m_db, policy.headerQuery, {m_doc.req.rowId});
            else
                row = firstRow(m_db, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(t.headerTable),
                               {m_doc.req.rowId});
        } catch (const dao::Error &e) {
            // An existing document is never shown with empty fields.
            exclaim(readErrorText(e.message()));
            return false;
        }
    }
    bool stockedExpense = false;
    // Has to be known before the fields are filled, because it decides whether the date and time
    // can be edited. A failed read stops the opening rather than leaving them unlocked by mistake.
    if (policy.postingOfRequirement && m_doc.req.rowId != 0) {
        const std::optional<bool> posted = expenseOfRequirement(m_doc.req.rowId);
        if (!posted)
            return false;
        stockedExpense = *posted;
    }
    // A menu type already set in the state wins over the stored one. writeHeader later writes this
    // id next to the idd_tm column.
    if (policy.dishLines && row && m_doc.typeMenuId == 0)
        m_doc.typeMenuId = intOf(row->value(QStringLiteral("id_type_menu")));
    loadFieldValues(row.value_or(QVariantMap()), row.has_value(), stockedExpense);
    return true;
}

// Fills value, display text and tag of every field. The tag's form depends on the control: the
// loaded text, a combo's list position, "1" or "0" for a check box, the coded plan days for
// idd_tm. The edit methods rely on these forms, so a change here must be matched there.
void DocumentHeader::loadFieldValues(const QVariantMap &row, bool existing, bool stockedExpense)
{
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        HeaderField &v = m_values[i];
        // The row is searched by the lower-case column name, so its keys have to be in lower case.
        const QVariant value = row.value(f.column.toLower());
        switch (f.control) {
        case ControlKind::Text:
            if (existing) {
                v.text = core::displayTextOf(value);
                v.tag = v.text;
            } else if (i == policy.groupingField) {
                v.text = m_doc.menuGrouping == core::grouping::ByCategories ? QStringLiteral("категориям блюд")
                                                                            : QStringLiteral("приемам пищи");
            }
            break;
        case ControlKind::Combo:
            m_items[i] = core::lookupListItems(&m_db, f.maxLengthOrList);
            if (existing) {
                // Means that a stored document has no matching list item. Choosing "nothing" in
                // select then equals the loaded state and does not mark the document. A new
                // document keeps its tag unset here.
                v.tag = QStringLiteral("-1");
                int found = -1;
                // The product group of a norm is stored by name, not by id, so it is matched by
                // text; writeHeader stores the text again. A caption passed by the opener takes
                // precedence over the stored name.
                if (policy.normRules && i == policy.normGroupField) {
                    const QString name =
                        m_doc.req.selectedRowCaption.isEmpty() ? value.toString() : m_doc.req.selectedRowCaption;
                    for (int k = 0; k < m_items[i].size() && found < 0; ++k)
                        if (m_items[i][k].text == name)
                            found = k;
                } else {
                    const int id = intOf(value);
                    // Ids below 1 mean no choice and are not searched for: writeHeader stores 0
                    // when nothing is selected.
                    for (int k = 0; id >= 1 && k < m_items[i].size() && found < 0; ++k)
                        if (m_items[i][k].itemData == id)
                            found = k;
                }
                if (found >= 0) {
                    v.selected = found;
                    v.text = m_items[i][found].text;
                    v.tag = QString::number(found);
                }
            }
            break;
        case ControlKind::Check:
            v.checked = existing && core::flagValue(value, false);
            v.tag = v.checked ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case ControlKind::Date:
        case ControlKind::Time:
            // For a posting of a requirement the date and time are locked once the expense exists:
            // for a stored document when menutr has rows for it, for a new one when the request
            // says the expense document was created.
            if (policy.postingOfRequirement)
                v.enabled = m_doc.req.rowId != 0 ? !stockedExpense : !m_doc.req.expenseDocCreated;
            if (f.control == ControlKind::Date) {
                v.date = existing ? dateOf(value)
                                  : (m_doc.req.expenseDocCreated ? m_doc.req.documentDate : m_doc.today);
                // An unreadable or empty stored date is shown as today, while the tag keeps what
                // was stored.
                if (!v.date.isValid())
                    v.date = m_doc.today;
                v.tag = existing ? core::displayTextOf(value) : QString();
            } else {
                v.time = existing ? timeOf(value) : m_doc.now;
                if (!v.time.isValid())
                    v.time = QTime(0, 0);
                v.tag = existing ? v.time.toString(QStringLiteral("HH:mm:ss")) : QString();
            }
            break;
        case ControlKind::MultiLine:
            if (f.column == QLatin1String("idd_tm")) {
                // Here tag and text differ on purpose: the tag keeps the coded days, which
                // writeHeader stores, and the text is only their readable form.
                v.tag = existing ? value.toString() : m_doc.req.dayMenuTitle;
                v.text = planDayText(v.tag);
            } else if (existing) {
                v.text = value.toString();
                v.tag = v.text;
            }
            break;
        }
        // The first field's text serves as the window title, taken before an edit can add a change
        // mark to it.
        if (i == 0)
            m_doc.titleText = v.text;
    }
}

// Decodes items separated by "/", each a menu type id and a day id joined by "*". "3*2/5*1" gives
// two lines: the name of type 3 with its season and the name of day 2 in brackets, then type 5
// with day 1. A missing or non-numeric part counts as id 0.
QString DocumentHeader::planDayText(const QString &coded) const
{
    QStringList lines;
    if (coded.trimmed().isEmpty())
        return QString();
    for (const QString &item : coded.split(QLatin1Char('/'))) {
        const QStringList parts = item.split(QLatin1Char('*'));
        const int typeMenu = parts.value(0).toInt();
        const int day = parts.value(1).toInt();
        QString line;
        try {
            if (const auto tm = firstRow(m_db, QStringLiteral("SELECT tname, sezon FROM type_menu WHERE id = ?"),
                                         {typeMenu})) {
                const int season = intOf(tm->value(QStringLiteral("sezon")));
                line = tm->value(QStringLiteral("tname")).toString();
                // The table covers seasons 1 to 7; from 8 on the text is given here, which also
                // keeps the index inside the array. Season 0 adds nothing.
                if (season > 0)
                    line += season < 8 ? kSeasons[season] : QStringLiteral(" (летне-осенний)");
            }
        } catch (const dao::Error &e) {
            // A menu type that cannot be read is reported within its own line, so the remaining
            // days are still listed.
            line = QStringLiteral("(не прочитано: ") + e.message() + QLatin1Char(')');
        }
        line += QStringLiteral(" (") +
                core::LookupValue(m_db, QStringLiteral("SELECT dname FROM days WHERE id = ?"), QStringLiteral("dname"),
                                  {day})
                    .toString() +
                QLatin1Char(')');
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Relies on a norm's fixed field order: 0 is the consumer type, 1 the product group, 2 the norm.
// The type is matched by id and the group by name. Both tags receive the chosen position, so
// selecting the same item again does not count as a change.
void DocumentHeader::presetNormChoice()
{
    if (m_doc.req.rowId == 0) {
        for (int i = 0; i < m_items[0].size(); ++i)
            if (m_items[0][i].itemData == m_doc.req.editorParentId) {
                m_values[0].selected = i;
                m_values[0].text = m_items[0][i].text;
                m_values[0].tag = QString::number(i);
                break;
            }
        for (int i = 0; i < m_items[1].size(); ++i)
            if (m_items[1][i].text == m_doc.req.selectedLineText) {
                m_values[1].selected = i;
                m_values[1].text = m_items[1][i].text;
                m_values[1].tag = QString::number(i);
                break;
            }
    }
    // Must be taken after the preset, since checkNormRules later receives it as the group the
    // window started with.
    m_loadedGroupIndex = m_values[1].selected;
    fillGroupNorm();
}

void DocumentHeader::loadComment()
{
    const DocumentTables &t = documentTables(m_doc.kind);
    if (documentPolicy(m_doc.kind).sumStatusAndComment && m_doc.documentId != 0) {
        try {
            const auto row = firstRow(m_db, QStringLiteral("SELECT comment FROM %1 WHERE id = ?").arg(t.headerTable),
                                      {m_doc.documentId});
            m_comment = row ? row->value(QStringLiteral("comment")).toString() : QString();
        } catch (const dao::Error &e) {
            // An unread comment is said, never shown as an empty one.
            m_comment.clear();
            exclaim(readErrorText(e.message()));
        }
    } else {
        m_comment.clear();
    }
    // The baseline for setComment: a text equal to it does not mark the document changed.
    m_commentTag = m_comment;
}

std::optional<bool> DocumentHeader::expenseOfRequirement(int expenseId)
{
    const core::Count c =
        core::readCount(m_db, QStringLiteral("SELECT idm FROM menutr WHERE id_ex = ?"), {expenseId});
    // A failed count is kept apart from zero rows: zero means no requirement made this expense,
    // while a failure returns no value and makes loadHeader give up.
    if (!c.ok) {
        exclaim(readErrorText(c.error));
        return std::nullopt;
    }
    return c.rows > 0;
}

int DocumentHeader::numberField() const
{
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    return policy.numbered ? policy.numberField : -1;
}

// ---------------------------------------------------------------- edits

void DocumentHeader::markModified()
{
    // Both flags are needed because headerStored clears modified but leaves captionMarked set. The
    // first edit sets the two flags, further edits return here, and the first edit after a save
    // passes again and adds the mark to the title.
    if (m_doc.captionMarked && m_doc.modified)
        return;
    if (m_doc.captionMarked)
        m_doc.titleText += QStringLiteral(" *");  // a second mark after a save in the window
    m_doc.captionMarked = true;
    m_doc.modified = true;
}

// A combo is marked changed on every call, even for the same text, whereas other fields are
// compared with the loaded text. Typing the loaded text back does not take the mark away again.
void DocumentHeader::setText(int i, const QString &text)
{
    HeaderField &v = m_values[i];
    v.text = text;
    if (m_fields[i].control == ControlKind::Combo) {
        // A typed text selects nothing until it is matched.
        v.selected = -1;
        for (int k = 0; k < m_items[i].size(); ++k)
            if (m_items[i][k].text == text)
                v.selected = k;
        markModified();
        // Runs after the selection is settled, because fillGroupNorm reads the selected positions.
        if (fillsGroupNorm(m_doc.kind, i))
            fillGroupNorm();
        return;
    }
    if (text != v.tag)
        markModified();
}

void DocumentHeader::select(int i, int position)
{
    HeaderField &v = m_values[i];
    // A position outside the list becomes -1 and clears the text, so selected can be used as an
    // index whenever it is not negative.
    v.selected = position >= 0 && position < m_items[i].size() ? position : -1;
    v.text = v.selected >= 0 ? m_items[i][v.selected].text : QString();
    bool ok = false;
    // With tag "2", choosing position 2 leaves the document unmarked and position 0 marks it. With
    // an empty tag position 0 is the unmarked one.
    const int loaded = v.tag.toInt(&ok);  // an empty tag counts as the first item
    if ((ok ? loaded : 0) != v.selected)
        markModified();
    if (fillsGroupNorm(m_doc.kind, i))
        fillGroupNorm();
}

void DocumentHeader::setChecked(int i, bool checked)
{
    m_values[i].checked = checked;
    if ((m_values[i].tag == QLatin1String("1")) != checked)
        markModified();
}

// Compared with the current date, not the loaded one, so changing a date and changing it back
// still leaves the document marked. setTime works the same way.
void DocumentHeader::setDate(int i, const QDate &date)
{
    if (m_values[i].date == date)
        return;
    m_values[i].date = date;
    markModified();
}

void DocumentHeader::setTime(int i, const QTime &time)
{
    if (m_values[i].time == time)
        return;
    m_values[i].time = time;
    markModified();
}

void DocumentHeader::setComment(const QString &text)
{
    m_comment = text;
    if (text != m_commentTag)
        markModified();
}

void DocumentHeader::fillGroupNorm()
{
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    if (!policy.normRules)
        return;
    const HeaderField &type = m_values[policy.normTypeField];
    const HeaderField &group = m_values[policy.normGroupField];
    // Without a consumer type, or with neither a chosen nor a typed group, there is no norm to
    // show and the field is emptied.
    if (m_items[0].isEmpty() || m_items[1].isEmpty() || type.selected < 0 ||
        (group.selected < 0 && group.text.isEmpty())) {
        m_values[2].text.clear();
        return;
    }
    // A group was typed that matches no list item: the norm already entered is left alone.
    if (group.selected < 0)
        return;
    try {
        const QVariant norm =
            m_db.scalar(QStringLiteral("SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ?"),
                        {m_items[1][group.selected].text, m_items[0][type.selected].itemData});
        // When no norm is stored for this pair, the field keeps its present text.
        if (!norm.isNull()) {
            // As the load shows it: the value as stored, so an untouched
            // norm stays unchanged.
            const QString text = core::displayTextOf(norm);
            if (text != m_values[2].text) {
                m_values[2].text = text;
                if (text != m_values[2].tag)
                    markModified();
            }
        }
    } catch (const dao::Error &e) {
        exclaim(readErrorText(e.message()));
    }
}

// Counts as the user's choice even if the position is out of range and the first mode is taken
// instead. The position is set before the lines are refreshed, so that a refresh reading it gets
// the new mode.
void DocumentHeader::setPriceModePosition(int position)
{
    m_priceModeChosen = true;
    m_priceModePos = position >= 0 && position < m_priceModes.size() ? position : (m_priceModes.isEmpty() ? -1 : 0);
    m_owner.lines().refresh();
}

// ---------------------------------------------------------------- numbers and tests

void DocumentHeader::proposeDocumentNumber()
{
    const int i = numberField();
    if (i < 0)
        return;
    // A number already present is kept, except in a copy, whose loaded number belongs to its
    // source.
    if (!m_values[i].text.trimmed().isEmpty() && !m_doc.copy)
        return;
    try {
        // Written straight into the field without markModified, so a proposed number alone does
        // not make the document changed.
        m_values[i].text = documentPolicy(m_doc.kind).numberedAsDayMenu ? core::NextDayMenuNumber(m_db, m_doc.today)
                                                          : core::NextDocumentNumber(m_db, m_doc.kind, m_doc.today);
    } catch (const dao::Error &e) {
        // No number is proposed as free when the taken ones cannot be read.
        m_values[i].text.clear();
        exclaim(readErrorText(e.message()));
    }
}

// Makes sure that the number in field i is free, replacing it silently or after a question. It
// returns false with m_failedField set when the user declines, when a read fails, or when no free
// number turns up.
bool DocumentHeader::numberTest(int i)
{
    const DocumentTables &t = documentTables(m_doc.kind);
    const FieldDescriptor &f = m_fields[i];
    const QString column = quoted(f.column);
    // Is the number held by another document, over all years? A number whose
    // use cannot be read counts as held, and the failure is told below.
    QString readFailure;
    auto taken = [&](const QString &number) {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(column, t.headerTable);
        dao::Params params{number};
        // A document being updated must not collide with its own row. A copy becomes a new row, so
        // every stored row counts, including its source.
        if (!m_doc.copy) {
            sql += QStringLiteral(" AND id <> ?");
            params = dao::Params{number, m_doc.documentId};
        }
        try {
            return !m_db.snapshot(sql, params).eof();
        } catch (const dao::Error &e) {
            readFailure = e.message();
            return true;
        }
    };
    const auto refuseUnread = [&] {
        exclaim(readErrorText(readFailure));
        m_failedField = i;
        return false;
    };
    // Each round tests the field's current number, and an accepted proposal is tested again in the
    // next round. If "12" is taken and "41" is proposed, "41" goes into the field and the second
    // round returns true once it proves free. The limit ends the search if numbers keep turning
    // out taken.
    for (int round = 0; round < 100; ++round) {
        const QString v = m_values[i].text.trimmed();
        if (!taken(v))
            return true;
        if (!readFailure.isEmpty())
            return refuseUnread();
        QString proposal;
        try {
            proposal = core::IncrementNumberText(
                m_db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY val(%1) DESC LIMIT 1").arg(column, t.headerTable))
                    .toString());
        } catch (const dao::Error &) {
            // Only the start of the proposal is lost: the free number is searched from 1 below.
            proposal = QStringLiteral("1");
        }
        // The proposal is itself taken when the highest number could not be
        // read: the next free one is proposed, never the same again.
        for (int k = 0; k < 1000 && taken(proposal); ++k)
            proposal = core::IncrementNumberText(proposal);
        // readFailure is not cleared during the search, so a failed read refuses the number even
        // if a later candidate was found free.
        if (!readFailure.isEmpty())
            return refuseUnread();
        const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
        // No question is asked in three cases: a copy of a kind that is renumbered silently, a
        // posting whose expense document was already created, and a new document of a kind that
        // offers automatic write-off.
        const bool silent = (m_doc.copy && policy.copyRenumberedSilently) ||
                            (policy.postingOfRequirement && m_doc.req.expenseDocCreated) ||
                            (policy.offersAutoWriteOff && m_doc.documentId == 0);
        if (!silent) {
            const QString text = QStringLiteral("Значение \"") + v + QStringLiteral("\" поля \"") + f.caption +
                                 QStringLiteral("\" уже имеется в другом документе. Следующий номер документа \"") +
                                 proposal +
                                 QStringLiteral("\"? \"Да\" - заменить автоматически, \"Нет\" - изменить вручную.");
            if (ask(text, prompts::Buttons::YesNo, prompts::Icon::Warning) != prompts::Answer::Yes) {
                m_failedField = i;
                return false;
            }
        }
        m_values[i].text = proposal;
    }
    m_failedField = i;
    return false;
}

// Walks the fields in order and stops at the first failure, telling the user and leaving its index
// in m_failedField. Fields whose rule is 0 or less are skipped altogether, including the number
// check. Rule 2 on a text field also demands a number no other document holds.
bool DocumentHeader::requiredTests()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        if (f.requiredRule <= 0)
            continue;
        HeaderField &v = m_values[i];
        if (f.control == ControlKind::Combo) {
            if (!v.text.trimmed().isEmpty() && v.selected < 0) {
                // The typed text must be a list item exactly, or it is cleared.
                for (int k = 0; k < m_items[i].size() && v.selected < 0; ++k)
                    if (m_items[i][k].text == v.text)
                        v.selected = k;
                // Clearing the unmatched text makes the next test refuse the field as not chosen.
                if (v.selected < 0)
                    v.text.clear();
            }
            if (v.selected < 0 && v.text.trimmed().isEmpty()) {
                exclaim(QStringLiteral("Необходимо обязательно выбрать строку в списке \"") + f.caption +
                        QStringLiteral("\"."));
                m_failedField = i;
                return false;
            }
        } else if (f.control == ControlKind::Text || f.control == ControlKind::MultiLine) {
            if (v.text.trimmed().isEmpty()) {
                exclaim(QStringLiteral("Необходимо обязательно заполнить поле \"") + f.caption + QStringLiteral("\"."));
                m_failedField = i;
                return false;
            }
            if (f.numberKind == 2) {
                double n = 0;
                // Tested here because writeHeader stores such a field as a number and does not
                // look at the result of parsing.
                if (!dao::parseNumber(v.text, &n)) {
                    exclaim(QStringLiteral("В поле \"") + f.caption + QStringLiteral("\" должно быть число."));
                    m_failedField = i;
                    return false;
                }
            }
            // Sets the failed field and tells the user itself, so nothing is added here.
            if (f.requiredRule == 2 && f.control == ControlKind::Text && !numberTest(i))
                return false;
        }
    }
    return true;
}

QDate DocumentHeader::headerDate() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].control == ControlKind::Date)
            return m_values[i].date;
    return m_doc.today;
}

// ---------------------------------------------------------------- writing the header

std::optional<DocumentHeader::HeaderWrite> DocumentHeader::prepareHeader()
{
    // Comes before the norm rules, because it can still change values: it matches typed combo
    // texts and may replace the number.
    if (!requiredTests())
        return std::nullopt;
    HeaderWrite write;
    if (documentPolicy(m_doc.kind).normRules) {
        try {
            NormDecision rules = checkNormRules(m_db, m_doc.documentId, m_doc.copyWrittenAtLoad,
                                                NormHeader{m_values, m_items, m_loadedGroupIndex});
            if (rules.failedField >= 0) {
                m_failedField = rules.failedField;
                return std::nullopt;
            }
            // The rule writes are only collected here; writeHeaderRows runs them later, inside the
            // transaction.
            write.normWrites = std::move(rules.writes);
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return std::nullopt;
        }
    }
    return write;
}

void DocumentHeader::writeHeaderRows(const HeaderWrite &write)
{
    for (const auto &w : write.normWrites)
        w();
    writeHeader();
}

// Call it only after a successful commit: with modified cleared, the next saveHeader returns true
// without writing, so edits from a failed transaction would be taken as stored.
void DocumentHeader::headerStored()
{
    m_doc.modified = false;
    m_doc.headerSaved = true;
    // The copy is stored now: later saves update it, never add a second one.
    m_doc.copy = false;
    m_doc.dialogResult = true;
}

bool DocumentHeader::saveHeader()
{
    m_doc.dialogResult = false;
    m_failedField = -1;
    // An unchanged document counts as saved without any test or write.
    if (!m_doc.modified) {
        m_doc.dialogResult = true;
        return true;
    }
    // Questions are asked before the transaction opens, so the database is not held while the user
    // thinks.
    const std::optional<HeaderWrite> write = prepareHeader();
    if (!write)
        return false;
    const int formerId = m_doc.documentId;
    try {
        dao::Transaction tx(m_db);
        writeHeaderRows(*write);
        tx.commit();
    } catch (const dao::Error &e) {
        // writeHeader sets the new id right after the insert, before the commit. If the commit
        // then fails, that id must go, or the next save would try to update a row that does not
        // exist.
        m_doc.documentId = formerId;  // a row never stored has no id to hand on
        if (!e.alreadyTold())
            showSaveError(saveErrorText(documentPolicy(m_doc.kind).errorObject, e));
        return false;
    }
    headerStored();
    return true;
}

void DocumentHeader::showSaveError(const QString &error)
{
    exclaim(error);
}

// Builds columns and values as two lists in step, then turns them into one INSERT or UPDATE. Each
// column added must get its value at the same place, because the values are bound by position.
void DocumentHeader::writeHeader()
{
    const DocumentTables &t = documentTables(m_doc.kind);
    const DocumentKindPolicy &policy = documentPolicy(m_doc.kind);
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        const HeaderField &v = m_values[i];
        // A field on this column may be shown, but it is not written with the header.
        if (f.column == QLatin1String("st"))
            continue;
        // Stays null for a blank text, so an emptied field is stored as null rather than as an
        // empty string.
        QVariant value;
        switch (f.control) {
        case ControlKind::Text:
            if (f.numberKind == 2) {
                double n = 0;
                dao::parseNumber(v.text, &n);
                value = n;
            } else if (!v.text.trimmed().isEmpty()) {
                value = v.text.trimmed();
            }
            break;
        case ControlKind::Combo:
            // Mirrors the loading: the norm's group goes back as a name, other lists as the item's
            // id, with 0 for no choice.
            if (policy.normRules && i == policy.normGroupField)
                value = v.text.trimmed();
            else
                value = v.selected < 0 ? 0 : m_items[i][v.selected].itemData;
            break;
        case ControlKind::Check: value = v.checked; break;
        case ControlKind::Date: value = v.date; break;
        case ControlKind::Time: value = v.time.toString(QStringLiteral("HH:mm:ss")); break;
        case ControlKind::MultiLine:
            if (f.column == QLatin1String("idd_tm")) {
                value = v.tag.trimmed();
                columns << QStringLiteral("id_type_menu");
                values << m_doc.typeMenuId;
            } else if (!v.text.trimmed().isEmpty()) {
                value = v.text.trimmed();
            }
            break;
        }
        columns << f.column;
        values << value;
    }
    // A copy is inserted even if it already has an id; headerStored then clears the copy flag, and
    // later saves update the new row.
    const bool insert = m_doc.documentId == 0 || m_doc.copy;
    if (policy.sumStatusAndComment) {
        if (insert) {
            QVariant sum = 0;
            // A copy starts with its source's sum and a new document with 0. An update leaves the
            // stored sum untouched.
            if (m_doc.copy)
                sum = m_db.scalar(QStringLiteral("SELECT sum FROM %1 WHERE id = ?").arg(t.headerTable),
                                  {m_doc.req.copySourceId});
            columns << QStringLiteral("sum");
            values << sum;
            // A new document is a draft until it is executed or approved.
            if (!columns.contains(QStringLiteral("status"), Qt::CaseInsensitive)) {
                columns << QStringLiteral("status");
                values << 0;
            }
        }
        columns << QStringLiteral("comment");
        values << (m_comment.trimmed().isEmpty() ? QVariant() : QVariant(m_comment.trimmed()));
    }
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << quoted(c);
    if (insert) {
        QStringList marks;
        for (int k = 0; k < columns.size(); ++k)
            marks << QStringLiteral("?");
        m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(t.headerTable, quotedColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
        // Has to be read directly after the insert, before another insert can change it.
        m_doc.documentId = int(m_db.lastInsertId());
    } else {
        QStringList sets;
        for (const QString &c : quotedColumns)
            sets << c + QStringLiteral(" = ?");
        // The id goes last because its placeholder stands in the WHERE clause, after those of the
        // SET list: two columns bind as value, value, id.
        values << m_doc.documentId;
        m_db.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(t.headerTable, sets.join(QStringLiteral(", "))),
            values);
        // An update that touches no row, for example because the document was deleted meanwhile,
        // is raised as an error; otherwise the save would be reported as done.
        if (m_db.changes() == 0)
            throw dao::Error(QStringLiteral("Строка документа не найдена."));
    }
}

}  // namespace warehouse
