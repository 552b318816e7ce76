// Saving the row editor's row: the sequence of a save, writing the row and
// the writes that follow it, and the hand-back to the opener.

#include "editor/rowsave.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/rounding.h"
#include "costing/composition.h"
#include "costing/costingoptions.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "editor/saverun.h"
#include "lists/listcommands.h"
#include "lists/plandaytools.h"
#include "platform/prompts.h"
#include "core/codes.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <cmath>

namespace editor {

namespace kind = core::kind;

namespace {

const QString &lockMessage()
{
    static const QString text = QStringLiteral(
        "Извините, но эта строка (или соседняя строка) данного справочника редактируется другим пользователем. "
        "Одновременное внесение изменений несколькими пользователями в одну строку может привести к порче данных. "
        "Попробуйте отредактировать строку в другое время. Сейчас возможен только просмотр.");
    return text;
}

QString saveErrorMessage(const dao::Error &e)
{
    return core::saveFailureText(QStringLiteral("справочнике"), e);
}

// The row of a store that failed: what the user is shown before the save stops.
struct StoreFailed {
    dao::Error error;
};

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The program's source chooser: a list box of the consumer types on
// allowance by short name (the new type is not written yet). With none to
// offer there is nothing to choose, which counts as nothing chosen.
int pickSourceConsumerType(dao::Database &db)
{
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
    return chosen.index >= 0 && chosen.index < ids.size() ? ids.at(chosen.index) : 0;
}

// Consumer types a new one may copy from: the source chooser.
ConsumerTypePicker &picker()
{
    static ConsumerTypePicker p = pickSourceConsumerType;
    return p;
}

}  // namespace

void setConsumerTypePicker(ConsumerTypePicker pick)
{
    picker() = pick ? std::move(pick) : ConsumerTypePicker(pickSourceConsumerType);
}

SaveRun::SaveRun(dao::Database &database, RowEditorModel &model, const core::ProgramOptions &options)
    : db(database), m(model), opt(options), ctx(model.context())
{
    k = ctx.kind;
    copy = ctx.copyFlag;
    rowId = ctx.currentRowId;
    isNew = rowId == 0 || copy;
    ownId = copy ? 0 : rowId;
    // The kind's steps come with its field set; a kind without any saves
    // its row as every kind does.
    static const KindSaveSteps none;
    m_steps = model.saveSteps() ? model.saveSteps() : &none;
}

// --- The sequence ---------------------------------------------------------------------------

SaveResult SaveRun::check()
{
    const KindSaveSteps &s = steps();
    if (s.prepare)
        (this->*s.prepare)();
    // A text typed into a list that begins one of its items chooses that item.
    for (int i = 0; i < m.fieldCount(); ++i) {
        if (m.descriptors().at(i).controlKind != control::Lookup || f(i).currentIndex >= 0 || f(i).text.isEmpty())
            continue;
        const QList<core::ComboItem> &items = f(i).items;
        for (int p = 0; p < items.size(); ++p)
            if (items.at(p).text.startsWith(f(i).text, Qt::CaseInsensitive)) {
                m.setCurrentIndex(i, p);
                break;
            }
    }
    // The edited row must still be there to be written.
    if (s.writes == SaveWrites::TableRow && rowId != 0 && !copy) {
        const int tk = editedTableKind(k);
        const QString table = core::TableNames(tk);
        if (!table.isEmpty()
            && count(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quotedName(table), quotedName(core::IdFields(tk))),
                     {rowId})
                   == 0) {
            prompts::warning(lockMessage());
            m.setViewOnly(true);
            return SaveResult::Refused;
        }
    }
    if (s.tableRules && !(this->*s.tableRules)())
        return SaveResult::Refused;
    if (s.writes == SaveWrites::CategoryOutputs)
        return checkOutputsByCategory();
    // OK on a new row the user left untouched appends nothing and closes the
    // editor: the table's own checks above have run and may have refused,
    // but the fields are not checked, no row is written and nothing follows
    // for a row that does not exist.
    if (isNew && s.writes == SaveWrites::TableRow && !m.isModified()) {
        m_back.currentRowId = 0;
        return SaveResult::Saved;
    }
    modified = m.isModified() && s.checksEdits;
    if (modified) {
        if (!validateFields())
            return SaveResult::Refused;
        if (s.kindChecks) {
            const SaveResult r = (this->*s.kindChecks)();
            if (r != SaveResult::Saved)
                return r;
        }
    }
    if (s.writes != SaveWrites::RequirementCell && !checkWritePath())
        return SaveResult::Refused;
    if (s.askAfterChecks)
        (this->*s.askAfterChecks)();
    m_writes = true;
    return SaveResult::Saved;
}

void SaveRun::write()
{
    if (!m_writes)
        return;
    const KindSaveSteps &s = steps();
    if (s.writes == SaveWrites::CategoryOutputs) {
        outputsByCategory();
        return;
    }
    for (const auto &w : m_checkWrites)
        w();
    if (s.writes == SaveWrites::RequirementCell) {
        if (modified && s.writeCell)
            (this->*s.writeCell)();
    } else {
        writePath();
    }
    if (s.afterRow)
        (this->*s.afterRow)();
}

void SaveRun::afterCommit()
{
    for (const Note &n : std::as_const(m_notes))
        prompts::message(n.text, n.icon);
    m_notes.clear();
    if (m_writes && steps().afterCommit)
        (this->*steps().afterCommit)();
}

void SaveRun::kindHandBack(EditorResult &result) const
{
    const KindSaveSteps &s = steps();
    auto hand = [this](const QString &name, int *target) {
        if (!name.isEmpty() && chosen(name))
            *target = id(name);
    };
    hand(s.handsFirstMaster, &result.editorParentId2);
    hand(s.handsDay, &result.parentRowId);
    hand(s.handsMaster, &result.cardId);
    if (s.handBack)
        (this->*s.handBack)(result);
    // Said once the conversion is committed, after the list has followed.
    if (m_planConversion)
        result.statusText = QStringLiteral("Преобразование плана-меню успешно выполненно.");
}

void SaveRun::note(const QString &text, prompts::Icon icon)
{
    m_notes.append({text, icon});
}

// --- Writing the row ------------------------------------------------------------------------

bool SaveRun::checkWritePath()
{
    if (!modified)
        return true;
    const KindSaveSteps &s = steps();
    if (s.rowChecks && !(this->*s.rowChecks)())
        return false;
    if (s.writes == SaveWrites::TableRow && !prepareRow(fieldValues()))
        return false;
    return !s.askWithRow || (this->*s.askWithRow)();
}

void SaveRun::writePath()
{
    const KindSaveSteps &s = steps();
    if (modified) {
        if (s.beforeRow)
            (this->*s.beforeRow)();
        if (s.writes == SaveWrites::TableRow)
            storeRow();
        if (s.withRow)
            (this->*s.withRow)();
    }
    // Where the opener's list goes back to.
    if (!s.openerParent.isEmpty() && chosen(s.openerParent))
        m_back.editorParentId = id(s.openerParent);
    if (modified && isNew && savedId > 0)
        m_back.currentRowId = savedId;
    if (!isNew)
        savedId = rowId;
}

void RowValues::put(const QString &column, const QVariant &value)
{
    for (auto &p : m_values)
        if (p.first.compare(column, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_values.append({column, value});
}

namespace {

QVariant textValue(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

}  // namespace

RowValues SaveRun::fieldValues()
{
    RowValues out;
    const KindSaveSteps &s = steps();
    // The values no control holds.
    if (isNew && s.newRowValues)
        (this->*s.newRowValues)(out);

    const FieldDescriptors &d = m.descriptors();
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        const QString &col = fd.column;
        if (col.isEmpty() || fd.isVitamin())
            continue;
        if (s.fieldValue && (this->*s.fieldValue)(i, out))
            continue;
        switch (fd.controlKind) {
        case control::Text: out.put(col, textValue(text(i))); break;
        case control::Lookup: out.put(col, id(i)); break;
        case control::Check: out.put(col, checked(i) ? -1 : 0); break;
        case control::Date: out.put(col, f(i).date.isValid() ? QVariant(f(i).date.toString(Qt::ISODate)) : QVariant()); break;
        case control::Memo:
        case control::Suggest:
        case control::SpinNumber: out.put(col, textValue(text(i))); break;
        case control::Time: out.put(col, f(i).time.isValid() ? QVariant(f(i).time.toString(QStringLiteral("HH:mm:ss"))) : QVariant()); break;
        default: break;
        }
    }
    if (s.rowValues)
        (this->*s.rowValues)(out);
    return out;
}

// --- The row's values of the kinds ----------------------------------------------------------

// A receipt's lot is not an opening lot: its status says so from the start.
void SaveRun::stockLotValues(RowValues &values)
{
    const int doc = ctx.currentDocumentId;
    if (doc != 0) {
        values.put(QStringLiteral("id_receipt"), doc);
        values.put(QStringLiteral("status"), 0);
    } else {
        values.put(QStringLiteral("status"), -1);
    }
}

void SaveRun::receiptLineValues(RowValues &values)
{
    if (const int doc = ctx.currentDocumentId; doc != 0) {
        values.put(QStringLiteral("id_receipt"), doc);
        values.put(QStringLiteral("status"), 0);
    }
}

void SaveRun::normLineValues(RowValues &values)
{
    values.put(QStringLiteral("id_norms"), ctx.currentDocumentId);
}

void SaveRun::expenseLineValues(RowValues &values)
{
    values.put(QStringLiteral("id_expence_docum"), ctx.currentDocumentId);
}

void SaveRun::orderLineValues(RowValues &values)
{
    values.put(QStringLiteral("id_orders"), ctx.currentDocumentId);
}

void SaveRun::writeOffLineValues(RowValues &values)
{
    values.put(QStringLiteral("id_spisanie"), ctx.currentDocumentId);
}

void SaveRun::menuTypeValues(RowValues &values)
{
    values.put(QStringLiteral("alldays"), -1);
}

void SaveRun::dayMenuValues(RowValues &values)
{
    values.put(QStringLiteral("id_day_menu"), ctx.dayMenuId);
}

// A lot's sum is the quantity times the price: it is not stored from its box.
bool SaveRun::lotFieldValue(int i, RowValues &)
{
    return name(i) == u"sum";
}

// An order line keeps the quantity ordered beside the quantity.
bool SaveRun::orderFieldValue(int i, RowValues &values)
{
    const QString n = name(i);
    if (n == u"sum")
        return true;
    if (n == u"quantity") {
        const QString &col = m.descriptors().at(i).column;
        values.put(col, textValue(text(i)));
        values.put(col + QLatin1Char('1'), textValue(text(i)));
        return true;
    }
    return false;
}

bool SaveRun::recipeFieldValue(int i, RowValues &values)
{
    const QString n = name(i);
    const QString &col = m.descriptors().at(i).column;
    if (n == u"brutto" || n == u"netto") {
        // Weights typed for another dish weight are kept per 100 g.
        const QString typed = trimmed(i);
        const QString dishWeight = trimmed(u"vih_kol");
        const double weight = dao::readLeadingDecimal(dishWeight);
        if (dishWeight == QLatin1String("100") || weight <= 0) {
            values.put(col, textValue(typed));
            return true;
        }
        double v = 0;
        if (dao::parseNumber(typed, &v)) {
            double r = dao::roundHalfEven(v * 100 / weight, 2);
            if (r == 0)
                r = dao::roundHalfEven(v * 100 / weight, 4);
            values.put(col, r);
        }
        values.put(col + QLatin1Char('2'), textValue(typed));
        return true;
    }
    if (n == u"item") {
        // The line's product, nested dish or comment.
        if (m.isCommentLine()) {
            values.put(QStringLiteral("comment"), text(i));
            values.put(QStringLiteral("id_product"), 0);
        } else if (chosen(i)) {
            values.put(QStringLiteral("id_product"), id(i));
            values.put(QStringLiteral("comment"), QString());
        } else {
            values.put(QStringLiteral("id_product"), 0);
        }
        return true;
    }
    return false;
}

// The consumer type and its count are stored with the counts of the day,
// and a day grouped by categories stores no meal.
bool SaveRun::dayMenuFieldValue(int i, RowValues &)
{
    const QString n = name(i);
    return n == u"quantity" || n == u"id_type_eating"
           || (n == u"id_eating" && ctx.menuGrouping == core::grouping::ByCategories);
}

// A norm's group is stored by its name.
bool SaveRun::normFieldValue(int i, RowValues &values)
{
    if (name(i) != u"gname")
        return false;
    values.put(m.descriptors().at(i).column, chosen(i) ? QVariant(listText(i)) : QVariant(0));
    return true;
}

// A vitamin chosen past the list of the vitamins is a preparation of its own.
bool SaveRun::vitaminJournalFieldValue(int i, RowValues &values)
{
    if (name(i) != u"id_vitamin")
        return false;
    const int vitaminCount = count(QStringLiteral("select id from vitamin"));
    values.put(m.descriptors().at(i).column, id(i));
    if (chosen(i) && f(i).currentIndex > vitaminCount - 1)
        values.put(QStringLiteral("pro"), -1);
    return true;
}

namespace {

// An exact value or an interval, written into the same columns: the status
// says which, the first column holds the exact value or the least one.
void exactOrInterval(const SaveRun &run, RowValues &values, QStringView exactBox, const QString &least,
                     const QString &most)
{
    if (run.checked(u"exact")) {
        values.put(QStringLiteral("status"), 0);
        values.put(least, run.text(exactBox));
    } else {
        values.put(QStringLiteral("status"), -1);
        values.put(least, run.text(least));
        values.put(most, run.text(most));
    }
}

}  // namespace

void SaveRun::nutrientValues(RowValues &values)
{
    exactOrInterval(*this, values, u"proz", QStringLiteral("proz1"), QStringLiteral("proz2"));
}

void SaveRun::dishVolumeValues(RowValues &values)
{
    exactOrInterval(*this, values, u"objem", QStringLiteral("objemMin"), QStringLiteral("objemMax"));
}

// --- Fields by name -------------------------------------------------------------------------

int SaveRun::field(QStringView n) const
{
    return m.fieldIndex(n);
}

QString SaveRun::name(int i) const
{
    return has(i) ? m.descriptors().at(i).name : QString();
}

bool SaveRun::prepareRow(const RowValues &values)
{
    const int tk = editedTableKind(k);
    const QString table = db.tableNameAsStored(core::TableNames(tk));
    const QString key = core::IdFields(tk);
    m_rowColumns.clear();
    m_rowValues.clear();
    for (const auto &[column, value] : values.list()) {
        const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
        if (!def || column.compare(key, Qt::CaseInsensitive) == 0)
            continue;  // not a field of the table: nothing to store
        QVariant converted;
        if (!columnValue(*def, value, &converted)) {
            // A value the field cannot take is refused by the field's name.
            const int field = fieldOfColumn(column);
            refuseAt(incorrectValueText(value.toString().trimmed(), field >= 0 ? fieldName(field) : def->name), field,
                     true);
            return false;
        }
        m_rowColumns << def->name;
        m_rowValues << converted;
    }
    return true;
}

void SaveRun::storeRow()
{
    const int tk = editedTableKind(k);
    const QString table = db.tableNameAsStored(core::TableNames(tk));
    const QString key = core::IdFields(tk);
    const QStringList &columns = m_rowColumns;
    QVariantList params = m_rowValues;
    try {
        if (isNew) {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            db.execute(columns.isEmpty()
                           ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(table))
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quotedName(table),
                                      [&] {
                                          QStringList q;
                                          for (const QString &c : columns)
                                              q << quotedName(c);
                                          return q.join(QStringLiteral(", "));
                                      }(),
                                      marks.join(QStringLiteral(", "))),
                       params);
            savedId = int(db.lastInsertId());
        } else if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns)
                sets << quotedName(c) + QStringLiteral(" = ?");
            params << rowId;
            db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(quotedName(table), sets.join(QStringLiteral(", ")), quotedName(key)),
                       params);
            if (db.changes() == 0)
                throw dao::Error(QStringLiteral("Строка не найдена."));
            savedId = rowId;
        }
    } catch (const dao::Error &e) {
        throw StoreFailed{e};
    }
}

int SaveRun::fieldOfColumn(const QString &column) const
{
    const FieldDescriptors &d = m.descriptors();
    // Of two boxes for one column (an exact value or an interval) the one in use.
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).column.compare(column, Qt::CaseInsensitive) == 0 && f(i).enabled)
            return i;
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    // A second column written from one field ("brutto2", "quantity1").
    for (int i = 0; i < d.size(); ++i)
        if (!d.at(i).column.isEmpty() && column.startsWith(d.at(i).column, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString SaveRun::fieldName(int i) const
{
    // A box without a label of its own sits beside the option it belongs to.
    const FieldDescriptors &d = m.descriptors();
    for (int j = i; j >= 0; --j)
        if (!d.at(j).caption.isEmpty())
            return d.at(j).caption;
    return QString();
}

// --- Copies for a new consumer type ---------------------------------------------------------

bool SaveRun::askCopiesForNewConsumerType()
{
    if (!isNew)
        return true;
    int source = copy ? rowId : 0;
    bool sourceChosen = copy;
    auto choose = [&]() -> bool {
        if (sourceChosen)
            return true;
        const int picked = picker() ? picker()(db) : PickCancelled;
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
    const bool outputsOffered = count(QStringLiteral("select id from output")) > 0;
    if (outputsOffered
        && prompts::yesNo(QStringLiteral("Скопировать выходы для нового типа довольствующихся в справочник \"Выходы блюд\"?"),
                          prompts::Icon::Question)) {
        if (!choose())
            return false;
        prefix = QStringLiteral("Выходы добавлены (скопированы). ");
        m_copies.outputs = true;
    }
    if (!outputsOffered || m_copies.outputs)
        askNorms = count(QStringLiteral("select id from type_eating where status <> 0")) > 0;
    if (askNorms && prompts::yesNo(prefix + normQuestion, prompts::Icon::Question)) {
        if (!choose())
            return false;
        m_copies.norms = true;
    }
    m_copies.source = source;
    return true;
}

void SaveRun::copiesForNewConsumerType()
{
    if (!isNew)
        return;
    const int newType = savedId;
    const int source = m_copies.source;
    const QString shortName = text(u"shname");
    // Nothing of an earlier type with this key may survive.
    lists::ClearConsumerTypeData(db, newType);
    if (m_copies.outputs)
        db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                  "select id_card_recipe, ?, output1, output2, output3 from output "
                                  "where id_type_eating = ? order by id"),
                   {newType, source});
    if (!m_copies.norms)
        return;

    if (count(QStringLiteral("select id from norms")) == 0) {
        note(QStringLiteral("Добавление (копирование) норм питания для нового типа довольствующихся ")
             + QLatin1Char('"') + shortName + QLatin1Char('"')
             + QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике "
                              "\"Нормы питания\" вручную."));
    } else {
        dao::Recordset norms = db.snapshot(QStringLiteral("select id, norm, id_product, gname from norms where "
                                                          "id_type_eating = ? order by id"),
                                           {source});
        for (; !norms.eof(); norms.moveNext()) {
            db.execute(QStringLiteral("insert into norms (norm, id_product, gname, id_type_eating) values (?, ?, ?, ?)"),
                       {norms.value(1), norms.value(2), norms.value(3), newType});
            const qlonglong newNorm = db.lastInsertId();
            db.execute(QStringLiteral("insert into norms_point (id_eating, kol, id_norms) select id_eating, kol, ? "
                                      "from norms_point where id_norms = ? order by IDNP"),
                       {newNorm, norms.value(0)});
        }
    }
    db.execute(QStringLiteral("insert into SOBBLUD (id_type_eating, id_eating, objemMin, objemMax, status) "
                              "select ?, id_eating, objemMin, objemMax, status from SOBBLUD where id_type_eating = ? "
                              "order by idso"),
               {newType, source});
    if (count(QStringLiteral("select idf from fnorms")) == 0) {
        note(QStringLiteral("Добавление (копирование) физиологических норм для нового типа довольствующихся ")
             + QLatin1Char('"') + shortName + QLatin1Char('"')
             + QStringLiteral(" не удалось. При необходимости отредактируйте данные в справочнике "
                              "\"Физиологические нормы\" вручную."));
        return;
    }
    // Every physiological norm with all its vitamin norms.
    dao::Recordset fn = db.snapshot(QStringLiteral("select idf from fnorms where id_type_eating = ? order by idf"), {source});
    for (; !fn.eof(); fn.moveNext()) {
        db.execute(QStringLiteral("insert into fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, "
                                  "nC, nFe) select ?, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, nC, nFe "
                                  "from fnorms where idf = ?"),
                   {newType, fn.value(0)});
        const qlonglong newIdf = db.lastInsertId();
        db.execute(QStringLiteral("insert into fnorms_vit (idf, kol, id_vitamin) select ?, kol, id_vitamin from fnorms_vit "
                                  "where idf = ? order by idfv"),
                   {newIdf, fn.value(0)});
    }
    note(QStringLiteral("Добавление (копирование) физиологических норм и норм питания для нового типа "
                        "довольствующихся ")
         + QLatin1Char('"') + shortName + QLatin1Char('"')
         + QStringLiteral(" завершено. При необходимости отредактируйте данные в справочниках \"Нормы "
                          "питания\", \"Суммарные объемы блюд\" и \"Физиологические нормы\"."));
}

// --- Follow-ups ------------------------------------------------------------------------------

// A variant line made a line of its own: the main one of the variants, or
// on its own. Asked of a row that will be there once written.
void SaveRun::askVariantLine()
{
    if ((rowId > 0 || modified) && !checked(u"isVariant") && m.loadedIsVariant()) {
        const QString what = m.isCardLine() ? QStringLiteral("вложенное блюдо") : QStringLiteral("продукт");
        m_variantMain = prompts::yesNo(QStringLiteral("Сделать ") + what
                                           + QStringLiteral(" основным для вариантов или отдельным? \"Да\" - основным, "
                                                            "\"Нет\" - отдельным."),
                                       prompts::Icon::Question);
    }
}

// Each vitamin the editor shows replaces its own row; the rows of vitamins
// it does not show stay. A new row that was never written has nothing to
// attach rows to.
void SaveRun::vitaminRows(const QString &table, const QString &owner, const QString &amount, bool emptyAsZero)
{
    const int saved = savedId;
    if (saved <= 0)
        return;
    const FieldDescriptors &d = m.descriptors();
    for (int i = 0; i < d.size(); ++i) {
        if (!d.at(i).isVitamin())
            continue;
        double v = 0;
        const QVariant value = dao::parseNumber(trimmed(i), &v) ? QVariant(v) : (emptyAsZero ? QVariant(0) : QVariant());
        const QVariant vitamin = lookup(QStringLiteral("select id from vitamin where shname = ?"),
                                        {d.at(i).vitaminShortName()});
        db.execute(QStringLiteral("delete from %1 where %2 = ? and id_vitamin = ?").arg(table, owner), {saved, vitamin});
        db.execute(QStringLiteral("insert into %1 (%2, %3, id_vitamin) values (?, ?, ?)").arg(table, owner, amount),
                   {saved, value, vitamin});
    }
}

void SaveRun::productVitamins()
{
    vitaminRows(QStringLiteral("vitamin_quantity"), QStringLiteral("id_product"), QStringLiteral("quantity"), true);
}

void SaveRun::physiologicalNormVitamins()
{
    vitaminRows(QStringLiteral("fnorms_vit"), QStringLiteral("idf"), QStringLiteral("kol"), false);
}

// The count of the line's consumer type, kept with the counts of the day.
void SaveRun::dayMenuQuantity()
{
    const int saved = savedId;
    if (saved <= 0 || !chosen(u"id_type_eating"))
        return;
    const int type = id(u"id_type_eating");
    const QVariant existing = lookup(QStringLiteral("select id from quantity_eating where id_day_menu_point = ? and "
                                                    "id_type_eating = ?"),
                                     {saved, type});
    double n = 0;
    const QVariant quantity = dao::parseNumber(trimmed(u"quantity"), &n) ? QVariant(n) : QVariant();
    if (existing.isValid())
        db.execute(QStringLiteral("update quantity_eating set quantity = coalesce(?, quantity) where id = ?"),
                   {quantity, existing});
    else
        db.execute(QStringLiteral("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                  "values (?, ?, ?)"),
                   {saved, type, quantity});
}

// Every dish has an output for every consumer type.
void SaveRun::outputsForEveryType()
{
    if (!chosen(u"id_card_recipe"))
        return;
    const int dish = id(u"id_card_recipe");
    dao::Recordset types = db.snapshot(QStringLiteral("select id from type_eating order by id"));
    const bool sourceExists =
        count(QStringLiteral("select id from output where id_type_eating = ?"), {id(u"id_type_eating")}) > 0;
    int copied = 0;
    for (; !types.eof(); types.moveNext()) {
        const int t = types.value(0).toInt();
        if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"), {dish, t}) > 0)
            continue;
        if (copied++ == 0)
            note(QStringLiteral("Вы добавили выход блюда ") + QLatin1Char('"') + listText(u"id_card_recipe") + QLatin1Char('"')
                     + QStringLiteral(". Для корректной работы программы необходимо ввести выходы для всех "
                                      "типов довольствующихся. Программа выполнит это автоматически, скопировав "
                                      "введенный Вами выход, и Вы затем сможете при необходимости "
                                      "отредактировать строки."),
                 prompts::Icon::Warning);
        m_back.currentRowId = 0;
        if (!sourceExists)
            continue;
        auto output = [this](QStringView name) {
            double v = 0;
            return dao::parseNumber(trimmed(name), &v) ? QVariant(v) : QVariant();
        };
        db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                  "values (?, ?, ?, ?, ?)"),
                   {dish, t, output(u"output1"), output(u"output2"), output(u"output3")});
    }
}

// A line made the main one of its variants, or separate, or a variant now.
void SaveRun::recipeVariants()
{
    const int saved = savedId;
    if (saved <= 0)
        return;
    const bool variantNow = checked(u"isVariant");
    const int main = m.loadedMainItemId();
    if (m_variantMain) {
        if (*m_variantMain) {
            db.execute(QStringLiteral("update recipes set isVariant = -1, id_maincard = ? where id = ?"), {saved, main});
            db.execute(QStringLiteral("update recipes set id_maincard = ? where id_maincard = ? and isvariant = -1"),
                       {saved, main});
        } else {
            db.execute(QStringLiteral("update recipes set id_maincard = 0 where id = ?"), {main});
        }
    } else if (variantNow && !m.loadedIsVariant()) {
        db.execute(QStringLiteral("update recipes set id_maincard = (select id_maincard from recipes where id = ?) "
                                  "where id_maincard = ? and id <> ?"),
                   {saved, saved, saved});
    }
}

// --- Outputs of a dish category --------------------------------------------------------------

SaveResult SaveRun::checkOutputsByCategory()
{
    if (text(u"namev").isEmpty()) {
        refuse(QStringLiteral("Необходимо обязательно заполнить категорию блюда."), u"namev");
        return SaveResult::Refused;
    }
    if (text(u"shnamev").isEmpty()) {
        refuse(QStringLiteral("Необходимо обязательно заполнить тип довольствующихся."), u"shnamev");
        return SaveResult::Refused;
    }
    if (!prompts::yesNo(QStringLiteral("Внимание! Будут изменены выходы для всех блюд категории \"") + text(u"namev")
                            + QStringLiteral("\" для типа довольствующегося \"") + text(u"shnamev")
                            + QStringLiteral("\". Отменить изменения невозможно! Продолжить?"),
                        prompts::Icon::Warning))
        return SaveResult::Saved;
    m_writes = true;
    return SaveResult::Saved;
}

void SaveRun::outputsByCategory()
{
    const QVariant o1 = number(u"output1"), o2 = number(u"output2"), o3 = number(u"output3");
    const int type = id(u"shnamev");
    dao::Recordset dishes = db.snapshot(QStringLiteral("select id from card_recipes where id_type_meal = ?"), {id(u"namev")});
    for (; !dishes.eof(); dishes.moveNext()) {
        const QVariant dish = dishes.value(0);
        const QVariant first = lookup(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? "
                                                     "order by id"),
                                      {dish, type});
        if (first.isValid())
            db.execute(QStringLiteral("update output set output1 = ?, output2 = ?, output3 = ? where id = ?"),
                       {o1, o2, o3, first});
        else
            db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                      "values (?, ?, ?, ?, ?)"),
                       {dish, type, o1, o2, o3});
    }
}

// --- Menu-requirement cells ------------------------------------------------------------------

namespace {

// The digits a product's quantities are rounded to: its rule less one, or
// the setting when it has none.
int productDigits(SaveRun &run, const QVariant &productId)
{
    const int rule = int(dao::readLeadingDecimal(QStringLiteral("0") + run.lookup(QStringLiteral("select rule_okr from products where "
                                                                                          "id = ?"),
                                                                           {productId})
                                                                     .toString()));
    return rule - 1 == -1 ? run.opt.roundingDigits : rule - 1;
}

}  // namespace

void SaveRun::requirementDishOutput()
{
    const QString n = trimmed(u"output");
    double output = 0;
    dao::parseNumber(n, &output);
    QString sql = QStringLiteral("select IDMP1, output, id_product, kol, kolv, kolN, kolNv from menutr_point1 "
                                 "where id_type_eating = ? and id_card = ?");
    QVariantList params{ctx.reqEditConsumerTypeId, ctx.reqEditCardId};
    if (ctx.reqEditMealId != 0) {
        sql += QStringLiteral(" and id_eating = ?");
        params << ctx.reqEditMealId;
    }
    sql += QStringLiteral(" and idm1 = ?");
    params << ctx.requirementWorkId;
    dao::Recordset rs = db.snapshot(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        const double old = dao::numberValue(rs.value(1));
        if (old == 0) {
            // No ratio from a line computed for no output: its quantities stay.
            db.execute(QStringLiteral("update menutr_point1 set output = ? where IDMP1 = ?"),
                       {n.isEmpty() ? QVariant() : QVariant(output), rs.value(0)});
            continue;
        }
        const double ratio = dao::roundHalfEven(output / old, 2);
        const int digits = productDigits(*this, rs.value(2));
        auto scaled = [&](int col) {
            return core::RoundAmount(dao::numberValue(rs.value(col)) * ratio, digits, opt.roundingDigits);
        };
        db.execute(QStringLiteral("update menutr_point1 set output = ?, kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                   {n.isEmpty() ? QVariant() : QVariant(output), scaled(3), scaled(4), scaled(5), scaled(6), rs.value(0)});
    }
}

void SaveRun::requirementProductLine()
{
    const bool byCategory = ctx.menuGrouping == core::grouping::ByCategories;
    QString where = QStringLiteral(" and m.id_card = ?");
    QVariantList params{ctx.reqEditCardId};
    if (!byCategory || (ctx.reqEditConsumerTypeId != 0 && ctx.reqEditMealId > 0)) {
        where += QStringLiteral(" and m.id_eating = ?");
        params << ctx.reqEditMealId;
    }
    where += QStringLiteral(" and m.id_product = ? and m.idm1 = ?");
    params << ctx.reqEditProductId << ctx.requirementWorkId;
    if (ctx.reqEditConsumerTypeId != 0) {
        const QVariant line = lookup(QStringLiteral("select m.IDMP1 from menutr_point1 as m where m.id_type_eating = ?")
                                         + where + QStringLiteral(" order by m.IDMP1"),
                                     QVariantList{ctx.reqEditConsumerTypeId} + params);
        if (line.isValid())
            db.execute(QStringLiteral("update menutr_point1 set kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                       {number(u"k"), number(u"kv"), number(u"n"), number(u"nv"), line});
        return;
    }
    // New totals for every consumer type, split in the shares the lines had.
    dao::Recordset rs = db.snapshot(
        QStringLiteral("select m.IDMP1, m.kol, m.kolv, m.kolNv, m.id_product, "
                       "(select e.koef from products as p, ed_izmer as e where p.id = m.id_product and e.id = p.id_ed_izmer) "
                       "from menutr_point1 as m where 1 = 1")
            + where + QStringLiteral(" order by m.IDMP1"),
        params);
    struct Line { QVariant id; double kol, kolv, kolNv; QVariant product, koef; };
    QList<Line> lines;
    double grossSum = 0, netSum = 0;
    for (; !rs.eof(); rs.moveNext()) {
        lines.append({rs.value(0), dao::numberValue(rs.value(1)), dao::numberValue(rs.value(2)), dao::numberValue(rs.value(3)),
                      rs.value(4), rs.value(5)});
        grossSum += lines.last().kolv;
        netSum += lines.last().kolNv;
    }
    const double gross = number(u"kv");
    const double net = number(u"nv");
    for (const Line &l : lines) {
        const double u = dao::numberValue(l.koef);
        const int eaters = l.kol != 0 ? int(dao::roundHalfEven(u * l.kolv / l.kol, 0)) : 0;
        if (eaters == 0)
            continue;  // no number of consumers to derive the quantities from
        const int d = productDigits(*this, l.product);
        const double grossShare = grossSum != 0 ? dao::roundHalfEven(l.kolv * 100 / grossSum, 5) : 0;
        const double netShare = netSum != 0 ? dao::roundHalfEven(l.kolNv * 100 / netSum, 5) : 0;
        const double g = core::RoundAmount(gross * grossShare / 100, d, opt.roundingDigits);
        const double n = core::RoundAmount(net * netShare / 100, d, opt.roundingDigits);
        db.execute(QStringLiteral("update menutr_point1 set kol = ?, kolv = ?, kolN = ?, kolNv = ? where IDMP1 = ?"),
                   {core::RoundAmount(u * g / eaters, d, opt.roundingDigits), g,
                    core::RoundAmount(u * n / eaters, d, opt.roundingDigits), n, l.id});
    }
}

// --- Print options, menu types and the main currency ----------------------------------------

// A menu type's changed status converts its plan-menu: said before the
// conversion is written.
void SaveRun::askPlanConversion()
{
    if (!menuStatusChanged)
        return;
    const int typeId = rowId;
    if (count(QStringLiteral("select plan_menu.id from plan_menu, days where plan_menu.id_day = days.id "
                             "and days.id_type_menu = ?"),
              {typeId})
        == 0)
        return;
    m_planConversion = true;
    prompts::information(QStringLiteral("Вы изменили статус типа меню. Для корректной работы программа "
                                        "автоматически выполнит преобразование плана-меню."));
    if (storedMenuStatus == core::grouping::ByCategories)
        prompts::warning(QStringLiteral("При данном преобразовании Вам необходимо отредактировать информацию в "
                                        "справочнике \"План-меню\", так как все блюда будут внесены в один "
                                        "прием пищи."));
}

namespace {

// What the print options' "Печатать:" choice is stored as.
int printedCards(const SaveRun &run)
{
    return run.checked(u"selectedCards") ? 1 : run.checked(u"groupCards") ? 2 : 3;
}

}  // namespace

void SaveRun::printOptions()
{
    db.execute(QStringLiteral("update INF set allPrint = ?, vloj = ?, genVloj = ?, \"out\" = ? where IDLU = 1"),
               {printedCards(*this), checked(u"vloj") ? -1 : 0, checked(u"genVloj") ? -1 : 0, checked(u"per100") ? 1 : 2});
}

void SaveRun::cardPrintOptions()
{
    db.execute(QStringLiteral("update INF set allPrint = ? where IDLU = 1"), {printedCards(*this)});
}

void SaveRun::planConversion()
{
    if (!m_planConversion)
        return;
    const int typeId = savedId > 0 ? savedId : rowId;
    const QString rows = QStringLiteral("select plan_menu.id from plan_menu, days where plan_menu.id_day = days.id "
                                        "and days.id_type_menu = ?");
    if (storedMenuStatus == core::grouping::ByCategories) {
        const int firstMeal = int(dao::numberValue(lookup(QStringLiteral("select id from eating order by id"))));
        db.execute(QStringLiteral("update plan_menu set id_eating = ?, id_type_meal = 0 where id in (") + rows
                       + QLatin1Char(')'),
                   {firstMeal, typeId});
    } else if (storedMenuStatus == core::grouping::ByMeals) {
        db.execute(QStringLiteral("update plan_menu set id_eating = 0, id_type_meal = (select id_type_meal from "
                                  "card_recipes where card_recipes.id = plan_menu.id_card_recipes) where id in (")
                       + rows + QLatin1Char(')'),
                   {typeId});
    }
}

// One currency is the main one: the one made main leaves the others.
void SaveRun::keepOneMainCurrency()
{
    if (checked(u"status"))
        db.execute(QStringLiteral("update valuta set status = 0 where IDVAL <> ?"), {ownId});
}

// Without a main currency the first one is.
void SaveRun::mainCurrencyKept()
{
    if (count(QStringLiteral("select IDVAL from valuta where status = -1")) == 0)
        db.execute(QStringLiteral("update valuta set status = -1 where IDVAL = 1"));
}

// The days of a menu type once it is stored: the contents of the menu type
// it copies, or of another one, each its own command with its own
// questions; otherwise days of its own.
void SaveRun::menuTypeDays()
{
    const int typeId = savedId > 0 ? savedId : rowId;
    const int days = field(u"days");
    const int dayCount = days >= 0 ? int(dao::readLeadingDecimal(trimmed(days))) : 0;
    bool createDays = false;
    try {
        // A copy is loaded from the menu type it copies.
        const int copiedTypeMenuId = ctx.currentRowId;
        if (copy) {
            dao::Recordset src = db.snapshot(QStringLiteral("select tname, status from type_menu where id = ?"),
                                             {copiedTypeMenuId});
            const QVariant savedStatus = lookup(QStringLiteral("select status from type_menu where id = ?"), {typeId});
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
                createDays = !copied;
            }
        } else if (modified && ctx.typeMenuCreatedFromDialog) {
            if (count(QStringLiteral("select id from type_menu where id <> ?"), {typeId}) > 0) {
                const QVariant name = lookup(QStringLiteral("select tname from type_menu where id = ?"), {typeId});
                bool filled = false;
                if (prompts::yesNo(QStringLiteral("Заполнить новый план-меню \"") + name.toString()
                                       + QStringLiteral("\" содержимым другого плана-меню?"),
                                   prompts::Icon::Question))
                    filled = core::runCommand(core::CommandId::FillPlanMenuFromOther, QVariantList{typeId}).toBool();
                createDays = !filled;
            } else {
                createDays = true;
            }
        } else if (!ctx.typeMenuCreatedFromDialog) {
            createDays = true;
        }
    } catch (const dao::Error &e) {
        prompts::warning(core::readFailureText(e.message()));
        return;
    }
    if (createDays && typeId > 0)
        lists::CreatePlanDays(db, typeId, dayCount);
}

// --- A new technological card ----------------------------------------------------------------

void SaveRun::askNewCardOutputs()
{
    if (!isNew || !modified)
        return;
    prompts::information(QStringLiteral("Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа "
                                        "довольствующихся."));
    const prompts::InputResult answer =
        prompts::inputBox(QStringLiteral("Введите выход блюда"), QStringLiteral("Выход блюда"), QStringLiteral("0"));
    double output = 0;
    if (!answer.accepted || !dao::parseNumber(answer.text, &output))
        output = 0;
    m_newCardOutput = output;
}

// A new card goes back to the opener, which opens its lists on it.
void SaveRun::newTechCard()
{
    m_back.newCardSaved = isNew;
}

void SaveRun::newCardOutputs()
{
    if (!m_back.newCardSaved)
        return;
    db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                              "select ?, id, ?, 0, 0 from type_eating order by id"),
               {savedId, m_newCardOutput.value_or(0)});
}

// A changed recipe line offers to recalculate its card, named by its name
// (the list shows it with its numbers).
void SaveRun::offerCardRecalculation()
{
    if (!modified || !chosen(u"id_card_recipes"))
        return;
    const int card = id(u"id_card_recipes");
    QString name = listText(u"id_card_recipes").trimmed();
    try {
        const QVariant stored = db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {card});
        if (!stored.isNull())
            name = stored.toString().trimmed();
    } catch (const dao::Error &) {
        // the list's text serves
    }
    costing::OfferCardRecalculation(db, costing::readCostingOptions(db, opt.roundingDigits), ctx.today, name, card,
                                    ctx.lineEditFromCardWindow);
}

// --- What a kind hands back of its own ------------------------------------------------------

// A new technological card goes back to the opener, which opens its
// outputs and recipes lists on it; the save itself opens no window.
void SaveRun::techCardHandBack(EditorResult &r) const
{
    if (m_back.newCardSaved) {
        r.newCardId = savedId;
        r.newCardCategoryId = id(u"id_type_meal");
    }
}

// --- The save --------------------------------------------------------------------------------

SaveResult SaveRow(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options)
{
    SaveRun run(db, model, options);
    // Every check and question first; then one transaction writes.
    try {
        const SaveResult result = run.check();
        if (result != SaveResult::Saved)
            return result;
    } catch (const dao::Error &e) {
        prompts::warning(saveErrorMessage(e));
        return SaveResult::Refused;
    }
    try {
        dao::Transaction tx(db);
        run.write();
        tx.commit();
    } catch (const StoreFailed &failed) {
        // The database is ours alone: a refused write is no other user's
        // doing, and the editor stays editable for the value to be corrected.
        prompts::warning(saveErrorMessage(failed.error));
        return SaveResult::Refused;
    } catch (const dao::Error &e) {
        prompts::warning(saveErrorMessage(e));
        return SaveResult::Refused;
    }
    run.afterCommit();

    // The hand-back, once everything is written.
    const HandBack &b = run.handBack();
    EditorResult handed = model.result();
    handed.saved = true;
    if (run.steps().writes == SaveWrites::RequirementCell)
        handed.requirementModified = model.isModified();
    if (b.currentRowId >= 0)
        handed.rowId = b.currentRowId;
    if (b.editorParentId >= 0)
        handed.editorParentId = b.editorParentId;
    run.kindHandBack(handed);
    model.setResult(handed);
    model.clearModified();
    return SaveResult::Saved;
}

// --- The save steps of each kind ----------------------------------------------------------

namespace {

using S = SaveRun;

QHash<int, KindSaveSteps> buildSaveSteps()
{
    const QStringList lotPrices{QStringLiteral("cost"), QStringLiteral("sum")};
    QHash<int, KindSaveSteps> t;
    t.insert(kind::StockLots, {.prepare = &S::markUnsavedOpeningLot,
                               .tableRules = &S::stockLotRules,
                               .zeroAllowed = lotPrices,
                               .newRowValues = &S::stockLotValues,
                               .fieldValue = &S::lotFieldValue,
                               .handsMaster = QStringLiteral("id_product")});
    t.insert(kind::Receipts, {.tableRules = &S::receiptLineRules,
                              .zeroAllowed = lotPrices,
                              .rowChecks = &S::checkReceiptLineDuplicates,
                              .newRowValues = &S::receiptLineValues,
                              .fieldValue = &S::lotFieldValue});
    t.insert(kind::Orders, {.tableRules = &S::nonZeroQuantity,
                            .zeroAllowed = lotPrices,
                            .rowChecks = &S::checkOrderLineDuplicates,
                            .newRowValues = &S::orderLineValues,
                            .fieldValue = &S::orderFieldValue});
    t.insert(kind::Expense, {.tableRules = &S::nonZeroQuantity,
                             .kindChecks = &S::expenseChecks,
                             .rowChecks = &S::checkExpenseLineDuplicates,
                             .newRowValues = &S::expenseLineValues});
    t.insert(kind::WriteOffs, {.tableRules = &S::writeOffRules,
                               .rowChecks = &S::checkWriteOffLineDuplicates,
                               .newRowValues = &S::writeOffLineValues});
    t.insert(kind::Organisation, {.tableRules = &S::organisationRules});
    t.insert(kind::MenuTypes, {.tableRules = &S::menuTypeRules,
                               .askAfterChecks = &S::askPlanConversion,
                               .newRowValues = &S::menuTypeValues,
                               .afterRow = &S::planConversion,
                               .afterCommit = &S::menuTypeDays});
    t.insert(kind::NormLines, {.tableRules = &S::normLineRules, .newRowValues = &S::normLineValues});
    t.insert(kind::Vitamins, {.tableRules = &S::vitaminRules});
    t.insert(kind::Norms, {.tableRules = &S::normRules,
                           .duplicateChoices = &S::normDuplicates,
                           .zeroAllowed = {QStringLiteral("norm")},
                           .kindChecks = &S::normChecks,
                           .fieldValue = &S::normFieldValue,
                           .handsFirstMaster = QStringLiteral("id_type_eating")});
    t.insert(kind::VitaminJournal, {.tableRules = &S::vitaminJournalRules, .fieldValue = &S::vitaminJournalFieldValue});
    t.insert(kind::NutrientDistribution, {.tableRules = &S::nutrientRules, .rowValues = &S::nutrientValues});
    t.insert(kind::DishVolume, {.tableRules = &S::dishVolumeRules,
                                .duplicateChoices = &S::dishVolumeDuplicates,
                                .rowValues = &S::dishVolumeValues});
    t.insert(kind::FixedPlanCosts, {.tableRules = &S::fixedPlanCostRules});
    t.insert(kind::PhysiologicalNorms, {.tableRules = &S::physiologicalNormRules,
                                        .storableElsewhere = &S::physiologicalVitaminsStorable,
                                        .afterRow = &S::physiologicalNormVitamins});
    t.insert(kind::ConsumerTypes, {.tableRules = &S::consumerTypeRules,
                                   .askWithRow = &S::askCopiesForNewConsumerType,
                                   .withRow = &S::copiesForNewConsumerType});
    t.insert(kind::Recipes, {.tableRules = &S::recipeLineRules,
                             .fieldRule = &S::recipeFieldRule,
                             .kindChecks = &S::recipeLineChecks,
                             .askAfterChecks = &S::askVariantLine,
                             .fieldValue = &S::recipeFieldValue,
                             .afterRow = &S::recipeVariants,
                             .afterCommit = &S::offerCardRecalculation,
                             .handsMaster = QStringLiteral("id_card_recipes")});
    t.insert(kind::Substitutes, {.duplicateChoices = &S::substituteDuplicates, .kindChecks = &S::substituteChecks});
    t.insert(kind::Units, {.kindChecks = &S::unitChecks});
    t.insert(kind::DayMenus, {.storableElsewhere = &S::dayMenuStorable,
                              .kindChecks = &S::dayMenuChecks,
                              .rowChecks = &S::checkDayMenuDish,
                              .newRowValues = &S::dayMenuValues,
                              .fieldValue = &S::dayMenuFieldValue,
                              .openerParent = QStringLiteral("id_type_eating"),
                              .afterRow = &S::dayMenuQuantity});
    t.insert(kind::PrintOptions, {.writes = SaveWrites::NoRow, .checksEdits = false, .afterRow = &S::printOptions});
    t.insert(kind::CardPrintOptions,
             {.writes = SaveWrites::NoRow, .kindChecks = &S::printChoiceChecks, .afterRow = &S::cardPrintOptions});
    t.insert(kind::Search, {.writes = SaveWrites::NoRow});
    t.insert(kind::PlannedDays,
             {.kindChecks = &S::plannedDayChecks, .handsFirstMaster = QStringLiteral("id_type_menu")});
    t.insert(kind::VitaminContents, {.kindChecks = &S::vitaminContentChecks,
                                     .openerParent = QStringLiteral("id_vitamin"),
                                     .handsMaster = QStringLiteral("id_product")});
    t.insert(kind::Outputs,
             {.kindChecks = &S::outputChecks,
              .afterRow = &S::outputsForEveryType,
              .handsFirstMaster = QStringLiteral("id_card_recipe"),
              .handsMaster = QStringLiteral("id_card_recipe")});
    t.insert(kind::SeasonalLosses, {.rowChecks = &S::checkSeasonPeriod});
    t.insert(kind::PlanMenu, {.rowChecks = &S::checkPlanMenuDish,
                              .handsFirstMaster = QStringLiteral("id_type_menu"),
                              .handsDay = QStringLiteral("id_day")});
    t.insert(kind::Currencies, {.beforeRow = &S::keepOneMainCurrency, .afterRow = &S::mainCurrencyKept});
    t.insert(kind::TechCards, {.askedDuplicate = QStringLiteral("cname"),
                               .askAfterChecks = &S::askNewCardOutputs,
                               .withRow = &S::newTechCard,
                               .afterRow = &S::newCardOutputs,
                               .handBack = &S::techCardHandBack});
    t.insert(kind::Products, {.storableElsewhere = &S::productVitaminsStorable,
                              .afterRow = &S::productVitamins,
                              .handsFirstMaster = QStringLiteral("id_product_group")});
    t.insert(kind::RequirementDishLines, {.writes = SaveWrites::RequirementCell, .writeCell = &S::requirementDishOutput});
    t.insert(kind::RequirementProductLines,
             {.writes = SaveWrites::RequirementCell, .writeCell = &S::requirementProductLine});
    t.insert(kind::OutputsByCategory, {.writes = SaveWrites::CategoryOutputs});
    return t;
}

}  // namespace

const KindSaveSteps *saveStepsFor(int kind)
{
    static const QHash<int, KindSaveSteps> steps = buildSaveSteps();
    const auto it = steps.constFind(kind);
    return it == steps.constEnd() ? nullptr : &it.value();
}

}  // namespace editor
