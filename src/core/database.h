#pragma once
// The database the program has open: one for the whole run. Code that needs
// only the open database includes this header, not the program state.

#include <memory>

namespace dao { class Database; }

namespace core {

// The open database, or null.
dao::Database *database();
// Takes over `db` as the open database (null closes); the one open before
// is closed first.
dao::Database *setDatabase(std::unique_ptr<dao::Database> db);
void closeDatabase();

}  // namespace core
