#pragma once
// The import of a reference-data package into a new database: the package is
// unpacked, then its "Продукты" document (reference lists), the document of
// the chosen legal act ("СанПиН") and, unless no collection was chosen, its
// recipe collection ("Сборник") are loaded in this order, the progress
// window advancing after each step.
//
// Each document is loaded in one transaction: a document that does not
// parse, has another root or fails while it is written changes nothing and
// is reported; the other documents still load.

#include "import/collectionimport.h"
#include "import/sanpinimport.h"

#include <QtCore/QString>

#include <functional>

namespace dao { class Database; }

namespace import {

struct PackageRun {
    SanpinOptions sanpin;  // the regime and the legal act of the database
    bool noCollectionChosen = false;
    bool fillPlanMenus = true;
    std::function<void(int counter)> progress;  // shows the step counter
    std::function<void()> repaint;              // the progress window, once per entity
    PackageImportState state;                   // handed from loader to loader
    ImportReport refused;                       // entries refused for their values
    SkippedPlans skippedPlans;                  // plan lines of menu types the database lacks
};

// archivePath: the package (empty when none was found); legalActName: the
// `sanpin` text of the legal-act document to load. `counter` is the
// progress window's step counter; it is raised by one per step.
void ImportReferencePackage(dao::Database &db, const QString &archivePath, const QString &legalActName, PackageRun &run,
                            int &counter);
// The file drivers; false when the document was refused or rolled back.
bool ImportProductsFile(dao::Database &db, const QString &path, PackageRun &run, int &counter);
bool ImportSanpinFile(dao::Database &db, const QString &path, PackageRun &run, int &counter);
bool ImportCollectionFile(dao::Database &db, const QString &path, PackageRun &run, int &counter);

// True when the package's collection document holds a plan-menu line
// (entities/plans/planStr). A missing package or a collection document that
// does not load is shown in a message box and gives false; a package without
// plans gives false silently. Only the collection document is unpacked, and
// only while it is read.
bool PackageHasPlans(const QString &archivePath);

// Installs the package search, the regime dialog and the package import into
// the creation of a new database, and the switch to a current legal act as
// the command "TransitionToCurrentLegalAct".
void registerImport();
// The start-up search for the standard collection (its messages only).
void findStandardCollection();

}  // namespace import
