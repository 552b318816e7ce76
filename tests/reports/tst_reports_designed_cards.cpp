// The printed technological cards in their three forms, the chemical
// composition of dishes and the costing card, each saved and read back by an
// independent reader; the commands that reach them through the registry.
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "lists/listcontroller.h"
#include "designedfixture.h"
#include "readback.h"
#include "reports/costingcardprint.h"
#include "reports/designedprint.h"
#include "dialogs/frminput.h"
#include "reports/daymenuprint.h"
#include "reports/journalprints.h"
#include "reports/menudocuments.h"
#include "reports/planmenuprints.h"
#include "reports/stockstatements.h"
#include "reports/techcardprint.h"
#include "platform/workbook/templates.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

using namespace reports;
using namespace dialogs;
using reportstest::Fixture;
using reportstest::Kitchen;
using reportstest::ReadSheet;
using reportstest::readOrFail;

namespace {

// The column letter of a cell name.
QString col(const QString &cell) { return ReadSheet::columnOf(cell); }

}  // namespace

class TstReportsDesignedCards : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (reportstest::pythonWithOpenpyxl().isEmpty())
            QSKIP("python3 with openpyxl is not installed");
    }
    void defaultTemplatesWrittenForTheUser();
    void techCardForms_data();
    void techCardForms();
    void techCardBasis_data();
    void techCardBasis();
    void techCardsTheOptionsChoose_data();
    void techCardsTheOptionsChoose();
    void nestedRecipesOnSheetsOfTheirOwn_data();
    void nestedRecipesOnSheetsOfTheirOwn();
    void wholeUseWithNestedDishes_data();
    void wholeUseWithNestedDishes();
    void techCardHeadingsAtTheBodySize_data();
    void techCardHeadingsAtTheBodySize();
    void techCardLongerThanAPage_data();
    void techCardLongerThanAPage();
    void techCardsOfTheSelectionOnSheetsOfTheirOwn();
    void techCardAlternativesAndComments();
    void compositionPer100g();
    void costingCard_data();
    void costingCard();
    void costingCardLinePrices();
    void costingCardWithoutOutputsRefused();
    void commandsReachThePrints();
};

// Every form's default template is written into "Шаблоны" as the folder is
// set up, and another spreadsheet program reads it.
void TstReportsDesignedCards::defaultTemplatesWrittenForTheUser()
{
    Fixture f;
    const QStringList names = {techCardTemplateName(TechCardForm::Act1), techCardTemplateName(TechCardForm::Act3or4),
                               techCardTemplateName(TechCardForm::Other), kCompositionTemplate, kCostingCardTemplate,
                               kStockBalanceTemplate, kTurnoverTemplate, kStockCardTemplate, kVitaminJournalTemplate,
                               kNormsTemplate, kEquipmentTemplate, kPlanMenuDishesTemplate, kPlanMenuProductsTemplate,
                               kPlanMenuTabletTemplate, kAnalysisTemplate, kDayMenuTemplate, kIssueRequirementTemplate,
                               kMenuFormTemplate};
    const QString folder = QDir(f.folder()).filePath(QStringLiteral("Шаблоны"));
    const wb::TemplateWriteResult written = wb::writeMissingTemplates(folder);
    QVERIFY2(written.failed.isEmpty(), qPrintable(written.failed.join('\n')));
    for (const QString &name : names) {
        QString why;
        const std::optional<QList<ReadSheet>> book =
            reportstest::readBack(QDir(folder).filePath(wb::templateFileName(name)), &why);
        QVERIFY2(book && !book->isEmpty(), qPrintable(name + ": " + why));
        QVERIFY2(!book->first().text("A1").isEmpty(), qPrintable(name));
    }
}

void TstReportsDesignedCards::techCardForms_data()
{
    QTest::addColumn<int>("newSanpin");
    QTest::addColumn<QStringList>("groups");  // captions over the gross/net pairs, from column C on
    QTest::addColumn<bool>("vitamins");
    QTest::addColumn<bool>("quality");
    const QStringList outputs = {"Я1-3, выход 100 г", "Д3-7, выход 150 г"};
    QTest::newRow("act 1") << 1 << outputs << true << false;
    QTest::newRow("act 3") << 3 << outputs << true << true;
    QTest::newRow("act 4") << 4 << outputs << true << true;
    QTest::newRow("any other act") << 2 << outputs << false << false;
}

// Printed on the outputs: gross and net of one portion of every active
// output, nutrients per portion from the composition engine, and what each
// legal act adds.
void TstReportsDesignedCards::techCardForms()
{
    QFETCH(int, newSanpin);
    QFETCH(QStringList, groups);
    QFETCH(bool, vitamins);
    QFETCH(bool, quality);
    Fixture f;
    Kitchen k(f);
    f.exec("UPDATE INF SET NewSanpin = ?, \"out\" = 2", {newSanpin});
    const wb::SaveResult r = printTechCards(*f.db, {Kitchen::Card});
    QVERIFY(r.saved);
    QCOMPARE(r.fileName, QStringLiteral("Технологическая карта №12 Пюре картофельное.xlsx"));
    const QList<ReadSheet> book = readOrFail(r);
    QCOMPARE(book.size(), 1);
    const ReadSheet &s = book[0];
    QCOMPARE(s.name, QStringLiteral("№12 Пюре картофельное"));
    QCOMPARE(s.text("A1"), QStringLiteral("ТЕХНОЛОГИЧЕСКАЯ КАРТА № 12"));
    QCOMPARE(s.text("C2"), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s.text("C3"), QStringLiteral("Сборник рецептур 2004"));
    QCOMPARE(s.text("C4"), QStringLiteral("45"));
    QCOMPARE(s.text("B8"), QStringLiteral("Картофель"));
    QCOMPARE(s.text("B9"), QStringLiteral("Морковь"));
    QVERIFY(s.merges.contains(QStringLiteral("A6:A7")));
    for (int g = 0; g < groups.size(); ++g) {
        const QString gross = wb::columnName(3 + 2 * g), net = wb::columnName(4 + 2 * g);
        QCOMPARE(s.text(gross + "6"), groups[g]);
        QVERIFY2(s.merges.contains(gross + "6:" + net + "6"), qPrintable(gross));
        QCOMPARE(s.text(gross + "7"), QStringLiteral("Брутто, г"));
    }
    QVERIFY(s.findInRow(6, QStringLiteral("Арх, выход 200 г")).isEmpty());  // inactive consumer type

    // One portion of 150 g: 120/90 and 20/16 per 100 g times 1.5.
    const QString big = col(s.findInRow(6, QStringLiteral("Д3-7, выход 150 г")));
    const QString bigNet = wb::columnName(wb::columnNumber(big) + 1);
    QCOMPARE(s.number(big + "8"), 180.0);
    QCOMPARE(s.number(bigNet + "8"), 135.0);
    QCOMPARE(s.number(bigNet + "9"), 24.0);
    QCOMPARE(s.text("B10"), QStringLiteral("Выход"));
    QCOMPARE(s.text(big + "10"), QStringLiteral("150"));

    // Per 100 g: protein 2 × 0,9 + 1,3 × 0,16 = 2,008; energy 77 × 0,9 + 35 × 0,16 = 74,9;
    // vitamin C 20 × 0,9 + 5 × 0,16 = 18,8. The portion of 150 g has half as much again.
    const int row = s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Д3-7, 150 г"));
    QVERIFY(row > 10);
    const int head = row - (groups.size() - 1) - 1;
    QCOMPARE(s.text(QStringLiteral("C%1").arg(head)), QStringLiteral("Белки, г"));
    QCOMPARE(s.number(QStringLiteral("C%1").arg(row)), 3.01);
    QCOMPARE(s.number(QStringLiteral("F%1").arg(row)), 112.4);  // the energy to one decimal
    QCOMPARE(s.text(QStringLiteral("G%1").arg(head)), vitamins ? QStringLiteral("C, мг") : QString());
    if (vitamins)
        QCOMPARE(s.number(QStringLiteral("G%1").arg(row)), 28.2);

    const int tech = s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Технология приготовления:"));
    QVERIFY(tech > row);
    QCOMPARE(s.text(QStringLiteral("A%1").arg(tech + 1)), QStringLiteral("Картофель очистить, сварить, протереть."));
    const int q = s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Требования к качеству:"));
    QCOMPARE(q > 0, quality);
    if (quality)
        QCOMPARE(s.text(QStringLiteral("A%1").arg(q + 1)), QStringLiteral("Консистенция однородная"));
}

// What the print options (INF's allPrint, out, vloj, genVloj) are set to.
void setPrintOptions(Fixture &f, int cards, int out, bool nested = false, bool wholeUse = false)
{
    f.exec("UPDATE INF SET allPrint = ?, \"out\" = ?, vloj = ?, genVloj = ?",
           {cards, out, nested ? -1 : 0, wholeUse ? -1 : 0});
}

// The captions over the gross and net pairs from column C on.
QStringList groupCaptions(const ReadSheet &s)
{
    QStringList captions;
    for (int c = 3; !s.text(wb::columnName(c) + "6").isEmpty(); c += 2)
        captions << s.text(wb::columnName(c) + "6");
    return captions;
}

// A dish that holds two nested dishes, one of which holds a third:
// "Котлета с пюре" (11): carrot 10/8, the purée (10) at 50 g, the sauce (12)
// at 20 g; "Соус сметанный" (12): carrot 30/25 and the roux (14) at 10 g;
// "Пассеровка" (14): carrot 100/80. "Рис отварной" (13) is a side dish as the
// purée is, the cutlet and the sauce are of another category.
void addNestedDishes(Fixture &f)
{
    f.exec("INSERT OR IGNORE INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (2, 'Вторые блюда')");
    f.exec("INSERT INTO card_recipes (id, number, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(11, 13, 'Котлета с пюре', 2, 1, 1), (12, 14, 'Соус сметанный', 2, 1, 1), (13, 15, 'Рис отварной', 1, 1, 1), "
           "(14, 16, 'Пассеровка', 2, 1, 1)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard) VALUES (11, 2, 10, 8, 0), "
           "(11, 10, 50, 50, -1), (11, 12, 20, 20, -1), (12, 2, 30, 25, 0), (12, 14, 10, 10, -1), (14, 2, 100, 80, 0), "
           "(13, 1, 100, 100, 0)");
}

void TstReportsDesignedCards::techCardBasis_data()
{
    QTest::addColumn<int>("newSanpin");
    QTest::addColumn<int>("out");
    QTest::addColumn<bool>("withOutputs");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<double>("potatoGross");  // of the last group
    const QStringList per100 = {"На 100 г"}, outputs = {"Я1-3, выход 100 г", "Д3-7, выход 150 г"};
    QTest::newRow("act 3, per 100 g") << 3 << 1 << true << per100 << 120.0;
    QTest::newRow("act 3, outputs") << 3 << 2 << true << outputs << 180.0;
    QTest::newRow("act 4, per 100 g") << 4 << 1 << true << per100 << 120.0;
    QTest::newRow("act 1, per 100 g") << 1 << 1 << true << per100 << 120.0;
    QTest::newRow("act 1, outputs") << 1 << 2 << true << outputs << 180.0;
    QTest::newRow("any other act, per 100 g") << 2 << 1 << true << per100 << 120.0;
    QTest::newRow("outputs of a card without any") << 3 << 2 << false << per100 << 120.0;
}

// "Рассчитывать:" sets the one basis every form prints its lines and
// nutrients on.
void TstReportsDesignedCards::techCardBasis()
{
    QFETCH(int, newSanpin);
    QFETCH(int, out);
    QFETCH(bool, withOutputs);
    QFETCH(QStringList, groups);
    QFETCH(double, potatoGross);
    Fixture f;
    Kitchen k(f);
    if (!withOutputs)
        f.exec("DELETE FROM output");
    f.exec("UPDATE INF SET NewSanpin = ?", {newSanpin});
    setPrintOptions(f, 1, out);
    const ReadSheet s = readOrFail(printTechCards(*f.db, {Kitchen::Card})).value(0);
    QCOMPARE(groupCaptions(s), groups);
    QCOMPARE(s.number(wb::columnName(1 + 2 * int(groups.size())) + "8"), potatoGross);
    // the nutrients on the same basis, one row each
    for (const QString &g : groups) {
        const QString row = g == QStringLiteral("На 100 г") ? g : g.section(QStringLiteral(", выход "), 0, 0) + ", " +
                                                                      g.section(QStringLiteral(", выход "), 1);
        QVERIFY2(s.findRowInColumn(QStringLiteral("A"), row) > 10, qPrintable(row));
    }
    QCOMPARE(s.findRowInColumn(QStringLiteral("A"), QStringLiteral("На 100 г")) > 0,
             groups.contains(QStringLiteral("На 100 г")));
}

void TstReportsDesignedCards::techCardsTheOptionsChoose_data()
{
    QTest::addColumn<int>("allPrint");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fromTheList");
    QTest::addColumn<QStringList>("sheets");
    const QString pure = "№12 Пюре картофельное", rice = "№15 Рис отварной";
    const QStringList all = {"№13 Котлета с пюре", "№16 Пассеровка", "№14 Соус сметанный", pure, rice};
    QTest::newRow("selected card, PrintV") << 1 << "PrintV" << true << QStringList{pure};
    QTest::newRow("selected card, keyCard") << 1 << "keyCard" << true << QStringList{pure};
    QTest::newRow("the category, PrintV") << 2 << "PrintV" << true << QStringList{pure, rice};
    QTest::newRow("the category, keyCard") << 2 << "keyCard" << true << QStringList{pure, rice};
    QTest::newRow("all cards, PrintV") << 3 << "PrintV" << true << all;
    QTest::newRow("all cards, keyCard") << 3 << "keyCard" << true << all;
    QTest::newRow("the plan-menu's cards, all chosen") << 3 << QString() << false << QStringList{pure};
}

// "Печатать:" chooses which cards "Печать" and "Технологические карты" of
// "Блюда" print: the selected dish, the dishes of the category the list
// shows, or every card by category and name. A caller naming its cards (the
// plan-menu) prints those.
void TstReportsDesignedCards::techCardsTheOptionsChoose()
{
    QFETCH(int, allPrint);
    QFETCH(QString, key);
    QFETCH(bool, fromTheList);
    QFETCH(QStringList, sheets);
    Fixture f;
    Kitchen k(f);
    addNestedDishes(f);
    setPrintOptions(f, allPrint, 1);
    QDir(f.folder()).mkpath(QStringLiteral("Документы"));
    core::unregisterCommands();
    registerDesignedPrints();
    const auto unregister = qScopeGuard([] { core::unregisterCommands(); });
    if (fromTheList) {
        lists::ListController list(core::kind::Dishes, f.db);
        list.open(QDate(2024, 3, 15));
        QVERIFY(list.chooseFilterText(QStringLiteral("Гарниры")));
        QCOMPARE(list.masterModel()->rowCount(), 2);
        int pure = -1;
        for (int r = 0; r < list.masterModel()->rowCount(); ++r)
            if (list.masterRowId(r) == Kitchen::Card)
                pure = r;
        list.selectMasterRow(pure);
        if (key == QLatin1String("keyCard"))
            QVERIFY(list.printMenuItem(key));
        else
            QVERIFY(list.toolbarButton(key));
    } else {
        QVERIFY(core::runCommand(core::CommandId::PrintTechCards, QVariantList{QVariantList{Kitchen::Card}}).toBool());
    }
    const QStringList files = QDir(f.folder() + "/Документы").entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QString why;
    const std::optional<QList<ReadSheet>> book = reportstest::readBack(f.folder() + "/Документы/" + files[0], &why);
    QVERIFY2(book, qPrintable(why));
    QStringList names;
    for (const ReadSheet &s : *book)
        names << s.name;
    QCOMPARE(names, sheets);
}

void TstReportsDesignedCards::nestedRecipesOnSheetsOfTheirOwn_data()
{
    QTest::addColumn<bool>("nested");
    QTest::addColumn<QList<int>>("cards");
    QTest::addColumn<QStringList>("sheets");
    const QString cutlet = "№13 Котлета с пюре", pure = "№12 Пюре картофельное", sauce = "№14 Соус сметанный",
                  roux = "№16 Пассеровка";
    QTest::newRow("without") << false << QList<int>{11} << QStringList{cutlet};
    QTest::newRow("after the dish, nested ones of nested ones too")
        << true << QList<int>{11} << QStringList{cutlet, pure, sauce, roux};
    QTest::newRow("a nested dish printed before is not repeated")
        << true << QList<int>{10, 11} << QStringList{pure, cutlet, sauce, roux};
    QTest::newRow("a dish printed as nested is not repeated")
        << true << QList<int>{11, 12} << QStringList{cutlet, pure, sauce, roux};
    QTest::newRow("a dish without nested dishes") << true << QList<int>{13} << QStringList{"№15 Рис отварной"};
}

// "включать рецептуры вложенных блюд": each nested dish's own card after the
// dish, each card once in the workbook.
void TstReportsDesignedCards::nestedRecipesOnSheetsOfTheirOwn()
{
    QFETCH(bool, nested);
    QFETCH(QList<int>, cards);
    QFETCH(QStringList, sheets);
    Fixture f;
    Kitchen k(f);
    addNestedDishes(f);
    setPrintOptions(f, 1, 1, nested);
    const QList<ReadSheet> book = readOrFail(printTechCards(*f.db, cards));
    QStringList names;
    for (const ReadSheet &s : book)
        names << s.name;
    QCOMPARE(names, sheets);
    if (nested && cards == QList<int>{11}) {
        // the nested card is a card of its own: its lines per 100 g of its output
        QCOMPARE(book[2].text("C2"), QStringLiteral("Соус сметанный"));
        QCOMPARE(book[2].text("B8"), QStringLiteral("Морковь"));
        QCOMPARE(book[2].number("C8"), 30.0);
    }
}

void TstReportsDesignedCards::wholeUseWithNestedDishes_data()
{
    QTest::addColumn<bool>("wholeUse");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("card");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QList<double>>("lastGroup");  // gross and net of each product in the last group
    // per 100 g of the cutlet: carrot 10/8 of its own, 10/8 of the purée's
    // 50 g, 6/5 of the sauce's 20 g and 2/1,6 of the roux's 2 g in it;
    // potato 60/45 of the purée
    QTest::newRow("off") << false << 1 << 11 << QStringList{} << QList<double>{};
    QTest::newRow("per 100 g") << true << 1 << 11 << QStringList{"Морковь", "Картофель"}
                               << QList<double>{28, 22.6, 60, 45};
    QTest::newRow("on the outputs") << true << 2 << 11 << QStringList{"Морковь", "Картофель"}
                                    << QList<double>{42, 33.9, 90, 67.5};
    QTest::newRow("a card without nested dishes") << true << 1 << 10 << QStringList{} << QList<double>{};
}

// "печатать общий расход продуктов на блюдо с учетом вложенных блюд": under
// the dish's own lines, each product of the dish and of its nested dishes at
// every depth, once, in grams summed on the card's basis.
void TstReportsDesignedCards::wholeUseWithNestedDishes()
{
    QFETCH(bool, wholeUse);
    QFETCH(int, out);
    QFETCH(int, card);
    QFETCH(QStringList, products);
    QFETCH(QList<double>, lastGroup);
    Fixture f;
    Kitchen k(f);
    addNestedDishes(f);
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 150)");
    setPrintOptions(f, 1, out, false, wholeUse);
    const ReadSheet s = readOrFail(printTechCards(*f.db, {card})).value(0);
    const int title =
        s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Общий расход продуктов на блюдо с учетом вложенных блюд"));
    QCOMPARE(title > 0, !products.isEmpty());
    if (products.isEmpty())
        return;
    const int headings = title + 1;
    QVERIFY(title > s.findRowInColumn(QStringLiteral("B"), QStringLiteral("Выход")));
    QCOMPARE(s.text(QStringLiteral("C%1").arg(headings)), out == 1 ? QStringLiteral("На 100 г")
                                                                   : QStringLiteral("Д3-7, выход 150 г"));
    QCOMPARE(s.text(QStringLiteral("C%1").arg(headings + 1)), QStringLiteral("Брутто, г"));
    for (int i = 0; i < products.size(); ++i) {
        const int row = headings + 2 + i;
        QCOMPARE(s.number(QStringLiteral("A%1").arg(row)), double(i + 1));
        QCOMPARE(s.text(QStringLiteral("B%1").arg(row)), products[i]);
        QCOMPARE(s.number(QStringLiteral("C%1").arg(row)), lastGroup[2 * i]);
        QCOMPARE(s.number(QStringLiteral("D%1").arg(row)), lastGroup[2 * i + 1]);
    }
    QVERIFY(s.text(QStringLiteral("B%1").arg(headings + 2 + int(products.size()))).isEmpty());
}

void TstReportsDesignedCards::techCardHeadingsAtTheBodySize_data()
{
    QTest::addColumn<int>("out");
    QTest::newRow("per 100 g") << 1;
    QTest::newRow("on the outputs") << 2;
}

// No heading or caption of the card is smaller than its body, which the
// fit keeps at 8 pt or more: "Брутто, г", the consumer types' captions and
// the nutrients' turned captions print at the body's size.
void TstReportsDesignedCards::techCardHeadingsAtTheBodySize()
{
    QFETCH(int, out);
    Fixture f;
    Kitchen k(f);
    addNestedDishes(f);
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 150)");
    f.exec("UPDATE INF SET NewSanpin = 3");
    TechCardOptions options;
    options.perOutputs = out == 2;
    options.wholeUse = true;
    wb::Workbook book = *openFormTemplate(techCardTemplateName(TechCardForm::Act3or4), f.folder());
    fillTechCards(*f.db, book, {11}, TechCardForm::Act3or4, options);
    const wb::Sheet &s = book.sheet(0);
    const double body = wb::bodyFontSize(s);
    QVERIFY(body >= 8);
    int headings = 0;
    s.forEachCell([&](int r, int c) {
        if (s.text(r, c).isEmpty())
            return;
        if (s.text(r, c).startsWith(QStringLiteral("Брутто")) || s.style(r, c).orientation != 0)
            ++headings;
        if (s.style(r, c).fontSize < body)
            QWARN(qPrintable(QStringLiteral("%1 \"%2\" at %3 pt under the body's %4 pt")
                                 .arg(wb::cellName(r, c), s.text(r, c))
                                 .arg(s.style(r, c).fontSize)
                                 .arg(body)));
    });
    QVERIFY(headings >= 4);
    double smallest = body;
    s.forEachCell([&](int r, int c) {
        if (!s.text(r, c).isEmpty())
            smallest = std::min(smallest, s.style(r, c).fontSize);
    });
    QCOMPARE(smallest, body);
}

void TstReportsDesignedCards::techCardLongerThanAPage_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("headingsRepeated");
    QTest::newRow("its lines on the first page") << 20 << false;
    QTest::newRow("its lines run on") << 45 << true;
}

// On the outputs of eight consumer types a card takes two pages. While its
// lines end on the first, no page repeats their headings over the
// nutrients, and no page begins inside the nutrients' table; lines that run
// on go on under their headings.
void TstReportsDesignedCards::techCardLongerThanAPage()
{
    QFETCH(int, lines);
    QFETCH(bool, headingsRepeated);
    Fixture f;
    Kitchen k(f);
    for (int t = 4; t <= 9; ++t) {
        f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (?, ?, ?, -1, 1)",
               {t, QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t)});
        f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (10, ?, 200)", {t});
    }
    for (int i = 3; i <= lines; ++i) {
        f.exec("INSERT INTO products (id, pname, id_ed_izmer) VALUES (?, ?, 1)", {i, QStringLiteral("Продукт %1").arg(i)});
        f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (10, ?, 5, 4)", {i});
    }
    TechCardOptions options;
    options.perOutputs = true;
    wb::Workbook book = *openFormTemplate(techCardTemplateName(TechCardForm::Act3or4), f.folder());
    fillTechCards(*f.db, book, {Kitchen::Card}, TechCardForm::Act3or4, options);
    const wb::Sheet &s = book.sheet(0);
    int title = 0, tableEnd = 0;
    for (int r = 1; r <= s.lastRow(); ++r) {
        if (s.text(r, 1) == QStringLiteral("Пищевые вещества и энергетическая ценность"))
            title = r;
        if (s.text(r, 1) == QStringLiteral("Т9, 200 г"))
            tableEnd = r;
    }
    QVERIFY(title > 0 && tableEnd > title);
    const std::vector<int> starts = wb::pageStartRows(s, wb::fittedScale(s, wb::PrintFont::Calibri) / 100.0);
    QVERIFY2(!starts.empty(), "two pages");
    QCOMPARE(s.pageSetup().titleFirstRow, headingsRepeated ? techcard::TableRow : 0);
    for (int start : starts)
        QVERIFY2(start <= title || start > tableEnd, qPrintable(QStringLiteral("a page begins at row %1").arg(start)));
}

// Two cards (one holding the other, one missing) on a sheet each; a card
// without outputs prints per 100 g; the nested card's products are listed
// under it, scaled to the dish.
// An alternative product prints as "или ..." and a comment line without
// quantities; neither takes a line number.
void TstReportsDesignedCards::techCardAlternativesAndComments()
{
    Fixture f;
    Kitchen k(f);
    f.exec("INSERT INTO card_recipes (id, number, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(12, 14, 'Гарнир', 1, 1, 1)");
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto) VALUES (50, 12, 1, 100, 80)");
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isVariant, id_MainCard) VALUES "
           "(51, 12, 2, 110, 85, -1, 50)");
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, isComment, comment) VALUES "
           "(52, 12, 0, -1, 'Подавать горячим')");
    wb::Workbook book = *openFormTemplate(techCardTemplateName(TechCardForm::Other), f.folder());
    fillTechCards(*f.db, book, {12}, TechCardForm::Other);
    const wb::Sheet &s = book.sheet(0);
    QCOMPARE(s.text(8, 2), QStringLiteral("Картофель"));
    QCOMPARE(s.value(8, 1).toDouble(), 1.0);
    QCOMPARE(s.text(9, 2), QStringLiteral("или Морковь"));
    QVERIFY(s.value(9, 1).isNull());
    QCOMPARE(s.value(9, 3).toDouble(), 110.0);
    QCOMPARE(s.text(10, 2), QStringLiteral("Подавать горячим"));
    QVERIFY(s.value(10, 1).isNull());
    QVERIFY(s.value(10, 3).isNull());
}

void TstReportsDesignedCards::techCardsOfTheSelectionOnSheetsOfTheirOwn()
{
    Fixture f;
    Kitchen k(f);
    f.exec("INSERT INTO card_recipes (id, number, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(11, 13, 'Котлета с пюре', 1, 1, 1)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard) VALUES (11, 10, 50, 50, -1)");
    wb::Workbook book = *openFormTemplate(techCardTemplateName(TechCardForm::Other), f.folder());
    fillTechCards(*f.db, book, {Kitchen::Card, 999, 11}, TechCardForm::Other);
    QCOMPARE(book.sheetCount(), 2);
    const wb::Sheet &s = book.sheet(1);
    QCOMPARE(s.name(), QStringLiteral("№13 Котлета с пюре"));
    QCOMPARE(s.text(6, 3), QStringLiteral("На 100 г"));
    QVERIFY(s.text(8, 2).startsWith(QStringLiteral("Пюре №12")));
    QCOMPARE(s.value(8, 4).toDouble(), 50.0);
    QCOMPARE(s.text(9, 2).trimmed(), QStringLiteral(">Картофель"));
    QCOMPARE(s.value(9, 3).toDouble(), 60.0);  // 120 g per 100 g of the purée, 50 g of it
    QVERIFY(s.value(9, 1).isNull());            // the nested card's products are not numbered
}

void TstReportsDesignedCards::compositionPer100g()
{
    Fixture f;
    Kitchen k(f);
    f.exec("INSERT INTO card_recipes (id, number, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
           "(11, 13, 'Морковь тертая', 1, 1, 1)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (11, 2, 125, 100)");
    const wb::SaveResult r = printComposition(*f.db, {Kitchen::Card, 11}, QStringLiteral("Гарниры"));
    QVERIFY(r.saved);
    QCOMPARE(r.fileName, QStringLiteral("Химический состав блюд.xlsx"));
    const ReadSheet s = readOrFail(r).value(0);
    QCOMPARE(s.text("A2"), QStringLiteral("Гарниры"));
    QCOMPARE(s.text("G4"), QStringLiteral("Энергетическая ценность, ккал"));
    QCOMPARE(s.text("H4"), QStringLiteral("C, мг"));
    QCOMPARE(s.text("C5"), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s.number("D5"), 2.01);
    QCOMPARE(s.number("G5"), 74.9);
    QCOMPARE(s.number("H5"), 18.8);
    QCOMPARE(s.text("B6"), QStringLiteral("13"));
    QCOMPARE(s.number("D6"), 1.3);
    QCOMPARE(s.number("G6"), 35.0);
}

void TstReportsDesignedCards::costingCard_data()
{
    QTest::addColumn<bool>("per100g");
    QTest::addColumn<int>("storage");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<double>("potatoPrice");  // a kilogram
    QTest::addColumn<double>("potatoSum");    // in the last group
    QTest::addColumn<double>("total");        // of the last group
    QTest::addColumn<double>("portion");      // with the card's 20 % markup
    // The latest receipt of every storage sets 60 a kilogram; storage 5 alone 50.
    QTest::newRow("100 g, every storage") << true << 0 << false << QStringList{"На 100 г"} << 60.0 << 7.2 << 8.0 << 9.6;
    QTest::newRow("100 g, storage 5") << true << 5 << false << QStringList{"На 100 г"} << 50.0 << 6.0 << 6.8 << 8.16;
    QTest::newRow("100 g, planned") << true << 0 << true << QStringList{"На 100 г"} << 30.0 << 3.6 << 4.4 << 5.28;
    QTest::newRow("outputs") << false << 0 << false << QStringList{"Я1-3, 100 г", "Д3-7, 150 г"} << 60.0 << 10.8
                             << 12.0 << 14.4;
}

void TstReportsDesignedCards::costingCard()
{
    QFETCH(bool, per100g);
    QFETCH(int, storage);
    QFETCH(bool, planned);
    QFETCH(QStringList, groups);
    QFETCH(double, potatoPrice);
    QFETCH(double, potatoSum);
    QFETCH(double, total);
    QFETCH(double, portion);
    Fixture f;
    Kitchen k(f);
    CostingCardRequest request{Kitchen::Card, per100g, QDate(2024, 3, 15), storage, planned};
    const wb::SaveResult r = printCostingCard(*f.db, request);
    QVERIFY(r.saved);
    QCOMPARE(r.fileName, QStringLiteral("Калькуляционная карточка Пюре картофельное ") +
                             (per100g ? "на 100 г" : "по выходам") + QStringLiteral(" от 15.03.2024.xlsx"));
    const ReadSheet s = readOrFail(r).value(0);
    QCOMPARE(s.text("C2"), QStringLiteral("Пюре картофельное"));
    QCOMPARE(s.text("C4"), QStringLiteral("15.03.2024"));
    QCOMPARE(s.text("C5"), storage == 0 ? QStringLiteral("Все") : QStringLiteral("Основной"));
    const int line = kCostingFirstLine;
    QCOMPARE(s.text(QStringLiteral("B%1").arg(line)), QStringLiteral("Картофель"));
    QCOMPARE(s.text(QStringLiteral("C%1").arg(line)), QStringLiteral("кг"));
    QCOMPARE(s.number(QStringLiteral("D%1").arg(line)), potatoPrice);
    for (int g = 0; g < groups.size(); ++g) {
        const int c = kCostingFirstGroupColumn + 2 * g;
        QCOMPARE(s.text(wb::columnName(c) + QString::number(line - 2)), groups[g]);
        QVERIFY(s.merges.contains(wb::columnName(c) + QString::number(line - 2) + ":" + wb::columnName(c + 1) +
                                  QString::number(line - 2)));
    }
    const QString sum = wb::columnName(kCostingFirstGroupColumn - 1 + 2 * int(groups.size()));
    QCOMPARE(s.number(sum + QString::number(line)), potatoSum);
    const int totals = line + 2;
    QCOMPARE(s.text(QStringLiteral("B%1").arg(totals)), QStringLiteral("Итого"));
    QCOMPARE(s.number(sum + QString::number(totals)), total);
    QCOMPARE(s.number(sum + QString::number(totals + 1)), 20.0);
    QCOMPARE(s.number(sum + QString::number(totals + 2)), portion);
}

// Each line prices the product's own unit (a piece of egg, not a kilogram);
// at receipt prices a product never delivered to the storage is marked, its
// line counts nothing, and a note under the table says so.
void TstReportsDesignedCards::costingCardLinePrices()
{
    Fixture f;
    Kitchen k(f);
    f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (2, 'шт', 40)");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (3, 'Яйцо', 2, 9)");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (10, 3, 40, 40)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, status) VALUES "
           "(4, 2, 3, 30, 8, 2, 6, 0)");
    const CostingCardRequest request{Kitchen::Card, true, QDate(2024, 3, 15), Kitchen::OtherStore, false};
    const ReadSheet s = readOrFail(printCostingCard(*f.db, request)).value(0);
    const int line = kCostingFirstLine;
    QCOMPARE(s.text(QStringLiteral("D%1").arg(line - 2)), QStringLiteral("Цена за ед."));
    QCOMPARE(s.text(QStringLiteral("B%1").arg(line + 1)), QStringLiteral("Морковь"));
    QCOMPARE(s.text(QStringLiteral("D%1").arg(line + 1)), kNoPrice);
    QCOMPARE(s.number(QStringLiteral("F%1").arg(line + 1)), 0.0);
    QCOMPARE(s.text(QStringLiteral("B%1").arg(line + 2)), QStringLiteral("Яйцо"));
    QCOMPARE(s.text(QStringLiteral("C%1").arg(line + 2)), QStringLiteral("шт"));
    QCOMPARE(s.number(QStringLiteral("D%1").arg(line + 2)), 8.0);
    QCOMPARE(s.number(QStringLiteral("F%1").arg(line + 2)), 8.0);
    const int totals = line + 3;
    QCOMPARE(s.number(QStringLiteral("F%1").arg(totals)), 15.2);  // potato 7,20 and egg 8,00
    QVERIFY(s.text(QStringLiteral("B%1").arg(totals + 4)).contains(kNoPrice));

    // At planned prices every product has its price and no note is written.
    const CostingCardRequest planned{Kitchen::Card, true, QDate(2024, 3, 15), Kitchen::OtherStore, true};
    const ReadSheet p = readOrFail(printCostingCard(*f.db, planned)).value(0);
    QCOMPARE(p.number(QStringLiteral("D%1").arg(line + 1)), 40.0);
    QCOMPARE(p.number(QStringLiteral("D%1").arg(line + 2)), 9.0);
    QVERIFY(p.text(QStringLiteral("B%1").arg(totals + 4)).isEmpty());
}

void TstReportsDesignedCards::costingCardWithoutOutputsRefused()
{
    Fixture f;
    Kitchen k(f);
    f.exec("DELETE FROM output");
    const wb::SaveResult r = printCostingCard(*f.db, {Kitchen::Card, false, QDate(2024, 3, 15), 0, false});
    QVERIFY(!r.saved);
    QVERIFY(f.prompts->lastText().contains(QStringLiteral("нет выходов")));
    QVERIFY(QDir(f.folder() + "/Документы").entryList(QDir::Files).isEmpty());
}

// The costing card asks the report dialog's calculation-card mode for its
// date, storage and price kind; the card ids come as the first argument.
void TstReportsDesignedCards::commandsReachThePrints()
{
    Fixture f;
    Kitchen k(f);
    QDir(f.folder()).mkpath(QStringLiteral("Документы"));
    core::unregisterCommands();
    registerDesignedPrints();
    ScopedInputHook hook([](const InputRequest &) {
        InputResult r;
        r.mode = InputMode::CalculationCard;
        r.calculationCardDate = QDate(2024, 3, 15);
        r.calculationStorage = Kitchen::Store;
        r.calculationPrice = 0;
        return std::optional<InputResult>(r);
    });
    QVERIFY(core::runCommand(core::CommandId::PrintCostingCard, {Kitchen::Card, true}).toBool());
    QCOMPARE(hook.requests().size(), 1);
    QCOMPARE(hook.requests()[0].mode, InputMode::CalculationCard);
    // The legal act given by the caller picks the form (act 3: the quality
    // requirements), printed per 100 g as a new database's options say.
    const QVariant cards = QVariantList{Kitchen::Card};
    QVERIFY(core::runCommand(core::CommandId::PrintTechCards, QVariantList{3, cards}).toBool());
    QVERIFY(core::runCommand(core::CommandId::PrintComposition, QVariantList{cards}).toBool());
    const QStringList files = QDir(f.folder() + "/Документы").entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"Калькуляционная карточка Пюре картофельное на 100 г от 15.03.2024.xlsx",
                                 "Технологическая карта №12 Пюре картофельное.xlsx", "Химический состав блюд.xlsx"}));
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Печатная форма выполнена и сохранена в файле")));
    core::unregisterCommands();
    QString why;
    const std::optional<QList<ReadSheet>> card =
        reportstest::readBack(f.folder() + "/Документы/Технологическая карта №12 Пюре картофельное.xlsx", &why);
    QVERIFY2(card, qPrintable(why));
    QCOMPARE(card->first().text("C6"), QStringLiteral("На 100 г"));
}

QTEST_MAIN(TstReportsDesignedCards)
#include "tst_reports_designed_cards.moc"
