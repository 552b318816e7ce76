#pragma once
// What every window of the program shares: Qt's own texts (file dialogs,
// standard buttons, the child windows' system menu) in Russian, the
// program's icon in place of the toolkit's, and the last line that reports
// a failure of the database no window caught.

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

class QCoreApplication;

namespace shell {

// The program's application object. A failure of the database that an
// event handler, a slot or a timer's call let out, which the window's own
// entry points should have said, is said here as the last line
// (core::runReporting) instead of ending the program; the program goes on.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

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
