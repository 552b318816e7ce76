// The parameters of automatic ordering: the opening with its upkeep of the
// saved settings, the tabs with their working rows, the leaving check, OK
// and Cancel, and the consumer count entry.

#include "ordering/orderingfixture.h"
#include "ordering/ordersettings.h"

#include <QtTest/QtTest>

using namespace ordertest;

namespace {

QString savedSettings(dao::Database &db)
{
    return db.scalar("SELECT group_concat(t, ' ') FROM (SELECT a.id_type_menu || '/' || a.id_storge || '/' || a.day "
                     "|| ':' || p.id_type_eating || '=' || p.kol AS t FROM AvtZak AS a "
                     "JOIN AvtZak_Point AS p ON p.IDAvt = a.IDAvt ORDER BY a.id_type_menu, p.id_type_eating)")
        .toString();
}

}  // namespace

class TestOrderSettings : public QObject {
    Q_OBJECT

private slots:
    void noMenuTypeToSetUp();
    void upkeepAtOpening();
    void firstOpeningAndSave();
    void leavingCheck();
    void cancel();
    void consumerCount_data();
    void consumerCount();
};

void TestOrderSettings::noMenuTypeToSetUp()
{
    auto db = makeDatabase();
    kitchen(*db);
    db->execute("UPDATE type_eating SET status = 0");
    setting(*db, 1, 1, 3, 10);
    PromptScript prompts;
    ordering::OrderSettings s(*db);
    QVERIFY(!s.open());
    QCOMPARE(prompts->lastText(), QStringLiteral("Для создания параметров автоматического заказа необходимо сначала "
                                                 "внести данные о плане-меню."));
    QCOMPARE(db->scalar("SELECT count(*) FROM AVTZAK1").toInt(), 0);
    QCOMPARE(savedSettings(*db), QStringLiteral("1/1/3:1=10"));
}

void TestOrderSettings::upkeepAtOpening()
{
    auto db = makeDatabase();
    kitchen(*db);
    setting(*db, 1, 2, 4, 10);
    // A consumer type added after the settings were saved, and a menu type
    // that has lost its consumer types.
    db->execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (3, 'Сотрудники', -1, 1)");
    db->execute("INSERT INTO type_menu (id, tname, status) VALUES (7, 'Старое', 2)");
    setting(*db, 7, 1, 4, 5);
    db->execute("DELETE FROM type_eating WHERE id = 7");

    PromptScript prompts;
    ordering::OrderSettings s(*db);
    QVERIFY(s.open());
    QCOMPARE(savedSettings(*db), QStringLiteral("1/2/4:1=10 1/2/4:3=0"));
    QVERIFY(s.used());
    QCOMPARE(s.days(), 4);
    QVERIFY(s.takenIntoAccount());
    QCOMPARE(s.storageId(), 2);
    QCOMPARE(s.rows().size(), 2);
    QCOMPARE(s.rows()[1].name, QStringLiteral("Сотрудники"));
    QCOMPARE(s.rows()[1].count, 0);
    QVERIFY(s.rows()[1].workingRowId.has_value());
    QVERIFY(!s.changed());
    // Leaving passes the check: every row has its working row.
    QVERIFY(s.selectTab(1));
    QVERIFY(prompts->records().isEmpty());
    QVERIFY(s.changed());  // the second tab is not taken into account
    // Cancel: the upkeep stays.
    prompts->expect(prompts::Answer::No);
    QVERIFY(!s.cancel());
    QCOMPARE(savedSettings(*db), QStringLiteral("1/2/4:1=10 1/2/4:3=0"));
    QCOMPARE(db->scalar("SELECT count(*) FROM AvtZak WHERE id_type_menu = 7").toInt(), 0);
}

void TestOrderSettings::firstOpeningAndSave()
{
    auto db = makeDatabase();
    kitchen(*db);
    PromptScript prompts;
    ordering::OrderSettings s(*db);
    QVERIFY(s.open());
    QVERIFY(!s.used());
    QCOMPARE(s.rows().size(), 1);
    QVERIFY(!s.rows()[0].workingRowId);
    s.save();
    QCOMPARE(db->scalar("SELECT count(*) FROM AvtZak").toInt(), 0);

    // Both menu types taken in, the second visited first: one settings row each.
    QVERIFY(s.open());
    s.setUsed(true);
    s.setDays(2);
    QVERIFY(s.selectTab(1));
    s.setTakenIntoAccount(true);
    s.setStorageId(2);
    s.setCount(0, 70);
    QVERIFY(s.selectTab(0));
    s.setTakenIntoAccount(true);
    s.setCount(0, 60);
    QVERIFY(s.selectTab(1));
    QCOMPARE(s.storageId(), 2);
    QCOMPARE(s.rows()[0].count, 70);
    s.save();
    QCOMPARE(savedSettings(*db), QStringLiteral("1/0/2:1=60 2/2/2:2=70"));
    QVERIFY(prompts->records().isEmpty());
}

void TestOrderSettings::leavingCheck()
{
    auto db = makeDatabase();
    kitchen(*db);
    setting(*db, 1, 1, 3, 10);
    PromptScript prompts;
    ordering::OrderSettings s(*db);
    QVERIFY(s.open());
    // The second menu type, visited for the first time, taken in without counts.
    QVERIFY(s.selectTab(1));
    s.setTakenIntoAccount(true);
    prompts->expect(prompts::Answer::No);
    QVERIFY(!s.selectTab(0));
    QCOMPARE(s.currentMenuTypeId(), 2);
    QVERIFY(s.takenIntoAccount());
    prompts->expect(prompts::Answer::Yes);
    QVERIFY(s.selectTab(0));
    QCOMPARE(s.currentMenuTypeId(), 1);
    QCOMPARE(db->scalar("SELECT count(*) FROM AVTZAK1 WHERE id_type_menu = 2 AND status <> 0").toInt(), 0);
    QCOMPARE(prompts->records().size(), 2);
    // A count cannot be entered for a menu type left out.
    QVERIFY(s.selectTab(1));
    s.setCount(0, 5);
    QCOMPARE(s.rows()[0].count, 0);
    s.save();
    QCOMPARE(savedSettings(*db), QStringLiteral("1/1/3:1=10"));
}

void TestOrderSettings::cancel()
{
    auto db = makeDatabase();
    kitchen(*db);
    setting(*db, 1, 1, 3, 10);
    PromptScript prompts;
    ordering::OrderSettings s(*db);
    QVERIFY(s.open());
    s.setStorageId(2);  // a choice alone marks nothing
    QVERIFY(!s.cancel());
    QVERIFY(prompts->records().isEmpty());
    QCOMPARE(db->scalar("SELECT count(*) FROM AVTZAK1").toInt(), 0);
    QCOMPARE(savedSettings(*db), QStringLiteral("1/1/3:1=10"));

    QVERIFY(s.open());
    s.setCount(0, 25);
    prompts->expect(prompts::Answer::Yes);
    QVERIFY(s.cancel());
    QCOMPARE(prompts->lastText(), QStringLiteral("Были внесены изменения. Сохранить?"));
    QCOMPARE(savedSettings(*db), QStringLiteral("1/1/3:1=25"));
}

void TestOrderSettings::consumerCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 0: refused
    QTest::newRow("whole") << "12" << 12;
    QTest::newRow("comma") << "12,7" << 12;
    QTest::newRow("point") << "12.7" << 12;
    QTest::newRow("largest") << "32767" << 32767;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("below one") << "0,6" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("too large") << "40000" << 0;
}

void TestOrderSettings::consumerCount()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ordering::parseConsumerCount(text).value_or(0), expected);
}

QTEST_GUILESS_MAIN(TestOrderSettings)
#include "tst_ordering_settings.moc"
