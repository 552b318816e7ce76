// Pure helpers of the core: rounding, document-number increments, SQL text
// escaping, file names, the "/m" switch, the catalogue and the XML walkers.
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/lookuplists.h"
#include "core/numbering.h"
#include "core/options.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/utils.h"
#include "core/xmlwalk.h"
#include "platform/settings.h"
#include "support/testenv.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtXml/QDomDocument>

namespace kind = core::kind;

// Checks the core's small functions mostly by tables: a _data slot fills rows of input and
// expected answer, and the slot of the same name runs once for each row. The other slots check
// what a single row cannot show, such as the order of registering and removing commands, or a
// setting that changes while the options are held. Options, catalogue and command registry are
// state of the whole process, so the tests that depend on them fill, reload or empty them first.
// The XML tests build their documents in memory and use FindXmlElement as the measure for
// XmlPathSearch.
class CoreValuesTest : public QObject {
    Q_OBJECT
private slots:
    void roundingSettingReading_data();
    void roundingSettingReading();
    void roundingSettingMissingGivesThree();
    void roundAmount_data();
    void roundAmount();
    void roundAmountTakesTheHeldSetting();
    void incrementNumberText_data();
    void incrementNumberText();
    void sqlText_data();
    void sqlText();
    void safeFileName_data();
    void safeFileName();
    void entryNames_data();
    void entryNames();
    void replacingAFileKeepsNoHalfState();
    void catalogueEdges();
    void commandRegistry();
    void catalogueNamesDishVolumes();
    void itemDataOfValues_data();
    void itemDataOfValues();
    void comboListQueryCodes();
    void xmlFind_data();
    void xmlFind();
    void xmlFindStaysInsideStartElement();
    void xmlNodePathDepthLimit();
    void xmlHasAttributes();
    void xmlPathSearchFindsWhatFindXmlElementFinds();
};

void CoreValuesTest::roundingSettingReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");  // the number the text gives
    QTest::addColumn<int>("held");    // what the options hold: 3 for a number the program does not support, or no number
    // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; adding a half and
    // cutting off would give 3 and 4.
    QTest::newRow("2.5 halves to even") << "2.5" << 2 << 2;
    QTest::newRow("3.5 halves to even") << "3.5" << 4 << 4;
    // Only a point is a decimal sign here. Reading "2,7" ends at the comma and gives 2, while
    // "2.7" further down is read whole and gives 3.
    QTest::newRow("comma stops reading") << "2,7" << 2 << 2;
    // A text without a number parses to 0, which would be a supported rounding, yet the held value
    // is 3. The reader must therefore tell "no number" from a real zero and cannot go by the
    // parsed value alone.
    QTest::newRow("empty") << "" << 0 << 3;
    QTest::newRow("word") << "abc" << 0 << 3;
    QTest::newRow("plain") << "4" << 4 << 4;
    QTest::newRow("leading number of a longer text") << "5 знаков" << 5 << 5;
    QTest::newRow("2.7 rounds up") << "2.7" << 3 << 3;
    QTest::newRow("the most supported") << "6" << 6 << 6;
    QTest::newRow("beyond what the dialog takes") << "8" << 8 << 3;
    QTest::newRow("negative") << "-3" << -3 << 3;
    QTest::newRow("the largest int") << "2147483647" << 2147483647 << 3;
    // A number too large for an int stops at 2147483647 instead of wrapping round to some small
    // value that might pass as supported. The range check then replaces it with 3.
    QTest::newRow("past an int") << "99999999999" << 2147483647 << 3;
}

void CoreValuesTest::roundingSettingReading()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    QFETCH(int, held);
    QCOMPARE(core::parseRoundingDigits(text), digits);
    TestEnvironment env;
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), text);
    // Comparing the two columns tells whether the text was supported, because an accepted number
    // is held unchanged and a refused one becomes 3. This works as long as no refused row parses
    // to 3 itself.
    QCOMPARE(core::readStoredRounding(QStringLiteral("Settings")).supported, digits == held);
    QCOMPARE(core::readRoundingSetting(), held);
    // One reader: the program options take the same number.
    QCOMPARE(core::readOptions(nullptr).roundingDigits, held);
}

void CoreValuesTest::roundingSettingMissingGivesThree()
{
    TestEnvironment env;
    QCOMPARE(core::readRoundingSetting(), 3);
    // Goes the way a start goes: the settings are read into the shared options, and a missing
    // entry must leave the same 3 there as the direct reader returns.
    core::readStartupSettings();
    QCOMPARE(core::options().roundingDigits, 3);
}

void CoreValuesTest::roundAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("expected");
    // With 0 digits the amount is raised to the next whole number, not rounded to the nearest, so
    // 2.3 gives 3 and 0.2 gives 1. Before that it is rounded to the given precision, which keeps
    // calculation noise from adding a whole unit.
    QTest::newRow("2.3 to whole") << 2.3 << 0 << 3 << 3.0;
    // At precision 3 the value becomes 2.000 and stays 2; at precision 4, in the next row, it is
    // still 2.0004 and is raised to 3.
    QTest::newRow("2.0004 whole under P3") << 2.0004 << 0 << 3 << 2.0;
    QTest::newRow("2.0004 raised under P4") << 2.0004 << 0 << 4 << 3.0;
    QTest::newRow("5 stays") << 5.0 << 0 << 3 << 5.0;
    QTest::newRow("0.2 to one") << 0.2 << 0 << 3 << 1.0;
    QTest::newRow("zero") << 0.0 << 0 << 3 << 0.0;
    QTest::newRow("7.0000001 stays 7") << 7.0000001 << 0 << 3 << 7.0;
    QTest::newRow("7.01 raised") << 7.01 << 0 << 3 << 8.0;
    QTest::newRow("1.23456 to 2") << 1.23456 << 2 << 3 << 1.23;
    // Two digits would turn this amount into 0.00, so digits are added until something remains:
    // 0.0042 gives 0.004, and 0.000042 needs five digits and gives 0.00004. The row with 0.0000004
    // shows the end of this, where the answer is 0.
    QTest::newRow("small kept at 3") << 0.0042 << 2 << 3 << 0.004;
    QTest::newRow("small kept at 4") << 0.00042 << 2 << 3 << 0.0004;
    QTest::newRow("small kept at 5") << 0.000042 << 2 << 3 << 0.00004;
    QTest::newRow("tiny vanishes") << 0.0000004 << 2 << 3 << 0.0;
    // 0.125 and 0.375 are exact in binary, so these two rows test the rule for ties alone: the
    // last digit kept becomes even, 0.12 and 0.38.
    QTest::newRow("half to even down") << 0.125 << 2 << 3 << 0.12;
    QTest::newRow("half to even up") << 0.375 << 2 << 3 << 0.38;
    // The double nearest to 2.675 lies slightly below it, and rounding that binary value would
    // give 2.67. The expected 2.68 needs the decimal value, whose tie goes up from the odd 7 to 8.
    QTest::newRow("decimal value, not binary noise") << 2.675 << 2 << 3 << 2.68;
    QTest::newRow("1.23456 to 3") << 1.23456 << 3 << 3 << 1.235;
    QTest::newRow("negative digits") << 1.5 << -1 << 3 << 0.0;
}

void CoreValuesTest::roundAmount()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(int, precision);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, but none against 0.0: the rows that
    // expect zero need exactly zero.
    QCOMPARE(core::RoundAmount(value, digits, precision), expected);
}

// The setting is held once: read into the options, and again when the
// options are read again (the settings dialog saved them).
void CoreValuesTest::roundAmountTakesTheHeldSetting()
{
    TestEnvironment env;
    core::reloadOptions();
    QCOMPARE(core::RoundAmount(2.0004, 0), 2.0);  // missing: P = 3
    settings::setValue(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"), QStringLiteral("4"));
    // The store already says 4, but the held precision is still 3, so 2.0004 gives 2. Only the
    // reload makes it 3, which shows that RoundAmount does not read the settings on each call.
    QCOMPARE(core::RoundAmount(2.0004, 0), 2.0);
    core::reloadOptions();
    QCOMPARE(core::RoundAmount(2.0004, 0), 3.0);
    settings::remove(QStringLiteral("Settings"), QStringLiteral("tochOkrugl"));
    // Removing the entry alone would leave 4 held; this reload puts 3 back for whatever runs later
    // in the process.
    core::reloadOptions();
}

// Only the digits at the start of the text are counted up, and what follows is kept as it is. The
// width stays while the number fits, so 0099 becomes 0100, and grows when it does not, so 999
// becomes 1000. Without leading digits a 1 is put in front.
void CoreValuesTest::incrementNumberText_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "15" << "16";
    QTest::newRow("suffix kept") << "15-А" << "16-А";
    QTest::newRow("carry") << "199" << "200";
    QTest::newRow("all nines widen") << "999" << "1000";
    QTest::newRow("zeros kept") << "0099" << "0100";
    QTest::newRow("007") << "007" << "008";
    QTest::newRow("inner carry") << "1909" << "1910";
    QTest::newRow("slash suffix") << "12/к" << "13/к";
    QTest::newRow("no leading digits") << "А-15" << "1А-15";
    QTest::newRow("empty") << "" << "1";
    QTest::newRow("9 with suffix") << "9б" << "10б";
}

void CoreValuesTest::incrementNumberText()
{
    QFETCH(QString, number);
    QFETCH(QString, next);
    QCOMPARE(core::IncrementNumberText(number), next);
}

// SqlText gives two results: the returned text has its double quotes doubled, while the argument
// itself is changed only by the cut. The textAfter column holds that second result, where quotes
// stay single.
void CoreValuesTest::sqlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("quote doubled, text kept") << "Сыр \"Российский\"" << false << "Сыр \"\"Российский\"\""
                                              << "Сыр \"Российский\"";
    // The cut drops the sign, all after it and the one character before it, here the space: the
    // sign is at index 10 and 9 characters remain.
    QTest::newRow("cut at number sign") << "Накладная №15" << true << "Накладная" << "Накладная";
    QTest::newRow("cut then escaped") << "Акт \"А\" №3" << true << "Акт \"\"А\"\"" << "Акт \"А\"";
    QTest::newRow("no sign: only escaped") << "Молоко" << true << "Молоко" << "Молоко";
    // With the sign at index 1, the one character before it is dropped too and nothing remains.
    // With the sign at index 0, in the next row, there is no such character and the text is left
    // whole.
    QTest::newRow("sign second: empty") << "x№1" << true << "" << "";
    QTest::newRow("sign first: unchanged") << "№1" << true << "№1" << "№1";
    QTest::newRow("cut off: sign kept") << "Акт №3" << false << "Акт №3" << "Акт №3";
    QTest::newRow("single quotes pass") << "д'Артаньян [1]" << false << "д'Артаньян [1]" << "д'Артаньян [1]";
}

void CoreValuesTest::sqlText()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QFETCH(QString, answer);
    QFETCH(QString, textAfter);
    QCOMPARE(core::SqlText(text, cut), answer);
    QCOMPARE(text, textAfter);
}

void CoreValuesTest::safeFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("slash and colon") << "a/b:c" << "a b c";
    // Each of the nine signs becomes a space of its own; runs are not merged and the ends are not
    // trimmed, so the length stays the same.
    QTest::newRow("every sign") << "*|\\:\"<>?/" << "         ";
    QTest::newRow("plain") << "Меню 01.02.2024" << "Меню 01.02.2024";
}

void CoreValuesTest::safeFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    // SafeFileName changes its argument as well as returning it. The copy keeps text in its first
    // form for safeFileName below, which would otherwise be given a name that is already converted
    // and prove nothing.
    QString changed = text;
    QCOMPARE(core::SafeFileName(changed), safe);
    QCOMPARE(changed, safe);
    QCOMPARE(core::safeFileName(text), safe);
}

// An entry name must be a bare file name. Either slash, a drive letter, a name of dots only and an
// empty name are refused, and the backslash counts on every platform, also where it is an ordinary
// character in file names.
void CoreValuesTest::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Продукты.xml" << true;
    QTest::newRow("parent") << "../x.xml" << false;
    QTest::newRow("dots only") << ".." << false;
    QTest::newRow("subfolder") << "a/b.xml" << false;
    QTest::newRow("backslash") << "a\\b.xml" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    // No slash is needed to leave the folder here: on Windows such a name is taken relative to the
    // current folder of drive C.
    QTest::newRow("drive") << "C:x.xml" << false;
    QTest::newRow("empty") << "" << false;
}

void CoreValuesTest::entryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(core::isSafeEntryName(name), safe);
}

void CoreValuesTest::commandRegistry()
{
    using core::CommandId;
    // The registry belongs to the process and refuses a second handler, so a handler left from
    // elsewhere would make the registrations below fail.
    core::unregisterCommands();
    QSet<QString> names;
    for (CommandId id : core::allCommands()) {
        const QString name = core::commandName(id);
        // Names must be unique because commandByName goes the other way: two commands with one
        // name could not both come back as themselves.
        QVERIFY(!name.isEmpty() && !names.contains(name));
        names.insert(name);
        QCOMPARE(core::commandByName(name), std::optional<CommandId>(id));
    }
    QCOMPARE(core::commandName(CommandId::RowEditor), QStringLiteral("frmSD1"));
    QVERIFY(!core::commandByName(QStringLiteral("frmSd1")));  // a misspelt name is no command

    // A command of one kind wins over the one for every kind; others fall back.
    core::registerCommand(CommandId::AddRow, [](const core::CommandCall &call) { return QVariant(call.kind); });
    // The general handler returns the kind it is called with and this one a fixed -8, so each
    // answer shows which handler ran and, for the general one, that the kind was passed on.
    core::registerCommand(CommandId::AddRow, kind::Norms, [](const core::CommandCall &) { return QVariant(-8); });
    bool found = false;
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Products, {}}, &found).toInt(),
             kind::Products);
    QVERIFY(found);
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Norms, {}}).toInt(), -8);
    QVERIFY(core::hasCommand(CommandId::AddRow, kind::Norms));
    QVERIFY(!core::hasCommand(CommandId::MoveRow));
    // found is still true from the earlier call, so this also proves that a run without a handler
    // sets it to false and does not merely leave it alone.
    QVERIFY(core::runCommand(CommandId::MoveRow, QVariantList{1}, &found).isNull());
    QVERIFY(!found);
    // A second handler for the same command and kind is refused: the first runs on.
    QVERIFY(!core::registerCommand(CommandId::AddRow, kind::Norms, [](const core::CommandCall &) { return QVariant(-9); }));
    // The handler for every kind has one owner as well, separate from the owners of single kinds:
    // refusing -1 here leaves Products with the first general handler.
    QVERIFY(!core::registerCommand(CommandId::AddRow, [](const core::CommandCall &) { return QVariant(-1); }));
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Norms, {}}).toInt(), -8);
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Products, {}}).toInt(), kind::Products);
    // A null handler is refused too: it takes no owner away.
    QVERIFY(!core::registerCommand(CommandId::AddRow, kind::Norms, {}));
    QVERIFY(!core::registerCommand(CommandId::MoveRow, nullptr));
    QVERIFY(!core::hasCommand(CommandId::MoveRow));
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Norms, {}}).toInt(), -8);
    // Refused registrations are listed in the order they were tried, with the kind in brackets: 8
    // is Norms and -1 stands for every kind. A repeated refusal is listed again, so AddRow (8)
    // appears twice, first for the second handler and then for the null one.
    QCOMPARE(core::refusedRegistrations(), (QStringList{QStringLiteral("AddRow (8)"), QStringLiteral("AddRow (-1)"),
                                                        QStringLiteral("AddRow (8)"), QStringLiteral("MoveRow (-1)")}));
    // Taken away by name: the one for every kind answers.
    QVERIFY(core::unregisterCommand(CommandId::AddRow, kind::Norms));
    QVERIFY(!core::unregisterCommand(CommandId::AddRow, kind::Norms));
    // The fallback answers with the kind it was given, so the result changes from -8 to the number
    // of Norms itself.
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Norms, {}}).toInt(), kind::Norms);
    // Once removed, another handler may take the kind.
    QVERIFY(core::registerCommand(CommandId::AddRow, kind::Norms, [](const core::CommandCall &) { return QVariant(-9); }));
    QCOMPARE(core::runCommand(CommandId::AddRow, core::CommandCall{nullptr, kind::Norms, {}}).toInt(), -9);
    core::unregisterCommands();
    // Emptying the registry also clears the list of refusals, so nothing of this test remains.
    QVERIFY(core::refusedRegistrations().isEmpty());
}

void CoreValuesTest::catalogueEdges()
{
    core::resetState();
    // The lookups below read tables that this call fills, so it has to follow the reset.
    core::fillCatalogue();
    QCOMPARE(core::TableNames(kind::Products), QStringLiteral("products"));
    QCOMPARE(core::IdFields(kind::Storages), QStringLiteral("IDSS"));
    QCOMPARE(core::WindowCaptions(kind::Meals), QStringLiteral("Приемы пищи"));
    QCOMPARE(core::SingularTitles(kind::Organisation), QStringLiteral("Организация"));
    // A kind may have a singular title and no window caption; the lookup then returns an empty
    // string and does not fall back to the title.
    QCOMPARE(core::WindowCaptions(kind::Organisation), QString());
    QCOMPARE(core::SingularTitles(kind::DishCategories), QStringLiteral("Категория блюд"));
    QCOMPARE(core::WindowCaptions(kind::DishCategories), QStringLiteral("Категории блюд"));
    QCOMPARE(core::WindowCaptions(kind::NutrientDistribution), QStringLiteral("Распределение пищевых веществ и энергии"));
    QCOMPARE(core::SingularTitles(kind::FryingFats), QStringLiteral("Вид фритюрного жира"));
    QCOMPARE(core::WindowCaptions(kind::FryingFats), QStringLiteral("Виды фритюрных жиров"));
    QCOMPARE(core::WindowCaptions(kind::DishVolume), QStringLiteral("Суммарный объем блюд"));
    QCOMPARE(core::ColumnNumbers(kind::Recipes), 1);
    QCOMPARE(core::ColumnNumbers(kind::TechCards), 3);
    QCOMPARE(core::ColumnNumbers(kind::Organisation), 1);
    for (int i = 71; i < 79; ++i)
        QCOMPARE(core::ColumnNumbers(i), 0);
    // A table and its key field are empty together.
    for (int k = 0; k < core::KindCount; ++k)
        QCOMPARE(core::TableNames(k).isEmpty(), core::IdFields(k).isEmpty());
    // These kinds have no table. Code that builds SQL from TableNames has to expect an empty name,
    // and by the check above the key field is empty with it.
    for (int k : {33, 50, 51, 53, 58, 60, 61, 69, 70})
        QVERIFY(core::TableNames(k).isEmpty());
    // Numbers outside the kinds give an empty string rather than reading beyond the table, so
    // callers may pass -1. QCOMPARE treats a null and an empty QString as equal.
    QCOMPARE(core::TableNames(71), QString());
    QCOMPARE(core::TableNames(-1), QString());
}

// The dishes' total volumes have no title in the table of kinds: the one
// title serves their window, their rows and the list's column.
void CoreValuesTest::catalogueNamesDishVolumes()
{
    core::fillCatalogue();
    QCOMPARE(core::SingularTitles(kind::DishVolume), QStringLiteral("Суммарный объем блюд"));
    QCOMPARE(core::WindowCaptions(kind::DishVolume), QStringLiteral("Суммарный объем блюд"));
}

// 0 is the answer for "no key": null, empty, negative and wordy values all end there. A text that
// begins with digits gives that number, so a name such as "12 Мясо" yields 12 although it is no
// key.
void CoreValuesTest::itemDataOfValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("itemData");
    QTest::newRow("key") << QVariant(qlonglong(42)) << 42;
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("empty") << QVariant(QString()) << 0;
    QTest::newRow("negative") << QVariant(qlonglong(-1)) << 0;
    QTest::newRow("word") << QVariant(QStringLiteral("Молоко")) << 0;
    QTest::newRow("leading number of a name") << QVariant(QStringLiteral("12 Мясо")) << 12;
}

void CoreValuesTest::itemDataOfValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, itemData);
    QCOMPARE(core::itemDataOf(value), itemData);
}

void CoreValuesTest::comboListQueryCodes()
{
    // The codes run from 0 to 62. A code outside them gives no query at all, unlike the codes in
    // the next loop, which give a query with empty SQL.
    QVERIFY(!core::ComboListQuery(63).has_value());
    QVERIFY(!core::ComboListQuery(-1).has_value());
    for (int code : {5, 16, 20, 25, 29, 31, 32, 40, 44, 47}) {
        const auto q = core::ComboListQuery(code);
        QVERIFY(q.has_value());
        QVERIFY2(q->sql.isEmpty(), qPrintable(QString::number(code)));
        QVERIFY(q->keyField.isEmpty());
    }
    QCOMPARE(core::ComboListQuery(48)->keyField, QStringLiteral("id"));
    QCOMPARE(core::ComboListQuery(50)->keyField, QStringLiteral("id"));
    // Walks every code except the fixed lists and four special ones. 31 and 47 were shown above to
    // have no SQL, and 48 and 50 had their key field checked on their own.
    for (int code = 0; code <= 62; ++code) {
        if (core::isFixedList(code) || code == 31 || code == 47 || code == 48 || code == 50)
            continue;
        const auto q = core::ComboListQuery(code);
        QVERIFY2(q && !q->sql.isEmpty() && !q->displayField.isEmpty(), qPrintable(QString::number(code)));
        // Values never enter the text: one bound value per mark.
        QCOMPARE(q->sql.count(QLatin1Char('?')), q->params.positional().size());
    }
}

namespace {

// The attribute x is on the first and third recipe only. The gap in the second shows whether a
// search that starts there strays to a neighbour.
const char *kRecipes = R"(<entities>
  <recipe x="1"><author>Первый</author><number>1</number></recipe>
  <recipe><author>Второй</author><number>2</number></recipe>
  <recipe x="3"><author>Третий</author></recipe>
  <plans><planStr>п</planStr></plans>
</entities>)";

}  // namespace

void CoreValuesTest::xmlFind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("found");  // text of the element found, "" for none, "<name>" for an element
    QTest::newRow("start element itself") << "entities" << "<entities>";
    QTest::newRow("first of several") << "entities/recipe/author" << "Первый";
    QTest::newRow("deeper") << "entities/plans/planStr" << "п";
    // An "@" step names an attribute but the answer is the element that carries it. Two recipes
    // have x, and the first in the document is the one expected.
    QTest::newRow("attribute picks carrier") << "entities/recipe/@x" << "<recipe x=1>";
    QTest::newRow("missing attribute") << "entities/recipe/@y" << "";
    QTest::newRow("wrong root") << "root/recipe/author" << "";
    QTest::newRow("case differs") << "Entities/recipe/author" << "";
    QTest::newRow("empty path") << "" << "";
}

void CoreValuesTest::xmlFind()
{
    QFETCH(QString, path);
    QFETCH(QString, found);
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray(kRecipes)));
    const QDomElement e = core::FindXmlElement(doc.documentElement(), path);
    // The expected text decides what is compared: empty asks for a null element, a leading "<" for
    // the tag and its x attribute, anything else for the element's text.
    if (found.isEmpty()) {
        QVERIFY(e.isNull());
    } else if (found.startsWith(QLatin1Char('<'))) {
        QVERIFY(!e.isNull());
        QString desc = QLatin1Char('<') + e.tagName();
        if (e.hasAttribute(QStringLiteral("x")))
            desc += QStringLiteral(" x=") + e.attribute(QStringLiteral("x"));
        QCOMPARE(desc + QLatin1Char('>'), found);
    } else {
        QCOMPARE(e.text(), found);
    }
}

void CoreValuesTest::xmlFindStaysInsideStartElement()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray(kRecipes)));
    const QDomElement second = doc.documentElement().elementsByTagName(QStringLiteral("recipe")).at(1).toElement();
    // The path is written from the document root even when the search starts lower down. Its first
    // steps must match the start element's own place, and only what lies below that element is
    // searched.
    QCOMPARE(core::FindXmlElement(second, QStringLiteral("entities/recipe/author")).text(), QStringLiteral("Второй"));
    // The second recipe has no attribute x; the search does not leave it.
    QVERIFY(core::FindXmlElement(second, QStringLiteral("entities/recipe/@x")).isNull());
    QCOMPARE(core::XmlNodePath(second.firstChildElement()), QStringLiteral("entities/recipe/author"));
    QCOMPARE(core::XmlNodePath(doc.documentElement()), QStringLiteral("entities"));
}

namespace {

// A root "r" with a chain of 2000 elements "e" below it; the element `depth`
// levels down comes back.
QDomElement deepChain(QDomDocument &doc, int depth)
{
    QDomElement parent = doc.createElement(QStringLiteral("r"));
    doc.appendChild(parent);
    QDomElement at;
    // All 2000 levels are built whatever depth is asked for, so the element returned has
    // descendants unless it is the last. A depth outside 1 to 2000 returns a null element.
    for (int level = 1; level <= 2000; ++level) {
        QDomElement child = doc.createElement(QStringLiteral("e"));
        parent.appendChild(child);
        // QDomElement is a handle to a shared node, so this moves down the chain without copying
        // the subtree.
        parent = child;
        if (level == depth)
            at = child;
    }
    return at;
}

}  // namespace

void CoreValuesTest::xmlNodePathDepthLimit()
{
    QDomDocument doc;
    const QDomElement at1999 = deepChain(doc, 1999);
    const QDomElement last = at1999.firstChildElement();
    QVERIFY(!core::XmlNodePath(at1999).isEmpty());
    // Each level below the root adds one slash, so level 1999 has 1999 of them. One level deeper
    // the path comes back empty, so an empty path does not always mean a null node.
    QCOMPARE(core::XmlNodePath(at1999).count(QLatin1Char('/')), 1999);
    QCOMPARE(core::XmlNodePath(last), QString());  // 2000 levels below
}

void CoreValuesTest::xmlHasAttributes()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<a x=\"1\"><b>text</b></a>")));
    QVERIFY(core::XmlHasAttributes(doc.documentElement()));
    const QDomElement b = doc.documentElement().firstChildElement();
    QVERIFY(!core::XmlHasAttributes(b));
    // A node that is no element is accepted and simply has no attributes.
    QVERIFY(!core::XmlHasAttributes(b.firstChild()));  // a text node
}

// From every element, for the path of every element (and a few that lead
// nowhere or ask for an attribute), the search finds what FindXmlElement
// finds: the first of several in document order, one that only a later
// branch holds, nothing outside the start element, nothing 2000 levels down.
void CoreValuesTest::xmlPathSearchFindsWhatFindXmlElementFinds()
{
    QDomDocument doc;
    // The first product of the first ingredient has no fat. The path
    // entities/recipe/ingredient/product/fat must therefore go back and try the second product,
    // which holds 1; started from the second ingredient, the same path gives 2.
    QVERIFY(doc.setContent(QByteArray(R"(<entities>
  <recipe><name>Суп</name>
    <ingredient><name>Репа</name><product><unit>кг</unit></product><product><fat>1</fat><unit>г</unit></product></ingredient>
    <ingredient x="1"><name>Вода</name><product><fat>2</fat></product></ingredient>
  </recipe>
  <recipe><name>Чай</name><ingredient><product><unit>л</unit></product></ingredient></recipe>
</entities>)")));
    QList<QDomElement> elements{doc.documentElement()};
    // The list grows while it is walked: every element appends its children until none are left,
    // which collects the tree level by level. The loop uses an index and asks for the size each
    // time because appending may move the list's storage and would invalidate iterators.
    for (int i = 0; i < elements.size(); ++i)
        for (QDomElement c = elements[i].firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            elements << c;
    // Odd paths come first: empty, with an attribute that is present or absent, with a doubled or
    // trailing slash, and with a wrong root. FindXmlElement sets the right answer for each, so
    // none is spelled out here.
    QStringList paths{"", "entities/recipe/ingredient/@x", "entities/recipe/@x", "entities/recipe/none",
                      "entities//recipe", "entities/recipe/", "other/recipe"};
    for (const QDomElement &e : std::as_const(elements))
        paths << core::XmlNodePath(e);
    for (const QDomElement &start : std::as_const(elements)) {
        // One search object serves all paths of a start element. With 19 elements and 26 paths
        // this makes 494 comparisons, and each asks for the very same node, not merely equal
        // content; two null results also count as equal.
        const core::XmlPathSearch search(start);
        for (const QString &path : std::as_const(paths))
            QVERIFY2(search.find(path) == core::FindXmlElement(start, path),
                     qPrintable(core::XmlNodePath(start) + QStringLiteral(" -> ") + path));
    }

    QDomDocument deep;
    const QDomElement at1998 = deepChain(deep, 1998);
    const QString below = core::XmlNodePath(at1998) + QStringLiteral("/e");
    // The limit is counted from the document root, not from the start element. Level 1999 is
    // found, while level 2000 is not, although it exists and lies only two steps below the start.
    // Its path is put together by hand because XmlNodePath returns an empty one for that level.
    QVERIFY(!core::XmlPathSearch(at1998).find(below).isNull());
    QVERIFY(core::XmlPathSearch(at1998).find(below + QStringLiteral("/e")).isNull());  // 2000 levels below
}

// The macro needs only the class declaration, so a test body can still follow it. It runs the
// tests under a QCoreApplication, without a window system.
QTEST_GUILESS_MAIN(CoreValuesTest)
void CoreValuesTest::replacingAFileKeepsNoHalfState()
{
    TestEnvironment env;
    const QString target = env.filePath(QStringLiteral("vlmr.db"));
    // A failed QVERIFY leaves only this lambda, not the test. The file is closed when the lambda
    // ends, so its bytes are written out before replaceFile moves it.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(target, "old");
    // Only a name is made here, no file: the caller has to write it. The name keeps the target's
    // own name behind a leading dot, which ties a leftover to the file it was meant for.
    const QString temporary = core::temporarySibling(target);
    QVERIFY(QFileInfo(temporary).fileName().startsWith(QStringLiteral(".vlmr.db.")));
    QVERIFY(!QFile::exists(temporary));
    write(temporary, "new");
    // The existing file is replaced in one step, not removed first.
    QVERIFY(core::replaceFile(temporary, target));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    QVERIFY(!QFile::exists(temporary));
    // A move that cannot be made leaves both files as they were.
    QString error;
    // The source does not exist, so the move fails before the target is touched, and the reason
    // comes back through the optional last argument.
    QVERIFY(!core::replaceFile(env.filePath(QStringLiteral("missing")), target, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFile::exists(target));
}

#include "tst_core_values.moc"
