// The small dialogs of automatic ordering where the keys and buttons are the
// behaviour: the consumer count and the start day.

#include "ordering/orderdialogs.h"
#include "ordering/orderingfixture.h"
#include "support/scriptedprompts.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

// Each slot builds its own dialog, so no state passes between cases, and a failed check returns
// from its slot at once, leaving the later steps of that case unrun.
class TestOrderDialogs : public QObject {
    Q_OBJECT

private slots:
    void countKeys();
    void countRefused();
    void startDayRequired();
    void settingsEscapeAsksAfterAChange();
};

void TestOrderDialogs::countKeys()
{
    ordering::FrmA dialog(QStringLiteral("Дети"), 5);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.edit()->selectedText(), QStringLiteral("5"));
    // The preset 5 is still selected here, so typing replaces it; without the selection the digits
    // would join the old value.
    QTest::keyClicks(dialog.edit(), QStringLiteral("12,7"));
    // Enter in the text box only moves on to OK.
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.edit()->hasFocus());
    // Ctrl+Enter confirms wherever the focus is.
    QTest::keyClick(&dialog, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.count(), 12);
    // Confirming cuts the fraction off rather than rounding, 12,7 giving 12, and writes the
    // accepted number back into the text box.
    QCOMPARE(dialog.edit()->text(), QStringLiteral("12"));
}

void TestOrderDialogs::countRefused()
{
    PromptScript prompts;
    ordering::FrmA dialog(QStringLiteral("Дети"), 5);
    dialog.show();
    // The fraction is dropped before the check against zero: 0,4 becomes 0 and is refused,
    // although the typed value is positive.
    dialog.edit()->setText(QStringLiteral("0,4"));
    dialog.confirm();
    QCOMPARE(prompts->lastText(), QStringLiteral("Количество должно быть больше нуля."));
    QVERIFY(dialog.isVisible());
    // A refused entry leaves the dialog open and the count at the 5 it was built with.
    QCOMPARE(dialog.count(), 5);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestOrderDialogs::startDayRequired()
{
    PromptScript prompts;
    ordering::StartDayQuestion q;
    q.caption = QStringLiteral("Основное");
    q.dayIds = {11, 12};
    q.dayNames = {QStringLiteral("День 1"), QStringLiteral("День 2")};
    q.preselected = 1;
    ordering::FrmDay dialog(q);
    dialog.show();
    // Index -1 clears the combo box, so the confirm below has no day to take.
    dialog.days()->setCurrentIndex(-1);
    dialog.confirm();
    QCOMPARE(prompts->lastText(), QStringLiteral("Необходимо обязательно выбрать день из плна-меню."));
    QVERIFY(!dialog.chosenDay());
    dialog.days()->setCurrentIndex(1);
    dialog.confirm();
    // The result is the day's id, not its position: index 1 picks the second entry of dayIds, 12.
    // The same dialog can be confirmed again after a refusal.
    QCOMPARE(dialog.chosenDay(), std::optional<int>(12));
}

void TestOrderDialogs::settingsEscapeAsksAfterAChange()
{
    auto db = ordertest::makeDatabase();
    ordertest::kitchen(*db);
    ordertest::setting(*db, 1, 1, 3, 10);
    PromptScript prompts;
    ordering::FrmAvtPrich dialog(*db);
    QVERIFY(dialog.opened());
    dialog.show();
    dialog.settings().setDays(2);
    // The answer must be queued before the key press, because keyClick returns only after the
    // dialog has handled Escape and asked its question.
    prompts->expect(prompts::Answer::No);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(prompts->lastText(), QStringLiteral("Были внесены изменения. Сохранить?"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.saved());
    // Answering No must leave no working rows in AVTZAK1 and keep the saved day at 3, not the 2
    // set in the dialog.
    QCOMPARE(db->scalar("SELECT count(*) FROM AVTZAK1").toInt(), 0);
    QCOMPARE(db->scalar("SELECT day FROM AvtZak").toInt(), 3);
}

QTEST_MAIN(TestOrderDialogs)
#include "tst_ordering_dialogs.moc"
