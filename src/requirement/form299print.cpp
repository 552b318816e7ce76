// Form No. 299 of the printed menu-requirement.

#include "platform/dao/dao.h"
#include "requirement/requirementprint.h"

namespace requirement {

void fillForm299Requirement(dao::Database &, wb::Workbook &, const PrintJob &, const core::ProgramOptions &)
{
    throw dao::Error(QStringLiteral("эта форма меню-требования пока не печатается."));
}

}  // namespace requirement
