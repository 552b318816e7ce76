/*
 * Runs a small modal dialog with an editable combo box and turns the text left in it into the item
 * data of the matching entry.
 */
#include "core/widgets/listchoice.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace core {

std::optional<int> chooseFromList(QWidget *parent, const QString &title, const QString &label,
                                  const QList<ComboItem> &items, int preselected)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label, &dialog));
    auto *combo = new QComboBox(&dialog);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(280);  // 4200 twips
    for (const ComboItem &item : items)
        combo->addItem(item.text, item.itemData);
    // findData gives -1 when no entry carries the preselected value, and max turns that into 0,
    // the first entry.
    combo->setCurrentIndex(std::max(0, combo->findData(preselected)));
    layout->addWidget(combo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A text the user cleared or typed that matches no entry chooses nothing.
    const int index = combo->findText(combo->currentText(), Qt::MatchExactly);
    // The entry is found by the box's text rather than by its current index, since typing can
    // change the text without moving the index. The caller can thus tell -1, confirmed without an
    // entry, from nullopt, cancelled.
    return index < 0 ? -1 : combo->itemData(index).toInt();
}

}  // namespace core
