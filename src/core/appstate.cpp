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
    m_db.reset();
    m_db = std::move(db);
    return m_db.get();
}

void AppState::closeDatabase()
{
    m_db.reset();
}

void resetState()
{
    AppState &s = state();
    s.closeDatabase();
    s = AppState{};
}

}  // namespace core
