#pragma once
// Deleting the selected rows of a list window: one confirmation, then for
// each selected row the deletion rule of the window's kind (checks that
// refuse the row, questions, the rows that go with it, the row itself),
// then the reload, the reselection near the deleted rows and the count in
// the status bar. The texts, the list whose rows are deleted and what the
// list does afterwards are the kind's (lists/listkind.h: ListKindPolicy).
//
// Each row's writes run in one transaction: a rule that fails part-way
// leaves the row and everything that hangs on it as it was, tells the user,
// and the row is not counted. A check whose count cannot be read refuses the
// row rather than deleting what may still be in use.

#include "listcommands/commandcontext.h"

#include <QtCore/QString>

#include <functional>

namespace listcommands {

// How one row's rule ended.
enum class RowOutcome {
    Deleted,     // counted as deleted
    Left,        // the row stays; the loop goes on
    StopLoop,    // the loop stops; the reload and the count follow
    EndCommand,  // the command ends at once: no reload, no count
};

// One run of the command over a list: what the rules read and the refusal
// protocol they share.
class DeleteRun {
public:
    DeleteRun(ListController &list, ListSide side, int remaining);

    ListController &list() { return m_list; }
    dao::Database &db();
    ListSide side() const { return m_side; }
    int kind() const;
    int remaining() const { return m_remaining; }
    int deleted() const { return m_deleted; }

    // The refusal of a row: the text alone (OK) when no other selected row
    // remains, else with the offer to go on (Yes/No). Left or StopLoop.
    RowOutcome refuse(const QString &text);
    // A row left after a declined question: one fewer remains.
    RowOutcome leave();
    void lowerRemaining() { --m_remaining; }
    void countDeleted() { ++m_deleted; }

    // The number a count query gives for `id`; nothing when it cannot be
    // read (the rule then refuses).
    std::optional<qlonglong> count(const QString &sql, const dao::Params &params);

    // Runs the writes of a row in one transaction; on failure tells the user
    // through the refusal protocol and answers Left or StopLoop. Deleted
    // otherwise.
    RowOutcome write(const QString &name, const std::function<void(dao::Database &)> &writes);

    // Kind 4: the card of the last recipe line deleted; kind 8: whether the
    // user has confirmed.
    QString cardName;
    int cardId = 0;
    bool confirmed = false;

private:
    ListController &m_list;
    ListSide m_side;
    int m_remaining;
    int m_deleted = 0;
};

// The row a rule works on.
struct DeleteRow {
    int row = -1;       // its position in the list
    qlonglong id = 0;   // its key, 0 for an empty id cell
};

using DeletionRule = std::function<RowOutcome(DeleteRun &run, const DeleteRow &row)>;

// The rule of a kind; empty for a kind whose rows are not deleted here.
DeletionRule deletionRule(int kind);

// The command.
void DeleteSelectedRows(ListController &list, ListSide side);

}  // namespace listcommands
