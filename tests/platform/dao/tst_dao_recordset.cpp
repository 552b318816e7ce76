// Snapshots, updatable recordsets and the values they carry.
#include "platform/dao/dao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtTest/QTest>

using dao::FieldType;
using dao::TableDef;

namespace {

// Checks how recordsets read, convert, navigate and write rows, using a small products table. Each
// test calls makeDb for a private in-memory database, fills it and works through a snapshot, a
// table recordset or a dynaset. Tests that write read the result back through a separate query, so
// that the stored row is checked and not just the recordset's own copy. No state passes between
// tests, so one can run alone. A write goes from addNew or edit through setValue to update or
// cancelUpdate, and calls out of that order are expected to throw.
std::unique_ptr<dao::Database> makeDb()
{
    auto db = dao::Database::openMemory();
    TableDef t;
    t.name = QStringLiteral("products");
    // The columns cover the value kinds the tests carry. A column left out of an insert stays
    // null, which several counts below rely on; an id left out gets the next key, starting from 1.
    t.fields = {
        {QStringLiteral("id"), FieldType::Long, 4, 17},
        {QStringLiteral("pname"), FieldType::Text, 10, 2},
        {QStringLiteral("price"), FieldType::Double, 8, 1},
        {QStringLiteral("active"), FieldType::Boolean, 1, 1},
        {QStringLiteral("made"), FieldType::DateTime, 8, 1},
        {QStringLiteral("qty"), FieldType::Integer, 2, 1},
        {QStringLiteral("note"), FieldType::Memo, 0, 2},
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), QStringLiteral("+id"), true, true}};
    db->createTable(t);
    return db;
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test:
// it fills the table for the slot it is named after, which then runs once per row.
class DaoRecordsetTest : public QObject {
    Q_OBJECT
private slots:
    void valuesComeBackInTheirKind_data();
    void valuesComeBackInTheirKind();
    void nullIsNotEmptyText();
    void booleansAreStoredAsMinusOne();
    void navigation();
    void fieldsByNameIgnoringCaseAndAlias();
    void reservedKeyBeforeUpdate();
    void cancelledAddLeavesNoRowButUsesTheKey();
    void keysStayDistinctAcrossRecordsets();
    void editAndDeleteWriteThrough();
    void assignmentsConvertAsTheEngine_data();
    void assignmentsConvertAsTheEngine();
    void badAssignmentIsReported();
    void dynasetOnAQueryWithAlias();
    void readOnlyAndClosedRecordsetsRefuseWork();
};

void DaoRecordsetTest::valuesComeBackInTheirKind_data()
{
    // The field travels as text because the test builds its SQL from it. Both values are QVariant,
    // so one test body serves all column kinds.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    // Leading zeros show whether text that looks like a number was turned into one on the way.
    QTest::newRow("text stays text") << "pname" << QVariant(QStringLiteral("007")) << QVariant(QStringLiteral("007"));
    QTest::newRow("memo stays text") << "note" << QVariant(QStringLiteral("0012")) << QVariant(QStringLiteral("0012"));
    QTest::newRow("double") << "price" << QVariant(12.5) << QVariant(12.5);
    // An int goes in and a double must come out: the column decides the kind, not the value
    // written.
    QTest::newRow("whole double") << "price" << QVariant(3) << QVariant(3.0);
    // Whole numbers come back as qlonglong even from an Integer column, so the expected value has
    // to be spelled that way.
    QTest::newRow("integer") << "qty" << QVariant(-7) << QVariant(qlonglong(-7));
    // A DateTime column gives back a QDate, a QTime or a QDateTime, depending on which parts were
    // written. Code that reads one must be ready for all three.
    QTest::newRow("date") << "made" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << "made" << QVariant(QTime(7, 5, 9)) << QVariant(QTime(7, 5, 9));
    QTest::newRow("date and time") << "made" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 30)))
                                   << QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 30)));
    QTest::newRow("bool true") << "active" << QVariant(true) << QVariant(true);
    QTest::newRow("bool false") << "active" << QVariant(false) << QVariant(false);
}

void DaoRecordsetTest::valuesComeBackInTheirKind()
{
    QFETCH(QString, field);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    auto db = makeDb();
    // The column name is put in by arg() because SQL cannot bind a name; the value itself is bound
    // to the question mark.
    db->execute(QStringLiteral("INSERT INTO products (%1) VALUES (?)").arg(field), {written});
    auto rs = db->snapshot(QStringLiteral("SELECT * FROM products"));
    const QVariant v = rs.value(field);
    // The type is compared on its own because QVariant's equality lets numeric types match: an int
    // 3 equals a double 3.0, and a wrong kind would slip through the next line.
    QCOMPARE(v.typeId(), read.typeId());
    QCOMPARE(v, read);
    QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM products").arg(field)), read);
    // Through a stored query the kind is the same.
    db->createQuery(QStringLiteral("q"), QStringLiteral("SELECT p.%1 AS x FROM products p").arg(field));
    QCOMPARE(db->snapshot(QStringLiteral("SELECT x FROM q")).value(0), read);
}

void DaoRecordsetTest::nullIsNotEmptyText()
{
    auto db = makeDb();
    // QString("") is empty but not null, while a default QVariant is null. The two columns
    // therefore start out as opposites.
    db->execute(QStringLiteral("INSERT INTO products (pname, note) VALUES (?, ?)"), {QString(""), QVariant()});
    auto rs = db->snapshot(QStringLiteral("SELECT pname, note FROM products"));
    QVERIFY(!rs.value(QStringLiteral("pname")).isNull());
    // QCOMPARE treats an empty and a null QString as equal, so this line cannot tell them apart;
    // the isNull check before it does.
    QCOMPARE(rs.value(QStringLiteral("pname")).toString(), QString());
    QVERIFY(rs.value(QStringLiteral("note")).isNull());
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname IS NULL")).toInt(), 0);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE note IS NULL")).toInt(), 1);

    auto t = db->openTable(QStringLiteral("products"));
    // The recordset opens on its first row, here the sole one, so edit needs no move before it.
    // The edit then swaps the two states: the text becomes null and the null becomes empty text.
    t.edit();
    t.setValue(QStringLiteral("pname"), QVariant());
    t.setValue(QStringLiteral("note"), QStringLiteral(""));
    t.update();
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname IS NULL AND note = ''")).toInt(), 1);
}

void DaoRecordsetTest::booleansAreStoredAsMinusOne()
{
    auto db = makeDb();
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    rs.setValue(QStringLiteral("active"), true);
    rs.update();
    rs.addNew();
    // The Russian word for no is converted to false by setValue, and is stored as 0.
    rs.setValue(QStringLiteral("active"), QStringLiteral("Нет"));
    rs.update();
    // A bound bool must become -1 on this path too, not just when it goes through a recordset.
    db->execute(QStringLiteral("INSERT INTO products (active) VALUES (?)"), {true});
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE active = -1")).toInt(), 2);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE active = 0")).toInt(), 1);
    // The three rows hold -1, 0 and -1, which add up to -2. A yes stored as 1 would change the
    // sum.
    QCOMPARE(db->scalar(QStringLiteral("SELECT sum(active) FROM products")).toInt(), -2);
    // SQL's own true (1) is refused, so "= -1" finds every yes.
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("INSERT INTO products (active) VALUES (1)")));
    QVERIFY_THROWS_EXCEPTION(dao::Error, db->execute(QStringLiteral("UPDATE products SET active = true")));
    // Still two: neither refused statement added a row or changed one.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE active = -1")).toInt(), 2);
}

void DaoRecordsetTest::navigation()
{
    auto db = makeDb();
    for (int i = 1; i <= 3; ++i)
        db->execute(QStringLiteral("INSERT INTO products (qty) VALUES (?)"), {i});
    auto rs = db->snapshot(QStringLiteral("SELECT qty FROM products ORDER BY qty"));
    // The full count is known at once, without a moveLast first.
    QCOMPARE(rs.recordCount(), 3);
    QVERIFY(!rs.bof());
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(0).toInt(), 1);
    rs.moveLast();
    QCOMPARE(rs.value(0).toInt(), 3);
    // Positions count from zero, so the last of three rows is 2.
    QCOMPARE(rs.absolutePosition(), 2);
    // One step past the last row is allowed and leaves no current row: the position is -1 and
    // reading a value throws.
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(rs.absolutePosition(), -1);
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.value(0));
    // Stepping back from the end lands on the last row, not on the one before it.
    rs.movePrevious();
    QCOMPARE(rs.value(0).toInt(), 3);
    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.bof());
    // Setting a position also leads back from before the first row. Position 1 is the second row,
    // whose qty is 2.
    rs.setAbsolutePosition(1);
    QCOMPARE(rs.value(0).toInt(), 2);

    auto empty = db->snapshot(QStringLiteral("SELECT qty FROM products WHERE qty > 10"));
    // With no rows both ends are true at the same time, so a loop on eof does not run its body.
    QVERIFY(empty.eof());
    QVERIFY(empty.bof());
    QCOMPARE(empty.recordCount(), 0);
}

void DaoRecordsetTest::fieldsByNameIgnoringCaseAndAlias()
{
    auto db = makeDb();
    db->execute(QStringLiteral("INSERT INTO products (pname, qty) VALUES ('Чай', 2)"));
    // The three columns differ in how they are named: by the plain column, by a Cyrillic alias,
    // and by the column again without being read.
    auto rs = db->snapshot(QStringLiteral("SELECT p.pname, p.qty AS Количество, p.id FROM products AS p"));
    QCOMPARE(rs.value(QStringLiteral("PNAME")).toString(), QStringLiteral("Чай"));
    // A column answers to its bare name, to the alias of its table and to the real table name, in
    // any letter case.
    QCOMPARE(rs.value(QStringLiteral("p.pname")).toString(), QStringLiteral("Чай"));
    QCOMPARE(rs.value(QStringLiteral("products.PName")).toString(), QStringLiteral("Чай"));
    // Case is ignored for Cyrillic letters as well, which SQLite's built-in comparison does for
    // ASCII alone.
    QCOMPARE(rs.value(QStringLiteral("количество")).toInt(), 2);
    QCOMPARE(rs.fieldIndex(QStringLiteral("[pname]")), 0);
    // fieldIndex answers -1 for an unknown name, while value throws. Code that probes for a field
    // should use fieldIndex.
    QCOMPARE(rs.fieldIndex(QStringLiteral("nothing")), -1);
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.value(QStringLiteral("nothing")));

    // Here the dot is part of the column name itself. The full name must match, and so must the
    // part after the dot: qty finds "b.qty".
    auto dotted = db->snapshot(QStringLiteral("SELECT pname AS \"a.pname\", qty AS \"b.qty\" FROM products"));
    QCOMPARE(dotted.value(QStringLiteral("a.pname")).toString(), QStringLiteral("Чай"));
    QCOMPARE(dotted.value(QStringLiteral("qty")).toInt(), 2);
}

void DaoRecordsetTest::reservedKeyBeforeUpdate()
{
    auto db = makeDb();
    // The explicit id 41 moves the sequence on, so the next key is 42.
    db->execute(QStringLiteral("INSERT INTO products (id, pname) VALUES (41, 'x')"));
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    // The key can be read before the row is stored, so that dependent rows can refer to it.
    const qlonglong key = rs.value(QStringLiteral("id")).toLongLong();
    QCOMPARE(key, 42LL);
    rs.setValue(QStringLiteral("pname"), QStringLiteral("y"));
    // Another insert between addNew and update does not take the key.
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('z')"));
    // 42 is already reserved, so the plain insert gets 43 although no row 42 exists yet.
    QCOMPARE(db->lastInsertId(), 43LL);
    rs.update();
    QCOMPARE(rs.value(QStringLiteral("id")).toLongLong(), 42LL);  // the new row is current
    QCOMPARE(rs.value(QStringLiteral("pname")).toString(), QStringLiteral("y"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT pname FROM products WHERE id = 42")).toString(), QStringLiteral("y"));
    // The recordset counts the row it opened with and the one it added. The row inserted by
    // execute is in the table but not in this recordset.
    QCOMPARE(rs.recordCount(), 2);
}

void DaoRecordsetTest::cancelledAddLeavesNoRowButUsesTheKey()
{
    auto db = makeDb();
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    QCOMPARE(rs.value(QStringLiteral("id")).toLongLong(), 1LL);
    rs.setValue(QStringLiteral("pname"), QStringLiteral("gone"));
    // Cancelling drops the buffered values and ends the edit, but the key is not handed out again:
    // the next addNew gets 2.
    rs.cancelUpdate();
    QVERIFY(!rs.editing());
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toInt(), 0);
    rs.addNew();
    QCOMPARE(rs.value(QStringLiteral("id")).toLongLong(), 2LL);
    rs.update();
    QCOMPARE(db->scalar(QStringLiteral("SELECT id FROM products")).toLongLong(), 2LL);
}

void DaoRecordsetTest::keysStayDistinctAcrossRecordsets()
{
    auto db = makeDb();
    auto a = db->openTable(QStringLiteral("products"));
    // The name differs in case but means the same table, so both recordsets must draw from one key
    // sequence.
    auto b = db->openTable(QStringLiteral("PRODUCTS"));
    a.addNew();
    b.addNew();
    QCOMPARE(a.value(QStringLiteral("id")).toLongLong(), 1LL);
    QCOMPARE(b.value(QStringLiteral("id")).toLongLong(), 2LL);
    // The rows are stored in the opposite order to their keys. Each keeps the key reserved at
    // addNew.
    b.update();
    a.update();
    {
        // The inner scope destroys the recordset with its add still pending. No row is stored and
        // key 3 is not reused, so the insert after it gets 4.
        auto c = db->openTable(QStringLiteral("products"));
        c.addNew();  // key 3, given up with the recordset
        QCOMPARE(c.value(QStringLiteral("id")).toLongLong(), 3LL);
    }
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('x')"));
    QCOMPARE(db->lastInsertId(), 4LL);
    a.addNew();
    QCOMPARE(a.value(QStringLiteral("id")).toLongLong(), 5LL);
    a.setValue(QStringLiteral("id"), 10);  // a key given by hand moves the sequence on
    a.update();
    b.addNew();
    QCOMPARE(b.value(QStringLiteral("id")).toLongLong(), 11LL);
    b.update();
    // 3 was given up with its recordset and 5 was replaced by 10, hence the gaps. The inner query
    // sorts the ids, so that they are joined in order.
    QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM products ORDER BY id)")).toString(),
             QStringLiteral("1,2,4,10,11"));
}

void DaoRecordsetTest::editAndDeleteWriteThrough()
{
    auto db = makeDb();
    for (const char *n : {"a", "b", "c"})
        db->execute(QStringLiteral("INSERT INTO products (pname) VALUES (?)"), {QString::fromUtf8(n)});
    auto rs = db->openTable(QStringLiteral("products"));
    // The recordset opens on "a" with id 1; one step makes "b" with id 2 current.
    rs.moveNext();
    rs.edit();
    rs.setValue(QStringLiteral("pname"), QStringLiteral("B2"));
    QCOMPARE(rs.value(QStringLiteral("pname")).toString(), QStringLiteral("B2"));  // the edit buffer
    rs.update();
    // Row 2 must be changed in the table itself, not just in the recordset's copy.
    QCOMPARE(db->scalar(QStringLiteral("SELECT pname FROM products WHERE id = 2")).toString(), QStringLiteral("B2"));

    // Deleting in a loop visits every row once.
    rs.moveFirst();
    QStringList seen;
    while (!rs.eof()) {
        seen << rs.value(QStringLiteral("pname")).toString();
        if (seen.last() != QLatin1String("B2"))
            rs.deleteCurrent();
        // moveNext is needed after a deletion too, since deleting does not move on to the next row
        // by itself. Here "a" is deleted, "B2" is kept and "c" is deleted, and none is skipped.
        rs.moveNext();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("B2"), QStringLiteral("c")}));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toInt(), 1);

    // A row deleted behind the recordset's back is reported, not silently skipped.
    rs.moveFirst();
    db->execute(QStringLiteral("DELETE FROM products"));
    // edit and setValue still work, as they touch the recordset's copy alone. The loss shows in
    // update, which finds no row to write to.
    rs.edit();
    rs.setValue(QStringLiteral("qty"), 1);
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.update());
}

void DaoRecordsetTest::assignmentsConvertAsTheEngine_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("assigned");
    QTest::addColumn<QVariant>("stored");
    // Numbers in text are accepted with a comma or a point, and spaces around them are ignored.
    QTest::newRow("decimal comma") << "price" << QVariant(QStringLiteral("12,5")) << QVariant(12.5);
    QTest::newRow("decimal point") << "price" << QVariant(QStringLiteral(" 0.25 ")) << QVariant(0.25);
    // A half goes to the even neighbour: 2.5 becomes 2, and in the next row 3,5 becomes 4.
    // Ordinary rounding would give 3 for the first.
    QTest::newRow("integer rounds half even") << "qty" << QVariant(2.5) << QVariant(qlonglong(2));
    QTest::newRow("integer from text") << "qty" << QVariant(QStringLiteral("3,5")) << QVariant(qlonglong(4));
    QTest::newRow("Да") << "active" << QVariant(QStringLiteral("Да")) << QVariant(true);
    QTest::newRow("false") << "active" << QVariant(QStringLiteral("false")) << QVariant(false);
    // As text or as a number, 0 is false and -1 is true, matching how the column stores them.
    QTest::newRow("-1") << "active" << QVariant(QStringLiteral("-1")) << QVariant(true);
    QTest::newRow("0") << "active" << QVariant(0) << QVariant(false);
    // The day comes first: 05.03 is the 5th of March. The ISO form in the next row gives the same
    // date.
    QTest::newRow("russian date") << "made" << QVariant(QStringLiteral("05.03.2024")) << QVariant(QDate(2024, 3, 5));
    QTest::newRow("iso date") << "made" << QVariant(QStringLiteral("2024-03-05")) << QVariant(QDate(2024, 3, 5));
    // A plain number counts days, with day 0 on 30 December 1899, so 45356 is 5 March 2024. A
    // fraction is the part of the day: 0.75 of 24 hours is 18:00.
    QTest::newRow("day number") << "made" << QVariant(45356) << QVariant(QDate(2024, 3, 5));
    QTest::newRow("day number with hours") << "made" << QVariant(45356.75) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    QTest::newRow("date and time")
        << "made" << QVariant(QStringLiteral("05.03.2024 8:15")) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 15)));
    // A number turned into text is written with a decimal comma, as opposed to the point C++ would
    // print.
    QTest::newRow("number into text") << "pname" << QVariant(12.5) << QVariant(QStringLiteral("12,5"));
    QTest::newRow("text 007 kept") << "pname" << QVariant(QStringLiteral("007")) << QVariant(QStringLiteral("007"));
    QTest::newRow("null") << "price" << QVariant() << QVariant();
}

void DaoRecordsetTest::assignmentsConvertAsTheEngine()
{
    QFETCH(QString, field);
    QFETCH(QVariant, assigned);
    QFETCH(QVariant, stored);
    auto db = makeDb();
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    rs.setValue(field, assigned);
    // The conversion is done by setValue and not put off until update, so the edit buffer already
    // shows the value as it will be stored.
    QCOMPARE(rs.value(field), stored);
    rs.update();
    QCOMPARE(db->snapshot(QStringLiteral("SELECT * FROM products")).value(field), stored);
}

void DaoRecordsetTest::badAssignmentIsReported()
{
    auto db = makeDb();
    auto rs = db->openTable(QStringLiteral("products"));
    rs.addNew();
    // One pending row takes all the bad values in turn. 40000 is above 32767, the largest signed
    // 16-bit number; empty text is not a null for a number; the 31st of February does not exist;
    // and the last text has 21 characters where pname is declared with 10.
    const struct {
        const char *field;
        QVariant value;
    } bad[] = {
        {"price", QStringLiteral("abc")},         {"price", QStringLiteral("1,2,3")},
        {"qty", 40000},                           {"qty", QStringLiteral("")},
        {"made", QStringLiteral("31.02.2020")},   {"active", QStringLiteral("может быть")},
        {"pname", QStringLiteral("слишком длинный текст")},
    };
    for (const auto &b : bad) {
        const QString field = QString::fromUtf8(b.field);
        try {
            rs.setValue(field, b.value);
            // Reached when setValue did not throw. QFAIL returns from the test, so the remaining
            // values are not tried.
            QFAIL(qPrintable(QStringLiteral("accepted %1 for %2").arg(b.value.toString(), field)));
        } catch (const dao::Error &e) {
            // The message must name the field, so that a user can tell which of many inputs was
            // refused.
            QVERIFY2(e.message().contains(field), qPrintable(e.message()));
        }
        QVERIFY(rs.value(field).isNull());  // nothing garbled was kept
    }
    // The refusals did not end the edit: the same new row can still be stored, with its fields
    // left null.
    rs.update();
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE price IS NULL AND qty IS NULL")).toInt(), 1);
}

void DaoRecordsetTest::dynasetOnAQueryWithAlias()
{
    auto db = makeDb();
    for (int i = 1; i <= 4; ++i)
        db->execute(QStringLiteral("INSERT INTO products (pname, qty) VALUES (?, ?)"),
                    {QStringLiteral("n%1").arg(i), i});
    // The question mark is bound to 2, so of the quantities 1 to 4 the rows 4 and 3 are opened, in
    // that order.
    auto rs = db->openDynaset(QStringLiteral("SELECT p.pname, p.qty * 2 AS twice FROM products p WHERE p.qty > ? "
                                             "ORDER BY p.qty DESC"),
                              {2});
    QVERIFY(rs.isUpdatable());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.fieldCount(), 2);  // the key is read but not shown
    QCOMPARE(rs.value(QStringLiteral("pname")).toString(), QStringLiteral("n4"));
    rs.edit();
    rs.setValue(QStringLiteral("pname"), QStringLiteral("четыре"));
    // A computed column can be read but has no table column to write to. The refusal leaves the
    // edit open, and update still stores the new pname.
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.setValue(QStringLiteral("twice"), 1));  // an expression
    rs.update();
    QCOMPARE(db->scalar(QStringLiteral("SELECT pname FROM products WHERE qty = 4")).toString(), QStringLiteral("четыре"));
    rs.moveNext();
    // The current row is now the one with qty 3. It can be deleted through the hidden key although
    // the query does not select id.
    rs.deleteCurrent();
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products")).toInt(), 3);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE qty = 3")).toInt(), 0);

    rs.addNew();
    QVERIFY(rs.value(QStringLiteral("pname")).isNull());
    rs.setValue(QStringLiteral("pname"), QStringLiteral("new"));
    rs.update();
    // The row was stored as "new" and is found as 'NEW', since text in this column is compared
    // without regard to case.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM products WHERE pname = 'NEW'")).toInt(), 1);

    // A dynaset over two tables is refused, because a change could not be traced to a single one.
    QVERIFY_THROWS_EXCEPTION(dao::Error,
                             db->openDynaset(QStringLiteral("SELECT a.pname, b.name FROM products a, sqlite_master b")));

    // A bare name opens all rows, as the engine allows.
    QCOMPARE(db->snapshot(QStringLiteral("PRODUCTS")).recordCount(), 4);
    db->createQuery(QStringLiteral("Дешёвые"), QStringLiteral("SELECT * FROM products WHERE qty < 2"));
    // Only n1 has a quantity below 2. The row added above has a null qty, and in SQL a comparison
    // with null is not true. The query's name is matched without case as well.
    QCOMPARE(db->snapshot(QStringLiteral("дешёвые")).recordCount(), 1);
    QVERIFY(db->openDynaset(QStringLiteral("products")).isUpdatable());
}

void DaoRecordsetTest::readOnlyAndClosedRecordsetsRefuseWork()
{
    auto db = makeDb();
    db->execute(QStringLiteral("INSERT INTO products (pname) VALUES ('a')"));
    auto snap = db->snapshot(QStringLiteral("SELECT * FROM products"));
    QVERIFY(!snap.isUpdatable());
    // A snapshot refuses at the first step of a change, before any value has been typed in.
    QVERIFY_THROWS_EXCEPTION(dao::Error, snap.addNew());
    QVERIFY_THROWS_EXCEPTION(dao::Error, snap.edit());
    QVERIFY_THROWS_EXCEPTION(dao::Error, snap.deleteCurrent());

    auto rs = db->openTable(QStringLiteral("products"));
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.setValue(QStringLiteral("pname"), QStringLiteral("x")));  // no edit
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.update());
    // Destroying the database must not leave the recordset with a dangling pointer to it: new work
    // throws, and rows already read stay readable until close.
    db.reset();  // the database closes under the recordset
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.addNew());
    QCOMPARE(rs.value(QStringLiteral("pname")).toString(), QStringLiteral("a"));  // what was read stays
    rs.close();
    QVERIFY(!rs.isOpen());
    QVERIFY_THROWS_EXCEPTION(dao::Error, rs.value(0));
}

// The tests need no windows, so this main creates a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(DaoRecordsetTest)
#include "tst_dao_recordset.moc"
