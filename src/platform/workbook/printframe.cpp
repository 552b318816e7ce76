/*
 * Saves a finished workbook under a free file name, opens it and tells the user how that went; it
 * also loads the templates that printing starts from. saveAndOpen() opens the file only after a
 * successful save and records each step in a SaveResult. savedPrintText() and reportPrint() work
 * from that result alone, so the message always matches the steps that were reached. Failures
 * travel as flags and texts in the results, not as exceptions thrown here.
 */
#include "platform/workbook/printframe.h"

#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace wb {

namespace {

// Room for " (NNNNN)" and the extension within 255 bytes of a file name.
constexpr int kMaxBaseBytes = 220;

} // namespace

// Forbidden and control characters become spaces one for one, so the name stays readable.
QString safeFileName(const QString &name)
{
    QString s = name;
    for (QChar &c : s) {
        switch (c.unicode()) {
        case '*': case '|': case '\\': case ':': case '"': case '<': case '>': case '?': case '/':
            c = u' ';
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u' ';
        }
    }
    // "a..b" becomes "a. b", so no parent folder mark is left in the name.
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral(". "));
    // a name of blanks and dots only names no file
    bool meaningful = false;
    for (QChar c : s)
        if (c != u' ' && c != u'.')
            meaningful = true;
    if (!meaningful)
        s = QStringLiteral("Без имени");
    // The limit is in UTF-8 bytes, not characters: a Cyrillic letter takes two, so a name of 120
    // such letters is cut to 110.
    while (s.toUtf8().size() > kMaxBaseBytes)
        s.chop(1);
    return s;
}

QString documentsFolder(const QString &programFolder)
{
    const QString documents = QDir(programFolder).filePath(QStringLiteral("Документы"));
    return QFileInfo(documents).isDir() ? documents : programFolder;
}

// Tries the plain name, then "name (1)", "name (2)" and so on up to 99999. An empty result means
// that all are taken, and callers must check for it.
QString firstFreeFileName(const QString &folder, const QString &baseName, const QString &extension)
{
    const QDir dir(folder);
    const QString base = safeFileName(baseName);
    QString ext = safeFileName(extension);
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    QString candidate = dir.filePath(base + ext);
    for (int n = 1; QFileInfo::exists(candidate) && n < 100000; ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
    // an existing file is never overwritten
    return QFileInfo::exists(candidate) ? QString() : candidate;
}

SaveResult saveAndOpen(const Workbook &book, const QString &folder, const QString &baseName,
                       const DesktopOpener &opener)
{
    SaveResult r;
    r.path = firstFreeFileName(folder, baseName);
    if (r.path.isEmpty()) {
        r.error = QStringLiteral("В папке \"%1\" нет свободного имени файла.").arg(QDir::toNativeSeparators(folder));
        return r;
    }
    r.fileName = QFileInfo(r.path).fileName();
    r.saved = book.save(r.path, &r.error);
    if (!r.saved)
        return r;
    // An opener passed by the caller takes the place of the desktop. A failed opening leaves saved
    // set, since the file is already on disk.
    r.opened = opener ? opener(r.path) : programfolder::openWithDesktop(r.path);
    return r;
}

// No space is put between form and the word after it, so a form that is not empty must end with
// its own space.
QString savedPrintText(const SaveResult &result, const QString &form)
{
    if (result.saved)
        return QStringLiteral("Печатная форма ") + form + QStringLiteral("выполнена и сохранена в файле \"") + result.fileName
               + QStringLiteral("\" в папке \"") + QDir::toNativeSeparators(QFileInfo(result.path).absolutePath())
               + (result.opened ? QStringLiteral("\".") : QStringLiteral("\", но открыть его не удалось: ")
                                                           + programfolder::notOpenedReason(result.path));
    QString why = result.error.trimmed();
    if (!why.isEmpty() && !why.endsWith(u'.') && !why.endsWith(u'!'))
        why += u'.';  // the reason is a sentence of the message
    return QStringLiteral("Печатная форма ") + form + QStringLiteral("выполнена, но не сохранена в файле.")
           + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
}

// The quiet flag silences only complete success; a failed save or opening is always reported.
void reportPrint(const SaveResult &result, const QString &form, bool quiet)
{
    if (result.saved && result.opened) {
        if (!quiet)
            prompts::information(savedPrintText(result, form));
        return;
    }
    prompts::warning(savedPrintText(result, form));
}

// An empty book with stopped unset means that the user agreed to go on without the template, so
// callers must check both fields.
PrintTemplate readPrintTemplate(const QString &path, const QString &withoutQuestion)
{
    PrintTemplate out;
    QString error;
    out.book = Workbook::load(path, &error);
    if (out.book)
        return out;
    // The reader names the file itself; here the template and its folder are named apart.
    const QFileInfo info(path);
    // Has to match the reader's wording exactly; if it differs, the whole error text is kept and
    // the file is named twice.
    const QString prefix = QStringLiteral("Не удалось прочитать книгу \"") + QDir::toNativeSeparators(path) + QStringLiteral("\": ");
    const QString why = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
    QString text = QStringLiteral("Шаблон \"") + info.fileName() + QStringLiteral("\" в папке \"")
                   + QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral("\" не удалось прочитать")
                   + (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QStringLiteral(". ");
    if (withoutQuestion.isEmpty()) {
        prompts::warning(text + QStringLiteral("Печать невозможна."));
        out.stopped = true;
        return out;
    }
    // Any answer other than Yes stops the printing.
    out.stopped = prompts::question(text + withoutQuestion, prompts::Buttons::YesNo, prompts::Icon::Warning,
                                    prompts::Answer::No)
                  != prompts::Answer::Yes;
    return out;
}

} // namespace wb
