/*
 * Reads and writes the program's settings by section and key through one QSettings object. store()
 * opens it on first use, from the path in g_iniPath or, when that is empty, from the user's native
 * settings. Reads, writes and checks go through it, with keyPath() giving the stored name.
 * useFile() closes the object, and the next access opens the new place.
 */
#include "platform/settings.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

#include <memory>

namespace settings {
namespace {

QString g_iniPath;

std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> s;
    if (!s) {
        if (g_iniPath.isEmpty())
            s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Velmora"), QStringLiteral("Velmora"));
        else
            s = std::make_unique<QSettings>(g_iniPath, QSettings::IniFormat);
    }
    return s;
}

// Sections are stored under their canonical spelling, so "user" and "User"
// are one section.
QString keyPath(const QString &section, const QString &key)
{
    // Other section names pass through as given: "USER" and "Name" give "User/Name", while "Other"
    // stays "Other".
    QString canonical = section;
    if (section.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        canonical = QStringLiteral("User");
    else if (section.compare(QLatin1String("settings"), Qt::CaseInsensitive) == 0)
        canonical = QStringLiteral("Settings");
    return canonical + QLatin1Char('/') + key;
}

}  // namespace

QVariant value(const QString &section, const QString &key, const QVariant &defaultValue)
{
    return store()->value(keyPath(section, key), defaultValue);
}

QString text(const QString &section, const QString &key, const QString &defaultValue)
{
    return value(section, key, defaultValue).toString();
}

int integer(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // Goes through text, so " 42 " gives 42. A missing key, "4.5" or a number too large for int
    // gives the default.
    const int v = value(section, key).toString().trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool flag(const QString &section, const QString &key, bool defaultValue)
{
    const QString v = value(section, key).toString().trimmed();
    if (v.isEmpty())
        return defaultValue;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers count as flags too: "0" is false, "-1" is true, and a word such as "yes" gives the
    // default.
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : defaultValue;
}

void setValue(const QString &section, const QString &key, const QVariant &v)
{
    store()->setValue(keyPath(section, key), v);
}

void remove(const QString &section, const QString &key) { store()->remove(keyPath(section, key)); }

bool contains(const QString &section, const QString &key) { return store()->contains(keyPath(section, key)); }

// Writes out pending changes at once and takes in those other programs made; QSettings otherwise
// writes them at a time of its own.
void sync() { store()->sync(); }

QString readProblem()
{
    QSettings &s = *store();
    const QString where = QDir::toNativeSeparators(s.fileName());
    switch (s.status()) {
    case QSettings::NoError: return {};
    case QSettings::AccessError: return QStringLiteral("нет доступа к ") + where;
    case QSettings::FormatError: return QStringLiteral("поврежден файл ") + where;
    }
    return {};
}

void useFile(const QString &iniPath)
{
    // Must come before the path changes, so pending values reach the old place. An empty path
    // leads back to the native settings.
    if (store())
        store()->sync();
    g_iniPath = iniPath;
    store().reset();
}


}  // namespace settings
