#include "import/referenceloader.h"

#include <QtXml/QDomDocument>

#include <set>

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

struct TextLess {
    bool operator()(const QString &a, const QString &b) const { return dao::compareText(a, b) < 0; }
};

// The key texts a table holds, compared as the database compares texts.
class KeySet {
public:
    KeySet(dao::Database &db, const QString &table, const QString &field)
    {
        dao::Recordset rs = db.snapshot(QStringLiteral("select \"%1\" from \"%2\"").arg(field, table));
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant v = rs.value(0);
            if (!v.isNull())
                m_keys.insert(v.toString());
        }
    }
    bool contains(const QString &key) const { return m_keys.count(key) > 0; }
    void add(const QString &key) { m_keys.insert(key); }

private:
    std::set<QString, TextLess> m_keys;
};

// Ids of rows found by one name field, remembered for the run.
class NameLookup {
public:
    NameLookup(dao::Database &db, const QString &table, const QString &field)
        : m_db(db), m_sql(QStringLiteral("select id from \"%1\" where \"%2\" = ? order by id").arg(table, field))
    {
    }
    qlonglong find(const QString &name)
    {
        const auto it = m_ids.constFind(name);
        if (it != m_ids.constEnd())
            return *it;
        const qlonglong id = lookupId(m_db, m_sql, {name});
        if (id != 0)
            m_ids.insert(name, id);
        return id;
    }
    void remember(const QString &name, qlonglong id) { m_ids.insert(name, id); }

private:
    dao::Database &m_db;
    QString m_sql;
    QHash<QString, qlonglong> m_ids;
};

void loadNested(const QDomElement &product, qlonglong productId, TableRows &vitaminRows,
                TableRows &seasonRows, NameLookup &vitamins)
{
    for (const QDomElement &entry : childElements(firstBelow(product, QStringLiteral("vitamin_quantitys")))) {
        TableRows::Row row = vitaminRows.row();
        row.set(QStringLiteral("id_product"), productId);
        if (const auto q = textBelow(entry, QStringLiteral("quantity")))
            row.set(QStringLiteral("quantity"), packageNumber(*q));
        if (const auto s = textBelow(entry, QStringLiteral("shname")))
            row.set(QStringLiteral("id_vitamin"), vitamins.find(*s));
        vitaminRows.insert(row);
    }
    for (const QDomElement &entry : childElements(firstBelow(product, QStringLiteral("sezons")))) {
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

}  // namespace

void ImportReferenceList(dao::Database &db, const QDomDocument &document, const QString &kind,
                         const LoaderHooks &hooks)
{
    const ListKind *spec = nullptr;
    for (const ListKind &k : listKinds())
        if (kind == QLatin1String(k.kind))
            spec = &k;
    if (!spec)
        return;
    const QDomElement list = firstInDocument(document, kind);
    if (list.isNull())
        return;

    TableRows rows(db, QString::fromLatin1(spec->table));
    const QString keyField = QString::fromLatin1(spec->fields.front().name);
    KeySet keys(db, rows.table(), rows.writable(keyField)->name);
    const bool products = kind == QLatin1String("products");
    std::optional<TableRows> groups, vitaminRows, seasonRows;
    std::optional<NameLookup> units, groupIds, vitamins;
    if (products) {
        groups.emplace(db, QStringLiteral("product_group"));
        vitaminRows.emplace(db, QStringLiteral("vitamin_quantity"));
        seasonRows.emplace(db, QStringLiteral("SEZON"));
        units.emplace(db, QStringLiteral("ed_izmer"), QStringLiteral("ename"));
        groupIds.emplace(db, QStringLiteral("product_group"), QStringLiteral("pname"));
        vitamins.emplace(db, QStringLiteral("vitamin"), QStringLiteral("shname"));
    }

    for (const QDomElement &entity : childElements(list)) {
        hooks.tick();
        bool add = true;
        TableRows::Row row = rows.row();
        for (const ListField &field : spec->fields) {
            const QString name = QString::fromLatin1(field.name);
            const QDomElement element = firstBelow(entity, name);
            if (element.isNull())
                continue;
            switch (field.kind) {
            case FieldClass::Plain: {
                const QString text = element.text();
                if (text.isEmpty())
                    break;
                row.set(name, text);  // a text that does not convert leaves the field at its default
                if (&field == &spec->fields.front() && keys.contains(text))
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
                for (const QDomElement &child : childElements(element)) {
                    const QString groupName = child.text();
                    qlonglong id = groupIds->find(groupName);
                    if (id == 0) {
                        TableRows::Row group = groups->row();
                        if (!group.set(child.tagName(), groupName))
                            continue;  // not a field of the group table
                        id = groups->insert(group);
                        groupIds->remember(groupName, id);
                    }
                    row.set(QString::fromLatin1(field.idField), id);
                }
                break;
            }
        }
        if (!add)
            continue;
        const qlonglong id = rows.insert(row);
        const QVariant key = row.value(keyField);
        if (!key.isNull() && !key.toString().isEmpty())
            keys.add(key.toString());
        if (products)
            loadNested(entity, id, *vitaminRows, *seasonRows, *vitamins);
    }
}

}  // namespace import
