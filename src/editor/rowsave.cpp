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
}

// --- The sequence ---------------------------------------------------------------------------

SaveResult SaveRun::check()
{
    // An opening lot without its delivery date is saved even unchanged.
    if (k == kind::StockLots && rowId != 0 && !m.isModified()) {
        dao::Recordset rs = db.snapshot(QStringLiteral("select status, rddate from storage where id = ?"), {rowId});
        if (!rs.eof() && isStoredYes(rs.value(0)) && rs.value(1).isNull())
            m.markModified();
    }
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
    if (k != kind::Search && k != kind::RequirementProductLines && k != kind::OutputsByCategory && rowId != 0 && !copy) {
        const int tk = editedTableKind(k);
        const QString table = core::TableNames(tk);
        if (!table.isEmpty() && k != kind::RequirementDishLines && k != kind::PrintOptions && k != kind::CardPrintOptions
            && count(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quotedName(table), quotedName(core::IdFields(tk))),
                     {rowId})
                   == 0) {
            prompts::warning(lockMessage());
            m.setViewOnly(true);
            return SaveResult::Refused;
        }
    }
    if (k != kind::PrintOptions && !validateSpecialFields())
        return SaveResult::Refused;
    if (k == kind::MenuTypes && isNew) {
        const int days = byCaption(QStringLiteral("Количество дней"));
        double n = 0;
        if (days >= 0 && (!dao::parseNumber(trimmed(days), &n) || n == 0)) {
            refuse(QStringLiteral("Введите количество дней план-меню."), days);
            return SaveResult::Refused;
        }
    }
    if (k == kind::MenuTypes && !isNew) {
        storedMenuStatus = int(dao::numberValue(lookup(QStringLiteral("select status from type_menu where id = ?"), {rowId})));
        menuStatusChanged = storedMenuStatus != id(2);
    }
    if (k == kind::OutputsByCategory)
        return checkOutputsByCategory();
    // OK on a new row the user left untouched appends nothing and closes the
    // editor: the table's own checks above have run and may have refused,
    // but the fields are not checked, no row is written and nothing follows
    // for a row that does not exist.
    const bool newOwnRow = isNew && k != kind::Search && k != kind::CardPrintOptions && k != kind::RequirementDishLines
                           && k != kind::RequirementProductLines && k != kind::PrintOptions;
    if (newOwnRow && !m.isModified()) {
        m_back.currentRowId = 0;
        return SaveResult::Saved;
    }
    modified = m.isModified() && k != kind::PrintOptions;
    if (modified) {
        if (!validateFields())
            return SaveResult::Refused;
        const SaveResult r = perKindChecks();
        if (r != SaveResult::Saved)
            return r;
    }
    if (k != kind::RequirementDishLines && k != kind::RequirementProductLines && !checkWritePath())
        return SaveResult::Refused;
    askFollowUps();
    askClosingSteps();
    askNewCardOutputs();
    m_writes = true;
    return SaveResult::Saved;
}

void SaveRun::write()
{
    if (!m_writes)
        return;
    if (k == kind::OutputsByCategory) {
        outputsByCategory();
        return;
    }
    for (const auto &w : m_checkWrites)
        w();
    if (k == kind::RequirementDishLines) {
        if (modified)
            requirementDishOutput();
    } else if (k == kind::RequirementProductLines) {
        if (modified)
            requirementProductLine();
    } else {
        writePath();
    }
    followUps();
    closingSteps();
    if (k == kind::TechCards && m_back.newCardSaved)
        newCardOutputs();
}

void SaveRun::afterCommit()
{
    for (const Note &n : std::as_const(m_notes))
        prompts::message(n.text, n.icon);
    m_notes.clear();
    if (m_writes && k == kind::MenuTypes)
        menuTypeDays();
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
    if (k == kind::SeasonalLosses && !checkSeasonPeriod())
        return false;
    if (!checkDocumentLineDuplicates())
        return false;
    if (!checkDishLine())
        return false;
    // The print options and the search keep no row of their own.
    const bool ownRow = k != kind::Search && k != kind::CardPrintOptions;
    if (ownRow && !prepareRow(fieldValues()))
        return false;
    if (k == kind::ConsumerTypes && isNew && !askCopiesForNewConsumerType())
        return false;
    return true;
}

void SaveRun::writePath()
{
    if (modified) {
        if (k == kind::Currencies && checked(2))
            db.execute(QStringLiteral("update valuta set status = 0 where IDVAL <> ?"), {ownId});
        const bool ownRow = k != kind::Search && k != kind::CardPrintOptions;
        if (ownRow)
            storeRow();
        if (k == kind::ConsumerTypes && isNew)
            copiesForNewConsumerType();
    }
    // Where the opener's list goes back to.
    auto keep = [this](int field, int *target) {
        if (chosen(field))
            *target = id(field);
    };
    switch (k) {
    case kind::DayMenus: keep(2, &m_back.editorParentId); break;
    case kind::VitaminContents: keep(1, &m_back.editorParentId); break;
    default: break;
    }
    m_back.newCardSaved = k == kind::TechCards && isNew && modified;
    if (modified && isNew && savedId > 0)
        m_back.currentRowId = savedId;
    if (!isNew)
        savedId = rowId;
}

QList<QPair<QString, QVariant>> SaveRun::fieldValues()
{
    QList<QPair<QString, QVariant>> out;
    auto put = [&out](const QString &column, const QVariant &value) {
        for (auto &p : out)
            if (p.first.compare(column, Qt::CaseInsensitive) == 0) {
                p.second = value;
                return;
            }
        out.append({column, value});
    };
    auto textValue = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };

    // The values no control holds.
    if (isNew) {
        const int doc = ctx.currentDocumentId;
        // A receipt's lot is not an opening lot: its status says so from the start.
        if ((k == kind::StockLots || k == kind::Receipts) && doc != 0) {
            put(QStringLiteral("id_receipt"), doc);
            put(QStringLiteral("status"), 0);
        }
        if (k == kind::StockLots && doc == 0)
            put(QStringLiteral("status"), -1);
        if (k == kind::NormLines)
            put(QStringLiteral("id_norms"), doc);
        if (k == kind::Expense)
            put(QStringLiteral("id_expence_docum"), doc);
        if (k == kind::Orders)
            put(QStringLiteral("id_orders"), doc);
        if (k == kind::WriteOffs)
            put(QStringLiteral("id_spisanie"), doc);
        if (k == kind::MenuTypes)
            put(QStringLiteral("alldays"), -1);
        if (k == kind::DayMenus)
            put(QStringLiteral("id_day_menu"), ctx.dayMenuId);
    }

    const FieldDescriptors &d = m.descriptors();
    const int vitaminCount = k == kind::VitaminJournal ? count(QStringLiteral("select id from vitamin")) : 0;
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        const QString &col = fd.column;
        if (col.isEmpty() || fd.isVitamin())
            continue;
        switch (fd.controlKind) {
        case control::Text: {
            if (k == kind::DayMenus && col.compare(QStringLiteral("quantity"), Qt::CaseInsensitive) == 0)
                break;
            if (k == kind::StockLots && col.compare(QStringLiteral("sum"), Qt::CaseInsensitive) == 0)
                break;
            if ((k == kind::Receipts || k == kind::Orders) && i == 4)
                break;
            if (k == kind::PhysiologicalNorms && i >= 7)
                break;
            if (k == kind::Products && i >= 14)
                break;
            if (k == kind::Recipes && (i == 4 || i == 5)) {
                // Weights typed for another dish weight are kept per 100 g.
                const QString typed = trimmed(i);
                const double weight = dao::readLeadingDecimal(trimmed(0));
                if (trimmed(0) == QLatin1String("100") || weight <= 0) {
                    put(col, textValue(typed));
                    break;
                }
                double v = 0;
                if (dao::parseNumber(typed, &v)) {
                    double r = dao::roundHalfEven(v * 100 / weight, 2);
                    if (r == 0)
                        r = dao::roundHalfEven(v * 100 / weight, 4);
                    put(col, r);
                }
                put(col + QLatin1Char('2'), textValue(typed));
                break;
            }
            if (k == kind::VitaminJournal && fd.numberKind == number::TimeOfDay) {
                const QTime t = QTime::fromString(trimmed(i), QStringLiteral("H:mm"));
                put(col, t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm"))) : textValue(text(i)));
                break;
            }
            put(col, textValue(text(i)));
            if (k == kind::Orders && i == 2)
                put(col + QLatin1Char('1'), textValue(text(i)));
            break;
        }
        case control::Lookup: {
            if (k == kind::Recipes && i == 3) {
                if (m.isCommentLine()) {
                    put(QStringLiteral("comment"), text(3));
                    put(QStringLiteral("id_product"), 0);
                } else if (chosen(3)) {
                    put(QStringLiteral("id_product"), id(3));
                    put(QStringLiteral("comment"), QString());
                } else {
                    put(QStringLiteral("id_product"), 0);
                }
                break;
            }
            if (k == kind::DayMenus && (col.compare(QStringLiteral("id_type_eating"), Qt::CaseInsensitive) == 0
                                        || (i == 0 && ctx.menuGrouping == core::grouping::ByCategories)))
                break;
            if (k == kind::Norms && i == 1) {
                put(col, chosen(1) ? QVariant(listText(1)) : QVariant(0));
                break;
            }
            put(col, id(i));
            if (k == kind::VitaminJournal && i == 1 && chosen(1) && f(1).currentIndex > vitaminCount - 1)
                put(QStringLiteral("pro"), -1);
            break;
        }
        case control::Check: put(col, checked(i) ? -1 : 0); break;
        case control::Date: put(col, f(i).date.isValid() ? QVariant(f(i).date.toString(Qt::ISODate)) : QVariant()); break;
        case control::Memo:
        case control::Suggest:
        case control::SpinNumber: put(col, textValue(text(i))); break;
        case control::Time: put(col, f(i).time.isValid() ? QVariant(f(i).time.toString(QStringLiteral("HH:mm:ss"))) : QVariant()); break;
        default: break;
        }
    }

    // An exact value or an interval, written into the same fields.
    if (k == kind::NutrientDistribution) {
        if (checked(1)) {
            put(QStringLiteral("status"), 0);
            put(QStringLiteral("proz1"), text(2));
        } else {
            put(QStringLiteral("status"), -1);
            put(QStringLiteral("proz1"), text(4));
            put(QStringLiteral("proz2"), text(5));
        }
    }
    if (k == kind::DishVolume) {
        if (checked(2)) {
            put(QStringLiteral("status"), 0);
            put(QStringLiteral("objemMin"), text(3));
        } else {
            put(QStringLiteral("status"), -1);
            put(QStringLiteral("objemMin"), text(5));
            put(QStringLiteral("objemMax"), text(6));
        }
    }
    return out;
}

bool SaveRun::prepareRow(const QList<QPair<QString, QVariant>> &values)
{
    const int tk = editedTableKind(k);
    const QString table = db.tableNameAsStored(core::TableNames(tk));
    const QString key = core::IdFields(tk);
    m_rowColumns.clear();
    m_rowValues.clear();
    for (const auto &[column, value] : values) {
        const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
        if (!def || column.compare(key, Qt::CaseInsensitive) == 0)
            continue;  // not a field of the table: nothing to store
        QVariant converted;
        if (!columnValue(*def, value, &converted)) {
            // A value the field cannot take is refused by the field's name.
            const int field = fieldOfColumn(column);
            refuse(incorrectValueText(value.toString().trimmed(), field >= 0 ? fieldName(field) : def->name), field,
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
    const int newType = savedId;
    const int source = m_copies.source;
    const QString shortName = text(1);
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

void SaveRun::askFollowUps()
{
    // A variant line made a line of its own: the main one of the variants,
    // or on its own. Asked of a row that will be there once written.
    if (k == kind::Recipes && (rowId > 0 || modified) && !checked(6) && m.loadedIsVariant()) {
        const QString what = m.isCardLine() ? QStringLiteral("вложенное блюдо") : QStringLiteral("продукт");
        m_variantMain = prompts::yesNo(QStringLiteral("Сделать ") + what
                                           + QStringLiteral(" основным для вариантов или отдельным? \"Да\" - основным, "
                                                            "\"Нет\" - отдельным."),
                                       prompts::Icon::Question);
    }
}

void SaveRun::followUps()
{
    const int saved = savedId;
    auto vitaminRows = [&](int firstField, const QString &table, const QString &owner, const QString &amount,
                           bool emptyAsZero) {
        // Each vitamin the editor shows replaces its own row; the rows of
        // vitamins it does not show stay.
        const FieldDescriptors &d = m.descriptors();
        for (int i = firstField; i < d.size(); ++i) {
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
    };
    // A new row that was never written has nothing to attach rows to.
    if (saved > 0) {
        if (k == kind::Products)
            vitaminRows(14, QStringLiteral("vitamin_quantity"), QStringLiteral("id_product"), QStringLiteral("quantity"), true);
        if (k == kind::PhysiologicalNorms)
            vitaminRows(7, QStringLiteral("fnorms_vit"), QStringLiteral("idf"), QStringLiteral("kol"), false);
        if (k == kind::DayMenus && chosen(2)) {
            const QVariant existing = lookup(QStringLiteral("select id from quantity_eating where id_day_menu_point = ? and "
                                                            "id_type_eating = ?"),
                                             {saved, id(2)});
            double n = 0;
            const QVariant quantity = dao::parseNumber(trimmed(3), &n) ? QVariant(n) : QVariant();
            if (existing.isValid())
                db.execute(QStringLiteral("update quantity_eating set quantity = coalesce(?, quantity) where id = ?"),
                           {quantity, existing});
            else
                db.execute(QStringLiteral("insert into quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                                          "values (?, ?, ?)"),
                           {saved, id(2), quantity});
        }
    }
    // Every dish has an output for every consumer type.
    if (k == kind::Outputs && chosen(0)) {
        dao::Recordset types = db.snapshot(QStringLiteral("select id from type_eating order by id"));
        const bool sourceExists = count(QStringLiteral("select id from output where id_type_eating = ?"), {id(1)}) > 0;
        int copied = 0;
        for (; !types.eof(); types.moveNext()) {
            const int t = types.value(0).toInt();
            if (count(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ?"), {id(0), t}) > 0)
                continue;
            if (copied++ == 0)
                note(QStringLiteral("Вы добавили выход блюда ") + QLatin1Char('"') + listText(0) + QLatin1Char('"')
                         + QStringLiteral(". Для корректной работы программы необходимо ввести выходы для всех "
                                          "типов довольствующихся. Программа выполнит это автоматически, скопировав "
                                          "введенный Вами выход, и Вы затем сможете при необходимости "
                                          "отредактировать строки."),
                     prompts::Icon::Warning);
            m_back.currentRowId = 0;
            if (!sourceExists)
                continue;
            auto number = [this](int i) {
                double v = 0;
                return dao::parseNumber(trimmed(i), &v) ? QVariant(v) : QVariant();
            };
            db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                      "values (?, ?, ?, ?, ?)"),
                       {id(0), t, number(2), number(3), number(4)});
        }
    }
    if (k == kind::Recipes && saved > 0) {
        const bool variantNow = checked(6);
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
}

// --- Outputs of a dish category --------------------------------------------------------------

SaveResult SaveRun::checkOutputsByCategory()
{
    if (text(0).isEmpty()) {
        refuse(QStringLiteral("Необходимо обязательно заполнить категорию блюда."), 0);
        return SaveResult::Refused;
    }
    if (text(1).isEmpty()) {
        refuse(QStringLiteral("Необходимо обязательно заполнить тип довольствующихся."), 1);
        return SaveResult::Refused;
    }
    if (!prompts::yesNo(QStringLiteral("Внимание! Будут изменены выходы для всех блюд категории \"") + text(0)
                            + QStringLiteral("\" для типа довольствующегося \"") + text(1)
                            + QStringLiteral("\". Отменить изменения невозможно! Продолжить?"),
                        prompts::Icon::Warning))
        return SaveResult::Saved;
    m_writes = true;
    return SaveResult::Saved;
}

void SaveRun::outputsByCategory()
{
    const QVariant o1 = dao::readLeadingDecimal(text(2)), o2 = dao::readLeadingDecimal(text(3)), o3 = dao::readLeadingDecimal(text(4));
    dao::Recordset dishes = db.snapshot(QStringLiteral("select id from card_recipes where id_type_meal = ?"), {id(0)});
    for (; !dishes.eof(); dishes.moveNext()) {
        const QVariant dish = dishes.value(0);
        const QVariant first = lookup(QStringLiteral("select id from output where id_card_recipe = ? and id_type_eating = ? "
                                                     "order by id"),
                                      {dish, id(1)});
        if (first.isValid())
            db.execute(QStringLiteral("update output set output1 = ?, output2 = ?, output3 = ? where id = ?"),
                       {o1, o2, o3, first});
        else
            db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                      "values (?, ?, ?, ?, ?)"),
                       {dish, id(1), o1, o2, o3});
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
    const QString n = trimmed(0);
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
                       {dao::readLeadingDecimal(text(1)), dao::readLeadingDecimal(text(2)), dao::readLeadingDecimal(text(4)), dao::readLeadingDecimal(text(5)), line});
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
    const double gross = dao::readLeadingDecimal(text(2));
    const double net = dao::readLeadingDecimal(text(5));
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

void SaveRun::askClosingSteps()
{
    // A menu type's changed status converts its plan-menu: said before the
    // conversion is written.
    if (k != kind::MenuTypes || !menuStatusChanged)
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

void SaveRun::closingSteps()
{
    if (k == kind::PrintOptions || k == kind::CardPrintOptions) {
        const int all = checked(1) ? 1 : checked(2) ? 2 : 3;
        if (k == kind::PrintOptions)
            db.execute(QStringLiteral("update INF set allPrint = ?, vloj = ?, genVloj = ?, \"out\" = ? where IDLU = 1"),
                       {all, checked(8) ? -1 : 0, checked(9) ? -1 : 0, checked(5) ? 1 : 2});
        else
            db.execute(QStringLiteral("update INF set allPrint = ? where IDLU = 1"), {all});
    }
    if (k == kind::MenuTypes && m_planConversion) {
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
        core::setStatusText(QStringLiteral("Преобразование плана-меню успешно выполненно."));
    }
    if (k == kind::Currencies && count(QStringLiteral("select IDVAL from valuta where status = -1")) == 0)
        db.execute(QStringLiteral("update valuta set status = -1 where IDVAL = 1"));
}

// The days of a menu type once it is stored: the contents of the menu type
// it copies, or of another one, each its own command with its own
// questions; otherwise days of its own.
void SaveRun::menuTypeDays()
{
    const int typeId = savedId > 0 ? savedId : rowId;
    const int days = byCaption(QStringLiteral("Количество дней"));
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
    if (k != kind::TechCards || !isNew || !modified)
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

void SaveRun::newCardOutputs()
{
    db.execute(QStringLiteral("insert into output (id_card_recipe, id_type_eating, output1, output2, output3) "
                              "select ?, id, ?, 0, 0 from type_eating order by id"),
               {savedId, m_newCardOutput.value_or(0)});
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

    // A changed recipe line offers to recalculate its card, named by its
    // name (the list shows it with its numbers).
    if (run.k == kind::Recipes && run.modified && run.chosen(1)) {
        QString name = run.listText(1).trimmed();
        try {
            const QVariant stored =
                db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {run.id(1)});
            if (!stored.isNull())
                name = stored.toString().trimmed();
        } catch (const dao::Error &) {
            // the list's text serves
        }
        costing::OfferCardRecalculation(db, costing::readCostingOptions(db, options.roundingDigits), model.context().today,
                                        name, run.id(1), model.context().lineEditFromCardWindow);
    }

    // The hand-back, once everything is written.
    const HandBack &b = run.handBack();
    const int k = run.k;
    EditorResult handed = model.result();
    handed.saved = true;
    if (k == kind::RequirementDishLines || k == kind::RequirementProductLines)
        handed.requirementModified = model.isModified();
    if (b.currentRowId >= 0)
        handed.rowId = b.currentRowId;
    if (b.editorParentId >= 0)
        handed.editorParentId = b.editorParentId;
    if ((k == kind::Norms || k == kind::PlanMenu || k == kind::Products || k == kind::Outputs || k == kind::PlannedDays)
        && run.chosen(0))
        handed.editorParentId2 = run.id(0);
    if (k == kind::PlanMenu && run.chosen(1))
        handed.parentRowId = run.id(1);
    if (k == kind::Recipes && run.chosen(1))
        handed.cardId = run.id(1);
    if ((k == kind::Outputs || k == kind::VitaminContents || k == kind::StockLots) && run.chosen(0))
        handed.cardId = run.id(0);
    // A new technological card goes back to the opener, which opens its
    // outputs and recipes lists on it; the save itself opens no window.
    if (k == kind::TechCards && b.newCardSaved) {
        handed.newCardId = run.savedId;
        handed.newCardCategoryId = run.id(1);
    }
    model.setResult(handed);
    model.clearModified();
    return SaveResult::Saved;
}

}  // namespace editor
