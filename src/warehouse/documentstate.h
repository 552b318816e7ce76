#pragma once
// What the parts of a store document's controller share: the opening
// request, the document as it stands (its kind, id, copy and change flags,
// the caption) and the values its header gives the lines (currency, menu
// grouping, menu type), with the value types of the header controls and the
// line list. The controller (documentcontroller.h) holds one; its header,
// lines and status parts work on it.

#include "core/documentrequest.h"
#include "core/lookuplists.h"
#include "warehouse/documentkinds.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace warehouse {

// What the opener says about the document to open (core/documentrequest.h).
using OpenRequest = core::DocumentRequest;

// The value a header control holds.
struct HeaderField {
    QString text;          // text fields, and a combo's shown or typed text
    int selected = -1;     // combo: position of the selected item
    bool checked = false;  // check box
    QDate date;
    QTime time;
    QString tag;           // the loaded value as text; edits are judged against it
    bool enabled = true;
};

// One refresh of the line list.
struct LineList {
    QList<ListColumn> columns;
    QList<QStringList> rows;  // cells by column; the last cell is the line's id
    QString totalText;        // the label under the list
    double total = 0;
};

enum class LineCommand { Add, Edit, Copy };

// The document the parts work on.
struct DocumentState {
    OpenRequest req;
    QDate today;
    QTime now;
    int kind = 0;
    int documentId = 0;
    bool copy = false;
    bool copyWrittenAtLoad = false;
    bool modified = false;
    bool headerSaved = false;
    bool dialogResult = false;
    bool linesLocked = false;
    bool expenseWriteFailed = false;
    bool captionMarked = false;
    QString titleText;
    QString currency;
    int menuGrouping = 0;
    int typeMenuId = 0;
};

}  // namespace warehouse
