#pragma once
// One field of a data-driven editor: what its label says, how wide its
// control is, which control shows it, which column of the row it shows and
// stores, its typing limit or lookup list, whether it is required (and
// unique), whether it is locked, how its text is read as a number, the
// name the editor reaches it by, and whether a blank shows as 0.
// The row editor, the document header and the card editors build their
// fields from lists of these.

#include <QtCore/QList>
#include <QtCore/QString>

namespace editor {

// The control a field is shown with.
namespace control {
inline constexpr int Text = 0;          // single-line text box
inline constexpr int Lookup = 1;        // combo box over a lookup list; the column holds the item's id
inline constexpr int Check = 2;         // check box
inline constexpr int Date = 3;          // date picker, dd.MM.yyyy
inline constexpr int Memo = 4;          // multi-line text box, two rows high
inline constexpr int LabelOnly = 5;     // no control: the label alone
inline constexpr int Time = 6;          // time picker
inline constexpr int Suggest = 7;       // combo box whose column holds the text itself
inline constexpr int SpinNumber = 8;    // locked number box with up-down buttons
inline constexpr int Header = 10;       // bold section heading, no control
inline constexpr int Option = 11;       // option button
}  // namespace control

// RequiredRule values.
namespace required {
inline constexpr int Optional = 0;
inline constexpr int Required = 1;
inline constexpr int Unique = 2;  // required and unique within the table
}  // namespace required

// NumberKind values.
namespace number {
inline constexpr int Text = 0;
inline constexpr int Whole = 1;
inline constexpr int Decimal = 2;  // typed with a decimal comma, never negative
inline constexpr int TimeOfDay = 3;
}  // namespace number

struct FieldDescriptor {
    QString caption;
    int widthUnits = 2;       // multiples of the kind's width unit; 0 where unused
    int controlKind = control::Text;
    QString column;           // empty: shown only, never stored; "$name": the vitamin of that short name
    int maxLengthOrList = 0;  // text kinds: most characters (0 no limit); combos: the lookup list code
    int requiredRule = required::Optional;
    int readOnly = 0;         // 1: the control shows its value but cannot change it
    int numberKind = number::Text;
    // The field's name, unique within its field set: the row editor's sets
    // name every field (its column where it has one of its own) and reach
    // it by that name; other editors may leave it empty.
    QString name = {};
    // A new row starts it at 0 and a blank stored value shows as 0 (the
    // composition and losses of a technological card).
    bool zeroWhenBlank = false;
    // Its text names the row in the editor's caption.
    bool namesRow = false;

    bool isVitamin() const { return column.startsWith(QLatin1Char('$')); }
    QString vitaminShortName() const { return column.mid(1); }
    bool isCombo() const { return controlKind == control::Lookup || controlKind == control::Suggest; }
    bool operator==(const FieldDescriptor &) const = default;
};

using FieldDescriptors = QList<FieldDescriptor>;

}  // namespace editor
