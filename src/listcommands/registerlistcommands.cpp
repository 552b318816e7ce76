/*
 * Binds the list commands to the functions that carry them out and supplies the openers through
 * which those functions reach editors and windows. Registration installs the openers first, then
 * stores one handler per command under every window kind. A handler only unpacks its arguments,
 * calls its function with the list it is given and answers an empty QVariant.
 */
#include "listcommands/registerlistcommands.h"

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/windows.h"
#include "editor/frmsd1.h"
#include "listcommands/addrow.h"
#include "listcommands/commandcontext.h"
#include "listcommands/frmdaymenu.h"
#include "listcommands/deleterows.h"
#include "listcommands/followup.h"
#include "listcommands/roweditor.h"
#include "lists/listcontroller.h"

namespace listcommands {

namespace {

// Registers a list command for every window kind: the list commands own
// these commands of every list, the document journals' included (their
// windows open through the openers).
void registerForEveryKind(core::CommandId id, const lists::ListCommand &command)
{
    // The bound is inclusive and fixed: a window kind numbered above 70 gets none of these
    // commands until it is raised.
    for (int k = 0; k <= 70; ++k)
        lists::registerListCommand(id, k, command);
}

}  // namespace

// Builds a complete set and hands it over in one call. As registerListCommands() runs this too,
// openers of one's own have to be set after it.
void installDefaultOpeners()
{
    Openers o;
    o.rowEditor = [](const editor::EditorContext &context) { return editor::openRowEditor(context); };
    o.documentWindow = [](const core::DocumentRequest &request) { return core::OpenDocumentWindow(request); };
    o.window = [](const core::WindowRequest &request) { core::OpenWindow(request); };
    o.pick = pickThroughPrompts;
    o.chooseDayMenuSources = [](dao::Database &db) { return FrmDayMenu::choose(db); };
    o.requireReferences = [](int kind) { return core::RequireReferences(kind); };
    setOpeners(std::move(o));
}

void registerListCommands()
{
    using core::CommandId;
    installDefaultOpeners();
    registerForEveryKind(CommandId::OpenRowEditor, [](ListController &list, const QVariantList &args) {
        // Arguments: the side, the row, and the card or product editor the
        // dishes list's double click opens the row in (0 for none).
        Launch launch;
        // value() gives an empty QVariant past the end of the list, so a call without these
        // arguments yields row 0 and no nested editor.
        launch.rowId = args.value(1).toInt();
        const int nested = args.value(2).toInt();
        // Any other number is dropped, leaving the launch to the list's usual editor.
        if (nested == core::kind::CardEditor || nested == core::kind::ProductEditor)
            launch.nestedEditor = nested;
        OpenRowEditor(list, lists::sideArgument(args), launch);
        return QVariant();
    });
    // Unlike OpenRowEditor, the row is not an argument here: it is the one selected on the given
    // side.
    registerForEveryKind(CommandId::EditSelectedRow, [](ListController &list, const QVariantList &args) {
        EditSelectedRow(list, lists::sideArgument(args));
        return QVariant();
    });
    registerForEveryKind(CommandId::CopySelectedRow, [](ListController &list, const QVariantList &args) {
        CopySelectedRow(list, lists::sideArgument(args));
        return QVariant();
    });
    registerForEveryKind(CommandId::AddRow, [](ListController &list, const QVariantList &) {
        AddRow(list);
        return QVariant();
    });
    registerForEveryKind(CommandId::DeleteSelectedRows, [](ListController &list, const QVariantList &args) {
        DeleteSelectedRows(list, lists::sideArgument(args));
        return QVariant();
    });
    registerForEveryKind(CommandId::EnterFollowUpDocument, [](ListController &list, const QVariantList &) {
        EnterFollowUpDocument(list);
        return QVariant();
    });
}

}  // namespace listcommands
