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
    bool SharedDatabaseMode = false;  // never on: the file is always opened exclusively
    bool CommandLineM = false;
    int RoundingDigits = 3;
    QString HelperPagePath;
    QString MainWindowCaption;
    QString DishVolumeTitle = QStringLiteral("Суммарный объем блюд");
    bool ComboAutoComplete = true;
    bool MainWindowReady = false;
    bool FillingSampleData = false;

    // Editing context.
    int CurrentTable = 0;
    int CurrentRowId = 0;
    bool CopyFlag = false;
    int ParentRowId = 0;
    int CurrentDocumentId = 0;
    bool DialogResult = false;
    int PickedId = -1;
    bool UpdateSumMode = false;  // the day menu is costed on its own date (else on today's)

    // What an editor leaves for its opener besides CurrentRowId.
    int DataVersion = 0;          // counted up by every save (0 again after 30000); windows reload when it moved
    int EditorParentId = 0;       // a master id of the saved row (the consumer type of a day-menu line ...)
    int EditorParentId2 = 0;      // the master row of the first field (the dish of an output ...)
    bool RequirementModified = false;  // a menu-requirement cell was changed
    int CurrentTypeMenuId = 0;    // the consumer type a new one copies its outputs and norms from
    int CopyTargetTypeMenuId = 0; // the menu type being copied

    // Kind-specific context.
    int CurrentCardId = 0;
    int CurrentCardCategoryId = 0;
    int CurrentProductId = 0;
    int CurrentProductGroupId = 0;
    int OutputEditorCategoryId = 0;      // OutputEditorContext, first value
    int OutputEditorConsumerTypeId = 0;  // OutputEditorContext, second value
    int CurrentPlanMenuId = 0;

    // Menu-requirement context.
    int CurrentDayMenuId = 0;

    // Window-opening switches.
    bool ReactivateOnShow = false;
    int ReopenProductId = 0;
    int ReopenGroupId = 0;

    // The open database (core/database.h), or null.
    dao::Database *db() const { return database(); }
    dao::Database *setDatabase(std::unique_ptr<dao::Database> db);
    void closeDatabase();
};

AppState &state();

}  // namespace core
