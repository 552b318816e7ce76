#include "editor/editorlayout.h"

#include "core/catalogue.h"

#include <algorithm>

namespace editor {

namespace kind = core::kind;

namespace {

constexpr int RowPitch = 360;
constexpr int ColumnPitch = 6500;
constexpr int ControlHeight = 315;
constexpr int MemoHeight = 675;
constexpr int SpinWidth = 255;
constexpr int CheckWidth = 495;
constexpr int PrintCheckWidth = 5800;
constexpr int SmallHeight = 255;
constexpr int OptionWidth = 1695;
constexpr int LabelGap = 225;       // between a label's right edge and its control
constexpr int WrapSlack = 30;       // the label's own wrapping is a little wider than the measured words
constexpr int MaxLabelWidth = 6000;
constexpr int OneLineLabelWidth = 4200;  // the widest label column that keeps every caption on one line
constexpr int CheckIndicator = 600;  // a check box's box and the gap before its caption
constexpr int SearchBoxLeft = 700;
constexpr int SearchBoxWidth = 6300;
constexpr int SearchCaptionGap = 75;  // between the search caption and its box

bool isPrintOptions(int kind) { return kind == kind::PrintOptions || kind == kind::CardPrintOptions; }

bool makesControl(int controlKind)
{
    switch (controlKind) {
    case control::Text: case control::Lookup: case control::Check: case control::Date: case control::Memo:
    case control::Time: case control::Suggest: case control::SpinNumber: case control::Option:
        return true;
    default:
        return false;
    }
}

// Tab positions as the window system gives them: a control put at position p
// moves there and the controls from p on move one place later.
void setTabIndex(QList<int> &chain, int member, int position)
{
    chain.removeAll(member);
    chain.insert(std::clamp(position, 0, int(chain.size())), member);
}

// Whether a caption wrapped at its spaces takes at most `lines` lines of
// `width`; a word wider than the line never fits.
bool fitsInLines(const QString &caption, int width, int lines, const TextWidth &textWidth)
{
    int used = 0;
    QString line;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (textWidth(word) > width)
            return false;
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && textWidth(longer) <= width) {
            line = longer;
            continue;
        }
        line = word;
        if (++used > lines)
            return false;
    }
    return true;
}

// The label column: as the kind has it, or wider where a caption would not
// read on one line and the column can grow to hold every caption on one
// line ("Типы довольствующихся" over "Выход основного блюда, г", whose two
// lines each would crowd the rows beside them); else wider where a caption
// would not read whole on the two lines a label has.
int labelColumnWidth(int kind, const FieldDescriptors &fields, const TextWidth &textWidth)
{
    int width = labelWidthOf(kind);
    if (!textWidth || isPrintOptions(kind))
        return width;
    int oneLine = width;
    for (const FieldDescriptor &d : fields)
        if (d.controlKind != control::Header)
            while (oneLine <= OneLineLabelWidth && textWidth(d.caption) > oneLine - LabelGap)
                oneLine += 150;
    if (oneLine <= OneLineLabelWidth)
        return oneLine;
    for (const FieldDescriptor &d : fields) {
        if (d.controlKind == control::Header)
            continue;
        while (width < MaxLabelWidth && !fitsInLines(d.caption, width - LabelGap - WrapSlack, 2, textWidth))
            width += 150;
    }
    return width;
}

}  // namespace

int labelWidthOf(int kind)
{
    if (kind == kind::Organisation || kind == kind::RequirementDishLines || kind == kind::RequirementProductLines)
        return 1500;
    if (isPrintOptions(kind))
        return 150;
    return 2500;
}

int widthUnitOf(int kind)
{
    if (kind == kind::RequirementDishLines || kind == kind::RequirementProductLines || kind == kind::RecipeCollections)
        return 1800;
    if (isPrintOptions(kind))
        return 2800;
    return 2200;
}

EditorLayout layoutFields(int kind, const FieldDescriptors &fields, const TextWidth &textWidth)
{
    EditorLayout out;
    const int L = labelColumnWidth(kind, fields, textWidth);
    const int U = widthUnitOf(kind);
    // A wider label column moves the second column over by as much.
    const int columnPitch = ColumnPitch + L - labelWidthOf(kind);
    int rightmost = 0;  // the right edge of a caption grown past the frame
    out.labelWidth = L;
    out.widthUnit = U;
    const int n = int(fields.size());
    const int last = n - 1;
    int r = -1, c = 0, t = -1, R = 0;
    int deepest = 0;  // the lowest row used in either column
    QList<int> chain{OkButton, CancelButton, HelpButton};

    for (int i = 0; i < n; ++i) {
        const FieldDescriptor &d = fields.at(i);
        FieldPlacement p;
        // A heading and the fields under it stay together: a group that would
        // run past the first column's last row starts the second column
        // (the accountant's "Отчество" is not left without "Бухгалтер:").
        if (d.controlKind == control::Header && c == 0 && r >= 0) {
            int rows = 0;
            for (int j = i; j < n && (j == i || fields.at(j).controlKind != control::Header); ++j)
                rows += fields.at(j).controlKind == control::Memo ? 2 : 1;
            if (r + rows > 18 && rows <= 19) {
                R = r;
                r = -1;
                c = 1;
            }
        }
        ++r;
        const int x = c * columnPitch + L;
        const int top = r * RowPitch + 240;
        const int width = d.widthUnits * U;
        if (makesControl(d.controlKind)) {
            p.hasControl = true;
            chain.append(i);
            if (d.controlKind == control::Option) {
                setTabIndex(chain, i, i);
            } else {
                ++t;
                setTabIndex(chain, i, t);
            }
            switch (d.controlKind) {
            case control::Text:
                p.control = QRect(x, top, kind == kind::RecipeCollections ? width - 50 : width, ControlHeight);
                break;
            case control::Memo:
                p.control = QRect(x, top, width, MemoHeight);
                break;
            case control::SpinNumber:
                p.control = QRect(x, top, width - SpinWidth, ControlHeight);
                p.hasSpin = true;
                p.spin = QRect(x + width - SpinWidth, top, SpinWidth, ControlHeight);
                break;
            case control::Check:
                // The print options' check boxes carry their captions: as wide as the caption needs.
                p.control = QRect(x, r * RowPitch + 320,
                                  isPrintOptions(kind) ? std::max(PrintCheckWidth, textWidth ? textWidth(d.caption) + CheckIndicator : 0)
                                                       : CheckWidth,
                                  SmallHeight);
                break;
            case control::Option:
                p.control = QRect(x, r * RowPitch + 320, OptionWidth, SmallHeight);
                break;
            default:  // combos, date and time pickers
                p.control = QRect(x, top, width, ControlHeight);
                break;
            }
        }
        if (d.controlKind == control::Memo)
            ++r;  // a memo takes two rows
        p.row = r;
        p.column = c;
        const bool heading = d.controlKind == control::Header;
        if (!isPrintOptions(kind) || heading) {
            p.hasLabel = true;
            p.heading = heading;
            int left = c * columnPitch + 120;
            // A card's losses and tasting headings stand further in.
            if (kind == kind::TechCards && (d.name == u"lossesHeader" || d.name == u"tasteHeader"))
                left = c * columnPitch + 550;
            int labelWidth = heading ? 2 * U + L : L - LabelGap;
            // A heading reads on one line, however long.
            if (heading && textWidth && textWidth(d.caption) + WrapSlack > labelWidth) {
                labelWidth = textWidth(d.caption) + WrapSlack;
                rightmost = std::max(rightmost, left + labelWidth);
            }
            p.label = QRect(left, r * RowPitch + 340, labelWidth, SmallHeight);
            // A caption wider than its label is raised and given two lines.
            if (!heading && textWidth && textWidth(d.caption) > labelWidth)
                p.label = QRect(left, r * RowPitch + 340 - 120, labelWidth, 435);
        }
        deepest = std::max(deepest, r);
        if (p.hasControl && isPrintOptions(kind))
            rightmost = std::max(rightmost, p.control.x() + p.control.width());
        out.fields.append(p);
        if (r > 17 && c == 0) {
            R = r;
            if (r != last) {
                r = -1;
                c = 1;
            }
        }
    }
    if (R == 0)
        R = r;
    // The search dialog: its search box runs across the form from 700, and
    // its caption, right-aligned, ends just left of the box (a label of the
    // usual width moved to -1650, of which the frame shows what lies in it).
    // A font in which the caption is wider moves the box's left edge over
    // by as much, its right edge staying.
    const auto box = std::find_if(fields.begin(), fields.end(),
                                  [](const FieldDescriptor &d) { return d.name == QLatin1String("text"); });
    const qsizetype at = box - fields.begin();
    if (kind == kind::Search && box != fields.end() && out.fields.at(at).hasControl && out.fields.at(at).hasLabel) {
        FieldPlacement &find = out.fields[at];
        const int caption = textWidth ? textWidth(box->caption) + 2 * WrapSlack : 0;
        const int left = std::max(SearchBoxLeft, caption + SearchCaptionGap);
        find.control = QRect(left, 250, SearchBoxLeft + SearchBoxWidth - left, ControlHeight);
        find.label.setLeft(0);
        find.label.setRight(left - SearchCaptionGap - 1);
    }
    // The frame covers the deeper column too, so a long second column is not
    // cut off; the dialog scrolls when the frame is taller than the screen.
    R = std::max(R, deepest);
    setTabIndex(chain, OkButton, n);
    setTabIndex(chain, CancelButton, n + 1);
    setTabIndex(chain, HelpButton, n + 2);
    out.tabOrder = chain;
    out.columns = c + 1;
    int frameWidth = kind == kind::RecipeCollections ? 2 * U + L + c * 3300 : 2 * U + L + 240 + c * columnPitch;
    frameWidth = std::max(frameWidth, rightmost + 120);
    out.frame = QRect(0, 0, frameWidth, (R + 1) * RowPitch + 240 + 100);
    out.formWidth = out.frame.width() + 90;
    out.formHeight = out.frame.height() + 360 + 500 + 50;
    out.buttonsTop = out.frame.height() + 100;
    return out;
}

}  // namespace editor
