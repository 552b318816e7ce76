#include "lists/listwindows.h"

#include "core/database.h"
#include "core/widgets/windows.h"
#include "lists/frmsprav.h"

namespace lists {

void registerListWindows()
{
    core::registerWindowFactory(core::DefaultWindowKind, [](const core::WindowRequest &request) -> QWidget * {
        if (!core::isListWindowKind(request.kind))
            return nullptr;
        return new frmSprav(request.kind, core::database(), nullptr);
    });
}

}  // namespace lists
