/*
 * Builds the main window and routes its commands. A command made by addCommand() is kept under its
 * name in m_registry and m_commands, and its trigger goes to dispatch(), which prefers a module's
 * command of the same name. Menus are built before toolbars and placement, because those look up
 * actions by name. Commands that exchange the database file close the windows first, call a
 * function of dbcommands.h, and end in afterDatabaseSwitch(), which sets the menus by the database
 * then open. The window is also the host through which status text, progress and menu states are
 * shown.
 */
#include "shell/frmmain.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "core/widgets/qtprompts.h"
#include "core/widgets/filedialogs.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/about.h"
#include "shell/dbcommands.h"
#include "shell/foodsafety.h"
#include "shell/frmparameters.h"
#include "shell/frmsupport.h"
#include "shell/helperwindow.h"
#include "shell/password.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

namespace shell {

namespace kind = core::kind;

namespace {

// The settings section shared by restorePlacement() and savePlacement(); the key names in the two
// must stay the same, or a stored value is not found again.
const QString Settings = QStringLiteral("Settings");

// A static inside a function is made on first use, so setFileChooser() may be called before any
// main window exists. While the chooser is empty, choose() shows the ordinary file dialog.
FrmMain::FileChooser &fileChooser()
{
    static FrmMain::FileChooser chooser;
    return chooser;
}

const QString DatabaseFilter = QStringLiteral("База данных (*.db);;Все файлы (*)");

// The reference books by group: (menu item name, window kind).
struct KindItem {
    // Read with fromLatin1 in addKindCommands(), so it has to stay plain ASCII. It becomes the key
    // of the command and therefore must not occur twice among the commands.
    const char *name;
    int kind;
};

// The rows become menu items in the order they stand here.
const KindItem DishBooks[] = {{"mnuTypeMeal", kind::DishCategories}, {"mnuTypeCulinary", kind::CulinaryTypes},
                              {"mnuCardRecipes", kind::Dishes}, {"mnuTechCards", kind::TechCards},
                              {"mnuRecipes", kind::Recipes}, {"mnuOutput", kind::Outputs},
                              {"mnuSobBlud", kind::DishVolume}, {"mnuReceptur", kind::RecipeCollections},
                              {"mnuSezon", kind::SeasonalLosses}};
const KindItem ProductBooks[] = {{"mnuProducts", kind::Products}, {"mnuProductGroup", kind::ProductGroups},
                                 {"mnuEdIzmer", kind::Units}, {"mnuVitamin", kind::Vitamins},
                                 {"mnuVitaminQuantity", kind::VitaminContents},
                                 {"mnuReplace", kind::Substitutes}};
const KindItem FeedingBooks[] = {{"mnuTypeEating", kind::ConsumerTypes}, {"mnuEating", kind::Meals},
                                 {"mnuQuantityEating", kind::ConsumerCounts}, {"mnuTypeMenu", kind::MenuTypes},
                                 {"mnuDays", kind::PlannedDays}, {"mnuNorms", kind::Norms},
                                 {"mnuFNorms", kind::PhysiologicalNorms},
                                 {"mnuRaspsCall", kind::NutrientDistribution},
                                 {"mnuPlStoim", kind::FixedPlanCosts}};
// mnuUsers, mnuVidZhir and mnuTipZhar are built like the others, but hideUnusedCommands() keeps
// them out of sight.
const KindItem OtherBooks[] = {{"mnuSupplier", kind::Suppliers}, {"mnuValuta", kind::Currencies},
                               {"mnuRoom", kind::Rooms}, {"mnuOborud", kind::Equipment},
                               {"mnuUsers", kind::Users}, {"mnuVidZhir", kind::FryingFats},
                               {"mnuTipZhar", kind::FryingEquipmentTypes}};
const KindItem WarehouseOperations[] = {{"mnuPrihod", kind::Receipts}, {"mnuRashod", kind::Expense},
                                        {"mnuSpisanie", kind::WriteOffs}, {"mnuZakaz", kind::Orders},
                                        {"mnuVozvrat", kind::ReturnsToStorage},
                                        {"mnuVozvratPost", kind::SupplierReturns}};
// The line tables that open in a window of their own: the norms' meal lines,
// whose list edits them in the norm-line editor. The lines of day menus,
// orders, write-offs and returns are kept and edited in their documents'
// windows; as lists of their own they showed bare ids or no columns at all.
const KindItem DocumentLines[] = {{"mnuNormsPoint", kind::NormLines}};
// Day menus and requirements stand in the plan menu as well, there as mnuDayMenuPlan and
// mnuMenuTrPlan: with the same name twice, the later command would replace the earlier one in
// m_commands.
const KindItem Journals[] = {{"mnuDayMenu", kind::DayMenus}, {"mnuMenuTr", kind::Requirements},
                             {"mnuVitaminReport", kind::VitaminJournal}, {"mnuUchZhir", kind::FryingFatUse}};

}  // namespace

void FrmMain::setFileChooser(FileChooser chooser)
{
    // The chooser holds for the whole process, not for one window; setting an empty one brings the
    // file dialog back.
    fileChooser() = std::move(chooser);
}

FrmMain::FrmMain(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    core::state().MainWindowReady = true;
    setObjectName(QStringLiteral("frmMain"));
    // Closing only hides the window; the object remains until its owner destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The order is needed: buildToolbars() connects the bars to mnuViewToolbar and
    // mnuViewToolbar2, which buildMenus() makes, and restorePlacement() further down uses the
    // bars, the status bar and their menu items without checking for null.
    buildMenus();
    buildToolbars();
    buildStatusBar();
    core::setMdiArea(m_mdi);
    // Set only after buildStatusBar(), because statusTextChanged() and progressChanged() write to
    // m_status and m_progress as soon as the window is the host.
    core::setMainWindowHost(this);
    prompts::setParentWindow(this);

    setWindowTitle(prompts::applicationTitle());
    restorePlacement();
    // Without a database this hides and disables everything collected in m_databaseNames while the
    // menus and toolbars were built.
    SetDatabaseMenus(core::state().db() != nullptr);
    for (const char *folder : {"Архив", "Документы", "Импорт", "Экспорт"})
        programfolder::subfolder(QString::fromUtf8(folder));
    // At the SetDatabaseMenus() call above the list of hidden items was not filled yet, so that
    // call may have shown some of them. They are hidden here, and from now on the list keeps them
    // hidden.
    hideUnusedCommands();
    runDatabaseSteps();
    SetDefaultCollectionName();
    core::LogAction(QStringLiteral("Открыто главное окно"));
    core::setStatusText(QStringLiteral("Готово"));
}

FrmMain::~FrmMain()
{
    // The host and the area are cleared only while they are still this window's, so that
    // destroying an older window does not cut off a newer one that has taken its place.
    if (core::mainWindowHost() == this)
        core::setMainWindowHost(nullptr);
    if (core::mdiArea() == m_mdi)
        core::setMdiArea(nullptr);
    prompts::setParentWindow(nullptr);
}

// --- Building ---------------------------------------------------------------

QMenu *FrmMain::addMenu(QMenu *parent, const QString &name, const QString &caption, bool needsDatabase)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m_registry.addMenu(name, menu);
    // SetDatabaseMenus() shows and enables the names in this set together; addCommand() adds to
    // the same set.
    if (needsDatabase)
        m_databaseNames.insert(name);
    return menu;
}

// Makes the action, registers it under name, and stores caption, function and database need in
// m_commands. The trigger carries only the name, and dispatch() looks up what to run at that
// moment, so a module may register its own command after the menus are built. An empty run is
// allowed: unless a module provides the name, dispatch() then answers with the notice that the
// command is unavailable.
QAction *FrmMain::addCommand(QMenu *menu, const QString &name, const QString &caption, std::function<void()> run,
                             bool needsDatabase, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);  // within the main window and its child windows
    if (menu)
        menu->addAction(action);
    else
        addAction(action);  // toolbar buttons keep their shortcuts through the window
    m_registry.addAction(name, action);
    m_commands.insert(name, {caption, std::move(run), needsDatabase});
    if (needsDatabase)
        m_databaseNames.insert(name);
    connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
    return action;
}

QAction *FrmMain::addKindCommand(QMenu *menu, const QString &name, int kind)
{
    QString caption = core::WindowCaptions(kind);
    // The parameter kind does not get in the way of the namespace alias: in front of :: the
    // compiler looks only for namespaces, types and templates, so kind::NormLines still names the
    // constant.
    if (kind == kind::NormLines)
        caption += QStringLiteral(" (строки документов)");
    return addCommand(menu, name, caption, [this, kind] { openKind(kind); }, true);
}

// A template, so that the array arrives with its length and the range-for can walk it; passed as a
// pointer it would lose its length.
template <typename Items>
void FrmMain::addKindCommands(QMenu *menu, const Items &items)
{
    for (const KindItem &item : items)
        addKindCommand(menu, QString::fromLatin1(item.name), item.kind);
}

// The menu bar's menus from left to right, then the two hidden ones.
void FrmMain::buildMenus()
{
    // Each of these functions adds its menu at the end of the menu bar, so moving a call moves the
    // menu.
    buildFileMenu();
    // Ctrl+F4 closes the active child window, wherever the focus is.
    addCommand(nullptr, QStringLiteral("mnuWindowCloseChild"), QStringLiteral("Закрыть окно"),
               [this] { m_mdi->closeActiveSubWindow(); }, false, QKeySequence(Qt::CTRL | Qt::Key_F4));
    buildEditMenu();
    buildViewMenu();
    buildBooksMenu();
    buildPlanMenu();
    buildStockMenu();
    // "Журналы"
    addKindCommands(addMenu(nullptr, QStringLiteral("mnuJournals"), QStringLiteral("&Журналы"), true), Journals);
    buildReportsMenu();
    buildServiceMenu();
    buildWindowMenu();
    buildHelpMenu();
    buildActionMenus();
}

// "Файл": the database file's commands, the organisation's data, printing and exit.
void FrmMain::buildFileMenu()
{
    QMenu *file = addMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&Файл"), false);
    addCommand(file, QStringLiteral("mnuFileCr"), QStringLiteral("Создать базу данных..."), [this] { fileNew(); }, false);
    addCommand(file, QStringLiteral("mnuFileOpen"), QStringLiteral("Открыть базу данных..."), [this] { fileOpen(); }, false);
    addCommand(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Сохранить копию базы данных..."),
               [this] { fileSaveCopy(); }, true);
    addCommand(file, QStringLiteral("mnuFileArchive"), QStringLiteral("Архивировать базу данных"),
               [this] { fileArchive(); }, true);
    addCommand(file, QStringLiteral("mnuFileRestore"), QStringLiteral("Восстановить базу данных из копии..."),
               [this] { fileRestore(); }, true);
    addCommand(file, QStringLiteral("mnuFileCompact"), QStringLiteral("Сжать базу данных"), [this] { fileCompact(); }, true);
    file->addSeparator();
    addCommand(file, QStringLiteral("mnuUchr"), QStringLiteral("Организация"),
               [this] { rowEditorOnInf(kind::Organisation, QStringLiteral("mnuUchr"), QStringLiteral("Открытие окна Данные организации")); }, true);
    // Printing is left to the active child window, which receives bPrint_Click; the toolbar button
    // keyPrint sends the same command.
    addCommand(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Печать..."),
               [this] { childCommand(QStringLiteral("bPrint_Click")); }, false, QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    // close() leads to closeEvent(), so leaving by the menu can be refused by an open window just
    // as with the window's own close button.
    addCommand(file, QStringLiteral("mnuFileExit"), QStringLiteral("Выход"), [this] { close(); }, false);
}

// "Правка": the two searches, off until a window that searches is active.
void FrmMain::buildEditMenu()
{
    QMenu *edit = addMenu(nullptr, QStringLiteral("mnuEdit"), QStringLiteral("&Правка"), false);
    // The search runs a module's command of the item's name when one is
    // registered (dispatch), else the active window's own search; an item
    // that reaches neither says so instead of doing nothing.
    auto search = [this](const QString &name) {
        // invokeChildCommand() answers whether the active window took the command; on false the
        // status bar names the menu item that was chosen.
        if (!core::invokeChildCommand(activeChild(), QStringLiteral("поиск")))
            notAvailable(name);
    };
    addCommand(edit, QStringLiteral("mnuPoisk"), QStringLiteral("Найти..."),
               [search] { search(QStringLiteral("mnuPoisk")); }, false, QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(edit, QStringLiteral("mnuPoiskd"), QStringLiteral("Найти далее..."),
               [search] { search(QStringLiteral("mnuPoiskd")); }, false, QKeySequence(Qt::Key_F3));
    // The shortcut of a disabled action does not fire, so Ctrl+F and F3 are off together with the
    // items. They come on through applyCommandEnabled().
    m_registry.setEnabled(QStringLiteral("mnuPoisk"), false);
    m_registry.setEnabled(QStringLiteral("mnuPoiskd"), false);
}

// "Вид": the toolbars and the status bar shown or hidden, and the refresh of the active window.
void FrmMain::buildViewMenu()
{
    QMenu *view = addMenu(nullptr, QStringLiteral("mnuView"), QStringLiteral("&Вид"), false);
    // The bar is looked up when the item is triggered, not now: buildToolbars() has not run yet. A
    // checkable action changes its mark before it emits triggered, so isChecked() already gives
    // the new state.
    addCommand(view, QStringLiteral("mnuViewToolbar"), QStringLiteral("Панель инструментов"), [this] {
        m_toolbar1->setVisible(m_registry.action(QStringLiteral("mnuViewToolbar"))->isChecked());
    }, false)->setCheckable(true);
    addCommand(view, QStringLiteral("mnuViewToolbar2"), QStringLiteral("Панель анализа"), [this] {
        m_toolbar2->setVisible(m_registry.action(QStringLiteral("mnuViewToolbar2"))->isChecked());
    }, false)->setCheckable(true);
    addCommand(view, QStringLiteral("mnuViewStatusBar"), QStringLiteral("Строка состояния"), [this] {
        statusBar()->setVisible(m_registry.action(QStringLiteral("mnuViewStatusBar"))->isChecked());
    }, false)->setCheckable(true);
    view->addSeparator();
    addCommand(view, QStringLiteral("mnuViewRefresh"), QStringLiteral("Обновить"),
               [this] { childCommand(QStringLiteral("ref")); }, false, QKeySequence(Qt::Key_F5));
}

// "Справочники": the reference books by group, with a new card and a new product.
void FrmMain::buildBooksMenu()
{
    QMenu *books = addMenu(nullptr, QStringLiteral("mnuSpr"), QStringLiteral("&Справочники"), true);
    QMenu *dishes = addMenu(books, QStringLiteral("mnuSprDishes"), QStringLiteral("Блюда и рецептуры"), true);
    addKindCommands(dishes, DishBooks);
    dishes->addSeparator();
    addCommand(dishes, QStringLiteral("mnuNewCard"), QStringLiteral("Добавить технологическую карту"), [this] {
        openKind(core::kind::CardEditor);
    }, true);
    QMenu *products = addMenu(books, QStringLiteral("mnuSprProducts"), QStringLiteral("Продукты"), true);
    addKindCommands(products, ProductBooks);
    products->addSeparator();
    addCommand(products, QStringLiteral("mnuNewProduct"), QStringLiteral("Новый продукт..."), [this] {
        openKind(core::kind::ProductEditor);
    }, true);
    addKindCommands(addMenu(books, QStringLiteral("mnuSprFeeding"), QStringLiteral("Питание"), true), FeedingBooks);
    books->addSeparator();
    addKindCommands(books, OtherBooks);
    // The empty braces make an empty std::function, so only a module's command named mnuDiet could
    // run here. The item is on the list of hideUnusedCommands().
    addCommand(books, QStringLiteral("mnuDiet"), QStringLiteral("Диеты блюд"), {}, true);
}

// "План-меню": the plan-menu, the day menus and the menu-requirements.
void FrmMain::buildPlanMenu()
{
    QMenu *plan = addMenu(nullptr, QStringLiteral("mnuPlan"), QStringLiteral("П&лан-меню"), true);
    addKindCommand(plan, QStringLiteral("mnuPlanMenu"), kind::PlanMenu);
    addKindCommand(plan, QStringLiteral("mnuDayMenuPlan"), kind::DayMenus);
    addKindCommand(plan, QStringLiteral("mnuMenuTrPlan"), kind::Requirements);
}

// "Склад", shown by INF.VestSkl: operations, stock, storages, auto-order, document lines, statements.
void FrmMain::buildStockMenu()
{
    QMenu *stock = addMenu(nullptr, QStringLiteral("mnuSklad"), QStringLiteral("С&клад"), true);
    addKindCommands(addMenu(stock, QStringLiteral("mnuOper"), QStringLiteral("Операции"), true), WarehouseOperations);
    addKindCommand(stock, QStringLiteral("mnuOstatki"), kind::StockLots);
    addKindCommand(stock, QStringLiteral("mnuStorages"), kind::Storages);
    stock->addSeparator();
    // The log entry is written before the command is looked up, so it records that the settings
    // were asked for.
    addCommand(stock, QStringLiteral("mnuAvtPrich"), QStringLiteral("Параметры авто&заказа"), [this] {
        core::LogAction(QStringLiteral("Открытие параметров заказа"));
        runRegistered(core::CommandId::AutoOrderSettings, QStringLiteral("mnuAvtPrich"));
    }, true);
    addKindCommands(addMenu(stock, QStringLiteral("mnuDocLines"), QStringLiteral("Строки документов"), true), DocumentLines);
    QMenu *statements = addMenu(stock, QStringLiteral("mnuVedom"), QStringLiteral("Ведомости"), true);
    // The captions are Cyrillic and go through fromUtf8, while the names are plain ASCII and go
    // through fromLatin1.
    const struct {
        const char *name;
        const char *caption;
        core::CommandId id;
    } statementItems[] = {
        {"mnuOborot", "Оборотная ведомость", core::CommandId::PrintTurnoverStatement},
        {"mnuOborotGr", "Оборотная ведомость по группам продуктов", core::CommandId::PrintTurnoverByGroups},
        {"mnuOborotSkl", "Оборотная ведомость по складам", core::CommandId::PrintTurnoverByStorages},
        {"mnuKartTov", "Карточка учета товара", core::CommandId::PrintStockCard},
    };
    for (const auto &item : statementItems) {
        // Name and id are copied into locals and captured by value, because the table lives on the
        // stack of this function and is gone by the time an item is clicked.
        const QString name = QString::fromLatin1(item.name);
        const core::CommandId id = item.id;
        addCommand(statements, name, QString::fromUtf8(item.caption), [this, id, name] { runRegistered(id, name); },
                   true);
    }
    // applyOptionMenus() shows or hides these by the warehouse option. Hiding mnuSklad takes the
    // whole menu with it; the two keys are toolbar buttons that buildToolbars() makes later, which
    // is no matter here, as only their names are stored.
    m_warehouseNames << QStringLiteral("mnuSklad") << QStringLiteral("keyPrihod") << QStringLiteral("keyOstatki");
}

// "Отчеты": the plan-menu analyses and the product calculation.
void FrmMain::buildReportsMenu()
{
    QMenu *reports = addMenu(nullptr, QStringLiteral("mnuReports"), QStringLiteral("&Отчеты"), true);
    QMenu *analyses = addMenu(reports, QStringLiteral("mnuAnAll"), QStringLiteral("Анализ план-меню"), true);
    addCommand(analyses, QStringLiteral("mnuPM"), QStringLiteral("Анализ плана-меню на соответствие нормам питания"),
               [this] { runRegistered(core::CommandId::AnalysePlanMenuNorms, QStringLiteral("mnuPM")); }, true);
    addCommand(analyses, QStringLiteral("mnuPMPovtor"), QStringLiteral("Анализ плана-меню на повтор блюд в разрезе 3х дней"),
               [this] { runRegistered(core::CommandId::AnalysePlanMenuRepeats, QStringLiteral("mnuPMPovtor")); }, true);
    addCommand(analyses, QStringLiteral("mnuAnKall"),
               QStringLiteral("Анализ распределения пищевых веществ и энергии плана-меню"),
               [this] { runRegistered(core::CommandId::AnalysePlanMenuDistribution, QStringLiteral("mnuAnKall")); }, true);
    addCommand(analyses, QStringLiteral("mnuAnProdCard"), QStringLiteral("Анализ продуктов в разрезе блюд плана-меню"),
               [this] {
                   // Set before the analysis starts, so that it can be read while the analysis
                   // runs; when no module provides the command, notAvailable() writes its own text
                   // over it.
                   core::setStatusText(QStringLiteral("Идет анализ плана-меню..."));
                   runRegistered(core::CommandId::AnalysePlanMenuProducts, QStringLiteral("mnuAnProdCard"));
               }, true);
    // The calculation works on a day menu the user chooses (the journal's selected one, or from a list).
    addCommand(reports, QStringLiteral("mnuRaschet"), core::WindowCaptions(kind::ProductCalculation),
               [this] { runRegistered(core::CommandId::ProductCalculation, QStringLiteral("mnuRaschet")); }, true);
}

// "Сервис": settings, the legal act, food-safety documents, the password, support and database care.
void FrmMain::buildServiceMenu()
{
    QMenu *service = addMenu(nullptr, QStringLiteral("mnuService"), QStringLiteral("С&ервис"), false);
    addCommand(service, QStringLiteral("mnuToolsOptions"), QStringLiteral("Параметры..."), [this] { serviceOptions(); },
               false);
    addCommand(service, QStringLiteral("mnuPrintParams"), core::WindowCaptions(kind::PrintOptions),
               [this] { rowEditorOnInf(kind::PrintOptions, QStringLiteral("mnuPrintParams"), QStringLiteral("Открытие окна Параметры печати")); }, true);
    addCommand(service, QStringLiteral("mnuNewSanPiN"), QStringLiteral("Переход на действующий правовой акт"),
               [this] { serviceLegalAct(); }, true);
    addCommand(service, QStringLiteral("mnuHACCP"), QStringLiteral("Документы ХАССП..."), [this] { showFoodSafety(); },
               true);
    addCommand(service, QStringLiteral("mnuSetPassword"), QStringLiteral("Пароль на запуск программы..."),
               [this] { serviceSetPassword(); }, false);
    service->addSeparator();
    addCommand(service, QStringLiteral("mnuSupport"), QStringLiteral("Письмо в техническую поддержку..."),
               [this] { supportLetter(false); }, false);
    addCommand(service, QStringLiteral("mnuSendDB"), QStringLiteral("&Вложить в письмо базу данных"),
               [this] { supportLetter(true); }, true);
    addCommand(service, QStringLiteral("mnuNevDB"), QStringLiteral("Переход на новую &базу данных"),
               [this] { serviceMove(); }, true);
    addCommand(service, QStringLiteral("mnuCheckDB"), QStringLiteral("Проверить базу данных"), [this] { serviceCheck(); },
               true);
}

// "Окно": cascade, tile and the open child windows, listed anew each time it opens.
void FrmMain::buildWindowMenu()
{
    m_windowMenu = addMenu(nullptr, QStringLiteral("mnuWindow"), QStringLiteral("&Окно"), false);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &FrmMain::rebuildWindowMenu);
    // This first filling puts mnuWindowCascade and mnuWindowTile into the registry, so they can be
    // found by name before the menu has ever been opened.
    rebuildWindowMenu();
}

// "Помощь": the manual, the helper and "О программе...".
void FrmMain::buildHelpMenu()
{
    QMenu *help = addMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("П&омощь"), false);
    addCommand(help, QStringLiteral("mnuHelpManual"), QStringLiteral("&Руководство пользователя"), [] { shell::openManual(); },
               false, QKeySequence(Qt::Key_F1));
    addCommand(help, QStringLiteral("mnuHelper"), QStringLiteral("Помощник"), [this] { showHelper(); }, false);
    addCommand(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("О программе..."), [this] { showAbout(this); }, false);
}

// The two "Действия" menus, hidden in the menu bar: context menus of the
// list windows and of the plan-menu. Each item runs the active window's
// toolbar command of a fixed key.
void FrmMain::buildActionMenus()
{
    // The action is returned so that a caller can hide or disable it at once. The key travels as
    // the argument of Toolbar1_ButtonClick, so a choice here reaches the child window as a press
    // of that toolbar button would.
    auto toolbarItem = [this](QMenu *menu, const char *name, const char *caption, const char *key) {
        const QString k = QString::fromLatin1(key);
        return addCommand(menu, QString::fromLatin1(name), QString::fromUtf8(caption),
                          [this, k] { childCommand(QStringLiteral("Toolbar1_ButtonClick"), k); }, false);
    };
    QMenu *actions = addMenu(nullptr, QStringLiteral("mnuDeySpr"), QStringLiteral("Действия"), false);
    toolbarItem(actions, "mnuDS0", "Открыть рецептуру", "keyFind");
    // A separator is an action as well; with a name of its own it can be shown or hidden along
    // with the items next to it.
    m_registry.addAction(QStringLiteral("mnuDS00"), actions->addSeparator());
    toolbarItem(actions, "mnuDS1", "Новая строка", "keyAdd");
    toolbarItem(actions, "mnuDS2", "Изменить (открыть)", "keyEdit");
    toolbarItem(actions, "mnuDS3", "Копировать строку", "keyCopy");
    toolbarItem(actions, "mnuDS4", "Удалить строку", "keyDel");
    // The norms list only: the selected norm in the document window.
    toolbarItem(actions, "mnuDSNormDoc", "Открыть в окне документа", "keyNormDoc")->setVisible(false);
    // Only the entry in the menu bar is hidden. The menu itself stays usable, and popupMenu()
    // opens it by its registered name.
    actions->menuAction()->setVisible(false);
    QMenu *planActions = addMenu(nullptr, QStringLiteral("keyAct"), QStringLiteral("Действия"), false);
    toolbarItem(planActions, "mnuOpenPM", "Открыть рецептуру", "keyFind");
    m_registry.addAction(QStringLiteral("mnuS0PM"), planActions->addSeparator());
    toolbarItem(planActions, "keyAddPM", "Добавить блюдо", "keyAdd");
    toolbarItem(planActions, "mnuEditPM", "Изменить блюдо", "keyEdit");
    toolbarItem(planActions, "mnuDelPM", "Удалить", "keyDel");
    m_registry.addAction(QStringLiteral("keySeparPM"), planActions->addSeparator());
    toolbarItem(planActions, "mnuCopyPM", "Копировать", "keyCopy");
    toolbarItem(planActions, "mnuCutPM", "Вырезать", "keyCut")->setEnabled(false);
    toolbarItem(planActions, "mnuPastePM", "Вставить", "keyPaste");
    planActions->menuAction()->setVisible(false);
}

void FrmMain::buildToolbars()
{
    m_toolbar1 = addToolBar(QStringLiteral("Панель инструментов"));
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A toolbar button is a command of its own, made without a menu, so its enabled state is
    // separate from that of the menu item doing the same work; applyOptionMenus() therefore sets
    // mnuPM and keyPl one by one.
    auto key = [this](QToolBar *bar, const char *name, const QString &caption, std::function<void()> run, bool db) {
        QAction *a = addCommand(nullptr, QString::fromLatin1(name), caption, std::move(run), db);
        bar->addAction(a);
        return a;
    };
    auto kindKey = [&](const char *name, int kind, const QString &caption) {
        key(m_toolbar1, name, caption, [this, kind] { openKind(kind); }, true);
    };
    kindKey("keyProducts", kind::Products, core::WindowCaptions(kind::Products));
    kindKey("keyDishes", kind::Dishes, core::WindowCaptions(kind::Dishes));
    kindKey("keyPlanMenu", kind::PlanMenu, core::WindowCaptions(kind::PlanMenu));
    kindKey("keyDayMenu", kind::DayMenus, QStringLiteral("Меню на день"));
    kindKey("keyMenuTr", kind::Requirements, QStringLiteral("Меню-требования"));
    kindKey("keyPrihod", kind::Receipts, core::WindowCaptions(kind::Receipts));
    kindKey("keyOstatki", kind::StockLots, QStringLiteral("Остатки"));
    m_toolbar1->addSeparator();
    key(m_toolbar1, "keyRefresh", QStringLiteral("Обновить"), [this] { childCommand(QStringLiteral("ref")); }, false);
    key(m_toolbar1, "keyPrint", QStringLiteral("Печать"), [this] { childCommand(QStringLiteral("bPrint_Click")); }, false);

    m_toolbar2 = addToolBar(QStringLiteral("Панель анализа"));
    m_toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The three analysis buttons pass on the name of the menu item instead of running the analysis
    // themselves. A module's command registered as mnuPM, for example, then answers for the button
    // too.
    key(m_toolbar2, "keyPl", QStringLiteral("Анализ ПМ"), [this] { dispatch(QStringLiteral("mnuPM")); }, true)
        ->setToolTip(QStringLiteral("Анализ плана-меню на соответствие нормам питания"));
    key(m_toolbar2, "keyPlAn", QStringLiteral("Распределение"), [this] { dispatch(QStringLiteral("mnuAnKall")); }, true)
        ->setToolTip(QStringLiteral("Анализ распределения пищевых веществ и энергии плана-меню"));
    key(m_toolbar2, "keyPlAnPov", QStringLiteral("Повтор блюд"), [this] { dispatch(QStringLiteral("mnuPMPovtor")); }, true)
        ->setToolTip(QStringLiteral("Анализ плана-меню на повтор блюд в разрезе 3х дней"));
    for (auto [bar, name] : {std::pair{m_toolbar1, "mnuViewToolbar"}, std::pair{m_toolbar2, "mnuViewToolbar2"}}) {
        QAction *item = m_registry.action(QString::fromLatin1(name));
        // visibilityChanged also comes when the whole window goes out of sight, so its value is
        // not used: isHidden() tells whether the bar itself was hidden, and a minimised window is
        // passed over. setChecked() does not emit triggered, so the mark does not run the menu
        // command in return.
        connect(bar, &QToolBar::visibilityChanged, item, [bar, item] {
            if (!bar->window()->isMinimized())
                item->setChecked(!bar->isHidden());
        });
    }
}

void FrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("Status"));
    // The stretch of 1 gives the status text all the width the progress bar leaves.
    bar->addWidget(m_status, 1);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setMaximumWidth(260);
    m_progress->setVisible(false);
    // Permanent widgets sit at the right end and are not covered by the status bar's temporary
    // messages.
    bar->addPermanentWidget(m_progress);
}

void FrmMain::rebuildWindowMenu()
{
    // clear() deletes the actions the menu owns, so cascade and tile are made anew and registered
    // again below; otherwise their names would still stand for the deleted ones.
    m_windowMenu->clear();
    QAction *cascade = m_windowMenu->addAction(QStringLiteral("Каскадом"), m_mdi, &QMdiArea::cascadeSubWindows);
    QAction *tile = m_windowMenu->addAction(QStringLiteral("Мозаикой"), m_mdi, &QMdiArea::tileSubWindows);
    m_registry.addAction(QStringLiteral("mnuWindowCascade"), cascade);
    m_registry.addAction(QStringLiteral("mnuWindowTile"), tile);
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        // The numbers follow the order in which the windows were created, the default order of
        // subWindowList(): the first window, titled "Продукты" say, is listed as "1 Продукты".
        QAction *a = m_windowMenu->addAction(QString::number(++n) + QStringLiteral(" ") + sub->windowTitle());
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        // The entry holds a plain pointer to the child window. It serves for one opening of the
        // menu, since the next aboutToShow rebuilds the list from the windows then present.
        connect(a, &QAction::triggered, m_mdi, [this, sub] { m_mdi->setActiveSubWindow(sub); });
    }
}

// --- Commands by name ---------------------------------------------------------

// A module may provide a menu item of the same name as a registered
// command (mnuHelpManual); it wins over the main window's own.
static std::optional<core::CommandId> providedCommand(const QString &name)
{
    // A name can belong to a known command id for which no module has registered a handler. That
    // counts as not provided, so dispatch() falls back on the window's own function.
    const std::optional<core::CommandId> id = core::commandByName(name);
    return id && core::hasCommand(*id) ? id : std::nullopt;
}

// Runs a command by its name, trying a module's command first, then the function in m_commands,
// then the notice that it is unavailable. Whether the action is enabled is not asked here;
// runCommandByName() does so for names that have an action.
void FrmMain::dispatch(const QString &name)
{
    // A failure of the database the command meets is said, naming the command.
    const QString failed = QStringLiteral("Команда \"") + captionOf(name) + QStringLiteral("\" не выполнена до конца");
    if (const std::optional<core::CommandId> id = providedCommand(name)) {
        core::runReporting(failed, [&] { core::runCommand(*id); });
        return;
    }
    const auto it = m_commands.constFind(name);
    if (it != m_commands.cend() && it->run) {
        // The function is copied out first, so that nothing here depends on the entry in
        // m_commands while the command runs.
        const auto run = it->run;
        core::runReporting(failed, run);
        return;
    }
    notAvailable(name);
}

QString FrmMain::captionOf(const QString &name) const
{
    // A name not in m_commands gives an empty caption. The ampersands mark menu access keys and
    // are taken out for messages: "Параметры авто&заказа" becomes "Параметры автозаказа".
    QString caption = m_commands.value(name).caption;
    caption.remove(QLatin1Char('&'));
    return caption;
}

void FrmMain::notAvailable(const QString &name)
{
    core::setStatusText(QStringLiteral("Команда \"") + captionOf(name) + QStringLiteral("\" пока недоступна."));
}

void FrmMain::runRegistered(core::CommandId command, const QString &menuName)
{
    // runCommand() reports through found whether anything was registered for the id. menuName
    // serves only the notice, which shows the caption stored under it.
    bool found = false;
    core::runCommand(command, core::CommandCall{}, &found);
    if (!found)
        notAvailable(menuName);
}

// True means that the name is known, not that the command has run: a disabled action is left alone
// and still answers true. The helper window runs its commands through this function.
bool FrmMain::runCommandByName(const QString &name)
{
    QAction *action = m_registry.action(name);
    if (!action && !m_commands.contains(name) && !providedCommand(name))
        return false;
    if (action) {
        if (action->isEnabled())
            action->trigger();
        return true;
    }
    // A name that a module provides without a menu item or button has no action to trigger and is
    // run directly.
    dispatch(name);
    return true;
}

QStringList FrmMain::commandNames() const
{
    // Sorted, because the order of the container's keys is no order to rely on.
    QStringList names = m_commands.keys();
    names.sort();
    return names;
}

// Lists the commands that have neither a function here nor a module's handler, so the answer
// depends on what is registered at the time. A command that calls runRegistered() is not listed,
// because it has a function even when nothing is registered for its id.
QStringList FrmMain::unavailableCommandNames() const
{
    QStringList names;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
        if (!it->run && !providedCommand(it.key()))
            names << it.key();
    names.sort();
    return names;
}

void FrmMain::openKind(int kind)
{
    core::OpenTableWindow(kind);
}

void FrmMain::childCommand(const QString &command, const QString &argument)
{
    // The answer of the window is not looked at, unlike in the searches: a command the active
    // window does not take passes without a notice.
    core::invokeChildCommand(activeChild(), command, argument);
}

// Opens the row editor on the INF row for one of its two uses here, the organisation's data or the
// print settings; kind tells the editor which. The attempt is logged first, then the row's IDLU is
// read and passed as the only argument.
void FrmMain::rowEditorOnInf(int kind, const QString &menuName, const QString &logText)
{
    core::LogAction(logText);
    core::CommandCall call;
    call.kind = kind;
    // The editor opens on the INF row it was handed: never on a row that could not be read.
    dao::Database *db = core::state().db();
    if (!db)
        return;
    const std::optional<QVariant> row = core::valueOrReport(*db, QStringLiteral("select * from INF"), QStringLiteral("IDLU"));
    if (!row)
        return;
    call.arguments = {row->toInt()};
    bool found = false;
    core::runCommand(core::CommandId::RowEditor, call, &found);
    if (!found)
        notAvailable(menuName);
}

// --- Menus by the database and its options ---------------------------------------

void FrmMain::SetDatabaseMenus(bool on)
{
    for (const QString &name : std::as_const(m_databaseNames)) {
        // These would otherwise come back into view each time a database is opened.
        if (m_alwaysHidden.contains(name))
            continue;
        m_registry.setVisible(name, on);
        m_registry.setEnabled(name, on);
    }
    // Follows the loop because it narrows what the loop has just opened. With the warehouse option
    // off, for example, the loop shows mnuSklad and this call hides it again. When switching off
    // there is nothing to narrow.
    if (on)
        applyOptionMenus();
}

void FrmMain::applyOptionMenus()
{
    // The options are looked at only while a database is open; without one the menus stay as
    // SetDatabaseMenus(false) left them.
    const bool open = core::state().db() != nullptr;
    if (!open)
        return;
    const bool norms = core::options().useNorms;
    // The analysis against the norms is greyed out when norms are not in use, while the warehouse
    // items below disappear altogether.
    m_registry.setEnabled(QStringLiteral("mnuPM"), norms);
    m_registry.setEnabled(QStringLiteral("keyPl"), norms);
    const bool warehouse = core::options().warehouse;
    for (const QString &name : std::as_const(m_warehouseNames))
        m_registry.setVisible(name, warehouse);
}

void FrmMain::hideUnusedCommands()
{
    // Once filled, this set is consulted by SetDatabaseMenus() and applyCommandVisible(), so
    // neither opening a database nor a request through the host interface brings these items back.
    m_alwaysHidden = {QStringLiteral("mnuUsers"),  QStringLiteral("mnuSetPassword"), QStringLiteral("mnuDiet"),
                      QStringLiteral("mnuVidZhir"), QStringLiteral("mnuTipZhar"),     QStringLiteral("mnuUchZhir")};
    for (const QString &name : std::as_const(m_alwaysHidden))
        m_registry.setVisible(name, false);
}

void FrmMain::runDatabaseSteps()
{
    if (!core::state().db())
        return;
    const DatabaseHooks &h = databaseHooks();
    // A hook that was not set is an empty std::function and is passed over. Each step has its own
    // try block, so a failure while adding seasonal losses does not stop the cleaning of names
    // after it.
    auto quietly = [](const std::function<void()> &step) {
        if (!step)
            return;
        try {
            step();
        } catch (const std::exception &e) {
            // Start-up tidying is passed over when it fails; support finds why in the log.
            core::LogAction(QStringLiteral("Не выполнено при открытии базы данных: ") + QString::fromUtf8(e.what()));
        }
    };
    // The check and repair of the data is not run here: it deletes
    // documents it takes for broken, so it runs only when the user asks for
    // it from the service menu.
    applyOptionMenus();
    quietly(h.seedSeasonalLosses);
    quietly(h.cleanNameLineBreaks);
    // Also reached when a step threw, so no progress bar is left standing from a step that broke
    // off.
    core::hideProgress();
}

// Called after a success and a failure alike. It goes by state().db() instead of the outcome,
// because a failed switch may have left the previous database open again, or none at all.
void FrmMain::afterDatabaseSwitch()
{
    SetDatabaseMenus(core::state().db() != nullptr);
    runDatabaseSteps();
    SetDefaultCollectionName();
    setWindowTitle(prompts::applicationTitle());
}

// --- Placement ------------------------------------------------------------------

void FrmMain::restorePlacement()
{
    // saveGeometry() gives raw bytes, so they are stored as Base64 text, which survives the
    // conversion to Latin-1 and back unchanged.
    const QByteArray geometry =
        QByteArray::fromBase64(settings::text(Settings, QStringLiteral("MainGeometry")).toLatin1());
    // Without a stored placement the window takes the whole screen: the
    // list windows need the room.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // Given before the window is maximised, so that it has a sensible size to return to when
        // the user restores it.
        resize(1024, 700);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The default of 1 shows a bar for which nothing has been stored yet.
    const bool bar1 = settings::integer(Settings, QStringLiteral("Toolbar1"), 1) != 0;
    const bool bar2 = settings::integer(Settings, QStringLiteral("Toolbar2"), 1) != 0;
    const bool status = settings::integer(Settings, QStringLiteral("StatusBar"), 1) != 0;
    m_toolbar1->setVisible(bar1);
    m_toolbar2->setVisible(bar2);
    statusBar()->setVisible(status);
    // The marks are set apart from the visibility above, since setChecked() emits no triggered
    // signal and so would not show or hide anything itself.
    m_registry.action(QStringLiteral("mnuViewToolbar"))->setChecked(bar1);
    m_registry.action(QStringLiteral("mnuViewToolbar2"))->setChecked(bar2);
    m_registry.action(QStringLiteral("mnuViewStatusBar"))->setChecked(status);
}

void FrmMain::savePlacement()
{
    settings::setValue(Settings, QStringLiteral("MainGeometry"), QString::fromLatin1(saveGeometry().toBase64()));
    // isHidden() gives the state of the bar itself; isVisible() would also be false whenever the
    // main window is out of sight, and the bar would then be stored as switched off.
    settings::setValue(Settings, QStringLiteral("Toolbar1"), m_toolbar1->isHidden() ? 0 : 1);
    settings::setValue(Settings, QStringLiteral("Toolbar2"), m_toolbar2->isHidden() ? 0 : 1);
    settings::setValue(Settings, QStringLiteral("StatusBar"), statusBar()->isHidden() ? 0 : 1);
    settings::sync();
}

// --- Shut-down --------------------------------------------------------------------

bool FrmMain::closeChildWindows()
{
    // A window may open another as it closes (the menu-requirement window
    // its journal): the area is closed until no window is left.
    QSet<QMdiSubWindow *> closed;
    // Each pass asks for the window list again, so windows opened meanwhile are met too. With A
    // and B open and A opening C as it closes, the passes take A, B and C, and the next one finds
    // nothing left and answers true.
    while (true) {
        QMdiSubWindow *next = nullptr;
        // A closed window can still be in the list, either because its deletion is only posted or
        // because it was merely hidden. Without the set it would be picked again and the loop
        // would not end.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (!closed.contains(sub)) {
                next = sub;
                break;
            }
        if (!next)
            return true;
        // One refusal ends the whole; the windows closed before it stay closed.
        if (!next->close())
            return false;
        closed.insert(next);
    }
}

bool FrmMain::closeOtherWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The main window is itself a top-level widget and has to be passed over, or it would be
        // closed from within its own closing. Popups and tooltips are not windows to be asked.
        if (w == this || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        // A hidden window the program keeps for later (the search dialog
        // between two searches) goes too: it may hold the database.
        if (!w->isVisible() && !w->testAttribute(Qt::WA_DeleteOnClose))
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

// Has to succeed before the database file is exchanged. A window with WA_DeleteOnClose is deleted
// by a posted event, normally handled only back in the event loop; sending those events here runs
// the destructors while the old database is still open. On false the caller gives up, and the
// database has not been touched.
bool FrmMain::closeDatabaseWindows()
{
    if (!closeChildWindows() || !closeOtherWindows())
        return false;
    // The closed windows are gone before the database they used is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Every open window goes first (the child windows, then any window of
    // the program outside the main window); one that refuses keeps the
    // program running.
    if (!closeChildWindows() || !closeOtherWindows()) {
        // Without ignore() the event would count as accepted and the main window would close
        // although a child refused.
        event->ignore();
        return;
    }
    // From here on nothing refuses any more, so a cancelled exit leaves the working tables as they
    // were. They are emptied before closeCurrentDatabase(), as that needs the open database; with
    // none open the step is skipped.
    if (dao::Database *db = core::state().db())
        emptyWorkingTables(*db);
    savePlacement();
    closeCurrentDatabase();
    event->accept();
}

// --- core::MainWindowHost ----------------------------------------------------------

QString FrmMain::statusText() const
{
    return m_status->text();
}

void FrmMain::statusTextChanged(const QString &text)
{
    m_status->setText(text);
}

void FrmMain::progressChanged(bool visible, int minimum, int maximum, int value)
{
    // The range comes before the value, because QProgressBar ignores a value outside its current
    // range: going from 0..10 to 0..500 with value 120, the value would be dropped if it were set
    // first.
    m_progress->setRange(minimum, maximum);
    m_progress->setValue(value);
    m_progress->setVisible(visible);
}

void FrmMain::applyCommandEnabled(const QString &name, bool enabled)
{
    m_registry.setEnabled(name, enabled);
}

void FrmMain::applyCommandVisible(const QString &name, bool visible)
{
    // Only a request to show is dropped for these names; hiding one again does no harm.
    if (visible && m_alwaysHidden.contains(name))
        return;
    m_registry.setVisible(name, visible);
}

bool FrmMain::readCommandEnabled(const QString &name, bool *known)
{
    return m_registry.isEnabled(name, known);
}

bool FrmMain::readCommandVisible(const QString &name, bool *known)
{
    return m_registry.isVisible(name, known);
}

void FrmMain::popupMenu(const QString &name, const QPoint &globalPos)
{
    // A name without a registered menu opens nothing. popup() returns at once, so the caller goes
    // on while the menu is still open.
    if (QMenu *menu = m_registry.menu(name))
        menu->popup(globalPos);
}

void FrmMain::openManual()
{
    // Goes by the name, so a manual command provided by a module is preferred here just as it is
    // for the menu item and F1.
    dispatch(QStringLiteral("mnuHelpManual"));
}

QWidget *FrmMain::activeChild()
{
    // currentSubWindow() also answers while another application is active, when activeSubWindow()
    // may give null. The result is the widget inside the frame, the one that takes the commands,
    // or null when no child window is current.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

// --- File and service commands ---------------------------------------------------------

namespace {

QString choose(bool save, const QString &title, const QString &folder, QWidget *parent)
{
    // A chooser that has been set replaces the dialog entirely and gets neither the parent nor the
    // file filter. An empty path from either source means cancelled to the callers.
    if (fileChooser())
        return fileChooser()(save, title, folder);
    return core::chooseFile(parent, title, folder, DatabaseFilter,
                            save ? core::FileChoice::Save : core::FileChoice::Open);
}

// A database file to make or move to, with ".db" added when it has no
// extension; empty when cancelled.
QString chooseNewDatabase(const QString &title, QWidget *parent)
{
    QString path = choose(true, title, programfolder::path(), parent);
    // "столовая" becomes "столовая.db", while "столовая.mdb" stays as typed. The empty path is
    // tested first, or a cancelled choice would turn into a file named ".db".
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".db");
    return path;
}

// The day a new database starts from, typed as dd.MM.yyyy; invalid when
// the user cancels.
QDate askStartDate(const QString &title, const QDate &today)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString typed = today.toString(format);
    // Repeats until there is a date or the user cancels; cancelling gives an invalid QDate, for
    // which serviceMove() tests.
    while (true) {
        const prompts::InputResult answer = prompts::inputBox(
            QStringLiteral("С какой даты начинается работа в новой базе данных? Остатки продуктов на эту дату "
                           "перейдут в нее приходными накладными, документы останутся в прежней базе данных.\n"
                           "Дата (дд.мм.гггг):"),
            title, typed);
        if (!answer.accepted)
            return {};
        // Kept in typed, so that the next round shows the refused text for correction. "5.3.2024"
        // fails the first format and is read by the second as 5 March 2024; "31.02.2024" fails
        // both and is asked for again.
        typed = answer.text.trimmed();
        QDate date = QDate::fromString(typed, format);
        if (!date.isValid())
            date = QDate::fromString(typed, QStringLiteral("d.M.yyyy"));
        if (date.isValid())
            return date;
        prompts::warning(QStringLiteral("\"") + typed + QStringLiteral("\" не является датой. Введите дату в виде дд.мм.гггг."));
    }
}

}  // namespace

void FrmMain::fileNew()
{
    const QString path = chooseNewDatabase(QStringLiteral("Создание базы данных"), this);
    // The path is tested first, so a cancelled choice closes no window; a window that refuses to
    // close ends the command before anything is written.
    if (path.isEmpty() || !closeDatabaseWindows())
        return;
    createNewDatabase(path);
    afterDatabaseSwitch();
    // After a failure the previous database is open again, so the outcome is read from the path
    // now in force: only the new file's path means that it was created.
    core::setStatusText(core::state().DatabasePath == path ? QStringLiteral("База данных создана.")
                                                           : QStringLiteral("База данных не создана."));
}

void FrmMain::fileOpen()
{
    const QString path = choose(false, QStringLiteral("Открытие базы данных"), programfolder::path(), this);
    if (path.isEmpty() || !closeDatabaseWindows())
        return;
    // The result is kept for the status text only; the menus are set either way by
    // afterDatabaseSwitch().
    const bool ok = switchToDatabase(path);
    afterDatabaseSwitch();
    core::setStatusText(ok ? QStringLiteral("Готово") : QStringLiteral("База данных не открыта."));
}

void FrmMain::fileSaveCopy()
{
    QString path = choose(true, QStringLiteral("Сохранение копии базы данных"),
                          programfolder::subfolder(QStringLiteral("Архив")), this);
    if (path.isEmpty())
        return;
    // Without its extension the copy would not be listed when a copy is restored.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".db");
    // Asked after the extension has been added, because only then is the final name known: "копия"
    // may be free while "копия.db" already exists.
    if (QFileInfo::exists(path)
        && !prompts::yesNo(QStringLiteral("Файл \"") + QDir::toNativeSeparators(path)
                               + QStringLiteral("\" уже существует. Заменить его?"),
                           prompts::Icon::Question, false))
        return;
    // A failed copy has told the user why; nothing else follows it.
    static_cast<void>(saveCurrentDatabaseCopy(path));
}

void FrmMain::fileArchive()
{
    // An empty name means that the copy failed and a message was shown, so only the success is
    // told here.
    const QString target = archiveCurrentDatabase();
    if (!target.isEmpty())
        prompts::information(QStringLiteral("Копия базы данных сохранена в файле \"") + QDir::toNativeSeparators(target)
                             + QStringLiteral("\"."));
}

void FrmMain::fileRestore()
{
    const QString path = choose(false, QStringLiteral("Восстановление базы данных из копии"),
                                programfolder::subfolder(QStringLiteral("Архив")), this);
    if (path.isEmpty())
        return;
    if (!prompts::yesNo(QStringLiteral("Текущая база данных будет заменена выбранной копией (прежний файл сохранится "
                                       "в папке \"Архив\"). Продолжить?"),
                        prompts::Icon::Question, false))
        return;
    // The windows are closed only after the file is chosen and the replacement confirmed, so that
    // backing out of either question leaves the work on screen untouched.
    if (!closeDatabaseWindows())
        return;
    // On failure the previous file is open again and the user was told why;
    // the menus follow whichever database is open.
    static_cast<void>(restoreCurrentDatabase(path));
    afterDatabaseSwitch();
}

void FrmMain::fileCompact()
{
    // SQLite refuses VACUUM while another statement on the same connection is still running or a
    // transaction is open, so lists that may be reading are closed first. If one refuses, nothing
    // is compacted.
    if (closeChildWindows())
        compactCurrentDatabase();
}

void FrmMain::serviceCheck()
{
    // The check can delete documents it takes for broken, so no child window should be showing one
    // while it runs.
    if (closeChildWindows())
        checkCurrentDatabase();
}

void FrmMain::serviceMove()
{
    // The hook may be unset. This is found out before the first question, so the user does not
    // answer in vain.
    if (!databaseHooks().moveToNewDatabase) {
        notAvailable(QStringLiteral("mnuNevDB"));
        return;
    }
    const QString title = QStringLiteral("Переход на новую базу данных");
    // The same day goes into the suggested file name and is the first suggestion for the start
    // date. For "stol.db" on 5 March 2024 the name is "stol_05.03.2024.db", or "stol_05.03.2024
    // (2).db" when that one is taken.
    const QDate today = QDate::currentDate();
    // Everything is asked before anything is written: the file, then the day.
    QString path = choose(true, title, archiveFileName(programfolder::path(), core::state().DatabasePath, today), this);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".db");
    // An existing file is refused outright, without the offer to replace it that fileSaveCopy()
    // makes. The test comes after ".db" was added, so it looks at the name that will really be
    // used.
    if (QFileInfo::exists(path)) {
        prompts::warning(QStringLiteral("Файл \"") + QDir::toNativeSeparators(path)
                         + QStringLiteral("\" уже существует. Для новой базы данных укажите новый файл."));
        return;
    }
    const QDate start = askStartDate(title, today);
    if (!start.isValid() || !closeDatabaseWindows())
        return;
    // The result is not needed: on failure the function opens the previous file again and reports,
    // and the next call sets the menus by whichever database is open.
    moveToNewDatabase(path, start);
    afterDatabaseSwitch();
}

void FrmMain::serviceOptions()
{
    FrmParameters dialog(this);
    // Runs when the dialog reports that it has saved, so the norm and warehouse items follow the
    // new options without the database being opened again.
    dialog.onSaved = [this] { applyOptionMenus(); };
    dialog.exec();
}

void FrmMain::serviceLegalAct()
{
    // Asked first, so that without a module for the switch the user gets the notice and not a
    // question that leads nowhere.
    if (!core::hasCommand(core::CommandId::TransitionToCurrentLegalAct)) {
        notAvailable(QStringLiteral("mnuNewSanPiN"));
        return;
    }
    dao::Database *db = core::state().db();
    if (!db)
        return;
    if (!prompts::yesNo(QStringLiteral("Будет выполнен переход на действующий правовой акт. Перед обновлением общих "
                                       "справочников будет создана резервная копия базы данных. Продолжить?"),
                        prompts::Icon::Question, false))
        return;
    const int current = core::options().legalAct;
    // The comparison is strict: 1 September 2023 itself still goes to the second branch unless act
    // 4 is already in force, and from 2 September on the first branch is taken whatever the
    // current act.
    if (QDate::currentDate() > QDate(2023, 9, 1) || current == 4) {
        // The switch records the new act itself once it has succeeded.
        core::runCommand(core::CommandId::TransitionToCurrentLegalAct, QVariantList{4, false});
    } else {
        core::runCommand(core::CommandId::TransitionToCurrentLegalAct, QVariantList{0, true});
    }
}

void FrmMain::serviceSetPassword()
{
    const prompts::InputResult first = prompts::passwordBox(QStringLiteral("Новый пароль (пусто - без пароля):"));
    if (!first.accepted)
        return;
    // The typed text cannot be read on screen, so the repetition catches a slip. Cancelling either
    // box leaves the password as it was.
    const prompts::InputResult second = prompts::passwordBox(QStringLiteral("Повторите пароль:"));
    if (!second.accepted)
        return;
    if (first.text != second.text) {
        prompts::warning(QStringLiteral("Пароли не совпадают. Пароль не изменен."));
        return;
    }
    setStartPassword(first.text);
    core::setStatusText(first.text.trimmed().isEmpty() ? QStringLiteral("Пароль на запуск снят.")
                                                  : QStringLiteral("Пароль на запуск установлен."));
}

void FrmMain::supportLetter(bool attachDatabase)
{
    FrmSupport dialog(attachDatabase, this);
    dialog.exec();
}

void FrmMain::showHelper()
{
    // At most one helper is kept open: an existing one is found by its type, brought back with
    // showNormal() even when minimised, and made active.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (qobject_cast<HelperWindow *>(sub->widget())) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
            return;
        }
    }
    // The helper receives a function instead of the window itself. Since that is
    // runCommandByName(), a command that is disabled in the menus does not run from the helper
    // either.
    auto *helper = new HelperWindow([this](const QString &name) { return runCommandByName(name); });
    helper->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(helper);
    // A frame deleted on closing leaves the window list, so the next call makes a new helper; one
    // that was only hidden would still be found by the search above.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(700, 500);
    sub->show();
    core::keepInSight(sub);
}

void FrmMain::showFoodSafety()
{
    // A stack object is enough, because exec() returns only when the dialog is done; a table
    // window opened from it belongs to the main window's area and remains.
    FoodSafetyDialog dialog(this);
    dialog.exec();
}

}  // namespace shell
