// The list window on screen (offscreen platform): the products window opened
// through the window opener, a group chosen, a column sorted twice, the
// window closed and opened again on the same group.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "lists/listdetailfill.h"
#include "lists/listwindows.h"
#include "lists/relatedrows.h"
#include "listsfixture.h"
#include "platform/dao/dao.h"
#include "shell/frmmain.h"
#include "support/focuskeys.h"
#include "support/wholetexts.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>
#include <QtTest/QTest>

namespace kind = core::kind;

using namespace lists;

namespace {

frmSprav *openWindow(int kind)
{
    core::OpenTableWindow(kind);
    QApplication::processEvents();  // the activation that follows the showing
    const QList<QWidget *> open = core::openWindowsOfKind(kind);
    if (open.isEmpty())
        return nullptr;
    auto *sub = qobject_cast<QMdiSubWindow *>(open.first());
    return qobject_cast<frmSprav *>(sub ? sub->widget() : open.first());
}

QStringList shownNames(frmSprav *w)
{
    QStringList out;
    const QAbstractItemModel *m = w->masterView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

// Every text of the detail list, line by line.
QStringList detailTexts(frmSprav *w)
{
    QStringList out;
    const QAbstractItemModel *m = w->detailView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->index(r, c).data().toString();
    return out;
}

// Two categories of dishes: "Плов" (1, "Вторые") of rice and the nested
// "Подлива" (3, "Соусы") of flour; rice in "Крупы" (10), flour in "Мука" (20).
void fillDishBook(liststest::Fixture &f)
{
    f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Вторые'), (2, 'Соусы')");
    f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
    f.exec("INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')");
    f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)");
    f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Мука')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 10), "
           "(2, 'Мука пшеничная', 1, 20), (3, 'Гречка', 1, 10)");
    f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) VALUES "
           "(1, 'Плов', 1, 1, 1, '3'), (2, 'Соус', 2, 1, 1, '4'), (3, 'Подлива', 2, 1, 1, '5')");
    f.exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, "
           "isCard) VALUES (1, 1, 1, 60, 50, 0, 0, 0, 0), (2, 1, 3, 30, 30, 0, 0, 0, -1), "
           "(3, 3, 2, 10, 10, 0, 0, 0, 0)");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Дети 1-3', '1-3', -1)");
    f.exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (1, 1, 1, 200), "
           "(2, 2, 1, 50), (3, 3, 1, 50)");
}

// Closes the windows of the area and forgets it, the factories and the state.
void closeArea(QMdiArea &area)
{
    area.closeAllSubWindows();
    QApplication::processEvents();
    core::setMdiArea(nullptr);
    core::unregisterWindowFactories();
    core::resetState();
}

void clickHeader(QTreeView *view, int column)
{
    QHeaderView *h = view->header();
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

// The area the list windows open in, with their factory.
void showArea(QMdiArea &area)
{
    area.resize(1000, 700);
    area.show();
    core::setMdiArea(&area);
    registerListWindows();
}

}  // namespace

class TestListsWindow : public QObject {
    Q_OBJECT

private slots:
    void productsWindowRemembersItsGroup()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Овощи')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, fat) VALUES "
               "(1, 'Рис', 1, 10, 1), (2, 'Морковь', 1, 20, 0.1), (3, 'Капуста', 1, 20, 0.2), (4, 'Свёкла', 1, 20, 0.05)");
        core::state().setDatabase(std::move(f.db));

        QMdiArea area;
        showArea(area);

        frmSprav *w = openWindow(12);
        QVERIFY(w);
        // The window opens at its own size, not shrunk to its toolbar.
        QVERIFY2(w->width() >= 500 && w->masterView()->width() >= 400,
                 qPrintable(QStringLiteral("window %1 px, list %2 px").arg(w->width()).arg(w->masterView()->width())));
        QCOMPARE(w->windowTitle(), QStringLiteral("Продукты"));
        QVERIFY(w->filterCombo()->isVisible());
        QCOMPARE(w->filterCombo()->count(), 2);
        QCOMPARE(w->filterCombo()->toolTip(), QStringLiteral("Выберите группу продуктов"));
        QCOMPARE(shownNames(w), QStringList{"Рис"});
        QVERIFY(w->masterView()->isVisible());
        QVERIFY(!w->detailView()->isVisible());
        // Detail lines are chosen several at a time, as the status text counts them.
        QCOMPARE(w->detailView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(w->masterView()->isColumnHidden(12));  // the id column
        QVERIFY(w->buttonAction("PrintV1")->isVisible());
        QVERIFY(!w->buttonAction("PrintV")->isVisible());

        // The user chooses the second group.
        w->filterCombo()->setCurrentIndex(1);
        QCOMPARE(shownNames(w), (QStringList{"Капуста", "Морковь", "Свёкла"}));

        // The fat column twice: ascending as numbers, then descending.
        clickHeader(w->masterView(), 4);
        QCOMPARE(shownNames(w), (QStringList{"Свёкла", "Морковь", "Капуста"}));
        QHeaderView *header = w->masterView()->header();
        QVERIFY(header->isSortIndicatorShown());  // the arrow of the sorted column
        QCOMPARE(header->sortIndicatorSection(), 4);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(w->masterView(), 4);
        QCOMPARE(shownNames(w), (QStringList{"Капуста", "Морковь", "Свёкла"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // The same kind again brings the open window forward.
        QCOMPARE(openWindow(12), w);
        QCOMPARE(core::openWindowsOfKind(kind::Products).size(), 1);

        area.closeAllSubWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(core::openWindowsOfKind(kind::Products).isEmpty());

        frmSprav *again = openWindow(12);
        QVERIFY(again);
        QCOMPARE(again->filterCombo()->currentIndex(), 1);
        QCOMPARE(again->filterCombo()->currentText(), QStringLiteral("Овощи"));
        QCOMPARE(shownNames(again), (QStringList{"Капуста", "Морковь", "Свёкла"}));

        closeArea(area);
    }

    // The filter box types like every lookup box: the keys go to the box
    // that has the focus; typing completes, Backspace takes off the last
    // typed letter, and a text that is no entry is erased on leaving.
    void filterBoxTyping()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Молочные'), (30, 'Мясные')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 10), "
               "(2, 'Молоко', 1, 20), (3, 'Говядина', 1, 30)");
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        frmSprav *w = openWindow(kind::Products);
        QVERIFY(w);
        QComboBox *box = w->filterCombo();
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        keyIntoFocus(Qt::Key_A, Qt::ControlModifier);  // the shown group selected, so typing replaces it
        typeIntoFocus(QStringLiteral("мол"));
        QCOMPARE(box->currentText(), QStringLiteral("Молочные"));
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("очные"));
        QCOMPARE(shownNames(w), QStringList{"Молоко"});
        keyIntoFocus(Qt::Key_Backspace);
        QCOMPARE(box->currentText(), QStringLiteral("Молочные"));  // "Мо" completed again
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("лочные"));
        typeIntoFocus(QStringLiteral("щ"));
        QCOMPARE(box->currentText(), QStringLiteral("Мощ"));
        w->masterView()->setFocus(Qt::TabFocusReason);  // the user goes on to the list
        QCOMPARE(box->currentText(), QString());
        closeArea(area);
    }

    // A products window in the background, brought forward to show one
    // product, ends on that product: the activation the bringing forward
    // queues does not load the list again after the positioning.
    void broughtForwardWindowKeepsTheRowItWasPositionedOn()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Овощи')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
               "(1, 'Рис', 1, 10), (2, 'Морковь', 1, 20), (3, 'Капуста', 1, 20), (4, 'Свёкла', 1, 20)");
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *products = openWindow(12);
        QVERIFY(products);
        QVERIFY(openWindow(10));  // the products window goes to the background

        core::WindowRequest request;
        request.kind = kind::Products;
        request.positionAt = core::ListPosition{4, 20};
        core::OpenWindow(request);
        QApplication::processEvents();
        ListController *c = products->controller();
        QCOMPARE(c->filterComboVisible() ? products->filterCombo()->currentText() : QString(), QStringLiteral("Овощи"));
        QCOMPARE(c->masterRowId(c->currentMasterRow()), qlonglong(4));

        closeArea(area);
    }

    // A click on another dish of "Блюда" shows that dish's composition, not
    // the composition of the dish clicked before (the view makes the row
    // current before it selects it).
    void clickedDishShowsItsOwnComposition()
    {
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *dishes = openWindow(kind::Dishes);
        QVERIFY(dishes);
        ListController *c = dishes->controller();
        QVERIFY(c->chooseFilterText(QStringLiteral("Соусы")));
        QApplication::processEvents();
        QTreeView *view = dishes->masterView();
        for (const int card : {3, 2, 3}) {
            const QRect r = view->visualRect(view->model()->index(c->masterModel()->rowOfId(card), 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(c->masterRowId(c->currentMasterRow()), qlonglong(card));
            QCOMPARE(detailTexts(dishes).contains(QStringLiteral("Мука пшеничная")), card == 3);  // Подлива's flour
        }
        closeArea(area);
    }

    // "Find the dish in the book" (the plan-menu, a nested dish's line): the
    // dishes window, new or open on another category, switches its filter
    // to the dish's category, stands on the dish and shows its composition.
    // What the last chosen detail line would open (a product) plays no part.
    // The outputs and recipes windows stand on a new card the same way.
    void dishesWindowPositionedByRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<bool>("productLineChosen");
        QTest::addColumn<QString>("shown");     // a text of the dish's detail list
        QTest::addColumn<QString>("notShown");  // one of the first dish's
        QTest::newRow("not yet open") << kind::Dishes << false << false << "Мука пшеничная" << "Рис";
        QTest::newRow("open on another category") << kind::Dishes << true << false << "Мука пшеничная" << "Рис";
        QTest::newRow("open, a product line chosen") << kind::Dishes << true << true << "Мука пшеничная" << "Рис";
        QTest::newRow("recipes, not yet open") << kind::Recipes << false << false << "Мука пшеничная" << "Рис";
        QTest::newRow("recipes, open on another category") << kind::Recipes << true << false << "Мука пшеничная"
                                                            << "Рис";
        QTest::newRow("outputs, open on another category") << kind::Outputs << true << false << "50" << "200";
    }

    void dishesWindowPositionedByRequest()
    {
        QFETCH(int, kind);
        QFETCH(bool, openBefore);
        QFETCH(bool, productLineChosen);
        QFETCH(QString, shown);
        QFETCH(QString, notShown);
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);

        if (openBefore) {
            frmSprav *dishes = openWindow(kind);
            QVERIFY(dishes);
            QVERIFY(dishes->controller()->chooseFilterText(QStringLiteral("Вторые")));
            ListController *c = dishes->controller();
            c->selectMasterRow(c->masterModel()->rowOfId(1));
            QVERIFY(detailTexts(dishes).contains(notShown));
            if (productLineChosen) {
                int line = 0;
                while (line < c->detailModel()->rowCount()
                       && detailLineKind(*c->detailModel(), line) != DetailLineKind::Product)
                    ++line;
                c->selectDetailRow(line);
                c->detailClicked();
                QCOMPARE(IngredientOpenMode(*c), int(OpenProduct));
            }
            QVERIFY(openWindow(kind::Units));  // the dishes window goes to the background
        }

        core::WindowRequest request;
        request.kind = kind;
        request.positionAt = core::ListPosition{3, 2};
        core::OpenWindow(request);
        QApplication::processEvents();  // the activation the showing or the turn queues

        const QList<QWidget *> open = core::openWindowsOfKind(kind);
        QCOMPARE(open.size(), 1);
        auto *w = qobject_cast<frmSprav *>(qobject_cast<QMdiSubWindow *>(open.first())->widget());
        QVERIFY(w);
        QCOMPARE(area.activeSubWindow(), open.first());
        QCOMPARE(w->filterCombo()->currentText(), QStringLiteral("Соусы"));
        const QModelIndexList selected = w->masterView()->selectionModel()->selectedRows(2);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QStringLiteral("Подлива"));
        QCOMPARE(w->masterView()->currentIndex().row(), selected.first().row());
        QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: %1. Всего строк: 2.").arg(selected.first().row() + 1)),
                 qPrintable(core::statusText()));
        // The detail list shown is the dish's own.
        const QStringList composition = detailTexts(w);
        QVERIFY2(composition.contains(shown) && !composition.contains(notShown),
                 qPrintable(composition.join(QLatin1Char('|'))));
        // Nothing else opened on the way (the products window in particular).
        QVERIFY(core::openWindowsOfKind(kind::Products).isEmpty());

        closeArea(area);
    }

    // keyFind on a product line of the recipes: the products window, new or
    // open on another group, shows the product's group and stands on it.
    void recipesProductLineOpensItsProduct_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("not yet open") << false;
        QTest::newRow("open on another group") << true;
    }

    void recipesProductLineOpensItsProduct()
    {
        QFETCH(bool, openBefore);
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *products = nullptr;
        if (openBefore) {
            products = openWindow(kind::Products);
            QVERIFY(products && products->controller()->chooseFilterText(QStringLiteral("Мука")));
        }
        frmSprav *recipes = openWindow(kind::Recipes);
        QVERIFY(recipes);
        ListController *c = recipes->controller();
        QVERIFY(c->chooseFilterText(QStringLiteral("Вторые")));
        c->selectMasterRow(c->masterModel()->rowOfId(1));
        int line = 0;  // the rice
        while (line < c->detailModel()->rowCount() && ingredientIdOfLine(*c, line) != 1)
            ++line;
        c->selectDetailRow(line);
        c->detailClicked();
        QCOMPARE(IngredientOpenMode(*c), int(OpenProduct));
        c->toolbarButton(QStringLiteral("keyFind"));
        QApplication::processEvents();

        const QList<QWidget *> open = core::openWindowsOfKind(kind::Products);
        QCOMPARE(open.size(), 1);
        QCOMPARE(area.activeSubWindow(), open.first());
        auto *w = qobject_cast<frmSprav *>(qobject_cast<QMdiSubWindow *>(open.first())->widget());
        QVERIFY(w && (!products || w == products));
        QCOMPARE(w->filterCombo()->currentText(), QStringLiteral("Крупы"));
        const QModelIndexList selected = w->masterView()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(w->controller()->masterRowId(selected.first().row()), qlonglong(1));
        QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: %1. Всего строк: 2.").arg(selected.first().row() + 1)),
                 qPrintable(core::statusText()));

        closeArea(area);
    }

    // A row's work that meets a failing database says so, and the list
    // window goes on: the next double click runs again.
    void failureOfARowsWorkIsSaid()
    {
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        PromptScript prompts;
        int runs = 0;
        core::registerCommand(core::CommandId::OpenRowEditor, [&runs](const core::CommandCall &) -> QVariant {
            ++runs;
            throw dao::Error(QStringLiteral("database or disk is full"), 13);
        });
        frmSprav *dishes = openWindow(kind::Dishes);
        QVERIFY(dishes);
        QTreeView *view = dishes->masterView();
        const QRect row = view->visualRect(view->model()->index(0, 1));
        for (int round = 1; round <= 2; ++round) {
            // The first press and release, then the second press that comes as the double click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(runs, round);
            QCOMPARE(prompts->texts().size(), round);
            QCOMPARE(prompts->lastText(), QStringLiteral("Действие не выполнено до конца: Недостаточно места на диске: "
                                                         "база данных не может быть записана. Освободите место на диске "
                                                         "и повторите действие."));
        }
        QCOMPARE(core::openWindowsOfKind(kind::Dishes).size(), 1);
        closeArea(area);
    }

    // A toolbar button does what its command does, or cannot be pressed
    // where no part of the program provides its command: "Экспорт
    // технологических карт" of "Блюда" with its provider taken away is
    // shown greyed instead of doing nothing at a click.
    void buttonWithoutItsCommandCannotBePressed_data()
    {
        QTest::addColumn<bool>("provided");
        QTest::newRow("no module exports dishes") << false;
        QTest::newRow("a module exports dishes") << true;
    }

    void buttonWithoutItsCommandCannotBePressed()
    {
        QFETCH(bool, provided);
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        int runs = 0;
        core::unregisterCommand(core::CommandId::ExportDishes);
        if (provided) {
            core::registerCommand(core::CommandId::ExportDishes, [&runs](const core::CommandCall &) -> QVariant {
                ++runs;
                return {};
            });
        }
        frmSprav *dishes = openWindow(kind::Dishes);
        QVERIFY(dishes);
        auto *toolbar = dishes->findChild<QToolBar *>();
        QVERIFY(toolbar);
        QAction *exportButton = nullptr;
        for (QAction *a : toolbar->actions())
            if (a->objectName() == QLatin1String("keyExp"))
                exportButton = a;
        QVERIFY(exportButton);
        QVERIFY(exportButton->isVisible());
        QCOMPARE(exportButton->isEnabled(), provided);
        QWidget *button = toolbar->widgetForAction(exportButton);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, provided ? 1 : 0);
        core::unregisterCommand(core::CommandId::ExportDishes);
        closeArea(area);
    }

    // The list reloads at the end of a command that changed its data; that
    // reload failing is said once and the window goes on, and while the
    // command's own failure is on its way out the list does not reload (its
    // failure is the one said); the next command shows the changed rows.
    void failedReloadAfterACommandIsSaid_data()
    {
        QTest::addColumn<bool>("commandFails");
        QTest::newRow("the command ends") << false;
        QTest::newRow("the command fails") << true;
    }

    void failedReloadAfterACommandIsSaid()
    {
        QFETCH(bool, commandFails);
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        dao::Database &db = *f.db;
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        PromptScript prompts;
        bool failing = false;
        int reloads = 0;
        core::unregisterCommand(core::CommandId::FillDetailList);
        core::registerCommand(core::CommandId::FillDetailList, [&](const core::CommandCall &call) -> QVariant {
            ++reloads;
            if (failing)
                throw dao::Error(QStringLiteral("no such table: recipes"), 1);
            lists::fillDetailList(*qobject_cast<ListController *>(call.target), call.arguments.value(0).toInt());
            return {};
        });
        int edits = 0;
        core::registerCommand(core::CommandId::OpenRowEditor, [&](const core::CommandCall &) -> QVariant {
            if (++edits == 1)
                db.execute("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) "
                           "VALUES (4, 'Каша', 1, 1, 1, '6')");
            if (failing && commandFails)
                throw dao::Error(QStringLiteral("database or disk is full"), 13);
            return {};
        });
        frmSprav *dishes = openWindow(kind::Dishes);
        QVERIFY(dishes);
        QTreeView *view = dishes->masterView();
        QCOMPARE(view->model()->rowCount(), 1);
        const QRect row = view->visualRect(view->model()->index(0, 1));
        auto doubleClick = [&] {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        };
        prompts->clear();
        reloads = 0;
        failing = true;
        doubleClick();
        QCOMPARE(edits, 1);
        QCOMPARE(prompts->texts(),
                 QStringList{commandFails ? QStringLiteral("Действие не выполнено до конца: Недостаточно места на диске: "
                                                           "база данных не может быть записана. Освободите место на диске "
                                                           "и повторите действие.")
                                          : QStringLiteral("Действие не выполнено до конца: no such table: recipes")});
        QCOMPARE(reloads, commandFails ? 0 : 1);
        failing = false;
        prompts->clear();
        doubleClick();
        QCOMPARE(edits, 2);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('|')));
        QCOMPARE(view->model()->rowCount(), 2);
        closeArea(area);
    }

    // In "Остатки" the status bar counts the selected rows as they are:
    // after a Ctrl+click takes the only selected row off, none.
    void stockSelectionCountFollowsCtrlClick()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной')");
        f.exec("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        f.exec("INSERT INTO product_group (id, pname) VALUES (1, 'Бакалея')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Мука', 1, 1), "
               "(2, 'Сахар', 1, 1)");
        f.exec("INSERT INTO storage (id, id_product, quantity, id_receipt, IDSS, status, rddate, id_ed_izmer) VALUES "
               "(1, 1, 10, 0, 1, -1, '2024-03-01', 1), (2, 2, 5, 0, 1, -1, '2024-03-01', 1)");
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *w = openWindow(kind::StockLots);
        QVERIFY(w);
        QTreeView *list = w->masterView();
        QCOMPARE(list->model()->rowCount(), 2);
        const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(core::statusText(), QStringLiteral("Строка: 1. Всего строк: 2. Выделено строк: 1."));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(core::statusText(), QStringLiteral("Всего строк: 2. Выделено строк: 0."));
        const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
        QCOMPARE(core::statusText(), QStringLiteral("Строка: 2. Всего строк: 2. Выделено строк: 1."));
        closeArea(area);
    }

    // Closing the main window closes the list windows one by one; each close
    // activates the next window, whose activation is queued. The database
    // is closed by then: the queued activation must not read from it.
    void quitWithListWindowsOpen()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (1, 'Рис', 1, 10)");
        core::state().setDatabase(std::move(f.db));
        registerListWindows();
        auto *mainWindow = new shell::FrmMain;
        mainWindow->show();
        frmSprav *units = openWindow(10);
        frmSprav *products = openWindow(12);
        frmSprav *groups = openWindow(30);
        QVERIFY(units && products && groups);
        const QRect row = products->masterView()->visualRect(products->controller()->masterModel()->index(0, 0));
        QTest::mouseClick(products->masterView()->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(mainWindow->close());
        QVERIFY(!core::state().db());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        delete mainWindow;
        core::unregisterWindowFactories();
        core::resetState();
    }

    // A list window opens at its designed client size (8325 x 5070 twips;
    // 8500 twips high for the dishes, norms and products), inside the area
    // that holds it; at that size each caption of its lists reads whole (on
    // more lines where its column is narrower: "Ед.изм.", "Белки, г" in the
    // products) and its filter box ends inside the window (the dish category,
    // 5000 twips wide from 4050, with its arrow in sight).
    void windowOpensAtItsDesignedSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("client");
        QTest::newRow("receipts") << int(kind::Receipts) << QSize(555, 338);
        QTest::newRow("units") << int(kind::Units) << QSize(555, 338);
        QTest::newRow("dishes") << int(kind::Dishes) << QSize(555, 567);
        QTest::newRow("norms") << int(kind::Norms) << QSize(555, 567);
        QTest::newRow("products") << int(kind::Products) << QSize(555, 567);
        QTest::newRow("substitutes") << int(kind::Substitutes) << QSize(555, 338);
        QTest::newRow("vitamin contents") << int(kind::VitaminContents) << QSize(555, 338);
    }

    void windowOpensAtItsDesignedSize()
    {
        QFETCH(int, kind);
        QFETCH(QSize, client);
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);

        frmSprav *w = openWindow(kind);
        QVERIFY(w);
        QCOMPARE(w->size(), client);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QVERIFY(area.viewport()->rect().contains(sub->geometry()));
        QApplication::processEvents();  // the columns sized for the rows the showing loaded
        for (const QTreeView *view : {w->masterView(), w->detailView()}) {
            if (!view->isVisible())
                continue;
            const QStringList cut = cutCaptions(view->header());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
        const QComboBox *filter = w->filterCombo();
        if (filter->isVisible()) {
            const QRect shown(filter->mapTo(w, QPoint(0, 0)), filter->size());
            QVERIFY2(w->rect().contains(shown), qPrintable(QStringLiteral("the filter box ends at %1 of %2")
                                                               .arg(shown.right())
                                                               .arg(w->width())));
        }

        closeArea(area);
    }

    // A journal at its designed size shows every text of a row whole: the
    // status of a day menu whose menu-requirement was made anew, and the
    // short texts of the other journals, fit their columns.
    void journalTextsReadWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("day menu not executed")
            << int(kind::DayMenus)
            << "INSERT INTO type_menu (id, tname, status) VALUES (1, 'Завтрак', 2);"
               "INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, sum) VALUES (1, :d, 0, 1, '1', 1898.96)"
            << "Статус" << "Не выполнен расход";
        QTest::newRow("day menu grouped by meals")
            << int(kind::DayMenus)
            << "INSERT INTO type_menu (id, tname, status) VALUES (1, 'Завтрак', 2);"
               "INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, sum) VALUES (1, :d, -1, 1, '1', 1898.96)"
            << "Сформировано по:" << "по приемам пищи";
        QTest::newRow("receipt executed")
            << int(kind::Receipts)
            << "INSERT INTO receipt (id, rdate, rtime, status, \"№docum\", sum) VALUES (1, :d, '07:09:18', -1, '1', 2298.96)"
            << "Статус" << "Выполнен";
        QTest::newRow("menu-requirement without expense")
            << int(kind::Requirements)
            << "INSERT INTO MENUTR (IDM, \"date\", status, STOIM) VALUES (1, :d, 0, 10)"
            << "№ документа расхода" << "Нет документа расхода";
    }

    void journalTextsReadWhole()
    {
        QFETCH(int, kind);
        QFETCH(QString, rows);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        core::resetState();
        liststest::Fixture f;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (const QString &sql : rows.split(QLatin1Char(';')))
            f.exec(QString(sql).replace(QStringLiteral(":d"), QLatin1Char('\'') + today + QLatin1Char('\'')));
        core::state().setDatabase(std::move(f.db));
        frmSprav w(kind);
        w.resize(w.sizeHint());
        w.show();
        QApplication::processEvents();
        QApplication::processEvents();  // the columns sized for the rows the showing loaded
        QTreeView *view = w.masterView();
        const QAbstractItemModel *m = view->model();
        int column = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                column = c;
        QVERIFY(column >= 0);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->index(0, column).data().toString(), text);
        // The text and the margins the style draws it within.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int needed = view->fontMetrics().horizontalAdvance(text) + 2 * margin;
        QVERIFY2(view->columnWidth(column) >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(view->columnWidth(column)).arg(needed)));
        w.close();
        core::resetState();
    }

    // A list that reloads behind the active window (a journal whose
    // follow-up opened another window) leaves the status bar to the active one.
    void listBehindLeavesTheStatusBar()
    {
        core::resetState();
        liststest::Fixture f;
        fillDishBook(f);
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *behind = openWindow(kind::Units);
        frmSprav *front = openWindow(kind::Dishes);
        QVERIFY(behind && front && behind != front);
        QCOMPARE(area.activeSubWindow()->widget(), front);
        const QString marker = QStringLiteral("Строка: 7. Всего строк: 9. ");
        core::setStatusText(marker);
        behind->controller()->ref();
        QCOMPARE(core::statusText(), marker);
        front->controller()->ref();
        QVERIFY(core::statusText() != marker);
        closeArea(area);
    }

    void journalWindowShowsItsPeriod()
    {
        core::resetState();
        liststest::Fixture f;
        const QDate today = QDate::currentDate();
        f.exec("INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (1, ?, -1, '1'), (2, ?, 0, '2')",
               dao::Params{today.addDays(-3).toString(Qt::ISODate), today.addDays(-30).toString(Qt::ISODate)});
        core::state().setDatabase(std::move(f.db));
        frmSprav w(24);
        w.resize(900, 600);
        w.show();
        QApplication::processEvents();
        QVERIFY(!w.filterCombo()->isVisible());
        QVERIFY(w.periodStartEdit()->isVisible());
        QVERIFY(w.periodEndEdit()->isVisible());
        QCOMPARE(w.periodStartEdit()->date(), today.addDays(-7));
        QCOMPARE(w.periodEndEdit()->date(), today);
        QCOMPARE(w.masterView()->model()->rowCount(), 1);
        w.periodStartEdit()->setDate(today.addDays(-40));
        QCOMPARE(w.masterView()->model()->rowCount(), 2);
        w.close();
        core::resetState();
    }

    // The names of a list read whole as soon as its rows are in, at the size
    // the window opens at and after it is maximized, with no "Обновить".
    void namesReadWholeWithoutARefresh_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("opening size") << false;
        QTest::newRow("maximized") << true;
    }
    void namesReadWholeWithoutARefresh()
    {
        QFETCH(bool, maximized);
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Бакалея')");
        // The long names below the rows a list in its former size shows.
        const QStringList names{"Агар",  "Аир",   "Анис",   "Арахис",  "Базилик", "Баранина",
                                "Бобы",  "Ваниль", "Вишня", "Горох",   "Гречка",
                                "Дрожжи хлебопекарные прессованные", "Молоко сгущенное с сахаром", "Соль"};
        for (const QString &name : names)
            f.exec("INSERT INTO products (pname, id_ed_izmer, id_product_group) VALUES (?, 1, 10)", {name});
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        area.resize(1280, 700);
        area.show();
        core::setMdiArea(&area);
        registerListWindows();
        frmSprav *w = openWindow(kind::Products);
        QVERIFY(w);
        if (maximized)
            qobject_cast<QMdiSubWindow *>(w->parentWidget())->showMaximized();
        QApplication::processEvents();
        QApplication::processEvents();
        QTreeView *view = w->masterView();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (const QString &name : {QStringLiteral("Дрожжи хлебопекарные прессованные"),
                                    QStringLiteral("Молоко сгущенное с сахаром")}) {
            const int needed = view->fontMetrics().horizontalAdvance(name) + 2 * margin;
            // Up to a third of the list the column widens; a name cut beyond
            // that reads whole in its tooltip.
            const int third = (view->width() - 2 * view->frameWidth()) / 3;
            QVERIFY2(view->columnWidth(0) >= std::min(needed, third),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(view->columnWidth(0)).arg(needed)));
            if (maximized)
                QVERIFY2(view->columnWidth(0) >= needed,
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(view->columnWidth(0)).arg(needed)));
            const QModelIndex index = view->model()->index(names.indexOf(name), 0);
            QCOMPARE(index.data().toString(), name);
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
            QCOMPARE(QToolTip::text(), view->columnWidth(0) < needed ? name : QString());
            QToolTip::hideText();
        }
        closeArea(area);
    }

    // A right click makes its row current, and the status bar names that
    // row while the popup is open.
    void rightClickedRowIsTheOneTheStatusNames()
    {
        core::resetState();
        liststest::Fixture f;
        f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
        f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы')");
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
               "(1, 'Гречка', 1, 10), (2, 'Пшено', 1, 10), (3, 'Рис', 1, 10)");
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *w = openWindow(kind::Products);
        QVERIFY(w);
        QApplication::processEvents();
        QVERIFY(core::statusText().startsWith(QStringLiteral("Строка: 1. Всего строк: 3.")));
        QTreeView *view = w->masterView();
        const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &menu);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(core::takeLastPopupMenu(), QStringLiteral("mnuDeySpr"));
        QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: 2. Всего строк: 3.")), qPrintable(core::statusText()));
        closeArea(area);
    }

    // A filter entry longer than its box reads from its beginning.
    void filterEntryReadsFromItsBeginning()
    {
        core::resetState();
        liststest::Fixture f;
        const QString name = QStringLiteral("Диетическое меню (осенне-зимний) для старших школьников с целиакией");
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (1, ?, 2)", {name});
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 1)");
        core::state().setDatabase(std::move(f.db));
        QMdiArea area;
        showArea(area);
        frmSprav *w = openWindow(kind::PlannedDays);
        QVERIFY(w);
        QApplication::processEvents();
        QComboBox *filter = w->filterCombo();
        QVERIFY(filter->isVisible());
        QCOMPARE(filter->currentText(), name);
        QVERIFY(filter->lineEdit());
        QVERIFY(filter->fontMetrics().horizontalAdvance(name) > filter->lineEdit()->width());
        QCOMPARE(filter->lineEdit()->cursorPosition(), 0);
        closeArea(area);
    }
};

QTEST_MAIN(TestListsWindow)
#include "tst_lists_window.moc"
