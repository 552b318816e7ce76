/*
 * Builds Qt's own file dialog for opening or saving and runs it for callers that just want a path.
 * A proxy model between the dialog's file system model and its views rewrites the size, type and
 * date cells and passes the rest through. The dialog owns the proxy, so both go together.
 */
#include "core/widgets/filedialogs.h"

#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

namespace core {

namespace {

// The dialog's list of files with the size and the date of change in the
// Russian form.
class RussianFileDetails final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Replaces just the display text of columns 1 to 3. Icons, alignment and the name column come
    // from the base class, as does everything else when the source is not a file system model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { SizeColumn = 1, TypeColumn = 2, TimeColumn = 3 };
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < SizeColumn || index.column() > TimeColumn)
            return QIdentityProxyModel::data(index, role);
        // The file system model understands its own indexes alone, so the proxy's index is
        // translated before isDir, size or lastModified is asked.
        const QModelIndex source = mapToSource(index);
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        // Qt's translation leaves a folder's type in English.
        if (index.column() == TypeColumn)
            return files->isDir(source) ? QStringLiteral("Папка") : QIdentityProxyModel::data(index, role);
        // A folder gets an empty size. The traditional format counts in steps of 1024 with one
        // decimal here, so 1572864 bytes reads as 1,5 of the mega unit.
        if (index.column() == SizeColumn)
            return files->isDir(source) ? QString()
                                        : russian.formattedDataSize(files->size(source), 1,
                                                                    QLocale::DataSizeTraditionalFormat);
        return russian.toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
    }
};

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                            const QString &filters, FileChoice choice)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder, filters);
    // Comes first, since the proxy model and the tree view looked up below belong to Qt's widget
    // dialog and have no effect on a native one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new RussianFileDetails(dialog.get()));
    // The size, the type ("База данных SQLite3") and the date of change read
    // whole; the name takes the width left.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column <= 3; ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // AnyFile accepts a name that does not exist yet, while ExistingFile refuses one. Overwriting
    // is not confirmed here, so that question is left to the caller.
    if (choice == FileChoice::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QString chooseFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters,
                   FileChoice choice, QString *chosenFilter)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, title, folder, filters, choice);
    if (chosenFilter && !chosenFilter->isEmpty())
        dialog->selectNameFilter(*chosenFilter);
    // Cancelling returns before chosenFilter is written, so the caller's earlier filter is kept.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    return dialog->selectedFiles().first();
}

}  // namespace core
