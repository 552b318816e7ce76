#pragma once
// Default templates of the printed forms. Each form registers how to build
// its template with the workbook model; when the program folder is set up,
// every template missing from the templates folder is written from its
// default, so that a user can restyle it in a spreadsheet program.

#include "platform/workbook/workbook.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace wb {

// The file name of a template: the name the program gives it with ".xlsx"
// ("Документ Приход" and "Документ Приход.xlt" both give "Документ Приход.xlsx").
QString templateFileName(const QString &name);

// Registers (or replaces) the default of a template.
void registerDefaultTemplate(const QString &name, std::function<Workbook()> build);
// Names of the registered templates, in the order of registration.
QStringList defaultTemplateNames();
// The default workbook of a registered template; nothing when none is registered.
std::optional<Workbook> defaultTemplate(const QString &name);

struct TemplateWriteResult {
    QStringList written;   // file names written
    QStringList failed;    // messages, one per template that could not be written
};
// Writes every registered template that has no file in the folder (made when missing).
TemplateWriteResult writeMissingTemplates(const QString &templatesDir);

// Registers a default template at start-up from a form's source file:
//   static const wb::DefaultTemplateRegistration reg("Документ Приход", &buildTemplate);
// (in a static library, the file must be linked in by something else it defines).
struct DefaultTemplateRegistration {
    DefaultTemplateRegistration(const QString &name, std::function<Workbook()> build)
    {
        registerDefaultTemplate(name, std::move(build));
    }
};

} // namespace wb
