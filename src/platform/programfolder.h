#pragma once
// The program folder and its named subfolders, and the switch through which
// produced files are opened with the desktop's program.
//
// The program folder is $VELMORA_HOME; without it the executable's folder
// when it is writable, else the user's data folder.

#include <QtCore/QString>

#include <functional>

namespace programfolder {

QString path();                       // the program folder, created when missing
void setPath(const QString &folder);  // tests and tools; empty: back to the rule above
// A named subfolder ("Шаблоны", "Документы", "Архив" ...), created on demand.
QString subfolder(const QString &name);
// Makes a folder with its parents. False when it cannot be made, with the
// system's reason (failureReason) in `reason`.
bool makeFolder(const QString &folder, QString *reason = nullptr);
// The system's reason for a failed file operation (an errno value), said
// in Russian: no rights, a read-only disk, a full disk, a file in the way;
// else the system's own text.
QString failureReason(int error);
// Why no file can be made in an existing folder right now (no rights, a
// read-only disk, a missing folder), by failureReason; empty when it can.
QString writeRefusal(const QString &folder);
// The full path of a file directly in the program folder.
QString file(const QString &name);

// Holds the program folder for the rest of this run, by a lock file in it
// (holdFile), so that another run starting in the same folder can tell that
// the files in it may be in use. Held when this run holds it (now or from
// before); HeldByAnother when another running program does; NotHeld when
// no lock file can be made there (a folder without the right to write). A
// lock left by a run that ended is taken over.
enum class Hold { Held, HeldByAnother, NotHeld };
Hold holdFolder();
QString holdFile();
// The same for a database file, by a lock file beside it
// (".velmora.<name>.lock"): runs from two program folders whose settings
// name one database tell each other apart by it, and only the run that holds
// it may take away the temporary files beside the database. Holding another
// database lets the former go.
Hold holdDatabase(const QString &databasePath);
QString databaseHoldFile(const QString &databasePath);

// Opens a produced file with the desktop's program. Off while the
// environment has VELMORA_TEST set, or after setDesktopOpening(false).
// Returns true when a program took the file (or opening is off): where the
// desktop's launcher (xdg-open) is there, its answer decides, as it fails
// when no program opens files of the type; else the desktop service's.
bool openWithDesktop(const QString &filePath);
void setDesktopOpening(bool enabled);
// What the user is told when no program took a file: its name, its type and
// the folder where it lies, to be opened by hand.
QString notOpenedText(const QString &filePath);
// Why the desktop did not open a file: "на компьютере не назначена программа
// для файлов этого типа (.xlsx)." (the sentence of notOpenedText, ending it).
QString notOpenedReason(const QString &filePath);
bool desktopOpening();
// Records instead of opening (tests read back what would have opened).
void setDesktopOpener(std::function<bool(const QString &)> opener);

}  // namespace programfolder
