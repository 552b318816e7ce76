// The print frame (result folder, free and safe file names, save and open)
// and the default templates written into the templates folder.

#include "platform/programfolder.h"
#include "platform/workbook/printframe.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"
#include "support/scriptedprompts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace {

// Makes a one-byte file that stands for a name already taken. QVERIFY returns from this helper and
// not from the test that called it, so a failed open is recorded while the caller runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Starts from blank(), whose book can be saved; a plain wb::Workbook() cannot, and
// missingTemplatesAreWritten relies on that difference. The text and the landscape page are what
// that test reads back from the written file.
wb::Workbook sampleTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("Справочник"));
    s.setBold(wb::Range(1, 1), true);
    s.pageSetup().orientation = wb::PageSetup::Orientation::Landscape;
    return book;
}

} // namespace

// Qt Test runs the slots in the order declared here. The desktop opener and the registered default
// templates belong to the process, so what one slot sets or registers is still there for the next.
class TestWorkbookPrintFrame : public QObject {
    Q_OBJECT

private slots:
    void safeNames_data();
    void safeNames();
    void freeNameSeries();
    void documentsFolderFallsBackToProgramFolder();
    void saveAndOpen();
    void failedSaveOpensNothing();
    void missingTemplatesAreWritten();
    void earlierDefaultsAreReplaced();
};

void TestWorkbookPrintFrame::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // The forbidden character gives way to one space in its place: "15/2" becomes "15 2". The
    // other rows keep to the same rule, so the space already beside a quote stays and two stand
    // together.
    QTest::newRow("number with slash") << "Документ Приход №15/2 от 12.10.2010" << "Документ Приход №15 2 от 12.10.2010";
    QTest::newRow("quotes") << "Справочник \"Сезонные проценты потерь\" все"
                            << "Справочник  Сезонные проценты потерь  все";
    QTest::newRow("every forbidden character") << "a*b|c\\d:e\"f<g>h?i/j" << "a b c d e f g h i j";
    // Each "../" of three characters turns into a dot and two spaces, which leaves neither a
    // separator nor a ".." in the name.
    QTest::newRow("climbing out") << "../../etc/passwd" << ".  .  etc passwd";
    QTest::newRow("absolute path") << "/tmp/x" << " tmp x";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc") << "a b c";
    // A name made of dots alone has nothing usable left, so the stock name takes its place and the
    // result is not empty.
    QTest::newRow("nothing left") << ".." << "Без имени";
}

void TestWorkbookPrintFrame::safeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(wb::safeFileName(name), safe);
}

void TestWorkbookPrintFrame::freeNameSeries()
{
    QTemporaryDir dir;
    const QString base = QStringLiteral("Справочник Склады");
    const QString first = wb::firstFreeFileName(dir.path(), base);
    QCOMPARE(first, dir.filePath(QStringLiteral("Справочник Склады.xlsx")));
    // The name has to be taken on disk before the next call, since that is what moves the series
    // on: no number first, then (1), then (2).
    touch(first);
    const QString second = wb::firstFreeFileName(dir.path(), base);
    QCOMPARE(second, dir.filePath(QStringLiteral("Справочник Склады (1).xlsx")));
    touch(second);
    QCOMPARE(wb::firstFreeFileName(dir.path(), base), dir.filePath(QStringLiteral("Справочник Склады (2).xlsx")));
    // the name never leaves the folder
    const QString evil = wb::firstFreeFileName(dir.path(), QStringLiteral("../../outside"));
    QCOMPARE(QFileInfo(evil).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // a very long name still makes a valid file name
    const QString longName = wb::firstFreeFileName(dir.path(), QString(300, QChar(u'Ж')));
    // The limit is counted in UTF-8 bytes and not in letters. 300 letters "Ж" take 600 bytes; with
    // ".xlsx" using 5 of the 255, at most 125 of them fit. Creating the file next lets the file
    // system confirm the name.
    QVERIFY(QFileInfo(longName).fileName().toUtf8().size() <= 255);
    touch(longName);
    QVERIFY(QFile::exists(longName));
}

void TestWorkbookPrintFrame::documentsFolderFallsBackToProgramFolder()
{
    QTemporaryDir dir;
    QCOMPARE(wb::documentsFolder(dir.path()), dir.path());
    // QDir::mkdir fails for a folder that exists, so this also shows that the first call to
    // documentsFolder did not create it. The second call has the same argument and a new answer:
    // the folder is looked up each time.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Документы")));
    QCOMPARE(wb::documentsFolder(dir.path()), dir.filePath(QStringLiteral("Документы")));
}

void TestWorkbookPrintFrame::saveAndOpen()
{
    QTemporaryDir dir;
    PromptScript prompts;
    QStringList opened;
    // The recorder takes `opened` by reference and stays installed for the process, so it is taken
    // out again before the test ends. Returning true is what makes the result count as opened.
    programfolder::setDesktopOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    const wb::Workbook book = sampleTemplate();
    const wb::SaveResult first = wb::saveAndOpen(book, dir.path(), QStringLiteral("Документ Приход №15/2 от 12.10.2010"));
    QVERIFY2(first.saved, qPrintable(first.error));
    QVERIFY(first.opened);
    QCOMPARE(first.fileName, QStringLiteral("Документ Приход №15 2 от 12.10.2010.xlsx"));
    QCOMPARE(opened, QStringList{first.path});
    QVERIFY(wb::Workbook::load(first.path));
    // The print's message names the file and its folder, shown or not.
    QCOMPARE(wb::savedPrintText(first),
             QStringLiteral("Печатная форма выполнена и сохранена в файле \"Документ Приход №15 2 от 12.10.2010.xlsx\" в "
                            "папке \"")
                 + QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath()) + QStringLiteral("\"."));
    // the same print again goes to the next free name; an explicit opener wins
    bool explicitCalled = false;
    // The opener passed here refuses the file. Saving and opening are reported apart: the result
    // has saved true and opened false, and the file keeps its place under the next free name.
    const wb::SaveResult second = wb::saveAndOpen(book, dir.path(), QStringLiteral("Документ Приход №15/2 от 12.10.2010"),
                                                  [&explicitCalled](const QString &) {
                                                      explicitCalled = true;
                                                      return false;
                                                  });
    QVERIFY(second.saved);
    QVERIFY(explicitCalled);
    QVERIFY(!second.opened);
    QCOMPARE(second.fileName, QStringLiteral("Документ Приход №15 2 от 12.10.2010 (1).xlsx"));
    // No program took it: the print's one box says that it is saved, where,
    // and why it is not shown, as a warning; saving itself asks nothing.
    QVERIFY(prompts->texts().isEmpty());
    // The word is put into the sentence as it stands, between "Печатная форма " and "выполнена",
    // so the caller supplies its trailing space.
    wb::reportPrint(second, QStringLiteral("документа "));
    QCOMPARE(prompts->texts(),
             QStringList{QStringLiteral("Печатная форма документа выполнена и сохранена в файле \"Документ Приход №15 2 "
                                        "от 12.10.2010 (1).xlsx\" в папке \"")
                         + QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath())
                         + QStringLiteral("\", но открыть его не удалось: на компьютере не назначена программа для "
                                          "файлов этого типа (.xlsx).")});
    QCOMPARE(prompts->records().first().prompt.icon, prompts::Icon::Warning);
    // Shown by a program: one message, none for a quiet print.
    wb::reportPrint(first, QStringLiteral("документа "), true);
    QCOMPARE(prompts->records().size(), 1);
    wb::reportPrint(first, QStringLiteral("документа "));
    QCOMPARE(prompts->records().size(), 2);
    QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Information);
    // Still one: the explicit opener bypassed the recorder for the second print, and reportPrint
    // only tells about a print and does not open it again.
    QCOMPARE(opened.size(), 1);
    // Without a recorder the program folder's switch decides: off in tests,
    // so nothing is started.
    programfolder::setDesktopOpener({});
    // Nothing in this test program turns the switch on again, so it stays off for the slots that
    // follow.
    programfolder::setDesktopOpening(false);
    const wb::SaveResult third = wb::saveAndOpen(book, dir.path(), QStringLiteral("x"));
    QVERIFY(third.saved);
    QCOMPARE(opened.size(), 1);
}

void TestWorkbookPrintFrame::failedSaveOpensNothing()
{
    QTemporaryDir dir;
    bool called = false;
    programfolder::setDesktopOpener([&called](const QString &) {
        called = true;
        return true;
    });
    // The target folder does not exist and saveAndOpen does not make it, which gives a failed save
    // without touching permissions. The opener would answer true, so only the failed save can keep
    // it from being called.
    const wb::SaveResult r = wb::saveAndOpen(sampleTemplate(), dir.filePath(QStringLiteral("нет такой папки")),
                                             QStringLiteral("Документ"));
    QVERIFY(!r.saved);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!called);
    // The print's message says why.
    QCOMPARE(wb::savedPrintText(r, QStringLiteral("справочника ")),
             QStringLiteral("Печатная форма справочника выполнена, но не сохранена в файле. ") + r.error
                 + QLatin1Char('.'));
    programfolder::setDesktopOpener({});
}

void TestWorkbookPrintFrame::missingTemplatesAreWritten()
{
    QTemporaryDir dir;
    const QString templates = dir.filePath(QStringLiteral("Шаблоны"));
    // The counter lives with the registered default, which later tests' folders
    // build too.
    const auto builds = std::make_shared<int>(0);
    // The registered name carries an old extension. It is dropped for the list of names and
    // replaced by .xlsx for the file, so both spellings mean one template.
    wb::registerDefaultTemplate(QStringLiteral("Документ Приход.xlt"), [builds] {
        ++*builds;
        return sampleTemplate();
    });
    wb::registerDefaultTemplate(QStringLiteral("Справочник Склады (шаблон)"), sampleTemplate);
    // An empty book cannot be saved. It has to end up in `failed` without stopping the other
    // templates from being written.
    wb::registerDefaultTemplate(QStringLiteral("Пустой"), [] { return wb::Workbook(); });
    QCOMPARE(wb::templateFileName(QStringLiteral("Документ Приход.xlt")), QStringLiteral("Документ Приход.xlsx"));
    QVERIFY(wb::defaultTemplateNames().contains(QStringLiteral("Документ Приход")));

    // a template the user already has is left alone
    QVERIFY(QDir().mkpath(templates));
    const QString userCopy = QDir(templates).filePath(QStringLiteral("Справочник Склады (шаблон).xlsx"));
    touch(userCopy);

    const wb::TemplateWriteResult result = wb::writeMissingTemplates(templates);
    // The whole list is compared, which holds while no earlier slot registers a default of its
    // own; such a template would be written here too. The later test asks with contains() for that
    // reason.
    QCOMPARE(result.written, QStringList{QStringLiteral("Документ Приход.xlsx")});
    QCOMPARE(result.failed.size(), 1); // the empty one
    QCOMPARE(*builds, 1);
    // Still the single byte from touch(). The file is not even a workbook, so its presence alone
    // is enough to leave it alone.
    QCOMPARE(QFileInfo(userCopy).size(), 1);
    const auto written = wb::Workbook::load(QDir(templates).filePath(QStringLiteral("Документ Приход.xlsx")));
    QVERIFY(written);
    QCOMPARE(written->sheet(0).value(1, 1).toString(), QStringLiteral("Справочник"));
    QCOMPARE(written->sheet(0).pageSetup().orientation, wb::PageSetup::Orientation::Landscape);

    // a second run writes nothing
    const wb::TemplateWriteResult again = wb::writeMissingTemplates(templates);
    QVERIFY(again.written.isEmpty());
    // The count stays at one, so a default is not built at all when its file is already there.
    QCOMPARE(*builds, 1);
}

// A redesigned default reaches a program folder that holds the earlier
// default as the program wrote it; a template the user changed stays his.
void TestWorkbookPrintFrame::earlierDefaultsAreReplaced()
{
    QTemporaryDir dir;
    const QString templates = dir.filePath(QStringLiteral("Шаблоны"));
    // Gives back a builder and not a book. The title is captured by value because the builder runs
    // later, inside writeMissingTemplates, when the argument is gone.
    auto design = [](const QString &title) {
        return [title] {
            wb::Workbook book = wb::Workbook::blank();
            book.activeSheet().setText(1, 1, title);
            return book;
        };
    };
    wb::registerDefaultTemplate(QStringLiteral("Документ Заказ"), design(QStringLiteral("старый")));
    wb::registerDefaultTemplate(QStringLiteral("Документ Расход"), design(QStringLiteral("старый")));
    // The templates folder does not exist yet in this test, so writeMissingTemplates has to create
    // it as well.
    QVERIFY(wb::writeMissingTemplates(templates).written.contains(QStringLiteral("Документ Заказ.xlsx")));
    const QString order = QDir(templates).filePath(QStringLiteral("Документ Заказ.xlsx"));
    const QString expense = QDir(templates).filePath(QStringLiteral("Документ Расход.xlsx"));
    const QString earlier = wb::templateDigest(order);
    QCOMPARE(earlier.size(), 64);
    QTest::qWait(1100);  // a later writing carries a later time: the digest leaves times out
    QVERIFY(QFile::remove(expense));
    QVERIFY(wb::writeMissingTemplates(templates).written.contains(QStringLiteral("Документ Расход.xlsx")));
    // `earlier` was taken from the order's file. Both templates have the same content, so the
    // digest depends on neither the file name nor the time of writing.
    QCOMPARE(wb::templateDigest(expense), earlier);
    // the user restyles the expense
    auto changed = wb::Workbook::load(expense);
    QVERIFY(changed);
    changed->activeSheet().setBold(wb::Range(1, 1), true);
    QVERIFY(changed->save(expense));
    // Bold on one cell is enough to change the digest, though the text is the same. This is how a
    // file the user restyled is told from a default.
    QVERIFY(wb::templateDigest(expense) != earlier);
    QCOMPARE(wb::templateDigest(dir.filePath(QStringLiteral("нет такого.xlsx"))), QString());

    // Registering a name again replaces its builder. The third argument lists digests of earlier
    // defaults; a file on disk is replaced only when its digest is among them.
    wb::registerDefaultTemplate(QStringLiteral("Документ Заказ"), design(QStringLiteral("новый")), {earlier});
    // The same list is given for the expense, but its file was restyled and its digest no longer
    // matches, so the old title and the bold survive.
    wb::registerDefaultTemplate(QStringLiteral("Документ Расход"), design(QStringLiteral("новый")), {earlier});
    const wb::TemplateWriteResult result = wb::writeMissingTemplates(templates);
    QCOMPARE(result.replaced, QStringList{QStringLiteral("Документ Заказ.xlsx")});
    QVERIFY(!result.written.contains(QStringLiteral("Документ Заказ.xlsx")));
    QCOMPARE(wb::Workbook::load(order)->sheet(0).text(1, 1), QStringLiteral("новый"));
    const auto kept = wb::Workbook::load(expense);
    QCOMPARE(kept->sheet(0).text(1, 1), QStringLiteral("старый"));
    QVERIFY(kept->sheet(0).style(1, 1).bold);
    // the new default is written once
    QVERIFY(wb::writeMissingTemplates(templates).replaced.isEmpty());
}

// Runs the slots under a QCoreApplication, so the test needs no display. The .moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestWorkbookPrintFrame)
#include "tst_workbook_printframe.moc"
