// The product card's model: the save with its checks, the vitamin rows in
// the same transaction, the copy and the name check.

#include "cards/productmodel.h"
#include "cardsfixture.h"
#include "core/appstate.h"
#include "core/options.h"
#include "core/widgets/listview.h"
#include "editor/roweditormodel.h"
#include "editor/rowsave.h"
#include "lists/listcontroller.h"
#include "platform/settings.h"

#include <QtTest/QTest>

using cards::ProductEditorModel;
using prompts::Answer;
namespace field = cards::productfield;

namespace {

// Fills the required fields of a new product.
void fillNew(ProductEditorModel &m, const QString &name)
{
    // Group 1 and unit 1 are the rows that prepare() inserts, so prepare() has to run before the
    // model is loaded and filled.
    m.setChoice(field::Group, 1);
    m.setText(field::Name, name);
    m.setChoice(field::Unit, 1);
    m.setText(field::ShelfLife, QStringLiteral("5"));
    m.setChoice(field::ShelfLifeUnit, 2);
    m.setChoice(field::Rounding, 3);
}

void prepare(cardstest::Fixture &f)
{
    // The tests compare the row count of this table with 0, 1 or 2, which holds only if it starts
    // empty.
    f.exec("DELETE FROM products");  // the card tests' products are not needed here
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи')");
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    // Fourteen vitamins: the composition runs onto a second page.
    for (int i = 3; i <= 14; ++i)
        f.exec(QStringLiteral("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (?, ?, ?, 0)"),
               {i, QStringLiteral("Элемент %1").arg(i), QStringLiteral("E%1").arg(i)});
}

}  // namespace

// Each test builds its own Fixture with a database and scripted prompts, calls prepare(), and
// drives a ProductEditorModel without a window. load() takes the product id, the group for a new
// product and a copy flag: (0, 1, false) starts a new product in group 1, (10, 0, true) copies
// product 10, and (id, 0, false) edits a stored one. The outcome is then read from the tables, the
// prompts and the model's focus and caption.
class TestProductModel : public QObject {
    Q_OBJECT

private slots:
    void newProductWithVitaminsOnSecondPage();
    void copyNeedsAnotherName_data();
    void copyNeedsAnotherName();
    void refusedValues_data();
    void refusedValues();
    void negativeCompositionIsRefused();
    void failingVitaminWriteRollsBack();
    void untouchedCardsWriteNothing();
    void noListFollowsANewCardAfterAProductSave();
};

void TestProductModel::newProductWithVitaminsOnSecondPage()
{
    cardstest::Fixture f;
    prepare(f);
    ProductEditorModel m(*f.db);
    QVERIFY(m.load(0, 1, false));
    QCOMPARE(m.caption(), QStringLiteral("Продукт: Новый продукт"));
    // Four nutrients come first, then the fourteen vitamins: 4 + 14 = 18.
    QCOMPARE(m.compositionFields().size(), 18);
    // The inedible share starts filled in, which is why fillNew() can leave it out.
    QCOMPARE(m.text(field::Inedible), QStringLiteral("0"));
    fillNew(m, QStringLiteral("Свёкла"));
    m.setText(field::PlannedPrice, QStringLiteral("12,5"));
    m.setComposition(0, QStringLiteral("1,5"));
    m.setComposition(16, QStringLiteral("0,25"));  // the 17th box, on page 2
    // The question comes up inside save(), so its answer must be queued before the call.
    f.prompts->expect(Answer::No);                  // open the norms?
    QVERIFY(m.save());
    QVERIFY(m.productId() > 0);
    // The caption keeps "Новый продукт" after the save although the product is now named; the
    // absent asterisk tells that no change is pending.
    QCOMPARE(m.caption(), QStringLiteral("Продукт: Новый продукт"));
    QCOMPARE(m.savedGroupId(), 1);  // handed back to the list, which moves to the group
    dao::Recordset p = f.db->snapshot(QStringLiteral("SELECT * FROM products WHERE id = ?"), {m.productId()});
    QCOMPARE(p.value(QStringLiteral("pname")).toString(), QStringLiteral("Свёкла"));
    QCOMPARE(p.value(QStringLiteral("plpris")).toDouble(), 12.5);
    QCOMPARE(p.value(QStringLiteral("protein")).toDouble(), 1.5);
    // Box 16 is the vitamin with id 13: indexes 0 to 3 are nutrients, so index 4 is vitamin 1 and
    // index 16 is vitamin 13.
    QCOMPARE(f.value(QStringLiteral("SELECT quantity FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = 13"),
                     {m.productId()})
                 .toDouble(),
             0.25);

    // Saved again: still exactly one row per vitamin, the value updated.
    ProductEditorModel again(*f.db);
    // A second model reads the stored product, so the value below comes from the database and not
    // from what the first model holds.
    QVERIFY(again.load(m.productId(), 0, false));
    QCOMPARE(again.composition(16), QStringLiteral("0,25"));
    again.setComposition(16, QStringLiteral("0,5"));
    f.prompts->expect(Answer::No);
    QVERIFY(again.save());
    // Vitamins left empty get a row as well. Had the second save inserted afresh, this count would
    // be 28 while the distinct count below stayed 14, so both are needed.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM vitamin_quantity")), 14);
    QCOMPARE(f.count(QStringLiteral("SELECT count(DISTINCT id_vitamin) FROM vitamin_quantity")), 14);
    QCOMPARE(f.value(QStringLiteral("SELECT quantity FROM vitamin_quantity WHERE id_vitamin = 13")).toDouble(), 0.5);
}

void TestProductModel::copyNeedsAnotherName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("unchanged") << QStringLiteral("Морковь") << QStringLiteral("Морковь")
                               << QStringLiteral("Значение \"Морковь\" поля \"Наименование\" уже имеется в другой "
                                                 "строке справочника. Измените введенное значение.");
    // The name check must ignore case in Cyrillic too. SQLite's built-in NOCASE folds ASCII
    // letters only and would let this name through.
    QTest::newRow("letter case") << QStringLiteral("Морковь") << QStringLiteral("МОРКОВЬ")
                                 << QStringLiteral("Значение \"МОРКОВЬ\" поля \"Наименование\" уже имеется в другой "
                                                   "строке справочника. Измените введенное значение.");
    // Quotes inside the value appear doubled in the message, while the name is still compared as
    // typed.
    QTest::newRow("double quote") << QStringLiteral("Сок \"Добрый\"") << QStringLiteral("сок \"добрый\"")
                                  << QStringLiteral("Значение \"сок \"\"добрый\"\"\" поля \"Наименование\" уже имеется "
                                                    "в другой строке справочника. Измените введенное значение.");
}

void TestProductModel::copyNeedsAnotherName()
{
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    cardstest::Fixture f;
    prepare(f);
    // The source row has its required fields filled, so the copy's save fails on the name and on
    // nothing else.
    f.exec(QStringLiteral("INSERT INTO products (id, pname, id_product_group, id_ed_izmer, time_storage, time_period, "
                          "rule_okr, protein, fat, carbohyd) VALUES (10, ?, 1, 1, 3, 2, 3, 1, 1, 1)"),
           {source});
    ProductEditorModel m(*f.db);
    QVERIFY(m.load(10, 0, true));
    // A copy counts as modified from the start, as it has no row of its own yet.
    QVERIFY(m.modified());
    m.setText(field::Name, typed);
    QVERIFY(!m.save());
    QCOMPARE(f.prompts->lastText(), message);
    // The model names the field to correct, so that a window can put the cursor there.
    QCOMPARE(m.focusField(), field::Name);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 1);

    m.setText(field::Name, typed + QStringLiteral(" 2"));
    f.prompts->expect(Answer::No);
    QVERIFY(m.save());
    // The copy gets a new id; together with the unchanged name of row 10 below, this shows that
    // the source was not overwritten.
    QVERIFY(m.productId() != 10);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 2);
    QCOMPARE(f.value(QStringLiteral("SELECT pname FROM products WHERE id = 10")).toString(), source);
}

void TestProductModel::refusedValues_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative shelf life") << int(field::ShelfLife) << QStringLiteral("-3");
    QTest::newRow("letters as shelf life") << int(field::ShelfLife) << QStringLiteral("abc");
    // A comma fraction is a good price, as 12,5 is in the first test, but shelf life takes whole
    // numbers.
    QTest::newRow("a fraction as shelf life") << int(field::ShelfLife) << QStringLiteral("12,5");
    QTest::newRow("letters as price") << int(field::PlannedPrice) << QStringLiteral("дорого");
    QTest::newRow("letters as VAT") << int(field::Vat) << QStringLiteral("много");
    QTest::newRow("negative inedible share") << int(field::Inedible) << QStringLiteral("-5");
    // A negative number is a refusal in save(), whereas FieldPanel::checkNumber() shows a message
    // and lets it pass.
    QTest::newRow("negative planned price") << int(field::PlannedPrice) << QStringLiteral("-100");
    QTest::newRow("negative VAT") << int(field::Vat) << QStringLiteral("-1");
}

void TestProductModel::refusedValues()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    cardstest::Fixture f;
    prepare(f);
    ProductEditorModel m(*f.db);
    QVERIFY(m.load(0, 1, false));
    fillNew(m, QStringLiteral("Репа"));
    // Set after fillNew(), which would otherwise put 5 back into the shelf life. With the other
    // fields valid, the refusal can come from this one alone.
    m.setText(field, text);
    QVERIFY(!m.save());
    QCOMPARE(m.focusField(), field);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Значение \"%1\" поля \"%2\" не корректно. Измените введенное значение.")
                                        .arg(text, m.fields().at(field).caption));
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 0);
}

// A negative vitamin or nutrient, optional as each is, is refused by its name.
void TestProductModel::negativeCompositionIsRefused()
{
    cardstest::Fixture f;
    prepare(f);
    ProductEditorModel m(*f.db);
    QVERIFY(m.load(0, 1, false));
    fillNew(m, QStringLiteral("Репа"));
    // Index 17 of 18, the vitamin with id 14, so a check that stopped at the nutrients or at the
    // first page would miss it.
    const int last = m.compositionFields().size() - 1;
    m.setComposition(last, QStringLiteral("-3"));
    QVERIFY(!m.save());
    // Composition boxes have an index of their own, apart from focusField(), which counts the
    // card's main fields.
    QCOMPARE(m.focusComposition(), last);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Значение \"-3\" поля \"%1\" не корректно. Измените введенное значение.")
                                        .arg(m.compositionFields().at(last).caption));
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 0);
}

void TestProductModel::failingVitaminWriteRollsBack()
{
    cardstest::Fixture f;
    prepare(f);
    // The trigger fails the insert for vitamin 14 alone, so other writes of the same save can
    // already have succeeded and must be undone. It fires although no composition was typed, since
    // empty vitamins are written too.
    f.exec("CREATE TRIGGER refuse_quantity BEFORE INSERT ON vitamin_quantity WHEN NEW.id_vitamin = 14 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    ProductEditorModel m(*f.db);
    QVERIFY(m.load(0, 1, false));
    fillNew(m, QStringLiteral("Редис"));
    QVERIFY(!m.save());
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM vitamin_quantity")), 0);
    // The id must return to 0 with the rollback. If the model kept the id of the undone row, the
    // next save would take the product for a stored one.
    QCOMPARE(m.productId(), 0);
    QVERIFY(m.caption().endsWith(QLatin1Char('*')));

    f.exec("DROP TRIGGER refuse_quantity");
    f.prompts->expect(Answer::No);
    // The same model is saved again without refilling: the failed attempt must keep the typed
    // values and the modified state.
    QVERIFY(m.save());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 1);
}

void TestProductModel::untouchedCardsWriteNothing()
{
    cardstest::Fixture f;
    prepare(f);
    // An empty new card confirmed at once: nothing written, nothing asked.
    ProductEditorModel fresh(*f.db);
    QVERIFY(fresh.load(0, 1, false));
    // save() succeeds although required fields are empty, because an untouched card skips the
    // checks as well as the writing.
    QVERIFY(fresh.save());
    QCOMPARE(fresh.productId(), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM vitamin_quantity")), 0);
    QVERIFY(f.prompts->texts().isEmpty());

    // An untouched copy closes without the question.
    f.exec("INSERT INTO products (id, pname, id_product_group) VALUES (10, 'Морковь', 1)");
    ProductEditorModel copy(*f.db);
    QVERIFY(copy.load(10, 0, true));
    // A fresh copy reports modified() in copyNeedsAnotherName, so that state alone must not bring
    // up the question on closing.
    QVERIFY(copy.mayClose());
    QVERIFY(f.prompts->texts().isEmpty());
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM products")), 1);
}

// A new technological card saved in the row editor, then a product saved:
// the recipes list, activated again later, restores its own category and
// stands on the row the user chose, never on the new card (nothing of the
// card's save is left behind for a later list to act on).
void TestProductModel::noListFollowsANewCardAfterAProductSave()
{
    cardstest::Fixture f;
    prepare(f);
    f.addCard(QStringLiteral("Борщ"), QStringLiteral("1"));
    const int soup = f.addCard(QStringLiteral("Уха"), QStringLiteral("2"));

    editor::EditorContext c = editor::EditorContext::forKind(core::kind::TechCards);
    editor::RowEditorModel card(*f.db, c);
    QVERIFY(card.load());
    // Picks an item by its id, since setCurrentIndex() takes a position in the list. If no item
    // has the id, the field stays as it was.
    auto choose = [&card](int field, int id) {
        const QList<core::ComboItem> &items = card.field(field).items;
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).itemData == id)
                card.setCurrentIndex(field, i);
    };
    choose(1, 1);
    card.setText(2, QStringLiteral("3"));
    card.setText(3, QStringLiteral("Щи"));
    choose(5, 1);
    choose(6, 1);
    for (int i : {9, 10, 11, 12})  // protein, fat, carbohydrates, calories per 100 g
        card.setText(i, QStringLiteral("1"));
    // Saving the card asks for a typed value, so the input is queued before SaveRow() runs.
    f.prompts->expectInput(QStringLiteral("250"));
    QCOMPARE(editor::SaveRow(*f.db, card, core::ProgramOptions{}), editor::SaveResult::Saved);
    // The new card's id is handed back in this model's own result, where a list opened later does
    // not look.
    QVERIFY(card.result().newCardId > 0);

    ProductEditorModel product(*f.db);
    QVERIFY(product.load(0, 1, false));
    fillNew(product, QStringLiteral("Свёкла"));
    f.prompts->expect(Answer::No);  // open the norms?
    QVERIFY(product.save());

    settings::setValue(QStringLiteral("User"), QStringLiteral("DG4"), QStringLiteral("1"));  // "Супы"
    lists::ListController recipes(core::kind::Recipes, f.db.get());
    recipes.open(QDate(2024, 3, 10), QTime(10, 0, 0));
    recipes.ref();  // as the window's showing does
    QCOMPARE(recipes.filterEntries().at(recipes.filterIndex()).text, QStringLiteral("Супы"));
    // "Борщ", "Уха" and the new "Щи": the new card is in the category shown, so the list could
    // wrongly move to it, and the last check has something to catch.
    QCOMPARE(recipes.masterModel()->rowCount(), 3);
    recipes.selectMasterRow(recipes.masterModel()->rowOfId(soup));
    recipes.masterClicked();
    // Leaving and activating the list again makes it restore its position, the moment at which a
    // leftover id from the card's save would take effect.
    recipes.deactivate();
    recipes.activate(QTime(10, 0, 5));
    QCOMPARE(recipes.masterRowId(recipes.currentMasterRow()), qlonglong(soup));
}

QTEST_MAIN(TestProductModel)
#include "tst_cards_productmodel.moc"
