#pragma once
// The program's own reference-data package: reference lists, the data of the
// legal acts the regime dialog offers, and a recipe collection with a
// plan-menu. It is built into the program and written into "Примеры" when the
// folder lacks it, so a new database starts with real products, dishes and
// norms.

#include <QtCore/QString>

namespace import {

// The name of the recipe collection inside our package (the first child of
// its "Сборник" document's root); the start-up search takes it as standard.
QString defaultPackageCollectionName();
// The file name our package has in "Примеры".
QString defaultPackageFileName();
// Writes our package into `examplesFolder` unless a file of that name is
// already there. Answers the package's path, or an empty text when it could
// not be written, with the system's reason in `reason` (left empty when the
// program carries no package).
QString writeDefaultPackage(const QString &examplesFolder, QString *reason = nullptr);

}  // namespace import
