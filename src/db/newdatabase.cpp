/*
 * Creates a new database file, fills it and leaves it open as the program's current database.
 * CreateAndFillDatabase drives the work: it closes the open database, builds under a temporary
 * name, asks the user's choices, then writes the default rows, the package, the sample documents
 * and the repair pass in one transaction before the file gets its final name. The choices travel
 * in one NewDatabaseChoices, which the dialogs fill and the later writers read. Dialogs, package
 * import and progress window are reached through a process-wide set of functions, which has to be
 * installed before a creation that is to use them.
 */
#include "db/newdatabase.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/utils.h"
#include "db/internal.h"
#include "db/opendatabase.h"
#include "db/repair.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <optional>

namespace db {

namespace {

using detail::q;
using detail::removeDatabaseFile;

// Made on the first call, so it does not depend on the order in which static objects of other
// modules are initialised. Installing and reading go through this one object.
NewDatabaseServices &installedServices()
{
    static NewDatabaseServices services;
    return services;
}

const QString kFillingLabel =
    QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут...");

// Code 0 marks a failure without an engine code, as the handlers of plain exceptions pass it. With
// code 13 the description is preceded by "13 ", with 0 it stands alone.
void reportCreationFailure(int code, const QString &description)
{
    // The engine's code only where there is one.
    prompts::warning(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ")
                     + core::asSentence((code != 0 ? QString::number(code) + QLatin1Char(' ') : QString()) + description));
}

// buildBaseTables leaves one row in INF, so the INF values here edit that row, while the USERS
// rows are added.
void writeDefaultRows(dao::Database &db, const NewDatabaseChoices &choices)
{
    // Names and values run in parallel, 14 of each, and must be changed together: with 13 values
    // the loader finds no whole row and writes nothing, without an error. A value must not contain
    // an apostrophe, which separates the values.
    const QStringList infFields = {
        QStringLiteral("Naim"),     QStringLiteral("FamDir"),   QStringLiteral("ImDir"),
        QStringLiteral("OtchDir"),  QStringLiteral("REF"),      QStringLiteral("appMajor"),
        QStringLiteral("appMinor"), QStringLiteral("appRevision"), QStringLiteral("AREF"),
        QStringLiteral("ASEC"),     QStringLiteral("norms"),    QStringLiteral("eatings"),
        QStringLiteral("5week"),    QStringLiteral("NewSanpin")};
    const QStringList infValues = {
        QStringLiteral("МБОУ «Средняя общеобразовательная школа №1», г. Энск"),
        QStringLiteral("Иванова"), QStringLiteral("Мария"), QStringLiteral("Петровна"),
        QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("20"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
        QString::number(choices.RegimeChoice2), QString::number(choices.SanpinEdition)};
    LoadDelimitedRows(db, QStringLiteral("INF"), infFields, QList<int>(infFields.size(), 0),
                      infValues.join(QLatin1Char('\'')), false);
    // Four values over two fields give two rows: "Оператор" with role 1 and "Пользователь" with
    // role 2.
    LoadDelimitedRows(db, QStringLiteral("USERS"), {QStringLiteral("NAIM"), QStringLiteral("ROLE")}, {0, 0},
                      QStringLiteral("Оператор'1'Пользователь'2"), false);
}

}  // namespace

// Replaces the whole set: a service left unset in the new one is unset afterwards, even if it was
// installed before.
void installNewDatabaseServices(const NewDatabaseServices &services)
{
    installedServices() = services;
}

// The reference is to the live set, so a later installation changes what its holder sees.
const NewDatabaseServices &newDatabaseServices()
{
    return installedServices();
}

QString databasePathFromSettings()
{
    const QString fallback = programfolder::file(QStringLiteral("vlmr.db"));
    const QString path = settings::text(QStringLiteral("User"), QStringLiteral("DB"), fallback);
    // A blank setting counts as missing; any other path is returned as it was stored, surrounding
    // spaces included.
    return path.trimmed().isEmpty() ? fallback : path;
}

// Opens no transaction of its own: when a later row throws, the earlier ones stay written unless
// the caller holds a transaction, as CreateAndFillDatabase does.
void LoadDelimitedRows(dao::Database &db, const QString &table, const QStringList &fields, const QList<int> &kinds,
                       const QString &values, bool commaToPoint)
{
    // Also keeps the division by the number of fields below from dividing by zero.
    if (fields.isEmpty())
        return;
    QString text = values;
    // Works on the whole text before it is split, so commas inside names change too: "1,5" becomes
    // "1.5", but "a, b" becomes "a. b".
    if (commaToPoint)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Splitting an empty text would give one empty part, which for a single field would count as a
    // row; hence the explicit empty list.
    const QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\''));
    const int n = int(fields.size());
    // Integer division drops an unfinished last row: 5 values over 2 fields make 2 rows and the
    // fifth value is not used.
    const int rows = int(parts.size()) / n;

    // All field definitions are looked up before the first row, so an unknown field name fails
    // with nothing written.
    std::vector<dao::FieldDef> defs;
    for (const QString &f : fields) {
        std::optional<dao::FieldDef> def = db.fieldDef(table, f);
        if (!def)
            throw dao::Error(QStringLiteral("В таблице %1 нет поля %2").arg(table, f));
        defs.push_back(*def);
    }
    const bool isInf = table.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0;

    for (int r = 0; r < rows; ++r) {
        QStringList names;
        QVariantList bound;
        for (int i = 0; i < n; ++i) {
            // Values lie row after row: with two fields, the first value of the second row (r = 1,
            // i = 0) is part 2.
            const QString value = parts.at(r * n + i);
            // The field is left out of the statement altogether, so an insert gives it its default
            // and an update keeps what it holds.
            if (value.isEmpty())
                continue;
            QVariant in;
            // QList::value gives 0 past the end, so fields without a listed kind are treated as
            // kind 0.
            if (kinds.value(i) == 0) {
                if (value.size() == 10 && value.count(QLatin1Char('/')) == 2)
                    in = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
                else
                    in = value;
            } else {
                in = detail::leadingNumber(value);
            }
            QVariant out;
            if (!dao::convertForField(defs[size_t(i)].type, defs[size_t(i)].size, in, &out))
                throw dao::Error(QStringLiteral("Значение \"%1\" не подходит для поля %2 таблицы %3")
                                     .arg(value, fields.at(i), table));
            // Names and bound values grow together; the question marks below are matched to the
            // values by position.
            names.append(q(fields.at(i)));
            bound.append(out);
        }
        // Counted anew for each row: if INF is empty, the first row with its values is inserted
        // and the following ones edit it, so this loader never adds a second row to INF.
        const bool editFirst =
            isInf && db.scalar(QStringLiteral("select count(*) from %1").arg(q(table))).toLongLong() > 0;
        if (editFirst) {
            if (names.isEmpty())
                continue;
            QStringList sets;
            for (const QString &name : names)
                sets.append(name + QStringLiteral(" = ?"));
            db.execute(QStringLiteral("update %1 set %2 where %3")
                           .arg(q(table), sets.join(QStringLiteral(", ")), detail::firstRowCondition(table)),
                       bound);
        } else if (names.isEmpty()) {
            // A row whose values are all empty still adds a record, made of defaults only.
            db.execute(QStringLiteral("insert into %1 default values").arg(q(table)));
        } else {
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(q(table), names.join(QStringLiteral(", ")),
                                QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       bound);
        }
    }
}

// CollectionIndex tells whether a collection was chosen: it is -1 in every case but a confirmed
// choice. NoCollectionChosen is not its exact opposite, because a quiet call that ends without a
// choice leaves it false.
void ChooseRecipeCollection(dao::Database &db, bool quiet, bool secondSwitch, NewDatabaseChoices &choices,
                            const NewDatabaseServices &services)
{
    choices.NoCollectionChosen = false;
    choices.CollectionIndex = -1;
    const QString firstRow = detail::firstRowCondition(QStringLiteral("INF"));
    if (services.listCollections) {
        QStringList list;
        QString answer;
        try {
            answer = services.listCollections(false, secondSwitch, &list);
        } catch (const std::exception &) {
            // A failure while listing is treated like an empty answer and ends in the message that
            // there is nothing to choose from.
            answer.clear();
        }
        choices.CollectionList = list;
        const QStringList names = answer.isEmpty() ? QStringList() : answer.split(QStringLiteral("***/"));
        if (names.isEmpty()) {
            prompts::critical(QStringLiteral("Нет возможности выбрать сборник."));
            choices.NoCollectionChosen = true;
        } else {
            // Only a stored 0 or 1 is taken over; null or any other number preselects the first
            // name.
            int preselected = 0;
            try {
                const QVariant v = db.scalar(QStringLiteral("select vidsbornik from INF where %1").arg(firstRow));
                if (!v.isNull() && (v.toInt() == 0 || v.toInt() == 1))
                    preselected = v.toInt();
            } catch (const std::exception &e) {
                // Only the preselection is lost: the user chooses all the same.
                detail::logPassedOver(QStringLiteral("выбранный сборник"), e);
            }
            // An unset chooser, an exception and a position outside the list all count as no
            // choice.
            int chosen = -1;
            if (services.chooseCollection) {
                try {
                    chosen = services.chooseCollection(names, list, preselected);
                } catch (const std::exception &) {
                    chosen = -1;
                }
            }
            if (chosen >= 0 && chosen < names.size()) {
                choices.CollectionIndex = chosen;
                choices.CollectionName = names.at(chosen);
                return;
            }
            if (!quiet) {
                prompts::warning(QStringLiteral("Не выбран сборник рецептур. Справочник \"Блюда\" не будет заполнен."));
                choices.NoCollectionChosen = true;
            }
        }
    } else {
        // No package to choose from: the new database starts with dishes of its own.
        choices.NoCollectionChosen = true;
    }
}

// Without a choice only the name is written and vidsbornik keeps its value. Failures go to the
// action log and do not stop the creation.
void WriteCollectionChoice(dao::Database &db, const NewDatabaseChoices &choices)
{
    const QString firstRow = detail::firstRowCondition(QStringLiteral("INF"));
    if (choices.CollectionIndex >= 0)
        detail::executeQuietly(db, QStringLiteral("update INF set vidsbornik = ?, nazvSbornik = ? where %1").arg(firstRow),
                               {choices.CollectionIndex, choices.CollectionName});
    else
        detail::executeQuietly(db, QStringLiteral("update INF set nazvSbornik = ? where %1").arg(firstRow),
                               {QStringLiteral("Свой вариант")});
}

bool CreateAndFillDatabase(const QString &path, const QDate &today, const QTime &now)
{
    return CreateAndFillDatabase(path, today, now, newDatabaseServices());
}

// The open database is closed before anything is checked, so even a refused path leaves the
// program without one.
bool CreateAndFillDatabase(const QString &path, const QDate &today, const QTime &now,
                           const NewDatabaseServices &services)
{
    core::AppState &s = core::state();
    core::CloseDatabase();

    // The target must be free: the create run reports it in its own words.
    if (path.trimmed().isEmpty() || QFileInfo::exists(path)) {
        OpenAndVerifyDatabase(path, true);  // tells the reason itself
        return false;
    }

    // Everything is built under a temporary name and moved into place at
    // the end, so a failure leaves no half-built file behind. The user's
    // choices are asked first; then the whole filling is one transaction,
    // the file written once, and what it says is shown once it has ended.
    const QString building = core::temporarySibling(path);
    // The optionals are declared in this order because locals are destroyed in reverse: the
    // transaction ends before the held messages are let go, the same order as the explicit resets
    // below.
    bool progressShown = false;
    std::optional<prompts::HeldMessages> held;
    std::optional<dao::Transaction> whole;
    // The order matters: the transaction ends while its database is still open, and the file is
    // removed only after closing, since Windows does not delete a file that is open. Answers false
    // so that callers can return it directly.
    auto abandon = [&]() {
        if (progressShown && services.hideProgress)
            services.hideProgress();
        whole.reset();
        held.reset();
        core::CloseDatabase();
        removeDatabaseFile(building);
        return false;
    };
    // Both resets come first so that this message is not itself held back. abandon repeats them,
    // which does nothing on an empty optional.
    auto fail = [&](int code, const QString &description) {
        whole.reset();
        held.reset();
        reportCreationFailure(code, description);
        return abandon();
    };

    try {
        s.setDatabase(detail::createNewDatabaseFile(building));
    } catch (const dao::Error &e) {
        return fail(e.code(), e.message());
    }
    // The runs have told the reason of a failure in their own message.
    if (!s.db())
        return abandon();
    dao::Database &db = *s.db();
    NewDatabaseChoices choices;
    try {
        ChooseRecipeCollection(db, false, false, choices, services);
    } catch (const std::exception &e) {
        return fail(0, QString::fromUtf8(e.what()));
    }
    // Set before the dialog, so they stand when no askRegime is installed and are its starting
    // values otherwise.
    choices.RegimeChoice = 1;
    choices.RegimeChoice2 = 1;
    choices.RegimeChoices = true;
    if (services.askRegime && !services.askRegime(choices))
        return abandon();

    try {
        held.emplace();
        whole.emplace(db);
        WriteCollectionChoice(db, choices);

        // advance captures the counter by reference and so shows its latest value. Without an
        // import the window gets 1, 2 and 3; an import raises the counter in between.
        int counter = 1;
        if (services.showProgress) {
            services.showProgress(kFillingLabel);
            progressShown = true;
        }
        auto advance = [&]() {
            if (services.setProgress)
                services.setProgress(counter);
        };
        advance();

        writeDefaultRows(db, choices);
        ++counter;
        advance();

        if (services.importReferencePackage) {
            const QString package =
                services.listCollections ? services.listCollections(true, false, nullptr) : QString();
            services.importReferencePackage(db, package, core::legalActName(choices.SanpinEdition), choices, counter);
        }
        // Has no condition and runs after the import, so that any rows the import added are
        // covered too.
        db.execute(QStringLiteral("update type_menu set allDays = -1"));

        // The step has given its own message, so the creation is abandoned without a second one.
        if (!WriteSampleDocuments(db, today, now, services))
            return abandon();
        // Runs before the commit, so what it changes belongs to the same transaction as the
        // filling.
        CheckAndRepairDatabase(true, true);
        ++counter;
        advance();
        whole->commit();
        whole.reset();
        held.reset();
    } catch (const dao::Error &e) {
        return fail(e.code(), e.message());
    } catch (const std::exception &e) {
        return fail(0, QString::fromUtf8(e.what()));
    }

    if (progressShown && services.hideProgress)
        services.hideProgress();
    core::CloseDatabase();
    // Done only after closing. QFile::rename does not overwrite, so a file that has appeared at
    // the path in the meantime is kept and the creation fails.
    if (!QFile::rename(building, path)) {
        reportCreationFailure(0, QStringLiteral("Не удалось записать файл ") + path);
        removeDatabaseFile(building);
        return false;
    }
    dao::OpenOutcome outcome = dao::OpenOutcome::Opened;
    QString message;
    std::unique_ptr<dao::Database> made = dao::Database::open(path, &outcome, &message);
    if (!made) {
        reportCreationFailure(0, message);
        return false;
    }
    s.setCurrentDatabase(std::move(made), path);
    return true;
}

// The services and the date are read when a hook runs, not when it is set, so services installed
// later still count.
void installStartupHooks(core::StartupHooks &hooks)
{
    hooks.openAndVerify = [](const QString &path) { return OpenAndVerifyDatabase(path, false); };
    hooks.createAndFill = [](const QString &path) {
        const bool ok = CreateAndFillDatabase(path, QDate::currentDate(), QTime::currentTime());
        // Start-up verifies and opens the file itself.
        core::CloseDatabase();
        return ok;
    };
    hooks.checkAndRepair = [] { CheckAndRepairDatabase(true, true); };
}

}  // namespace db
