#include "shell/menuregistry.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace shell {

void MenuRegistry::addAction(const QString &name, QAction *action)
{
    if (action && !action->objectName().size())
        action->setObjectName(name);
    m_actions.insert(name, action);
}

void MenuRegistry::addMenu(const QString &name, QMenu *menu)
{
    if (menu) {
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
    }
    m_menus.insert(name, menu);
}

QAction *MenuRegistry::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *MenuRegistry::menu(const QString &name) const
{
    return m_menus.value(name);
}

bool MenuRegistry::contains(const QString &name) const
{
    return handle(name) != nullptr;
}

QStringList MenuRegistry::names() const
{
    QStringList all = m_actions.keys() + m_menus.keys();
    all.sort();
    return all;
}

QAction *MenuRegistry::handle(const QString &name) const
{
    if (QAction *a = m_actions.value(name))
        return a;
    if (QMenu *m = m_menus.value(name))
        return m->menuAction();
    return nullptr;
}

void MenuRegistry::setEnabled(const QString &name, bool enabled)
{
    if (QAction *a = handle(name))
        a->setEnabled(enabled);
}

void MenuRegistry::setVisible(const QString &name, bool visible)
{
    if (QAction *a = handle(name))
        a->setVisible(visible);
}

bool MenuRegistry::isEnabled(const QString &name, bool *known) const
{
    QAction *a = handle(name);
    if (known)
        *known = a != nullptr;
    return a && a->isEnabled();
}

bool MenuRegistry::isVisible(const QString &name, bool *known) const
{
    QAction *a = handle(name);
    if (known)
        *known = a != nullptr;
    return a && a->isVisible();
}

}  // namespace shell
