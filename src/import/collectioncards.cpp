// The technological cards of a recipe collection: one card per `recipe`
// entry, with the collection, dish category and kind of treatment it names
// (added when missing), its nutrients and vitamins, its outputs per consumer
// type, the products its ingredients name (added when missing) and its
// ingredient lines. A card that uses another card as an ingredient finds it
// by name, so the entries with a nested card are written after all others.
#include "import/collectioncards.h"

#include "core/mainwindow.h"
#include "core/xmlwalk.h"
#include "costing/cardexpansion.h"
#include "import/collectionimport.h"
#include "import/collectionsupport.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtXml/QDomDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace import::collection {

namespace {

// Stored as the card's number when the entry gives none. write() hands the same text to the card
// name index, so a later search by number sees the value the row really holds.
const QString kNoCard = QStringLiteral("б/н");

}  // namespace

// The rows of a table by a name field, read once for the import, each
// name's ids in key order (with the fields asked for beside each id); names
// compare as the database compares them (letter case ignored). The writer
// looks a name up here first and adds the rows it writes; a rolled back
// transaction may have taken rows away, so after one the table is read
// again. A name the index lacks is looked up in the database.
class NameIndex {
public:
    // Table and field names go into the SQL as text, and the rows are read at once, so building an
    // index costs one full read of its table. The database reference is kept and has to outlive
    // the index.
    NameIndex(dao::Database &db, const QString &table, const QString &field, const QStringList &extra = {})
        : m_db(db), m_table(table), m_field(field), m_extra(extra)
    {
        load();
    }
    // The ids of the name's rows, in key order; null for none.
    const std::vector<qlonglong> *find(const QString &name) const
    {
        // A rollback since the last read may have removed rows whose ids are still listed here.
        // Without this check a caller could store a reference to a row that is gone.
        if (m_rollbacks != m_db.rollbackCount())
            load();
        // The pointer returned leads into the map and dies at the next load(), which clears it.
        // Use it at once or copy the list, as productIdsOf does.
        const auto found = m_ids.find(dao::TextSortKey(name));
        return found == m_ids.end() ? nullptr : &found->second;
    }
    // The extra fields of an id found.
    QVariantList extra(qlonglong id) const { return m_extras.value(id); }
    // A row the writer has just added (its key above every key there is).
    void add(const QString &name, qlonglong id, const QVariantList &extra = {})
    {
        // After a rollback the new row is already in the table, so load() picks it up. Pushing the
        // id as well would list it twice under its name.
        if (m_rollbacks != m_db.rollbackCount())
            load();  // the row is read with the others
        else
            m_ids[dao::TextSortKey(name)].push_back(id);
        // Runs on both paths, so after a reload the caller's values replace those just read for
        // this id. They must match the stored row and follow the order of the extra fields.
        if (!m_extra.isEmpty())
            m_extras.insert(id, extra);
    }
    bool holds(const QString &table, const QString &field) const
    {
        // Lets a lookup that arrives as table and field text be matched to the index built for
        // that pair. Letter case is ignored, so "receptur" also finds the index of RECEPTUR.
        return table.compare(m_table, Qt::CaseInsensitive) == 0 && field.compare(m_field, Qt::CaseInsensitive) == 0;
    }

private:
    void load() const
    {
        m_ids.clear();
        m_extras.clear();
        // Noted together with the clearing, so find() and add() go on using this reading until the
        // count changes again.
        m_rollbacks = m_db.rollbackCount();
        // The list brings its own leading comma, so with no extra fields the statement stays
        // valid: "SELECT id, pname FROM products".
        const QString extra = m_extra.isEmpty() ? QString() : QStringLiteral(", ") + m_extra.join(QStringLiteral(", "));
        // ORDER BY id makes every list ascending. firstIdOf depends on it: the front of the list
        // must be the same row that its query with ORDER BY id would give. Rows with a null name
        // are left out and cannot be found by name.
        for (dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT id, %2%3 FROM %1 WHERE %2 IS NOT NULL ORDER BY id")
                                                   .arg(m_table, m_field, extra));
             !rs.eof(); rs.moveNext()) {
            const qlonglong id = rs.value(0).toLongLong();
            m_ids[dao::TextSortKey(rs.value(1).toString())].push_back(id);
            if (!m_extra.isEmpty()) {
                QVariantList values;
                // Columns 0 and 1 are the id and the name, so the extra fields start at column 2:
                // with number and numrec asked for, they come from columns 2 and 3 and end up at
                // positions 0 and 1.
                for (int i = 0; i < m_extra.size(); ++i)
                    values << rs.value(2 + i);
                m_extras.insert(id, values);
            }
        }
    }

    dao::Database &m_db;
    QString m_table, m_field;
    QStringList m_extra;
    // Mutable because find() is const yet may have to read the table again after a rollback.
    mutable std::map<dao::TextSortKey, std::vector<qlonglong>> m_ids;
    mutable QHash<qlonglong, QVariantList> m_extras;
    mutable quint64 m_rollbacks = 0;
};

// The rows the card import adds, one adder per table for the whole document,
// and the names it looks up. A number a field cannot hold refuses the card,
// not the document.
struct CardWriter::Tables {
    // Building this reads nine tables into name indexes, so it is made once for the whole import
    // and not per card. The card index alone carries extra fields, and cardByName reads them by
    // position: number first, then numrec. Changing that order here means changing it there and in
    // write().
    explicit Tables(dao::Database &db)
        : collections(db, QStringLiteral("RECEPTUR"), true), categories(db, QStringLiteral("type_meal"), true),
          treatments(db, QStringLiteral("type_culinary"), true), cards(db, QStringLiteral("card_recipes"), true),
          vitamins(db, QStringLiteral("vitamin"), true), cardVitamins(db, QStringLiteral("CARD_VITAMIN"), true),
          outputs(db, QStringLiteral("output"), true), units(db, QStringLiteral("ed_izmer"), true),
          groups(db, QStringLiteral("product_group"), true), products(db, QStringLiteral("products"), true),
          productVitamins(db, QStringLiteral("vitamin_quantity"), true), lines(db, QStringLiteral("recipes"), true),
          productNames(db, QStringLiteral("products"), QStringLiteral("pname")),
          unitNames(db, QStringLiteral("ed_izmer"), QStringLiteral("ename")),
          groupNames(db, QStringLiteral("product_group"), QStringLiteral("pname")),
          vitaminNames(db, QStringLiteral("vitamin"), QStringLiteral("shname")),
          cardNames(db, QStringLiteral("card_recipes"), QStringLiteral("cname"), {QStringLiteral("number"), QStringLiteral("numrec")}),
          categoryNames(db, QStringLiteral("type_meal"), QStringLiteral("tname")),
          treatmentNames(db, QStringLiteral("type_culinary"), QStringLiteral("cname")),
          collectionNames(db, QStringLiteral("RECEPTUR"), QStringLiteral("namesh")),
          typeNames(db, QStringLiteral("type_eating"), QStringLiteral("shname"))
    {
    }
    RowAdder collections, categories, treatments, cards, vitamins, cardVitamins, outputs, units, groups, products,
        productVitamins, lines;
    NameIndex productNames, unitNames, groupNames, vitaminNames, cardNames;
    NameIndex categoryNames, treatmentNames, collectionNames, typeNames;  // what an entry's card values name
};

namespace {

using CardTables = CardWriter::Tables;

// Adds a row; a number refused by its field is named with `of`, the
// ingredient or product it belongs to.
qlonglong addFor(RowAdder &adder, const RowAdder::Values &values, const QString &of)
{
    // Caught by reference and rethrown with a bare throw, so the longer field text travels on in
    // the same exception to ImportCollectionCards. A refusal of "fat" then reads "fat (продукт
    // «...»)" and shows which product to look at.
    try {
        return adder.add(values);
    } catch (ValueRefused &refused) {
        refused.field += of;
        throw;
    }
}

// The first id of the row of `table` whose `field` equals the text; 0 when none.
qlonglong firstIdByName(dao::Database &db, const QString &table, const QString &field, const QString &name)
{
    // Only the name is bound as a parameter. Table and field are pasted into the statement, so
    // callers must pass identifiers fixed in the program and not text from the document.
    return firstId(db, QStringLiteral("SELECT id FROM %1 WHERE %2 = ? ORDER BY id").arg(table, field), {name});
}

// The first id of a name: from the index, else from the table (0 for none).
qlonglong firstIdOf(dao::Database &db, const NameIndex &index, const QString &table, const QString &field,
                    const QString &name)
{
    // The front of the list is the lowest id, so when several rows share a name the index and the
    // query below choose the same one.
    if (const std::vector<qlonglong> *ids = index.find(name))
        return ids->front();
    return firstIdByName(db, table, field, name);
}

// Every product id of a name, in key order.
std::vector<qlonglong> productIdsOf(dao::Database &db, const CardTables &t, const QString &name)
{
    // Returns a copy, so the caller can keep the list while later lookups or additions reload the
    // index.
    if (const std::vector<qlonglong> *ids = t.productNames.find(name))
        return *ids;
    std::vector<qlonglong> ids;
    for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT id FROM products WHERE pname = ? ORDER BY id"), {name});
         !rs.eof(); rs.moveNext())
        ids.push_back(rs.value(0).toLongLong());
    return ids;
}

bool productExists(dao::Database &db, const CardTables &t, const QString &name)
{
    return t.productNames.find(name) || exists(db, QStringLiteral("SELECT id FROM products WHERE pname = ?"), {name});
}

qlonglong productIdOf(dao::Database &db, const CardTables &t, const QString &name)
{
    return firstIdOf(db, t.productNames, QStringLiteral("products"), QStringLiteral("pname"), name);
}

// The vitamin or mineral of a short name, added when missing.
qlonglong vitaminId(dao::Database &db, CardTables &t, const QString &shortName, bool usedInCards)
{
    // An existing vitamin is returned as it is: usedInCards affects a new row only and does not
    // change ispCard of a row already there.
    if (const qlonglong id = firstIdOf(db, t.vitaminNames, QStringLiteral("vitamin"), QStringLiteral("shname"), shortName))
        return id;
    const qlonglong id = t.vitamins.add({{QStringLiteral("vname"), shortName},
                                         {QStringLiteral("shname"), shortName},
                                         {QStringLiteral("ispCard"), usedInCards}});
    // Indexed right away, so the next card or product that names this vitamin gets the same row
    // and not a second one.
    t.vitaminNames.add(shortName, id);
    return id;
}

// True when storing `nested` as a line of `card` would make the card contain
// itself: it is the card, or holds it through its own nested cards.
bool wouldContainItself(dao::Database &db, qlonglong nested, qlonglong card)
{
    // This happens in practice: write() indexes the card before its lines are written, so an
    // ingredient bearing the card's own name can find that very card.
    if (nested == card)
        return true;
    // Walks down from the nested card with an explicit stack. Say card 5 is being written and a
    // line names card 8: if 8 holds card 9 and 9 holds card 5, the walk visits 8, then 9, meets
    // item 5 and answers true.
    costing::CardExpander expander(db);
    // Each card is expanded at most once, which also ends the walk when the stored cards already
    // form a loop that does not pass through `card`.
    QSet<int> seen{int(nested)};
    std::vector<int> pending{int(nested)};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        for (const costing::RecipeLine &line : expander.linesOf(current)) {
            // Product and comment lines lead to no further card. Their item ids must not be
            // compared with `card` either, since a product may have the same number as a card.
            if (!line.isCard || line.isComment)
                continue;
            if (line.itemId == card)
                return true;
            if (!seen.contains(line.itemId)) {
                seen.insert(line.itemId);
                pending.push_back(line.itemId);
            }
        }
    }
    return false;
}

}  // namespace

// The ids are only looked up here and nothing is written, so names still unknown come back marked
// for write() to add. With a lookup from CardWriter the names go through its indexes; without one
// each goes to the database.
CardImportValues readCardValues(dao::Database &db, const QDomElement &entry, const NameLookup &lookup)
{
    auto idOf = [&](const QString &table, const QString &field, const QString &name) {
        return lookup ? lookup(table, field, name) : firstIdByName(db, table, field, name);
    };
    auto idByName = [&](const QString &table, const QString &field, const QString &name) {
        // The lookup gives 0 for no row, but write() and referenceRow take -1 as the sign to add
        // one. Passing the 0 on would store a reference to no row and leave the new name unadded.
        const qlonglong id = idOf(table, field, name);
        return id ? id : -1;
    };
    CardImportValues v;
    for (const QDomElement &child : childElements(entry)) {
        const QString name = baseName(child);
        if (name == QLatin1String("name"))
            v.cardName = child.text();
        else if (name == QLatin1String("number"))
            v.cardNumber = child.text();
        else if (name == QLatin1String("numrec"))
            v.recipeNumber = child.text();
        else if (name == QLatin1String("type")) {
            v.categoryName = child.text();
            v.categoryId = idByName(QStringLiteral("type_meal"), QStringLiteral("tname"), v.categoryName);
        } else if (name == QLatin1String("sub-type")) {
            v.treatmentName = child.text();
            v.treatmentId = idByName(QStringLiteral("type_culinary"), QStringLiteral("cname"), v.treatmentName);
        } else if (name == QLatin1String("author")) {
            // Taken by position: the third child node of `author` has to be the short name,
            // because it is compared with namesh. write() reads the names by tag when it adds the
            // collection.
            v.collectionName = nodeText(child.childNodes().at(2));
            v.collectionId = idByName(QStringLiteral("RECEPTUR"), QStringLiteral("namesh"), v.collectionName);
        }
    }
    for (const EntryOutput &o : entryOutputs(entry)) {
        // Uses idOf and not idByName: consumer types are not added from the document, so an
        // unknown one stays 0 and write() leaves that output out.
        const qlonglong type = idOf(QStringLiteral("type_eating"), QStringLiteral("shname"), o.shortName);
        v.outputs.push_back({type, o.output1, o.output2, o.output3});
    }
    return v;
}

// Gives one output per `weight` element, in document order. A weight without a `type` is kept with
// an empty short name, and it is up to the caller to find a consumer type for it.
std::vector<EntryOutput> entryOutputs(const QDomElement &entry)
{
    std::vector<EntryOutput> out;
    for (const QDomElement &weight : childElements(entry)) {
        if (baseName(weight) != QLatin1String("weight"))
            continue;
        EntryOutput o;
        for (const QDomElement &w : childElements(weight)) {
            const QString f = baseName(w);
            if (f == QLatin1String("type"))
                o.shortName = w.text();
            else if (f == QLatin1String("output1"))
                o.output1 = documentNumber(f, w.text(), NumberRule::NotNegative);
            else if (f == QLatin1String("output2"))
                o.output2 = documentNumber(f, w.text(), NumberRule::NotNegative);
            else if (f == QLatin1String("output3"))
                o.output3 = documentNumber(f, w.text(), NumberRule::NotNegative);
        }
        out.push_back(o);
    }
    return out;
}

namespace {

// The row a name asks for: the existing one, a new one, or -1 for none.
qlonglong referenceRow(RowAdder &adder, NameIndex &names, const QString &field, const QString &name, qlonglong id)
{
    // Only a non-empty name with id -1 leads to a new row. An id already found, or the id that
    // came with an empty name, goes back unchanged.
    if (name.isEmpty() || id != -1)
        return id;
    const qlonglong added = adder.add({{field, name}});
    // Without this the next card of the same category or treatment would miss the index. With it,
    // the first card adds the row and the following ones share it.
    names.add(name, added);
    return added;
}

// Adds the products that the entry's plain ingredients name and the database
// lacks, with their unit, group and vitamin contents.
void addMissingProducts(dao::Database &db, CardTables &t, const QDomElement &entry)
{
    // Children of `product` that are handled by name. Any other child is taken as a vitamin or
    // mineral with the tag as its short name, so a new product field has to be listed here too, or
    // it would turn into a vitamin row.
    static const QSet<QString> ownFields{
        QStringLiteral("fat"),      QStringLiteral("protein"),   QStringLiteral("carbohyd"), QStringLiteral("calories"),
        QStringLiteral("time_storage"), QStringLiteral("time_period"), QStringLiteral("schif"), QStringLiteral("plpris"),
        QStringLiteral("rule_okr"), QStringLiteral("procNe"),    QStringLiteral("product_group"),
        QStringLiteral("ed_izmer")};
    for (const QDomElement &ingredient : childElements(entry)) {
        if (baseName(ingredient) != QLatin1String("ingredient"))
            continue;
        // The paths are spelled from the root of the document although the search is made for this
        // one ingredient. Keep the full form when adding a lookup.
        const core::XmlPathSearch paths(ingredient);
        const QDomElement isCard = paths.find(QStringLiteral("entities/recipe/ingredient/isCard"));
        const QDomElement isComment = paths.find(QStringLiteral("entities/recipe/ingredient/isComment"));
        // A missing element counts as "0". With any other text in either element the ingredient is
        // passed over, since nested cards and comments name no product to add.
        if ((!isCard.isNull() && isCard.text() != QLatin1String("0"))
            || (!isComment.isNull() && isComment.text() != QLatin1String("0")))
            continue;
        const QDomElement nameElement = paths.find(QStringLiteral("entities/recipe/ingredient/name"));
        if (nameElement.isNull())
            continue;  // nothing to name a product by
        const QString name = nameElement.text();
        // A product the database already has keeps its own values, and what the document says
        // about it is not merged in. The same test covers a product named twice in one card,
        // because the first pass indexes it below.
        if (productExists(db, t, name))
            continue;

        const QString productPath = QStringLiteral("entities/recipe/ingredient/product");
        const QDomElement product = paths.find(productPath);
        // Each product gets the unit and group its own description names,
        // none when it names none.
        qlonglong unitId = 0;
        const QDomElement unit = paths.find(productPath + QStringLiteral("/ed_izmer"));
        if (!unit.isNull()) {
            // The unit is read by position: node 0 is its name and node 1, when there is one, its
            // factor.
            const QDomNodeList parts = unit.childNodes();
            const QString unitName = nodeText(parts.at(0));
            if (!unitName.isEmpty()) {
                // A unit already known keeps its stored factor. The factor in the document is
                // looked at only when the unit has to be added.
                unitId = firstIdOf(db, t.unitNames, QStringLiteral("ed_izmer"), QStringLiteral("ename"), unitName);
                if (!unitId) {
                    RowAdder::Values values{{QStringLiteral("ename"), unitName}};
                    const std::optional<dao::FieldDef> koef = t.units.writableField(QStringLiteral("koef"));
                    const QString factorText = parts.count() > 1 ? nodeText(parts.at(1)) : QString();
                    // A factor divides: one of 0 or less, or a text that is
                    // no number, refuses the card; none given leaves it unset.
                    double typed = 0;
                    // Checked whether or not the table has a writable koef field, so a bad factor
                    // refuses the card on any database. A text of "0" is refused, while an empty
                    // one passes and is then not stored.
                    const dao::NumberRead read = dao::readNumber(factorText, &typed);
                    const QString refusal = numberRefusal(read, typed, true);
                    if (!refusal.isEmpty())
                        throw ValueRefused{QStringLiteral("koef (единица «%1»)").arg(unitName), factorText, refusal};
                    QVariant factor;
                    // The factor joins the row only if the field exists, the document has a second
                    // node and its text converts to the field's type. Otherwise the unit is added
                    // with its name alone.
                    if (koef && parts.count() > 1 && dao::convertForField(koef->type, koef->size, factorText, &factor))
                        values.emplace_back(koef->name, factor);
                    unitId = t.units.add(values);
                    t.unitNames.add(unitName, unitId);
                }
            }
        }
        // Starts at 0 for each product, so a product without a group stores 0 and does not inherit
        // the group of the ingredient before it.
        qlonglong groupId = 0;
        const QDomElement group = paths.find(productPath + QStringLiteral("/product_group"));
        if (!group.isNull()) {
            groupId = firstIdOf(db, t.groupNames, QStringLiteral("product_group"), QStringLiteral("pname"), group.text());
            if (!groupId) {
                groupId = t.groups.add({{QStringLiteral("pname"), group.text()}});
                t.groupNames.add(group.text(), groupId);
            }
        }

        // Reads a field of this ingredient's own product description by its tag name.
        auto text = [&](const char *field) { return paths.text(productPath + QLatin1Char('/') + QLatin1String(field)); };
        const QString of = QStringLiteral(" (продукт «%1»)").arg(name);
        // Read with the comma as the decimal point or, for whole numbers of
        // days and digits, up to it.
        auto number = [&](const char *field, bool comma) {
            // The rule is chosen by the bare field name, while the label passed along also carries
            // the product, so a refusal tells which product it came from.
            const QString f = QLatin1String(field);
            return documentNumber(f + of, text(field), productFieldRule(f), comma);
        };
        // An empty code is stored as one blank, as write() does with an empty assessment.
        QString code = text("schif");
        if (code.isEmpty())
            code = QStringLiteral(" ");
        RowAdder::Values values{{QStringLiteral("pname"), name},
                                {QStringLiteral("id_ed_izmer"), unitId},
                                {QStringLiteral("id_product_group"), groupId}};
        for (const char *field : {"fat", "protein", "carbohyd", "calories", "time_storage", "time_period", "plpris",
                                  "rule_okr", "procNe"}) {
            // These three are the whole-number fields and are read without the decimal comma:
            // "3,5" gives 3 for time_storage but 3.5 for fat.
            const bool days = qstrcmp(field, "time_storage") == 0 || qstrcmp(field, "time_period") == 0
                              || qstrcmp(field, "rule_okr") == 0;
            values.emplace_back(QLatin1String(field), number(field, !days));
        }
        values.emplace_back(QStringLiteral("schif"), code);
        // Collected before the product is added, because the vitamin rows need the product's id.
        // It also means that a bad quantity is found before the product is written.
        std::vector<std::pair<QString, double>> contents;
        for (const QDomElement &child : childElements(product)) {
            const QString vitamin = baseName(child);
            if (!ownFields.contains(vitamin))
                contents.emplace_back(vitamin, documentNumber(vitamin + of, child.text(), NumberRule::NotNegative));
        }
        const qlonglong productId = addFor(t.products, values, of);
        // Must follow the add: writeIngredientLines looks the product up by this name, and later
        // ingredients see that it exists.
        t.productNames.add(name, productId);
        for (const auto &[vitamin, quantity] : contents)
            addFor(t.productVitamins,
                   {{QStringLiteral("id_product"), productId},
                    {QStringLiteral("id_vitamin"), vitaminId(db, t, vitamin, false)},
                    {QStringLiteral("quantity"), quantity}},
                   QStringLiteral(" (%1, продукт «%2»)").arg(vitamin, name));
    }
}

// The card of a name, number and recipe number (number and recipe number
// only when given); 0 when none.
qlonglong cardByName(dao::Database &db, const CardTables &t, const QString &name, const QString &number,
                     const QString &recipeNumber, bool numberAlways)
{
    // The recipe number counts only together with the number. With numberAlways false and an empty
    // number the name alone decides, even if a recipe number was given. With numberAlways true an
    // empty number is still compared and must equal the stored one.
    const bool byNumber = numberAlways || !number.isEmpty();
    const bool byRecipe = byNumber && !recipeNumber.isEmpty();
    // A stored null matches nothing, not even an empty text. This agrees with the SQL below, where
    // a comparison with null is not true.
    auto same = [](const QVariant &stored, const QString &given) {
        return !stored.isNull() && dao::compareText(stored.toString(), given) == 0;
    };
    // Ids are tried in key order, so of several matching cards the one with the lowest id is
    // taken.
    if (const std::vector<qlonglong> *ids = t.cardNames.find(name))
        for (qlonglong id : *ids) {
            const QVariantList numbers = t.cardNames.extra(id);  // number, recipe number
            if ((!byNumber || same(numbers.value(0), number)) && (!byRecipe || same(numbers.value(1), recipeNumber)))
                return id;
        }
    // Asks with the same conditions as the loop above, so both ways accept a card on the same
    // terms. Change them together.
    QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ?");
    QVariantList params{name};
    if (byNumber) {
        sql += QStringLiteral(" AND number = ?");
        params << number;
        if (byRecipe) {
            sql += QStringLiteral(" AND numrec = ?");
            params << recipeNumber;
        }
    }
    return firstId(db, sql + QStringLiteral(" ORDER BY id"), params);
}

// The lines of the card being written, in key order: those it had before
// (none for a new card) and those written since.
struct CardLine {
    qlonglong id = 0;
    // Product and card ids come from different tables and may coincide, so the number has meaning
    // only together with isCard. It is 0 for a comment line written here and for a nested card
    // that was not found.
    qlonglong item = 0;  // id_product: a product, or a card for a nested line
    double isCard = 0;   // as stored: -1 a nested card, 0 a product; NaN when null (neither)
};

// Keeps the card's lines in memory so that comments and variants can find the line they belong to
// without a query per ingredient.
class CardLines {
public:
    CardLines(dao::Database &db, qlonglong cardId)
    {
        // A new card has none: asked first through a prepared statement.
        if (!exists(db, QStringLiteral("SELECT id FROM recipes WHERE id_card_recipes = ?"), {cardId}))
            return;
        // A null isCard becomes NaN, which equals neither 0 nor -1. Such a line is therefore
        // skipped in searches for product lines and for nested cards and is found only when any
        // line will do.
        for (dao::Recordset rs = db.snapshot(
                 QStringLiteral("SELECT id, id_product, isCard FROM recipes WHERE id_card_recipes = ? ORDER BY id"), {cardId});
             !rs.eof(); rs.moveNext())
            m_lines.push_back({rs.value(0).toLongLong(), rs.value(1).toLongLong(),
                               rs.value(2).isNull() ? std::nan("") : dao::numberValue(rs.value(2))});
    }
    void add(const CardLine &line) { m_lines.push_back(line); }
    // The first line whose item is one of the ids (product lines only, or any line).
    qlonglong firstOf(const std::vector<qlonglong> &ids, bool productLinesOnly) const
    {
        // The first match wins, so if a product stands on two lines of the card, a comment or
        // variant is tied to the earlier one.
        for (const CardLine &l : m_lines)
            if ((!productLinesOnly || l.isCard == 0) && std::find(ids.begin(), ids.end(), l.item) != ids.end())
                return l.id;
        return 0;
    }
    // The nested-card line that holds the card `nestedId`.
    qlonglong nestedLine(qlonglong nestedId) const
    {
        // Needed because a nested line whose card was not found is kept with item 0. Without this
        // test an unknown main card would be tied to that line.
        if (!nestedId)
            return 0;
        for (const CardLine &l : m_lines)
            if (l.isCard == -1 && l.item == nestedId)
                return l.id;
        return 0;
    }

private:
    std::vector<CardLine> m_lines;
};

// Writes one ingredient line per `ingredient` of the entry, in order.
void writeIngredientLines(dao::Database &db, CardTables &t, const QDomElement &entry, qlonglong cardId)
{
    const QString base = QStringLiteral("entities/recipe/ingredient/");
    // Filled once and then extended line by line, so a main line is found only if it was stored
    // before. In the document a comment or variant has to follow the ingredient it refers to.
    CardLines lines(db, cardId);
    for (const QDomElement &ingredient : childElements(entry)) {
        if (baseName(ingredient) != QLatin1String("ingredient"))
            continue;
        const core::XmlPathSearch paths(ingredient);
        auto element = [&](const char *name) { return paths.find(base + QLatin1String(name)); };
        auto text = [&](const char *name) {
            const QDomElement e = element(name);
            return e.isNull() ? QString() : e.text();
        };
        const QString name = text("name");
        const QString main = text("MainCard");
        bool isComment = false, isVariant = false, isCard = false;
        qlonglong productId = 0;
        qlonglong mainLine = 0;
        if (!element("isComment").isNull())
            isComment = leadingValue(text("isComment")) != 0;
        // A comment line takes no part in the variant and card branches: both flags stay false and
        // its product id stays 0, whatever the entry says.
        if (isComment) {
            // The nested card is tried only when no product bears the main name. If such products
            // exist but none is on this card, mainLine stays 0.
            if (const std::vector<qlonglong> products = productIdsOf(db, t, main); !products.empty())
                mainLine = lines.firstOf(products, false);
            else if (!main.isEmpty())
                mainLine = lines.nestedLine(
                    cardByName(db, t, main, text("MainCard_Number"), text("MainCard_Numrec"), false));
        } else {
            if (!element("isVariant").isNull())
                isVariant = leadingValue(text("isVariant")) != 0;
            // A variant looks for a product line first only when no main card number is given,
            // since a number points to a nested card. Unlike a comment, it goes on to the nested
            // cards when no product line matches.
            if (isVariant) {
                const QString mainNumber = text("MainCard_Number");
                if (mainNumber.isEmpty())
                    if (const std::vector<qlonglong> products = productIdsOf(db, t, main); !products.empty())
                        mainLine = lines.firstOf(products, true);
                if (!mainLine && !main.isEmpty())
                    mainLine = lines.nestedLine(cardByName(db, t, main, mainNumber, text("MainCard_Numrec"), true));
            }
            if (!element("isCard").isNull())
                isCard = leadingValue(text("isCard")) != 0;
            if (isCard) {
                // Finds cards from the database and those written earlier in this import. If there
                // is none, the line is still written, with product id 0.
                productId = cardByName(db, t, name, text("Vloj_Number"), text("Vloj_Numrec"), false);
                // A card never contains itself, directly or through others:
                // such a line stays without its card.
                if (productId && wouldContainItself(db, productId, cardId))
                    productId = 0;
            } else {
                // Expects addMissingProducts to have run for this entry, so a product that was
                // missing can now be found by its name.
                productId = productIdOf(db, t, name);
            }
        }
        RowAdder::Values line{{QStringLiteral("id_card_recipes"), cardId},
                              {QStringLiteral("id_product"), productId},
                              {QStringLiteral("isComment"), isComment},
                              {QStringLiteral("isVariant"), isVariant},
                              {QStringLiteral("isCard"), isCard},
                              {QStringLiteral("id_MainCard"), mainLine},
                              {QStringLiteral("comment"), text("comment")}};
        // Names the line in refusals. An ingredient without a name of its own is shown by its main
        // ingredient.
        const QString of = QStringLiteral(" («%1»)").arg(name.isEmpty() ? main : name);
        for (const char *weight : {"brutto", "netto", "brutto2", "netto2", "vih_kol"})
            line.emplace_back(QLatin1String(weight),
                              documentNumber(QLatin1String(weight) + of, text(weight), NumberRule::NotNegative));
        lines.add({addFor(t.lines, line, of), productId, isCard ? -1.0 : 0.0});
    }
}

}  // namespace

CardWriter::CardWriter(dao::Database &db) : m_db(db), m_tables(std::make_unique<Tables>(db)) {}

// Defined here because Tables is complete only in this file, and destroying the unique_ptr needs
// the complete type.
CardWriter::~CardWriter() = default;

NameLookup CardWriter::lookup() const
{
    // Captures the writer itself, so the function returned must not be used after the writer is
    // gone.
    return [this](const QString &table, const QString &field, const QString &name) -> qlonglong {
        const Tables &t = *m_tables;
        // Four indexes answer for the names that readCardValues asks about. Any other table and
        // field pair goes straight to the database.
        for (const NameIndex *index : {&t.categoryNames, &t.treatmentNames, &t.collectionNames, &t.typeNames})
            if (index->holds(table, field))
                return firstIdOf(m_db, *index, table, field, name);
        return firstIdByName(m_db, table, field, name);
    };
}

// Opens no transaction of its own. An exception can leave some rows written, so the caller wraps
// each call in one it can roll back. The values must have been read from this same entry.
qlonglong CardWriter::write(const QDomElement &entry, const CardImportValues &v)
{
    dao::Database &db = m_db;
    Tables &t = *m_tables;

    const core::XmlPathSearch paths(entry);
    qlonglong collectionId = v.collectionId;
    // The collection is added only if it was named and not found. It does not go through
    // referenceRow because its row takes two names, the full and the short one.
    if (!v.collectionName.isEmpty() && v.collectionId == -1) {
        const QDomElement author = paths.find(QStringLiteral("entities/recipe/author"));
        QString full, brief;
        for (const QDomElement &c : childElements(author)) {
            if (baseName(c) == QLatin1String("namev"))
                full = c.text();
            else if (baseName(c) == QLatin1String("namesh"))
                brief = c.text();
        }
        collectionId = t.collections.add({{QStringLiteral("namev"), full}, {QStringLiteral("namesh"), brief}});
        t.collectionNames.add(brief, collectionId);
    }
    const qlonglong categoryId =
        referenceRow(t.categories, t.categoryNames, QStringLiteral("tname"), v.categoryName, v.categoryId);
    const qlonglong treatmentId =
        referenceRow(t.treatments, t.treatmentNames, QStringLiteral("cname"), v.treatmentName, v.treatmentId);

    RowAdder::Values card{{QStringLiteral("cname"), v.cardName},
                          {QStringLiteral("id_type_meal"), categoryId},
                          {QStringLiteral("id_type_culinary"), treatmentId},
                          {QStringLiteral("description"), paths.text(QStringLiteral("entities/recipe/instructions"))}};
    const QString assessment = paths.text(QStringLiteral("entities/recipe/orgocen"));
    card.emplace_back(QStringLiteral("orgOc"), assessment.isEmpty() ? QStringLiteral(" ") : assessment);
    const QDomElement nutrition = paths.find(QStringLiteral("entities/recipe/nutrition"));
    static const QStringList nutrients{QStringLiteral("fat"), QStringLiteral("protein"), QStringLiteral("carbohyd"),
                                       QStringLiteral("calories")};
    std::vector<std::pair<QString, double>> vitamins;
    // Without a nutrition element all four nutrients are stored as 0. With one, only the nutrients
    // it names are set here.
    if (nutrition.isNull()) {
        for (const QString &n : nutrients)
            card.emplace_back(n, 0.0);
    } else {
        for (const QDomElement &c : childElements(nutrition)) {
            const QString n = baseName(c);
            const double amount = documentNumber(n, c.text(), NumberRule::NotNegative);
            // Any child that is not one of the four nutrients is taken as a vitamin or mineral,
            // with its tag as the short name. It waits in the list because its row needs the
            // card's id.
            if (nutrients.contains(n))
                card.emplace_back(n, amount);
            else
                vitamins.emplace_back(n, amount);
        }
    }
    for (const char *zero : {"cost", "pr_fat", "pr_protein", "pr_carbohyd", "pr_call"})
        card.emplace_back(QString::fromLatin1(zero), 0.0);
    card.emplace_back(QStringLiteral("number"), v.cardNumber.isEmpty() ? kNoCard : v.cardNumber);
    if (!v.recipeNumber.isEmpty())
        card.emplace_back(QStringLiteral("numRec"), v.recipeNumber);
    card.emplace_back(QStringLiteral("id_receptur"), collectionId);
    // The card goes in before its vitamins, outputs and lines, which all store its id.
    const qlonglong cardId = t.cards.add(card);
    // Repeats the values just stored: number, then recipe number. An empty recipe number was not
    // written, so a null stands here and cardByName will not match it.
    t.cardNames.add(v.cardName, cardId,
                    {v.cardNumber.isEmpty() ? kNoCard : v.cardNumber,
                     v.recipeNumber.isEmpty() ? QVariant() : QVariant(v.recipeNumber)});

    for (const auto &[shortName, amount] : vitamins)
        t.cardVitamins.add({{QStringLiteral("id_vitamin"), vitaminId(db, t, shortName, true)},
                            {QStringLiteral("id_card_recipes"), cardId},
                            {QStringLiteral("kol"), amount},
                            {QStringLiteral("kolpr"), 0.0}});
    for (const CardOutput &out : v.outputs) {
        // Type 0 means the consumer type was not found. Such an output is dropped and the rest of
        // the card is still written.
        if (out.typeId < 1)
            continue;
        t.outputs.add({{QStringLiteral("id_card_recipe"), cardId},
                       {QStringLiteral("id_type_eating"), out.typeId},
                       {QStringLiteral("output1"), out.output1},
                       {QStringLiteral("output2"), out.output2},
                       {QStringLiteral("output3"), out.output3}});
    }
    // Has to come before the lines, which look their products up by name and would otherwise store
    // 0 for those that were missing.
    addMissingProducts(db, t, entry);
    writeIngredientLines(db, t, entry, cardId);
    return cardId;
}

// Only an isCard of exactly "1", directly under an ingredient, counts as nested. One such
// ingredient is enough for the second group, even if the entry has no name. An entry with neither
// a name nor a nested card belongs to no group and is not imported.
EntryGroup entryGroup(const QDomElement &entry)
{
    if (entry.isNull() || baseName(entry) != QLatin1String("recipe"))
        return EntryGroup::None;
    bool named = false, nested = false;
    for (const QDomElement &c : childElements(entry)) {
        const QString n = baseName(c);
        if (n == QLatin1String("name"))
            named = true;
        else if (n == QLatin1String("ingredient"))
            for (const QDomElement &x : childElements(c))
                if (baseName(x) == QLatin1String("isCard") && x.text() == QLatin1String("1"))
                    nested = true;
    }
    return nested ? EntryGroup::Second : named ? EntryGroup::First : EntryGroup::None;
}

CollectionEntries collectionEntries(const QDomElement &root, const std::function<void()> &perEntry)
{
    // The root's first child is the collection's name, never an entry.
    CollectionEntries entries;
    const QDomNodeList children = root.childNodes();
    for (int i = 1; i < children.count(); ++i) {
        const QDomElement entry = children.at(i).toElement();
        if (entry.isNull() || baseName(entry) != QLatin1String("recipe"))
            continue;
        // Set before grouping, so a document whose entries all fall into no group still counts as
        // having cards.
        entries.any = true;
        if (perEntry)
            perEntry();
        switch (entryGroup(entry)) {
        case EntryGroup::First: entries.first.push_back(entry); break;
        case EntryGroup::Second: entries.second.push_back(entry); break;
        case EntryGroup::None: break;
        }
    }
    return entries;
}

RowRefusal cardRefusal(const QString &cardName, const ValueRefused &refused)
{
    return {QStringLiteral("Технологическая карта «%1»").arg(cardName), refused.field, refused.value, refused.reason};
}

}  // namespace import::collection

namespace import {

using namespace collection;

// Runs as one transaction with a savepoint per card. A refused value costs only its own card,
// whereas a database error leaves the function before the final commit.
void ImportCollectionCards(dao::Database &db, const QDomDocument &document, PackageImportState &state)
{
    const QDomElement root = collectionRoot(document);
    if (root.isNull())
        return;

    // Sorting the entries needs a pass over the whole document before anything is written, so
    // repaint is handed in to be called at each entry.
    const CollectionEntries entries = collectionEntries(root, state.repaint);
    if (!entries.any) {
        prompts::information(
            QStringLiteral("В файле нет данных о технологических картах. Заполнение технологических карт невозможно."));
        core::setStatusText(QStringLiteral("База данных будет создана без справочника технологических карт."));
        return;
    }

    // The state comes from the caller and may still hold the flag from an earlier run, which would
    // make every entry be skipped.
    state.cardImportStopped = false;
    // What the import says is shown once its transaction has ended.
    const prompts::HeldMessages held;
    // Declared after the held messages and so destroyed before them, also when an exception leaves
    // the function. The transaction has therefore ended by the time the messages are released.
    dao::Transaction transaction(db);
    CardWriter writer(db);
    auto import = [&](const QDomElement &entry, const QString &label) {
        // Once the flag is set the remaining entries pass through without effect, while cards
        // already written are kept by the commit at the end.
        if (state.cardImportStopped)
            return;
        if (state.setProgressLabel)
            state.setProgressLabel(label);
        if (state.repaint)
            state.repaint();
        // Outputs refer to consumer types, which the import does not add. With that table empty
        // the card import stops with a single warning.
        if (!exists(db, QStringLiteral("SELECT id FROM type_eating"))) {
            prompts::warning(QStringLiteral("База данных будет создана без данных о технологических картах."));
            state.cardImportStopped = true;
            return;
        }
        const QString name = childText(entry, QStringLiteral("name")).value_or(QString());
        try {
            // Each card in a savepoint: a refused value leaves nothing of it.
            dao::Transaction card(db);
            // Values are read just before each write and not for all entries in advance, so a
            // category or collection added by an earlier card is found and not added again.
            // Reading stands inside the try because a bad output number is refused there.
            writer.write(entry, readCardValues(db, entry, writer.lookup()));
            card.commit();
        } catch (const ValueRefused &refused) {
            // The import goes on with the next entry. The savepoint was left without a commit, and
            // the indexes notice its rollback and read their tables again at the next use.
            if (state.refused)
                state.refused->add(cardRefusal(name, refused));
        } catch (const dao::Error &e) {
            // Adds the card's name and keeps the error code, so callers that check the code still
            // work.
            throw dao::Error(QStringLiteral("Технологическая карта «%1»: %2").arg(name, e.message()), e.code());
        }
    };
    const QString wait = QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут");
    // Cards without nested ones come first, so the second pass finds them by name. Within the
    // second pass the document's order holds, and a card finds those written before it.
    for (const QDomElement &entry : entries.first)
        import(entry, wait + QLatin1Char('.'));
    for (const QDomElement &entry : entries.second)
        import(entry, wait + QStringLiteral("..."));
    // Makes the cards of both passes permanent together.
    transaction.commit();
}

}  // namespace import
