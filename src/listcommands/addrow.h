#pragma once
// The add command of the list windows (keyAdd, Insert, a double click on an
// empty list): checks what the new row needs (a reference book that must
// hold rows, a master row that must be chosen), then hands a new row to the
// launcher. The day-menu journal fills a new day menu from plan-menu days,
// the receipt journal offers a receipt from an order, the menu-requirement
// journal asks for the day menu first, and the planned days offer a whole
// set of days to a menu type without any.

#include "listcommands/commandcontext.h"

namespace listcommands {

void AddRow(ListController &list);

// The product group of a norms list row: its own group text, or that of the
// nearest row above with one; the group-total rows never name a group.
QString normGroupOfRow(const ListController &list, int row);

}  // namespace listcommands
