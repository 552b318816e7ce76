#pragma once
// The print settings of menu-requirements ("Параметры печати
// меню-требования"), without widgets: five switches and three font sizes
// kept per user in the section "User", read by the prints each time.
// With form OKUD 0504202 chosen (INF.schab 2) only the first switch and the
// sizes are offered.

#include <QtCore/QString>

namespace requirement {

class PrintSettings {
public:
    enum Switch {
        DuplicateHeader = 0,  // "Dub"
        ProductNames = 1,     // "ProdMT"
        GroupByDish = 2,      // "GroupMT"
        MinimiseColumns = 3,  // "MinGr"
        SortByCode = 4,       // "SortShif"
    };
    static constexpr int SwitchCount = 5;
    static constexpr int SizeCount = 3;  // "Schrif", "Schrif1", "Schrif2"

    // Reads the stored settings for the form chosen (INF.schab).
    explicit PrintSettings(int requirementForm);

    bool shortLayout() const { return m_short; }
    bool visible(int s) const { return m_visible[s]; }
    bool enabled(int s) const { return m_enabled[s]; }
    bool checked(int s) const { return m_checked[s]; }
    // A click or a change of a switch (the product-names rule follows).
    void setChecked(int s, bool on);

    QString size(int i) const { return m_sizes[i]; }
    // The arrows: half a point down to "3" or up to "25".
    void stepDown(int i);
    void stepUp(int i);

    // OK: stores every switch ("1" / "0") and every size as shown.
    void save() const;

    static QString switchCaption(int s);
    static QString sizeCaption(int i);

private:
    void applyRule();

    bool m_short = false;
    bool m_visible[SwitchCount] = {true, true, true, true, true};
    bool m_enabled[SwitchCount] = {true, true, true, true, true};
    bool m_checked[SwitchCount] = {true, false, false, false, false};
    QString m_sizes[SizeCount];
};

}  // namespace requirement
