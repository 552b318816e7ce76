#include "import/packageimport.h"

#include "core/mainwindow.h"
#include "core/utils.h"
#include "core/widgets/newdbdialogs.h"
#include "core/xmlwalk.h"
#include "db/newdatabase.h"
#include "import/legalact.h"
#include "import/packagefiles.h"
#include "import/referenceloader.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QFileInfo>
#include <QtXml/QDomDocument>

#include <optional>

namespace import {

namespace {

const QString kNoCardBooks = QStringLiteral("Не заполнены справочники технологических карт.");

void step(PackageRun &run, int &counter)
{
    ++counter;
    if (run.progress)
        run.progress(counter);
}

// Loads a package document; shows why it does not load.
template <typename Document>
bool loadOrWarn(const QString &path, Document &document)
{
    int code = 0;
    QString reason;
    if (loadPackageDocument(path, document, &code, &reason))
        return true;
    prompts::warning(documentErrorMessage(path, code, reason));
    return false;
}

// Loads a package document and checks its root; shows why it is refused.
template <typename Document>
bool openDocument(const QString &path, Document &document, const QString &wrongRootText)
{
    if (!loadOrWarn(path, document))
        return false;
    if (const QString root = document.documentElement().tagName(); root != QLatin1String("entities")) {
        // Which document of the package it was, and what stands in it.
        prompts::warning(wrongRootText
                         + QStringLiteral(" Файл \"%1\" не является документом пакета: в нем корневой элемент \"%2\", "
                                          "а не \"entities\".")
                               .arg(QFileInfo(path).fileName(), root));
        return false;
    }
    return true;
}

// Runs the loaders of one document in one transaction; a failure rolls the
// whole document back and says what went wrong.
bool inOneTransaction(dao::Database &db, const QString &path, const std::function<void()> &load)
{
    try {
        dao::Transaction transaction(db);
        load();
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        const auto *error = dynamic_cast<const dao::Error *>(&e);
        // A full disk or a failing file fails the package's transaction too:
        // its owner says so, once.
        if (error && db.failsOuterLevels(*error))
            throw;
        const QString reason = error ? error->message() : QString::fromUtf8(e.what());
        prompts::warning(QStringLiteral("Документ пакета \"") + QFileInfo(path).fileName()
                         + QStringLiteral("\" не загружен: ") + core::asSentence(reason)
                         + QStringLiteral(" Данные этого документа не записаны."));
        return false;
    }
}

LoaderHooks hooksOf(PackageRun &run)
{
    LoaderHooks hooks;
    hooks.repaint = run.repaint;
    hooks.refused = &run.refused;
    return hooks;
}

}  // namespace

bool ImportProductsFile(dao::Database &db, const QString &path, PackageRun &run, int &counter)
{
    XmlTree document;  // the largest document of a package: read in one stream pass
    if (!openDocument(path, document, QStringLiteral("Не заполнены справочники.")))
        return false;
    if (run.repaint)
        run.repaint();
    const LoaderHooks hooks = hooksOf(run);
    return inOneTransaction(db, path, [&] {
        for (const char *kind : {"vitamins", "ed_izmers", "eatings", "type_culinarys", "products"}) {
            ImportReferenceList(db, document, QString::fromLatin1(kind), hooks);
            step(run, counter);
        }
    });
}

bool ImportSanpinFile(dao::Database &db, const QString &path, PackageRun &run, int &counter)
{
    QDomDocument document;
    if (!openDocument(path, document, kNoCardBooks))
        return false;
    if (run.repaint)
        run.repaint();
    const LoaderHooks hooks = hooksOf(run);
    SanpinOptions options = run.sanpin;
    options.updateMode = false;
    PackageImportState state = run.state;
    const bool ok = inOneTransaction(db, path, [&] {
        ImportSanpinReplacements(db, document, false, hooks);
        ImportSanpinConsumerTypes(db, document, options, state, hooks);
        ImportSanpinNutrientDistribution(db, document, false, hooks);
        ImportSanpinVitaminFlags(db, document, hooks);
    });
    if (ok)
        run.state = state;
    step(run, counter);
    return ok;
}

bool ImportCollectionFile(dao::Database &db, const QString &path, PackageRun &run, int &counter)
{
    QDomDocument document;
    if (!openDocument(path, document, kNoCardBooks))
        return false;
    if (run.repaint)
        run.repaint();
    run.state.sanpinEdition = run.sanpin.sanpinEdition;
    run.state.regimeChoice = run.sanpin.regimeChoice;
    run.state.fillPlanMenus = run.fillPlanMenus;
    run.state.repaint = run.repaint;
    run.state.refused = &run.refused;
    PackageImportState state = run.state;
    const bool ok = inOneTransaction(db, path, [&] {
        ImportCollectionConsumerTypes(db, document, state);
        step(run, counter);
        ImportCollectionCards(db, document, state);
        step(run, counter);
        ImportCollectionPlans(db, document, state);
        step(run, counter);
    });
    if (ok)
        run.skippedPlans = state.skippedPlans;
    return ok;
}

void ImportReferencePackage(dao::Database &db, const QString &archivePath, const QString &legalActName, PackageRun &run,
                            int &counter)
{
    if (archivePath.isEmpty()) {
        core::setStatusText(kNoCardBooks);
        return;
    }
    if (!QFileInfo(archivePath).isFile()) {
        core::setStatusText(kNoCardBooks);
        prompts::warning(QStringLiteral("Файл не был найден."));
        return;
    }
    const UnpackScope unpacked;
    if (!Unzip7z(archivePath))
        return;  // nothing of a refused or unreadable package is loaded
    // The documents are written under one transaction, each in a savepoint
    // of its own, so the package costs the disk one commit. What they say
    // is shown once it has ended.
    std::optional<prompts::HeldMessages> held(std::in_place);
    std::optional<dao::Transaction> package;
    try {
        package.emplace(db);
    } catch (const dao::Error &e) {
        if (db.failsOuterLevels(e))
            throw;
        // Each document still runs in a transaction of its own.
    }
    try {
        const QString products = FindPackageXml(QStringLiteral("Продукты"), {});
        if (!products.isEmpty())
            ImportProductsFile(db, products, run, counter);
        const QString sanpin = FindPackageXml(QStringLiteral("СанПиН"), legalActName);
        if (!sanpin.isEmpty())
            ImportSanpinFile(db, sanpin, run, counter);
        if (!run.noCollectionChosen) {
            const QString collection = FindPackageXml(QStringLiteral("Сборник"), {});
            if (!collection.isEmpty())
                ImportCollectionFile(db, collection, run, counter);
        }
        if (package)
            package->commit();
    } catch (const dao::Error &e) {
        // A full disk or a failing file: no document of the package is
        // written. Said here once, or by the owner of a transaction around
        // the package (a new database's), which fails with it.
        package.reset();
        if (db.failsOuterLevels(e))
            throw;
        held.reset();
        prompts::warning(QStringLiteral("Справочники пакета не записаны: ") + e.message());
        return;
    }
    held.reset();
    // One closing message says what was left out: the refused rows, and
    // the plan lines of menu types the database lacks.
    const QString skipped = run.skippedPlans.text();
    if (run.refused.refused > 0)
        prompts::warning(QStringLiteral("Пакет загружен не полностью: строки с недопустимыми значениями пропущены.\n")
                         + run.refused.text() + (skipped.isEmpty() ? QString() : QLatin1Char('\n') + skipped));
    else if (!skipped.isEmpty())
        prompts::information(skipped);
}

bool PackageHasPlans(const QString &archivePath)
{
    if (archivePath.isEmpty() || !QFileInfo::exists(archivePath)) {
        prompts::warning(QStringLiteral("Файл не был найден."));
        return false;
    }
    // Only the collection document is unpacked, and removed again after.
    const UnpackScope unpacked;
    if (!Unzip7z(archivePath, QStringLiteral("Сборник")))
        return false;
    QDomDocument document;
    if (!loadOrWarn(FindPackageXml(QStringLiteral("Сборник"), QString()), document))
        return false;
    return !core::FindXmlElement(document.documentElement(), QStringLiteral("entities/plans/planStr")).isNull();
}

void findStandardCollection()
{
    ListCollections(true);
}

void registerImport()
{
    db::NewDatabaseServices services = db::newDatabaseServices();
    services.listCollections = [](bool findStandard, bool, QStringList *list) {
        return ListCollections(findStandard, list);
    };
    services.askRegime = [](db::NewDatabaseChoices &choices) {
        // The dialog tells, as it loads, when the default package is missing
        // or its collection cannot be read.
        const core::RegimeChoices c = core::RegimeDialog::ask([&choices] {
            if (!choices.NoCollectionChosen)
                PackageHasPlans(ListCollections(true));
        });
        choices.SanpinEdition = c.sanpinEdition;
        choices.RegimeChoice = c.regime;
        choices.RegimeChoice2 = c.week - 1;  // INF.5week: 0 five days, 1 six, 2 seven
        choices.RegimeChoices = c.fillPlanMenus;
        choices.ExtendedDayGroup = c.extendedDay ? 1 : 0;
        if (c.extendedDay)
            choices.ExtendedDayUntil = c.extendedHours;
        return true;  // every way out of the dialog confirms what it shows
    };
    services.importReferencePackage = [](dao::Database &db, const QString &packagePath, const QString &legalAct,
                                         const db::NewDatabaseChoices &choices, int &progress) {
        PackageRun run;
        run.sanpin.sanpinEdition = choices.SanpinEdition;
        run.sanpin.regimeChoice = choices.RegimeChoice;
        run.sanpin.extendedDayGroup = choices.ExtendedDayGroup;
        run.sanpin.extendedDayUntil = choices.ExtendedDayUntil;
        run.noCollectionChosen = choices.NoCollectionChosen;
        run.fillPlanMenus = choices.RegimeChoices;
        run.progress = [](int counter) {
            if (const auto &set = db::newDatabaseServices().setProgress)
                set(counter);
        };
        ImportReferencePackage(db, packagePath, legalAct, run, progress);
    };
    db::installNewDatabaseServices(services);
    registerLegalActSwitch();
}

}  // namespace import
