#pragma once
// A disk that fills up, for the engine's files. install() puts a thin layer
// over the engine's default file system (connections opened afterwards go
// through it); while a FullDisk lives, every write to a database, journal or
// temporary file fails as on a full disk (SQLITE_FULL) and reads go on.
// While a FailingDisk lives, the writes from its nth on fail with its code:
// a disk that fills (SQLITE_FULL) or breaks (SQLITE_IOERR_WRITE) part way
// through an operation. A test runs the operation once for every n, from 0
// until a run in which no write failed.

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
    FailingDisk(int firstFailingWrite, int code);
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;
    bool struck() const;  // a write has failed
};

}  // namespace fulldisk
