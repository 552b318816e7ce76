#include "core/appstate.h"

#include "platform/dao/dao.h"
#include "platform/programfolder.h"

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

dao::Database *AppState::setCurrentDatabase(std::unique_ptr<dao::Database> db, const QString &path)
{
    dao::Database *open = core::setDatabase(std::move(db));
    DatabasePath = path;
    // The hold beside the database follows the one in use: the temporary
    // files beside it are this run's to clean (programfolder::holdDatabase).
    if (open && !path.isEmpty())
        programfolder::holdDatabase(path);
    return open;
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
