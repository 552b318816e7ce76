#pragma once
// A choice of one entry from a list in a small modal dialog: a caption, a
// prompt over an editable combo box, OK and Cancel. Serves the commands that
// ask for a target (a plan-menu, a day, a product, a consumer type).

#include "core/lookuplists.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace core {

// The item data of the chosen entry; none on Cancel; -1 when the dialog was
// confirmed with no entry chosen (an empty list, or a typed text that names
// no entry). `preselected` is the item data of the entry shown first (the
// first entry when none has it).
std::optional<int> chooseFromList(QWidget *parent, const QString &title, const QString &label,
                                  const QList<ComboItem> &items, int preselected);

}  // namespace core
