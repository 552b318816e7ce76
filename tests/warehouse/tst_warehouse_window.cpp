// The document window over its controller: what each kind shows, and the
// closing question that keeps a refused save open.
#include "warehouse/frmpfsch.h"
#include "warehousefixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

using namespace warehouse;
using warehousetest::Fixture;
using A = prompts::Answer;

class TstWarehouseWindow : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void closingWithRefusedSaveStaysOpen();
};

void TstWarehouseWindow::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("controls");
    QTest::addColumn<bool>("printButton");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("priceMode");  // the price-mode box on the toolbar
    QTest::newRow("receipt") << core::kind::Receipts << 5 << true << "Приход: Новое" << false;
    QTest::newRow("expense") << core::kind::Expense << 3 << true << "Расход: Новое" << false;
    QTest::newRow("order") << core::kind::Orders << 4 << true << "Заказ: Новое" << false;
    QTest::newRow("day menu") << core::kind::DayMenus << 4 << false << "Меню на день №1" << true;
    QTest::newRow("norm") << core::kind::Norms << 4 << false << "Нормы питания: Новое" << false;
}

void TstWarehouseWindow::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, controls);
    QFETCH(bool, printButton);
    QFETCH(QString, caption);
    QFETCH(bool, priceMode);
    Fixture f;
    OpenRequest r;
    r.kind = kind;
    FrmPFSch w(*f.db, r);
    QVERIFY(w.loaded());
    if (kind == core::kind::DayMenus)
        f.expect(A::No);  // the hint about consumer counts, not again
    w.show();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.controller().fields().size(), controls);
    auto *list = w.findChild<QTreeWidget *>(QStringLiteral("Спр"));
    QVERIFY(list);
    QCOMPARE(list->columnCount(), w.controller().lines().columns.size());
    QVERIFY(list->isColumnHidden(0));
    QVERIFY(list->isColumnHidden(list->columnCount() - 1));
    bool printShown = false;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Печать"))
            printShown = b->isVisible();
    QCOMPARE(printShown, printButton);
    auto *toolbar = w.findChild<QToolBar *>();
    QVERIFY(toolbar);
    auto *modes = toolbar->findChild<QComboBox *>();
    QVERIFY(modes);
    bool modesShown = false;  // on the bar or in its overflow
    for (QAction *a : toolbar->actions())
        if (toolbar->widgetForAction(a) == modes)
            modesShown = a->isVisible();
    QCOMPARE(modesShown, priceMode);
    QVERIFY(f.prompts->allAnswered());
    w.controller().markModified();
    f.expect(A::No);  // "Сохранить изменения?"
    w.close();
    QVERIFY(!w.isVisible());
}

void TstWarehouseWindow::closingWithRefusedSaveStaysOpen()
{
    Fixture f;
    OpenRequest r;
    r.kind = core::kind::Expense;
    FrmPFSch w(*f.db, r);
    w.show();
    w.controller().setText(0, QString());
    f.expect(A::Yes);  // save: the empty number is refused
    w.close();
    QVERIFY(w.isVisible());
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Необходимо обязательно заполнить поле \"Номер\"."));
    f.expect(A::No);
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.value("SELECT count(*) FROM expence_docum").toInt(), 0);
}

QTEST_MAIN(TstWarehouseWindow)
#include "tst_warehouse_window.moc"
