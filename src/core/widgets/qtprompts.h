#pragma once
// The prompt service (platform/prompts.h) shown as Qt message and input
// boxes. The program installs it at start-up; tests keep their scripted one.

class QWidget;

namespace prompts {

// Makes the Qt boxes the default service (and the current one).
void installQtService();

// The window a box is owned by when no other window is active (the main
// window); null: no owner.
void setParentWindow(QWidget *parent);

// The window that asks, which stays visible under the box: the open modal
// dialog, else the active child window of the active window, else the
// active window, else the one set above.
QWidget *ownerWindow();

}  // namespace prompts
