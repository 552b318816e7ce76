#pragma once
// Typing in the editable lookup combo boxes works like a search over the
// list: the text is completed to the first item that begins with it (the
// completed tail selected), Backspace takes back the last typed character,
// and a text that is not exactly an item is thrown away when the box loses
// the focus.

class QComboBox;

namespace core {

// From the box's text change: completes to the first item beginning with the
// text (letter case ignored) and selects the completed tail.
void CompleteComboText(QComboBox *combo);
// From a Backspace key press (no Shift/Ctrl/Alt), before the key acts:
// widens the selection one character to the left.
void BackspaceComboText(QComboBox *combo);
// From losing the focus (keyCode 0): selects the item whose text equals the
// box's text exactly, else empties the text unless keyCode is 8.
void MatchComboText(QComboBox *combo, int keyCode = 0);

// Who deals with the text when the box is left: the behaviour itself
// (MatchComboText), or the window that owns the box, which matches the text
// by its own rules (the row editor keeps a typed new product group).
enum class ComboLeave { Match, ByOwner };

// Installs the three on an editable combo box (text edits, Backspace, focus
// out), so a window need not wire the events itself; every window's lookup
// boxes type through it. The keys and the focus go to the combo box, which
// hands them to its line edit directly, so the behaviour watches the box
// itself. The behaviour object is a child of the combo box.
void installComboAutoComplete(QComboBox *combo, ComboLeave leave = ComboLeave::Match);

}  // namespace core
