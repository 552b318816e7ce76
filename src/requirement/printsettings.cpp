/*
 * Loads a user's print switches and font sizes into an editable state, applies the product-names
 * rule to clicks and stores the result. The constructor fills the state for the chosen form,
 * setChecked(), stepDown() and stepUp() change it in memory, and nothing is written back until
 * save() runs. Switches and sizes are addressed by index, so the key arrays, the caption arrays
 * and the Switch enum must keep one order.
 */
#include "requirement/printsettings.h"

#include "platform/dao/dao.h"
#include "platform/settings.h"
#include "requirement/requirementgrid.h"

#include <algorithm>
#include <optional>

namespace requirement {

namespace {

const QString Section = QStringLiteral("User");
const char *const SwitchKeys[PrintSettings::SwitchCount] = {"Dub", "ProdMT", "GroupMT", "MinGr", "SortShif"};
const char *const SizeKeys[PrintSettings::SizeCount] = {"Schrif", "Schrif1", "Schrif2"};

// A stored switch as a whole number; none when missing, empty or no number.
std::optional<bool> storedSwitch(int s)
{
    const QString text = settings::text(Section, QString::fromLatin1(SwitchKeys[s])).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (text.isEmpty() || !ok)
        return std::nullopt;
    // Any non-zero number counts as on, "-1" included; text such as "yes" gives none, which leaves
    // the default to the caller.
    return v != 0;
}

constexpr double MinSize = 3.0;
constexpr double MaxSize = 25.0;

// Half a point up or down, kept within 3..25 (a size stored off the
// half-point grid stops at the limit instead of walking past it).
QString stepped(const QString &text, double delta)
{
    // Clamping comes after the step, so 24.8 stepped up gives 25, and 30 stepped down gives 25
    // too.
    return dao::numberText(std::clamp(dao::readLeadingDecimal(text) + delta, MinSize, MaxSize));
}

}  // namespace

PrintSettings::PrintSettings(int requirementForm)
{
    // Read before the loop below, because a stored ProductNames must be able to clear it through
    // applyRule(). With nothing usable stored, the member's initial true stays.
    if (const auto dub = storedSwitch(DuplicateHeader))
        m_checked[DuplicateHeader] = *dub;
    m_short = requirementForm == 2;
    if (m_short) {
        // save() does not skip hidden switches, so from this form they are stored as "0".
        for (int s = ProductNames; s <= SortByCode; ++s) {
            m_visible[s] = false;
            m_checked[s] = false;
        }
    } else {
        for (int s = ProductNames; s <= SortByCode; ++s)
            setChecked(s, storedSwitch(s).value_or(false));
    }
    const QString general = settings::text(Section, QStringLiteral("Schrif"), QStringLiteral("8"));
    // An empty text falls back to a size of its own at each index: 8, 10 and 12.
    m_sizes[0] = general.isEmpty() ? QStringLiteral("8") : general;
    const QString all = settings::text(Section, QStringLiteral("Schrif1"));
    m_sizes[1] = all.isEmpty() ? QStringLiteral("10") : all;
    const QString totals = settings::text(Section, QStringLiteral("Schrif2"), QStringLiteral("8"));
    m_sizes[2] = totals.isEmpty() ? QStringLiteral("12") : totals;
}

void PrintSettings::setChecked(int s, bool on)
{
    if (s < 0 || s >= SwitchCount)
        return;
    m_checked[s] = on;
    if (s == ProductNames)
        applyRule();
}

void PrintSettings::applyRule()
{
    // Product names in the header take the room of the duplicated header
    // and need the columns minimised.
    if (m_checked[ProductNames]) {
        m_checked[MinimiseColumns] = true;
        m_enabled[MinimiseColumns] = false;
        m_checked[DuplicateHeader] = false;
        m_enabled[DuplicateHeader] = false;
    } else {
        // Switching ProductNames off only unlocks the two switches; the values they had before the
        // rule are not brought back.
        m_enabled[MinimiseColumns] = true;
        m_enabled[DuplicateHeader] = true;
    }
}

void PrintSettings::stepDown(int i)
{
    if (i < 0 || i >= SizeCount)
        return;
    // An empty size becomes "3" and stays there on this press; stepUp() starts from the same "3"
    // and goes on to 3.5.
    if (m_sizes[i].isEmpty())
        m_sizes[i] = QStringLiteral("3");
    if (m_sizes[i] == QStringLiteral("3"))
        return;
    m_sizes[i] = stepped(m_sizes[i], -0.5);
}

void PrintSettings::stepUp(int i)
{
    if (i < 0 || i >= SizeCount)
        return;
    if (m_sizes[i].isEmpty())
        m_sizes[i] = QStringLiteral("3");
    if (m_sizes[i] == QStringLiteral("25"))
        return;
    m_sizes[i] = stepped(m_sizes[i], 0.5);
}

void PrintSettings::save() const
{
    for (int s = 0; s < SwitchCount; ++s)
        settings::setValue(Section, QString::fromLatin1(SwitchKeys[s]),
                           m_checked[s] ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i < SizeCount; ++i)
        settings::setValue(Section, QString::fromLatin1(SizeKeys[i]), m_sizes[i]);
}

QString PrintSettings::switchCaption(int s)
{
    static const QString captions[SwitchCount] = {
        QStringLiteral("Дублировать шапку таблицы на каждой странице"),
        QStringLiteral("Выводить название продуктов в шапке таблицы"),
        QStringLiteral("Группировать по блюдам, затем по типам довольствующихся"),
        QStringLiteral("Минимизировать графы"),
        QStringLiteral("Сортировать продукты по шифру"),
    };
    return s >= 0 && s < SwitchCount ? captions[s] : QString();
}

QString PrintSettings::sizeCaption(int i)
{
    static const QString captions[SizeCount] = {
        QStringLiteral("Общий размер шрифта"),
        QStringLiteral("Размер шрифта количества продукта на все порции"),
        QStringLiteral("Размер шрифта итогового количества на все блюда"),
    };
    return i >= 0 && i < SizeCount ? captions[i] : QString();
}

}  // namespace requirement
