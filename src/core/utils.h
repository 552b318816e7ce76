#pragma once
// Process, file-name and folder helpers.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace core {

// Window style of a started program, as the callers give it.
enum class WindowStyle { Hidden = 0, Normal = 1 };

// Starts `program` with its arguments (no shell, no quoting issues) and
// waits for it to end, letting the event loop run so the windows stay
// alive. exitCode receives the program's exit code; false (and exitCode -1)
// when it could not be started or crashed.
bool ShellWait(const QString &program, const QStringList &arguments, int &exitCode,
               WindowStyle style = WindowStyle::Hidden, const QString &workingFolder = {});

// Replaces every "*", "|", "\", ":", '"', "<", ">", "?" and "/" of the text by
// a blank; the text itself is changed and returned.
QString SafeFileName(QString &text);
// The same on a copy.
QString safeFileName(const QString &text);

// True for a plain file name taken from outside: not empty, no path
// separators, no "..", not absolute.
bool isSafeEntryName(const QString &name);

// A hidden temporary file name beside `path` that does not exist yet
// (".<name>.<random>.tmp"): a file is built there and then moved into place.
QString temporarySibling(const QString &path);
// Removes the temporary files beside `path` that a run ended before its
// move into place left behind, with their journals; answers how many.
int removeTemporarySiblings(const QString &path);
// The same for every file of the folder: the temporary copies a run ended
// half-way left there, with their journals; answers how many went.
int removeTemporaryFiles(const QString &folder);
// Moves `from` over `to` in one step: at any moment `to` is either the old
// file or the new one. False (and `from` left as it is) on failure.
bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);

// Makes the folder the current one; true when the path is empty or the
// change worked.
bool ChangeDir(const QString &path);

// A reason put into a message as a sentence of its own: a full stop at its
// end, unless it ends one already ("." "!" "?" "…").
QString asSentence(const QString &text);

}  // namespace core
