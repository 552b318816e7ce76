/*
 * Turns typed input into the value a column stores, using the column's type and size.
 * columnValue() settles empty input and numbers typed as text itself, then leaves the final
 * conversion to dao::convertForField().
 */
#include "editor/columnvalue.h"

#include "core/catalogue.h"
#include "platform/dao/dao.h"

#include <cmath>

namespace editor {

namespace kind = core::kind;

// A kind not listed is edited in its own table and comes back unchanged.
int editedTableKind(int k)
{
    switch (k) {
    case kind::TechCards: return kind::Dishes;
    case kind::StockLots:
    case kind::Receipts: return kind::StockLots;
    case kind::WriteOffs: return kind::WriteOffLines;
    case kind::Orders: return kind::OrderLines;
    case kind::DayMenus: return kind::DayMenuLines;
    default: return k;
    }
}

namespace {

bool isNumberType(dao::FieldType t)
{
    switch (t) {
    case dao::FieldType::Byte:
    case dao::FieldType::Integer:
    case dao::FieldType::Long:
    case dao::FieldType::Single:
    case dao::FieldType::Double: return true;
    default: return false;
    }
}

bool isWholeType(dao::FieldType t)
{
    return t == dao::FieldType::Byte || t == dao::FieldType::Integer || t == dao::FieldType::Long;
}

bool isTextType(dao::FieldType t)
{
    return t == dao::FieldType::Text || t == dao::FieldType::Memo;
}

}  // namespace

bool columnValue(const dao::FieldDef &def, const QVariant &typed, QVariant *out)
{
    const bool isText = typed.typeId() == QMetaType::QString;
    // A null value clears a column of any type, but an empty text does so only outside text
    // columns; in a text column it goes on as an empty string.
    if (typed.isNull() || (isText && typed.toString().isEmpty() && !isTextType(def.type))) {
        *out = QVariant();
        return true;
    }
    QVariant value = typed;
    if (isText && isNumberType(def.type)) {
        double n = 0;
        if (!dao::parseNumber(typed.toString(), &n))
            return false;
        // A whole-number column takes no fraction: "12,5" is refused, not
        // stored as 12.
        if (isWholeType(def.type) && n != std::trunc(n))
            return false;
        // Whole numbers pass as doubles too: "12,0" parses to 12.0, equals its truncation and is
        // accepted for an Integer column.
        value = n;
    }
    return dao::convertForField(def.type, def.size, value, out);
}

int textColumnLength(dao::Database &db, const QString &table, const QString &column)
{
    if (table.isEmpty() || column.isEmpty())
        return 0;
    const std::optional<dao::FieldDef> def = db.fieldDef(table, column);
    // A Memo column gives 0, and so does a negative size.
    return def && def->type == dao::FieldType::Text ? std::max(def->size, 0) : 0;
}

QString incorrectValueText(const QString &value, const QString &caption)
{
    // Both arguments go in with one call, so a typed value containing "%2" is shown literally and
    // not replaced by the caption.
    return QStringLiteral("Значение \"%1\" поля \"%2\" не корректно. Измените введенное значение.").arg(value, caption);
}

}  // namespace editor
