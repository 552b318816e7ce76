// New databases: the row loader, creating and filling a file, the sample
// documents, and the first start of the program.
#include "core/appstate.h"
#include "core/mainwindow.h"
#include "core/startup.h"
#include "db/newdatabase.h"
#include "db/opendatabase.h"
#include "db/schema.h"
#include "db/dbfixture.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

using dbtest::count;

// Checks how a database file comes into being, from the row loader up to a full program start.
// Each test gets a fresh TestEnvironment and a reset core::state(). Tests of whole-file creation
// go through the db entry points and then read the database left open in that state, while the
// sample-document tests open a file of their own, seed it and call db::WriteSampleDocuments
// directly. The db::NewDatabaseServices callbacks replace the dialogs, the package import and the
// calculation, and PromptScript records the messages. Most expected numbers follow from the ids
// and quantities written by seedReferenceData and calculation, so a change there moves the
// expectations too.
class TestDbNewDatabase : public QObject {
    Q_OBJECT

private:
    // Owns the folder the tests write to. It is rebuilt for each run, so a file name used by one
    // test is free again in the next.
    std::unique_ptr<TestEnvironment> m_env;
    // A fixed date and time keep results repeatable: the sample day menu must carry exactly this
    // date, and the lots must expire the day after it.
    const QDate m_today{2024, 3, 15};
    const QTime m_now{10, 20, 30};

    // A filled reference: meals, consumer types, dishes with their
    // ingredients and products.
    static void seedReferenceData(dao::Database &d)
    {
        // Later inserts refer to earlier rows by literal id, so the tables must be empty and the
        // insert order kept. For example 'Горох' takes unit 1, and recipe line (1, 1, ...) joins
        // the first dish to the first product.
        d.execute(QStringLiteral("insert into ed_izmer (ename, koef) values ('кг', 1000)"));
        d.execute(QStringLiteral("insert into type_menu (tname, status) values ('Основное', 2)"));
        // Two consumer types share menu type 1, so each dish of the sample menu gets two quantity
        // rows. That doubling shows up in the expected counts and order quantities.
        d.execute(QStringLiteral("insert into type_eating (ename, id_type_menu) values ('7-11 лет', 1), ('12-18 лет', 1)"));
        d.execute(QStringLiteral("insert into products (PNAME, id_ed_izmer, plpris) values "
                                 "('Горох', 1, 80), ('Рис', 1, 95.5), ('Сухофрукты', 1, 300)"));
        // Dish 4 is a second soup, with no ingredients. The expected menu "1,2" therefore shows
        // that the first soup is taken, not the last one.
        d.execute(QStringLiteral("insert into card_recipes (cname, id_type_meal) values "
                                 "('Суп гороховый', 1), ('Каша рисовая', 2), ('Компот из сухофруктов', 3), ('Суп овощной', 1)"));
        d.execute(QStringLiteral("insert into recipes (id_card_recipes, id_product, brutto, netto) values "
                                 "(1, 1, 40, 40), (2, 2, 50, 50), (3, 3, 20, 20)"));
    }

    // A stand-in for the menu-requirement calculation: one line per dish
    // line, consumer type and ingredient, `perPortion` kg for each of 15.
    static std::function<void(dao::Database &, int)> calculation(double perPortion)
    {
        // The amount is captured by value, since the returned function runs after calculation()
        // has ended. ?1 is the amount per portion and ?2 the day menu. With 0.04 and 15 portions,
        // kolv is 0.04 * 15 = 0.6 per line, and two dishes with one ingredient each for two
        // consumer types give four lines. With 0 the same four lines appear, holding zero
        // quantities.
        return [perPortion](dao::Database &d, int dayMenu) {
            d.execute(QStringLiteral(
                          "insert into MENUTR_POINT1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                          "kolNv, output, IDM1) "
                          "select r.id_product, q.id_type_eating, p.id_eating, p.id_card_recipe, ?1, ?1 * q.quantity, "
                          "?1, ?1 * q.quantity, 200, 1 from day_menu_point p "
                          "join quantity_eating q on q.id_day_menu_point = p.id "
                          "join recipes r on r.id_card_recipes = p.id_card_recipe where p.id_day_menu = ?2"),
                      {perPortion, dayMenu});
            // The lines above carry IDM1 = 1 as a literal while this header gets no explicit id,
            // so the function suits one calculation on empty working tables.
            d.execute(QStringLiteral("insert into MENUTR1 (nom_m) values ('1')"));
        };
    }

    // Every lot holds no less than the approved lines take from it.
    static void verifyStockBalances(dao::Database &d)
    {
        dao::Recordset rs = d.snapshot(QStringLiteral(
            "select s.id, s.quantity - coalesce((select sum(quantity) from expense where id_storage = s.id), 0) "
            "- coalesce((select sum(quantity) from spisanie_point where id_storage = s.id), 0) as rest from storage s"));
        // The small tolerance absorbs floating-point error where a lot is used up exactly, as with
        // 6.2 - 1.2 - 5 = 0. A failed check leaves only this helper: the test is marked failed,
        // but the caller runs on.
        for (; !rs.eof(); rs.moveNext())
            QVERIFY2(rs.value(1).toDouble() > -1e-6,
                     qPrintable(QStringLiteral("lot %1 rest %2").arg(rs.value(0).toString(), rs.value(1).toString())));
    }

    // scalar() hands back a variant, and a null in it becomes 0 here, so a missing sum compares as
    // zero.
    static double sumOf(dao::Database &d, const QString &sql) { return d.scalar(sql).toDouble(); }

private slots:
    // Qt Test calls this before every test function and again for each data row, so rows cannot
    // see each other's files or state.
    void init()
    {
        core::resetState();
        m_env = std::make_unique<TestEnvironment>();
        // Empty services are installed, so tests that pass none of their own run without dialogs,
        // package import or calculation.
        db::installNewDatabaseServices({});
    }
    void cleanup()
    {
        // The state goes first because it may still hold a database opened inside the
        // environment's folder. Qt Test runs cleanup after a failed test as well.
        core::resetState();
        m_env.reset();
    }

    void loadDelimitedRows_data()
    {
        QTest::addColumn<QStringList>("fields");
        // One kind per field: 0 leaves the conversion to the column, 1 reads a number from the
        // start of the text.
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("commaToPoint");
        QTest::addColumn<QString>("expected");  // rows: sname|koef, ';' between rows

        const QStringList two = {QStringLiteral("sname"), QStringLiteral("koef")};
        // An empty string must give no row at all, not one row of empty fields.
        QTest::newRow("no values") << two << QList<int>{0, 0} << QString() << false << QString();
        // The apostrophe separates values, and every two values fill one row. Four values make two
        // rows, and the empty piece after the last apostrophe does not start a third.
        QTest::newRow("two rows and a trailing separator")
            << two << QList<int>{0, 0} << QStringLiteral("А'1'Б'2'") << false << QStringLiteral("А|1;Б|2");
        // Three values for two fields make one full row, and the leftover "Б" is dropped instead
        // of becoming a half-filled row.
        QTest::newRow("values short of a row are not used")
            << two << QList<int>{0, 0} << QStringLiteral("А'1'Б") << false << QStringLiteral("А|1");
        // Nothing stands before the first apostrophe, so sname is not written and stays null,
        // while 7 still lands in koef. Empty values hold their position.
        QTest::newRow("empty value leaves the field") << two << QList<int>{0, 0} << QStringLiteral("'7") << false
                                                      << QStringLiteral("<null>|7");
        QTest::newRow("number kind reads the leading number")
            << two << QList<int>{0, 1} << QStringLiteral("А'12.5кг") << false << QStringLiteral("А|12.5");
        // Reading stops at the comma, so the fraction is lost and 12 is stored.
        QTest::newRow("decimal comma without the switch")
            << two << QList<int>{0, 1} << QStringLiteral("А'12,5") << false << QStringLiteral("А|12");
        // The switch works on text fields as well as numbers: "А, Б" is stored as "А. Б". Values
        // with commas that matter must be loaded without it.
        QTest::newRow("decimal comma with the switch")
            << two << QList<int>{0, 1} << QStringLiteral("А, Б'12,5") << true << QStringLiteral("А. Б|12.5");
    }

    void loadDelimitedRows()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, values);
        QFETCH(bool, commaToPoint);
        QFETCH(QString, expected);
        // A memory database with a three-column table is enough here, because the loader takes the
        // table and field names as arguments.
        auto d = dao::Database::openMemory();
        d->createTable({QStringLiteral("t"),
                        {{QStringLiteral("id"), dao::FieldType::Long, 4, 17},
                         {QStringLiteral("sname"), dao::FieldType::Text, 255, 2},
                         {QStringLiteral("koef"), dao::FieldType::Double, 8, 1}},
                        {}});
        db::LoadDelimitedRows(*d, QStringLiteral("t"), fields, kinds, values, commaToPoint);
        QStringList rows;
        // Ordering by id gives the rows back in the order they were inserted, which the joined
        // expectation depends on. Null is spelled out below to tell it from an empty string.
        dao::Recordset rs = d->snapshot(QStringLiteral("select sname, koef from t order by id"));
        for (; !rs.eof(); rs.moveNext())
            rows << (rs.value(0).isNull() ? QStringLiteral("<null>") : rs.value(0).toString()) + QLatin1Char('|')
                        + rs.value(1).toString();
        QCOMPARE(rows.join(QLatin1Char(';')), expected);
    }

    // The same loader against the real schema: every kind is 0, yet the text ends up as a string,
    // a yes/no value, an integer and a date according to the column it goes into.
    void loadDelimitedRowsTypesAndInf()
    {
        const QString path = m_env->filePath(QStringLiteral("t.db"));
        QVERIFY(dbtest::makeDatabase(path));
        auto d = dbtest::openDatabase(path);
        db::LoadDelimitedRows(*d, QStringLiteral("INF"),
                              {QStringLiteral("FamDir"), QStringLiteral("norms"), QStringLiteral("REF")}, {0, 0, 0},
                              QStringLiteral("Петрова'1'15"), false);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from INF")), 1);
        QCOMPARE(d->scalar(QStringLiteral("select FamDir from INF")).toString(), QStringLiteral("Петрова"));
        QCOMPARE(d->scalar(QStringLiteral("select norms from INF")).toBool(), true);
        QCOMPARE(d->scalar(QStringLiteral("select REF from INF")).toInt(), 15);
        // Both numbers in "05/03" could be a month. The day comes first, so the stored date is 5
        // March and not 3 May. The field name outside ASCII must also pass through the loader's
        // SQL.
        db::LoadDelimitedRows(*d, QStringLiteral("receipt"), {QStringLiteral("rdate"), QStringLiteral("№docum")}, {0, 0},
                              QStringLiteral("05/03/2024'7"), false);
        QCOMPARE(d->scalar(QStringLiteral("select rdate from receipt")).toDate(), QDate(2024, 3, 5));
    }

    // With no services the run must succeed silently and leave the new database open as the
    // current one. The loop near the end asks for exactly one document per table with a non-zero
    // status; a row whose status is null would not be counted, since null <> 0 is not true in SQL.
    void createAndFillMakesACompleteDatabase()
    {
        const QString path = m_env->filePath(QStringLiteral("new.db"));
        PromptScript script;
        QVERIFY(db::CreateAndFillDatabase(path, m_today, m_now));
        QVERIFY2(script->records().isEmpty(), qPrintable(script->texts().join(QLatin1Char('\n'))));
        QVERIFY(core::state().db());
        QCOMPARE(QFileInfo(core::state().db()->path()).fileName(), QStringLiteral("new.db"));
        QCOMPARE(core::state().DatabasePath, path);  // the program's current database
        // Beside the open file only its journal, and the hold on it.
        QCOMPARE(dbtest::otherFiles(m_env->folder(), {QStringLiteral("new.db"), QStringLiteral("new.db-journal"),
                                                      QStringLiteral(".velmora.new.db.lock"), QStringLiteral("settings.ini")})
                     .join(QLatin1Char(',')),
                 QString());

        // A reference into the database owned by the state: it is valid only until the state is
        // reset or given another database.
        dao::Database &d = *core::state().db();
        QCOMPARE(d.scalar(QStringLiteral("select nazvSbornik from INF")).toString(), QStringLiteral("Свой вариант"));
        // 3 is what remains when no regime dialog answers. servicesAreCalledInOrder covers the
        // other case, where the dialog's choice of 4 is stored.
        QCOMPARE(d.scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 3);
        QCOMPARE(d.scalar(QStringLiteral("select \"5week\" from INF")).toInt(), 1);
        QCOMPARE(d.scalar(QStringLiteral("select eatings from INF")).toBool(), true);
        QCOMPARE(d.scalar(QStringLiteral("select group_concat(NAIM || ':' || ROLE, ',') from USERS")).toString(),
                 QStringLiteral("Оператор:1,Пользователь:2"));
        QCOMPARE(count(d, QStringLiteral("select count(*) from NAMETABLE")), 43);
        QCOMPARE(count(d, QStringLiteral("select count(*) from VALUTA")), 1);
        QCOMPARE(count(d, QStringLiteral("select count(*) from STORAGES")), 1);
        // Without reference data the sample documents are headers with no lines.
        for (const char *table : {"day_menu", "MENUTR", "orders", "receipt", "expence_docum", "spisanie"})
            QVERIFY2(count(d, QStringLiteral("select count(*) from %1 where status <> 0").arg(QLatin1String(table))) == 1,
                     table);
        QCOMPARE(count(d, QStringLiteral("select count(*) from supplier")), 2);
        QCOMPARE(d.scalar(QStringLiteral("select ddate from day_menu")).toDate(), m_today);
    }

    // A new file is a copy of the database the build made: the same tables,
    // fields, indexes, views and rows as the create and open runs make now,
    // and writable.
    void copiedNewDatabaseMatchesTheRuns()
    {
        // Checked first, because the comparison below tells something about the copy only if the
        // program really carries a built database.
        QVERIFY(db::detail::carriesBuiltNewDatabase());
        PromptScript script;
        const QString copied = m_env->filePath(QStringLiteral("copied.db"));
        QVERIFY(db::CreateVerifiedDatabase(copied));
        const QString built = m_env->filePath(QStringLiteral("built.db"));
        {
            // The inner block closes this connection before contents() opens the same file again.
            auto d = dao::Database::create(built);
            QVERIFY(db::detail::buildNewDatabase(*d));
        }
        QVERIFY(script->records().isEmpty());
        // Reads a file as one text: its schema, then its rows. Sorting by type and name makes the
        // order of creation irrelevant. SQLite keeps a null sql for automatic indexes, and without
        // coalesce the joined line would be null and lose the index name too.
        auto contents = [](const QString &path) {
            auto d = dbtest::openDatabase(path);
            QStringList schema;
            dao::Recordset rs = d->snapshot(QStringLiteral(
                "select type || ' ' || name || ' ' || coalesce(sql, '') from sqlite_master order by type, name"));
            for (; !rs.eof(); rs.moveNext())
                schema << rs.value(0).toString();
            return schema.join(QLatin1Char('\n')) + QLatin1Char('\n') + dbtest::dump(*d);
        };
        QCOMPARE(contents(copied), contents(built));
        auto d = dbtest::openDatabase(copied);
        // Writing comes after the comparison, as the extra product would make the two files
        // differ.
        d->execute(QStringLiteral("insert into products (PNAME) values ('Горох')"));
        QCOMPARE(dbtest::count(*d, QStringLiteral("select count(*) from products where PNAME = 'Горох'")), 1);
    }

    // A folder that refuses the new file is named with the reason, not the
    // temporary name the file is built under.
    void refusingFolderIsNamedWithTheReason()
    {
        PromptScript script;
        // This folder is never created, so the path is refused before a database can exist there.
        const QString folder = m_env->filePath(QStringLiteral("нет"));
        QVERIFY(!db::CreateVerifiedDatabase(QDir(folder).filePath(QStringLiteral("vlmr.db"))));
        // Comparing the whole list also proves that there is exactly one message. The folder
        // appears with native separators, so the expectation converts it the same way.
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Произошла непредвиденная ошибка при создании файла базы "
                                                             "данных: 0 Не удалось создать файл базы данных в папке \"")
                                              + QDir::toNativeSeparators(folder)
                                              + QStringLiteral("\": папка не найдена")});
        // The failed attempt must not create the missing folder as a side effect.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void failedCreationLeavesNoFile_data()
    {
        // 0 file exists, 1 regime dialog stops, 2 package import fails, 3 its disk is full
        QTest::addColumn<int>("fault");
        QTest::newRow("path taken") << 0;
        QTest::newRow("regime dialog stops") << 1;
        QTest::newRow("package import fails") << 2;
        QTest::newRow("disk full") << 3;
    }

    // Every fault must leave the program as it was: no open database, the old DatabasePath, and no
    // new file in the folder. What differs is the message count: one for a taken path or a failing
    // import, none when the user stops in the regime dialog.
    void failedCreationLeavesNoFile()
    {
        QFETCH(int, fault);
        const QString path = m_env->filePath(QStringLiteral("new.db"));
        db::NewDatabaseServices services;
        if (fault == 0) {
            // The file gets known content, so the test can later tell that it was neither
            // overwritten nor deleted. The block's end closes it before creation starts.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("taken");
        } else if (fault == 1) {
            services.askRegime = [](db::NewDatabaseChoices &) { return false; };
        } else if (fault == 2) {
            services.importReferencePackage = [](dao::Database &d, const QString &, const QString &,
                                                 const db::NewDatabaseChoices &, int &) {
                // The first insert succeeds and the second hits a missing table, so the import
                // fails with data already written. The half-filled file must still disappear.
                d.execute(QStringLiteral("insert into products (PNAME) values ('Горох')"));
                d.execute(QStringLiteral("insert into no_such_table values (1)"));
            };
        } else {
            services.importReferencePackage = [](dao::Database &, const QString &, const QString &,
                                                 const db::NewDatabaseChoices &, int &) {
                // Thrown directly, since a full disk cannot be produced on demand. The expected
                // message keeps the code 13 but replaces the English text with a sentence for the
                // user.
                throw dao::Error(QStringLiteral("database or disk is full"), 13);
            };
        }
        PromptScript script;
        // Taken before the call, to show that a failed creation does not switch the current
        // database path.
        const QString before = core::state().DatabasePath;
        QVERIFY(!db::CreateAndFillDatabase(path, m_today, m_now, services));
        QVERIFY(!core::state().db());
        QCOMPARE(core::state().DatabasePath, before);
        if (fault == 0) {
            // One message, with the reason.
            QCOMPARE(script->records().size(), 1);
            QVERIFY2(script->lastText().contains(QStringLiteral("уже существует")), qPrintable(script->lastText()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("taken"));
        } else {
            QVERIFY(!QFile::exists(path));
            // Stopping in the dialog (fault 1) is the user's own decision and stays silent. The
            // two import errors give one warning each.
            QCOMPARE(script->records().size(), fault >= 2 ? 1 : 0);
            if (fault >= 2)
                QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Warning);
            if (fault == 3)  // one sentence, ending once
                QCOMPARE(script->lastText(), QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: 13 "
                                                            "Недостаточно места на диске: база данных не может быть "
                                                            "записана. Освободите место на диске и повторите действие."));
        }
        // new.db is on the allowed list because fault 0 keeps it; for the other faults its absence
        // was checked above. Journal, lock and temporary files are not allowed here, unlike after
        // a successful creation.
        QCOMPARE(dbtest::otherFiles(m_env->folder(), {QStringLiteral("new.db"), QStringLiteral("settings.ini")}).join(QLatin1Char(',')), QString());
    }

    // Each callback logs its call, so one list comparison checks both the order and the arguments:
    // collection names, choice, regime, standard package, import.
    void servicesAreCalledInOrder()
    {
        const QString path = m_env->filePath(QStringLiteral("new.db"));
        QStringList calls;
        QList<int> progress;
        db::NewDatabaseServices services;
        // Called twice with different meanings: first for the collection names, then with standard
        // set for the package path. The names come back in one string parted by a slash, and the
        // asterisks must be gone when they reach chooseCollection. The list pointer may be null,
        // so it is filled only when given.
        services.listCollections = [&](bool standard, bool, QStringList *list) {
            calls << (standard ? QStringLiteral("standard") : QStringLiteral("list"));
            if (list)
                *list = {QStringLiteral("t1"), QStringLiteral("t2")};
            return standard ? QStringLiteral("/p/std.zip") : QStringLiteral("Сборник А***/Сборник Б");
        };
        services.chooseCollection = [&](const QStringList &names, const QStringList &, int) {
            calls << names.join(QLatin1Char('+'));
            // The index counts from zero, so 1 picks "Сборник Б". The same number is expected in
            // INF.vidsbornik.
            return 1;
        };
        services.askRegime = [&](db::NewDatabaseChoices &c) {
            calls << QStringLiteral("regime");
            // The choices are passed by reference and changed in place. Edition 4 must reach both
            // INF.NewSanpin and the act title handed to the import.
            c.SanpinEdition = 4;
            return true;
        };
        services.importReferencePackage = [&](dao::Database &, const QString &package, const QString &act,
                                              const db::NewDatabaseChoices &, int &counter) {
            calls << package + QLatin1Char('|') + act;
            // The counter is shared with the caller by reference. This import raises it once and
            // reports nothing itself, which fits the expected progress 1, 2, 4 with no 3.
            ++counter;
        };
        services.setProgress = [&](int v) { progress << v; };
        PromptScript script;
        QVERIFY(db::CreateAndFillDatabase(path, m_today, m_now, services));
        QCOMPARE(calls, (QStringList{QStringLiteral("list"), QStringLiteral("Сборник А+Сборник Б"), QStringLiteral("regime"),
                                     QStringLiteral("standard"),
                                     QStringLiteral("/p/std.zip|СанПиН 2.3/2.4.3590-20 (ред. 23г)")}));
        QCOMPARE(progress, (QList<int>{1, 2, 4}));
        dao::Database &d = *core::state().db();
        QCOMPARE(d.scalar(QStringLiteral("select nazvSbornik from INF")).toString(), QStringLiteral("Сборник Б"));
        QCOMPARE(d.scalar(QStringLiteral("select vidsbornik from INF")).toInt(), 1);
        QCOMPARE(d.scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 4);
    }

    // The second row covers a calculation that yields lines with zero quantities: the documents
    // must then fall back to fixed amounts instead of ordering nothing.
    void sampleDocumentsAreConnectedAndBalance_data()
    {
        QTest::addColumn<double>("perPortion");
        QTest::newRow("quantities from the calculation") << 0.04;
        QTest::newRow("calculation gives nothing") << 0.0;
    }

    // Follows one set of goods through all the documents: day menu, requirement, order, receipt
    // into stock, expense and write-off. Any quantity or sum that is changed in one document only
    // breaks a comparison further down.
    void sampleDocumentsAreConnectedAndBalance()
    {
        QFETCH(double, perPortion);
        const QString path = m_env->filePath(QStringLiteral("s.db"));
        QVERIFY(dbtest::makeDatabase(path));
        auto d = dbtest::openDatabase(path);
        seedReferenceData(*d);
        db::NewDatabaseServices services;
        services.calculateWorkingRequirement = calculation(perPortion);
        PromptScript script;
        QVERIFY(db::WriteSampleDocuments(*d, m_today, m_now, services));
        QVERIFY(script->records().isEmpty());

        // The meal is added; the first dish of each word, none for "хлеб" and "чай".
        QCOMPARE(d->scalar(QStringLiteral("select ename from eating")).toString(), QStringLiteral("ОБЕД"));
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(id_card_recipe, ',') from day_menu_point")).toString(),
                 QStringLiteral("1,2"));
        QCOMPARE(count(*d, QStringLiteral("select count(*) from day_menu_point where id_eating = 1")), 2);
        // Two dishes times two consumer types, each for 15 portions.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from quantity_eating where quantity = 15")), 4);
        // The working lines have to be gone once the four permanent lines in MENUTR_POINT exist.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from MENUTR_POINT1")), 0);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from MENUTR_POINT")), 4);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from MENUTM where IDM = 1 and ID_day_menu = 1")), 1);

        // The order and its receipt hold what the menu needs (10 for a
        // consumer type where it names nothing), the first product 5 more for
        // the write-off.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(id_product || ':' || quantity, ',') from order_point")).toString(),
                 perPortion > 0 ? QStringLiteral("1:6.2,2:1.2") : QStringLiteral("1:25.0,2:20.0"));
        // The join gives two rows only if each ordered product has one lot of the same quantity.
        // Quantities are compared with a tolerance because they come from floating-point sums.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from storage s join order_point o on o.id_product = s.id_product "
                                          "and abs(o.quantity - s.quantity) < 1e-6 where s.date_realization = ?"),
                       {m_today.addDays(1)}),
                 2);
        verifyStockBalances(*d);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from expense")), 4);
        QCOMPARE(d->scalar(QStringLiteral("select id_storage || ':' || quantity from spisanie_point")).toString(),
                 QStringLiteral("1:5.0"));
        // The 5 written off come from the lot of 'Горох' at its price of 80: 5 * 80 = 400.
        QCOMPARE(sumOf(*d, QStringLiteral("select SUM from spisanie")), 400.0);

        // Sums are the sums of the lines.
        QCOMPARE(sumOf(*d, QStringLiteral("select SUM from receipt")),
                 sumOf(*d, QStringLiteral("select round(sum(quantity * cost), 2) from storage")));
        // Worked out again from the lines, so the stored totals of the expense document and of the
        // requirement are checked against the stock and not just against each other.
        const double expense = sumOf(*d, QStringLiteral("select round(sum(e.quantity * s.cost), 2) from expense e "
                                                        "join storage s on s.id = e.id_storage"));
        QCOMPARE(sumOf(*d, QStringLiteral("select SUM from expence_docum")), expense);
        QCOMPARE(sumOf(*d, QStringLiteral("select STOIM from MENUTR")), expense);
        QCOMPARE(d->scalar(QStringLiteral("select id_ex from MENUTR")).toInt(), 1);
        QCOMPARE(d->scalar(QStringLiteral("select id_supplier from receipt")).toInt(), 1);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from vitamin_report where id_cards_recipes = 3")), 1);
    }

    // With a plan-menu the sample day menu is made from its first planned
    // day, and says so: its menu type and its plan-menu day.
    void sampleDayMenuNamesItsPlanDay()
    {
        const QString path = m_env->filePath(QStringLiteral("p.db"));
        QVERIFY(dbtest::makeDatabase(path));
        auto d = dbtest::openDatabase(path);
        seedReferenceData(*d);
        // This becomes menu type 2, with a single consumer type of its own. A sample built from
        // menu type 1 would give two quantity rows per dish, not the one expected at the end.
        d->execute(QStringLiteral("insert into type_menu (tname, status) values ('Завтрак', 2)"));
        d->execute(QStringLiteral("insert into type_eating (ename, id_type_menu) values ('Завтрак 7-11 лет', 2)"));
        // The explicit ids 5 and 6 match no menu type here, so the 5 in "2*5" can only be the day.
        // Day 6 plans dish 1, which must not turn up in a menu made from day 5.
        d->execute(QStringLiteral("insert into days (id, dname, id_type_menu) values (5, 'День 1', 2), (6, 'День 2', 2)"));
        d->execute(QStringLiteral("insert into plan_menu (id_day, id_eating, id_card_recipes) values (5, 1, 2), (6, 1, 1)"));
        db::NewDatabaseServices services;
        services.calculateWorkingRequirement = calculation(0.04);
        PromptScript script;
        QVERIFY(db::WriteSampleDocuments(*d, m_today, m_now, services));
        QCOMPARE(d->scalar(QStringLiteral("select id_type_menu from day_menu")).toInt(), 2);
        QCOMPARE(d->scalar(QStringLiteral("select idd_tm from day_menu")).toString(), QStringLiteral("2*5"));
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(id_card_recipe, ',') from day_menu_point")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(count(*d, QStringLiteral("select count(*) from quantity_eating")), 1);
    }

    // Runs the whole start twice in the same folder. The first run has to create the file. The
    // second has to open it without a single message, which also means that a new file needs no
    // upgrade or repair that the user would notice.
    void firstStartCreatesTheDatabaseAndSecondStartIsSilent()
    {
        core::StartupHooks hooks;
        db::installStartupHooks(hooks);
        const QString path = programfolder::file(QStringLiteral("vlmr.db"));
        // Without this check a file left in the program folder would make the first start look
        // like a creation.
        QVERIFY(!QFile::exists(path));
        {
            PromptScript script;
            QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
            QVERIFY(QFile::exists(path));
            QVERIFY(core::state().db());
            QCOMPARE(count(*core::state().db(), QStringLiteral("select count(*) from USERS")), 2);
        }
        // Drops the open database and the rest of the state, so the second call starts as a new
        // process would and finds only the file.
        core::resetState();
        PromptScript script;
        QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
        QVERIFY2(script->records().isEmpty(), qPrintable(script->texts().join(QLatin1Char('\n'))));
        // The file must carry the version of the running program.
        QCOMPARE(db::stampedVersion(*core::state().db()), db::programVersionNumber());
    }

    void databasePathFollowsTheSetting()
    {
        // Read before the setting is written, so this is the default path. It relies on the fresh
        // environment having no value for User/DB.
        QCOMPARE(db::databasePathFromSettings(), programfolder::file(QStringLiteral("vlmr.db")));
        settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), m_env->filePath(QStringLiteral("other.db")));
        QCOMPARE(db::databasePathFromSettings(), m_env->filePath(QStringLiteral("other.db")));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDbNewDatabase)
#include "tst_db_newdatabase.moc"
