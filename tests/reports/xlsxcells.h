/*
 * Copies three parts out of the package, closes it, then parses them from memory: the shared
 * strings into a list, the workbook for the sheet's name, the sheet into cells keyed by reference.
 * The strings must come before the sheet, because a cell of type "s" stores only a position in
 * that list. Tests ask the returned XlsxSheet for text or numbers and should check ok first, since
 * a file that cannot be opened gives an empty sheet and no other sign.
 */
#pragma once
// Reads the first worksheet of a saved .xlsx file straight from its package
// (libzip and an XML reader), apart from the program's own workbook reader,
// so a print is checked as another spreadsheet program would see it.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <zip.h>

namespace reportstest {

struct XlsxCell {
    QString type;     // the cell's t attribute: "s", "str", "inlineStr", "n" (empty), "b"
    QString value;    // the text, or the number as stored
    QString formula;  // without "="
    bool isText() const { return type == QLatin1String("s") || type == QLatin1String("inlineStr") || type == QLatin1String("str"); }
};

struct XlsxSheet {
    bool ok = false;
    QString sheetName;
    QHash<QString, XlsxCell> cells;  // by reference, "B4"
    QStringList merges;              // "A1:D1"

    QString text(const QString &ref) const { return cells.value(ref).value; }
    // A missing cell and text that is no number both read as 0, so a test expecting 0 should ask
    // has() too.
    double number(const QString &ref) const { return cells.value(ref).value.toDouble(); }
    // A cell that carries only a style is in the hash with an empty value and counts as absent
    // here.
    bool has(const QString &ref) const { return cells.contains(ref) && !cells.value(ref).value.isEmpty(); }
};

// Gives an empty array for a part that is absent or cannot be read; the parsing goes on with it,
// as a workbook without shared strings is valid.
inline QByteArray zipPart(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n < 0 ? QByteArray() : data;
}

inline XlsxSheet readFirstSheet(const QString &path)
{
    XlsxSheet out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    const QByteArray shared = zipPart(z, "xl/sharedStrings.xml");
    const QByteArray sheet = zipPart(z, "xl/worksheets/sheet1.xml");
    const QByteArray book = zipPart(z, "xl/workbook.xml");
    zip_close(z);

    QStringList strings;
    {
        QXmlStreamReader x(shared);
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // Text with mixed formatting is split over several t elements, so the pieces are
                // joined until si closes: "Ab" and "c" give "Abc".
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                strings.append(current);
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(book);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet")) {
                out.sheetName = x.attributes().value(QLatin1String("name")).toString();
                break;
            }
    }
    QXmlStreamReader x(sheet);
    QString ref;
    XlsxCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QLatin1String("r")).toString();
                cell = XlsxCell();
                cell.type = x.attributes().value(QLatin1String("t")).toString();
            } else if (x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                // For "s" the v element holds a zero-based index: 2 picks the third shared string,
                // and an index out of range gives an empty text.
                cell.value = cell.type == QLatin1String("s") ? strings.value(v.toInt()) : v;
            } else if (x.name() == QLatin1String("f")) {
                cell.formula = x.readElementText();
            } else if (x.name() == QLatin1String("t") && cell.type == QLatin1String("inlineStr")) {
                cell.value += x.readElementText();
            } else if (x.name() == QLatin1String("mergeCell")) {
                out.merges.append(x.attributes().value(QLatin1String("ref")).toString());
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            out.cells.insert(ref, cell);
        }
    }
    // Only the sheet part decides ok. Cells read before an XML error stay in the result.
    out.ok = !x.hasError() && !sheet.isEmpty();
    return out;
}

}  // namespace reportstest
