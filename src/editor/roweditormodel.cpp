/*
 * Drives a row editor apart from its widgets: it reads the row, builds the state of the fields,
 * tracks edits and decides whether the editor may close. load() goes in a fixed order, first the
 * row query, then the field descriptors, one build step per control, the kind's own afterFields
 * hook and last the caption. m_fields and m_state run in parallel, so one index addresses a
 * field's description and its current value. The setters compare a new value with the field's tag
 * and mark the editor modified when they differ, which cancel() and queryClose() later consult.
 * Hooks per kind sit in KindLoad constants, and either hook may be absent.
 */
#include "editor/roweditormodel.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/options.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "editor/rowsave.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

namespace editor {

namespace kind = core::kind;

namespace {

// The star is the mark markModified() puts on a caption, so one coming from a title or a record
// name would read as an unsaved edit.
QString withoutStars(QString text)
{
    return text.remove(QLatin1Char('*'));
}

}  // namespace

// --- LoadedRow ---------------------------------------------------------------------

int LoadedRow::indexOf(const QString &name) const
{
    // Case is ignored, so "kolN" finds a column reported as "KOLN". With duplicate column names
    // the first one wins.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// found tells a column the row does not have from a column whose stored value is null, since the
// returned variant alone may look the same. An empty name counts as not found.
QVariant LoadedRow::value(const QString &name, bool *found) const
{
    const int i = name.isEmpty() ? -1 : indexOf(name);
    if (found)
        *found = i >= 0;
    return i >= 0 ? m_values.at(i) : QVariant();
}

// Both lists must have the same length and order: value() finds a position in the names and reads
// the values at that position.
void LoadedRow::set(const QStringList &names, const QVariantList &values)
{
    m_loaded = true;
    m_names = names;
    m_values = values;
}

void LoadedRow::clear()
{
    m_loaded = false;
    m_names.clear();
    m_values.clear();
}

// --- Load query ------------------------------------------------------------------

QString missingRowMessage(bool copy)
{
    return QStringLiteral("Не найдена ") + (copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая"))
           + QStringLiteral(" запись. Обновите окно (F5), выделите другую строку.");
}

// Placeholders are bound by position, so each value must be appended in the order its "?" enters
// the SQL. A kind without a table gives an empty query.
LoadQuery BuildLoadQuery(const EditorContext &c)
{
    // Table and key names cannot be bound as parameters, so they go into the text, quoted; only
    // the row id is bound. For table T with key K the text becomes SELECT * FROM "T" WHERE "T"."K"
    // = ?.
    auto byKey = [&](int tableKind) {
        const QString t = core::TableNames(tableKind);
        return LoadQuery{QStringLiteral("SELECT * FROM \"%1\" WHERE \"%1\".\"%2\" = ?").arg(t, core::IdFields(tableKind)),
                         dao::Params{c.currentRowId}};
    };
    // Under the grouping by categories there is no meal to filter on, so the cell queries below
    // leave out id_eating.
    const bool byMeal = c.menuGrouping != core::grouping::ByCategories;
    switch (c.kind) {
    // For this kind and the next three, currentRowId is the key of a line in another kind's table,
    // not of the kind being edited.
    case kind::DayMenus: return byKey(kind::DayMenuLines);  // the day-menu line
    case kind::Receipts: return byKey(kind::StockLots);  // the stock lot of a receipt line
    case kind::WriteOffs: return byKey(kind::WriteOffLines);  // the write-off line
    case kind::Orders: return byKey(kind::OrderLines);  // the order line
    case kind::PrintOptions:
    case kind::CardPrintOptions:
        return {QStringLiteral("SELECT * FROM INF WHERE idlu = 1"), {}};
    case kind::RequirementDishLines: {
        // With consumer type 2, card 15, meal 3 and work id 40 the values are 2, 15, 3, 40;
        // grouped by categories they are 2, 15, 40 and the id_eating condition is gone with the 3.
        QVariantList v{c.reqEditConsumerTypeId, c.reqEditCardId};
        QString sql = QStringLiteral("SELECT * FROM menutr_point1 WHERE id_type_eating = ? AND id_card = ?");
        if (byMeal) {
            sql += QStringLiteral(" AND id_eating = ?");
            v.append(c.reqEditMealId);
        }
        sql += QStringLiteral(" AND idm1 = ?");
        v.append(c.requirementWorkId);
        return {sql, dao::Params(v)};
    }
    case kind::RequirementProductLines: {
        QVariantList v;
        QString sql;
        // Consumer type 0 stands for all types together. Both branches give the columns the same
        // aliases k, kv, n and nv, so whoever reads the row need not know which branch ran.
        if (c.reqEditConsumerTypeId != 0) {
            sql = QStringLiteral("SELECT kol AS k, kolv AS kv, kolN AS n, kolNv AS nv FROM menutr_point1 "
                                 "WHERE id_type_eating = ? AND id_card = ?");
            v = {c.reqEditConsumerTypeId, c.reqEditCardId};
        } else {
            // Every consumer type of the cell summed.
            sql = QStringLiteral("SELECT sum(kol) AS k, sum(kolv) AS kv, sum(kolN) AS n, sum(kolNv) AS nv "
                                 "FROM menutr_point1 WHERE id_card = ?");
            // Two matching rows with kol 2 and 3 give k = 5. A sum without GROUP BY returns one
            // row even when nothing matches, with NULL sums, so openRow() still counts a row as
            // found.
            v = {c.reqEditCardId};
        }
        if (byMeal) {
            sql += QStringLiteral(" AND id_eating = ?");
            v.append(c.reqEditMealId);
        }
        // These conditions close both branches, and their values follow the optional meal in the
        // same order.
        sql += QStringLiteral(" AND id_product = ? AND idm1 = ?");
        v.append(c.reqEditProductId);
        v.append(c.requirementWorkId);
        return {sql, dao::Params(v)};
    }
    default:
        if (core::TableNames(c.kind).isEmpty())
            return {};
        return byKey(c.kind);
    }
}

// --- The model ---------------------------------------------------------------------

RowEditorModel::RowEditorModel(dao::Database &db, const EditorContext &context, QObject *parent)
    : QObject(parent), m_db(db), m_ctx(context)
{
}

RowEditorModel::~RowEditorModel() = default;

QString RowEditorModel::okCaption() const
{
    return kind() == kind::Search ? QStringLiteral("Найти далее") : QStringLiteral("OK");
}

// Returns true with a row loaded, or true with m_row empty when none is needed or an optional cell
// has no record. It returns false only after the user has been told why.
bool RowEditorModel::openRow()
{
    // Cleared before anything can return, so a new row never sees the values of a row loaded
    // earlier.
    m_row.clear();
    const LoadQuery q = BuildLoadQuery(m_ctx);
    m_loadSql = q.sql;
    // A cell is found by the ids in the context, not by a row id, so it is queried even when
    // currentRowId is 0.
    const bool cell = kind() == kind::RequirementDishLines || kind() == kind::RequirementProductLines;
    const bool needsRow = m_ctx.currentRowId > 0 && kind() != kind::Search && kind() != kind::OutputsByCategory;
    if (!needsRow && !cell)
        return true;
    bool found = false;
    try {
        dao::Recordset rs = m_db.snapshot(q.sql, q.params);
        // Only the first record is taken; the column names are kept with it so that fields can
        // look their values up by name.
        if (!rs.eof()) {
            QStringList names;
            QVariantList values;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                names.append(rs.fieldName(c));
                values.append(rs.value(c));
            }
            m_row.set(names, values);
            found = true;
        }
    } catch (const dao::Error &e) {
        // A row that cannot be read is no missing row: the editor says why it does not open.
        tellReadFailure(e.message());
        return false;
    }
    // A cell opened without a row id may find nothing and still open empty; a row asked for by id
    // must exist.
    if (!found && needsRow) {
        prompts::warning(missingRowMessage(m_ctx.copyFlag));
        return false;
    }
    return true;
}

// Returns false when the kind has no field set, or the row or its fields cannot be read; the
// editor must then not open. Each way out after this point has to reset m_loading, or later edits
// would never be marked.
bool RowEditorModel::load()
{
    if (!hasFieldSet(kind()))
        return false;
    // While this is set the setters store values without marking the editor modified.
    m_loading = true;
    // A copy counts as modified from the start, so leaving it untouched still brings up the save
    // question for kinds that ask.
    m_modified = m_ctx.copyFlag;
    m_viewOnly = false;
    if (m_ctx.currentRowId == 0)
        m_isCommentLine = false;
    // This value, or the one from the field set below, holds only while the controls are built:
    // afterFields() puts it back to -1 before the kind's own step runs.
    m_editorCategoryId = m_ctx.editorCategoryId;
    if (!openRow()) {
        m_loading = false;
        return false;
    }

    // Collected in a local first, so an exception leaves m_fields and m_state as they were.
    FieldSet set;
    try {
        set = BuildFieldDescriptors(m_db, m_ctx);
    } catch (const dao::Error &e) {
        // The fields of a row are never guessed: the editor does not open.
        tellReadFailure(e.message());
        m_loading = false;
        return false;
    }
    m_fields = set.fields;
    m_events = set.events;
    m_load = set.load;
    m_saveSteps = set.save;
    m_isCommentLine = set.isCommentLine;
    m_isCardLine = set.isCardLine;
    if (set.editorCategoryId)
        m_editorCategoryId = *set.editorCategoryId;

    // The states are rebuilt in the order of m_fields; fieldIndex() results are used on both
    // lists, so neither may be reordered or resized alone.
    m_state.clear();
    m_storedChoiceFields.clear();
    for (const FieldDescriptor &d : std::as_const(m_fields)) {
        FieldState f;
        f.label = d.caption;
        // setCurrentIndex() compares the index as text with the tag, so "-1" makes an empty
        // selection the unmodified state of a combo.
        f.tag = d.isCombo() ? QStringLiteral("-1") : QString();
        m_state.append(f);
    }
    for (int i = 0; i < fieldCount(); ++i) {
        switch (m_fields.at(i).controlKind) {
        case control::Text: buildText(i); break;
        case control::Lookup: buildLookup(i); break;
        case control::Suggest: buildSuggest(i); break;
        case control::Check: buildCheck(i); break;
        case control::Date: buildDate(i); break;
        case control::Memo:
        case control::SpinNumber:
            buildMemo(i);
            break;
        case control::Time: buildTime(i); break;
        case control::Option: buildOption(i); break;
        default: break;  // headers and labels alone
        }
    }
    // Must follow the loop, as the hooks select items and read values of built controls, and
    // precede setCaption(), as a caption may be taken from a field.
    afterFields();
    setCaption();
    m_loading = false;
    return true;
}

// False means there is no loaded row or the row has no such column. In the first case *value is
// left untouched, in the second it becomes an invalid variant.
bool RowEditorModel::storedValue(int i, QVariant *value) const
{
    if (!m_row.isLoaded())
        return false;
    bool found = false;
    *value = m_row.value(m_fields.at(i).column, &found);
    return found;
}

// --- After the fields ----------------------------------------------------------------

// The steps that need every field: what every kind does, then the kind's
// own (its KindLoad): presets from the opener, the values a new row starts
// with, what the load remembers for the save.
void RowEditorModel::afterFields()
{
    // The dish category the card lists follow: none unless the kind's
    // steps take one.
    m_editorCategoryId = -1;
    // Both the KindLoad and its hook are optional; a kind that only sets a caption stops here with
    // the category at -1.
    if (m_load && m_load->afterFields)
        m_load->afterFields(*this);
}

// The kinds' steps after the fields, each reaching the fields by name.
struct KindLoadRules {
    // A copy that carries the id of its source row is not new by this test, so it keeps the values
    // read from the source instead of taking presets.
    static bool isNewRow(const RowEditorModel &m) { return m.m_ctx.currentRowId == 0; }

    // Exact value or interval, as the row stores it.
    static void exactOrInterval(RowEditorModel &m, QStringView exactBox, QStringView low, QStringView high)
    {
        // Either all five fields are present and set together, or nothing is touched. The states
        // are written directly, without setChecked() and its clearing of the other options, so
        // both options have to be set here.
        const int exactOption = m.fieldIndex(u"exact");
        const int intervalOption = m.fieldIndex(u"interval");
        const int exact = m.fieldIndex(exactBox);
        const int from = m.fieldIndex(low);
        const int to = m.fieldIndex(high);
        // A new row has no stored status and starts as an exact value, with the two interval boxes
        // disabled.
        const bool interval = m.m_ctx.currentRowId >= 1 && isStoredYes(m.m_row.value(QStringLiteral("status")));
        if (exactOption >= 0 && intervalOption >= 0 && exact >= 0 && from >= 0 && to >= 0) {
            m.m_state[intervalOption].checked = interval;
            m.m_state[exactOption].checked = !interval;
            m.m_state[exact].enabled = !interval;
            m.m_state[from].enabled = interval;
            m.m_state[to].enabled = interval;
        }
    }
    static void dishVolume(RowEditorModel &m) { exactOrInterval(m, u"objem", u"objemMin", u"objemMax"); }
    static void nutrientDistribution(RowEditorModel &m) { exactOrInterval(m, u"proz", u"proz1", u"proz2"); }

    // A new priced line starts with no quantity, price and sum.
    static void pricedLine(RowEditorModel &m)
    {
        if (!isNewRow(m))
            return;
        for (QStringView name : {u"quantity", u"cost", u"sum"})
            if (FieldState *f = m.findState(name))
                f->text = QStringLiteral("0");
    }
    // A new lot: the product and the storage chosen in the stock list.
    static void stockLot(RowEditorModel &m)
    {
        pricedLine(m);
        if (!isNewRow(m))
            return;
        // The context ids are reused per kind: editorCardId is a product here, a day in
        // planMenuLine() and a dish in recipeLine().
        m.selectItemData(u"id_product", m.m_ctx.editorCardId);
        if (m.m_ctx.storageId > 0)
            m.selectItemData(u"IDSS", m.m_ctx.storageId);
    }

    // A plan-menu cell: a new one's category or meal, a stored one's
    // category for the card lists, a new one's menu type and day.
    static void planMenuLine(RowEditorModel &m)
    {
        const int group = m.fieldIndex(u"group");
        // A preset of -1 means no particular category or meal was asked for, so the first item is
        // taken; the check for an empty list keeps index 0 valid.
        if (isNewRow(m) && group >= 0 && !m.m_state.at(group).items.isEmpty()) {
            if (m.m_ctx.presetMealId == -1)
                m.select(group, 0, false);
            else
                m.selectItemData(group, m.m_ctx.presetMealId, false);
        }
        if (!isNewRow(m) && group >= 0 && m.m_state.at(group).currentIndex >= 0)
            m.m_editorCategoryId = m.selectedItemData(group);
        if (isNewRow(m)) {
            m.selectItemData(u"id_type_menu", m.m_ctx.editorParentId);
            m.selectItemData(u"id_day", m.m_ctx.editorCardId);
        }
    }
    // A day-menu line grouped by categories: its category for the card lists.
    static void dayMenuLine(RowEditorModel &m)
    {
        // In the grouping by categories this box holds a category in spite of its name; in other
        // groupings the value must not reach m_editorCategoryId.
        const int category = m.fieldIndex(u"id_eating");
        if (m.m_ctx.menuGrouping == core::grouping::ByCategories && category >= 0
            && m.m_state.at(category).currentIndex >= 0)
            m.m_editorCategoryId = m.selectedItemData(category);
    }

    // The print choices stored in INF: which cards, and the calculation.
    static void printChoices(RowEditorModel &m)
    {
        // The stored choices are read only for variant 0. The variant is reset to 0 at the end, so
        // a non-zero one holds for a single load.
        if (m.m_ctx.printOptionsVariant == 0) {
            try {
                const QVariant all = core::valueOrThrow(m.m_db, QStringLiteral("select allPrint from inf where idlu = 1"),
                                                        QStringLiteral("allPrint"));
                // The stored number is mapped to the name of an option field, and that field is
                // checked if the editor has it.
                if (FieldState *cards = m.findState(printedCardsChoice(core::itemDataOf(all))))
                    cards->checked = true;
                if (m.hasField(u"per100")) {  // the calculation choices of the list's print
                    const QVariant out = core::valueOrThrow(m.m_db, QStringLiteral("select out from inf where idlu = 1"),
                                                            QStringLiteral("out"));
                    // An empty stored value, NULL included, counts as choice 0.
                    if (FieldState *calculation =
                            m.findState(calculationChoice(out.toString().isEmpty() ? 0 : core::itemDataOf(out))))
                        calculation->checked = true;
                }
            } catch (const dao::Error &e) {
                // The stored print choices are not shown as none chosen.
                m.tellReadFailure(e.message());
            }
        }
        // Set directly instead of through markModified(), so the caption gets no star.
        m.m_modified = true;
        m.m_ctx.printOptionsVariant = 0;
    }

    // A new product takes the values most products share.
    static void products(RowEditorModel &m)
    {
        if (!isNewRow(m) || !m.hasField(u"rule_okr"))
            return;
        // Each query gives the count in column 0 and the value in column 1, highest count first,
        // so the first record is the answer. If value 1 occurs on 40 products and value 2 on 12,
        // the box gets 1.
        auto mostCommon = [&](QStringView field, const char *sql) {
            try {
                dao::Recordset rs = m.m_db.snapshot(QString::fromUtf8(sql));
                if (!rs.eof())
                    m.selectItemData(field, core::itemDataOf(rs.value(1)));
            } catch (const dao::Error &) {
                // nothing shared to offer: the box stays unchosen for the user
            }
        };
        mostCommon(u"time_period", "select count(id), time_period from products group by time_period order by count(id) desc");
        mostCommon(u"id_ed_izmer", "select count(id), id_ed_izmer from products group by id_ed_izmer order by count(id) desc");
        m.selectItemData(u"id_product_group", m.m_ctx.editorParentId);
        // NULLs are left out here, as products without a rounding rule could otherwise form the
        // largest group and win.
        mostCommon(u"rule_okr", "select count(id), rule_okr from products where not rule_okr is null group by rule_okr "
                                "order by count(id) desc");
    }

    // Norms: the consumer type and group of a new norm, and its norm.
    static void norms(RowEditorModel &m)
    {
        const int group = m.fieldIndex(u"gname");
        if (group < 0 || !m.hasField(u"norm"))
            return;
        if (isNewRow(m)) {
            // The type has to be selected before fillNormByGroup() below, which looks the norm up
            // by type and group together.
            m.selectItemData(u"id_type_eating", m.m_ctx.editorParentId);
            const QList<core::ComboItem> &items = m.m_state.at(group).items;
            // The opener passes the group as text, not as an id, so it is matched by exact text
            // and the first match is taken.
            for (int p = 0; p < items.size(); ++p)
                if (items.at(p).text == m.m_ctx.selectedLineText) {
                    m.select(group, p, true);
                    break;
                }
        } else {
            // Remembers which group the stored norm had at opening, before the user can change it.
            m.m_loadedGroupIndex = m.m_state.at(group).currentIndex;
        }
        m.fillNormByGroup();
    }

    // The dish of an output, the menu type of a plan day.
    static void outputs(RowEditorModel &m) { m.selectItemData(u"id_card_recipe", m.m_ctx.editorParentId); }
    // Like outputs() and unlike the steps around them, this has no test for a new row: the parent
    // is selected for stored rows too.
    static void plannedDays(RowEditorModel &m) { m.selectItemData(u"id_type_menu", m.m_ctx.editorParentId); }

    // A new row under the master rows the opener passed.
    static void vitaminContents(RowEditorModel &m)
    {
        if (isNewRow(m))
            m.selectItemData(u"id_product", m.m_ctx.editorCardId);
    }
    static void substitutes(RowEditorModel &m)
    {
        if (!isNewRow(m))
            return;
        m.selectItemData(u"id_product", m.m_ctx.editorParentId);
        m.selectItemData(u"id_product_replace", m.m_ctx.editorCardId);
    }

    // Recipe lines: a new one's dish, and what the variant choice was at
    // opening.
    static void recipeLine(RowEditorModel &m)
    {
        if (isNewRow(m))
            m.selectItemData(u"id_card_recipes", m.m_ctx.editorCardId);
        FieldState *main = m.findState(u"id_MainCard");
        if (!main || !m.hasField(u"isVariant") || !m.hasField(u"isComment"))
            return;
        // Taken after the preset above, so these two record the state the user first sees.
        m.m_loadedIsVariant = m.field(u"isVariant").checked;
        m.m_loadedMainItemId = m.selectedItemData(u"id_MainCard");
        // The main dish can be chosen only while the line is a comment or a variant.
        main->enabled = m.field(u"isComment").checked || m.field(u"isVariant").checked;
    }

    // The search dialog starts with an empty search text.
    static void search(RowEditorModel &m)
    {
        if (FieldState *text = m.findState(u"text"))
            text->text.clear();
    }

    // Captions other than the kind's title and the row's name.
    static QString organisationCaption(const RowEditorModel &m)
    {
        return withoutStars(core::SingularTitles(core::kind::Organisation) + QStringLiteral(": ") + m.m_recordName);
    }
    static QString vitaminJournalCaption(const RowEditorModel &m)
    {
        // The name comes from the text of a built field, so this caption depends on setCaption()
        // running after the controls are built.
        return core::SingularTitles(core::kind::VitaminJournal) + QStringLiteral(": ")
               + withoutStars(m.field(u"id_cards_recipes").text);
    }
    static QString printCaption(const RowEditorModel &)
    {
        return withoutStars(core::SingularTitles(core::kind::PrintOptions));
    }
    static QString outputsByCategoryCaption(const RowEditorModel &) { return QStringLiteral("Выход по категориям блюд"); }
    static QString requirementDishCaption(const RowEditorModel &m)
    {
        // The row of this editor comes from menutr_point1 and is keyed by ids, so the dish name is
        // read from its own table.
        return withoutStars(core::LookupValue(m.m_db, QStringLiteral("select cname from card_recipes where id = ?"),
                                              QStringLiteral("cname"), {m.m_ctx.reqEditCardId})
                                .toString());
    }
    static QString requirementProductCaption(const RowEditorModel &m)
    {
        // The cell query returns only four quantities, so the product name needs its own lookup.
        return QStringLiteral("Продукт: ")
               + withoutStars(core::LookupValue(m.m_db, QStringLiteral("select pname from products where id = ?"),
                                                QStringLiteral("pname"), {m.m_ctx.reqEditProductId})
                                  .toString());
    }
    static QString searchCaption(const RowEditorModel &m) { return QStringLiteral("Найти: ") + m.m_ctx.searchWindowCaption; }
};

namespace kindload {

// A hook not named in these initialisers stays empty; afterFields() then does nothing more, and
// setCaption() falls back to the title and the record name.
const KindLoad dishVolume{.afterFields = KindLoadRules::dishVolume};
const KindLoad nutrientDistribution{.afterFields = KindLoadRules::nutrientDistribution};
const KindLoad pricedLine{.afterFields = KindLoadRules::pricedLine};
const KindLoad stockLot{.afterFields = KindLoadRules::stockLot};
const KindLoad planMenuLine{.afterFields = KindLoadRules::planMenuLine};
const KindLoad dayMenuLine{.afterFields = KindLoadRules::dayMenuLine};
const KindLoad printChoices{.afterFields = KindLoadRules::printChoices, .caption = KindLoadRules::printCaption};
const KindLoad products{.afterFields = KindLoadRules::products};
const KindLoad norms{.afterFields = KindLoadRules::norms};
const KindLoad outputs{.afterFields = KindLoadRules::outputs};
const KindLoad plannedDays{.afterFields = KindLoadRules::plannedDays};
const KindLoad vitaminContents{.afterFields = KindLoadRules::vitaminContents};
const KindLoad substitutes{.afterFields = KindLoadRules::substitutes};
const KindLoad recipeLine{.afterFields = KindLoadRules::recipeLine};
const KindLoad search{.afterFields = KindLoadRules::search, .caption = KindLoadRules::searchCaption};
const KindLoad organisation{.caption = KindLoadRules::organisationCaption};
const KindLoad vitaminJournal{.caption = KindLoadRules::vitaminJournalCaption};
const KindLoad outputsByCategory{.caption = KindLoadRules::outputsByCategoryCaption};
const KindLoad requirementDishLine{.caption = KindLoadRules::requirementDishCaption};
const KindLoad requirementProductLine{.caption = KindLoadRules::requirementProductCaption};

}  // namespace kindload

// The kind's own caption, else its title and the row's name ("Новая" for
// a new row or a copy).
void RowEditorModel::setCaption()
{
    QString caption;
    if (m_load && m_load->caption) {
        caption = m_load->caption(*this);
    } else {
        const QString x = (m_ctx.currentRowId == 0 || m_ctx.copyFlag) ? QStringLiteral("Новая") : m_recordName;
        caption = withoutStars(core::SingularTitles(kind()) + QStringLiteral(": ") + x);
    }
    // The caption is built afresh without the star, even for a copy that already counts as
    // modified.
    m_caption = caption;
    emit captionChanged(m_caption);
}

// --- Queries of the fields -------------------------------------------------------------

int RowEditorModel::fieldIndex(QStringView name) const
{
    // Without this check an empty name would match an unnamed field. Names are compared with case
    // here, unlike column names in LoadedRow.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields.at(i).name == name)
            return i;
    return -1;
}

// For an unknown name this gives a shared blank state, unchecked and without text. Use hasField()
// or findState() where absence matters.
const FieldState &RowEditorModel::field(QStringView name) const
{
    static const FieldState none;
    const int i = fieldIndex(name);
    return i < 0 ? none : m_state.at(i);
}

// The pointer leads into m_state, so it must not be kept across load(), which rebuilds the list.
// Writing through it emits no signal and marks nothing modified.
FieldState *RowEditorModel::findState(QStringView name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_state[i];
}

FieldDescriptor *RowEditorModel::findDescriptor(QStringView name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[i];
}

// An unknown field gives false and changes nothing, so presets can name fields that a given editor
// does not have.
bool RowEditorModel::selectItemData(QStringView name, int value, bool writeTag)
{
    const int i = fieldIndex(name);
    return i >= 0 && selectItemData(i, value, writeTag);
}

EditorLayout RowEditorModel::layout(const TextWidth &textWidth) const
{
    return layoutFields(kind(), m_fields, textWidth);
}

// With no type, or a group neither chosen nor typed, the norm is cleared. With both chosen it is
// read from the table, and if no record matches the box keeps what it had.
void RowEditorModel::fillNormByGroup()
{
    FieldState *normBox = findState(u"norm");
    if (!normBox || !hasField(u"gname"))
        return;
    const FieldState &type = field(u"id_type_eating");
    const FieldState &group = field(u"gname");
    FieldState &norm = *normBox;
    if (type.items.isEmpty() || group.items.isEmpty() || type.currentIndex < 0
        || (group.currentIndex < 0 && group.text.isEmpty())) {
        norm.text.clear();
        return;
    }
    if (group.currentIndex < 0)
        return;  // a group typed but not chosen keeps the box
    try {
        dao::Recordset rs = m_db.snapshot(QStringLiteral("select norm from norms where gname = ? and id_type_eating = ?"),
                                          {group.text, selectedItemData(u"id_type_eating")});
        if (!rs.eof())
            norm.text = core::displayTextOf(rs.value(0));
    } catch (const dao::Error &e) {
        tellReadFailure(e.message());
    }
}

// --- Control events --------------------------------------------------------------------

void RowEditorModel::markModified()
{
    // A copy is modified from load() but has no star yet, so its first edit adds one. The next
    // edit finds both the star and the flag and leaves the caption alone.
    if (!m_caption.contains(QLatin1Char('*')) || !m_modified) {
        m_caption += QStringLiteral(" *");
        emit captionChanged(m_caption);
    }
    m_modified = true;
}

void RowEditorModel::setText(int i, const QString &text)
{
    // Returning on equal text also ends the round trip when a receiver of fieldChanged writes the
    // same text back.
    if (i < 0 || i >= fieldCount() || m_state.at(i).text == text)
        return;
    m_state[i].text = text;
    // Typing the tagged value again does not mark the editor, but neither does it take back a mark
    // already set.
    if (!m_loading && text != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setCurrentIndex(int i, int index)
{
    if (i < 0 || i >= fieldCount())
        return;
    FieldState &f = m_state[i];
    // -1 is allowed and means no selection. For -1 the text is compared with itself, so repeating
    // -1 returns at once; repeating a real index goes on if the text no longer matches that item.
    if (index < -1 || index >= f.items.size() || (f.currentIndex == index && f.text == (index >= 0 ? f.items.at(index).text : f.text)))
        return;
    // The last argument keeps the tag as it was, which the comparison below needs: with tag "3",
    // choosing index 3 again leaves the editor unmarked and index 4 marks it.
    select(i, index, false);
    if (!m_loading && QString::number(index) != f.tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setEditText(int i, const QString &text)
{
    if (i < 0 || i >= fieldCount())
        return;
    FieldState &f = m_state[i];
    if (f.text == text)
        return;
    f.text = text;
    // The selection survives only while the text equals the chosen item. With "Молоко" chosen,
    // shortening the text to "Мол" drops the index to -1.
    if (f.currentIndex >= 0 && (f.currentIndex >= f.items.size() || f.items.at(f.currentIndex).text != text))
        f.currentIndex = -1;
    // Only a Suggest box counts typed text as an edit, and unlike the other setters this one emits
    // no fieldChanged.
    if (m_fields.at(i).controlKind == control::Suggest && !m_loading && text != f.tag)
        markModified();
}

void RowEditorModel::setChecked(int i, bool checked)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).checked == checked)
        return;
    m_state[i].checked = checked;
    if (m_fields.at(i).controlKind == control::Option && checked) {
        // Option buttons of one editor form one group.
        for (int k = 0; k < fieldCount(); ++k)
            if (k != i && m_fields.at(k).controlKind == control::Option && m_state.at(k).checked) {
                // The others are cleared directly, without a mark of their own; the option being
                // checked decides below whether the editor is modified.
                m_state[k].checked = false;
                emit fieldChanged(k);
            }
    }
    // The tag of a check or option is "1" or "0", so unchecking a box tagged "1" marks the editor.
    if (!m_loading && (checked ? QStringLiteral("1") : QStringLiteral("0")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setDate(int i, const QDate &date)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).date == date)
        return;
    m_state[i].date = date;
    // The format has to match the one the tag is written in: 5 March 2024 is compared as
    // "05.03.2024". An invalid date gives an empty text and so equals an empty tag.
    if (!m_loading && date.toString(QStringLiteral("dd.MM.yyyy")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

void RowEditorModel::setTime(int i, const QTime &time)
{
    if (i < 0 || i >= fieldCount() || m_state.at(i).time == time)
        return;
    m_state[i].time = time;
    // Seconds are part of the comparison: 8:05 is compared as "08:05:00", and a tag without
    // seconds would never match.
    if (!m_loading && time.toString(QStringLiteral("HH:mm:ss")) != m_state.at(i).tag)
        markModified();
    emit fieldChanged(i);
}

// --- Leaving ------------------------------------------------------------------------------

bool RowEditorModel::ok()
{
    // When a save step is set it replaces SaveRow() entirely, and its result decides whether the
    // editor may close.
    if (m_saveStep)
        return m_saveStep(*this);
    return SaveRow(m_db, *this, core::options()) != SaveResult::Refused;
}

bool RowEditorModel::askSaveChanges()
{
    switch (prompts::yesNoCancel(QStringLiteral("Сохранить изменения?"), prompts::Icon::Warning)) {
    case prompts::Answer::Yes:
        return ok();  // a refused save keeps the editor open with its edits
    case prompts::Answer::No:
        // Cleared so that a queryClose() following this answer does not ask a second time.
        m_modified = false;
        return true;
    // Cancel and anything else that is neither yes nor no keeps the editor open, still modified.
    default:
        return false;
    }
}

// True means the editor may close. An unmodified editor closes without a question.
bool RowEditorModel::cancel()
{
    if (!m_modified)
        return true;
    // These dialogs close without the save question even when marked modified, so their pending
    // choices are dropped.
    if (kind() == kind::PrintOptions || kind() == kind::Search || kind() == kind::CardPrintOptions)
        return true;
    return askSaveChanges();
}

// Closing the window goes through the same decision as the cancel button, so edits get the same
// question either way.
bool RowEditorModel::queryClose()
{
    return cancel();
}

}  // namespace editor
