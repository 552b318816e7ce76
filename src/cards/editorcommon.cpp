/*
 * Supplies the parts the card editors have in common: descriptors for header and nutrient fields,
 * and the wording of their messages. A descriptor made here is plain data that FieldPanel later
 * turns into a control. The nutrient list joins four fixed fields with the vitamin columns the
 * costing code has built for the given database. Only the currency and nutrient functions use the
 * database; the message functions just compose text.
 */
#include "cards/editorcommon.h"

#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "costing/vitamins.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

namespace cards {

editor::FieldDescriptor headerField(const QString &caption, int controlKind, const QString &column, int maxOrList,
                                    int requiredRule, int numberKind)
{
    editor::FieldDescriptor d;
    d.caption = caption;
    d.widthUnits = 2;
    d.controlKind = controlKind;
    d.column = column;
    // FieldPanel reads this as a length limit for text boxes, and only when it is above 0; with 0
    // it sets no limit.
    d.maxLengthOrList = maxOrList;
    d.requiredRule = requiredRule;
    d.numberKind = numberKind;
    return d;
}

QString mainCurrencyShortName(dao::Database &db)
{
    // The name goes into a caption, so a failed query costs only that part of the text and the
    // error is not passed on.
    try {
        return core::displayTextOf(db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1")));
    } catch (const dao::Error &) {
        return {};  // no currency table: the caption goes without it
    }
}

editor::FieldDescriptors nutrientDescriptors(dao::Database &db, bool allVitamins)
{
    editor::FieldDescriptors out;
    // A required rule is the only property that differs in kind between nutrients; width, control
    // and number kind are the same for all, so each becomes a one-unit decimal text box.
    auto add = [&out](const QString &caption, const QString &column, int required) {
        editor::FieldDescriptor d;
        d.caption = caption;
        d.widthUnits = 1;
        d.controlKind = editor::control::Text;
        d.column = column;
        d.requiredRule = required;
        d.numberKind = editor::number::Decimal;
        out.append(d);
    };
    add(QStringLiteral("Белки, г"), QStringLiteral("protein"), editor::required::Required);
    add(QStringLiteral("Жиры, г"), QStringLiteral("fat"), editor::required::Required);
    add(QStringLiteral("Углеводы, г"), QStringLiteral("carbohyd"), editor::required::Required);
    add(QStringLiteral("Калорий, ккал"), QStringLiteral("calories"), editor::required::Optional);
    // Must run before VitaminColumns() is read below, because that call takes no arguments and
    // hands out what was built here.
    costing::BuildVitaminColumns(db, true, false, allVitamins);
    const costing::VitaminFieldDescriptors &v = costing::VitaminColumns().fields;
    const QStringList captions = v.captions.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList columns = v.columns.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Captions and columns are paired by position, and the shorter list ends the loop: three
    // captions with two columns give two fields.
    for (int i = 0; i < captions.size() && i < columns.size(); ++i)
        add(captions[i], columns[i], editor::required::Optional);
    return out;
}

QString withoutStars(QString text)
{
    // The parameter is a copy, so the caller's string keeps its stars.
    return text.remove(QLatin1Char('*'));
}

QString recordNotFoundText(bool copy)
{
    // The parentheses are needed: + binds tighter than ?:, so without them the joined text would
    // become the condition.
    return QStringLiteral("Не найдена ") + (copy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая"))
        + QStringLiteral(" запись. Обновите окно (F5), выделите другую строку.");
}

QString saveErrorText(const dao::Error &e)
{
    return core::saveFailureText(QStringLiteral("справочнике"), e);
}

QString requiredChoiceText(const QString &caption)
{
    return QStringLiteral("Необходимо обязательно выбрать строку в списке \"%1\".").arg(caption);
}

QString requiredValueText(const QString &caption)
{
    return QStringLiteral("Необходимо обязательно заполнить поле \"%1\".").arg(caption);
}

prompts::Answer askSaveBeforeClose()
{
    prompts::Prompt p{QStringLiteral("Были внесены изменения. Сохранить и закрыть? \"Да\" – сохранить, \"Нет\" – не "
                                     "сохранять, \"Отмена\" – не выходить."),
                      {}, prompts::Icon::Warning, prompts::Buttons::YesNoCancel, prompts::Answer::Yes};
    return prompts::service().ask(p);
}

}  // namespace cards
