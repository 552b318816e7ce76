// Widget helpers of the core: combo completion, the list-view model, the
// window opener and the reference check, and process waiting.
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/mainwindow.h"
#include "core/utils.h"
#include "core/widgets/combocomplete.h"
#include "core/widgets/listview.h"
#include "core/widgets/mdiactivation.h"
#include "core/widgets/lookupcombo.h"
#include "core/widgets/newdbdialogs.h"
#include "core/widgets/qtprompts.h"
#include "core/widgets/windows.h"
#include "core/widgets/wrappingheader.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "support/focuskeys.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>

#include <cstring>
#include <new>

namespace kind = core::kind;

// Cells made on demand, counting what is asked: "r<row>c<column>", the
// second column a number that falls as the rows go on.
class CountingCells : public core::ListCellSource {
public:
    explicit CountingCells(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return 2; }
    QString text(int row, int column) const override
    {
        ++asked;
        if (row < 0 || row >= m_rows || column < 0 || column > 1)
            return QString();
        return column == 1 ? QString::number(m_rows - row) : QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    mutable int asked = 0;

private:
    int m_rows;
};

// A child window that offers Form_Activate.
class ReloadingWindow : public QWidget {
    Q_OBJECT
public:
    int activations = 0;
    QList<QPair<int, int>> positions;  // (row, group) handed to the window
public slots:
    void Form_Activate() { ++activations; }
    void positionAt(int rowId, int groupId) { positions << qMakePair(rowId, groupId); }
};

class CoreWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void completeComboText_data();
    void completeComboText();
    void backspaceWidensSelection();
    void typingThroughInstalledBehaviour();
    void matchComboText();

    void listColumns();
    void wrappingHeaderFollowsItsCaptions();
    void sortByColumn_data();
    void sortByColumn();
    void sortKeepsIdsAndSelection();
    void rowsFromCellSource();
    void sortKeyOrderIsTheDatabaseOrder_data();
    void sortKeyOrderIsTheDatabaseOrder();
    void dateKeysOrderByTimeOfDay_data();
    void dateKeysOrderByTimeOfDay();

    void openerBringsListWindowForward();
    void analysisWindowsAlwaysNew();
    void factoriesPlugIn();
    void documentWindowThroughTheRegistry();
    void modalCardEditor();
    void modalPlainWidgetIsAWindow();
    void hiddenRequirementWindow();
    void pickerModeEndsWithItsWindow();
    void reactivateRunsFormActivate();
    void requireReferences();
    void shellWait();
    void collectionChooserPages();
    void collectionChooserAnswers();
    void regimeDialogKeepsChoicesOnEveryWayOut();
    void regimeDialogShowsItsControls();
    void fillingProgressWindow();
    void promptsBelongToTheAskingWindow();
    void longMessageStaysOnTheScreen_data();
    void longMessageStaysOnTheScreen();
    void choiceListReadsItsTitle();
    void windowsOpenInSight();
    void restoredWindowsFitTheArea();
    void windowBehindTheNewOneStaysBehind();
    void activationMayEndBeforeItsWindow();
    void windowOpenedOverMaximizedOnesIsWhole_data();
    void windowOpenedOverMaximizedOnesIsWhole();

private:
    QComboBox *combo(const QStringList &items);
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<TestEnvironment> m_env;
};

void CoreWidgetsTest::init()
{
    core::resetState();
    core::fillCatalogue();
    m_env = std::make_unique<TestEnvironment>();
    m_area = std::make_unique<QMdiArea>();
    core::setMdiArea(m_area.get());
}

void CoreWidgetsTest::cleanup()
{
    core::setMdiArea(nullptr);
    core::unregisterWindowFactories();
    m_area.reset();
    m_env.reset();
    core::resetState();
}

QComboBox *CoreWidgetsTest::combo(const QStringList &items)
{
    auto *c = new QComboBox(m_area.get());
    c->setEditable(true);
    c->setCompleter(nullptr);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

void CoreWidgetsTest::completeComboText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("index");
    QTest::newRow("lower case") << "мол" << "Молоко" << "око" << 0;
    QTest::newRow("upper case") << "МОЛ" << "Молоко" << "око" << 0;
    QTest::newRow("second item") << "му" << "Мука" << "ка" << 1;
    QTest::newRow("whole item") << "мука" << "Мука" << "" << 1;
    QTest::newRow("no item") << "хл" << "хл" << "" << -1;
}

void CoreWidgetsTest::completeComboText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(int, index);
    QComboBox *c = combo({"Молоко", "Мука"});
    c->setEditText(typed);
    core::CompleteComboText(c);
    QCOMPARE(c->currentText(), shown);
    QCOMPARE(c->lineEdit()->selectedText(), selected);
    QCOMPARE(c->currentIndex(), index);
}

void CoreWidgetsTest::backspaceWidensSelection()
{
    QComboBox *c = combo({"Молоко", "Мука"});
    c->setEditText("мол");
    core::CompleteComboText(c);
    core::BackspaceComboText(c);
    QCOMPARE(c->lineEdit()->selectionStart(), 2);
    QCOMPARE(c->lineEdit()->selectedText(), QStringLiteral("локо"));
    // The whole text selected: left alone, so the key empties the box.
    c->lineEdit()->selectAll();
    core::BackspaceComboText(c);
    QCOMPARE(c->lineEdit()->selectedText(), QStringLiteral("Молоко"));
}

// The keys reach the box as the window system sends them: to the combo
// box, which has the focus (its line edit only gets them handed on).
void CoreWidgetsTest::typingThroughInstalledBehaviour()
{
    QWidget window;
    auto *c = new QComboBox(&window);
    c->addItems({"Молоко", "Мука"});
    c->setCurrentIndex(-1);
    core::installComboAutoComplete(c);
    auto *next = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(c);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    c->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c));
    typeIntoFocus(QStringLiteral("мол"));
    QCOMPARE(c->currentText(), QStringLiteral("Молоко"));
    QCOMPARE(c->lineEdit()->selectedText(), QStringLiteral("око"));
    keyIntoFocus(Qt::Key_Backspace);
    QCOMPARE(c->currentText(), QStringLiteral("Молоко"));  // "Мо" completed again
    QCOMPARE(c->lineEdit()->selectedText(), QStringLiteral("локо"));
    typeIntoFocus(QStringLiteral("щ"));
    QCOMPARE(c->currentText(), QStringLiteral("Мощ"));
    keyIntoFocus(Qt::Key_Tab);  // leaving with a text that is no item erases it
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(next));
    QCOMPARE(c->currentText(), QString());
    QCOMPARE(c->currentIndex(), -1);
}

void CoreWidgetsTest::matchComboText()
{
    QComboBox *c = combo({"Молоко", "Мука"});
    c->setEditText("молоко");
    core::MatchComboText(c, 8);
    QCOMPARE(c->currentText(), QStringLiteral("молоко"));  // Backspace never empties
    core::MatchComboText(c, 0);
    QCOMPARE(c->currentText(), QString());
    QCOMPARE(c->currentIndex(), -1);
    c->setEditText("Мука");
    core::MatchComboText(c);
    QCOMPARE(c->currentIndex(), 1);
}

void CoreWidgetsTest::listColumns()
{
    QTreeView view;
    view.show();
    core::ListViewModel *m = core::FillListViewColumns(&view, {"№", "Белки", "Жиры", "Итого", "Лишний"}, {0, 1, 1, 1});
    QVERIFY(m);
    QVERIFY(view.isHidden());
    QCOMPARE(m->columnCount(), 4);  // a caption without alignment adds no column
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Белки"));
    m->addRow({"1", "2", "3", "5"}, 10);
    QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    // Filling again keeps the model and drops the rows.
    QCOMPARE(core::FillListViewColumns(&view, {"А"}, {0}), m);
    QCOMPARE(m->rowCount(), 0);
}

// The header's height follows what its captions need at their widths: a
// caption that changes in place, a narrower column and a larger font each
// take it up, and it comes back down as they go back.
void CoreWidgetsTest::wrappingHeaderFollowsItsCaptions()
{
    QStandardItemModel model(1, 2);
    QTreeView view;
    auto *header = new core::WrappingHeader(&view);
    view.setHeader(header);
    view.setModel(&model);
    model.setHorizontalHeaderLabels({QStringLiteral("Выход"), QStringLiteral("Б")});
    view.setColumnWidth(0, 90);
    view.show();
    const int oneLine = header->sizeHint().height();

    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Выход блюда для сотрудников, г"));
    const int wrapped = header->sizeHint().height();
    QVERIFY2(wrapped > oneLine, qPrintable(QStringLiteral("%1 for %2").arg(wrapped).arg(oneLine)));
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Выход"));
    QCOMPARE(header->sizeHint().height(), oneLine);

    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Выход блюда"));
    view.setColumnWidth(0, 300);
    const int wide = header->sizeHint().height();
    view.setColumnWidth(0, 60);
    QVERIFY(header->sizeHint().height() > wide);
    view.setColumnWidth(0, 300);
    QCOMPARE(header->sizeHint().height(), wide);

    // A larger font wraps the caption at the same width, as a header that
    // had the font from the start does.
    view.setColumnWidth(0, 120);
    const int before = header->sizeHint().height();
    QFont large = header->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    header->setFont(large);
    QTreeView fresh;
    auto *freshHeader = new core::WrappingHeader(&fresh);
    fresh.setHeader(freshHeader);
    fresh.setModel(&model);
    freshHeader->setFont(large);
    fresh.setColumnWidth(0, 120);
    fresh.show();
    QVERIFY(freshHeader->sizeHint().height() > before);
    QCOMPARE(header->sizeHint().height(), freshHeader->sizeHint().height());
}

void CoreWidgetsTest::sortByColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sorted");
    const QStringList numbers{"12,5", "3", "", "ИТОГО", "-2"};
    QTest::newRow("numbers ascending") << 1 << false << numbers << QStringList{"-2", "", "3", "12,5", "ИТОГО"};
    QTest::newRow("numbers descending, totals first") << 1 << true << numbers
                                                      << QStringList{"ИТОГО", "12,5", "3", "", "-2"};
    QTest::newRow("dates") << 2 << false << QStringList{"05.01.2024", "Нед 2", "20.12.2023"}
                           << QStringList{"20.12.2023", "05.01.2024", "Нед 2"};
    QTest::newRow("numbers with a decimal comma") << 1 << false << QStringList{"1,5", "1,25", "10"}
                                                  << QStringList{"1,25", "1,5", "10"};
    // Fractions of one whole number sort alike as numbers and as text, except
    // below zero: only the value read through its comma puts -1,5 first.
    QTest::newRow("negative numbers with a decimal comma") << 1 << false << QStringList{"-1,25", "1,25", "-1,5"}
                                                           << QStringList{"-1,5", "-1,25", "1,25"};
    QTest::newRow("numbers with an exponent or grouping blanks")
        << 1 << false << QStringList{"5E-05", "1E+20", "1\u00A0234,5", "0,001", "7"}
        << QStringList{"5E-05", "0,001", "7", "1\u00A0234,5", "1E+20"};
    QTest::newRow("dates with a day of 12 or less") << 2 << false << QStringList{"04.05.2024", "05.03.2024"}
                                                    << QStringList{"05.03.2024", "04.05.2024"};
    QTest::newRow("weekdays") << 3 << false << QStringList{"Ср", "Пн", "Вс"} << QStringList{"Пн", "Ср", "Вс"};
    QTest::newRow("text, letter case ignored") << 0 << false << QStringList{"яблоко", "Абрикос", "банан"}
                                               << QStringList{"Абрикос", "банан", "яблоко"};
}

void CoreWidgetsTest::sortByColumn()
{
    QFETCH(int, kind);
    QFETCH(bool, descending);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sorted);
    QTreeView view;
    core::ListViewModel *m = core::FillListViewColumns(&view, {"Наименование", "Значение"}, {0, 1});
    for (const QString &cell : cells) {
        // The totals row reads "Итого:" in the first column.
        m->addRow({cell == "ИТОГО" ? QStringLiteral("Итого:") : QStringLiteral("строка"), cell});
    }
    core::SortListViewByColumn(&view, 1, descending, core::SortKind(kind), 0);
    QStringList got;
    for (int r = 0; r < m->rowCount(); ++r)
        got << m->text(r, 1);
    QCOMPARE(got, sorted);
}

void CoreWidgetsTest::sortKeepsIdsAndSelection()
{
    QTreeView view;
    core::ListViewModel *m = core::FillListViewColumns(&view, {"Наименование", "Цена"}, {0, 1});
    m->addRow({"Хлеб", "30"}, 1);
    m->addRow({"Молоко", "80"}, 2);
    m->addRow({"Соль", "12"}, 3);
    view.setCurrentIndex(m->index(0, 0));  // Хлеб
    m->sortRows(1, false, core::SortKind::Number);
    QCOMPARE(m->rowId(0), 3);
    QCOMPARE(m->rowOfId(1), 1);
    QCOMPARE(view.currentIndex().row(), 1);
    QCOMPARE(m->data(view.currentIndex(), core::ListViewModel::IdRole).toLongLong(), 1);
}

void CoreWidgetsTest::rowsFromCellSource()
{
    QTreeView view;
    core::ListViewModel *m = core::FillListViewColumns(&view, {"Наименование", "Количество"}, {0, 1});
    auto cells = std::make_shared<CountingCells>(500);
    m->setRows(cells, {10, 11, 12});
    QCOMPARE(m->rowCount(), 500);
    QCOMPARE(cells->asked, 0);  // nothing written before it is shown
    QCOMPARE(m->data(m->index(2, 0)).toString(), QStringLiteral("r2c0"));
    QCOMPARE(m->rowId(1), 11);
    QCOMPARE(m->rowId(3), 0);  // rows without an id given
    QCOMPARE(m->text(0, 5), QString());

    // Marks and own texts follow their rows through a sort that reads only
    // the sorted column.
    m->setRowBold(0, true);
    m->setRowColor(0, Qt::red);
    m->setData(m->index(0, 0), QStringLiteral("метка"), core::ListViewModel::TagRole);
    m->setText(1, 0, QStringLiteral("своя"));
    cells->asked = 0;
    m->sortRows(1, false, core::SortKind::Number);
    QCOMPARE(cells->asked, 499);  // row 1 keeps its own texts now
    QCOMPARE(m->text(0, 1), QStringLiteral("1"));
    QCOMPARE(m->text(499, 0), QStringLiteral("r0c0"));
    QVERIFY(m->rowBold(499));
    QCOMPARE(m->rowColor(499), QColor(Qt::red));
    QCOMPARE(m->rowTag(499).toString(), QStringLiteral("метка"));
    QCOMPARE(m->rowId(499), 10);
    QCOMPARE(m->text(498, 0), QStringLiteral("своя"));
    QCOMPARE(m->text(498, 1), QStringLiteral("499"));
    QVERIFY(!m->rowBold(0));
    QVERIFY(!m->rowColor(0).isValid());

    m->clear();
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m->text(0, 0), QString());
}

void CoreWidgetsTest::sortKeyOrderIsTheDatabaseOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("capitals fold before the underscore") << 0 << "B" << "_";
    QTest::newRow("capitals and small letters") << 0 << "Zeta" << "alpha";
    QTest::newRow("same but for letter case") << 0 << "ABC" << "abc";
    QTest::newRow("prefix") << 0 << "abc" << "ABCD";
    QTest::newRow("Latin and Cyrillic") << 0 << "Яблоко" << "apple";
    QTest::newRow("yo beside ye") << 0 << "ёж" << "Еж";
    QTest::newRow("empty") << 0 << "" << "a";
    QTest::newRow("same start, then letter case") << 0 << "Продукт Б" << "продукт а";
    QTest::newRow("same start, yo breaks a tie only") << 0 << "Продукт ёж" << "Продукт Еж";
    QTest::newRow("equal Cyrillic") << 0 << "Черновик" << "Черновик";
    QTest::newRow("one begins the other") << 0 << "Продукт" << "Продукт 1";
    QTest::newRow("pair after the same start") << 0 << QString::fromUtf8("а\U0001F600") << QString::fromUtf8("а\U0001F601");
}

void CoreWidgetsTest::sortKeyOrderIsTheDatabaseOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    const core::ListSortKey ka = core::listSortKey(a, core::SortKind(kind));
    const core::ListSortKey kb = core::listSortKey(b, core::SortKind(kind));
    QCOMPARE(sign(core::compareListSortKeys(ka, kb)), sign(dao::compareText(a, b)));
    QCOMPARE(sign(core::compareListSortKeys(kb, ka)), sign(dao::compareText(b, a)));
}

void CoreWidgetsTest::dateKeysOrderByTimeOfDay_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("one-digit hour first") << "05.01.2024 8:00:00" << "05.01.2024 10:00:00";
    QTest::newRow("minutes") << "05.01.2024 9:05" << "05.01.2024 9:30";
    QTest::newRow("date without time first") << "05.01.2024" << "05.01.2024 0:01";
    QTest::newRow("late on the day before") << "04.01.2024 23:59:59" << "05.01.2024 0:00:00";
}

void CoreWidgetsTest::dateKeysOrderByTimeOfDay()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    const core::ListSortKey a = core::listSortKey(earlier, core::SortKind::Date);
    const core::ListSortKey b = core::listSortKey(later, core::SortKind::Date);
    QVERIFY(core::compareListSortKeys(a, b) < 0);
    QVERIFY(core::compareListSortKeys(b, a) > 0);
}

void CoreWidgetsTest::openerBringsListWindowForward()
{
    core::setCommandEnabled("mnuPoisk", false);
    core::OpenTableWindow(kind::Products);
    core::OpenTableWindow(kind::Products);
    QCOMPARE(m_area->subWindowList().size(), 1);
    QMdiSubWindow *sub = m_area->subWindowList().first();
    QCOMPARE(sub->windowTitle(), QStringLiteral("Продукты"));
    QCOMPARE(sub->property(core::KindProperty).toInt(), 12);
    QVERIFY(core::commandEnabled("mnuPoisk"));
    QFile log(programfolder::file("logger"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("Открытие окна Продукты (12)")), 2);
    // Another kind opens beside it.
    core::OpenTableWindow(kind::Meals);
    QCOMPARE(m_area->subWindowList().size(), 2);
}

void CoreWidgetsTest::analysisWindowsAlwaysNew()
{
    core::OpenTableWindow(kind::Analysis60);
    core::OpenTableWindow(kind::Analysis60);
    QCOMPARE(core::openWindowsOfKind(kind::Analysis60).size(), 2);
}

void CoreWidgetsTest::factoriesPlugIn()
{
    QList<int> listKinds;
    core::registerWindowFactory(core::DefaultWindowKind, [&](const core::WindowRequest &r) {
        listKinds << r.kind;
        auto *w = new QWidget;
        w->setWindowTitle(core::WindowCaptions(r.kind));
        return w;
    });
    int planMenus = 0;
    core::registerWindowFactory(kind::PlanMenu, [&](const core::WindowRequest &) {
        ++planMenus;
        return new QWidget;
    });
    core::OpenTableWindow(kind::ProductGroups);
    core::OpenTableWindow(kind::PlanMenu);
    core::OpenTableWindow(kind::PlanMenu);
    core::OpenTableWindow(kind::Analysis70);  // no factory of its own: never the list window
    QCOMPARE(listKinds, QList<int>{10});
    QCOMPARE(planMenus, 1);
    QCOMPARE(core::openWindowsOfKind(kind::Analysis70).size(), 1);
}

// Another module opens the document window by its request alone: the
// registered window gets the document, modal, over the given parent.
void CoreWidgetsTest::documentWindowThroughTheRegistry()
{
    core::DocumentRequest document;
    document.kind = kind::Receipts;
    document.rowId = 7;
    document.documentId = 7;
    document.copy = true;
    QVERIFY(!core::hasDocumentWindow());
    core::OpenDocumentWindow(document);  // none registered: nothing happens

    QList<core::WindowRequest> opened;
    core::registerDocumentWindow([&opened](const core::WindowRequest &r) {
        opened << r;
        return core::DocumentResult{};
    });
    QVERIFY(core::hasDocumentWindow());
    QWidget parent;
    core::OpenDocumentWindow(document, &parent);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].kind, kind::Receipts);
    QCOMPARE(opened[0].mode, core::ShowMode::Modal);
    QCOMPARE(opened[0].parent, &parent);
    const auto *got = std::any_cast<core::DocumentRequest>(&opened[0].details);
    QVERIFY(got);
    QCOMPARE(got->rowId, 7);
    QVERIFY(got->copy);
}

void CoreWidgetsTest::modalCardEditor()
{
    QList<int> cards;
    core::registerWindowFactory(kind::CardEditor, [&](const core::WindowRequest &r) {
        cards << r.context.cardId;
        auto *d = new QDialog;
        [&] { QCOMPARE(r.mode, core::ShowMode::Modal); }();
        QTimer::singleShot(0, d, &QDialog::reject);
        return d;
    });
    core::WindowRequest request;
    request.kind = kind::CardEditor;
    core::OpenWindow(request);
    core::OpenWindow(request);
    request.context.cardId = 5;
    core::OpenWindow(request);
    QCOMPARE(cards, (QList<int>{0, 0, 5}));
    QVERIFY(core::openWindowsOfKind(kind::CardEditor).isEmpty());  // closed and gone
}

// A modal window made as a plain widget over the main window (the product
// calculation) opens as a window of its own, not drawn inside its parent.
void CoreWidgetsTest::modalPlainWidgetIsAWindow()
{
    m_area->show();
    QPointer<QWidget> made;
    bool wasWindow = false;
    bool wasModal = false;
    core::registerWindowFactory(kind::ProductCalculation, [&](const core::WindowRequest &r) {
        [&] { QCOMPARE(r.mode, core::ShowMode::Modal); }();
        made = new QWidget(r.parent);
        QTimer::singleShot(0, made.data(), [&] {
            wasWindow = made->isWindow();
            wasModal = made->isModal();
            made->close();
        });
        return made.data();
    });
    core::OpenTableWindow(kind::ProductCalculation);
    QVERIFY(wasWindow);
    QVERIFY(wasModal);
    QVERIFY(!made);  // closed and gone
}

// The stock list asked for as a picker opens modally, in place of a stock
// list already open; once it has closed the stock and receipt lists open
// as ordinary windows again.
void CoreWidgetsTest::pickerModeEndsWithItsWindow()
{
    m_area->show();
    QList<core::ShowMode> modes;
    core::registerWindowFactory(core::DefaultWindowKind, [&](const core::WindowRequest &r) {
        modes << r.mode;
        auto *w = new QWidget;
        w->setWindowTitle(core::WindowCaptions(r.kind));
        if (r.mode == core::ShowMode::Modal) {
            QPointer<QWidget> made(w);
            QTimer::singleShot(0, w, [made] {
                [&] { QVERIFY(made->isModal()); }();
                made->close();
            });
        }
        return w;
    });
    core::OpenTableWindow(kind::StockLots);
    QCOMPARE(core::openWindowsOfKind(kind::StockLots).size(), 1);

    core::OpenPickerWindow(kind::StockLots);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(core::openWindowsOfKind(kind::StockLots).isEmpty());  // the picker closed, the old list gave way

    core::OpenTableWindow(kind::StockLots);
    core::OpenTableWindow(kind::Receipts);
    QCOMPARE(modes, (QList<core::ShowMode>{core::ShowMode::Modeless, core::ShowMode::Modal, core::ShowMode::Modeless,
                                           core::ShowMode::Modeless}));
    QCOMPARE(m_area->subWindowList().size(), 2);
}

void CoreWidgetsTest::hiddenRequirementWindow()
{
    core::OpenTableWindow(kind::RequirementWindow, true);
    QCOMPARE(core::openWindowsOfKind(kind::RequirementWindow).size(), 1);
    QWidget *w = core::openWindowsOfKind(kind::RequirementWindow).first();
    QVERIFY(!w->isVisible());
    // Each menu-requirement window has a working copy of its own: opening
    // again makes a second, visible window and leaves the hidden one alone.
    m_area->show();
    core::OpenTableWindow(kind::RequirementWindow);
    const QList<QWidget *> open = core::openWindowsOfKind(kind::RequirementWindow);
    QCOMPARE(open.size(), 2);
    QVERIFY(!w->isVisible());
    QVERIFY(open.last()->isVisible());
}

// A request that carries a position reaches the window: a new one through
// its factory, an open one as it is brought forward (activated, then
// positioned). A later plain opening neither activates nor positions it.
void CoreWidgetsTest::reactivateRunsFormActivate()
{
    ReloadingWindow *made = nullptr;
    std::optional<core::ListPosition> madeAt;
    core::registerWindowFactory(core::DefaultWindowKind, [&](const core::WindowRequest &request) {
        made = new ReloadingWindow;
        madeAt = request.positionAt;
        return made;
    });
    core::WindowRequest positioned;
    positioned.kind = kind::Dishes;
    positioned.positionAt = core::ListPosition{7, 3};
    core::OpenWindow(positioned);
    QVERIFY(made);
    QVERIFY(madeAt);
    QCOMPARE(madeAt->rowId, 7);
    QCOMPARE(madeAt->groupId, 3);
    QVERIFY(made->positions.isEmpty());
    core::OpenTableWindow(kind::Dishes);
    QCOMPARE(made->activations, 0);
    QVERIFY(made->positions.isEmpty());

    positioned.positionAt = core::ListPosition{9, 4};
    core::OpenWindow(positioned);
    QCOMPARE(made->activations, 1);
    QCOMPARE(made->positions, (QList<QPair<int, int>>{{9, 4}}));
    core::OpenTableWindow(kind::Dishes);
    QCOMPARE(made->activations, 1);
    QCOMPARE(made->positions.size(), 1);
    core::RefreshDishesWindow();
    QCOMPARE(made->activations, 2);
}

void CoreWidgetsTest::requireReferences()
{
    PromptScript prompts;
    // Not in the table: on, without a database.
    QVERIFY(core::RequireReferences(kind::ConsumerCounts));
    QVERIFY(prompts->records().isEmpty());

    auto db = dao::Database::openMemory();
    for (const char *sql : {"create table type_menu(id integer primary key)", "insert into type_menu values (1)",
                            "create table days(id integer primary key)", "insert into days values (1)",
                            "create table eating(id integer primary key)",
                            "create table card_recipes(id integer primary key)"})
        db->execute(sql);
    core::state().setDatabase(std::move(db));
    prompts->expect(prompts::Answer::No);
    QVERIFY(!core::RequireReferences(kind::PlanMenu));
    QCOMPARE(prompts->lastText(),
             QStringLiteral("Сначала необходимо заполнить данные в справочнике \"Приемы пищи\". Открыть справочник?"));
    QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Question);
    QVERIFY(m_area->subWindowList().isEmpty());
    // Yes opens the empty reference book.
    prompts->expect(prompts::Answer::Yes);
    QVERIFY(!core::RequireReferences(kind::PlanMenu));
    QCOMPARE(core::openWindowsOfKind(kind::Meals).size(), 1);
    // Filled: on.
    core::state().db()->execute("insert into eating values (1)");
    core::state().db()->execute("insert into card_recipes values (1)");
    QVERIFY(core::RequireReferences(kind::PlanMenu));
    // A table that cannot be read is no empty one: the failure is told, nothing opens.
    core::state().db()->execute("drop table eating");
    QVERIFY(!core::RequireReferences(kind::PlanMenu));
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("Не удалось прочитать данные из базы данных. Ошибка: ")));
    QCOMPARE(core::openWindowsOfKind(kind::Meals).size(), 1);
}

void CoreWidgetsTest::shellWait()
{
    int code = 0;
    QVERIFY(core::ShellWait("sh", {"-c", "exit 2"}, code));
    QCOMPARE(code, 2);
    QVERIFY(!core::ShellWait("/nonexistent/program", {}, code));
    QCOMPARE(code, -1);
}

void CoreWidgetsTest::collectionChooserPages()
{
    QStringList names;
    for (int i = 1; i <= 11; ++i)
        names << QStringLiteral("Сборник %1").arg(i);
    core::CollectionChooser many(names, {}, 10);
    QCOMPARE(many.pageCount(), 2);
    QCOMPARE(many.page(), 1);  // the preselected entry's page
    QCOMPARE(many.visibleNames(), (QStringList{"Сборник 10", "Сборник 11"}));
    QCOMPARE(many.selected(), 10);
    QVERIFY(many.pagingVisible());
    many.setPage(0);
    QCOMPARE(many.visibleNames().size(), 9);
    QCOMPARE(many.selected(), 10);  // turning pages keeps the choice

    core::CollectionChooser few({"А", "Б"}, {}, 7);  // out of range: the first
    QCOMPARE(few.selected(), 0);
    QVERIFY(!few.pagingVisible());
}

void CoreWidgetsTest::collectionChooserAnswers()
{
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<core::CollectionChooser *>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->select(1);
        d->accept();
    });
    QCOMPARE(core::CollectionChooser::choose({"А", "Б"}, {}, 0), 1);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QCOMPARE(core::CollectionChooser::choose({"А", "Б"}, {}, 0), -1);
}

void CoreWidgetsTest::regimeDialogKeepsChoicesOnEveryWayOut()
{
    core::RegimeChoices wanted;
    wanted.sanpinEdition = 4;
    wanted.week = 2;
    wanted.regime = 2;
    wanted.extendedDay = true;
    wanted.extendedHours = 2;
    QTimer::singleShot(0, [wanted] {
        auto *d = qobject_cast<core::RegimeDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->setChoices(wanted);
        d->reject();  // "Отмена" stores the choices as well
    });
    const core::RegimeChoices got = core::RegimeDialog::ask();
    QCOMPARE(got.sanpinEdition, 4);
    QCOMPARE(got.week, 2);  // the chosen week, not always the first
    QCOMPARE(got.regime, 2);
    QVERIFY(got.extendedDay);
    QCOMPARE(got.extendedHours, 2);
    QVERIFY(got.fillPlanMenus);
    core::RegimeDialog d;
    QCOMPARE(d.choices().sanpinEdition, 3);
    QCOMPARE(d.choices().week, 1);
    QCOMPARE(d.choices().regime, 1);
}

// The regime dialog: the bold heading, and the working week as the list
// "CmNed" in its frame; the week the user picks by keys is handed on.
void CoreWidgetsTest::regimeDialogShowsItsControls()
{
    core::RegimeDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *heading = d.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Укажите параметры работы:"));
    QVERIFY(heading->font().bold());
    auto *week = d.findChild<QComboBox *>(QStringLiteral("CmNed"));
    QVERIFY(week);
    auto *frame = qobject_cast<QGroupBox *>(week->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->title(), QStringLiteral("Рабочая неделя:"));
    QStringList weeks;
    for (int i = 0; i < week->count(); ++i)
        weeks << week->itemText(i);
    QCOMPARE(weeks, (QStringList{QStringLiteral("5-дневная"), QStringLiteral("6-дневная"), QStringLiteral("7-дневная")}));
    QCOMPARE(week->currentIndex(), 0);
    QVERIFY(frame->findChildren<QRadioButton *>().isEmpty());
    week->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    keyIntoFocus(Qt::Key_Down);
    QCOMPARE(week->currentText(), QStringLiteral("6-дневная"));
    QCOMPARE(d.choices().week, 2);
}

void CoreWidgetsTest::fillingProgressWindow()
{
    core::showFillingProgress(QStringLiteral("Пожалуйста, подождите!"));
    QDialog *w = core::fillingProgressWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Заполнение БД"));
    core::setFillingProgress(5);
    core::setFillingProgress(40);
    QCOMPARE(w->findChild<QProgressBar *>()->value(), 13);
    core::hideFillingProgress();
    QTRY_VERIFY(!core::fillingProgressWindow());
}

void CoreWidgetsTest::promptsBelongToTheAskingWindow()
{
    // A main window holding a child window.
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *child = new QWidget;
    area->addSubWindow(child)->show();
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    area->setActiveSubWindow(area->subWindowList().first());
    prompts::setParentWindow(&main);
    QCOMPARE(prompts::ownerWindow(), child);

    // A document open over it as a modal dialog: the question about the
    // document is owned by the document, which stays under it.
    QDialog document(&main);
    document.setWindowModality(Qt::ApplicationModal);
    document.show();
    QApplication::setActiveWindow(&document);
    QVERIFY(QTest::qWaitForWindowActive(&document));
    QCOMPARE(prompts::ownerWindow(), &document);

    prompts::installQtService();
    QPointer<QWidget> boxOwner;
    QString boxText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        boxOwner = box->parentWidget();
        boxText = box->text();
        box->reject();
    });
    QCOMPARE(prompts::yesNoCancel(QStringLiteral("Сохранить?")), prompts::Answer::Cancel);
    QCOMPARE(boxText, QStringLiteral("Сохранить?"));
    QCOMPARE(boxOwner.data(), &document);

    // An owner that goes while its question is open takes the question with
    // it: the box counts as closed unanswered.
    auto *editor = new QDialog(&document);
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
    QApplication::setActiveWindow(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTimer::singleShot(0, [editor] { delete editor; });
    QCOMPARE(prompts::yesNoCancel(QStringLiteral("Пересчитать?")), prompts::Answer::Cancel);

    document.hide();
    prompts::setParentWindow(nullptr);
    prompts::install(nullptr);
    prompts::setDefaultService({});
}

// A message of many lines (the products a re-posting left below zero)
// scrolls inside its box: the box and its button stay on the screen, and
// every line is there to read. A short one is a plain box.
void CoreWidgetsTest::longMessageStaysOnTheScreen_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("three lines") << 3 << false;
    QTest::newRow("three hundred lines") << 300 << true;
}

void CoreWidgetsTest::longMessageStaysOnTheScreen()
{
    QFETCH(int, lines);
    QFETCH(bool, scrolls);
    QStringList text{QStringLiteral("Остаток партий этих продуктов стал меньше нуля:")};
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("Продукт %1: -0,004 кг").arg(i, 3, 10, QLatin1Char('0'));
    prompts::installQtService();
    QRect screen, box, button;
    bool inScrollArea = false;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(b);
        screen = b->screen()->availableGeometry();
        box = b->frameGeometry();
        QAbstractButton *ok = b->buttons().value(0);
        QVERIFY(ok);
        button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        auto *label = b->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        inScrollArea = qobject_cast<QScrollArea *>(label->parentWidget()->parentWidget()) != nullptr;
        shown = label->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    prompts::warning(text.join(QLatin1Char('\n')));
    QCOMPARE(shown, text.join(QLatin1Char('\n')));
    QVERIFY2(screen.contains(button), qPrintable(QStringLiteral("button %1,%2 %3x%4 off the screen %5x%6")
                                                   .arg(button.x()).arg(button.y()).arg(button.width())
                                                   .arg(button.height()).arg(screen.width()).arg(screen.height())));
    QVERIFY(box.height() <= screen.height());
    QCOMPARE(inScrollArea, scrolls);
    prompts::install(nullptr);
    prompts::setDefaultService({});
}

// The choice list is as wide as its title needs, so the window system
// shows "Добавление (копирование) типа довольствующихся" whole.
void CoreWidgetsTest::choiceListReadsItsTitle()
{
    prompts::installQtService();
    const QString title = QStringLiteral("Добавление (копирование) типа довольствующихся");
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), title);
        QFont bold = dialog->font();
        bold.setBold(true);
        needed = std::min(QFontMetrics(bold).horizontalAdvance(title) + 100,
                          dialog->screen()->availableGeometry().width() - 40);
        width = dialog->width();
        dialog->reject();
    });
    const prompts::ChoiceResult chosen =
        prompts::chooseItem(QStringLiteral("Выберите тип довольствующегося:"), title, {QStringLiteral("Ясли")});
    QVERIFY(!chosen.accepted);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    prompts::install(nullptr);
    prompts::setDefaultService({});
}

// A window wider than the room it opens in (an analysis window in a small
// main window, a dialog on a small screen) is made to fit and moved in.
void CoreWidgetsTest::windowsOpenInSight()
{
    m_area->resize(500, 300);
    m_area->show();
    core::registerWindowFactory(kind::Analysis60, [](const core::WindowRequest &) {
        auto *w = new QWidget;
        w->resize(900, 250);
        return w;
    });
    core::OpenTableWindow(kind::Analysis60);
    const QList<QWidget *> open = core::openWindowsOfKind(kind::Analysis60);
    QCOMPARE(open.size(), 1);
    QVERIFY(m_area->viewport()->rect().contains(open.first()->geometry()));
    // One that fits keeps its size.
    auto *small = m_area->addSubWindow(new QWidget);
    small->setGeometry(350, 100, 200, 150);
    small->show();
    core::keepInSight(small);
    QCOMPARE(small->geometry(), QRect(m_area->viewport()->width() - 200, 100, 200, 150));
    // A window that sets its own first size opens at that size, not at
    // what its layout would wish for.
    m_area->resize(900, 600);
    core::registerWindowFactory(kind::Analysis61, [](const core::WindowRequest &) {
        auto *w = new QWidget;
        auto *layout = new QVBoxLayout(w);
        layout->addWidget(new QLabel(QStringLiteral("Итого"), w));
        w->resize(560, 330);
        return w;
    });
    core::OpenTableWindow(kind::Analysis61);
    const QList<QWidget *> sized = core::openWindowsOfKind(kind::Analysis61);
    QCOMPARE(sized.size(), 1);
    QCOMPARE(qobject_cast<QMdiSubWindow *>(sized.first())->widget()->size(), QSize(560, 330));

    core::keepWindowsInSight();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(screen.width() + 400, 200);
    dialog.move(screen.right() - 100, screen.top() + 10);
    dialog.show();
    QVERIFY(screen.contains(dialog.frameGeometry()));
    QCOMPARE(dialog.frameGeometry().width(), screen.width());
    dialog.hide();
}

// Windows opened while the area's windows are maximized open maximized; each
// restored comes back inside the area, without scroll bars: one larger than
// the area, and one that fitted until the area shrank while it was maximized.
void CoreWidgetsTest::restoredWindowsFitTheArea()
{
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->resize(900, 600);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    auto sized = [](const QSize &size) {
        return [size](const core::WindowRequest &) {
            auto *w = new QWidget;
            w->resize(size);
            return w;
        };
    };
    core::registerWindowFactory(kind::Analysis60, sized(QSize(500, 400)));
    core::registerWindowFactory(kind::Analysis61, sized(QSize(1200, 800)));
    core::OpenTableWindow(kind::Analysis60);
    QMdiSubWindow *first = m_area->currentSubWindow();
    QVERIFY(first);
    first->showMaximized();
    core::OpenTableWindow(kind::Analysis61);
    QMdiSubWindow *second = m_area->currentSubWindow();
    QVERIFY(second && second != first);
    QVERIFY(second->isMaximized());
    auto inside = [this](QMdiSubWindow *sub) {
        QApplication::processEvents();
        return m_area->viewport()->rect().contains(sub->geometry()) && !m_area->horizontalScrollBar()->isVisible()
               && !m_area->verticalScrollBar()->isVisible();
    };

    second->showNormal();
    QVERIFY2(inside(second), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                            .arg(second->x()).arg(second->y()).arg(second->width()).arg(second->height())));

    second->close();
    m_area->setActiveSubWindow(first);
    first->showMaximized();
    m_area->resize(450, 350);
    first->showNormal();
    QVERIFY2(inside(first), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                           .arg(first->x()).arg(first->y()).arg(first->width()).arg(first->height())
                                           .arg(m_area->viewport()->width()).arg(m_area->viewport()->height())));
}

namespace {

// A work area filling a shown main window, the active window.
QMdiArea *shownArea(QWidget &main)
{
    auto *area = new QMdiArea(&main);
    main.resize(800, 600);
    area->resize(800, 600);
    main.show();
    QApplication::setActiveWindow(&main);
    return area;
}

}  // namespace

// A journal that comes forward for a moment (the window over it closes) and
// another opened at once after it: the first one's activation, which would
// take the focus, does not run, and the new journal stays in front.
void CoreWidgetsTest::windowBehindTheNewOneStaysBehind()
{
    QWidget main;
    QMdiArea *area = shownArea(main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    struct Journal {
        QWidget *widget = new QWidget;
        QLineEdit *date = new QLineEdit(widget);
        bool active = false;
        int activations = 0;
        std::unique_ptr<core::MdiActivation> activation;
    };
    Journal receipts, requirements;
    for (Journal *j : {&receipts, &requirements}) {
        j->activation = std::make_unique<core::MdiActivation>(
            j->widget, core::MdiActivation::Hooks{[] { return true; }, [j] { return j->active; },
                                                  [j] { ++j->activations; j->active = true; j->date->setFocus(); },
                                                  [j] { j->active = false; }});
    }
    QMdiSubWindow *receiptsSub = area->addSubWindow(receipts.widget);
    receiptsSub->show();
    receipts.activation->attach();
    QMdiSubWindow *requirementsSub = area->addSubWindow(requirements.widget);
    requirementsSub->show();
    requirements.activation->attach();

    area->setActiveSubWindow(receiptsSub);
    area->setActiveSubWindow(requirementsSub);
    QApplication::processEvents();
    QCOMPARE(receipts.activations, 0);
    QCOMPARE(requirements.activations, 1);
    QCOMPARE(area->activeSubWindow(), requirementsSub);
}

// A window's activation that ends while the window and its area live on
// (the journals above end before the main window that closes them) leaves
// nothing behind: the area's next turns and the activation it had queued
// call none of its hooks. Its storage is wiped as it ends, so that a call
// left behind fails at once instead of reading what happens to be there.
void CoreWidgetsTest::activationMayEndBeforeItsWindow()
{
    QWidget main;
    QMdiArea *area = shownArea(main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QMdiSubWindow *firstSub = area->addSubWindow(new QWidget);
    firstSub->show();
    QMdiSubWindow *secondSub = area->addSubWindow(new QWidget);
    secondSub->show();
    area->setActiveSubWindow(secondSub);
    QApplication::processEvents();

    int calls = 0;
    bool active = false;
    alignas(core::MdiActivation) unsigned char storage[sizeof(core::MdiActivation)];
    auto *activation = new (storage) core::MdiActivation(
        firstSub->widget(), core::MdiActivation::Hooks{[&calls] { ++calls; return true; },
                                                       [&calls, &active] { ++calls; return active; },
                                                       [&calls, &active] { ++calls; active = true; },
                                                       [&calls, &active] { ++calls; active = false; }});
    QCOMPARE(activation->attach(), firstSub);
    area->setActiveSubWindow(firstSub);  // queues the activation
    QVERIFY(calls > 0);
    activation->~MdiActivation();
    std::memset(storage, 0, sizeof storage);
    const int before = calls;
    area->setActiveSubWindow(secondSub);
    area->setActiveSubWindow(firstSub);
    QApplication::processEvents();
    QCOMPARE(calls, before);
    QVERIFY(!active);
}

void CoreWidgetsTest::windowOpenedOverMaximizedOnesIsWhole_data()
{
    QTest::addColumn<bool>("focusInside");
    QTest::addColumn<bool>("ownSize");
    // A window whose making already chose the control to take the focus
    // (a date box) is activated by the area as soon as it is added.
    QTest::newRow("focus chosen, own size") << true << true;
    QTest::newRow("focus chosen, layout size") << true << false;
    QTest::newRow("no focus, own size") << false << true;
}

// With the area's windows maximized, a new window opens maximized over the
// whole area, in front and active, its contents filling it; restored, it
// comes back at the size it set for itself.
void CoreWidgetsTest::windowOpenedOverMaximizedOnesIsWhole()
{
    QFETCH(bool, focusInside);
    QFETCH(bool, ownSize);
    m_area->resize(900, 600);
    m_area->show();
    QApplication::setActiveWindow(m_area.get());
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    core::registerWindowFactory(kind::Analysis60, [](const core::WindowRequest &) {
        auto *w = new QWidget;
        w->resize(300, 200);
        return w;
    });
    core::registerWindowFactory(kind::Analysis61, [focusInside, ownSize](const core::WindowRequest &) {
        auto *w = new QWidget;
        auto *date = new QLineEdit(w);
        if (ownSize)
            w->resize(400, 250);
        if (focusInside)
            date->setFocus();
        return w;
    });
    core::OpenTableWindow(kind::Analysis60);
    QMdiSubWindow *first = m_area->currentSubWindow();
    QVERIFY(first);
    first->showMaximized();
    core::OpenTableWindow(kind::Analysis61);
    QApplication::processEvents();
    QMdiSubWindow *second = m_area->currentSubWindow();
    QVERIFY(second && second != first);
    QCOMPARE(m_area->activeSubWindow(), second);
    QVERIFY(second->isMaximized());
    QCOMPARE(second->geometry(), m_area->viewport()->rect());
    QCOMPARE(second->widget()->geometry(), second->contentsRect());
    QCOMPARE(m_area->subWindowList(QMdiArea::StackingOrder).last(), second);
    if (ownSize) {
        second->showNormal();
        QCOMPARE(second->widget()->size(), QSize(400, 250));
    }
}

QTEST_MAIN(CoreWidgetsTest)
#include "tst_core_widgets.moc"
