// The engine layer against hand-written loops over the bare sqlite3 API, on
// the same file in the same run:
//   dao_snapshot_read     read every field of a 10,000-row, 12-column snapshot
//   dao_recordset_insert  insert 10,000 rows in one transaction through an
//                         updatable recordset
//   dao_single_updates    200 updates of one row each, every one its own
//                         commit (as a list's row saves are), the layer's with
//                         the stamp it writes into the header at each commit
// Each case prints "<case> ratio <layer time / bare time>" (best of several
// rounds each, taken in turns).

#include "platform/dao/dao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Also the count the insert check in main expects in each table after the last round.
constexpr int kRows = 10000;
constexpr int kRounds = 7;

using dao::FieldType;

// The three tables share this one definition, so they have the same columns in the same order.
// Filling bench_read with INSERT ... SELECT * depends on that, because the copy goes by position.
dao::TableDef benchTable(const QString &name)
{
    dao::TableDef t;
    t.name = name;
    t.fields = {
        {QStringLiteral("id"), FieldType::Long, 4, 17},
        {QStringLiteral("name"), FieldType::Text, 50, 2},
        {QStringLiteral("note"), FieldType::Memo, 0, 2},
        {QStringLiteral("qty"), FieldType::Long, 4, 1},
        {QStringLiteral("small"), FieldType::Integer, 2, 1},
        {QStringLiteral("price"), FieldType::Double, 8, 1},
        {QStringLiteral("weight"), FieldType::Single, 4, 1},
        {QStringLiteral("flag"), FieldType::Boolean, 1, 1},
        {QStringLiteral("made"), FieldType::DateTime, 8, 1},
        {QStringLiteral("at"), FieldType::DateTime, 8, 1},
        {QStringLiteral("code"), FieldType::Text, 10, 2},
        {QStringLiteral("grade"), FieldType::Byte, 1, 1},
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), QStringLiteral("+id"), true, true}};
    return t;
}

// One source record for both insert paths. It has no id: neither path sets one, so the database
// assigns it.
struct Row {
    QString name;
    QString note;
    int qty;
    int small;
    double price;
    double weight;
    bool flag;
    QDate made;
    QDateTime at;
    QString code;
    int grade;
};

// The values follow from i alone, so both inserts store identical data in each run. The remainders
// keep them in range: minutes below 60, grade within a byte, small below 1000. Row 61, for
// example, gets qty 183, price 76.25, weight 5.5, flag false, made 2024-03-02, at 2024-01-02
// 08:01:00 and code K61.
std::vector<Row> makeRows()
{
    std::vector<Row> rows;
    rows.reserve(kRows);
    const QDate base(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        rows.push_back({QStringLiteral("Продукт номер %1").arg(i), QStringLiteral("Примечание к строке %1").arg(i * 7),
                        i * 3, i % 1000, i * 1.25, (i % 50) * 0.5, i % 2 == 0, base.addDays(i % 365),
                        QDateTime(base.addDays(i % 30), QTime(8, i % 60, 0)), QStringLiteral("K%1").arg(i % 999),
                        i % 256});
    }
    return rows;
}

// Returns nanoseconds. The optional before step runs ahead of the clock, so preparation such as
// emptying a table stays out of the measurement.
double timed(const std::function<void()> &fn, const std::function<void()> &before = {})
{
    if (before)
        before();
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed());
}

// A step that succeeds returns SQLITE_ROW or SQLITE_DONE rather than SQLITE_OK, so all three count
// as success. Any other code ends the process with status 1.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// --- bare reading: step, and each cell into a QVariant of its kind --------

enum class Kind { Int, Real, Bool, Date, Text };

// The length alone picks the type: 10 characters make a QDate, 19 a QDateTime, and other lengths
// stay text. Digits are taken from fixed positions without looking at the separators. In
// "2024-01-02 08:01:00", two(0) is 20 and two(2) is 24, giving 2024; two(5) is the month, two(8)
// the day, and the time starts at 11.
QVariant bareDate(const char *p, int n)
{
    auto two = [p](int at) { return (p[at] - '0') * 10 + (p[at + 1] - '0'); };
    if (n == 10)
        return QDate(two(0) * 100 + two(2), two(5), two(8));
    if (n == 19)
        return QDateTime(QDate(two(0) * 100 + two(2), two(5), two(8)), QTime(two(11), two(14), two(17)));
    return QString::fromUtf8(p, n);
}

// The sum of the variants' type ids gives the loop a result that layerRead must reproduce, so it
// changes if a cell comes out as another type. The declared column types are sorted into kinds
// once, before the rows, to keep string comparison out of the inner loop.
long long bareRead(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM bench_read", -1, &st, nullptr), db);
    const int n = sqlite3_column_count(st);
    std::vector<Kind> kinds;
    for (int c = 0; c < n; ++c) {
        const QByteArray decl = QByteArray(sqlite3_column_decltype(st, c)).toUpper();
        kinds.push_back(decl == "BOOLEAN"                                   ? Kind::Bool
                        : decl == "DATETIME"                                ? Kind::Date
                        : decl == "FLOAT" || decl == "DOUBLE"               ? Kind::Real
                        : decl.startsWith("VARCHAR") || decl.startsWith("TEXT") ? Kind::Text
                                                                            : Kind::Int);
    }
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            QVariant v;
            // SQLite types each cell by itself, so the storage class picks the branch and the
            // column's kind only refines it. An integer -1 becomes true in a BOOLEAN column but
            // stays -1 in a plain integer one. A NULL leaves the variant invalid, which adds 0 to
            // the sum.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                v = kinds[size_t(c)] == Kind::Bool   ? QVariant(sqlite3_column_int64(st, c) != 0)
                    : kinds[size_t(c)] == Kind::Real ? QVariant(double(sqlite3_column_int64(st, c)))
                                                     : QVariant(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                v = sqlite3_column_double(st, c);
                break;
            default: {
                // Text is fetched before its length, so that the byte count is that of the UTF-8
                // form. The pointer belongs to SQLite and is good only until the statement moves
                // on, so the value is built from it at once.
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int len = sqlite3_column_bytes(st, c);
                v = kinds[size_t(c)] == Kind::Date ? bareDate(p, len) : QVariant(QString::fromUtf8(p, len));
            }
            }
            sum += v.typeId();
        }
    }
    sqlite3_finalize(st);
    return sum;
}

// Has to visit the same cells as bareRead and add up the same type ids, since main compares the
// two sums.
long long layerRead(dao::Database &db)
{
    long long sum = 0;
    dao::Recordset rs = db.snapshot(QStringLiteral("SELECT * FROM bench_read"));
    const int n = rs.fieldCount();
    for (; !rs.eof(); rs.moveNext())
        for (int c = 0; c < n; ++c)
            sum += rs.value(c).typeId();
    return sum;
}

// --- inserting ---------------------------------------------------------------

void bindText(sqlite3_stmt *st, int i, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void bareInsert(sqlite3 *db, const std::vector<Row> &rows)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO bench_bare (name, note, qty, small, price, weight, flag, made, at, code, "
                             "grade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &st, nullptr),
          db);
    for (const Row &r : rows) {
        bindText(st, 1, r.name);
        bindText(st, 2, r.note);
        sqlite3_bind_int(st, 3, r.qty);
        sqlite3_bind_int(st, 4, r.small);
        sqlite3_bind_double(st, 5, r.price);
        sqlite3_bind_double(st, 6, r.weight);
        // True is stored as -1, not 1; bareRead accepts any nonzero integer as true.
        sqlite3_bind_int(st, 7, r.flag ? -1 : 0);
        bindText(st, 8, r.made.toString(Qt::ISODate));
        // The format is spelled out because Qt::ISODate would put a T between date and time
        // instead of the space.
        bindText(st, 9, r.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bindText(st, 10, r.code);
        sqlite3_bind_int(st, 11, r.grade);
        check(sqlite3_step(st), db);
        // A stepped statement must be reset before it can be bound again. Reset keeps the old
        // bindings, which does no harm here as each row binds all eleven parameters.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Besides being the timed case, this fills bench_dao during setup, from where the rows are copied
// to bench_read.
void layerInsert(dao::Database &db, const std::vector<Row> &rows)
{
    dao::Transaction tr(db);
    dao::Recordset rs = db.openTable(QStringLiteral("bench_dao"));
    for (const Row &r : rows) {
        rs.addNew();
        rs.setValue(QStringLiteral("name"), r.name);
        rs.setValue(QStringLiteral("note"), r.note);
        rs.setValue(QStringLiteral("qty"), r.qty);
        rs.setValue(QStringLiteral("small"), r.small);
        rs.setValue(QStringLiteral("price"), r.price);
        rs.setValue(QStringLiteral("weight"), r.weight);
        rs.setValue(QStringLiteral("flag"), r.flag);
        rs.setValue(QStringLiteral("made"), r.made);
        rs.setValue(QStringLiteral("at"), r.at);
        rs.setValue(QStringLiteral("code"), r.code);
        rs.setValue(QStringLiteral("grade"), r.grade);
        rs.update();
    }
    tr.commit();
}

// --- single statements, each its own commit -------------------------------

constexpr int kSingleUpdates = 200;

// No BEGIN is issued, so each step commits by itself. Rows are addressed from the smallest id
// because the ids left after repeated deletes and inserts need not start at 1: if the smallest is
// 10001, i = 5 updates row 10006. This counts on the ids being consecutive.
void bareSingleUpdates(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, "UPDATE bench_bare SET qty = qty + 1 WHERE id = (SELECT min(id) FROM bench_bare) + ?",
                             -1, &st, nullptr),
          db);
    for (int i = 0; i < kSingleUpdates; ++i) {
        sqlite3_bind_int(st, 1, i);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void layerSingleUpdates(dao::Database &db)
{
    // The SQL text is handed over on each call, while the bare loop steps one prepared statement
    // again and again.
    for (int i = 0; i < kSingleUpdates; ++i)
        db.execute(QStringLiteral("UPDATE bench_dao SET qty = qty + 1 WHERE id = (SELECT min(id) FROM bench_dao) + ?"),
                   {i});
}

}  // namespace

int main()
{
    // Declared before the database, so it is destroyed after it, and the directory is removed
    // last.
    QTemporaryDir dir;
    auto db = dao::Database::create(dir.filePath(QStringLiteral("bench.db")));
    // The bare loops run on the layer's own connection, so both sides work under the same
    // connection settings. The handle stays the property of db and is not closed here.
    sqlite3 *raw = db->handle();
    for (const char *name : {"bench_read", "bench_bare", "bench_dao"})
        db->createTable(benchTable(QString::fromLatin1(name)));
    const std::vector<Row> rows = makeRows();
    layerInsert(*db, rows);
    db->execute(QStringLiteral("INSERT INTO bench_read SELECT * FROM bench_dao"));

    // Agreement is checked before anything is timed; a ratio between reads that yield different
    // types would mean nothing. It also means both reads have gone through the table once before
    // the first round.
    if (layerRead(*db) != bareRead(raw)) {
        std::fprintf(stderr, "the two reads disagree\n");
        return 1;
    }
    // BENCH_DAO_CASE=read or insert runs one case alone (for profiling).
    const QByteArray only = qgetenv("BENCH_DAO_CASE");
    double layer = 1e300, bare = 1e300;
    for (int round = 0; round < kRounds && only != "insert"; ++round) {
        bare = std::min(bare, timed([&] { bareRead(raw); }));
        layer = std::min(layer, timed([&] { layerRead(*db); }));
    }
    // Without this test a skipped case would still print a ratio, 1e300 / 1e300, as 1.000.
    if (only != "insert")
        std::printf("dao_snapshot_read ratio %.3f\n", layer / bare);
    if (only != "insert" && qEnvironmentVariableIsSet("BENCH_DAO_VERBOSE"))
        std::fprintf(stderr, "  read: layer %.2f ms, bare %.2f ms\n", layer / 1e6, bare / 1e6);

    // Passed as the before step of timed, so the delete is not measured. Each insert round must
    // start from an empty table, or seven rounds would leave 70,000 rows and the count check below
    // would fail.
    auto empty = [&](const char *table) {
        db->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    };
    layer = 1e300;
    bare = 1e300;
    for (int round = 0; round < kRounds && only != "read"; ++round) {
        bare = std::min(bare, timed([&] { bareInsert(raw, rows); }, [&] { empty("bench_bare"); }));
        layer = std::min(layer, timed([&] { layerInsert(*db, rows); }, [&] { empty("bench_dao"); }));
    }
    if (only == "read")
        return 0;
    if (db->scalar(QStringLiteral("SELECT count(*) FROM bench_dao")).toInt() != kRows
        || db->scalar(QStringLiteral("SELECT count(*) FROM bench_bare")).toInt() != kRows) {
        std::fprintf(stderr, "the inserts disagree\n");
        return 1;
    }
    std::printf("dao_recordset_insert ratio %.3f\n", layer / bare);
    if (qEnvironmentVariableIsSet("BENCH_DAO_VERBOSE"))
        std::fprintf(stderr, "  insert: layer %.2f ms, bare %.2f ms\n", layer / 1e6, bare / 1e6);

    layer = 1e300;
    bare = 1e300;
    // The tables are not restored between rounds, so the increments add up equally on both sides:
    // 7 rounds of 200 raise each sum of qty by 1,400, from 149,985,000 to 149,986,400. The
    // comparison below fails if either side missed a row.
    for (int round = 0; round < kRounds; ++round) {
        bare = std::min(bare, timed([&] { bareSingleUpdates(raw); }));
        layer = std::min(layer, timed([&] { layerSingleUpdates(*db); }));
    }
    if (db->scalar(QStringLiteral("SELECT sum(qty) FROM bench_dao")) != db->scalar(QStringLiteral("SELECT sum(qty) FROM bench_bare"))) {
        std::fprintf(stderr, "the updates disagree\n");
        return 1;
    }
    std::printf("dao_single_updates ratio %.3f\n", layer / bare);
    if (qEnvironmentVariableIsSet("BENCH_DAO_VERBOSE"))
        std::fprintf(stderr, "  single updates: layer %.2f ms, bare %.2f ms\n", layer / 1e6, bare / 1e6);
    return 0;
}
