#include "import/referenceloader.h"

#include <QtXml/QDomDocument>

#include <optional>
#include <tuple>
#include <type_traits>


namespace import {

namespace {

enum class FieldClass { Plain, Reference, ReferenceOrNew };

struct ListField {
    const char *name;
    FieldClass kind = FieldClass::Plain;
    const char *idField = nullptr;
    const char *refTable = nullptr;
    const char *refNameField = nullptr;
};

struct ListKind {
    const char *kind;
    const char *table;
    std::vector<ListField> fields;  // the first is the key
};

const std::vector<ListKind> &listKinds()
{
    static const std::vector<ListKind> kinds = {
        {"vitamins", "vitamin", {{"vname"}, {"shname"}, {"ispCard"}}},
        {"ed_izmers", "ed_izmer", {{"ename"}, {"koef"}}},
        {"eatings", "eating", {{"ename"}, {"time"}}},
        {"type_culinarys", "type_culinary", {{"cname"}}},
        {"products",
         "products",
         {{"pname"},
          {"fat"},
          {"protein"},
          {"carbohyd"},
          {"calories"},
          {"time_storage"},
          {"time_period"},
          {"schif"},
          {"plpris"},
          {"rule_okr"},
          {"procNe"},
          {"ename", FieldClass::Reference, "id_ed_izmer", "ed_izmer"},
          {"products_group", FieldClass::ReferenceOrNew, "id_product_group", "product_group", "pname"},
          {"trueVit"},
          {"trueLak"}}},
    };
    return kinds;
}

// The number rule of a list field (Any: the field is not checked).
NumberRule numberRule(const QString &kind, const QString &field)
{
    if (kind == QLatin1String("ed_izmers"))
        return field == QLatin1String("koef") ? NumberRule::AboveZero : NumberRule::Any;
    if (kind == QLatin1String("products"))
        return productFieldRule(field);
    return NumberRule::Any;
}

// What the list's entries are called in a refusal.
QString entryWord(const QString &kind)
{
    if (kind == QLatin1String("ed_izmers"))
        return QStringLiteral("Единица измерения");
    if (kind == QLatin1String("products"))
        return QStringLiteral("Продукт");
    return QStringLiteral("Строка");
}

// product: the first element of each name below the product.
template <typename Element>
void loadNested(const QHash<QString, Element> &product, qlonglong productId, TableRows &vitaminRows,
                TableRows &seasonRows, const NameIndex &vitamins, const LoaderHooks &hooks, const QString &productName)
{
    for (const Element &entry : childElements(product.value(QStringLiteral("vitamin_quantitys")))) {
        TableRows::Row row = vitaminRows.row();
        row.set(QStringLiteral("id_product"), productId);
        const QHash<QString, Element> fields = firstElementsBelow(entry);
        if (const Element q = fields.value(QStringLiteral("quantity")); !q.isNull()) {
            double v = 0;
            const dao::NumberRead read = dao::readNumber(q.text(), &v);
            const QString refusal = numberRefusal(read, v, false);
            if (!refusal.isEmpty()) {
                if (hooks.refused)
                    hooks.refused->add({QStringLiteral("Продукт «%1»").arg(productName),
                                        QStringLiteral("quantity"), q.text(), refusal});
                continue;
            }
            row.set(QStringLiteral("quantity"), packageNumber(q.text()));
        }
        if (const Element s = fields.value(QStringLiteral("shname")); !s.isNull())
            row.set(QStringLiteral("id_vitamin"), vitamins.find(s.text()));
        vitaminRows.insert(row);
    }
    for (const Element &entry : childElements(product.value(QStringLiteral("sezons")))) {
        TableRows::Row row = seasonRows.row();
        row.set(QStringLiteral("id_PRODUCT"), productId);
        bool zeroDay = false;
        for (const char *name : {"day_n", "mes_n", "day_o", "mes_o"}) {
            const auto text = textBelow(entry, QString::fromLatin1(name));
            if (!text)
                continue;
            const double v = packageNumber(*text, false);
            if ((qstrcmp(name, "day_n") == 0 || qstrcmp(name, "day_o") == 0) && v == 0)
                zeroDay = true;
            row.set(QString::fromLatin1(name).toUpper(), v);
        }
        if (const auto p = textBelow(entry, QStringLiteral("proz")))
            row.set(QStringLiteral("PROZ"), packageNumber(*p));
        if (!zeroDay)
            seasonRows.insert(row);
    }
}

// Document: a QDomDocument or an XmlTree; both are walked the same way.
template <typename Document>
void importList(dao::Database &db, const Document &document, const QString &kind, const LoaderHooks &hooks)
{
    using Element = std::decay_t<decltype(firstInDocument(document, kind))>;
    const ListKind *listKind = nullptr;
    for (const ListKind &k : listKinds())
        if (kind == QLatin1String(k.kind))
            listKind = &k;
    if (!listKind)
        return;
    const Element list = firstInDocument(document, kind);
    if (list.isNull())
        return;

    TableRows rows(db, QString::fromLatin1(listKind->table));
    const QString keyField = QString::fromLatin1(listKind->fields.front().name);
    NameIndex keys(db, rows.table(), rows.writable(keyField)->name);
    const bool products = kind == QLatin1String("products");
    std::optional<TableRows> groups, vitaminRows, seasonRows;
    std::optional<NameIndex> units, groupIds, vitamins;
    if (products) {
        groups.emplace(db, QStringLiteral("product_group"));
        vitaminRows.emplace(db, QStringLiteral("vitamin_quantity"));
        seasonRows.emplace(db, QStringLiteral("SEZON"));
        units.emplace(db, QStringLiteral("ed_izmer"), QStringLiteral("ename"));
        groupIds.emplace(db, QStringLiteral("product_group"), QStringLiteral("pname"));
        vitamins.emplace(db, QStringLiteral("vitamin"), QStringLiteral("shname"));
    }

    // The names of the list's fields and their number rules, made once.
    std::vector<QString> names;
    std::vector<NumberRule> rules;
    for (const ListField &field : listKind->fields) {
        names.push_back(QString::fromLatin1(field.name));
        rules.push_back(numberRule(kind, names.back()));
    }
    for (const Element &entity : childElements(list)) {
        hooks.tick();
        bool add = true;
        std::optional<std::tuple<QString, QString, QString>> refusedBy;  // field, value, reason
        TableRows::Row row = rows.row();
        const QHash<QString, Element> firsts = firstElementsBelow(entity);
        for (size_t f = 0; f < listKind->fields.size(); ++f) {
            const ListField &field = listKind->fields[f];
            const QString &name = names[f];
            const Element element = firsts.value(name);
            if (element.isNull())
                continue;
            switch (field.kind) {
            case FieldClass::Plain: {
                const QString text = element.text();
                if (text.isEmpty())
                    break;
                if (const NumberRule rule = rules[f]; rule != NumberRule::Any) {
                    double v = 0;
                    const dao::NumberRead read = dao::readNumber(text, &v);
                    const QString refusal = numberRefusal(read, v, rule == NumberRule::AboveZero);
                    if (!refusal.isEmpty()) {
                        refusedBy = {name, text, refusal};
                        break;
                    }
                }
                row.set(name, text);  // a text that does not convert leaves the field at its default
                if (&field == &listKind->fields.front() && keys.contains(text))
                    add = false;
                break;
            }
            case FieldClass::Reference: {
                const qlonglong id = units->find(element.text());
                if (id != 0)
                    row.set(QString::fromLatin1(field.idField), id);
                break;
            }
            case FieldClass::ReferenceOrNew:
                // Each child names a group; a missing one is made. The last wins.
                for (const Element &child : childElements(element)) {
                    const QString groupName = child.text();
                    qlonglong id = groupIds->find(groupName);
                    if (id == 0) {
                        TableRows::Row group = groups->row();
                        if (!group.set(child.tagName(), groupName))
                            continue;  // not a field of the group table
                        id = groups->insert(group);
                        groupIds->add(groupName, id);
                    }
                    row.set(QString::fromLatin1(field.idField), id);
                }
                break;
            }
        }
        if (refusedBy) {
            // A value that breaks the program's rules refuses the entry.
            if (hooks.refused) {
                const Element key = firsts.value(keyField);
                hooks.refused->add({entryWord(kind) + QStringLiteral(" «%1»").arg(key.isNull() ? QString() : key.text()),
                                    std::get<0>(*refusedBy), std::get<1>(*refusedBy), std::get<2>(*refusedBy)});
            }
            continue;
        }
        if (!add)
            continue;
        const qlonglong id = rows.insert(row);
        const QVariant key = row.value(keyField);
        if (!key.isNull() && !key.toString().isEmpty())
            keys.add(key.toString(), id);
        if (products)
            loadNested(firsts, id, *vitaminRows, *seasonRows, *vitamins, hooks, key.toString());
    }
}

}  // namespace

void ImportReferenceList(dao::Database &db, const QDomDocument &document, const QString &kind,
                         const LoaderHooks &hooks)
{
    importList(db, document, kind, hooks);
}

void ImportReferenceList(dao::Database &db, const XmlTree &document, const QString &kind, const LoaderHooks &hooks)
{
    importList(db, document, kind, hooks);
}

}  // namespace import
