/*
 * Runs a plan-menu analysis of one of five kinds, turns its result into a master list and mostly a
 * detail list, and puts such lists into a Qt item model. Activation, a changed period or a new
 * combo choice leads to computeKind(), which calls the analysis functions and keeps their rows in
 * m_rows and m_detail. The analysis behind those rows (m_norms, m_uses, m_need) is kept too, so
 * that a later click, combo choice or confirmation can work on it without computing again.
 * m_selectedRow and m_comboIndex pick what the detail shows and must be set before the detail is
 * filled. Database errors from these steps end in failed(), which warns the user.
 */
#include "planmenu/analysiscontroller.h"

#include "core/catalogue.h"
#include "core/options.h"
#include "costing/cardexpansion.h"
#include "planmodel/plantools.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtGui/QStandardItemModel>

namespace planmenu {

// Sets up an empty model: clear() drops the rows as well as the headers, so this comes before
// fillAnalysisModel(), not after it.
void setAnalysisColumns(QStandardItemModel &model, const QList<AnalysisColumn> &columns)
{
    model.clear();
    model.setColumnCount(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        auto *header = new QStandardItem(columns.at(i).caption);
        header->setTextAlignment(columns.at(i).alignment | Qt::AlignVCenter);
        model.setHorizontalHeaderItem(i, header);
    }
}

// Replaces the rows and leaves the headers standing. Cells are matched to columns by position: a
// row with fewer cells than columns is padded with empty ones, and surplus cells are not shown.
void fillAnalysisModel(QStandardItemModel &model, const QList<AnalysisColumn> &columns,
                       const std::vector<AnalysisRow> &rows, const QColor &title)
{
    model.removeRows(0, model.rowCount());
    for (const AnalysisRow &r : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < columns.size(); ++c) {
            const AnalysisCell cell = c < r.cells.size() ? r.cells.at(c) : AnalysisCell{};
            auto *item = new QStandardItem(cell.text);
            item->setTextAlignment(columns.at(c).alignment | Qt::AlignVCenter);
            if (cell.bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // Red wins over the title colour when a cell carries both marks.
            if (cell.red)
                item->setForeground(Qt::red);
            else if (cell.title)
                item->setForeground(title);
            // The hidden id of the row sits only on the first column's item, so it has to be read
            // from column 0.
            if (c == 0)
                item->setData(r.id, Qt::UserRole);
            items.append(item);
        }
        model.appendRow(items);
    }
}


namespace {

const QString kAnalysisFailed = QStringLiteral("Извините, невозможно создать \"Анализ\", сообщите разработчику!");

AnalysisColumn col(const QString &caption, int divisor, int minWidth, Qt::Alignment alignment = Qt::AlignLeft)
{
    return AnalysisColumn{caption, divisor, minWidth, alignment};
}

// Shared by the result list and the detail list of the norms analysis, so a change of order here
// must suit the cells of both.
QList<AnalysisColumn> normsColumns()
{
    return {col(QStringLiteral("Продукт"), 3, 2000), col(QStringLiteral("План, г"), 8, 1000, Qt::AlignHCenter),
            col(QStringLiteral("Норма, г"), 8, 1000, Qt::AlignHCenter),
            col(QStringLiteral("Отклонение, +/-"), 8, 900, Qt::AlignHCenter),
            col(QStringLiteral("План к норме, %"), 8, 1000, Qt::AlignHCenter)};
}

QList<AnalysisColumn> distributionColumns()
{
    return {col(QStringLiteral("Прием пищи"), 4, 2000), col(QStringLiteral("План, %"), 5, 1000, Qt::AlignHCenter),
            col(QStringLiteral("Норма, %"), 5, 1000, Qt::AlignHCenter)};
}

}  // namespace

QString analysisCaption(dao::Database &db, int kind, int planMenuId)
{
    // Returns before the title is read, since this caption does not name the plan-menu.
    if (kind == analysiskind::DayNeed)
        return QStringLiteral("Расход продуктов питания");
    const QString name = QLatin1Char('"') + planMenuTitle(db, planMenuId).remove(QLatin1Char('*')) + QLatin1Char('"');
    switch (kind) {
    case analysiskind::Norms:
        return QStringLiteral("Анализ плана-меню ") + name + QStringLiteral(" на соответствие нормам питания");
    case analysiskind::Distribution:
        return QStringLiteral("Анализ распределения пищевых веществ и энергии плана-меню ") + name;
    case analysiskind::Repeats:
        return QStringLiteral("Анализ плана-меню ") + name + QStringLiteral(" на повтор блюд в разрезе 3х дней");
    case analysiskind::Products:
        return QStringLiteral("Анализ продуктов в разрезе блюд плана-меню ") + name;
    default:
        return name;
    }
}

// Prepares the caption and the combo choice only; the lists stay empty until activate() or another
// computing call. A database error is reported and the object still comes into being, with
// whatever was set up to then.
AnalysisController::AnalysisController(dao::Database &db, const AnalysisContext &context)
    : m_db(db), m_context(context)
{
    // Must be set before the first calculation, because computeKind() passes m_need.date on as the
    // day to calculate for.
    m_need.date = context.date;
    try {
        m_caption = analysisCaption(db, kind(), context.planMenuId);
        if (kind() == analysiskind::Norms)
            refreshPeriodItems();
        // Index 0 is Nutrient::Calories; the combo positions are the values of that enum.
        if (kind() == analysiskind::Distribution)
            m_comboIndex = 0;
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

QList<AnalysisColumn> AnalysisController::columns() const
{
    switch (kind()) {
    case analysiskind::DayNeed:
        return {col(QStringLiteral("Продукт"), 4, 2000), col(QStringLiteral("Тип довольствующихся"), 8, 1000),
                col(QStringLiteral("Необходимое количество по типу"), 5, 1000),
                col(QStringLiteral("Необходимое количество, всего"), 5, 1000),
                col(QStringLiteral("Остаток на складе"), 6, 1000)};
    case analysiskind::Norms: return normsColumns();
    case analysiskind::Distribution: return distributionColumns();
    case analysiskind::Repeats:
        return {col(QStringLiteral("№ карты/№ рецептуры"), 6, 500), col(QStringLiteral("Блюдо"), 2, 3000)};
    case analysiskind::Products: return {col(QStringLiteral("Продукт"), 1, 2000)};
    default: return {};
    }
}

QList<AnalysisColumn> AnalysisController::detailColumns() const
{
    switch (kind()) {
    case analysiskind::Norms: return normsColumns();
    case analysiskind::Distribution: return distributionColumns();
    case analysiskind::Repeats: return {col(QStringLiteral("Дни подачи"), 4, 2000)};
    case analysiskind::Products:
        return {col(QStringLiteral("День"), 7, 500), col(QStringLiteral("Основное блюдо № карты/№ рецептуры"), 3, 3000),
                col(QStringLiteral("Вложенное блюдо № карты/№ рец."), 3, 3000)};
    default: return {};
    }
}

// For the distribution the items are the nutrients. Otherwise they are the day items, which only
// the norms analysis loads, so the remaining kinds get an empty list.
QStringList AnalysisController::comboItems() const
{
    if (kind() == analysiskind::Distribution)
        return nutrientNames();
    QStringList items;
    for (const DayItem &d : m_days)
        items.append(d.name);
    return items;
}

QString AnalysisController::printSubtitle() const
{
    if (kind() != analysiskind::Distribution)
        return {};
    const QStringList nutrients = nutrientNames();
    const int index = m_comboIndex >= 0 && m_comboIndex < nutrients.size() ? m_comboIndex : 0;
    return nutrients.isEmpty() ? QString() : QStringLiteral("Пищевое вещество: ") + nutrients.at(index);
}

// Computes at most once for activations within the same second and returns whether it did.
// Activations at 10:15:30.100 and 10:15:30.900 both become 10:15:30, so the second returns false;
// one at 10:15:31.000 computes again. A run that ended in a reported database error counts as
// well.
bool AnalysisController::activate(const QTime &now)
{
    const QTime second(now.hour(), now.minute(), now.second());
    if (m_lastActivation && *m_lastActivation == second)
        return false;
    compute();
    m_lastActivation = second;
    return true;
}

void AnalysisController::compute()
{
    try {
        // A plan-menu without a row gives no caption, and the previous one is kept.
        if (hasPeriod())
            m_periodCaption = analysisPeriodCaption(m_db, m_context.planMenuId).value_or(m_periodCaption);
        // The repeats are computed here and not in computeKind(), which has no case for them.
        if (kind() == analysiskind::Repeats) {
            m_rows = FillDishRepeatList(m_db, m_context.planMenuId);
            m_selectedRow = m_rows.empty() ? -1 : 0;
            m_detail.clear();
            if (m_selectedRow >= 0)
                fillRepeatDays();
            setStatus(QStringLiteral("Анализ плана-меню выполнен."));
            return;
        }
        computeKind();
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

// Computes again without touching the period caption. For the repeats the rows stay as they are
// and only the selection returns to the first row.
void AnalysisController::ref()
{
    if (kind() == analysiskind::Repeats) {
        m_selectedRow = m_rows.empty() ? -1 : 0;
        return;
    }
    try {
        computeKind();
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

// Lets dao::Error through, so every caller needs its own catch. A failing build function leaves
// the rows of the previous run in place, because its result is assigned only after it returns.
void AnalysisController::computeKind()
{
    const int planMenu = m_context.planMenuId;
    switch (kind()) {
    case analysiskind::Norms:
        m_norms = BuildNormsAnalysis(m_db, planMenu);
        m_rows = normsResultList(m_db, m_norms);
        fillNormsDetail();
        setStatus(QStringLiteral("Анализ плана-меню выполнен."));
        break;
    case analysiskind::Distribution: {
        // An index outside the four nutrients falls back to 0, so the cast always yields a
        // declared value of the enum.
        const int index = m_comboIndex >= 0 && m_comboIndex < 4 ? m_comboIndex : 0;
        DistributionLists lists = BuildDistributionAnalysis(m_db, planMenu, Nutrient(index));
        m_rows = std::move(lists.period);
        m_detail = std::move(lists.byDay);
        setStatus(QStringLiteral("Анализ плана-меню выполнен."));
        break;
    }
    case analysiskind::DayNeed:
        m_need = calculateDayNeed(m_db, m_context.dayMenuId, m_need.date);
        m_rows = m_need.rows;
        break;
    case analysiskind::Products: {
        costing::CardExpander expander(m_db);
        m_uses = ПродуктыПлана(expander, m_db, planMenu);
        m_rows = productList(m_uses);
        // The selection has to be set first: fillProductDetail() reads it to mark the row and to
        // find the product.
        m_selectedRow = m_rows.empty() ? -1 : 0;
        fillProductDetail();
        setStatus(QStringLiteral("Анализ плана-меню выполнен."));
        break;
    }
    default: break;
    }
    if (kind() != analysiskind::Products)
        m_selectedRow = m_rows.empty() ? -1 : 0;
}

// Puts the choice back on the first item, because an old index could name another day in the new
// list.
void AnalysisController::refreshPeriodItems()
{
    m_days = analysedDayItems(m_db, m_context.planMenuId);
    m_comboIndex = m_days.isEmpty() ? -1 : 0;
}

// Another day only needs a new detail list from the kept m_norms. Another nutrient changes the
// analysis itself, so both lists are built again.
void AnalysisController::chooseComboItem(int index)
{
    if (kind() != analysiskind::Norms && kind() != analysiskind::Distribution)
        return;
    m_comboIndex = index;
    try {
        if (kind() == analysiskind::Norms)
            fillNormsDetail();
        else
            computeKind();
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

void AnalysisController::fillNormsDetail()
{
    // The closing "all days" item has the id -1, and an index outside the list gives -1 too, so
    // both show every analysed day. With days 12 and 13 the items are 12, 13 and -1: index 1 shows
    // day 13, index 2 shows both.
    const int day = m_comboIndex >= 0 && m_comboIndex < m_days.size() ? m_days.at(m_comboIndex).id : -1;
    m_detail = normsDetailList(m_db, m_norms, day);
}

// A row outside the list is ignored and the selection kept. Only the repeats and the products have
// a detail that follows the selected row; for the others the click is just remembered.
void AnalysisController::rowClicked(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_selectedRow = row;
    try {
        if (kind() == analysiskind::Repeats)
            fillRepeatDays();
        else if (kind() == analysiskind::Products)
            fillProductDetail();
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

// Needs a valid m_selectedRow, which the callers check. With -1, at() would throw
// std::out_of_range, which the handlers for dao::Error do not catch.
void AnalysisController::fillRepeatDays()
{
    const int card = m_rows.at(size_t(m_selectedRow)).id.toInt();
    m_detail = ShowDishRepeatDays(m_db, m_context.planMenuId, card);
}

// Changes the cells of m_rows too, so the result list has to be shown again along with the detail.
// Without a selection (-1) no row matches, all marks are cleared and the detail becomes empty.
void AnalysisController::fillProductDetail()
{
    // The chosen product red and bold, every other row plain.
    for (size_t i = 0; i < m_rows.size(); ++i)
        for (AnalysisCell &c : m_rows[i].cells)
            c.bold = c.red = int(i) == m_selectedRow;
    const int product = m_selectedRow >= 0 ? m_rows.at(size_t(m_selectedRow)).id.toInt() : 0;
    m_detail = product > 0 ? productDetailList(m_db, m_uses, product) : std::vector<AnalysisRow>{};
}

void AnalysisController::periodChanged()
{
    try {
        // The day items are renewed before computing, since computeKind() fills the detail from
        // the day chosen in m_days.
        if (kind() == analysiskind::Norms)
            refreshPeriodItems();
        m_periodCaption = analysisPeriodCaption(m_db, m_context.planMenuId).value_or(m_periodCaption);
        computeKind();
    } catch (const dao::Error &e) {
        failed(e.message());
    }
}

// Only the day need has something to carry out; the other kinds just close. An empty list is
// handled before a shortage, and the expense document is written only when neither applies.
AnalysisOutcome AnalysisController::ok()
{
    if (kind() != analysiskind::DayNeed)
        return AnalysisOutcome::Close;
    if (m_rows.empty()) {
        prompts::warning(QStringLiteral("Нет данных для расчета расхода продуктов!"));
        return AnalysisOutcome::Close;
    }
    if (m_need.shortage) {
        const prompts::Answer answer = prompts::yesNoCancel(
            QStringLiteral("На складе нет наименований продуктов! Сначала добавьте продукты на склад. Вы можете добавить "
                           "продукты на склад без поставки либо выполнить приход. \"Да\" - открыть склад, \"Нет\" - "
                           "открыть приход, \"Отмена\" - вернуться."),
            prompts::Icon::Warning);
        if (answer == prompts::Answer::Cancel)
            return AnalysisOutcome::Stay;
        // Yes opens the stock lots and No the receipts; in both cases the window closes without an
        // expense document.
        if (openModalList)
            openModalList(answer == prompts::Answer::Yes ? core::kind::StockLots : core::kind::Receipts);
        return AnalysisOutcome::Close;
    }
    int document = 0;
    try {
        document = writeExpenseFromNeed(m_db, m_context.dayMenuId, m_need.date,
                                        core::options(&m_db).roundingDigits);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось создать документ расхода продуктов: ") + e.message());
        // The window stays open after a failed write, so the calculated need is still there for
        // another try.
        return AnalysisOutcome::Stay;
    }
    if (showDocument)
        showDocument(document);
    return AnalysisOutcome::Close;
}

void AnalysisController::setStatus(const QString &text)
{
    if (status)
        status(text);
}

// The norms analysis shows a fixed message and drops the error text; the other kinds append it.
void AnalysisController::failed(const QString &what)
{
    if (kind() == analysiskind::Norms)
        prompts::warning(kAnalysisFailed);
    else
        prompts::warning(QStringLiteral("Не удалось выполнить анализ: ") + what);
}

}  // namespace planmenu
