// The printed documents: the amount in words, row heights, the file name,
// and a printed receipt read back from its file.
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "warehouse/amountinwords.h"
#include "warehouse/documentcontroller.h"
#include "warehouse/documentprint.h"
#include "warehousefixture.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

using namespace warehouse;
using warehousetest::Fixture;
using A = prompts::Answer;

// Checks the printing of warehouse documents from its small helpers up to a whole print. The
// helpers are compared with tables of values; the other tests seed a database through Fixture,
// open a document as a controller and give that controller to the print code. fillDocumentWorkbook
// is called directly where only the cells matter, while printDocument is used where prompts, file
// names and saved files matter too. Answers to prompts are queued with expect before the call that
// asks, so their order has to follow the order of the questions. The tests share no fields: each
// builds its own Fixture, and the one global hook that is replaced is reset by a guard.
class TstWarehousePrint : public QObject {
    Q_OBJECT

private slots:
    void amountInWords_data();
    void amountInWords();
    void rowHeight_data();
    void rowHeight();
    void fileName();
    void printedReceipt();
    void printedWriteOffByItsId();
    void formOfEachKind_data();
    void formOfEachKind();
    void dayMenuAndNormRoads();
    void emptyDocumentNotPrinted();
    void unreadablePartNotPrinted_data();
    void unreadablePartNotPrinted();
    void damagedTemplateIsSaidAndAsked();
};

void TstWarehousePrint::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("always");
    QTest::addColumn<QString>("words");  // empty: no text
    const QString rub = QStringLiteral("руб.");
    // Roubles are spelled out even when they are zero, while kopecks stay two digits with a
    // leading zero.
    QTest::newRow("0,01") << 0.01 << rub << true << "Ноль руб. 01 коп.";
    // With the flag off and no kopecks, the text stops after the currency but keeps its trailing
    // space, so the expected string ends in one.
    QTest::newRow("0 without kopecks") << 0.0 << rub << false << "Ноль руб. ";
    QTest::newRow("1") << 1.0 << rub << true << "Один руб. 00 коп.";
    QTest::newRow("2") << 2.0 << rub << true << "Два руб. 00 коп.";
    QTest::newRow("5") << 5.0 << rub << true << "Пять руб. 00 коп.";
    QTest::newRow("11") << 11.0 << rub << true << "Одиннадцать руб. 00 коп.";
    QTest::newRow("21") << 21.0 << rub << true << "Двадцать один руб. 00 коп.";
    // Thousands take the feminine form ("Одна тысяча", "Двадцать одна тысяча"), while millions and
    // the units before the currency take the masculine one ("Один миллион", "Двадцать один руб.").
    QTest::newRow("1 000") << 1000.0 << rub << true << "Одна тысяча руб. 00 коп.";
    QTest::newRow("15 300") << 15300.0 << rub << true << "Пятнадцать тысяч триста руб. 00 коп.";
    QTest::newRow("21 000") << 21000.0 << rub << true << "Двадцать одна тысяча руб. 00 коп.";
    QTest::newRow("25 000") << 25000.0 << rub << true << "Двадцать пять тысяч руб. 00 коп.";
    QTest::newRow("200 000") << 200000.0 << rub << true << "Двести тысяч руб. 00 коп.";
    // The empty units group adds no word: after "одна тысяча" the currency follows at once.
    QTest::newRow("1 001 000") << 1001000.0 << rub << true << "Один миллион одна тысяча руб. 00 коп.";
    QTest::newRow("2 500 000") << 2500000.0 << rub << true << "Два миллиона пятьсот тысяч руб. 00 коп.";
    // The largest amount here that still has a text; one kopeck more would make 21 000 000.
    QTest::newRow("top of the range") << 20999999.99 << rub << true
                                      << "Двадцать миллионов девятьсот девяносто девять тысяч девятьсот девяносто "
                                         "девять руб. 99 коп.";
    // The amount is written below 21 000 000, but in whole kopecks it is expected to count as 21
    // 000 000.00, so the range has to be judged after rounding and not before.
    QTest::newRow("past the range by rounding") << 20999999.995 << rub << true << "";
    // Rounding has to carry into the roubles: 12 roubles and 99.5 kopecks become 13 roubles 00,
    // not 12 roubles with 100 kopecks.
    QTest::newRow("12.995 rounds up") << 12.995 << rub << true << "Тринадцать руб. 00 коп.";
    // 12.125 is exact in binary, so this is a true tie: 1212.5 kopecks go to the even 1212.
    // Rounding halves up would give 13 kopecks.
    QTest::newRow("12.125 half to even") << 12.125 << rub << true << "Двенадцать руб. 12 коп.";
    // With this currency the kopecks stand as bare digits, without "коп." after them.
    QTest::newRow("other currency") << 123.45 << "USD" << true << "Сто двадцать три USD 45";
}

void TstWarehousePrint::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(bool, always);
    QFETCH(QString, words);
    // A result without a value is turned into an empty string, which is how the rows with empty
    // words expect it.
    QCOMPARE(AmountInWords(amount, currency, always).value_or(QString()), words);
}

// The lengths sit on both sides of each step. A printed line takes 12 points; the first holds up
// to 37 characters and the second 25 more, so 38 to 62 characters need 24 points and 63 need 36.
void TstWarehousePrint::rowHeight_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("points");
    QTest::newRow("12") << 12 << 12.0;
    QTest::newRow("37") << 37 << 12.0;
    QTest::newRow("38") << 38 << 24.0;
    QTest::newRow("62") << 62 << 24.0;
    QTest::newRow("63") << 63 << 36.0;
}

void TstWarehousePrint::rowHeight()
{
    QFETCH(int, length);
    QFETCH(double, points);
    QCOMPARE(printedRowHeight(length), points);
}

void TstWarehousePrint::fileName()
{
    // A slash cannot stand in a file name, so the number "15/2" becomes "15 2". The base name
    // carries no extension; the saved file in printedReceipt shows it added.
    QCOMPARE(printedFileBaseName(core::kind::Receipts, QStringLiteral("15/2"), QDate(2010, 10, 12)),
             QStringLiteral("Документ Приход №15 2 от 12.10.2010"));
}

// Two lots of milk at one price print as one row; eggs at another price on a second.
void TstWarehousePrint::printedReceipt()
{
    Fixture f;
    // The first name is in lower case and the patronymic is NULL: the approval line must still
    // read "Иванова А.", with a capital initial and no second one.
    f.exec("UPDATE INF SET Naim = 'Школа №5', FamDir = 'Иванова', ImDir = 'анна', OtchDir = NULL");
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status, id_supplier) VALUES (4, '15/2', '2010-10-12', -1, 1)");
    // Milk gives 10 + 2.5 = 12.5 at 50, which is 625, and eggs 30 at 8, which is 240. The totals
    // checked below are therefore 865 for the sum and 42.5 for the quantity.
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 4, 1, 10, 50, 1, 1), (2, 4, 1, 2.5, 50, 1, 1), (3, 4, 2, 30, 8, 1, 1)");
    auto c = f.open(core::kind::Receipts, 4);
    QVERIFY(c);
    QList<QString> opened;
    // Dropping the last path section leaves the folder that holds the database; printed files go
    // to "Документы" under it.
    const QString folder = f.db->path().section(QLatin1Char('/'), 0, -2);
    QDir(folder).mkpath(QStringLiteral("Документы"));
    f.expect(A::Yes);  // print without a template file
    // The callback is handed the path of the saved file and reports success, so the test can count
    // the openings without starting another program.
    const wb::SaveResult first =
        printDocument(*c, folder, nullptr, [&](const QString &path) { opened << path; return true; });
    QVERIFY(first.saved);
    QCOMPARE(first.fileName, QStringLiteral("Документ Приход №15 2 от 12.10.2010.xlsx"));
    // The question about the missing template is put again at each print, so the second one needs
    // its own answer.
    f.expect(A::Yes);
    const wb::SaveResult second =
        printDocument(*c, folder, nullptr, [&](const QString &path) { opened << path; return true; });
    // Printing the same document again must not overwrite the first file: the name gets a counter.
    QCOMPARE(second.fileName, QStringLiteral("Документ Приход №15 2 от 12.10.2010 (1).xlsx"));

    QString error;
    // The checks read the saved file and not a workbook in memory, so they cover writing and
    // loading as well.
    const std::optional<wb::Workbook> book = wb::Workbook::load(first.path, &error);
    QVERIFY2(book, qPrintable(error));
    const wb::Sheet &sh = book->sheet(0);
    // Rows are counted from the one above the first line: the two lines stand in 35 and 36, and
    // the two rows of totals follow in 37 and 38.
    const int s = 34;
    QCOMPARE(sh.text(10, 2), QStringLiteral("Школа №5"));
    QCOMPARE(sh.text(3, 30), QStringLiteral("Иванова А."));
    QCOMPARE(sh.text(18, 21), QStringLiteral("15/2"));
    QCOMPARE(sh.text(20, 9), QStringLiteral("Молокозавод"));
    QCOMPARE(sh.text(s + 1, 2), QStringLiteral("Молоко"));
    QCOMPARE(sh.value(s + 1, 34).toDouble(), 12.5);   // 10 + 2.5
    QCOMPARE(sh.value(s + 1, 46).toDouble(), 625.0);  // 500 + 125
    QCOMPARE(sh.type(s + 1, 42), wb::CellType::Number);  // the price counts as a number
    QCOMPARE(sh.value(s + 1, 42).toDouble(), 50.0);
    QCOMPARE(sh.text(s + 2, 2), QStringLiteral("Яйцо"));
    QCOMPARE(sh.value(s + 2, 34).toDouble(), 30.0);
    QCOMPARE(sh.value(s + 3, 46).toDouble(), 865.0);
    QCOMPARE(sh.value(s + 4, 34).toDouble(), 42.5);
    // The sum in words moves with the number of lines. It stands nine rows below the last one: 34
    // + 2 + 9 = 45 here, and 44 for the single line in formOfEachKind_data.
    QCOMPARE(sh.text(s + 2 + 9, 7), QStringLiteral("Восемьсот шестьдесят пять руб. 00 коп."));
    QVERIFY(sh.mergedAreaAt(s + 1, 3).has_value());
    // The lookup is made from column 47, inside the area, and must still find the whole of 46 to
    // 49. The second line needs its own merged cells just as the first does.
    QCOMPARE(sh.mergedAreaAt(s + 2, 47).value(), wb::Range(s + 2, 46, s + 2, 49));
    QCOMPARE(sh.rowHeight(s + 1), 12.0);
    QCOMPARE(opened.size(), 2);
}

// The write-off open in the window prints, its number edited and not yet saved.
void TstWarehousePrint::printedWriteOffByItsId()
{
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '1', '2024-02-01', -1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 1, 1, 10, 40, 1, 1)");
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (3, '5', '2024-03-05', 0)");
    // Both entries take from the same lot for the same reason, so they print as one line: 1.5 + 1
    // = 2.5 at 40, which is 100.
    f.exec("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (3, 1, 1.5, 'Порча'), "
           "(3, 1, 1, 'Порча')");
    auto c = f.open(core::kind::WriteOffs, 3);
    QVERIFY(c);
    // Only the open header changes; the stored row still has number 5. The form must show 6 and
    // still find its lines, so they cannot be looked up by the number on screen.
    c->header().setText(0, QStringLiteral("6"));
    // Filling a blank workbook directly passes by the template question and the saving, so no
    // answer is queued here.
    wb::Workbook book = wb::Workbook::blank();
    fillDocumentWorkbook(*c, book);
    const wb::Sheet &sh = book.sheet(0);
    const int s = 41;
    QCOMPARE(sh.text(18, 21), QStringLiteral("6"));
    QCOMPARE(sh.text(s + 1, 2), QStringLiteral("Молоко"));
    // The text of the cell uses a decimal comma, although the cell itself holds a number.
    QCOMPARE(sh.text(s + 1, 30), QStringLiteral("2,5"));
    // the quantity is a number, and its total stands under it, not under the reason
    QCOMPARE(sh.type(s + 1, 30), wb::CellType::Number);
    QCOMPARE(sh.value(s + 2, 30).toDouble(), 2.5);
    // Two rows of totals follow the lines, and with this single line both show the same quantity.
    QCOMPARE(sh.value(s + 3, 30).toDouble(), 2.5);
    QCOMPARE(sh.type(s + 2, 34), wb::CellType::Empty);
    QCOMPARE(sh.text(s + 1, 34), QStringLiteral("Порча"));
    QCOMPARE(sh.value(s + 1, 46).toDouble(), 100.0);
    QCOMPARE(sh.mergedAreaAt(s + 1, 35).value(), wb::Range(s + 1, 34, s + 1, 41));
    QVERIFY(sh.text(s + 2, 2).isEmpty());
    // The closing text stands five rows below the last line: 41 + 1 + 5 = 47. It gives the sum
    // first in figures and then in words.
    QCOMPARE(sh.text(s + 1 + 5, 18), QStringLiteral("100 руб."));
    QCOMPARE(sh.text(s + 1 + 5, 29), QStringLiteral("Сто руб. 00 коп."));
}

// Each kind's form on its own default template, one line of 2 x 50: where
// its organisation, title, number, approval, supplier or basis, sum, sum in
// words and signatures stand ("row,column=text", after the line's row).
void TstWarehousePrint::formOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("cells");
    const QString words = QStringLiteral("Сто руб. 00 коп.");
    QTest::newRow("receipt") << int(core::kind::Receipts) << 4
                             << QStringList{"10,2=Школа №5", "18,2=ПРИХОДНЫЙ ДОКУМЕНТ", "18,21=П-4",
                                            "1,30=УТВЕРЖДАЮ", "3,30=Иванова А.", "20,2=Поставщик:",
                                            "20,9=Молокозавод", "35,46=100,00", "36,34=2", "44,7=" + words,
                                            "46,2=Сдал", "48,2=Принял", "50,2=Главный бухгалтер"};
    // Nothing after "=" means the cell must be empty: an expense has no approval block, so 1,30
    // and 3,30 are checked to be blank.
    QTest::newRow("expense") << int(core::kind::Expense) << 5
                             << QStringList{"10,2=Школа №5", "18,2=РАСХОДНЫЙ ДОКУМЕНТ", "18,21=Р-5", "1,30=",
                                            "3,30=", "20,2=Основание:", "20,9=меню-требование", "35,46=100,00",
                                            "36,34=2", "44,7=" + words, "46,2=Сдал", "48,2=Принял"};
    // The commission takes row 35, so the lines start lower than in a receipt, at row 42. Column
    // 34 holds the reason here, which is why it must be empty in the totals row 43.
    QTest::newRow("write-off") << int(core::kind::WriteOffs) << 6
                               << QStringList{"10,2=Школа №5", "18,2=АКТ О СПИСАНИИ ПРОДУКТОВ", "18,21=С-6",
                                              "1,30=УТВЕРЖДАЮ", "3,30=Иванова А.", "35,2=Комиссия в составе:",
                                              "20,2=", "42,46=100,00", "42,34=Порча", "43,30=2", "43,34=",
                                              "47,18=100 руб.", "47,29=" + words, "49,2=Председатель комиссии",
                                              "55,2=Материально ответственное лицо"};
    // The order form stands five rows higher than the receipt: title in 13 instead of 18, line in
    // 30 instead of 35. Its supplier shares one cell with the caption, where the receipt uses two.
    QTest::newRow("order") << int(core::kind::Orders) << 7
                           << QStringList{"5,2=Школа №5", "13,2=ЗАКАЗ ПОСТАВЩИКУ", "13,21=З-7", "1,30=", "3,30=",
                                          "15,2=Поставщик: Молокозавод", "20,2=", "30,46=100,00", "31,34=2",
                                          "39,7=" + words, "41,2=Заказ составил", "43,2=Заказ принял"};
}

void TstWarehousePrint::formOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QStringList, cells);
    Fixture f;
    // All four documents are stored for each data row, and the row only picks which one to open.
    // The expense and the write-off take 2 from the receipt's lot of 10 at 50.
    f.exec("UPDATE INF SET Naim = 'Школа №5', FamDir = 'Иванова', ImDir = 'анна', OtchDir = NULL");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Д', -1)");
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status, id_supplier) VALUES (4, 'П-4', '2024-03-01', -1, 1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 4, 1, 10, 50, 1, 1)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (5, 'Р-5', '2024-03-02', 0)");
    f.exec("INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES (5, 1, 2, 1)");
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (6, 'С-6', '2024-03-03', 0)");
    f.exec("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (6, 1, 2, 'Порча')");
    f.exec("INSERT INTO orders (id, \"№docum\", odate, status, id_supplier) VALUES (7, 'З-7', '2024-03-04', 0, 1)");
    f.exec("INSERT INTO order_point (id_orders, id_product, quantity, id_ed_izmer, cost, IDSS) VALUES "
           "(7, 1, 2, 1, 50, 1)");
    // A receipt prints its own lot, which would come to 10 x 50 = 500. Cutting the lot to 2 gives
    // it the same sum of 100 as the other kinds, and so the same words.
    if (kind == core::kind::Receipts)
        f.exec("UPDATE storage SET quantity = 2");
    auto c = f.open(kind, id);
    QVERIFY(c);
    std::optional<wb::Workbook> book = wb::defaultTemplate(documentTemplateName(kind));
    QVERIFY(book);
    fillDocumentWorkbook(*c, *book);
    const wb::Sheet &sh = book->sheet(0);
    for (const QString &cell : cells) {
        const int row = cell.section(QLatin1Char(','), 0, 0).toInt();
        // Only the first comma separates row from column, since the text may hold one too:
        // "35,46=100,00" leaves "46=100,00" after it, and the part before "=" is column 46.
        const int column = cell.section(QLatin1Char(','), 1).section(QLatin1Char('='), 0, 0).toInt();
        // The position is added to both sides, so it does not affect the comparison but names the
        // cell when one differs.
        QCOMPARE(sh.text(row, column) + QStringLiteral(" at ") + cell.section(QLatin1Char('='), 0, 0),
                 cell.section(QLatin1Char('='), 1) + QStringLiteral(" at ") + cell.section(QLatin1Char('='), 0, 0));
    }
}

// A day menu's print asks which menu for the parents and hands the answer
// to its printer; a norm prints nothing and asks nothing.
void TstWarehousePrint::dayMenuAndNormRoads()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые блюда')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети', 'Д', -1, 1)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr, sum) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', 1, 10)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Рагу', 1, 20.37)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 130)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 3)");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm) VALUES (3, 1, 'Молочные', 5)");
    f.exec("INSERT INTO NORMS_POINT (id_norms, id_eating, kol) VALUES (3, 1, 2)");
    QList<std::pair<int, bool>> printed;
    setDayMenuPrinter([&](int menu, bool withCosts) { printed.append({menu, withCosts}); });
    // The printer is a global hook whose lambda refers to a local list. The guard clears it even
    // when a failed check leaves the function early; otherwise a later call would write to a list
    // that is gone.
    const auto restore = qScopeGuard([] { setDayMenuPrinter({}); });
    const QString folder = f.db->path().section(QLatin1Char('/'), 0, -2);
    auto menu = f.open(core::kind::DayMenus, 5);
    QVERIFY(menu);
    for (A answer : {A::Yes, A::No, A::Cancel}) {
        f.expect(answer);
        // No workbook is saved on this road whatever the answer, so the result says not saved even
        // when the printer was called.
        QVERIFY(!printDocument(*menu, folder).saved);
    }
    // Yes and No both reach the printer with menu 5 and differ only in the flag; Cancel adds no
    // call, which leaves two entries for three prints.
    QCOMPARE(printed, (QList<std::pair<int, bool>>{{5, true}, {5, false}}));
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Печатать меню для родителей в Excel?")));

    auto norm = f.open(core::kind::Norms, 3);
    QVERIFY(norm);
    // The norm must have lines, or the missing print could be put down to an empty document.
    QVERIFY(!norm->lines().list().rows.isEmpty());
    // Cleared so that the list checked next holds only what the norm itself would ask.
    f.prompts->clear();
    QVERIFY(!printDocument(*norm, folder).saved);
    QVERIFY(f.prompts->texts().isEmpty());
    QCOMPARE(printed.size(), 2);
    QVERIFY(QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
}

void TstWarehousePrint::emptyDocumentNotPrinted()
{
    Fixture f;
    f.exec("INSERT INTO orders (id, \"№docum\", odate, status) VALUES (4, '1', '2024-03-05', 0)");
    // The order has no lines. No answer is queued, because the print must end with this refusal
    // and not go on to the template question.
    auto c = f.open(core::kind::Orders, 4);
    const wb::SaveResult r = printDocument(*c, f.db->path().section(QLatin1Char('/'), 0, -2));
    QVERIFY(!r.saved);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Печать невозможна")));
}

// A part of the form that cannot be read stops the print: no workbook with
// that part left blank is saved and opened as the document.
void TstWarehousePrint::unreadablePartNotPrinted_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("broken");
    QTest::newRow("receipt, the organisation unreadable")
        << int(core::kind::Receipts) << 1 << "ALTER TABLE INF RENAME TO inf_away";
    // Renaming the column keeps the table and its rows, so only a query that names the old column
    // fails.
    QTest::newRow("write-off, its lines unreadable")
        << int(core::kind::WriteOffs) << 3 << "ALTER TABLE spisanie_point RENAME COLUMN why TO why_away";
}

void TstWarehousePrint::unreadablePartNotPrinted()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, broken);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '1', '2024-02-01', -1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 1, 1, 10, 40, 1, 1)");
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (3, '5', '2024-03-05', 0)");
    f.exec("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (3, 1, 1.5, 'Порча')");
    auto c = f.open(kind, id);
    QVERIFY(c);
    QVERIFY(!c->lines().list().rows.isEmpty());
    const QString folder = f.db->path().section(QLatin1Char('/'), 0, -2);
    QDir(folder).mkpath(QStringLiteral("Документы"));
    // Damage is done only after the document has opened with its lines, so the failure falls
    // within the print and not in the opening.
    f.exec(broken.toUtf8().constData());
    f.expect(A::Yes);  // print without a template file
    QStringList opened;
    const wb::SaveResult r =
        printDocument(*c, folder, nullptr, [&](const QString &path) { opened << path; return true; });
    QVERIFY(!r.saved);
    QVERIFY(opened.isEmpty());
    QVERIFY(QDir(folder + QStringLiteral("/Документы")).isEmpty());
    // Only the beginning of the message is fixed; the reason after it depends on what was broken.
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Печать не выполнена: ")), qPrintable(f.prompts->lastText()));
}

// A template file that cannot be read is never taken for a blank form in
// silence: it is named with its folder and the user asked, as for a missing one.
void TstWarehousePrint::damagedTemplateIsSaidAndAsked()
{
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status, id_supplier) VALUES (4, '7', '2010-10-12', -1, 1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 4, 1, 10, 50, 1, 1)");
    auto c = f.open(core::kind::Receipts, 4);
    QVERIFY(c);
    const QString folder = f.db->path().section(QLatin1Char('/'), 0, -2);
    const QDir documents(QDir(folder).filePath(QStringLiteral("Документы")));
    QVERIFY(documents.mkpath(QStringLiteral(".")));
    const QDir templates(QDir(folder).filePath(QStringLiteral("Шаблоны")));
    QVERIFY(templates.mkpath(QStringLiteral(".")));
    // The file has to bear the very name the print looks for; under another name the template
    // would count as missing and the question would be worded differently.
    const QString name = wb::templateFileName(documentTemplateName(core::kind::Receipts));
    QFile damaged(templates.filePath(name));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The \x87 escape ends before "r", which is not a hexadecimal digit, so the readable text
    // starts there.
    damaged.write(QByteArray("\x13\x87random bytes, no workbook").repeated(50));
    damaged.close();
    const QString asked = QStringLiteral("Шаблон \"") + name + QStringLiteral("\" в папке \"")
                          + QDir::toNativeSeparators(templates.absolutePath())
                          + QStringLiteral("\" не удалось прочитать: это не книга .xlsx. Выполнить печать без шаблона?");
    const auto opener = [](const QString &) { return true; };

    // Declining ends the print with the question as the last message and no file in the folder.
    f.expect(A::No);
    QVERIFY(!printDocument(*c, folder, nullptr, opener).saved);
    QCOMPARE(f.prompts->lastText(), asked);
    QVERIFY(documents.entryList(QDir::Files).isEmpty());

    f.expect(A::Yes);
    const wb::SaveResult printed = printDocument(*c, folder, nullptr, opener);
    QVERIFY(printed.saved);
    // The prompts of both prints are kept in one list, so only the last two belong to this one:
    // the same question again, then the message naming the saved file and its folder.
    QCOMPARE(f.prompts->texts().mid(f.prompts->texts().size() - 2),
             (QStringList{asked, QStringLiteral("Печатная форма документа выполнена и сохранена в файле \"")
                                     + printed.fileName + QStringLiteral("\" в папке \"")
                                     + QDir::toNativeSeparators(documents.absolutePath()) + QStringLiteral("\".")}));
}

// Runs the private slots in the order of their declaration, and a slot with a _data partner once
// for each of its rows.
QTEST_MAIN(TstWarehousePrint)
#include "tst_warehouse_print.moc"
