#pragma once
// The action log "logger" in the program folder (rotated into
// "logger_backup" above 15 MB) and the legal-act log "logNewSanpin.txt".
// Lines: the date, the time in parentheses, a colon and the text. UTF-8.

#include <QtCore/QString>

namespace core {

void LogAction(const QString &text);
void LogLegalAct(const QString &text);

}  // namespace core
