// Documents the stock accounting writes or prices by itself: document sums,
// the expired-lot write-off, the automatic-order check and the costs of a
// menu-requirement.
#include "requirement/costs.h"
#include "requirement/requirementfixture.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>

#include <algorithm>
#include <tuple>

using namespace reqtest;

namespace {

// The use-by, order and delivery dates below are chosen around this fixed day, which is passed to
// the functions that judge them.
const QDate today(2024, 3, 10);

// Puts flour (product 1, in kilograms) on a receipt of its own, so that approval can differ from
// lot to lot: status -1 is approved, 0 a draft. Returns the storage id, which is what the
// write-off lines refer to.
int lot(dao::Database &db, double quantity, double cost, const QVariant &useBy, int storage = 1, bool approved = true)
{
    db.execute("INSERT INTO receipt (rdate, status) VALUES ('2024-03-01', ?)", {approved ? -1 : 0});
    // The receipt's id is read while the argument list is built, before this insert runs; the
    // lastInsertId() after it is the lot's. Another insert in between would link the wrong row.
    db.execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, "
               "date_realization) VALUES (1, ?, ?, ?, 2, 0, ?, ?)",
               {quantity, db.lastInsertId(), cost, storage, useBy});
    return int(db.lastInsertId());
}

// Gives the lines in id order as "lot:quantity", for example "1:5;2:3". One comparison then covers
// the lots, their amounts, their order and the absence of extra lines; a document without lines
// gives an empty string.
QString writeOffLines(dao::Database &db, int document)
{
    QStringList parts;
    dao::Recordset rs = db.snapshot("SELECT id_storage, quantity, why FROM spisanie_point WHERE id_spisanie = ? "
                                    "ORDER BY id",
                                    {document});
    for (; !rs.eof(); rs.moveNext())
        parts << QStringLiteral("%1:%2").arg(rs.value(0).toInt()).arg(rs.value(1).toDouble());
    return parts.join(QLatin1Char(';'));
}

}  // namespace

// Each run of a test, and so each data row, builds its own database and kitchen. No row sees
// documents or lots left by another, and the ids written out as 1 can be relied on.
class TestRequirementDocuments : public QObject {
    Q_OBJECT

private slots:
    void documentSum_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QVariant>("expected");
        // 2 kg at 10.5 and 0.333 kg at 3 make 21 + 0.999 = 21.999; the next row rounds the same
        // lines to 22.00.
        QTest::newRow("expense: lot prices") << 22 << 3 << QVariant(21.999);
        QTest::newRow("expense: half to even") << 22 << 2 << QVariant(22.0);
        QTest::newRow("write-off") << 25 << 3 << QVariant(10.125);
        // 9 at 1.125 is 10.125, which binary holds exactly, so it is a true half at two digits:
        // half to even gives 10.12, half up would give 10.13.
        QTest::newRow("write-off, two digits") << 25 << 2 << QVariant(10.12);
        // All three lots hang on receipt 1: 10 at 10.5, 2 at 3 and 1 at 1.125 make 105 + 6 +
        // 1.125.
        QTest::newRow("receipt: its lots") << 24 << 3 << QVariant(112.125);
        QTest::newRow("day menu: nothing") << 11 << 3 << QVariant();
    }

    void documentSum()
    {
        QFETCH(int, kind);
        QFETCH(int, digits);
        QFETCH(QVariant, expected);
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-03-01', -1)");
        db->execute("INSERT INTO storage (id, id_product, quantity, cost, id_receipt, id_ed_izmer, status) "
                    "VALUES (1, 1, 10, 10.5, 1, 2, 0), (2, 1, 2, 3, 1, 2, 0), (3, 1, 1, 1.125, 1, 2, 0)");
        db->execute("INSERT INTO expence_docum (id, status) VALUES (1, 0)");
        db->execute("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (1, 1, 2), (1, 2, 0.333)");
        db->execute("INSERT INTO spisanie (id, status) VALUES (1, 0)");
        db->execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (1, 3, 9)");
        db->execute("INSERT INTO day_menu (id, SUM) VALUES (1, NULL)");
        // Each kind has its own header table, and the header under test has id 1 in all of them,
        // so one query reads the sum back.
        const QString header = kind == 22 ? "expence_docum" : kind == 25 ? "spisanie" : kind == 24 ? "receipt" : "day_menu";
        requirement::UpdateDocumentSum(*db, kind, 1, digits);
        const QVariant sum = db->scalar(QStringLiteral("SELECT sum FROM %1 WHERE id = 1").arg(header));
        if (expected.isNull())
            QVERIFY(sum.isNull());
        else
            QCOMPARE(sum.toDouble(), expected.toDouble());
    }

    // Of five lots three belong in the document. The draft receipt's lot is left out, and so is
    // the used-up one, whose balance is 4 - 4 = 0. The lot due today goes along because others
    // have expired; alone it would raise no question, as writeOffNotDue() checks.
    void expiredLotsWrittenOff()
    {
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        const int expired = lot(*db, 5, 2, "2024-03-09");
        const int dueToday = lot(*db, 3, 2, "2024-03-10 12:00:00");
        lot(*db, 7, 2, "2024-03-01", 1, false);  // a draft receipt's lot
        const int otherStorage = lot(*db, 2, 2, "2024-03-08", 2);
        const int usedUp = lot(*db, 4, 2, "2024-03-08");
        db->execute("INSERT INTO spisanie (id, wdate, status) VALUES (100, '2024-03-05', -1)");
        db->execute("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (100, ?, 4)", {usedUp});
        const core::ProgramOptions options = warehouseOptions();

        // The answer is queued before the call because the question is asked inside it. After a No
        // nothing may be written: the one document counted is number 100 from the setup.
        prompts->expect(prompts::Answer::No);
        QVERIFY(!requirement::WriteOffExpiredStock(*db, today, QTime(9, 30), options));
        QCOMPARE(db->scalar("SELECT count(*) FROM spisanie").toInt(), 1);

        prompts->expect(prompts::Answer::Yes);
        // Called with the same day and time as the declined run: a No is not remembered, and the
        // question comes again.
        const std::optional<int> id = requirement::WriteOffExpiredStock(*db, today, QTime(9, 30), options);
        QVERIFY(id);
        QCOMPARE(writeOffLines(*db, *id),
                 QStringLiteral("%1:5;%2:3;%3:2").arg(expired).arg(dueToday).arg(otherStorage));
        dao::Recordset header = db->snapshot("SELECT status, wdate, sum, \"№docum\" FROM spisanie WHERE id = ?", {*id});
        QVERIFY(header.value(0).toBool());
        QCOMPARE(header.value(1).toDate(), today);
        // 5 + 3 + 2 kg at 2 per kg make 20. The document also comes out already approved (a
        // non-zero status reads as true), dated today and numbered.
        QCOMPARE(header.value(2).toDouble(), 20.0);
        QVERIFY(!header.value(3).toString().isEmpty());
        // Everything expired is gone now: nothing more to ask.
        QVERIFY(!requirement::WriteOffExpiredStock(*db, today, QTime(9, 31), options));
        // Two answers were queued for three calls, so both must have been used by the first two.
        QVERIFY(prompts->allAnswered());
    }

    // In none of these rows may a document result; "asked" tells whether the question still
    // appears.
    void writeOffNotDue_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("useBy");
        QTest::addColumn<int>("storage");
        QTest::addColumn<bool>("asked");
        // With the fixture's three rounding digits 0.0004 kg is 0.000, so the expired lot has no
        // balance worth asking about.
        QTest::newRow("a balance that rounds to nothing") << 0.0004 << "2024-03-09" << 1 << false;
        QTest::newRow("use-by today alone asks nothing") << 5.0 << "2024-03-10" << 1 << false;
        // Asked, but the lot's storage does not exist: no empty document.
        QTest::newRow("no line to write") << 5.0 << "2024-03-09" << 9 << true;
    }

    void writeOffNotDue()
    {
        QFETCH(double, quantity);
        QFETCH(QString, useBy);
        QFETCH(int, storage);
        QFETCH(bool, asked);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        lot(*db, quantity, 2, useBy, storage);
        if (asked)
            prompts->expect(prompts::Answer::Yes);
        QVERIFY(!requirement::WriteOffExpiredStock(*db, today, QTime(9, 30), warehouseOptions()));
        // The number of prompts is compared exactly, so a needless question fails the test as well
        // as one left out. The next check makes sure that no header without lines stays behind.
        QCOMPARE(prompts->records().size(), asked ? 1 : 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM spisanie").toInt(), 0);
    }

    void autoOrderCheck_data()
    {
        QTest::addColumn<bool>("warehouse");
        QTest::addColumn<QString>("lastOrder");  // empty: none
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("consumers");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("started");
        QTest::newRow("warehouse accounting off") << false << "" << 3 << 10 << true << false;
        QTest::newRow("nobody to feed") << true << "" << 3 << 0 << true << false;
        // An order falls due when the last order's date plus the period reaches today: 8 March + 3
        // days is the 11th, one day too late, while the next row's 7 March + 3 is the 10th.
        QTest::newRow("not due yet") << true << "2024-03-08" << 3 << 10 << true << false;
        QTest::newRow("due on the day") << true << "2024-03-07" << 3 << 10 << true << true;
        QTest::newRow("no order yet") << true << "" << 3 << 10 << true << true;
        // 5 March + 7 days would be the 12th and not due. Cut to 5 days it is the 10th, so this
        // row passes only if the cap is applied before the dates are compared.
        QTest::newRow("a period over 5 days counts 5") << true << "2024-03-05" << 7 << 10 << true << true;
        QTest::newRow("empty plan-menu") << true << "" << 3 << 10 << false << false;
    }

    void autoOrderCheck()
    {
        QFETCH(bool, warehouse);
        QFETCH(QString, lastOrder);
        QFETCH(int, day);
        QFETCH(int, consumers);
        QFETCH(bool, planned);
        QFETCH(bool, started);
        PromptScript prompts;
        auto db = makeDatabase();
        kitchen(*db);
        // A second menu type's settings: its period is capped as well.
        db->execute("INSERT INTO AvtZak (IDAvt, day) VALUES (1, ?), (2, 9)", {day});
        // Only the first menu type gets consumers, so a count of 0 leaves nobody to feed in either
        // type.
        db->execute("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (1, 1, ?)", {consumers});
        if (!lastOrder.isEmpty()) {
            db->execute("INSERT INTO orders (id, odate, status) VALUES (1, ?, -1)", {lastOrder});
            db->execute("INSERT INTO ZAKAZ (id_orders, id_day) VALUES (1, 1)");
        }
        if (planned)
            db->execute("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (1, 1)");
        core::ProgramOptions options = warehouseOptions();
        options.warehouse = warehouse;
        int composed = 0;
        requirement::AutoOrderHooks hooks;
        // Replaces the composing of orders with a counter: a started check must call the hook
        // exactly once, a refused one not at all.
        hooks.composeOrders = [&] { ++composed; };
        QCOMPARE(requirement::AutoOrderCheck(*db, today, options, hooks), started);
        QCOMPARE(composed, started ? 1 : 0);
        // The capped period is stored in the table, not merely used for the date, and this holds
        // also in rows where no order starts: 7 becomes 5, while 3 stays 3.
        if (warehouse)
            QCOMPARE(db->scalar("SELECT day FROM AvtZak WHERE IDAvt = 1").toInt(), std::min(day, 5));
        if (warehouse)
            QCOMPARE(db->scalar("SELECT day FROM AvtZak WHERE IDAvt = 2").toInt(), 5);
        if (started)
            QCOMPARE(prompts->records().first().prompt.text, QStringLiteral("Необходимо выполнить заказ продуктов."));
        // The consumers are there and the order is due in this row, so the message about the
        // plan-menu is what tells the user why nothing was composed.
        if (!planned)
            QVERIFY(prompts->lastText().contains(QStringLiteral("План-меню")));
    }

    void lastDeliveryCost_data()
    {
        QTest::addColumn<int>("storage");
        QTest::addColumn<bool>("allConsumers");
        QTest::addColumn<QVariant>("dishMarkup");
        QTest::addColumn<QVariant>("generalMarkup");
        QTest::addColumn<double>("expected");
        // Flour: lots of the 5th at 20 and 30 per kg (storage 1 and 2), of
        // the 1st at 50, of the 12th (after the date) at 90; a line of 100 g a
        // portion and 4 kg for all. Vanilla, on the line before it, has no
        // delivery: it adds nothing, and the flour after it still counts.
        QTest::newRow("the highest price of the latest date, per unit")
            << 0 << true << QVariant() << QVariant() << 120.0;
        // 100 g at 30 per kg make 3.0.
        QTest::newRow("per gram for a portion") << 0 << false << QVariant() << QVariant() << 3.0;
        // Storage 1 alone has 20 as its price of the 5th, and 4 kg make 80. Its 50 of the 1st is
        // higher but older, so the date is weighed before the price.
        QTest::newRow("one storage") << 1 << true << QVariant() << QVariant() << 80.0;
        QTest::newRow("general markup") << 0 << true << QVariant() << QVariant(12.5) << 135.0;
        // The dish's 10 % replaces the general 12.5 %: 120 becomes 132. Adding both percentages
        // would give 147.
        QTest::newRow("the dish's own markup") << 0 << true << QVariant(10.0) << QVariant(12.5) << 132.0;
        QTest::newRow("a dish markup of 0 counts as none for all consumers")
            << 0 << true << QVariant(0.0) << QVariant(15.0) << 138.0;
        // A stored 0 is treated differently for the two quantities: for all consumers the general
        // 15 % steps in (120 becomes 138), for a portion the cost stays 3.0 and not 3.45. A change
        // to the markup rule has to keep both rows in view.
        QTest::newRow("and as 0 % for a portion") << 0 << false << QVariant(0.0) << QVariant(15.0) << 3.0;
    }

    void lastDeliveryCost()
    {
        QFETCH(int, storage);
        QFETCH(bool, allConsumers);
        QFETCH(QVariant, dishMarkup);
        QFETCH(QVariant, generalMarkup);
        QFETCH(double, expected);
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        // A null leaves the dish without a markup of its own, which is a different case from a
        // stored 0.
        db->execute("UPDATE card_recipes SET nacenka = ?", {dishMarkup});
        product(*db, 3, "Ваниль", 1);
        line(*db, 1, 3, 1, 1);
        // The lot of the 12th lies after the costing date and must not count; at 90 per kg it
        // would turn 120 into 360.
        for (const auto &[date, cost, idss] : {std::tuple{"2024-03-05", 20.0, 1}, std::tuple{"2024-03-05", 30.0, 2},
                                               std::tuple{"2024-03-01", 50.0, 1}, std::tuple{"2024-03-12", 90.0, 1}})
            db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                        "VALUES (1, 1, 0, ?, 2, -1, ?, ?)",
                        {cost, idss, QString::fromLatin1(date)});
        // 40 consumers at 100 g of flour each give the 4 kg behind the totals for all.
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        requirement::CostSource source{copy.workId, true, 1, today, storage};
        // Keeps "no general markup" apart from a markup of 0 %.
        const std::optional<double> markup =
            generalMarkup.isNull() ? std::nullopt : std::optional<double>(generalMarkup.toDouble());
        QCOMPARE(requirement::lastDeliveryCost(*db, source,
                                               allConsumers ? requirement::CostQuantity::AllConsumers
                                                            : requirement::CostQuantity::Portion,
                                               markup),
                 expected);
    }

    // The cost of one consumer's portions for the prints and the total the
    // window shows for all 40 consumers, by the day menu's price mode.
    void printCost_data()
    {
        QTest::addColumn<bool>("warehouse");
        // What a mode means depends on warehouse accounting. Mode 0 takes planned product prices
        // without it and the last delivery with it; the card's cost is mode 1 without it and mode
        // 2 with it.
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("price");        // the lot's price per kg
        QTest::addColumn<int>("digits");
        QTest::addColumn<QVariant>("dishMarkup");
        QTest::addColumn<QVariant>("generalMarkup");  // null: the markup is off
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("windowTotal");
        const QVariant none;
        // 80 for 100 g makes 120 for the 150 g output, and 4800 for 40 consumers.
        QTest::newRow("card cost 80 per 100 g, output 150 g")
            << false << 1 << 20.0 << 3 << none << none << 120.0 << 4800.0;
        QTest::newRow("the same mode with warehouse accounting")
            << true << 2 << 20.0 << 3 << none << none << 120.0 << 4800.0;
        // Mode 2 chooses the card's cost only with warehouse accounting; without it both results
        // are 0, although the card has a cost.
        QTest::newRow("mode 2 without warehouse accounting") << false << 2 << 20.0 << 3 << none << none << 0.0 << 0.0;
        // 150 g at 30 per kg.
        QTest::newRow("planned product prices") << false << 0 << 20.0 << 3 << none << none << 4.5 << 180.0;
        // 4.5 plus the dish's 10 % is 4.95, and 180 becomes 198; the general 20 % is not put on
        // top.
        QTest::newRow("planned product prices, the dish's own markup")
            << false << 0 << 20.0 << 3 << QVariant(10.0) << QVariant(20.0) << 4.95 << 198.0;
        QTest::newRow("planned product prices, the general markup")
            << false << 0 << 20.0 << 3 << none << QVariant(20.0) << 5.4 << 216.0;
        // 150 g at 20 per kg; 6 kg for all.
        QTest::newRow("last delivery") << true << 0 << 20.0 << 3 << none << none << 3.0 << 120.0;
        // 6 kg at 20.003 make 120.018, 150 g 3.00045: money digits.
        QTest::newRow("last delivery, rounded") << true << 0 << 20.003 << 2 << none << none << 3.0 << 120.02;
    }

    // The last delivery of the printing window's storage sets the price:
    // storage 2 had a dearer delivery later than storage 1's.
    void printCostReadsTheWindowsStorage_data()
    {
        QTest::addColumn<int>("storage");
        QTest::addColumn<double>("expected");
        // Across both storages the later delivery wins, so the price is 40. Narrowed to storage 1,
        // the delivery of the 1st is the latest one there is, and 150 g cost 3.0.
        QTest::newRow("every storage") << 0 << 6.0;  // 150 g at 40 per kg, the 5th
        QTest::newRow("the first") << 1 << 3.0;      // at 20 per kg, the 1st
        QTest::newRow("the second") << 2 << 6.0;
    }
    void printCostReadsTheWindowsStorage()
    {
        QFETCH(int, storage);
        QFETCH(double, expected);
        auto db = makeDatabase();
        kitchen(*db);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        db->execute("UPDATE output SET output1 = 150");
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 10, 0, 20, 2, -1, 1, '2024-03-01'), (1, 10, 0, 40, 2, -1, 2, '2024-03-05')");
        // dayMenu() stores price mode 0, which with warehouse accounting on means the last
        // delivery's price.
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        const core::ProgramOptions options = warehouseOptions();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        requirement::SaveRequest save;
        save.dayMenuId = 1;
        save.workId = copy.workId;
        // The print cost is asked for by the saved document's id, so the working copy has to be
        // saved first.
        const int id = requirement::saveWorkingRequirement(*db, save, options);
        QCOMPARE(requirement::ComputePrintCost(*db, 1, QDate(2024, 3, 10), id, 1, storage, options), expected);
    }

    void printCost()
    {
        QFETCH(bool, warehouse);
        QFETCH(int, mode);
        QFETCH(double, price);
        QFETCH(int, digits);
        QFETCH(QVariant, dishMarkup);
        QFETCH(QVariant, generalMarkup);
        QFETCH(double, expected);
        QFETCH(double, windowTotal);
        auto db = makeDatabase();
        kitchen(*db);
        // The card, the planned price and the lot are all filled in with different prices, so a
        // cost taken from the wrong source shows in the result: a portion is 120 by the card, 4.5
        // by the planned price and 3 by a lot at 20.
        db->execute("UPDATE card_recipes SET cost = 80, nacenka = ?", {dishMarkup});
        db->execute("UPDATE products SET plpris = 30");
        // The recipe is written for 100 g, so a cost that ignores the output comes out a third too
        // low.
        db->execute("UPDATE output SET output1 = 150");
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 10, 0, ?, 2, -1, 1, '2024-03-01')",
                    {price});
        dayMenu(*db, 1, "2024-03-10", 40, 0);
        // Replaces the mode 0 that dayMenu() wrote, before anything is calculated or priced.
        db->execute("UPDATE day_menu SET filtr = ?", {mode});
        core::ProgramOptions options = warehouseOptions();
        options.warehouse = warehouse;
        options.roundingDigits = digits;
        options.markupOn = !generalMarkup.isNull();
        options.markupPercent = generalMarkup.toDouble();
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, options);
        // Priced from the working copy, by its workId. The total is rounded from the full amount
        // and not from the rounded portion: 6 kg at 20.003 give 120.02, while 40 portions at 3.00
        // would give 120.00.
        QCOMPARE(requirement::RequirementWindowTotal(*db, 1, copy.workId, 0, options, today), windowTotal);
        requirement::SaveRequest save;
        save.dayMenuId = 1;
        save.workId = copy.workId;
        const int id = requirement::saveWorkingRequirement(*db, save, options);
        QCOMPARE(requirement::ComputePrintCost(*db, 1, today, id, 1, 0, options, today), expected);
    }
};

// Starts a core application without a GUI; the questions are answered by the prompt script, so no
// window is needed.
QTEST_GUILESS_MAIN(TestRequirementDocuments)
#include "tst_requirement_documents.moc"
