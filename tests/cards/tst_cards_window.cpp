// The card editor's window over a stored card: the mouse and the keys on its
// ingredient and output lists.

#include "cards/cardmodel.h"
#include "cards/frmsprav2.h"
#include "cardsfixture.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "editor/frmsd1.h"
#include "support/wholetexts.h"
#include "support/focuskeys.h"
#include "support/screen.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace kind = core::kind;

using prompts::Answer;

namespace {

// The row editors the window opens while `act` runs: the kind and row of
// each, each closed again at once.
QList<QPair<int, int>> editorsOpenedBy(const std::function<void()> &act)
{
    QList<QPair<int, int>> opened;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (auto *editor = qobject_cast<editor::FrmSD1 *>(QApplication::activeModalWidget())) {
            opened.append({editor->model().kind(), editor->model().context().currentRowId});
            editor->reject();
        }
    });
    watch.start();
    act();
    watch.stop();
    return opened;
}

// The card open in the editor's window, shown and active; the database
// goes to the program state, where the line editors find it.
std::unique_ptr<cards::FrmSprav2> openCard(cardstest::Fixture &f, int dish)
{
    dao::Database &db = *f.db;
    core::state().setDatabase(std::move(f.db));
    auto model = std::make_unique<cards::CardEditorModel>(db);
    if (!model->load({dish, 0}))
        return nullptr;
    auto window = std::make_unique<cards::FrmSprav2>(std::move(model));
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

}  // namespace

class TestCardWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { core::resetState(); }

    // A double click on a list edits its current line, and on an empty list
    // (where there is no row to click) adds one.
    void doubleClickOnAList_data()
    {
        QTest::addColumn<bool>("ingredients");
        QTest::addColumn<bool>("withLine");
        QTest::newRow("empty ingredient list") << true << false;
        QTest::newRow("empty output list") << false << false;
        QTest::newRow("ingredient line") << true << true;
        QTest::newRow("output line") << false << true;
    }

    void doubleClickOnAList()
    {
        QFETCH(bool, ingredients);
        QFETCH(bool, withLine);
        cardstest::Fixture f;
        const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
        int line = 0;
        if (withLine && ingredients) {
            line = f.addLine(dish, 1, 120, 100);
        } else if (withLine) {
            f.exec(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, 1, 200)"), {dish});
            line = int(f.db->lastInsertId());
        }
        const auto window = openCard(f, dish);
        QVERIFY(window);
        QTreeWidget *list = ingredients ? window->ingredients() : window->outputs();
        QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 5);  // below any row
        if (withLine) {
            QTreeWidgetItem *item = nullptr;
            for (int i = 0; i < list->topLevelItemCount() && !item; ++i)
                if (list->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt() == line)  // the line's id
                    item = list->topLevelItem(i);
            QVERIFY(item);
            at = list->visualItemRect(item).center();
        }
        // The first press and release, then the second press that comes as the double click.
        const auto opened = editorsOpenedBy([&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        const int lineKind = ingredients ? kind::Recipes : kind::Outputs;
        QCOMPARE(opened, (QList<QPair<int, int>>{{lineKind, line}}));
    }

    // On a 1280×800 screen the editor (designed 1150×780) opens inside the
    // work area with room for the frame the window system puts around it only
    // once it is shown (this screen tells no frame, as an X11 window manager
    // before it has framed the window): a title bar of 20 pixels and the
    // borders stay in sight. Where it goes is the window system's choice.
    void editorLeavesRoomForItsFrame()
    {
        core::keepWindowsInSight();  // as the program does for each window it shows
        cardstest::Fixture f;
        const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
        const auto window = openCard(f, dish);
        QVERIFY(window);
        const QRect room = window->screen()->availableGeometry();
        QCOMPARE(room.size(), QSize(1280, 800));
        QVERIFY(room.contains(window->frameGeometry()));
        // Left where the window system puts it: not pinned to the corner
        // its unplaced window reads as.
        QVERIFY(!window->testAttribute(Qt::WA_Moved));
        const QSize framed = window->size().grownBy(QMargins(1, 20, 1, 4));
        QVERIFY2(framed.width() <= room.width() && framed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1×%2").arg(framed.width()).arg(framed.height())));
    }

    // "Нет" to the delete question stops: nothing is deleted and nothing is
    // counted in the status bar.
    void noToTheDeleteQuestion()
    {
        cardstest::Fixture f;
        const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
        f.addLine(dish, 1, 120, 100);
        const auto window = openCard(f, dish);
        QVERIFY(window);
        QTreeWidget *list = window->ingredients();
        QCOMPARE(list->topLevelItemCount(), 1);
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
        core::setStatusText(QStringLiteral("Готово"));
        f.prompts->expect(Answer::No);
        keyIntoFocus(Qt::Key_Delete);
        QVERIFY(f.prompts->allAnswered());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Удалить выделенную строку?"));
        QCOMPARE(core::statusText(), QStringLiteral("Готово"));
        QCOMPARE(core::state().db()->scalar(QStringLiteral("SELECT count(*) FROM recipes")).toInt(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    }

    // The captions of the card's two lists read whole at 1280×800: the
    // names stretch, the numbers take what their captions need.
    void listCaptionsReadWhole()
    {
        cardstest::Fixture f;
        const int dish = f.addCard(QStringLiteral("Суп"), QStringLiteral("1"));
        f.addLine(dish, 1, 120, 100);
        f.exec(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, 1, 200)"), {dish});
        const auto window = openCard(f, dish);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (QTreeWidget *list : {window->ingredients(), window->outputs()}) {
            const QStringList cut = cutCaptions(list->header());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
    }
};

VELMORA_TEST_MAIN_ON_SCREEN(TestCardWindow, 1280, 800, false)
#include "tst_cards_window.moc"
