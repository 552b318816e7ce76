/*
 * Installs the default window factory, which opens a frmSprav for list kinds and answers null for
 * others.
 */
#include "lists/listwindows.h"

#include "core/database.h"
#include "core/widgets/windows.h"
#include "lists/frmsprav.h"

namespace lists {

void registerListWindows()
{
    // The kind is tested at each request, not at registration, so one factory covers all list
    // kinds.
    core::registerWindowFactory(core::DefaultWindowKind, [](const core::WindowRequest &request) -> QWidget * {
        if (!core::isListWindowKind(request.kind))
            return nullptr;
        auto *window = new frmSprav(request.kind, core::database(), nullptr);
        // Positioned after its opening, before the activation its showing queues.
        if (request.positionAt)
            window->positionAt(request.positionAt->rowId, request.positionAt->groupId);
        return window;
    });
}

}  // namespace lists
