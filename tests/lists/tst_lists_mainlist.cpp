// The main list of the kinds with logic of their own, on a small database:
// stock on a date, journal periods and sums, norm groups, vitamin cells,
// the plan-menu days of the day menus and the products list.

#include "core/catalogue.h"
#include "core/options.h"
#include "core/widgets/listview.h"
#include "lists/listquery.h"
#include "listsfixture.h"
#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using namespace lists;

namespace {

// Goes the way from database to finished cells: read the layout inputs, build the layout of the
// kind, then run the query with filter and period. If reading the inputs throws, the layout is
// built from default inputs, without vitamin columns or currency. Kinds that need no period leave
// both dates invalid.
MainListResult load(dao::Database &db, int kind, std::optional<int> filter, QDate start = {}, QDate end = {})
{
    LayoutInputs in;
    try {
        in = readLayoutInputs(db);
    } catch (...) {
    }
    MainListRequest req;
    req.kind = kind;
    req.filterId = filter;
    req.periodStart = start;
    req.periodEnd = end;
    return loadMainList(db, buildListLayout(kind, in), req);
}

// Turns each row into one string with "|" between the cells. An empty cell shows as two adjacent
// bars, or as a bar at the start or end, so the expected strings also fix the number of columns.
QStringList rowsText(const MainListResult &r)
{
    QStringList out;
    for (const QStringList &row : r.cells)
        out << row.join(QLatin1Char('|'));
    return out;
}

}  // namespace

// Each test that needs data builds its own liststest::Fixture and inserts its rows there, which is
// why the same ids come back from test to test.
class TestListsMainList : public QObject {
    Q_OBJECT

private slots:
    // Every kind with a list layout: its main query runs on a new database
    // and every field of the layout names a column of the query (a field
    // that names none would show an empty column).
    void everyLayoutFieldResolves_data()
    {
        QTest::addColumn<int>("kind");
        // Walks the kind numbers below KindCount and keeps those with a known layout, so a new
        // kind is covered as soon as it has one. The number in the row name keeps names distinct
        // even if two captions are equal.
        for (int k = 0; k < core::KindCount; ++k)
            if (buildListLayout(k, {}).known)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(k).arg(core::WindowCaptions(k)))) << k;
    }

    void everyLayoutFieldResolves()
    {
        QFETCH(int, kind);
        liststest::Fixture f;
        // One vitamin with ispCard set gives the layouts their vitamin columns, so the fields
        // built from its short name are checked against the query as well.
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)");
        MainListRequest req;
        // A filter and a period are given so that queries which use them have values to work with.
        // No documents are inserted, since only the columns of the query matter here.
        req.filterId = 1;
        req.periodStart = QDate(2024, 3, 1);
        req.periodEnd = QDate(2024, 3, 10);
        const MainListRows rows = readMainList(*f.db, buildListLayout(kind, readLayoutInputs(*f.db)), req);
        QVERIFY(!rows.queryFailed);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the fields that were not found.
        QCOMPARE(rows.unresolvedFields, QStringList());
    }

    // A layout field that names no column of the query is written to the
    // action log (and its column stays empty).
    void unresolvedFieldIsLogged()
    {
        liststest::Fixture f;
        ListLayout layout = buildListLayout(kind::Units, readLayoutInputs(*f.db));
        // Must come before the index below: a failed QVERIFY leaves the function, so master[0] is
        // not reached on an empty layout.
        QVERIFY(layout.known && !layout.master.isEmpty());
        layout.master[0].field = QStringLiteral("nosuchfield");
        // Has to be registered before the call that emits the warning. It also acts as a check,
        // because QtTest fails the test if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nosuchfield")));
        const MainListRows rows = readMainList(*f.db, layout, MainListRequest());
        QCOMPARE(rows.unresolvedFields, QStringList{QStringLiteral("nosuchfield")});
        // The log is read straight after the query, so the entry must have reached the file by the
        // time readMainList() returns. The text is matched with the kind number in it.
        QFile log(programfolder::file(QStringLiteral("logger")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Список %1: поля без столбца запроса: nosuchfield").arg(kind::Units)));
    }

    // Checks the balance of each product in one storage on 10 March 2024: what approved receipts
    // and opening lots brought in by that day, less what approved expenses and write-offs took out
    // by that day. Each lot in the data stands for one rule.
    void stockOnDate()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Второй')");
        // The factor of 1000 does not enter the balance: a lot of 10 with 2 spent is listed as 8.
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
               "(1, 'Молоко', 1, 1), (2, 'Сахар', 1, 1), (3, 'Мука', 1, 1), (4, 'Соль', 1, 1), (5, 'Крупа', 1, 1)");
        // Status -1 is an approved document and 0 a draft. Receipt 3 falls after the date asked
        // for, and receipt 4 falls on that very day and still counts.
        f.exec("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-03-01', -1), (2, '2024-03-01', 0), "
               "(3, '2024-03-20', -1), (4, '2024-03-10', -1)");
        // lots: id, product, quantity, receipt, storage, opening-lot status, date of an opening lot
        f.exec("INSERT INTO storage (id, id_product, quantity, id_receipt, IDSS, status, rddate, id_ed_izmer) VALUES "
               "(1, 1, 10, 1, 1, 0, NULL, 1),"        // approved receipt: counts
               "(2, 1, 5, 2, 1, 0, NULL, 1),"         // draft receipt: ignored
               "(3, 2, 7, 0, 1, -1, NULL, 1),"        // undated opening lot: counts from 1990
               "(4, 3, 4, 3, 1, 0, NULL, 1),"         // received after the date
               "(5, 2, 3, 0, 2, -1, NULL, 1),"        // another storage
               "(6, 3, 9, 0, 1, -1, '2024-03-25', 1),"// opening lot dated after the date
               "(7, 3, 2, 1, 1, 0, NULL, 1),"         // used up
               "(8, 4, 1, 4, 1, 0, NULL, 1),"         // received on the date itself
               "(9, 5, 10, 1, 1, 0, NULL, 1)");       // spent the day before, written off on the date
        // Documents 1 and 4 are approved and early enough to reduce the stock. Document 2 is dated
        // two days too late, and document 3 is a draft.
        f.exec("INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2024-03-05', -1), (2, '2024-03-12', -1), "
               "(3, '2024-03-05', 0), (4, '2024-03-09', -1)");
        // Only the 2 from lot 1 in document 1 count for milk, so 10 - 2 = 8. Lot 7 is used up by
        // its 2, and lot 9 loses 3.
        f.exec("INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES "
               "(1, 1, 2, 1), (2, 1, 3, 2), (3, 1, 1, 3), (4, 7, 2, 1), (5, 9, 3, 4)");
        f.exec("INSERT INTO spisanie (id, wdate, status) VALUES (1, '2024-03-06', -1), (2, '2024-03-06', 0), "
               "(3, '2024-03-10', -1)");
        // Sugar loses 1.5 from lot 3, so 7 - 1.5 = 5.5; the further 1 belongs to a draft. Lot 9
        // loses 2 on the date itself, which leaves 10 - 3 - 2 = 5.
        f.exec("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 3, 1.5), (2, 2, 3, 1), "
               "(3, 3, 9, 2)");

        // The filter is the storage id, and the stock date travels in periodStart while periodEnd
        // stays invalid.
        const MainListResult r = load(*f.db, kind::StockLots, 1, QDate(2024, 3, 10));
        QVERIFY(!r.queryFailed);
        QStringList rows = rowsText(r);
        // Sorted here so that the check does not depend on the order in which the query returns
        // the products. Flour stays in the result with a balance of 0: a used-up lot does not
        // remove its product.
        rows.sort();
        // product, unit, balance, unit id, product id
        QCOMPARE(rows, (QStringList{"Крупа|кг|5|1|5", "Молоко|кг|8|1|1", "Мука|кг|0|1|3", "Сахар|кг|5,5|1|2", "Соль|кг|1|1|4"}));

        // Without a storage nothing is listed.
        QVERIFY(load(*f.db, kind::StockLots, std::nullopt, QDate(2024, 3, 10)).cells.isEmpty());
        // The other storage on the same date.
        QCOMPARE(rowsText(load(*f.db, kind::StockLots, 2, QDate(2024, 3, 10))), QStringList{"Сахар|кг|3|1|2"});
    }

    // Two settings shape a sum: the first rounds the value, the second sets how many decimals are
    // shown. With 2 and 3, 12.3456 becomes 12.35 and is shown as 12,350. The middle document has
    // no sum, and its cell stays empty instead of showing zero.
    void journalPeriodAndSums_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("userDigits");      // "" = missing
        QTest::addColumn<QString>("settingsDigits");  // "" = missing
        QTest::addColumn<QStringList>("sums");
        // Receipts differ from the other journals when nothing is set: they round to 3 digits, so
        // 12.3456 gives 12,346 and 2.675 stays as it is.
        QTest::newRow("receipts, defaults: 3 digits, 3 decimals") << kind::Receipts << "" << "" << QStringList{"12,346", "", "2,675"};
        QTest::newRow("orders, defaults: 2 digits, 3 decimals") << kind::Orders << "" << "" << QStringList{"12,350", "", "2,680"};
        QTest::newRow("write-offs, defaults: 2 digits, 3 decimals") << kind::WriteOffs << "" << "" << QStringList{"12,350", "", "2,680"};
        // 12.3456 is rounded to 12.3 and then padded to 12,30; 2.675 becomes 2.7 and is shown as
        // 2,70.
        QTest::newRow("write-offs, 1 digit, 2 decimals") << kind::WriteOffs << "1" << "2" << QStringList{"12,30", "", "2,70"};
        // The value 6 for the decimals leads to five places, not to the three used when the
        // setting is missing.
        QTest::newRow("expenses, 2 digits, unknown decimals") << kind::Expense << "2" << "6" << QStringList{"12,35000", "", "2,68000"};
        QTest::newRow("unsupported roundings take the defaults") << kind::Orders << "11" << "9" << QStringList{"12,350", "", "2,680"};
        // Text that is no number leads to 2 digits. For receipts this is not the same as a missing
        // setting, which gives 3 digits and 12,346.
        QTest::newRow("a setting that is no number is never SQL") << kind::Receipts << "2) or (1=1" << "" << QStringList{"12,350", "", "2,680"};
    }

    void journalPeriodAndSums()
    {
        // This local variable shares its name with the namespace alias. Expressions such as
        // kind::Receipts still work, because a name before "::" is looked up only among namespaces
        // and types.
        QFETCH(int, kind);
        QFETCH(QString, userDigits);
        QFETCH(QString, settingsDigits);
        QFETCH(QStringList, sums);
        liststest::Fixture f;
        // An empty test value leaves the setting unwritten, so the row really tests a missing key
        // and not a key with empty text.
        if (!userDigits.isEmpty())
            settings::setValue("User", "tochOkrugl", userDigits);
        if (!settingsDigits.isEmpty())
            settings::setValue("Settings", "tochOkrugl", settingsDigits);
        // Comes after both writes and before the query, so that the options hold the values of
        // this data row.
        core::reloadOptions();
        f.exec("INSERT INTO supplier (id, sname) VALUES (1, 'Поставщик')");
        // The four journals share one test body, and only the table and the date column differ.
        // Expenses are the final else, so a further kind in the data needs its own branch both
        // here and in the date column below.
        const QString table = kind == kind::Receipts ? "receipt" : kind == kind::Orders ? "orders" : kind == kind::WriteOffs ? "spisanie" : "expence_docum";
        const QString date = kind == kind::Receipts ? "rdate" : kind == kind::Orders ? "odate" : kind == kind::WriteOffs ? "wdate" : "ddate";
        // Three documents in the period (first and last day included), two outside it.
        const QStringList dates = {"2024-03-01", "2024-03-05", "2024-03-10", "2024-02-29", "2024-03-11"};
        // Lined up with the dates by index: the null sum belongs to the second document, and the
        // last two values belong to the documents outside the period.
        const QVariantList values = {12.3456, QVariant(), 2.675, 1.0, 1.0};
        for (int i = 0; i < dates.size(); ++i)
            f.exec(QStringLiteral("INSERT INTO %1 (id, %2, status, SUM) VALUES (?, ?, ?, ?)").arg(table, date),
                   dao::Params{i + 1, dates.at(i), i == 1 ? 0 : -1, values.at(i)});

        const MainListResult r = load(*f.db, kind, std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 10));
        QVERIFY(!r.queryFailed);
        // Documents 4 and 5 lie one day before and one day after the period, while 1 and 3 lie on
        // its first and last day; both limits are therefore inclusive.
        QCOMPARE(r.ids, (QList<qlonglong>{1, 2, 3}));
        const ListLayout layout = buildListLayout(kind, {});
        // The position of these columns is looked up by field name, since the journals do not
        // share one column order. Both fields must be found, because -1 is no valid index for the
        // at() calls below.
        int sumColumn = -1, statusColumn = -1;
        for (int i = 0; i < layout.master.size(); ++i) {
            if (layout.master.at(i).field == "summ")
                sumColumn = i;
            if (layout.master.at(i).field == "stat")
                statusColumn = i;
        }
        QStringList shown;
        for (const QStringList &row : r.cells)
            shown << row.at(sumColumn);
        QCOMPARE(shown, sums);
        // Row 1 is the document inserted with status 0, which is shown as a draft.
        QCOMPARE(r.cells.at(1).at(statusColumn), QStringLiteral("Черновик"));

        // A period that starts after it ends lists nothing.
        QVERIFY(load(*f.db, kind, std::nullopt, QDate(2024, 3, 10), QDate(2024, 3, 1)).cells.isEmpty());
    }

    void receiptRowText()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO supplier (id, sname) VALUES (4, 'Хлебзавод')");
        // The comment is bound as a parameter so that its line break reaches the database
        // unchanged. In the list the CR LF pair must come out as a single space, which keeps the
        // row on one line.
        f.exec("INSERT INTO receipt (id, \"№docum\", rdate, rtime, status, id_supplier, nomerNaklText, comment, SUM) "
               "VALUES (7, '15', '2024-03-02', '09:05:00', -1, 4, 'Н-1', ?, 10)",
               dao::Params{QStringLiteral("две\r\nстроки")});
        const MainListResult r = load(*f.db, kind::Receipts, std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 3));
        // Date and time share one cell, and the hour loses its leading zero: 09:05:00 is shown as
        // 9:05:00. The sum has three decimals because no setting is written here.
        QCOMPARE(rowsText(r), QStringList{"Выполнен|02.03.2024 9:05:00|15|10,000|Хлебзавод|Н-1|две строки|7"});
    }

    // Uses readMainList() directly, whose cells are asked for one at a time by row and column,
    // where loadMainList() hands over finished string lists.
    void rowsWrittenWhenAsked()
    {
        liststest::Fixture f;
        // The second receipt has neither time nor sum, to show how missing values are written.
        f.exec("INSERT INTO receipt (id, \"№docum\", rdate, rtime, status, SUM) VALUES "
               "(7, '15', '2024-03-02', '09:05:00', -1, 10), (12, '16', '2024-03-03', NULL, 0, NULL)");
        MainListRequest req;
        req.kind = kind::Receipts;
        req.periodStart = QDate(2024, 3, 1);
        req.periodEnd = QDate(2024, 3, 3);
        const ListLayout layout = buildListLayout(kind::Receipts, {});
        const MainListRows rows = readMainList(*f.db, layout, req);
        QCOMPARE(rows.cells->rowCount(), 2);
        QCOMPARE(rows.cells->columnCount(), int(layout.master.size()));
        QCOMPARE(rows.ids, (QList<qlonglong>{7, 12}));  // the number the last column shows
        QCOMPARE(rows.cells->text(1, rows.cells->columnCount() - 1), QStringLiteral("12"));
        QCOMPARE(rows.cells->text(0, 1), QStringLiteral("02.03.2024 9:05:00"));
        // Without a time the cell keeps the space that separates date and time, so the text ends
        // in a blank.
        QCOMPARE(rows.cells->text(1, 1), QStringLiteral("03.03.2024 "));
        // An index outside the table gives a null string instead of an error. Rows 0 and 1 exist,
        // so row 2 is the first one past the end.
        QCOMPARE(rows.cells->text(2, 0), QString());   // past the rows
        QCOMPARE(rows.cells->text(0, 99), QString());  // past the columns

        req.kind = 99;  // a kind without a list: no rows, and no failure
        const MainListRows none = readMainList(*f.db, buildListLayout(99, {}), req);
        // The cell object exists even for a kind without a list, so a caller can ask for its row
        // count without testing for null first.
        QVERIFY(none.cells);
        QCOMPARE(none.cells->rowCount(), 0);
        QVERIFY(!none.queryFailed);
    }

    void normGroups()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Д', -1), (2, 'Взрослые', 'В', -1)");
        f.exec("INSERT INTO products (id, pname) VALUES (1, 'Кефир'), (2, 'Молоко'), (3, 'Сыр'), (4, 'Говядина')");
        // Norm 2 carries blanks around its group name, norm 3 has the same group but another
        // amount, and norm 5 belongs to the other eater type, which the filter leaves out.
        f.exec("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES "
               "(1, 1, 100, 1, 'Молочные'), (2, 1, 100, 2, ' Молочные  '), (3, 1, 50, 3, 'Молочные'), "
               "(4, 1, 80, 4, 'Мясо'), (5, 2, 10, 1, 'Прочие')");

        QCOMPARE(trimNormGroupNames(*f.db), 1);  // only the row whose name changes is written
        // A second run finds nothing left to change, so trimming can be repeated without writing
        // rows again.
        QCOMPARE(trimNormGroupNames(*f.db), 0);

        const MainListResult r = load(*f.db, kind::Norms, 1);
        // A group ends when its name or its norm changes, so the dairy products at 100 and at 50
        // form two groups. The closing row repeats the norm of the group and does not add it up:
        // two products at 100 give 100. Within a group only the first row shows the name.
        QCOMPARE(rowsText(r), (QStringList{
                                  "Молочные|Кефир|100|1",
                                  "|Молоко|100|2",
                                  "Норма по группе продуктов, г|100||",
                                  "Молочные|Сыр|50|3",
                                  "Норма по группе продуктов, г|50||",
                                  "Мясо|Говядина|80|4",
                                  "Норма по группе продуктов, г|80||",
                              }));
        // Positions of the closing rows in the cell list, counted from 0 and including the closing
        // rows before them.
        QCOMPARE(r.groupRows, (QList<int>{2, 4, 6}));
        QVERIFY(load(*f.db, kind::Norms, 3).cells.isEmpty());  // an empty query adds no group row
    }

    void vitaminCells()
    {
        liststest::Fixture f;
        // Iron has ispCard 0, so it gets no columns at all; C and B1 get theirs whether or not a
        // card has a value for them.
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), "
               "(2, 'Витамин B1', 'B1', -1), (3, 'Железо', 'Fe', 0)");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) "
               "VALUES (5, 'Каша', 2, 1, 1, '1')");
        // Only vitamin C is recorded for the card: kol feeds the "$" column and kolpr the "#"
        // column.
        f.exec("INSERT INTO card_vitamin (IDcv, id_vitamin, id_card_recipes, kol, kolpr) VALUES (1, 1, 5, 1.5, 10)");
        // The filter is the meal type, matching id_type_meal 2 of the card.
        const MainListResult cards = load(*f.db, kind::TechCards, 2);
        QCOMPARE(cards.cells.size(), 1);
        // Built from the same inputs as inside load(), so column i of this layout describes cell i
        // of the row. With other inputs the vitamin columns would shift the positions.
        const ListLayout layout = buildListLayout(kind::TechCards, readLayoutInputs(*f.db));
        QHash<QString, QString> byField;
        for (int i = 0; i < layout.master.size(); ++i)
            byField.insert(layout.master.at(i).field, cards.cells.first().at(i));
        QCOMPARE(byField.value("$C"), QStringLiteral("1,5"));
        QCOMPARE(byField.value("#C"), QStringLiteral("10"));
        // B1 has a column but no card_vitamin row, which reads as 0 and not as an empty cell.
        QCOMPARE(byField.value("$B1"), QStringLiteral("0"));  // no row for the card
        QVERIFY(!byField.contains("$Fe"));
        QCOMPARE(byField.value("c.cname"), QStringLiteral("Каша"));
        QCOMPARE(byField.value("tc.cname"), QStringLiteral("Варка"));

        // The second eater type has status 0, so its norm, IDF 4, is not listed.
        f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Д', -1), (2, 'Архив', 'А', 0)");
        f.exec("INSERT INTO fnorms (IDF, id_type_eating, nprotein) VALUES (3, 1, 54), (4, 2, 1)");
        // Here a null amount for B1 leaves the cell empty, unlike the 0 of the cards. In the
        // expected row, 45 is vitamin C, the empty cell after it is B1, and 3 is the IDF.
        f.exec("INSERT INTO fnorms_vit (idfv, kol, id_vitamin, idf) VALUES (1, 45, 1, 3), (2, NULL, 2, 3)");
        QCOMPARE(rowsText(load(*f.db, kind::PhysiologicalNorms, std::nullopt)), QStringList{"Д|54||||45||3"});
    }

    // An entry typed into the vitamin journal carries no preparation flag; it
    // reads as a vitamin and is listed, as the preparation rows are.
    void vitaminJournalRows_data()
    {
        // The flag is held as SQL text and not as a number, so that one row can stand for NULL.
        QTest::addColumn<QString>("pro");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed in, no flag") << "NULL" << "C";
        QTest::newRow("vitamin") << "0" << "C";
        QTest::newRow("preparation") << "-1" << "Аскорбинка";
    }

    // The journal entry refers to id 1, which exists both as a vitamin and as a product. The name
    // in the list therefore shows which table the flag selected: the product for -1, the vitamin
    // for 0 and NULL.
    void vitaminJournalRows()
    {
        QFETCH(QString, pro);
        QFETCH(QString, shown);
        liststest::Fixture f;
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)");
        f.exec("INSERT INTO products (id, pname) VALUES (1, 'Аскорбинка')");
        f.exec("INSERT INTO card_recipes (id, cname) VALUES (5, 'Компот')");
        // The flag is put into the statement without quotes, so that NULL arrives as a database
        // null and not as a word.
        f.exec(QStringLiteral("INSERT INTO vitamin_report (id, id_vitamin, id_cards_recipes, vdate, pro, quantity_eatings) "
                              "VALUES (7, 1, 5, '2024-03-05', %1, 20)").arg(pro));
        const MainListResult r = load(*f.db, kind::VitaminJournal, std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 10));
        QVERIFY(!r.queryFailed);
        QCOMPARE(r.ids, QList<qlonglong>{7});
        QVERIFY(r.cells.first().contains(shown));
        QVERIFY(r.cells.first().contains(QStringLiteral("Компот")));
    }

    void dayMenuTypes()
    {
        liststest::Fixture f;
        // The season mark of type 1 is added to its name in brackets; type 2, with sezon 0, shows
        // its name alone.
        f.exec("INSERT INTO type_menu (id, tname, status, sezon) VALUES (1, 'Основное', 1, 1), (2, 'Диета', 2, 0)");
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1), (3, 'День 3', 2)");
        // The idd_tm text lists pairs of menu type and day, joined by "*" and separated by "/".
        // The second pair, 2*3, therefore gives type 2 with day 3. Where the field is null, as in
        // menu 2, the name comes from id_type_menu.
        f.exec("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, idd_tm, SUM) VALUES "
               "(1, '2024-03-04', -1, 1, '1', '1*1/2*3', 15.5), (2, '2024-03-05', 0, 2, '2', NULL, NULL), "
               "(3, '2024-03-06', 0, 1, '3', '', NULL), (4, '2024-04-01', 0, 1, '4', '', NULL)");
        // The period ends with its last day: the menu of the day after is not listed.
        const MainListResult r = load(*f.db, kind::DayMenus, std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // A missing sum is shown as 0 in this list, while the document journals leave such a cell
        // empty. Menu 4, dated 1 April, falls outside the period.
        QCOMPARE(rowsText(r), (QStringList{
                                  "Выполнен расход|Основное (осенне-зимний) (День 1) Диета (День 3)|04.03.2024|1|15,5|"
                                  "по категориям блюд||1",
                                  "Не выполнен расход|Диета|05.03.2024|2|0|по приемам пищи||2",
                                  "Не выполнен расход||06.03.2024|3|0|по категориям блюд||3",
                              }));
    }

    void productsOfGroup()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        // The short name of this currency ends up in the price caption checked at the end.
        f.exec("INSERT INTO valuta (IDVAL, namev, shnamev, status) VALUES (1, 'Рубль', 'руб.', -1)");
        // Product 3 belongs to group 2 and must not appear. Product 2 leaves its storage time,
        // rounding rule, percentage and price null, to show the cells for missing values.
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, time_storage, time_period, rule_okr, "
               "procNe, plpris) VALUES (1, 'яблоки', 1, 1, 5, 2, 3, 2.5, 80), (2, 'Апельсины', 1, 1, NULL, NULL, NULL, "
               "NULL, NULL), (3, 'Мука', 1, 2, 1, 4, 1, 0, 30)");
        const MainListResult r = load(*f.db, kind::Products, 1);
        QStringList rows = rowsText(r);
        // This sort goes by character code, so the capital А comes before the small я.
        rows.sort();  // the window sorts them by name
        // A storage time of 5 with period 2 reads as days, and rounding rule 3 reads as
        // hundredths. With both time fields null the cell holds a single space, not an empty
        // string, hence the blank between the bars.
        QCOMPARE(rows, (QStringList{"Апельсины|кг|||||| |||||2", "яблоки|кг||||||5 сут.|сотых (1,55)|2,5|80||1"}));
        const ListLayout layout = buildListLayout(kind::Products, readLayoutInputs(*f.db));
        // Index 10 is also where the planned price of 80 stands in the row above, so caption and
        // value belong to the same column.
        QCOMPARE(layout.master.at(10).caption, QStringLiteral("Плановая цена, руб."));
    }
};

// No display is needed here either: the lists are checked as text, without a window.
QTEST_GUILESS_MAIN(TestListsMainList)
#include "tst_lists_mainlist.moc"
