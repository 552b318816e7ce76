#include "requirement/posting.h"

#include "core/numbering.h"
#include "costing/prices.h"
#include "costing/stocklots.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "requirement/costs.h"
#include "requirement/stockdocuments.h"
#include "requirement/workingcopy.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTime>

#include <map>
#include <memory>
#include <optional>

namespace requirement {

std::vector<AllocationLine> allocate(std::vector<AllocationLot> &lots, double needGrams, int digits)
{
    std::vector<AllocationLine> lines;
    if (lots.empty() || !(needGrams > 0))
        return lines;
    auto grams = [](const AllocationLot &lot) { return dao::roundHalfEven(lot.koef * lot.balance, 3); };
    double rest = needGrams;
    size_t lastPlaced = lots.size();  // the lot of the last line, when any
    for (size_t i = 0; i < lots.size() && rest > 0; ++i) {
        AllocationLot &lot = lots[i];
        const double available = grams(lot);
        if (!(available > 0))
            continue;
        const double take = rest > available ? available : rest;
        lines.push_back({lot.lotId, dao::roundHalfEven(take / lot.koef, digits)});
        lot.balance = dao::roundHalfEven((available - take) / lot.koef, digits);
        rest -= take;
        lastPlaced = i;
    }
    if (!(rest > 0))
        return lines;
    // What no lot covers goes to the last lot that has a unit factor.
    size_t last = lots.size();
    while (last > 0 && !(lots[last - 1].koef > 0))
        --last;
    if (last == 0)
        return lines;
    AllocationLot &lot = lots[last - 1];
    if (lastPlaced == last - 1) {
        lines.back().quantity += rest / lot.koef;
        lot.balance -= rest / lot.koef;
    } else {
        const double available = grams(lot);
        lines.push_back({lot.lotId, dao::roundHalfEven(rest / lot.koef, digits)});
        lot.balance = dao::roundHalfEven((available - rest) / lot.koef, digits);
    }
    return lines;
}

namespace {

// The page cache of a batch re-posting, in KiB.
constexpr int BatchCacheKiB = 64 * 1024;

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The lots these expense documents draw on that stand below zero once every
// approved document counts, added up by product and lot unit: "Мука: -1,5 кг",
// in the order of the products' names.
QStringList lotsBelowZero(dao::Database &db, const QList<int> &documents)
{
    QSet<int> drawn;
    for (int document : documents)
        for (dao::Recordset rs = db.snapshot(QStringLiteral("SELECT DISTINCT id_storage FROM expense "
                                                            "WHERE id_expence_docum = ? AND id_storage IS NOT NULL"),
                                             {document});
             !rs.eof(); rs.moveNext())
            drawn.insert(rs.value(0).toInt());
    if (drawn.isEmpty())
        return {};
    // Every approved line counts: the balances on the last day there is, of
    // the drawn lots only.
    costing::StockFilter all;
    all.date = QDate(9999, 12, 31);
    all.lotIds = QList<int>(drawn.begin(), drawn.end());
    const QHash<int, double> balances = costing::lotBalances(db, all);
    std::map<std::pair<QString, QString>, double> shortfalls;  // (product, unit) -> sum of the balances below zero
    for (int lot : std::as_const(drawn)) {
        const double balance = balances.value(lot, 0.0);
        if (!(dao::roundHalfEven(balance, 3) < 0))
            continue;
        dao::Recordset rs = db.snapshot(QStringLiteral("SELECT p.pname, e.ename, s.id_product FROM storage AS s "
                                                       "LEFT JOIN products AS p ON p.id = s.id_product "
                                                       "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer WHERE s.id = ?"),
                                        {lot});
        if (rs.eof())
            continue;
        const QString name = rs.value(0).isNull() ? QStringLiteral("код %1").arg(rs.value(2).toInt())
                                                   : rs.value(0).toString();
        shortfalls[{name, rs.value(1).toString()}] += balance;
    }
    QStringList out;
    for (const auto &[key, sum] : shortfalls)
        out << (key.first + QStringLiteral(": ") + dao::numberText(dao::roundHalfEven(sum, 3)) +
                (key.second.isEmpty() ? QString() : QLatin1Char(' ') + key.second))
                   .trimmed();
    return out;
}

}  // namespace

PostingResult ВыполнитьРасход(dao::Database &db, const PostingRequest &r, const core::ProgramOptions &options)
{
    PostingResult result;
    // The lines posted: the working copy's, or the saved menu-requirement's.
    const bool saved = r.fromSavedLines;
    const RequirementLines source{saved ? r.requirementId : r.workId, !saved};
    // Only a working copy carries the stock the shortage question reads.
    if (!r.silent && !saved) {
        dao::Recordset shortage = db.snapshot(QStringLiteral("SELECT ost - sum(kolv) FROM MENUTR_POINT1 WHERE IDM1 = ? "
                                                             "GROUP BY id_product, ost"),
                                              {r.workId});
        for (; !shortage.eof(); shortage.moveNext()) {
            if (dao::roundHalfEven(shortage.value(0).toDouble(), 5) < 0) {
                if (!prompts::yesNo(QStringLiteral("В меню-требовании используются продукты, которых либо нет на "
                                                   "складе, либо нет необходимого количества. Выполнить расход?")))
                    return result;
                break;
            }
        }
    }
    result.posted = true;

    dao::Transaction tx(db);
    dao::Recordset menu = db.snapshot(QStringLiteral("SELECT d.ddate, t.status FROM day_menu AS d "
                                                     "LEFT JOIN type_menu AS t ON t.id = d.id_type_menu WHERE d.id = ?"),
                                      {r.dayMenuId});
    const QVariant day = menu.eof() ? QVariant() : menu.value(0);
    const int grouping = menu.eof() ? 0 : menu.value(1).toInt();

    const int statusWritten = r.silent ? -1 : 0;
    int document =
        db.scalar(QStringLiteral("SELECT id_ex FROM %1 WHERE %2 = ?").arg(source.header(), source.key()), {source.id})
            .toInt();
    // The document's old lines give back what they took: left out of the
    // stock read, they make way for the new lines at the end.
    int formerLines = -1;
    if (document != 0
        && db.scalar(QStringLiteral("SELECT count(*) FROM expence_docum WHERE id = ?"), {document}).toInt() > 0) {
        formerLines = document;
        if (r.ledger)
            r.ledger->setExpenseLines(document, {});
        if (!r.keepStatuses && !(r.silent && r.keepDocumentStatus))
            db.execute(QStringLiteral("UPDATE expence_docum SET status = ? WHERE id = ?"), {statusWritten, document});
    } else {
        db.execute(QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, dtime, status, sum) "
                                  "VALUES (?, ?, ?, ?, 0)"),
                   {core::NextDocumentNumber(db, 22, r.today), day,
                    QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), statusWritten});
        document = int(db.lastInsertId());
        result.documentCreated = true;
        db.execute(QStringLiteral("UPDATE %1 SET id_ex = ? WHERE %2 = ?").arg(source.header(), source.key()),
                   {document, source.id});
        if (!r.keepStatuses)
            db.execute(QStringLiteral("UPDATE %1 SET status = ? WHERE %2 = ?").arg(source.header(), source.key()),
                       {statusWritten, source.id});
    }
    result.documentId = document;

    // The counted lots of the copy's products, in the order they are drawn.
    std::map<int, std::vector<AllocationLot>> lots;  // by product
    QHash<int, int> digits;
    auto addLot = [&](int product, int lotId, double balance, const QVariant &koef, const QVariant &rule) {
        if (!digits.contains(product))
            digits.insert(product, quantityDigits(rule, options.roundingDigits));
        lots[product].push_back({lotId, costing::balanceAtPlaces(balance, digits.value(product)),
                                 koef.isNull() ? 0.0 : dao::numberValue(koef)});
    };
    QList<int> products;
    QHash<int, QVariant> rules;
    dao::Recordset productRows = db.snapshot(QStringLiteral("SELECT id, rule_okr FROM products WHERE id IN "
                                                            "(SELECT id_product FROM %1 WHERE %2 = ?)")
                                                 .arg(source.table(), source.key()),
                                             {source.id});
    for (; !productRows.eof(); productRows.moveNext()) {
        products << productRows.value(0).toInt();
        rules.insert(productRows.value(0).toInt(), productRows.value(1));
    }
    if (r.ledger) {
        for (const costing::StockLedger::Lot &lot : r.ledger->lots(day.toDate(), r.storageId, products))
            addLot(lot.productId, lot.lotId, lot.balance, lot.koef, rules.value(lot.productId));
    } else if (!products.isEmpty()) {
        costing::StockFilter filter;
        filter.date = day.toDate();
        filter.storageId = r.storageId;
        filter.productIds = products;
        filter.excludedExpenseId = formerLines;
        // Lots spent before the day are left out: they give nothing, and the
        // last lot that takes what the others lack stays.
        const costing::StockSql stock = costing::lotsInDrawingOrder(costing::withoutSpentLots(db, filter, true));
        dao::Recordset lotRows = db.snapshot(stock.sql, stock.params);
        for (; !lotRows.eof(); lotRows.moveNext())
            addLot(lotRows.value(2).toInt(), lotRows.value(0).toInt(), lotRows.value(1).toDouble(), lotRows.value(3),
                   rules.value(lotRows.value(2).toInt()));
    }

    // Consumer types by short name: an earlier type takes the older lots.
    dao::Recordset types = db.snapshot(QStringLiteral("SELECT DISTINCT t.id, t.shname FROM quantity_eating AS q "
                                                      "JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                                      "JOIN type_eating AS t ON t.id = q.id_type_eating "
                                                      "WHERE d.id_day_menu = ? AND q.quantity > 0 "
                                                      "ORDER BY t.shname COLLATE NOCASE, t.id"),
                                       {r.dayMenuId});
    QStringList unissued;
    std::vector<std::pair<int, double>> written;  // (lot, quantity) of the lines written
    std::vector<QVariantList> lines;              // the expense lines, in the order they are placed
    for (; !types.eof(); types.moveNext()) {
        const int type = types.value(0).toInt();
        dao::Recordset needs = db.snapshot(QStringLiteral("SELECT m.id_product, sum(m.kolv), e.koef, p.pname "
                                                          "FROM %1 AS m LEFT JOIN products AS p "
                                                          "ON p.id = m.id_product LEFT JOIN ed_izmer AS e "
                                                          "ON e.id = p.id_ed_izmer WHERE m.%2 = ? "
                                                          "AND m.id_type_eating = ? GROUP BY m.id_product, e.koef, p.pname "
                                                          "ORDER BY m.id_product")
                                               .arg(source.table(), source.key()),
                                           {source.id, type});
        for (; !needs.eof(); needs.moveNext()) {
            const int product = needs.value(0).toInt();
            const double quantity = needs.value(1).toDouble();
            if (!(quantity > 0))
                continue;
            const QString name = needs.value(3).isNull() ? QStringLiteral("код %1").arg(product)
                                                          : needs.value(3).toString();
            auto notIssued = [&] {
                if (!unissued.contains(name))
                    unissued << name;
            };
            // A product whose unit has no grams, or whose lots all lack them,
            // cannot be weighed against its lots: it is named, not dropped.
            const double koef = needs.value(2).isNull() ? 0.0 : dao::numberValue(needs.value(2));
            auto it = lots.find(product);
            if (it == lots.end() || !(koef > 0)) {
                notIssued();
                continue;
            }
            const std::vector<AllocationLine> placed = allocate(it->second, quantity * koef, digits.value(product));
            if (placed.empty())
                notIssued();
            for (const AllocationLine &line : placed) {
                lines.push_back({line.lotId, line.quantity, document, type});
                written.emplace_back(line.lotId, line.quantity);
            }
        }
    }
    // Lines that stay the same are not written again.
    dao::replaceRows(db, QStringLiteral("expense"), QStringLiteral("id"), QStringLiteral("id_expence_docum"), document,
                     {QStringLiteral("id_storage"), QStringLiteral("quantity"), QStringLiteral("id_expence_docum"),
                      QStringLiteral("id_type_eating")},
                     lines);
    result.unissued = unissued;
    if (r.ledger)
        r.ledger->setExpenseLines(document, written);

    UpdateDocumentSum(db, 22, document, options.roundingDigits);
    SaveRequest save;
    save.dayMenuId = r.dayMenuId;
    save.workId = r.workId;
    save.requirementId = r.requirementId;
    save.total = r.total;
    save.approve = false;
    save.updateDayMenuStatus = !options.warehouse;
    save.keepStatus = r.keepStatuses;
    save.storageId = r.storageId;
    save.menuGrouping = grouping;
    if (saved) {
        saveRequirementInPlace(db, save, document);
        result.requirementId = r.requirementId;
    } else {
        result.requirementId = saveWorkingRequirement(db, save, options);
    }
    tx.commit();

    if (!r.silent && !unissued.isEmpty())
        prompts::warning(QStringLiteral("Расход не выполнен по продуктам: ") + unissued.join(QStringLiteral(", ")) +
                         QStringLiteral(".\nУ них нет партий на складе на дату меню, либо для единицы измерения "
                                        "продукта или его партий не указан коэффициент (граммов в единице)."));
    return result;
}

RepostResult RecalcBatches(dao::Database &db, const QDate &fromDate, int skipDayMenuId,
                           const core::ProgramOptions &options, const RepostHooks &hooks)
{
    RepostResult result;
    auto finish = [&] {
        if (hooks.refreshListWindow)
            hooks.refreshListWindow();
        return result;
    };
    // The whole re-posting ends with nothing of it written (a full disk or
    // a replaced file ends its transaction, or a read fails): said once.
    auto failed = [&](const dao::Error &e, bool progressShown) {
        if (progressShown && hooks.progressDone)
            hooks.progressDone();
        result.reposted = 0;
        result.failures = {e.message()};
        prompts::warning(QStringLiteral("Перерасчет остатков партий продуктов не выполнен, ни один документ расхода "
                                        "не изменен: ") + e.message());
        return finish();
    };
    struct Item {
        int id = 0;
        int dayMenuId = 0;
        QDate date;
        QString number;  // its day menu's, as the window's caption names it
    };
    std::vector<Item> items;
    {
        QString sql = QStringLiteral("SELECT t.IDM, t.dm, t.date, d.nom FROM (SELECT r.IDM, r.date, r.status, "
                                     "(SELECT m.ID_day_menu FROM MENUTM AS m WHERE m.IDM = r.IDM "
                                     "ORDER BY m.IDTM LIMIT 1) AS dm FROM MENUTR AS r) AS t "
                                     "LEFT JOIN day_menu AS d ON d.id = t.dm "
                                     "WHERE substr(t.date, 1, 10) >= ? AND t.status = -1");
        QVariantList params{fromDate.toString(Qt::ISODate)};
        if (skipDayMenuId != 0) {
            sql += QStringLiteral(" AND t.IDM IN (SELECT IDM FROM MENUTM WHERE ID_day_menu <> ?)");
            params << skipDayMenuId;
        }
        sql += QStringLiteral(" ORDER BY t.date, t.IDM");
        try {
            dao::Recordset rs = db.snapshot(sql, params);
            for (; !rs.eof(); rs.moveNext())
                items.push_back({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toDate(),
                                 rs.value(3).toString().trimmed()});
        } catch (const dao::Error &e) {
            return failed(e, false);
        }
    }
    result.candidates = int(items.size());
    if (items.empty())
        return finish();

    const QString from = dateText(fromDate);
    const bool yes =
        prompts::yesNo(QStringLiteral("Изменения этого документа затрагивают партионный учет продуктов на складе. "
                                      "Сейчас программа будет заново заполнять и утверждать документы по расходу "
                                      "продуктов (на основании утвержденных меню-требований), начиная с даты ") +
                       from + QStringLiteral(". Это может занять несколько минут. Выполнить?")) &&
        prompts::yesNo(QStringLiteral("Внимание: документы \"Расход\" будут заполнены заново. Если Вы вручную "
                                      "корректировали эти документы то изменения, внесенные вручную, начиная с даты ") +
                       from + QStringLiteral(" будут потеряны. (Меню-требования, заказ, приход, списание остаются без "
                                             "изменений.) Выполнить?"));
    // Declined, or a window that cannot be closed (unsaved changes): nothing
    // is posted, and the user hears that the lot balances may be wrong.
    if (!yes || (hooks.closePostingWindows && !hooks.closePostingWindows())) {
        prompts::information(QStringLiteral("Поскольку перерасчет расходования партий продуктов не был выполнен, то "
                                            "остатки по складу по партиям товаров могут быть некорректны. Общее "
                                            "количество оставшихся продуктов по всем партиям остается верным."));
        return finish();
    }
    result.confirmed = true;

    // A year of re-postings reads the whole lot and expense tables for every
    // day inside one transaction, whose changed pages stay in the page cache:
    // with the default cache the reads keep going back to the file. A larger
    // cache for the run only; the connection's own size comes back after it.
    int formerCache = 0;
    qint64 formerKiB = 0;
    try {
        formerCache = db.scalar(QStringLiteral("PRAGMA cache_size")).toInt();
        formerKiB = formerCache < 0
            ? -qint64(formerCache)
            : qint64(formerCache) * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024;
    } catch (const dao::Error &e) {
        return failed(e, false);
    }
    struct CacheSize {
        dao::Database &db;
        int former;
        ~CacheSize()
        {
            try {
                db.execute(QStringLiteral("PRAGMA cache_size = %1").arg(former));
            } catch (const dao::Error &) {
                // A destructor cannot report; only the cache stays larger, no data is touched.
            }
        }
    } restoreCache{db, formerCache};
    int done = 0;
    QList<int> documents;  // the expense documents posted again
    try {
        if (formerKiB < BatchCacheKiB)
            db.execute(QStringLiteral("PRAGMA cache_size = %1").arg(-BatchCacheKiB));

        dao::Transaction all(db);
        // The days are walked in date order with the lot balances carried from
        // one to the next, and one price book per storage serves every day.
        std::optional<costing::StockLedger> ledger;
        ledger.emplace(db);
        std::map<int, std::unique_ptr<costing::ReceiptPriceBook>> priceBooks;
        auto pricesOf = [&](int storageId) -> costing::ReceiptPriceBook & {
            auto &book = priceBooks[storageId];
            if (!book)
                book = std::make_unique<costing::ReceiptPriceBook>(db, QDate(), storageId);
            return *book;
        };
        for (const Item &item : items) {
            if (hooks.progress)
                hooks.progress(++done, int(items.size()));
            // Two menu-requirements of one date are told apart by their numbers.
            const QString name = item.number.isEmpty()
                                     ? QStringLiteral("Меню-требование от %1").arg(dateText(item.date))
                                     : QStringLiteral("Меню-требование № %1 от %2").arg(item.number, dateText(item.date));
            if (item.dayMenuId <= 0) {
                result.failures << name + QStringLiteral(": не найдено меню на день");
                continue;
            }
            try {
                dao::Transaction one(db);
                // The storage its link to the day menu names (0 every storage).
                const QVariant storage = db.scalar(QStringLiteral("SELECT IDSkl FROM MENUTM WHERE IDM = ? "
                                                                  "AND ID_day_menu = ? ORDER BY IDTM LIMIT 1"),
                                                   {item.id, item.dayMenuId});
                const int storageId = storage.isNull() ? 0 : storage.toInt();
                // The cost its window would show and save with it, by the
                // day menu's price mode.
                const double total = RequirementWindowTotal(db, pricesOf(storageId), item.dayMenuId,
                                                            RequirementLines{item.id, false}, options);
                PostingRequest post;
                post.dayMenuId = item.dayMenuId;
                post.requirementId = item.id;
                post.fromSavedLines = true;
                post.storageId = storageId;
                post.total = total;
                post.silent = true;
                post.keepStatuses = true;
                post.keepDocumentStatus = true;
                post.ledger = ledger ? &*ledger : nullptr;
                const PostingResult posted = ВыполнитьРасход(db, post, options);
                one.commit();
                ++result.reposted;
                documents << posted.documentId;
                if (!posted.unissued.isEmpty())
                    result.failures << name + QStringLiteral(": не выданы продукты ") + posted.unissued.join(QStringLiteral(", "));
            } catch (const dao::Error &e) {
                // A full disk or a failing file ends the whole re-posting:
                // nothing of the ones before stays either.
                if (db.failsOuterLevels(e))
                    throw;
                result.failures << name + QStringLiteral(": ") + e.message();
                // Its changes were rolled back: the balances are read again
                // (from the database by each posting when even that fails).
                try {
                    ledger.emplace(db);
                } catch (const dao::Error &) {
                    ledger.reset();  // not told: each posting then reads the database itself
                }
            }
        }
        all.commit();
    } catch (const dao::Error &e) {
        return failed(e, done > 0);
    }
    if (hooks.progressDone)
        hooks.progressDone();
    // A lot lowered after its products were issued is over-drawn now: the
    // re-posting still issues the whole need and says where the lots fall short.
    try {
        result.belowZero = lotsBelowZero(db, documents);
    } catch (const dao::Error &e) {
        result.failures << QStringLiteral("Не удалось проверить остатки партий: ") + e.message();
    }
    const QString belowZero = result.belowZero.isEmpty()
        ? QString()
        : QStringLiteral("\nОстаток партий этих продуктов стал меньше нуля (выдано больше, чем было в партиях):\n") +
            result.belowZero.join(QLatin1Char('\n'));
    if (!result.failures.isEmpty())
        prompts::warning(QStringLiteral("Перерасчет остатков партий продуктов выполнен не полностью:\n") +
                         result.failures.join(QLatin1Char('\n')) + belowZero);
    else if (!belowZero.isEmpty())
        prompts::warning(QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена.") + belowZero);
    else
        prompts::information(QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."));
    return finish();
}

}  // namespace requirement
