#pragma once
// The card-mapping dialog "Параметры импорта" (`ImpCar`): before a card of a
// collection file is imported into the dishes list, the user confirms its
// name, number and recipe number, chooses the recipe collection, dish
// category and kind of treatment it goes into (an existing one, or a new one
// named as the file names it), and, for each consumer type of the database,
// the file's consumer type whose outputs the dish takes.
//
// `CardMapping` holds the dialog's state and its checks without widgets;
// `ImpCar` shows it.

#include "import/collectioncards.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace import {

// An entry of a choice list: an existing row (its id), a new row named by
// the text (id 0), or no choice (id -1).
struct MappingChoice {
    QString text;
    qlonglong id = 0;
};

// One consumer type of the file with the outputs the card gives it.
struct FileConsumerOutputs {
    QString shortName;
    int output1 = 0, output2 = 0, output3 = 0;
};

// What the opener gives the dialog.
struct CardMappingInput {
    QString cardName, cardNumber, recipeNumber;
    QList<MappingChoice> collections, categories, treatments;
    int collection = -1, category = -1, treatment = -1;  // entries chosen at first; -1 none
    struct ConsumerTab {
        qlonglong typeId = 0;  // type_eating.id
        QString caption;
        int fileType = -1;     // the file's consumer type chosen at first; -1 none
    };
    QList<ConsumerTab> tabs;
    QList<FileConsumerOutputs> fileTypes;  // the entries of every tab's list
    int dietCount = 0;  // diet check boxes; with none the panel stays outside the dialog
};

class CardMapping {
public:
    enum class Field { CardName, CardNumber, RecipeNumber, Collection, Category, Treatment, FileType, Output1,
                       Output2, Output3, Ok, Cancel };
    enum class List { Collection, Category, Treatment };

    explicit CardMapping(CardMappingInput input);
    const CardMappingInput &input() const { return m_input; }

    QString cardName, cardNumber, recipeNumber;

    // A choice list: the entry chosen, or -1 with the text typed.
    struct Choice {
        int entry = -1;
        QString text;
    };
    Choice &choice(List list);
    const Choice &choice(List list) const;
    void choose(List list, int entry);
    void type(List list, const QString &text);
    // "Новый сборник", "Новая категория", "Новый вид" under a list whose
    // choice asks for a new row (or is typed); empty otherwise.
    QString note(List list) const;

    // One row per consumer-type tab.
    struct Row {
        int fileType = -1;
        QString output1, output2, output3;
    };
    QList<Row> rows;
    int currentTab = 0;
    // Choosing the file's consumer type fills the row's outputs with its own.
    void chooseFileType(int row, int entry);

    // The diets panel: its check boxes shown two columns of 15 at a time
    // from the first column shown; "<" and ">" turn two columns back and on,
    // never before the first nor past the page of the last box; "+" and "--"
    // tick and clear them all. The ticks are not part of the answer.
    static constexpr int DietsPerColumn = 15;
    QList<bool> diets;
    int firstDietColumn = 0;
    int lastDietColumn() const;
    bool dietShown(int box) const;
    void previousDiets();
    void nextDiets();
    void markAllDiets(bool ticked);

    // OK: the card values, or nullopt after the warning was shown; `focus`
    // then names the field to go to (the tab to show is currentTab).
    std::optional<collection::CardImportValues> accept(Field *focus);

private:
    const QList<MappingChoice> &entries(List list) const;

    CardMappingInput m_input;
    Choice m_collection, m_category, m_treatment;
};

class ImpCar : public QDialog {
    Q_OBJECT
public:
    explicit ImpCar(CardMappingInput input, QWidget *parent = nullptr);

    CardMapping &mapping() { return m_mapping; }
    // The values after OK (empty before, or after a cancel).
    const std::optional<collection::CardImportValues> &values() const { return m_result; }

    // Shows the dialog modally: the values on OK, nullopt on cancel.
    static std::optional<collection::CardImportValues> ask(const CardMappingInput &input, QWidget *parent = nullptr);

    // The widget of a field (tests; the Enter order).
    QWidget *fieldWidget(CardMapping::Field field, int row = 0) const;
    // The diets panel and its check boxes (tests).
    QWidget *dietsPanel() const { return m_dietsPanel; }
    const QList<QCheckBox *> &dietBoxes() const { return m_dietBoxes; }

public slots:
    void confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab(int tab);
    void showDiets();
    void moveFocusFrom(QWidget *w);
    void readBack();

    CardMapping m_mapping;
    std::optional<collection::CardImportValues> m_result;
    QLineEdit *m_name = nullptr, *m_number = nullptr, *m_recipe = nullptr;
    QComboBox *m_lists[3] = {};
    QLabel *m_notes[3] = {};
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_rows = nullptr;
    struct RowWidgets {
        QComboBox *fileType = nullptr;
        QLineEdit *output1 = nullptr, *output2 = nullptr, *output3 = nullptr;
    };
    QList<RowWidgets> m_rowWidgets;
    QWidget *m_ok = nullptr, *m_cancel = nullptr;
    QWidget *m_dietsPanel = nullptr;
    QList<QCheckBox *> m_dietBoxes;
};

// Imports the cards of the collection file at `path` into the dishes list,
// asking for each through `ask` (the dialog, or a script in tests); a card
// whose question is cancelled is passed over. A card whose entry holds a
// number that breaks the rules, or one its field cannot hold, is refused
// before it is asked about and counted in `refused`; the other cards are
// written. No transaction is open while a card is asked about: each
// confirmed card is written in a transaction of its own, which the next
// card's question sees. Answers how many were written. A write the database
// refuses is thrown as dao::Error naming the card and how many were written
// before it, which stay; nothing of that card is written.
// The file is read entry by entry in a stream, so that a large file never
// sits in memory whole: a first pass checks the whole document and finds the
// order of its entries, then one pass reads the entries of each group. A
// file that does not load or has another root writes nothing: answers
// nullopt with the message in `error`. A file that changes between the check
// and the last pass stops the import there: the cards written before it
// stay, and `error` says how many.
using CardMappingAsk = std::function<std::optional<collection::CardImportValues>(const CardMappingInput &)>;
std::optional<int> ImportCardsFromFile(dao::Database &db, const QString &path, const CardMappingAsk &ask,
                                       ImportReport *refused = nullptr, QString *error = nullptr);

// The dishes list's import command: chooses a collection file, imports its
// cards asking for each, and says how many were written or what went wrong.
// `chooseFile` answers the file's path (empty: cancelled).
void ImportTechCards(dao::Database &db, const std::function<QString()> &chooseFile,
                     const CardMappingAsk &ask = {});

// Registers the dishes list's import as its command ImportTechCards (core/commands.h).
void registerCardImport();

}  // namespace import
