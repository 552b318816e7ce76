#pragma once
// The rules a norm keeps when its header is stored: a group is named; a new
// group name renames the group or starts a new one, as the user says; a
// changed norm goes to the whole group or the group's norm is taken back; a
// product is in one group only for a consumer type.

#include "warehouse/documentstate.h"

#include <functional>

namespace dao { class Database; }

namespace warehouse {

// A norm's header as the rules read and adjust it: the fields consumer type,
// product group, norm and product (positions 0 to 3) with their lists, and the
// position of the group the norm was loaded with.
struct NormHeader {
    QList<HeaderField> &values;
    QList<QList<core::ComboItem>> &items;
    int &loadedGroupIndex;
};

// What the rules decided: the field to return to when they refuse (-1 when
// the header may be stored), and the writes to the group that belong in the
// transaction that stores the header.
struct NormDecision {
    int failedField = -1;
    QList<std::function<void()>> writes;
};

// Asks where a new group name or a changed norm goes and refuses an empty
// group or a product already in another norm of the consumer type.
// documentId is the norm's row (0 for a new one); copyWrittenAtLoad says the
// row is a copy stored at opening. Throws dao::Error when a read fails.
NormDecision checkNormRules(dao::Database &db, int documentId, bool copyWrittenAtLoad, const NormHeader &header);

}  // namespace warehouse
