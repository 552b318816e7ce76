// The printed technological cards in their three forms, the chemical
// composition of dishes and the costing card, each saved and read back by an
// independent reader; the commands that reach them through the registry.
#include "core/commands.h"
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
    QTest::newRow("act 3") << 3 << (QStringList{"На 100 г"} + outputs) << true << true;
    QTest::newRow("act 4") << 4 << (QStringList{"На 100 г"} + outputs) << true << true;
    QTest::newRow("any other act") << 2 << outputs << false << false;
}

// Gross and net of one portion of every active output, nutrients per
// portion from the composition engine, and what each legal act adds.
void TstReportsDesignedCards::techCardForms()
{
    QFETCH(int, newSanpin);
    QFETCH(QStringList, groups);
    QFETCH(bool, vitamins);
    QFETCH(bool, quality);
    Fixture f;
    Kitchen k(f);
    f.exec("UPDATE INF SET NewSanpin = ?", {newSanpin});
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
    if (groups.first() == QStringLiteral("На 100 г"))
        QCOMPARE(s.number(QStringLiteral("F%1").arg(head + 1)), 74.9);

    const int tech = s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Технология приготовления:"));
    QVERIFY(tech > row);
    QCOMPARE(s.text(QStringLiteral("A%1").arg(tech + 1)), QStringLiteral("Картофель очистить, сварить, протереть."));
    const int q = s.findRowInColumn(QStringLiteral("A"), QStringLiteral("Требования к качеству:"));
    QCOMPARE(q > 0, quality);
    if (quality)
        QCOMPARE(s.text(QStringLiteral("A%1").arg(q + 1)), QStringLiteral("Консистенция однородная"));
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
    // The legal act given by the caller picks the form: act 3 adds the column per 100 g.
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
