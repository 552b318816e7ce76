#include "lists/listfilter.h"

#include "lists/listkind.h"
#include "platform/settings.h"

#include <cmath>

namespace lists {

bool restoresFilterChoice(int kind)
{
    const ListKindPolicy &p = listKindPolicy(kind);
    return p.filter.hasCombo || p.restoresHiddenChoice;
}

QString filterSettingKey(int kind)
{
    return QStringLiteral("DG") + QString::number(kind);
}

int restoreFilterIndex(const QString &stored, int entryCount)
{
    // The leading decimal number of "0" + the text: digits, then an optional
    // fraction; a sign after the leading "0" ends the number.
    const QString text = QStringLiteral("0") + stored.trimmed();
    int i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    int end = i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        int j = i + 1;
        while (j < text.size() && text.at(j).isDigit())
            ++j;
        end = j;
    }
    double value = text.left(end).toDouble();
    if (!std::isfinite(value) || value > 1e9)
        value = 1e9;
    int n = static_cast<int>(std::nearbyint(value));  // a fraction rounds half to even
    if (n > entryCount - 1)
        n = entryCount - 1;
    if (entryCount > 0 && n < 0)
        n = 0;
    if (n < -1)
        n = -1;
    return n;
}

QString storedFilterChoice(int kind)
{
    return settings::text(QStringLiteral("User"), filterSettingKey(kind));
}

void storeFilterChoice(int kind, int listIndex)
{
    // Written only when it changes: every choice and every deactivation stores it.
    const QString value = QString::number(listIndex);
    if (settings::contains(QStringLiteral("User"), filterSettingKey(kind)) && storedFilterChoice(kind) == value)
        return;
    settings::setValue(QStringLiteral("User"), filterSettingKey(kind), value);
}

}  // namespace lists
