#pragma once
// The group commands over a database of the program's structure: the list
// module's commands and the group commands registered, the choice dialogs
// answered from a script that records what was offered.

#include "core/statereset.h"
#include "core/commands.h"
#include "core/widgets/listview.h"
#include "editor/editorcontext.h"
#include "listcommands/commandcontext.h"
#include "listcommands/groupcommands.h"
#include "lists/listcontroller.h"
#include "lists/listsfixture.h"
#include "support/scriptedprompts.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace grouptest {

struct ListOffer {
    QString title;
    QList<core::ComboItem> items;
    int preselected = 0;
};

class Fixture : public liststest::Fixture {
public:
    Fixture()
    {
        core::resetState();
        // Rows the new database brings into the tables the cases fill.
        for (const char *table : {"eating", "output", "recipes", "replace", "sezon", "norms_point", "plan_menu",
                                  "day_menu_point", "MENUTR_POINT", "MENUTR_POINT1", "RASPS_CALL", "SOBBLUD"})
            exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        listcommands::registerGroupCommands();
        listcommands::GroupDialogs &d = listcommands::groupDialogs();
        d.chooseFromList = [this](const QString &title, const QString &, const QList<core::ComboItem> &items,
                                  int preselected) -> std::optional<int> {
            offers.append({title, items, preselected});
            if (listAnswers.empty()) {
                QTest::qFail("an unexpected list choice", __FILE__, __LINE__);
                return std::nullopt;
            }
            const std::optional<int> answer = listAnswers.front();
            listAnswers.pop_front();
            return answer;
        };
        d.chooseDayFromList = {};  // the day copy asks through chooseFromList as well
        d.chooseDish = [this](const listcommands::DishChoiceRequest &request) -> std::optional<listcommands::DishChoice> {
            dishRequests.append(request.category);
            dishSources.append(request.sourceDish);
            if (dishAnswers.empty()) {
                QTest::qFail("an unexpected dish choice", __FILE__, __LINE__);
                return std::nullopt;
            }
            const std::optional<listcommands::DishChoice> answer = dishAnswers.front();
            dishAnswers.pop_front();
            return answer;
        };
        listcommands::openers().rowEditor = [this](const editor::EditorContext &context) {
            editors.append(context);
            return editor::EditorResult{};
        };
    }

    ScriptedPrompts &prompts() { return static_cast<ScriptedPrompts &>(prompts::service()); }

    // The list window of a kind, opened with its filter on the entry whose
    // item data is `filter` (when given).
    std::unique_ptr<lists::ListController> open(int kind, std::optional<int> filter = std::nullopt)
    {
        auto list = std::make_unique<lists::ListController>(kind, db.get());
        list->open(QDate(2024, 3, 10));
        if (filter)
            for (int i = 0; i < list->filterEntries().size(); ++i)
                if (list->filterEntries().at(i).itemData == *filter)
                    list->setFilterIndex(i);
        if (list->reloadCount() == 0)
            list->ref();  // a list without a filter loads when its window shows
        return list;
    }

    static void selectId(lists::ListController &list, qlonglong id)
    {
        for (int r = 0; r < list.masterModel()->rowCount(); ++r)
            if (list.masterRowId(r) == id)
                list.selectMasterRow(r);
    }

    // The values of a query, one text per row (columns joined by "|").
    QStringList rows(const QString &sql, const dao::Params &params = {})
    {
        QStringList out;
        dao::Recordset rs = db->snapshot(sql, params);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c)
                cells << rs.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    qlonglong count(const QString &sql, const dao::Params &params = {}) { return db->scalar(sql, params).toLongLong(); }

    std::deque<std::optional<int>> listAnswers;
    std::deque<std::optional<listcommands::DishChoice>> dishAnswers;
    QList<ListOffer> offers;
    QList<int> dishRequests;
    QList<int> dishSources;  // the dish each request leaves out of its first list
    QList<editor::EditorContext> editors;
};

}  // namespace grouptest
