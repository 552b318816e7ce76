/*
 * Offers three buttons that each open one table window, plus one for closing and one for the
 * manual. A table button runs its slot through core::reporting, and the slot passes the dialog and
 * a window kind to openKind(), which accepts the dialog before the table window is opened.
 */
#include "shell/foodsafety.h"

#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/widgets/windows.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace shell {

namespace kind = core::kind;
namespace {

void openKind(QDialog *dialog, int kind)
{
    // accept() hides the dialog at once, so the table window does not come up under a modal
    // dialog. A dialog run by exec() still exists at this point, since exec() returns only after
    // the clicked slot has finished.
    dialog->accept();
    core::OpenTableWindow(kind);
}

}  // namespace

FoodSafetyDialog::FoodSafetyDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHACCP"));
    setWindowTitle(QStringLiteral("Документы ХАССП"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Помещения пищеблока и их технологическое оборудование:"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    // The layout stacks the buttons in the order of these calls, and the dialog owns them.
    auto button = [this, layout](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };
    // A list that cannot be read says so; the dialog has closed.
    connect(button(core::WindowCaptions(kind::Rooms), "cmdRooms"), &QPushButton::clicked, this,
            core::reporting(this, &FoodSafetyDialog::openRooms));
    connect(button(core::WindowCaptions(kind::Equipment), "cmdEquipment"), &QPushButton::clicked, this,
            core::reporting(this, &FoodSafetyDialog::openEquipment));
    connect(button(core::WindowCaptions(kind::RoomEquipment), "cmdRoomEquipment"), &QPushButton::clicked, this,
            core::reporting(this, &FoodSafetyDialog::openRoomEquipment));
    auto *close = button(QStringLiteral("Закрыть"), "cmdClose");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = button(QStringLiteral("Помощь"), "cmdHelp");
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
}

void FoodSafetyDialog::openRooms() { openKind(this, kind::Rooms); }
void FoodSafetyDialog::openEquipment() { openKind(this, kind::Equipment); }
void FoodSafetyDialog::openRoomEquipment() { openKind(this, kind::RoomEquipment); }

}  // namespace shell
