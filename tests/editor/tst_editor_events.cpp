// What the row editor does while a row is typed in: numbers checked on
// leaving a box, sums with VAT, sell-by dates, the lookups that follow a
// combo choice, the modes of a recipe line, the quantities of a
// menu-requirement cell, focus and the exact-or-interval options.

#include "core/catalogue.h"
#include "editor/roweditormodel.h"
#include "editor/rowevents.h"
#include "editorfixture.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using editor::EditorContext;
using editor::RowEditorModel;
using editor::RowEvents;

namespace {

// The date is fixed at 15 March 2024, so no test depends on the day it runs. A rowId left at 0
// opens the editor without a stored row, as for a new line; tests of a stored row pass its id from
// the fixture or from an insert.
EditorContext ctx(int kind, int rowId = 0, bool copy = false)
{
    // Context members that are not set here keep their defaults. Tests that need a grouping, a
    // parent or a preset product change the returned copy before they build the model from it.
    EditorContext c;
    c.kind = kind;
    c.currentRowId = rowId;
    c.copyFlag = copy;
    c.today = QDate(2024, 3, 15);
    return c;
}

// Reduces a combo list to its visible texts in list order, so one comparison checks the content,
// the count and the order of a refilled list.
QStringList texts(const QList<core::ComboItem> &items)
{
    QStringList out;
    for (const core::ComboItem &i : items)
        out << i.text;
    return out;
}

// Searches by the id behind an entry, not by its text, because two entries may show the same
// words. The first match wins, and an id that is not in the list gives -1.
int indexOfItem(const editor::FieldState &f, int itemData)
{
    for (int k = 0; k < f.items.size(); ++k)
        if (f.items.at(k).itemData == itemData)
            return k;
    return -1;
}

// The user picks the entry with this id in the named combo box.
void choose(RowEditorModel &m, RowEvents &ev, QStringView name, int itemData)
{
    const int field = m.fieldIndex(name);
    // A failing QVERIFY2 returns from this helper only, and the calling slot runs on. The check
    // stands before field() so that a misspelt box name is reported by name and its negative index
    // is not used.
    QVERIFY2(field >= 0, qPrintable(name.toString()));
    // The index is set before the click is reported, so the handler finds the new choice in the
    // model. An id missing from the list arrives here as -1, which means nothing is chosen.
    m.setCurrentIndex(field, indexOfItem(m.field(field), itemData));
    ev.comboClicked(field);
}

}  // namespace

// Qt Test runs the private slots one by one and feeds a slot from the slot of the same name ending
// in _data, once for each row added there. The model tests share one order of calls: change the
// fixture's data, load the model, attach RowEvents to it, set a box and then report the event. The
// model holds the state that is checked, and PromptScript supplies the answers and records the
// questions.
class TestEditorEvents : public QObject {
    Q_OBJECT

private slots:
    // Leaving a box checks its number by the field's number kind.
    void numberChecks_data()
    {
        // As the rows show, kind 0 is free text, 1 a whole number and 2 a decimal. Rule 1 makes
        // the box required, which decides whether an empty box is refused or filled with 0.
        QTest::addColumn<int>("numberKind");
        QTest::addColumn<int>("requiredRule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        const QString negative = QStringLiteral("Вы ввели отрицательное значение!");
        const QString decimal = QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а "
                                               "целая часть от дробной отделяется запятой!");
        const QString whole = QStringLiteral("Введите целое число. Здесь можно вводить только цифры!");
        // A message and a refusal are separate results. Here the point is turned into a comma and
        // the negative value is reported, yet the box may be left.
        QTest::newRow("negative decimal") << 2 << 0 << "-2.5" << "-2,5" << negative << false;
        // Counterpart of the row above: -2,5 brings the warning about a negative value, while -0,5
        // passes in silence.
        QTest::newRow("minus zero comma five") << 2 << 0 << "-0,5" << "-0,5" << QString() << false;
        QTest::newRow("point becomes comma") << 2 << 1 << "12.5" << "12,5" << QString() << false;
        QTest::newRow("empty optional decimal") << 2 << 0 << "" << "0" << QString() << false;
        QTest::newRow("empty required decimal") << 2 << 1 << "" << "" << decimal << true;
        QTest::newRow("decimal with letters") << 2 << 0 << "3abc" << "3abc" << decimal << true;
        // Blanks count as empty: three spaces in an optional box become 0, just as an empty text
        // does for a decimal.
        QTest::newRow("blank optional whole") << 1 << 0 << "   " << "0" << QString() << false;
        QTest::newRow("empty required whole") << 1 << 1 << "" << "" << whole << true;
        QTest::newRow("letters for whole") << 1 << 0 << "abc" << "abc" << whole << true;
        // The whole-number check is more lenient than the decimal one: 7abc passes and keeps its
        // letters, while 3abc is refused as a decimal.
        QTest::newRow("digits then letters") << 1 << 0 << "7abc" << "7abc" << QString() << false;
        QTest::newRow("zero written 0,0") << 1 << 1 << "0,0" << "0,0" << QString() << false;
        // The warning about negative values belongs to decimals, so a whole -3 brings no message.
        QTest::newRow("negative whole") << 1 << 0 << "-3" << "-3" << QString() << false;
        QTest::newRow("text kind untouched") << 0 << 0 << "-1.5" << "-1.5" << QString() << false;
    }

    void numberChecks()
    {
        QFETCH(int, numberKind);
        QFETCH(int, requiredRule);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Suppliers));
        QVERIFY(m.load());
        RowEvents ev(m);
        const int box = m.fieldIndex(u"contact");  // "Контактное лицо", a plain text box
        // The kind and the rule are overwritten in the descriptor of a loaded box, so a single
        // plain text box serves all rows of the table. This has to happen before textLeft, which
        // checks the box by them.
        m.descriptor(box).numberKind = numberKind;
        m.descriptor(box).requiredRule = requiredRule;
        m.setText(box, typed);
        const RowEvents::Leave leave = ev.textLeft(box);
        // Compares only refused with not refused, because a row may show a message and still let
        // the user leave the box.
        QCOMPARE(leave == RowEvents::Leave::Refused, refused);
        QCOMPARE(m.field(box).text, after);
        // Compares the whole list of prompts, so a row without a message also proves that nothing
        // was shown, and a row with one proves that it was shown once.
        QCOMPARE(prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The modified mark is put on the caption once.
    void modifiedMarkOnce()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Suppliers));
        QVERIFY(m.load());
        const QString caption = m.caption();
        m.markModified();
        m.markModified();
        // Compares with the caption taken before the first mark, so a second asterisk would fail
        // the test.
        QCOMPARE(m.caption(), caption + QStringLiteral(" *"));
    }

    // The sums of a receipt line follow quantity, price and the VAT options.
    void lineSums_data()
    {
        // The column left names the box being left, and this sets the direction of the
        // calculation: leaving the quantity or the price works out the sum, leaving the sum works
        // out the price.
        QTest::addColumn<bool>("vatOn");
        QTest::addColumn<QVariant>("ownRate");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("wantPrice");
        QTest::addColumn<QString>("wantSum");
        QTest::addColumn<QString>("wantVat");
        // 2,5 × 40 = 100, and the common rate of 20 percent gives 100 × 1,2 = 120.
        QTest::newRow("common rate") << true << QVariant() << "2,5" << "40" << "" << "cost" << "40" << "100" << "120";
        QTest::newRow("own rate") << true << QVariant(10) << "2,5" << "40" << "" << "quantity" << "40" << "100" << "110";
        // An own rate of 0,5 is below one and gives way to the common 20 percent, so the result is
        // 120 and not 100,5.
        QTest::newRow("own rate below one") << true << QVariant(0.5) << "2,5" << "40" << "" << "quantity" << "40" << "100" << "120";
        // With VAT switched off the box is still filled, with the plain sum.
        QTest::newRow("no VAT") << false << QVariant() << "2,5" << "40" << "" << "cost" << "40" << "100" << "100";
        // 0,333 × 10 = 3,33, and with VAT 3,33 × 1,2 = 3,996. The VAT box keeps its third decimal,
        // so it must not be expected in whole kopecks.
        QTest::newRow("rounded sum") << true << QVariant() << "0,333" << "10" << "" << "cost" << "10" << "3,33" << "3,996";
        // Without a price there is nothing to multiply: the typed sum of 7 stays, and the sum with
        // VAT becomes 0.
        QTest::newRow("no price") << true << QVariant() << "2" << "" << "7" << "quantity" << "" << "7" << "0";
        // The sum leads here: 99 ÷ 3 = 33 replaces the old price of 1, and 99 × 1,2 = 118,8.
        QTest::newRow("price from sum") << true << QVariant() << "3" << "1" << "99" << "sum" << "33" << "99" << "118,8";
        // An empty quantity cannot divide the sum, so the price stays 5, while the sum with VAT is
        // still worked out from 99.
        QTest::newRow("sum, no quantity") << true << QVariant() << "" << "5" << "99" << "sum" << "5" << "99" << "118,8";
    }

    void lineSums()
    {
        QFETCH(bool, vatOn);
        QFETCH(QVariant, ownRate);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, sum);
        QFETCH(QString, left);
        QFETCH(QString, wantPrice);
        QFETCH(QString, wantSum);
        QFETCH(QString, wantVat);
        editortest::Fixture fx;
        PromptScript prompts;
        // The switch is stored as -1 for on and 0 for off. The common rate stays at 20 even when
        // VAT is off, so the row without VAT shows that the switch alone decides.
        fx.exec(QStringLiteral("update inf set NDS = ?, NDS_PR = 20"), {vatOn ? -1 : 0});
        // A null ownRate means that the product has no rate of its own, which leaves the common
        // one to apply.
        fx.exec(QStringLiteral("update products set P_NDS = ? where id = ?"), {ownRate, fx.ids.product});
        RowEditorModel m(*fx.db, ctx(kind::Receipts, fx.ids.lot));
        QVERIFY(m.load());
        RowEvents ev(m);
        // All three boxes are set first and one leaving event follows, so the result depends on
        // the box that is left and not on the order of typing.
        m.setText(u"quantity", quantity);
        m.setText(u"cost", price);
        m.setText(u"sum", sum);
        // Accepted, as distinct from AcceptedAfterQuestion, also shows that the sums are worked
        // out without asking the user.
        QVERIFY(ev.textLeft(m.fieldIndex(left)) == RowEvents::Leave::Accepted);
        QCOMPARE(m.field(u"cost").text, wantPrice);
        QCOMPARE(m.field(u"sum").text, wantSum);
        QCOMPARE(m.field(u"sum_NDS").text, wantVat);
    }

    // Entering the sum-with-VAT box works the sums out, also when the
    // currency its caption ends in can no longer be read.
    void enteredVatBoxComputesTheSums()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update inf set NDS = -1, NDS_PR = 20"));
        RowEditorModel m(*fx.db, ctx(kind::Receipts, fx.ids.lot));
        QVERIFY(m.load());
        RowEvents ev(m);
        m.setText(u"quantity", QStringLiteral("2,5"));
        m.setText(u"cost", QStringLiteral("40"));
        // The table goes away after the model has loaded, so the editor opens normally and a later
        // read of the currency fails. The sums must not depend on that read.
        fx.exec(QStringLiteral("alter table valuta rename to valuta_away"));
        // No box has been left at this point. Entering the VAT box is the one event raised, so
        // both sums below come from it: 2,5 × 40 = 100 and 100 × 1,2 = 120.
        ev.textEntered(m.fieldIndex(u"sum_NDS"));
        QCOMPARE(m.field(u"sum").text, QStringLiteral("100"));
        QCOMPARE(m.field(u"sum_NDS").text, QStringLiteral("120"));
    }

    // An order line has no VAT box: its storage list stays as it was.
    void orderLineHasNoVatBox()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update inf set NDS = -1, NDS_PR = 20"));
        RowEditorModel m(*fx.db, ctx(kind::Orders));
        QVERIFY(m.load());
        RowEvents ev(m);
        // A copy by value, taken before the event. A reference would follow the model, and the
        // comparisons below would then compare the box with itself.
        const editor::FieldState storage = m.field(u"IDSS");
        m.setText(u"quantity", QStringLiteral("2"));
        m.setText(u"cost", QStringLiteral("4"));
        ev.textLeft(m.fieldIndex(u"cost"));
        // The plain sum is still worked out, 2 × 4 = 8, although there is no box for the VAT part
        // of the calculation. The two checks after it show that the result went into no
        // neighbouring box.
        QCOMPARE(m.field(u"sum").text, QStringLiteral("8"));
        QCOMPARE(m.field(u"IDSS").text, storage.text);
        QCOMPARE(m.field(u"IDSS").currentIndex, storage.currentIndex);
    }

    void sellByDate_data()
    {
        // The period is a unit code. In these rows 1 counts hours, 3 weeks, 4 months and 5 years,
        // and 0 means that no unit is set.
        QTest::addColumn<QDate>("produced");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("48 hours") << QDate(2024, 3, 10) << 48.0 << 1 << QDate(2024, 3, 12);
        // Hours count as full days only: 30 hours hold one whole day, so 10 March becomes 11 March
        // and not 12 March.
        QTest::newRow("30 hours, whole days") << QDate(2024, 3, 10) << 30.0 << 1 << QDate(2024, 3, 11);
        QTest::newRow("2 weeks") << QDate(2024, 3, 10) << 2.0 << 3 << QDate(2024, 3, 24);
        // A day that the target month lacks falls back to the last day of that month: 31 January
        // plus one month is 28 February, or 29 February in the leap year of the next row.
        QTest::newRow("1 month from 31 January") << QDate(2023, 1, 31) << 1.0 << 4 << QDate(2023, 2, 28);
        QTest::newRow("leap February") << QDate(2024, 1, 31) << 1.0 << 4 << QDate(2024, 2, 29);
        QTest::newRow("1 year from 29 February") << QDate(2024, 2, 29) << 1.0 << 5 << QDate(2025, 2, 28);
        QTest::newRow("no unit") << QDate(2024, 3, 10) << 5.0 << 0 << QDate();
    }

    void sellByDate()
    {
        QFETCH(QDate, produced);
        QFETCH(double, amount);
        QFETCH(int, period);
        QFETCH(QDate, expected);
        const std::optional<QDate> got = editor::sellByDate(produced, amount, period);
        // An empty optional is turned into a null QDate, which is the value the row without a unit
        // expects.
        QCOMPARE(got.value_or(QDate()), expected);
    }

    // The proposal on leaving "Дата выработки": never on an unchanged row,
    // asked when a product is shown, the production date without a product.
    void suggestSellByDate()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // Two units of period 3 are two weeks, so the proposal for 10 March is 24 March. The
        // stored sell-by date of 11 March differs from it, which makes an accepted proposal
        // visible.
        fx.exec(QStringLiteral("update products set time_storage = 2, time_period = 3 where id = ?"), {fx.ids.product});
        fx.exec(QStringLiteral("update storage set date_izg = '2024-03-10', date_realization = '2024-03-11' where id = ?"),
                {fx.ids.lot});
        RowEditorModel m(*fx.db, ctx(kind::StockLots, fx.ids.lot));
        QVERIFY(m.load());
        RowEvents ev(m);
        const int made = m.fieldIndex(u"date_izg");
        const int until = m.fieldIndex(u"date_realization");

        ev.dateLeft(made);  // unchanged row
        QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(m.field(until).date, QDate(2024, 3, 11));

        // The date is set to the same day on purpose. What lets the question appear is the
        // modified mark on the next line, not a new date.
        m.setDate(made, QDate(2024, 3, 10).addDays(0));
        m.markModified();
        // The answer has to be queued before the event, because the question is asked while
        // dateLeft runs.
        prompts->expect(prompts::Answer::No);
        ev.dateLeft(made);
        QCOMPARE(m.field(until).date, QDate(2024, 3, 11));
        prompts->expect(prompts::Answer::Yes);
        ev.dateLeft(made);
        // After Yes the date is 10 March plus 14 days. The earlier No had left it at 11 March, and
        // the same event may ask again.
        QCOMPARE(m.field(until).date, QDate(2024, 3, 24));
        QCOMPARE(prompts->records().size(), 2);
        // Each time with "Нет", which keeps the date, as the default button.
        for (const auto &asked : prompts->records())
            QCOMPARE(asked.prompt.defaultAnswer, prompts::Answer::No);

        // No product: the production date, without a question.
        m.setCurrentIndex(u"id_product", -1);
        // The combo is editable, so clearing the index is not enough: a text left in it would
        // still show a product.
        m.setEditText(u"id_product", QString());
        ev.dateLeft(made);
        QCOMPARE(m.field(until).date, QDate(2024, 3, 10));
        // The count is still 2, so the production date was written without a third question.
        QCOMPARE(prompts->records().size(), 2);
    }

    // A receipt line: the planned price and the unit of the newest lot (or the
    // product's own unit) follow the chosen product.
    void receiptProductLookups()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // A second unit is needed so that the unit of the lot differs from the product's own one.
        // With a single unit the two sources could not be told apart.
        fx.exec(QStringLiteral("insert into ed_izmer (ename, koef) values ('шт', 1)"));
        // The id is read straight after its insert, because the next insert on the connection
        // would replace it.
        const int pieces = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("update products set plpris = 42.5 where id = ?"), {fx.ids.product});
        fx.exec(QStringLiteral("update storage set id_ed_izmer = ? where id = ?"), {pieces, fx.ids.lot});
        RowEditorModel m(*fx.db, ctx(kind::Receipts));
        QVERIFY(m.load());
        RowEvents ev(m);

        choose(m, ev, u"id_product", fx.ids.product);
        QCOMPARE(m.field(u"cost").text, QStringLiteral("42,5"));
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), pieces);  // the newest lot's unit
        // The tag keeps the list index of the unit as text. It has to move together with the index
        // when a lookup changes the unit.
        QCOMPARE(m.field(u"id_ed_izmer").tag, QString::number(m.field(u"id_ed_izmer").currentIndex));

        // The first choice left 42,5 and the other unit in the boxes, so this second one also
        // proves that old values are replaced when the new product has none to offer.
        choose(m, ev, u"id_product", fx.ids.product2);  // no planned price, no lot
        QCOMPARE(m.field(u"cost").text, QStringLiteral("0"));
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), fx.ids.unit);
        QVERIFY(m.isModified());
    }

    // A stock lot: the unit follows the product only when the product changes.
    void stockLotUnitFollowsProduct()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("insert into ed_izmer (ename, koef) values ('шт', 1)"));
        const int pieces = int(fx.db->lastInsertId());
        RowEditorModel m(*fx.db, ctx(kind::StockLots, fx.ids.lot));
        QVERIFY(m.load());
        RowEvents ev(m);
        // Choosing the unit alone must not start a lookup that undoes it, and it gives the next
        // step a value that differs from the product's own unit.
        choose(m, ev, u"id_ed_izmer", pieces);  // the unit chosen by hand
        // This is the product the lot already has, so the click brings no change of product and
        // the unit chosen by hand has to survive.
        choose(m, ev, u"id_product", fx.ids.product);
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), pieces);
        choose(m, ev, u"id_product", fx.ids.product2);
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), fx.ids.unit);
    }

    // A new lot opened with its product chosen, as the stock list opens it:
    // the unit follows the preset product as it follows the user's choice,
    // and the preset is no change of the user's.
    void presetProductShowsItsUnit()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("insert into ed_izmer (ename, koef) values ('шт', 1)"));
        const int pieces = int(fx.db->lastInsertId());
        // The preset product gets the new unit, so the unit checked below can be traced to that
        // product and not to the first entry of the list.
        fx.exec(QStringLiteral("update products set id_ed_izmer = ? where id = ?"), {pieces, fx.ids.product2});
        EditorContext c = ctx(kind::StockLots);
        // For a stock lot this context member carries the id of the preset product, as the check
        // of id_product below confirms.
        c.editorCardId = fx.ids.product2;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.selectedItemData(u"id_product"), fx.ids.product2);
        RowEvents ev(m);
        // No event has been raised up to here: opening the editor and attaching RowEvents must be
        // enough to show the unit.
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), pieces);
        QCOMPARE(m.field(u"id_ed_izmer").text, QStringLiteral("шт"));
        // Filling in the unit must not set the modified mark, or closing an untouched new lot
        // would look like dropping the user's work.
        QVERIFY(!m.isModified());
    }

    // A norm line: no consumer type empties the norm; a typed group name keeps
    // the norm and survives leaving the field.
    void normByGroup()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        EditorContext c = ctx(kind::Norms, fx.ids.norm);
        c.selectedRowCaption = QStringLiteral("Овощи");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        QCOMPARE(m.field(u"norm").text, QStringLiteral("250"));

        // Index -1 together with an edit text is how a name typed by hand looks, one that is not
        // picked from the list.
        m.setCurrentIndex(u"gname", -1);
        m.setEditText(u"gname", QStringLiteral("Зелень"));
        ev.comboChanged(m.fieldIndex(u"gname"));
        // Leaving comes after the change, as it does for a user. An index of -1 must not make the
        // handler throw the typed name away.
        ev.comboLeft(m.fieldIndex(u"gname"));
        QCOMPARE(m.field(u"gname").text, QStringLiteral("Зелень"));
        QCOMPARE(m.field(u"norm").text, QStringLiteral("250"));

        // The same index of -1 has another effect here: a group may be typed freely, but without a
        // consumer type there is no norm to show, so the box is emptied and not set to 0.
        m.setCurrentIndex(u"id_type_eating", -1);
        ev.comboClicked(m.fieldIndex(u"id_type_eating"));
        QCOMPARE(m.field(u"norm").text, QString());
    }

    // A day-menu line shows the eaters count of the chosen consumer type; the
    // first count shown stays the reference for saving.
    void eatersCount()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("insert into day_menu_point (id_card_recipe, id_eating) values (?, ?)"),
                {fx.ids.card, fx.ids.meal});
        const int line = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values ('Взрослые', 'В', -1, ?)"),
                {fx.ids.menuType});
        const int adults = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into quantity_eating (id_type_eating, id_day_menu_point, quantity) values (?, ?, 25)"),
                {fx.ids.consumerType, line});
        fx.exec(QStringLiteral("insert into quantity_eating (id_type_eating, id_day_menu_point, quantity) values (?, ?, 40)"),
                {adults, line});
        EditorContext c = ctx(kind::DayMenus, line);
        c.menuGrouping = 2;
        // The title doubles as a carrier of ids: the menu type and the day, joined by an asterisk
        // in this order.
        c.dayMenuTitle = QStringLiteral("%1*%2").arg(fx.ids.menuType).arg(fx.ids.day);
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        choose(m, ev, u"id_type_eating", fx.ids.consumerType);
        QCOMPARE(m.field(u"quantity").text, QStringLiteral("25"));
        // The second choice makes the shown count differ from the reference: the box goes to 40,
        // while loadedEatersCount stays at the 25 shown first.
        choose(m, ev, u"id_type_eating", adults);
        QCOMPARE(m.field(u"quantity").text, QStringLiteral("40"));
        QCOMPARE(m.loadedEatersCount(), 25);
    }

    // An expense line shows the unit and storage of the chosen lot; equipment
    // in a room shows its brand.
    void lotAndEquipmentDetails()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        {
            RowEditorModel m(*fx.db, ctx(kind::Expense));
            QVERIFY(m.load());
            RowEvents ev(m);
            // The list is replaced by hand so that it offers an entry whose id, 999, belongs to no
            // lot. A list filled from the database could not produce that case.
            m.findState(u"id_storage")->items = {{QStringLiteral("Картофель"), fx.ids.lot}, {QStringLiteral("Нет"), 999}};
            choose(m, ev, u"id_storage", fx.ids.lot);
            QCOMPARE(m.field(u"unit").text, QStringLiteral("кг"));
            QCOMPARE(m.field(u"IDSS").text, QStringLiteral("Склад №1"));
            choose(m, ev, u"id_storage", 999);  // no such lot: the boxes keep their texts
            QCOMPARE(m.field(u"unit").text, QStringLiteral("кг"));
            QCOMPARE(m.field(u"IDSS").text, QStringLiteral("Склад №1"));
        }
        // Equipment in a room uses another editor kind, so it gets a model and a RowEvents of its
        // own. The block above has already destroyed the first pair.
        RowEditorModel m(*fx.db, ctx(kind::RoomEquipment));
        QVERIFY(m.load());
        RowEvents ev(m);
        choose(m, ev, u"idObor", fx.ids.equipment);
        QCOMPARE(m.field(u"Marka").text, QStringLiteral("ПЭ-4"));
    }

    // A plan-menu line grouped by dish categories: a new category refills the
    // card list with its cards, the same category again refills nothing.
    void planMenuCategoryRefill()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update type_menu set status = 1 where id = ?"), {fx.ids.menuType});
        fx.exec(QStringLiteral("insert into type_meal (tname) values ('Каши')"));
        const int porridge = int(fx.db->lastInsertId());
        // The second card moves to the new category, so each of the two categories holds one card
        // and a refill shows plainly which one was read.
        fx.exec(QStringLiteral("update card_recipes set id_type_meal = ? where id = ?"), {porridge, fx.ids.card2});
        EditorContext c = ctx(kind::PlanMenu);
        c.menuGrouping = 1;
        c.editorParentId = fx.ids.menuType;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        // Confirms that the editor did open in the grouping by dish categories; the refills below
        // have meaning only in that mode.
        QCOMPARE(m.field(u"group").label, QStringLiteral("Категория блюда"));

        choose(m, ev, u"group", porridge);
        QCOMPARE(texts(m.field(u"id_card_recipes").items), QStringList{QStringLiteral("Каша 13 6")});
        // A card is chosen so that an unwanted refill would show: a refill resets the index to -1,
        // as the last check of this test expects after a real change of category.
        m.setCurrentIndex(u"id_card_recipes", 0);
        choose(m, ev, u"group", porridge);  // the same category: the choice of the card stays
        QCOMPARE(m.field(u"id_card_recipes").currentIndex, 0);
        choose(m, ev, u"group", fx.ids.category);
        QCOMPARE(texts(m.field(u"id_card_recipes").items), QStringList{QStringLiteral("Суп гороховый 12 5")});
        QCOMPARE(m.field(u"id_card_recipes").currentIndex, -1);
    }

    // The check boxes of a recipe line switch its line box and the weight rules.
    void recipeLineModes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("bruttoRule");
        QTest::addColumn<int>("nettoRule");
        QTest::addColumn<int>("bruttoKind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mainEnabled");
        // Comment mode keeps the product's name as the start of the comment, saves the box to
        // another column and lifts the rules from both weights. Number kind 0 also turns off the
        // number check for the gross weight.
        QTest::newRow("comment") << "isComment" << "Комментарий" << "Comment" << 0 << 0 << 0 << "Картофель" << true;
        // A nested dish drops the product's name, because the list then offers dishes. The net
        // weight stays required, the gross weight does not, and no main product can be set.
        QTest::newRow("nested dish") << "isCard" << "Вложенное блюдо" << "id_product" << 0 << 1 << 0 << "" << false;
        // A variant is still a product line, so both weights stay required and the gross weight is
        // checked as a decimal. What it adds is an enabled main product box.
        QTest::newRow("variant") << "isVariant" << "Продукт" << "id_product" << 1 << 1 << 2 << "Картофель" << true;
    }

    void recipeLineModes()
    {
        QFETCH(QString, box);
        QFETCH(QString, label);
        QFETCH(QString, column);
        QFETCH(int, bruttoRule);
        QFETCH(int, nettoRule);
        QFETCH(int, bruttoKind);
        QFETCH(QString, text);
        QFETCH(bool, mainEnabled);
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Recipes, fx.ids.line));
        QVERIFY(m.load());
        RowEvents ev(m);
        // As with combo boxes, the state is set first and the click reported after it, since the
        // handler works from the new state of the box.
        m.setChecked(box, true);
        ev.checkClicked(m.fieldIndex(box));
        QCOMPARE(m.field(u"item").label, label);
        // The box keeps the name item in all modes while the column behind it changes, so code
        // should look it up by name and not by column.
        QCOMPARE(m.findDescriptor(u"item")->column, column);
        QCOMPARE(m.findDescriptor(u"brutto")->requiredRule, bruttoRule);
        QCOMPARE(m.findDescriptor(u"netto")->requiredRule, nettoRule);
        QCOMPARE(m.findDescriptor(u"brutto")->numberKind, bruttoKind);
        QCOMPARE(m.field(u"item").text, text);
        QCOMPARE(m.field(u"id_MainCard").enabled, mainEnabled);
        // The main product is required exactly when its box is enabled. A required box that is
        // disabled could not be filled in by the user.
        QCOMPARE(m.findDescriptor(u"id_MainCard")->requiredRule, mainEnabled ? 1 : 0);
        QVERIFY(m.isModified());
    }

    // Comment excludes variant and nested dish; leaving the comment mode gives
    // the product list back; a former nested dish leaves no product chosen.
    void recipeLineSwitches()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // Two equal lines are added because the list of main products numbers its entries when a
        // product repeats. The line being edited is not offered as its own main line.
        for (int k = 0; k < 2; ++k)
            fx.exec(QStringLiteral("insert into recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, "
                                   "isVariant) values (?, ?, 80, 70, 0, 0, 0)"),
                    {fx.ids.card, fx.ids.product});
        RowEditorModel m(*fx.db, ctx(kind::Recipes, fx.ids.line));
        QVERIFY(m.load());
        RowEvents ev(m);
        m.setChecked(u"isVariant", true);
        ev.checkClicked(m.fieldIndex(u"isVariant"));
        m.setChecked(u"isCard", true);
        ev.checkClicked(m.fieldIndex(u"isCard"));
        QVERIFY(m.field(u"isVariant").checked);  // a variant may be a nested dish
        // Both other boxes are checked at this moment, so this one click has to clear the two of
        // them.
        m.setChecked(u"isComment", true);
        ev.checkClicked(m.fieldIndex(u"isComment"));
        QVERIFY(!m.field(u"isVariant").checked);
        QVERIFY(!m.field(u"isCard").checked);
        QCOMPARE(m.field(u"id_MainCard").label, QStringLiteral("Комментарий к"));
        // The card's two other lines of one product are told apart.
        QCOMPARE(texts(m.field(u"id_MainCard").items),
                 (QStringList{QStringLiteral("Картофель [1]"), QStringLiteral("Картофель [2]")}));

        // Clearing the comment does not bring back the variant or the nested dish that it removed.
        // The line becomes a plain product line, whose main product box is disabled.
        m.setChecked(u"isComment", false);
        ev.checkClicked(m.fieldIndex(u"isComment"));
        QCOMPARE(m.field(u"item").label, QStringLiteral("Продукт"));
        QVERIFY(!m.field(u"item").items.isEmpty());
        QVERIFY(!m.field(u"id_MainCard").enabled);

        m.setChecked(u"isCard", true);
        ev.checkClicked(m.fieldIndex(u"isCard"));
        // In nested-dish mode the ids in this list are card ids, so the entry is looked up by the
        // id of a card.
        m.setCurrentIndex(u"item", indexOfItem(m.field(u"item"), fx.ids.card));
        QCOMPARE(m.selectedItemData(u"item"), fx.ids.card);
        m.setChecked(u"isCard", false);
        ev.checkClicked(m.fieldIndex(u"isCard"));
        // A card id means nothing in the product list, where the same number could belong to some
        // product. Both index and text are therefore cleared.
        QCOMPARE(m.field(u"item").currentIndex, -1);
        QCOMPARE(m.field(u"item").text, QString());
    }

    // One consumer type: a changed per-portion or total quantity offers to
    // recalculate its partner by portions and the unit factor.
    void requirementOneType_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");  // 0 none asked, 1 Yes, 2 No
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("partnerText");
        // The fixture line has 25 portions: 25 × 40 g ÷ 1000 = 1 kg.
        QTest::newRow("per portion 40") << "k" << "40" << 1 << "kv" << "1";
        // The way back from a total: 2 kg × 1000 ÷ 25 portions = 80 g. The net pair in the next
        // row works the same way on its own two boxes.
        QTest::newRow("total 2") << "kv" << "2" << 1 << "k" << "80";
        QTest::newRow("net total 2") << "nv" << "2" << 1 << "n" << "80";
        QTest::newRow("answered No") << "k" << "40" << 2 << "kv" << "1,5";
        // A typed zero brings no question and leaves the partner as it was, so it does not wipe
        // out the total.
        QTest::newRow("zero asks nothing") << "k" << "0" << 0 << "kv" << "1,5";
    }

    void requirementOneType()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, partner);
        QFETCH(QString, partnerText);
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update products set rule_okr = 4 where id = ?"), {fx.ids.product});
        // 25 portions of 60 g: 1,5 kg.
        fx.exec(QStringLiteral("insert into menutr_point1 (IDM1, id_card, id_eating, id_product, id_type_eating, kol, kolv, "
                               "kolN, kolNv) values (7, ?, ?, ?, ?, 60, 1.5, 60, 1.5)"),
                {fx.ids.card, fx.ids.meal, fx.ids.product, fx.ids.consumerType});
        EditorContext c = ctx(kind::RequirementProductLines, 1);
        // The requirement cell is found by consumer type, card, meal and product together with the
        // work id, so all of these have to match the row inserted above. The 7 in
        // requirementWorkId is the IDM1 of that row.
        c.menuGrouping = 2;
        c.reqEditConsumerTypeId = fx.ids.consumerType;
        c.reqEditCardId = fx.ids.card;
        c.reqEditMealId = fx.ids.meal;
        c.reqEditProductId = fx.ids.product;
        c.requirementWorkId = 7;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        QCOMPARE(m.field(u"kv").text, QStringLiteral("1,5"));
        // An answer is queued only when a question is due. The check of allAnswered below fails if
        // the question never came, and the count of records fails if there was one too many.
        if (answer)
            prompts->expect(answer == 1 ? prompts::Answer::Yes : prompts::Answer::No);
        m.setText(field, typed);
        ev.textLeft(m.fieldIndex(field));
        QVERIFY(prompts->allAnswered());
        QCOMPARE(prompts->records().size(), answer ? 1 : 0);
        if (answer)
            QCOMPARE(prompts->lastText(), QStringLiteral("Пересчитать данные поля \"") + m.field(partner).label + "\"?");
        QCOMPARE(m.field(partner).text, partnerText);
        if (answer)
            QCOMPARE(ev.requirementPortions(), 25);
        // The accepted text follows the box, so leaving it again asks nothing.
        ev.textLeft(m.fieldIndex(field));
        // The count is unchanged after No as well: a refused recalculation still accepts the typed
        // text, so the user is not asked twice about the same value.
        QCOMPARE(prompts->records().size(), answer ? 1 : 0);
    }

    // Every consumer type: shares taken on activation, the partner summed row
    // by row; the rows meet their shares by key. The shares are the editor's
    // own: another cell's editor activated meanwhile leaves them alone.
    void requirementByShares()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update products set rule_okr = 4 where id = ?"), {fx.ids.product});
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values ('Взрослые', 'В', -1, ?)"),
                {fx.ids.menuType});
        const int adults = int(fx.db->lastInsertId());
        const QString insert = QStringLiteral(
            "insert into menutr_point1 (IDM1, id_card, id_eating, id_product, id_type_eating, kol, kolv, kolN, kolNv) "
            "values (7, ?, ?, ?, ?, ?, ?, ?, ?)");
        // 10 portions of 100 g and 20 portions of 50 g: 1 kg each.
        fx.exec(insert, {fx.ids.card, fx.ids.meal, fx.ids.product, fx.ids.consumerType, 100, 1, 100, 1});
        // This id is the key under which the first row's shares are looked up below, so it has to
        // be read before the next insert.
        const int first = int(fx.db->lastInsertId());
        fx.exec(insert, {fx.ids.card, fx.ids.meal, fx.ids.product, adults, 50, 1, 50, 1});
        // reqEditConsumerTypeId stays unset, unlike in the test of one type, and the cell then
        // covers the rows of both consumer types.
        EditorContext c = ctx(kind::RequirementProductLines, 1);
        c.menuGrouping = 2;
        c.reqEditCardId = fx.ids.card;
        c.reqEditMealId = fx.ids.meal;
        c.reqEditProductId = fx.ids.product;
        c.requirementWorkId = 7;
        // Another product of the same card and meal, with one row. It has to stay out of the 150
        // shown for the first cell, and it gives the second editor shares of its own.
        fx.exec(insert, {fx.ids.card, fx.ids.meal, fx.ids.product2, fx.ids.consumerType, 30, 1, 30, 1});
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        // The box shows the sum over both rows, 100 + 50 = 150.
        QCOMPARE(m.field(u"k").text, QStringLiteral("150"));
        // Activation has to come before the box is left, because it records each row's part of the
        // old totals. Once a new total is typed, those parts can no longer be worked out from the
        // box.
        ev.activated();
        // Shares are percentages rounded to five decimals: 100 of 150 is 66,66667, and 1 kg of 2
        // kg is 50. The expected value carries the same rounding, since the comparison leaves
        // almost no tolerance.
        QCOMPARE(ev.requirementShares().grossPerPortion.value(first), 66.66667);
        QCOMPARE(ev.requirementShares().grossTotal.value(first), 50.0);

        EditorContext otherCell = c;
        otherCell.reqEditProductId = fx.ids.product2;
        RowEditorModel other(*fx.db, otherCell);
        QVERIFY(other.load());
        RowEvents otherEvents(other);
        // The second editor is activated between the first one's activation and its recalculation.
        // If the shares were held in common, this call would replace them and the total below
        // would come out wrong.
        otherEvents.activated();
        QCOMPARE(otherEvents.requirementShares().grossPerPortion.size(), 1);

        prompts->expect(prompts::Answer::Yes);
        m.setText(u"k", QStringLiteral("300"));
        // The new 300 is spread by the old shares: 300 × 66,66667 ÷ 100 = 200,00001 for the first
        // row and 300 × 33,33333 ÷ 100 = 99,99999 for the second.
        QVERIFY(ev.textLeft(m.fieldIndex(u"k")) == RowEvents::Leave::AcceptedAfterQuestion);
        // 10 × 200,00001 ÷ 1000 and 20 × 99,99999 ÷ 1000, each rounded: 2 + 2.
        QCOMPARE(m.field(u"kv").text, QStringLiteral("4"));
        // The value is that of the last row handled, 1000 ÷ 50 = 20 portions, and not the 30
        // portions of both rows together.
        QCOMPARE(ev.requirementPortions(), 20);
    }

    // Where the focus goes when the editor becomes active, and where Enter
    // moves it.
    void focus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("field");  // empty: FocusAny
        QTest::newRow("recipe line, new") << int(kind::Recipes) << false << "item";
        // For a stored product line the focus goes past the product, which is already filled, to
        // the gross weight. A new line starts at the line box itself.
        QTest::newRow("recipe line, product") << int(kind::Recipes) << true << "brutto";
        QTest::newRow("norm, all filled") << int(kind::Norms) << true << "id_product";
        QTest::newRow("vitamin content, copy") << int(kind::VitaminContents) << false << "id_vitamin";
        QTest::newRow("supplier") << int(kind::Suppliers) << true << "";
    }

    void focus()
    {
        QFETCH(int, kind);
        QFETCH(bool, existing);
        QFETCH(QString, field);
        editortest::Fixture fx;
        PromptScript prompts;
        // The local variable kind does not get in the way here: a name before :: is looked up
        // among namespaces and types, so kind::Recipes still means the catalogue constant.
        const QHash<int, int> rows{{kind::Recipes, fx.ids.line}, {kind::Norms, fx.ids.norm}, {kind::Suppliers, 0}};
        // A kind without an entry in the table gives 0, the default of QHash::value, and so does a
        // data row that asks for no stored line.
        EditorContext c = ctx(kind, existing ? rows.value(kind) : 0);
        c.selectedRowCaption = QStringLiteral("Овощи");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        RowEvents ev(m);
        // A misspelt field name in the data fails here with a clear cause, and not later as a
        // mismatch of two indexes.
        QVERIFY(field.isEmpty() || m.hasField(field));
        // FocusAny is cast to int because both branches have to give the type that activated()
        // returns; QCOMPARE does not compare mixed types.
        QCOMPARE(ev.activated(), field.isEmpty() ? int(RowEvents::FocusAny) : m.fieldIndex(field));
    }

    void nextField()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Recipes, fx.ids.line));
        QVERIFY(m.load());
        RowEvents ev(m);
        QCOMPARE(ev.nextFocusField(m.fieldIndex(u"isVariant")), m.fieldIndex(u"isComment"));
        QVERIFY(!m.field(u"id_MainCard").enabled);  // a product line's main product
        // The next box after the comment mark is the disabled main product, which cannot take the
        // focus, so the focus stays where it is.
        QCOMPARE(ev.nextFocusField(m.fieldIndex(u"isComment")), int(RowEvents::FocusStay));
        // After the last box Enter leads to the OK button, even though this box is disabled: what
        // counts is the box the focus should go to next.
        QCOMPARE(ev.nextFocusField(m.fieldIndex(u"id_MainCard")), int(RowEvents::FocusOk));

        RowEditorModel req(*fx.db, ctx(kind::RequirementProductLines));
        QVERIFY(req.load());
        RowEvents reqEvents(req);
        QCOMPARE(reqEvents.nextFocusField(req.fieldIndex(u"kv")), req.fieldIndex(u"n"));  // past the "Нетто" heading
    }

    // The exact-or-interval options enable their boxes; a click marks the row
    // even when the option was already chosen.
    void exactOrInterval()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::NutrientDistribution));
        QVERIFY(m.load());
        RowEvents ev(m);
        m.setChecked(u"interval", true);
        // The click handler does the rest: it enables the two bounds, disables the exact value and
        // clears the other option. The second half of the test goes the way back, so neither state
        // can pass merely because it was there at the start.
        ev.optionClicked(m.fieldIndex(u"interval"));
        QVERIFY(!m.field(u"proz").enabled);
        QVERIFY(m.field(u"proz1").enabled && m.field(u"proz2").enabled);
        QVERIFY(!m.field(u"exact").checked);
        m.setChecked(u"exact", true);
        ev.optionClicked(m.fieldIndex(u"exact"));
        QVERIFY(m.field(u"proz").enabled);
        QVERIFY(!m.field(u"proz1").enabled && !m.field(u"proz2").enabled);
        QVERIFY(!m.field(u"interval").checked);
        QVERIFY(m.caption().endsWith(QStringLiteral(" *")));
    }

    // A stored line of a room's equipment opens with the brand of its
    // equipment, as the list shows it; the brand is not stored with the row.
    void storedEquipmentLineShowsItsBrand()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // The insert stores the equipment's id and a note but no brand, so the brand checked below
        // has to come from the equipment itself.
        fx.exec(QStringLiteral("insert into ROOM_JUR (idRoom, idObor, Prim) values (?, ?, 'у окна')"),
                {fx.ids.room, fx.ids.equipment});
        const int line = int(fx.db->lastInsertId());
        RowEditorModel m(*fx.db, ctx(kind::RoomEquipment, line));
        QVERIFY(m.load());
        RowEvents ev(m);
        QCOMPARE(m.field(u"idObor").text, QStringLiteral("Плита"));
        // As with a preset product, no choice is reported here. The brand has to be there on
        // opening, not only after a click in the list.
        QCOMPARE(m.field(u"Marka").text, QStringLiteral("ПЭ-4"));
        // The brand is filled in by the editor and not by the user, so an opened line counts as
        // unchanged.
        QVERIFY(!m.isModified());
    }
};

QTEST_MAIN(TestEditorEvents)
#include "tst_editor_events.moc"
