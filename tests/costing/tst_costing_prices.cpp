// Seasonal losses, receipt and planned prices, markup resolution.
#include "costing/costingfixture.h"
#include "costing/costingoptions.h"
#include "costing/prices.h"
#include "costing/seasonal.h"

#include <QtTest/QTest>

using namespace costingtest;
using costing::SeasonWindow;

Q_DECLARE_METATYPE(QVector<SeasonWindow>)

class TestCostingPrices : public QObject {
    Q_OBJECT

private slots:
    void seasonalBrutto_data()
    {
        QTest::addColumn<QVector<SeasonWindow>>("windows");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("expected");

        // Potato: Sep-Oct 25, Nov-Dec 30, Jan-Feb 35, Mar-Aug 40 (sorted by percent).
        const QVector<SeasonWindow> potato = {{8, 9, 25}, {10, 11, 30}, {0, 1, 35}, {2, 7, 40}};
        QTest::newRow("lowest window: unchanged") << potato << QDate(2023, 9, 15) << 100.0 << 100.0;
        QTest::newRow("December") << potato << QDate(2023, 12, 1) << 100.0 << 107.14;
        QTest::newRow("January") << potato << QDate(2024, 1, 31) << 100.0 << 115.38;
        QTest::newRow("another year decides the same") << potato << QDate(2031, 1, 1) << 100.0 << 115.38;
        QTest::newRow("last day of a window") << potato << QDate(2024, 8, 31) << 60.0 << 75.0;

        // A window over the year end: November to February.
        const QVector<SeasonWindow> wrap = {{2, 9, 10}, {10, 1, 30}};
        QTest::newRow("wrap: December") << wrap << QDate(2024, 12, 20) << 70.0 << 90.0;
        QTest::newRow("wrap: February") << wrap << QDate(2025, 2, 28) << 70.0 << 90.0;
        QTest::newRow("wrap: March is the base") << wrap << QDate(2025, 3, 1) << 70.0 << 70.0;

        QTest::newRow("12 reads as January") << QVector<SeasonWindow>{{2, 9, 0}, {12, 12, 50}}
                                             << QDate(2024, 1, 10) << 10.0 << 20.0;
        QTest::newRow("no window holds the date: current 0")
            << QVector<SeasonWindow>{{5, 5, 20}} << QDate(2024, 1, 10) << 100.0 << 80.0;
        QTest::newRow("loss of 100 leaves q") << QVector<SeasonWindow>{{2, 9, 10}, {10, 1, 100}}
                                              << QDate(2024, 12, 1) << 55.5 << 55.5;
        QTest::newRow("no windows") << QVector<SeasonWindow>{} << QDate(2024, 12, 1) << 12.345 << 12.345;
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
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 1, 5), 7, 100), 107.14);  // 30 comes first by percent
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 3, 5), 7, 100), 75.0);
        QCOMPARE(costing::SeasonalBrutto(*db, QDate(2024, 3, 5), 8, 100), 100.0);  // no rows
        costing::SeasonalLosses all(*db);
        all.preloadAll();
        QCOMPARE(all.brutto(QDate(2024, 12, 5), 7, 100), 107.14);
        QCOMPARE(all.brutto(QDate(2024, 12, 5), 8, 100), 100.0);
    }

    void seedMissingSeasonalLosses()
    {
        auto db = makeDatabase();
        product(*db, 1, "Картофель молодой", 1);
        product(*db, 2, "МОРКОВЬ", 1);
        product(*db, 3, "Свекла столовая", 1);
        product(*db, 4, "Свёкла", 1);
        product(*db, 5, "Картофель с морковью", 1);
        product(*db, 6, "Картофель", 1);
        window(*db, 6, 0, 11, 5);  // has its own rows already
        QCOMPARE(costing::SeedMissingSeasonalLosses(*db), 4 + 2 + 2 + 4);
        QCOMPARE(db->scalar("SELECT count(*) FROM SEZON WHERE id_PRODUCT = 4").toInt(), 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM SEZON WHERE id_PRODUCT = 6").toInt(), 1);
        QCOMPARE(db->scalar("SELECT group_concat(PROZ, ',') FROM (SELECT PROZ FROM SEZON WHERE id_PRODUCT = 5 "
                            "ORDER BY idSEZ)").toString(),
                 QString("25.0,30.0,35.0,40.0"));
        QCOMPARE(db->scalar("SELECT group_concat(MES_N || '-' || MES_O || ':' || PROZ, ' ') FROM (SELECT * FROM SEZON "
                            "WHERE id_PRODUCT = 2 ORDER BY idSEZ)").toString(),
                 QString("8-11:20.0 0-7:25.0"));
        QCOMPARE(costing::SeedMissingSeasonalLosses(*db), 0);  // nothing missing any more
    }

    void receiptPrice_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("storageId");
        QTest::addColumn<double>("expected");  // -1: no price
        const QDate today(2024, 3, 1);
        QTest::newRow("two lots on the latest date: the higher") << 1 << today << 0 << 0.08;
        QTest::newRow("storage filter") << 1 << today << 1 << 0.06;
        QTest::newRow("draft lot does not count") << 1 << QDate(2024, 2, 10) << 1 << 0.06;
        QTest::newRow("dated tomorrow does not count") << 1 << today.addDays(-1) << 0 << 0.08;
        QTest::newRow("dated tomorrow counts tomorrow") << 1 << today.addDays(1) << 0 << 0.07;
        QTest::newRow("before every lot") << 1 << QDate(2023, 1, 1) << 0 << -1.0;
        QTest::newRow("undated opening lots: 1990, the higher") << 2 << QDate(1990, 1, 1) << 0 << 0.6;
        QTest::newRow("dated lot beats the undated opening lot") << 2 << today << 0 << 0.75;
        QTest::newRow("opening lot with its own date") << 3 << today << 0 << 0.2;
        QTest::newRow("opening lot dated later does not count yet") << 3 << QDate(2024, 1, 1) << 0 << -1.0;
        QTest::newRow("never received") << 4 << today << 0 << -1.0;
        QTest::newRow("unrounded price per gram") << 5 << today << 0 << 0.0123456;
        QTest::newRow("a lot with a time counts on its day") << 5 << QDate(2024, 2, 1) << 0 << 0.0123456;
        QTest::newRow("a time of day does not make a lot later") << 6 << today << 0 << 0.02;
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

        // Lazy, preloaded, and a book that served another date first and
        // was moved to this one (as a run of menu-requirements uses it).
        for (const char *mode : {"lazy", "preloaded", "moved"}) {
            const bool moved = qstrcmp(mode, "moved") == 0;
            costing::ReceiptPriceBook book(*db, moved ? QDate(2024, 2, 15) : date, storageId);
            if (qstrcmp(mode, "preloaded") == 0)
                book.preloadAll();
            if (moved) {
                book.pricePerGram(productId);
                book.setDate(date);
            }
            const std::optional<double> p = book.pricePerGram(productId);
            if (expected < 0) {
                QVERIFY2(!p, mode);
            } else {
                QVERIFY2(p.has_value(), mode);
                QCOMPARE(*p, expected);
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
        product(*db, 4, "D", 9, 10);  // unit missing
        QVERIFY(costing::anyPlannedPrice(*db));
        for (bool preload : {false, true}) {
            costing::PlannedPriceBook book(*db);
            if (preload)
                book.preloadAll();
            QCOMPARE(book.pricePerGram(1), 0.04);
            QCOMPARE(book.pricePerGram(2), 0.3);
            QCOMPARE(book.pricePerGram(3), 0.0);
            QCOMPARE(book.pricePerGram(4), 0.0);
            QCOMPARE(book.pricePerGram(99), 0.0);
        }
        db->execute("UPDATE products SET plpris = 0");
        QVERIFY(!costing::anyPlannedPrice(*db));
    }

    void markup_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariant>("card");
        QTest::addColumn<double>("expected");
        QTest::newRow("markup off") << false << QVariant(10.0) << 0.0;
        QTest::newRow("card's own") << true << QVariant(10.0) << 10.0;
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
        QCOMPARE(o.roundingDigits, 2);
        options(*db, true, true, 12.5);
        o = costing::readCostingOptions(*db, 3);
        QVERIFY(o.seasonal && o.markupOn);
        QCOMPARE(o.generalMarkup, 12.5);
        db->execute("UPDATE INF SET NACEN_PR = NULL");
        QCOMPARE(costing::readCostingOptions(*db, 3).generalMarkup, 0.0);
        QCOMPARE(costing::applyMarkup(100.0, 12.5, 2), 112.5);
        QCOMPARE(costing::applyMarkup(0.1, 5, 2), 0.1);  // 0.105 is a tie: to even
    }

    void injectedToday()
    {
        costing::setTodayProvider([] { return QDate(2020, 2, 29); });
        QCOMPARE(costing::today(), QDate(2020, 2, 29));
        costing::setTodayProvider({});
        QCOMPARE(costing::today(), QDate::currentDate());
    }
};

QTEST_GUILESS_MAIN(TestCostingPrices)
#include "tst_costing_prices.moc"
