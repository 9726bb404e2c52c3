/*
 * Tests ClientDataSet::applyUpdates and the code procedures against a per-test database. All
 * dataset traffic goes through RecordingDb, which counts begins, commits and rollbacks and records
 * prepared and executed statements, queries and table-metadata lookups. A second connection,
 * other, reads only what was committed. When applyUpdates runs with no transaction open, it begins
 * and commits its own. Inside a caller's DbTransaction it leaves commit or rollback to the caller,
 * and the change log is kept until markApplied is called after the commit.
 */
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "support/FakeDb.h"
#include "support/SeedHelpers.h"
#include "support/TestDb.h"

#include <QtTest>

// The apply step's SQL and transactions, and the code procedures' call.
class TestResolver : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Datasets open through this wrapper, so every statement they send is counted.
    std::unique_ptr<RecordingDb> rec;
    std::unique_ptr<Db> other; // another workstation, to see what was committed

    // Opens the dataset through rec so the counters see its statements.
    void open(ClientDataSet &ds, const QString &sql)
    {
        ds.setDb(rec.get());
        ds.setCommandText(sql);
        ds.open();
    }
    // Reads through the second connection, so uncommitted writes stay invisible.
    QVariant committed(const QString &sql) { return other->scalar(sql); }

    // A secretariat and its supplier added, an existing supplier renamed: two datasets whose
    // writes only make sense together (the new supplier refers to the new secretariat).
    void editTwo(ClientDataSet &setor, ClientDataSet &forn)
    {
        // Afterwards setor holds one pending insert and forn two changes (an insert and an edit),
        // three writes in all.
        open(setor, "SELECT * FROM SETOR ORDER BY CDSETOR");
        open(forn, "SELECT * FROM FORNECEDOR ORDER BY CDFORNECEDOR");
        setor.append();
        setor.setValue("CDSETOR", 4);
        setor.setValue("NOME", "CULTURA");
        setor.post();
        forn.append();
        forn.setValue("CDFORNECEDOR", 10);
        forn.setValue("NOME", "TEATRO");
        forn.setValue("CDSETOR", 4);
        forn.post();
        // Rows are ordered by code, so first() is supplier 1, whose name "A" becomes "ALFA".
        forn.first();
        forn.edit();
        forn.setValue("NOME", "ALFA");
        forn.post();
    }

private slots:
    // Builds a fresh database for each test: three sectors, supplier 1 "A" in sector 1 and
    // supplier 2 "B" in sector 2.
    void init()
    {
        t = std::make_unique<TestDb>();
        rec = std::make_unique<RecordingDb>(t->db());
        other = t->connectAgain();
        Seed::tresSetores(t->db());
        Seed::fornecedores(t->db(), {{1, "A", 1}, {2, "B", 2}});
    }
    void cleanup()
    {
        // Both connections derive from t, so they are reset before it.
        other.reset();
        rec.reset();
        t.reset();
    }

    // ---- transactions

    void ownTransactionWhenNoneIsOpen()
    {
        // With no transaction open, applyUpdates opens one, commits it and clears the log itself.
        ClientDataSet setor, forn;
        editTwo(setor, forn);
        rec->clear();
        const ApplyResult r = setor.applyUpdates();
        QVERIFY(r.ok());
        QVERIFY(!r.awaitingCommit);
        QCOMPARE(rec->begins, 1);
        QCOMPARE(rec->commits, 1);
        QVERIFY(!setor.hasPendingChanges());
        QCOMPARE(committed("SELECT NOME FROM SETOR WHERE CDSETOR = 4").toString(), QString("CULTURA"));
    }

    void twoDataSetsInTheCallersTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit writes both") << true;
        QTest::newRow("rollback writes neither") << false;
    }
    void twoDataSetsInTheCallersTransaction()
    {
        QFETCH(bool, commit);
        ClientDataSet setor, forn;
        editTwo(setor, forn);
        rec->clear();
        {
            // The caller's transaction accounts for the single begin; applying inside it must
            // neither commit nor roll back.
            DbTransaction tx(*rec);
            const ApplyResult a = setor.applyUpdates();
            const ApplyResult b = forn.applyUpdates();
            QVERIFY(a.ok() && b.ok());
            QVERIFY(a.awaitingCommit && b.awaitingCommit);
            QCOMPARE(a.written + b.written, 3);
            // The datasets left the transaction alone.
            QCOMPARE(rec->begins, 1);
            QCOMPARE(rec->commits + rec->rollbacks, 0);
            // Nothing is the new base before the caller says so.
            QCOMPARE(setor.pendingChangeCount(), 1);
            QCOMPARE(forn.pendingChangeCount(), 2);
            QVERIFY(committed("SELECT COUNT(*) FROM SETOR WHERE CDSETOR = 4").toInt() == 0);
            // markApplied is called only after the commit succeeds, so a rollback leaves the logs
            // ready to retry.
            if (commit) {
                tx.commit();
                setor.markApplied();
                forn.markApplied();
            }
        }
        if (commit) {
            QVERIFY(!setor.hasPendingChanges());
            QVERIFY(!forn.hasPendingChanges());
            QCOMPARE(committed("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 10").toString(), QString("TEATRO"));
            QCOMPARE(committed("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 1").toString(), QString("ALFA"));
            QCOMPARE(committed("SELECT NOME FROM SETOR WHERE CDSETOR = 4").toString(), QString("CULTURA"));
            // Written rows are the new base: a further change is found by the written values.
            forn.locate("CDFORNECEDOR", 10);
            forn.edit();
            forn.setValue("NOME", "TEATRO MUNICIPAL");
            QVERIFY(forn.applyUpdates().ok());
            return;
        }
        // Leaving the scope without commit rolled back, and both logs still hold every change.
        QCOMPARE(rec->rollbacks, 1);
        QCOMPARE(committed("SELECT COUNT(*) FROM SETOR WHERE CDSETOR = 4").toInt(), 0);
        QCOMPARE(committed("SELECT COUNT(*) FROM FORNECEDOR WHERE CDFORNECEDOR = 10").toInt(), 0);
        QCOMPARE(committed("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 1").toString(), QString("A"));
        QCOMPARE(setor.pendingChangeCount(), 1);
        QCOMPARE(forn.pendingChangeCount(), 2);
        // The logs can be tried again, this time committed.
        {
            DbTransaction tx(*rec);
            QVERIFY(setor.applyUpdates().ok());
            QVERIFY(forn.applyUpdates().ok());
            tx.commit();
            setor.markApplied();
            forn.markApplied();
        }
        QVERIFY(!forn.hasPendingChanges());
        QCOMPARE(committed("SELECT COUNT(*) FROM FORNECEDOR WHERE CDSETOR = 4").toInt(), 1);
    }

    // The transaction ends without commit, so it is rolled back; cancelUpdates then restores
    // forn's two original rows, with supplier 1 named "A" again.
    void rolledBackChangesCanBeCancelled()
    {
        // After a rollback the caller calls nothing: the logs hold every change.
        ClientDataSet setor, forn;
        editTwo(setor, forn);
        {
            DbTransaction tx(*rec);
            QVERIFY(setor.applyUpdates().ok());
            QVERIFY(forn.applyUpdates().ok());
        }
        forn.cancelUpdates();
        QCOMPARE(forn.recordCount(), 2);
        forn.first();
        QCOMPARE(forn.value("NOME").toString(), QString("A"));
        QCOMPARE(committed("SELECT COUNT(*) FROM FORNECEDOR").toInt(), 2);
    }

    // After a rolled-back apply, posting a new change must keep the earlier changes pending as
    // well, giving 3: insert, rename of 1, rename of 2.
    void changeAfterTheApplyForgetsWhatItWrote()
    {
        ClientDataSet setor, forn;
        editTwo(setor, forn);
        {
            DbTransaction tx(*rec);
            QVERIFY(forn.applyUpdates().awaitingCommit);
        } // rolled back
        forn.locate("CDFORNECEDOR", 2);
        forn.edit();
        forn.setValue("NOME", "BETA");
        forn.post();
        forn.markApplied(); // stray: the post already forgot the rolled-back apply
        QCOMPARE(forn.pendingChangeCount(), 3);
        // The sector is applied first because the new supplier refers to sector 4.
        QVERIFY(setor.applyUpdates().ok());
        const ApplyResult r = forn.applyUpdates();
        QVERIFY(r.ok());
        QCOMPARE(r.written, 3);
        QCOMPARE(committed("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 2").toString(), QString("BETA"));
    }

    // Deleting sector 2 is refused because supplier 2 refers to it, while the rename of sector 3
    // is written.
    void refusalInTheCallersTransactionIsTheCallersToJudge()
    {
        ClientDataSet setor;
        open(setor, "SELECT * FROM SETOR ORDER BY CDSETOR");
        setor.locate("CDSETOR", 2);
        setor.deleteRecord(); // a supplier refers to it
        setor.locate("CDSETOR", 3);
        setor.edit();
        setor.setValue("NOME", "OBRAS PUBLICAS");
        setor.post();
        rec->clear();
        {
            DbTransaction tx(*rec);
            const ApplyResult r = setor.applyUpdates();
            // The refusal carries the kind of change and the database's error code, and the
            // dataset does not roll back.
            QCOMPARE(r.refusals.size(), 1);
            QCOMPARE(r.refusals[0].kind, ApplyRefusal::Delete);
            QCOMPARE(r.refusals[0].sqlCode, -530);
            QCOMPARE(r.written, 1);
            QCOMPARE(rec->rollbacks, 0);
            // The transaction is still good for the caller.
            tx.commit();
            setor.markApplied();
        }
        QCOMPARE(committed("SELECT NOME FROM SETOR WHERE CDSETOR = 3").toString(), QString("OBRAS PUBLICAS"));
        QCOMPARE(committed("SELECT COUNT(*) FROM SETOR WHERE CDSETOR = 2").toInt(), 1);
        // markApplied leaves the refused delete pending, so cancelUpdates can bring sector 2 back
        // into the dataset.
        QCOMPARE(setor.pendingChangeCount(), 1);
        setor.cancelUpdates();
        QVERIFY(setor.locate("CDSETOR", 2));
    }

    // ---- statements

    void eachStatementPreparedOncePerApply()
    {
        // Sector 4 gets a NULL name and sector 5 a name, so there are 5 rows before the edits.
        t->execScript("INSERT INTO SETOR (CDSETOR) VALUES (4);"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (5, 'CINCO')");
        ClientDataSet setor;
        open(setor, "SELECT * FROM SETOR ORDER BY CDSETOR");
        // Three updates of one column, one of them on a row whose name was null.
        for (int cd : {1, 2, 4}) {
            setor.locate("CDSETOR", cd);
            setor.edit();
            setor.setValue("NOME", QStringLiteral("NOME %1").arg(cd));
            setor.post();
        }
        // Three inserts of two shapes, two deletes.
        for (int cd : {20, 21, 22}) {
            setor.append();
            setor.setValue("CDSETOR", cd);
            if (cd != 22)
                setor.setValue("NOME", "NOVO");
            setor.post();
        }
        for (int cd : {3, 5}) {
            setor.locate("CDSETOR", cd);
            setor.deleteRecord();
        }
        rec->clear();
        // Same-shaped updates share one statement even where the old name was NULL; inserts with
        // and without NOME are two shapes; deletes are one. That makes 4 distinct statements
        // prepared, 8 executed, and metadata read once for SETOR.
        const ApplyResult r = setor.applyUpdates();
        QVERIFY(r.ok());
        QCOMPARE(r.written, 8);
        QCOMPARE(rec->prepared.size(), 4);
        QCOMPARE(QSet<QString>(rec->prepared.begin(), rec->prepared.end()).size(), 4);
        QCOMPARE(rec->executed.size(), 8);
        QCOMPARE(rec->tableColumnsAsked, QStringList{"SETOR"});
        QCOMPARE(committed("SELECT NOME FROM SETOR WHERE CDSETOR = 4").toString(), QString("NOME 4"));
        // 5 rows + 3 inserts − 2 deletes = 6.
        QCOMPARE(committed("SELECT COUNT(*) FROM SETOR").toInt(), 6);
        QVERIFY(committed("SELECT NOME FROM SETOR WHERE CDSETOR = 22").isNull());

        // A later apply is a later transaction: it prepares again, and reads no metadata.
        rec->clear();
        // A later apply prepares its statement again but reuses the metadata already read.
        setor.locate("CDSETOR", 1);
        setor.edit();
        setor.setValue("NOME", "UM");
        QVERIFY(setor.applyUpdates().ok());
        QCOMPARE(rec->prepared.size(), 1);
        QVERIFY(rec->tableColumnsAsked.isEmpty());
    }

    // Sector 4 is read with a NULL name; the other connection then sets one. Changing only
    // GASTOTOT must still be refused, with code 0 because the database raised no error, and
    // nothing is written.
    void rowWhoseNullChangedElsewhereIsRefused()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR) VALUES (4)");
        ClientDataSet setor;
        open(setor, "SELECT * FROM SETOR ORDER BY CDSETOR");
        other->exec("UPDATE SETOR SET NOME = 'DE OUTRO' WHERE CDSETOR = 4");
        setor.locate("CDSETOR", 4);
        setor.edit();
        setor.setValue("GASTOTOT", "10,00");
        const ApplyResult r = setor.applyUpdates();
        QCOMPARE(r.refusals.size(), 1);
        QCOMPARE(r.refusals[0].sqlCode, 0);
        QVERIFY(committed("SELECT GASTOTOT FROM SETOR WHERE CDSETOR = 4").isNull());
    }

    // ---- code procedures

    void procedureCodesAreDistinctAndIncreasing_data()
    {
        // One name is in lower case, so names are taken in either case.
        QTest::addColumn<QString>("procedure");
        QTest::newRow("entries") << "INCREMENTA_CD_LANCAMENTO";
        QTest::newRow("requisitions") << "INCREMENTA_CD_AUTO";
        QTest::newRow("credits") << "incrementa_cd_lancamentocred";
    }
    void procedureCodesAreDistinctAndIncreasing()
    {
        QFETCH(QString, procedure);
        // Each call must return a code larger than the one before.
        qint64 last = rec->procedureCode(procedure);
        for (int i = 0; i < 3; ++i) {
            const qint64 code = rec->procedureCode(procedure);
            QVERIFY2(code > last, qPrintable(QString("%1 after %2").arg(code).arg(last)));
            last = code;
        }
        // Not given back by a rollback either: another workstation never gets the same code.
        {
            DbTransaction tx(*rec);
            last = rec->procedureCode(procedure);
        }
        QVERIFY(other->procedureCode(procedure) > last);
    }

    void procedureNameMustBeAnIdentifier_data()
    {
        // Each row is something other than a bare identifier: empty, extra SQL, a comment, a
        // space, a leading digit, quotes or parameters.
        QTest::addColumn<QString>("procedure");
        QTest::newRow("empty") << "";
        QTest::newRow("second statement") << "INCREMENTA_CD_AUTO; DELETE FROM SETOR";
        QTest::newRow("comment") << "INCREMENTA_CD_AUTO --";
        QTest::newRow("space") << "INCREMENTA CD_AUTO";
        QTest::newRow("leading digit") << "1INCREMENTA";
        QTest::newRow("quoted") << "\"INCREMENTA_CD_AUTO\"";
        QTest::newRow("parameters") << "INCREMENTA_CD_AUTO(1)";
    }
    void procedureNameMustBeAnIdentifier()
    {
        QFETCH(QString, procedure);
        rec->clear();
        // The name must be rejected with TarvoError before any query reaches the database.
        QVERIFY_THROWS_EXCEPTION(TarvoError, rec->procedureCode(procedure));
        QVERIFY(rec->queries.isEmpty());
    }
};

QTEST_MAIN(TestResolver)
#include "tst_platform_resolver.moc"
