#pragma once
// Database engine layer over SQLite: one exclusively opened file, table and
// index definitions in the desktop engine's type codes, snapshot and
// updatable recordsets, stored queries as views, transactions, and the SQL
// functions the program's queries rely on (registered on every connection).
//
// Errors are thrown as dao::Error with the engine's message; nothing here
// swallows a failure. Callers decide what a failure means.
//
// The layer's files, one concern each: database.cpp opens and closes a file,
// connection.cpp keeps the connection under it with the file check,
// statements.cpp runs statements, definitions.cpp reads and changes tables,
// indexes and stored queries, transactions.cpp keeps the levels of a
// transaction and the write count.
//
// Its transactions keep these rules, each held by a test of tst_dao_database
// (the function, and the row where it has rows):
//
// 1. What a level wrote goes with it unless it commits: the outermost level
//    takes everything with it, a nested level (a savepoint) only its own.
//    rolledBackTransactionLeavesNoTrace, nestedSavepointRollsBackOnlyInner.
// 2. A transaction SQLite ended under its levels (a full disk, an I/O error)
//    has failed at every level: until the outermost ends, begin(), every
//    statement and every level's commit() throw the error that ended it, no
//    level starts a transaction of its own or writes outside one, and the
//    connection works on afterwards. engineRollbackFailsEveryLevel
//    ("outermost", "nested", "nested twice"). A nested level's owner
//    rethrows when failsOuterLevels() says its error fails the levels around
//    it: SQLite ended the transaction, or the file or its disk failed even
//    where SQLite kept the transaction; an error of the statement alone
//    leaves the outer levels to go on. failedFileFailsOuterLevels ("full
//    disk, transaction kept", "full disk, transaction rolled back", "a rule
//    of the table").
// 3. Nothing of a transaction reaches the file before the outermost commit,
//    and the file is checked before the first write and before the commit:
//    a file replaced while a transaction is open is never written and the
//    transaction is rolled back whole.
//    fileReplacedWhileATransactionIsOpenIsNeverWritten (every row: "cp" and
//    "mv", each "before its first write", "before its commit" and "before
//    its rollback"), fileMovedDuringATransactionFailsItsCommit.
// 4. Every commit that writes leaves a stamp in the file's header that no
//    copy of the file can share, so a copy put over the file while the
//    commit was being written is noticed at the latest at the next write.
//    One put over before the commit writes its pages gets them, stamp and
//    all: on Linux the close of its writer tells it, and the commit says the
//    file was replaced. A program that only opens the file and closes it
//    changes nothing. copyPutOverWhileACommitIsWrittenIsNoticed (every row),
//    ownWritesAreNeverTakenForAReplacement,
//    fileOpenedByAnotherProgramIsNoReplacement.
// 5. Writes are counted where they are committed: once at the commit of a
//    transaction that changed rows, once for each statement outside one
//    that changed rows; levels rolled back, failed statements, temporary
//    tables and schema changes are not counted.
//    writesAreCountedWhereTheyAreCommitted (every row).
// No transaction waits on a question: openTransactionCount() tells the
// tests' prompt service (tests/support) when one is open while it is asked.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// The engine's field type codes.
enum class FieldType : int {
    Boolean = 1,   // stored -1 / 0, declared BOOLEAN
    Byte = 2,      // TINYINT
    Integer = 3,   // SMALLINT
    Long = 4,      // INTEGER (or INTEGER PRIMARY KEY AUTOINCREMENT)
    Single = 6,    // FLOAT
    Double = 7,    // DOUBLE
    DateTime = 8,  // DATETIME, ISO text
    Text = 10,     // VARCHAR(n)
    Memo = 12,     // TEXT
};

// The engine's field attribute flags.
enum FieldAttribute : int {
    FixedField = 1,
    VariableField = 2,
    AutoIncrField = 16,
};

// Width the engine reports for a type: the length for Text, 0 for Memo.
int fieldWidth(FieldType type, int textLength);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Long;
    int size = 0;        // the length of a Text field; the type's width otherwise
    int attributes = 0;  // sum of FieldAttribute; 17 for the auto-increment key
    bool isAutoIncrement() const { return attributes & AutoIncrField; }
};

struct IndexDef {
    QString name;    // the table's own index name ("PrimaryKey")
    QString fields;  // "+id" or "+a;-b"
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, int code = 0);
    // An engine failure while running sql: what() names the statement too,
    // message() is the engine's text alone.
    Error(const QString &message, int code, const QString &sql);
    QString message() const;
    int code() const { return m_code; }  // SQLite's extended result code, 0 for the layer's own
    bool diskFull() const;               // the disk (or the file's size limit) had no room left
    // The file or its disk failed: a full disk, an I/O error, a damaged or
    // replaced file. An operation goes no further on it: what it wrote
    // before in the same transaction is not kept either.
    bool fileFailure() const;
    // The database file was moved or copied over while the program held it:
    // nothing more is written to it (Database, "the file under the path").
    bool fileReplaced() const { return m_code == FileReplacedCode; }
    // The engine's own code for a database file moved under its connection
    // (SQLITE_READONLY_DBMOVED), which the engine reports too in some cases.
    static constexpr int FileReplacedCode = 1032;
    // A refusal of the replaced file that the program's handler
    // (setFileReplacedHandler) has just said to the user: that of the write
    // that found it, and every one met after it in the same work, until the
    // user presses a key or a mouse button again (a double click that opens
    // a window writing twice as it loads). Whoever reports failures says it
    // no more. Refusals of the user's next command are said.
    bool alreadyTold() const { return m_told; }
    void setAlreadyTold() { m_told = true; }
    QString sql() const { return m_sql; }

private:
    int m_code;
    QString m_message;
    QString m_sql;
    bool m_told = false;
};

// Parameters bound to '?' (in order) or to ':name' / '@name' / '$name'.
// Accepted values: null QVariant, bool (as -1/0), integers, double, QString,
// QDate / QTime / QDateTime (as ISO text), QByteArray.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> positional) : m_positional(positional) {}
    Params(const QVariantList &positional) : m_positional(positional) {}  // NOLINT
    Params(const QVariantMap &named) : m_named(named) {}                  // NOLINT
    const QVariantList &positional() const { return m_positional; }
    const QVariantMap &named() const { return m_named; }
    bool isEmpty() const { return m_positional.isEmpty() && m_named.isEmpty(); }

private:
    QVariantList m_positional;
    QVariantMap m_named;
};

class Database;

// A recordset. A snapshot holds all rows of its query in memory and is
// read-only; an updatable recordset (on a table, or on a query over one table
// that selects its key) also adds, edits and deletes rows.
//
// Values are read back in the field's kind: Boolean as bool, Byte/Integer/Long
// as qlonglong, Single/Double as double, DateTime as QDate, QTime or
// QDateTime by the stored form, Text/Memo as QString; null as a null QVariant
// (never the empty text). Columns of a computed expression keep SQLite's own
// value kind.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool isOpen() const;
    void close();
    bool isUpdatable() const;

    // Navigation. A new recordset stands on its first row (or at end when empty).
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    int recordCount() const;
    int absolutePosition() const;  // 0-based, -1 at bof/eof
    void setAbsolutePosition(int row);

    // Fields. Names are matched without regard to case; a query's
    // alias-qualified name ("t.name") is found by its full name or its last part.
    int fieldCount() const;
    QString fieldName(int column) const;
    int fieldIndex(const QString &name) const;  // -1 when missing
    bool hasField(const QString &name) const;
    QVariant value(int column) const;
    QVariant value(const QString &name) const;  // throws Error for a missing field
    QVariant operator[](const QString &name) const { return value(name); }

    // Editing (updatable recordsets only).
    void addNew();   // new row; an auto-increment key is reserved and readable at once
                     // (the key stays used when the addition is cancelled)
    void edit();     // edit the current row
    void setValue(const QString &name, const QVariant &value);  // converts as the engine does
    void setValue(int column, const QVariant &value);
    void update();   // writes the pending add/edit; after addNew the new row becomes current
    void cancelUpdate();
    void deleteCurrent();
    bool editing() const;

    class Impl;

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

enum class OpenOutcome {
    Opened,
    Missing,        // no such file
    Locked,         // another program or connection holds it exclusively
    NotADatabase,   // the file is not a database (or is damaged)
    ReadOnly,       // the file or its folder cannot be written
};

// A database file opened for writing is watched: before each write
// transaction (a statement run outside a transaction that writes, or the
// start of a transaction), before the first write inside a transaction and
// before its commit, the file at the path must still be the file the
// connection last left, the same file (device and inode) with the same
// size, change time and header. Another program moving a copy over the
// path would otherwise get none of the writes (they go to the file moved
// away), and one copying a copy over it would get the connection's cached
// pages written over its own. A transaction writes nothing to the file
// before its commit, so one found on a replaced file is rolled back with
// nothing written. Such a file is never written again: the write throws
// Error with fileReplaced(), naming the file, and so does every later write
// on the connection; a read that finds pages it cannot make sense of on it
// says so too. After a write the file is taken as the connection's own
// only when its size and page count agree with the connection's. The check
// costs a stat and a read of the file's first 100 bytes (skipped only when
// neither this connection wrote nor size and time agree, the file being
// taken as replaced then); the mark after every write costs a stat, the
// same read and two pragmas; nothing per statement inside a transaction
// after its first write.
//
// Called once per connection, with the file's path, when it first finds its
// file replaced, after the open transaction was rolled back and before the
// write is refused (the program offers to end the work there). Null: none.
void setFileReplacedHandler(std::function<void(const QString &path)> handler);
// The text of that refusal (and of the handler's own word): the file was
// replaced and nothing more is written to it.
QString fileReplacedMessage(const QString &path);

// How many connections of this process have a transaction open, as SQLite
// itself says (a connection out of autocommit). No question, dialog or
// event loop may wait while one is: the tests fail one that does.
int openTransactionCount();

enum class OpenMode { Exclusive, ReadOnly };
struct OpenResult;

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file: Exclusive for writing, the file locked for as
    // long as it is open; ReadOnly for reading only, without a lock of its
    // own and without ever writing to it (a backup being checked). Gives the
    // database, or the outcome and the engine's text that say why none.
    static OpenResult open(const QString &path, OpenMode mode);
    // The same, taken apart for the callers that want only the database:
    // null on failure, with outcome and message set when asked for.
    static std::unique_ptr<Database> open(const QString &path, OpenOutcome *outcome = nullptr,
                                          QString *message = nullptr);
    static std::unique_ptr<Database> openReadOnly(const QString &path, OpenOutcome *outcome = nullptr,
                                                  QString *message = nullptr);
    // Creates a new file and opens it exclusively; throws Error when the
    // file exists already or cannot be made.
    static std::unique_ptr<Database> create(const QString &path);
    // A private in-memory database (tests, scratch work).
    static std::unique_ptr<Database> openMemory();

    QString path() const;
    sqlite3 *handle() const;
    // The handle for statements of one's own: throws as a statement of the
    // layer would when the database is closed or the open transaction has
    // ended under its levels (the fixtures of the tests). The program's own
    // bulk reads go through RowReader (platform/dao/rowreader.h).
    sqlite3 *liveHandle() const;
    // A number no other Database of this run has: tells a reopened or
    // switched database from the one before even at the same address.
    quint64 serial() const;

    // Statements.
    void execute(const QString &sql, const Params &params = {});
    int changes() const;  // rows changed by the last execute
    qlonglong lastInsertId() const;
    // The first column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // A bare table or stored query name stands for all its rows.
    Recordset snapshot(const QString &sql, const Params &params = {});
    // Updatable: a table name, or a SELECT over one table (its key is added
    // to what the recordset reads when the query does not select it).
    Recordset openTable(const QString &table);
    Recordset openDynaset(const QString &sql, const Params &params = {});

    // Definitions.
    QStringList tableNames() const;       // user tables, letter case as stored
    bool hasTable(const QString &name) const;  // case-insensitive
    QString tableNameAsStored(const QString &name) const;  // empty when missing
    TableDef tableDef(const QString &table) const;  // fields and indexes as created
    std::optional<FieldDef> fieldDef(const QString &table, const QString &field) const;
    std::optional<IndexDef> indexDef(const QString &table, const QString &index) const;
    // Every field gets a CHECK that refuses what the engine refuses: a text
    // that is no number in a number field, a number out of the type's range,
    // a Yes/No other than -1 / 0, a date that is not ISO text, a text longer
    // than its field. Statements that write such values fail with the
    // engine's message instead of storing them.
    void createTable(const TableDef &def);
    void dropTable(const QString &table);
    void renameTable(const QString &from, const QString &to);
    void addField(const QString &table, const FieldDef &field);
    void renameField(const QString &table, const QString &from, const QString &to);
    void dropField(const QString &table, const QString &field);  // its indexes go with it
    void createIndex(const QString &table, const IndexDef &index);
    void dropIndex(const QString &table, const QString &index);

    // Triggers: the program makes none; a file that has any is not its own.
    QStringList triggerNames() const;

    // Stored queries (views).
    QStringList queryNames() const;
    bool hasQuery(const QString &name) const;
    void createQuery(const QString &name, const QString &sql);   // fails when it exists
    void replaceQuery(const QString &name, const QString &sql);  // create or replace
    void deleteQuery(const QString &name);                        // missing is no error
    int deleteQueriesByPrefix(const QString &prefix);             // case-insensitive prefix

    // Transactions: nested calls become savepoints. Before the first write
    // of a transaction and before its commit the file is checked as before
    // a write (setFileReplacedHandler): a replaced file rolls the whole
    // transaction back. SQLite itself rolls it back on some errors (a full
    // disk, an I/O error). Either way every open level has failed: until
    // the outermost has ended, each statement and begin() throws the error
    // that ended it, every level's commit() throws it, and rollback() only
    // ends a level.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const;
    bool transactionFailed() const;  // the open transaction has ended under its levels
    // In the handler of a nested level, after its level has ended: whether
    // the error fails the levels around it too (the transaction has ended
    // under them, or the file or its disk failed). The level's owner
    // rethrows it then, and the outermost level's owner reports it.
    bool failsOuterLevels(const Error &error) const;

    // Counts up once at every commit of a transaction that changed rows of
    // the database, and once for every statement run outside a transaction
    // that changed rows (a recordset's update included): whatever writes
    // through this connection is counted here, by no call of its own. A
    // window that shows rows compares the count it loaded them at with this
    // one to see whether they may have changed. Rows of temporary tables,
    // rows rolled back and schema changes alone are not counted.
    quint64 writeCount() const;
    // Counts up at every transaction level rolled back on the connection: a
    // reader that remembers rows written since it looked can tell that some
    // of them may be gone.
    quint64 rollbackCount() const;

    class Impl;

private:
    friend class PreparedStatement;
    friend class RowReader;
    friend void insertRows(Database &db, const QString &table, const QStringList &columns,
                           const std::vector<QVariantList> &rows);
    explicit Database(std::unique_ptr<Impl> impl);
    // execute, the parameters bound by `bind`; `bound` when it binds some
    // (a text of several statements then is refused).
    void executeBound(const QString &sql, bool bound, const std::function<void(sqlite3 *, sqlite3_stmt *)> &bind);
    std::unique_ptr<Impl> d;
};

// One statement prepared once and run for many rows: a bulk write binds
// each row's values by position without the statement's text being looked
// up again. Runs as Database::execute does (changes() tells its rows);
// throws Error when it cannot be prepared or a run fails.
// What Database::open gives: the database, or why there is none.
struct OpenResult {
    std::unique_ptr<Database> db;  // null when the file could not be opened
    OpenOutcome outcome = OpenOutcome::Opened;
    QString message;  // the engine's text, or the layer's, when db is null
};

class PreparedStatement {
public:
    PreparedStatement(Database &db, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    const QString &sql() const { return m_sql; }
    void execute(const Params &params = {});

private:
    Database &m_db;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// Inserts rows into a table, many rows to a statement (as many as the
// engine's limit on parameters allows): the rows go in in their order, with
// the values and keys one statement a row would give them. `table` and
// `columns` are the program's own SQL text (quoted where they need it); an
// empty `columns` stands for every column of the table in its order. Each row
// has one value a column: a row that has not is refused before anything is
// written. Throws Error as execute does.
void insertRows(Database &db, const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows);

// Makes the rows of one owner in a table the rows given, in their order:
// the owner's leading rows (by the integer key `key`) that already hold the
// same values stay as they are, keys and all; the owner's rows after them are
// deleted and the rest of the rows given written after the kept ones
// (insertRows), so that the owner's rows read in key order are the rows
// given and nothing that stays the same is written. Every row gives a value
// for each of `columns`. Values compare as the table's number columns store
// them: null with null, a number with a number of the same value (3 and 3.0
// alike); a value of any other kind never counts as the same, its row is
// written again. Returns how many rows were kept; throws Error as
// insertRows does.
int replaceRows(Database &db, const QString &table, const QString &key, const QString &ownerColumn,
                const QVariant &owner, const QStringList &columns, const std::vector<QVariantList> &rows);

// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// Value conversion as the engine does when a value is assigned to a field
// of the given type. Returns false (and leaves out untouched) when the value
// does not convert: "abc" into a number, "31.02.2020" into a date.
bool convertForField(FieldType type, int size, const QVariant &in, QVariant *out);

// Rounds half to even on the decimal value as typed (15 significant digits),
// not on binary noise: roundHalfEven(0.125, 2) == 0.12, (2.675, 2) == 2.68,
// (2.5, 0) == 2. Negative digits round to tens, hundreds...
double roundHalfEven(double value, int digits);

// A number as the user types it or a text field holds it: a decimal comma
// or point, blanks around it and the Russian grouping blank are accepted.
// False for an empty text or anything else.
bool parseNumber(const QString &text, double *out);
// The same reader, telling why a text is no number: a well-formed number
// the double cannot hold ("1e309") or "NaN"/"inf" is NotFinite, which
// imports refuse outright; anything else unreadable is NotANumber.
enum class NumberRead { Empty, Number, NotFinite, NotANumber };
NumberRead readNumber(const QString &text, double *out);
// The number a text begins with, as the engine's val() reads it: blanks
// skipped, an optional sign, digits with one point, an optional exponent;
// reading stops at any other character ("12abc" 12, "1,5" 1, "abc" 0).
double readLeadingNumber(const QString &text);
// The number a text begins with, read as readLeadingNumber reads it but with
// a decimal comma taken as the point: "12,5 кг" 12.5, "1,5" 1.5.
double readLeadingDecimal(const QString &text);
// The number as the program shows it in a box, a list or a text field: the
// decimal comma, no grouping, at most 15 significant digits, an exponent
// past them ("12,5", "-3", "0,333333333333333", "1E+20", "5E-05"); minus
// zero shows as "0" and a value that is not finite as an empty text.
// Single: a value that a single-precision field holds exactly is shown with
// that field's own digits (0.1f as "0,1", not "0,100000001490116").
enum class NumberPrecision { Double, Single };
QString numberText(double value, NumberPrecision precision = NumberPrecision::Double);
// A stored value as a number: numbers as they are, texts through
// parseNumber. ok (when given) is false for null, empty or no number, and
// the result is then 0.
double numberValue(const QVariant &value, bool *ok = nullptr);

// Registers the program's SQL functions and collations on a raw connection
// (done for every Database; exposed for benchmarks and tools):
//  - collation NOCASE (every text field uses it): letter case ignored for
//    Cyrillic too, Russian order, "ё" next to "е";
//  - like (LIKE with Unicode case folding), lower, upper, lcase, ucase;
//  - round(x[, n]) half to even on the decimal value;
//  - nz(x[, y]) (nz(x) gives 0 for null), val, int, fix, cint, clng, cbyte,
//    cdbl, csng, cstr (numbers with the decimal comma), sgn, len, mid,
//    instr([start,] text, sought) (letter case ignored);
//  - "left"(s, n), "right"(s, n), "isnull"(x): SQLite's grammar reserves these
//    names, so they must be quoted, or called as jet_left, jet_right,
//    jet_isnull; isnull gives -1 / 0;
//  - format(value, pattern): "0.000", "0.00", "0", "#,##0.00" give text with
//    the decimal comma (rounded half to even); date patterns such as
//    "dd.mm.yyyy", "dd.MM.yyyy", "H:mm", "hh:mm:ss" ("m" after hours or
//    before seconds is minutes);
//  - date(), now(), time() without arguments: the local date "YYYY-MM-DD",
//    date-time "YYYY-MM-DD HH:MM:SS", time "HH:MM:SS" (with arguments
//    date() and time() stay SQLite's own);
//  - year, month, day, hour, minute, second, weekday(d[, first]) (1 = Sunday),
//    dateadd(interval, n, d) and datediff(interval, d1, d2) with intervals
//    "yyyy" "q" "m" "d" "y" "w" "ww" "h" "n" "s", dateserial, timeserial,
//    datevalue, timevalue, cdate; dates are taken as ISO text, "dd.MM.yyyy"
//    text or the engine's day numbers, and given back as ISO text;
//  - jet_like(text, pattern): the engine's patterns (* ? # [a-z] [!a-z]),
//    letter case ignored; gives -1 / 0.
void registerFunctions(sqlite3 *db);

// Case-folding and Russian ordering used by the NOCASE collation and LIKE.
int compareText(const QString &a, const QString &b);  // <0, 0, >0
int compareText(QStringView a, QStringView b);  // the same over parts of texts
// A text's place in the order of compareText, folded once: keys compare as
// their texts do, so a long list sorts without folding its letters again on
// every comparison.
class TextSortKey {
public:
    explicit TextSortKey(QStringView text);
    int compare(const TextSortKey &other) const;  // as compareText: <0, 0, >0
    friend bool operator<(const TextSortKey &a, const TextSortKey &b) { return a.compare(b) < 0; }
    friend bool operator==(const TextSortKey &a, const TextSortKey &b) { return a.m_chars == b.m_chars; }

private:
    std::u32string m_chars;  // the primary weights, then the folded characters
    size_t m_length = 0;     // characters of the text
};
// The engine's pattern language: * ? # [a-z] [!a-z], letter case ignored.
bool jetLike(const QString &text, const QString &pattern);

}  // namespace dao
