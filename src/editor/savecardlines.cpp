// The save steps of a technological card and its lines (savecardlines.h).

#include "editor/savecardlines.h"

#include "core/dbhelpers.h"
#include "costing/cardexpansion.h"
#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "platform/prompts.h"

namespace editor::cardlines {

// Asked before the write, because newCardOutputs later reads the answer from save.answers. A
// copied card counts as new too, since isNew is set for rowId 0 or for a copy; an unmodified
// editor asks nothing.
void askNewCardOutputs(SaveContext &save)
{
    if (!save.isNew || !save.modified)
        return;
    prompts::information(QStringLiteral("Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа "
                                        "довольствующихся."));
    const prompts::InputResult answer =
        prompts::inputBox(QStringLiteral("Введите выход блюда"), QStringLiteral("Выход блюда"), QStringLiteral("0"));
    // Cancelling the box or typing something that is not a number gives output 0 and does not stop
    // the save.
    double output = 0;
    if (!answer.accepted || !dao::parseNumber(answer.text, &output))
        output = 0;
    save.answers.newCardOutput = output;
}

// A new card goes back to the opener, which opens its lists on it.
void newTechCard(SaveContext &save)
{
    save.back.newCardSaved = save.isNew;
}

// Inserts one output row per consumer type for the card just written, so it needs savedId and must
// run after newTechCard has set newCardSaved. The typed weight goes to output1 alone; with types
// 1, 2 and 3 and an answer of 250, three rows of 250, 0, 0 appear. If the question was never
// asked, output1 is 0.
void newCardOutputs(SaveContext &save)
{
    if (!save.back.newCardSaved)
        return;
    save.db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                   "select ?, id, ?, 0, 0 from type_eating order by id"),
                    {save.savedId, save.answers.newCardOutput.value_or(0)});
}

// A new technological card goes back to the opener, which opens its
// outputs and recipes lists on it; the save itself opens no window.
void techCardHandBack(const SaveContext &save, EditorResult &r)
{
    if (save.back.newCardSaved) {
        r.newCardId = save.savedId;
        r.newCardCategoryId = save.id(u"id_type_meal");
    }
}

// The dish weight is what recipeFieldValue divides by when it scales brutto and netto to 100 g, so
// it has to be a number above zero.
bool recipeLineRules(SaveContext &save)
{
    if (save.trimmed(u"vih_kol").isEmpty())
        return save.refuse(QStringLiteral("Обязательно введите вес блюда для песчета весов продуктов!"), u"vih_kol");
    double w = 0;
    if (!dao::parseNumber(save.trimmed(u"vih_kol"), &w) || w <= 0)
        return save.refuse(QStringLiteral("Вес блюда для песчета весов продуктов должен быть больше нуля!"), u"vih_kol");
    return true;
}

// A comment line needs its comment and no main line; a comment's weights
// are free text, checked by nothing.
std::optional<bool> recipeFieldRule(SaveContext &save, int i)
{
    // True accepts the field and false refuses it with a message; the empty result at the end
    // means this rule has no verdict on the field.
    const QString n = save.name(i);
    if (save.m.isCommentLine() && n == u"id_MainCard")
        return true;
    if (save.m.isCommentLine() && n == u"item") {
        if (save.trimmed(i).isEmpty())
            return save.refuseAt(QStringLiteral("Необходимо обязательно ввести комментарий."), i);
        return true;
    }
    if ((n == u"brutto" || n == u"netto") && save.checked(u"isComment"))
        return true;
    return std::nullopt;
}

// A nested dish is neither the dish itself nor a dish that holds it.
SaveResult recipeLineChecks(SaveContext &save)
{
    if ((!save.m.isCommentLine() || save.copy) && !save.checked(u"isComment") && save.checked(u"isCard")) {
        // The direct case: the chosen dish is the card the line belongs to. refuse() returns false
        // after showing its message, so passed() turns it into Refused.
        if (save.id(u"id_card_recipes") == save.id(u"item"))
            return passed(save.refuse(QStringLiteral("Нельзя вложить блюдо в себя!"), u"item"));
        // The indirect case: the chosen dish already holds this card at some depth. If A contains
        // B, adding A to a line of B would close a loop.
        if (costing::CardContainsCard(save.db, save.id(u"item"), save.id(u"id_card_recipes")))
            return passed(save.refuse(QStringLiteral("Нельзя вложить блюдо в себя!")));
    }
    return SaveResult::Saved;
}

// A variant line made a line of its own: the main one of the variants, or
// on its own. Asked of a row that will be there once written.
void askVariantLine(SaveContext &save)
{
    // Only a line loaded as a variant whose box is now off raises the question. In every other
    // case variantMain stays empty, which recipeVariants takes as "not asked", distinct from an
    // answer of No.
    if ((save.rowId > 0 || save.modified) && !save.checked(u"isVariant") && save.m.loadedIsVariant()) {
        const QString what = save.m.isCardLine() ? QStringLiteral("вложенное блюдо") : QStringLiteral("продукт");
        save.answers.variantMain = prompts::yesNo(QStringLiteral("Сделать ") + what
                                              + QStringLiteral(" основным для вариантов или отдельным? \"Да\" - основным, "
                                                               "\"Нет\" - отдельным."),
                                          prompts::Icon::Question);
    }
}

// Returns true when it has dealt with the field's columns itself, false when the field is not one
// of its own.
bool recipeFieldValue(SaveContext &save, int i, RowValues &values)
{
    const QString n = save.name(i);
    const QString &col = save.m.descriptors().at(i).column;
    if (n == u"brutto" || n == u"netto") {
        // Weights typed for another dish weight are kept per 100 g.
        const QString typed = save.trimmed(i);
        const QString dishWeight = save.trimmed(u"vih_kol");
        const double weight = dao::readLeadingDecimal(dishWeight);
        // For a dish weight of 100, or one that gives no positive number, the typed text is stored
        // as it stands and the second column is not put.
        if (dishWeight == QLatin1String("100") || weight <= 0) {
            values.put(col, textValue(typed));
            return true;
        }
        double v = 0;
        if (dao::parseNumber(typed, &v)) {
            // Typing 30 for a dish of 250 stores 30 * 100 / 250 = 12. A tiny amount that rounds to
            // zero at two decimals is rounded again at four, so that it does not vanish: 0.01 for
            // 250 gives 0.004, not 0.
            double r = dao::roundHalfEven(v * 100 / weight, 2);
            if (r == 0)
                r = dao::roundHalfEven(v * 100 / weight, 4);
            values.put(col, r);
        }
        // The typed text goes to the column with "2" added to its name, so the figure entered for
        // the real dish weight is kept beside the scaled one. Text that is not a number lands only
        // here, and blank text becomes null.
        values.put(col + QLatin1Char('2'), textValue(typed));
        return true;
    }
    if (n == u"item") {
        // The line's product, nested dish or comment.
        if (save.m.isCommentLine()) {
            // Product and comment exclude each other: a comment line zeroes id_product, and a
            // chosen product or dish clears the comment, so nothing of the line's former kind
            // remains.
            values.put(QStringLiteral("comment"), save.text(i));
            values.put(QStringLiteral("id_product"), 0);
        } else if (save.chosen(i)) {
            values.put(QStringLiteral("id_product"), save.id(i));
            values.put(QStringLiteral("comment"), QString());
        } else {
            values.put(QStringLiteral("id_product"), 0);
        }
        return true;
    }
    return false;
}

// A line made the main one of its variants, or separate, or a variant now.
void recipeVariants(SaveContext &save)
{
    // Works on rows already in the table, so it runs after the line is written; without a saved id
    // there is nothing to relink.
    const int saved = save.savedId;
    if (saved <= 0)
        return;
    const bool variantNow = save.checked(u"isVariant");
    // The main line as it was loaded, before this edit.
    const int main = save.m.loadedMainItemId();
    if (save.answers.variantMain) {
        if (*save.answers.variantMain) {
            // The saved line takes over the group: the old main becomes its variant, then the old
            // main's other variants are moved across. With saved 12 and main 7, row 7 gets
            // id_maincard 12, and so does each variant that pointed at 7.
            save.db.execute(QStringLiteral("update recipes set isVariant = -1, id_maincard = ? where id = ?"), {saved, main});
            save.db.execute(QStringLiteral("update recipes set id_maincard = ? where id_maincard = ? and isvariant = -1"),
                            {saved, main});
        } else {
            save.db.execute(QStringLiteral("update recipes set id_maincard = 0 where id = ?"), {main});
        }
    } else if (variantNow && !save.m.loadedIsVariant()) {
        save.db.execute(QStringLiteral("update recipes set id_maincard = (select id_maincard from recipes where id = ?) "
                                       "where id_maincard = ? and id <> ?"),
                        {saved, saved, saved});
    }
}

// A changed recipe line offers to recalculate its card, named by its name
// (the list shows it with its numbers).
void offerCardRecalculation(SaveContext &save)
{
    if (!save.modified || !save.chosen(u"id_card_recipes"))
        return;
    const int card = save.id(u"id_card_recipes");
    QString name = save.listText(u"id_card_recipes").trimmed();
    try {
        // The stored name is preferred; the list's text remains when the query fails or the name
        // is null.
        const QVariant stored = save.db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {card});
        if (!stored.isNull())
            name = stored.toString().trimmed();
    } catch (const dao::Error &) {
        // the list's text serves
    }
    costing::OfferCardRecalculation(save.db, costing::readCostingOptions(save.db, save.opt.roundingDigits), save.ctx.today, name, card,
                                    save.ctx.lineEditFromCardWindow);
}

// One output per dish and consumer type. An edited row is left out of the count through ownId, but
// for a copy ownId is 0, so the source row counts and the copy must change the dish or the type.
SaveResult outputChecks(SaveContext &save)
{
    if (save.count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? and id <> ?"),
                   {save.id(u"id_card_recipe"), save.id(u"id_type_eating"), save.ownId})
        > 0)
        return passed(save.refuse(QStringLiteral("На блюдо ") + quoted(save.listText(u"id_card_recipe")) + QStringLiteral(" для типа ")
                                  + quoted(save.listText(u"id_type_eating")) + QStringLiteral(" уже добавлен выход.")));
    return SaveResult::Saved;
}

// Every dish has an output for every consumer type.
void outputsForEveryType(SaveContext &save)
{
    if (!save.chosen(u"id_card_recipe"))
        return;
    const int dish = save.id(u"id_card_recipe");
    dao::Recordset types = save.db.snapshot(QStringLiteral("select id from type_eating order by id"));
    const bool sourceExists =
        save.count(QStringLiteral("select id from output where id_type_eating = ?"), {save.id(u"id_type_eating")}) > 0;
    int copied = 0;
    for (; !types.eof(); types.moveNext()) {
        const int t = types.value(0).toInt();
        // Types that already have an output for this dish keep it; only the gaps are filled.
        if (save.count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"), {dish, t}) > 0)
            continue;
        // The counter makes the note appear once, at the first missing type, however many follow.
        if (copied++ == 0)
            save.note(QStringLiteral("Вы добавили выход блюда ") + QLatin1Char('"') + save.listText(u"id_card_recipe") + QLatin1Char('"')
                          + QStringLiteral(". Для корректной работы программы необходимо ввести выходы для всех "
                                           "типов довольствующихся. Программа выполнит это автоматически, скопировав "
                                           "введенный Вами выход, и Вы затем сможете при необходимости "
                                           "отредактировать строки."),
                      prompts::Icon::Warning);
        save.back.currentRowId = 0;
        if (!sourceExists)
            continue;
        // A box that does not hold a number is copied as null, not as 0.
        auto output = [&save](QStringView name) {
            double v = 0;
            return dao::parseNumber(save.trimmed(name), &v) ? QVariant(v) : QVariant();
        };
        save.db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                       "values (?, ?, ?, ?, ?)"),
                        {dish, t, output(u"output1"), output(u"output2"), output(u"output3")});
    }
}

SaveResult checkOutputsByCategory(SaveContext &save)
{
    if (save.text(u"namev").isEmpty()) {
        save.refuse(QStringLiteral("Необходимо обязательно заполнить категорию блюда."), u"namev");
        return SaveResult::Refused;
    }
    if (save.text(u"shnamev").isEmpty()) {
        save.refuse(QStringLiteral("Необходимо обязательно заполнить тип довольствующихся."), u"shnamev");
        return SaveResult::Refused;
    }
    // Answering No is not a refusal: the result is Saved, but save.writes is not raised.
    if (!prompts::yesNo(QStringLiteral("Внимание! Будут изменены выходы для всех блюд категории \"") + save.text(u"namev")
                            + QStringLiteral("\" для типа довольствующегося \"") + save.text(u"shnamev")
                            + QStringLiteral("\". Отменить изменения невозможно! Продолжить?"),
                        prompts::Icon::Warning))
        return SaveResult::Saved;
    save.writes = true;
    return SaveResult::Saved;
}

// Updates or inserts an output for each dish of the category. It neither asks nor tests
// save.writes, so it relies on checkOutputsByCategory having been confirmed first.
void outputsByCategory(SaveContext &save)
{
    const QVariant o1 = save.number(u"output1"), o2 = save.number(u"output2"), o3 = save.number(u"output3");
    const int type = save.id(u"shnamev");
    dao::Recordset dishes = save.db.snapshot(QStringLiteral("select id from card_recipes where id_type_meal = ?"), {save.id(u"namev")});
    for (; !dishes.eof(); dishes.moveNext()) {
        const QVariant dish = dishes.value(0);
        // Takes the lowest id, so if a dish has several rows for the type, only the first is
        // updated. An invalid result means there is no row yet and one is inserted.
        const QVariant first = save.lookup(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? "
                                                          "order by id"),
                                           {dish, type});
        if (first.isValid())
            save.db.execute(QStringLiteral("update output set output1 = ?, output2 = ?, output3 = ? where id = ?"),
                            {o1, o2, o3, first});
        else
            save.db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                           "values (?, ?, ?, ?, ?)"),
                            {dish, type, o1, o2, o3});
    }
}

}  // namespace editor::cardlines
