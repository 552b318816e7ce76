// The planned grams of every product of a plan-menu for a consumer type,
// day by day and summed per meal.

#include "planmenu/analysisbase.h"

namespace planmenu {

using namespace analysis;

namespace {

// Appends one line for each call walkPlanned makes, without merging, so a product can occur
// several times within a day and meal.
std::vector<PlannedProduct> plannedProducts(costing::CardExpander &expander, dao::Database &db, int typeMenuId,
                                            int typeId, const QList<int> &days)
{
    const ProductTable products(db);
    const QString tname = db.scalar(QStringLiteral("select tname from type_menu where id = ?"), {typeMenuId}).toString();
    std::vector<PlannedProduct> out;
    std::vector<PlanType> types = typesOnAllowance(db, typeMenuId);
    // Leaves just the requested consumer type. If it is not among the types on the allowance, the
    // list passed on is empty.
    std::erase_if(types, [typeId](const PlanType &t) { return t.id != typeId; });
    walkPlanned(expander, db, products, typeMenuId, types, days,
                [&](const PlanCell &cell, const PlanType &type, int pid, const ProductInfo &product, double grams) {
                    // The values are matched to the fields of PlannedProduct by position, so their
                    // order must follow its declaration.
                    out.push_back({type.id, pid, product.name, grams, cell.dname, type.shname, cell.meal,
                                   tname, cell.day});
                });
    return out;
}

}  // namespace

std::vector<PlannedProduct> ПродПлан(costing::CardExpander &expander, dao::Database &db, int typeMenuId, int typeId,
                                     const QList<int> &days)
{
    return plannedProducts(expander, db, typeMenuId, typeId, days);
}

// Merges the daily lines by meal and product: 30 g and 20 g of product 7 in meal 1 become one row
// of 50 g.
std::vector<PlannedProduct> ПродПланАнализ(costing::CardExpander &expander, dao::Database &db, int typeMenuId,
                                           int typeId)
{
    const std::vector<PlannedProduct> lines = ПродПлан(expander, db, typeMenuId, typeId, {});
    std::vector<PlannedProduct> out;
    // Holds indexes rather than pointers, because out may reallocate as it grows. They are valid
    // only until the sort below.
    QHash<QPair<int, int>, size_t> at;  // (meal, product) -> row
    for (const PlannedProduct &p : lines) {
        const QPair<int, int> key{p.id_eating, p.pid};
        const auto it = at.constFind(key);
        if (it != at.constEnd()) {
            out[*it].plano += p.plano;
            continue;
        }
        // The size before push_back is the index the new row will get.
        at.insert(key, out.size());
        PlannedProduct sum = p;
        // The sum spans days, so the day copied from the first line is cleared.
        sum.did = 0;
        sum.dname.clear();
        out.push_back(sum);
    }
    // Stable, so products with equal names in a meal stay in order of first appearance.
    std::stable_sort(out.begin(), out.end(), [](const PlannedProduct &a, const PlannedProduct &b) {
        if (a.id_eating != b.id_eating)
            return a.id_eating < b.id_eating;
        return textLess(a.pname, b.pname);
    });
    return out;
}

}  // namespace planmenu
