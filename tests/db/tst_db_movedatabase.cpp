// The move to a new database: the new file carries the reference books and
// settings row for row and the stock on the starting day as opening receipts;
// the documents stay in the old file, which is never written; a failure at
// any write leaves the old file the program's and no new file.
#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "costing/costingfixture.h"
#include "costing/stocklots.h"
#include "db/dbfixture.h"
#include "db/movedatabase.h"
#include "db/opendatabase.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <sqlite3.h>

using namespace costingtest;

namespace {

const QDate kStart(2024, 9, 9);

// A kitchen with a week of documents (2 to 6 September 2024) and some after
// it, two storages, lots open, used up, over-drawn, not yet approved and
// received later; every other table of the structure holds a row of its own.
void kitchenWithAWeek(dao::Database &db)
{
    db.execute("INSERT INTO INF (Naim, FamDir, NewSanpin) VALUES ('Школа №5', 'Петрова', 4)");
    unit(db, 1, "г", 1);
    unit(db, 2, "кг", 1000);
    unit(db, 3, "шт", 50);
    product(db, 1, "Мука", 2);
    product(db, 2, "Молоко", 2);
    product(db, 3, "Яйцо", 3);
    product(db, 4, "Сахар", 2);
    product(db, 5, "Соль", 2);
    db.execute("UPDATE products SET rule_okr = 3 WHERE id IN (1, 2, 4)");
    db.execute("UPDATE products SET rule_okr = 1 WHERE id = 3");
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Овощной')");
    db.execute("INSERT INTO supplier (id, sname) VALUES (1, 'Молокозавод')");
    db.execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    db.execute("INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (1, 'А', -1, 1)");
    db.execute("INSERT INTO eating (id, ename) VALUES (1, 'Обед')");
    card(db, 1, "Блины");
    line(db, 1, 1, 100, 80);
    output(db, 1, 1, 150);
    db.execute("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (1, 40, 1, 'Мука')");

    auto receipt = [&db](const char *date, bool approved) {
        db.execute("INSERT INTO receipt (\"№docum\", id_supplier, rdate, status, SUM) VALUES ('7', 1, ?, ?, 0)",
                   {QString::fromLatin1(date), approved ? -1 : 0});
        return int(db.lastInsertId());
    };
    auto lot = [&db](int receiptId, int productId, double quantity, double cost, int unitId, int storageId,
                     const char *useBy) {
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate, "
                   "date_realization, date_izg, izg, sum_NDS) VALUES (?, ?, ?, ?, ?, 0, ?, '2024-09-02', ?, "
                   "'2024-08-30', 'Мелькомбинат', ?)",
                   {productId, quantity, receiptId, cost, unitId, storageId, QString::fromLatin1(useBy),
                    quantity * cost * 1.1});
        return int(db.lastInsertId());
    };
    const int r1 = receipt("2024-09-02", true);
    const int flour = lot(r1, 1, 20, 30, 2, 1, "2025-03-01");
    const int milk = lot(r1, 2, 10, 60.5, 2, 1, "2024-09-12");
    const int eggs = lot(r1, 3, 100, 8, 3, 2, "2024-09-30");
    const int sugar = lot(r1, 4, 5, 50, 2, 1, "2025-01-01");
    const int salt = lot(r1, 5, 1, 12, 2, 2, "2026-01-01");
    const int r2 = receipt("2024-09-04", true);
    const int flour2 = lot(r2, 1, 5, 32, 2, 1, "2025-04-01");
    lot(receipt("2024-09-05", false), 1, 7, 31, 2, 1, "2025-04-01");  // a draft: never counted
    lot(receipt("2024-09-12", true), 2, 3, 61, 2, 1, "2024-09-20");   // after the start
    // An opening lot typed in the stock list.
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (3, 30, 0, 7.5, 3, -1, 2, '2024-08-30')");
    const int openingEggs = int(db.lastInsertId());

    auto expense = [&db](const char *date, bool approved, QList<QPair<int, double>> lines) {
        db.execute("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('1', ?, ?)",
                   {QString::fromLatin1(date), approved ? -1 : 0});
        const qlonglong doc = db.lastInsertId();
        for (const auto &l : lines)
            db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) VALUES (?, ?, ?, 1)",
                       {l.first, l.second, doc});
    };
    expense("2024-09-03", true, {{flour, 4.5}, {milk, 2.25}, {sugar, 5}, {eggs, 12}, {salt, 1.2}});
    expense("2024-09-05", true, {{flour, 3.3}, {flour2, 0.1}, {openingEggs, 4}});
    expense("2024-09-06", false, {{flour, 1}});  // a draft
    expense("2024-09-11", true, {{flour, 1}});   // after the start
    db.execute("INSERT INTO spisanie (\"№docum\", wdate, status) VALUES ('1', '2024-09-06', -1)");
    db.execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?, ?, 0.5, 'Скисло')",
               {db.lastInsertId(), milk});
    db.execute("INSERT INTO day_menu (ddate, status, id_type_menu) VALUES ('2024-09-03', -1, 1)");
    db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (1, ?, 1)",
               {db.lastInsertId()});
    db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, 1, 120)",
               {db.lastInsertId()});
    db.execute("INSERT INTO orders (odate, \"№docum\", id_supplier, status) VALUES ('2024-09-01', '3', 1, -1)");
    db.execute("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost) VALUES (1, ?, 2, 30)",
               {db.lastInsertId()});
    db.execute("INSERT INTO vitamin_report (vdate, notes) VALUES ('2024-09-04', 'С')");
    // Every other table, documents and books alike, holds a row too.
    for (const QString &table : db.tableNames())
        if (db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong() == 0)
            db.execute(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table));
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString logText()
{
    QFile log(programfolder::file(QStringLiteral("logger")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The files of a folder, hidden ones (the move's temporary copies) included,
// but for the hold the program keeps beside the database it uses.
QStringList filesIn(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!(name.startsWith(QLatin1String(".velmora.")) && name.endsWith(QLatin1String(".lock"))))
            out << name;
    return out;
}

QStringList columnsOf(dao::Database &db, const QString &table)
{
    QStringList out;
    for (const dao::FieldDef &f : db.tableDef(table).fields)
        out << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
    return out;
}

}  // namespace

class TestDbMoveDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    QString m_source;  // the kitchen, made once

    QString folder() const { return m_env->filePath(QStringLiteral("базы")); }

    // The kitchen copied to `name` in the databases' folder and made the
    // program's open database.
    QString openKitchen(const QString &name)
    {
        const QString path = QDir(folder()).filePath(name);
        std::unique_ptr<dao::Database> db = fulldisk::freshCopy(m_source, path);
        if (!db)
            return {};
        core::state().setCurrentDatabase(std::move(db), path);
        return path;
    }

private slots:
    void initTestCase()
    {
        fulldisk::install();
        auto db = makeDatabase(false);
        QVERIFY(db);
        kitchenWithAWeek(*db);
        m_source = db->path();
    }

    void init()
    {
        core::resetState();
        m_env = std::make_unique<TestEnvironment>();
        QVERIFY(QDir().mkpath(folder()));
    }

    void cleanup()
    {
        core::CloseDatabase();
        m_env.reset();
    }

    // The new file: the structure and every carried table as in the old
    // one, the documents gone, the stock as opening receipts; the program
    // now works in it, and the old file is as it was.
    void theNewFileCarriesTheKitchen()
    {
        const QString old = openKitchen(QStringLiteral("vlmr.db"));
        QVERIFY(!old.isEmpty());
        const QByteArray oldHash = fileHash(old);
        const QString target = QDir(folder()).filePath(QStringLiteral("vlmr_09.09.2024.db"));
        PromptScript prompts;
        QVERIFY(db::MoveToNewDatabase({target, kStart}));
        QCOMPARE(core::state().DatabasePath, target);
        QCOMPARE(core::state().db()->path(), target);
        QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("DB")), target);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY2(prompts->texts().first().contains(QDir::toNativeSeparators(old)), qPrintable(prompts->texts().first()));
        core::CloseDatabase();
        QCOMPARE(fileHash(old), oldHash);
        QCOMPARE(filesIn(folder()), QStringList({"vlmr.db", "vlmr_09.09.2024.db"}));

        auto before = dbtest::openDatabase(old);
        auto after = dbtest::openDatabase(target);
        QVERIFY(before && after);
        QCOMPARE(after->tableNames(), before->tableNames());
        QCOMPARE(after->queryNames(), before->queryNames());
        QStringList carried;
        for (const QString &table : before->tableNames()) {
            QCOMPARE(columnsOf(*after, table), columnsOf(*before, table));
            const db::MoveTableRole role = db::moveTableRole(table);
            if (role == db::MoveTableRole::Carried) {
                QVERIFY2(!dbtest::tableRows(*before, table).isEmpty(), qPrintable(table));
                QVERIFY2(dbtest::tableRows(*after, table) == dbtest::tableRows(*before, table), qPrintable(table));
                carried << table;
            } else if (role != db::MoveTableRole::Lots && role != db::MoveTableRole::Receipts) {
                QVERIFY2(dbtest::count(*before, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) > 0,
                         qPrintable(table));
                QVERIFY2(dbtest::count(*after, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) == 0,
                         qPrintable(table));
            }
        }
        // The reference books the move is for are among them.
        for (const char *t : {"products", "product_group", "ed_izmer", "vitamin", "vitamin_quantity", "card_recipes",
                              "recipes", "output", "type_eating", "type_menu", "eating", "norms", "NORMS_POINT",
                              "FNORMS", "FNORMS_VIT", "plan_menu", "days", "supplier", "STORAGES", "replace", "SEZON",
                              "RASPS_CALL", "ROOM", "ROOM_JUR", "OBORUDOV", "SOBBLUD", "INF", "CARD_VITAMIN"})
            QVERIFY2(carried.contains(QString::fromLatin1(t), Qt::CaseInsensitive), t);

        // One approved receipt per storage, dated the first day, holding the
        // lots open then with their balance, price, dates and product.
        dao::Recordset r = after->snapshot(
            "SELECT r.rdate, r.status, count(*), min(s.IDSS), max(s.IDSS), r.SUM FROM receipt r "
            "JOIN storage s ON s.id_receipt = r.id GROUP BY r.id ORDER BY min(s.IDSS)");
        QStringList receipts;
        for (; !r.eof(); r.moveNext())
            receipts << QStringLiteral("%1 %2 %3 lots %4-%5 sum %6")
                            .arg(r.value(0).toDate().toString(Qt::ISODate), r.value(1).toString(), r.value(2).toString(),
                                 r.value(3).toString(), r.value(4).toString(), r.value(5).toString());
        // Основной: flour 20-4.5-3.3 = 12.2 at 30, milk 10-2.25-0.5 = 7.25 at
        // 60.5, the second flour 4.9 at 32 (961.425, half to even 961.42);
        // Овощной: eggs 88 at 8, the opening eggs 26 at 7.5 and salt over-drawn
        // (1 - 1.2, carried as it stands). Sugar is used up and stays behind.
        QCOMPARE(receipts, QStringList({"2024-09-09 true 3 lots 1-1 sum 961.42",
                                        "2024-09-09 true 3 lots 2-2 sum 896.6"}));
        QCOMPARE(dbtest::count(*after, "SELECT count(*) FROM receipt"), 2);
        QStringList lots;
        for (dao::Recordset s = after->snapshot("SELECT id, id_product, quantity, cost, date_realization, date_izg, "
                                                "id_ed_izmer, status, rddate FROM storage ORDER BY id");
             !s.eof(); s.moveNext()) {
            QStringList row;
            for (int c = 0; c < s.fieldCount(); ++c)
                row << s.value(c).toString();
            lots << row.join(QLatin1Char(' '));
        }
        QCOMPARE(lots, QStringList({"1 1 12.2 30 2025-03-01 2024-08-30 2 false 2024-09-02",
                                    "2 2 7.25 60.5 2024-09-12 2024-08-30 2 false 2024-09-02",
                                    "3 3 88 8 2024-09-30 2024-08-30 3 false 2024-09-02",
                                    "5 5 -0.2 12 2026-01-01 2024-08-30 2 false 2024-09-02",
                                    "6 1 4.9 32 2025-04-01 2024-08-30 2 false 2024-09-02",
                                    "9 3 26 7.5   3 false 2024-08-30"}));
    }

    // Every product's stock on the first day, and every lot's balance, is
    // the same in both files, storage by storage, whatever the day chosen.
    void theStockOnTheDayIsTheSame_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::newRow("after the week") << kStart;
        QTest::newRow("mid-week, documents after it") << QDate(2024, 9, 4);
        QTest::newRow("the day of the later receipt and expense") << QDate(2024, 9, 12);
        QTest::newRow("before any stock") << QDate(2024, 8, 1);
    }
    void theStockOnTheDayIsTheSame()
    {
        QFETCH(QDate, start);
        const QString old = openKitchen(QStringLiteral("vlmr.db"));
        const QString target = QDir(folder()).filePath(QStringLiteral("новая.db"));
        PromptScript prompts;
        QVERIFY(db::MoveToNewDatabase({target, start}));
        core::CloseDatabase();
        auto before = dbtest::openDatabase(old);
        auto after = dbtest::openDatabase(target);
        QVERIFY(before && after);
        int products = 0;
        for (int storage : {0, 1, 2}) {
            costing::StockFilter f;
            f.date = start;
            f.storageId = storage;
            const QHash<int, double> was = costing::productStock(*before, f, costing::GramRounding::None);
            const QHash<int, double> is = costing::productStock(*after, f, costing::GramRounding::None);
            // A product without a counted lot has no entry: its stock is 0.
            for (int product = 1; product <= 5; ++product) {
                QVERIFY2(qAbs(is.value(product) - was.value(product)) < 1e-9,
                         qPrintable(QStringLiteral("storage %1 product %2: %3 then, %4 now")
                                        .arg(storage)
                                        .arg(product)
                                        .arg(was.value(product))
                                        .arg(is.value(product))));
                if (was.value(product) != 0)
                    ++products;
            }
            // The new file counts nothing before its first day.
            f.date = start.addDays(-1);
            for (double v : costing::productStock(*after, f, costing::GramRounding::None))
                QCOMPARE(v, 0.0);
        }
        if (start > QDate(2024, 9, 2))
            QVERIFY(products >= 8);  // some stock in each storage and in all
        QCOMPARE(dbtest::count(*after, "SELECT count(*) FROM receipt WHERE rdate <> ?", {start}), 0);
    }

    // A file of the name already there, or a day that is no day: nothing is
    // written, the old file stays the program's, the failure path runs.
    void aMoveThatCannotStartChangesNothing()
    {
        const QString old = openKitchen(QStringLiteral("vlmr.db"));
        const QString taken = QDir(folder()).filePath(QStringLiteral("занято.db"));
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("не база");
        f.close();
        PromptScript prompts;
        QVERIFY(!db::MoveToNewDatabase({taken, kStart}));
        QVERIFY(!db::MoveToNewDatabase({QDir(folder()).filePath(QStringLiteral("x.db")), QDate()}));
        QVERIFY(!db::MoveToNewDatabase({old, kStart}));
        QVERIFY(prompts->records().isEmpty());
        QCOMPARE(core::state().DatabasePath, old);
        QCOMPARE(core::state().db()->path(), old);
        QCOMPARE(core::statusText(), QStringLiteral("Переход на новую базу данных не был произведен."));
        QVERIFY(logText().contains(QStringLiteral("Переход на новую бд не выполнен, ошибки")));
        QVERIFY(logText().contains(QStringLiteral("уже существует")));
        QCOMPARE(filesIn(folder()), QStringList({"vlmr.db", "занято.db"}));
        QCOMPARE(fileHash(taken), QCryptographicHash::hash("не база", QCryptographicHash::Sha256));
    }

    // A disk that fills or breaks at any write of the move: the old file is
    // the program's, unchanged, and no new file (nor a temporary one) is
    // left; past the last write the move is whole.
    void aFailingDiskLeavesTheOldFileCurrent_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("full") << SQLITE_FULL;
        QTest::newRow("broken") << SQLITE_IOERR_WRITE;
    }
    void aFailingDiskLeavesTheOldFileCurrent()
    {
        QFETCH(int, code);
        const QString target = QDir(folder()).filePath(QStringLiteral("новая.db"));
        int failedRuns = 0;
        for (int write = 0;; ++write) {
            const QString where = QStringLiteral("write %1").arg(write);
            core::resetState();
            QFile::remove(target);
            const QString old = openKitchen(QStringLiteral("vlmr.db"));
            QVERIFY(!old.isEmpty());
            settings::setValue(QStringLiteral("User"), QStringLiteral("DB"), old);
            const QByteArray oldHash = fileHash(old);
            PromptScript prompts;
            bool moved = false;
            QString escaped;
            const bool struck = fulldisk::onFailingDisk(
                write, code, [&] { moved = db::MoveToNewDatabase({target, kStart}); }, &escaped);
            QVERIFY2(escaped.isEmpty(), qPrintable(where + ": " + escaped));
            QVERIFY(core::state().db());
            if (moved) {
                QVERIFY2(!struck || write > 0, qPrintable(where));
                QCOMPARE(core::state().DatabasePath, target);
                QCOMPARE(core::state().db()->path(), target);
                QCOMPARE(core::state().db()->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
                QCOMPARE(dbtest::count(*core::state().db(), "SELECT count(*) FROM receipt"), 2);
                core::CloseDatabase();
                QCOMPARE(fileHash(old), oldHash);
                if (!struck)
                    break;
                continue;
            }
            QVERIFY2(struck, qPrintable(where));
            ++failedRuns;
            QCOMPARE(core::state().DatabasePath, old);
            QCOMPARE(core::state().db()->path(), old);
            QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("DB")), old);
            QVERIFY2(prompts->records().isEmpty(), qPrintable(where + ": " + prompts->texts().join(" / ")));
            QCOMPARE(core::statusText(), QStringLiteral("Переход на новую базу данных не был произведен."));
            core::CloseDatabase();
            QVERIFY2(fileHash(old) == oldHash, qPrintable(where));
            QVERIFY2(filesIn(folder()) == QStringList({"vlmr.db"}),
                     qPrintable(where + ": " + filesIn(folder()).join(", ")));
        }
        QVERIFY(logText().contains(QStringLiteral("Переход на новую бд не выполнен, ошибки")));
        QVERIFY2(failedRuns > 20, qPrintable(QString::number(failedRuns)));
    }
};

QTEST_GUILESS_MAIN(TestDbMoveDatabase)
#include "tst_db_movedatabase.moc"
