// Finding rows of a reference list: the pattern over one column, forward and
// back with one wrap, the end of a cycle, whole cells or parts, and the walk
// through the sections of a sectioned list.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "editor/referencesearch.h"
#include "editor/frmsd1.h"
#include "editor/searchcommands.h"
#include "lists/frmsprav.h"
#include "editorfixture.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTreeView>

namespace kind = core::kind;

using editor::SearchOutcome;
using editor::SearchState;

namespace {

// A list of rows in sections; column 1 holds the searched text.
class PlainList : public editor::SearchableList {
public:
    explicit PlainList(QList<QStringList> sections) : m_sections(std::move(sections)) {}

    int rowCount() const override { return int(rows().size()); }
    QString text(int row, int column) const override { return column == 1 ? rows().at(row - 1) : QString(); }
    bool isMarked(int row) const override { return m_marked.contains(row); }
    void setMarked(int row, bool marked) override
    {
        if (marked)
            m_marked.insert(row);
        else
            m_marked.remove(row);
    }
    void clearSelection() override { m_selected = 0; }
    void selectRow(int row) override { m_selected = row; }
    int sectionCount() const override { return int(m_sections.size()); }
    int sectionPosition() const override { return m_section; }
    void setSectionPosition(int position) override { m_section = position; }

    int selected() const { return m_selected; }

private:
    const QStringList &rows() const { return m_sections.at(m_section); }
    QList<QStringList> m_sections;
    int m_section = 0;
    int m_selected = 0;
    QSet<int> m_marked;
};

// The main window as the search commands see it: its active child is the
// list window given.
class ListHost : public core::MainWindowHost {
public:
    explicit ListHost(QWidget *child) : m_child(child) {}
    QWidget *hostWidget() override { return nullptr; }
    void statusTextChanged(const QString &) override {}
    void progressChanged(bool, int, int, int) override {}
    void applyCommandEnabled(const QString &, bool) override {}
    void applyCommandVisible(const QString &, bool) override {}
    bool readCommandEnabled(const QString &, bool *known) override { return !(*known = false); }
    bool readCommandVisible(const QString &, bool *known) override { return !(*known = false); }
    void popupMenu(const QString &, const QPoint &) override {}
    void openManual() override {}
    QWidget *activeChild() override { return m_child; }
    bool runCommandByName(const QString &) override { return false; }

private:
    QWidget *m_child;
};

// A list window of a kind on the fixture's database, shown as the main
// window's active child, with the search commands registered.
struct SearchedList {
    editortest::Fixture fx;
    PromptScript prompts;
    dao::Database *db = core::state().setDatabase(std::move(fx.db));
    lists::frmSprav window;
    ListHost host{&window};

    explicit SearchedList(int kind) : window(kind, db)
    {
        editor::registerReferenceSearch();
        window.show();
        QApplication::processEvents();
        core::setMainWindowHost(&host);
    }
    ~SearchedList()
    {
        core::setMainWindowHost(nullptr);
        window.close();
        core::state().closeDatabase();
    }
    // "Найти...": the search dialog it shows, null when it shows none.
    editor::FrmSD1 *find()
    {
        core::runCommand(core::CommandId::Find);
        editor::FrmSD1 *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<editor::FrmSD1 *>(top); d && d->isVisible())
                dialog = d;
        return dialog;
    }
};

}  // namespace

class TestEditorSearch : public QObject {
    Q_OBJECT

private slots:
    // Each "Найти далее" gives the selected row, or 0 when the cycle ended
    // with the message.
    void singleList_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QString>("message");
        const QStringList suppliers{"Агро", "Молочный двор", "Хлеб", "Овощи", "Рыба",
                                    "Мясо", "ООО Молоко", "Фрукты", "Крупы", "Соль"};
        QTest::newRow("part of the name, any case")
            << suppliers << 1 << 0 << "мол" << false << QList<int>{2, 7, 0, 2} << "Поиск завершен.";
        QTest::newRow("from the selected row, wrapping")
            << suppliers << 5 << 0 << "мол" << false << QList<int>{7, 2, 0} << "Поиск завершен.";
        QTest::newRow("backward from row 5")
            << suppliers << 5 << 1 << "" << false << QList<int>{5, 4, 3, 2, 1, 10, 9, 8, 7, 6, 0} << "Поиск завершен.";
        QTest::newRow("whole cell")
            << QStringList{"Молоко сгущенное", "Кефир", "Молоко"} << 1 << 0 << "молоко" << true << QList<int>{3, 0}
            << "Поиск завершен.";
        QTest::newRow("wildcards of the pattern")
            << QStringList{"Сыр 45%", "Сыр", "Сырок"} << 1 << 0 << "сыр??" << true << QList<int>{3, 0} << "Поиск завершен.";
        QTest::newRow("nothing matches") << suppliers << 3 << 0 << "икра" << false << QList<int>{0}
                                         << "Поиск завершен. Образец не найден";
        QTest::newRow("a list of two rows is searched")
            << QStringList{"Хлеб", "Молоко"} << 1 << 0 << "мол" << false << QList<int>{2, 0} << "Поиск завершен.";
    }

    void singleList()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, start);
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(QList<int>, found);
        QFETCH(QString, message);
        editortest::Fixture fx;
        PromptScript prompts;
        PlainList list({rows});
        SearchState s;
        s.table = kind::Suppliers;
        s.field = fx.db->scalar(QStringLiteral("select IDNT from nametable where nomTable = 29 and namePole = 'Наименование'")).toInt();
        s.text = text;
        s.direction = direction;
        s.wholeWord = wholeWord;
        editor::searchRowSelected(s, start);
        QList<int> got;
        for (int k = 0; k < found.size(); ++k) {
            const SearchOutcome o = editor::FindInReference(*fx.db, list, s);
            got << (o == SearchOutcome::Found ? list.selected() : 0);
            if (o == SearchOutcome::Found)
                QVERIFY(list.isMarked(list.selected()));
        }
        QCOMPARE(got, found);
        QCOMPARE(prompts->lastText(), message);
    }

    // In a list window the field's column counts the row's hidden key first:
    // "Номер" finds the dish numbered 13, "Наименование" the dish so named.
    void listWindowColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("number") << "Номер" << "13" << "Каша";
        QTest::newRow("name") << "Наименование" << "каша" << "Каша";
        QTest::newRow("recipe number") << "Номер рецептуры" << "7" << "Щи";
    }

    void listWindowColumns()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, found);
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("insert into card_recipes (cname, number, numrec, id_type_meal, id_type_culinary, "
                               "id_receptur) values ('Щи', '14', '7', ?, ?, ?)"),
                {fx.ids.category, fx.ids.culinary, fx.ids.collection});
        lists::frmSprav w(kind::Dishes, fx.db.get());
        w.show();
        QApplication::processEvents();
        QCOMPARE(w.masterView()->model()->rowCount(), 3);
        const std::unique_ptr<editor::SearchableList> list = editor::listWindowSearch(&w);
        SearchState s;
        s.table = kind::Dishes;
        s.field = fx.db->scalar(QStringLiteral("select IDNT from nametable where nomTable = 2 and namePole = ?"),
                                {field})
                      .toInt();
        QVERIFY(s.field > 0);
        s.text = text;
        s.wholeWord = true;
        editor::searchRowSelected(s, 1);
        core::setStatusText(QStringLiteral("Удалено строк: 1"));
        QVERIFY(editor::FindInReference(*fx.db, *list, s) == SearchOutcome::Found);
        const QModelIndex current = w.masterView()->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(w.masterView()->model()->index(current.row(), 2).data().toString(), found);
        // The status bar names the found row.
        QVERIFY2(core::statusText().startsWith(QStringLiteral("Строка: %1. Всего строк: 3.").arg(current.row() + 1)),
                 qPrintable(core::statusText()));
        w.close();
    }

    // "Найти..." over a list window opens the search dialog on the list's
    // first field, searching forward, whole words, in every section.
    void findOpensWithItsDefaults()
    {
        SearchedList searched(kind::Dishes);
        editor::FrmSD1 *dialog = searched.find();
        QVERIFY2(dialog, qPrintable(searched.prompts->texts().join(" / ")));
        const editor::RowEditorModel &m = dialog->model();
        QCOMPARE(m.selectedItemData(u"field"), m.field(u"field").items.value(0).itemData);
        QCOMPARE(m.field(u"direction").text, QStringLiteral("Вперед"));
        for (const char16_t *option : {u"allrazd", u"wordAll"}) {
            QVERIFY2(m.field(option).checked, qPrintable(QString::fromUtf16(option)));
            auto *box = qobject_cast<QCheckBox *>(dialog->fieldWidget(option));
            QVERIFY(box && box->isChecked());
        }
        delete dialog;
    }

    // The search goes by the searched list's own kind: the norms' meal lines
    // share the norms' caption but have no columns to search by, so "Найти..."
    // over them opens no dialog offering the norms' columns.
    void findGoesByTheListsKind()
    {
        SearchedList searched(kind::NormLines);
        QCOMPARE(searched.window.windowTitle(), core::WindowCaptions(kind::Norms));
        if (editor::FrmSD1 *d = searched.find())
            QFAIL(qPrintable(QStringLiteral("a search dialog for kind %1").arg(d->model().context().searchKind)));
    }

    void emptyList()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        PlainList list(QList<QStringList>{QStringList()});
        SearchState s;
        s.table = kind::Suppliers;
        s.field = fx.db->scalar(QStringLiteral("select IDNT from nametable where nomTable = 29")).toInt();
        QVERIFY(editor::FindInReference(*fx.db, list, s) == SearchOutcome::NotSearched);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Справочник пуст! Поиск невозможен.")});
    }

    // All sections: an empty section is skipped, the last section goes on to
    // the first, and the cycle ends back at the start.
    void allSections()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        PlainList list({{"Кефир", "Молоко"}, {}, {"Молоко топленое", "Сыр"}});
        SearchState s;
        s.table = kind::Products;
        s.field = fx.db->scalar(QStringLiteral("select IDNT from nametable where nomTable = 12 and namePole = 'Наименование'")).toInt();
        s.text = QStringLiteral("молоко");
        s.wholeWord = false;
        s.allSections = true;
        editor::searchRowSelected(s, 1);

        QVERIFY(editor::FindInReference(*fx.db, list, s) == SearchOutcome::Found);
        QCOMPARE(list.sectionPosition(), 0);
        QCOMPARE(list.selected(), 2);
        QVERIFY(editor::FindInReference(*fx.db, list, s) == SearchOutcome::Found);
        QCOMPARE(list.sectionPosition(), 2);
        QCOMPARE(list.selected(), 1);
        QVERIFY(editor::FindInReference(*fx.db, list, s) == SearchOutcome::CycleEnded);
        QCOMPARE(list.sectionPosition(), 0);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Поиск завершен.")});
    }

    // Any change of the dialog starts a new cycle from the current row.
    void newCycleOnChange()
    {
        SearchState s;
        s.position = 6;
        s.lastPosition = 2;
        s.wrapped = true;
        s.hitCount = 3;
        editor::startNewSearchCycle(s);
        QCOMPARE(s.lastPosition, 6);
        QVERIFY(!s.wrapped);
        QCOMPARE(s.hitCount, 0);
        QCOMPARE(s.sectionMoves, -1);
        s.movingSelection = true;
        editor::searchSectionChosen(s);  // moved by the search itself
        QCOMPARE(s.position, 6);
        s.movingSelection = false;
        editor::searchSectionChosen(s);
        QCOMPARE(s.position, 1);
        QCOMPARE(s.lastPosition, 1);
    }
};

QTEST_MAIN(TestEditorSearch)
#include "tst_editor_search.moc"
