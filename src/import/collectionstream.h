#pragma once
// Reading a collection document entry by entry: one stream pass over the
// file that hands each child element of the root over as a small document
// of its own, so a document of any size costs the memory of one entry, not
// of the whole document in a DOM.

#include <QtCore/QString>
#include <QtXml/QDomElement>

#include <functional>

namespace import::collection {

// A child element of the root, in a document of its own under an element
// named as the root, so that a path from the root
// ("entities/recipe/ingredient/name") finds in it what it finds in the
// whole document. Its nodes are those the whole document's DOM holds:
// texts of spacing only are dropped, comments and CDATA kept.
struct StreamedEntry {
    QDomElement element;
    int index = 0;            // among the child elements of the root, from 0
    bool firstChild = false;  // the root's first child node
};

// Reads the document at `path` once from start to end: `visit` gets each
// child element of the root in document order. Answers false, with the
// error code and reason that loadPackageDocument gives (documentErrorMessage
// makes the message), when the file cannot be read, is past the size of a
// package document or does not parse; the visits made until then stand.
// `rootName` gets the root's name as written.
bool readCollectionEntries(const QString &path, const std::function<void(const StreamedEntry &)> &visit,
                           QString *rootName, int *errorCode, QString *reason);

}  // namespace import::collection
