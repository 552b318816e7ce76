#pragma once
// Keys as the window system delivers them: to the widget that has the focus
// (for an editable combo box that is the box, not its line edit), with any
// text, Cyrillic included (QTest::keyClicks takes Latin letters only).

#include <QtCore/QString>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

// Types text into the focus widget, one key press and release a character.
inline void typeIntoFocus(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Presses and releases one key on the focus widget.
inline void keyIntoFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
