// The action log and the legal-act log.
#include "core/actionlog.h"
#include "platform/programfolder.h"
#include "support/testenv.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

// Exercises the two text logs through real files: records are written with LogAction or
// LogNewSanpin and read back with lines, which splits a file at the record terminator. writeBytes
// makes large logs and small backups in advance, so the rotation tests need not log megabytes
// first. The tests that touch files build a TestEnvironment before they ask programfolder for a
// path.
QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each record ends in a line feed and then a carriage return and line feed.
    static const QString end = QStringLiteral("\n\r\n");
    QString text = QString::fromUtf8(f.readAll());
    if (text.isEmpty())
        return {};
    if (!text.endsWith(end))
        return {QStringLiteral("<unterminated record>")};
    // The last terminator goes before the split, or the list would end in an empty string: two
    // records give two entries, not three.
    text.chop(end.size());
    return text.split(end);
}

void writeBytes(const QString &path, qint64 size, char fill = 'x')
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray block(1 << 20, fill);
    qint64 left = size;
    while (left > 0) {
        // For 15.01 MB, that is 15739125 bytes, this gives fifteen full blocks and a last one of
        // 10485 bytes. The explicit qint64 makes both arguments of min one type.
        const qint64 n = std::min<qint64>(left, block.size());
        f.write(block.constData(), n);
        left -= n;
    }
}

constexpr qint64 MB = 1048576;

}  // namespace

class CoreLogTest : public QObject {
    Q_OBJECT
private slots:
    void recordsAreDatedLines();
    void rotationThreshold_data();
    void rotationThreshold();
    void bigLogMovesToBackup();
    void failedCopyKeepsTheLog();
    void legalActLog();
};

void CoreLogTest::recordsAreDatedLines()
{
    TestEnvironment env;
    const QString path = programfolder::file(QStringLiteral("logger"));
    QVERIFY(!QFile::exists(path));
    core::LogAction(QStringLiteral("Открыто главное окно"));
    core::LogAction(QStringLiteral("Открытие окна Продукты (12)"));
    const QStringList l = lines(path);
    QCOMPARE(l.size(), 2);
    const QRegularExpression record(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \(\d\d:\d\d:\d\d\): (.*)$)"));
    QCOMPARE(record.match(l.at(0)).captured(1), QStringLiteral("Открыто главное окно"));
    QCOMPARE(record.match(l.at(1)).captured(1), QStringLiteral("Открытие окна Продукты (12)"));
}

void CoreLogTest::rotationThreshold_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotate");
    QTest::newRow("small") << qint64(1000) << false;
    QTest::newRow("exactly 15 MB") << 15 * MB << false;
    // 15732834 bytes come to 15.00 at two decimals, so the log stays; the 15739125 bytes of the
    // next row come to 15.01 and it moves.
    QTest::newRow("15.004 MB rounds to 15.00") << qint64(15.004 * MB) << false;
    QTest::newRow("15.01 MB") << qint64(15.01 * MB) << true;
    QTest::newRow("20 MB") << 20 * MB << true;
}

void CoreLogTest::rotationThreshold()
{
    QFETCH(qint64, size);
    QFETCH(bool, rotate);
    QCOMPARE(core::logNeedsRotation(size), rotate);
}

void CoreLogTest::bigLogMovesToBackup()
{
    TestEnvironment env;
    const QString log = programfolder::file(QStringLiteral("logger"));
    const QString backup = programfolder::file(QStringLiteral("logger_backup"));
    writeBytes(backup, 10, 'o');  // an older backup is replaced
    writeBytes(log, qint64(15.01 * MB));
    // The record is appended before the move, so the backup ends up larger than the log was and
    // carries this text at its end.
    core::LogAction(QStringLiteral("последняя запись"));
    QVERIFY(!QFile::exists(log));
    QVERIFY(QFileInfo(backup).size() > qint64(15.01 * MB));
    QFile f(backup);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The record takes 57 bytes: 23 of date and time, 31 of UTF-8 text and 3 of terminator. The
    // last 100 bytes hold all of it, and the cut falls in the one-byte filler, not inside a
    // Cyrillic letter.
    f.seek(f.size() - 100);
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("последняя запись")));
    // The next record starts a new log.
    core::LogAction(QStringLiteral("новая"));
    QCOMPARE(lines(log).size(), 1);
    // A log just at the limit grows on.
    writeBytes(log, 15 * MB - 200);
    core::LogAction(QStringLiteral("x"));
    QVERIFY(QFile::exists(log));
}

void CoreLogTest::failedCopyKeepsTheLog()
{
    TestEnvironment env;
    const QString log = programfolder::file(QStringLiteral("logger"));
    const QString backup = programfolder::file(QStringLiteral("logger_backup"));
    writeBytes(backup, 10, 'o');
    writeBytes(log, 16 * MB);
    // The copy cannot be written: a folder stands where it would go.
    QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("logger_backup.part")));
    core::LogAction(QStringLiteral("запись"));
    QVERIFY(QFile::exists(log));
    // The record is kept although the rotation fails, and the old backup keeps its 10 bytes
    // because the copy goes to the .part name first.
    QVERIFY(QFileInfo(log).size() > 16 * MB);
    QCOMPARE(QFileInfo(backup).size(), 10);
}

void CoreLogTest::legalActLog()
{
    TestEnvironment env;
    const QString path = programfolder::file(QStringLiteral("logNewSanpin.txt"));
    core::LogNewSanpin(QStringLiteral("первая"));
    core::LogNewSanpin(QStringLiteral("вторая"));
    QCOMPARE(lines(path), (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
    // With true as second argument the file starts over instead of growing: both earlier records
    // are gone.
    core::LogNewSanpin(QStringLiteral("заново"), true);
    QCOMPARE(lines(path), QStringList{QStringLiteral("заново")});
}

QTEST_GUILESS_MAIN(CoreLogTest)
#include "tst_core_log.moc"
