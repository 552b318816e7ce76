#pragma once
// The user's next command as the program meets it: a key pressed, sent
// through the application as the event loop would deliver it.

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

namespace testsupport {

inline void userPressesAKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &press);
}

}  // namespace testsupport
