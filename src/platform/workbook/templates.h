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

// Registers (or replaces) the default of a template. earlierDefaults are
// the digests (templateDigest, in hex) of the files that earlier versions of
// the default were written as: such a file, never changed by the user, is
// replaced by the current default.
void registerDefaultTemplate(const QString &name, std::function<Workbook()> build,
                             const QStringList &earlierDefaults = {});
// Names of the registered templates, in the order of registration.
QStringList defaultTemplateNames();
// The default workbook of a registered template; nothing when none is registered.
std::optional<Workbook> defaultTemplate(const QString &name);

// The digests of the files earlier versions of the program wrote as the
// default of a template (besides those given at its registration).
QStringList earlierDefaultDigests(const QString &name);

// A digest (SHA-256, hex) of a template file's content: every part of the
// package by name and bytes, the file's creation and change times left out,
// so two writings of one default have one digest. Empty for a file that is
// no readable package.
QString templateDigest(const QString &path);

struct TemplateWriteResult {
    QStringList written;   // file names written
    QStringList replaced;  // file names of earlier defaults replaced by the current one
    QStringList failed;    // messages, one per template that could not be written
};
// Writes every registered template that has no file in the folder (made when
// missing), and replaces every file that is an earlier default of its
// template, unchanged. A template the user changed is never touched.
TemplateWriteResult writeMissingTemplates(const QString &templatesDir);

// Registers a default template at start-up from a form's source file:
//   static const wb::DefaultTemplateRegistration reg("Документ Приход", &buildTemplate);
// (in a static library, the file must be linked in by something else it defines).
struct DefaultTemplateRegistration {
    DefaultTemplateRegistration(const QString &name, std::function<Workbook()> build,
                                const QStringList &earlierDefaults = {})
    {
        registerDefaultTemplate(name, std::move(build), earlierDefaults);
    }
};

} // namespace wb
