// The journals of documents and the stock in the list window: one
// definition per kind, in the order of the kinds (lists/listkind.h says
// what each field does).

#include "lists/listkinds.h"

#include "core/catalogue.h"

namespace lists {

namespace kind = core::kind;

namespace {

// "Журнал меню на день": the day menus of a period.
ListKindPolicy dayMenus()
{
    ListKindPolicy p = basePolicy(kind::DayMenus);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySep", "keyVvesti", "ks", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2050, 5880, 2985);
    p.period = PeriodMode::Period;
    return p;
}

// "Журнал витаминизации" of a period; filled from the approved
// menu-requirements of the period.
ListKindPolicy vitaminJournal()
{
    ListKindPolicy p = basePolicy(kind::VitaminJournal);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "PrintV1", "keySep", "keyAvtoJ1", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 2050, 5880, 2985);
    p.period = PeriodMode::Period;
    return p;
}

// "Остатки на складе": the balances of a storage on a date, a product's
// lots below it.
ListKindPolicy stockLots()
{
    ListKindPolicy p = basePolicy(kind::StockLots);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keySepImp", "keyImp", "keyFi", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1950, 5880, 2985);
    p.filter = {true, 26, QStringLiteral("Выберите Склад")};
    p.period = PeriodMode::StockDate;
    return p;
}

// The journals of the expenses, receipts and write-offs of a period.
ListKindPolicy documentJournal(int kind)
{
    ListKindPolicy p = basePolicy(kind);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keyPl"};
    placeFilterFrame(p.toolbar, 1480, 5880, 2985);
    p.period = PeriodMode::Period;
    p.focusesPeriodOnActivation = true;
    return p;
}

// "Заказ": the orders of a period.
ListKindPolicy orders()
{
    ListKindPolicy p = basePolicy(kind::Orders);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keyVvesti", "ks", "keyPl"};
    placeFilterFrame(p.toolbar, 2000, 5880, 2985);
    p.period = PeriodMode::Period;
    p.focusesPeriodOnActivation = true;
    return p;
}

// "Журнал Меню-требований" of a period.
ListKindPolicy requirements()
{
    ListKindPolicy p = basePolicy(kind::Requirements);
    p.toolbar.shownKeys = rowButtons() + QStringList{"keyFi", "keySep", "keyPl", "keySepUD"};
    placeFilterFrame(p.toolbar, 1500, 5880, 2985);
    p.period = PeriodMode::Period;
    return p;
}

}  // namespace

QList<ListKindPolicy> journalKinds()
{
    return {dayMenus(),
            vitaminJournal(),
            stockLots(),
            documentJournal(kind::Expense),
            documentJournal(kind::Receipts),
            documentJournal(kind::WriteOffs),
            orders(),
            requirements()};
}

}  // namespace lists
