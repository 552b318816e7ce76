#include "editor/roweditormodel.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

namespace editor {

namespace kind = core::kind;

namespace {

// A stored value as the whole number a lookup combo matches on: "0" put in
// front of its text; false when the text is no whole number.
bool wholeNumberOf(const QVariant &v, int *out)
{
    if (v.isNull() || !v.isValid()) {
        *out = 0;
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool() ? -1 : 0;
        return true;
    }
    bool ok = false;
    const double d = (QStringLiteral("0") + v.toString().trimmed()).toDouble(&ok);
    if (!ok)
        return false;
    *out = int(dao::roundHalfEven(d, 0));
    return true;
}

QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    return d;
}

QTime timeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s.right(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    return t;
}

QString withoutStars(QString text)
{
    return text.remove(QLatin1Char('*'));
}

}  // namespace

// --- LoadedRow ---------------------------------------------------------------------

int LoadedRow::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant LoadedRow::value(const QString &name, bool *found) const
{
    const int i = name.isEmpty() ? -1 : indexOf(name);
    if (found)
        *found = i >= 0;
    return i >= 0 ? m_values.at(i) : QVariant();
}

void LoadedRow::set(const QStringList &names, const QVariantList &values)
{
    m_loaded = true;
    m_names = names;
    m_values = values;
}

void LoadedRow::clear()
{
    m_loaded = false;
    m_names.clear();
    m_values.clear();
}

// --- Load query ------------------------------------------------------------------

QString missingRowMessage(bool copy)
{
    return QStringLiteral("Не найдена ") + (copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая"))
           + QStringLiteral(" запись. Обновите окно (F5), выделите другую строку.");
}

LoadQuery BuildLoadQuery(const EditorContext &c)
{
    auto byKey = [&](int tableKind) {
        const QString t = core::TableNames(tableKind);
        return LoadQuery{QStringLiteral("SELECT * FROM \"%1\" WHERE \"%1\".\"%2\" = ?").arg(t, core::IdFields(tableKind)),
                         dao::Params{c.currentRowId}};
    };
    const bool byMeal = c.menuGrouping != core::grouping::ByCategories;
    switch (c.kind) {
    case kind::DayMenus: return byKey(kind::DayMenuLines);  // the day-menu line
    case kind::Receipts: return byKey(kind::StockLots);  // the stock lot of a receipt line
    case kind::WriteOffs: return byKey(kind::WriteOffLines);  // the write-off line
    case kind::Orders: return byKey(kind::OrderLines);  // the order line
    case kind::PrintOptions:
    case kind::CardPrintOptions:
        return {QStringLiteral("SELECT * FROM INF WHERE idlu = 1"), {}};
    case kind::RequirementDishLines: {
        QVariantList v{c.reqEditConsumerTypeId, c.reqEditCardId};
        QString sql = QStringLiteral("SELECT * FROM menutr_point1 WHERE id_type_eating = ? AND id_card = ?");
        if (byMeal) {
            sql += QStringLiteral(" AND id_eating = ?");
            v.append(c.reqEditMealId);
        }
        sql += QStringLiteral(" AND idm1 = ?");
        v.append(c.requirementWorkId);
        return {sql, dao::Params(v)};
    }
    case kind::RequirementProductLines: {
        QVariantList v;
        QString sql;
        if (c.reqEditConsumerTypeId != 0) {
            sql = QStringLiteral("SELECT kol AS k, kolv AS kv, kolN AS n, kolNv AS nv FROM menutr_point1 "
                                 "WHERE id_type_eating = ? AND id_card = ?");
            v = {c.reqEditConsumerTypeId, c.reqEditCardId};
        } else {
            // Every consumer type of the cell summed.
            sql = QStringLiteral("SELECT sum(kol) AS k, sum(kolv) AS kv, sum(kolN) AS n, sum(kolNv) AS nv "
                                 "FROM menutr_point1 WHERE id_card = ?");
            v = {c.reqEditCardId};
        }
        if (byMeal) {
            sql += QStringLiteral(" AND id_eating = ?");
            v.append(c.reqEditMealId);
        }
        sql += QStringLiteral(" AND id_product = ? AND idm1 = ?");
        v.append(c.reqEditProductId);
        v.append(c.requirementWorkId);
        return {sql, dao::Params(v)};
    }
    default:
        if (core::TableNames(c.kind).isEmpty())
            return {};
        return byKey(c.kind);
    }
}

// --- The model ---------------------------------------------------------------------

RowEditorModel::RowEditorModel(dao::Database &db, const EditorContext &context, QObject *parent)
    : QObject(parent), m_db(db), m_ctx(context)
{
}

RowEditorModel::~RowEditorModel() = default;

QString RowEditorModel::okCaption() const
{
    return kind() == kind::Search ? QStringLiteral("Найти далее") : QStringLiteral("OK");
}

bool RowEditorModel::openRow()
{
    m_row.clear();
    const LoadQuery q = BuildLoadQuery(m_ctx);
    m_loadSql = q.sql;
    const bool cell = kind() == kind::RequirementDishLines || kind() == kind::RequirementProductLines;
    const bool needsRow = m_ctx.currentRowId > 0 && kind() != kind::Search && kind() != kind::OutputsByCategory;
    if (!needsRow && !cell)
        return true;
    bool found = false;
    try {
        dao::Recordset rs = m_db.snapshot(q.sql, q.params);
        if (!rs.eof()) {
            QStringList names;
            QVariantList values;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                names.append(rs.fieldName(c));
                values.append(rs.value(c));
            }
            m_row.set(names, values);
            found = true;
        }
    } catch (const dao::Error &e) {
        // A row that cannot be read is no missing row: the editor says why it does not open.
        tellReadFailure(e.message());
        return false;
    }
    if (!found && needsRow) {
        prompts::warning(missingRowMessage(m_ctx.copyFlag));
        return false;
    }
    return true;
}

bool RowEditorModel::load()
{
    if (!hasFieldSet(kind()))
        return false;
    m_loading = true;
    m_modified = m_ctx.copyFlag;
    m_viewOnly = false;
    if (m_ctx.currentRowId == 0)
        m_isCommentLine = false;
    m_editorCategoryId = m_ctx.editorCategoryId;
    if (!openRow()) {
        m_loading = false;
        return false;
    }

    FieldSet set;
    try {
        set = BuildFieldDescriptors(m_db, m_ctx);
    } catch (const dao::Error &e) {
        // The fields of a row are never guessed: the editor does not open.
        tellReadFailure(e.message());
        m_loading = false;
        return false;
    }
    m_fields = set.fields;
    m_events = set.events;
    m_load = set.load;
    m_saveSteps = set.save;
    m_isCommentLine = set.isCommentLine;
    m_isCardLine = set.isCardLine;
    if (set.editorCategoryId)
        m_editorCategoryId = *set.editorCategoryId;

    m_state.clear();
    m_storedChoiceFields.clear();
    for (const FieldDescriptor &d : std::as_const(m_fields)) {
        FieldState f;
        f.label = d.caption;
        f.tag = d.isCombo() ? QStringLiteral("-1") : QString();
        m_state.append(f);
    }
    for (int i = 0; i < fieldCount(); ++i) {
        switch (m_fields.at(i).controlKind) {
        case control::Text: buildText(i); break;
        case control::Lookup: buildLookup(i); break;
        case control::Suggest: buildSuggest(i); break;
        case control::Check: buildCheck(i); break;
        case control::Date: buildDate(i); break;
        case control::Memo:
        case control::SpinNumber:
            buildMemo(i);
            break;
        case control::Time: buildTime(i); break;
        case control::Option: buildOption(i); break;
        default: break;  // headers and labels alone
        }
    }
    afterFields();
    setCaption();
    m_loading = false;
    return true;
}

bool RowEditorModel::storedValue(int i, QVariant *value) const
{
    if (!m_row.isLoaded())
        return false;
    bool found = false;
    *value = m_row.value(m_fields.at(i).column, &found);
    return found;
}

// --- Text boxes --------------------------------------------------------------------

void RowEditorModel::tellReadFailure(const QString &error)
{
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    prompts::warning(core::readFailureText(error));
}

QString RowEditorModel::defaultShare()
{
    QVariant inf;
    try {
        inf = core::valueOrThrow(m_db, QStringLiteral("select type_dou_proc from inf"), QStringLiteral("type_dou_proc"));
    } catch (const dao::Error &e) {
        // No share is proposed on a setting that could not be read.
        tellReadFailure(e.message());
        return QString();
    }
    const double p = inf.isNull() ? 0.0 : dao::readLeadingNumber(inf.toString());
    if (p != 0)
        return dao::numberText(p);
    try {
        const QVariant s = m_db.scalar(
            QStringLiteral("select sum(iif(status = 0, proz1, proz2)) as s from rasps_call"));
        const double sum = dao::numberValue(s);
        if (sum > 0 && sum < 100)
            return core::displayTextOf(s);
    } catch (const dao::Error &) {
        // no shares to sum: the whole day, as for a new database
    }
    return QStringLiteral("100");
}

void RowEditorModel::buildText(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    f.locked = d.readOnly == 1;
    if (kind() == kind::Vitamins && m_ctx.vitaminEditLimited)
        f.enabled = false;
    if ((kind() == kind::StockLots || kind() == kind::Receipts) && d.column == QLatin1String("sum_NDS"))
        f.enabled = false;
    f.maxLength = d.maxLengthOrList;
    // A text box takes no more characters than its column holds.
    if (f.maxLength == 0 && !d.isVitamin())
        f.maxLength = textColumnLength(m_db, core::TableNames(editedTableKind(kind())), d.column);

    bool shareDone = false;
    if (m_ctx.currentRowId < 1) {
        if (kind() == kind::DayMenus)
            m_eatersCountTaken = false;
        if (kind() == kind::StockLots || kind() == kind::Expense || kind() == kind::WriteOffs || kind() == kind::Orders)
            f.text.clear();
        if (d.numberKind > 0)
            f.text = QStringLiteral("0");
        if (isField(i, u"days"))
            f.text = QStringLiteral("10");
        if (d.zeroWhenBlank)
            f.text = QStringLiteral("0");
        if (kind() == kind::RequirementDishLines || kind() == kind::RequirementProductLines) {
            QVariant v;
            if (storedValue(i, &v)) {
                f.text = core::displayTextOf(v);
                f.tag = f.text;
            }
        }
        if (isField(i, u"vih_kol"))
            f.text = QStringLiteral("100");
        if (kind() == kind::PhysiologicalNorms && d.isVitamin())
            f.text = QStringLiteral("0");
        if (kind() == kind::MenuTypes && isField(i, u"sumdolpotr")) {
            f.text = defaultShare();
            shareDone = true;
        }
    }

    if (!shareDone && m_ctx.currentRowId > 0 && m_row.isLoaded()) {
        QVariant v;
        if (d.zeroWhenBlank) {
            if (storedValue(i, &v)) {
                f.text = v.isNull() ? QStringLiteral("0") : core::displayTextOf(v);
                f.tag = core::displayTextOf(v);
            }
        } else if (kind() == kind::MenuTypes && d.column.isEmpty()) {
            f.text = f.tag = QStringLiteral("0");
        } else if (kind() == kind::DayMenus && d.column == QLatin1String("quantity")) {
            m_eatersCountTaken = false;
            showEatersCount();
        } else if (storedValue(i, &v)) {
            f.text = f.tag = core::displayTextOf(v);
        }

        if ((kind() == kind::Expense || kind() == kind::WriteOffs) && isField(i, u"unit"))
            f.text = f.tag = m_ctx.selectedLineText3;
        if ((kind() == kind::Expense || kind() == kind::WriteOffs) && isField(i, u"IDSS"))
            showLotStorageName();
        if (isField(i, u"vih_kol")) {
            const QVariant w = m_row.value(QStringLiteral("vih_kol"));
            f.text = f.tag = (w.isNull() || w.toDouble() == 0) ? QStringLiteral("100") : core::displayTextOf(w);
        }
        if (isField(i, u"brutto") || isField(i, u"netto")) {
            // Weights for a dish weight other than 100 g are stored apart.
            const bool per100 = field(u"vih_kol").text == QLatin1String("100");
            const QString column = per100 ? d.column : d.column + QLatin1Char('2');
            bool found = false;
            const QVariant w = m_row.value(column, &found);
            if (found)
                f.text = f.tag = w.isNull() ? QStringLiteral("0") : core::displayTextOf(w);
        }
        if (d.isVitamin() && (kind() == kind::PhysiologicalNorms || kind() == kind::Products)) {
            const QString sql = kind() == kind::PhysiologicalNorms
                                    ? QStringLiteral("select kol as v from fnorms_vit where idf = ? and id_vitamin = ?")
                                    : QStringLiteral("select quantity as v from vitamin_quantity where id_product = ? "
                                                     "and id_vitamin = ?");
            f.text = QStringLiteral("0");
            try {
                const QVariant id = core::valueOrThrow(m_db, QStringLiteral("select id from vitamin where shname = ?"),
                                                       QStringLiteral("id"), {d.vitaminShortName()});
                dao::Recordset rs = m_db.snapshot(sql, {m_ctx.currentRowId, id});
                if (!rs.eof()) {
                    const QVariant v2 = rs.value(0);
                    f.text = f.tag = v2.isNull() ? QStringLiteral("0") : core::displayTextOf(v2);
                }
            } catch (const dao::Error &e) {
                tellReadFailure(e.message());
            }
        }
    }

    if (i == core::ColumnNumbers(kind()))
        m_recordName = f.text;
    // The sum of a loaded line is its quantity times its price, rounded.
    if (d.column == QLatin1String("sum") && hasField(u"quantity") && hasField(u"cost") && m_row.isLoaded() &&
        m_ctx.currentRowId > 0) {
        bool fq = false, fp = false;
        const QVariant q = m_row.value(m_fields.at(fieldIndex(u"quantity")).column, &fq);
        const QVariant p = m_row.value(m_fields.at(fieldIndex(u"cost")).column, &fp);
        if (fq && fp && !q.isNull() && !p.isNull())
            f.text = dao::numberText(dao::roundHalfEven(q.toDouble() * p.toDouble(), m_ctx.roundingDigits));
    }
    if (kind() == kind::OutputsByCategory)
        f.text = QStringLiteral("0");
}

void RowEditorModel::showEatersCount()
{
    const int i = fieldIndex(u"quantity");
    if (i < 0)
        return;
    try {
        dao::Recordset rs = m_db.snapshot(
            QStringLiteral("select quantity from quantity_eating where id_type_eating = ? and id_day_menu_point = ?"),
            {selectedItemData(u"id_type_eating"), m_ctx.currentRowId});
        if (!rs.eof()) {
            const QVariant q = rs.value(0);
            m_state[i].text = core::displayTextOf(q);
            if (!m_eatersCountTaken) {
                m_loadedEatersCount = core::itemDataOf(q);
                m_eatersCountTaken = true;
            }
        }
    } catch (const dao::Error &e) {
        tellReadFailure(e.message());
    }
}

void RowEditorModel::showLotStorageName()
{
    FieldState *storage = findState(u"IDSS");
    if (!storage)
        return;
    const core::Lookup name = core::readValue(
        m_db, QStringLiteral("select ss.name as name from storages as ss, storage as s where s.IDSS = ss.IDSS and s.id = ?"),
        QStringLiteral("name"), {selectedItemData(u"id_storage")});
    if (!name.found())
        return;  // no such lot: the box keeps its text
    storage->text = core::displayTextOf(name.value);
}

// --- Combo boxes -------------------------------------------------------------------

void RowEditorModel::select(int i, int index, bool writeTag)
{
    FieldState &f = m_state[i];
    f.currentIndex = index;
    f.text = index >= 0 && index < f.items.size() ? f.items.at(index).text : QString();
    if (writeTag)
        f.tag = QString::number(index);
}

bool RowEditorModel::selectItemData(int i, int value, bool writeTag)
{
    const FieldState &f = m_state.at(i);
    for (int k = 0; k < f.items.size(); ++k) {
        if (f.items.at(k).itemData == value) {
            select(i, k, writeTag);
            if (m_loading && !m_presetFields.contains(i))
                m_presetFields.append(i);
            return true;
        }
    }
    return false;
}

int RowEditorModel::selectedItemData(int i) const
{
    if (i < 0 || i >= fieldCount())
        return 0;
    const FieldState &f = m_state.at(i);
    return f.currentIndex >= 0 && f.currentIndex < f.items.size() ? f.items.at(f.currentIndex).itemData : 0;
}

void numberDuplicateTexts(QList<core::ComboItem> &items)
{
    for (int a = 0; a < items.size(); ++a) {
        const QString t = items.at(a).text;
        if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')))
            continue;
        int n = 1;
        for (int b = a + 1; b < items.size(); ++b) {
            if (items.at(b).text != t)
                continue;
            ++n;
            items[b].text = t + QStringLiteral(" [%1]").arg(n);
            if (n == 2)
                items[a].text = t + QStringLiteral(" [1]");
        }
    }
}

core::ListArgs RowEditorModel::listArgs() const
{
    core::ListArgs a;
    a.rowId = m_ctx.currentRowId;
    a.copy = m_ctx.copyFlag;
    a.cardId = m_ctx.editorCardId;
    a.categoryId = m_editorCategoryId;
    a.windowKind = m_ctx.searchKind;
    a.today = m_ctx.today;
    return a;
}

void RowEditorModel::buildLookup(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    const int k = kind();
    // Opened from the card window, a line's dish is fixed.
    const bool dishBox = (k == kind::Recipes && isField(i, u"id_card_recipes")) || (k == kind::Outputs && isField(i, u"id_card_recipe"));
    f.locked = dishBox && m_ctx.lineEditFromCardWindow ? true : d.readOnly == 1;

    // The list.
    core::ListArgs args = listArgs();
    if (k == kind::PlanMenu) {
        args.id1 = isField(i, u"id_day") ? m_ctx.editorParentId : 0;
        f.items = core::lookupListItems(&m_db, d.maxLengthOrList, args);
    } else if (k == kind::DayMenus && d.column == QLatin1String("id_type_eating")) {
        // The consumer types of the day menu's menu types only.
        QStringList terms;
        for (const QString &part : m_ctx.dayMenuTitle.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const int star = part.indexOf(QLatin1Char('*'));
            if (star < 0)
                continue;
            bool ok = false;
            const int id = part.left(star).trimmed().toInt(&ok);
            if (ok)
                terms.append(QStringLiteral("id_type_menu=%1").arg(id));
        }
        if (!terms.isEmpty())
            args.whereText = QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
        f.items = core::lookupListItems(&m_db, d.maxLengthOrList, args);
    } else if (d.maxLengthOrList >= 0) {
        f.items = core::lookupListItems(&m_db, d.maxLengthOrList, args);
    }
    if (isField(i, u"id_MainCard"))
        numberDuplicateTexts(f.items);

    // Presets before the stored value is looked for.
    if (isField(i, u"id_type_meal") && m_ctx.editorParentId2 >= 0 && m_ctx.editorParentId2 < f.items.size())
        select(i, m_ctx.editorParentId2, false);
    if (isField(i, u"id_receptur") && !f.items.isEmpty())
        select(i, 0, false);
    if ((k == kind::FixedPlanCosts || k == kind::DishVolume) && isField(i, u"id_type_eating"))
        selectItemData(i, m_ctx.editorParentId2);

    if (m_ctx.currentRowId > 0 && m_row.isLoaded()) {
        f.tag = QStringLiteral("-1");
        QVariant stored;
        const bool hasStored = storedValue(i, &stored);
        int v = 0;
        const bool numeric = hasStored && wholeNumberOf(stored, &v);
        const bool categoryOfDayMenu = k == kind::DayMenus && isField(i, u"id_eating") && m_ctx.menuGrouping == core::grouping::ByCategories;
        const bool searchable = v > 0 || !numeric || k == kind::Users || k == kind::SeasonalLosses || categoryOfDayMenu;
        if (searchable) {
            for (int p = 0; p < f.items.size(); ++p) {
                const core::ComboItem &item = f.items.at(p);
                bool match;
                if (k == kind::PlanMenu && isField(i, u"id_type_menu"))
                    match = item.itemData == m_ctx.editorParentId;
                else if (isField(i, u"gname"))
                    match = item.text == m_ctx.selectedRowCaption;
                else if (categoryOfDayMenu)
                    match = item.itemData == m_editorCategoryId;
                else if (k == kind::Expense && isField(i, u"id_storage"))
                    match = item.itemData == m_ctx.selectedLineId;
                else
                    match = numeric && item.itemData == v;
                if (match) {
                    select(i, p, true);
                    m_storedChoiceFields.append(i);
                    break;
                }
            }
        }
        if (categoryOfDayMenu) {
            f.tag = QStringLiteral("-1");
            if (!m_ctx.selectedLineText3.isEmpty()) {
                try {
                    selectItemData(i, core::itemDataOf(core::valueOrThrow(
                                          m_db, QStringLiteral("select id from type_meal where tname = ?"),
                                          QStringLiteral("id"), {m_ctx.selectedLineText3})));
                } catch (const dao::Error &e) {
                    tellReadFailure(e.message());
                }
            }
        }
        if (k == kind::DayMenus && isField(i, u"id_type_eating")) {
            f.tag = QStringLiteral("-1");
            if (m_ctx.editorParentId > 0)
                selectItemData(i, m_ctx.editorParentId);
        }
        if (k == kind::StockLots && isField(i, u"id_product") && numeric && v > 0) {
            m_loadedProductId = v;
            f.tag = QString::number(v);
        }
    }

    // Presets that hold for new and stored rows alike.
    if (k == kind::Outputs && isField(i, u"id_card_recipe"))
        selectItemData(i, m_ctx.parentRowId);
    if (k == kind::OutputsByCategory && isField(i, u"namev"))
        selectItemData(i, m_ctx.outputCategoryId);
    if (k == kind::OutputsByCategory && isField(i, u"shnamev"))
        selectItemData(i, m_ctx.outputConsumerTypeId);
    if (k == kind::SeasonalLosses && isField(i, u"id_product"))
        selectItemData(i, m_ctx.editorParentId2);
    if (isField(i, u"group")) {
        if (f.currentIndex < 0 && !f.items.isEmpty())
            select(i, 0, false);
        if (f.currentIndex >= 0)
            m_editorCategoryId = selectedItemData(i);
    } else if (k == kind::DayMenus && isField(i, u"id_eating")) {
        if (f.currentIndex >= 0)
            m_editorCategoryId = selectedItemData(i);
    } else {
        m_editorCategoryId = -1;
    }

    if (i == core::ColumnNumbers(k))
        m_recordName = f.text;
}

void RowEditorModel::buildSuggest(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    f.locked = d.readOnly == 1;
    f.items = core::lookupListItems(&m_db, d.maxLengthOrList, listArgs());
    QVariant v;
    if (m_ctx.currentRowId > 0 && storedValue(i, &v))
        f.text = f.tag = v.isNull() ? QString() : v.toString();
    if (i == core::ColumnNumbers(kind()))
        m_recordName = f.text;
}

// --- Other controls -----------------------------------------------------------------

void RowEditorModel::buildCheck(int i)
{
    FieldState &f = m_state[i];
    if (m_ctx.currentRowId < 1 || !m_row.isLoaded())
        return;  // a new row starts cleared
    if (kind() == kind::PrintOptions || kind() == kind::CardPrintOptions) {
        f.checkCaption = m_fields.at(i).caption;
        if (m_ctx.printOptionsVariant != 0) {
            f.checked = m_ctx.printOptionsVariant == i;
            f.tag = f.checked ? QStringLiteral("1") : QStringLiteral("0");
            return;
        }
        // the nested dishes' boxes show what INF holds (the others follow allPrint and out)
        QVariant v;
        if (storedValue(i, &v)) {
            f.checked = isStoredYes(v);
            f.tag = f.checked ? QStringLiteral("1") : QStringLiteral("0");
        }
        return;
    }
    QVariant v;
    if (storedValue(i, &v)) {
        f.checked = isStoredYes(v);
        f.tag = f.checked ? QStringLiteral("1") : QStringLiteral("0");
    }
}

void RowEditorModel::buildDate(int i)
{
    FieldState &f = m_state[i];
    if (m_ctx.currentRowId < 1) {
        f.date = kind() == kind::StockLots && m_ctx.periodEndDate.isValid() ? m_ctx.periodEndDate : m_ctx.today;
        return;
    }
    f.date = m_ctx.today;
    QVariant v;
    if (!storedValue(i, &v))
        return;
    const QDate d = v.isNull() ? QDate() : dateOf(v);
    if (d.isValid()) {
        f.date = d;
        f.tag = d.toString(QStringLiteral("dd.MM.yyyy"));
    } else {
        f.tag = m_ctx.today.toString(QStringLiteral("dd.MM.yyyy"));
    }
}

void RowEditorModel::buildMemo(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    f.locked = d.readOnly == 1 || d.controlKind == control::SpinNumber;
    f.maxLength = d.maxLengthOrList;
    if (f.maxLength == 0)
        f.maxLength = textColumnLength(m_db, core::TableNames(editedTableKind(kind())), d.column);
    QVariant v;
    if (m_ctx.currentRowId > 0 && storedValue(i, &v))
        f.text = f.tag = v.isNull() ? QString() : core::displayTextOf(v);
    if (i == core::ColumnNumbers(kind()))
        m_recordName = f.text;
}

void RowEditorModel::buildTime(int i)
{
    FieldState &f = m_state[i];
    f.time = QTime(0, 0);
    if (m_ctx.currentRowId < 1) {
        if (isField(i, u"time1") || isField(i, u"time2")) {
            // The time entered most often before.
            const bool entered = isField(i, u"time1");
            const QString column = entered ? QStringLiteral("time1") : QStringLiteral("time2");
            f.time = entered ? QTime(8, 0) : QTime(8, 5);
            try {
                dao::Recordset rs = m_db.snapshot(QStringLiteral("select count(id) as cc, %1 as t from vitamin_report "
                                                                 "group by %1 order by count(id) desc")
                                                      .arg(column));
                if (!rs.eof() && timeOf(rs.value(1)).isValid())
                    f.time = timeOf(rs.value(1));
            } catch (const dao::Error &) {
                // no journal to learn from: the usual time above stands
            }
        } else {
            f.time = m_ctx.now;
        }
        return;
    }
    QVariant v;
    if (storedValue(i, &v) && !v.isNull()) {
        const QTime t = timeOf(v);
        if (t.isValid()) {
            f.time = t;
            f.tag = t.toString(QStringLiteral("HH:mm:ss"));
        }
    }
}

void RowEditorModel::buildOption(int i)
{
    FieldState &f = m_state[i];
    if (m_ctx.currentRowId < 1) {
        if (isField(i, u"exact"))
            f.checked = true;
        else if (isField(i, u"interval"))
            f.checked = false;
        return;
    }
    QVariant v;
    if (storedValue(i, &v)) {
        f.checked = isStoredYes(v);
        f.tag = f.checked ? QStringLiteral("1") : QStringLiteral("0");
    }
}

// --- After the fields ----------------------------------------------------------------

// The steps that need every field: what every kind does, then the kind's
// own (its KindLoad): presets from the opener, the values a new row starts
// with, what the load remembers for the save.
void RowEditorModel::afterFields()
{
    // The dish category the card lists follow: none unless the kind's
    // steps take one.
    m_editorCategoryId = -1;
    if (m_load && m_load->afterFields)
        m_load->afterFields(*this);
}

// The kinds' steps after the fields, each reaching the fields by name.
struct KindLoadRules {
    static bool isNewRow(const RowEditorModel &m) { return m.m_ctx.currentRowId == 0; }

    // Exact value or interval, as the row stores it.
    static void exactOrInterval(RowEditorModel &m, QStringView exactBox, QStringView low, QStringView high)
    {
        const int exactOption = m.fieldIndex(u"exact");
        const int intervalOption = m.fieldIndex(u"interval");
        const int exact = m.fieldIndex(exactBox);
        const int from = m.fieldIndex(low);
        const int to = m.fieldIndex(high);
        const bool interval = m.m_ctx.currentRowId >= 1 && isStoredYes(m.m_row.value(QStringLiteral("status")));
        if (exactOption >= 0 && intervalOption >= 0 && exact >= 0 && from >= 0 && to >= 0) {
            m.m_state[intervalOption].checked = interval;
            m.m_state[exactOption].checked = !interval;
            m.m_state[exact].enabled = !interval;
            m.m_state[from].enabled = interval;
            m.m_state[to].enabled = interval;
        }
    }
    static void dishVolume(RowEditorModel &m) { exactOrInterval(m, u"objem", u"objemMin", u"objemMax"); }
    static void nutrientDistribution(RowEditorModel &m) { exactOrInterval(m, u"proz", u"proz1", u"proz2"); }

    // A new priced line starts with no quantity, price and sum.
    static void pricedLine(RowEditorModel &m)
    {
        if (!isNewRow(m))
            return;
        for (QStringView name : {u"quantity", u"cost", u"sum"})
            if (FieldState *f = m.findState(name))
                f->text = QStringLiteral("0");
    }
    // A new lot: the product and the storage chosen in the stock list.
    static void stockLot(RowEditorModel &m)
    {
        pricedLine(m);
        if (!isNewRow(m))
            return;
        m.selectItemData(u"id_product", m.m_ctx.editorCardId);
        if (m.m_ctx.storageId > 0)
            m.selectItemData(u"IDSS", m.m_ctx.storageId);
    }

    // A plan-menu cell: a new one's category or meal, a stored one's
    // category for the card lists, a new one's menu type and day.
    static void planMenuLine(RowEditorModel &m)
    {
        const int group = m.fieldIndex(u"group");
        if (isNewRow(m) && group >= 0 && !m.m_state.at(group).items.isEmpty()) {
            if (m.m_ctx.presetMealId == -1)
                m.select(group, 0, false);
            else
                m.selectItemData(group, m.m_ctx.presetMealId, false);
        }
        if (!isNewRow(m) && group >= 0 && m.m_state.at(group).currentIndex >= 0)
            m.m_editorCategoryId = m.selectedItemData(group);
        if (isNewRow(m)) {
            m.selectItemData(u"id_type_menu", m.m_ctx.editorParentId);
            m.selectItemData(u"id_day", m.m_ctx.editorCardId);
        }
    }
    // A day-menu line grouped by categories: its category for the card lists.
    static void dayMenuLine(RowEditorModel &m)
    {
        const int category = m.fieldIndex(u"id_eating");
        if (m.m_ctx.menuGrouping == core::grouping::ByCategories && category >= 0
            && m.m_state.at(category).currentIndex >= 0)
            m.m_editorCategoryId = m.selectedItemData(category);
    }

    // The print choices stored in INF. A stored choice is the position of
    // its check box: 1 to 3 which cards, out + 4 the calculation.
    static void printChoices(RowEditorModel &m)
    {
        if (m.m_ctx.printOptionsVariant == 0) {
            try {
                const QVariant all = core::valueOrThrow(m.m_db, QStringLiteral("select allPrint from inf where idlu = 1"),
                                                        QStringLiteral("allPrint"));
                const int a = core::itemDataOf(all);
                if (a >= 1 && a < m.fieldCount() && m.m_fields.at(a).controlKind == control::Check)
                    m.m_state[a].checked = true;
                if (m.hasField(u"per100")) {  // the calculation choices of the list's print
                    const QVariant out = core::valueOrThrow(m.m_db, QStringLiteral("select out from inf where idlu = 1"),
                                                            QStringLiteral("out"));
                    const int o = out.toString().isEmpty() ? -1 : core::itemDataOf(out) + 4;
                    if (o >= 5 && o < m.fieldCount() && m.m_fields.at(o).controlKind == control::Check)
                        m.m_state[o].checked = true;
                }
            } catch (const dao::Error &e) {
                // The stored print choices are not shown as none chosen.
                m.tellReadFailure(e.message());
            }
        }
        m.m_modified = true;
        m.m_ctx.printOptionsVariant = 0;
    }

    // A new product takes the values most products share.
    static void products(RowEditorModel &m)
    {
        if (!isNewRow(m) || !m.hasField(u"rule_okr"))
            return;
        auto mostCommon = [&](QStringView field, const char *sql) {
            try {
                dao::Recordset rs = m.m_db.snapshot(QString::fromUtf8(sql));
                if (!rs.eof())
                    m.selectItemData(field, core::itemDataOf(rs.value(1)));
            } catch (const dao::Error &) {
                // nothing shared to offer: the box stays unchosen for the user
            }
        };
        mostCommon(u"time_period", "select count(id), time_period from products group by time_period order by count(id) desc");
        mostCommon(u"id_ed_izmer", "select count(id), id_ed_izmer from products group by id_ed_izmer order by count(id) desc");
        m.selectItemData(u"id_product_group", m.m_ctx.editorParentId);
        mostCommon(u"rule_okr", "select count(id), rule_okr from products where not rule_okr is null group by rule_okr "
                                "order by count(id) desc");
    }

    // Norms: the consumer type and group of a new norm, and its norm.
    static void norms(RowEditorModel &m)
    {
        const int group = m.fieldIndex(u"gname");
        if (group < 0 || !m.hasField(u"norm"))
            return;
        if (isNewRow(m)) {
            m.selectItemData(u"id_type_eating", m.m_ctx.editorParentId);
            const QList<core::ComboItem> &items = m.m_state.at(group).items;
            for (int p = 0; p < items.size(); ++p)
                if (items.at(p).text == m.m_ctx.selectedLineText) {
                    m.select(group, p, true);
                    break;
                }
        } else {
            m.m_loadedGroupIndex = m.m_state.at(group).currentIndex;
        }
        m.fillNormByGroup();
    }

    // The dish of an output, the menu type of a plan day.
    static void outputs(RowEditorModel &m) { m.selectItemData(u"id_card_recipe", m.m_ctx.editorParentId); }
    static void plannedDays(RowEditorModel &m) { m.selectItemData(u"id_type_menu", m.m_ctx.editorParentId); }

    // A new row under the master rows the opener passed.
    static void vitaminContents(RowEditorModel &m)
    {
        if (isNewRow(m))
            m.selectItemData(u"id_product", m.m_ctx.editorCardId);
    }
    static void substitutes(RowEditorModel &m)
    {
        if (!isNewRow(m))
            return;
        m.selectItemData(u"id_product", m.m_ctx.editorParentId);
        m.selectItemData(u"id_product_replace", m.m_ctx.editorCardId);
    }

    // Recipe lines: a new one's dish, and what the variant choice was at
    // opening.
    static void recipeLine(RowEditorModel &m)
    {
        if (isNewRow(m))
            m.selectItemData(u"id_card_recipes", m.m_ctx.editorCardId);
        FieldState *main = m.findState(u"id_MainCard");
        if (!main || !m.hasField(u"isVariant") || !m.hasField(u"isComment"))
            return;
        m.m_loadedIsVariant = m.field(u"isVariant").checked;
        m.m_loadedMainItemId = m.selectedItemData(u"id_MainCard");
        main->enabled = m.field(u"isComment").checked || m.field(u"isVariant").checked;
    }

    // The search dialog starts with an empty search text.
    static void search(RowEditorModel &m)
    {
        if (FieldState *text = m.findState(u"text"))
            text->text.clear();
    }

    // Captions other than the kind's title and the row's name.
    static QString organisationCaption(const RowEditorModel &m)
    {
        return withoutStars(core::SingularTitles(core::kind::Organisation) + QStringLiteral(": ") + m.m_recordName);
    }
    static QString vitaminJournalCaption(const RowEditorModel &m)
    {
        return core::SingularTitles(core::kind::VitaminJournal) + QStringLiteral(": ")
               + withoutStars(m.field(u"id_cards_recipes").text);
    }
    static QString printCaption(const RowEditorModel &)
    {
        return withoutStars(core::SingularTitles(core::kind::PrintOptions));
    }
    static QString outputsByCategoryCaption(const RowEditorModel &) { return QStringLiteral("Выход по категориям блюд"); }
    static QString requirementDishCaption(const RowEditorModel &m)
    {
        return withoutStars(core::LookupValue(m.m_db, QStringLiteral("select cname from card_recipes where id = ?"),
                                              QStringLiteral("cname"), {m.m_ctx.reqEditCardId})
                                .toString());
    }
    static QString requirementProductCaption(const RowEditorModel &m)
    {
        return QStringLiteral("Продукт: ")
               + withoutStars(core::LookupValue(m.m_db, QStringLiteral("select pname from products where id = ?"),
                                                QStringLiteral("pname"), {m.m_ctx.reqEditProductId})
                                  .toString());
    }
    static QString searchCaption(const RowEditorModel &m) { return QStringLiteral("Найти: ") + m.m_ctx.searchWindowCaption; }
};

namespace kindload {

const KindLoad dishVolume{.afterFields = KindLoadRules::dishVolume};
const KindLoad nutrientDistribution{.afterFields = KindLoadRules::nutrientDistribution};
const KindLoad pricedLine{.afterFields = KindLoadRules::pricedLine};
const KindLoad stockLot{.afterFields = KindLoadRules::stockLot};
const KindLoad planMenuLine{.afterFields = KindLoadRules::planMenuLine};
const KindLoad dayMenuLine{.afterFields = KindLoadRules::dayMenuLine};
const KindLoad printChoices{.afterFields = KindLoadRules::printChoices, .caption = KindLoadRules::printCaption};
const KindLoad products{.afterFields = KindLoadRules::products};
const KindLoad norms{.afterFields = KindLoadRules::norms};
const KindLoad outputs{.afterFields = KindLoadRules::outputs};
const KindLoad plannedDays{.afterFields = KindLoadRules::plannedDays};
const KindLoad vitaminContents{.afterFields = KindLoadRules::vitaminContents};
const KindLoad substitutes{.afterFields = KindLoadRules::substitutes};
const KindLoad recipeLine{.afterFields = KindLoadRules::recipeLine};
const KindLoad search{.afterFields = KindLoadRules::search, .caption = KindLoadRules::searchCaption};
const KindLoad organisation{.caption = KindLoadRules::organisationCaption};
const KindLoad vitaminJournal{.caption = KindLoadRules::vitaminJournalCaption};
const KindLoad outputsByCategory{.caption = KindLoadRules::outputsByCategoryCaption};
const KindLoad requirementDishLine{.caption = KindLoadRules::requirementDishCaption};
const KindLoad requirementProductLine{.caption = KindLoadRules::requirementProductCaption};

}  // namespace kindload

// The kind's own caption, else its title and the row's name ("Новая" for
// a new row or a copy).
void RowEditorModel::setCaption()
{
    QString caption;
    if (m_load && m_load->caption) {
        caption = m_load->caption(*this);
    } else {
        const QString x = (m_ctx.currentRowId == 0 || m_ctx.copyFlag) ? QStringLiteral("Новая") : m_recordName;
        caption = withoutStars(core::SingularTitles(kind()) + QStringLiteral(": ") + x);
    }
    m_caption = caption;
    emit captionChanged(m_caption);
}

// --- Queries of the fields -------------------------------------------------------------

int RowEditorModel::fieldIndex(QStringView name) const
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields.at(i).name == name)
            return i;
    return -1;
}

const FieldState &RowEditorModel::field(QStringView name) const
{
    static const FieldState none;
    const int i = fieldIndex(name);
    return i < 0 ? none : m_state.at(i);
}

FieldState *RowEditorModel::findState(QStringView name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_state[i];
}

FieldDescriptor *RowEditorModel::findDescriptor(QStringView name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[i];
}

bool RowEditorModel::selectItemData(QStringView name, int value, bool writeTag)
{
    const int i = fieldIndex(name);
    return i >= 0 && selectItemData(i, value, writeTag);
}

EditorLayout RowEditorModel::layout(const TextWidth &textWidth) const
{
    return layoutFields(kind(), m_fields, textWidth);
}

void RowEditorModel::fillNormByGroup()
{
    FieldState *normBox = findState(u"norm");
    if (!normBox || !hasField(u"gname"))
        return;
    const FieldState &type = field(u"id_type_eating");
    const FieldState &group = field(u"gname");
    FieldState &norm = *normBox;
    if (type.items.isEmpty() || group.items.isEmpty() || type.currentIndex < 0
        || (group.currentIndex < 0 && group.text.isEmpty())) {
        norm.text.clear();
        return;
    }
    if (group.currentIndex < 0)
        return;  // a group typed but not chosen keeps the box
    try {
        dao::Recordset rs = m_db.snapshot(QStringLiteral("select norm from norms where gname = ? and id_type_eating = ?"),
                                          {group.text, selectedItemData(u"id_type_eating")});
        if (!rs.eof())
            norm.text = core::displayTextOf(rs.value(0));
    } catch (const dao::Error &e) {
        tellReadFailure(e.message());
    }
}

// --- Control events --------------------------------------------------------------------

void RowEditorModel::markModified()
{
    if (!m_caption.contains(QLatin1Char('*')) || !m_modified) {
        m_caption += QStringLiteral(" *");
        emit captionChanged(m_caption);
    }
    m_modified = true;
}

void RowEditorModel::setText(int i, const QString &text)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).text == text)
        return;
    m_state[i].text = text;
    if (!m_loading && text != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setCurrentIndex(int i, int index)
{
    if (i < 0 || i >= fieldCount())
        return;
    FieldState &f = m_state[i];
    if (index < -1 || index >= f.items.size() || (f.currentIndex == index && f.text == (index >= 0 ? f.items.at(index).text : f.text)))
        return;
    select(i, index, false);
    if (!m_loading && QString::number(index) != f.tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setEditText(int i, const QString &text)
{
    if (i < 0 || i >= fieldCount())
        return;
    FieldState &f = m_state[i];
    if (f.text == text)
        return;
    f.text = text;
    if (f.currentIndex >= 0 && (f.currentIndex >= f.items.size() || f.items.at(f.currentIndex).text != text))
        f.currentIndex = -1;
    if (m_fields.at(i).controlKind == control::Suggest && !m_loading && text != f.tag)
        markModified();
}

void RowEditorModel::setChecked(int i, bool checked)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).checked == checked)
        return;
    m_state[i].checked = checked;
    if (m_fields.at(i).controlKind == control::Option && checked) {
        // Option buttons of one editor form one group.
        for (int k = 0; k < fieldCount(); ++k)
            if (k != i && m_fields.at(k).controlKind == control::Option && m_state.at(k).checked) {
                m_state[k].checked = false;
                emit fieldChanged(k);
            }
    }
    if (!m_loading && (checked ? QStringLiteral("1") : QStringLiteral("0")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setDate(int i, const QDate &date)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).date == date)
        return;
    m_state[i].date = date;
    if (!m_loading && date.toString(QStringLiteral("dd.MM.yyyy")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setTime(int i, const QTime &time)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).time == time)
        return;
    m_state[i].time = time;
    if (!m_loading && time.toString(QStringLiteral("HH:mm:ss")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

// --- Leaving ------------------------------------------------------------------------------

bool RowEditorModel::ok()
{
    if (m_saveStep)
        return m_saveStep(*this);
    return SaveRow(m_db, *this, core::options()) != SaveResult::Refused;
}

bool RowEditorModel::askSaveChanges()
{
    switch (prompts::yesNoCancel(QStringLiteral("Сохранить изменения?"), prompts::Icon::Warning)) {
    case prompts::Answer::Yes:
        return ok();  // a refused save keeps the editor open with its edits
    case prompts::Answer::No:
        m_modified = false;
        return true;
    default:
        return false;
    }
}

bool RowEditorModel::cancel()
{
    if (!m_modified)
        return true;
    if (kind() == kind::PrintOptions || kind() == kind::Search || kind() == kind::CardPrintOptions)
        return true;
    return askSaveChanges();
}

bool RowEditorModel::queryClose()
{
    return cancel();
}

}  // namespace editor
