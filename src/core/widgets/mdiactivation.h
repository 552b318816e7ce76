#pragma once
// Follows a child window's turns as the active window of its MDI area. The
// window's activation runs from the event loop, once however many signals
// come, and not when the window was activated directly in the meantime;
// another window's turn deactivates it; a failure of the database either
// meets is said (core::runReporting). A window that is closed, or whose
// database has been closed, is left alone. What the activation connects and
// queues ends with it, so it may end before its window does.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QMdiSubWindow;
class QWidget;

namespace core {

class MdiActivation {
public:
    struct Hooks {
        std::function<bool()> usable;
        std::function<bool()> active;
        std::function<void()> activate;
        std::function<void()> deactivate;
    };

    MdiActivation(QWidget *window, Hooks hooks);

    // On the window's first show: follows the area of its sub-window and
    // returns the sub-window (nullptr outside an MDI area).
    QMdiSubWindow *attach();
    // Runs the activation from the event loop, once.
    void schedule();

private:
    void onActivated(QMdiSubWindow *window);

    QWidget *m_window;
    Hooks m_hooks;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_pending = false;
    // The receiver of the area's signal and of the queued activation: it goes
    // first, with the activation, never later with the window.
    QObject m_context;
};

}  // namespace core
