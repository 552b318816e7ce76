// The card-mapping dialog and the dishes list's import of cards from a
// collection file: the dialog's checks and answer, the questions the import
// asks for each card, and what it writes.

#include "import/collectionstream.h"
#include "import/impcar.h"
#include "platform/dao/dao.h"
#include "lists/listsfixture.h"
#include "db/dbfixture.h"
#include "packagefixture.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtXml/QDomDocument>

#include <algorithm>

#include <sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using import::CardMapping;
using import::CardMappingInput;
using F = CardMapping::Field;
using L = CardMapping::List;

namespace {

// The baseline the dialog tests start from. It is acceptable as it stands: choices 1, 0 and 0
// point at "Новый из файла", "Супы" and "Варка", and both tabs have a first output above zero.
// refusals() relies on that, since a row there breaks one thing and expects one message.
CardMappingInput sampleInput()
{
    CardMappingInput in;
    in.cardName = "Борщ";
    in.cardNumber = "12";
    in.recipeNumber = "5";
    // Pairs of text and id. An id above zero is a row of the database, 0 an entry offered as new,
    // which answer() gets back by its name, and -1 the entry that stands for no choice.
    in.collections = {{"Сборник 1", 4}, {"Новый из файла", 0}, {"(нет)", -1}};
    in.categories = {{"Супы", 7}, {"Первые блюда", 0}};
    in.treatments = {{"Варка", 3}};
    // These three are positions in the lists above, not ids: collection 1 is the entry with id 0,
    // category 0 the one with id 7.
    in.collection = 1;
    in.category = 0;
    in.treatment = 0;
    in.fileTypes = {{"Ст.школьники", 250, 200, 0}, {"Мл.школьники", 200, 150, 100}};
    // Consumer type id, caption, and a position in fileTypes, or -1 where the file has no matching
    // type. The first tab therefore starts with outputs 250, 200 and 0, the second with 200, 150
    // and 100.
    in.tabs = {{11, "Ст.школьники", 0}, {12, "Мл.школьники", 1}};
    return in;
}

// A collection document with what a DOM keeps besides elements: comments,
// CDATA, a processing instruction, attributes, prefixed names, references,
// spacing, and nested cards; `firstEntry` puts a recipe where the
// collection's name stands, as the root's first child.
QByteArray richCollection(bool firstEntry)
{
    // The quotes in the name are references here and plain characters in the cutlet's ingredient
    // below, so the two names are equal only once the references are resolved. The instructions
    // mix CDATA, plain text and a character reference, which a reader has to join into one text in
    // the right order.
    const QByteArray soup =
        "  <recipe kind=\"a\"><name>Суп &quot;Дачный&quot; &amp; хлеб</name><number>1</number><type>Супы</type>\n"
        "    <sub-type>Варка</sub-type><author><id>1</id><!-- сборник --><namesh>СБ</namesh></author>\n"
        "    <instructions><![CDATA[Варить <долго>]]> и &#1041;ыстро</instructions>\n"
        "    <weight><type>Ст.школьники</type><output1>250</output1></weight>\n"
        "    <ingredient><name>Мука</name><isCard>0</isCard><isComment>0</isComment><brutto>12,5</brutto>"
        "<netto>10</netto><product><fat>1</fat><ed_izmer>кг<koef>1000</koef></ed_izmer></product></ingredient>\n"
        "    <ingredient><name>Соль</name><isCard>0</isCard><isComment>0</isComment><netto>1</netto>"
        "<product><ed_izmer><ename>г</ename><koef>1</koef></ed_izmer><product_group>Бакалея</product_group>"
        "</product></ingredient>\n"
        "  </recipe>\n";
    // The cutlet holds two cards: the sauce with its number given in Vloj_Number, and the soup by
    // name alone. The recipe without a name and the header are there so that entries which are not
    // ordinary cards also pass through both readers.
    const QByteArray body =
        "  <!-- блюда -->\n"
        "  <?note сборник?>\n"
        "  <x:recipe><name>Соус</name><number>2</number><type>Соусы</type>"
        "<ingredient><name>Мука</name><isCard>0</isCard><netto>5</netto></ingredient></x:recipe>\n"
        "  <recipe><name>Котлета</name><number>3</number><type>Вторые блюда</type>\n"
        "    <ingredient><name>Соус</name><isCard>1</isCard><Vloj_Number>2</Vloj_Number><netto>30</netto></ingredient>\n"
        "    <ingredient><name>Суп \"Дачный\" &amp; хлеб</name><isCard>1</isCard><netto>1</netto></ingredient>\n"
        "  </recipe>\n"
        "  <recipe><number>9</number></recipe>\n"
        "  <header>не блюдо</header>\n"
        "  <recipe><name>Чай</name><number>4</number><type>Напитки</type>"
        "<nutrition><fat>0</fat><C>1,5</C></nutrition></recipe>\n";
    // With firstEntry the name element is left out altogether, and the soup takes its place right
    // after the root's opening tag; the rest of the document stays the same.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n"
           + (firstEntry ? soup : QByteArray("  <name>Сборник</name>\n") + soup) + body + "</entities>\n";
}

// A kitchen with no card yet, one consumer type, category, treatment and
// collection.
void noCards(liststest::Fixture &f)
{
    // acceptAll() falls back on entry 0 of a list when a card names nothing, so category,
    // treatment and collection each need a row here. The consumer type gives the dialog a tab, and
    // with it an output to fill.
    f.exec("DELETE FROM recipes");
    f.exec("DELETE FROM output");
    f.exec("INSERT INTO type_eating (shname) VALUES ('Ст.школьники')");
    f.exec("INSERT INTO type_meal (tname) VALUES ('Соусы')");
    f.exec("INSERT INTO type_culinary (cname) VALUES ('Жарка')");
    f.exec("INSERT INTO RECEPTUR (namev, namesh) VALUES ('Сборник школы', 'СШ')");
}

// Takes every card as the file names it, the first entry of a list where
// the file names none, outputs of 100 where the file gives none, and notes
// which card was asked about.
import::CardMappingAsk acceptAll(QStringList &asked)
{
    // The list is captured by reference, so the caller's QStringList must outlive the returned
    // callback. The name is noted before the answer is worked out, which lets a test tell from an
    // empty list that no card has been answered yet.
    return [&asked](const CardMappingInput &in) {
        asked << in.cardName;
        CardMapping m(in);
        // An entry below 0 means nothing is chosen, which accept() would refuse. A choice already
        // made is left alone, so a category the file brings as a new one is still passed on as
        // new.
        for (const L list : {L::Collection, L::Category, L::Treatment})
            if (m.choice(list).entry < 0)
                m.choose(list, 0);
        // Just the first output is filled, since that is the one that must be above zero; the
        // second and third may be empty or 0. A row with "250" keeps it, a row with "" or "0"
        // becomes "100".
        for (auto &row : m.rows)
            if (row.output1.isEmpty() || row.output1 == "0")
                row.output1 = "100";
        // A null pointer is passed because nobody here needs to know which field a refusal would
        // point to.
        return m.accept(nullptr);
    };
}

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared, and a slot with the
// suffix _data fills the table for the test of the same name. The tests keep no members: each
// builds its own input, database and temporary directory, so one can run alone or be moved.
// Message boxes are caught by a local PromptScript, whose texts() lists what was said.
class TestCardMapping : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, and so before any test here opens its database.
    void initTestCase() { fulldisk::install(); }
    void refusals_data();
    void refusals();
    void answer();
    void notesAndFileTypes();
    void importAsksForEachCard();
    void dialogKeys();
    void dietPages_data();
    void dietPages();
    void dietsPanel();
    void commandReportsTheOutcome();
    void failingDiskKeepsOnlyTheConfirmedCards_data();
    void failingDiskKeepsOnlyTheConfirmedCards();
    void fileReadInAStreamWritesWhatTheDocumentDoes_data();
    void fileReadInAStreamWritesWhatTheDocumentDoes();
    void largeFileIsNeverHeldWhole();
    void fileChangedWhileImportingSaysWhatStays();
};

// `change` is the number of a case in the switch of refusals(). A new row needs a case of the same
// number: without one the sample stays acceptable, accept() succeeds and the row fails.
void TestCardMapping::refusals_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("message");
    // The expected field is passed as an int, which spares the enum a meta-type declaration;
    // refusals() casts the field it gets in the same way.
    QTest::addColumn<int>("focus");
    // The tab that must be current after the refusal. It is 1 for the rows that spoil rows[1],
    // although the sample starts on tab 0 in each of them.
    QTest::addColumn<int>("tab");
    QTest::newRow("no name") << 0 << "Обязательно заполните название технологической карты." << int(F::CardName) << 0;
    QTest::newRow("no number") << 1 << "Обязательно заполните номер технологической карты." << int(F::CardNumber) << 0;
    QTest::newRow("collection typed, not chosen") << 2 << "Обязательно выберите сборник рецептур." << int(F::Collection) << 0;
    QTest::newRow("the no-choice entry") << 3 << "Обязательно выберите сборник рецептур." << int(F::Collection) << 0;
    QTest::newRow("no category") << 4 << "Обязательно выберите категорию блюд." << int(F::Category) << 0;
    QTest::newRow("no treatment") << 5 << "Обязательно выберите вид кулинарной обработки." << int(F::Treatment) << 0;
    QTest::newRow("output 0 on the second tab") << 6 << "Выход блюда должен быть больше нуля." << int(F::Output1) << 1;
    QTest::newRow("output not a number") << 7 << "Выход блюда должен быть больше нуля." << int(F::Output1) << 0;
    QTest::newRow("negative output") << 8 << "Выход блюда должен быть больше нуля." << int(F::Output1) << 0;
    QTest::newRow("empty output") << 9 << "Выход блюда должен быть больше нуля." << int(F::Output1) << 1;
    QTest::newRow("negative second output") << 10 << "Выход блюда должен быть числом не меньше нуля." << int(F::Output2) << 0;
    QTest::newRow("third output not a number") << 11 << "Выход блюда должен быть числом не меньше нуля." << int(F::Output3)
                                                << 1;
    // 1e309 lies past the largest double, about 1.8e308, so it is well-formed as text but has no
    // finite value. It gets the same answer as text that is no number at all.
    QTest::newRow("third output past a double") << 12 << "Выход блюда должен быть числом не меньше нуля." << int(F::Output3)
                                                 << 0;
}

// Applies one change to the acceptable sample and checks the four things a refusal consists of: no
// answer, one message, the field to go to and the tab that holds it.
void TestCardMapping::refusals()
{
    QFETCH(int, change);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(int, tab);
    PromptScript prompts;
    CardMapping m(sampleInput());
    switch (change) {
    case 0: m.cardName.clear(); break;
    case 1: m.cardNumber.clear(); break;
    // The typed text equals the entry with id 4 letter for letter and is refused all the same:
    // typing does not pick an entry of the list.
    case 2: m.type(L::Collection, "Сборник 1"); break;
    // Position 2 is the "(нет)" entry. The position itself is valid, so the refusal has to come
    // from its id of -1 and not from a missing choice, as in the next case.
    case 3: m.choose(L::Collection, 2); break;
    case 4: m.choose(L::Category, -1); break;
    case 5: m.type(L::Treatment, "Жарка"); break;
    case 6: m.rows[1].output1 = "0"; break;
    case 7: m.rows[0].output1 = "сто"; break;
    case 8: m.rows[0].output1 = "-5"; break;
    case 9: m.rows[1].output1.clear(); break;
    case 10: m.rows[0].output2 = "-1"; break;
    case 11: m.rows[1].output3 = "много"; break;
    case 12: m.rows[0].output3 = "1e309"; break;
    }
    // Starts as Ok, which no row expects, so the comparison below shows that accept() wrote the
    // field itself.
    F where = F::Ok;
    QVERIFY(!m.accept(&where));
    // The whole list is compared, so a second message after the first would fail as well.
    QCOMPARE(prompts->texts(), QStringList{message});
    QCOMPARE(int(where), focus);
    QCOMPARE(m.currentTab, tab);
}

// The accepted answer: texts become numbers, positions become ids or names. Nothing may be said to
// the user on the way.
void TestCardMapping::answer()
{
    PromptScript prompts;
    CardMapping m(sampleInput());
    // A card number is text: a letter after the digits is kept and not refused.
    m.cardNumber = "12а";
    m.recipeNumber.clear();  // an empty recipe number is accepted
    // A decimal comma is read as a decimal point: "12,5" comes out as 12.5 below.
    m.rows[0].output1 = "12,5";
    // An empty second output counts as 0, whereas an empty first output is refused.
    m.rows[0].output2.clear();
    const auto v = m.accept(nullptr);
    QVERIFY(v);
    QVERIFY(prompts->texts().isEmpty());
    QCOMPARE(v->cardName, QStringLiteral("Борщ"));
    QCOMPARE(v->cardNumber, QStringLiteral("12а"));
    QCOMPARE(v->recipeNumber, QString());
    // A new collection goes by its name, existing rows by their ids.
    QCOMPARE(v->collectionName, QStringLiteral("Новый из файла"));
    // The chosen collection has id 0, so it comes back with the id -1 and its name. For the
    // category it is the other way round: id 7 and an empty name. Code that writes the card can
    // tell a new row from an existing one by this.
    QCOMPARE(v->collectionId, -1);
    QCOMPARE(v->categoryId, 7);
    QVERIFY(v->categoryName.isEmpty());
    QCOMPARE(v->treatmentId, 3);
    QCOMPARE(int(v->outputs.size()), 2);
    QCOMPARE(v->outputs[0].typeId, 11);
    QCOMPARE(v->outputs[0].output1, 12.5);
    QCOMPARE(v->outputs[0].output2, 0.0);
    QCOMPARE(v->outputs[1].typeId, 12);
    // The second row was not touched, so this is still the third output of the file's type at
    // position 1.
    QCOMPARE(v->outputs[1].output3, 100.0);
}

// The note next to a list tells the user that a new row will be made. It is empty for an existing
// row such as category 7, and is set for an entry with id 0, for typed text and for no choice at
// all.
void TestCardMapping::notesAndFileTypes()
{
    CardMapping m(sampleInput());
    QCOMPARE(m.note(L::Collection), QStringLiteral("Новый сборник"));
    QCOMPARE(m.note(L::Category), QString());
    m.type(L::Category, "Каши");
    QCOMPARE(m.note(L::Category), QStringLiteral("Новая категория"));
    m.choose(L::Treatment, -1);
    QCOMPARE(m.note(L::Treatment), QStringLiteral("Новый вид"));
    // The file's consumer type fills the row's three outputs.
    QCOMPARE(m.rows[0].output1, QStringLiteral("250"));
    // Arguments are the row and the position in fileTypes. Entry 1 replaces all three texts, so
    // 250, 200 and 0 give way to 200, 150 and 100.
    m.chooseFileType(0, 1);
    QCOMPARE(m.rows[0].output1 + "|" + m.rows[0].output2 + "|" + m.rows[0].output3, QStringLiteral("200|150|100"));
    // The sample has two file types, so 5 is past the end; the row must keep position 1 from the
    // call before.
    m.chooseFileType(0, 5);  // no such entry: nothing changes
    QCOMPARE(m.rows[0].fileType, 1);
}

// The file lists cutlet, sauce, compote, and the cutlet holds the sauce as an ingredient. The test
// follows these three through the questions, where one is cancelled and one corrected by hand, to
// the rows in the database.
void TestCardMapping::importAsksForEachCard()
{
    liststest::Fixture f;
    f.exec("DELETE FROM recipes");
    f.exec("DELETE FROM output");
    f.exec("INSERT INTO type_eating (shname) VALUES ('Ст.школьники')");
    // The file says nothing of this type, so it shows what a tab without a matching type looks
    // like.
    f.exec("INSERT INTO type_eating (shname) VALUES ('Сотрудники')");
    f.exec("INSERT INTO type_meal (tname) VALUES ('Соусы')");
    f.exec("INSERT INTO products (pname) VALUES ('Мука')");
    QTemporaryDir dir;
    const QString path = dir.filePath("сборник.xml");
    {
        // The inner block closes the file at its end, which writes out what is still buffered
        // before the import opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(
        "<entities><name>Файл</name>"
        "<recipe><name>Котлета</name><number>3</number><type>Вторые блюда</type>"
        "<ingredient><name>Соус</name><isCard>1</isCard><netto>30</netto></ingredient></recipe>"
        "<recipe><name>Соус</name><number>1</number><type>соусы</type><sub-type>Варка</sub-type>"
        "<author><id>1</id><namev>Сборник</namev><namesh>СБ</namesh></author>"
        "<weight><type>ст.школьники</type><output1>50</output1><output2>40,4</output2></weight>"
        "<ingredient><name>Мука</name><isCard>0</isCard><isComment>0</isComment><netto>10</netto></ingredient></recipe>"
        "<recipe><name>Компот</name><number>9</number></recipe>"
        "</entities>").toUtf8());
    }
    QList<CardMappingInput> asked;
    int askedInsideTransaction = 0;
    const std::optional<int> written = import::ImportCardsFromFile(*f.db, path, [&](const CardMappingInput &in) {
        asked << in;
        // Counts the questions asked while a transaction is open instead of checking on the spot,
        // because a QCOMPARE in here would leave the callback and not the test.
        askedInsideTransaction += dao::openTransactionCount() > 0 ? 1 : 0;
        CardMapping m(in);
        // The type is spelled out because the lambda declares no return type: all its return
        // statements must then yield the same one, and a bare std::nullopt would not match
        // accept().
        if (in.cardName == "Компот")
            return std::optional<import::collection::CardImportValues>();  // cancelled: passed over
        // For the sauce this fills the tab of "Сотрудники" alone; the other tab already has 50
        // from the file.
        for (auto &row : m.rows)
            if (row.output1.isEmpty())
                row.output1 = "100";
        // The category is not set here: the file names "Вторые блюда", which the database lacks,
        // and it goes through as a new one.
        if (in.cardName == "Котлета") {
            // Named by nothing in the file: the rows the sauce brought are chosen.
            m.choose(L::Collection, 0);
            m.choose(L::Treatment, 0);
            // Differs from the 3 in the file, so the query below can tell that the answer is
            // stored and not the file's value.
            m.cardNumber = "3а";
        }
        return m.accept(nullptr);
    });
    // The compote is passed over and not counted. A cancelled card is no failure, which would give
    // an empty optional instead of a number.
    QCOMPARE(written, std::optional<int>(2));
    // No card waits on its question inside a transaction.
    QCOMPARE(askedInsideTransaction, 0);
    // Asked in the order of writing: the card holding another comes last.
    QCOMPARE(asked.size(), 3);
    // With the sauce at 0 and the cutlet at 2, the compote is at 1, so just the cutlet has left
    // its place in the file.
    QCOMPARE(asked[0].cardName, QStringLiteral("Соус"));
    QCOMPARE(asked[2].cardName, QStringLiteral("Котлета"));
    // The file's category is found without regard to case; a collection
    // the database lacks is offered as a new one and chosen.
    const CardMappingInput &sauce = asked[0];
    // The file writes "соусы"; the text compared is that of the database's row, and the id checked
    // next is a real one.
    QCOMPARE(sauce.categories.at(sauce.category).text, QStringLiteral("Соусы"));
    QVERIFY(sauce.categories.at(sauce.category).id > 0);
    // Id 0 marks the entry as new, and so it does for the treatment "Варка" below.
    QCOMPARE(sauce.collections.at(sauce.collection).id, 0);
    QCOMPARE(sauce.collections.at(sauce.collection).text, QStringLiteral("СБ"));
    QCOMPARE(sauce.treatments.at(sauce.treatment).id, 0);
    // One tab per consumer type of the database; the file's type of the same
    // short name is chosen.
    QCOMPARE(sauce.tabs.size(), 2);
    // A position in the card's own fileTypes; the -1 in the next line is the tab the file has no
    // outputs for.
    QCOMPARE(sauce.tabs[0].fileType, 0);
    QCOMPARE(sauce.tabs[1].fileType, -1);
    // The file gives "40,4"; the dialog is offered the whole number 40.
    QCOMPARE(sauce.fileTypes.at(0).output2, 40);

    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM card_recipes"), 2);
    QCOMPARE(f.db->scalar("SELECT number FROM card_recipes WHERE cname = 'Котлета'").toString(), QStringLiteral("3а"));
    // One output row per consumer type: 50 came from the file, 100 from the callback.
    QCOMPARE(f.db->scalar("SELECT count(*) FROM output o JOIN card_recipes c ON c.id = o.id_card_recipe "
                          "WHERE c.cname = 'Соус'").toInt(), 2);
    // For an ingredient that is itself a card, id_product holds the id of that card. This is why
    // the sauce has to be written before the cutlet: until then there is no id to store.
    QCOMPARE(f.db->scalar("SELECT r.id_product FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                          "WHERE c.cname = 'Котлета'").toLongLong(),
             f.db->scalar("SELECT id FROM card_recipes WHERE cname = 'Соус'").toLongLong());
    QCOMPARE(f.db->scalar("SELECT namesh FROM receptur").toString(), QStringLiteral("СБ"));
}

// Drives the real dialog by keys alone: Return moves to the next field, Ctrl+Return confirms. The
// checks follow one path from the first field through a refusal to acceptance.
void TestCardMapping::dialogKeys()
{
    PromptScript prompts;
    CardMappingInput in = sampleInput();
    in.tabs[1].fileType = -1;  // the second tab has no output yet
    import::ImpCar dialog(in);
    dialog.show();
    // QApplication::focusWidget() reports a widget of the active window, so without this the focus
    // checks below could find none.
    QApplication::setActiveWindow(&dialog);
    // Enter walks the fields.
    dialog.fieldWidget(F::CardNumber)->setFocus();
    QTest::keyClick(dialog.fieldWidget(F::CardNumber), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.fieldWidget(F::RecipeNumber));
    QTest::keyClick(dialog.fieldWidget(F::RecipeNumber), Qt::Key_Return);
    // An editable combo box hands the focus to the line edit inside it, so either the field or a
    // child of it may hold the focus.
    QVERIFY(dialog.fieldWidget(F::Collection)->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == dialog.fieldWidget(F::Collection));
    QTest::keyClick(dialog.fieldWidget(F::Output2, 0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.fieldWidget(F::Output3, 0));
    // Ctrl+Enter confirms: the second tab's missing output is refused and shown.
    QTest::keyClick(dialog.fieldWidget(F::Output3, 0), Qt::Key_Return, Qt::ControlModifier);
    // A single message in the list also means that walking the fields with Return said nothing.
    QCOMPARE(prompts->texts(), QStringList{"Выход блюда должен быть больше нуля."});
    QVERIFY(dialog.isVisible());
    // The refusal has to bring the second tab to the front, or the field that gets the focus would
    // be hidden from the user.
    QCOMPARE(dialog.findChild<QTabBar *>()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), dialog.fieldWidget(F::Output1, 1));
    // The field was empty because the tab has fileType -1, so the keys typed make up its whole
    // text.
    QTest::keyClicks(dialog.fieldWidget(F::Output1, 1), "180");
    QTest::keyClick(dialog.fieldWidget(F::Output1, 1), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.values()->outputs.at(1).output1, 180.0);
}

// "<" and ">" turn the diets two columns of 15 at a time, never before the
// first page nor past the page of the last box.
void TestCardMapping::dietPages_data()
{
    // A column holds 15 boxes, so the first box shown is the column times 15: column 2 starts at
    // box 30, column 4 at box 60. Boxes count from 0, and 31 diets therefore leave one box, number
    // 30, on the second page.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("firstShown");
    QTest::addColumn<int>("lastShown");  // -1: none
    QTest::newRow("no diets") << 0 << ">" << 0 << 0 << -1;
    QTest::newRow("one page stays") << 20 << ">>" << 0 << 0 << 19;
    QTest::newRow("a full page stays") << 30 << ">" << 0 << 0 << 29;
    QTest::newRow("on to the second page") << 31 << ">" << 2 << 30 << 30;
    // 46 diets end at box 45, which is on the page of boxes 30 to 59. The second and third press
    // must change nothing.
    QTest::newRow("not past the last box") << 46 << ">>>" << 2 << 30 << 45;
    QTest::newRow("the third page") << 70 << ">>>" << 4 << 60 << 69;
    QTest::newRow("back on the first page") << 40 << "<" << 0 << 0 << 29;
    QTest::newRow("there and back") << 40 << "><" << 0 << 0 << 29;
}

void TestCardMapping::dietPages()
{
    QFETCH(int, count);
    QFETCH(QString, presses);
    QFETCH(int, column);
    QFETCH(int, firstShown);
    QFETCH(int, lastShown);
    CardMappingInput in = sampleInput();
    in.dietCount = count;
    CardMapping m(in);
    for (QChar c : presses)
        c == QLatin1Char('>') ? m.nextDiets() : m.previousDiets();
    QCOMPARE(m.firstDietColumn, column);
    QList<int> shown;
    // Also asks about -1 and about count, one step outside on either side. If either were shown,
    // it would end up first or last in the list and fail the comparison.
    for (int d = -1; d <= count; ++d)
        if (m.dietShown(d))
            shown << d;
    // With no diets there is no first box either, so firstShown is not looked at for that row.
    if (lastShown < 0) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.first(), firstShown);
        QCOMPARE(shown.last(), lastShown);
        // First and last alone would let a gap pass; the size shows that the boxes between them
        // are shown too.
        QCOMPARE(shown.size(), lastShown - firstShown + 1);
    }
}

// The panel lies beyond the dialog's width when there are no diets; with
// diets the dialog is wide enough for it, "+" ticks and "--" clears them all,
// and the ticks leave the answer as it was.
void TestCardMapping::dietsPanel()
{
    PromptScript prompts;
    {
        import::ImpCar dialog(sampleInput());
        // The panel's place is checked after the dialog is shown, when its layout has been
        // applied.
        dialog.show();
        // The sample sets no dietCount. The panel still exists then, but starts at or beyond the
        // right edge, where the user does not see it.
        QVERIFY(dialog.dietsPanel()->geometry().left() >= dialog.width());
    }
    CardMappingInput in = sampleInput();
    in.dietCount = 20;
    import::ImpCar dialog(in);
    dialog.show();
    QVERIFY(dialog.dietsPanel()->geometry().right() < dialog.width());
    // Finds a button by its caption, or gives null, which is checked before the first click. The
    // null is cast so that both return statements have the type QPushButton *.
    auto button = [&](const QString &caption) {
        for (QPushButton *b : dialog.dietsPanel()->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return static_cast<QPushButton *>(nullptr);
    };
    QVERIFY(button("+") && button("--"));
    QCOMPARE(button("+")->toolTip(), QStringLiteral("Отметить все"));
    button("+")->click();
    // all_of also holds for an empty list; the check of box 19 below shows that there are twenty
    // and that the widgets follow the mapping.
    QVERIFY(std::all_of(dialog.mapping().diets.cbegin(), dialog.mapping().diets.cend(), [](bool d) { return d; }));
    QVERIFY(dialog.dietBoxes().at(19)->isChecked());
    QVERIFY(dialog.dietBoxes().at(19)->isVisibleTo(&dialog));
    button("--")->click();
    QVERIFY(!dialog.dietBoxes().at(0)->isChecked());
    // Ticked again so that the dialog is confirmed with all diets set; the answer must still hold
    // just the two outputs of the sample.
    button("+")->click();
    dialog.confirm();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.values()->outputs.size(), size_t(2));
}

// Goes through the command the user starts, not the import beneath it, and checks its closing
// message for a malformed file, a good one, no file, and one where some of the cards are refused.
void TestCardMapping::commandReportsTheOutcome()
{
    liststest::Fixture f;
    // The callback below writes to rows[0], which exists only if there is a consumer type to make
    // a tab for.
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.xml");
    const QString good = dir.filePath("good.xml");
    {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Ends inside an open recipe, so it is not well-formed XML.
        file.write("<entities><recipe>");
        QFile ok(good);
        QVERIFY(ok.open(QIODevice::WriteOnly));
        // The card names its category, treatment and collection, so the callback has nothing to
        // add but the output.
        ok.write("<entities><name>x</name><recipe><name>Чай</name><number>1</number><type>Напитки</type>"
                 "<sub-type>Варка</sub-type><author><a/><b/><c>СБ</c><namesh>СБ</namesh></author></recipe></entities>");
    }
    PromptScript prompts;
    auto accept = [](const CardMappingInput &in) {
        CardMapping m(in);
        m.rows[0].output1 = "200";
        return m.accept(nullptr);
    };
    import::ImportTechCards(*f.db, [&] { return bad; }, accept);
    QVERIFY2(prompts->lastText().startsWith("Обнаружены ошибки в формате файла. "), qPrintable(prompts->lastText()));
    // The message gives the name of the file without its directory.
    QVERIFY(prompts->lastText().endsWith(" Файл \"bad.xml\" не был открыт."));
    import::ImportTechCards(*f.db, [&] { return good; }, accept);
    QCOMPARE(prompts->lastText(), QStringLiteral("Импортировано технологических карт: 1."));
    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM card_recipes WHERE cname = 'Чай'"), 1);
    import::ImportTechCards(*f.db, [] { return QString(); }, accept);  // no file chosen: nothing asked
    // The same count as after the two imports above: giving up the choice of a file is silent.
    QCOMPARE(prompts->texts().size(), 2);

    // A card whose file values break the rules, or hold a number past what
    // its field holds, is refused before it is asked about, the other cards
    // are written, and the closing message says which value and why.
    const QString mixed = dir.filePath("mixed.xml");
    {
        QFile file(mixed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three ways to be refused and one good card last: -5 is negative, 1e309 is not finite,
        // and 1e300 is finite but larger than the field allows. The good card stands after the
        // others to show that a refusal does not end the import.
        file.write("<entities><name>x</name>"
                   "<recipe><name>Суп</name><number>2</number><type>Супы</type>"
                   "<ingredient><name>Репа</name><isCard>0</isCard><brutto>-5</brutto></ingredient></recipe>"
                   "<recipe><name>Морс</name><number>4</number><weight><type>А</type><output1>1e309</output1></weight>"
                   "</recipe>"
                   "<recipe><name>Щи</name><number>5</number><type>Супы</type>"
                   "<ingredient><name>Капуста</name><isCard>0</isCard><brutto>1e300</brutto></ingredient></recipe>"
                   "<recipe><name>Кисель</name><number>3</number><type>Напитки</type>"
                   "<sub-type>Варка</sub-type><author><a/><b/><c>СБ</c><namesh>СБ</namesh></author></recipe>"
                   "</entities>");
    }
    QStringList asked;
    import::ImportTechCards(*f.db, [&] { return mixed; }, [&](const CardMappingInput &in) {
        asked << in.cardName;
        return accept(in);
    });
    // The refused cards never reach the callback, so the user is not asked to complete a card that
    // could not be written.
    QCOMPARE(asked, QStringList{"Кисель"});
    // 1 written and 3 refused make up the four cards, and the reasons follow the order of the
    // file. The ingredient's name is given with brutto, since a card may have several of them.
    QCOMPARE(prompts->lastText(),
             QStringLiteral("Импортировано технологических карт: 1.\nНе импортировано строк: 3.\n"
                            "Технологическая карта «Суп», поле \"brutto («Репа»)\", значение \"-5\": отрицательное число.\n"
                            "Технологическая карта «Морс», поле \"output1\", значение \"1e309\": не конечное число.\n"
                            "Технологическая карта «Щи», поле \"brutto («Капуста»)\", значение \"1E+300\": "
                            "число вне допустимого диапазона."));
    // Some cards were left out, so the message must not look like plain success.
    QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Warning);
    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM card_recipes WHERE cname IN ('Суп', 'Морс', 'Щи')"), 0);
    // A refused card must not leave its ingredients behind as new products either.
    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM products WHERE pname IN ('Репа', 'Капуста')"), 0);
    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM card_recipes WHERE cname = 'Кисель'"), 1);
}

// Both codes run through the same loop; they differ in the end, where a card has to be named for
// the write error alone.
void TestCardMapping::failingDiskKeepsOnlyTheConfirmedCards_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("full disk") << SQLITE_FULL;
    QTest::newRow("write error") << SQLITE_IOERR_WRITE;
}

// A disk that fills up or fails at any one of the import's writes: the
// import says so once, naming the disk or the file; nothing of the card it
// struck is written, the cards confirmed before it stay (each is written
// once it is confirmed); with nothing failing the cards are written.
void TestCardMapping::failingDiskKeepsOnlyTheConfirmedCards()
{
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString cards = dir.filePath("cards.xml");
    {
        QFile file(cards);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<entities><name>x</name>"
                   "<recipe><name>Чай</name><number>1</number><type>Напитки</type><sub-type>Варка</sub-type>"
                   "<author><a/><b/><c>СБ</c><namesh>СБ</namesh></author></recipe>"
                   "<recipe><name>Кисель</name><number>2</number><type>Напитки</type><sub-type>Варка</sub-type>"
                   "<author><a/><b/><c>СБ</c><namesh>СБ</namesh></author></recipe></entities>");
    }
    QString source;
    QString before;
    {
        liststest::Fixture f;
        source = dir.filePath("source.db");
        // VACUUM INTO writes a complete copy of the fixture's database to a file. Each run starts
        // from a fresh copy of it, so a run never sees what an earlier one left behind.
        f.db->execute("VACUUM INTO ?", {source});
        // The state a run must show if it failed before any card was confirmed.
        before = dbtest::rowsDump(*f.db);
    }
    const QString path = dir.filePath("failing.db");
    QString after;
    {
        // A first run with nothing failing gives the state a complete import leaves; later runs
        // that report success are held against it.
        PromptScript prompts;
        QStringList asked;
        auto db = fulldisk::freshCopy(source, path);
        QVERIFY(db);
        import::ImportTechCards(*db, [&] { return cards; }, acceptAll(asked));
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Импортировано технологических карт: ")));
        after = dbtest::rowsDump(*db);
    }
    int failedRuns = 0;
    int namedRuns = 0;
    // `write` is the number of the write that fails: run 0 strikes the first, run 1 the second,
    // and so on. There is no upper bound here; the loop ends with the first run that reports
    // success without having been struck, when the import has no write left to hit.
    for (int write = 0;; ++write) {
        auto db = fulldisk::freshCopy(source, path);
        QVERIFY(db);
        PromptScript prompts;
        QStringList asked;
        QString escaped;
        // Returns whether the failure really came about; an error that gets out of the import is
        // put into `escaped`, which must stay empty.
        const bool struck = fulldisk::onFailingDisk(write, code, [&] { import::ImportTechCards(*db, [&] { return cards; }, acceptAll(asked)); }, &escaped);
        QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("write %1: the error left the import: %2").arg(write).arg(escaped)));
        const QString where = QStringLiteral("write %1").arg(write);
        // Checked after each run, whatever it reported: the failed write must not leave a damaged
        // database.
        QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const QStringList told = prompts->texts();
        QVERIFY2(told.size() == 1, qPrintable(where + ": " + told.join(" / ")));
        // Success may be reported although a write was struck. Then the failure must have cost
        // nothing, so the rows equal those of the complete run, and the loop goes on to the next
        // write.
        if (told.first().startsWith(QStringLiteral("Импортировано технологических карт: "))) {
            QVERIFY2(dbtest::rowsDump(*db) == after, qPrintable(where));
            if (!struck)
                break;
            continue;
        }
        ++failedRuns;
        // The message is joined from several sentences; ".." would show a full stop added to a
        // text that already had one.
        QVERIFY2(told.first().startsWith(QStringLiteral("Импорт технологических карт из файла \"cards.xml\" прерван. "))
                         && fulldisk::saysTheDiskOrFile(told.first(), path) && !told.first().contains(QStringLiteral("..")),
                 qPrintable(where + ": " + told.first()));
        // Two kept cards would be a finished import, so 0 or 1 is left here. The tea is confirmed
        // first, so if one card stays it must be the tea.
        const int kept = int(dbtest::count(*db, "SELECT count(*) FROM card_recipes WHERE cname IN ('Чай', 'Кисель')"));
        QVERIFY2(kept == 0 || (kept == 1 && dbtest::count(*db, "SELECT count(*) FROM card_recipes WHERE cname = 'Чай'") == 1),
                 qPrintable(where));
        // A card it names comes after the cards it counts: the ones kept.
        if (told.first().contains(QStringLiteral("Технологическая карта «"))) {
            ++namedRuns;
            QVERIFY2(told.first().contains(QStringLiteral("Импортировано технологических карт до нее: %1").arg(kept)),
                     qPrintable(where + ": " + told.first()));
        }
        // Compares all rows and not just the cards, so a category, treatment or collection added
        // for the struck card shows up too. With the tea kept, neither dump fits, hence the
        // condition.
        if (kept == 0)
            QVERIFY2(dbtest::rowsDump(*db) == before, qPrintable(where));
    }
    // Without this the test would pass even if no write had been struck at all and the first run
    // had ended the loop.
    QVERIFY(failedRuns > 10);
    if (code == SQLITE_IOERR_WRITE)  // a full disk is said alone
        QVERIFY(namedRuns > 0);
}

// The two made-up documents differ in what stands first under the root; the third is a real
// collection.
void TestCardMapping::fileReadInAStreamWritesWhatTheDocumentDoes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("names, comments, CDATA, nested cards") << richCollection(false);
    QTest::newRow("a recipe as the root's first child") << richCollection(true);
    QTest::newRow("the collection the program carries") << packagetest::carriedCollectionBytes();
}

// The dishes list reads a collection file entry by entry in a stream: each
// entry it hands over is the whole document's DOM of that entry, node for
// node, and the import asks about them in the order of the whole document.
void TestCardMapping::fileReadInAStreamWritesWhatTheDocumentDoes()
{
    QFETCH(QByteArray, document);
    // An empty document would have no entries to compare.
    QVERIFY(!document.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("сборник.xml");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    QDomDocument whole;
    QVERIFY(bool(whole.setContent(document)));
    QStringList fromDom;
    // Belongs to the first node of any kind and not to the first element, as the reset stands
    // outside the test for an element: a comment ahead of an entry would take the mark from it.
    bool first = true;
    for (QDomNode n = whole.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            fromDom << QString::number(first) + n.toElement().tagName() + ": " + whole.documentElement().tagName() + "/"
                           + n.toElement().text() + "|" + QString::number(n.childNodes().count()) + "|"
                           + [&] {
                                 QString xml;
                                 QTextStream out(&xml);
                                 n.save(out, 0);
                                 return xml;
                             }();
        first = false;
    }
    QStringList streamed;
    QString root, reason;
    int code = 0;
    QVERIFY2(import::collection::readCollectionEntries(
                 path,
                 [&](const import::collection::StreamedEntry &e) {
                     QString xml;
                     QTextStream out(&xml);
                     e.element.save(out, 0);
                     // A failed check here leaves the callback and not the test. The entry is then
                     // not added to the list, so the comparison after the reading fails too.
                     QCOMPARE(e.index, streamed.size());
                     // An entry comes in a document of its own that still has the file's root
                     // above it, so code that looks at the parent or the root works as it does
                     // with the whole document.
                     QCOMPARE(e.element.ownerDocument().documentElement().tagName(), QStringLiteral("entities"));
                     streamed << QString::number(e.firstChild) + e.element.tagName() + ": "
                                     + e.element.parentNode().toElement().tagName() + "/" + e.element.text() + "|"
                                     + QString::number(e.element.childNodes().count()) + "|" + xml;
                 },
                 &root, &code, &reason),
             qPrintable(reason));
    QCOMPARE(root, QStringLiteral("entities"));
    QCOMPARE(streamed, fromDom);

    // The import asks about the cards in the order of the whole document's
    // entries (a card that holds another comes after it), passes over the
    // ones refused for their values and writes the others.
    liststest::Fixture f;
    noCards(f);
    f.exec("INSERT INTO products (pname) VALUES ('Мука')");
    QStringList inOrder;
    // Two groups of entries; reading the first and then the second gives the order in which the
    // cards must be asked about.
    const import::collection::CollectionEntries entries = import::collection::collectionEntries(whole.documentElement());
    for (const auto *group : {&entries.first, &entries.second})
        for (const QDomElement &entry : *group)
            inOrder << import::collection::readCardValues(*f.db, entry).cardName;
    QStringList asked;
    import::ImportReport refused;
    QString error;
    const std::optional<int> written = import::ImportCardsFromFile(*f.db, path, acceptAll(asked), &refused, &error);
    QVERIFY2(written, qPrintable(error));
    // Keeps the comparisons below from passing on empty lists.
    QVERIFY(*written >= 3);
    QStringList refusedCards;
    for (const import::RowRefusal &r : refused.reasons)
        refusedCards << r.where;
    QStringList expected;
    // A refusal names its card by the same heading the user reads, so the names are matched
    // through that text. What remains is the full order without the refused cards.
    for (const QString &name : inOrder)
        if (!refusedCards.contains(QStringLiteral("Технологическая карта «%1»").arg(name)))
            expected << name;
    QCOMPARE(asked, expected);
    // acceptAll() answers each question with values that pass, so a card asked about must also be
    // a card written.
    QCOMPARE(*written, int(asked.size()));
    QCOMPARE(dbtest::count(*f.db, "SELECT count(*) FROM card_recipes"), qlonglong(*written));
}

// A large collection file costs the memory of one entry at a time, not of
// the whole document: while a card is asked about, the heap holds less than
// the file's size (a DOM of the whole holds many times its size).
void TestCardMapping::largeFileIsNeverHeldWhole()
{
#ifndef __GLIBC__
    QSKIP("the heap in use is read from the C library");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("большой.xml");
    // A card carries 120 notes of about 30 bytes, some 3600 bytes in all, so 1500 cards come to
    // over 5 MB. That is above the 3 MiB demanded below, and enough for a whole document in memory
    // to stand out.
    constexpr int kCards = 1500;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities><name>Сборник</name>\n");
        QByteArray notes;
        for (int i = 0; i < 120; ++i)
            notes += "<n>примечание " + QByteArray::number(i) + "</n>";
        for (int card = 0; card < kCards; ++card)
            file.write("<recipe><name>Блюдо " + QByteArray::number(card) + "</name><number>" + QByteArray::number(card)
                       + "</number><notes>" + notes + "</notes></recipe>\n");
        file.write("</entities>\n");
    }
    const qint64 fileSize = QFileInfo(path).size();
    QVERIFY(fileSize > 3 << 20);
    liststest::Fixture f;
    // Taken after the fixture is open, so the database's own memory is not counted against the
    // import.
    const size_t before = mallinfo2().uordblks;
    // Starts at `before`, so the unsigned difference at the end cannot fall below zero.
    size_t peak = before;
    int asked = 0;
    // Declines each card, so nothing is written and the heap shows the cost of reading. The return
    // type is given because std::nullopt alone would not become the optional the import expects.
    const auto ask = [&](const CardMappingInput &) -> std::optional<import::collection::CardImportValues> {
        peak = std::max(peak, mallinfo2().uordblks);
        ++asked;
        return std::nullopt;
    };
    QString error;
    // 0 and not an empty optional: the file was read to its end although no card was taken.
    QCOMPARE(import::ImportCardsFromFile(*f.db, path, ask, nullptr, &error), std::optional<int>(0));
    // The peak is measured inside the callback, so it says something about the whole file only if
    // all the cards were asked about.
    QCOMPARE(asked, kCards);
    // The stream holds about 1.6 MB here (one entry, the engine's page
    // cache), a DOM of the whole about 96 MB.
    QVERIFY2(qint64(peak - before) < fileSize,
             qPrintable(QStringLiteral("%1 bytes of heap for a file of %2").arg(peak - before).arg(fileSize)));
#endif
}

// A collection file changed while its cards are asked about stops the
// import where it can no longer be read: the cards written before stay, and
// the message says how many, not that nothing was imported.
void TestCardMapping::fileChangedWhileImportingSaysWhatStays()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("сборник.xml");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities><name>Сборник</name>\n");
        for (int card = 1; card <= 3; ++card)
            file.write("<recipe><name>Блюдо " + QByteArray::number(card) + "</name><number>" + QByteArray::number(card)
                       + "</number></recipe>\n");
        file.write("</entities>\n");
    }
    liststest::Fixture f;
    noCards(f);
    // Counted before the import so that `stored` holds the cards of this import alone.
    const int before = f.db->scalar("SELECT count(*) FROM card_recipes").toInt();
    QStringList asked;
    // Fills the same `asked` the wrapper below looks at: the list is empty for the first card and
    // no longer for the second, so the file is damaged once.
    const import::CardMappingAsk accept = acceptAll(asked);
    const auto ask = [&](const CardMappingInput &in) {
        // the file damaged while the first card is asked about
        if (asked.isEmpty()) {
            // Opening for writing empties the file, and what goes in is a broken start of a
            // document, all while the import still has the path in use.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("<entities><recipe><name>");
        }
        return accept(in);
    };
    QString error;
    const std::optional<int> written = import::ImportCardsFromFile(*f.db, path, ask, nullptr, &error);
    const int stored = f.db->scalar("SELECT count(*) FROM card_recipes").toInt() - before;
    // The import did not reach the end, so it gives no number, even though cards were written.
    QVERIFY(!written);
    // The first card is confirmed after the damage and must still be stored. The test asks for
    // more than 0 and not for an exact number, which would depend on how much had been read ahead.
    QVERIFY2(stored > 0, qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral(" Импортировано технологических карт до этого: %1.").arg(stored)),
             qPrintable(error));
}

#include "tst_import_cardmapping.moc"
// Supplies main() with a QApplication, which the widgets of the dialog tests need. The moc output
// is included above because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestCardMapping)
