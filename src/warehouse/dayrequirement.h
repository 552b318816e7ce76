#pragma once
// The road from a day menu to its menu-requirement, one for every window
// that takes it: the document window's "Открыть меню-требование" of a day
// menu, the day-menu journal's follow-up and the menu-requirement journal.
// A day menu goes first through DayMenuReadyForRequirement (the write-off
// of expired lots offered, its consumers counted), then the caller approves
// it in its own way (the document window with its dates, when it has
// closed; the journal by its status), then OpenDayMenuRequirement opens a
// stored menu-requirement of the day menu, or one calculated afresh, as the
// user chooses. The windows and the picker are the requirement hooks'
// (warehouse/requirementhooks.h).

#include "warehouse/requirementhooks.h"

namespace dao { class Database; }

namespace warehouse {

// Offers the write-off of expired lots (unless the options switch it off)
// and shows the write-off document made; true when one was made.
bool OfferExpiredWriteOff(dao::Database &db);

// The first steps of the road: the write-off of expired lots offered
// (OfferExpiredWriteOff); true when the lines of the day menu count
// consumers, otherwise false after "Сначала введите количество питающихся."
// (or after the read failure).
bool DayMenuReadyForRequirement(dao::Database &db, int dayMenuId);

// Opens the menu-requirement window of a day menu on its stored
// menu-requirement requirementId; for 0 on one calculated afresh from the
// day menu or, when some were made for it already and the user answers
// "Нет" to making a new one, on one of those: the only one, or the one
// picked (approved ones listed first). False when the user left the choice
// or the menu-requirements could not be read (told).
bool OpenDayMenuRequirement(dao::Database &db, int dayMenuId, int requirementId = 0);

// The program's picker of a day menu's menu-requirements: the prompt
// service's list box "Выберите меню-требование", answered by the position of
// the chosen entry, so entries that read alike stay apart (the default
// RequirementHooks::pickRequirement).
int pickRequirementFromList(const QList<RequirementChoice> &choices);

}  // namespace warehouse
