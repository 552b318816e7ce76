// The vitaminisation journal fill, the recalculation of the chemical
// composition and the vitamin switches of the list windows.

#include "core/statereset.h"
#include "core/catalogue.h"
#include "core/widgets/listview.h"
#include "lists/listcontroller.h"
#include "lists/recalc.h"
#include "lists/vitaminjournal.h"
#include "listsfixture.h"

#include <QtTest/QTest>

namespace kind = core::kind;

namespace {

// Two approved requirements in March (the 10th and the 12th), a draft one
// and one after the period; vitamin C (product 7) in porridge (card 1) at
// breakfast and lunch of the 10th, and in compote (card 2) at lunch.
void fillRequirements(liststest::Fixture &f)
{
    // Groups 1 and 2 both hold products, so the fill has to pick by group: products 7 and 8 belong
    // to the vitamins, rice does not. Product 8 is in no requirement, so it must not produce a
    // journal row.
    f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Крупы'), (2, 'Витамины')");
    f.exec("INSERT INTO products (id, pname, id_product_group) VALUES (1, 'Рис', 1), (7, 'Аскорбиновая кислота', 2), "
           "(8, 'Ретинол', 2)");
    f.exec("INSERT INTO card_recipes (id, cname) VALUES (1, 'Каша'), (2, 'Компот')");
    f.exec("INSERT INTO eating (id, ename, TIME) VALUES (1, 'Завтрак', '08:30:00'), (2, 'Обед', '12:00:00')");
    f.exec("INSERT INTO day_menu (id, ddate, status) VALUES (1, '2024-03-10', -1), (2, '2024-03-12', -1)");
    f.exec("INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES "
           "(1, 1, 1, 1), (2, 1, 1, 2), (3, 1, 2, 2), (4, 2, 1, 1)");
    // Eaters are stored per eater type and have to be summed for each menu point: point 1 gives 7
    // + 5 = 12, point 2 gives 16, point 3 has a row with 0, and point 4 gives 10.
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES "
           "(1, 1, 7), (1, 2, 5), (2, 1, 16), (3, 1, 0), (4, 1, 10)");
    f.exec("INSERT INTO MENUTR (IDM, date, status) VALUES (1, '2024-03-10', -1), (2, '2024-03-12', -1), "
           "(3, '2024-03-11', 0), (4, '2024-03-13', -1)");
    f.exec("INSERT INTO MENUTM (IDM, ID_day_menu) VALUES (1, 1), (2, 2), (3, 1), (4, 2)");
    // Amounts are split by eater type too: 0.15 + 0.1 = 0.25 for the porridge at breakfast. The 30
    // of rice must stay out of the sum because rice is no vitamin. The two amounts of 9 belong to
    // the draft and to the requirement of the 13th, so they would stand out if either were
    // counted.
    f.exec("INSERT INTO MENUTR_POINT (IDM, id_product, id_type_eating, id_eating, id_card, kolv) VALUES "
           "(1, 7, 1, 1, 1, 0.15), (1, 7, 2, 1, 1, 0.1), (1, 7, 1, 2, 1, 1), (1, 7, 1, 2, 2, 0.5), (1, 1, 1, 1, 1, 30), "
           "(2, 7, 1, 1, 1, 0.2), (3, 7, 1, 1, 1, 9), (4, 7, 1, 1, 1, 9)");
}

// The amounts stay QVariant because the tests have to tell an SQL NULL (no division possible) from
// a real 0.
struct JournalRow {
    int dish;
    QString day;
    QString time;
    QVariant eaters, qv, perEater;
};

// Reads back only the rows written by the fill (pro <> 0), so a row typed by hand never shifts the
// indexes used by the test.
QList<JournalRow> journal(dao::Database &db)
{
    QList<JournalRow> rows;
    // The sort order fixes what each index means: 0 is porridge at breakfast, 1 porridge at lunch,
    // 2 compote, 3 porridge on the 12th. The values below are read by position, so the column list
    // and the append call must change together.
    dao::Recordset rs = db.snapshot("SELECT id_cards_recipes, vdate, time1, quantity_eatings, qv, quantity_vita FROM "
                                    "vitamin_report WHERE pro <> 0 ORDER BY vdate, id_cards_recipes, time1");
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.value(0).toInt(), rs.value(1).toDate().toString(Qt::ISODate), rs.value(2).toTime().toString("HH:mm"),
                     rs.value(3), rs.value(4), rs.value(5)});
    return rows;
}

}  // namespace

class TestListDetailJournal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // global state does not leak into the next case.
    void cleanup() { core::resetState(); }

    void fillWritesOneRowPerDishDateAndMeal()
    {
        liststest::Fixture f;
        fillRequirements(f);
        // Typed by hand for the vitamin of the reference book whose id is 7.
        f.exec("INSERT INTO vitamin_report (id_vitamin, id_cards_recipes, vdate, pro, quantity_eatings, notes, time1) "
               "VALUES (7, 1, '2024-03-10', 0, 99, 'вручную', '08:30:00')");
        // Both ends of the period count: the 10th and the 12th give rows. The draft of the 11th
        // lies inside the period and is still left out.
        const lists::VitaminJournalResult r = lists::fillVitaminJournal(*f.db, QDate(2024, 3, 10), QDate(2024, 3, 12));
        QCOMPARE(r.outcome, lists::VitaminJournalResult::Done);
        // Three rows come from the 10th and one from the 12th. The hand-typed row has the same
        // dish, date and time as the breakfast row, yet updated stays 0, because rows with pro = 0
        // are not matched.
        QCOMPARE(r.added, 4);
        QCOMPARE(r.updated, 0);
        const QList<JournalRow> rows = journal(*f.db);
        QCOMPARE(rows.size(), 4);
        // Breakfast: 12 eaters, 0.25 in all: 0.021 each.
        QCOMPARE(rows.at(0).dish, 1);
        QCOMPARE(rows.at(0).time, QStringLiteral("08:30"));
        QCOMPARE(rows.at(0).eaters.toInt(), 12);
        // QCOMPARE on doubles allows only a tiny relative difference, so the stored value must
        // really be rounded to three decimals; 0.25 / 12 = 0.020833... would fail here.
        QCOMPARE(rows.at(0).perEater.toDouble(), 0.021);
        // Lunch of the same dish is a row of its own: 16 eaters, 1 in all: 0.0625 goes to 0.062.
        QCOMPARE(rows.at(1).dish, 1);
        QCOMPARE(rows.at(1).time, QStringLiteral("12:00"));
        // 1 / 16 lies exactly halfway between 0.062 and 0.063. The expected value goes to the even
        // digit; rounding half up would give 0.063 and break this line.
        QCOMPARE(rows.at(1).perEater.toDouble(), 0.062);
        // Compote without eaters: no amount per eater, and the user is told.
        QCOMPARE(rows.at(2).dish, 2);
        QVERIFY(rows.at(2).perEater.isNull());
        // The list has one entry for the dish and date, although the row itself is still written
        // with a null amount.
        QCOMPARE(r.withoutEaters, QStringList({"10.03.2024, Компот"}));
        QVERIFY(r.message.contains(QStringLiteral("10.03.2024, Компот")));
        QCOMPARE(rows.at(3).day, QStringLiteral("2024-03-12"));

        // A note typed into a written row survives; a second fill adds nothing.
        f.exec("UPDATE vitamin_report SET notes = 'принято', quantity_vita = 5 WHERE pro <> 0 AND id_cards_recipes = 2");
        // The 5 set above is a false amount planted to show whether the second fill really
        // rewrites the row.
        const lists::VitaminJournalResult again = lists::fillVitaminJournal(*f.db, QDate(2024, 3, 10), QDate(2024, 3, 12));
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 4);
        // Four generated rows plus the hand-typed one; a fill that inserted again would give nine.
        QCOMPARE(f.db->scalar("SELECT count(*) FROM vitamin_report").toInt(), 5);
        QCOMPARE(f.db->scalar("SELECT notes FROM vitamin_report WHERE pro <> 0 AND id_cards_recipes = 2").toString(),
                 QStringLiteral("принято"));
        // The old amount does not stay where the division cannot be made.
        QVERIFY(f.db->scalar("SELECT quantity_vita FROM vitamin_report WHERE pro <> 0 AND id_cards_recipes = 2").isNull());
        // The hand-typed row is untouched.
        QCOMPARE(f.db->scalar("SELECT quantity_eatings || notes FROM vitamin_report WHERE pro = 0").toString(),
                 QStringLiteral("99вручную"));
    }

    // Walks through the three outcomes that stop the fill. The steps change the same database one
    // after another, so their order matters: each later step removes something the earlier ones
    // still had.
    void fillMessages()
    {
        liststest::Fixture f;
        fillRequirements(f);
        // The period ends one day before the first requirement, so the check for approved
        // requirements is the one that answers.
        lists::VitaminJournalResult r = lists::fillVitaminJournal(*f.db, QDate(2024, 3, 1), QDate(2024, 3, 9));
        QCOMPARE(r.outcome, lists::VitaminJournalResult::NoRequirements);
        QCOMPARE(r.message, QStringLiteral("Нет ни одного утвержденного меню-требования на выбранный период 01 марта 2024 - "
                                           "09 марта 2024."));
        // Only a draft in the period.
        QCOMPARE(lists::fillVitaminJournal(*f.db, QDate(2024, 3, 11), QDate(2024, 3, 11)).outcome,
                 lists::VitaminJournalResult::NoRequirements);

        // The vitamin group still exists but has no products left. The period is now the 10th,
        // which has an approved requirement, so the first check passes and the next one is
        // reached.
        f.exec("UPDATE products SET id_product_group = 1");
        r = lists::fillVitaminJournal(*f.db, QDate(2024, 3, 10), QDate(2024, 3, 10));
        QCOMPARE(r.outcome, lists::VitaminJournalResult::NoPreparations);
        QCOMPARE(r.message, QStringLiteral("Нет ни одного продукта в группе продуктов \"Витамины\". Для корректного расчета "
                                           "внесите данную информацию."));

        // Now the group row itself is gone, which is reported as an outcome of its own, separate
        // from an empty group.
        f.exec("DELETE FROM product_group WHERE id = 2");
        r = lists::fillVitaminJournal(*f.db, QDate(2024, 3, 10), QDate(2024, 3, 10));
        QCOMPARE(r.outcome, lists::VitaminJournalResult::NoVitaminGroup);
        // None of the four stopped fills may leave a row behind.
        QCOMPARE(f.db->scalar("SELECT count(*) FROM vitamin_report").toInt(), 0);
    }

    // The journal window's command shows the message and reloads the list.
    void journalWindowCommand()
    {
        liststest::Fixture f;
        PromptScript prompts;
        fillRequirements(f);
        lists::ListController list(16, f.db.get());
        // Together with the period start below this gives the 10th to the 12th, the same period as
        // in the direct fill, hence the same four rows.
        list.open(QDate(2024, 3, 12));
        list.setPeriodStart(QDate(2024, 3, 10));
        // Taken after opening and setting the period, so that only reloads caused by the button
        // are counted.
        const int reloads = list.reloadCount();
        list.toolbarButton(QStringLiteral("keyAvtoJ1"));
        QCOMPARE(list.reloadCount(), reloads + 1);
        QCOMPARE(list.masterModel()->rowCount(), 4);
        // The compote has no eaters, so its name in the last prompt shows that the text of the
        // fill result reaches the user.
        QVERIFY(prompts->lastText().contains(QStringLiteral("Компот")));
    }

    void recalcCountsOnlyCardsRecalculated()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, protein) VALUES (1, 'Творог', 1, 18)");
        f.exec("INSERT INTO card_recipes (id, cname) VALUES (1, 'Запеканка'), (2, 'Сырники')");
        f.exec("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) VALUES "
               "(1, 1, 50, 50, 0, 0, 0), (2, 1, 80, 80, 0, 0, 0)");
        QList<int> heard;
        // Card 999 does not exist. It must neither stop the run nor be counted, so card 2 after it
        // is still recalculated.
        const lists::CompositionRecalcResult r =
            lists::recalcCompositions(*f.db, {1, 999, 2}, [&](int done) { heard.append(done); });
        QCOMPARE(r.recalculated, 2);
        // The callback gets the number of cards done so far, not the position in the list: card 2
        // stands third but reports 2.
        QCOMPARE(heard, QList<int>({1, 2}));
        // Protein is given per 100 g of product: 18 * 80 / 100 = 14.4.
        QCOMPARE(f.db->scalar("SELECT protein FROM card_recipes WHERE id = 2").toDouble(), 14.4);
    }

    // Each row is one run of sper(): the window kind, the scripted answer, then the status and
    // message expected. An empty text means that none is expected.
    void sper_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        const QString longText = QStringLiteral("Расчет химического состава завершен. Данные можно посмотреть в справочнике "
                                                "\"Технологические карты\".");
        // The recipes window gets the longer message, which points to the cards reference book;
        // the cards window gets only its first sentence.
        QTest::newRow("all cards, recipes") << kind::Recipes << int(prompts::Answer::Yes) << "Пересчитано 2 технологических карт" << longText;
        QTest::newRow("all cards, cards window") << kind::TechCards << int(prompts::Answer::Yes) << "Пересчитано 2 технологических карт"
                                                 << "Расчет химического состава завершен.";
        // No does not stop the work here: it narrows the recalculation to the selected card, so
        // the count is 1 of the 2 cards.
        QTest::newRow("the selected card") << kind::TechCards << int(prompts::Answer::No) << "Пересчитано 1 технологических карт"
                                           << "Расчет химического состава завершен.";
        // The question is asked, but nothing follows it, unlike the dishes window below, where not
        // even the question appears.
        QTest::newRow("cancel") << kind::TechCards << int(prompts::Answer::Cancel) << "" << "";
        QTest::newRow("dishes window: nothing") << kind::Dishes << -1 << "" << "";
    }

    void sper()
    {
        // QFETCH finds a column by the variable's name and needs the same type, so these names
        // must match the addColumn calls. The answer travels as int and is turned back into
        // prompts::Answer below.
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(QString, status);
        QFETCH(QString, message);
        liststest::Fixture f;
        PromptScript prompts;
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые')");
        f.exec("INSERT INTO products (id, pname) VALUES (1, 'Творог')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Запекание')");
        f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
               "(1, 'Запеканка', 1, 1, 1), (2, 'Сырники', 1, 1, 1)");
        lists::ListController list(kind, f.db.get());
        list.open();
        list.setFilterIndex(0);
        // Clears whatever opening and filtering have put into the status, so the text checked at
        // the end comes from sper().
        list.showStatus(QString());
        if (list.masterModel()->rowCount() > 0)
            list.selectMasterRow(0);
        // The answer has to be queued before the call, because the question is asked and answered
        // while sper() is running.
        if (answer >= 0)
            prompts->expect(prompts::Answer(answer));
        lists::sper(list);
        // Fails when a queued answer was not used, that is, when the expected question never came.
        QVERIFY(prompts->allAnswered());
        if (message.isEmpty()) {
            // With no message the only record allowed is the question itself: one for the cancel
            // row, none for the dishes window.
            QVERIFY(prompts->records().size() == (answer >= 0 ? 1 : 0));
        } else {
            QCOMPARE(prompts->lastText(), message);
        }
        if (!status.isEmpty())
            QCOMPARE(list.lastStatus(), status);
    }

    // One command, three answers: Yes switches all vitamins on, No leaves only vitamin C on,
    // Cancel changes nothing.
    void vitaminSwitches()
    {
        liststest::Fixture f;
        PromptScript prompts;
        f.exec("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин A', 'A', 0), (2, 'Витамин C', 'C', 0)");
        f.exec("UPDATE INF SET NewSanpin = 1");
        lists::ListController list(13, f.db.get());
        list.open();
        prompts->expect(prompts::Answer::Yes);
        lists::ВключитьВитаминыВсе(list);
        QCOMPARE(f.db->scalar("SELECT count(*) FROM vitamin WHERE ispCard <> 0").toInt(), 2);
        // Read from the list model and not from the database, so it shows that the window was
        // refreshed after the switch.
        QCOMPARE(list.masterModel()->text(0, 2), QStringLiteral("Да"));
        prompts->expect(prompts::Answer::No);
        lists::ВключитьВитаминыВсе(list);
        // Both vitamins were on after Yes, so No has to switch A off as well as keep C on.
        QCOMPARE(f.db->scalar("SELECT group_concat(shname) FROM vitamin WHERE ispCard <> 0").toString(), QStringLiteral("C"));
        // The flags are cleared before the cancelled call so that a wrong write would show: Yes
        // would leave 2 switched on and No would leave 1.
        prompts->expect(prompts::Answer::Cancel);
        f.exec("UPDATE vitamin SET ispCard = 0");
        lists::ВключитьВитаминыВсе(list);
        QCOMPARE(f.db->scalar("SELECT count(*) FROM vitamin WHERE ispCard <> 0").toInt(), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the generated moc file has to be included after
// it; without that the meta-object code is missing at link time.
QTEST_MAIN(TestListDetailJournal)
#include "tst_listdetail_journal.moc"
