#pragma once
// Finding elements of a parsed XML document by a path of element names
// written from the document element ("entities/recipe/author"). A last step
// "@x" asks for the element that carries the attribute x. Names compare
// exactly. Text and comment nodes are never children that count.

#include <QtCore/QString>
#include <QtXml/QDomElement>
#include <QtXml/QDomNode>

namespace core {

// The first element at or below `element`, in document order, whose path
// from the document element is `path`; a null element when none.
QDomElement FindXmlElement(const QDomElement &element, const QString &path);
// The same search with the path split: its last step ("@" kept) and the path
// that the element itself must have.
QDomElement FindXmlElementBelow(const QDomElement &element, const QString &lastStep, const QString &elementPath);
// FindXmlElement for many paths under one element, each found as
// FindXmlElement finds it: the element's own path is worked out once, and a
// search follows only the children whose names lead along the path. A path
// whose last step asks for an attribute goes through FindXmlElement.
class XmlPathSearch {
public:
    explicit XmlPathSearch(const QDomElement &element);
    QDomElement find(const QString &path) const;
    // The text of the element found; empty when there is none.
    QString text(const QString &path) const;

private:
    QDomElement m_element;
    QString m_path;  // empty: too deep to have one
    int m_steps = 0;
};
// The node's path: the names from the document element down, joined by "/";
// empty for nodes 2000 or more levels deep or under a non-element parent.
QString XmlNodePath(const QDomNode &node);
// True when the node carries at least one attribute.
bool XmlHasAttributes(const QDomNode &node);

}  // namespace core
