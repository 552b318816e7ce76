/*
 * Settles what happens to a norm's product group, its norm value and its product before the header
 * is stored. The group is handled first: the user may be asked, and the caller's fields and lists
 * change at once, while updates to the norms table are only queued as closures in the returned
 * decision. The duplicate product check comes last and only reads. A refusal can therefore arrive
 * after fields have changed and writes have been queued, so failedField has to be looked at before
 * the writes are run, and they must run in the order they were queued.
 */
#include "warehouse/normrules.h"

#include "core/dbhelpers.h"
#include "platform/dao/dao.h"
#include "warehouse/documentsupport.h"

namespace warehouse {

using detail::ask;
using detail::exclaim;
using detail::rowOf;

// The header is const, yet its members are references, so the caller's values, lists and loaded
// group position are changed through it.
NormDecision checkNormRules(dao::Database &db, int documentId, bool copyWrittenAtLoad, const NormHeader &header)
{
    NormDecision out;
    QList<std::function<void()>> &writes = out.writes;
    QList<HeaderField> &values = header.values;
    QList<QList<core::ComboItem>> &items = header.items;
    int &loadedGroupIndex = header.loadedGroupIndex;
    HeaderField &group = values[1];
    HeaderField &normField = values[2];
    // Both positions index straight into their lists, so a consumer type and a product must
    // already be picked: a selected of -1 is not handled here, unlike for the group.
    const int t = items[0][values[0].selected].itemData;
    const int p = items[3][values[3].selected].itemData;
    // Text that does not parse as a number counts as a norm of 0.
    double entered = 0;
    if (!dao::parseNumber(normField.text, &entered))
        entered = 0;
    // Norms are stored single precision: a value compared at the column's
    // precision, so an untouched 12,3 is no change.
    auto differs = [&](const QVariant &stored) { return float(entered) != float(stored.toDouble()); };
    // Reads the group's rows for this consumer type only. The callers take the first row's norm as
    // the norm of the whole group.
    auto groupRows = [&](const QString &name) {
        std::vector<QVariantMap> rows;
        dao::Recordset rs = db.snapshot(
            QStringLiteral("SELECT id, norm FROM norms WHERE gname = ? AND id_type_eating = ?"), {name, t});
        for (; !rs.eof(); rs.moveNext())
            rows.push_back(rowOf(rs));
        return rows;
    };
    auto setNorm = [&](const QString &name, double value) {
        // The closure runs after this function has returned, so name and value are captured by
        // copy. The database is captured by reference and must outlive the decision.
        writes << [&db, name, t, value] {
            db.execute(QStringLiteral("UPDATE norms SET norm = ? WHERE gname = ? AND id_type_eating = ?"),
                       {value, name, t});
        };
    };
    auto rename = [&](const QString &from, const QString &to) {
        writes << [&db, from, to, t] {
            db.execute(QStringLiteral("UPDATE norms SET gname = ? WHERE gname = ? AND id_type_eating = ?"),
                       {to, from, t});
        };
    };
    auto askGroupNorm = [](const QString &name) {
        return ask(QStringLiteral("Вы изменили норму для группы продуктов \"") + name +
                       QStringLiteral("\"! Сохранить для всей группы продуктов? \"Да\" - сохранить, \"Нет\" - "
                                      "сохранить прежнее значение, \"Отмена\" - не сохранять."),
                   prompts::Buttons::YesNoCancel, prompts::Icon::Question);
    };
    // Prepending moves each existing entry down by one, so the loaded group's position has to
    // follow: a group loaded at 2 is at 3 afterwards. Without that, a later rename would change
    // the wrong list entry.
    auto insertGroup = [&](const QString &name) {
        items[1].prepend({name, 0});
        if (loadedGroupIndex >= 0)
            ++loadedGroupIndex;
        group.selected = 0;
        group.text = name;
    };

    // A read that fails here throws: the save stops and says so.
    const QString storedName =
        core::valueOrThrow(db, QStringLiteral("SELECT gname FROM norms WHERE id = ?"), QStringLiteral("gname"),
                           {documentId})
            .toString();
    // A new norm (documentId 0) is settled without running the count query.
    const bool stored = documentId != 0 &&
                        core::countOrThrow(db, QStringLiteral("SELECT id FROM norms WHERE id = ?"), {documentId}) > 0;
    for (int k = 0; k < items[1].size(); ++k)
        if (items[1][k].text == storedName && stored) {
            loadedGroupIndex = k;
            break;
        }
    // Trimming serves this test only; the name is kept as typed.
    if (group.text.trimmed().isEmpty()) {
        exclaim(QStringLiteral("Необходимо выбрать группу продуктов из списка или ввести новую!"));
        out.failedField = 1;
        return out;
    }
    // A selected below 0 means the name was typed, not picked. A new norm has no former group to
    // rename, so the name simply becomes a list entry.
    if (group.selected < 0 && documentId == 0) {
        insertGroup(group.text);
    } else if (group.selected < 0) {
        const prompts::Answer a = ask(
            QStringLiteral("Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить как "
                           "новую? \"Да\" - изменить уже существующую группу, \"Нет\" - сохранить как новую, "
                           "\"Отмена\" - не сохранять."),
            prompts::Buttons::YesNoCancel, prompts::Icon::Information);
        if (a == prompts::Answer::Cancel) {
            out.failedField = 1;
            return out;
        }
        // Nothing is queued for the old group here, so its other rows keep their name and norm.
        if (a == prompts::Answer::No) {
            insertGroup(group.text);
        } else {
            // The list entry is preferred as the old name; the name read from the database serves
            // when the loaded group is not in the list.
            const QString oldName = loadedGroupIndex >= 0 ? items[1][loadedGroupIndex].text : storedName;
            const QString newName = group.text;
            const auto rows = groupRows(oldName);
            if (!rows.empty() && differs(rows.front().value(QStringLiteral("norm")))) {
                const prompts::Answer b = askGroupNorm(newName);
                if (b == prompts::Answer::Cancel) {
                    out.failedField = 2;
                    return out;
                }
                // Queued ahead of the rename because it finds its rows by the old name, which no
                // longer matches once the rename has run.
                if (b == prompts::Answer::Yes)
                    setNorm(oldName, entered);
                else
                    normField.text = core::displayTextOf(rows.front().value(QStringLiteral("norm")));
            }
            rename(oldName, newName);
            // The entry is renamed in place so that it keeps its position and no second entry
            // appears for the same group.
            if (loadedGroupIndex >= 0) {
                items[1][loadedGroupIndex].text = newName;
                group.selected = loadedGroupIndex;
            } else {
                insertGroup(newName);
            }
        }
    } else {
        const QString chosen = items[1][group.selected].text;
        bool takeAll = false;
        std::vector<QVariantMap> rows;
        // When a stored norm moves to another existing group, the comparison below uses the group
        // it is leaving; otherwise it uses the chosen one.
        if (!stored || storedName == chosen) {
            rows = groupRows(chosen);
        } else {
            rows = groupRows(storedName);
            takeAll = ask(QStringLiteral("Вы изменили наименование группы продуктов! Изменить группу продуктов у всех? "
                                         "\"Да\" - изменить у всех, \"Нет\" - изменить только у выбранного продукта."),
                          prompts::Buttons::YesNo, prompts::Icon::Question) == prompts::Answer::Yes;
        }
        // A group without rows for this consumer type has no norm to compare with and nothing to
        // rename, so takeAll has no effect then.
        if (!rows.empty()) {
            if (differs(rows.front().value(QStringLiteral("norm")))) {
                const prompts::Answer b = askGroupNorm(chosen);
                if (b == prompts::Answer::Cancel) {
                    out.failedField = 2;
                    return out;
                }
                // With takeAll the two groups end up under one name, so both get the entered norm.
                // Moving from a group at 100 with 120 entered queues 120 for the chosen group, 120
                // for the former one, then the rename.
                if (b == prompts::Answer::Yes) {
                    setNorm(chosen, entered);
                    if (takeAll)
                        setNorm(storedName, entered);
                } else {
                    const double kept = rows.front().value(QStringLiteral("norm")).toDouble();
                    normField.text = core::displayTextOf(rows.front().value(QStringLiteral("norm")));
                    setNorm(chosen, kept);
                }
            }
            // Has to stay after the norm updates, since one of them still looks for the former
            // name.
            if (takeAll)
                rename(storedName, chosen);
        }
    }

    const QString product = values[3].text;
    if (documentId == 0 || copyWrittenAtLoad) {
        if (core::countOrThrow(db, QStringLiteral("SELECT id FROM norms WHERE id_product = ? AND id_type_eating = ?"),
                               {p, t}) > 0) {
            QString sql = QStringLiteral("SELECT gname FROM norms WHERE id_product = ? AND id_type_eating = ?");
            dao::Params params{p, t};
            if (copyWrittenAtLoad) {
                // Leaves the copy's own row out, so the group named in the message is taken from
                // another norm.
                sql += QStringLiteral(" AND id <> ?");
                params = dao::Params{p, t, documentId};
            }
            const QString g = core::valueOrThrow(db, sql, QStringLiteral("gname"), params).toString();
            exclaim(QStringLiteral("Продукт \"") + product + QStringLiteral("\" уже добавлен в нормы в группу \"") + g +
                    QStringLiteral("\"."));
            out.failedField = 3;
            return out;
        }
    } else if (core::countOrThrow(
                   db, QStringLiteral("SELECT id FROM norms WHERE id_product = ? AND id_type_eating = ? AND id <> ?"),
                   {p, t, documentId}) > 0) {
        const QString g = core::valueOrThrow(db,
                                            QStringLiteral("SELECT gname FROM norms WHERE id_product = ? AND "
                                                           "id_type_eating = ? AND id <> ?"),
                                            QStringLiteral("gname"), {p, t, documentId})
                              .toString();
        exclaim(QStringLiteral("Продукт \"") + product + QStringLiteral("\" уже добавлен в нормы в группу \"") + g +
                QStringLiteral("\" для типа довольствующихся \"") + values[0].text + QStringLiteral("\"."));
        out.failedField = 3;
        return out;
    }
    return out;
}

}  // namespace warehouse
