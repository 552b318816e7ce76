#pragma once
// The printed technological cards (one sheet per card) in the three forms
// the kitchen's legal act asks for, and the chemical composition of dishes.

#include "reports/designedprint.h"

#include <QtCore/QList>

#include <optional>

namespace dao { class Database; }

namespace reports {

// The form by INF.NewSanpin: 1; 3 or 4; any other value.
enum class TechCardForm { Act1, Act3or4, Other };
TechCardForm techCardFormOf(int newSanpin);
QString techCardTemplateName(TechCardForm form);

// Rows of the template sheet the print fills in.
namespace techcard {
inline constexpr int TitleRow = 1;   // "ТЕХНОЛОГИЧЕСКАЯ КАРТА № ..." in A
inline constexpr int NameRow = 2;    // the dish in C
inline constexpr int CollectionRow = 3;
inline constexpr int RecipeRow = 4;
inline constexpr int TableRow = 6;   // the ingredient table's first header row
}  // namespace techcard

// How the cards print, as the print options ("Параметры печати") keep it
// in INF.
struct TechCardOptions {
    // allPrint: from a list of dishes, which cards print; a caller that
    // names its cards (the plan-menu) prints those.
    enum class Cards { Selected = 1, Category = 2, All = 3 };
    Cards cards = Cards::Selected;
    // out: 1 per 100 g of output, 2 one portion of each output of the
    // active consumer types (per 100 g for a card without outputs). Every
    // form prints the basis chosen.
    bool perOutputs = false;
    // vloj: after a dish, the card of each dish nested in it (directly or
    // through others) on a sheet of its own.
    bool nestedRecipes = false;
    // genVloj: under a dish's lines, its whole use of products with the
    // nested dishes expanded, per product (only on a card with nested dishes).
    bool wholeUse = false;
};
// The stored options; the defaults when INF has no row. Throws dao::Error
// when the row cannot be read.
TechCardOptions readTechCardOptions(dao::Database &db);
// Every card, by dish category (its name) and then by name.
QList<int> allTechCards(dao::Database &db);

// Fills one sheet per card (copies of the template's first sheet, which
// goes), and, with nestedRecipes, one per nested card after its dish: each
// card once, a nested one after the first dish that holds it unless it
// printed before.
void fillTechCards(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, TechCardForm form,
                   const TechCardOptions &options = {});
// The form of the legal act given (read from INF when none is), the basis
// and the nested dishes as INF's print options say, the workbook saved as
// "Технологическая карта №N name" for one card, "Технологические карты" for
// more. Nothing without cards.
wb::SaveResult printTechCards(dao::Database &db, const QList<int> &cardIds, std::optional<int> legalAct = std::nullopt,
                              const PrintTarget &target = printTarget());

// Per 100 g of each dish: protein, fat, carbohydrates, energy and the
// calculated vitamins, from the composition engine.
inline const QString kCompositionTemplate = QStringLiteral("Химический состав блюд");
void fillComposition(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, const QString &title);
wb::SaveResult printComposition(dao::Database &db, const QList<int> &cardIds, const QString &title,
                                const PrintTarget &target = printTarget());

}  // namespace reports
