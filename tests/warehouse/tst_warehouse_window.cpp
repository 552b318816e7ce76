// The document window over its controller: what each kind shows, the size
// it opens with on a 1280×800 screen, and the closing question that keeps a
// refused save open.
#include "core/database.h"
#include "warehouse/frmpfsch.h"
#include "warehousefixture.h"
#include "core/widgets/windows.h"
#include "support/screen.h"
#include "support/useraction.h"
#include "support/wholetexts.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <sqlite3.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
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
    void opensAtTheSizeOfItsControls_data();
    void opensAtTheSizeOfItsControls();
    void endingWhileShownRunsNoHandler();
    void closingWithRefusedSaveStaysOpen();
    void handsBackTheDocument_data();
    void handsBackTheDocument();
    void failureAfterTheCloseIsSaid_data();
    void failureAfterTheCloseIsSaid();
    void namesOfTheLinesReadWhole();
    void replacedFileOpensNoDayMenu_data();
    void replacedFileOpensNoDayMenu();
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
    QCOMPARE(w.controller().header().fields().size(), controls);
    auto *list = w.findChild<QTreeWidget *>(QStringLiteral("Спр"));
    QVERIFY(list);
    QCOMPARE(list->columnCount(), w.controller().lines().list().columns.size());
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
    w.controller().header().markModified();
    f.expect(A::No);  // "Сохранить изменения?"
    w.close();
    QVERIFY(!w.isVisible());
}

void TstWarehouseWindow::opensAtTheSizeOfItsControls_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("day menu: the price mode on the toolbar") << core::kind::DayMenus;
    QTest::newRow("receipt: ten columns of lines") << core::kind::Receipts;
}

// On a 1280×800 screen the window opens inside the work area, every control
// of its toolbar on the bar (none behind the "››" of the overflow, the price
// mode of a day menu included), its list a dozen rows high and every column
// caption of the list whole, on more lines where its column is narrower.
void TstWarehouseWindow::opensAtTheSizeOfItsControls()
{
    QFETCH(int, kind);
    Fixture f;
    f.exec("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (4, '15', '2024-03-05', 0)");
    f.exec("INSERT INTO storage (id, id_receipt, id_product, quantity, cost, id_ed_izmer, IDSS, rddate, "
           "date_realization) VALUES (1, 4, 1, 10, 50, 1, 1, '2024-03-05', '2024-03-20')");
    core::keepWindowsInSight();  // as the program does for each window it shows
    OpenRequest r;
    r.kind = kind;
    if (kind == core::kind::Receipts)
        r.rowId = r.documentId = 4;
    FrmPFSch w(*f.db, r);
    QVERIFY(w.loaded());
    if (kind == core::kind::DayMenus)
        f.expect(A::No);  // the hint about consumer counts, not again
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect room = w.screen()->availableGeometry();
    QVERIFY2(room.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1×%2 at %3,%4")
                                                              .arg(w.frameGeometry().width())
                                                              .arg(w.frameGeometry().height())
                                                              .arg(w.frameGeometry().x())
                                                              .arg(w.frameGeometry().y())));
    auto *toolbar = w.findChild<QToolBar *>();
    QVERIFY(toolbar);
    for (QAction *a : toolbar->actions())
        if (a->isVisible() && !a->isSeparator())
            QVERIFY2(toolbar->widgetForAction(a) && toolbar->widgetForAction(a)->isVisible(),
                     qPrintable(QStringLiteral("\"%1\" is not on the bar")
                                    .arg(a->text().isEmpty() ? toolbar->widgetForAction(a)->objectName() : a->text())));
    for (const QToolButton *b : toolbar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        QVERIFY2(!b->isVisible(), "the toolbar overflows");
    if (kind == core::kind::DayMenus)
        QVERIFY(toolbar->findChild<QComboBox *>()->isVisible());
    auto *list = w.findChild<QTreeWidget *>(QStringLiteral("Спр"));
    QVERIFY(list);
    const int rowHeight = list->fontMetrics().height() + 2;
    QVERIFY2(list->viewport()->height() >= 12 * rowHeight,
             qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(list->viewport()->height()).arg(rowHeight)));
    const QStringList cut = cutCaptions(list->header());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    int captions = 0;
    for (int i = 0; i < list->header()->count(); ++i)
        captions += !list->header()->isSectionHidden(i);
    QVERIFY(captions >= (kind == core::kind::Receipts ? 10 : 7));
    QVERIFY(f.prompts->allAnswered());
}

// A window ended while it is shown, the focus in its date box (as when the
// program's loops end under an open document): leaving the date box runs no
// handler of the window, which would read the controller that has ended
// with it; a day menu costed on its date would read its lines again.
void TstWarehouseWindow::endingWhileShownRunsNoHandler()
{
    Fixture f;
    OpenRequest r;
    r.kind = core::kind::DayMenus;
    auto *w = new FrmPFSch(*f.db, r);
    QVERIFY(w->loaded());
    f.expect(A::No);  // the hint about consumer counts
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->controller().header().setCostOnDocumentDate(true);
    auto *date = w->findChild<QDateEdit *>();
    QVERIFY(date);
    date->setFocus();
    QVERIFY(date->hasFocus());
    int statements = 0;
    sqlite3_trace_v2(
        f.db->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *, void *) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &statements);
    delete w;
    sqlite3_trace_v2(f.db->handle(), 0, nullptr, nullptr);
    QCOMPARE(statements, 0);
}

void TstWarehouseWindow::closingWithRefusedSaveStaysOpen()
{
    Fixture f;
    OpenRequest r;
    r.kind = core::kind::Expense;
    FrmPFSch w(*f.db, r);
    w.show();
    w.controller().header().setText(0, QString());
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

void TstWarehouseWindow::failureAfterTheCloseIsSaid_data()
{
    QTest::addColumn<bool>("byTitleBar");
    QTest::newRow("the title bar's close, then Да") << true;
    QTest::newRow("OK") << false;
}

// The work that follows a stored document once its window has closed (the
// re-posting of the menu-requirements) meets a failing database: it is said
// once and the program goes on, however the window was closed; the document
// stays stored.
void TstWarehouseWindow::failureAfterTheCloseIsSaid()
{
    QFETCH(bool, byTitleBar);
    Fixture f;
    RequirementHooks hooks = requirementHooks();
    int reposts = 0;
    hooks.recalcBatches = [&reposts](dao::Database &, const QDate &, int) {
        ++reposts;
        throw dao::Error(QStringLiteral("database or disk is full"), 13);
    };
    setRequirementHooks(hooks);  // the fixture's own come back at its end
    OpenRequest r;
    r.kind = core::kind::Expense;
    FrmPFSch w(*f.db, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.controller().header().setText(0, QStringLiteral("7"));
    if (byTitleBar) {
        f.expect(A::Yes);  // "Сохранить изменения?"
        f.expect(A::No);   // "Выполнить расход?": kept as a draft
        w.close();
    } else {
        f.expect(A::No);
        QPushButton *ok = nullptr;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("OK"))
                ok = b;
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    QCOMPARE(reposts, 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.value("SELECT count(*) FROM expence_docum").toInt(), 1);
    QCOMPARE(f.prompts->lastText(), QStringLiteral("Действие не выполнено до конца: Недостаточно места на диске: база "
                                                   "данных не может быть записана. Освободите место на диске и "
                                                   "повторите действие."));
    int said = 0;
    for (const QString &text : f.prompts->texts())
        said += text.startsWith(QStringLiteral("Действие не выполнено до конца"));
    QCOMPARE(said, 1);
}

// A column of names takes its longest text: the consumer types of a day
// menu's lines read whole and apart at 1280×800.
void TstWarehouseWindow::namesOfTheLinesReadWhole()
{
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Диетическое меню', 2)");
    f.exec("INSERT INTO eating (id, ename) VALUES (1, 'Завтрак')");
    f.exec("INSERT INTO card_recipes (id, cname) VALUES (1, 'Каша гречневая')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
           "(1, 'Мл. школьники (целиакия)', 'Мл. школьники (целиакия)', -1, 1), "
           "(2, 'Мл. школьники (с/д)', 'Мл. школьники (с/д)', -1, 1)");
    f.exec("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (1, 1, 200), (1, 2, 200)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom, idd_tm) VALUES (5, '2024-03-10', 1, 0, '2', '1*1')");
    f.exec("INSERT INTO day_menu_point (id, id_card_recipe, id_eating, id_day_menu) VALUES (7, 1, 1, 5)");
    f.exec("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (7, 1, 0), (7, 2, 0)");
    OpenRequest r;
    r.kind = core::kind::DayMenus;
    r.rowId = r.documentId = 5;
    FrmPFSch w(*f.db, r);
    QVERIFY(w.loaded());
    f.expect(A::No);  // the hint about consumer counts, not again
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *list = w.findChild<QTreeWidget *>(QStringLiteral("Спр"));
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 2);
    int seen = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(c);
            if (!text.startsWith(QStringLiteral("Мл. школьники")))
                continue;
            ++seen;
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            const int needed = list->fontMetrics().horizontalAdvance(text) + 2 * margin;
            QVERIFY2(list->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(list->columnWidth(c)).arg(needed)));
        }
    }
    QCOMPARE(seen, 2);
    w.close();
}

void TstWarehouseWindow::replacedFileOpensNoDayMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("dayMenu");
    QTest::newRow("copied over, a stored day menu") << QStringLiteral("cp") << 5;
    QTest::newRow("moved over, a stored day menu") << QStringLiteral("mv") << 5;
    QTest::newRow("copied over, a new day menu") << QStringLiteral("cp") << 0;
}

// A day menu opened (a double click on its journal's row, or "Добавить")
// after the database file was replaced under the program: its opening
// writes twice (the tidying of the recipes, the total), and the user is told
// once, by the program's own word; the window does not open, so it neither
// says a day menu was created nor offers a document that cannot be saved.
// Opened again, it says why it does not open.
void TstWarehouseWindow::replacedFileOpensNoDayMenu()
{
    QFETCH(QString, command);
    QFETCH(int, dayMenu);
    Fixture f;
    f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)");
    f.exec("INSERT INTO day_menu (id, ddate, id_type_menu, status, nom, idd_tm, sum, filtr) VALUES "
           "(5, '2024-03-10', 1, 0, '2', '1*1', 0, 0)");
    const QString path = QString::fromUtf8(sqlite3_db_filename(f.db->handle(), "main"));
    const QString copy = path + QStringLiteral(".copy");
    QVERIFY(QFile::copy(path, copy));
    QCOMPARE(QProcess::execute(command, {copy, path}), 0);
    dao::setFileReplacedHandler([](const QString &p) { prompts::critical(dao::fileReplacedMessage(p)); });
    const auto noHandler = qScopeGuard([] { dao::setFileReplacedHandler({}); });
    core::setDatabase(std::move(f.db));
    const auto closed = qScopeGuard([] { core::closeDatabase(); });
    // Should it open, it is closed at once.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->hide();
    });
    OpenRequest r;
    r.kind = core::kind::DayMenus;
    r.rowId = r.documentId = dayMenu;
    QVERIFY(!openDocumentWindow(r).confirmed);
    QCOMPARE(f.prompts->texts(), QStringList{dao::fileReplacedMessage(path)});
    // The user's next double click is refused in its own word.
    testsupport::userPressesAKey();
    QVERIFY(!openDocumentWindow(r).confirmed);
    QCOMPARE(f.prompts->texts(), QStringList(2, dao::fileReplacedMessage(path)));
}

VELMORA_TEST_MAIN_ON_SCREEN(TstWarehouseWindow, 1280, 800, true)
#include "tst_warehouse_window.moc"
