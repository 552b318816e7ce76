#pragma once
// The detail lists of the list window as typed lines: for the selected
// master row, the lines of its detail list with their texts, their look and
// what each line is (a header, a product, a nested dish, an output ...).
// The builders only read the database; the window shows the lines and the
// commands that follow a line (opening a nested dish or a product) read its
// kind instead of its colours.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace dao { class Database; }

namespace lists {

enum class DetailLineKind {
    Plain,          // a line of the vitamins, replacements, outputs or stock lots
    Header,         // the consumer type heading a dish's composition
    Product,        // an ingredient product
    Variant,        // a variant product (an alternative to the line above)
    Comment,        // a comment line
    NestedDish,     // a dish used as an ingredient
    VariantDish,    // a dish used as a variant
    NestedProduct,  // a product of a nested dish, scaled to the nested line
    NestedInnerDish,// a dish inside a nested dish (listed, not expanded)
    Output,         // the output line of a consumer type
    MenuType,       // the menu type heading a dish's outputs
};

enum class LineColour { Text, Red, Caption, Grey };

struct DetailLine {
    DetailLineKind kind = DetailLineKind::Plain;
    QStringList cells;  // the shown columns, left to right; the last is the row id
    bool bold = false;
    LineColour colour = LineColour::Text;
};

// W(x) of the dish lines: x up to and including its first blank, or x and a
// blank when it has none.
QString firstWord(const QString &text);

// Kind 4: the ingredient lines of a dish (product, variant, comment and
// nested-dish lines in the card's order, a variant after its main line),
// every nested dish that is no variant followed by its own lines scaled to
// the nested line's net weight. Cells: mark, product, brutto, netto, id of
// the product or dish, line id. An empty products table gives no lines.
QList<DetailLine> recipeDetailLines(dao::Database &db, int dishId);

// The output weights of an output row as one text: "o1/o2/o3" when the
// third is above 0, "o1/o2" when the second is, "o1" when the first is;
// empty otherwise.
QString outputWeightsText(const QVariant &o1, const QVariant &o2, const QVariant &o3);

// Kind 5: the dish's outputs for the consumer types on allowance, grouped
// under the name of their menu type. Cells: consumer type, output, id.
QList<DetailLine> outputDetailLines(dao::Database &db, int dishId);

// Kind 14: the vitamins of a product by name. Cells: vitamin, content, id.
QList<DetailLine> vitaminDetailLines(dao::Database &db, int productId);

// Kind 15: the replacements of a product. Cells: replacing product, its
// weight, the product's weight, id.
QList<DetailLine> replacementDetailLines(dao::Database &db, int productId);

// Kind 19: the lots of a product in one unit at a storage that count on the
// date, each with its balance on that date (a lot fully used shows 0).
// Cells as the stock detail layout: product, unit, quantity, balance, price,
// storage temperature, use-by date, delivery date and time, invoice number,
// production date, maker, safety document, receipt id, lot id.
QList<DetailLine> stockLotDetailLines(dao::Database &db, int storageId, const QDate &date, int productId,
                                      int unitId);

// The order of a dish's recipe lines: a main line by its own id, a variant
// right after its main line, variants among themselves by id (numerically:
// variant 99 before variant 100).
struct RecipeOrderKey {
    long long main = 0;
    int variant = 0;
    long long own = 0;
    bool operator<(const RecipeOrderKey &o) const
    {
        if (main != o.main)
            return main < o.main;
        if (variant != o.variant)
            return variant < o.variant;
        return own < o.own;
    }
};
RecipeOrderKey recipeOrderKey(long long lineId, long long mainLineId);

}  // namespace lists
