// Working copies of menu-requirements: the calculation from a day menu, the
// copy of a saved menu-requirement, saving it back and deleting it.
#include "requirement/requirement.h"
#include "core/mainwindow.h"
#include "costing/stocklots.h"
#include "requirement/requirementfixture.h"
#include "requirement/workingcopy.h"
#include "db/newdatabase.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>

using namespace reqtest;

namespace {

struct Line {
    double kol, kolv, kolN, kolNv, ost;
    QVariant eating;
    int type;
};

QList<Line> workingLines(dao::Database &db, int workId)
{
    QList<Line> out;
    dao::Recordset rs = db.snapshot("SELECT kol, kolv, kolN, kolNv, ost, id_eating, id_type_eating FROM MENUTR_POINT1 "
                                    "WHERE IDM1 = ? ORDER BY IDMP1",
                                    {workId});
    for (; !rs.eof(); rs.moveNext())
        out << Line{rs.value(0).toDouble(), rs.value(1).toDouble(), rs.value(2).toDouble(), rs.value(3).toDouble(),
                    rs.value(4).toDouble(), rs.value(5), rs.value(6).toInt()};
    return out;
}

// A saved menu-requirement of a day menu; returns its IDM.
int savedRequirement(dao::Database &db, int dayMenuId, bool approved, int expenseId, const QVariant &storage = 0)
{
    db.execute("INSERT INTO MENUTR (date, STOIM, status, id_ex, date_m, nom_m) VALUES ('2020-01-01', 5, ?, ?, "
               "'2020-01-01', '1')",
               {approved ? -1 : 0, expenseId});
    const int id = int(db.lastInsertId());
    db.execute("INSERT INTO MENUTM (IDM, ID_day_menu, IDSkl) VALUES (?, ?, ?)", {id, dayMenuId, storage});
    return id;
}

void expenseDocument(dao::Database &db, int id, const QString &date, bool approved, int lot, double quantity)
{
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, ?, ?)", {id, date, approved ? -1 : 0});
    db.execute("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)", {id, lot, quantity});
}

}  // namespace

class TestRequirementWorkingCopy : public QObject {
    Q_OBJECT

private slots:
    void calculatedQuantities_data()
    {
        QTest::addColumn<QVariant>("rule");
        QTest::addColumn<double>("koef");
        QTest::addColumn<double>("brutto");
        QTest::addColumn<int>("consumers");
        QTest::addColumn<double>("kol");
        QTest::addColumn<double>("kolv");
        QTest::addColumn<double>("kolNv");
        QTest::addColumn<bool>("removed");  // the product is gone from the book
        // The dish's portion is 100 g, so brutto is the gross of a portion; net is 80 %.
        QTest::newRow("whole units round up") << QVariant(1) << 1000.0 << 30.0 << 25 << 30.0 << 1.0 << 1.0 << false;
        QTest::newRow("three digits") << QVariant(4) << 1000.0 << 12.3456 << 10 << 12.346 << 0.123 << 0.099 << false;
        QTest::newRow("no rule: three digits") << QVariant() << 1000.0 << 12.3456 << 10 << 12.346 << 0.123 << 0.099 << false;
        QTest::newRow("a fractional unit factor is used as it is")
            << QVariant(4) << 0.4 << 1.0 << 1 << 1.0 << 2.5 << 2.0 << false;
        QTest::newRow("a unit without a factor counts grams") << QVariant(4) << 0.0 << 2.0 << 3 << 2.0 << 6.0 << 4.8 << false;
        QTest::newRow("a product gone from the book: 3 digits, a unit factor of 1")
            << QVariant(1) << 1000.0 << 12.3456 << 10 << 12.346 << 123.456 << 98.765 << true;
    }

    void calculatedQuantities()
    {
        QFETCH(QVariant, rule);
        QFETCH(double, koef);
        QFETCH(double, brutto);
        QFETCH(int, consumers);
        QFETCH(double, kol);
        QFETCH(double, kolv);
        QFETCH(double, kolNv);
        QFETCH(bool, removed);
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("UPDATE ed_izmer SET koef = ? WHERE id = 2", {koef});
        db->execute("UPDATE products SET rule_okr = ? WHERE id = 1", {rule});
        if (removed)
            db->execute("DELETE FROM products WHERE id = 1");
        db->execute("UPDATE recipes SET brutto = ?, netto = ? WHERE id_card_recipes = 1", {brutto, brutto * 0.8});
        dayMenu(*db, 1, "2024-03-10", consumers, 0);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        const QList<Line> lines = workingLines(*db, copy.workId);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].kol, kol);
        QCOMPARE(lines[0].kolv, kolv);
        QCOMPARE(lines[0].kolNv, kolNv);
    }

    void calculationKeysStockAndHeader()
    {
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 20, "7");
        db->execute("UPDATE day_menu SET SUM = 123.5 WHERE id = 1");
        dayMenu(*db, 2, "2023-03-10", 10, 0, "7");  // the same number a year before
        const int lot = flourLot(*db, "2024-03-01", 10, QVariant());
        // An older menu-requirement of this day menu, posted and then set back
        // to draft: it keeps its expense document, which is not the one left out.
        expenseDocument(*db, 40, "2024-03-10", false, lot, 2);
        savedRequirement(*db, 1, false, 40);
        // The approved menu-requirement of this day menu: its expense is left out.
        expenseDocument(*db, 50, "2024-03-10", true, lot, 3);
        savedRequirement(*db, 1, true, 50);
        // That of the other day menu with the same number counts.
        expenseDocument(*db, 60, "2023-03-10", true, lot, 1);
        db->execute("UPDATE storage SET rddate = '2023-01-01' WHERE id = ?", {lot});
        savedRequirement(*db, 2, true, 60);

        core::setStatusText(QString());
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        QVERIFY(core::statusText().startsWith(QStringLiteral("Идет расчет данных для меню-требования...")));
        QCOMPARE(copy.excludedExpenseId, 50);
        QCOMPARE(copy.menuGrouping, 2);
        const QList<Line> lines = workingLines(*db, copy.workId);
        QCOMPARE(lines.size(), 2);  // one line per consumer type
        QCOMPARE(lines[0].type, 1);
        QCOMPARE(lines[0].kolv, 4.0);
        QCOMPARE(lines[1].kolv, 2.0);
        QCOMPARE(lines[0].eating.toInt(), 1);  // grouped by meals
        QCOMPARE(lines[0].ost, 9.0);           // 10 less 1, the own expense left out
        dao::Recordset header = db->snapshot("SELECT status, id_ex, stoim, nom_m, date, nk FROM MENUTR1 WHERE IDM1 = ?",
                                             {copy.workId});
        QCOMPARE(header.value(0).toInt(), 0);
        QCOMPARE(header.value(1).toInt(), 0);
        QCOMPARE(header.value(2).toDouble(), 123.5);
        QCOMPARE(header.value(3).toString(), QStringLiteral("7"));
        QCOMPARE(header.value(4).toDate(), QDate(2024, 3, 10));
        QCOMPARE(header.value(5).toInt(), 1);

        // Grouped by dish categories: no meal on the lines; the next copy is numbered 2.
        db->execute("UPDATE type_menu SET status = 1");
        const auto second = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        QVERIFY(workingLines(*db, second.workId)[0].eating.isNull());
        QCOMPARE(db->scalar("SELECT nk FROM MENUTR1 WHERE IDM1 = ?", {second.workId}).toInt(), 2);

        // Deleting one copy leaves the other.
        requirement::deleteWorkingRequirement(*db, copy.workId);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR_POINT1").toInt(), 2);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR1").toInt(), 1);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTM1").toInt(), 1);
    }

    // The approved expense of the day menu used a lot up: left out, it gives
    // the lot back, whether the first stock read of the connection is the
    // calculation's own (in its transaction) or a window's before it.
    void ownExpenseGivesBackTheLotItUsedUp_data()
    {
        QTest::addColumn<bool>("readBefore");
        QTest::newRow("first read in the calculation") << false;
        QTest::newRow("a stock read outside a transaction before") << true;
    }

    void ownExpenseGivesBackTheLotItUsedUp()
    {
        QFETCH(bool, readBefore);
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0, "7");
        const int lot = flourLot(*db, "2024-03-01", 10, QVariant());
        expenseDocument(*db, 60, "2024-03-05", true, lot, 1);  // another day's
        expenseDocument(*db, 50, "2024-03-10", true, lot, 9);  // this day menu's own: the lot is used up
        savedRequirement(*db, 1, true, 50);
        costing::StockFilter window;
        window.date = QDate(2024, 3, 10);
        window.productId = 1;
        if (readBefore)
            QCOMPARE(costing::productStock(*db, window, costing::GramRounding::WholeGrams).value(1), 0.0);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        QCOMPARE(copy.excludedExpenseId, 50);
        const QList<Line> lines = workingLines(*db, copy.workId);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].ost, 9.0);
    }

    void dayMenuWithoutConsumers()
    {
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 0, 0);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        QVERIFY(copy.workId > 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTM1 WHERE IDM1 = ?", {copy.workId}).toInt(), 1);
        QVERIFY(workingLines(*db, copy.workId).isEmpty());
    }

    void loadCopiesSavedLinesWithStock()
    {
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        flourLot(*db, "2024-03-01", 2.0004, QVariant());
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 3, 0, 2, -1, 2, '2024-03-01')");
        const int saved = savedRequirement(*db, 1, false, 0, 2);
        db->execute("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output, "
                    "kolN, kolNv) VALUES (?, 1, 1, 1, 1, 100, 4, 100, NULL, NULL)",
                    {saved});
        db->execute("INSERT INTO MENUTR1 (nk) VALUES (3), (7)");

        core::setStatusText(QString());
        const auto copy = requirement::loadWorkingRequirement(*db, 1, saved);
        QCOMPARE(core::statusText(), QStringLiteral("Идет заполнение меню-требования..."));
        QCOMPARE(copy.storageId, 2);
        QCOMPARE(db->scalar("SELECT nk FROM MENUTR1 WHERE IDM1 = ?", {copy.workId}).toInt(), 8);
        QCOMPARE(db->scalar("SELECT date FROM MENUTR1 WHERE IDM1 = ?", {copy.workId}).toDate(), QDate(2024, 3, 10));
        const QList<Line> lines = workingLines(*db, copy.workId);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].kolN, 0.0);  // empty net fields come over as 0
        QCOMPARE(lines[0].ost, 3.0);   // only the lots of storage 2

        // All storages: whole grams before the division (2000.4 + 3000 g).
        db->execute("UPDATE MENUTM SET IDSkl = NULL");
        const auto all = requirement::loadWorkingRequirement(*db, 1, saved);
        QCOMPARE(workingLines(*db, all.workId)[0].ost, 5.0);
    }

    void saving()
    {
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        expenseDocument(*db, 50, "2024-03-10", true, 1, 1);
        expenseDocument(*db, 60, "2024-03-10", false, 1, 1);
        const int approvedSibling = savedRequirement(*db, 1, true, 50);
        const int draftSibling = savedRequirement(*db, 1, false, 60);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        // The same dish twice under one key: a second line for type 1.
        db->execute("INSERT INTO MENUTR_POINT1 (IDM1, id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                    "kolNv, output) VALUES (?, 1, 1, 1, 1, 100, 2, 80, 1.6, 100)",
                    {copy.workId});

        requirement::SaveRequest save;
        save.dayMenuId = 1;
        save.workId = copy.workId;
        save.total = 42;
        save.approve = true;
        save.updateDayMenuStatus = true;
        save.storageId = -5;
        const int id = requirement::saveWorkingRequirement(*db, save, warehouseOptions());
        QVERIFY(id != approvedSibling && id != draftSibling);
        QCOMPARE(db->scalar("SELECT date FROM MENUTR WHERE IDM = ?", {id}).toDate(), QDate(2024, 3, 10));
        QVERIFY(db->scalar("SELECT status FROM MENUTR WHERE IDM = ?", {id}).toBool());
        QCOMPARE(db->scalar("SELECT STOIM FROM MENUTR WHERE IDM = ?", {id}).toDouble(), 42.0);
        QCOMPARE(db->scalar("SELECT IDSkl FROM MENUTM WHERE IDM = ?", {id}).toInt(), 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR WHERE status = -1").toInt(), 1);
        QCOMPARE(db->scalar("SELECT count(*) FROM expence_docum WHERE status = -1").toInt(), 0);
        QVERIFY(db->scalar("SELECT status FROM day_menu WHERE id = 1").toBool());
        // Two lines of one key are added up.
        dao::Recordset lines = db->snapshot("SELECT count(*), sum(kolv), sum(kolNv) FROM MENUTR_POINT WHERE IDM = ?", {id});
        QCOMPARE(lines.value(0).toInt(), 1);
        QCOMPARE(lines.value(1).toDouble(), 6.0);
        QCOMPARE(lines.value(2).toDouble(), 4.8);

        // Saving it again keeps its date; keepStatus changes no status anywhere.
        db->execute("UPDATE MENUTR SET date = '2024-01-01' WHERE IDM = ?", {id});
        save.requirementId = id;
        save.approve = false;
        save.keepStatus = true;
        save.total = 7;
        QCOMPARE(requirement::saveWorkingRequirement(*db, save, warehouseOptions()), id);
        QCOMPARE(db->scalar("SELECT date FROM MENUTR WHERE IDM = ?", {id}).toDate(), QDate(2024, 1, 1));
        QVERIFY(db->scalar("SELECT status FROM MENUTR WHERE IDM = ?", {id}).toBool());
        QCOMPARE(db->scalar("SELECT STOIM FROM MENUTR WHERE IDM = ?", {id}).toDouble(), 7.0);
        QVERIFY(db->scalar("SELECT status FROM day_menu WHERE id = 1").toBool());
        // Its product lines are replaced, never added a second time.
        dao::Recordset again = db->snapshot("SELECT count(*), sum(kolv) FROM MENUTR_POINT WHERE IDM = ?", {id});
        QCOMPARE(again.value(0).toInt(), 1);
        QCOMPARE(again.value(1).toDouble(), 6.0);

        // Back to draft: with one other pair the day menu goes to draft too.
        db->execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {approvedSibling});
        db->execute("DELETE FROM MENUTM WHERE IDM = ?", {draftSibling});
        save.keepStatus = false;
        QVERIFY(requirement::saveWorkingRequirement(*db, save, warehouseOptions()) > 0);
        QCOMPARE(db->scalar("SELECT status FROM day_menu WHERE id = 1").toInt(), 0);
    }

    void newDatabaseFillsTheSampleRequirement()
    {
        // The filling of a new database calculates its sample menu-requirement here.
        const db::NewDatabaseServices before = db::newDatabaseServices();
        requirement::registerRequirement();
        QVERIFY(bool(db::newDatabaseServices().calculateWorkingRequirement));
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        db::newDatabaseServices().calculateWorkingRequirement(*db, 1);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR_POINT1").toInt(), 1);
        db::installNewDatabaseServices(before);
    }
};

QTEST_GUILESS_MAIN(TestRequirementWorkingCopy)
#include "tst_requirement_workingcopy.moc"
