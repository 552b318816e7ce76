/*
 * Runs a spreadsheet import from the choice of the file to the closing message. The command asks
 * for a workbook and constructs the dialog, whose constructor already reads the rows; only a
 * dialog that loaded is shown. From then on m_rows is the working state: sorting and checking
 * change it, and showRows() rebuilds the list from it, so item i of the list stands for row i. The
 * check and the import report progress through the event loop, and m_running keeps a second pass
 * from starting inside the first.
 */
#include "import/frmimport.h"

#include "core/actionlog.h"
#include "core/database.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/widgets/filedialogs.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace import {

namespace {

// A function-local static, so the chooser is there at the first call whatever the order of static
// initialisation. An empty function means the normal file dialog.
ImportFileChooser &fileChooser()
{
    static ImportFileChooser chooser;
    return chooser;
}

const QString Filters = QStringLiteral("Таблица Microsoft Excel (*.xls *.xlsx);;Таблица Microsoft Excel 97-2003 (*.xls)");

QString askFile()
{
    if (fileChooser())
        return fileChooser()();
    const QString folder = settings::text(QStringLiteral("User"), QStringLiteral("frmImpFile"), programfolder::path());
    const QStringList filters = Filters.split(QStringLiteral(";;"));
    // The filter is stored counting from 1. With two filters a stored 0 or 7 is clamped to 1 or 2,
    // so the index below stays inside the list.
    const int index = std::clamp(settings::integer(QStringLiteral("User"), QStringLiteral("frmImpFltr"), 1), 1,
                                 int(filters.size()));
    QString chosenFilter = filters[index - 1];
    const QString path = core::chooseFile(core::mainWindow(), QStringLiteral("Импорт"), folder, Filters,
                                          core::FileChoice::Open, &chosenFilter);
    if (!path.isEmpty()) {
        settings::setValue(QStringLiteral("User"), QStringLiteral("frmImpFile"), QFileInfo(path).absolutePath());
        // A filter text that is not in the list gives -1 + 1 = 0, which the clamp turns into the
        // first filter at the next start.
        settings::setValue(QStringLiteral("User"), QStringLiteral("frmImpFltr"), int(filters.indexOf(chosenFilter)) + 1);
    }
    return path;
}

}  // namespace

// Puts the new chooser in and hands the previous one back, so a caller can restore it later.
ImportFileChooser setImportFileChooser(ImportFileChooser chooser)
{
    std::swap(fileChooser(), chooser);
    return chooser;
}

// Reads the workbook before any widget is made. On a failure it warns and returns with m_loaded
// false and the widget pointers still null, which is why the methods that may run on such a dialog
// test them.
FrmImport::FrmImport(dao::Database &db, int kind, int storageId, const QString &path, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_db(db), m_kind(kind), m_storageId(storageId)
{
    setWindowTitle(QStringLiteral("Импорт данных"));
    // The column layout must be known before the sheet is read: readSheetRows() takes it, and the
    // captions and widths of the list come from it as well.
    m_columns = importColumns(db, kind);
    QString error;
    const std::optional<wb::GridBook> book = wb::readGridBook(path, &error);
    if (!book) {
        prompts::warning(QStringLiteral("Произошла непредвиденная ошибка: ") + error);
        return;
    }
    SheetRows read = readSheetRows(*book, kind, m_columns);
    if (!read.error.isEmpty()) {
        prompts::warning(read.error);
        return;
    }
    m_rows = read.rows;
    m_loaded = true;

    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList captions;
    for (const ImportColumn &c : std::as_const(m_columns))
        captions << c.caption;
    m_list->setHeaderLabels(captions);
    m_list->header()->setSectionsClickable(true);
    layout->addWidget(m_list, 1);
    m_status = new QLabel(this);
    m_status->setStyleSheet(QStringLiteral("color: #0000C0"));
    layout->addWidget(m_status);
    // What the check dropped and why, shown after a check that dropped rows.
    m_refusals = new QPlainTextEdit(this);
    m_refusals->setReadOnly(true);
    m_refusals->setMaximumHeight(m_refusals->fontMetrics().lineSpacing() * 7);
    m_refusals->hide();
    layout->addWidget(m_refusals);
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *checkButton = box->addButton(QStringLiteral("Проверка"), QDialogButtonBox::ActionRole);
    box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QPushButton *help = box->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FrmImport::importSelected);
    connect(checkButton, &QPushButton::clicked, this, &FrmImport::check);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &FrmImport::sortByColumn);
    layout->addWidget(box);
    resize(620, 400);

    showRows();
    m_status->setText(QStringLiteral("Строк: %1. Требуется проверка качества данных. Нажмите кнопку \"Проверка\".")
                          .arg(m_rows.size()));
    core::setStatusText(QStringLiteral("Данные загружены в окно диалога."));
}

QString FrmImport::statusLine() const
{
    return m_status ? m_status->text() : QString();
}

QString FrmImport::refusalsText() const
{
    return m_refusals ? m_refusals->toPlainText() : QString();
}

// The widths are set at the first show only, so widths the user has dragged survive a later hide
// and show.
void FrmImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_widthsApplied && m_list) {
        m_widthsApplied = true;
        applyColumnWidths();
    }
}

void FrmImport::applyColumnWidths()
{
    const int width = m_list->viewport()->width();
    for (int j = 0; j < m_columns.size(); ++j) {
        // The share is a divisor: in a list 600 wide, 4 gives 150. A divisor of 0 or less gives
        // width 0 and is never divided by.
        const double divisor = m_columns[j].widthDivisor;
        m_list->setColumnWidth(j, divisor > 0 ? int(std::lround(width / divisor)) : 0);
    }
}

// Adds one item for each row in the order of m_rows. importSelected() depends on this when it
// takes list positions for row numbers.
void FrmImport::showRows()
{
    m_list->clear();
    for (const ImportRow &row : std::as_const(m_rows)) {
        auto *item = new QTreeWidgetItem(row.cells);
        for (int j = 0; j < m_columns.size(); ++j)
            item->setTextAlignment(j, m_columns[j].alignment == 1   ? Qt::AlignRight | Qt::AlignVCenter
                                      : m_columns[j].alignment == 2 ? Qt::AlignCenter
                                                                    : Qt::AlignLeft | Qt::AlignVCenter);
        m_list->addTopLevelItem(item);
    }
}

// Sorts m_rows itself rather than the items of the list, which keeps positions and row numbers the
// same. The rebuilt list starts without a selection.
void FrmImport::sortByColumn(int listColumn)
{
    if (m_sort.sortBy(m_rows, listColumn))
        showRows();
}

// The returned function holds its own copy of the word for the pass, so it may outlive the
// argument.
ImportProgress FrmImport::progressOf(const QString &what)
{
    return [what](int done, int total) {
        // Reports each 250th row and the last one: with 600 rows, at 250, 500 and 600.
        if (done % 250 != 0 && done != total)
            return;
        core::setStatusText(QStringLiteral("Идет %1 данных: %2 из %3.").arg(what).arg(done).arg(total));
        // Lets the window repaint during the pass. Input is held back, not discarded, and other
        // events do run here, so code called from them can meet a pass in progress.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void FrmImport::check()
{
    if (m_running)
        return;
    core::setStatusText(QStringLiteral("Идет проверка данных."));
    int n = 0;
    ImportReport dropped;
    dropped.reasonsKept = std::numeric_limits<int>::max();  // the check names every row it drops
    try {
        // Reset when the try block is left, by an exception too, so m_running is already false
        // when the warning below opens its own event loop.
        const QScopedValueRollback running(m_running, true);
        n = checkImportRows(m_db, m_kind, m_columns, m_rows, &dropped, progressOf(QStringLiteral("проверка")));
    } catch (const dao::Error &e) {
        prompts::warning(QStringLiteral("Проверка данных не выполнена: ") + e.message());
        return;
    }
    // The check works on m_rows in place, so the list is rebuilt to show what is left; the
    // positions of the old items no longer apply.
    showRows();
    m_status->setText(QStringLiteral("Строк к добавлению: %1").arg(n));
    m_refusals->setPlainText(dropped.text(QStringLiteral("Не будет добавлено строк: %1.")));
    // Hides the box again after a check that drops nothing, so reasons from an earlier check do
    // not linger.
    m_refusals->setVisible(dropped.refused > 0);
    core::setStatusText(QStringLiteral("Проверка завершена."));
    m_list->setFocus();
}

void FrmImport::importSelected()
{
    if (m_running)
        return;
    core::LogAction(QStringLiteral("Импорт данных"));
    core::setStatusText(QStringLiteral("Идет импорт данных."));
    // The selection is turned into positions before the pass starts; they are row numbers because
    // the list follows m_rows.
    QSet<int> selected;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        selected.insert(m_list->indexOfTopLevelItem(item));
    int n = 0;
    ImportReport report;
    try {
        const QScopedValueRollback running(m_running, true);
        n = importRows(m_db, m_kind, m_columns, m_rows, selected, m_storageId, &report,
                       progressOf(QStringLiteral("импорт")));
    } catch (const dao::Error &e) {
        // The closing log entry is written on both ways out, so the opening one above has its pair
        // after a failure too. The dialog stays open, and the user can try again.
        core::LogAction(QStringLiteral("Окончание Импорт данных"));
        prompts::warning(QStringLiteral("Данные не импортированы: ") + e.message());
        return;
    }
    core::LogAction(QStringLiteral("Окончание Импорт данных"));
    // Closes the dialog before the result is told. The object itself lives on in
    // runSpreadsheetImport(), so the report and members can still be used.
    accept();
    const QString refused = report.text();
    prompts::information(QStringLiteral("Импортировано строк: %1.").arg(n)
                         + (refused.isEmpty() ? QString() : QLatin1Char('\n') + refused));
    core::setStatusText(QStringLiteral("Импорт завершен."));
}

// Ends silently without an open database or for a kind that has no import layout.
void runSpreadsheetImport(int kind, int storageId)
{
    dao::Database *db = core::database();
    if (!db || !hasImportLayout(kind))
        return;
    // A null path is a cancelled choice and says nothing; an empty or blank one that is not null
    // gets the warning below.
    const QString path = askFile();
    if (path.isNull())
        return;  // cancelled
    if (path.trimmed().isEmpty()) {
        prompts::warning(QStringLiteral("Не было выбрано имя файла."));
        return;
    }
    FrmImport dialog(*db, kind, storageId, path, core::mainWindow());
    // When loading failed the constructor has already told the user, so nothing more is said here.
    if (dialog.loaded())
        dialog.exec();
}

void registerSpreadsheetImport()
{
    core::registerCommand(core::CommandId::Import, [](const core::CommandCall &call) -> QVariant {
        // value(0) tolerates a call without arguments: the storage id is then 0.
        runSpreadsheetImport(call.kind, call.arguments.value(0).toInt());
        return {};
    });
}

}  // namespace import
