#pragma once
// The toolbar of the list window: its buttons in order and the items of the
// print drop-down, and what a kind sets when its window opens (which
// buttons show, their tooltips, the print items shown, where the filter
// frame lies and how wide the filter combo box is, and the window's height),
// which each kind's policy holds (lists/listkind.h). Pure data; the window
// applies it.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace lists {

enum class ButtonStyle { Button, Separator, Placeholder, DropDown };

struct ToolbarButtonSpec {
    QString key;
    ButtonStyle style = ButtonStyle::Button;
    QString caption;  // the initial tooltip; the action log quotes it
    int width = 0;    // placeholders: width in twips
};

// The 43 buttons in toolbar order (index + 1 is the button's number).
const QList<ToolbarButtonSpec> &toolbarButtons();
const ToolbarButtonSpec *findToolbarButton(const QString &key);

struct PrintMenuItem {
    QString key;   // empty for the separator line
    QString text;
};
// The drop-down menu of PrintV, in order.
const QList<PrintMenuItem> &printMenuItems();

struct KindToolbar {
    QStringList shownKeys;               // in toolbar order, separators and placeholders included
    QHash<QString, QString> tooltips;    // tooltips that replace the initial ones
    QStringList printMenuKeys;           // PrintV items shown
    bool filterFrameVisible = true;
    int frameLeft = 2250;                // twips
    int frameWidth = 5880;
    int comboWidth = 2985;
    int windowHeight = 0;                // twips; 0 keeps the height the window opens with
    int sepAllWidth = 0;                 // width of the placeholder keySepAll (kind 8: 3050)

    bool shows(const QString &key) const { return shownKeys.contains(key); }
    QString tooltip(const QString &key) const;
};

}  // namespace lists
