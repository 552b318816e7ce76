#pragma once
// Printing a menu-requirement in the tests: the job of day menu 1, a print
// through the frame with the default templates, and the saved workbook read
// back.

#include "platform/programfolder.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "requirement/requirementfixture.h"
#include "requirement/requirementprint.h"

#include <QtCore/QDir>

#include <optional>

namespace reqtest {

inline requirement::PrintJob jobFor(int requirementId, int grouping = 2, int storageId = 0)
{
    requirement::PrintJob job;
    job.dayMenuId = 1;
    job.requirementId = requirementId;
    job.grouping = grouping;
    job.quiet = true;
    job.storageId = storageId;
    return job;
}

// Saved workbooks are not opened.
inline bool noOpen(const QString &)
{
    return true;
}

// Writes the form's template into the templates folder with a page that
// repeats a column of its own: printed from it, the form keeps every cell
// where it writes it (the default page may print across pages, moving its
// heading and signatures onto the pages they are read on).
inline void writeTemplateAsWritten(requirement::PrintForm form)
{
    const QString name = requirement::templateNameOf(form);
    wb::Workbook book = *wb::defaultTemplate(name);
    wb::PageSetup &page = book.activeSheet().pageSetup();
    page.titleFirstColumn = page.titleLastColumn = 1;
    const QString folder = programfolder::subfolder(QStringLiteral("Шаблоны"));
    QDir().mkpath(folder);
    QVERIFY(book.save(folder + u'/' + wb::templateFileName(name)));
}

// Prints the form with the default templates into the documents folder and
// reads the saved file back; nothing when no file was saved.
inline std::optional<wb::Workbook> printedForm(dao::Database &db, requirement::PrintForm form,
                                               const requirement::PrintJob &job,
                                               const core::ProgramOptions &options = warehouseOptions(),
                                               QString *fileName = nullptr)
{
    wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
    QDir().mkpath(programfolder::subfolder(QStringLiteral("Документы")));
    const wb::SaveResult saved = requirement::printRequirement(db, form, job, options, noOpen);
    if (!saved.saved)
        return std::nullopt;
    if (fileName)
        *fileName = saved.fileName;
    return wb::Workbook::load(saved.path);
}

// A formula's value, -1 when it has none.
inline double result(const wb::Sheet &sh, int row, int column)
{
    return sh.formulaResult(row, column).value_or(-1);
}

}  // namespace reqtest
