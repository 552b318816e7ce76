// The document window over its controller: what each kind shows, and the
// closing question that keeps a refused save open.
#include "core/database.h"
#include "warehouse/frmpfsch.h"
#include "warehousefixture.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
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
    void handsBackTheDocument_data();
    void handsBackTheDocument();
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

void TstWarehouseWindow::handsBackTheDocument_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK: the new document with its key") << true;
    QTest::newRow("Отмена: nothing") << false;
}

// The window opened for a new expense hands back how it was left: OK gives
// the stored document's key, Отмена nothing confirmed and nothing stored.
void TstWarehouseWindow::handsBackTheDocument()
{
    QFETCH(bool, ok);
    Fixture f;
    core::setDatabase(std::move(f.db));
    QTimer::singleShot(0, [ok] {
        auto *w = qobject_cast<FrmPFSch *>(QApplication::activeModalWidget());
        QVERIFY(w);
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("Отмена"))) {
                b->click();
                return;
            }
        QFAIL("no button");
    });
    // "Выполнить расход?" after OK: kept as a draft; "Сохранить изменения?"
    // after Отмена: not saved.
    f.expect(A::No);
    OpenRequest r;
    r.kind = core::kind::Expense;
    const core::DocumentResult result = openDocumentWindow(r);
    dao::Database &db = *core::database();
    const int stored = db.scalar(QStringLiteral("SELECT count(*) FROM expence_docum")).toInt();
    QCOMPARE(result.confirmed, ok);
    if (ok) {
        QCOMPARE(stored, 1);
        QCOMPARE(result.rowId, db.scalar(QStringLiteral("SELECT max(id) FROM expence_docum")).toInt());
    } else {
        QCOMPARE(stored, 0);
    }
    core::closeDatabase();
}

QTEST_MAIN(TstWarehouseWindow)
#include "tst_warehouse_window.moc"
