#pragma once
// Which lots of a connection are spent (costing/stocklots.h says when a lot
// is used up), kept from one stock read to the next so that a reader of a
// few products skips their years of used-up lots without reading them.
//
// The summary is a side table in the connection's TEMP schema, kept by TEMP
// triggers that the program makes on its own connection. Nothing of it is
// stored in the file, and it needs no hook of the connection: the engine
// rolls the summary, its marks and its triggers back with the transaction or
// savepoint that changed them, so it describes what the connection reads at
// any moment, inside a transaction as after it. The file is the program's
// alone while it holds it (dao.h): no other connection writes behind it.
// Its invariants, each held by tests of tst_requirement_stockhistory (the
// function, and the row of summaryFollowsEveryWrite):
//
// 1. A lot stands in it as spent when its quantity is missing, or when its
//    balance after all its approved lines (of dated documents) is used up,
//    with the day of the last of those lines; on a day D on which that day
//    has come the lot's balance is that balance, which every reader counts
//    as 0, so a reader that leaves the lot out reads the same figures.
//    balancesOfEveryReader (every row: the lots left are exactly the plain
//    ones, lots weighed to the gram among them, and the figures the same).
// 2. Every write of the connection to the lots, their lines, the lines'
//    documents or the products' rounding rules marks each lot it can change,
//    row by row (a DELETE without WHERE too), and the marked lots are summed
//    again before the summary answers. summaryFollowsEveryWrite: "lines
//    deleted", "lines' quantities changed", "lines moved to other lots",
//    "documents made drafts", "documents dated later", "documents deleted,
//    their lines kept", "every line deleted at once", "write-offs made
//    drafts", "every write-off line deleted at once", "lots' quantities
//    raised", "lots given to other products", "a product's rounding rule
//    changed".
// 3. What a transaction or savepoint changed in the summary goes with its
//    rollback, and a summary made inside a transaction goes with it too.
//    summaryFollowsEveryWrite: "lines deleted in a transaction", "lines
//    deleted, rolled back", "lines deleted in a savepoint", "lines added,
//    rolled back to the savepoint", "lines added, the summary made in their
//    transaction, rolled back".
// 4. A table made again takes its triggers with it: the summary is made
//    again from the file. summaryFollowsEveryWrite: "the expense table made
//    again".
// 5. A spent lot keeps the balance its lines leave it (null for a lot
//    without a quantity), by the balance rule stockOnDate reads with (its
//    lines summed document by document, the same to 8 places), so a
//    reader that shows every lot's balance takes it from here in place of
//    reading the lot's lines. balancesOfEveryReader (the stock list).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace dao { class Database; }

namespace costing::detail {

// The lots of these products that are not spent on `day` (ISO text), made or brought up to date first;
// nullopt when the summary cannot be made on this connection. Throws
// dao::Error when a read fails.
std::optional<QList<int>> unspentLots(dao::Database &db, const QList<int> &products, const QByteArray &day);
// Makes the summary, or brings it up to date, without reading from it;
// false when it cannot be made on this connection. Throws dao::Error when a
// read fails.
bool prepare(dao::Database &db);
// A LEFT JOIN of the summary to the lot whose id is `lot`, with one bound
// day: the alias `spent` has a row when the lot stands spent on that day (the
// day of its last line has come), and spent.balance is then the balance its
// lines give on the day. For a statement run right after prepare() said yes,
// with no write in between.
QString spentJoinSql(const QString &lot);

}  // namespace costing::detail
