/*
 * Adds the entries of one package list to its database table, leaving rows whose key is already
 * present untouched. The kind picks a description of the table and its fields; each entry is then
 * checked, turned into a row and inserted. For products, the new row's id is passed on to the
 * nested vitamin and season rows, which are written straight after it. Name indexes are read from
 * the database at the start of a call, so vitamins and units have to be imported before the
 * products that refer to them.
 */
#include "import/referenceloader.h"

#include <optional>
#include <tuple>

namespace import {

namespace {

// Plain stores the element's own text. Reference stores the id of a row that must already exist,
// and ReferenceOrNew inserts that row when no name matches.
enum class FieldClass { Plain, Reference, ReferenceOrNew };

// The name is the element looked for in the package, and for a Plain field also the column. A
// reference is written to idField instead: a product's "ename" element ends up in id_ed_izmer.
struct ListField {
    const char *name;
    FieldClass kind = FieldClass::Plain;
    const char *idField = nullptr;
    const char *refTable = nullptr;
    const char *refNameField = nullptr;
};

// The kind is both the caller's argument and the tag of the list element in the document. The key
// must stay first, because the loader treats field index 0 as the key.
struct ListKind {
    const char *kind;
    const char *table;
    std::vector<ListField> fields;  // the first is the key
};

const std::vector<ListKind> &listKinds()
{
    // Built once and never changed, so a pointer to one of its entries stays valid for a whole
    // import.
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

// The nested lists of a product: its vitamin contents and seasonal losses.
// Their element names and fields are looked up once for a whole list.
class NestedLists {
public:
    // The name pickers are tied to this document, so it must outlive the object, and the nodes
    // given to load() must come from it.
    NestedLists(dao::Database &db, const XmlTree &document)
        : m_vitaminRows(db, QStringLiteral("vitamin_quantity")),
          m_seasonRows(db, QStringLiteral("SEZON")),
          m_vitamins(db, QStringLiteral("vitamin"), QStringLiteral("shname")),
          m_vitaminNames(document, {QStringLiteral("quantity"), QStringLiteral("shname")}),
          m_seasonNames(document, {QStringLiteral("day_n"), QStringLiteral("mes_n"), QStringLiteral("day_o"),
                                     QStringLiteral("mes_o"), QStringLiteral("proz")}),
          m_idProduct(m_vitaminRows.column(QStringLiteral("id_product"))),
          m_quantity(m_vitaminRows.column(QStringLiteral("quantity"))),
          m_idVitamin(m_vitaminRows.column(QStringLiteral("id_vitamin"))),
          m_seasonProduct(m_seasonRows.column(QStringLiteral("id_PRODUCT")))
    {
        // Same order as the names given to m_seasonNames: one index serves both the picked element
        // and its column.
        for (const char *name : {"DAY_N", "MES_N", "DAY_O", "MES_O", "PROZ"})
            m_seasonFields.push_back(m_seasonRows.column(QString::fromLatin1(name)));
    }

    // vitamins, seasons: the product's "vitamin_quantitys" and "sezons".
    void load(const XmlNode &vitamins, const XmlNode &seasons, qlonglong productId, const LoaderHooks &hooks,
              const QString &productName)
    {
        for (const XmlNode &entry : childElements(vitamins)) {
            TableRows::Row row = m_vitaminRows.row();
            row.set(m_idProduct, productId);
            m_vitaminNames.pick(entry, m_fields);
            if (const XmlNode &q = m_fields[0]; !q.isNull()) {
                const QString text = q.text();
                double v = 0;
                const dao::NumberRead read = dao::readNumber(text, &v);
                const QString refusal = numberRefusal(read, v, false);
                if (!refusal.isEmpty()) {
                    if (hooks.refused)
                        hooks.refused->add(
                            {QStringLiteral("Продукт «%1»").arg(productName), QStringLiteral("quantity"), text, refusal});
                    // Only this vitamin entry is dropped; the product and its other vitamins stay.
                    continue;
                }
                // A decimal comma is accepted here: "1,5" is stored as 1.5.
                row.set(m_quantity, packageNumber(text));
            }
            if (const XmlNode &s = m_fields[1]; !s.isNull())
                row.set(m_idVitamin, m_vitamins.find(s.text()));
            m_vitaminRows.insert(row);
        }
        for (const XmlNode &entry : childElements(seasons)) {
            TableRows::Row row = m_seasonRows.row();
            row.set(m_seasonProduct, productId);
            m_seasonNames.pick(entry, m_fields);
            bool zeroDay = false;
            // Indexes 0 to 3 are the days and months; index 4, the percentage, is handled below
            // because it may carry a decimal comma.
            for (size_t f = 0; f < 4; ++f) {
                if (m_fields[f].isNull())
                    continue;
                const double v = packageNumber(m_fields[f].text(), false);
                // A day element that is empty or does not begin with a number also reads as 0 and
                // drops the season. A missing day element does not, as it was skipped above.
                if ((f == 0 || f == 2) && v == 0)  // day_n, day_o
                    zeroDay = true;
                row.set(m_seasonFields[f], v);
            }
            if (!m_fields[4].isNull())
                row.set(m_seasonFields[4], packageNumber(m_fields[4].text()));
            if (!zeroDay)
                m_seasonRows.insert(row);
        }
    }

private:
    // The row writers must be declared before the column numbers, which are initialised from them
    // in declaration order.
    TableRows m_vitaminRows, m_seasonRows;
    NameIndex m_vitamins;
    XmlNamePicker m_vitaminNames, m_seasonNames;
    int m_idProduct, m_quantity, m_idVitamin, m_seasonProduct;
    std::vector<int> m_seasonFields;
    std::vector<XmlNode> m_fields;
};

}  // namespace

// An unknown kind, or a document without that list, writes nothing and reports nothing.
void ImportReferenceList(dao::Database &db, const XmlTree &document, const QString &kind, const LoaderHooks &hooks)
{
    const ListKind *listKind = nullptr;
    for (const ListKind &k : listKinds())
        if (kind == QLatin1String(k.kind))
            listKind = &k;
    if (!listKind)
        return;
    const XmlNode list = firstInDocument(document, kind);
    if (list.isNull())
        return;

    TableRows rows(db, QString::fromLatin1(listKind->table));
    const QString keyField = QString::fromLatin1(listKind->fields.front().name);
    // The key must be a writable field of its table, since the result of writable() is
    // dereferenced unchecked. The index uses the table's own spelling of the name.
    NameIndex keys(db, rows.table(), rows.writable(keyField)->name);
    const bool products = kind == QLatin1String("products");
    // Filled only for products, the one kind with reference fields. Giving another kind such a
    // field means filling these for it too.
    std::optional<TableRows> groups;
    std::optional<NameIndex> units, groupIds;
    std::optional<NestedLists> nested;
    if (products) {
        groups.emplace(db, QStringLiteral("product_group"));
        units.emplace(db, QStringLiteral("ed_izmer"), QStringLiteral("ename"));
        groupIds.emplace(db, QStringLiteral("product_group"), QStringLiteral("pname"));
        nested.emplace(db, document);
    }

    // The names of the list's fields, their number rules and where they go,
    // made once; the product's nested lists are picked with its fields.
    QStringList names;
    std::vector<NumberRule> rules;
    std::vector<int> columns;
    for (const ListField &field : listKind->fields) {
        names.append(QString::fromLatin1(field.name));
        rules.push_back(numberRule(kind, names.back()));
        // Keeps columns and rules parallel to the field list, so one index f serves all three.
        columns.push_back(rows.column(field.idField ? QString::fromLatin1(field.idField) : names.back()));
    }
    const qsizetype vitaminsAt = names.size();
    // Appended after the fields so that field indexes do not shift: products have 15 fields, which
    // puts the nested lists at 15 and 16.
    if (products)
        names << QStringLiteral("vitamin_quantitys") << QStringLiteral("sezons");
    const XmlNamePicker picker(document, names);
    std::vector<XmlNode> firsts;
    for (const XmlNode &entity : childElements(list)) {
        hooks.tick();
        bool add = true;
        std::optional<std::tuple<QString, QString, QString>> refusedBy;  // field, value, reason
        TableRows::Row row = rows.row();
        picker.pick(entity, firsts);
        QString key;
        for (size_t f = 0; f < listKind->fields.size(); ++f) {
            const ListField &field = listKind->fields[f];
            const XmlNode &element = firsts[f];
            if (element.isNull())
                continue;
            switch (field.kind) {
            case FieldClass::Plain: {
                const QString text = element.text();
                // An empty element counts as absent: the column is not set and no rule is checked.
                if (text.isEmpty())
                    break;
                // The number read here only decides on refusal; the column receives the text
                // itself, converted by set().
                if (const NumberRule rule = rules[f]; rule != NumberRule::Any) {
                    double v = 0;
                    const dao::NumberRead read = dao::readNumber(text, &v);
                    const QString refusal = numberRefusal(read, v, rule == NumberRule::AboveZero);
                    if (!refusal.isEmpty()) {
                        refusedBy = {names.at(qsizetype(f)), text, refusal};
                        // Leaves the switch, not the loop, so the remaining fields are still
                        // examined and the last refused one is reported.
                        break;
                    }
                }
                // A text that does not convert leaves the field at its default.
                if (row.set(columns[f], text) && f == 0)
                    key = row.value(columns[f]).toString();
                if (f == 0 && keys.contains(text))
                    add = false;
                break;
            }
            case FieldClass::Reference: {
                const qlonglong id = units->find(element.text());
                // An unknown unit leaves the column unset, and the product is still added.
                if (id != 0)
                    row.set(columns[f], id);
                break;
            }
            case FieldClass::ReferenceOrNew:
                // Each child names a group; a missing one is made. The last wins.
                for (const XmlNode &child : childElements(element)) {
                    const QString groupName = child.text();
                    qlonglong id = groupIds->find(groupName);
                    if (id == 0) {
                        TableRows::Row group = groups->row();
                        // The child's tag serves as the column name, so the package chooses the
                        // field, within the writable ones.
                        if (!group.set(child.tagName(), groupName))
                            continue;  // not a field of the group table
                        id = groups->insert(group);
                        // Lets later products naming the same group find this row instead of
                        // inserting another.
                        groupIds->add(groupName, id);
                    }
                    row.set(columns[f], id);
                }
                break;
            }
        }
        // Tested before the duplicate check, so a bad value is reported even for an entry whose
        // key already exists.
        if (refusedBy) {
            // A value that breaks the program's rules refuses the entry.
            if (hooks.refused) {
                // The name is taken from the element because key stays empty when the name was not
                // stored.
                const XmlNode &keyElement = firsts.front();
                hooks.refused->add({entryWord(kind)
                                        + QStringLiteral(" «%1»").arg(keyElement.isNull() ? QString() : keyElement.text()),
                                    std::get<0>(*refusedBy), std::get<1>(*refusedBy), std::get<2>(*refusedBy)});
            }
            continue;
        }
        if (!add)
            continue;
        const qlonglong id = rows.insert(row);
        // Makes a repeat within the same package count as a duplicate: the first entry wins, and
        // "Milk" and "milk" are the same key.
        if (!key.isEmpty())
            keys.add(key, id);
        // Reached only for a newly inserted product, so nested rows are not added again to one
        // that already existed.
        if (products)
            nested->load(firsts[size_t(vitaminsAt)], firsts[size_t(vitaminsAt) + 1], id, hooks, key);
    }
}

}  // namespace import
