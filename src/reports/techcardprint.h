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

// Fills one sheet per card (copies of the template's first sheet, which goes).
void fillTechCards(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, TechCardForm form);
// The form of the legal act given (read from INF when none is), the workbook
// saved as "Технологическая карта №N name" for one card, "Технологические
// карты" for more. Nothing without cards.
wb::SaveResult printTechCards(dao::Database &db, const QList<int> &cardIds, std::optional<int> legalAct = std::nullopt,
                              const PrintTarget &target = printTarget());

// Per 100 g of each dish: protein, fat, carbohydrates, energy and the
// calculated vitamins, from the composition engine.
inline const QString kCompositionTemplate = QStringLiteral("Химический состав блюд");
void fillComposition(dao::Database &db, wb::Workbook &book, const QList<int> &cardIds, const QString &title);
wb::SaveResult printComposition(dao::Database &db, const QList<int> &cardIds, const QString &title,
                                const PrintTarget &target = printTarget());

}  // namespace reports
