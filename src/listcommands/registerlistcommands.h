#pragma once
// Installs the list windows' add, edit, copy, delete and follow-up commands
// in the command registry, and the program's editors and dialogs as the
// openers those commands use (listcommands/commandcontext.h).

namespace listcommands {

void registerListCommands();

// The program's own editors and dialogs as the openers (also done by
// registerListCommands()).
void installDefaultOpeners();

}  // namespace listcommands
