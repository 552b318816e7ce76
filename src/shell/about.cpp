/*
 * Supplies the program's identity texts and uses them in two user actions: opening the manual and
 * showing a modal window about the program. The window takes its name, version and description
 * from the same functions other callers use, so a changed text shows in both places.
 */
#include "shell/about.h"

#include "core/appstate.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace shell {

QString productName()
{
    return prompts::applicationTitle();
}

QString versionText()
{
    return QStringLiteral("Версия 13.0.4");
}

QString descriptionText()
{
    return QStringLiteral("Программа для организации питания и учета продуктов в общеобразовательных организациях");
}

QString manualFileName()
{
    return QStringLiteral("Руководство пользователя.pdf");
}

bool openManual()
{
    const QString path = programfolder::file(manualFileName());
    // Checked before the desktop is asked, so a missing manual gets its own message with the bare
    // file name.
    if (!QFileInfo::exists(path)) {
        prompts::warning(QStringLiteral("Не найден файл руководства пользователя \"") + manualFileName()
                         + QStringLiteral("\" в папке программы."));
        return false;
    }
    if (!programfolder::openWithDesktop(path)) {
        prompts::warning(programfolder::notOpenedText(path));
        return false;
    }
    // True means only that the desktop accepted the file, not that a viewer has shown it.
    return true;
}

void showAbout(QWidget *parent)
{
    // Lives on the stack and owns every widget below through its parent, so nothing here needs
    // deleting.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("О программе"));
    auto *layout = new QVBoxLayout(&dialog);
    // The tags make the label rich text, so the name is escaped to keep characters such as & or <
    // literal.
    auto *name = new QLabel(QStringLiteral("<b>") + productName().toHtmlEscaped() + QStringLiteral("</b>"), &dialog);
    QFont f = name->font();
    // Scales the label's own font: 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    name->setFont(f);
    layout->addWidget(name);
    layout->addWidget(new QLabel(versionText(), &dialog));
    auto *description = new QLabel(descriptionText(), &dialog);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto *db = new QLabel(QStringLiteral("База данных: ") + QDir::toNativeSeparators(core::state().DatabasePath), &dialog);
    // Lets the user select the path with the mouse and copy it.
    db->setTextInteractionFlags(Qt::TextSelectableByMouse);
    db->setWordWrap(true);
    layout->addWidget(db);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    // The button box only emits a signal; without this connection OK would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

}  // namespace shell
