// The loaders of a recipe-collection document on a database of the current
// structure: consumer types with their menu types, technological cards with
// their products and lines, plan-menus, and a damaged document that leaves
// the tables as they were.

#include "import/collectionimport.h"
#include "packagefixture.h"
#include "lists/listsfixture.h"
#include "db/dbfixture.h"
#include "platform/dao/dao.h"
#include "support/scriptedprompts.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtXml/QDomDocument>


using import::PackageImportState;

namespace {

// A collection document: the declaration, the root, the collection's name
// and header, then the given body.
QDomDocument collection(const QString &body)
{
    // The XML declaration at the head of the text is needed: the consumer type loader takes no
    // rows from a document without it, as the end of consumerTypesWithoutANameList shows.
    QDomDocument document;
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>"
                                        "<name>Сборник школы</name><header>2024</header>")
                         + body + QStringLiteral("</entities>");
    QString error;
    // A body that is not well-formed XML only prints a warning here and the test goes on with what
    // the parser left. The damaged documents further down are therefore well formed; their damage
    // lies in values too long for a field.
    if (!document.setContent(text, &error))
        qWarning("bad test document: %s", qPrintable(error));
    return document;
}

// menu and extra are ready markup, not names; an empty menu gives a consumer type without a menu
// type. The long name is made from the short one, so «А» gets the ename «А полное», and the tests
// can tell a row written from the document from one that was there before. The three-argument
// arg() replaces in one pass, so a % sign inside the markup would not be taken for a place marker.
QString consumer(const QString &shname, const QString &menu, const QString &extra = {})
{
    return QStringLiteral("<type_eating><shname>%1</shname><ename>%1 полное</ename><status>-1</status><pes>0</pes>"
                          "<kod>К1</kod>%2%3<SanPinTip>1</SanPinTip></type_eating>")
        .arg(shname, menu, extra);
}

// A null or empty name still writes the tname element, but empty, which is the unnamed menu type
// generalMenuTypeShare works with. The status is fixed at 2 and status_diet at 1, so a test can
// see whether the loader took them over.
QString menu(const QString &name, const QString &season, const QString &extra = {})
{
    return QStringLiteral("<type_menu><tname>%1</tname><sezon>%2</sezon><status>2</status>"
                          "<status_diet>1</status_diet>%3</type_menu>")
        .arg(name, season, extra);
}

// Adds query shortcuts to the shared lists fixture and empties the tables the loaders fill, so
// that a test can expect absolute counts instead of differences.
class Fixture : public liststest::Fixture {
public:
    Fixture()
    {
        for (const char *table : {"recipes", "output", "plan_menu", "eating", "vitamin_quantity"})
            exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    }
    qlonglong count(const QString &sql, const dao::Params &params = {}) { return dbtest::count(*db, sql, params); }
    QVariant value(const QString &sql, const dao::Params &params = {}) { return db->scalar(sql, params); }
    // The table and field names are put into the SQL text, while the name is bound as a parameter
    // and may hold quotes. There is no ORDER BY, so use it for names that have a single row; for a
    // name such as «Школа» in planFixture, which has three, add the season to the query instead.
    qlonglong id(const QString &table, const QString &field, const QString &name)
    {
        return value(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?").arg(table, field), {name}).toLongLong();
    }
};

}  // namespace

// QtTest runs the private slots in the order of their declaration, and a slot with a partner
// ending in _data once for each row of it. Every test builds its own Fixture, so none relies on
// rows another one left. A new test needs its slot declared here, or it is never run.
class TestCollectionImport : public QObject {
    Q_OBJECT

private slots:
    void consumerTypesFilteredWithTheirMenuTypes();
    void generalMenuTypeShare_data();
    void generalMenuTypeShare();
    void consumerTypesWithoutANameList();
    void cardsWithReferencesOutputsAndVitamins();
    void productsFoundOrAdded();
    void ingredientLines();
    void nestedCardNeverContainsItself();
    void cardLinkNeedsACardLine();
    void namesOfSeveralRowsTakeTheirFirstMatch();
    void nothingToImportOrNoConsumerType();
    void valueBreakingTheRulesRefusesItsCard_data();
    void valueBreakingTheRulesRefusesItsCard();
    void whatARefusedCardAddedIsAddedAgain();
    void planMenus();
    void planMenuSeasons_data();
    void planMenuSeasons();
    void plansNotWanted();
    void plansOfMenuTypesTheRegimeLeavesOut();
    void damagedDocumentChangesNothing_data();
    void damagedDocumentChangesNothing();
    void carriedCollectionLoadsWhole();
};

void TestCollectionImport::consumerTypesFilteredWithTheirMenuTypes()
{
    // The menu type «Школьное» and the consumer type «ДЕТИ» are there before the load: the first
    // has to be found and shared, the second has to be matched by «Дети» and left alone.
    Fixture f;
    f.exec("INSERT INTO type_menu (tname, sezon) VALUES ('Школьное', 1)");
    f.exec("INSERT INTO type_eating (shname, ename, kod) VALUES ('ДЕТИ', 'Старое имя', 'старый')");
    const qlonglong school = f.id("type_menu", "tname", "Школьное");
    const QDomDocument d = collection(consumer("Ст.школьники", menu("Школьное", "1"))
                                      + consumer("ст.школьники", menu("Другое", "1"))  // not listed: case differs
                                      + consumer("Мл.школьники", menu("Школьное", "1"))
                                      + consumer("Сотрудники", menu("Персонал", "2", "<countDays>10</countDays><bogus>1</bogus>"))
                                      + consumer("Дети", menu("Детское", "0"))        // already in the database
                                      + consumer("Ясли", "")                         // no menu type
                                      + consumer("Ст.школьники", menu("Школьное", "1")));  // a repeat
    PackageImportState state;
    // The list is compared with regard to case, so «ст.школьники» is not taken by the entry
    // «Ст.школьники». The look-up in the database is different: it ignores case.
    state.packageEntityNames = QStringList{"Ст.школьники", "Мл.школьники", "Сотрудники", "Дети", "Ясли"};
    int repaints = 0;
    state.repaint = [&] { ++repaints; };
    import::ImportCollectionConsumerTypes(*f.db, d, state);

    // One repaint for each listed entry, whether or not it adds a row: seven entries less the
    // lower-case one make 6. The repeat, the type already there and the one without a menu type
    // are counted too.
    QCOMPARE(repaints, 6);
    // The row «ДЕТИ» from before, plus «Ст.школьники», «Мл.школьники», «Сотрудники» and «Ясли».
    // «Дети» adds none and neither does the repeated entry.
    QCOMPARE(f.count("SELECT count(*) FROM type_eating"), 5);
    // Equality on shname ignores case here, since the row stored as «ДЕТИ» is found below by
    // 'Дети'. A count of 1 therefore rules out the lower-case entry as well as the repeat.
    QCOMPARE(f.count("SELECT count(*) FROM type_eating WHERE shname = 'Ст.школьники'"), 1);
    QCOMPARE(f.count("SELECT count(*) FROM type_eating WHERE shname = 'ст.школьники' AND ename = 'Другое'"), 0);
    // Both school types share the menu type that was there.
    QCOMPARE(f.count("SELECT count(*) FROM type_eating WHERE id_type_menu = ?", {school}), 2);
    QCOMPARE(f.value("SELECT ename || '|' || status || '|' || pes || '|' || kod FROM type_eating WHERE shname = "
                     "'Мл.школьники'").toString(),
             QStringLiteral("Мл.школьники полное|-1|0|К1"));
    // A new named menu type takes the document's fields, not status_diet nor unknown names.
    QCOMPARE(f.value("SELECT sezon || '|' || status || '|' || countDays FROM type_menu WHERE tname = 'Персонал'").toString(),
             QStringLiteral("2|2|10"));
    QCOMPARE(f.value("SELECT m.tname FROM type_eating e JOIN type_menu m ON m.id = e.id_type_menu "
                     "WHERE e.shname = 'Сотрудники'").toString(),
             QStringLiteral("Персонал"));
    // The consumer type already there is unchanged; its menu type was still made.
    QCOMPARE(f.value("SELECT ename || '|' || kod FROM type_eating WHERE shname = 'Дети'").toString(),
             QStringLiteral("Старое имя|старый"));
    QCOMPARE(f.count("SELECT count(*) FROM type_menu WHERE tname = 'Детское'"), 1);
    // The menu type of an entry that is not listed is not made either: the filter is applied
    // before the menu type is looked at.
    QCOMPARE(f.count("SELECT count(*) FROM type_menu WHERE tname = 'Другое'"), 0);
    QCOMPARE(f.value("SELECT id_type_menu FROM type_eating WHERE shname = 'Ясли'").toLongLong(), 0);

    // Loaded again: nothing new but one more menu type of the type already
    // there would be the same row.
    import::ImportCollectionConsumerTypes(*f.db, d, state);
    QCOMPARE(f.count("SELECT count(*) FROM type_eating"), 5);
    // «Школьное» from before, «Персонал» and «Детское». The second load finds each of them by name
    // and season and adds nothing.
    QCOMPARE(f.count("SELECT count(*) FROM type_menu"), 3);
}

// A general menu type keeps the document's share of 30 in the rows of editions 3 and 4. In
// editions 0 and 1 the share follows the number of meals: one gives 25, two 60, three 75 and four
// 100. The code column is the season expected in the table: a season above 0 is kept, while 0 or
// an empty text becomes 1.
void TestCollectionImport::generalMenuTypeShare_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("regime");
    QTest::addColumn<QString>("season");
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("code");
    QTest::newRow("current act keeps the document's share") << 3 << 1 << "2" << 30.0 << 2;
    QTest::newRow("edition 4 too") << 4 << 2 << "" << 30.0 << 1;
    QTest::newRow("older act, one meal") << 1 << 1 << "0" << 25.0 << 1;
    QTest::newRow("older act, two meals") << 0 << 2 << "1" << 60.0 << 1;
    QTest::newRow("older act, three meals") << 1 << 3 << "5" << 75.0 << 5;
    QTest::newRow("older act, four meals") << 1 << 4 << "" << 100.0 << 1;
}

// Both consumer types carry the same markup, so any difference between the rows would come from
// the loader. A named menu type would be shared between them; an unnamed one is made anew for
// each.
void TestCollectionImport::generalMenuTypeShare()
{
    QFETCH(int, edition);
    QFETCH(int, regime);
    QFETCH(QString, season);
    QFETCH(double, share);
    QFETCH(int, code);
    Fixture f;
    PackageImportState state;
    state.sanpinEdition = edition;
    state.regimeChoice = regime;
    // Two consumer types with an unnamed menu type: each gets its own "Общее".
    const QString general = menu(QString(), season, "<sumdolpotr>30</sumdolpotr>");
    import::ImportCollectionConsumerTypes(*f.db, collection(consumer("А", general) + consumer("Б", general)), state);
    QCOMPARE(f.count("SELECT count(*) FROM type_menu WHERE tname = 'Общее'"), 2);
    // Counting distinct ids shows that each consumer type points to its own row. Two rows of which
    // one is used twice would give 1 here, although the count above would still be 2.
    QCOMPARE(f.count("SELECT count(DISTINCT id_type_menu) FROM type_eating WHERE id_type_menu > 0"), 2);
    // Reading the first row is enough, because both rows come from the same markup.
    dao::Recordset rs = f.db->snapshot("SELECT * FROM type_menu");
    // The document says status 2, yet the general menu type is written with 0: unlike a named menu
    // type, it does not take over the document's status.
    QCOMPARE(rs.value("status").toInt(), 0);
    QCOMPARE(rs.value("sezon").toInt(), code);
    QCOMPARE(rs.value("sumdolpotr").toDouble(), share);
}

// An empty name list means no filter at all, not that nothing is wanted. Callers that want to
// leave consumer types out have to fill the list.
void TestCollectionImport::consumerTypesWithoutANameList()
{
    Fixture f;
    PackageImportState state;  // no list: every consumer type is taken
    import::ImportCollectionConsumerTypes(
        *f.db, collection(consumer("А", menu("Меню", "")) + "<type_eating><ename>без имени</ename></type_eating>"
                          + consumer("Б", menu("Меню", "3"))),
        state);
    // The entry in the middle has an ename but no shname. Without the short name there is nothing
    // to identify the consumer type by, so it is passed over and two of the three entries are
    // written.
    QCOMPARE(f.count("SELECT count(*) FROM type_eating"), 2);
    // A season above 0 is part of the match, 0 or none is not.
    QCOMPARE(f.count("SELECT count(*) FROM type_menu WHERE tname = 'Меню'"), 2);

    // A document without the declaration before its root is not read.
    QDomDocument bare;
    // The same kind of entry as before, in a document that starts with its root. The parser
    // accepts it, hence QVERIFY, so what stops it is the loader and not a parse error.
    QVERIFY(bool(bare.setContent(QStringLiteral("<entities><name>x</name>%1</entities>").arg(consumer("В", "")))));
    import::ImportCollectionConsumerTypes(*f.db, bare, state);
    // «В» would have made it 3.
    QCOMPARE(f.count("SELECT count(*) FROM type_eating"), 2);
}

namespace {

QString ingredient(const QString &children) { return QStringLiteral("<ingredient>%1</ingredient>").arg(children); }

// An empty unit or group still writes its element, with empty text. The loader treats the two
// differently: an empty unit name means no unit, an empty group name is a group of its own. extra
// mixes fields of the product, such as fat, with vitamins, such as B1; the loader has to tell them
// apart by name.
QString product(const QString &unit, const QString &koef, const QString &group, const QString &extra = {})
{
    return QStringLiteral("<product><ed_izmer><ename>%1</ename><koef>%2</koef></ed_izmer>"
                          "<product_group>%3</product_group>%4</product>")
        .arg(unit, koef, group, extra);
}

// Shared by the cutlet and the sauce, so the second card to be written has to find the collection
// the first one added. The compote goes without it.
const QString kAuthor = QStringLiteral("<author><id>1</id><namev>Сборник рецептур 2024</namev><namesh>СР-24</namesh></author>");

// Two dishes, the first holding the second as a nested card, and a third
// one without number, assessment or nutrients; an entry without a name.
QString cardsBody()
{
    // The cutlet stands before the sauce it holds, so the loader cannot simply write cards in
    // document order. Of its two weight blocks, the first names a consumer type the database has
    // in other letter case and the second one it lacks. Its lines are, in order, a product, a
    // variant of it, the nested card, a comment on that card, a comment on a name that does not
    // occur, and a variant of the nested card.
    const QString cutlet =
        "<recipe><id>1</id><name>Котлета с соусом</name><number>12</number><numrec>5</numrec><type>Вторые блюда</type>"
        "<sub-type>Жарка</sub-type>" + kAuthor
        + "<weight><type>ст.ШКОЛЬНИКИ</type><period>1</period><output1>12,7</output1><output3>3</output3></weight>"
          "<weight><type>Неизвестные</type><output1>1</output1></weight>"
          "<instructions>Обжарить</instructions><orgocen>Золотистая</orgocen>"
          "<nutrition><fat>10,5</fat><protein>20</protein><carbohyd>5</carbohyd><calories>200</calories>"
          "<Ca>15,5</Ca></nutrition>"
        + ingredient("<name>Говядина</name><isCard>0</isCard><isComment>0</isComment><isVariant>0</isVariant>"
                     "<brutto>100,5</brutto><netto>80</netto><brutto2>1,25</brutto2><vih_kol>2</vih_kol>"
                     + product("кг", "1", "Мясо", "<fat>2,5</fat><time_storage>2,5</time_storage><B1>0,03</B1>"))
        + ingredient("<name>Свинина</name><isCard>0</isCard><isComment>0</isComment><isVariant>1</isVariant>"
                     "<MainCard>Говядина</MainCard><brutto>90</brutto><netto>70</netto>"
                     + product("кг", "1", "Мясо"))
        + ingredient("<name>Соус томатный</name><isCard>1</isCard><isComment>0</isComment><isVariant>0</isVariant>"
                     "<Vloj_Number>7</Vloj_Number><netto>50</netto>")
        + ingredient("<isComment>1</isComment><MainCard>Соус томатный</MainCard><comment>Подать отдельно</comment>")
        + ingredient("<isComment>1</isComment><MainCard>Нечто</MainCard><comment>Без пары</comment>")
        + ingredient("<name>Мука</name><isCard>0</isCard><isComment>0</isComment><isVariant>1</isVariant>"
                     "<MainCard>Соус томатный</MainCard><MainCard_Number>7</MainCard_Number>")
        + "</recipe>";
    // «Мука» is in the database already, so neither its fat of 99 nor its unit «г» and group
    // «Бакалея» may be written. «Томаты» has no isCard element, which makes it a product line, and
    // brings the unit «кг» with the factor 1000.
    const QString sauce =
        "<recipe><name>Соус томатный</name><number>7</number><type>Соусы</type><sub-type>Варка</sub-type>" + kAuthor
        + "<weight><type>Ст.школьники</type><output1>50</output1></weight>"
          "<nutrition><fat>1</fat><Ca>2</Ca></nutrition>"
        + ingredient("<name>Мука</name><isCard>0</isCard><isComment>0</isComment><brutto>10</brutto>"
                     + product("г", "1", "Бакалея", "<fat>99</fat>"))
        + ingredient("<name>Томаты</name><brutto>40</brutto><netto>35</netto>" + product("кг", "1000", "", ""))
        + "</recipe>";
    // Dried fruit has an empty unit and an empty group. «Вода» is marked as a card by the text
    // "true", which the loader does not accept as a mark, and it brings no product block to add a
    // product from.
    const QString compote = "<recipe><name>Компот</name><type>Напитки</type>"
                            + ingredient("<name>Сухофрукты</name><isCard>0</isCard><isComment>0</isComment>"
                                         + product("", "", ""))
                            + ingredient("<name>Вода</name><isCard>true</isCard>") + "</recipe>";
    // An entry with a number but no name is passed over without stopping the load. It stands
    // between two good cards, so the cards after it are tested as well.
    const QString nameless = "<recipe><number>99</number></recipe>";
    return cutlet + nameless + sauce + compote;
}

// A database with one consumer type and one product, the cards imported.
void importCards(Fixture &f, PackageImportState &state)
{
    // The cards loader writes no card unless the database has a consumer type, so this row has to
    // come first. It is also the one the outputs are matched with.
    f.exec("INSERT INTO type_eating (shname, ename) VALUES ('Ст.школьники', 'Старшие')");
    // The fat of 1 differs from the 99 in the document, which lets productsFoundOrAdded see
    // whether a known product was overwritten.
    f.exec("INSERT INTO products (pname, fat) VALUES ('Мука', 1)");
    import::ImportCollectionCards(*f.db, collection(cardsBody()), state);
}

}  // namespace

void TestCollectionImport::cardsWithReferencesOutputsAndVitamins()
{
    Fixture f;
    PackageImportState state;
    QStringList labels;
    state.setProgressLabel = [&](const QString &text) { labels << text; };
    importCards(f, state);

    // The document has four entries; the one without a name is not written.
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes"), 3);
    // The card holding another is written after it, whatever its place.
    const qlonglong sauce = f.id("card_recipes", "cname", "Соус томатный");
    const qlonglong cutlet = f.id("card_recipes", "cname", "Котлета с соусом");
    // Ids grow in the order of writing, so the smaller id of the sauce proves it went first. If
    // the cutlet were written first, its line for the nested card would find no card to refer to.
    QVERIFY(sauce && cutlet && sauce < cutlet);
    // One progress text for each card written, none for the nameless entry. The number of dots at
    // the end changes as the load goes on: the first text ends in one, the last in three.
    QCOMPARE(labels.size(), 3);
    QVERIFY(labels.last().endsWith("минут...") && labels.first().endsWith("минут."));

    // One collection, found by its short name for the later cards.
    QCOMPARE(f.value("SELECT namev || '|' || namesh FROM receptur").toString(), QStringLiteral("Сборник рецептур 2024|СР-24"));
    // The subquery stands for a single id, which holds because the check above found one
    // collection. The cutlet and the sauce refer to it; the compote names no author.
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes WHERE id_receptur = (SELECT ID FROM receptur)"), 2);
    // «Вторые блюда», «Соусы» and «Напитки», one for each card. The compote has no sub-type, so
    // there are just two culinary types, «Жарка» and «Варка».
    QCOMPARE(f.count("SELECT count(*) FROM type_meal"), 3);
    QCOMPARE(f.count("SELECT count(*) FROM type_culinary"), 2);

    dao::Recordset card = f.db->snapshot("SELECT * FROM card_recipes WHERE id = ?", {cutlet});
    QCOMPARE(card.value("number").toString(), QStringLiteral("12"));
    QCOMPARE(card.value("numRec").toString(), QStringLiteral("5"));
    QCOMPARE(card.value("description").toString(), QStringLiteral("Обжарить"));
    QCOMPARE(card.value("orgOc").toString(), QStringLiteral("Золотистая"));
    // Written as 10,5 in the document: the decimal comma is accepted for nutrients.
    QCOMPARE(card.value("fat").toDouble(), 10.5);
    QCOMPARE(card.value("calories").toDouble(), 200.0);
    QCOMPARE(card.value("id_type_meal").toLongLong(), f.id("type_meal", "tname", "Вторые блюда"));
    QCOMPARE(card.value("id_type_culinary").toLongLong(), f.id("type_culinary", "cname", "Жарка"));

    // No number, no assessment, no nutrients, no collection.
    dao::Recordset compote = f.db->snapshot("SELECT * FROM card_recipes WHERE cname = 'Компот'");
    QCOMPARE(compote.value("number").toString(), QStringLiteral("б/н"));
    QCOMPARE(compote.value("orgOc").toString(), QStringLiteral(" "));
    QCOMPARE(compote.value("calories").toDouble(), 0.0);
    // A reference the document does not give is stored as -1 in a card, both here and for the
    // culinary type. Products differ: a missing unit reads as 0.
    QCOMPARE(compote.value("id_receptur").toLongLong(), -1);
    QCOMPARE(compote.value("id_type_culinary").toLongLong(), -1);

    // Outputs only for a consumer type the database has (found without regard to case).
    const qlonglong type = f.id("type_eating", "shname", "Ст.школьники");
    // One output for the cutlet and one for the sauce. The cutlet's block for «Неизвестные» is
    // dropped and does not add that consumer type; the compote has no weight block.
    QCOMPARE(f.count("SELECT count(*) FROM output"), 2);
    dao::Recordset out = f.db->snapshot("SELECT * FROM output WHERE id_card_recipe = ?", {cutlet});
    QCOMPARE(out.value("id_type_eating").toLongLong(), type);
    // The comma is read as a decimal point and the 12.7 is then rounded up to 13, not cut to 12.
    QCOMPARE(out.value("output1").toDouble(), 13.0);  // 12,7 into a whole-number field
    // The document has no output2, and an element left out counts as 0.
    QCOMPARE(out.value("output2").toDouble(), 0.0);
    QCOMPARE(out.value("output3").toDouble(), 3.0);

    // A vitamin of the nutrients is added once, taking part in the calculations.
    QCOMPARE(f.count("SELECT count(*) FROM vitamin WHERE shname = 'Ca' AND ispCard <> 0"), 1);
    QCOMPARE(f.value("SELECT kol FROM card_vitamin WHERE id_card_recipes = ?", {cutlet}).toDouble(), 15.5);
    // One row for the cutlet with 15.5 and one for the sauce with 2, both pointing to the same
    // vitamin. The fat, protein and calories go to columns of the card and make no row here.
    QCOMPARE(f.count("SELECT count(*) FROM card_vitamin"), 2);
}

void TestCollectionImport::productsFoundOrAdded()
{
    Fixture f;
    PackageImportState state;
    importCards(f, state);

    // The product already there is left as it was; a product named twice is added once.
    QCOMPARE(f.count("SELECT count(*) FROM products WHERE pname = 'Мука'"), 1);
    QCOMPARE(f.value("SELECT fat FROM products WHERE pname = 'Мука'").toDouble(), 1.0);
    // «Говядина» and «Свинина» come with the cutlet, «Томаты» with the sauce and «Сухофрукты» with
    // the compote; «Мука» was there.
    QCOMPARE(f.count("SELECT count(*) FROM products"), 5);  // Мука, Томаты, Говядина, Свинина, Сухофрукты
    QCOMPARE(f.count("SELECT count(*) FROM products WHERE pname = 'Вода'"), 0);

    // The first product with a unit name adds it; a later one takes it whatever its factor.
    QCOMPARE(f.count("SELECT count(*) FROM ed_izmer"), 1);
    // The sauce is written before the cutlet, so it is its «Томаты» with the factor 1000 that adds
    // «кг». The beef and the pork give the factor 1 and still take that row. The order of writing
    // thus decides the factor. The unit «г» is not added, because «Мука», the one product naming
    // it, was known already.
    QCOMPARE(f.value("SELECT koef FROM ed_izmer WHERE ename = 'кг'").toDouble(), 1000.0);
    const qlonglong kg = f.id("ed_izmer", "ename", "кг");
    // «Томаты», «Говядина» and «Свинина».
    QCOMPARE(f.count("SELECT count(*) FROM products WHERE id_ed_izmer = ?", {kg}), 3);
    // A product without a unit name gets none, not the previous product's.
    QCOMPARE(f.value("SELECT id_ed_izmer FROM products WHERE pname = 'Сухофрукты'").toLongLong(), 0);
    // An empty group name is a group too, shared.
    QCOMPARE(f.count("SELECT count(*) FROM product_group"), 2);
    // Both have an empty group name in the document. Together with «Мясо» that makes the two
    // groups counted above; «Бакалея» belongs to the known «Мука» and is not added.
    QCOMPARE(f.value("SELECT id_product_group FROM products WHERE pname = 'Томаты'").toLongLong(),
             f.value("SELECT id_product_group FROM products WHERE pname = 'Сухофрукты'").toLongLong());

    dao::Recordset beef = f.db->snapshot("SELECT * FROM products WHERE pname = 'Говядина'");
    QCOMPARE(beef.value("fat").toDouble(), 2.5);
    QCOMPARE(beef.value("time_storage").toDouble(), 2.0);  // read without the comma
    // A text the document leaves out is written as one blank, as with the assessment of a card.
    QCOMPARE(beef.value("schif").toString(), QStringLiteral(" "));
    QCOMPARE(beef.value("id_product_group").toLongLong(), f.id("product_group", "pname", "Мясо"));
    // A vitamin that comes with a product is added with ispCard 0, while one from a card's
    // nutrients gets a value other than 0. The flag therefore depends on where the vitamin was
    // first met.
    QCOMPARE(f.count("SELECT count(*) FROM vitamin WHERE shname = 'B1' AND ispCard = 0"), 1);
    // The amount is held in single precision. 0.03 has no exact binary form, so comparing as
    // double would fail on the digits lost; both sides are narrowed to float.
    QCOMPARE(f.value("SELECT quantity FROM vitamin_quantity WHERE id_product = ?", {beef.value("id")}).toFloat(), 0.03f);
}

// Turns each line of the cutlet into one text, product|isCard|isComment|isVariant|main
// line|comment|brutto|netto, and compares the whole list. A failure then shows the line and the
// part that differ.
void TestCollectionImport::ingredientLines()
{
    Fixture f;
    PackageImportState state;
    importCards(f, state);
    const qlonglong sauce = f.id("card_recipes", "cname", "Соус томатный");
    const qlonglong cutlet = f.id("card_recipes", "cname", "Котлета с соусом");
    // The order by id is the order of writing, which has to be that of the document: the main line
    // is expressed below by its position.
    dao::Recordset rs = f.db->snapshot("SELECT * FROM recipes WHERE id_card_recipes = ? ORDER BY id", {cutlet});
    QStringList lines;
    QList<qlonglong> ids;
    for (; !rs.eof(); rs.moveNext()) {
        ids << rs.value("id").toLongLong();
        // id_MainCard holds the id of another line of the same card, not of a card. It is turned
        // into that line's place counted from 1, so a variant of the first line shows 1 and a line
        // without a link 0. The id is looked up among the lines read so far, which works because a
        // main line stands before the lines that refer to it.
        const qlonglong main = rs.value("id_MainCard").toLongLong();
        // id_product holds the id of a card when isCard is set and that of a product otherwise.
        // The two kinds of id can be equal, so the text «соус» is used when both the flag and the
        // id fit.
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(rs.value("isCard").toBool() && rs.value("id_product").toLongLong() == sauce
                              ? QStringLiteral("соус")
                                                                       : rs.value("id_product").toString())
                     .arg(rs.value("isCard").toString(), rs.value("isComment").toString(),
                          rs.value("isVariant").toString())
                     .arg(main ? QString::number(ids.indexOf(main) + 1) : QStringLiteral("0"))
                     .arg(rs.value("comment").toString())
                     .arg(rs.value("brutto").toDouble())
                     .arg(rs.value("netto").toDouble());
    }
    const QString beef = QString::number(f.id("products", "pname", "Говядина"));
    const QString pork = QString::number(f.id("products", "pname", "Свинина"));
    const QString flour = QString::number(f.id("products", "pname", "Мука"));
    // The last line has no product block, but «Мука» is found by name in the database. Its
    // MainCard names the nested card, so it shows 3, the place of that card's line, like the
    // comment on it. Brutto and netto that are left out show as 0.
    QCOMPARE(lines, QStringList({beef + "|false|false|false|0||100.5|80",
                                 pork + "|false|false|true|1||90|70",          // a variant of the beef line
                                 "соус|true|false|false|0||0|50",              // the nested card
                                 "0|false|true|false|3|Подать отдельно|0|0",  // a comment on the nested card
                                 "0|false|true|false|0|Без пары|0|0",         // names nothing: linked to nothing
                                 flour + "|false|false|true|3||0|0"}));       // a variant of the nested card
    // These two fields are not part of the compared texts; the document writes the first as 1,25.
    QCOMPARE(f.value("SELECT brutto2 FROM recipes WHERE id = ?", {ids.first()}).toDouble(), 1.25);
    QCOMPARE(f.value("SELECT vih_kol FROM recipes WHERE id = ?", {ids.first()}).toDouble(), 2.0);
    // A line marked as a card by another text than "1" is a product line.
    QCOMPARE(f.value("SELECT isCard FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                     "WHERE c.cname = 'Компот' AND r.id_product = 0").toInt(), 0);
}

void TestCollectionImport::nestedCardNeverContainsItself()
{
    Fixture f;
    // Needed although no card has outputs: without a consumer type in the database the loader
    // stops before the first card.
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    import::PackageImportState state;
    import::ImportCollectionCards(
        *f.db,
        collection("<recipe><name>Соус</name>"
                   + ingredient("<name>Соус</name><isCard>1</isCard><netto>10</netto>") + "</recipe>"
                   + "<recipe><name>Гарнир</name><number>3</number>"
                   + ingredient("<name>Соус</name><isCard>1</isCard><netto>20</netto>") + "</recipe>"),
        state);
    // The garnish stands after the sauce, so the sauce is already written when its line looks for
    // it. That keeps the two cases apart: the same line content finds the card from outside and
    // not from within.
    const qlonglong sauce = f.id("card_recipes", "cname", "Соус");
    // The sauce would find itself: its line stays without a card; the
    // garnish finds the sauce.
    QCOMPARE(f.value("SELECT id_product FROM recipes WHERE id_card_recipes = ?", {sauce}).toLongLong(), 0);
    QCOMPARE(f.value("SELECT id_product FROM recipes WHERE id_card_recipes = ?", {f.id("card_recipes", "cname", "Гарнир")})
                 .toLongLong(),
             sauce);
}

void TestCollectionImport::cardLinkNeedsACardLine()
{
    // A product whose id equals the id of the card a comment and a variant
    // name: its product line is not the card's line.
    Fixture f;
    // The ids are set by hand so that the pepper's id_product and the sauce's card id are both
    // 500. A search for the main line by id_product alone, without asking for isCard, would link
    // both later lines to the pepper.
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    f.exec("INSERT INTO card_recipes (id, cname) VALUES (500, 'Соус')");
    f.exec("INSERT INTO products (id, pname) VALUES (500, 'Перец')");
    import::PackageImportState state;
    import::ImportCollectionCards(
        *f.db,
        collection("<recipe><name>Рагу</name>" + ingredient("<name>Перец</name><isCard>0</isCard><netto>5</netto>")
                   + ingredient("<isComment>1</isComment><MainCard>Соус</MainCard><comment>Отдельно</comment>")
                   + ingredient("<name>Перец</name><isVariant>1</isVariant><MainCard>Соус</MainCard>") + "</recipe>"),
        state);
    const qlonglong stew = f.id("card_recipes", "cname", "Рагу");
    // All three lines are written; a main card that has no line in the recipe costs a line its
    // link, not its place.
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id_card_recipes = ?", {stew}), 3);
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id_card_recipes = ? AND id_MainCard <> 0", {stew}), 0);
}

// Two products of one name: a line takes the first. Two cards of one name
// and number: a nested card line takes the one of its recipe number, the
// first of them without one.
void TestCollectionImport::namesOfSeveralRowsTakeTheirFirstMatch()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    // Both rows have the same name, and the cards below the same name and number too, so name and
    // number alone cannot choose between them. The ids are fixed to make the expected text exact.
    f.exec("INSERT INTO products (id, pname) VALUES (600, 'Перец'), (601, 'Перец')");
    f.exec("INSERT INTO card_recipes (id, cname, number, numrec) VALUES (700, 'Соус', '7', '1'), (701, 'Соус', '7', '2')");
    import::PackageImportState state;
    import::ImportCollectionCards(
        *f.db,
        collection("<recipe><name>Рагу</name>" + ingredient("<name>Перец</name><isCard>0</isCard><netto>5</netto>")
                   + ingredient("<name>Соус</name><isCard>1</isCard><Vloj_Number>7</Vloj_Number>"
                                "<Vloj_Numrec>2</Vloj_Numrec><netto>20</netto>")
                   + ingredient("<name>Соус</name><isCard>1</isCard><Vloj_Number>7</Vloj_Number><netto>30</netto>")
                   + "</recipe>"),
        state);
    const qlonglong stew = f.id("card_recipes", "cname", "Рагу");
    // The subquery puts the lines in the order of writing before they are joined. The pepper takes
    // 600, the lower of two; the line with recipe number 2 takes card 701; the line without one
    // takes the first sauce, 700.
    QCOMPARE(f.value("SELECT group_concat(id_product, ',') FROM (SELECT id_product FROM recipes "
                     "WHERE id_card_recipes = ? ORDER BY id)",
                     {stew})
                 .toString(),
             QStringLiteral("600,701,700"));
}

void TestCollectionImport::nothingToImportOrNoConsumerType()
{
    {
        // The database has no consumer type here either, but the message is about the file: the
        // loader looks for cards in the document before it looks at the database. The inner scope
        // ends this prompt script, so the second case starts with its own.
        Fixture f;
        PromptScript prompts;
        PackageImportState state;
        import::ImportCollectionCards(*f.db, collection(consumer("А", "")), state);
        QCOMPARE(prompts->texts(),
                 QStringList{"В файле нет данных о технологических картах. Заполнение технологических карт невозможно."});
    }
    Fixture f;  // cards, but no consumer type: one warning, no card
    PromptScript prompts;
    PackageImportState state;
    import::ImportCollectionCards(*f.db, collection(cardsBody()), state);
    QCOMPARE(prompts->texts(), QStringList{"База данных будет создана без данных о технологических картах."});
    // Later steps can read this flag to know that the cards were left out, since the loader
    // returns normally and throws nothing.
    QVERIFY(state.cardImportStopped);
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes"), 0);
    // The check comes before any writing: no product, which a card would bring along, is left
    // either.
    QCOMPARE(f.count("SELECT count(*) FROM products"), 0);
}

namespace {

// A soup whose entry holds each kind of number a card is written from, one
// of them replaced; then a tea that is sound.
QString soupAndTea(const QString &element, const QString &text)
{
    // Keys are the names of the elements, apart from pfat: the fat of the product, which would
    // otherwise clash with the fat of the card. With these values the soup is accepted, so a
    // refusal is due to the one value a row replaces.
    QHash<QString, QString> v{{"output1", "250"}, {"fat", "2"},      {"Ca", "1"},     {"brutto", "110"},
                              {"netto", "100"},   {"koef", "10"},    {"pfat", "0,5"}, {"plpris", "30"},
                              {"B1", "0,01"},     {"rule_okr", "2"}};
    // The operator adds a key it does not know and the soup stays sound, so a row with a misspelt
    // element would test nothing.
    v[element] = text;
    return "<recipe><name>Суп</name><number>2</number><weight><type>А</type><output1>" + v["output1"]
           + "</output1></weight><nutrition><fat>" + v["fat"] + "</fat><Ca>" + v["Ca"] + "</Ca></nutrition>"
           + ingredient("<name>Репа</name><isCard>0</isCard><isComment>0</isComment><brutto>" + v["brutto"]
                        + "</brutto><netto>" + v["netto"] + "</netto>"
                        + product("ящ", v["koef"], "Овощи",
                                  "<fat>" + v["pfat"] + "</fat><plpris>" + v["plpris"] + "</plpris><rule_okr>"
                                      + v["rule_okr"] + "</rule_okr><B1>" + v["B1"] + "</B1>"))
           + "</recipe><recipe><name>Чай</name><number>3</number><weight><type>А</type><output1>200</output1></weight>"
           + ingredient("<name>Вода</name><isCard>0</isCard><isComment>0</isComment><netto>200</netto>") + "</recipe>";
}

}  // namespace

// The field text tells where the value stood: the bare name for a field of the card or its
// outputs, the product in brackets for a line, «продукт» added for a field of the product and
// «единица» for the unit. The pfat rows therefore expect "fat (продукт «Репа»)".
void TestCollectionImport::valueBreakingTheRulesRefusesItsCard_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");  // of the refusal; empty: the card is written
    QTest::addColumn<QString>("shown");  // the value the refusal names, when not the text as written
    QTest::newRow("negative nutrient") << "fat" << "-1" << "fat" << "";
    // The largest double is about 1.8e308, so 1e309 cannot be held as a number at all. The report
    // then gives the text as written.
    QTest::newRow("nutrient past a double") << "fat" << "1e309" << "fat" << "";
    QTest::newRow("vitamin not a number") << "Ca" << "NaN" << "Ca" << "";
    QTest::newRow("negative output") << "output1" << "-250" << "output1" << "";
    QTest::newRow("negative brutto") << "brutto" << "-5" << "brutto («Репа»)" << "";
    QTest::newRow("infinite netto") << "netto" << "inf" << "netto («Репа»)" << "";
    QTest::newRow("negative product fat") << "pfat" << "-0,5" << "fat (продукт «Репа»)" << "";
    QTest::newRow("negative price") << "plpris" << "-100" << "plpris (продукт «Репа»)" << "";
    QTest::newRow("negative product vitamin") << "B1" << "-0,01" << "B1 (продукт «Репа»)" << "";
    // A factor has to be above 0, while a weight of 0 is accepted further down.
    QTest::newRow("unit factor 0") << "koef" << "0" << "koef (единица «ящ»)" << "";
    QTest::newRow("unit factor below 0") << "koef" << "-1000" << "koef (единица «ящ»)" << "";
    QTest::newRow("rounding digits past a double") << "rule_okr" << "1e400" << "rule_okr (продукт «Репа»)" << "";
    // A text that is no number is harmless for a weight, where it counts as 0, but refuses the
    // card for a factor, where 0 is not allowed.
    QTest::newRow("unit factor no number") << "koef" << "много" << "koef (единица «ящ»)" << "";
    // A number past what its field holds refuses the card, not the document.
    QTest::newRow("brutto past a single") << "brutto" << "1e300" << "brutto («Репа»)" << "1E+300";
    // The limit of the field is 2147483647, and 3e9 is 3000000000. Such a value was read as a
    // number before it was found too large, so the report shows the number as printed, not the
    // text of the document.
    QTest::newRow("output past a long") << "output1" << "3e9" << "output1" << "3000000000";
    // The largest single is about 3.4e38: 4e38 is still a good double but does not fit the column.
    QTest::newRow("nutrient past a single") << "fat" << "4e38" << "fat" << "4E+38";
    QTest::newRow("product fat past a single") << "pfat" << "1e39" << "fat (продукт «Репа»)" << "1E+39";
    // The amount goes to the column quantity of the vitamin table, so this refusal names that
    // column and puts B1 in the brackets. The negative amount above is reported under B1 itself.
    QTest::newRow("product vitamin past a single") << "B1" << "1e300" << "quantity (B1, продукт «Репа»)" << "1E+300";
    QTest::newRow("rounding digits past a long") << "rule_okr" << "1e10" << "rule_okr (продукт «Репа»)" << "10000000000";
    // Texts that are no number leave their field at 0; 0 is a weight too,
    // and a negative rounding digit rounds to tens.
    QTest::newRow("no number") << "brutto" << "abc" << "" << "";
    // Guards the lower bound: below 0 is refused, 0 itself is not.
    QTest::newRow("zero netto") << "netto" << "0" << "" << "";
    QTest::newRow("rounding to tens") << "rule_okr" << "-1" << "" << "";
}

// Loads a soup with one value replaced and a sound tea after it. Refusing is the matter of one
// card: it has to leave no trace of the soup, be reported once and let the load go on to the tea.
void TestCollectionImport::valueBreakingTheRulesRefusesItsCard()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Fixture f;
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    import::ImportReport report;
    PackageImportState state;
    // The loader writes its refusals into the report through this pointer, so the report has to
    // live until the load is over.
    state.refused = &report;
    import::ImportCollectionCards(*f.db, collection(soupAndTea(element, text)), state);

    // The tea stands after the soup, so its card and its output show that the load went on past
    // the refusal.
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes WHERE cname = 'Чай'"), 1);
    QCOMPARE(f.count("SELECT count(*) FROM output o JOIN card_recipes c ON c.id = o.id_card_recipe WHERE c.cname = 'Чай'"), 1);
    const bool refused = !field.isEmpty();
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes WHERE cname = 'Суп'"), refused ? 0 : 1);
    // Nothing the soup would have brought stays: its product, unit, group,
    // vitamin amounts and lines go with it.
    QCOMPARE(f.count("SELECT count(*) FROM products WHERE pname = 'Репа'"), refused ? 0 : 1);
    QCOMPARE(f.count("SELECT count(*) FROM ed_izmer WHERE ename = 'ящ'"), refused ? 0 : 1);
    QCOMPARE(f.count("SELECT count(*) FROM product_group WHERE pname = 'Овощи'"), refused ? 0 : 1);
    QCOMPARE(f.count("SELECT count(*) FROM vitamin_quantity"), refused ? 0 : 1);
    // The tea has one line, «Вода», which is always written; the soup adds «Репа» when it is
    // accepted.
    QCOMPARE(f.count("SELECT count(*) FROM recipes"), refused ? 1 : 2);
    QCOMPARE(report.refused, refused ? 1 : 0);
    if (!refused)
        return;
    QCOMPARE(report.reasons.first().where, QStringLiteral("Технологическая карта «Суп»"));
    QCOMPARE(report.reasons.first().field, field);
    // An empty shown means the report repeats the text of the document; the rows with a number too
    // large for its field give the printed number instead.
    QCOMPARE(report.reasons.first().value, shown.isEmpty() ? text : shown);
    QVERIFY(report.text().startsWith(QStringLiteral("Не импортировано строк: 1.\nТехнологическая карта «Суп», поле \"")));
}

// A refused card takes the category, product, unit and group it added with
// it; the next card naming them adds them again and refers to those rows.
void TestCollectionImport::whatARefusedCardAddedIsAddedAgain()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (shname) VALUES ('А')");
    // The cards differ in name and brutto alone, so both name the same category, product, unit and
    // group, and the second depends on what the first left.
    auto card = [](const QString &name, const QString &brutto) {
        return "<recipe><name>" + name + "</name><type>Первые</type><weight><type>А</type><output1>250</output1>"
               "</weight>"
               + ingredient("<name>Репа</name><isCard>0</isCard><isComment>0</isComment><brutto>" + brutto + "</brutto>"
                            + product("ящ", "10", "Овощи"))
               + "</recipe>";
    };
    import::ImportReport report;
    PackageImportState state;
    state.refused = &report;
    import::ImportCollectionCards(*f.db, collection(card("Суп", "-5") + card("Рагу", "50")), state);
    QCOMPARE(report.refused, 1);
    // The join works through ids. An id remembered from the refused card would name a row that is
    // gone, the join would find nothing and the count would be 0.
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes c JOIN type_meal t ON t.id = c.id_type_meal "
                     "WHERE c.cname = 'Рагу' AND t.tname = 'Первые'"),
             1);
    QCOMPARE(f.count("SELECT count(*) FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                     "JOIN products p ON p.id = r.id_product JOIN ed_izmer u ON u.id = p.id_ed_izmer "
                     "JOIN product_group g ON g.id = p.id_product_group "
                     "WHERE c.cname = 'Рагу' AND p.pname = 'Репа' AND u.ename = 'ящ' AND g.pname = 'Овощи'"),
             1);
    // Exactly one: the row the refused card added is gone and the next card added its own.
    QCOMPARE(f.count("SELECT count(*) FROM products WHERE pname = 'Репа'"), 1);
}

namespace {

// A null menu name or day leaves the element out, while an empty text would write it empty. meal,
// category and card are ready markup and may be empty to leave that part out.
QString planLine(const QString &menuName, const QString &day, const QString &meal, const QString &category,
                 const QString &card)
{
    QString line = QStringLiteral("<planStr>");
    if (!menuName.isNull())
        line += QStringLiteral("<type_menu_Name>%1</type_menu_Name>").arg(menuName);
    if (!day.isNull())
        line += QStringLiteral("<day><dname>%1</dname></day>").arg(day);
    line += meal + category + card;
    return line + QStringLiteral("</planStr>");
}

// The recipe number is left out when empty. A search without it takes a card by name and number,
// whatever its recipe number.
QString cards(const QString &name, const QString &number, const QString &numrec = {})
{
    QString out = QStringLiteral("<cards><cname>%1</cname><number>%2</number>").arg(name, number);
    if (!numrec.isEmpty())
        out += QStringLiteral("<numrec>%1</numrec>").arg(numrec);
    return out + QStringLiteral("</cards>");
}

// Menu types, a category and cards as the earlier loaders leave them.
void planFixture(Fixture &f)
{
    // Three menu types share one name and differ by season, so the season text of a plan line has
    // to decide. The one with season 1 is added first and is what a line without a season finds.
    f.exec("INSERT INTO type_menu (tname, sezon) VALUES ('Школа', 1)");
    f.exec("INSERT INTO type_menu (tname, sezon) VALUES ('Школа', 5)");
    f.exec("INSERT INTO type_menu (tname, sezon) VALUES ('Школа', 8)");
    f.exec("INSERT INTO type_meal (tname) VALUES ('Супы')");
    f.exec("INSERT INTO eating (ename, time) VALUES ('Обед', '12:00:00')");
    f.exec("INSERT INTO card_recipes (cname, number, numRec) VALUES ('Борщ', '1', '10')");
    // The name holds double quotes, which a look-up has to carry through unharmed.
    f.exec("INSERT INTO card_recipes (cname, number, numRec) VALUES ('Каша \"Дружба\"', '2', '')");
    f.exec("INSERT INTO card_recipes (cname, number) VALUES ('Чай', 'б/н')");
}

}  // namespace

// Twelve plan lines, of which four become dishes. A line needs a menu type of the database, a meal
// or a category, and a card that is found. What is missing decides what remains: without a menu
// type nothing is written, while without a card the day and the meal are still made.
void TestCollectionImport::planMenus()
{
    Fixture f;
    planFixture(f);
    const qlonglong winter = f.value("SELECT id FROM type_menu WHERE sezon = 5").toLongLong();
    // Gives 13:00 for a meal the fixture has at 12:00, to show that a known meal keeps its time.
    const QString lunch = "<eating><ename>Обед</ename><time>13:00</time></eating>";
    const QString breakfast = "<eating><ename>Завтрак</ename><time>08:30:00</time></eating>";
    // In lower case, while the database has «Супы»: the category is found without regard to case.
    const QString soups = "<type_meal><tname>супы</tname></type_meal>";
    // The first, second, third and eighth lines are placed. The third gives no recipe number and
    // still finds «Борщ», which has 10; the seventh gives 11 and finds none. The last four lines
    // lack a menu type and are the ones told to the user.
    const QString body =
        "<plans>"
        + planLine("Школа Сезон: (зимний)", "День 1", lunch, soups, cards("Борщ", "1", "10"))
        + planLine("Школа Сезон: (зимний)", "День 1", breakfast, {}, cards("Каша \"Дружба\"", "2"))
        + planLine("Школа Сезон: (зимний)", "День 2", "<eating><ename>Полдник</ename><time></time></eating>", {},
                   cards("Борщ", "1"))
        + planLine("Школа Сезон: (зимний)", "День 2", "<eating><ename>Ужин</ename></eating>", {},
                   "<cards><cname>Чай</cname></cards>")  // no number: "б/н" is not asked for
        + planLine("Школа Сезон: (зимний)", "День 2", lunch, {},
                   "<cards><number>1</number></cards>")  // names no dish: not the previous line's
        + planLine("Школа Сезон: (зимний)", "День 3", {}, "<type_meal><tname>Нет такой</tname></type_meal>",
                   cards("Борщ", "1"))  // neither meal nor category
        + planLine("Школа Сезон: (зимний)", "День 3", lunch, {}, cards("Борщ", "1", "11"))  // no such card
        + "</plans><plans>"
        // The day before the menu type: the line is read whole first.
        + "<planStr><day><dname>День 4</dname></day><type_menu_Name>Школа Сезон: (зимний)</type_menu_Name>" + lunch
        + cards("Чай", "б/н") + "</planStr>"
        // Menu types the database lacks: no day, meal or dish of theirs.
        + planLine("ШколаСезон: (зимний)", "День 9", "<eating><ename>Второй ужин</ename></eating>", {},
                   cards("Борщ", "1"))  // no blank: no menu type
        + planLine("Лагерь", "День 1", lunch, {}, cards("Борщ", "1"))
        + planLine("Лагерь", "День 2", lunch, {}, cards("Чай", "б/н"))
        + planLine({}, "День 5", lunch, {}, cards("Чай", "б/н"))  // names none
        + "</plans>";
    PackageImportState state;
    import::ImportCollectionPlans(*f.db, collection(body), state);

    // Days are made under their menu type and reused; meals are found or added.
    QCOMPARE(f.count("SELECT count(*) FROM days WHERE id_type_menu = ?", {winter}), 4);
    QCOMPARE(f.count("SELECT count(*) FROM days WHERE id_type_menu NOT IN (SELECT id FROM type_menu)"), 0);
    // «День 1» to «День 4». «День 3» is there although neither of its lines places a dish; «День
    // 9» and «День 5» are not, as their lines have no menu type.
    QCOMPARE(f.count("SELECT count(*) FROM days"), 4);
    QCOMPARE(f.value("SELECT time FROM eating WHERE ename = 'Обед'").toTime(), QTime(12, 0));
    QCOMPARE(f.value("SELECT time FROM eating WHERE ename = 'Завтрак'").toTime(), QTime(8, 30));
    QVERIFY(f.value("SELECT time FROM eating WHERE ename = 'Полдник'").isNull());
    // «Обед» from before, then «Завтрак», «Полдник» and «Ужин». «Ужин» stays although its dish was
    // not found, while «Второй ужин» belongs to a line without a menu type and is not added.
    QCOMPARE(f.count("SELECT count(*) FROM eating"), 4);

    // These are inner joins, so a dish whose day, meal or card did not exist would be missing from
    // the list. The category is shown as stored, 0 when the line has none.
    dao::Recordset rs = f.db->snapshot(
        "SELECT d.dname || '|' || e.ename || '|' || p.id_type_meal || '|' || c.cname AS line FROM plan_menu p "
        "JOIN days d ON d.id = p.id_day JOIN eating e ON e.id = p.id_eating "
        "JOIN card_recipes c ON c.id = p.id_card_recipes ORDER BY p.id");
    QStringList planned;
    for (; !rs.eof(); rs.moveNext())
        planned << rs.value("line").toString();
    const QString soupsId = QString::number(f.id("type_meal", "tname", "Супы"));
    QCOMPARE(planned, QStringList({"День 1|Обед|" + soupsId + "|Борщ", "День 1|Завтрак|0|Каша \"Дружба\"",
                                   "День 2|Полдник|0|Борщ", "День 4|Обед|0|Чай"}));
    // The lines left out are told, each menu type once.
    QCOMPARE(state.skippedPlans.menuTypes, QStringList({"ШколаСезон: (зимний)", "Лагерь", ""}));
    // One line for «ШколаСезон», two for «Лагерь» and one without a name. The lines whose dish
    // could not be found under a known menu type are not counted.
    QCOMPARE(state.skippedPlans.lines, 4);
    QCOMPARE(state.skippedPlans.text(),
             QStringLiteral("План-меню загружены не для всех типов меню: в базе данных нет типов меню "
                            "«ШколаСезон: (зимний)», «Лагерь», (без названия). Строк плана-меню пропущено: 4."));
}

// season is the season of the menu type the day ends up under, and 0 stands for a line that is
// left out. «зимний» gives 5 and «осенне-зимний» gives 1; any other text in the brackets, even
// «Зимний» with a capital letter, falls through to 8.
void TestCollectionImport::planMenuSeasons_data()
{
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<int>("season");
    QTest::newRow("winter") << "Школа Сезон: (зимний)" << 5;
    QTest::newRow("summer-autumn shows as 8") << "Школа Сезон: (летне-осенний)" << 8;
    QTest::newRow("any other season text") << "Школа Сезон: (круглый год)" << 8;
    QTest::newRow("autumn-winter") << "Школа Сезон: (осенне-зимний)" << 1;
    QTest::newRow("no season: the first of the name") << "Школа" << 1;
    QTest::newRow("season text is exact") << "Школа Сезон: (Зимний)" << 8;
    QTest::newRow("no such menu type") << "Лагерь" << 0;
}

// The meal is named by an e element here and by ename in planMenus. A line with neither meal nor
// category places no dish, so the dish counted below also shows that this form is read.
void TestCollectionImport::planMenuSeasons()
{
    QFETCH(QString, menuName);
    QFETCH(int, season);
    Fixture f;
    planFixture(f);
    PackageImportState state;
    import::ImportCollectionPlans(*f.db, collection("<plans>" + planLine(menuName, "День 1", "<eating><e>Обед</e></eating>",
                                                                             {}, cards("Борщ", "1")) + "</plans>"),
                                  state);
    // 0 would be read for a day without its menu type, so the counts that follow are needed to
    // show that no day was made.
    QCOMPARE(f.value("SELECT coalesce(m.sezon, 0) FROM days d LEFT JOIN type_menu m ON m.id = d.id_type_menu").toInt(),
             season);
    // A menu type the database lacks: no day and no dish.
    QCOMPARE(f.count("SELECT count(*) FROM days"), season ? 1 : 0);
    QCOMPARE(f.count("SELECT count(*) FROM plan_menu"), season ? 1 : 0);
    QCOMPARE(state.skippedPlans.lines, season ? 0 : 1);
}

// The plan lines of a menu type whose consumer types the regime leaves out
// are left out without a word (the database needs no plan of it); a menu
// type no left-out consumer type names, or another season of one, is told.
void TestCollectionImport::plansOfMenuTypesTheRegimeLeavesOut()
{
    Fixture f;
    PackageImportState state;
    // Only «Ш» is wanted, so «Л» and with it «Лагерь» of season 1 are left out of the database.
    state.packageEntityNames = QStringList{"Ш"};
    const QString lunch = QStringLiteral("<eating><e>Обед</e></eating>");
    // The consumer types have to be loaded first, because «Школа» gets into the menu types there.
    // Lines two and three fit the left-out «Лагерь», by its season or by the bare name, and are
    // dropped silently. The summer line means season 8, not 1, and «Санаторий» is named by no
    // consumer type: these two are told.
    const QDomDocument d = collection(
        consumer("Ш", menu("Школа", "1")) + consumer("Л", menu("Лагерь", "1")) + "<plans>"
        + planLine("Школа Сезон: (осенне-зимний)", "День 1", lunch, {}, cards("Борщ", "1"))
        + planLine("Лагерь Сезон: (осенне-зимний)", "День 1", lunch, {}, cards("Борщ", "1"))
        + planLine("Лагерь", "День 2", lunch, {}, cards("Борщ", "1"))
        + planLine("Лагерь Сезон: (летний)", "День 3", lunch, {}, cards("Борщ", "1"))
        + planLine("Санаторий", "День 1", lunch, {}, cards("Борщ", "1")) + "</plans>");
    import::ImportCollectionConsumerTypes(*f.db, d, state);
    import::ImportCollectionPlans(*f.db, d, state);
    QCOMPARE(state.skippedPlans.menuTypes, QStringList({"Лагерь Сезон: (летний)", "Санаторий"}));
    QCOMPARE(state.skippedPlans.lines, 2);
    QCOMPARE(f.count("SELECT count(*) FROM type_menu WHERE tname = 'Лагерь'"), 0);
    // The day of «Школа». The database has no «Борщ» in this test, so the day is made without a
    // dish.
    QCOMPARE(f.count("SELECT count(*) FROM days"), 1);
}

// With the switch off the plan is not read at all: the line names a menu type and a card that
// exist and would be placed otherwise. «Обед» from the fixture stays the one meal and «Ужин» is
// not added.
void TestCollectionImport::plansNotWanted()
{
    Fixture f;
    planFixture(f);
    PackageImportState state;
    state.fillPlanMenus = false;
    import::ImportCollectionPlans(
        *f.db, collection("<plans>" + planLine("Школа", "День 1", "<eating><e>Ужин</e></eating>", {}, cards("Борщ", "1")) + "</plans>"),
        state);
    QCOMPARE(f.count("SELECT count(*) FROM days"), 0);
    QCOMPARE(f.count("SELECT count(*) FROM eating"), 1);
    QCOMPARE(f.count("SELECT count(*) FROM plan_menu"), 0);
}

// loader chooses the function: 0 the consumer types, 1 the cards, 2 the plans. In every row a
// sound entry stands before the damaged one, so something has been written by the time the error
// comes and has to be taken back. entity is how the message has to begin.
void TestCollectionImport::damagedDocumentChangesNothing_data()
{
    QTest::addColumn<int>("loader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("entity");
    const QString tooLong(300, QChar(0x0416));
    // Sixty characters are already too many for the name of a consumer type; the other rows use
    // all 300.
    QTest::newRow("consumer type") << 0 << consumer("А", menu("Меню", "1")) + consumer(tooLong.left(60), "")
                                   << "Тип питающихся";
    QTest::newRow("menu type") << 0 << consumer("А", menu("Меню", "1")) + consumer("Б", menu(tooLong, "1"))
                               << "Тип меню";
    QTest::newRow("card") << 1 << cardsBody() + "<recipe><name>" + tooLong + "</name></recipe>"
                          << "Технологическая карта";
    // The long text is in a line of the card, and the message names the card it belongs to. All
    // cards before it were good, which makes this the load with the most to take back.
    QTest::newRow("line of the last card")
        << 1
        << cardsBody() + "<recipe><name>Рагу</name>" + ingredient("<name>Соль</name><comment>" + tooLong + "</comment>")
               + "</recipe>"
        << "Технологическая карта «Рагу»";
    // The first line has already added a day, the meal «Ужин» and a dish when the second fails on
    // its day.
    QTest::newRow("plan day") << 2
                              << "<plans>" + planLine("Школа", "День 1", "<eating><e>Ужин</e></eating>", {}, cards("Борщ", "1"))
                                     + planLine("Школа", tooLong, "<eating><e>Ужин</e></eating>", {}, cards("Борщ", "1"))
                                     + "</plans>"
                              << "День плана-меню";
}

void TestCollectionImport::damagedDocumentChangesNothing()
{
    QFETCH(int, loader);
    QFETCH(QString, body);
    QFETCH(QString, entity);
    Fixture f;
    planFixture(f);
    // Without a consumer type the cards loader would stop with a warning instead of reaching the
    // damaged entry, and no error would come.
    f.exec("INSERT INTO type_eating (shname) VALUES ('Ст.школьники')");
    f.exec("INSERT INTO products (pname) VALUES ('Мука')");
    // Taken after the rows above are in, so it is the state the failed load has to return to.
    const QString before = dbtest::dump(*f.db);
    PackageImportState state;
    const QDomDocument d = collection(body);
    QString message;
    // If a loader throws nothing, the message stays empty and the check of its beginning fails, so
    // a load that wrongly succeeds is noticed too.
    try {
        if (loader == 0)
            import::ImportCollectionConsumerTypes(*f.db, d, state);
        else if (loader == 1)
            import::ImportCollectionCards(*f.db, d, state);
        else
            import::ImportCollectionPlans(*f.db, d, state);
    } catch (const dao::Error &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(entity), qPrintable(message));
    QVERIFY2(message.contains("не более"), qPrintable(message));  // says which field is too small
    // Comparing whole dumps finds leftovers of the sound entries without naming the tables a
    // loader may write to.
    QCOMPARE(dbtest::dump(*f.db), before);
}

namespace {

// The recipe-collection document of the package the program carries.
QDomDocument carriedCollection()
{
    // The result of the parse is not looked at here; a document that could not be read stays null,
    // which the caller checks before it goes on.
    QDomDocument document;
    document.setContent(packagetest::carriedCollectionBytes());
    return document;
}

}  // namespace

// The collection the program carries loads whole: every card, every nested
// card found, every planned dish placed.
void TestCollectionImport::carriedCollectionLoadsWhole()
{
    // The three loads build on each other: the cards need the consumer types for their outputs,
    // and the plans need the menu types of the first load and the cards of the second. In another
    // order the outputs or the planned dishes would be missing.
    const QDomDocument d = carriedCollection();
    QVERIFY2(!d.isNull(), "the program carries no collection document");
    Fixture f;
    PackageImportState state;  // every consumer type of the collection
    import::ImportCollectionConsumerTypes(*f.db, d, state);
    import::ImportCollectionCards(*f.db, d, state);
    import::ImportCollectionPlans(*f.db, d, state);

    const QDomElement root = d.documentElement();
    // The expected numbers are counted in the document itself, so they follow a change of the
    // collection. The search covers all levels below the root.
    const int consumers = root.elementsByTagName("type_eating").size();
    const int recipes = root.elementsByTagName("recipe").size();
    const int planned = root.elementsByTagName("planStr").size();
    QVERIFY(consumers > 0 && recipes > 0 && planned > 0);
    QCOMPARE(f.count("SELECT count(*) FROM type_eating"), consumers);
    QCOMPARE(f.count("SELECT count(*) FROM type_eating WHERE id_type_menu = 0"), 0);
    QCOMPARE(f.count("SELECT count(*) FROM card_recipes"), recipes);
    // 0 is what a line keeps when its product or nested card is not found.
    QCOMPARE(f.count("SELECT count(*) FROM recipes WHERE id_product = 0"), 0);
    // Holds because every recipe of the collection gives an output for every consumer type in it.
    // A collection with gaps would need another count.
    QCOMPARE(f.count("SELECT count(*) FROM output"), recipes * consumers);
    // Each plan line has to end as one dish; a line whose card or meal was not found would lower
    // the count.
    QCOMPARE(f.count("SELECT count(*) FROM plan_menu"), planned);
    QCOMPARE(f.count("SELECT count(*) FROM days WHERE id_type_menu = 0"), 0);
    QCOMPARE(state.skippedPlans.lines, 0);
}

#include "tst_import_collection.moc"
QTEST_MAIN(TestCollectionImport)
