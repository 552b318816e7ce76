#pragma once
// The list window's commands go through the command registry
// (core/commands.h): the controller runs each by its id with itself as the
// target and its kind, and the modules that provide them (the row editor,
// printing, import ...) register handlers from their registerXxx(). A
// command nobody registered shows kCommandUnavailable in the window's
// status instead of doing nothing.
//
// registerListCommands() registers what this module provides itself: the
// detail lists, the recalculation of the chemical composition, switching on
// every vitamin, the ingredient of a dish line, the vitamin journal and the
// plan days of a menu type.

#include "core/commands.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>

namespace dao { class Database; }

namespace lists {

class ListController;

// The list a command acts on.
enum class ListSide { Master, Detail };

inline const QString kCommandUnavailable = QStringLiteral("Команда пока недоступна");

// The list a command call acts on; null when its target is no list.
ListController *listOf(const core::CommandCall &call);
// The list side passed as argument `index` (Master when it is missing).
ListSide sideArgument(const QVariantList &arguments, int index = 0);

// A command that acts on a list; calls whose target is no list do nothing.
using ListCommand = std::function<QVariant(ListController &list, const QVariantList &arguments)>;
void registerListCommand(core::CommandId id, ListCommand command);            // every kind
void registerListCommand(core::CommandId id, int kind, ListCommand command);  // one kind

// Registers the commands this module provides itself (see above).
void registerListCommands();

// Makes the plan days of a menu type that has none: "День 1" to "День n",
// n being dayCount, or, when dayCount is 0, the number the user gives
// (default 10). An empty answer or Cancel makes nothing; an answer that is
// no whole number of days above 0 is refused with a warning. All days are
// written in one transaction. Answers true when days were made.
bool CreatePlanDays(dao::Database &db, int typeMenuId, int dayCount);

}  // namespace lists
