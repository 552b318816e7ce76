#pragma once
// The save steps of the print options: what the technological cards print,
// stored in the organisation's row.

#include "editor/savecontext.h"

namespace editor::printoptions {

// The print options and the technological cards' print options.
SaveResult printChoiceChecks(SaveContext &save);
void printOptions(SaveContext &save);
void cardPrintOptions(SaveContext &save);

}  // namespace editor::printoptions
