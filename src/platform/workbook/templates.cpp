#include "platform/workbook/templates.h"

#include "platform/workbook/printframe.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include <vector>

namespace wb {

namespace {

struct Entry {
    QString name;
    std::function<Workbook()> build;
};

struct Registry {
    QMutex mutex;
    std::vector<Entry> entries;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString baseName(const QString &name)
{
    QString n = name.trimmed();
    for (const char *ext : {".xlsx", ".xlt", ".xls"})
        if (n.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            n.chop(int(qstrlen(ext)));
            break;
        }
    return n;
}

} // namespace

QString templateFileName(const QString &name)
{
    return safeFileName(baseName(name)) + QStringLiteral(".xlsx");
}

void registerDefaultTemplate(const QString &name, std::function<Workbook()> build)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const QString key = baseName(name);
    for (Entry &e : r.entries)
        if (e.name.compare(key, Qt::CaseInsensitive) == 0) {
            e.build = std::move(build);
            return;
        }
    r.entries.push_back({key, std::move(build)});
}

QStringList defaultTemplateNames()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const Entry &e : r.entries)
        names << e.name;
    return names;
}

std::optional<Workbook> defaultTemplate(const QString &name)
{
    std::function<Workbook()> build;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        const QString key = baseName(name);
        for (const Entry &e : r.entries)
            if (e.name.compare(key, Qt::CaseInsensitive) == 0)
                build = e.build;
    }
    if (!build)
        return std::nullopt;
    return build();
}

TemplateWriteResult writeMissingTemplates(const QString &templatesDir)
{
    TemplateWriteResult result;
    QDir dir(templatesDir);
    if (!dir.exists() && !QDir().mkpath(templatesDir)) {
        result.failed << QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(templatesDir));
        return result;
    }
    for (const QString &name : defaultTemplateNames()) {
        const QString fileName = templateFileName(name);
        const QString path = dir.filePath(fileName);
        if (QFileInfo::exists(path))
            continue;
        const auto book = defaultTemplate(name);
        QString error;
        if (!book || book->sheetCount() == 0) {
            result.failed << QStringLiteral("Шаблон \"%1\" пуст.").arg(name);
            continue;
        }
        if (!book->save(path, &error)) {
            result.failed << error;
            continue;
        }
        result.written << fileName;
    }
    return result;
}

} // namespace wb
