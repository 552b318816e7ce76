// The list window's state without the window: dispatch of keys and toolbar
// buttons to the list commands, the remembered filter choice, sorting by a
// header, the status text and the stock list's storage.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "core/widgets/windows.h"
#include "lists/listcontroller.h"
#include "listsfixture.h"
#include "platform/settings.h"
#include "support/scriptedprompts.h"

#include <QtCore/QItemSelectionModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace kind = core::kind;

using namespace lists;

namespace {

QString sideName(ListSide s)
{
    return s == ListSide::Master ? QStringLiteral("Master") : QStringLiteral("Detail");
}

// Puts in place of the registered commands ones that record which command
// was asked for, with its arguments.
void recordCommands(QStringList *log)
{
    using core::CommandId;
    using Suffix = std::function<QString(ListController &, const QVariantList &)>;
    // A recorder takes the place of the module's command (the registry keeps one per command).
    auto record = [log](CommandId id, Suffix suffix) {
        core::unregisterCommand(id);
        registerListCommand(id, [log, id, suffix](ListController &list, const QVariantList &args) {
            *log << core::commandName(id) + (suffix ? suffix(list, args) : QString());
            return QVariant();
        });
    };
    for (CommandId id : {CommandId::AddRow, CommandId::EnterFollowUpDocument, CommandId::DeleteAllNorms, CommandId::DeletePlanMenu,
                         CommandId::CopyReplacementsToProduct, CommandId::CopyOutputsToConsumerType,
                         CommandId::CopyRecipeOrPlanDay, CommandId::Outputs, CommandId::EnableAllVitamins,
                         CommandId::RecalcComposition, CommandId::ImportTechCards,
                         CommandId::PrintReferenceBook, CommandId::FillVitaminJournal})
        record(id, {});
    // The import: the storage the lots go into, shown for the stock list and
    // wherever one is handed.
    record(CommandId::Import, [](ListController &list, const QVariantList &a) {
        const int storage = a.value(0).toInt();
        return list.kind() == core::kind::StockLots || storage != 0 ? ":" + QString::number(storage) : QString();
    });
    for (CommandId id : {CommandId::EditSelectedRow, CommandId::CopySelectedRow, CommandId::DeleteSelectedRows})
        record(id, [](ListController &, const QVariantList &a) { return ":" + sideName(sideArgument(a)); });
    // The launcher's row and the editor it is told to open, when given.
    record(CommandId::OpenRowEditor, [](ListController &, const QVariantList &a) {
        QString text = ":" + sideName(sideArgument(a));
        if (a.size() > 1)
            text += ":" + a.value(1).toString() + ":" + a.value(2).toString();
        return text;
    });
    for (CommandId id : {CommandId::MoveRow, CommandId::CopyNormsToConsumerType, CommandId::CopySeasonalLossesToProduct,
                         CommandId::OpenInDocumentWindow})
        record(id, [](ListController &, const QVariantList &a) { return ":" + QString::number(a.value(0).toInt()); });
    record(CommandId::FillDetailList, [](ListController &list, const QVariantList &a) {
        list.detailModel()->clear();
        return ":" + QString::number(a.value(0).toInt());
    });
}

// Two product groups, three products in the second; storages with keys that
// differ from their positions; one consumer type.
void fillReferenceBooks(liststest::Fixture &f)
{
    f.exec("INSERT INTO ed_izmer (id, ename) VALUES (1, 'кг')");
    f.exec("INSERT INTO product_group (id, pname) VALUES (10, 'Крупы'), (20, 'Овощи')");
    f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, protein) VALUES "
           "(1, 'Рис', 1, 10, 7), (2, 'Морковь', 1, 20, 1.3), (3, 'Капуста', 1, 20, 1.8), (4, 'Свёкла', 1, 20, 1.5)");
    f.exec("INSERT INTO STORAGES (IDSS, name) VALUES (5, 'Первый'), (7, 'Второй')");
    f.exec("INSERT INTO type_eating (id, ename, shname, status) VALUES (3, 'Дети', 'Д', -1)");
}

std::unique_ptr<ListController> openList(liststest::Fixture &f, int kind, QStringList *log,
                                         const QTime &now = QTime::currentTime())
{
    core::unregisterCommands();
    registerListCommands();
    if (log)
        recordCommands(log);
    auto c = std::make_unique<ListController>(kind, f.db.get());
    c->open(QDate(2024, 3, 10), now);
    return c;
}

QStringList column(const core::ListViewModel *m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->text(r, col);
    return out;
}

}  // namespace

class TestListsController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        core::resetState();
    }

    void keys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromDetail");
        QTest::addColumn<QString>("command");
        const int none = Qt::NoModifier;
        QTest::newRow("Ins adds") << kind::Products << int(Qt::Key_Insert) << none << false << "AddRow";
        QTest::newRow("Enter edits the master row") << kind::Products << int(Qt::Key_Return) << none << false << "EditSelectedRow:Master";
        QTest::newRow("Enter in the outputs detail edits it") << kind::Outputs << int(Qt::Key_Return) << none << true << "EditSelectedRow:Detail";
        QTest::newRow("Enter in the outputs master only moves") << kind::Outputs << int(Qt::Key_Enter) << none << false << "";
        QTest::newRow("Enter in the dishes detail edits the dish") << kind::Dishes << int(Qt::Key_Return) << none << true << "EditSelectedRow:Master";
        QTest::newRow("F9 in a detail list copies the master row") << kind::StockLots << int(Qt::Key_F9) << none << true << "CopySelectedRow:Master";
        QTest::newRow("Del in the recipes master deletes detail rows") << kind::Recipes << int(Qt::Key_Delete) << none << false << "DeleteSelectedRows:Detail";
        QTest::newRow("Del in the norms detail deletes master rows") << kind::Norms << int(Qt::Key_Delete) << none << true << "DeleteSelectedRows:Master";
        QTest::newRow("Del in the stock detail deletes there") << kind::StockLots << int(Qt::Key_Delete) << none << true << "DeleteSelectedRows:Detail";
        QTest::newRow("Del in a plain list") << kind::Suppliers << int(Qt::Key_Delete) << none << false << "DeleteSelectedRows:Master";
        QTest::newRow("Esc runs no command") << kind::Products << int(Qt::Key_Escape) << none << false << "";
        QTest::newRow("Shift+Del does nothing") << kind::Products << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << false << "";
        QTest::newRow("Ctrl+Ins does nothing") << kind::Products << int(Qt::Key_Insert) << int(Qt::ControlModifier) << false << "";
        QTest::newRow("other keys do nothing") << kind::Products << int(Qt::Key_A) << none << false << "";
    }

    void keys()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromDetail);
        QFETCH(QString, command);
        liststest::Fixture f;
        QStringList log;
        auto c = openList(f, kind, &log);
        log.clear();
        c->listKeyPressed(key, Qt::KeyboardModifiers(modifiers), fromDetail ? ListSide::Detail : ListSide::Master);
        QCOMPARE(log.join(','), command);
    }

    // Every button a list window shows and every item of its print menu
    // reaches the dispatch, and what the dispatch runs is a command of the
    // registry: a key misspelt in a toolbar table or in the dispatch fails
    // here instead of doing nothing.
    void everyShownKeyIsDispatched()
    {
        liststest::Fixture f;
        PromptScript prompts;
        for (int k = 0; k < core::KindCount; ++k) {
            if (!core::isListWindowKind(k))
                continue;
            auto c = openList(f, k, nullptr);
            QList<core::CommandId> heard;
            for (core::CommandId id : core::allCommands()) {
                core::unregisterCommand(id);
                core::registerCommand(id, [&heard, id](const core::CommandCall &) {
                    heard << id;
                    return QVariant();
                });
            }
            const QString where = QStringLiteral("kind %1, ").arg(k);
            for (const QString &key : c->toolbar().shownKeys) {
                const ToolbarButtonSpec *button = findToolbarButton(key);
                QVERIFY2(button, qPrintable(where + key + QStringLiteral(" is no button")));
                if (button->style == ButtonStyle::Separator || button->style == ButtonStyle::Placeholder)
                    continue;
                QVERIFY2(c->toolbarButton(key), qPrintable(where + key));
                QVERIFY2(c->lastStatus() != kCommandUnavailable, qPrintable(where + key));
            }
            for (const QString &key : c->toolbar().printMenuKeys) {
                if (key == QLatin1String("keyCalc"))
                    prompts->expect(prompts::Answer::Yes);
                heard.clear();
                QVERIFY2(c->printMenuItem(key), qPrintable(where + key));
                QVERIFY2(!heard.isEmpty(), qPrintable(where + key));
            }
        }
        QVERIFY(prompts->allAnswered());
    }

    void keysMoveTheFocus()
    {
        liststest::Fixture f;
        auto outputs = openList(f, kind::Outputs, nullptr);
        QSignalSpy spy(outputs.get(), &ListController::focusRequested);
        outputs->listKeyPressed(Qt::Key_Return, Qt::NoModifier, ListSide::Master);
        outputs->listKeyPressed(Qt::Key_Escape, Qt::NoModifier, ListSide::Detail);
        outputs->listKeyPressed(Qt::Key_Escape, Qt::NoModifier, ListSide::Master);
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).value<FocusTarget>(), FocusTarget::DetailList);
        QCOMPARE(spy.at(1).at(0).value<FocusTarget>(), FocusTarget::MasterList);
        QCOMPARE(spy.at(2).at(0).value<FocusTarget>(), FocusTarget::FilterCombo);
    }

    void toolbar_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("command");
        QTest::newRow("edit acts on the outputs detail") << kind::Outputs << "keyEdit" << "EditSelectedRow:Detail";
        QTest::newRow("edit acts on the products master") << kind::Products << "keyEdit" << "EditSelectedRow:Master";
        QTest::newRow("copy in the replacements") << kind::Substitutes << "keyCopy" << "CopySelectedRow:Detail";
        QTest::newRow("delete in the day menus") << kind::DayMenus << "keyDel" << "DeleteSelectedRows:Master";
        QTest::newRow("norms copy to a consumer type") << kind::Norms << "keyCopy1" << "CopyNormsToConsumerType:3";
        QTest::newRow("replacements copy") << kind::Substitutes << "keyCopy1" << "CopyReplacementsToProduct";
        QTest::newRow("recipe copy") << kind::Recipes << "keyCopy1" << "CopyRecipeOrPlanDay";
        QTest::newRow("day copy") << kind::PlannedDays << "keyCopy1" << "CopyRecipeOrPlanDay";
        QTest::newRow("clear the plan-menu") << kind::PlannedDays << "keyDelAll" << "DeletePlanMenu";
        QTest::newRow("outputs copy") << kind::Outputs << "keyCopy1" << "CopyOutputsToConsumerType,FillDetailList:0";
        QTest::newRow("row up") << kind::Meals << "keyUp" << "MoveRow:0";
        QTest::newRow("row down") << kind::PlannedDays << "keyDown" << "MoveRow:1";
        QTest::newRow("follow-up document") << kind::Orders << "keyVvesti" << "EnterFollowUpDocument";
        QTest::newRow("delete all norms") << kind::Norms << "keyDelAll" << "DeleteAllNorms";
        QTest::newRow("a norm in the document window") << kind::Norms << "keyNormDoc" << "OpenInDocumentWindow:9";
        QTest::newRow("no document window for a product") << kind::Products << "keyNormDoc" << "";
        QTest::newRow("enable all vitamins") << kind::Vitamins << "keyper" << "EnableAllVitamins";
        QTest::newRow("recalculate the cards") << kind::TechCards << "keyper" << "RecalcComposition";
        QTest::newRow("outputs of a category") << kind::Outputs << "keyVich" << "Outputs";
        QTest::newRow("import a reference book") << kind::ProductGroups << "keyImp" << "Import";
        QTest::newRow("import technological cards") << kind::Dishes << "keyImp" << "ImportTechCards";
        QTest::newRow("no import in the products") << kind::Products << "keyImp" << "";
        QTest::newRow("print the products") << kind::Products << "PrintV1" << "PrintReferenceBook";
        QTest::newRow("fill the vitamin journal") << kind::VitaminJournal << "keyAvtoJ1" << "FillVitaminJournal";
    }

    void toolbar()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, command);
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
        f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (9, 3, 'Крупы', 40, 1)");
        QStringList log;
        auto c = openList(f, kind, &log);
        log.clear();
        c->toolbarButton(key);
        log.removeAll("FillDetailList:0");  // reloads of kinds with a detail list
        if (command.endsWith(",FillDetailList:0"))
            command.chop(QStringLiteral(",FillDetailList:0").size());
        QCOMPARE(log.join(','), command);
    }

    void defaultCommandsSaySoInTheStatusBar()
    {
        liststest::Fixture f;
        auto c = openList(f, kind::Suppliers, nullptr);
        c->toolbarButton("keyAdd");
        QCOMPARE(c->lastStatus(), kCommandUnavailable);
    }

    void printOfAnEmptyListRefuses()
    {
        liststest::Fixture f;
        PromptScript prompts;
        QStringList log;
        auto c = openList(f, kind::Products, &log);  // no products
        log.clear();
        c->toolbarButton("PrintV1");
        QVERIFY(log.isEmpty());
        QCOMPARE(prompts->lastText(),
                 QStringLiteral("Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ."));
    }

    void rememberedFilterIsRestoredAndClamped()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        settings::setValue("User", "DG12", "7");  // beyond the two groups: the last one
        auto c = openList(f, kind::Products, nullptr);
        QCOMPARE(c->filterEntries().size(), 2);
        QCOMPARE(c->filterIndex(), 1);
        QCOMPARE(c->filterChoice(), std::optional<int>(20));
        QCOMPARE(column(c->masterModel(), 0), (QStringList{"Капуста", "Морковь", "Свёкла"}));

        c->setFilterIndex(0);
        QCOMPARE(settings::text("User", "DG12"), QStringLiteral("0"));
        QCOMPARE(column(c->masterModel(), 0), QStringList{"Рис"});

        // A kind without a filter stores "-1" when the window is left.
        auto plain = openList(f, kind::MenuTypes, nullptr);
        plain->deactivate();
        QCOMPARE(settings::text("User", "DG35"), QStringLiteral("-1"));
    }

    void sortingByHeader()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        settings::setValue("User", "DG12", "1");
        auto c = openList(f, kind::Products, nullptr);
        QCOMPARE(c->sortColumn(), 2);
        c->selectMasterRow(0);  // Капуста, and Морковь with it
        c->masterSelection()->select(c->masterModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        c->columnClicked(2);  // the same column: descending
        QCOMPARE(column(c->masterModel(), 0), (QStringList{"Свёкла", "Морковь", "Капуста"}));
        QCOMPARE(c->currentMasterRow(), 2);  // the rows stood on are chosen where they sorted to
        QCOMPARE(c->selectedMasterRows(), (QList<int>{1, 2}));
        c->columnClicked(5);  // protein, as numbers, keeps the direction
        QCOMPARE(column(c->masterModel(), 3), (QStringList{"1,8", "1,5", "1,3"}));
        c->columnClicked(5);
        QCOMPARE(column(c->masterModel(), 3), (QStringList{"1,3", "1,5", "1,8"}));
        c->ref();  // a reload keeps the order
        QCOMPARE(column(c->masterModel(), 3), (QStringList{"1,3", "1,5", "1,8"}));
        c->columnClicked(1);  // the sort-key column: nothing
        QCOMPARE(c->sortColumn(), 5);

        auto meals = openList(f, kind::Meals, nullptr);
        meals->columnClicked(2);
        QCOMPARE(meals->sortColumn(), 1);
    }

    void reloadStandsOnTheRowsItHad_data()
    {
        // The vegetables: Капуста 3, Лук 5, Морковь 2, Свёкла 4, Тыква 6.
        QTest::addColumn<QList<qlonglong>>("standOn");  // ids; the first is the current row
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("filterAfter");  // the group entry chosen instead of "Обновить"; -1 none
        QTest::addColumn<QList<qlonglong>>("standing");  // the ids stood on after, the current one first
        QTest::addColumn<int>("currentRow");
        QTest::newRow("renamed, sorted elsewhere")
            << QList<qlonglong>{2, 6} << "UPDATE products SET pname = 'Ячмень' WHERE id = 2" << -1
            << QList<qlonglong>{2, 6} << 4;
        QTest::newRow("a row added before it")
            << QList<qlonglong>{2} << "INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
                                      "(7, 'Баклажан', 1, 20)"
            << -1 << QList<qlonglong>{2} << 3;
        QTest::newRow("gone: the row now at its place")
            << QList<qlonglong>{2, 6} << "DELETE FROM products WHERE id = 2" << -1 << QList<qlonglong>{4, 6} << 2;
        QTest::newRow("the last row gone: the new last row")
            << QList<qlonglong>{6} << "DELETE FROM products WHERE id = 6" << -1 << QList<qlonglong>{4} << 3;
        QTest::newRow("another group: its first row") << QList<qlonglong>{2, 6} << QString() << 0
                                                      << QList<qlonglong>{1} << 0;
    }

    // "Обновить" reads the list again and stands on the rows the user had,
    // found by their ids, wherever they sort to now; a row that is gone
    // gives its place to the row now there. The detail list follows the
    // row stood on.
    void reloadStandsOnTheRowsItHad()
    {
        QFETCH(QList<qlonglong>, standOn);
        QFETCH(QString, change);
        QFETCH(int, filterAfter);
        QFETCH(QList<qlonglong>, standing);
        QFETCH(int, currentRow);
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
               "(5, 'Лук', 1, 20), (6, 'Тыква', 1, 20)");
        settings::setValue("User", "DG12", "1");
        auto c = openList(f, kind::Products, nullptr, QTime(10, 0, 0));
        c->activate(QTime(10, 0, 0));
        QCOMPARE(column(c->masterModel(), 0), (QStringList{"Капуста", "Лук", "Морковь", "Свёкла", "Тыква"}));
        c->selectMasterRow(c->masterModel()->rowOfId(standOn.first()));
        for (const qlonglong id : standOn.mid(1))
            c->masterSelection()->select(c->masterModel()->index(c->masterModel()->rowOfId(id), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!change.isEmpty())
            f.exec(change);
        if (filterAfter >= 0)
            c->setFilterIndex(filterAfter);
        else
            c->ref();
        QCOMPARE(c->currentMasterRow(), currentRow);
        QList<qlonglong> ids{c->masterRowId(c->currentMasterRow())};
        for (int r : c->selectedMasterRows())
            if (r != c->currentMasterRow())
                ids << c->masterRowId(r);
        QCOMPARE(ids, standing);
        QCOMPARE(c->lastStatus().left(10), QStringLiteral("Строка: %1.").arg(currentRow + 1).left(10));
    }

    void statusAndIds()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        settings::setValue("User", "DG12", "1");
        auto c = openList(f, kind::Products, nullptr);
        c->selectMasterRow(2);
        c->masterSelection()->select(c->masterModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(c->listStatusText(ListSide::Master), QStringLiteral("Строка: 3. Всего строк: 3. Выделено строк: 2."));
        c->masterClicked();
        QCOMPARE(c->SetIds(), 4);  // Свёкла
        c->deactivate();
        c->activate(QTime(10, 0, 9));  // back to the window: the same two rows, Свёкла current
        QCOMPARE(c->selectedMasterRows(), (QList<int>{0, 2}));
        QCOMPARE(c->SetIds(), 4);

        auto empty = openList(f, kind::Suppliers, nullptr);
        QCOMPARE(empty->SetIds(), -1);
        QCOMPARE(empty->listStatusText(ListSide::Master), QString());

        settings::setValue("User", "DG14", "1");
        auto single = openList(f, kind::VitaminContents, nullptr);  // single selection: no count of selected rows
        QCOMPARE(single->listStatusText(ListSide::Master), QStringLiteral("Строка: 1. Всего строк: 3. "));
    }

    // The status bar counts the rows the list shows after every fill, filter
    // and activation, not those of the list before.
    // The list keeps the database's write count it was loaded at; the
    // writes below go through the plain database layer and tell no one. A
    // command of its own that saved data it shows, without reloading the
    // list itself, is followed by a reload that stands on the same rows (by
    // their ids, not their places); a write while the window was away
    // reloads it as it comes back, even right after its opening; a command
    // that wrote nothing reloads nothing.
    void reloadsWhenItsDatabaseWasWritten()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO supplier (id, sname) VALUES (1, 'Агро'), (2, 'Молоко'), (3, 'Хлеб')");
        auto c = openList(f, kind::Suppliers, nullptr, QTime(10, 0, 0));
        c->ref();  // as the window's showing does
        core::unregisterCommand(core::CommandId::AddRow);
        registerListCommand(core::CommandId::AddRow, [&f](ListController &, const QVariantList &) {
            f.exec("INSERT INTO supplier (id, sname) VALUES (4, 'Баранки')");  // sorted before "Молоко"
            return QVariant();
        });
        core::unregisterCommand(core::CommandId::EditSelectedRow);
        registerListCommand(core::CommandId::EditSelectedRow,
                            [](ListController &, const QVariantList &) { return QVariant(); });
        c->selectMasterRow(c->masterModel()->rowOfId(2));
        const int reloads = c->reloadCount();

        c->listKeyPressed(Qt::Key_Return, Qt::NoModifier, ListSide::Master);  // an edit that saves nothing
        QCOMPARE(c->reloadCount(), reloads);

        QVERIFY(c->toolbarButton("keyAdd"));
        QCOMPARE(c->reloadCount(), reloads + 1);
        QCOMPARE(c->masterModel()->rowCount(), 4);
        QCOMPARE(c->masterRowId(c->currentMasterRow()), qlonglong(2));
        QCOMPARE(c->currentMasterRow(), 2);
        QCOMPARE(c->selectedMasterRows(), QList<int>{2});

        // A list its opening has loaded through its remembered group is not
        // loaded again as the window shows; saved in between, it is.
        fillReferenceBooks(f);
        settings::setValue("User", "DG12", "1");
        for (const bool saved : {false, true}) {
            auto products = openList(f, kind::Products, nullptr, QTime(11, 0, 0));
            const int before = products->reloadCount();
            if (saved) {
                f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES (9, 'Лук', 1, 20)");
            }
            products->activate(QTime(11, 0, 0));
            QCOMPARE(products->reloadCount(), before + (saved ? 1 : 0));
            QCOMPARE(products->masterModel()->rowCount(), saved ? 4 : 3);
        }
    }

    void statusCountsTheRowsShown()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        settings::setValue("User", "DG12", "1");
        auto c = openList(f, kind::Products, nullptr, QTime(10, 0, 0));
        c->activate(QTime(10, 0, 0));  // the window is shown
        QCOMPARE(c->lastStatus(), QStringLiteral("Строка: 1. Всего строк: 3. Выделено строк: 1."));
        c->setFilterIndex(0);  // "Крупы": one product
        QCOMPARE(c->masterModel()->rowCount(), 1);
        QCOMPARE(c->lastStatus(), QStringLiteral("Строка: 1. Всего строк: 1. Выделено строк: 1."));

        // Three more rows appear while another window is active; the
        // activation that reloads counts them, and stands on the row chosen
        // (Свёкла, by its id: two of the new rows sort before it, not on the
        // row now at its old place).
        c->setFilterIndex(1);
        c->selectMasterRow(2);
        c->masterClicked();
        QCOMPARE(c->SetIds(), 4);
        f.exec("INSERT INTO products (id, pname, id_ed_izmer, id_product_group) VALUES "
               "(5, 'Лук', 1, 20), (6, 'Репа', 1, 20), (7, 'Тыква', 1, 20)");
        c->deactivate();
        c->activate(QTime(10, 0, 5));
        QCOMPARE(c->masterModel()->rowCount(), 6);
        QCOMPARE(c->SetIds(), 4);
        QCOMPARE(c->lastStatus(), QStringLiteral("Строка: 5. Всего строк: 6. Выделено строк: 1."));

        // A list that shows no rows says so.
        f.exec("DELETE FROM products WHERE id_product_group = 10");
        c->setFilterIndex(0);
        QCOMPARE(c->masterModel()->rowCount(), 0);
        QCOMPARE(c->lastStatus(), QStringLiteral("Всего строк: 0. "));
    }

    // The chosen storage is remembered by position, and the import brings
    // its lots into that storage by key.
    void stockListRemembersTheChosenStorage()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        QStringList log;
        auto c = openList(f, kind::StockLots, &log);
        QCOMPARE(c->periodStart(), QDate(2024, 3, 10));  // the stock date starts on the day of the opening
        c->setFilterIndex(1);
        QCOMPARE(settings::text("User", "DG19"), QStringLiteral("1"));
        log.clear();
        c->toolbarButton("keyImp");
        QCOMPARE(log.filter(QStringLiteral("Import")), QStringList{QStringLiteral("Import:7")});
        // Another list's import is handed no storage.
        log.clear();
        auto groups = openList(f, kind::ProductGroups, &log);
        groups->toolbarButton("keyImp");
        QCOMPARE(log.filter(QStringLiteral("Import")), QStringList{QStringLiteral("Import")});
        // Another stock window with no storage chosen is handed none: the
        // storage the first window imported into is that window's own.
        log.clear();
        auto other = openList(f, kind::StockLots, &log);
        other->setFilterIndex(-1);
        QVERIFY(!other->filterChoice());
        other->toolbarButton("keyImp");
        QCOMPARE(log.filter(QStringLiteral("Import")), QStringList{QStringLiteral("Import:0")});
        c->setFilterIndex(-1);
        c->toolbarButton("keyImp");
        QCOMPARE(log.filter(QStringLiteral("Import")), (QStringList{QStringLiteral("Import:0"), QStringLiteral("Import:7")}));
    }

    void stockListShowsTheBalancesOfTheDateItShows_data()
    {
        QTest::addColumn<int>("showingDelay");
        QTest::newRow("shown within the same second") << 0;
        QTest::newRow("shown in the next second") << 1;
    }

    // The restored storage loads the list for the day it opens on (a lot
    // received since a week back is listed), once: the activation that shows
    // the window loads nothing again. A change of date or storage loads it once.
    void stockListShowsTheBalancesOfTheDateItShows()
    {
        QFETCH(int, showingDelay);
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO receipt (id, rdate, status) VALUES (1, '2024-03-08', -1)");
        f.exec("INSERT INTO storage (id, id_product, quantity, id_receipt, IDSS, status, id_ed_izmer) VALUES "
               "(1, 2, 4, 1, 5, 0, 1)");
        const QTime now(10, 0, 0);
        auto c = openList(f, kind::StockLots, nullptr, now);
        c->activate(now.addSecs(showingDelay));
        QCOMPARE(c->reloadCount(), 1);
        QCOMPARE(c->periodStart(), QDate(2024, 3, 10));
        QCOMPARE(column(c->masterModel(), 0), QStringList{"Морковь"});
        QCOMPARE(column(c->masterModel(), 2), QStringList{"4"});
        c->setPeriodStart(QDate(2024, 3, 7));
        QCOMPARE(c->reloadCount(), 2);
        QCOMPARE(c->masterModel()->rowCount(), 0);
        c->setFilterIndex(c->filterIndex() == 0 ? 1 : 0);
        QCOMPARE(c->reloadCount(), 3);
    }

    void planDaysOfAMenuTypeWithout_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<bool>("warned");
        QTest::newRow("three days") << "3" << true << QStringList{"День 1", "День 2", "День 3"} << false;
        QTest::newRow("a fraction rounds half to even") << "2,5" << true << QStringList{"День 1", "День 2"} << false;
        QTest::newRow("cancel makes nothing") << "3" << false << QStringList{} << false;
        QTest::newRow("an empty answer makes nothing") << " " << true << QStringList{} << false;
        QTest::newRow("zero is refused") << "0" << true << QStringList{} << true;
        QTest::newRow("no number is refused") << "десять" << true << QStringList{} << true;
        QTest::newRow("a negative count is refused") << "-2" << true << QStringList{} << true;
    }

    void planDaysOfAMenuTypeWithout()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        QFETCH(QStringList, days);
        QFETCH(bool, warned);
        liststest::Fixture f;
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (4, 'Основное', 2), (6, 'Летнее', 2)");
        f.exec("INSERT INTO days (id, dname, id_type_menu) VALUES (1, 'День 1', 6)");
        PromptScript prompts;
        prompts->expectInput(answer, accepted);
        const QTime now(9, 0, 0);
        auto c = openList(f, kind::PlannedDays, nullptr, now);  // the first menu type by name, "Летнее", has its day
        QVERIFY(prompts->records().isEmpty());
        c->setFilterIndex(1);  // "Основное" has none: the next activation asks
        c->activate(now.addSecs(5));
        QCOMPARE(prompts->records().size(), warned ? 2 : 1);
        QCOMPARE(prompts->records().first().prompt.text,
                 QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню \"Основное\" "
                                "(например, для 10-дневного меню введите 10)."));
        if (warned)
            QCOMPARE(prompts->lastText(), QStringLiteral("Не введено количество дней!"));
        QCOMPARE(column(c->masterModel(), 0), days);  // the activation lists the new days
    }

    void planDaysMadeAtTheOpeningAreListedWhenShown()
    {
        liststest::Fixture f;
        f.exec("INSERT INTO type_menu (id, tname, status) VALUES (4, 'Основное', 2)");
        PromptScript prompts;
        prompts->expectInput("2");
        const QTime now(9, 0, 0);
        auto c = openList(f, kind::PlannedDays, nullptr, now);
        c->activate(now);  // the window is shown within the same second
        QCOMPARE(column(c->masterModel(), 0), (QStringList{"День 1", "День 2"}));
        c->activate(now.addSecs(3));  // the menu type has days now: nothing is asked again
        QVERIFY(prompts->allAnswered());
        QCOMPARE(prompts->records().size(), 1);
    }

    void doubleClicks()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        PromptScript prompts;
        QStringList log;
        auto replacements = openList(f, kind::Substitutes, &log);
        settings::setValue("User", "DG12", "0");
        prompts->expect(prompts::Answer::No);
        replacements->masterDoubleClicked();
        QVERIFY(core::openWindowsOfKind(kind::Products).isEmpty());
        QCOMPARE(settings::text("User", "DG12"), QStringLiteral("0"));

        log.clear();
        auto content = openList(f, kind::VitaminContents, &log);
        log.clear();
        content->masterDoubleClicked();
        QVERIFY(log.isEmpty());

        auto suppliers = openList(f, kind::Suppliers, &log);
        log.clear();
        suppliers->masterDoubleClicked();
        QCOMPARE(log, QStringList{"AddRow"});  // an empty list starts a new row
    }

    void detailDoubleClick_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("command");
        // The recording commands leave every detail list empty.
        QTest::newRow("norms without rows add one") << 8 << true << "AddRow";
        QTest::newRow("recipes without detail lines add one") << 4 << true << "AddRow";
        QTest::newRow("an empty master list does nothing") << 4 << false << "";
        QTest::newRow("dishes open the card of the master dish") << 2 << true << "OpenRowEditor:Master:5:54";
    }

    void detailDoubleClick()
    {
        QFETCH(int, kind);
        QFETCH(bool, withRows);
        QFETCH(QString, command);
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namesh) VALUES (1, 'Сб.')");
        if (withRows)
            f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
                   "(5, 'Щи', 1, 1, 1), (6, 'Борщ', 1, 1, 1)");
        QStringList log;
        auto c = openList(f, kind, &log);
        const qlonglong current = c->masterModel()->rowCount() > 0 ? c->masterRowId(c->currentMasterRow()) : -1;
        log.clear();
        c->detailDoubleClicked();
        QStringList commands;
        for (const QString &entry : std::as_const(log))
            if (!entry.startsWith(QStringLiteral("FillDetailList:")))
                commands << entry;
        QCOMPARE(commands.join(','), command);
        if (kind == 2) {
            QCOMPARE(c->masterRowId(c->currentMasterRow()), current);  // the dish stays selected
        }
    }

    void detailListFollowsTheCurrentMasterRow()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
        f.exec("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        f.exec("INSERT INTO receptur (id, namesh) VALUES (1, 'Сб.')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur) VALUES "
               "(5, 'Щи', 1, 1, 1), (6, 'Борщ', 1, 1, 1)");
        QStringList log;
        auto c = openList(f, 4, &log);
        QCOMPARE(c->masterModel()->rowCount(), 2);
        log.clear();
        // An arrow key moves the current row as a click does.
        c->masterSelection()->setCurrentIndex(c->masterModel()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(log, QStringList{"FillDetailList:1"});
        // A reload stands on the same row and fills its detail list once.
        log.clear();
        c->ref();
        QCOMPARE(log, QStringList{"FillDetailList:1"});
        QCOMPARE(c->currentMasterRow(), 1);
    }

    void dishCostsAreRecalculatedFromTheToolbar()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')");
        f.exec("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (5, 'Щи', 1)");
        auto c = openList(f, 2, nullptr);
        QVERIFY(c->filterChoice().has_value());
        PromptScript prompts;
        prompts->expect(prompts::Answer::Yes);
        c->toolbarButton(QStringLiteral("keyStoimBl"));
        QVERIFY2(prompts->records().size() == 2, qPrintable(prompts->texts().join('\n')));
        QVERIFY(prompts->records().first().prompt.text.startsWith(
            QStringLiteral("Пересчитать стоимость технологических карт категории \"Супы\"")));
        QCOMPARE(prompts->lastText(), QStringLiteral("Пересчет выполнен."));
        QCOMPARE(c->lastStatus(), QStringLiteral("Готово."));
    }

    void failedListQueryIsReported()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("DROP TABLE products");
        PromptScript prompts;
        auto c = openList(f, 12, nullptr);
        QCOMPARE(c->masterModel()->rowCount(), 0);
        QVERIFY(!prompts->records().isEmpty());
        QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Не удалось загрузить список \"Продукты\". ")),
                 qPrintable(prompts->lastText()));
        QVERIFY(prompts->lastText().contains(QStringLiteral("products")));
        QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Critical);
    }

    // The norms list trims the blanks off its group names on each reload; a
    // database that takes no write shows the list all the same and says so
    // once per window.
    void normNamesThatCannotBeTrimmedAreToldOnce()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        f.exec("INSERT INTO norms (id, id_type_eating, gname, norm, id_product) VALUES (9, 3, 'Крупы ', 40, 1)");
        f.exec("CREATE TRIGGER norms_kept BEFORE UPDATE ON norms BEGIN SELECT RAISE(ABORT, 'только чтение'); END");
        PromptScript prompts;
        auto c = openList(f, kind::Norms, nullptr);
        c->ref();
        QVERIFY(c->masterModel()->rowCount() > 0);
        QCOMPARE(prompts->texts(),
                 QStringList{QStringLiteral("Не удалось убрать лишние пробелы в названиях групп продуктов норм: только чтение")});
    }

    void kindsWithoutColumnsOfTheirOwnShowTheirRows_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind : {9, 17, 18, 20, 21, 23, 26, 27, 67})
            QTest::newRow(qPrintable(QString::number(kind))) << kind;
    }

    void kindsWithoutColumnsOfTheirOwnShowTheirRows()
    {
        QFETCH(int, kind);
        liststest::Fixture f;
        const QString table = core::TableNames(kind);
        const QString key = core::IdFields(kind);
        f.exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        f.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (41)").arg(table, key));
        f.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (7)").arg(table, key));
        auto c = openList(f, kind, nullptr);
        c->ref();
        QVERIFY(c->layout().known);
        QVERIFY(c->masterModel()->columnCount() > 1);
        QCOMPARE(c->masterModel()->rowCount(), 2);
        QCOMPARE(c->masterRowId(0), qlonglong(7));
        QCOMPARE(c->masterRowId(1), qlonglong(41));
    }

    void activationWithinOneSecondRefillsNothing()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        const QTime now(10, 0, 0);
        auto c = openList(f, kind::Products, nullptr, now);
        const int afterOpening = c->reloadCount();
        QCOMPARE(afterOpening, 1);  // through the restored choice
        QSignalSpy refills(c.get(), &ListController::filterEntriesChanged);
        c->activate(now);  // the activation that shows the window loads nothing again
        QCOMPARE(c->reloadCount(), afterOpening);
        c->activate(now);  // a later one in the same second reloads, without a refill
        QCOMPARE(c->reloadCount(), afterOpening + 1);
        QCOMPARE(refills.size(), 0);
        c->activate(now.addSecs(2));
        QCOMPARE(refills.size(), 1);
        QCOMPARE(c->reloadCount(), afterOpening + 2);  // a refill back to the same entry reloads once
    }

    // The activation that shows a newly opened window may run in the next
    // clock second: it refills the filter box and puts the remembered entry
    // back, which is the one the opening loaded.
    void activationInTheNextSecondLoadsNothingAgain()
    {
        liststest::Fixture f;
        fillReferenceBooks(f);
        const QTime now(10, 0, 0);
        auto c = openList(f, 12, nullptr, now);
        QCOMPARE(c->reloadCount(), 1);
        const std::optional<int> chosen = c->filterChoice();
        QVERIFY(chosen);
        QSignalSpy refills(c.get(), &ListController::filterEntriesChanged);
        c->activate(now.addSecs(1));
        QCOMPARE(refills.size(), 1);
        QCOMPARE(c->filterChoice(), chosen);
        QCOMPARE(c->reloadCount(), 1);
        c->activate(now.addSecs(5));  // a later activation reloads, once
        QCOMPARE(c->reloadCount(), 2);
        // Another entry chosen is loaded at once.
        c->setFilterIndex(c->filterIndex() == 0 ? 1 : 0);
        QCOMPARE(c->reloadCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestListsController)
#include "tst_lists_controller.moc"
