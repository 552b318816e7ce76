// The field set of every kind on a real new database: the number of fields,
// every stored column found in the row the editor loads, every lookup list
// filled; and the sets that change with the row, the opener or the database.

#include "editor/fieldsets.h"
#include "editor/roweditormodel.h"
#include "editorfixture.h"
#include "platform/settings.h"

#include <QtTest/QTest>
#include "core/catalogue.h"

namespace kind = core::kind;

using editor::EditorContext;
using editor::FieldDescriptor;

class TestFieldSets : public QObject {
    Q_OBJECT

private:
    static EditorContext context(int kind, const editortest::Ids &ids, int grouping = 0)
    {
        EditorContext c;
        c.kind = kind;
        c.menuGrouping = grouping;
        c.editorParentId = kind == kind::PlanMenu ? ids.menuType : 0;
        c.editorCardId = ids.card;
        c.reqEditCardId = ids.card;
        c.reqEditProductId = ids.product;
        return c;
    }

    // The field of that name; an empty descriptor when the set has none.
    static FieldDescriptor named(const editor::FieldSet &set, QStringView name)
    {
        for (const FieldDescriptor &d : set.fields)
            if (d.name == name)
                return d;
        return {};
    }

    static QStringList captions(const editor::FieldSet &set)
    {
        QStringList out;
        for (const FieldDescriptor &d : set.fields)
            out << d.caption;
        return out;
    }

private slots:
    void everyKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("shownOnly");   // columns the row does not hold
        QTest::addColumn<QList<int>>("emptyLists");  // lists that wait for another field
        const QStringList none;
        const QList<int> full;
        struct Row { int kind, count; };
        for (const Row r : {Row{0, 1},  Row{1, 1},  Row{3, 6},  Row{4, 9},  Row{5, 5},  Row{7, 2},  Row{8, 4},
                            Row{10, 1}, Row{12, 15}, Row{13, 3}, Row{14, 3}, Row{15, 4}, Row{16, 9},
                            Row{29, 6}, Row{30, 2}, Row{31, 2}, Row{32, 30}, Row{34, 31},
                            Row{35, 5}, Row{36, 5}, Row{37, 1}, Row{38, 8}, Row{39, 10}, Row{40, 6}, Row{42, 3},
                            Row{43, 2}, Row{45, 1}, Row{46, 6}, Row{51, 5}, Row{52, 3}, Row{55, 7}, Row{57, 8},
                            Row{58, 4}, Row{59, 6}, Row{64, 1}, Row{65, 4}, Row{66, 2}, Row{67, 2}})
            QTest::addRow("kind %d", r.kind) << r.kind << 0 << r.count << none << full;
        QTest::addRow("kind 6 by meals") << 6 << 2 << 4 << none << full;
        QTest::addRow("kind 6 by categories") << 6 << 1 << 4 << none << full;
        const QStringList counts{QStringLiteral("id_type_eating"), QStringLiteral("quantity")};
        QTest::addRow("kind 11 by meals") << 11 << 2 << 4 << counts << full;
        // The dishes of a category fill once a category is chosen.
        QTest::addRow("kind 11 by categories") << 11 << 1 << 4 << counts << QList<int>{1};
        // Line sums are worked out, never stored.
        const QStringList sum{QStringLiteral("sum")};
        QTest::addRow("kind 19") << 19 << 0 << 12 << sum << full;
        QTest::addRow("kind 24") << 24 << 0 << 12 << sum << full;
        QTest::addRow("kind 28") << 28 << 0 << 6 << sum << full;
        QTest::addRow("kind 22") << 22 << 0 << 5 << QStringList{QStringLiteral("IDSS")} << full;
        QTest::addRow("kind 25") << 25 << 0 << 5 << QStringList{QStringLiteral("IDSS")} << full;
    }

    void everyKind()
    {
        QFETCH(int, kind);
        QFETCH(int, grouping);
        QFETCH(int, count);
        QFETCH(QStringList, shownOnly);
        QFETCH(QList<int>, emptyLists);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update inf set newsanpin = 3"));
        QVERIFY(editor::hasFieldSet(kind));

        editor::RowEditorModel model(*fx.db, context(kind, fx.ids, grouping));
        QVERIFY(model.load());
        QCOMPARE(model.fieldCount(), count);

        // The columns of the row the editor loads for this kind.
        EditorContext stored = context(kind, fx.ids, grouping);
        stored.currentRowId = 1;
        const editor::LoadQuery q = editor::BuildLoadQuery(stored);
        QStringList columns;
        if (!q.sql.isEmpty()) {
            dao::Recordset rs = fx.db->snapshot(q.sql, q.params);
            for (int c = 0; c < rs.fieldCount(); ++c)
                columns << rs.fieldName(c).toLower();
        }
        for (int i = 0; i < model.fieldCount(); ++i) {
            const FieldDescriptor &d = model.descriptors().at(i);
            const QByteArray where = QByteArray::number(i) + ' ' + d.caption.toUtf8();
            if (!d.column.isEmpty() && !d.isVitamin() && kind != kind::Search && kind != kind::OutputsByCategory && !shownOnly.contains(d.column))
                QVERIFY2(columns.contains(d.column.toLower()), where + " column " + d.column.toUtf8());
            if (d.controlKind == editor::control::Lookup && d.maxLengthOrList >= 0 && !emptyLists.contains(i))
                QVERIFY2(!model.field(i).items.isEmpty(), where + " list " + QByteArray::number(d.maxLengthOrList));
        }
    }

    // Every field of every set has a name, and no two fields of a set share
    // one, in each variant of the sets that change with the row or the opener.
    void names()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("update recipes set isCard = -1, isVariant = -1 where id = ?"), {fx.ids.line});
        const int recipe = fx.ids.line;
        int checkedKinds = 0;
        for (int k = 0; k < 100; ++k) {
            if (!editor::hasFieldSet(k))
                continue;
            ++checkedKinds;
            for (int variant = 0; variant < 4; ++variant) {
                EditorContext c = context(k, fx.ids, variant == 1 ? 1 : 2);
                c.copyFlag = variant == 2;                // the menu type's days, the lot's delivery
                c.editorFromDocument = variant == 2;
                c.printOptionsForPlanMenu = variant == 1;
                if (variant == 3 && k == kind::Recipes)  // a nested dish line
                    c.currentRowId = recipe;
                const editor::FieldSet set = editor::BuildFieldDescriptors(*fx.db, c);
                QVERIFY2(!set.fields.isEmpty(), qPrintable(QStringLiteral("kind %1").arg(k)));
                QStringList seen;
                for (const FieldDescriptor &d : set.fields) {
                    const QString where = QStringLiteral("kind %1 variant %2 field \"%3\" named \"%4\"; names %5")
                                              .arg(k).arg(variant).arg(d.caption, d.name, seen.join(u','));
                    QVERIFY2(!d.name.isEmpty(), qPrintable(where));
                    QVERIFY2(!seen.contains(d.name), qPrintable(where));
                    seen << d.name;
                }
            }
        }
        QCOMPARE(checkedKinds, 45);
    }

    // A name the set lacks reads as an empty field and changes nothing; it
    // never reaches the first field.
    void missingName()
    {
        editortest::Fixture fx;
        editor::RowEditorModel model(*fx.db, context(kind::Recipes, fx.ids));
        QVERIFY(model.load());
        QCOMPARE(model.fieldIndex(u"brutto"), 4);
        QCOMPARE(model.fieldIndex(u"item"), 3);
        QCOMPARE(model.fieldIndex(u"Brutto"), -1);  // names compare exactly
        QCOMPARE(model.fieldIndex(u"nosuch"), -1);
        QCOMPARE(model.fieldIndex(u""), -1);
        model.setText(0, QStringLiteral("250"));
        model.clearModified();
        QCOMPARE(model.field(u"nosuch").text, QString());
        QCOMPARE(model.field(u"vih_kol").text, QStringLiteral("250"));
        QCOMPARE(model.findState(u"nosuch"), nullptr);
        QCOMPARE(model.findDescriptor(u"nosuch"), nullptr);
        QCOMPARE(model.selectedItemData(u"nosuch"), 0);
        QVERIFY(!model.selectItemData(u"nosuch", fx.ids.card));
        model.setText(u"nosuch", QStringLiteral("1"));
        model.setChecked(u"nosuch", true);
        model.setCurrentIndex(u"nosuch", 0);
        QCOMPARE(model.field(0).text, QStringLiteral("250"));
        QVERIFY(!model.isModified());
        model.setText(u"brutto", QStringLiteral("12"));
        QCOMPARE(model.field(4).text, QStringLiteral("12"));
        QVERIFY(model.isModified());
    }

    void kindsWithoutSet()
    {
        editortest::Fixture fx;
        for (int kind : {2, 9, 17, 33, 50, 54, 56, 70}) {
            QVERIFY(!editor::hasFieldSet(kind));
            EditorContext c;
            c.kind = kind;
            QVERIFY(editor::BuildFieldDescriptors(*fx.db, c).fields.isEmpty());
        }
    }

    // Sets that follow the row, the opener or the database.
    void conditionalSets()
    {
        editortest::Fixture fx;
        dao::Database &db = *fx.db;
        EditorContext c;

        // Meals: the newest legal act has no meal time.
        c.kind = kind::Meals;
        fx.exec(QStringLiteral("update inf set newsanpin = 4"));
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 1);
        fx.exec(QStringLiteral("update inf set newsanpin = null"));
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 2);

        // Recipe lines by their type.
        c.kind = kind::Recipes;
        editor::FieldSet set = editor::BuildFieldDescriptors(db, c);
        QCOMPARE(named(set, u"item").caption, QStringLiteral("Продукт"));
        QCOMPARE(named(set, u"item").maxLengthOrList, 7);
        QCOMPARE(named(set, u"brutto").numberKind, 2);
        QCOMPARE(named(set, u"id_MainCard").requiredRule, 0);
        fx.exec(QStringLiteral("update recipes set isCard = -1, isVariant = -1 where id = ?"), {fx.ids.line});
        c.currentRowId = fx.ids.line;
        set = editor::BuildFieldDescriptors(db, c);
        QVERIFY(set.isCardLine);
        QCOMPARE(named(set, u"item").caption, QStringLiteral("Вложенное блюдо"));
        QCOMPARE(named(set, u"item").maxLengthOrList, 28);
        QCOMPARE(named(set, u"brutto").numberKind, 0);
        QCOMPARE(named(set, u"brutto").requiredRule, 1);
        QCOMPARE(named(set, u"id_MainCard").requiredRule, 1);
        fx.exec(QStringLiteral("update recipes set isComment = -1 where id = ?"), {fx.ids.line});
        set = editor::BuildFieldDescriptors(db, c);
        QCOMPARE(named(set, u"item").caption, QStringLiteral("Комментарий"));
        QCOMPARE(named(set, u"item").column, QStringLiteral("comment"));
        QCOMPARE(named(set, u"brutto").requiredRule, 0);  // a comment and a nested dish at once

        // Stock lots: the delivery fields only from the stock list, for a new
        // lot, a copy or an opening lot.
        c = {};
        c.kind = kind::StockLots;
        c.editorFromDocument = true;
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 14);
        c.currentRowId = fx.ids.lot;  // an opening lot
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 14);
        fx.exec(QStringLiteral("update storage set status = null where id = ?"), {fx.ids.lot});
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 12);
        c.copyFlag = true;
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 14);
        c.editorFromDocument = false;
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 12);

        // Units: the unit with id 3 keeps its name unless copied.
        c = {};
        c.kind = kind::Units;
        c.currentRowId = 3;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"ename").readOnly, 1);
        c.copyFlag = true;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"ename").readOnly, 0);

        // Menu types: the number of days only for a new one or a copy.
        c = {};
        c.kind = kind::MenuTypes;
        c.currentRowId = fx.ids.menuType;
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 4);
        c.copyFlag = true;
        QCOMPARE(editor::BuildFieldDescriptors(db, c).fields.size(), 5);

        // Print options for the plan-menu.
        c = {};
        c.kind = kind::PrintOptions;
        c.printOptionsForPlanMenu = true;
        set = editor::BuildFieldDescriptors(db, c);
        QCOMPARE(named(set, u"groupCards").caption, QStringLiteral("карты выбранного дня"));
        QCOMPARE(named(set, u"allCards").caption, QStringLiteral("все технологические карты плана-меню"));
        c.kind = kind::CardPrintOptions;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"groupCards").caption, QStringLiteral("карты выбранной категории блюд"));

        // Money captions end in the main currency's short name; without one in ", ".
        c = {};
        c.kind = kind::Receipts;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"cost").caption, QStringLiteral("Цена, руб."));
        fx.exec(QStringLiteral("update valuta set status = 0"));
        set = editor::BuildFieldDescriptors(db, c);
        QCOMPARE(named(set, u"cost").caption, QStringLiteral("Цена, "));
        QCOMPARE(named(set, u"sum_NDS").caption, QStringLiteral("Сумма с НДС, "));
        c.kind = kind::Products;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"plpris").caption, QStringLiteral("Плановая цена, , на ед. измер."));

        // Kind 46: the product's unit in both totals.
        c = {};
        c.kind = kind::RequirementProductLines;
        c.reqEditProductId = fx.ids.product;
        set = editor::BuildFieldDescriptors(db, c);
        QCOMPARE(named(set, u"kv").caption, QStringLiteral("Общее кол-во (кг)"));
        QCOMPARE(named(set, u"nv").caption, QStringLiteral("Общее кол-во (кг)"));
        c.reqEditProductId = 0;
        QCOMPARE(named(editor::BuildFieldDescriptors(db, c), u"kv").caption, QStringLiteral("Общее кол-во ()"));
    }

    // Vitamin fields follow the vitamin table, a "/" in a short name included.
    void vitaminFields()
    {
        editortest::Fixture fx;
        fx.exec(QStringLiteral("insert into vitamin (vname, shname, ispCard) values ('Железо', 'Fe/мг', 0)"));
        fx.exec(QStringLiteral("insert into vitamin (vname, shname, ispCard) values ('Кальций', 'Ca', -1)"));
        EditorContext c;
        c.kind = kind::Products;
        editor::FieldSet products = editor::BuildFieldDescriptors(*fx.db, c);
        QCOMPARE(captions(products).mid(13), (QStringList{"Витамины и минералы:", "C", "Fe/мг", "Ca"}));
        const FieldDescriptor &fe = named(products, u"$Fe/мг");
        QCOMPARE(fe.column, QStringLiteral("$Fe/мг"));
        QCOMPARE(fe.widthUnits, 1);
        QCOMPARE(fe.numberKind, 2);
        QCOMPARE(named(products, u"$Ca").column, QStringLiteral("$Ca"));
        // Physiological norms: the vitamins taking part in the calculations only.
        c.kind = kind::PhysiologicalNorms;
        QCOMPARE(captions(editor::BuildFieldDescriptors(*fx.db, c)).mid(6), (QStringList{"Витамины и минералы:", "C", "Ca"}));
        fx.exec(QStringLiteral("delete from vitamin"));
        QCOMPARE(editor::BuildFieldDescriptors(*fx.db, c).fields.size(), 7);
        c.kind = kind::Products;
        QCOMPARE(editor::BuildFieldDescriptors(*fx.db, c).fields.size(), 14);
    }

    // The role of users is locked unless the signed-in user is an administrator
    // or unknown; a quote in the login is only a character of the name.
    void userRole_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("readOnly");
        QTest::newRow("no login") << QString() << 0;
        QTest::newRow("unknown") << QStringLiteral("Петров") << 0;
        QTest::newRow("administrator") << QStringLiteral("Иванова") << 0;
        QTest::newRow("operator") << QStringLiteral("Сидорова") << 1;
        QTest::newRow("quote") << QStringLiteral("x\" or role=1 or \"") << 0;
    }

    void userRole()
    {
        QFETCH(QString, login);
        QFETCH(int, readOnly);
        editortest::Fixture fx;
        fx.exec(QStringLiteral("delete from users"));
        fx.exec(QStringLiteral("insert into users (naim, role) values ('Иванова', 0), ('Сидорова', 1)"));
        EditorContext c;
        c.kind = kind::Users;
        c.login = login;
        QCOMPARE(named(editor::BuildFieldDescriptors(*fx.db, c), u"ROLE").readOnly, readOnly);
    }
};

QTEST_MAIN(TestFieldSets)
#include "tst_editor_fieldsets.moc"
