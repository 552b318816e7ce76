#pragma once
// What the re-posting of the approved menu-requirements does with the
// program's windows: it closes the menu-requirement and document windows
// before it starts, runs the main window's progress bar, and reloads the
// active list window at the end.

#include "requirement/posting.h"

namespace requirement {

// Closes every open menu-requirement window (without questions) but that of
// `keepDayMenuId`, the day menu whose posting started the re-posting (its
// window closes itself), and every shown document window (each asks as it
// closes). False when one stays open: a document window whose closing the
// user cancelled, or a menu-requirement window with unsaved changes, which is
// not closed behind the user's back.
bool UnloadPostingWindows(int keepDayMenuId);

// The active child window reloads when it is a list window, and stays the
// active one; nothing otherwise. The other list windows read their rows
// again when they are next activated.
void RefreshListWindow();

// The hooks of a re-posting run from the program's windows.
RepostHooks repostWindowHooks(int keepDayMenuId);

}  // namespace requirement
