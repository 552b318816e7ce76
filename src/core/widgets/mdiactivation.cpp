#include "core/widgets/mdiactivation.h"

#include "core/dbhelpers.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace core {

MdiActivation::MdiActivation(QWidget *window, Hooks hooks) : m_window(window), m_hooks(std::move(hooks)) {}

QMdiSubWindow *MdiActivation::attach()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    if (!sub || m_subWindow == sub)
        return sub;
    m_subWindow = sub;
    if (QMdiArea *area = sub->mdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, &m_context,
                         [this](QMdiSubWindow *window) { onActivated(window); });
    return sub;
}

void MdiActivation::onActivated(QMdiSubWindow *window)
{
    if (!m_hooks.usable())
        return;
    if (window && window == m_subWindow) {
        if (!m_hooks.active())
            schedule();
    } else if (m_hooks.active()) {
        runReporting({}, m_hooks.deactivate);
    }
}

void MdiActivation::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(&m_context, [this] {
        m_pending = false;
        // Another window took the turn in the meantime (a journal opened
        // after this one came forward for a moment): this one stays behind,
        // its activation would take the focus and bring it forward again.
        if (m_subWindow && m_subWindow->mdiArea()) {
            const QMdiSubWindow *current = m_subWindow->mdiArea()->activeSubWindow();
            if (current && current != m_subWindow)
                return;
        }
        // Brought forward and activated directly in the meantime (and maybe
        // positioned on a row since): a second activation would reload it.
        if (!m_hooks.active())
            runReporting({}, m_hooks.activate);
    }, Qt::QueuedConnection);
}

}  // namespace core
