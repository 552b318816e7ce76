#pragma once
// The product card editor without its widgets: the ten product fields, the
// composition per 100 g with every vitamin and mineral, the checks and the
// save of the product with its vitamin rows in one transaction, and the
// closing question. The window (FrmProd) shows what this holds.

#include "core/lookuplists.h"
#include "editor/fielddescriptor.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

namespace dao { class Database; }

namespace cards {

inline const QString ProductCaption = QStringLiteral("Продукт");

namespace productfield {
inline constexpr int Group = 0;
inline constexpr int Name = 1;
inline constexpr int Unit = 2;
inline constexpr int Code = 3;
inline constexpr int ShelfLife = 4;
inline constexpr int ShelfLifeUnit = 5;
inline constexpr int Rounding = 6;
inline constexpr int Inedible = 7;
inline constexpr int PlannedPrice = 8;
inline constexpr int Vat = 9;
}  // namespace productfield

editor::FieldDescriptors productFields(dao::Database &db);
// Protein, fat, carbohydrates, energy, then every vitamin and mineral.
editor::FieldDescriptors productCompositionFields(dao::Database &db);

class ProductEditorModel {
public:
    explicit ProductEditorModel(dao::Database &db);

    // False (after the message) when the product to edit or copy is gone.
    bool load(int productId, int groupId, bool copy);

    dao::Database &db() { return m_db; }
    int productId() const { return m_productId; }
    // The group a changed product was last saved under; 0 before such a save.
    int savedGroupId() const { return m_savedGroupId; }
    bool isCopy() const { return m_isCopy; }
    bool modified() const { return m_modified; }
    QString caption() const { return m_caption; }
    bool saveSucceeded() const { return m_saveSucceeded; }
    int focusField() const { return m_focusField; }        // header field to focus after a refusal, or -1
    int focusComposition() const { return m_focusBox; }    // composition box to focus after a refusal, or -1

    const editor::FieldDescriptors &fields() const { return m_fields; }
    const QList<core::ComboItem> &comboItems(int field) const { return m_items[field]; }
    QString text(int field) const { return m_texts.value(field); }
    int choice(int field) const { return m_choices.value(field); }
    void setText(int field, const QString &text);
    void setChoice(int field, int itemId);

    const editor::FieldDescriptors &compositionFields() const { return m_composition; }
    QString composition(int i) const { return m_values.value(i); }
    void setComposition(int i, const QString &text);

    // The kitchen's VAT rate for a VAT box that is empty or "0" while VAT
    // is on; the text unchanged otherwise.
    QString vatDefault(const QString &text) const;

    void markModified();
    // OK. True when the save ran to its end (the window then closes).
    [[nodiscard]] bool save();
    // The closing question; true to close.
    bool mayClose();

private:
    bool refuseField(const QString &text, int field);
    bool refuseBox(const QString &text, int box);
    bool checkFields();
    bool checkComposition();
    bool collectValues(QStringList *columns, QVariantList *values);
    void writeVitamins();

    dao::Database &m_db;
    int m_productId = 0;
    int m_savedGroupId = 0;
    bool m_isCopy = false;
    bool m_modified = false;
    bool m_saveSucceeded = false;
    QString m_caption;
    int m_focusField = -1;
    int m_focusBox = -1;
    editor::FieldDescriptors m_fields;
    editor::FieldDescriptors m_composition;
    QVector<QList<core::ComboItem>> m_items;
    QVector<QString> m_texts, m_loadedTexts;
    QVector<int> m_choices, m_loadedChoices;
    QVector<int> m_vitaminIds;
    QStringList m_values, m_loadedValues;
};

}  // namespace cards
