// Saving the row editor's row: the sequence of a save (every check and
// question first, then one transaction, then what the writes left to say),
// the checks of every field by its descriptor, writing the row and the
// hand-back to the opener. What differs between kinds comes from the kind's
// steps in the table of kinds (savesteps.cpp); a field is reached by its name.

#include "editor/rowsave.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "editor/columnvalue.h"
#include "editor/fieldsets.h"
#include "editor/savecontext.h"
#include "editor/savesteps.h"
#include "platform/prompts.h"

namespace editor {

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

// A refusal the user was just told of (a replaced file) is not said again.
void warnSaveError(const dao::Error &e)
{
    if (!e.alreadyTold())
        prompts::warning(saveErrorMessage(e));
}

// The row of a store that failed: what the user is shown before the save stops.
struct StoreFailed {
    dao::Error error;
};

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// --- Every field by its descriptor -----------------------------------------------------------

bool validateFields(SaveContext &save)
{
    const FieldDescriptors &d = save.m.descriptors();
    const QString table = core::TableNames(save.k);
    const QString key = core::IdFields(save.k);
    const KindSaveSteps &s = save.steps();
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        if (fd.requiredRule == required::Optional)
            continue;
        if (s.fieldRule) {
            if (const std::optional<bool> own = s.fieldRule(save, i)) {
                if (!*own)
                    return false;
                continue;
            }
        }
        if (fd.controlKind == control::Lookup) {
            if (!save.chosen(i) || save.trimmed(i).isEmpty())
                return save.refuseAt(QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(fd.caption)
                                         + QLatin1Char('.'),
                                     i);
            if (fd.requiredRule == required::Unique && save.isNew && s.duplicateChoices && s.duplicateChoices(save, i) > 0)
                return save.refuseAt(QStringLiteral("Значение ") + quoted(save.trimmed(i)) + QStringLiteral(" поля ")
                                         + quoted(fd.caption)
                                         + QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."),
                                     i);
            continue;
        }
        if (fd.controlKind != control::Text && fd.controlKind != control::Memo)
            continue;
        const QString v = save.trimmed(i);
        if (v.isEmpty())
            return save.refuseAt(QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(fd.caption) + QLatin1Char('.'), i);
        bool numberOk = true;
        if (fd.numberKind == number::Whole) {
            double n = 0;
            numberOk = dao::parseNumber(v, &n);
        } else if (fd.numberKind == number::Decimal) {
            double n = 0;
            numberOk = !v.startsWith(QLatin1Char('-')) && dao::parseNumber(QStringLiteral("0") + v, &n);
            if (numberOk && n == 0 && !s.zeroAllowed.contains(save.name(i)))
                numberOk = false;
        } else if (fd.numberKind == number::TimeOfDay) {
            numberOk = QTime::fromString(v, QStringLiteral("H:mm")).isValid();
        }
        if (!numberOk)
            return save.refuseAt(QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                                     + QStringLiteral(" не корректно. Измените введенное значение."),
                                 i);
        if (fd.requiredRule == required::Unique && !table.isEmpty() && !fd.column.isEmpty()) {
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(fd.column, table)
                                + (save.copy ? QString() : QStringLiteral(" AND %1 <> ?").arg(key));
            const QVariant found = save.lookup(sql, save.copy ? dao::Params{v} : dao::Params{v, save.rowId});
            if (!found.isNull() && found.toString().compare(v, Qt::CaseInsensitive) == 0) {
                const QString head = QStringLiteral("Значение ") + quoted(v) + QStringLiteral(" поля ") + quoted(fd.caption)
                                     + QStringLiteral(" уже имеется в другой строке справочника. ");
                if (!s.askedDuplicate.isEmpty() && save.name(i) == s.askedDuplicate) {
                    if (!prompts::yesNo(head + QStringLiteral("Продолжить сохранение?"), prompts::Icon::None)) {
                        save.m.requestFocus(i);
                        return false;
                    }
                } else {
                    return save.refuseAt(head + QStringLiteral("Измените введенное значение."), i);
                }
            }
        }
    }
    // The values the follow-ups write into rows of their own are refused as
    // the row's are, before anything is written or asked.
    return !s.storableElsewhere || s.storableElsewhere(save);
}

// --- Writing the row ------------------------------------------------------------------------

// The row's columns and values as stored; false (refused by the field's
// name) when a field cannot hold its value.
[[nodiscard]] bool prepareRow(SaveContext &save, const RowValues &values)
{
    const int tk = editedTableKind(save.k);
    const QString table = save.db.tableNameAsStored(core::TableNames(tk));
    const QString key = core::IdFields(tk);
    save.rowColumns.clear();
    save.rowValues.clear();
    for (const auto &[column, value] : values.list()) {
        const std::optional<dao::FieldDef> def = save.db.fieldDef(table, column);
        if (!def || column.compare(key, Qt::CaseInsensitive) == 0)
            continue;  // not a field of the table: nothing to store
        QVariant converted;
        if (!columnValue(*def, value, &converted)) {
            // A value the field cannot take is refused by the field's name.
            const int field = save.fieldOfColumn(column);
            save.refuseAt(incorrectValueText(value.toString().trimmed(), field >= 0 ? save.fieldName(field) : def->name), field,
                          true);
            return false;
        }
        save.rowColumns << def->name;
        save.rowValues << converted;
    }
    return true;
}

void storeRow(SaveContext &save)
{
    const int tk = editedTableKind(save.k);
    const QString table = save.db.tableNameAsStored(core::TableNames(tk));
    const QString key = core::IdFields(tk);
    const QStringList &columns = save.rowColumns;
    QVariantList params = save.rowValues;
    try {
        if (save.isNew) {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            save.db.execute(columns.isEmpty()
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
            save.savedId = int(save.db.lastInsertId());
        } else if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns)
                sets << quotedName(c) + QStringLiteral(" = ?");
            params << save.rowId;
            save.db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quotedName(table), sets.join(QStringLiteral(", ")), quotedName(key)),
                            params);
            if (save.db.changes() == 0)
                throw dao::Error(QStringLiteral("Строка не найдена."));
            save.savedId = save.rowId;
        }
    } catch (const dao::Error &e) {
        throw StoreFailed{e};
    }
}

RowValues fieldValues(SaveContext &save)
{
    RowValues out;
    const KindSaveSteps &s = save.steps();
    // The values no control holds.
    if (save.isNew && s.newRowValues)
        s.newRowValues(save, out);

    const FieldDescriptors &d = save.m.descriptors();
    for (int i = 0; i < d.size(); ++i) {
        const FieldDescriptor &fd = d.at(i);
        const QString &col = fd.column;
        if (col.isEmpty() || fd.isVitamin())
            continue;
        if (s.fieldValue && s.fieldValue(save, i, out))
            continue;
        switch (fd.controlKind) {
        case control::Text: out.put(col, textValue(save.text(i))); break;
        case control::Lookup: out.put(col, save.id(i)); break;
        case control::Check: out.put(col, save.checked(i) ? -1 : 0); break;
        case control::Date: out.put(col, save.f(i).date.isValid() ? QVariant(save.f(i).date.toString(Qt::ISODate)) : QVariant()); break;
        case control::Memo:
        case control::Suggest:
        case control::SpinNumber: out.put(col, textValue(save.text(i))); break;
        case control::Time: out.put(col, save.f(i).time.isValid() ? QVariant(save.f(i).time.toString(QStringLiteral("HH:mm:ss"))) : QVariant()); break;
        default: break;
        }
    }
    if (s.rowValues)
        s.rowValues(save, out);
    return out;
}

// The checks and questions of the row's own write; false stops the save.
bool checkWritePath(SaveContext &save)
{
    if (!save.modified)
        return true;
    const KindSaveSteps &s = save.steps();
    if (s.rowChecks && !s.rowChecks(save))
        return false;
    if (s.writes == SaveWrites::TableRow && !prepareRow(save, fieldValues(save)))
        return false;
    return !s.askWithRow || s.askWithRow(save);
}

void writePath(SaveContext &save)
{
    const KindSaveSteps &s = save.steps();
    if (save.modified) {
        if (s.beforeRow)
            s.beforeRow(save);
        if (s.writes == SaveWrites::TableRow)
            storeRow(save);
        if (s.withRow)
            s.withRow(save);
    }
    // Where the opener's list goes back to.
    if (!s.openerParent.isEmpty() && save.chosen(s.openerParent))
        save.back.editorParentId = save.id(s.openerParent);
    if (save.modified && save.isNew && save.savedId > 0)
        save.back.currentRowId = save.savedId;
    if (!save.isNew)
        save.savedId = save.rowId;
}

// --- The sequence ---------------------------------------------------------------------------

// A save runs in three steps: check() asks every question and runs every
// check with no transaction open, deciding what is written; write() writes
// it inside the save's one transaction and asks nothing; afterCommit()
// shows what the writes left to say and runs the follow-up commands, each
// an operation of its own.

// Saved: the save goes on to write(); otherwise it stops here.
SaveResult check(SaveContext &save)
{
    const KindSaveSteps &s = save.steps();
    if (s.prepare)
        s.prepare(save);
    // A text typed into a list that begins one of its items chooses that item.
    for (int i = 0; i < save.m.fieldCount(); ++i) {
        if (save.m.descriptors().at(i).controlKind != control::Lookup || save.f(i).currentIndex >= 0 || save.f(i).text.isEmpty())
            continue;
        const QList<core::ComboItem> &items = save.f(i).items;
        for (int p = 0; p < items.size(); ++p)
            if (items.at(p).text.startsWith(save.f(i).text, Qt::CaseInsensitive)) {
                save.m.setCurrentIndex(i, p);
                break;
            }
    }
    // The edited row must still be there to be written.
    if (s.writes == SaveWrites::TableRow && save.rowId != 0 && !save.copy) {
        const int tk = editedTableKind(save.k);
        const QString table = core::TableNames(tk);
        if (!table.isEmpty()
            && save.count(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quotedName(table), quotedName(core::IdFields(tk))),
                          {save.rowId})
                   == 0) {
            prompts::warning(lockMessage());
            save.m.setViewOnly(true);
            return SaveResult::Refused;
        }
    }
    if (s.tableRules && !s.tableRules(save))
        return SaveResult::Refused;
    if (s.writes == SaveWrites::CategoryOutputs)
        return s.checkInstead ? s.checkInstead(save) : SaveResult::Refused;
    // OK on a new row the user left untouched appends nothing and closes the
    // editor: the table's own checks above have run and may have refused,
    // but the fields are not checked, no row is written and nothing follows
    // for a row that does not exist.
    if (save.isNew && s.writes == SaveWrites::TableRow && !save.m.isModified()) {
        save.back.currentRowId = 0;
        return SaveResult::Saved;
    }
    save.modified = save.m.isModified() && s.checksEdits;
    if (save.modified) {
        if (!validateFields(save))
            return SaveResult::Refused;
        if (s.kindChecks) {
            const SaveResult r = s.kindChecks(save);
            if (r != SaveResult::Saved)
                return r;
        }
    }
    if (s.writes != SaveWrites::RequirementCell && !checkWritePath(save))
        return SaveResult::Refused;
    if (s.askAfterChecks)
        s.askAfterChecks(save);
    save.writes = true;
    return SaveResult::Saved;
}

// Throws dao::Error (or the store failure) when a write fails.
void write(SaveContext &save)
{
    if (!save.writes)
        return;
    const KindSaveSteps &s = save.steps();
    if (s.writes == SaveWrites::CategoryOutputs) {
        if (s.writeInstead)
            s.writeInstead(save);
        return;
    }
    for (const auto &w : save.checkWrites)
        w();
    if (s.writes == SaveWrites::RequirementCell) {
        if (save.modified && s.writeInstead)
            s.writeInstead(save);
    } else {
        writePath(save);
    }
    if (s.afterRow)
        s.afterRow(save);
}

void afterCommit(SaveContext &save)
{
    for (const SaveContext::Note &n : std::as_const(save.notes))
        prompts::message(n.text, n.icon);
    save.notes.clear();
    if (save.writes && save.steps().afterCommit)
        save.steps().afterCommit(save);
}

// The kind's part of the hand-back.
void kindHandBack(SaveContext &save, EditorResult &result)
{
    const KindSaveSteps &s = save.steps();
    auto hand = [&save](const QString &name, int *target) {
        if (!name.isEmpty() && save.chosen(name))
            *target = save.id(name);
    };
    hand(s.handsFirstMaster, &result.editorParentId2);
    hand(s.handsDay, &result.parentRowId);
    hand(s.handsMaster, &result.cardId);
    if (s.handBack)
        s.handBack(save, result);
    // Said once the conversion is committed, after the list has followed.
    if (save.answers.planConversion)
        result.statusText = QStringLiteral("Преобразование плана-меню успешно выполненно.");
}

}  // namespace

// --- The save --------------------------------------------------------------------------------

SaveResult SaveRow(dao::Database &db, RowEditorModel &model, const core::ProgramOptions &options)
{
    SaveContext save(db, model, options);
    // Every check and question first; then one transaction writes.
    try {
        const SaveResult result = check(save);
        if (result != SaveResult::Saved)
            return result;
    } catch (const dao::Error &e) {
        warnSaveError(e);
        return SaveResult::Refused;
    }
    try {
        dao::Transaction tx(db);
        write(save);
        tx.commit();
    } catch (const StoreFailed &failed) {
        // The database is ours alone: a refused write is no other user's
        // doing, and the editor stays editable for the value to be corrected.
        warnSaveError(failed.error);
        return SaveResult::Refused;
    } catch (const dao::Error &e) {
        warnSaveError(e);
        return SaveResult::Refused;
    }
    afterCommit(save);

    // The hand-back, once everything is written.
    const HandBack &b = save.back;
    EditorResult handed = model.result();
    handed.saved = true;
    if (save.steps().writes == SaveWrites::RequirementCell)
        handed.requirementModified = model.isModified();
    if (b.currentRowId >= 0)
        handed.rowId = b.currentRowId;
    if (b.editorParentId >= 0)
        handed.editorParentId = b.editorParentId;
    kindHandBack(save, handed);
    model.setResult(handed);
    model.clearModified();
    return SaveResult::Saved;
}

}  // namespace editor
