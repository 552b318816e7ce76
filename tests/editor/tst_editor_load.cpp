// Loading a row into the row editor: stored values, dates, Yes/No, lookups
// chosen by id, derived texts, the presets of new rows, the caption and the
// modified mark, the missing-row message and the question on leaving.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/options.h"
#include "core/windowrequest.h"
#include "editor/roweditormodel.h"
#include "editorfixture.h"
#include "platform/settings.h"

#include <QtTest/QTest>

namespace kind = core::kind;

using editor::EditorContext;
using editor::RowEditorModel;

namespace {

EditorContext ctx(int kind, int rowId = 0, bool copy = false)
{
    EditorContext c;
    c.kind = kind;
    c.currentRowId = rowId;
    c.copyFlag = copy;
    c.today = QDate(2024, 3, 15);
    c.now = QTime(10, 30);
    return c;
}

QStringList texts(const QList<core::ComboItem> &items)
{
    QStringList out;
    for (const core::ComboItem &i : items)
        out << i.text;
    return out;
}

}  // namespace

class TestEditorLoad : public QObject {
    Q_OBJECT

private slots:
    // A receipt line (a stock lot): lookups chosen by the stored ids, numbers
    // with the decimal comma, dates, and the sum worked out from quantity and
    // price rounded half to even.
    void receiptLine_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("sum");
        QTest::newRow("tie to even") << QVariant(0.5) << QVariant(0.125) << QStringLiteral("0,062");
        QTest::newRow("whole") << QVariant(2) << QVariant(1.5) << QStringLiteral("3");
        QTest::newRow("no price") << QVariant(2) << QVariant() << QString();
    }

    void receiptLine()
    {
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, price);
        QFETCH(QString, sum);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update storage set quantity = ?, cost = ?, date_izg = '2024-03-01', "
                               "date_realization = null, status = 0 where id = ?"),
                {quantity, price, fx.ids.lot});
        RowEditorModel m(*fx.db, ctx(kind::Receipts, fx.ids.lot));
        QVERIFY(m.load());
        QCOMPARE(m.selectedItemData(u"id_product"), fx.ids.product);
        QCOMPARE(m.field(u"id_product").tag, QString::number(m.field(u"id_product").currentIndex));
        QCOMPARE(m.selectedItemData(u"IDSS"), fx.ids.storage);
        QCOMPARE(m.field(u"sum").text, sum);
        QCOMPARE(m.field(u"date_izg").date, QDate(2024, 3, 1));
        QCOMPARE(m.field(u"date_izg").tag, QStringLiteral("01.03.2024"));
        // A date that was never entered shows today and keeps today as loaded.
        QCOMPARE(m.field(u"date_realization").date, QDate(2024, 3, 15));
        QCOMPARE(m.field(u"date_realization").tag, QStringLiteral("15.03.2024"));
        QVERIFY(!m.field(u"sum_NDS").enabled);  // the sum with VAT is computed
        QCOMPARE(m.caption(), QStringLiteral("Приход: Картофель"));
        QVERIFY(!m.isModified());
    }

    // A new stock lot from "Остатки" stands on the product and the storage
    // chosen there; a copy keeps the storage of the lot it copies.
    void newStockLotTakesTheChosenStorage()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into STORAGES (name) values ('Кладовая')"));
        const int pantry = int(fx.db->lastInsertId());
        EditorContext c = ctx(kind::StockLots);
        c.editorFromDocument = true;
        c.editorCardId = fx.ids.product;
        c.storageId = pantry;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.field(u"IDSS").label, QStringLiteral("Склад"));
        QCOMPARE(m.selectedItemData(u"id_product"), fx.ids.product);
        QCOMPARE(m.selectedItemData(u"IDSS"), pantry);
        QVERIFY(!m.isModified());

        EditorContext copy = ctx(kind::StockLots, fx.ids.lot, true);
        copy.editorFromDocument = true;
        copy.storageId = pantry;
        RowEditorModel copied(*fx.db, copy);
        QVERIFY(copied.load());
        QCOMPARE(copied.selectedItemData(u"IDSS"), fx.ids.storage);
    }

    // Yes/No columns hold -1 and 0; Null loads as cleared.
    void yesNo_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("-1") << QVariant(-1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("null") << QVariant() << false;
    }

    void yesNo()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update type_eating set status = ? where id = ?"), {stored, fx.ids.consumerType});
        RowEditorModel m(*fx.db, ctx(kind::ConsumerTypes, fx.ids.consumerType));
        QVERIFY(m.load());
        QCOMPARE(m.field(u"status").checked, checked);
        QCOMPARE(m.field(u"status").tag, checked ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(m.selectedItemData(u"id_type_menu"), fx.ids.menuType);
        QCOMPARE(m.field(u"id_type_menu").text, QStringLiteral("Основное (осенне-зимний)"));
    }

    // A stored id of 0 selects nothing, except where 0 is an id: the roles
    // of users and the months of seasonal losses. An id missing from the list
    // selects nothing either.
    void lookupMatch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("administrator") << 36 << QStringLiteral("update users set role = 0") << "ROLE"
                                       << QStringLiteral("Администратор");
        QTest::newRow("january") << 57 << QStringLiteral("update sezon set mes_n = 0") << "mes_n" << QStringLiteral("Январь");
        QTest::newRow("31st") << 57 << QStringLiteral("update sezon set day_o = 31") << "day_o" << QStringLiteral("31");
        QTest::newRow("product 0") << 14 << QStringLiteral("update vitamin_quantity set id_product = 0") << "id_product"
                                   << QString();
        QTest::newRow("deleted product") << 14 << QStringLiteral("update vitamin_quantity set id_product = 9999")
                                         << "id_product" << QString();
    }

    void lookupMatch()
    {
        QFETCH(int, kind);
        QFETCH(QString, update);
        QFETCH(QString, field);
        QFETCH(QString, text);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("delete from users"));
        fx.exec(QStringLiteral("insert into users (naim, role) values ('Иванова', 2)"));
        fx.exec(QStringLiteral("insert into sezon (id_product, day_n, mes_n, day_o, mes_o, proz) values (?, 1, 5, 30, 6, 10)"),
                {fx.ids.product});
        fx.exec(QStringLiteral("insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, 5)"),
                {fx.ids.product, fx.ids.vitamin});
        fx.exec(update);
        const int rowId = fx.db->scalar(QStringLiteral("select max(%1) from %2")
                                            .arg(core::IdFields(kind), core::TableNames(kind)))
                              .toInt();
        RowEditorModel m(*fx.db, ctx(kind, rowId));
        QVERIFY(m.load());
        QVERIFY(m.hasField(field));
        QCOMPARE(m.field(field).text, text);
        QCOMPARE(m.field(field).currentIndex < 0, text.isEmpty());
        if (text.isEmpty())
            QCOMPARE(m.field(field).tag, QStringLiteral("-1"));
    }

    // A row that cannot be read is no missing row: the editor says why.
    void missingRow_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("unreadable");  // the table is renamed away
        QTest::addColumn<QString>("message");  // the start of the one message
        QTest::newRow("edit") << false << false
                              << QStringLiteral("Не найдена редактируемая запись. Обновите окно (F5), выделите другую строку.");
        QTest::newRow("copy") << true << false
                              << QStringLiteral("Не найдена копируемая запись. Обновите окно (F5), выделите другую строку.");
        QTest::newRow("unreadable") << false << true
                                    << QStringLiteral("Не удалось прочитать данные из базы данных. Ошибка: ");
    }

    void missingRow()
    {
        QFETCH(bool, copy);
        QFETCH(bool, unreadable);
        QFETCH(QString, message);
        editortest::Fixture fx;
        if (unreadable)
            fx.db->execute(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(core::TableNames(kind::ProductGroups)));
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::ProductGroups, 9999, copy));
        QVERIFY(!m.load());
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY2(prompts->texts().first().startsWith(message), qPrintable(prompts->texts().first()));
        QCOMPARE(prompts->records().first().prompt.icon, prompts::Icon::Warning);
    }

    // An editor opened from inside another takes its row from the request:
    // its own context when the opener gave one, else the request's kind and
    // row; the outer editor's program-wide row never leaks in.
    void contextFromRequest()
    {
        editortest::Fixture fx;
        settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), QStringLiteral("1"));
        core::reloadOptions();

        core::WindowRequest plain;
        plain.kind = kind::DishCategories;
        plain.context.rowId = fx.ids.category;
        const EditorContext fromPlain = EditorContext::fromRequest(plain);
        QCOMPARE(fromPlain.kind, int(kind::DishCategories));
        QCOMPARE(fromPlain.currentRowId, fx.ids.category);
        QVERIFY(!fromPlain.copyFlag);
        QCOMPARE(fromPlain.roundingDigits, 1);  // what the request does not carry comes from the program
        RowEditorModel edit(*fx.db, fromPlain);
        QVERIFY(edit.load());
        QVERIFY(!edit.isModified());

        core::WindowRequest own = plain;
        own.context.rowId = 9999;
        own.details = ctx(kind::DishCategories, fx.ids.category, true);
        const EditorContext fromOwn = EditorContext::fromRequest(own);
        QCOMPARE(fromOwn.currentRowId, fx.ids.category);
        QVERIFY(fromOwn.copyFlag);
        QCOMPARE(fromOwn.roundingDigits, 3);
        settings::remove(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"));
        core::reloadOptions();
        core::resetState();
    }

    // Captions: the title and the row's name, "Новая" for a new row and a
    // copy, without any "*"; a copy starts modified but unmarked.
    void caption()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update type_meal set tname = 'Супы*горячие' where id = ?"), {fx.ids.category});
        RowEditorModel edit(*fx.db, ctx(kind::DishCategories, fx.ids.category));
        QVERIFY(edit.load());
        QCOMPARE(edit.caption(), QStringLiteral("Категория блюд: Супыгорячие"));
        QVERIFY(!edit.isModified());
        edit.setText(u"tname", QStringLiteral("Супы"));
        QCOMPARE(edit.caption(), QStringLiteral("Категория блюд: Супыгорячие *"));
        edit.setText(u"tname", QStringLiteral("Супы2"));
        QCOMPARE(edit.caption(), QStringLiteral("Категория блюд: Супыгорячие *"));

        RowEditorModel copy(*fx.db, ctx(kind::DishCategories, fx.ids.category, true));
        QVERIFY(copy.load());
        QCOMPARE(copy.caption(), QStringLiteral("Категория блюд: Новая"));
        QVERIFY(copy.isModified());
        QCOMPARE(copy.field(u"tname").text, QStringLiteral("Супы*горячие"));

        EditorContext org = ctx(kind::Organisation, 1);
        fx.exec(QStringLiteral("update inf set naim = 'Школа №5' where idlu = 1"));
        RowEditorModel inf(*fx.db, org);
        QVERIFY(inf.load());
        QCOMPARE(inf.caption(), QStringLiteral("Организация: Школа №5"));
    }

    // A recipe line: the dish weight and the weights for it.
    void recipeWeights_data()
    {
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QVariant>("brutto2");
        QTest::addColumn<QString>("shownWeight");
        QTest::addColumn<QString>("brutto");
        QTest::newRow("null weight") << QVariant() << QVariant(300) << QStringLiteral("100") << QStringLiteral("120");
        QTest::newRow("weight 0") << QVariant(0) << QVariant(300) << QStringLiteral("100") << QStringLiteral("120");
        QTest::newRow("250 g") << QVariant(250) << QVariant(300) << QStringLiteral("250") << QStringLiteral("300");
        QTest::newRow("250 g, none stored") << QVariant(250) << QVariant() << QStringLiteral("250") << QStringLiteral("0");
    }

    void recipeWeights()
    {
        QFETCH(QVariant, weight);
        QFETCH(QVariant, brutto2);
        QFETCH(QString, shownWeight);
        QFETCH(QString, brutto);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update recipes set vih_kol = ?, brutto2 = ?, netto2 = 270 where id = ?"),
                {weight, brutto2, fx.ids.line});
        RowEditorModel m(*fx.db, ctx(kind::Recipes, fx.ids.line));
        QVERIFY(m.load());
        QCOMPARE(m.field(u"vih_kol").text, shownWeight);
        QCOMPARE(m.field(u"brutto").text, brutto);
        QCOMPARE(m.field(u"brutto").tag, brutto);
        QVERIFY(!m.field(u"id_MainCard").enabled);  // neither a variant nor a comment
        QCOMPARE(m.caption(), QStringLiteral("Рецептуры: ") + m.field(u"id_card_recipes").text);

        EditorContext add = ctx(kind::Recipes);
        add.editorCardId = fx.ids.card2;
        RowEditorModel fresh(*fx.db, add);
        QVERIFY(fresh.load());
        QCOMPARE(fresh.field(u"vih_kol").text, QStringLiteral("100"));
        QCOMPARE(fresh.selectedItemData(u"id_card_recipes"), fx.ids.card2);
        QCOMPARE(fresh.field(u"brutto").text, QStringLiteral("0"));
    }

    void duplicateNumbering_data()
    {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("three and one") << QStringList{"Суп", "Суп", "Каша", "Суп"}
                                       << QStringList{"Суп [1]", "Суп [2]", "Каша", "Суп [3]"};
        QTest::newRow("distinct") << QStringList{"Суп", "Каша"} << QStringList{"Суп", "Каша"};
        QTest::newRow("bracketed kept") << QStringList{"Суп [a]", "Суп [a]", "Чай"}
                                        << QStringList{"Суп [a]", "Суп [a]", "Чай"};
    }

    void duplicateNumbering()
    {
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        QList<core::ComboItem> items;
        for (int i = 0; i < in.size(); ++i)
            items.append({in.at(i), i + 1});
        editor::numberDuplicateTexts(items);
        QCOMPARE(texts(items), out);
        QCOMPARE(items.last().itemData, int(in.size()));
    }

    // A technological card: a blank value of its composition or losses shows
    // 0 and keeps the blank as loaded; a blank price stays blank.
    void techCardBlankComposition()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update card_recipes set cost = null, protein = 3.5, fat = null, pr_c = null where id = ?"),
                {fx.ids.card});
        RowEditorModel m(*fx.db, ctx(kind::TechCards, fx.ids.card));
        QVERIFY(m.load());
        QCOMPARE(m.field(u"protein").text, QStringLiteral("3,5"));
        for (const char16_t *name : {u"fat", u"pr_c"}) {
            QCOMPARE(m.field(name).text, QStringLiteral("0"));
            QCOMPARE(m.field(name).tag, QString());
        }
        QCOMPARE(m.field(u"cost").text, QString());
        QVERIFY(!m.isModified());
    }

    // A new menu type: ten days, and the share from INF, else from the
    // distribution rows when their sum lies between 0 and 100, else 100.
    void menuTypeShare_data()
    {
        QTest::addColumn<QVariant>("inf");
        QTest::addColumn<QList<int>>("rows");  // exact values
        QTest::addColumn<QString>("share");
        QTest::newRow("INF") << QVariant(40) << QList<int>{20} << QStringLiteral("40");
        QTest::newRow("INF decimal") << QVariant(35.5) << QList<int>{} << QStringLiteral("35,5");
        QTest::newRow("rows") << QVariant() << QList<int>{25, 60} << QStringLiteral("85");
        QTest::newRow("rows make 100") << QVariant() << QList<int>{40, 60} << QStringLiteral("100");
        QTest::newRow("no rows") << QVariant() << QList<int>{} << QStringLiteral("100");
    }

    void menuTypeShare()
    {
        QFETCH(QVariant, inf);
        QFETCH(QList<int>, rows);
        QFETCH(QString, share);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("delete from rasps_call"));
        fx.exec(QStringLiteral("update inf set type_dou_proc = ?"), {inf});
        for (int r : rows)
            fx.exec(QStringLiteral("insert into rasps_call (id_eating, status, proz1, proz2) values (?, 0, ?, 0)"),
                    {fx.ids.meal, r});
        RowEditorModel m(*fx.db, ctx(kind::MenuTypes));
        QVERIFY(m.load());
        QCOMPARE(m.field(u"sumdolpotr").text, share);
        QCOMPARE(m.field(u"days").text, QStringLiteral("10"));

        RowEditorModel copy(*fx.db, ctx(kind::MenuTypes, fx.ids.menuType, true));
        QVERIFY(copy.load());
        QCOMPARE(copy.field(u"days").text, QStringLiteral("0"));
    }

    // A new product takes the period, unit and rounding most products have,
    // and the group the list stands on.
    void newProductPresets()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into ed_izmer (ename, koef) values ('л', 1000)"));
        const int litre = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into products (pname, id_product_group, id_ed_izmer, time_period, rule_okr) "
                               "values ('Молоко', ?, ?, 4, 1)"),
                {fx.ids.group, litre});
        EditorContext c = ctx(kind::Products);
        c.editorParentId = fx.ids.group;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.selectedItemData(u"id_product_group"), fx.ids.group);
        QCOMPARE(m.selectedItemData(u"id_ed_izmer"), fx.ids.unit);
        QCOMPARE(m.selectedItemData(u"time_period"), 2);
        QCOMPARE(m.selectedItemData(u"rule_okr"), 3);
        QCOMPARE(m.field(u"pname").text, QString());
        QCOMPARE(m.field(u"protein").text, QStringLiteral("0"));
        QCOMPARE(m.field(u"$C").text, QStringLiteral("0"));

        fx.exec(QStringLiteral("delete from products"));
        RowEditorModel empty(*fx.db, c);
        QVERIFY(empty.load());
        QCOMPARE(empty.selectedItemData(u"id_product_group"), fx.ids.group);
        QCOMPARE(empty.field(u"id_ed_izmer").currentIndex, -1);
    }

    // Vitamin values of a product come from its vitamin rows; none shows 0.
    void productVitamins()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into vitamin (vname, shname, ispCard) values ('Железо', 'Fe', 0)"));
        fx.exec(QStringLiteral("insert into vitamin_quantity (id_product, id_vitamin, quantity) values (?, ?, 12.5)"),
                {fx.ids.product, fx.ids.vitamin});
        RowEditorModel m(*fx.db, ctx(kind::Products, fx.ids.product));
        QVERIFY(m.load());
        QVERIFY(m.hasField(u"$C"));  // the vitamin's field, on the column "$" and its short name
        QCOMPARE(m.field(u"$C").text, QStringLiteral("12,5"));
        QCOMPARE(m.field(u"$Fe").text, QStringLiteral("0"));
    }

    // Day-menu lines list the consumer types of the day menu's menu types.
    void dayMenuConsumerTypes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("all") << QString() << QStringList{"11-18", "7-11", "Сотр"};
        QTest::newRow("two menu types") << QStringLiteral("%1*Основное/%2*Второе") << QStringList{"11-18", "7-11"};
        QTest::newRow("part without star") << QStringLiteral("%2") << QStringList{"11-18", "7-11", "Сотр"};
    }

    void dayMenuConsumerTypes()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, types);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_menu (tname, status) values ('Второе', 2), ('Третье', 2)"));
        const int second = int(fx.db->scalar(QStringLiteral("select id from type_menu where tname = 'Второе'")).toInt());
        const int third = int(fx.db->scalar(QStringLiteral("select id from type_menu where tname = 'Третье'")).toInt());
        fx.exec(QStringLiteral("insert into type_eating (ename, shname, status, id_type_menu) values "
                               "('Дети 11-18', '11-18', -1, ?), ('Сотрудники', 'Сотр', -1, ?)"),
                {second, third});
        EditorContext c = ctx(kind::DayMenus);
        c.menuGrouping = 2;
        c.dayMenuTitle = title;
        c.dayMenuTitle.replace(QLatin1String("%1"), QString::number(fx.ids.menuType));
        c.dayMenuTitle.replace(QLatin1String("%2"), QString::number(second));
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(texts(m.field(u"id_type_eating").items), types);
    }

    // The stored day-menu line: the consumer count of the chosen consumer type.
    void dayMenuLine()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into day_menu_point (id_card_recipe, id_eating) values (?, ?)"),
                {fx.ids.card, fx.ids.meal});
        const int line = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) values (?, ?, 42)"),
                {line, fx.ids.consumerType});
        EditorContext c = ctx(kind::DayMenus, line);
        c.menuGrouping = 2;
        c.editorParentId = fx.ids.consumerType;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.selectedItemData(u"id_eating"), fx.ids.meal);
        QCOMPARE(m.selectedItemData(u"id_card_recipe"), fx.ids.card);
        QCOMPARE(m.selectedItemData(u"id_type_eating"), fx.ids.consumerType);
        QCOMPARE(m.field(u"quantity").text, QStringLiteral("42"));
        QVERIFY(m.eatersCountTaken());
        QCOMPARE(m.loadedEatersCount(), 42);
    }

    // Exact value or interval.
    void exactOrInterval_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("status");  // invalid: a new row
        QTest::addColumn<bool>("interval");
        QTest::newRow("59 new") << 59 << QVariant() << false;
        QTest::newRow("59 interval") << 59 << QVariant(-1) << true;
        QTest::newRow("59 null") << 59 << QVariant(QMetaType(QMetaType::Int)) << false;
        QTest::newRow("55 exact") << 55 << QVariant(0) << false;
        QTest::newRow("55 interval") << 55 << QVariant(-1) << true;
    }

    void exactOrInterval()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, status);
        QFETCH(bool, interval);
        editortest::Fixture fx;
        int rowId = 0;
        if (status.isValid()) {
            if (kind == kind::NutrientDistribution)
                fx.exec(QStringLiteral("insert into rasps_call (id_eating, status, proz1, proz2) values (?, ?, 20, 25)"),
                        {fx.ids.meal, status});
            else
                fx.exec(QStringLiteral("insert into sobblud (id_type_eating, id_eating, status, objemMin, objemMax) "
                                       "values (?, ?, ?, 200, 250)"),
                        {fx.ids.consumerType, fx.ids.meal, status});
            rowId = int(fx.db->lastInsertId());
        }
        RowEditorModel m(*fx.db, ctx(kind, rowId));
        QVERIFY(m.load());
        const bool nutrients = kind == kind::NutrientDistribution;
        QCOMPARE(m.field(u"exact").checked, !interval);
        QCOMPARE(m.field(u"interval").checked, interval);
        QCOMPARE(m.field(nutrients ? u"proz" : u"objem").enabled, !interval);
        QCOMPARE(m.field(nutrients ? u"proz1" : u"objemMin").enabled, interval);
        QCOMPARE(m.field(nutrients ? u"proz2" : u"objemMax").enabled, interval);
        QVERIFY(!m.isModified());
    }

    // Print options: the opener's choice, else the stored ones.
    void printOptions()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update inf set allPrint = 2, out = 1, vloj = -1, genVloj = 0 where idlu = 1"));
        EditorContext c = ctx(kind::PrintOptions, 1);
        c.printOptionsVariant = 3;
        RowEditorModel chosen(*fx.db, c);
        QVERIFY(chosen.load());
        QList<bool> ticks;
        for (int i = 0; i < chosen.fieldCount(); ++i)
            ticks << chosen.field(i).checked;
        QCOMPARE(ticks, (QList<bool>{false, false, false, true, false, false, false, false, false, false}));
        QCOMPARE(chosen.field(u"selectedCards").checkCaption, QStringLiteral("выбранные технологические карты"));
        QCOMPARE(chosen.caption(), QStringLiteral("Параметры печати"));

        c.printOptionsVariant = 0;
        RowEditorModel stored(*fx.db, c);
        QVERIFY(stored.load());
        QVERIFY(stored.field(u"groupCards").checked);
        QVERIFY(stored.field(u"per100").checked);
        QVERIFY(!stored.field(u"selectedCards").checked);
        // the nested dishes' boxes as saved
        QVERIFY(stored.field(u"vloj").checked);
        QVERIFY(!stored.field(u"genVloj").checked);
        QVERIFY(stored.isModified());

        // a stored number that is no choice ticks no box, not the one that
        // happens to stand at its place
        fx.exec(QStringLiteral("update inf set allPrint = 5, out = 5, vloj = 0, genVloj = 0 where idlu = 1"));
        RowEditorModel unknown(*fx.db, c);
        QVERIFY(unknown.load());
        for (int i = 0; i < unknown.fieldCount(); ++i)
            QVERIFY2(!unknown.field(i).checked, qPrintable(unknown.descriptors().at(i).name));
    }

    // A new plan-menu cell: the menu type and day of the opener, the meal it
    // names or the first one; the dishes of the chosen category.
    void planMenuCell()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into type_meal (tname) values ('Каши')"));
        const int porridge = int(fx.db->lastInsertId());
        fx.exec(QStringLiteral("update card_recipes set id_type_meal = ? where id = ?"), {porridge, fx.ids.card2});
        EditorContext c = ctx(kind::PlanMenu);
        c.menuGrouping = 1;
        c.editorParentId = fx.ids.menuType;
        c.editorCardId = fx.ids.day;
        c.presetMealId = porridge;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.selectedItemData(u"id_type_menu"), fx.ids.menuType);
        QCOMPARE(m.selectedItemData(u"id_day"), fx.ids.day);
        QCOMPARE(m.selectedItemData(u"group"), porridge);
        QCOMPARE(m.field(u"group").tag, QStringLiteral("-1"));
        // The dish list was filled for the first category, before the preset.
        QCOMPARE(texts(m.field(u"id_card_recipes").items), QStringList{"Каша 13 6"});
        c.presetMealId = -1;
        RowEditorModel first(*fx.db, c);
        QVERIFY(first.load());
        QCOMPARE(first.field(u"group").currentIndex, 0);
    }

    // A stored norm: its group found by the opener's caption, its norm read
    // from the norms of that group and consumer type.
    void norm()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into norms (gname, id_type_eating, norm) values ('Фрукты', ?, 185)"),
                {fx.ids.consumerType});
        EditorContext c = ctx(kind::Norms, fx.ids.norm);
        c.selectedRowCaption = QStringLiteral("Фрукты");
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        QCOMPARE(m.field(u"gname").text, QStringLiteral("Фрукты"));
        QCOMPARE(m.loadedGroupIndex(), m.field(u"gname").currentIndex);
        QCOMPARE(m.field(u"norm").text, QStringLiteral("185"));
    }

    // Menu-requirement cells read the working copy, even for a new cell; the
    // meal narrows the cell only for menus by meals; a product over every
    // consumer type sums them.
    void requirementCell_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<bool>("allTypes");
        QTest::addColumn<QString>("value");  // the first field's text
        QTest::newRow("output by meals") << 45 << 2 << false << QStringLiteral("200");
        QTest::newRow("output by categories") << 45 << 1 << false << QStringLiteral("200");
        QTest::newRow("product, one type") << 46 << 2 << false << QStringLiteral("12,5");
        QTest::newRow("product, every type") << 46 << 2 << true << QStringLiteral("20");
    }

    void requirementCell()
    {
        QFETCH(int, kind);
        QFETCH(int, grouping);
        QFETCH(bool, allTypes);
        QFETCH(QString, value);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("delete from menutr_point1"));
        const QString insert = QStringLiteral(
            "insert into menutr_point1 (idm1, id_type_eating, id_card, id_eating, id_product, kol, kolv, kolN, kolNv, output) "
            "values (7, ?, ?, ?, ?, ?, 1, 2, 3, 200)");
        fx.exec(insert, {fx.ids.consumerType, fx.ids.card, fx.ids.meal, fx.ids.product, 12.5});
        fx.exec(insert, {fx.ids.consumerType + 100, fx.ids.card, fx.ids.meal, fx.ids.product, 7.5});
        // Another meal of the same dish: read only when meals do not count.
        fx.exec(insert, {fx.ids.consumerType, fx.ids.card, fx.ids.meal + 100, fx.ids.product + 100, 1});
        EditorContext c = ctx(kind);
        c.menuGrouping = grouping;
        c.requirementWorkId = 7;
        c.reqEditConsumerTypeId = allTypes ? 0 : fx.ids.consumerType;
        c.reqEditCardId = fx.ids.card;
        c.reqEditMealId = fx.ids.meal;
        c.reqEditProductId = kind == kind::RequirementProductLines ? fx.ids.product : 0;
        RowEditorModel m(*fx.db, c);
        QVERIFY(m.load());
        const QStringView first = kind == kind::RequirementProductLines ? u"k" : u"output";
        QVERIFY(m.hasField(first));
        QCOMPARE(m.field(first).text, value);
        QCOMPARE(m.field(first).tag, value);
        QCOMPARE(m.caption(), kind == kind::RequirementProductLines ? QStringLiteral("Продукт: Картофель") : QStringLiteral("Суп гороховый"));
    }

    // A new vitaminisation entry: the times entered most often, else 8:00
    // and 8:05; any other new time field shows the time of opening.
    void journalTimes()
    {
        editortest::Fixture fx;
        RowEditorModel empty(*fx.db, ctx(kind::VitaminJournal));
        QVERIFY(empty.load());
        QCOMPARE(empty.field(u"time1").time, QTime(8, 0));
        QCOMPARE(empty.field(u"time2").time, QTime(8, 5));
        QCOMPARE(empty.field(u"vdate").date, QDate(2024, 3, 15));
        for (const char *times : {"'09:00:00', '09:30:00'", "'09:00:00', '09:30:00'", "'11:00:00', '12:00:00'"})
            fx.exec(QStringLiteral("insert into vitamin_report (time1, time2) values (%1)").arg(QString::fromLatin1(times)));
        RowEditorModel used(*fx.db, ctx(kind::VitaminJournal));
        QVERIFY(used.load());
        QCOMPARE(used.field(u"time1").time, QTime(9, 0));
        QCOMPARE(used.field(u"time2").time, QTime(9, 30));
        fx.exec(QStringLiteral("update inf set newsanpin = 3"));
        RowEditorModel meal(*fx.db, ctx(kind::Meals));
        QVERIFY(meal.load());
        QCOMPARE(meal.field(u"time").time, QTime(10, 30));
    }

    // Leaving a changed row asks "Сохранить изменения?": Cancel keeps the
    // editor and its edits, No leaves without saving, Yes saves and leaves
    // only when the save went through. The print options and the search
    // never ask.
    void leaving_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");  // -1: no question
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("saveCalls");
        QTest::newRow("cancel") << 10 << int(prompts::Answer::Cancel) << true << false << 0;
        QTest::newRow("no") << 10 << int(prompts::Answer::No) << true << true << 0;
        QTest::newRow("yes, saved") << 10 << int(prompts::Answer::Yes) << true << true << 1;
        QTest::newRow("yes, refused") << 10 << int(prompts::Answer::Yes) << false << false << 1;
        QTest::newRow("print options") << 58 << -1 << true << true << 0;
    }

    void leaving()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(bool, saves);
        QFETCH(bool, closes);
        QFETCH(int, saveCalls);
        editortest::Fixture fx;
        PromptScript prompts;
        int calls = 0;
        RowEditorModel m(*fx.db, ctx(kind, kind == kind::ProductGroups ? fx.ids.group : 1));
        m.setSaveStep([&](RowEditorModel &) {
            ++calls;
            return saves;
        });
        QVERIFY(m.load());
        if (kind == kind::ProductGroups)
            m.setText(u"pname", QStringLiteral("Фрукты"));
        else
            m.setChecked(u"selectedCards", true);
        if (answer >= 0)
            prompts->expect(prompts::Answer(answer));
        QCOMPARE(m.cancel(), closes);
        QCOMPARE(calls, saveCalls);
        QCOMPARE(prompts->texts(), answer >= 0 ? QStringList{QStringLiteral("Сохранить изменения?")} : QStringList{});
        if (answer >= 0)
            QCOMPARE(prompts->records().first().prompt.buttons, prompts::Buttons::YesNoCancel);
        if (kind == kind::ProductGroups)
            QCOMPARE(m.field(u"pname").text, QStringLiteral("Фрукты"));
        // Nothing was written by leaving.
        QCOMPARE(fx.db->scalar(QStringLiteral("select pname from product_group where id = ?"), {fx.ids.group}).toString(),
                 QStringLiteral("Овощи"));
    }

    // A save step given to one editor is that editor's alone: another editor
    // open at the same time saves its row through its own save.
    void saveStepBelongsToItsEditor()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel other(*fx.db, ctx(kind::ProductGroups, fx.ids.group));
        QVERIFY(other.load());
        other.setSaveStep([](RowEditorModel &) { return false; });
        RowEditorModel m(*fx.db, ctx(kind::ProductGroups, fx.ids.group));
        QVERIFY(m.load());
        m.setText(u"pname", QStringLiteral("Фрукты"));
        QVERIFY(m.ok());
        QVERIFY(m.result().saved);
        QCOMPARE(fx.db->scalar(QStringLiteral("select pname from product_group where id = ?"), {fx.ids.group}).toString(),
                 QStringLiteral("Фрукты"));
    }

    // An unchanged row closes without asking.
    void leavingUnchanged()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        RowEditorModel m(*fx.db, ctx(kind::ProductGroups, fx.ids.group));
        QVERIFY(m.load());
        m.setText(u"pname", QStringLiteral("Овощи"));  // the loaded text again
        QVERIFY(m.queryClose());
        QVERIFY(prompts->texts().isEmpty());
    }
};

QTEST_MAIN(TestEditorLoad)
#include "tst_editor_load.moc"

