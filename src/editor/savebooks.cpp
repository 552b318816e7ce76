// The save steps of the reference books (savebooks.h).

#include "editor/savebooks.h"

#include "core/dbhelpers.h"
#include "costing/seasonal.h"
#include "lists/plandaytools.h"
#include "platform/prompts.h"

namespace editor::books {

namespace {

// The program's source chooser: a list box of the consumer types on
// allowance by short name (the new type is not written yet). With none to
// offer there is nothing to choose, which counts as nothing chosen.
int pickSourceConsumerType(dao::Database &db)
{
    // The two lists are filled side by side, so the position picked in the box is also the
    // position of the id. Adding to one without the other would copy from the wrong type.
    QStringList names;
    QList<int> ids;
    dao::Recordset rs =
        db.snapshot(QStringLiteral("SELECT id, shname FROM type_eating WHERE status <> 0 ORDER BY shname"));
    for (; !rs.eof(); rs.moveNext()) {
        ids << rs.value(0).toInt();
        names << rs.value(1).toString();
    }
    if (names.isEmpty())
        return 0;
    const prompts::ChoiceResult chosen =
        prompts::chooseItem(QStringLiteral("Выберите тип довольствующегося:"),
                            QStringLiteral("Добавление (копирование) типа довольствующихся"), names);
    if (!chosen.accepted)
        return PickCancelled;
    // An accepted box with no usable position gives 0, which the asking code answers with a
    // warning, while PickCancelled stops the save silently.
    return chosen.index >= 0 && chosen.index < ids.size() ? ids.at(chosen.index) : 0;
}

// Consumer types a new one may copy from: the source chooser.
ConsumerTypePicker &picker()
{
    // Built on the first call and returned by reference, so setConsumerTypePicker can assign
    // straight into it and later saves use the new chooser.
    static ConsumerTypePicker p = pickSourceConsumerType;
    return p;
}


}  // namespace

// The number is optional: a blank field passes, and so does a form without the field (negative
// index). A filled one needs at least 10 characters, so 9 are refused and 12 pass.
bool organisationRules(SaveContext &save)
{
    const int i = save.field(u"inn");
    if (i >= 0 && !save.trimmed(i).isEmpty() && save.text(i).size() < 10)
        return save.refuseAt(QStringLiteral("Введите 10 цифр в поле \"ИНН\"."), i);
    return true;
}

SaveResult unitChecks(SaveContext &save)
{
    // The leading "0" makes an empty field read as "0", so it is refused like a typed zero, and
    // ".5" reads as 0.5.
    if (dao::readLeadingDecimal(QStringLiteral("0") + save.text(u"koef")) == 0)
        return passed(save.refuse(QStringLiteral("Внимание! Введите ненулевой коэффициент пересчета!"), u"koef"));
    return SaveResult::Saved;
}

// One currency is the main one: the one made main leaves the others.
void keepOneMainCurrency(SaveContext &save)
{
    // An unticked box changes nothing here; a table left without a main currency is dealt with by
    // mainCurrencyKept.
    if (save.checked(u"status"))
        save.db.execute(QStringLiteral("update valuta set status = 0 where IDVAL <> ?"), {save.ownId});
}

// Without a main currency the first one is.
void mainCurrencyKept(SaveContext &save)
{
    // A ticked box is stored as -1 by fieldValues, hence the value looked for. The fallback is the
    // row whose key is 1, not the first by name or order.
    if (save.count(QStringLiteral("select IDVAL from valuta where status = -1")) == 0)
        save.db.execute(QStringLiteral("update valuta set status = -1 where IDVAL = 1"));
}

// Vitamin fields are skipped by fieldValues, so prepareRow never tests them against a column. This
// does it against the table they really go to, before the transaction opens; otherwise a bad value
// would only show up while writing.
bool productVitaminsStorable(SaveContext &save)
{
    const FieldDescriptors &d = save.m.descriptors();
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).isVitamin() && !save.storable(i, QStringLiteral("vitamin_quantity"), QStringLiteral("quantity")))
            return false;
    return true;
}

// The table and quantity column must stay the ones productVitaminsStorable tests, or values would
// be checked against one column and written to another.
void productVitamins(SaveContext &save)
{
    vitaminRows(save, QStringLiteral("vitamin_quantity"), QStringLiteral("id_product"), QStringLiteral("quantity"), true);
}

// Corrects instead of refusing, so it returns true in either case. The new text goes into the
// model, where fieldValues later reads it: "B.1" is stored as "B_1".
bool vitaminRules(SaveContext &save)
{
    const int i = save.field(u"shname");
    if (i >= 0 && save.text(i).contains(QLatin1Char('.'))) {
        prompts::information(QStringLiteral("В кратком наименовании витамина обнаружены недопустимые символы. "
                                            "Программа автоматически заменит их на символ \"_\"."));
        save.m.setText(i, QString(save.text(i)).replace(QLatin1Char('.'), QLatin1Char('_')));
    }
    return true;
}

SaveResult vitaminContentChecks(SaveContext &save)
{
    // A product may hold a vitamin once. The row's own key is left out, so changing only the
    // quantity of an existing pair does not find itself.
    if (save.count(QStringLiteral("select id from vitamin_quantity where id_product = ? and id_vitamin = ? and id <> ?"),
                   {save.id(u"id_product"), save.id(u"id_vitamin"), save.ownId})
        > 0)
        return passed(save.refuse(QStringLiteral("На продукт ") + quoted(save.listText(u"id_product"))
                                  + QStringLiteral(" уже добавлен витамин ") + quoted(save.listText(u"id_vitamin"))
                                  + QLatin1Char('.')));
    return SaveResult::Saved;
}

// The total of a journal line is its consumers times the grams of one.
bool vitaminJournalRules(SaveContext &save)
{
    const int total = save.field(u"qv");
    // The total is filled in only when all three fields are on the form. It is rounded to three
    // decimals with ties going to the even digit: 5 × 0.0125 = 0.0625 becomes 0.062. Whatever
    // stood in the total is overwritten.
    if (save.field(u"quantity_eatings") >= 0 && save.field(u"quantity_vita") >= 0 && total >= 0) {
        const double v = dao::roundHalfEven(save.number(u"quantity_eatings") * save.number(u"quantity_vita"), 3);
        save.m.setText(total, dao::numberText(v));
    }
    return true;
}

// A vitamin chosen past the list of the vitamins is a preparation of its own.
bool vitaminJournalFieldValue(SaveContext &save, int i, RowValues &values)
{
    // False leaves the field to the default handling in fieldValues; true means the value is
    // already put and the default is skipped.
    if (save.name(i) != u"id_vitamin")
        return false;
    // Relies on the list showing the vitamins first and the preparations after them. With 13
    // vitamins, positions 0 to 12 are vitamins and 13 is the first preparation. A different list
    // order or a filtered list would break the test below.
    const int vitaminCount = save.count(QStringLiteral("select id from vitamin"));
    values.put(save.m.descriptors().at(i).column, save.id(i));
    if (save.chosen(i) && save.f(i).currentIndex > vitaminCount - 1)
        values.put(QStringLiteral("pro"), -1);
    return true;
}

// validateFields asks this for new rows only, so there is no own row to leave out. The pair is
// what must be unique: one substitute may serve several products, and other fields report no
// duplicates.
int substituteDuplicates(SaveContext &save, int i)
{
    if (save.name(i) != u"id_product_replace")
        return 0;
    return save.count(QStringLiteral("select id from replace where id_product_replace = ? and id_product = ?"),
                      {save.id(u"id_product_replace"), save.id(u"id_product")});
}

SaveResult substituteChecks(SaveContext &save)
{
    if (save.id(u"id_product") == save.id(u"id_product_replace"))
        return passed(save.refuse(QStringLiteral("Продукт и продукт-заменитель совпадают. Измените выбранные значения."),
                                  u"id_product_replace"));
    return SaveResult::Saved;
}

bool checkSeasonPeriod(SaveContext &save)
{
    dao::Recordset rs = save.db.snapshot(QStringLiteral("select day_n, mes_n, day_o, mes_o from sezon where id_product = ? "
                                                        "and idsez <> ?"),
                                         {save.id(u"id_product"), save.ownId});
    // Both periods are built in the column order of the select above; changing one order means
    // changing the other.
    const costing::SeasonPeriod period{save.id(u"day_n"), save.id(u"mes_n"), save.id(u"day_o"), save.id(u"mes_o")};
    for (; !rs.eof(); rs.moveNext()) {
        // A null would read as 0 and make a period with day or month 0, so incomplete stored rows
        // are not compared.
        if (rs.value(0).isNull() || rs.value(1).isNull() || rs.value(2).isNull() || rs.value(3).isNull())
            continue;
        const costing::SeasonPeriod stored{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toInt(),
                                           rs.value(3).toInt()};
        if (costing::seasonPeriodsMeet(period, stored))
            return save.refuse(QStringLiteral("Для продукта ") + quoted(save.text(u"id_product"))
                                   + QStringLiteral(" в выбранный период уже введено значение процента потерь. Выберите другой период."),
                               u"day_n");
    }
    return true;
}

bool fixedPlanCostRules(SaveContext &save)
{
    // Only a new row is tested for a date already taken; an edited one passes without a query.
    if (!save.isNew)
        return true;
    const QDate d = save.date(u"pldate");
    // The first ten characters are the date part, so a stored value that also carries a time still
    // matches the ISO date.
    if (save.count(QStringLiteral("select pldate from PLSTOIM where id_type_eating = ? and substr(pldate, 1, 10) = ?"),
                   {save.id(u"id_type_eating"), d.toString(Qt::ISODate)})
        > 0)
        return save.refuse(QStringLiteral("Плановая стоимость на дату ") + dayText(d)
                               + QStringLiteral(" уже введена. Измените значение даты."),
                           u"pldate");
    return true;
}

// A consumer type counted in day menus keeps its menu type.
bool consumerTypeRules(SaveContext &save)
{
    if (save.isNew)
        return true;
    const QVariant stored = save.lookup(QStringLiteral("select id_type_menu from type_eating where id = ?"), {save.rowId});
    // The day menus are searched only when the menu type really differs from the stored one, so
    // other fields of a type in use can still be edited.
    if (stored.isValid() && dao::numberValue(stored) != save.id(u"id_type_menu")
        && save.count(QStringLiteral("select id_type_eating from quantity_eating where id_type_eating = ?"), {save.rowId}) > 0)
        return save.refuse(QStringLiteral("Невозможно изменить поле \"Тип меню\", так как тип довольствующихся ")
                               + quoted(save.text(u"shname")) + QStringLiteral(" используется в документах меню на день."),
                           u"id_type_menu");
    return true;
}

// Only asks, and leaves the answers in save.answers for copiesForNewConsumerType, since nothing
// may be asked once the transaction is open. False stops the whole save, not just the copying.
bool askCopiesForNewConsumerType(SaveContext &save)
{
    if (!save.isNew)
        return true;
    // A row made as a copy already has its source, the row it was copied from, so the chooser
    // never appears for it.
    int source = save.copy ? save.rowId : 0;
    bool sourceChosen = save.copy;
    auto choose = [&]() -> bool {
        // Outputs and norms share one source: the user picks at most once, and the second question
        // reuses the first pick.
        if (sourceChosen)
            return true;
        const int picked = picker() ? picker()(save.db) : PickCancelled;
        if (picked == PickCancelled)
            return false;
        if (picked <= 0) {
            prompts::warning(QStringLiteral("Не был выбран тип довольствующихся. Добаление(копирование) невозможно."));
            return false;
        }
        source = picked;
        sourceChosen = true;
        return true;
    };
    const QString normQuestion = QStringLiteral(
        "Добавить (скопировать) нормы питания и физиологические нормы, суммарные объемы блюд для нового типа "
        "довольствующихся в справочники \"Нормы питания\", \"Суммарные объемы блюд\" и \"Физиологические нормы\"?");
    // Without outputs to offer, or once they are copied, the norms are
    // offered only while another type is on allowance to copy them from.
    bool askNorms = true;
    QString prefix;
    const bool outputsOffered = save.count(QStringLiteral("select id from output")) > 0;
    if (outputsOffered
        && prompts::yesNo(QStringLiteral("Скопировать выходы для нового типа довольствующихся в справочник \"Выходы блюд\"?"),
                          prompts::Icon::Question)) {
        if (!choose())
            return false;
        prefix = QStringLiteral("Выходы добавлены (скопированы). ");
        save.answers.copyOutputs = true;
    }
    // After a declined outputs question this count is skipped and the norms are offered as well.
    if (!outputsOffered || save.answers.copyOutputs)
        askNorms = save.count(QStringLiteral("select id from type_eating where status <> 0")) > 0;
    if (askNorms && prompts::yesNo(prefix + normQuestion, prompts::Icon::Question)) {
        if (!choose())
            return false;
        save.answers.copyNorms = true;
    }
    // Stays 0 when both offers were declined; neither copy flag is set then, so the source is not
    // used.
    save.answers.copySource = source;
    return true;
}

// Needs the key of the inserted row, so it must run after storeRow has set savedId. It writes
// inside the save's transaction: a failure in any copy also undoes the new type.
void copiesForNewConsumerType(SaveContext &save)
{
    if (!save.isNew)
        return;
    const int newType = save.savedId;
    const int source = save.answers.copySource;
    const QString shortName = save.text(u"shname");
    // Nothing of an earlier type with this key may survive.
    lists::ClearConsumerTypeData(save.db, newType);
    if (save.answers.copyOutputs)
        save.db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                       "select id_card_recipe, ?, output1, output2, output3 from output "
                                       "where id_type_eating = ? order by id"),
                        {newType, source});
    // This one answer covers the food norms, the dish volumes and the physiological norms;
    // declining it skips all three.
    if (!save.answers.copyNorms)
        return;

    // Tests the whole table, not the source's share: a source without norms copies nothing and
    // leaves no note here. The volumes and physiological norms below are still tried.
    if (save.count(QStringLiteral("select id from norms")) == 0) {
        save.note(QStringLiteral("Добавление (копирование) норм питания для нового типа довольствующихся ")
                  + QLatin1Char('"') + shortName + QLatin1Char('"')
                  + QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике "
                                   "\"Нормы питания\" вручную."));
    } else {
        dao::Recordset norms = save.db.snapshot(QStringLiteral("select id, norm, id_product, gname from norms where "
                                                               "id_type_eating = ? order by id"),
                                                {source});
        // Copied row by row because the points of each norm must refer to the new norm's key. If
        // norm 12 has three points and its copy gets key 40, three points are added with id_norms
        // 40.
        for (; !norms.eof(); norms.moveNext()) {
            save.db.execute(QStringLiteral("insert into norms (norm, id_product, gname, id_type_eating) values (?, ?, ?, ?)"),
                            {norms.value(1), norms.value(2), norms.value(3), newType});
            const qlonglong newNorm = save.db.lastInsertId();
            save.db.execute(QStringLiteral("insert into norms_point (id_eating, kol, id_norms) select id_eating, kol, ? "
                                           "from norms_point where id_norms = ? order by IDNP"),
                            {newNorm, norms.value(0)});
        }
    }
    // Volumes have no dependent rows to copy here, so a single statement is enough.
    save.db.execute(QStringLiteral("insert into SOBBLUD (id_type_eating, id_eating, objemMin, objemMax, status) "
                                   "select ?, id_eating, objemMin, objemMax, status from SOBBLUD where id_type_eating = ? "
                                   "order by idso"),
                    {newType, source});
    // Leaves before the closing note, so completion is not reported; what was copied above stays.
    if (save.count(QStringLiteral("select idf from fnorms")) == 0) {
        save.note(QStringLiteral("Добавление (копирование) физиологических норм для нового типа довольствующихся ")
                  + QLatin1Char('"') + shortName + QLatin1Char('"')
                  + QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике "
                                   "\"Физиологические нормы\" вручную."));
        return;
    }
    // Every physiological norm with all its vitamin norms.
    dao::Recordset fn = save.db.snapshot(QStringLiteral("select idf from fnorms where id_type_eating = ? order by idf"), {source});
    for (; !fn.eof(); fn.moveNext()) {
        save.db.execute(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, "
                                       "nC, nFe) select ?, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, nC, nFe "
                                       "from fnorms where idf = ?"),
                        {newType, fn.value(0)});
        // Must be read before the next insert, which would replace it with the key of a vitamin
        // row.
        const qlonglong newIdf = save.db.lastInsertId();
        save.db.execute(QStringLiteral("insert into fnorms_vit (idf, kol, id_vitamin) select ?, kol, id_vitamin from fnorms_vit "
                                       "where idf = ? order by idfv"),
                        {newIdf, fn.value(0)});
    }
    // Only queued here and shown by afterCommit, so a save that is rolled back never reports the
    // copying as done.
    save.note(QStringLiteral("Добавление (копирование) физиологических норм и норм питания для нового типа "
                             "довольствующихся ")
              + QLatin1Char('"') + shortName + QLatin1Char('"')
              + QStringLiteral(" завершено. При необходимости отредактируйте данные в справочниках \"Нормы "
                               "питания\", \"Суммарные объемы блюд\" и \"Физиологические нормы\"."));
}

}  // namespace editor::books

namespace editor {

void setConsumerTypePicker(ConsumerTypePicker pick)
{
    // An empty function must not be stored: askCopiesForNewConsumerType would take it as a
    // cancelled choice and stop the save.
    books::picker() = pick ? std::move(pick) : ConsumerTypePicker(books::pickSourceConsumerType);
}

}  // namespace editor
