#pragma once
// The main window's commands by name: menu items, menus and toolbar buttons
// under the program's own names (mnuPoisk, mnuDeySpr, keyPl ...). Child
// windows enable, disable, show and hide them by these names.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAction;
class QMenu;

namespace shell {

class MenuRegistry {
public:
    void addAction(const QString &name, QAction *action);
    void addMenu(const QString &name, QMenu *menu);

    QAction *action(const QString &name) const;  // an item or toolbar button
    QMenu *menu(const QString &name) const;
    bool contains(const QString &name) const;
    QStringList names() const;

    // A menu is enabled and shown through its menu action. Unknown names
    // are ignored; a read of an unknown name sets known to false.
    void setEnabled(const QString &name, bool enabled);
    void setVisible(const QString &name, bool visible);
    bool isEnabled(const QString &name, bool *known = nullptr) const;
    bool isVisible(const QString &name, bool *known = nullptr) const;

private:
    QAction *handle(const QString &name) const;
    QHash<QString, QPointer<QAction>> m_actions;
    QHash<QString, QPointer<QMenu>> m_menus;
};

}  // namespace shell
