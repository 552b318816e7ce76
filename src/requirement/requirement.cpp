/*
 * Plugs the working-requirement calculation into the new-database services and registers the
 * requirement window; the current services are fetched first so that their other entries are kept.
 */
#include "requirement/requirement.h"

#include "core/options.h"
#include "db/newdatabase.h"
#include "requirement/frmhpos.h"
#include "requirement/workingcopy.h"

namespace requirement {

void registerRequirement()
{
    db::NewDatabaseServices services = db::newDatabaseServices();
    services.calculateWorkingRequirement = [](dao::Database &db, int dayMenuId) {
        calculateWorkingRequirement(db, dayMenuId, core::options(&db));
    };
    db::installNewDatabaseServices(services);
    registerRequirementWindow();
}

}  // namespace requirement
