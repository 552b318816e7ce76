/*
 * Holds one product card as plain texts, chosen ids and composition values, and carries it from
 * the database to the window and back. load() fills index-parallel arrays next to the field
 * descriptors, so one index means the same field in m_fields, m_texts, m_choices and m_items, and
 * likewise in m_composition, m_values and m_vitaminIds. The setters compare with the loaded state
 * and mark the card changed. save() then runs the two checks, collects the column values and
 * writes the product row and its vitamin rows in one transaction. A refused value leaves a field
 * or box index behind for the window to focus.
 */
#include "cards/productmodel.h"

#include "cards/editorcommon.h"

#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace cards {

namespace {

using editor::FieldDescriptor;
namespace ctl = editor::control;

// A number goes through a double before it is formatted, while a value stored as text is shown as
// it stands even if it would parse, so a text "007" keeps its zeros. Null gives "0" for
// composition boxes and an empty text for header fields.
QString shown(const QVariant &v, bool zeroForNull)
{
    if (v.isNull())
        return zeroForNull ? QStringLiteral("0") : QString();
    bool ok = false;
    const double d = dao::numberValue(v, &ok);
    if (ok && v.typeId() != QMetaType::QString)
        return core::displayTextOf(QVariant(d));
    return core::displayTextOf(v);
}

// A number typed below zero ("-5", "-0,5"); a text that is no number is
// left to the checks of its field.
bool isNegativeNumber(const QString &text)
{
    // A text that does not parse gives false here, and so does "-0", since it is not below zero.
    double d = 0;
    return dao::parseNumber(text.trimmed(), &d) && d < 0;
}

}  // namespace

// The order must match the productfield constants: load(), checkFields() and save() pick the group
// and the shelf life by index. The column names go into SQL text as they are, so each must be a
// real column of products.
editor::FieldDescriptors productFields(dao::Database &db)
{
    const auto &f = headerField;
    return {
        f(QStringLiteral("Группа продуктов"), ctl::Lookup, QStringLiteral("id_product_group"), 2, 1, 0),
        f(QStringLiteral("Наименование"), ctl::Text, QStringLiteral("pname"), 255, 2, 0),
        f(QStringLiteral("Ед.изм."), ctl::Lookup, QStringLiteral("id_ed_izmer"), 3, 1, 0),
        f(QStringLiteral("Шифр продукта"), ctl::Text, QStringLiteral("schif"), 0, 0, 0),
        f(QStringLiteral("Срок хранения"), ctl::Text, QStringLiteral("time_storage"), 0, 1, 1),
        f(QStringLiteral("Период срока хранения"), ctl::Lookup, QStringLiteral("time_period"), 5, 1, 0),
        f(QStringLiteral("Округлять до"), ctl::Lookup, QStringLiteral("rule_okr"), 25, 1, 0),
        f(QStringLiteral("% несъедобной части"), ctl::Text, QStringLiteral("procNe"), 0, 0, 2),
        f(QStringLiteral("Плановая цена, ") + mainCurrencyShortName(db) + QStringLiteral(" за единицу измерения"),
          ctl::Text, QStringLiteral("plpris"), 0, 0, 2),
        f(QStringLiteral("Процент НДС, %"), ctl::Text, QStringLiteral("P_NDS"), 0, 0, 2),
    };
}

// A column name that starts with "$" stands for a row of vitamin_quantity and the rest of the name
// is the vitamin's shname; other names are columns of products. load(), collectValues() and
// writeVitamins() all branch on that first character.
editor::FieldDescriptors productCompositionFields(dao::Database &db)
{
    return nutrientDescriptors(db, true);
}

// Only the reference is kept, so the database must outlive the model. The field lists stay empty
// until load().
ProductEditorModel::ProductEditorModel(dao::Database &db) : m_db(db) {}

// Product id 0 starts a new card, and copy has an effect only with an id above 0. groupId is a
// suggestion for the group box, used when it is in the list.
bool ProductEditorModel::load(int productId, int groupId, bool copy)
{
    m_productId = productId;
    m_isCopy = copy && productId > 0;
    // A copy counts as changed from the start, so OK inserts it even if nothing was edited. The
    // caption gets no star for this, and mayClose() therefore lets an untouched copy go without a
    // question.
    m_modified = m_isCopy;
    dao::Recordset row;
    bool have = false;
    if (m_productId > 0) {
        row = m_db.snapshot(QStringLiteral("SELECT * FROM products WHERE id = ?"), {m_productId});
        have = !row.eof();
        if (!have) {
            prompts::message(recordNotFoundText(m_isCopy), prompts::Icon::Warning);
            return false;
        }
    }
    // A star in the caption is read as the mark of unsaved changes by markModified(), save() and
    // mayClose(), so the product name passes through withoutStars() first.
    m_caption = ProductCaption
        + (m_productId == 0 || m_isCopy ? QStringLiteral(": Новый продукт")
                                        : QStringLiteral(": ") + withoutStars(row.value(QStringLiteral("pname")).toString()));
    m_fields = productFields(m_db);
    m_composition = productCompositionFields(m_db);
    const int n = m_fields.size();
    // fill() with a size both resizes and overwrites, so a second load() keeps nothing of the
    // previous product.
    m_items.fill({}, n);
    m_texts.fill({}, n);
    m_choices.fill(0, n);
    for (int i = 0; i < n; ++i) {
        const FieldDescriptor &f = m_fields[i];
        // A column the row does not have is treated like a null one instead of failing the load.
        const QVariant stored = have && row.hasField(f.column) ? row.value(f.column) : QVariant();
        if (f.controlKind == ctl::Lookup) {
            m_items[i] = core::lookupListItems(&m_db, f.maxLengthOrList);
            auto listed = [&](int id) {
                for (const core::ComboItem &item : m_items[i])
                    if (item.itemData == id)
                        return true;
                return false;
            };
            // The suggested group is set first and a stored one replaces it: with groupId 4 a new
            // product starts in 4, while a product stored in a listed group 7 shows 7. An id
            // missing from the list is not taken over; the choice then stays 0, which
            // checkFields() refuses where a choice is required.
            if (i == productfield::Group && listed(groupId))
                m_choices[i] = groupId;
            const int storedId = core::itemDataOf(stored);
            if (have && storedId > 0 && listed(storedId))
                m_choices[i] = storedId;
        } else if (have) {
            m_texts[i] = shown(stored, false);
        } else if (f.numberKind > 0) {
            // Numeric fields of a new product start at "0", while its text fields start empty.
            m_texts[i] = QStringLiteral("0");
        }
    }
    m_vitaminIds.fill(0, m_composition.size());
    m_values = QStringList(QList<QString>(m_composition.size(), QStringLiteral("0")));
    for (int i = 0; i < m_composition.size(); ++i) {
        const FieldDescriptor &f = m_composition[i];
        // The id is looked up for a new product too, before the test of have below, because
        // writeVitamins() needs it for the insert. An unknown name gives 0, which does not disturb
        // loading but stops the save.
        if (f.column.startsWith(QLatin1Char('$')))
            m_vitaminIds[i] = m_db.scalar(QStringLiteral("SELECT id FROM vitamin WHERE shname = ?"), {f.column.mid(1)}).toInt();
        if (!have)
            continue;
        if (!f.column.startsWith(QLatin1Char('$'))) {
            m_values[i] = shown(row.value(f.column), true);
            continue;
        }
        // Should a vitamin have several rows, the lowest id comes first, the same row that
        // writeVitamins() keeps.
        m_values[i] = shown(m_db.scalar(QStringLiteral("SELECT quantity FROM vitamin_quantity WHERE id_product = ? "
                                                       "AND id_vitamin = ? ORDER BY id"),
                                        {m_productId, m_vitaminIds[i]}),
                            true);
    }
    // The baseline is taken after the defaults and the suggested group are in place, so these do
    // not count as changes by the user.
    m_loadedTexts = m_texts;
    m_loadedChoices = m_choices;
    m_loadedValues = m_values;
    return true;
}

// Ignores an index out of range and a text equal to the current one. Typing "6" over a loaded "5"
// marks the card; going back to "5" does not mark it again, but the mark already set stays.
void ProductEditorModel::setText(int field, const QString &text)
{
    if (field < 0 || field >= m_texts.size() || m_texts[field] == text)
        return;
    m_texts[field] = text;
    if (text != m_loadedTexts[field])
        markModified();
}

// Works like setText() for lookups. The id is not compared with the list, so the caller must pass
// one of its items or 0.
void ProductEditorModel::setChoice(int field, int itemId)
{
    if (field < 0 || field >= m_choices.size() || m_choices[field] == itemId)
        return;
    m_choices[field] = itemId;
    if (itemId != m_loadedChoices[field])
        markModified();
}

// The text is stored as typed; numbers are first examined in save().
void ProductEditorModel::setComposition(int i, const QString &text)
{
    if (i < 0 || i >= m_values.size() || m_values[i] == text)
        return;
    m_values[i] = text;
    if (text != m_loadedValues[i])
        markModified();
}

// Only hands back a text and stores nothing, so the caller has to pass the result to setText().
// The test is on the text, not the number: "0" and " 0 " are replaced, "0,00" is kept.
QString ProductEditorModel::vatDefault(const QString &text) const
{
    const core::ProgramOptions o = core::options(&m_db);
    const QString t = text.trimmed();
    if (!o.vatOn || !(t.isEmpty() || t == QLatin1String("0")))
        return text;
    return core::displayTextOf(QVariant(o.vatPercent));
}

void ProductEditorModel::markModified()
{
    // Both conditions are needed: an untouched copy has the flag but no star, and its first edit
    // must still add one. With both present a further call changes nothing, so stars do not pile
    // up.
    if (m_caption.contains(QLatin1Char('*')) && m_modified)
        return;
    // save() chops exactly these two characters; change both places together.
    m_caption += QStringLiteral(" *");
    m_modified = true;
}

// Returns false so that a check can tell the user, note the field and fail in one statement.
// save() clears the index first, and the first refusal ends the save, so a field and a box are not
// both set.
bool ProductEditorModel::refuseField(const QString &text, int field)
{
    prompts::message(text, prompts::Icon::Warning);
    m_focusField = field;
    return false;
}

// The counterpart for composition boxes; the index counts in m_composition.
bool ProductEditorModel::refuseBox(const QString &text, int box)
{
    prompts::message(text, prompts::Icon::Warning);
    m_focusBox = box;
    return false;
}

// Stops at the first field that fails, so the user sees one message at a time, in field order.
bool ProductEditorModel::checkFields()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        // No share, price, rate or shelf life of a product is below zero,
        // whether the field must be filled or not.
        if (f.controlKind != ctl::Lookup && f.numberKind != editor::number::Text && isNegativeNumber(m_texts[i]))
            return refuseField(incorrectValueText(m_texts[i].trimmed(), f.caption), i);
        if (f.requiredRule < 1)
            continue;
        if (f.controlKind == ctl::Lookup) {
            if (m_choices[i] == 0)
                return refuseField(requiredChoiceText(f.caption), i);
            continue;
        }
        // Trimming makes a text of blanks count as empty.
        const QString text = m_texts[i].trimmed();
        if (text.isEmpty())
            return refuseField(requiredValueText(f.caption), i);
        double d = 0;
        if (f.numberKind == editor::number::Whole && !dao::parseNumber(text, &d))
            return refuseField(incorrectValueText(text, f.caption), i);
        // A negative shelf life would give use-by dates in the past.
        if (i == productfield::ShelfLife && d < 0)
            return refuseField(incorrectValueText(text, f.caption), i);
        if (f.requiredRule == editor::required::Unique) {
            // A copy must differ from every product, its source included.
            const QString sql = QStringLiteral("SELECT count(*) FROM products WHERE %1 = ?").arg(f.column)
                + (m_isCopy ? QString() : QStringLiteral(" AND id <> ?"));
            // The number of parameters must follow the number of question marks: one for a copy,
            // two otherwise. For a new product the second is 0.
            const dao::Params params = m_isCopy ? dao::Params{text} : dao::Params{text, m_productId};
            if (m_db.scalar(sql, params).toInt() > 0) {
                // The value is shown between quotes, so quotes inside it are doubled: a"b appears
                // as a""b.
                QString q = text;
                q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                return refuseField(QStringLiteral("Значение \"%1\" поля \"%2\" уже имеется в другой строке справочника. "
                                                  "Измените введенное значение.")
                                       .arg(q, f.caption),
                                   i);
            }
        }
    }
    return true;
}

// A negative value is refused in any box, an empty or unreadable one here only where the box is
// required.
bool ProductEditorModel::checkComposition()
{
    for (int i = 0; i < m_composition.size(); ++i) {
        const FieldDescriptor &f = m_composition[i];
        if (isNegativeNumber(m_values[i]))
            return refuseBox(incorrectValueText(m_values[i].trimmed(), f.caption), i);
        if (f.requiredRule < 1)
            continue;
        const QString text = m_values[i].trimmed();
        if (text.isEmpty())
            return refuseBox(requiredValueText(f.caption), i);
        double d = 0;
        // The zero in front turns ",5" into "0,5". collectValues() parses the text again without
        // it, so passing here does not settle the matter.
        if (!dao::parseNumber(QStringLiteral("0") + text, &d) || d < 0)
            return refuseBox(incorrectValueText(text, f.caption), i);
    }
    return true;
}

// The values of the product row; a text its column cannot take refuses the
// save with the field's message instead of being dropped.
bool ProductEditorModel::collectValues(QStringList *columns, QVariantList *values)
{
    // A null or a column without a definition passes unchanged; otherwise the value is converted
    // to the column's type, and false makes the caller refuse the field.
    auto convert = [&](const QString &column, const QVariant &in, QVariant *out) {
        const std::optional<dao::FieldDef> def = m_db.fieldDef(QStringLiteral("products"), column);
        if (!def || in.isNull()) {
            *out = in;
            return true;
        }
        return editor::columnValue(*def, in, out);
    };
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor &f = m_fields[i];
        QVariant v;
        if (f.controlKind == ctl::Lookup) {
            v = m_choices[i];
        } else {
            const QString t = m_texts[i].trimmed();
            // An empty text skips the conversion and leaves the value null, so clearing an
            // optional field stores NULL, not 0.
            if (!t.isEmpty() && !convert(f.column, t, &v))
                return refuseField(incorrectValueText(t, f.caption), i);
        }
        *columns << f.column;
        *values << v;
    }
    for (int i = 0; i < m_composition.size(); ++i) {
        const FieldDescriptor &f = m_composition[i];
        const QString t = m_values[i].trimmed();
        QVariant v;
        if (!t.isEmpty()) {
            double d = 0;
            // Vitamin texts are parsed here as well, before they are skipped below, because
            // writeVitamins() would store NULL for a text that is no number.
            if (!dao::parseNumber(t, &d))
                return refuseBox(incorrectValueText(t, f.caption), i);
            v = d;
        }
        if (f.column.startsWith(QLatin1Char('$')))
            continue;
        if (!v.isNull() && !convert(f.column, v, &v))
            return refuseBox(incorrectValueText(t, f.caption), i);
        *columns << f.column;
        *values << v;
    }
    return true;
}

// Must run inside the transaction of save() and after m_productId holds the id of the saved row.
// An exception leaves before the commit.
void ProductEditorModel::writeVitamins()
{
    // One row per vitamin, updated in place; extra rows of one vitamin go.
    for (int i = 0; i < m_composition.size(); ++i) {
        if (!m_composition[i].column.startsWith(QLatin1Char('$')))
            continue;
        if (m_vitaminIds[i] == 0)
            throw dao::Error(QStringLiteral("Не найден витамин \"%1\".").arg(m_composition[i].column.mid(1)));
        double d = 0;
        const QVariant q = dao::parseNumber(m_values[i].trimmed(), &d) ? QVariant(d) : QVariant();
        const dao::Params key{m_productId, m_vitaminIds[i]};
        // min() yields null when there are no rows, which selects the insert. With rows 7, 9 and
        // 12, row 7 gets the new quantity and the other two are deleted.
        const QVariant first = m_db.scalar(
            QStringLiteral("SELECT min(id) FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?"), key);
        if (first.isNull()) {
            m_db.execute(QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, ?, ?)"),
                         {m_productId, m_vitaminIds[i], q});
            continue;
        }
        m_db.execute(QStringLiteral("UPDATE vitamin_quantity SET quantity = ? WHERE id = ?"), {q, first});
        m_db.execute(QStringLiteral("DELETE FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ? AND id <> ?"),
                     {m_productId, m_vitaminIds[i], first});
    }
}

// Returns true also when there was nothing to write, and false after a message with the card still
// marked as changed, so the user can correct it and press OK again.
bool ProductEditorModel::save()
{
    m_saveSucceeded = false;
    m_focusField = -1;
    m_focusBox = -1;
    const bool asNew = m_productId == 0 || m_isCopy;
    QStringList columns;
    QVariantList values;
    if (m_modified) {
        if (!checkFields() || !checkComposition() || !collectValues(&columns, &values))
            return false;
    }
    int id = m_productId;
    // An existing product gets its vitamin rows written even when unchanged, which adds rows for
    // vitamins it lacked. An untouched new card writes nothing at all.
    if (m_modified || m_productId != 0) {
        try {
            dao::Transaction t(m_db);
            if (m_modified) {
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                if (asNew) {
                    m_db.execute(QStringLiteral("INSERT INTO products (%1) VALUES (%2)")
                                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 values);
                    // Must be read before writeVitamins(), whose own inserts would replace the
                    // last id.
                    id = static_cast<int>(m_db.lastInsertId());
                } else {
                    QStringList sets;
                    for (const QString &c : columns)
                        sets << c + QStringLiteral(" = ?");
                    QVariantList withKey = values;
                    // The key goes last because the WHERE mark follows all the SET marks.
                    withKey << m_productId;
                    m_db.execute(QStringLiteral("UPDATE products SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                                 withKey);
                    // No row changed means the product was deleted after it was loaded; without
                    // this test the vitamin rows would be written for a missing product.
                    if (m_db.changes() == 0)
                        throw dao::Error(QStringLiteral("Продукт не найден."));
                }
            }
            // writeVitamins() reads m_productId, so the new id is set before the call. If it
            // throws, the old id returns; otherwise the next attempt would take the card for an
            // existing product and update a row that was never committed.
            const int previous = m_productId;
            m_productId = id;
            try {
                writeVitamins();
            } catch (...) {
                m_productId = previous;
                throw;
            }
            t.commit();
        } catch (const dao::Error &e) {
            if (!e.alreadyTold())
                prompts::message(saveErrorText(e), prompts::Icon::Warning);
            return false;
        }
        if (m_modified)
            m_savedGroupId = m_choices[productfield::Group];
        // From here the card is an ordinary product, so another save updates it instead of
        // inserting a second copy.
        m_isCopy = false;
        // This comes after the commit, so a failed read here cannot undo the save. The question is
        // asked only when the product has no row in norms.
        try {
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM norms WHERE id_product = ?"), {m_productId}).toInt() == 0
                && prompts::yesNo(QStringLiteral("Рекомендуется добавить продукт в справочник \"Нормы питания\" по всем "
                                                 "типам довольствующихся для корректного выполнения различных отчетов, "
                                                 "например \"Анализа плана меню на соответствие нормам питания\". "
                                                 "Открыть справочник \"Нормы питания\"?"),
                                  prompts::Icon::Question))
                core::runMainWindowCommand(QStringLiteral("mnuNorms"));
        } catch (const dao::Error &e) {
            // The product is saved; only the advice is left out, and the user is told why.
            prompts::warning(core::readFailureText(e.message()));
        }
    }
    m_modified = false;
    if (m_caption.endsWith(QLatin1Char('*')))
        m_caption.chop(2);
    m_saveSucceeded = true;
    return true;
}

bool ProductEditorModel::mayClose()
{
    // The star decides, not m_modified.
    if (!m_caption.endsWith(QLatin1Char('*')))
        return true;
    switch (askSaveBeforeClose()) {
    case prompts::Answer::Yes:
        // Yes closes only if the save went through; after a refusal the window stays open for the
        // correction.
        return save();
    case prompts::Answer::No:
        return true;
    default:
        return false;
    }
}

}  // namespace cards
