#pragma once
// The list commands on a database of the program's structure, with the
// editors, windows and dialogs they open replaced by recorders: each
// opening is logged, and a recorded editor confirms or cancels as the case
// says. The prompts are scripted.

#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "listcommands/commandcontext.h"
#include "listcommands/registerlistcommands.h"
#include "lists/listcontroller.h"
#include "lists/listsfixture.h"
#include "support/scriptedprompts.h"
#include "warehouse/requirementhooks.h"

#include <QtCore/QItemSelectionModel>

#include <functional>
#include <memory>

namespace cmdtest {

using listcommands::ChosenPlanDays;
using listcommands::PickRequest;
using listcommands::PickResult;
using lists::ListController;
using lists::ListSide;

inline const QDate kToday(2024, 3, 10);

class Fixture : public liststest::Fixture {
public:
    PromptScript prompts;
    QStringList log;  // "row editor 8:12", "document 24:5", "window 54", "pick ...", "write-off", ...
    QList<editor::EditorContext> rowEditors;
    QList<core::DocumentRequest> documents;
    QList<core::WindowRequest> windows;
    QList<PickRequest> picks;

    // What the recorded editors hand back: confirmed or not, and the row
    // they saved (0: the row they were opened on).
    bool editorConfirms = true;
    int editorSavedRow = 0;
    int editorFilterBack = -1;      // the filter entry a confirmed row editor hands back (-1 none)
    int editorMasterBack = -1;      // the master row it hands back (-1 none)
    int editorNewCard = 0;          // the new technological card a confirmed row editor hands back
    int editorNewCardCategory = 0;  // and its category
    QString editorStatusText;       // what a confirmed row editor hands back for the status bar
    std::function<void()> onDocument;  // runs inside the recorded document window
    std::function<void(const core::WindowRequest &)> onWindow;  // runs inside a recorded window (a modal editor)
    PickResult pickAnswer{true, -1};
    std::optional<ChosenPlanDays> daySources;
    int expiredWriteOff = 0;  // the write-off the expired-lot offer makes

    Fixture()
    {
        core::resetState();
        listcommands::registerListCommands();
        listcommands::Openers o;
        o.rowEditor = [this](const editor::EditorContext &c) {
            rowEditors << c;
            log << QStringLiteral("row editor %1:%2").arg(c.kind).arg(c.currentRowId);
            editor::EditorResult result;
            result.saved = editorConfirms;
            result.rowId = savedRow(c.currentRowId);
            if (editorConfirms) {
                result.editorParentId2 = editorFilterBack;
                result.cardId = editorMasterBack;
                result.newCardId = editorNewCard;
                result.newCardCategoryId = editorNewCardCategory;
                result.statusText = editorStatusText;
            }
            return result;
        };
        o.documentWindow = [this](const core::DocumentRequest &r) {
            documents << r;
            log << QStringLiteral("document %1:%2").arg(r.kind).arg(r.rowId);
            if (onDocument)
                onDocument();
            return core::DocumentResult{editorConfirms, savedRow(r.rowId)};
        };
        o.window = [this](const core::WindowRequest &r) {
            windows << r;
            log << QStringLiteral("window %1").arg(r.kind);
            if (onWindow)
                onWindow(r);
        };
        o.pick = [this](const PickRequest &r) {
            picks << r;
            log << QStringLiteral("pick ") + r.caption;
            return pickAnswer;
        };
        o.chooseDayMenuSources = [this](dao::Database &) { return daySources; };
        o.requireReferences = [](int) { return true; };
        m_openers = listcommands::setOpeners(std::move(o));

        warehouse::RequirementHooks h;
        h.writeOffExpiredStock = [this](dao::Database &) {
            log << QStringLiteral("write-off offered");
            return expiredWriteOff;
        };
        h.showDocument = [this](int kind, int id) {
            core::DocumentRequest r;
            r.kind = kind;
            r.rowId = id;
            r.documentId = id;
            documents << r;
            log << QStringLiteral("document %1:%2").arg(kind).arg(id);
        };
        h.pickRequirement = [this](const QList<warehouse::RequirementChoice> &choices) {
            PickRequest r;
            r.caption = QStringLiteral("Выберите меню-требование");
            r.frameCaption = QStringLiteral("Меню-требования");
            for (const warehouse::RequirementChoice &c : choices)
                r.items.append({c.text, c.id});
            picks << r;
            log << QStringLiteral("pick ") + r.caption;
            return pickAnswer.accepted ? pickAnswer.id : 0;
        };
        h.openRequirement = [this](dao::Database &, int dayMenu, int requirement) {
            log << (requirement == 0 ? QStringLiteral("requirement of %1 calculated").arg(dayMenu)
                                     : QStringLiteral("requirement %2 of %1").arg(dayMenu).arg(requirement));
        };
        h.recalcBatches = [this](dao::Database &, const QDate &from, int) {
            log << QStringLiteral("repost ") + from.toString(Qt::ISODate);
        };
        h.updateDocumentSum = [this](dao::Database &, int kind, int id) {
            log << QStringLiteral("sum %1:%2").arg(kind).arg(id);
        };
        m_hooks = warehouse::setRequirementHooks(std::move(h));
    }

    ~Fixture()
    {
        listcommands::setOpeners(std::move(m_openers));
        warehouse::setRequirementHooks(std::move(m_hooks));
        core::resetState();
    }

    std::unique_ptr<ListController> openList(int kind, const QDate &today = kToday)
    {
        auto c = std::make_unique<ListController>(kind, db.get());
        c->open(today, QTime(12, 0));
        c->ref();  // as the window's showing does
        return c;
    }

    // Selects the rows of a list whose ids are given (none: clears the selection).
    static void select(ListController &list, ListSide side, const QList<qlonglong> &ids)
    {
        QItemSelectionModel &sel = listcommands::selectionOf(list, side);
        core::ListViewModel &m = listcommands::modelOf(list, side);
        sel.clearSelection();
        for (int r = 0; r < m.rowCount(); ++r)
            if (ids.contains(listcommands::rowIdOf(list, side, r)))
                sel.select(m.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    qlonglong count(const QString &sql, const dao::Params &params = {}) { return db->scalar(sql, params).toLongLong(); }

private:
    int savedRow(int openedRow) const { return editorSavedRow != 0 ? editorSavedRow : openedRow; }

    listcommands::Openers m_openers;
    warehouse::RequirementHooks m_hooks;
};

}  // namespace cmdtest
