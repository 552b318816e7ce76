#include "import/packagexml.h"

#include "core/actionlog.h"
#include "db/internal.h"

namespace import {

namespace {

// Visits the elements below `node` depth first in document order, without
// recursion, until `visit` answers false.
template <typename Visit>
void walkElementsBelow(const QDomNode &node, Visit visit)
{
    QDomNode n = node.firstChild();
    while (!n.isNull()) {
        if (n.isElement() && !visit(n.toElement()))
            return;
        if (n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        while (!n.isNull() && n.nextSibling().isNull()) {
            n = n.parentNode();
            if (n == node)
                return;
        }
        if (!n.isNull())
            n = n.nextSibling();
    }
}

}  // namespace

QDomElement firstBelow(const QDomNode &node, const QString &name)
{
    QDomElement found;
    walkElementsBelow(node, [&](const QDomElement &e) {
        if (e.nodeName() != name)
            return true;
        found = e;
        return false;
    });
    return found;
}

QHash<QString, QDomElement> firstElementsBelow(const QDomNode &node)
{
    QHash<QString, QDomElement> out;
    walkElementsBelow(node, [&](const QDomElement &e) {
        const QString name = e.nodeName();
        if (!out.contains(name))
            out.insert(name, e);
        return true;
    });
    return out;
}

QDomElement firstInDocument(const QDomDocument &document, const QString &name)
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return {};
    if (root.tagName() == name)
        return root;
    return firstBelow(root, name);
}

QDomElement firstChildOf(const QDomDocument &document, const QString &parent, const QString &child)
{
    const QDomNodeList parents = document.elementsByTagName(parent);
    QDomElement best;
    for (int i = 0; i < parents.count(); ++i) {
        const QDomElement found = parents.at(i).firstChildElement(child);
        if (found.isNull())
            continue;
        // The first in document order: an earlier parent's child comes first
        // unless the later parent lies inside it before that child.
        if (best.isNull() || found.lineNumber() < best.lineNumber()
            || (found.lineNumber() == best.lineNumber() && found.columnNumber() < best.columnNumber()))
            best = found;
    }
    return best;
}

QList<QDomElement> childElements(const QDomElement &element)
{
    QList<QDomElement> out;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

std::optional<QString> textBelow(const QDomNode &node, const QString &name)
{
    const QDomElement e = firstBelow(node, name);
    if (e.isNull())
        return std::nullopt;
    return e.text();
}

double packageNumber(const QString &text, bool commaToPoint)
{
    QString t = text;
    if (commaToPoint)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return db::detail::leadingNumber(t);
}

void LoaderHooks::write(const QString &text) const
{
    if (log)
        log(text);
    else
        core::LogNewSanpin(text);
}

TableRows::TableRows(dao::Database &db, const QString &table) : m_db(db), m_table(db.tableNameAsStored(table))
{
    if (m_table.isEmpty())
        throw dao::Error(QStringLiteral("В базе данных нет таблицы %1").arg(table));
    const dao::TableDef def = db.tableDef(m_table);
    QStringList keys;
    for (const dao::IndexDef &index : def.indexes) {
        if (!index.primary)
            continue;
        for (QString f : index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (f.startsWith(QLatin1Char('+')) || f.startsWith(QLatin1Char('-')))
                f.remove(0, 1);
            keys.append(f.toLower());
        }
    }
    for (const dao::FieldDef &f : def.fields) {
        if (f.isAutoIncrement() || keys.contains(f.name.toLower()))
            continue;
        m_fields.insert(f.name.toLower(), f);
    }
}

const dao::FieldDef *TableRows::writable(const QString &name) const
{
    // A loader asks the same few names for every entity: each spelling is
    // lowered and looked up once.
    const auto spelt = m_spelt.constFind(name);
    if (spelt != m_spelt.constEnd())
        return *spelt;
    const auto it = m_fields.constFind(name.toLower());
    const dao::FieldDef *def = it == m_fields.constEnd() ? nullptr : &*it;
    m_spelt.insert(name, def);
    return def;
}

bool TableRows::Row::set(const QString &field, const QVariant &value)
{
    const dao::FieldDef *def = m_rows->writable(field);
    if (!def)
        return false;
    QVariant converted;
    if (!dao::convertForField(def->type, def->size, value, &converted))
        return false;
    const int at = int(m_names.indexOf(def->name));
    if (at >= 0) {
        m_values[at] = converted;
    } else {
        m_names.append(def->name);
        m_values.append(converted);
    }
    return true;
}

bool TableRows::Row::has(const QString &field) const
{
    const dao::FieldDef *def = m_rows->writable(field);
    return def && m_names.contains(def->name);
}

QVariant TableRows::Row::value(const QString &field) const
{
    const dao::FieldDef *def = m_rows->writable(field);
    if (!def)
        return {};
    const int at = int(m_names.indexOf(def->name));
    return at >= 0 ? m_values.at(at) : QVariant();
}

qlonglong TableRows::insert(const Row &row)
{
    using db::detail::q;
    if (m_lastInsert.isEmpty() || row.m_names != m_lastNames) {
        m_lastNames = row.m_names;
        if (row.m_names.isEmpty()) {
            m_lastInsert = QStringLiteral("insert into %1 default values").arg(q(m_table));
        } else {
            QStringList names;
            for (const QString &n : row.m_names)
                names.append(q(n));
            m_lastInsert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(q(m_table), names.join(QLatin1Char(',')),
                                    QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        }
    }
    m_db.execute(m_lastInsert, row.m_values);
    return m_db.lastInsertId();
}

void TableRows::update(const Row &row, const QString &keyField, const QVariant &key)
{
    using db::detail::q;
    if (row.m_names.isEmpty())
        return;
    QStringList sets;
    for (const QString &n : row.m_names)
        sets.append(q(n) + QStringLiteral("=?"));
    QVariantList values = row.m_values;
    values.append(key);
    m_db.execute(QStringLiteral("update %1 set %2 where %3=?").arg(q(m_table), sets.join(QLatin1Char(',')), q(keyField)),
                 values);
}

NameIndex::NameIndex(dao::Database &db, const QString &table, const QString &nameField, const QString &keyField)
{
    using db::detail::q;
    dao::Recordset rs =
        db.snapshot(QStringLiteral("select %1, %2 from %3 order by %1").arg(q(keyField), q(nameField), q(table)));
    for (; !rs.eof(); rs.moveNext())
        if (!rs.value(1).isNull())
            m_ids.emplace(rs.value(1).toString(), rs.value(0).toLongLong());
}

qlonglong NameIndex::find(const QString &name) const
{
    const auto it = m_ids.find(name);
    return it == m_ids.end() ? 0 : it->second;
}

qlonglong lookupId(dao::Database &db, const QString &sql, const dao::Params &params)
{
    const QVariant v = db.scalar(sql, params);
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace import
