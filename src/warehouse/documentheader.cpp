// The header of the document window: its fields and their loaded values,
// the user's edits, the proposed number and the header tests, and the write
// of the header row (a norm's group rules in normrules.cpp).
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

const QString kSeasons[] = {QString(),
                            QStringLiteral(" (осенне-зимний)"),
                            QStringLiteral(" (весенне-летний)"),
                            QStringLiteral(" (весенний)"),
                            QStringLiteral(" (летний)"),
                            QStringLiteral(" (зимний)"),
                            QStringLiteral(" (осенний)"),
                            QStringLiteral(" (зимне-весенний)")};

}  // namespace

bool DocumentController::setUpKind()
{
    m_fields = headerFields(m_kind);
    m_values = QList<HeaderField>(m_fields.size());
    m_items = QList<QList<core::ComboItem>>(m_fields.size());
    m_currency = mainCurrency(m_db);
    if (m_kind != core::kind::DayMenus)
        return true;
    m_priceModes = core::fixedListItems(252, &m_db);
    int stored = 0;
    m_menuGrouping = m_req.menuGrouping;
    try {
        stored = intOf(core::valueOrThrow(m_db, QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"),
                                          QStringLiteral("filtr"), {m_req.rowId}));
        if (m_req.rowId != 0)
            m_menuGrouping = intOf(core::valueOrThrow(
                m_db, QStringLiteral("SELECT t.status AS st FROM type_menu AS t, day_menu AS d "
                                     "WHERE d.id_type_menu = t.id AND d.id = ?"),
                QStringLiteral("st"), {m_req.rowId}));
    } catch (const dao::Error &e) {
        // The price mode and the grouping shape the lines: never guessed.
        exclaim(readErrorText(e.message()));
        return false;
    }
    m_priceModePos = -1;
    for (int i = 0; i < m_priceModes.size(); ++i)
        if (m_priceModes[i].itemData == stored)
            m_priceModePos = i;
    if (m_priceModePos < 0)
        m_priceModePos = m_priceModes.isEmpty() ? -1 : 0;
    return true;
}

bool DocumentController::loadHeader()
{
    const DocumentTables &t = documentTables(m_kind);
    std::optional<QVariantMap> row;
    if (m_req.rowId > 0) {
        try {
            if (m_kind == core::kind::DayMenus)
                row = firstRow(m_db,
                               QStringLiteral("SELECT dm.ddate AS ddate, dm.comment AS comment, dm.sum AS sum, "
                                              "dm.status AS status, dm.id_type_menu AS id_type_menu, "
                                              "dm.idd_tm AS idd_tm, CASE WHEN t.status = 1 THEN 'по категориям "
                                              "блюд' ELSE 'по приемам пищи' END AS st, dm.nom AS nom "
                                              "FROM day_menu AS dm LEFT JOIN type_menu AS t ON t.id = dm.id_type_menu "
                                              "WHERE dm.id = ?"),
                               {m_req.rowId});
            else
                row = firstRow(m_db, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(t.headerTable),
                               {m_req.rowId});
        } catch (const dao::Error &e) {
            // An existing document is never shown with empty fields.
            exclaim(readErrorText(e.message()));
            return false;
        }
    }
    bool stockedExpense = false;
    if (m_kind == core::kind::Expense && m_req.rowId != 0) {
        const std::optional<bool> posted = expenseOfRequirement(m_req.rowId);
        if (!posted)
            return false;
        stockedExpense = *posted;
    }
    if (m_kind == core::kind::DayMenus && row && m_typeMenuId == 0)
        m_typeMenuId = intOf(row->value(QStringLiteral("id_type_menu")));
    loadFieldValues(row.value_or(QVariantMap()), row.has_value(), stockedExpense);
    return true;
}

void DocumentController::loadFieldValues(const QVariantMap &row, bool existing, bool stockedExpense)
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        HeaderField &v = m_values[i];
        const QVariant value = row.value(f.column.toLower());
        switch (f.control) {
        case ControlKind::Text:
            if (existing) {
                v.text = core::displayTextOf(value);
                v.tag = v.text;
            } else if (m_kind == core::kind::DayMenus && i == 3) {
                v.text = m_menuGrouping == core::grouping::ByCategories ? QStringLiteral("категориям блюд") : QStringLiteral("приемам пищи");
            }
            break;
        case ControlKind::Combo:
            m_items[i] = core::lookupListItems(&m_db, f.maxLengthOrList);
            if (existing) {
                v.tag = QStringLiteral("-1");
                int found = -1;
                if (m_kind == core::kind::Norms && i == 1) {
                    const QString name =
                        m_req.selectedRowCaption.isEmpty() ? value.toString() : m_req.selectedRowCaption;
                    for (int k = 0; k < m_items[i].size() && found < 0; ++k)
                        if (m_items[i][k].text == name)
                            found = k;
                } else {
                    const int id = intOf(value);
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
            if (m_kind == core::kind::Expense)
                v.enabled = m_req.rowId != 0 ? !stockedExpense : !m_req.expenseDocCreated;
            if (f.control == ControlKind::Date) {
                v.date = existing ? dateOf(value) : (m_req.expenseDocCreated ? m_req.documentDate : m_today);
                if (!v.date.isValid())
                    v.date = m_today;
                v.tag = existing ? core::displayTextOf(value) : QString();
            } else {
                v.time = existing ? timeOf(value) : m_now;
                if (!v.time.isValid())
                    v.time = QTime(0, 0);
                v.tag = existing ? v.time.toString(QStringLiteral("HH:mm:ss")) : QString();
            }
            break;
        case ControlKind::MultiLine:
            if (f.column == QLatin1String("idd_tm")) {
                v.tag = existing ? value.toString() : m_req.dayMenuTitle;
                v.text = planDayText(v.tag);
            } else if (existing) {
                v.text = value.toString();
                v.tag = v.text;
            }
            break;
        }
        if (i == 0)
            m_titleText = v.text;
    }
}

QString DocumentController::planDayText(const QString &coded) const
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
                if (season > 0)
                    line += season < 8 ? kSeasons[season] : QStringLiteral(" (летне-осенний)");
            }
        } catch (const dao::Error &e) {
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

int DocumentController::numberField() const
{
    if (m_kind == core::kind::Norms)
        return -1;
    return fieldIndexByCaption(m_fields, QStringLiteral("Номер"));
}

// ---------------------------------------------------------------- edits

void DocumentController::markModified()
{
    if (m_captionMarked && m_modified)
        return;
    if (m_captionMarked)
        m_titleText += QStringLiteral(" *");  // a second mark after a save in the window
    m_captionMarked = true;
    m_modified = true;
}

void DocumentController::setText(int i, const QString &text)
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
        if (m_kind == core::kind::Norms && (i == 0 || i == 1))
            fillGroupNorm();
        return;
    }
    if (text != v.tag)
        markModified();
}

void DocumentController::select(int i, int position)
{
    HeaderField &v = m_values[i];
    v.selected = position >= 0 && position < m_items[i].size() ? position : -1;
    v.text = v.selected >= 0 ? m_items[i][v.selected].text : QString();
    bool ok = false;
    const int loaded = v.tag.toInt(&ok);  // an empty tag counts as the first item
    if ((ok ? loaded : 0) != v.selected)
        markModified();
    if (m_kind == core::kind::Norms && (i == 0 || i == 1))
        fillGroupNorm();
}

void DocumentController::setChecked(int i, bool checked)
{
    m_values[i].checked = checked;
    if ((m_values[i].tag == QLatin1String("1")) != checked)
        markModified();
}

void DocumentController::setDate(int i, const QDate &date)
{
    if (m_values[i].date == date)
        return;
    m_values[i].date = date;
    markModified();
}

void DocumentController::setTime(int i, const QTime &time)
{
    if (m_values[i].time == time)
        return;
    m_values[i].time = time;
    markModified();
}

void DocumentController::setComment(const QString &text)
{
    m_comment = text;
    if (text != m_commentTag)
        markModified();
}

void DocumentController::fillGroupNorm()
{
    if (m_kind != core::kind::Norms)
        return;
    const HeaderField &type = m_values[0];
    const HeaderField &group = m_values[1];
    if (m_items[0].isEmpty() || m_items[1].isEmpty() || type.selected < 0 ||
        (group.selected < 0 && group.text.isEmpty())) {
        m_values[2].text.clear();
        return;
    }
    if (group.selected < 0)
        return;
    try {
        const QVariant norm =
            m_db.scalar(QStringLiteral("SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ?"),
                        {m_items[1][group.selected].text, m_items[0][type.selected].itemData});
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

void DocumentController::setPriceModePosition(int position)
{
    m_priceModeChosen = true;
    m_priceModePos = position >= 0 && position < m_priceModes.size() ? position : (m_priceModes.isEmpty() ? -1 : 0);
    refresh();
}

// ---------------------------------------------------------------- numbers and tests

void DocumentController::proposeDocumentNumber()
{
    const int i = numberField();
    if (i < 0)
        return;
    if (!m_values[i].text.trimmed().isEmpty() && !m_copy)
        return;
    try {
        m_values[i].text = m_kind == core::kind::DayMenus ? core::NextDayMenuNumber(m_db, m_today)
                                                          : core::NextDocumentNumber(m_db, m_kind, m_today);
    } catch (const dao::Error &e) {
        // No number is proposed as free when the taken ones cannot be read.
        m_values[i].text.clear();
        exclaim(readErrorText(e.message()));
    }
}

bool DocumentController::numberTest(int i)
{
    const DocumentTables &t = documentTables(m_kind);
    const FieldDescriptor &f = m_fields[i];
    const QString column = quoted(f.column);
    // Is the number held by another document, over all years? A number whose
    // use cannot be read counts as held, and the failure is told below.
    QString readFailure;
    auto taken = [&](const QString &number) {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(column, t.headerTable);
        dao::Params params{number};
        if (!m_copy) {
            sql += QStringLiteral(" AND id <> ?");
            params = dao::Params{number, m_documentId};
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
        if (!readFailure.isEmpty())
            return refuseUnread();
        const bool silent = (m_copy && m_kind != core::kind::DayMenus) || (m_kind == core::kind::Expense && m_req.expenseDocCreated) ||
                            (m_kind == core::kind::WriteOffs && m_documentId == 0);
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

bool DocumentController::requiredTests()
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
                if (!dao::parseNumber(v.text, &n)) {
                    exclaim(QStringLiteral("В поле \"") + f.caption + QStringLiteral("\" должно быть число."));
                    m_failedField = i;
                    return false;
                }
            }
            if (f.requiredRule == 2 && f.control == ControlKind::Text && !numberTest(i))
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- writing the header

std::optional<DocumentController::HeaderWrite> DocumentController::prepareHeader()
{
    if (!requiredTests())
        return std::nullopt;
    HeaderWrite write;
    if (m_kind == core::kind::Norms) {
        try {
            NormDecision rules = checkNormRules(m_db, m_documentId, m_copyWrittenAtLoad,
                                                NormHeader{m_values, m_items, m_loadedGroupIndex});
            if (rules.failedField >= 0) {
                m_failedField = rules.failedField;
                return std::nullopt;
            }
            write.normWrites = std::move(rules.writes);
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return std::nullopt;
        }
    }
    return write;
}

void DocumentController::writeHeaderRows(const HeaderWrite &write)
{
    for (const auto &w : write.normWrites)
        w();
    writeHeader();
}

void DocumentController::headerStored()
{
    m_modified = false;
    m_headerSaved = true;
    // The copy is stored now: later saves update it, never add a second one.
    m_copy = false;
    m_dialogResult = true;
}

bool DocumentController::saveHeader()
{
    m_dialogResult = false;
    m_failedField = -1;
    if (!m_modified) {
        m_dialogResult = true;
        return true;
    }
    const std::optional<HeaderWrite> write = prepareHeader();
    if (!write)
        return false;
    const int formerId = m_documentId;
    try {
        dao::Transaction tx(m_db);
        writeHeaderRows(*write);
        tx.commit();
    } catch (const dao::Error &e) {
        m_documentId = formerId;  // a row never stored has no id to hand on
        showSaveError(saveErrorText(m_kind == core::kind::Norms ? QStringLiteral("норме") : QStringLiteral("документе"), e));
        return false;
    }
    headerStored();
    return true;
}

void DocumentController::showSaveError(const QString &error)
{
    exclaim(error);
}

void DocumentController::writeHeader()
{
    const DocumentTables &t = documentTables(m_kind);
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        const HeaderField &v = m_values[i];
        if (f.column == QLatin1String("st"))
            continue;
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
            if (m_kind == core::kind::Norms && i == 1)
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
                values << m_typeMenuId;
            } else if (!v.text.trimmed().isEmpty()) {
                value = v.text.trimmed();
            }
            break;
        }
        columns << f.column;
        values << value;
    }
    const bool insert = m_documentId == 0 || m_copy;
    if (m_kind != core::kind::Norms) {
        if (insert) {
            QVariant sum = 0;
            if (m_copy)
                sum = m_db.scalar(QStringLiteral("SELECT sum FROM %1 WHERE id = ?").arg(t.headerTable),
                                  {m_req.copySourceId});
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
        m_documentId = int(m_db.lastInsertId());
    } else {
        QStringList sets;
        for (const QString &c : quotedColumns)
            sets << c + QStringLiteral(" = ?");
        values << m_documentId;
        m_db.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(t.headerTable, sets.join(QStringLiteral(", "))),
            values);
        if (m_db.changes() == 0)
            throw dao::Error(QStringLiteral("Строка документа не найдена."));
    }
}

}  // namespace warehouse
