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

#include <QtCore/QSet>
#include <QtXml/QDomDocument>

#include <vector>

namespace import::collection {

namespace {

const QString kNoCard = QStringLiteral("б/н");

}  // namespace

// The rows the card import adds, one adder per table for the whole document.
// A number a field cannot hold refuses the card, not the document.
struct CardWriter::Tables {
    explicit Tables(dao::Database &db)
        : collections(db, QStringLiteral("RECEPTUR"), true), categories(db, QStringLiteral("type_meal"), true),
          treatments(db, QStringLiteral("type_culinary"), true), cards(db, QStringLiteral("card_recipes"), true),
          vitamins(db, QStringLiteral("vitamin"), true), cardVitamins(db, QStringLiteral("CARD_VITAMIN"), true),
          outputs(db, QStringLiteral("output"), true), units(db, QStringLiteral("ed_izmer"), true),
          groups(db, QStringLiteral("product_group"), true), products(db, QStringLiteral("products"), true),
          productVitamins(db, QStringLiteral("vitamin_quantity"), true), lines(db, QStringLiteral("recipes"), true)
    {
    }
    RowAdder collections, categories, treatments, cards, vitamins, cardVitamins, outputs, units, groups, products,
        productVitamins, lines;
};

namespace {

using CardTables = CardWriter::Tables;

// Adds a row; a number refused by its field is named with `of`, the
// ingredient or product it belongs to.
qlonglong addFor(RowAdder &adder, const RowAdder::Values &values, const QString &of)
{
    try {
        return adder.add(values);
    } catch (ValueRefused &refused) {
        refused.field += of;
        throw;
    }
}

QString textAt(const QDomElement &entry, const QString &path)
{
    const QDomElement e = core::FindXmlElement(entry, path);
    return e.isNull() ? QString() : e.text();
}

// The id of the row of `table` whose `field` equals the text; -1 when none.
qlonglong idByName(dao::Database &db, const QString &table, const QString &field, const QString &name)
{
    const qlonglong id =
        firstId(db, QStringLiteral("SELECT id FROM %1 WHERE %2 = ? ORDER BY id").arg(table, field), {name});
    return id ? id : -1;
}

// The vitamin or mineral of a short name, added when missing.
qlonglong vitaminId(dao::Database &db, CardTables &t, const QString &shortName, bool usedInCards)
{
    if (const qlonglong id = firstId(db, QStringLiteral("SELECT id FROM vitamin WHERE shname = ? ORDER BY id"), {shortName}))
        return id;
    return t.vitamins.add({{QStringLiteral("vname"), shortName},
                           {QStringLiteral("shname"), shortName},
                           {QStringLiteral("ispCard"), usedInCards}});
}

// True when storing `nested` as a line of `card` would make the card contain
// itself: it is the card, or holds it through its own nested cards.
bool wouldContainItself(dao::Database &db, qlonglong nested, qlonglong card)
{
    if (nested == card)
        return true;
    costing::CardExpander expander(db);
    QSet<int> seen{int(nested)};
    std::vector<int> pending{int(nested)};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        for (const costing::RecipeLine &line : expander.linesOf(current)) {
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

CardImportValues readCardValues(dao::Database &db, const QDomElement &entry)
{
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
            v.categoryId = idByName(db, QStringLiteral("type_meal"), QStringLiteral("tname"), v.categoryName);
        } else if (name == QLatin1String("sub-type")) {
            v.treatmentName = child.text();
            v.treatmentId = idByName(db, QStringLiteral("type_culinary"), QStringLiteral("cname"), v.treatmentName);
        } else if (name == QLatin1String("author")) {
            v.collectionName = nodeText(child.childNodes().at(2));
            v.collectionId = idByName(db, QStringLiteral("RECEPTUR"), QStringLiteral("namesh"), v.collectionName);
        }
    }
    for (const EntryOutput &o : entryOutputs(entry)) {
        const qlonglong type =
            firstId(db, QStringLiteral("SELECT id FROM type_eating WHERE shname = ? ORDER BY id"), {o.shortName});
        v.outputs.push_back({type, o.output1, o.output2, o.output3});
    }
    return v;
}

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
qlonglong referenceRow(RowAdder &adder, const QString &field, const QString &name, qlonglong id)
{
    if (name.isEmpty() || id != -1)
        return id;
    return adder.add({{field, name}});
}

// Adds the products that the entry's plain ingredients name and the database
// lacks, with their unit, group and vitamin contents.
void addMissingProducts(dao::Database &db, CardTables &t, const QDomElement &entry)
{
    static const QSet<QString> ownFields{
        QStringLiteral("fat"),      QStringLiteral("protein"),   QStringLiteral("carbohyd"), QStringLiteral("calories"),
        QStringLiteral("time_storage"), QStringLiteral("time_period"), QStringLiteral("schif"), QStringLiteral("plpris"),
        QStringLiteral("rule_okr"), QStringLiteral("procNe"),    QStringLiteral("product_group"),
        QStringLiteral("ed_izmer")};
    for (const QDomElement &ingredient : childElements(entry)) {
        if (baseName(ingredient) != QLatin1String("ingredient"))
            continue;
        const QDomElement isCard = core::FindXmlElement(ingredient, QStringLiteral("entities/recipe/ingredient/isCard"));
        const QDomElement isComment =
            core::FindXmlElement(ingredient, QStringLiteral("entities/recipe/ingredient/isComment"));
        if ((!isCard.isNull() && isCard.text() != QLatin1String("0"))
            || (!isComment.isNull() && isComment.text() != QLatin1String("0")))
            continue;
        const QDomElement nameElement = core::FindXmlElement(ingredient, QStringLiteral("entities/recipe/ingredient/name"));
        if (nameElement.isNull())
            continue;  // nothing to name a product by
        const QString name = nameElement.text();
        if (exists(db, QStringLiteral("SELECT id FROM products WHERE pname = ?"), {name}))
            continue;

        const QString productPath = QStringLiteral("entities/recipe/ingredient/product");
        const QDomElement product = core::FindXmlElement(ingredient, productPath);
        // Each product gets the unit and group its own description names,
        // none when it names none.
        qlonglong unitId = 0;
        const QDomElement unit = core::FindXmlElement(ingredient, productPath + QStringLiteral("/ed_izmer"));
        if (!unit.isNull()) {
            const QDomNodeList parts = unit.childNodes();
            const QString unitName = nodeText(parts.at(0));
            if (!unitName.isEmpty()) {
                unitId = firstId(db, QStringLiteral("SELECT id FROM ed_izmer WHERE ename = ? ORDER BY id"), {unitName});
                if (!unitId) {
                    RowAdder::Values values{{QStringLiteral("ename"), unitName}};
                    const std::optional<dao::FieldDef> koef = t.units.writableField(QStringLiteral("koef"));
                    const QString factorText = parts.count() > 1 ? nodeText(parts.at(1)) : QString();
                    // A factor divides: one of 0 or less, or a text that is
                    // no number, refuses the card; none given leaves it unset.
                    double typed = 0;
                    const dao::NumberRead read = dao::readNumber(factorText, &typed);
                    const QString refusal = numberRefusal(read, typed, true);
                    if (!refusal.isEmpty())
                        throw ValueRefused{QStringLiteral("koef (единица «%1»)").arg(unitName), factorText, refusal};
                    QVariant factor;
                    if (koef && parts.count() > 1 && dao::convertForField(koef->type, koef->size, factorText, &factor))
                        values.emplace_back(koef->name, factor);
                    unitId = t.units.add(values);
                }
            }
        }
        qlonglong groupId = 0;
        const QDomElement group = core::FindXmlElement(ingredient, productPath + QStringLiteral("/product_group"));
        if (!group.isNull()) {
            groupId = firstId(db, QStringLiteral("SELECT id FROM product_group WHERE pname = ? ORDER BY id"),
                              {group.text()});
            if (!groupId)
                groupId = t.groups.add({{QStringLiteral("pname"), group.text()}});
        }

        auto text = [&](const char *field) { return textAt(ingredient, productPath + QLatin1Char('/') + QLatin1String(field)); };
        const QString of = QStringLiteral(" (продукт «%1»)").arg(name);
        // Read with the comma as the decimal point or, for whole numbers of
        // days and digits, up to it.
        auto number = [&](const char *field, bool comma) {
            const QString f = QLatin1String(field);
            return documentNumber(f + of, text(field), productFieldRule(f), comma);
        };
        QString code = text("schif");
        if (code.isEmpty())
            code = QStringLiteral(" ");
        RowAdder::Values values{{QStringLiteral("pname"), name},
                                {QStringLiteral("id_ed_izmer"), unitId},
                                {QStringLiteral("id_product_group"), groupId}};
        for (const char *field : {"fat", "protein", "carbohyd", "calories", "time_storage", "time_period", "plpris",
                                  "rule_okr", "procNe"}) {
            const bool days = qstrcmp(field, "time_storage") == 0 || qstrcmp(field, "time_period") == 0
                              || qstrcmp(field, "rule_okr") == 0;
            values.emplace_back(QLatin1String(field), number(field, !days));
        }
        values.emplace_back(QStringLiteral("schif"), code);
        std::vector<std::pair<QString, double>> contents;
        for (const QDomElement &child : childElements(product)) {
            const QString vitamin = baseName(child);
            if (!ownFields.contains(vitamin))
                contents.emplace_back(vitamin, documentNumber(vitamin + of, child.text(), NumberRule::NotNegative));
        }
        const qlonglong productId = addFor(t.products, values, of);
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
qlonglong cardByName(dao::Database &db, const QString &name, const QString &number, const QString &recipeNumber,
                     bool numberAlways)
{
    QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ?");
    QVariantList params{name};
    if (numberAlways || !number.isEmpty()) {
        sql += QStringLiteral(" AND number = ?");
        params << number;
        if (!recipeNumber.isEmpty()) {
            sql += QStringLiteral(" AND numrec = ?");
            params << recipeNumber;
        }
    }
    return firstId(db, sql + QStringLiteral(" ORDER BY id"), params);
}

// The line of the card whose product is named `main` (product lines only).
qlonglong mainProductLine(dao::Database &db, qlonglong cardId, const QString &main)
{
    return firstId(db,
                   QStringLiteral("SELECT recipes.id AS id FROM recipes, products WHERE recipes.id_product = products.id "
                                  "AND products.pname = ? AND recipes.id_card_recipes = ? AND recipes.isCard = 0 "
                                  "ORDER BY recipes.id"),
                   {main, cardId});
}

// The nested-card line of the card that holds the card `nestedId`.
qlonglong nestedCardLine(dao::Database &db, qlonglong cardId, qlonglong nestedId)
{
    if (!nestedId)
        return 0;
    return firstId(db,
                   QStringLiteral("SELECT id FROM recipes WHERE id_product = ? AND id_card_recipes = ? AND isCard = -1 "
                                  "ORDER BY id"),
                   {nestedId, cardId});
}

// Writes one ingredient line per `ingredient` of the entry, in order.
void writeIngredientLines(dao::Database &db, CardTables &t, const QDomElement &entry, qlonglong cardId)
{
    const QString base = QStringLiteral("entities/recipe/ingredient/");
    for (const QDomElement &ingredient : childElements(entry)) {
        if (baseName(ingredient) != QLatin1String("ingredient"))
            continue;
        auto element = [&](const char *name) { return core::FindXmlElement(ingredient, base + QLatin1String(name)); };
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
        if (isComment) {
            if (exists(db, QStringLiteral("SELECT id FROM products WHERE pname = ?"), {main}))
                mainLine = firstId(db,
                                   QStringLiteral("SELECT recipes.id AS id FROM recipes, products "
                                                  "WHERE recipes.id_product = products.id AND products.pname = ? "
                                                  "AND recipes.id_card_recipes = ? ORDER BY recipes.id"),
                                   {main, cardId});
            else if (!main.isEmpty())
                mainLine = nestedCardLine(
                    db, cardId,
                    firstId(db, QStringLiteral("SELECT id FROM card_recipes WHERE cname = ? ORDER BY id"), {main}));
        } else {
            if (!element("isVariant").isNull())
                isVariant = leadingValue(text("isVariant")) != 0;
            if (isVariant) {
                const QString mainNumber = text("MainCard_Number");
                if (mainNumber.isEmpty() && exists(db, QStringLiteral("SELECT id FROM products WHERE pname = ?"), {main}))
                    mainLine = mainProductLine(db, cardId, main);
                if (!mainLine && !main.isEmpty())
                    mainLine = nestedCardLine(db, cardId,
                                              cardByName(db, main, mainNumber, text("MainCard_Numrec"), true));
            }
            if (!element("isCard").isNull())
                isCard = leadingValue(text("isCard")) != 0;
            if (isCard) {
                productId = cardByName(db, name, text("Vloj_Number"), text("Vloj_Numrec"), false);
                // A card never contains itself, directly or through others:
                // such a line stays without its card.
                if (productId && wouldContainItself(db, productId, cardId))
                    productId = 0;
            } else {
                productId = firstId(db, QStringLiteral("SELECT id FROM products WHERE pname = ? ORDER BY id"), {name});
            }
        }
        RowAdder::Values line{{QStringLiteral("id_card_recipes"), cardId},
                              {QStringLiteral("id_product"), productId},
                              {QStringLiteral("isComment"), isComment},
                              {QStringLiteral("isVariant"), isVariant},
                              {QStringLiteral("isCard"), isCard},
                              {QStringLiteral("id_MainCard"), mainLine},
                              {QStringLiteral("comment"), text("comment")}};
        const QString of = QStringLiteral(" («%1»)").arg(name.isEmpty() ? main : name);
        for (const char *weight : {"brutto", "netto", "brutto2", "netto2", "vih_kol"})
            line.emplace_back(QLatin1String(weight),
                              documentNumber(QLatin1String(weight) + of, text(weight), NumberRule::NotNegative));
        addFor(t.lines, line, of);
    }
}

}  // namespace

CardWriter::CardWriter(dao::Database &db) : m_db(db), m_tables(std::make_unique<Tables>(db)) {}

CardWriter::~CardWriter() = default;

qlonglong CardWriter::write(const QDomElement &entry, const CardImportValues &v)
{
    dao::Database &db = m_db;
    Tables &t = *m_tables;

    qlonglong collectionId = v.collectionId;
    if (!v.collectionName.isEmpty() && v.collectionId == -1) {
        const QDomElement author = core::FindXmlElement(entry, QStringLiteral("entities/recipe/author"));
        QString full, brief;
        for (const QDomElement &c : childElements(author)) {
            if (baseName(c) == QLatin1String("namev"))
                full = c.text();
            else if (baseName(c) == QLatin1String("namesh"))
                brief = c.text();
        }
        collectionId = t.collections.add({{QStringLiteral("namev"), full}, {QStringLiteral("namesh"), brief}});
    }
    const qlonglong categoryId = referenceRow(t.categories, QStringLiteral("tname"), v.categoryName, v.categoryId);
    const qlonglong treatmentId = referenceRow(t.treatments, QStringLiteral("cname"), v.treatmentName, v.treatmentId);

    RowAdder::Values card{{QStringLiteral("cname"), v.cardName},
                          {QStringLiteral("id_type_meal"), categoryId},
                          {QStringLiteral("id_type_culinary"), treatmentId},
                          {QStringLiteral("description"), textAt(entry, QStringLiteral("entities/recipe/instructions"))}};
    const QString assessment = textAt(entry, QStringLiteral("entities/recipe/orgocen"));
    card.emplace_back(QStringLiteral("orgOc"), assessment.isEmpty() ? QStringLiteral(" ") : assessment);
    const QDomElement nutrition = core::FindXmlElement(entry, QStringLiteral("entities/recipe/nutrition"));
    static const QStringList nutrients{QStringLiteral("fat"), QStringLiteral("protein"), QStringLiteral("carbohyd"),
                                       QStringLiteral("calories")};
    std::vector<std::pair<QString, double>> vitamins;
    if (nutrition.isNull()) {
        for (const QString &n : nutrients)
            card.emplace_back(n, 0.0);
    } else {
        for (const QDomElement &c : childElements(nutrition)) {
            const QString n = baseName(c);
            const double amount = documentNumber(n, c.text(), NumberRule::NotNegative);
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
    const qlonglong cardId = t.cards.add(card);

    for (const auto &[shortName, amount] : vitamins)
        t.cardVitamins.add({{QStringLiteral("id_vitamin"), vitaminId(db, t, shortName, true)},
                            {QStringLiteral("id_card_recipes"), cardId},
                            {QStringLiteral("kol"), amount},
                            {QStringLiteral("kolpr"), 0.0}});
    for (const CardOutput &out : v.outputs) {
        if (out.typeId < 1)
            continue;
        t.outputs.add({{QStringLiteral("id_card_recipe"), cardId},
                       {QStringLiteral("id_type_eating"), out.typeId},
                       {QStringLiteral("output1"), out.output1},
                       {QStringLiteral("output2"), out.output2},
                       {QStringLiteral("output3"), out.output3}});
    }
    addMissingProducts(db, t, entry);
    writeIngredientLines(db, t, entry, cardId);
    return cardId;
}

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

void ImportCollectionCards(dao::Database &db, const QDomDocument &document, PackageImportState &state)
{
    const QDomElement root = collectionRoot(document);
    if (root.isNull())
        return;

    const CollectionEntries entries = collectionEntries(root, state.repaint);
    if (!entries.any) {
        prompts::information(
            QStringLiteral("В файле нет данных о технологических картах. Заполнение технологических карт невозможно."));
        core::setStatusText(QStringLiteral("База данных будет создана без справочника технологических карт."));
        return;
    }

    state.cardImportStopped = false;
    dao::Transaction transaction(db);
    CardWriter writer(db);
    auto import = [&](const QDomElement &entry, const QString &label) {
        if (state.cardImportStopped)
            return;
        if (state.setProgressLabel)
            state.setProgressLabel(label);
        if (state.repaint)
            state.repaint();
        if (!exists(db, QStringLiteral("SELECT id FROM type_eating"))) {
            prompts::warning(QStringLiteral("База данных будет создана без данных о технологических картах."));
            state.cardImportStopped = true;
            return;
        }
        const QString name = childText(entry, QStringLiteral("name")).value_or(QString());
        try {
            // Each card in a savepoint: a refused value leaves nothing of it.
            dao::Transaction card(db);
            writer.write(entry, readCardValues(db, entry));
            card.commit();
        } catch (const ValueRefused &refused) {
            if (state.refused)
                state.refused->add(cardRefusal(name, refused));
        } catch (const dao::Error &e) {
            throw dao::Error(QStringLiteral("Технологическая карта «%1»: %2").arg(name, e.message()), e.code());
        }
    };
    const QString wait = QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут");
    for (const QDomElement &entry : entries.first)
        import(entry, wait + QLatin1Char('.'));
    for (const QDomElement &entry : entries.second)
        import(entry, wait + QStringLiteral("..."));
    transaction.commit();
}

}  // namespace import
