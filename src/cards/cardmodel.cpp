/*
 * Holds the state behind the editor of a recipe card and moves it between the database and the
 * edit boxes. Loading builds the field descriptors first and then fills lists of texts, choices,
 * amounts and losses that run parallel to them, so a field's index means the same in each. Setters
 * compare new input with the loaded values and mark the card as modified. Saving validates all
 * boxes, then writes the row, the vitamins and, for a copy, the source's lines and outputs in one
 * transaction. Free functions build the rows of the ingredient and output tables straight from the
 * database, while deletions run there at once, outside the save.
 */
#include "cards/cardmodel.h"

#include "cards/editorcommon.h"

#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <cmath>

namespace cards {

namespace {

using editor::FieldDescriptor;
namespace ctl = editor::control;

// A stored number as the user sees it; an empty value shows as "0".
QString shownNumber(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const double d = dao::numberValue(v, &ok);
    // Stored text that does not read as a number is shown as "0" too, so a nutrient box filled
    // from here starts with something the number checks accept.
    if (!ok)
        return QStringLiteral("0");
    return core::displayTextOf(QVariant(d));
}

QString shownText(const QVariant &v)
{
    return core::displayTextOf(v);
}

// A typed number; empty text gives no value, a text that is no number fails.
bool typedNumber(const QString &text, QVariant *out)
{
    // The bool tells whether the text is acceptable, not whether there is a value: blank input
    // succeeds with a null variant, which the save stores as NULL. On failure *out keeps what it
    // held before.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = QVariant();
        return true;
    }
    double d = 0;
    if (!dao::parseNumber(t, &d))
        return false;
    *out = d;
    return true;
}

// A non-negative decimal as the required nutrient and header fields take it:
// "0" + the trimmed text must read as a number, so a minus sign fails.
bool nonNegativeDecimal(const QString &text)
{
    // Blank text becomes "0" and passes, so callers test for an empty box first. "5" is read as
    // "05", while "-5" turns into "0-5" and fails.
    double d = 0;
    return dao::parseNumber(QStringLiteral("0") + text.trimmed(), &d) && d >= 0;
}

QVariant textOrNull(const QString &text)
{
    // Blank input is stored as NULL rather than as an empty string, and outer spaces never reach
    // the table.
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

// The order is a contract: the cardfield constants are positions in this list, and the texts,
// choices and lookup items are indexed the same way, so an entry added or moved here needs those
// constants changed with it. Two captions, "Вид обработки" and "Наименование", are also searched
// for by their text. Entries without a column are headings and are skipped on writing.
editor::FieldDescriptors cardHeaderFields(dao::Database &db)
{
    const auto &f = headerField;
    return {
        f(QStringLiteral("Общая информация:"), ctl::Header, {}, 0, 0, 0),
        f(QStringLiteral("Категория блюда"), ctl::Lookup, QStringLiteral("id_type_meal"), 0, 1, 0),
        f(QStringLiteral("Номер"), ctl::Text, QStringLiteral("number"), 10, 1, 0),
        f(QStringLiteral("Номер рецептуры"), ctl::Text, QStringLiteral("numrec"), 50, 0, 0),
        f(QStringLiteral("Наименование"), ctl::Text, QStringLiteral("cname"), 255, 2, 0),
        f(QStringLiteral("Технология приготовления"), ctl::Memo, QStringLiteral("description"), 0, 0, 0),
        f(QStringLiteral("Вид обработки"), ctl::Lookup, QStringLiteral("id_type_culinary"), 4, 1, 0),
        f(QStringLiteral("Сборник рецептур"), ctl::Lookup, QStringLiteral("id_receptur"), 38, 1, 0),
        f(QStringLiteral("План. стоимость, ") + mainCurrencyShortName(db), ctl::Text, QStringLiteral("cost"), 0, 0, 2),
        f(QStringLiteral("Наценка, %"), ctl::Text, QStringLiteral("nacenka"), 0, 0, 2),
        f(QStringLiteral("Органолептическая оценка:"), ctl::Header, {}, 0, 0, 0),
        f(QString(), ctl::Memo, QStringLiteral("orgOc"), 0, 0, 0),
        f(QStringLiteral("Вес-брутто и вес-нетто указан на 100 г:"), ctl::Header, {}, 0, 0, 0),
    };
}

// The position in this list is the index shared by the composition, loss and vitamin id lists of
// the model.
editor::FieldDescriptors cardNutrientFields(dao::Database &db)
{
    return nutrientDescriptors(db, false);
}

QString outputText(const QVariant &o1, const QVariant &o2, const QVariant &o3)
{
    // The last positive part decides how many are shown, and the ones before it are kept even when
    // zero: 200, 0, 30 gives "200/0/30", 200, 50, 0 gives "200/50", and three zeros give "0".
    const double a = dao::numberValue(o1), b = dao::numberValue(o2), c = dao::numberValue(o3);
    auto s = [](double d) { return core::displayTextOf(QVariant(d)); };
    if (c > 0)
        return s(a) + QLatin1Char('/') + s(b) + QLatin1Char('/') + s(c);
    if (b > 0)
        return s(a) + QLatin1Char('/') + s(b);
    if (a > 0)
        return s(a);
    return QStringLiteral("0");
}

QString nestedCardTitle(const QString &name, const QString &number, const QString &recipeNumber, bool colon)
{
    // Only the first word of the name is used, with its blank; a name of one word gets a blank
    // added. For "Суп молочный", number "15", recipe number "120" and a colon, the result is "Суп
    // №15 (120):".
    const int blank = name.indexOf(QLatin1Char(' '));
    QString title = blank < 0 ? name + QLatin1Char(' ') : name.left(blank + 1);
    title += QStringLiteral("№") + number;
    // A null recipe number means that the caller wants none. An empty one reads as 0 and is left
    // out below, as is text that is no number.
    if (!recipeNumber.isNull()) {
        double r = 0;
        if (dao::parseNumber(QStringLiteral("0") + recipeNumber.trimmed(), &r)) {
            // Halves go to the even neighbour, so "12.5" is shown as (12). Values that round to 0
            // or lie beyond 32767 in size are left out of the title.
            const double whole = dao::roundHalfEven(r, 0);
            if (whole != 0 && std::abs(whole) <= 32767)
                title += QStringLiteral(" (") + QString::number(static_cast<int>(whole)) + QLatin1Char(')');
        }
    }
    if (colon)
        title += QLatin1Char(':');
    return title;
}

namespace {

QString oneLine(QString s)
{
    // Only the CR LF pair becomes a blank; a single CR or LF stays as it is. The argument is taken
    // by value, so the caller's string is not changed.
    return s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString cell(const QVariant &v)
{
    // A missing value is a blank cell here, not "0", so the table keeps "no amount" apart from an
    // amount of zero.
    return v.isNull() ? QStringLiteral(" ") : oneLine(shownText(v));
}

}  // namespace

// Builds the table in two levels: one query for the card's own lines and, for a nested card, a
// second query for what that card is made of. The nesting stops there: a card inside a nested card
// is listed by its title but not opened further.
QVector<IngredientRow> ingredientRows(dao::Database &db, int cardId)
{
    QVector<IngredientRow> rows;
    // A card that was not saved yet has id 0 and no lines.
    if (cardId == 0)
        return rows;
    // A line of the card is listed when what it names exists: its product,
    // its nested card, or nothing at all for a comment line. Each line is
    // followed by the lines that depend on it (alternatives, comments).
    dao::Recordset rs = db.snapshot(QStringLiteral(
        "SELECT r.id AS rid, r.id_product AS pid, r.brutto AS brutto, r.netto AS netto, r.isComment AS iscomment, "
        "r.isVariant AS isvariant, r.id_MainCard AS mainid, r.isCard AS iscard, r.comment AS comment, "
        "p.pname AS pname, c.cname AS cname, c.number AS cnumber, c.numrec AS cnumrec "
        "FROM recipes AS r LEFT JOIN products AS p ON nz(r.isCard) = 0 AND p.id = r.id_product "
        "LEFT JOIN card_recipes AS c ON nz(r.isCard) <> 0 AND c.id = r.id_product "
        "WHERE r.id_card_recipes = ? AND ((nz(r.isCard) <> 0 AND c.id IS NOT NULL) "
        "OR (nz(r.isCard) = 0 AND (p.id IS NOT NULL OR nz(r.isComment) <> 0 OR nz(r.id_product) = 0))) "
        "ORDER BY CASE WHEN nz(r.id_MainCard) <> 0 THEN r.id_MainCard ELSE r.id END, "
        "CASE WHEN nz(r.id_MainCard) <> 0 THEN 1 ELSE 0 END, r.id"),
                                      {cardId});
    for (; !rs.eof(); rs.moveNext()) {
        const bool isCard = rs.value(QStringLiteral("iscard")).toBool();
        const bool isComment = rs.value(QStringLiteral("iscomment")).toBool();
        const bool isVariant = rs.value(QStringLiteral("isvariant")).toBool();
        IngredientRow row;
        // The comment mark wins over the alternative mark when a line carries both flags.
        row.mark = isComment ? QStringLiteral("Комментарий") : isVariant ? QStringLiteral("или") : QStringLiteral(" ");
        row.lineId = static_cast<int>(dao::numberValue(rs.value(QStringLiteral("rid"))));
        row.itemId = static_cast<int>(dao::numberValue(rs.value(QStringLiteral("pid"))));
        row.netto = cell(rs.value(QStringLiteral("netto")));
        // Products and comments are finished here. A comment line takes its text from the line
        // itself, since it need not name a product.
        if (!isCard) {
            row.name = cell(rs.value(isComment ? QStringLiteral("comment") : QStringLiteral("pname")));
            row.brutto = cell(rs.value(QStringLiteral("brutto")));
            rows.append(row);
            continue;
        }
        row.bold = true;
        // An alternative card gets no colon, because its ingredients are not listed under it.
        row.name = oneLine(nestedCardTitle(shownText(rs.value(QStringLiteral("cname"))),
                                           shownText(rs.value(QStringLiteral("cnumber"))),
                                           rs.value(QStringLiteral("cnumrec")).toString(), !isVariant));
        rows.append(row);
        const QVariant netto = rs.value(QStringLiteral("netto"));
        // Without a net weight there is nothing to scale by, and an alternative is shown by its
        // title alone, so neither is opened.
        if (isVariant || netto.isNull())
            continue;
        // The nested card's own product and card lines, scaled to this dish.
        const double n = dao::numberValue(netto);
        // The inner amounts are taken as per 100 g of the nested card. With 150 g of it in this
        // dish, an inner brutto of 20 becomes round(20 * 150 / 100, 2) = 30. Alternatives and
        // comments of the nested card are filtered out.
        dao::Recordset inner = db.snapshot(QStringLiteral(
            "SELECT r.id AS rid, r.id_product AS pid, r.isCard AS iscard, round(r.brutto * ? / 100, 2) AS brutto, "
            "round(r.netto * ? / 100, 2) AS netto, p.pname AS pname, c.cname AS cname, c.number AS cnumber "
            "FROM recipes AS r LEFT JOIN products AS p ON nz(r.isCard) = 0 AND p.id = r.id_product "
            "LEFT JOIN card_recipes AS c ON nz(r.isCard) <> 0 AND c.id = r.id_product "
            "WHERE r.id_card_recipes = ? AND nz(r.isVariant) = 0 AND nz(r.isComment) = 0 "
            "AND ((nz(r.isCard) = 0 AND p.id IS NOT NULL) OR (nz(r.isCard) <> 0 AND c.id IS NOT NULL)) "
            "ORDER BY r.isCard, r.id"),
                                             {n, n, row.itemId});
        for (; !inner.eof(); inner.moveNext()) {
            // lineId is left at its default, since the line belongs to the nested card and not to
            // this one; deleteLines turns away ids of 0 or less with a message that says so.
            IngredientRow sub;
            sub.mark = QStringLiteral("   ");
            sub.itemId = static_cast<int>(dao::numberValue(inner.value(QStringLiteral("pid"))));
            sub.netto = cell(inner.value(QStringLiteral("netto")));
            if (inner.value(QStringLiteral("iscard")).toBool()) {
                sub.bold = true;
                // The null recipe number keeps the bracketed part out of the title at this level.
                sub.name = QStringLiteral("    >")
                    + oneLine(nestedCardTitle(shownText(inner.value(QStringLiteral("cname"))),
                                              shownText(inner.value(QStringLiteral("cnumber"))), QString(), false));
            } else {
                sub.name = QStringLiteral("      >") + cell(inner.value(QStringLiteral("pname")));
                sub.brutto = cell(inner.value(QStringLiteral("brutto")));
            }
            rows.append(sub);
        }
    }
    return rows;
}

// Turns the outputs of a card into table rows, with a heading row in front of each group of one
// menu type. Only consumer types with status -1 are taken.
QVector<OutputRow> outputRows(dao::Database &db, int cardId)
{
    QVector<OutputRow> rows;
    if (cardId == 0)
        return rows;
    dao::Recordset rs = db.snapshot(QStringLiteral(
        "SELECT o.id AS oid, t.shname AS s, o.output1 AS o1, o.output2 AS o2, o.output3 AS o3, tp.tname AS tname "
        "FROM output AS o JOIN type_eating AS t ON o.id_type_eating = t.id "
        "LEFT JOIN type_menu AS tp ON tp.id = t.id_type_menu "
        "WHERE t.status = -1 AND o.id_card_recipe = ? "
        "ORDER BY tp.tname, t.ename, o.output1, o.output2, o.output3"),
                                    {cardId});
    // The rows come sorted by menu type name, so comparing with the previous name is enough to
    // start a group once. Without that sorting the same heading would appear repeatedly. An output
    // with no type name, or an empty one, gets no heading.
    QString previous;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant tname = rs.value(QStringLiteral("tname"));
        if (!tname.isNull() && tname.toString() != previous) {
            previous = tname.toString();
            // A heading carries output id 0, which tells it from a real output row.
            rows.append({oneLine(previous), QString(), 0, true});
        }
        OutputRow row;
        row.name = oneLine(shownText(rs.value(QStringLiteral("s"))));
        row.output = outputText(rs.value(QStringLiteral("o1")), rs.value(QStringLiteral("o2")),
                                rs.value(QStringLiteral("o3")));
        row.outputId = static_cast<int>(dao::numberValue(rs.value(QStringLiteral("oid"))));
        rows.append(row);
    }
    return rows;
}

std::optional<int> readGrams(const QString &text)
{
    // Accepts whole numbers from 1 to 2147483647: "250" gives 250, while "0" and "12.5" give
    // nothing. The lower bound matters because the save divides by this weight, the upper one
    // because converting a larger double to int is undefined.
    double d = 0;
    if (!dao::parseNumber(text.trimmed(), &d) || d < 1 || d != std::floor(d) || d > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(d);
}

CardEditorModel::CardEditorModel(dao::Database &db) : m_db(db) {}

// Gives false, after a message, when the requested card does not exist; the ids are already taken
// over by then, but the field lists are not built, so the model is not ready for use. Until the
// first save, a copy keeps the id of its source and reads all its values from there.
bool CardEditorModel::load(const CardOpenRequest &request)
{
    m_cardId = request.cardId;
    m_categoryId = request.categoryId;
    m_isCopy = request.copy && request.cardId > 0;
    m_fromPicker = request.fromDishPicker;
    m_pickerConsumerType = request.pickerConsumerTypeId;
    // A copy counts as changed from the start, since its row exists only in memory until it is
    // saved.
    m_changed = m_isCopy;
    if (m_cardId != 0) {
        const QVariant name = m_db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {m_cardId});
        // The name alone cannot prove that the row exists, because it is null both for a missing
        // card and for a card without a name; the count settles it.
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM card_recipes WHERE id = ?"), {m_cardId}).toInt() == 0) {
            prompts::message(recordNotFoundText(m_isCopy), prompts::Icon::Warning);
            return false;
        }
        // Stars are removed from the name because markModified takes a star in the caption for the
        // mark of unsaved changes.
        m_caption = CardCaption + QStringLiteral(": ") + withoutStars(shownText(name))
            + (m_isCopy ? QStringLiteral(" *") : QString());
    } else {
        m_caption = CardCaption + QStringLiteral(": Новая карта *");
    }
    m_markupOn = core::options(&m_db).markupOn;
    m_header = cardHeaderFields(m_db);
    m_nutrients = cardNutrientFields(m_db);
    // Non-vitamin entries keep 0, and so does a vitamin whose short name is not found in the
    // table.
    m_vitaminIds.fill(0, m_nutrients.size());
    for (int i = 0; i < m_nutrients.size(); ++i)
        if (m_nutrients[i].isVitamin())
            m_vitaminIds[i] = m_db.scalar(QStringLiteral("SELECT id FROM vitamin WHERE shname = ?"),
                                          {m_nutrients[i].vitaminShortName()})
                                  .toInt();
    // Both readers size their lists by the descriptors and look vitamins up by the ids collected
    // above, so they have to come last.
    loadHeader();
    reloadNutrients();
    return true;
}

// Fills texts and choices from the stored row, or with the defaults of a new card, and then keeps
// a copy of both as the baseline for the setters.
void CardEditorModel::loadHeader()
{
    const int n = m_header.size();
    m_items.fill({}, n);
    m_texts.fill({}, n);
    m_choices.fill(0, n);
    dao::Recordset row;
    bool have = false;
    if (m_cardId > 0) {
        row = m_db.snapshot(QStringLiteral("SELECT * FROM card_recipes WHERE id = ?"), {m_cardId});
        have = !row.eof();
    }
    for (int i = 0; i < n; ++i) {
        const FieldDescriptor &f = m_header[i];
        // A descriptor without a column, or with a column that the row does not have, reads as
        // null instead of failing.
        const QVariant stored = have && !f.column.isEmpty() && row.hasField(f.column) ? row.value(f.column) : QVariant();
        if (f.controlKind == ctl::Lookup) {
            m_items[i] = core::lookupListItems(&m_db, f.maxLengthOrList);
            // The default is the first item of the list, except for the category, which comes from
            // the request. A stored id replaces it only if the list still has that id: with items
            // 3 and 7, a stored 7 gives 7, and a stored 9 leaves 3.
            int choice = 0;
            if (i == cardfield::Category)
                choice = m_categoryId;
            else if (!m_items[i].isEmpty())
                choice = m_items[i].first().itemData;
            const int storedId = core::itemDataOf(stored);
            if (have && storedId > 0) {
                for (const core::ComboItem &item : m_items[i])
                    if (item.itemData == storedId)
                        choice = storedId;
            }
            // The category from the request may not be in the list either. It then falls to 0,
            // meaning nothing chosen, which checkHeader refuses for a required field.
            bool listed = false;
            for (const core::ComboItem &item : m_items[i])
                listed = listed || item.itemData == choice;
            m_choices[i] = listed ? choice : 0;
        } else if (f.controlKind == ctl::Text || f.controlKind == ctl::Memo) {
            // The texts of a new card start empty apart from the planned cost, which starts at
            // "0".
            if (have)
                m_texts[i] = shownText(stored);
            else if (f.column == QLatin1String("cost"))
                m_texts[i] = QStringLiteral("0");
        }
    }
    m_loadedTexts = m_texts;
    m_loadedChoices = m_choices;
}

// Reads amounts and losses again and drops what was typed in those boxes, the weight included.
// Every amount is stored twice, per 100 g and per the weight in vih; a null vih means that only
// the value per 100 g can be shown, and the weight box then stays at 100.
void CardEditorModel::reloadNutrients()
{
    const int n = m_nutrients.size();
    m_composition = QStringList(QList<QString>(n, QStringLiteral("0")));
    m_losses = m_composition;
    m_grams = QStringLiteral("100");
    if (m_cardId > 0) {
        dao::Recordset row = m_db.snapshot(QStringLiteral("SELECT * FROM card_recipes WHERE id = ?"), {m_cardId});
        if (!row.eof()) {
            const QVariant vih = row.value(QStringLiteral("vih"));
            const bool perWeight = !vih.isNull();
            if (perWeight)
                m_grams = shownText(vih);
            for (int i = 0; i < n; ++i) {
                const FieldDescriptor &f = m_nutrients[i];
                if (!f.isVitamin()) {
                    m_composition[i] = shownNumber(row.value(perWeight ? f.column + QStringLiteral("_vih") : f.column));
                    m_losses[i] = shownNumber(row.value(QStringLiteral("pr_") + f.column));
                    continue;
                }
                // Vitamins are rows of their own table with their own vih, so the choice between
                // the two amounts is made again for each one. A vitamin without a row keeps "0".
                dao::Recordset v = m_db.snapshot(
                    QStringLiteral("SELECT kol, kol_vih, kolpr, vih FROM card_vitamin WHERE id_card_recipes = ? AND id_vitamin = ?"),
                    {m_cardId, m_vitaminIds[i]});
                if (v.eof())
                    continue;
                m_composition[i] = shownNumber(v.value(v.value(QStringLiteral("vih")).isNull() ? QStringLiteral("kol")
                                                                                               : QStringLiteral("kol_vih")));
                m_losses[i] = shownNumber(v.value(QStringLiteral("kolpr")));
            }
        }
    }
    // The values just read become the new baseline; the modified mark is neither set nor cleared
    // here.
    m_loadedComposition = m_composition;
    m_loadedLosses = m_losses;
}

void CardEditorModel::setHeaderText(int field, const QString &text)
{
    // An index out of range and an unchanged text are ignored, so a box may report the same text
    // again without marking the card.
    if (field < 0 || field >= m_texts.size() || m_texts[field] == text)
        return;
    m_texts[field] = text;
    // Going back to the loaded text does not set the mark, but it does not take away one set
    // earlier either.
    if (text != m_loadedTexts[field])
        markModified();
}

void CardEditorModel::setHeaderChoice(int field, int itemId)
{
    if (field < 0 || field >= m_choices.size() || m_choices[field] == itemId)
        return;
    m_choices[field] = itemId;
    // The baseline is the choice that loadHeader settled on, so a default picked there does not
    // count as an edit by the user.
    if (itemId != m_loadedChoices[field])
        markModified();
}

int CardEditorModel::fieldIndexByCaption(const QString &caption) const
{
    // Upper and lower case are treated alike. When nothing matches, the result is 0, the index of
    // the first heading, which has no column; a caller cannot tell this from a real match at that
    // place.
    for (int i = 0; i < m_header.size(); ++i)
        if (m_header[i].caption.toUpper() == caption.toUpper())
            return i;
    return 0;
}

bool CardEditorModel::lossesLocked() const
{
    // The answer depends on the exact text of the chosen list item, so renaming "Без обработки" in
    // the reference list turns the lock off. With no item chosen the losses stay open.
    const int f = fieldIndexByCaption(QStringLiteral("Вид обработки"));
    for (const core::ComboItem &item : m_items.value(f))
        if (item.itemData == m_choices.value(f))
            return item.text == QStringLiteral("Без обработки");
    return false;
}

void CardEditorModel::setComposition(int i, const QString &text)
{
    if (i < 0 || i >= m_composition.size() || m_composition[i] == text)
        return;
    m_composition[i] = text;
    if (text != m_loadedComposition[i])
        markModified();
}

void CardEditorModel::setLoss(int i, const QString &text)
{
    if (i < 0 || i >= m_losses.size() || m_losses[i] == text)
        return;
    m_losses[i] = text;
    if (text != m_loadedLosses[i])
        markModified();
}

void CardEditorModel::setGrams(const QString &text)
{
    // There is no baseline for the weight: any different text marks the card. The amounts are not
    // touched until rescaleToGrams is called.
    if (m_grams == text)
        return;
    m_grams = text;
    markModified();
}

// Recomputes the shown amounts for the weight in the box, from the stored values per 100 g and not
// from the boxes, so repeated changes of weight do not pile up rounding. A stored 3.2 with a
// weight of 250 shows 8. Losses are left alone.
bool CardEditorModel::rescaleToGrams()
{
    m_focus = {};
    const std::optional<int> grams = readGrams(m_grams);
    if (!grams)
        return refuse(QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"), FocusTarget::Grams, -1);
    const double g = *grams;
    // A new card has nothing stored to scale, so the typed amounts stay and the call still counts
    // as a success.
    if (m_cardId <= 0)
        return true;
    dao::Recordset row = m_db.snapshot(QStringLiteral("SELECT * FROM card_recipes WHERE id = ?"), {m_cardId});
    if (row.eof())
        return true;
    for (int i = 0; i < m_nutrients.size(); ++i) {
        QVariant per100;
        if (m_nutrients[i].isVitamin()) {
            dao::Recordset v = m_db.snapshot(
                QStringLiteral("SELECT kol FROM card_vitamin WHERE id_card_recipes = ? AND id_vitamin = ?"),
                {m_cardId, m_vitaminIds[i]});
            if (v.eof())
                continue;
            per100 = v.value(0);
        } else {
            per100 = row.value(m_nutrients[i].column);
        }
        // With no stored value per 100 g, the box keeps its present text.
        if (per100.isNull())
            continue;
        // Going through the setter marks the card only if the text really differs from the loaded
        // one.
        setComposition(i, core::displayTextOf(QVariant(dao::roundHalfEven(dao::numberValue(per100) * g / 100.0, 2))));
    }
    return true;
}

void CardEditorModel::reloadCost()
{
    if (m_cardId <= 0)
        return;
    const int f = fieldIndexByCaption(m_header[cardfield::Cost].caption);
    // Only the cost is taken from the table again, so unsaved text in the other header boxes
    // survives.
    m_texts[f] = shownText(m_db.scalar(QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), {m_cardId}));
}

// Offers the recalculation first and reads the results afterwards, whatever the answer was.
// Nutrient values typed but not saved give way to the stored ones, so this belongs after a
// deletion on a card that is already saved.
void CardEditorModel::offerRecalculationAfterDeletion(int roundingDigits, const QDate &date)
{
    costing::OfferCardRecalculation(m_db, costing::readCostingOptions(m_db, roundingDigits), date,
                                    headerText(cardfield::Name), m_cardId, true);
    reloadNutrients();
    reloadCost();
}

void CardEditorModel::markModified()
{
    // Neither sign is enough alone: a new card has the star while m_changed is still false, and a
    // card just saved has m_changed true but no star. Only when both are present is there nothing
    // left to do.
    if ((m_caption + QLatin1Char(' ')).contains(QLatin1Char('*')) && m_changed)
        return;
    // A new card's caption carries the marker from the start ("Новая карта *"):
    // one marker, not two.
    if (!m_caption.endsWith(QLatin1Char('*')))
        m_caption += QStringLiteral(" *");
    m_changed = true;
}

// Always gives false, so a check can show its message, set the box to go to and leave in one
// return statement. An index of -1 stands for an area with a single box.
bool CardEditorModel::refuse(const QString &text, FocusTarget::Area area, int index)
{
    prompts::message(text, prompts::Icon::Warning);
    m_focus = {area, index};
    return false;
}

// Walks the fields in their display order and stops at the first one that fails, so the user gets
// one message and one box to correct. Fields with a rule below 1 are not looked at here; their
// numbers are covered by checkNumbers.
bool CardEditorModel::checkHeader()
{
    for (int i = 0; i < m_header.size(); ++i) {
        const FieldDescriptor &f = m_header[i];
        if (f.requiredRule < 1)
            continue;
        if (f.controlKind == ctl::Lookup) {
            if (m_choices[i] == 0)
                return refuse(requiredChoiceText(f.caption), FocusTarget::Header, i);
            continue;
        }
        if (f.controlKind != ctl::Text && f.controlKind != ctl::Memo)
            continue;
        const QString text = m_texts[i].trimmed();
        if (text.isEmpty())
            return refuse(requiredValueText(f.caption), FocusTarget::Header, i);
        if (f.numberKind == editor::number::Decimal && !nonNegativeDecimal(text))
            return refuse(incorrectValueText(text, f.caption), FocusTarget::Header, i);
        if (f.requiredRule != editor::required::Unique)
            continue;
        // A copy counts its source too: keeping the source's name is asked.
        const QString sql = QStringLiteral("SELECT count(*) FROM card_recipes WHERE %1 = ?").arg(f.column)
            + (m_isCopy ? QString() : QStringLiteral(" AND id <> ?"));
        // The parameters must match the placeholders of the text above: two for a stored or new
        // card, one for a copy. A new card passes id 0.
        const dao::Params params = m_isCopy ? dao::Params{text} : dao::Params{text, m_cardId};
        if (m_db.scalar(sql, params).toInt() == 0)
            continue;
        const QString found = QStringLiteral("Значение \"%1\" поля \"%2\" уже имеется в другой строке справочника. ")
                                  .arg(text, f.caption);
        // A repeated name is the user's decision, while any other unique field has to be changed.
        // The focus is set by hand after a "no", because refuse would show a second message.
        if (i == cardfield::Name) {
            if (prompts::yesNo(found + QStringLiteral("Продолжить сохранение?"), prompts::Icon::Question))
                continue;
            m_focus = {FocusTarget::Header, i};
            return false;
        }
        return refuse(found + QStringLiteral("Измените введенное значение."), FocusTarget::Header, i);
    }
    return true;
}

bool CardEditorModel::checkNutrients(bool losses)
{
    // One routine serves both columns of boxes; the area goes with the list, so that the focus
    // lands in the column that holds the bad value.
    const QStringList &boxes = losses ? m_losses : m_composition;
    const FocusTarget::Area area = losses ? FocusTarget::Losses : FocusTarget::Composition;
    for (int i = 0; i < m_nutrients.size(); ++i) {
        const FieldDescriptor &f = m_nutrients[i];
        if (f.requiredRule < 1)
            continue;
        const QString text = boxes[i].trimmed();
        if (text.isEmpty())
            return refuse(requiredValueText(f.caption), area, i);
        if (f.numberKind == editor::number::Decimal && !nonNegativeDecimal(text))
            return refuse(incorrectValueText(text, f.caption), area, i);
    }
    return true;
}

// Every number box that the save writes must hold a number or nothing: a
// text the column cannot take is refused instead of being dropped.
bool CardEditorModel::checkNumbers()
{
    // The parsed value is thrown away, only the verdict counts. writeCard ignores the result of
    // typedNumber and relies on this check having passed, as otherwise bad text would be stored as
    // NULL.
    QVariant v;
    for (int i = 0; i < m_header.size(); ++i)
        if (m_header[i].numberKind == editor::number::Decimal && !typedNumber(m_texts[i], &v))
            return refuse(incorrectValueText(m_texts[i].trimmed(), m_header[i].caption), FocusTarget::Header, i);
    for (int i = 0; i < m_nutrients.size(); ++i) {
        if (!typedNumber(m_composition[i], &v))
            return refuse(incorrectValueText(m_composition[i].trimmed(), m_nutrients[i].caption),
                          FocusTarget::Composition, i);
        if (!typedNumber(m_losses[i], &v))
            return refuse(incorrectValueText(m_losses[i].trimmed(), m_nutrients[i].caption), FocusTarget::Losses, i);
    }
    return true;
}

// Writes the header and the non-vitamin nutrients in one statement: an insert for id 0, an update
// otherwise. It collects column names and values side by side, so both kinds of statement use the
// same order.
void CardEditorModel::writeCard(int id)
{
    // The optional is read without a test: save has already refused a weight that readGrams does
    // not accept.
    const int grams = *readGrams(m_grams);
    QStringList columns;
    QVariantList values;
    auto put = [&](const QString &column, const QVariant &value) {
        columns << column;
        values << value;
    };
    for (int i = 0; i < m_header.size(); ++i) {
        const FieldDescriptor &f = m_header[i];
        if (f.column.isEmpty() || f.isVitamin())
            continue;
        if (f.controlKind == ctl::Lookup) {
            put(f.column, m_choices[i]);
        } else if (f.numberKind == editor::number::Decimal) {
            QVariant v;
            typedNumber(m_texts[i], &v);
            put(f.column, v);
        } else if (f.controlKind == ctl::Text || f.controlKind == ctl::Memo) {
            put(f.column, textOrNull(m_texts[i]));
        }
    }
    for (int i = 0; i < m_nutrients.size(); ++i) {
        const FieldDescriptor &f = m_nutrients[i];
        if (f.isVitamin())
            continue;
        QVariant amount, loss;
        typedNumber(m_composition[i], &amount);
        typedNumber(m_losses[i], &loss);
        // The typed amount belongs to the weight in the box and is converted for the column per
        // 100 g: 8 at 250 g is stored as 8 * 100 / 250 = 3.2, and 8 itself goes to the _vih
        // column. A blank box stores NULL in both.
        put(f.column, amount.isNull() ? QVariant() : QVariant(dao::roundHalfEven(amount.toDouble() * 100.0 / grams, 2)));
        put(f.column + QStringLiteral("_vih"), amount);
        put(QStringLiteral("pr_") + f.column, loss);
    }
    // The weight has to be stored with the _vih amounts, since reloadNutrients shows those only
    // when vih is not null.
    put(QStringLiteral("vih"), grams);
    if (id == 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_db.execute(QStringLiteral("INSERT INTO card_recipes (%1) VALUES (%2)")
                         .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
        return;
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    // The id goes in last because its placeholder stands at the end of the statement, after all
    // the SET parts.
    values << id;
    m_db.execute(QStringLiteral("UPDATE card_recipes SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values);
}

void CardEditorModel::writeVitamins(int cardId)
{
    const int grams = *readGrams(m_grams);
    // The old rows are deleted and written anew, so no search for existing ones is needed. Every
    // vitamin descriptor gets a row, a blank one with NULL amounts. The card id must be final by
    // now, so for a new card this runs after the insert.
    m_db.execute(QStringLiteral("DELETE FROM card_vitamin WHERE id_card_recipes = ?"), {cardId});
    for (int i = 0; i < m_nutrients.size(); ++i) {
        if (!m_nutrients[i].isVitamin())
            continue;
        QVariant amount, loss;
        typedNumber(m_composition[i], &amount);
        typedNumber(m_losses[i], &loss);
        const QVariant per100 =
            amount.isNull() ? QVariant() : QVariant(dao::roundHalfEven(amount.toDouble() * 100.0 / grams, 2));
        m_db.execute(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol, kol_vih, kolpr, vih) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {m_vitaminIds[i], cardId, per100, amount, loss, grams});
    }
}

void CardEditorModel::copyLinesAndOutputs(int source, int target)
{
    // Every column of a line is copied except its key, its card and its
    // main line, which is relinked from the source line's id to the id
    // that line got in the copy (two lines may hold one product).
    QStringList columns;
    // The column names come from the table itself, so a column added to recipes later is copied
    // without a change here. Names are compared in lower case.
    for (const dao::FieldDef &f : m_db.tableDef(QStringLiteral("recipes")).fields) {
        const QString n = f.name.toLower();
        if (n != QLatin1String("id") && n != QLatin1String("id_card_recipes") && n != QLatin1String("id_maincard"))
            columns << f.name;
    }
    QStringList marks;
    // The two extra placeholders are for the new card id and the relinked main line, which stand
    // first in the insert.
    for (int i = 0; i < columns.size() + 2; ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO recipes (id_card_recipes, id_MainCard, %1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // The sorting puts a main line before the lines that depend on it, so its new id is known when
    // they are copied.
    dao::Recordset lines = m_db.snapshot(
        QStringLiteral("SELECT * FROM recipes WHERE id_card_recipes = ? "
                       "ORDER BY CASE WHEN nz(id_MainCard) <> 0 THEN id_MainCard ELSE id END, "
                       "CASE WHEN nz(id_MainCard) <> 0 THEN 1 ELSE 0 END, id"),
        {source});
    QHash<int, int> newIds;
    for (; !lines.eof(); lines.moveNext()) {
        const int main = static_cast<int>(dao::numberValue(lines.value(QStringLiteral("id_MainCard"))));
        QVariantList values{target, main == 0 ? 0 : newIds.value(main, 0)};
        for (const QString &c : columns)
            values << lines.value(c);
        m_db.execute(insert, values);
        // The new id has to be read before the next insert replaces it.
        newIds.insert(static_cast<int>(dao::numberValue(lines.value(QStringLiteral("id")))),
                      static_cast<int>(m_db.lastInsertId()));
    }
    m_db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                "SELECT ?, id_type_eating, output1, output2, output3 FROM output "
                                "WHERE id_card_recipe = ? ORDER BY id"),
                 {target, source});
}

// Runs the checks, asks about duplicates, writes everything in one transaction and only then
// changes the state of the model. False means that nothing was stored, either because a check or
// the user stopped it or because the database reported an error.
bool CardEditorModel::save()
{
    m_focus = {};
    const std::optional<int> grams = readGrams(m_grams);
    if (!grams)
        return refuse(QStringLiteral("Укажите количество грамм отличное от нуля в поле \"Химический состав на:\"!"),
                      FocusTarget::Grams, -1);
    // A card that was never saved has nothing stored to fall back on: its
    // checks always run and its row is always written.
    const bool writeRow = m_changed || m_cardId == 0 || m_isCopy;
    if (writeRow) {
        if (!checkHeader())
            return false;
        if (!checkNutrients(false) || !checkNutrients(true) || !checkNumbers())
            return false;
        const int collection = m_choices[cardfield::Collection];
        const QString number = m_texts[cardfield::Number];
        // Looks for another card with the same number and recipe number in the same collection.
        // The card's own id is left out, which for a copy is the id of its source. A hit is only a
        // question, and the user may go on.
        const int count = m_db.scalar(QStringLiteral("SELECT count(id) FROM card_recipes WHERE id_receptur = ? "
                                                     "AND id <> ? AND number = ? AND numrec = ?"),
                                      {collection, m_cardId, number, m_texts[cardfield::RecipeNumber]})
                              .toInt();
        if (count > 0) {
            QString collectionName;
            for (const core::ComboItem &item : m_items[cardfield::Collection])
                if (item.itemData == collection)
                    collectionName = item.text;
            if (!prompts::yesNo(QStringLiteral("Технологическая карта с номером \"%1\" из сборника рецептур \"%2\" "
                                               "уже добавлена. Продолжить сохранение?")
                                    .arg(number, collectionName),
                                prompts::Icon::Question)) {
                m_focus = {FocusTarget::Header, cardfield::Number};
                return false;
            }
        }
        // The mark is set before writing, so a card whose save fails keeps showing that it has
        // unsaved changes.
        markModified();
    }
    const bool asNew = m_cardId == 0 || m_isCopy;
    // The source id is put aside because id is about to become that of the new row, and the lines
    // are copied from one to the other.
    const int source = m_isCopy ? m_cardId : 0;
    int id = m_cardId;
    try {
        // The row, the vitamins, the outputs and the copied lines belong together; a failure
        // between them must not leave a card with only a part of its data.
        dao::Transaction t(m_db);
        if (writeRow) {
            writeCard(asNew ? 0 : m_cardId);
            // Read straight after the card's insert, as the inserts below would replace the last
            // id.
            if (asNew)
                id = static_cast<int>(m_db.lastInsertId());
        }
        // A card made while choosing a dish gets an output of 0 for the consumer type the picker
        // was working with, so the card has a line for that type from the start.
        if (asNew && m_fromPicker && m_pickerConsumerType != 0)
            m_db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 0)"),
                         {id, m_pickerConsumerType});
        writeVitamins(id);
        if (source != 0)
            copyLinesAndOutputs(source, id);
        t.commit();
    } catch (const dao::Error &e) {
        // Nothing was written: the card keeps the id it had (0 for a new
        // card, the source for a copy), so the next save starts afresh.
        if (!e.alreadyTold())
            prompts::message(saveErrorText(e), prompts::Icon::Warning);
        return false;
    }
    // The flag only gathers up here; requireSavedCard clears it first to learn whether its own
    // save wrote the row.
    m_cardWritten = m_cardWritten || writeRow;
    m_cardId = id;
    m_categoryId = m_choices[cardfield::Category];
    // Stays true after a save on purpose of later steps: the next save writes the row again, and
    // mayClose still asks about a card without ingredients or outputs. What shows the card as
    // saved is the caption built below, without its star.
    m_changed = true;
    m_isCopy = false;
    m_saveSucceeded = true;
    // The saved values become the baseline, so the setters now compare with what is in the table.
    m_loadedTexts = m_texts;
    m_loadedChoices = m_choices;
    m_loadedComposition = m_composition;
    m_loadedLosses = m_losses;
    m_caption = CardCaption + QStringLiteral(": ") + withoutStars(m_texts[fieldIndexByCaption(QStringLiteral("Наименование"))]);
    return true;
}

// Called before work on lines that need a stored card. An unmodified stored card passes at once,
// and an untouched new one is refused. With changes pending, quiet lets a stored card pass
// unsaved; otherwise the user is told and the card is saved.
bool CardEditorModel::requireSavedCard(bool deleting, bool quiet)
{
    if (!modified()) {
        if (isSaved())
            return true;
        return refuse(QStringLiteral("Необходимо сначала заполнить поля для технологической карты."), FocusTarget::Header,
                      cardfield::Number);
    }
    if (isSaved()) {
        if (quiet)
            return true;
        prompts::information(QStringLiteral("Есть несохраненные данные, необходимо сохранить карту."));
    } else {
        prompts::information(deleting ? QStringLiteral("Карта не сохранена, сохраните карту и повторите действие удаления.")
                                      : QStringLiteral("Необходимо сохранить карту."));
    }
    m_cardWritten = false;
    const bool saved = save();
    // After a save a deletion still gets false: the user is to repeat it on the saved card. Other
    // actions go on only if this save really wrote the row.
    return saved && m_cardWritten && !deleting;
}

// Deletes ingredient lines or outputs one by one and gives the number removed. No value means that
// the user declined before any line was removed. Each deletion takes effect at once, so lines
// already gone stay gone when a later one is refused or the user stops.
std::optional<int> CardEditorModel::deleteLines(bool ingredients, const QList<int> &lineIds, const QStringList &names)
{
    const int n = lineIds.size();
    if (n == 0)
        return 0;
    // The prepared answer is "no", so confirming the box without reading it deletes nothing.
    prompts::Prompt confirm{QStringLiteral("Удалить выделенн") + (n < 2 ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?")),
                            {}, prompts::Icon::Warning, prompts::Buttons::YesNo, prompts::Answer::No};
    if (prompts::service().ask(confirm) != prompts::Answer::Yes)
        return std::nullopt;
    core::setStatusText(QStringLiteral("Идет удаление строк..."));
    markModified();
    int deleted = 0;
    int remaining = n;
    bool outputAsked = false;
    // A refusal; false when the user stops the deletion.
    auto refuseLine = [&remaining](const QString &text) {
        if (remaining > 1) {
            prompts::Prompt p{text + QStringLiteral("\r\n\r\nУдалить остальные выделенные строки?"), {},
                              prompts::Icon::Warning, prompts::Buttons::YesNo, prompts::Answer::No};
            if (prompts::service().ask(p) != prompts::Answer::Yes)
                return false;
        } else {
            prompts::message(text, prompts::Icon::Warning);
        }
        --remaining;
        return true;
    };
    for (int k = 0; k < n; ++k) {
        const int id = lineIds[k];
        const QString name = names.value(k);
        try {
            if (ingredients) {
                // Such rows show what a nested card contains and have no line of their own in this
                // card.
                if (id <= 0) {
                    if (!refuseLine(QStringLiteral("Невозможно удалить продукт/блюдо \"%1\", так как он/оно является "
                                                   "ингредиентом вложенного блюда. Удалите вложенное блюдо.").arg(name)))
                        break;
                    continue;
                }
                if (m_db.scalar(QStringLiteral("SELECT count(id) FROM recipes WHERE id_MainCard = ?"), {id}).toInt() > 0) {
                    if (!refuseLine(QStringLiteral("Невозможно удалить основной продукт/блюдо \"%1\", так как для него "
                                                   "добавлены варианты. Сначала удалите варианты.").arg(name)))
                        break;
                    continue;
                }
                m_db.execute(QStringLiteral("DELETE FROM recipes WHERE id = ?"), {id});
                // A line that was no longer in the table is not counted.
                if (m_db.changes() > 0)
                    ++deleted;
                continue;
            }
            const QVariant consumerType = m_db.scalar(QStringLiteral("SELECT id_type_eating FROM output WHERE id = ?"), {id});
            // All three queries below take the card first and the consumer type second, so they
            // can share these parameters.
            const dao::Params params{m_cardId, consumerType};
            QString refusal;
            // The plan and the day menu are matched through the menu type that the consumer type
            // belongs to, so an output is held back even if the menu was made with another
            // consumer type of that menu type. The menu-requirement lines are matched by the
            // consumer type itself.
            if (m_db.scalar(QStringLiteral("SELECT count(plan_menu.id) FROM plan_menu, days, type_eating "
                                           "WHERE plan_menu.id_card_recipes = ? AND days.id = plan_menu.id_day "
                                           "AND days.id_type_menu = type_eating.id_type_menu AND type_eating.id = ?"),
                            params)
                    .toInt()
                > 0)
                refusal = QStringLiteral("Невозможно удалить выход \"%1\", так как блюдо используется в плане-меню.");
            else if (m_db.scalar(QStringLiteral("SELECT count(day_menu.id) FROM day_menu, day_menu_point, type_eating "
                                                "WHERE day_menu.id = day_menu_point.id_day_menu "
                                                "AND day_menu_point.id_card_recipe = ? "
                                                "AND day_menu.id_type_menu = type_eating.id_type_menu AND type_eating.id = ?"),
                                 params)
                             .toInt()
                         > 0
                     || m_db.scalar(QStringLiteral("SELECT count(idmp) FROM menutr_point WHERE id_card = ? AND id_type_eating = ?"),
                                    params)
                             .toInt()
                         > 0)
                refusal = QStringLiteral("Невозможно удалить выход \"%1\", так как блюдо используется в меню на день.");
            if (!refusal.isEmpty()) {
                if (!refuseLine(refusal.arg(name)))
                    break;
                continue;
            }
            // Asked once per call, before the first output that may go. Nothing has been removed
            // at this point, so leaving without a value is correct for the caller.
            if (!outputAsked && deleted == 0) {
                outputAsked = true;
                if (!prompts::yesNo(QStringLiteral("Внимание! Для корректной работы в технологических картах должны быть "
                                                   "введены выходы для каждого типа довольствующихся. Удалить выход?"),
                                    prompts::Icon::Question))
                    return std::nullopt;
            }
            m_db.execute(QStringLiteral("DELETE FROM output WHERE id = ?"), {id});
            if (m_db.changes() > 0)
                ++deleted;
        } catch (const dao::Error &e) {
            // A line that could not be checked or deleted stays and is not counted.
            prompts::message(QStringLiteral("Не удалось удалить строку \"%1\": %2").arg(name, e.message()),
                             prompts::Icon::Warning);
        }
    }
    return deleted;
}

// Decides whether the window may close. With unsaved changes, "yes" closes only after a successful
// save, "no" closes without one, and any other answer keeps the window open.
bool CardEditorModel::mayClose(int ingredientCount, int outputCount)
{
    if (modified()) {
        switch (askSaveBeforeClose()) {
        case prompts::Answer::Yes:
            m_saveSucceeded = false;
            if (!save())
                return false;
            // Cleared so that a second call while closing does not ask about missing lines.
            m_changed = false;
            return true;
        case prompts::Answer::No:
            return true;
        default:
            return false;
        }
    }
    // m_changed outlives a save, so a card edited and saved in this window is questioned when it
    // has no ingredients or outputs, while one merely opened is not. If both are missing, only the
    // ingredients are mentioned.
    if (m_changed && (ingredientCount == 0 || outputCount == 0)) {
        const QString text = ingredientCount == 0
            ? QStringLiteral("Вы не внесли данные об ингредиентах. Закрыть окно?")
            : QStringLiteral("Вы не внесли данные о выходах блюда. Закрыть окно?");
        prompts::Prompt p{text, {}, prompts::Icon::Warning, prompts::Buttons::YesNo, prompts::Answer::Yes};
        if (prompts::service().ask(p) != prompts::Answer::Yes)
            return false;
        m_changed = false;
    }
    return true;
}

}  // namespace cards
