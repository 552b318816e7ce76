// The header of a store document: proposed numbers and their replacement,
// the header tests, the write, execute or draft with the linked
// menu-requirement and day menu, and the copy made at opening.
#include "core/appstate.h"
#include "warehouse/documentcontroller.h"
#include "db/dbfixture.h"
#include "support/fulldisk.h"
#include "warehousefixture.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sqlite3.h>

using namespace warehouse;
using warehousetest::Fixture;
using A = prompts::Answer;

class TstWarehouseHeader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fulldisk::install(); }
    void numberReplacement_data();
    void numberReplacement();
    void unreadableNumbersProposeNone();
    void unreadableNumberUseSavesNothing();
    void headerTests_data();
    void headerTests();
    void newReceiptWritten();
    void onlyAStoredHeaderIsCounted();
    void receiptStatus_data();
    void receiptStatus();
    void failedReadStopsOpening_data();
    void failedReadStopsOpening();
    void failedRequirementReadCalculatesNothing();
    void refusedSaveKeepsLotsAndWindow();
    void failedStatusStoreStaysOpen();
    void statusOnAFailingDiskChangesNothing_data();
    void statusOnAFailingDiskChangesNothing();
    void failedHeaderWriteHandsNoId();
    void expenseOfRequirement_data();
    void expenseOfRequirement();
    void executedExpenseLeavesOneApprovedRequirement();
    void copyDayMenuMovesCountsToNewLines();
    void copyReceiptLines_data();
    void copyReceiptLines();
    void normCopyRemovedOnCancel();
    void newNormStartsOnItsOpenersGroup();
    void normGroupRenameOnlyWhenSaved();
    void normUnreadableGroupRefusesSave();
    void normOfGroup_data();
    void normOfGroup();
    void normShownAsStored();
    void dayMenuRoads();
    void approvedDayMenuKeepsItsExpenseDate();
};

// Receipts 15 (2023), "9-А" and 7 taken; which number a conflicting save ends with.
void TstWarehouseHeader::numberReplacement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("answers");  // prompts::Answer values, in order
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("asked");

    const QList<int> yes{int(A::Yes)}, no{int(A::No)}, none{};
    QTest::newRow("offer accepted: highest of all years plus one") << core::kind::Receipts << false << "15" << yes << true
                                                                    << "16" << true;
    QTest::newRow("offer declined") << core::kind::Receipts << false << "15" << no << false << "15" << true;
    QTest::newRow("letter case of Cyrillic ignored") << core::kind::Receipts << false << "9-а" << yes << true << "16"
                                                     << true;
    QTest::newRow("blanks around ignored") << core::kind::Receipts << false << " 7 " << yes << true << "16" << true;
    QTest::newRow("free number kept") << core::kind::Receipts << false << "8" << none << true << "8" << false;
    QTest::newRow("new write-off replaced silently") << core::kind::WriteOffs << false << "3" << none << true << "4"
                                                     << false;
}

void TstWarehouseHeader::numberReplacement()
{
    QFETCH(int, kind);
    QFETCH(bool, copy);
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);
    QFETCH(QString, number);
    QFETCH(bool, asked);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '15', '2023-05-01', -1), "
           "(2, '9-А', '2024-01-10', -1), (3, '7', '2024-02-01', -1)");
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (1, '3', '2024-01-05', -1)");
    if (kind == core::kind::WriteOffs)
        f.expect(A::No);  // no automatic write-off
    auto c = f.open(kind, 0, copy);
    QVERIFY(c);
    c->header().setText(c->header().numberField(), typed);
    f.prompts->clear();
    for (int a : answers)
        f.expect(A(a));
    QCOMPARE(c->header().saveHeader(), saved);
    QCOMPARE(c->header().field(c->header().numberField()).text.trimmed(), number);
    QCOMPARE(f.prompts->records().size() > 0, asked);
    if (asked)
        QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Значение \"%1\" поля \"Номер\" уже имеется")
                                                     .arg(typed.trimmed())));
    QVERIFY(f.prompts->allAnswered());
}

// A new document's number is proposed only from numbers that could be read.
void TstWarehouseHeader::unreadableNumbersProposeNone()
{
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '15', '2024-01-10', -1)");
    f.exec("ALTER TABLE receipt RENAME COLUMN rdate TO r_away");
    auto c = f.open(core::kind::Receipts);
    QVERIFY(c);
    QCOMPARE(c->header().field(c->header().numberField()).text, QString());
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ")),
             qPrintable(f.prompts->lastText()));
}

// A number whose use by other documents cannot be read is never taken for a
// free one: the save says why and writes nothing.
void TstWarehouseHeader::unreadableNumberUseSavesNothing()
{
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '15', '2024-01-10', -1)");
    auto c = f.open(core::kind::Receipts);
    QVERIFY(c);
    c->header().setText(c->header().numberField(), QStringLiteral("15"));
    f.exec("ALTER TABLE receipt RENAME TO receipt_away");
    f.prompts->clear();
    QVERIFY(!c->header().saveHeader());
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ")),
             qPrintable(f.prompts->lastText()));
    QCOMPARE(c->documentId(), 0);
    QCOMPARE(f.value("SELECT count(*) FROM receipt_away").toInt(), 1);
}

void TstWarehouseHeader::headerTests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("expense without number") << core::kind::Expense << 0 << "" << "Необходимо обязательно заполнить поле \"Номер\".";
    QTest::newRow("order without number") << core::kind::Orders << 0 << "  " << "Необходимо обязательно заполнить поле \"Номер\".";
    QTest::newRow("day menu without menu types") << core::kind::DayMenus << -1 << ""
                                                 << "Необходимо обязательно заполнить поле \"Тип меню\".";
    QTest::newRow("norm with a consumer type not in the list")
        << core::kind::Norms << 0 << "Нет такого" << "Необходимо обязательно выбрать строку в списке \"Тип довольствующихся\".";
}

void TstWarehouseHeader::headerTests()
{
    QFETCH(int, kind);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    auto c = f.open(kind);
    QVERIFY(c);
    if (field >= 0)
        c->header().setText(field, typed);
    const int before = f.value("SELECT count(*) FROM receipt").toInt() + f.value("SELECT count(*) FROM norms").toInt() +
                       f.value("SELECT count(*) FROM day_menu").toInt() +
                       f.value("SELECT count(*) FROM expence_docum").toInt() + f.value("SELECT count(*) FROM orders").toInt();
    QVERIFY(!c->header().saveHeader());
    QCOMPARE(f.prompts->lastText(), message);
    QVERIFY(c->modified());
    QCOMPARE(c->documentId(), 0);
    const int after = f.value("SELECT count(*) FROM receipt").toInt() + f.value("SELECT count(*) FROM norms").toInt() +
                      f.value("SELECT count(*) FROM day_menu").toInt() +
                      f.value("SELECT count(*) FROM expence_docum").toInt() + f.value("SELECT count(*) FROM orders").toInt();
    QCOMPARE(after, before);
}

void TstWarehouseHeader::newReceiptWritten()
{
    Fixture f;
    auto c = f.open(core::kind::Receipts);
    QVERIFY(c);
    QCOMPARE(c->header().field(0).text, QStringLiteral("1"));
    QCOMPARE(c->caption(), QStringLiteral("Приход: Новое"));
    c->header().setText(0, QStringLiteral("2"));
    QCOMPARE(c->caption(), QStringLiteral("Приход: Новое *"));
    c->header().select(3, 0);
    c->header().setComment(QStringLiteral("  "));
    QVERIFY(c->header().saveHeader());
    QVERIFY(c->documentId() > 0);
    QVERIFY(c->dialogResult());
    QVERIFY(!c->modified());
    dao::Recordset rs = f.db->snapshot(QStringLiteral("SELECT * FROM receipt WHERE id = ?"), {c->documentId()});
    QCOMPARE(rs.value(QStringLiteral("№docum")).toString(), QStringLiteral("2"));
    QCOMPARE(rs.value(QStringLiteral("rdate")).toDate(), QDate(2024, 3, 10));
    QCOMPARE(rs.value(QStringLiteral("id_supplier")).toInt(), 1);
    QVERIFY(rs.value(QStringLiteral("nomerNaklText")).isNull());
    QVERIFY(rs.value(QStringLiteral("comment")).isNull());
    QCOMPARE(rs.value(QStringLiteral("sum")).toDouble(), 0.0);
    // A draft until it is executed, so the journal calls it one.
    QVERIFY(!rs.value(QStringLiteral("status")).isNull());
    QCOMPARE(rs.value(QStringLiteral("status")).toInt(), 0);
    // A second save updates the same row.
    c->header().setText(4, QStringLiteral("Н-17"));
    QVERIFY(c->header().saveHeader());
    QCOMPARE(f.value("SELECT count(*) FROM receipt").toInt(), 1);
    QCOMPARE(f.value("SELECT nomerNaklText FROM receipt").toString(), QStringLiteral("Н-17"));
}

// Only a header actually stored moves the database's write count (the
// open lists reload): an unchanged document and a write the database
// refuses leave it.
void TstWarehouseHeader::onlyAStoredHeaderIsCounted()
{
    Fixture f;
    auto c = f.open(core::kind::Receipts);
    QVERIFY(c);
    const quint64 before = f.db->writeCount();
    c->header().setText(0, QStringLiteral("2"));
    QVERIFY(c->header().saveHeader());
    QCOMPARE(f.db->writeCount(), before + 1);
    QVERIFY(c->header().saveHeader());
    QCOMPARE(f.db->writeCount(), before + 1);
    f.exec("CREATE TRIGGER no_receipts BEFORE UPDATE ON receipt BEGIN SELECT RAISE(ABORT, 'заблокировано'); END");
    c->header().setText(4, QStringLiteral("Н-17"));
    QVERIFY(!c->header().saveHeader());
    QCOMPARE(f.db->writeCount(), before + 1);
}

// A stored receipt with two lots moved to another date, confirmed with each
// answer. The date change (header, lots, use-by dates, status) is stored
// whole or not at all.
void TstWarehouseHeader::receiptStatus_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("statusRefused");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("recalcs");
    QTest::newRow("execute") << int(A::Yes) << false << true << -1 << 1;
    QTest::newRow("draft") << int(A::No) << false << true << 0 << 1;
    QTest::newRow("cancel leaves the receipt as it was") << int(A::Cancel) << false << false << 0 << 0;
    QTest::newRow("refused status leaves the receipt as it was") << int(A::Yes) << true << false << 0 << 0;
}

void TstWarehouseHeader::receiptStatus()
{
    QFETCH(int, answer);
    QFETCH(bool, statusRefused);
    QFETCH(bool, closes);
    QFETCH(int, status);
    QFETCH(int, recalcs);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', 0)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, rddate, "
           "date_realization) VALUES (1, 4, 1, 10, 50, 1, 1, '2024-03-05', '2024-03-20'), "
           "(2, 4, 2, 30, 8, 1, 1, '2024-03-05', '2024-03-20')");
    f.exec("UPDATE products SET time_storage = 3, time_period = 2 WHERE id = 1");  // kept 3 days
    if (statusRefused)
        f.exec("CREATE TRIGGER no_status BEFORE UPDATE OF status ON receipt BEGIN SELECT RAISE(ABORT, 'заблокировано'); END");
    auto c = f.open(core::kind::Receipts, 4);
    QVERIFY(c);
    QVERIFY(!c->modified());
    c->header().setDate(1, QDate(2024, 3, 1));
    c->header().setTime(2, QTime(8, 15));
    f.expect(A::Yes);  // use-by dates recomputed
    f.expect(A(answer));
    QCOMPARE(c->status().confirm(), closes);
    QVERIFY(f.prompts->texts().contains(
        QStringLiteral("Выполнить приход? \"Да\" - выполнить, \"Нет\" - сохранить как черновик, \"Отмена\" - вернуться.")));
    QCOMPARE(f.prompts->records().first().prompt.text, QStringLiteral("Пересчитать даты реализации продуктов?"));
    QCOMPARE(f.prompts->records().first().prompt.defaultAnswer, A::No);  // the dates stay
    c->status().runAfterClose();
    QCOMPARE(f.flag("SELECT status FROM receipt WHERE id = 4"), status);
    QCOMPARE(f.calls.recalc.size(), recalcs);
    if (closes) {
        QCOMPARE(f.value("SELECT rdate FROM receipt WHERE id = 4").toDate(), QDate(2024, 3, 1));
        QCOMPARE(f.value("SELECT count(*) FROM storage WHERE rddate = '2024-03-01' AND rdtime = '08:15:00'").toInt(), 2);
        // The use-by dates count from the receipt's new date.
        QCOMPARE(f.value("SELECT date_realization FROM storage WHERE id = 1").toDate(), QDate(2024, 3, 4));
        QCOMPARE(f.value("SELECT date_realization FROM storage WHERE id = 2").toDate(), QDate(2024, 3, 1));
        QCOMPARE(f.calls.recalc.first(), QDate(2024, 3, 1));
        QVERIFY(!c->modified());
    } else {
        QCOMPARE(f.value("SELECT rdate FROM receipt WHERE id = 4").toDate(), QDate(2024, 3, 5));
        QCOMPARE(f.value("SELECT count(*) FROM storage WHERE rddate = '2024-03-05' AND rdtime IS NULL "
                         "AND date_realization = '2024-03-20'").toInt(), 2);
        // The window keeps what was typed, to be stored again.
        QVERIFY(c->modified());
        QCOMPARE(c->header().field(1).date, QDate(2024, 3, 1));
    }
}

void TstWarehouseHeader::refusedSaveKeepsLotsAndWindow()
{
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', 0), "
           "(5, '16', '2024-03-06', 0)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, rddate) VALUES "
           "(1, 4, 1, 10, 50, 1, 1, '2024-03-05')");
    auto c = f.open(core::kind::Receipts, 4);
    c->header().setDate(1, QDate(2024, 3, 1));
    c->header().setText(0, QStringLiteral("16"));
    f.expect(A::No);  // no to the next number
    QVERIFY(!c->status().confirm());
    QVERIFY(c->modified());
    QCOMPARE(c->header().field(0).text, QStringLiteral("16"));
    QCOMPARE(f.value("SELECT rddate FROM storage WHERE id = 1").toDate(), QDate(2024, 3, 5));
    QCOMPARE(f.value("SELECT \"№docum\" FROM receipt WHERE id = 4").toString(), QStringLiteral("15"));
    QVERIFY(f.calls.recalc.isEmpty());
    // The closing question's Yes runs the same refused save: the window stays.
    f.expect(A::Yes);
    f.expect(A::No);
    QVERIFY(!c->status().queryClose());
}

void TstWarehouseHeader::failedStatusStoreStaysOpen()
{
    Fixture f;
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (3, '1', '2024-03-05', 0)");
    f.exec("CREATE TRIGGER no_status BEFORE UPDATE OF status ON spisanie BEGIN SELECT RAISE(ABORT, 'заблокировано'); END");
    auto c = f.open(core::kind::WriteOffs, 3);
    f.expect(A::Yes);
    QVERIFY(!c->status().confirm());
    QVERIFY(f.prompts->lastText().startsWith(
        QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в документе. Ошибка: ")));
    c->status().runAfterClose();
    QVERIFY(f.calls.recalc.isEmpty());
    QCOMPARE(f.flag("SELECT status FROM spisanie WHERE id = 3"), 0);
}

void TstWarehouseHeader::statusOnAFailingDiskChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    // Its header, the dates and use-by dates of its lots and its status in one transaction.
    QTest::newRow("moved receipt executed, full disk") << core::kind::Receipts << SQLITE_FULL;
    QTest::newRow("moved receipt executed, write error") << core::kind::Receipts << SQLITE_IOERR_WRITE;
    // Its header, its status and those of its menu-requirements and day menu.
    QTest::newRow("expense of a menu-requirement executed, full disk") << core::kind::Expense << SQLITE_FULL;
}

// A disk that fills up or fails at any one write of executing a store
// document: the window says so once, naming the disk or the file, stays open
// with the edits, and nothing is written; with nothing failing all is.
void TstWarehouseHeader::statusOnAFailingDiskChangesNothing()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', 0)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, rddate, "
           "date_realization) VALUES (1, 4, 1, 10, 50, 1, 1, '2024-03-05', '2024-03-20'), "
           "(2, 4, 2, 30, 8, 1, 1, '2024-03-05', '2024-03-20')");
    f.exec("UPDATE products SET time_storage = 3, time_period = 2 WHERE id = 1");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status) VALUES (7, '1', '2024-03-10', 0)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-10', 0)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-10', 0, 10), (2, '2024-03-10', -1, NULL)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 7), (2, 2, 7)");
    const int id = kind == core::kind::Receipts ? 4 : 10;
    QVERIFY(f.open(kind, id));  // what an opening stores is stored before
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.db"));
    f.db->execute(QStringLiteral("VACUUM INTO ?"), {source});
    const QString before = dbtest::rowsDump(*f.db);
    const QString path = dir.filePath(QStringLiteral("failing.db"));
    // Opens the document on a fresh copy and makes the edit the execution stores.
    auto edited = [&]() -> std::unique_ptr<DocumentController> {
        f.db = fulldisk::freshCopy(source, path);
        if (!f.db)
            return nullptr;
        auto c = f.open(kind, id);
        if (!c)
            return nullptr;
        f.prompts->clear();
        if (kind == core::kind::Receipts) {
            c->header().setDate(1, QDate(2024, 3, 1));
            c->header().setTime(2, QTime(8, 15));
            f.expect(A::Yes);  // use-by dates recomputed
        } else {
            c->header().setText(c->header().numberField(), QStringLiteral("2"));
        }
        f.expect(A::Yes);  // executed
        return c;
    };
    QString after;
    {
        auto c = edited();
        QVERIFY(c);
        QVERIFY(c->status().confirm());
        after = dbtest::rowsDump(*f.db);
        QVERIFY(after != before);
    }
    int failedRuns = 0;
    for (int write = 0;; ++write) {
        auto c = edited();
        QVERIFY(c);
        bool closes = false;
        QString escaped;
        const bool struck = fulldisk::onFailingDisk(write, code, [&] { closes = c->status().confirm(); }, &escaped);
        const QString where = QStringLiteral("write %1").arg(write);
        QVERIFY2(escaped.isEmpty(), qPrintable(where + ": the error left the window: " + escaped));
        QCOMPARE(f.db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const QString told = f.prompts->lastText();
        if (!struck) {
            QVERIFY(closes);
            QCOMPARE(dbtest::rowsDump(*f.db), after);
            break;
        }
        ++failedRuns;
        QVERIFY2(!closes && c->modified(), qPrintable(where + QStringLiteral(" closes %1 modified %2: ").arg(closes).arg(c->modified()) + f.prompts->texts().join(" / ")));
        QVERIFY2(told.startsWith(QStringLiteral("Возникла ошибка при сохранении данных: данные не сохранены. "))
                     && fulldisk::saysTheDiskOrFile(told, path),
                 qPrintable(where + ": " + told));
        QVERIFY2(dbtest::rowsDump(*f.db) == before, qPrintable(where));
        c.reset();
    }
    QVERIFY(failedRuns > 2);
    f.db.reset();
}

void TstWarehouseHeader::failedHeaderWriteHandsNoId()
{
    Fixture f;
    f.exec("CREATE TRIGGER no_orders BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'заблокировано'); END");
    auto c = f.open(core::kind::Orders);
    f.expect(A::Yes);  // the status is asked before the header and the status are written
    QVERIFY(!c->status().confirm());
    QVERIFY(f.prompts->lastText().contains(QStringLiteral("заблокировано")));
    QCOMPARE(c->documentId(), 0);
    QVERIFY(!c->dialogResult());
    QVERIFY(c->modified());
    QVERIFY(!c->headerSaved());
}

// Expense 10 belongs to requirement A of day menu M; requirement B of M has expense 11.
void TstWarehouseHeader::expenseOfRequirement_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QList<int>>("statuses");  // expense 10, A, M, B, expense 11
    QTest::addColumn<int>("journal");
    QTest::addColumn<bool>("undated");  // expense 10 has no date stored, and the shown one is kept
    QTest::newRow("execute") << int(A::Yes) << false << QList<int>{-1, -1, -1, 0, 0} << 0 << false;
    QTest::newRow("draft") << int(A::No) << false << QList<int>{0, 0, 0, -1, -1} << 0 << false;
    QTest::newRow("draft of a posting") << int(A::No) << true << QList<int>{0, 0, 0, -1, -1} << 1 << false;
    QTest::newRow("execute an undated expense") << int(A::Yes) << false << QList<int>{-1, -1, -1, 0, 0} << 0 << true;
}

void TstWarehouseHeader::expenseOfRequirement()
{
    QFETCH(int, answer);
    QFETCH(bool, posted);
    QFETCH(QList<int>, statuses);
    QFETCH(int, journal);
    QFETCH(bool, undated);
    Fixture f;
    f.exec("INSERT INTO day_menu (id, nom, ddate, status) VALUES (7, '1', '2024-03-10', -1), (8, '1', '2023-03-10', -1)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-09', 0), "
           "(11, '2', '2024-03-09', -1)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex, nom_m) VALUES (1, '2024-03-10', 0, 10, '1'), "
           "(2, '2024-03-10', -1, 11, '1')");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 7), (2, 2, 7)");
    if (answer == int(A::No)) {
        f.exec("UPDATE day_menu SET status = -1");
        f.exec("UPDATE MENUTR SET status = -1");
        f.exec("UPDATE expence_docum SET status = -1");
    }
    if (undated)
        f.exec("UPDATE expence_docum SET ddate = NULL WHERE id = 10");
    OpenRequest r;
    r.kind = core::kind::Expense;
    r.rowId = r.documentId = 10;
    r.expensePosted = posted;
    r.postingDayMenuId = posted ? 7 : 0;
    DocumentController c(*f.db, r, QDate(2024, 3, 10));
    QVERIFY(c.load());
    QVERIFY(c.linesLocked());
    QVERIFY(!c.header().field(1).enabled);
    // An undated expense shows the day the window opened on.
    const QDate dated = undated ? QDate(2024, 3, 10) : QDate(2024, 3, 11);
    if (undated)
        QCOMPARE(c.header().field(1).date, dated);
    else
        c.header().setDate(1, dated);
    f.expect(A(answer));
    QVERIFY(c.status().confirm());
    c.status().runAfterClose();
    const QList<int> got{f.flag("SELECT status FROM expence_docum WHERE id = 10"),
                         f.flag("SELECT status FROM MENUTR WHERE IDM = 1"),
                         f.flag("SELECT status FROM day_menu WHERE id = 7"),
                         f.flag("SELECT status FROM MENUTR WHERE IDM = 2"),
                         f.flag("SELECT status FROM expence_docum WHERE id = 11")};
    QCOMPARE(got, statuses);
    // The day menu of the same number a year before is never touched.
    QCOMPARE(f.flag("SELECT status FROM day_menu WHERE id = 8"), -1);
    QCOMPARE(f.value("SELECT ddate FROM expence_docum WHERE id = 10").toDate(), dated);
    QCOMPARE(f.calls.journal, journal);
    QCOMPARE(f.calls.recalc, QList<QDate>{dated});
    // The re-posting after a posting's expense leaves the posting's day menu
    // alone; any other expense re-posts every day menu.
    QCOMPARE(f.calls.skipped, QList<int>{posted ? 7 : 0});
}

void TstWarehouseHeader::copyDayMenuMovesCountsToNewLines()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, sum, filtr) VALUES "
           "(5, '3', '2024-03-01', -1, 1, '1*1', 120, 0)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1), (2, 5, 12, 2)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20), (1, 2, 5), "
           "(2, 1, 20)");
    f.expect(A::Yes);  // copy the lines
    auto c = f.open(core::kind::DayMenus, 5, true);
    QVERIFY(c);
    const int copy = c->documentId();
    QVERIFY(copy != 5 && copy > 0);
    QVERIFY(!c->copyFlag());
    QCOMPARE(f.value("SELECT nom FROM day_menu WHERE id = ?", {copy}).toString(), QStringLiteral("4"));
    QCOMPARE(c->caption(), QStringLiteral("Меню на день №4"));  // the copy's number, not the source's
    QCOMPARE(f.value("SELECT count(*) FROM day_menu_point WHERE id_day_menu = ?", {copy}).toInt(), 2);
    QCOMPARE(f.value("SELECT count(*) FROM quantity_eating AS q JOIN day_menu_point AS p ON p.id = q.id_day_menu_point "
                     "WHERE p.id_day_menu = ?",
                     {copy})
                 .toInt(),
             3);
    QCOMPARE(f.value("SELECT count(*) FROM quantity_eating WHERE id_day_menu_point IN (1, 2)").toInt(), 3);
    QCOMPARE(f.value("SELECT sum(quantity) FROM quantity_eating AS q JOIN day_menu_point AS p ON p.id = "
                     "q.id_day_menu_point WHERE p.id_day_menu = ? AND p.id_card_recipe = 11",
                     {copy})
                 .toInt(),
             25);
}

void TstWarehouseHeader::copyReceiptLines_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("lots");
    QTest::newRow("with the lines") << int(A::Yes) << 2;
    QTest::newRow("header only") << int(A::No) << 0;
}

void TstWarehouseHeader::copyReceiptLines()
{
    QFETCH(int, answer);
    QFETCH(int, lots);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status, id_supplier, comment, sum) VALUES "
           "(15, '15', '2024-03-05', -1, 1, 'молоко', 980)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, date_realization, "
           "izg) VALUES (1, 15, 1, 10, 50, 1, 1, '2024-03-12', 'Завод'), (2, 15, 2, 30, 16, 1, 1, '2024-04-01', NULL)");
    f.expect(A(answer));
    auto c = f.open(core::kind::Receipts, 15, true);
    QVERIFY(c);
    const int copy = c->documentId();
    QVERIFY(copy != 15);
    QVERIFY(!c->copyFlag());
    QVERIFY(c->dialogResult());
    dao::Recordset rs = f.db->snapshot(QStringLiteral("SELECT * FROM receipt WHERE id = ?"), {copy});
    QCOMPARE(rs.value(QStringLiteral("№docum")).toString(), QStringLiteral("16"));
    QCOMPARE(rs.value(QStringLiteral("id_supplier")).toInt(), 1);
    QCOMPARE(rs.value(QStringLiteral("comment")).toString(), QStringLiteral("молоко"));
    QCOMPARE(f.value("SELECT count(*) FROM storage WHERE id_receipt = ?", {copy}).toInt(), lots);
    QCOMPARE(f.value("SELECT count(*) FROM storage WHERE id_receipt = ? AND izg IS NOT NULL", {copy}).toInt(), 0);
    QCOMPARE(c->lines().list().rows.size(), lots);
}

void TstWarehouseHeader::normCopyRemovedOnCancel()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 300, 1)");
    f.exec("INSERT INTO NORMS_POINT (IDNP, id_norms, id_eating, kol) VALUES (1, 1, 1, 100), (2, 1, 2, 200)");
    f.expect(A::Yes);  // copy the meal parts
    auto c = f.open(core::kind::Norms, 1, true);
    QVERIFY(c);
    QVERIFY(c->copyWrittenAtLoad());
    QCOMPARE(f.value("SELECT count(*) FROM norms").toInt(), 2);
    QCOMPARE(f.value("SELECT count(*) FROM NORMS_POINT").toInt(), 4);
    QVERIFY(c->status().cancel());
    QCOMPARE(f.value("SELECT count(*) FROM norms").toInt(), 1);
    QCOMPARE(f.value("SELECT count(*) FROM NORMS_POINT").toInt(), 2);
}

// A new norm opened from a group of the norm list starts on that consumer
// type and group, with the group's stored norm.
void TstWarehouseHeader::newNormStartsOnItsOpenersGroup()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1), "
           "(2, 'Взрослые', 'Взр', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 300, 1), "
           "(2, 2, 'Яичные', 40, 2)");
    warehouse::OpenRequest r;
    r.kind = core::kind::Norms;
    r.editorParentId = 2;
    r.selectedLineText = QStringLiteral("Яичные");
    warehouse::DocumentController c(*f.db, r, QDate(2024, 3, 10), QTime(9, 30));
    QVERIFY(c.load());
    const warehouse::DocumentHeader &h = c.header();
    QVERIFY(h.field(0).selected >= 0);
    QCOMPARE(h.items(0).at(h.field(0).selected).itemData, 2);
    QCOMPARE(h.field(1).text, QStringLiteral("Яичные"));
    QCOMPARE(h.field(2).text, QStringLiteral("40"));
}

void TstWarehouseHeader::normGroupRenameOnlyWhenSaved()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 300, 1), "
           "(2, 1, 'Молочные', 300, 2), (3, 1, 'Яичные', 40, 2)");
    auto c = f.open(core::kind::Norms, 1);
    QVERIFY(c);
    QCOMPARE(c->header().field(2).text, QStringLiteral("300"));
    // The group renamed by typing, but the product is then refused: nothing is written.
    c->header().setText(1, QStringLiteral("Молоко и сыр"));
    c->header().select(3, 1);  // Яйцо, which has a norm already
    f.expect(A::Yes);  // rename the whole group
    QVERIFY(!c->header().saveHeader());
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Продукт \"Яйцо\" уже добавлен в нормы в группу")));
    QCOMPARE(f.value("SELECT count(*) FROM norms WHERE gname = 'Молочные'").toInt(), 2);
    // Back to its own product: the rename goes to every row of the group.
    c->header().select(3, 0);
    f.expect(A::Yes);  // the group's name for every product of it
    QVERIFY(c->header().saveHeader());
    QCOMPARE(f.value("SELECT count(*) FROM norms WHERE gname = 'Молоко и сыр'").toInt(), 2);
}

// The group's rows cannot be read while a norm is saved: the save is
// refused with the reason, nothing is written.
void TstWarehouseHeader::normUnreadableGroupRefusesSave()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 300, 1)");
    auto c = f.open(core::kind::Norms, 1);
    QVERIFY(c);
    c->header().setText(2, QStringLiteral("250"));
    f.exec("ALTER TABLE norms RENAME COLUMN gname TO g_away");
    QVERIFY(!c->header().saveHeader());
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ")));
    QCOMPARE(f.value("SELECT norm FROM norms WHERE id = 1").toInt(), 300);
}

// A norm changed on one product of a group: the user decides whether the
// whole group takes it, the group's norm is kept, or nothing is saved. An
// unchanged norm (compared at the column's single precision) asks nothing.
void TstWarehouseHeader::normOfGroup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");  // -1: no question
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");  // the norm of this product afterwards
    QTest::addColumn<int>("other");   // the norm of the group's other product
    QTest::newRow("whole group") << "250" << int(A::Yes) << true << "250" << 250 << 250;
    QTest::newRow("group's norm kept") << "250" << int(A::No) << true << "300" << 300 << 300;
    QTest::newRow("not saved") << "250" << int(A::Cancel) << false << "250" << 300 << 300;
    QTest::newRow("unchanged") << "300,0" << -1 << true << "300,0" << 300 << 300;
}

void TstWarehouseHeader::normOfGroup()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    QFETCH(int, other);
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1), "
           "(2, 'Взрослые', 'Взр', -1)");
    // The same group of another consumer type, stored before this type's rows,
    // keeps its own norm whatever the answer and is never the group's norm here.
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 2, 'Молочные', 200, 1), "
           "(2, 1, 'Молочные', 300, 1), (3, 1, 'Молочные', 300, 2)");
    auto c = f.open(core::kind::Norms, 2);
    QVERIFY(c);
    c->header().setText(2, typed);
    if (answer >= 0)
        f.expect(A(answer));
    QCOMPARE(c->header().saveHeader(), saved);
    if (answer >= 0)
        QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Вы изменили норму для группы продуктов \"Молочные\"!")));
    else
        QVERIFY(f.prompts->texts().isEmpty());
    QCOMPARE(c->header().failedField(), saved ? -1 : 2);
    QCOMPARE(c->header().field(2).text, shown);
    QCOMPARE(f.value("SELECT norm FROM norms WHERE id = 2").toInt(), stored);
    QCOMPARE(f.value("SELECT norm FROM norms WHERE id = 3").toInt(), other);
    QCOMPARE(f.value("SELECT norm FROM norms WHERE id = 1").toInt(), 200);
}

// A norm opened in the window shows its value as stored, not through the
// single precision of the column, and opening it changes nothing: closing
// asks nothing and the stored value stays.
void TstWarehouseHeader::normShownAsStored()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 0.72, 1)");
    auto c = f.open(core::kind::Norms, 1);
    QVERIFY(c);
    QCOMPARE(c->header().field(2).text, QStringLiteral("0,72"));
    QVERIFY(!c->modified());
    QVERIFY(c->status().cancel());
    QVERIFY(f.prompts->texts().isEmpty());
    QCOMPARE(f.value("SELECT norm FROM norms WHERE id = 1").toDouble(), 0.72);
}

void TstWarehouseHeader::dayMenuRoads()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm) VALUES (5, '3', '2024-03-10', -1, 1, '1*1')");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-09', -1)");
    f.exec("INSERT INTO MENUTR (IDM, date, date_m, status, id_ex) VALUES (1, '2024-03-09', '2024-03-09', -1, 10), "
           "(2, '2024-03-09', '2024-03-09', 0, 0)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 5), (2, 2, 5)");
    f.exec("UPDATE INF SET AvtSpis = -1");
    core::reloadOptions();
    {
        // Without consumers the menu-requirement cannot be opened.
        auto c = f.open(core::kind::DayMenus, 5);
        f.expect(A::Yes);
        QVERIFY(!c->status().confirm());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Сначала введите количество питающихся."));
    }
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20)");
    {
        // The dates of the linked documents follow the day menu; the user picks the approved requirement.
        auto c = f.open(core::kind::DayMenus, 5);
        QList<RequirementChoice> offered;
        requirementHooks().pickRequirement = [&](const QList<RequirementChoice> &choices) {
            offered = choices;
            return choices.first().id;
        };
        f.expect(A::Yes);  // open the menu-requirement
        QVERIFY(c->status().confirm());
        f.expect(A::Yes);  // change the dates of the linked documents
        f.expect(A::No);   // no new menu-requirement
        c->status().runAfterClose();
        QCOMPARE(f.value("SELECT ddate FROM expence_docum WHERE id = 10").toDate(), QDate(2024, 3, 10));
        QCOMPARE(f.value("SELECT count(*) FROM MENUTR WHERE date = '2024-03-10' AND date_m = '2024-03-10'").toInt(), 2);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered.first().text, QStringLiteral("10.03.2024 (Утверждено)"));
        QCOMPARE(f.calls.loaded, QList<int>{1});
        QCOMPARE(f.calls.requirementWindow, 1);
    }
    {
        // A draft: the day menu, its requirements and their expenses.
        auto c = f.open(core::kind::DayMenus, 5);
        f.expect(A::No);
        QVERIFY(c->status().confirm());
        QCOMPARE(f.flag("SELECT status FROM day_menu WHERE id = 5"), 0);
        QCOMPARE(f.value("SELECT count(*) FROM MENUTR WHERE status = 0").toInt(), 2);
        QCOMPARE(f.flag("SELECT status FROM expence_docum WHERE id = 10"), 0);
        QVERIFY(f.calls.recalc.isEmpty());
    }
}

// An approved day menu moved to another date while its linked documents
// keep theirs ("Нет") keeps the date of its expense: the menu, its expense and
// its menu-requirements stay on one day.
void TstWarehouseHeader::approvedDayMenuKeepsItsExpenseDate()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm) VALUES (5, '3', '2024-03-10', -1, 1, '1*1')");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-09', -1)");
    f.exec("INSERT INTO MENUTR (IDM, date, date_m, status, id_ex) VALUES (1, '2024-03-09', '2024-03-09', -1, 10)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 5)");
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    requirementHooks().pickRequirement = [](const QList<RequirementChoice> &choices) { return choices.first().id; };
    f.expect(A::Yes);  // open the menu-requirement
    QVERIFY(c->status().confirm());
    f.expect(A::No);  // the linked documents keep their date
    f.expect(A::No);  // no new menu-requirement
    c->status().runAfterClose();
    QVERIFY2(f.prompts->texts().value(1).startsWith(QStringLiteral("Дата утвержденного документа меню на день должна "
                                                                    "соответствовать дате утвержденного документа расхода.")),
             qPrintable(f.prompts->texts().join(" / ")));
    QCOMPARE(f.value("SELECT ddate FROM day_menu WHERE id = 5").toDate(), QDate(2024, 3, 9));
    QCOMPARE(f.value("SELECT ddate FROM expence_docum WHERE id = 10").toDate(), QDate(2024, 3, 9));
    QCOMPARE(f.value("SELECT date FROM MENUTR WHERE IDM = 1").toDate(), QDate(2024, 3, 9));
}

// A read that fails while a stored document opens is reported and the
// document is not shown: not as an expense whose lines can be edited, not
// with empty fields.
void TstWarehouseHeader::failedReadStopsOpening_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("broken");  // the statement that makes the read fail
    QTest::addColumn<bool>("copy");
    QTest::newRow("posted expense, its menu-requirements unreadable")
        << core::kind::Expense << 10 << "ALTER TABLE MENUTR RENAME TO menutr_away" << false;
    QTest::newRow("day menu, its header unreadable")
        << core::kind::DayMenus << 5 << "ALTER TABLE type_menu RENAME TO tm_away" << false;
    QTest::newRow("day menu, its price mode unreadable")
        << core::kind::DayMenus << 5 << "ALTER TABLE day_menu RENAME COLUMN filtr TO f_away" << false;
    QTest::newRow("copied receipt, its lines unreadable")
        << core::kind::Receipts << 4 << "ALTER TABLE storage RENAME COLUMN id_receipt TO r_away" << true;
}

void TstWarehouseHeader::failedReadStopsOpening()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, broken);
    QFETCH(bool, copy);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', 0)");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm) VALUES (5, '3', '2024-03-10', -1, 1, '1*1')");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-10', -1)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-10', -1, 10)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 5)");
    {
        auto c = f.open(kind, id, copy);
        QVERIFY(c);
        if (kind == core::kind::Expense)
            QVERIFY(c->linesLocked());
        else if (kind == core::kind::DayMenus)
            QCOMPARE(c->header().field(0).text, QStringLiteral("3"));
    }
    f.exec(broken.toUtf8().constData());
    f.prompts->clear();
    QVERIFY(!f.open(kind, id, copy));
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать документ из базы данных. Ошибка: ")));
}

// The day's menu-requirements cannot be read when the day menu goes on to
// its menu-requirement: nothing is calculated, the user is told.
void TstWarehouseHeader::failedRequirementReadCalculatesNothing()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm) VALUES (5, '3', '2024-03-10', 0, 1, '1*1')");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-10', 0, 0)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 5)");
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    f.exec("ALTER TABLE MENUTR DROP COLUMN date_m");
    f.exec("ALTER TABLE MENUTR RENAME COLUMN date TO date_away");
    f.expect(A::Yes);  // open the menu-requirement
    QVERIFY(c->status().confirm());
    c->status().runAfterClose();
    QCOMPARE(f.calls.calculated, 0);
    QCOMPARE(f.calls.requirementWindow, 0);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать меню-требования меню на день: ")));
}

// Executing the expense of one menu-requirement leaves it the only approved
// one of its day menu, the same rule the menu-requirement window applies:
// an approved menu-requirement without an expense becomes a draft too.
void TstWarehouseHeader::executedExpenseLeavesOneApprovedRequirement()
{
    Fixture f;
    f.exec("INSERT INTO day_menu (id, nom, ddate, status) VALUES (7, '1', '2024-03-10', 0)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-10', 0)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-10', 0, 10), (2, '2024-03-10', -1, NULL)");
    f.exec("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 7), (2, 2, 7)");
    auto c = f.open(core::kind::Expense, 10);
    QVERIFY(c);
    c->header().setText(c->header().numberField(), QStringLiteral("2"));
    f.expect(A::Yes);
    QVERIFY(c->status().confirm());
    QCOMPARE(f.flag("SELECT status FROM MENUTR WHERE IDM = 1"), -1);
    QCOMPARE(f.flag("SELECT status FROM MENUTR WHERE IDM = 2"), 0);
    QCOMPARE(f.flag("SELECT status FROM day_menu WHERE id = 7"), -1);
}

QTEST_MAIN(TstWarehouseHeader)
#include "tst_warehouse_header.moc"
