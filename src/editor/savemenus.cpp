// The save steps of the menus (savemenus.h).

#include "editor/savemenus.h"

#include "core/codes.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/rounding.h"
#include "lists/listcommands.h"
#include "platform/prompts.h"

namespace editor::menus {

namespace {

// The digits a product's quantities are rounded to: its rule less one, or
// the setting when it has none.
int productDigits(SaveContext &save, const QVariant &productId)
{
    // The leading 0 makes a product without a rule read as 0, and it does not alter a number: "03"
    // still reads as 3.
    const int rule = int(dao::readLeadingDecimal(
        QStringLiteral("0") + save.lookup(QStringLiteral("select rule_okr from products where id = ?"), {productId}).toString()));
    // A rule of 3 gives two digits and a rule of 1 gives none. A rule of 0 would give -1, which is
    // the sign that the product has no rule and that the program's setting applies.
    return rule - 1 == -1 ? save.opt.roundingDigits : rule - 1;
}

// Asks how far a changed count is to spread and queues the matching update; nothing is written
// here. It returns true on every path, so "Отмена" means only that the count is not copied to
// other lines, not that the save stops.
bool checkConsumerCounts(SaveContext &save)
{
    // The typed count is rounded to a whole number before it is compared with the loaded one: 12.6
    // counts as 13. An unchanged count asks nothing.
    const int n = qRound(dao::readLeadingDecimal(save.trimmed(u"quantity")));
    if (n == save.m.loadedEatersCount())
        return true;
    const QString scope = save.ctx.menuGrouping == core::grouping::ByCategories ? QStringLiteral("на всю категорию блюд") : QStringLiteral("на весь прием пищи");
    const prompts::Answer a = prompts::yesNoCancel(
        QStringLiteral("Скопировать введенное Вами количество на весь день - нажмите \"Да\", ") + scope
            + QStringLiteral(" - нажмите \"Нет\", не копировать - нажмите \"Отмена\"?"),
        prompts::Icon::Question);
    // Written with the row, after every question.
    const int type = save.id(u"id_type_eating");
    // The numbers are read now and captured by value, so the queued update uses what the user was
    // asked about. The context is captured by reference, which holds because the queue is a member
    // of that same context.
    const int meal = save.id(u"id_eating");
    const int dayMenu = save.ctx.dayMenuId;
    if (a == prompts::Answer::Yes)
        save.checkWrites.push_back([&save, n, type, dayMenu] {
               // Only existing counts of this consumer type are changed, on every line of the day;
               // a line that has no count row for the type does not get one here. The line being
               // saved gets its own count from dayMenuQuantity.
               save.db.execute(QStringLiteral("update quantity_eating set quantity = ? where id_type_eating = ? and "
                                              "id_day_menu_point in (select id from day_menu_point where id_day_menu = ?)"),
                               {n, type, dayMenu});
           });
    else if (a == prompts::Answer::No)
        save.checkWrites.push_back([&save, n, type, dayMenu, meal] {
               // The same update, narrowed to the lines of the day whose meal is the chosen one.
               save.db.execute(QStringLiteral("update quantity_eating set quantity = ? where id_type_eating = ? and "
                                              "id_day_menu_point in (select id from day_menu_point where id_day_menu = ? and "
                                              "id_eating = ?)"),
                               {n, type, dayMenu, meal});
           });
    return true;
}

}  // namespace

// A new menu type's name is new in its season and its number of days is
// given; a changed one remembers its stored grouping.
bool menuTypeRules(SaveContext &save)
{
    // The name is looked up trimmed, so blanks around it do not make it a different one. A changed
    // menu type is not tested, and neither is a new one without a chosen season.
    if (save.isNew && save.chosen(u"sezon")) {
        if (save.count(QStringLiteral("select id from type_menu where sezon = ? and tname = ?"), {save.id(u"sezon"), save.trimmed(u"tname")})
            > 0)
            return save.refuse(QStringLiteral("Тип меню с наименованием ") + quoted(save.text(u"tname"))
                                   + QStringLiteral(" для сезона ") + quoted(save.text(u"sezon"))
                                   + QStringLiteral(" уже добавлен в справочник."),
                               u"tname");
    }
    if (save.isNew) {
        const int days = save.field(u"days");
        double n = 0;
        // Text that is not a number and a plain 0 are both refused. A set of fields without the
        // number of days skips the test.
        if (days >= 0 && (!dao::parseNumber(save.trimmed(days), &n) || n == 0))
            return save.refuseAt(QStringLiteral("Введите количество дней план-меню."), days);
    } else {
        // The stored status has to be read before the row is written, since afterwards the old
        // value is gone. askPlanConversion and planConversion both rely on it to know which way to
        // convert, so this check must come first. A new type never gets here and so never
        // converts.
        save.answers.storedMenuStatus = int(dao::numberValue(save.lookup(QStringLiteral("select status from type_menu where id = ?"), {save.rowId})));
        save.answers.menuStatusChanged = save.answers.storedMenuStatus != save.id(u"status");
    }
    return true;
}

// A menu type's changed status converts its plan-menu: said before the
// conversion is written.
void askPlanConversion(SaveContext &save)
{
    if (!save.answers.menuStatusChanged)
        return;
    const int typeId = save.rowId;
    // A menu type whose plan has no dishes has nothing to convert: the flag stays false, the user
    // is told nothing, and planConversion returns at once.
    if (save.count(QStringLiteral("select plan_menu.id from plan_menu, days where plan_menu.id_day = days.id "
                                  "and days.id_type_menu = ?"),
                   {typeId})
        == 0)
        return;
    save.answers.planConversion = true;
    prompts::information(QStringLiteral("Вы изменили статус типа меню. Для корректной работы программа "
                                        "автоматически выполнит преобразование плана-меню."));
    // Going from categories to meals, the plan holds no meal to restore, so every dish lands in a
    // single one and the user has to spread them by hand. The opposite direction needs no such
    // work, as each dish's card knows its category.
    if (save.answers.storedMenuStatus == core::grouping::ByCategories)
        prompts::warning(QStringLiteral("При данном преобразовании Вам необходимо отредактировать информацию в "
                                        "справочнике \"План-меню\", так как все блюда будут внесены в один "
                                        "прием пищи."));
}

void menuTypeValues(SaveContext &, RowValues &values)
{
    values.put(QStringLiteral("alldays"), -1);
}

// Acts only on the flag set by askPlanConversion, so the plan is not changed without the user
// having been told.
void planConversion(SaveContext &save)
{
    if (!save.answers.planConversion)
        return;
    const int typeId = save.savedId > 0 ? save.savedId : save.rowId;
    // The same selection as in askPlanConversion, so the rows converted are the ones the message
    // was about. It is placed inside the updates as a subquery, which is why the type's id is the
    // last parameter in both.
    const QString rows = QStringLiteral("select plan_menu.id from plan_menu, days where plan_menu.id_day = days.id "
                                        "and days.id_type_menu = ?");
    if (save.answers.storedMenuStatus == core::grouping::ByCategories) {
        // The lookup gives one value, so the ordering makes it the meal with the lowest id, and
        // all dishes of the plan go to that one.
        const int firstMeal = int(dao::numberValue(save.lookup(QStringLiteral("select id from eating order by id"))));
        save.db.execute(QStringLiteral("update plan_menu set id_eating = ?, id_type_meal = 0 where id in (") + rows
                            + QLatin1Char(')'),
                        {firstMeal, typeId});
    } else if (save.answers.storedMenuStatus == core::grouping::ByMeals) {
        // The reverse direction: the meal is cleared, and each line takes the category of its own
        // dish from the card. For a line whose card is not found the subquery yields null.
        save.db.execute(QStringLiteral("update plan_menu set id_eating = 0, id_type_meal = (select id_type_meal from "
                                       "card_recipes where card_recipes.id = plan_menu.id_card_recipes) where id in (")
                            + rows + QLatin1Char(')'),
                        {typeId});
    }
}

// The days of a menu type once it is stored: the contents of the menu type
// it copies, or of another one, each its own command with its own
// questions; otherwise days of its own.
void menuTypeDays(SaveContext &save)
{
    const int typeId = save.savedId > 0 ? save.savedId : save.rowId;
    const int days = save.field(u"days");
    // Without a field for the days the count is 0. It is used only at the end, when the type gets
    // days of its own rather than copied ones.
    const int dayCount = days >= 0 ? int(dao::readLeadingDecimal(save.trimmed(days))) : 0;
    bool createDays = false;
    try {
        // A copy is loaded from the menu type it copies.
        const int copiedTypeMenuId = save.ctx.currentRowId;
        if (save.copy) {
            dao::Recordset src = save.db.snapshot(QStringLiteral("select tname, status from type_menu where id = ?"),
                                                  {copiedTypeMenuId});
            const QVariant savedStatus = save.lookup(QStringLiteral("select status from type_menu where id = ?"), {typeId});
            // The contents are offered only when the source and the stored copy are grouped the
            // same way, because the lines of a plan are kept either by meal or by category.
            if (!src.eof() && dao::numberValue(src.value(1)) == dao::numberValue(savedStatus)) {
                const QString grouping = dao::numberValue(src.value(1)) == 1 ? QStringLiteral("категории блюд")
                                                                              : QStringLiteral("приемы пищи");
                bool copied = false;
                if (prompts::yesNo(QStringLiteral("Скопировать содержимое ") + src.value(0).toString()
                                       + QStringLiteral(" (блюда, ") + grouping + QStringLiteral(",дни) в новое план-меню?"),
                                   prompts::Icon::Question))
                    copied = core::runCommand(core::CommandId::CopyPlanMenuContents,
                                              QVariantList{copiedTypeMenuId, typeId})
                                 .toBool();
                // The command counts as done only when the user agreed and it returned true. A No,
                // or a command that did not go through, leads to days of its own, so the type does
                // not end up with both copied and newly created days.
                createDays = !copied;
            }
        } else if (save.modified && save.ctx.typeMenuCreatedFromDialog) {
            // Filling from another plan makes sense only when another menu type exists; for the
            // very first one the question is skipped and the days are created directly.
            if (save.count(QStringLiteral("select id from type_menu where id <> ?"), {typeId}) > 0) {
                const QVariant name = save.lookup(QStringLiteral("select tname from type_menu where id = ?"), {typeId});
                bool filled = false;
                if (prompts::yesNo(QStringLiteral("Заполнить новый план-меню \"") + name.toString()
                                       + QStringLiteral("\" содержимым другого плана-меню?"),
                                   prompts::Icon::Question))
                    filled = core::runCommand(core::CommandId::FillPlanMenuFromOther, QVariantList{typeId}).toBool();
                createDays = !filled;
            } else {
                createDays = true;
            }
        } else if (!save.ctx.typeMenuCreatedFromDialog) {
            createDays = true;
        }
    } catch (const dao::Error &e) {
        // A failed read ends the step with a warning and creates no days. An error raised by
        // CreatePlanDays below is outside this block and goes on to the caller.
        prompts::warning(core::readFailureText(e.message()));
        return;
    }
    if (createDays && typeId > 0)
        lists::CreatePlanDays(save.db, typeId, dayCount);
}

// Both sides are put in upper case, so "Day 1" and "DAY 1" are one day of the same menu type;
// another menu type may have a day of that name. The own row is left out, which lets a stored day
// be saved again under its name.
SaveResult plannedDayChecks(SaveContext &save)
{
    if (save.count(QStringLiteral("select id from days where id_type_menu = ? and upper(dname) = upper(?) and id <> ?"),
                   {save.id(u"id_type_menu"), save.text(u"dname"), save.ownId})
        > 0)
        return passed(save.refuse(QStringLiteral("Для типа меню ") + quoted(save.listText(u"id_type_menu"))
                                      + QStringLiteral(" уже добавлен день ") + quoted(save.text(u"dname"))
                                      + QStringLiteral(". Измените выбранные значения."),
                                  u"dname"));
    return SaveResult::Saved;
}

// Only a repeated dish refuses the save; missing outputs and a missing recipe are merely reported.
// checkDayMenuDish refuses for those two, so a plan may be drawn up before its dishes are
// complete, but a day's menu may not.
bool checkPlanMenuDish(SaveContext &save)
{
    const bool byMeals = save.ctx.menuGrouping == core::grouping::ByMeals;
    const int day = save.id(u"id_day");
    const int dish = save.id(u"id_card_recipes");
    // When the menu goes by meals, the same dish may stand in the breakfast and the supper of one
    // day; otherwise it may stand in the day once. The extra condition and the extra parameter
    // must be added together, or the placeholders no longer match the values.
    const QString sql = QStringLiteral("select id from plan_menu where id_day = ? and id_card_recipes = ?")
                        + (byMeals ? QStringLiteral(" and id_eating = ?") : QString());
    const dao::Params params = byMeals ? dao::Params{day, dish, save.id(u"group")} : dao::Params{day, dish};
    dao::Recordset rs = save.db.snapshot(sql, params);
    bool clash = false;
    // A stored line finds itself in this list and must not clash with it. For a copy even the row
    // with the same id counts, since that is the source, which stays beside the copy.
    for (; !rs.eof(); rs.moveNext())
        if (save.copy || rs.value(0).toInt() != save.rowId)
            clash = true;
    if (clash) {
        // The added "а" puts the meal's name in the genitive for the message: "Обед" gives "для
        // Обеда".
        const QString meal = byMeals ? QStringLiteral("для ") + save.listText(u"group") + QStringLiteral("а ") : QString();
        return save.refuse(QStringLiteral("Выполнение операции невозможно. Блюдо ") + quoted(save.listText(u"id_card_recipes"))
                               + QLatin1Char(' ') + meal + QStringLiteral("в дне ") + quoted(save.listText(u"id_day"))
                               + QStringLiteral(" уже добавлено."),
                           u"group");
    }
    if (save.count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating in "
                                  "(select id from type_eating where id_type_menu = ?)"),
                   {dish, save.id(u"id_type_menu")})
        == 0)
        prompts::information(QStringLiteral("На блюдо ") + quoted(save.text(u"id_card_recipes"))
                             + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                              "для корректной работы программы."));
    if (save.count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {dish}) == 0)
        prompts::information(QStringLiteral("На блюдо ") + quoted(save.text(u"id_card_recipes"))
                             + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                              "работы программы."));
    return true;
}

// The count is stored in quantity_eating and not in the line's own table, so it is tested against
// the column it will go to.
bool dayMenuStorable(SaveContext &save)
{
    const int quantity = save.field(u"quantity");
    return quantity < 0 || save.storable(quantity, QStringLiteral("quantity_eating"), QStringLiteral("quantity"));
}

SaveResult dayMenuChecks(SaveContext &save)
{
    return passed(checkConsumerCounts(save));
}

// Needs an output for the very consumer type of the line, where the plan's check is content with
// one for any type of the menu type. The outputs are tested first, so a dish lacking both gives
// one message, not two.
bool checkDayMenuDish(SaveContext &save)
{
    const int dish = save.id(u"id_card_recipe");
    if (save.count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"),
                   {dish, save.id(u"id_type_eating")})
        == 0)
        return save.refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(save.text(u"id_card_recipe"))
                               + QStringLiteral(" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
                                                "для корректной работы программы."),
                           u"id_card_recipe");
    if (save.count(QStringLiteral("select id from recipes where id_card_recipes = ?"), {dish}) == 0)
        return save.refuse(QStringLiteral("Блюдо не добавлено. На блюдо ") + quoted(save.text(u"id_card_recipe"))
                               + QStringLiteral(" не введена рецептура. Необходимо ввести ингредиенты для корректной "
                                                "работы программы."),
                           u"id_card_recipe");
    return true;
}

void dayMenuValues(SaveContext &save, RowValues &values)
{
    values.put(QStringLiteral("id_day_menu"), save.ctx.dayMenuId);
}

// The consumer type and its count are stored with the counts of the day,
// and a day grouped by categories stores no meal.
bool dayMenuFieldValue(SaveContext &save, int i, RowValues &)
{
    // The count and the consumer type are left out of the line's row because dayMenuQuantity
    // writes them to a table of their own.
    const QString n = save.name(i);
    return n == u"quantity" || n == u"id_type_eating"
           || (n == u"id_eating" && save.ctx.menuGrouping == core::grouping::ByCategories);
}

// The count of the line's consumer type, kept with the counts of the day.
void dayMenuQuantity(SaveContext &save)
{
    // The count row refers to the line by its key, so this has to run after the line is written;
    // without a key or a chosen consumer type there is nothing to attach it to.
    const int saved = save.savedId;
    if (saved <= 0 || !save.chosen(u"id_type_eating"))
        return;
    const int type = save.id(u"id_type_eating");
    const QVariant existing = save.lookup(QStringLiteral("select id from quantity_eating where id_day_menu_point = ? and "
                                                         "id_type_eating = ?"),
                                          {saved, type});
    double n = 0;
    // A text that is not a number becomes null. On an update coalesce then keeps the stored count,
    // so a line with 40 stays at 40 when the box is emptied; on an insert the null itself is
    // stored.
    const QVariant quantity = dao::parseNumber(save.trimmed(u"quantity"), &n) ? QVariant(n) : QVariant();
    if (existing.isValid())
        save.db.execute(QStringLiteral("update quantity_eating set quantity = coalesce(?, quantity) where id = ?"),
                        {quantity, existing});
    else
        save.db.execute(QStringLiteral("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                       "values (?, ?, ?)"),
                        {saved, type, quantity});
}

// Scales the product lines of a dish by the ratio of its new output to the old one. Each line has
// its own ratio, taken from the output stored with it, so lines computed for different outputs are
// all brought to the new one.
void requirementDishOutput(SaveContext &save)
{
    const QString n = save.trimmed(u"output");
    double output = 0;
    dao::parseNumber(n, &output);
    // The columns are read by position further down: 1 is the output, 2 the product and 3 to 6 the
    // quantities, so their order here must not change.
    QString sql = QStringLiteral("select IDMP1, output, id_product, kol, kolv, kolN, kolNv from menutr_point1 "
                                 "where id_type_eating = ? and id_card = ?");
    QVariantList params{save.ctx.reqEditConsumerTypeId, save.ctx.reqEditCardId};
    // A meal of 0 means no filter by meal, and the dish is rescaled in all the meals it appears
    // in. Conditions and parameters are added in step to keep their order.
    if (save.ctx.reqEditMealId != 0) {
        sql += QStringLiteral(" and id_eating = ?");
        params << save.ctx.reqEditMealId;
    }
    sql += QStringLiteral(" and idm1 = ?");
    params << save.ctx.requirementWorkId;
    dao::Recordset rs = save.db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        const double old = dao::numberValue(rs.value(1));
        if (old == 0) {
            // No ratio from a line computed for no output: its quantities stay.
            save.db.execute(QStringLiteral("update menutr_point1 set output = ? where IDMP1 = ?"),
                            {n.isEmpty() ? QVariant() : QVariant(output), rs.value(0)});
            continue;
        }
        // The ratio is rounded to two decimals before it is used: from 150 to 200 it is 1.33, so a
        // quantity of 30 becomes 39.9 before its own rounding.
        const double ratio = dao::roundHalfEven(output / old, 2);
        const int digits = productDigits(save, rs.value(2));
        auto scaled = [&](int col) {
            return core::RoundAmount(dao::numberValue(rs.value(col)) * ratio, digits, save.opt.roundingDigits);
        };
        // An empty box stores null as the output rather than 0.
        save.db.execute(QStringLiteral("update menutr_point1 set output = ?, kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                        {n.isEmpty() ? QVariant() : QVariant(output), scaled(3), scaled(4), scaled(5), scaled(6), rs.value(0)});
    }
}

// With a consumer type given, the typed quantities go straight into one line. Without one they are
// totals for all types, and each line gets a part in proportion to what it had.
void requirementProductLine(SaveContext &save)
{
    const bool byCategory = save.ctx.menuGrouping == core::grouping::ByCategories;
    // Each condition begins with "and", so a statement using this text must already have one in
    // front of it; the query for all the types opens with 1 = 1 for that reason. The parameters
    // follow the order of the conditions.
    QString where = QStringLiteral(" and m.id_card = ?");
    QVariantList params{save.ctx.reqEditCardId};
    // The meal is left out only for a menu by categories, and there only when no consumer type or
    // no meal is given; a menu by meals always filters by it.
    if (!byCategory || (save.ctx.reqEditConsumerTypeId != 0 && save.ctx.reqEditMealId > 0)) {
        where += QStringLiteral(" and m.id_eating = ?");
        params << save.ctx.reqEditMealId;
    }
    where += QStringLiteral(" and m.id_product = ? and m.idm1 = ?");
    params << save.ctx.reqEditProductId << save.ctx.requirementWorkId;
    if (save.ctx.reqEditConsumerTypeId != 0) {
        // The condition on the consumer type comes first in the text, so its value goes in front
        // of the shared parameters. Of several matching lines the one with the lowest IDMP1 is
        // taken.
        const QVariant line = save.lookup(QStringLiteral("select m.IDMP1 from menutr_point1 as m where m.id_type_eating = ?")
                                              + where + QStringLiteral(" order by m.IDMP1"),
                                          QVariantList{save.ctx.reqEditConsumerTypeId} + params);
        // The four quantities are stored as typed, without rounding or scaling; when no line
        // matches, nothing is written.
        if (line.isValid())
            save.db.execute(QStringLiteral("update menutr_point1 set kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                            {save.number(u"k"), save.number(u"kv"), save.number(u"n"), save.number(u"nv"), line});
        return;
    }
    // New totals for every consumer type, split in the shares the lines had.
    dao::Recordset rs = save.db.snapshot(
             QStringLiteral("select m.IDMP1, m.kol, m.kolv, m.kolNv, m.id_product, "
                            "(select e.koef from products as p, ed_izmer as e where p.id = m.id_product and e.id = p.id_ed_izmer) "
                            "from menutr_point1 as m where 1 = 1")
                 + where + QStringLiteral(" order by m.IDMP1"),
             params);
    // The lines are collected before any is written, because a line's share needs the sums over
    // all of them.
    struct Line { QVariant id; double kol, kolv, kolNv; QVariant product, koef; };
    QList<Line> lines;
    double grossSum = 0, netSum = 0;
    for (; !rs.eof(); rs.moveNext()) {
        lines.append({rs.value(0), dao::numberValue(rs.value(1)), dao::numberValue(rs.value(2)), dao::numberValue(rs.value(3)),
                      rs.value(4), rs.value(5)});
        grossSum += lines.last().kolv;
        netSum += lines.last().kolNv;
    }
    const double gross = save.number(u"kv");
    const double net = save.number(u"nv");
    for (const Line &l : lines) {
        const double u = dao::numberValue(l.koef);
        // The number of consumers is not stored with the line but worked back from its quantities:
        // with koef 1000, kolv 6 and kol 60 it is 1000 * 6 / 60 = 100. Rounding to a whole number
        // removes what earlier rounding of the quantities left. A kol of 0 gives 0, which avoids
        // the division.
        const int eaters = l.kol != 0 ? int(dao::roundHalfEven(u * l.kolv / l.kol, 0)) : 0;
        // A skipped line keeps its old quantities and still counts in the sums, so its share is
        // not passed on to the other lines.
        if (eaters == 0)
            continue;  // no number of consumers to derive the quantities from
        const int d = productDigits(save, l.product);
        // The share is a percentage with five decimals: lines of 6 and 2 have 75 and 25, and a new
        // total of 12 gives them 9 and 3. A sum of 0 gives a share of 0 instead of a division by
        // zero.
        const double grossShare = grossSum != 0 ? dao::roundHalfEven(l.kolv * 100 / grossSum, 5) : 0;
        const double netShare = netSum != 0 ? dao::roundHalfEven(l.kolNv * 100 / netSum, 5) : 0;
        // Each line is rounded by its product's own digits, so the parts may differ from the typed
        // total in the last digit.
        const double g = core::RoundAmount(gross * grossShare / 100, d, save.opt.roundingDigits);
        const double n = core::RoundAmount(net * netShare / 100, d, save.opt.roundingDigits);
        // The quantity for one consumer is derived from the line's new, already rounded total, so
        // the two agree: with koef 1000, a total of 9 and 100 consumers, kol becomes 90.
        save.db.execute(QStringLiteral("update menutr_point1 set kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                        {core::RoundAmount(u * g / eaters, d, save.opt.roundingDigits), g,
                         core::RoundAmount(u * n / eaters, d, save.opt.roundingDigits), n, l.id});
    }
}

}  // namespace editor::menus
