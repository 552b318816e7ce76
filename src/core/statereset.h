#pragma once
// Tests and benchmarks: the program back to its start values, the open
// database closed (core/appstate.h, core/database.h). Declared apart so that
// code which only resets need not include the program state.

namespace core {

void resetState();

}  // namespace core
