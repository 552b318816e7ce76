/*
 * Copies ids and flags of the program-wide state into an EditingContext by value, so later changes
 * to that state leave the filled context untouched.
 */
#include "core/windowrequest.h"

#include "core/appstate.h"

namespace core {

EditingContext EditingContext::fromState()
{
    const AppState &s = state();
    EditingContext c;
    c.rowId = s.CurrentRowId;
    c.copy = s.CopyFlag;
    c.parentRowId = s.ParentRowId;
    c.documentId = s.CurrentDocumentId;
    c.cardId = s.CurrentCardId;
    c.productId = s.CurrentProductId;
    c.planMenuId = s.CurrentPlanMenuId;
    c.dayMenuId = s.CurrentDayMenuId;
    c.updateSumMode = s.UpdateSumMode;
    return c;
}

}  // namespace core
