// The card editor's model: loading, the two lists, the save with its checks
// and its one transaction, the copy, and the deletion of lines.

#include "cards/cardmodel.h"
#include "cardsfixture.h"
#include "core/appstate.h"
#include "core/mainwindow.h"
#include "db/dbfixture.h"
#include "support/fulldisk.h"

#include <QtTest/QTest>

#include <sqlite3.h>

using cards::CardEditorModel;
using cards::CardOpenRequest;
using prompts::Answer;
namespace field = cards::cardfield;

// Drives the card editor's model without widgets, against a real SQLite database, and checks both
// what the model reports and what SQL finds in the tables afterwards. The usual path is fixture,
// model, load, setters, then save, delete or close. A load request starting with 0 makes a new
// card in the category given next, while a positive id opens a stored one. The script answers the
// questions the model asks, so an answer has to be queued before the call that raises its
// question. Functions ending in _data feed rows to the test of the same name, which runs once per
// row.
class TestCardModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test function, so the install has run before
    // any test here opens a database.
    void initTestCase() { fulldisk::install(); }
    void newCardSavesCompositionPerHundredGrams();
    void gramsMustBeWholeAndPositive_data();
    void gramsMustBeWholeAndPositive();
    void nameCheckIgnoresCyrillicCase();
    void rawTreatmentLocksTheLosses();
    void failedWriteLeavesNothingAndNewCardStaysNew();
    void failingDiskLeavesTheCardUnsaved_data();
    void failingDiskLeavesTheCardUnsaved();
    void dishPickerCardGetsItsOutput();
    void copyAsksForNameNotNumberAndCopiesOnce();
    void copyRelinksAlternativesByLine();
    void nestedCardContentsAreScaled();
    void outputText_data();
    void outputText();
    void outputsGroupedByMenuType();
    void deletingOutputsSkipsOneInUse();
    void deletingMainLineWithAlternativesIsRefused();
    void deletionRecalculationShowsTheNewCost();
    void closingQuestions();
    void rescaleTakesWholeGramsOnly_data();
    void rescaleTakesWholeGramsOnly();
    void deletionStatusFollowsTheAnswer();
};

// The heat-loss boxes are locked while "Без обработки" is the treatment.
void TestCardModel::rawTreatmentLocksTheLosses()
{
    cardstest::Fixture f;
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 2}));
    // The field is looked up by its caption, so the test does not depend on its position. The
    // check below also rejects index 0, not just a negative "not found".
    const int treatment = m.fieldIndexByCaption(QStringLiteral("Вид обработки"));
    QVERIFY(treatment > 0);
    // Choices are given by row id: in the fixture's type_culinary, 2 is "Без обработки" and 1 is
    // "Варка". Going back to 1 must release the lock, so the lock has to follow the current choice
    // and not merely be set once.
    m.setHeaderChoice(treatment, 2);
    QVERIFY(m.lossesLocked());
    m.setHeaderChoice(treatment, 1);
    QVERIFY(!m.lossesLocked());
}

// Amounts are typed for the weight in the grams box but stored twice: as typed in the _vih
// columns, and converted to 100 g in the plain ones. The test follows one amount through a save, a
// second save and a reload into another model.
void TestCardModel::newCardSavesCompositionPerHundredGrams()
{
    cardstest::Fixture f;
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 2}));
    QCOMPARE(m.caption(), QStringLiteral("Технологическая карта: Новая карта *"));
    QCOMPARE(m.headerChoice(field::Category), 2);
    // Calcium has ispCard = 0 in the fixture and gets no field. Vitamin C therefore sits at index
    // 4, right after the fixed fields 0 to 3, and the calls below rely on that index.
    QCOMPARE(m.nutrientFields().size(), 5);  // four fixed and vitamin C
    m.setHeaderText(field::Number, QStringLiteral("12"));
    m.setHeaderText(field::Name, QStringLiteral("Сок т.м."));
    // Typing a name does not rename the window: until the first save the caption stays "Новая
    // карта *", even with several fields changed.
    QCOMPARE(m.caption(), QStringLiteral("Технологическая карта: Новая карта *"));  // one marker
    m.setGrams(QStringLiteral("50"));
    // The decimal separator is a comma here, and the reloaded amounts below are expected in the
    // same form.
    m.setComposition(0, QStringLiteral("3,5"));
    m.setComposition(4, QStringLiteral("3,5"));
    m.setLoss(4, QString());
    const quint64 writes = f.db->writeCount();
    QVERIFY(m.save());
    QVERIFY(f.db->writeCount() > writes);  // the open lists reload
    QVERIFY(m.cardId() > 0);
    QCOMPARE(m.caption(), QStringLiteral("Технологическая карта: Сок т.м."));

    dao::Recordset r = f.db->snapshot(QStringLiteral("SELECT * FROM card_recipes WHERE id = ?"), {m.cardId()});
    QCOMPARE(r.value(QStringLiteral("cname")).toString(), QStringLiteral("Сок т.м."));
    QCOMPARE(r.value(QStringLiteral("id_type_meal")).toInt(), 2);
    // 3.5 g in a 50 g portion is 3.5 * 100 / 50 = 7.0 per 100 g. The typed 3.5 and its weight of
    // 50 are kept beside it, so the editor can show the card again exactly as entered.
    QCOMPARE(r.value(QStringLiteral("protein")).toDouble(), 7.0);
    QCOMPARE(r.value(QStringLiteral("protein_vih")).toDouble(), 3.5);
    QCOMPARE(r.value(QStringLiteral("vih")).toInt(), 50);
    dao::Recordset v = f.db->snapshot(QStringLiteral("SELECT * FROM card_vitamin WHERE id_card_recipes = ?"), {m.cardId()});
    // Only the vitamin marked for cards gets a row. Its amounts follow the same rule as protein:
    // kol is per 100 g, kol_vih is for the saved weight.
    QCOMPARE(v.recordCount(), 1);
    QCOMPARE(v.value(QStringLiteral("kol")).toDouble(), 7.0);
    QCOMPARE(v.value(QStringLiteral("kol_vih")).toDouble(), 3.5);
    QCOMPARE(v.value(QStringLiteral("vih")).toInt(), 50);
    // The loss box was emptied above, and an empty loss is stored as NULL, which keeps "not given"
    // distinct from a loss of 0.
    QVERIFY(v.value(QStringLiteral("kolpr")).isNull());

    // Saved again: the vitamin rows are replaced, not added, and a reload
    // shows the amounts in the saved weight.
    QVERIFY(m.save());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_vitamin")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 1);
    CardEditorModel again(*f.db);
    QVERIFY(again.load({m.cardId(), 0}));
    QCOMPARE(again.grams(), QStringLiteral("50"));
    QCOMPARE(again.composition(0), QStringLiteral("3,5"));
    QCOMPARE(again.composition(4), QStringLiteral("3,5"));
    // Filling the fields from the database must not count as an edit, or a card that was merely
    // opened would ask about changes on closing.
    QVERIFY(!again.modified());
}

// The rows break the rule in different ways: "0,5" and "150,5" are positive but not whole, "0" and
// "-5" are whole but not positive, and the empty and "abc" rows hold no number at all.
void TestCardModel::gramsMustBeWholeAndPositive_data()
{
    QTest::addColumn<QString>("grams");
    QTest::newRow("half") << QStringLiteral("0,5");
    QTest::newRow("fraction") << QStringLiteral("150,5");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("negative") << QStringLiteral("-5");
}

// Number and name are filled in first, so the weight is the one thing left to refuse. A refusal
// has to show the message, send the focus to the grams box and leave no row and no card id behind.
void TestCardModel::gramsMustBeWholeAndPositive()
{
    QFETCH(QString, grams);
    cardstest::Fixture f;
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 1}));
    m.setHeaderText(field::Number, QStringLiteral("1"));
    m.setHeaderText(field::Name, QStringLiteral("Щи"));
    m.setGrams(grams);
    QVERIFY(!m.save());
    QCOMPARE(f.prompts->lastText(),
             QStringLiteral("Укажите количество грамм отличное от нуля в поле \"Химический состав на:\"!"));
    QCOMPARE(m.focus().area, cards::FocusTarget::Grams);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 0);
    QCOMPARE(m.cardId(), 0);
}

// The stored and the typed name differ in letter case alone. SQLite's own case-insensitive
// comparison folds just ASCII letters, so a plain NOCASE or LIKE check would miss this pair.
void TestCardModel::nameCheckIgnoresCyrillicCase()
{
    cardstest::Fixture f;
    f.addCard(QStringLiteral("Борщ \"Домашний\""), QStringLiteral("5"));
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 1}));
    // The number differs from the stored card's 5, so the name is the only clash and one answer
    // per save is enough.
    m.setHeaderText(field::Number, QStringLiteral("6"));
    m.setHeaderText(field::Name, QStringLiteral("БОРЩ \"ДОМАШНИЙ\""));
    // A repeated name is a warning, not a ban. "Нет" stops the save and puts the focus on the
    // name; "Да" lets the same model store a second card with that name.
    f.prompts->expect(Answer::No);
    QVERIFY(!m.save());
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Значение \"БОРЩ \"ДОМАШНИЙ\"\" поля \"Наименование\" уже имеется в "
                                                   "другой строке справочника. Продолжить сохранение?"));
    QCOMPARE(m.focus().index, field::Name);
    f.prompts->expect(Answer::Yes);
    QVERIFY(m.save());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 2);
}

// The card row and its vitamin rows must be saved together or not at all. After a failure the
// model must also still regard the card as new: if it kept an id from the undone insert, the next
// save would try to update a row that does not exist.
void TestCardModel::failedWriteLeavesNothingAndNewCardStaysNew()
{
    cardstest::Fixture f;
    // The trigger aborts every insert into card_vitamin. No vitamin amount is typed in this test,
    // yet the save still fails, so a vitamin row is written even for an untouched field.
    f.exec("CREATE TRIGGER refuse_vitamin BEFORE INSERT ON card_vitamin BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 1}));
    m.setHeaderText(field::Number, QStringLiteral("1"));
    m.setHeaderText(field::Name, QStringLiteral("Каша"));
    QVERIFY(!m.save());
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
    // Zero rows here means that the card row, if already inserted, was rolled back together with
    // the refused vitamin row.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 0);
    QCOMPARE(m.cardId(), 0);
    QVERIFY(m.modified());
    QVERIFY(!m.saveSucceeded());

    f.exec("DROP TRIGGER refuse_vitamin");
    QVERIFY(m.save());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 1);
    // Vitamin rows must carry the id the card received in this save. A row with id 0 would belong
    // to no card.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_vitamin WHERE id_card_recipes = 0")), 0);
}

void TestCardModel::failingDiskLeavesTheCardUnsaved_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("full disk") << SQLITE_FULL;
    QTest::newRow("write error") << SQLITE_IOERR_WRITE;
}

// A disk that fills up or fails at any one of the save's writes: the save
// says so once, naming the disk or the file, the database keeps the card as
// it was, and the same editor saves it once the disk works again.
void TestCardModel::failingDiskLeavesTheCardUnsaved()
{
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.db"));
    int card = 0;
    QString before;
    {
        // The block closes the fixture before the loop starts. What outlives it is the vacuumed
        // file, the card's id and a dump of the rows for comparison after each failed save.
        cardstest::Fixture f;
        card = f.addCard(QStringLiteral("Суп"), QStringLiteral("7"));
        f.addLine(card, 1, 100, 80);
        f.db->execute(QStringLiteral("VACUUM INTO ?"), {source});
        before = dbtest::rowsDump(*f.db);
    }
    const QString path = dir.filePath(QStringLiteral("failing.db"));
    int failedRuns = 0;
    // The loop has no upper bound because the number of writes in a save is not fixed here. Each
    // pass lets the failure strike one write later, on a fresh copy of the source, and the loop
    // ends once the save finishes without being struck.
    for (int write = 0;; ++write) {
        auto db = fulldisk::freshCopy(source, path);
        QVERIFY(db);
        PromptScript prompts;
        CardEditorModel m(*db);
        QVERIFY(m.load({card, 0}));
        m.setHeaderText(field::Name, QStringLiteral("Суп овощной"));
        m.setGrams(QStringLiteral("250"));
        m.setComposition(0, QStringLiteral("4,5"));
        bool saved = false;
        QString escaped;
        const bool struck = fulldisk::onFailingDisk(write, code, [&] { saved = m.save(); }, &escaped);
        // The save has to turn a disk error into a message and a false result. An exception
        // getting out of it fails the test.
        QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("write %1: the error left the save: %2").arg(write).arg(escaped)));
        const QString where = QStringLiteral("write %1").arg(write);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // A struck write does not have to spoil the save. If the save still reports success it
        // must have shown no message, and the loop goes on to the next write; success with nothing
        // struck means that all its writes have been tried.
        if (saved) {
            QVERIFY2(prompts->texts().isEmpty(), qPrintable(where + ": " + prompts->texts().join(" / ")));
            if (!struck)
                break;
            continue;
        }
        ++failedRuns;
        const QStringList told = prompts->texts();
        QVERIFY2(told.size() == 1, qPrintable(where + ": " + told.join(" / ")));
        QVERIFY2(told.first().startsWith(QStringLiteral("Возникла ошибка при сохранении данных: данные не сохранены. "))
                         && fulldisk::saysTheDiskOrFile(told.first(), path),
                 qPrintable(where + ": " + told.first()));
        // The message alone proves little: the rows must equal the dump taken before the edit, so
        // a half-written change is caught as well.
        QVERIFY2(dbtest::rowsDump(*db) == before, qPrintable(where));
        // This save runs outside onFailingDisk and on the same model, so the typed values must
        // have survived the failure.
        QVERIFY2(m.save(), qPrintable(where));
        QCOMPARE(db->scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {card}).toString(),
                 QStringLiteral("Суп овощной"));
    }
    // Guards against an empty pass: if the failure never struck, the loop would end at once with
    // nothing tested.
    QVERIFY(failedRuns > 3);
}

// A card opened with this request also gets an output row for consumer type 2, the last value of
// the request, with output1 = 0. The row must be added once, not on every save.
void TestCardModel::dishPickerCardGetsItsOutput()
{
    cardstest::Fixture f;
    CardEditorModel m(*f.db);
    CardOpenRequest request{0, 1, false, true, 2};
    QVERIFY(m.load(request));
    m.setHeaderText(field::Number, QStringLiteral("1"));
    m.setHeaderText(field::Name, QStringLiteral("Каша"));
    QVERIFY(m.save());
    QVERIFY(m.save());  // a second save adds nothing
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM output WHERE id_card_recipe = ? AND id_type_eating = 2 "
                                    "AND output1 = 0"),
                     {m.cardId()}),
             1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM output")), 1);
}

// Saving a copy stores a new card along with the source's ingredient lines and outputs. Afterwards
// the model is an ordinary editor of that new card, so later saves must update it.
void TestCardModel::copyAsksForNameNotNumberAndCopiesOnce()
{
    cardstest::Fixture f;
    const int source = f.addCard(QStringLiteral("Суп"), QStringLiteral("7"));
    f.addLine(source, 1, 50, 40);
    f.exec(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, 1, 200)"), {source});
    CardEditorModel m(*f.db);
    QVERIFY(m.load({source, 0, true}));
    // A copy counts as changed straight after loading, since nothing of it is stored yet.
    QVERIFY(m.modified());
    f.prompts->expect(Answer::Yes);  // the unchanged name
    QVERIFY(m.save());
    // The number 7 is repeated too, but just one question may appear, and it must be about the
    // name.
    QCOMPARE(f.prompts->texts().size(), 1);
    QVERIFY(f.prompts->lastText().contains(QStringLiteral("поля \"Наименование\"")));
    const int copy = m.cardId();
    QVERIFY(copy != source);
    // With the copy flag still set, the next save would duplicate the lines and outputs again.
    QVERIFY(!m.isCopy());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?"), {copy}), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM output WHERE id_card_recipe = ?"), {copy}), 1);

    // Saved again after a change: the copy is updated, nothing is copied again.
    m.setHeaderText(field::Name, QStringLiteral("Суп новый"));
    QVERIFY(m.save());
    QCOMPARE(m.cardId(), copy);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 2);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?"), {copy}), 1);
    QCOMPARE(f.value(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {copy}).toString(),
             QStringLiteral("Суп новый"));
}

// An alternative points to its main line through id_MainCard, so the copied links must lead to the
// copied lines. Both main lines hold product 1, which means that matching by product could not
// tell them apart.
void TestCardModel::copyRelinksAlternativesByLine()
{
    // Two lines of one product, each with its own alternative.
    cardstest::Fixture f;
    const int source = f.addCard(QStringLiteral("Рагу"), QStringLiteral("3"));
    const int first = f.addLine(source, 1, 30, 25);
    const int second = f.addLine(source, 1, 60, 50);
    f.addLine(source, 2, 31, 26, first, true);
    f.addLine(source, 3, 61, 51, second, true);
    CardEditorModel m(*f.db);
    QVERIFY(m.load({source, 0, true}));
    m.setHeaderText(field::Name, QStringLiteral("Рагу 2"));
    QVERIFY(m.save());
    dao::Recordset r = f.db->snapshot(
        QStringLiteral("SELECT a.id_product AS alt, m.brutto AS mainBrutto FROM recipes a JOIN recipes m "
                       "ON m.id = a.id_MainCard WHERE a.id_card_recipes = ? AND m.id_card_recipes = ? ORDER BY a.id"),
        {m.cardId(), m.cardId()});
    // The query wants both the alternative and its main line inside the copy. A link still
    // pointing at a line of the source would drop out of the join and lower the count.
    QCOMPARE(r.recordCount(), 2);
    QCOMPARE(r.value(QStringLiteral("alt")).toInt(), 2);
    // The gross weight identifies the main line: carrot belongs to the 30 g line, onion to the 60
    // g one.
    QCOMPARE(r.value(QStringLiteral("mainBrutto")).toDouble(), 30.0);
    r.moveNext();
    QCOMPARE(r.value(QStringLiteral("alt")).toInt(), 3);
    QCOMPARE(r.value(QStringLiteral("mainBrutto")).toDouble(), 60.0);

    // The list shows each alternative right after its own line.
    const QVector<cards::IngredientRow> rows = cards::ingredientRows(*f.db, m.cardId());
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1].mark, QStringLiteral("или"));
    QCOMPARE(rows[1].name, QStringLiteral("Морковь"));
    QCOMPARE(rows[3].name, QStringLiteral("Лук"));
}

// A dish line may stand for another card. The list then shows a bold heading for that card,
// followed by its contents scaled to the amount used.
void TestCardModel::nestedCardContentsAreScaled()
{
    cardstest::Fixture f;
    const int inner = f.addCard(QStringLiteral("Соус томатный"), QStringLiteral("12"));
    f.exec(QStringLiteral("UPDATE card_recipes SET numrec = '345' WHERE id = ?"), {inner});
    f.addLine(inner, 2, 12.345, 10);
    const int dish = f.addCard(QStringLiteral("Котлета"), QStringLiteral("1"));
    f.addLine(dish, 1, 20, 15);
    // With isCard set, id_product holds the id of the inner card, not of a product.
    f.addLine(dish, inner, 0, 50, 0, false, true);
    const QVector<cards::IngredientRow> rows = cards::ingredientRows(*f.db, dish);
    QCOMPARE(rows.size(), 3);
    // The heading takes the first word of the card's name, its number, and numrec in brackets.
    QCOMPARE(rows[1].name, QStringLiteral("Соус №12 (345):"));
    QVERIFY(rows[1].bold);
    QCOMPARE(rows[1].netto, QStringLiteral("50"));
    QCOMPARE(rows[2].name, QStringLiteral("      >Морковь"));
    // Card lines count as per 100 g, so 50 g of sauce takes half of each: 12.345 * 50 / 100 =
    // 6.1725, shown as "6,17", and 10 * 50 / 100 = 5.
    QCOMPARE(rows[2].brutto, QStringLiteral("6,17"));
    QCOMPARE(rows[2].netto, QStringLiteral("5"));
    // Lines from the inner card have line id 0, since they are not lines of this dish and cannot
    // be deleted from it.
    QCOMPARE(rows[2].lineId, 0);
    QCOMPARE(cards::ingredientRows(*f.db, 0).size(), 0);
}

// Trailing zeros are dropped, but a zero between two amounts stays to keep the third in its place:
// 100, 0, 20 gives "100/0/20". With all three zero, a single "0" remains.
void TestCardModel::outputText_data()
{
    QTest::addColumn<int>("o1");
    QTest::addColumn<int>("o2");
    QTest::addColumn<int>("o3");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 150 << 0 << 0 << QStringLiteral("150");
    QTest::newRow("two") << 100 << 20 << 0 << QStringLiteral("100/20");
    QTest::newRow("gap") << 100 << 0 << 20 << QStringLiteral("100/0/20");
    QTest::newRow("none") << 0 << 0 << 0 << QStringLiteral("0");
}

void TestCardModel::outputText()
{
    QFETCH(int, o1);
    QFETCH(int, o2);
    QFETCH(int, o3);
    QFETCH(QString, text);
    QCOMPARE(cards::outputText(o1, o2, o3), text);
}

// Each menu type gives a heading row followed by its consumer types. "Сад" comes before "Ясли"
// although its id is higher, so the groups do not follow the ids.
void TestCardModel::outputsGroupedByMenuType()
{
    cardstest::Fixture f;
    const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
    f.exec(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2) VALUES "
                          "(?, 1, 150, 0), (?, 2, 100, 20), (?, 3, 250, 0)"),
           {dish, dish, dish});
    const QVector<cards::OutputRow> rows = cards::outputRows(*f.db, dish);
    // Consumer type 3 is not on allowance and is left out.
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows[0].heading);
    QCOMPARE(rows[0].name, QStringLiteral("Сад"));
    QCOMPARE(rows[1].output, QStringLiteral("100/20"));
    QCOMPARE(rows[2].name, QStringLiteral("Ясли"));
    QCOMPARE(rows[3].name, QStringLiteral("1-3"));
    QCOMPARE(rows[3].output, QStringLiteral("150"));
}

// An output is in use when the dish is planned on a day of the menu type its consumer type belongs
// to. Outputs 11 and 13 belong to menu type 1 and can go; 12 belongs to type 2, where the dish is
// planned.
void TestCardModel::deletingOutputsSkipsOneInUse()
{
    cardstest::Fixture f;
    const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (4, 'Школа', 'Шк', -1, 1)");
    f.exec(QStringLiteral("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES "
                          "(11, ?, 1, 150), (12, ?, 2, 100), (13, ?, 4, 200)"),
           {dish, dish, dish});
    // The dish is planned for menu type 2 (consumer type 2).
    f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'Понедельник', 2)");
    f.exec(QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (1, 1, ?)"), {dish});
    CardEditorModel m(*f.db);
    QVERIFY(m.load({dish, 0}));
    f.prompts->expect(Answer::Yes);  // delete the selected lines?
    f.prompts->expect(Answer::Yes);  // delete an output?
    f.prompts->expect(Answer::Yes);  // the second refused: go on with the rest?
    // The first argument picks the list: false for outputs, true for ingredients. Ids and names
    // run in parallel, the names being needed for the messages. Output 13 comes after the refused
    // 12, which shows that the deletion carries on.
    const std::optional<int> deleted = m.deleteLines(false, {11, 12, 13},
                                                     {QStringLiteral("1-3"), QStringLiteral("3-7"), QStringLiteral("Шк")});
    QCOMPARE(deleted.value_or(-1), 2);
    QVERIFY(f.prompts->allAnswered());
    QVERIFY(f.prompts->texts().contains(QStringLiteral(
        "Невозможно удалить выход \"3-7\", так как блюдо используется в плане-меню.\r\n\r\nУдалить остальные выделенные строки?")));
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM output")), 1);
    QVERIFY(m.modified());
}

// Deleting a main line while an alternative points to it would leave a dangling link, so it is
// refused. The order of the ids matters: once the alternative has gone, the main line can go in
// the same call.
void TestCardModel::deletingMainLineWithAlternativesIsRefused()
{
    cardstest::Fixture f;
    const int dish = f.addCard(QStringLiteral("Рагу"), QStringLiteral("1"));
    const int main = f.addLine(dish, 1, 30, 25);
    const int alt = f.addLine(dish, 2, 30, 25, main, true);
    CardEditorModel m(*f.db);
    QVERIFY(m.load({dish, 0}));
    f.prompts->expect(Answer::Yes);  // delete the selected lines?
    f.prompts->expect(Answer::Yes);  // the main line refused: go on with the rest?
    // Nothing is deleted: the main line is refused and id 0 is no line of this dish. The result is
    // 0, not empty, because the user did agree; value_or(-1) keeps the two cases apart.
    QCOMPARE(m.deleteLines(true, {main, 0}, {QStringLiteral("Картофель"), QStringLiteral("      >Лук")}).value_or(-1), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM recipes")), 2);
    f.prompts->expect(Answer::Yes);
    QCOMPARE(m.deleteLines(true, {alt, main}, {QStringLiteral("Морковь"), QStringLiteral("Картофель")}).value_or(-1), 2);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM recipes")), 0);
}

// Deleting an ingredient and agreeing to the recalculation stores the new
// planned cost; the header shows it, and saving the card keeps it.
void TestCardModel::deletionRecalculationShowsTheNewCost()
{
    cardstest::Fixture f;
    f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (901, 'кг', 1000)");
    f.exec("UPDATE products SET plpris = 50, id_ed_izmer = 901 WHERE id = 1");
    f.exec("UPDATE products SET plpris = 200, id_ed_izmer = 901 WHERE id = 2");
    const int dish = f.addCard(QStringLiteral("Рагу"), QStringLiteral("1"));
    // The stored 25 matches the two lines: 100 g at 50 per 1000 g is 5, and 100 g at 200 per 1000
    // g is 20.
    f.exec(QStringLiteral("UPDATE card_recipes SET cost = 25, protein = 3, fat = 1, carbohyd = 10 WHERE id = ?"), {dish});
    f.addLine(dish, 1, 100, 80);
    const int carrot = f.addLine(dish, 2, 100, 80);
    CardEditorModel m(*f.db);
    QVERIFY(m.load({dish, 0}));
    QCOMPARE(m.headerText(field::Cost), QStringLiteral("25"));
    f.prompts->expect(Answer::Yes);  // delete the selected line?
    QCOMPARE(m.deleteLines(true, {carrot}, {QStringLiteral("Морковь")}).value_or(-1), 1);
    f.prompts->expect(Answer::Yes);  // recalculate the composition?
    f.prompts->expect(Answer::Yes);  // recalculate the cost?
    m.offerRecalculationAfterDeletion(2, QDate(2024, 3, 1));
    QVERIFY(f.prompts->allAnswered());
    // Only the potato is left: 100 / 1000 * 50 = 5. The gross weight counts here, as the net 80 g
    // would give 4.
    QCOMPARE(f.value(QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), {dish}).toDouble(), 5.0);
    QCOMPARE(m.headerText(field::Cost), QStringLiteral("5"));
    // The save writes the header's cost back. A header still showing 25 would overwrite the new
    // value.
    QVERIFY(m.save());
    QCOMPARE(f.value(QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), {dish}).toDouble(), 5.0);
}

void TestCardModel::closingQuestions()
{
    cardstest::Fixture f;
    // A new card closed at once: the changes question; "Нет" writes nothing.
    CardEditorModel fresh(*f.db);
    QVERIFY(fresh.load({0, 1}));
    f.prompts->expect(Answer::No);
    // "Нет" to the changes question lets the window close, whereas "Нет" to the ingredients
    // question further down keeps it open.
    QVERIFY(fresh.mayClose(0, 0));
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM card_recipes")), 0);

    // A stored card opened and closed untouched asks nothing.
    const int dish = f.addCard(QStringLiteral("Плов *"), QStringLiteral("1"));
    CardEditorModel stored(*f.db);
    QVERIFY(stored.load({dish, 0}));
    // The star marks unsaved changes, so one in the card's own name is left out of the caption;
    // the space before it stays.
    QCOMPARE(stored.caption(), QStringLiteral("Технологическая карта: Плов "));
    QVERIFY(stored.mayClose(0, 0));
    // The one text is still the question from the first model. This card has no lines either, but
    // it was not created in this editor and raises no question about ingredients.
    QVERIFY(f.prompts->texts().size() == 1);

    // Saved without lines: only the ingredients question; "Нет" stays open.
    CardEditorModel made(*f.db);
    QVERIFY(made.load({0, 1}));
    made.setHeaderText(field::Number, QStringLiteral("9"));
    made.setHeaderText(field::Name, QStringLiteral("Компот"));
    QVERIFY(made.save());
    f.prompts->expect(Answer::No);
    QVERIFY(!made.mayClose(0, 0));
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Вы не внесли данные об ингредиентах. Закрыть окно?"));
    f.prompts->expect(Answer::Yes);
    QVERIFY(made.mayClose(0, 0));
}

// "Пересчитать" scales the stored amounts to whole grams only: a fraction,
// 0 or letters are refused with a message and the boxes keep their amounts.
void TestCardModel::rescaleTakesWholeGramsOnly_data()
{
    QTest::addColumn<QString>("grams");
    QTest::addColumn<QString>("protein");  // shown afterwards
    // 3.5 at 50 g is stored as 7 per 100 g, so 200 g shows 7 * 200 / 100 = 14. In the refused rows
    // the box keeps 3,5.
    QTest::newRow("200") << QStringLiteral("200") << QStringLiteral("14");
    QTest::newRow("half") << QStringLiteral("0,5") << QStringLiteral("3,5");
    QTest::newRow("fraction") << QStringLiteral("150,5") << QStringLiteral("3,5");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("3,5");
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("3,5");
}

void TestCardModel::rescaleTakesWholeGramsOnly()
{
    QFETCH(QString, grams);
    QFETCH(QString, protein);
    cardstest::Fixture f;
    CardEditorModel m(*f.db);
    QVERIFY(m.load({0, 2}));
    m.setHeaderText(field::Number, QStringLiteral("12"));
    m.setHeaderText(field::Name, QStringLiteral("Сок"));
    m.setGrams(QStringLiteral("50"));
    m.setComposition(0, QStringLiteral("3,5"));
    QVERIFY(m.save());
    // Clears the texts gathered so far, so the comparison at the end sees just what the rescale
    // itself says.
    f.prompts->clear();
    m.setGrams(grams);
    // The expected protein also tells whether the row is a valid one: a value other than 3,5 means
    // the rescale should succeed without a message.
    const bool whole = protein != QStringLiteral("3,5");
    QCOMPARE(m.rescaleToGrams(), whole);
    QCOMPARE(m.composition(0), protein);
    QCOMPARE(f.prompts->texts(),
             whole ? QStringList{} : QStringList{QStringLiteral("Введите целое число. Здесь можно вводить только цифры!")});
}

// "Идет удаление строк..." is shown once the user has said "Да" to the
// deletion, never while the question is still open or after "Нет".
void TestCardModel::deletionStatusFollowsTheAnswer()
{
    cardstest::Fixture f;
    const int dish = f.addCard(QStringLiteral("Рагу"), QStringLiteral("1"));
    const int line = f.addLine(dish, 1, 30, 25);
    CardEditorModel m(*f.db);
    QVERIFY(m.load({dish, 0}));
    core::setStatusText(QStringLiteral("Готово"));
    f.prompts->expect(Answer::No);
    // Refusing the question returns an empty result, not 0, and the status text set above must
    // still be there.
    QVERIFY(!m.deleteLines(true, {line}, {QStringLiteral("Картофель")}));
    QCOMPARE(core::statusText(), QStringLiteral("Готово"));
    f.prompts->expect(Answer::Yes);
    QCOMPARE(m.deleteLines(true, {line}, {QStringLiteral("Картофель")}).value_or(-1), 1);
    QCOMPARE(core::statusText(), QStringLiteral("Идет удаление строк..."));
}

// Runs the tests with a QCoreApplication and no GUI, so the model has to work without widgets. The
// moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCardModel)
#include "tst_cards_cardmodel.moc"
