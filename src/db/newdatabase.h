#pragma once
// New databases: creating and filling a new file (default rows, the
// reference-data package, sample documents), the row loader for fixed rows,
// the recipe-collection choice, start-up's database hooks (the move to a new
// database is db/movedatabase.h).
//
// The package import, the collection and regime dialogs, the menu-requirement
// calculation and the progress window live in other modules; they reach this
// one through NewDatabaseServices. An unset service does nothing, so a new
// database is complete but for the package's rows.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <functional>

namespace dao { class Database; }
namespace core { struct StartupHooks; }

namespace db {

// What the dialogs of a new database choose; the package import reads it.
struct NewDatabaseChoices {
    int RegimeChoice = 1;        // shift or feeding regime
    int RegimeChoice2 = 1;       // working week, written into INF.5week
    bool RegimeChoices = true;   // fill the plan-menus from the package
    int SanpinEdition = 3;       // legal act, written into INF.NewSanpin
    int ExtendedDayGroup = 0;    // 1: the school keeps an extended-day group
    int ExtendedDayUntil = 1;    // its hours: 1 "до 14:00", 2 "до 17:00 - 18:00"
    bool NoCollectionChosen = false;
    int CollectionIndex = -1;    // the chosen collection's position, -1 none
    QString CollectionName;
    QStringList CollectionList;  // one further text per collection name
};

struct NewDatabaseServices {
    // The recipe collections of the packages in "Примеры": with findStandard
    // the path of the standard collection's package, otherwise the names
    // joined by "***/" with `list` filled beside them. May show its own
    // messages. Unset: there are no packages to choose from, and the choice
    // is passed over without a message.
    std::function<QString(bool findStandard, bool secondSwitch, QStringList *list)> listCollections;
    // The collection chooser: the position chosen (from 0), or -1 when the
    // user did not confirm.
    std::function<int(const QStringList &names, const QStringList &tags, int preselected)> chooseCollection;
    // The regime dialog; false stops the creation.
    std::function<bool(NewDatabaseChoices &choices)> askRegime;
    // The reference-data package import; raises `progress` as it goes.
    std::function<void(dao::Database &db, const QString &packagePath, const QString &legalAct,
                       const NewDatabaseChoices &choices, int &progress)>
        importReferencePackage;
    // Fills the working copy of the menu-requirement (MENUTR1, MENUTM1,
    // MENUTR_POINT1) for a day menu.
    std::function<void(dao::Database &db, int dayMenuId)> calculateWorkingRequirement;
    // The progress window of the filling.
    std::function<void(const QString &label)> showProgress;
    std::function<void(int value)> setProgress;
    std::function<void()> hideProgress;
};

// The services the program's windows install at start-up (none by default).
void installNewDatabaseServices(const NewDatabaseServices &services);
const NewDatabaseServices &newDatabaseServices();

// The database file: the setting "User"/"DB", by default "vlmr.db" in the
// program folder.
QString databasePathFromSettings();

// Writes fixed rows given as one text of values separated by apostrophes,
// row after row. kinds: 0 hands a value to its field as it is (a text of the
// form dd/mm/yyyy as that date), any other kind reads its leading number.
// Empty values leave their field untouched. The INF table's existing row is
// edited instead of adding one. Values that do not fill a whole row are not
// used. Throws dao::Error when a row cannot be written.
void LoadDelimitedRows(dao::Database &db, const QString &table, const QStringList &fields, const QList<int> &kinds,
                       const QString &values, bool commaToPoint);

// The recipe-collection choice of a new database, asked of the user: the
// chosen collection in choices (CollectionIndex, CollectionName), or none.
// Writes nothing; WriteCollectionChoice stores it.
void ChooseRecipeCollection(dao::Database &db, bool quiet, bool secondSwitch, NewDatabaseChoices &choices,
                            const NewDatabaseServices &services);
// Stores the chosen collection in INF.vidsbornik / INF.nazvSbornik, or
// "Свой вариант" when none was chosen.
void WriteCollectionChoice(dao::Database &db, const NewDatabaseChoices &choices);

// Creates a new database file at `path` (which must not exist), fills it and
// leaves it open as the program's current database (core::state().db() and
// DatabasePath). The file is built under a
// temporary name and moved into place only when everything succeeded; a
// failure leaves no file and no open database behind.
bool CreateAndFillDatabase(const QString &path, const QDate &today, const QTime &now);
bool CreateAndFillDatabase(const QString &path, const QDate &today, const QTime &now,
                           const NewDatabaseServices &services);

// The sample documents of a new database, dated `today`. Answers false (after
// its message) when a step failed; then nothing of them is written.
[[nodiscard]] bool WriteSampleDocuments(dao::Database &db, const QDate &today, const QTime &now,
                          const NewDatabaseServices &services);

// Start-up's database hooks: open-and-verify, create-and-fill (which closes
// the new file again so start-up can open it) and the check and repair.
void installStartupHooks(core::StartupHooks &hooks);

}  // namespace db
