#pragma once
// Qt's file and XML errors in Russian. Qt words them in English (and a file
// error in the words of the C library), which has no place in the program's
// messages; every layer that shows such an error takes its text from here.

#include <QtCore/QString>

class QDomDocument;
class QFileDevice;
class QXmlStreamReader;

namespace ioerrors {

// A system error number (errno) in Russian.
QString systemErrorText(int error);
// Why the file's last operation failed, in Russian (from its errorString(),
// which Qt fills from the system's reason, or else from its error()).
QString fileErrorText(const QFileDevice &file);
// Why the XML reader stopped, in Russian; the names it quotes (an element,
// an entity) are kept.
QString xmlErrorText(const QXmlStreamReader &reader);
// The same for an XML parser's English reason as Qt gives it (QDomDocument
// reports the reader's texts).
QString xmlErrorText(const QString &reason);

// A document may not reach outside itself: an entity declared with SYSTEM or
// PUBLIC, an outside document type, or a reference to an entity the reader
// left unresolved would be read from elsewhere or dropped without a word.
// Called after each readNext(): on such a token raises the reader's error
// (in Russian, naming the entity) and answers true.
bool refuseOutsideEntities(QXmlStreamReader &reader);
// The same rule for a loaded DOM document: what is wrong, empty when nothing.
QString outsideEntityText(const QDomDocument &document);

}  // namespace ioerrors
