#pragma once
// A disk that fills up, for the engine's files. install() puts a thin layer
// over the engine's default file system (connections opened afterwards go
// through it); while a FullDisk lives, every write to a database, journal or
// temporary file fails as on a full disk (SQLITE_FULL) and reads go on.
// While an UnreadableDisk lives, every read of them fails as on a disk that
// cannot be read (SQLITE_IOERR_READ): a read the program makes meets it.
// While a FailingDisk lives, the writes from its nth on fail with its code:
// a disk that fills (SQLITE_FULL) or breaks (SQLITE_IOERR_WRITE) part way
// through an operation; made to fail once, only its nth write fails and the
// disk recovers (space freed by another program), so that what SQLite keeps
// of the transaction after the error meets writes that succeed. A test runs
// the operation once for every n, from 0 until a run in which no write failed.

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace dao { class Database; }

namespace fulldisk {

// Once per test program, before the connections the test fills up are opened.
void install();

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};

class FailingDisk {
public:
    FailingDisk(int firstFailingWrite, int code, bool once = false);
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;
    bool struck() const;  // a write has failed
};

class UnreadableDisk {
public:
    // Drops the pages db keeps in memory first, so that what it reads next
    // comes from the disk.
    explicit UnreadableDisk(dao::Database &db);
    ~UnreadableDisk();
    UnreadableDisk(const UnreadableDisk &) = delete;
    UnreadableDisk &operator=(const UnreadableDisk &) = delete;
};
// While a BeforeSync lives, the first flush of a database file to the disk
// runs its work first: what another program does while a commit waits for
// the disk (a copy put over the file, above all). Of its journal instead:
// once the journal is written, before the commit writes the file's pages.
enum class Flush { DatabaseFile, Journal };
class BeforeSync {
public:
    explicit BeforeSync(std::function<void()> work, Flush which = Flush::DatabaseFile);
    ~BeforeSync();
    BeforeSync(const BeforeSync &) = delete;
    BeforeSync &operator=(const BeforeSync &) = delete;
    bool ran() const;
};

// What a failure of such a read says of the file at path.
QString unreadableText(const QString &path);

// The starting point of each run: the database file at source copied to
// path and opened there, its commits not waiting for the disk. Null when it
// cannot be made.
std::unique_ptr<dao::Database> freshCopy(const QString &source, const QString &path);
// Runs work while a FailingDisk(firstFailingWrite, code, once) lives;
// answers whether a write failed. An exception work lets out leaves its text
// in *escaped (empty when none did).
bool onFailingDisk(int firstFailingWrite, int code, const std::function<void()> &work, QString *escaped,
                   bool once = false);
// Whether text says the disk was full, or that the database file at path
// could not be written.
bool saysTheDiskOrFile(const QString &text, const QString &path);

}  // namespace fulldisk
