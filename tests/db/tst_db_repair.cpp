// The start-up check and repair of the data, and the cleaning of names.
#include "core/appstate.h"
#include "db/repair.h"
#include "db/dbfixture.h"
#include "platform/dao/dao.h"
#include "support/testenv.h"

#include <QtTest/QTest>

using dbtest::count;

// Plants known faults in a database, runs the check and counts what is left. The template file is
// built once and copied for each test, so every test starts from the same data plus one day menu.
// The helpers write menu-requirements and recipe lines, sound or broken, and db::checkAndRepair or
// the state-based db::CheckAndRepairDatabase then works on the same open connection.
class TestDbRepair : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Null after a test has handed the database over to core::state(); init opens a new one.
    std::unique_ptr<dao::Database> m_db;

    // A menu-requirement with the given parts; answers its IDM.
    qlonglong requirement(bool header, int dayMenus, int lines, qlonglong dayMenu = 1)
    {
        // The next number is taken over all three tables, because a requirement may lack its
        // header. In incompleteRequirementsAreDeletedWhole the third one has none: MENUTR alone
        // would still say 2 and give the fourth requirement number 3 again, mixing the two.
        const qlonglong idm = m_db->scalar(QStringLiteral("select coalesce(max(m), 0) + 1 from (select max(IDM) as m "
                                                          "from MENUTR union all select max(IDM) from MENUTM union all "
                                                          "select max(IDM) from MENUTR_POINT)"))
                                  .toLongLong();
        if (header)
            m_db->execute(QStringLiteral("insert into MENUTR (IDM, nom_m) values (?, 'x')"), {idm});
        // All links point to the same day menu. The default 1 is the row init adds; an id with no
        // row, such as 99, makes a lost link.
        for (int i = 0; i < dayMenus; ++i)
            m_db->execute(QStringLiteral("insert into MENUTM (IDM, ID_day_menu) values (?, ?)"), {idm, dayMenu});
        for (int i = 0; i < lines; ++i)
            m_db->execute(QStringLiteral("insert into MENUTR_POINT (IDM, id_product) values (?, ?)"), {idm, i + 1});
        return idm;
    }

    // Counts header, links and lines together, so 0 means nothing of the requirement is left in
    // any table. ?1 is used three times but bound once.
    qlonglong rowsOf(qlonglong idm)
    {
        return count(*m_db, QStringLiteral("select (select count(*) from MENUTR where IDM = ?1) + "
                                           "(select count(*) from MENUTM where IDM = ?1) + "
                                           "(select count(*) from MENUTR_POINT where IDM = ?1)"),
                     {idm});
    }

    // The copies differ only in their id, which makes them duplicates for the check.
    void insertRecipeLine(int times, qlonglong card, qlonglong product)
    {
        for (int i = 0; i < times; ++i)
            m_db->execute(QStringLiteral("insert into recipes (id_card_recipes, id_product, brutto, netto, isComment) "
                                         "values (?, ?, 10.5, 9, 0)"),
                          {card, product});
    }

private slots:
    void initTestCase()
    {
        // Building the schema happens once here; init only copies the finished file.
        m_env = std::make_unique<TestEnvironment>();
        QVERIFY(dbtest::makeDatabase(m_env->filePath(QStringLiteral("template.db"))));
    }
    void init()
    {
        core::resetState();
        const QString path = m_env->filePath(QStringLiteral("work.db"));
        // QFile::copy refuses to overwrite, so the previous test's file has to go first. That in
        // turn needs cleanup to have closed it.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_env->filePath(QStringLiteral("template.db")), path));
        m_db = dbtest::openDatabase(path);
        QVERIFY(m_db);
        m_db->execute(QStringLiteral("insert into day_menu (ddate) values ('2024-03-01')"));
    }
    void cleanup() { m_db.reset(); }
    void cleanupTestCase() { m_env.reset(); }

    void incompleteRequirementsAreDeletedWhole()
    {
        // Only this one has all its parts: 1 header + 2 links + 3 lines = 6 rows, and all must
        // survive.
        const qlonglong complete = requirement(true, 2, 3);
        const qlonglong noLines = requirement(true, 1, 0);
        const qlonglong noHeader = requirement(false, 1, 2);
        const qlonglong lostDayMenu = requirement(true, 1, 1, 99);
        // A second, valid link is added to the requirement that points to day menu 99. It is still
        // deleted, so one lost link is enough.
        m_db->execute(QStringLiteral("insert into MENUTM (IDM, ID_day_menu) values (?, 1)"), {lostDayMenu});
        m_db->execute(QStringLiteral("insert into MENUTR1 (nom_m) values ('w')"));
        m_db->execute(QStringLiteral("insert into MENUTR_POINT1 (IDM1) values (1)"));

        db::checkAndRepair(*m_db, true, true);
        QCOMPARE(rowsOf(complete), 6);
        QCOMPARE(rowsOf(noLines), 0);
        QCOMPARE(rowsOf(noHeader), 0);
        QCOMPARE(rowsOf(lostDayMenu), 0);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from MENUTR1")), 0);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from MENUTR_POINT1")), 0);
    }

    // Without a version stamp in INF the requirements and the working tables stay untouched, even
    // when incomplete. The doubled plan line is still reduced to one, so the rest of the check
    // does run.
    void unstampedFileKeepsItsRequirements()
    {
        const qlonglong noLines = requirement(true, 1, 0);
        m_db->execute(QStringLiteral("insert into MENUTR1 (nom_m) values ('w')"));
        m_db->execute(QStringLiteral("update INF set appMajor = null"));
        m_db->execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes) values (1, 1, 5), (1, 1, 5)"));
        db::checkAndRepair(*m_db, true, true);
        QCOMPARE(rowsOf(noLines), 2);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from MENUTR1")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from plan_menu")), 1);
    }

    void duplicateLines_data()
    {
        QTest::addColumn<int>("largestSet");
        QTest::addColumn<bool>("skipRecipes");
        QTest::addColumn<int>("remaining");
        // Besides the set under test, one line stands three times.
        QTest::newRow("no set above five copies") << 5 << false << 5 + 3;
        // One set above five copies triggers the cleaning of all sets, also the one with three:
        // one line of each remains, 2 in all. With a largest set of five, nothing is removed and 5
        // + 3 = 8 stay.
        QTest::newRow("six copies remove every duplicate") << 6 << false << 2;
        QTest::newRow("switched off") << 6 << true << 6 + 3;
    }

    void duplicateLines()
    {
        QFETCH(int, largestSet);
        QFETCH(bool, skipRecipes);
        QFETCH(int, remaining);
        insertRecipeLine(3, 1, 7);
        insertRecipeLine(largestSet, 2, 8);
        // The lowest id of a set is the copy that must be kept.
        const qlonglong first = m_db->scalar(QStringLiteral("select min(id) from recipes where id_card_recipes = 2")).toLongLong();
        db::checkAndRepair(*m_db, true, skipRecipes);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipes")), remaining);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipes where id = ?"), {first}), 1);
    }

    // Of the six lines only the extra two for dish 3 go. Their category is null, and nulls must
    // count as equal here although = in SQL does not treat them so.
    void duplicatePlanCellsAndProgress()
    {
        m_db->execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) values "
                                     "(1, 2, 3, null), (1, 2, 3, null), (1, 2, 3, null), (1, 2, 4, null), "
                                     "(1, 2, 5, 1), (1, 2, 5, 2)"));
        for (int i = 0; i < 3; ++i)
            requirement(true, 1, 0);
        QStringList texts;
        QList<int> values;
        db::RepairFeedback feedback;
        feedback.statusText = [&](const QString &t) { texts << t; };
        feedback.progress = [&](int value, int) { values << value; };
        // Three requirements without lines and two surplus plan lines make 5 fixes.
        QCOMPARE(db::checkAndRepair(*m_db, false, true, feedback), 5);
        // Lines of one dish for two categories are not copies of each other.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from plan_menu")), 4);
        QCOMPARE(count(*m_db, QStringLiteral("select min(id) from plan_menu")), 1);
        const QString fix = QStringLiteral("Выполняется устранение ошибок в базе данных...");
        QCOMPARE(texts, (QStringList{QStringLiteral("Выполняется проверка базы данных..."), fix + "1", fix + "2",
                                     fix + "3", fix + "4", fix + "5"}));
        // Progress starts again from 0 for each group: up to 3 for the requirements, then up to 2
        // for the plan lines.
        QCOMPARE(values, (QList<int>{0, 1, 2, 3, 0, 1, 2}));
    }

    void entryPointWaitsForTheMainWindow()
    {
        requirement(true, 1, 0);
        // Ownership moves to the state, because the entry point takes no database argument. m_db
        // is null from here on.
        core::state().setDatabase(std::move(m_db));
        core::state().MainWindowReady = false;
        // With the window not ready the call must change nothing, so the broken requirement is
        // still there; the same call repairs it once the flag is set.
        db::CheckAndRepairDatabase(true, true);
        QCOMPARE(count(*core::state().db(), QStringLiteral("select count(*) from MENUTR")), 1);
        core::state().MainWindowReady = true;
        db::CheckAndRepairDatabase(true, true);
        QCOMPARE(count(*core::state().db(), QStringLiteral("select count(*) from MENUTR")), 0);
        core::resetState();
    }

    void lineBreaksInNames()
    {
        m_db->execute(QStringLiteral("insert into products (pname) values (?), (?), (?)"),
                      {QStringLiteral("Молоко\r\nцельное"), QStringLiteral("Сыр\r\n\r\nтвердый"),
                       QStringLiteral("Хлеб\nржаной")});
        m_db->execute(QStringLiteral("insert into type_eating (ename, shname) values (?, ?)"),
                      {QStringLiteral("Дети\r\n7-11 лет"), QStringLiteral("7-11\r\n")});
        // Each \r\n pair becomes one space, so two pairs leave two spaces and a trailing pair
        // leaves a space at the end. A lone \n is not touched.
        db::CleanNameLineBreaks(*m_db);
        QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(pname, '|') from products")).toString(),
                 QStringLiteral("Молоко цельное|Сыр  твердый|Хлеб\nржаной"));
        QCOMPARE(m_db->scalar(QStringLiteral("select ename || '|' || shname from type_eating")).toString(),
                 QStringLiteral("Дети 7-11 лет|7-11 "));
    }
};

QTEST_GUILESS_MAIN(TestDbRepair)
#include "tst_db_repair.moc"
