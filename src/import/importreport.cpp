#include "import/importreport.h"

namespace import {

void ImportReport::add(const RowRefusal &refusal)
{
    ++refused;
    if (reasons.size() < kReasonsKept)
        reasons << refusal;
}

QString ImportReport::text() const
{
    if (refused == 0)
        return {};
    QString out = QStringLiteral("Не импортировано строк: %1.").arg(refused);
    for (const RowRefusal &r : reasons)
        out += QStringLiteral("\n%1, поле \"%2\", значение \"%3\": %4.").arg(r.where, r.field, r.value, r.reason);
    if (refused > reasons.size())
        out += QStringLiteral("\n…");
    return out;
}

QString numberRefusal(dao::NumberRead read, double value, bool aboveZero)
{
    if (read == dao::NumberRead::NotFinite)
        return QStringLiteral("не конечное число");
    if (read != dao::NumberRead::Number)
        return {};
    if (aboveZero && value <= 0)
        return QStringLiteral("должно быть больше нуля");
    if (value < 0)
        return QStringLiteral("отрицательное число");
    return {};
}

}  // namespace import
