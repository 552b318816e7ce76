#include "listcommands/groupcommands.h"

#include "core/mainwindow.h"
#include "core/widgets/listchoice.h"
#include "editor/editorcontext.h"
#include "editor/frmsd1.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace listcommands {

namespace {

// "Копирование рецептуры": a dish category and a dish of it; changing the
// category lists its dishes.
std::optional<DishChoice> chooseDishWindowed(const DishChoiceRequest &request)
{
    QDialog dialog(core::mainWindow());
    dialog.setWindowTitle(QStringLiteral("Копирование рецептуры"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *frame = new QGroupBox(QStringLiteral("Параметры копирования:"), &dialog);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Выберите категорию блюда:"), frame));
    auto *categories = new QComboBox(frame);
    frameLayout->addWidget(categories);
    frameLayout->addWidget(new QLabel(QStringLiteral("Выберите блюдо:"), frame));
    auto *dishes = new QComboBox(frame);
    dishes->setEditable(true);
    dishes->setInsertPolicy(QComboBox::NoInsert);
    dishes->setMinimumWidth(360);
    frameLayout->addWidget(dishes);
    layout->addWidget(frame);
    for (const core::ComboItem &item : request.categories)
        categories->addItem(item.text, item.itemData);
    auto fillDishes = [&request, categories, dishes] {
        dishes->clear();
        if (categories->currentIndex() < 0 || !request.dishesOf)
            return;
        for (const core::ComboItem &item : request.dishesOf(categories->currentData().toInt()))
            dishes->addItem(item.text, item.itemData);
        dishes->setCurrentIndex(dishes->count() > 0 ? 0 : -1);
    };
    categories->setCurrentIndex(std::max(0, categories->findData(request.category)));
    fillDishes();
    QObject::connect(categories, &QComboBox::currentIndexChanged, &dialog, fillDishes);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    DishChoice choice;
    choice.category = categories->currentIndex() >= 0 ? categories->currentData().toInt() : request.category;
    const int dish = dishes->findText(dishes->currentText(), Qt::MatchExactly);
    choice.dish = dish >= 0 ? dishes->itemData(dish).toInt() : -1;
    return choice;
}

}  // namespace

void installWindowedGroupDialogs()
{
    GroupDialogs &d = groupDialogs();
    d.chooseFromList = [](const QString &title, const QString &label, const QList<core::ComboItem> &items,
                          int preselected) {
        return core::chooseFromList(core::mainWindow(), title, label, items, preselected);
    };
    d.chooseDish = chooseDishWindowed;
    d.openRowEditor = [](const editor::EditorContext &context) { editor::openRowEditor(context); };
}

}  // namespace listcommands
