// Opening, definitions, stored queries and transactions of the engine layer.
#include "platform/dao/dao.h"
#include "platform/dao/rowreader.h"
#include "support/fulldisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <memory>
#include <optional>

// QTest keeps the values of a data table through Qt's meta-type system, so the enum has to be
// known there before addColumn<FieldType> and QFETCH(FieldType, ...) can carry it in
// fieldTypesRoundTrip. The macro stands outside any namespace and ahead of that first use.
Q_DECLARE_METATYPE(dao::FieldType)

using dao::FieldDef;
using dao::FieldType;
using dao::IndexDef;
using dao::TableDef;

namespace {

// Builds the definition most tests start from. The tests insert rows without naming id and count
// on the engine to number them from 1, which is what attribute 17 asks for here. In an index
// definition the last two flags are primary, then unique; the field list carries a sign before
// each field name.
TableDef sampleTable(const QString &name)
{
    TableDef t;
    t.name = name;
    t.fields = {
        {QStringLiteral("id"), FieldType::Long, 4, 17},
        {QStringLiteral("pname"), FieldType::Text, 100, 2},
        {QStringLiteral("price"), FieldType::Double, 8, 1},
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), QStringLiteral("+id"), true, true}};
    return t;
}

// An empty result stands for an empty file and for one that could not be opened alike, so a
// comparison with it tells something as long as the expected side is known to hold bytes, as a
// database with a table in it does.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database of its own beside the program's: the copy a user puts in place.
QByteArray makeCopy(const QString &path)
{
    {
        // The connection lives inside this block, so it is closed before the bytes are read below.
        // What is returned is then the finished file, which later tests compare byte for byte.
        auto copy = dao::Database::create(path);
        copy->createTable(sampleTable(QStringLiteral("products")));
        // This one row marks the copy: a test that finds "from the copy" as the whole content of
        // products knows that the copy is in place and that no row of the program's was added to
        // it.
        copy->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('from the copy')"));
    }
    return contentOf(path);
}

// The program's database file (not made yet) beside a copy of another,
// which a user may put in its place.
struct FileAndCopy {
    // The order of the members matters, since they are initialised from top to bottom: the paths
    // need the directory, and the bytes need the second path. The directory is destroyed last and
    // takes both files with it. A test that declares its connection after this struct closes it
    // before the directory is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vlmr.db"));
    QString other = dir.filePath(QStringLiteral("copy.db"));
    // Building this member also puts the file at other on the disk. The bytes are held in memory
    // because mv takes that file away, and the test still has to know afterwards what was put over
    // the path.
    QByteArray copy = makeCopy(other);
};

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls each one once for every
// row its _data slot adds. Each test makes its own database, in memory or in a temporary
// directory, so none depends on rows another has left. The handler for a replaced file belongs to
// no connection, so each test that sets it clears it again through a scope guard.
class DaoDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test, so the hook is installed before any
    // database of this class is opened. The test that puts a copy over the file in the middle of a
    // commit builds on it through fulldisk::BeforeSync.
    void initTestCase() { fulldisk::install(); }
    void createRefusesExistingFile();
    void openOutcomes();
    void secondExclusiveOpenIsRefused();
    void fieldTypesRoundTrip_data();
    void fieldTypesRoundTrip();
    void indexesRoundTripWithTableOwnNames();
    void tableNameCaseIsKept();
    void renameAndDropField();
    void garbageWrittenBySqlIsRefused_data();
    void garbageWrittenBySqlIsRefused();
    void viewsReplacedAndDeletedByPrefix();
    void rolledBackTransactionLeavesNoTrace();
    void nestedSavepointRollsBackOnlyInner();
    void engineRollbackFailsEveryLevel_data();
    void engineRollbackFailsEveryLevel();
    void failedFileFailsOuterLevels_data();
    void failedFileFailsOuterLevels();
    void errorsCarryTheEngineMessage();
    void parametersBound();
    void preparedStatementRunsForEachRow();
    void insertedRowsKeepTheirOrderAcrossStatements();
    void replaceRowsWritesOnlyWhatChanged_data();
    void replaceRowsWritesOnlyWhatChanged();
    void rowReaderReadsEachColumnKind();
    void rowReaderRefusesWhatItCannotRun_data();
    void rowReaderRefusesWhatItCannotRun();
    void writesAreCountedWhereTheyAreCommitted_data();
    void writesAreCountedWhereTheyAreCommitted();
    void fileReplacedUnderTheConnectionIsNeverWritten_data();
    void fileReplacedUnderTheConnectionIsNeverWritten();
    void fileMovedDuringATransactionFailsItsCommit();
    void ownWritesAreNeverTakenForAReplacement();
    void fileOpenedByAnotherProgramIsNoReplacement();
    void copyPutOverWhileACommitIsWrittenIsNoticed_data();
    void copyPutOverWhileACommitIsWrittenIsNoticed();
    void fileReplacedWhileATransactionIsOpenIsNeverWritten_data();
    void fileReplacedWhileATransactionIsOpenIsNeverWritten();
    void failedReadNamesTheReplacedOrDamagedFile_data();
    void failedReadNamesTheReplacedOrDamagedFile();
};

void DaoDatabaseTest::createRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.db"));
    {
        // The first connection is closed at the end of this block. The refusal below is therefore
        // owed to the file that exists, not to a connection that still holds it.
        auto db = dao::Database::create(path);
        QVERIFY(db);
        QVERIFY(QFile::exists(path));
    }
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::Database::create(path));
}

void DaoDatabaseTest::openOutcomes()
{
    QTemporaryDir dir;
    // Starts with the value of a success, so the first comparison can pass only if open() has
    // written its reason. A failed open returns a null pointer and does not throw; the reason
    // comes back through the two pointers.
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;

    QVERIFY(!dao::Database::open(dir.filePath(QStringLiteral("missing.db")), &outcome, &message));
    QCOMPARE(outcome, dao::OpenOutcome::Missing);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.db"))));  // never created by opening

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A line of 53 bytes taken 100 times gives 5,300 bytes, far more than the 100 bytes of
    // SQLite's header, so the file is judged by what it holds and not by being too short.
    f.write(QByteArray("This is a plain text file, certainly not a database.\n").repeated(100));
    // The text may still sit in QFile's buffer until the file is closed; open() has to meet it on
    // the disk.
    f.close();
    QVERIFY(!dao::Database::open(text, &outcome, &message));
    QCOMPARE(outcome, dao::OpenOutcome::NotADatabase);
    QVERIFY(!message.isEmpty());

    const QString good = dir.filePath(QStringLiteral("good.db"));
    // Nothing is put into the database before it is closed: a file without tables has to open like
    // any other, and with the connection released the open below does not meet a held file.
    dao::Database::create(good).reset();
    auto db = dao::Database::open(good, &outcome, &message);
    QVERIFY(db);
    QCOMPARE(outcome, dao::OpenOutcome::Opened);
}

void DaoDatabaseTest::secondExclusiveOpenIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.db"));
    dao::Database::create(path).reset();
    auto first = dao::Database::open(path);
    QVERIFY(first);
    // Set to Opened after the first open, so that Locked can come only from the refused second
    // one.
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    QVERIFY(!dao::Database::open(path, &outcome, &message));
    QCOMPARE(outcome, dao::OpenOutcome::Locked);
    // Giving up the first connection has to release the file at once. The open that follows runs
    // without a wait or a second try, in the same process.
    first.reset();
    QVERIFY(dao::Database::open(path, &outcome));
    QCOMPARE(outcome, dao::OpenOutcome::Opened);
}

void DaoDatabaseTest::fieldTypesRoundTrip_data()
{
    // Each row gives a size and attributes as the caller states them, then the pair the definition
    // must report after the table is made. The two differ where the type fixes its own size.
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("sizeGiven");
    QTest::addColumn<int>("attrGiven");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("attributes");
    QTest::newRow("counter") << FieldType::Long << 4 << 17 << 4 << 17;
    QTest::newRow("boolean") << FieldType::Boolean << 1 << 1 << 1 << 1;
    QTest::newRow("byte") << FieldType::Byte << 1 << 1 << 1 << 1;
    QTest::newRow("integer") << FieldType::Integer << 2 << 1 << 2 << 1;
    QTest::newRow("long") << FieldType::Long << 4 << 1 << 4 << 1;
    QTest::newRow("single") << FieldType::Single << 4 << 1 << 4 << 1;
    // A Double or DateTime declared with 4 bytes comes back with 8: the size of these types
    // follows from the type and not from the caller. Text keeps the length given (15 stays 15),
    // and Memo keeps 0.
    QTest::newRow("double given 4") << FieldType::Double << 4 << 1 << 8 << 1;
    QTest::newRow("datetime given 4") << FieldType::DateTime << 4 << 1 << 8 << 1;
    QTest::newRow("text 15") << FieldType::Text << 15 << 2 << 15 << 2;
    QTest::newRow("text 255") << FieldType::Text << 255 << 2 << 255 << 2;
    QTest::newRow("memo") << FieldType::Memo << 0 << 2 << 0 << 2;
}

void DaoDatabaseTest::fieldTypesRoundTrip()
{
    QFETCH(FieldType, type);
    QFETCH(int, sizeGiven);
    QFETCH(int, attrGiven);
    QFETCH(int, size);
    QFETCH(int, attributes);
    auto db = dao::Database::openMemory();
    TableDef t;
    t.name = QStringLiteral("T");
    // In the counter row the tested field is itself the key with attributes 17, so a second such
    // field must not be added. In the other rows a counter named key comes first and f stands
    // beside it.
    if (attrGiven != 17)
        t.fields.push_back({QStringLiteral("key"), FieldType::Long, 4, 17});
    t.fields.push_back({QStringLiteral("f"), type, sizeGiven, attrGiven});
    db->createTable(t);
    // Asks for table T and field f in the other case. The lookup ignores case, while the name it
    // returns is spelled as it was given when the table was made.
    const auto f = db->fieldDef(QStringLiteral("t"), QStringLiteral("F"));
    QVERIFY(f);
    QCOMPARE(f->name, QStringLiteral("f"));
    QCOMPARE(f->type, type);
    QCOMPARE(f->size, size);
    QCOMPARE(f->attributes, attributes);

    // Added to an existing table the same way (a counter cannot be added).
    if (attrGiven != 17) {
        // Runs the same type, size and attributes through addField, so that a field added later
        // cannot be described differently from one made with its table; a Double given 4 has to
        // report 8 here too.
        db->addField(QStringLiteral("T"), {QStringLiteral("g"), type, sizeGiven, attrGiven});
        const auto g = db->fieldDef(QStringLiteral("T"), QStringLiteral("g"));
        QVERIFY(g);
        QCOMPARE(g->type, type);
        QCOMPARE(g->size, size);
        QCOMPARE(g->attributes, attributes);
    }
}

void DaoDatabaseTest::indexesRoundTripWithTableOwnNames()
{
    auto db = dao::Database::openMemory();
    TableDef a = sampleTable(QStringLiteral("products"));
    // The list names two fields separated by a semicolon, each with its sign. It has to come back
    // as the same text, order and signs included, from the definition read below.
    a.indexes.push_back({QStringLiteral("byName"), QStringLiteral("+pname;-price"), false, false});
    db->createTable(a);
    TableDef b = sampleTable(QStringLiteral("goods"));
    // SQLite wants index names to be unique in the whole database, not within a table, so two
    // tables can both have a byName only if the layer keeps each table's names apart. The lookups
    // below then have to find each definition under its own table, with its own fields and its own
    // unique flag.
    b.indexes.push_back({QStringLiteral("byName"), QStringLiteral("-pname"), false, true});  // same name, other table
    db->createTable(b);

    const TableDef da = db->tableDef(QStringLiteral("PRODUCTS"));
    QCOMPARE(da.name, QStringLiteral("products"));
    QCOMPARE(int(da.indexes.size()), 2);
    const auto pk = db->indexDef(QStringLiteral("products"), QStringLiteral("primarykey"));
    QVERIFY(pk);
    QCOMPARE(pk->name, QStringLiteral("PrimaryKey"));
    QCOMPARE(pk->fields, QStringLiteral("+id"));
    QVERIFY(pk->primary);
    const auto byName = db->indexDef(QStringLiteral("products"), QStringLiteral("byName"));
    QVERIFY(byName);
    QCOMPARE(byName->fields, QStringLiteral("+pname;-price"));
    QVERIFY(!byName->unique);
    const auto other = db->indexDef(QStringLiteral("goods"), QStringLiteral("BYNAME"));
    QVERIFY(other);
    QCOMPARE(other->name, QStringLiteral("byName"));
    QCOMPARE(other->fields, QStringLiteral("-pname"));
    QVERIFY(other->unique);

    // A unique index folds Cyrillic case like the comparisons do.
    db->execute(QStringLiteral("INSERT INTO goods (pname) VALUES (?)"), {QStringLiteral("Молоко")});
    // SQLite's own NOCASE folds just the 26 ASCII letters, so with it the two spellings of this
    // word would be different values and both rows would go in. The refusal shows that the index
    // compares Cyrillic text without regard to case.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("INSERT INTO goods (pname) VALUES (?)"),
                                                     {QStringLiteral("МОЛОКО")}));

    QVERIFY_THROWS_EXCEPTION(dao::Error, db->createIndex(QStringLiteral("goods"), {QStringLiteral("byname"),
                                                                                   QStringLiteral("+price")}));
    // Dropping the index of goods must leave the index of the same name on products alone, and
    // must free the name: the next createIndex on goods takes byName again with other fields,
    // which the refusal just above had prevented.
    db->dropIndex(QStringLiteral("goods"), QStringLiteral("byName"));
    QVERIFY(!db->indexDef(QStringLiteral("goods"), QStringLiteral("byName")));
    QVERIFY(db->indexDef(QStringLiteral("products"), QStringLiteral("byName")));
    db->createIndex(QStringLiteral("goods"), {QStringLiteral("byName"), QStringLiteral("+price")});
    QCOMPARE(db->indexDef(QStringLiteral("goods"), QStringLiteral("byName"))->fields, QStringLiteral("+price"));

    // Only a leading sign gives the direction; a hyphen inside a name is the name's.
    db->addField(QStringLiteral("goods"), {QStringLiteral("Кол-во"), FieldType::Double, 8, 1});
    // Cut at the semicolon, the list gives "+Кол-во" and "-pname". Taking off one leading sign
    // from each leaves Кол-во and pname; a split at every hyphen would look for a field called
    // Кол.
    db->createIndex(QStringLiteral("goods"), {QStringLiteral("byQty"), QStringLiteral("+Кол-во;-pname")});
    QCOMPARE(db->indexDef(QStringLiteral("goods"), QStringLiteral("byQty"))->fields, QStringLiteral("+Кол-во;-pname"));
}

void DaoDatabaseTest::tableNameCaseIsKept()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("DAY_Menu")));
    db->createTable(sampleTable(QStringLiteral("Блюда")));
    QCOMPARE(db->tableNames(), (QStringList{QStringLiteral("DAY_Menu"), QStringLiteral("Блюда")}));
    QCOMPARE(db->tableNameAsStored(QStringLiteral("day_menu")), QStringLiteral("DAY_Menu"));
    // The lookup folds Cyrillic as well as Latin letters and returns the stored spelling. Code
    // that builds SQL from a name typed in any case can therefore get the table's real name first.
    QCOMPARE(db->tableNameAsStored(QStringLiteral("БЛЮДА")), QStringLiteral("Блюда"));
    // SQLite makes this table itself to remember the highest key of AUTOINCREMENT tables. The
    // layer does not show it among the user's tables.
    QVERIFY(!db->hasTable(QStringLiteral("sqlite_sequence")));
    // SQLite ignores case in names for ASCII letters alone and would accept this as a further
    // table beside Блюда. The refusal has to come from the layer's own comparison.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->createTable(sampleTable(QStringLiteral("блюда"))));

    // The old and the new name are equal apart from case, so a check for a name already taken must
    // not count the table being renamed. The index keeps its name within the table and is found
    // under the new one.
    db->renameTable(QStringLiteral("day_menu"), QStringLiteral("DAY_MENU"));
    QCOMPARE(db->tableNameAsStored(QStringLiteral("day_menu")), QStringLiteral("DAY_MENU"));
    QVERIFY(db->indexDef(QStringLiteral("DAY_MENU"), QStringLiteral("PrimaryKey")));
    db->dropTable(QStringLiteral("Day_Menu"));
    QCOMPARE(db->tableNames(), QStringList{QStringLiteral("Блюда")});

    // A table dropped behind the layer's back can be made again with its indexes.
    db->execute(QStringLiteral("DROP TABLE \"Блюда\""));
    db->createTable(sampleTable(QStringLiteral("Блюда")));
    // One index, the primary key of the sample table: whatever the layer knew of the first table's
    // index neither blocks the new one nor is counted beside it.
    QCOMPARE(int(db->tableDef(QStringLiteral("Блюда")).indexes.size()), 1);
}

void DaoDatabaseTest::renameAndDropField()
{
    auto db = dao::Database::openMemory();
    TableDef t = sampleTable(QStringLiteral("products"));
    // The index bears the name of its field. Dropping the field later has to remove both, and the
    // test asks for each of them by that one name.
    t.indexes.push_back({QStringLiteral("price"), QStringLiteral("+price")});
    db->createTable(t);
    db->execute(QStringLiteral("INSERT INTO products (pname, price) VALUES ('a', 1.5)"));
    // The field is found by its name in another case, and the new spelling is what the definition
    // and the SQL see afterwards. The row written before the rename keeps its value.
    db->renameField(QStringLiteral("products"), QStringLiteral("PNAME"), QStringLiteral("Name"));
    QCOMPARE(db->fieldDef(QStringLiteral("products"), QStringLiteral("name"))->name, QStringLiteral("Name"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT Name FROM products")).toString(), QStringLiteral("a"));
    // Old and new name match when case is ignored. The rename has to go through all the same and
    // not fail because the name is in use.
    db->renameField(QStringLiteral("products"), QStringLiteral("name"), QStringLiteral("NAME"));  // case only
    QCOMPARE(db->fieldDef(QStringLiteral("products"), QStringLiteral("name"))->name, QStringLiteral("NAME"));

    // SQLite refuses to drop a column that an index uses, so the index has to go first; the caller
    // does not have to do it.
    db->dropField(QStringLiteral("products"), QStringLiteral("price"));  // indexed: its index goes too
    QVERIFY(!db->fieldDef(QStringLiteral("products"), QStringLiteral("price")));
    QVERIFY(!db->indexDef(QStringLiteral("products"), QStringLiteral("price")));
    // The sample table has three fields; id and NAME are left, so nothing but price was removed.
    QCOMPARE(int(db->tableDef(QStringLiteral("products")).fields.size()), 2);
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->dropField(QStringLiteral("products"), QStringLiteral("nothing")));
}

void DaoDatabaseTest::garbageWrittenBySqlIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // SQLite turns text that reads as a number into one when it goes into a numeric column, so
    // "12.5" is stored as 12.5. "12,5" and "abc" do not read as numbers, stay text, and the field
    // refuses them.
    QTest::newRow("number as text converts") << "price" << QVariant(QStringLiteral("12.5")) << true;
    QTest::newRow("decimal comma text") << "price" << QVariant(QStringLiteral("12,5")) << false;
    QTest::newRow("word into number") << "price" << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("iso date") << "made" << QVariant(QStringLiteral("2024-03-05")) << true;
    QTest::newRow("iso date and time") << "made" << QVariant(QStringLiteral("2024-03-05 10:00:00")) << true;
    // A date is accepted as ISO text, with or without a time, or as a bound QDate. The day written
    // first and a bare day number are refused, as comparisons would go wrong on a column that
    // mixed such forms.
    QTest::newRow("bound date") << "made" << QVariant(QDate(2024, 3, 5)) << true;
    QTest::newRow("russian date text") << "made" << QVariant(QStringLiteral("05.03.2024")) << false;
    QTest::newRow("day number") << "made" << QVariant(45000) << false;
    QTest::newRow("yes as -1") << "flag" << QVariant(-1) << true;
    QTest::newRow("no as 0") << "flag" << QVariant(0) << true;
    // SQL's true is 1: a row holding it would be missed by every "= -1".
    QTest::newRow("yes as 1 refused") << "flag" << QVariant(1) << false;
    QTest::newRow("other number refused") << "flag" << QVariant(2.5) << false;
    QTest::newRow("yes as a word") << "flag" << QVariant(QStringLiteral("Да")) << false;
    // Since the number 1 is refused in this field, a bound true cannot arrive as 1; the layer has
    // to turn it into a value the field accepts for yes, which the rows above show to be -1.
    QTest::newRow("bound bool") << "flag" << QVariant(true) << true;
    // The field holds two bytes with a sign, so 32767 is its largest value and 40000 lies above
    // it. SQLite by itself would store any 64-bit integer here; the limit is one the layer adds.
    QTest::newRow("integer overflow") << "small" << QVariant(40000) << false;
    QTest::newRow("byte below zero") << "grade" << QVariant(-1) << false;
    // The field is 10 long. This word has 6 letters but takes 12 bytes in UTF-8, so its acceptance
    // shows that characters are counted and not bytes. The longer text in the next row has 14
    // characters.
    QTest::newRow("text fits") << "code" << QVariant(QStringLiteral("Молоко")) << true;
    QTest::newRow("text too long") << "code" << QVariant(QStringLiteral("Молоко цельное")) << false;
    QTest::newRow("null anywhere") << "made" << QVariant() << true;
}

void DaoDatabaseTest::garbageWrittenBySqlIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    auto db = dao::Database::openMemory();
    TableDef t;
    t.name = QStringLiteral("t");
    t.fields = {{QStringLiteral("price"), FieldType::Double, 8, 1},  {QStringLiteral("made"), FieldType::DateTime, 8, 1},
                {QStringLiteral("flag"), FieldType::Boolean, 1, 1},  {QStringLiteral("small"), FieldType::Integer, 2, 1},
                {QStringLiteral("grade"), FieldType::Byte, 1, 1},    {QStringLiteral("code"), FieldType::Text, 10, 2}};
    db->createTable(t);
    // A column name cannot be a bound parameter, so it is put into the text; the value under test
    // is bound. The fields left out stay null, which each of them takes.
    const QString sql = QStringLiteral("INSERT INTO t (%1) VALUES (?)").arg(field);
    if (accepted) {
        db->execute(sql, {value});
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    } else {
        QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(sql, {value}));
        // An exception alone would not prove that nothing was stored, so the table is counted as
        // well. The count in the other branch guards against a statement that passes without
        // writing.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }
}

void DaoDatabaseTest::viewsReplacedAndDeletedByPrefix()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("INSERT INTO products (pname, price) VALUES ('a', 1), ('b', 2)"));
    // The text ends with a semicolon, as stored queries may, and the query can still be used as a
    // source after FROM. Of the prices 1 and 2 only the second passes the condition, hence one
    // record.
    db->createQuery(QStringLiteral("qOst1"), QStringLiteral("SELECT * FROM products WHERE price > 1;"));
    QCOMPARE(db->snapshot(QStringLiteral("SELECT * FROM qOst1")).recordCount(), 1);
    // The name is taken although its case differs. createQuery refuses an existing name, while
    // replaceQuery puts the new text in its place, and the old spelling qOst1 goes on finding it.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->createQuery(QStringLiteral("QOST1"), QStringLiteral("SELECT 1")));
    db->replaceQuery(QStringLiteral("QOST1"), QStringLiteral("SELECT * FROM products"));
    QCOMPARE(db->snapshot(QStringLiteral("SELECT * FROM qOst1")).recordCount(), 2);
    db->createQuery(QStringLiteral("qOst2"), QStringLiteral("SELECT 1 AS x"));
    db->createQuery(QStringLiteral("other"), QStringLiteral("SELECT 2 AS x"));
    // The prefix is compared without regard to case, so QOST takes qOst1 and qOst2. The result is
    // the number of queries deleted, and the one called other stays.
    QCOMPARE(db->deleteQueriesByPrefix(QStringLiteral("QOST")), 2);
    QCOMPARE(db->queryNames(), QStringList{QStringLiteral("other")});
    db->deleteQuery(QStringLiteral("missing"));  // no error
    db->deleteQuery(QStringLiteral("OTHER"));
    QVERIFY(db->queryNames().isEmpty());
    // Deleting queries must leave the table they read from in place.
    QVERIFY(db->hasTable(QStringLiteral("products")));
}

void DaoDatabaseTest::rolledBackTransactionLeavesNoTrace()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    try {
        // The guard opens the transaction here. When the failing statement below throws, the stack
        // unwinds, the recordset goes first because it was declared later, and then the guard's
        // destructor rolls back, as commit() was never reached.
        dao::Transaction tr(*db);
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('a')"));
        auto rs = db->openTable(QStringLiteral("products"));
        rs.addNew();
        rs.setValue(QStringLiteral("pname"), QStringLiteral("b"));
        rs.update();
        // A table made inside the transaction has to vanish with the rows, since SQLite keeps
        // schema changes within transactions too. The three writes before the failure thus cover
        // plain SQL, a recordset and the schema.
        db->createTable(sampleTable(QStringLiteral("extra")));
        db->execute(QStringLiteral("INSERT INTO nosuchtable VALUES (1)"));  // fails: the guard rolls back
        tr.commit();
        QFAIL("the failing statement did not throw");
    } catch (const dao::Error &) {
    }
    // The layer's count of open levels has to come down with the rollback; a count left at 1 would
    // make the next transaction a nested one that reaches no real commit.
    QCOMPARE(db->transactionDepth(), 0);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toLongLong(), 0LL);
    QVERIFY(!db->hasTable(QStringLiteral("extra")));
}

void DaoDatabaseTest::nestedSavepointRollsBackOnlyInner()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    {
        dao::Transaction outer(*db);
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('kept')"));
        {
            // With a transaction already open, this one is a savepoint at depth 2. It leaves its
            // block without a commit, so its own row is undone, while the row written by the outer
            // level is kept and committed below.
            dao::Transaction inner(*db);
            QCOMPARE(db->transactionDepth(), 2);
            db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('dropped')"));
        }
        QCOMPARE(db->transactionDepth(), 1);
        outer.commit();
    }
    QCOMPARE(db->transactionDepth(), 0);
    auto rs = db->snapshot(QStringLiteral("SELECT pname FROM products"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(0).toString(), QStringLiteral("kept"));
    // No level is open any more, so a commit has nothing to finish and is refused instead of
    // passing quietly.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->commit());
}

void DaoDatabaseTest::engineRollbackFailsEveryLevel_data()
{
    QTest::addColumn<int>("depth");  // the level open when the disk is full
    QTest::newRow("outermost") << 1;
    QTest::newRow("nested") << 2;
    QTest::newRow("nested twice") << 3;
}

// On a full disk SQLite rolls the whole transaction back: every level of the
// nesting has failed then. A level that catches the error and goes on
// neither starts a transaction of its own nor writes outside one, and no
// level's commit is reported done; the connection works on afterwards.
void DaoDatabaseTest::engineRollbackFailsEveryLevel()
{
    QFETCH(int, depth);
    auto db = dao::Database::openMemory();
    db->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    db->execute(QStringLiteral("CREATE TABLE big (b BLOB)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES ('before')"));
    const qlonglong pages = db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    // Leaves room for two more pages. The short rows written by the levels fit into it, while the
    // blob of 100,000 bytes needs about 25 pages of 4,096 bytes and brings on SQLite's error for a
    // full disk without a real disk being filled.
    db->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    std::vector<std::unique_ptr<dao::Transaction>> levels;
    for (int i = 0; i < depth; ++i) {
        // The first object begins the transaction and each later one sets a savepoint inside it.
        // Each is held by its own pointer, so the loop further down can end the levels one at a
        // time, from the innermost out.
        levels.push_back(std::make_unique<dao::Transaction>(*db));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('level')"));
    }
    try {
        // An insert of one row that runs out of space makes SQLite roll back the whole
        // transaction, not just the statement. The levels still exist as objects here, but the
        // engine no longer has a transaction behind them.
        db->execute(QStringLiteral("INSERT INTO big VALUES (zeroblob(100000))"));
        QFAIL("the disk took it");
    } catch (const dao::Error &e) {
        QVERIFY2(e.diskFull(), qPrintable(e.message()));
    }
    QVERIFY(sqlite3_get_autocommit(db->handle()));  // rolled back whole, as the case needs

    // The innermost level's owner goes on regardless.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->begin());
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("INSERT INTO t VALUES ('after')")));
    // Reads are refused as well, through scalar() and through the row reader. A level that went on
    // would otherwise count rows without the ones it had just written and decide on a false state.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->scalar(QStringLiteral("SELECT count(*) FROM t")));
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::RowReader(*db, QStringLiteral("SELECT count(*) FROM t")));
    // The count follows the levels that the callers hold, not the engine's state. The refused
    // begin() has added none, and the engine's rollback has taken none away.
    QCOMPARE(db->transactionDepth(), depth);
    while (!levels.empty()) {
        try {
            // Each commit has to throw, and with the error for the full disk, so that the owner of
            // an outer level learns the real cause and not merely that no transaction is open.
            levels.back()->commit();
            QFAIL("a level's commit was reported done");
        } catch (const dao::Error &e) {
            QVERIFY2(e.diskFull(), qPrintable(e.message()));
        }
        // Destroying the level ends it and lowers the depth by one. A depth of 3 therefore takes
        // three rounds to reach 0, and from then on the connection accepts work again.
        levels.pop_back();
    }
    QCOMPARE(db->transactionDepth(), 0);
    // Just the row stored before the transaction is left: no 'level' row survived the rollback,
    // and no 'after' row slipped in between.
    QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(v) FROM t")).toString(), QStringLiteral("before"));
    {
        dao::Transaction t(*db);
        db->execute(QStringLiteral("INSERT INTO t VALUES ('later')"));
        t.commit();
    }
    QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(v) FROM t")).toString(), QStringLiteral("before,later"));
}

void DaoDatabaseTest::failedFileFailsOuterLevels_data()
{
    QTest::addColumn<QString>("statement");  // run in a nested level
    QTest::addColumn<bool>("kept");          // SQLite keeps the transaction open
    QTest::addColumn<bool>("failsOuter");
    // A statement of many rows is rolled back alone on a full disk.
    QTest::newRow("full disk, transaction kept") << "INSERT INTO big SELECT zeroblob(100000) FROM t" << true << true;
    QTest::newRow("full disk, transaction rolled back") << "INSERT INTO big VALUES (zeroblob(100000))" << false << true;
    // Breaks the NOT NULL rule of the column. The fault lies in the statement and not in the file,
    // so the outer level may go on and commit.
    QTest::newRow("a rule of the table") << "INSERT INTO big VALUES (NULL)" << true << false;
}

// The owner of a nested level that failed rethrows when the error fails the
// levels around it: when SQLite has rolled the transaction back, and on a
// failure of the file or its disk even when SQLite kept the transaction, as
// the writes around it may not reach the disk either. An error of the
// statement alone leaves the outer levels to go on.
void DaoDatabaseTest::failedFileFailsOuterLevels()
{
    QFETCH(QString, statement);
    QFETCH(bool, kept);
    QFETCH(bool, failsOuter);
    auto db = dao::Database::openMemory();
    db->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    db->execute(QStringLiteral("CREATE TABLE big (b BLOB NOT NULL)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES ('before'), ('again')"));
    const qlonglong pages = db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    db->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    dao::Transaction outer(*db);
    db->execute(QStringLiteral("INSERT INTO t VALUES ('outer')"));
    // The error is kept beyond the catch block, because the question put to failsOuterLevels() is
    // asked once the inner level has been rolled back, as the code around a nested level would ask
    // it.
    std::optional<dao::Error> error;
    try {
        dao::Transaction inner(*db);
        db->execute(statement);
        inner.commit();
    } catch (const dao::Error &e) {
        error = e;
    }
    QVERIFY(error);
    // SQLite reports autocommit as off while a transaction is open, so the negation reads as "the
    // transaction is still there". Checking it first keeps a row from passing for the wrong
    // reason, should SQLite treat the statement in another way.
    QCOMPARE(!sqlite3_get_autocommit(db->handle()), kept);  // the case as it needs SQLite to be
    // The inner level is gone, but the outer one counts as open even when the engine has dropped
    // the transaction.
    QCOMPARE(db->transactionDepth(), 1);
    QCOMPARE(db->failsOuterLevels(*error), failsOuter);
}

void DaoDatabaseTest::errorsCarryTheEngineMessage()
{
    auto db = dao::Database::openMemory();
    try {
        // The error has to carry three things: the engine's own words, the statement as the caller
        // wrote it and a code other than zero.
        db->execute(QStringLiteral("SELECT * FROM nowhere"));
        QFAIL("no error");
    } catch (const dao::Error &e) {
        QVERIFY(e.message().contains(QStringLiteral("no such table")));
        QCOMPARE(e.sql(), QStringLiteral("SELECT * FROM nowhere"));
        QVERIFY(e.code() != 0);
    }
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->snapshot(QStringLiteral("SELECT nz(")));

    // A full disk is said in Russian, never as the engine's English text.
    db->execute(QStringLiteral("CREATE TABLE t (b BLOB)"));
    // SQLite does not lower this limit below the pages in use, and a database with a table has at
    // least two. Either way no page is left for the blob that follows.
    db->execute(QStringLiteral("PRAGMA max_page_count = 2"));
    try {
        db->execute(QStringLiteral("INSERT INTO t VALUES (zeroblob(100000))"));
        QFAIL("no error");
    } catch (const dao::Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Недостаточно места на диске")), qPrintable(e.message()));
        // Code that knows only the standard exception reads what(), so the engine's English text
        // has to be absent there as well as in message().
        QVERIFY(!QString::fromUtf8(e.what()).contains(QStringLiteral("disk is full")));
    }
}

void DaoDatabaseTest::parametersBound()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    const QString evil = QStringLiteral("x'); DROP TABLE products; --");
    // Bound values never become part of the SQL, so the quote and the DROP in this text are stored
    // as plain characters. The reads below get the same text back from a table that still exists.
    db->execute(QStringLiteral("INSERT INTO products (pname, price) VALUES (?, ?)"), {evil, 2.5});
    QCOMPARE(db->scalar(QStringLiteral("SELECT pname FROM products WHERE price = :p"),
                        QVariantMap{{QStringLiteral("p"), 2.5}})
                 .toString(),
             evil);
    // Named parameters work with @ as with a colon. The map's keys carry no sign and are matched
    // without regard to case: @P takes the value of p.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname = @n AND price = @P"),
                        QVariantMap{{QStringLiteral("n"), evil}, {QStringLiteral("p"), 2.5}})
                 .toLongLong(),
             1LL);
    // SQLite treats a parameter that was given no value as null, so both statements would run and
    // return null without a word. The layer refuses a short list and a name that is not in the
    // map.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->scalar(QStringLiteral("SELECT ? + ?"), {1}));
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->scalar(QStringLiteral("SELECT :a"), QVariantMap{{QStringLiteral("b"), 1}}));
    // A query without any row gives a null value and is no error. A caller that has to tell this
    // from a stored null needs another question.
    QVERIFY(db->scalar(QStringLiteral("SELECT pname FROM products WHERE id = 99")).isNull());
}

void DaoDatabaseTest::preparedStatementRunsForEachRow()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    // A key handed out before the bulk write stays its recordset's.
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    // The key is handed out by addNew(), before the row is written. The three inserts below
    // therefore get the keys 2, 3 and 4, and the recordset's row goes in as 1 although it is
    // written last.
    QCOMPARE(rs.value(QStringLiteral("id")).toLongLong(), 1LL);
    dao::PreparedStatement insert(*db, QStringLiteral("INSERT INTO products (pname, price) VALUES (?, ?)"));
    for (int i = 0; i < 3; ++i) {
        insert.execute({QStringLiteral("p%1").arg(i), i + 0.5});
        // The first run gives 2, since 1 is reserved, and then one more each time. changes() tells
        // of the latest run and not of the sum, hence 1 every time.
        QCOMPARE(db->lastInsertId(), 2LL + i);
        QCOMPARE(db->changes(), 1);
    }
    rs.setValue(QStringLiteral("pname"), QStringLiteral("r"));
    rs.update();
    const QString rows = QStringLiteral("SELECT group_concat(id || pname || ifnull(price, ''), ' ') FROM "
                                        "(SELECT id, pname, price FROM products ORDER BY id)");
    // Each entry is key, name and price without separators: "2p00.5" is key 2, name p0 and price
    // 0.5. The recordset's row has no price and ends after the name.
    QCOMPARE(db->scalar(rows).toString(), QStringLiteral("1r 2p00.5 3p11.5 4p22.5"));

    // A failed run says why, writes nothing and leaves the statement usable
    // with the next row's values only.
    try {
        // The price field refuses the word. Had the failed run left its values bound, or the
        // statement not reset, the later run with y and 7 would not store just its own values.
        insert.execute({QStringLiteral("x"), QStringLiteral("abc")});
        QFAIL("no error");
    } catch (const dao::Error &e) {
        QCOMPARE(e.sql(), insert.sql());
    }
    // One value for two places is refused, not filled up with the value or null left from the run
    // before.
    QVERIFY_THROWS_EXCEPTION(dao::Error, insert.execute({QStringLiteral("too few")}));
    insert.execute({QStringLiteral("y"), 7});
    // The row written after two failures has key 5, so neither of them used up a key. Its price
    // was bound as a whole number and reads 7.0 because the field stores doubles.
    QCOMPARE(db->scalar(rows).toString(), QStringLiteral("1r 2p00.5 3p11.5 4p22.5 5y7.0"));
    // A prepared statement is exactly one statement. SQLite compiles the first and hands back the
    // rest of the text, so without a check the second would be dropped in silence. Text that does
    // not compile fails here, in the constructor, and not at the first run.
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::PreparedStatement(*db, QStringLiteral("SELECT 1; SELECT 2")));
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::PreparedStatement(*db, QStringLiteral("SELECT nz(")));
}

void DaoDatabaseTest::insertedRowsKeepTheirOrderAcrossStatements()
{
    auto db = dao::Database::openMemory();
    db->createTable(sampleTable(QStringLiteral("products")));
    // 1,000 rows of two values: more than one statement can take.
    std::vector<QVariantList> rows;
    // The fraction 0.25 has an exact binary form, so the prices can be compared for equality
    // later. Row 500 gets a null price to show that a null in the midst of many values does not
    // shift those after it.
    for (int i = 0; i < 1000; ++i)
        rows.push_back({QStringLiteral("p%1").arg(i), i == 500 ? QVariant() : QVariant(i + 0.25)});
    const QStringList columns{QStringLiteral("pname"), QStringLiteral("price")};
    dao::insertRows(*db, QStringLiteral("products"), columns, rows);
    // Row i must have key i + 1: the name is then p followed by id - 1, and the price i + 0.25
    // equals id - 0.75. The null row, i = 500, is id 501. A row out of place, wherever the rows
    // were split between statements, would lower the count below 1000.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname = 'p' || (id - 1) "
                                       "AND (price = id - 0.75 OR id = 501 AND price IS NULL)")).toInt(), 1000);
    QCOMPARE(db->scalar(QStringLiteral("SELECT max(id) FROM products")).toInt(), 1000);

    // A row of the wrong size is refused before any row is written; a value
    // the field refuses fails the insert.
    rows.back() = {QStringLiteral("short")};
    // Only the last of the 1000 rows is short. The count below stays at 1000, so the sizes were
    // checked for all the rows before the first was written.
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::insertRows(*db, QStringLiteral("products"), columns, rows));
    QVERIFY_THROWS_EXCEPTION(dao::Error, dao::insertRows(*db, QStringLiteral("products"), columns,
                                                         {{QStringLiteral("x"), QStringLiteral("abc")}}));
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toInt(), 1000);
}

// An owner's rows made the rows given: the leading rows that stay the same
// keep their keys and are not written; from the first that differs on, the
// owner's rows are deleted and the rest written after the kept ones; another
// owner's rows are never touched. Rows are "lot:quantity", "-" for a null
// quantity; the stored rows 1:1.5, 2:2, 3:- are owner 7's, keys 1-3.
void DaoDatabaseTest::replaceRowsWritesOnlyWhatChanged_data()
{
    QTest::addColumn<QVariantList>("lots");
    QTest::addColumn<QVariantList>("quantities");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("after");  // owner 7's rows by key: "key=lot:quantity"
    QTest::addColumn<int>("writes");     // rows inserted and deleted
    const QVariant none;
    QTest::newRow("the same rows, 2 as a whole number") << QVariantList{1, 2, 3} << QVariantList{1.5, 2, none} << 3
                                                      << "1=1:1.5 2=2:2.0 3=3:-" << 0;
    QTest::newRow("the same rows, 2.0 as a double") << QVariantList{1, 2, 3} << QVariantList{1.5, 2.0, none} << 3
                                                    << "1=1:1.5 2=2:2.0 3=3:-" << 0;
    // Zero and null are different quantities. Rows 1 and 2 stay, row 3 is deleted and written
    // again: two writes. Its new key is 5 because key 4 belongs to the other owner's row.
    QTest::newRow("the last quantity no longer null") << QVariantList{1, 2, 3} << QVariantList{1.5, 2, 0} << 2
                                                      << "1=1:1.5 2=2:2.0 5=3:0.0" << 2;
    // The third row has not changed, yet it is written again, since it follows the first
    // difference and the order of the keys has to match the order of the rows given. Two deletes
    // and two inserts make four writes, with the new keys 5 and 6.
    QTest::newRow("the second one differs") << QVariantList{1, 2, 3} << QVariantList{1.5, 2.25, none} << 1
                                            << "1=1:1.5 5=2:2.25 6=3:-" << 4;
    QTest::newRow("the first one differs") << QVariantList{9, 2, 3} << QVariantList{1.5, 2, none} << 0
                                           << "5=9:1.5 6=2:2.0 7=3:-" << 6;
    QTest::newRow("a row more") << QVariantList{1, 2, 3, 4} << QVariantList{1.5, 2, none, 4} << 3
                                << "1=1:1.5 2=2:2.0 3=3:- 5=4:4.0" << 1;
    QTest::newRow("a row fewer") << QVariantList{1, 2} << QVariantList{1.5, 2} << 2 << "1=1:1.5 2=2:2.0" << 1;
    QTest::newRow("no rows") << QVariantList{} << QVariantList{} << 0 << "" << 3;
    // The text "2" is not taken to equal the stored number 2, so the rows from there on are
    // written again. The column is an integer one and turns the text into a number, which is why
    // the result looks unchanged except for its keys.
    QTest::newRow("a text is written again") << QVariantList{1, QStringLiteral("2"), 3} << QVariantList{1.5, 2, none}
                                             << 1 << "1=1:1.5 5=2:2.0 6=3:-" << 4;
}

void DaoDatabaseTest::replaceRowsWritesOnlyWhatChanged()
{
    QFETCH(QVariantList, lots);
    QFETCH(QVariantList, quantities);
    QFETCH(int, kept);
    QFETCH(QString, after);
    QFETCH(int, writes);
    auto db = dao::Database::openMemory();
    db->execute("CREATE TABLE lines (id INTEGER PRIMARY KEY AUTOINCREMENT, lot INTEGER, quantity DOUBLE, doc INTEGER)");
    // The rows get the keys 1 to 4. The last one belongs to owner 8 and has the same lot and
    // quantity as the first row of owner 7, so a comparison or a delete that forgot the owner
    // would show.
    db->execute("INSERT INTO lines (lot, quantity, doc) VALUES (1, 1.5, 7), (2, 2, 7), (3, NULL, 7), (1, 1.5, 8)");
    db->execute("CREATE TABLE written (what)");
    // The two triggers note every insert and delete on the table, which a look at the final rows
    // could not reveal: a row deleted and written back with equal values leaves a trace here. They
    // are temporary and so do not become part of the main schema.
    db->execute("CREATE TEMP TRIGGER lines_in AFTER INSERT ON main.lines BEGIN INSERT INTO written VALUES ('+'); END");
    db->execute("CREATE TEMP TRIGGER lines_out AFTER DELETE ON main.lines BEGIN INSERT INTO written VALUES ('-'); END");
    std::vector<QVariantList> rows;
    for (qsizetype i = 0; i < lots.size(); ++i)
        rows.push_back({lots[i], quantities[i], 7});
    const QStringList columns{QStringLiteral("lot"), QStringLiteral("quantity"), QStringLiteral("doc")};
    // The arguments after the table are the key column, the owner column and the owner's value.
    // Each row given has the owner in its doc column as well. The result is the number of leading
    // rows left as they were.
    QCOMPARE(dao::replaceRows(*db, QStringLiteral("lines"), QStringLiteral("id"), QStringLiteral("doc"), 7, columns, rows),
             kept);
    // group_concat gives null when there are no rows, and the outer coalesce turns that into a
    // text that can be compared. The inner query puts the rows in the order of their keys before
    // they are joined.
    const QString rowsOf = QStringLiteral("SELECT coalesce(group_concat(id || '=' || lot || ':' || ifnull(quantity, '-'), ' '), '') "
                                          "FROM (SELECT * FROM lines WHERE doc = ? ORDER BY id)");
    QCOMPARE(db->scalar(rowsOf, {7}).toString(), after);
    QCOMPARE(db->scalar(rowsOf, {8}).toString(), QStringLiteral("4=1:1.5"));
    QCOMPARE(db->scalar("SELECT count(*) FROM written").toInt(), writes);
}

// The bulk reader gives each column as stored, binds its parameters by
// position as the layer does, and a statement given back is reused with
// fresh parameters, even while another reader of the same text is open.
void DaoDatabaseTest::rowReaderReadsEachColumnKind()
{
    auto db = dao::Database::openMemory();
    db->execute(QStringLiteral("CREATE TABLE t (i INTEGER, d DOUBLE, s TEXT, b BLOB)"));
    const QString evil = QStringLiteral("Щи 'да' каша; --");
    db->execute(QStringLiteral("INSERT INTO t VALUES (5000000000, 2.5, ?, x'00ff'), (NULL, NULL, '', NULL)"), {evil});
    // The fifth column uses the first parameter, and the third parameter switches the filter off:
    // with false only the row whose text matches is read, with true both rows are, the longer text
    // first.
    const QString sql = QStringLiteral("SELECT i, d, s, b, i > ? FROM t WHERE s = ? OR ? ORDER BY s DESC");
    {
        // 4999999999 does not fit into 32 bits, so the comparison in the fifth column gives 1 only
        // if the parameter is bound in full width: 5000000000 is greater by one.
        dao::RowReader r(*db, sql, {4999999999LL, evil, false});
        QVERIFY(r.next());
        QCOMPARE(r.type(0), dao::RowReader::Type::Integer);
        QCOMPARE(r.toInt64(0), 5000000000LL);
        QCOMPARE(r.value(0), QVariant(5000000000LL));
        QCOMPARE(r.type(1), dao::RowReader::Type::Double);
        QCOMPARE(r.toDouble(1), 2.5);
        // Asking for a whole number from a column that holds 2.5 cuts the fraction off and raises
        // no error.
        QCOMPARE(r.toInt(1), 2);
        QCOMPARE(r.type(2), dao::RowReader::Type::Text);
        QCOMPARE(r.text(2), evil);
        QCOMPARE(r.utf8(2).toByteArray(), evil.toUtf8());
        QCOMPARE(r.value(2), QVariant(evil));
        QCOMPARE(r.type(3), dao::RowReader::Type::Blob);
        QCOMPARE(r.toInt(4), 1);
        QVERIFY(!r.next());
    }
    // The reader above was destroyed at the end of its block, so its statement can be used again.
    // None of the three values bound then may remain, or the first row would be the only one.
    dao::RowReader all(*db, sql, {0, QString(), true});
    QVERIFY(all.next());
    dao::RowReader again(*db, sql, {0, QString(), true});  // the same text while the first is open
    // This reader goes on to its second row while the first one stays at its first row. If both
    // shared one statement, the next step of the first reader would find no row left.
    QVERIFY(again.next() && again.next());
    QVERIFY(all.next());
    // The second row is null in each column but the text one, which holds an empty string. The two
    // must stay apart: the text column is not null and still has the type Text.
    for (int column = 0; column < 4; ++column) {
        QVERIFY(all.isNull(column) == (column != 2));
        QCOMPARE(all.type(column), column == 2 ? dao::RowReader::Type::Text : dao::RowReader::Type::Null);
    }
    // A null read as a number gives 0 and is not an error, so a caller to whom the difference
    // matters has to ask isNull() first. For texts the difference survives the conversion: a null
    // gives a null string and null data, an empty text does not.
    QVERIFY(all.value(0).isNull() && all.toInt(0) == 0 && all.toDouble(1) == 0.0);
    QVERIFY(all.text(1).isNull() && !all.utf8(1).data());
    QVERIFY(!all.text(2).isNull() && all.text(2).isEmpty() && all.utf8(2).data());
    QVERIFY(!all.next());
}

void DaoDatabaseTest::rowReaderRefusesWhatItCannotRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("said");  // part of the error's message
    QTest::newRow("no such table") << QStringLiteral("SELECT * FROM nowhere") << QVariantList() << QStringLiteral("no such table");
    QTest::newRow("syntax") << QStringLiteral("SELEC v FROM t") << QVariantList() << QStringLiteral("syntax error");
    QTest::newRow("too few parameters") << QStringLiteral("SELECT v FROM t WHERE v = ? OR v = ?") << QVariantList{1}
                                        << QString();
    // The reader refuses statements that write. The next case returns rows while it writes, so it
    // is not enough to ask whether a statement has columns to read.
    QTest::newRow("a write") << QStringLiteral("DELETE FROM t") << QVariantList() << QString();
    QTest::newRow("a write returning rows") << QStringLiteral("UPDATE t SET v = 0 RETURNING v") << QVariantList()
                                            << QString();
    QTest::newRow("empty") << QStringLiteral("  ") << QVariantList() << QString();
    QTest::newRow("a second statement") << QStringLiteral("SELECT v FROM t; DELETE FROM t") << QVariantList()
                                        << QStringLiteral("один оператор");
    // This statement compiles, as the bad JSON is met only when SQLite reads it. The error
    // therefore comes from running the statement and not from preparing it, and has to name the
    // statement in the same way.
    QTest::newRow("fails while stepping") << QStringLiteral("SELECT v FROM t, json_each('no json')") << QVariantList()
                                          << QStringLiteral("JSON");
}

// A statement the reader cannot run throws the layer's error naming it and
// changes nothing; the connection reads on afterwards.
void DaoDatabaseTest::rowReaderRefusesWhatItCannotRun()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, said);
    auto db = dao::Database::openMemory();
    db->execute(QStringLiteral("CREATE TABLE t (v INTEGER)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    try {
        // The object is built inside the try block because some of the cases fail in the
        // constructor and others in next(). The empty loop drives the statement to its end, so an
        // error met on any row comes out.
        dao::RowReader r(*db, sql, params);
        while (r.next()) {
        }
        QFAIL("the reader ran it");
    } catch (const dao::Error &e) {
        QCOMPARE(e.sql(), sql);
        QVERIFY2(e.message().contains(said), qPrintable(e.message()));
    }
    // Shows that a refused write has not run at all, not even in part: with the second statement
    // of one case or the UPDATE of another carried out, the two values would be gone or zero.
    QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(v) FROM t")).toString(), QStringLiteral("1,2"));
    dao::RowReader r(*db, QStringLiteral("SELECT count(*) FROM t"));
    QVERIFY(r.next());
    QCOMPARE(r.toInt(0), 2);
}

void DaoDatabaseTest::writesAreCountedWhereTheyAreCommitted_data()
{
    // Each step is a statement, or begin / commit / rollback of a level, or
    // a recordset's "add" (addNew and update) and "delete" of its first row,
    // or "bulk" (a prepared statement run for three rows). counts: the write
    // count after each step, from 0 when the steps begin.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("counts");
    const QString insert = QStringLiteral("INSERT INTO products (pname) VALUES ('a')");
    QTest::newRow("a statement outside a transaction") << QStringList{insert, insert} << QList<int>{1, 2};
    QTest::newRow("a statement that changes no row")
        << QStringList{QStringLiteral("UPDATE products SET price = 1 WHERE id = 99"),
                       QStringLiteral("DELETE FROM products WHERE id = 99")}
        << QList<int>{0, 0};
    // Three rows are written, yet the count rises by one, at the commit. Until then nothing has
    // been stored for good, and a list that reloaded early could show rows that are taken back
    // later.
    QTest::newRow("a transaction counts at its commit")
        << QStringList{"begin", insert, insert, "add", "commit"} << QList<int>{0, 0, 0, 0, 1};
    // The first commit ends the savepoint alone and must not count; the second one stores the row
    // and does.
    QTest::newRow("a savepoint counts at the outer commit")
        << QStringList{"begin", "begin", insert, "commit", "commit"} << QList<int>{0, 0, 0, 0, 1};
    // The last step changes no row. It is there to show that the rollback has also dropped the
    // note of a write waiting to be counted, which would otherwise be counted with the next
    // statement.
    QTest::newRow("a rolled back transaction is not counted")
        << QStringList{"begin", insert, "rollback", QStringLiteral("UPDATE products SET price = 1 WHERE id = 99")}
        << QList<int>{0, 0, 0, 0};
    // Key 1 is already taken by the row stored before the steps begin, so the whole statement is
    // refused and adds nothing. The good insert after it counts as usual.
    QTest::newRow("a failed statement is not counted")
        << QStringList{QStringLiteral("INSERT INTO products (id, pname) VALUES (1, 'x'), (1, 'y')"), insert}
        << QList<int>{0, 1};
    QTest::newRow("recordsets count each update outside a transaction")
        << QStringList{"add", "add", "delete"} << QList<int>{1, 2, 3};
    // The three runs count one by one outside a transaction, giving 3. The same three inside one
    // add a single count at the commit, giving 4.
    QTest::newRow("a prepared statement counts each run outside a transaction")
        << QStringList{"bulk", "begin", "bulk", "commit"} << QList<int>{3, 3, 3, 4};
    QTest::newRow("temporary tables and schema changes are not counted")
        << QStringList{QStringLiteral("CREATE TEMP TABLE scratch (a)"), QStringLiteral("INSERT INTO scratch VALUES (1)"),
                       "begin", QStringLiteral("INSERT INTO scratch VALUES (2)"), "commit",
                       QStringLiteral("CREATE VIEW cheap AS SELECT * FROM products WHERE price < 1"),
                       QStringLiteral("CREATE TABLE extra (a)")}
        << QList<int>{0, 0, 0, 0, 0, 0, 0};
}

// The layer counts what is committed through it, whoever writes: no caller
// tells it. A list that compares the count sees every saved row, and no
// reload is caused by a scratch table, a view or a write taken back.
void DaoDatabaseTest::writesAreCountedWhereTheyAreCommitted()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, counts);
    QTemporaryDir dir;
    auto db = dao::Database::create(dir.filePath(QStringLiteral("count.db")));
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('first')"));
    // The set-up above has already written a row through the layer, so the counts are taken
    // relative to this value and not from zero.
    const quint64 start = db->writeCount();
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        try {
            if (step == QLatin1String("begin")) {
                // The levels are opened and closed by direct calls, as a level has to last over
                // several rounds of the loop, which a guard object inside one round could not do.
                db->begin();
            } else if (step == QLatin1String("commit")) {
                db->commit();
            } else if (step == QLatin1String("rollback")) {
                db->rollback();
            } else if (step == QLatin1String("add")) {
                auto rs = db->openTable(QStringLiteral("products"));
                rs.addNew();
                rs.setValue(QStringLiteral("pname"), QStringLiteral("r"));
                rs.update();
            } else if (step == QLatin1String("delete")) {
                auto rs = db->openTable(QStringLiteral("products"));
                // A recordset just opened stands on its first row, so that row is deleted without
                // a move before it.
                rs.deleteCurrent();
            } else if (step == QLatin1String("bulk")) {
                dao::PreparedStatement bulk(*db, QStringLiteral("INSERT INTO products (pname) VALUES (?)"));
                for (const char *name : {"x", "y", "z"})
                    bulk.execute({QString::fromLatin1(name)});
            } else {
                db->execute(step);
            }
        } catch (const dao::Error &) {
            // A refused statement is one of the cases.
        }
        // Checked after every step and not just at the end, so a write counted too early is seen
        // even when the final figure is right.
        QVERIFY2(db->writeCount() - start == quint64(counts.at(i)), qPrintable(QStringLiteral("after \"%1\": %2")
                                                                               .arg(step)
                                                                               .arg(db->writeCount() - start)));
    }
}

void DaoDatabaseTest::copyPutOverWhileACommitIsWrittenIsNoticed_data()
{
    QTest::addColumn<QString>("road");
    // With a rollback journal SQLite flushes the journal first, then writes the changed pages into
    // the database and flushes that. The flag chooses which of the two flushes the copy is put in
    // before, that is, whether the commit's pages land before or after it.
    QTest::addColumn<bool>("beforeThePages");  // put over once the journal is written
    QTest::newRow("transaction") << QStringLiteral("transaction") << false;
    QTest::newRow("single statement") << QStringLiteral("statement") << false;
    QTest::newRow("recordset") << QStringLiteral("recordset") << false;
    QTest::newRow("prepared statement") << QStringLiteral("prepared") << false;
    QTest::newRow("transaction, before its pages") << QStringLiteral("transaction") << true;
    QTest::newRow("single statement, before its pages") << QStringLiteral("statement") << true;
}

// A copy of the file, of its size and pages, put over it while a commit
// waits for the disk: the same file (same inode) of the same size, which
// once passed for the one just committed, so the commit was said done and
// the next writes went into the copy. The commit says the file was
// replaced, and nothing more is written to the copy. Put over before the
// commit writes its pages (its header, stamp and all, among them), the copy
// gets them, and the writer's close tells it.
void DaoDatabaseTest::copyPutOverWhileACommitIsWrittenIsNoticed()
{
    QFETCH(QString, road);
    QFETCH(bool, beforeThePages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vlmr.db"));
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('before')"));
    // Taken with the connection open and no transaction running. The copy differs from the file
    // after the update just in what the commit changes, which makes it the hardest one to tell
    // apart.
    const QByteArray copy = contentOf(path);  // the file as it is: the size and pages it keeps
    QStringList told;
    dao::setFileReplacedHandler([&told](const QString &p) { told << p; });
    // The handler refers to a local list, so it must be taken off before the list is destroyed.
    // The guard is declared after the list and therefore runs before it goes, also when a failed
    // check returns early.
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    const QString update = QStringLiteral("UPDATE products SET pname = 'after'");
    {
        // Runs the lambda when the commit reaches the chosen flush, within the commit itself.
        // Opening for writing empties the file and fills it again in place, so the connection's
        // handle still points to the same file, now with the copy's bytes.
        fulldisk::BeforeSync putOver([&] {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))  // over the file itself, as cp does
                f.write(copy);
        }, beforeThePages ? fulldisk::Flush::Journal : fulldisk::Flush::DatabaseFile);
        try {
            if (road == QLatin1String("transaction")) {
                dao::Transaction t(*db);
                db->execute(update);
                t.commit();
            } else if (road == QLatin1String("statement")) {
                db->execute(update);
            } else if (road == QLatin1String("recordset")) {
                dao::Recordset rs = db->openTable(QStringLiteral("products"));
                rs.edit();
                rs.setValue(QStringLiteral("pname"), QStringLiteral("after"));
                rs.update();
            } else {
                dao::PreparedStatement(*db, update).execute();
            }
            QFAIL("the commit into the copy was reported done");
        } catch (const dao::Error &e) {
            QVERIFY2(e.fileReplaced(), qPrintable(e.message()));
        }
        // Makes sure that the copy was really put over during the commit, as the error checked
        // above means nothing for this case otherwise.
        QVERIFY(putOver.ran());
    }
    // The refusal lasts: one commit that has met a foreign file bars the later writes on this
    // connection too. The handler is still told a single time for both failures.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('next')")));
    QCOMPARE(told, QStringList{QFileInfo(path).absoluteFilePath()});
    db.reset();
    if (!beforeThePages) {
        // The commit's pages were written before the copy replaced them, so the file has to equal
        // the copy byte for byte, also after the connection has been closed.
        QCOMPARE(contentOf(path), copy);
        return;
    }
    // The commit's own pages are in the copy; nothing after it is.
    auto after = dao::Database::open(path);
    QVERIFY(after);
    QCOMPARE(after->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname = 'next'")).toInt(), 0);
}

void DaoDatabaseTest::fileReplacedWhileATransactionIsOpenIsNeverWritten_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("when");
    // Two commands and three moments give six cases, with names such as "cp before its commit". cp
    // rewrites the same file in place, while mv puts another file under the name; the layer has to
    // notice both.
    for (const char *command : {"cp", "mv"})
        for (const char *when : {"before its first write", "before its commit", "before its rollback"})
            QTest::addRow("%s %s", command, when) << QString::fromLatin1(command) << QString::fromLatin1(when);
}

// A copy put over the file while a transaction waits (on a question, say):
// not a byte of the transaction reaches the copy, the transaction is rolled
// back and says so, and the copy is never taken for the program's own file,
// whether the transaction was to commit or to roll back.
void DaoDatabaseTest::fileReplacedWhileATransactionIsOpenIsNeverWritten()
{
    QFETCH(QString, command);
    QFETCH(QString, when);
    const FileAndCopy files;
    const QString &path = files.path;
    const QString &other = files.other;
    const QByteArray &copy = files.copy;
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("CREATE TABLE big (b BLOB)"));
    QStringList told;
    // The handler may show a question and take its time, so it has to be called when the rollback
    // is over. SQLite's autocommit is on again then, which the check inside it confirms.
    dao::setFileReplacedHandler([&told, &db](const QString &p) {
        told << p;
        QVERIFY(sqlite3_get_autocommit(db->handle()));  // asked outside any transaction
    });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    // More than the page cache holds.
    const QString many = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                        "INSERT INTO big SELECT zeroblob(4000) FROM n");
    try {
        dao::Transaction t(*db);
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('mine')"));
        // In two of the three cases the large write comes first and has spilled into the program's
        // own file by the time the copy arrives. In the remaining one it comes after the copy, and
        // the spill itself would hit the copy.
        if (when != QLatin1String("before its first write"))
            db->execute(many);
        // execute() waits for the command to end and returns its exit code, so the copy is
        // completely in place when the transaction goes on.
        QCOMPARE(QProcess::execute(command, {other, path}), 0);
        if (when == QLatin1String("before its first write"))
            db->execute(many);
        // Leaves the block by an exception that has nothing to do with the database, so the guard
        // rolls back in its destructor. Undoing spilled pages means writing old ones back into the
        // file, and that must not happen to the copy.
        if (when == QLatin1String("before its rollback"))
            throw std::runtime_error("the user cancelled");
        t.commit();
        QFAIL("the transaction was reported done");
    } catch (const dao::Error &e) {
        // A rollback that meets the copy does not replace the user's exception with one of the
        // layer's; the other two cases end here, with the error that says the file was replaced.
        QVERIFY(when != QLatin1String("before its rollback"));
        QVERIFY2(e.fileReplaced(), qPrintable(e.message()));
    } catch (const std::runtime_error &) {
        QCOMPARE(when, QStringLiteral("before its rollback"));
    }
    QCOMPARE(db->transactionDepth(), 0);
    try {
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('later')"));
        QFAIL("a later write went into the copy");
    } catch (const dao::Error &e) {
        QVERIFY2(e.fileReplaced(), qPrintable(e.message()));
    }
    QCOMPARE(told, QStringList{QFileInfo(path).absoluteFilePath()});
    db.reset();
    // Compared after the close, since closing a connection is one more moment at which something
    // could be written to the file.
    QCOMPARE(contentOf(path), copy);
}

void DaoDatabaseTest::failedReadNamesTheReplacedOrDamagedFile_data()
{
    QTest::addColumn<bool>("copiedOver");
    QTest::addColumn<bool>("byRows");  // read through the bulk row reader
    QTest::newRow("damaged before it was opened") << false << false;
    QTest::newRow("copied over while open") << true << false;
    QTest::newRow("damaged, rows read") << false << true;
    QTest::newRow("copied over, rows read") << true << true;
}

// A read that meets pages it cannot make sense of says in Russian what is
// wrong with which file: replaced by another program while open, or
// damaged.
void DaoDatabaseTest::failedReadNamesTheReplacedOrDamagedFile()
{
    QFETCH(bool, copiedOver);
    QFETCH(bool, byRows);
    const FileAndCopy files;
    const QString &path = files.path;
    const QString &other = files.other;
    {
        auto db = dao::Database::create(path);
        db->createTable(sampleTable(QStringLiteral("products")));
        db->execute(QStringLiteral("CREATE TABLE big (b BLOB)"));
        // Fifty blobs of 3,000 random bytes take 150,000 bytes, which puts most of the database
        // well beyond its first four pages.
        db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                                   "INSERT INTO big SELECT randomblob(3000) FROM n"));
    }
    if (!copiedOver) {
        // Every page past the schema's turns to noise.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The first 16,384 bytes stay as they are, so the header and the schema can be read and
        // the open succeeds. The damage is met later, when the rows of big are read. The length of
        // the file does not change.
        QVERIFY(f.seek(4 * 4096));
        f.write(QByteArray(int(f.size() - 4 * 4096), '\x5a'));
    }
    QStringList told;
    dao::setFileReplacedHandler([&told](const QString &p) { told << p; });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    auto db = dao::Database::open(path);
    QVERIFY(db);
    // Done after the open, so the connection already knows its own file. The copy has no table
    // big, and the pages that the known schema points to are not what the read expects.
    if (copiedOver)
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {other, path}), 0);
    try {
        // Both ways have to read every row of big to finish, one through the row reader and one
        // inside SQLite's sum, so both reach the bad pages and have to report them alike.
        if (byRows) {
            dao::RowReader r(*db, QStringLiteral("SELECT length(b) FROM big"));
            while (r.next()) {
            }
        } else {
            db->scalar(QStringLiteral("SELECT sum(length(b)) FROM big"));
        }
        QFAIL("the read passed");
    } catch (const dao::Error &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())), qPrintable(e.message()));
        // The same kind of unreadable page has two causes, and the error has to name the right
        // one: a file that was damaged before it was opened must not be blamed on another program.
        QCOMPARE(e.fileReplaced(), copiedOver);
        if (!copiedOver)
            QVERIFY2(e.message().contains(QStringLiteral("поврежден")), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QStringLiteral("malformed")), qPrintable(e.message()));
    }
    // The handler is for a replaced file alone; damage reaches the caller through the error and
    // calls nothing.
    QCOMPARE(told.size(), copiedOver ? 1 : 0);
}

// Makes a main() with a QCoreApplication, which needs no display. The generated code is included
// after it because a class with Q_OBJECT that is declared in a .cpp file is otherwise left without
// its meta-object. The tests defined further down belong to the same class and are listed in it
// like the rest.
QTEST_GUILESS_MAIN(DaoDatabaseTest)
#include "tst_dao_database.moc"

void DaoDatabaseTest::fileReplacedUnderTheConnectionIsNeverWritten_data()
{
    QTest::addColumn<QString>("command");
    // The three commands leave different traces: mv puts another file under the name, cp changes
    // the content of the same file, and rm leaves no file at the path while the connection's
    // handle still works.
    QTest::newRow("moved over") << QStringLiteral("mv");
    QTest::newRow("copied over") << QStringLiteral("cp");
    QTest::newRow("removed") << QStringLiteral("rm");
}

// Another program puts a copy where the open database file is (or takes
// the file away): nothing is written to the file there, and nothing is
// reported as written.
void DaoDatabaseTest::fileReplacedUnderTheConnectionIsNeverWritten()
{
    QFETCH(QString, command);
    const FileAndCopy files;
    const QString &path = files.path;
    const QString &other = files.other;
    const QByteArray &copy = files.copy;
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('before')"));
    QStringList told;
    dao::setFileReplacedHandler([&told](const QString &p) { told << p; });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });

    // rm takes the path alone; the other two take the copy first and the program's file as the
    // target.
    const QStringList arguments = command == QLatin1String("rm") ? QStringList{path} : QStringList{other, path};
    QCOMPARE(QProcess::execute(command, arguments), 0);

    // Every road by which the layer writes is tried in turn on the same connection, so each one
    // after the first also shows that the refusal lasts. VACUUM INTO leaves the database itself
    // alone but would save an archive from a file that is no longer the program's, so it is
    // refused too.
    const std::function<void()> writes[] = {
        [&] { db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('after')")); },
        [&] {
            dao::Transaction t(*db);
            db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('after')"));
            t.commit();
        },
        [&] {
            dao::Recordset rs = db->openTable(QStringLiteral("products"));
            rs.edit();
            rs.setValue(QStringLiteral("pname"), QStringLiteral("edited"));
            rs.update();
        },
        [&] { dao::PreparedStatement(*db, QStringLiteral("DELETE FROM products")).execute(); },
        [&] { db->execute(QStringLiteral("VACUUM")); },
        [&] { db->execute(QStringLiteral("VACUUM INTO ?"), {files.dir.filePath(QStringLiteral("archive.db"))}); },
    };
    for (const auto &write : writes) {
        try {
            write();
            QFAIL("a write went through");
        } catch (const dao::Error &e) {
            QVERIFY2(e.fileReplaced(), qPrintable(e.message()));
            // The message names the file the way the user's system writes paths, so it can be
            // shown as it stands.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }
    QCOMPARE(told, QStringList{QFileInfo(path).absoluteFilePath()});  // told once
    // The refusal of VACUUM INTO has to come before its target is made; an empty or partial
    // archive could be taken for a good one.
    QVERIFY(!QFile::exists(files.dir.filePath(QStringLiteral("archive.db"))));
    db.reset();

    if (command == QLatin1String("rm")) {
        // Neither the failed writes nor the close may make the file anew at the old path.
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(contentOf(path), copy);
    // Opened for reading alone, so that the check does not itself change the file. The integrity
    // check shows that the copy is still a sound database, and its single row that nothing was
    // added.
    auto placed = dao::Database::openReadOnly(path);
    QVERIFY(placed);
    QCOMPARE(placed->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(placed->scalar(QStringLiteral("SELECT group_concat(pname) FROM products")).toString(),
             QStringLiteral("from the copy"));
}

// A copy moved over the path while a transaction is open: its commit went to
// the file moved away, and says so instead of reporting it done.
void DaoDatabaseTest::fileMovedDuringATransactionFailsItsCommit()
{
    const FileAndCopy files;
    const QString &path = files.path;
    const QString &other = files.other;
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    try {
        dao::Transaction t(*db);
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('lost')"));
        // The connection keeps its handle to the file it opened, which no longer has this name.
        // Its writes would succeed there and be lost to everyone who opens the path, so success at
        // the level of the disk is not enough for the commit.
        QCOMPARE(QProcess::execute(QStringLiteral("mv"), {other, path}), 0);
        t.commit();
        QFAIL("the commit was reported done");
    } catch (const dao::Error &e) {
        QVERIFY2(e.fileReplaced(), qPrintable(e.message()));
    }
    QCOMPARE(db->transactionDepth(), 0);
    // The rollback clears the depth but not the finding: a later write on this connection is
    // refused as well.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("DELETE FROM products")));
}

// The program's own writes, by every road and at any pace, never look like
// another program's.
void DaoDatabaseTest::ownWritesAreNeverTakenForAReplacement()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vlmr.db"));
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("CREATE TABLE big (b BLOB)"));
    for (int round = 0; round < 3; ++round) {
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('a')"));
        {
            dao::Transaction t(*db);
            db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('b')"));
            t.commit();
        }
        {
            // A rolled back transaction large enough to spill pages into the file.
            dao::Transaction t(*db);
            // Three thousand blobs of 4,000 bytes make about 12,000,000 bytes. The transaction
            // ends without a commit, so its pages are written into the file and then put back, and
            // the file has changed although no row has.
            db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                       "INSERT INTO big SELECT zeroblob(4000) FROM n"));
        }
        dao::Recordset rs = db->openTable(QStringLiteral("products"));
        rs.addNew();
        rs.setValue(QStringLiteral("pname"), QStringLiteral("c"));
        rs.update();
        rs.addNew();
        // Nothing of the row is stored, yet the key it was given is, so this is a write of its own
        // and has to be known as the program's.
        rs.cancelUpdate();  // the reserved key is recorded
        rs.moveFirst();
        rs.deleteCurrent();
        dao::PreparedStatement(*db, QStringLiteral("UPDATE products SET price = 1")).execute();
        // A write through a call meant for reading one value: RETURNING gives the new key back,
        // and the layer has to note the change all the same.
        db->scalar(QStringLiteral("INSERT INTO products (pname) VALUES ('d') RETURNING id"));
        db->createIndex(QStringLiteral("products"), {QStringLiteral("ByName"), QStringLiteral("+pname"), false, false});
        db->dropIndex(QStringLiteral("products"), QStringLiteral("ByName"));
        db->execute(QStringLiteral("VACUUM"));
        // Lets some time pass between the rounds, so that writes following at once and writes
        // after a pause are both covered.
        QTest::qWait(5);
    }
    // Each round adds a, b, c and d and deletes one row, which leaves three; three rounds make
    // nine. The cancelled row adds nothing, and the rolled back blobs leave big empty.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toLongLong(), 9LL);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM big")).toLongLong(), 0LL);
}

// Another program that opens the file for writing and closes it having
// written nothing (a database browser that finds it held): the file is
// still the program's own, and its writes go on.
void DaoDatabaseTest::fileOpenedByAnotherProgramIsNoReplacement()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vlmr.db"));
    auto db = dao::Database::create(path);
    db->createTable(sampleTable(QStringLiteral("products")));
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('a')"));
    QStringList told;
    dao::setFileReplacedHandler([&told](const QString &p) { told << p; });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    for (int round = 0; round < 2; ++round) {
        QFile other(path);
        // Opening for reading and writing does not empty the file, and closing it without a write
        // leaves every byte as it was. The test does this twice, with a write after each time, so
        // that both the first finding and the state after it are tried.
        QVERIFY(other.open(QIODevice::ReadWrite));
        other.close();
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('b')"));
    }
    QVERIFY(told.isEmpty());
    // One row from the start and one from each of the two rounds: no write was refused or lost.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toLongLong(), 3LL);
}
