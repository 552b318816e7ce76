#include "import/collectionstream.h"

#include "import/packagefiles.h"
#include "platform/ioerrors.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

namespace import::collection {

namespace {

// Builds the element the reader stands at, with everything below it, under
// `parent`, as the DOM parser builds it: names as written (no namespace
// processing), attributes, texts (those of spacing only dropped), CDATA,
// comments and processing instructions. Leaves the reader at the element's
// end, or at an error.
void buildElement(QXmlStreamReader &x, QDomDocument &document, QDomNode parent)
{
    QDomNode node = parent;
    int depth = 0;
    do {
        switch (x.tokenType()) {
        case QXmlStreamReader::StartElement: {
            QDomElement e = document.createElement(x.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : x.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            node = node.appendChild(e);
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            node = node.parentNode();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (x.isCDATA())
                node.appendChild(document.createCDATASection(x.text().toString()));
            else if (!x.isWhitespace())
                node.appendChild(document.createTextNode(x.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            node.appendChild(document.createComment(x.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            node.appendChild(document.createProcessingInstruction(x.processingInstructionTarget().toString(),
                                                                  x.processingInstructionData().toString()));
            break;
        case QXmlStreamReader::EntityReference:
            ioerrors::refuseOutsideEntities(x);  // left unresolved: refused, never a blank
            return;
        default:
            break;
        }
        if (depth == 0)
            return;
        x.readNext();
    } while (!x.hasError() && !x.atEnd());
}

}  // namespace

bool readCollectionEntries(const QString &path, const std::function<void(const StreamedEntry &)> &visit,
                           QString *rootName, int *errorCode, QString *reason)
{
    QFile file(path);
    if (!openPackageDocument(file, errorCode, reason))
        return false;
    QXmlStreamReader x(&file);
    x.setNamespaceProcessing(false);
    QString root;
    bool inRoot = false;
    bool anyChild = false;  // a node of the root's seen (the DOM's first child)
    int index = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType token = x.readNext();
        if (ioerrors::refuseOutsideEntities(x))
            break;
        if (!inRoot) {
            if (token == QXmlStreamReader::StartElement) {
                root = x.qualifiedName().toString();
                if (rootName)
                    *rootName = root;
                inRoot = true;
            }
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // Each entry in a document of its own, under a copy of the root.
            QDomDocument document;
            QDomElement top = document.createElement(root);
            document.appendChild(top);
            buildElement(x, document, top);
            if (x.hasError())
                break;
            visit({top.firstChildElement(), index++, !anyChild});
            anyChild = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            inRoot = false;  // the root's end
            break;
        case QXmlStreamReader::Characters:
            if (x.isCDATA() || !x.isWhitespace())
                anyChild = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            anyChild = true;
            break;
        default:
            break;
        }
    }
    if (x.hasError()) {
        if (errorCode)
            *errorCode = 1;
        if (reason)
            *reason = QStringLiteral("%1 (строка %2, позиция %3)")
                          .arg(ioerrors::xmlErrorText(x))
                          .arg(x.lineNumber())
                          .arg(x.columnNumber());
        return false;
    }
    return true;
}

}  // namespace import::collection
