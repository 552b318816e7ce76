#include "editor/rowevents.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "core/options.h"
#include "core/rounding.h"
#include "editor/fieldsets.h"
#include "editor/referencesearch.h"
#include "editor/roweditormodel.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <cmath>

namespace editor {

namespace kind = core::kind;

namespace {

// Lists of the editor's lookups.
constexpr int ListDishCategories = 0;
constexpr int ListProducts = 7;
constexpr int ListMeals = 9;
constexpr int ListCards = 10;
constexpr int ListPlanDays = 13;
constexpr int ListCategoryCards = 21;
constexpr int ListCardLines = 23;
constexpr int ListAllCards = 28;

bool isPricedLine(int k)
{
    return k == kind::StockLots || k == kind::Receipts || k == kind::Orders;
}

}  // namespace

std::optional<QDate> sellByDate(const QDate &produced, double amount, int period)
{
    if (!produced.isValid())
        return std::nullopt;
    switch (period) {
    case 1: return produced.addDays(qint64(std::floor(amount / 24.0)));
    case 2: return produced.addDays(qint64(std::floor(amount)));
    case 3: return produced.addDays(qint64(std::floor(amount * 7)));
    case 4: return produced.addMonths(int(amount));  // Qt keeps to the last day of a shorter month
    case 5: return produced.addYears(int(amount));
    default: return std::nullopt;
    }
}

double sumWithVat(double sum, double ratePercent, int digits)
{
    return dao::roundHalfEven(sum * ratePercent / 100.0 + sum, digits);
}

QHash<int, double> *RequirementShares::forField(int field)
{
    return const_cast<QHash<int, double> *>(std::as_const(*this).forField(field));
}

const QHash<int, double> *RequirementShares::forField(int field) const
{
    switch (field) {
    case 1: return &grossPerPortion;
    case 2: return &grossTotal;
    case 4: return &netPerPortion;
    case 5: return &netTotal;
    default: return nullptr;
    }
}

RowEvents::RowEvents(RowEditorModel &model)
    : m(model), m_db(model.database()), m_menuGrouping(model.context().menuGrouping)
{
    if (m.kind() == kind::StockLots)
        m_lastLotProduct = m.loadedProductId();
    // An entry the load chose runs the lookups that follow a choice, as the
    // user's choice of it would: a lot preset to a product shows its unit.
    for (int i : m.presetFields())
        followChoice(i, Event::Click);
}

double RowEvents::value(int i) const
{
    return i >= 0 && i < m.fieldCount() ? dao::readLeadingDecimal(m.field(i).text) : 0.0;
}

// --- Combo boxes ---------------------------------------------------------------------

void RowEvents::comboClicked(int i)
{
    combo(i, Event::Click);
}

void RowEvents::comboChanged(int i)
{
    combo(i, Event::Change);
}

void RowEvents::comboKeyDown(int i)
{
    combo(i, Event::KeyDown);
}

void RowEvents::comboLeft(int i)
{
    if (m_inLeave)
        return;
    m_inLeave = true;
    combo(i, Event::Leave);
    m_inLeave = false;
}

void RowEvents::searchReset()
{
    startNewSearchCycle(searchState());
}

bool RowEvents::refillCardsWanted(int i, Event e) const
{
    const int k = m.kind();
    if (k == kind::PlanMenu)
        return i == 2 && m.editorCategoryId() > 0 && m_menuGrouping == core::grouping::ByCategories;
    return e != Event::Leave && k == kind::DayMenus && i == 0 && m_menuGrouping == core::grouping::ByCategories;
}

void RowEvents::combo(int i, Event e)
{
    if (i < 0 || i >= m.fieldCount())
        return;
    const int k = m.kind();
    if (k == kind::Search) {
        if (e != Event::Leave)
            searchReset();
        return;
    }

    followChoice(i, e);

    if (m.isLoading() && (e == Event::Click || e == Event::Change))
        return;

    if (e == Event::Click && dao::readLeadingDecimal(m.field(i).tag) != m.field(i).currentIndex)
        m.markModified();
    if (e == Event::Change)
        m.markModified();

    if (e == Event::Leave && !m.isCommentLine() && m.descriptors().at(i).controlKind == control::Lookup) {
        const FieldState &f = m.field(i);
        const bool keepTyped = k == kind::Norms && i == 1 && f.currentIndex < 0 && !f.text.isEmpty();
        if (!keepTyped)
            matchComboText(i);
    }

    if ((k == kind::Expense || k == kind::WriteOffs) && e == Event::Click) {
        ShowLotUnitName();
        m.showLotStorageName();
    }
    if (k == kind::Recipes && i == 1 && (e == Event::Click || e == Event::Change)) {
        m.setLineMode(m.field(2).checked, m.field(7).checked);
        ОснПродукт();
        Коммент();
    }
    if (k == kind::PlanMenu || k == kind::DayMenus) {
        if (e != Event::Leave)
            categoryMemory();
        if (k == kind::PlanMenu)
            menuTypeCheck(i, e == Event::Click);
    }
    if (refillCardsWanted(i, e))
        RefillCardsByCategory();
    if ((k == kind::Receipts || k == kind::Orders) && i == 0)
        LastStockUnit();
    if (e == Event::Leave && (k == kind::Receipts || k == kind::StockLots) && i == 0)
        SuggestSellByDate();
    if ((k == kind::Expense || k == kind::WriteOffs) && e != Event::Click)
        ShowLotUnitName();
    if (k == kind::DayMenus && i == 2)
        m.showEatersCount();
    if (k == kind::Norms && (i == 0 || i == 1))
        m.fillNormByGroup();
}

// The lookups that follow a choice even while the editor fills itself: the
// brand of a room's equipment, the planned price of a receipt or order
// line, the unit of a stock lot's product.
void RowEvents::followChoice(int i, Event e)
{
    const int k = m.kind();
    if (k == kind::RoomEquipment && i == 1 && (e == Event::Click || e == Event::Leave) && m.fieldCount() > 2) {
        const QVariant brand = core::LookupValue(m_db, QStringLiteral("select Marka from OBORUDOV where idObor = ?"),
                                                 QStringLiteral("Marka"), {m.selectedItemData(1)});
        m.fieldState(2).text = core::displayTextOf(brand);
    }
    if (e == Event::Click && (k == kind::Receipts || k == kind::Orders) && i == 0 && m.fieldCount() > 3) {
        FieldState &price = m.fieldState(3);
        price.text = QStringLiteral("0");
        const core::Lookup plan = core::readValue(m_db, QStringLiteral("select plpris from products where id = ?"),
                                                    QStringLiteral("plpris"), {m.selectedItemData(0)});
        if (!plan.found())
            price.text.clear();
        else if (!plan.value.isNull())
            price.text = core::displayTextOf(plan.value);
    }
    if (k == kind::StockLots && i == 0 && (e == Event::Click || (e == Event::Change && !m.isLoading())))
        lotUnit();
}

void RowEvents::matchComboText(int i)
{
    const FieldState &f = m.field(i);
    if (f.currentIndex >= 0 && f.currentIndex < f.items.size() && f.items.at(f.currentIndex).text == f.text)
        return;
    for (int p = 0; p < f.items.size(); ++p) {
        if (f.items.at(p).text == f.text) {
            m.setCurrentIndex(i, p);
            return;
        }
    }
    m.setCurrentIndex(i, -1);
    m.setEditText(i, QString());
}

// The unit of a stock lot follows its product, only when the product changes.
void RowEvents::lotUnit()
{
    const int product = m.selectedItemData(0);
    m.fieldState(0).tag = QString::number(product);
    if (product == m_lastLotProduct || m.fieldCount() < 2)
        return;
    m_lastLotProduct = product;
    try {
        const int unit = core::itemDataOf(core::valueOrThrow(
            m_db, QStringLiteral("select id_ed_izmer from products where id = ?"), QStringLiteral("id_ed_izmer"), {product}));
        m.selectItemData(1, unit, true);
    } catch (const dao::Error &e) {
        m.tellReadFailure(e.message());  // the unit stays as it was chosen
    }
}

void RowEvents::LastStockUnit()
{
    const int product = m.selectedItemData(0);
    if (m.field(0).currentIndex < 0 || product <= 0 || m.fieldCount() < 2)
        return;
    core::Lookup unit = core::readValue(
        m_db, QStringLiteral("select id_ed_izmer from storage where id_product = ? order by id desc"),
        QStringLiteral("id_ed_izmer"), {product});
    if (!unit.found())
        unit = core::readValue(m_db, QStringLiteral("select id_ed_izmer from products where id = ?"),
                                 QStringLiteral("id_ed_izmer"), {product});
    if (unit.found())
        m.selectItemData(1, core::itemDataOf(unit.value), true);
}

void RowEvents::ShowLotUnitName()
{
    if (m.fieldCount() < 2)
        return;
    const core::Lookup unit = core::readValue(
        m_db, QStringLiteral("select ed.ename as ename from ed_izmer as ed, storage as s where s.id_ed_izmer = ed.id and s.id = ?"),
        QStringLiteral("ename"), {m.selectedItemData(0)});
    if (unit.found())
        m.fieldState(1).text = core::displayTextOf(unit.value);
}

// The dish category of a plan-menu or day-menu line: -1 when the choice
// repeats the remembered one.
void RowEvents::categoryMemory()
{
    const int c = m.kind() == kind::PlanMenu ? 2 : 0;
    if (c >= m.fieldCount() || m.field(c).currentIndex < 0)
        return;
    const int chosen = m.selectedItemData(c);
    const int id = chosen == m.editorCategoryId() ? -1 : chosen;
    m.setEditorCategoryId(id);
}

void RowEvents::RefillCardsByCategory()
{
    const bool plan = m.kind() == kind::PlanMenu;
    const int c = plan ? 2 : 0;
    const int d = plan ? 3 : 1;
    if (d >= m.fieldCount())
        return;
    FieldState &cat = m.fieldState(c);
    int id;
    if (cat.currentIndex < 0) {
        id = dao::readLeadingDecimal(cat.tag) == -1 ? -1 : 0;
    } else if (dao::readLeadingDecimal(cat.tag) == cat.currentIndex) {
        id = -1;
    } else {
        id = m.selectedItemData(c);
        cat.tag = QString::number(cat.currentIndex);
    }
    m.setEditorCategoryId(id);
    if (id == -1 || cat.currentIndex < 0)
        return;
    FieldState &cards = m.fieldState(d);
    cards.items = core::lookupListItems(&m_db, m_menuGrouping == core::grouping::ByCategories ? ListCategoryCards : ListCards, m.listArgs());
    cards.currentIndex = -1;
    cards.text.clear();
}

void RowEvents::menuTypeCheck(int i, bool refillDays)
{
    if (m.field(0).currentIndex < 0 || m.fieldCount() < 4)
        return;
    const int menuType = m.selectedItemData(0);
    const core::Lookup status = core::readValue(m_db, QStringLiteral("select status from type_menu where id = ?"),
                                                  QStringLiteral("status"), {menuType});
    if (!status.found())
        return;
    const int grouping = core::itemDataOf(status.value);
    if (grouping == m_menuGrouping) {
        if (refillDays && i == 0)
            m.fieldState(1).items = core::lookupListItems(&m_db, ListPlanDays, {.id1 = menuType});
        return;
    }
    m_menuGrouping = grouping;
    if (i == 0)
        ApplyMenuTypeLayout();
}

void RowEvents::ApplyMenuTypeLayout()
{
    if (m.kind() != kind::PlanMenu || m.fieldCount() < 4)
        return;
    const int grouping = m.field(0).currentIndex < 0 ? 0 : m_menuGrouping;
    m_planLineCardId = m.selectedItemData(3);
    FieldState &field2 = m.fieldState(2);
    if (grouping == core::grouping::ByCategories) {
        int category = 0;
        try {
            category = core::itemDataOf(core::valueOrThrow(
                m_db, QStringLiteral("select id_type_meal from card_recipes where id = ?"), QStringLiteral("id_type_meal"),
                {m_planLineCardId}));
        } catch (const dao::Error &e) {
            m.tellReadFailure(e.message());
            return;  // the layout stays as it was
        }
        field2.label = QStringLiteral("Категория блюда");
        m.descriptor(2).column = QStringLiteral("id_type_meal");
        field2.items = core::lookupListItems(&m_db, ListDishCategories);
        m.setEditorCategoryId(category);
        const bool wasLoading = m.isLoading();
        m.setLoading(true);
        field2.currentIndex = -1;
        field2.text.clear();
        m.selectItemData(2, category, true);
        FieldState &cards = m.fieldState(3);
        cards.items = core::lookupListItems(&m_db, ListCategoryCards, m.listArgs());
        cards.currentIndex = -1;
        cards.text.clear();
        m.selectItemData(3, m_planLineCardId, true);
        m.setLoading(wasLoading);
    } else if (grouping == core::grouping::ByMeals) {
        field2.label = QStringLiteral("Прием пищи");
        m.descriptor(2).column = QStringLiteral("id_eating");
        field2.items = core::lookupListItems(&m_db, ListMeals);
        field2.currentIndex = -1;
        field2.text.clear();
    }
    m.fieldState(1).items = core::lookupListItems(&m_db, ListPlanDays, {.id1 = m.selectedItemData(0)});
}

// --- Check boxes and recipe-line modes --------------------------------------------------

void RowEvents::untick(int i)
{
    if (i < m.fieldCount() && m.field(i).checked) {
        m.setChecked(i, false);
        checkClicked(i);
    }
}

void RowEvents::checkClicked(int i)
{
    if (m.isLoading() || i < 0 || i >= m.fieldCount())
        return;
    const int k = m.kind();
    const bool ticked = m.field(i).checked;
    if ((dao::readLeadingDecimal(m.field(i).tag) != 0) != ticked)
        m.markModified();
    if (k == kind::PrintOptions || k == kind::CardPrintOptions) {
        if (ticked && i >= 1 && i <= 3)
            for (int other : {1, 2, 3})
                if (other != i)
                    untick(other);
        if (k == kind::PrintOptions && ticked && (i == 5 || i == 6))
            untick(i == 5 ? 6 : 5);
    }
    if (k == kind::Recipes && m.fieldCount() > 8) {
        if (ticked && i == 6)
            untick(7);
        if (ticked && i == 7) {
            untick(6);
            untick(2);
        }
        if (ticked && i == 2)
            untick(7);
        ОснПродукт();
        m.setLineMode(m.field(2).checked, m.field(7).checked);
        if (i != 6)
            Коммент();
    }
    if (k == kind::Search)
        searchReset();
}

void RowEvents::Коммент()
{
    if (m.kind() != kind::Recipes || m.fieldCount() < 9)
        return;
    FieldState &item = m.fieldState(3);
    FieldDescriptor &d = m.descriptor(3);
    if (m.isCommentLine()) {
        item.label = QStringLiteral("Комментарий");
        m.fieldState(8).label = QStringLiteral("Комментарий к");
        item.items.clear();  // the shown name stays as the start of the comment
        item.currentIndex = -1;
        d.column = QStringLiteral("Comment");
        d.caption = QStringLiteral("Комментарий");
        m.descriptor(4).requiredRule = required::Optional;
        m.descriptor(5).requiredRule = required::Optional;
        m.descriptor(4).numberKind = number::Text;
    } else if (m.isCardLine()) {
        item.label = QStringLiteral("Вложенное блюдо");
        item.items = core::lookupListItems(&m_db, ListAllCards);
        item.currentIndex = -1;
        item.text.clear();
        d.column = QStringLiteral("id_product");
        d.caption = QStringLiteral("Вложенное блюдо");
        m.descriptor(4).requiredRule = required::Optional;
        m.descriptor(5).requiredRule = required::Required;
        m.descriptor(4).numberKind = number::Text;
    } else {
        item.label = QStringLiteral("Продукт");
        // Only a product stays chosen: a card's id names no product.
        const bool hadProducts = d.caption == QStringLiteral("Продукт");
        const int remembered = hadProducts && item.currentIndex >= 0 ? m.selectedItemData(3) : 0;
        item.items = core::lookupListItems(&m_db, ListProducts);
        item.currentIndex = -1;
        item.text.clear();
        if (remembered)
            m.selectItemData(3, remembered, true);
        d.column = QStringLiteral("id_product");
        d.caption = QStringLiteral("Продукт");
        m.descriptor(4).requiredRule = required::Required;
        m.descriptor(5).requiredRule = required::Required;
        m.descriptor(4).numberKind = number::Decimal;
    }
}

void RowEvents::ОснПродукт()
{
    if (m.kind() != kind::Recipes || m.fieldCount() < 9)
        return;
    FieldState &main = m.fieldState(8);
    if (!m.field(6).checked && !m.field(7).checked) {
        main.enabled = false;
        main.text.clear();
        main.currentIndex = -1;
        m.descriptor(8).requiredRule = required::Optional;
        return;
    }
    main.enabled = true;
    if (main.currentIndex < 0) {
        // The other lines of the dish chosen now.
        core::ListArgs lines = m.listArgs();
        lines.cardId = m.selectedItemData(1);
        main.items = core::lookupListItems(&m_db, ListCardLines, lines);
        numberDuplicateTexts(main.items);
    }
    m.descriptor(8).requiredRule = required::Required;
}

// --- Dates of a stock lot -------------------------------------------------------------------

void RowEvents::SuggestSellByDate()
{
    const int k = m.kind();
    if (k != kind::StockLots && k != kind::Receipts)
        return;
    if (!(QLatin1Char(' ') + m.caption()).contains(QLatin1Char('*')) && !m.isModified())
        return;
    const int target = m.fieldIndexByCaption(QStringLiteral("Реализовать до"));
    const int made = m.fieldIndexByCaption(QStringLiteral("Дата выработки"));
    if (target < 0 || made < 0)
        return;
    const QDate produced = m.field(made).date;
    if (!m.field(0).text.isEmpty()
        && !prompts::yesNo(QStringLiteral("Пересчитать дату реализации с учетом даты выработки и сроком хранения? "
                                          "\"Да\" - пересчитать, \"Нет\" - оставить прежней."),
                           prompts::Icon::Question, false))
        return;
    if (m.field(0).currentIndex < 0) {
        m.setDate(target, produced);
        return;
    }
    dao::Recordset rs;
    try {
        rs = m_db.snapshot(QStringLiteral("select time_storage, time_period from products where id = ?"),
                           {m.selectedItemData(0)});
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // the date stays as it was
        return;
    }
    if (rs.eof()) {
        m.setDate(target, produced);
        return;
    }
    const std::optional<QDate> date = sellByDate(produced, dao::numberValue(rs.value(0)), core::itemDataOf(rs.value(1)));
    if (date)
        m.setDate(target, *date);
}

void RowEvents::dateLeft(int i)
{
    const int k = m.kind();
    if (m_inLeave || (k != kind::StockLots && k != kind::Receipts) || i != m.fieldIndexByCaption(QStringLiteral("Дата выработки")))
        return;
    m_inLeave = true;
    SuggestSellByDate();
    m_inLeave = false;
}

// --- Text boxes ---------------------------------------------------------------------------

void RowEvents::textEntered(int i)
{
    const int k = m.kind();
    if (k != kind::Receipts && k != kind::StockLots)
        return;
    // The sum-with-VAT box, known by its column: its caption ends in a
    // currency that a read could fail to name again.
    if (i >= 0 && i < m.fieldCount() && m.descriptors().at(i).column == QLatin1String("sum_NDS"))
        ComputeLineSums();
}

RowEvents::Leave RowEvents::textLeft(int i)
{
    if (m_inLeave || i < 0 || i >= m.fieldCount() || m.descriptors().at(i).controlKind != control::Text)
        return Leave::Accepted;
    m_inLeave = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inLeave};

    const int k = m.kind();
    const FieldDescriptor &d = m.descriptors().at(i);
    QString text = m.field(i).text;
    if (d.numberKind == number::Decimal) {
        if (dao::readLeadingNumber(text) < 0)
            prompts::information(QStringLiteral("Вы ввели отрицательное значение!"));
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if ((d.numberKind == number::Whole || d.numberKind == number::Decimal) && d.requiredRule == required::Optional
        && text.trimmed().isEmpty())
        text = QStringLiteral("0");
    m.setText(i, text);

    double whole = 0;
    if (d.numberKind == number::Whole && dao::readLeadingDecimal(text) == 0 && !(dao::parseNumber(text, &whole) && whole == 0)) {
        prompts::warning(QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"));
        return Leave::Refused;
    }
    if (d.numberKind == number::Decimal && !dao::parseNumber(text, &whole)) {
        prompts::warning(QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая "
                                        "часть от дробной отделяется запятой!"));
        if (isPricedLine(k) && m.fieldCount() > 4)
            m.setText(4, QStringLiteral("0"));
        return Leave::Refused;
    }

    if (k == kind::VitaminJournal && (i == 3 || i == 4) && m.fieldCount() > 5)
        m.setText(5, dao::numberText(core::roundDecimal(value(3) * value(4), 3)));
    if (k == kind::RequirementProductLines && m.caption().endsWith(QStringLiteral(" *")))
        return recalcRequirement(i) ? Leave::AcceptedAfterQuestion : Leave::Accepted;
    if (isPricedLine(k)) {
        if (i == 2 || i == 3)
            ComputeLineSums();
        else if (i == 4)
            ComputePriceFromSum(4);
    }
    return Leave::Accepted;
}

// --- Sums with VAT ---------------------------------------------------------------------------

namespace {

// The VAT box of a stock lot or receipt line; -1 for an order line.
int vatBox(const RowEditorModel &m)
{
    if (m.kind() == kind::Orders || m.fieldCount() < 6 || m.descriptors().at(5).controlKind != control::Text)
        return -1;
    return 5;
}

void applyVat(RowEditorModel &m, dao::Database &db, int digits)
{
    const int box = vatBox(m);
    if (box < 0)
        return;
    const core::ProgramOptions options = core::options(&db);
    if (!options.vatOn) {
        m.setText(box, m.field(4).text);
        return;
    }
    double own = 0;
    try {
        own = dao::numberValue(core::valueOrThrow(db, QStringLiteral("select P_NDS from products where id = ?"),
                                                  QStringLiteral("P_NDS"), {m.selectedItemData(0)}));
    } catch (const dao::Error &e) {
        m.tellReadFailure(e.message());  // no sum is computed on a rate that could not be read
        return;
    }
    const double rate = std::trunc(own) != 0 ? own : options.vatPercent;
    m.setText(box, dao::numberText(sumWithVat(dao::readLeadingDecimal(m.field(4).text), rate, digits)));
}

}  // namespace

void RowEvents::ComputeLineSums()
{
    if (!isPricedLine(m.kind()) || m.fieldCount() < 5)
        return;
    const double quantity = m.field(2).text.trimmed().isEmpty() ? 0.0 : value(2);
    const double price = value(3);
    if (price == 0) {
        if (vatBox(m) >= 0)
            m.setText(vatBox(m), QStringLiteral("0"));
        return;
    }
    const int digits = m.context().roundingDigits;
    m.setText(4, dao::numberText(dao::roundHalfEven(quantity * price, digits)));
    applyVat(m, m_db, digits);
}

void RowEvents::ComputePriceFromSum(int i)
{
    if (!isPricedLine(m.kind()) || m.fieldCount() < 5)
        return;
    const double quantity = m.field(2).text.trimmed().isEmpty() ? 0.0 : value(2);
    const int digits = m.context().roundingDigits;
    if (i == 4)
        applyVat(m, m_db, digits);
    if (quantity != 0)
        m.setText(3, dao::numberText(dao::roundHalfEven(value(4) / quantity, digits)));
}

// --- Quantities of a menu-requirement cell ------------------------------------------------------

namespace {

int partnerOf(int field)
{
    switch (field) {
    case 1: return 2;
    case 2: return 1;
    case 4: return 5;
    case 5: return 4;
    default: return -1;
    }
}

const char *columnOf(int field)
{
    switch (field) {
    case 1: return "kol";
    case 2: return "kolv";
    case 4: return "kolN";
    default: return "kolNv";
    }
}

// The rows of the cell: one per consumer type (or the one of `consumerType`),
// in key order so that shares and rows meet by key.
dao::Recordset cellRows(dao::Database &db, const EditorContext &c, int consumerType)
{
    QString sql = QStringLiteral(
        "select m.IDMP1 as IDMP1, m.kol as kol, m.kolv as kolv, m.kolN as kolN, m.kolNv as kolNv, "
        "p.rule_okr as rule_okr, e.koef as koef from menutr_point1 as m, products as p, ed_izmer as e "
        "where m.id_card = ? and m.id_product = ? and p.id = m.id_product and e.id = p.id_ed_izmer and m.idm1 = ?");
    QVariantList v{c.reqEditCardId, c.reqEditProductId, c.requirementWorkId};
    // The same rows the editor loaded the cell from and the save writes.
    if (c.menuGrouping != core::grouping::ByCategories || (consumerType != 0 && c.reqEditMealId > 0)) {
        sql += QStringLiteral(" and m.id_eating = ?");
        v.append(c.reqEditMealId);
    }
    if (consumerType != 0) {
        sql += QStringLiteral(" and m.id_type_eating = ?");
        v.append(consumerType);
    }
    sql += QStringLiteral(" order by m.IDMP1");
    return db.snapshot(sql, dao::Params(v));
}

int rowDigits(const dao::Recordset &rs, int fallback)
{
    const int digits = core::itemDataOf(rs.value(QStringLiteral("rule_okr"))) - 1;
    return digits == -1 ? fallback : digits;
}

// Portions of a row: gross total × unit factor ÷ gross per portion.
int rowPortions(const dao::Recordset &rs, double koef)
{
    const double kol = dao::numberValue(rs.value(QStringLiteral("kol")));
    if (kol == 0)
        return 0;
    return int(dao::roundHalfEven(dao::numberValue(rs.value(QStringLiteral("kolv"))) * koef / kol, 0));
}

}  // namespace

void RowEvents::takeShares()
{
    RequirementShares &shares = m_shares;
    shares.clear();
    try {
        dao::Recordset rs = cellRows(m_db, m.context(), 0);
        for (; !rs.eof(); rs.moveNext()) {
            const int key = int(rs.value(QStringLiteral("IDMP1")).toLongLong());
            for (int field : {1, 2, 4, 5}) {
                const double shown = value(field);
                const QVariant v = rs.value(QString::fromLatin1(columnOf(field)));
                if (shown == 0 || v.isNull())
                    continue;
                shares.forField(field)->insert(key, dao::roundHalfEven(dao::numberValue(v) * 100.0 / shown, 5));
            }
        }
    } catch (const dao::Error &e) {
        shares.clear();
        prompts::warning(core::readFailureText(e.message()));
    }
}

bool RowEvents::askRecalc(int target)
{
    return prompts::yesNo(QStringLiteral("Пересчитать данные поля \"") + m.field(target).label + QStringLiteral("\"?"));
}

bool RowEvents::recalcRequirement(int i)
{
    if (partnerOf(i) < 0)
        return false;
    return m.context().reqEditConsumerTypeId != 0 ? recalcOneType(i) : recalcByShares(i);
}

bool RowEvents::recalcOneType(int i)
{
    FieldState &box = m.fieldState(i);
    if (value(i) == 0 || box.text == box.tag)
        return false;
    double koef = 0;
    int digits = 0;
    try {
        dao::Recordset rs = cellRows(m_db, m.context(), m.context().reqEditConsumerTypeId);
        if (rs.eof()) {
            prompts::warning(QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая "
                                            "часть от дробной отделяется запятой!"));
            return false;
        }
        koef = dao::numberValue(rs.value(QStringLiteral("koef")));
        m_portions = rowPortions(rs, koef);
        digits = rowDigits(rs, m.context().roundingDigits);
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // nothing is recalculated on a failed read
        return false;
    }
    if (m_portions <= 0) {
        box.tag = box.text;
        return false;
    }
    const int target = partnerOf(i);
    if (askRecalc(target)) {
        const bool perPortion = i == 1 || i == 4;
        if (!(perPortion && koef == 0)) {
            const double v = perPortion ? value(i) / koef * m_portions : value(i) * koef / m_portions;
            m.setText(target, dao::numberText(core::RoundAmount(v, digits)));
        }
        m.fieldState(target).tag = m.field(target).text;
    }
    m.fieldState(i).tag = m.field(i).text;
    return true;
}

bool RowEvents::recalcByShares(int i)
{
    if (m.field(i).text == m.field(i).tag)
        return false;
    const int target = partnerOf(i);
    dao::Recordset rs;
    try {
        rs = cellRows(m_db, m.context(), 0);
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // nothing is recalculated on a failed read
        m.fieldState(i).tag = m.field(i).text;
        return false;
    }
    if (askRecalc(target)) {
        const QHash<int, double> *shares = m_shares.forField(i);
        const bool perPortion = i == 1 || i == 4;
        double sum = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const double koef = dao::numberValue(rs.value(QStringLiteral("koef")));
            m_portions = rowPortions(rs, koef);
            const int digits = rowDigits(rs, m.context().roundingDigits);
            const int key = int(rs.value(QStringLiteral("IDMP1")).toLongLong());
            if (m_portions == 0 || !shares->contains(key))
                continue;
            const double x = value(i) * shares->value(key) / 100.0;
            if (perPortion && koef != 0)
                sum += core::RoundAmount(m_portions * x / koef, digits);
            else if (!perPortion)
                sum += core::RoundAmount(koef * x / m_portions, digits);
        }
        m.setText(target, dao::numberText(sum));
        m.fieldState(target).tag = m.field(target).text;
    }
    m.fieldState(i).tag = m.field(i).text;
    return true;
}

// --- The editor window ------------------------------------------------------------------------

int RowEvents::activated()
{
    const int k = m.kind();
    const EditorContext &c = m.context();
    const bool existing = c.currentRowId != 0 && !c.copyFlag;
    const int n = m.fieldCount();
    if (k == kind::RequirementProductLines && c.reqEditConsumerTypeId == 0)
        takeShares();
    switch (k) {
    case kind::Search:
        m.clearModified();
        return 0;
    case kind::PlanMenu:
        return n > 3 ? 3 : FocusAny;
    case kind::Recipes:
        if (n < 6)
            return FocusAny;
        if (!existing)
            return 3;
        return m.isCardLine() || m.isCommentLine() ? 5 : 4;
    case kind::VitaminContents:
        return n > 2 ? (existing ? 2 : 1) : FocusAny;
    case kind::Norms:
        if (n < 4)
            return FocusAny;
        if (m.field(1).currentIndex < 0)
            return 1;
        return m.field(2).text.isEmpty() ? 2 : 3;
    case kind::DayMenus:
        return c.currentRowId != 0 && n > 3 ? 3 : FocusAny;
    default:
        return FocusAny;
    }
}

int RowEvents::nextFocusField(int i) const
{
    const int n = m.fieldCount();
    int j = i + 1;
    if (j >= n)
        return FocusOk;
    const int kindOfJ = m.descriptors().at(j).controlKind;
    if (kindOfJ == control::Header || kindOfJ == control::LabelOnly)
        ++j;
    if (j >= n)
        return FocusOk;
    return m.field(j).enabled ? j : FocusStay;
}

void RowEvents::optionClicked(int i)
{
    const int k = m.kind();
    if ((k != kind::NutrientDistribution && k != kind::DishVolume) || m.isLoading())
        return;
    m.markModified();
    const bool nutrients = k == kind::NutrientDistribution;
    const bool exact = i == (nutrients ? 1 : 2);
    const int exactBox = m.fieldIndexByCaption(nutrients ? QString() : QStringLiteral("Объем блюд, г"));
    const int low = m.fieldIndexByCaption(nutrients ? QStringLiteral("от") : QStringLiteral("Объем блюд (min), г"));
    const int high = m.fieldIndexByCaption(nutrients ? QStringLiteral("до") : QStringLiteral("Объем блюд (max), г"));
    if (exactBox < 0 || low < 0 || high < 0)
        return;
    m.fieldState(exactBox).enabled = exact;
    m.fieldState(low).enabled = !exact;
    m.fieldState(high).enabled = !exact;
    const int other = m.fieldIndexByCaption(exact ? QStringLiteral("Интервал") : QStringLiteral("Точно"));
    if (other >= 0)
        m.fieldState(other).checked = false;
}

}  // namespace editor
