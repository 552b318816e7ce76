// The lines of a store document: the list and its total, the automatic
// write-off of expired lots, deletions with the reselection, moving a day
// menu's dishes and the line editor's context.
#include "core/appstate.h"
#include "core/windowrequest.h"
#include "platform/settings.h"
#include "requirement/stockdocuments.h"
#include "warehouse/documentcontroller.h"
#include "warehousefixture.h"

#include <QtTest/QTest>

using namespace warehouse;
using warehousetest::Fixture;
using A = prompts::Answer;

class TstWarehouseLines : public QObject {
    Q_OBJECT

private slots:
    void receiptListAndTotal();
    void autoWriteOff_data();
    void autoWriteOff();
    void deleteReselects_data();
    void deleteReselects();
    void lotInUseIsNotDeleted();
    void deleteAllReportsAFailure();
    void failedReadDeletesNothing_data();
    void failedReadDeletesNothing();
    void dayMenuRowDeletesItsConsumerTypeOnly();
    void deletionStoresTheSumItsListCannotShow();
    void unreadableNormSumKeepsTheTotal();
    void normValueFollowsItsLines();
    void dayMenuDishMovesWithCounts();
    void storedPriceModeKept();
    void dayMenuTotalStored_data();
    void dayMenuTotalStored();
    void dayMenuUnreadablePriceIsTold();
    void postingExpenseRefusesNewLines();
    void dayMenuEditorCostingDate_data();
    void dayMenuEditorCostingDate();
    void dayMenuLineGoesToOpenMenu_data();
    void dayMenuLineGoesToOpenMenu();
    void editorContextOfKind_data();
    void editorContextOfKind();
};

namespace {

// Day menu 5 with one dish, 'Рагу' (card 11), for two consumer types (3 and 7
// portions), costed by `mode`, its stored sum an old one.
void pricedDayMenu(Fixture &f, const QString &digits, int mode)
{
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), digits);
    // The markup is on: the cards' planned cost carries none, planned product prices do.
    f.exec("UPDATE INF SET VestSkl = 0, NACEN = -1, NACEN_PR = 20");
    core::reloadOptions();
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые блюда')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети 3-7', 'Д', -1, 1), "
           "(2, 'Сотрудники', 'С', -1, 1)");
    // Costed by the mode; the stored sum is an old one.
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr, sum) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', ?, 1898.96)", {mode});
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Рагу', 1, 20.37)");
    f.exec("UPDATE ed_izmer SET koef = 1000 WHERE id = 1");
    f.exec("UPDATE products SET id_ed_izmer = 1, plpris = 100 WHERE id = 1");
    f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto) VALUES (11, 1, 100, 80)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 130), (11, 2, 170)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 3), (1, 2, 7)");
}

// Day menu 5 with one dish, 'Каша' (card 11), for children (type 1, 20
// portions) and staff (type 2, 4 portions).
void porridgeForTwoTypes(Fixture &f)
{
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Первые блюда')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети 3-7', 'Д', -1, 1), "
           "(2, 'Сотрудники', 'С', -1, 1)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm) VALUES (5, '3', '2024-03-10', 0, 1, '1*1')");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Каша', 1, 20)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 150), (11, 2, 200)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20), (1, 2, 4)");
}

// Receipt 4 with six lots of products A..F (ids 1..6), a lot price 10.125 on the first.
void sixLots(Fixture &f)
{
    f.exec("DELETE FROM products");
    for (int i = 1; i <= 6; ++i)
        f.exec("INSERT INTO products (id, pname, rule_okr) VALUES (?, ?, 0)",
               {i, QStringLiteral("Продукт %1").arg(QChar(u'А' + i - 1))});
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', -1)");
    for (int i = 1; i <= 6; ++i)
        f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
               "(?, 4, ?, 2, ?, 1, 1)",
               {i, i, i == 1 ? 10.125 : 10.0});
}

}  // namespace

void TstWarehouseLines::receiptListAndTotal()
{
    Fixture f;
    sixLots(f);
    auto c = f.open(core::kind::Receipts, 4);
    QVERIFY(c);
    const LineList &l = c->lines().list();
    QCOMPARE(l.rows.size(), 6);
    QCOMPARE(l.columns.size(), 15);
    QCOMPARE(l.columns[4].caption, QStringLiteral("Цена, руб."));
    QCOMPARE(l.rows[0].value(1), QStringLiteral("Продукт А"));
    QCOMPARE(l.rows[0].value(4), QStringLiteral("10,125"));
    QCOMPARE(l.rows[0].value(5), QStringLiteral(" "));  // no storage temperature
    QCOMPARE(l.rows[0].value(14), QStringLiteral("1"));  // the lot's id
    // 20.25 + 5 × 20: the sum column, as shown, rounded half to even in the header.
    QCOMPARE(l.totalText, QStringLiteral("Итого: 120,25 руб."));
    QCOMPARE(f.value("SELECT sum FROM receipt WHERE id = 4").toDouble(), 120.25);
}

// Lots expired before today (10.03.2024) are offered with their balance.
void TstWarehouseLines::autoWriteOff_data()
{
    QTest::addColumn<QString>("useBy");
    QTest::addColumn<int>("product");
    QTest::addColumn<double>("spent");
    QTest::addColumn<double>("written");  // -1: no line
    QTest::addColumn<QString>("breaking");  // run before the opening: makes the stock unreadable, or takes a number
    QTest::addColumn<QString>("number");    // the write-off's number
    QTest::newRow("whole units round half to even") << "2024-03-09" << 2 << 7.5 << 2.0 << QString() << "1";
    QTest::newRow("no rule: the rounding setting") << "2024-03-01" << 1 << 8.76544 << 1.235 << QString() << "1";
    QTest::newRow("use-by date today is still usable") << "2024-03-10" << 1 << 0.0 << -1.0 << QString() << "";
    QTest::newRow("fully spent") << "2024-03-01" << 1 << 10.0 << -1.0 << QString() << "";
    QTest::newRow("unreadable stock is said, not taken for none")
        << "2024-03-01" << 1 << 0.0 << -1.0 << QStringLiteral("ALTER TABLE products RENAME COLUMN rule_okr TO r_away")
        << "";
    // The year's first number is held by a write-off of last year: the new
    // one takes the next free number, unasked.
    QTest::newRow("number taken in an earlier year")
        << "2024-03-01" << 1 << 8.76544 << 1.235
        << QStringLiteral("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (9, '1', '2023-05-01', 0)") << "2";
}

void TstWarehouseLines::autoWriteOff()
{
    QFETCH(QString, useBy);
    QFETCH(int, product);
    QFETCH(double, spent);
    QFETCH(double, written);
    QFETCH(QString, breaking);
    QFETCH(QString, number);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '1', '2024-02-01', -1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, date_realization) "
           "VALUES (1, 1, ?, 10, 5, 1, 1, ?)",
           {product, useBy});
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (1, '1', '2024-03-02', -1), "
           "(2, '2', '2024-03-11', -1)");
    f.exec("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) VALUES (1, ?, 1, 1), "
           "(1, 1, 2, 1)",
           {spent});  // the second expense is dated after today and does not count
    if (!breaking.isEmpty())
        f.exec(breaking.toUtf8().constData());
    f.expect(A::Yes);
    auto c = f.open(core::kind::WriteOffs);
    QVERIFY(c);
    if (written < 0) {
        if (breaking.isEmpty())
            QCOMPARE(f.prompts->lastText(), QStringLiteral("Не найдено продуктов на списание."));
        else
            QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать данные из базы данных.")),
                     qPrintable(f.prompts->lastText()));
        QCOMPARE(c->documentId(), 0);
        QCOMPARE(f.value("SELECT count(*) FROM spisanie").toInt(), 0);
        return;
    }
    QVERIFY(c->documentId() > 0);
    QCOMPARE(f.value("SELECT count(*) FROM spisanie_point WHERE id_spisanie = ?", {c->documentId()}).toInt(), 1);
    QCOMPARE(f.value("SELECT quantity FROM spisanie_point").toDouble(), written);
    QCOMPARE(f.value("SELECT why FROM spisanie_point").toString(), QStringLiteral("Истек срок реализации"));
    QCOMPARE(f.flag("SELECT status FROM spisanie"), 0);
    QCOMPARE(f.value("SELECT \"№docum\" FROM spisanie WHERE id = ?", {c->documentId()}).toString(), number);
    QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Выполнить автоматическое списание?")});
    QCOMPARE(c->lines().list().rows.size(), 1);
}

void TstWarehouseLines::deleteReselects_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("reselected");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("middle rows") << QList<int>{2, 3} << 2
                                 << QStringList{"Продукт А", "Продукт Б", "Продукт Д", "Продукт Е"};
    QTest::newRow("last rows") << QList<int>{4, 5} << 3
                               << QStringList{"Продукт А", "Продукт Б", "Продукт В", "Продукт Г"};
}

void TstWarehouseLines::deleteReselects()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, reselected);
    QFETCH(QStringList, left);
    Fixture f;
    sixLots(f);
    auto c = f.open(core::kind::Receipts, 4);
    f.expect(A::Yes);
    QCOMPARE(c->lines().deleteSelectedLines(selected), reselected);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Удалить выделенные строки?"));
    QStringList names;
    for (const QStringList &row : c->lines().list().rows)
        names << row.value(1);
    QCOMPARE(names, left);
    QCOMPARE(f.value("SELECT sum FROM receipt WHERE id = 4").toDouble(), 80.25 - (selected.contains(0) ? 20.25 : 0));
}

void TstWarehouseLines::lotInUseIsNotDeleted()
{
    Fixture f;
    sixLots(f);
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (1, '1', '2024-03-06', 0)");
    f.exec("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (1, 3, 1)");
    auto c = f.open(core::kind::Receipts, 4);
    f.expect(A::Yes);
    QCOMPARE(c->lines().deleteSelectedLines({1, 2}), -1);
    QCOMPARE(f.value("SELECT count(*) FROM storage").toInt(), 6);
    f.expect(A::Yes);
    c->lines().deleteAllLines();
    QCOMPARE(f.value("SELECT count(*) FROM storage").toInt(), 6);
    QVERIFY(f.prompts->lastText().startsWith(QStringLiteral("Строки не удалены")));
}

void TstWarehouseLines::deleteAllReportsAFailure()
{
    Fixture f;
    sixLots(f);
    f.exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON storage BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto c = f.open(core::kind::Receipts, 4);
    const int lots = f.value("SELECT count(*) FROM storage WHERE id_receipt = 4").toInt();
    f.expect(A::Yes);
    c->lines().deleteAllLines();
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Не удалось удалить строки документа: disk full"));
    QCOMPARE(f.value("SELECT count(*) FROM storage WHERE id_receipt = 4").toInt(), lots);
}

// A deletion that cannot read whether a line is still used deletes nothing
// and says why, instead of taking the failed read for "not used".
void TstWarehouseLines::failedReadDeletesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("selected");  // empty: "delete all"
    QTest::addColumn<QString>("broken");       // the statement that makes the read fail
    QTest::addColumn<QString>("kept");         // counts what must stay
    QTest::addColumn<int>("count");
    QTest::newRow("receipt lines, their write-offs unreadable")
        << int(core::kind::Receipts) << QList<int>{1, 2} << "ALTER TABLE spisanie_point RENAME TO sp_away"
        << "SELECT count(*) FROM storage" << 6;
    QTest::newRow("all receipt lines, their expenses unreadable")
        << int(core::kind::Receipts) << QList<int>{} << "ALTER TABLE expense RENAME TO ex_away"
        << "SELECT count(*) FROM storage" << 6;
    QTest::newRow("day menu dish, its other counts unreadable")
        << int(core::kind::DayMenus) << QList<int>{0} << "ALTER TABLE quantity_eating RENAME COLUMN id TO id_away"
        << "SELECT count(*) FROM day_menu_point" << 1;
}

void TstWarehouseLines::failedReadDeletesNothing()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, selected);
    QFETCH(QString, broken);
    QFETCH(QString, kept);
    QFETCH(int, count);
    Fixture f;
    sixLots(f);
    porridgeForTwoTypes(f);
    auto c = f.open(kind, kind == core::kind::DayMenus ? 5 : 4);
    QVERIFY(c);
    QVERIFY(!c->lines().list().rows.isEmpty());
    f.exec(broken.toUtf8().constData());
    f.prompts->clear();
    f.expect(A::Yes);
    if (selected.isEmpty())
        c->lines().deleteAllLines();
    else
        QCOMPARE(c->lines().deleteSelectedLines(selected), -1);
    QCOMPARE(f.value(kept.toUtf8().constData()).toInt(), count);
    QVERIFY2(f.prompts->lastText().contains(QStringLiteral("ошибка"), Qt::CaseInsensitive),
             qPrintable(f.prompts->lastText()));
}

// A dish counted for two consumer types shows a row for each: deleting the
// staff's row leaves the dish with the children's count.
void TstWarehouseLines::dayMenuRowDeletesItsConsumerTypeOnly()
{
    Fixture f;
    porridgeForTwoTypes(f);
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    const QList<QStringList> rows = c->lines().list().rows;
    QCOMPARE(rows.size(), 2);
    const int staff = rows.value(0).value(1) == QStringLiteral("С") ? 0 : 1;
    QCOMPARE(rows.value(staff).value(1), QStringLiteral("С"));
    f.expect(A::Yes);
    const int reselected = c->lines().deleteSelectedLines({staff});
    QCOMPARE(f.value("SELECT group_concat(id_type_eating || ':' || quantity) FROM quantity_eating").toString(),
             QStringLiteral("1:20"));
    QCOMPARE(f.value("SELECT count(*) FROM day_menu_point").toInt(), 1);
    QCOMPARE(c->lines().list().rows.size(), 1);
    QCOMPARE(reselected, 0);
}

// A deletion whose list cannot be read again afterwards still stores the
// document's sum without the deleted lines: the journal never shows theirs.
void TstWarehouseLines::deletionStoresTheSumItsListCannotShow()
{
    Fixture f;
    requirementHooks().updateDocumentSum = [](dao::Database &db, int kind, int documentId) {
        requirement::UpdateDocumentSum(db, kind, documentId, 2);
    };
    sixLots(f);
    auto c = f.open(core::kind::Receipts, 4);
    QVERIFY(c);
    QCOMPARE(f.value("SELECT sum FROM receipt WHERE id = 4").toDouble(), 120.25);
    f.exec("ALTER TABLE STORAGES RENAME TO storages_away");  // the list joins the storages
    f.prompts->clear();
    f.expect(A::Yes);
    c->lines().deleteSelectedLines({0, 1});
    QCOMPARE(f.value("SELECT count(*) FROM storage WHERE id_receipt = 4").toInt(), 4);
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать строки документа: ")),
             qPrintable(f.prompts->lastText()));
    QCOMPARE(f.value("SELECT sum FROM receipt WHERE id = 4").toDouble(), 80.0);
}

// The norm's total, written with its header, stays as it stands when the sum
// of its lines cannot be read after a deletion: never 0.
void TstWarehouseLines::unreadableNormSumKeepsTheTotal()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1)");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 1, 'Молочные', 300, 1)");
    f.exec("INSERT INTO NORMS_POINT (id_norms, id_eating, kol) VALUES (1, 1, 100), (1, 2, 200)");
    auto c = f.open(core::kind::Norms, 1);
    QVERIFY(c);
    QCOMPARE(c->lines().list().rows.size(), 2);
    QCOMPARE(c->header().field(2).text, QStringLiteral("300"));
    f.exec("ALTER TABLE NORMS_POINT RENAME COLUMN kol TO kol_away");
    f.prompts->clear();
    f.expect(A::Yes);
    c->lines().deleteSelectedLines({0});
    QCOMPARE(f.value("SELECT count(*) FROM NORMS_POINT").toInt(), 1);
    QVERIFY2(f.prompts->texts().value(1).startsWith(QStringLiteral("Не удалось прочитать")),
             qPrintable(f.prompts->texts().join(" / ")));
    QCOMPARE(c->header().field(2).text, QStringLiteral("300"));
}

// A norm's value is the sum of its lines once a line is edited or deleted,
// and its lines' editor is filtered to the norm's consumer type.
void TstWarehouseLines::normValueFollowsItsLines()
{
    Fixture f;
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети', 'Дети', -1), (4, 'Сотрудники', 'С', -1)");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед'), (3, 'Ужин')");
    f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (1, 4, 'Молочные', 250, 1)");
    f.exec("INSERT INTO NORMS_POINT (id_norms, id_eating, kol) VALUES (1, 1, 100), (1, 2, 200)");
    auto c = f.open(core::kind::Norms, 1);
    QVERIFY(c);
    int value = -1;
    for (int i = 0; i < c->header().fields().size(); ++i)
        if (c->header().fields()[i].column == QLatin1String("norm"))
            value = i;
    QCOMPARE(c->header().field(value).text, QStringLiteral("250"));
    const auto ctx = c->lines().lineEditorContext(LineCommand::Edit, 0);
    QVERIFY(ctx);
    QCOMPARE(ctx->editorParentId2, 4);
    f.exec("INSERT INTO NORMS_POINT (id_norms, id_eating, kol) VALUES (1, 3, 50.5)");
    c->lines().afterLineEditor();
    QCOMPARE(c->header().field(value).text, QStringLiteral("350,5"));
    f.expect(A::Yes);
    c->lines().deleteSelectedLines({0});
    QCOMPARE(c->header().field(value).text, QStringLiteral("250,5"));
}

void TstWarehouseLines::dayMenuDishMovesWithCounts()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Первые блюда')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети 3-7', 'Д', -1, 1), "
           "(2, 'Сотрудники', 'С', -1, 1)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', 1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Каша', 1, 20), (12, 'Чай', 1, 4), "
           "(13, 'Суп', 1, 30)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 150), (11, 2, 200), "
           "(12, 1, 180), (12, 2, 200), (13, 1, 200), (13, 2, 250)");
    // Tea is counted for one consumer type only: rows n apart are no longer neighbouring dishes.
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1), "
           "(2, 5, 12, 1), (3, 5, 13, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20), (1, 2, 4), "
           "(2, 1, 20), (3, 1, 20), (3, 2, 4)");
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    QCOMPARE(c->lines().list().rows.size(), 5);
    // Move the soup (rows 3 and 4) up past the tea.
    const int selected = c->lines().moveDayMenuLine(4, false);
    QCOMPARE(f.value("SELECT id_card_recipe FROM day_menu_point WHERE id = 2").toInt(), 13);
    QCOMPARE(f.value("SELECT id_card_recipe FROM day_menu_point WHERE id = 3").toInt(), 12);
    QCOMPARE(f.value("SELECT count(*) FROM quantity_eating WHERE id_day_menu_point = 2").toInt(), 2);
    QCOMPARE(f.value("SELECT count(*) FROM quantity_eating WHERE id_day_menu_point = 3").toInt(), 1);
    QVERIFY(c->lines().list().rows.value(selected).value(4).startsWith(QStringLiteral("Суп")));
    QCOMPARE(c->lines().list().rows.value(selected).value(1), QStringLiteral("С"));
    // The first dish goes no higher.
    QCOMPARE(c->lines().moveDayMenuLine(0, false), 0);
    // A move the database refuses is said and leaves both dishes where they were.
    f.exec("CREATE TRIGGER refuse_move BEFORE UPDATE ON quantity_eating BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    f.prompts->clear();
    QCOMPARE(c->lines().moveDayMenuLine(selected, true), selected);
    QVERIFY2(f.prompts->lastText().contains(QStringLiteral("disk full")), qPrintable(f.prompts->lastText()));
    QCOMPARE(f.value("SELECT id_card_recipe FROM day_menu_point WHERE id = 2").toInt(), 13);
    QCOMPARE(f.value("SELECT id_card_recipe FROM day_menu_point WHERE id = 3").toInt(), 12);
}

void TstWarehouseLines::storedPriceModeKept()
{
    Fixture f;
    f.exec("UPDATE INF SET VestSkl = 0");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', 2)");
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    QCOMPARE(c->header().priceModeItems().size(), 2);
    QCOMPARE(c->header().priceModePosition(), 0);
    QCOMPARE(f.value("SELECT filtr FROM day_menu WHERE id = 5").toInt(), 2);
    c->header().setPriceModePosition(1);
    QCOMPARE(f.value("SELECT filtr FROM day_menu WHERE id = 5").toInt(), 1);
    QVERIFY(c->lines().list().columns[6].caption.startsWith(QStringLiteral("Стоимость по плановой цене тех.карт")));
}

void TstWarehouseLines::dayMenuTotalStored_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("mode");  // day_menu.filtr without warehouse accounting
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("label");
    // Cells 79,443 and 242,403: rounded one by one, not the total once (321,85).
    QTest::newRow("two digits") << "2" << 1 << 321.84 << "Итого: 321,84 руб.";
    QTest::newRow("three digits") << "3" << 1 << 321.846 << "Итого: 321,846 руб.";
    // Planned product prices: 130 g and 170 g of milk at 100 a kg, with the
    // general markup of 20 %: 15,6 x 3 + 20,4 x 7 (158 without the markup).
    QTest::newRow("planned product prices carry the markup") << "2" << 0 << 189.6 << "Итого: 189,6 руб.";
}

// The day menus' journal shows the stored sum: opening the document replaces a
// sum left from earlier prices with the total it shows, the cost cells as shown
// added up and not rounded again.
void TstWarehouseLines::dayMenuTotalStored()
{
    QFETCH(QString, digits);
    QFETCH(int, mode);
    QFETCH(double, total);
    QFETCH(QString, label);
    Fixture f;
    pricedDayMenu(f, digits, mode);
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    QCOMPARE(c->lines().list().rows.size(), 2);
    QCOMPARE(c->lines().list().totalText, label);
    QCOMPARE(f.value("SELECT sum FROM day_menu WHERE id = 5").toDouble(), total);
}

// A dish whose price cannot be read is told and its sums stay blank: never a
// line priced at 0, nor a total (shown or stored) that leaves it out.
void TstWarehouseLines::dayMenuUnreadablePriceIsTold()
{
    Fixture f;
    pricedDayMenu(f, QStringLiteral("2"), 0);
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    f.exec("UPDATE day_menu SET sum = 1898.96 WHERE id = 5");
    f.exec("ALTER TABLE recipes RENAME TO recipes_away");
    f.prompts->clear();
    const LineList lines = c->lines().refresh();
    QCOMPARE(lines.rows.size(), 2);
    QVERIFY2(f.prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать строки документа: ")),
             qPrintable(f.prompts->lastText()));
    for (const QStringList &row : lines.rows)
        QCOMPARE(row.value(7), QString());
    QCOMPARE(lines.totalText, QString());
    QCOMPARE(f.value("SELECT sum FROM day_menu WHERE id = 5").toDouble(), 1898.96);
}

void TstWarehouseLines::postingExpenseRefusesNewLines()
{
    Fixture f;
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (10, '1', '2024-03-09', 0)");
    f.exec("INSERT INTO MENUTR (IDM, date, status, id_ex) VALUES (1, '2024-03-10', 0, 10)");
    auto c = f.open(core::kind::Expense, 10);
    QVERIFY(c->linesLocked());
    QVERIFY(!c->lines().lineEditorContext(LineCommand::Add, -1));
    QVERIFY(f.prompts->records().isEmpty());
}

void TstWarehouseLines::dayMenuEditorCostingDate_data()
{
    QTest::addColumn<bool>("onDocumentDate");
    QTest::newRow("document date") << true;
    QTest::newRow("today") << false;
}

// The line editor of a day menu learns whether the menu is costed on its own
// date in its context, for a new and an edited line.
void TstWarehouseLines::dayMenuEditorCostingDate()
{
    QFETCH(bool, onDocumentDate);
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Первые блюда')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, 'Дети 3-7', 'Д', -1, 1)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', 1)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Каша', 1, 20)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 1, 150)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20)");
    auto c = f.open(core::kind::DayMenus, 5);
    QVERIFY(c);
    QCOMPARE(c->lines().list().rows.size(), 1);
    c->header().setCostOnDocumentDate(onDocumentDate);
    for (const LineCommand command : {LineCommand::Add, LineCommand::Edit}) {
        const auto ctx = c->lines().lineEditorContext(command, 0);
        QVERIFY(ctx);
        QCOMPARE(ctx->updateSumMode, onDocumentDate);
    }
}

void TstWarehouseLines::dayMenuLineGoesToOpenMenu_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("stored menu") << false;
    QTest::newRow("fresh copy") << true;
}

// A line added to a day menu belongs to the menu open in the window, whatever
// day menu the program last worked with.
void TstWarehouseLines::dayMenuLineGoesToOpenMenu()
{
    QFETCH(bool, copy);
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, sum, filtr) VALUES "
           "(5, '3', '2024-03-01', 0, 1, '1*1', 0, 0), (6, '4', '2024-03-02', -1, 1, '1*1', 0, 0)");
    auto c = f.open(core::kind::DayMenus, 5, copy);
    QVERIFY(c);
    if (copy)
        f.expect(A::Ok);  // the copy is saved before its first line
    const auto ctx = c->lines().lineEditorContext(LineCommand::Add, -1);
    QVERIFY(ctx);
    QVERIFY(c->documentId() > 0 && c->documentId() != 6);
    QCOMPARE(ctx->dayMenuId, c->documentId());
}

void TstWarehouseLines::editorContextOfKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QDate>("documentDate");
    QTest::addColumn<QDate>("writeOffDate");
    QTest::addColumn<int>("selectedLine");
    QTest::newRow("expense: its date, the lot") << core::kind::Expense << 6 << QDate(2024, 3, 6) << QDate() << 1;
    QTest::newRow("write-off: its own date") << core::kind::WriteOffs << 7 << QDate() << QDate(2024, 3, 7) << 0;
    QTest::newRow("day menu: the consumer type") << core::kind::DayMenus << 5 << QDate() << QDate() << 2;
    QTest::newRow("order: no date") << core::kind::Orders << 8 << QDate() << QDate() << 0;
}

// The editor of an edited line learns the document's date as its kind needs
// it, and the expense line's lot or the dish's consumer type from the list's cells.
void TstWarehouseLines::editorContextOfKind()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QDate, documentDate);
    QFETCH(QDate, writeOffDate);
    QFETCH(int, selectedLine);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', -1)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS) VALUES "
           "(1, 4, 1, 2, 10, 1, 1)");
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Сотрудники', 'С', -1, 1)");
    f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (6, '7', '2024-03-06', 0)");
    f.exec("INSERT INTO expense (id, id_expence_docum, id_storage, quantity, id_type_eating) VALUES (1, 6, 1, 1, 2)");
    f.exec("INSERT INTO spisanie (id, \"№docum\", wdate, status) VALUES (7, '3', '2024-03-07', 0)");
    f.exec("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity, why) VALUES (1, 7, 1, 0.5, 'порча')");
    f.exec("INSERT INTO orders (id, \"№docum\", odate, status) VALUES (8, '2', '2024-03-08', 0)");
    f.exec("INSERT INTO order_point (id, id_orders, id_product, quantity, id_ed_izmer, cost, IDSS) VALUES "
           "(1, 8, 1, 4, 1, 12.5, 1)");
    f.exec("DELETE FROM type_meal");
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые блюда')");
    f.exec("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu, idd_tm, filtr) VALUES "
           "(5, '3', '2024-03-10', 0, 1, '1*1', 2)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, cost) VALUES (11, 'Рагу', 1, 20)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (11, 2, 170)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 5, 11, 1)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 2, 7)");
    auto c = f.open(kind, id);
    QVERIFY(c);
    QCOMPARE(c->lines().list().rows.size(), 1);
    const auto ctx = c->lines().lineEditorContext(LineCommand::Edit, 0);
    QVERIFY(ctx);
    QCOMPARE(ctx->documentDate, documentDate);
    QCOMPARE(ctx->writeOffDate, writeOffDate);
    QCOMPARE(ctx->selectedLineId, selectedLine);
}

QTEST_MAIN(TstWarehouseLines)
#include "tst_warehouse_lines.moc"
