// The shared field frame and the paged nutrient frame of the card editors.

#include "cards/fieldpanel.h"
#include "cards/nutrientpanel.h"
#include "support/scriptedprompts.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

using cards::NutrientPanel;
using cards::NutrientPanelOptions;

class TestPanels : public QObject {
    Q_OBJECT

private slots:
    void paging_data();
    void paging();
    void emptyBoxRule_data();
    void emptyBoxRule();
    void onlyNumberFieldsTakeTheComma();
};

void TestPanels::paging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("buttonsFrom");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<int>("lastPage");
    // The card editor: 13 a page, buttons above 13 boxes.
    QTest::newRow("card, one page full") << 13 << 13 << 14 << false << 0;
    QTest::newRow("card, one box over") << 14 << 13 << 14 << true << 1;
    // The product card: 12 a page, buttons from 12 boxes.
    QTest::newRow("product, twelve") << 12 << 12 << 12 << true << 0;
    QTest::newRow("product, seven") << 7 << 12 << 12 << false << 0;
    QTest::newRow("product, twenty-four") << 24 << 12 << 12 << true << 1;
}

void TestPanels::paging()
{
    QFETCH(int, count);
    QFETCH(int, pageSize);
    QFETCH(int, buttonsFrom);
    QFETCH(bool, buttons);
    QFETCH(int, lastPage);
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << QStringLiteral("N%1").arg(i);
    NutrientPanel panel(QStringLiteral("Состав"), captions, {pageSize, buttonsFrom, true});
    panel.show();
    QCOMPARE(panel.nextButton()->isVisible(), buttons);
    QCOMPARE(panel.lastPage(), lastPage);
    QVERIFY(panel.box(0)->isVisible());
    QCOMPARE(panel.box(count - 1)->isVisible(), lastPage == 0);
    // ">" past the last page and "<" before the first keep the page.
    for (int i = 0; i < 3; ++i)
        panel.showPage(panel.page() + 1);
    QCOMPARE(panel.page(), lastPage);
    QVERIFY(panel.box(count - 1)->isVisible());
    QCOMPARE(panel.box(0)->isVisible(), lastPage == 0);
    panel.showPage(-1);
    QCOMPARE(panel.page(), 0);
}

void TestPanels::emptyBoxRule_data()
{
    QTest::addColumn<bool>("emptyAccepted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("card, empty") << true << QString() << true << QString();
    QTest::newRow("product, empty") << false << QString() << false << QString();
    QTest::newRow("point") << false << QStringLiteral("0.25") << true << QStringLiteral("0,25");
    QTest::newRow("negative") << false << QStringLiteral("-2") << true << QStringLiteral("-2");
    QTest::newRow("letters") << true << QStringLiteral("abc") << false << QStringLiteral("abc");
}

void TestPanels::emptyBoxRule()
{
    QFETCH(bool, emptyAccepted);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    PromptScript prompts;
    QLineEdit box;
    box.setText(typed);
    QCOMPARE(NutrientPanel::acceptTyped(&box, emptyAccepted), accepted);
    QCOMPARE(box.text(), shown);
    QCOMPARE(prompts->records().size(), accepted ? 0 : 1);
}

void TestPanels::onlyNumberFieldsTakeTheComma()
{
    PromptScript prompts;
    editor::FieldDescriptor name;
    name.caption = QStringLiteral("Наименование");
    editor::FieldDescriptor cost;
    cost.caption = QStringLiteral("План. стоимость");
    cost.numberKind = editor::number::Decimal;
    cards::FieldPanel panel({name, cost});
    panel.setText(0, QStringLiteral("Сок т.м."));
    panel.setText(1, QStringLiteral("12.5"));
    QVERIFY(panel.checkNumber(0));
    QVERIFY(panel.checkNumber(1));
    QCOMPARE(panel.text(0), QStringLiteral("Сок т.м."));
    QCOMPARE(panel.text(1), QStringLiteral("12,5"));
    QVERIFY(prompts->records().isEmpty());
    panel.setText(1, QStringLiteral("-5"));
    QVERIFY(panel.checkNumber(1));
    QCOMPARE(prompts->lastText(), QStringLiteral("Вы ввели отрицательное значение!"));
}

QTEST_MAIN(TestPanels)
#include "tst_cards_panels.moc"
