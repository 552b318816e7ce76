#pragma once
// The nutrition commands of the list windows: recalculating the chemical
// composition of the technological cards (`sper`, recipes and cards windows)
// and choosing the vitamins that take part in calculations
// (`ВключитьВитаминыВсе`, vitamins window).

#include "costing/cardexpansion.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace dao { class Database; }

namespace lists {

class ListController;

struct CompositionRecalcResult {
    int recalculated = 0;  // cards whose composition was computed and stored
    int failed = 0;        // cards the database refused to store
    QString firstError;
    std::vector<costing::CardCycle> cycles;  // cards met inside themselves, each cycle once
};

// Recalculates and stores the composition of the cards, one after another
// (each card stored on its own); `progress` hears the number of cards
// recalculated so far. A card that does not exist is skipped and not counted.
CompositionRecalcResult recalcCompositions(dao::Database &db, const QList<int> &cardIds,
                                           const std::function<void(int recalculated)> &progress = {});

// Every card, in the table's order.
QList<int> allCardIds(dao::Database &db);

// "Пересчитано N технологических карт", N counting only the cards actually recalculated.
QString recalculatedCardsText(int count);

// Kinds 4 and 32: asks whether to recalculate all cards or the selected
// one, recalculates, reports the end and reloads the list.
void sper(ListController &list);

// Asks whether all vitamins or the standard set of the legal act in force
// (INF.NewSanpin) take part in calculations, marks them and reloads.
void ВключитьВитаминыВсе(ListController &list);

}  // namespace lists
