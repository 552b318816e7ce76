#include "lists/listwindows.h"

#include "core/appstate.h"
#include "core/widgets/windows.h"
#include "lists/frmsprav.h"

namespace lists {

void registerListWindows()
{
    core::registerWindowFactory(core::DefaultWindowKind, [](const core::WindowRequest &request) -> QWidget * {
        if (!core::isListWindowKind(request.kind))
            return nullptr;
        return new frmSprav(request.kind, core::state().db(), nullptr);
    });
}

}  // namespace lists
