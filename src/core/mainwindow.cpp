/*
 * Forwards status text, progress and named-command requests to the installed host, with one
 * process-wide store behind them. Status and progress are recorded even while a host is present;
 * command states are stored only while there is none. setMainWindowHost replays the stored state
 * to a new host, so callers may set things before the main window exists.
 */
#include "core/mainwindow.h"

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QHash>

namespace core {
namespace {

struct Store {
    MainWindowHost *host = nullptr;
    QString status;
    bool progressVisible = false;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    QHash<QString, bool> enabled;  // without a host
    QHash<QString, bool> visible;
    QString popup;                 // the last menu popped up without a host
};

Store &store()
{
    static Store s;
    return s;
}

void pushProgress()
{
    Store &s = store();
    if (s.host)
        s.host->progressChanged(s.progressVisible, s.minimum, s.maximum, s.value);
}

}  // namespace

void setStatusText(const QString &text)
{
    Store &s = store();
    s.status = text;
    if (s.host)
        s.host->statusTextChanged(text);
}

QString statusText()
{
    return store().status;
}

void showProgress(int minimum, int maximum)
{
    Store &s = store();
    s.progressVisible = true;
    s.minimum = minimum;
    // A maximum below the minimum is raised to it: showProgress(5, 2) gives the range 5 to 5.
    // std::clamp in setProgressValue needs this order, its result being undefined for a reversed
    // range.
    s.maximum = std::max(minimum, maximum);
    s.value = minimum;
    pushProgress();
}

void setProgressValue(int value)
{
    Store &s = store();
    s.value = std::clamp(value, s.minimum, s.maximum);
    pushProgress();
}

void hideProgress()
{
    store().progressVisible = false;
    pushProgress();
}

void keepAlive()
{
    // Timers, repaints and posted events still run here, so a caller must be ready for its own
    // slots to be entered in the middle of its work.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void setCommandEnabled(const QString &name, bool enabled)
{
    Store &s = store();
    if (s.host)
        s.host->applyCommandEnabled(name, enabled);
    else
        s.enabled.insert(name, enabled);
}

void setCommandVisible(const QString &name, bool visible)
{
    Store &s = store();
    if (s.host)
        s.host->applyCommandVisible(name, visible);
    else
        s.visible.insert(name, visible);
}

bool commandEnabled(const QString &name)
{
    Store &s = store();
    if (s.host) {
        // The host's answer counts only when it sets known; otherwise the result is true, the same
        // default the stored states use.
        bool known = false;
        const bool on = s.host->readCommandEnabled(name, &known);
        return known ? on : true;
    }
    return s.enabled.value(name, true);
}

bool commandVisible(const QString &name)
{
    Store &s = store();
    if (s.host) {
        bool known = false;
        const bool on = s.host->readCommandVisible(name, &known);
        return known ? on : true;
    }
    return s.visible.value(name, true);
}

void popupCommandMenu(const QString &name, const QPoint &globalPos)
{
    if (MainWindowHost *h = store().host)
        h->popupMenu(name, globalPos);
    else
        store().popup = name;
}

QString takeLastPopupMenu()
{
    // Reading also clears the name, so a second call without a popup in between gives the empty
    // text.
    return std::exchange(store().popup, QString());
}

QWidget *mainWindow()
{
    MainWindowHost *h = store().host;
    return h ? h->hostWidget() : nullptr;
}

void openUserManual()
{
    if (MainWindowHost *h = store().host)
        h->openManual();
    else
        runCommand(CommandId::HelpManual);
}

QWidget *activeChildWindow()
{
    MainWindowHost *h = store().host;
    return h ? h->activeChild() : nullptr;
}

bool runMainWindowCommand(const QString &name)
{
    MainWindowHost *h = store().host;
    return h && h->runCommandByName(name);
}

void setMainWindowHost(MainWindowHost *host)
{
    Store &s = store();
    // The pointer is set before the replay: a setCommandEnabled call made from inside a host
    // callback then goes to the host and does not alter the hash being walked, and pushProgress
    // reaches the new host.
    s.host = host;
    if (!host)
        return;
    for (auto it = s.enabled.cbegin(); it != s.enabled.cend(); ++it)
        host->applyCommandEnabled(it.key(), it.value());
    for (auto it = s.visible.cbegin(); it != s.visible.cend(); ++it)
        host->applyCommandVisible(it.key(), it.value());
    s.enabled.clear();
    s.visible.clear();
    host->statusTextChanged(s.status);
    pushProgress();
}

MainWindowHost *mainWindowHost()
{
    return store().host;
}

}  // namespace core
