#pragma once
// The program's wiring: which module serves what another module asks for.
// The modules know each other only through the registries and hooks of the
// layers below them (commands, window factories, database and requirement
// hooks); this is the one place that fills them all, in the order the
// program depends on. main() calls it once; a test runs the same wiring.

#include "core/startup.h"

#include <functional>

namespace appwiring {

// Installs the database routines, the new-database services, every
// module's commands and windows, and the hooks between the document window,
// the menu-requirement module and the prints.
void wireModules();

// The start-up sequence's hooks: the database routines, the standard
// collection search, the login, the splash; showMainWindow makes and shows
// the main window (main() owns it).
core::StartupHooks startupHooks(std::function<void()> showMainWindow);

}  // namespace appwiring
