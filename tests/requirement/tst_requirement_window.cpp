// The menu-requirement window's controller: loading (caption, remembered
// choices, shortage colours), the draft round trip, approval and posting
// with the store-room kept, the declined shortage question, closing, and
// the print settings.
#include "core/statereset.h"
#include "db/dbfixture.h"
#include "support/fulldisk.h"
#include "core/catalogue.h"
#include "core/commands.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "platform/settings.h"
#include "platform/programfolder.h"
#include "platform/workbook/workbook.h"
#include "requirement/frmhpos.h"
#include "requirement/printfixture.h"
#include "requirement/printsettings.h"
#include "requirement/repostwindows.h"
#include "requirement/requirementfixture.h"
#include "requirement/requirementwindow.h"
#include "requirement/workingcopy.h"
#include "support/screen.h"
#include "support/scriptedprompts.h"
#include "support/stockreads.h"
#include "support/testenv.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QGroupBox>

#include <sqlite3.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QTableView>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QStyleOptionComboBox>

using namespace reqtest;
using prompts::Answer;
using requirement::RequirementWindowController;
using Controller = RequirementWindowController;

namespace {

core::ProgramOptions plainOptions()
{
    core::ProgramOptions o;
    o.roundingDigits = 3;
    return o;
}

// The kitchen's day menu 1 of 10.03.2024 (number 7*) with 10 consumers of
// type "А" and 10 of "Б": 1 kg of flour a type.
void kitchenDay(dao::Database &db)
{
    kitchen(db);
    dayMenu(db, 1, "2024-03-10", 10, 10, "7*");
}

// The kitchen's day menu with 5 kg of flour in stock: enough to post it.
std::unique_ptr<dao::Database> stockedKitchenDay()
{
    auto db = makeDatabase();
    kitchenDay(*db);
    flourLot(*db, "2024-03-01", 5, QVariant());
    return db;
}

Controller::Ids freshCopy(dao::Database &db, const core::ProgramOptions &options)
{
    const auto copy = requirement::calculateWorkingRequirement(db, 1, options);
    return {1, copy.workId, 0, true};
}

// The working copy's lines as "type:kol/kolN/kolv/kolNv:ost", in line order.
QStringList lines(dao::Database &db, int workId)
{
    QStringList out;
    for (dao::Recordset rs = db.snapshot("SELECT id_type_eating, kol, kolN, kolv, kolNv, ost FROM MENUTR_POINT1 "
                                         "WHERE IDM1 = ? ORDER BY id_type_eating, IDMP1",
                                         {workId});
         !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1:%2/%3/%4/%5:%6")
                   .arg(rs.value(0).toInt())
                   .arg(rs.value(1).toDouble())
                   .arg(rs.value(2).toDouble())
                   .arg(rs.value(3).toDouble())
                   .arg(rs.value(4).toDouble())
                   .arg(rs.value(5).toDouble());
    return out;
}

// A text image of a database (dbtest::rowsDump) without the working copies'
// tables, and with the time of day a document was posted at left out.
QString withoutWorkingCopies(const QString &dump)
{
    static const QRegularExpression timeOfDay(QStringLiteral("\\|\\d\\d:\\d\\d:\\d\\d\\.000\\|"));
    QStringList kept;
    bool working = false;
    for (const QString &line : dump.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("table ")))
            working = QStringList{"table MENUTR1", "table MENUTM1", "table MENUTR_POINT1"}.contains(line, Qt::CaseInsensitive);
        if (!working)
            kept << QString(line).replace(timeOfDay, QStringLiteral("|<time>|"));
    }
    return kept.join(QLatin1Char('\n'));
}

int workingLines(dao::Database &db, int workId)
{
    return db.scalar("SELECT count(*) FROM MENUTR_POINT1 WHERE IDM1 = ?", {workId}).toInt();
}

struct HookRecorder {
    QList<int> documents;
    QList<int> dayMenus;  // the day menu each shown expense was posted for
    QList<int> journals;  // the menu-requirement each journal opening stood on
    HookRecorder()
    {
        requirement::requirementWindowHooks().showExpenseDocument = [this](int id, int dayMenuId) {
            documents << id;
            dayMenus << dayMenuId;
        };
        requirement::requirementWindowHooks().openJournal = [this](int requirementId) { journals << requirementId; };
    }
    ~HookRecorder() { requirement::requirementWindowHooks() = {}; }
};

}  // namespace

class TestRequirementWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fulldisk::install(); }
    void init() { core::resetState(); }

    // Opening a fresh copy: the caption without the number's star but
    // marked unsaved, the remembered choices, all dishes by default.
    void loadsCaptionAndChoices()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        settings::setValue("User", "ParamMT_BN", "2");
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        QVERIFY(c.caption().startsWith(QStringLiteral("Меню-требование № 7 от 10.03.2024 (")));
        QVERIFY(c.caption().endsWith(QStringLiteral(")*")));
        QCOMPARE(c.modeIndex(), 2);
        QVERIFY(c.allDishes());
        QCOMPARE(settings::text("User", "bludo_prod"), QStringLiteral("1"));
        QCOMPARE(c.views().size(), 4);  // all, by types, "А", "Б"
        QCOMPARE(c.views()[2].text, QStringLiteral("А"));
        QVERIFY(!c.filtersVisible());   // no store-room: no warehouse and no filter
        QCOMPARE(c.grid().text(3, 2), QStringLiteral("200/160"));  // both types, gross/net
        QCOMPARE(c.products().size(), 1);
    }

    // The print command takes the form chosen in the settings at the time
    // of printing, also when it was changed after the window opened.
    void printFormFollowsTheSettings()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        db->execute("INSERT INTO INF (IDLU, schab) VALUES (1, 0)");
        const core::ProgramOptions options = plainOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        QCOMPARE(c.printForm(0), requirement::PrintForm::Standard);
        db->execute("UPDATE INF SET schab = 2");
        core::reloadOptions();
        QCOMPARE(c.printForm(0), requirement::PrintForm::Okud0504202);
        QCOMPARE(c.printForm(1), requirement::PrintForm::Cook);
        db->execute("UPDATE INF SET schab = 1");
        core::reloadOptions();
        QCOMPARE(c.printForm(0), requirement::PrintForm::Form299);
    }

    // The shortage colours with the store-room kept: 2 kg needed.
    void productListColours_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("shortageListed");
        QTest::newRow("short") << 1.5 << int(Controller::Colour::Red) << 1;
        QTest::newRow("just enough") << 2.0 << int(Controller::Colour::Magenta) << 0;
        QTest::newRow("plenty") << 5.0 << int(Controller::Colour::None) << 0;
    }
    void productListColours()
    {
        QFETCH(double, stock);
        QFETCH(int, colour);
        QFETCH(int, shortageListed);
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        flourLot(*db, "2024-03-01", stock, QVariant());
        const core::ProgramOptions options = warehouseOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        QCOMPARE(c.products().size(), 1);
        QCOMPARE(int(c.products()[0].colour), colour);
        c.chooseView(2);  // one consumer type: the list and the filters show
        QVERIFY(c.filtersVisible());
        c.chooseFilter(1);  // "Недостаток"
        QCOMPARE(int(c.products().size()), shortageListed);
    }

    // Saved as a draft and opened again: the same lines and stock.
    void draftRoundTrip()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        const Controller::Ids ids = freshCopy(*db, options);
        Controller c(*db, ids, options);
        c.load();
        const QStringList before = lines(*db, ids.workId);
        prompts->expect(Answer::No);  // "Утвердить меню-требование?"
        const Controller::Outcome out = c.saveAndClose();
        QVERIFY(out.close);
        QVERIFY(!out.openJournal);
        QVERIFY(prompts->allAnswered());
        QVERIFY(!c.modified());
        QCOMPARE(workingLines(*db, ids.workId), 0);  // the copy is gone with the window
        QVERIFY(c.close());                          // and the close asks nothing more
        QCOMPARE(prompts->records().size(), 1);
        const int saved = c.requirementId();
        QVERIFY(saved > 0);
        QVERIFY(!core::flagValue(db->scalar("SELECT status FROM MENUTR WHERE IDM = ?", {saved}), true));

        const auto copy = requirement::loadWorkingRequirement(*db, 1, saved);
        Controller again(*db, {1, copy.workId, saved, false}, options);
        again.load();
        QVERIFY(!again.modified());
        QCOMPARE(lines(*db, copy.workId), before);
        // A draft asks about approval when its window closes.
        prompts->expect(Answer::No);
        QVERIFY(again.close());
        QCOMPARE(prompts->lastText(), QStringLiteral("Данное меню-требование не утверждено. Утвердить меню-требование?"));
    }

    // With the store-room kept and enough stock, "Выполнить расход?" Yes
    // posts the expense, shows its document, closes and brings the journal;
    // later closes ask their questions again.
    void approveWithWarehousePosts()
    {
        TestEnvironment env;
        PromptScript prompts;
        HookRecorder hooks;
        auto db = stockedKitchenDay();
        const core::ProgramOptions options = warehouseOptions();
        const Controller::Ids ids = freshCopy(*db, options);
        Controller c(*db, ids, options);
        c.load();
        prompts->expect(Answer::Yes);
        const Controller::Outcome out = c.saveAndClose();
        QVERIFY(out.close);
        QVERIFY(out.openJournal);
        QCOMPARE(hooks.documents.size(), 1);
        const int document = hooks.documents.first();
        QCOMPARE(db->scalar("SELECT count(*) FROM expense WHERE id_expence_docum = ?", {document}).toInt(), 2);
        QCOMPARE(db->scalar("SELECT id_ex FROM MENUTR WHERE IDM = ?", {c.requirementId()}).toInt(), document);
        QVERIFY(!core::flagValue(db->scalar("SELECT status FROM expence_docum WHERE id = ?", {document}), true));
        QCOMPARE(hooks.dayMenus, QList<int>{1});
        QVERIFY(!c.postingRunning());
        QCOMPARE(workingLines(*db, ids.workId), 0);

        // Another window of the day menu still asks when it closes with changes.
        const auto copy = requirement::loadWorkingRequirement(*db, 1, c.requirementId());
        Controller other(*db, {1, copy.workId, c.requirementId(), false}, options);
        other.load();
        other.setModified(true);
        prompts->expect(Answer::Cancel);
        QVERIFY(other.close());
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Были внесены изменения в меню-требование.")));
    }

    // A new menu-requirement closed with its changes and "Да" is saved and
    // posted, and the journal comes forward standing on it (not on the row
    // it stood on before).
    void closingWithChangesPostsAndTheJournalStandsOnIt()
    {
        TestEnvironment env;
        PromptScript prompts;
        HookRecorder hooks;
        auto db = stockedKitchenDay();
        const core::ProgramOptions options = warehouseOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        QCOMPARE(c.requirementId(), 0);
        c.setModified(true);
        prompts->expect(Answer::Yes);  // "Были внесены изменения ... Выполнить расход и сохранить ...?"
        QVERIFY(c.close());
        QVERIFY(prompts->allAnswered());
        QCOMPARE(hooks.documents.size(), 1);
        QVERIFY(c.requirementId() > 0);
        QCOMPARE(hooks.journals, QList<int>{c.requirementId()});
    }

    // One window's posting is that window's own: another menu-requirement
    // window closed while it runs (its expense window open) still asks
    // about its unsaved changes instead of dropping them unasked.
    void anotherWindowAsksWhileOnePosts()
    {
        TestEnvironment env;
        PromptScript prompts;
        HookRecorder hooks;
        auto db = stockedKitchenDay();
        const core::ProgramOptions options = warehouseOptions();
        Controller posting(*db, freshCopy(*db, options), options);
        posting.load();
        Controller other(*db, freshCopy(*db, options), options);
        other.load();
        other.setModified(true);
        bool runningMeanwhile = false;
        requirement::requirementWindowHooks().showExpenseDocument = [&](int, int) {
            runningMeanwhile = posting.postingRunning();
            prompts->expect(Answer::Cancel);  // "Были внесены изменения ...": not kept
            QVERIFY(other.close());
        };
        prompts->expect(Answer::Yes);  // "Выполнить расход?"
        QVERIFY(posting.saveAndClose().close);
        QVERIFY(prompts->allAnswered());
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Были внесены изменения в меню-требование.")));
        QVERIFY(runningMeanwhile);
        QVERIFY(!posting.postingRunning());
    }

    // The shortage question declined: nothing is posted, the window stays
    // open with its copy and its unsaved mark; on closing with "Да" the same
    // answer keeps the window open, "Отмена" closes without saving.
    void shortageDeclinedKeepsTheCopy()
    {
        TestEnvironment env;
        PromptScript prompts;
        HookRecorder hooks;
        auto db = makeDatabase();
        kitchenDay(*db);
        flourLot(*db, "2024-03-01", 1, QVariant());  // 2 kg needed
        const core::ProgramOptions options = warehouseOptions();
        const Controller::Ids ids = freshCopy(*db, options);
        Controller c(*db, ids, options);
        c.load();
        const int lineCount = workingLines(*db, ids.workId);
        prompts->expect(Answer::Yes);  // "Выполнить расход?"
        prompts->expect(Answer::No);   // the shortage question
        const Controller::Outcome out = c.saveAndClose();
        QVERIFY(!out.close);
        QVERIFY(c.modified());
        QVERIFY(c.caption().endsWith(QLatin1Char('*')));
        QVERIFY(hooks.documents.isEmpty());
        QCOMPARE(db->scalar("SELECT count(*) FROM expense").toInt(), 0);
        QCOMPARE(workingLines(*db, ids.workId), lineCount);
        QVERIFY(!c.postingRunning());

        prompts->expect(Answer::Yes);  // "Были внесены изменения ... Выполнить расход ..."
        prompts->expect(Answer::No);   // the shortage question again
        QVERIFY(!c.close());
        QCOMPARE(workingLines(*db, ids.workId), lineCount);
        QVERIFY(c.modified());

        prompts->expect(Answer::Cancel);
        QVERIFY(c.close());
        QVERIFY(prompts->allAnswered());
        QCOMPARE(workingLines(*db, ids.workId), 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM MENUTR").toInt(), 0);  // nothing saved
    }

    // A disk that fills up or fails at any one of the writes of "Выполнить
    // расход": the window says so once, naming the disk or the file, and
    // the database holds what was done before the failure, no part of a
    // posting: nothing (the save failed), the saved menu-requirement (the
    // posting failed), or the posting whole.
    void postingOnAFailingDisk_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << SQLITE_FULL;
        QTest::newRow("write error") << SQLITE_IOERR_WRITE;
    }
    void postingOnAFailingDisk()
    {
        QFETCH(int, code);
        TestEnvironment env;
        const core::ProgramOptions options = warehouseOptions();
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.db"));
        Controller::Ids ids;
        QString before;
        {
            auto db = makeDatabase(false);
            kitchenDay(*db);
            flourLot(*db, "2024-03-01", 5, QVariant());
            ids = freshCopy(*db, options);
            db->execute("VACUUM INTO ?", {source});
            before = dbtest::rowsDump(*db);
        }
        const QString path = dir.filePath(QStringLiteral("failing.db"));
        // What the save alone leaves ("Выполнить расход?" declined), and the posting.
        QString saved;
        QString posted;
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            PromptScript prompts;
            HookRecorder hooks;
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            Controller c(*db, ids, options);
            c.load();
            prompts->expect(answer);
            c.keySav();
            (answer == Answer::No ? saved : posted) = dbtest::rowsDump(*db);
        }
        QVERIFY(saved != before && posted != saved);
        QSet<QString> outcomes;
        for (int write = 0;; ++write) {
            PromptScript prompts;
            HookRecorder hooks;
            auto db = fulldisk::freshCopy(source, path);
            QVERIFY(db);
            Controller c(*db, ids, options);
            c.load();
            prompts->expect(Answer::Yes);
            QString escaped;
            const bool struck = fulldisk::onFailingDisk(write, code, [&] { c.keySav(); }, &escaped);
            QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("write %1: the error left the window: %2").arg(write).arg(escaped)));
            const QString where = QStringLiteral("write %1").arg(write);
            QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            const QString state = dbtest::rowsDump(*db);
            const QStringList told = prompts->texts().mid(1);
            if (!hooks.documents.isEmpty()) {
                // Posted; a working copy the disk kept from deleting goes
                // when the program closes.
                QVERIFY2(told.isEmpty(), qPrintable(where + ": " + told.join(" / ")));
                QVERIFY2(withoutWorkingCopies(state) == withoutWorkingCopies(posted), qPrintable(where));
                outcomes << QStringLiteral("posted");
                if (!struck)
                    break;
                continue;
            }
            QVERIFY2(told.size() == 1, qPrintable(where + ": " + told.join(" / ")));
            QVERIFY2(fulldisk::saysTheDiskOrFile(told.first(), path),
                     qPrintable(where + ": " + told.first()));
            QVERIFY(hooks.documents.isEmpty());
            if (state == before) {
                QVERIFY2(told.first().startsWith(QStringLiteral("Не удалось сохранить меню-требование: ")), qPrintable(where));
                outcomes << QStringLiteral("nothing");
            } else {
                QVERIFY2(state == saved, qPrintable(where));
                QVERIFY2(told.first().startsWith(QStringLiteral("Не удалось выполнить расход: ")), qPrintable(where));
                outcomes << QStringLiteral("saved");
            }
        }
        QCOMPARE(outcomes, (QSet<QString>{QStringLiteral("nothing"), QStringLiteral("saved"), QStringLiteral("posted")}));
    }

    // Without a store-room, the toolbar's save approves and the window stays
    // open; its later close asks nothing (approved) and drops the copy.
    void toolbarSaveApproves()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        const Controller::Ids ids = freshCopy(*db, options);
        Controller c(*db, ids, options);
        c.load();
        c.chooseMode(-1);
        prompts->expect(Answer::Yes);
        QVERIFY(!c.keySav().close);
        QCOMPARE(settings::text("User", "ParamMT_BN"), QStringLiteral("0"));
        QVERIFY(core::flagValue(db->scalar("SELECT status FROM MENUTR WHERE IDM = ?", {c.requirementId()}), false));
        QVERIFY(!c.postingRunning());
        QVERIFY(c.close());
        QCOMPARE(prompts->records().size(), 1);
        QCOMPARE(workingLines(*db, ids.workId), 0);
    }

    // The information panel of a gram cell in a one-type view, and the
    // substitution context it hands on.
    void infoPanelAndReplaceContext()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = stockedKitchenDay();
        const core::ProgramOptions options = warehouseOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        c.chooseView(2);  // "А"
        QCOMPARE(c.productName(), QStringLiteral("Мука"));
        c.клик1(3, 2);
        QCOMPARE(c.info().dish, QStringLiteral("Блины"));
        QCOMPARE(c.info().group, QStringLiteral("Обед"));
        QCOMPARE(c.info().consumerType, QStringLiteral("А"));
        QCOMPARE(c.info().need, QStringLiteral("100 г"));
        QCOMPARE(c.info().stock, QStringLiteral("5 кг (5000г)"));
        QCOMPARE(c.info().consumers, QStringLiteral("10"));
        QVERIFY(c.replaceEnabled());
        const auto context = c.replaceContext(2);
        QVERIFY(context);
        QCOMPARE(context->productId, 1);
        QCOMPARE(context->cardId, 1);
        QCOMPARE(context->consumerTypeId, 1);
        QCOMPARE(context->portions, 10);
        c.клик1(1, 2);  // the dish header
        QCOMPARE(c.info().need, QStringLiteral("0"));
        QVERIFY(!c.replaceEnabled());
        core::setStatusText(QString());
        c.ref();
        QCOMPARE(core::statusText(), QStringLiteral("Готово"));
        QVERIFY(!c.replaceContext(2));  // no cell chosen after a refresh
    }

    // The stock column reads the lots of the copy's own products only, on
    // opening, on activation and for another storage: the lots of a product
    // the menu does not use are never read.
    void stockColumnReadsTheCopysProductsOnly()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        product(*db, 2, "Крупа", 2);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        flourLot(*db, "2024-03-01", 5, QVariant());
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 7, 0, 10, 2, -1, 2, '2024-03-01'), (2, 9, 0, 10, 2, -1, 1, '2024-03-01')");
        const core::ProgramOptions options = warehouseOptions();
        StockReads reads(db->handle());
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        c.activate();
        QCOMPARE(c.products().size(), 1);
        // Flour left after the day's 2 kg: in every storage, the first, the second.
        const QHash<int, double> left{{0, 10}, {1, 3}, {2, 5}};
        QCOMPARE(c.storages().size(), 3);
        for (int i : {1, 2, 0}) {
            c.chooseStorage(i);
            QCOMPARE(*c.products()[0].left, left.value(c.storages()[i].data));
        }
        QCOMPARE(reads.everyProduct(), 0);
        QVERIFY(reads.narrowed() >= 5);
    }

    // Every product of the copy gets its own stock, in every storage.
    void everyProductHasItsOwnStock()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        product(*db, 3, "Сахар", 2);
        db->execute("UPDATE products SET rule_okr = 3 WHERE id = 3");
        line(*db, 1, 3, 50, 50);
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        flourLot(*db, "2024-03-01", 5, QVariant());
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (3, 9, 0, 10, 2, -1, 1, '2024-03-01'), (3, 4, 0, 10, 2, -1, 2, '2024-03-01')");
        const core::ProgramOptions options = warehouseOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        c.activate();
        QCOMPARE(c.products().size(), 2);
        // Left after the day's 2 kg of flour and 1 kg of sugar: every storage, the first, the second.
        const QHash<int, QPair<double, double>> left{{0, {3, 12}}, {1, {3, 8}}, {2, {-2, 3}}};
        for (int i : {1, 2, 0}) {
            c.chooseStorage(i);
            QCOMPARE(c.products()[0].name, QStringLiteral("Мука"));
            QCOMPARE(*c.products()[0].left, left.value(c.storages()[i].data).first);
            QCOMPARE(*c.products()[1].left, left.value(c.storages()[i].data).second);
        }
    }

    // A lot that arrives while the substitution dialog is open counts once
    // it closes: the window recomputes the stock of its lines.
    void replaceRecomputesStockWhenTheDialogCloses()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        product(*db, 2, "Крупа", 2);
        db->execute("UPDATE products SET rule_okr = 3 WHERE id = 2");
        db->execute("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (1, 2, 100, 100)");
        const core::ProgramOptions options = warehouseOptions();
        Controller c(*db, freshCopy(*db, options), options);
        c.load();
        c.chooseView(2);  // "А"
        c.клик1(3, 2);
        const auto context = c.replaceContext(2);
        QVERIFY(context);
        requirement::SubstitutionController dialog(*db, *context, options);
        dialog.setPartial(true);
        dialog.setText(requirement::SubstitutionController::Box::MainGross, QStringLiteral("0,5"));
        QVERIFY(dialog.leaveBox(requirement::SubstitutionController::Box::MainGross));
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (2, 3, 0, 2, -1, 1, '2024-03-01')");
        dialog.accept();
        c.afterReplace(dialog.changed(), dialog.reselectProductId());
        QCOMPARE(c.productName(), QStringLiteral("Крупа"));
        const auto groats = std::find_if(c.products().begin(), c.products().end(),
                                         [](const Controller::Product &p) { return p.productId == 2; });
        QVERIFY(groats != c.products().end());
        QCOMPARE(*groats->left, 2.5);  // 3 kg in stock less the 0.5 kg taken
    }

    // Before a re-posting: menu-requirement windows close without questions
    // (but that of the day menu just posted, and one with unsaved changes,
    // which stops the re-posting), and so do shown document windows unless
    // the user keeps one open.
    void repostingClosesThePostingWindows()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        QMdiArea area;
        area.show();
        core::setMdiArea(&area);
        auto open = [&](bool modified) {
            auto *w = new requirement::frmHPos(*db, freshCopy(*db, options));
            w->controller().setModified(modified);
            QMdiSubWindow *sub = area.addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setProperty(core::KindProperty, core::kind::RequirementWindow);
            sub->show();
            return QPointer<QMdiSubWindow>(sub);
        };
        struct Document : QDialog {
            bool keep = true;
            void closeEvent(QCloseEvent *event) override { keep ? event->ignore() : event->accept(); }
        } document;
        document.setProperty(core::KindProperty, 24);
        document.show();
        const QPointer<QMdiSubWindow> plain = open(false);
        const QPointer<QMdiSubWindow> edited = open(true);
        QVERIFY(!requirement::UnloadPostingWindows(0));
        QVERIFY(plain && plain->isVisible() && edited && edited->isVisible());
        // The day menu just posted keeps its windows; the document is kept open.
        QVERIFY(!requirement::UnloadPostingWindows(1));
        document.keep = false;
        QVERIFY(requirement::UnloadPostingWindows(1));
        QVERIFY(!document.isVisible());
        QVERIFY(plain && plain->isVisible());
        qobject_cast<requirement::frmHPos *>(edited->widget())->controller().setModified(false);
        QVERIFY(requirement::UnloadPostingWindows(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!plain && !edited);
        QVERIFY(prompts->records().isEmpty());
        core::setMdiArea(nullptr);
    }

    // The print button of a window on the first of two storages costs the
    // flour at that storage's delivery (20 a kg: 2 a portion of 100 g), not
    // at the dearer one of the second (30), which all storages would take:
    // in each printed form, at the cost of one consumer of type "А".
    void printCostsAtTheWindowsStorage_data()
    {
        QTest::addColumn<int>("form");  // the form setting
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("standard") << 0 << 11 << 6;  // its consumer block, the key column deleted
        QTest::newRow("form 299") << 1 << 7 << 17;
        QTest::newRow("OKUD 0504202") << 2 << 9 << 14;
    }
    void printCostsAtTheWindowsStorage()
    {
        QFETCH(int, form);
        QFETCH(int, row);
        QFETCH(int, column);
        auto db = makeDatabase();  // first: the first database of a run is made in a folder of its own
        TestEnvironment env;
        PromptScript prompts;
        kitchenDay(*db);
        db->execute("INSERT INTO INF (IDLU, VestSkl, schab) VALUES (1, -1, ?)", {form});
        db->execute("INSERT INTO STORAGES (IDSS, name) VALUES (2, 'Второй')");
        flourLot(*db, "2024-03-01", 10, QVariant(), 20);
        db->execute("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, status, IDSS, rddate) "
                    "VALUES (1, 10, 0, 30, 2, -1, 2, '2024-03-01')");
        const int saved = savedRequirement(*db);
        db->execute("UPDATE MENUTM SET IDSkl = 1 WHERE IDM = ?", {saved});
        wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
        const QString folder = programfolder::subfolder(QStringLiteral("Документы"));
        QDir().mkpath(folder);

        const auto copy = requirement::loadWorkingRequirement(*db, 1, saved);
        requirement::frmHPos window(*db, {1, copy.workId, saved, false});
        QCOMPARE(window.controller().storageId(), 1);
        bool asked = false;
        if (form == 2)  // OKUD 0504202 asks its print settings first
            QTimer::singleShot(0, [&asked] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                asked = true;
                dialog->accept();
            });
        window.Toolbar1_ButtonClick(QStringLiteral("Den"));
        const QStringList printed = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(asked, form == 2);
        QVERIFY2(printed.size() == 1, qPrintable(prompts->texts().join(" / ")));
        const auto book = wb::Workbook::load(QDir(folder).filePath(printed.first()));
        QVERIFY(book);
        // OKUD 0504202 printed across pages: its consumer table where page 1 has it, under its caption
        for (int c = 1; form == 2 && c <= book->sheet(0).lastColumn(); ++c)
            if (book->sheet(0).text(7, c).startsWith(QStringLiteral("Фактическая стоимость")))
                column = c;
        QCOMPARE(book->sheet(0).value(row, column).toDouble(), 2.0);
        if (form == 0)
            QCOMPARE(book->sheet(0).value(14, 6).toDouble(), 20.0);  // the 10 consumers
    }

    // "Сохранить и закрыть" with the store-room kept: the window's caption
    // loses its "*" before "Выполнить расход?" is asked (the changes are
    // being saved), and a refused save puts it back.
    void captionDropsItsMarkWhileAsked()
    {
        TestEnvironment env;
        PromptScript prompts;
        HookRecorder hooks;
        auto db = makeDatabase();
        kitchenDay(*db);
        flourLot(*db, "2024-03-01", 5, QVariant());
        db->execute("INSERT INTO INF (VestSkl) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM INF)");
        db->execute("UPDATE INF SET VestSkl = -1");
        QVERIFY(core::options(db.get()).warehouse);
        requirement::frmHPos window(*db, freshCopy(*db, warehouseOptions()));
        window.controller().setModified(true);
        window.controller().captionChanged();
        QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
        QStringList asked;
        prompts->whenAsked = [&](const prompts::Prompt &p) { asked << p.text + QStringLiteral(" | ") + window.windowTitle(); };
        db->execute("CREATE TRIGGER refused BEFORE INSERT ON MENUTR BEGIN SELECT RAISE(ABORT, 'заблокировано'); END");
        prompts->expect(Answer::No);  // kept as a draft: refused
        window.Command1_Click();
        QVERIFY(!asked.isEmpty());
        QVERIFY2(asked.first().startsWith(QStringLiteral("Выполнить расход?")) && !asked.first().endsWith(QLatin1Char('*')),
                 qPrintable(asked.join(QStringLiteral("; "))));
        QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
    }

    // The menu-document entries hand the day menu, the working copy, the
    // document and its variant to the menu document print.
    void menuDocumentEntriesRunTheirPrint()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        const Controller::Ids ids = freshCopy(*db, options);
        requirement::frmHPos window(*db, ids);
        QList<QVariantList> ran;
        core::registerCommand(core::CommandId::PrintMenuDocument, [&ran](const core::CommandCall &call) {
            ran << call.arguments;
            return QVariant(true);
        });
        window.Toolbar1_ButtonMenuClick(QStringLiteral("keyTreb"));
        window.Toolbar1_ButtonMenuClick(QStringLiteral("keyMTopitBrut"));
        window.Toolbar1_ButtonMenuClick(QStringLiteral("keyMTopit"));
        window.Toolbar1_ButtonMenuClick(QStringLiteral("keyRodM"));
        prompts->expect(Answer::No);
        window.Toolbar1_ButtonMenuClick(QStringLiteral("keyRodM1"));
        core::unregisterCommands();
        const QVariantList menu{1, ids.workId};
        QCOMPARE(ran, (QList<QVariantList>{menu + QVariantList{3, false, true}, menu + QVariantList{5, true, true},
                                           menu + QVariantList{5, false, true}, menu + QVariantList{0, false, true},
                                           menu + QVariantList{0, false, false}}));
        QVERIFY(prompts->allAnswered());
    }

    // The window shows the controller's grid: merged cells as spans, the
    // spacer columns hidden; the print menu hides the entries of other prints.
    void windowShowsTheGrid()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const core::ProgramOptions options = plainOptions();
        requirement::frmHPos window(*db, freshCopy(*db, options));
        QTableView *grid = window.gridView();
        QCOMPARE(grid->model()->rowCount(), 7);
        QCOMPARE(grid->model()->data(grid->model()->index(3, 0)).toString(), QStringLiteral("Мука"));
        // Every filled cell gives its whole text as a tool tip: narrow columns
        // cut the 12-point quantities.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QModelIndex i = grid->model()->index(r, c);
                const QString text = i.data().toString();
                QCOMPARE(i.data(Qt::ToolTipRole).toString(), text.trimmed().isEmpty() ? QString() : text);
            }
        QCOMPARE(grid->rowSpan(3, 0), 2);
        QCOMPARE(grid->columnSpan(1, 1), 2);
        QVERIFY(grid->isColumnHidden(1));
        QVERIFY(!grid->isColumnHidden(2));
        QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
        QVERIFY(!window.printAction(QStringLiteral("keyVedPorc"))->isVisible());
        QVERIFY(window.printAction(QStringLiteral("keyTreb"))->isVisible());
        QVERIFY(window.productList()->isHidden());  // the all-consumers view has no product list
        window.viewCombo()->setCurrentIndex(2);
        window.Cm1_Click();
        QVERIFY(!window.productList()->isHidden());
        QCOMPARE(window.productList()->count(), 1);
    }

    // On a 1280×800 screen the window opens inside the work area with every
    // control of its toolbar on the bar (none behind the "››" of the
    // overflow), the view list as wide as its longest view needs and room in
    // the grid for a dozen rows.
    void opensAtTheSizeOfItsControls()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        requirement::frmHPos window(*db, freshCopy(*db, plainOptions()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        QVERIFY2(room.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1×%2").arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
        auto *toolbar = window.findChild<QToolBar *>();
        QVERIFY(toolbar);
        for (QAction *a : toolbar->actions())
            if (a->isVisible() && !a->isSeparator() && toolbar->widgetForAction(a))
                QVERIFY2(toolbar->widgetForAction(a)->isVisible(), qPrintable(QStringLiteral("\"%1\" is not on the bar").arg(a->text())));
        for (const QToolButton *b : toolbar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY2(!b->isVisible(), "the toolbar overflows");
        QComboBox *views = window.viewCombo();
        QStyleOptionComboBox option;
        option.initFrom(views);
        const int field =
            views->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, views).width();
        for (int i = 0; i < views->count(); ++i) {
            const int needs = views->fontMetrics().horizontalAdvance(views->itemText(i));
            QVERIFY2(field >= needs, qPrintable(QStringLiteral("\"%1\" needs %2 in %3").arg(views->itemText(i)).arg(needs).arg(field)));
        }
        QVERIFY(views->count() >= 2);
        QTableView *grid = window.gridView();
        const int rowHeight = grid->verticalHeader()->defaultSectionSize();
        QVERIFY2(grid->viewport()->height() >= 12 * rowHeight,
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(grid->viewport()->height()).arg(rowHeight)));
        window.controller().setModified(false);
    }

    // The grid lays its columns out again as its window changes size:
    // maximized, the window's columns are those of a window opened at that
    // size (a dish name cut in a narrow column reads whole), and back to
    // the narrow ones when it is restored.
    void gridFollowsTheWindowsWidth()
    {
        TestEnvironment env;
        PromptScript prompts;
        auto db = makeDatabase();
        kitchenDay(*db);
        const QString name = QStringLiteral("Кофейный напиток злаковый на молоке с сахаром");
        db->execute("UPDATE card_recipes SET cname = ? WHERE id = 1", {name});
        db->execute("UPDATE products SET pname = 'Мука пшеничная хлебопекарная' WHERE id = 1");
        const core::ProgramOptions options = plainOptions();
        QMdiArea area;
        area.resize(1500, 900);
        area.show();
        auto *window = new requirement::frmHPos(*db, freshCopy(*db, options));
        QMdiSubWindow *sub = area.addSubWindow(window);
        sub->resize(700, 500);
        sub->show();
        QApplication::processEvents();
        auto widths = [](QTableView *grid) {
            QList<int> out;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                out << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
            return out;
        };
        // A window of a given size, its grid laid out by its refresh.
        auto openedAt = [&](const QSize &size) {
            auto fresh = std::make_unique<requirement::frmHPos>(*db, freshCopy(*db, options));
            fresh->resize(size);
            fresh->show();
            fresh->ref();
            return widths(fresh->gridView());
        };
        // Every text of the grid (the dish's long name under its meal, the
        // products' names) reads whole in its cell, however narrow the window:
        // no word wider than its cell, no line below it.
        auto nameIsWhole = [&name](QTableView *grid) {
            const QAbstractItemModel *m = grid->model();
            bool named = false;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QModelIndex cell = m->index(r, c);
                    const QString text = cell.data().toString().trimmed();
                    if (text.isEmpty() || grid->isRowHidden(r) || grid->isColumnHidden(c))
                        continue;
                    named = named || text.startsWith(name);
                    const QVariant font = cell.data(Qt::FontRole);
                    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
                    const QRect rect = grid->visualRect(cell).adjusted(4, 0, -4, 0);
                    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        if (metrics.horizontalAdvance(word) > rect.width())
                            return false;
                    if (metrics.boundingRect(rect, Qt::TextWordWrap, text).height() > rect.height())
                        return false;
                }
            return named;
        };
        const QList<int> narrow = widths(window->gridView());
        QCOMPARE(narrow, openedAt(window->size()));
        QVERIFY(nameIsWhole(window->gridView()));

        sub->showMaximized();
        QApplication::processEvents();
        QVERIFY(window->width() > 1300);
        const QList<int> wide = widths(window->gridView());
        QCOMPARE(wide, openedAt(window->size()));
        QVERIFY(wide.at(2) > narrow.at(2));  // the first dish's quantity column
        QVERIFY(nameIsWhole(window->gridView()));

        sub->showNormal();
        QApplication::processEvents();
        QCOMPARE(widths(window->gridView()), narrow);
    }

    // The print settings: first use, the size limits, the short layout of
    // form 0504202 and the product-names rule.
    void printSettingsSteps_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("down from 8") << "8" << false << "7,5";
        QTest::newRow("up from 8") << "8" << true << "8,5";
        QTest::newRow("down at 3") << "3" << false << "3";
        QTest::newRow("up at 25") << "25" << true << "25";
        QTest::newRow("up from 24,5") << "24,5" << true << "25";
        QTest::newRow("off the grid stops at 3") << "3,3" << false << "3";
        QTest::newRow("off the grid stops at 25") << "24,8" << true << "25";
    }
    void printSettingsSteps()
    {
        QFETCH(QString, stored);
        QFETCH(bool, up);
        QFETCH(QString, after);
        TestEnvironment env;
        settings::setValue("User", "Schrif", stored);
        requirement::PrintSettings s(0);
        if (up)
            s.stepUp(0);
        else
            s.stepDown(0);
        QCOMPARE(s.size(0), after);
    }

    void printSettingsFirstUseAndLayouts()
    {
        TestEnvironment env;
        using S = requirement::PrintSettings;
        {
            S s(0);
            QVERIFY(!s.shortLayout());
            QVERIFY(s.checked(S::DuplicateHeader));
            QCOMPARE(s.size(0), QStringLiteral("8"));
            QCOMPARE(s.size(1), QStringLiteral("10"));
            QCOMPARE(s.size(2), QStringLiteral("8"));
            s.setChecked(S::ProductNames, true);
            QVERIFY(s.checked(S::MinimiseColumns) && !s.enabled(S::MinimiseColumns));
            QVERIFY(!s.checked(S::DuplicateHeader) && !s.enabled(S::DuplicateHeader));
            s.setChecked(S::ProductNames, false);
            QVERIFY(s.enabled(S::MinimiseColumns) && s.checked(S::MinimiseColumns));
            s.save();
        }
        QCOMPARE(settings::text("User", "Dub"), QStringLiteral("0"));
        QCOMPARE(settings::text("User", "MinGr"), QStringLiteral("1"));
        QCOMPARE(settings::text("User", "Schrif1"), QStringLiteral("10"));
        settings::setValue("User", "GroupMT", "1");
        S s(2);  // form 0504202: the first switch and the sizes only
        QVERIFY(s.shortLayout());
        QVERIFY(!s.visible(S::GroupByDish));
        QVERIFY(!s.checked(S::GroupByDish));
        s.save();
        QCOMPARE(settings::text("User", "GroupMT"), QStringLiteral("0"));
        QCOMPARE(settings::text("User", "SortShif"), QStringLiteral("0"));
    }
};

VELMORA_TEST_MAIN_ON_SCREEN(TestRequirementWindow, 1280, 800, true)
#include "tst_requirement_window.moc"
