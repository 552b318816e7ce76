#pragma once
// The automatic fill of the vitaminisation journal (`vitamin_report`) from
// the approved menu-requirements of a period: for every vitamin preparation
// (a product of the group whose name contains "Витамин") that a
// requirement's lines carry, one journal row per dish, preparation, date and
// meal, written anew or brought up to date. Only the rows the fill wrote
// itself (`pro` on) are ever changed; rows typed in by hand and the notes of
// every row stay as they are. Nothing is deleted.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao { class Database; }

namespace lists {

class ListController;

struct VitaminJournalResult {
    enum Outcome { Done, NoVitaminGroup, NoRequirements, NoPreparations, Failed };
    Outcome outcome = Done;
    int added = 0;
    int updated = 0;
    // Rows whose amount per eater could not be computed (no eaters): "dd.MM.yyyy, dish".
    QStringList withoutEaters;
    QString message;  // the message to show; empty when there is none
};

// Fills the journal for the requirements dated `from` to `to` (both
// included), in one transaction: a failure leaves the journal as it was.
VitaminJournalResult fillVitaminJournal(dao::Database &db, const QDate &from, const QDate &to);

// The journal window's command: the fill over the window's period, with its
// messages. The caller reloads the list.
void FillVitaminJournal(ListController &list);

}  // namespace lists
