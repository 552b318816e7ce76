#pragma once
// Counts the stock reads a connection runs from the counter's making on:
// reads of the lots of every product (a list's rows, a whole storage) apart
// from reads narrowed to named products or lots (a lot detail, a document's
// products). The counts outlive the counter, so the connection may close
// before it or after it; the trace ends with the connection.

#include <QtCore/QByteArray>

#include <sqlite3.h>

class StockReads {
public:
    explicit StockReads(sqlite3 *handle)
    {
        counts() = {};
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StockReads::traced, nullptr);
    }
    int everyProduct() const { return counts().everyProduct; }
    int narrowed() const { return counts().narrowed; }

private:
    struct Counts {
        int everyProduct = 0;
        int narrowed = 0;
    };
    static Counts &counts()
    {
        static Counts all;
        return all;
    }
    static int traced(unsigned, void *, void *, void *text)
    {
        const QByteArray sql(static_cast<const char *>(text));
        if (!sql.startsWith("WITH prihod AS"))
            return 0;
        // The lots the read takes are chosen before the balances.
        const QByteArray lots = sql.left(sql.indexOf(", ostatok AS"));
        const bool named = lots.contains("s.id_product = ?") || lots.contains("s.id_product IN (") ||
                           lots.contains("s.id = ?") || lots.contains("s.id IN (");
        ++(named ? counts().narrowed : counts().everyProduct);
        return 0;
    }
};
