#pragma once
// Program-wide state and the editing context through which windows hand
// work to each other. One instance for the whole run: core::state().
//
// Flags are bools here (the database stores -1/0; in memory a bool is the
// honest type). Keys are 32-bit, counts never 16-bit.

#include "core/database.h"
#include "core/statereset.h"

#include <QtCore/QString>

namespace core {

struct AppState {
    // Start-up values.
    QString DatabasePath;
    int RoundingDigits = 3;
    QString DishVolumeTitle = QStringLiteral("Суммарный объем блюд");
    bool ComboAutoComplete = true;
    bool MainWindowReady = false;

    int DataVersion = 0;          // counted up by every save (0 again after 30000); windows reload when it moved

    // The open database (core/database.h), or null.
    dao::Database *db() const { return database(); }
    dao::Database *setDatabase(std::unique_ptr<dao::Database> db);
    void closeDatabase();
};

AppState &state();

}  // namespace core
