#include "import/packagefiles.h"

#include "core/utils.h"
#include "import/defaultpackage.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

#include <zip.h>

#include <memory>

namespace import {

namespace {

const QString kSeparator = QStringLiteral("***/");

// The upper half of code page 866 (the lower half is ASCII).
const char16_t kCp866High[128] = {
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■', u'\u00A0',
};

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// An entry name that would put a file outside the folder it is unpacked into.
bool leavesFolder(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

QString unpackMessage(const UnpackResult &r)
{
    switch (r.code) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("При создании ZIP-архива произошла некритическая ошибка. Например, доступ к одному или "
                              "нескольким файлам был запрещен, поэтому они не были включены в архив");
    case 2:
        return QStringLiteral("При создании ZIP-архива произошла критическая ошибка!");
    case UnpackResult::RefusedName:
        return QStringLiteral("Пакет не распакован: в архиве есть файл с недопустимым именем \"%1\" "
                              "(путь вне папки распаковки).")
            .arg(r.detail);
    case 7:
        return QStringLiteral("При создании ZIP-архива произошла ошибка командной строки!");
    case 8:
        return QStringLiteral("Недостаточно памяти для создания ZIP-архива. Операция прервана!");
    case 255:
        return QStringLiteral("Формирование ZIP-архива прервано пользователем.");
    default:
        return QStringLiteral("Неизвестная ошибка при создании ZIP-архива.");
    }
}

}  // namespace

QString examplesFolder()
{
    return QDir(programfolder::path()).filePath(QStringLiteral("Примеры"));
}

QString unpackFolder()
{
    return QDir(programfolder::path()).filePath(QStringLiteral("Tempp"));
}

QStringList ListFiles(const QString &folder, const QString &extension)
{
    QStringList out;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(extension, Qt::CaseSensitive))
            out.append(dir.filePath(name));
    return out;
}

QString decodeEntryName(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(raw);
    if (!utf8.hasError())
        return asUtf8;
    QString out;
    out.reserve(raw.size());
    for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(kCp866High[b - 0x80]));
    }
    return out;
}

UnpackResult unpackArchive(const QString &archivePath, const QString &folder)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return {2, archivePath};
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);

    // Every name is checked before anything is written.
    struct Entry {
        zip_uint64_t index;
        QString fileName;
    };
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return {2, archivePath};
        const QString name = decodeEntryName(QByteArray(raw));
        if (leavesFolder(name))
            return {UnpackResult::RefusedName, name};
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue;  // a folder
        const QString fileName = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
        if (!core::isSafeEntryName(fileName))
            return {UnpackResult::RefusedName, name};
        entries.push_back({zip_uint64_t(i), fileName});
    }

    if (!QDir().mkpath(folder))
        return {2, folder};
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (const Entry &e : entries) {
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), e.index, 0));
        if (!in)
            return {2, e.fileName};
        // The unpack folder is scratch space: no flush to disk is waited for.
        QFile out(QDir(folder).filePath(e.fileName));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {2, e.fileName};
        while (true) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                return {2, e.fileName};
            if (n == 0)
                break;
            if (out.write(buffer.constData(), n) != n) {
                out.remove();
                return {8, e.fileName};
            }
        }
    }
    return {};
}

bool Unzip7z(const QString &archivePath)
{
    const QString folder = unpackFolder();
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
    } else if (!ListFiles(folder, QStringLiteral(".xml")).isEmpty()) {
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
    const UnpackResult result = unpackArchive(archivePath, folder);
    if (result.code != 0) {
        prompts::critical(unpackMessage(result));
        return false;
    }
    return true;
}

bool loadPackageDocument(const QString &path, QDomDocument &document, int *errorCode, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorCode)
            *errorCode = -1;
        if (reason)
            *reason = file.errorString();
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column)) {
        if (errorCode)
            *errorCode = 1;
        if (reason)
            *reason = QStringLiteral("%1 (строка %2, позиция %3)").arg(message).arg(line).arg(column);
        return false;
    }
    return true;
}

namespace {

// The text of the document's first `sanpin` element; nullopt when it has
// none or the document does not parse up to it. A document damaged further
// on is found, so that its loader reports what is wrong with it.
std::optional<QString> firstSanpinText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("sanpin")) {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.hasError())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

}  // namespace

QString FindPackageXml(const QString &word, const QString &sanpin)
{
    for (const QString &path : ListFiles(unpackFolder(), QStringLiteral(".xml"))) {
        const QFileInfo info(path);
        if (!info.exists() || !info.fileName().contains(word, Qt::CaseInsensitive))
            continue;
        if (sanpin.isEmpty())
            return QDir(unpackFolder()).filePath(info.fileName());
        const std::optional<QString> text = firstSanpinText(path);
        if (text && *text == sanpin)
            return QDir(unpackFolder()).filePath(info.fileName());
    }
    return {};
}

QString ReadCollectionName(const QString &archivePath, bool second)
{
    Unzip7z(archivePath);
    const QString path = FindPackageXml(QStringLiteral("Сборник"), {});
    if (path.isEmpty())
        return {};
    QDomDocument document;
    if (!loadPackageDocument(path, document))
        return {};
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("entities"))
        return {};
    QDomElement child = root.firstChildElement();
    if (second && !child.isNull())
        child = child.nextSiblingElement();
    return child.isNull() ? QString() : child.text();
}

bool isStandardCollectionName(const QString &name)
{
    return name == QLatin1String("178 блюд, мет. указания, Москва")
        || name == QLatin1String("178 блюд, мет. указания, Москва, 2007 г.")
        || name == defaultPackageCollectionName();
}

QString ListCollections(bool findDefault, QStringList *secondTexts)
{
    const QString folder = examplesFolder();
    if (!QFileInfo(folder).isDir()) {
        prompts::critical(QStringLiteral("Не найдена папка Примеры."));
        return {};
    }
    const QStringList packages = ListFiles(folder, QStringLiteral(".zip"));
    if (packages.isEmpty()) {
        prompts::critical(QStringLiteral("В папке \"") + QFileInfo(folder).fileName()
                          + QStringLiteral("\" нет ни одного подходящего файла!"));
        return {};
    }
    if (findDefault) {
        for (const QString &package : packages)
            if (isStandardCollectionName(ReadCollectionName(package, false)))
                return package;
        return {};
    }
    QStringList names;
    QStringList seconds;
    for (const QString &package : packages) {
        const QString name = ReadCollectionName(package, false);
        if (name.isEmpty())
            continue;
        names.append(name);
        seconds.append(ReadCollectionName(package, true));
    }
    if (names.isEmpty())
        return {};
    if (secondTexts)
        *secondTexts = seconds;
    return names.join(kSeparator);
}

}  // namespace import
