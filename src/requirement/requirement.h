#pragma once
// The menu-requirement module: installs its calculation where the filling of
// a new database waits for it (the sample menu-requirement's lines), and
// the menu-requirement window (kind 50).

namespace requirement {

void registerRequirement();

}  // namespace requirement
