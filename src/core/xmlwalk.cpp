#include "core/xmlwalk.h"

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
    if (lastStep.startsWith(QLatin1Char('@')))
        elementPath = path.left(qMax<qsizetype>(0, path.indexOf(QLatin1Char('@')) - 1));
    return FindXmlElementBelow(element, lastStep, elementPath);
}

}  // namespace core
