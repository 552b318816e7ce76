#pragma once
// What a bare baseline does with a row: every column read as the type it
// holds (no conversion the program would not make), summed into a sink.

#include <sqlite3.h>

namespace kitchen {

inline double rowSink(sqlite3_stmt *st)
{
    double sink = 0;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sink += double(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sink += sqlite3_column_double(st, c); break;
        case SQLITE_NULL: break;
        default: sink += sqlite3_column_bytes(st, c); break;
        }
    }
    return sink;
}

}  // namespace kitchen
