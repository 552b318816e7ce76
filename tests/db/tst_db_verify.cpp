// Creating a database file and checking an existing one against the schema.
#include "core/appstate.h"
#include "core/database.h"
#include "db/opendatabase.h"
#include "db/schema.h"
#include "db/dbfixture.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <filesystem>
#include <functional>

using dbtest::count;

using Mutation = std::function<void(dao::Database &)>;
// Checks how db::OpenAndVerifyDatabase creates a file and what it accepts, repairs or refuses when
// it opens one. Most tests take a good file from dbtest::makeDatabase, change one thing through a
// separate connection or by writing raw bytes, close it and run the opening again. A PromptScript
// records the messages of that run, and the tests compare them with the returned result and the
// state of the file. A connection left open would itself be reported as a lock, so the order of
// change, close and run matters.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(prompts::Icon)

class TestDbVerify : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_path;

    // Replaces a base table by one whose field differs from the catalogue.
    static Mutation replaceField(int entry, const QString &field, dao::FieldType type, int size, int attributes)
    {
        // Captures by value, because the mutation runs long after the arguments of this call are
        // gone. The catalogue entry is read when the mutation runs, and the table is built again
        // from it with one field changed.
        return [=](dao::Database &d) {
            db::TableDefinition def = db::BaseSchemaCatalogue(entry);
            dao::TableDef table = def.toDaoTable();
            // The loop works on references and so edits the copy in table. A name that matches no
            // field would leave the table as the catalogue has it.
            for (dao::FieldDef &f : table.fields)
                if (f.name == field) {
                    f.type = type;
                    f.size = size;
                    f.attributes = attributes;
                }
            // The old table must go before one of the same name can be created. Its rows are lost,
            // which does not matter to a check of the structure.
            d.dropTable(def.TableName);
            d.createTable(table);
        };
    }

private slots:
    void init()
    {
        // Clears what the previous test left in the global state, such as an open database or
        // MainWindowReady.
        core::resetState();
        m_env = std::make_unique<TestEnvironment>();
        m_path = m_env->filePath(QStringLiteral("vlmr.db"));
    }
    void cleanup() { m_env.reset(); }

    void createThenOpenIsSilentAndStampsTheVersion()
    {
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, true));
        {
            // The create run leaves the base tables and one empty INF row only.
            auto d = dbtest::openDatabase(m_path);
            QVERIFY(d);
            QCOMPARE(dbtest::count(*d, QStringLiteral("select count(*) from INF")), 1);
            // The row exists but has no version yet; the stamp is written by the open run that
            // follows.
            QVERIFY(d->scalar(QStringLiteral("select appMajor from INF")).isNull());
            // The extended tables are not part of the create run. The first open run adds them.
            QVERIFY(!d->hasTable(QStringLiteral("STORAGES")));
        }
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY2(script->records().isEmpty(), qPrintable(script->texts().join(QLatin1Char('\n'))));
        // The settings keep how the open run left the file.
        QCOMPARE(dbtest::otherFiles(m_env->folder(), {QStringLiteral("vlmr.db"), QStringLiteral("settings.ini")})
                     .join(QLatin1Char(',')),
                 QString());

        auto d = dbtest::openDatabase(m_path);
        QVERIFY(d);
        QCOMPARE(db::stampedVersion(*d), db::programVersionNumber());
        // The opening gave the file the stock indexes too.
        QVERIFY(d->indexDef(QStringLiteral("expense"), QStringLiteral("lot_lines")));
        // Releases the file, since the next run needs it exclusively.
        d.reset();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
    }

    void newDatabaseHasTheFullSchema()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        auto d = dbtest::openDatabase(m_path);
        QVERIFY(d);
        // Names as the catalogue spells them, letter case included.
        const QStringList tables = d->tableNames();
        // QStringList::contains compares letter case, so a table created as "inf" would fail here.
        for (const char *name : {"type_meal", "expence_docum", "INF", "USERS", "STORAGES", "NAMETABLE", "MENUTR_POINT1",
                                 "RECEPTUR", "SORT"})
            QVERIFY2(tables.contains(QString::fromUtf8(name)), name);
        for (const char *name : {"UCHZHIR", "VIDZHIR", "TIPZHAR"})
            QVERIFY2(!d->hasTable(QString::fromUtf8(name)), name);

        // Returns type and size together, or {-1, -1} for a missing field, so that an absent field
        // shows as a failed comparison and not as access to an empty result.
        auto field = [&](const char *table, const char *name) {
            const auto f = d->fieldDef(QString::fromUtf8(table), QString::fromUtf8(name));
            return f ? std::make_pair(int(f->type), f->size) : std::make_pair(-1, -1);
        };
        QCOMPARE(field("receipt", "№docum"), std::make_pair(10, 20));
        QCOMPARE(field("USERS", "ROLE"), std::make_pair(2, 1));
        QCOMPARE(field("INF", "ASEC"), std::make_pair(3, 2));
        QCOMPARE(field("INF", "5week"), std::make_pair(4, 4));
        QCOMPARE(field("card_recipes", "number"), std::make_pair(10, 10));
        // For the fields compared by .first the type alone matters; their size is left unchecked.
        QCOMPARE(field("card_recipes", "orgOc").first, 12);
        QCOMPARE(field("products", "PNAME").first, 12);
        QCOMPARE(field("order_point", "quantity").first, 6);
        QCOMPARE(field("day_menu", "SUM").first, 7);
        QCOMPARE(field("MENUTR", "STOIM").first, 7);
        QCOMPARE(field("PLSTOIM", "stoim").first, 7);
        QCOMPARE(field("MENUTR_POINT", "kolNv").first, 7);
        QCOMPARE(field("SUPPLIER", "address").first, 12);

        const auto key = d->fieldDef(QStringLiteral("USERS"), QStringLiteral("IDU"));
        // 17 joins DAO's auto-increment bit 16 with its fixed-size bit 1. key is tested first, so
        // a missing field fails without being read.
        QVERIFY(key && key->attributes == 17);
        const auto primary = d->indexDef(QStringLiteral("USERS"), QStringLiteral("PrimaryKey"));
        QVERIFY(primary);
        // An index is described by its field names, each with + for ascending or - for descending,
        // joined by semicolons when there are several.
        QCOMPARE(primary->fields, QStringLiteral("+IDU"));
        QVERIFY(!d->indexDef(QStringLiteral("INF"), QStringLiteral("PrimaryKey")));
        // The index pass gives every id field an index of its own.
        QVERIFY(d->indexDef(QStringLiteral("storage"), QStringLiteral("id_product")));
        // Field names in capitals count as id fields too, as IDSS and IDLU show beside id_product.
        QVERIFY(d->indexDef(QStringLiteral("storage"), QStringLiteral("IDSS")));
        QVERIFY(d->indexDef(QStringLiteral("INF"), QStringLiteral("IDLU")));
        // Stock balances sum the lines of a lot through an index of its own.
        const auto lotLines = d->indexDef(QStringLiteral("expense"), QStringLiteral("lot_lines"));
        QVERIFY(lotLines);
        // With quantity as the last field, the lines of a lot can be found and added up from the
        // index alone, without reading the table rows.
        QCOMPARE(lotLines->fields, QStringLiteral("+id_storage;+id_expence_docum;+quantity"));
        QVERIFY(d->indexDef(QStringLiteral("spisanie_point"), QStringLiteral("lot_lines")));
        // Receipt prices read the lots newest receipt first through these.
        const auto receiptLots = d->indexDef(QStringLiteral("storage"), QStringLiteral("receipt_lots"));
        QVERIFY(receiptLots);
        // The order is part of the check: SQLite searches an index from its leftmost field, so
        // id_receipt has to lead for a lookup by receipt.
        QCOMPARE(receiptLots->fields, QStringLiteral("+id_receipt;+id_product;+cost;+id_ed_izmer;+IDSS;+status"));
        QVERIFY(d->indexDef(QStringLiteral("receipt"), QStringLiteral("day_status")));
        QVERIFY(d->indexDef(QStringLiteral("storage"), QStringLiteral("lot_status")));
        // A posting finds a product's last lot from its latest use-by date back.
        const auto productLots = d->indexDef(QStringLiteral("storage"), QStringLiteral("product_lots"));
        QVERIFY(productLots);
        // Once id_product is fixed, the entries are sorted by date, and the last lot is found by
        // reading from the end.
        QCOMPARE(productLots->fields, QStringLiteral("+id_product;+date_realization"));

        // Initial rows of the extended tables.
        QCOMPARE(dbtest::count(*d, QStringLiteral("select count(*) from NAMETABLE")), 43);
        // scalar() gives one value, so this checks the currency marked by a nonzero status, not
        // the number of rows.
        QCOMPARE(d->scalar(QStringLiteral("select namev from VALUTA where status <> 0")).toString(), QStringLiteral("Рубли"));
        QCOMPARE(d->scalar(QStringLiteral("select name from STORAGES")).toString(), QStringLiteral("Склад №1"));
        QCOMPARE(d->scalar(QStringLiteral("select namesh from RECEPTUR where ID = 1")).toString(), QStringLiteral("Сборник"));
        // SEZON and CARD_VITAMIN get their initial rows from products and cards. A new file has
        // neither, so both stay empty.
        QCOMPARE(dbtest::count(*d, QStringLiteral("select count(*) from SEZON")), 0);
        QCOMPARE(dbtest::count(*d, QStringLiteral("select count(*) from CARD_VITAMIN")), 0);
    }

    void faults_data()
    {
        // The mutation travels through the test table in a QVariant, which is what the metatype
        // declaration above is for.
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<prompts::Icon>("icon");
        QTest::addColumn<bool>("result");

        // The ending shared by the messages about something absent. The messages about a size,
        // type or parameter that differs have their own ending.
        const QString fileEnd = QStringLiteral(". Продолжение работы с этим файлом невозможно.");
        QTest::newRow("table name in other letter case")
            << Mutation([](dao::Database &d) {
                   // Goes through a temporary name because SQLite ignores letter case in table
                   // names and would take a direct rename as a clash with the table itself.
                   d.renameTable(QStringLiteral("type_meal"), QStringLiteral("tm_tmp"));
                   d.renameTable(QStringLiteral("tm_tmp"), QStringLiteral("Type_Meal"));
               })
            << QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: type_meal") + fileEnd
            << prompts::Icon::Critical << false;
        QTest::newRow("base table missing")
            << Mutation([](dao::Database &d) { d.dropTable(QStringLiteral("return_point")); })
            << QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: return_point") + fileEnd
            << prompts::Icon::Critical << false;
        // Field type and attributes are passed along with the new length, since replaceField
        // overwrites the three together. The message shows that the length is what was found
        // wrong.
        QTest::newRow("text field of another length")
            << replaceField(2, QStringLiteral("cname"), dao::FieldType::Text, 100, 2)
            << QStringLiteral("Размер поля cname таблицы type_culinary не соответствует формату. Продолжение работы невозможно.")
            << prompts::Icon::Critical << false;
        QTest::newRow("field of another type")
            << replaceField(31, QStringLiteral("koef"), dao::FieldType::Double, 8, 1)
            << QStringLiteral("Тип данных поля koef таблицы ed_izmer не соответствует формату. Продолжение работы невозможно.")
            << prompts::Icon::Critical << false;
        // Long with size 4 is kept and the attribute drops to 1, without the auto-increment bit.
        // The fault is therefore reported as wrong parameters, not as a wrong type.
        QTest::newRow("key not auto-increment")
            << replaceField(32, QStringLiteral("id"), dao::FieldType::Long, 4, 1)
            << QStringLiteral("Параметры поля id таблицы days не соответствуют формату. Продолжение работы невозможно.")
            << prompts::Icon::Critical << false;
        QTest::newRow("field missing")
            << Mutation([](dao::Database &d) { d.dropField(QStringLiteral("supplier"), QStringLiteral("notes")); })
            << QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: supplier отсутствует поле: notes")
                   + fileEnd
            << prompts::Icon::Critical << false;
        // Only the index is dropped; the id field stays, so the message names the index and not a
        // field.
        QTest::newRow("index missing")
            << Mutation([](dao::Database &d) { d.dropIndex(QStringLiteral("type_meal"), QStringLiteral("PrimaryKey")); })
            << QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: type_meal отсутствует индекс: "
                              "PrimaryKey") + fileEnd
            << prompts::Icon::Critical << false;
        QTest::newRow("index on other fields")
            << Mutation([](dao::Database &d) {
                   // The index comes back under its expected name but in descending order. It is
                   // therefore reported as different, not as missing.
                   d.dropIndex(QStringLiteral("type_culinary"), QStringLiteral("PrimaryKey"));
                   d.createIndex(QStringLiteral("type_culinary"), {QStringLiteral("PrimaryKey"), QStringLiteral("-id")});
               })
            << QStringLiteral("Параметры индекса PrimaryKey таблицы type_culinary не соответствует формату. "
                              "Продолжение работы невозможно.")
            << prompts::Icon::Critical << false;
        // The version check passes over a missing stamp field; the strict
        // check then finds it missing.
        QTest::newRow("INF without its stamp field")
            << Mutation([](dao::Database &d) { d.dropField(QStringLiteral("INF"), QStringLiteral("appMajor")); })
            << QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: INF отсутствует поле: appMajor")
                   + fileEnd
            << prompts::Icon::Critical << false;
        // The one row that expects true: a newer stamp brings a notice with the Information icon,
        // and the opening goes on.
        QTest::newRow("newer version stamp")
            << Mutation([](dao::Database &d) { d.execute(QStringLiteral("update INF set appMajor = 99")); })
            << QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с этой базой рекомендуется "
                              "обновить программу.")
            << prompts::Icon::Information << true;
    }

    void faults()
    {
        QFETCH(Mutation, mutation);
        QFETCH(QString, message);
        QFETCH(prompts::Icon, icon);
        QFETCH(bool, result);
        QVERIFY(dbtest::makeDatabase(m_path));
        {
            auto d = dbtest::openDatabase(m_path);
            QVERIFY(d);
            // The change is made in a scope of its own, so the connection is closed before the
            // check below opens the file.
            mutation(*d);
        }
        PromptScript script;
        QCOMPARE(db::OpenAndVerifyDatabase(m_path, false), result);
        // One message per fault: the run reports the first thing it finds and adds no follow-up.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().first().prompt.text, message);
        QCOMPARE(script->records().first().prompt.icon, icon);
    }

    // A file that carries triggers (one that empties the cards at any product
    // edit) is refused by name and left byte for byte as it was, an older
    // version stamp that would be upgraded included; views are no reason.
    void fileWithTriggersIsRefusedUnchanged()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        {
            auto d = dbtest::openDatabase(m_path);
            // Stamp 1.0.0 would normally start the upgrade and its writes, so an unchanged file
            // proves that the triggers are looked for before that.
            d->execute(QStringLiteral("update INF set appMajor = 1, appMinor = 0, appRevision = 0"));
            d->execute(QStringLiteral("create view own_view as select * from products"));
            // An upgrade that updates products would fire this trigger and empty the cards.
            d->execute(QStringLiteral("create trigger wipe_cards after update on products begin "
                                      "delete from card_recipes; end"));
            // Deletes nothing, yet it must be named as well: what counts is that a trigger exists,
            // not what it does.
            d->execute(QStringLiteral("create trigger keep_log after insert on supplier begin select 1; end"));
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read after the connection above is closed, so the bytes are the final ones on disk.
        const QByteArray before = file.readAll();
        file.close();

        PromptScript script;
        QVERIFY(!db::OpenAndVerifyDatabase(m_path, false));
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Critical);
        const QString text = script->lastText();
        // The message has to name the file and both triggers, so the user learns of everything
        // that stands in the way at once.
        QVERIFY2(text.contains(QDir::toNativeSeparators(m_path)) && text.contains(QStringLiteral("wipe_cards"))
                     && text.contains(QStringLiteral("keep_log")),
                 qPrintable(text));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        file.close();

        // Each temporary connection closes at the end of its statement, which leaves the file free
        // for the opening below.
        dbtest::openDatabase(m_path)->execute(QStringLiteral("drop trigger wipe_cards"));
        dbtest::openDatabase(m_path)->execute(QStringLiteral("drop trigger keep_log"));
        script->clear();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        // The view was in the file during the refusal and is still there after the upgrade, so it
        // was neither an obstacle nor removed.
        QVERIFY(dbtest::openDatabase(m_path)->hasQuery(QStringLiteral("own_view")));
    }

    void newerFileKeepsItsStamp()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        dbtest::openDatabase(m_path)->execute(QStringLiteral("update INF set appMajor = 14, appMinor = 0, appRevision = 0"));
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        // 14 * 1000000 = 14000000. The open run stamps older files with the program's version but
        // must not lower a newer stamp.
        QCOMPARE(db::stampedVersion(*dbtest::openDatabase(m_path)), 14000000);
    }

    void extraFieldsAndIndexesPass()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        {
            auto d = dbtest::openDatabase(m_path);
            // The check looks for what the catalogue lists, so a field or index beyond that is no
            // fault.
            d->addField(QStringLiteral("type_meal"), {QStringLiteral("extra"), dao::FieldType::Long, 4, 1});
            d->createIndex(QStringLiteral("type_meal"), {QStringLiteral("extra"), QStringLiteral("+extra")});
            // An extended table under another letter case is kept as it is.
            d->renameTable(QStringLiteral("STORAGES"), QStringLiteral("st_tmp"));
            // Changes the letter case by way of st_tmp, as a direct rename would clash with the
            // table's own name.
            d->renameTable(QStringLiteral("st_tmp"), QStringLiteral("storages"));
        }
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        auto d = dbtest::openDatabase(m_path);
        // A base table under another letter case is refused, but an extended one is accepted: it
        // keeps its spelling, and no second table STORAGES is created beside it.
        QVERIFY(d->tableNames().contains(QStringLiteral("storages")));
        QVERIFY(!d->tableNames().contains(QStringLiteral("STORAGES")));
    }

    void missingExtendedTableIsCreatedWithItsRows()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        // A missing base table is an error, whereas VALUTA is an extended table and is created
        // again along with its rows.
        dbtest::openDatabase(m_path)->dropTable(QStringLiteral("VALUTA"));
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        auto d = dbtest::openDatabase(m_path);
        QCOMPARE(d->scalar(QStringLiteral("select shnamev from VALUTA")).toString(), QStringLiteral("руб."));
        // An existing table, even an empty one, gets no initial rows.
        d->execute(QStringLiteral("delete from STORAGES"));
        d.reset();
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        // Initial rows belong to the creation of a table. A user who has emptied STORAGES does not
        // find the default row there again.
        QCOMPARE(dbtest::count(*dbtest::openDatabase(m_path), QStringLiteral("select count(*) from STORAGES")), 0);
    }

    void missingNormVitaminsAreDerivedFromTheNorms()
    {
        QVERIFY(dbtest::makeDatabase(m_path));
        {
            auto d = dbtest::openDatabase(m_path);
            // The rows are derived when the table is created, so it has to be absent before the
            // run.
            d->dropTable(QStringLiteral("FNORMS_VIT"));
            // The short names mix letter cases ('FE', 'c') to show that matching ignores case. B2
            // is left out to leave one nutrient without a vitamin.
            d->execute(QStringLiteral("insert into vitamin (vname, shname) values ('Кальций', 'Ca'), ('Железо', 'FE'), "
                                      "('Витамин В1', 'B1'), ('Витамин С', 'c')"));
            // Two norm rows with five nutrients each lead to the ten rows expected below.
            d->execute(QStringLiteral("insert into FNORMS (id_type_eating, nCa, nFe, nB1, nB2, nC) values "
                                      "(1, 800, 10, 1.2, 1.4, 45), (2, 1000, 12, 1.5, 1.8, 60)"));
        }
        PromptScript script;
        QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
        QVERIFY(script->records().isEmpty());
        auto d = dbtest::openDatabase(m_path);
        // Five rows for every norm row; a nutrient without its vitamin gets 0,
        // and no vitamin is added.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from FNORMS_VIT")), 10);
        // Still the four inserted above. Unlike the filling of CARD_VITAMIN in an upgrade, this
        // one does not add a missing vitamin.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from vitamin")), 4);
        // Rows with id_vitamin 0 belong to B2, the nutrient without a vitamin: 1.4 from the first
        // norm and 1.8 from the second.
        QCOMPARE(d->scalar(QStringLiteral("select group_concat(kol, ',') from (select kol from FNORMS_VIT "
                                          "where id_vitamin = 0 order by idfv)")).toString(),
                 QStringLiteral("1.4,1.8"));
        // Column nC of the second norm is 60 and is linked to the vitamin stored as 'c' in lower
        // case.
        QCOMPARE(d->scalar(QStringLiteral("select f.kol from FNORMS_VIT f join vitamin v on v.id = f.id_vitamin "
                                          "where v.shname = 'c' and f.idf = 2")).toDouble(), 60.0);
        QCOMPARE(d->scalar(QStringLiteral("select f.kol from FNORMS_VIT f join vitamin v on v.id = f.id_vitamin "
                                          "where v.shname = 'FE' and f.idf = 1")).toDouble(), 10.0);
    }

    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("damaged page") << QStringLiteral("damaged");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("locked") << QStringLiteral("locked");
    }

    void fileThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        // Declared outside the branches so that in the "locked" case the connection stays open
        // during the run.
        std::unique_ptr<dao::Database> holder;
        if (kind == QLatin1String("garbage")) {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // SQLite recognises a database by a fixed text at the start of the file, and a page of
            // 'x' does not have it.
            f.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("locked")) {
            QVERIFY(dbtest::makeDatabase(m_path));
            holder = dbtest::openDatabase(m_path);
            QVERIFY(holder);
        } else if (kind == QLatin1String("damaged")) {
            QVERIFY(dbtest::makeDatabase(m_path));
            {
                auto d = dbtest::openDatabase(m_path);
                d->execute(QStringLiteral("create table filler (t text)"));
                // 50 rows of 900 characters come to 45000 bytes, more than ten pages of 4096, so
                // there is a good stretch of row data in the file to damage.
                for (int i = 0; i < 50; ++i)
                    d->execute(QStringLiteral("insert into filler values (?)"), {QString(900, QLatin1Char('y'))});
            }
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Three pages before the end. The header and the schema at the start stay intact, so
            // the file still looks like a database until its data pages are read.
            f.seek(f.size() - 3 * 4096);
            f.write(QByteArray(4096, '\x5a'));
        } else if (kind == QLatin1String("foreign")) {
            // Another program's file: opened, found not to be ours, refused.
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &h), SQLITE_OK);
            // A valid SQLite file with a single table of its own. It opens without error and fails
            // at the check of the structure.
            QCOMPARE(sqlite3_exec(h, "create table notes (t text); pragma user_version = 7;", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(h);
        }
        QByteArray before;
        // The missing file is skipped here and before stays empty; the comparison below leaves
        // that case out too.
        if (QFile::exists(m_path)) {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        PromptScript script;
        QVERIFY(!db::OpenAndVerifyDatabase(m_path, false));
        QCOMPARE(script->records().size(), 1);
        // Refers into the records of script, so script must not be cleared while p is in use.
        const prompts::Prompt &p = script->records().first().prompt;
        if (kind != QLatin1String("missing")) {
            // Nothing is written to a file that is refused.
            holder.reset();
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == before);
        }
        if (kind == QLatin1String("missing")) {
            QCOMPARE(p.text, QStringLiteral("Файл базы данных ") + m_path + QStringLiteral(" не найден!"));
            QCOMPARE(p.icon, prompts::Icon::Critical);
            // SQLite can create a file when it opens a path that does not exist, so the absence
            // has to be noticed before that.
            QVERIFY(!QFile::exists(m_path));
        } else if (kind == QLatin1String("foreign")) {
            // Compares the beginning alone, because the rest depends on which table is found
            // missing first.
            QVERIFY2(p.text.startsWith(QStringLiteral("Обнаружены ошибки в структуре файла базы данных!")), qPrintable(p.text));
        } else if (kind != QLatin1String("locked")) {
            // At start the restore is offered next, not through a menu that
            // cannot be reached.
            QCOMPARE(p.text, QStringLiteral("Файл ") + QDir::toNativeSeparators(m_path)
                                 + QStringLiteral(" поврежден или не является базой данных программы."));
            QCOMPARE(p.icon, prompts::Icon::Critical);
        } else {
            QCOMPARE(p.text, QStringLiteral("Для открытия базы данных: ") + m_path
                                 + QStringLiteral(" требуется монопольный доступ. Закройте все программы, использующие "
                                                  "эту базу данных, после чего запустите программу \"Вельмора\" заново."));
            // A warning and not a critical error: the file is in order and opens once the other
            // connection is closed.
            QCOMPARE(p.icon, prompts::Icon::Warning);
        }
    }

    // Opening another database from the menu: the open one stays, so no
    // message tells to restore over it or to start the program again.
    // The start reads the whole file only when it changed since a connection
    // of the program closed it: a file as the program left it gets the cheap
    // check of its header and schema.
    void startChecksWholeAFileChangedSinceItsClose_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("timeKept");
        QTest::addColumn<QString>("since");  // what happened between the close and the damage
        QTest::addColumn<bool>("opens");
        // The write moves the file's time, the file no longer matches what was noted at its close,
        // and the full check finds the damage.
        QTest::newRow("data page damaged") << QStringLiteral("data") << false << QString() << false;
        // Size and time match the note, so the cheap check applies. It does not read the data
        // pages, and the opening succeeds.
        QTest::newRow("data page damaged, size and time kept") << QStringLiteral("data") << true << QString() << true;
        // The cheap check does compare the page count in the header with the size of the file, so
        // this damage is found even with the time kept.
        QTest::newRow("page count in the header short, time kept")
            << QStringLiteral("page count") << true << QString() << false;
        QTest::newRow("schema page damaged, time kept") << QStringLiteral("schema") << true << QString() << false;
        // Closing through the program renews the note, so the file counts as unchanged although it
        // was written after the open run.
        QTest::newRow("written and closed by the program, then damaged, time kept")
            << QStringLiteral("data") << true << QStringLiteral("program") << true;
        // A write from outside leaves the older note in place. The time kept afterwards is the one
        // of that write, and it does not match.
        QTest::newRow("written by another program, then damaged, time kept")
            << QStringLiteral("data") << true << QStringLiteral("other") << false;
        // With the note forgotten there is nothing to compare with, so the whole file is read.
        QTest::newRow("found replaced, then damaged, time kept")
            << QStringLiteral("data") << true << QStringLiteral("replaced") << false;
    }

    void startChecksWholeAFileChangedSinceItsClose()
    {
        QFETCH(QString, damage);
        QFETCH(bool, timeKept);
        QFETCH(QString, since);
        QFETCH(bool, opens);
        QVERIFY(dbtest::makeDatabase(m_path));
        {
            auto d = dbtest::openDatabase(m_path);
            d->execute(QStringLiteral("create table filler (t text)"));
            // Fills enough pages for the third page from the end to hold rows and not the schema.
            for (int i = 0; i < 50; ++i)
                d->execute(QStringLiteral("insert into filler values (?)"), {QString(900, QLatin1Char('y'))});
        }
        {
            // The open run notes the file as it leaves it.
            PromptScript script;
            QVERIFY(db::OpenAndVerifyDatabase(m_path, false));
            QVERIFY(script->records().isEmpty());
        }
        if (since == QLatin1String("program")) {
            // Opens through the global state, because closing it there is what makes the program
            // note the file.
            core::state().setDatabase(dao::Database::open(m_path));
            QVERIFY(core::state().db());
            core::state().db()->execute(QStringLiteral("update filler set t = 'z' where rowid = 1"));
            core::state().setDatabase(nullptr);
        } else if (since == QLatin1String("other")) {
            // This connection does not pass through core::state(), so it stands for another
            // program and leaves no new note.
            auto d = dbtest::openDatabase(m_path);
            d->execute(QStringLiteral("update filler set t = 'z' where rowid = 1"));
        } else if (since == QLatin1String("replaced")) {
            core::forgetClosed(m_path);
        }
        // Taken after the step above and before the damage, so restoring it hides the damage alone
        // and not the earlier write.
        const auto time = std::filesystem::last_write_time(m_path.toStdString());
        {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == QLatin1String("data")) {
                f.seek(f.size() - 3 * 4096);
                // Overwrites one page inside the file, so the size stays the same. SQLite knows no
                // page type 0x5a and reports the page as corrupt once it reads it.
                f.write(QByteArray(4096, '\x5a'));
            } else if (damage == QLatin1String("page count")) {
                // The header's page count short of the file (the engine
                // itself refuses a count past its end), with the counter
                // that makes it valid.
                QVERIFY(f.seek(24));
                // Bytes 24 to 27 of an SQLite header hold the change counter. The page count at 28
                // is trusted only if the copy of the counter at 92 is equal to it, so the counter
                // is copied there first.
                const QByteArray counter = f.read(4);
                QVERIFY(f.seek(92));
                f.write(counter);
                QVERIFY(f.seek(28));
                // Three pages fewer than the file has: a file of 40 pages would claim 37.
                const quint32 pages = quint32(f.size() / 4096) - 3;
                // The header stores numbers with the highest byte first, so 300 pages become 00 00
                // 01 2C whatever the byte order of the machine.
                const char bytes[4] = {char(pages >> 24), char(pages >> 16), char(pages >> 8), char(pages)};
                f.write(bytes, 4);
            } else {
                // The schema's text at the end of the first page.
                QVERIFY(f.seek(4096 - 600));
                // Covers bytes 3496 to 4095. The header in the first 100 bytes remains valid, so
                // it takes a reading of the schema to find the damage.
                f.write(QByteArray(600, '\x5a'));
            }
        }
        // Has to come after the block above: f is closed there, and a write still pending would
        // set the time anew.
        if (timeKept)
            std::filesystem::last_write_time(m_path.toStdString(), time);
        PromptScript script;
        QCOMPARE(db::OpenAndVerifyDatabase(m_path, false), opens);
        // When the opening succeeds the messages are not looked at; a refusal must give this one
        // message whatever the kind of damage.
        if (!opens) {
            QCOMPARE(script->records().size(), 1);
            QCOMPARE(script->records().first().prompt.text,
                     QStringLiteral("Файл ") + QDir::toNativeSeparators(m_path)
                         + QStringLiteral(" поврежден или не является базой данных программы."));
        }
    }

    void messagesWhileADatabaseIsOpen()
    {
        // This flag alone decides the ending of the message here; no database is opened in this
        // test.
        core::state().MainWindowReady = true;
        const QString shown = QDir::toNativeSeparators(m_path);
        QCOMPARE(db::openFailureMessage(m_path, dao::OpenOutcome::NotADatabase),
                 QStringLiteral("Файл ") + shown
                     + QStringLiteral(" поврежден или не является базой данных программы. Работа продолжается с прежней "
                                      "базой данных."));
        // Advises the user to allow writing and open the file again, and adds that work goes on
        // with the previous database.
        QCOMPARE(db::openFailureMessage(m_path, dao::OpenOutcome::ReadOnly),
                 QStringLiteral("Файл базы данных ") + shown
                     + QStringLiteral(" или его папка доступны только для чтения. Разрешите запись в файл и папку и "
                                      "откройте базу данных снова. Работа продолжается с прежней базой данных."));
        // Without a main window there is no earlier database to go on with, so the same failure
        // ends by asking for a new start.
        core::state().MainWindowReady = false;
        QVERIFY(db::openFailureMessage(m_path, dao::OpenOutcome::ReadOnly).endsWith(QStringLiteral("заново.")));
    }

    void createRunOnAnExistingFileLeavesItAlone()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Any content will do: the create run must refuse because the file exists, without judging
        // what is in it.
        f.write("keep me");
        f.close();
        PromptScript script;
        QVERIFY(!db::OpenAndVerifyDatabase(m_path, true));
        QCOMPARE(script->records().size(), 1);
        // The text after the colon gives the cause and is left open, so just the beginning is
        // compared.
        QVERIFY(script->lastText().startsWith(QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: ")));
        QCOMPARE(script->records().first().prompt.icon, prompts::Icon::Critical);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        // The refused creation must not leave a partial or temporary file in the folder either.
        QCOMPARE(dbtest::otherFiles(m_env->folder(), {QStringLiteral("vlmr.db"), QStringLiteral("settings.ini")}).join(QLatin1Char(',')), QString());
    }
};

QTEST_GUILESS_MAIN(TestDbVerify)
#include "tst_db_verify.moc"
