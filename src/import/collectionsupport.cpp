/*
 * Turns the elements of a collection document into plain values and writes rows of such values
 * into a table. The reading helpers build on one another: a child is found by its name without
 * prefix, its text is taken, and the text is read as a number or a yes/no answer. Absent or
 * unreadable input falls back to a null element, nullopt, 0 or no. RowAdder, the writing side,
 * throws on failure instead, and it reuses one open recordset for row after row.
 */
#include "import/collectionsupport.h"

#include "import/importreport.h"

#include <cmath>

namespace import::collection {

// Looks at the second top-level node and no further, so a comment between the declaration and the
// root gives a null element too.
QDomElement collectionRoot(const QDomDocument &document)
{
    const QDomNodeList top = document.childNodes();
    if (top.count() < 2 || !top.at(0).isProcessingInstruction())
        return {};
    const QDomElement root = top.at(1).toElement();
    if (root.isNull() || baseName(root) != QLatin1String("entities"))
        return {};
    return root;
}

QString baseName(const QDomNode &node)
{
    const QString name = node.nodeName();
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString nodeText(const QDomNode &node)
{
    if (node.isElement())
        return node.toElement().text();
    return node.isNull() ? QString() : node.nodeValue();
}

std::vector<QDomElement> childElements(const QDomElement &element)
{
    std::vector<QDomElement> out;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out.push_back(c);
    return out;
}

QDomElement childNamed(const QDomElement &element, const QString &name)
{
    // The tag is compared without its prefix, which firstChildElement(name) would not do; letter
    // case still counts.
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (baseName(c) == name)
            return c;
    return {};
}

std::optional<QString> childText(const QDomElement &element, const QString &name)
{
    // An empty element gives an empty text, a different answer from the nullopt of a missing one.
    const QDomElement c = childNamed(element, name);
    if (c.isNull())
        return std::nullopt;
    return c.text();
}

double leadingValue(const QString &text)
{
    const double value = dao::readLeadingNumber(text);
    return std::isfinite(value) ? value : 0.0;
}

double commaValue(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return leadingValue(t);
}

bool yesNoValue(const QString &text)
{
    QVariant converted;
    if (!dao::convertForField(dao::FieldType::Boolean, 0, text, &converted))
        return false;
    return converted.toBool();
}

// Both run through the connection's prepared statements: a loader asks
// the same question many times over.
qlonglong firstId(dao::Database &db, const QString &sql, const dao::Params &params)
{
    return db.scalar(sql, params).toLongLong();
}

bool exists(dao::Database &db, const QString &sql, const dao::Params &params)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'), params).toInt() != 0;
}

RowAdder::RowAdder(dao::Database &db, const QString &table, bool refuseNumbers)
    : m_db(db), m_table(db.tableNameAsStored(table)), m_def(db.tableDef(table)), m_refuseNumbers(refuseNumbers)
{
    // WHERE 0 matches no row: the recordset is there for adding, and no stored row comes with it.
    m_rs = db.openDynaset(QStringLiteral("SELECT * FROM \"%1\" WHERE 0").arg(m_table));
}

std::optional<dao::FieldDef> RowAdder::writableField(const QString &name) const
{
    for (const dao::FieldDef &f : m_def.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (f.isAutoIncrement())
                return std::nullopt;
            return f;
        }
    return std::nullopt;
}

bool isNumberField(dao::FieldType type)
{
    using T = dao::FieldType;
    return type == T::Byte || type == T::Integer || type == T::Long || type == T::Single || type == T::Double;
}

namespace {

// Goes by the type held: a text such as "12" is no number here, so the check in add() passes it by
// and leaves it to setValue().
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

}  // namespace

// Looked up once per spelling of a name. The reference points into the hash, and a later call that
// inserts may move its entries, so use it before asking for another field.
const RowAdder::Field &RowAdder::field(const QString &name)
{
    auto found = m_fields.constFind(name);
    if (found == m_fields.constEnd())
        found = m_fields.insert(name, {m_rs.fieldIndex(name), writableField(name)});
    return *found;
}

qlonglong RowAdder::add(const Values &values)
{
    // Checked before addNew(), so a refused number leaves no row begun.
    if (m_refuseNumbers)
        for (const auto &[name, value] : values) {
            const std::optional<dao::FieldDef> &def = field(name).writable;
            QVariant converted;
            if (def && isNumberField(def->type) && isNumber(value)
                && !dao::convertForField(def->type, def->size, value, &converted))
                throw ValueRefused{def->name, dao::numberText(value.toDouble()),
                                   QStringLiteral("число вне допустимого диапазона")};
        }
    m_rs.addNew();
    try {
        for (const auto &[name, value] : values) {
            const int column = field(name).column;
            if (column >= 0)
                m_rs.setValue(column, value);
            else
                m_rs.setValue(name, value);  // says which field is missing
        }
        qlonglong key = 0;
        // Read before update(), while the new row is still being edited; without an auto-increment
        // field the answer is 0.
        for (const dao::FieldDef &f : m_def.fields)
            if (f.isAutoIncrement())
                key = m_rs.value(f.name).toLongLong();
        m_rs.update();
        return key;
    } catch (...) {
        // The next add() uses the same recordset, so a half-filled row must not stay open on it.
        if (m_rs.editing())
            m_rs.cancelUpdate();
        throw;
    }
}

}  // namespace import::collection
