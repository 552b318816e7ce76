#pragma once
// The loaders of a package's legal-act document ("СанПиН"): product
// substitutions, consumer types with their physiological norms, dish volumes
// and daily product norms, the distribution of nutrients over the meals, and
// which vitamins take part in the calculations.
//
// Add mode fills a new database. Update mode brings an existing database up
// to a current legal act: existing rows are matched, changed where they
// differ or added, and every change is written to the legal-act log.

#include "import/collectionimport.h"
#include "import/packagexml.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDomDocument;
class QDomElement;
namespace dao { class Database; }

namespace import {

// What the legal-act loaders read of the regime and of the run.
struct SanpinOptions {
    int sanpinEdition = 3;     // 3 and 4: the two editions of the current act; other codes earlier acts
    int regimeChoice = 1;      // acts 3 and 4: 1 one shift, 2 two; earlier acts: meals a day, 1 to 4
    int extendedDayGroup = 0;  // acts 3 and 4: an extended-day group is kept
    int extendedDayUntil = 1;  // 1 "до 14:00", 2 "до 17:00 - 18:00"
    bool fullNorms = false;    // earlier acts: norms unscaled; duplicate consumer types renamed
    bool updateMode = false;
    // Update mode: which consumer type of the database becomes which of the
    // document: pieces "<type_eating.id>||<shname>", each followed by "/*/".
    QString transitionTypeMap;
};

// The short names of the consumer types a regime uses; `previous` stands
// when the regime names no list (acts 3 and 4 with a shift code other than
// 1 or 2).
std::optional<QStringList> packageEntityNamesFor(const SanpinOptions &options,
                                                 const std::optional<QStringList> &previous);

// The current names of the 32 product groups of the daily norms, and the
// names earlier legal acts gave them.
const QStringList &normGroupNames();

void ImportSanpinReplacements(dao::Database &db, const QDomDocument &document, bool updateMode,
                              const LoaderHooks &hooks = {});
// Add mode fills state.packageEntityNames for the collection loaders.
void ImportSanpinConsumerTypes(dao::Database &db, const QDomDocument &document, const SanpinOptions &options,
                               PackageImportState &state, const LoaderHooks &hooks = {});
// products: the products by name, read once for every consumer type of a document.
void ImportConsumerTypeNorms(dao::Database &db, const QDomElement &consumerType, qlonglong typeEatingId,
                             const NameIndex &products, const SanpinOptions &options, const LoaderHooks &hooks = {});
void ImportDailyProductNorms(dao::Database &db, const QDomElement &consumerType, qlonglong typeEatingId,
                             const NameIndex &products, double scale, const QString &typeLabel, bool updateMode,
                             const LoaderHooks &hooks = {});
void ImportSanpinNutrientDistribution(dao::Database &db, const QDomDocument &document, bool updateMode,
                                      const LoaderHooks &hooks = {});
// Only the vitamins the document marks "true" take part in the calculations
// afterwards; a document without a vitamins list changes nothing.
void ImportSanpinVitaminFlags(dao::Database &db, const QDomDocument &document, const LoaderHooks &hooks = {});

// The share of the daily norms a consumer type's rows are scaled by.
double normScale(const QDomElement &consumerType, const SanpinOptions &options);

}  // namespace import
