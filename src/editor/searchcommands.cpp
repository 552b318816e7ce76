#include "editor/searchcommands.h"

#include "core/database.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/widgets/listview.h"
#include "core/mainwindow.h"
#include "editor/frmsd1.h"
#include "editor/referencesearch.h"
#include "lists/frmsprav.h"
#include "lists/listcontroller.h"
#include "platform/dao/dao.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeView>

namespace editor {

namespace kind = core::kind;

namespace {

// Set on a list window while the search itself moves its selection.
constexpr const char *SearchSelectingProperty = "velmoraSearchSelecting";

// The master list and section filter of a list window.
class ListWindowSearch final : public SearchableList {
public:
    explicit ListWindowSearch(lists::frmSprav *w) : m_window(w) {}

    int rowCount() const override { return model() ? model()->rowCount() : 0; }
    // The field table counts the row's hidden key as column 0; the window's
    // list begins with the first shown column.
    QString text(int row, int column) const override
    {
        return model() ? model()->text(row - 1, column - 1) : QString();
    }
    bool isMarked(int row) const override { return model() && model()->rowColor(row - 1) == QColor(Qt::red); }
    void setMarked(int row, bool marked) override
    {
        if (!model())
            return;
        model()->setRowColor(row - 1, marked ? QColor(Qt::red) : QColor(Qt::black));
        model()->setRowBold(row - 1, marked);
    }
    void clearSelection() override
    {
        if (m_window && m_window->masterView()->selectionModel())
            m_window->masterView()->selectionModel()->clearSelection();
    }
    void selectRow(int row) override
    {
        if (!model())
            return;
        QTreeView *view = m_window->masterView();
        const QModelIndex index = model()->index(row - 1, 0);
        m_window->setProperty(SearchSelectingProperty, true);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_window->setProperty(SearchSelectingProperty, false);
        view->scrollTo(index);
        view->setFocus();
        m_window->controller()->showListStatus(lists::ListSide::Master);
    }
    int sectionCount() const override
    {
        return m_window && m_window->filterCombo() ? m_window->filterCombo()->count() : 0;
    }
    int sectionPosition() const override
    {
        return m_window && m_window->filterCombo() ? m_window->filterCombo()->currentIndex() : -1;
    }
    void setSectionPosition(int position) override
    {
        if (m_window && m_window->filterCombo())
            m_window->filterCombo()->setCurrentIndex(position);
    }

private:
    core::ListViewModel *model() const
    {
        return m_window ? qobject_cast<core::ListViewModel *>(m_window->masterView()->model()) : nullptr;
    }
    QPointer<lists::frmSprav> m_window;
};

QPointer<FrmSD1> &searchDialog()
{
    static QPointer<FrmSD1> dialog;
    return dialog;
}


lists::frmSprav *listWindow(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
        w = sub->widget();
    return qobject_cast<lists::frmSprav *>(w);
}

// The list and section filter of a window the search can work on; null for any other window.
std::unique_ptr<SearchableList> searchListOf(QWidget *w)
{
    if (auto *list = qobject_cast<lists::frmSprav *>(w))
        return std::make_unique<ListWindowSearch>(list);
    if (auto *searchable = dynamic_cast<SearchableWindow *>(w))
        return searchable->searchableList();
    return nullptr;
}

// The searchable window of a caption, null when none is open.
QWidget *windowByCaption(const QString &caption)
{
    QWidget *main = core::mainWindow();
    if (!main)
        return nullptr;
    for (QWidget *w : main->findChildren<QWidget *>())
        if (w->windowTitle() == caption
            && (qobject_cast<lists::frmSprav *>(w) || dynamic_cast<SearchableWindow *>(w)))
            return w;
    return nullptr;
}

// The user's own moves in the searched list start a new cycle: a row made
// current starts it there, a section chosen at row 1. The rows the search
// selects, and the rows a section the search moves to is loaded with, are
// not the user's.
void followUserMoves(lists::frmSprav *w)
{
    if (w->property("velmoraSearchFollowed").toBool())
        return;
    w->setProperty("velmoraSearchFollowed", true);
    if (QItemSelectionModel *sel = w->masterView()->selectionModel())
        QObject::connect(sel, &QItemSelectionModel::currentRowChanged, w, [w](const QModelIndex &current) {
            if (current.isValid() && !w->property(SearchSelectingProperty).toBool() && !searchState().movingSelection)
                searchRowSelected(searchState(), current.row() + 1);
        });
    if (QComboBox *filter = w->filterCombo())
        QObject::connect(filter, &QComboBox::currentIndexChanged, w, [] { searchSectionChosen(searchState()); });
}

// The row a new search of a list window starts at: the row the user stands
// on, 1 when none.
int startRow(lists::frmSprav *w)
{
    const QModelIndex current = w->masterView()->selectionModel() ? w->masterView()->selectionModel()->currentIndex()
                                                                  : QModelIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void find()
{
    dao::Database *db = core::database();
    QWidget *active = core::activeChildWindow();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(active))
        active = sub->widget();
    if (!db || !active)
        return;
    SearchState &s = searchState();
    s.windowCaption = active->windowTitle();
    // The kind of the list searched: its columns to search by are the
    // kind's rows of NAMETABLE. A window that shows no list has none.
    lists::frmSprav *list = listWindow(active);
    s.table = list ? list->kind() : -1;
    const std::optional<int> fields =
        core::countOrReport(*db, QStringLiteral("select * from nametable where nomTable = ?"), {s.table});
    if (!fields || *fields == 0)
        return;
    // A list the search did not follow yet: its moves so far are where the
    // user stands now.
    if (list && !list->property("velmoraSearchFollowed").toBool())
        searchRowSelected(s, startRow(list));
    if (list)
        followUserMoves(list);

    QPointer<FrmSD1> &dialog = searchDialog();
    // The dialog of the kind searched is shown again; one built for
    // another kind makes way for a new one.
    if (dialog && dialog->model().context().searchKind == s.table) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    delete dialog.data();
    EditorContext c;
    c.kind = kind::Search;
    c.searchWindowCaption = s.windowCaption;
    c.searchKind = s.table;
    auto model = std::make_unique<RowEditorModel>(*db, c);
    if (!model->load())
        return;
    setSearchDefaults(*model);
    startNewSearchCycle(s);
    dialog = new FrmSD1(std::move(model), core::mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
}

void findNext()
{
    dao::Database *db = core::database();
    SearchState &s = searchState();
    QWidget *w = windowByCaption(s.windowCaption);
    QWidget *active = core::activeChildWindow();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(active))
        active = sub->widget();
    if (db && searchDialog() && w) {
        if (active && active->windowTitle() != s.windowCaption)
            return;
        const std::unique_ptr<SearchableList> list = searchListOf(w);
        if (FindInReference(*db, *list, s) == SearchOutcome::CycleEnded)
            searchDialog()->show();
        return;
    }
    find();
}

}  // namespace

void setSearchDefaults(RowEditorModel &dialog)
{
    for (QStringView name : {u"field", u"direction"}) {
        const FieldState &f = dialog.field(name);
        if (!f.items.isEmpty())
            dialog.selectItemData(name, f.items.first().itemData, true);
    }
    for (QStringView name : {u"wordAll", u"allrazd"}) {
        if (FieldState *f = dialog.findState(name)) {
            f->checked = true;
            f->tag = QStringLiteral("1");
        }
    }
}

void findNextFromDialog(FrmSD1 &dialog)
{
    RowEditorModel &m = dialog.model();
    SearchState &s = searchState();
    FieldState *box = m.findState(u"text");
    if (!box)
        return;  // not the search dialog's fields
    FieldState &text = *box;
    bool listed = false;
    for (const core::ComboItem &item : std::as_const(text.items))
        listed = listed || item.text == text.text;
    if (!listed)
        text.items.append({text.text, 0});
    QWidget *w = windowByCaption(s.windowCaption);
    dialog.hide();
    dao::Database *db = core::database();
    if (!w || !db)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    s.text = text.text;
    s.field = m.selectedItemData(u"field");
    s.direction = m.selectedItemData(u"direction");
    s.allSections = m.field(u"allrazd").checked;
    s.wholeWord = m.field(u"wordAll").checked;
    const std::unique_ptr<SearchableList> list = searchListOf(w);
    if (FindInReference(*db, *list, s) == SearchOutcome::CycleEnded)
        dialog.show();
}

std::unique_ptr<SearchableList> listWindowSearch(lists::frmSprav *window)
{
    return std::make_unique<ListWindowSearch>(window);
}

void registerReferenceSearch()
{
    core::registerCommand(core::CommandId::Find, [](const core::CommandCall &) {
        find();
        return QVariant();
    });
    core::registerCommand(core::CommandId::FindNext, [](const core::CommandCall &) {
        findNext();
        return QVariant();
    });
}

}  // namespace editor
