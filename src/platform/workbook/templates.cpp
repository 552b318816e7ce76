/*
 * Keeps one list of default templates for the whole process, each a name with a function that
 * builds its workbook, and writes them out as files. Registration and lookup share the list under
 * a mutex, while the builders run on copies taken from it, after the lock is released. Before
 * writing, a file already in place is digested and compared with the digests of earlier defaults,
 * and only a match is overwritten. Names are matched without their extension and regardless of
 * case.
 */
#include "platform/workbook/templates.h"

#include "platform/workbook/printframe.h"
#include "platform/workbook/workbook_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>


#include <vector>

namespace wb {

namespace {

struct Entry {
    // Without extension, as baseName leaves it. A later registration under the same name replaces
    // the other two fields but keeps this spelling and the entry's place in the list.
    QString name;
    std::function<Workbook()> build;
    QStringList earlierDefaults;
};

struct Registry {
    QMutex mutex;
    std::vector<Entry> entries;
};

Registry &registry()
{
    // Built on the first call, so static objects of other source files can register before main,
    // whatever order they are constructed in.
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

void registerDefaultTemplate(const QString &name, std::function<Workbook()> build, const QStringList &earlierDefaults)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const QString key = baseName(name);
    for (Entry &e : r.entries)
        if (e.name.compare(key, Qt::CaseInsensitive) == 0) {
            e.build = std::move(build);
            e.earlierDefaults = earlierDefaults;
            return;
        }
    r.entries.push_back({key, std::move(build), earlierDefaults});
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
    // Copied out and called after the lock is gone: QMutex is not recursive, so a builder that
    // itself used the registry would otherwise deadlock.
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

QString templateDigest(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    // the package's own times, which every writing of one workbook changes
    static const QRegularExpression times(
        QStringLiteral("<dcterms:(created|modified)[^>]*>[^<]*</dcterms:(created|modified)>"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        QByteArray name, data;
        ok = readPackagePart(z, zip_uint64_t(i), &name, &data);
        if (!ok)
            break;
        if (name == "docProps/core.xml")
            data = QString::fromUtf8(data).remove(times).toUtf8();
        hash.addData(name);
        // The zero byte marks where a name or its data ends; without it, name "ab" with data "c"
        // would hash like name "a" with data "bc". Parts count in archive order.
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(data);
        hash.addData(QByteArrayView("\0", 1));
    }
    zip_discard(z);
    return ok && count > 0 ? QString::fromLatin1(hash.result().toHex()) : QString();
}

TemplateWriteResult writeMissingTemplates(const QString &templatesDir)
{
    TemplateWriteResult result;
    QDir dir(templatesDir);
    if (!dir.exists() && !QDir().mkpath(templatesDir)) {
        result.failed << QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(templatesDir));
        return result;
    }
    std::vector<Entry> entries;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        entries = r.entries;
    }
    for (const Entry &entry : entries) {
        const QString &name = entry.name;
        const QString fileName = templateFileName(name);
        const QString path = dir.filePath(fileName);
        bool replacing = false;
        if (QFileInfo::exists(path)) {
            // an earlier default, as the program wrote it, gives way to the current one
            const QStringList earlier = entry.earlierDefaults + earlierDefaultDigests(name);
            // The digest is computed only when there is something to compare it with. A file that
            // cannot be read gives an empty digest, matches no real one and stays.
            if (earlier.isEmpty() || !earlier.contains(templateDigest(path)))
                continue;
            replacing = true;
        }
        const auto book = entry.build ? std::optional<Workbook>(entry.build()) : std::nullopt;
        QString error;
        // A failing template is noted and the loop goes on, so the others are still written.
        if (!book || book->sheetCount() == 0) {
            result.failed << QStringLiteral("Шаблон \"%1\" пуст.").arg(name);
            continue;
        }
        if (!book->save(path, &error)) {
            result.failed << error;
            continue;
        }
        (replacing ? result.replaced : result.written) << fileName;
    }
    return result;
}

} // namespace wb
