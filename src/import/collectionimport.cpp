// The consumer types and the plan-menus of a recipe collection. The cards
// are written in collectioncards.cpp.
#include "import/collectionimport.h"

#include "core/xmlwalk.h"
#include "import/collectionsupport.h"
#include "platform/dao/dao.h"

#include <QtXml/QDomDocument>

namespace import {

using namespace collection;

namespace {

void repaint(const PackageImportState &state)
{
    if (state.repaint)
        state.repaint();
}

// A write the database refused, said with the entity it belonged to.
[[noreturn]] void rethrowFor(const QString &what, const dao::Error &e)
{
    throw dao::Error(what + QStringLiteral(": ") + e.message(), e.code());
}

// --- consumer types ---

struct CollectionConsumerType {
    QString shname;
    QString ename;
    QString kod;
    bool status = false;
    bool pes = false;
    qlonglong menuTypeId = 0;
};

// The share of the daily need that a general menu type covers under an
// older legal act, by the number of meals a day.
double generalMenuShare(int mealsADay)
{
    switch (mealsADay) {
    case 1: return 25;
    case 2: return 60;
    case 3: return 75;
    default: return 100;
    }
}

// Finds the menu type a `type_menu` element names, or adds it. Answers
// nullopt when the element names none (no `tname`).
std::optional<qlonglong> resolveMenuType(dao::Database &db, const QDomElement &menu, const PackageImportState &state,
                                         RowAdder &menus)
{
    const QDomElement nameElement = core::FindXmlElement(menu, QStringLiteral("entities/type_eating/type_menu/tname"));
    if (nameElement.isNull())
        return std::nullopt;
    const QString name = nameElement.text();
    const QDomElement season = core::FindXmlElement(menu, QStringLiteral("entities/type_eating/type_menu/sezon"));
    QString sql = QStringLiteral("SELECT id FROM type_menu WHERE tname = ?");
    QVariantList params{name};
    if (!season.isNull() && leadingValue(QLatin1Char('0') + season.text()) > 0) {
        sql += QStringLiteral(" AND sezon = ?");
        params << season.text();
    }
    if (const qlonglong id = firstId(db, sql + QStringLiteral(" ORDER BY id"), params))
        return id;

    // An unnamed menu type is a general one; each consumer type that has
    // one gets its own.
    const bool general = name.isEmpty();
    RowAdder::Values values;
    for (const QDomElement &child : childElements(menu)) {
        const QString field = baseName(child);
        const QString text = child.text();
        if (general) {
            if (field == QLatin1String("tname"))
                values.emplace_back(QStringLiteral("tname"), QStringLiteral("Общее"));
            else if (field == QLatin1String("status"))
                values.emplace_back(QStringLiteral("status"), 0);
            else if (field == QLatin1String("sezon")) {
                const double code = leadingValue(text);
                values.emplace_back(QStringLiteral("sezon"), code == 0 ? 1.0 : code);
            } else if (field == QLatin1String("sumdolpotr")) {
                const bool current = state.sanpinEdition == 3 || state.sanpinEdition == 4;
                values.emplace_back(QStringLiteral("sumdolpotr"),
                                    current ? leadingValue(text) : generalMenuShare(state.regimeChoice));
            }
            continue;
        }
        if (field == QLatin1String("status_diet"))
            continue;
        // Only the table's own fields take a value. A number or flag that
        // does not convert leaves the field at its default; a text too long
        // for its field is a fault of the document.
        const std::optional<dao::FieldDef> def = menus.writableField(field);
        if (!def)
            continue;
        QVariant converted;
        if (def->type == dao::FieldType::Text || def->type == dao::FieldType::Memo)
            values.emplace_back(def->name, text);
        else if (dao::convertForField(def->type, def->size, text, &converted))
            values.emplace_back(def->name, converted);
    }
    try {
        return menus.add(values);
    } catch (const dao::Error &e) {
        rethrowFor(QStringLiteral("Тип меню «%1»").arg(general ? QStringLiteral("Общее") : name), e);
    }
}

}  // namespace

void noteLeftOutMenuType(PackageImportState &state, const QDomElement &consumerType)
{
    const QDomElement menu = consumerType.elementsByTagName(QStringLiteral("type_menu")).item(0).toElement();
    if (menu.isNull())
        return;
    const std::vector<QDomElement> parts = childElements(menu);
    if (parts.empty())
        return;
    // The season as the loaders find the menu type by it: its `sezon`, else its fourth field.
    QString season;
    for (const QDomElement &part : parts)
        if (baseName(part) == QLatin1String("sezon"))
            season = part.text();
    if (season.isEmpty() && parts.size() > 3)
        season = parts.at(3).text();
    const std::pair<QString, int> key{parts.front().text(), int(leadingValue(QLatin1Char('0') + season))};
    if (!state.leftOutMenuTypes.contains(key))
        state.leftOutMenuTypes << key;
}

void ImportCollectionConsumerTypes(dao::Database &db, const QDomDocument &document, PackageImportState &state)
{
    const QDomElement root = collectionRoot(document);
    if (root.isNull())
        return;
    dao::Transaction transaction(db);
    RowAdder menus(db, QStringLiteral("type_menu"));

    // Collect the consumer types the regime uses, finding or adding their
    // menu types on the way.
    std::vector<CollectionConsumerType> types;
    for (const QDomElement &element : childElements(root)) {
        if (baseName(element) != QLatin1String("type_eating"))
            continue;
        const QDomElement shname = element.elementsByTagName(QStringLiteral("shname")).item(0).toElement();
        if (shname.isNull())
            continue;
        if (state.packageEntityNames && !state.packageEntityNames->contains(shname.text(), Qt::CaseSensitive)) {
            noteLeftOutMenuType(state, element);
            continue;
        }
        repaint(state);
        CollectionConsumerType type;
        for (const QDomElement &child : childElements(element)) {
            const QString name = baseName(child);
            if (name == QLatin1String("shname"))
                type.shname = child.text();
            else if (name == QLatin1String("ename"))
                type.ename = child.text();
            else if (name == QLatin1String("kod"))
                type.kod = child.text();
            else if (name == QLatin1String("status"))
                type.status = yesNoValue(child.text());
            else if (name == QLatin1String("pes"))
                type.pes = yesNoValue(child.text());
            else if (name == QLatin1String("type_menu")) {
                if (const std::optional<qlonglong> id = resolveMenuType(db, child, state, menus))
                    type.menuTypeId = *id;
            }
        }
        types.push_back(type);
    }

    // Write those the database lacks; one already there is left as it is.
    RowAdder consumers(db, QStringLiteral("type_eating"));
    for (const CollectionConsumerType &type : types) {
        if (exists(db, QStringLiteral("SELECT id FROM type_eating WHERE shname = ?"), {type.shname}))
            continue;
        RowAdder::Values values{{QStringLiteral("shname"), type.shname},
                                {QStringLiteral("ename"), type.ename},
                                {QStringLiteral("status"), type.status},
                                {QStringLiteral("id_type_menu"), type.menuTypeId},
                                {QStringLiteral("pes"), type.pes}};
        if (!type.kod.isEmpty())
            values.emplace_back(QStringLiteral("kod"), type.kod);
        try {
            consumers.add(values);
        } catch (const dao::Error &e) {
            rethrowFor(QStringLiteral("Тип питающихся «%1»").arg(type.shname), e);
        }
    }
    transaction.commit();
}

// --- plan-menus ---

namespace {

// The season code of a season text as a menu type's name shows it.
int seasonCode(const QString &text)
{
    static const char *const texts[] = {"(осенне-зимний)", "(весенне-летний)", "(весенний)", "(летний)",
                                        "(зимний)",        "(осенний)",        "(зимне-весенний)"};
    for (int i = 0; i < int(std::size(texts)); ++i)
        if (text == QString::fromUtf8(texts[i]))
            return i + 1;
    return 8;
}

struct PlanLine {
    qlonglong dayId = 0;
    qlonglong menuTypeId = 0;
    qlonglong mealId = 0;
    qlonglong categoryId = 0;
    qlonglong cardId = 0;
};

// The name and season code (0: any season) a plan line's menu type gives:
// its name, optionally followed by " Сезон: " and a season text. Nullopt
// when it names none ("Сезон:" without the blank before it).
std::optional<std::pair<QString, int>> planMenuTypeKey(const QString &text)
{
    static const QString marker = QStringLiteral("Сезон:");
    static const QString split = QStringLiteral(" Сезон:");
    if (!text.contains(marker))
        return std::pair<QString, int>{text, 0};
    const qsizetype at = text.indexOf(split);
    if (at < 0)
        return std::nullopt;
    return std::pair<QString, int>{text.left(at), seasonCode(text.mid(at + split.size() + 1))};
}

// The menu type a plan line names. Nullopt when it names none.
std::optional<qlonglong> planMenuType(dao::Database &db, const QString &text)
{
    const std::optional<std::pair<QString, int>> key = planMenuTypeKey(text);
    if (!key)
        return std::nullopt;
    const qlonglong id =
        key->second == 0
            ? firstId(db, QStringLiteral("SELECT id FROM type_menu WHERE tname = ? ORDER BY id"), {key->first})
            : firstId(db, QStringLiteral("SELECT id FROM type_menu WHERE tname = ? AND sezon = ? ORDER BY id"),
                      {key->first, key->second});
    return id ? std::optional(id) : std::nullopt;
}

// Whether a plan line's menu type is one of the consumer types the regime
// left out.
bool leftOutByTheRegime(const PackageImportState &state, const QString &text)
{
    const std::optional<std::pair<QString, int>> key = planMenuTypeKey(text);
    if (!key)
        return false;
    for (const auto &[name, season] : state.leftOutMenuTypes)
        if (name == key->first && (season == 0 || key->second == 0 || season == key->second))
            return true;
    return false;
}

}  // namespace

QString SkippedPlans::text() const
{
    if (lines == 0)
        return {};
    QStringList names;
    for (const QString &name : menuTypes)
        names << (name.isEmpty() ? QStringLiteral("(без названия)") : QStringLiteral("«%1»").arg(name));
    return QStringLiteral("План-меню загружены не для всех типов меню: в базе данных нет типов меню %1. "
                          "Строк плана-меню пропущено: %2.")
        .arg(names.join(QStringLiteral(", ")))
        .arg(lines);
}

namespace {

// One plan line as the document writes it.
struct PlanLineText {
    std::optional<QString> menuType;  // type_menu_Name
    std::optional<QString> day;
    std::optional<QString> meal, mealTime;  // mealTime only with a second child of `eating`
    QString category;
    bool hasCard = false;
    QString cardName, cardNumber, recipeNumber;
};

PlanLineText readPlanLine(const QDomElement &lineElement)
{
    PlanLineText line;
    for (const QDomElement &child : childElements(lineElement)) {
        const QString name = baseName(child);
        const QDomElement first = child.firstChildElement();
        if (name == QLatin1String("type_menu_Name")) {
            if (!child.text().isEmpty())
                line.menuType = child.text();
        } else if (name == QLatin1String("day")) {
            if (!first.isNull())
                line.day = first.text();
        } else if (name == QLatin1String("eating")) {
            if (first.isNull())
                continue;
            line.meal = first.text();
            const QDomElement time = first.nextSiblingElement();
            line.mealTime = time.isNull() ? std::nullopt : std::optional(time.text());
        } else if (name == QLatin1String("type_meal")) {
            if (!first.isNull() && !first.text().isEmpty())
                line.category = first.text();
        } else if (name == QLatin1String("cards")) {
            // The dish of this line alone: what one `cards` element lacks is
            // not taken from another line's.
            line.hasCard = true;
            line.cardName.clear();
            line.cardNumber.clear();
            line.recipeNumber.clear();
            for (const QDomElement &field : childElements(child)) {
                const QString f = baseName(field);
                if (f == QLatin1String("cname"))
                    line.cardName = field.text();
                else if (f == QLatin1String("number"))
                    line.cardNumber = field.text();
                else if (f == QLatin1String("numrec"))
                    line.recipeNumber = field.text();
            }
        }
    }
    return line;
}

}  // namespace

void ImportCollectionPlans(dao::Database &db, const QDomDocument &document, PackageImportState &state)
{
    state.skippedPlans = {};
    if (!state.fillPlanMenus)
        return;
    const QDomElement root = collectionRoot(document);
    if (root.isNull())
        return;
    dao::Transaction transaction(db);
    RowAdder days(db, QStringLiteral("days"));
    RowAdder meals(db, QStringLiteral("eating"));

    std::vector<PlanLine> lines;
    for (const QDomElement &plans : childElements(root)) {
        if (baseName(plans) != QLatin1String("plans"))
            continue;
        for (const QDomElement &lineElement : childElements(plans)) {
            const PlanLineText text = readPlanLine(lineElement);
            PlanLine line;
            // A line of a menu type the database lacks is left out whole:
            // its day would stand under no menu type, which no window shows.
            if (text.menuType)
                if (const std::optional<qlonglong> id = planMenuType(db, *text.menuType))
                    line.menuTypeId = *id;
            if (!line.menuTypeId) {
                const QString name = text.menuType.value_or(QString());
                if (leftOutByTheRegime(state, name))
                    continue;
                if (!state.skippedPlans.menuTypes.contains(name))
                    state.skippedPlans.menuTypes << name;
                ++state.skippedPlans.lines;
                continue;
            }
            if (text.day) {
                const QString &dayName = *text.day;
                line.dayId = firstId(db,
                                     QStringLiteral("SELECT id FROM days WHERE dname = ? AND id_type_menu = ? ORDER BY id"),
                                     {dayName, line.menuTypeId});
                if (!line.dayId) {
                    try {
                        line.dayId = days.add({{QStringLiteral("dname"), dayName},
                                               {QStringLiteral("id_type_menu"), line.menuTypeId}});
                    } catch (const dao::Error &e) {
                        rethrowFor(QStringLiteral("День плана-меню «%1»").arg(dayName), e);
                    }
                }
            }
            if (text.meal) {
                const QString &mealName = *text.meal;
                line.mealId =
                    firstId(db, QStringLiteral("SELECT id FROM eating WHERE ename = ? ORDER BY id"), {mealName});
                if (!line.mealId) {
                    RowAdder::Values values{{QStringLiteral("ename"), mealName}};
                    if (text.mealTime)
                        values.emplace_back(QStringLiteral("time"),
                                            text.mealTime->isEmpty() ? QVariant() : QVariant(*text.mealTime));
                    try {
                        line.mealId = meals.add(values);
                    } catch (const dao::Error &e) {
                        rethrowFor(QStringLiteral("Прием пищи «%1»").arg(mealName), e);
                    }
                }
            }
            if (!text.category.isEmpty())
                line.categoryId =
                    firstId(db, QStringLiteral("SELECT id FROM type_meal WHERE tname = ? ORDER BY id"), {text.category});
            if (text.hasCard) {
                QString sql = QStringLiteral("SELECT id FROM card_recipes WHERE cname = ? AND number = ?");
                QVariantList params{text.cardName, text.cardNumber};
                if (!text.recipeNumber.isEmpty()) {
                    sql += QStringLiteral(" AND numrec = ?");
                    params << text.recipeNumber;
                }
                line.cardId = firstId(db, sql + QStringLiteral(" ORDER BY id"), params);
            }
            lines.push_back(line);
        }
    }

    // A dish is planned only on a day it was found for, at a meal or in a
    // category; the menu type is reached through the day.
    RowAdder plan(db, QStringLiteral("plan_menu"));
    for (const PlanLine &line : lines) {
        if (!line.cardId || !line.dayId || (!line.mealId && !line.categoryId))
            continue;
        plan.add({{QStringLiteral("id_day"), line.dayId},
                  {QStringLiteral("id_eating"), line.mealId},
                  {QStringLiteral("id_card_recipes"), line.cardId},
                  {QStringLiteral("id_type_meal"), line.categoryId}});
    }
    transaction.commit();
}

}  // namespace import
