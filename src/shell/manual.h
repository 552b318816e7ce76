#pragma once
// The user manual the program ships: its text in Russian, written out as
// "Руководство пользователя.pdf" in the program folder when missing, where
// F1 and every "Помощь" button look for it (shell/about.h).

#include <QtCore/QString>

namespace shell {

// The manual as HTML: the roads of a receipt, a day menu, a
// menu-requirement, printing, the reference books and importing.
QString manualHtml();

// Writes the manual as a PDF file at `path` unless a file is there already
// (the user's own copy is kept). False when it could not be written.
bool writeMissingManual(const QString &path);

}  // namespace shell
