// The main window: its load order, menus by the database and its options,
// opening windows by kind, the child-window command protocol, the status
// and progress bars, the settings dialog and the shut-down order.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/filedialogs.h"
#include "core/widgets/windows.h"
#include "platform/programfolder.h"
#include "platform/workbook/printframe.h"
#include "platform/settings.h"
#include "shell/appsetup.h"
#include "shell/dbcommands.h"
#include "shell/frmmain.h"
#include "shell/frmparameters.h"
#include "shell/helperwindow.h"
#include "shell/about.h"
#include "shell/manual.h"
#include "support/scriptedprompts.h"
#include "shellfixture.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolBar>

#include <clocale>
#include <cstdio>

namespace kind = core::kind;

// A child window that offers the protocol's operations and records calls.
class ProtocolChild : public QWidget {
    Q_OBJECT
public:
    QStringList calls;
    bool refuseClose = false;
    std::function<void()> onClose;

public slots:
    void ref() { calls << QStringLiteral("ref"); }
    void bPrint_Click() { calls << QStringLiteral("bPrint_Click"); }
    void Toolbar1_ButtonClick(const QString &key) { calls << QStringLiteral("Toolbar1_ButtonClick:") + key; }
    void poisk() { calls << QStringLiteral("поиск"); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (onClose)
            onClose();
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

class TestShellMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadOrder_data();
    void loadOrder();
    void withoutDatabase();
    void collectionNameKeptWhenSet();
    void menuOpensKindOnceAndBringsItForward();
    void protocolReachesActiveChild();
    void protocolIgnoresMissingOperation();
    void commandWithoutTargetSaysSo();
    void registeredCommandRuns();
    void failureOfACommandIsSaidByItsCaption();
    void savedCopyIsADatabaseFile();
    void itemsReachTheirRegisteredCommand_data();
    void itemsReachTheirRegisteredCommand();
    void everyItemHasWorkOrSaysItIsUnavailable();
    void servicesReachTheBars();
    void shutdownStopsWhenChildCancels();
    void shutdownClosesOtherWindows();
    void databaseWindowsCloseUntilNoneIsLeft();
    void settingsDialogWritesEachKey();
    void settingsDialogRejectsBadRounding();
    void settingsDialogKeepsTheActiveWindow();
    void helperLinksRunCommands();
    void manualIsShippedWhereHelpLooks();
    void manualNamesWhatTheProgramHas();
    void manualQuotesThePrintsMessage();
    void documentLinesOpenWindowsOfTheirOwn();
    void windowsTakeTheRoomTheyNeed();
    void qtTextsAreRussianAndTheIconIsTheProgramsOwn();
    void fileDialogsAreRussian();
    void cLibraryNumbersKeepThePoint();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QStringList m_hookCalls;
    QString m_dbPath;
};

void TestShellMainWindow::init()
{
    core::resetState();
    core::unregisterCommands();
    m_env = std::make_unique<TestEnvironment>();
    m_hookCalls.clear();
    shell::DatabaseHooks hooks;
    hooks.checkAndRepair = [this](bool quiet, bool skip) {
        QVERIFY(core::state().MainWindowReady);
        m_hookCalls << QStringLiteral("check %1 %2").arg(quiet).arg(skip);
    };
    hooks.seedSeasonalLosses = [this] { m_hookCalls << QStringLiteral("seed"); };
    hooks.cleanNameLineBreaks = [this] { m_hookCalls << QStringLiteral("clean"); };
    shell::setDatabaseHooks(hooks);
    m_dbPath = m_env->filePath(QStringLiteral("vlmr.db"));
}

void TestShellMainWindow::cleanup()
{
    core::resetState();
    core::unregisterCommands();
    shell::setDatabaseHooks({});
    m_env.reset();
}

void TestShellMainWindow::loadOrder_data()
{
    QTest::addColumn<bool>("norms");
    QTest::addColumn<bool>("warehouse");
    QTest::newRow("norms and warehouse") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestShellMainWindow::loadOrder()
{
    QFETCH(bool, norms);
    QFETCH(bool, warehouse);
    shelltest::makeFixture(m_dbPath, norms, warehouse);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    QVERIFY(core::state().MainWindowReady);
    QCOMPARE(w.windowTitle(), QStringLiteral("Вельмора"));
    auto &r = w.registry();
    QCOMPARE(r.isEnabled(QStringLiteral("mnuPM")), norms);
    QCOMPARE(r.isEnabled(QStringLiteral("keyPl")), norms);
    QCOMPARE(r.isVisible(QStringLiteral("mnuSklad")), warehouse);
    QCOMPARE(r.isVisible(QStringLiteral("keyPrihod")), warehouse);
    QVERIFY(r.isVisible(QStringLiteral("mnuSpr")));
    QVERIFY(r.isEnabled(QStringLiteral("mnuNevDB")));
    for (const char *hidden : {"mnuUsers", "mnuSetPassword", "mnuDiet", "mnuVidZhir", "mnuTipZhar", "mnuUchZhir",
                               "mnuDeySpr", "keyAct"})
        QVERIFY2(!r.isVisible(QString::fromLatin1(hidden)), hidden);
    QVERIFY(!r.isEnabled(QStringLiteral("mnuPoisk")));
    QVERIFY(!r.isEnabled(QStringLiteral("mnuPoiskd")));
    for (const char *folder : {"Архив", "Документы", "Импорт", "Экспорт"})
        QVERIFY(QFileInfo(QDir(m_env->folder()).filePath(QString::fromUtf8(folder))).isDir());
    // The load never checks and repairs the data: that is the service menu's.
    QCOMPARE(m_hookCalls, (QStringList{QStringLiteral("seed"), QStringLiteral("clean")}));
    QCOMPARE(w.statusText(), QStringLiteral("Готово"));
    QFile log(programfolder::file(QStringLiteral("logger")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Открыто главное окно")));
    // The collection name is read, never made up: an empty one stays empty.
    QVERIFY(core::LookupValue(QStringLiteral("select * from INF"), QStringLiteral("nazvSbornik")).toString().isEmpty());
    // The warehouse switch of the settings is applied again on demand.
    core::state().db()->execute(QStringLiteral("UPDATE INF SET VestSkl = ?"), {!warehouse});
    core::reloadOptions();
    w.applyOptionMenus();
    QCOMPARE(r.isVisible(QStringLiteral("mnuSklad")), !warehouse);
    w.close();
}

void TestShellMainWindow::withoutDatabase()
{
    shell::FrmMain w;
    auto &r = w.registry();
    QVERIFY(!r.isVisible(QStringLiteral("mnuSpr")));
    QVERIFY(!r.isEnabled(QStringLiteral("mnuNevDB")));
    QVERIFY(!r.isEnabled(QStringLiteral("mnuProducts")));
    QVERIFY(r.isVisible(QStringLiteral("mnuService")));
    QVERIFY(r.isEnabled(QStringLiteral("mnuFileOpen")));
    QVERIFY(m_hookCalls.isEmpty());
    QCOMPARE(w.statusText(), QStringLiteral("Готово"));
    // A child asking to show an always-hidden command is not obeyed.
    core::setCommandVisible(QStringLiteral("mnuUsers"), true);
    QVERIFY(!r.isVisible(QStringLiteral("mnuUsers")));
}

void TestShellMainWindow::collectionNameKeptWhenSet()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    core::state().db()->execute(QStringLiteral("UPDATE INF SET nazvSbornik = ?"), {QStringLiteral("Мой сборник")});
    shell::FrmMain w;
    QCOMPARE(core::LookupValue(QStringLiteral("select * from INF"), QStringLiteral("nazvSbornik")).toString(),
             QStringLiteral("Мой сборник"));
    QCOMPARE(shell::SetDefaultCollectionName(), QStringLiteral("Мой сборник"));
}

void TestShellMainWindow::menuOpensKindOnceAndBringsItForward()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    w.show();
    auto ofKind = [&w](int kind) {
        int n = 0;
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
            if (sub->property(core::KindProperty).toInt() == kind && sub->isVisible())
                ++n;
        return n;
    };
    QVERIFY(w.runCommandByName(QStringLiteral("mnuProducts")));
    QCOMPARE(ofKind(kind::Products), 1);
    QVERIFY(w.runCommandByName(QStringLiteral("mnuNorms")));
    QCOMPARE(ofKind(kind::Norms), 1);
    QCOMPARE(w.mdiArea()->currentSubWindow()->property(core::KindProperty).toInt(), 8);
    // The products window, now marked modified, is found by its kind.
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        if (sub->property(core::KindProperty).toInt() == 12)
            sub->setWindowTitle(core::WindowCaptions(kind::Products) + QStringLiteral("*"));
    QVERIFY(w.runCommandByName(QStringLiteral("mnuProducts")));
    QCOMPARE(ofKind(kind::Products), 1);
    QCOMPARE(w.mdiArea()->currentSubWindow()->property(core::KindProperty).toInt(), 12);
    QVERIFY(!w.runCommandByName(QStringLiteral("mnuNoSuchCommand")));
}

void TestShellMainWindow::protocolReachesActiveChild()
{
    shell::FrmMain w;
    w.show();
    auto *child = new ProtocolChild;
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(child);
    sub->show();
    w.mdiArea()->setActiveSubWindow(sub);
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), true);
    for (const char *name : {"mnuViewRefresh", "mnuFilePrint", "mnuDS0", "mnuDS4", "mnuPastePM", "mnuPoisk"})
        QVERIFY(w.runCommandByName(QString::fromLatin1(name)));
    QCOMPARE(child->calls,
             (QStringList{QStringLiteral("ref"), QStringLiteral("bPrint_Click"),
                          QStringLiteral("Toolbar1_ButtonClick:keyFind"), QStringLiteral("Toolbar1_ButtonClick:keyDel"),
                          QStringLiteral("Toolbar1_ButtonClick:keyPaste"), QStringLiteral("поиск")}));
    // A disabled item does nothing.
    core::setCommandEnabled(QStringLiteral("mnuPoisk"), false);
    w.runCommandByName(QStringLiteral("mnuPoisk"));
    QCOMPARE(child->calls.size(), 6);
}

void TestShellMainWindow::protocolIgnoresMissingOperation()
{
    shell::FrmMain w;
    w.show();
    auto *plain = new QWidget;
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(plain);
    sub->show();
    w.mdiArea()->setActiveSubWindow(sub);
    QVERIFY(!core::invokeChildCommand(plain, QStringLiteral("ref")));
    QVERIFY(!core::invokeChildCommand(plain, QStringLiteral("Toolbar1_ButtonClick"), QStringLiteral("keyAdd")));
    for (const char *name : {"mnuViewRefresh", "mnuFilePrint", "mnuDS1"})
        QVERIFY(w.runCommandByName(QString::fromLatin1(name)));
    QVERIFY(!core::invokeChildCommand(nullptr, QStringLiteral("ref")));
}

void TestShellMainWindow::commandWithoutTargetSaysSo()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    QVERIFY(w.runCommandByName(QStringLiteral("mnuAvtPrich")));
    QCOMPARE(w.statusText(), QStringLiteral("Команда \"Параметры автозаказа\" пока недоступна."));
    QVERIFY(w.runCommandByName(QStringLiteral("mnuPMPovtor")));
    QVERIFY(w.statusText().contains(QStringLiteral("пока недоступна")));
    // An enabled search item over a window without its own search.
    w.show();
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(new QWidget);
    sub->show();
    w.mdiArea()->setActiveSubWindow(sub);
    core::setCommandEnabled(QStringLiteral("mnuPoiskd"), true);
    QVERIFY(w.runCommandByName(QStringLiteral("mnuPoiskd")));
    QCOMPARE(w.statusText(), QStringLiteral("Команда \"Найти далее...\" пока недоступна."));
}

void TestShellMainWindow::registeredCommandRuns()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    QStringList ran;
    core::registerCommand(core::CommandId::AnalysePlanMenuRepeats, [&ran](const core::CommandCall &) {
        ran << QStringLiteral("repeats");
        return QVariant();
    });
    core::registerCommand(core::CommandId::RowEditor, [&ran](const core::CommandCall &call) {
        ran << QStringLiteral("editor %1 %2").arg(call.kind).arg(call.arguments.value(0).toInt());
        return QVariant();
    });
    w.runCommandByName(QStringLiteral("keyPlAnPov"));  // the toolbar key runs the menu command
    QVERIFY(core::runMainWindowCommand(QStringLiteral("mnuUchr")));  // a module runs a menu item by name
    QCOMPARE(ran, (QStringList{QStringLiteral("repeats"), QStringLiteral("editor 34 1")}));
}

// A command that meets a failing database says so, naming the command, and
// the main window goes on: the next command runs.
void TestShellMainWindow::failureOfACommandIsSaidByItsCaption()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    PromptScript prompts;
    int runs = 0;
    core::registerCommand(core::CommandId::AnalysePlanMenuRepeats, [&runs](const core::CommandCall &) -> QVariant {
        if (++runs == 1)
            throw dao::Error(QStringLiteral("database or disk is full"), 13);
        return {};
    });
    w.runCommandByName(QStringLiteral("keyPlAnPov"));
    QCOMPARE(prompts->texts(),
             QStringList{QStringLiteral("Команда \"Анализ плана-меню на повтор блюд в разрезе 3х дней\" не выполнена до "
                                        "конца: Недостаточно места на диске: база данных не может быть записана. "
                                        "Освободите место на диске и повторите действие.")});
    w.runCommandByName(QStringLiteral("keyPlAnPov"));
    QCOMPARE(runs, 2);
    QCOMPARE(prompts->texts().size(), 1);
}

// A copy saved under a name without extension gets ".db", so the restore
// and open dialogs list it.
void TestShellMainWindow::savedCopyIsADatabaseFile()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    const QString typed = m_env->filePath(QStringLiteral("copy1"));
    shell::FrmMain::setFileChooser([&typed](bool save, const QString &, const QString &) {
        return save ? typed : QString();
    });
    w.runCommandByName(QStringLiteral("mnuFileSaveAs"));
    QVERIFY(QFileInfo::exists(typed + QStringLiteral(".db")));
    QVERIFY(!QFileInfo::exists(typed));

    // Opening the copy switches the database without checking and repairing it.
    m_hookCalls.clear();
    shell::FrmMain::setFileChooser([&typed](bool save, const QString &, const QString &) {
        return save ? QString() : typed + QStringLiteral(".db");
    });
    w.runCommandByName(QStringLiteral("mnuFileOpen"));
    shell::FrmMain::setFileChooser({});
    QCOMPARE(core::state().DatabasePath, typed + QStringLiteral(".db"));
    QCOMPARE(m_hookCalls, (QStringList{QStringLiteral("seed"), QStringLiteral("clean")}));
}

// The menu items and toolbar keys that modules serve through the command
// registry each reach their command (a misspelt target would show "not
// available" instead).
void TestShellMainWindow::itemsReachTheirRegisteredCommand_data()
{
    using core::CommandId;
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("asks");  // a question comes first, answered Yes
    const struct {
        const char *name;
        CommandId id;
        bool asks;
    } rows[] = {
        {"mnuUchr", CommandId::RowEditor, false},
        {"mnuPrintParams", CommandId::RowEditor, false},
        {"mnuAvtPrich", CommandId::AutoOrderSettings, false},
        {"mnuOborot", CommandId::PrintTurnoverStatement, false},
        {"mnuOborotGr", CommandId::PrintTurnoverByGroups, false},
        {"mnuOborotSkl", CommandId::PrintTurnoverByStorages, false},
        {"mnuKartTov", CommandId::PrintStockCard, false},
        {"mnuPM", CommandId::AnalysePlanMenuNorms, false},
        {"keyPl", CommandId::AnalysePlanMenuNorms, false},
        {"mnuPMPovtor", CommandId::AnalysePlanMenuRepeats, false},
        {"keyPlAnPov", CommandId::AnalysePlanMenuRepeats, false},
        {"mnuAnKall", CommandId::AnalysePlanMenuDistribution, false},
        {"keyPlAn", CommandId::AnalysePlanMenuDistribution, false},
        {"mnuAnProdCard", CommandId::AnalysePlanMenuProducts, false},
        {"mnuNewSanPiN", CommandId::TransitionToCurrentLegalAct, true},
        {"mnuHelpManual", CommandId::HelpManual, false},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << static_cast<int>(r.id) << r.asks;
}

void TestShellMainWindow::itemsReachTheirRegisteredCommand()
{
    QFETCH(QString, name);
    QFETCH(int, command);
    QFETCH(bool, asks);
    shelltest::makeFixture(m_dbPath, true, true);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    QList<int> heard;
    for (core::CommandId id : core::allCommands())
        core::registerCommand(id, [&heard, id](const core::CommandCall &) {
            heard << static_cast<int>(id);
            return QVariant();
        });
    PromptScript script;
    if (asks)
        script->expect(prompts::Answer::Yes);
    core::setCommandEnabled(name, true);
    QVERIFY(w.runCommandByName(name));
    QCOMPARE(heard, QList<int>{command});
    QVERIFY(script->allAnswered());
}

// Every menu item and toolbar key has work of its own or a registered
// command behind it, but for the items that deliberately say they are not
// available yet.
void TestShellMainWindow::everyItemHasWorkOrSaysItIsUnavailable()
{
    shelltest::makeFixture(m_dbPath, true, true);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    // "Склад" → "Операции" holds the journals of the store's documents; the
    // headers of the expense documents have no list of their own (their
    // journal is "Расход").
    QStringList operations;
    for (QAction *a : w.registry().menu(QStringLiteral("mnuOper"))->actions())
        operations << a->text();
    QCOMPARE(operations, (QStringList{QStringLiteral("Приход"), QStringLiteral("Расход"), QStringLiteral("Списание"),
                                      QStringLiteral("Заказ"), QStringLiteral("Возврат на склад"),
                                      QStringLiteral("Возврат поставщику")}));
    // The one item without work is never offered (always hidden).
    QCOMPARE(w.unavailableCommandNames(), QStringList{QStringLiteral("mnuDiet")});
    QVERIFY(!w.registry().isVisible(QStringLiteral("mnuDiet")));
    // Every action of the menus and toolbars is one of the named commands.
    QList<QAction *> actions = w.mainToolbar()->actions() + w.analysisToolbar()->actions();
    for (QMenu *menu : w.menuBar()->findChildren<QMenu *>())
        actions += menu->actions();
    const QStringList names = w.commandNames();
    for (QAction *a : actions) {
        if (a->isSeparator() || a->menu())
            continue;
        bool named = false;
        for (const QString &n : names)
            named = named || w.registry().action(n) == a;
        QVERIFY2(named || a->text().contains(QStringLiteral("Каскадом")) || a->text().contains(QStringLiteral("Мозаикой")),
                 qPrintable(a->text()));
    }
}

void TestShellMainWindow::servicesReachTheBars()
{
    shell::FrmMain w;
    core::setStatusText(QStringLiteral("Идет удаление строк..."));
    QCOMPARE(w.statusText(), QStringLiteral("Идет удаление строк..."));
    QVERIFY(!w.progressBar()->isVisibleTo(&w));
    core::showProgress(1, 40);
    core::setProgressValue(7);
    QVERIFY(w.progressBar()->isVisibleTo(&w));
    QCOMPARE(w.progressBar()->minimum(), 1);
    QCOMPARE(w.progressBar()->maximum(), 40);
    QCOMPARE(w.progressBar()->value(), 7);
    core::hideProgress();
    QVERIFY(!w.progressBar()->isVisibleTo(&w));
    QCOMPARE(core::mainWindow(), &w);
}

void TestShellMainWindow::shutdownStopsWhenChildCancels()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    auto *w = new shell::FrmMain;
    w->show();
    w->mainToolbar()->hide();
    auto *child = new ProtocolChild;
    child->refuseClose = true;
    int rowsSeenAtClose = -1;
    child->onClose = [&rowsSeenAtClose] { rowsSeenAtClose = shelltest::rows(QStringLiteral("menutr1")); };
    w->mdiArea()->addSubWindow(child)->show();

    QVERIFY(!w->close());
    QVERIFY(core::state().db());
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);

    child->refuseClose = false;
    QVERIFY(w->close());
    QCOMPARE(rowsSeenAtClose, 1);  // the child closed before the working tables were emptied
    QVERIFY(!core::state().db());
    QCOMPARE(settings::integer(QStringLiteral("Settings"), QStringLiteral("Toolbar1"), 1), 0);
    QCOMPARE(settings::integer(QStringLiteral("Settings"), QStringLiteral("Toolbar2"), 0), 1);
    delete w;
    auto db = dao::Database::open(m_dbPath);
    QVERIFY(db);
    for (const char *t : {"menutr1", "menutm1", "menutr_point1"})
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t)).toInt(), 0);
    db.reset();

    // The next window takes the toolbars as they were left.
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain again;
    QVERIFY(again.mainToolbar()->isHidden());
    QVERIFY(!again.analysisToolbar()->isHidden());
}

void TestShellMainWindow::shutdownClosesOtherWindows()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    auto *w = new shell::FrmMain;
    w->show();
    auto *outside = new ProtocolChild;  // a window of the program outside the main window
    outside->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ProtocolChild> watch(outside);
    outside->refuseClose = true;
    outside->show();
    QVERIFY(!w->close());
    QVERIFY(core::state().db());
    QCOMPARE(shelltest::rows(QStringLiteral("menutr1")), 1);
    outside->refuseClose = false;
    QVERIFY(w->close());
    QVERIFY(!core::state().db());
    QTRY_VERIFY(!watch);
    delete w;
}

// Before another file takes the database's place every window goes: one
// that opens another as it closes (the menu-requirement window its journal)
// has that one closed too, and a window kept hidden for later goes with the
// visible ones; a window that refuses stops it, and stays.
void TestShellMainWindow::databaseWindowsCloseUntilNoneIsLeft()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    w.show();
    auto addChild = [&w] {
        auto *child = new ProtocolChild;
        QMdiSubWindow *sub = w.mdiArea()->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return child;
    };
    ProtocolChild *opened = nullptr;
    QPointer<ProtocolChild> opener = addChild();
    opener->onClose = [&] {
        if (!opened)
            opened = addChild();
    };
    auto *hidden = new ProtocolChild;
    hidden->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ProtocolChild> kept(hidden);
    hidden->show();
    hidden->hide();

    QVERIFY(w.closeDatabaseWindows());
    QVERIFY(opened);  // the first opened it as it closed
    // Gone at once, before another database takes the place of this one.
    QVERIFY(!opener);
    QVERIFY(!kept);
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());

    QPointer<ProtocolChild> refusing = addChild();
    refusing->refuseClose = true;
    QVERIFY(!w.closeDatabaseWindows());
    QVERIFY(refusing);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    refusing->refuseClose = false;
}

void TestShellMainWindow::settingsDialogWritesEachKey()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    PromptScript script;
    QVariantList transition;
    core::registerCommand(core::CommandId::TransitionToCurrentLegalAct, [&transition](const core::CommandCall &call) {
        transition = call.arguments;
        return QVariant();
    });
    shell::FrmParameters dialog;
    core::ProgramOptions p = dialog.values();
    QCOMPARE(p.workingWeek, 1);
    QVERIFY(p.byMeals);
    p.roundingDigits = 2;
    p.portionQuantity = false;
    p.planMenuLocked = true;
    p.offerCardRecalc = false;
    p.requirementForm = 2;
    p.autoWriteOffOff = true;
    p.useNorms = false;
    p.legalAct = 4;
    p.warehouse = false;
    p.seasonal = true;
    p.markupOn = true;
    p.markupPercent = 12.5;
    p.vatOn = true;
    p.vatPercent = 20;
    p.workingWeek = 0;
    p.byMeals = false;
    dialog.setValues(p);
    QVERIFY(dialog.confirm());
    QCOMPARE(settings::text(QStringLiteral("Settings"), QStringLiteral("tochOkrugl")), QStringLiteral("2"));
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("tochOkrugl")), QStringLiteral("2"));
    QCOMPARE(core::options().roundingDigits, 2);
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("ChOdin")), QStringLiteral("0"));
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("zapretPlM")), QStringLiteral("1"));
    QCOMPARE(settings::text(QStringLiteral("User"), QStringLiteral("ispAvtRas")), QStringLiteral("0"));
    dao::Recordset rs = core::state().db()->snapshot(QStringLiteral("select * from INF"));
    QCOMPARE(rs.value(QStringLiteral("schab")).toInt(), 2);
    QCOMPARE(rs.value(QStringLiteral("AvtSpis")).toBool(), true);
    QCOMPARE(rs.value(QStringLiteral("norms")).toBool(), false);
    // A new legal act is recorded by the switch to it once that succeeded;
    // the stand-in switch here records nothing.
    QCOMPARE(rs.value(QStringLiteral("NewSanpin")).toInt(), 1);
    QCOMPARE(rs.value(QStringLiteral("VestSkl")).toBool(), false);
    QCOMPARE(rs.value(QStringLiteral("Sezonnost")).toBool(), true);
    QCOMPARE(rs.value(QStringLiteral("NACEN")).toBool(), true);
    QCOMPARE(rs.value(QStringLiteral("NACEN_PR")).toDouble(), 12.5);
    QCOMPARE(rs.value(QStringLiteral("NDS")).toBool(), true);
    QCOMPARE(rs.value(QStringLiteral("NDS_PR")).toDouble(), 20.0);
    QCOMPARE(rs.value(QStringLiteral("5week")).toInt(), 0);
    QCOMPARE(rs.value(QStringLiteral("eatings")).toBool(), false);
    QCOMPARE(transition, (QVariantList{4, true}));
    QVERIFY(script->records().isEmpty());

    // Reopened, the dialog shows what was saved.
    shell::FrmParameters again;
    QCOMPARE(again.values().markupPercent, 12.5);
    QCOMPARE(again.values().requirementForm, 2);
    QCOMPARE(again.roundingEdit()->text(), QStringLiteral("2"));
}

void TestShellMainWindow::settingsDialogRejectsBadRounding()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    PromptScript script;
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), QStringLiteral("3"));
    for (const char *bad : {"7", "-1", "2,5", "abc", ""}) {
        shell::FrmParameters dialog;
        dialog.roundingEdit()->setText(QString::fromLatin1(bad));
        QVERIFY2(!dialog.confirm(), bad);
        QCOMPARE(script->lastText(), QStringLiteral("Точность округления должна быть целым числом от 0 до 6."));
        QCOMPARE(settings::text(QStringLiteral("Settings"), QStringLiteral("tochOkrugl")), QStringLiteral("3"));
    }
    QVERIFY(!settings::contains(QStringLiteral("User"), QStringLiteral("ChOdin")));
}

// "Сервис" > "Параметры..." > OK with the dishes and the products open, the
// products in front: the products stay in front, the dishes behind.
void TestShellMainWindow::settingsDialogKeepsTheActiveWindow()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    PromptScript script;
    shell::FrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.runCommandByName(QStringLiteral("mnuCardRecipes")));
    QVERIFY(w.runCommandByName(QStringLiteral("mnuProducts")));
    QMdiSubWindow *products = w.mdiArea()->currentSubWindow();
    QVERIFY(products);
    QCOMPARE(products->property(core::KindProperty).toInt(), int(kind::Products));
    bool answered = false;
    QTimer::singleShot(0, this, [&answered] {
        auto *dialog = qobject_cast<shell::FrmParameters *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->activateWindow();  // as the window system does with a new dialog
        if (QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); })) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK, the default button
            answered = true;
        }
        dialog->reject();  // not closed by the key: the test fails below, without hanging
    });
    QVERIFY(w.runCommandByName(QStringLiteral("mnuToolsOptions")));
    QVERIFY(answered);
    QApplication::processEvents();
    QCOMPARE(w.mdiArea()->currentSubWindow(), products);
    QCOMPARE(w.activeChild(), products->widget());
    w.close();
}

void TestShellMainWindow::helperLinksRunCommands()
{
    const QString index = shell::ensureHelperPages();
    QVERIFY(QFileInfo::exists(index));
    QCOMPARE(shell::helperCommandOf(QUrl(QStringLiteral("cmd:mnuProducts"))), QStringLiteral("mnuProducts"));
    QVERIFY(shell::helperCommandOf(QUrl(QStringLiteral("page2.htm"))).isEmpty());
    QStringList ran;
    shell::HelperWindow helper([&ran](const QString &name) {
        ran << name;
        return true;
    });
    helper.followLink(QUrl(QStringLiteral("cmd:mnuToolsOptions")));
    QCOMPARE(ran, QStringList{QStringLiteral("mnuToolsOptions")});
}

// F1 finds the manual the program writes out: a PDF in the program folder,
// in Russian, with the roads a new user walks; a copy already there is kept.
void TestShellMainWindow::manualIsShippedWhereHelpLooks()
{
    PromptScript prompts;
    QVERIFY(!shell::openManual());
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("Не найден файл руководства пользователя")));

    const QString path = programfolder::file(shell::manualFileName());
    QVERIFY(shell::writeMissingManual(path));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 10000);
    pdf.close();
    const QString html = shell::manualHtml();
    for (const char *road : {"Приход продуктов", "Меню на день", "Меню-требование", "Печать", "Справочники", "Импорт"})
        QVERIFY2(html.contains(QStringLiteral("<h3>") + QString::fromUtf8(road)), road);

    prompts->clear();
    QVERIFY(shell::openManual());  // desktop opening is off in tests
    QVERIFY(prompts->texts().isEmpty());

    // The desktop's launcher finds no program for a PDF: F1 says where the manual lies.
    {
        QTemporaryDir bin;
        const QString handed = bin.filePath(QStringLiteral("handed"));
        QFile launcher(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit 3\n").arg(handed).toUtf8());
        launcher.close();
        launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + searchPath);
        programfolder::setDesktopOpening(true);
        const bool shown = shell::openManual();
        programfolder::setDesktopOpening(false);
        qputenv("PATH", searchPath);
        QVERIFY(!shown);
        // The launcher itself was asked, with the manual.
        QFile asked(handed);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(asked.readAll()), path);
        QCOMPARE(prompts->texts(), QStringList{programfolder::notOpenedText(path)});
        QVERIFY(prompts->lastText().contains(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    }

    QVERIFY(pdf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pdf.write("own copy");
    pdf.close();
    QVERIFY(shell::writeMissingManual(path));
    QCOMPARE(QFileInfo(path).size(), qint64(8));
}

// The manual names the menus as the program has them: every «menu» >
// «item» path it gives is in the main window's menus. The form of a
// menu-requirement's print is chosen where it says, among the forms it
// names, which are those the setting offers.
void TestShellMainWindow::manualNamesWhatTheProgramHas()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    const QString html = shell::manualHtml();
    auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    static const QRegularExpression path(QStringLiteral("«[^»]+»(?:\\s*&gt;\\s*«[^»]+»)+"));
    static const QRegularExpression name(QStringLiteral("«([^»]+)»"));
    int paths = 0;
    for (const QRegularExpressionMatch &m : path.globalMatch(html)) {
        QList<QAction *> level = w.menuBar()->actions();
        for (const QRegularExpressionMatch &step : name.globalMatch(m.captured())) {
            QAction *found = nullptr;
            for (QAction *a : std::as_const(level))
                if (plain(a->text()) == step.captured(1))
                    found = a;
            QVERIFY2(found, qPrintable(m.captured() + QStringLiteral(": no ") + step.captured(1)));
            level = found->menu() ? found->menu()->actions() : QList<QAction *>{};
        }
        ++paths;
    }
    QVERIFY(paths >= 5);

    QVERIFY(html.contains(QStringLiteral("«Сервис» &gt; «Параметры...» в поле «Печатная форма меню-требования»")));
    shell::FrmParameters parameters;
    QComboBox *forms = nullptr;
    for (QLabel *label : parameters.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Печатная форма меню-требования:"))
            forms = qobject_cast<QComboBox *>(label->buddy());
    QVERIFY(forms);
    QVERIFY(forms->count() > 0);
    for (int i = 0; i < forms->count(); ++i)
        QVERIFY2(html.contains(QStringLiteral("«") + forms->itemText(i) + QStringLiteral("»")),
                 qPrintable(forms->itemText(i)));
}

void TestShellMainWindow::windowsTakeTheRoomTheyNeed()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    {
        // No stored placement: the main window opens maximized.
        shell::FrmMain w;
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        w.show();
        QVERIFY(w.runCommandByName(QStringLiteral("mnuProducts")));
        QMdiSubWindow *first = w.mdiArea()->currentSubWindow();
        QVERIFY(first);
        first->showMaximized();
        // A window opened over a maximized one is maximized too.
        QVERIFY(w.runCommandByName(QStringLiteral("mnuNorms")));
        QMdiSubWindow *second = w.mdiArea()->currentSubWindow();
        QVERIFY(second && second != first);
        QVERIFY(second->isMaximized());
        // Ctrl+F4 closes the active child window.
        QAction *closeChild = w.registry().action(QStringLiteral("mnuWindowCloseChild"));
        QVERIFY(closeChild);
        QCOMPARE(closeChild->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        closeChild->trigger();
        QApplication::processEvents();
        int open = 0;
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
            open += sub->isVisible() ? 1 : 0;
        QCOMPARE(open, 1);
        w.close();
    }
}

void TestShellMainWindow::qtTextsAreRussianAndTheIconIsTheProgramsOwn()
{
    shell::setUpApplication(*QCoreApplication::instance());
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    // Calendars and date boxes are Russian whatever the system's locale.
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().standaloneMonthName(12), QStringLiteral("декабрь"));
    QCOMPARE(calendar.locale().standaloneDayName(1, QLocale::ShortFormat), QStringLiteral("пн"));
    QDateEdit date(QDate(2026, 12, 18));
    date.setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    QCOMPARE(date.text(), QStringLiteral("18 декабря 2026"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().pixmap(32).isNull());
    // The program's name is not added by the window system to captions that carry it already.
    QVERIFY(QGuiApplication::applicationDisplayName() != prompts::applicationTitle());
}

// The file dialogs ("Сохранение копии…", "Восстановление базы данных из
// копии") speak Russian whatever the system's locale: their captions, and the
// size and date of each file ("19.12.2026 07:09", not "19 Dec 2026" and
// "KiB").
void TestShellMainWindow::fileDialogsAreRussian()
{
    shell::setUpApplication(*QCoreApplication::instance());
    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("vlmr (копия).db")));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    copy.write(QByteArray(1536 * 1024, 'x'));
    QVERIFY(copy.setFileTime(QDateTime(QDate(2026, 12, 19), QTime(7, 9)), QFileDevice::FileModificationTime));
    copy.close();
    const auto dialog = core::makeFileDialog(nullptr, QStringLiteral("Восстановление базы данных из копии"),
                                             folder.path(), QStringLiteral("База данных (*.db)"), core::FileChoice::Open);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    const QTreeView *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(details);
    QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 1);
    const QModelIndex file = details->model()->index(0, 0, details->rootIndex());
    QTRY_COMPARE(file.siblingAtColumn(3).data().toString(), QStringLiteral("19.12.2026 07:09"));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList shown{file.siblingAtColumn(1).data().toString()};
    // A folder beside it: its type too.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Архив")));
    QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 2);
    for (int r = 0; r < 2; ++r) {
        const QModelIndex row = details->model()->index(r, 0, details->rootIndex());
        if (row.data().toString() == QStringLiteral("Архив"))
            shown << row.siblingAtColumn(2).data().toString();
    }
    for (int c = 0; c < 4; ++c)
        shown << details->model()->headerData(c, Qt::Horizontal).toString();
    for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        shown << dialog->findChild<QLabel *>(QString::fromLatin1(label))->text();
    for (const QString &text : shown)
        QVERIFY2(!text.isEmpty() && !text.contains(latin), qPrintable(shown.join(QStringLiteral(" | "))));
    QCOMPARE(shown.first(), QStringLiteral("1,5 МБ"));
    QCOMPARE(shown.at(1), QStringLiteral("Папка"));
    // The file's size, type and date are not cut short, and all are in view.
    for (int c = 1; c < 4; ++c) {
        const QString text = file.siblingAtColumn(c).data().toString();
        QVERIFY2(details->header()->sectionSize(c) >= details->fontMetrics().horizontalAdvance(text),
                 qPrintable(text));
    }
    QVERIFY(details->header()->length() <= details->viewport()->width());
    dialog->reject();
}

// A Russian system locale gives the C library a decimal comma, which the
// workbook writer would put into a workbook's XML; the program keeps the point there.
void TestShellMainWindow::cLibraryNumbersKeepThePoint()
{
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no Russian locale installed");
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
    shell::setUpApplication(*QCoreApplication::instance());
    char text[16];
    std::snprintf(text, sizeof text, "%g", 12.5);
    QCOMPARE(QByteArray(text), QByteArray("12.5"));
}

// The manual quotes the message every print ends with, saved and opened or
// saved and not opened: the program names the file either way.
void TestShellMainWindow::manualQuotesThePrintsMessage()
{
    QString text = shell::manualHtml();
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>"))).replace(QLatin1Char('\n'), QLatin1Char(' '));
    static const QRegularExpression quoted(QStringLiteral("«(Печатная форма [^»]*…[^»]*)»"));
    const QRegularExpressionMatch m = quoted.match(text);
    QVERIFY2(m.hasMatch(), "the manual does not quote the print's message");
    QStringList parts = m.captured(1).split(QStringLiteral("…"));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    const QString pattern = parts.join(QStringLiteral(".*"));
    const QRegularExpression message(QStringLiteral("^") + pattern);
    QVERIFY(message.isValid());
    for (const bool opened : {true, false}) {
        wb::SaveResult r;
        r.saved = true;
        r.opened = opened;
        r.path = m_env->filePath(QStringLiteral("Документы/Меню.xlsx"));
        r.fileName = QStringLiteral("Меню.xlsx");
        const QString said = wb::savedPrintText(r, QStringLiteral("\"Меню\" "));
        QVERIFY2(message.match(said).hasMatch(), qPrintable(said));
    }
    QVERIFY(!text.contains(QStringLiteral("не назначена, программа сообщит имя файла")));
}

// "Склад" > "Строки документов" names only the line tables that open in a
// window of their own; the lines of day menus, orders, write-offs and
// returns live in their documents.
void TestShellMainWindow::documentLinesOpenWindowsOfTheirOwn()
{
    shelltest::makeFixture(m_dbPath);
    shelltest::openAsCurrent(m_dbPath);
    shell::FrmMain w;
    QMenu *lines = w.registry().menu(QStringLiteral("mnuDocLines"));
    QVERIFY(lines);
    QStringList items;
    for (QAction *a : lines->actions())
        if (!a->isSeparator())
            items << a->text().remove(QLatin1Char('&'));
    QCOMPARE(items, QStringList({core::WindowCaptions(core::kind::NormLines) + QStringLiteral(" (строки документов)")}));
}

QTEST_MAIN(TestShellMainWindow)
#include "tst_shell_mainwindow.moc"
