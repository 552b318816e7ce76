#include "platform/ioerrors.h"

#include <QtCore/QFileDevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ioerrors {
namespace {

struct SystemText {
    int error;
    const char *text;
};

const SystemText kSystemTexts[] = {
    {ENOENT, "файл или папка не найдены"},
    {EACCES, "нет прав доступа"},
    {EPERM, "операция не разрешена"},
    {EROFS, "диск доступен только для чтения"},
    {ENOSPC, "недостаточно места на диске"},
#ifdef EDQUOT
    {EDQUOT, "превышена квота на диске"},
#endif
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {EISDIR, "это папка, а не файл"},
    {ENOTDIR, "часть пути не является папкой"},
    {EEXIST, "файл уже существует"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EFBIG, "файл слишком велик"},
    {EIO, "ошибка ввода-вывода"},
    {EBUSY, "файл или устройство заняты"},
    {ELOOP, "слишком много символических ссылок"},
    {ETXTBSY, "файл занят"},
    {EINVAL, "недопустимый аргумент"},
    {ENOMEM, "недостаточно памяти"},
    {ENXIO, "устройство не найдено"},
    {ENODEV, "устройство не найдено"},
};

// Qt's XML reasons and their Russian texts; %1 and %2 stand for what the
// reader quotes.
struct XmlText {
    const char *english;
    const char *russian;
};

const XmlText kXmlTexts[] = {
    {"Premature end of document.", "документ оборван"},
    {"Extra content at end of document.", "после конца документа есть лишнее содержимое"},
    {"Self-referencing entity detected.", "сущность ссылается сама на себя"},
    {"Entity expands to more characters than the entity expansion limit.",
     "сущность раскрывается в текст длиннее допустимого"},
    {"Invalid document.", "недопустимый документ"},
    {"Attribute '%1' redefined.", "атрибут '%1' указан дважды"},
    {"Expected %1, but got '%2'.", "ожидалось %1, а встретилось '%2'"},
    {"Unexpected '%1'.", "неожиданное '%1'"},
    {"Expected character data.", "ожидался текст"},
    {"Invalid entity value.", "недопустимое значение сущности"},
    {"Invalid XML version string.", "недопустимая строка версии XML"},
    {"Unsupported XML version.", "версия XML не поддерживается"},
    {"Encoding %1 is unsupported", "кодировка %1 не поддерживается"},
    {"Namespace prefix '%1' not declared", "префикс пространства имен '%1' не объявлен"},
    {"Illegal namespace declaration.", "недопустимое объявление пространства имен"},
    {"Unexpected character '%1' in public id literal.", "недопустимый символ '%1' в публичном идентификаторе"},
    {"Encountered incorrectly encoded content.", "текст записан в неверной кодировке"},
    {"Sequence ']]>' not allowed in content.", "последовательность ']]>' недопустима в тексте"},
    {"The standalone pseudo attribute must appear after the encoding.",
     "атрибут standalone должен стоять после encoding"},
    {"%1 is an invalid encoding name.", "%1 - недопустимое имя кодировки"},
    {"Invalid attribute in XML declaration.", "недопустимый атрибут в объявлении XML"},
    {"Standalone accepts only yes or no.", "атрибут standalone принимает только yes или no"},
    {"Start tag expected.", "ожидался открывающий тег"},
    {"Invalid XML name.", "недопустимое имя XML"},
    {"Entity '%1' not declared.", "сущность '%1' не объявлена"},
    {"Invalid character reference.", "недопустимая ссылка на символ"},
    {"NDATA in parameter entity declaration.", "NDATA в объявлении параметрической сущности"},
    {"XML declaration not at start of document.", "объявление XML стоит не в начале документа"},
    {"%1 is an invalid processing instruction name.", "%1 - недопустимое имя инструкции обработки"},
    {"Invalid processing instruction name.", "недопустимое имя инструкции обработки"},
    {"%1 is an invalid PUBLIC identifier.", "%1 - недопустимый идентификатор PUBLIC"},
    {"Opening and ending tag mismatch.", "открывающий и закрывающий теги не совпадают"},
    {"Reference to unparsed entity '%1'.", "ссылка на неразбираемую сущность '%1'"},
    {"Reference to external entity '%1' in attribute value.", "ссылка на внешнюю сущность '%1' в значении атрибута"},
};

struct XmlPattern {
    QRegularExpression english;
    QString russian;
};

const std::vector<XmlPattern> &xmlPatterns()
{
    static const std::vector<XmlPattern> patterns = [] {
        std::vector<XmlPattern> out;
        for (const XmlText &t : kXmlTexts) {
            QString pattern = QRegularExpression::escape(QString::fromLatin1(t.english));
            pattern.replace(QStringLiteral("%1"), QStringLiteral("(.*)"));
            pattern.replace(QStringLiteral("%2"), QStringLiteral("(.*)"));
            out.push_back({QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                              QRegularExpression::DotMatchesEverythingOption),
                           QString::fromUtf8(t.russian)});
        }
        return out;
    }();
    return patterns;
}

QString outsideEntityDeclared(const QString &name, const QString &systemId, const QString &publicId)
{
    return QStringLiteral("документ ссылается на внешнюю сущность \"%1\" (%2), такие документы программа не "
                          "читает")
        .arg(name, systemId.isEmpty() ? publicId : systemId);
}

QString outsideDocumentType(const QString &systemId, const QString &publicId)
{
    return QStringLiteral("документ ссылается на внешнее описание типа (%1), такие документы программа не читает")
        .arg(systemId.isEmpty() ? publicId : systemId);
}

QString unresolvedEntity(const QString &name)
{
    return QStringLiteral("документ ссылается на сущность \"%1\", которую программа не может прочитать").arg(name);
}

}  // namespace

bool refuseOutsideEntities(QXmlStreamReader &reader)
{
    if (reader.tokenType() == QXmlStreamReader::DTD) {
        if (!reader.dtdSystemId().isEmpty() || !reader.dtdPublicId().isEmpty()) {
            reader.raiseError(outsideDocumentType(reader.dtdSystemId().toString(), reader.dtdPublicId().toString()));
            return true;
        }
        for (const QXmlStreamEntityDeclaration &e : reader.entityDeclarations()) {
            if (e.systemId().isEmpty() && e.publicId().isEmpty())
                continue;
            reader.raiseError(
                outsideEntityDeclared(e.name().toString(), e.systemId().toString(), e.publicId().toString()));
            return true;
        }
        return false;
    }
    if (reader.tokenType() == QXmlStreamReader::EntityReference) {
        reader.raiseError(unresolvedEntity(reader.name().toString()));
        return true;
    }
    return false;
}

QString outsideEntityText(const QDomDocument &document)
{
    const QDomDocumentType type = document.doctype();
    if (type.isNull())
        return {};
    if (!type.systemId().isEmpty() || !type.publicId().isEmpty())
        return outsideDocumentType(type.systemId(), type.publicId());
    const QDomNamedNodeMap entities = type.entities();
    for (int i = 0; i < entities.count(); ++i) {
        const QDomEntity e = entities.item(i).toEntity();
        if (!e.systemId().isEmpty() || !e.publicId().isEmpty())
            return outsideEntityDeclared(e.nodeName(), e.systemId(), e.publicId());
    }
    return {};
}

QString systemErrorText(int error)
{
    for (const SystemText &t : kSystemTexts)
        if (t.error == error)
            return QString::fromUtf8(t.text);
    return QStringLiteral("системная ошибка %1").arg(error);
}

QString fileErrorText(const QFileDevice &file)
{
    // Qt words a failed system call by the C library's strerror: the number
    // is found again by its text.
    const QString said = file.errorString();
    for (const SystemText &t : kSystemTexts)
        if (said == QString::fromLocal8Bit(std::strerror(t.error)))
            return QString::fromUtf8(t.text);
    switch (file.error()) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения файла");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи файла");
    case QFileDevice::FatalError:
        return QStringLiteral("неустранимая ошибка файла");
    case QFileDevice::ResourceError:
        return QStringLiteral("недостаточно ресурсов (места на диске, памяти)");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не удалось открыть");
    case QFileDevice::AbortError:
        return QStringLiteral("операция прервана");
    case QFileDevice::TimeOutError:
        return QStringLiteral("истекло время ожидания");
    case QFileDevice::RemoveError:
        return QStringLiteral("файл не удалось удалить");
    case QFileDevice::RenameError:
        return QStringLiteral("файл не удалось переименовать");
    case QFileDevice::PositionError:
        return QStringLiteral("не удалось перейти к месту в файле");
    case QFileDevice::ResizeError:
        return QStringLiteral("не удалось изменить размер файла");
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет прав доступа");
    case QFileDevice::CopyError:
        return QStringLiteral("файл не удалось скопировать");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("ошибка файла");
}

QString xmlErrorText(const QString &reason)
{
    for (const XmlPattern &p : xmlPatterns()) {
        const QRegularExpressionMatch m = p.english.match(reason);
        if (!m.hasMatch())
            continue;
        QString out = p.russian;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
            QString quoted = m.captured(i);
            // "'a' or 'b'", "'a', or 'b'": the reader's list of what it expected.
            quoted.replace(QStringLiteral(", or "), QStringLiteral(" или "));
            quoted.replace(QStringLiteral(" or "), QStringLiteral(" или "));
            out.replace(QStringLiteral("%") + QString::number(i), quoted);
        }
        return out;
    }
    return reason.isEmpty() ? QString() : QStringLiteral("ошибка в разметке XML");
}

QString xmlErrorText(const QXmlStreamReader &reader)
{
    switch (reader.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::CustomError:
        return reader.errorString();  // raised by the program, in its words
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("документ оборван");
    case QXmlStreamReader::NotWellFormedError:
    case QXmlStreamReader::UnexpectedElementError:
        break;
    }
    return xmlErrorText(reader.errorString());
}

}  // namespace ioerrors
