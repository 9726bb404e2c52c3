/*
 * Tests the secretariat maintenance screen TFrmCadSetor against a fresh test database for each
 * test function. Most actions are function keys sent to the focused widget, as a user would press
 * them. Each test then checks dataset state, the current tab, which buttons are enabled, what was
 * stored, and the messages captured by ScriptedMessages. A small supplier screen built on
 * TFrmCadastro, with bySecretariat set, checks that a new code comes from the whole table and not
 * only from the filtered rows. The search tests replace TFrmDigitaBusca::runner with a counting
 * stub and restore it at their end.
 */
#include "access/UCadSetor.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Expected text of the warning shown when a delete is refused because another table's rows point
// at the record. QCOMPARE checks the exact string, so the \r separators must match too.
const QString kIntegridade = QString::fromUtf8(
    "Não foi possível completar a operação!\rVocê está tentando remover ou alterar um registro "
    "que possui relacionamentos com outros registros no Banco de Dados. Por favor, remova todos "
    "os relacionamentos, antes de tentar novamente!");
// Question asked when the user leaves the Cadastro tab or closes the screen with unsaved edits. It
// is shared by the tab, Ctrl+Tab/PageUp and close tests.
const QString kPergunta = QString::fromUtf8(
    "Os dados estão sendo alterados no momento !\rDeseja realmente cancelar as alterações feitas ?");

// A secretariat-split table on the same base, to check codes over the whole table.
class CadFornecedorTeste : public TFrmCadastro
{
public:
    // Builds the single NOME edit, registers it as a field and as the name edit, and only then
    // calls FormCreate, so the form's setup sees a complete field list.
    explicit CadFornecedorTeste(Db *db) : TFrmCadastro(fornecedorConfig(), db, nullptr)
    {
        auto *nome = new DbEdit(painelDados());
        nome->setObjectName("edit_Nome");
        nome->bind(dataSet(), "NOME");
        addField("NOME", nome);
        setNameEdit(nome);
        FormCreate();
    }
    // The listing SQL filters by :CODSETOR, but maxSql scans every FORNECEDOR row.
    // codeIsHighestOverAllSecretariats depends on this split between the filtered rows and the
    // whole table.
    static CadastroConfig fornecedorConfig()
    {
        CadastroConfig c;
        c.screenClass = "CadFornecedorTeste";
        c.dataSetName = "Tb_fornecedor";
        c.sql = "SELECT *\r\nFROM FORNECEDOR\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME";
        c.codeField = "CDFORNECEDOR";
        c.maxSql = "select max(CDFORNECEDOR) as MAXID from FORNECEDOR";
        c.bySecretariat = true;
        c.gridColumns = {"CDFORNECEDOR\t10\tCÓDIGO *\tF", "NOME\t50\tFORNECEDOR *\tF"};
        c.requiredText = "(Fornecedor)";
        return c;
    }
};

} // namespace

class TestCadSetor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Records every message shown, with its kind, text and buttons. answer() scripts the reply to
    // the next question.
    std::unique_ptr<ScriptedMessages> msgs;

    // Shows and activates the screen and waits for it to become active, so that
    // QApplication::focusWidget() lies inside it when key() sends shortcuts. A failed activation
    // only warns, so key-driven checks may then fail on their own.
    std::unique_ptr<TFrmCadSetor> openScreen()
    {
        auto s = std::make_unique<TFrmCadSetor>(&t->db());
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active; key tests may fail for that reason");
        return s;
    }
    // Sends the key to whatever has focus, such as the name edit or the grid. It falls back to the
    // screen itself when nothing is focused, so shortcuts are routed the way a real key press
    // would be.
    static void key(QWidget *screen, Qt::Key k)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k);
    }
    // Dereferences button(name) without a check, so the name must exist on the screen.
    static bool enabled(TFrmCadastro &s, const char *name) { return s.button(name)->isEnabled(); }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }

private slots:
    // Runs before every test function, so each one starts with empty tables and no recorded
    // messages.
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
    }
    // The message recorder is destroyed before the database it may still refer to through the
    // screens.
    void cleanup()
    {
        msgs.reset();
        t.reset();
    }

    // SAUDE has code 1 and EDUCACAO code 2, but ordering by NOME puts EDUCACAO first. The cursor
    // therefore starts on row 1 of 2, with only Proximo and Ultimo enabled.
    void opensOnConsultaWithTheNavigatorAtRest()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO')");
        auto s = openScreen();
        QCOMPARE(s->windowTitle(), QString::fromUtf8("Manutenção de Secretarias"));
        QCOMPARE(s->pageControl()->currentIndex(), 0);
        QVERIFY(!s->painelDados()->isEnabled());
        QCOMPARE(s->grid()->columnTitle("CDSETOR"), QString::fromUtf8("CÓDIGO *"));
        QCOMPARE(s->grid()->columnTitle("NOME"), QString("SECRETARIA *"));
        QVERIFY(enabled(*s, "Inserir") && enabled(*s, "Alterar") && enabled(*s, "Deletar"));
        QVERIFY(!enabled(*s, "Gravar") && !enabled(*s, "Cancelar"));
        // Two rows at the first one: only forward movement.
        QVERIFY(!enabled(*s, "Primeiro") && !enabled(*s, "Anterior"));
        QVERIFY(enabled(*s, "Proximo") && enabled(*s, "Ultimo"));
        QCOMPARE(s->button("Proximo")->text(), QString::fromUtf8("Próximo"));
        QCOMPARE(s->button("Deletar")->toolTip(), QString("Apaga o registro atual"));
        // Ordered by name.
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("EDUCACAO"));
    }

    // With a single row there is nowhere to move, so all four navigation buttons stay disabled.
    void oneRowKeepsMovementButtonsOff()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        for (const char *n : {"Primeiro", "Anterior", "Proximo", "Ultimo"})
            QVERIFY(!enabled(*s, n));
    }

    // F5 (edit) and F6 (delete) each have their own error text on an empty table.
    void editAndDeleteOnAnEmptyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("F5") << int(Qt::Key_F5) << QString("Banco de dados vazio!");
        QTest::newRow("F6") << int(Qt::Key_F6) << QString::fromUtf8("O Banco de Dados está vazio !!!");
    }
    // Each key must show exactly one Error message and must not leave the dataset in an editing
    // state.
    void editAndDeleteOnAnEmptyTable()
    {
        QFETCH(int, key);
        QFETCH(QString, message);
        auto s = openScreen();
        TestCadSetor::key(s.get(), Qt::Key(key));
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Error);
        QCOMPARE(msgs->lastText(), message);
        QVERIFY(!s->dataSet()->isEditing());
    }

    // Codes 7 and 3 give a new code of max 7 + 1 = 8, not the row count plus one (3). F4 moves to
    // the Cadastro tab (index 1), enables the data panel and focuses edit_Nome.
    void insertTakesHighestCodePlusOneAndSaves()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (7, 'OBRAS');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'SAUDE')");
        auto s = openScreen();
        key(s.get(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Insert);
        QCOMPARE(s->dataSet()->fieldByName("CDSETOR")->asInt(), 8);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QVERIFY(s->painelDados()->isEnabled());
        QVERIFY(!enabled(*s, "Inserir") && enabled(*s, "Gravar") && !enabled(*s, "Proximo"));
        auto *nome = s->findChild<DbEdit *>("edit_Nome");
        QCOMPARE(QApplication::focusWidget(), nome);
        // F4 while editing does nothing.
        key(s.get(), Qt::Key_F4);
        // Two seeded rows plus the one pending insert make 3, so the second F4 added nothing.
        QCOMPARE(s->dataSet()->recordCount(), 3);
        QTest::keyClicks(nome, "cultura");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Browse);
        // "cultura" was typed but CULTURA is stored, so the value is upper-cased on its way to the
        // table.
        QCOMPARE(db("SELECT NOME FROM SETOR WHERE CDSETOR = 8").toString(), QString("CULTURA"));
        QVERIFY(!s->painelDados()->isEnabled());
        QVERIFY(enabled(*s, "Inserir") && !enabled(*s, "Gravar"));
    }

    void firstSecretariatGetsCodeOne()
    {
        // On an empty table there is no maximum, and the first code is 1.
        auto s = openScreen();
        s->AdicionarClick();
        QCOMPARE(s->dataSet()->fieldByName("CDSETOR")->asInt(), 1);
    }

    // Supplier 7 belongs to sector 2 and supplier 3 to sector 1. With gCodSetor = 1 only supplier
    // 3 is loaded (one record), yet the new code is 7 + 1 = 8 from maxSql over all rows. The new
    // row's CDSETOR is filled from gCodSetor.
    void codeIsHighestOverAllSecretariats()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'A');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'B');"
                      "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (7, 'X', 2);"
                      "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'Y', 1)");
        gCodSetor = 1;
        CadFornecedorTeste s(&t->db());
        QCOMPARE(s.dataSet()->recordCount(), 1);
        s.AdicionarClick();
        QCOMPARE(s.dataSet()->fieldByName("CDFORNECEDOR")->asInt(), 8);
        QCOMPARE(s.dataSet()->fieldByName("CDSETOR")->asInt(), 1);
    }

    // Save (F7) and cancel (F8) in Browse state show nothing and keep the Consulta tab.
    void f7WhileBrowsingDoesNothing()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        key(s.get(), Qt::Key_F7);
        key(s.get(), Qt::Key_F8);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Browse);
        QCOMPARE(s->pageControl()->currentIndex(), 0);
    }

    // Saving an insert with an empty name shows an Information prompt built around the screen's
    // required text "(Setor)". The insert stays open, focus returns to the name edit, and nothing
    // reaches the table.
    void requiredNameIsAsked()
    {
        auto s = openScreen();
        key(s.get(), Qt::Key_F4);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs->lastText(), QString("Peencha os campos! ((Setor))"));
        QVERIFY(s->dataSet()->isEditing());
        QCOMPARE(QApplication::focusWidget(), s->findChild<DbEdit *>("edit_Nome"));
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR").toInt(), 0);
    }

    void editSavesTheChange()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        key(s.get(), Qt::Key_F5);
        auto *nome = s->findChild<DbEdit *>("edit_Nome");
        QCOMPARE(QApplication::focusWidget(), nome);
        // The text is selected first so that typing replaces SAUDE instead of appending to it. The
        // stored value is upper-cased as well.
        nome->selectAll();
        QTest::keyClicks(nome, "saude publica");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(db("SELECT NOME FROM SETOR WHERE CDSETOR = 1").toString(), QString("SAUDE PUBLICA"));
    }

    void cancelDropsTheInsert()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        key(s.get(), Qt::Key_F4);
        QTest::keyClicks(s->findChild<DbEdit *>("edit_Nome"), "novo");
        key(s.get(), Qt::Key_F8);
        // Cancelling drops the pending row, so the record count goes back to the one seeded row.
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QVERIFY(!s->painelDados()->isEnabled());
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR").toInt(), 1);
    }

    // Three cases: the user refuses, the user accepts, and the user accepts while a FORNECEDOR row
    // references sector 1.
    void deleteAsksAndRefusedDeleteComesBack_data()
    {
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << false << int(Msg::No);
        QTest::newRow("yes") << false << int(Msg::Yes);
        QTest::newRow("referenced") << true << int(Msg::Yes);
    }
    // Delete always asks first, with a Confirmation and Yes|No buttons. The row disappears only
    // when the answer is Yes and nothing references it.
    void deleteAsksAndRefusedDeleteComesBack()
    {
        QFETCH(bool, referenced);
        QFETCH(int, answer);
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        if (referenced)
            t->execScript("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'X', 1)");
        auto s = openScreen();
        msgs->answer(answer);
        key(s.get(), Qt::Key_F6);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Confirmation);
        QCOMPARE(msgs->shown()[0].text, QString("Deseja realmente deletar o registro ???"));
        QCOMPARE(msgs->shown()[0].buttons, int(Msg::Yes | Msg::No));
        const bool gone = answer == Msg::Yes && !referenced;
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR").toInt(), gone ? 0 : 1);
        QCOMPARE(s->dataSet()->recordCount(), gone ? 0 : 1);
        // A referenced row produces a second message, the integrity Warning. The row stays both in
        // the table and in the dataset, with the cursor still on SAUDE.
        if (referenced) {
            QCOMPARE(msgs->count(), 2);
            QCOMPARE(msgs->shown()[1].kind, Msg::Kind::Warning);
            QCOMPARE(msgs->lastText(), kIntegridade);
            QCOMPARE(s->dataSet()->value("NOME").toString(), QString("SAUDE"));
        } else {
            QCOMPARE(msgs->count(), 1);
        }
    }

    // No must keep the edit on the Cadastro tab, and Yes must cancel it and move to Consulta.
    void leavingCadastroWhileEditingAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the edit") << int(Msg::No);
        QTest::newRow("yes cancels") << int(Msg::Yes);
    }
    // AlterarClick starts an edit and txtCadastroClick opens tab 1. Leaving through
    // txtConsultaClick then asks kPergunta as an Information with Yes|No.
    void leavingCadastroWhileEditingAsks()
    {
        QFETCH(int, answer);
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        s->AlterarClick();
        s->txtCadastroClick();
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        msgs->answer(answer);
        s->txtConsultaClick();
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), kPergunta);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs->shown()[0].buttons, int(Msg::Yes | Msg::No));
        QCOMPARE(s->pageControl()->currentIndex(), answer == Msg::Yes ? 0 : 1);
        QCOMPARE(s->dataSet()->isEditing(), answer != Msg::Yes);
        // Browsing: tabs change without a question.
        if (answer == Msg::Yes) {
            s->txtCadastroClick();
            s->txtConsultaClick();
            QCOMPARE(msgs->count(), 1);
        }
    }

    void closingWhileEditingAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no stays open") << int(Msg::No);
        QTest::newRow("yes discards and closes") << int(Msg::Yes);
    }
    // close() returns whether the close was accepted, and only a Yes lets it through. In both
    // cases the table still holds SAUDE, because the changed NOME is never saved.
    void closingWhileEditingAsks()
    {
        QFETCH(int, answer);
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        s->AlterarClick();
        s->dataSet()->setValue("NOME", "OUTRO");
        msgs->answer(answer);
        const bool closed = s->close();
        QCOMPARE(msgs->lastText(), kPergunta);
        QCOMPARE(closed, answer == Msg::Yes);
        QCOMPARE(db("SELECT NOME FROM SETOR").toString(), QString("SAUDE"));
    }

    // While browsing, Ctrl+Tab switches between the two tabs freely.
    void ctrlTabSwitchesTabsThroughTheQuestion()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        QTest::keyClick(s.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QTest::keyClick(s.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), 0);
        key(s.get(), Qt::Key_F5);
        msgs->answer(Msg::No);
        // After F5 the screen is editing on tab 1. Ctrl+PageUp, sent to the focused edit, goes
        // through the same question, and a No keeps both the tab and the edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(msgs->lastText(), kPergunta);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QVERIFY(s->dataSet()->isEditing());
    }

    // A grid double-click opens the Cadastro tab with the current row in Edit state.
    void doubleClickEditsOnCadastro()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        auto s = openScreen();
        s->GridDblClick();
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Edit);
    }

    void titleClickSearchesAndIsRememberedAcrossInstances()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'SANEAMENTO');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'OBRAS')");
        // The remembered search field is kept per screen class name through a static accessor, so
        // it is cleared first to stop earlier state from leaking in.
        TFrmCadastro::campoBusca("TFrmCadSetor").clear();
        int asked = 0;
        // The stub counts prompts and always answers "SA%", which matches SAUDE and SANEAMENTO: 2
        // of the 3 rows.
        TFrmDigitaBusca::runner = [&](const QString &, FieldType, int) {
            ++asked;
            return QString("SA%");
        };
        {
            auto s = openScreen();
            s->GridTitleButtonClick("NOME");
            QCOMPARE(asked, 1);
            QCOMPARE(s->dataSet()->recordCount(), 2);
            QCOMPARE(s->painelConsulta()->text(), QString("( SECRETARIA   =  SA )"));
        }
        // The first screen was destroyed at the end of the block. The new screen opens unfiltered
        // with 3 rows, but it still sees the remembered field, so its first title click only
        // clears it.
        auto s = openScreen();
        QCOMPARE(s->dataSet()->recordCount(), 3);
        s->GridTitleButtonClick("NOME"); // only clears what the earlier screen remembered
        QCOMPARE(asked, 1);
        QCOMPARE(s->dataSet()->recordCount(), 3);
        s->GridTitleButtonClick("NOME");
        QCOMPARE(asked, 2);
        QCOMPARE(s->dataSet()->recordCount(), 2);
        // From the keyboard: Ctrl+F on the current column clears, then asks again.
        s->grid()->setCurrentIndex(s->grid()->model()->index(0, 1));
        QTest::keyClick(s->grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(s->dataSet()->recordCount(), 3);
        // Waits until the current column is back at 1 before the second Ctrl+F, which prompts
        // again (asked becomes 3) and filters down to 2 rows.
        QTRY_COMPARE(s->grid()->currentIndex().column(), 1);
        QTest::keyClick(s->grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(asked, 3);
        QCOMPARE(s->dataSet()->recordCount(), 2);
        // Restores the default prompt so later tests do not get the stub.
        TFrmDigitaBusca::runner = nullptr;
    }
};

QTEST_MAIN(TestCadSetor)
#include "tst_cadsetor.moc"
