// Reference-data packages: unpacking, finding documents and collections, the
// reference and legal-act loaders, the whole import of a package into a new
// database, and the switch to a current legal act.
#include "core/appstate.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/widgets/newdbdialogs.h"
#include "db/dbfixture.h"
#include "db/newdatabase.h"
#include "import/defaultpackage.h"
#include "import/legalact.h"
#include "import/packagefiles.h"
#include "import/packagefixture.h"
#include "import/packageimport.h"
#include "import/referenceloader.h"
#include "import/sanpinimport.h"
#include "platform/programfolder.h"
#include "support/fulldisk.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtXml/QDomDocument>

#include <functional>

#include <sqlite3.h>

using dbtest::count;
using namespace packagetest;

// Each test works in its own TestEnvironment, which init() makes and cleanup() drops, so no test
// sees another's files or settings. Two kinds of database are in use: the tests of the loaders
// call newDatabase() and pass the reference on, while the tests of the switch and of the first
// start work on the program's current one in core::state(). Messages are caught by a PromptScript,
// which is why most tests declare it before the first call that may speak.
class TestImportPackage : public QObject {
    Q_OBJECT

private:
    // Paths of the tests come from this environment, among them the database file of m_db, so it
    // is made first in init() and released last in cleanup().
    std::unique_ptr<TestEnvironment> m_env;
    // Owns the database that newDatabase() hands out by reference. The reference holds until the
    // next newDatabase() call or until cleanup(). It stays null in tests that use core::state()
    // instead.
    std::unique_ptr<dao::Database> m_db;

    // Makes test.db in the environment and keeps it open in m_db. A failure ends the whole run
    // through qFatal, because QVERIFY leaves the function with a plain return, which does not fit
    // one that must return a reference.
    dao::Database &newDatabase()
    {
        const QString path = m_env->filePath(QStringLiteral("test.db"));
        if (!dbtest::makeDatabase(path))
            qFatal("cannot make a database");
        m_db = dbtest::openDatabase(path);
        return *m_db;
    }

    // Gives the DOM form, which the legal-act loaders take. The reference lists take an XmlTree
    // instead, so their tests call tree(). A test document that does not parse is a mistake in the
    // test itself, so it stops the run and is not counted as a failed check.
    static QDomDocument parse(const QByteArray &xml)
    {
        QDomDocument d;
        if (!d.setContent(xml))
            qFatal("test document does not parse");
        return d;
    }

    // A package document as the program reads it.
    static import::XmlTree tree(const QByteArray &xml)
    {
        // The tree reads from a device, not from bytes, so the document goes through a buffer that
        // has to be opened before setContent() is called on it.
        QBuffer buffer;
        buffer.setData(xml);
        import::XmlTree t;
        if (!buffer.open(QIODevice::ReadOnly) || !t.setContent(&buffer))
            qFatal("test document does not parse");
        return t;
    }

    // Rewrites the uncompressed size that a written zip declares for an
    // entry, in its central directory and its local header, as a forged
    // package would.
    static bool setDeclaredSize(const QString &path, const QByteArray &name, quint32 size)
    {
        // The archive is patched in memory and written back over itself. The length does not
        // change, so no offset inside the zip moves. The answer is false when the file cannot be
        // opened, when no entry has the given name, or when the write comes out short.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray zip = file.readAll();
        // Numbers in a zip are little-endian and stand at any byte offset. These readers take a
        // raw position, so they depend neither on the machine's byte order nor on alignment.
        const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
        const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
        bool found = false;
        // Walks the central directory headers by their signature. The length 4 is given because
        // the signature is binary. A header has a fixed part of 46 bytes with the name after it,
        // so a match too near the end of the file to hold that part ends the loop.
        for (qsizetype at = zip.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0 && at + 46 <= zip.size();
             at = zip.indexOf(QByteArray("PK\x01\x02", 4), at + 4)) {
            // The name length stands at offset 28 of the header. Comparing the whole name picks
            // the right entry, and it also passes over signature bytes that merely happen to occur
            // inside packed data.
            if (zip.mid(at + 46, u16(at + 28)) != name)
                continue;
            // Offset 24 of the central header is the uncompressed size. Offset 42 holds the
            // position of the entry's local header, where the same size stands at offset 22. Both
            // are changed, so a reader gets the forged size whichever of the two it looks at.
            qToLittleEndian<quint32>(size, zip.data() + at + 24);
            qToLittleEndian<quint32>(size, zip.data() + u32(at + 42) + 22);
            found = true;
        }
        // readAll() left the position at the end of the file, so without the seek the patched
        // archive would be appended after the old one.
        return found && file.seek(0) && file.write(zip) == zip.size();
    }

    // True when every byte was accepted. The file is closed as the function returns, so the caller
    // can open it for reading straight away.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A new database file opened as the program's current one.
    static bool openAsCurrent(const QString &path)
    {
        // Ownership of the database goes to core::state(), not to m_db. Tests that run a switch
        // afterwards fetch core::state().db() again, because a pointer taken before it need not be
        // the current database any more.
        if (!dbtest::makeDatabase(path))
            return false;
        core::state().setCurrentDatabase(dbtest::openDatabase(path), path);
        return core::state().db() != nullptr;
    }

    // The collection documents of these packages hold no card, which the
    // card loader says.
    static QStringList withoutNoCardsNote(QStringList texts)
    {
        // Works on its own copy of the list and drops texts equal to this one word for word. Any
        // other message stays in the list, so comparing the result with an empty list still proves
        // that nothing else was said.
        texts.removeAll(QStringLiteral("В файле нет данных о технологических картах. Заполнение технологических "
                                       "карт невозможно."));
        return texts;
    }

    // Answers an empty string both for a log that does not exist and for one that is empty, so a
    // test that finds it empty proves that no line was written, not that no file was made.
    static QString logText()
    {
        QFile f(programfolder::file(QStringLiteral("logNewSanpin.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // Runs once, before the first test opens a database. The failing-disk test relies on it when
    // it calls fulldisk::onFailingDisk().
    void initTestCase() { fulldisk::install(); }

    void init()
    {
        // The program's state is global, so it is reset before every test. Otherwise a database or
        // option left by the test before would decide the result.
        core::resetState();
        m_env = std::make_unique<TestEnvironment>();
    }
    // Runs after a failed test too, so each step must also work when the test stopped early;
    // resetting a null m_db does nothing. The commands and services go first, since they may hold
    // functions set up by the test. Both database handles are closed before the environment that
    // holds their files is released.
    void cleanup()
    {
        core::unregisterCommands();
        db::installNewDatabaseServices({});
        m_db.reset();
        core::resetState();
        m_env.reset();
    }

    // ------------------------------------------------------------ unpacking

    void hostileEntryNamesRefuseThePackage_data()
    {
        // The names are raw bytes, written into the archive as they stand. They cover climbing out
        // by "..", at the start or deeper in the path, an absolute path, and the backslash and
        // drive forms of Windows.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent folder") << QByteArray("../Продукты.xml");
        QTest::newRow("parent deeper") << QByteArray("a/../../Продукты.xml");
        QTest::newRow("absolute") << QByteArray("/tmp/Продукты.xml");
        QTest::newRow("backslash parent") << QByteArray("..\\Продукты.xml");
        QTest::newRow("drive") << QByteArray("C:\\Продукты.xml");
    }
    void hostileEntryNamesRefuseThePackage()
    {
        QFETCH(QByteArray, name);
        PromptScript script;
        const QString zip = m_env->filePath(QStringLiteral("bad.zip"));
        // A sound entry stands before the bad one. If unpacking merely skipped bad names or
        // stopped at them, good.xml would be left in the folder, and the check for an empty folder
        // below would fail.
        QVERIFY(writeZip(zip, {{QByteArray("good.xml"), productsDocument()}, {name, productsDocument()}}));
        QVERIFY(!import::Unzip7z(zip));
        QVERIFY(script->lastText().contains(QStringLiteral("недопустимым именем")));
        // Nothing of the package was written, inside the folder or beside it.
        QVERIFY(import::ListFiles(import::unpackFolder(), QStringLiteral(".xml")).isEmpty());
        // The file name of every row ends in Продукты.xml, so this is where the "../" forms would
        // come out if their path were followed from a folder directly under the program folder.
        QVERIFY(!QFile::exists(QDir(programfolder::path()).filePath(QStringLiteral("Продукты.xml"))));
    }

    // Two entries that come to one file name once their folders are dropped:
    // the second once replaced the first without a word. The package is
    // refused, naming both, and nothing of it is written.
    void twoEntriesOfOneNameRefuseThePackage_data()
    {
        // The rows are three ways for different archive names to meet in one file: the folders are
        // dropped, the letter case is ignored, or the same letter is written with different code
        // points.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("two folders") << QByteArray("а/Продукты.xml") << QByteArray("б/Продукты.xml");
        QTest::newRow("letter case") << QByteArray("Продукты.xml") << QByteArray("ПРОДУКТЫ.xml");
        // "й" as one character, and as "и" with a combining breve.
        QTest::newRow("composed and decomposed letter")
            << QStringLiteral("Продукты й.xml").toUtf8() << QStringLiteral("Продукты и\u0306.xml").toUtf8();
    }
    void twoEntriesOfOneNameRefuseThePackage()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        PromptScript script;
        const QString zip = m_env->filePath(QStringLiteral("двойной.zip"));
        // The collection document stands between the two namesakes, so the clash has to be found
        // across the whole archive and not just between neighbours. It is a sound document, and it
        // must not be written either.
        QVERIFY(writeZip(zip, {{first, productsDocument()},
                               {QByteArray("Сборник.xml"), collectionDocument(QStringLiteral("Сборник А"))},
                               {second, productsDocument()}}));
        QVERIFY(!import::Unzip7z(zip));
        // The message shows the names as the archive holds them, folders included: for the first
        // row it reads "а/Продукты.xml" and "б/Продукты.xml". With the folders cut off, the user
        // would see the same name twice.
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Пакет \"двойной.zip\" не распакован: в архиве два файла с "
                                                             "одним именем, \"%1\" и \"%2\".")
                                                  .arg(QString::fromUtf8(first), QString::fromUtf8(second))});
        QVERIFY(import::ListFiles(import::unpackFolder(), QStringLiteral(".xml")).isEmpty());
    }

    void unpackFlattensAndDecodesNames()
    {
        PromptScript script;
        const QString zip = m_env->filePath(QStringLiteral("p.zip"));
        // "Сборник" in code page 866, as older archivers store names.
        const QByteArray cp866("\x91\xA1\xAE\xE0\xAD\xA8\xAA.xml", 11);
        // Three entries go in and two files are expected. The nested path loses its folders, the
        // name in code page 866 comes out as readable Cyrillic, and the entry "папка/", which is a
        // folder, makes no file.
        QVERIFY(writeZip(zip, {{QStringLiteral("папка/вложенная/Продукты.xml").toUtf8(), productsDocument()},
                               {cp866, collectionDocument(QStringLiteral("Сборник А"))},
                               {QByteArray("папка/"), QByteArray()}}));
        // A stale document of another package goes first.
        QDir().mkpath(import::unpackFolder());
        // Its name holds the word "СанПиН". Left in the folder, it would be found as a legal act's
        // document of a package that has none.
        QFile stale(QDir(import::unpackFolder()).filePath(QStringLiteral("старый СанПиН.xml")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(import::Unzip7z(zip));
        QStringList names;
        // Only the file names are compared, and they are sorted first, so the test does not depend
        // on the order in which ListFiles gives them.
        for (const QString &p : import::ListFiles(import::unpackFolder(), QStringLiteral(".xml")))
            names << QFileInfo(p).fileName();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Продукты.xml"), QStringLiteral("Сборник.xml")}));
        QVERIFY(script->records().isEmpty());
    }

    // An entry past a limit stops the unpack: what was written goes, and the
    // message names the entry.
    void unpackRefusesEntriesPastTheLimits_data()
    {
        // A row with both limits at 0 goes through Unzip7z and checks the message the user reads.
        // The others call unpackArchive with small limits and check its result, which spares the
        // test from building huge archives.
        QTest::addColumn<QList<int>>("entries");  // sizes in MB of the entries after the products document
        QTest::addColumn<bool>("compressible");     // zeros, else random bytes
        QTest::addColumn<int>("declared");          // MB the zip says the last entry holds; 0 its true size
        QTest::addColumn<int>("entryLimit");        // MB; 0 the program's own limits
        QTest::addColumn<int>("totalLimit");        // MB; 0 the program's own
        QTest::addColumn<QString>("reason");
        // The limits of the program itself: a 10 MB run of zeros packs a thousandfold.
        QTest::newRow("compression ratio") << QList<int>{10} << true << 0 << 0 << 0
                                           << QStringLiteral("сжат более чем в 100 раз");
        // Smaller limits for the size: 3 MB of noise against 2 MB allowed.
        QTest::newRow("size") << QList<int>{3} << false << 0 << 2 << 0
                              << QStringLiteral("больше допустимого размера (2 МБ)");
        // The zip claims 1 MB: the bytes coming out are counted.
        QTest::newRow("size declared smaller than it unpacks") << QList<int>{3} << false << 1 << 2 << 0
                                                               << QStringLiteral("больше допустимого размера (2 МБ)");
        // Each entry within the limit, the two together past the package's.
        QTest::newRow("total of the package") << QList<int>{1, 1} << false << 0 << 0 << 2
                                              << QStringLiteral("вместе с остальными файлами пакета больше "
                                                                "допустимого размера (2 МБ)");
    }
    // The refused entry is the last of the archive, with a sound products document before it, so
    // each row also shows that a document already written is taken away again.
    void unpackRefusesEntriesPastTheLimits()
    {
        QFETCH(QList<int>, entries);
        QFETCH(bool, compressible);
        QFETCH(int, declared);
        QFETCH(int, entryLimit);
        QFETCH(int, totalLimit);
        QFETCH(QString, reason);
        PromptScript script;
        QList<Entry> files{{QByteArray("Продукты.xml"), productsDocument()}};
        // The fixed seed gives the same noise on every run. Random bytes hardly shrink when
        // packed, so these rows meet the size limits and not the one on the compression ratio.
        QRandomGenerator noise(57);
        // For an entry of 3 the size is 3145728 + 4096 = 3149824 bytes, filled as 787456 numbers
        // of 4 bytes each. Two entries of 1 make 2105344 bytes together, just past the 2097152 of
        // a 2 MB total, while each alone stays far below that.
        for (int i = 0; i < entries.size(); ++i) {
            // A little over the size in MB, so two entries of 1 MB pass 2 MB together.
            QByteArray bytes((entries[i] << 20) + 4096, '\0');
            if (!compressible)
                noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            // The number in the name keeps the entries apart. Two of one name would be refused for
            // that, before any limit came into play.
            files.append({QStringLiteral("папка/Сборник%1.xml").arg(i + 1).toUtf8(), bytes});
        }
        const QString zip = m_env->filePath(QStringLiteral("big.zip"));
        QVERIFY(writeZip(zip, files));
        const QString last = QString::fromUtf8(files.last().first);
        // The size is forged after the archive is written, since writing it puts in the true one.
        // With 1 MB declared and a limit of 2 MB, the declaration alone would let the entry
        // through.
        if (declared)
            QVERIFY(setDeclaredSize(zip, files.last().first, quint32(declared) << 20));
        if (!entryLimit && !totalLimit) {
            QVERIFY(!import::Unzip7z(zip));
            QCOMPARE(script->lastText(),
                     QStringLiteral("Пакет \"big.zip\" не распакован: файл \"%1\" в архиве ").arg(last) + reason
                         + QLatin1Char('.'));
        } else {
            import::UnpackLimits limits;
            // A limit the row does not give keeps the value UnpackLimits starts with, so each row
            // tests one limit at a time.
            if (entryLimit)
                limits.maxEntryBytes = qint64(entryLimit) << 20;
            if (totalLimit)
                limits.maxTotalBytes = qint64(totalLimit) << 20;
            const import::UnpackResult result = import::unpackArchive(zip, import::unpackFolder(), {}, limits);
            QCOMPARE(result.code, import::UnpackResult::TooLarge);
            // The detail is the entry's full name in the archive, with its folder, although
            // unpacking drops the folder from the file's name.
            QCOMPARE(result.detail, last);
            QCOMPARE(result.reason, reason);
        }
        // The documents unpacked before the refused one are gone too.
        QVERIFY(QDir(import::unpackFolder()).entryList(QDir::Files).isEmpty());
    }

    // A package refused for its collection document, at a first start (the
    // search for the standard collection, the list of collections, the
    // search again, each reading the refused package first): said once,
    // naming the package.
    void refusedPackageIsSaidOnceByName()
    {
        // Calls the search, the list and the search again, as a start does, with one message
        // expected at the end. The good package must be found each time, which shows that a
        // refused one does not stop the search.
        PromptScript script;
        const QString folder = examples();
        // Ten megabytes of one repeated byte pack far beyond a hundredfold, so this collection
        // document is refused for its ratio while the archive itself stays small.
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("плохой.zip")),
                         {{QByteArray("Сборник.xml"), QByteArray(10 << 20, ' ')}}));
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("хороший.zip")),
                         {{QByteArray("Сборник.xml"),
                           collectionDocument(import::defaultPackageCollectionName(), QStringLiteral("наш"))}}));
        QCOMPARE(import::ListCollections(true), QDir(folder).filePath(QStringLiteral("хороший.zip")));
        QStringList seconds;
        QCOMPARE(import::ListCollections(false, &seconds), import::defaultPackageCollectionName());
        QCOMPARE(import::ListCollections(true), QDir(folder).filePath(QStringLiteral("хороший.zip")));
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Пакет \"плохой.zip\" не распакован: файл \"Сборник.xml\" в "
                                                             "архиве сжат более чем в 100 раз.")});
    }

    // A disk that fills up while a package is unpacked is said as such, with
    // the folder, and nothing of the package is left (a short document too,
    // whose bytes reach the disk only when the file is flushed).
    void fullDiskIsSaidWithTheFolder()
    {
        // The products document comes first in the archive and is written normally. The failure
        // comes with the second entry, so there is something to clean up when it happens.
        const QString zip = m_env->filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, {{QByteArray("Продукты.xml"), productsDocument()},
                               {QByteArray("Сборник.xml"), collectionDocument(QStringLiteral("Сборник А"))}}));
        const QString folder = m_env->filePath(QStringLiteral("Tempp"));
        // The folder is made by hand because the link has to stand in it before unpacking starts.
        // Every write to /dev/full fails for lack of space, so the entry whose name the link bears
        // meets a full disk without one being filled.
        QVERIFY(QDir().mkpath(folder));
        // Writing this one file meets a full disk.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), QDir(folder).filePath(QStringLiteral("Сборник.xml"))));
        const import::UnpackResult result = import::unpackArchive(zip, folder);
        // A code of 0 means success. The exact code does not matter here, as the message built
        // from the result is what the user sees.
        QVERIFY(result.code != 0);
        QCOMPARE(import::unpackMessage(result),
                 QStringLiteral("Пакет \"p.zip\" не распакован: не удалось записать файл \"Сборник.xml\" в папку \"")
                     + QDir::toNativeSeparators(folder) + QStringLiteral("\": недостаточно места на диске."));
        QVERIFY(import::ListFiles(folder, QStringLiteral(".xml")).isEmpty());
    }

    // The start-up search reads only each package's collection document and
    // leaves nothing unpacked; so does the import of a package.
    void unpackedDocumentsGoWhenTheWorkEnds()
    {
        // Two parts in one folder: first the search over c.zip, then the import of p.zip, which is
        // named by its path, so c.zip plays no part in it. After each, the unpack folder must be
        // empty.
        PromptScript script;
        const QString folder = examples();
        // A products document no limit allows: it must not even be looked at.
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("c.zip")),
                         {{QByteArray("Продукты.xml"), QByteArray(10 << 20, ' ')},
                          {QByteArray("Сборник.xml"),
                           collectionDocument(import::defaultPackageCollectionName(), QStringLiteral("наш"))}}));
        QCOMPARE(import::ListCollections(true), QDir(folder).filePath(QStringLiteral("c.zip")));
        // The products entry of c.zip would be refused for its compression ratio. No message
        // therefore means that the search did not unpack it.
        QVERIFY(script->records().isEmpty());
        QVERIFY(QDir(import::unpackFolder()).entryList(QDir::Files).isEmpty());

        dao::Database &d = newDatabase();
        const QString zip = QDir(folder).filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, fullPackage(QStringLiteral("Сборник"))));
        import::PackageRun run;
        run.sanpin.sanpinEdition = 4;
        int counter = 1;
        import::ImportReferencePackage(d, zip, kAct4, run, counter);
        // Checked before the folder, so that an empty folder cannot come from an import that did
        // nothing.
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 3);
        QVERIFY(QDir(import::unpackFolder()).entryList(QDir::Files).isEmpty());
    }

    // A document past the size limit is refused before it is parsed.
    void oversizedDocumentIsRefusedBeforeParsing()
    {
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString path = m_env->filePath(QStringLiteral("Продукты.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit is the smallest size that must be refused. The file holds
        // nothing but zero bytes and is no XML, so a loader that parsed it first would report a
        // format error in place of the size.
        QVERIFY(file.resize(import::kMaxPackageDocumentBytes + 1));  // sparse: no disk is filled
        file.close();
        import::PackageRun run;
        int counter = 0;
        QVERIFY(!import::ImportProductsFile(d, path, run, counter));
        QCOMPARE(script->lastText(), QStringLiteral("Файл \"Продукты.xml\" слишком велик (больше 64 МБ). Файл не был открыт."));
        // The counter drives the progress display, so a document that was not loaded must not move
        // it.
        QCOMPARE(counter, 0);
    }

    // The light tree the products document is read into answers every
    // question a loader asks as the DOM does: element names, whole texts in
    // document order, children, the first element of a name below.
    void lightTreeReadsAsTheDom_data()
    {
        // No expected values stand here: QDomDocument is the measure, and lightTreeReadsAsTheDom()
        // compares the tree with it. Rows that no parser accepts are of use too, because both must
        // then refuse with the same code and the same reason.
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("nested lists") << QByteArray("<entities><products><p><pname>Мука</pname><vitamin_quantitys>"
                                                    "<q><shname>B1</shname><quantity>0,1</quantity></q><q><shname>C"
                                                    "</shname></q></vitamin_quantitys></p><p/></products></entities>");
        // The text of an element is the text of everything below it in document order. Here x
        // reads "bcde" and the root "abcdefg", so text after a child must not be lost or moved to
        // another place.
        QTest::newRow("mixed text") << QByteArray("<entities>a<x>b<y>c</y>d<y>e</y></x>f<x/>g</entities>");
        // Covers text made of spaces and line breaks alone, and spaces around a word. Whatever the
        // DOM keeps or drops, the tree has to do the same, or a name would compare differently
        // between the two.
        QTest::newRow("spacing") << QByteArray("<entities>\n  <x>  </x>\n  <x> b c </x>\n  <y>\n <z>1</z>\n </y>\n</entities>");
        QTest::newRow("cdata and entities") << QByteArray("<entities><x><![CDATA[<a&b>]]>&amp;&lt;&#1052;</x>"
                                                          "<x><![CDATA[ ]]></x></entities>");
        // Two elements differ only in their prefix, which no declaration explains. A lookup of "x"
        // has to choose the same one in both forms.
        QTest::newRow("prefixes") << QByteArray("<entities><q:x>1</q:x><x>2</x></entities>");
        QTest::newRow("damaged") << QByteArray("<entities><x>1</x><y></entities>");
        QTest::newRow("references") << QByteArray("<entities><x>a &amp; b &#1052;&#x41;&quot;&apos;&gt;</x>"
                                                  "<y> &lt; </y><z>&#32;</z><w>&#13;</w><v>&#160;\xC2\xA0</v></entities>");
        // A comment splits the text around it, and the parts join again: x begins with "ab" from
        // the two sides of the first comment. The spaces and the line break inside the tags are
        // legal and belong to no text.
        QTest::newRow("comments") << QByteArray("<!-- before --><entities><x>a<!-- c -->b<y/>c <!-- - -->"
                                                "</x ><z\n/></entities><!-- after -->\n");
        // The document begins with a byte order mark, before the declaration, which itself mixes
        // both kinds of quotes.
        QTest::newRow("declaration and mark") << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding=\"utf-8\" "
                                                            "standalone=\"yes\" ?>\n<entities><x>Щи</x></entities>");
        QTest::newRow("line ends") << QByteArray("<entities>\r\n <x>a\r\nb\rc</x>\r\n</entities>\r\n");
        QTest::newRow("attributes") << QByteArray("<entities><x a=\"1\">t</x><y b='&amp;'/></entities>");
        // The two bytes are "Щи" in windows-1251 and are not valid UTF-8, so the declared encoding
        // has to be followed.
        QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                                                      "<entities><x>\xD9\xE8</x></entities>");
        QTest::newRow("doctype") << QByteArray("<!DOCTYPE entities><entities><x>1</x></entities>");
        QTest::newRow("empty") << QByteArray();
        // From here on most rows are not well-formed or hold characters XML does not allow: a
        // missing or wrong end tag, a second root, text outside the root, forbidden code points,
        // broken UTF-8. The rows with a document type test how each form treats entities.
        QTest::newRow("not closed") << QByteArray("<entities><x>1</x>");
        QTest::newRow("wrong end") << QByteArray("<entities><x>1</xy></entities>");
        QTest::newRow("two roots") << QByteArray("<entities/><entities/>");
        QTest::newRow("text outside") << QByteArray("a<entities/>");
        QTest::newRow("cdata end in text") << QByteArray("<entities><x>a]]>b</x></entities>");
        QTest::newRow("unknown entity") << QByteArray("<entities><x>&nbsp;</x></entities>");
        QTest::newRow("bad reference") << QByteArray("<entities><x>&#1;</x></entities>");
        QTest::newRow("control character") << QByteArray("<entities><x>a\x01</x></entities>");
        QTest::newRow("double dash") << QByteArray("<entities><!-- a -- b --></entities>");
        QTest::newRow("bad bytes") << QByteArray("<entities><x>\xC3\x28</x><y>\xED\xA0\x80</y></entities>");
        QTest::newRow("non-character") << QByteArray("<entities><x>a\xEF\xBF\xBE</x></entities>");
        QTest::newRow("bad declaration") << QByteArray("<?xml version=\"2.0\"?><entities/>");
        QTest::newRow("outside entity") << QByteArray("<!DOCTYPE entities [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                                      "<entities><x>&x;</x></entities>");
        QTest::newRow("outside document type")
            << QByteArray("<!DOCTYPE entities SYSTEM \"http://example.org/e.dtd\"><entities><x>1</x></entities>");
        QTest::newRow("inner entity") << QByteArray("<!DOCTYPE entities [<!ENTITY x \"Щи\">]><entities><x>&x;</x></entities>");
        QTest::newRow("entity past the expansion limit") << entityBomb();
    }

    // An inner entity that expands to 10000 characters, past what the parser allows.
    static QByteArray entityBomb()
    {
        // Each level repeats the one before it ten times: a is 10 letters, b 100, c 1000 and d
        // 10000. The document stays a few hundred bytes long, so it is the expansion that is
        // refused, not the size of the file.
        return QByteArray("<!DOCTYPE entities [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                          "<entities><x>&d;</x></entities>");
    }

    // A document that does not load is said in Russian and names its file:
    // Qt's English reasons once stood in the message, and an outside entity
    // was dropped and a blank value stored.
    void documentFaultsAreSaidInRussianNamingTheFile_data()
    {
        // The column told begins with the error code the loader shows. Where the parser stopped at
        // a place, %1 and %2 stand for the line and the position, which the test fills in from the
        // message itself.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("told");
        const QByteArray products = productsDocument();
        // The entity is both declared and used, in place of a vitamin's name. The use matters: if
        // the reference were dropped, the document would load with a blank name, which the check
        // for an empty vitamin table would catch.
        QTest::newRow("outside entity")
            << QByteArray(products).replace("<entities>", "<!DOCTYPE entities [\n<!ENTITY x SYSTEM "
                                                          "\"file:///etc/hostname\">]>\n<entities>")
                   .replace("Витамин C", "&x;")
            << QStringLiteral("Продукты.xml")
            << QStringLiteral("1 документ ссылается на внешнюю сущность \"x\" (file:///etc/hostname), такие документы "
                              "программа не читает (строка %1, позиция %2)");
        QTest::newRow("cut short") << products.left(products.size() - 30) << QStringLiteral("Продукты.xml")
                                   << QStringLiteral("1 документ оборван (строка %1, позиция %2)");
        QTest::newRow("entity past the expansion limit")
            << entityBomb() << QStringLiteral("Продукты.xml")
            << QStringLiteral("1 сущность раскрывается в текст длиннее допустимого (строка %1, позиция %2)");
        // 300 Cyrillic letters take 600 bytes in UTF-8, more than the 255 that common file systems
        // allow for a name. The reason holds no place, because no parser ever ran.
        QTest::newRow("file name too long") << products << QString(300, QChar(u'п')) + QStringLiteral("Продукты.xml")
                                            << QStringLiteral("-1 слишком длинное имя файла");
    }
    void documentFaultsAreSaidInRussianNamingTheFile()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, fileName);
        QFETCH(QString, told);
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString path = m_env->filePath(fileName);
        // The file of the long-name row cannot be created, so for that row nothing is written and
        // the loader is given the path alone.
        if (fileName.size() < 200)
            QVERIFY(writeFile(path, xml));
        import::PackageRun run;
        int counter = 0;
        QVERIFY(!import::ImportProductsFile(d, path, run, counter));
        QCOMPARE(script->records().size(), 1);
        const QString text = script->lastText();
        // The message is cut into a fixed beginning, the reason, and an ending that names the
        // file. The middle part is then compared as a whole, so an English word left in it would
        // show.
        const QString head = QStringLiteral("Обнаружены ошибки в формате файла. ");
        const QString tail = QStringLiteral(" Файл \"%1\" не был открыт.").arg(fileName);
        QVERIFY2(text.startsWith(head) && text.endsWith(tail), qPrintable(text));
        const QString reason = text.mid(head.size(), text.size() - head.size() - tail.size());
        // The place where the parser stopped depends on the bytes; the words do not.
        static const QRegularExpression place(QStringLiteral("\\(строка (\\d+), позиция (\\d+)\\)\\.$"));
        // Takes the line and the position out of the reason. If they are absent, expected keeps
        // its %1 and %2, and the comparison fails for every row that should name a place.
        const QRegularExpressionMatch m = place.match(reason);
        QString expected = told;
        if (m.hasMatch())
            expected = expected.arg(m.captured(1), m.captured(2));
        QCOMPARE(reason, expected + QLatin1Char('.'));  // one sentence before the file's
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin")), 0);
        QCOMPARE(counter, 0);
    }

    // Loads the same file in both forms and compares the answers first. If both accept it, every
    // element is compared with its counterpart by going down the two trees together.
    void lightTreeReadsAsTheDom()
    {
        QFETCH(QByteArray, xml);
        const QString path = m_env->filePath(QStringLiteral("tree.xml"));
        QVERIFY(writeFile(path, xml));
        QDomDocument dom;
        import::XmlTree tree;
        int domCode = 0, treeCode = 0;
        QString domReason, treeReason;
        const bool domRead = import::loadPackageDocument(path, dom, &domCode, &domReason);
        // Code and reason must agree as well as the answer, since the user reads them in the
        // message and should see the same one whichever form a document is read into.
        QCOMPARE(import::loadPackageDocument(path, tree, &treeCode, &treeReason), domRead);
        QCOMPARE(treeCode, domCode);
        QCOMPARE(treeReason, domReason);
        if (!domRead)
            return;
        // Every element, in document order, with its children and the first
        // element of each name of the document below it, as the loaders pick them.
        QStringList names;
        // Gathers each element name once, in the order first met, the root's included. The place
        // of a name in this list is its place in what the picker returns.
        const std::function<void(const QDomElement &)> name = [&](const QDomElement &e) {
            if (!names.contains(e.tagName()))
                names << e.tagName();
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                name(c);
        };
        name(dom.documentElement());
        const import::XmlNamePicker picker(tree, names);
        // Compares one pair of elements and then calls itself for their children. A failed
        // QCOMPARE leaves just the current call of the lambda, so the other branches are still
        // compared and may report more differences.
        std::function<void(const QDomElement &, const import::XmlNode &)> same = [&](const QDomElement &d,
                                                                                      const import::XmlNode &t) {
            QCOMPARE(t.tagName(), d.tagName());
            QCOMPARE(t.text(), d.text());
            // Qt's DOM, walked in document order: the first element of each name.
            QHash<QString, QDomElement> domFirsts;
            // Goes through the elements below e, parents before their children, and keeps the
            // first of each name. The element itself does not count: for an x that holds two y
            // elements, the first y is found and x is not, unless another x lies inside.
            const std::function<void(const QDomElement &)> walk = [&](const QDomElement &e) {
                for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                    if (!domFirsts.contains(c.tagName()))
                        domFirsts.insert(c.tagName(), c);
                    walk(c);
                }
            };
            walk(d);
            std::vector<import::XmlNode> picked;
            picker.pick(t, picked);
            // A name that occurs in the document but not below this element must give a null node.
            // Its text is then empty, as the text of the null QDomElement is that value() returns
            // for a missing key.
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString &name = names.at(i);
                QCOMPARE(picked[size_t(i)].isNull(), !domFirsts.contains(name));
                QCOMPARE(picked[size_t(i)].text(), domFirsts.value(name).text());
                QCOMPARE(import::firstBelow(t, name).text(), import::firstBelow(d, name).text());
            }
            const QList<QDomElement> domChildren = import::childElements(d);
            const QList<import::XmlNode> treeChildren = import::childElements(t);
            // Comparing the counts first keeps the loop below from asking for a child that the
            // tree does not have.
            QCOMPARE(treeChildren.size(), domChildren.size());
            for (int i = 0; i < domChildren.size(); ++i)
                same(domChildren.at(i), treeChildren.at(i));
        };
        same(dom.documentElement(), tree.documentElement());
        // Rows without an element x belong here too: both forms must then give an empty text.
        QCOMPARE(import::firstInDocument(tree, QStringLiteral("x")).text(),
                 import::firstInDocument(dom, QStringLiteral("x")).text());
    }

    // A package number is the number its text begins with, a comma taken
    // as the point when asked.
    void packageNumbers_data()
    {
        // Reading stops at the first character that cannot belong to the number, and what was read
        // so far is the value. With the comma taken as a point, "1,2.3" becomes "1.2.3" and gives
        // 1.2; with the comma kept, "12,5" gives 12.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("commaToPoint");
        QTest::addColumn<double>("number");
        QTest::newRow("comma") << QStringLiteral("12,5") << true << 12.5;
        QTest::newRow("comma kept") << QStringLiteral("12,5") << false << 12.0;
        QTest::newRow("point") << QStringLiteral("0.1") << true << 0.1;
        QTest::newRow("second separator") << QStringLiteral("1,2.3") << true << 1.2;
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << true << 1.2;
        // An ordinary and a no-break space stand before the number and are skipped, while the unit
        // after it ends the reading. A word before the number, as in "кг 5", gives 0.
        QTest::newRow("unit after") << QStringLiteral(" \u00A07,25 кг") << true << 7.25;
        QTest::newRow("signs") << QStringLiteral("-0,5") << true << -0.5;
        QTest::newRow("plus") << QStringLiteral("+3") << true << 3.0;
        QTest::newRow("no whole part") << QStringLiteral(",5") << true << 0.5;
        QTest::newRow("no fraction") << QStringLiteral("5,") << true << 5.0;
        QTest::newRow("no digits") << QStringLiteral("-,") << true << 0.0;
        QTest::newRow("word") << QStringLiteral("кг 5") << true << 0.0;
        // Thirty digits do not fit into a 64-bit integer, so the whole part may not be gathered in
        // one.
        QTest::newRow("long") << QStringLiteral("123456789012345678901234567890,5") << true << 123456789012345678901234567890.5;
    }

    void packageNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, commaToPoint);
        QFETCH(double, number);
        // QCOMPARE compares doubles with a small relative tolerance, so a last digit rounded
        // another way does not fail a row.
        QCOMPARE(import::packageNumber(text, commaToPoint), number);
    }

    // The reference lists of a package document store these rows, in this
    // order, and refuse these entries: the first element of a name anywhere
    // below an entity counts, a product's own name before its group's; a key
    // already stored (letter case ignored) is passed over.
    void listsLoadFromAPackageDocument_data()
    {
        // Each expected row is the table's name followed by all its columns in the order of the
        // schema, joined with "|". A column added to one of these tables changes every row of it
        // here.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refused");
        // The group "бакалея" keeps number 1 and its spelling: the test inserts it before loading,
        // and the package's group of the same name is joined to it. The new groups follow with 2
        // and 3.
        QTest::newRow("package") << productsDocument()
                                 << QStringList{"vitamin|1|Витамин C|C|false",
                                                "vitamin|2|Витамин B1|B1|false",
                                                "ed_izmer|1|кг|1000",
                                                "eating|1|Завтрак|08:00:00.000",
                                                "eating|2|Обед|12:30:00.000",
                                                "type_culinary|1|Варка",
                                                "product_group|1|бакалея",
                                                "product_group|2|Овощи",
                                                "product_group|3|Молочные",
                                                "products|1|1|2|0.4|||||||||||||Картофель",
                                                "products|2|1|2|0.1|||||||||||||Морковь",
                                                "products|3|1|3|3.2|||||||||||||Молоко",
                                                "vitamin_quantity|1|1|1|20",
                                                "vitamin_quantity|2|2|1|5.5",
                                                "vitamin_quantity|3|2|2|0.06",
                                                "SEZON|1|1|1|9|31|10|25"}
                                 << QString();
        // The first product has no name of its own and is stored as "Бакалея". Of Мука's two fat
        // values the first, 2, counts, and the unit "КГ" finds "кг". The vitamin "нет" is unknown
        // and stored as 0. The second vitamin list, the season with day 0 and the repeated "мука"
        // are passed over without being counted as refused; the three refused rows are the unit
        // «г», the quantity -1 and the product «Соль».
        QTest::newRow("oddities")
            << document(
                   QStringLiteral("<vitamins><v><shname>B1</shname><vname>Витамин B1</vname><vname>Второе имя</vname></v>"
                                  "<v><vname>витамин b1</vname><ispCard>true</ispCard></v><v><x><vname>Глубоко</vname></x></v>"
                                  "</vitamins><ed_izmers><e><ename>кг</ename><koef>1000</koef></e><e><ename>г</ename>"
                                  "<koef>0</koef></e></ed_izmers><products>"
                                  // No name of its own: the group's name is the first below it.
                                  "<product><products_group><pname>Бакалея</pname></products_group><fat>1,5</fat></product>"
                                  "<product><fat>2</fat><pname>Мука</pname><ename>КГ</ename><fat>9</fat>"
                                  "<products_group><pname>Бакалея</pname><pname>Мучное</pname></products_group>"
                                  "<vitamin_quantitys><q><shname>B1</shname><quantity>0,3</quantity><quantity>7</quantity></q>"
                                  "<q><quantity>-1</quantity></q><q><shname>нет</shname></q></vitamin_quantitys>"
                                  "<sezons><s><proz>5</proz><day_n>2</day_n><mes_n>3</mes_n></s><s><day_o>0</day_o></s></sezons>"
                                  "<vitamin_quantitys><q><shname>B1</shname></q></vitamin_quantitys></product>"
                                  "<product><pname>Соль</pname><calories>NaN</calories></product>"
                                  "<product><pname>мука</pname><fat>1</fat></product></products>"))
            << QStringList{"vitamin|1|Витамин B1|B1|",
                           "vitamin|2|Глубоко||",
                           "ed_izmer|1|кг|1000",
                           "product_group|1|бакалея",
                           "product_group|2|Мучное",
                           "products|1||1|1.5|||||||||||||Бакалея",
                           "products|2|1|2|2|||||||||||||Мука",
                           "vitamin_quantity|1|2|1|0.3",
                           "vitamin_quantity|2|2|0|",
                           "SEZON|1|2|2|3|||5"}
            << QStringLiteral("Не импортировано строк: 3.\n"
                              "Единица измерения «г», поле \"koef\", значение \"0\": должно быть больше нуля.\n"
                              "Продукт «Мука», поле \"quantity\", значение \"-1\": отрицательное число.\n"
                              "Продукт «Соль», поле \"calories\", значение \"NaN\": не конечное число.");
    }

    void listsLoadFromAPackageDocument()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, rows);
        QFETCH(QString, refused);
        const QString path = m_env->filePath(QStringLiteral("lists.xml"));
        QVERIFY(writeFile(path, xml));
        import::XmlTree document;
        QVERIFY(import::loadPackageDocument(path, document));
        dao::Database &d = newDatabase();
        // The database starts with a row the lists meet again.
        d.execute(QStringLiteral("insert into product_group (pname) values ('бакалея')"));
        import::ImportReport report;
        import::LoaderHooks hooks;
        // The loaders write their refusals through this pointer, so the report has to outlive the
        // calls below.
        hooks.refused = &report;
        // The order matters. Products look up their vitamins and units by name, so those lists
        // must already be stored; a product loaded before them would be left without its unit, and
        // its vitamins would point to 0.
        for (const char *kind : {"vitamins", "ed_izmers", "eatings", "type_culinarys", "products"})
            import::ImportReferenceList(d, document, QString::fromLatin1(kind), hooks);
        QStringList stored;
        for (const char *table : {"vitamin", "ed_izmer", "eating", "type_culinary", "product_group", "products",
                                  "vitamin_quantity", "SEZON"}) {
            for (dao::Recordset rs = d.snapshot(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
                 !rs.eof(); rs.moveNext()) {
                QStringList cells{QString::fromLatin1(table)};
                // An empty cell stands for a null as well as for an empty text; the comparison
                // does not tell the two apart.
                for (int c = 0; c < rs.fieldCount(); ++c)
                    cells << rs.value(c).toString();
                stored << cells.join(QLatin1Char('|'));
            }
        }
        QCOMPARE(stored, rows);
        QCOMPARE(report.text(), refused);
    }

    void findsDocumentsByWordAndLegalAct()
    {
        PromptScript script;
        const QString zip = m_env->filePath(QStringLiteral("p.zip"));
        // The packed names test the search: "сборник" in small letters must be found by "Сборник",
        // and of the two documents for the same act the first names it with a trailing space. The
        // name has to match exactly, so the search goes on to the second.
        QVERIFY(writeZip(zip, {{QStringLiteral("сборник рецептур.xml").toUtf8(), collectionDocument(QStringLiteral("А"))},
                               {QStringLiteral("СанПиН a.xml").toUtf8(), sanpinDocument(kAct3 + QLatin1Char(' '), {})},
                               {QStringLiteral("СанПиН b.xml").toUtf8(), sanpinDocument(kAct3, {})},
                               {QStringLiteral("СанПиН c.xml").toUtf8(), sanpinDocument(kAct4, {})}}));
        QVERIFY(import::Unzip7z(zip));
        QCOMPARE(QFileInfo(import::FindPackageXml(QStringLiteral("Сборник"), {})).fileName(),
                 QStringLiteral("сборник рецептур.xml"));
        QCOMPARE(QFileInfo(import::FindPackageXml(QStringLiteral("СанПиН"), kAct3)).fileName(), QStringLiteral("СанПиН b.xml"));
        QCOMPARE(QFileInfo(import::FindPackageXml(QStringLiteral("СанПиН"), kAct4)).fileName(), QStringLiteral("СанПиН c.xml"));
        // An act that no document names gives an empty path. The search does not fall back on
        // another legal act whose file name merely holds the word.
        QVERIFY(import::FindPackageXml(QStringLiteral("СанПиН"), QStringLiteral("СанПиН 2.4.5.2409-08")).isEmpty());
        QVERIFY(import::FindPackageXml(QStringLiteral("Продукты"), {}).isEmpty());
    }

    void standardCollectionNames_data()
    {
        // Both older spellings and the name of the program's own collection count as standard, so
        // a package made under any of them is accepted by the start-up search.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("standard");
        QTest::newRow("older name") << QStringLiteral("178 блюд, мет. указания, Москва") << true;
        QTest::newRow("with its year") << QStringLiteral("178 блюд, мет. указания, Москва, 2007 г.") << true;
        QTest::newRow("ours") << import::defaultPackageCollectionName() << true;
        QTest::newRow("another") << QStringLiteral("Другой сборник") << false;
    }
    void standardCollectionNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, standard);
        QCOMPARE(import::isStandardCollectionName(name), standard);
    }

    void listsCollectionsAndFindsTheStandardOne()
    {
        PromptScript script;
        // No folder: it is made and our package written into it, which is
        // the standard collection; without a package of ours, it says so.
        const QString ours = QDir(import::examplesFolder()).filePath(import::defaultPackageFileName());
        // The test holds for a program built with its package and for one built without it: this
        // flag picks the expected path and the expected message.
        const bool carried = QFile::exists(QStringLiteral(":/import/defaultpackage.zip"));
        QCOMPARE(import::ListCollections(true), carried ? ours : QString());
        QCOMPARE(script->texts(), carried ? QStringList()
                                          : QStringList{"В папке \"Примеры\" нет ни одного подходящего файла!"});
        if (carried) {
            // Where our package cannot be written again, the reason is said
            // (here a link to nowhere stands in its place).
            QVERIFY(QFile::remove(ours));
            QVERIFY(QFile::link(m_env->filePath(QStringLiteral("нигде")), ours));
            QVERIFY(import::ListCollections(true).isEmpty());
            QCOMPARE(script->lastText(), QStringLiteral("В папке \"Примеры\" нет ни одного подходящего файла: пакет "
                                                        "справочников программы не записан (на этом месте или на пути к "
                                                        "нему лежит файл)."));
        }
        // A folder that cannot be made says why, not that it is missing.
        QVERIFY(QDir(import::examplesFolder()).removeRecursively());
        {
            // A plain file now stands where the folder belongs. The inner block closes it, so that
            // it can be removed further down.
            QFile blocker(import::examplesFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        script->clear();
        QVERIFY(import::ListCollections(false).isEmpty());
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Не удалось создать папку \"")
                                              + QDir::toNativeSeparators(import::examplesFolder())
                                              + QStringLiteral("\": на этом месте или на пути к нему лежит файл.")});
        QVERIFY(QFile::remove(import::examplesFolder()));
        const QString folder = examples();
        script->clear();

        // Four packages: one with another collection, one without any collection document, and two
        // that bear a standard name, the last with its extension in capitals. The search must
        // return c.zip, and the package without a collection must cause no message.
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("a.zip")),
                         {{QByteArray("Сборник.xml"), collectionDocument(QStringLiteral("Другой сборник"), QStringLiteral("д"))}}));
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("b.zip")), {{QByteArray("x.xml"), productsDocument()}}));
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("c.zip")),
                         {{QByteArray("Сборник.xml"),
                           collectionDocument(import::defaultPackageCollectionName(), QStringLiteral("наш"))}}));
        QVERIFY(writeZip(QDir(folder).filePath(QStringLiteral("d.ZIP")),
                         {{QByteArray("Сборник.xml"), collectionDocument(QStringLiteral("178 блюд, мет. указания, Москва"))}}));
        QCOMPARE(import::ListCollections(true), QDir(folder).filePath(QStringLiteral("c.zip")));
        QStringList seconds;
        QCOMPARE(import::ListCollections(false, &seconds),
                 QStringLiteral("Другой сборник***/") + import::defaultPackageCollectionName());
        QCOMPARE(seconds, (QStringList{QStringLiteral("д"), QStringLiteral("наш")}));
        QVERIFY(script->records().isEmpty());
    }

    // ------------------------------------------------------ reference lists

    // A unit factor of 0 or less or one that is no number, a negative
    // nutrient or vitamin amount and a number that is not finite refuse their
    // entry, and the run says which.
    void referenceValuesBreakingTheRulesAreRefused()
    {
        dao::Database &d = newDatabase();
        // The document carries no vitamins list, so B1 has to be there already. Otherwise the
        // negative amount would belong to an unknown vitamin, and the test would mix two cases.
        d.execute(QStringLiteral("insert into vitamin (vname, shname) values ('Витамин B1', 'B1')"));
        auto unit = [](const char *name, const char *factor) {
            return QStringLiteral("<e>") + el(QStringLiteral("ename"), QString::fromUtf8(name))
                   + el(QStringLiteral("koef"), QString::fromUtf8(factor)) + QStringLiteral("</e>");
        };
        // Five units and three products. Of the units the factors 0, -1000, 1e309 (beyond what a
        // double can hold) and "abc" are refused, so "кг" alone remains.
        const import::XmlTree doc = tree(document(
            QStringLiteral("<ed_izmers>") + unit("кг", "1000") + unit("ц", "0") + unit("т", "-1000") + unit("х", "1e309")
            + unit("г", "abc")
            + QStringLiteral("</ed_izmers><products>")
            + product(QStringLiteral("Мука"), QStringLiteral("-1"), QStringLiteral("кг"), QStringLiteral("Бакалея"))
            + product(QStringLiteral("Соль"), QStringLiteral("NaN"), QStringLiteral("кг"), QStringLiteral("Бакалея"))
            + product(QStringLiteral("Сахар"), QStringLiteral("0"), QStringLiteral("кг"), QStringLiteral("Бакалея"),
                      {{QStringLiteral("B1"), QStringLiteral("-2")}})
            + QStringLiteral("</products>")));
        import::ImportReport refused;
        import::LoaderHooks hooks;
        hooks.refused = &refused;
        for (const char *kind : {"ed_izmers", "products"})
            import::ImportReferenceList(d, doc, QString::fromLatin1(kind), hooks);
        QCOMPARE(d.scalar(QStringLiteral("select group_concat(ename) from ed_izmer")).toString(), QStringLiteral("кг"));
        // Сахар itself is sound and is stored although its vitamin row is refused: a bad amount
        // costs its own row, not the product.
        QCOMPARE(d.scalar(QStringLiteral("select group_concat(pname) from products")).toString(), QStringLiteral("Сахар"));
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin_quantity")), 0);
        // Seven is made up of four units, the products Мука and Соль, and the vitamin amount of
        // Сахар. The reasons stand in the order the entries were met, so index 3 is the unit «г»
        // and index 4 the first product.
        QCOMPARE(refused.refused, 7);
        QCOMPARE(refused.reasons.first().where, QStringLiteral("Единица измерения «ц»"));
        QCOMPARE(refused.reasons.first().reason, QStringLiteral("должно быть больше нуля"));
        QCOMPARE(refused.reasons.at(2).reason, QStringLiteral("не конечное число"));
        QCOMPARE(refused.reasons.at(3).where, QStringLiteral("Единица измерения «г»"));
        QCOMPARE(refused.reasons.at(3).value, QStringLiteral("abc"));
        QCOMPARE(refused.reasons.at(3).reason, QStringLiteral("не число"));
        QCOMPARE(refused.reasons.at(4).where, QStringLiteral("Продукт «Мука»"));
        QCOMPARE(refused.reasons.at(4).reason, QStringLiteral("отрицательное число"));
        QVERIFY(refused.text().startsWith(QStringLiteral("Не импортировано строк: 7.\nЕдиница измерения «ц», поле "
                                                         "\"koef\", значение \"0\": должно быть больше нуля.")));
    }

    void referenceListsAddOnlyNewKeys()
    {
        dao::Database &d = newDatabase();
        // The stored name is in capitals and has another short name than the document's, which
        // makes it visible if the loader overwrites the row or adds a second one.
        d.execute(QStringLiteral("insert into vitamin (vname, shname) values ('ВИТАМИН C', 'C-старый')"));
        d.execute(QStringLiteral("insert into product_group (pname) values ('овощи')"));
        const import::XmlTree doc = tree(document(
            QStringLiteral("<vitamins><v>") + el(QStringLiteral("vname"), QStringLiteral("витамин c"))
            + el(QStringLiteral("shname"), QStringLiteral("C")) + QStringLiteral("</v><v>")
            + el(QStringLiteral("vname"), QStringLiteral("Витамин B1")) + el(QStringLiteral("shname"), QStringLiteral("B1"))
            + el(QStringLiteral("ispCard"), QStringLiteral("true")) + QStringLiteral("</v></vitamins><ed_izmers><e>")
            + el(QStringLiteral("ename"), QStringLiteral("кг")) + el(QStringLiteral("koef"), QStringLiteral("1000"))
            + QStringLiteral("</e></ed_izmers><products>")
            + product(QStringLiteral("Картофель"), QStringLiteral("0,4"), QStringLiteral("КГ"), QStringLiteral("Овощи"),
                      {{QStringLiteral("B1"), QStringLiteral("0,12")}, {QStringLiteral("нет"), QStringLiteral("1")}},
                      {{QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("31"), QStringLiteral("10"), QStringLiteral("2,5")},
                       {QStringLiteral("0"), QStringLiteral("11"), QStringLiteral("30"), QStringLiteral("12"), QStringLiteral("5")}})
            + product(QStringLiteral("КАРТОФЕЛЬ"), QStringLiteral("9"), QStringLiteral("кг"), QStringLiteral("Новая группа"),
                      {{QStringLiteral("B1"), QStringLiteral("7")}})
            + product(QStringLiteral("Свёкла"), QStringLiteral("0,1"), QStringLiteral("штука"), QStringLiteral("Новая группа"))
            + QStringLiteral("</products>")));
        for (const char *kind : {"vitamins", "ed_izmers", "eatings", "type_culinarys", "products"})
            import::ImportReferenceList(d, doc, QString::fromLatin1(kind));

        // A key differing only in Cyrillic letter case is the same row, kept as it was.
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin")), 2);
        QCOMPARE(d.scalar(QStringLiteral("select shname from vitamin where id = 1")).toString(), QStringLiteral("C-старый"));
        QCOMPARE(d.scalar(QStringLiteral("select ispCard from vitamin where shname = 'B1'")).toBool(), true);
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 2);
        // The document writes "0,4" with a comma. The repeated КАРТОФЕЛЬ has a fat value of 9, so
        // 0.4 also shows that the later entry did not replace the first.
        QCOMPARE(d.scalar(QStringLiteral("select fat from products where pname = 'Картофель'")).toDouble(), 0.4);
        QCOMPARE(count(d, QStringLiteral("select count(*) from products p join ed_izmer e on e.id = p.id_ed_izmer "
                                         "where p.pname = 'Картофель'")),
                 1);
        // An unknown unit leaves the field null, whereas an unknown vitamin is stored as 0.
        // Queries for unresolved names have to look for each in its own way.
        QVERIFY(d.scalar(QStringLiteral("select id_ed_izmer from products where pname = 'Свёкла'")).isNull());
        // The existing group is found whatever its letter case; the new one is made once
        // (the passed-over duplicate made it, the beet is linked to it).
        QCOMPARE(count(d, QStringLiteral("select count(*) from product_group")), 2);
        QCOMPARE(d.scalar(QStringLiteral("select g.pname from products p join product_group g on g.id = p.id_product_group "
                                         "where p.pname = 'Свёкла'")).toString(),
                 QStringLiteral("Новая группа"));
        // Only the added product's vitamins and seasons; an unknown vitamin is 0; day 0 is not stored.
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin_quantity")), 2);
        // B1 has number 2, because the stored vitamin C kept number 1. The duplicate's amount of 7
        // for the same vitamin must not appear.
        QCOMPARE(d.scalar(QStringLiteral("select quantity from vitamin_quantity where id_vitamin = 2")).toDouble(), 0.12);
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin_quantity where id_vitamin = 0")), 1);
        QCOMPARE(count(d, QStringLiteral("select count(*) from SEZON")), 1);
        QCOMPARE(d.scalar(QStringLiteral("select PROZ from SEZON")).toDouble(), 2.5);

        // A second load adds nothing.
        import::ImportReferenceList(d, doc, QStringLiteral("products"));
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 2);
    }

    void packageFieldNamesGoThroughTheAllowList()
    {
        dao::Database &d = newDatabase();
        // The row refers to both products by name, so they have to exist before the replacements
        // are loaded.
        d.execute(QStringLiteral("insert into products (pname) values ('А'), ('Б')"));
        // A row may name further fields of its table, never the key and never an unknown name.
        const QDomDocument doc = parse(document(
            QStringLiteral("<replaces><replace>") + el(QStringLiteral("pname"), QStringLiteral("А"))
            + el(QStringLiteral("pname_replace"), QStringLiteral("Б")) + el(QStringLiteral("pr_weight"), QStringLiteral("100"))
            + el(QStringLiteral("repl_weight"), QStringLiteral("0,5")) + el(QStringLiteral("id"), QStringLiteral("77"))
            + QStringLiteral("<x>1</x>") + QStringLiteral("</replace></replaces>")));
        import::ImportSanpinReplacements(d, doc, false);
        // The row is stored although it names an unknown field, "x". That field is left out and
        // does not break the insert.
        QCOMPARE(count(d, QStringLiteral("select count(*) from replace")), 1);
        // A key taken from a document could collide with a stored row or overwrite it, so the
        // database gives the number itself.
        QCOMPARE(count(d, QStringLiteral("select count(*) from replace where id = 77")), 0);
        QCOMPARE(d.scalar(QStringLiteral("select repl_weight from replace")).toDouble(), 0.5);
    }

    // ------------------------------------------------------ legal-act lists

    void consumerTypesFollowTheRegime_data()
    {
        // Counts are checked together with the last name, because the order of the list matters as
        // well. One shift gives 8 types and an extended day adds 2; two shifts with an extended
        // day give 12; the earlier act gives 6.
        QTest::addColumn<int>("act");
        QTest::addColumn<int>("shifts");
        QTest::addColumn<int>("extended");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("names");
        QTest::addColumn<QString>("last");
        QTest::newRow("one shift") << 4 << 1 << 0 << 1 << 8 << QStringLiteral("Ст. школьники (1 смена)");
        QTest::newRow("one shift, until 18") << 3 << 1 << 1 << 2 << 10 << QStringLiteral("Мл. школьники (1см и ГПД до 18)");
        QTest::newRow("two shifts, until 14") << 3 << 2 << 1 << 1 << 12 << QStringLiteral("Ст. школьники (2 смена)");
        QTest::newRow("earlier act") << 1 << 3 << 0 << 1 << 6 << QStringLiteral("Ст.школьники");
    }
    void consumerTypesFollowTheRegime()
    {
        QFETCH(int, act);
        QFETCH(int, shifts);
        QFETCH(int, extended);
        QFETCH(int, hours);
        QFETCH(int, names);
        QFETCH(QString, last);
        import::SanpinOptions o;
        o.sanpinEdition = act;
        o.regimeChoice = shifts;
        o.extendedDayGroup = extended;
        o.extendedDayUntil = hours;
        // The regime alone decides the names here; no list is passed in as the second argument.
        const std::optional<QStringList> list = import::packageEntityNamesFor(o, std::nullopt);
        QVERIFY(list);
        QCOMPARE(list->size(), names);
        QCOMPARE(list->last(), last);
        // With two shifts and an extended day both groups are in the list, and the types of the
        // extended day stand before those of the second shift.
        if (names == 12)
            QVERIFY(list->indexOf(QStringLiteral("Мл. школьники (ГПД до 14:00)"))
                    < list->indexOf(QStringLiteral("Мл. школьники (2 смена)")));
    }

    void consumerTypesWithTheirNorms_data()
    {
        // The scale is what every norm is multiplied by. For the current act it is the share in
        // the document, 55 percent. For the earlier act with two meals it is 60 percent, although
        // the document still says 55.
        QTest::addColumn<int>("act");
        QTest::addColumn<int>("regime");
        QTest::addColumn<double>("scale");
        QTest::newRow("current act, share 55") << 4 << 1 << 0.55;
        QTest::newRow("earlier act, two meals") << 1 << 2 << 0.6;
    }
    void consumerTypesWithTheirNorms()
    {
        QFETCH(int, act);
        QFETCH(int, regime);
        QFETCH(double, scale);
        dao::Database &d = newDatabase();
        d.execute(QStringLiteral("insert into vitamin (vname, shname) values ('Витамин B1', 'B1')"));
        d.execute(QStringLiteral("insert into eating (ename) values ('Завтрак')"));
        d.execute(QStringLiteral("insert into products (pname) values ('Картофель'), ('Морковь')"));
        // The acts spell this type differently, with and without a space after the point. Names
        // are compared as they are written, so the test has to use the spelling of the act it
        // loads.
        const QString young = act == 4 ? QStringLiteral("Мл. школьники") : QStringLiteral("Мл.школьники");
        // Three types are offered and one must be stored. The second-shift type is outside the
        // regime of either row, and the "копия" is in no list of names.
        const QDomDocument doc = parse(sanpinDocument(kAct4, {{young, QStringLiteral("55")},
                                                              {QStringLiteral("Мл. школьники (2 смена)"), QStringLiteral("55")},
                                                              {young + QStringLiteral(" копия"), QStringLiteral("55")}}));
        import::SanpinOptions o;
        o.sanpinEdition = act;
        o.regimeChoice = regime;
        import::PackageImportState state;
        import::ImportSanpinConsumerTypes(d, doc, o, state);

        // The loader leaves the list of names it worked with in state, where the later steps of a
        // package find it.
        QVERIFY(state.packageEntityNames && state.packageEntityNames->contains(young));
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 1);
        QCOMPARE(d.scalar(QStringLiteral("select shname from type_eating")).toString(), young);
        QCOMPARE(d.scalar(QStringLiteral("select status from type_eating")).toBool(), true);
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating e join type_menu m on m.id = e.id_type_menu "
                                         "where m.tname = 'Меню 55'")),
                 1);
        QCOMPARE(d.scalar(QStringLiteral("select sumdolpotr from type_menu")).toDouble(), act == 4 ? 55.0 : 60.0);
        // With a fat norm of 60 the rows give 33 and 36, and with 2350 calories 1292.5 and 1410.
        // These norms are rounded to two places, the vitamin norm below to four (0.66 and 0.72).
        QCOMPARE(d.scalar(QStringLiteral("select nfat from FNORMS")).toDouble(), dao::roundHalfEven(60 * scale, 2));
        QCOMPARE(d.scalar(QStringLiteral("select ncalories from FNORMS")).toDouble(), dao::roundHalfEven(2350 * scale, 2));
        QCOMPARE(d.scalar(QStringLiteral("select kol from FNORMS_VIT where id_vitamin = 1")).toDouble(),
                 dao::roundHalfEven(1.2 * scale, 4));
        QCOMPARE(d.scalar(QStringLiteral("select objemMax from SOBBLUD where id_eating = 1 and status <> 0")).toDouble(), 550.0);
        QCOMPARE(d.scalar(QStringLiteral("select norm from norms where id_product = 1")).toDouble(), 80 * scale);
        // The document's vegetables are found under the long name of the current act, of which the
        // test checks just the beginning.
        QCOMPARE(count(d, QStringLiteral("select count(*) from norms where id_product = 2 and gname like 'Овощи (свежие%'")), 1);
        QVERIFY(logText().isEmpty());  // add mode writes no log

        // Loaded again: the consumer type exists, so nothing is added.
        import::ImportSanpinConsumerTypes(d, doc, o, state);
        // A type that exists is passed over with everything below it. Adding its norms once more
        // would double them, which the count of FNORMS would show.
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 1);
        QCOMPARE(count(d, QStringLiteral("select count(*) from FNORMS")), 1);
    }

    void distributionAndVitaminFlags()
    {
        dao::Database &d = newDatabase();
        d.execute(QStringLiteral("insert into eating (ename, time) values ('Завтрак', '08:00:00')"));
        // A flag that is set may be stored as -1, so the checks ask for "<> 0" and not for 1.
        d.execute(QStringLiteral("insert into vitamin (vname, ispCard) values ('Витамин C', -1), ('Витамин B1', 0), "
                                 "('Витамин A', -1)"));
        // Breakfast already has a row, with a share of 99. Loading must bring it to the document's
        // 20 and 25 and not add a second one, so the count of 2 is breakfast and the new meal.
        d.execute(QStringLiteral("insert into rasps_call (id_eating, proz1) values (1, 99)"));
        const QDomDocument doc = parse(sanpinDocument(kAct3, {}));
        import::ImportSanpinNutrientDistribution(d, doc, false);
        import::ImportSanpinVitaminFlags(d, doc);
        QCOMPARE(count(d, QStringLiteral("select count(*) from rasps_call")), 2);
        QCOMPARE(count(d, QStringLiteral("select count(*) from rasps_call where id_eating = 1 and status <> 0 "
                                         "and proz1 = 20 and proz2 = 25")),
                 1);
        // The missing meal is added with its time.
        QCOMPARE(d.scalar(QStringLiteral("select time from eating where ename = 'Полдник'")).toTime(), QTime(16, 0));
        // The document's list replaces the flags as a whole: C and A lose theirs, and B1 gains
        // one.
        QCOMPARE(d.scalar(QStringLiteral("select group_concat(vname) from vitamin where ispCard <> 0")).toString(),
                 QStringLiteral("Витамин B1"));

        // A document without a vitamins list leaves the flags as they are.
        import::ImportSanpinVitaminFlags(d, parse(document(el(QStringLiteral("sanpin"), kAct3))));
        QCOMPARE(count(d, QStringLiteral("select count(*) from vitamin where ispCard <> 0")), 1);
    }

    // A norm, vitamin norm or share of the legal act that is negative or not
    // finite refuses its row, and nothing of that row is written; the run
    // names the value.
    void legalActValuesBreakingTheRulesRefuseTheirRow_data()
    {
        // Each row changes one value of the sound document by replacing text, from for to. The
        // angle brackets in both tie the change to the right element and keep "80" from matching
        // inside another number.
        QTest::addColumn<QString>("from");  // a value of the test document
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reason");
        // Rows of type_eating/type_menu/FNORMS/FNORMS_VIT/norms/rasps_call/eating afterwards.
        QTest::addColumn<QString>("stored");
        // The messages about norms name the type in capitals, while the one about the type itself
        // uses the document's spelling, as the row for its share shows.
        const QString type = QStringLiteral("МЛ. ШКОЛЬНИКИ");
        const QString negative = QStringLiteral("отрицательное число");
        const QString notFinite = QStringLiteral("не конечное число");
        QTest::newRow("sound document") << QString() << QString() << QString() << QString() << QString()
                                        << QStringLiteral("1/1/1/1/2/2/2");
        // The vitamin norms hang on the row of physiological norms, so when that is refused they
        // are left out as well: both counts are 0, yet a single refusal is reported.
        QTest::newRow("fat norm negative")
            << QStringLiteral("<nfat>60<") << QStringLiteral("<nfat>-60<")
            << QStringLiteral("Физиологические нормы типа «%1»").arg(type) << QStringLiteral("nfat") << negative
            << QStringLiteral("1/1/0/0/2/2/2");
        QTest::newRow("energy norm not finite")
            << QStringLiteral("<ncalories>2350<") << QStringLiteral("<ncalories>1e309<")
            << QStringLiteral("Физиологические нормы типа «%1»").arg(type) << QStringLiteral("ncalories") << notFinite
            << QStringLiteral("1/1/0/0/2/2/2");
        QTest::newRow("vitamin norm negative")
            << QStringLiteral("<kol>1,2<") << QStringLiteral("<kol>-1,2<")
            << QStringLiteral("Норма витамина «B1» типа «%1»").arg(type) << QStringLiteral("kol") << negative
            << QStringLiteral("1/1/1/0/2/2/2");
        QTest::newRow("vitamin norm NaN")
            << QStringLiteral("<kol>1,2<") << QStringLiteral("<kol>NaN<")
            << QStringLiteral("Норма витамина «B1» типа «%1»").arg(type) << QStringLiteral("kol") << notFinite
            << QStringLiteral("1/1/1/0/2/2/2");
        // The document has two daily norms. The one for potatoes is refused and the other stays,
        // hence 1 in the fifth place.
        QTest::newRow("daily norm negative")
            << QStringLiteral("<norm>80<") << QStringLiteral("<norm>-80<")
            << QStringLiteral("Суточная норма типа «%1», группа «Картофель», продукт «Картофель»").arg(type)
            << QStringLiteral("norm") << negative << QStringLiteral("1/1/1/1/1/2/2");
        QTest::newRow("daily norm infinite")
            << QStringLiteral("<norm>80<") << QStringLiteral("<norm>inf<")
            << QStringLiteral("Суточная норма типа «%1», группа «Картофель», продукт «Картофель»").arg(type)
            << QStringLiteral("norm") << notFinite << QStringLiteral("1/1/1/1/1/2/2");
        // A refused share refuses the type itself, and with it the menu type and every norm below.
        // The distribution over the meals does not depend on a type, so the last two counts stay
        // at 2.
        QTest::newRow("share of the day negative")
            << QStringLiteral("<sumdolpotr>55<") << QStringLiteral("<sumdolpotr>-55<")
            << QStringLiteral("Тип довольствующихся «Мл. школьники»") << QStringLiteral("sumdolpotr") << negative
            << QStringLiteral("0/0/0/0/0/2/2");
        // Breakfast loses its distribution row, but both meals are counted: breakfast was in the
        // database before, and the other meal is still added by its own sound row.
        QTest::newRow("meal share negative")
            << QStringLiteral("<proz1>20<") << QStringLiteral("<proz1>-20<")
            << QStringLiteral("Распределение пищевых веществ, прием пищи «завтрак»") << QStringLiteral("proz1")
            << negative << QStringLiteral("1/1/1/1/2/1/2");
        // The new meal of a refused row is not added either.
        QTest::newRow("new meal's share not finite")
            << QStringLiteral("<proz1>10<") << QStringLiteral("<proz1>1e400<")
            << QStringLiteral("Распределение пищевых веществ, прием пищи «Полдник»") << QStringLiteral("proz1")
            << notFinite << QStringLiteral("1/1/1/1/2/1/1");
    }
    void legalActValuesBreakingTheRulesRefuseTheirRow()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, reason);
        QFETCH(QString, stored);
        dao::Database &d = newDatabase();
        d.execute(QStringLiteral("insert into vitamin (vname, shname) values ('Витамин B1', 'B1')"));
        d.execute(QStringLiteral("insert into eating (ename) values ('Завтрак')"));
        d.execute(QStringLiteral("insert into products (pname) values ('Картофель'), ('Морковь')"));
        QString text = QString::fromUtf8(sanpinDocument(kAct4, {{QStringLiteral("Мл. школьники"), QStringLiteral("55")}}));
        if (!from.isEmpty()) {
            // Without this check a change in the test document would turn the replacement into one
            // that does nothing, and the row would no longer test its value.
            QVERIFY(text.contains(from));
            text.replace(from, to);
        }
        const QDomDocument doc = parse(text.toUtf8());
        import::SanpinOptions o;
        o.sanpinEdition = 4;
        import::PackageImportState state;
        import::ImportReport refused;
        import::LoaderHooks hooks;
        hooks.refused = &refused;
        import::ImportSanpinConsumerTypes(d, doc, o, state, hooks);
        import::ImportSanpinNutrientDistribution(d, doc, false, hooks);

        // One string holds all seven counts, so a failed row shows at once which tables differ.
        QCOMPARE(d.scalar(QStringLiteral(
                              "select (select count(*) from type_eating) || '/' || (select count(*) from type_menu) "
                              "|| '/' || (select count(*) from FNORMS) || '/' || (select count(*) from FNORMS_VIT) "
                              "|| '/' || (select count(*) from norms) || '/' || (select count(*) from rasps_call) "
                              "|| '/' || (select count(*) from eating)"))
                     .toString(),
                 stored);
        QCOMPARE(refused.refused, where.isEmpty() ? 0 : 1);
        if (where.isEmpty())
            return;
        // Takes the value out of the replacement text: "<nfat>-60<" gives "-60<" after the
        // bracket, and without its last character "-60", which is how the message has to quote it.
        const QString value = to.mid(to.indexOf(QLatin1Char('>')) + 1).chopped(1);
        QCOMPARE(refused.text(), QStringLiteral("Не импортировано строк: 1.\n%1, поле \"%2\", значение \"%3\": %4.")
                                     .arg(where, field, value, reason));
    }

    // ---------------------------------------------------- the whole package

    void fillsANewDatabaseFromAPackage()
    {
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString zip = QDir(examples()).filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, fullPackage(QStringLiteral("Сборник"))));
        import::PackageRun run;
        run.sanpin.sanpinEdition = 4;
        run.sanpin.regimeChoice = 2;
        QList<int> steps;
        // The progress function keeps a reference to steps, which stands in the same scope as the
        // run and so outlives the import.
        run.progress = [&steps](int c) { steps << c; };
        int counter = 1;
        import::ImportReferencePackage(d, zip, kAct4, run, counter);

        // The counter starts at 1 and is raised before each report, so the nine steps come out as
        // 2 to 10. A step left out or counted twice would show as a gap or a repeat.
        QCOMPARE(steps, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 3);
        QCOMPARE(count(d, QStringLiteral("select count(*) from replace")), 1);
        // Two shifts: the second-shift type is taken too, each with its own menu type's share.
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 3);
        QCOMPARE(d.scalar(QStringLiteral("select n.norm from norms n join type_eating t on t.id = n.id_type_eating "
                                         "where t.shname = 'Ст.школьники' and n.gname = 'Картофель'")).toDouble(),
                 40.0);
        // Two shifts without an extended day allow ten types, of which the document describes
        // three. The names depend on the regime, the stored rows on the document as well.
        QVERIFY(run.state.packageEntityNames && run.state.packageEntityNames->size() == 10);
        QCOMPARE(withoutNoCardsNote(script->texts()), QStringList());
    }

    // A card of the collection with a value that breaks the rules is left
    // out, the others load, and the package's closing warning names it.
    void refusedCardJoinsThePackageWarning()
    {
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString zip = QDir(examples()).filePath(QStringLiteral("p.zip"));
        QList<Entry> entries = fullPackage(QStringLiteral("Сборник"));
        // The collection is the last document of the full package. Its first card has a negative
        // energy value, and the sound one comes after it, so loading has to go on past the
        // refusal.
        entries.last().second = document(
            el(QStringLiteral("name"), QStringLiteral("Сборник")) + el(QStringLiteral("nameSecond"), QStringLiteral("2"))
            + QStringLiteral("<recipe><name>Суп</name><nutrition><calories>-80</calories></nutrition></recipe>"
                             "<recipe><name>Чай</name></recipe>"));
        QVERIFY(writeZip(zip, entries));
        import::PackageRun run;
        run.sanpin.sanpinEdition = 4;
        run.sanpin.regimeChoice = 2;
        int counter = 1;
        import::ImportReferencePackage(d, zip, kAct4, run, counter);
        QCOMPARE(count(d, QStringLiteral("select count(*) from card_recipes where cname = 'Чай'")), 1);
        QCOMPARE(count(d, QStringLiteral("select count(*) from card_recipes where cname = 'Суп'")), 0);
        // A refusal during loading gives no message of its own. Everything left out is gathered
        // into one warning when the package is done.
        QCOMPARE(script->texts(),
                 QStringList{QStringLiteral("Пакет загружен не полностью: строки с недопустимыми значениями пропущены.\n"
                                            "Не импортировано строк: 1.\nТехнологическая карта «Суп», поле "
                                            "\"calories\", значение \"-80\": отрицательное число.")});
    }

    void damagedDocumentChangesNothingAndTheOthersLoad()
    {
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString zip = QDir(examples()).filePath(QStringLiteral("p.zip"));
        // The end of the collection is cut off, so it does not parse. The products document below
        // parses well but has the wrong root element: two different reasons to turn a document
        // away.
        QByteArray broken = collectionDocument(QStringLiteral("Сборник"));
        broken.chop(20);
        QVERIFY(writeZip(zip, {{QByteArray("Продукты.xml"), QByteArray("<?xml version=\"1.0\"?><lists></lists>")},
                               {QStringLiteral("Сборник.xml").toUtf8(), broken},
                               {QStringLiteral("СанПиН.xml").toUtf8(),
                                sanpinDocument(kAct4, {{QStringLiteral("Мл. школьники"), QStringLiteral("55")}})}}));
        import::PackageRun run;
        run.sanpin.sanpinEdition = 4;
        int counter = 1;
        import::ImportReferencePackage(d, zip, kAct4, run, counter);
        // One message for each document that was turned away, in the order they are read: the
        // products first, the collection last.
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records().at(0).prompt.text,
                 QStringLiteral("Не заполнены справочники. Файл \"Продукты.xml\" не является документом пакета: в нем "
                                "корневой элемент \"lists\", а не \"entities\"."));
        QVERIFY(script->records().at(1).prompt.text.startsWith(QStringLiteral("Обнаружены ошибки в формате файла. 1 ")));
        QVERIFY(script->records().at(1).prompt.text.endsWith(QStringLiteral(" Файл \"Сборник.xml\" не был открыт.")));
        // The legal act's document between them loads; only its step is counted.
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 1);
        // From 1 to 2: the two documents that did not load leave the counter as it is.
        QCOMPARE(counter, 2);
    }

    // The reason the database gives is one sentence of the message, whether
    // or not it ends in a full stop of its own (a full disk's does: it once
    // read "повторите действие.. Данные ...").
    void failedWriteRollsTheDocumentBack_data()
    {
        // The rows differ in whether the reason ends with a full stop. The message puts a sentence
        // of its own after the reason, so it has to add the stop in one case and not in the other.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("told");
        QTest::newRow("no full stop") << "отказ" << "отказ. Данные этого документа не записаны.";
        QTest::newRow("its own full stop") << "Освободите место на диске и повторите действие."
                                           << "повторите действие. Данные этого документа не записаны.";
    }
    void failedWriteRollsTheDocumentBack()
    {
        QFETCH(QString, reason);
        QFETCH(QString, told);
        PromptScript script;
        dao::Database &d = newDatabase();
        const QString zip = QDir(examples()).filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, fullPackage(QStringLiteral("Сборник"))));
        // A trigger stands for a write the database refuses half-way through the document.
        d.execute(QStringLiteral("create trigger refuse before insert on SOBBLUD begin select raise(abort, '%1'); end")
                      .arg(reason));
        import::PackageRun run;
        // Edition and act name belong together: the edition chooses the rules, and the name finds
        // the document in the package.
        run.sanpin.sanpinEdition = 3;
        int counter = 1;
        import::ImportReferencePackage(d, zip, kAct3, run, counter);
        const QStringList texts = withoutNoCardsNote(script->texts());
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().endsWith(told), qPrintable(texts.first()));
        QVERIFY2(!texts.first().contains(QStringLiteral("..")), qPrintable(texts.first()));
        // SOBBLUD is filled after the consumer type is stored, so a row of type_eating had already
        // been written when the trigger struck. None may remain.
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 0);
        QCOMPARE(count(d, QStringLiteral("select count(*) from replace")), 0);
        // A statement the database refuses undoes its own document, and the others stand. A
        // failing disk is treated differently: failingDiskWritesNoDocument() expects the whole
        // package to be undone.
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 3);  // the other document stands
    }

    // A disk that fills up or fails at any one of the package's writes: the
    // import says so once, naming the disk or the file, and no document of
    // the package stays written; with nothing failing the package loads.
    void failingDiskWritesNoDocument_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << SQLITE_FULL;
        QTest::newRow("write error") << SQLITE_IOERR_WRITE;
    }
    // Repeats the import with the first write failing, then the second, and so on, each time on a
    // fresh copy of the same database. It ends with the first run that finishes without its
    // failure having struck, when there are no more writes to fail.
    void failingDiskWritesNoDocument()
    {
        QFETCH(int, code);
        const QString zip = QDir(examples()).filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, fullPackage(QStringLiteral("Сборник"))));
        const QString source = m_env->filePath(QStringLiteral("source.db"));
        QVERIFY(dbtest::makeDatabase(source));
        // The state to return to. The inner block closes the source database before it is copied.
        QString before;
        {
            auto d = dbtest::openDatabase(source);
            QVERIFY(d);
            before = dbtest::rowsDump(*d);
        }
        const QString path = m_env->filePath(QStringLiteral("failing.db"));
        int failedRuns = 0;
        for (int write = 0;; ++write) {
            auto d = fulldisk::freshCopy(source, path);
            QVERIFY(d);
            PromptScript script;
            import::PackageRun run;
            run.sanpin.sanpinEdition = 4;
            run.sanpin.regimeChoice = 2;
            int counter = 1;
            QString escaped;
            // Answers whether the chosen write was reached and made to fail. An error that leaves
            // the import instead of being reported ends up in escaped, which must stay empty.
            const bool struck = fulldisk::onFailingDisk(write, code, [&] { import::ImportReferencePackage(*d, zip, kAct4, run, counter); }, &escaped);
            QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("write %1: the error left the import: %2").arg(write).arg(escaped)));
            const QString where = QStringLiteral("write %1").arg(write);
            QCOMPARE(d->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const QStringList told = withoutNoCardsNote(script->texts());
            // No message means that the package counts as loaded, so the products must be there.
            // If the failure struck all the same, a later write has still to be tried; if it did
            // not strike, every write has had its turn.
            if (told.isEmpty()) {  // loaded: no write failed, or none before the commit was done
                QCOMPARE(count(*d, QStringLiteral("select count(*) from products")), 3);
                if (!struck)
                    break;
                continue;
            }
            ++failedRuns;
            QVERIFY2(told.size() == 1, qPrintable(where + ": " + told.join(" / ")));
            QVERIFY2(told.first().startsWith(QStringLiteral("Справочники пакета не записаны: "))
                         && fulldisk::saysTheDiskOrFile(told.first(), path),
                     qPrintable(where + ": " + told.first()));
            // Compares the rows of the whole database, not just the tables a package fills, so a
            // single row left by any document is noticed.
            QVERIFY2(dbtest::rowsDump(*d) == before, qPrintable(where));
        }
        // Keeps the test from passing without having tested anything: if the failure stopped
        // reaching the import, the loop would end on its first round with no failed run.
        QVERIFY(failedRuns > 10);
    }

    // The two cases differ: an empty path means there is no package to load, which is noted in the
    // status line alone, while a path to a file that is not there is an error the user is told of.
    void missingPackage()
    {
        PromptScript script;
        dao::Database &d = newDatabase();
        import::PackageRun run;
        int counter = 1;
        import::ImportReferencePackage(d, QString(), kAct3, run, counter);
        QVERIFY(script->records().isEmpty());
        QCOMPARE(core::statusText(), QStringLiteral("Не заполнены справочники технологических карт."));
        import::ImportReferencePackage(d, m_env->filePath(QStringLiteral("нет.zip")), kAct3, run, counter);
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Файл не был найден.")});
    }

    // Whether a package carries plan-menus, asked by the regime dialog of a
    // new database: a missing or unreadable package is said, one without
    // plans is not.
    void packageHasPlans_data()
    {
        // An empty collection means that the archive is not written at all, so the path leads
        // nowhere. An empty message means that nothing may be said.
        QTest::addColumn<QByteArray>("collection");  // empty: no package at all
        QTest::addColumn<bool>("plans");
        QTest::addColumn<QString>("message");
        QTest::newRow("no package") << QByteArray() << false << QStringLiteral("Файл не был найден.");
        QTest::newRow("damaged collection") << QByteArray("<?xml version=\"1.0\"?><entities><plans>") << false
                                            << QStringLiteral("Обнаружены ошибки в формате файла. ");
        QTest::newRow("without plans") << collectionDocument(QStringLiteral("А")) << false << QString();
        QTest::newRow("with plans")
            << document(el(QStringLiteral("name"), QStringLiteral("А")) +
                        QStringLiteral("<plans><planStr>") + el(QStringLiteral("day"), QStringLiteral("1")) +
                        QStringLiteral("</planStr></plans>"))
            << true << QString();
    }
    void packageHasPlans()
    {
        QFETCH(QByteArray, collection);
        QFETCH(bool, plans);
        QFETCH(QString, message);
        PromptScript script;
        const QString zip = m_env->filePath(QStringLiteral("p.zip"));
        // The products document stands beside the collection under a name that says nothing, so
        // the answer has to come from the right document.
        if (!collection.isEmpty())
            QVERIFY(writeZip(zip, {{QByteArray("x.xml"), productsDocument()}, {QByteArray("Сборник.xml"), collection}}));
        QCOMPARE(import::PackageHasPlans(zip), plans);
        if (message.isEmpty())
            QVERIFY(script->records().isEmpty());
        else
            QVERIFY2(script->lastText().startsWith(message), qPrintable(script->lastText()));
    }

    // The first start asks the regime; as the dialog loads it reads the
    // default package's collection: one without plans says nothing, a
    // damaged one says so before the dialog shows.
    void firstStartAsksTheRegimeAndFillsTheDatabase_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a package without plans") << false;
        QTest::newRow("a damaged collection") << true;
    }
    void firstStartAsksTheRegimeAndFillsTheDatabase()
    {
        QFETCH(bool, damaged);
        PromptScript script;
        QList<Entry> package = fullPackage(import::defaultPackageCollectionName());
        // The cut falls after the collection's name, so the search still takes the package for the
        // standard one. The damage is then noticed when the whole document is read for the regime
        // dialog.
        if (damaged)  // its name reads, the rest is cut off
            package.last().second = package.last().second.left(package.last().second.indexOf("</nameSecond>"));
        QVERIFY(writeZip(QDir(examples()).filePath(QStringLiteral("p.zip")), package));
        import::registerImport();
        db::NewDatabaseServices services = db::newDatabaseServices();
        // Stands in for the window that asks for the collection and answers with the position of
        // the program's own name in the list offered.
        services.chooseCollection = [](const QStringList &names, const QStringList &, int) {
            return int(names.indexOf(import::defaultPackageCollectionName()));
        };
        db::installNewDatabaseServices(services);
        core::StartupHooks hooks;
        db::installStartupHooks(hooks);
        // Set after installStartupHooks(), so that this search is the one used. The next hook
        // shows no window, which lets core::Main() return to the test.
        hooks.findStandardCollection = [] { import::findStandardCollection(); };
        hooks.showMainWindow = [] {};
        bool asked = false;
        QStringList told;  // before the dialog shows
        // core::Main() waits inside the modal dialog, so the test cannot act on it from outside.
        // The timer fires in the dialog's own event loop. The locals it refers to stay alive,
        // because Main() returns after the dialog is closed.
        QTimer::singleShot(0, [&asked, &told, &script] {
            auto *dialog = qobject_cast<core::RegimeDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            asked = true;
            told = script->texts();
            core::RegimeChoices c;
            c.sanpinEdition = 4;
            c.week = 2;
            c.regime = 2;
            dialog->setChoices(c);
            dialog->reject();  // every way out keeps the choices
        });
        QCOMPARE(core::Main(hooks), core::StartupResult::MainWindowShown);
        // A failed QVERIFY inside the timer leaves just the lambda, and without a dialog the timer
        // may do nothing of use. This check fails the test in both cases.
        QVERIFY(asked);
        // For a damaged collection the message before the dialog is all that is tested; the
        // database is then filled from a package that lacks its collection.
        if (damaged) {
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().startsWith(QStringLiteral("Обнаружены ошибки в формате файла. ")), qPrintable(told.first()));
            return;
        }
        QCOMPARE(told, QStringList());
        QCOMPARE(withoutNoCardsNote(script->texts()), QStringList());
        dao::Database &d = *core::state().db();
        QCOMPARE(d.scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 4);
        // The choice week = 2 is stored as 1 in this column, so the number in the dialog and the
        // one in the database are not the same.
        QCOMPARE(d.scalar(QStringLiteral("select \"5week\" from INF")).toInt(), 1);  // six days
        QCOMPARE(d.scalar(QStringLiteral("select nazvSbornik from INF")).toString(), import::defaultPackageCollectionName());
        QCOMPARE(count(d, QStringLiteral("select count(*) from products")), 3);
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_eating")), 3);  // two shifts
        QCOMPARE(count(d, QStringLiteral("select count(*) from type_menu where allDays = 0")), 0);
        // The sample documents never take more from a lot than it holds.
        QCOMPARE(count(d, QStringLiteral("select count(*) from storage s where s.quantity < "
                                         "coalesce((select sum(quantity) from expense where id_storage = s.id), 0) + "
                                         "coalesce((select sum(quantity) from spisanie_point where id_storage = s.id), 0)")),
                 0);
    }

    void ourDefaultPackageFillsANewDatabase_data()
    {
        QTest::addColumn<int>("act");
        QTest::newRow("2020") << 3;
        QTest::newRow("2023 edition") << 4;
    }
    // Unlike the other imports here, this one uses the package the program really carries, once
    // for each act it holds a document for, and without the regime being set.
    void ourDefaultPackageFillsANewDatabase()
    {
        QFETCH(int, act);
        PromptScript script;
        const QString package = import::writeDefaultPackage(examples());
        // A program built without the package cannot run this test. It is skipped, so that it does
        // not count as a failure of the import.
        if (package.isEmpty())
            QSKIP("the program carries no default package");
        QCOMPARE(import::ListCollections(true), package);
        dao::Database &d = newDatabase();
        import::PackageRun run;
        run.sanpin.sanpinEdition = act;
        int counter = 1;
        import::ImportReferencePackage(d, package, core::legalActName(act), run, counter);
        // Every document loads and each advanced the progress; the plan lines
        // of menu types the regime leaves out are no fault of the package:
        // nothing is said.
        QCOMPARE(script->texts(), QStringList());
        QCOMPARE(count(d, QStringLiteral("select count(*) from days where id_type_menu not in (select id from type_menu)")), 0);
        // Nine steps from 1, the same as for the small test package. A document that failed to
        // load would leave the counter lower.
        QCOMPARE(counter, 10);
        for (const char *table : {"vitamin", "ed_izmer", "eating", "products", "vitamin_quantity", "type_eating",
                                  "type_menu", "FNORMS", "norms", "rasps_call"})
            QVERIFY2(count(d, QStringLiteral("select count(*) from ") + QString::fromLatin1(table)) > 0, table);
        QVERIFY(count(d, QStringLiteral("select count(*) from norms where id_product = 0")) == 0);
        QVERIFY(count(d, QStringLiteral("select count(*) from vitamin where ispCard <> 0")) > 0);
    }

    // ------------------------------------------------- switching legal acts

    void transitionParametersPageAndMap()
    {
        QString map;
        for (int i = 1; i <= 9; ++i)
            map += QString::number(i) + QStringLiteral("||Тип ") + QString::number(i) + QStringLiteral("/*/");
        import::TransitionParameters p(map, QStringLiteral("Новый/*//*/Тип 9/*/"));
        // The list of new names has an empty entry between its two end marks. It is dropped, so
        // "Тип 9" has index 1 and not 2.
        QCOMPARE(p.rows().size(), 9);
        QCOMPARE(p.choices(), (QStringList{QStringLiteral("Новый"), QStringLiteral("Тип 9")}));
        QCOMPARE(p.rows().at(0).chosen, 0);  // no equal name: the first
        QCOMPARE(p.rows().at(8).chosen, 1);
        // A page holds eight rows, so nine rows make two pages, and the second shows row 8 alone.
        QCOMPARE(p.pageCount(), 2);
        // Turning back on the first page stays there, and of the two turns forward below the
        // second has no effect. The page therefore stays within range whatever is pressed.
        p.previousPage();
        QCOMPARE(p.page(), 0);
        p.nextPage();
        p.nextPage();
        QCOMPARE(p.visibleRows(), QList<int>{8});
        p.choose(0, 1);
        QVERIFY(p.typeMap().startsWith(QStringLiteral("1||Тип 9/*/2||Новый/*/")));
        QVERIFY(p.typeMap().endsWith(QStringLiteral("9||Тип 9/*/")));
        QCOMPARE(p.regimeText(), QStringLiteral("односменный"));
        p.shift = 2;
        p.extendedDay = true;
        QCOMPARE(p.regimeText(), QStringLiteral("двухсменный/до 14:00"));

        import::FrmPNewS dialog(p);
        // The paging controls appear when the rows need more than one page; the dialog made from a
        // single row hides them.
        QVERIFY(dialog.pagingVisible());
        import::TransitionParameters one(QStringLiteral("1||Ст.школьники/*/"), QStringLiteral("Ст.школьники/*/"));
        import::FrmPNewS small(one);
        QVERIFY(!small.pagingVisible());
    }

    void switchBringsAnOldDatabaseUpToTheCurrentAct()
    {
        PromptScript script;
        QVERIFY(openAsCurrent(m_env->filePath(QStringLiteral("old.db"))));
        dao::Database *d = core::state().db();
        d->execute(QStringLiteral("insert into products (pname) values ('Картофель'), ('Морковь'), ('Колбаса')"));
        // The old share of the day is 100. The package's act gives 50, so the share is one of the
        // values the switch has to change.
        d->execute(QStringLiteral("insert into type_menu (tname, sumdolpotr) values ('Школа', 100)"));
        d->execute(QStringLiteral("insert into type_eating (shname, ename, id_type_menu) values ('Ст.школьники', 'Старшие', 1)"));
        // One norm for each case: vegetables that go on under a longer name with a new value,
        // sausages that the current act no longer has, and potatoes whose 40 already equals the
        // scaled norm of the act.
        d->execute(QStringLiteral("insert into norms (id_type_eating, gname, norm, id_product) values "
                                  "(1, 'Овощи', 300, 2), (1, 'Колбасные изделия', 10, 3), (1, 'Картофель', 40, 1)"));
        // A second consumer type with sausages of its own: switched in its turn.
        d->execute(QStringLiteral("insert into type_eating (shname, ename) values ('Мл. школьники', 'Младшие')"));
        d->execute(QStringLiteral("insert into norms (id_type_eating, gname, norm, id_product) values "
                                  "(2, 'Колбасные изделия', 5, 3)"));
        d->execute(QStringLiteral("update INF set NewSanpin = 1"));
        QVERIFY(writeZip(QDir(examples()).filePath(QStringLiteral("p.zip")),
                         fullPackage(import::defaultPackageCollectionName())));

        // Cancelled: nothing changes, the act stays.
        QVERIFY(!import::TransitionToCurrentLegalAct(4, false, [](import::TransitionParameters &) { return false; }));
        // Fetched again after every switch, a cancelled one included, because the pointer from
        // before the call may no longer be the open database.
        d = core::state().db();
        QCOMPARE(d->scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 1);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from norms where gname = 'Овощи'")), 1);

        QStringList offered;
        // The function passed in plays the part of the dialog: it sees the types matched by name,
        // sets two shifts, and accepts by returning true.
        QVERIFY(import::TransitionToCurrentLegalAct(4, false, [&offered](import::TransitionParameters &p) {
            for (const auto &row : p.rows())
                offered << row.caption + QStringLiteral(" -> ") + p.choices().value(row.chosen);
            p.shift = 2;
            return true;
        }));
        QCOMPARE(offered, (QStringList{QStringLiteral("Ст.школьники -> Ст.школьники"),
                                       QStringLiteral("Мл. школьники -> Мл. школьники")}));
        d = core::state().db();
        QCOMPARE(d->scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 4);
        QCOMPARE(d->scalar(QStringLiteral("select tupe_dou from INF")).toString(), QStringLiteral("двухсменный"));
        // The vegetables keep their rows under the current name, with the scaled norm of the group.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from norms where id_type_eating = 1 "
                                          "and gname like 'Овощи (свежие%' and norm = 140")), 1);
        // Counts over both types, so the sausages of the second type must be gone as well as those
        // of the first.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from norms where gname = 'Колбасные изделия'")), 0);
        QCOMPARE(d->scalar(QStringLiteral("select norm from norms where id_type_eating = 1 and gname = 'Картофель'"))
                     .toDouble(),
                 40.0);
        QCOMPARE(d->scalar(QStringLiteral("select sumdolpotr from type_menu")).toDouble(), 50.0);
        // The old types are brought up to date in place. Had the switch added the act's types as
        // new ones, the count would be higher.
        QCOMPARE(count(*d, QStringLiteral("select count(*) from type_eating")), 2);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from replace")), 1);
        const QString log = logText();
        QVERIFY(log.contains(QStringLiteral("Изменена норма для типа: СТ.ШКОЛЬНИКИ в группе ОВОЩИ (СВЕЖИЕ")));
        // Each type loses its own sausage norms, and only those, as it is switched.
        QVERIFY(log.contains(QStringLiteral("Удалена норма для типа: СТ.ШКОЛЬНИКИ для группы КОЛБАСНЫЕ ИЗДЕЛИЯ")));
        QVERIFY(log.contains(QStringLiteral("Удалена норма для типа: МЛ. ШКОЛЬНИКИ для группы КОЛБАСНЫЕ ИЗДЕЛИЯ")));
        QVERIFY(log.contains(QStringLiteral("Новая запись")));
        QVERIFY(log.contains(QStringLiteral("Добавлена новая строка")));
        // The potato norm was equal: it is not logged as changed.
        QVERIFY(!log.contains(QStringLiteral("СТ.ШКОЛЬНИКИ в группе КАРТОФЕЛЬ")));
        QCOMPARE(QDir(programfolder::subfolder(QStringLiteral("Архив"))).entryList(QDir::Files).size(), 2);

        // Run again: nothing is deleted any more, so no deletion line.
        QVERIFY(import::TransitionToCurrentLegalAct(4, false, [](import::TransitionParameters &) { return true; }));
        QVERIFY(!logText().contains(QStringLiteral("Удалена норма")));
        QVERIFY(!logText().contains(QStringLiteral("Изменена норма")));
    }

    // The switch leaves out a row of the act with a value that breaks the
    // rules, brings the sound ones up to date and says what it left out.
    void switchLeavesOutARefusedRowAndSaysSo()
    {
        PromptScript script;
        QVERIFY(openAsCurrent(m_env->filePath(QStringLiteral("old.db"))));
        dao::Database *d = core::state().db();
        d->execute(QStringLiteral("insert into products (pname) values ('Картофель'), ('Морковь')"));
        d->execute(QStringLiteral("insert into type_menu (tname, sumdolpotr) values ('Школа', 100)"));
        d->execute(QStringLiteral("insert into type_eating (shname, ename, id_type_menu) values ('Ст.школьники', 'Старшие', 1)"));
        // The old norm for potatoes is 30, not the 40 the act would give, so the test can tell a
        // row that was left alone from one that was brought up to date.
        d->execute(QStringLiteral("insert into norms (id_type_eating, gname, norm, id_product) values "
                                  "(1, 'Овощи', 300, 2), (1, 'Картофель', 30, 1)"));
        d->execute(QStringLiteral("update INF set NewSanpin = 1"));
        QList<Entry> entries = fullPackage(import::defaultPackageCollectionName());
        // The third document of the full package is the legal act. The replacement makes its norm
        // for potatoes negative and touches nothing else.
        entries[2].second = QString::fromUtf8(entries[2].second)
                                .replace(QStringLiteral("<norm>80<"), QStringLiteral("<norm>-80<"))
                                .toUtf8();
        QVERIFY(writeZip(QDir(examples()).filePath(QStringLiteral("p.zip")), entries));

        QVERIFY(import::TransitionToCurrentLegalAct(4, false, [](import::TransitionParameters &) { return true; }));
        d = core::state().db();
        // A refused row does not stop the switch: the call answers true, and the database counts
        // as one of the current act. The warning below is then the user's one hint that a norm is
        // still the old one.
        QCOMPARE(d->scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 4);
        QCOMPARE(d->scalar(QStringLiteral("select norm from norms where gname = 'Картофель'")).toDouble(), 30.0);
        QCOMPARE(count(*d, QStringLiteral("select count(*) from norms where gname like 'Овощи (свежие%' and norm = 140")), 1);
        QCOMPARE(script->texts(),
                 QStringList{QStringLiteral("Переход выполнен не полностью: строки с недопустимыми значениями пропущены.\n"
                                            "Не импортировано строк: 1.\nСуточная норма типа «СТ.ШКОЛЬНИКИ», группа "
                                            "«Картофель», продукт «Картофель», поле \"norm\", значение \"-80\": "
                                            "отрицательное число.")});
    }

    void switchWithoutTheActsDocumentFails()
    {
        PromptScript script;
        QVERIFY(openAsCurrent(m_env->filePath(QStringLiteral("old.db"))));
        core::state().db()->execute(QStringLiteral("update INF set NewSanpin = 1"));
        // The package bears the standard collection name, so it is found as the right one. What it
        // lacks is the document of the act.
        QVERIFY(writeZip(QDir(examples()).filePath(QStringLiteral("p.zip")),
                         {{QByteArray("Сборник.xml"), collectionDocument(import::defaultPackageCollectionName())}}));
        QVERIFY(!import::TransitionToCurrentLegalAct(4, false, [](import::TransitionParameters &) { return true; }));
        // The failed switch must leave a database open, because the program goes on working with
        // it, and that database must still name the act it had before.
        QVERIFY(core::state().db());
        QCOMPARE(core::state().db()->scalar(QStringLiteral("select NewSanpin from INF")).toInt(), 1);
    }
};

// The tests open real dialogs, so they need a QApplication, which this macro creates when the test
// is built with the widgets module. The moc file is included last, because the class with Q_OBJECT
// stands in this source file and not in a header.
QTEST_MAIN(TestImportPackage)
#include "tst_import_package.moc"
