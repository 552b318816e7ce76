// The expense of a menu-requirement: how a need is spread over lots, the
// posting of a working copy into its expense document, and the re-posting
// after a back-dated receipt.
#include "core/appstate.h"
#include "costing/stocklots.h"
#include "db/dbfixture.h"
#include "requirement/costs.h"
#include "requirement/posting.h"
#include "requirement/requirementfixture.h"
#include "requirement/workingcopy.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

#include <algorithm>

#include <sqlite3.h>

using namespace reqtest;
using requirement::AllocationLot;

namespace {

QString linesText(const std::vector<requirement::AllocationLine> &lines)
{
    QStringList parts;
    for (const auto &l : lines)
        parts << QStringLiteral("%1:%2").arg(l.lotId).arg(l.quantity);
    return parts.join(QLatin1Char(';'));
}

QString balancesText(const std::vector<AllocationLot> &lots)
{
    QStringList parts;
    for (const auto &l : lots)
        parts << QString::number(l.balance);
    return parts.join(QLatin1Char(';'));
}

// The expense lines of a document as "lot:type:quantity", in line order.
QString expenseLines(dao::Database &db, int document)
{
    QStringList parts;
    dao::Recordset rs = db.snapshot("SELECT id_storage, id_type_eating, quantity FROM expense "
                                    "WHERE id_expence_docum = ? ORDER BY id",
                                    {document});
    for (; !rs.eof(); rs.moveNext())
        parts << QStringLiteral("%1:%2:%3").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()).arg(rs.value(2).toDouble());
    return parts.join(QLatin1Char(';'));
}

// A week of approved menu-requirements over flour and salt lots of two
// storages, with a hand-made expense and a write-off in between; each day
// posted in date order, its documents approved.
void postedWeek(dao::Database &db)
{
    kitchen(db);
    product(db, 2, "Соль", 1);
    line(db, 1, 2, 3, 3);
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
    const int counts[][2] = {{40, 10}, {20, 30}, {35, 0}, {10, 25}, {30, 30}, {15, 5}};
    for (int day = 1; day <= 6; ++day)
        dayMenu(db, day, QStringLiteral("2024-03-0%1").arg(day), counts[day - 1][0], counts[day - 1][1],
                QString::number(day));
    flourLot(db, "2024-03-01", 5, "2024-03-10");
    flourLot(db, "2024-03-03", 6, QVariant());
    flourLot(db, "2024-03-05", 3, "2024-03-07");
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
               "VALUES (1, 4, 0, 12, 2, -1, 2, '2024-03-02'), (2, 500, 0, 1, 1, -1, 1, '2024-03-01'), "
               "(2, 300, 0, 1, 1, -1, 1, '2024-03-04'), (2, 200, 0, 1, 1, -1, 2, '2024-03-01')");
    // By hand: 0.5 kg of the first lot on the 3rd; 1 kg of the second written off on the 4th.
    db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (100, '2024-03-03', -1)");
    db.execute("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (100, 1, 0.5)");
    db.execute("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-04', -1)");
    db.execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (1, 2, 1)");
    const core::ProgramOptions options = warehouseOptions();
    for (int day = 1; day <= 6; ++day) {
        const auto copy = requirement::calculateWorkingRequirement(db, day, options);
        requirement::PostingRequest request;
        request.dayMenuId = day;
        request.workId = copy.workId;
        request.silent = true;
        const auto r = requirement::ВыполнитьРасход(db, request, options);
        requirement::deleteWorkingRequirement(db, copy.workId);
        db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
        db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
    }
    // The 4th draws from the second storage only; the 5th's menu-requirement
    // is dated the 2nd, so it is posted again before the 3rd and the 4th.
    db.execute("UPDATE MENUTM SET IDSkl = 2 WHERE ID_day_menu = 4");
    db.execute("UPDATE MENUTR SET date = '2024-03-02' WHERE IDM IN (SELECT IDM FROM MENUTM WHERE ID_day_menu = 5)");
    // A receipt back-dated to the 1st, used up first.
    flourLot(db, "2024-03-01", 4, "2024-03-02");
}

// A day menu's menu-requirement posted with this cost, then approved with
// its expense document in the document window.
requirement::PostingResult approvedPosting(dao::Database &db, const core::ProgramOptions &options, double total = 0,
                                           int dayMenuId = 1)
{
    const auto copy = requirement::calculateWorkingRequirement(db, dayMenuId, options);
    requirement::PostingRequest request;
    request.dayMenuId = dayMenuId;
    request.workId = copy.workId;
    request.silent = true;
    request.total = total;
    const auto posted = requirement::ВыполнитьРасход(db, request, options);
    requirement::deleteWorkingRequirement(db, copy.workId);
    db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {posted.requirementId});
    db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {posted.documentId});
    return posted;
}

// Posts again, one by one and each reading its lot balances from the
// database, the approved menu-requirements dated on or after `from`, in the
// re-posting's order and with the cost their window shows; returns how many.
int postOneByOne(dao::Database &db, const QDate &from, const core::ProgramOptions &options)
{
    dao::Recordset items = db.snapshot("SELECT t.IDM, (SELECT m.ID_day_menu FROM MENUTM AS m WHERE m.IDM = t.IDM "
                                       "ORDER BY m.IDTM LIMIT 1) FROM MENUTR AS t WHERE substr(t.date, 1, 10) >= ? "
                                       "AND t.status = -1 ORDER BY t.date, t.IDM",
                                       {from.toString(Qt::ISODate)});
    int posted = 0;
    for (; !items.eof(); items.moveNext()) {
        const int dayMenu = items.value(1).toInt();
        const auto copy = requirement::loadWorkingRequirement(db, dayMenu, items.value(0).toInt(), false);
        requirement::PostingRequest post;
        post.dayMenuId = dayMenu;
        post.workId = copy.workId;
        post.requirementId = items.value(0).toInt();
        post.storageId = copy.storageId;
        post.total = requirement::RequirementWindowTotal(db, dayMenu, copy.workId, copy.storageId, options);
        post.silent = post.keepStatuses = post.keepDocumentStatus = true;
        if (requirement::ВыполнитьРасход(db, post, options).posted)
            ++posted;
        requirement::deleteWorkingRequirement(db, copy.workId);
    }
    return posted;
}

// The rows a query reads, a line each, values by ':' (null as "null").
QString queryRows(dao::Database &db, const QString &sql)
{
    QString out;
    for (dao::Recordset rs = db.snapshot(sql); !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << (rs.value(i).isNull() ? QStringLiteral("null") : rs.value(i).toString());
        out += values.join(QLatin1Char(':')) + QLatin1Char('\n');
    }
    return out;
}

// Every expense line and every lot balance at the end of the month.
QString stockState(dao::Database &db)
{
    QStringList parts;
    dao::Recordset rs = db.snapshot("SELECT id_expence_docum, id_storage, id_type_eating, quantity FROM expense "
                                    "ORDER BY id_expence_docum, id");
    for (; !rs.eof(); rs.moveNext())
        parts << QStringLiteral("%1:%2:%3:%4").arg(rs.value(0).toInt()).arg(rs.value(1).toInt()).arg(rs.value(2).toInt())
                     .arg(rs.value(3).toDouble());
    costing::StockFilter filter;
    filter.date = QDate(2024, 3, 31);
    const QHash<int, double> balances = costing::lotBalances(db, filter);
    QList<int> lots = balances.keys();
    std::sort(lots.begin(), lots.end());
    for (int lot : lots)
        parts << QStringLiteral("lot %1=%2").arg(lot).arg(balances.value(lot));
    parts << db.scalar("SELECT group_concat(STOIM || '/' || status, ' ') FROM (SELECT * FROM MENUTR ORDER BY IDM)")
                 .toString();
    return parts.join(QLatin1Char('\n'));
}

// A small random history of the store-room made from a seed, as a kitchen
// makes one: 3 to 6 products in units with and without a factor; opening
// lots with and without a date and lots of approved and draft receipts, in
// two storages, with and without a use-by date; hand-made expenses and
// write-offs; day menus grouped by meals or by dish categories, posted and
// approved day by day, some from the second storage, some left as drafts;
// then menu-requirements dated off their day menu, expense documents
// deleted, saved menu-requirements left as older files hold them, and a
// change dated back to the first day. Returns that day.
QDate randomHistory(dao::Database &db, quint32 seed)
{
    QRandomGenerator rng(seed);
    const auto pick = [&rng](int low, int high) { return int(rng.bounded(low, high + 1)); };
    const auto chance = [&rng](int percent) { return int(rng.bounded(100)) < percent; };
    const QDate first(2024, 3, 1);
    const auto day = [&first](int offset) { return first.addDays(offset).toString(Qt::ISODate); };

    kitchen(db);  // flour in kilograms, the pancakes, consumer types 1 and 2, storage 1
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
    unit(db, 3, "шт", 50);
    unit(db, 4, "пачка", 0);
    db.execute("INSERT INTO ed_izmer (id, ename) VALUES (5, 'пучок')");  // no factor at all
    db.execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Выпечка')");
    if (chance(30))
        db.execute("UPDATE type_menu SET status = 1");  // by dish categories
    const QVariant rules[] = {QVariant(), 1, 2, 3, 4};
    const int products = pick(3, 6);
    QHash<int, int> unitOf{{1, 2}};
    const QString names[] = {"", "", "Соль", "Яйцо", "Масло", "Зелень", "Сахар"};
    for (int p = 2; p <= products; ++p) {
        const int u = chance(10) ? pick(4, 5) : pick(1, 3);
        product(db, p, names[p], u);
        db.execute("UPDATE products SET rule_okr = ? WHERE id = ?", {rules[pick(0, 4)], p});
        unitOf.insert(p, u);
    }
    const auto koef = [](int u) { return u == 1 ? 1.0 : u == 2 ? 1000.0 : u == 3 ? 50.0 : 0.0; };

    // Cards 2 and 3 of one to three products; every card has outputs for both types.
    for (int c = 2; c <= 3; ++c) {
        card(db, c, QStringLiteral("Блюдо %1").arg(c));
        const int lines = pick(1, 3);
        for (int l = 0; l < lines; ++l) {
            const int grams = pick(5, 150);
            line(db, c, pick(1, products), grams, grams * 0.8);
        }
        output(db, c, 1, 50 * pick(2, 4));
        output(db, c, 2, 50 * pick(2, 4));
    }

    // Lots: each product one to three, of 1 to 6 kg, so that a week often draws on two.
    std::vector<int> lots;
    for (int p = 1; p <= products; ++p) {
        const int count = pick(1, 3);
        for (int k = 0; k < count; ++k) {
            int u = unitOf.value(p);
            if (koef(u) > 0 && chance(20))
                u = u == 1 ? 2 : 1;  // a lot in another unit of the product
            const double quantity = koef(u) > 0 ? std::round(pick(1000, 6000) / koef(u) * 10) / 10 : pick(1, 10);
            const QVariant useBy = chance(50) ? QVariant(day(pick(2, 20))) : QVariant();
            const int storage = chance(30) ? 2 : 1;
            if (chance(40)) {
                const QVariant date = chance(25) ? QVariant() : QVariant(day(pick(-3, 8)));
                db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                           "rddate, date_realization) VALUES (?, ?, 0, ?, ?, -1, ?, ?, ?)",
                           {p, quantity, pick(5, 100), u, storage, date, useBy});
            } else {
                db.execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)", {day(pick(-3, 8)), chance(80) ? -1 : 0});
                db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
                           "date_realization) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                           {p, quantity, db.lastInsertId(), pick(5, 100), u, storage, useBy});
            }
            lots.push_back(int(db.lastInsertId()));
        }
    }
    const auto anyLot = [&] { return lots[size_t(pick(0, int(lots.size()) - 1))]; };

    // By hand: up to two approved expenses and two write-offs.
    const std::pair<QString, QString> handMade[] = {
        {"INSERT INTO expence_docum (ddate, status) VALUES (?, -1)",
         "INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)"},
        {"INSERT INTO spisanie (wdate, status) VALUES (?, -1)",
         "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, ?)"}};
    for (const auto &[header, lineSql] : handMade) {
        for (int k = pick(0, 2); k > 0; --k) {
            db.execute(header, {day(pick(0, 9))});
            const qlonglong document = db.lastInsertId();
            for (int l = pick(1, 2); l > 0; --l)
                db.execute(lineSql, {document, anyLot(), pick(1, 10) / 10.0});
        }
    }

    // Day menus of one or two dishes in the first week, posted in date order.
    const int menus = pick(4, 8);
    for (int m = 1; m <= menus; ++m) {
        db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, filtr, SUM) VALUES (?, ?, 0, 1, ?, 0, 0)",
                   {m, day(pick(0, 6)), QString::number(m)});
        for (int d = pick(1, 2); d > 0; --d) {
            db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, 1)",
                       {pick(1, 3), m});
            const qlonglong point = db.lastInsertId();
            for (int type : {1, 2})
                if (chance(80))
                    db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                               "VALUES (?, ?, ?)",
                               {point, type, pick(1, 12)});
        }
    }
    const core::ProgramOptions options = warehouseOptions();
    dao::Recordset order = db.snapshot("SELECT id FROM day_menu ORDER BY ddate, id");
    for (; !order.eof(); order.moveNext()) {
        const int menu = order.value(0).toInt();
        const auto copy = requirement::calculateWorkingRequirement(db, menu, options);
        requirement::PostingRequest request;
        request.dayMenuId = menu;
        request.workId = copy.workId;
        request.storageId = chance(25) ? 2 : 0;
        request.silent = true;
        const auto r = requirement::ВыполнитьРасход(db, request, options);
        requirement::deleteWorkingRequirement(db, copy.workId);
        if (chance(85)) {
            db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
            db.execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
        }
        if (chance(20))
            db.execute("UPDATE MENUTR SET date = ? WHERE IDM = ?",
                       {QDate::fromString(db.scalar("SELECT ddate FROM day_menu WHERE id = ?", {menu}).toString().left(10),
                                          Qt::ISODate)
                            .addDays(chance(50) ? pick(1, 3) : -pick(1, 3))
                            .toString(Qt::ISODate),
                        r.requirementId});
        if (chance(15)) {
            db.execute("DELETE FROM expense WHERE id_expence_docum = ?", {r.documentId});
            db.execute("DELETE FROM expence_docum WHERE id = ?", {r.documentId});
        }
        // A saved menu-requirement as older files hold them, which saving
        // it again brings up to date: no day menu date, no storage on its
        // link, a line twice, a line without its net quantity, meals kept
        // on lines grouped by dish categories.
        if (chance(15))
            db.execute("UPDATE MENUTR SET date_m = NULL WHERE IDM = ?", {r.requirementId});
        if (chance(15))
            db.execute("UPDATE MENUTM SET IDSkl = NULL WHERE IDM = ?", {r.requirementId});
        if (chance(20))
            db.execute("INSERT INTO MENUTR_POINT (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM, "
                       "kolN, kolNv) SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM, kolN, "
                       "kolNv FROM MENUTR_POINT WHERE IDM = ? ORDER BY IDMP LIMIT 1",
                       {r.requirementId});
        if (chance(15))
            db.execute("UPDATE MENUTR_POINT SET kolN = NULL WHERE IDMP = (SELECT max(IDMP) FROM MENUTR_POINT WHERE IDM = ?)",
                       {r.requirementId});
        if (chance(15))
            db.execute("UPDATE MENUTR_POINT SET id_eating = 1 WHERE IDM = ?", {r.requirementId});
    }

    // The change: a lot dated back to the first day, or a lot made smaller.
    if (chance(60)) {
        const int p = pick(1, products);
        db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate, "
                   "date_realization) VALUES (?, ?, 0, ?, ?, -1, ?, ?, ?)",
                   {p, koef(unitOf.value(p)) > 0 ? std::round(pick(500, 4000) / koef(unitOf.value(p)) * 10) / 10 : 3,
                    pick(5, 100), unitOf.value(p), chance(30) ? 2 : 1, day(0), chance(50) ? QVariant(day(pick(1, 5))) : QVariant()});
    } else {
        db.execute("UPDATE storage SET quantity = quantity / 2 WHERE id = ?", {anyLot()});
    }
    return first;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<AllocationLot>)

class TestRequirementPosting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fulldisk::install(); }

    void allocate_data()
    {
        QTest::addColumn<std::vector<AllocationLot>>("lots");
        QTest::addColumn<double>("need");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("balances");
        const std::vector<AllocationLot> fiveFour = {{1, 5, 1000}, {2, 4, 1000}};
        QTest::newRow("7 kg from 5 and 4") << fiveFour << 7000.0 << 2 << "1:5;2:2" << "0;2";
        QTest::newRow("12 kg: the rest added to the last lot's line")
            << fiveFour << 12000.0 << 2 << "1:5;2:7" << "0;-3";
        QTest::newRow("5 and 0, need 12: a line of 7 on the last lot")
            << std::vector<AllocationLot>{{1, 5, 1000}, {2, 0, 1000}} << 12000.0 << 2 << "1:5;2:7" << "0;-7";
        QTest::newRow("an empty lot is passed over")
            << std::vector<AllocationLot>{{1, 0, 1000}, {2, 5, 1000}} << 3000.0 << 2 << "2:3" << "0;2";
        QTest::newRow("whole units: 2.5 gives 2") << std::vector<AllocationLot>{{1, 10, 1}} << 2.5 << 0 << "1:2" << "8";
        QTest::newRow("whole units: 3.5 gives 4") << std::vector<AllocationLot>{{1, 10, 1}} << 3.5 << 0 << "1:4" << "6";
        QTest::newRow("grams into the lot's unit") << std::vector<AllocationLot>{{1, 2, 1000}} << 250.0 << 3
                                                   << "1:0.25" << "1.75";
        QTest::newRow("a lot without a unit factor never gives")
            << std::vector<AllocationLot>{{1, 5, 1000}, {2, 5, 0}} << 7000.0 << 2 << "1:7" << "-2;5";
        QTest::newRow("no lots: no lines") << std::vector<AllocationLot>{} << 100.0 << 2 << "" << "";
        QTest::newRow("no need: no lines") << fiveFour << 0.0 << 2 << "" << "5;4";
    }

    void allocate()
    {
        QFETCH(std::vector<AllocationLot>, lots);
        QFETCH(double, need);
        QFETCH(int, digits);
        QFETCH(QString, lines);
        QFETCH(QString, balances);
        QCOMPARE(linesText(requirement::allocate(lots, need, digits)), lines);
        QCOMPARE(balancesText(lots), balances);
    }

    void postingDrawsEarlierUseByFirstPerConsumerType()
    {
        // Two consumer types needing 4 kg each; lots of 5 kg (use-by the 20th)
        // and 10 kg (no use-by date: drawn first).
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 40);
        const int dated = flourLot(*db, "2024-03-01", 5, "2024-03-20");
        const int undated = flourLot(*db, "2024-03-02", 10, QVariant());
        const int late = flourLot(*db, "2024-03-11", 50, "2024-03-12");  // not yet on the day
        Q_UNUSED(late);
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);

        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;
        request.today = QDate(2024, 3, 10);
        const quint64 version = db->writeCount();
        const auto result = requirement::ВыполнитьРасход(*db, request, options);
        QVERIFY(result.posted);
        QVERIFY(result.documentCreated);
        QVERIFY(db->writeCount() != version);  // the open lists reload
        QVERIFY(prompts->records().isEmpty());  // enough stock: no question
        QCOMPARE(expenseLines(*db, result.documentId), QStringLiteral("%1:1:4;%1:2:4").arg(undated));
        Q_UNUSED(dated);
        // The document is dated on the day menu, a draft, linked to the saved menu-requirement.
        QCOMPARE(db->scalar("SELECT ddate FROM expence_docum WHERE id = ?", {result.documentId}).toDate(),
                 QDate(2024, 3, 10));
        QCOMPARE(db->scalar("SELECT status FROM expence_docum WHERE id = ?", {result.documentId}).toInt(), 0);
        QCOMPARE(db->scalar("SELECT id_ex FROM MENUTR WHERE IDM = ?", {result.requirementId}).toInt(), result.documentId);
        QCOMPARE(db->scalar("SELECT sum FROM expence_docum WHERE id = ?", {result.documentId}).toDouble(), 80.0);
    }

    void postingSplitsTypesOverLots()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 40);
        const int first = flourLot(*db, "2024-03-01", 5, "2024-03-15");
        const int second = flourLot(*db, "2024-03-02", 10, "2024-03-20");
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;
        const auto result = requirement::ВыполнитьРасход(*db, request, options);
        // "А" comes first and takes 4 of the first lot; "Б" the last 1 and 3 of the second.
        QCOMPARE(expenseLines(*db, result.documentId),
                 QStringLiteral("%1:1:4;%1:2:1;%2:2:3").arg(first).arg(second));
    }

    // The shortage question comes only when a product's stock is below its
    // need: stock that exactly covers it posts without a question.
    void shortageQuestion_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("asked");
        QTest::newRow("exactly the need") << 4.0 << false;
        QTest::newRow("10 g short") << 3.99 << true;
        QTest::newRow("more than the need") << 4.5 << false;
    }

    void shortageQuestion()
    {
        QFETCH(double, stock);
        QFETCH(bool, asked);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        const int lot = flourLot(*db, "2024-03-01", stock, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;
        if (asked)
            prompts->expect(prompts::Answer::Yes);
        const auto result = requirement::ВыполнитьРасход(*db, request, options);
        QVERIFY(result.posted);
        QCOMPARE(prompts->records().size(), asked ? 1 : 0);
        QCOMPARE(expenseLines(*db, result.documentId), QStringLiteral("%1:1:4").arg(lot));
    }

    void shortageAsksAndNoLotIsReported()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        product(*db, 2, "Соль", 1);
        line(*db, 1, 2, 1, 1);  // salt: no lot at all
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        flourLot(*db, "2024-03-01", 1, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;

        prompts->expect(prompts::Answer::No);
        auto declined = requirement::ВыполнитьРасход(*db, request, options);
        QVERIFY(!declined.posted);
        QCOMPARE(db->scalar("SELECT count(*) FROM expence_docum").toInt(), 0);

        prompts->expect(prompts::Answer::Yes);
        auto posted = requirement::ВыполнитьРасход(*db, request, options);
        QVERIFY(posted.posted);
        QCOMPARE(posted.unissued, QStringList{QStringLiteral("Соль")});
        QVERIFY(prompts->lastText().contains(QStringLiteral("Соль")));
        // Flour is still issued in full: 4 kg from a lot of 1, the rest on that lot.
        QCOMPARE(db->scalar("SELECT sum(quantity) FROM expense").toDouble(), 4.0);
    }

    // Salt needs 40 g; whatever keeps it from being weighed against its
    // lots, the posting names it, and flour is still issued in full.
    void unissuedProductsAreNamed_data()
    {
        QTest::addColumn<double>("productKoef");
        QTest::addColumn<QVariant>("lotKoef");  // null: no lot of salt
        QTest::newRow("no lot") << 1.0 << QVariant();
        QTest::newRow("the product's unit has no grams") << 0.0 << QVariant(1.0);
        QTest::newRow("its lots' unit has no grams") << 1.0 << QVariant(0.0);
    }
    void unissuedProductsAreNamed()
    {
        QFETCH(double, productKoef);
        QFETCH(QVariant, lotKoef);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        unit(*db, 3, "пачка", productKoef);
        unit(*db, 4, "упаковка", lotKoef.isNull() ? 1.0 : lotKoef.toDouble());
        product(*db, 2, "Соль", 3);
        line(*db, 1, 2, 1, 1);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        flourLot(*db, "2024-03-01", 5, QVariant());
        if (!lotKoef.isNull())
            db->execute("INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, status, IDSS, rddate) "
                        "VALUES (2, 100, 0, 4, -1, 1, '2024-03-01')");
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;
        request.silent = true;
        const auto posted = requirement::ВыполнитьРасход(*db, request, options);
        QCOMPARE(posted.unissued, QStringList{QStringLiteral("Соль")});
        QCOMPARE(db->scalar("SELECT sum(quantity) FROM expense").toDouble(), 4.0);
        QCOMPARE(db->scalar("SELECT count(*) FROM expense JOIN storage ON storage.id = expense.id_storage "
                            "WHERE storage.id_product = 2").toInt(), 0);
    }

    void repostingFollowsABackDatedReceipt()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0, "1");
        dayMenu(*db, 2, "2024-03-12", 40, 0, "2");
        dayMenu(*db, 3, "2024-03-08", 40, 0, "3");
        const int old = flourLot(*db, "2024-03-01", 20, "2024-04-01");
        const core::ProgramOptions options = warehouseOptions();
        QList<int> documents;
        QList<int> requirements;
        for (int day : {1, 2, 3}) {
            const auto copy = requirement::calculateWorkingRequirement(*db, day, options);
            requirement::PostingRequest request;
            request.dayMenuId = day;
            request.workId = copy.workId;
            request.silent = true;
            const auto r = requirement::ВыполнитьРасход(*db, request, options);
            requirement::deleteWorkingRequirement(*db, copy.workId);
            // Approved in the document window.
            db->execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {r.requirementId});
            db->execute("UPDATE expence_docum SET status = -1 WHERE id = ?", {r.documentId});
            documents << r.documentId;
            requirements << r.requirementId;
        }
        const QString numbers = db->scalar("SELECT group_concat(\"№docum\") FROM expence_docum").toString();
        // A receipt dated the 10th whose lot must be used first.
        const int fresh = flourLot(*db, "2024-03-10", 10, "2024-03-25");

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        int progress = 0;
        requirement::RepostHooks hooks;
        hooks.progress = [&](int done, int) { progress = done; };
        const quint64 version = db->writeCount();
        const auto result = requirement::RecalcBatches(*db, QDate(2024, 3, 10), 0, options, hooks);
        QVERIFY(db->writeCount() != version);  // the open lists reload
        QCOMPARE(result.candidates, 2);  // the 10th (the same day) and the 12th
        QCOMPARE(result.reposted, 2);
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(progress, 2);
        QCOMPARE(expenseLines(*db, documents[0]), QStringLiteral("%1:1:4").arg(fresh));
        QCOMPARE(expenseLines(*db, documents[1]), QStringLiteral("%1:1:4").arg(fresh));
        QCOMPARE(expenseLines(*db, documents[2]), QStringLiteral("%1:1:4").arg(old));  // the 8th is untouched
        // Statuses, numbers and working copies.
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR WHERE status = -1").toInt(), 3);
        QCOMPARE(db->scalar("SELECT count(*) FROM expence_docum WHERE status = -1").toInt(), 3);
        QCOMPARE(db->scalar("SELECT group_concat(\"№docum\") FROM expence_docum").toString(), numbers);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR1").toInt(), 0);
        QCOMPARE(prompts->lastText(), QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."));
    }

    // The re-posting carries the lot balances from day to day; it writes
    // exactly what posting the same menu-requirements one by one writes.
    void repostingWritesWhatPostingOneByOneWrites()
    {
        PromptScript prompts;
        const core::ProgramOptions options = warehouseOptions();
        auto batch = makeDatabase();
        postedWeek(*batch);
        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        const auto result = requirement::RecalcBatches(*batch, QDate(2024, 3, 1), 0, options);
        QCOMPARE(result.reposted, 6);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(" / ")));

        auto single = makeDatabase();
        postedWeek(*single);
        const QString before = stockState(*single);
        QCOMPARE(postOneByOne(*single, QDate(2024, 3, 1), options), 6);
        const QString after = stockState(*single);
        QVERIFY(after != before);  // the back-dated lot moved the lines
        QCOMPARE(stockState(*batch), after);
    }

    // A disk that fills up or fails at any one of the re-posting's writes:
    // the re-posting says so once, naming the disk or the file, and leaves
    // the database as it was; with nothing failing the same run re-posts.
    void repostingOnAFailingDiskChangesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("once");  // only the nth write fails: the disk recovers
        QTest::newRow("full disk") << SQLITE_FULL << false;
        QTest::newRow("write error") << SQLITE_IOERR_WRITE << false;
        // What SQLite keeps of the transaction after the error meets writes
        // that succeed: the days after it must not be written either.
        QTest::newRow("full disk, then space again") << SQLITE_FULL << true;
    }
    void repostingOnAFailingDiskChangesNothing()
    {
        QFETCH(int, code);
        QFETCH(bool, once);
        const core::ProgramOptions options = warehouseOptions();
        QString source;
        QString before;
        {
            // Two approved days, then a receipt dated before both.
            auto db = makeDatabase(false);
            kitchen(*db);
            dayMenu(*db, 1, "2024-03-10", 40, 0, "1");
            dayMenu(*db, 2, "2024-03-12", 30, 0, "2");
            flourLot(*db, "2024-03-01", 20, "2024-04-01");
            approvedPosting(*db, options, 0, 1);
            approvedPosting(*db, options, 0, 2);
            flourLot(*db, "2024-03-05", 5, "2024-03-25");
            source = db->path();
            before = dbtest::rowsDump(*db);
        }
        const QString path = fixtureFolder().filePath(QStringLiteral("failing.db"));
        QString after;
        {
            PromptScript prompts;
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            prompts->expect(prompts::Answer::Yes);
            prompts->expect(prompts::Answer::Yes);
            QCOMPARE(requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options).reposted, 2);
            after = dbtest::rowsDump(*db);
        }
        int failedRuns = 0;
        for (int write = 0;; ++write) {
            PromptScript prompts;
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            prompts->expect(prompts::Answer::Yes);
            prompts->expect(prompts::Answer::Yes);
            requirement::RepostResult result;
            QString escaped;
            const bool struck = fulldisk::onFailingDisk(write, code, [&] { result = requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options); }, &escaped, once);
            QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("write %1: the error left the re-posting: %2").arg(write).arg(escaped)));
            const QString where = QStringLiteral("write %1").arg(write);
            QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            const QStringList told = prompts->texts().mid(2);
            QVERIFY2(told.size() == 1, qPrintable(where + ": " + told.join(" / ")));
            if (!struck)
                break;
            if (result.reposted == 2) {  // past the point where it could fail
                QCOMPARE(dbtest::rowsDump(*db), after);
                continue;
            }
            ++failedRuns;
            QVERIFY2(dbtest::rowsDump(*db) == before, qPrintable(where));
            QCOMPARE(result.reposted, 0);
            QVERIFY2(told.first().startsWith(QStringLiteral("Перерасчет остатков партий продуктов не выполнен, ни один "
                                                            "документ расхода не изменен: "))
                         && fulldisk::saysTheDiskOrFile(told.first(), path),
                     qPrintable(where + ": " + told.first()));
        }
        QVERIFY(failedRuns > 10);
    }

    // Random histories: the re-posting, which carries the lot balances from
    // day to day, writes what posting the same menu-requirements one by one
    // (each reading its balances from the database) writes.
    void repostingMatchesPostingOneByOne_data()
    {
        QTest::addColumn<quint32>("seed");
        // Enough histories that a ledger which counts the former day's
        // documents a second time is caught by ten of them.
        for (quint32 seed = 1; seed <= 24; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void repostingMatchesPostingOneByOne()
    {
        QFETCH(quint32, seed);
        PromptScript prompts;
        const core::ProgramOptions options = warehouseOptions();
        auto batch = makeDatabase(false);
        const QDate from = randomHistory(*batch, seed);
        const QString copyPath = fixtureFolder().filePath(QStringLiteral("single%1.db").arg(seed));
        QFile::remove(copyPath);
        batch->execute("VACUUM INTO ?", {copyPath});
        auto single = dao::Database::open(copyPath);
        QVERIFY(single);
        single->execute("PRAGMA synchronous = OFF");  // as the first one

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        const auto result = requirement::RecalcBatches(*batch, from, 0, options);
        QVERIFY2(result.confirmed, qPrintable(QStringLiteral("seed %1").arg(seed)));

        QCOMPARE(postOneByOne(*single, from, options), result.reposted);

        // The stock, the documents and the saved menu-requirements whole.
        const auto state = [](dao::Database &db) {
            return stockState(db) + QLatin1Char('\n')
                + db.scalar("SELECT group_concat(id || ':' || coalesce(\"№docum\", '') || ':' || ddate || ':' || status "
                            "|| ':' || coalesce(sum, ''), ' ') FROM (SELECT * FROM expence_docum ORDER BY id)")
                      .toString()
                + QLatin1Char('\n')
                + queryRows(db, "SELECT IDM, date, status, id_ex, date_m, nom_m, STOIM FROM MENUTR ORDER BY IDM")
                + queryRows(db, "SELECT IDM, ID_day_menu, IDSkl FROM MENUTM ORDER BY IDTM")
                + queryRows(db, "SELECT IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output, kolN, "
                                "kolNv FROM MENUTR_POINT ORDER BY IDM, IDMP");
        };
        const QStringList expected = state(*single).split(QLatin1Char('\n'));
        const QStringList got = state(*batch).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(expected.size(), got.size()); ++i)
            QVERIFY2(got.value(i) == expected.value(i),
                     qPrintable(QStringLiteral("seed %1, line %2: re-posted \"%3\", one by one \"%4\"")
                                    .arg(seed)
                                    .arg(i + 1)
                                    .arg(got.value(i), expected.value(i))));
    }

    // A lot used up on the day, 0,005 kg of flour weighed to 0,01 kg (a hand-made
    // expense of 9,995 left it a hair above that in binary), gives nothing,
    // though lines the stock read must count keep it among the lots of the
    // day: the posting one by one and the re-posting both take the 4 kg from
    // the next lot.
    void aLotUsedUpOnTheDayGivesNothing_data()
    {
        QTest::addColumn<QString>("keptBy");
        QTest::newRow("an expense of a later day") << "expense";
        QTest::newRow("a write-off of a later day") << "write-off";
        QTest::newRow("the day's own former line") << "own line";
    }
    void aLotUsedUpOnTheDayGivesNothing()
    {
        QFETCH(QString, keptBy);
        PromptScript prompts;
        const core::ProgramOptions options = warehouseOptions();
        int used = 0, next = 0, document = 0;
        const auto history = [&](dao::Database &db) {
            kitchen(db);
            dayMenu(db, 1, "2024-03-10", 40, 0);
            used = flourLot(db, "2024-03-01", 10, "2024-03-15");
            next = flourLot(db, "2024-03-01", 10, "2024-03-30");
            const auto byHand = [&](const QString &day, double kg) {
                db.execute("INSERT INTO expence_docum (ddate, status) VALUES (?, -1)", {day});
                db.execute("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)",
                           {db.lastInsertId(), used, kg});
            };
            if (keptBy == "own line") {
                document = approvedPosting(db, options).documentId;  // 4 kg of the lot, then
                byHand("2024-03-05", 9.995);                          // a back-dated expense
                return;
            }
            byHand("2024-03-05", 9.995);
            document = approvedPosting(db, options).documentId;
            if (keptBy == "expense") {
                byHand("2024-03-20", 1);
            } else {
                db.execute("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-20', -1)");
                db.execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (1, ?, 1)", {used});
            }
        };
        auto single = makeDatabase();
        history(*single);
        const QString expected = QStringLiteral("%1:1:4").arg(next);
        QCOMPARE(postOneByOne(*single, QDate(2024, 3, 1), options), 1);
        QCOMPARE(expenseLines(*single, document), expected);

        auto batch = makeDatabase();
        history(*batch);
        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        QCOMPARE(requirement::RecalcBatches(*batch, QDate(2024, 3, 1), 0, options).reposted, 1);
        QCOMPARE(expenseLines(*batch, document), expected);
    }

    // A lot left at exactly half the last place of its product: 0,525 or
    // 0,495 kg of flour weighed to 0,01 kg, after an earlier expense and the
    // 10th's two lines (type A's larger), which the stock read sums in
    // another order than the re-posting does, a binary hair apart. The 11th
    // takes the balance rounded half to even from it and the rest from the
    // next lot, posted day by day and re-posted with nothing changed alike.
    void aBalanceAtHalfTheLastPlaceRoundsToEven_data()
    {
        QTest::addColumn<double>("kg");       // the lot
        QTest::addColumn<double>("earlier");  // a hand-made expense of the 5th
        QTest::addColumn<int>("typeA");       // the 10th's consumers: 100 g each
        QTest::addColumn<int>("typeB");
        QTest::addColumn<QString>("taken");   // on the 11th, of 4 kg
        QTest::newRow("0,525 to 0,52") << 13.425 << 2.6 << 62 << 41 << "0.52";
        QTest::newRow("0,495 to 0,5") << 14.775 << 6.68 << 49 << 27 << "0.5";
    }
    void aBalanceAtHalfTheLastPlaceRoundsToEven()
    {
        QFETCH(double, kg);
        QFETCH(double, earlier);
        QFETCH(int, typeA);
        QFETCH(int, typeB);
        QFETCH(QString, taken);
        PromptScript prompts;
        const core::ProgramOptions options = warehouseOptions();
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", typeA, typeB, "1");
        dayMenu(*db, 2, "2024-03-11", 40, 0, "2");
        const int lot = flourLot(*db, "2024-03-01", kg, "2024-03-15");
        const int next = flourLot(*db, "2024-03-01", 10, "2024-03-30");
        db->execute("INSERT INTO expence_docum (ddate, status) VALUES ('2024-03-05', -1)");
        db->execute("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)",
                    {db->lastInsertId(), lot, earlier});
        const int first = approvedPosting(*db, options, 0, 1).documentId;
        const int second = approvedPosting(*db, options, 0, 2).documentId;
        const QString tenth = expenseLines(*db, first);
        QCOMPARE(tenth, QStringLiteral("%1:1:%2;%1:2:%3").arg(lot).arg(typeA / 10.0).arg(typeB / 10.0));
        const QString eleventh = QStringLiteral("%1:1:%2;%3:1:%4").arg(lot).arg(taken).arg(next).arg(4 - taken.toDouble());
        QCOMPARE(expenseLines(*db, second), eleventh);

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        QCOMPARE(requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options).reposted, 2);
        QCOMPARE(expenseLines(*db, first), tenth);
        QCOMPARE(expenseLines(*db, second), eleventh);
    }

    // The re-posting saves each menu-requirement with the cost its window
    // shows by the day menu's price mode, not the cost stored before: 4 kg
    // of flour for 40 consumers, its last delivery at 10 a kg, planned at 50
    // a kg with a 20 % markup, the pancakes planned at 3 for 100 g.
    void repostingSavesTheWindowsCost_data()
    {
        QTest::addColumn<int>("mode");  // day_menu.filtr
        QTest::addColumn<double>("cost");
        QTest::newRow("last delivery") << 0 << 48.0;  // 40 with the general markup
        QTest::newRow("planned product prices") << 1 << 240.0;
        QTest::newRow("planned card cost") << 2 << 120.0;
        QTest::newRow("no price mode") << 3 << 0.0;
    }
    void repostingSavesTheWindowsCost()
    {
        QFETCH(int, mode);
        QFETCH(double, cost);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        db->execute("UPDATE day_menu SET filtr = ?", {mode});
        db->execute("UPDATE products SET plpris = 50");
        db->execute("UPDATE card_recipes SET cost = 3");
        flourLot(*db, "2024-03-01", 10, QVariant(), 10);
        core::ProgramOptions options = warehouseOptions();
        options.markupOn = true;
        options.markupPercent = 20;
        const auto posted = approvedPosting(*db, options, 5);  // its cost saved at prices since changed

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        QCOMPARE(requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options).reposted, 1);
        QCOMPARE(db->scalar("SELECT STOIM FROM MENUTR WHERE IDM = ?", {posted.requirementId}).toDouble(), cost);
    }

    // A lot lowered after its flour was issued: the re-posting still issues
    // the whole 4 kg, and its closing message says the lot is 1 kg short. A
    // lot lowered to exactly what was issued stands at 0 and is not named.
    void repostingNamesLotsBelowZero_data()
    {
        QTest::addColumn<double>("lowered");
        QTest::addColumn<QStringList>("belowZero");
        QTest::newRow("1 kg short") << 3.0 << QStringList{QStringLiteral("Мука: -1 кг")};
        QTest::newRow("left at exactly 0") << 4.0 << QStringList{};
    }

    void repostingNamesLotsBelowZero()
    {
        QFETCH(double, lowered);
        QFETCH(QStringList, belowZero);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        const int lot = flourLot(*db, "2024-03-01", 5, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        const auto posted = approvedPosting(*db, options);
        db->execute("UPDATE storage SET quantity = ? WHERE id = ?", {lowered, lot});

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        const auto result = requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options);
        QCOMPARE(result.reposted, 1);
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(result.belowZero, belowZero);
        QCOMPARE(expenseLines(*db, posted.documentId), QStringLiteral("%1:1:4").arg(lot));
        const QString done = QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена.");
        if (belowZero.isEmpty()) {
            QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Information);
            QCOMPARE(prompts->lastText(), done);
        } else {
            QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Warning);
            QCOMPARE(prompts->lastText(), done + QStringLiteral("\nОстаток партий этих продуктов стал меньше нуля (выдано "
                                                               "больше, чем было в партиях):\n") + belowZero.join('\n'));
        }
    }

    // A product short in two lots, each drawn on by a day of its own (the
    // second lot came after the first day), is named once with what both lack.
    void repostingSumsAProductShortInTwoLots()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0, "1");
        dayMenu(*db, 2, "2024-03-12", 30, 0, "2");
        const int first = flourLot(*db, "2024-03-01", 4, QVariant());
        const int second = flourLot(*db, "2024-03-11", 3, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        approvedPosting(*db, options, 0, 1);
        approvedPosting(*db, options, 0, 2);
        db->execute("UPDATE storage SET quantity = quantity - 1 WHERE id IN (?, ?)", {first, second});
        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        const auto result = requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options);
        QCOMPARE(result.reposted, 2);
        QCOMPARE(result.belowZero, QStringList{QStringLiteral("Мука: -2 кг")});
    }

    void repostingDeclinedOrNothingToDo()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        flourLot(*db, "2024-03-01", 20, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = copy.workId;
        request.silent = true;
        const auto r = requirement::ВыполнитьРасход(*db, request, options);
        db->execute("UPDATE MENUTR SET status = -1");

        int refreshed = 0;
        requirement::RepostHooks hooks;
        hooks.refreshListWindow = [&] { ++refreshed; };
        // A change after the last menu-requirement: no question at all.
        QCOMPARE(requirement::RecalcBatches(*db, QDate(2024, 3, 11), 0, options, hooks).candidates, 0);
        QVERIFY(prompts->records().isEmpty());
        // The day menu just posted is left out.
        QCOMPARE(requirement::RecalcBatches(*db, QDate(2024, 3, 1), 1, options, hooks).candidates, 0);
        // "Нет" to the second question: the warning, nothing changes.
        const QString before = expenseLines(*db, r.documentId);
        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::No);
        const auto declined = requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options, hooks);
        QVERIFY(!declined.confirmed);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Поскольку перерасчет")));
        QCOMPARE(expenseLines(*db, r.documentId), before);
        // Both answered, but a window with unsaved changes stays open: the same warning, nothing posted.
        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        int progress = 0;
        hooks.closePostingWindows = [] { return false; };
        hooks.progress = [&](int, int) { ++progress; };
        const auto kept = requirement::RecalcBatches(*db, QDate(2024, 3, 1), 0, options, hooks);
        QVERIFY(!kept.confirmed);
        QCOMPARE(kept.reposted, 0);
        QCOMPARE(progress, 0);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Поскольку перерасчет")));
        QCOMPARE(expenseLines(*db, r.documentId), before);
        QCOMPARE(refreshed, 4);
    }

    // Two menu-requirements of one date that cannot issue their flour (no
    // lot) are named in the closing warning by their numbers and the date.
    void repostingFailuresNameEachRequirement()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        dayMenu(*db, 1, "2026-12-18", 10, 0, "5");
        dayMenu(*db, 2, "2026-12-18", 0, 10, "6");
        const core::ProgramOptions options = warehouseOptions();
        for (int day : {1, 2})
            savedRequirement(*db, day);
        db->execute("UPDATE MENUTR SET status = -1");

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        const auto r = requirement::RecalcBatches(*db, QDate(2026, 12, 1), 0, options, {});
        QCOMPARE(r.reposted, 2);
        QCOMPARE(r.failures, (QStringList{QStringLiteral("Меню-требование № 5 от 18.12.2026: не выданы продукты Мука"),
                                          QStringLiteral("Меню-требование № 6 от 18.12.2026: не выданы продукты Мука")}));
        QCOMPARE(prompts->lastText(), QStringLiteral("Перерасчет остатков партий продуктов выполнен не полностью:\n")
                                          + r.failures.join(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(TestRequirementPosting)
#include "tst_requirement_posting.moc"
