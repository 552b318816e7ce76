// Replacing a product on a line of a menu-requirement's working copy: the
// sources of substitutes, the quantities shown, the boxes the user types in,
// and what OK and Cancel write.
#include "requirement/requirementfixture.h"
#include "requirement/form1.h"
#include "requirement/posting.h"
#include "requirement/substitution.h"
#include "requirement/workingcopy.h"
#include "support/focuskeys.h"
#include "support/scriptedprompts.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

using namespace reqtest;
using Box = requirement::SubstitutionController::Box;
using Source = requirement::SubstitutionController::Source;

namespace {

// Flour on a line of 20 consumers of type "А", pancakes at lunch; groats
// (kg, three decimals) replace it 80 g for 100 g.
struct Scene {
    std::unique_ptr<dao::Database> db = makeDatabase();
    requirement::SubstitutionContext ctx;

    explicit Scene(double flourGrams = 50)
    {
        kitchen(*db);
        product(*db, 2, "Крупа", 2);
        db->execute("UPDATE products SET rule_okr = 4 WHERE id = 2");
        db->execute("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (1, 2, 100, 80)");
        db->execute("UPDATE recipes SET brutto = ?, netto = ?", {flourGrams, flourGrams * 0.8});
        dayMenu(*db, 1, "2024-03-10", 20, 0);
        const auto copy = requirement::calculateWorkingRequirement(*db, 1, warehouseOptions());
        ctx.productId = 1;
        ctx.mealId = 1;
        ctx.cardId = 1;
        ctx.consumerTypeId = 1;
        ctx.portions = 20;
        ctx.workId = copy.workId;
        ctx.menuGrouping = 2;
        ctx.dayMenuId = 1;
        ctx.dayDate = QDate(2024, 3, 10);
    }

    QString lines() const
    {
        QStringList parts;
        dao::Recordset rs = db->snapshot("SELECT id_product, kol, kolv, id_eating, output FROM MENUTR_POINT1 "
                                         "ORDER BY id_product, IDMP1");
        for (; !rs.eof(); rs.moveNext())
            parts << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(rs.value(0).toInt())
                         .arg(rs.value(1).toDouble())
                         .arg(rs.value(2).toDouble())
                         .arg(rs.value(3).toInt())
                         .arg(rs.value(4).toInt());
        return parts.join(QLatin1Char(';'));
    }
};

}  // namespace

class TestRequirementSubstitution : public QObject {
    Q_OBJECT

private slots:
    void replacementTableQuantities()
    {
        PromptScript prompts;
        Scene s;
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        QVERIFY(!c.available(Source::Variants));
        QVERIFY(c.available(Source::Table));
        QVERIFY(!c.available(Source::Stock));  // no lot at all
        QCOMPARE(c.source(), Source::Table);
        QCOMPARE(c.candidates().size(), 1);
        QCOMPARE(c.text(Box::PortionGross), QStringLiteral("40"));
        QCOMPARE(c.text(Box::PortionNet), QStringLiteral("32"));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("0,8"));
        QCOMPARE(c.text(Box::AllNet), QStringLiteral("0,64"));
        QCOMPARE(c.text(Box::Stock), QStringLiteral("0"));
        QCOMPARE(c.caption(), QStringLiteral("Замена продукта Мука"));
        QVERIFY(!c.changed());
        // Nothing changed: OK writes nothing.
        const QString before = s.lines();
        c.accept();
        QCOMPARE(s.lines(), before);
        QCOMPARE(c.reselectProductId(), 0);
    }

    void sourcesByStockAndVariants()
    {
        PromptScript prompts;
        Scene s;
        flourLot(*s.db, "2024-03-01", 3, QVariant());
        s.db->execute("INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, status, IDSS, rddate) "
                      "VALUES (2, 1.5, 0, 2, -1, 1, '2024-03-01'), (2, 0, 0, 2, -1, 1, '2024-03-02')");
        // A variant of flour in the dish: groats.
        const int main = s.db->scalar("SELECT id FROM recipes WHERE id_product = 1").toInt();
        s.db->execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isVariant, isCard, id_MainCard) "
                      "VALUES (1, 2, 60, 50, -1, 0, ?)",
                      {main});
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        QCOMPARE(c.source(), Source::Variants);
        QVERIFY(c.available(Source::Stock));
        // Variant: 60 g a portion of 100 g, 20 consumers, in kilograms.
        QCOMPARE(c.text(Box::PortionGross), QStringLiteral("60"));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("1,2"));
        QCOMPARE(c.text(Box::Stock), QStringLiteral("1,5"));
        QVERIFY(!c.changed());
        c.chooseSource(Source::Stock);
        QVERIFY(c.changed());
        QCOMPARE(c.caption(), QStringLiteral("Замена продукта Мука *"));
        QCOMPARE(c.candidates().size(), 2);  // one entry a lot, a used-up lot too
        // Stock: gram for gram.
        QCOMPARE(c.text(Box::PortionGross), QStringLiteral("50"));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("1"));
        c.chooseSource(Source::Variants);
        QCOMPARE(c.caption(), QStringLiteral("Замена продукта Мука *"));  // one star however often
    }

    void boxesAreChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a point becomes a comma") << "1.5" << true << "1,5";
        QTest::newRow("empty is 0") << "" << true << "";
        QTest::newRow("a minus sign") << "-1" << false << "-1";
        QTest::newRow("two commas") << "1,2,3" << false << "1,2,3";
        QTest::newRow("a letter") << "1a" << false << "1a";
    }

    void boxesAreChecked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        PromptScript prompts;
        Scene s;
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        c.setText(Box::AllGross, typed);
        QCOMPARE(c.leaveBox(Box::AllGross), accepted);
        QCOMPARE(c.text(Box::AllGross), kept);
        QCOMPARE(prompts->records().size(), accepted ? 0 : 1);
        if (!accepted)
            QCOMPARE(prompts->lastText(), QStringLiteral("Здесь можно вводить только цифры!"));
    }

    // OK runs the check of leaving each box before it writes: a refused
    // value writes nothing and is told once, whether its box was left first
    // or OK came straight after typing; the value put right goes through.
    void okChecksTheBoxes_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leftFirst");
        QTest::newRow("remainder net, left first") << true << int(Box::MainNet) << "-1" << true;
        QTest::newRow("remainder gross, OK at once") << true << int(Box::MainGross) << "-1" << false;
        QTest::newRow("substitute gross") << false << int(Box::AllGross) << "1,2,3" << true;
        QTest::newRow("substitute net") << false << int(Box::AllNet) << "1a" << true;
    }

    void okChecksTheBoxes()
    {
        QFETCH(bool, partial);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(bool, leftFirst);
        PromptScript prompts;
        Scene s(125);
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        if (partial)
            c.setPartial(true);
        const QString before = s.lines();
        c.setText(Box(box), typed);
        if (leftFirst)
            QVERIFY(!c.leaveBox(Box(box)));
        QVERIFY(c.accept() == std::optional<Box>(Box(box)));
        QCOMPARE(s.lines(), before);
        QCOMPARE(c.reselectProductId(), 0);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Здесь можно вводить только цифры!")});
        // "Да" to the closing question writes as OK does: refused the same way.
        prompts->expect(prompts::Answer::Yes);
        QVERIFY(!c.cancel());
        QCOMPARE(s.lines(), before);

        c.setText(Box(box), QStringLiteral("0,5"));
        QVERIFY(c.leaveBox(Box(box)));
        QVERIFY(c.accept() == std::nullopt);
        QVERIFY(s.lines() != before);
        QCOMPARE(c.reselectProductId(), 2);
    }

    // The dialog: Enter in a box with a refused value keeps the dialog open
    // with that box selected and the lines as they were; the value put
    // right and Enter close it, written.
    void dialogStaysOpenOnARefusedBox()
    {
        PromptScript prompts;
        Scene s(125);  // a need of 2.5 kg
        requirement::Form1 dialog(*s.db, s.ctx, warehouseOptions());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *partial = dialog.findChild<QCheckBox *>(QStringLiteral("Check1"));
        auto *net = dialog.findChild<QLineEdit *>(QStringLiteral("Text6"));
        QVERIFY(partial && net);
        partial->setFocus();
        keyIntoFocus(Qt::Key_Space);
        QVERIFY(partial->isChecked());
        QVERIFY(net->isEnabled());
        const QString before = s.lines();
        net->setFocus();
        net->selectAll();
        typeIntoFocus(QStringLiteral("-1"));
        keyIntoFocus(Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), net);
        QCOMPARE(net->selectedText(), QStringLiteral("-1"));
        QCOMPARE(s.lines(), before);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Здесь можно вводить только цифры!")});

        typeIntoFocus(QStringLiteral("1,5"));
        keyIntoFocus(Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(s.db->scalar("SELECT kolNv FROM MENUTR_POINT1 WHERE id_product = 1").toDouble(), 1.5);
        QCOMPARE(prompts->texts().size(), 1);
    }

    void partialReplacement()
    {
        PromptScript prompts;
        Scene s(125);  // a need of 2.5 kg
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        c.setPartial(true);
        QCOMPARE(c.text(Box::MainGross), QStringLiteral("2,5"));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("0"));
        c.setText(Box::MainGross, QStringLiteral("1,5"));
        QVERIFY(c.leaveBox(Box::MainGross));
        QCOMPARE(c.text(Box::ResultGross), QStringLiteral("1"));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("1"));
        QCOMPARE(c.text(Box::PortionGross), QStringLiteral("50"));
        // Once the substitute holds a quantity, the replaced box recomputes nothing.
        c.setText(Box::MainGross, QStringLiteral("2"));
        QVERIFY(c.leaveBox(Box::MainGross));
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("1"));
        c.setText(Box::MainGross, QStringLiteral("1,5"));
        c.accept();
        // Flour keeps 1.5 kg (75 g a consumer); groats get a line of their own at lunch.
        QCOMPARE(s.lines(), QStringLiteral("1:75:1.5:1:100;2:50:1:1:100"));
        QCOMPARE(c.reselectProductId(), 2);
    }

    void partialToZeroAndFullMerge()
    {
        PromptScript prompts;
        Scene s;
        s.ctx.modified = true;  // an earlier edit of the copy
        // Groats already stand on the same line key.
        s.db->execute("INSERT INTO MENUTR_POINT1 (IDM1, id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                      "kolNv, output) VALUES (?, 2, 1, 1, 1, 25, 0.5, 20, 0.4, 100)",
                      {s.ctx.workId});
        {
            requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
            QVERIFY(c.changed());
            c.accept();  // full replacement: the quantities join the groats' line
            QCOMPARE(s.lines(), QStringLiteral("2:65:1.3:1:100"));
        }
        s.db->execute("INSERT INTO MENUTR_POINT1 (IDM1, id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                      "kolNv, output) VALUES (?, 1, 1, 1, 1, 50, 1, 40, 0.8, 100)",
                      {s.ctx.workId});
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        c.setPartial(true);
        c.setText(Box::MainGross, QStringLiteral("0"));
        QVERIFY(c.leaveBox(Box::MainGross));
        c.accept();  // nothing of flour stays: its line goes
        QCOMPARE(s.lines(), QStringLiteral("2:115:2.3:1:100"));
    }

    // The substitute's lots are kept in grams, its card in kilograms: the
    // line stores the stock in kilograms, so the posting sees the shortage.
    void substituteStockIsStoredInTheLinesUnit()
    {
        PromptScript prompts;
        Scene s(200);  // 4 kg for 20 consumers
        s.db->execute("INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, status, IDSS, rddate) "
                      "VALUES (2, 500, 0, 1, -1, 1, '2024-03-01')");
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        c.chooseSource(Source::Stock);
        QCOMPARE(c.text(Box::AllGross), QStringLiteral("4"));
        QCOMPARE(c.text(Box::Stock), QStringLiteral("500"));  // the dialog shows the lots' unit
        c.accept();
        QCOMPARE(s.db->scalar("SELECT ost FROM MENUTR_POINT1 WHERE id_product = 2").toDouble(), 0.5);

        requirement::PostingRequest request;
        request.dayMenuId = 1;
        request.workId = s.ctx.workId;
        prompts->expect(prompts::Answer::No);
        QVERIFY(!requirement::ВыполнитьРасход(*s.db, request, warehouseOptions()).posted);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("В меню-требовании используются продукты")));
    }

    void cancelAsksWhenChanged()
    {
        PromptScript prompts;
        Scene s;
        requirement::SubstitutionController c(*s.db, s.ctx, warehouseOptions());
        QVERIFY(c.cancel());  // unchanged: closes at once
        QVERIFY(prompts->records().isEmpty());
        c.setPartial(true);
        prompts->expect(prompts::Answer::Cancel);
        QVERIFY(!c.cancel());
        QVERIFY(c.changed());
        prompts->expect(prompts::Answer::No);
        QVERIFY(c.cancel());
        QVERIFY(!c.changed());
        QCOMPARE(prompts->lastText(), QStringLiteral("Сохранить изменения?"));
    }
};

QTEST_MAIN(TestRequirementSubstitution)
#include "tst_requirement_substitution.moc"
