// The dishes list's export of technological cards to XML: what the file
// holds comes back whole through the program's own card import into a new
// database, a file that cannot be written is said and leaves nothing, what
// the file cannot hold is named, and the command asks and tells as a user
// sees it.

#include "core/dbhelpers.h"
#include "core/statereset.h"
#include "db/newdatabase.h"
#include "import/cardexport.h"
#include "import/defaultpackage.h"
#include "import/impcar.h"
#include "import/packageimport.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

std::unique_ptr<dao::Database> openDatabase(const QString &path)
{
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    auto db = dao::Database::open(path, &outcome, &message);
    if (!db)
        qWarning("%s", qPrintable(message));
    return db;
}

qlonglong idOf(dao::Database &db, const QString &sql, const dao::Params &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

qlonglong insert(dao::Database &db, const QString &sql, const dao::Params &params)
{
    db.execute(sql, params);
    return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QString text(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 17);
    return v.toString();
}

// Everything of a card that the card import takes, written by names, not
// ids, so that a card of one database compares with its copy in another:
// its own fields, its category, treatment and collection, nutrients and
// vitamins, outputs by consumer type, and its lines in order with what each
// names (the product with its unit, group and description, or the nested
// card by name and numbers), the line it belongs to by position, its
// comment and weights.
QStringList describeCard(dao::Database &db, qlonglong id)
{
    QStringList out;
    dao::Recordset c = db.snapshot(QStringLiteral(
        "SELECT c.cname, c.number, c.numRec, tm.tname, tc.cname, r.namev, r.namesh, c.description, trim(c.orgOc), "
        "c.fat, c.protein, c.carbohyd, c.calories FROM card_recipes c LEFT JOIN type_meal tm ON tm.id = c.id_type_meal "
        "LEFT JOIN type_culinary tc ON tc.id = c.id_type_culinary LEFT JOIN RECEPTUR r ON r.ID = c.id_receptur "
        "WHERE c.id = ?"),
                                   {id});
    if (c.eof())
        return {QStringLiteral("no card")};
    const char *fields[] = {"cname", "number", "numRec", "category", "treatment", "collection", "collection short",
                            "description", "orgOc", "fat", "protein", "carbohyd", "calories"};
    for (int i = 0; i < 13; ++i)
        out << QString::fromLatin1(fields[i]) + QLatin1Char('=') + text(c.value(i));
    for (dao::Recordset v = db.snapshot(QStringLiteral("SELECT v.shname, cv.kol FROM CARD_VITAMIN cv JOIN vitamin v ON "
                                                       "v.id = cv.id_vitamin WHERE cv.id_card_recipes = ? ORDER BY v.shname"),
                                        {id});
         !v.eof(); v.moveNext())
        out << QStringLiteral("vitamin %1=%2").arg(v.value(0).toString(), text(v.value(1)));
    for (dao::Recordset o = db.snapshot(QStringLiteral("SELECT t.shname, o.output1, o.output2, o.output3 FROM output o "
                                                       "JOIN type_eating t ON t.id = o.id_type_eating "
                                                       "WHERE o.id_card_recipe = ? ORDER BY t.shname"),
                                        {id});
         !o.eof(); o.moveNext())
        out << QStringLiteral("output %1=%2/%3/%4").arg(o.value(0).toString(), text(o.value(1)), text(o.value(2)), text(o.value(3)));
    QList<qlonglong> lineIds;
    dao::Recordset r = db.snapshot(QStringLiteral(
        "SELECT r.id, nz(r.isCard), nz(r.isComment), nz(r.isVariant), r.id_MainCard, r.comment, r.brutto, r.netto, "
        "r.brutto2, r.netto2, r.vih_kol, c.cname, c.number, c.numRec, p.pname, e.ename, e.koef, g.pname, p.fat, p.protein, "
        "p.carbohyd, p.calories, p.time_storage, p.time_period, trim(p.schif), p.plpris, p.rule_okr, p.procNe, p.id "
        "FROM recipes r LEFT JOIN card_recipes c ON nz(r.isCard) <> 0 AND c.id = r.id_product "
        "LEFT JOIN products p ON nz(r.isCard) = 0 AND nz(r.isComment) = 0 AND p.id = r.id_product "
        "LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer LEFT JOIN product_group g ON g.id = p.id_product_group "
        "WHERE r.id_card_recipes = ? ORDER BY r.id"),
                                   {id});
    for (; !r.eof(); r.moveNext()) {
        lineIds << r.value(0).toLongLong();
        QStringList line;
        line << QStringLiteral("card %1 comment %2 variant %3").arg(text(r.value(1)), text(r.value(2)), text(r.value(3)));
        line << QStringLiteral("main line %1").arg(lineIds.indexOf(r.value(4).toLongLong()));
        for (int i = 5; i < 28; ++i)
            line << text(r.value(i));
        QStringList vitamins;
        for (dao::Recordset q = db.snapshot(QStringLiteral("SELECT v.shname, q.quantity FROM vitamin_quantity q JOIN "
                                                           "vitamin v ON v.id = q.id_vitamin WHERE q.id_product = ? "
                                                           "ORDER BY v.shname"),
                                            {r.value(28)});
             !q.eof(); q.moveNext())
            vitamins << q.value(0).toString() + QLatin1Char('=') + text(q.value(1));
        out << QStringLiteral("line: ") + line.join(QLatin1Char('|')) + QStringLiteral(" vitamins: ") + vitamins.join(QLatin1Char(','));
    }
    return out;
}

// Takes every card as the file proposes it.
std::optional<import::collection::CardImportValues> acceptAsProposed(const import::CardMappingInput &in)
{
    import::CardMapping m(in);
    return m.accept(nullptr);
}

}  // namespace

class TstImportCardExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    QString m_fresh;  // a database made from the shipped package

    QString freshCopy(const QString &name)
    {
        const QString path = m_env->filePath(name);
        QFile::remove(path);
        return QFile::copy(m_fresh, path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        core::resetState();
        PromptScript script;
        QVERIFY(!import::writeDefaultPackage(programfolder::subfolder(QStringLiteral("Примеры"))).isEmpty());
        import::registerImport();
        db::NewDatabaseServices services = db::newDatabaseServices();
        services.askRegime = [](db::NewDatabaseChoices &c) {
            c.SanpinEdition = 4;
            c.RegimeChoice = 1;
            c.RegimeChoices = true;
            return true;
        };
        services.chooseCollection = [](const QStringList &names, const QStringList &, int) {
            return int(names.indexOf(import::defaultPackageCollectionName()));
        };
        m_fresh = m_env->filePath(QStringLiteral("fresh.db"));
        QVERIFY(db::CreateAndFillDatabase(m_fresh, QDate(2026, 10, 5), QTime(9, 0), services));
        core::CloseDatabase();
    }
    void cleanupTestCase() { m_env.reset(); }

    // A category holding a dish with a nested dish of another category, a
    // variant of a product line and of the nested line, a comment, a
    // product the new database lacks (with a unit and group it lacks too),
    // numbers, texts with line ends, vitamins and outputs for every
    // consumer type: exported, and imported card by card into a new
    // database made from the shipped package, every card comes back with
    // every field the import takes.
    void exportedCategoryComesBackWhole()
    {
        const QString sourcePath = freshCopy(QStringLiteral("source.db"));
        const QString targetPath = freshCopy(QStringLiteral("target.db"));
        QVERIFY(!sourcePath.isEmpty() && !targetPath.isEmpty());
        auto source = openDatabase(sourcePath);
        QVERIFY(source);
        dao::Database &s = *source;
        const qlonglong soups = idOf(s, QStringLiteral("SELECT id FROM type_meal WHERE tname = 'Супы'"));
        const qlonglong boiling = idOf(s, QStringLiteral("SELECT id FROM type_culinary WHERE cname = 'Варка'"));
        const qlonglong collection = idOf(s, QStringLiteral("SELECT min(ID) FROM RECEPTUR"));
        const qlonglong sauce = idOf(s, QStringLiteral("SELECT id FROM card_recipes WHERE cname = 'Соус сметанный'"));
        QVERIFY(soups && boiling && collection && sauce);
        s.execute(QStringLiteral("UPDATE card_recipes SET numRec = '12/3' WHERE id = ?"), {sauce});
        const qlonglong unit = insert(s, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('банка', 0.5)"), {});
        const qlonglong group = insert(s, QStringLiteral("INSERT INTO product_group (pname) VALUES ('Консервы')"), {});
        const qlonglong sorrel = insert(
            s,
            QStringLiteral("INSERT INTO products (pname, id_ed_izmer, id_product_group, fat, protein, carbohyd, calories, "
                           "time_storage, time_period, schif, plpris, rule_okr, procNe) "
                           "VALUES ('Щавель консервированный', ?, ?, 0.1, 1.5, 2.3, 19, 365, 30, 'ЩВ-1', 123.45, 2, 7.5)"),
            {unit, group});
        for (const auto &[shname, quantity] : {std::pair{"C", 10.5}, std::pair{"Fe", 0.004}})
            s.execute(QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) "
                                     "SELECT ?, id, ? FROM vitamin WHERE shname = ?"),
                      {sorrel, quantity, QString::fromLatin1(shname)});
        const qlonglong soup = insert(
            s,
            QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, id_type_culinary, description, orgOc, fat, protein, "
                           "carbohyd, calories, number, numRec, id_receptur, cost) "
                           "VALUES ('Суп щавелевый \"Весенний\" & сметана', ?, ?, ?, 'Суп зеленый,\nщавель мягкий', 2.5, 3.25, "
                           "10.125, 80.5, '77', '77а', ?, 0)"),
            {soups, boiling, QStringLiteral("Щавель припускают.\r\nДобавляют картофель.\n\tПодают <горячим>."), collection});
        s.execute(QStringLiteral("INSERT INTO CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr) "
                                 "SELECT id, ?, 4.75, 0 FROM vitamin WHERE shname = 'C'"),
                  {soup});
        s.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                                 "SELECT ?, id, 200 + id, 10, id FROM type_eating"),
                  {soup});
        auto line = [&](qlonglong item, bool isCard, bool isComment, bool isVariant, qlonglong main, const QString &comment,
                        double brutto, double netto) {
            return insert(s,
                          QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, isCard, isComment, isVariant, "
                                         "id_MainCard, comment, brutto, netto, brutto2, netto2, vih_kol) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 250)"),
                          {soup, item, isCard ? -1 : 0, isComment ? -1 : 0, isVariant ? -1 : 0, main, comment, brutto,
                           netto, brutto * 2.5, netto * 2.5});
        };
        const qlonglong potato = idOf(s, QStringLiteral("SELECT id FROM products WHERE pname = 'Картофель'"));
        const qlonglong cabbage = idOf(s, QStringLiteral("SELECT id FROM products WHERE pname = 'Капуста белокочанная'"));
        const qlonglong sourCream = idOf(s, QStringLiteral("SELECT id FROM products WHERE pname = 'Сметана 15%'"));
        QVERIFY(potato && cabbage && sourCream);
        const qlonglong potatoLine = line(potato, false, false, false, 0, QString(), 40.125, 30);
        line(cabbage, false, false, true, potatoLine, QStringLiteral("летом"), 45, 35.5);
        line(sorrel, false, false, false, 0, QString(), 20, 18.75);
        const qlonglong sauceLine = line(sauce, true, false, false, 0, QString(), 30, 30);
        line(sourCream, false, false, true, sauceLine, QString(), 10, 10);
        line(0, false, true, false, sauceLine, QStringLiteral("Соус кладут перед подачей"), 0, 0);

        int nested = -1;
        const std::vector<qlonglong> cards =
            import::cardsToExport(s, import::CardExportScope::Category, 0, soups, &nested);
        const int soupCards = s.scalar(QStringLiteral("SELECT count(*) FROM card_recipes WHERE id_type_meal = ?"), {soups}).toInt();
        // The sauce comes along from its own category, before the soup.
        QCOMPARE(int(cards.size()), soupCards + 1);
        QCOMPARE(nested, 1);
        const auto sauceAt = std::find(cards.begin(), cards.end(), sauce);
        QVERIFY(sauceAt != cards.end());
        QVERIFY(sauceAt < std::find(cards.begin(), cards.end(), soup));

        const QString file = m_env->filePath(QStringLiteral("Супы.xml"));
        QList<int> progress;
        const import::CardExportResult result =
            import::ExportCardsToFile(s, cards, file, [&](int written, int) { progress << written; });
        QVERIFY2(result.written, qPrintable(result.error));
        QCOMPARE(result.cards, int(cards.size()));
        QCOMPARE(result.note, QString());
        QCOMPARE(progress.size(), int(cards.size()));
        QCOMPARE(progress.last(), int(cards.size()));

        auto target = openDatabase(targetPath);
        QVERIFY(target);
        const qlonglong before = idOf(*target, QStringLiteral("SELECT max(id) FROM card_recipes"));
        PromptScript script;
        QString error;
        import::ImportReport refused;
        const std::optional<int> written =
            import::ImportCardsFromFile(*target, file, acceptAsProposed, &refused, &error);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(*written, int(cards.size()));
        QCOMPARE(refused.refused, 0);
        QCOMPARE(script->texts(), QStringList());

        // Each card against its copy, the new card of its name.
        for (const qlonglong id : cards) {
            const QString name = s.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), {id}).toString();
            const qlonglong copy = idOf(*target, QStringLiteral("SELECT max(id) FROM card_recipes WHERE cname = ? AND id > ?"),
                                        {name, before});
            QVERIFY2(copy > 0, qPrintable(name));
            QCOMPARE(describeCard(*target, copy), describeCard(s, id));
        }
        // The soup's nested line names the sauce, its variant the sauce's line.
        const QStringList soupLines = describeCard(s, soup).filter(QStringLiteral("line: "));
        QCOMPARE(soupLines.size(), 6);
        QVERIFY2(soupLines.at(3).contains(QStringLiteral("Соус сметанный")), qPrintable(soupLines.at(3)));
        QVERIFY2(soupLines.at(4).contains(QStringLiteral("main line 3")), qPrintable(soupLines.at(4)));
        QVERIFY2(soupLines.at(5).contains(QStringLiteral("main line 3")), qPrintable(soupLines.at(5)));
        QVERIFY2(soupLines.at(1).contains(QStringLiteral("main line 0")), qPrintable(soupLines.at(1)));
    }

    // A file that cannot be written is said, naming it, and leaves neither
    // a half file nor a changed one: a folder that is not there, a name
    // under a file, and a read of the database that fails while the file
    // is being written (the file standing there before stays as it was).
    void unwritableFileLeavesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("no such folder") << 0;
        QTest::newRow("a file where the folder should be") << 1;
        QTest::newRow("the database read fails, an old file stands") << 2;
    }
    void unwritableFileLeavesNothing()
    {
        QFETCH(int, fault);
        auto db = openDatabase(freshCopy(QStringLiteral("unwritable.db")));
        QVERIFY(db);
        QTemporaryDir dir;
        QString path;
        switch (fault) {
        case 0:
            path = dir.filePath(QStringLiteral("нет/карты.xml"));
            break;
        case 1: {
            QFile plain(dir.filePath(QStringLiteral("файл")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            path = dir.filePath(QStringLiteral("файл/карты.xml"));
            break;
        }
        case 2: {
            path = dir.filePath(QStringLiteral("карты.xml"));
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("прежний файл");
            // The lines of every card are read from a table that is gone.
            db->execute(QStringLiteral("DROP TABLE output"));
            break;
        }
        }
        const std::vector<qlonglong> cards = import::cardsToExport(*db, import::CardExportScope::All, 0, 0);
        QVERIFY(!cards.empty());
        const import::CardExportResult result = import::ExportCardsToFile(*db, cards, path);
        QVERIFY(!result.written);
        QCOMPARE(result.cards, 0);
        QVERIFY2(result.error.startsWith(QStringLiteral("Файл «%1» не записан").arg(QDir::toNativeSeparators(path))),
                 qPrintable(result.error));
        QVERIFY2(result.error.endsWith(QStringLiteral("Технологические карты не экспортированы.")), qPrintable(result.error));
        if (fault == 2) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(old.readAll()), QStringLiteral("прежний файл"));
        } else {
            QVERIFY(!QFileInfo::exists(path));
        }
        // Nothing left beside it either.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("файл"));
        left.removeAll(QStringLiteral("карты.xml"));
        QCOMPARE(left, QStringList());
    }

    // A vitamin whose short name cannot stand as an element's name (a blank
    // in it) cannot go into the file: the file is written without it and
    // the export names it, and the file still reads whole.
    void vitaminTheFileCannotHoldIsNamed()
    {
        auto db = openDatabase(freshCopy(QStringLiteral("vitamins.db")));
        QVERIFY(db);
        const qlonglong card = idOf(*db, QStringLiteral("SELECT min(id) FROM card_recipes"));
        const qlonglong vitamin =
            insert(*db, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES ('Витамин К', 'Вит К', -1)"), {});
        db->execute(QStringLiteral("INSERT INTO CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kolpr) VALUES (?, ?, 2, 0)"),
                    {vitamin, card});
        const QString path = m_env->filePath(QStringLiteral("витамины.xml"));
        const import::CardExportResult result = import::ExportCardsToFile(*db, {card}, path);
        QVERIFY(result.written);
        QVERIFY2(result.note.contains(QStringLiteral("Вит К")), qPrintable(result.note));
        PromptScript script;
        QString error;
        QCOMPARE(import::ImportCardsFromFile(*db, path, acceptAsProposed, nullptr, &error), std::optional<int>(1));
    }

    // The command asks which cards (the selected one, the category shown,
    // all), proposes a dated file in "Экспорт" named by the dish, the
    // category or "все" made safe for a file name, asks before replacing a
    // file, and at the end names the file and the number of cards.
    void commandAsksAndSays_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("proposedName");
        QTest::addColumn<int>("cards");
        QTest::newRow("the selected card") << 0 << "Суп/..\\ \"лесной\"" << 1;
        QTest::newRow("the category") << 1 << "Супы" << -1;
        QTest::newRow("all cards") << 2 << "все" << -2;
    }
    void commandAsksAndSays()
    {
        QFETCH(int, choice);
        QFETCH(QString, proposedName);
        QFETCH(int, cards);
        auto db = openDatabase(freshCopy(QStringLiteral("command.db")));
        QVERIFY(db);
        const qlonglong soups = idOf(*db, QStringLiteral("SELECT id FROM type_meal WHERE tname = 'Супы'"));
        const qlonglong card = idOf(*db, QStringLiteral("SELECT min(id) FROM card_recipes WHERE id_type_meal = ?"), {soups});
        db->execute(QStringLiteral("UPDATE card_recipes SET cname = 'Суп/..\\ \"лесной\"' WHERE id = ?"), {card});
        const int expected = cards == 1 ? 1
                             : cards == -1
                                 ? db->scalar(QStringLiteral("SELECT count(*) FROM card_recipes WHERE id_type_meal = ?"), {soups}).toInt()
                                 : db->scalar(QStringLiteral("SELECT count(*) FROM card_recipes")).toInt();

        PromptScript script;
        script->expectChoice(choice);
        QString proposed;
        QString chosen;
        import::ExportTechCards(*db, {card, soups}, [&](const QString &p) {
            proposed = p;
            // No suffix: ".xml" is added.
            chosen = QFileInfo(p).absolutePath() + QStringLiteral("/карты ") + QString::number(choice);
            return chosen;
        });
        QCOMPARE(script->records().size(), 2);
        const ScriptedPrompts::Record &question = script->records().first();
        QCOMPARE(question.prompt.text, QStringLiteral("Какие технологические карты экспортировать?"));
        QCOMPARE(question.items, (QStringList{QStringLiteral("Выбранная технологическая карта «Суп/..\\ \"лесной\"»"),
                                              QStringLiteral("Технологические карты категории «Супы»"),
                                              QStringLiteral("Все технологические карты")}));
        const QString folder = programfolder::subfolder(QStringLiteral("Экспорт"));
        QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(folder).absoluteFilePath());
        const QString fileName = QFileInfo(proposed).fileName();
        QVERIFY2(fileName.startsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy ")))
                     && fileName.endsWith(QStringLiteral(".xml")),
                 qPrintable(fileName));
        QVERIFY2(!fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
                     && !fileName.contains(QStringLiteral("..")),
                 qPrintable(fileName));
        if (choice > 0)
            QCOMPARE(fileName, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy ")) + proposedName + ".xml");
        const QString path = chosen + QStringLiteral(".xml");
        QCOMPARE(script->lastText(),
                 QStringLiteral("Технологические карты экспортированы в файл «%1». Экспортировано технологических карт: %2.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(expected));
        QVERIFY(QFileInfo::exists(path));

        // Again into the same file: replaced only when the user says so.
        const QDateTime written = QFileInfo(path).lastModified();
        script->clear();
        script->expectChoice(choice);
        script->expect(prompts::Answer::No);
        import::ExportTechCards(*db, {card, soups}, [&](const QString &) { return path; });
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->lastText(),
                 QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(QFileInfo(path).lastModified(), written);
        QVERIFY(script->allAnswered());
    }
};

QTEST_MAIN(TstImportCardExport)
#include "tst_import_cardexport.moc"
