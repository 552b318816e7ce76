// Stock statements read back by an independent reader: the balance of a
// storage on a date, the turnover statement in its three layouts, the stock
// card; and the commands that ask the report dialog for their parameters.
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "designedfixture.h"
#include "readback.h"
#include "lists/listcontroller.h"
#include "reports/designedprint.h"
#include "dialogs/frminput.h"
#include "reports/referenceprint.h"
#include "reports/stockstatements.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace reports;
using namespace dialogs;
using reportstest::Fixture;
using reportstest::Kitchen;
using reportstest::ReadSheet;
using reportstest::readOrFail;

namespace {

// Takes the column before the row, so at(8, 6) is H6, the closing figure of the first table row
// when a statement shows one measure.
QString at(int column, int row) { return wb::cellName(row, column); }

}  // namespace

// Nearly every test starts from the movements of Kitchen::addMovements, and the expected figures
// are worked out from them: a change there moves the numbers in several tests at once. Most tests
// call the print function directly and read the saved file; the last two go through the registered
// commands, which have to be registered after the old ones are dropped.
class TstReportsDesignedStock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, the test of the reversed period included,
        // although that one reads no file.
        if (reportstest::pythonWithOpenpyxl().isEmpty())
            QSKIP("python3 with openpyxl is not installed");
    }
    void balanceOnDate_data();
    void balanceOnDate();
    void turnoverBalances_data();
    void turnoverBalances();
    void turnoverLayouts_data();
    void turnoverLayouts();
    void turnoverRefusesAReversedPeriod();
    void stockCard_data();
    void stockCard();
    void commandsAskTheirParameters();
    void goodsMovementOfTheSelectedProducts();
};

void TstReportsDesignedStock::balanceOnDate_data()
{
    // 0 stands for every storage.
    QTest::addColumn<int>("storage");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("potato");  // kg
    QTest::addColumn<double>("potatoSum");
    // Potato and carrot together: carrot adds 95 kg at 40 = 3800, so storage 5 has 4400 + 3800 =
    // 8200, and every storage 10400 + 3800 = 14200.
    QTest::addColumn<double>("total");
    // Storage 5: 100 kg at 50 less 10 spent and 2 written off; carrot 95 at 40.
    QTest::newRow("storage 5") << 5 << "2024-03-15" << 88.0 << 4400.0 << 8200.0;
    // Every storage: the second receipt adds 100 kg at 60.
    QTest::newRow("every storage") << 0 << "2024-03-15" << 188.0 << 10400.0 << 14200.0;
    // Before the write-off and the second receipt.
    QTest::newRow("earlier day") << 0 << "2024-03-06" << 90.0 << 4500.0 << 8300.0;
}

void TstReportsDesignedStock::balanceOnDate()
{
    QFETCH(int, storage);
    QFETCH(QString, date);
    QFETCH(double, potato);
    QFETCH(double, potatoSum);
    QFETCH(double, total);
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    const QDate day = QDate::fromString(date, Qt::ISODate);
    const wb::SaveResult r = printStockBalance(*f.db, storage, day);
    QVERIFY(r.saved);
    QCOMPARE(r.fileName, QStringLiteral("Остатки на складе %1 на %2.xlsx")
                             .arg(storage ? QStringLiteral("Основной") : QStringLiteral("Все"),
                                  day.toString(QStringLiteral("dd.MM.yyyy"))));
    // value(0) gives an empty sheet when the list is empty, so a failed reading ends in failed
    // comparisons and not in an access past the end.
    const ReadSheet s = readOrFail(r).value(0);
    QCOMPARE(s.text("A1"), QStringLiteral("Остатки продуктов на складе на ") + day.toString(QStringLiteral("dd.MM.yyyy")));
    const int row = kStatementFirstRow;
    QCOMPARE(s.text(at(2, row)), QStringLiteral("Картофель"));
    QCOMPARE(s.text(at(3, row)), QStringLiteral("кг"));
    QCOMPARE(s.number(at(4, row)), potato);
    QCOMPARE(s.number(at(5, row)), potatoSum);
    QCOMPARE(s.text(at(2, row + 1)), QStringLiteral("Морковь"));
    QCOMPARE(s.text(at(2, row + 2)), QStringLiteral("Итого"));
    QCOMPARE(s.number(at(5, row + 2)), total);
}

// Opening + receipts - expenses - write-offs = closing, for quantities and
// sums. The opening balance is that of the day before the period, and the
// movements of its first and last days count.
void TstReportsDesignedStock::turnoverBalances_data()
{
    // Both periods close with the same balance, since they differ only in which side of the start
    // the expense of 05.03 falls on. Starting on 06.03, it is already taken off the opening: 90 +
    // 100 - 30 - 2 = 158. Starting on 05.03, it counts among the expenses: 100 + 100 - 40 - 2 =
    // 158.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<double>("opening");       // of potato, kg
    QTest::addColumn<double>("expenses");      // of potato, kg
    // Each expense is valued at the price of its own lot: 10 kg at 50 and 30 kg at 60 make 500 +
    // 1800 = 2300.
    QTest::addColumn<double>("expensesSum");   // of potato
    // For 06.03 this is 90 kg of potato at 50 and 95 kg of carrot at 40: 4500 + 3800 = 8300.
    QTest::addColumn<double>("openingTotal");  // the sum of every product
    QTest::newRow("nothing moves on the first and the last day")
        << QDate(2024, 3, 6) << QDate(2024, 3, 31) << 90.0 << 30.0 << 1800.0 << 8300.0;
    // The expenses of 05.03 (10 kg at 50) and of 20.03 (30 kg at 60).
    QTest::newRow("expenses on the first and the last day")
        << QDate(2024, 3, 5) << QDate(2024, 3, 20) << 100.0 << 40.0 << 2300.0 << 9000.0;
}

void TstReportsDesignedStock::turnoverBalances()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(double, opening);
    QFETCH(double, expenses);
    QFETCH(double, expensesSum);
    QFETCH(double, openingTotal);
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    // Storage 0 takes in every storage; the two flags ask for sums and for quantities, so the
    // printed table gets both blocks of columns.
    TurnoverRequest request{start, end, 0, true, true, TurnoverLayout::Products};
    const QList<TurnoverRow> rows = turnoverRows(*f.db, request);
    // QCOMPARE leaves the test when the size differs, so rows[0] below is read only if it exists.
    QCOMPARE(rows.size(), 2);
    const TurnoverRow &potato = rows[0];
    QCOMPARE(potato.product, QStringLiteral("Картофель"));
    QCOMPARE(potato.opening, opening);
    QCOMPARE(potato.receipts, 100.0);
    QCOMPARE(potato.expenses, expenses);  // the expense not approved is left out
    QCOMPARE(potato.writeOffs, 2.0);
    QCOMPARE(potato.closing, 158.0);
    // What is left lies in two lots: 88 kg at 50 and 70 kg at 60, 4400 + 4200 = 8600. One price
    // for the whole 158 kg would give another sum.
    QCOMPARE(potato.closingSum, 8600.0);
    // The balance has to hold line by line; figures that are each plausible but come from
    // different ranges of days would break it here.
    for (const TurnoverRow &r : rows) {
        QCOMPARE(r.opening + r.receipts - r.expenses - r.writeOffs, r.closing);
        QCOMPARE(r.openingSum + r.receiptsSum - r.expensesSum - r.writeOffsSum, r.closingSum);
    }

    // The same request is printed, so the sheet is checked against the figures already checked in
    // the rows.
    const wb::SaveResult saved = printTurnover(*f.db, request);
    QVERIFY(saved.saved);
    const QString period = QStringLiteral("с %1 по %2").arg(start.toString(QStringLiteral("dd.MM.yyyy")),
                                                            end.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(saved.fileName, QStringLiteral("Оборотная ведомость %1.xlsx").arg(period));
    const ReadSheet s = readOrFail(saved).value(0);
    QCOMPARE(s.text("B3"), period);
    QCOMPARE(s.text("D4"), QStringLiteral("Количество"));
    QCOMPARE(s.text("I4"), QStringLiteral("Сумма"));
    QVERIFY(s.merges.contains(QStringLiteral("D4:H4")));
    QVERIFY(s.merges.contains(QStringLiteral("I4:M4")));
    QCOMPARE(s.text("H5"), QStringLiteral("Остаток на конец"));
    QCOMPARE(s.number("D6"), opening);
    QCOMPARE(s.number("H6"), 158.0);
    QCOMPARE(s.number("K6"), expensesSum);
    QCOMPARE(s.text("B8"), QStringLiteral("Итого"));
    QCOMPARE(s.number("I8"), openingTotal);
    // Potato 8600 and carrot 95 kg at 40, 3800, make 12400.
    QCOMPARE(s.number("M8"), 12400.0);
}

void TstReportsDesignedStock::turnoverLayouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("bySum");
    QTest::addColumn<bool>("byQuantity");
    // An empty string is the heading row of a storage or a group: its name stands in column A, and
    // B stays empty.
    QTest::addColumn<QStringList>("columnB");  // from the first table row down
    // With one measure, column H is the closing balance. 0 means that the figure is not compared,
    // as in the row with both measures.
    QTest::addColumn<double>("lastFigure");    // of the last row, column H
    // Quantities alone get no total row: the list ends with carrot, and 95 is its closing
    // quantity.
    QTest::newRow("products, quantity") << int(TurnoverLayout::Products) << false << true
                                        << QStringList{"Картофель", "Морковь"} << 95.0;
    QTest::newRow("storages, sum") << int(TurnoverLayout::Storages) << true << false
                                   << QStringList{"", "Картофель", "Итого по складу", "", "Картофель", "Морковь",
                                                  "Итого по складу", "Итого"}
                                   << 12400.0;
    QTest::newRow("groups, both") << int(TurnoverLayout::ProductGroups) << true << true
                                  << QStringList{"", "Морковь", "Итого по группе", "", "Картофель", "Итого по группе",
                                                 "Итого"}
                                  << 0.0;
}

void TstReportsDesignedStock::turnoverLayouts()
{
    QFETCH(int, layout);
    QFETCH(bool, bySum);
    QFETCH(bool, byQuantity);
    QFETCH(QStringList, columnB);
    QFETCH(double, lastFigure);
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    // The ids run against the alphabet: Овощи has 1 and Корнеплоды 2. Groups sorted by id would
    // therefore put potato first and fail the test.
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи'), (2, 'Корнеплоды')");
    f.exec("UPDATE products SET id_product_group = 1 WHERE id = 1");
    f.exec("UPDATE products SET id_product_group = 2 WHERE id = 2");
    TurnoverRequest request{QDate(2024, 3, 6), QDate(2024, 3, 31), 0, bySum, byQuantity, TurnoverLayout(layout)};
    const ReadSheet s = readOrFail(printTurnover(*f.db, request)).value(0);
    for (int i = 0; i < columnB.size(); ++i)
        QCOMPARE(s.text(at(2, kStatementFirstRow + i)), columnB[i]);
    // The cell under the last expected row has to be empty, so an extra line or an unexpected
    // total is caught.
    QVERIFY(!s.has(at(2, kStatementFirstRow + int(columnB.size()))));
    // The heading of this storage takes row 6, and its potato stands in the row below. The storage
    // received 100 kg inside the period and spent 30 of them, which leaves the 70 kg valued below.
    if (layout == int(TurnoverLayout::Storages)) {
        QCOMPARE(s.text(at(1, kStatementFirstRow)), QStringLiteral("Запасной"));
        QVERIFY(s.merges.contains(QStringLiteral("A6:H6")));
        QCOMPARE(s.number(at(4, kStatementFirstRow + 1)), 0.0);     // no opening sum on the second storage
        QCOMPARE(s.number(at(8, kStatementFirstRow + 1)), 4200.0);  // 70 kg at 60
    }
    if (layout == int(TurnoverLayout::ProductGroups)) {
        QCOMPARE(s.text(at(1, kStatementFirstRow)), QStringLiteral("Корнеплоды"));  // groups in name order
        QCOMPARE(s.text(at(2, kStatementFirstRow + 1)), QStringLiteral("Морковь"));
    }
    if (lastFigure != 0)
        QCOMPARE(s.number(at(8, kStatementFirstRow + int(columnB.size()) - 1)), lastFigure);
}

// No stock is added here: the refusal has to come from the dates alone, with nothing saved and the
// reason shown to the user.
void TstReportsDesignedStock::turnoverRefusesAReversedPeriod()
{
    Fixture f;
    const wb::SaveResult r =
        printTurnover(*f.db, {QDate(2024, 3, 31), QDate(2024, 3, 1), 0, true, true, TurnoverLayout::Products});
    QVERIFY(!r.saved);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Неверно задан период. Печать невозможна."));
}

// The card of a period, its first and last days' movements included: the
// same documents and balances whether the period starts and ends on them.
void TstReportsDesignedStock::stockCard_data()
{
    // Both periods start after the first receipt and not later than the expense of 05.03, so the
    // opening is 100 kg in each. Both end no earlier than the expense of 20.03, so the last
    // document is the same too.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("nothing moves on the first and the last day") << QDate(2024, 3, 2) << QDate(2024, 3, 31);
    QTest::newRow("expenses on the first and the last day") << QDate(2024, 3, 5) << QDate(2024, 3, 20);
}

void TstReportsDesignedStock::stockCard()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    // The card takes every storage (0) and makes one sheet for each product, in the order of the
    // ids passed.
    const wb::SaveResult r = printStockCards(*f.db, 0, {Kitchen::Potato, Kitchen::Carrot}, start, end,
                                             QStringLiteral("Карточка учета"));
    QVERIFY(r.saved);
    const QList<ReadSheet> book = readOrFail(r);
    QCOMPARE(book.size(), 2);
    const ReadSheet &s = book[0];
    QCOMPARE(s.name, QStringLiteral("Картофель"));
    QCOMPARE(s.text("B4"), QStringLiteral("Картофель, кг"));
    const QStringList documents = {"Остаток на начало", "Расход № 7", "Приход № 2", "Списание № 3", "Расход № 8"};
    // The balance runs from row to row: 100 - 10 = 90, + 100 = 190, - 2 = 188, - 30 = 158. A
    // document out of date order would change the figures between.
    const QList<double> balances = {100, 90, 190, 188, 158};
    for (int i = 0; i < documents.size(); ++i) {
        QCOMPARE(s.text(at(2, kStatementFirstRow + i)), documents[i]);
        QCOMPARE(s.number(at(6, kStatementFirstRow + i)), balances[i]);
    }
    QCOMPARE(s.text(at(1, kStatementFirstRow + 2)), QStringLiteral("10.03.2024"));
    const int total = kStatementFirstRow + int(documents.size());
    // The opening 100 kg are not counted as a receipt: the total holds only the 100 kg of document
    // 2. Expenses are 10 + 30, and the closing balance repeats that of the last document.
    QCOMPARE(s.number(at(3, total)), 100.0);
    QCOMPARE(s.number(at(4, total)), 40.0);
    QCOMPARE(s.number(at(5, total)), 2.0);
    QCOMPARE(s.number(at(6, total)), 158.0);
    QCOMPARE(book[1].name, QStringLiteral("Морковь"));
    QCOMPARE(book[1].number(at(6, kStatementFirstRow + 1)), 95.0);
}

// Each turnover command counts the statements before the dialog opens; the
// stock card of "Все" prints every product with lots on the storage.
void TstReportsDesignedStock::commandsAskTheirParameters()
{
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    QDir(f.folder()).mkpath(QStringLiteral("Документы"));
    // The remembered input outlives a single dialog, so it is reset before the variants are
    // recorded.
    resetInputMemory();
    core::unregisterCommands();
    registerDesignedPrints();
    QList<int> variants;
    // The hook answers in place of the dialog. It notes the variant at the moment of the request,
    // which shows that the command had set it before asking. variants is captured by reference and
    // has to be declared before the hook.
    ScopedInputHook hook([&](const InputRequest &request) {
        variants << inputMemory().TurnoverReportVariant;
        InputResult r;
        r.mode = request.mode;
        r.documentDate = QDate(2024, 3, 6);
        r.periodEndDate = QDate(2024, 3, 31);
        r.pickedId = Kitchen::Store;
        // No product is picked, so the stock card covers each product with lots on the storage.
        r.pickedProductId = 0;
        r.bySum = true;
        return std::optional<InputResult>(r);
    });
    using core::CommandId;
    for (CommandId id : {CommandId::PrintTurnoverStatement, CommandId::PrintTurnoverByGroups,
                         CommandId::PrintTurnoverByStorages, CommandId::PrintStockCard})
        QVERIFY2(core::runCommand(id, QVariantList{}).toBool(), qPrintable(core::commandName(id)));
    // The three turnover commands set 1, 2 and 3; the second 3 is left from the command before, as
    // the stock card sets no variant of its own.
    QCOMPARE(variants, (QList<int>{1, 2, 3, 3}));
    QCOMPARE(hook.requests()[0].mode, InputMode::TurnoverStatement);
    QCOMPARE(hook.requests()[3].mode, InputMode::ProductTurnover);
    // each dialog is titled by the report it asks for
    QStringList titles;
    for (const InputRequest &request : hook.requests())
        titles << request.windowTitle;
    QCOMPARE(titles, (QStringList{"Оборотная ведомость", "Оборотная ведомость по группам продуктов",
                                  "Оборотная ведомость по складам", "Карточка учета товара"}));
    // This command and the next one get their storage and day as arguments.
    QVERIFY(core::runCommand(CommandId::PrintStockBalances, {Kitchen::Store, QDate(2024, 3, 15)}).toBool());
    // The products 1 and 2 (potato and carrot) and the day of the list.
    QVERIFY(core::runCommand(CommandId::PrintGoodsMovement, {Kitchen::Store, QVariantList{1, 2}, QDate(2024, 3, 15)})
                .toBool());
    const QStringList files = QDir(f.folder() + "/Документы").entryList(QDir::Files, QDir::Name);
    // Four prints answered through the hook, the balances and the journal: each has to have a file
    // name of its own, or one would overwrite another and the count would fall short.
    QCOMPARE(files.size(), 6);
    QVERIFY(files.contains(QStringLiteral("Карточка учета товара Основной с 06.03.2024 по 31.03.2024.xlsx")));
    QVERIFY(files.contains(QStringLiteral("Журнал учета движения товаров Основной по 15.03.2024.xlsx")));
    QString why;
    const std::optional<QList<ReadSheet>> journal = reportstest::readBack(
        f.folder() + "/Документы/Журнал учета движения товаров Основной по 15.03.2024.xlsx", &why);
    QVERIFY2(journal, qPrintable(why));
    // One sheet for each product id passed, in that order.
    QCOMPARE(journal->size(), 2);
    QCOMPARE(journal->at(0).name, QStringLiteral("Картофель"));
    QCOMPARE(journal->at(0).text("A1"), QStringLiteral("Журнал учета движения товаров"));
    QCOMPARE(journal->at(1).text("A1"), QStringLiteral("Журнал учета движения товаров"));
    const std::optional<QList<ReadSheet>> card = reportstest::readBack(
        f.folder() + "/Документы/Карточка учета товара Основной с 06.03.2024 по 31.03.2024.xlsx", &why);
    QVERIFY2(card, qPrintable(why));
    QCOMPARE(card->at(0).text("A1"), QStringLiteral("Карточка учета товара"));
    // From the first receipt up to the day: 100 in, 10 spent, 2 written off.
    QCOMPARE(journal->at(0).number(at(6, kStatementFirstRow + 3)), 88.0);
    core::unregisterCommands();
}

// "Печать" in the stock window, answered "Да": the journal holds the products
// selected in the list, and only those.
void TstReportsDesignedStock::goodsMovementOfTheSelectedProducts()
{
    Fixture f;
    Kitchen k(f);
    Kitchen::addMovements(f);
    // An onion whose lot id (4) is not its product id (3): lot 3 is a potato.
    f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (3, 'Лук', 1)");
    // The lot lies on storage 5, so the filter below keeps it: 50 units at 30. A mix-up of lot and
    // product ids would print potato, or nothing, in place of the onion.
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, status) VALUES "
           "(4, 1, 3, 50, 30, 1, 5, 0)");
    QDir(f.folder()).mkpath(QStringLiteral("Документы"));
    core::unregisterCommands();
    registerDesignedPrints();
    lists::ListController list(core::kind::StockLots, f.db);
    // The day of the list becomes the end of the journal, and the storage chosen in the filter its
    // name, as the file name read back below shows.
    list.open(QDate(2024, 3, 15));
    QVERIFY(list.chooseFilterText(QStringLiteral("Основной")));
    // The onion is found by name because its place in the list is not fixed; -1 stays if it is not
    // there.
    int onion = -1;
    for (int r = 0; r < list.masterModel()->rowCount(); ++r)
        if (list.masterModel()->text(r, 0) == QStringLiteral("Лук"))
            onion = r;
    QVERIFY2(onion >= 0, "the onion is in stock");
    // The row has to be selected before listPrintSource(list) is called, since the journal is made
    // for the selection.
    list.selectMasterRow(onion);

    PrintEnvironment env;
    env.programFolder = f.folder();
    env.opener = [](const QString &) { return true; };
    // The print only asks for a command; this passes it on to the registry, so without
    // registerDesignedPrints above no journal would be written.
    env.runCommand = [](core::CommandId id, const QVariantList &arguments) { core::runCommand(id, arguments); };
    // The answer is put in place before the print starts, because the question comes up inside
    // printReferenceBook.
    f.prompts->expect(prompts::Answer::Yes);
    printReferenceBook(listPrintSource(list), *f.db, env);
    QString why;
    const std::optional<QList<ReadSheet>> journal = reportstest::readBack(
        f.folder() + "/Документы/Журнал учета движения товаров Основной по 15.03.2024.xlsx", &why);
    QVERIFY2(journal, qPrintable(why));
    QCOMPARE(journal->size(), 1);
    QCOMPARE(journal->at(0).name, QStringLiteral("Лук"));
    // The first row is the opening balance and the second the receipt of the lot, after which 50
    // are in stock.
    QCOMPARE(journal->at(0).number(at(6, kStatementFirstRow + 1)), 50.0);
    core::unregisterCommands();
}

QTEST_MAIN(TstReportsDesignedStock)
#include "tst_reports_designed_stock.moc"
