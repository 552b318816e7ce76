#pragma once
// A library header outside src/ that module low alone may include.
inline int engine() { return 7; }
