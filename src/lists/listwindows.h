#pragma once
// Registers the list window (frmSprav) as the window of every kind that has
// no window of its own, so that every menu command that opens a reference
// book or journal opens it for its kind.

namespace lists {

void registerListWindows();

}  // namespace lists
