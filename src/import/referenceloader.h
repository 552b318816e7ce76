#pragma once
// The general reference lists of a package's "Продукты" document: vitamins
// and minerals, units, meals, culinary treatments and products (with their
// vitamin contents and seasonal losses). One table-driven loader serves
// every list; it only adds rows: an entity whose key (its name, letter case
// ignored) is already in the table is passed over.

#include "import/packagexml.h"

namespace dao { class Database; }

namespace import {

// kind: "vitamins", "ed_izmers", "eatings", "type_culinarys" or "products".
void ImportReferenceList(dao::Database &db, const XmlTree &document, const QString &kind,
                         const LoaderHooks &hooks = {});

}  // namespace import
