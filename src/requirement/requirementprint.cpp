#include "requirement/requirementprint.h"

#include "core/mainwindow.h"

namespace requirement {

void printRequirement(dao::Database &, PrintForm form, const PrintJob &, const core::ProgramOptions &)
{
    if (form != PrintForm::None)
        core::setStatusText(QStringLiteral("Печать меню-требования пока недоступна."));
}

}  // namespace requirement
