#pragma once
// A disk that fills up, for the engine's files. install() puts a thin layer
// over the engine's default file system (connections opened afterwards go
// through it); while a FullDisk lives, every write to a database, journal or
// temporary file fails as on a full disk (SQLITE_FULL) and reads go on.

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

}  // namespace fulldisk
