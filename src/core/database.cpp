#include "core/database.h"

#include "platform/dao/dao.h"

namespace core {

namespace {

std::unique_ptr<dao::Database> &openDatabase()
{
    static std::unique_ptr<dao::Database> db;
    return db;
}

}  // namespace

dao::Database *database()
{
    return openDatabase().get();
}

dao::Database *setDatabase(std::unique_ptr<dao::Database> db)
{
    std::unique_ptr<dao::Database> &open = openDatabase();
    open.reset();
    open = std::move(db);
    return open.get();
}

void closeDatabase()
{
    openDatabase().reset();
}

}  // namespace core
