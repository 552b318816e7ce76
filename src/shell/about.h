#pragma once
// The program's name, version and description texts, the user manual and
// the About dialog.

#include <QtCore/QString>

class QWidget;

namespace shell {

QString productName();         // "Вельмора"
QString versionText();         // "Версия 13.0.4"
QString descriptionText();     // the one-line description of the program
QString manualFileName();      // "Руководство пользователя.pdf"

// Opens the manual in the program folder with the desktop's program; a
// message when it is missing or cannot be opened. True when it was handed on.
bool openManual();

// The About dialog: product, version, database path and description.
void showAbout(QWidget *parent);

}  // namespace shell
