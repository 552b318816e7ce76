#pragma once
// Printed journals and reference books with a form of their own: the
// vitaminisation journal (the rows the journal window shows), the nutrition
// norms of every consumer type or of one, and the equipment of the rooms.

#include "reports/designedprint.h"

#include <QtCore/QDate>

class QAbstractItemModel;
namespace dao { class Database; }

namespace reports {

inline const QString kVitaminJournalTemplate = QStringLiteral("Журнал витаминизации");
inline const QString kNormsTemplate = QStringLiteral("Нормы питания");
inline const QString kEquipmentTemplate = QStringLiteral("Оборудование помещений");

inline constexpr int kJournalFirstRow = 5;  // below the table header of row 4

// The journal's rows as the list shows them, its columns found by their
// captions ("Дата", "Витамин", "Блюдо" ...); the period in the heading.
void fillVitaminJournal(const QAbstractItemModel &list, wb::Workbook &book, const QDate &start, const QDate &end);
wb::SaveResult printVitaminJournal(const QAbstractItemModel &list, const QDate &start, const QDate &end,
                                   const PrintTarget &target = printTarget());

// The norms of one consumer type, or of every active one (typeId 0), each
// type under its heading, by product group and product.
void fillNutritionNorms(dao::Database &db, wb::Workbook &book, int typeId);
wb::SaveResult printNutritionNorms(dao::Database &db, int typeId, const PrintTarget &target = printTarget());

// Every room with its equipment (name, model, note).
void fillEquipmentList(dao::Database &db, wb::Workbook &book);
wb::SaveResult printEquipmentList(dao::Database &db, const PrintTarget &target = printTarget());

}  // namespace reports
