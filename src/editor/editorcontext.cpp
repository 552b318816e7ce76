#include "editor/editorcontext.h"

#include "core/appstate.h"
#include "core/windowrequest.h"
#include "platform/settings.h"

namespace editor {

EditorContext EditorContext::fromState()
{
    const core::AppState &s = core::state();
    EditorContext c;
    c.kind = s.CurrentTable;
    c.currentRowId = s.CurrentRowId;
    c.copyFlag = s.CopyFlag;
    c.parentRowId = s.ParentRowId;
    c.currentDocumentId = s.CurrentDocumentId;
    c.dayMenuId = s.CurrentDayMenuId;
    c.outputCategoryId = s.OutputEditorCategoryId;
    c.outputConsumerTypeId = s.OutputEditorConsumerTypeId;
    c.updateSumMode = s.UpdateSumMode;
    c.roundingDigits = s.RoundingDigits;
    c.login = settings::text(QStringLiteral("User"), QStringLiteral("Login"));
    return c;
}

EditorContext EditorContext::fromRequest(const core::WindowRequest &request)
{
    if (const auto *own = std::any_cast<EditorContext>(&request.details))
        return *own;
    EditorContext c = fromState();
    c.kind = request.kind;
    c.currentRowId = request.context.rowId;
    c.copyFlag = request.context.copy;
    c.parentRowId = request.context.parentRowId;
    c.currentDocumentId = request.context.documentId;
    c.updateSumMode = request.context.updateSumMode;
    return c;
}

}  // namespace editor
