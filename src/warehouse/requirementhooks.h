#pragma once
// What the document window needs of the menu-requirement module and of the
// windows around it: re-posting, the expired-stock write-off, the working
// copy, the menu-requirement window, the journal and a second document
// window. The requirement module (and the program's start-up) fill these in;
// an empty hook does nothing, and tests put recorders in their place.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace dao { class Database; }

namespace warehouse {

struct RequirementChoice {
    QString text;
    int id = 0;
};

struct RequirementHooks {
    // Re-posts the approved menu-requirements from a date on, with its own
    // questions; the day menu skipDayMenuId (0: none) is left alone, its
    // menu-requirement having just posted the expense.
    std::function<void(dao::Database &, const QDate &from, int skipDayMenuId)> recalcBatches;
    // Recomputes a document's stored sum from its lines.
    std::function<void(dao::Database &, int kind, int documentId)> updateDocumentSum;
    // Offers the write-off of expired lots; the new write-off's id, 0 when none was made.
    std::function<int(dao::Database &)> writeOffExpiredStock;
    // Opens the menu-requirement window of a day menu on a working copy of
    // its stored menu-requirement requirementId, or on one calculated afresh
    // when requirementId is 0.
    std::function<void(dao::Database &, int dayMenuId, int requirementId)> openRequirement;
    // Brings the journal of menu-requirements forward, standing on the
    // given menu-requirement (0: on the row it stands on).
    std::function<void(int requirementId)> openRequirementJournal;
    // Shows a stored document in its own modal document window.
    std::function<void(int kind, int documentId)> showDocument;
    // Shows the expense a posting of the day menu's menu-requirement has just
    // made, in its own modal document window.
    std::function<void(int documentId, int dayMenuId)> showPostedExpense;
    // Lets the user pick one of the menu-requirements: its id, 0 when the
    // picker was closed without OK, -1 when OK was pressed with nothing picked.
    std::function<int(const QList<RequirementChoice> &)> pickRequirement;
};

// The installed hooks (all empty until someone sets them).
RequirementHooks &requirementHooks();
// Replaces every hook; returns the former set (tests put it back).
RequirementHooks setRequirementHooks(RequirementHooks hooks);

}  // namespace warehouse
