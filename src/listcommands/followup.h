#pragma once
// The follow-up document of the selected one (keyVvesti): in the day-menu
// journal the menu-requirement of the day menu, in the order journal a
// receipt with its stock lots made from an approved order not yet
// delivered. Other journals do nothing.

#include "listcommands/commandcontext.h"

namespace listcommands {

void EnterFollowUpDocument(ListController &list);

}  // namespace listcommands
