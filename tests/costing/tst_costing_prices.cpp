// Seasonal losses, receipt and planned prices, markup resolution.
#include "costing/costingfixture.h"
#include "costing/costingoptions.h"
#include "costing/prices.h"
#include "costing/seasonal.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

using namespace costingtest;
using costing::SeasonWindow;

// Lets Qt's meta-type system carry the vector, which a test data column needs. It has to stand
// outside any class or function and before the first addColumn() with this type.
Q_DECLARE_METATYPE(QVector<SeasonWindow>)

class TestCostingPrices : public QObject {
    Q_OBJECT

private slots:
    void seasonalBrutto_data()
    {
        // Months in a window count from 0, so {8, 9, 25} is September to October with a loss of 25
        // percent. Both ends belong to the window.
        QTest::addColumn<QVector<SeasonWindow>>("windows");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("expected");

        // Potato: Sep-Oct 25, Nov-Dec 30, Jan-Feb 35, Mar-Aug 40 (sorted by percent).
        const QVector<SeasonWindow> potato = {{8, 9, 25}, {10, 11, 30}, {0, 1, 35}, {2, 7, 40}};
        // The expected value is q * (100 - lowest percent) / (100 - percent of the date's window),
        // rounded to two places. In September both percents are 25 and q comes back as it was.
        QTest::newRow("lowest window: unchanged") << potato << QDate(2023, 9, 15) << 100.0 << 100.0;
        // 100 * 75 / 70 = 107.142..., which rounds to 107.14. January has 35 percent and gives 100
        // * 75 / 65 = 115.38.
        QTest::newRow("December") << potato << QDate(2023, 12, 1) << 100.0 << 107.14;
        QTest::newRow("January") << potato << QDate(2024, 1, 31) << 100.0 << 115.38;
        QTest::newRow("another year decides the same") << potato << QDate(2031, 1, 1) << 100.0 << 115.38;
        // 31 August still falls into the March to August window: 60 * 75 / 60 = 75. Only the month
        // decides, so the day and the year play no part.
        QTest::newRow("last day of a window") << potato << QDate(2024, 8, 31) << 60.0 << 75.0;

        // A window over the year end: November to February.
        const QVector<SeasonWindow> wrap = {{2, 9, 10}, {10, 1, 30}};
        // A start month greater than the end month means the window runs over the new year. {10,
        // 1, 30} covers months 10, 11, 0 and 1, giving 70 * 90 / 70 = 90.
        QTest::newRow("wrap: December") << wrap << QDate(2024, 12, 20) << 70.0 << 90.0;
        QTest::newRow("wrap: February") << wrap << QDate(2025, 2, 28) << 70.0 << 90.0;
        QTest::newRow("wrap: March is the base") << wrap << QDate(2025, 3, 1) << 70.0 << 70.0;

        // Month number 12 is taken as 0. The date is then in the 50 percent window and 10 * 100 /
        // 50 = 20.
        QTest::newRow("12 reads as January") << QVector<SeasonWindow>{{2, 9, 0}, {12, 12, 50}}
                                             << QDate(2024, 1, 10) << 10.0 << 20.0;
        // A date outside the windows has a current loss of 0, while the lowest percent still comes
        // from the windows. The result can therefore be smaller than q: 100 * 80 / 100 = 80.
        QTest::newRow("no window holds the date: current 0")
            << QVector<SeasonWindow>{{5, 5, 20}} << QDate(2024, 1, 10) << 100.0 << 80.0;
        // With a loss of 100 the divisor would be 0, so q is returned unchanged instead.
        QTest::newRow("loss of 100 leaves q") << QVector<SeasonWindow>{{2, 9, 10}, {10, 1, 100}}
                                              << QDate(2024, 12, 1) << 55.5 << 55.5;
        // Without windows q is passed through with its three decimals, not rounded to two.
        QTest::newRow("no windows") << QVector<SeasonWindow>{} << QDate(2024, 12, 1) << 12.345 << 12.345;
        // As a double, 2.675 is stored slightly below that value, and rounding the binary number
        // would give 2.67. Treated as the decimal 2.675 it is a tie and goes to the even 2.68;
        // 0.125 goes to 0.12 by the same rule.
        QTest::newRow("half to even on the decimal value")
            << QVector<SeasonWindow>{{0, 11, 0}} << QDate(2024, 5, 1) << 2.675 << 2.68;
        QTest::newRow("half to even down") << QVector<SeasonWindow>{{0, 11, 0}} << QDate(2024, 5, 1) << 0.125 << 0.12;
    }

    void seasonalBrutto()
    {
        QFETCH(QVector<SeasonWindow>, windows);
        QFETCH(QDate, date);
        QFETCH(double, q);
        QFETCH(double, expected);
        QCOMPARE(costing::seasonalBrutto(windows, date, q), expected);
    }

    void seasonalBruttoFromTheDatabase()
    {
        auto db = makeDatabase();
        window(*db, 7, 8, 9, 25);
        window(*db, 7, 12, 12, 45);  // January, stored as 12
        window(*db, 7, 10, 1, 30);   // over the year end, listed after the January row
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 12, 5), 7, 100), 107.14);
        // January is in both the 45 percent row and the wrapped 30 percent row. The lower percent
        // wins, although it was inserted later, and gives 100 * 75 / 70.
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 1, 5), 7, 100), 107.14);  // 30 comes first by percent
        // March has no row, so the current loss is 0 and the lowest 25 percent is taken off.
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 3, 5), 7, 100), 75.0);
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 3, 5), 8, 100), 100.0);  // no rows
        costing::SeasonalLosses all(*db);
        // After preloadAll() the same object must answer for products with rows and for those
        // without; the latter give the amount back.
        all.preloadAll();
        QCOMPARE(all.brutto(QDate(2024, 12, 5), 7, 100), 107.14);
        QCOMPARE(all.brutto(QDate(2024, 12, 5), 8, 100), 100.0);
    }

    void seedMissingSeasonalLosses()
    {
        auto db = makeDatabase();
        // The names exercise the matching: a longer name, upper case, a name with two vegetables,
        // and the spelling with "ё", which is not matched and gets no rows.
        product(*db, 1, "Картофель молодой", 1);
        product(*db, 2, "МОРКОВЬ", 1);
        product(*db, 3, "Свекла столовая", 1);
        product(*db, 4, "Свёкла", 1);
        product(*db, 5, "Картофель с морковью", 1);
        product(*db, 6, "Картофель", 1);
        window(*db, 6, 0, 11, 5);  // has its own rows already
        // The result is the number of rows inserted: 4 for product 1, 2 for product 2, 2 for
        // product 3 and 4 for product 5. Product 6 is passed over because it already has a row.
        QCOMPARE(costing::SeedMissingSeasonalLosses(*db), 4 + 2 + 2 + 4);
        QCOMPARE(db->scalar("SELECT count(*) FROM SEZON WHERE id_PRODUCT = 4").toInt(), 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM SEZON WHERE id_PRODUCT = 6").toInt(), 1);
        // Product 5 names both potato and carrot but gets only the four potato rows. The inner
        // ORDER BY sets the order in which the percents are joined.
        QCOMPARE(db->scalar("SELECT group_concat(PROZ, ',') FROM (SELECT PROZ FROM SEZON WHERE id_PRODUCT = 5 "
                            "ORDER BY idSEZ)").toString(),
                 QString("25.0,30.0,35.0,40.0"));
        QCOMPARE(db->scalar("SELECT group_concat(MES_N || '-' || MES_O || ':' || PROZ, ' ') FROM (SELECT * FROM SEZON "
                            "WHERE id_PRODUCT = 2 ORDER BY idSEZ)").toString(),
                 QString("8-11:20.0 0-7:25.0"));
        // A second run inserts nothing, as products seeded by the first now have rows of their
        // own. Repeating the call cannot double the windows.
        QCOMPARE(costing::SeedMissingSeasonalLosses(*db), 0);  // nothing missing any more
    }

    void receiptPrice_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("storageId");
        QTest::addColumn<double>("expected");  // -1: no price
        // A fixed date keeps the rows independent of the day the test runs on; "tomorrow" in the
        // row names means 2 March 2024.
        const QDate today(2024, 3, 1);
        // The latest day up to the date is 15 February, with lots at 80 and 30 per kilogram. The
        // higher one counts: 80 / 1000 = 0.08 per gram.
        QTest::newRow("two lots on the latest date: the higher") << 1 << today << 0 << 0.08;
        // Storage id 0 means all storages. Limited to storage 1, the lots of 15 February in
        // storage 2 drop out and 10 January decides, with 60 as its higher price.
        QTest::newRow("storage filter") << 1 << today << 1 << 0.06;
        QTest::newRow("draft lot does not count") << 1 << QDate(2024, 2, 10) << 1 << 0.06;
        QTest::newRow("dated tomorrow does not count") << 1 << today.addDays(-1) << 0 << 0.08;
        QTest::newRow("dated tomorrow counts tomorrow") << 1 << today.addDays(1) << 0 << 0.07;
        QTest::newRow("before every lot") << 1 << QDate(2023, 1, 1) << 0 << -1.0;
        // An opening lot without a date counts from 1 January 1990, so it can give a price early
        // on but loses to a lot that has a later date.
        QTest::newRow("undated opening lots: 1990, the higher") << 2 << QDate(1990, 1, 1) << 0 << 0.6;
        QTest::newRow("dated lot beats the undated opening lot") << 2 << today << 0 << 0.75;
        QTest::newRow("opening lot with its own date") << 3 << today << 0 << 0.2;
        QTest::newRow("opening lot dated later does not count yet") << 3 << QDate(2024, 1, 1) << 0 << -1.0;
        QTest::newRow("never received") << 4 << today << 0 << -1.0;
        QTest::newRow("unrounded price per gram") << 5 << today << 0 << 0.0123456;
        QTest::newRow("a lot with a time counts on its day") << 5 << QDate(2024, 2, 1) << 0 << 0.0123456;
        // Product 6 has a lot at 10 with a time of 10:30 and one at 20 without a time. Both belong
        // to the same day, so the higher 20 wins; comparing the times would give 0.01.
        QTest::newRow("a time of day does not make a lot later") << 6 << today << 0 << 0.02;
        QTest::newRow("a lot without a status is a receipt lot") << 7 << today << 0 << 0.04;
        // The day is chosen before the price. The latest day, 28 February, has only a lot whose
        // unit has no factor, so there is no price, although earlier days have one.
        QTest::newRow("latest day without a unit factor: no price") << 8 << today << 0 << -1.0;
        // On 25 February the lot at 60 has no unit factor and is left out, and the one at 30 gives
        // 0.03.
        QTest::newRow("the priced lot of a day with an unpriced one") << 8 << QDate(2024, 2, 25) << 0 << 0.03;
        QTest::newRow("an earlier day's price does not reach a later day") << 8 << QDate(2024, 2, 20) << 0 << -1.0;
        QTest::newRow("opening and receipt lots of one day: the higher") << 9 << today << 0 << 0.3;
        QTest::newRow("an opening lot later than every receipt lot") << 9 << QDate(2024, 2, 9) << 0 << 0.5;
        QTest::newRow("an opening lot counts on its own date, not its receipt's") << 9 << QDate(2024, 2, 7) << 0 << 0.9;
    }

    void receiptPrice()
    {
        QFETCH(int, productId);
        QFETCH(QDate, date);
        QFETCH(int, storageId);
        QFETCH(double, expected);
        auto db = makeDatabase();
        unit(*db, 1, "г", 1);
        unit(*db, 2, "кг", 1000);
        receiptLot(*db, 1, "2024-01-10", true, 50, 2);
        receiptLot(*db, 1, "2024-01-10", true, 60, 2);
        receiptLot(*db, 1, "2024-02-01", false, 90, 2);       // draft
        receiptLot(*db, 1, "2024-02-15", true, 80, 2, 2);     // storage 2
        receiptLot(*db, 1, "2024-02-15", true, 30, 2, 2);
        receiptLot(*db, 1, "2024-03-02", true, 70, 2);        // tomorrow
        openingLot(*db, 2, QVariant(), 0.5, 1);  // the date field takes no empty text: undated is null
        openingLot(*db, 2, QVariant(), 0.6, 1);
        receiptLot(*db, 2, "2024-02-01", true, 750, 2);
        openingLot(*db, 3, "2024-02-01", 200, 2);
        receiptLot(*db, 5, "2024-02-01 10:30:00", true, 12.3456, 2);
        receiptLot(*db, 6, "2024-02-01 10:30:00", true, 10, 2);
        receiptLot(*db, 6, "2024-02-01", true, 20, 2);
        receiptLot(*db, 7, "2024-02-01", true, 40, 2);
        // A null status must be read like that of a receipt lot. A plain SQL comparison with null
        // is not true, so a query that forgot this would lose the lot.
        db->execute("UPDATE storage SET status = NULL WHERE id_product = 7");
        receiptLot(*db, 8, "2024-01-05", true, 40, 2);
        receiptLot(*db, 8, "2024-02-20", true, 50, 9);  // a unit without a factor
        receiptLot(*db, 8, "2024-02-25", true, 60, 9);
        receiptLot(*db, 8, "2024-02-25", true, 30, 2);
        receiptLot(*db, 8, "2024-02-28", true, 10, 9);
        receiptLot(*db, 9, "2024-01-01", true, 900, 2);
        openingLot(*db, 9, "2024-02-10", 300, 2);
        receiptLot(*db, 9, "2024-02-10", true, 100, 2);
        receiptLot(*db, 9, "2024-02-10", true, 250, 2);
        db->execute("INSERT INTO receipt (rdate, status) VALUES ('2024-02-05', -1)");
        openingLot(*db, 9, "2024-02-09", 500, 2);
        db->execute("UPDATE storage SET id_receipt = ? WHERE rddate = '2024-02-09'", {db->lastInsertId()});

        // Lazy, preloaded, for the runs over many cards (the product alone,
        // whose read stops at its latest day, and every product), and a book
        // that served another date first and was moved to this one (as a run
        // of menu-requirements uses it).
        for (const char *mode : {"lazy", "preloaded", "for the product", "for every product", "moved"}) {
            // The mode is compared by its characters; == on two const char pointers would compare
            // addresses.
            const bool moved = qstrcmp(mode, "moved") == 0;
            costing::ReceiptPriceBook book(*db, moved ? QDate(2024, 2, 15) : date, storageId);
            if (qstrcmp(mode, "preloaded") == 0)
                book.preloadAll();
            if (qstrcmp(mode, "for the product") == 0)
                book.preloadFor({productId});
            if (qstrcmp(mode, "for every product") == 0)
                book.preloadFor({1, 2, 3, 4, 5, 6, 7, 8, 9});
            if (moved) {
                // Asking for a price first makes the book hold data for 15 February. setDate()
                // then has to make it answer for the new date, whether that lies earlier or later.
                book.pricePerGram(productId);
                book.setDate(date);
            }
            const std::optional<double> p = book.pricePerGram(productId);
            if (expected < 0) {
                // No price is an empty optional, not 0. The message names the mode, since the five
                // modes share one data row.
                QVERIFY2(!p, mode);
            } else {
                // QVERIFY2 leaves the test function when it fails, so the dereference below is
                // reached only with a value present.
                QVERIFY2(p.has_value(), mode);
                QCOMPARE(*p, expected);
            }
        }
    }

    // A run over many cards reads the lots newest day first and leaves the
    // few products it has not met by then to read their own lots: every
    // price it gives is the one a product's own read gives.
    void receiptPricesForManyProducts()
    {
        auto db = makeDatabase();
        unit(*db, 1, "г", 1);
        unit(*db, 2, "кг", 1000);
        // A fixed seed gives the same lots on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        {
            // The block ends the transaction's lifetime before the prices are read. One
            // transaction around the thousands of inserts also avoids a commit for each of them.
            dao::Transaction tx(*db);
            // The bound of the receipt loop is drawn anew at each test. 0 is below both 1 and 2, 1
            // is below the bound in one draw of five, and 2 never is, so a day gets one or two
            // receipts.
            for (QDate d(2020, 1, 1); d < QDate(2024, 7, 1); d = d.addDays(3)) {
                // Now and then a second receipt of the day, or one with a time.
                for (int receipt = 0; receipt < (rng.bounded(5) == 0 ? 2 : 1); ++receipt) {
                    const QString day = d.toString(Qt::ISODate) + (rng.bounded(6) == 0 ? " 09:15:00" : "");
                    db->execute("INSERT INTO receipt (rdate, status) VALUES (?, ?)", {day, rng.bounded(12) == 0 ? 0 : -1});
                    // Read before the storage inserts below, because each of them sets a new last
                    // id and the six lots must share this receipt.
                    const qlonglong id = db->lastInsertId();
                    for (int i = 0; i < 6; ++i) {
                        // Unit 9 is not registered, so about one lot in five has no factor and
                        // cannot give a price. The upper bound of rng.bounded() is exclusive:
                        // product ids run from 1 to 94 and storages are 1 or 2.
                        const int units[] = {1, 2, 2, 2, 9};
                        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS) "
                                    "VALUES (?, 10, ?, ?, ?, 0, ?)",
                                    {rng.bounded(1, 95), id, double(rng.bounded(1, 400)), units[rng.bounded(5)],
                                     rng.bounded(1, 3)});
                    }
                }
            }
            receiptLot(*db, 95, "2020-02-03", true, 120, 2);  // seldom received
            receiptLot(*db, 96, "2020-05-06", true, 130, 2, 2);
            // Adds an opening lot to each seventh product. Odd ids get no date and multiples of 3
            // go to storage 2: product 21 is undated in storage 2, product 14 is dated in storage
            // 1.
            for (int p = 7; p <= 94; p += 7) {
                const QVariant day = p % 2 ? QVariant() : QVariant(QDate(2019, 1, 1).addDays(rng.bounded(2000)));
                openingLot(*db, p, day, double(rng.bounded(1, 400)), 2, p % 3 ? 1 : 2);
            }
            tx.commit();
        }
        std::vector<int> products;
        for (int p = 1; p <= 97; ++p)  // 97 never received
            products.push_back(p);
        // The first date lies before any receipt, so only opening lots can give a price there; the
        // others fall within or near the end of the receipts.
        for (const QDate &date : {QDate(2019, 6, 1), QDate(2021, 3, 15), QDate(2022, 12, 31), QDate(2024, 6, 30)}) {
            for (int storageId : {0, 1, 2}) {
                costing::ReceiptPriceBook run(*db, date, storageId);
                run.preloadFor(products);
                for (int p : products) {
                    // A new book for each product keeps its read independent of the shared one.
                    // Two empty results compare equal, so products without a price are covered
                    // too.
                    costing::ReceiptPriceBook own(*db, date, storageId);
                    QCOMPARE(run.pricePerGram(p), own.pricePerGram(p));
                }
            }
        }
    }

    void plannedPrice()
    {
        auto db = makeDatabase();
        unit(*db, 1, "г", 1);
        unit(*db, 2, "кг", 1000);
        product(*db, 1, "A", 2, 40);
        product(*db, 2, "B", 1, 0.3);
        product(*db, 3, "C", 1);
        // No price is given here, and product 4 has a price but an unregistered unit. Both come
        // out as 0.
        product(*db, 4, "D", 9, 10);  // unit missing
        QVERIFY(costing::anyPlannedPrice(*db));
        for (bool preload : {false, true}) {
            costing::PlannedPriceBook book(*db);
            if (preload)
                book.preloadAll();
            // 40 per kilogram is 0.04 per gram. Unlike the receipt book, this one returns a plain
            // number, with 0 for a missing price, unit or product.
            QCOMPARE(book.pricePerGram(1), 0.04);
            QCOMPARE(book.pricePerGram(2), 0.3);
            QCOMPARE(book.pricePerGram(3), 0.0);
            QCOMPARE(book.pricePerGram(4), 0.0);
            QCOMPARE(book.pricePerGram(99), 0.0);
        }
        // Prices of 0 count as none, so anyPlannedPrice() turns false although the products
        // remain.
        db->execute("UPDATE products SET plpris = 0");
        QVERIFY(!costing::anyPlannedPrice(*db));
    }

    void markup_data()
    {
        QTest::addColumn<bool>("on");
        // A QVariant column can hold a number, a text or nothing, the three forms in which a
        // card's markup is passed.
        QTest::addColumn<QVariant>("card");
        QTest::addColumn<double>("expected");
        QTest::newRow("markup off") << false << QVariant(10.0) << 0.0;
        QTest::newRow("card's own") << true << QVariant(10.0) << 10.0;
        // 0 on the card does not mean "no markup": it falls back to the general 15 percent, as an
        // empty field does.
        QTest::newRow("card 0: general") << true << QVariant(0.0) << 15.0;
        QTest::newRow("card empty: general") << true << QVariant() << 15.0;
        QTest::newRow("decimal comma") << true << QVariant(QString("12,5")) << 12.5;
    }

    void markup()
    {
        QFETCH(bool, on);
        QFETCH(QVariant, card);
        QFETCH(double, expected);
        costing::CostingOptions o;
        o.markupOn = on;
        o.generalMarkup = 15;
        QCOMPARE(costing::markupPercent(o, card), expected);
    }

    void optionsFromInf()
    {
        auto db = makeDatabase();
        costing::CostingOptions o = costing::readCostingOptions(*db, 2);  // no row
        QVERIFY(!o.seasonal && !o.markupOn);
        // The digits come from the caller's argument, not from the table, and are set even when
        // the options row is absent.
        QCOMPARE(o.roundingDigits, 2);
        options(*db, true, true, 12.5);
        o = costing::readCostingOptions(*db, 3);
        QVERIFY(o.seasonal && o.markupOn);
        QCOMPARE(o.generalMarkup, 12.5);
        db->execute("UPDATE INF SET NACEN_PR = NULL");
        QCOMPARE(costing::readCostingOptions(*db, 3).generalMarkup, 0.0);
        QCOMPARE(costing::applyMarkup(100.0, 12.5, 2), 112.5);
        // 0.1 * 1.05 = 0.105 lies midway between 0.10 and 0.11 and goes to the even digit, so a 5
        // percent markup disappears here.
        QCOMPARE(costing::applyMarkup(0.1, 5, 2), 0.1);  // 0.105 is a tie: to even
    }

    void injectedToday()
    {
        costing::setTodayProvider([] { return QDate(2020, 2, 29); });
        QCOMPARE(costing::today(), QDate(2020, 2, 29));
        // The provider is shared by the whole process. An empty function brings back the system
        // date; left set, it would fix the date for whatever runs later.
        costing::setTodayProvider({});
        QCOMPARE(costing::today(), QDate::currentDate());
    }
};

QTEST_GUILESS_MAIN(TestCostingPrices)
#include "tst_costing_prices.moc"
