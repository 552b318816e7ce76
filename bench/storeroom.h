#pragma once
// The storeroom of the generated kitchen (kitchen.h) after years of use,
// for the benchmarks that read stock: a program database made through the
// program's own create and open runs, and its history of deliveries and
// approved expense documents.

#include "core/database.h"
#include "core/statereset.h"
#include "db/opendatabase.h"
#include "kitchen.h"
#include "platform/programfolder.h"
#include "platform/settings.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace kitchen {

// The program folder of a benchmark run: a temporary folder with a
// settings file of its own, nothing opened on the desktop.
class BenchFolder {
public:
    BenchFolder()
    {
        programfolder::setPath(m_dir.path());
        programfolder::setDesktopOpening(false);
        settings::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// How the days issue the products: a product is used on the days that lie
// `useDays` after its delivery, each use a share of one lot split into
// `lines` lines of consumer types 1.., in thousandths.
struct IssuePattern {
    std::vector<int> useDays;
    int lines = 1;
    // What each lot keeps after its draws: below its product's last place, a
    // lot used up as the program leaves one.
    double residue = 0;
};

// Deliveries every day from `from` to `to`, and from `issuesFrom` on an
// approved expense document a day drawing the products used that day from
// their lots, earliest first; what the lots lack goes on the last one.
inline void history(dao::Database &db, const QDate &from, const QDate &issuesFrom, const QDate &to, const IssuePattern &pattern)
{
    struct Lot {
        int id;
        double balance;
    };
    std::map<int, std::deque<Lot>> lots;  // by product, in drawing order
    int receipt = 0, document = 0;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        ++receipt;
        for (const auto &[product, lot] : deliverDay(db, d, receipt)) {
            lots[product].push_back({lot, lotQuantity(product)});
            if (pattern.residue != 0)
                db.execute("UPDATE storage SET quantity = quantity + ? WHERE id = ?", {pattern.residue, lot});
        }
        if (d < issuesFrom)
            continue;
        db.execute("INSERT INTO expence_docum (id, ddate, status, \"№docum\", sum) VALUES (?, ?, -1, ?, 0)",
                   {++document, d.toString(Qt::ISODate), QString::number(document)});
        for (int p = 1; p <= kProducts; ++p) {
            const int sinceDelivery = ((receipt - p) % 10 + 10) % 10;
            if (std::find(pattern.useDays.begin(), pattern.useDays.end(), sinceDelivery) == pattern.useDays.end())
                continue;
            auto &own = lots[p];
            const double share =
                std::round(lotQuantity(p) / double(pattern.useDays.size()) / pattern.lines * 1000) / 1000;
            for (int type = 1; type <= pattern.lines; ++type) {
                double need = share;
                while (need > 0 && !own.empty()) {
                    Lot &lot = own.front();
                    const bool last = own.size() == 1;
                    const double take = last ? need : std::min(need, lot.balance);
                    db.execute("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
                               "VALUES (?, ?, ?, ?)",
                               {lot.id, std::round(take * 1000) / 1000, document, type});
                    lot.balance -= take;
                    need -= take;
                    if (lot.balance < 0.0005 && !last)
                        own.pop_front();
                }
            }
        }
    }
}

// A program database in `folder` with the kitchen's reference books, made
// through the program's own create and open runs.
inline dao::Database &openKitchen(const QString &folder)
{
    core::resetState();
    const QString path = QDir(folder).filePath(QStringLiteral("stock.db"));
    if (!db::OpenAndVerifyDatabase(path, true) || !db::OpenAndVerifyDatabase(path, false))
        qFatal("cannot build the database");
    core::setDatabase(dao::Database::open(path));
    dao::Database &db = *core::database();
    for (const char *table : {"ed_izmer", "STORAGES", "type_menu", "eating", "type_eating", "products", "card_recipes",
                              "recipes", "output", "receipt", "storage", "expence_docum", "expense"})
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
    return db;
}

}  // namespace kitchen
