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
// The node's path: the names from the document element down, joined by "/";
// empty for nodes 2000 or more levels deep or under a non-element parent.
QString XmlNodePath(const QDomNode &node);
// True when the node carries at least one attribute.
bool XmlHasAttributes(const QDomNode &node);

}  // namespace core
