// The vitaminisation journal as its window lists it, the nutrition norms of
// every consumer type or of one, and the equipment of the rooms, read back
// by an independent reader.
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "designedfixture.h"
#include "readback.h"
#include "reports/designedprint.h"
#include "reports/journalprints.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace reports;
using reportstest::Fixture;
using reportstest::Kitchen;
using reportstest::ReadSheet;
using reportstest::readOrFail;

namespace {

// The argument order is the reverse of wb::cellName: column first, then row. Columns count from 1,
// so at(2, row) lies in column B, under the heading the journal test reads from B4.
QString at(int column, int row) { return wb::cellName(row, column); }

// Replaces whatever norms the set-up left. Type 1 gives two products of one group different norms
// (187 and 50), type 2 has a single norm of 150, and type 3 has a row that must not show up on any
// sheet.
void addNorms(Fixture &f)
{
    f.exec("DELETE FROM norms");
    f.exec("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (1, 187, 1, 'Овощи'), "
           "(1, 50, 2, 'Овощи'), (2, 150, 1, 'Овощи'), (3, 999, 1, 'Овощи')");
}

}  // namespace

// Each test builds its own Fixture, so rows deleted or inserted by one do not reach the next. Qt
// Test pairs nutritionNorms with nutritionNorms_data by name and runs it once per data row.
class TstReportsDesignedJournals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips the whole class, not just this function, since the sheets
        // could not be read back.
        if (reportstest::pythonWithOpenpyxl().isEmpty())
            QSKIP("python3 with openpyxl is not installed");
    }
    void vitaminJournalAsListed();
    void emptyJournalNotPrinted();
    void nutritionNorms_data();
    void nutritionNorms();
    void equipmentByRoom();
};

// The journal's columns are found by their captions, whatever their order
// in the window; the list's numbers print as numbers.
void TstReportsDesignedJournals::vitaminJournalAsListed()
{
    Fixture f;
    core::ListViewModel list;
    // The dish comes first here but third on the sheet, so a print that copied columns by position
    // would fail the checks below.
    list.setColumns({"Блюдо", "Дата", "Витамин", "Количество питающихся", "Количество витамина на одного, г",
                     "Общее количество, г", "Время внесения", "Время приема", "Примечание", "id"},
                    {0, 0, 0, 2, 1, 1, 2, 2, 0, 1});
    // The list holds its numbers as text with a decimal comma: "0,062" has to come back from the
    // sheet as the number 0.062.
    list.addRow({"Компот из сухофруктов", "04.03.2024", "C", "16", "0,062", "1", "11:30", "12:00", "", "7"}, 7);
    list.addRow({"Кисель", "05.03.2024", "Аскорбиновая кислота", "12", "0,021", "0,25", "11:30", "12:00", "повтор", "8"},
                8);
    const wb::SaveResult r = printVitaminJournal(list, QDate(2024, 3, 1), QDate(2024, 3, 7));
    QVERIFY(r.saved);
    QCOMPARE(r.fileName, QStringLiteral("Журнал витаминизации с 01.03.2024 по 07.03.2024.xlsx"));
    const ReadSheet s = readOrFail(r).value(0);
    QCOMPARE(s.text("A2"), QStringLiteral("за период с 01.03.2024 по 07.03.2024"));
    QCOMPARE(s.text("B4"), QStringLiteral("Витаминный препарат"));
    const int row = kJournalFirstRow;
    QCOMPARE(s.text(at(1, row)), QStringLiteral("04.03.2024"));
    QCOMPARE(s.text(at(2, row)), QStringLiteral("C"));
    QCOMPARE(s.text(at(3, row)), QStringLiteral("Компот из сухофруктов"));
    QCOMPARE(s.number(at(4, row)), 16.0);
    QCOMPARE(s.number(at(5, row)), 0.062);
    QCOMPARE(s.number(at(6, row + 1)), 0.25);
    QCOMPARE(s.text(at(9, row + 1)), QStringLiteral("повтор"));
    // Two list rows fill row and row + 1, so the next date cell must be empty.
    QVERIFY(!s.has(at(1, row + 2)));
}

void TstReportsDesignedJournals::emptyJournalNotPrinted()
{
    Fixture f;
    core::ListViewModel list;
    // The list has neither columns nor rows, so the refusal must come without relying on any
    // caption being found.
    const wb::SaveResult r = printVitaminJournal(list, QDate(2024, 3, 1), QDate(2024, 3, 7));
    QVERIFY(!r.saved);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Справочник пуст. Печать невозможна."));
}

void TstReportsDesignedJournals::nutritionNorms_data()
{
    // 0 stands for every type; another value is the id of the one type to print.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");  // a consumer type each
    // The inactive type 3 is never printed.
    QTest::newRow("every type") << 0 << "Нормы питания.xlsx" << QStringList{"Дети 1-3 лет", "Дети 3-7 лет"};
    QTest::newRow("one type") << 1 << "Нормы питания Дети 3-7 лет.xlsx" << QStringList{"Дети 3-7 лет"};
}

// Each consumer type on sheets of its own, its name in the rows every page
// repeats; a group's name once, bold, with the norm its products share
// (Дети 1-3 лет: 150 g of vegetables), else each product's own (Дети 3-7
// лет: 187 g of potatoes, 50 g of carrots).
void TstReportsDesignedJournals::nutritionNorms()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    Fixture f;
    Kitchen k(f);
    addNorms(f);
    // The command registry outlives a single run, and this function runs once per data row, so it
    // is emptied before registering and again after the call.
    core::unregisterCommands();
    registerDesignedPrints();
    // The arguments are an "all types" flag and the type id: {true, 0} for the first data row,
    // {false, 1} for the second.
    QVERIFY(core::runCommand(core::CommandId::PrintNutritionNorms, {type == 0, type}).toBool());
    core::unregisterCommands();
    // The command yields only a success flag, so the path is rebuilt from the expected name; a
    // wrongly named file fails at the read below.
    const QString path = wb::documentsFolder(f.folder()) + QLatin1Char('/') + file;
    QString why;
    const std::optional<QList<ReadSheet>> book = reportstest::readBack(path, &why);
    QVERIFY2(book, qPrintable(why));
    // The same file is loaded a second time through wb, because the page setup and the bold style
    // are checked on that model.
    const std::optional<wb::Workbook> pages = wb::Workbook::load(path, &why);
    QVERIFY2(pages, qPrintable(why));
    // Must precede the loop: a failed QCOMPARE leaves the function, so book->at(i) never runs past
    // the last sheet.
    QCOMPARE(book->size(), sheets.size());
    const int row = kJournalFirstRow;
    for (int i = 0; i < sheets.size(); ++i) {
        const ReadSheet &s = book->at(i);
        QCOMPARE(s.name, sheets[i]);
        QCOMPARE(s.text(QStringLiteral("A2")), sheets[i]);
        // The repeated rows run from row 2, which holds the type's name, to the row just above the
        // first group.
        QCOMPARE(pages->sheet(i).pageSetup().titleFirstRow, 2);
        QCOMPARE(pages->sheet(i).pageSetup().titleLastRow, row - 1);
        QCOMPARE(s.number(at(1, row)), 1.0);
        QCOMPARE(s.text(at(2, row)), QStringLiteral("Овощи"));
        QVERIFY(pages->sheet(i).style(row, 2).bold);
        QCOMPARE(s.text(at(2, row + 1)), QStringLiteral("Картофель"));
        // Only the group's row carries a number; its products have none.
        QVERIFY(!s.has(at(1, row + 1)));
        if (sheets[i] == QStringLiteral("Дети 1-3 лет")) {
            QCOMPARE(s.number(at(3, row)), 150.0);
            QVERIFY(!s.has(at(3, row + 1)));
            QVERIFY(!s.has(at(2, row + 2)));
        } else {
            QVERIFY(!s.has(at(3, row)));
            QCOMPARE(s.number(at(3, row + 1)), 187.0);
            QCOMPARE(s.text(at(2, row + 2)), QStringLiteral("Морковь"));
            QCOMPARE(s.number(at(3, row + 2)), 50.0);
        }
    }
}

void TstReportsDesignedJournals::equipmentByRoom()
{
    Fixture f;
    f.exec("DELETE FROM ROOM_JUR");
    f.exec("DELETE FROM ROOM");
    f.exec("DELETE FROM OBORUDOV");
    // With all three tables empty, nothing may be saved.
    QVERIFY(!printEquipmentList(*f.db).saved);
    f.exec("INSERT INTO ROOM (idRoom, Name) VALUES (1, 'Горячий цех'), (2, 'Овощной цех')");
    f.exec("INSERT INTO OBORUDOV (idObor, Naim, Marka) VALUES (1, 'Плита электрическая', 'ЭП-4'), "
           "(2, 'Картофелечистка', 'МОК-150')");
    // The second room's entry goes in first, so the order checked below cannot come from insertion
    // order. The same stove stands twice in room 1, once with a NULL remark, and must give two
    // rows.
    f.exec("INSERT INTO ROOM_JUR (idRoom, idObor, Prim) VALUES (2, 2, 'у окна'), (1, 1, NULL), (1, 1, 'резерв')");
    const wb::SaveResult r = printEquipmentList(*f.db);
    QVERIFY(r.saved);
    const ReadSheet s = readOrFail(r).value(0);
    const int row = kJournalFirstRow;
    // Room 1 takes its name row and two items (row to row + 2), room 2 its name at row + 3 and its
    // item at row + 4.
    QCOMPARE(s.text(at(1, row)), QStringLiteral("Горячий цех"));
    QCOMPARE(s.text(at(2, row + 1)), QStringLiteral("Плита электрическая"));
    QCOMPARE(s.text(at(3, row + 1)), QStringLiteral("ЭП-4"));
    QCOMPARE(s.text(at(4, row + 2)), QStringLiteral("резерв"));
    QCOMPARE(s.text(at(1, row + 3)), QStringLiteral("Овощной цех"));
    QCOMPARE(s.number(at(1, row + 4)), 3.0);  // numbered through the rooms
    QCOMPARE(s.text(at(4, row + 4)), QStringLiteral("у окна"));
}

// Generates main(), which runs the private slots. The .moc include has to follow because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TstReportsDesignedJournals)
#include "tst_reports_designed_journals.moc"
