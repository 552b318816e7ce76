// The reference-data package the program carries: what the package loaders
// rely on, and writing it into "Примеры".

#include "core/statereset.h"
#include "core/dbhelpers.h"
#include "cards/cardmodel.h"
#include "core/options.h"
#include "db/newdatabase.h"
#include "import/defaultpackage.h"
#include "import/packageimport.h"
#include "lists/vitaminjournal.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtXml/QDomDocument>

#include <zip.h>

namespace {

QByteArray packageBytes()
{
    QFile f(QStringLiteral(":/import/defaultpackage.zip"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a zip file by its name, decoded as the archive says.
QMap<QString, QByteArray> unzip(const QString &path)
{
    QMap<QString, QByteArray> entries;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return entries;
    for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0)
            continue;
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f)
            continue;
        QByteArray data(qsizetype(st.size), '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got == zip_int64_t(st.size))
            entries.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(z);
    return entries;
}

QString childText(const QDomElement &e, const QString &name) { return e.firstChildElement(name).text(); }

QList<QDomElement> childElements(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        out << e;
    return out;
}

}  // namespace

class TstImportDefaultPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<QString, QDomDocument> m_documents;  // by entry name

    // The documents whose entry name holds the word, as the package search
    // finds them (letter case aside).
    QList<QDomDocument> documents(const QString &word) const
    {
        QList<QDomDocument> out;
        for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it)
            if (it.key().contains(word, Qt::CaseInsensitive))
                out << it.value();
        return out;
    }

private slots:
    void initTestCase()
    {
        const QByteArray bytes = packageBytes();
        QVERIFY2(!bytes.isEmpty(), "the program carries no package");
        const QString path = m_dir.filePath(QStringLiteral("package.zip"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const auto entries = unzip(path);
        QCOMPARE(entries.size(), 4);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            QVERIFY2(it.key().endsWith(QLatin1String(".xml")) && !it.key().contains(QLatin1Char('/')),
                     qPrintable(it.key()));
            QDomDocument doc;
            const auto parsed = doc.setContent(it.value());
            QVERIFY2(parsed, qPrintable(it.key()));
            QCOMPARE(doc.documentElement().tagName(), QStringLiteral("entities"));
            m_documents.insert(it.key(), doc);
        }
    }

    // One reference document, one collection, one document per legal act
    // the regime dialog offers, each naming its act exactly.
    void documentsAndLegalActs()
    {
        QCOMPARE(documents(QStringLiteral("Продукты")).size(), 1);
        QCOMPARE(documents(QStringLiteral("Сборник")).size(), 1);
        QStringList acts;
        for (const QDomDocument &doc : documents(QStringLiteral("СанПиН")))
            acts << doc.elementsByTagName(QStringLiteral("sanpin")).at(0).toElement().text();
        acts.sort();
        QCOMPARE(acts, QStringList({core::legalActName(3), core::legalActName(4)}));
    }

    // The collection's readers take the root as the second top-level node
    // and its first two children as the name and the header text.
    void collectionHeader()
    {
        const QDomDocument doc = documents(QStringLiteral("Сборник")).value(0);
        const QDomNodeList top = doc.childNodes();
        QCOMPARE(top.size(), 2);
        QVERIFY(top.at(0).isProcessingInstruction());
        QCOMPARE(top.at(1).toElement().tagName(), QStringLiteral("entities"));
        const QDomNodeList rootChildren = top.at(1).childNodes();
        QCOMPARE(rootChildren.at(0).toElement().text(), import::defaultPackageCollectionName());
        QVERIFY(!rootChildren.at(1).toElement().text().isEmpty());
        QVERIFY(rootChildren.at(1).toElement().tagName() != QLatin1String("recipe"));
    }

    // What the loaders find by name must be there: a missing name makes them
    // drop the row without a word.
    void namesResolveAcrossDocuments()
    {
        const QDomElement reference = documents(QStringLiteral("Продукты")).value(0).documentElement();
        const QDomElement collection = documents(QStringLiteral("Сборник")).value(0).documentElement();
        QSet<QString> products, units, vitamins, meals, treatments;
        for (const QDomElement &p : childElements(reference.firstChildElement(QStringLiteral("products")), {}))
            products << childText(p, QStringLiteral("pname"));
        for (const QDomElement &u : childElements(reference.firstChildElement(QStringLiteral("ed_izmers")), {}))
            units << childText(u, QStringLiteral("ename"));
        for (const QDomElement &v : childElements(reference.firstChildElement(QStringLiteral("vitamins")), {}))
            vitamins << childText(v, QStringLiteral("shname"));
        for (const QDomElement &m : childElements(reference.firstChildElement(QStringLiteral("eatings")), {}))
            meals << childText(m, QStringLiteral("ename"));
        for (const QDomElement &t : childElements(reference.firstChildElement(QStringLiteral("type_culinarys")), {}))
            treatments << childText(t, QStringLiteral("cname"));
        QVERIFY(products.size() >= 120);
        for (const QDomElement &p : childElements(reference.firstChildElement(QStringLiteral("products")), {})) {
            QVERIFY2(units.contains(childText(p, QStringLiteral("ename"))), qPrintable(childText(p, QStringLiteral("pname"))));
            for (const QDomElement &q : childElements(p.firstChildElement(QStringLiteral("vitamin_quantitys")), {}))
                QVERIFY(vitamins.contains(childText(q, QStringLiteral("shname"))));
        }

        // Each legal act: the same consumer types as the collection, norms of
        // known products and vitamins, substitutions of known products.
        QSet<QString> collectionTypes;
        for (const QDomElement &t : childElements(collection, QStringLiteral("type_eating")))
            collectionTypes << childText(t, QStringLiteral("shname"));
        for (const QDomDocument &act : documents(QStringLiteral("СанПиН"))) {
            const QDomElement root = act.documentElement();
            QSet<QString> types;
            for (const QDomElement &t : childElements(root, QStringLiteral("type_eating"))) {
                types << childText(t, QStringLiteral("shname"));
                const QDomNodeList norms = t.elementsByTagName(QStringLiteral("norms"));
                QVERIFY(norms.size() > 30);
                for (int i = 0; i < norms.size(); ++i)
                    QVERIFY(products.contains(childText(norms.at(i).toElement(), QStringLiteral("pname"))));
                const QDomNodeList vits = t.elementsByTagName(QStringLiteral("fnorms_vit"));
                for (int i = 0; i < vits.size(); ++i)
                    QVERIFY(vitamins.contains(childText(vits.at(i).toElement(), QStringLiteral("shname"))));
                const QDomNodeList volumes = t.elementsByTagName(QStringLiteral("sobblud"));
                QVERIFY(volumes.size() > 0);
                for (int i = 0; i < volumes.size(); ++i)
                    QVERIFY(meals.contains(childText(volumes.at(i).toElement(), QStringLiteral("ename"))));
            }
            QCOMPARE(types, collectionTypes);
            for (const QDomElement &r : childElements(root.firstChildElement(QStringLiteral("replaces")), {})) {
                QVERIFY(products.contains(childText(r, QStringLiteral("pname"))));
                QVERIFY(products.contains(childText(r, QStringLiteral("pname_replace"))));
            }
            for (const QDomElement &d : childElements(root.firstChildElement(QStringLiteral("rasps_calls")), {}))
                QVERIFY(meals.contains(d.firstChildElement(QStringLiteral("eating")).firstChildElement().text()));
        }

        // Cards: known products and treatments, nested cards written before
        // they are used, outputs for every consumer type.
        QSet<QString> cards;  // name + number
        const QList<QDomElement> recipes = childElements(collection, QStringLiteral("recipe"));
        QVERIFY(recipes.size() >= 40);
        for (const QDomElement &r : recipes) {
            QVERIFY(treatments.contains(childText(r, QStringLiteral("sub-type"))));
            QSet<QString> outputTypes;
            for (const QDomElement &w : childElements(r, QStringLiteral("weight"))) {
                outputTypes << childText(w, QStringLiteral("type"));
                QVERIFY(childText(w, QStringLiteral("output1")).toDouble() > 0);
            }
            QCOMPARE(outputTypes, collectionTypes);
            const QList<QDomElement> lines = childElements(r, QStringLiteral("ingredient"));
            QVERIFY(!lines.isEmpty());
            for (const QDomElement &line : lines) {
                const QString name = childText(line, QStringLiteral("name"));
                if (childText(line, QStringLiteral("isCard")) == QLatin1String("1"))
                    QVERIFY2(cards.contains(name + QLatin1Char('|') + childText(line, QStringLiteral("Vloj_Number"))),
                             qPrintable(name));
                else
                    QVERIFY2(products.contains(name), qPrintable(name));
            }
            cards << childText(r, QStringLiteral("name")) + QLatin1Char('|') + childText(r, QStringLiteral("number"));
        }

        // Plan lines: a menu type of the collection, a known meal, a card.
        QSet<QString> menuTypes;
        for (const QDomElement &t : childElements(collection, QStringLiteral("type_eating")))
            menuTypes << t.firstChildElement(QStringLiteral("type_menu")).firstChildElement(QStringLiteral("tname")).text();
        const QList<QDomElement> plan = childElements(collection.firstChildElement(QStringLiteral("plans")), {});
        QVERIFY(plan.size() >= 100);
        QSet<QString> days;
        for (const QDomElement &line : plan) {
            const QString menu = childText(line, QStringLiteral("type_menu_Name"));
            QVERIFY2(menuTypes.contains(menu.section(QStringLiteral(" Сезон: "), 0, 0)), qPrintable(menu));
            QVERIFY(meals.contains(line.firstChildElement(QStringLiteral("eating")).firstChildElement().text()));
            const QDomElement card = line.firstChildElement(QStringLiteral("cards"));
            QVERIFY(cards.contains(childText(card, QStringLiteral("cname")) + QLatin1Char('|') +
                                   childText(card, QStringLiteral("number"))));
            days << line.firstChildElement(QStringLiteral("day")).firstChildElement().text();
        }
        QCOMPARE(days.size(), 10);
    }

    // A first start on an empty program folder: the package written out by
    // start-up is found as the standard collection and fills the new
    // database, every document of it, and the sample documents get lines.
    void fillsANewDatabase_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("extendedDay");  // 0 none, 1 until 14:00, 2 until 18:00
        QTest::addColumn<int>("consumerTypes");
        QTest::newRow("current act, one shift") << 4 << 1 << 0 << 8;
        QTest::newRow("2020 act, two shifts") << 3 << 2 << 0 << 10;
        QTest::newRow("one shift, extended day until 18:00") << 4 << 1 << 2 << 10;
        QTest::newRow("two shifts, extended day until 14:00") << 4 << 2 << 1 << 12;
    }
    void fillsANewDatabase()
    {
        QFETCH(int, edition);
        QFETCH(int, regime);
        QFETCH(int, extendedDay);
        QFETCH(int, consumerTypes);
        TestEnvironment env;
        core::resetState();
        PromptScript script;
        QVERIFY(!import::writeDefaultPackage(programfolder::subfolder(QStringLiteral("Примеры"))).isEmpty());
        import::registerImport();
        db::NewDatabaseServices services = db::newDatabaseServices();
        services.askRegime = [=](db::NewDatabaseChoices &c) {
            c.SanpinEdition = edition;
            c.RegimeChoice = regime;
            c.ExtendedDayGroup = extendedDay != 0 ? 1 : 0;
            c.ExtendedDayUntil = extendedDay != 0 ? extendedDay : 1;
            c.RegimeChoices = true;
            return true;
        };
        services.chooseCollection = [](const QStringList &names, const QStringList &, int) {
            return int(names.indexOf(import::defaultPackageCollectionName()));
        };
        const QString path = env.filePath(QStringLiteral("new.db"));
        QVERIFY(db::CreateAndFillDatabase(path, QDate(2026, 10, 5), QTime(9, 0), services));
        // The package plans menu types of consumer types the regime leaves
        // out as well: the database needs no plan of them, and the first
        // start says nothing.
        QCOMPARE(script->texts(), QStringList());
        core::CloseDatabase();
        dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
        QString message;
        auto d = dao::Database::open(path, &outcome, &message);
        QVERIFY2(d, qPrintable(message));
        auto count = [&d](const char *sql) { return d->scalar(QString::fromUtf8(sql)).toLongLong(); };

        QCOMPARE(d->scalar(QStringLiteral("select nazvSbornik from INF")).toString(),
                 import::defaultPackageCollectionName());
        // The reference lists.
        QVERIFY(count("select count(*) from products") >= 120);
        QCOMPARE(count("select count(*) from products where id_ed_izmer is null or id_ed_izmer = 0"), 0);
        // Every product names its rounding, which its card asks for on saving.
        QCOMPARE(count("select count(*) from products where coalesce(rule_okr, 0) = 0"), 0);
        // what is counted in pieces is ordered in whole pieces, the rest to thousandths
        QVERIFY(count("select count(*) from products p join ed_izmer e on e.id = p.id_ed_izmer where e.ename = 'шт'") > 0);
        QCOMPARE(count("select count(*) from products p join ed_izmer e on e.id = p.id_ed_izmer "
                       "where (e.ename = 'шт') <> (p.rule_okr = 1)"),
                 0);
        // each card's quality text is its dish's: no cut vegetables in portions of cheese or butter
        QCOMPARE(count("select count(*) from card_recipes where cname in ('Сыр порциями', 'Масло сливочное порциями', "
                       "'Икра кабачковая')"),
                 3);
        QCOMPARE(count("select count(*) from card_recipes where cname in ('Сыр порциями', 'Масло сливочное порциями', "
                       "'Икра кабачковая') and (orgOc like '%Овощи нарезаны%' or coalesce(orgOc, '') = '')"),
                 0);
        QCOMPARE(count("select count(*) from card_recipes where cname = 'Яйцо вареное' and orgOc like '%пропеченное%'"),
                 0);
        QVERIFY(count("select count(*) from vitamin_quantity") > 0);
        QCOMPARE(count("select count(*) from vitamin_quantity where id_vitamin = 0"), 0);
        QVERIFY(count("select count(*) from SEZON") > 0);
        // The legal act: every consumer type the regime asks for, each with
        // its norms, dish volumes and product norms.
        QCOMPARE(count("select count(*) from type_eating"), consumerTypes);
        QCOMPARE(count("select count(*) from type_eating t where not exists "
                       "(select 1 from FNORMS f where f.id_type_eating = t.id) or not exists "
                       "(select 1 from norms n where n.id_type_eating = t.id) or not exists "
                       "(select 1 from SOBBLUD s where s.id_type_eating = t.id) or not exists "
                       "(select 1 from type_menu m where m.id = t.id_type_menu)"),
                 0);
        QCOMPARE(count("select count(*) from norms where id_product = 0"), 0);
        QVERIFY(count("select count(*) from FNORMS_VIT") > 0);
        QVERIFY(count("select count(*) from replace") > 0);
        QVERIFY(count("select count(*) from rasps_call") > 0);
        QVERIFY(count("select count(*) from vitamin where ispCard <> 0") > 0);
        // The vitaminisation journal's fill finds its group and preparation:
        // without them it only ever said the group was missing.
        QCOMPARE(count("select count(*) from products p join product_group g on g.id = p.id_product_group "
                       "where g.pname like '%Витамин%' and p.pname = 'Аскорбиновая кислота' and p.id_ed_izmer <> 0"),
                 1);
        const lists::VitaminJournalResult fill = lists::fillVitaminJournal(*d, QDate(2026, 1, 1), QDate(2026, 12, 31));
        QVERIFY2(fill.outcome == lists::VitaminJournalResult::Done
                     || fill.outcome == lists::VitaminJournalResult::NoRequirements,
                 qPrintable(fill.message));
        // The collection: every card with lines that found their product or
        // nested card, outputs for the consumer types, and the plan-menu.
        QVERIFY(count("select count(*) from card_recipes") >= 40);
        QCOMPARE(count("select count(*) from card_recipes c where not exists "
                       "(select 1 from recipes r where r.id_card_recipes = c.id) or not exists "
                       "(select 1 from output o where o.id_card_recipe = c.id)"),
                 0);
        QCOMPARE(count("select count(*) from recipes where id_product = 0"), 0);
        QVERIFY(count("select count(*) from recipes where isCard <> 0") > 0);
        // The dishes served raw carry the treatment the card editor locks the
        // heat losses of.
        QVERIFY(count("select count(*) from card_recipes c join type_culinary t on t.id = c.id_type_culinary "
                      "where t.cname = 'Без обработки'") > 0);
        {
            const int raw = int(count("select min(c.id) from card_recipes c join type_culinary t on "
                                      "t.id = c.id_type_culinary where t.cname = 'Без обработки'"));
            cards::CardEditorModel card(*d);
            QVERIFY(card.load({raw}));
            QVERIFY(card.lossesLocked());
        }
        QVERIFY(count("select count(*) from plan_menu") > 0);
        // Every menu type is planned (the diet menu too), so the plan-menu
        // window and its analysis find days on a new database.
        QCOMPARE(count("select count(*) from type_menu m where not exists (select 1 from days d join plan_menu p on "
                       "p.id_day = d.id where d.id_type_menu = m.id)"),
                 0);
        // No day stands under a menu type the database lacks: no window shows it.
        QCOMPARE(count("select count(*) from days where id_type_menu not in (select id from type_menu)"), 0);
        QCOMPARE(count("select count(*) from plan_menu p where not exists (select 1 from days d where d.id = p.id_day) "
                       "or not exists (select 1 from card_recipes c where c.id = p.id_card_recipes)"),
                 0);
        // The sample documents have lines (the expense takes its lines from
        // the menu-requirement calculation, installed by its own module), and
        // no lot gives more than it holds.
        for (const char *table : {"day_menu_point", "quantity_eating", "order_point", "storage"})
            QVERIFY2(count(qPrintable(QStringLiteral("select count(*) from ") + QString::fromLatin1(table))) > 0, table);
        QCOMPARE(count("select count(*) from storage s where s.quantity < "
                       "coalesce((select sum(quantity) from expense where id_storage = s.id), 0) + "
                       "coalesce((select sum(quantity) from spisanie_point where id_storage = s.id), 0)"),
                 0);
    }

    void writesOnceAndKeepsTheUsersFile()
    {
        QTemporaryDir dir;
        const QString examples = dir.filePath(QStringLiteral("Примеры"));
        const QString path = import::writeDefaultPackage(examples);
        QCOMPARE(path, QDir(examples).filePath(import::defaultPackageFileName()));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), packageBytes());
        written.close();

        // The user's own file of that name stays as it is.
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write("the user's package");
        written.close();
        QCOMPARE(import::writeDefaultPackage(examples), path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("the user's package"));
    }

    void unwritableFolderAnswersEmpty()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString reason;
        QVERIFY(import::writeDefaultPackage(notAFolder, &reason).isEmpty());
        QCOMPARE(reason, QStringLiteral("на этом месте или на пути к нему лежит файл"));
        QVERIFY(import::writeDefaultPackage(QDir(notAFolder).filePath(QStringLiteral("Примеры")), &reason).isEmpty());
        QCOMPARE(reason, QStringLiteral("на этом месте или на пути к нему лежит файл"));
        QVERIFY(import::writeDefaultPackage(QString()).isEmpty());
    }
};

QTEST_MAIN(TstImportDefaultPackage)
#include "tst_import_defaultpackage.moc"
