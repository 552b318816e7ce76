#pragma once
// Per-user settings: QSettings under the program's name (the registry on
// Windows, an INI file elsewhere), sections "Settings" and "User". Section
// names are compared without regard to letter case ("user" is "User").
// Tests point the store at a temporary file with useFile().

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace settings {

QVariant value(const QString &section, const QString &key, const QVariant &defaultValue = {});
QString text(const QString &section, const QString &key, const QString &defaultValue = {});
// A whole number; a value that does not read as one gives defaultValue.
int integer(const QString &section, const QString &key, int defaultValue = 0);
bool flag(const QString &section, const QString &key, bool defaultValue = false);
void setValue(const QString &section, const QString &key, const QVariant &value);
void remove(const QString &section, const QString &key);
bool contains(const QString &section, const QString &key);
void sync();
// What kept the store from being read, "" when nothing did: a store that
// cannot be read, or is damaged, answers the defaults for what it lost.
QString readProblem();

// Keeps the settings in the given INI file from now on (tests, portable use).
void useFile(const QString &iniPath);

}  // namespace settings
