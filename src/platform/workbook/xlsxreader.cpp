// Reading .xlsx workbooks (templates and saved results) into the model:
// libzip opens the package, QXmlStreamReader reads its parts.

#include "platform/ioerrors.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/workbook_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QXmlStreamReader>

#include <zip.h>

#include <array>
#include <cmath>

namespace wb {

namespace {

// Caps that keep a small file from taking the memory of a large one: the
// unpacked size of one part, and the cells of the whole workbook.
Workbook::ReadLimits &limits()
{
    // The one set of limits for the process. It is handed out by reference, so setReadLimits
    // assigns to it directly and the code below sees the new values at its next call.
    static Workbook::ReadLimits current;
    return current;
}

QString partTooLargeText(const QString &part)
{
    // A cap that is a whole number of megabytes is told in megabytes (67108864 gives 64), any
    // other in bytes with digits grouped the Russian way, so the message never rounds the limit.
    return QStringLiteral("часть \"%1\" книги в распакованном виде больше %2, такую книгу программа не читает")
        .arg(part, limits().partBytes % (1024 * 1024) == 0
                       ? QStringLiteral("%1 МБ").arg(limits().partBytes / (1024 * 1024))
                       : QStringLiteral("%1 байт").arg(QLocale(QLocale::Russian).toString(limits().partBytes)));
}

// Why a part that does not parse refuses the book: the part and the
// parser's reason, with where it stopped.
QString damagedPartText(const QString &part, const QXmlStreamReader &x)
{
    QString why = ioerrors::xmlErrorText(x);
    while (why.endsWith(u'.'))
        why.chop(1);  // the place follows in brackets
    return QStringLiteral("часть \"%1\" книги повреждена: %2 (строка %3, позиция %4)")
        .arg(part, why)
        .arg(x.lineNumber())
        .arg(x.columnNumber());
}

QString tooManyCellsText()
{
    return QStringLiteral("в книге больше %1 ячеек, такую книгу программа не читает")
        .arg(QLocale(QLocale::Russian).toString(limits().cells));
}

// Owns the libzip handle of a package opened for reading. read() returns nothing for a missing, a
// damaged and an oversized part alike; callers tell these apart with tooLarge() and has(). Check
// isOpen() before either lookup, since both pass the handle straight to libzip.
class ZipArchive {
public:
    explicit ZipArchive(const QString &path)
    {
        int err = 0;
        zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    }
    ~ZipArchive()
    {
        // The package is only read, so the handle is discarded and nothing is written back. It is
        // null when the open failed.
        if (zip)
            zip_discard(zip);
    }
    // A copy would hold the same handle, and the second destructor would discard it again.
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return zip != nullptr; }
    bool has(const QString &name) const { return zip_name_locate(zip, name.toUtf8().constData(), 0) >= 0; }
    // The part a read refused for its size, if any.
    const QString &tooLarge() const { return m_tooLarge; }

    // The part's bytes; nothing when the part is missing, unreadable or
    // larger than the cap (then tooLarge() names it).
    std::optional<QByteArray> read(const QString &name)
    {
        // Kept in a variable because its bytes are used by two libzip calls below.
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        // zip_stat can succeed without knowing the size, and then the valid flags lack
        // ZIP_STAT_SIZE. Without a size there is nothing to hold against the cap or to allocate
        // by.
        if (zip_stat(zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        // The unpacked size the package declares is compared before any memory is taken. The name
        // stays recorded for the life of the archive, so a caller may read several parts and ask
        // tooLarge() once afterwards.
        if (st.size > quint64(limits().partBytes)) {
            m_tooLarge = name;
            return std::nullopt;
        }
        zip_file_t *f = zip_fopen(zip, n.constData(), 0);
        if (!f)
            return std::nullopt;
        QByteArray data;
        data.resize(qsizetype(st.size));
        qint64 done = 0;
        // zip_fread may deliver less than asked for, so it is called until the declared size is
        // reached. Zero (the data ended) and a negative result (an error) both stop the loop.
        while (done < qint64(st.size)) {
            const zip_int64_t got = zip_fread(f, data.data() + done, st.size - quint64(done));
            if (got <= 0)
                break;
            done += got;
        }
        zip_fclose(f);
        // A part that ended early or failed midway counts as unreadable; half a part is never
        // handed on.
        if (done != qint64(st.size))
            return std::nullopt;
        return data;
    }

private:
    zip_t *zip = nullptr;
    QString m_tooLarge;
};

// The formats a file names by number only, without spelling them out in numFmts. An id not listed
// gives an empty format, which is also how readStyles stores General.
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return {};
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    // The literal is written in pieces because two question marks followed by a slash form a
    // trigraph, which some compiler modes turn into a backslash. The pieces join into one string
    // after that stage.
    case 13: return QStringLiteral("# ?" "?/?" "?");
    // Spreadsheet programs show ids 14 and 22 in the date order of the user's locale; here they
    // are fixed to day, month, year.
    case 14: return QStringLiteral("dd.mm.yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("dd.mm.yyyy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return {};
    }
}

BorderLine borderFromName(QStringView name)
{
    // Built on the first call and kept, as this is looked up for each side of each border. A name
    // not in the table, or an empty one from a side with no style attribute, gives None.
    static const QHash<QString, BorderLine> names = {
        {QStringLiteral("thin"), BorderLine::Thin},
        {QStringLiteral("medium"), BorderLine::Medium},
        {QStringLiteral("dashed"), BorderLine::Dashed},
        {QStringLiteral("dotted"), BorderLine::Dotted},
        {QStringLiteral("thick"), BorderLine::Thick},
        {QStringLiteral("double"), BorderLine::Double},
        {QStringLiteral("hair"), BorderLine::Hair},
        {QStringLiteral("mediumDashed"), BorderLine::MediumDashed},
        {QStringLiteral("dashDot"), BorderLine::DashDot},
        {QStringLiteral("mediumDashDot"), BorderLine::MediumDashDot},
        {QStringLiteral("dashDotDot"), BorderLine::DashDotDot},
        {QStringLiteral("mediumDashDotDot"), BorderLine::MediumDashDotDot},
        {QStringLiteral("slantDashDot"), BorderLine::SlantDashDot},
    };
    return names.value(name.toString(), BorderLine::None);
}

HAlign hAlignFromName(QStringView n)
{
    if (n == u"left") return HAlign::Left;
    if (n == u"center") return HAlign::Center;
    if (n == u"right") return HAlign::Right;
    if (n == u"justify") return HAlign::Justify;
    if (n == u"fill") return HAlign::Fill;
    if (n == u"centerContinuous") return HAlign::CenterAcrossSelection;
    if (n == u"distributed") return HAlign::Distributed;
    // Also the result for a missing attribute, since av gives an empty view for it.
    return HAlign::General;
}

VAlign vAlignFromName(QStringView n)
{
    if (n == u"top") return VAlign::Top;
    if (n == u"center") return VAlign::Center;
    if (n == u"justify") return VAlign::Justify;
    if (n == u"distributed") return VAlign::Distributed;
    // Bottom is the format's own default, so a cell without a vertical attribute lands here too.
    return VAlign::Bottom;
}

QStringView av(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name));
}

bool ah(const QXmlStreamAttributes &a, const char *name)
{
    return a.hasAttribute(QLatin1String(name));
}

// Takes both spellings XML allows for a true boolean. An absent attribute is false, so a flag
// whose default is true needs a check with ah as well, as for bold below.
bool attrTrue(const QXmlStreamAttributes &a, const char *name)
{
    const QStringView v = av(a, name);
    return v == u"1" || v == u"true";
}

// A colour as 0xAARRGGBB, where 0 stands for no colour. Colours given by theme or palette index
// have no rgb attribute and come out as 0.
quint32 rgbColor(const QXmlStreamAttributes &a)
{
    const QStringView rgb = av(a, "rgb");
    if (rgb.isEmpty())
        return 0;
    bool ok = false;
    quint32 v = rgb.toString().toUInt(&ok, 16);
    if (!ok)
        return 0;
    // Six digits carry no alpha, so the colour is made opaque: "FF0000" becomes 0xFFFF0000.
    if (rgb.size() <= 6)
        v |= 0xFF000000u;
    // Zero is taken by "no colour", so an explicit "00000000" is returned as opaque black.
    return v == 0 ? 0xFF000000u : v;
}

// A stored column width holds the cell padding; the model keeps the width in
// characters as the spreadsheet program shows it (a 7-pixel digit, 5 pixels of padding).
double columnWidthFromFile(double stored)
{
    // Worked through: a stored 9.140625 is 63.98, so 64 pixels; (64 - 5) / 7 is 8.4286, rounded
    // below to 8.43. Under 12 pixels the scale is linear, 6 pixels being 0.5 characters, and both
    // formulas give 1 at 12 pixels, so there is no jump.
    const double pixels = std::round(stored * 7);
    const double chars = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
    return std::round(chars * 100) / 100;
}

// The initial values are what a font element gets for each property it leaves out.
struct Font {
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false, italic = false, underline = false;
    quint32 color = 0;
};

// The format tables of the styles part. Fonts, fills and borders are found by position, as the
// cell formats refer to them by index, so an entry must be kept even when it says nothing. xfDate
// runs parallel to xfs and tells which formats show a date.
struct Styles {
    QHash<int, QString> numFmts;
    std::vector<Font> fonts;
    std::vector<quint32> fills;
    std::vector<std::array<BorderLine, SideCount>> borders;
    std::vector<CellStyle> xfs;
    std::vector<bool> xfDate;
};

// False, with the reason, when the part does not parse: a book whose formats
// are half read is not read as if whole.
bool readStyles(const QByteArray &xml, Styles &st, QString *error)
{
    // One pass over the part. A cell format copies its number format, font, fill and border from
    // the tables as they stand, so these must come before cellXfs in the part, which is the order
    // the file format lays down.
    QXmlStreamReader x(xml);
    // The element names alone do not tell what to do: dxfs holds font, fill and border elements
    // too, and cellStyleXfs holds xf elements. Under Other they are passed over; storing them
    // would shift the positions the cells refer to.
    enum Section { None, Fonts, Fills, Borders, CellXfs, Other } section = None;
    Font font;
    quint32 fill = 0;
    std::array<BorderLine, SideCount> border{};
    bool diagUp = false, diagDown = false;
    CellStyle xf;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const QStringView name = x.name();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = x.attributes();
            if (name == u"numFmt") {
                st.numFmts.insert(av(a, "numFmtId").toInt(), av(a, "formatCode").toString());
            } else if (name == u"fonts") {
                section = Fonts;
            } else if (name == u"fills") {
                section = Fills;
            } else if (name == u"borders") {
                section = Borders;
            } else if (name == u"cellXfs") {
                section = CellXfs;
            } else if (name == u"cellStyleXfs" || name == u"dxfs" || name == u"cellStyles") {
                section = Other;
            } else if (section == Fonts) {
                if (name == u"font") font = Font();
                else if (name == u"b") font.bold = !ah(a, "val") || attrTrue(a, "val");
                else if (name == u"i") font.italic = !ah(a, "val") || attrTrue(a, "val");
                else if (name == u"u") font.underline = av(a, "val") != u"none";
                else if (name == u"sz") font.size = av(a, "val").toDouble();
                else if (name == u"name") font.name = av(a, "val").toString();
                else if (name == u"color") font.color = rgbColor(a);
            } else if (section == Fills) {
                if (name == u"fill") fill = 0;
                else if (name == u"patternFill") fill = av(a, "patternType") == u"solid" ? 0xFF000000u : 0;
                else if (name == u"fgColor" && fill != 0) fill = rgbColor(a) ? rgbColor(a) : 0;
            } else if (section == Borders) {
                if (name == u"border") {
                    // Reset for each border, as a side the element leaves out must not keep the
                    // line of the border before it.
                    border = {};
                    diagUp = attrTrue(a, "diagonalUp");
                    diagDown = attrTrue(a, "diagonalDown");
                } else {
                    const BorderLine line = borderFromName(av(a, "style"));
                    // The start and end names are taken as left and right.
                    if (name == u"left" || name == u"start") border[SideLeft] = line;
                    else if (name == u"right" || name == u"end") border[SideRight] = line;
                    else if (name == u"top") border[SideTop] = line;
                    else if (name == u"bottom") border[SideBottom] = line;
                    else if (name == u"diagonal") {
                        // The file has a single diagonal element for both directions; the flags
                        // read from the border element decide which of the two gets its line.
                        if (diagUp) border[SideDiagonalUp] = line;
                        if (diagDown) border[SideDiagonalDown] = line;
                    }
                }
            } else if (section == CellXfs) {
                if (name == u"xf") {
                    xf = CellStyle();
                    const int numFmt = av(a, "numFmtId").toInt();
                    // A definition in the file wins over the built-in meaning of the same id.
                    xf.numberFormat = st.numFmts.contains(numFmt) ? st.numFmts.value(numFmt) : builtinFormat(numFmt);
                    if (xf.numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
                        xf.numberFormat.clear();
                    // A negative index turns into a huge unsigned one, so the single comparison
                    // below rejects it as well as one past the end. The fill and border indexes
                    // rely on the same thing, and a rejected index leaves the CellStyle default.
                    const size_t fontId = size_t(av(a, "fontId").toInt());
                    if (fontId < st.fonts.size()) {
                        const Font &f = st.fonts[fontId];
                        xf.fontName = f.name;
                        xf.fontSize = f.size > 0 ? f.size : 11;
                        xf.bold = f.bold;
                        xf.italic = f.italic;
                        xf.underline = f.underline;
                        // Explicit black and no colour end up as the same 0, so styles that differ
                        // only in this compare equal and are interned as one.
                        xf.fontColor = f.color == 0xFF000000u ? 0 : f.color;
                    }
                    const size_t fillId = size_t(av(a, "fillId").toInt());
                    if (fillId < st.fills.size())
                        xf.fillColor = st.fills[fillId];
                    const size_t borderId = size_t(av(a, "borderId").toInt());
                    if (borderId < st.borders.size())
                        for (int s = 0; s < SideCount; ++s)
                            xf.borders[s] = st.borders[borderId][size_t(s)];
                } else if (name == u"alignment") {
                    xf.hAlign = hAlignFromName(av(a, "horizontal"));
                    xf.vAlign = vAlignFromName(av(a, "vertical"));
                    xf.wrap = attrTrue(a, "wrapText");
                    // The file stores 0 to 90 for upward angles and 91 to 180 for downward ones:
                    // 45 stays 45, 135 becomes -45 and 180 becomes -90.
                    int rot = av(a, "textRotation").toInt();
                    if (rot > 90 && rot <= 180)
                        rot = 90 - rot; // 91..180 store downward angles
                    else if (rot == 255)
                        rot = 90;       // stacked letters read as upwards
                    xf.orientation = rot;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs"
                || name == u"cellStyleXfs" || name == u"dxfs" || name == u"cellStyles") {
                section = None;
            } else if (section == Fonts && name == u"font") {
                st.fonts.push_back(font);
            } else if (section == Fills && name == u"fill") {
                // A mark still in place means no colour followed the solid pattern; it is stored
                // as no fill. The entry is pushed all the same to keep the positions right.
                st.fills.push_back(fill == 0xFF000000u ? 0 : fill);
            } else if (section == Borders && name == u"border") {
                st.borders.push_back(border);
            } else if (section == CellXfs && name == u"xf") {
                // Stored at the end element because alignment is a child of xf and is read after
                // the attributes. The two pushes belong together: setCellValue looks up xfDate
                // with an index into xfs.
                st.xfs.push_back(xf);
                st.xfDate.push_back(isDateFormat(xf.numberFormat));
            }
        }
    }
    // The reader also reports its end when it meets an error, so the loop stops either way and
    // only this check tells a whole part from a broken one.
    if (x.hasError()) {
        *error = damagedPartText(QStringLiteral("xl/styles.xml"), x);
        return false;
    }
    return true;
}

// Text of an <si> or <is> element: every <t> in it, phonetic runs left out.
QString readRichText(QXmlStreamReader &x, QStringView endName)
{
    // Formatted text is split into runs, each with its own t element, and the pieces are joined:
    // runs "Ab" and "c" give "Abc". The stream is left on the end element endName, so the caller
    // carries on after it. A parser error ends the loop too, and callers find it through the
    // stream's error state.
    QString text;
    // Counts how deep the stream is inside rPh elements; a t there gives the pronunciation of the
    // text, not the text.
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && phonetic == 0)
                text += x.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == endName)
                break;
        }
    }
    return text;
}

// The texts of the shared-strings part, in order; false, with the reason,
// when the part does not parse (the cells would otherwise take the texts
// of another place, or none).
bool readSharedStrings(const QByteArray &xml, std::vector<QString> &out, QString *error)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        // Each si adds one entry, an empty one included, because cells refer to these texts by
        // position.
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
            out.push_back(readRichText(x, u"si"));
    }
    if (x.hasError()) {
        *error = damagedPartText(QStringLiteral("xl/sharedStrings.xml"), x);
        return false;
    }
    return true;
}

// The text of a shared formula and the cell it was written for, from which the distance of the
// other cells is measured.
struct SharedFormula {
    QString text;
    int row = 0, column = 0;
};

// What a cell element holds besides its attributes: its value, its formula
// and its inline text, each with whether the element had it.
struct CellParts {
    QString value;
    bool hasValue = false;
    QString formula;
    bool hasFormula = false;
    QString inlineText;
    bool hasInline = false;
};

// One worksheet part read into its sheet, element by element. Each reader
// below takes the start element the stream stands on (with its attributes);
// those that can refuse the sheet return false with the reason in *error.
class SheetReader
{
public:
    // The tables, the sheet and the counter are kept by reference and must outlive the reader.
    // cellsLeft belongs to the whole workbook, so each sheet starts with what the sheets before it
    // left.
    SheetReader(const QByteArray &xml, SheetData &sd, const Styles &st, const std::vector<int> &xfToStyle,
                const std::vector<QString> &strings, qint64 &cellsLeft, QString *error)
        : x(xml), sd(sd), st(st), xfToStyle(xfToStyle), strings(strings), cellsLeft(cellsLeft), error(error)
    {
    }

    bool read();

private:
    bool readElement();
    // Turns a cell format index of the file into a style id of the model. An index out of range
    // gives 0, the book's default style.
    int styleOf(int xf) const { return xf >= 0 && size_t(xf) < xfToStyle.size() ? xfToStyle[size_t(xf)] : 0; }
    void readSheetFormat(const QXmlStreamAttributes &a);
    void readColumns(const QXmlStreamAttributes &a);
    bool readRow(const QXmlStreamAttributes &a);
    bool readCell(const QXmlStreamAttributes &a);
    CellParts readCellParts(int r, int c);
    void readFormula(CellParts &parts, int r, int c);
    bool setCellValue(Cell *cell, const CellParts &parts, const QString &t, int xf, int r, int c);
    void readMargins(const QXmlStreamAttributes &a);
    void readPageSetup(const QXmlStreamAttributes &a);
    void readBreaks(const QString &element);

    QXmlStreamReader x;
    SheetData &sd;
    const Styles &st;
    const std::vector<int> &xfToStyle;
    const std::vector<QString> &strings;
    qint64 &cellsLeft;
    QString *error;
    // The place last read. Rows and cells may leave out their address and then follow the one
    // before; the column starts again at 0 with each row.
    int rowNumber = 0;
    int columnNumber = 0;
    // Shared formulas by their si attribute, which is unique only within one sheet; the table goes
    // away with the reader.
    QHash<QString, SharedFormula> shared;
    bool fitToPage = false;
};

bool SheetReader::read()
{
    while (!x.atEnd()) {
        // readElement may move the stream past the children of an element, as it does for a cell,
        // so the next token here is the first one after what it consumed.
        if (x.readNext() == QXmlStreamReader::StartElement && !readElement())
            return false;
    }
    // Set from the flag even when the part has no pageSetUpPr, so the sheet then does not fit to
    // pages, whatever PageSetup starts with.
    sd.page.fitToPages = fitToPage;
    if (x.hasError()) {
        *error = ioerrors::xmlErrorText(x);
        return false;
    }
    return true;
}

bool SheetReader::readElement()
{
    // This view is valid only until the stream moves on. Branches that read further therefore must
    // not use it afterwards; readBreaks is given a copy.
    const QStringView name = x.name();
    const QXmlStreamAttributes a = x.attributes();
    if (name == u"pageSetUpPr") {
        fitToPage = attrTrue(a, "fitToPage");
    } else if (name == u"sheetFormatPr") {
        readSheetFormat(a);
    } else if (name == u"col") {
        readColumns(a);
    } else if (name == u"row") {
        return readRow(a);
    } else if (name == u"c") {
        return readCell(a);
    } else if (name == u"mergeCell") {
        const auto range = Range::parse(av(a, "ref").toString());
        // A range that does not parse, or that covers a single cell, is dropped without refusing
        // the sheet.
        if (range && !range->isSingleCell())
            sd.merges.push_back(*range);
    } else if (name == u"printOptions") {
        sd.page.centerHorizontally = attrTrue(a, "horizontalCentered");
        sd.page.centerVertically = attrTrue(a, "verticalCentered");
    } else if (name == u"pageMargins") {
        readMargins(a);
    } else if (name == u"pageSetup") {
        readPageSetup(a);
    } else if (name == u"rowBreaks" || name == u"colBreaks") {
        readBreaks(name.toString());
    }
    return true;
}

void SheetReader::readSheetFormat(const QXmlStreamAttributes &a)
{
    if (ah(a, "defaultRowHeight"))
        sd.defaultRowHeight = av(a, "defaultRowHeight").toDouble();
    // baseColWidth counts only when there is no defaultColWidth; a value of 8 gives 8.71.
    if (ah(a, "defaultColWidth"))
        sd.defaultColumnWidth = av(a, "defaultColWidth").toDouble();
    else if (ah(a, "baseColWidth"))
        sd.defaultColumnWidth = av(a, "baseColWidth").toDouble() + 0.71;
}

// The width, hiding and style of a run of columns.
void SheetReader::readColumns(const QXmlStreamAttributes &a)
{
    // The run is cut at the last column of a sheet, which bounds the resize below.
    const int min = av(a, "min").toInt(), max = std::min(av(a, "max").toInt(), kMaxColumns);
    if (min < 1 || max < min)
        return;
    // Such a run stores no columns, which keeps a width up to the last column from costing
    // thousands of entries. With columns 1 to 3 stored and a run from 4 to the end, only the
    // default width changes.
    if (max == kMaxColumns && !ah(a, "style") && ah(a, "width") && !attrTrue(a, "hidden")) {
        // a width for every remaining column is the sheet's default width
        sd.defaultColumnWidth = columnWidthFromFile(av(a, "width").toDouble());
    } else if (sd.columns.size() < size_t(max)) {
        sd.columns.resize(size_t(max));
    }
    // The second condition matters for the default-width case above, where the run reaches past
    // the stored columns; only those already stored get the width themselves.
    for (int c = min; c <= max && size_t(c) <= sd.columns.size(); ++c) {
        ColumnData &cd = sd.columns[size_t(c - 1)];
        // Hiding is kept as width 0 and wins over a width given beside it.
        if (attrTrue(a, "hidden"))
            cd.width = 0;
        else if (ah(a, "width"))
            cd.width = columnWidthFromFile(av(a, "width").toDouble());
        if (ah(a, "style"))
            cd.style = styleOf(av(a, "style").toInt());
    }
}

// A row starts: its number (the next one when it names none), and its own
// height, hiding or style where it has them.
bool SheetReader::readRow(const QXmlStreamAttributes &a)
{
    rowNumber = ah(a, "r") ? av(a, "r").toInt() : rowNumber + 1;
    columnNumber = 0;
    // Checked before the number is used as an index, and before it could make the resize below
    // take memory for rows that do not exist.
    if (rowNumber < 1 || rowNumber > kMaxRows) {
        *error = QStringLiteral("строка %1 вне листа").arg(rowNumber);
        return false;
    }
    // A height without customHeight is one the writing program worked out for itself. It is
    // ignored, so the row keeps -1, the default height.
    const bool custom = attrTrue(a, "customHeight") || attrTrue(a, "hidden");
    const bool styled = attrTrue(a, "customFormat") && ah(a, "s");
    // Only a row with something of its own is stored here; plain rows come into being when a cell
    // of theirs is read.
    if (custom || styled) {
        if (sd.rows.size() < size_t(rowNumber))
            sd.rows.resize(size_t(rowNumber));
        // Taken after the resize, which may move the rows and would leave an earlier reference
        // dangling.
        RowData &rd = sd.rows[size_t(rowNumber - 1)];
        if (attrTrue(a, "hidden"))
            rd.height = 0;
        else if (custom && ah(a, "ht"))
            rd.height = av(a, "ht").toDouble();
        if (styled)
            rd.style = styleOf(av(a, "s").toInt());
    }
    return true;
}

// A cell: its place (the next column when it names none), its style, and
// its value read up to the cell's end element.
bool SheetReader::readCell(const QXmlStreamAttributes &a)
{
    // Counted before the cell is stored, so the cap holds memory down while reading. Cells with a
    // format but no value count as well.
    if (--cellsLeft < 0) {
        *error = tooManyCellsText();
        return false;
    }
    int r = rowNumber, c = columnNumber + 1;
    if (ah(a, "r") && !parseCellName(av(a, "r").toString(), &r, &c)) {
        *error = QStringLiteral("недопустимый адрес ячейки %1").arg(av(a, "r").toString());
        return false;
    }
    // Set from the address actually used, so a cell without one follows it: after D2 comes E2.
    columnNumber = c;
    // Copied as text, like xf below, because both are needed after the stream has moved past the
    // cell's attributes.
    const QString t = av(a, "t").toString();
    const int xf = ah(a, "s") ? av(a, "s").toInt() : 0;
    // The pointer leads into the row's vector of cells, so adding another cell before setCellValue
    // is done could leave it dangling. readCellParts collects values only and adds none.
    Cell *cell = sd.cellFor(r, c);
    if (!cell) {
        *error = QStringLiteral("ячейка вне листа");
        return false;
    }
    // A cell without an s attribute gets format 0, not -1, so the style of its row or column does
    // not show through.
    cell->style = styleOf(xf);
    const CellParts parts = readCellParts(r, c);
    return setCellValue(cell, parts, t, xf, r, c);
}

CellParts SheetReader::readCellParts(int r, int c)
{
    CellParts parts;
    // The parts are collected first and judged afterwards, as the meaning of the value depends on
    // whether there is a formula. Each child is read to its own end element, so the end of c seen
    // here is this cell's.
    while (!x.atEnd()) {
        const auto tk = x.readNext();
        if (tk == QXmlStreamReader::EndElement && x.name() == u"c")
            break;
        if (tk != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"v") {
            parts.value = x.readElementText();
            parts.hasValue = true;
        } else if (x.name() == u"f") {
            readFormula(parts, r, c);
        } else if (x.name() == u"is") {
            parts.inlineText = readRichText(x, u"is");
            parts.hasInline = true;
        }
    }
    return parts;
}

// A formula element. The first cell of a shared formula gives its text, the
// others take it moved by their distance from that cell; a cell of a shared
// formula never given has none.
void SheetReader::readFormula(CellParts &parts, int r, int c)
{
    // Taken before readElementText, which moves the stream off the start element.
    const QXmlStreamAttributes fa = x.attributes();
    const QString si = av(fa, "si").toString();
    const bool isShared = av(fa, "t") == u"shared";
    parts.formula = x.readElementText();
    parts.hasFormula = true;
    if (isShared) {
        if (!parts.formula.isEmpty()) {
            // Kept as text with its place; the cells that share it follow later in the part.
            shared.insert(si, {parts.formula, r, c});
        } else if (shared.contains(si)) {
            const SharedFormula &m = shared.value(si);
            // For a formula "A2*2" first given in B2, cell B5 is 3 rows down and 0 columns across
            // and gets "A5*2".
            parts.formula = formula::offsetFormula(m.text, r - m.row, c - m.column);
        } else {
            // The cell then goes on as one without a formula, and setCellValue stores its saved
            // result as an ordinary value.
            parts.hasFormula = false;
        }
    }
}

// The cell's type and value from its type attribute t and what it held.
bool SheetReader::setCellValue(Cell *cell, const CellParts &parts, const QString &t, int xf, int r, int c)
{
    const QString &valueText = parts.value;
    const bool hasValue = parts.hasValue;
    // Tested before the type attribute, which for a formula describes the result and not the cell.
    if (parts.hasFormula && !parts.formula.isEmpty()) {
        cell->type = CellType::Formula;
        cell->text = parts.formula;
        bool ok = false;
        const double v = valueText.toDouble(&ok);
        // A text formula (t="str") carries its text as the result.
        cell->cachedIsText = hasValue && t == u"str";
        // Numeric results are kept, booleans among them as 0 or 1. An error result is not, so the
        // formula then counts as having no result and its number is 0.
        cell->hasCachedResult = cell->cachedIsText || (hasValue && ok && t != u"e");
        cell->number = cell->hasCachedResult && !cell->cachedIsText ? v : 0;
        // The text lives outside the cell, which keeps Cell small. styles and values may be copied
        // freely, but this entry only counts while both flags on the cell hold.
        if (cell->cachedIsText)
            sd.cachedTexts.insert(SheetData::cachedTextKey(r, c), valueText);
    } else if (t == u"s") {
        bool isIndex = false;
        const qlonglong idx = valueText.trimmed().toLongLong(&isIndex);
        // A cell of this type with no value at all is not an error; it stays empty and keeps its
        // style. A value that is no number, is negative or is past the last string refuses the
        // sheet.
        if (hasValue && (!isIndex || idx < 0 || quint64(idx) >= strings.size())) {
            // A cell that names no shared string: the text it meant is not guessed.
            *error = QStringLiteral("ячейка %1 ссылается на общую строку \"%2\", а в книге их %3")
                         .arg(cellName(r, c), valueText)
                         .arg(strings.size());
            return false;
        }
        if (hasValue) {
            // An empty string makes an empty cell, not a text cell of no length. The inline and
            // str cases below follow the same rule.
            cell->type = strings[size_t(idx)].isEmpty() ? CellType::Empty : CellType::Text;
            cell->text = strings[size_t(idx)];
        }
    } else if (t == u"inlineStr" || parts.hasInline) {
        cell->type = parts.inlineText.isEmpty() ? CellType::Empty : CellType::Text;
        cell->text = parts.inlineText;
    } else if (t == u"str") {
        cell->type = valueText.isEmpty() ? CellType::Empty : CellType::Text;
        cell->text = valueText;
    } else if (t == u"b") {
        if (hasValue) {
            cell->type = CellType::Boolean;
            cell->number = valueText.trimmed() == u"1" ? 1 : 0;
        }
    } else if (t == u"e") {
        cell->type = CellType::Error;
        cell->text = valueText;
    } else if (t == u"d") {
        const QDateTime dt = QDateTime::fromString(valueText, Qt::ISODate);
        // A date that does not parse leaves the cell without a value; the sheet is still read.
        if (dt.isValid()) {
            cell->type = CellType::Date;
            cell->number = dateTimeToSerial(dt);
        }
    } else if (hasValue) {
        bool ok = false;
        const double v = valueText.toDouble(&ok);
        if (ok) {
            // The file stores dates as plain numbers and only the format tells them apart: 45000
            // under "dd.mm.yyyy" is a Date, under "0.00" a Number. The lookup uses the file's
            // format index, not the model's style id, since interning may merge formats and
            // renumber them.
            const bool date = xf >= 0 && size_t(xf) < st.xfDate.size() && st.xfDate[size_t(xf)];
            cell->type = date ? CellType::Date : CellType::Number;
            cell->number = v;
        }
    }
    return true;
}

void SheetReader::readMargins(const QXmlStreamAttributes &a)
{
    PageSetup &p = sd.page;
    // A margin the element does not name keeps the PageSetup default.
    auto get = [&](const char *n, double &v) {
        if (ah(a, n))
            v = av(a, n).toDouble();
    };
    get("left", p.leftMargin);
    get("right", p.rightMargin);
    get("top", p.topMargin);
    get("bottom", p.bottomMargin);
    get("header", p.headerMargin);
    get("footer", p.footerMargin);
}

void SheetReader::readPageSetup(const QXmlStreamAttributes &a)
{
    PageSetup &p = sd.page;
    p.orientation = av(a, "orientation") == u"landscape" ? PageSetup::Orientation::Landscape
                                                         : PageSetup::Orientation::Portrait;
    if (ah(a, "paperSize"))
        p.paperSize = av(a, "paperSize").toInt();
    if (ah(a, "scale"))
        p.scale = av(a, "scale").toInt();
    // An absent count means one page, while an explicit 0 is kept as 0, which the format uses for
    // as many pages as needed. Both are read whether or not the sheet fits to pages; that switch
    // is fitToPage.
    p.fitWidth = ah(a, "fitToWidth") ? av(a, "fitToWidth").toInt() : 1;
    p.fitHeight = ah(a, "fitToHeight") ? av(a, "fitToHeight").toInt() : 1;
    p.acrossThenDown = av(a, "pageOrder") == u"overThenDown";
}

// The page breaks of a rowBreaks or colBreaks element, each kept as the
// first row or column of its new page.
void SheetReader::readBreaks(const QString &element)
{
    const bool rows = element == u"rowBreaks";
    while (!x.atEnd()) {
        const auto tk = x.readNext();
        if (tk == QXmlStreamReader::EndElement && x.name() == element)
            break;
        if (tk == QXmlStreamReader::StartElement && x.name() == u"brk") {
            const int id = av(x.attributes(), "id").toInt();
            // The file names the row or column before the break: id 10 is stored as 11. A break
            // after the last one has no page to start and is dropped, as is id 0.
            if (id >= 1 && id < (rows ? kMaxRows : kMaxColumns))
                (rows ? sd.page.rowBreaks : sd.page.columnBreaks).push_back(id + 1);
        }
    }
}

bool readSheet(const QByteArray &xml, SheetData &sd, const Styles &st, const std::vector<int> &xfToStyle,
               const std::vector<QString> &strings, qint64 &cellsLeft, QString *error)
{
    // A fresh reader for each part, so row numbers and shared formulas never carry over from
    // another sheet.
    return SheetReader(xml, sd, st, xfToStyle, strings, cellsLeft, error).read();
}

// Folder-relative target of a relationship, as a path inside the package.
QString resolveTarget(const QString &target)
{
    // Package paths have no leading slash: "/xl/worksheets/sheet1.xml" loses it, and
    // "worksheets/sheet1.xml" gets "xl/" in front. cleanPath resolves ".." steps, as names in the
    // archive are compared literally.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// "Лист1!$1:$3" or "'Мой лист'!$A:$B,'Мой лист'!$1:$3" -> rows 1..3
// The rows ("$1:$4") and columns ("$A:$B") of a print titles definition;
// 0 for a part the definition does not name.
void readPrintTitles(const QString &definition, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn)
{
    *firstRow = *lastRow = *firstColumn = *lastColumn = 0;
    // This also cuts a quoted sheet name that holds a comma, which does no harm: the first piece
    // has no colon and is skipped, and the second still ends in the range after its exclamation
    // mark.
    const QStringList parts = definition.split(u',');
    for (QString part : parts) {
        // The last one, since a quoted sheet name may hold an exclamation mark itself.
        const int bang = part.lastIndexOf(u'!');
        if (bang >= 0)
            part = part.mid(bang + 1);
        part.remove(u'$');
        const int colon = part.indexOf(u':');
        if (colon < 0)
            continue;
        bool ok1 = false, ok2 = false;
        // After the $ signs are gone, "1:3" parses as numbers on both sides and gives rows 1 to 3;
        // "A:B" does not and is tried as columns 1 to 2 below.
        const int a = part.left(colon).toInt(&ok1), b = part.mid(colon + 1).toInt(&ok2);
        if (ok1 && ok2) {
            // A range that starts below 1 or runs backwards is ignored, leaving the zeros or an
            // earlier range in place.
            if (a >= 1 && b >= a) {
                *firstRow = a;
                *lastRow = b;
            }
            continue;
        }
        const int c1 = columnNumber(part.left(colon)), c2 = columnNumber(part.mid(colon + 1));
        if (c1 >= 1 && c2 >= c1) {
            *firstColumn = c1;
            *lastColumn = c2;
        }
    }
}

} // namespace

Workbook::ReadLimits Workbook::readLimits()
{
    return limits();
}

void Workbook::setReadLimits(const ReadLimits &l)
{
    // The part cap is looked up for each part, while the cell cap is copied once, when the reading
    // of a book reaches its sheets.
    limits() = l;
}

// Reads the parts in the order they depend on each other: the sheet list and relationships, then
// formats and shared strings, then each sheet, which needs them all. Any failure leaves through
// `fail`, so the caller gets a whole book or none.
std::optional<Workbook> XlsxAccess::read(const QString &path, QString *error)
{
    // `error` may be null; inside this function reasons are gathered in local strings, so the
    // readers always have somewhere to write.
    auto fail = [&](const QString &why) -> std::optional<Workbook> {
        if (error)
            *error = QStringLiteral("Не удалось прочитать книгу \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    // Asked first so that a missing file gets its own message; a failed open below does not tell
    // the cases apart.
    if (!QFile::exists(path))
        return fail(QStringLiteral("файл не найден"));
    ZipArchive zip(path);
    if (!zip.isOpen())
        return fail(QStringLiteral("это не книга .xlsx"));
    const auto workbookXml = zip.read(QStringLiteral("xl/workbook.xml"));
    if (!workbookXml)
        return fail(zip.tooLarge().isEmpty() ? QStringLiteral("в файле нет описания книги")
                                             : partTooLargeText(zip.tooLarge()));

    // relationships: id -> part
    QHash<QString, QString> targets;
    // Not refused here when missing or broken: a sheet whose relationship is not found ends with
    // an empty part name and is refused when its turn comes.
    if (const auto rels = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader x(*rels);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                targets.insert(av(x.attributes(), "Id").toString(),
                               resolveTarget(av(x.attributes(), "Target").toString()));
    }

    struct SheetEntry { QString name; QString part; };
    std::vector<SheetEntry> entries;
    int activeTab = 0;
    QHash<int, QString> printTitles; // local sheet index -> definition
    {
        QXmlStreamReader x(*workbookXml);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"sheet") {
                QString rid;
                // The attribute that links a sheet to its part is normally r:id. The prefix is the
                // file's own choice, though, so an id under another prefix is taken when there is
                // none under r.
                for (const QXmlStreamAttribute &attr : a)
                    if (attr.name() == u"id" && attr.prefix() == u"r")
                        rid = attr.value().toString();
                if (rid.isEmpty())
                    for (const QXmlStreamAttribute &attr : a)
                        if (attr.name() == u"id")
                            rid = attr.value().toString();
                entries.push_back({av(a, "name").toString(), targets.value(rid)});
            } else if (x.name() == u"workbookView") {
                activeTab = av(a, "activeTab").toInt();
            } else if (x.name() == u"definedName" && av(a, "name") == u"_xlnm.Print_Titles") {
                // The number is the sheet's position in the list, matched against the loop index
                // below. The sheet's own sheetId is not used.
                const int local = av(a, "localSheetId").toInt();
                printTitles.insert(local, x.readElementText());
            }
        }
        if (x.hasError())
            return fail(ioerrors::xmlErrorText(x));
    }
    if (entries.empty())
        return fail(QStringLiteral("в книге нет листов"));

    // A part the package holds but that cannot be unpacked or parsed refuses
    // the book: its cells or formats are not guessed.
    QString damaged;
    // Hands a part to its reader and says whether reading may go on. A book without styles or
    // shared strings is a valid one, so a part that is simply absent is no failure.
    auto readPart = [&](const QString &part, const auto &read) {
        if (const auto xml = zip.read(part))
            return read(*xml, &damaged);
        if (zip.tooLarge().isEmpty() && zip.has(part)) {
            damaged = QStringLiteral("часть \"%1\" книги не распаковывается").arg(part);
            return false;
        }
        return true;  // none, or one too large (told below)
    };
    Styles styles;
    std::vector<QString> strings;
    if (!readPart(QStringLiteral("xl/styles.xml"),
                  [&](const QByteArray &xml, QString *e) { return readStyles(xml, styles, e); })
        || !readPart(QStringLiteral("xl/sharedStrings.xml"),
                     [&](const QByteArray &xml, QString *e) { return readSharedStrings(xml, strings, e); }))
        return fail(damaged);
    // Catches the relationships part as well, if that was the one refused above, because the
    // archive remembers the name.
    if (!zip.tooLarge().isEmpty())
        return fail(partTooLargeText(zip.tooLarge()));

    Workbook book;
    BookData &bd = data(book);
    // the first cell format is the style of cells that have none
    if (!styles.xfs.empty())
        bd.styles.setDefault(styles.xfs.front());
    std::vector<int> xfToStyle;
    xfToStyle.reserve(styles.xfs.size());
    // Equal formats of the file share one style id, so several entries may hold the same number.
    // The first format gets 0, having just been made the default.
    for (const CellStyle &s : styles.xfs)
        xfToStyle.push_back(bd.styles.intern(s));

    // One budget for all sheets; readSheet lowers it through its reference.
    qint64 cellsLeft = limits().cells;
    // The pointers stay valid while sheets are added, since the book holds each SheetData through
    // a unique_ptr.
    QHash<QString, SheetData *> readParts;  // a part is read once, however many sheets name it
    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry &e = entries[i];
        Sheet &sheet = book.addSheet(e.name);
        if (SheetData *same = readParts.value(e.part)) {
            qint64 cells = 0;
            // A copy takes as much memory as a sheet read anew, so its cells are charged again.
            // Otherwise a small file naming one large part many times would get past the cap.
            for (const RowData &rd : same->rows)
                cells += qint64(rd.cells.stored());
            cellsLeft -= cells;
            if (cellsLeft < 0)
                return fail(tooManyCellsText());
            // copyContentFrom overwrites the name, so the one this sheet was added under is saved
            // and put back.
            const QString name = sheet.d->name;
            sheet.d->copyContentFrom(*same);
            sheet.d->name = name;
        } else {
            // An empty part name means the sheet's relationship was not found; it is reported the
            // same way as a part missing from the package.
            const auto xml = e.part.isEmpty() ? std::nullopt : zip.read(e.part);
            if (!xml)
                return fail(zip.tooLarge().isEmpty() ? QStringLiteral("нет листа \"%1\"").arg(e.name)
                                                     : partTooLargeText(zip.tooLarge()));
            QString why;
            if (!readSheet(*xml, *sheet.d, styles, xfToStyle, strings, cellsLeft, &why))
                return fail(QStringLiteral("лист \"%1\": %2").arg(e.name, why));
            readParts.insert(e.part, sheet.d);
        }
        // Done after the content is in place, because copying a sheet replaces its whole page
        // setup.
        if (printTitles.contains(int(i))) {
            PageSetup &page = sheet.d->page;
            readPrintTitles(printTitles.value(int(i)), &page.titleFirstRow, &page.titleLastRow,
                            &page.titleFirstColumn, &page.titleLastColumn);
        }
    }
    // A stored tab outside the list is brought to the nearest sheet: 7 in a book of three gives 2.
    // The upper bound is never negative, as an empty list was refused above.
    book.setActiveSheet(std::clamp(activeTab, 0, int(entries.size()) - 1));
    return book;
}

} // namespace wb
