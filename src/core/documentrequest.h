#pragma once
// What an opener says about the document to open in the document window (a
// norm, a day menu, an expense, a receipt, a write-off or an order). Free of
// widgets: any module fills one and opens the window through the window
// registry (core::OpenDocumentWindow in core/widgets/windows.h) without
// knowing the window.

#include <QtCore/QDate>
#include <QtCore/QString>

namespace core {

struct DocumentRequest {
    int kind = 0;
    int rowId = 0;              // the document to open; 0 a new one; the source of a copy
    int documentId = 0;         // the id as the opener knows it
    bool copy = false;
    int copySourceId = 0;       // the document whose lines a copy takes over
    bool fromFollowUp = false;  // the opener has just written the document and its lines
    bool expenseDocCreated = false;  // a new expense of a posting: written at once
    QDate documentDate;         // that expense's date
    bool expensePosted = false; // the expense a menu-requirement's posting has just made
    int postingDayMenuId = 0;   // that menu-requirement's day menu: the re-posting leaves it alone
    // New norm: the consumer type and product group to preselect; stored norm: its group.
    int editorParentId = 0;
    QString selectedLineText;
    QString selectedRowCaption;
    // New day menu: the menu type, its plan days and the grouping of its dishes.
    int typeMenuId = 0;
    QString dayMenuTitle;
    int menuGrouping = 0;
};

// What the document window hands back once it has closed.
struct DocumentResult {
    bool confirmed = false;  // closed with OK: the document is stored as shown
    int rowId = 0;           // the document as the window left it (a new one with its key); 0 none
};

}  // namespace core
