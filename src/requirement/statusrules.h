#pragma once
// The statuses a day menu, its menu-requirements and their expense documents
// share (-1 approved, 0 draft), kept in one place:
//  - a day menu has at most one approved menu-requirement: approving one
//    turns every other menu-requirement of the day, with its expense, into a
//    draft;
//  - an executed expense approves its menu-requirement and their day menu;
//    an expense turned back into a draft turns them into drafts too;
//  - a day menu saved as a draft turns every menu-requirement of it and their
//    expenses into drafts.
// Each function only writes; the caller runs it inside its own transaction
// and a failure throws dao::Error.

namespace dao { class Database; }

namespace requirement {

// Every menu-requirement of dayMenuId but requirementId, with its expense, becomes a draft.
void draftOtherRequirements(dao::Database &db, int dayMenuId, int requirementId);

// The expense expenseId was executed (true) or made a draft (false): its
// menu-requirement and their day menu follow; on executing, the other
// menu-requirements of the day become drafts. Answers the day menu (0 when
// the expense belongs to none).
int followExpenseStatus(dao::Database &db, int expenseId, bool executed);

// The day menu, its menu-requirements and their expenses become drafts.
void draftDayMenu(dao::Database &db, int dayMenuId);

}  // namespace requirement
