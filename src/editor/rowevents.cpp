/*
 * Turns the events of a row editor's boxes into changes of the editor model, with steps that
 * depend on the kind of row being edited. RowEvents takes events by field index, runs the general
 * part (change marks, text matching, number checks) and then calls the handler the current
 * KindEvents table names, if it names one. The handlers are static functions of KindRules; they
 * reach fields by name and call back into RowEvents for lookups, sums and layouts. Leave steps
 * share one flag, so a prompt shown during one does not start another. Changes made while the
 * editor loads itself follow choices but do not mark the row modified. The field tags hold earlier
 * values, and several steps compare against them to tell a real change from a repeat.
 */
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

namespace {

// Lists of the editor's lookups.
constexpr int ListDishCategories = 0;
// Коммент() also stores this number in the line box's descriptor and later reads it back to know
// whether the box was showing products.
constexpr int ListProducts = 7;
constexpr int ListMeals = 9;
constexpr int ListCards = 10;
constexpr int ListPlanDays = 13;
constexpr int ListCategoryCards = 21;
constexpr int ListCardLines = 23;
constexpr int ListComments = 24;
constexpr int ListAllCards = 28;

}  // namespace

// Gives no date for an invalid production date or an unknown period, and the caller then leaves
// its date alone.
std::optional<QDate> sellByDate(const QDate &produced, double amount, int period)
{
    if (!produced.isValid())
        return std::nullopt;
    // The period chooses the unit of the amount: hours, days, weeks, months or years. Fractions
    // are cut, not rounded: 36 hours give floor(1.5) = 1 day, and 1.5 weeks give floor(10.5) = 10
    // days.
    switch (period) {
    case 1: return produced.addDays(qint64(std::floor(amount / 24.0)));
    case 2: return produced.addDays(qint64(std::floor(amount)));
    case 3: return produced.addDays(qint64(std::floor(amount * 7)));
    // Months and years go through calendar arithmetic instead of a number of days, and the amount
    // loses its fraction: 1.5 months add one month.
    case 4: return produced.addMonths(int(amount));  // Qt keeps to the last day of a shorter month
    case 5: return produced.addYears(int(amount));
    default: return std::nullopt;
    }
}

// Rounds once, after the tax is added, so no rounding error of the tax alone enters the result:
// 200 at 20 percent is 40 + 200 = 240.
double sumWithVat(double sum, double ratePercent, int digits)
{
    return dao::roundHalfEven(sum * ratePercent / 100.0 + sum, digits);
}

namespace {

// The boxes of a menu-requirement cell: each with the box it is
// recalculated into, the column of the cell's rows it shows, and whether it
// holds a quantity per portion (else the total of all portions).
struct CellBox {
    // Doubles as the key of the shares: RequirementShares::forField() must know each name used
    // here.
    QStringView field;
    QStringView partner;
    // A column name that cellRows() selects; takeShares() reads the row's value through it.
    const char *column;
    bool perPortion;
};
// The boxes form two pairs, each pointing at the other, so a change can be carried in either
// direction. A new box needs its partner here, its column in cellRows() and its map in forField().
constexpr CellBox cellBoxes[] = {
    {u"k", u"kv", "kol", true},
    {u"kv", u"k", "kolv", false},
    {u"n", u"nv", "kolN", true},
    {u"nv", u"n", "kolNv", false},
};

// The result points into the static table, so it stays valid; null means the field is not a box of
// the cell.
const CellBox *cellBoxOf(const RowEditorModel &m, int i)
{
    for (const CellBox &box : cellBoxes)
        if (m.isField(i, box.field))
            return &box;
    // recalcRequirement() tests for this null before it calls the two recalculations, which use
    // the pointer unchecked.
    return nullptr;
}

}  // namespace

QHash<int, double> *RequirementShares::forField(QStringView name)
{
    // Casting the const away is allowed here because this overload runs on an object that is not
    // const; the choice by name is thus written once.
    return const_cast<QHash<int, double> *>(std::as_const(*this).forField(name));
}

const QHash<int, double> *RequirementShares::forField(QStringView name) const
{
    if (name == u"k")
        return &grossPerPortion;
    if (name == u"kv")
        return &grossTotal;
    if (name == u"n")
        return &netPerPortion;
    if (name == u"nv")
        return &netTotal;
    // Names outside the four boxes have no map. takeShares() and recalcByShares() pass names from
    // cellBoxes and use the result without a test.
    return nullptr;
}

// The last product starts as the loaded one, so following a choice of that same product in
// lotUnit() does not replace the unit already stored with the lot. The calls go to followChoice()
// and not to combo(), so opening the editor does not mark the row modified.
RowEvents::RowEvents(RowEditorModel &model)
    : m(model), m_db(model.database()), m_lastLotProduct(model.loadedProductId()),
      m_menuGrouping(model.context().menuGrouping)
{
    // An entry the load chose runs the lookups that follow a choice, as the
    // user's choice of it would: a lot preset to a product shows its unit.
    for (int i : m.presetFields())
        followChoice(i, ComboEvent::Click);
    // Kinds that ask for it also follow the choices stored in the row. Preset fields were followed
    // just above and are skipped so that their lookups do not run twice.
    if (const KindEvents *own = m.events(); own && own->followsStoredChoice)
        for (int i : m.storedChoiceFields())
            if (!m.presetFields().contains(i))
                followChoice(i, ComboEvent::Click);
}

double RowEvents::value(int i) const
{
    // An index out of range counts as 0, so callers can compute with a field the editor does not
    // have. Text that is not wholly a number is read by its leading part.
    return i >= 0 && i < m.fieldCount() ? dao::readLeadingDecimal(m.field(i).text) : 0.0;
}

double RowEvents::value(QStringView name) const
{
    return value(m.fieldIndex(name));
}

// --- Combo boxes ---------------------------------------------------------------------

void RowEvents::comboClicked(int i)
{
    combo(i, ComboEvent::Click);
}

void RowEvents::comboChanged(int i)
{
    combo(i, ComboEvent::Change);
}

void RowEvents::comboKeyDown(int i)
{
    combo(i, ComboEvent::KeyDown);
}

void RowEvents::comboLeft(int i)
{
    // A leave step can show a prompt, which takes the focus and can raise another leave event;
    // that one is dropped while the flag is set. dateLeft() and textLeft() use the same flag.
    if (m_inLeave)
        return;
    m_inLeave = true;
    combo(i, ComboEvent::Leave);
    m_inLeave = false;
}

void RowEvents::searchReset()
{
    startNewSearchCycle(searchState());
}

void RowEvents::combo(int i, ComboEvent e)
{
    // The order of the steps matters: a kind that replaces the handling comes first, then the
    // lookups that also run while loading, then change marks and text matching, and last the
    // kind's own step, which thus sees the matched choice.
    if (i < 0 || i >= m.fieldCount())
        return;
    const KindEvents *own = m.events();
    // A kind with comboInstead gets the event alone: no lookup is followed, no change is marked
    // and no typed text is matched.
    if (own && own->comboInstead) {
        own->comboInstead(*this, i, e);
        return;
    }

    followChoice(i, e);

    // While loading, a click or change comes from the editor filling itself, so it must not count
    // as the user's edit. Leave and key events still go on.
    if (m.isLoading() && (e == ComboEvent::Click || e == ComboEvent::Change))
        return;

    // A click on an entry whose index equals the number in the tag changes nothing and leaves the
    // modified mark as it is; a Change event marks the row without this comparison.
    if (e == ComboEvent::Click && dao::readLeadingDecimal(m.field(i).tag) != m.field(i).currentIndex)
        m.markModified();
    if (e == ComboEvent::Change)
        m.markModified();

    // A comment line is left out because its box holds free text, which matching would erase.
    if (e == ComboEvent::Leave && !m.isCommentLine() && m.descriptors().at(i).controlKind == control::Lookup) {
        const FieldState &f = m.field(i);
        // The one field a kind names in keepsTypedText may keep text that is in no list entry,
        // provided no entry is chosen and the text is not empty.
        const bool keepTyped = own && m.isField(i, own->keepsTypedText) && f.currentIndex < 0 && !f.text.isEmpty();
        if (!keepTyped)
            matchComboText(i);
    }

    // Reads the choice after matching, so on Leave a handler can find the index at -1 where the
    // typed text matched nothing.
    if (own && own->combo)
        own->combo(*this, i, e);
}

// The lookups that follow a choice even while the editor fills itself.
void RowEvents::followChoice(int i, ComboEvent e)
{
    // Called from the constructor too, before any event of the user, so a follow handler must cope
    // with an editor that is just being set up.
    if (const KindEvents *own = m.events(); own && own->follow)
        own->follow(*this, i, e);
}

void RowEvents::matchComboText(int i)
{
    // Makes index and text agree again after typing. The comparison is exact, including letter
    // case.
    const FieldState &f = m.field(i);
    // The chosen entry is tested before the search: with two entries of the same text the search
    // would jump from the second to the first.
    if (f.currentIndex >= 0 && f.currentIndex < f.items.size() && f.items.at(f.currentIndex).text == f.text)
        return;
    for (int p = 0; p < f.items.size(); ++p) {
        if (f.items.at(p).text == f.text) {
            m.setCurrentIndex(i, p);
            return;
        }
    }
    // Text that matches no entry is dropped together with the choice, so the box cannot show a
    // name while another id is selected.
    m.setCurrentIndex(i, -1);
    m.setEditText(i, QString());
}

// The unit of a stock lot follows its product, only when the product changes.
void RowEvents::lotUnit()
{
    FieldState *productBox = m.findState(u"id_product");
    if (!productBox)
        return;
    const int product = m.selectedItemData(u"id_product");
    productBox->tag = QString::number(product);
    // Without this test each event for the same product would set the unit back to the product's
    // own and undo a unit the user picked by hand.
    if (product == m_lastLotProduct || !m.hasField(u"id_ed_izmer"))
        return;
    // Remembered before the read, so a failed read is reported once and not again at each event
    // for this product.
    m_lastLotProduct = product;
    try {
        const int unit = core::itemDataOf(core::valueOrThrow(
            m_db, QStringLiteral("select id_ed_izmer from products where id = ?"), QStringLiteral("id_ed_izmer"), {product}));
        m.selectItemData(u"id_ed_izmer", unit, true);
    } catch (const dao::Error &e) {
        m.tellReadFailure(e.message());  // the unit stays as it was chosen
    }
}

// The unit for a receipt or order line: that of the newest stock lot of the product, or the unit
// in the product's record when there is no such lot.
void RowEvents::LastStockUnit()
{
    const int product = m.selectedItemData(u"id_product");
    if (m.field(u"id_product").currentIndex < 0 || product <= 0 || !m.hasField(u"id_ed_izmer"))
        return;
    // Descending ids put the lot entered last first, and the single value read is taken from it.
    core::Lookup unit = core::readValue(
        m_db, QStringLiteral("select id_ed_izmer from storage where id_product = ? order by id desc"),
        QStringLiteral("id_ed_izmer"), {product});
    if (!unit.found())
        unit = core::readValue(m_db, QStringLiteral("select id_ed_izmer from products where id = ?"),
                                 QStringLiteral("id_ed_izmer"), {product});
    // If neither read finds a unit, the one chosen in the box stays.
    if (unit.found())
        m.selectItemData(u"id_ed_izmer", core::itemDataOf(unit.value), true);
}

void RowEvents::ShowLotUnitName()
{
    FieldState *unitBox = m.findState(u"unit");
    if (!unitBox)
        return;
    // The name is reached through the chosen lot, because the unit belongs to the lot and can
    // differ from the unit of its product.
    const core::Lookup unit = core::readValue(
        m_db, QStringLiteral("select ed.ename as ename from ed_izmer as ed, storage as s where s.id_ed_izmer = ed.id and s.id = ?"),
        QStringLiteral("ename"), {m.selectedItemData(u"id_storage")});
    if (unit.found())
        unitBox->text = core::displayTextOf(unit.value);
}

// The dish category of a plan-menu or day-menu line: -1 when the choice
// repeats the remembered one.
void RowEvents::categoryMemory(QStringView categoryField)
{
    const int c = m.fieldIndex(categoryField);
    if (c < 0 || m.field(c).currentIndex < 0)
        return;
    const int chosen = m.selectedItemData(c);
    // With 5 remembered, choosing 5 stores -1 and choosing 6 stores 6. planMenuCombo() refills the
    // cards only for an id above 0, so a repeat leaves the card list alone.
    const int id = chosen == m.editorCategoryId() ? -1 : chosen;
    m.setEditorCategoryId(id);
}

// Keeps in the category box's tag the index the card list was last filled for, and fills the list
// again only when the choice moves away from it. It also overwrites the id that categoryMemory()
// has just set.
void RowEvents::RefillCardsByCategory(QStringView categoryField, QStringView cardField)
{
    const int c = m.fieldIndex(categoryField);
    const int d = m.fieldIndex(cardField);
    if (c < 0 || d < 0)
        return;
    FieldState &cat = m.fieldState(c);
    int id;
    if (cat.currentIndex < 0) {
        // With no category chosen the id becomes 0, or -1 if the tag already says -1; the card
        // list is left alone in both cases.
        id = dao::readLeadingDecimal(cat.tag) == -1 ? -1 : 0;
    } else if (dao::readLeadingDecimal(cat.tag) == cat.currentIndex) {
        id = -1;
    } else {
        id = m.selectedItemData(c);
        // Written together with the refill below, so the next event for the same index takes the
        // branch above and keeps the card the user has picked since.
        cat.tag = QString::number(cat.currentIndex);
    }
    m.setEditorCategoryId(id);
    if (id == -1 || cat.currentIndex < 0)
        return;
    // The old index would point at some other card in the new list, so choice and text are cleared
    // with it.
    FieldState &cards = m.fieldState(d);
    cards.items = core::lookupListItems(&m_db, m_menuGrouping == core::grouping::ByCategories ? ListCategoryCards : ListCards, m.listArgs());
    cards.currentIndex = -1;
    cards.text.clear();
}

// The menu type of a plan-menu line: its days, and the layout its grouping
// asks for when the grouping changes.
void RowEvents::menuTypeCheck(int i, bool refillDays)
{
    FieldState *days = m.findState(u"id_day");
    // The later steps use these boxes without further tests, so an editor that lacks one, or has
    // no menu type chosen, stops here.
    if (m.field(u"id_type_menu").currentIndex < 0 || !days || !m.hasField(u"group") || !m.hasField(u"id_card_recipes"))
        return;
    const int menuType = m.selectedItemData(u"id_type_menu");
    const core::Lookup status = core::readValue(m_db, QStringLiteral("select status from type_menu where id = ?"),
                                                  QStringLiteral("status"), {menuType});
    if (!status.found())
        return;
    // The status of the menu type is its grouping: it decides whether the group box shows dish
    // categories or meals.
    const int grouping = core::itemDataOf(status.value);
    const bool menuTypeBox = m.isField(i, u"id_type_menu");
    // With the grouping unchanged the layout can stay and only the days differ. They are read
    // again just for a click in the menu type box itself; other boxes do not affect them.
    if (grouping == m_menuGrouping) {
        if (refillDays && menuTypeBox)
            days->items = core::lookupListItems(&m_db, ListPlanDays, {.id1 = menuType});
        return;
    }
    m_menuGrouping = grouping;
    if (menuTypeBox)
        ApplyMenuTypeLayout();
}

// Rebuilds the group box for the current grouping: label, list and the column its descriptor names
// are switched together, since an id of a dish category means nothing as a meal.
void RowEvents::ApplyMenuTypeLayout()
{
    FieldState *groupBox = m.findState(u"group");
    FieldDescriptor *group = m.findDescriptor(u"group");
    if (!groupBox || !group || !m.hasField(u"id_type_menu") || !m.hasField(u"id_day") || !m.hasField(u"id_card_recipes"))
        return;
    const int grouping = m.field(u"id_type_menu").currentIndex < 0 ? 0 : m_menuGrouping;
    // Taken before the card list is replaced below; afterwards the old index no longer leads to
    // this card.
    m_planLineCardId = m.selectedItemData(u"id_card_recipes");
    if (grouping == core::grouping::ByCategories) {
        // The category is not asked of the user but read from the card already chosen, so the card
        // can be found again in the list of its category.
        int category = 0;
        // The read comes before the first change to the box, so a failure leaves label, column and
        // list matching one another.
        try {
            category = core::itemDataOf(core::valueOrThrow(
                m_db, QStringLiteral("select id_type_meal from card_recipes where id = ?"), QStringLiteral("id_type_meal"),
                {m_planLineCardId}));
        } catch (const dao::Error &e) {
            m.tellReadFailure(e.message());
            return;  // the layout stays as it was
        }
        groupBox->label = QStringLiteral("Категория блюда");
        group->column = QStringLiteral("id_type_meal");
        groupBox->items = core::lookupListItems(&m_db, ListDishCategories);
        m.setEditorCategoryId(category);
        // Resetting the two boxes is not an edit: while loading is set, click and change events
        // stop in combo() before they mark the row or run the kind's step. The earlier state is
        // put back, not false, because this may itself run during a load.
        const bool wasLoading = m.isLoading();
        m.setLoading(true);
        groupBox->currentIndex = -1;
        groupBox->text.clear();
        m.selectItemData(u"group", category, true);
        FieldState &cards = *m.findState(u"id_card_recipes");
        cards.items = core::lookupListItems(&m_db, ListCategoryCards, m.listArgs());
        cards.currentIndex = -1;
        cards.text.clear();
        m.selectItemData(u"id_card_recipes", m_planLineCardId, true);
        m.setLoading(wasLoading);
    } else if (grouping == core::grouping::ByMeals) {
        groupBox->label = QStringLiteral("Прием пищи");
        group->column = QStringLiteral("id_eating");
        groupBox->items = core::lookupListItems(&m_db, ListMeals);
        groupBox->currentIndex = -1;
        groupBox->text.clear();
    }
    // The days depend on the menu type and not on the grouping, so they are read again whichever
    // branch ran.
    m.findState(u"id_day")->items = core::lookupListItems(&m_db, ListPlanDays, {.id1 = m.selectedItemData(u"id_type_menu")});
}

// --- Check boxes and recipe-line modes --------------------------------------------------

void RowEvents::untick(QStringView name)
{
    // A box that is missing or already clear does nothing, and this ends the chain when boxes
    // exclude each other.
    const int i = m.fieldIndex(name);
    if (i >= 0 && m.field(i).checked) {
        m.setChecked(i, false);
        // Runs the same steps as a click by the user, so the cleared box's own consequences happen
        // as well; the handler gets ticked as false.
        checkClicked(i);
    }
}

void RowEvents::checkClicked(int i)
{
    if (m.isLoading() || i < 0 || i >= m.fieldCount())
        return;
    const bool ticked = m.field(i).checked;
    // The tag holds the earlier tick as a number, nonzero for ticked. Returning to that state does
    // not take an earlier modified mark back.
    if ((dao::readLeadingDecimal(m.field(i).tag) != 0) != ticked)
        m.markModified();
    if (const KindEvents *own = m.events(); own && own->check)
        own->check(*this, i, ticked);
}

// The line box of a recipe line as its mode says: a comment, a nested dish
// or a product, with the weights each needs.
void RowEvents::Коммент()
{
    // Switches the box's label and list together with the descriptor's column, caption, list and
    // required rules. It goes by the model's line mode, so setLineMode() has to run before it when
    // a check box has changed.
    FieldState *item = m.findState(u"item");
    FieldDescriptor *d = m.findDescriptor(u"item");
    FieldDescriptor *gross = m.findDescriptor(u"brutto");
    FieldDescriptor *net = m.findDescriptor(u"netto");
    FieldState *main = m.findState(u"id_MainCard");
    if (!item || !gross || !net || !main)
        return;
    if (m.isCommentLine()) {
        item->label = QStringLiteral("Комментарий");
        main->label = QStringLiteral("Комментарий к");
        item->items.clear();  // the shown name stays as the start of the comment
        item->currentIndex = -1;
        d->column = QStringLiteral("Comment");
        d->caption = QStringLiteral("Комментарий");
        d->maxLengthOrList = ListComments;
        gross->requiredRule = required::Optional;
        net->requiredRule = required::Optional;
        // As text, the gross weight is neither checked as a number in textLeft() nor filled with 0
        // when left empty. The product mode below makes it a decimal number again.
        gross->numberKind = number::Text;
    } else if (m.isCardLine()) {
        item->label = QStringLiteral("Вложенное блюдо");
        item->items = core::lookupListItems(&m_db, ListAllCards);
        item->currentIndex = -1;
        // A product name must not stay here: the list now holds cards, and the text would belong
        // to none of the ids in it.
        item->text.clear();
        d->column = QStringLiteral("id_product");
        d->caption = QStringLiteral("Вложенное блюдо");
        d->maxLengthOrList = ListAllCards;
        gross->requiredRule = required::Optional;
        // A nested dish is weighed by its net amount alone, so the net weight is required and the
        // gross weight is not.
        net->requiredRule = required::Required;
        gross->numberKind = number::Text;
    } else {
        item->label = QStringLiteral("Продукт");
        // Only a product stays chosen: a card's id names no product. The
        // field's list says what it showed.
        const bool hadProducts = d->maxLengthOrList == ListProducts;
        // Read while the old list is still in place. 0 stands for no product to choose again, as
        // when the line was a nested dish or a comment before.
        const int remembered = hadProducts && item->currentIndex >= 0 ? m.selectedItemData(u"item") : 0;
        item->items = core::lookupListItems(&m_db, ListProducts);
        item->currentIndex = -1;
        item->text.clear();
        // The product is found again by id, because its position in the freshly read list may
        // differ.
        if (remembered)
            m.selectItemData(u"item", remembered, true);
        d->column = QStringLiteral("id_product");
        d->caption = QStringLiteral("Продукт");
        d->maxLengthOrList = ListProducts;
        gross->requiredRule = required::Required;
        net->requiredRule = required::Required;
        gross->numberKind = number::Decimal;
    }
}

// The main product or dish of a variant or a comment line: the other lines
// of the dish to choose from; no choice for a plain line.
void RowEvents::ОснПродукт()
{
    FieldState *main = m.findState(u"id_MainCard");
    FieldDescriptor *d = m.findDescriptor(u"id_MainCard");
    if (!main || !m.hasField(u"isVariant") || !m.hasField(u"isComment"))
        return;
    // A plain line has no main line, so the box is emptied and disabled and its required rule is
    // lifted; otherwise a disabled empty box would still be demanded.
    if (!m.field(u"isVariant").checked && !m.field(u"isComment").checked) {
        main->enabled = false;
        main->text.clear();
        main->currentIndex = -1;
        d->requiredRule = required::Optional;
        return;
    }
    main->enabled = true;
    // With a choice already made the list is left as it is, because replacing it would put a
    // different entry behind the same index.
    if (main->currentIndex < 0) {
        // The other lines of the dish chosen now.
        core::ListArgs lines = m.listArgs();
        // The dish is taken from the box and not from the editor's context, since the user may
        // have chosen another one since the editor opened.
        lines.cardId = m.selectedItemData(u"id_card_recipes");
        main->items = core::lookupListItems(&m_db, ListCardLines, lines);
        // A dish can hold the same product on several lines, and matchComboText() takes the first
        // of equal texts, so equal entries have to be made distinct.
        numberDuplicateTexts(main->items);
    }
    d->requiredRule = required::Required;
}

// --- Dates of a stock lot -------------------------------------------------------------------

void RowEvents::SuggestSellByDate()
{
    const int target = m.fieldIndex(u"date_realization");
    const int made = m.fieldIndex(u"date_izg");
    if (target < 0 || made < 0)
        return;
    // Just passing through the boxes of an unchanged row asks nothing; either an asterisk in the
    // caption or the model's modified mark counts as a change.
    if (!(QLatin1Char(' ') + m.caption()).contains(QLatin1Char('*')) && !m.isModified())
        return;
    const QDate produced = m.field(made).date;
    if (!m.field(u"id_product").text.isEmpty()
        && !prompts::yesNo(QStringLiteral("Пересчитать дату реализации с учетом даты выработки и сроком хранения? "
                                          "\"Да\" - пересчитать, \"Нет\" - оставить прежней."),
                           prompts::Icon::Question, false))
        return;
    // Without a product in the list there is no storage time to add, so the sell-by date becomes
    // the production date itself; a product whose record is not found is treated the same below.
    if (m.field(u"id_product").currentIndex < 0) {
        m.setDate(target, produced);
        return;
    }
    dao::Recordset rs;
    try {
        rs = m_db.snapshot(QStringLiteral("select time_storage, time_period from products where id = ?"),
                           {m.selectedItemData(u"id_product")});
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // the date stays as it was
        return;
    }
    if (rs.eof()) {
        m.setDate(target, produced);
        return;
    }
    // Column 0 is the amount and column 1 the period code, in the order of the query. An amount of
    // 5 with period 2 turns 1 March into 6 March.
    const std::optional<QDate> date = sellByDate(produced, dao::numberValue(rs.value(0)), core::itemDataOf(rs.value(1)));
    // A period code that sellByDate() does not know leaves the date as it was.
    if (date)
        m.setDate(target, *date);
}

void RowEvents::dateLeft(int i)
{
    const KindEvents *own = m.events();
    if (m_inLeave || !own || !own->dateLeft)
        return;
    // Held around the handler because the sell-by question takes the focus away from the date box.
    m_inLeave = true;
    own->dateLeft(*this, i);
    m_inLeave = false;
}

// --- Text boxes ---------------------------------------------------------------------------

void RowEvents::textEntered(int i)
{
    if (const KindEvents *own = m.events(); own && own->textEntered && i >= 0 && i < m.fieldCount())
        own->textEntered(*this, i);
}

// Tidies the text, checks it by the field's number kind and then lets the kind compute from it.
// Refused tells the caller that the text is not a valid number; the kind's textLeft handler then
// does not run.
RowEvents::Leave RowEvents::textLeft(int i)
{
    // A nested leave and a box that is not a text box are accepted untouched, so the focus can
    // move on.
    if (m_inLeave || i < 0 || i >= m.fieldCount() || m.descriptors().at(i).controlKind != control::Text)
        return Leave::Accepted;
    m_inLeave = true;
    // Clears the flag at each of the returns below; were it left set, all later leave steps would
    // be ignored.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inLeave};

    const KindEvents *own = m.events();
    const FieldDescriptor &d = m.descriptors().at(i);
    QString text = m.field(i).text;
    if (d.numberKind == number::Decimal) {
        // A negative number is pointed out but still accepted.
        if (dao::readLeadingNumber(text) < 0)
            prompts::information(QStringLiteral("Вы ввели отрицательное значение!"));
        // The decimal sign is a comma in these boxes, so 2.5 becomes 2,5 before the text is stored
        // and parsed.
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // An empty optional number becomes 0 and passes the checks below; an empty required one is not
    // filled in.
    if ((d.numberKind == number::Whole || d.numberKind == number::Decimal) && d.requiredRule == required::Optional
        && text.trimmed().isEmpty())
        text = QStringLiteral("0");
    // Stored before the checks, so the box shows the tidied text even when it is refused.
    m.setText(i, text);

    double whole = 0;
    // A reading of 0 can mean the number 0 or text with no leading number, such as "abc". Parsing
    // tells them apart: "0" passes and "abc" is refused.
    if (d.numberKind == number::Whole && dao::readLeadingDecimal(text) == 0 && !(dao::parseNumber(text, &whole) && whole == 0)) {
        prompts::warning(QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"));
        return Leave::Refused;
    }
    if (d.numberKind == number::Decimal && !dao::parseNumber(text, &whole)) {
        prompts::warning(QStringLiteral("Введите целое или дробное число. Здесь можно вводить только цифры, а целая "
                                        "часть от дробной отделяется запятой!"));
        // Lets the kind reset what depends on the number; priced lines set their sum to 0.
        if (own && own->numberRefused)
            own->numberRefused(*this, i);
        return Leave::Refused;
    }
    return own && own->textLeft ? own->textLeft(*this, i) : Leave::Accepted;
}

// --- Sums with VAT ---------------------------------------------------------------------------

namespace {

// The sum with VAT of a stock lot or receipt line from its sum; an order
// line has no such box.
void applyVat(RowEditorModel &m, dao::Database &db, int digits)
{
    // Reads the sum from its box, so callers must have put the current sum there first.
    const int box = m.fieldIndex(u"sum_NDS");
    if (box < 0)
        return;
    const core::ProgramOptions options = core::options(&db);
    // With VAT switched off the two boxes show the same sum, copied as text without another
    // rounding.
    if (!options.vatOn) {
        m.setText(box, m.field(u"sum").text);
        return;
    }
    double own = 0;
    try {
        own = dao::numberValue(core::valueOrThrow(db, QStringLiteral("select P_NDS from products where id = ?"),
                                                  QStringLiteral("P_NDS"), {m.selectedItemData(u"id_product")}));
    } catch (const dao::Error &e) {
        m.tellReadFailure(e.message());  // no sum is computed on a rate that could not be read
        return;
    }
    // The product's own rate wins if its whole part is not 0; otherwise the general rate of the
    // options applies. An own rate of 10 turns 1000 into 1100, while own rates of 0 and 0.5 both
    // give way to the general one.
    const double rate = std::trunc(own) != 0 ? own : options.vatPercent;
    m.setText(box, dao::numberText(sumWithVat(dao::readLeadingDecimal(m.field(u"sum").text), rate, digits)));
}

}  // namespace

// The sum of a priced line from its quantity and price, then its sum with VAT.
void RowEvents::ComputeLineSums()
{
    if (!m.hasField(u"quantity") || !m.hasField(u"cost") || !m.hasField(u"sum"))
        return;
    // An empty quantity counts as 0 and makes the sum 0.
    const double quantity = m.field(u"quantity").text.trimmed().isEmpty() ? 0.0 : value(u"quantity");
    const double price = value(u"cost");
    // Without a price there is nothing to multiply: the sum box keeps its text, so a sum typed
    // before the price is not wiped out.
    if (price == 0) {
        m.setText(u"sum_NDS", QStringLiteral("0"));
        return;
    }
    const int digits = m.context().roundingDigits;
    // The sum must be in its box before applyVat() reads it. With quantity 3 and price 12,5 the
    // sum is 37,5, and at 20 percent the sum with VAT is 45.
    m.setText(u"sum", dao::numberText(dao::roundHalfEven(quantity * price, digits)));
    applyVat(m, m_db, digits);
}

// The price of a priced line from its sum typed in: the sum with VAT
// follows the sum, the price is the sum over the quantity.
void RowEvents::ComputePriceFromSum()
{
    if (!m.hasField(u"quantity") || !m.hasField(u"cost") || !m.hasField(u"sum"))
        return;
    const double quantity = m.field(u"quantity").text.trimmed().isEmpty() ? 0.0 : value(u"quantity");
    const int digits = m.context().roundingDigits;
    // Only the sum with VAT and the price are derived here; the typed sum stays. With sum 100,
    // quantity 3 and two digits the price becomes 33,33, and the sum is still 100 and not 99,99.
    applyVat(m, m_db, digits);
    // A quantity of 0 leaves the price alone, as the division has no result.
    if (quantity != 0)
        m.setText(u"cost", dao::numberText(dao::roundHalfEven(value(u"sum") / quantity, digits)));
}

// --- Quantities of a menu-requirement cell ------------------------------------------------------

namespace {

// The rows of the cell: one per consumer type (or the one of `consumerType`),
// in key order so that shares and rows meet by key.
dao::Recordset cellRows(dao::Database &db, const EditorContext &c, int consumerType)
{
    QString sql = QStringLiteral(
        "select m.IDMP1 as IDMP1, m.kol as kol, m.kolv as kolv, m.kolN as kolN, m.kolNv as kolNv, "
        "p.rule_okr as rule_okr, e.koef as koef from menutr_point1 as m, products as p, ed_izmer as e "
        "where m.id_card = ? and m.id_product = ? and p.id = m.id_product and e.id = p.id_ed_izmer and m.idm1 = ?");
    // The values must keep the order of the question marks in the query, including the conditions
    // appended below.
    QVariantList v{c.reqEditCardId, c.reqEditProductId, c.requirementWorkId};
    // The same rows the editor loaded the cell from and the save writes.
    if (c.menuGrouping != core::grouping::ByCategories || (consumerType != 0 && c.reqEditMealId > 0)) {
        sql += QStringLiteral(" and m.id_eating = ?");
        v.append(c.reqEditMealId);
    }
    // Type 0 stands for all consumer types together, so the rows of each of them are returned.
    if (consumerType != 0) {
        sql += QStringLiteral(" and m.id_type_eating = ?");
        v.append(consumerType);
    }
    sql += QStringLiteral(" order by m.IDMP1");
    return db.snapshot(sql, dao::Params(v));
}

int rowDigits(const dao::Recordset &rs, int fallback)
{
    // The stored rule is one more than the number of digits: 3 means two digits, and 0 means no
    // rule of its own, so the fallback applies.
    const int digits = core::itemDataOf(rs.value(QStringLiteral("rule_okr"))) - 1;
    return digits == -1 ? fallback : digits;
}

// Portions of a row: gross total × unit factor ÷ gross per portion.
int rowPortions(const dao::Recordset &rs, double koef)
{
    const double kol = dao::numberValue(rs.value(QStringLiteral("kol")));
    // No gross amount per portion means the portions cannot be counted; callers treat 0 as a row
    // to leave out.
    if (kol == 0)
        return 0;
    // A total of 5 with factor 1000 and 50 per portion gives 5 × 1000 / 50 = 100 portions. The
    // result is rounded to a whole number because the stored amounts were rounded themselves.
    return int(dao::roundHalfEven(dao::numberValue(rs.value(QStringLiteral("kolv"))) * koef / kol, 0));
}

}  // namespace

// Notes what percentage of each shown value belongs to each row, so that a new value can later be
// split in the same proportions. It has to run before the user edits a box, since it divides by
// what the boxes show.
void RowEvents::takeShares()
{
    RequirementShares &shares = m_shares;
    shares.clear();
    try {
        dao::Recordset rs = cellRows(m_db, m.context(), 0);
        for (; !rs.eof(); rs.moveNext()) {
            const int key = int(rs.value(QStringLiteral("IDMP1")).toLongLong());
            for (const CellBox &box : cellBoxes) {
                const double shown = value(box.field);
                const QVariant v = rs.value(QString::fromLatin1(box.column));
                // A shown 0 cannot be divided by and an empty column has no share; such a row gets
                // no entry and is passed over when recalculating.
                if (shown == 0 || v.isNull())
                    continue;
                // With 40 shown and 10 in the row the share is 25 percent.
                shares.forField(box.field)->insert(key, dao::roundHalfEven(dao::numberValue(v) * 100.0 / shown, 5));
            }
        }
    } catch (const dao::Error &e) {
        // Shares of only some rows would split a value wrongly, so a failure in the middle drops
        // those already taken.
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
    const CellBox *box = cellBoxOf(m, i);
    if (!box || !m.hasField(box->partner))
        return false;
    // For one consumer type the cell stands for its own row and can be computed directly; for all
    // types together the value has to be split by the shares. The result is true once the user has
    // been asked, whatever the answer.
    return m.context().reqEditConsumerTypeId != 0 ? recalcOneType(i) : recalcByShares(i);
}

bool RowEvents::recalcOneType(int i)
{
    const CellBox &cell = *cellBoxOf(m, i);
    FieldState &box = m.fieldState(i);
    // The tag holds the text last dealt with, so leaving the box again without a change asks
    // nothing.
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
        // Portions come from the stored gross amounts even when a net box was changed: both pairs
        // share the same number of portions.
        m_portions = rowPortions(rs, koef);
        digits = rowDigits(rs, m.context().roundingDigits);
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // nothing is recalculated on a failed read
        return false;
    }
    // With no portions there is nothing to convert; the tag is set so the same text does not lead
    // to another read.
    if (m_portions <= 0) {
        box.tag = box.text;
        return false;
    }
    const int target = m.fieldIndex(cell.partner);
    if (askRecalc(target)) {
        // A unit factor of 0 would be divided by when going from portion to total, so the
        // partner's text stays.
        if (!(cell.perPortion && koef == 0)) {
            // With factor 1000 and 100 portions, 50 per portion give 50 / 1000 × 100 = 5 in total,
            // and a total of 5 gives 5 × 1000 / 100 = 50 back.
            const double v = cell.perPortion ? value(i) / koef * m_portions : value(i) * koef / m_portions;
            m.setText(target, dao::numberText(core::RoundAmount(v, digits)));
        }
        // The partner's text counts as dealt with too; otherwise leaving that box next would ask
        // to recalculate this one.
        m.fieldState(target).tag = m.field(target).text;
    }
    // Set after a refusal as well, so the question is not repeated for the same text.
    m.fieldState(i).tag = m.field(i).text;
    return true;
}

bool RowEvents::recalcByShares(int i)
{
    const CellBox &cell = *cellBoxOf(m, i);
    if (m.field(i).text == m.field(i).tag)
        return false;
    const int target = m.fieldIndex(cell.partner);
    dao::Recordset rs;
    try {
        rs = cellRows(m_db, m.context(), 0);
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));  // nothing is recalculated on a failed read
        m.fieldState(i).tag = m.field(i).text;
        return false;
    }
    if (askRecalc(target)) {
        // The shares belong to the box that was changed, not to its partner, because it is the new
        // value that gets split.
        const QHash<int, double> *shares = m_shares.forField(cell.field);
        double sum = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const double koef = dao::numberValue(rs.value(QStringLiteral("koef")));
            m_portions = rowPortions(rs, koef);
            const int digits = rowDigits(rs, m.context().roundingDigits);
            const int key = int(rs.value(QStringLiteral("IDMP1")).toLongLong());
            // Rows without portions, or without a share noted by takeShares(), add nothing to the
            // result.
            if (m_portions == 0 || !shares->contains(key))
                continue;
            // The row's part of the new value: 40 with a share of 25 percent gives 10. With 100
            // portions and factor 1000 this row then adds 100 × 10 / 1000 = 1 to the total.
            const double x = value(i) * shares->value(key) / 100.0;
            // Each row is rounded by its own product rule before it is added, so the box equals
            // the sum of the rounded rows. A row with factor 0 adds nothing when going from
            // portion to total.
            if (cell.perPortion && koef != 0)
                sum += core::RoundAmount(m_portions * x / koef, digits);
            else if (!cell.perPortion)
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
    const KindEvents *own = m.events();
    return own && own->activated ? own->activated(*this) : FocusAny;
}

int RowEvents::nextFocusField(int i) const
{
    const int n = m.fieldCount();
    int j = i + 1;
    if (j >= n)
        return FocusOk;
    const int kindOfJ = m.descriptors().at(j).controlKind;
    // One heading or plain label is stepped over, as it cannot take the focus: from field 0 with a
    // heading at 1 the focus goes to 2.
    if (kindOfJ == control::Header || kindOfJ == control::LabelOnly)
        ++j;
    if (j >= n)
        return FocusOk;
    // A disabled box is not skipped; FocusStay is returned in its place.
    return m.field(j).enabled ? j : FocusStay;
}

void RowEvents::optionClicked(int i)
{
    const KindEvents *own = m.events();
    // Options set while the editor fills itself are not choices of the user, so the kind's handler
    // is not run for them.
    if (!own || !own->option || m.isLoading())
        return;
    own->option(*this, i);
}

// --- The kinds' events ------------------------------------------------------------------------
//
// Each kind's steps in the order the editor takes them; a field is reached
// by its name, the field an event came from is compared by name.

// A missing field is FocusAny: the window system places the focus.
static_assert(RowEvents::FocusAny == -1);

// Holds no state of its own: what must last between events lives in RowEvents or in the model. The
// functions are static so that their addresses can fill the tables of kindevents below.
struct KindRules {
    using E = ComboEvent;

    static bool clickOrChange(E e) { return e == E::Click || e == E::Change; }

    // A recipe line: the dish chosen sets the mode; the check boxes switch
    // between product, nested dish and comment, a variant and a comment
    // excluding each other.
    static void recipeCombo(RowEvents &r, int i, E e)
    {
        RowEditorModel &m = r.m;
        if (m.isField(i, u"id_card_recipes") && clickOrChange(e)) {
            // Sets the mode first, because Коммент() reads it back from the model to lay out the
            // line box.
            m.setLineMode(m.field(u"isCard").checked, m.field(u"isComment").checked);
            r.ОснПродукт();
            r.Коммент();
        }
    }
    static void recipeCheck(RowEvents &r, int i, bool ticked)
    {
        // Clearing another box runs this function again for that box with ticked false, where
        // nothing more is cleared. The steps after the tests then run once more with the final
        // state of the boxes.
        RowEditorModel &m = r.m;
        if (ticked && m.isField(i, u"isVariant"))
            r.untick(u"isComment");
        if (ticked && m.isField(i, u"isComment")) {
            r.untick(u"isVariant");
            r.untick(u"isCard");
        }
        if (ticked && m.isField(i, u"isCard"))
            r.untick(u"isComment");
        r.ОснПродукт();
        m.setLineMode(m.field(u"isCard").checked, m.field(u"isComment").checked);
        // Being a variant does not change what the line box holds. If ticking it cleared a
        // comment, the nested run for the comment box has already restored the product or dish
        // layout.
        if (!m.isField(i, u"isVariant"))
            r.Коммент();
    }
    static int recipeFocus(RowEvents &r)
    {
        const RowEditorModel &m = r.m;
        const EditorContext &c = m.context();
        // A new or copied line starts at the choice of its item; an existing one at its first
        // weight to fill, which is the net weight where no gross weight is required.
        if (c.currentRowId == 0 || c.copyFlag)
            return m.fieldIndex(u"item");
        return m.fieldIndex(m.isCardLine() || m.isCommentLine() ? u"netto" : u"brutto");
    }

    // A plan-menu line: the menu type decides its days and its layout, the
    // category its cards.
    static void planMenuCombo(RowEvents &r, int i, E e)
    {
        RowEditorModel &m = r.m;
        // Leaving the box would look like choosing the remembered category a second time, so the
        // memory is not touched on Leave.
        if (e != E::Leave)
            r.categoryMemory(u"group");
        r.menuTypeCheck(i, e == E::Click);
        // Comes after menuTypeCheck(), which may just have changed the grouping this test depends
        // on.
        if (m.isField(i, u"group") && m.editorCategoryId() > 0 && r.m_menuGrouping == core::grouping::ByCategories)
            r.RefillCardsByCategory(u"group", u"id_card_recipes");
    }
    static int planMenuFocus(RowEvents &r) { return r.m.fieldIndex(u"id_card_recipes"); }

    // A day-menu line: the category its cards, the consumer type its count.
    static void dayMenuCombo(RowEvents &r, int i, E e)
    {
        RowEditorModel &m = r.m;
        if (e != E::Leave)
            r.categoryMemory(u"id_eating");
        // Unlike in a plan-menu line, the remembered id is not tested here;
        // RefillCardsByCategory() itself decides by the tag whether the list has to be read.
        if (e != E::Leave && m.isField(i, u"id_eating") && r.m_menuGrouping == core::grouping::ByCategories)
            r.RefillCardsByCategory(u"id_eating", u"id_card_recipe");
        if (m.isField(i, u"id_type_eating"))
            m.showEatersCount();
    }
    static int dayMenuFocus(RowEvents &r)
    {
        return r.m.context().currentRowId != 0 ? r.m.fieldIndex(u"quantity") : RowEvents::FocusAny;
    }

    // A norm: the consumer type and the product group give the group's norm.
    static void normCombo(RowEvents &r, int i, E)
    {
        // Both boxes determine the norm, so an event in either one fills it again.
        if (r.m.isField(i, u"id_type_eating") || r.m.isField(i, u"gname"))
            r.m.fillNormByGroup();
    }
    static int normFocus(RowEvents &r)
    {
        const RowEditorModel &m = r.m;
        if (!m.hasField(u"id_product"))
            return RowEvents::FocusAny;
        // The focus goes to the first thing still undecided: the group, then the norm, then the
        // product.
        if (m.field(u"gname").currentIndex < 0)
            return m.fieldIndex(u"gname");
        return m.fieldIndex(m.field(u"norm").text.isEmpty() ? u"norm" : u"id_product");
    }

    static int vitaminContentFocus(RowEvents &r)
    {
        const EditorContext &c = r.m.context();
        const bool existing = c.currentRowId != 0 && !c.copyFlag;
        return r.m.fieldIndex(existing ? u"quantity" : u"id_vitamin");
    }

    // A vitamin given: the total is the eaters times the amount each.
    static RowEvents::Leave vitaminJournalText(RowEvents &r, int i)
    {
        RowEditorModel &m = r.m;
        // 25 eaters at 0,05 each give 1,25. The total is computed again whichever factor was left,
        // and an empty one counts as 0.
        if (m.isField(i, u"quantity_eatings") || m.isField(i, u"quantity_vita"))
            m.setText(u"qv", dao::numberText(core::roundDecimal(r.value(u"quantity_eatings") * r.value(u"quantity_vita"), 3)));
        return RowEvents::Leave::Accepted;
    }

    // Priced lines (stock lots, receipt and order lines): the sums follow
    // the quantity and the price, the price follows a sum typed in.
    static RowEvents::Leave pricedText(RowEvents &r, int i)
    {
        // Quantity and price lead to the sum, a typed sum leads back to the price; the branches
        // exclude each other so that one event does not compute in both directions.
        if (r.m.isField(i, u"quantity") || r.m.isField(i, u"cost"))
            r.ComputeLineSums();
        else if (r.m.isField(i, u"sum"))
            r.ComputePriceFromSum();
        return RowEvents::Leave::Accepted;
    }
    // Called for any decimal box of the line whose text was refused, so no sum based on the
    // earlier number remains on show.
    static void pricedRefused(RowEvents &r, int) { r.m.setText(u"sum", QStringLiteral("0")); }
    // The sum-with-VAT box, known by its name: its caption ends in a
    // currency that a read could fail to name again.
    static void lotTextEntered(RowEvents &r, int i)
    {
        // Computes again on entering the box, so it is current before the user looks at it or
        // edits it.
        if (r.m.isField(i, u"sum_NDS"))
            r.ComputeLineSums();
    }
    // A product chosen for a receipt or order line: its planned price.
    static void plannedPrice(RowEvents &r, int i, E e)
    {
        RowEditorModel &m = r.m;
        FieldState *price = m.findState(u"cost");
        if (e != E::Click || !m.isField(i, u"id_product") || !price)
            return;
        // Three outcomes follow: no product record clears the price, a record without a planned
        // price leaves this 0, and otherwise the planned price is shown.
        price->text = QStringLiteral("0");
        const core::Lookup plan = core::readValue(r.m_db, QStringLiteral("select plpris from products where id = ?"),
                                                    QStringLiteral("plpris"), {m.selectedItemData(u"id_product")});
        if (!plan.found())
            price->text.clear();
        else if (!plan.value.isNull())
            price->text = core::displayTextOf(plan.value);
    }
    static void lotFollow(RowEvents &r, int i, E e)
    {
        // A Change during loading is ignored because the editor raises it while filling the box; a
        // Click is followed even then, since the constructor uses it for preset choices.
        if (r.m.isField(i, u"id_product") && (e == E::Click || (e == E::Change && !r.m.isLoading())))
            r.lotUnit();
    }
    static void lotCombo(RowEvents &r, int i, E e)
    {
        // Waits for Leave, so the question about the date does not come up while the user is still
        // choosing.
        if (e == E::Leave && r.m.isField(i, u"id_product"))
            r.SuggestSellByDate();
    }
    static void receiptCombo(RowEvents &r, int i, E e)
    {
        if (r.m.isField(i, u"id_product"))
            r.LastStockUnit();
        // The sell-by suggestion is the same as for a stock lot, but the unit has been set from
        // earlier lots first.
        lotCombo(r, i, e);
    }
    static void orderCombo(RowEvents &r, int i, E)
    {
        if (r.m.isField(i, u"id_product"))
            r.LastStockUnit();
    }
    static void productionDateLeft(RowEvents &r, int i)
    {
        if (r.m.isField(i, u"date_izg"))
            r.SuggestSellByDate();
    }

    // An expense or write-off line: the chosen lot's unit and storage.
    static void lotLineCombo(RowEvents &r, int, E e)
    {
        // Runs for each combo box event of the line, so the unit name follows the lot no matter
        // which box raised the event.
        r.ShowLotUnitName();
        if (e == E::Click)
            r.m.showLotStorageName();
    }

    // The print choices: one of the card choices, one of the calculations.
    static void printCheck(RowEvents &r, int i, bool ticked)
    {
        // Clearing a choice does not tick another one, so a group may end with nothing chosen.
        // This return also ends the nested calls made by untick() below.
        if (!ticked)
            return;
        const QStringView cards[] = {u"selectedCards", u"groupCards", u"allCards"};
        for (QStringView name : cards)
            if (r.m.isField(i, name))
                for (QStringView other : cards)
                    if (other != name)
                        r.untick(other);
        if (r.m.isField(i, u"per100"))
            r.untick(u"perOutputs");
        else if (r.m.isField(i, u"perOutputs"))
            r.untick(u"per100");
    }

    // The search dialog: any change starts the search anew.
    static void searchCombo(RowEvents &r, int, E e)
    {
        // Leaving a box changes no search condition, so the search goes on from where it was.
        if (e != E::Leave)
            r.searchReset();
    }
    static void searchCheck(RowEvents &r, int, bool) { r.searchReset(); }
    static int searchFocus(RowEvents &r)
    {
        // Search conditions are not row data, so whatever the setup of the boxes marked as changed
        // is forgotten when the dialog becomes active.
        r.m.clearModified();
        return r.m.fieldIndex(u"text");
    }

    // A menu-requirement cell: the shares are taken when the editor becomes
    // active; a quantity changed recalculates its partner.
    static int requirementFocus(RowEvents &r)
    {
        // One consumer type is recalculated straight from its row and needs no shares.
        if (r.m.context().reqEditConsumerTypeId == 0)
            r.takeShares();
        return RowEvents::FocusAny;
    }
    static RowEvents::Leave requirementText(RowEvents &r, int i)
    {
        // The caption ends in an asterisk once the row has changed; before that, leaving a box
        // asks nothing.
        if (!r.m.caption().endsWith(QStringLiteral(" *")))
            return RowEvents::Leave::Accepted;
        return r.recalcRequirement(i) ? RowEvents::Leave::AcceptedAfterQuestion : RowEvents::Leave::Accepted;
    }

    // Exact or interval: the option chosen enables its boxes.
    static void exactOrInterval(RowEvents &r, int i, QStringView exactBox, QStringView low, QStringView high)
    {
        RowEditorModel &m = r.m;
        m.markModified();
        // An option other than the exact one counts as the interval.
        const bool exact = m.isField(i, u"exact");
        FieldState *e = m.findState(exactBox);
        FieldState *l = m.findState(low);
        FieldState *h = m.findState(high);
        // The boxes are switched together or not at all, so exact and interval boxes are not
        // enabled side by side.
        if (!e || !l || !h)
            return;
        e->enabled = exact;
        l->enabled = !exact;
        h->enabled = !exact;
        // The opposite option is cleared here through its state, without an event that would come
        // back to this function.
        if (FieldState *other = m.findState(exact ? u"interval" : u"exact"))
            other->checked = false;
    }
    static void dishVolumeOption(RowEvents &r, int i) { exactOrInterval(r, i, u"objem", u"objemMin", u"objemMax"); }
    static void nutrientOption(RowEvents &r, int i) { exactOrInterval(r, i, u"proz", u"proz1", u"proz2"); }

    // Equipment of a room: the brand of the equipment chosen.
    static void equipmentBrand(RowEvents &r, int i, E e)
    {
        RowEditorModel &m = r.m;
        FieldState *brand = m.findState(u"Marka");
        // Leave is followed as well as Click, so a name typed in instead of picked from the list
        // also brings up its brand.
        if (!m.isField(i, u"idObor") || (e != E::Click && e != E::Leave) || !brand)
            return;
        const QVariant v = core::LookupValue(r.m_db, QStringLiteral("select Marka from OBORUDOV where idObor = ?"),
                                             QStringLiteral("Marka"), {m.selectedItemData(u"idObor")});
        brand->text = core::displayTextOf(v);
    }
};

namespace kindevents {

// A table names only the handlers its kind needs. RowEvents tests each one before calling it, so
// an omitted handler simply means no extra step.
const KindEvents recipeLine{.combo = KindRules::recipeCombo, .check = KindRules::recipeCheck,
                            .activated = KindRules::recipeFocus};
const KindEvents planMenuLine{.combo = KindRules::planMenuCombo, .activated = KindRules::planMenuFocus};
// A product group typed by hand stays in the box even though the list does not hold it.
const KindEvents norms{.combo = KindRules::normCombo, .keepsTypedText = u"gname", .activated = KindRules::normFocus};
const KindEvents dayMenuLine{.combo = KindRules::dayMenuCombo, .activated = KindRules::dayMenuFocus};
const KindEvents vitaminContents{.activated = KindRules::vitaminContentFocus};
const KindEvents vitaminJournal{.textLeft = KindRules::vitaminJournalText};
// The unit is set in follow so that a product preset at opening gets it too, while the date
// question waits in combo for the user's own events.
const KindEvents stockLot{.follow = KindRules::lotFollow,
                          .combo = KindRules::lotCombo,
                          .dateLeft = KindRules::productionDateLeft,
                          .textEntered = KindRules::lotTextEntered,
                          .textLeft = KindRules::pricedText,
                          .numberRefused = KindRules::pricedRefused};
// The planned price is a follow step, but stored choices are not followed for this kind, so
// opening an existing line does not replace its price.
const KindEvents receiptLine{.follow = KindRules::plannedPrice,
                             .combo = KindRules::receiptCombo,
                             .dateLeft = KindRules::productionDateLeft,
                             .textEntered = KindRules::lotTextEntered,
                             .textLeft = KindRules::pricedText,
                             .numberRefused = KindRules::pricedRefused};
const KindEvents orderLine{.follow = KindRules::plannedPrice,
                           .combo = KindRules::orderCombo,
                           .textLeft = KindRules::pricedText,
                           .numberRefused = KindRules::pricedRefused};
const KindEvents lotLine{.combo = KindRules::lotLineCombo};
const KindEvents printChoices{.check = KindRules::printCheck};
// Combo events bypass the general handling here, so typed search text is not matched against a
// list and erased.
const KindEvents search{.comboInstead = KindRules::searchCombo, .check = KindRules::searchCheck,
                        .activated = KindRules::searchFocus};
const KindEvents requirementProductLine{.textLeft = KindRules::requirementText, .activated = KindRules::requirementFocus};
const KindEvents dishVolume{.option = KindRules::dishVolumeOption};
const KindEvents nutrientDistribution{.option = KindRules::nutrientOption};
// Follows the stored choice too, so the brand is looked up when an existing row is opened and not
// just after a new choice.
const KindEvents roomEquipment{.follow = KindRules::equipmentBrand, .followsStoredChoice = true};

}  // namespace kindevents

}  // namespace editor
