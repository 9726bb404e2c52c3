#include "platform/ClientDataSet.h"
#include "support/SeedHelpers.h"
#include "support/TestDb.h"

#include <QtTest>

// A long write reports its progress while it runs, refusals included, so that a screen can
// keep its window painted meanwhile.
class TestApplyProgress : public QObject
{
    Q_OBJECT

private slots:
    void reportsEveryChangeWhileWriting()
    {
        TestDb t;
        Seed::tresSetores(t.db());
        Seed::fornecedores(t.db(), {{1, "X", 2}});
        ClientDataSet ds;
        ds.setDb(&t.db());
        ds.setCommandText("SELECT * FROM SETOR ORDER BY CDSETOR");
        ds.open();
        ds.edit();
        ds.setValue("NOME", "SAUDE E BEM ESTAR");
        ds.post();
        ds.locate("CDSETOR", 2);
        ds.deleteRecord(); // named by the supplier: refused
        ds.locate("CDSETOR", 3);
        ds.edit();
        ds.setValue("NOME", "OBRAS PUBLICAS");
        ds.post();

        QList<QPair<int, int>> calls;
        QList<bool> inWrite;
        ds.onApplyProgress = [&](int done, int total) {
            calls.append({done, total});
            inWrite.append(t.db().inTransaction());
        };
        const ApplyResult r = ds.applyUpdates();
        QCOMPARE(r.written, 2);
        QCOMPARE(r.refusals.size(), 1);
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(inWrite, (QList<bool>{true, true, true}));

        // Nothing pending, nothing reported.
        ds.cancelUpdates();
        calls.clear();
        QVERIFY(ds.applyUpdates().ok());
        QVERIFY(calls.isEmpty());
    }
};

QTEST_MAIN(TestApplyProgress)
#include "tst_platform_applyprogress.moc"
