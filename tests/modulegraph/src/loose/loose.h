#pragma once
// A header under src/ of no module: no module may include it.
inline int loose() { return 0; }
