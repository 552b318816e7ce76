// Saving a row of the row editor: field rules, uniqueness, the stock checks
// of expense and write-off lines, stock lots and order lines, norms and their
// groups, seasonal periods, duplicate document lines, copies for a new
// consumer type, the rules of each kind's steps, the hand-back and the one
// transaction of a save.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/codes.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "editor/columnvalue.h"
#include "editor/roweditormodel.h"
#include "editor/rowevents.h"
#include "editor/rowsave.h"
#include "editorfixture.h"
#include "platform/settings.h"
#include "db/dbfixture.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

#include <sqlite3.h>

namespace kind = core::kind;

using editor::EditorContext;
using editor::RowEditorModel;
using editor::SaveResult;
using prompts::Answer;

namespace {

// The one day on which the tests take place. It also stands in them as the literal '2024-03-15' in
// SQL and as 15.03.2024 or "15 марта 2024г." in expected messages, so changing it here alone
// breaks those comparisons.
const QDate DocDate(2024, 3, 15);

// Builds the context an editor is opened with. A rowId of 0 means a new row, a rowId alone an edit
// of that row, and a rowId with copy set a new row prefilled from it. Today, the time and both
// document dates are fixed, so no result depends on the clock. Callers add document, dish or
// consumer type ids to the returned value before they build the model, because the model takes the
// context in its constructor.
EditorContext ctx(int kind, int rowId = 0, bool copy = false)
{
    EditorContext c;
    c.kind = kind;
    c.currentRowId = rowId;
    c.copyFlag = copy;
    c.today = DocDate;
    c.now = QTime(10, 30);
    c.documentDate = DocDate;
    c.writeOffDate = DocDate;
    return c;
}

// Chooses the item with the id in the named combo, as the user would.
void choose(RowEditorModel &m, QStringView field, int itemData)
{
    // This is a reference to the model's own list, not a copy. The function returns straight after
    // setCurrentIndex(), so the list is not read again once the model has reacted to the choice.
    const QList<core::ComboItem> &items = m.field(field).items;
    // Items are matched by their id and the first match wins. The visible text is not looked at,
    // so a test keeps working when a caption changes, but it needs an id that is really in the
    // loaded list.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).itemData == itemData) {
            m.setCurrentIndex(field, i);
            return;
        }
    // QFAIL marks the running test as failed and returns from this helper alone. The calling test
    // goes on with its next line, so later failures in the same log can be consequences of this
    // one.
    QFAIL(qPrintable(QStringLiteral("no item %1 in field %2").arg(itemData).arg(field)));
}

// A combo whose list is given by the test (the stock lots of a line).
void offer(RowEditorModel &m, QStringView field, int itemData, const QString &text)
{
    // Works on the state inside the model, because the list itself has to be replaced and not just
    // the selection. QVERIFY stops the helper before the pointer is used when the field does not
    // exist.
    editor::FieldState *state = m.findState(field);
    QVERIFY(state);
    // The whole list is replaced by one item, which is why index 0 in the next call is certain to
    // be the offered one. Call this after load(), so that loading does not fill the list over it.
    state->items = {{text, itemData}};
    m.setCurrentIndex(field, 0);
}

// The exact question asked when a line takes more than its lot has. The balance is passed as text,
// so a test also fixes how the number is printed: "8", not "8.0" or "8,000".
QString shortOfStock(const QString &available)
{
    return QStringLiteral("На складе не хватает продукта либо вы неправильно заполнили поле Количество! "
                          "Доступно: %1 единиц продукта. Продолжить?")
        .arg(available);
}

// Runs the save under test with default program options on the fixture's database. It returns just
// the verdict; the new row's id and the values handed back to the opener are read afterwards from
// m.result().
SaveResult save(editortest::Fixture &fx, RowEditorModel &m)
{
    return editor::SaveRow(*fx.db, m, core::ProgramOptions{});
}

// Reads one value straight from the database, past the model, so that a check sees what was stored
// and not what the editor shows. The params fill the question marks of the statement in order.
QVariant value(editortest::Fixture &fx, const QString &sql, const dao::Params &params = {})
{
    return fx.db->scalar(sql, params);
}

// Counts the rows of a table. The table name is put into the SQL text because a name cannot be
// bound as a parameter, so pass just fixed names from the tests. Most tests compare a count taken
// before the save with one taken after it, as the fixture has rows of its own.
int rows(editortest::Fixture &fx, const QString &table)
{
    return value(fx, QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test with the same name. The tests build their own fixture database, so they do not depend on
// one another's rows. The usual order is: insert the surrounding rows, build the context, load the
// model, fill in fields, queue the answers, save, then compare messages, verdict and stored rows.
// Answers have to be queued before the save that asks for them.
class TestEditorSave : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first test, so the failing-disk support is in place before any test
    // opens a database.
    void initTestCase() { fulldisk::install(); }
    // Runs ahead of every test and every data row, so that program-wide state changed by one row
    // is reset before the next one starts.
    void init() { core::resetState(); }

    // Required texts, numbers of each kind and the fields that take 0.
    void fieldRules_data()
    {
        // A row with an empty message expects a successful save; otherwise the message is the one
        // text the user must see. Apart from the value under test, the rows keep the other field
        // valid, so that the expected rule is the one that refuses.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("1")
                                    << QStringLiteral("Необходимо обязательно заполнить поле \"Наименование\".");
        // Zero is not a valid conversion factor. The message repeats the text as it was typed,
        // here "0", together with the field's caption.
        QTest::newRow("zero") << QStringLiteral("г") << QStringLiteral("0")
                              << QStringLiteral("Значение \"0\" поля \"Коэффициент пересчета в граммы\" не корректно. "
                                                "Измените введенное значение.");
        QTest::newRow("negative") << QStringLiteral("г") << QStringLiteral("-5")
                                  << QStringLiteral("Значение \"-5\" поля \"Коэффициент пересчета в граммы\" не корректно. "
                                                    "Измените введенное значение.");
        // Text that is no number gets the same wording as a number out of range, so the user sees
        // one kind of message for this field.
        QTest::newRow("letters") << QStringLiteral("г") << QStringLiteral("abc")
                                 << QStringLiteral("Значение \"abc\" поля \"Коэффициент пересчета в граммы\" не корректно. "
                                                   "Измените введенное значение.");
        // Covers two conversions at once: the blanks around the name are cut, so "г" is stored,
        // and the decimal comma is read, so "12,5" becomes 12.5.
        QTest::newRow("decimal comma") << QStringLiteral(" г ") << QStringLiteral("12,5") << QString();
    }

    // Types a name and a factor into a new unit and saves. The good row is read back by the id in
    // the result; a bad one must leave one message, an unchanged table and a result that is not
    // marked as saved.
    void fieldRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, factor);
        QFETCH(QString, message);
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Units));
        QVERIFY(m.load());
        m.setText(u"ename", name);
        m.setText(u"koef", factor);
        // Counted before the save because the fixture already holds units; a refusal is proved by
        // the same count afterwards.
        const int before = rows(fx, QStringLiteral("ed_izmer"));
        const SaveResult r = save(fx, m);
        if (message.isEmpty()) {
            QCOMPARE(r, SaveResult::Saved);
            // For a new row the id becomes known with the save, so it is taken from the result and
            // used for both reads.
            const int id = m.result().rowId;
            QCOMPARE(value(fx, QStringLiteral("select ename from ed_izmer where id = ?"), {id}).toString(), QStringLiteral("г"));
            QCOMPARE(value(fx, QStringLiteral("select koef from ed_izmer where id = ?"), {id}).toDouble(), 12.5);
            QVERIFY(m.result().saved);
        } else {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->texts(), QStringList{message});
            QCOMPARE(rows(fx, QStringLiteral("ed_izmer")), before);
            QVERIFY(!m.result().saved);
        }
    }

    // A unique name is compared without letter case, Cyrillic included; an
    // edited row is not its own duplicate, a copy counts its source.
    void uniqueName_data()
    {
        // The two flags choose the way the editor is opened: both false for a new row, existing
        // alone for an edit of the fixture's group, both true for a copy of it.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new, other case") << false << false << QStringLiteral("овощи") << true;
        QTest::newRow("new, other name") << false << false << QStringLiteral("Фрукты") << false;
        // The name differs from the stored one in letter case alone. It would clash if the row
        // were compared with itself, so this row shows that an edited row is left out of the
        // search.
        QTest::newRow("edit itself") << true << false << QStringLiteral("ОВОЩИ") << false;
        // The same starting row as in the edit above, but a copy becomes a second row; its source
        // therefore counts and the unchanged name is refused.
        QTest::newRow("copy unchanged") << true << true << QStringLiteral("Овощи") << true;
    }

    void uniqueName()
    {
        QFETCH(bool, existing);
        QFETCH(bool, copy);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::ProductGroups, existing ? fx.ids.group : 0, copy));
        QVERIFY(m.load());
        m.setText(u"pname", name);
        // The copy keeps the name it was loaded with, so typing it may not count as a change. An
        // untouched new row is closed without its required fields being checked, see
        // untouchedNewRowAppendsNothing(), and the mark makes sure this save really goes through
        // the checks.
        m.markModified();
        QCOMPARE(save(fx, m), refused ? SaveResult::Refused : SaveResult::Saved);
        if (refused)
            QCOMPARE(prompts->lastText(), QStringLiteral("Значение \"%1\" поля \"Наименование\" уже имеется в другой строке "
                                                         "справочника. Измените введенное значение.")
                                              .arg(name));
        // The fixture has one group. The count becomes 2 just for a new row that was accepted; a
        // refusal adds nothing and an edit changes the row in place. The condition is evaluated as
        // (!refused && !existing) ? 2 : 1.
        QCOMPARE(rows(fx, QStringLiteral("product_group")), !refused && !existing ? 2 : 1);
    }

    // What an expense line may take from its lot: the balance on the
    // document's date without this line, every other line counted once.
    void expenseStock_data()
    {
        // The arithmetic behind the numbers: 10 in the lot less the 3 approved before the date
        // leaves 7. A new line or a copy finds the lines of 5 and 1 already there, so 7 - 5 - 1 =
        // 1. An edited line gives its own 5 back and leaves out just the other one, so 7 - 1 = 6.
        // Draft and approved documents give the same result, which shows that the lines of an
        // approved document are not subtracted a second time.
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("available");
        // The lot holds 10; an approved expense before the date takes 3; a
        // later approved one (4) and a draft (2) do not count. The document
        // holds the edited line (5) and another line (1) of the lot.
        QTest::newRow("new line, draft") << false << QStringLiteral("new") << QStringLiteral("1");
        QTest::newRow("edited line, draft") << false << QStringLiteral("edit") << QStringLiteral("6");
        QTest::newRow("edited line, approved") << true << QStringLiteral("edit") << QStringLiteral("6");
        QTest::newRow("copy, approved") << true << QStringLiteral("copy") << QStringLiteral("1");
        QTest::newRow("new line, approved") << true << QStringLiteral("new") << QStringLiteral("1");
    }

    // Builds the same set of expense documents for each row, opens the line as new, edited or
    // copied, and asks for far too much. The balance is read from the question this provokes.
    void expenseStock()
    {
        QFETCH(bool, approved);
        QFETCH(QString, mode);
        QFETCH(QString, available);
        editortest::Fixture fx;
        const int lot = fx.ids.lot;
        // Inserts an expense document and returns its id. Status -1 is an approved document and 0
        // a draft. The id has to be read at once, since the next insert replaces it.
        auto doc = [&](const char *date, int status) {
            fx.exec(QStringLiteral("insert into expence_docum (ddate, status) values (?, ?)"),
                    {QString::fromLatin1(date), status});
            return int(fx.db->lastInsertId());
        };
        // Inserts a line that takes from the one lot under test. The lines differ just in
        // document, quantity and consumer type, so the balance depends on nothing else.
        auto line = [&](int docId, double quantity, int type) {
            fx.exec(QStringLiteral("insert into expense (id_expence_docum, id_storage, quantity, id_type_eating) "
                                   "values (?, ?, ?, ?)"),
                    {docId, lot, quantity, type});
            return int(fx.db->lastInsertId());
        };
        // A second consumer type for the surrounding lines. An expense takes a lot once per type,
        // so the line of 1 can stand in the current document beside the edited line of 5.
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status) values ('Взрослые', 'Взр', -1)"));
        const int otherType = int(fx.db->lastInsertId());
        line(doc("2024-03-01", -1), 3, otherType);
        line(doc("2024-04-01", -1), 4, otherType);
        line(doc("2024-03-01", 0), 2, otherType);
        const int current = doc("2024-03-15", approved ? -1 : 0);
        // The line that is edited or copied. It also exists in the "new" rows, where the same lot
        // and type are then in the document already; since the stock question is still the one
        // text shown, it is asked ahead of the duplicate rule.
        const int edited = line(current, 5, fx.ids.consumerType);
        line(current, 1, otherType);

        PromptScript prompts;
        // The mode becomes an id and a flag: "new" has id 0, while "edit" and "copy" open the same
        // line and differ in the copy flag.
        EditorContext c = ctx(kind::Expense, mode == QLatin1String("new") ? 0 : edited, mode == QLatin1String("copy"));
        c.currentDocumentId = current;
        c.selectedLineId = lot;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        offer(m, u"id_storage", lot, QStringLiteral("Картофель"));
        choose(m, u"id_type_eating", fx.ids.consumerType);
        // 100 is more than any balance in the table, so the question comes up in every row, and
        // its text reveals the balance that was worked out.
        m.setText(u"quantity", QStringLiteral("100"));
        prompts->expect(Answer::No);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        QCOMPARE(prompts->texts(), QStringList{shortOfStock(available)});
        // The preselected button is "Нет", so confirming the question by habit does not write a
        // line that takes more than the lot has.
        QCOMPARE(prompts->records().first().prompt.defaultAnswer, Answer::No);
    }

    // A write-off line: the edited line left out, a copy counted, other lines
    // of the document only once it is approved; the exact balance passes.
    void writeOffStock_data()
    {
        // The lot holds 10 and an approved write-off has taken 2, which leaves 8. The current
        // document has a line of 4. As a draft it does not count, so a new line sees 8. Once
        // approved it does: a new line or a copy sees 8 - 4 = 4, while the edited line is left out
        // of its own balance and sees 8 again.
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("available");  // empty: no question, saved
        QTest::newRow("new, draft") << false << QStringLiteral("new") << QStringLiteral("100") << QStringLiteral("8");
        QTest::newRow("edited, approved") << true << QStringLiteral("edit") << QStringLiteral("100") << QStringLiteral("8");
        QTest::newRow("copy, approved") << true << QStringLiteral("copy") << QStringLiteral("100") << QStringLiteral("4");
        QTest::newRow("new, approved") << true << QStringLiteral("new") << QStringLiteral("100") << QStringLiteral("4");
        // The limit itself is allowed: 8 of 8 is saved without a question. The next row asks for
        // one thousandth more and is questioned, so the comparison is strict and does not round
        // the quantity first.
        QTest::newRow("exactly the balance") << false << QStringLiteral("new") << QStringLiteral("8") << QString();
        QTest::newRow("a little more") << false << QStringLiteral("new") << QStringLiteral("8,001") << QStringLiteral("8");
    }

    // Prepares an earlier approved write-off and the current one, opens the line in the given
    // mode, and expects either a silent save or a refusal with the balance in the question.
    void writeOffStock()
    {
        QFETCH(bool, approved);
        QFETCH(QString, mode);
        QFETCH(QString, quantity);
        QFETCH(QString, available);
        editortest::Fixture fx;
        const int lot = fx.ids.lot;
        fx.exec(QStringLiteral("insert into spisanie (wdate, status) values ('2024-03-01', -1)"));
        fx.exec(QStringLiteral("insert into spisanie_point (id_spisanie, id_storage, quantity) values (?, ?, 2)"),
                {int(fx.db->lastInsertId()), lot});
        fx.exec(QStringLiteral("insert into spisanie (wdate, status) values ('2024-03-15', ?)"), {approved ? -1 : 0});
        const int current = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into spisanie_point (id_spisanie, id_storage, quantity) values (?, ?, 4)"),
                {current, lot});
        const int edited = int(fx.db->lastInsertId());
        // In the "new" rows the existing line is parked on lot 0 while the editor is opened. The
        // row that takes exactly the balance is saved in this state, with no line of the same lot
        // in the way.
        if (mode == QLatin1String("new"))
            fx.exec(QStringLiteral("update spisanie_point set id_storage = 0 where id = ?"), {edited});  // no duplicate

        PromptScript prompts;
        EditorContext c = ctx(kind::WriteOffs, mode == QLatin1String("new") ? 0 : edited, mode == QLatin1String("copy"));
        c.currentDocumentId = current;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        offer(m, u"id_storage", lot, QStringLiteral("Картофель"));
        m.setText(u"quantity", quantity);
        // The silent case ends here, so the existing line stays parked. Nothing was queued for
        // this save, and the empty list of texts shows that nothing was asked.
        if (available.isEmpty()) {
            QCOMPARE(save(fx, m), SaveResult::Saved);
            QVERIFY(prompts->texts().isEmpty());
            return;
        }
        // The line goes back to its lot before the save. For the approved document it then counts,
        // giving 4, and for the draft it is there and still does not count, giving 8.
        if (mode == QLatin1String("new"))
            fx.exec(QStringLiteral("update spisanie_point set id_storage = ? where id = ?"), {lot, edited});
        // "Нет" to the question keeps the editor open, which the save reports as Refused.
        prompts->expect(Answer::No);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        QCOMPARE(prompts->texts(), QStringList{shortOfStock(available)});
    }

    // A stock lot and a receipt's line: the days and the quantity checked
    // before the fields, a price of 0 taken, and a new lot's status (an
    // opening lot outside a receipt) and receipt written with it.
    void lotRows_data()
    {
        // The written column joins three stored values: whether the lot has an opening status, the
        // receipt it belongs to, and its price. An opening lot at no price reads "1|0|0", where
        // the middle 0 stands for no receipt; a receipt's line reads "0|receipt|0".
        QTest::addColumn<bool>("inReceipt");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::addColumn<QString>("written");  // opening|receipt|cost of the new lot
        QTest::newRow("opening lot at no price") << false << QString() << QStringLiteral("3") << QString()
                                                 << QStringLiteral("1|0|0");
        QTest::newRow("receipt line at no price") << true << QString() << QStringLiteral("3") << QString()
                                                  << QStringLiteral("0|receipt|0");
        // Made on 16 March against a delivery on the 15th, one day too late. The quantity is
        // valid, so the date rule alone can refuse.
        QTest::newRow("opening lot made after delivery")
            << false << QStringLiteral("2024-03-16") << QStringLiteral("3")
            << QStringLiteral("Дата выработки не может быть больше даты поставки 15.03.2024. Измените введенное "
                              "значение.")
            << QString();
        QTest::newRow("opening lot of no quantity") << false << QString() << QStringLiteral("0")
                                                    << QStringLiteral("Введите количество отличное от нуля.") << QString();
    }

    // Fills one set of fields for two kinds of editor. The kind and the document id decide whether
    // the new lot belongs to a receipt, and the read-back at the end shows that the save wrote
    // status and receipt accordingly without the test having typed them.
    void lotRows()
    {
        QFETCH(bool, inReceipt);
        QFETCH(QString, made);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(QString, written);
        editortest::Fixture fx;
        // The receipt is inserted in every row, also for opening lots. An opening lot must then
        // still end up without a receipt, though one exists.
        fx.exec(QStringLiteral("insert into receipt (rdate, status) values ('2024-03-01', 0)"));
        const int receipt = int(fx.db->lastInsertId());
        PromptScript prompts;
        EditorContext c = ctx(inReceipt ? kind::Receipts : kind::StockLots);
        if (inReceipt)
            c.currentDocumentId = receipt;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, u"id_product", fx.ids.product2);
        choose(m, u"id_ed_izmer", fx.ids.unit);
        choose(m, u"IDSS", fx.ids.storage);
        m.setText(u"quantity", quantity);
        // Price and sum are typed as 0 and not left empty, because the point is that zero is an
        // accepted price here, unlike the factor in fieldRules().
        m.setText(u"cost", QStringLiteral("0"));
        m.setText(u"sum", QStringLiteral("0"));
        // A row without a day of its own uses 1 March, which lies before the delivery on the 15th
        // and before the use-by day set next, so both date rules pass.
        m.setDate(u"date_izg", made.isEmpty() ? QDate(2024, 3, 1) : QDate::fromString(made, Qt::ISODate));
        m.setDate(u"date_realization", QDate(2024, 5, 31));
        const int before = rows(fx, QStringLiteral("storage"));
        const SaveResult r = save(fx, m);
        if (!message.isEmpty()) {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->texts(), QStringList{message});
            QCOMPARE(rows(fx, QStringLiteral("storage")), before);
            return;
        }
        // The texts are checked ahead of the verdict so that an unexpected refusal prints its
        // reason in the log.
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('/'))));
        QCOMPARE(r, SaveResult::Saved);
        // The status is reduced to a yes or no and a missing receipt becomes 0, so that the joined
        // text does not depend on how either is stored.
        dao::Recordset rs = fx.db->snapshot(
            QStringLiteral("select status <> 0, coalesce(id_receipt, 0), cost from storage where id = ?"), {m.result().rowId});
        QVERIFY(!rs.eof());
        // The receipt's id is given by the database, so it is replaced by a word before the
        // comparison; any other id would show up as its number and fail the test.
        const QString receiptText = rs.value(1).toInt() == receipt ? QStringLiteral("receipt") : rs.value(1).toString();
        QCOMPARE(QStringList({rs.value(0).toString(), receiptText, rs.value(2).toString()}).join(QLatin1Char('|')), written);
    }

    // An opening lot whose delivery day was never stored is written even
    // when the user changed nothing: OK asks for the day it lacks.
    void openingLotWithoutDelivery()
    {
        editortest::Fixture fx;
        // The missing day is put into the fixture's lot before the editor loads it, as the editor
        // is to meet a row that is already stored without one.
        fx.exec(QStringLiteral("update storage set rddate = null where id = ?"), {fx.ids.lot});
        PromptScript prompts;
        EditorContext c = ctx(kind::StockLots, fx.ids.lot);
        c.editorFromDocument = true;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // Makes sure the test itself has changed nothing. The day that appears in the row
        // afterwards can then come from the save alone.
        QVERIFY(!m.isModified());
        const SaveResult r = save(fx, m);
        QCOMPARE(prompts->texts(), QStringList{});
        QCOMPARE(r, SaveResult::Saved);
        // The lot gets the day of the context, in the ISO form the database keeps its dates in.
        QCOMPARE(value(fx, QStringLiteral("select rddate from storage where id = ?"), {fx.ids.lot}).toString(),
                 QStringLiteral("2024-03-15"));
    }

    // An order's line belongs to its order, keeps the quantity ordered
    // beside the quantity (where the table has the column), may cost
    // nothing, and goes once to a storage of its order for one unit and one
    // price.
    void orderLines_data()
    {
        // The quantity of 3 typed once is expected twice in the written text, as quantity and as
        // quantity ordered, so "order|0|3|3" also shows that the price of 0 was stored as it was
        // typed.
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("written");  // order|cost|quantity|quantity ordered; empty: refused
        QTest::newRow("at no price") << false << QStringLiteral("order|0|3|3");
        QTest::newRow("twice at one price") << true << QString();
    }

    // Adds a line to a fresh order. With twice set, the order already holds the same product in
    // the same unit, at the same price and for the same storage.
    void orderLines()
    {
        QFETCH(bool, twice);
        QFETCH(QString, written);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into orders (odate, status) values ('2024-03-15', 0)"));
        const int order = int(fx.db->lastInsertId());
        // The column is added here, before the editor is opened, so that the save finds it in the
        // table. Without it the last value of the read-back could not be selected.
        fx.exec(QStringLiteral("alter table order_point add column quantity1 FLOAT"));
        // The existing line has a quantity of 1 against the 3 typed later. The quantities differ
        // on purpose: they do not make two lines distinct.
        if (twice)
            fx.exec(QStringLiteral("insert into order_point (id_orders, id_product, id_ed_izmer, quantity, cost, idss) "
                                   "values (?, ?, ?, 1, 0, ?)"),
                    {order, fx.ids.product, fx.ids.unit, fx.ids.storage});
        PromptScript prompts;
        EditorContext c = ctx(kind::Orders);
        c.currentDocumentId = order;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, u"id_product", fx.ids.product);
        choose(m, u"id_ed_izmer", fx.ids.unit);
        choose(m, u"IDSS", fx.ids.storage);
        m.setText(u"quantity", QStringLiteral("3"));
        m.setText(u"cost", QStringLiteral("0"));
        m.setText(u"sum", QStringLiteral("0"));
        const SaveResult r = save(fx, m);
        if (written.isEmpty()) {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->texts(),
                     QStringList{QStringLiteral("Продукт \"Картофель\" в единицах измерения \"кг\" с ценой за единицу "
                                                "измерения 0 руб. уже добавлен на склад \"Склад №1\" в текущем заказе. "
                                                "Измените введенное значение.")});
            // One line is left, the one inserted by the test, so the refusal has added nothing.
            QCOMPARE(rows(fx, QStringLiteral("order_point")), 1);
            return;
        }
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('/'))));
        QCOMPARE(r, SaveResult::Saved);
        dao::Recordset rs = fx.db->snapshot(
            QStringLiteral("select id_orders, cost, quantity, quantity1 from order_point where id = ?"), {m.result().rowId});
        QVERIFY(!rs.eof());
        // As in lotRows(), the generated id is replaced by a word when it is the expected one, so
        // that the text can be written down in the data table.
        QCOMPARE(QStringList({rs.value(0).toInt() == order ? QStringLiteral("order") : rs.value(0).toString(),
                              rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString()})
                     .join(QLatin1Char('|')),
                 written);
    }

    // A lot that does not count on the date is no stock at all.
    void lotNotInStock_data()
    {
        // Each row breaks one condition and keeps the others good: a receipt dated one day after
        // the write-off, a receipt on time that is still a draft, and a lot in a storage that does
        // not exist.
        QTest::addColumn<QString>("receiptDate");
        QTest::addColumn<int>("receiptStatus");
        QTest::addColumn<bool>("storageExists");
        QTest::newRow("received later") << QStringLiteral("2024-03-16") << -1 << true;
        QTest::newRow("draft receipt") << QStringLiteral("2024-03-01") << 0 << true;
        QTest::newRow("no such storage") << QStringLiteral("2024-03-01") << -1 << false;
    }

    // Attaches the fixture's lot to a receipt, spoils one condition and tries to write off a
    // single unit, far less than the lot holds. The message must speak of the missing product and
    // not of a shortage.
    void lotNotInStock()
    {
        QFETCH(QString, receiptDate);
        QFETCH(int, receiptStatus);
        QFETCH(bool, storageExists);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into receipt (rdate, status) values (?, ?)"), {receiptDate, receiptStatus});
        // With status 0 the lot is no opening lot any more and depends on its receipt, whose date
        // and status then decide. 999 stands for a storage that is not in the table. The receipt's
        // id is read as an argument, before this update runs.
        fx.exec(QStringLiteral("update storage set status = 0, id_receipt = ?, IDSS = ? where id = ?"),
                {int(fx.db->lastInsertId()), storageExists ? fx.ids.storage : 999, fx.ids.lot});
        fx.exec(QStringLiteral("insert into spisanie (wdate, status) values ('2024-03-15', 0)"));
        PromptScript prompts;
        EditorContext c = ctx(kind::WriteOffs);
        // Still the id of the write-off inserted above, because nothing in between has written a
        // row.
        c.currentDocumentId = int(fx.db->lastInsertId());
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        offer(m, u"id_storage", fx.ids.lot, QStringLiteral("Картофель"));
        m.setText(u"quantity", QStringLiteral("1"));
        // No answer is queued. This is a plain refusal, with no "continue anyway" as there is for
        // a lot that is merely too small.
        QCOMPARE(save(fx, m), SaveResult::Refused);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("На складе на 15 марта 2024г. нет данного продукта!")});
        QCOMPARE(rows(fx, QStringLiteral("spisanie_point")), 0);
    }

    // A group name typed over an existing norm row: rename the group, make a
    // new one, or stay in the editor.
    void normNewGroupName_data()
    {
        // Two norms share the group "Овощи": the edited one and another. The columns give the
        // group each of them has afterwards. "Да" renames both, "Нет" takes the edited one alone
        // into the new group, and "Отмена" leaves both as they were.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("edited");  // groups afterwards
        QTest::addColumn<QString>("other");
        QTest::newRow("rename the group") << int(Answer::Yes) << QStringLiteral("Корнеплоды") << QStringLiteral("Корнеплоды");
        QTest::newRow("a new group") << int(Answer::No) << QStringLiteral("Корнеплоды") << QStringLiteral("Овощи");
        QTest::newRow("cancel") << int(Answer::Cancel) << QStringLiteral("Овощи") << QStringLiteral("Овощи");
    }

    // Opens the fixture's norm, types a name that no group has and gives one of the three answers.
    // The second norm of the group tells a renamed group from a new one.
    void normNewGroupName()
    {
        QFETCH(int, answer);
        QFETCH(QString, edited);
        QFETCH(QString, other);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Овощи', ?, 250, ?)"),
                {fx.ids.consumerType, fx.ids.product2});
        const int otherNorm = int(fx.db->lastInsertId());
        PromptScript prompts;
        EditorContext c = ctx(kind::Norms, fx.ids.norm);
        // The caption of the selected row is the group's present name, which is what the typed
        // name differs from.
        c.selectedRowCaption = QStringLiteral("Овощи");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // Types into the editable part of the list and does not pick an item, since the new name
        // is not among the items.
        m.setEditText(u"gname", QStringLiteral("Корнеплоды"));
        m.markModified();
        prompts->expect(Answer(answer));
        // Just "Отмена" keeps the editor open; the other two answers both end in a saved row.
        QCOMPARE(save(fx, m), Answer(answer) == Answer::Cancel ? SaveResult::Refused : SaveResult::Saved);
        QCOMPARE(value(fx, QStringLiteral("select gname from norms where id = ?"), {fx.ids.norm}).toString(), edited);
        QCOMPARE(value(fx, QStringLiteral("select gname from norms where id = ?"), {otherNorm}).toString(), other);
    }

    // A product moved to another group with a changed norm: the norm goes to
    // the group it is saved under, never to the group it left. A new row
    // with a new group name asks nothing.
    void normFollowsSavedGroup()
    {
        editortest::Fixture fx;
        // Builds the group that is left. Its second norm of 250 must still be 250 at the end,
        // since the product that moves away takes its new norm with it.
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Овощи', ?, 250, ?)"),
                {fx.ids.consumerType, fx.ids.product2});
        const int stays = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into products (pname, id_product_group, id_ed_izmer) values ('Молоко', ?, ?)"),
                {fx.ids.group, fx.ids.unit});
        const int milk = int(fx.db->lastInsertId());
        // The group the product moves to, with a norm of 100 that is to become 150 along with the
        // moved row.
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Молочные', ?, 100, ?)"),
                {fx.ids.consumerType, milk});
        const int dairy = int(fx.db->lastInsertId());
        // The same group of another consumer type keeps its own norm.
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) "
                               "values ('Взрослые', 'Взр', -1, ?)"),
                {fx.ids.menuType});
        // The same group name under another consumer type, with 120. It would be overwritten if
        // the norm were spread by group name alone.
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Молочные', ?, 120, ?)"),
                {fx.db->lastInsertId(), milk});
        const int otherType = int(fx.db->lastInsertId());

        PromptScript prompts;
        EditorContext c = ctx(kind::Norms, fx.ids.norm);
        c.selectedRowCaption = QStringLiteral("Овощи");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // The group is looked for by its text here, because its name is what the test knows;
        // choose() looks for ids.
        const QList<core::ComboItem> &groups = m.field(u"gname").items;
        for (int i = 0; i < groups.size(); ++i)
            if (groups.at(i).text == QStringLiteral("Молочные"))
                m.setCurrentIndex(u"gname", i);
        m.setText(u"norm", QStringLiteral("150"));
        // The answers are used in the order they are queued, so this order is also the order of
        // the two questions: first where the group goes, then how far the norm reaches. Swapping
        // them would rename "Овощи".
        prompts->expect(Answer::No);   // move this product only
        prompts->expect(Answer::Yes);  // the norm for the whole group
        QCOMPARE(save(fx, m), SaveResult::Saved);
        auto norm = [&](int id) { return value(fx, QStringLiteral("select norm from norms where id = ?"), {id}).toDouble(); };
        QCOMPARE(value(fx, QStringLiteral("select gname from norms where id = ?"), {fx.ids.norm}).toString(),
                 QStringLiteral("Молочные"));
        // What the two answers lead to: the moved row and the norm already in the group both have
        // 150, the group that was left keeps 250, and the other consumer type keeps 120.
        QCOMPARE(norm(fx.ids.norm), 150.0);
        QCOMPARE(norm(dairy), 150.0);
        QCOMPARE(norm(stays), 250.0);
        QCOMPARE(norm(otherType), 120.0);

        // A new row naming a new group.
        PromptScript quiet;
        // The second half has its own prompt script, so the two questions answered above cannot
        // hide a question asked here. A product without a norm is added, since one that has a norm
        // in a group would be refused.
        fx.exec(QStringLiteral("insert into products (pname, id_product_group, id_ed_izmer) values ('Яблоко', ?, ?)"),
                {fx.ids.group, fx.ids.unit});
        const int apple = int(fx.db->lastInsertId());
        RowEditorModel n(*fx.db, ctx(kind::Norms));
        QVERIFY(n.load());
        choose(n, u"id_type_eating", fx.ids.consumerType);
        n.setEditText(u"gname", QStringLiteral("Фрукты"));
        n.setText(u"norm", QStringLiteral("80"));
        choose(n, u"id_product", apple);
        QCOMPARE(save(fx, n), SaveResult::Saved);
        // The group "Фрукты" is new, but so is the row: there is no earlier group that could be
        // renamed, hence no question.
        QVERIFY(quiet->texts().isEmpty());
        QCOMPARE(value(fx, QStringLiteral("select gname from norms where id = ?"), {n.result().rowId}).toString(),
                 QStringLiteral("Фрукты"));
    }

    // The group's norm is that of the row's own consumer type: the same group
    // of another type, stored first, is never asked about nor taken, and
    // keeps its own norm.
    void normOfGroupIsOfItsConsumerType_data()
    {
        // The columns are the norm typed, the answer given, the text left in the field after the
        // save and the number stored. Two rows end at 250 for different reasons: in the first
        // nothing differs from the group's norm and so nothing is asked, in the second the user
        // typed 300 and then declined it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");  // -1: no question
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("unchanged") << QStringLiteral("250") << -1 << QStringLiteral("250") << 250.0;
        QTest::newRow("group's norm kept") << QStringLiteral("300") << int(Answer::No) << QStringLiteral("250") << 250.0;
        QTest::newRow("whole group") << QStringLiteral("300") << int(Answer::Yes) << QStringLiteral("300") << 300.0;
        // Zero is a norm like any other here: it is asked about, accepted and stored, and not
        // taken for an empty field.
        QTest::newRow("whole group, norm 0") << QStringLiteral("0") << int(Answer::Yes) << QStringLiteral("0") << 0.0;
    }

    // Puts the same group and product under two consumer types, edits the later one, and follows
    // the norm into the field, the edited row and the row of the other type.
    void normOfGroupIsOfItsConsumerType()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) "
                               "values ('Взрослые', 'Взр', -1, ?)"),
                {fx.ids.menuType});
        // This row goes in first and has a norm of 999, which appears nowhere else. If the group
        // were looked up without its consumer type, 999 would turn up in the question, in the
        // field or in the edited row.
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Фрукты', ?, 999, ?)"),
                {fx.db->lastInsertId(), fx.ids.product2});
        const int otherTypeNorm = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm, id_product) values ('Фрукты', ?, 250, ?)"),
                {fx.ids.consumerType, fx.ids.product2});
        const int own = int(fx.db->lastInsertId());
        PromptScript prompts;
        EditorContext c = ctx(kind::Norms, own);
        c.selectedRowCaption = QStringLiteral("Фрукты");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        m.setText(u"norm", typed);
        // The first row types the norm that is already there, so the change is marked by hand to
        // have it saved and checked like the others.
        m.markModified();
        if (answer >= 0)
            prompts->expect(Answer(answer));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QCOMPARE(prompts->texts().size(), answer >= 0 ? 1 : 0);
        // After "Нет" the field shows the group's 250 again and not the 300 that was typed, so
        // what the editor shows agrees with what was stored.
        QCOMPARE(m.field(u"norm").text, shown);
        auto norm = [&](int id) { return value(fx, QStringLiteral("select norm from norms where id = ?"), {id}).toDouble(); };
        QCOMPARE(norm(own), stored);
        QCOMPARE(norm(otherTypeNorm), 999.0);
        // The consumer type is handed back so that the opener can find the edited norm under its
        // type.
        QCOMPARE(m.result().editorParentId2, fx.ids.consumerType);
    }

    // A meal's share of a norm is stored under its norm; a second share of
    // the same meal in that norm is refused, a copy included.
    void normMealSplit_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("new") << false;
        QTest::newRow("copy") << true;
    }

    // Saves a share twice from the same context. The first save must succeed without a word; the
    // second, for the same meal with another amount, must be refused.
    void normMealSplit()
    {
        QFETCH(bool, copy);
        editortest::Fixture fx;
        PromptScript prompts;
        int source = 0;
        // Prepares a source for the copy that lies outside the tested norm. The share is inserted
        // to obtain an id, removed, and put back under that id with norm 999. If it stayed in the
        // fixture's norm, the first save would already be the second share of the meal.
        if (copy) {
            fx.exec(QStringLiteral("insert into norms_point (id_eating, kol, id_norms) values (?, 40, ?)"),
                    {fx.ids.meal, fx.ids.norm});
            source = int(fx.db->lastInsertId());
            fx.exec(QStringLiteral("delete from norms_point where IDNP = ?"), {source});
            fx.exec(QStringLiteral("insert into norms_point (IDNP, id_eating, kol, id_norms) values (?, ?, 40, 999)"),
                    {source, fx.ids.meal});
        }
        EditorContext c = ctx(kind::NormLines, source, copy);
        // A share belongs to its norm as a line belongs to its document, so the norm's id is
        // passed as the current document.
        c.currentDocumentId = fx.ids.norm;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, u"id_eating", fx.ids.meal);
        m.setText(u"kol", QStringLiteral("60"));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QCOMPARE(prompts->texts(), QStringList{});
        // Looks for the share under the fixture's norm. In the copy case this also shows that the
        // copy went to the open norm and not to the source's 999.
        QCOMPARE(value(fx, QStringLiteral("select count(*) from norms_point where id_norms = ? and kol = 60"), {fx.ids.norm})
                     .toInt(),
                 1);

        // A second editor is opened as the first one was. It types 20 in place of 60, so the
        // refusal rests on the meal and not on equal amounts.
        RowEditorModel again(*fx.db, c);
        QVERIFY(again.load());
        choose(again, u"id_eating", fx.ids.meal);
        again.setText(u"kol", QStringLiteral("20"));
        QCOMPARE(save(fx, again), SaveResult::Refused);
        // The meal's name is read from the database, so that the expected text follows the
        // fixture.
        const QString meal = value(fx, QStringLiteral("select ename from eating where id = ?"), {fx.ids.meal}).toString();
        // The list covers both saves, and its one entry shows again that the first save said
        // nothing.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Норма на прием пищи \"%1\" уже добавлена в группу \"Овощи\".")
                                                   .arg(meal)});
    }

    // A new menu type of the add command offers to fill its plan-menu from
    // another one; the offer belongs to that editor alone, so an edit of a
    // stored menu type after it asks nothing.
    void menuTypeFillOffer()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        EditorContext c = ctx(kind::MenuTypes);
        // This flag stands for the add command. It is set in the context c alone; the editor of
        // the stored type below gets a context without it.
        c.typeMenuCreatedFromDialog = true;
        {
            // The inner block destroys this editor before the next one opens. An offer remembered
            // outside the editor would survive the block and turn up in the following save.
            RowEditorModel cancelled(*fx.db, c);  // opened and closed unsaved
            QVERIFY(cancelled.load());
        }
        RowEditorModel edited(*fx.db, ctx(kind::MenuTypes, fx.ids.menuType));
        QVERIFY(edited.load());
        edited.setText(u"tname", QStringLiteral("Основное 2"));
        choose(edited, u"status", 1);
        edited.setText(u"sumdolpotr", QStringLiteral("100"));
        QCOMPARE(save(fx, edited), SaveResult::Saved);
        // No answer was queued and no text was shown, so the offer of the cancelled editor has not
        // reached this one.
        QCOMPARE(prompts->texts(), QStringList{});

        // The same context as the cancelled editor: the offer has to be made here, after an editor
        // that dropped it and one that had none.
        RowEditorModel made(*fx.db, c);
        QVERIFY(made.load());
        made.setText(u"tname", QStringLiteral("Летнее"));
        choose(made, u"status", 1);  // by dish categories
        made.setText(u"days", QStringLiteral("3"));
        prompts->expect(Answer::No);
        QCOMPARE(save(fx, made), SaveResult::Saved);
        QCOMPARE(prompts->texts(),
                 QStringList{QStringLiteral("Заполнить новый план-меню \"Летнее\" содержимым другого плана-меню?")});
        const int newType = made.result().rowId;
        // The three days typed above have become three rows of the new type's plan, although the
        // offer to fill them was declined.
        QCOMPARE(value(fx, QStringLiteral("select count(*) from days where id_type_menu = ?"), {newType}).toInt(), 3);
        QCOMPARE(value(fx, QStringLiteral("select alldays <> 0 from type_menu where id = ?"), {newType}).toInt(), 1);
    }

    // What a save asks about its rows is asked before its transaction, and
    // the answer decides what the one transaction writes: a day-menu line's
    // count for the whole day, its meal or itself alone; a variant made a
    // line of its own, as the main one of the variants or apart; a menu
    // type's new grouping, its plan-menu converted.
    void questionsBeforeTheWrites_data()
    {
        // The kind chooses both the rows prepared and the fields changed; asked is the first text
        // shown, and written is a short picture of the stored rows that differs with the answer.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");  // -1: a message only
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("written");
        const QString copy = QStringLiteral("Скопировать введенное Вами количество на весь день - нажмите \"Да\", на весь "
                                            "прием пищи - нажмите \"Нет\", не копировать - нажмите \"Отмена\"?");
        const QString variant = QStringLiteral("Сделать продукт основным для вариантов или отдельным? \"Да\" - основным, "
                                               "\"Нет\" - отдельным.");
        // Counts of the edited line, of a line at another meal, of another day menu.
        QTest::newRow("count for the whole day") << int(kind::DayMenus) << int(Answer::Yes) << copy << "30/30/25";
        // The edited line is the one line of its meal in this day menu, so copying to the meal
        // changes 25 to 30 in that line alone. The line at the other meal and the one of the next
        // day menu keep 25.
        QTest::newRow("count for the meal") << int(kind::DayMenus) << int(Answer::No) << copy << "30/25/25";
        // The same stored result as for the whole meal, since there is no second line at that
        // meal; what this row adds is that "Отмена" still saves the line and does not refuse.
        QTest::newRow("count for the line") << int(kind::DayMenus) << int(Answer::Cancel) << copy << "30/25/25";
        // Each line as variant mark/the line it belongs to: the main line, the
        // edited one, another variant.
        QTest::newRow("variant made main") << int(kind::Recipes) << int(Answer::Yes) << variant
                                           << "variant/edited|main|variant/edited";
        // Set apart, the edited line loses its variant mark and nothing else moves: the third line
        // still belongs to the old main one. In the row above, the edited line takes over both the
        // old main line and the third one.
        QTest::newRow("variant made apart") << int(kind::Recipes) << int(Answer::No) << variant
                                            << "main|main|variant/main";
        // There is nothing to answer, just a message. The planned dish has then lost its meal,
        // shown as 0, and has its dish category in its place.
        QTest::newRow("menu type's plan converted")
            << int(kind::MenuTypes) << -1
            << QStringLiteral("Вы изменили статус типа меню. Для корректной работы программа автоматически выполнит "
                              "преобразование плана-меню.")
            << "0/category";
    }

    // One frame for three kinds of editor. The first switch prepares the rows and a function that
    // reads them back, the second fills in the fields after loading, and the common end saves,
    // checks the first text and compares the read-back.
    void questionsBeforeTheWrites()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        editortest::Fixture fx;
        // Inserts a row and returns its id, for the many rows here that refer to one another.
        auto add = [&](const QString &sql, const dao::Params &params) {
            fx.exec(sql, params);
            return int(fx.db->lastInsertId());
        };
        // Set in the switch below and called after the save. It differs with the kind, while the
        // comparison at the end stays the same.
        std::function<QString()> readBack;
        EditorContext c = ctx(kind);
        // The local number is called kind like the namespace. In front of "::" C++ looks for
        // namespaces and types alone, so kind::DayMenus still means the constant.
        switch (kind) {
        case kind::DayMenus: {
            // The dish needs an output for this consumer type first; a day-menu line of a dish
            // without outputs is refused, see dayMenuLines().
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 250)"),
                    {fx.ids.card, fx.ids.consumerType});
            const int menu = add(QStringLiteral("insert into day_menu (ddate, status, id_type_menu) values ('2024-03-15', 0, ?)"),
                                 {fx.ids.menuType});
            const int other = add(QStringLiteral("insert into day_menu (ddate, status, id_type_menu) values ('2024-03-16', 0, ?)"),
                                  {fx.ids.menuType});
            const int lunch = add(QStringLiteral("insert into eating (ename) values ('Полдник')"), {});
            QList<int> lines;
            // One line for each distance from the edited one: the line itself, the same day at
            // another meal, and another day at the same meal. The read-back lists the counts in
            // this order.
            const std::pair<int, int> places[] = {{menu, fx.ids.meal}, {menu, lunch}, {other, fx.ids.meal}};
            for (const auto &[dayMenu, meal] : places) {
                lines << add(QStringLiteral("insert into day_menu_point (id_day_menu, id_card_recipe, id_eating) values (?, ?, ?)"),
                             {dayMenu, fx.ids.card, meal});
                // All three lines start with 25 consumers, so a 30 in the result marks a line the
                // save has reached.
                fx.exec(QStringLiteral("insert into quantity_eating (id_type_eating, id_day_menu_point, quantity) "
                                       "values (?, ?, 25)"),
                        {fx.ids.consumerType, lines.last()});
            }
            // The first of the three lines is the one edited. The context also names the consumer
            // type whose count is shown and the day menu it belongs to.
            c.currentRowId = lines.first();
            c.editorParentId = fx.ids.consumerType;
            c.dayMenuId = menu;
            c.menuGrouping = core::grouping::ByMeals;
            // The title joins the ids of the menu type and the planned day with an asterisk; other
            // day-menu tests here build it in the same form.
            c.dayMenuTitle = QStringLiteral("%1*%2").arg(fx.ids.menuType).arg(fx.ids.day);
            // The list of lines is captured by value because it ends with this case block, long
            // before the function is called. The fixture lives to the end of the test and is
            // captured by reference.
            readBack = [&fx, lines] {
                QStringList counts;
                for (int line : lines)
                    counts << value(fx, QStringLiteral("select group_concat(quantity) from quantity_eating "
                                                       "where id_day_menu_point = ?"),
                                    {line})
                                  .toString();
                return counts.join(QLatin1Char('/'));
            };
            break;
        }
        case kind::Recipes: {
            const int main = fx.ids.line;
            // Inserts a variant that points to the main line. Two are made: the one to be edited,
            // and another that shows what happens to the remaining variants.
            const auto variantOf = [&](int product) {
                return add(QStringLiteral("insert into recipes (id_card_recipes, id_product, brutto, netto, isCard, "
                                          "isComment, isVariant, id_MainCard) values (?, ?, 90, 80, 0, 0, -1, ?)"),
                           {fx.ids.card, product, main});
            };
            const int edited = variantOf(fx.ids.product2);
            const int another = variantOf(fx.ids.product2);
            c.currentRowId = edited;
            c.editorCardId = fx.ids.card;
            // The card's nutrients are not offered for recalculation.
            settings::setValue(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QStringLiteral("0"));
            core::reloadOptions();
            readBack = [&fx, main, edited, another] {
                // Turns ids into words for the expected text. The third variant has no name here,
                // so a line that came to belong to it would show an empty one and fail.
                const QHash<int, QString> names{{main, QStringLiteral("main")}, {edited, QStringLiteral("edited")}};
                QStringList lines;
                for (int line : {main, edited, another}) {
                    // A line with the variant mark is written with the line it belongs to; a line
                    // without it is "main", whatever its id_MainCard holds.
                    dao::Recordset rs = fx.db->snapshot(QStringLiteral("select isVariant, id_MainCard from recipes where id = ?"),
                                                        {line});
                    lines << (rs.value(0).toInt() != 0 ? QStringLiteral("variant/") + names.value(rs.value(1).toInt())
                                                       : QStringLiteral("main"));
                }
                return lines.join(QLatin1Char('|'));
            };
            break;
        }
        case kind::MenuTypes: {
            // A dish planned for a meal, without a dish category. The conversion to grouping by
            // categories has to empty the one and fill in the other.
            const int line = add(QStringLiteral("insert into plan_menu (id_day, id_card_recipes, id_eating) values (?, ?, ?)"),
                                 {fx.ids.day, fx.ids.card, fx.ids.meal});
            c.currentRowId = fx.ids.menuType;
            readBack = [&fx, line] {
                dao::Recordset rs = fx.db->snapshot(QStringLiteral("select id_eating, id_type_meal from plan_menu where id = ?"),
                                                    {line});
                return rs.value(0).toString() + QLatin1Char('/')
                       + (rs.value(1).toInt() == fx.ids.category ? QStringLiteral("category") : rs.value(1).toString());
            };
            break;
        }
        default:
            QFAIL("no row for the kind");
        }
        PromptScript prompts;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // The fields are changed after load(), which fills them from the row. What is changed in
        // each kind is what makes its question due.
        switch (kind) {
        case kind::DayMenus:
            m.setText(u"quantity", QStringLiteral("30"));
            break;
        case kind::Recipes: {
            // The box is cleared first and the click handler called second, so the handler already
            // sees the new state. Setting the box alone would leave out what the editor does on a
            // click.
            editor::RowEvents events(m);
            m.setChecked(u"isVariant", false);
            events.checkClicked(m.fieldIndex(u"isVariant"));
            m.markModified();
            break;
        }
        default:
            // Changes the grouping of the stored menu type. With a dish in its plan this is what
            // brings up the message about the conversion.
            choose(m, u"status", core::grouping::ByCategories);
            m.setText(u"sumdolpotr", QStringLiteral("100"));
        }
        // An answer of -1 marks a plain message, for which nothing is queued.
        if (answer >= 0)
            prompts->expect(Answer(answer));
        QVERIFY2(save(fx, m) == SaveResult::Saved, qPrintable(prompts->texts().join(" / ")));
        QVERIFY(!prompts->texts().isEmpty());
        // Compares the first text alone; first says that this question comes ahead of anything
        // else the save may tell.
        QCOMPARE(prompts->texts().first(), asked);
        QCOMPARE(readBack(), written);
    }

    // The outputs of every dish of a category for one consumer type: made
    // where missing, an empty output written as 0; "Нет" writes nothing.
    void outputsOfCategory_data()
    {
        // Both answers count as saved: "Нет" closes the editor too, it merely leaves the outputs
        // as they are.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    // One dish of the category has outputs and the other has none, so a confirmed save must change
    // a row and make a row. The values 100, 50 and 20 are there to be recognised if they stay.
    void outputsOfCategory()
    {
        QFETCH(bool, confirm);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                               "values (?, ?, 100, 50, 20)"),
                {fx.ids.card, fx.ids.consumerType});
        PromptScript prompts;
        EditorContext c = ctx(kind::OutputsByCategory);
        c.outputCategoryId = fx.ids.category;
        c.outputConsumerTypeId = fx.ids.consumerType;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, u"namev", fx.ids.category);
        choose(m, u"shnamev", fx.ids.consumerType);
        m.setText(u"output1", QStringLiteral("12,5"));
        // The second output is emptied on purpose. After the save it must be 0 in both dishes, so
        // in the first one the old 50 is replaced and not kept.
        m.setText(u"output2", QString());
        m.setText(u"output3", QStringLiteral("30"));
        prompts->expect(confirm ? Answer::Yes : Answer::No);
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QVERIFY(m.result().saved);
        // Reads the three outputs of a dish. A dish without a row gives an empty list, which
        // differs from a row of zeros; the declined case relies on that for the second dish.
        auto outputs = [&](int card) {
            dao::Recordset rs = fx.db->snapshot(QStringLiteral("select output1, output2, output3 from output where "
                                                               "id_card_recipe = ? and id_type_eating = ?"),
                                                {card, fx.ids.consumerType});
            return rs.eof() ? QList<double>{} : QList<double>{rs.value(0).toDouble(), rs.value(1).toDouble(), rs.value(2).toDouble()};
        };
        if (confirm) {
            QCOMPARE(outputs(fx.ids.card), (QList<double>{12.5, 0, 30}));
            QCOMPARE(outputs(fx.ids.card2), (QList<double>{12.5, 0, 30}));
        } else {
            QCOMPARE(outputs(fx.ids.card), (QList<double>{100, 50, 20}));
            QCOMPARE(outputs(fx.ids.card2), QList<double>{});
        }
    }

    // A planned day's name is unique within its menu type, letter case
    // ignored; renaming a day to its own name passes, a copy counts its source.
    void dayNames_data()
    {
        // existing and copy work as in uniqueName(). otherMenu puts the new day into a second menu
        // type, where the name that is taken in the first one is free.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("otherMenu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new, other case") << false << false << false << QStringLiteral("день 1") << true;
        QTest::newRow("new, other menu type") << false << false << true << QStringLiteral("День 1") << false;
        // Differs from the stored name in letter case alone and belongs to the edited row itself,
        // so it is no clash.
        QTest::newRow("renamed to itself") << true << false << false << QStringLiteral("ДЕНЬ 1") << false;
        QTest::newRow("copy unchanged") << true << true << false << QStringLiteral("День 1") << true;
    }

    // Saves a planned day under each combination. The menu type is chosen anew in every row, since
    // the same name is allowed or refused depending on it.
    void dayNames()
    {
        QFETCH(bool, existing);
        QFETCH(bool, copy);
        QFETCH(bool, otherMenu);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_menu (tname, status, sezon) values ('Диетическое', 2, 1)"));
        const int other = int(fx.db->lastInsertId());
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::PlannedDays, existing ? fx.ids.day : 0, copy));
        QVERIFY(m.load());
        choose(m, u"id_type_menu", otherMenu ? other : fx.ids.menuType);
        m.setText(u"dname", name);
        // Needed for the unchanged copy, whose name and menu type are the ones it was loaded with.
        m.markModified();
        QCOMPARE(save(fx, m), refused ? SaveResult::Refused : SaveResult::Saved);
        if (refused)
            QCOMPARE(prompts->lastText(), QStringLiteral("Для типа меню \"Основное (осенне-зимний)\" уже добавлен день \"%1\". Измените "
                                                         "выбранные значения.")
                                              .arg(name));
    }

    // The rules of single tables that run before the fields are checked.
    void tableRules_data()
    {
        // rule selects the editor and the field the input goes into, and input is the text typed
        // there. The expected list of texts has exactly one entry, so a second complaint about
        // another field would fail the row.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");  // empty: passes
        const QString inn = QStringLiteral("Введите 10 цифр в поле \"ИНН\".");
        // Three blanks count as an empty field, and the number is not required, so the row passes.
        QTest::newRow("ИНН empty") << QStringLiteral("inn") << QStringLiteral("   ") << QString();
        QTest::newRow("ИНН nine") << QStringLiteral("inn") << QStringLiteral("123456789") << inn;
        QTest::newRow("ИНН ten") << QStringLiteral("inn") << QStringLiteral("12345678ab") << QString();
        const QString zero = QStringLiteral("Введите количество отличное от нуля.");
        // Zero written with a decimal comma is recognised as zero, and in the next row text that
        // is no number gets the same message.
        QTest::newRow("quantity 0,0") << QStringLiteral("quantity") << QStringLiteral("0,0") << zero;
        QTest::newRow("quantity letters") << QStringLiteral("quantity") << QStringLiteral("abc") << zero;
        QTest::newRow("expense quantity 0") << QStringLiteral("expense") << QStringLiteral("0") << zero;
        // The use-by day is 31 May, so 1 June is one day too late. It is also later than the
        // delivery on 15 March, yet the message speaks of the use-by day: that comparison comes
        // first.
        QTest::newRow("made after use-by") << QStringLiteral("made") << QStringLiteral("2024-06-01")
                                           << QStringLiteral("Дата выработки не может быть больше даты реализации. "
                                                             "Измените введенное значение.");
        QTest::newRow("made after delivery") << QStringLiteral("made") << QStringLiteral("2024-03-16")
                                             << QStringLiteral("Дата выработки не может быть больше даты поставки "
                                                               "15.03.2024. Измените введенное значение.");
        // The day of delivery itself is allowed; one day more, as in the row above, is not.
        QTest::newRow("made on delivery") << QStringLiteral("made") << QStringLiteral("2024-03-15") << QString();
        // 100 is still accepted and 100,5 is not, although the message asks for less than 100%.
        QTest::newRow("percent 100") << QStringLiteral("percent") << QStringLiteral("100") << QString();
        QTest::newRow("percent 100,5") << QStringLiteral("percent") << QStringLiteral("100,5")
                                       << QStringLiteral("Введите процент распределения пищевых веществ и энергии менее "
                                                         "100%.");
        // An empty weight and a weight of zero or less have different messages, so the two cases
        // are told apart before the number is compared.
        QTest::newRow("dish weight empty") << QStringLiteral("weight") << QString()
                                           << QStringLiteral("Обязательно введите вес блюда для песчета весов продуктов!");
        QTest::newRow("dish weight 0") << QStringLiteral("weight") << QStringLiteral("0")
                                       << QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!");
        QTest::newRow("dish weight -5") << QStringLiteral("weight") << QStringLiteral("-5")
                                        << QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!");
    }

    // The branches open different editors, fill in what the rule needs to be reached, and share
    // the save and the checks at the end.
    void tableRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, message);
        editortest::Fixture fx;
        settings::setValue(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QStringLiteral("0"));
        PromptScript prompts;
        // Held by pointer because the branches build the model from different contexts, while the
        // save comes after them.
        std::unique_ptr<RowEditorModel> m;
        if (rule == QLatin1String("inn")) {
            m = std::make_unique<RowEditorModel>(*fx.db, ctx(kind::Organisation, 1));
            QVERIFY(m->load());
            m->setText(u"inn", input);
        } else if (rule == QLatin1String("quantity")) {
            fx.exec(QStringLiteral("insert into orders (odate, status) values ('2024-03-15', 0)"));
            EditorContext c = ctx(kind::Orders);
            c.currentDocumentId = int(fx.db->lastInsertId());
            m = std::make_unique<RowEditorModel>(*fx.db, c);
            QVERIFY(m->load());
            // Product, unit and storage stay empty. The expected text is still the one about the
            // quantity, so this rule runs ahead of the required fields.
            m->setText(u"quantity", input);
        } else if (rule == QLatin1String("expense")) {
            fx.exec(QStringLiteral("insert into expence_docum (ddate, status) values ('2024-03-15', 0)"));
            EditorContext c = ctx(kind::Expense);
            c.currentDocumentId = int(fx.db->lastInsertId());
            m = std::make_unique<RowEditorModel>(*fx.db, c);
            QVERIFY(m->load());
            offer(*m, u"id_storage", fx.ids.lot, QStringLiteral("Картофель"));
            choose(*m, u"id_type_eating", fx.ids.consumerType);
            m->setText(u"quantity", input);
        } else if (rule == QLatin1String("made")) {
            // The receipt's date is the delivery day that the made day is compared with. The other
            // fields are valid, so that a day that is in order leads to a saved row.
            fx.exec(QStringLiteral("insert into receipt (rdate, status) values ('2024-03-15', 0)"));
            EditorContext c = ctx(kind::Receipts);
            c.currentDocumentId = int(fx.db->lastInsertId());
            m = std::make_unique<RowEditorModel>(*fx.db, c);
            QVERIFY(m->load());
            choose(*m, u"id_product", fx.ids.product);
            choose(*m, u"id_ed_izmer", fx.ids.unit);
            m->setText(u"quantity", QStringLiteral("3"));
            m->setText(u"cost", QStringLiteral("2"));
            m->setText(u"sum", QStringLiteral("6"));
            m->setDate(u"date_izg", QDate::fromString(input, Qt::ISODate));
            m->setDate(u"date_realization", QDate(2024, 5, 31));
            choose(*m, u"IDSS", fx.ids.storage);
        } else if (rule == QLatin1String("percent")) {
            m = std::make_unique<RowEditorModel>(*fx.db, ctx(kind::NutrientDistribution));
            QVERIFY(m->load());
            choose(*m, u"id_eating", fx.ids.meal);
            // The share is typed as an exact one, which is the field the limit of 100% is tested
            // on here.
            m->setChecked(u"exact", true);
            m->setText(u"proz", input);
        } else {
            m = std::make_unique<RowEditorModel>(*fx.db, ctx(kind::Recipes));
            QVERIFY(m->load());
            m->setText(u"vih_kol", input);
            choose(*m, u"id_card_recipes", fx.ids.card);
            choose(*m, u"item", fx.ids.product2);
            m->setText(u"brutto", QStringLiteral("10"));
            m->setText(u"netto", QStringLiteral("8"));
        }
        // Both outcomes come from one save. In the passing case the texts are compared first, so
        // that an unexpected message appears in the log before the verdict.
        const SaveResult r = save(fx, *m);
        if (message.isEmpty()) {
            QCOMPARE(prompts->texts(), QStringList{});
            QCOMPARE(r, SaveResult::Saved);
        } else {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->texts(), QStringList{message});
        }
    }

    // The rules of the kinds no other test here saves: what each asks, and
    // what it writes beside the row.
    void kindRules_data()
    {
        // row names a variant within a kind and is empty where there is just one. asked lists the
        // texts in order, and written describes what the save leaves behind or is empty when it
        // must be refused.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("written");  // empty: refused
        // Marking the new currency takes the mark from the old one, so one main currency remains:
        // "руб.:0,евро:1". In the next row the mark is taken off the one currency there is, and it
        // is found marked again after the save.
        QTest::newRow("currency made the main one")
            << int(kind::Currencies) << QStringLiteral("main") << QStringList{} << QStringLiteral("руб.:0,евро:1");
        QTest::newRow("no currency left main")
            << int(kind::Currencies) << QStringLiteral("none main") << QStringList{} << QStringLiteral("руб.:1");
        QTest::newRow("norm of a product in a group already")
            << int(kind::Norms) << QString()
            << QStringList{QStringLiteral("Продукт \"Картофель\" уже добавлен в нормы в группу \"Овощи\".")} << QString();
        QTest::newRow("consumer type counted in a day menu moved to another menu type")
            << int(kind::ConsumerTypes) << QString()
            << QStringList{QStringLiteral("Невозможно изменить поле \"Тип меню\", так как тип довольствующихся \"7-11\" "
                                          "используется в документах меню на день.")}
            << QString();
        QTest::newRow("substitute of a product by itself")
            << int(kind::Substitutes) << QStringLiteral("itself")
            << QStringList{QStringLiteral("Продукт и продукт-заменитель совпадают. Измените выбранные значения.")} << QString();
        QTest::newRow("substitute given already")
            << int(kind::Substitutes) << QStringLiteral("again")
            << QStringList{QStringLiteral("Значение \"Морковь\" поля \"Продукт-заменитель\" уже имеется в другой строке "
                                          "справочника. Измените введенное значение.")}
            << QString();
        QTest::newRow("dish nested in itself") << int(kind::Recipes) << QStringLiteral("nested")
                                               << QStringList{QStringLiteral("Нельзя вложить блюдо в себя!")} << QString();
        QTest::newRow("comment line without its comment")
            << int(kind::Recipes) << QStringLiteral("comment")
            << QStringList{QStringLiteral("Необходимо обязательно ввести комментарий.")} << QString();
        QTest::newRow("vitamin content") << int(kind::VitaminContents) << QString() << QStringList{}
                                         << QStringLiteral("vitamin");
        QTest::newRow("vitamin content given already")
            << int(kind::VitaminContents) << QStringLiteral("again")
            << QStringList{QStringLiteral("На продукт \"Картофель\" уже добавлен витамин \"C\".")} << QString();
        QTest::newRow("product") << int(kind::Products) << QString() << QStringList{} << QStringLiteral("group");
        QTest::newRow("planned day") << int(kind::PlannedDays) << QString() << QStringList{} << QStringLiteral("menu type");
        // The message here is no refusal: the row is saved, and the point in "B1.2" has become an
        // underscore.
        QTest::newRow("vitamin's short name with a point")
            << int(kind::Vitamins) << QString()
            << QStringList{QStringLiteral("В кратком наименовании витамина обнаружены недопустимые символы. Программа "
                                          "автоматически заменит их на символ \"_\".")}
            << QStringLiteral("B1_2");
        QTest::newRow("plan cost of a day that has one")
            << int(kind::FixedPlanCosts) << QString()
            << QStringList{QStringLiteral("Плановая стоимость на дату 15.03.2024 уже введена. Измените значение даты.")}
            << QString();
        // An exact volume of 400 is stored as the lower limit with status 0. The 500 typed for an
        // interval is stored as the upper one all the same.
        QTest::newRow("dish volume exact") << int(kind::DishVolume) << QStringLiteral("exact") << QStringList{}
                                           << QStringLiteral("0|400|500");
        // With the interval chosen, the limits of 300 and 500 are stored with a status other than
        // 0, and the 400 typed as the exact value is left out.
        QTest::newRow("dish volume an interval") << int(kind::DishVolume) << QStringLiteral("interval") << QStringList{}
                                                 << QStringLiteral("1|300|500");
        QTest::newRow("dish volume of no size") << int(kind::DishVolume) << QStringLiteral("exact none")
                                                << QStringList{QStringLiteral("Введите точное значение объема блюда.")}
                                                << QString();
        QTest::newRow("dish volume of a meal that has one")
            << int(kind::DishVolume) << QStringLiteral("given")
            << QStringList{QStringLiteral("Значение суммарного объема блюд для приема пищи \"Завтрак\" уже введено. "
                                          "Выберите другой прием пищи.")}
            << QString();
        QTest::newRow("physiological norms of a type that has them")
            << int(kind::PhysiologicalNorms) << QString()
            << QStringList{QStringLiteral("Физиологические нормы для типа довольствующегося \"7-11\" уже введены. "
                                          "Выберите другой тип довольствующегося.")}
            << QString();
        // The total comes from the save and not from the test: 30 eaters at 0,5 each make 15. The
        // second value tells a vitamin from a preparation.
        QTest::newRow("vitamin journal's total") << int(kind::VitaminJournal) << QString() << QStringList{}
                                                 << QStringLiteral("15|0");
        QTest::newRow("vitamin journal's preparation") << int(kind::VitaminJournal) << QStringLiteral("preparation")
                                                       << QStringList{} << QStringLiteral("15|1");
        QTest::newRow("card print options, nothing chosen")
            << int(kind::CardPrintOptions) << QString()
            << QStringList{QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!")} << QString();
        QTest::newRow("card print options, a group") << int(kind::CardPrintOptions) << QStringLiteral("group")
                                                     << QStringList{} << QStringLiteral("2");
        // Both texts are warnings, shown one after the other; the dish is planned in spite of
        // them.
        QTest::newRow("plan-menu dish without outputs or recipe")
            << int(kind::PlanMenu) << QString()
            << QStringList{QStringLiteral("На блюдо \"Каша 13 6\" не введены выходы по типам довольствующихся. Необходимо "
                                          "ввести выходы для корректной работы программы."),
                           QStringLiteral("На блюдо \"Каша 13 6\" не введена рецептура. Необходимо ввести ингредиенты для "
                                          "корректной работы программы.")}
            << QStringLiteral("menu type|day");
        QTest::newRow("plan-menu dish twice in a day")
            << int(kind::PlanMenu) << QStringLiteral("twice")
            << QStringList{QStringLiteral("Выполнение операции невозможно. Блюдо \"Каша 13 6\" для Завтрака в дне \"День 1\" "
                                          "уже добавлено.")}
            << QString();
    }

    // The switch prepares the rows and sets two functions: fill types into the loaded editor,
    // readBack describes the result. The common end loads, fills, saves and compares. A kind whose
    // rows are all refused needs no readBack, since it is called just when something was written.
    void kindRules()
    {
        QFETCH(int, kind);
        QFETCH(QString, row);
        QFETCH(QStringList, asked);
        QFETCH(QString, written);
        editortest::Fixture fx;
        EditorContext c = ctx(kind);
        std::function<void(RowEditorModel &)> fill;
        std::function<QString(const RowEditorModel &)> readBack;
        switch (kind) {
        case kind::Currencies:
            // Leaves a single currency and gives it id 1. The others go first, because one of them
            // might hold that id and the update would then fail.
            fx.exec(QStringLiteral("delete from valuta where IDVAL <> ?"), {fx.ids.currency});
            fx.exec(QStringLiteral("update valuta set IDVAL = 1 where IDVAL = ?"), {fx.ids.currency});
            if (row == QLatin1String("main")) {
                fill = [](RowEditorModel &m) {
                    m.setText(u"namev", QStringLiteral("Евро"));
                    m.setText(u"shnamev", QStringLiteral("евро"));
                    m.setChecked(u"status", true);
                };
            } else {
                c.currentRowId = 1;
                fill = [](RowEditorModel &m) { m.setChecked(u"status", false); };
            }
            // The inner select puts the currencies in order of id before they are joined, so the
            // text does not depend on the order of storage.
            readBack = [&fx](const RowEditorModel &) {
                return value(fx, QStringLiteral("select group_concat(shnamev || ':' || (status <> 0)) from "
                                                "(select * from valuta order by IDVAL)"))
                    .toString();
            };
            break;
        case kind::Norms:
            // The type and product chosen are those of the fixture's norm. No group is typed, so
            // the message about the group "Овощи" has to come from the stored row.
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_type_eating", fx.ids.consumerType);
                choose(m, u"id_product", fx.ids.product);
            };
            break;
        case kind::PhysiologicalNorms:
            fx.exec(QStringLiteral("insert into fnorms (id_type_eating, nfat) values (?, 30)"), {fx.ids.consumerType});
            fill = [&fx](RowEditorModel &m) { choose(m, u"id_type_eating", fx.ids.consumerType); };
            break;
        case kind::ConsumerTypes: {
            fx.exec(QStringLiteral("insert into type_menu (tname, status, sezon) values ('Летнее', 2, 2)"));
            const int otherMenu = int(fx.db->lastInsertId());
            // One count of this consumer type in a day-menu line is enough to tie the type to its
            // menu type.
            fx.exec(QStringLiteral("insert into quantity_eating (id_type_eating, id_day_menu_point, quantity) values (?, 1, 20)"),
                    {fx.ids.consumerType});
            c.currentRowId = fx.ids.consumerType;
            fill = [otherMenu](RowEditorModel &m) { choose(m, u"id_type_menu", otherMenu); };
            break;
        }
        case kind::Substitutes:
            // The pair of product and substitute that the row "again" repeats. In the row "itself"
            // it is present too, but there the product is chosen on both sides.
            fx.exec(QStringLiteral("insert into replace (id_product, id_product_replace, repl_weight, pr_weight) "
                                   "values (?, ?, 10, 10)"),
                    {fx.ids.product, fx.ids.product2});
            fill = [&fx, row](RowEditorModel &m) {
                choose(m, u"id_product", fx.ids.product);
                choose(m, u"id_product_replace", row == QLatin1String("itself") ? fx.ids.product : fx.ids.product2);
                m.setText(u"repl_weight", QStringLiteral("12"));
                m.setText(u"pr_weight", QStringLiteral("10"));
            };
            break;
        case kind::Recipes:
            // The stored line is a comment whose text is empty, so it is the edited row itself
            // that lacks what the rule asks for.
            if (row == QLatin1String("comment")) {
                fx.exec(QStringLiteral("insert into recipes (id_card_recipes, comment, isCard, isComment, isVariant) "
                                       "values (?, '', 0, -1, 0)"),
                        {fx.ids.card});
                c.currentRowId = int(fx.db->lastInsertId());
            }
            fill = [&fx, row](RowEditorModel &m) {
                m.setText(u"vih_kol", QStringLiteral("100"));
                // A comment line has no dish or weights to fill in, so the function ends here for
                // it.
                if (row == QLatin1String("comment"))
                    return;
                choose(m, u"id_card_recipes", fx.ids.card);
                m.setChecked(u"isCard", true);
                // The dish is offered as an ingredient of itself: the same card id goes into the
                // dish and into the nested item.
                offer(m, u"item", fx.ids.card, QStringLiteral("Суп гороховый"));
                m.setText(u"brutto", QStringLiteral("10"));
                m.setText(u"netto", QStringLiteral("8"));
            };
            break;
        case kind::VitaminContents:
            if (row == QLatin1String("again"))
                fx.exec(QStringLiteral("insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, 3)"),
                        {fx.ids.product, fx.ids.vitamin});
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_product", fx.ids.product);
                choose(m, u"id_vitamin", fx.ids.vitamin);
                m.setText(u"quantity", QStringLiteral("2"));
            };
            // What is checked is the vitamin handed back to the opener; a word stands for the id
            // and a question mark for a wrong one.
            readBack = [&fx](const RowEditorModel &m) {
                return m.result().editorParentId == fx.ids.vitamin ? QStringLiteral("vitamin") : QStringLiteral("?");
            };
            break;
        case kind::Products:
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_product_group", fx.ids.group);
                m.setText(u"pname", QStringLiteral("Свекла"));
                choose(m, u"id_ed_izmer", fx.ids.unit);
            };
            readBack = [&fx](const RowEditorModel &m) {
                return m.result().editorParentId2 == fx.ids.group ? QStringLiteral("group") : QStringLiteral("?");
            };
            break;
        case kind::PlannedDays:
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_type_menu", fx.ids.menuType);
                m.setText(u"dname", QStringLiteral("День 2"));
            };
            readBack = [&fx](const RowEditorModel &m) {
                return m.result().editorParentId2 == fx.ids.menuType ? QStringLiteral("menu type") : QStringLiteral("?");
            };
            break;
        case kind::Vitamins:
            fill = [](RowEditorModel &m) {
                m.setText(u"vname", QStringLiteral("Тиамин"));
                m.setText(u"shname", QStringLiteral("B1.2"));
            };
            readBack = [&fx](const RowEditorModel &m) {
                return value(fx, QStringLiteral("select shname from vitamin where id = ?"), {m.result().rowId}).toString();
            };
            break;
        case kind::FixedPlanCosts:
            fx.exec(QStringLiteral("insert into PLSTOIM (id_type_eating, pldate, stoim) values (?, '2024-03-15', 100)"),
                    {fx.ids.consumerType});
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_type_eating", fx.ids.consumerType);
                m.setDate(u"pldate", DocDate);
                m.setText(u"stoim", QStringLiteral("120"));
            };
            break;
        case kind::DishVolume:
            if (row == QLatin1String("given"))
                fx.exec(QStringLiteral("insert into SOBBLUD (id_type_eating, id_eating, objemMin, status) values (?, ?, 400, 0)"),
                        {fx.ids.consumerType, fx.ids.meal});
            fill = [&fx, row](RowEditorModel &m) {
                choose(m, u"id_type_eating", fx.ids.consumerType);
                choose(m, u"id_eating", fx.ids.meal);
                // Just the row "interval" clears the exact box. The two boxes are set to opposite
                // values by hand, and all three sizes are typed in each row, so the stored result
                // shows which of them the boxes select.
                const bool exact = row != QLatin1String("interval");
                m.setChecked(u"exact", exact);
                m.setChecked(u"interval", !exact);
                m.setText(u"objem", row == QLatin1String("exact none") ? QStringLiteral("0") : QStringLiteral("400"));
                m.setText(u"objemMin", QStringLiteral("300"));
                m.setText(u"objemMax", QStringLiteral("500"));
            };
            readBack = [&fx](const RowEditorModel &m) {
                dao::Recordset rs = fx.db->snapshot(
                    QStringLiteral("select status <> 0, objemMin, objemMax from SOBBLUD where idso = ?"), {m.result().rowId});
                return rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString() + QLatin1Char('|')
                       + rs.value(2).toString();
            };
            break;
        case kind::VitaminJournal:
            fill = [&fx, row](RowEditorModel &m) {
                m.setDate(u"vdate", DocDate);
                choose(m, u"id_vitamin", fx.ids.vitamin);
                // A preparation is told from a vitamin by where it stands in the list, so the test
                // appends one after the loaded vitamins and selects the last index.
                if (row == QLatin1String("preparation")) {
                    // The preparations follow the vitamins in the list.
                    m.findState(u"id_vitamin")->items.append({QStringLiteral("Аскорбинка"), 99});
                    m.setCurrentIndex(u"id_vitamin", m.field(u"id_vitamin").items.size() - 1);
                }
                choose(m, u"id_cards_recipes", fx.ids.card);
                m.setText(u"quantity_eatings", QStringLiteral("30"));
                m.setText(u"quantity_vita", QStringLiteral("0,5"));
                m.setTime(u"time1", QTime(9, 0));
                m.setTime(u"time2", QTime(9, 30));
            };
            readBack = [&fx](const RowEditorModel &m) {
                dao::Recordset rs = fx.db->snapshot(QStringLiteral("select qv, coalesce(pro, 0) <> 0 from vitamin_report "
                                                                   "where id = ?"),
                                                    {m.result().rowId});
                return rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString();
            };
            break;
        case kind::CardPrintOptions:
            fill = [row](RowEditorModel &m) {
                m.setChecked(u"selectedCards", false);
                m.setChecked(u"groupCards", row == QLatin1String("group"));
                m.setChecked(u"allCards", false);
            };
            readBack = [&fx](const RowEditorModel &) {
                return value(fx, QStringLiteral("select allPrint from INF where IDLU = 1")).toString();
            };
            break;
        default:  // the plan-menu
            c.menuGrouping = core::grouping::ByMeals;
            // The dish is already planned for this day and meal. The same three values are chosen
            // below, which makes it the second entry.
            if (row == QLatin1String("twice")) {
                fx.exec(QStringLiteral("insert into plan_menu (id_day, id_card_recipes, id_eating) values (?, ?, ?)"),
                        {fx.ids.day, fx.ids.card2, fx.ids.meal});
            }
            fill = [&fx](RowEditorModel &m) {
                choose(m, u"id_type_menu", fx.ids.menuType);
                offer(m, u"id_day", fx.ids.day, QStringLiteral("День 1"));
                choose(m, u"group", fx.ids.meal);
                choose(m, u"id_card_recipes", fx.ids.card2);
            };
            // Two values go back to the opener: the menu type and the day under which the new
            // entry is to be found.
            readBack = [&fx](const RowEditorModel &m) {
                return QString(m.result().editorParentId2 == fx.ids.menuType ? QStringLiteral("menu type") : QStringLiteral("?"))
                       + QLatin1Char('|') + (m.result().parentRowId == fx.ids.day ? QStringLiteral("day") : QStringLiteral("?"));
            };
        }
        PromptScript prompts;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        fill(m);
        // The fields are filled by code, so the change is marked explicitly; otherwise a row could
        // pass as untouched and skip the checks.
        m.markModified();
        const SaveResult r = save(fx, m);
        // The texts are compared ahead of the verdict, so a failing row first shows what the
        // editor said.
        QCOMPARE(prompts->texts(), asked);
        QCOMPARE(r, written.isEmpty() ? SaveResult::Refused : SaveResult::Saved);
        if (!written.isEmpty())
            QCOMPARE(readBack(m), written);
    }

    // Gross and net weights typed for another dish weight are kept per
    // 100 g, the typed value beside them; a weight with a decimal comma
    // reads as the number it is.
    void recipeWeights_data()
    {
        // The stored weight is typed × 100 / dish weight: 30 for 200 g gives 15, 0,01 for 1000 g
        // gives 0.001, and 50 for 250,0 g gives 20. An invalid value in the last column means
        // there is nothing to check beside it.
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QVariant>("typed");
        QTest::newRow("per 100 g") << QStringLiteral("100") << QStringLiteral("30") << 30.0 << QVariant();
        QTest::newRow("200 g") << QStringLiteral("200") << QStringLiteral("30") << 15.0 << QVariant(30.0);
        // A very small amount: 0.001 has to survive the conversion and must not be rounded to 0.
        QTest::newRow("small amount") << QStringLiteral("1000") << QStringLiteral("0,01") << 0.001 << QVariant(0.01);
        QTest::newRow("decimal comma") << QStringLiteral("250,0") << QStringLiteral("50") << 20.0 << QVariant(50.0);
    }

    // Types the dish weight and one value for both gross and net, then reads the converted and the
    // typed weights of the new line.
    void recipeWeights()
    {
        QFETCH(QString, weight);
        QFETCH(QString, gross);
        QFETCH(double, stored);
        QFETCH(QVariant, typed);
        editortest::Fixture fx;
        settings::setValue(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QStringLiteral("0"));
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Recipes));
        QVERIFY(m.load());
        m.setText(u"vih_kol", weight);
        choose(m, u"id_card_recipes", fx.ids.card);
        choose(m, u"item", fx.ids.product2);
        m.setText(u"brutto", gross);
        // Net equals gross, so the one expected number serves for both columns, and both have to
        // be converted.
        m.setText(u"netto", gross);
        QCOMPARE(save(fx, m), SaveResult::Saved);
        dao::Recordset rs = fx.db->snapshot(QStringLiteral("select brutto, brutto2, netto from recipes where id = ?"),
                                            {m.result().rowId});
        QVERIFY(!rs.eof());
        QCOMPARE(rs.value(0).toDouble(), stored);
        QCOMPARE(rs.value(2).toDouble(), stored);
        // For a dish of 100 g the typed and the stored weight are the same and the second column
        // is not compared.
        if (typed.isValid())
            QCOMPARE(rs.value(1).toDouble(), typed.toDouble());
    }

    // A changed ingredient line offers to recalculate its dish, the dish
    // quoted by its name alone ("Суп гороховый", not the list's "Суп
    // гороховый 12 5").
    void recipeLineQuotesItsDish()
    {
        editortest::Fixture fx;
        // An empty setting turns on the offer that the other recipe tests switch off with "0". The
        // options have to be reloaded for the changed setting to take effect.
        settings::setValue(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QString());
        core::reloadOptions();
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Recipes));
        QVERIFY(m.load());
        m.setText(u"vih_kol", QStringLiteral("100"));
        choose(m, u"id_card_recipes", fx.ids.card);
        // Fixes the text of the list first: it carries the numbers after the dish's name. Without
        // them here, the check of the shortened name below would prove nothing.
        QCOMPARE(m.field(u"id_card_recipes").items.value(m.field(u"id_card_recipes").currentIndex).text.trimmed(), QStringLiteral("Суп гороховый 12 5"));
        choose(m, u"item", fx.ids.product2);
        m.setText(u"brutto", QStringLiteral("20"));
        m.setText(u"netto", QStringLiteral("20"));
        prompts->expect(prompts::Answer::No);
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QVERIFY(prompts->allAnswered());
        // Just the beginning is compared, up to and past the closing quote after the name, which
        // is the part this test is about.
        QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Вы изменили рецептуру. Пересчитать пищевую ценность "
                                                               "технологической карты \"Суп гороховый\" с учетом")),
                 qPrintable(prompts->lastText()));
        // Puts the setting back to "0" and reloads it, so that the offer does not turn up in tests
        // that queue no answer for it.
        settings::setValue(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QStringLiteral("0"));
        core::reloadOptions();
    }

    // A menu-requirement dish's new output scales its lines; a line computed
    // for no output is not scaled. A product line of one consumer type
    // changes that dish's line only, and a line without consumers divides
    // by nothing.
    void requirementCells()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // Inserts a line of requirement 7 and returns its id. The lines share consumer type, meal
        // and product and differ in dish, output and amounts. The amounts go in twice, as kol with
        // kolv and again as kolN with kolNv.
        auto line = [&](int card, double output, double kol, double kolv) {
            fx.exec(QStringLiteral("insert into menutr_point1 (IDM1, id_type_eating, id_card, id_eating, id_product, output, "
                                   "kol, kolv, kolN, kolNv) values (7, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {fx.ids.consumerType, card, fx.ids.meal, fx.ids.product, output, kol, kolv, kol, kolv});
            return int(fx.db->lastInsertId());
        };
        // Three lines that answer different questions: one of another dish, one computed for an
        // output of 200, and one computed for an output of 0.
        const int otherDish = line(fx.ids.card2, 200, 40, 0.4);
        const int scaled = line(fx.ids.card, 200, 40, 0.4);
        const int unscaled = line(fx.ids.card, 0, 40, 0.4);
        auto kol = [&](int id) { return value(fx, QStringLiteral("select kol from menutr_point1 where IDMP1 = ?"), {id}).toDouble(); };

        EditorContext c = ctx(kind::RequirementDishLines);
        c.reqEditConsumerTypeId = fx.ids.consumerType;
        c.reqEditCardId = fx.ids.card;
        c.reqEditMealId = fx.ids.meal;
        c.requirementWorkId = 7;
        c.menuGrouping = 2;
        RowEditorModel dish(*fx.db, c);
        QVERIFY(dish.load());
        // The output goes from 200 to 150, so the amount becomes 40 × 150 / 200 = 30. The line
        // with output 0 has nothing to scale by and stays at 40, and so does the other dish.
        dish.setText(u"output", QStringLiteral("150"));
        QCOMPARE(save(fx, dish), SaveResult::Saved);
        QCOMPARE(kol(scaled), 30.0);
        QCOMPARE(kol(unscaled), 40.0);
        QCOMPARE(kol(otherDish), 40.0);
        QVERIFY(dish.result().requirementModified);

        // The context goes on to the second editor with its type, dish and meal. It gains the
        // product, which narrows the edit to one product of that dish.
        c.kind = kind::RequirementProductLines;
        c.reqEditProductId = fx.ids.product;
        c.menuGrouping = 1;  // by categories, the cell of one meal: still this dish's line only
        RowEditorModel product(*fx.db, c);
        QVERIFY(product.load());
        // The amounts are typed directly this time, so 12,5 is stored as it is and no output takes
        // part in it.
        product.setText(u"k", QStringLiteral("12,5"));
        product.setText(u"kv", QStringLiteral("1"));
        product.setText(u"n", QStringLiteral("10"));
        product.setText(u"nv", QStringLiteral("1"));
        QCOMPARE(save(fx, product), SaveResult::Saved);
        QCOMPARE(kol(scaled), 12.5);
        QCOMPARE(kol(otherDish), 40.0);

        // Every consumer type: a line without consumers keeps its values.
        fx.exec(QStringLiteral("update menutr_point1 set kol = 0 where IDMP1 = ?"), {unscaled});
        // A consumer type of 0 opens the line for all types together. The amount typed then has to
        // be divided among consumers, which is where the line set to 0 above would divide by zero.
        c.reqEditConsumerTypeId = 0;
        RowEditorModel all(*fx.db, c);
        QVERIFY(all.load());
        all.setText(u"kv", QStringLiteral("2"));
        all.setText(u"nv", QStringLiteral("2"));
        QCOMPARE(save(fx, all), SaveResult::Saved);
        QCOMPARE(kol(unscaled), 0.0);
        // 2 was typed for each consumer, but this line keeps its 0.4, so it is skipped and not
        // given a made-up value.
        QCOMPARE(value(fx, QStringLiteral("select kolv from menutr_point1 where IDMP1 = ?"), {unscaled}).toDouble(), 0.4);
    }

    // A check whose query fails refuses the save with a message instead of
    // letting the value pass.
    void failedCheckRefuses()
    {
        editortest::Fixture fx;
        // With its table renamed, the query of the uniqueness check fails. The editor still opens,
        // since loading does not stop on this table.
        fx.exec(QStringLiteral("alter table replace rename to replace_old"));
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Substitutes));
        QVERIFY(m.load());
        choose(m, u"id_product", fx.ids.product);
        choose(m, u"id_product_replace", fx.ids.product2);
        m.setText(u"repl_weight", QStringLiteral("10"));
        m.setText(u"pr_weight", QStringLiteral("12"));
        QCOMPARE(save(fx, m), SaveResult::Refused);
        // One message and no second one: the save ends at the failed check and does not go on to
        // the insert, which would fail as well.
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
    }

    // Seasonal loss periods compared as ranges of the year (months 0-11).
    void seasonPeriods_data()
    {
        // Months count from 0 and days from 1, so {10, 2, 20, 4} is 10 March to 20 May.
        QTest::addColumn<QList<int>>("stored");  // day_n, mes_n, day_o, mes_o
        QTest::addColumn<QList<int>>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("overlapping") << QList<int>{10, 2, 20, 4} << QList<int>{1, 3, 30, 5} << true;
        // 15 April to 30 June against 1 March to 31 May. The periods overlap, while the day
        // numbers alone say nothing about it, so day and month have to be compared together.
        QTest::newRow("inside, days apart") << QList<int>{1, 2, 31, 4} << QList<int>{15, 3, 30, 5} << true;
        // Starts on 1 June, the day after the stored period ends on 31 May; periods that merely
        // adjoin are allowed.
        QTest::newRow("after") << QList<int>{1, 2, 31, 4} << QList<int>{1, 5, 30, 5} << false;
        // The stored period runs from 1 November to 28 February, so its end is smaller than its
        // start. 10 to 20 January lies within its second part and is refused; 1 April to 30
        // September, in the next row, lies in the gap and passes.
        QTest::newRow("over the new year") << QList<int>{1, 10, 28, 1} << QList<int>{10, 0, 20, 0} << true;
        QTest::newRow("beside one over the new year") << QList<int>{1, 10, 28, 1} << QList<int>{1, 3, 30, 8} << false;
    }

    // Stores one period for a product, types a second one for the same product and checks that it
    // is added just when the two are apart.
    void seasonPeriods()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, typed);
        QFETCH(bool, refused);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into sezon (id_product, day_n, mes_n, day_o, mes_o, proz) values (?, ?, ?, ?, ?, 10)"),
                {fx.ids.product, stored[0], stored[1], stored[2], stored[3]});
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::SeasonalLosses));
        QVERIFY(m.load());
        choose(m, u"id_product", fx.ids.product);
        choose(m, u"day_n", typed[0]);
        choose(m, u"mes_n", typed[1]);
        choose(m, u"day_o", typed[2]);
        choose(m, u"mes_o", typed[3]);
        m.setText(u"proz", QStringLiteral("15"));
        QCOMPARE(save(fx, m), refused ? SaveResult::Refused : SaveResult::Saved);
        QCOMPARE(rows(fx, QStringLiteral("sezon")), refused ? 1 : 2);
    }

    // A receipt holds a product once per unit, price and storage; the price
    // compares as a number.
    void receiptDuplicates_data()
    {
        // The stored price is 12.5. "12,50" is the same number in another spelling and has to be
        // recognised; 13 is a different price, so the product may be listed again.
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same price, other spelling") << QStringLiteral("12,50") << true;
        QTest::newRow("other price") << QStringLiteral("13") << false;
    }

    void receiptDuplicates()
    {
        QFETCH(QString, price);
        QFETCH(bool, refused);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into receipt (rdate, status) values ('2024-03-15', 0)"));
        const int receipt = int(fx.db->lastInsertId());
        // Turns the fixture's lot into a line of the receipt at 12.5. Product, unit and storage
        // are the ones chosen below, which leaves the price to decide.
        fx.exec(QStringLiteral("update storage set status = 0, id_receipt = ?, cost = 12.5 where id = ?"), {receipt, fx.ids.lot});
        PromptScript prompts;
        EditorContext c = ctx(kind::Receipts);
        c.currentDocumentId = receipt;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, u"id_product", fx.ids.product);
        choose(m, u"id_ed_izmer", fx.ids.unit);
        m.setText(u"quantity", QStringLiteral("3"));
        m.setText(u"cost", price);
        m.setText(u"sum", QStringLiteral("37,5"));
        m.setDate(u"date_izg", QDate(2024, 3, 1));
        m.setDate(u"date_realization", QDate(2024, 4, 1));
        choose(m, u"IDSS", fx.ids.storage);
        QCOMPARE(save(fx, m), refused ? SaveResult::Refused : SaveResult::Saved);
        // The message repeats the price as the user typed it, "12,50", and not the stored number.
        if (refused)
            QCOMPARE(prompts->lastText(),
                     QStringLiteral("Продукт \"Картофель\" в единицах измерения \"кг\" с ценой за единицу измерения 12,50 "
                                    "руб. уже добавлен на склад \"Склад №1\" в текущем приходе. Измените введенное значение."));
        QCOMPARE(value(fx, QStringLiteral("select count(*) from storage where id_receipt = ?"), {receipt}).toInt(),
                 refused ? 1 : 2);
        // The new lot is the receipt's, not an opening lot of its own.
        QCOMPARE(value(fx, QStringLiteral("select count(*) from storage where id_receipt = ? and status = 0"), {receipt})
                     .toInt(),
                 refused ? 1 : 2);
    }

    // An expense holds a lot once for each consumer type.
    void expenseDuplicates_data()
    {
        QTest::addColumn<bool>("sameType");
        QTest::newRow("same lot, same type") << true;
        QTest::newRow("same lot, other type") << false;
    }

    // The document already takes 1 from the lot for the fixture's type. The new line takes 2, well
    // within the 10 the lot holds, so no stock question gets in the way of the duplicate rule.
    void expenseDuplicates()
    {
        QFETCH(bool, sameType);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status) values ('Взрослые', 'Взр', -1)"));
        const int otherType = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into expence_docum (ddate, status) values ('2024-03-15', 0)"));
        const int expense = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into expense (id_expence_docum, id_storage, quantity, id_type_eating) "
                               "values (?, ?, 1, ?)"),
                {expense, fx.ids.lot, fx.ids.consumerType});
        PromptScript prompts;
        EditorContext c = ctx(kind::Expense);
        c.currentDocumentId = expense;
        // The chosen lot is passed in the context and offered in the list as well, as in
        // expenseStock().
        c.selectedLineId = fx.ids.lot;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        offer(m, u"id_storage", fx.ids.lot, QStringLiteral("Картофель"));
        choose(m, u"id_type_eating", sameType ? fx.ids.consumerType : otherType);
        m.setText(u"quantity", QStringLiteral("2"));
        QCOMPARE(save(fx, m), sameType ? SaveResult::Refused : SaveResult::Saved);
        if (sameType)
            QCOMPARE(prompts->texts(),
                     QStringList{QStringLiteral("Продукт \"Картофель\" для типа довольствующихся \"7-11\" уже добавлен в "
                                                "текущем расходе. Измените введенное значение.")});
        else
            QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(value(fx, QStringLiteral("select count(*) from expense where id_expence_docum = ?"), {expense}).toInt(),
                 sameType ? 1 : 2);
    }

    // A write-off line belongs to its write-off and takes a lot once.
    void writeOffDuplicates_data()
    {
        QTest::addColumn<bool>("sameLot");
        QTest::newRow("same lot") << true;
        QTest::newRow("other lot") << false;
    }

    void writeOffDuplicates()
    {
        QFETCH(bool, sameLot);
        editortest::Fixture fx;
        // A second lot with enough stock: an opening lot, delivered in 2020 and without a receipt.
        // In the row "other lot" neither the stock rule nor the duplicate rule has then a reason
        // to object.
        fx.exec(QStringLiteral("insert into storage (id_product, id_ed_izmer, quantity, cost, IDSS, status, rddate) "
                               "values (?, ?, 10, 3, ?, -1, '2020-01-01')"),
                {fx.ids.product2, fx.ids.unit, fx.ids.storage});
        const int otherLot = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into spisanie (wdate, status) values ('2024-03-15', 0)"));
        const int writeOff = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into spisanie_point (id_spisanie, id_storage, quantity) values (?, ?, 1)"),
                {writeOff, fx.ids.lot});
        PromptScript prompts;
        EditorContext c = ctx(kind::WriteOffs);
        c.currentDocumentId = writeOff;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // Both lots are offered under the same caption, so a refusal can rest on the lot's id
        // alone.
        offer(m, u"id_storage", sameLot ? fx.ids.lot : otherLot, QStringLiteral("Картофель"));
        m.setText(u"quantity", QStringLiteral("2"));
        QCOMPARE(save(fx, m), sameLot ? SaveResult::Refused : SaveResult::Saved);
        QCOMPARE(prompts->texts(), sameLot ? QStringList{QStringLiteral("Продукт \"Картофель\" уже добавлен в текущем "
                                                                        "списании. Измените введенное значение.")}
                                           : QStringList{});
        QCOMPARE(value(fx, QStringLiteral("select count(*) from spisanie_point where id_spisanie = ?"), {writeOff}).toInt(),
                 sameLot ? 1 : 2);
    }

    // A new day-menu line belongs to its day menu, keeps its consumers'
    // count with the counts of the day (not in the line), stores no meal in
    // a day planned by categories, and goes back to its consumer type; a
    // dish without outputs is refused.
    void dayMenuLines_data()
    {
        // The written text is day menu, meal and count. For a day planned by categories the middle
        // part is empty, "day menu||25", because no meal is stored.
        QTest::addColumn<int>("grouping");
        QTest::addColumn<bool>("outputs");
        QTest::addColumn<QString>("written");  // day menu|meal|count; empty: refused
        QTest::newRow("by meals") << int(core::grouping::ByMeals) << true << QStringLiteral("day menu|meal|25");
        QTest::newRow("by categories") << int(core::grouping::ByCategories) << true << QStringLiteral("day menu||25");
        QTest::newRow("dish without outputs") << int(core::grouping::ByMeals) << false << QString();
    }

    // Adds a dish to an empty day menu. The line and the count of its consumers are stored in two
    // tables, and the test reads both by the line's new id.
    void dayMenuLines()
    {
        QFETCH(int, grouping);
        QFETCH(bool, outputs);
        QFETCH(QString, written);
        editortest::Fixture fx;
        if (outputs)
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 250)"),
                    {fx.ids.card, fx.ids.consumerType});
        fx.exec(QStringLiteral("insert into day_menu (ddate, status, id_type_menu) values ('2024-03-15', 0, ?)"),
                {fx.ids.menuType});
        const int dayMenu = int(fx.db->lastInsertId());
        EditorContext c = ctx(kind::DayMenus);
        c.dayMenuId = dayMenu;
        c.menuGrouping = grouping;
        c.dayMenuTitle = QStringLiteral("%1*%2").arg(fx.ids.menuType).arg(fx.ids.day);
        PromptScript prompts;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // The field id_eating holds what the day is grouped by: a meal in one case and a dish
        // category in the other. The category's id must not end up in the line's meal column.
        offer(m, u"id_eating", grouping == core::grouping::ByMeals ? fx.ids.meal : fx.ids.category, QStringLiteral("Завтрак"));
        offer(m, u"id_card_recipe", fx.ids.card, QStringLiteral("Суп гороховый 12 5"));
        offer(m, u"id_type_eating", fx.ids.consumerType, QStringLiteral("7-11"));
        m.setText(u"quantity", QStringLiteral("25"));
        // Queued for the question how far the count reaches. In the refused row the save ends
        // before that question and the answer stays unused.
        prompts->expect(Answer::Cancel);  // the count is this line's alone
        const SaveResult r = save(fx, m);
        if (written.isEmpty()) {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->lastText(),
                     QStringLiteral("Блюдо не добавлено. На блюдо \"Суп гороховый 12 5\" не введены выходы по типам "
                                    "довольствующихся. Необходимо ввести выходы для корректной работы программы."));
            QCOMPARE(rows(fx, QStringLiteral("day_menu_point")), 0);
            return;
        }
        QCOMPARE(r, SaveResult::Saved);
        const int line = m.result().rowId;
        dao::Recordset rs = fx.db->snapshot(QStringLiteral("select id_day_menu, id_eating from day_menu_point where id = ?"), {line});
        QVERIFY(!rs.eof());
        // The count is looked up by line and consumer type in its own table.
        const QVariant count = value(fx, QStringLiteral("select quantity from quantity_eating where id_day_menu_point = ? and "
                                                        "id_type_eating = ?"),
                                     {line, fx.ids.consumerType});
        QCOMPARE(QStringList({rs.value(0).toInt() == dayMenu ? QStringLiteral("day menu") : rs.value(0).toString(),
                              rs.value(1).toInt() == fx.ids.meal ? QStringLiteral("meal") : rs.value(1).toString(),
                              count.toString()})
                     .join(QLatin1Char('|')),
                 written);
        QCOMPARE(m.result().editorParentId, fx.ids.consumerType);
    }

    // A dish's output: given once for a consumer type, copied for every
    // other type (said once the save is written), with the dish handed back.
    void outputLines_data()
    {
        // given decides whether the dish already has an output for the chosen type. There are two
        // consumer types in both rows.
        QTest::addColumn<bool>("given");
        QTest::newRow("new for one type of two") << false;
        QTest::newRow("given already") << true;
    }

    // Types one output of 200 for one type. In the good case it must be stored for both types, and
    // the message about that has to be the one text.
    void outputLines()
    {
        QFETCH(bool, given);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values ('Взрослые', 'Взр', -1, ?)"),
                {fx.ids.menuType});
        if (given)
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 250)"),
                    {fx.ids.card, fx.ids.consumerType});
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Outputs));
        QVERIFY(m.load());
        choose(m, u"id_card_recipe", fx.ids.card);
        choose(m, u"id_type_eating", fx.ids.consumerType);
        m.setText(u"output1", QStringLiteral("200"));
        const SaveResult r = save(fx, m);
        if (given) {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(prompts->texts(), QStringList{QStringLiteral("На блюдо \"Суп гороховый 12 5\" для типа \"7-11\" уже "
                                                                  "добавлен выход.")});
            // Still the one output inserted by the test: neither the second output nor a copy for
            // the other type was made.
            QCOMPARE(rows(fx, QStringLiteral("output")), 1);
            return;
        }
        QCOMPARE(r, SaveResult::Saved);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Вы добавили выход блюда \"Суп гороховый 12 5\".")),
                 qPrintable(prompts->lastText()));
        // "200,200" is one value for each consumer type. The inner select sorts by type before the
        // values are joined.
        QCOMPARE(value(fx, QStringLiteral("select group_concat(output1) from (select output1 from output "
                                          "where id_card_recipe = ? order by id_type_eating)"),
                       {fx.ids.card})
                     .toString(),
                 QStringLiteral("200,200"));
        // The dish is handed back twice, as the parent of the list and as the card, so the opener
        // can show the outputs of that dish.
        QCOMPARE(m.result().editorParentId2, fx.ids.card);
        QCOMPARE(m.result().cardId, fx.ids.card);
    }

    // A new consumer type takes the outputs, norms with their meal split,
    // dish volumes and every physiological norm with all its vitamin norms
    // of the chosen type; a cancelled choice writes nothing, not even the type.
    void consumerTypeCopies_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("copied") << false;
        QTest::newRow("cancelled") << true;
    }

    // Gives the source type one row of each sort that is copied and two physiological norms. After
    // the save the rows of the new type are counted; after a cancelled choice the tables must be
    // as before.
    void consumerTypeCopies()
    {
        QFETCH(bool, cancel);
        editortest::Fixture fx;
        const int source = fx.ids.consumerType;
        fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                               "values (?, ?, 200, 0, 0)"),
                {fx.ids.card, source});
        fx.exec(QStringLiteral("insert into norms_point (id_norms, id_eating, kol) values (?, ?, 40)"),
                {fx.ids.norm, fx.ids.meal});
        fx.exec(QStringLiteral("insert into SOBBLUD (id_type_eating, id_eating, objemMin, objemMax, status) "
                               "values (?, ?, 300, 400, -1)"),
                {source, fx.ids.meal});
        // Two norms, each with a vitamin norm of its own. A copy that took just the first norm, or
        // the vitamins of just one, would fail the counts of 2 at the end.
        for (int n = 0; n < 2; ++n) {
            fx.exec(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein) values (?, ?, 70)"), {source, 60 + n});
            fx.exec(QStringLiteral("insert into fnorms_vit (idf, id_vitamin, kol) values (?, ?, ?)"),
                    {int(fx.db->lastInsertId()), fx.ids.vitamin, 10 + n});
        }
        const int types = rows(fx, QStringLiteral("type_eating"));

        PromptScript prompts;
        // Stands in for the window in which the source type is chosen. It returns the source, or
        // the value for a cancelled choice, and refers to local variables of this test.
        editor::setConsumerTypePicker([&](dao::Database &) { return cancel ? editor::PickCancelled : source; });
        RowEditorModel m(*fx.db, ctx(kind::ConsumerTypes));
        QVERIFY(m.load());
        m.setText(u"ename", QStringLiteral("Дети 12-18 лет"));
        m.setText(u"shname", QStringLiteral("12-18"));
        choose(m, u"id_type_menu", fx.ids.menuType);
        m.setChecked(u"status", true);
        prompts->expect(Answer::Yes);  // the outputs
        // After a cancelled choice the save ends, so the second question is not reached and no
        // answer is queued for it.
        if (!cancel)
            prompts->expect(Answer::Yes);  // the norms
        const SaveResult r = save(fx, m);
        // The picker is shared by the whole program and refers to locals, so it is removed
        // straight after the save, ahead of the checks that can end the test early.
        editor::setConsumerTypePicker({});
        if (cancel) {
            QCOMPARE(r, SaveResult::Refused);
            QCOMPARE(rows(fx, QStringLiteral("type_eating")), types);
            QCOMPARE(rows(fx, QStringLiteral("output")), 1);
            return;
        }
        QCOMPARE(r, SaveResult::Saved);
        const int t = m.result().rowId;
        // Runs a count with the new type's id as its one parameter. The statements pass through
        // fromUtf8() because one of them contains Cyrillic text.
        auto countFor = [&](const char *sql) { return value(fx, QString::fromUtf8(sql), {t}).toInt(); };
        QCOMPARE(countFor("select count(*) from output where id_type_eating = ? and output1 = 200"), 1);
        QCOMPARE(countFor("select count(*) from norms where id_type_eating = ? and gname = 'Овощи' and norm = 250"), 1);
        // The share of the meal is found by way of the new type's own norm. This shows that the
        // copied share points to the copied norm and not to the source's.
        QCOMPARE(countFor("select count(*) from norms_point where kol = 40 and id_norms in "
                          "(select id from norms where id_type_eating = ?)"),
                 1);
        QCOMPARE(countFor("select count(*) from SOBBLUD where id_type_eating = ? and objemMax = 400"), 1);
        QCOMPARE(countFor("select count(*) from fnorms where id_type_eating = ?"), 2);
        QCOMPARE(countFor("select count(*) from fnorms_vit where idf in (select idf from fnorms where id_type_eating = ?)"), 2);
    }

    // A disk that fills up or fails at any one write of a save that writes
    // many rows (a new consumer type with everything copied from another):
    // the save says so once, naming the disk or the file, nothing is written
    // and the editor stays with its edits; with nothing failing all is written.
    void saveOnAFailingDiskWritesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << SQLITE_FULL;
        QTest::newRow("write error") << SQLITE_IOERR_WRITE;
    }

    // Works on files, since the disk has to fail. A prepared database is saved once; each run
    // starts from a new copy of it. The first run, without a failure, gives the contents before
    // and after. Then the save is repeated with the first write failing, the second, and so on,
    // until a run gets through without meeting its failure.
    void saveOnAFailingDiskWritesNothing()
    {
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.db"));
        int from = 0;
        int menuType = 0;
        {
            // The block closes the fixture once its contents are in the file. Just the two ids
            // needed later are carried out of it, and they stay valid because the copy keeps all
            // rows.
            editortest::Fixture fx;
            from = fx.ids.consumerType;
            menuType = fx.ids.menuType;
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                   "values (?, ?, 200, 0, 0)"),
                    {fx.ids.card, from});
            fx.exec(QStringLiteral("insert into norms_point (id_norms, id_eating, kol) values (?, ?, 40)"),
                    {fx.ids.norm, fx.ids.meal});
            fx.exec(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein) values (?, 60, 70)"), {from});
            fx.exec(QStringLiteral("insert into fnorms_vit (idf, id_vitamin, kol) values (?, ?, 10)"),
                    {int(fx.db->lastInsertId()), fx.ids.vitamin});
            // Writes the whole database into a new file. SQLite requires that the target does not
            // exist yet or is empty, which the fresh temporary directory ensures.
            fx.db->execute(QStringLiteral("VACUUM INTO ?"), {source});
        }
        editor::setConsumerTypePicker([from](dao::Database &) { return from; });
        // Takes the picker away again however the test ends; the checks below return from the
        // function when they fail.
        const auto noPicker = qScopeGuard([] { editor::setConsumerTypePicker({}); });
        const QString path = dir.filePath(QStringLiteral("failing.db"));
        // One save of the new type: whether it was stored, and what was told.
        auto saveType = [&](dao::Database &db, QStringList *told, bool *saved, bool *kept) {
            PromptScript prompts;
            RowEditorModel m(db, ctx(kind::ConsumerTypes));
            QVERIFY(m.load());
            m.setText(u"ename", QStringLiteral("Дети 12-18 лет"));
            m.setText(u"shname", QStringLiteral("12-18"));
            choose(m, u"id_type_menu", menuType);
            m.setChecked(u"status", true);
            prompts->expect(Answer::Yes);  // the outputs
            prompts->expect(Answer::Yes);  // the norms
            *saved = editor::SaveRow(db, m, core::ProgramOptions{}) == SaveResult::Saved;
            *told = prompts->texts().mid(2);
            *kept = m.field(u"shname").text == QStringLiteral("12-18") && !m.result().saved;
        };
        QString before;
        QString after;
        {
            // The run without a failure. Its two dumps are the yardsticks for the loop: a struck
            // save must leave the first, an unharmed one the second.
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            before = dbtest::rowsDump(*db);
            QStringList told;
            bool saved = false, kept = false;
            saveType(*db, &told, &saved, &kept);
            QVERIFY(saved);
            after = dbtest::rowsDump(*db);
            // The save has to change something, or the comparisons with the state before it would
            // prove nothing.
            QVERIFY(after != before);
        }
        int failedRuns = 0;
        // The loop has no upper bound. It ends at the first run in which the chosen write is not
        // reached, that is, once write has passed the number of writes a save makes.
        for (int write = 0;; ++write) {
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            QStringList told;
            bool saved = false, kept = false;
            QString escaped;
            // The result tells whether the failure really struck. An error that leaves the save is
            // caught as text in escaped, and there must be none: the save has to turn it into a
            // message.
            const bool struck = fulldisk::onFailingDisk(write, code, [&] { saveType(*db, &told, &saved, &kept); }, &escaped);
            const QString where = QStringLiteral("write %1").arg(write);
            QVERIFY2(escaped.isEmpty(), qPrintable(where + ": the error left the save: " + escaped));
            // The file must be sound after each run, not just hold the right rows.
            QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            // No failure was met, so this is a complete save: one closing message, and the same
            // contents as in the run before the loop. The test of all writes is then finished.
            if (!struck) {
                QVERIFY2(saved && told.size() == 1 && told.first().startsWith(QStringLiteral("Добавление (копирование)")),
                         qPrintable(where + ": " + told.join(" / ")));
                QCOMPARE(dbtest::rowsDump(*db), after);
                break;
            }
            ++failedRuns;
            // After a struck write the save reports a refusal and the editor keeps what was typed,
            // so the user can try again.
            QVERIFY2(!saved && kept, qPrintable(where));
            // One message in all, although the failure may strike during the row, a copied row or
            // the commit. It has to name the disk or the file, so the database's path is passed on
            // for comparison.
            QVERIFY2(told.size() == 1
                         && told.first().startsWith(QStringLiteral("Возникла ошибка при сохранении данных: данные не сохранены. "))
                         && fulldisk::saysTheDiskOrFile(told.first(), path),
                     qPrintable(where + ": " + told.join(" / ")));
            QVERIFY2(dbtest::rowsDump(*db) == before, qPrintable(where));
        }
        // Makes sure the loop did its work. If the failures did not strike, it would end in the
        // first round without having tested anything.
        QVERIFY(failedRuns > 5);
    }

    // The source of a new type is chosen among the other types on
    // allowance, never the new type itself, which is not written yet when
    // the list is read. With no other type on allowance "Да" to the outputs
    // ends in the message and nothing is stored; with no outputs to offer
    // and no other type on allowance nothing is asked and the type is stored.
    void consumerTypeSources_data()
    {
        // offered is the list the chooser must show, and saved tells whether the type is stored.
        // The other columns say who is on allowance and whether there are outputs that could be
        // copied.
        QTest::addColumn<bool>("newOnAllowance");
        QTest::addColumn<bool>("otherOnAllowance");
        QTest::addColumn<bool>("outputs");
        QTest::addColumn<QStringList>("offered");  // the chooser's list; empty: no chooser shown
        QTest::addColumn<bool>("saved");
        QTest::newRow("none on allowance") << false << false << true << QStringList{} << false;
        // The new type is on allowance itself but is no source for its own outputs, so the result
        // is the same as with none at all.
        QTest::newRow("only the new type on allowance") << true << false << true << QStringList{} << false;
        QTest::newRow("another type on allowance") << true << true << true << QStringList{"7-11"} << true;
        // Without outputs there is no first question and without a source no second one, so the
        // type is stored in silence.
        QTest::newRow("no outputs, no other type") << true << false << false << QStringList{} << true;
    }

    // Uses the program's own chooser, so that the list it offers can be read from the recorded
    // prompts.
    void consumerTypeSources()
    {
        QFETCH(bool, newOnAllowance);
        QFETCH(bool, otherOnAllowance);
        QFETCH(bool, outputs);
        QFETCH(QStringList, offered);
        QFETCH(bool, saved);
        editortest::Fixture fx;
        if (outputs)
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 200)"),
                    {fx.ids.card, fx.ids.consumerType});
        // Takes all types off allowance except the fixture's, which gets -1 when the row asks for
        // it. Both parameters are part of the case expression: the id, and a yes or no.
        fx.exec(QStringLiteral("update type_eating set status = case when id = ? and ? then -1 else 0 end"),
                {fx.ids.consumerType, otherOnAllowance});
        const int types = rows(fx, QStringLiteral("type_eating"));
        PromptScript prompts;
        editor::setConsumerTypePicker({});  // the program's own chooser
        RowEditorModel m(*fx.db, ctx(kind::ConsumerTypes));
        QVERIFY(m.load());
        m.setText(u"ename", QStringLiteral("Дети 12-18 лет"));
        m.setText(u"shname", QStringLiteral("12-18"));
        choose(m, u"id_type_menu", fx.ids.menuType);
        m.setChecked(u"status", newOnAllowance);
        if (outputs)
            prompts->expect(Answer::Yes);  // the outputs
        // A chooser appears just when there is a source. The first entry is taken, and the offer
        // to copy the norms that follows it is declined.
        if (!offered.isEmpty()) {
            prompts->expectChoice(0);
            prompts->expect(Answer::No);  // the norms
        }
        QCOMPARE(save(fx, m), saved ? SaveResult::Saved : SaveResult::Refused);
        QVERIFY(prompts->allAnswered());
        // Gathers the entries of all prompts. A question with buttons adds none, so what remains
        // is the chooser's list.
        QStringList shown;
        for (const ScriptedPrompts::Record &r : prompts->records())
            shown += r.items;
        QCOMPARE(shown, offered);
        // In a refused row the new type is missing as well: the refusal comes after the question,
        // yet the type is not left behind on its own.
        QCOMPARE(rows(fx, QStringLiteral("type_eating")), saved ? types + 1 : types);
        if (!saved)
            QCOMPARE(prompts->lastText(),
                     QStringLiteral("Не был выбран тип довольствующихся. Добаление(копирование) невозможно."));
        if (!offered.isEmpty()) {
            QCOMPARE(prompts->lastText(), QStringLiteral("Выходы добавлены (скопированы). Добавить (скопировать) нормы "
                                                         "питания и физиологические нормы, суммарные объемы блюд для "
                                                         "нового типа довольствующихся в справочники \"Нормы питания\", "
                                                         "\"Суммарные объемы блюд\" и \"Физиологические нормы\"?"));
            QCOMPARE(value(fx, QStringLiteral("select count(*) from output where id_type_eating = ? and output1 = 200"),
                           {m.result().rowId})
                         .toInt(),
                     1);
        }
    }

    // One save is one transaction: a write that fails after the row leaves
    // nothing of the save, and the failed write is reported twice.
    void failingWriteRollsBack()
    {
        editortest::Fixture fx;
        // The trigger lets the product's own row through and fails the vitamins that are written
        // after it. Without it the save would succeed, and the rollback could not be seen.
        fx.exec(QStringLiteral("create trigger no_vitamins before insert on vitamin_quantity "
                               "begin select raise(abort, 'запрещено'); end"));
        const int products = rows(fx, QStringLiteral("products"));
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Products));
        QVERIFY(m.load());
        choose(m, u"id_product_group", fx.ids.group);
        m.setText(u"pname", QStringLiteral("Свекла"));
        choose(m, u"id_ed_izmer", fx.ids.unit);
        m.setText(u"time_storage", QStringLiteral("5"));
        // Takes the first entry of the list, whatever it is; the field has to be filled together
        // with the shelf life typed above.
        choose(m, u"time_period", m.field(u"time_period").items.value(0).itemData);
        choose(m, u"rule_okr", m.field(u"rule_okr").items.value(0).itemData);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        // The product had already been inserted when the vitamins failed. The unchanged count
        // shows that it was taken back.
        QCOMPARE(rows(fx, QStringLiteral("products")), products);
        // The texts of the whole save come to one message, which starts with the general wording.
        // The rest is the database's own text and is not compared.
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
        QVERIFY(!m.result().saved);

        // The row itself refused by the database: the error alone (the
        // database is no one else's), and the editor stays editable.
        fx.exec(QStringLiteral("create trigger no_units before update on ed_izmer begin select raise(abort, 'нет'); end"));
        // The second part has its own prompt script, so its one message is counted by itself.
        PromptScript again;
        RowEditorModel u(*fx.db, ctx(kind::Units, fx.ids.unit));
        QVERIFY(u.load());
        u.setText(u"koef", QStringLiteral("999"));
        QCOMPARE(save(fx, u), SaveResult::Refused);
        QCOMPARE(again->texts().size(), 1);
        QVERIFY(again->texts().at(0).startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
        // After the failed write the user must still be able to correct the value and press OK
        // again.
        QVERIFY(!u.isViewOnly());
    }

    // A value its column cannot take is refused by the field's name, never
    // dropped while the row is reported saved; text boxes take no more
    // characters than their columns hold.
    void valueTheColumnCannotTake_data()
    {
        // typed is put into the field name, and the message calls the field by its caption. A
        // maxLength of 0 means that the box sets no limit, which holds for the number fields here.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");     // the field typed into
        QTest::addColumn<QString>("caption");  // what the message calls it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maxLength");
        // 302 characters against a column of 255. The safety document below has 256 and the
        // product code 101 against 100, one too many each, so the limit is tested right at its
        // edge.
        QTest::newRow("maker") << int(kind::StockLots) << QStringLiteral("izg") << QStringLiteral("Изготовитель")
                               << QString(302, QChar(u'ж')) << 255;
        QTest::newRow("safety document") << int(kind::StockLots) << QStringLiteral("nom_sert")
                                         << QStringLiteral("Номер документа о безопасности")
                                         << QString(256, QLatin1Char('7')) << 255;
        QTest::newRow("sum with VAT") << int(kind::StockLots) << QStringLiteral("sum_NDS")
                                      << QStringLiteral("Сумма с НДС, руб.") << QStringLiteral("abc") << 0;
        QTest::newRow("product code") << int(kind::Products) << QStringLiteral("schif") << QStringLiteral("Шифр продукта")
                                      << QString(101, QLatin1Char('1')) << 100;
        // Made of digits alone, but larger than a 32-bit integer can hold (2147483647), so it is
        // the size that is refused.
        QTest::newRow("shelf life past the column") << int(kind::Products) << QStringLiteral("time_storage")
                                                    << QStringLiteral("Срок хранения") << QStringLiteral("99999999999")
                                                    << 0;
    }
    // Types a value the column cannot take into a stored row. Apart from the refusal, the message
    // must quote the value in full, and the editor must go to the field and stay editable.
    void valueTheColumnCannotTake()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(int, maxLength);
        editortest::Fixture fx;
        const int rowId = kind == kind::StockLots ? fx.ids.lot : fx.ids.product;
        fx.exec(QStringLiteral("update products set time_storage = 5"));
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind, rowId));
        QVERIFY(m.load());
        const int field = m.fieldIndex(name);
        QVERIFY(field >= 0);
        QCOMPARE(m.field(field).maxLength, maxLength);
        // Starts at -1, which is no field's index, so a missing request for the focus is noticed.
        // The connection remembers the last field the model asked to focus.
        int focused = -1;
        QObject::connect(&m, &RowEditorModel::focusRequested, [&focused](int i, bool) { focused = i; });
        // Text set by code is not cut to the box's length, so the value reaches the save at its
        // full length and the save itself has to refuse it.
        m.setText(field, typed);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        // The expected text comes from the program's own function, so this test fixes the value
        // and the caption in it and leaves the wording to that function.
        QCOMPARE(prompts->texts(), QStringList{editor::incorrectValueText(typed, caption)});
        QCOMPARE(focused, field);
        QVERIFY(!m.result().saved);
        QVERIFY(!m.isViewOnly());
    }

    // A number its column cannot hold, in the row or in the rows written
    // after it (the vitamins of a norm, the consumers of a day-menu line),
    // is refused by the field's name before anything is asked or written:
    // no text turns into an empty value, no fraction into a whole number.
    void numbersRefusedByName_data()
    {
        // stored is not a value but a query. It is run before and after the save, and the two
        // results must be equal.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fieldName");  // the field typed into
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");     // the field the message names
        QTest::addColumn<QString>("stored");   // what must stay as it was
        // In SQL, joining with a null gives null, and group_concat skips nulls. coalesce() keeps
        // such values visible, so a number that turned into an empty value would change the text.
        const QString vitamins = QStringLiteral("select group_concat(coalesce(kol, 'null')) from fnorms_vit");
        const QString outputs = QStringLiteral("select group_concat(output1 || '/' || coalesce(output2, '')) from output");
        const QString split = QStringLiteral("select group_concat(proz1 || '/' || coalesce(proz2, '')) from rasps_call");
        // The field of a vitamin is named "$" and the vitamin's short name, while the message
        // shows the short name alone.
        QTest::newRow("vitamin of a norm, letters") << int(kind::PhysiologicalNorms) << "$C" << "abc" << "C" << vitamins;
        // The count of consumers is stored in another table than the line itself, but 12,5 people
        // have to be refused before either of the two is written.
        QTest::newRow("consumers of a day-menu line") << int(kind::DayMenus) << "quantity" << "12,5"
                                                     << "Количество довольствующихся"
                                                     << "select group_concat(quantity) from quantity_eating";
        QTest::newRow("output weight") << int(kind::Outputs) << "output1" << "12,5"
                                       << "Выход основного блюда, г" << outputs;
        QTest::newRow("optional output weight") << int(kind::Outputs) << "output2" << "0,5"
                                                << "Выход1 доп. блюда, г" << outputs;
        QTest::newRow("vitamin of a product, letters")
            << int(kind::Products) << "$C" << "abc" << "C"
            << "select group_concat(coalesce(quantity, 'null')) from vitamin_quantity";
        QTest::newRow("shelf life") << int(kind::Products) << "time_storage" << "12,5" << "Срок хранения"
                                    << "select group_concat(time_storage) from products";
        // Two fields with the limits of an interval and one with an exact share. Which of them can
        // be typed into depends on the status of the stored row, which the test sets to match.
        QTest::newRow("interval from") << int(kind::NutrientDistribution) << "proz1" << "12,5" << "от" << split;
        QTest::newRow("interval to") << int(kind::NutrientDistribution) << "proz2" << "30,5" << "до" << split;
        QTest::newRow("exact share") << int(kind::NutrientDistribution) << "proz" << "12,5" << "Точно" << split;
    }

    // Each case of the switch stores a complete and valid row and opens it. The value typed
    // afterwards is the one thing wrong with it, so the message must name that field.
    void numbersRefusedByName()
    {
        QFETCH(int, kind);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        editortest::Fixture fx;
        PromptScript prompts;
        EditorContext c = ctx(kind);
        switch (kind) {
        case kind::PhysiologicalNorms:
            fx.exec(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories) "
                                   "values (?, 1, 2, 3, 4)"),
                    {fx.ids.consumerType});
            c.currentRowId = int(fx.db->lastInsertId());
            fx.exec(QStringLiteral("insert into fnorms_vit (idf, id_vitamin, kol) values (?, ?, 5)"),
                    {c.currentRowId, fx.ids.vitamin});
            break;
        case kind::DayMenus:
            fx.exec(QStringLiteral("insert into day_menu_point (id_card_recipe, id_eating) values (?, ?)"),
                    {fx.ids.card, fx.ids.meal});
            c.currentRowId = int(fx.db->lastInsertId());
            fx.exec(QStringLiteral("insert into quantity_eating (id_type_eating, id_day_menu_point, quantity) "
                                   "values (?, ?, 25)"),
                    {fx.ids.consumerType, c.currentRowId});
            c.menuGrouping = 2;
            c.dayMenuTitle = QStringLiteral("%1*%2").arg(fx.ids.menuType).arg(fx.ids.day);
            break;
        case kind::Outputs:
            fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2) "
                                   "values (?, ?, 200, 50)"),
                    {fx.ids.card, fx.ids.consumerType});
            c.currentRowId = int(fx.db->lastInsertId());
            break;
        case kind::Products:
            fx.exec(QStringLiteral("update products set time_storage = 5"));
            c.currentRowId = fx.ids.product;
            break;
        case kind::NutrientDistribution:
            // Clears the table so that the row under test is the only one. Its status is 0 for the
            // exact share and -1 for an interval.
            fx.exec(QStringLiteral("delete from rasps_call"));
            fx.exec(QStringLiteral("insert into rasps_call (id_eating, status, proz1, proz2) values (?, ?, 20, 25)"),
                    {fx.ids.meal, fieldName == u"proz" ? 0 : -1});
            c.currentRowId = int(fx.db->lastInsertId());
            break;
        default:
            QFAIL("no row for the kind");
        }
        // Taken after the preparation and before the editor opens, so it is the state the refused
        // save has to leave.
        const QVariant before = value(fx, stored);
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        // The count shown in the editor is that of one consumer type, so the type is chosen before
        // the count is typed.
        if (kind == kind::DayMenus)
            choose(m, u"id_type_eating", fx.ids.consumerType);
        const int field = m.fieldIndex(fieldName);
        QVERIFY(field >= 0);
        // A switched-off field could not be typed into by a user, so the test would prove nothing.
        // This also checks the status chosen for the interval rows.
        QVERIFY(m.field(field).enabled);
        int focused = -1;
        QObject::connect(&m, &RowEditorModel::focusRequested, [&focused](int i, bool) { focused = i; });
        m.setText(field, typed);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        QCOMPARE(prompts->texts(), QStringList{editor::incorrectValueText(typed, name)});
        QCOMPARE(focused, field);
        // The wrong text stays in the field for the user to correct; it is not emptied or rounded.
        QCOMPARE(m.field(field).text, typed);
        QCOMPARE(value(fx, stored), before);
        QVERIFY(!m.result().saved);
    }

    // Saving a physiological norm rewrites the norms of the vitamins it
    // shows and keeps those of the vitamins it does not.
    void physiologicalVitamins()
    {
        editortest::Fixture fx;
        // ispCard = 0 keeps this vitamin out of the editor, so its norm is one the user cannot
        // see.
        fx.exec(QStringLiteral("insert into vitamin (vname, shname, ispCard) values ('Витамин D', 'D', 0)"));
        const int hidden = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories) "
                               "values (?, 1, 2, 3, 4)"),
                {fx.ids.consumerType});
        const int idf = int(fx.db->lastInsertId());
        // Both norms exist before the save, 5 for the shown vitamin and 7 for the hidden one. The
        // save must change the first to 60.5 and leave the second.
        fx.exec(QStringLiteral("insert into fnorms_vit (idf, id_vitamin, kol) values (?, ?, 5), (?, ?, 7)"),
                {idf, fx.ids.vitamin, idf, hidden});
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::PhysiologicalNorms, idf));
        QVERIFY(m.load());
        QVERIFY(m.hasField(u"$C"));
        m.setText(u"$C", QStringLiteral("60,5"));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QCOMPARE(value(fx, QStringLiteral("select kol from fnorms_vit where idf = ? and id_vitamin = ?"), {idf, fx.ids.vitamin})
                     .toDouble(),
                 60.5);
        QCOMPARE(value(fx, QStringLiteral("select kol from fnorms_vit where idf = ? and id_vitamin = ?"), {idf, hidden})
                     .toDouble(),
                 7.0);
        // Still two rows: the shown norm was replaced and not added again, and the hidden one was
        // not deleted.
        QCOMPARE(value(fx, QStringLiteral("select count(*) from fnorms_vit where idf = ?"), {idf}).toInt(), 2);
    }

    // A new row whose required lists were left empty is refused with the
    // list's own message, whether or not anything else was typed; nothing is
    // written and the opener is not told of a save.
    void requiredChoiceOfNewRow_data()
    {
        // caption is the list the message names. It is empty for the room, which has no required
        // list; there the name itself is missing and the message is the one for text fields.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typedField");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::newRow("equipment, note typed") << kind::RoomEquipment << QStringLiteral("Prim") << QStringLiteral("ROOM_JUR")
                                               << QStringLiteral("Помещение");
        QTest::newRow("room, name cleared") << kind::Rooms << QStringLiteral("name") << QStringLiteral("ROOM") << QString();
        QTest::newRow("seasonal loss, percent typed") << kind::SeasonalLosses << QStringLiteral("proz") << QStringLiteral("sezon")
                                                      << QStringLiteral("Продукт");
    }

    // Opens a new row with nothing to choose from, types into one field that is not enough by
    // itself, and expects the message about the missing choice.
    void requiredChoiceOfNewRow()
    {
        QFETCH(int, kind);
        QFETCH(QString, typedField);
        QFETCH(QString, table);
        QFETCH(QString, caption);
        editortest::Fixture fx;
        PromptScript prompts;
        // As in a fresh database: no rooms and no equipment to choose from.
        fx.exec(QStringLiteral("delete from ROOM_JUR"));
        fx.exec(QStringLiteral("delete from ROOM"));
        fx.exec(QStringLiteral("delete from OBORUDOV"));
        RowEditorModel m(*fx.db, ctx(kind));
        QVERIFY(m.load());
        // For a room the typed field is the required one. Typing and clearing it leaves a changed
        // row with an empty name, which differs from an untouched row that would simply be closed.
        if (kind == kind::Rooms) {
            m.setText(typedField, QStringLiteral("Кухня"));
            m.setText(typedField, QString());  // typed and wiped out again
        }
        else
            m.setText(typedField, QStringLiteral("5"));
        const int before = rows(fx, table);
        QCOMPARE(save(fx, m), SaveResult::Refused);
        const QString message = caption.isEmpty()
                                    ? QStringLiteral("Необходимо обязательно заполнить поле \"Наименование\".")
                                    : QStringLiteral("Необходимо обязательно выбрать строку в списке \"%1\".").arg(caption);
        QCOMPARE(prompts->texts(), QStringList{message});
        QCOMPARE(rows(fx, table), before);
        QVERIFY(!m.result().saved);
    }

    // The search dialog's choices are no row of a table: its OK writes nothing.
    void searchWritesNothing()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::Search));
        QVERIFY(m.load());
        // Selects the first entry of a list that has no selection, so that a missing choice cannot
        // be the reason for a refusal.
        for (const char16_t *list : {u"field", u"direction"})
            if (m.field(list).currentIndex < 0 && !m.field(list).items.isEmpty())
                m.setCurrentIndex(list, 0);
        m.setChecked(u"wordAll", true);
        // Counted after loading and choosing, so just the writes of the save itself are compared.
        // The database's counter covers all tables at once.
        const quint64 before = fx.db->writeCount();
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QCOMPARE(prompts->texts(), QStringList{});
        QCOMPARE(fx.db->writeCount(), before);
    }

    // OK on a new row left untouched appends nothing and closes the editor:
    // the required fields are not checked and nothing follows for a row that
    // was never written (a dish preset in a new output copies no outputs);
    // the table's own checks still run and can refuse.
    void untouchedNewRowAppendsNothing_data()
    {
        // table is where a new row would appear. For the menu type it is the table of its days,
        // since those would follow the type's own row.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("days");  // "Количество дней" of a menu type; empty: left as loaded
        QTest::addColumn<QString>("message");  // empty: closes
        QTest::newRow("room") << kind::Rooms << QStringLiteral("ROOM") << QString() << QString();
        QTest::newRow("equipment") << kind::RoomEquipment << QStringLiteral("ROOM_JUR") << QString() << QString();
        QTest::newRow("output of a preset dish") << kind::Outputs << QStringLiteral("output") << QString() << QString();
        QTest::newRow("menu type") << kind::MenuTypes << QStringLiteral("days") << QString() << QString();
        // The number of days is a check of the table's own and is made even for an untouched row,
        // so this row is refused.
        QTest::newRow("menu type without days") << kind::MenuTypes << QStringLiteral("type_menu") << QStringLiteral("0")
                                                << QStringLiteral("Введите количество дней план-меню.");
    }

    // Opens new rows of several kinds and saves them as loaded. Closing counts as saved, but the
    // result has no row id, which tells the opener that nothing was appended.
    void untouchedNewRowAppendsNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, days);
        QFETCH(QString, message);
        editortest::Fixture fx;
        // Another dish has an output and there is a second consumer type, so outputs could be
        // copied if the save went on past the row it did not write.
        fx.exec(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1) values (?, ?, 200)"),
                {fx.ids.card2, fx.ids.consumerType});
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values ('Взрослые', 'В', -1, ?)"),
                {fx.ids.menuType});
        PromptScript prompts;
        EditorContext c = ctx(kind);
        // Presets the dish, as if the editor had been opened from that dish's list. The dish is
        // then filled in without counting as a change.
        c.editorParentId = fx.ids.card;
        c.parentRowId = fx.ids.card;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        if (!days.isEmpty()) {
            m.setText(u"days", days);
            // Typing the days marks the row as changed, so the mark is taken off again. The value
            // 0 stays, and the row counts as untouched.
            m.clearModified();
        }
        QVERIFY(!m.isModified());
        const int before = rows(fx, table);
        const SaveResult r = save(fx, m);
        QCOMPARE(prompts->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(r, message.isEmpty() ? SaveResult::Saved : SaveResult::Refused);
        QCOMPARE(rows(fx, table), before);
        QCOMPARE(m.result().saved, message.isEmpty());
        if (message.isEmpty())
            QCOMPARE(m.result().rowId, 0);
    }

    // The mark of the chosen equipment is shown, never stored with the row.
    void equipmentOfRoom()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // The ids 7 and 9 are fixed by the test, so the joined text at the end can be written out.
        fx.exec(QStringLiteral("insert into ROOM (idRoom, Name) values (7, 'Горячий цех')"));
        fx.exec(QStringLiteral("insert into OBORUDOV (idObor, Naim, Marka) values (9, 'Плита', 'ЭП-4')"));
        RowEditorModel m(*fx.db, ctx(kind::RoomEquipment));
        QVERIFY(m.load());
        choose(m, u"idRoom", 7);
        choose(m, u"idObor", 9);
        m.setText(u"Prim", QStringLiteral("у окна"));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QVERIFY(prompts->texts().isEmpty());
        const int id = m.result().rowId;
        // Reads the room, the equipment and the note. The mark 'ЭП-4' is shown in the editor
        // beside the equipment and has no place in this row.
        QCOMPARE(value(fx, QStringLiteral("select idRoom || '/' || idObor || '/' || Prim from ROOM_JUR where IDRJ = ?"), {id})
                     .toString(),
                 QStringLiteral("7/9/у окна"));
    }

    // The print choices are written to INF; the yes/no ones as -1 and 0.
    void printOptions_data()
    {
        // The stored text is allPrint, vloj, genVloj and "out". Which cards are printed becomes 1
        // for selected and 3 for all; weights per 100 g give 1 in "out" and by outputs 2.
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QString>("stored");
        QTest::newRow("all, outputs, nested") << QStringList{"allCards", "perOutputs", "vloj", "genVloj"}
                                              << QStringLiteral("3/-1/-1/2");
        QTest::newRow("selected, per 100 g") << QStringList{"selectedCards", "per100"} << QStringLiteral("1/0/0/1");
    }

    void printOptions()
    {
        QFETCH(QStringList, ticks);
        QFETCH(QString, stored);
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::PrintOptions, 1));
        QVERIFY(m.load());
        // Sets every box, ticked or not, so that a choice loaded from the stored row cannot remain
        // beside the ones under test.
        for (const char16_t *box :
             {u"selectedCards", u"groupCards", u"allCards", u"per100", u"perOutputs", u"vloj", u"genVloj"})
            m.setChecked(box, ticks.contains(QStringView(box)));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QVERIFY(prompts->texts().isEmpty());
        // "out" is put in quotes within the SQL text so that it is read as the column's name.
        QCOMPARE(value(fx, QStringLiteral("select allPrint || '/' || vloj || '/' || genVloj || '/' || \"out\" from INF "
                                          "where IDLU = 1"))
                     .toString(),
                 stored);
    }

    // An edited row moved to another dish or product hands that master row
    // back, so the list that opened the editor can follow the row there.
    void movedRowHandsItsMasterBack_data()
    {
        // field is the list in the editor, and table and column are where its value is stored;
        // together they name the parent the row is moved to.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");  // the field of the master row
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("recipe line to another dish") << int(kind::Recipes) << "id_card_recipes" << "recipes" << "id_card_recipes";
        QTest::newRow("stock lot to another product") << int(kind::StockLots) << "id_product" << "storage" << "id_product";
        QTest::newRow("vitamin content to another product")
            << int(kind::VitaminContents) << "id_product" << "vitamin_quantity" << "id_product";
    }

    // Moves a stored row to another parent. Both the row in the database and the card id handed
    // back must then name the new parent.
    void movedRowHandsItsMasterBack()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(QString, column);
        editortest::Fixture fx;
        PromptScript prompts;
        // Plain messages are confirmed on their own here. Questions still need an answer, which is
        // queued for the recipe line.
        prompts->setAutoAcknowledge(true);
        const bool recipe = kind == kind::Recipes;
        int row = recipe ? fx.ids.line : fx.ids.lot;
        const int target = recipe ? fx.ids.card2 : fx.ids.product2;
        fx.exec(QStringLiteral("update storage set date_izg = '2019-12-20' where id = ?"), {fx.ids.lot});
        // The content of a vitamin has no row in the fixture, so one is made and takes the place
        // of the row chosen above.
        if (kind == kind::VitaminContents) {
            fx.exec(QStringLiteral("insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, 3)"),
                    {fx.ids.product, fx.ids.vitamin});
            row = int(fx.db->lastInsertId());
        }
        EditorContext c = ctx(kind, row);
        c.editorFromDocument = kind == kind::StockLots;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        choose(m, field, target);
        // Changes a second field along with the parent: the gross weight of a recipe line, or the
        // quantity of the other two kinds.
        m.setText(recipe ? QStringView(u"brutto") : QStringView(u"quantity"), QStringLiteral("11"));
        if (recipe)
            prompts->expect(Answer::No);  // recalculate the card?
        const SaveResult saved = save(fx, m);
        QVERIFY2(saved == SaveResult::Saved, qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(value(fx, QStringLiteral("select %1 from %2 where id = ?").arg(column, table), {row}).toInt(), target);
        QCOMPARE(m.result().cardId, target);
    }

    // A new technological card: one output per consumer type with the weight
    // asked for, and the card with its category handed back to the opener.
    // The save opens no list and says nothing beyond its own two questions;
    // an edited card hands no new card back.
    void newTechCardHandedBack()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::TechCards));
        QVERIFY(m.load());
        choose(m, u"id_type_meal", fx.ids.category);
        m.setText(u"number", QStringLiteral("77"));
        m.setText(u"cname", QStringLiteral("Компот"));
        choose(m, u"id_type_culinary", fx.ids.culinary);
        choose(m, u"id_receptur", fx.ids.collection);
        for (const char16_t *perHundredGrams : {u"protein", u"fat", u"carbohyd", u"calories"})
            m.setText(perHundredGrams, QStringLiteral("1"));
        // The one answer that is typed: the output of the dish, which the save asks for after the
        // new card.
        prompts->expectInput(QStringLiteral("180"));
        const SaveResult saved = save(fx, m);
        QVERIFY2(saved == SaveResult::Saved, qPrintable(prompts->texts().join(QLatin1Char('|'))));
        // The card is looked up by its name and not taken from the result, because the id in the
        // result is what is checked next.
        const int card = value(fx, QStringLiteral("select id from card_recipes where cname = 'Компот'")).toInt();
        QVERIFY(card > 0);
        QCOMPARE(m.result().newCardId, card);
        QCOMPARE(m.result().newCardCategoryId, fx.ids.category);
        // The two texts in order, and no third. A list opened by the save or a closing message
        // would show up here.
        QCOMPARE(prompts->texts(),
                 (QStringList{QStringLiteral("Вы добавили технологическую карту. Необходимо добавить выходы для "
                                             "каждого типа довольствующихся."),
                              QStringLiteral("Введите выход блюда")}));
        // There must be as many outputs of 180 as there are consumer types, so the check holds for
        // any number of types in the fixture.
        QCOMPARE(value(fx, QStringLiteral("select count(*) from output where id_card_recipe = ? and output1 = 180"),
                       {card}),
                 value(fx, QStringLiteral("select count(*) from type_eating")));

        RowEditorModel edited(*fx.db, ctx(kind::TechCards, card));
        QVERIFY(edited.load());
        edited.setText(u"cname", QStringLiteral("Компот из яблок"));
        QCOMPARE(save(fx, edited), SaveResult::Saved);
        // An edit leaves the new card's id at 0, so the opener does not take it for a card that
        // was just added.
        QCOMPARE(edited.result().newCardId, 0);

        // A name another card has is asked about: "Нет" stays in the editor.
        edited.setText(u"cname", QStringLiteral("Суп гороховый"));
        // Drops the texts and answers recorded so far, so that the last text is that of the save
        // below.
        prompts->clear();
        prompts->expect(Answer::No);
        // A card's name may repeat, unlike a product group's: the user is asked, and just "Нет"
        // refuses the save.
        QCOMPARE(save(fx, edited), SaveResult::Refused);
        QVERIFY2(prompts->lastText().endsWith(QStringLiteral(" уже имеется в другой строке справочника. Продолжить "
                                                             "сохранение?")),
                 qPrintable(prompts->lastText()));
    }

    // The hand-back: confirmed, the new row's id, the database's write
    // count moved (the open lists reload).
    void handBack()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // Read before the editor opens and compared afterwards; a list compares this counter to
        // see that it has to be read again.
        const quint64 before = fx.db->writeCount();
        RowEditorModel m(*fx.db, ctx(kind::Storages));
        QVERIFY(m.load());
        m.setText(u"name", QStringLiteral("Склад №2"));
        QCOMPARE(save(fx, m), SaveResult::Saved);
        QVERIFY(fx.db->writeCount() > before);
        QVERIFY(m.result().saved);
        QCOMPARE(value(fx, QStringLiteral("select name from STORAGES where IDSS = ?"), {m.result().rowId}).toString(),
                 QStringLiteral("Склад №2"));
        // After the save the editor has no open changes, so closing it has nothing left to ask
        // about.
        QVERIFY(!m.isModified());
    }

    // A menu type whose status changes converts its plan-menu; the success
    // is told once the conversion is committed, handed back for the list to
    // say after it has followed the save, never said inside the transaction.
    void planConversionToldAfterTheCommit()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        // A dish planned for a meal with no category yet, which gives the conversion a row to work
        // on.
        fx.exec(QStringLiteral("insert into plan_menu (id_day, id_card_recipes, id_eating, id_type_meal) values (?, ?, ?, 0)"),
                {fx.ids.day, fx.ids.card, fx.ids.meal});
        // Empties the status line first, so that a text found there after the save could come from
        // the save alone.
        core::setStatusText(QString());
        RowEditorModel m(*fx.db, ctx(kind::MenuTypes, fx.ids.menuType));
        QVERIFY(m.load());
        choose(m, u"status", 1);  // by dish categories
        m.setText(u"sumdolpotr", QStringLiteral("100"));
        const SaveResult saved = save(fx, m);
        QVERIFY2(saved == SaveResult::Saved, qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Вы изменили статус типа меню. Для корректной работы "
                                                              "программа автоматически выполнит преобразование плана-меню.")});
        QCOMPARE(value(fx, QStringLiteral("select id_type_meal from plan_menu where id_day = ?"), {fx.ids.day}).toInt(),
                 fx.ids.category);
        // The success is handed over in the result, while the program's status line, checked next,
        // is still empty: the save reports it and leaves the showing to the list.
        QCOMPARE(m.result().statusText, QStringLiteral("Преобразование плана-меню успешно выполненно."));
        QCOMPARE(core::statusText(), QString());
    }
};

// Supplies main() and runs the class. The class has Q_OBJECT and is declared in a .cpp file, so
// the output of moc must be included here, after the class.
QTEST_MAIN(TestEditorSave)
#include "tst_editor_save.moc"
