// The shared field frame and the paged nutrient frame of the card editors.

#include "cards/fieldpanel.h"
#include "cards/frmedittech.h"
#include "cards/nutrientpanel.h"
#include "support/focuskeys.h"
#include "support/scriptedprompts.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

using cards::NutrientPanel;
using cards::NutrientPanelOptions;
using prompts::Answer;

// Checks the card editors' widgets by setting text, sending keys and clicking, then reading back
// what they show, hand back and ask. Three tests are data driven: the function ending in _data
// declares the columns and rows, and QTest runs its partner once per row, where QFETCH reads the
// columns by name, so names and types must agree on both sides. Tests that count or answer
// questions create a PromptScript first, which records the texts shown and supplies the queued
// answers. The tests share no widgets, so none depends on another having run.
class TestPanels : public QObject {
    Q_OBJECT

private slots:
    void paging_data();
    void paging();
    void emptyBoxRule_data();
    void emptyBoxRule();
    void onlyNumberFieldsTakeTheComma();
    void lookupBoxTyping();
    void technologyEditorEndings_data();
    void technologyEditorEndings();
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
    // Boxes 0 to 12 fill page 0 and box 13 stands alone on page 1, so the last page is 1.
    QTest::newRow("card, one box over") << 14 << 13 << 14 << true << 1;
    // The product card: 12 a page, buttons from 12 boxes.
    QTest::newRow("product, twelve") << 12 << 12 << 12 << true << 0;
    // Seven boxes stay below the threshold of 12, so no buttons. The row of twelve has buttons
    // with a single page, because the threshold is a setting apart from the page size.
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
    // isVisible() is true only when the parent chain is shown too, so these checks need the show()
    // above.
    QCOMPARE(panel.nextButton()->isVisible(), buttons);
    QCOMPARE(panel.lastPage(), lastPage);
    QVERIFY(panel.box(0)->isVisible());
    QCOMPARE(panel.box(count - 1)->isVisible(), lastPage == 0);
    // ">" past the last page and "<" before the first keep the page.
    for (int i = 0; i < 3; ++i)
        panel.showPage(panel.page() + 1);
    // With two pages the first step reaches page 1 and the other two ask for page 2; with one page
    // all three ask for page 1.
    QCOMPARE(panel.page(), lastPage);
    QVERIFY(panel.box(count - 1)->isVisible());
    QCOMPARE(panel.box(0)->isVisible(), lastPage == 0);
    // On the two-page rows the panel stands on page 1 here, so ending on 0 shows that -1 leads to
    // the first page and is not just ignored.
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
    // Accepting an empty box does not loosen the check of a filled one: letters are refused and
    // left in the box for the user to correct.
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
    // An accepted text may be rewritten in the box itself, as 0.25 becomes 0,25, so the box is
    // read again after the call.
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
    // The points in this name would turn into commas if the panel converted fields that have no
    // numberKind.
    panel.setText(0, QStringLiteral("Сок т.м."));
    panel.setText(1, QStringLiteral("12.5"));
    QVERIFY(panel.checkNumber(0));
    QVERIFY(panel.checkNumber(1));
    QCOMPARE(panel.text(0), QStringLiteral("Сок т.м."));
    QCOMPARE(panel.text(1), QStringLiteral("12,5"));
    QVERIFY(prompts->records().isEmpty());
    panel.setText(1, QStringLiteral("-5"));
    // A negative number brings up a message but still passes, unlike "-2" in emptyBoxRule, which
    // acceptTyped() takes without a prompt.
    QVERIFY(panel.checkNumber(1));
    QCOMPARE(prompts->lastText(), QStringLiteral("Вы ввели отрицательное значение!"));
}

// A lookup box of the panel types as the keys reach it, through the box
// that has the focus: typing completes, Backspace takes off the last typed
// letter, and leaving with a text that is no item erases it before the
// panel reports the box left.
void TestPanels::lookupBoxTyping()
{
    editor::FieldDescriptor kind;
    kind.caption = QStringLiteral("Вид обработки");
    kind.controlKind = editor::control::Lookup;
    editor::FieldDescriptor name;
    name.caption = QStringLiteral("Наименование");
    cards::FieldPanel panel({kind, name});
    panel.setItems(0, {{QStringLiteral("Варка"), 1}, {QStringLiteral("Выпекание"), 2}});
    panel.setChoice(0, 0);
    // A mark that the box never shows: the empty text expected at the end then proves that
    // comboLeft was emitted, and emitted after the erasing.
    QString textWhenLeft = QStringLiteral("-");
    QObject::connect(&panel, &cards::FieldPanel::comboLeft, [&](int i) { textWhenLeft = panel.combo(i)->currentText(); });
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.focusField(0);
    QCOMPARE(QApplication::focusWidget(), panel.control(0));
    typeIntoFocus(QStringLiteral("вып"));
    QCOMPARE(panel.combo(0)->currentText(), QStringLiteral("Выпекание"));
    // choice() gives the item's id, not its position: "Выпекание" is at position 1 and has id 2.
    QCOMPARE(panel.choice(0), 2);
    keyIntoFocus(Qt::Key_Backspace);
    QCOMPARE(panel.combo(0)->currentText(), QStringLiteral("Выпекание"));  // "Вы" completed again
    QCOMPARE(panel.combo(0)->lineEdit()->selectedText(), QStringLiteral("пекание"));
    // The letter replaces the selected completion, so "Вы" and "щ" give "Выщ", which begins no
    // item and stays uncompleted.
    typeIntoFocus(QStringLiteral("щ"));
    QCOMPARE(panel.combo(0)->currentText(), QStringLiteral("Выщ"));
    keyIntoFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.control(1));
    QCOMPARE(panel.combo(0)->currentText(), QString());
    // Id 0 belongs to neither item and stands for no choice.
    QCOMPARE(panel.choice(0), 0);
    QCOMPARE(textWhenLeft, QString());
}

QTEST_MAIN(TestPanels)
void TestPanels::technologyEditorEndings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");         // to "Сохранить изменения?"; -1 none asked
    QTest::addColumn<QString>("result");     // "-": nothing handed back
    QTest::newRow("Отмена discards without asking") << "cancel" << -1 << "-";
    QTest::newRow("Ctrl+Enter takes the text trimmed") << "ok" << -1 << "новый\nтекст";
    QTest::newRow("Esc, Да") << "esc" << int(Answer::Yes) << "новый\nтекст";
    // "Нет" hands back the old text, while "Отмена" hands back nothing at all; the window closes
    // in both cases.
    QTest::newRow("Esc, Нет") << "esc" << int(Answer::No) << "старый";
    QTest::newRow("Esc, Отмена") << "esc" << int(Answer::Cancel) << "-";
}

// The technology text editor: "Отмена" discards the edit at once; Esc
// after a change asks whether to keep it.
void TestPanels::technologyEditorEndings()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QString, result);
    PromptScript prompts;
    // An answer is queued just for the rows that expect the question.
    if (answer >= 0)
        prompts->expect(Answer(answer));
    cards::FrmEditTech editor(QStringLiteral("старый"));
    editor.show();
    // The outer spaces show the trimming; the line break inside must survive it.
    editor.editor()->setPlainText(QStringLiteral("  новый\nтекст  "));
    if (how == QLatin1String("cancel")) {
        for (QPushButton *b : editor.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Отмена"))
                b->click();
    } else if (how == QLatin1String("ok")) {
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    } else {
        QTest::keyClick(&editor, Qt::Key_Escape);
    }
    QVERIFY(!editor.isVisible());
    QCOMPARE(prompts->texts(), answer >= 0 ? QStringList{QStringLiteral("Сохранить изменения?")} : QStringList{});
    if (result == QLatin1String("-"))
        QVERIFY(!editor.result());
    else
        QCOMPARE(editor.result().value_or(QStringLiteral("-")), result);
}

#include "tst_cards_panels.moc"
