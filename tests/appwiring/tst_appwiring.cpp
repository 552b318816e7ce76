// The program's own wiring (what main() installs), run as the program runs
// it: every hook between the modules is filled, every command the windows run
// finds its module, and the hooks route ids to where they belong.

#include "appwiring/wiring.h"
#include "core/appstate.h"
#include "core/commands.h"
#include "core/database.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/statereset.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "db/newdatabase.h"
#include "import/defaultpackage.h"
#include "import/legalact.h"
#include "import/packagefixture.h"
#include "platform/programfolder.h"
#include "platform/workbook/templates.h"
#include "requirement/requirementfixture.h"
#include "requirement/requirement.h"
#include "requirement/requirementwindow.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "editor/frmsd1.h"
#include "ordering/autoorder.h"
#include "ordering/orderingfixture.h"
#include "shell/dbcommands.h"
#include "shell/frmmain.h"
#include "support/scriptedprompts.h"
#include "support/stockreads.h"
#include "support/templatedb.h"
#include "support/testenv.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtWidgets/QDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QDateEdit>

namespace {

// The program's database with the products of two groups: "Крупы" (10)
// holds "Молоко рисовое", "Рис" and "Рис бурый", "Молочные" (20) "Молоко",
// "Молоко топленое" and "Сыр".
std::unique_ptr<dao::Database> productsDatabase(const TestEnvironment &env)
{
    const QString path = env.filePath(QStringLiteral("wired.db"));
    QFile::copy(templateDatabase(), path);
    auto db = dao::Database::open(path);
    for (const char *table : {"products", "product_group", "vitamin_quantity"})
        db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    db->execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (901, 'кг', 1000)");
    db->execute("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Молочные')");
    db->execute("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
                "(1, 'Молоко рисовое', 901, 10), (2, 'Рис', 901, 10), (3, 'Рис бурый', 901, 10), "
                "(4, 'Молоко', 901, 20), (5, 'Молоко топленое', 901, 20), (6, 'Сыр', 901, 20)");
    return db;
}

// The kitchen's database made the program's one, with the store-room kept
// and two day menus of today, №1 and №2, no menu-requirement yet.
dao::Database &twoDayMenusOfToday()
{
    dao::Database &db = *core::state().setCurrentDatabase(reqtest::makeDatabase(), QString());
    reqtest::kitchen(db);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    reqtest::dayMenu(db, 1, today, 10, 5, "1");
    reqtest::dayMenu(db, 2, today, 20, 0, "2");
    db.execute("INSERT INTO INF (VestSkl, norms) VALUES (-1, -1)");
    return db;
}

lists::frmSprav *activeList()
{
    QMdiArea *area = core::mdiArea();
    QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
    return sub ? qobject_cast<lists::frmSprav *>(sub->widget()) : nullptr;
}

// The main window of the running program, in front, with the list window of
// a kind opened from it as the active window; null when it did not open.
lists::frmSprav *openListInMainWindow(std::unique_ptr<shell::FrmMain> &main, int kind)
{
    main = std::make_unique<shell::FrmMain>();
    main->show();
    if (!QTest::qWaitForWindowActive(main.get()))
        return nullptr;
    core::OpenTableWindow(kind);
    QApplication::processEvents();
    return activeList();
}

QString currentName(lists::frmSprav *w)
{
    const QModelIndex current = w->masterView()->currentIndex();
    return current.isValid() ? current.sibling(current.row(), 0).data().toString() : QString();
}

void clickRow(QTreeView *view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// The hidden search dialog hands the activation back to the main window, as
// the window system does; then a key goes to the widget with the focus.
void pressInMain(QWidget *main, Qt::Key key)
{
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

// Ctrl+F in the main window, the pattern typed into the search dialog that
// comes up, and its "Найти далее".
editor::FrmSD1 *searchFor(const QString &pattern)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    editor::FrmSD1 *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<editor::FrmSD1 *>(w); d && d->isVisible())
            dialog = d;
    if (!dialog)
        return nullptr;
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog))
        return nullptr;
    QWidget *text = dialog->fieldWidget(0);
    if (auto *combo = qobject_cast<QComboBox *>(text))
        combo->setFocus();
    else
        text->setFocus();
    for (const QChar ch : pattern)  // keyClicks takes Latin letters only
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    dialog->okButton()->click();
    return dialog;
}

// Enter on the list's first row opens it in the row editor, whose "Отмена"
// closes it: the title of the editor shown.
QString cancelEditorOfFirstRow(lists::frmSprav *list)
{
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, &shown] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        shown = modal->windowTitle();
        for (QPushButton *b : modal->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Отмена") && b->isVisible()) {
                b->click();
                return;
            }
    });
    // The window system gives the front back to the main window after a dialog.
    QApplication::setActiveWindow(list->window());
    list->masterView()->setFocus();
    clickRow(list->masterView(), 0);
    if (!QTest::qWaitFor([list] { return QApplication::focusWidget() == list->masterView(); }))
        return {};
    poll.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    return shown;
}

// The workbooks printed into the program folder so far.
int printedWorkbooks()
{
    int n = 0;
    for (QDirIterator it(programfolder::path(), {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++n;
    return n;
}

// Whether a cell of the list's master rows reads a text beginning with `start`.
bool listShows(lists::frmSprav *list, const QString &start)
{
    const QAbstractItemModel *m = list->masterView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString().startsWith(start))
                return true;
    return false;
}

// The program's database of a small kitchen, a file of its own, with a
// day menu, the norms of an earlier legal act for "Ст.школьники" (the first
// consumer type by name, before "Юниоры"), the test package in "Примеры"
// and the print templates in "Шаблоны".
dao::Database &kitchenOfAnEarlierAct()
{
    auto made = reqtest::makeDatabase();
    const QString path = made->path();
    dao::Database &db = *core::state().setCurrentDatabase(std::move(made), path);
    reqtest::kitchen(db);
    // The fields the search offers, as a new database has them.
    db.execute("ATTACH DATABASE ? AS made", {templateDatabase()});
    db.execute("INSERT INTO nametable SELECT * FROM made.nametable");
    db.execute("DETACH DATABASE made");
    db.execute("UPDATE type_eating SET shname = CASE id WHEN 1 THEN 'Ст.школьники' ELSE 'Юниоры' END");
    db.execute("INSERT INTO INF (IDLU, VestSkl, norms, NewSanpin) VALUES (1, -1, -1, 1)");
    db.execute("INSERT INTO products (id, pname, id_ed_izmer) VALUES (10, 'Морковь', 1)");
    db.execute("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи и мука')");
    db.execute("UPDATE products SET id_product_group = 1");
    db.execute("INSERT INTO norms (id_type_eating, gname, norm, id_product) VALUES (1, 'Овощи', 300, 10)");
    reqtest::dayMenu(db, 1, QDate::currentDate().toString(Qt::ISODate), 10, 5);
    db.execute("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', 1)");
    packagetest::writeZip(QDir(packagetest::examples()).filePath(QStringLiteral("p.zip")),
                          packagetest::fullPackage(import::defaultPackageCollectionName()));
    wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
    return db;
}

// The main window in front with the plan-menu, the menu-requirement window
// of the saved menu-requirement of day menu 1 and, in front of them, the
// list of `kind`, each opened as the user opens it; the list, or null.
lists::frmSprav *openKitchenWindows(shell::FrmMain &w, dao::Database &db, int kind)
{
    w.show();
    if (!QTest::qWaitForWindowActive(&w) || !w.runCommandByName(QStringLiteral("mnuPlanMenu")))
        return nullptr;
    QApplication::processEvents();
    warehouse::requirementHooks().openRequirement(db, 1, reqtest::savedRequirement(db));
    QApplication::processEvents();
    core::OpenTableWindow(kind);
    QApplication::processEvents();
    auto *list = qobject_cast<lists::frmSprav *>(w.activeChild());
    return list && list->kind() == kind && w.mdiArea()->subWindowList().size() == 3 ? list : nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(core::CommandId)

namespace {

// A main window that only records what its progress bar shows.
class ProgressRecorder : public core::MainWindowHost {
public:
    QStringList shown;  // "value/maximum" while visible, "hidden" when hidden
    QWidget *hostWidget() override { return nullptr; }
    void statusTextChanged(const QString &) override {}
    void progressChanged(bool visible, int, int maximum, int value) override
    {
        const QString state = visible ? QStringLiteral("%1/%2").arg(value).arg(maximum) : QStringLiteral("hidden");
        if (shown.isEmpty() || shown.last() != state)
            shown << state;
    }
    void applyCommandEnabled(const QString &, bool) override {}
    void applyCommandVisible(const QString &, bool) override {}
    bool readCommandEnabled(const QString &, bool *known) override { return !(*known = false); }
    bool readCommandVisible(const QString &, bool *known) override { return !(*known = false); }
    void popupMenu(const QString &, const QPoint &) override {}
    void openManual() override {}
    QWidget *activeChild() override { return nullptr; }
    bool runCommandByName(const QString &) override { return false; }
};

}  // namespace

class TestAppWiring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        appwiring::wireModules();
    }
    // Also after a failed check: no test leaves the program state, the work
    // area or the main window it set for the next one (or for the exit).
    void cleanup()
    {
        core::setMainWindowHost(nullptr);
        core::setMdiArea(nullptr);
        core::resetState();
    }

    void everyHookIsFilled()
    {
        const shell::DatabaseHooks &d = shell::databaseHooks();
        QVERIFY(d.openAndVerify && d.createAndFill && d.checkAndRepair && d.cleanNameLineBreaks
                && d.seedSeasonalLosses && d.moveToNewDatabase);

        const db::NewDatabaseServices s = db::newDatabaseServices();
        QVERIFY(s.listCollections && s.chooseCollection && s.askRegime && s.calculateWorkingRequirement
                && s.showProgress && s.setProgress && s.hideProgress);

        const warehouse::RequirementHooks &r = warehouse::requirementHooks();
        QVERIFY(r.recalcBatches && r.updateDocumentSum && r.writeOffExpiredStock && r.openRequirement
                && r.openRequirementJournal
                && r.showDocument && r.pickRequirement);

        const requirement::RequirementWindowHooks &w = requirement::requirementWindowHooks();
        QVERIFY(w.showExpenseDocument && w.openJournal);
        QVERIFY(core::hasDocumentWindow());

        bool shown = false;
        const core::StartupHooks h = appwiring::startupHooks([&shown] { shown = true; });
        QVERIFY(h.showLogin && h.findStandardCollection && h.showSplash && h.openAndVerify && h.createAndFill
                && h.checkAndRepair && h.showMainWindow);
        h.showMainWindow();
        QVERIFY(shown);
    }

    // A receipt approved from its journal with the products and the dishes
    // open: through "Выполнить приход?", the two re-posting questions and
    // the closing message, the journal stays the active window, so the
    // status bar and "Печать" speak of it.
    void journalStaysActiveAfterItsDocumentReposts()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        reqtest::kitchen(*db);
        const QDate today = QDate::currentDate();
        reqtest::dayMenu(*db, 1, today.addDays(-1).toString(Qt::ISODate), 10, 5);
        reqtest::savedRequirement(*db);
        db->execute("UPDATE MENUTR SET status = -1");
        db->execute("INSERT INTO INF (VestSkl, norms) VALUES (-1, -1)");
        db->execute("INSERT INTO product_group (id, pname) VALUES (1, 'Бакалея')");
        db->execute("UPDATE products SET id_product_group = 1");
        db->execute("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        db->execute("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
        db->execute("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые')");
        db->execute("INSERT INTO supplier (id, sname) VALUES (1, 'Хлебозавод')");
        db->execute("INSERT INTO receipt (id, \"№docum\", id_supplier, rdate, rtime, status) VALUES (1, '1', 1, ?, "
                    "'09:00:00', -1)",
                    {today.addDays(-2).toString(Qt::ISODate)});
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 5, 1, 40, 2, 0, 1, ?)",
                    {today.addDays(-2).toString(Qt::ISODate)});
        core::state().setDatabase(std::move(db));
        {
            shell::FrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            for (const char *item : {"mnuProducts", "mnuCardRecipes", "mnuPrihod"}) {
                QVERIFY(w.runCommandByName(QString::fromLatin1(item)));
                QApplication::processEvents();
            }
            auto *journal = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(journal && journal->kind() == core::kind::Receipts);
            QCOMPARE(journal->masterView()->model()->rowCount(), 1);
            journal->masterView()->setFocus();
            QVERIFY(QTest::qWaitFor([journal] { return QApplication::focusWidget() == journal->masterView(); }));

            bool closed = false;
            QTimer::singleShot(0, this, [&closed] {
                auto *document = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!document)
                    return;
                for (QPushButton *b : document->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("OK")) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        break;
                    }
                closed = !document->isVisible();
                if (!closed)
                    document->reject();
            });
            prompts->expect(prompts::Answer::Yes);  // "Выполнить приход?"
            prompts->expect(prompts::Answer::Yes);  // the re-posting, twice
            prompts->expect(prompts::Answer::Yes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the receipt opens
            QVERIFY(closed);
            QApplication::processEvents();
            QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Операция перерасчета")), qPrintable(prompts->lastText()));
            QCOMPARE(w.activeChild(), journal);
            QCOMPARE(w.statusText(), journal->controller()->listStatusText(lists::ListSide::Master));
            w.close();
        }
        core::resetState();
    }

    // The menu-requirement window opened over the day-menu journal hands the
    // turn back to that journal when it closes, not to the first list opened
    // (the orders journal, still open behind both).
    void journalIsActiveAgainAfterItsRequirementWindowCloses()
    {
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = *core::state().setCurrentDatabase(reqtest::makeDatabase(), QString());
        reqtest::kitchen(db);
        reqtest::dayMenu(db, 1, QDate::currentDate().toString(Qt::ISODate), 10, 5);
        db.execute("INSERT INTO INF (VestSkl, norms) VALUES (-1, -1)");
        {
            shell::FrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            for (const char *item : {"mnuZakaz", "mnuDayMenu"}) {
                QVERIFY(w.runCommandByName(QString::fromLatin1(item)));
                QApplication::processEvents();
            }
            auto *journal = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(journal && journal->kind() == core::kind::DayMenus);

            warehouse::requirementHooks().openRequirement(db, 1, 0);
            QApplication::processEvents();
            const QList<QWidget *> open = core::openWindowsOfKind(core::kind::RequirementWindow);
            QCOMPARE(open.size(), 1);
            QVERIFY(w.activeChild() != journal);
            prompts->expect(prompts::Answer::No);  // not approved: approve and post? No
            QVERIFY(open.first()->close());
            QApplication::processEvents();
            QVERIFY(core::openWindowsOfKind(core::kind::RequirementWindow).isEmpty());
            auto *active = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(active);
            QCOMPARE(active->kind(), core::kind::DayMenus);
            QCOMPARE(active, journal);
            QCOMPARE(w.statusText(), journal->controller()->listStatusText(lists::ListSide::Master));
            w.close();
        }
        core::resetState();
    }

    // Opening a day menu from its journal stores the total its lines come
    // to; no one tells the journal, yet it shows the stored total as the
    // document closes, without "Обновить", and still stands on that day menu
    // (the second of two): also after the day menu's menu-requirement window
    // closes over it, and after "Обновить".
    void dayMenuJournalShowsWhatItsDocumentStoredAndKeepsItsRow()
    {
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = twoDayMenusOfToday();
        reqtest::flourLot(db, QDate::currentDate().toString(Qt::ISODate), 50, QVariant(), 40);
        {
            shell::FrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(w.runCommandByName(QStringLiteral("mnuDayMenu")));
            QApplication::processEvents();
            auto *journal = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(journal && journal->kind() == core::kind::DayMenus);
            lists::ListController &list = *journal->controller();
            QCOMPARE(list.masterModel()->rowCount(), 2);
            int sumColumn = -1;
            for (int c = 0; c < list.masterModel()->columnCount(); ++c)
                if (list.masterModel()->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Сумма")))
                    sumColumn = c;
            QVERIFY(sumColumn >= 0);
            list.selectMasterRow(list.masterModel()->rowOfId(2));
            QCOMPARE(list.masterModel()->text(list.currentMasterRow(), sumColumn), QStringLiteral("0"));
            journal->masterView()->setFocus();
            QVERIFY(QTest::qWaitFor([journal] { return QApplication::focusWidget() == journal->masterView(); }));

            QVariant storedWhileOpen;
            QTimer::singleShot(0, this, [&] {
                auto *document = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!document)
                    return;
                storedWhileOpen = db.scalar("SELECT sum FROM day_menu WHERE id = 2");
                // A menu of the day before, stored meanwhile, comes first in
                // the journal by date: the row stood on moves down.
                db.execute("INSERT INTO day_menu (id, nom, ddate, status, id_type_menu) VALUES (3, '3', ?, 0, 1)",
                           {QDate::currentDate().addDays(-1).toString(Qt::ISODate)});
                document->reject();
            });
            prompts->expect(prompts::Answer::No);  // "Меню на день создано. ... Показывать это сообщение ...?"
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the day menu opens
            QApplication::processEvents();
            QVERIFY2(storedWhileOpen.isValid(), "the day menu did not open");
            const double stored = storedWhileOpen.toDouble();
            QVERIFY(stored > 0);
            QCOMPARE(list.masterRowId(list.currentMasterRow()), qlonglong(2));
            QCOMPARE(list.masterModel()->text(list.currentMasterRow(), sumColumn), dao::numberText(stored));

            warehouse::requirementHooks().openRequirement(db, 2, 0);
            QApplication::processEvents();
            const QList<QWidget *> open = core::openWindowsOfKind(core::kind::RequirementWindow);
            QCOMPARE(open.size(), 1);
            prompts->expect(prompts::Answer::No);  // not approved: approve and post? No
            QVERIFY(open.first()->close());
            QApplication::processEvents();
            QCOMPARE(w.activeChild(), journal);
            QCOMPARE(list.masterRowId(list.currentMasterRow()), qlonglong(2));
            const int reloads = list.reloadCount();
            QVERIFY(w.runCommandByName(QStringLiteral("mnuViewRefresh")));
            QCOMPARE(list.reloadCount(), reloads + 1);
            QCOMPARE(list.masterRowId(list.currentMasterRow()), qlonglong(2));
            QCOMPARE(w.statusText(), QStringLiteral("Строка: 3. Всего строк: 3. Выделено строк: 1."));
            w.close();
        }
        core::resetState();
    }

    // A list, the menu-requirement window and the plan-menu are open while
    // the database is switched to the current legal act from the menu: the
    // switch keeps the program's one connection, the list shows the
    // switched norms at once, in front or behind, and the window in front
    // stays in front; Enter opens the list's row in the editor and "Отмена"
    // closes it, and each window prints ("Печать...", Ctrl+P).
    void legalActSwitchKeepsTheOpenWindows_data()
    {
        QTest::addColumn<bool>("listInFront");
        QTest::newRow("the list in front") << true;
        QTest::newRow("the plan-menu in front") << false;
    }

    void legalActSwitchKeepsTheOpenWindows()
    {
        QFETCH(bool, listInFront);
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = kitchenOfAnEarlierAct();
        {
            shell::FrmMain w;
            auto *list = openKitchenWindows(w, db, core::kind::Norms);
            QVERIFY(list);
            QVERIFY(listShows(list, QStringLiteral("Овощи")));
            QWidget *front = list;
            if (!listInFront) {
                for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
                    if (sub->property(core::KindProperty).toInt() == core::kind::PlanMenu)
                        w.mdiArea()->setActiveSubWindow(sub);
                QApplication::processEvents();
                front = w.activeChild();
                QVERIFY(front && front != list);
            }

            prompts->expect(prompts::Answer::Yes);  // the switch, with a backup copy
            QString parameters;
            QTimer::singleShot(0, &w, [&parameters] {
                if (auto *dialog = qobject_cast<import::FrmPNewS *>(QApplication::activeModalWidget())) {
                    parameters = dialog->windowTitle();
                    dialog->accept();
                }
            });
            QVERIFY(w.runCommandByName(QStringLiteral("mnuNewSanPiN")));
            QApplication::processEvents();
            QCOMPARE(parameters, QStringLiteral("Параметры перехода"));
            QCOMPARE(core::state().db(), &db);
            QCOMPARE(db.scalar("SELECT NewSanpin FROM INF").toInt(), 4);
            QVERIFY2(listShows(list, QStringLiteral("Овощи (свежие")), "the list shows the norms before the switch");
            QApplication::processEvents();
            QCOMPARE(w.activeChild(), front);

            if (!listInFront) {
                w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
                QApplication::processEvents();
            }
            QVERIFY(!cancelEditorOfFirstRow(list).isEmpty());
            QCOMPARE(w.activeChild(), list);
            QVERIFY(listShows(list, QStringLiteral("Овощи (свежие")));

            for (QMdiSubWindow *sub : w.mdiArea()->subWindowList()) {
                w.mdiArea()->setActiveSubWindow(sub);
                QApplication::processEvents();
                const int kind = sub->property(core::KindProperty).toInt();
                if (kind == core::kind::PlanMenu)
                    prompts->expect(prompts::Answer::Yes);  // the plan-menu by dishes
                if (kind == core::kind::Norms)
                    prompts->expect(prompts::Answer::No);  // the norms of the chosen type
                const int before = printedWorkbooks();
                QVERIFY(w.runCommandByName(QStringLiteral("mnuFilePrint")));  // "Печать..." (Ctrl+P)
                QApplication::processEvents();
                QVERIFY2(printedWorkbooks() == before + 1, qPrintable(sub->windowTitle()));
            }
            prompts->expect(prompts::Answer::No);  // not approved: approve and post? No
            w.close();
        }
        core::resetState();
    }

    // The operations that put another file in place of the open database
    // close every window that uses it first, as the user closing them would:
    // the menu-requirement window asks its question, and the search dialog
    // kept hidden between two searches goes with the lists. Then a list
    // opened on the new file works: its row opens in the editor and it
    // prints.
    void fileOperationsCloseTheWindowsFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("restore from a copy") << "mnuFileRestore";
        QTest::newRow("move to a new database") << "mnuNevDB";
        QTest::newRow("create a new database") << "mnuFileCr";
        QTest::newRow("open another database") << "mnuFileOpen";
    }

    void fileOperationsCloseTheWindowsFirst()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = kitchenOfAnEarlierAct();
        const QString current = core::state().DatabasePath;
        const QString copy = env.filePath(QStringLiteral("копия.db"));
        QVERIFY(core::copyDatabaseTo(db, copy));
        const QString target = command == QLatin1String("mnuFileCr")  ? env.filePath(QStringLiteral("новая.db"))
                               : command == QLatin1String("mnuNevDB") ? env.filePath(QStringLiteral("перенос.db"))
                                                                      : copy;
        // A new file made as a copy: the filling itself is not what is tried here.
        struct Wired {
            shell::DatabaseHooks hooks = shell::databaseHooks();
            ~Wired()
            {
                shell::setDatabaseHooks(hooks);
                shell::FrmMain::setFileChooser({});
            }
        } wired;
        shell::DatabaseHooks hooks = wired.hooks;
        hooks.createAndFill = [copy](const QString &path) {
            return QFile::copy(copy, path) && shell::openCurrentDatabase(path, false);
        };
        shell::setDatabaseHooks(hooks);
        shell::FrmMain::setFileChooser([target](bool, const QString &, const QString &) { return target; });
        {
            shell::FrmMain w;
            auto *products = openKitchenWindows(w, db, core::kind::Products);
            QVERIFY(products);
            QVERIFY(products->masterView()->model()->rowCount() > 0);
            clickRow(products->masterView(), 0);
            QVERIFY(w.runCommandByName(QStringLiteral("mnuPoisk")));  // "Поиск", kept hidden between searches
            editor::FrmSD1 *search = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<editor::FrmSD1 *>(top); d && d->isVisible())
                    search = d;
            QVERIFY(search);
            search->hide();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));

            if (command == QLatin1String("mnuFileRestore"))
                prompts->expect(prompts::Answer::Yes);  // the database is replaced by the copy
            if (command == QLatin1String("mnuNevDB"))
                prompts->expectInput(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));  // the first day
            prompts->expect(prompts::Answer::No);  // not approved: approve and post? No
            QVERIFY(w.runCommandByName(command));
            QApplication::processEvents();
            QVERIFY(prompts->allAnswered());
            QVERIFY(w.mdiArea()->subWindowList().isEmpty());
            for (QWidget *top : QApplication::topLevelWidgets())
                QVERIFY(!qobject_cast<editor::FrmSD1 *>(top));
            QCOMPARE(core::state().DatabasePath, command == QLatin1String("mnuFileRestore") ? current : target);
            QVERIFY(core::state().db());

            QVERIFY(w.runCommandByName(QStringLiteral("mnuNorms")));
            QApplication::processEvents();
            auto *list = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(list && list->kind() == core::kind::Norms);
            QVERIFY(listShows(list, QStringLiteral("Овощи")));
            QVERIFY(!cancelEditorOfFirstRow(list).isEmpty());
            QCOMPARE(w.activeChild(), list);
            const int before = printedWorkbooks();
            prompts->expect(prompts::Answer::No);  // the norms of the chosen type
            QVERIFY(w.runCommandByName(QStringLiteral("mnuFilePrint")));
            QApplication::processEvents();
            QCOMPARE(printedWorkbooks(), before + 1);
            w.close();
        }
        core::resetState();
    }

    // The commands the main window, the list windows and the document
    // window run, each found for the kind it is run with.
    void commandsFindTheirModule_data()
    {
        QTest::addColumn<core::CommandId>("id");
        QTest::addColumn<int>("kind");
        using core::CommandId;
        namespace k = core::kind;
        QTest::newRow("row editor") << CommandId::RowEditor << core::AnyKind;
        QTest::newRow("auto-order settings") << CommandId::AutoOrderSettings << core::AnyKind;
        QTest::newRow("plan-menu norms analysis") << CommandId::AnalysePlanMenuNorms << core::AnyKind;
        QTest::newRow("plan-menu copy") << CommandId::CopyPlanMenuContents << core::AnyKind;
        QTest::newRow("plan-menu fill") << CommandId::FillPlanMenuFromOther << core::AnyKind;
        QTest::newRow("legal act") << CommandId::TransitionToCurrentLegalAct << core::AnyKind;
        QTest::newRow("find") << CommandId::Find << core::AnyKind;
        QTest::newRow("add a receipt") << CommandId::AddRow << int(k::Receipts);
        QTest::newRow("edit an expense") << CommandId::EditSelectedRow << int(k::Expense);
        QTest::newRow("copy a write-off") << CommandId::CopySelectedRow << int(k::WriteOffs);
        QTest::newRow("open an order") << CommandId::OpenRowEditor << int(k::Orders);
        QTest::newRow("follow-up document") << CommandId::EnterFollowUpDocument << int(k::DayMenus);
        QTest::newRow("plan days") << CommandId::CreatePlanDays << core::AnyKind;
        QTest::newRow("reference print") << CommandId::PrintReferenceBook << int(k::Products);
        QTest::newRow("day menu for parents") << CommandId::PrintDayMenu << core::AnyKind;
        QTest::newRow("menu document") << CommandId::PrintMenuDocument << core::AnyKind;
        QTest::newRow("plan-menu print") << CommandId::PrintPlanMenu << core::AnyKind;
        QTest::newRow("analysis print") << CommandId::PrintAnalysis << core::AnyKind;
        QTest::newRow("card import") << CommandId::ImportTechCards << int(k::Dishes);
        QTest::newRow("card export") << CommandId::ExportDishes << int(k::Dishes);
    }
    void commandsFindTheirModule()
    {
        QFETCH(core::CommandId, id);
        QFETCH(int, kind);
        QVERIFY2(core::hasCommand(id, kind), qPrintable(core::commandName(id)));
    }

    // Every command of a kind has one module: the wiring registers none twice.
    void noCommandHasTwoOwners()
    {
        QCOMPARE(core::refusedRegistrations(), QStringList());
    }

    // The menu-requirement window reaches the document window and the
    // journal through the warehouse's hooks, with the posted expense and the
    // day menu whose menu-requirement posted it.
    void requirementWindowRoutesToTheDocumentWindow()
    {
        warehouse::RequirementHooks saved = warehouse::requirementHooks();
        QList<QPair<int, int>> shown;
        QList<int> journals;
        warehouse::requirementHooks().showPostedExpense = [&shown](int id, int dayMenu) { shown.append({id, dayMenu}); };
        warehouse::requirementHooks().openRequirementJournal = [&journals](int id) { journals << id; };

        requirement::requirementWindowHooks().showExpenseDocument(42, 7);
        requirement::requirementWindowHooks().openJournal(9);
        warehouse::setRequirementHooks(saved);

        QCOMPARE(shown, (QList<QPair<int, int>>{{42, 7}}));
        QCOMPARE(journals, QList<int>{9});
    }

    // A posted menu-requirement brings its journal forward standing on it:
    // on №2 just posted, not on №1 where the journal stood.
    void journalStandsOnTheMenuRequirementJustPosted()
    {
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = twoDayMenusOfToday();
        const int first = reqtest::savedRequirement(db, 1);
        {
            shell::FrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(w.runCommandByName(QStringLiteral("mnuMenuTr")));
            QApplication::processEvents();
            auto *journal = qobject_cast<lists::frmSprav *>(w.activeChild());
            QVERIFY(journal && journal->kind() == core::kind::Requirements);
            lists::ListController &list = *journal->controller();
            QCOMPARE(list.masterRowId(list.currentMasterRow()), qlonglong(first));
            const int second = reqtest::savedRequirement(db, 2);
            requirement::requirementWindowHooks().openJournal(second);
            QApplication::processEvents();
            QCOMPARE(w.activeChild(), journal);
            QCOMPARE(list.masterModel()->rowCount(), 2);
            QCOMPARE(list.masterRowId(list.currentMasterRow()), qlonglong(second));
            QCOMPARE(list.selectedMasterRows().size(), 1);
            w.close();
        }
        core::resetState();
    }

    // The reference search on a list window of the running program starts at
    // the row the user clicked before the first Ctrl+F, and F3 goes on from
    // there; searching every section moves the window's group filter itself
    // and ends its cycle back where it started.
    void referenceSearchOnAListWindow()
    {
        TestEnvironment env;
        PromptScript prompts;
        core::state().setDatabase(productsDatabase(env));
        std::unique_ptr<shell::FrmMain> main;
        lists::frmSprav *products = openListInMainWindow(main, core::kind::Products);
        QVERIFY(products);
        products->filterCombo()->setCurrentIndex(products->filterCombo()->findText(QStringLiteral("Молочные")));
        QCOMPARE(products->masterView()->model()->rowCount(), 3);
        clickRow(products->masterView(), 1);  // "Молоко топленое"
        QCOMPARE(currentName(products), QStringLiteral("Молоко топленое"));

        editor::FrmSD1 *dialog = searchFor(QStringLiteral("Молоко*"));
        QVERIFY(dialog);
        QApplication::processEvents();
        QCOMPARE(currentName(products), QStringLiteral("Молоко топленое"));
        pressInMain(main.get(), Qt::Key_F3);
        // Past the last "Молоко" of the group: the next group, then back.
        QCOMPARE(products->filterCombo()->currentText(), QStringLiteral("Крупы"));
        QCOMPARE(currentName(products), QStringLiteral("Молоко рисовое"));
        pressInMain(main.get(), Qt::Key_F3);
        QCOMPARE(products->filterCombo()->currentText(), QStringLiteral("Молочные"));
        QCOMPARE(currentName(products), QStringLiteral("Молоко"));
        QVERIFY(prompts->texts().isEmpty());
        pressInMain(main.get(), Qt::Key_F3);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Поиск завершен.")});

        dialog->hide();
        QVERIFY(main->close());
        main.reset();
        core::resetState();
    }

    // An open journal shows what a dialog of the main menu saved behind it:
    // the orders journal, active while automatic ordering writes a second
    // order, shows it as soon as the main window is in front again, still
    // standing on the order the user had selected.
    void journalShowsTheOrderWrittenBehindIt()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = ordertest::makeDatabase();
        ordertest::kitchen(*db);
        ordertest::setting(*db, 1, 1, 1, 60);
        db->execute("INSERT INTO INF (IDLU, VestSkl) VALUES (1, -1)");
        if (!db->fieldDef("order_point", "quantity1"))
            db->execute("ALTER TABLE order_point ADD COLUMN quantity1 FLOAT");
        const QDate today = QDate::currentDate();
        db->execute("INSERT INTO orders (id, odate, \"№docum\", status, status1, sum) VALUES (7, ?, '1', -1, 0, 0)",
                    {today});
        core::state().setDatabase(std::move(db));
        std::unique_ptr<shell::FrmMain> main;
        lists::frmSprav *journal = openListInMainWindow(main, core::kind::Orders);
        QVERIFY(journal);
        QCOMPARE(journal->masterView()->model()->rowCount(), 1);
        clickRow(journal->masterView(), 0);

        // "Автозаказ": a modal dialog of the main menu, the run writing its order.
        int written = 0;
        {
        QDialog dialog(main.get());
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::setActiveWindow(&dialog);
            ordering::RunHooks hooks;
            hooks.chooseStartDay = [](const ordering::StartDayQuestion &q) -> std::optional<int> {
                return q.dayIds.value(q.preselected);
            };
            if (ordering::АвтоСоставЗаказ(*core::state().db(), today, ordertest::options(), hooks, &written)
                == ordering::RunResult::OrderWritten)
                dialog.accept();
            else
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        }
        QVERIFY(written > 0);
        QApplication::setActiveWindow(main.get());  // the window system gives the front back
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QApplication::processEvents();

        QCOMPARE(journal->masterView()->model()->rowCount(), 2);
        const QModelIndex current = journal->masterView()->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(journal->controller()->masterRowId(current.row()), qlonglong(7));

        QVERIFY(main->close());
        main.reset();
        core::resetState();
    }

    // "Остатки" opened from the main window reads its rows once, and once
    // again for each change of its date or of its storage; bringing the main
    // window to the front again reads nothing. The lot detail reads the lots
    // of the row stood on alone.
    // The summary of spent lots (costing/lotsummary.h) is made as the
    // program takes a database over, not by the first calculation after.
    void openedDatabaseHasItsSpentLotsSummed()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        reqtest::kitchen(*db);
        reqtest::flourLot(*db, QDate::currentDate().addDays(-3).toString(Qt::ISODate), 5, QVariant());
        reqtest::flourLot(*db, QDate::currentDate().addDays(-2).toString(Qt::ISODate), 2, QVariant());
        dao::Database *open = core::state().setDatabase(std::move(db));
        QCOMPARE(open->scalar("SELECT count(*) FROM temp.velmora_lots").toInt(), 2);
        core::resetState();
    }

    // A file the program closed is opened at the next start without being
    // read whole; one found replaced under the program never is.
    void closedFileIsNotedUnlessFoundReplaced_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("noted");
        QTest::newRow("closed") << false << true;
        QTest::newRow("replaced under the program, then closed") << true << false;
    }

    void closedFileIsNotedUnlessFoundReplaced()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, noted);
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        const QString path = db->path();
        const QString copy = env.filePath(QStringLiteral("copy.db"));
        QVERIFY(core::copyDatabaseTo(*db, copy));
        core::state().setDatabase(std::move(db));
        if (replaced) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(copy, path));
            prompts->expect(prompts::Answer::No);  // go on for now
            QVERIFY_THROWS_EXCEPTION(dao::Error, core::state().db()->execute("INSERT INTO STORAGES (IDSS, name) VALUES (9, 'Второй')"));
            QVERIFY(prompts->allAnswered());
        }
        core::resetState();
        QCOMPARE(core::unchangedSinceClosed(path), noted);
    }

    void stockListReadsItsRowsOnce()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        reqtest::kitchen(*db);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        reqtest::flourLot(*db, QDate::currentDate().addDays(-3).toString(Qt::ISODate), 5, QVariant());
        sqlite3 *handle = db->handle();
        core::state().setDatabase(std::move(db));
        StockReads reads(handle);
        std::unique_ptr<shell::FrmMain> main;
        lists::frmSprav *list = openListInMainWindow(main, core::kind::StockLots);
        QVERIFY(list);
        QApplication::processEvents();
        QCOMPARE(list->masterView()->model()->rowCount(), 1);
        QCOMPARE(reads.everyProduct(), 1);
        QCOMPARE(reads.narrowed(), 1);

        list->periodStartEdit()->setDate(QDate::currentDate().addDays(-5));
        QApplication::processEvents();
        QCOMPARE(list->masterView()->model()->rowCount(), 0);
        QCOMPARE(reads.everyProduct(), 2);
        list->periodStartEdit()->setDate(QDate::currentDate());
        QApplication::processEvents();
        QCOMPARE(reads.everyProduct(), 3);
        QComboBox *storages = list->filterCombo();
        QVERIFY(storages->count() >= 2);
        storages->setCurrentIndex(storages->currentIndex() == 0 ? 1 : 0);
        QApplication::processEvents();
        QCOMPARE(reads.everyProduct(), 4);

        QApplication::setActiveWindow(main.get());
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QApplication::processEvents();
        QCOMPARE(reads.everyProduct(), 4);
        QVERIFY(main->close());
        main.reset();
        core::resetState();
    }

    // The document window's working copy of a day menu's menu-requirement:
    // calculated afresh, or loaded from the saved one, and the menu-requirement
    // window opened on it with the day menu, the copy and the row in its request.
    void documentWindowWorkingCopies()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = reqtest::makeDatabase();
        QVERIFY(db);
        reqtest::kitchen(*db);
        reqtest::dayMenu(*db, 1, "2026-03-02", 10, 5);
        const int saved = reqtest::savedRequirement(*db);
        QList<core::EditingContext> opened;
        core::registerWindowFactory(core::kind::RequirementWindow, [&opened](const core::WindowRequest &r) {
            opened << r.context;
            return static_cast<QWidget *>(nullptr);
        });

        const warehouse::RequirementHooks &h = warehouse::requirementHooks();
        h.openRequirement(*db, 1, 0);
        QCOMPARE(opened.size(), 1);
        const int calculated = opened.last().workId;
        QVERIFY(calculated > 0);
        QCOMPARE(opened.last().dayMenuId, 1);
        QCOMPARE(opened.last().rowId, 0);
        QCOMPARE(db->scalar("SELECT ID_day_menu FROM MENUTM1 WHERE IDM1 = ?", {calculated}).toInt(), 1);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM MENUTR_POINT1 WHERE IDM1 = ?", {calculated}).toInt(), 2);

        h.openRequirement(*db, 1, saved);
        QCOMPARE(opened.size(), 2);
        const int loaded = opened.last().workId;
        QVERIFY(loaded > 0 && loaded != calculated);
        QCOMPARE(opened.last().dayMenuId, 1);
        QCOMPARE(opened.last().rowId, saved);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM MENUTR_POINT1 WHERE IDM1 = ?", {loaded}).toInt(), 2);
        requirement::registerRequirement();
    }

    // A back-dated change confirmed in the document window re-posts through
    // the wired hooks: the open menu-requirement window closes first, the
    // main window's progress runs over the menu-requirements and is hidden
    // again, and every one is posted again.
    void repostingClosesTheWindowsAndRunsTheProgress()
    {
        TestEnvironment env;
        PromptScript prompts;
        dao::Database &db = *core::state().setCurrentDatabase(reqtest::makeDatabase(), QString());
        reqtest::kitchen(db);
        reqtest::flourLot(db, "2026-03-01", 20, QVariant());
        for (int day : {1, 2}) {
            reqtest::dayMenu(db, day, QStringLiteral("2026-03-0%1").arg(day + 1), 10, 5, QString::number(day));
            db.execute("UPDATE MENUTR SET status = -1 WHERE IDM = ?", {reqtest::savedRequirement(db, day)});
        }
        QMdiArea area;
        area.show();
        core::setMdiArea(&area);
        ProgressRecorder progress;
        core::setMainWindowHost(&progress);
        progress.shown.clear();  // what the host was shown as it came

        // The first day menu's menu-requirement open in its window, as the document window opens it.
        const int saved = db.scalar("SELECT min(IDM) FROM MENUTR").toInt();
        warehouse::requirementHooks().openRequirement(db, 1, saved);
        const QList<QWidget *> open = core::openWindowsOfKind(core::kind::RequirementWindow);
        QCOMPARE(open.size(), 1);
        const QPointer<QWidget> window = open.first();

        prompts->expect(prompts::Answer::Yes);
        prompts->expect(prompts::Answer::Yes);
        warehouse::requirementHooks().recalcBatches(db, QDate(2026, 3, 1), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::setMainWindowHost(nullptr);
        core::setMdiArea(nullptr);

        QVERIFY(!window || !window->isVisible());
        QVERIFY(core::openWindowsOfKind(core::kind::RequirementWindow).isEmpty());
        QCOMPARE(progress.shown, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("hidden")}));
        QCOMPARE(prompts->lastText(), QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."));
        QCOMPARE(db.scalar("SELECT count(*) FROM MENUTR AS t JOIN expence_docum AS d ON d.id = t.id_ex").toInt(), 2);
        core::resetState();
    }
};

QTEST_MAIN(TestAppWiring)
#include "tst_appwiring.moc"
