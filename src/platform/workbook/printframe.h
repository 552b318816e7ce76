#pragma once
// The frame every print shares: where the produced workbook goes, under
// which free name, and opening it with the desktop's spreadsheet program.

#include "platform/workbook/workbook.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace wb {

// A file name from a text: each *, |, \, :, ", <, >, ?, / and control
// character becomes a blank, ".." is broken up, and the name is kept short
// enough for the file system. Never a path.
QString safeFileName(const QString &name);

// The folder for printed workbooks: "Документы" in the program folder, or the
// program folder itself when that subfolder is missing.
QString documentsFolder(const QString &programFolder);

// Full path of the first free name in a folder: "<name>.xlsx", then
// "<name> (1).xlsx", "<name> (2).xlsx" ... The name is made safe first.
// Empty when every number up to 99999 is taken.
QString firstFreeFileName(const QString &folder, const QString &baseName,
                          const QString &extension = QStringLiteral(".xlsx"));

// Opens a file with the desktop's program; returns whether it was started.
using DesktopOpener = std::function<bool(const QString &path)>;

struct SaveResult {
    bool saved = false;
    bool opened = false;
    QString path;       // full path of the saved file
    QString fileName;   // its name without the folder, for the message
    QString error;      // why the save failed, in Russian
};

// Saves a workbook under the first free name in the folder and, when saved,
// opens it with the given opener or, without one, through the program
// folder's desktop switch (programfolder::openWithDesktop). It tells the user
// nothing: the print reports the result in one box (reportPrint).
[[nodiscard]] SaveResult saveAndOpen(const Workbook &book, const QString &folder, const QString &baseName,
                       const DesktopOpener &opener = {});

// What a print tells once it has tried to save its workbook; `form` is the
// word after "Печатная форма " ("справочника ", "документа ", or empty).
// Saved: "Печатная форма <form>выполнена и сохранена в файле "<name>" в папке
// "<folder>"." (the user finds it even when no program showed it), with ", но
// открыть его не удалось: на компьютере не назначена программа для файлов
// этого типа (.xlsx)." in place of the full stop when no program opened it;
// not saved: "Печатная форма <form>выполнена, но не сохранена в файле." and why.
QString savedPrintText(const SaveResult &result, const QString &form = {});
// Shows savedPrintText in one box: a message when the workbook was saved and
// opened (none when `quiet`), a warning when it was not saved or not opened.
void reportPrint(const SaveResult &result, const QString &form = {}, bool quiet = false);

// The template of a print, read from its file. The caller has dealt with a
// missing file (its own question); a file there that cannot be read is never
// taken silently for a blank book: the user is told the file, its folder and
// why, and asked `withoutQuestion` ("Выполнить печать без шаблона?"), as the
// print asks for a missing template. An empty question: the print stops with
// "Печать невозможна.".
struct PrintTemplate {
    std::optional<Workbook> book;  // read; empty when printed without it
    bool stopped = false;          // the user said no, or the print cannot go on
};
PrintTemplate readPrintTemplate(const QString &path, const QString &withoutQuestion);

} // namespace wb
