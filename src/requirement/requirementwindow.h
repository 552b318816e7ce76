#pragma once
// The menu-requirement window's state and commands, without widgets: the
// working copy of one day menu's menu-requirement, its views and filters,
// the product list with its shortage colours, the quantity grid, the
// information panel of the chosen cell, and the commands that save,
// approve, post, rebuild and close. The window (frmhpos.h) shows what this
// holds and forwards the user's actions; tests drive it directly.
//
// Questions and messages go through the prompt service. Saving and posting
// run in their own transactions (workingcopy.h, posting.h); a failure is
// reported and leaves the window open with its changes.

#include "core/options.h"
#include "requirement/requirementgrid.h"
#include "requirement/substitution.h"
#include "core/codes.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace dao { class Database; }

namespace requirement {

// What the window reaches outside the module through; empty hooks do nothing.
struct RequirementWindowHooks {
    // Shows an expense document made by a posting of the day menu's
    // menu-requirement, for the user to approve (modal).
    std::function<void(int documentId, int dayMenuId)> showExpenseDocument;
    // Brings the journal of menu-requirements forward, standing on the
    // given menu-requirement (the one just posted).
    std::function<void(int requirementId)> openJournal;
};
RequirementWindowHooks &requirementWindowHooks();


// The printed forms of a menu-requirement.
enum class PrintForm {
    None,
    Standard,   // the standard form ("Меню-требование №299-мех")
    Cook,       // the cook's form
    Form299,    // form No. 299
    Okud0504202,
};

class RequirementWindowController {
public:
    struct Ids {
        int dayMenuId = 0;
        int workId = 0;
        int requirementId = 0;     // the saved menu-requirement the copy came from; 0 none
        bool recalculated = false; // the copy was calculated afresh and is not saved
    };
    struct Entry {
        QString text;
        int data = 0;
    };
    enum class Colour { None, Red, Magenta };
    struct Product {
        int productId = 0;
        QString name;
        std::optional<double> left;  // stock left after the requirement; none without a rounding rule
        Colour colour = Colour::None;
    };
    struct InfoPanel {
        QString groupCaption = QStringLiteral("Прием пищи:");
        QString product = QStringLiteral("-");
        QString group = QStringLiteral("-");
        QString dish = QStringLiteral("-");
        QString output = QStringLiteral("-");
        QString consumerType = QStringLiteral("-");
        QString consumers = QStringLiteral("0");
        QString stock = QStringLiteral("0");
        QString need = QStringLiteral("0");
    };
    // The line of the working copy behind a grid cell, for the row editor.
    struct CellEdit {
        int kind = 0;            // 45 the dish line, 46 the product line
        int consumerTypeId = 0;  // -1 every type (dish line), 0 every type (product line)
        int cardId = 0;
        int mealId = 0;
        int productId = 0;
        int portions = 0;
    };
    // What a command asks of the window afterwards.
    struct Outcome {
        bool close = false;        // the window closes (its working copy is dealt with)
        bool openJournal = false;  // then the journal of menu-requirements comes forward
    };

    RequirementWindowController(dao::Database &db, const Ids &ids, const core::ProgramOptions &options,
                                const QDate &today = QDate::currentDate());

    // Loading: caption, lists, the remembered choices, the working copy's
    // storage, the stock of every product and the first grid.
    void load();
    // Activation: the stock of every product of the copy on the day menu's
    // date, then the product list and the grid again.
    void activate();

    // Ids and caption.
    int dayMenuId() const { return m_ids.dayMenuId; }
    int workId() const { return m_ids.workId; }
    int requirementId() const { return m_ids.requirementId; }
    int grouping() const { return m_grouping; }
    QString caption() const;  // ends with "*" while there are unsaved changes
    // Called when the caption changes while a command runs (the "*" taken
    // off before "Выполнить расход?" is asked, put back when nothing was saved).
    std::function<void()> captionChanged;
    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    // Selection lists and their choices (index -1: none).
    const QList<Entry> &views() const { return m_views; }
    int viewIndex() const { return m_viewIndex; }
    void chooseView(int index);
    static QStringList modeNames();  // "Брутто", "Нетто", "Брутто/Нетто"
    int modeIndex() const { return m_modeIndex; }
    void chooseMode(int index);
    static QStringList filterNames();  // "Все", "Недостаток", "В достатке"
    int filterIndex() const { return m_filterIndex; }
    void chooseFilter(int index);
    const QList<Entry> &storages() const { return m_storages; }
    int storageIndex() const { return m_storageIndex; }
    int storageId() const;
    void chooseStorage(int index);
    bool allDishes() const { return m_allDishes; }
    void setAllDishes(bool on);

    // The product list.
    const QList<Product> &products() const { return m_products; }
    int selectedProduct() const { return m_selected; }
    QString productName() const { return m_productName; }
    void chooseProduct(int index);       // a click on an entry
    void productKey(int step);           // Down (+1) or Up (-1) in the list

    // What the window shows.
    bool listVisible() const { return m_listVisible; }
    bool panelVisible() const { return m_panelVisible; }
    bool filtersVisible() const { return m_filtersVisible; }
    bool checkVisible() const { return m_checkVisible; }
    bool replaceEnabled() const { return m_replaceEnabled; }
    bool gridVisible() const { return m_gridVisible; }
    const RequirementGrid &grid() const { return m_grid; }
    QString totalText() const { return m_totalText; }
    const InfoPanel &info() const { return m_info; }
    // The extra column width of the window's width now: the grid's columns
    // take it at once, not only at the next refresh. True when it changed.
    bool setExtraWidth(double twips);

    // The refresh: the grid of the chosen view, the panel reset, the total.
    void ref();
    // The information panel of a grid cell.
    void клик1(int row, int column);

    // A double click (or Enter) on a cell: the line to edit, none for a
    // header, caption, total or empty cell. afterCellEdit follows in every
    // case, telling whether an editor was shown and whether it changed the copy.
    std::optional<CellEdit> cellEdit(int row, int column);
    void afterCellEdit(const std::optional<CellEdit> &edit, bool changed);

    // "Заменить": the substitution context of the panel's cell; none when no
    // dish cell is chosen or a name of the panel matches no row.
    std::optional<SubstitutionContext> replaceContext(int column) const;
    void afterReplace(bool changed, int substituteId);

    // Commands.
    Outcome keySav();            // the toolbar's save
    void keyOtm();               // the toolbar's rebuild from the day menu
    [[nodiscard]] Outcome saveAndClose();      // "Сохранить и закрыть"
    // Closing: false keeps the window open (a posting asked for was declined,
    // or a save failed); true when the window may close. While the window's
    // own posting runs (its expense window open), or once the window is to
    // close without questions, it closes asking nothing and keeps nothing.
    bool close();
    // True while this window's posting runs.
    bool postingRunning() const { return m_posting; }
    // The next close() asks nothing and keeps nothing: a re-posting closes
    // the menu-requirement windows so, each by its own controller.
    void setClosingWithoutQuestions(bool on) { m_quietClose = on; }
    // The log line of a toolbar or print-menu click.
    void logButton(const QString &caption) const;
    // The form the print dispatch prints (paramm 1: the cook's form).
    PrintForm printForm(int paramm);
    // Checks the day menu has consumers before a menu document print.
    bool checkMenuPrint();

private:
    void fillViews();
    void fillStorages();
    void readCaption();
    void setModifiedShown(bool on);  // and the window's caption with it
    void recomputeStock();
    void productFilterChanged();  // the product list rebuilt, the product chosen again, the grid
    void fillProductList();
    void takeListProduct();
    void readGrouping();
    double totalValue() const;
    [[nodiscard]] bool save(bool approve, bool updateDayMenuStatus);
    [[nodiscard]] bool post();
    int savedStatus() const;
    QString unitName(const QString &productName) const;
    int digitsOf(const QString &productName) const;
    QString stockText(const QString &productName, int row, bool withGrams) const;

    dao::Database &m_db;
    Ids m_ids;
    core::ProgramOptions m_options;
    QDate m_today;
    QString m_captionBase;
    bool m_modified = false;
    bool m_closingByCommand = false;
    bool m_closed = false;
    bool m_posting = false;     // this window's posting runs
    bool m_quietClose = false;  // close without questions (setClosingWithoutQuestions)
    bool m_refreshing = false;
    int m_grouping = core::grouping::ByMeals;
    int m_excludedExpense = -1;

    QList<Entry> m_views;
    int m_viewIndex = -1;
    int m_modeIndex = -1;
    int m_filterIndex = -1;
    int m_productFilter = 0;
    QList<Entry> m_storages;
    int m_storageIndex = -1;
    bool m_allDishes = false;

    QList<Product> m_products;
    int m_selected = -1;
    QString m_productName;
    int m_reselectProductId = 0;

    bool m_listVisible = false;
    bool m_panelVisible = false;
    bool m_filtersVisible = false;
    bool m_checkVisible = false;
    bool m_replaceEnabled = false;
    bool m_gridVisible = false;
    RequirementGrid m_grid;
    double m_extraWidth = 0;
    QString m_totalText = QStringLiteral("0");
    InfoPanel m_info;
    int m_row = 0, m_column = 0;
};

}  // namespace requirement
