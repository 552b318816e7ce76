#pragma once
// The menu-requirement module: installs its calculation where the filling of
// a new database waits for it (the sample menu-requirement's lines).

namespace requirement {

void registerRequirement();

}  // namespace requirement
