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

// Makes the folder the current one; true when the path is empty or the
// change worked.
bool ChangeDir(const QString &path);

}  // namespace core
