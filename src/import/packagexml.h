#pragma once
// What the loaders of a reference-data package share: finding elements of a
// package document, reading its numbers, and writing rows whose field names
// come from the package. A field name taken from a package is written only
// when the table has such a field and it is not the table's key; every value
// goes in as a bound parameter.

#include "import/importreport.h"
#include "platform/dao/dao.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QIODevice;

namespace import {

class XmlTree;

// An element of an XmlTree; null when it names none. It answers what a
// loader asks of a QDomElement: its name and its whole text.
class XmlNode {
public:
    XmlNode() = default;
    bool isNull() const { return m_tree == nullptr; }
    const QString &tagName() const;
    // The text of every text and CDATA piece below the element, in order.
    QString text() const;

private:
    friend class XmlTree;
    friend class XmlNamePicker;
    friend QList<XmlNode> childElements(const XmlNode &element);
    friend XmlNode firstBelow(const XmlNode &node, const QString &name);
    XmlNode(const XmlTree *tree, int at) : m_tree(tree), m_at(at) {}
    const XmlTree *m_tree = nullptr;
    int m_at = -1;
};

// The elements of a document and their texts, read in one pass: a lighter
// hold than a QDomDocument for a large package document. Texts made
// of spaces only are dropped, as the DOM parser drops them. Each element
// name is held once and its elements know it by number.
class XmlTree {
public:
    // false, keeping the parser's reason and where it stopped, when the
    // document does not parse.
    bool setContent(QIODevice *device, QString *message = nullptr, int *line = nullptr, int *column = nullptr);
    XmlNode documentElement() const { return m_nodes.empty() ? XmlNode() : XmlNode(this, 0); }

private:
    friend class XmlNode;
    friend class XmlNamePicker;
    friend QList<XmlNode> childElements(const XmlNode &element);
    friend XmlNode firstBelow(const XmlNode &node, const QString &name);
    struct Node {
        int name = -1;        // in m_names; -1 for a piece of text after an element's first child
        QString text;
        int end = 0;          // one past the last node below, in document order
        int nextSibling = -1; // the next element of the same parent
        bool isText() const { return name < 0; }
    };
    int nameId(const QString &name) const;  // -1 when no element has the name
    struct Builder;
    // The plain documents a package carries, read straight from their UTF-8
    // bytes; false, having built nothing to keep, at anything else (another
    // encoding, attributes, CDATA, a DTD, any fault), which Qt's reader
    // then reads or refuses with its reason.
    bool readPlain(const QByteArray &bytes);
    void clear();
    std::vector<Node> m_nodes;    // in document order
    std::vector<QString> m_names; // every element name, once
    QHash<QString, int> m_nameIds;
};

// The first element of each of a few names below an element, found in one
// walk of its part of the tree. Made once for a document and the names a
// loader reads.
class XmlNamePicker {
public:
    XmlNamePicker(const XmlTree &tree, const QStringList &names);
    // out[i]: the first element named names[i] below `node` (not the node
    // itself), in document order; null when there is none.
    void pick(const XmlNode &node, std::vector<XmlNode> &out) const;

private:
    const XmlTree &m_tree;
    std::vector<int> m_slots;  // by name number: the place in names, or -1
    int m_count = 0;
};

QList<XmlNode> childElements(const XmlNode &element);
XmlNode firstBelow(const XmlNode &node, const QString &name);
XmlNode firstInDocument(const XmlTree &document, const QString &name);

// The first element named `name` below `node` (not the node itself), in
// document order; a null element when there is none.
QDomElement firstBelow(const QDomNode &node, const QString &name);
// The first element named `name` in the whole document.
QDomElement firstInDocument(const QDomDocument &document, const QString &name);
// The first element `child` directly below an element `parent` anywhere in
// the document ("//parent/child").
QDomElement firstChildOf(const QDomDocument &document, const QString &parent, const QString &child);
// The child elements of an element, in order.
QList<QDomElement> childElements(const QDomElement &element);
// The text of the first element `name` below `node`; nullopt without one.
std::optional<QString> textBelow(const QDomNode &node, const QString &name);

// A package number: every comma made a point when asked, then the leading
// number of the text (0 when it does not begin with one).
double packageNumber(const QString &text, bool commaToPoint = true);

// The legal-act change log and the repaint of the progress window, as a
// loader run uses them.
struct LoaderHooks {
    std::function<void(const QString &text)> log;  // the legal-act log; unset: core::LogNewSanpin
    std::function<void()> repaint;                 // once per entity
    ImportReport *refused = nullptr;               // rows refused for their values
    void write(const QString &text) const;
    void tick() const
    {
        if (repaint)
            repaint();
    }
};

// One row of a table, written through the allow-list of its fields.
class TableRows {
public:
    TableRows(dao::Database &db, const QString &table);

    const QString &table() const { return m_table; }
    // The field as the table defines it, when it is one a package may write
    // (known, and not a key); nullopt otherwise.
    const dao::FieldDef *writable(const QString &name) const;
    // The number of a writable field, for a loader that sets it on many
    // rows; -1 when the name is not one.
    int column(const QString &name) const;

    class Row {
    public:
        // Stores a value under a writable field (the name as the table
        // spells it); false, leaving the row as it was, when the name is not
        // a writable field or the value does not convert to the field's type.
        bool set(const QString &field, const QVariant &value);
        bool set(int column, const QVariant &value);  // column() of the field
        bool has(const QString &field) const;
        QVariant value(const QString &field) const;
        QVariant value(int column) const;
        bool isEmpty() const { return m_columns.empty(); }

    private:
        friend class TableRows;
        explicit Row(const TableRows *rows) : m_rows(rows) {}
        int indexOf(int column) const;
        const TableRows *m_rows;
        std::vector<int> m_columns;  // in the order first set
        QVariantList m_values;
    };

    Row row() const { return Row(this); }
    // Adds the row; answers its key (the row number for a table without an
    // automatic key).
    qlonglong insert(const Row &row);
    // Writes the row's fields into the existing row whose key field is `key`.
    void update(const Row &row, const QString &keyField, const QVariant &key);

private:
    dao::Database &m_db;
    QString m_table;
    std::vector<dao::FieldDef> m_fields;  // the writable fields (keys left out)
    QHash<QString, int> m_byLowerName;
    mutable QHash<QString, int> m_spelt;  // each name as asked, once looked up
    std::vector<int> m_lastColumns;       // the fields of the last insert, and its statement
    std::optional<dao::PreparedStatement> m_insert;
};

// The rows of a table by a name field, compared as the database compares
// texts (letter case ignored): read once, then kept up to date by add().
// The first row of a name (in key order) counts.
class NameIndex {
public:
    NameIndex(dao::Database &db, const QString &table, const QString &nameField, const QString &keyField = QStringLiteral("id"));
    qlonglong find(const QString &name) const;  // 0 when no row has the name
    bool contains(const QString &name) const { return m_ids.count(name) > 0; }
    void add(const QString &name, qlonglong id) { m_ids.emplace(name, id); }

private:
    struct TextLess {
        bool operator()(const QString &a, const QString &b) const { return dao::compareText(a, b) < 0; }
    };
    std::map<QString, qlonglong, TextLess> m_ids;
};

// An id looked up by a query of one bound value; 0 when there is no row.
qlonglong lookupId(dao::Database &db, const QString &sql, const dao::Params &params);

}  // namespace import
