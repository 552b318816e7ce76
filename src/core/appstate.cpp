#include "core/appstate.h"

#include "platform/dao/dao.h"

namespace core {

AppState &state()
{
    static AppState s;
    return s;
}

dao::Database *AppState::setDatabase(std::unique_ptr<dao::Database> db)
{
    return core::setDatabase(std::move(db));
}

void AppState::closeDatabase()
{
    core::closeDatabase();
}

void resetState()
{
    AppState &s = state();
    s.closeDatabase();
    s = AppState{};
}

}  // namespace core
