#include "import/packagexml.h"

#include "core/actionlog.h"
#include "db/internal.h"

#include <QtCore/QXmlStreamReader>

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

const QString &XmlNode::tagName() const
{
    static const QString none;
    return m_tree ? m_tree->m_nodes[size_t(m_at)].name : none;
}

QString XmlNode::text() const
{
    if (!m_tree)
        return {};
    const auto &nodes = m_tree->m_nodes;
    const int end = nodes[size_t(m_at)].end;
    if (end == m_at + 1)
        return nodes[size_t(m_at)].text;
    // Each node's own text comes before anything below it, so the texts in
    // document order are the element's text.
    QString out;
    for (int i = m_at; i < end; ++i)
        out += nodes[size_t(i)].text;
    return out;
}

bool XmlTree::setContent(QIODevice *device, QString *message, int *line, int *column)
{
    m_nodes.clear();
    QXmlStreamReader reader(device);
    reader.setNamespaceProcessing(false);  // names as written, prefixes and all
    struct Open {
        int node;
        int lastChild;  // its last child element so far; -1 before the first
    };
    std::vector<Open> open;
    // A package repeats a few dozen names: each is held once.
    QHash<size_t, QString> names;
    const auto nameOf = [&names](QStringView view) {
        const size_t h = qHash(view);
        const auto it = names.constFind(h);
        if (it != names.constEnd() && *it == view)
            return *it;
        QString name = view.toString();
        if (it == names.constEnd())
            names.insert(h, name);
        return name;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const int at = int(m_nodes.size());
            if (!open.empty()) {
                if (open.back().lastChild >= 0)
                    m_nodes[size_t(open.back().lastChild)].nextSibling = at;
                open.back().lastChild = at;
            }
            m_nodes.push_back({nameOf(reader.qualifiedName()), {}, 0, -1, false});
            open.push_back({at, -1});
            break;
        }
        case QXmlStreamReader::EndElement:
            m_nodes[size_t(open.back().node)].end = int(m_nodes.size());
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (open.empty() || reader.isWhitespace())
                break;
            if (open.back().lastChild < 0 && m_nodes.size() == size_t(open.back().node) + 1) {
                m_nodes[size_t(open.back().node)].text += reader.text();
            } else {
                const int at = int(m_nodes.size());
                m_nodes.push_back({QString(), reader.text().toString(), at + 1, -1, true});
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (message)
            *message = reader.errorString();
        if (line)
            *line = int(reader.lineNumber());
        if (column)
            *column = int(reader.columnNumber());
        m_nodes.clear();
        return false;
    }
    return true;
}

QHash<QString, XmlNode> firstElementsBelow(const XmlNode &node)
{
    QHash<QString, XmlNode> out;
    if (node.isNull())
        return out;
    const auto &nodes = node.m_tree->m_nodes;
    for (int i = node.m_at + 1; i < nodes[size_t(node.m_at)].end; ++i) {
        const auto &n = nodes[size_t(i)];
        if (!n.isText && !out.contains(n.name))
            out.insert(n.name, XmlNode(node.m_tree, i));
    }
    return out;
}

QList<XmlNode> childElements(const XmlNode &element)
{
    QList<XmlNode> out;
    if (element.isNull())
        return out;
    const auto &nodes = element.m_tree->m_nodes;
    const int end = nodes[size_t(element.m_at)].end;
    int i = element.m_at + 1;
    while (i < end && nodes[size_t(i)].isText)
        ++i;
    // The first element below is the first child; the rest follow it.
    for (; i >= 0 && i < end; i = nodes[size_t(i)].nextSibling)
        out.append(XmlNode(element.m_tree, i));
    return out;
}

XmlNode firstBelow(const XmlNode &node, const QString &name)
{
    if (node.isNull())
        return {};
    const auto &nodes = node.m_tree->m_nodes;
    for (int i = node.m_at + 1; i < nodes[size_t(node.m_at)].end; ++i)
        if (!nodes[size_t(i)].isText && nodes[size_t(i)].name == name)
            return XmlNode(node.m_tree, i);
    return {};
}

XmlNode firstInDocument(const XmlTree &document, const QString &name)
{
    const XmlNode root = document.documentElement();
    if (root.isNull() || root.tagName() == name)
        return root;
    return firstBelow(root, name);
}

std::optional<QString> textBelow(const XmlNode &node, const QString &name)
{
    const XmlNode e = firstBelow(node, name);
    if (e.isNull())
        return std::nullopt;
    return e.text();
}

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
