// The save's context: reading the fields by name, refusing, the queries
// and the notes of a save, and what the families' steps share.

#include "editor/savecontext.h"

#include "editor/columnvalue.h"
#include "editor/rowsave.h"
#include "editor/savesteps.h"

namespace editor {

SaveContext::SaveContext(dao::Database &database, RowEditorModel &model, const core::ProgramOptions &options)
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
    kindSteps = model.saveSteps() ? model.saveSteps() : &none;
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

int SaveContext::fieldOfColumn(const QString &column) const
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

QString SaveContext::fieldName(int i) const
{
    // A box without a label of its own sits beside the option it belongs to.
    const FieldDescriptors &d = m.descriptors();
    for (int j = i; j >= 0; --j)
        if (!d.at(j).caption.isEmpty())
            return d.at(j).caption;
    return QString();
}

bool SaveContext::refuse(const QString &message, QStringView focusName, bool selectAll)
{
    return refuseAt(message, focusName.isEmpty() ? -1 : field(focusName), selectAll);
}

bool SaveContext::refuseAt(const QString &message, int focus, bool selectAll)
{
    prompts::warning(message);
    if (focus >= 0)
        m.requestFocus(focus, selectAll);
    return false;
}

void SaveContext::focus(QStringView name, bool selectAll)
{
    if (const int i = field(name); i >= 0)
        m.requestFocus(i, selectAll);
}

bool SaveContext::storable(int field, const QString &table, const QString &column)
{
    const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
    QVariant converted;
    if (!def || columnValue(*def, trimmed(field), &converted))
        return true;
    return refuseAt(incorrectValueText(trimmed(field), fieldName(field)), field, true);
}

int SaveContext::count(const QString &sql, const dao::Params &params)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'), params).toInt();
}

QVariant SaveContext::lookup(const QString &sql, const dao::Params &params)
{
    dao::Recordset rs = db.snapshot(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

void SaveContext::note(const QString &text, prompts::Icon icon)
{
    notes.append({text, icon});
}

// --- Shared by the families' steps ----------------------------------------------------------

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QVariant textValue(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

SaveResult passed(bool ok)
{
    return ok ? SaveResult::Saved : SaveResult::Refused;
}

// Each vitamin the editor shows replaces its own row; the rows of vitamins
// it does not show stay. A new row that was never written has nothing to
// attach rows to.
void vitaminRows(SaveContext &save, const QString &table, const QString &owner, const QString &amount, bool emptyAsZero)
{
    const int saved = save.savedId;
    if (saved <= 0)
        return;
    const FieldDescriptors &d = save.m.descriptors();
    for (int i = 0; i < d.size(); ++i) {
        if (!d.at(i).isVitamin())
            continue;
        double v = 0;
        const QVariant value = dao::parseNumber(save.trimmed(i), &v) ? QVariant(v) : (emptyAsZero ? QVariant(0) : QVariant());
        const QVariant vitamin = save.lookup(QStringLiteral("select id from vitamin where shname = ?"),
                                             {d.at(i).vitaminShortName()});
        save.db.execute(QStringLiteral("delete from %1 where %2 = ? and id_vitamin = ?").arg(table, owner), {saved, vitamin});
        save.db.execute(QStringLiteral("insert into %1 (%2, %3, id_vitamin) values (?, ?, ?)").arg(table, owner, amount),
                        {saved, value, vitamin});
    }
}

}  // namespace editor
