// How each field of the row editor shows its row: the stored value or a
// new row's preset, by the field's control (text boxes, combo boxes, check
// boxes, dates, memos, times and option buttons) and by the field's name
// or marks, never by its place in the set.

#include "editor/roweditormodel.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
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
    // A null counts as the whole number 0 and not as a failure, so buildLookup treats an empty
    // column like a stored 0.
    if (v.isNull() || !v.isValid()) {
        *out = 0;
        return true;
    }
    // True becomes -1, the DAO form of Yes. Booleans are taken here because their text would fail
    // the conversion below.
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool() ? -1 : 0;
        return true;
    }
    // The leading "0" lets an empty text read as 0 and leaves "12" as 12. A negative text fails:
    // "-5" becomes "0-5", which is no number, and the caller then searches without a number.
    bool ok = false;
    const double d = (QStringLiteral("0") + v.toString().trimmed()).toDouble(&ok);
    if (!ok)
        return false;
    *out = int(dao::roundHalfEven(d, 0));
    // A fraction is rounded half to even before it is matched: 2.5 looks for entry 2, 3.5 for
    // entry 4.
    return true;
}

// Typed values are taken as they are. Text is tried as an ISO date on its first 10 characters, so
// a time behind it does no harm, and then as dd.MM.yyyy on the whole text, where a time behind it
// makes the date invalid. An unreadable value gives an invalid date, which the caller must check.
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

// Works like dateOf, but reads the last 8 characters, so a date in front is skipped: "1899-12-30
// 08:05:00" gives 08:05. A short "8:05" fails that pattern and is read by the second one. The
// result is invalid when neither fits.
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

}  // namespace

// --- Text boxes --------------------------------------------------------------------

void RowEditorModel::tellReadFailure(const QString &error)
{
    // Many fields may fail on the same database while one row is shown; the flag keeps that to a
    // single message.
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    prompts::warning(core::readFailureText(error));
}

// The proposed share comes from the setting in inf when it is not 0, otherwise from the sum of the
// shares in rasps_call, otherwise it is 100. Shares of 25 and 35 propose 60; a sum of 0, 100 or
// 120 proposes 100.
QString RowEditorModel::defaultShare()
{
    QVariant inf;
    try {
        inf = core::valueOrThrow(m_db, QStringLiteral("select type_dou_proc from inf"), QStringLiteral("type_dou_proc"));
    } catch (const dao::Error &e) {
        // No share is proposed on a setting that could not be read.
        tellReadFailure(e.message());
        // buildText still counts the share as settled, so the box shows this empty text.
        return QString();
    }
    // A null setting counts as 0 and so leads on to the sum of the shares.
    const double p = inf.isNull() ? 0.0 : dao::readLeadingNumber(inf.toString());
    if (p != 0)
        return dao::numberText(p);
    // Each row of rasps_call adds proz1 when its status is 0 and proz2 otherwise. An error here
    // stays silent, unlike the one above, because 100 is a usable answer.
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

// The text is settled in layers, and a later assignment wins: limits first, then a new row's
// presets or the stored value, then the fields computed or fixed whatever the row holds. The tag
// keeps the text as loaded, so a step that sets only the text leaves the two different.
void RowEditorModel::buildText(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    f.locked = d.readOnly == 1;
    if (kind() == kind::Vitamins && m_ctx.vitaminEditLimited)
        f.enabled = false;
    if ((kind() == kind::StockLots || kind() == kind::Receipts) && d.column == QLatin1String("sum_NDS"))
        f.enabled = false;
    // 0 means the field names no limit of its own, and the column's length is used instead.
    // Vitamin fields are left out of that: norms and products keep their amounts in separate
    // tables, not in a column of the edited row.
    f.maxLength = d.maxLengthOrList;
    // A text box takes no more characters than its column holds.
    if (f.maxLength == 0 && !d.isVitamin())
        f.maxLength = textColumnLength(m_db, core::TableNames(editedTableKind(kind())), d.column);

    bool shareDone = false;
    // The presets run from general to special, so their order matters: a numeric "days" field
    // first gets 0 and then 10, and vih_kol ends at 100.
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
        // Lines of these two kinds can have a value to show even without a row id, so storedValue
        // is asked here too and its answer replaces the preset.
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
                // A null is shown as 0, but the tag takes the null's own display text, so the two
                // can differ for this field.
                f.text = v.isNull() ? QStringLiteral("0") : core::displayTextOf(v);
                f.tag = core::displayTextOf(v);
            }
        } else if (kind() == kind::MenuTypes && d.column.isEmpty()) {
            f.text = f.tag = QStringLiteral("0");
        } else if (kind() == kind::DayMenus && d.column == QLatin1String("quantity")) {
            // Clearing the flag first makes the count read next the loaded one, in place of any
            // remembered for an earlier row.
            m_eatersCountTaken = false;
            showEatersCount();
        } else if (storedValue(i, &v)) {
            f.text = f.tag = core::displayTextOf(v);
        }

        // The unit belongs to the line selected in the list, so it replaces whatever the branches
        // above found.
        if ((kind() == kind::Expense || kind() == kind::WriteOffs) && isField(i, u"unit"))
            f.text = f.tag = m_ctx.selectedLineText3;
        if ((kind() == kind::Expense || kind() == kind::WriteOffs) && isField(i, u"IDSS"))
            showLotStorageName();
        // A dish weight of null or 0 is shown as 100. The weights below read this box's text to
        // choose their column, so vih_kol has to be built before brutto and netto.
        if (isField(i, u"vih_kol")) {
            const QVariant w = m_row.value(QStringLiteral("vih_kol"));
            f.text = f.tag = (w.isNull() || w.toDouble() == 0) ? QStringLiteral("100") : core::displayTextOf(w);
        }
        if (isField(i, u"brutto") || isField(i, u"netto")) {
            // Weights for a dish weight other than 100 g are stored apart.
            const bool per100 = field(u"vih_kol").text == QLatin1String("100");
            // With a dish weight of 250, a field on column "brutto" reads "brutto2". If the row
            // has no such column, the text set above stays.
            const QString column = per100 ? d.column : d.column + QLatin1Char('2');
            bool found = false;
            const QVariant w = m_row.value(column, &found);
            if (found)
                f.text = f.tag = w.isNull() ? QStringLiteral("0") : core::displayTextOf(w);
        }
        // A vitamin's amount takes two reads: its short name gives the id in vitamin, and that id
        // with the row's id gives the amount.
        if (d.isVitamin() && (kind() == kind::PhysiologicalNorms || kind() == kind::Products)) {
            const QString sql = kind() == kind::PhysiologicalNorms
                                    ? QStringLiteral("select kol as v from fnorms_vit where idf = ? and id_vitamin = ?")
                                    : QStringLiteral("select quantity as v from vitamin_quantity where id_product = ? "
                                                     "and id_vitamin = ?");
            // This 0 stands when the row has no amount for the vitamin or the read fails; the tag
            // is then left alone.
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

    // The name is taken before the two overrides below, which therefore never reach it.
    if (d.namesRow)
        m_recordName = f.text;
    // The sum of a loaded line is its quantity times its price, rounded.
    if (d.column == QLatin1String("sum") && hasField(u"quantity") && hasField(u"cost") && m_row.isLoaded() &&
        m_ctx.currentRowId > 0) {
        // Quantity and price come from the loaded row and not from their boxes, so the order in
        // which the fields are built does not matter. With two digits, 1.25 × 2.5 = 3.125 shows
        // 3.12 and 1.5 × 2.25 = 3.375 shows 3.38. The tag keeps the stored sum. When either factor
        // is null, the stored sum stays on show.
        bool fq = false, fp = false;
        const QVariant q = m_row.value(m_fields.at(fieldIndex(u"quantity")).column, &fq);
        const QVariant p = m_row.value(m_fields.at(fieldIndex(u"cost")).column, &fp);
        if (fq && fp && !q.isNull() && !p.isNull())
            f.text = dao::numberText(dao::roundHalfEven(q.toDouble() * p.toDouble(), m_ctx.roundingDigits));
    }
    if (kind() == kind::OutputsByCategory)
        f.text = QStringLiteral("0");
}

// The count depends on the consumer type chosen in id_type_eating, so that box needs its selection
// first; without one the query looks for type 0. When no count is stored for the pair, the box
// keeps its text.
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
            // Only the first count found is remembered as the loaded one. Later calls, for another
            // consumer type, change the text but not that value.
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
    // The entry chosen in id_storage is a lot, a row of storage; its IDSS leads to the name in
    // storages. With nothing chosen the lot id is 0.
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
    // An index outside the list empties the text but is still stored as the current index. The tag
    // receives the position in the list, not the entry's item data.
    FieldState &f = m_state[i];
    f.currentIndex = index;
    f.text = index >= 0 && index < f.items.size() ? f.items.at(index).text : QString();
    if (writeTag)
        f.tag = QString::number(index);
}

// Takes the first entry with this item data. When there is none it answers false and leaves the
// earlier selection standing, so a preset can be tried without losing what was chosen before.
bool RowEditorModel::selectItemData(int i, int value, bool writeTag)
{
    const FieldState &f = m_state.at(i);
    for (int k = 0; k < f.items.size(); ++k) {
        if (f.items.at(k).itemData == value) {
            select(i, k, writeTag);
            // Choices made during loading are noted once per field. Direct calls of select, such
            // as the first-entry presets, are not noted.
            if (m_loading && !m_presetFields.contains(i))
                m_presetFields.append(i);
            return true;
        }
    }
    return false;
}

int RowEditorModel::selectedItemData(int i) const
{
    // 0 stands for an unknown field, no selection and an index outside the list alike, so a caller
    // cannot tell these from an entry whose item data is 0.
    if (i < 0 || i >= fieldCount())
        return 0;
    const FieldState &f = m_state.at(i);
    return f.currentIndex >= 0 && f.currentIndex < f.items.size() ? f.items.at(f.currentIndex).itemData : 0;
}

void numberDuplicateTexts(QList<core::ComboItem> &items)
{
    // "Soup", "Tea", "Soup", "Soup" become "Soup [1]", "Tea", "Soup [2]", "Soup [3]". The numbered
    // entries now contain brackets, so the outer loop passes over them and does not number them
    // again.
    for (int a = 0; a < items.size(); ++a) {
        // This has to be a copy: the entry's own text changes at the second match, while later
        // entries are still compared with the old one.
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
    // categoryId is whatever the lookup built before this one left behind, which ties a dependent
    // list to the order of the fields. Callers add id1 and whereText themselves.
    core::ListArgs a;
    a.rowId = m_ctx.currentRowId;
    a.copy = m_ctx.copyFlag;
    a.cardId = m_ctx.editorCardId;
    a.categoryId = m_editorCategoryId;
    a.windowKind = m_ctx.searchKind;
    a.today = m_ctx.today;
    return a;
}

// The steps build on each other: the list is filled, presets choose in it, the stored value
// replaces a preset, and the last presets override both. At the end the category for the next
// field's list is set or reset.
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
        // A title like "3*a/5*b" gives the ids 3 and 5 and the filter " and (id_type_menu=3 or
        // id_type_menu=5)". Parts without a star or without a whole number in front of it are
        // skipped, so only numbers get into the SQL text.
        for (const QString &part : m_ctx.dayMenuTitle.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const int star = part.indexOf(QLatin1Char('*'));
            if (star < 0)
                continue;
            bool ok = false;
            const int id = part.left(star).trimmed().toInt(&ok);
            if (ok)
                terms.append(QStringLiteral("id_type_menu=%1").arg(id));
        }
        // Without any id no filter is set, because empty brackets would break the query.
        if (!terms.isEmpty())
            args.whereText = QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
        f.items = core::lookupListItems(&m_db, d.maxLengthOrList, args);
    } else if (d.maxLengthOrList >= 0) {
        f.items = core::lookupListItems(&m_db, d.maxLengthOrList, args);
    }
    // This must come before any selection, since select copies the entry's text into the box.
    if (isField(i, u"id_MainCard"))
        numberDuplicateTexts(f.items);

    // Presets before the stored value is looked for.
    if (isField(i, u"id_type_meal") && m_ctx.editorParentId2 >= 0 && m_ctx.editorParentId2 < f.items.size())
        select(i, m_ctx.editorParentId2, false);
    if (isField(i, u"id_receptur") && !f.items.isEmpty())
        select(i, 0, false);
    // Here editorParentId2 is compared with the entries' item data, whereas for id_type_meal above
    // it is a position in the list.
    if ((k == kind::FixedPlanCosts || k == kind::DishVolume) && isField(i, u"id_type_eating"))
        selectItemData(i, m_ctx.editorParentId2);

    if (m_ctx.currentRowId > 0 && m_row.isLoaded()) {
        // -1 marks that no stored choice was found; a match below replaces it with the entry's
        // position.
        f.tag = QStringLiteral("-1");
        QVariant stored;
        const bool hasStored = storedValue(i, &stored);
        int v = 0;
        const bool numeric = hasStored && wholeNumberOf(stored, &v);
        const bool categoryOfDayMenu = k == kind::DayMenus && isField(i, u"id_eating") && m_ctx.menuGrouping == core::grouping::ByCategories;
        // A stored 0 or negative number counts as no choice and is not looked for, except for the
        // kinds named here. A value that is missing or no number still enters the loop, because
        // several rules there compare with the context and not with the value.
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
                    // Noted apart from the presets, so that a choice the row brought can be told
                    // from one the editor made.
                    m_storedChoiceFields.append(i);
                    break;
                }
            }
        }
        // The meal named by the selected line takes precedence over the category matched above. If
        // its id is not in the list, the earlier choice remains.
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
        // For this field the tag holds the product's id and not its position in the list, even
        // when the list lacks the product.
        if (k == kind::StockLots && isField(i, u"id_product") && numeric && v > 0) {
            m_loadedProductId = v;
            f.tag = QString::number(v);
        }
    }

    // Presets that hold for new and stored rows alike.
    if (k == kind::Outputs && isField(i, u"id_card_recipe"))
        selectItemData(i, m_ctx.parentRowId);
    // These choices come from the context and replace a match with the stored value; a value the
    // list lacks changes nothing.
    if (k == kind::OutputsByCategory && isField(i, u"namev"))
        selectItemData(i, m_ctx.outputCategoryId);
    if (k == kind::OutputsByCategory && isField(i, u"shnamev"))
        selectItemData(i, m_ctx.outputConsumerTypeId);
    if (k == kind::SeasonalLosses && isField(i, u"id_product"))
        selectItemData(i, m_ctx.editorParentId2);
    if (isField(i, u"group")) {
        // A group box never stays without a choice while its list has entries, so the list that
        // depends on it gets a real category.
        if (f.currentIndex < 0 && !f.items.isEmpty())
            select(i, 0, false);
        if (f.currentIndex >= 0)
            m_editorCategoryId = selectedItemData(i);
    } else if (k == kind::DayMenus && isField(i, u"id_eating")) {
        if (f.currentIndex >= 0)
            m_editorCategoryId = selectedItemData(i);
    } else {
        // Any other lookup ends the category's reach, its own list having been filled already.
        // Only the lookup built straight after the group or category box sees it, so another
        // lookup placed between them would get -1 into that list.
        m_editorCategoryId = -1;
    }

    if (d.namesRow)
        m_recordName = f.text;
}

// Unlike buildLookup, this selects no entry: the stored text is shown as it is, whether or not the
// list has it, and the tag holds that text instead of a position.
void RowEditorModel::buildSuggest(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    f.locked = d.readOnly == 1;
    f.items = core::lookupListItems(&m_db, d.maxLengthOrList, listArgs());
    QVariant v;
    if (m_ctx.currentRowId > 0 && storedValue(i, &v))
        f.text = f.tag = v.isNull() ? QString() : v.toString();
    if (d.namesRow)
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
        // A variant other than 0 ticks exactly the box it names and clears the others, without
        // looking at the stored values.
        if (m_ctx.printOptionsVariant != 0) {
            f.checked = isField(i, printedCardsChoice(m_ctx.printOptionsVariant));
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
        // A new stock lot is dated to the end of the period when that is a valid date; other new
        // rows get today.
        f.date = kind() == kind::StockLots && m_ctx.periodEndDate.isValid() ? m_ctx.periodEndDate : m_ctx.today;
        return;
    }
    // Today stays on show when the row gives no value at all, and the tag is then not touched.
    f.date = m_ctx.today;
    QVariant v;
    if (!storedValue(i, &v))
        return;
    const QDate d = v.isNull() ? QDate() : dateOf(v);
    if (d.isValid()) {
        f.date = d;
        f.tag = d.toString(QStringLiteral("dd.MM.yyyy"));
    } else {
        // For a null or unreadable date the tag gets today as well, so it agrees with the date the
        // box shows.
        f.tag = m_ctx.today.toString(QStringLiteral("dd.MM.yyyy"));
    }
}

void RowEditorModel::buildMemo(int i)
{
    const FieldDescriptor &d = m_fields.at(i);
    FieldState &f = m_state[i];
    // A spin number's text box is locked in every case, whatever the field's readOnly says.
    f.locked = d.readOnly == 1 || d.controlKind == control::SpinNumber;
    f.maxLength = d.maxLengthOrList;
    if (f.maxLength == 0)
        f.maxLength = textColumnLength(m_db, core::TableNames(editedTableKind(kind())), d.column);
    QVariant v;
    if (m_ctx.currentRowId > 0 && storedValue(i, &v))
        f.text = f.tag = v.isNull() ? QString() : core::displayTextOf(v);
    if (d.namesRow)
        m_recordName = f.text;
}

void RowEditorModel::buildTime(int i)
{
    FieldState &f = m_state[i];
    f.time = QTime(0, 0);
    if (m_ctx.currentRowId < 1) {
        // The times are grouped and the commonest comes first, so one record is enough: with 08:15
        // entered 40 times and 08:00 12 times, a new row proposes 08:15. The two fields are
        // counted separately.
        if (isField(i, u"time1") || isField(i, u"time2")) {
            // The time entered most often before.
            const bool entered = isField(i, u"time1");
            const QString column = entered ? QStringLiteral("time1") : QStringLiteral("time2");
            f.time = entered ? QTime(8, 0) : QTime(8, 5);
            try {
                dao::Recordset rs = m_db.snapshot(QStringLiteral("select count(id) as cc, %1 as t from vitamin_report "
                                                                 "group by %1 order by count(id) desc")
                                                      .arg(column));
                // If the commonest entry is null or unreadable, the usual time stays; the next
                // commonest is not tried.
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
    // A null or unreadable time shows as 00:00 with the tag left alone, so an unset time looks the
    // same as midnight.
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
        // A new row starts with "exact" chosen and "interval" not, so one of the two is set. Other
        // option buttons keep the state they have.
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

}  // namespace editor
