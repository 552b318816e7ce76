#pragma once
// One document of the store in its window, without widgets. The controller
// opens it (the copy made at opening, the automatic write-off of expired
// lots a new write-off offers) and holds what its parts share
// (documentstate.h); the parts are classes of their own:
//   DocumentHeader (documentheader.h)  the header of the kind with its values, the proposed number, the tests
//                                      and the write of the header row;
//   DocumentLines  (documentlines.h)   the line list with its commands;
//   DocumentStatus (documentstatus.h)  execute or draft with the linked menu-requirement and day menu, and
//                                      the closing.
// The window (frmPFSch) shows this state and forwards the user's actions;
// tests drive it directly. A norm's group rules (normrules.h) and the
// automatic write-off's lots (expiredwriteoff.h) stand apart.

#include "warehouse/documentheader.h"
#include "warehouse/documentlines.h"
#include "warehouse/documentstate.h"
#include "warehouse/documentstatus.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

namespace dao { class Database; }

namespace warehouse {

class DocumentController {
public:
    DocumentController(dao::Database &db, OpenRequest request, const QDate &today = QDate::currentDate(),
                       const QTime &now = QTime::currentTime());
    DocumentController(const DocumentController &) = delete;
    DocumentController &operator=(const DocumentController &) = delete;

    // Opening. False when the document to open (or copy) no longer exists,
    // or its first write found the database file replaced under the program:
    // the message is shown and the window must not open.
    bool load();

    // The parts.
    DocumentHeader &header() { return m_header; }
    const DocumentHeader &header() const { return m_header; }
    DocumentLines &lines() { return m_lines; }
    const DocumentLines &lines() const { return m_lines; }
    DocumentStatus &status() { return m_status; }
    // What the parts share.
    DocumentState &state() { return m_doc; }

    dao::Database &database() { return m_db; }
    int kind() const { return m_doc.kind; }
    // The header row's id (the day menu's for a day menu); 0 until first written.
    int documentId() const { return m_doc.documentId; }
    bool copyFlag() const { return m_doc.copy; }
    bool copyWrittenAtLoad() const { return m_doc.copyWrittenAtLoad; }
    bool modified() const { return m_doc.modified; }
    bool headerSaved() const { return m_doc.headerSaved; }
    bool dialogResult() const { return m_doc.dialogResult; }
    // An expense whose lines are the posting of a menu-requirement: no line
    // may be added, copied or deleted by hand.
    bool linesLocked() const { return m_doc.linesLocked; }
    // The write of a new expense of a posting failed at opening.
    bool expenseWriteFailed() const { return m_doc.expenseWriteFailed; }
    QString caption() const;
    int menuGrouping() const { return m_doc.menuGrouping; }
    // The document the window hands back to its opener.
    int resultRowId() const { return m_doc.documentId; }

private:
    // false, after telling the user, when the copied document's lines cannot be read.
    bool copyAtLoad();
    void autoWriteOff();

    dao::Database &m_db;
    DocumentState m_doc;
    DocumentHeader m_header;
    DocumentLines m_lines;
    DocumentStatus m_status;
};

}  // namespace warehouse
