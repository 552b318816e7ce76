#pragma once
// Opening what a detail line of the dishes (kind 2) and recipes (kind 4)
// windows refers to: the card of a nested dish, the card of a product, the
// nested dish in the list itself, or the products window positioned on the
// product. The chosen line is classified by its kind (not by its colours),
// and the classification enables and names the command that opens it.
// Whether a kind's lines name anything, and where the id stands, is the
// kind's rule (ListKindPolicy::linesNameIngredients, ingredientIdFromEnd,
// plainLineIsProduct); in the other kinds these do nothing.

#include "lists/listdetail.h"

namespace lists {

class ListController;

// What the next keyFind of a dishes or recipes window opens: the last
// classification of a line in that window decides (each window its own, in
// its ListController::memory()).
enum IngredientOpen : int { OpenDish = 0, OpenNothing = 1, OpenProduct = 2 };
int IngredientOpenMode(const ListController &list);

// The classification of a line of the window kind (2 or 4).
int classifyDetailLine(int windowKind, DetailLineKind line);

// The id of the product or dish that a detail line names (0 when none): in
// kind 2 the column "id_c" (third from the end), in kind 4 the column
// before the last (ListKindPolicy::ingredientIdFromEnd).
int ingredientIdOfLine(const ListController &list, int detailRow);

// Classifies the selected detail line (no selected line counts as a nested
// dish) and adapts keyFind, its tooltip and the main window's "Открыть
// рецептуру" to it. Kinds 2 and 4.
void UpdateIngredientOpenMode(ListController &list);

// keyFind in kind 2: the technological card of a nested dish or the card of
// a product, in their editors; afterwards the detail list is filled again.
void OpenIngredient(ListController &list);

// keyFind in kind 4: on a nested dish's line the list switches its filter to
// the dish's category and stands on the dish; on a product line opens the
// products window.
void GoToIngredient(ListController &list);

// Opens the products window (or brings it forward) on the group and the
// product of the selected detail line.
void ShowIngredientProduct(ListController &list);

}  // namespace lists
