// The rows of the balance statement, without reading a workbook back: a lot
// spent to the last gram is left out even when its decimal quantities leave
// a binary remainder.
#include "designedfixture.h"
#include "reports/stockstatements.h"

#include <QtTest/QTest>

using reportstest::Fixture;
using reportstest::Kitchen;

class TstReportsStockBalance : public QObject {
    Q_OBJECT

private slots:
    void spentLotsAreLeftOut_data()
    {
        QTest::addColumn<QString>("spent");  // approved expense lines of the carrot lot
        QTest::addColumn<QStringList>("products");
        QTest::newRow("exactly, in decimals that leave a remainder")
            << QStringLiteral("0.075,0.094") << QStringList{QStringLiteral("Картофель")};
        QTest::newRow("a gram left") << QStringLiteral("0.075,0.093")
                                     << QStringList{QStringLiteral("Картофель"), QStringLiteral("Морковь")};
    }

    void spentLotsAreLeftOut()
    {
        QFETCH(QString, spent);
        QFETCH(QStringList, products);
        Fixture f;
        Kitchen k(f);
        f.exec("UPDATE storage SET quantity = 0.169 WHERE id = 2");
        f.exec("INSERT INTO expence_docum (id, \"№docum\", ddate, status) VALUES (1, '1', '2024-03-05', -1)");
        for (const QString &q : spent.split(QLatin1Char(',')))
            f.exec("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (2, ?, 1)", {q.toDouble()});
        QStringList shown;
        for (const reports::BalanceRow &row : reports::stockBalanceRows(*f.db, Kitchen::Store, QDate(2024, 3, 15)))
            shown << row.product;
        QCOMPARE(shown, products);
    }
};

QTEST_MAIN(TstReportsStockBalance)
#include "tst_reports_stockbalance.moc"
