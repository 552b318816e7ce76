/*
 * Builds the context a row editor opens with, either from a kind and row plus program-wide
 * settings, or from a window request.
 */
#include "editor/editorcontext.h"

#include "core/appstate.h"
#include "core/options.h"
#include "core/windowrequest.h"
#include "platform/settings.h"

namespace editor {

EditorContext EditorContext::forKind(int kind, int rowId, bool copy)
{
    EditorContext c;
    c.kind = kind;
    c.currentRowId = rowId;
    c.copyFlag = copy;
    c.roundingDigits = core::options().roundingDigits;
    c.login = settings::text(QStringLiteral("User"), QStringLiteral("Login"));
    return c;
}

EditorContext EditorContext::fromRequest(const core::WindowRequest &request)
{
    // The pointer form of any_cast gives null for empty or different details. A context found
    // there is returned whole, and the request's other fields are ignored.
    if (const auto *own = std::any_cast<EditorContext>(&request.details))
        return *own;
    EditorContext c = forKind(request.kind, request.context.rowId, request.context.copy);
    c.dayMenuId = request.context.dayMenuId;
    c.parentRowId = request.context.parentRowId;
    c.currentDocumentId = request.context.documentId;
    c.updateSumMode = request.context.updateSumMode;
    return c;
}

}  // namespace editor
