#pragma once
// The prompt service (platform/prompts.h) shown as Qt message and input
// boxes. The program installs it at start-up; tests keep their scripted one.

class QWidget;

namespace prompts {

// Makes the Qt boxes the default service (and the current one).
void installQtService();

// The boxes show over this window (the main window); null: no owner.
void setParentWindow(QWidget *parent);

}  // namespace prompts
