#pragma once
// How the program's heap gives memory back to the system.

namespace heap {

// Freed memory stays with the program for its next use, up to tens of
// megabytes, instead of going back to the system at once. A window that
// builds and drops a megabyte of rows each time it runs (an analysis of the
// plan-menu, a list) would otherwise be handed fresh pages every time, and
// each first touch of a page costs more than the work done on it. Called
// once at start, before anything is allocated in bulk.
void keepFreedMemory();

}  // namespace heap
