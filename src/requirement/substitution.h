#pragma once
// Replacing the product of one line of a menu-requirement's working copy by
// another product: the state and rules of the substitution dialog, without
// its widgets. Candidates come from the dish's recipe variants, the
// product-replacement book or the stock; the dialog shows the substitute's
// quantities and stock, and OK rewrites the working copy's lines (the whole
// line goes over to the substitute, or with partial replacement the line
// keeps a remainder and the substitute gets its own quantities).

#include "core/options.h"
#include "core/codes.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace dao { class Database; }

namespace requirement {

struct SubstitutionContext {
    int productId = 0;       // the line's product
    int mealId = 0;          // its meal, or its dish category under grouping by categories
    int cardId = 0;          // its dish
    int consumerTypeId = 0;  // its consumer type; 0 shows "Все довольствующиеся"
    int portions = 0;        // consumers of the line, shown only
    QString stockText;       // the window's stock text of the product
    QString needText;        // the window's gross need of the line
    int workId = 0;          // the working copy (IDM1)
    int menuGrouping = core::grouping::ByMeals;  // ByCategories: lines keyed by category, without a meal
    int dayMenuId = 0;
    QDate dayDate;
    int storageId = 0;           // 0 every storage
    int excludedExpenseId = -1;  // left out of the substitute's stock
    bool modified = false;       // the working copy's changed flag as the window holds it
};

class SubstitutionController {
public:
    enum class Source { None = 0, Variants = 1, Table = 2, Stock = 3 };
    // Quantity boxes and result labels.
    enum class Box {
        PortionGross,  // substitute, grams a consumer
        PortionNet,
        AllGross,      // substitute, for all consumers in its unit (editable)
        AllNet,
        MainGross,     // what stays of the replaced product, in its unit (partial replacement)
        MainNet,
        ResultGross,   // the substitute's share in the partial section
        ResultNet,
        Stock,         // the substitute's stock as shown: its first lot unit's balance
    };
    struct Candidate {
        int productId = 0;
        QString name;
    };

    SubstitutionController(dao::Database &db, const SubstitutionContext &context, const core::ProgramOptions &options);

    // What the dialog shows about the line.
    QString caption() const;          // "Замена продукта ..." and " *" once changed
    QString productName() const { return m_productName; }
    QString unitName() const { return m_unitName; }
    QString mealCaption() const;      // "Прием пищи:" or "Категория блюда:"
    QString mealName() const { return m_mealName; }
    QString dishName() const { return m_dishName; }
    QString consumerTypeName() const { return m_typeName; }
    QString stockText() const;
    QString needGrossText() const { return m_needGrossText; }
    QString needNetText() const { return m_needNetText; }
    QString substituteUnitName() const { return m_substituteUnit; }

    bool available(Source source) const { return m_available.value(int(source), false); }
    Source source() const { return m_source; }
    const QList<Candidate> &candidates() const { return m_candidates; }
    int selected() const { return m_selected; }
    bool partial() const { return m_partial; }
    bool changed() const { return m_changed; }
    QString text(Box box) const { return m_texts.value(int(box)); }
    int reselectProductId() const { return m_reselect; }

    // The user's actions.
    void chooseSource(Source source);
    void chooseCandidate(int index);
    void setPartial(bool on);
    void setText(Box box, const QString &text) { m_texts.insert(int(box), text); }
    // Leaving an editable box: its text is checked (a refused one gives the
    // message and false) and the boxes that follow from it are recomputed.
    bool leaveBox(Box box);
    // OK: writes the working copy's lines (when anything changed and a
    // substitute is chosen). One transaction. The editable boxes go through
    // the check of leaving them first: a box that fails it is answered
    // (after the message) and nothing is written.
    std::optional<Box> accept();
    // The first editable box whose text the check of leaving it refuses.
    std::optional<Box> refusedBox() const;
    // Cancel: true when the dialog may close (asks "Сохранить изменения?"
    // when changed; "Да" writes as OK does, and a refused box keeps it open).
    bool cancel();

private:
    struct LineRow {
        int id = 0;
        double kol = 0, kolv = 0, kolN = 0, kolNv = 0, output = 0;
        int typeId = 0;
    };
    void markChanged();
    void fillCandidates();
    void computeSubstitute();
    QString lineKeySql() const;
    QVariantList lineKeyParams(int productId) const;
    QList<LineRow> lineRows(int productId) const;
    int consumerCount(int typeId) const;
    double unitFactor(int productId) const;
    int digits(int productId) const;
    double boxNumber(Box box) const;

    dao::Database &m_db;
    SubstitutionContext m_ctx;
    core::ProgramOptions m_options;
    QString m_productName, m_unitName, m_mealName, m_dishName, m_typeName;
    QString m_needGrossText, m_needNetText, m_substituteUnit;
    QHash<int, bool> m_available;
    Source m_source = Source::None;
    QList<Candidate> m_candidates;
    int m_selected = -1;
    int m_rememberedPosition = 0;
    bool m_partial = false;
    bool m_changed = false;
    bool m_starred = false;
    bool m_recalcFromPartner = false;
    QHash<int, QString> m_texts;
    QHash<int, QString> m_tags;
    std::pair<int, QString> m_toldRefusal{-1, QString()};  // the box and text last refused with the message
    double m_lineStock = 0.0;  // the substitute's stock in its own unit (the box shows the lots' unit)
    int m_reselect = 0;
};

}  // namespace requirement
