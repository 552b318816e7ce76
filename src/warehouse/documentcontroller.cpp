#include "warehouse/documentcontroller.h"

#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/numbering.h"
#include "core/options.h"
#include "costing/stocklots.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "requirement/statusrules.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QHash>

#include <algorithm>

namespace warehouse {

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

prompts::Answer ask(const QString &text, prompts::Buttons buttons, prompts::Icon icon,
                    prompts::Answer defaultAnswer = prompts::Answer::Yes)
{
    prompts::Prompt p;
    p.text = text;
    p.buttons = buttons;
    p.icon = icon;
    p.defaultAnswer = defaultAnswer;
    return prompts::service().ask(p);
}

void exclaim(const QString &text)
{
    prompts::message(text, prompts::Icon::Warning);
}

// What the user sees when the document cannot be read: nothing is shown or
// decided on a read that failed.
QString readErrorText(const QString &error)
{
    return QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ") + error;
}

QVariantMap rowOf(const dao::Recordset &rs)
{
    QVariantMap row;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i).toLower();
        if (!row.contains(name))
            row.insert(name, rs.value(i));
    }
    return row;
}

std::optional<QVariantMap> firstRow(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    dao::Recordset rs = db.snapshot(sql, params);
    if (rs.eof())
        return std::nullopt;
    return rowOf(rs);
}

int intOf(const QVariant &v)
{
    return core::itemDataOf(v);
}



QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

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



QString saveErrorText(const QString &what, const dao::Error &e)
{
    return QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в ") + what +
           QStringLiteral(". Ошибка: ") + QString::number(e.code()) + QLatin1Char(' ') + e.message();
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
        } catch (const dao::Error &) {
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

    setUpKind();
    if (!loadHeader())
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

    // The caption is fixed at opening: a copy and a new document are "Новое".
    if (m_kind == core::kind::DayMenus) {
        QString number;
        if (m_documentId != 0) {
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
        } catch (const dao::Error &) {
            m_comment.clear();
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

void DocumentController::setUpKind()
{
    m_fields = headerFields(m_kind);
    m_values = QList<HeaderField>(m_fields.size());
    m_items = QList<QList<core::ComboItem>>(m_fields.size());
    m_currency = mainCurrency(m_db);
    if (m_kind != core::kind::DayMenus)
        return;
    m_priceModes = core::fixedListItems(252, &m_db);
    const int stored = intOf(core::LookupValue(m_db, QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"),
                                               QStringLiteral("filtr"), {m_req.rowId}));
    m_priceModePos = -1;
    for (int i = 0; i < m_priceModes.size(); ++i)
        if (m_priceModes[i].itemData == stored)
            m_priceModePos = i;
    if (m_priceModePos < 0)
        m_priceModePos = m_priceModes.isEmpty() ? -1 : 0;
    m_menuGrouping = m_req.menuGrouping;
    if (m_req.rowId != 0)
        m_menuGrouping = intOf(core::LookupValue(
            m_db, QStringLiteral("SELECT t.status AS st FROM type_menu AS t, day_menu AS d "
                                 "WHERE d.id_type_menu = t.id AND d.id = ?"),
            QStringLiteral("st"), {m_req.rowId}));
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

std::optional<bool> DocumentController::expenseOfRequirement(int expenseId)
{
    const core::Count c =
        core::countRecords(m_db, QStringLiteral("SELECT idm FROM menutr WHERE id_ex = ?"), {expenseId});
    if (!c.ok) {
        exclaim(readErrorText(c.error));
        return std::nullopt;
    }
    return c.rows > 0;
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
                v.text = m_menuGrouping == 1 ? QStringLiteral("категориям блюд") : QStringLiteral("приемам пищи");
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
        } catch (const dao::Error &) {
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

QString DocumentController::caption() const
{
    QString c = m_titleText;
    return m_captionMarked ? c + QStringLiteral(" *") : c;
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
            const QString text = core::displayTextOf(QVariant(double(float(norm.toDouble()))));
            if (text != m_values[2].text) {
                m_values[2].text = text;
                if (text != m_values[2].tag)
                    markModified();
            }
        }
    } catch (const dao::Error &) {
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
    m_values[i].text = m_kind == core::kind::DayMenus ? core::NextDayMenuNumber(m_db, m_today)
                                              : core::NextDocumentNumber(m_db, m_kind, m_today);
}

bool DocumentController::numberTest(int i)
{
    const DocumentTables &t = documentTables(m_kind);
    const FieldDescriptor &f = m_fields[i];
    const QString column = quoted(f.column);
    // Is the number held by another document, over all years?
    auto taken = [&](const QString &number) {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(column, t.headerTable);
        dao::Params params{number};
        if (!m_copy) {
            sql += QStringLiteral(" AND id <> ?");
            params = dao::Params{number, m_documentId};
        }
        try {
            return !m_db.snapshot(sql, params).eof();
        } catch (const dao::Error &) {
            return false;
        }
    };
    for (int round = 0; round < 100; ++round) {
        const QString v = m_values[i].text.trimmed();
        if (!taken(v))
            return true;
        QString proposal;
        try {
            proposal = core::IncrementNumberText(
                m_db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY val(%1) DESC LIMIT 1").arg(column, t.headerTable))
                    .toString());
        } catch (const dao::Error &) {
            proposal = QStringLiteral("1");
        }
        // The proposal is itself taken when the highest number could not be
        // read: the next free one is proposed, never the same again.
        for (int k = 0; k < 1000 && taken(proposal); ++k)
            proposal = core::IncrementNumberText(proposal);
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

bool DocumentController::saveHeader()
{
    m_dialogResult = false;
    m_failedField = -1;
    if (!m_modified) {
        m_dialogResult = true;
        return true;
    }
    if (!requiredTests())
        return false;
    QList<std::function<void()>> normWrites;
    if (m_kind == core::kind::Norms) {
        try {
            if (!normRules(normWrites))
                return false;
        } catch (const dao::Error &e) {
            exclaim(readErrorText(e.message()));
            return false;
        }
    }
    const int formerId = m_documentId;
    try {
        dao::Transaction tx(m_db);
        for (const auto &w : normWrites)
            w();
        if (!writeHeader())
            return false;
        tx.commit();
    } catch (const dao::Error &e) {
        m_documentId = formerId;  // a row never stored has no id to hand on
        showSaveError(saveErrorText(m_kind == core::kind::Norms ? QStringLiteral("норме") : QStringLiteral("документе"), e));
        return false;
    }
    m_modified = false;
    m_headerSaved = true;
    // The copy is stored now: later saves update it, never add a second one.
    m_copy = false;
    m_dialogResult = true;
    // Other windows reload when they see the counter move.
    core::state().DataVersion = editor::nextDataVersion(core::state().DataVersion);
    return true;
}

void DocumentController::showSaveError(const QString &error)
{
    exclaim(error);
}

bool DocumentController::writeHeader()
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
    return true;
}

// ---------------------------------------------------------------- norms

bool DocumentController::normRules(QList<std::function<void()>> &writes)
{
    HeaderField &group = m_values[1];
    HeaderField &normField = m_values[2];
    const int t = m_items[0][m_values[0].selected].itemData;
    const int p = m_items[3][m_values[3].selected].itemData;
    double entered = 0;
    dao::parseNumber(QStringLiteral("0") + normField.text, &entered);
    if (!dao::parseNumber(normField.text, &entered))
        entered = 0;
    // Norms are stored single precision: a value compared at the column's
    // precision, so an untouched 12,3 is no change.
    auto differs = [&](const QVariant &stored) { return float(entered) != float(stored.toDouble()); };
    auto groupRows = [&](const QString &name) {
        std::vector<QVariantMap> rows;
        dao::Recordset rs = m_db.snapshot(
            QStringLiteral("SELECT id, norm FROM norms WHERE gname = ? AND id_type_eating = ?"), {name, t});
        for (; !rs.eof(); rs.moveNext())
            rows.push_back(rowOf(rs));
        return rows;
    };
    auto setNorm = [&](const QString &name, double value) {
        writes << [this, name, t, value] {
            m_db.execute(QStringLiteral("UPDATE norms SET norm = ? WHERE gname = ? AND id_type_eating = ?"),
                         {value, name, t});
        };
    };
    auto rename = [&](const QString &from, const QString &to) {
        writes << [this, from, to, t] {
            m_db.execute(QStringLiteral("UPDATE norms SET gname = ? WHERE gname = ? AND id_type_eating = ?"),
                         {to, from, t});
        };
    };
    auto askGroupNorm = [](const QString &name) {
        return ask(QStringLiteral("Вы изменили норму для группы продуктов \"") + name +
                       QStringLiteral("\"! Сохранить для всей группы продуктов? \"Да\" - сохранить, \"Нет\" - "
                                      "сохранить прежнее значение, \"Отмена\" - не сохранять."),
                   prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    };
    auto insertGroup = [&](const QString &name) {
        m_items[1].prepend({name, 0});
        if (m_loadedGroupIndex >= 0)
            ++m_loadedGroupIndex;
        group.selected = 0;
        group.text = name;
    };

    // A read that fails here throws: the save stops and says so.
    const QString storedName =
        core::valueOrThrow(m_db, QStringLiteral("SELECT gname FROM norms WHERE id = ?"), QStringLiteral("gname"),
                           {m_documentId})
            .toString();
    const bool stored = m_documentId != 0 &&
                        core::countOrThrow(m_db, QStringLiteral("SELECT id FROM norms WHERE id = ?"), {m_documentId}) > 0;
    for (int k = 0; k < m_items[1].size(); ++k)
        if (m_items[1][k].text == storedName && stored) {
            m_loadedGroupIndex = k;
            break;
        }
    if (group.text.trimmed().isEmpty()) {
        exclaim(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"));
        m_failedField = 1;
        return false;
    }
    if (group.selected < 0 && m_documentId == 0) {
        insertGroup(group.text);
    } else if (group.selected < 0) {
        const prompts::Answer a = ask(
            QStringLiteral("Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить как "
                           "новую? \"Да\" - изменить уже существующую группу, \"Нет\" - сохранить как новую, "
                           "\"Отмена\" - не сохранять."),
            prompts::Buttons::YesNoCancel, prompts::Icon::Information);
        if (a == prompts::Answer::Cancel) {
            m_failedField = 1;
            return false;
        }
        if (a == prompts::Answer::No) {
            insertGroup(group.text);
        } else {
            const QString oldName = m_loadedGroupIndex >= 0 ? m_items[1][m_loadedGroupIndex].text : storedName;
            const QString newName = group.text;
            const auto rows = groupRows(oldName);
            if (!rows.empty() && differs(rows.front().value(QStringLiteral("norm")))) {
                const prompts::Answer b = askGroupNorm(newName);
                if (b == prompts::Answer::Cancel) {
                    m_failedField = 2;
                    return false;
                }
                if (b == prompts::Answer::Yes)
                    setNorm(oldName, entered);
                else
                    normField.text = core::displayTextOf(rows.front().value(QStringLiteral("norm")));
            }
            rename(oldName, newName);
            if (m_loadedGroupIndex >= 0) {
                m_items[1][m_loadedGroupIndex].text = newName;
                group.selected = m_loadedGroupIndex;
            } else {
                insertGroup(newName);
            }
        }
    } else {
        const QString chosen = m_items[1][group.selected].text;
        bool takeAll = false;
        std::vector<QVariantMap> rows;
        if (!stored || storedName == chosen) {
            rows = groupRows(chosen);
        } else {
            rows = groupRows(storedName);
            takeAll = ask(QStringLiteral("Вы изменили наименование группы продуктов! Изменить группу продуктов у всех? "
                                         "\"Да\" - изменить у всех, \"Нет\" - изменить только у выбранного продукта."),
                          prompts::Buttons::YesNo, prompts::Icon::Question) == prompts::Answer::Yes;
        }
        if (!rows.empty()) {
            if (differs(rows.front().value(QStringLiteral("norm")))) {
                const prompts::Answer b = askGroupNorm(chosen);
                if (b == prompts::Answer::Cancel) {
                    m_failedField = 2;
                    return false;
                }
                if (b == prompts::Answer::Yes) {
                    setNorm(chosen, entered);
                    if (takeAll)
                        setNorm(storedName, entered);
                } else {
                    const double kept = rows.front().value(QStringLiteral("norm")).toDouble();
                    normField.text = core::displayTextOf(rows.front().value(QStringLiteral("norm")));
                    setNorm(chosen, kept);
                }
            }
            if (takeAll)
                rename(storedName, chosen);
        }
    }

    const QString product = m_values[3].text;
    if (m_documentId == 0 || m_copyWrittenAtLoad) {
        if (core::countOrThrow(m_db, QStringLiteral("SELECT id FROM norms WHERE id_product = ? AND id_type_eating = ?"),
                               {p, t}) > 0) {
            QString sql = QStringLiteral("SELECT gname FROM norms WHERE id_product = ? AND id_type_eating = ?");
            dao::Params params{p, t};
            if (m_copyWrittenAtLoad) {
                sql += QStringLiteral(" AND id <> ?");
                params = dao::Params{p, t, m_documentId};
            }
            const QString g = core::valueOrThrow(m_db, sql, QStringLiteral("gname"), params).toString();
            exclaim(QStringLiteral("Продукт \"") + product + QStringLiteral("\" уже добавлен в нормы в группу \"") + g +
                    QStringLiteral("\"."));
            m_failedField = 3;
            return false;
        }
    } else if (core::countOrThrow(
                   m_db, QStringLiteral("SELECT id FROM norms WHERE id_product = ? AND id_type_eating = ? AND id <> ?"),
                   {p, t, m_documentId}) > 0) {
        const QString g = core::valueOrThrow(m_db,
                                            QStringLiteral("SELECT gname FROM norms WHERE id_product = ? AND "
                                                           "id_type_eating = ? AND id <> ?"),
                                            QStringLiteral("gname"), {p, t, m_documentId})
                              .toString();
        exclaim(QStringLiteral("Продукт \"") + product + QStringLiteral("\" уже добавлен в нормы в группу \"") + g +
                QStringLiteral("\" для типа довольствующихся \"") + m_values[0].text + QStringLiteral("\"."));
        m_failedField = 3;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- copying at opening

bool DocumentController::copyAtLoad()
{
    const DocumentTables &t = documentTables(m_kind);
    const int source = m_req.copySourceId;
    const core::Count sourceLines = core::countRecords(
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
    try {
        dao::Transaction tx(m_db);
        m_modified = true;
        if (!saveHeader())
            return true;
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
    const int tochOkrugl = core::options(&m_db).roundingDigits;
    struct Lot {
        int id;
        double rest;
        int digits;
        QString name;
    };
    std::vector<Lot> lots;
    try {
        // One rule in every step: a lot whose use-by date is before today, over every storage.
        QVariantList params = costing::stockBalanceParams(costing::StockScope{}, m_today);
        params << m_today.toString(Qt::ISODate);
        dao::Recordset rs = m_db.snapshot(
            costing::stockBalanceCte(costing::StockScope{}) +
                QStringLiteral(" SELECT o.id AS id, o.ostatok AS ost, p.rule_okr AS rule_okr, p.pname AS pname "
                               "FROM ostatok AS o JOIN storage AS s ON s.id = o.id "
                               "LEFT JOIN products AS p ON p.id = s.id_product "
                               "WHERE round(o.ostatok, 3) > 0 AND s.date_realization IS NOT NULL "
                               "AND substr(s.date_realization, 1, 10) < ?"),
            params);
        for (; !rs.eof(); rs.moveNext()) {
            const int rule = intOf(rs.value(QStringLiteral("rule_okr")));
            lots.push_back({int(rs.value(QStringLiteral("id")).toLongLong()), rs.value(QStringLiteral("ost")).toDouble(),
                            rule - 1 < 0 ? tochOkrugl : rule - 1, rs.value(QStringLiteral("pname")).toString()});
        }
    } catch (const dao::Error &) {
        lots.clear();
    }
    if (lots.empty()) {
        exclaim(QStringLiteral("Не найдено продуктов на списание."));
        return;
    }
    std::stable_sort(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    try {
        dao::Transaction tx(m_db);
        m_modified = true;
        if (!saveHeader())
            return;  // no line without its document
        for (const Lot &lot : lots)
            m_db.execute(QStringLiteral("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) "
                                        "VALUES (?, ?, ?, ?)"),
                         {lot.id, dao::roundHalfEven(lot.rest, lot.digits), m_documentId,
                          QStringLiteral("Истек срок реализации")});
        tx.commit();
    } catch (const dao::Error &e) {
        exclaim(saveErrorText(QStringLiteral("документе"), e));
        m_documentId = 0;
        m_headerSaved = false;
        m_dialogResult = false;
        m_modified = true;
    }
}

// ---------------------------------------------------------------- execute or draft

QDate DocumentController::headerDate() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].control == ControlKind::Date)
            return m_values[i].date;
    return m_today;
}

QString DocumentController::headerDateText() const
{
    return headerDate().toString(QStringLiteral("dd.MM.yyyy"));
}

bool DocumentController::confirm()
{
    m_afterClose = nullptr;
    const DocumentTables &t = documentTables(m_kind);
    if (m_kind == core::kind::Norms && (m_copy || m_copyWrittenAtLoad))
        m_modified = true;  // a copy made at opening is stored even unchanged
    // A receipt moved to another date is stored in one transaction: its
    // header, the dates of its lots, their use-by dates and its status. The
    // transaction stays open until the status is stored; a failure, or
    // "Отмена" at the status question, leaves the receipt as it was.
    std::optional<dao::Transaction> dateChange;
    auto keepEdits = [this, &dateChange](bool ok) {
        if (!ok && dateChange) {
            m_modified = true;
            m_headerSaved = false;
        }
        return ok;
    };
    if (m_modified) {
        bool dateMoved = false;
        if (m_kind == core::kind::Receipts && m_documentId != 0) {
            const core::Lookup stored = core::lookupValue(
                m_db, QStringLiteral("SELECT rdate FROM receipt WHERE id = ?"), QStringLiteral("rdate"), {m_documentId});
            if (stored.outcome == core::Lookup::Outcome::Failed) {
                exclaim(readErrorText(stored.error));
                return false;
            }
            dateMoved = stored.found() && dateOf(stored.value) != headerDate();
        }
        if (dateMoved) {
            try {
                dateChange.emplace(m_db);
            } catch (const dao::Error &e) {
                exclaim(saveErrorText(QStringLiteral("документе"), e));
                return false;
            }
        }
        if (!saveHeader())
            return false;
        if (dateMoved) {
            // The lots of a receipt are received when the receipt is.
            try {
                m_db.execute(QStringLiteral("UPDATE storage SET rddate = ?, rdtime = ? WHERE id_receipt = ?"),
                             {headerDate(), m_values[2].time.toString(QStringLiteral("HH:mm:ss")), m_documentId});
            } catch (const dao::Error &e) {
                exclaim(saveErrorText(QStringLiteral("документе"), e));
                return keepEdits(false);
            }
            if (!recalcLotExpiry())
                return keepEdits(false);
        }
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

    const QString title = t.caption.toLower();
    const bool order = m_kind == core::kind::Orders;
    const QString question = (order ? QStringLiteral("Утвердить ") : QStringLiteral("Выполнить ")) +
                             title + QStringLiteral("? \"Да\" - ") +
                             (order ? QStringLiteral("утвердить") : QStringLiteral("выполнить")) +
                             QStringLiteral(", \"Нет\" - сохранить как черновик, \"Отмена\" - вернуться.");
    const prompts::Answer a = ask(question, prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    if (a == prompts::Answer::Cancel)
        return keepEdits(false);
    const bool execute = a == prompts::Answer::Yes;
    if (!storeStatus(execute))
        return keepEdits(false);
    if (dateChange) {
        try {
            dateChange->commit();
        } catch (const dao::Error &e) {
            exclaim(saveErrorText(QStringLiteral("документе"), e));
            return keepEdits(false);
        }
    }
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
            const core::Lookup d = core::lookupValue(
                db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(t.dateColumn, t.headerTable), t.dateColumn,
                {id});
            if (!d.found())
                exclaim(QStringLiteral("Не удалось прочитать дату документа: меню-требования не перепроведены. ")
                        + d.error);
            else
                requirementHooks().recalcBatches(db, dateOf(d.value), skipDayMenu);
        }
        if (kind == core::kind::Expense && posted && !execute && requirementHooks().openRequirementJournal)
            requirementHooks().openRequirementJournal();
    };
    return true;
}

bool DocumentController::storeStatus(bool execute)
{
    const DocumentTables &t = documentTables(m_kind);
    const int status = execute ? -1 : 0;
    try {
        dao::Transaction tx(m_db);
        m_db.execute(QStringLiteral("UPDATE %1 SET status = ? WHERE id = ?").arg(t.headerTable), {status, m_documentId});
        if (m_db.changes() == 0)
            throw dao::Error(QStringLiteral("Строка документа не найдена."));
        if (m_kind == core::kind::Expense) {
            if (execute)
                m_db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id = ?"),
                             {headerDate(), m_documentId});
            requirement::followExpenseStatus(m_db, m_documentId, execute);
        }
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
    if (!core::options(&m_db).autoWriteOffOff && requirementHooks().writeOffExpiredStock) {
        const int writeOff = requirementHooks().writeOffExpiredStock(m_db);
        if (writeOff > 0 && requirementHooks().showDocument)
            requirementHooks().showDocument(core::kind::WriteOffs, writeOff);
    }
    const core::Lookup consumers = core::lookupValue(m_db,
                                                     QStringLiteral("SELECT sum(q.quantity) AS q FROM day_menu_point AS d, "
                                                                    "quantity_eating AS q WHERE q.id_day_menu_point = d.id "
                                                                    "AND d.id_day_menu = ?"),
                                                     QStringLiteral("q"), {id});
    if (consumers.outcome == core::Lookup::Outcome::Failed) {
        exclaim(readErrorText(consumers.error));
        return false;
    }
    if (consumers.value.toDouble() == 0) {
        exclaim(QStringLiteral("Сначала введите количество питающихся."));
        return false;
    }
    m_dialogResult = true;
    m_modified = false;
    m_headerSaved = false;
    dao::Database &db = m_db;
    m_afterClose = [&db, id, day, requirementsOf] {
        QDate dateToStore = day;
        try {
            dao::Transaction tx(db);
            const int idEx = intOf(core::valueOrThrow(
                db, QStringLiteral("SELECT r.id_ex AS id_ex FROM menutm AS m, menutr AS r WHERE m.ID_day_menu = ? AND "
                                   "r.idm = m.idm ORDER BY m.IDTM"),
                QStringLiteral("id_ex"), {id}));
            if (idEx > 0) {
                const QDate expenseDate = dateOf(core::valueOrThrow(
                    db, QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), QStringLiteral("ddate"), {idEx}));
                if (expenseDate.isValid() && expenseDate != day) {
                    if (ask(QStringLiteral("Дата утвержденного документа меню на день должна соответствовать дате "
                                           "утвержденного документа расхода. Изменить дату у всех связанных "
                                           "документов? \"Да\" - изменить, \"Нет\" - оставить прежней."),
                            prompts::Buttons::YesNo, prompts::Icon::Question) == prompts::Answer::Yes) {
                        db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ? WHERE id IN (SELECT id_ex FROM "
                                                  "menutr WHERE idm IN (") + requirementsOf + QStringLiteral("))"),
                                   {day, id});
                        db.execute(QStringLiteral("UPDATE menutr SET date = ?, date_m = ? WHERE idm IN (") +
                                       requirementsOf + QLatin1Char(')'),
                                   {day, day, id});
                    } else {
                        dateToStore = expenseDate;
                    }
                }
            }
            db.execute(QStringLiteral("UPDATE day_menu SET ddate = ? WHERE id = ?"), {dateToStore, id});
            tx.commit();
        } catch (const dao::Error &e) {
            exclaim(saveErrorText(QStringLiteral("документе"), e));
            return;
        }
        const RequirementHooks &h = requirementHooks();
        struct Req {
            int idm;
            QDate date;
            bool approved;
        };
        std::vector<Req> reqs;
        try {
            for (dao::Recordset rs = db.snapshot(
                     QStringLiteral("SELECT r.idm AS idm, r.date AS date, r.status AS status FROM menutm AS m JOIN "
                                    "menutr AS r ON r.idm = m.idm WHERE m.ID_day_menu = ? ORDER BY r.status, m.IDTM"),
                     {id});
                 !rs.eof(); rs.moveNext())
                reqs.push_back({int(rs.value(0).toLongLong()), dateOf(rs.value(1)), core::flagValue(rs.value(2), false)});
        } catch (const dao::Error &e) {
            // Not knowing the day's menu-requirements is no reason to calculate another one.
            exclaim(QStringLiteral("Не удалось прочитать меню-требования меню на день: ") + e.message());
            return;
        }
        int chosen = 0;  // 0: a menu-requirement calculated afresh
        if (!reqs.empty()
            && ask(QStringLiteral("Уже есть составленные меню-требования. Создать новый документ "
                                  "меню-требования?"),
                   prompts::Buttons::YesNo, prompts::Icon::Question) != prompts::Answer::Yes) {
            chosen = reqs.front().idm;
            if (reqs.size() > 1) {
                QList<RequirementChoice> choices;
                for (const Req &r : reqs)
                    choices.append({r.date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (") +
                                        (r.approved ? QStringLiteral("Утверждено") : QStringLiteral("Черновик")) +
                                        QLatin1Char(')'),
                                    r.idm});
                chosen = h.pickRequirement ? h.pickRequirement(choices) : 0;
                if (chosen == 0)
                    return;
                if (chosen < 0) {
                    exclaim(QStringLiteral("Не был выбран документ меню-требования."));
                    return;
                }
            }
        }
        if (h.openRequirement)
            h.openRequirement(db, id, chosen);
    };
    return true;
}

void DocumentController::runAfterClose()
{
    auto work = std::move(m_afterClose);
    m_afterClose = nullptr;
    if (work)
        work();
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
    } catch (const dao::Error &) {
    }
}

bool DocumentController::cancel()
{
    removeNormCopy();
    return queryClose();
}

bool DocumentController::recalcLotExpiry()
{
    if (m_kind != core::kind::Receipts || m_documentId == 0)
        return true;
    const core::Count lots =
        core::countRecords(m_db, QStringLiteral("SELECT id FROM storage WHERE id_receipt = ?"), {m_documentId});
    if (!lots.ok) {
        exclaim(readErrorText(lots.error));
        return false;
    }
    if (lots.rows == 0)
        return true;
    if (ask(QStringLiteral("Пересчитать даты реализации продуктов?"), prompts::Buttons::YesNo,
            prompts::Icon::Question) != prompts::Answer::Yes)
        return true;
    const QDate from = headerDate();
    try {
        dao::Transaction tx(m_db);
        std::vector<std::pair<int, QDate>> dates;
        for (dao::Recordset rs = m_db.snapshot(
                 QStringLiteral("SELECT id, id_product FROM storage WHERE id_receipt = ?"), {m_documentId});
             !rs.eof(); rs.moveNext())
            dates.emplace_back(int(rs.value(0).toLongLong()),
                               costing::ExpiryDate(m_db, intOf(rs.value(1)), from));
        for (const auto &[lot, d] : dates)
            m_db.execute(QStringLiteral("UPDATE storage SET date_realization = ? WHERE id = ?"), {d, lot});
        tx.commit();
    } catch (const dao::Error &e) {
        exclaim(saveErrorText(QStringLiteral("документе"), e));
        return false;
    }
    return true;
}

}  // namespace warehouse
