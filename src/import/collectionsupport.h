#pragma once
// What the loaders of a recipe-collection document share: the document's
// root, the names and texts of its elements, its numbers, and adding rows
// whose values go in as bound parameters and are converted as the engine
// converts what is typed into a field.

#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <optional>
#include <utility>
#include <vector>

namespace import::collection {

// The root `entities` of a collection document, which follows its XML
// declaration; a null element for a document that has no declaration or
// another root (nothing of such a document is read).
QDomElement collectionRoot(const QDomDocument &document);

// An element's name without a namespace prefix.
QString baseName(const QDomNode &node);
// The text of a node: an element's text with its descendants', a text
// node's own; empty for a null node.
QString nodeText(const QDomNode &node);
// The child elements of an element, in document order.
std::vector<QDomElement> childElements(const QDomElement &element);
// The first child element named `name`; a null element when there is none.
QDomElement childNamed(const QDomElement &element, const QString &name);
// The text of the first child element named `name`; nullopt when there is none.
std::optional<QString> childText(const QDomElement &element, const QString &name);

// A number as the document writes it, read by the program's number reader:
// leading blanks skipped, then a sign, digits and a point as the decimal
// separator up to the first other character; 0 when the text does not begin
// with a number or the number is not finite. Values that go into the
// database are read with documentNumber (importreport.h), which refuses them.
double leadingValue(const QString &text);
// The same after every comma was made a point ("12,5" gives 12.5).
double commaValue(const QString &text);
// A yes/no text: true or false (any letter case), or a number, 0 for no;
// anything else is no.
bool yesNoValue(const QString &text);

// True for the number types of a field (whole numbers and fractions).
bool isNumberField(dao::FieldType type);

// The first column (the `id`) of the first row that the query gives (the
// queries ask in key order); 0 when none.
qlonglong firstId(dao::Database &db, const QString &sql, const dao::Params &params = {});
// True when the query gives a row.
bool exists(dao::Database &db, const QString &sql, const dao::Params &params = {});

// Adds rows to one table. Every value is converted as the engine converts a
// value typed into the field; a failure (a text longer than its field, a
// value the field refuses) is thrown as dao::Error naming the field. With
// `refuseNumbers`, a number the field cannot hold ("1e300" for a weight) is
// thrown as ValueRefused instead, for the writer to refuse its entry alone.
class RowAdder {
public:
    RowAdder(dao::Database &db, const QString &table, bool refuseNumbers = false);
    using Values = std::vector<std::pair<QString, QVariant>>;
    // Adds one row and answers its key.
    qlonglong add(const Values &values);
    // The field definition of a field that values from a document may be
    // written into (one of the table's fields, not its key); nullopt otherwise.
    std::optional<dao::FieldDef> writableField(const QString &name) const;

private:
    // A field named in values: its column in the recordset (-1 when there
    // is none) and its definition when values from a document may go into it.
    struct Field {
        int column = -1;
        std::optional<dao::FieldDef> writable;
    };
    const Field &field(const QString &name);

    dao::Database &m_db;
    QString m_table;
    dao::Recordset m_rs;
    dao::TableDef m_def;
    bool m_refuseNumbers = false;
    QHash<QString, Field> m_fields;  // by the name as the values give it
};

}  // namespace import::collection
