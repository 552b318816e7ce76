// The program's application object as the last line: a failure of the
// database that a button's slot, a key's handler or a timer's call lets out
// is said, and the program goes on.

#include "platform/dao/dao.h"
#include "shell/appsetup.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

// A database whose every write meets a full disk.
std::unique_ptr<dao::Database> fullDatabase()
{
    auto db = dao::Database::openMemory();
    db->execute(QStringLiteral("CREATE TABLE t (b BLOB)"));
    // Pinning max_page_count to the current page_count leaves no page to grow into, so a later
    // insert fails with a full database. The table has to exist first, because creating it needs a
    // page too.
    db->execute(QStringLiteral("PRAGMA max_page_count = %1")
                    .arg(db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
    return db;
}

void writeTo(dao::Database &db)
{
    // 100000 bytes exceed even SQLite's largest page of 65536, so this insert has to allocate
    // pages and throws whatever the page size.
    db.execute(QStringLiteral("INSERT INTO t VALUES (zeroblob(100000))"));
}

class KeyWriter : public QWidget {
public:
    explicit KeyWriter(std::function<void()> work) : m_work(std::move(work)) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent *) override { m_work(); }

private:
    std::function<void()> m_work;
};

}  // namespace

class TestShellLastLine : public QObject {
    Q_OBJECT
private slots:
    void failureLetOutIsSaidAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("a button's slot") << QStringLiteral("button");
        QTest::newRow("a key's handler") << QStringLiteral("key");
        QTest::newRow("a timer's call") << QStringLiteral("timer");
    }
    void failureLetOutIsSaidAndTheProgramGoesOn()
    {
        QFETCH(QString, source);
        TestEnvironment env;
        PromptScript prompts;
        auto db = fullDatabase();
        int runs = 0;
        // Captures by reference, so db and runs are declared before the widgets that hold this
        // callable. The count rises before the throwing write, so failed attempts are counted too.
        const auto work = [&] {
            ++runs;
            writeTo(*db);
        };
        QPushButton button(QStringLiteral("Записать"));
        QObject::connect(&button, &QPushButton::clicked, work);
        KeyWriter keys(work);
        // The second round is the proof that the program goes on: the same source must deliver
        // again after its first failure.
        for (int round = 1; round <= 2; ++round) {
            if (source == QLatin1String("button")) {
                QTest::mouseClick(&button, Qt::LeftButton);
            } else if (source == QLatin1String("key")) {
                QTest::keyClick(&keys, Qt::Key_F2);
            } else {
                // The timer fires only when events are processed, so QTRY_COMPARE spins the loop
                // until it has run; the click and the key are delivered synchronously.
                QTimer::singleShot(0, work);
                QTRY_COMPARE(runs, round);
            }
            QCOMPARE(runs, round);
            // Exactly one message per failure: 1 text after the first round, 2 after the second.
            QCOMPARE(prompts->texts().size(), round);
            QVERIFY2(prompts->lastText().startsWith(QStringLiteral("Действие не выполнено до конца: Недостаточно места "
                                                                   "на диске")),
                     qPrintable(prompts->lastText()));
            QCOMPARE(prompts->records().last().prompt.icon, prompts::Icon::Critical);
        }
        // Neither failed insert may leave a row behind.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }
};

// As QTEST_MAIN, with the program's own application object.
int main(int argc, char **argv)
{
    // The application must exist before qExec creates widgets. QTEST_MAIN would make a plain
    // QApplication, and the thrown error would not be turned into a message.
    shell::ProgramApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestShellLastLine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_lastline.moc"
