/*
 * Turns an InputRequest into control values, keeps dependent lists and dates in step as the user
 * changes them, and checks them on OK to build an InputResult. The InputForm constructor fills the
 * state, the choose and set methods are its events, and confirm() reads whatever they left. Layout
 * and filling follow mode(), while confirm() reads mostly by okMode(), and the two may differ in
 * one request. State that outlives a form sits in the process-wide hook, in the input memory that
 * runInput() updates, and in the "User" settings that confirm() writes and the next calculation
 * card reads.
 */
#include "dialogs/frminput.h"

#include "core/appstate.h"
#include "core/options.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "dialogs/frminputdialog.h"

#include <utility>

namespace dialogs {

namespace {

const QString UserSection = QStringLiteral("User");
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// The one installed hook, shared by setInputHook() and runInput(). An empty function tests as
// false, which runInput() takes as the signal to show the dialog.
InputHook &hook()
{
    static InputHook h;
    return h;
}

bool isPickerMode(InputMode m)
{
    switch (m) {
    case InputMode::PlanDay:
    case InputMode::UndeliveredOrder:
    case InputMode::PlanMenu:
    case InputMode::Picker:
    case InputMode::ConsumerType:
    case InputMode::Storage:
        return true;
    default:
        return false;
    }
}

// The picker modes whose OK hands back the id chosen in the list.
bool readsPickedFromList(InputMode m)
{
    // ConsumerType is left out, so confirming as mode 7 keeps pickedId at -1. A request laid out
    // as mode 7 with okMode PlanDay does get the id, because confirm() passes okMode here.
    return isPickerMode(m) && m != InputMode::ConsumerType;
}

QString listTitleOf(InputMode m)
{
    switch (m) {
    case InputMode::PlanDay: return QStringLiteral("Выберите день из плана-меню:");
    case InputMode::UndeliveredOrder: return QStringLiteral("Выберите невыполненный заказ:");
    case InputMode::PlanMenu:
    case InputMode::Picker: return QStringLiteral("Выберите план-меню:");
    case InputMode::ConsumerType: return QStringLiteral("Выберите тип довольствующегося:");
    case InputMode::Storage: return QStringLiteral("Выберите склад:");
    default: return QStringLiteral("Выберите плановый день:");
    }
}

// Answers the first match when several items carry the same data, and -1 when none does.
int indexOfData(const QList<core::ComboItem> &items, int data)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].itemData == data)
            return i;
    return -1;
}

// The selection by a remembered setting: the first item when nothing is
// remembered, the item with the remembered number, none when it is gone.
int indexBySetting(const QList<core::ComboItem> &items, const QString &key)
{
    if (items.isEmpty())
        return -1;
    const QString remembered = settings::text(UserSection, key).trimmed();
    if (remembered.isEmpty())
        return 0;
    bool ok = false;
    const int data = remembered.toInt(&ok);
    // Text that is not a number gives no selection, like a number that has left the list. The user
    // then has to choose again, since confirm() refuses an index of -1 for these lists.
    return ok ? indexOfData(items, data) : -1;
}

// Accepts the format confirm() writes, such as 05.03.2024, and then ISO, such as 2024-03-05. Other
// text gives an invalid date, which the caller replaces with today.
QDate dateFromSetting(const QString &text)
{
    QDate d = QDate::fromString(text.trimmed(), DateFormat);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d;
}

void ordered(QDate &start, QDate &end)
{
    // An invalid date on either side leaves both as they are, as there is no order to restore.
    if (start.isValid() && end.isValid() && start > end)
        std::swap(start, end);
}

bool isDayOff(const QDate &d, int workingWeek)
{
    // Qt numbers the days from 1 for Monday to 7 for Sunday, so >= 6 means the weekend. Every
    // workingWeek other than 0 rests on Sunday only; tenWorkingDaysEnd() handles 2 before it gets
    // here.
    const int dow = d.dayOfWeek();
    if (workingWeek == 0)
        return dow >= 6;
    return dow == 7;
}

}  // namespace

InputMemory &inputMemory()
{
    static InputMemory m;
    return m;
}

void resetInputMemory()
{
    inputMemory() = InputMemory();
}

void countTurnoverReport()
{
    ++inputMemory().TurnoverReportVariant;
}

QDate tenWorkingDaysEnd(const QDate &start, int workingWeek)
{
    if (!start.isValid())
        return {};
    if (workingWeek == 2)
        return start.addDays(9);
    QDate e = start;
    qint64 daysOffBefore = 0;
    // The calendar days from start to e, both counted, less the days off already passed. With a
    // five-day week and a Monday start, the next Friday but one is day 12 with 2 days off passed,
    // 12 - 2 = 10, so the loop stops there at start + 11.
    while (start.daysTo(e) + 1 - daysOffBefore < 10) {
        if (isDayOff(e, workingWeek))
            ++daysOffBefore;
        e = e.addDays(1);
    }
    // The loop above does not test the day it stops on, so that day may be a day off. From a
    // Tuesday in a five-day week it stops on the second Saturday (12 - 2 = 10), and this moves the
    // end on to Monday.
    while (isDayOff(e, workingWeek))
        e = e.addDays(1);
    return e;
}

// ---------------------------------------------------------------------------

InputForm::InputForm(const InputRequest &request)
    : m_request(request)
{
    // One value of today serves as the default for the period, the day and the year, so a request
    // that sets it gets the same form on whatever date it runs.
    const QDate today = request.today.isValid() ? request.today : QDate::currentDate();
    const InputMode m = mode();

    switch (m) {
    case InputMode::CalculationCard: m_title = QStringLiteral("Калькуляционная карточка"); break;
    case InputMode::Day: m_title = QStringLiteral("Меню-требование"); break;
    default: m_title = QStringLiteral("Бракераж готовой продукции"); break;
    }
    if (!request.windowTitle.isEmpty())
        m_title = request.windowTitle;
    m_okCaption = request.okCaption;
    if (m_okCaption.isEmpty())
        m_okCaption = (isPickerMode(m) && m != InputMode::PlanMenu && m != InputMode::Storage) || m == InputMode::RecipeCopy
                          ? QStringLiteral("OK")
                          : QStringLiteral("Печать");
    // value_or keeps a title that was set but is empty; the mode's own title is used only when the
    // request leaves it unset.
    m_listTitle = request.listTitle.value_or(listTitleOf(m));

    periodStart = request.start.isValid() ? request.start : today;
    periodEnd = request.end.isValid() ? request.end : today;
    statementStart = periodStart;
    statementEnd = periodEnd;
    day = request.day.isValid() ? request.day : today;
    yearValue = today.year();
    yearText = QString::number(yearValue);

    // The picker list, or the categories of mode 16.
    QList<core::ComboItem> items = request.listCode ? readList(*request.listCode, {.id1 = request.listId1}) : request.items;
    // A preselected id that is not in the list leaves the first entry selected; an empty list has
    // no selection.
    int index = items.isEmpty() ? -1 : 0;
    if (request.preselect) {
        const int found = indexOfData(items, *request.preselect);
        if (found >= 0)
            index = found;
    }
    if (m == InputMode::RecipeCopy) {
        categories = items;
        categoryIndex = index;
        // The first dish list is read for the category chosen now.
        const int category = categoryIndex >= 0 ? categories[categoryIndex].itemData : 0;
        dishes = readList(request.dishListCode.value_or(45), {.categoryId = category, .excludedId = request.excludedDish});
        dishIndex = dishes.isEmpty() ? -1 : 0;
    } else {
        list = items;
        listIndex = index;
    }

    // In mode 14 no storage is selected here, so storageIndex stays -1, which confirm() accepts
    // for that mode. Mode 15 goes through chooseStorage() so that the products match the storage
    // from the start.
    if (m == InputMode::TurnoverStatement || m == InputMode::ProductTurnover)
        storages = request.storages ? *request.storages : readList(26);
    // The stock card opens on the first storage, its products offered.
    if (m == InputMode::ProductTurnover && !storages.isEmpty())
        chooseStorage(0);

    // The count is 1 for the first statement of the run, which opens with both flags off. Later
    // ones take the flags that runInput() stored at the last confirmation.
    if (m == InputMode::TurnoverStatement && inputMemory().TurnoverReportVariant != 1) {
        bySum = inputMemory().RememberedBySum;
        byQuantity = inputMemory().RememberedByQuantity;
    }

    if (m == InputMode::CalculationCard)
        setUpCalculationCard();
}

dao::Database *InputForm::db() const
{
    return m_request.db ? m_request.db : core::state().db();
}

// Without a database only the fixed lists can be read; any other comes back empty and sets no
// error. A failed read also gives an empty list but keeps the message in m_loadError, where a
// later failure replaces an earlier one.
QList<core::ComboItem> InputForm::readList(core::LookupList code, const core::ListArgs &args)
{
    dao::Database *d = db();
    if (!d && !core::isFixedList(code))
        return {};
    try {
        return core::lookupListItems(d, code, args);
    } catch (const dao::Error &e) {
        m_loadError = e.message();
        return {};
    }
}

void InputForm::setUpCalculationCard()
{
    const QDate remembered = dateFromSetting(settings::text(UserSection, QStringLiteral("dat")));
    calculationDate = remembered.isValid() ? remembered
                                           : (m_request.today.isValid() ? m_request.today : QDate::currentDate());

    calculationStorages = readList(26);
    // "Все" goes in with id 0 before the remembered storage is looked up, so a remembered 0 finds
    // it. It also means this list is never empty, even when the storages could not be read.
    calculationStorages.append({QStringLiteral("Все"), 0});
    calculationStorageIndex = indexBySetting(calculationStorages, QStringLiteral("calcStore"));

    priceKinds = readList(254);
    const int price = indexBySetting(priceKinds, QStringLiteral("calcPrice"));
    // Chosen through the event rather than by setting priceIndex, so that
    // calculationStorageEnabled is worked out for the remembered price kind too.
    if (price >= 0)
        choosePriceKind(price);
}

bool InputForm::showsPeriod() const
{
    switch (mode()) {
    case InputMode::PlanDay:
    case InputMode::UndeliveredOrder:
    case InputMode::CalculationCard:
    case InputMode::PlanMenu:
    case InputMode::Picker:
    case InputMode::ConsumerType:
    case InputMode::Day:
    case InputMode::Storage:
    case InputMode::Year:
    case InputMode::TurnoverStatement:
    case InputMode::ProductTurnover:
    case InputMode::RecipeCopy:
        return false;
    // A mode not named above shows the period, so a new mode without one has to be added to the
    // list.
    default:
        return true;
    }
}

bool InputForm::showsYear() const { return mode() == InputMode::Year; }
bool InputForm::showsList() const { return isPickerMode(mode()); }
bool InputForm::showsDay() const { return mode() == InputMode::Day; }
bool InputForm::showsStatement() const
{
    return mode() == InputMode::TurnoverStatement || mode() == InputMode::ProductTurnover;
}
bool InputForm::showsRecipe() const { return mode() == InputMode::RecipeCopy; }
bool InputForm::showsCalculation() const { return mode() == InputMode::CalculationCard; }

void InputForm::setPeriodStart(const QDate &date)
{
    periodStart = date;
    // Tests okMode(), not the layout mode, so a plain period layout that confirms as mode 5 or 11
    // also moves its end. An invalid start makes the end invalid as well.
    const InputMode m = okMode();
    if (m != InputMode::TenWorkingDays && m != InputMode::TenWorkingDaysStart)
        return;
    periodEnd = tenWorkingDaysEnd(date, core::options(db()).workingWeek);
}

void InputForm::choosePriceKind(int index)
{
    priceIndex = index >= 0 && index < priceKinds.size() ? index : -1;
    if (mode() != InputMode::CalculationCard || priceIndex < 0)
        return;
    // The storage can be changed only when the warehouse option is on and the price kind has id 0.
    // confirm() still requires a storage while the control is disabled.
    calculationStorageEnabled = core::options(db()).warehouse && priceKinds[priceIndex].itemData == 0;
}

void InputForm::chooseStorage(int index)
{
    storageIndex = index >= 0 && index < storages.size() ? index : -1;
    if (mode() != InputMode::ProductTurnover || storageIndex < 0)
        return;
    // The old products go before anything can return early, so products of another storage can't
    // stay on offer if the read fails or finds nothing.
    products.clear();
    productIndex = -1;
    dao::Database *d = db();
    if (!d)
        return;
    try {
        dao::Recordset rs = d->snapshot(
            QStringLiteral("select distinct p.pname as pname, p.id as id from storage as s, products as p"
                           " where s.id_product = p.id and s.idss = ? order by p.pname"),
            {storages[storageIndex].itemData});
        if (rs.eof())
            return;
        // "Все" is added only when the storage has at least one product. An empty storage keeps
        // productIndex at -1, and confirm() then refuses it.
        products.append({QStringLiteral("Все"), 0});
        for (; !rs.eof(); rs.moveNext())
            products.append({rs.value(QStringLiteral("pname")).toString(), rs.value(QStringLiteral("id")).toInt()});
        productIndex = 0;
    } catch (const dao::Error &e) {
        // An error midway through the rows would leave part of the list; it is dropped, and
        // productIndex is still -1 because it is set only after the loop.
        products.clear();
        m_loadError = e.message();
        prompts::critical(QStringLiteral("Не удалось прочитать продукты склада: ") + e.message());
    }
}

void InputForm::chooseCategory(int index)
{
    categoryIndex = index >= 0 && index < categories.size() ? index : -1;
    if (mode() != InputMode::RecipeCopy || categoryIndex < 0)
        return;
    dishes = readList(37, {.categoryId = categories[categoryIndex].itemData});
    dishIndex = dishes.isEmpty() ? -1 : 0;
}

// Keeps the number and the text together. confirm() hands back the text, so that is the value that
// counts.
void InputForm::stepYear(int year)
{
    yearValue = year;
    yearText = QString::number(year);
}

std::optional<InputResult> InputForm::confirm()
{
    m_focus = InputFocus::None;
    const InputMode m = okMode();
    InputResult r;
    r.mode = m;
    // The result gets copies of the dates, so putting them in order below doesn't change what the
    // form's controls hold.
    r.documentDate = periodStart;
    r.periodEndDate = periodEnd;

    // Returns std::nullopt, which converts to the empty result of confirm(), so a check can warn,
    // set the focus and leave in one statement.
    auto refuse = [this](const QString &text, InputFocus focus) {
        prompts::warning(text);
        m_focus = focus;
        return std::nullopt;
    };

    // A shown period is read in every mode that shows one (besides the modes
    // that read the hidden pickers of the period frame).
    if (m == InputMode::Period)
        r.withPrice = withPrice;
    // showsPeriod() goes by the layout and the other tests by okMode, so a period is ordered even
    // when the layout hides it but the confirmed mode uses one. An end of 01.03 with a start of
    // 10.03 comes out as 01.03 to 10.03.
    if (showsPeriod() || m == InputMode::CalculationCard || m == InputMode::Period
        || m == InputMode::TenWorkingDays || m == InputMode::Period17)
        ordered(r.documentDate, r.periodEndDate);

    if (m == InputMode::TurnoverStatement || m == InputMode::ProductTurnover) {
        r.documentDate = statementStart;
        r.periodEndDate = statementEnd;
        ordered(r.documentDate, r.periodEndDate);
    }
    const bool storageChosen = storageIndex >= 0 && storageIndex < storages.size();
    if (m == InputMode::ProductTurnover) {
        if (!storageChosen)
            return refuse(QStringLiteral("Не был выбран склад. Необходимо обязательно выбрать из списка."),
                          InputFocus::Storage);
        r.pickedId = storages[storageIndex].itemData;
        if (productIndex < 0 || productIndex >= products.size())
            return refuse(QStringLiteral("Не был выбран продукт. Необходимо обязательно выбрать из списка."),
                          InputFocus::Product);
        r.pickedProductId = products[productIndex].itemData;
    }
    if (m == InputMode::TurnoverStatement) {
        if (storageChosen)
            r.pickedId = storages[storageIndex].itemData;
        r.bySum = bySum;
        r.byQuantity = byQuantity;
        // Both flags are saved before the check below, so a refused confirmation with neither set
        // still stores two zeros.
        settings::setValue(UserSection, QStringLiteral("ps"), bySum ? 1 : 0);
        settings::setValue(UserSection, QStringLiteral("pk"), byQuantity ? 1 : 0);
        if (!bySum && !byQuantity)
            return refuse(QStringLiteral("Выберите по какому принципу формировать ведомость."),
                          InputFocus::StatementFlags);
        r.storageIndex = storageChosen ? storageIndex : -1;
    }
    if (readsPickedFromList(m) && listIndex >= 0 && listIndex < list.size())
        r.pickedId = list[listIndex].itemData;
    if (m == InputMode::Day)
        r.documentDate = day;
    if (m == InputMode::Year)
        r.reportYear = yearText;
    if (m == InputMode::RecipeCopy) {
        r.listKey = categoryIndex >= 0 && categoryIndex < categories.size() ? categories[categoryIndex].itemData : 0;
        // No dish gives -1, whereas no category gives 0 above, so the two keys have different
        // values for none.
        r.listKey2 = dishIndex >= 0 && dishIndex < dishes.size() ? dishes[dishIndex].itemData : -1;
    }
    if (m == InputMode::CalculationCard) {
        // Each setting is written once its value is known and is not undone by a later refusal: a
        // missing storage still saves the date, and a missing price kind saves the date and the
        // storage.
        settings::setValue(UserSection, QStringLiteral("dat"), calculationDate.toString(DateFormat));
        if (calculationStorageIndex < 0 || calculationStorageIndex >= calculationStorages.size())
            return refuse(QStringLiteral("Выберите склад, по которому выполнять расчет стоимости."),
                          InputFocus::CalculationStorage);
        r.calculationStorage = calculationStorages[calculationStorageIndex].itemData;
        settings::setValue(UserSection, QStringLiteral("calcStore"), r.calculationStorage);
        if (priceIndex < 0 || priceIndex >= priceKinds.size())
            return refuse(QStringLiteral("Выберите по какой цене выполнять расчет стоимости."), InputFocus::PriceKind);
        r.calculationPrice = priceKinds[priceIndex].itemData;
        settings::setValue(UserSection, QStringLiteral("calcPrice"), r.calculationPrice);
        // The card is costed on the date the user sees and chooses here.
        r.calculationCardDate = calculationDate;
    }
    return r;
}

// ---------------------------------------------------------------------------

InputHook setInputHook(InputHook h)
{
    // Hands back the hook that was installed, so the caller can put it back later.
    return std::exchange(hook(), std::move(h));
}

ScopedInputHook::ScopedInputHook(InputHook h)
{
    // The lambda holds this, so the object has to stay where it was built while the hook is
    // installed; the deleted copy operations see to that. Requests are recorded before they are
    // answered, and an empty h answers each one as a cancel.
    m_previous = setInputHook([this, h = std::move(h)](const InputRequest &request) {
        m_requests.append(request);
        return h ? h(request) : std::nullopt;
    });
}

ScopedInputHook::~ScopedInputHook()
{
    // Puts back the hook found at construction, so nested scopes have to end in reverse order, as
    // local variables do.
    setInputHook(std::move(m_previous));
}

std::optional<InputResult> runInput(const InputRequest &request)
{
    std::optional<InputResult> result;
    if (hook()) {
        // A hook's answer replaces the whole form: no list is read, no check is run and no setting
        // is written here.
        result = hook()(request);
    } else {
        InputForm form(request);
        // The message comes first and the dialog opens all the same, with the unread list empty.
        if (!form.loadError().isEmpty())
            prompts::critical(QStringLiteral("Не удалось прочитать список: ") + form.loadError());
        FrmInput dialog(form, request.parent);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.result();
    }
    if (!result)
        return result;

    // Goes by the mode in the result, so a hook's answer is remembered just like one from the
    // dialog, and a cancel has already returned above.
    if (result->mode == InputMode::TurnoverStatement) {
        inputMemory().RememberedBySum = result->bySum;
        inputMemory().RememberedByQuantity = result->byQuantity;
    }
    return result;
}

ListPick listPicker(InputMode mode)
{
    // Takes the mode by value, so the returned function can be kept and called after listPicker()
    // has ended.
    return [mode](const QString &title, const QString &label, const QList<core::ComboItem> &items,
                  int preselected) -> std::optional<int> {
        InputRequest r;
        r.mode = mode;
        r.windowTitle = title;
        r.listTitle = label;
        r.items = items;
        r.preselect = preselected;
        const std::optional<InputResult> picked = runInput(r);
        if (!picked)
            return std::nullopt;
        // Ids of zero or less all become -1, so an entry whose item data is 0 can't be told from
        // no choice.
        return picked->pickedId > 0 ? picked->pickedId : -1;
    };
}

}  // namespace dialogs
