// The save steps of the norms (savenorms.h).

#include "editor/savenorms.h"

#include "core/dbhelpers.h"
#include "platform/prompts.h"

namespace editor::norms {

namespace {

// An exact value or an interval, written into the same columns: the status
// says which, the first column holds the exact value or the least one.
void exactOrInterval(const SaveContext &save, RowValues &values, QStringView exactBox, const QString &least,
                     const QString &most)
{
    // With the exact option checked and "30" in the box, status becomes 0 and the least column
    // takes "30"; the most column is not put here. As an interval of 20 to 30, status becomes -1
    // and the two columns take 20 and 30. The strings least and most serve as both field name and
    // column name, so they must match in the two places.
    if (save.checked(u"exact")) {
        values.put(QStringLiteral("status"), 0);
        values.put(least, save.text(exactBox));
    } else {
        values.put(QStringLiteral("status"), -1);
        values.put(least, save.text(least));
        values.put(most, save.text(most));
    }
}

// Settles which group the row belongs to and whether the whole group takes a new name or norm.
// Saved means the save goes on, Refused keeps the editor open, and ClosedUnsaved drops the edits.
// On the way it changes the group's list and may put another norm in the norm box, so later steps
// must read those fields after it has run.
SaveResult checkNormGroup(SaveContext &save)
{
    const int et = save.id(u"id_type_eating");
    const QString typed = save.text(u"gname").trimmed();
    if (typed.isEmpty()) {
        save.refuse(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"), u"gname");
        return SaveResult::Refused;
    }
    FieldState &group = save.m.fieldState(save.field(u"gname"));
    // The leading "0" makes an empty box read as 0, while "12.5" becomes "012.5" and still reads
    // as 12.5.
    const double typedNorm = dao::readLeadingDecimal(QStringLiteral("0") + save.text(u"norm"));
    auto firstNorm = [&](const QString &g, QVariant *norm) {
        // The first row found stands for the whole group of this consumer type, as a group is
        // meant to share one norm. With no rows the result is false and the caller's variant stays
        // as it was.
        dao::Recordset rs = save.db.snapshot(QStringLiteral("select norm from norms where gname = ? and id_type_eating = ?"),
                                             {g, et});
        if (rs.eof())
            return false;
        *norm = rs.value(0);
        return true;
    };
    // The group's changes are written with the row, after every question.
    auto setGroupNorm = [&save, et](const QString &g, const QVariant &norm) {
        // The group, norm and type are captured by value because the closure runs after this
        // function has returned. Only the save is held by reference, and it must outlive the
        // queue.
        save.checkWrites.push_back([&save, et, g, norm] {
               save.db.execute(QStringLiteral("update norms set norm = ? where gname = ? and id_type_eating = ?"), {norm, g, et});
           });
    };
    auto renameGroup = [&save, et](const QString &from, const QString &to) {
        // The old name is remembered because the rename is only queued: until the writes run, the
        // database still holds the rows under it, and checkNormProduct has to search for both
        // names.
        save.answers.groupRenamedFrom = from;
        save.checkWrites.push_back([&save, et, from, to] {
               save.db.execute(QStringLiteral("update norms set gname = ? where gname = ? and id_type_eating = ?"), {to, from, et});
           });
    };
    auto normQuestion = [&](const QString &g) {
        return prompts::yesNoCancel(QStringLiteral("Вы изменили норму для группы продуктов ") + quoted(g)
                                        + QStringLiteral("! Сохранить для всей группы продуктов? \"Да\" - сохранить, "
                                                         "\"Нет\" - сохранить прежнее значение, \"Отмена\" - не сохранять."),
                                    prompts::Icon::Question);
    };
    auto leaveUnsaved = [&] {
        // The modified mark is cleared together with the ClosedUnsaved result, so the edits count
        // as given up and not as still waiting to be saved.
        save.m.clearModified();
        return SaveResult::ClosedUnsaved;
    };

    // An item may still be selected although the text was edited afterwards, so the selection
    // counts only while its text equals the box.
    const bool isItem = save.chosen(u"gname") && save.listText(u"gname") == save.text(u"gname");
    if (!isItem) {
        // The search does not stop at the first match, so among items of equal text the last one
        // is taken.
        int itemIndex = -1;
        for (int i = 0; i < group.items.size(); ++i)
            if (group.items.at(i).text == save.text(u"gname"))
                itemIndex = i;
        if (itemIndex >= 0) {
            // From here on listText gives this item, and the code goes on below as if it had been
            // picked from the list.
            group.currentIndex = itemIndex;  // the typed text names an item: take it
        } else {
            // The name has to be a selected list item because normFieldValue stores the selected
            // item's text. Its data is 0, since a group is known by name and has no id.
            auto addAsNew = [&] {
                group.items.prepend({typed, 0});
                group.currentIndex = 0;
                group.text = typed;
            };
            // Without a stored row there is no earlier group to rename, so the typed name becomes
            // a new group with no question asked.
            if (save.rowId == 0) {
                addAsNew();
                return SaveResult::Saved;
            }
            const prompts::Answer a = prompts::yesNoCancel(
                QStringLiteral("Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить "
                               "как новую? \"Да\" - изменить уже существующую группу, \"Нет\" - сохранить как новую, "
                               "\"Отмена\" - не сохранять."),
                prompts::Icon::Information);
            if (a == prompts::Answer::Cancel) {
                save.focus(u"gname");
                return SaveResult::Refused;
            }
            // The row alone moves to the new group; the other rows of its former group keep their
            // name and norm, and nothing is queued.
            if (a == prompts::Answer::No) {
                addAsNew();
                return SaveResult::Saved;
            }
            // The name of the group the row was loaded with, or an empty string when that index is
            // outside the list. With an empty name neither the norm update nor the rename is
            // queued.
            const int g0Index = save.m.loadedGroupIndex();
            const QString g0 = g0Index >= 0 && g0Index < group.items.size() ? group.items.at(g0Index).text : QString();
            QVariant stored;
            // The question comes up only when the typed norm differs from the group's stored one:
            // stored 100 and typed 100 passes silently, typed 120 asks.
            if (!g0.isEmpty() && firstNorm(g0, &stored) && dao::numberValue(stored) != typedNorm) {
                switch (normQuestion(typed)) {
                // The norm update looks for the rows by the old name, so it must be queued before
                // the rename below. In the other order it would find no rows under g0.
                case prompts::Answer::Yes: setGroupNorm(g0, typedNorm); break;
                // The stored norm goes back into the box, so the row itself is written with the
                // group's value.
                case prompts::Answer::No: save.m.setText(save.field(u"norm"), dao::numberText(dao::numberValue(stored))); break;
                default: return leaveUnsaved();
                }
            }
            if (!g0.isEmpty())
                renameGroup(g0, typed);
            // The list follows the rename: with items A and B, B loaded and C typed, the list
            // becomes A and C with C selected. When the loaded index is outside the list, the name
            // is put in front instead.
            if (g0Index >= 0 && g0Index < group.items.size()) {
                group.items[g0Index].text = typed;
                group.currentIndex = g0Index;
            } else {
                group.items.prepend({typed, 0});
                group.currentIndex = 0;
            }
            group.text = typed;
            return SaveResult::Saved;
        }
    }

    // Reached only with a list item selected, whether picked or matched from the typed text.
    const QString g = save.listText(u"gname");
    const QString storedGroup = save.rowId != 0 ? save.m.row().value(QStringLiteral("gname")).toString() : QString();
    bool renameAll = false;
    QString workGroup = g;
    // The row moves from one listed group to another. The norm is then compared with that of the
    // group it comes from: stored A and chosen B makes A the work group. Yes renames all of A to
    // B, No moves this row alone.
    if (save.rowId != 0 && save.m.row().isLoaded() && storedGroup != g) {
        workGroup = storedGroup;
        renameAll = prompts::yesNo(QStringLiteral("Вы изменили наименование группы продуктов! Изменить группу продуктов у "
                                                  "всех? \"Да\" - изменить у всех, \"Нет\" - изменить только у выбранного "
                                                  "продукта."),
                                   prompts::Icon::Question);
    }
    QVariant stored;
    // No rows of the work group for this consumer type means there is nothing to rename and no
    // norm to compare, so the typed norm stands.
    if (!firstNorm(workGroup, &stored))
        return SaveResult::Saved;
    // Here the rename is queued before the norm update, the reverse of the typed-name path,
    // because setGroupNorm below looks for the rows under the new name g.
    if (renameAll)
        renameGroup(workGroup, g);
    if (dao::numberValue(stored) != typedNorm) {
        switch (normQuestion(g)) {
        case prompts::Answer::Yes: setGroupNorm(g, typedNorm); break;
        case prompts::Answer::No:
            save.m.setText(save.field(u"norm"), dao::numberText(dao::numberValue(stored)));
            setGroupNorm(g, dao::numberValue(stored));
            break;
        default: return leaveUnsaved();
        }
    }
    return SaveResult::Saved;
}

// Refuses a product that already has a row in the same group and consumer type, and only asks when
// it has one in another group. It relies on checkNormGroup having settled the selected group and
// any rename.
bool checkNormProduct(SaveContext &save)
{
    const int et = save.id(u"id_type_eating");
    const int product = save.id(u"id_product");
    const QString g = save.listText(u"gname");
    // A group renamed to this one by the save holds its rows under the new name.
    const QString renamed = save.answers.groupRenamedFrom.isEmpty() ? g : save.answers.groupRenamedFrom;
    // Both names are searched because a queued rename has not reached the database yet. Without a
    // rename the two parameters are equal. The row's own key is left out, so an edited row does
    // not collide with itself.
    if (save.count(QStringLiteral("select id from norms where gname in (?, ?) and id_product = ? and id_type_eating = ? "
                                  "and id <> ?"),
                   {g, renamed, product, et, save.rowId})
        > 0)
        return save.refuse(QStringLiteral("Нормы питания для продукта ") + quoted(save.listText(u"id_product"))
                               + QStringLiteral(" в группе продуктов ") + quoted(g)
                               + QStringLiteral(" для типа довольствующихся ") + quoted(save.listText(u"id_type_eating"))
                               + QStringLiteral(" уже указаны в другой строке справочника. Измените введенные значения."),
                           u"id_product");
    // Rows of the same group were refused above, so a row found here belongs to another group. One
    // group name is enough for the question, even if there are several.
    const QVariant other = save.lookup(QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ? "
                                                      "and id <> ?"),
                                       {product, et, save.rowId});
    if (other.isValid()) {
        prompts::Prompt p;
        p.text = QStringLiteral("Нормы питания для продукта ") + quoted(save.listText(u"id_product")) + QStringLiteral(" в типе довольствующихся ")
                 + quoted(save.listText(u"id_type_eating")) + QStringLiteral(" уже указаны в другой строке справочника для группы продуктов ")
                 + quoted(other.toString()) + QStringLiteral(". Уверены, что хотите сохранить?");
        p.icon = prompts::Icon::Warning;
        p.buttons = prompts::Buttons::YesNo;
        // No is the default, so a hasty key press does not store the product twice; an answer
        // other than Yes stops the save at the product box.
        p.defaultAnswer = prompts::Answer::No;
        if (prompts::service().ask(p) != prompts::Answer::Yes) {
            save.focus(u"id_product");
            return false;
        }
    }
    return true;
}

}  // namespace

bool normRules(SaveContext &save)
{
    const int product = save.id(u"id_product");
    const int type = save.id(u"id_type_eating");
    // The parameters must match the placeholders of the query built below: two for a new row,
    // three when the edited row's own key is left out.
    const dao::Params pair = save.isNew ? dao::Params{product, type} : dao::Params{product, type, save.rowId};
    const QString sql = QStringLiteral("select gname from norms where id_product = ? and id_type_eating = ?")
                        + (save.isNew ? QString() : QStringLiteral(" and id <> ?"));
    // The group plays no part in this test: a row with the product and consumer type refuses the
    // save whatever group it is in, and the message names that group.
    if (save.count(sql, pair) > 0) {
        const QString group = save.lookup(sql, pair).toString();
        QString message = QStringLiteral("Продукт ") + quoted(save.text(u"id_product"))
                          + QStringLiteral(" уже добавлен в нормы в группу ") + quoted(group);
        if (!save.isNew)
            message += QStringLiteral(" для типа довольствующихся ") + quoted(save.text(u"id_type_eating"));
        return save.refuse(message + QLatin1Char('.'), u"id_product");
    }
    return true;
}

int normDuplicates(SaveContext &save, int i)
{
    // Only the product field is tested, and together with the type and group name, so the same
    // product in another group adds nothing to the count.
    if (save.name(i) != u"id_product")
        return 0;
    return save.count(QStringLiteral("select id from norms where id_type_eating = ? and id_product = ? and gname = ?"),
                      {save.id(u"id_type_eating"), save.id(u"id_product"), save.text(u"gname")});
}

SaveResult normChecks(SaveContext &save)
{
    // The group comes first because checkNormProduct reads the selected item and the remembered
    // old name it leaves. Refused and ClosedUnsaved are both passed on unchanged.
    const SaveResult r = checkNormGroup(save);
    if (r != SaveResult::Saved)
        return r;
    return passed(checkNormProduct(save));
}

// A norm's group is stored by its name.
bool normFieldValue(SaveContext &save, int i, RowValues &values)
{
    if (save.name(i) != u"gname")
        return false;
    // The item's text is written and not its data, which is 0 for a group typed in by the user.
    // With nothing selected the column gets 0.
    values.put(save.m.descriptors().at(i).column, save.chosen(i) ? QVariant(save.listText(i)) : QVariant(0));
    return true;
}

bool normLineRules(SaveContext &save)
{
    // Only an added line is tested for its meal. The current document id is the key of the norm
    // that owns the line, as the lookup in norms below shows.
    if (save.isNew
        && save.count(QStringLiteral("select IDNP from norms_point where id_eating = ? and id_norms = ?"),
                      {save.id(u"id_eating"), save.ctx.currentDocumentId})
               > 0) {
        const QVariant group = save.lookup(QStringLiteral("select gname from norms where id = ?"), {save.ctx.currentDocumentId});
        return save.refuse(QStringLiteral("Норма на прием пищи ") + quoted(save.text(u"id_eating"))
                               + QStringLiteral(" уже добавлена в группу ") + quoted(group.toString()) + QStringLiteral("."),
                           u"id_eating");
    }
    return true;
}

void normLineValues(SaveContext &save, RowValues &values)
{
    // Ties the line to the same norm that normLineRules searches.
    values.put(QStringLiteral("id_norms"), save.ctx.currentDocumentId);
}

bool physiologicalNormRules(SaveContext &save)
{
    const bool inPlace = !save.isNew;
    const int type = save.id(u"id_type_eating");
    // A consumer type may have one row of physiological norms. When a stored row is edited, the
    // condition and the parameter list grow together to leave that row out.
    if (save.count(QStringLiteral("select id_type_eating from fnorms where id_type_eating = ?")
                       + (inPlace ? QStringLiteral(" and idf <> ?") : QString()),
                   inPlace ? dao::Params{type, save.rowId} : dao::Params{type})
        > 0)
        return save.refuse(QStringLiteral("Физиологические нормы для типа довольствующегося ") + quoted(save.text(u"id_type_eating"))
                               + QStringLiteral(" уже введены. Выберите другой тип довольствующегося."),
                           u"id_type_eating");
    return true;
}

bool physiologicalVitaminsStorable(SaveContext &save)
{
    const FieldDescriptors &d = save.m.descriptors();
    // The vitamin amounts go into rows of fnorms_vit and not into the norm's own row, so they are
    // tested against that table's column. The first amount that cannot be stored ends the loop.
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).isVitamin() && !save.storable(i, QStringLiteral("fnorms_vit"), QStringLiteral("kol")))
            return false;
    return true;
}

void physiologicalNormVitamins(SaveContext &save)
{
    // The final argument is emptyAsZero, which is off for these norms.
    vitaminRows(save, QStringLiteral("fnorms_vit"), QStringLiteral("idf"), QStringLiteral("kol"), false);
}

bool nutrientRules(SaveContext &save)
{
    // The texts are narrow literals holding Cyrillic, hence the conversion with fromUtf8 before
    // they are shown.
    struct Bound { QStringView field; const char *zero; const char *over; };
    const QList<Bound> bounds = save.checked(u"exact")
        ? QList<Bound>{{u"proz", "Введите процент распределения пищевых веществ и энергии.",
                        "Введите процент распределения пищевых веществ и энергии менее 100%."}}
        : QList<Bound>{{u"proz1", "Введите процент начала интервала распределения пищевых веществ и энергии.",
                        "Введите процент начала интервала распределения пищевых веществ и энергии менее 100%."},
                       {u"proz2", "Введите процент окончания интервала распределения пищевых веществ и энергии.",
                        "Введите процент окончания интервала распределения пищевых веществ и энергии менее 100%."}};
    for (const Bound &b : bounds) {
        const double v = save.number(b.field);
        if (v == 0)
            return save.refuse(QString::fromUtf8(b.zero), b.field);
        // The limit lets 100 itself through: 100 passes and 100.5 is refused.
        if (v > 100)
            return save.refuse(QString::fromUtf8(b.over), b.field);
    }
    const bool inPlace = !save.isNew;
    // A meal may appear once in the whole distribution; no consumer type takes part in the test.
    if (save.count(QStringLiteral("select id_eating from rasps_call where id_eating = ?")
                       + (inPlace ? QStringLiteral(" and idrc <> ?") : QString()),
                   inPlace ? dao::Params{save.id(u"id_eating"), save.rowId} : dao::Params{save.id(u"id_eating")})
        > 0)
        return save.refuse(QStringLiteral("Распределение пищевых веществ и энергии для приема пищи ") + quoted(save.text(u"id_eating"))
                               + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                           u"id_eating");
    return true;
}

void nutrientValues(SaveContext &save, RowValues &values)
{
    // The exact percentage from proz is stored in proz1, the column that otherwise holds the start
    // of the interval.
    exactOrInterval(save, values, u"proz", QStringLiteral("proz1"), QStringLiteral("proz2"));
}

bool dishVolumeRules(SaveContext &save)
{
    // Only the boxes of the chosen form are tested, so a 0 left in the other form does not stop
    // the save.
    if (save.checked(u"exact")) {
        if (save.number(u"objem") == 0)
            return save.refuse(QStringLiteral("Введите точное значение объема блюда."), u"objem");
    } else {
        if (save.number(u"objemMin") == 0)
            return save.refuse(QStringLiteral("Введите значение начала интервала объема блюда."), u"objemMin");
        if (save.number(u"objemMax") == 0)
            return save.refuse(QStringLiteral("Введите значение окончания интервала объема блюда."), u"objemMax");
    }
    const bool inPlace = !save.isNew;
    const int type = save.id(u"id_type_eating");
    const int meal = save.id(u"id_eating");
    // One volume is allowed for each pair of consumer type and meal, so the same meal may be
    // entered again for another type.
    if (save.count(QStringLiteral("select id_eating from SOBBLUD where id_type_eating = ? and id_eating = ?")
                       + (inPlace ? QStringLiteral(" and idso <> ?") : QString()),
                   inPlace ? dao::Params{type, meal, save.rowId} : dao::Params{type, meal})
        > 0)
        return save.refuse(QStringLiteral("Значение суммарного объема блюд для приема пищи ") + quoted(save.text(u"id_eating"))
                               + QStringLiteral(" уже введено. Выберите другой прием пищи."),
                           u"id_eating");
    return true;
}

int dishVolumeDuplicates(SaveContext &save, int i)
{
    // Fields other than the meal report no duplicates; the meal is counted together with the
    // selected consumer type.
    if (save.name(i) != u"id_eating")
        return 0;
    return save.count(QStringLiteral("select idso from sobblud where id_type_eating = ? and id_eating = ?"),
                      {save.id(u"id_type_eating"), save.id(u"id_eating")});
}

void dishVolumeValues(SaveContext &save, RowValues &values)
{
    // An exact volume from objem is stored in objemMin, following the same rule as the nutrients.
    exactOrInterval(save, values, u"objem", QStringLiteral("objemMin"), QStringLiteral("objemMax"));
}

}  // namespace editor::norms
