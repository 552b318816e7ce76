#pragma once
// The program's file dialogs: Qt's own dialog, whatever the desktop, in
// Russian throughout. Its captions come from Qt's Russian translation (the
// program installs it at start); the sizes and dates of the files, which Qt
// would write in the system's own form ("19 Dec 2026", "1.5 MiB"), are
// written in the Russian one ("19.12.2026 07:09", "1,5 МБ").

#include <QtCore/QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace core {

enum class FileChoice {
    Open,  // an existing file
    Save,  // a file to write; a file of the name is not asked about here
};

// The dialog of a choice, for a caller that shows it itself (tests).
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                            const QString &filters, FileChoice choice);

// Asks for a file; empty when cancelled. `chosenFilter`, when given, is the
// filter selected at the start and the one the user left selected.
QString chooseFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters,
                   FileChoice choice, QString *chosenFilter = nullptr);

}  // namespace core
