#pragma once
// State of the plan-menu window without the window: the chosen plan-menu
// and consumer type (remembered under "DG6" and "DG_TIP6"), the view (table
// or tablet), activation with the check that a plan-menu with days exists,
// the edit lock and the hooks. It owns the parts that do the rest:
//   PlanTableController  (planmenutable.h)  the days and dish lists and their commands;
//   PlanTabletController (planmenutablet.h) the tablet, its current cell and indicator panel;
//   PlanTotals           (plantotals.h)     the totals panel of the table view;
//   PlanMenuCommands     (plancommands.h)   the toolbar's commands, dispatched to the view shown.
// The window (frmPM) shows their models and forwards the user's actions to them.
//
// Everything the commands open (the row editor, the choice of a target
// plan-menu and day, other windows) goes through hooks, so tests drive the
// commands with their own answers.

#include "core/lookuplists.h"
#include "editor/editorcontext.h"
#include "planmenu/dishpicker.h"
#include "planmenu/plancommands.h"
#include "planmenu/planmenutable.h"
#include "planmenu/planmenutablet.h"
#include "planmenu/plantotals.h"
#include "planmodel/plantools.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

namespace core { struct WindowRequest; }
namespace dao { class Database; }

namespace planmenu {

inline const QString PlanLockMessage = QStringLiteral(
    "Извините, но план-меню запрещено редактировать. Для того чтобы разрешить редактирование план-меню, выполните "
    "команду \"Сервис - Параметры\" и снимите галочку \"Запретить изменения в план-меню\".");

// Enabled and shown states of the toolbar for the current view and lock.
struct PlanToolbarState {
    bool tablet = false;
    bool mapEnabled = false;      // keyMap: only for plan-menus by meals
    bool editing = true;          // keyAdd, keyEdit, keyCopy, keyCopy1, keyDel, keyDelAll, keyUp, keyDown, keyCut
    bool findEnabled = false;     // keyFind: a dish is selected
    bool pasteEnabled = false;    // keyPaste: a tablet cell was cut or copied
    QString addTip, editTip;
};

// The numeric value of "0" followed by a stored text: "-1", "" and "abc" give 0.
int storedIndex(const QString &text);

class PlanMenuController : public QObject {
    Q_OBJECT
public:
    explicit PlanMenuController(dao::Database *db, QObject *parent = nullptr);
    ~PlanMenuController() override;

    dao::Database *database() const { return m_db; }

    // The parts.
    PlanTableController *table() const { return m_table; }
    PlanTabletController *tablet() const { return m_tabletPart; }
    PlanTotals *totals() const { return m_totals; }
    PlanMenuCommands *commands() const { return m_commands; }

    // Hooks. The row editor hands back whether the row was saved and the
    // saved row's id.
    using RowEditorHook = std::function<editor::EditorResult(const editor::EditorContext &context)>;
    // A choice from a list (the target plan-menu, the target day): the item
    // data of the chosen entry, none on Cancel, -1 when nothing was chosen.
    using ChoiceHook = std::function<std::optional<int>(const QString &title, const QString &label,
                                                        const QList<core::ComboItem> &items, int preselected)>;
    using OpenWindowHook = std::function<void(const core::WindowRequest &request)>;
    // The dish picker of a tablet cell: what it saved, none when cancelled.
    struct PickerOutcome {
        int planRowId = 0, cardId = 0, dayId = 0, mealId = 0;
    };
    using DishPickerHook = std::function<std::optional<PickerOutcome>(const PickerContext &context)>;
    struct Hooks {
        RowEditorHook rowEditor;
        ChoiceHook chooser;
        ChoiceHook dayChooser;
        OpenWindowHook openWindow;
        DishPickerHook picker;
        std::function<bool(int)> references;
    };
    const Hooks &hooks() const { return m_hooks; }
    void setDishPicker(DishPickerHook hook) { m_hooks.picker = std::move(hook); }
    void setRowEditor(RowEditorHook hook) { m_hooks.rowEditor = std::move(hook); }
    // The one hook for both prompts of the day copy (by default the
    // report-parameter dialog: the plan-menu in its picker mode, the day in
    // its plan-day mode).
    void setChooser(ChoiceHook hook)
    {
        m_hooks.chooser = std::move(hook);
        m_hooks.dayChooser = {};
    }
    void setWindowOpener(OpenWindowHook hook) { m_hooks.openWindow = std::move(hook); }
    // Whether the reference books a plan-menu row needs hold rows (asks to open an empty one).
    void setReferenceCheck(std::function<bool(int kind)> hook) { m_hooks.references = std::move(hook); }

    // Lifecycle.
    void load();
    void activate();
    void deactivate();
    void unload();

    QString caption() const;
    bool tabletView() const { return m_tablet; }
    void setTabletView(bool tablet);  // keyTable / keyMap
    bool editLocked() const;
    bool lockRefuses() const;  // shows the lock message when locked
    PlanToolbarState toolbarState() const;

    // The plan-menu choice.
    const QList<core::ComboItem> &menuTypes() const { return m_menuTypes; }
    int menuIndex() const { return m_menuIndex; }
    void chooseMenuIndex(int index);
    int planMenuId() const;
    int grouping() const { return m_grouping; }
    void refreshGrouping();  // read again from the chosen plan-menu
    void ensureMenuTypeAndDays();

    // The consumer-type choice of the tablet view.
    const QList<core::ComboItem> &consumerTypes() const { return m_consumerTypes; }
    int consumerIndex() const { return m_consumerIndex; }
    void chooseConsumerIndex(int index);
    int consumerTypeId() const;

    // Repeat check on adding a dish ("PMPB").
    bool repeatCheck() const { return m_repeatCheck; }
    void setRepeatCheck(bool on) { m_repeatCheck = on; }

    // The cost and vitamin choices ("Рассчитать стоимость", "Рассчитать
    // витамины"): one pair for the indicator panel of the tablet and the
    // totals panel of the table.
    void setPanelOptions(bool costs, bool vitamins);
    bool panelCosts() const { return m_panelCosts; }
    bool panelVitamins() const { return m_panelVitamins; }

    // What the parts share: the status line, the caption and the windows
    // they open.
    void status(const QString &text);
    // The caption again, after a change of what it names.
    void captionMayChange();
    void openKind(int kind);
    void openCardEditor(int cardId);

signals:
    void statusText(const QString &text);
    void captionChanged(const QString &caption);
    void viewChanged();

private:
    void loadMenuTypes();
    void applyMenuChoice();
    void loadConsumerTypes();

    dao::Database *m_db;
    QList<core::ComboItem> m_menuTypes;
    QList<core::ComboItem> m_consumerTypes;
    bool m_panelCosts = false;
    bool m_panelVitamins = false;
    int m_menuIndex = -1;
    int m_consumerIndex = -1;
    int m_grouping = GroupedByMeals;
    bool m_tablet = true;
    bool m_firstActivation = true;
    bool m_ensuring = false;
    bool m_activating = false;
    bool m_repeatCheck = true;
    Hooks m_hooks;
    PlanTableController *m_table = nullptr;
    PlanTabletController *m_tabletPart = nullptr;
    PlanTotals *m_totals = nullptr;
    PlanMenuCommands *m_commands = nullptr;
};

}  // namespace planmenu
