#include "core/appstate.h"

#include "platform/dao/dao.h"

namespace core {

AppState &state()
{
    static AppState s;
    return s;
}

void resetState()
{
    AppState &s = state();
    s.CurrentDatabase.reset();
    s = AppState{};
}

}  // namespace core
