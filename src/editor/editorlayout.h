#pragma once
// Where the row editor puts its fields: one label and at most one control
// per field, in rows of 360 twips, wrapping into a second column after the
// first column's 19th row; the frame, form and buttons sized to what was
// placed, and the tab order of the controls and buttons. All lengths are
// twips (15 to a pixel on a 96 dpi screen).

#include "editor/fielddescriptor.h"

#include <QtCore/QList>
#include <QtCore/QRect>

#include <functional>

namespace editor {

struct FieldPlacement {
    int row = 0;               // row within its column
    int column = 0;            // 0 or 1
    bool hasControl = false;
    QRect control;
    bool hasSpin = false;      // the up-down buttons of a number box
    QRect spin;
    bool hasLabel = false;
    QRect label;
    bool heading = false;      // bold and left-aligned
};

// Focus-chain members after the fields.
inline constexpr int OkButton = -1;
inline constexpr int CancelButton = -2;
inline constexpr int HelpButton = -3;

struct EditorLayout {
    int labelWidth = 2500;
    int widthUnit = 2200;
    QList<FieldPlacement> fields;
    QRect frame;               // holds every field; tall enough for both columns
    int formWidth = 0;
    int formHeight = 0;
    int buttonsTop = 0;
    int columns = 1;
    // The focus order: field indexes, then OkButton, CancelButton, HelpButton
    // where the tab positions leave them.
    QList<int> tabOrder;
};

// Width of a caption in the form's font, in twips.
using TextWidth = std::function<int(const QString &caption)>;

// Label width and width unit of a kind.
int labelWidthOf(int kind);
int widthUnitOf(int kind);

// The layout of a kind's fields. The check boxes of the print options
// (kinds 39 and 58) carry their captions themselves and get no label.
EditorLayout layoutFields(int kind, const FieldDescriptors &fields, const TextWidth &textWidth);

}  // namespace editor
