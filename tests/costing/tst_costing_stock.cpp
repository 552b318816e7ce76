// The stock engine: which lots count on a day, what lowers them, the
// storage / product / excluded-document narrowing, the per-product layer in
// the product's own unit, and use-by dates.
#include "costing/costingfixture.h"
#include "costing/stocklots.h"

#include <QtTest/QTest>

#include <algorithm>

using namespace costingtest;

namespace {

// Lots (ids in order of insertion):
//  1 flour, approved receipt of 01.03, 10 kg, storage 1
//  2 flour, draft receipt of 01.03, 10 kg, storage 1: never counts
//  3 sugar (kept in grams), opening lot without a date, 10 kg, storage 2
//  4 flour, approved receipt of 20.03, 10 kg, storage 1
//  5 sugar, opening lot of 01.01, 1 kg, storage 9 that does not exist
//  6 salt (kept in kilograms), opening lot of 01.01, 1.0005 kg, storage 1
void stockFixture(dao::Database &db)
{
    unit(db, 1, "г", 1);
    unit(db, 2, "кг", 1000);
    // Lots are all entered in kilograms. Sugar alone is kept in grams, so its stock needs a
    // conversion by 1000, while flour and salt keep their numbers.
    product(db, 1, "Мука", 2);
    product(db, 2, "Сахар", 1);
    product(db, 3, "Соль", 2);
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Второй')");
    // A valid receiptDate makes a receipt lot: a receipt with the lot's own id is written first
    // and the lot gets status 0. Without one the lot is an opening lot with status -1 and a null
    // receipt.
    auto lot = [&](int id, int productId, const QVariant &receiptDate, bool approved, const QVariant &openingDate,
                   double quantity, int storage) {
        // Stays null for opening lots, which is then stored as an empty id_receipt.
        QVariant receipt;
        if (receiptDate.isValid()) {
            db.execute("INSERT INTO receipt (id, rdate, status) VALUES (?, ?, ?)", {id, receiptDate, approved ? -1 : 0});
            receipt = id;
        }
        db.execute("INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                   "VALUES (?, ?, ?, ?, 1, 2, ?, ?, ?)",
                   {id, productId, quantity, receipt, receiptDate.isValid() ? 0 : -1, storage, openingDate});
    };
    lot(1, 1, "2024-03-01", true, {}, 10, 1);
    lot(2, 1, "2024-03-01", false, {}, 10, 1);
    lot(3, 2, {}, false, {}, 10, 2);
    lot(4, 1, "2024-03-20", true, {}, 10, 1);
    lot(5, 2, {}, false, "2024-01-01", 1, 9);
    lot(6, 3, {}, false, "2024-01-01", 1.0005, 1);

    auto expense = [&](int id, const QString &date, bool approved, const QList<QPair<int, double>> &lines) {
        db.execute("INSERT INTO expence_docum (id, ddate, status) VALUES (?, ?, ?)", {id, date, approved ? -1 : 0});
        int n = 0;
        for (const auto &l : lines)
            db.execute("INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (?, ?, ?, ?)",
                       {id * 10 + ++n, id, l.first, l.second});
    };
    expense(1, "2024-03-10", true, {{1, 2}, {2, 1}, {4, 1}});  // the draft receipt's lot and a later lot too
    // A draft: its 3 kg must never lower lot 1, and excluding it must change nothing.
    expense(2, "2024-03-05", false, {{1, 3}});
    expense(3, "2024-03-11", true, {{1, 1}});
    expense(4, "2024-03-15", true, {{1, 20}});  // over-draws lot 1
    // Write-off 1 is approved and takes 7.5 kg from lot 3. Write-off 2 is a draft, so its 4 kg
    // from lot 1 do not count.
    db.execute("INSERT INTO spisanie (ID, wdate, status) VALUES (1, '2024-03-10', -1), (2, '2024-03-01', 0)");
    db.execute("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 3, 7.5), (2, 2, 1, 4)");
}

QString describe(const QHash<int, double> &values)
{
    // A QHash has no fixed order, so the keys are sorted to make the texts comparable. Values
    // print with up to six significant digits, enough for 1.0005 and too few to show
    // floating-point noise.
    QList<int> keys = values.keys();
    std::sort(keys.begin(), keys.end());
    QStringList parts;
    for (int k : keys)
        parts << QStringLiteral("%1=%2").arg(k).arg(values.value(k));
    return parts.join(QLatin1Char(';'));
}

// The defaults narrow nothing: 0 stands for any storage or product and -1 for no excluded
// document, leaving just the date.
costing::StockFilter filterOf(const QDate &date, int storage = 0, int productId = 0, int excluded = -1,
                              bool known = false)
{
    costing::StockFilter f;
    f.date = date;
    f.storageId = storage;
    f.productId = productId;
    f.excludedExpenseId = excluded;
    f.knownStoragesOnly = known;
    return f;
}

// One lot, with a line being edited left out.
costing::StockFilter lotOf(const QDate &date, int lot, int expenseLine = 0, int writeOffLine = 0)
{
    costing::StockFilter f = filterOf(date);
    // Line ids of 0 leave no line out. Expense lines and write-off lines are separate tables with
    // their own ids, so they have separate fields.
    f.lotId = lot;
    f.excludedExpenseLineId = expenseLine;
    f.excludedWriteOffLineId = writeOffLine;
    return f;
}

}  // namespace

// Allows the filter to be a column of test data, which needs a type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(costing::StockFilter)

class TestCostingStock : public QObject {
    Q_OBJECT

private slots:
    void lotBalances_data()
    {
        QTest::addColumn<costing::StockFilter>("filter");
        QTest::addColumn<QString>("expected");
        // On this day approved expense 1 takes 2 from lot 1, leaving 8, and the write-off leaves
        // 10 - 7.5 = 2.5 in lot 3. Lot 4 has not arrived yet and lot 2 belongs to a draft receipt,
        // so neither is listed.
        const QDate d(2024, 3, 10);
        QTest::newRow("documents dated the day count, drafts never")
            << filterOf(d) << "1=8;3=2.5;5=1;6=1.0005";
        // A day earlier neither the expense nor the write-off counts, so lots 1 and 3 still have
        // 10.
        QTest::newRow("the day before") << filterOf(d.addDays(-1)) << "1=10;3=10;5=1;6=1.0005";
        QTest::newRow("the day after") << filterOf(d.addDays(1)) << "1=7;3=2.5;5=1;6=1.0005";
        // Lot 1 has 10 - 2 - 1 - 20 = -13 and is not cut off at 0. Lot 4 counts now, less the 1 kg
        // that was booked from it ten days before it arrived: 9.
        QTest::newRow("a later lot counts from its day, with its earlier expense; over-drawn stays negative")
            << filterOf(QDate(2024, 3, 20)) << "1=-13;3=2.5;4=9;5=1;6=1.0005";
        QTest::newRow("an excluded approved document") << filterOf(d, 0, 0, 1) << "1=10;3=2.5;5=1;6=1.0005";
        // Document 2 is a draft and did not count anyway, so the result equals the one without an
        // exclusion.
        QTest::newRow("an excluded draft document") << filterOf(d, 0, 0, 2) << "1=8;3=2.5;5=1;6=1.0005";
        QTest::newRow("one storage") << filterOf(d, 2) << "3=2.5";
        QTest::newRow("one product") << filterOf(d, 0, 1) << "1=8";
        QTest::newRow("one product in one storage") << filterOf(d, 2, 1) << "";
        // Lot 5 lies in storage 9, which has no row in STORAGES. It counts by default and drops
        // out only with this flag.
        QTest::newRow("known storages only") << filterOf(d, 0, 0, -1, true) << "1=8;3=2.5;6=1.0005";
        QTest::newRow("one lot") << lotOf(d, 1) << "1=8";
        QTest::newRow("an edited expense line left out") << lotOf(d, 1, 11) << "1=10";
        QTest::newRow("an edited write-off line left out") << lotOf(d, 3, 0, 1) << "3=10";
        // The undated lot 3 is taken as received on 1 January 1990: it is there on that day and
        // missing on the day before.
        QTest::newRow("opening lot without a date counts from 1990") << filterOf(QDate(1990, 1, 1)) << "3=10";
        QTest::newRow("before 1990") << filterOf(QDate(1989, 12, 31)) << "";
        // An invalid date gives an empty result, not the stock of all time.
        QTest::newRow("no date: nothing counts") << filterOf(QDate()) << "";
    }

    void lotBalances()
    {
        QFETCH(costing::StockFilter, filter);
        QFETCH(QString, expected);
        auto db = makeDatabase();
        stockFixture(*db);
        QCOMPARE(describe(costing::lotBalances(*db, filter)), expected);
    }

    // Two days read at once give each day's balances as lotBalances gives
    // them: the later day's for every lot counting then, the earlier day's
    // for the lots counting on it, whatever the filter.
    void lotBalancesOnTwoDays_data() { lotBalances_data(); }
    void lotBalancesOnTwoDays()
    {
        QFETCH(costing::StockFilter, filter);
        auto db = makeDatabase();
        stockFixture(*db);
        // 0 makes both days the same, and 400 puts the later one past the last document. From 31
        // December 1989, a step of 1 day makes lot 3 count on the later day only.
        for (int days : {0, 1, 5, 10, 400}) {
            costing::StockFilter later = filter;
            // Adding days to an invalid date leaves it invalid, so the row without a date expects
            // both results to be empty.
            later.date = filter.date.addDays(days);
            QHash<int, double> early, late;
            const QHash<int, costing::TwoDayBalance> both = costing::lotBalancesOnTwoDays(*db, later, filter.date);
            for (auto it = both.cbegin(); it != both.cend(); ++it) {
                late.insert(it.key(), it->later);
                // A lot that arrived between the two days is in the result for the later day
                // alone. Its earlier figure is not a balance and must be skipped, otherwise lots
                // would appear that lotBalances() does not list.
                if (it->countsEarlier)
                    early.insert(it.key(), it->earlier);
            }
            QCOMPARE(describe(late), describe(costing::lotBalances(*db, later)));
            QCOMPARE(describe(early), describe(costing::lotBalances(*db, filter)));
        }
    }

    void scopeOfEveryExistingStorage()
    {
        // Readers that name a scope: storage 0 is every storage that exists.
        auto db = makeDatabase();
        stockFixture(*db);
        // The same scope goes to the SQL text and to its parameters, as the two have to agree on
        // the placeholders.
        const costing::StockScope scope;
        dao::Recordset rs = db->snapshot(costing::stockBalanceCte(scope) + " SELECT id, ostatok FROM ostatok",
                                         costing::stockBalanceParams(scope, QDate(2024, 3, 10)));
        QHash<int, double> balances;
        for (; !rs.eof(); rs.moveNext())
            balances.insert(rs.value(0).toInt(), rs.value(1).toDouble());
        // Lot 5 is missing although no storage was named: in a scope, storage 0 covers only those
        // listed in STORAGES. With a StockFilter, 0 would include it.
        QCOMPARE(describe(balances), QStringLiteral("1=8;3=2.5;6=1.0005"));
    }

    void productStock_data()
    {
        QTest::addColumn<costing::StockFilter>("filter");
        QTest::addColumn<bool>("wholeGrams");
        QTest::addColumn<QString>("expected");
        const QDate d(2024, 3, 10);
        // Sugar is kept in grams and received in kilograms: 2.5 kg gives 2500.
        QTest::newRow("lot units into the product's unit") << filterOf(d) << false << "1=8;2=3500;3=1.0005";
        // Salt has 1.0005 kg, or 1000.5 g. That tie goes to the even 1000 g, so the stock is 1 kg;
        // rounding half up would give 1.001.
        QTest::newRow("whole grams before the division") << filterOf(d) << true << "1=8;2=3500;3=1";
        QTest::newRow("one storage") << filterOf(d, 2) << false << "2=2500";
        // Flour has -13 in lot 1 and 9 in lot 4. The over-drawn lot reduces the sum to -4 instead
        // of counting as 0.
        QTest::newRow("negative lots are summed") << filterOf(QDate(2024, 3, 20), 0, 1) << false << "1=-4";
    }

    void productStock()
    {
        QFETCH(costing::StockFilter, filter);
        QFETCH(bool, wholeGrams);
        QFETCH(QString, expected);
        auto db = makeDatabase();
        stockFixture(*db);
        const auto rounding = wholeGrams ? costing::GramRounding::WholeGrams : costing::GramRounding::None;
        QCOMPARE(describe(costing::productStock(*db, filter, rounding)), expected);
    }

    void productWithoutUnitFactor()
    {
        // A unit without a factor gives no stock figure, never a division failure.
        auto db = makeDatabase();
        // The product's own unit has the factor 0, by which its stock would be divided. The
        // product is still listed, with 0, though its lot holds 1 kg.
        unit(*db, 1, "шт", 0);
        unit(*db, 2, "кг", 1000);
        product(*db, 1, "Яйцо", 1);
        openingLot(*db, 1, "2024-01-01", 1, 2);
        QCOMPARE(describe(costing::productStock(*db, filterOf(QDate(2024, 2, 1)), costing::GramRounding::None)),
                 QStringLiteral("1=0"));
    }

    // Used up: a balance that rounds to 0 at the product's places, the same
    // in C++ (the ledger) and in SQL (the readers and the summary), and the
    // balance rule the same in both.
    void usedUp_data()
    {
        QTest::addColumn<QVariant>("rule");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("expected");
        // Rule 3 means two decimal places and rule 1 means none. 0.005 is a tie between 0.00 and
        // 0.01 and goes to the even 0.00, so the lot is used up.
        QTest::newRow("two places, 5 g: half to even") << QVariant(3) << 0.005 << true;
        QTest::newRow("two places, 6 g") << QVariant(3) << 0.006 << false;
        // 0.015 rounds to 0.02, which is not 0.
        QTest::newRow("two places, 15 g") << QVariant(3) << 0.015 << false;
        QTest::newRow("two places, 4 g over-drawn") << QVariant(3) << -0.004 << true;
        QTest::newRow("two places, 6 g over-drawn") << QVariant(3) << -0.006 << false;
        QTest::newRow("whole units, 0.4") << QVariant(1) << 0.4 << true;
        QTest::newRow("whole units, 0.5: half to even") << QVariant(1) << 0.5 << true;
        QTest::newRow("whole units, 1.5") << QVariant(1) << 1.5 << false;
        // 2.7 is cut to 2, one decimal place, where 0.04 becomes 0.0. Rounded up to 3 it would
        // mean two places, and 0.04 would remain.
        QTest::newRow("a fractional rule counts as its whole part") << QVariant(2.7) << 0.04 << true;
        QTest::newRow("no rule: six places, 0.0000004") << QVariant() << 4e-7 << true;
        QTest::newRow("no rule: six places, 0.0000006") << QVariant() << 6e-7 << false;
        // Rule 0 behaves like a missing one, with six places: 0.0000006 becomes 0.000001 and the
        // lot is not used up.
        QTest::newRow("rule 0 is no rule") << QVariant(0) << 6e-7 << false;
        QTest::newRow("exactly 0") << QVariant(3) << 0.0 << true;
        // The same 5 g as a lot's lines leave it summed in two orders: by
        // document first, and line by line.
        QTest::newRow("two places, 5 g summed by document") << QVariant(3) << 0.0049999999999954525 << true;
        // The excess in the tenth decimal after the 5 g is noise from adding. It has to be removed
        // before the tie is judged, otherwise this would round to 0.01 and the two orders of
        // summing would disagree.
        QTest::newRow("two places, 5 g summed line by line") << QVariant(3) << 0.005000000000109139 << true;
        QTest::newRow("two places, 6 g summed line by line") << QVariant(3) << 0.006000000000109139 << false;
    }

    void usedUp()
    {
        QFETCH(QVariant, rule);
        QFETCH(double, balance);
        QFETCH(bool, expected);
        auto db = makeDatabase();
        QCOMPARE(costing::usedUp(balance, rule), expected);
        // Evaluates the SQL form with the same two values, bound as ?1 and ?2, so the two
        // implementations cannot drift apart unnoticed. A change to the rounding in one has to be
        // made in the other too.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ") + costing::usedUpSql(QStringLiteral("?1"), QStringLiteral("?2")),
                            {balance, rule})
                     .toBool(),
                 expected);
        // The balance of a lot of 10 with these lines, and with corrections below 0.
        for (const auto &[expense, writeOff] : {std::pair{balance, 1.5}, {-balance - 1, 2.0}, {3.25, -1.0}})
            QCOMPARE(db->scalar(QStringLiteral("SELECT ") + costing::lotBalanceSql(QStringLiteral("10"), QStringLiteral("?1"),
                                                                                  QStringLiteral("?2")),
                                {expense, writeOff})
                         .toDouble(),
                     costing::lotBalance(10, expense, writeOff));
    }

    void expiryDate_data()
    {
        QTest::addColumn<QVariant>("period");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("expected");
        // The end of January shows how months are added: February 2024 has no 31st, so the date
        // moves back to the 29th.
        const QDateTime jan31(QDate(2024, 1, 31), QTime(0, 0));
        const QDateTime morning(QDate(2024, 3, 1), QTime(10, 0));
        QTest::newRow("a month from 31 January") << QVariant(4) << QVariant(1.0) << jan31
                                                 << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        // Period 1 counts hours, 2 days, 3 weeks, 4 months and 5 years. 36 hours from 10:00 on 1
        // March end at 22:00 on 2 March.
        QTest::newRow("36 hours") << QVariant(1) << QVariant(36.0) << morning
                                  << QDateTime(QDate(2024, 3, 2), QTime(22, 0));
        QTest::newRow("days") << QVariant(2) << QVariant(3.0) << morning << morning.addDays(3);
        // The amount is rounded to whole units before it is added, with ties to the even number:
        // 2.5 days count as 2, not 3.
        QTest::newRow("a fraction rounds half to even") << QVariant(2) << QVariant(2.5) << morning << morning.addDays(2);
        QTest::newRow("weeks") << QVariant(3) << QVariant(2.0) << morning << morning.addDays(14);
        // 2025 has no 29 February, so the result is the last day of that month.
        QTest::newRow("a year from 29 February") << QVariant(5) << QVariant(1.0)
                                                 << QDateTime(QDate(2024, 2, 29), QTime(0, 0))
                                                 << QDateTime(QDate(2025, 2, 28), QTime(0, 0));
        // A period outside the known codes adds nothing, and neither does an empty amount; the
        // start time comes back unchanged.
        QTest::newRow("unknown unit") << QVariant(7) << QVariant(5.0) << morning << morning;
        QTest::newRow("no shelf life") << QVariant(2) << QVariant() << morning << morning;
    }

    void expiryDate()
    {
        QFETCH(QVariant, period);
        QFETCH(QVariant, amount);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, expected);
        auto db = makeDatabase();
        // Written directly because the test needs the two shelf-life fields, bound as variants so
        // that an empty amount is stored as null.
        db->execute("INSERT INTO products (id, pname, time_period, time_storage) VALUES (1, 'Молоко', ?, ?)",
                    {period, amount});
        QCOMPARE(costing::ExpiryDate(*db, 1, from), expected);
        // An id without a product row is no error: the start time is returned as it was given.
        QCOMPARE(costing::ExpiryDate(*db, 99, from), from);  // no such product
    }
};

QTEST_GUILESS_MAIN(TestCostingStock)
#include "tst_costing_stock.moc"
