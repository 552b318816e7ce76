// The report-parameter dialog: its periods, the ten-working-day end, the
// pickers and their cancel, the turnover statement's check and remembered
// choice, the calculation card's remembered settings and price kinds, the
// product list of a storage, the recipe copy's lists, and the window itself.

#include "core/appstate.h"
#include "reportsfixture.h"
#include "dialogs/frminput.h"
#include "dialogs/frminputdialog.h"
#include "platform/settings.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace dialogs;
using reportstest::Fixture;

// QTest::addColumn and QFETCH pass values through QVariant, so a column of type InputMode needs
// this declaration. It stands at global scope, before the first table that uses the type.
Q_DECLARE_METATYPE(dialogs::InputMode)

namespace {

// The fixed date keeps results independent of the clock: the year form, for instance, must open on
// 2026. The db may be null, as it is in the layout, year and day tests.
InputRequest request(InputMode mode, dao::Database *db)
{
    InputRequest r;
    r.mode = mode;
    r.db = db;
    r.today = QDate(2026, 3, 10);
    return r;
}

// Keeps the order of the items, so a comparison checks sorting as well as content. The itemData is
// dropped; tests that care about ids compare those separately.
QStringList texts(const QList<core::ComboItem> &items)
{
    QStringList out;
    for (const core::ComboItem &i : items)
        out << i.text;
    return out;
}

}  // namespace

// Qt Test runs the private slots as test functions and pairs each with the slot of the same name
// ending in _data, whose rows it runs one by one. Most tests drive InputForm directly, without a
// window; those that build FrmInput check how the widgets follow the form.
class TestInput : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row. Without it,
    // the turnover statement count and the remembered flags could leak from one test into the
    // next.
    void init() { resetInputMemory(); }

    void tenWorkingDays_data()
    {
        // The week codes as the rows use them: 0 works Monday to Friday, 1 works Monday to
        // Saturday, 2 works every day. The start counts as the first of the ten days if it is a
        // working day.
        QTest::addColumn<int>("week");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // 2026-03-02 is a Monday.
        QTest::newRow("five days, Monday") << 0 << QDate(2026, 3, 2) << QDate(2026, 3, 13);
        // A start on a day off counts from the next working day: 9 to 13 March give five days and
        // 16 to 20 March the other five.
        QTest::newRow("five days, Saturday") << 0 << QDate(2026, 3, 7) << QDate(2026, 3, 20);
        // Tuesday to Friday, 3 to 6 March, give four days, 9 to 13 March bring it to nine, and
        // Monday the 16th is the tenth.
        QTest::newRow("five days, Tuesday ends on Monday") << 0 << QDate(2026, 3, 3) << QDate(2026, 3, 16);
        // 2 to 7 March give six days including Saturday, then 9 to 12 March the remaining four.
        QTest::newRow("six days, Monday") << 1 << QDate(2026, 3, 2) << QDate(2026, 3, 12);
        QTest::newRow("six days, Sunday") << 1 << QDate(2026, 3, 8) << QDate(2026, 3, 19);
        // With no days off the end is simply the start plus nine days, 7 to 16 March, even though
        // the start is a Saturday.
        QTest::newRow("every day") << 2 << QDate(2026, 3, 7) << QDate(2026, 3, 16);
    }
    void tenWorkingDays()
    {
        QFETCH(int, week);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QCOMPARE(tenWorkingDaysEnd(start, week), end);

        // The dialog moves the end as the start changes, by the kitchen's week.
        Fixture f;
        f.setWorkingWeek(week);
        for (InputMode mode : {InputMode::TenWorkingDays, InputMode::TenWorkingDaysStart}) {
            InputForm form(request(mode, f.db));
            // The end is recalculated by this setter. Assigning periodStart directly, as
            // periodIsStoredInOrder does, is a way to set both ends by hand.
            form.setPeriodStart(start);
            QCOMPARE(form.periodEnd, end);
            const auto r = form.confirm();
            QVERIFY(r);
            QCOMPARE(r->documentDate, start);
            QCOMPARE(r->periodEndDate, end);
        }
        // Other period modes leave the end alone.
        InputForm plain(request(InputMode::Period, f.db));
        // 1 January lies before every start in the table and is no row's tenth day, so an end that
        // had been recalculated or pulled up to the start would show.
        plain.periodEnd = QDate(2026, 1, 1);
        plain.setPeriodStart(start);
        QCOMPARE(plain.periodEnd, QDate(2026, 1, 1));
    }

    void periodIsStoredInOrder_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::newRow("period") << InputMode::Period;
        QTest::newRow("ten working days") << InputMode::TenWorkingDays;
        QTest::newRow("period 17") << InputMode::Period17;
        QTest::newRow("turnover statement") << InputMode::TurnoverStatement;
        QTest::newRow("product turnover") << InputMode::ProductTurnover;
    }
    // One body serves modes with different demands, so it fills in more than each of them needs:
    // what one mode requires, another ignores.
    void periodIsStoredInOrder()
    {
        QFETCH(InputMode, mode);
        Fixture f;
        const int s = f.storage("Основной");
        // Product turnover refuses to confirm without a storage that has products, so one lot must
        // exist before the form is built.
        f.lot(s, f.product("Молоко"));
        InputForm form(request(mode, f.db));
        const QDate late(2026, 4, 30), early(2026, 4, 1);
        // The turnover statement has its own pair of date fields beside the plain period. Both
        // pairs are set the wrong way round, 30 April to 1 April, and confirm() must return 1
        // April as documentDate and 30 April as periodEndDate.
        form.periodStart = form.statementStart = late;
        form.periodEnd = form.statementEnd = early;
        // A turnover statement with neither flag set is refused, which would hide the date check
        // for that row.
        form.bySum = true;
        form.chooseStorage(0);
        const auto r = form.confirm();
        QVERIFY(r);
        QCOMPARE(r->documentDate, early);
        QCOMPARE(r->periodEndDate, late);
    }

    void layoutByMode_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<QString>("frames");  // period, year, list, day, statement, recipe, card
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << InputMode::Period << "P" << "Бракераж готовой продукции";
        QTest::newRow("1") << InputMode::PlanDay << "L" << "Бракераж готовой продукции";
        QTest::newRow("3") << InputMode::CalculationCard << "C" << "Калькуляционная карточка";
        QTest::newRow("10") << InputMode::Day << "D" << "Меню-требование";
        QTest::newRow("13") << InputMode::Year << "Y" << "Бракераж готовой продукции";
        QTest::newRow("14") << InputMode::TurnoverStatement << "S" << "Бракераж готовой продукции";
        QTest::newRow("16") << InputMode::RecipeCopy << "R" << "Бракераж готовой продукции";
        // A value outside the listed modes falls back to the period layout and the common title,
        // instead of showing an empty dialog.
        QTest::newRow("other") << InputMode(42) << "P" << "Бракераж готовой продукции";
    }
    void layoutByMode()
    {
        QFETCH(InputMode, mode);
        QFETCH(QString, frames);
        QFETCH(QString, title);
        // The null database shows that layout and title depend on the mode alone, even in modes
        // that otherwise fill lists.
        InputForm form(request(mode, nullptr));
        // Every frame is asked and adds its letter, so an expected "P" also proves that the other
        // six are hidden. The letters are appended in a fixed order; a row expecting two frames
        // would have to follow it.
        QString shown;
        if (form.showsPeriod()) shown += 'P';
        if (form.showsYear()) shown += 'Y';
        if (form.showsList()) shown += 'L';
        if (form.showsDay()) shown += 'D';
        if (form.showsStatement()) shown += 'S';
        if (form.showsRecipe()) shown += 'R';
        if (form.showsCalculation()) shown += 'C';
        QCOMPARE(shown, frames);
        QCOMPARE(form.windowTitle(), title);
    }

    // The pickers of other windows' commands: the list, the preselected entry,
    // the layout mode against the OK mode, an empty list and Cancel.
    void pickers()
    {
        Fixture f;
        // The list expected below holds the two types with status -1 and leaves out the one with
        // 0. It also puts "Сотрудники" before "Ученики", the reverse of insertion, so the order
        // cannot come from the ids rising.
        const int pupils = f.insert("insert into type_eating (shname, status) values ('Ученики', -1)");
        const int staff = f.insert("insert into type_eating (shname, status) values ('Сотрудники', -1)");
        f.insert("insert into type_eating (shname, status) values ('Гости', 0)");

        // A consumer type copied from another: laid out in mode 7, confirmed as mode 1.
        InputRequest r = request(InputMode::ConsumerType, f.db);
        r.okMode = InputMode::PlanDay;
        r.listCode = 1;
        // The preselection is given as a row id, not a position: the id of "Ученики" must turn
        // into listIndex 1. In the other direction, confirming with index 0 returns the id of
        // "Сотрудники".
        r.preselect = pupils;
        {
            InputForm form(r);
            QCOMPARE(form.listTitle(), QStringLiteral("Выберите тип довольствующегося:"));
            QCOMPARE(form.okCaption(), QStringLiteral("OK"));
            QCOMPARE(texts(form.list), QStringList({"Сотрудники", "Ученики"}));
            QCOMPARE(form.listIndex, 1);
            form.listIndex = 0;
            QCOMPARE(form.confirm()->pickedId, staff);
        }
        // Mode 7 confirmed as itself reads no list.
        r.okMode.reset();
        QCOMPARE(InputForm(r).confirm()->pickedId, -1);

        // An empty list confirms with nothing picked.
        InputRequest empty = request(InputMode::Picker, f.db);
        // A picker with nothing to offer still confirms, with -1 as the id. Product turnover
        // differs: there an empty product list makes confirm() refuse.
        empty.listCode = 17;  // no undelivered order
        InputForm none(empty);
        QVERIFY(none.list.isEmpty());
        QCOMPARE(none.confirm()->pickedId, -1);

        // Through runInput: OK hands back the choice, Cancel nothing.
        {
            // The hook answers in place of the window, so runInput() is tested without a user. It
            // works for the lifetime of the object and records the requests it saw; the enclosing
            // block ends it before the next hook is installed.
            ScopedInputHook hook([](const InputRequest &q) { return InputForm(q).confirm(); });
            r.okMode = InputMode::PlanDay;
            const auto picked = runInput(r);
            QVERIFY(picked);
            QCOMPARE(picked->pickedId, pupils);
            QCOMPARE(hook.requests().size(), 1);
        }
        {
            ScopedInputHook hook([](const InputRequest &) { return std::optional<InputResult>(); });
            QVERIFY(!runInput(r));
        }
    }

    // Neither "Сумму" nor "Количество": refused; the first statement since the
    // start shows both cleared, later ones the last confirmed choice.
    void turnoverStatement()
    {
        Fixture f;
        f.storage("Основной");
        const int second = f.storage("Второй");

        // No flag has been set on this form, so confirm() returns nothing, prompts, and points the
        // focus at the two check boxes.
        InputForm refused(request(InputMode::TurnoverStatement, f.db));
        QVERIFY(!refused.confirm());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Выберите по какому принципу формировать ведомость."));
        QCOMPARE(refused.focus(), InputFocus::StatementFlags);

        // The count has to be raised before the form is built, because the constructor already
        // decides whether the flags start cleared or remembered.
        countTurnoverReport();  // the first statement
        InputForm first(request(InputMode::TurnoverStatement, f.db));
        QVERIFY(!first.bySum && !first.byQuantity);
        QCOMPARE(texts(first.storages), QStringList({"Основной", "Второй"}));
        first.byQuantity = true;
        // storageIndex returns the position in the list, here 1, while pickedId returns the
        // database id of the same storage. The list follows creation order, not the alphabet.
        first.chooseStorage(1);
        const auto r = first.confirm();
        QVERIFY(r);
        QCOMPARE(r->pickedId, second);
        QCOMPARE(r->storageIndex, 1);
        QVERIFY(r->byQuantity && !r->bySum);
        // confirm() itself writes the flags to the settings: "pk" holds the quantity choice and
        // "ps" the sum choice.
        QCOMPARE(settings::integer("User", "pk"), 1);
        QCOMPARE(settings::integer("User", "ps"), 0);

        // Remembered once confirmed through runInput, shown at the next statement.
        {
            ScopedInputHook answer([](const InputRequest &q) {
                InputForm form(q);
                form.bySum = true;
                form.byQuantity = true;
                return form.confirm();
            });
            QVERIFY(runInput(request(InputMode::TurnoverStatement, f.db)));
        }
        countTurnoverReport();
        // Both flags are expected although the form confirmed directly above had quantity alone,
        // so the values must come from the confirmation that went through runInput().
        InputForm next(request(InputMode::TurnoverStatement, f.db));
        QVERIFY(next.bySum && next.byQuantity);
    }

    // An empty calcStore or calcPrice means the setting is not written at all, which differs from
    // a stored "0". The last two columns are the expected selection and whether the storage can be
    // changed.
    void calculationCard_data()
    {
        QTest::addColumn<bool>("warehouse");
        QTest::addColumn<QString>("calcStore");
        QTest::addColumn<QString>("calcPrice");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<int>("priceIndex");
        QTest::addColumn<int>("storageIndex");  // -1: the remembered storage is gone
        QTest::addColumn<bool>("storageEnabled");
        QTest::newRow("nothing remembered") << true << "" << "" << QStringList{"По последней поставке", "По плановой цене продуктов"}
                                            << 0 << 0 << true;
        // A remembered price kind of 1 selects the planned price, which does not depend on a
        // storage, so the storage list is disabled but keeps its first entry selected.
        QTest::newRow("planned price locks the storage") << true << "" << "1"
                                                         << QStringList{"По последней поставке", "По плановой цене продуктов"}
                                                         << 1 << 0 << false;
        // A stored storage of 0 means all storages. "Все" is appended after the two real storages,
        // hence index 2.
        QTest::newRow("all storages remembered") << true << "0" << "0"
                                                 << QStringList{"По последней поставке", "По плановой цене продуктов"}
                                                 << 0 << 2 << true;
        // No storage has the id 999, so nothing is selected (-1) rather than falling back to the
        // first one; confirm() must then refuse.
        QTest::newRow("storage gone") << true << "999" << "0"
                                      << QStringList{"По последней поставке", "По плановой цене продуктов"} << 0 << -1
                                      << true;
        // Without a warehouse there are no deliveries to price by, so the planned price is the
        // sole entry at index 0. The storage is locked all the same: the lock follows the price
        // kind, not its position.
        QTest::newRow("no warehouse") << false << "" << "" << QStringList{"По плановой цене продуктов"} << 0 << 0 << false;
    }
    void calculationCard()
    {
        QFETCH(bool, warehouse);
        QFETCH(QString, calcStore);
        QFETCH(QString, calcPrice);
        QFETCH(QStringList, prices);
        QFETCH(int, priceIndex);
        QFETCH(int, storageIndex);
        QFETCH(bool, storageEnabled);
        Fixture f;
        f.setWarehouse(warehouse);
        const int main = f.storage("Основной");
        f.storage("Второй");
        if (!calcStore.isEmpty())
            settings::setValue("User", "calcStore", calcStore);
        if (!calcPrice.isEmpty())
            settings::setValue("User", "calcPrice", calcPrice);
        // The date is kept as day.month.year text, so this must be read back as 5 February, not 2
        // May.
        settings::setValue("User", "dat", "05.02.2026");

        InputForm form(request(InputMode::CalculationCard, f.db));
        QCOMPARE(texts(form.priceKinds), prices);
        QCOMPARE(form.priceIndex, priceIndex);
        QCOMPARE(texts(form.calculationStorages), QStringList({"Основной", "Второй", "Все"}));
        QCOMPARE(form.calculationStorageIndex, storageIndex);
        QCOMPARE(form.calculationStorageEnabled, storageEnabled);
        QCOMPARE(form.calculationDate, QDate(2026, 2, 5));

        form.calculationDate = QDate(2026, 2, 20);
        const auto r = form.confirm();
        // Checked before the branch on purpose: the date is stored even when the form is then
        // refused for lack of a storage.
        QCOMPARE(settings::text("User", "dat"), QStringLiteral("20.02.2026"));
        if (storageIndex < 0) {
            QVERIFY(!r);
            QCOMPARE(f.prompts->lastText(), QStringLiteral("Выберите склад, по которому выполнять расчет стоимости."));
            QCOMPARE(form.focus(), InputFocus::CalculationStorage);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->calculationCardDate, QDate(2026, 2, 20));
        // The rows that get this far have index 0, the first storage, or 2, which is "Все" and
        // returns 0. A new row with index 1 would need the id of the second storage here.
        QCOMPARE(r->calculationStorage, storageIndex == 0 ? main : 0);
        QCOMPARE(settings::integer("User", "calcStore"), r->calculationStorage);
        QCOMPARE(settings::integer("User", "calcPrice"), r->calculationPrice);
    }

    void productTurnover()
    {
        Fixture f;
        // Storages are listed in creation order, so the empty one is created first to be the one
        // the form opens on.
        const int empty = f.storage("Пустой");
        const int full = f.storage("Основной");
        const int milk = f.product("Молоко");
        const int flour = f.product("Мука");
        f.lot(full, milk);
        // Two lots of the same product must give one entry in the list.
        f.lot(full, milk);
        f.lot(full, flour);
        // Salt lies under a storage id that is neither of the two above, so it must appear in
        // neither product list.
        f.lot(empty + 100, f.product("Соль"));

        InputForm form(request(InputMode::ProductTurnover, f.db));
        // It opens on the first storage, with its products: none there.
        QCOMPARE(form.storageIndex, 0);
        QVERIFY(form.products.isEmpty());
        QVERIFY(!form.confirm());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Не был выбран продукт. Необходимо обязательно выбрать из списка."));
        // With no storage there is no product either; the message must name the storage, the
        // choice that has to come first.
        form.chooseStorage(-1);
        QVERIFY(!form.confirm());
        QCOMPARE(f.prompts->lastText(), QStringLiteral("Не был выбран склад. Необходимо обязательно выбрать из списка."));
        QCOMPARE(form.focus(), InputFocus::Storage);

        form.chooseStorage(1);
        // "Все" is offered when the storage has products; for the empty storage the list stayed
        // empty. It takes index 0, so index 2 below is "Мука".
        QCOMPARE(texts(form.products), QStringList({"Все", "Молоко", "Мука"}));
        QCOMPARE(form.productIndex, 0);
        form.productIndex = 2;
        const auto r = form.confirm();
        QVERIFY(r);
        QCOMPARE(r->pickedId, full);
        QCOMPARE(r->pickedProductId, flour);
    }

    // The stock card's dialog shows its storage and, under the label
    // "Продукт:", the products of that storage from the start.
    void stockCardOffersTheShownStoragesProducts()
    {
        Fixture f;
        const int main = f.storage("Основной");
        f.storage("Пустой");
        f.lot(main, f.product("Молоко"));
        InputRequest r = request(InputMode::ProductTurnover, f.db);
        r.windowTitle = QStringLiteral("Карточка учета товара");
        InputForm form(r);
        FrmInput dialog(form);
        dialog.show();
        // isVisible() is true for a child only when its window is shown too, so the dialog must be
        // on screen before the checks below.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto *storages = dialog.findChild<QComboBox *>(QStringLiteral("Cmb1"));
        const auto *products = dialog.findChild<QComboBox *>(QStringLiteral("Combo3"));
        QVERIFY(storages && products && products->isVisible());
        QCOMPARE(storages->currentText(), QStringLiteral("Основной"));
        QStringList offered;
        for (int i = 0; i < products->count(); ++i)
            offered << products->itemText(i);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(offered, (QStringList{"Все", "Молоко"}));
        QCOMPARE(products->currentText(), QStringLiteral("Все"));
        const QLabel *label = nullptr;
        // The label is found through its buddy link to the combo box, so the text checked is the
        // one that belongs to the product list.
        for (const QLabel *l : dialog.findChildren<QLabel *>())
            if (l->buddy() == products)
                label = l;
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Продукт:"));
    }

    void recipeCopy()
    {
        Fixture f;
        const int soups = f.insert("insert into type_meal (tname) values ('Супы')");
        const int mains = f.insert("insert into type_meal (tname) values ('Вторые')");
        const int borscht = f.insert("insert into card_recipes (cname, id_type_meal) values ('Борщ', ?)", {soups});
        const int shchi = f.insert("insert into card_recipes (cname, id_type_meal) values ('Щи', ?)", {soups});
        const int cutlet = f.insert("insert into card_recipes (cname, id_type_meal) values ('Котлета', ?)", {mains});
        InputRequest r = request(InputMode::RecipeCopy, f.db);
        r.excludedDish = borscht;  // the card being copied
        r.windowTitle = QStringLiteral("Копирование рецептуры");
        r.listCode = 0;
        r.preselect = soups;
        {
            // QVERIFY cannot be used inside this lambda, since it leaves with a plain return and
            // the lambda returns a value. A wrong first list therefore returns an empty result,
            // which fails the check after runInput(). Both returns must have the same type for the
            // lambda's type to be deduced.
            ScopedInputHook hook([cutlet](const InputRequest &q) {
                InputForm form(q);
                // The first dish list leaves the copied card out.
                if (form.dishes.size() != 1 || form.dishes[0].itemData == cutlet)
                    return std::optional<InputResult>();
                // "Вторые" comes first although it was inserted second. Changing the category
                // reloads the dishes and selects the first, so confirm() returns the cutlet
                // without a further choice.
                form.chooseCategory(0);  // "Вторые"
                return form.confirm();
            });
            const auto result = runInput(r);
            QVERIFY(result);
            QCOMPARE(result->listKey, mains);
            QCOMPARE(result->listKey2, cutlet);
        }
        InputForm form(r);
        QCOMPARE(form.windowTitle(), QStringLiteral("Копирование рецептуры"));
        QCOMPARE(texts(form.dishes).size(), 1);
        // Just the beginning of the text is compared; the id on the next line settles which dish
        // it is.
        QVERIFY(form.dishes[0].text.startsWith(QStringLiteral("Щи")));
        QCOMPARE(form.dishes[0].itemData, shchi);
    }

    void yearAndDay()
    {
        InputForm year(request(InputMode::Year, nullptr));
        QCOMPARE(year.yearText, QStringLiteral("2026"));
        // The argument is the new year itself, not an offset from 2026.
        year.stepYear(2024);
        QCOMPARE(year.confirm()->reportYear, QStringLiteral("2024"));

        InputRequest r = request(InputMode::Day, nullptr);
        // A day given in the request takes precedence over today, 10 March.
        r.day = QDate(2026, 5, 4);
        QCOMPARE(InputForm(r).confirm()->documentDate, QDate(2026, 5, 4));
    }

    // The window: DT1 moves DT2 in mode 5; a refused OK keeps the dialog open;
    // the calculation card's storage follows the price kind.
    // A dialog titled by its report is as wide as its title needs in the
    // title bar: the title in bold beside the frame's icon and its three
    // buttons, which took 120 pixels of a dialog's width on the desktop.
    void titleReadsWhole_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("turnover by product groups")
            << InputMode::TurnoverStatement << QStringLiteral("Оборотная ведомость по группам продуктов");
        QTest::newRow("turnover by storages") << InputMode::TurnoverStatement
                                              << QStringLiteral("Оборотная ведомость по складам");
        QTest::newRow("stock card") << InputMode::ProductTurnover << QStringLiteral("Карточка учета товара");
    }
    void titleReadsWhole()
    {
        QFETCH(InputMode, mode);
        QFETCH(QString, title);
        Fixture f;
        InputRequest r = request(mode, f.db);
        r.windowTitle = title;
        InputForm form(r);
        FrmInput dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), title);
        // A copy of the dialog's font is made bold for measuring, so the dialog stays unchanged
        // and the required width follows the font of the machine running the test.
        QFont bold = dialog.font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 120;
        QVERIFY2(dialog.width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(dialog.width()).arg(needed)));
    }

    void window()
    {
        Fixture f;
        // The working week and warehouse are set before the forms are built: the first gives the
        // end on 13 March, the second puts two price kinds into Combo4, so that index 1 exists.
        f.setWorkingWeek(0);
        f.setWarehouse(true);
        f.storage("Основной");
        {
            InputForm form(request(InputMode::TenWorkingDays, f.db));
            FrmInput dialog(form);
            // Setting the date on the widget emits the same change signal as editing it, which is
            // what carries the new start to the form and the new end back to DT2. The dialog need
            // not be shown for this or for click().
            dialog.findChild<QDateEdit *>("DT1")->setDate(QDate(2026, 3, 2));
            QCOMPARE(dialog.findChild<QDateEdit *>("DT2")->date(), QDate(2026, 3, 13));
            dialog.findChild<QPushButton *>("bPrint")->click();
            QVERIFY(dialog.result());
            QCOMPARE(dialog.result()->periodEndDate, QDate(2026, 3, 13));
        }
        {
            InputForm form(request(InputMode::TurnoverStatement, f.db));
            FrmInput dialog(form);
            // This dialog has to be shown, because the test tells a refused OK from an accepted
            // one by whether the window is still visible.
            dialog.show();
            dialog.findChild<QPushButton *>("bPrint")->click();
            QVERIFY(!dialog.result());
            QVERIFY(dialog.isVisible());
            dialog.findChild<QCheckBox *>("Check1")->setChecked(true);
            dialog.findChild<QPushButton *>("bPrint")->click();
            QVERIFY(dialog.result());
            QVERIFY(dialog.result()->bySum);
            QVERIFY(!dialog.isVisible());
        }
        {
            InputForm form(request(InputMode::CalculationCard, f.db));
            FrmInput dialog(form);
            auto *storages = dialog.findChild<QComboBox *>("Combo5");
            QVERIFY(storages->isEnabled());
            // Index 1 is the planned price, so the storage must lock at once, without an OK.
            dialog.findChild<QComboBox *>("Combo4")->setCurrentIndex(1);
            QVERIFY(!storages->isEnabled());
        }
    }
};

// Creates the application object that the widgets need and runs the tests. The moc include has to
// follow the class, as a Q_OBJECT class defined in a .cpp file has its generated code compiled in
// the same file.
QTEST_MAIN(TestInput)
#include "tst_reports_input.moc"
