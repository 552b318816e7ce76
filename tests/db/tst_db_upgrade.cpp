// Bringing an older database forward: upgrade steps with their migrations,
// type changes, initial rows of new extended tables, the version stamp, and
// the transaction around each step.
#include "core/statereset.h"
#include "db/internal.h"
#include "db/opendatabase.h"
#include "db/dbfixture.h"
#include "platform/dao/dao.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

using dbtest::count;

// Puts a database file into a shape an older release could leave, runs db::OpenAndVerifyDatabase
// on it and reads the outcome back through a separate connection. A typical path is a create run
// (true), older fields and rows added by hand, then an open run (false) that does the upgrade. The
// connection used for preparing must be closed before the open run, which wants the file to
// itself. A PromptScript records the message boxes raised while it lives, so an empty record list
// means the run was silent. init() resets the global state and sets up a new environment before
// each test.
class TestDbUpgrade : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_path;

    static void addField(dao::Database &d, const char *table, const char *field, dao::FieldType type, int size = 0)
    {
        // The caller's size counts for Text alone; other types take their width from
        // dao::fieldWidth. The last value is the attribute: ImP as Text 100 becomes {ImP, Text,
        // 100, 2}, while a Long field gets attribute 1.
        d.addField(QString::fromUtf8(table),
                   {QString::fromUtf8(field), type, type == dao::FieldType::Text ? size : dao::fieldWidth(type, 0),
                    (type == dao::FieldType::Text || type == dao::FieldType::Memo) ? 2 : 1});
    }

    // A database of the oldest structure: the base tables only, some rows,
    // and a few fields in the forms older releases gave them.
    void buildOlderDatabase()
    {
        // The create run leaves the base tables and one empty INF row, which is why the INF values
        // below are set with an update and not an insert.
        QVERIFY(db::OpenAndVerifyDatabase(m_path, true));
        auto d = dbtest::openDatabase(m_path);
        QVERIFY(d);
        using T = dao::FieldType;
        addField(*d, "INF", "ImP", T::Text, 100);
        addField(*d, "INF", "5week", T::Text, 10);
        // Stamp 12.5.0 reads back as 12005000 (12 * 1000000 + 5 * 1000 + 0), older than the
        // program, so the next open run upgrades. The name 5week starts with a digit and must stay
        // in double quotes.
        d->execute(QStringLiteral("update INF set appMajor = 12, appMinor = 5, appRevision = 0, ImP = 'Анна', "
                                  "\"5week\" = '0'"));
        addField(*d, "order_point", "quantity", T::Long);
        d->execute(QStringLiteral("insert into order_point (id_product, id_orders, quantity) values (1, 1, 3), (2, 1, 7)"));
        addField(*d, "card_recipes", "number", T::Long);
        // The two cards feed several checks later: number 12 is converted to text, and ca and fe
        // are the source of the CARD_VITAMIN rows.
        d->execute(QStringLiteral("insert into card_recipes (cname, number, ca, fe) values "
                                  "('Суп', 12, 30, 1.5), ('Каша', 13, 40, 2)"));
        addField(*d, "receipt", "SUM", T::Single);
        addField(*d, "receipt", "nomerNakl", T::Long);
        d->execute(QStringLiteral("insert into receipt (\"№docum\", SUM, nomerNakl) values ('1', 12.5, 345)"));
        addField(*d, "day_menu", "SUM", T::Single);
        // SUM2 holds 99 where SUM holds 7.25, so a run that took its values from the leftover
        // column would show up as 99 in the result.
        addField(*d, "day_menu", "SUM2", T::Double);  // left by an interrupted rebuild
        d->execute(QStringLiteral("insert into day_menu (ddate, SUM, SUM2) values ('2024-03-01', 7.25, 99)"));
        addField(*d, "products", "pname", T::Text, 255);
        // Ids follow the order of insertion, so the first name is product 1 and 'Свёкла' is
        // product 4. The space at the end of the first name is there to be trimmed by the upgrade.
        d->execute(QStringLiteral("insert into products (pname) values ('Картофель молодой '), ('Морковь'), "
                                  "('Свекла столовая'), ('Свёкла'), ('Молоко')"));
        d->execute(QStringLiteral("insert into vitamin (vname, shname) values ('Железо', 'Fe'), ('Витамин К', 'K')"));
        d->execute(QStringLiteral("insert into recipes (id_card_recipes, id_product) values (1, 1), (1, 2), (2, 3)"));
        d->execute(QStringLiteral("insert into storage (id_product, quantity) values (1, 10), (2, 20)"));
        d->execute(QStringLiteral("insert into type_menu (tname) values ('Основное')"));
        // 40 * 0.0125 = 0.5, the value expected in the new field qv after the upgrade.
        d->execute(QStringLiteral("insert into vitamin_report (quantity_eatings, quantity_vita) values (40, 0.0125)"));
    }

private slots:
    // Runs once before the first test. The shortage itself lasts only while a fulldisk::FullDisk
    // object exists, so the other tests write normally.
    void initTestCase() { fulldisk::install(); }
    void init()
    {
        // The state is global to the process and would otherwise carry over from the previous
        // test.
        core::resetState();
        m_env = std::make_unique<TestEnvironment>();
        m_path = m_env->filePath(QStringLiteral("old.db"));
    }
    void cleanup() { m_env.reset(); }

    void olderDatabaseIsBroughtForwardAndKeepsItsData()
    {
        buildOlderDatabase();
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY2(script->records().isEmpty(), qPrintable(script->texts().join(QLatin1Char('\n'))));

        auto d = dbtest::openDatabase(m_path);
        QCOMPARE(db::stampedVersion(*d), db::programVersionNumber());
        // Conversions of step 6 and 10: the old values in the marker field
        // and in the new field of the new type.
        QCOMPARE(d->fieldDef(QStringLiteral("order_point"), QStringLiteral("quantity"))->type, dao::FieldType::Single);
        // quantity1 has the Long type that quantity had in the older file, while quantity itself
        // now has the new type.
        QCOMPARE(d->fieldDef(QStringLiteral("order_point"), QStringLiteral("quantity1"))->type, dao::FieldType::Long);
        // SQLite prints a real number with its decimal point, so "3.0,7.0" also shows that the
        // values are stored as reals; integers would print as "3,7".
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(quantity, ',') from order_point")).toString(),
                 QStringLiteral("3.0,7.0"));
        QCOMPARE(d->scalar(QStringLiteral("select number from card_recipes where id = 1")).toString(), QStringLiteral("12"));
        QCOMPARE(d->scalar(QStringLiteral("select number1 from card_recipes where id = 1")).toInt(), 12);
        // Type changes carry the values over; the temporary column is gone.
        QCOMPARE(d->fieldDef(QStringLiteral("receipt"), QStringLiteral("SUM"))->type, dao::FieldType::Double);
        QCOMPARE(d->scalar(QStringLiteral("select SUM from receipt")).toDouble(), 12.5);
        // The number 345 was a Long in nomerNakl and arrives as text in the separate field
        // nomerNaklText.
        QCOMPARE(d->scalar(QStringLiteral("select nomerNaklText from receipt")).toString(), QStringLiteral("345"));
        QCOMPARE(d->scalar(QStringLiteral("select SUM from day_menu")).toDouble(), 7.25);
        QVERIFY(!d->fieldDef(QStringLiteral("day_menu"), QStringLiteral("SUM2")));
        // The older field was Text with '0'. The value alone would read as 0 either way, so the
        // type has to be checked as well.
        QCOMPARE(d->fieldDef(QStringLiteral("INF"), QStringLiteral("5week"))->type, dao::FieldType::Long);
        QCOMPARE(d->scalar(QStringLiteral("select \"5week\" from INF")).toInt(), 0);
        QCOMPARE(d->fieldDef(QStringLiteral("products"), QStringLiteral("pname"))->type, dao::FieldType::Memo);
        QCOMPARE(d->scalar(QStringLiteral("select pname from products where id = 1")).toString(),
                 QStringLiteral("Картофель молодой"));
        // Migrations of new fields.
        QCOMPARE(d->scalar(QStringLiteral("select ImPP from INF")).toString(), QStringLiteral("Анна"));
        QCOMPARE(d->scalar(QStringLiteral("select Galka from INF")).toBool(), true);
        QCOMPARE(d->scalar(QStringLiteral("select allrazd from INF")).toBool(), true);
        QCOMPARE(d->scalar(QStringLiteral("select wordAll from INF")).toBool(), false);
        QCOMPARE(d->scalar(QStringLiteral("select VestSkl from INF")).toBool(), true);
        QCOMPARE(d->scalar(QStringLiteral("select TaimOut from INF")).toInt(), 150);
        QCOMPARE(d->scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 0);
        QCOMPARE(d->scalar(QStringLiteral("select pr_fe from card_recipes where id = 2")).toDouble(), 0.0);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from card_recipes where id_receptur = 1")), 2);
        // Defaults of rule 5 go to the first row only.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(coalesce(vih_kol, 'x'), ',') from recipes")).toString(),
                 QStringLiteral("100,x,x"));
        QCOMPARE(count(*d, QStringLiteral("select count(*) from storage where IDSS = 1")), 2);
        // Two storage rows and one null: the default of sum_NDS reached a single row, whereas IDSS
        // above was filled in both.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from storage where sum_NDS is null")), 1);
        // Derived from the row's own data, 40 * 0.0125, and not a fixed default.
        QCOMPARE(d->scalar(QStringLiteral("select qv from vitamin_report")).toDouble(), 0.5);
        // Joining text with null gives null, and group_concat leaves nulls out. Without coalesce
        // the row K, whose ispCard stays empty, would vanish from the result instead of showing as
        // "K:".
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(shname || ':' || coalesce(ispCard, ''), ',') from vitamin "
                                          "where shname in ('Fe', 'K')")).toString(),
                 QStringLiteral("Fe:-1,K:"));
        QCOMPARE(d->scalar(QStringLiteral("select sumdolpotr from type_menu")).toDouble(), 100.0);
        QCOMPARE(d->scalar(QStringLiteral("select sezon from type_menu")).toInt(), 1);
        // Initial rows derived from the data already there.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from SEZON")), 8);
        // Product 1 accounts for four of the eight rows; product 4, spelled with ё, gets none.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from SEZON where id_PRODUCT = 1")), 4);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from SEZON where id_PRODUCT = 4")), 0);
        // Two cards give ten rows, five nutrients for each.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from CARD_VITAMIN")), 10);
        // The older file had just Fe and K in vitamin, so this row was added by the run while it
        // filled CARD_VITAMIN. upper() makes the check independent of the letter case.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from vitamin where upper(shname) = 'CA'")), 1);
        QCOMPARE(d->scalar(QStringLiteral("select kol from CARD_VITAMIN cv join vitamin v on v.id = cv.id_vitamin "
                                          "where v.shname = 'Fe' and cv.id_card_recipes = 1")).toDouble(), 1.5);

        // A second opening changes nothing.
        const QString before = dbtest::dump(*d);
        // The connection has to be closed first: the open run needs exclusive access and would
        // fail while d holds the file.
        d.reset();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        // Comparing the whole dump catches a default, conversion or initial row that would be
        // applied a second time.
        QCOMPARE(dbtest::dump(*dbtest::openDatabase(m_path)), before);
    }

    // Steps 5, 7 and 12 give several fields a default for every row; fields
    // the file held before the run keep the user's values, the fields the
    // run creates get the defaults.
    void fieldsHeldBeforeTheRunKeepTheirValues()
    {
        buildOlderDatabase();
        {
            auto d = dbtest::openDatabase(m_path);
            using T = dao::FieldType;
            // pr_fe is left out on purpose of the comparison below: the run creates it and gives
            // it 0, while these three fields already exist and keep 12.5, 3 and 40.
            for (const char *f : {"pr_fat", "pr_ca", "pr_c"})
                addField(*d, "card_recipes", f, T::Single);
            d->execute(QStringLiteral("update card_recipes set pr_fat = 12.5, pr_ca = 3, pr_c = 40"));
            addField(*d, "storage", "IDSS", T::Long);
            // Gives 2 and 3. Neither equals the default 1, so an overwritten value cannot pass
            // unnoticed.
            d->execute(QStringLiteral("update storage set IDSS = id + 1"));
            addField(*d, "INF", "wordAll", T::Boolean);
            addField(*d, "INF", "allrazd", T::Boolean);
            // Both values are the opposite of what the upgrade gives to fields it creates itself,
            // false for wordAll and true for allrazd.
            d->execute(QStringLiteral("update INF set wordAll = -1, allrazd = 0"));
        }
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY2(script->records().isEmpty(), qPrintable(script->texts().join(QLatin1Char('\n'))));
        auto d = dbtest::openDatabase(m_path);
        // The inner select fixes the row order before group_concat joins the rows. pr_fe comes
        // last in each group and is the one value supplied by the run.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(pr_fat || '/' || pr_ca || '/' || pr_c || '/' || pr_fe, ',') "
                                          "from (select * from card_recipes order by id)")).toString(),
                 QStringLiteral("12.5/3.0/40.0/0.0,12.5/3.0/40.0/0.0"));
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(IDSS, ',') from (select IDSS from storage order by id)"))
                     .toString(),
                 QStringLiteral("2,3"));
        QCOMPARE(d->scalar(QStringLiteral("select wordAll || '/' || allrazd from INF")).toString(), QStringLiteral("-1/0"));
    }

    void newDatabaseConvertsAtItsSecondOpening()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        auto d = dbtest::openDatabase(m_path);
        // The marker field is still absent here, so its presence after the next opening proves
        // that this opening did the conversion.
        QVERIFY(!d->fieldDef(QStringLiteral("order_point"), QStringLiteral("quantity1")));
        d.reset();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        d = dbtest::openDatabase(m_path);
        QVERIFY(d->fieldDef(QStringLiteral("order_point"), QStringLiteral("quantity1")));
        QVERIFY(d->fieldDef(QStringLiteral("card_recipes"), QStringLiteral("number1")));
        const QString before = dbtest::dump(*d);
        d.reset();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        // With the marker fields in place a third opening must not convert again, which would
        // change the dump.
        QCOMPARE(dbtest::dump(*dbtest::openDatabase(m_path)), before);
        // Nothing was passed over on the way, the indexes already there included.
        QFile log(m_env->filePath(QStringLiteral("logger")));
        // A log that cannot be opened counts as empty text, so the check passes when nothing was
        // logged at all.
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        QVERIFY2(!logged.contains(QStringLiteral("Пропущено при открытии базы данных")), qPrintable(logged));
    }

    void failedStepLeavesTheFileAsBeforeTheStep()
    {
        buildOlderDatabase();
        // Without an INF row the migration of step 7 cannot write.
        dbtest::openDatabase(m_path)->execute(QStringLiteral("delete from INF"));
        {
            PromptScript script;
            QVERIFY(!db::OpenAndVerifyDatabase(m_path, false));
            // Comparing the whole list also proves that the run stopped at the first failure, with
            // no second message.
            QCOMPARE(script->texts(),
                     QStringList{QStringLiteral("Не удалось обновить структуру таблицы INF. Продолжение работы с базой "
                                                "данных невозможно!")});
            QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Critical);
        }
        {
            auto d = dbtest::openDatabase(m_path);
            // Steps before it are done; nothing of step 7 stayed.
            QVERIFY(d->fieldDef(QStringLiteral("card_recipes"), QStringLiteral("nacenka")));
            // These three INF fields stand for step 7 as a whole: they are absent because the step
            // was rolled back, while nacenka from an earlier step stayed.
            QVERIFY(!d->fieldDef(QStringLiteral("INF"), QStringLiteral("wordAll")));
            QVERIFY(!d->fieldDef(QStringLiteral("INF"), QStringLiteral("famMat")));
            QVERIFY(!d->fieldDef(QStringLiteral("INF"), QStringLiteral("allPrint")));
            // The new row supplies what the migration lacked. It carries no version stamp, and the
            // upgrade still resumes and copies ImP into ImPP.
            d->execute(QStringLiteral("insert into INF (ImP) values ('Ольга')"));
        }
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        QCOMPARE(dbtest::openDatabase(m_path)->scalar(QStringLiteral("select ImPP from INF")).toString(),
                 QStringLiteral("Ольга"));
    }

    // On a full disk the opening stops with a message that says so; the file
    // keeps its old version stamp and is brought forward once there is room.
    void fullDiskFailsTheUpgradeAndSaysSo_data()
    {
        QTest::addColumn<bool>("olderStructure");  // else only the stamp is old
        QTest::newRow("older structure") << true;
        QTest::newRow("only the stamp is old") << false;
    }
    void fullDiskFailsTheUpgradeAndSaysSo()
    {
        QFETCH(bool, olderStructure);
        if (olderStructure) {
            buildOlderDatabase();
        } else {
            QVERIFY(db::OpenAndVerifyDatabase(m_path, true));
            // The second run completes the structure, so after the update below the old stamp is
            // what sets this file apart from the first case.
            QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
            dbtest::openDatabase(m_path)->execute(
                QStringLiteral("update INF set appMajor = 12, appMinor = 5, appRevision = 0"));
        }
        {
            PromptScript script;
            // Declared after script and so destroyed before it. At the closing brace there is room
            // again, and the later opening can succeed.
            fulldisk::FullDisk full;
            QVERIFY(!db::OpenAndVerifyDatabase(m_path, false));
            QCOMPARE(script->records().size(), 1);
            QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Critical);
            QVERIFY2(script->lastText().contains(QStringLiteral("Недостаточно места на диске")),
                     qPrintable(script->lastText()));
        }
        // Still 12.5.0 as a single number: the failed run must not stamp the file, or the next
        // opening would skip the upgrade.
        QCOMPARE(db::stampedVersion(*dbtest::openDatabase(m_path)), 12005000);
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        QCOMPARE(db::stampedVersion(*dbtest::openDatabase(m_path)), db::programVersionNumber());
    }

    void conversionCopiesEveryRowThatFits()
    {
        QVERIFY(db::OpenAndVerifyDatabase(m_path, true));
        {
            auto d = dbtest::openDatabase(m_path);
            addField(*d, "card_recipes", "number", dao::FieldType::Text, 50);
            // The new field takes 10 characters. '12' and '7а' fit; '12345678901234' has 14 and
            // does not. The letter in '7а' shows that the values are copied as text and not read
            // as numbers.
            d->execute(QStringLiteral("insert into card_recipes (cname, number) values ('Суп', '12'), "
                                      "('Каша', '12345678901234'), ('Чай', '7а')"));
        }
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        auto d = dbtest::openDatabase(m_path);
        // The field was added with size 50, so 10 proves that the conversion took place.
        QCOMPARE(d->fieldDef(QStringLiteral("card_recipes"), QStringLiteral("number"))->size, 10);
        // The number too long for the new field stays in the marker field
        // only; the other cards keep theirs.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(coalesce(number, '-'), ',') from "
                                          "(select number from card_recipes order by id)")).toString(),
                 QStringLiteral("12,-,7а"));
        QCOMPARE(d->scalar(QStringLiteral("select number1 from card_recipes where id = 2")).toString(),
                 QStringLiteral("12345678901234"));
    }

    void dailyNeedShares_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<double>("expected");
        // 70 equals proz1 of the row with status 0 (30) plus proz2 of the row with status -1 (40).
        QTest::newRow("sum below 100") << QStringLiteral("(0, 30, 10), (-1, 5, 40)") << 70.0;
        QTest::newRow("sum of 100 or more") << QStringLiteral("(0, 60, 0), (0, 40, 0)") << 100.0;
        // With nothing to add up the share falls back to 100, not 0.
        QTest::newRow("no rows") << QString() << 100.0;
    }

    void dailyNeedShares()
    {
        QFETCH(QString, rows);
        QFETCH(double, expected);
        QVERIFY(dbtest::makeDatabase(m_path));
        auto d = dbtest::openDatabase(m_path);
        // An empty row list would leave the insert without values, which is a syntax error.
        if (!rows.isEmpty())
            d->execute(QStringLiteral("insert into RASPS_CALL (status, proz1, proz2) values ") + rows);
        // The shares 0 and null are the ones to be repaired; 55 is already set and must come
        // through unchanged.
        d->execute(QStringLiteral("insert into type_menu (tname, sumdolpotr) values ('a', 0), ('b', null), ('c', 55)"));
        db::detail::repairDailyNeedShares(*d);
        // arg() replaces both %1 places, so an expected 70 gives "70.0,70.0,55.0". A share left
        // null would drop out of group_concat and shorten the text.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(sumdolpotr, ',') from type_menu order by id")).toString(),
                 QStringLiteral("%1,%1,55.0").arg(expected, 0, 'f', 1));
    }
};

// Runs the private slots under a QCoreApplication, without a window system. The moc output has to
// be included below because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDbUpgrade)
#include "tst_db_upgrade.moc"
