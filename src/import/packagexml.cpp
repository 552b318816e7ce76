/*
 * Parses package documents into a flat tree, searches that tree and the DOM alike, and turns the
 * values found into converted, parameterized database rows. The tree is one array of nodes in
 * document order, where an element's index and its end index bound everything below it, so
 * searches are plain scans of a range. setContent first tries the strict hand-written readPlain
 * and falls back to QXmlStreamReader for whatever that pass declines; both feed the same Builder,
 * and only the second reports errors. On the database side TableRows learns a table's writable
 * columns once, its Row gathers values by column index, and NameIndex maps the names of existing
 * records to their keys.
 */
#include "import/packagexml.h"

#include "core/actionlog.h"
#include "platform/ioerrors.h"
#include "db/internal.h"

#include <QtCore/QXmlStreamReader>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace import {

namespace {

// Visits the elements below `node` depth first in document order, without
// recursion, until `visit` answers false.
template <typename Visit>
void walkElementsBelow(const QDomNode &node, Visit visit)
{
    // A node without children gives a null first child, so the loop does not run and `visit` is
    // never called.
    QDomNode n = node.firstChild();
    while (!n.isNull()) {
        if (n.isElement() && !visit(n.toElement()))
            return;
        if (n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        // Climbs until an ancestor has a next sibling. Reaching `node` itself ends the walk, which
        // keeps it from running on into the siblings of `node`.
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

// Returns a reference, so a null node and a text node (name -1) both answer with one static empty
// string that outlives the call.
const QString &XmlNode::tagName() const
{
    static const QString none;
    if (!m_tree)
        return none;
    const int name = m_tree->m_nodes[size_t(m_at)].name;
    return name < 0 ? none : m_tree->m_names[size_t(name)];
}

QString XmlNode::text() const
{
    if (!m_tree)
        return {};
    const auto &nodes = m_tree->m_nodes;
    // `end` is one past the last node below the element. When it is the very next index nothing
    // lies below, and the node's own text is the whole answer without any joining.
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

int XmlTree::nameId(const QString &name) const
{
    // -1 stands for a name that occurs nowhere in this document, which lets the searches answer
    // without a scan.
    return m_nameIds.value(name, -1);
}

// Adds the elements and texts a reader meets to a tree, in document order.
struct XmlTree::Builder {
    explicit Builder(XmlTree &tree) : tree(tree) {}
    XmlTree &tree;
    struct Open {
        int node;
        int lastChild;  // its last child element so far; -1 before the first
    };
    // The elements started but not yet ended, innermost last. Entries hold indexes and not
    // pointers, because m_nodes may move its storage as it grows.
    std::vector<Open> open;

    // A package repeats a few dozen names: each is numbered once.
    int number(const QString &name)
    {
        // The id is the name's position in m_names. Callers must look a name up first: a second id
        // for the same text would make searches that compare ids miss the nodes carrying the other
        // one.
        const int id = int(tree.m_names.size());
        tree.m_names.push_back(name);
        tree.m_nameIds.insert(name, id);
        return id;
    }
    void start(int name)
    {
        const int at = int(tree.m_nodes.size());
        if (!open.empty()) {
            // Only elements are chained through nextSibling. Text nodes stay out of the chain, so
            // following it visits child elements alone.
            if (open.back().lastChild >= 0)
                tree.m_nodes[size_t(open.back().lastChild)].nextSibling = at;
            open.back().lastChild = at;
        }
        // The end is 0 for now; end() fills it in once everything below the element has been
        // added.
        tree.m_nodes.push_back({name, {}, 0, -1});
        open.push_back({at, -1});
    }
    void end()
    {
        // All nodes added since start() lie below this element, so the current size is its end.
        // For `<a><b/></a>` a is node 0 and b node 1: b ends at 2, and so does a.
        tree.m_nodes[size_t(open.back().node)].end = int(tree.m_nodes.size());
        open.pop_back();
    }
    // A piece of text; one of spaces only (of any kind, references
    // included) is dropped unless it is CDATA, as the DOM drops it.
    void characters(QStringView text, bool cdata = false)
    {
        if (open.empty() || (!cdata && text.trimmed().isEmpty()))
            return;
        auto &nodes = tree.m_nodes;
        // Text goes into the element's own node only while that is still the last node. In
        // `<a>x<b/>y</a>` the "x" is kept in node 0, b is node 1 and "y" becomes text node 2, so
        // joining the nodes in order gives "xy". Putting "y" into node 0 as well would place it
        // before any text of b.
        if (open.back().lastChild < 0 && nodes.size() == size_t(open.back().node) + 1) {
            nodes[size_t(open.back().node)].text += text;
        } else {
            const int at = int(nodes.size());
            nodes.push_back({-1, text.toString(), at + 1, -1});
        }
    }
};

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// ASCII letters and the underscore only. A name with a colon or a national letter is valid XML
// too, but makes readPlain give up and leaves the document to the stream reader.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool startsWith(const char *p, const char *e, std::string_view what)
{
    return size_t(e - p) >= what.size() && std::string_view(p, what.size()) == what;
}

// U+FFFE and U+FFFF, which no XML document may hold, in UTF-8.
bool isNonCharacter(const char *c, const char *e)
{
    return e - c >= 3 && uchar(c[0]) == 0xEF && uchar(c[1]) == 0xBF && (uchar(c[2]) == 0xBE || uchar(c[2]) == 0xBF);
}

// The XML declaration at p: version 1.0, at most a UTF-8 encoding and a
// standalone flag. Moves p past it; false for anything else.
bool readDeclaration(const char *&p, const char *e)
{
    // The caller has matched only the five characters "<?xml". The blank required before "version"
    // is what keeps a processing instruction such as "<?xml-stylesheet" from passing as a
    // declaration.
    p += 5;  // "<?xml"
    // Works on its own pointer q and moves p only on success, so an optional attribute that is
    // absent leaves p in place for the next attempt.
    const auto pseudoAttribute = [&](std::string_view name, std::string_view *value) {
        const char *q = p;
        if (q >= e || !isBlank(*q))
            return false;
        while (q < e && isBlank(*q))
            ++q;
        if (!startsWith(q, e, name))
            return false;
        q += name.size();
        while (q < e && isBlank(*q))
            ++q;
        if (q >= e || *q != '=')
            return false;
        ++q;
        while (q < e && isBlank(*q))
            ++q;
        if (q >= e || (*q != '"' && *q != '\''))
            return false;
        const char quote = *q++;
        const char *v = q;
        while (q < e && *q != quote && *q != '<')
            ++q;
        if (q >= e || *q != quote)
            return false;
        *value = std::string_view(v, size_t(q - v));
        p = q + 1;
        return true;
    };
    std::string_view value;
    if (!pseudoAttribute("version", &value) || value != "1.0")
        return false;
    // XML fixes the order version, encoding, standalone, so one attempt at each in turn is enough.
    // Any other order leaves characters before "?>" and fails there.
    if (pseudoAttribute("encoding", &value)
        && QByteArrayView(value.data(), qsizetype(value.size())).compare("utf-8", Qt::CaseInsensitive) != 0)
        return false;
    if (pseudoAttribute("standalone", &value) && value != "yes" && value != "no")
        return false;
    while (p < e && isBlank(*p))
        ++p;
    if (!startsWith(p, e, "?>"))
        return false;
    p += 2;
    return true;
}

// A text with references: the five named ones and characters by number.
// false for any other reference or a character XML does not allow.
bool decodeText(const char *t, const char *e, QString &out)
{
    // Expects bytes already known to be valid UTF-8. Each round copies the literal stretch up to
    // the next '&' and then decodes one reference.
    out.clear();
    while (t < e) {
        const char *amp = static_cast<const char *>(memchr(t, '&', size_t(e - t)));
        const char *literalEnd = amp ? amp : e;
        out += QString::fromUtf8(t, literalEnd - t);
        if (!amp)
            break;
        const char *semi = static_cast<const char *>(memchr(amp, ';', size_t(e - amp)));
        if (!semi)
            return false;
        const std::string_view name(amp + 1, size_t(semi - amp - 1));
        if (name == "lt")
            out += QLatin1Char('<');
        else if (name == "gt")
            out += QLatin1Char('>');
        else if (name == "amp")
            out += QLatin1Char('&');
        else if (name == "quot")
            out += QLatin1Char('"');
        else if (name == "apos")
            out += QLatin1Char('\'');
        else if (name.size() >= 2 && name.size() <= 9 && name[0] == '#') {
            // For "&#x41;" the name is "#x41", the digits are "41" and the code is 4 * 16 + 1 =
            // 65, the letter A. The limit of nine characters on the name leaves at most eight
            // decimal or seven hex digits, so the sum cannot overflow 32 bits; a longer reference,
            // even one padded with zeros, is declined.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t code = 0;
            if (digits.empty())
                return false;
            for (const char c : digits) {
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    return false;
                code = code * (hex ? 16 : 10) + char32_t(d);
            }
            // Shuts out surrogate halves, U+FFFE, U+FFFF, codes past U+10FFFF and the control
            // characters other than tab, line feed and carriage return. Zero is refused as well.
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed)
                return false;
            out += QStringView(QChar::fromUcs4(code));
        } else {
            return false;
        }
        t = semi + 1;
    }
    return true;
}

}  // namespace

void XmlTree::clear()
{
    m_nodes.clear();
    m_names.clear();
    m_nameIds.clear();
}

// Reads the simple form most easily handled in one pass: elements without attributes, text,
// comments and a declaration. False means only that this pass declines the document, not that it
// is malformed. The tree must be empty on entry and may be half filled after false, so the caller
// has to clear it.
bool XmlTree::readPlain(const QByteArray &bytes)
{
    // Checked once for the whole document, so the later conversions from UTF-8 never have to
    // replace a bad sequence.
    if (!QByteArrayView(bytes).isValidUtf8())
        return false;
    const char *p = bytes.constData();
    const char *const e = p + bytes.size();
    if (startsWith(p, e, "\xEF\xBB\xBF"))
        p += 3;
    if (startsWith(p, e, "<?xml") && !readDeclaration(p, e))
        return false;
    Builder build(*this);
    // Maps raw tag names to ids without building a QString for each tag. The keys point into
    // `bytes`, which must stay unchanged and alive while the map is used.
    std::unordered_map<std::string_view, int> names;  // views into bytes
    bool rootSeen = false;
    QString decoded;
    while (p < e) {
        if (*p != '<') {
            const char *t = p;
            bool blank = true;
            bool references = false;
            bool returns = false;
            for (; p < e && *p != '<'; ++p) {
                const uchar c = uchar(*p);
                if (c == ' ' || c == '\n' || c == '\t')
                    continue;
                // XML requires a carriage return in text to be turned into a line feed, which this
                // pass does not do. It is only noted here, since it does not matter in a blank
                // stretch that is dropped anyway.
                if (c == '\r') {
                    returns = true;
                    continue;
                }
                blank = false;
                // Refuses control characters, the sequence "]]>", which XML forbids in text, and
                // the two non-characters. The distance from t is checked first so that looking two
                // bytes back stays within this text.
                if (c < 0x20 || (c == '>' && p - t >= 2 && p[-1] == ']' && p[-2] == ']') || isNonCharacter(p, e))
                    return false;
                if (c == '&')
                    references = true;
            }
            if (blank)
                continue;  // spacing only, dropped as the DOM drops it
            if (build.open.empty() || returns)
                return false;  // text outside the root, or line ends to normalize
            if (references) {
                if (!decodeText(t, p, decoded))
                    return false;
                // Text made up of references to spaces, such as "&#32;", is not blank in the scan
                // above, because of its '&'. It is dropped in characters() once decoded.
                build.characters(decoded);
            } else {
                build.characters(QString::fromUtf8(t, p - t));
            }
            continue;
        }
        // Comments are skipped wherever markup may stand, before and after the root too. Text on
        // both sides of a comment reaches the Builder as two pieces, which it joins.
        if (startsWith(p, e, "<!--")) {
            const char *c = p + 4;
            for (; c + 1 < e && !(c[0] == '-' && c[1] == '-'); ++c)
                if ((uchar(*c) < 0x20 && !isBlank(*c)) || isNonCharacter(c, e))
                    return false;
            if (c + 2 >= e || c[2] != '>')
                return false;  // "--" inside a comment, or no end
            p = c + 3;
            continue;
        }
        // CDATA sections, document types and processing instructions are left to the stream
        // reader. The length check also makes reading p[1] valid here and after the tag's '<' is
        // skipped below.
        if (e - p < 2 || p[1] == '!' || p[1] == '?')
            return false;
        if (p[1] == '/') {
            if (build.open.empty())
                return false;
            p += 2;
            const char *n = p;
            while (p < e && isNameChar(*p))
                ++p;
            // A closing tag must name the innermost open element, so crossed tags such as
            // `<a><b></a></b>` are declined.
            const QString &name = m_names[size_t(m_nodes[size_t(build.open.back().node)].name)];
            if (QLatin1StringView(n, p - n) != name)
                return false;
            while (p < e && isBlank(*p))
                ++p;
            if (p >= e || *p != '>')
                return false;
            ++p;
            build.end();
            continue;
        }
        ++p;
        if (!isNameStart(*p))
            return false;
        const char *n = p;
        while (p < e && isNameChar(*p))
            ++p;
        const std::string_view name(n, size_t(p - n));
        while (p < e && isBlank(*p))
            ++p;
        const bool empty = p < e && *p == '/';
        if (empty)
            ++p;
        if (p >= e || *p != '>')
            return false;  // attributes and the like
        ++p;
        // An element that starts when nothing is open is the root, and a document may have only
        // one.
        if (build.open.empty() && rootSeen)
            return false;
        rootSeen = true;
        auto known = names.find(name);
        if (known == names.end())
            known = names.emplace(name, build.number(QString::fromLatin1(name.data(), qsizetype(name.size())))).first;
        // `<a/>` is started and ended at once, giving the same node as `<a></a>`: one without text
        // whose end is the next index.
        build.start(known->second);
        if (empty)
            build.end();
    }
    // An empty input or one cut off inside an element gets this far without a refusal, so both
    // conditions are needed.
    return rootSeen && build.open.empty();
}

bool XmlTree::setContent(QIODevice *device, QString *message, int *line, int *column)
{
    // Whatever the tree held before is dropped, which leaves earlier XmlNode handles into it
    // without meaning.
    clear();
    const QByteArray bytes = device->readAll();
    if (readPlain(bytes))
        return true;
    // Drops the nodes and names readPlain added before it gave up; otherwise the second pass would
    // append to them.
    clear();
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);  // names as written, prefixes and all
    Builder build(*this);
    // Names found by the hash of their text.
    QMultiHash<size_t, int> byHash;
    // Compares names as views and makes a QString only for a new one. Different names may share a
    // hash, so each candidate's text is compared too.
    const auto nameOf = [&](QStringView view) {
        const size_t h = qHash(view);
        for (auto it = byHash.constFind(h); it != byHash.constEnd() && it.key() == h; ++it)
            if (m_names[size_t(*it)] == view)
                return *it;
        const int id = build.number(view.toString());
        byHash.insert(h, id);
        return id;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        // An outside entity would be dropped and a blank value stored.
        if (ioerrors::refuseOutsideEntities(reader))
            break;
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement:
            build.start(nameOf(reader.qualifiedName()));
            break;
        case QXmlStreamReader::EndElement:
            build.end();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                build.characters(reader.text(), reader.isCDATA());
            break;
        default:
            break;
        }
    }
    // message, line and column are written only on failure, and each may be null. The tree is
    // emptied, so a refused document never leaves its first part behind.
    if (reader.hasError()) {
        if (message)
            *message = ioerrors::xmlErrorText(reader);
        if (line)
            *line = int(reader.lineNumber());
        if (column)
            *column = int(reader.columnNumber());
        clear();
        return false;
    }
    return true;
}

// m_slots is indexed by name id and gives the position in `names`, or -1 for a name not asked for.
// Names the document lacks get no slot, and their results stay null.
XmlNamePicker::XmlNamePicker(const XmlTree &tree, const QStringList &names)
    : m_tree(tree), m_slots(tree.m_names.size(), -1), m_count(int(names.size()))
{
    // Runs backwards so that the first of two equal names keeps the slot. With names a, b, a the
    // slot of a ends as 0, and position 2 is never filled.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        if (const int id = tree.nameId(names.at(i)); id >= 0)
            m_slots[size_t(id)] = i;
}

// Finds in one pass what a firstBelow call for each name would find in several. The node must
// belong to the tree the picker was made for, since name ids mean nothing in another tree.
void XmlNamePicker::pick(const XmlNode &node, std::vector<XmlNode> &out) const
{
    // Sized even for a null node, so callers can index `out` by name position without checking.
    out.assign(size_t(m_count), XmlNode());
    if (node.isNull())
        return;
    const auto &nodes = m_tree.m_nodes;
    int missing = m_count;
    // Covers the whole subtree, not just direct children, and stops early once each name has its
    // first match.
    for (int i = node.m_at + 1, end = nodes[size_t(node.m_at)].end; i < end && missing > 0; ++i) {
        const int name = nodes[size_t(i)].name;
        if (name < 0)
            continue;
        const int slot = m_slots[size_t(name)];
        if (slot >= 0 && out[size_t(slot)].isNull()) {
            out[size_t(slot)] = XmlNode(&m_tree, i);
            --missing;
        }
    }
}

QList<XmlNode> childElements(const XmlNode &element)
{
    QList<XmlNode> out;
    if (element.isNull())
        return out;
    // After the first child the walk goes by nextSibling, stepping over everything below each
    // child. The -1 of the last child ends it.
    const auto &nodes = element.m_tree->m_nodes;
    const int end = nodes[size_t(element.m_at)].end;
    int i = element.m_at + 1;
    while (i < end && nodes[size_t(i)].isText())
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
    // The name is turned into its id once, so the scan compares integers instead of strings.
    const int id = node.m_tree->nameId(name);
    if (id < 0)
        return {};
    const auto &nodes = node.m_tree->m_nodes;
    for (int i = node.m_at + 1; i < nodes[size_t(node.m_at)].end; ++i)
        if (nodes[size_t(i)].name == id)
            return XmlNode(node.m_tree, i);
    return {};
}

// Unlike firstBelow, this lets the root itself match.
XmlNode firstInDocument(const XmlTree &document, const QString &name)
{
    const XmlNode root = document.documentElement();
    if (root.isNull() || root.tagName() == name)
        return root;
    return firstBelow(root, name);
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
        // In `<p><p><c/></p><c/></p>` with parent p and child c, the outer p is met first and
        // gives the last c; the inner p then gives the earlier one, which wins by its position.
        // The positions come from parsing; elements created in code all report -1, and then the
        // first parent's child stays.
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

// An absent element gives nullopt and a present but empty one an empty string, so a caller can
// tell the two apart.
std::optional<QString> textBelow(const QDomNode &node, const QString &name)
{
    const QDomElement e = firstBelow(node, name);
    if (e.isNull())
        return std::nullopt;
    return e.text();
}

double packageNumber(const QString &text, bool commaToPoint)
{
    return db::detail::leadingNumber(text, commaToPoint);
}

void LoaderHooks::write(const QString &text) const
{
    // The loader's own log takes the text when one is set; otherwise it goes to the common action
    // log.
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
    // Primary key columns are collected so they can be left out of the writable ones. An index
    // lists its fields joined by ';', each perhaps with a sign for its direction: "+ID;-Name"
    // gives "id" and "name".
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
        // Key and auto-increment columns get no index, so column() answers -1 for them and
        // Row::set refuses them: a loader cannot set a record's key by name. Of names that differ
        // only in letter case the first is kept.
        if (f.isAutoIncrement() || keys.contains(f.name.toLower()) || m_byLowerName.contains(f.name.toLower()))
            continue;
        m_byLowerName.insert(f.name.toLower(), int(m_fields.size()));
        m_fields.push_back(f);
    }
}

int TableRows::column(const QString &name) const
{
    // A loader asks the same few names for every entity: each spelling is
    // lowered and looked up once.
    const auto spelt = m_spelt.constFind(name);
    if (spelt != m_spelt.constEnd())
        return *spelt;
    const int at = m_byLowerName.value(name.toLower(), -1);
    // A miss is remembered as -1 too. The method fills this cache although it is const, so even
    // lookups change the object.
    m_spelt.insert(name, at);
    return at;
}

const dao::FieldDef *TableRows::writable(const QString &name) const
{
    const int at = column(name);
    // Points into m_fields, so it must not be used after the TableRows is gone.
    return at < 0 ? nullptr : &m_fields[size_t(at)];
}

int TableRows::Row::indexOf(int column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == column)
            return int(i);
    return -1;
}

bool TableRows::Row::set(int column, const QVariant &value)
{
    if (column < 0 || size_t(column) >= m_rows->m_fields.size())
        return false;
    const dao::FieldDef &def = m_rows->m_fields[size_t(column)];
    QVariant converted;
    // Conversion comes before any change, so a refused value leaves the row as it was, with an
    // earlier value of the column still in place.
    if (!dao::convertForField(def.type, def.size, value, &converted))
        return false;
    // m_columns and m_values run in parallel. Setting a column again replaces its value, since
    // adding it twice would name it twice in the SQL statement.
    const int at = indexOf(column);
    if (at >= 0) {
        m_values[at] = std::move(converted);
    } else {
        m_columns.push_back(column);
        m_values.append(std::move(converted));
    }
    return true;
}

bool TableRows::Row::set(const QString &field, const QVariant &value)
{
    // False covers an unknown field, a key field and a value that does not convert; writable()
    // tells the last case from the others.
    return set(m_rows->column(field), value);
}

bool TableRows::Row::has(const QString &field) const
{
    // True also for a field set to null, which value() cannot tell from one never set.
    const int column = m_rows->column(field);
    return column >= 0 && indexOf(column) >= 0;
}

QVariant TableRows::Row::value(int column) const
{
    const int at = column < 0 ? -1 : indexOf(column);
    return at >= 0 ? m_values.at(at) : QVariant();
}

QVariant TableRows::Row::value(const QString &field) const
{
    return value(m_rows->column(field));
}

qlonglong TableRows::insert(const Row &row)
{
    using db::detail::q;
    // A list's rows mostly name the same fields: their statement is
    // prepared once and run for each of them.
    if (!m_insert || row.m_columns != m_lastColumns) {
        // The column lists are compared in order, so the same fields set in another order are
        // prepared anew. m_lastColumns is updated only after the new statement exists; if
        // preparing throws, m_insert stays empty and the next call prepares again.
        m_insert.reset();
        QString sql;
        // A row with nothing set still creates a record, but SQLite accepts no empty column list,
        // hence the separate form. With fields A and B set the other branch gives "(A,B) values
        // (?,?)", one placeholder for each value.
        if (row.m_columns.empty()) {
            sql = QStringLiteral("insert into %1 default values").arg(q(m_table));
        } else {
            QStringList names;
            for (const int c : row.m_columns)
                names.append(q(m_fields[size_t(c)].name));
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(q(m_table), names.join(QLatin1Char(',')),
                           QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        }
        m_insert.emplace(m_db, sql);
        m_lastColumns = row.m_columns;
    }
    m_insert->execute(row.m_values);
    // Must be asked before anything else inserts through this connection, or it would give another
    // record's id.
    return m_db.lastInsertId();
}

void TableRows::update(const Row &row, const QString &keyField, const QVariant &key)
{
    using db::detail::q;
    // Nothing set means nothing to change, and a statement with an empty "set" list would not be
    // valid SQL.
    if (row.m_columns.empty())
        return;
    QStringList sets;
    for (const int c : row.m_columns)
        sets.append(q(m_fields[size_t(c)].name) + QStringLiteral("=?"));
    // The key goes last because its placeholder, in the where clause, follows those of the set
    // list.
    QVariantList values = row.m_values;
    values.append(key);
    m_db.execute(QStringLiteral("update %1 set %2 where %3=?").arg(q(m_table), sets.join(QLatin1Char(',')), q(keyField)),
                 values);
}

NameIndex::NameIndex(dao::Database &db, const QString &table, const QString &nameField, const QString &keyField)
{
    using db::detail::q;
    // Sorting by key makes the order of entry fixed when several records share a name: the lowest
    // key is entered first. Records with a null name are skipped.
    dao::Recordset rs =
        db.snapshot(QStringLiteral("select %1, %2 from %3 order by %1").arg(q(keyField), q(nameField), q(table)));
    for (; !rs.eof(); rs.moveNext())
        if (!rs.value(1).isNull())
            m_ids.emplace(rs.value(1).toString(), rs.value(0).toLongLong());
}

qlonglong NameIndex::find(const QString &name) const
{
    const auto it = m_ids.find(name);
    // 0 means not found, so the index suits tables whose keys are never 0.
    return it == m_ids.end() ? 0 : it->second;
}

qlonglong lookupId(dao::Database &db, const QString &sql, const dao::Params &params)
{
    const QVariant v = db.scalar(sql, params);
    // Follows the same convention as NameIndex::find: a null result becomes 0.
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace import
