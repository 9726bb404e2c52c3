/*
 * Tests for the dataset that reads the rows of a query into memory, moves a cursor over them and
 * keeps edits, inserts and deletes pending until applyUpdates writes them. Each test starts on a
 * fresh database. It seeds rows through the Seed helpers and opens the SETOR query through
 * openSetor. It then drives the dataset and checks two views of the result: the in-memory rows
 * through value, valueAt or forEachRow, and the stored rows through dbValue. Several tests also
 * follow the rules for order, such as post or cancel before applyUpdates, cancelUpdates after a
 * refusal, and a master opened before its detail.
 */
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "support/SeedHelpers.h"
#include "support/TestDb.h"

#include <QtTest>

// Holds a TestDb through a pointer so that init and cleanup can build and drop a whole database
// around every test function.
class TestDataSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;

    // Seeds SETOR with codes 1, 2 and 3, named SAUDE, EDUCACAO and OBRAS, as the assertions below
    // expect.
    void seedSetores() { Seed::tresSetores(t->db()); }
    // Binds the dataset to the current test's database. The ORDER BY CDSETOR sets the row order
    // that the checks by position (bof, recNo, first, last) depend on.
    void openSetor(ClientDataSet &ds)
    {
        ds.setDb(&t->db());
        ds.setCommandText("SELECT * FROM SETOR ORDER BY CDSETOR");
        ds.open();
    }
    // Reads straight from the database rather than through the dataset, so it shows only what
    // applyUpdates actually wrote.
    QVariant dbValue(const QString &sql) { return t->db().scalar(sql); }

private slots:
    // Qt Test runs init before every test function, and before each row of a data-driven one, so
    // no test sees another's rows.
    void init() { t = std::make_unique<TestDb>(); }
    void cleanup() { t.reset(); }

    // Field metadata comes from the table: CDSETOR is a required small integer, NOME has size 40
    // and GASTOTOT is money. The cursor starts on the first row with bof set.
    void opensTypedFieldsAndCursor()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.fieldByName("CDSETOR")->type(), FieldType::Integer);
        QVERIFY(ds.fieldByName("CDSETOR")->isSmallInt());
        QVERIFY(ds.fieldByName("CDSETOR")->required());
        QCOMPARE(ds.fieldByName("NOME")->size(), 40);
        QCOMPARE(ds.fieldByName("GASTOTOT")->type(), FieldType::Money);
        QVERIFY(ds.bof());
        QCOMPARE(ds.value("NOME").toString(), QString("SAUDE"));
        ds.next();
        ds.next();
        QVERIFY(!ds.eof());
        ds.next();
        QVERIFY(ds.eof());
        // Moving past the last row sets eof but leaves recNo on index 2, the third row. prior then
        // lands on index 1, code 2.
        QCOMPARE(ds.recNo(), 2);
        ds.prior();
        QCOMPARE(ds.fieldByName("CDSETOR")->asInt(), 2);
        // An unknown field name throws instead of returning null.
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.fieldByName("NOPE"));
    }

    // Nothing is seeded, so the query returns no rows. The dataset must then report bof and eof
    // together and recNo -1, and its fields read as null rather than throwing.
    void emptyDataSetIsBofAndEof()
    {
        ClientDataSet ds;
        openSetor(ds);
        QVERIFY(ds.isEmpty());
        QVERIFY(ds.bof() && ds.eof());
        QCOMPARE(ds.recNo(), -1);
        QVERIFY(ds.fieldByName("NOME")->isNull());
    }

    // One applyUpdates writes a posted insert, a posted edit and a delete. Each counts as one
    // pending change, hence 3 and written 3.
    void insertEditDeleteAreApplied()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.append();
        ds.setValue("CDSETOR", 10);
        ds.setValue("NOME", QString::fromUtf8("ASSISTÊNCIA"));
        ds.post();
        ds.locate("CDSETOR", 1);
        ds.edit();
        ds.setValue("NOME", "SAUDE PUBLICA");
        ds.post();
        ds.locate("CDSETOR", 3);
        ds.deleteRecord();
        QCOMPARE(ds.pendingChangeCount(), 3);
        const ApplyResult r = ds.applyUpdates();
        QVERIFY(r.ok());
        QCOMPARE(r.written, 3);
        QVERIFY(!ds.hasPendingChanges());
        QCOMPARE(dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 10").toString(),
                 QString::fromUtf8("ASSISTÊNCIA"));
        QCOMPARE(dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 1").toString(), QString("SAUDE PUBLICA"));
        QCOMPARE(dbValue("SELECT COUNT(*) FROM SETOR WHERE CDSETOR = 3").toInt(), 0);
        // Applied rows are the new base: a second edit is located by the written values.
        ds.locate("CDSETOR", 1);
        // This edit is never posted before applyUpdates, and the test expects it to be written
        // anyway.
        ds.edit();
        ds.setValue("NOME", "SAUDE");
        QVERIFY(ds.applyUpdates().ok());
        QCOMPARE(dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 1").toString(), QString("SAUDE"));
    }

    // A refused change does not undo the others. The delete of code 3 is written while the delete
    // of code 2 is refused and stays pending.
    void refusedWriteIsReportedOthersStayWritten()
    {
        seedSetores();
        Seed::fornecedores(t->db(), {{1, "X", 2}});
        ClientDataSet ds;
        openSetor(ds);
        ds.locate("CDSETOR", 2);
        ds.deleteRecord(); // referenced by the supplier: refused
        ds.locate("CDSETOR", 3);
        ds.deleteRecord();
        const ApplyResult r = ds.applyUpdates();
        QCOMPARE(r.refusals.size(), 1);
        QCOMPARE(r.refusals[0].kind, ApplyRefusal::Delete);
        QCOMPARE(r.refusals[0].sqlCode, -530);
        QCOMPARE(r.written, 1);
        QCOMPARE(dbValue("SELECT COUNT(*) FROM SETOR").toInt(), 2);
        QCOMPARE(ds.pendingChangeCount(), 1);
        ds.cancelUpdates();
        // cancelUpdates drops only the refused delete, so code 2 comes back. The written delete of
        // code 3 remains, leaving 2 rows.
        QCOMPARE(ds.recordCount(), 2);
        QVERIFY(ds.locate("CDSETOR", 2));
        QCOMPARE(ds.value("NOME").toString(), QString("EDUCACAO"));
    }

    // Code 1 already exists, so this insert, applied without a post, must come back as one
    // refusal.
    void duplicateKeyInsertIsRefused()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.append();
        ds.setValue("CDSETOR", 1);
        ds.setValue("NOME", "OUTRO");
        const ApplyResult r = ds.applyUpdates();
        QCOMPARE(r.refusals.size(), 1);
        QCOMPARE(r.refusals[0].sqlCode, -803);
        ds.cancelUpdates();
        // After cancelUpdates the refused insert is gone and the three read rows remain.
        QCOMPARE(ds.recordCount(), 3);
    }

    void rowChangedElsewhereIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }
    // Row 1 is changed through a second connection after ds has read it. The update or delete from
    // ds must then be refused, and the other connection's MUDOU stays in the database.
    void rowChangedElsewhereIsNotOverwritten()
    {
        QFETCH(bool, deleteIt);
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        auto other = t->connectAgain();
        other->exec("UPDATE SETOR SET NOME = 'MUDOU' WHERE CDSETOR = 1");
        ds.locate("CDSETOR", 1);
        if (deleteIt) {
            ds.deleteRecord();
        } else {
            ds.edit();
            ds.setValue("NOME", "MEU");
            ds.post();
        }
        const ApplyResult r = ds.applyUpdates();
        QCOMPARE(r.refusals.size(), 1);
        QCOMPARE(dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 1").toString(), QString("MUDOU"));
    }

    // Row 4 has only CDSETOR set, so its NOME and other columns were read as null. In SQL a plain
    // equality with NULL matches no row, so the test checks that the edit still finds row 4.
    void nullOriginalValuesStillLocateTheRow()
    {
        // No seeding here, so row 4 is the only row and the edit below lands on it.
        t->execScript("INSERT INTO SETOR (CDSETOR) VALUES (4)");
        ClientDataSet ds;
        openSetor(ds);
        ds.edit();
        ds.setValue("NOME", "NOVO");
        QVERIFY(ds.applyUpdates().ok());
        QCOMPARE(dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 4").toString(), QString("NOVO"));
    }

    void cancelRestoresEditAndDropsInsert()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.edit();
        ds.setValue("NOME", "TEMP");
        // cancel brings back the value read before edit; nothing is pending afterwards.
        ds.cancel();
        QCOMPARE(ds.value("NOME").toString(), QString("SAUDE"));
        ds.append();
        ds.setValue("CDSETOR", 9);
        QCOMPARE(ds.recordCount(), 4);
        // Cancelling an append removes the unposted row, so the count drops from 4 back to 3.
        ds.cancel();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.state(), ClientDataSet::Browse);
        QVERIFY(!ds.hasPendingChanges());
        // Cancelling pending (posted) changes brings the read rows back.
        ds.first();
        ds.edit();
        ds.setValue("NOME", "X");
        ds.post();
        ds.last();
        ds.deleteRecord();
        // cancelUpdates throws away both posted changes. The database was never touched, so it
        // still has 3 rows.
        ds.cancelUpdates();
        QCOMPARE(ds.recordCount(), 3);
        ds.first();
        QCOMPARE(ds.value("NOME").toString(), QString("SAUDE"));
        QCOMPARE(dbValue("SELECT COUNT(*) FROM SETOR").toInt(), 3);
    }

    // CDSETOR is required and never set, so post throws. The dataset stays in editing state, so
    // the values can still be corrected.
    void requiredFieldRefusesPost()
    {
        ClientDataSet ds;
        openSetor(ds);
        ds.append();
        ds.setValue("NOME", "SEM CODIGO");
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.post());
        QVERIFY(ds.isEditing());
    }

    void valuesAreConvertedAndChecked()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.edit();
        // 40000 is above the small-integer range of CDSETOR, and "abc" is not a money amount. Both
        // are expected to throw.
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.setValue("CDSETOR", 40000));
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.setValue("GASTOTOT", "abc"));
        // Read with dot as thousands separator and comma as decimal mark, this is 1234.56, stored
        // as 123456 cents.
        ds.setValue("GASTOTOT", "1.234,56");
        QCOMPARE(ds.fieldByName("GASTOTOT")->asMoney().cents(), 123456);
        // A 60-character text is cut to the field size of 40 instead of throwing.
        ds.setValue("NOME", QString(60, 'A'));
        QCOMPARE(ds.value("NOME").toString().size(), 40);
        ds.cancel();
        // Outside edit or insert state, setValue throws.
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.setValue("NOME", "fora de edicao"));
    }

    void moneyRoundTripIsExact_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::newRow("one cent") << qint64(1);
        QTest::newRow("largest") << qint64(999999999999999LL);
        QTest::newRow("negative") << qint64(-29);
        QTest::newRow("0.29") << qint64(29);
        QTest::newRow("1.13") << qint64(113);
    }
    // Each amount must survive a write and a fresh read with no drift in cents. The test then
    // edits the row located by that amount, so the amount read back must also match the stored one
    // exactly.
    void moneyRoundTripIsExact()
    {
        QFETCH(qint64, cents);
        ClientDataSet ds;
        openSetor(ds);
        ds.append();
        ds.setValue("CDSETOR", 1);
        ds.setValue("GASTOTOT", QVariant::fromValue(Money::fromCents(cents)));
        QVERIFY(ds.applyUpdates().ok());
        // Multiplying by 100 and casting to BIGINT compares the stored amount in whole cents, for
        // example 1.13 gives 113.
        QCOMPARE(dbValue("SELECT CAST(GASTOTOT * 100 AS BIGINT) FROM SETOR").toLongLong(), cents);
        ClientDataSet again;
        openSetor(again);
        QCOMPARE(again.fieldByName("GASTOTOT")->asMoney().cents(), cents);
        // And the row is found again by its exact amount.
        again.edit();
        again.setValue("NOME", "OK");
        QVERIFY(again.applyUpdates().ok());
    }

    // A one-character flag column reads back as "S" with size 1, and asBool reads that "S" as
    // true.
    void charFlagsAreTrimmed()
    {
        t->execScript("INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'S')");
        ClientDataSet ds;
        ds.setDb(&t->db());
        ds.setCommandText("SELECT * FROM GERAL");
        ds.open();
        QCOMPARE(ds.value("USA_LIMITE_ATIVIDADE").toString(), QString("S"));
        QVERIFY(ds.fieldByName("USA_LIMITE_ATIVIDADE")->asBool());
        QCOMPARE(ds.fieldByName("USA_LIMITE_ATIVIDADE")->size(), 1);
    }

    // The command text has CRLF line breaks and blank lines. The :CODSETOR parameter must still
    // bind: two of the three suppliers belong to setor 2. The table to write to is taken from the
    // FROM clause.
    void parametersSplitBySecretariat()
    {
        seedSetores();
        Seed::fornecedores(t->db(), {{1, "A", 1}, {2, "B", 2}, {3, "C", 2}});
        ClientDataSet ds;
        ds.setDb(&t->db());
        ds.setCommandText("SELECT *\r\nFROM FORNECEDOR\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
        ds.setParam("CODSETOR", 2);
        ds.open();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.updateTable(), QString("FORNECEDOR"));
    }

    // The detail's :CDGRUPO parameter is filled from the master's current CDGRUPO. setMaster is
    // called before open, and the master is opened first. Group 1 gives 1 access row; after
    // grupo.next() the detail follows to group 2 and gives 2.
    void masterDetailFollowsTheMaster()
    {
        t->execScript("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'A');"
                      "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'B');"
                      "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, 'Recurso', 'S');"
                      "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, 'Recurso', 'N');"
                      "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, 'Sobre', 'S')");
        ClientDataSet grupo, acesso;
        grupo.setDb(&t->db());
        grupo.setCommandText("SELECT * FROM GRUPO ORDER BY CDGRUPO");
        acesso.setDb(&t->db());
        acesso.setCommandText("SELECT * FROM CONFIGACESSO WHERE CDGRUPO = :CDGRUPO");
        acesso.setMaster(&grupo, {"CDGRUPO"}, {"CDGRUPO"});
        grupo.open();
        acesso.open();
        QCOMPARE(acesso.recordCount(), 1);
        grupo.next();
        QCOMPARE(acesso.recordCount(), 2);
        acesso.append();
        // A row appended to the detail gets its link field from the master's current row, here 2.
        QCOMPARE(acesso.fieldByName("CDGRUPO")->asInt(), 2);
        acesso.setValue("MENU", "Graficos");
        acesso.setValue("VISIVEL", "S");
        QVERIFY(acesso.applyUpdates().ok());
        QCOMPARE(dbValue("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 2").toInt(), 3);
    }

    // NOMESETOR is filled by matching the supplier's CDSETOR against the setor dataset's CDSETOR
    // and taking its NOME. Supplier 1 has setor 3 (OBRAS) and supplier 2 has setor 1 (SAUDE).
    // DOBRO is computed per row position from CDFORNECEDOR, so supplier 2 gives 4.
    void lookupAndCalculatedFields()
    {
        seedSetores();
        Seed::fornecedores(t->db(), {{1, "A", 3}, {2, "B", 1}});
        ClientDataSet setor;
        openSetor(setor);
        ClientDataSet ds;
        ds.setDb(&t->db());
        ds.setCommandText("SELECT * FROM FORNECEDOR ORDER BY CDFORNECEDOR");
        ds.addLookupField("NOMESETOR", "CDSETOR", &setor, "CDSETOR", "NOME", FieldType::String, 40);
        ds.addCalculatedField("DOBRO", FieldType::Integer, 0, [](const ClientDataSet &d, int p) {
            return QVariant(d.valueAt(p, d.fieldIndex("CDFORNECEDOR")).toLongLong() * 2);
        });
        ds.open();
        QCOMPARE(ds.value("NOMESETOR").toString(), QString("OBRAS"));
        QCOMPARE(ds.fieldByName("NOMESETOR")->kind(), FieldKind::Lookup);
        ds.next();
        QCOMPARE(ds.value("NOMESETOR").toString(), QString("SAUDE"));
        QCOMPARE(ds.value("DOBRO").toLongLong(), 4);
        // Looked-up values follow an edit of the key; they are never written.
        ds.edit();
        // Changing the key recomputes the looked-up name at once (setor 2 is EDUCACAO). Only
        // CDSETOR is written; setting the lookup field throws.
        ds.setValue("CDSETOR", 2);
        QCOMPARE(ds.value("NOMESETOR").toString(), QString("EDUCACAO"));
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.setValue("NOMESETOR", "X"));
        QVERIFY(ds.applyUpdates().ok());
        QCOMPARE(dbValue("SELECT CDSETOR FROM FORNECEDOR WHERE CDFORNECEDOR = 2").toInt(), 2);
    }

    void locateOptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("expected"); // code found, 0 none
        QTest::newRow("exact") << "EDUCACAO" << int(ClientDataSet::NoOptions) << 2;
        QTest::newRow("exact needs whole text") << "EDU" << int(ClientDataSet::NoOptions) << 0;
        QTest::newRow("prefix") << "EDU" << int(ClientDataSet::PartialKey) << 2;
        QTest::newRow("case") << "obras" << int(ClientDataSet::CaseInsensitive) << 3;
        QTest::newRow("case sensitive") << "obras" << int(ClientDataSet::NoOptions) << 0;
        QTest::newRow("both") << "sa" << int(ClientDataSet::CaseInsensitive | ClientDataSet::PartialKey) << 1;
    }
    // The cursor is first moved to the last row, code 3. A failed locate must leave it there,
    // which is why a miss expects code 3.
    void locateOptions()
    {
        QFETCH(QString, value);
        QFETCH(int, options);
        QFETCH(int, expected);
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.last();
        const bool found = ds.locate("NOME", value, options);
        QCOMPARE(found, expected != 0);
        QCOMPARE(ds.fieldByName("CDSETOR")->asInt(), expected ? expected : 3);
    }

    // With the index on NOME, forEachRow visits rows in name order. refresh re-reads the table and
    // keeps that order, so the new ADMINISTRACAO comes first.
    void sortAndRefreshKeepRows()
    {
        seedSetores();
        ClientDataSet ds;
        openSetor(ds);
        ds.setIndexFieldNames("NOME");
        QStringList names;
        ds.forEachRow([&](int p) { names << ds.valueAt(p, ds.fieldIndex("NOME")).toString(); });
        QCOMPARE(names, QStringList({"EDUCACAO", "OBRAS", "SAUDE"}));
        Seed::setores(t->db(), {{4, "ADMINISTRACAO"}});
        ds.refresh();
        QCOMPARE(ds.recordCount(), 4);
        ds.first();
        QCOMPARE(ds.value("NOME").toString(), QString("ADMINISTRACAO"));
    }

    // afterScroll fires once on open and once per real move: open, next and last make 3. A next at
    // the end moves nothing and fires nothing.
    void afterScrollFollowsTheCursor()
    {
        seedSetores();
        ClientDataSet ds;
        int scrolls = 0;
        connect(&ds, &ClientDataSet::afterScroll, this, [&] { ++scrolls; });
        openSetor(ds);
        QCOMPARE(scrolls, 1);
        ds.next();
        ds.last();
        QCOMPARE(scrolls, 3);
        ds.next(); // already at the end: no move
        QCOMPARE(scrolls, 3);
    }

    // ---- text held once per distinct value

    // Row 1 takes each value through edit, apply and refresh; rows 2 and 3 hold the value
    // row 1 had, and row 4 a null, so a value shared by several rows must stay theirs.
    void internedTextRoundTrips_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("another row's text") << QVariant(QString("OBRAS"));
        QTest::newRow("same text but for case") << QVariant(QString::fromUtf8("saúde"));
        QTest::newRow("trailing space") << QVariant(QString::fromUtf8("SAÚDE "));
        QTest::newRow("new text with accents") << QVariant(QString::fromUtf8("AÇÃO SOCIAL Ü"));
        QTest::newRow("empty, not null") << QVariant(QString(""));
        QTest::newRow("null") << QVariant();
    }
    // nomeOf scans every row for the code in column 0, CDSETOR under SELECT *. check then verifies
    // that row 1 holds the expected value and that rows 2 to 5 kept theirs.
    void internedTextRoundTrips()
    {
        QFETCH(QVariant, value);
        const QString saude = QString::fromUtf8("SAÚDE");
        // Rows 1 to 3 share one text, row 5 has another and row 4 stays null. This shows whether a
        // change to row 1 leaks into rows holding the same value.
        Seed::setores(t->db(), {{1, saude}, {2, saude}, {3, saude}, {5, "OBRAS"}});
        t->execScript("INSERT INTO SETOR (CDSETOR) VALUES (4)");
        ClientDataSet ds;
        openSetor(ds);
        const int nome = ds.fieldIndex("NOME");
        auto nomeOf = [&](int cd) {
            QVariant v;
            ds.forEachRow([&](int p) {
                if (ds.valueAt(p, 0).toInt() == cd)
                    v = ds.valueAt(p, nome);
            });
            return v;
        };
        auto check = [&](const QVariant &row1) {
            const QVariant got = nomeOf(1);
            QCOMPARE(got.isNull(), row1.isNull());
            QCOMPARE(got.toString(), row1.toString());
            QCOMPARE(nomeOf(2).toString(), saude);
            QCOMPARE(nomeOf(3).toString(), saude);
            QVERIFY(nomeOf(4).isNull());
            QCOMPARE(nomeOf(5).toString(), QString("OBRAS"));
        };

        // The value shows in row 1 before any post, and cancel must return it to SAÚDE without
        // touching rows 2 and 3.
        ds.edit();
        ds.setValue("NOME", value);
        check(value);
        ds.cancel();
        check(saude);

        ds.edit();
        ds.setValue("NOME", value);
        ds.post();
        QVERIFY(ds.applyUpdates().ok());
        check(value);
        // The stored value must keep null apart from empty text, and keep case, accents and the
        // trailing space.
        const QVariant stored = dbValue("SELECT NOME FROM SETOR WHERE CDSETOR = 1");
        QCOMPARE(stored.isNull(), value.isNull());
        QCOMPARE(stored.toString(), value.toString());

        ds.refresh();
        check(value);
        // And back, through a pending change cancelled as a whole.
        ds.locate("CDSETOR", 1);
        ds.edit();
        ds.setValue("NOME", saude);
        ds.post();
        ds.cancelUpdates();
        check(value);
    }

    // Sorting on NOME ignores case. Rows that compare equal keep their read order by code, and the
    // null of row 5 sorts first. So A(2) precedes a(4), b(1) precedes B(3), and Á(6) comes last.
    void textSortIgnoresCaseAndKeepsReadOrder()
    {
        Seed::setores(t->db(), {{1, "b"}, {2, "A"}, {3, "B"}, {4, "a"}, {6, QString::fromUtf8("Á")}});
        t->execScript("INSERT INTO SETOR (CDSETOR) VALUES (5)");
        ClientDataSet ds;
        openSetor(ds);
        ds.setIndexFieldNames("NOME");
        QList<int> codes;
        ds.forEachRow([&](int p) { codes << ds.valueAt(p, 0).toInt(); });
        QCOMPARE(codes, (QList<int>{5, 2, 4, 1, 3, 6}));
        // A value edited into the column takes its place among the others.
        ds.locate("CDSETOR", 6);
        ds.edit();
        ds.setValue("NOME", "AA");
        ds.post();
        codes.clear();
        ds.forEachRow([&](int p) { codes << ds.valueAt(p, 0).toInt(); });
        // After the edit, "AA" sorts between a(4) and b(1).
        QCOMPARE(codes, (QList<int>{5, 2, 4, 6, 1, 3}));
    }

    // ---- read-only report lists

    void readOnlyRefusesEdits_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("edit") << 0;
        QTest::newRow("append") << 1;
        QTest::newRow("insert") << 2;
        QTest::newRow("delete") << 3;
    }
    // Each of edit, append, insert and delete must throw on a read-only dataset and leave it
    // browsing, with 3 rows, nothing pending and nothing written. Sorting and moving still work.
    void readOnlyRefusesEdits()
    {
        QFETCH(int, operation);
        seedSetores();
        ClientDataSet ds;
        ds.setReadOnly(true);
        openSetor(ds);
        QVERIFY(ds.isReadOnly());
        ds.setIndexFieldNames("NOME");
        ds.first();
        QCOMPARE(ds.value("NOME").toString(), QString("EDUCACAO"));
        const std::function<void()> ops[] = {[&] { ds.edit(); }, [&] { ds.append(); },
                                             [&] { ds.insert(); }, [&] { ds.deleteRecord(); }};
        QVERIFY_THROWS_EXCEPTION(TarvoError, ops[operation]());
        QCOMPARE(ds.state(), ClientDataSet::Browse);
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(!ds.hasPendingChanges());
        QCOMPARE(ds.applyUpdates().written, 0);
        QCOMPARE(dbValue("SELECT COUNT(*) FROM SETOR").toInt(), 3);
    }

    void readOnlyCanBeLiftedButNotSetOverChanges()
    {
        seedSetores();
        ClientDataSet ds;
        ds.setReadOnly(true);
        openSetor(ds);
        // Read-only mode can be switched off after open, and editing then works.
        ds.setReadOnly(false);
        // The column's texts are found again after the read-only open let their index go.
        ds.edit();
        ds.setValue("NOME", "OBRAS");
        ds.post();
        // Switching to read-only while a posted change is pending throws and leaves the flag off.
        // After applyUpdates it succeeds, and edit then throws.
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.setReadOnly(true));
        QVERIFY(!ds.isReadOnly());
        QVERIFY(ds.applyUpdates().ok());
        // Row 1 now holds OBRAS as row 3 already did, so 2 rows match.
        QCOMPARE(dbValue("SELECT COUNT(*) FROM SETOR WHERE NOME = 'OBRAS'").toInt(), 2);
        ds.setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(TarvoError, ds.edit());
    }
};

// The class is declared in this source file with Q_OBJECT, so its moc output is included here.
// QTEST_MAIN supplies main.
QTEST_MAIN(TestDataSet)
#include "tst_platform_dataset.moc"
