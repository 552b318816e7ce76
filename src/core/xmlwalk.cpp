/*
 * Finds elements of a QDom tree by their path of names from the document element. FindXmlElement
 * splits the path, and FindXmlElementBelow tests elements in document order, working out a full
 * path only where the last step already fits. XmlPathSearch keeps one element's path and descends
 * along matching names, handing attribute paths to FindXmlElement. A search that finds nothing
 * answers a null element.
 */
#include "core/xmlwalk.h"

#include <QtCore/QStringView>
#include <QtXml/QDomNamedNodeMap>

namespace core {

QString XmlNodePath(const QDomNode &node)
{
    if (node.isNull())
        return {};
    QString path = node.nodeName();
    QDomNode current = node;
    int steps = 0;
    while (true) {
        const QDomNode parent = current.parentNode();
        // The limit bounds the climb: a node with 1999 element ancestors still gets its path, one
        // with 2000 gets an empty string.
        if (parent.isNull() || parent.isDocument() || steps >= 2000)
            break;
        if (!parent.isElement())
            return {};
        path = parent.nodeName() + QLatin1Char('/') + path;
        current = parent;
        ++steps;
    }
    return steps >= 2000 ? QString() : path;
}

bool XmlHasAttributes(const QDomNode &node)
{
    return node.isElement() && node.attributes().count() > 0;
}

namespace {

bool matches(const QDomElement &e, const QString &name, const QString &elementPath)
{
    return e.tagName() == name && XmlNodePath(e) == elementPath;
}

bool hasChildElements(const QDomElement &e)
{
    return !e.firstChildElement().isNull();
}

}  // namespace

QDomElement FindXmlElementBelow(const QDomElement &element, const QString &lastStep, const QString &elementPath)
{
    if (element.isNull() || lastStep.isEmpty())
        return {};
    if (lastStep.startsWith(QLatin1Char('@'))) {
        QString attribute = lastStep;
        attribute.remove(QLatin1Char('@'));
        if (element.hasAttribute(attribute) && XmlNodePath(element) == elementPath)
            return element;
    }
    if (matches(element, lastStep, elementPath))
        return element;
    // Depth first in document order; text, comments and other non-elements
    // never match and hold nothing to search.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (matches(child, lastStep, elementPath))
            return child;
        // A leaf that carries attributes must be entered too, because an "@x" step is tested
        // against the child inside the recursive call.
        if (hasChildElements(child) || XmlHasAttributes(child)) {
            const QDomElement found = FindXmlElementBelow(child, lastStep, elementPath);
            if (!found.isNull())
                return found;
        }
    }
    return {};
}

QDomElement FindXmlElement(const QDomElement &element, const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString lastStep = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString elementPath = path;
    // In "a/b/@x" the "@" is at index 4, so left(3) gives "a/b". qMax holds a bare "@x" at length
    // 0, as a negative length would return the whole string.
    if (lastStep.startsWith(QLatin1Char('@')))
        elementPath = path.left(qMax<qsizetype>(0, path.indexOf(QLatin1Char('@')) - 1));
    return FindXmlElementBelow(element, lastStep, elementPath);
}

XmlPathSearch::XmlPathSearch(const QDomElement &element)
    : m_element(element), m_path(XmlNodePath(element)), m_steps(int(m_path.count(QLatin1Char('/'))))
{
}

namespace {

// The first element below `element` (depth first, in document order) whose
// names from `element` down are the steps of `rest` ("a/b/c").
QDomElement findAlong(const QDomElement &element, QStringView rest)
{
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QStringView step = slash < 0 ? rest : rest.left(slash);
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.nodeName() != step)
            continue;
        if (slash < 0)
            return c;
        const QDomElement found = findAlong(c, rest.mid(slash + 1));
        // A dead end is not final: of two siblings with the same name, the second is tried when
        // the first lacks the rest of the path.
        if (!found.isNull())
            return found;
    }
    return {};
}

}  // namespace

QDomElement XmlPathSearch::find(const QString &path) const
{
    if (path.isEmpty() || m_element.isNull())
        return {};
    if (QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('@')))
        return FindXmlElement(m_element, path);
    if (m_path.isEmpty())
        return {};  // nothing at or below the element has a path
    if (path == m_path)
        return m_element;
    // The character after the prefix must be a slash: with m_path "a/b", "a/bc" is refused, while
    // "a/b/c" leaves "c" as the rest.
    if (path.size() <= m_path.size() || !path.startsWith(m_path) || path.at(m_path.size()) != QLatin1Char('/'))
        return {};
    const QStringView rest = QStringView(path).mid(m_path.size() + 1);
    // Counts the slashes of the whole path, which XmlNodePath counts as steps, so both searches
    // stop at the same depth.
    if (m_steps + rest.count(QLatin1Char('/')) + 1 >= 2000)
        return {};  // no node that deep has a path
    return findAlong(m_element, rest);
}

QString XmlPathSearch::text(const QString &path) const
{
    const QDomElement e = find(path);
    return e.isNull() ? QString() : e.text();
}

}  // namespace core
