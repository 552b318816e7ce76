#pragma once
// The action log "logger" in the program folder (rotated into
// "logger_backup" above 15 MB) and the legal-act log "logNewSanpin.txt".
// Records: the date, the time in parentheses, a colon and the text (the
// legal-act log: the text alone), each ending in a line feed followed by a
// carriage return and line feed, the form support reads. UTF-8.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace core {

void LogAction(const QString &text);
// With restart on, the legal-act log is started anew with this record.
void LogNewSanpin(const QString &text, bool restart = false);

// Size above which "logger" is moved to "logger_backup", in bytes
// (15 MB, compared in MB rounded to two decimals).
bool logNeedsRotation(qint64 sizeInBytes);

}  // namespace core
