// The menu documents of the menu-requirement window: the requirement for
// issuing products and the menu in form N 3-ОПит from the working copy's
// lines, and the menu for parents through the same command.
#include "core/commands.h"
#include "designedfixture.h"
#include "readback.h"
#include "reports/designedprint.h"
#include "reports/menudocuments.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace reports;
using reportstest::Fixture;
using reportstest::Kitchen;
using reportstest::ReadSheet;

namespace {

// The column comes first here and the row second, the reverse of wb::cellName, so at(4, 6) names
// the cell D6.
QString at(int column, int row) { return wb::cellName(row, column); }

// The day menu 3 of 15.03.2024: the purée for breakfast, 20 portions of
// Д3-7 and 10 of Я1-3, and the working copy 7 of its requirement.
void menuWithWorkingCopy(Fixture &f)
{
    // The rows below carry fixed ids and the sheets are compared cell by cell, so these four
    // tables start empty. day_menu is not emptied: id 3 has to stay free in it.
    f.exec("DELETE FROM day_menu_point");
    f.exec("DELETE FROM quantity_eating");
    f.exec("DELETE FROM eating");
    f.exec("DELETE FROM menutr_point1");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO day_menu (id, ddate, status, id_type_menu) VALUES (3, '2024-03-15', 0, 1)");
    f.exec("INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES (1, 10, 3, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20), (1, 2, 10)");
    // kol and kolN are grams of a portion, gross and net; kolv and kolNv are kilograms for all
    // portions: 180 g by 20 portions is 3.6, 135 g by 20 is 2.7. The last row belongs to copy 8,
    // and its 999 and 99 would show in a figure that mixed the copies.
    f.exec("INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolN, kolv, kolNv, output, "
           "IDM1) VALUES (1, 1, 1, 10, 180, 135, 3.6, 2.7, 150, 7), (2, 1, 1, 10, 30, 24, 0.6, 0.48, 150, 7), "
           "(1, 2, 1, 10, 120, 90, 1.2, 0.9, 100, 7), (2, 2, 1, 10, 20, 16, 0.2, 0.16, 100, 7), "
           "(1, 1, 1, 10, 999, 999, 99, 99, 150, 8)");
}

// Gives std::nullopt for a refused command as well as for a file that cannot be read. The file is
// opened by its expected name, so a print saved under another name fails here too.
std::optional<ReadSheet> printed(Fixture &f, const QVariantList &arguments, const QString &file)
{
    core::unregisterCommands();
    registerDesignedPrints();
    const bool ok = core::runCommand(core::CommandId::PrintMenuDocument, arguments).toBool();
    // Stands before the early return, so a refused print leaves no handlers registered either.
    core::unregisterCommands();
    if (!ok)
        return std::nullopt;
    QString why;
    std::optional<QList<ReadSheet>> book = reportstest::readBack(wb::documentsFolder(f.folder()) + '/' + file, &why);
    if (!book)
        qWarning("read back failed: %s", qPrintable(why));
    return book ? std::optional<ReadSheet>(book->first()) : std::nullopt;
}

}  // namespace

// Each test fills a database of its own. Three tests print through the command and check the saved
// file; the last one calls fillMenuForm on a workbook in memory.
class TstReportsDesignedMenuDocs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        const QString test = QString::fromLatin1(QTest::currentTestFunction());
        // menuFormKeepsFractionalGrams reads no file back, so it runs without Python. A new test
        // that does not use the reader has to be named here as well, or it is skipped with the
        // others.
        if (test != QLatin1String("menuFormKeepsFractionalGrams") && reportstest::pythonWithOpenpyxl().isEmpty())
            QSKIP("python3 with openpyxl is not installed");
    }
    void issueRequirement();
    void menuForm_data();
    void menuForm();
    void menuForParents();
    void menuFormKeepsFractionalGrams();
};

// Quantities for all portions per consumer type and in total; the lines of
// another working copy stay out.
void TstReportsDesignedMenuDocs::issueRequirement()
{
    Fixture f;
    Kitchen k(f);
    menuWithWorkingCopy(f);
    // The arguments begin with the day menu 3 and the working copy 7. The third one, 3, gives the
    // requirement, where menuForm passes 5.
    const std::optional<ReadSheet> s =
        printed(f, {3, 7, 3, false, false}, QStringLiteral("Требование на выдачу продуктов на 15.03.2024.xlsx"));
    QVERIFY(s);
    const int row = kMenuDocumentFirstRow;
    QCOMPARE(s->text("A2"), QStringLiteral("на 15.03.2024"));
    QCOMPARE(s->text(at(4, row - 1)), QStringLiteral("Д3-7"));
    QCOMPARE(s->text(at(6, row - 1)), QStringLiteral("Всего"));
    QCOMPARE(s->text(at(2, row)), QStringLiteral("Картофель"));
    QCOMPARE(s->text(at(3, row)), QStringLiteral("кг"));
    QCOMPARE(s->number(at(4, row)), 3.6);
    QCOMPARE(s->number(at(5, row)), 1.2);
    QCOMPARE(s->number(at(6, row)), 4.8);
    // Carrot takes 0.6 + 0.2 kg, as potato above takes 3.6 + 1.2.
    QCOMPARE(s->number(at(6, row + 1)), 0.8);
    QVERIFY(!s->has(at(2, row + 2)));
}

void TstReportsDesignedMenuDocs::menuForm_data()
{
    QTest::addColumn<bool>("gross");
    QTest::addColumn<double>("portion");
    QTest::addColumn<double>("all");
    QTest::newRow("gross") << true << 180.0 << 3.6;
    QTest::newRow("net") << false << 135.0 << 2.7;
}

void TstReportsDesignedMenuDocs::menuForm()
{
    QFETCH(bool, gross);
    QFETCH(double, portion);
    QFETCH(double, all);
    Fixture f;
    Kitchen k(f);
    menuWithWorkingCopy(f);
    const std::optional<ReadSheet> s =
        printed(f, {3, 7, 5, gross, false},
                QStringLiteral("Меню по форме N 3-ОПит на 15.03.2024 ") + (gross ? "брутто" : "нетто") + ".xlsx");
    QVERIFY(s);
    const int row = kMenuDocumentFirstRow;
    QCOMPARE(s->text(at(1, row)), QStringLiteral("Завтрак"));
    QCOMPARE(s->text(at(2, row)), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s->number(at(3, row)), 150.0);
    QCOMPARE(s->number(at(4, row)), 20.0);
    QCOMPARE(s->number(at(5, row)), 100.0);
    QCOMPARE(s->number(at(6, row)), 10.0);
    // The product table starts at no fixed row, so potato is looked up by name. It has to stand
    // below the dish, and right under the table's heading, which is read from potato - 1.
    const int potato = s->findRowInColumn(QStringLiteral("B"), QStringLiteral("Картофель"));
    QVERIFY(potato > row);
    QCOMPARE(s->text(at(3, potato - 1)), QStringLiteral("На порцию, г Д3-7"));
    QCOMPARE(s->number(at(3, potato)), portion);
    QCOMPARE(s->number(at(4, potato)), all);
}

void TstReportsDesignedMenuDocs::menuForParents()
{
    Fixture f;
    Kitchen k(f);
    menuWithWorkingCopy(f);
    const std::optional<ReadSheet> s = printed(f, {3, 7, 0, false, true}, QStringLiteral("Меню на 15.03.2024 с калькуляцией.xlsx"));
    QVERIFY(s);
    QCOMPARE(s->text(at(2, kMenuDocumentFirstRow)), QStringLiteral("Пюре картофельное"));
    // 180 g of potato at 60 a kilogram and 30 g of carrot at 40 cost 10.8 + 1.2 = 12; the 20 %
    // markup makes 14.4.
    QCOMPARE(s->number(at(4, kMenuDocumentFirstRow)), 14.4);
}

// Grams of a portion such as 6.25 or 21.334 are printed as the lines hold
// them, not cut to one decimal.
void TstReportsDesignedMenuDocs::menuFormKeepsFractionalGrams()
{
    Fixture f;
    Kitchen k(f);
    menuWithWorkingCopy(f);
    // Different figures for gross and net show which column the form took; a cut to one decimal
    // would turn 21.334 into 21.3.
    f.exec("UPDATE menutr_point1 SET kol = 6.25, kolN = 21.334 WHERE IDM1 = 7 AND id_product = 2 AND id_type_eating = 1");
    for (const bool gross : {true, false}) {
        wb::Workbook book = wb::Workbook::blank();
        fillMenuForm(*f.db, book, 3, 7, gross);
        const wb::Sheet &sh = book.sheet(0);
        // 0 means not found: the search starts at the first table row and ends at the first match
        // or before row 40.
        int carrot = 0;
        for (int r = kMenuDocumentFirstRow; r < 40 && carrot == 0; ++r)
            if (sh.text(r, 2) == QStringLiteral("Морковь"))
                carrot = r;
        QVERIFY(carrot > 0);
        QCOMPARE(sh.value(carrot, 3).toDouble(), gross ? 6.25 : 21.334);
    }
}

QTEST_MAIN(TstReportsDesignedMenuDocs)
#include "tst_reports_designed_menudocs.moc"
