// Database helpers, document numbering and the lookup lists on small
// fixtures.
#include "core/database.h"
#include "core/statereset.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "core/numbering.h"
#include "core/options.h"
#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtTest/QTest>

// Exercises the helpers of core on small databases held in memory and compares whole answers,
// lists mostly as one line of text. Many tests take a fresh database from fixture(), add the rows
// they need and pass the resulting list through describe(). Table-driven tests get their cases
// from the slot of the same name ending in _data; core::ListArgs is declared a metatype here so
// that it can be a column of such a table. The open database and its options are shared state
// inside core, so init() and cleanup() reset it around every case. The schema test near the end
// works on a database file on disk instead, to run the list queries against the full schema.
Q_DECLARE_METATYPE(core::ListArgs)

namespace kind = core::kind;

namespace {

// Runs the statements in the order given, so a table has to come before the rows that fill it.
void run(dao::Database &db, const QStringList &statements)
{
    for (const QString &sql : statements)
        db.execute(sql);
}

// The columns the lists and the numbering read; nothing more.
const QStringList kSchema = {
    "create table type_meal(id integer primary key, tname varchar(100))",
    "create table type_eating(id integer primary key, shname varchar(50), status boolean, id_type_menu integer)",
    "create table type_menu(id integer primary key, tname varchar(100), sezon integer, status integer)",
    "create table card_recipes(id integer primary key, cname varchar(255), number varchar(10),"
    " numrec varchar(50), id_type_meal integer)",
    "create table output(id integer primary key, id_card_recipe integer, id_type_eating integer)",
    "create table product_group(id integer primary key, pname varchar(100))",
    "create table products(id integer primary key, pname varchar(255), id_product_group integer)",
    "create table vitamin(id integer primary key, shname varchar(50))",
    "create table recipes(id integer primary key, id_card_recipes integer, id_product integer,"
    " isvariant boolean, iscomment boolean, iscard boolean, comment text)",
    "create table days(id integer primary key, dname varchar(50), id_type_menu integer)",
    "create table norms(id integer primary key, gname varchar(255))",
    "create table storages(IDSS integer primary key, name varchar(50))",
    "create table INF(IDLU integer primary key, VestSkl boolean, eatings boolean)",
    "create table menutr_point1(IDMP1 integer primary key, IDM1 integer, id_type_eating integer)",
    "create table menutr(IDM integer primary key, date datetime, status boolean)",
    "create table menutm(IDTM integer primary key, IDM integer, id_day_menu integer)",
    "create table ed_izmer(id integer primary key, ename varchar(20))",
    "create table storage(id integer primary key, id_product integer, quantity float, cost float, status boolean,"
    " rddate datetime, id_receipt integer, IDSS integer, id_ed_izmer integer)",
    "create table receipt(id integer primary key, \"№docum\" varchar(20), rdate datetime, status boolean)",
    "create table expense(id integer primary key, id_storage integer, quantity float, id_expence_docum integer)",
    "create table expence_docum(id integer primary key, \"№docum\" varchar(20), ddate datetime, status boolean)",
    "create table spisanie_point(id integer primary key, id_storage integer, quantity float, id_spisanie integer)",
    "create table spisanie(id integer primary key, \"№docum\" varchar(20), wdate datetime, status boolean)",
    "create table orders(id integer primary key, \"№docum\" varchar(20), odate datetime, status boolean,"
    " status1 boolean, id_supplier integer)",
    "create table supplier(id integer primary key, sname varchar(100))",
    "create table day_menu(id integer primary key, nom varchar(10), ddate datetime)",
    "create table valuta(IDVAL integer primary key, shnamev varchar(10), status boolean)",
    "create table \"replace\"(id integer primary key, id_product integer, id_product_replace integer)",
};

const QStringList kRows = {
    "insert into type_meal values (1, 'Супы'), (2, 'Гарниры'), (3, 'Напитки')",
    "insert into type_menu values (1, 'Основное', 3, 2), (2, 'Летнее', 0, 1), (3, 'Диета', null, 2),"
    " (4, 'Осеннее', 9, 2)",
    "insert into type_eating values (1, 'Дети', -1, 1), (2, 'Персонал', 0, 1), (3, 'Гости', -1, 2)",
    "insert into card_recipes values (1, 'Щи', '12', '5', 1), (2, 'Каша', null, '7', 2), (3, 'Компот', '3', null, 3),"
    " (4, 'Борщ', '1', '2', 1)",
    "insert into output values (1, 1, 1), (2, 1, 3), (3, 2, 1), (4, 3, 3), (5, 4, 2)",
    "insert into product_group values (1, 'Витамины А'), (2, 'Молочные'), (3, 'Премиксы витаминов')",
    "insert into products values (1, 'Молоко', 2), (2, 'Ретинол', 1), (3, 'Аскорбинка', 3), (4, 'Капуста', 2)",
    "insert into vitamin values (1, 'B1'), (2, 'C')",
    "insert into recipes values (1, 1, 4, 0, 0, 0, null), (2, 1, 1, 0, 0, 0, 'разбавить'), (3, 1, 2, -1, 0, 0, null),"
    " (4, 1, 3, 0, -1, 0, null), (5, 1, 2, 0, 0, -1, null), (6, 1, 1, null, null, null, null)",
    "insert into days values (1, 'День 1', 1), (2, 'День 2', 1), (3, 'День 1', 2)",
    "insert into norms values (1, '12 Мясо'), (2, 'Хлеб'), (3, '12 Мясо')",
    "insert into storages values (1, 'Основной'), (2, 'Овощной')",
    "insert into INF values (1, 0, null)",
    "insert into menutr_point1 values (1, 7, 3), (2, 7, 3), (3, 8, 1)",
    "insert into menutr values (1, '2024-03-05', 0), (2, '2024-03-06', -1)",
    "insert into menutm values (1, 1, 10), (2, 2, 10)",
    "insert into ed_izmer values (1, 'кг')",
    "insert into valuta values (1, 'руб.', -1)",
};

// Turns a list into "text=data;text=data", so one comparison covers texts, data and order. An
// empty list gives an empty string, while a single item without text would still give "=0".
// Nothing is escaped: a text holding ";" or "=" would be ambiguous.
QString describe(const QList<core::ComboItem> &items)
{
    QStringList out;
    for (const core::ComboItem &i : items)
        out << i.text + QLatin1Char('=') + QString::number(i.itemData);
    return out.join(QLatin1Char(';'));
}

// Builds a new database on every call and hands its ownership to the caller, so changes made by
// one test cannot reach another. The schema must run first because the rows are inserted into its
// tables.
std::unique_ptr<dao::Database> fixture()
{
    auto db = dao::Database::openMemory();
    run(*db, kSchema);
    run(*db, kRows);
    return db;
}

}  // namespace

class CoreDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for each row of a
    // data-driven one. A test that leaves a database set in core, even by failing halfway,
    // therefore does not affect the next.
    void init() { core::resetState(); }
    void cleanup() { core::resetState(); }

    void lookupValueAnswers();
    void lookupValueWithoutDatabase();
    void countRecords();
    // Qt Test pairs a slot with its data by name: storeLongQuerySplits runs once for every row
    // added in storeLongQuerySplits_data. Renaming one without the other breaks the pair.
    void storeLongQuerySplits_data();
    void storeLongQuerySplits();
    void storeLongQuerySkipsExistingName();
    void nextDocumentNumber_data();
    void nextDocumentNumber();
    void nextDayMenuNumberRestartsEachYear();
    void sqlLists_data();
    void sqlLists();
    void editedLineLeftOutUnlessCopy();
    void receivableOrders();
    void warehouseListWithAll();
    void fixedListsReadOptions();
    void optionsFromInfRow_data();
    void optionsFromInfRow();
    void optionsKeptForEachOpenDatabase();
    void stockListAndItsViews();
    void listWithoutSqlFillsNothing();
    void everySqlListRunsOnANewDatabase();
    void saveFailureSaysWhatFailed_data();
    void saveFailureSaysWhatFailed();
};

void CoreDatabaseTest::lookupValueAnswers()
{
    auto db = dao::Database::openMemory();
    run(*db, {"create table t(id integer primary key, name varchar(50), n integer)",
              "insert into t values (1, 'Сыр \"Р\"', null), (2, 'b', 5)"});
    // No matching row answers with an empty text that is valid and not null. Null is kept for a
    // field that was found and holds null, as the lookup of n in row 1 shows.
    const QVariant none = core::LookupValue(*db, "select * from t where id = ?", "name", {99});
    QVERIFY(none.isValid() && !none.isNull());
    QCOMPARE(none.toString(), QString());
    const QVariant null = core::LookupValue(*db, "select * from t where id = ?", "n", {1});
    QVERIFY(null.isNull());
    // A misspelt field and a missing table also answer with the empty text, so through LookupValue
    // a caller cannot tell them from a missing row.
    QCOMPARE(core::LookupValue(*db, "select * from t where id = ?", "nname", {1}).toString(), QString());
    QVERIFY(!core::LookupValue(*db, "select * from t where id = ?", "nname", {1}).isNull());
    QCOMPARE(core::LookupValue(*db, "select * from nosuch", "id").toString(), QString());
    QCOMPARE(core::LookupValue(*db, "select * from t where id = ?", "n", {2}).toLongLong(), 5);
    // A value with a double quote is found through its bound parameter.
    QCOMPARE(core::LookupValue(*db, "select id from t where name = ?", "id", {"Сыр \"Р\""}).toLongLong(), 1);
    QCOMPARE(core::LookupValue(*db, "select id from t order by id", "ID").toLongLong(), 1);  // field case ignored
    // The variant for new code tells the empty answers apart.
    using O = core::Lookup::Outcome;
    QCOMPARE(core::readValue(*db, "select * from t where id = ?", "name", {99}).outcome, O::NoRow);
    QCOMPARE(core::readValue(*db, "select * from t where id = ?", "nname", {1}).outcome, O::NoField);
    const core::Lookup failed = core::readValue(*db, "select * from nosuch", "id");
    QCOMPARE(failed.outcome, O::Failed);
    QVERIFY(!failed.error.isEmpty());
    // found() is about the row and the field, not the content: a null stored in n still counts as
    // found, and the value itself has to be tested for null.
    const core::Lookup found = core::readValue(*db, "select * from t where id = ?", "n", {1});
    QVERIFY(found.found());
    QVERIFY(found.value.isNull());
}

void CoreDatabaseTest::lookupValueWithoutDatabase()
{
    // init() has just reset core, so no database is set. The forms without a database argument
    // must then answer as for an empty result, empty text or 0, rather than fail.
    QVERIFY(!core::database());
    const QVariant v = core::LookupValue("select 1 as a", "a");
    QVERIFY(!v.isNull());
    QCOMPARE(v.toString(), QString());
    QCOMPARE(core::CountRecords("select 1"), 0);
    // Ownership of the database passes to core here. From now on the short forms read from it,
    // until CloseDatabase() makes database() null again.
    core::setDatabase(dao::Database::openMemory());
    QCOMPARE(core::LookupValue("select 7 as a", "a").toLongLong(), 7);
    core::CloseDatabase();
    QVERIFY(!core::database());
}

void CoreDatabaseTest::countRecords()
{
    auto db = dao::Database::openMemory();
    run(*db, {"create table t(id integer primary key)"});
    QCOMPARE(core::CountRecords(*db, "select * from t"), 0);
    // The integer primary key numbers the rows 1 to 25, so "id > 20" below matches 21 to 25, which
    // is 5 rows.
    for (int i = 0; i < 25; ++i)
        db->execute("insert into t default values");
    QCOMPARE(core::CountRecords(*db, "select * from t"), 25);
    QCOMPARE(core::CountRecords(*db, "select * from t where id > ?", {20}), 5);
    // A query that fails counts 0, the same as one without rows.
    QCOMPARE(core::CountRecords(*db, "select * from nosuch"), 0);
}

namespace {

// One part of a union: a query of one row, padded to about `length` characters.
QString part(int n, int length)
{
    // The padding sits inside a condition comparing a run of x with an empty text, which is true,
    // so the part yields its one row. For 3000 the start takes 28 characters, the padding 2962 and
    // the end 8: 2998 in all. A length that leaves no padding would make the condition false and
    // lose the row.
    QString p = QStringLiteral("select %1 as a from t where '").arg(n);
    const QString pad(std::max(0, length - int(p.size()) - 10), QLatin1Char('x'));
    return p + pad + QStringLiteral("' <> '' ");
}

}  // namespace

void CoreDatabaseTest::storeLongQuerySplits_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("partLength");
    // The number of rows expected from each stored query, in order. As every part gives one row,
    // {3, 1} means that three parts went into the first query and one into the second.
    QTest::addColumn<QList<int>>("rowsPerQuery");
    QTest::newRow("empty") << 0 << 0 << QList<int>{};
    QTest::newRow("short: one query") << 2 << 1000 << QList<int>{2};
    // Two parts with "union all " between them take 6006 characters and three take 9014. The third
    // still joins the first query, and a cut falls between parts, not inside one. The fourth part
    // in the next case starts a new query.
    QTest::newRow("three of 3000: head grows past the limit") << 3 << 3000 << QList<int>{3};
    QTest::newRow("four of 3000") << 4 << 3000 << QList<int>{3, 1};
    QTest::newRow("seven of 3000") << 7 << 3000 << QList<int>{3, 3, 1};
    // A single part has no place to be cut and is stored whole, however long it is.
    QTest::newRow("one part longer than the limit") << 1 << 9000 << QList<int>{1};
}

void CoreDatabaseTest::storeLongQuerySplits()
{
    QFETCH(int, parts);
    QFETCH(int, partLength);
    QFETCH(QList<int>, rowsPerQuery);
    auto db = dao::Database::openMemory();
    run(*db, {"create table t(id integer primary key)", "insert into t values (1)"});
    QStringList texts;
    for (int i = 1; i <= parts; ++i)
        texts << part(i, partLength);
    const QString sql = texts.join(QStringLiteral("union all "));
    // The counter goes in as the last number used and comes out as the last number taken. The
    // first query is therefore zapr6, and two stored queries leave the counter at 7.
    int counter = 5;  // the numbers up to 5 are in use already
    core::StoreLongQuery(*db, sql, counter);
    QCOMPARE(counter, 5 + int(rowsPerQuery.size()));
    QList<qlonglong> all;
    for (int q = 0; q < rowsPerQuery.size(); ++q) {
        dao::Recordset rs = db->snapshot(QStringLiteral("select * from zapr%1").arg(6 + q));
        int rows = 0;
        // The comma expression advances the recordset and the row count together, while the body
        // collects the values of all queries into one list.
        for (; !rs.eof(); rs.moveNext(), ++rows)
            all << rs.value(0).toLongLong();
        QCOMPARE(rows, rowsPerQuery.at(q));
    }
    // Every part stored once, in the order of the text.
    QList<qlonglong> expected;
    for (int i = 1; i <= parts; ++i)
        expected << i;
    QCOMPARE(all, expected);
    if (parts > 0 && sql.size() <= 7300)
        QVERIFY(db->hasQuery(QStringLiteral("zapr6")));
    // The next number after the last stored query must be unused. For the empty text this is zapr6
    // itself, which shows that nothing was stored and the counter stayed at 5.
    QVERIFY(!db->hasQuery(QStringLiteral("zapr%1").arg(6 + rowsPerQuery.size())));
}

void CoreDatabaseTest::storeLongQuerySkipsExistingName()
{
    auto db = dao::Database::openMemory();
    run(*db, {"create table t(id integer primary key)", "insert into t values (1)"});
    db->createQuery("zapr1", "select 100 as a");
    int counter = 0;
    // The text makes two queries. Parts 1 to 3 would become zapr1, but that name exists, so the
    // old query stays and still gives 100. Part 4 goes to zapr2 and gives 4.
    core::StoreLongQuery(*db, part(1, 3000) + "union all " + part(2, 3000) + "union all " + part(3, 3000)
                                  + "union all " + part(4, 3000), counter);
    QCOMPARE(counter, 2);  // the number of the skipped query stays used
    QCOMPARE(db->scalar("select a from zapr1").toLongLong(), 100);
    QCOMPARE(db->scalar("select a from zapr2").toLongLong(), 4);
}

void CoreDatabaseTest::nextDocumentNumber_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rows");  // id|number|date in the kind's table
    QTest::addColumn<QString>("expected");
    const QDate today(2024, 6, 15);
    Q_UNUSED(today);
    // The year of the asked date, 2024, decides which documents count. The only one here is from
    // 2023, so numbering starts at 1.
    QTest::newRow("first of the year") << kind::Receipts << QStringList{"1|15|2023-12-30"} << "1";
    // The last created document is the one with the highest id, whatever its date. Id 2 carries
    // number 5, so 6 is proposed although 12 exists and has a later date.
    QTest::newRow("last created, not highest") << kind::Receipts << QStringList{"1|12|2024-02-01", "2|5|2024-01-10"} << "6";
    // The highest id carries 5. Both 6 and 7 are taken in the same year, so the search goes on to
    // 8.
    QTest::newRow("taken numbers skipped") << kind::Receipts << QStringList{"1|6|2024-02-01", "2|7|2024-02-02", "3|5|2024-01-10"}
                                           << "8";
    // Number 3 leads to 4. The other document numbered 4 is dated 2023 and does not block it.
    QTest::newRow("taken in an earlier year is free") << kind::Receipts << QStringList{"1|4|2023-05-01", "2|3|2024-01-10"} << "4";
    // Only the leading digits are counted up and the rest is kept: 15-А leads to 16-А, which is
    // taken, and so to 17-А.
    QTest::newRow("suffix") << kind::Receipts << QStringList{"1|16-А|2024-01-01", "2|15-А|2024-01-02"} << "17-А";
    // The result keeps the width of the old number: 0099 becomes 0100, not 100.
    QTest::newRow("zeros kept") << kind::Orders << QStringList{"1|0099|2024-03-01"} << "0100";
    // A newest number of blanks counts as no number. The answer is 1, and the older 7 is not used
    // as a fallback.
    QTest::newRow("blank newest") << kind::WriteOffs << QStringList{"1|7|2024-03-01", "2|  |2024-03-02"} << "1";
    // Without leading digits the count starts from nothing and the whole old text follows as the
    // suffix, so the 15 after the letter is not increased.
    QTest::newRow("letters first") << kind::Receipts << QStringList{"1|А-15|2024-03-01"} << "1А-15";
    // From 1" the next is 2", which is taken, so 3" is proposed. The quote has to survive the
    // lookup as plain data for the taken number to be noticed.
    QTest::newRow("quote in a number is looked up")
        << kind::Receipts << QStringList{"1|2\"|2024-03-01", "2|1\"|2024-03-02"} << "3\"";
    QTest::newRow("kind 22 numbers expense documents by ddate")
        << kind::Expense << QStringList{"1|9|2024-04-01", "2|30|2023-04-01"} << "10";
    // The document is later than midnight of 31 December and must still belong to 2024. A
    // comparison with the bare last date would miss it and propose 1.
    QTest::newRow("time of day on the last day counts") << kind::WriteOffs << QStringList{"1|41|2024-12-31 18:30:00"} << "42";
    QTest::newRow("next year's document does not count") << kind::Orders << QStringList{"1|3|2025-01-01"} << "1";
}

void CoreDatabaseTest::nextDocumentNumber()
{
    // The fetched variable hides the namespace alias kind inside this function, which is why the
    // tables below are keyed by plain numbers.
    QFETCH(int, kind);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    auto db = fixture();
    const QHash<int, QPair<QString, QString>> tables = {{22, {"expence_docum", "ddate"}},
                                                        {24, {"receipt", "rdate"}},
                                                        {25, {"spisanie", "wdate"}},
                                                        {28, {"orders", "odate"}}};
    // A kind without an entry in the table gives two empty names and the insert below then fails,
    // so a new kind in the data needs an entry here as well.
    const auto t = tables.value(kind);
    for (const QString &r : rows) {
        const QStringList f = r.split(QLatin1Char('|'));
        // Table and date column are put into the text because names cannot be bound. The values
        // are bound, so quotes and blanks in a number arrive unchanged.
        db->execute(QStringLiteral("insert into %1(id, \"№docum\", %2) values (?, ?, ?)").arg(t.first, t.second),
                    {f.at(0).toInt(), f.at(1), f.at(2)});
    }
    QCOMPARE(core::NextDocumentNumber(*db, kind, QDate(2024, 6, 15)), expected);
}

void CoreDatabaseTest::nextDayMenuNumberRestartsEachYear()
{
    auto db = fixture();
    // For 2024 the highest id is 3 with number 4, which gives 5, although menu 2 has a later date.
    // 2025 has no menu and starts at 1. For 2023 the answer is 16: a menu of 31 December counts
    // even when the asked day is in February.
    run(*db, {"insert into day_menu values (1, '15', '2023-12-31'), (2, '3', '2024-01-09'), (3, '4', '2024-01-08')"});
    QCOMPARE(core::NextDayMenuNumber(*db, QDate(2024, 2, 1)), QStringLiteral("5"));
    QCOMPARE(core::NextDayMenuNumber(*db, QDate(2025, 2, 1)), QStringLiteral("1"));
    QCOMPARE(core::NextDayMenuNumber(*db, QDate(2023, 2, 1)), QStringLiteral("16"));
    // A read that fails proposes nothing: the number is not taken for free.
    auto empty = dao::Database::openMemory();
    // This database has no tables at all, so the very first read fails and the error reaches the
    // caller.
    QVERIFY_THROWS_EXCEPTION(dao::Error, core::NextDayMenuNumber(*empty, QDate(2024, 2, 1)));
    QVERIFY_THROWS_EXCEPTION(dao::Error, core::NextDocumentNumber(*empty, kind::Receipts, QDate(2024, 2, 1)));
    // The same when only the "is this number taken" read fails.
    // (Reading the number of menu 2 fails; the last menu, 3, is read alone.)
    run(*db, {"alter table day_menu rename to day_menu_kept",
              "create view day_menu as select id, iif(id = 2, json(nom || ' x'), nom) as nom, ddate from day_menu_kept"});
    // The view makes the number of menu 2 into "3 x", which json() rejects when that row is read.
    // Menu 3 still reads as 4, so the failure comes from checking whether 5 is taken and must not
    // pass for "free".
    QVERIFY_THROWS_EXCEPTION(dao::Error, core::NextDayMenuNumber(*db, QDate(2024, 2, 1)));
}

void CoreDatabaseTest::sqlLists_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<core::ListArgs>("args");
    QTest::addColumn<QString>("expected");
    const core::ListArgs none;
    QTest::newRow("0 categories by name") << 0 << none << "Гарниры=2;Напитки=3;Супы=1";
    // Type 2 has status 0 and is left out; the other two have -1.
    QTest::newRow("1 consumer types on allowance") << 1 << none << "Гости=3;Дети=1";
    // The text is name, number and second number joined by single spaces. A null leaves its place
    // empty, hence two spaces in "Каша  7" and one at the end of "Компот 3 ".
    QTest::newRow("10 dish names with numbers") << 10 << none << "Борщ 1 2=4;Каша  7=2;Компот 3 =3;Щи 12 5=1";
    QTest::newRow("11 days of the menu type") << 11 << core::ListArgs{.daysMenuTypeId = 1} << "День 1=1;День 2=2";
    QTest::newRow("11 no menu type gives none") << 11 << core::ListArgs{.daysMenuTypeId = -1} << "";
    // The item data is the number the name starts with, not the id, and 0 when there is none. The
    // name stored twice is listed once.
    QTest::newRow("12 leading number of the group name") << 12 << none << "12 Мясо=12;Хлеб=0";
    QTest::newRow("13 days of a menu type") << 13 << core::ListArgs{.id1 = 1} << "День 1=1;День 2=2";
    // Vitamins come first, then the products of groups 1 and 3, whose names hold the word in
    // different places and cases. The data 2 appears twice, once for a vitamin and once for a
    // product, so it does not identify an item of this list by itself.
    QTest::newRow("14 vitamins, then products of every vitamin group")
        << 14 << none << "B1=1;C=2;Ретинол=2;Аскорбинка=3";
    // Season 3 and season 9 add a text in brackets; 0 and null add nothing.
    QTest::newRow("19 menu types with seasons")
        << 19 << none << "Диета=3;Летнее=2;Осеннее (летне-осенний)=4;Основное (весенний)=1";
    QTest::newRow("21 dishes of a category") << 21 << core::ListArgs{.categoryId = 1} << "Борщ 1 2=4;Щи 12 5=1";
    QTest::newRow("22 consumer types of a menu type") << 22 << core::ListArgs{.menuTypeId = 1} << "Дети=1";
    QTest::newRow("24 comment keeps ItemData 0") << 24 << core::ListArgs{.rowId = 2} << "разбавить=0";
    QTest::newRow("27 menu types of a grouping")
        << 27 << core::ListArgs{.grouping = 2} << "Диета=3;Осеннее (летне-осенний)=4;Основное (весенний)=1";
    QTest::newRow("37 dishes of the chosen category") << 37 << core::ListArgs{.categoryId = 2} << "Каша  7=2";
    // Working copy 7 has two lines for consumer type 3, which is listed once. The two fixed rows
    // have data 0 and stay even when no copy is given, as the next case shows.
    QTest::newRow("41 fixed rows first") << 41 << core::ListArgs{.id2 = 7}
                                         << "Все довольствующиеся=0;По типам довольствующихся=0;Гости=3";
    QTest::newRow("41 without a working copy") << 41 << none
                                               << "Все довольствующиеся=0;По типам довольствующихся=0";
    // The approved menu leads although its id is higher, because its status is -1 and that of the
    // other is 0.
    QTest::newRow("42 approved before drafts") << 42 << core::ListArgs{.dayMenuId = 10}
                                               << "06.03.2024 (Утверждено)=2;05.03.2024 (Черновик)=1";
    QTest::newRow("45 dishes of a category but the copied one")
        << 45 << core::ListArgs{.categoryId = 1, .excludedId = 4} << "Щи 12 5=1";
    QTest::newRow("49 products but one") << 49 << core::ListArgs{.id1 = 1} << "Аскорбинка=3;Капуста=4;Ретинол=2";
    // A dish belongs to a menu type through output and the consumer type. Menu type 1 has consumer
    // types 1 and 2, which lead to dishes 1, 2 and 4; type 2 counts here despite its status 0.
    QTest::newRow("52 dishes of a menu type, each once")
        << 52 << core::ListArgs{.id1 = 1} << "Борщ 1 2=4;Каша  7=2;Щи 12 5=1";
    QTest::newRow("53 dishes of a category in a menu type")
        << 53 << core::ListArgs{.id1 = 1, .categoryId = 1} << "Борщ 1 2=4;Щи 12 5=1";
    QTest::newRow("54 categories with dishes of a menu type") << 54 << core::ListArgs{.id1 = 2} << "Напитки=3;Супы=1";
    // Here id1 is the day to leave out and daysMenuTypeId the menu type whose days are listed.
    QTest::newRow("55 other days of the menu type")
        << 55 << core::ListArgs{.id1 = 1, .daysMenuTypeId = 1} << "День 2=2";
    QTest::newRow("61 menu types of a grouping but the copied one")
        << 61 << core::ListArgs{.grouping = 2, .excludedId = 1} << "Диета=3;Осеннее (летне-осенний)=4";
    // A failing query looks like an empty list to a caller of lookupListItems; readLookupList is
    // the call that reports the failure.
    QTest::newRow("33 missing field fills nothing") << 33 << none << "";
    QTest::newRow("62 missing table fills nothing") << 62 << none << "";
}

void CoreDatabaseTest::sqlLists()
{
    QFETCH(int, code);
    QFETCH(core::ListArgs, args);
    QFETCH(QString, expected);
    auto db = fixture();
    QCOMPARE(describe(core::lookupListItems(db.get(), code, args)), expected);
}

// Approved orders not yet delivered; a delivered mark never written counts as not delivered.
void CoreDatabaseTest::receivableOrders()
{
    auto db = fixture();
    // Order 2 has neither a delivered mark nor a supplier and must stay, with the place of the
    // supplier empty. Order 3 is delivered and order 4 is not approved, so both drop out.
    run(*db, {"insert into supplier values (1, 'Овощебаза')",
              "insert into orders values (1, '5', '2024-03-01', -1, 0, 1), (2, '6', '2024-03-02', -1, null, null),"
              " (3, '7', '2024-03-03', -1, -1, 1), (4, '8', '2024-03-04', 0, 0, 1)"});
    QCOMPARE(describe(core::lookupListItems(db.get(), 17)),
             QStringLiteral("01.03.2024 Овощебаза  №5=1;02.03.2024   №6=2"));
}

void CoreDatabaseTest::editedLineLeftOutUnlessCopy()
{
    auto db = fixture();
    core::ListArgs args{.cardId = 1, .rowId = 1, .copy = false};
    // Variant (3) and comment (4) lines never; the nested card (5) by its dish name.
    QCOMPARE(describe(core::lookupListItems(db.get(), 23, args)), QStringLiteral("Молоко=2;Молоко=6;Каша=5"));
    args.copy = true;
    QCOMPARE(describe(core::lookupListItems(db.get(), 23, args)), QStringLiteral("Капуста=1;Молоко=2;Молоко=6;Каша=5"));
    // List 46 leaves out only the edited line, variants and comments included:
    // every line by the product of its key, then by the dish of its key.
    args.rowId = 2;
    QStringList all46 = describe(core::lookupListItems(db.get(), 46, args)).split(QLatin1Char(';'));
    all46.sort();
    QCOMPARE(all46.join(QLatin1Char(';')),
             QStringLiteral("Аскорбинка=4;Борщ=1;Капуста=1;Каша=3;Каша=5;Компот=4;Молоко=6;Ретинол=3;Ретинол=5;Щи=6"));
}

void CoreDatabaseTest::warehouseListWithAll()
{
    auto db = fixture();
    const core::ListArgs withAll{.withAll = true};
    QCOMPARE(describe(core::lookupListItems(db.get(), 26, withAll)), QStringLiteral("Все склады=0;Основной=1;Овощной=2"));
    auto empty = dao::Database::openMemory();
    // The fixed first row does not depend on the read: it is there even when the table storages
    // does not exist.
    QCOMPARE(describe(core::lookupListItems(empty.get(), 26, withAll)), QStringLiteral("Все склады=0"));
    QCOMPARE(describe(core::lookupListItems(db.get(), 26)), QStringLiteral("Основной=1;Овощной=2"));
}

void CoreDatabaseTest::saveFailureSaysWhatFailed_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // This text carries the error code before the message, as in "275 отказ", and names the
    // document. The other text below has neither.
    const QString changed = QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в документе. "
                                           "Ошибка: ");
    const QString unsaved = QStringLiteral("Возникла ошибка при сохранении данных: данные не сохранены. ");
    QTest::newRow("a refused value") << 275 << changed + QStringLiteral("275 отказ");
    // For a full disk the message of the error is replaced by an explanation of what to do, so
    // "отказ" does not appear in it.
    QTest::newRow("a full disk") << 13
                                 << unsaved + QStringLiteral("Недостаточно места на диске: база данных не может быть "
                                                             "записана. Освободите место на диске и повторите действие.");
    QTest::newRow("a write error") << 778 << unsaved + QStringLiteral("отказ");
    QTest::newRow("a damaged file") << 11 << unsaved + QStringLiteral("отказ");
    QTest::newRow("a replaced file") << int(dao::Error::FileReplacedCode) << unsaved + QStringLiteral("отказ");
}

// A save the database refused asks the user to look whether the data
// changed; a full disk or a failing file changed no data, and its message
// says only that nothing was saved, and why.
void CoreDatabaseTest::saveFailureSaysWhatFailed()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(core::saveFailureText(QStringLiteral("документе"), dao::Error(QStringLiteral("отказ"), code)), text);
}

void CoreDatabaseTest::fixedListsReadOptions()
{
    auto db = fixture();
    // The option eatings is null in the fixture and counts as no, so the second entry is absent.
    QCOMPARE(describe(core::lookupListItems(db.get(), 20)), QStringLiteral("категориям блюд=1"));  // null option
    QCOMPARE(describe(core::lookupListItems(db.get(), 252)),
             QStringLiteral("По плановой цене продуктов=0;По плановой цене тех.карт=1"));
    QCOMPARE(core::lookupListItems(db.get(), 254).size(), 1);
    QCOMPARE(describe(core::lookupListItems(db.get(), 255)), QStringLiteral("Брутто=0;Нетто=1;Брутто/Нетто=2"));
    // With the warehouse option on, list 252 gets a new first entry and the others move down: the
    // planned product price is 0 without it and 1 with it. A stored value of this list has a
    // meaning only together with the option. The update shows at once, because the lists here read
    // the given database.
    db->execute("update INF set VestSkl = -1, eatings = -1");
    QCOMPARE(describe(core::lookupListItems(db.get(), 20)), QStringLiteral("категориям блюд=1;приемам пищи=2"));
    QCOMPARE(describe(core::lookupListItems(db.get(), 252)),
             QStringLiteral("По последней поставке=0;По плановой цене продуктов=1;По плановой цене тех.карт=2"));
    QCOMPARE(core::lookupListItems(db.get(), 254).size(), 2);
    QCOMPARE(describe(core::lookupListItems(db.get(), 101)),
             QStringLiteral("Меню-требование №299=1;Меню-требование №299-мех=0;Меню-требование по ОКУД 0504202=2"));
    QCOMPARE(core::lookupListItems(db.get(), 102).size(), 31);
    // Months are counted from 0, so December has data 11.
    QCOMPARE(core::lookupListItems(db.get(), 103).last(), (core::ComboItem{QStringLiteral("Декабрь"), 11}));
    // Without a database the short forms.
    QCOMPARE(core::lookupListItems(nullptr, 252).size(), 2);
}

void CoreDatabaseTest::optionsFromInfRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("norms");
    QTest::addColumn<bool>("warehouse");
    QTest::addColumn<bool>("byMeals");
    QTest::addColumn<int>("legalAct");
    QTest::addColumn<double>("markup");
    QTest::addColumn<int>("week");
    QTest::addColumn<bool>("dishListByConsumerType");
    // Untyped columns keep a text as text, as a damaged or imported row may.
    QTest::newRow("null") << "null, null, null, null, null, null, null" << false << false << false << 0 << 0.0 << 1 << false;
    QTest::newRow("empty texts") << "'', ' ', '', '', '', '', ''" << false << false << false << 0 << 0.0 << 1 << false;
    QTest::newRow("yes") << "-1, -1, -1, 4, 12.5, 0, -1" << true << true << true << 4 << 12.5 << 0 << true;
    QTest::newRow("no") << "0, 0, 0, 1, 0, 2, 0" << false << false << false << 1 << 0.0 << 2 << false;
    // Texts are read like numbers: blanks around them are ignored, a decimal comma is accepted,
    // and both '-1' and '1' mean yes.
    QTest::newRow("texts") << "'-1', '1', '0', ' 3 ', '12,5', '2', '-1'" << true << true << false << 3 << 12.5 << 2 << true;
}

void CoreDatabaseTest::optionsFromInfRow()
{
    QFETCH(QString, row);
    auto db = dao::Database::openMemory();
    run(*db, {"create table INF(IDLU integer primary key, norms, VestSkl, eatings, NewSanpin, NACEN_PR, \"5week\", Galka)",
              "insert into INF values (1, " + row + ")"});
    const core::ProgramOptions o = core::readOptions(db.get());
    QTEST(o.useNorms, "norms");
    QTEST(o.warehouse, "warehouse");
    QTEST(o.byMeals, "byMeals");
    QTEST(o.legalAct, "legalAct");
    QTEST(o.markupPercent, "markup");
    QTEST(o.workingWeek, "week");
    QTEST(o.dishListByConsumerType, "dishListByConsumerType");
    // The lists and the options agree on every row.
    QCOMPARE(core::lookupListItems(db.get(), 254).size(), o.warehouse ? 2 : 1);
    QCOMPARE(core::lookupListItems(db.get(), 20).size(), o.byMeals ? 2 : 1);
}

void CoreDatabaseTest::optionsKeptForEachOpenDatabase()
{
    // Gives a fixture whose warehouse option is the given value, ready to be handed over to core.
    auto open = [](int warehouse) {
        auto db = fixture();
        db->execute("update INF set VestSkl = ?", {warehouse});
        return db;
    };
    core::setDatabase(open(-1));
    QVERIFY(core::options().warehouse);
    // Changes the row behind the options already read. The old answer must stay until
    // reloadOptions() is called.
    core::database()->execute("update INF set VestSkl = 0");
    QVERIFY(core::options().warehouse);  // read once, not on every use
    core::reloadOptions();
    QVERIFY(!core::options().warehouse);
    // Another database brings its own options without a reload.
    core::setDatabase(open(-1));
    QVERIFY(core::options().warehouse);
    core::setDatabase(open(0));
    QVERIFY(!core::options().warehouse);
    core::CloseDatabase();
    // With no database open, options() still answers, with the warehouse off.
    QVERIFY(!core::options().warehouse);
}

void CoreDatabaseTest::stockListAndItsViews()
{
    auto db = fixture();
    run(*db, {
        "insert into storage values (1, 1, 10, 55.5, -1, null, null, 1, 1)",            // opening lot
        "insert into storage values (2, 4, 20, 12, 0, null, 1, 1, 1)",                  // approved receipt
        "insert into storage values (3, 4, 5, 13, 0, null, 2, 1, 1)",                   // draft receipt
        "insert into storage values (4, 1, 8, 60, 0, null, 3, 1, 1)",                   // received after the day
        "insert into receipt values (1, '', '2024-03-01', -1), (2, '7', '2024-03-02', 0),"
        " (3, '9', '2024-05-01', -1)",
        "insert into expence_docum values (1, '1', '2024-03-03', -1), (2, '2', '2024-03-04', 0)",
        "insert into expense values (1, 2, 2.5, 1), (2, 2, 4, 2)",
        "insert into spisanie values (1, '1', '2024-03-05 10:00:00', -1)",
        "insert into spisanie_point values (1, 1, 1.25, 1)",
    });
    db->createQuery("zapr1", "select 1 as a");
    db->createQuery("prihod", "select 0 as id");  // an older version of a view of the list
    const QDate day(2024, 4, 1);
    // The day decides what is in stock: on 1 April lot 4, received on 1 May, is not there yet, and
    // lot 3 is missing because its receipt is a draft.
    const QList<core::ComboItem> items = core::lookupListItems(db.get(), 15, {.today = day});
    QCOMPARE(describe(items),
             QStringLiteral("Капуста 01.03.2024  №б/н (2) количество = 17,5 кг по цене 12 руб.=2;"
                            "Молоко 01.01.1990- количество = 8,75 кг по цене 55,5 руб.=1"));
    // Products in stock: each product once, however many lots it has.
    QCOMPARE(describe(core::lookupListItems(db.get(), 8)), QStringLiteral("Капуста=4;Молоко=1"));
    // Only the list's own views were replaced; others stay.
    QVERIFY(db->hasQuery("zapr1"));
    for (const QString &name : core::stockQueryNames())
        QVERIFY2(db->hasQuery(name), qPrintable(name));
    // The view put in place above gave one row, so two rows prove that it was replaced.
    QCOMPARE(core::CountRecords(*db, "select * from prihod"), 2);
    // Views that cannot be rebuilt for another day are no list of that day's
    // stock: the read fails and the views stay as they were.
    db->execute("drop view sad");
    // A table now holds the name of one of the list's views, so that view cannot be created again.
    db->execute("create table sad (ename, ost, id_ed_izmer, id_product, lot_id, pname)");
    const core::LookupItems later = core::readLookupList(db.get(), 15, {.today = QDate(2024, 6, 1)});
    QVERIFY(later.failed());
    QVERIFY(later.items.isEmpty());
    // On 1 June lot 4 would be in stock as well. The count of 2 shows that the view was not left
    // rebuilt for the new day when a later step failed.
    QCOMPARE(core::CountRecords(*db, "select * from prihod"), 2);
}

void CoreDatabaseTest::listWithoutSqlFillsNothing()
{
    auto db = fixture();
    // These codes have no list behind them. They must give an empty list without an error, and the
    // message names the code that did not.
    for (int code : {31, 47, 48, 50, 63, 100, 104, 249})
        QVERIFY2(core::lookupListItems(db.get(), code).isEmpty(), qPrintable(QString::number(code)));
}

void CoreDatabaseTest::everySqlListRunsOnANewDatabase()
{
    // Every list query names tables and fields of the real schema; only the
    // lists over tables or fields that no database holds fail (and fill nothing).
    TestEnvironment env;
    PromptScript prompts;
    const QString path = env.filePath(QStringLiteral("lists.db"));
    QVERIFY(db::OpenAndVerifyDatabase(path, true));
    QVERIFY(db::OpenAndVerifyDatabase(path, false));
    auto db = dao::Database::open(path);
    QVERIFY(db);
    // The loop runs the list queries directly, without the step that builds the stock views for a
    // list, so the views have to exist beforehand.
    core::PrepareStockQueries(*db, QDate(2024, 4, 1));
    // These codes are expected to fail. One that starts to run is reported too, so the set has to
    // follow the schema.
    const QList<int> missingSchema = {33, 35, 36, 56, 57, 62};
    QStringList failures;
    for (int code = 0; code <= 62; ++code) {
        const std::optional<core::ListQuery> q = core::ComboListQuery(code, {.id1 = 1, .id2 = 1, .whereText = QStringLiteral(" and id > 0")});
        QVERIFY(q);
        if (q->sql.isEmpty())
            continue;
        QString error;
        try {
            dao::Recordset rs = db->snapshot(q->sql, q->params);
            // Field names are checked on the result's columns, so empty tables are enough. List 24
            // is exempt from the key check because its items keep data 0.
            if (code != 24 && rs.fieldIndex(q->keyField) < 0)
                error = QStringLiteral("no key field ") + q->keyField;
            else if (rs.fieldIndex(q->displayField) < 0)
                error = QStringLiteral("no display field ") + q->displayField;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Equal means a surprise in either direction: an unlisted code that failed, or a listed
        // one that ran. Code 33 without an error is reported as "33: runs".
        if (error.isEmpty() == missingSchema.contains(code))
            failures << QStringLiteral("%1: %2").arg(code).arg(error.isEmpty() ? QStringLiteral("runs") : error);
    }
    // The failures are gathered first, so one run shows every code that is wrong.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// Starts the tests without a GUI. The include that follows is needed because the class with
// Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(CoreDatabaseTest)
#include "tst_core_database.moc"
