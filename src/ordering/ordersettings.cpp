/*
 * Keeps the automatic-order parameters in the working table AVTZAK1 while they are edited, and
 * moves them between that table and the saved pair AvtZak and AvtZak_Point. open() has to run
 * first: it fills the tab list and the working rows, after which selectTab() loads one menu type
 * through showTab(). The setters change the members and, where a value belongs to a menu type, its
 * working rows too; save() or cancel() ends the visit. In the status column -1 stands for a menu
 * type that takes part and 0 for one that does not.
 */
#include "ordering/ordersettings.h"

#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QLocale>

namespace ordering {

OrderSettings::OrderSettings(dao::Database &db) : m_db(db) {}

bool OrderSettings::open()
{
    // Stays on until the first tab is shown, so that mark() ignores the flag showTab() takes over
    // from the saved rows. Both ways out of open() have to clear it, or later edits would never
    // count as changes.
    m_loading = true;
    m_changed = false;
    m_db.execute(QStringLiteral("DELETE FROM AVTZAK1"));
    m_tabs.clear();
    dao::Recordset rs = m_db.snapshot(QStringLiteral(
        "SELECT DISTINCT tm.id, tm.tname FROM type_menu AS tm JOIN type_eating AS te ON te.id_type_menu = tm.id "
        "WHERE te.status = -1 ORDER BY tm.id"));
    for (; !rs.eof(); rs.moveNext())
        m_tabs.push_back({rs.value(0).toInt(), rs.value(1).toString()});
    if (m_tabs.isEmpty()) {
        m_loading = false;
        prompts::information(QStringLiteral("Для создания параметров автоматического заказа необходимо сначала "
                                            "внести данные о плане-меню."));
        return false;
    }

    {
        // Upkeep of the saved settings: a menu type without consumer types
        // goes, every consumer type of the others gets its row, and rows of
        // consumer types that are gone are dropped.
        dao::Transaction tx(m_db);
        m_db.execute(QStringLiteral("DELETE FROM AvtZak_Point WHERE id_type_eating NOT IN (SELECT id FROM type_eating)"));
        dao::Recordset settings = m_db.snapshot(QStringLiteral("SELECT IDAvt, id_type_menu FROM AvtZak ORDER BY IDAvt"));
        // Collected during the loop and deleted after it, points first and then the AvtZak row
        // they belong to.
        QList<int> gone;
        for (; !settings.eof(); settings.moveNext()) {
            const int idAvt = settings.value(0).toInt();
            const QVariant menuType = settings.value(1);
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM type_eating WHERE id_type_menu = ?"), {menuType})
                    .toInt() == 0) {
                gone << idAvt;
                continue;
            }
            m_db.execute(QStringLiteral("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) "
                                        "SELECT ?, te.id, 0 FROM type_eating AS te WHERE te.id_type_menu = ? "
                                        "AND NOT EXISTS (SELECT 1 FROM AvtZak_Point AS p "
                                        "WHERE p.id_type_eating = te.id) ORDER BY te.id"),
                         {idAvt, menuType});
        }
        for (int id : gone) {
            m_db.execute(QStringLiteral("DELETE FROM AvtZak_Point WHERE IDAvt = ?"), {id});
            m_db.execute(QStringLiteral("DELETE FROM AvtZak WHERE IDAvt = ?"), {id});
        }
        // Runs after the upkeep, so dropped rows stay out and newly added ones arrive with count
        // 0. A saved menu type is one that takes part, hence the fixed status -1.
        m_db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                                    "SELECT a.id_storge, a.id_type_menu, a.day, p.id_type_eating, p.kol, -1 "
                                    "FROM AvtZak AS a JOIN AvtZak_Point AS p ON p.IDAvt = a.IDAvt "
                                    "ORDER BY a.IDAvt, p.IDAP"));
        tx.commit();
    }

    // save() writes the same number of days to each AvtZak row, so the first working row speaks
    // for the others. A stored 9 would be read as 5.
    const QVariant firstDay = m_db.scalar(QStringLiteral("SELECT day FROM AVTZAK1 ORDER BY IDAv LIMIT 1"));
    // A null day does not mean unused: the existence of working rows decides. m_days then keeps
    // the value it had.
    m_used = !firstDay.isNull() ||
             m_db.scalar(QStringLiteral("SELECT count(*) FROM AVTZAK1")).toInt() > 0;
    if (!firstDay.isNull())
        m_days = std::clamp(firstDay.toInt(), 1, 5);
    // Reset before selectTab(0), which would otherwise ask its question about the tab of an
    // earlier open().
    m_taken = false;
    m_menuTypeId = 0;
    m_current = -1;
    selectTab(0);
    m_loading = false;
    return true;
}

void OrderSettings::mark()
{
    if (!m_loading)
        m_changed = true;
}

bool OrderSettings::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return false;
    if (m_taken && m_menuTypeId != 0) {
        for (const ConsumerRow &row : std::as_const(m_rows)) {
            if (row.workingRowId)
                continue;
            if (!prompts::yesNo(QStringLiteral("Необходимо обязательно указать количество довольствующихся отличное "
                                               "от нуля. Не использовать данное план-меню в расчетах "
                                               "автоматического заказа?")))
                return false;
            // Has to happen while m_menuTypeId still names the tab being left, because
            // writeStatus() updates the rows of that id. One yes covers the whole tab, so the loop
            // ends here.
            setTakenIntoAccount(false);
            break;
        }
    }
    m_current = index;
    m_menuTypeId = m_tabs[index].menuTypeId;
    showTab();
    return true;
}

void OrderSettings::showTab()
{
    m_rows.clear();
    dao::Recordset rs = m_db.snapshot(
        QStringLiteral("SELECT w.IDAv, w.id_type_eating, te.shname, w.kol, w.status, w.id_storge FROM AVTZAK1 AS w "
                       "JOIN type_eating AS te ON te.id = w.id_type_eating "
                       "WHERE te.status = -1 AND w.id_type_menu = ? ORDER BY w.IDAv"),
        {m_menuTypeId});
    auto shortName = [](const QVariant &v) {
        QString s = v.toString();
        // The pair is replaced first; taken singly, its two characters would leave two blanks.
        s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        return s;
    };
    bool taken = false;
    if (!rs.eof()) {
        // The first row answers for the tab, since writeStatus() and setStorageId() update the
        // rows of a menu type together.
        taken = rs.value(4).toInt() != 0;
        const int storage = rs.value(5).toInt();
        for (const auto &s : storages())
            if (s.second == storage)
                m_storage = storage;  // a storage that is gone keeps the previous choice
        for (; !rs.eof(); rs.moveNext())
            m_rows.push_back({rs.value(1).toInt(), shortName(rs.value(2)), rs.value(3).toInt(), rs.value(0).toInt()});
    } else {
        m_storage = 0;
        dao::Recordset types = m_db.snapshot(
            QStringLiteral("SELECT id, shname FROM type_eating WHERE status = -1 AND id_type_menu = ? ORDER BY id"),
            {m_menuTypeId});
        for (; !types.eof(); types.moveNext()) {
            // The row id stays empty although a table row is inserted next: that tells selectTab()
            // that no count was entered yet. The inserted row has status 0, so save() passes over
            // it until writeStatus() sets -1.
            m_rows.push_back({types.value(0).toInt(), shortName(types.value(1)), 0, std::nullopt});
            m_db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                                        "VALUES (?, ?, ?, ?, 0, 0)"),
                         {m_storage, m_menuTypeId, m_days, types.value(0)});
        }
    }
    if (taken != m_taken) {
        m_taken = taken;
        mark();
    }
}

void OrderSettings::setUsed(bool on)
{
    if (on == m_used)
        return;
    m_used = on;
    mark();
    if (on && !m_loading && m_current >= 0)
        selectTab(m_current);
}

void OrderSettings::setDays(int days)
{
    days = std::clamp(days, 1, 5);
    if (days == m_days)
        return;
    m_days = days;
    mark();
}

void OrderSettings::setTakenIntoAccount(bool on)
{
    if (on == m_taken)
        return;
    m_taken = on;
    mark();
    // The working rows follow at once, because save() picks menu types by their status in the
    // table and does not look at m_taken.
    if (m_menuTypeId != 0 && !m_loading)
        writeStatus();
}

void OrderSettings::writeStatus()
{
    m_db.execute(QStringLiteral("UPDATE AVTZAK1 SET status = ? WHERE id_type_menu = ?"),
                 {m_taken ? -1 : 0, m_menuTypeId});
}

void OrderSettings::setStorageId(int storageId)
{
    m_storage = storageId;
    if (m_menuTypeId != 0)
        m_db.execute(QStringLiteral("UPDATE AVTZAK1 SET id_storge = ? WHERE id_type_menu = ?"),
                     {storageId, m_menuTypeId});
}

QList<std::pair<QString, int>> OrderSettings::storages() const
{
    QList<std::pair<QString, int>> list{{QStringLiteral("Все склады"), 0}};
    dao::Recordset rs = m_db.snapshot(QStringLiteral("SELECT IDSS, name FROM STORAGES ORDER BY IDSS"));
    for (; !rs.eof(); rs.moveNext())
        list.push_back({rs.value(1).toString(), rs.value(0).toInt()});
    return list;
}

void OrderSettings::setCount(int row, int count)
{
    // Calls for a tab that does not take part or for an unknown row are ignored. The count is
    // stored as given; its range is checked in parseConsumerCount(), not here.
    if (!m_taken || row < 0 || row >= m_rows.size())
        return;
    ConsumerRow &r = m_rows[row];
    // The consumer type is matched within the menu type of the tab.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT IDAv FROM AVTZAK1 WHERE id_type_eating = ? "
                                                   "AND id_type_menu = ? ORDER BY IDAv LIMIT 1"),
                                    {r.consumerTypeId, m_menuTypeId});
    if (!id.isNull()) {
        m_db.execute(QStringLiteral("UPDATE AVTZAK1 SET kol = ? WHERE IDAv = ?"), {count, id});
        // With the id filled in, the row counts as entered and selectTab() no longer asks about
        // it.
        r.workingRowId = id.toInt();
    } else {
        m_db.execute(QStringLiteral("INSERT INTO AVTZAK1 (id_storge, id_type_menu, day, id_type_eating, kol, status) "
                                    "VALUES (?, ?, ?, ?, ?, -1)"),
                     {m_storage, m_menuTypeId, m_days, r.consumerTypeId, count});
        r.workingRowId = int(m_db.lastInsertId());
    }
    r.count = count;
    mark();
}

void OrderSettings::save()
{
    dao::Transaction tx(m_db);
    // Both tables are emptied even when automatic ordering is not used. That is how "not used" is
    // stored: the next open() finds no working rows and sets m_used to false.
    m_db.execute(QStringLiteral("DELETE FROM AvtZak_Point"));
    m_db.execute(QStringLiteral("DELETE FROM AvtZak"));
    if (m_used) {
        // Keeps the rows of a menu type together, in the order of their first IDAv, because the
        // loop starts a new AvtZak row at each change of type. With IDAv 1 and 3 for type 5 and
        // IDAv 2 for type 7, the rows come as 1, 3, 2 and give two AvtZak rows.
        dao::Recordset rs = m_db.snapshot(QStringLiteral(
            "SELECT id_type_menu, id_storge, id_type_eating, kol FROM AVTZAK1 WHERE status = -1 "
            "ORDER BY (SELECT min(IDAv) FROM AVTZAK1 AS f WHERE f.id_type_menu = AVTZAK1.id_type_menu "
            "AND f.status = -1), IDAv"));
        int menuType = 0;
        qlonglong idAvt = 0;
        bool first = true;
        for (; !rs.eof(); rs.moveNext()) {
            if (first || rs.value(0).toInt() != menuType) {
                first = false;
                menuType = rs.value(0).toInt();
                // The storage comes from the first row of the menu type. The days come from m_days
                // and not from the working row, whose day column setDays() leaves as it was.
                m_db.execute(QStringLiteral("INSERT INTO AvtZak (id_storge, id_type_menu, day) VALUES (?, ?, ?)"),
                             {rs.value(1), menuType, m_days});
                // Read before the points are inserted, since those inserts would change the last
                // id.
                idAvt = m_db.lastInsertId();
            }
            m_db.execute(QStringLiteral("INSERT INTO AvtZak_Point (IDAvt, id_type_eating, kol) VALUES (?, ?, ?)"),
                         {idAvt, rs.value(2), rs.value(3)});
        }
    }
    tx.commit();
}

bool OrderSettings::cancel()
{
    if (m_changed && prompts::yesNo(QStringLiteral("Были внесены изменения. Сохранить?"))) {
        save();
        return true;
    }
    m_db.execute(QStringLiteral("DELETE FROM AVTZAK1"));
    return false;
}

std::optional<int> parseConsumerCount(const QString &text)
{
    QString t = text.trimmed();
    // Point and comma are made one separator, so "12.7" is read as "12,7" and later cut to 12.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    QLocale(QLocale::Russian).toDouble(t, &ok);
    if (!ok) {
        // "12," and the like: a whole number with a separator and no decimals.
        const QString whole = t.section(QLatin1Char(','), 0, 0);
        whole.toInt(&ok);
        if (!ok || t.count(QLatin1Char(',')) != 1 || !t.endsWith(QLatin1Char(',')))
            return std::nullopt;
    }
    const QString whole = t.section(QLatin1Char(','), 0, 0);
    // The text before the comma is converted on its own, so decimals are cut off and not rounded:
    // "0,9" gives 0 and fails the range test. An empty whole part, as in ",5", also counts as 0.
    // Forms such as "1e3" fail here because the whole part has to be a plain integer.
    const qlonglong value = whole.isEmpty() ? 0 : whole.toLongLong(&ok);
    if (!ok && !whole.isEmpty())
        return std::nullopt;
    if (value < 1 || value > 32767)
        return std::nullopt;
    return int(value);
}

}  // namespace ordering
