// Form OKUD 0504202 of the printed menu-requirement.

#include "platform/dao/dao.h"
#include "requirement/requirementprint.h"

namespace requirement {

void fillOkud0504202Requirement(dao::Database &, wb::Workbook &, const PrintJob &, const core::ProgramOptions &)
{
    throw dao::Error(QStringLiteral("эта форма меню-требования пока не печатается."));
}

}  // namespace requirement
