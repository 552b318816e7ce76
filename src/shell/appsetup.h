#pragma once
// What every window of the program shares: Qt's own texts (file dialogs,
// standard buttons, the child windows' system menu) in Russian, and the
// program's icon in place of the toolkit's.

#include <QtGui/QIcon>

class QCoreApplication;

namespace shell {

// Loads Qt's Russian translations (from Qt's own folder, else from
// "translations" beside the program); true when they were found.
bool loadQtTranslations(QCoreApplication &app);

// The program's icon, drawn in the sizes the window system asks for.
QIcon programIcon();

// Russian as the default locale, both of the above and windows kept inside
// the screen (core/widgets/windows.h), once, as the program starts. The program's name is
// not set as the application's display name: the window system would add
// it to every caption, which already carries it.
void setUpApplication(QCoreApplication &app);

}  // namespace shell
