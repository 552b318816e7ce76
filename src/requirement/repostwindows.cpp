#include "requirement/repostwindows.h"

#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "requirement/frmhpos.h"
#include "requirement/requirementwindow.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace requirement {

namespace {

frmHPos *requirementWindowOf(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
        w = sub->widget();
    return qobject_cast<frmHPos *>(w);
}

// The kinds the document window serves (norm, day menu, expense, receipt,
// write-off, order).
constexpr int DocumentKinds[] = {8, 11, 22, 24, 25, 28};

}  // namespace

bool UnloadPostingWindows(int keepDayMenuId)
{
    QList<QWidget *> requirementWindows;
    for (QWidget *w : core::openWindowsOfKind(core::kind::RequirementWindow)) {
        frmHPos *window = requirementWindowOf(w);
        if (!window || (keepDayMenuId != 0 && window->controller().dayMenuId() == keepDayMenuId))
            continue;
        if (window->controller().modified())
            return false;
        requirementWindows << w;
    }
    bool closed = true;
    for (QWidget *w : std::as_const(requirementWindows)) {
        // Each closes without questions and keeps nothing.
        frmHPos *window = requirementWindowOf(w);
        window->controller().setClosingWithoutQuestions(true);
        const bool done = w->close();
        if (!done)
            window->controller().setClosingWithoutQuestions(false);
        closed = done && closed;
    }
    if (!closed)
        return false;
    // Document windows are dialogs of their own; the journals of the same
    // kinds are child windows of the main window and stay open.
    for (int kind : DocumentKinds)
        for (QWidget *w : core::openWindowsOfKind(kind))
            if (!qobject_cast<QMdiSubWindow *>(w) && w->isVisible() && !w->close())
                return false;
    return true;
}

void RefreshListWindow()
{
    QMdiArea *area = core::mdiArea();
    if (!area)
        return;
    // The window the user works in (the journal whose document started the
    // re-posting) stays in front; another list would take the turn and the
    // next command, while the status bar still spoke of the journal.
    QMdiSubWindow *sub = area->currentSubWindow();
    if (!sub || !sub->widget())
        return;
    const QVariant kind = sub->property(core::KindProperty);
    if (!kind.isValid() || !core::isListWindowKind(kind.toInt()))
        return;
    sub->widget()->update();
    core::invokeChildCommand(sub->widget(), QStringLiteral("Form_Activate"));
}

RepostHooks repostWindowHooks(int keepDayMenuId)
{
    RepostHooks h;
    h.closePostingWindows = [keepDayMenuId] { return UnloadPostingWindows(keepDayMenuId); };
    h.progress = [](int done, int count) {
        if (done == 1)
            core::showProgress(1, count);
        core::setProgressValue(done);
        core::keepAlive();
    };
    h.progressDone = [] { core::hideProgress(); };
    h.refreshListWindow = [] { RefreshListWindow(); };
    return h;
}

}  // namespace requirement
