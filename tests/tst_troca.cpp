/*
 * Drives the supplier, activity, resource and beneficiary swap screen through its own widgets
 * against a fresh test database per test, checking what it asks, shows and writes. kTipos holds
 * one row of expected wording per tab and is indexed by the screen's tab constant, so data-driven
 * tests pass tab numbers through porTipo and look the row up again. Each test seeds rows with
 * linha and lancamentos, opens the screen with abre, acts by mouse and keys, then checks the
 * message boxes recorded by msgs and counts read back through conta or db. Every helper goes
 * through t, so init must have run first.
 */
#include "app/AppScreens.h"
#include "data/U_Biblioteca.h"
#include "master/UCadFornecedorTroca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "shell/UPrincipal.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using Troca = TFrmCadFornecedorTroca;

namespace {

// Read once, before any test runs; tests compare it with the box shown when the database refuses a
// write.
const QString kIntegridade = Biblioteca::mensagemIntegridade();

// One kind as the screen must show and word it.
struct Tipo
{
    // The screen's tab constant for this kind, which is also the row's index in kTipos and the
    // value porTipo puts in each data row.
    int aba;
    const char *caption;
    // Table and key column spliced into the SQL built by linha, lancamentos, conta and the tests'
    // own queries.
    const char *tabela;
    const char *codigo;
    const char *titulo;
    const char *origem;  // origin area's heading
    const char *destino; // destination area's heading
    const char *coluna;
    const char *rotuloOrigem;
    const char *rotuloDestino;
    // Text between the count and the origin name in the transfer question; juncao goes between the
    // origin and the destination, e.g. "Deseja realmente transferir 3" + meio + "CHARLIE" + juncao
    // + "ALFA ]?".
    const char *meio;
    const char *juncao;
    // Error shown when the session's secretariat has no rows of this kind.
    const char *vazio;
    // Warning shown, without a question, while this secretariat's entries still name the origin.
    const char *existem;
    // Prefix of the deletion question, which the screen completes with the origin name and "?".
    const char *pergunta;
    const char *dicaTransferir;
    const char *dicaExcluir;
};

// Rows must stay in tab order, because tests index this array by Troca::Fornecedores and by the
// fetched tab number; the texts are compared character for character with what the screen shows.
const Tipo kTipos[] = {
    {Troca::Fornecedores, "Fornecedores", "FORNECEDOR", "CDFORNECEDOR", "Troca de Fornecedores",
     "ESCOLHA O FORNECEDOR DE ORIGEM", "ESCOLHA O FORNECEDOR DE DESTINO", "FORNECEDOR", "FORNECEDOR ORIGEM",
     "FORNECEDOR DESTINO", " lançamentos do fornecedor [ ", " ] para o fornecedor [ ",
     "O Banco de Dados está vazio!", "Exisitem lançamentos com este Fornecedor!",
     "Deseja realmente deletar o fornecedor ", "Transfere lançamentos entre os fornecedores",
     "Exclui fornecedor de Origem"},
    {Troca::Atividades, "Atividades", "ATIVIDADE", "CDATIVIDADE", "Troca de Atividades",
     "ESCOLHA A ATIVIDADE DE ORIGEM", "ESCOLHA A ATIVIDADE DE DESTINO", "ATIVIDADE", "ATIVIDADE ORIGEM",
     "ATIVIDADE DESTINO", " lançamentos da atividade [ ", " ] para a atividade [ ",
     "O Banco de Dados está vazio !!!", "Exisitem lançamentos com esta Atividade!",
     "Deseja realmente deletar a atividade ", "Transfere lançamentos entre as Atividades",
     "Exclui Atividade de Origem"},
    {Troca::Recursos, "Recursos", "RECURSO", "CDRECURSO", "Troca de Recursos", "ESCOLHA O RECURSO DE ORIGEM",
     "ESCOLHA O RECURSO DE DESTINO", "RECURSO", "RECURSO ORIGEM", "RECURSO DESTINO",
     " lançamentos do recurso [ ", " ] para o recurso [ ", "O Banco de Dados está vazio !!!",
     "Exisitem lançamentos com este Recurso!", "Deseja realmente deletar o recurso ",
     "Transfere lançamentos entre os Recursos", "Exclui Recurso de Origem"},
    {Troca::Beneficiarios, "Beneficiários", "BENEFICIARIO", "CDBENEFICIARIO", "Troca de Beneficiários",
     "ESCOLHA O BENEFICIÁRIO DE ORIGEM", "ESCOLHA O BENEFICIÁRIO DE DESTINO", "BENEFICIÁRIO",
     "BENEFICIÁRIO ORIGEM", "BENEFICIÁRIO DESTINO", " lançamentos do Beneficiário [ ",
     " ] para o Beneficiário [ ", "O Banco de Dados está vazio !!!",
     "Exisitem lançamentos com este Beneficiário!", "Deseja realmente deletar o beneficiário ",
     "Transfere lançamentos entre os Beneficiarios", "Exclui Benficiario de Origem"},
};

// Literals with accents are UTF-8, so they are converted this way before they are compared with
// widget text.
QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

class TestTroca : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Records every message box the screen raises; tests read count, shown and lastText and can
    // set the next answer.
    std::unique_ptr<ScriptedMessages> msgs;
    // Exposes chooserVisible, which teclado reads to see the master's chooser hide and come back.
    std::unique_ptr<FakeShell> shell;
    // Next CDLANCAMENTO to use; reset in init, so a test's first 12 entries get keys 1 to 12,
    // which recusaNaoMoveNenhum relies on when it changes entry 12.
    int m_proximoLancamento = 1;

    // Shows the screen on the test database and makes it the active window, so focus and key
    // clicks reach its widgets; an activation timeout only warns.
    std::unique_ptr<Troca> abre()
    {
        auto s = std::make_unique<Troca>(&t->db());
        s->resize(1000, 700);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Sends to whichever widget holds the focus, so a test follows the screen's own focus
        // moves.
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    void linha(const Tipo &tp, int codigo, const char *nome, int setor)
    {
        // Table and column names are spliced into the text, while the values are bound as
        // parameters.
        t->db().exec(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (:C, :N, :S)").arg(tp.tabela, tp.codigo),
                     {{"C", codigo}, {"N", u(nome)}, {"S", setor}});
    }
    // The four rows each kind starts from: three of this secretariat, one of another.
    void linhasPadrao(const Tipo &tp)
    {
        // ALFA sorts first, so both lists open on it; DELTA belongs to secretariat 2, outside the
        // session's gCodSetor of 1, and never appears in the lists (exclusao sees 3 rows).
        linha(tp, 1, "ALFA", 1);
        linha(tp, 2, "BRAVO", 1);
        linha(tp, 3, "CHARLIE", 1);
        linha(tp, 4, "DELTA", 2);
    }
    void lancamentos(const Tipo &tp, int codigo, int setor, int quantos)
    {
        // One transaction for the whole batch, which keeps the 600 inserts of barraDeProgresso in
        // a single commit.
        DbTransaction tx(t->db());
        for (int i = 0; i < quantos; ++i)
            t->db().exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, %1, DESCRICAO) VALUES (:L, :S, :C, 'X')")
                             .arg(tp.codigo),
                         {{"L", m_proximoLancamento++}, {"S", setor}, {"C", codigo}});
        tx.commit();
    }
    int conta(const Tipo &tp, int codigo, int setor)
    {
        // Counts the entries of one code within one secretariat, so moved and untouched entries
        // can be told apart.
        return db(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE %1 = %2 AND CDSETOR = %3")
                      .arg(tp.codigo)
                      .arg(codigo)
                      .arg(setor))
            .toInt();
    }
    // NOME of the current record, i.e. the row the list stands on.
    static QString nome(const ClientDataSet *ds) { return ds->value("NOME").toString(); }
    static bool lista(const ClientDataSet *ds, const QString &nome)
    {
        // lookup returns an invalid QVariant when no record has that name, so true means the name
        // is listed.
        return ds->lookup("NOME", nome, "NOME").isValid();
    }
    static QString rotuloDe(QWidget *campo)
    {
        // Finds the sibling label whose buddy is the field; "?" is returned when none is found, so
        // the comparison fails visibly.
        for (QLabel *l : campo->parentWidget()->findChildren<QLabel *>())
            if (l->buddy() == campo)
                return l->text();
        return QStringLiteral("?");
    }
    static void porTipo()
    {
        // One data row per kind, named after its table and carrying its tab constant.
        QTest::addColumn<int>("tipo");
        for (const Tipo &tp : kTipos)
            QTest::newRow(tp.tabela) << tp.aba;
    }

private slots:
    void init()
    {
        // A new database per test; the session is reset and then bound to secretariat 1, and
        // secretariat 3 is seeded with no rows so listaVazia can switch to it.
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        m_proximoLancamento = 1;
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'CULTURA')");
        // Built once the seed rows are in place.
        shell = std::make_unique<FakeShell>(t->db());
    }
    void cleanup()
    {
        // The shell was built on t's database, so it is destroyed before t.
        shell.reset();
        msgs.reset();
        t.reset();
    }

    // Twelve entries of one supplier go to another in one question; the origin, named by
    // nothing now, is then offered for deletion and leaves both lists.
    void dozeLancamentosDoFornecedor()
    {
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linha(tp, 1, "PAPELARIA ALFA", 1);
        linha(tp, 2, "BETA COMERCIO", 1);
        linha(tp, 3, "PAPEL E CIA", 1);
        lancamentos(tp, 1, 1, 12);
        auto s = abre();
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        // The screen opens on the supplier tab with the focus in the origin search box.
        QCOMPARE(QApplication::focusWidget(), p.buscaOrigem);
        // "papela" matches only PAPELARIA ALFA; "papel" would stop first on PAPEL E CIA, which
        // sorts before it.
        QTest::keyClicks(p.buscaOrigem, "papela");
        QCOMPARE(p.nomeOrigem->text(), QStringLiteral("PAPELARIA ALFA"));
        // The destination grid was not touched: its first row in name order.
        QCOMPARE(p.nomeDestino->text(), QStringLiteral("BETA COMERCIO"));

        // The recorder accepts the confirmation here, as the moved counts below prove.
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Confirmation);
        QCOMPARE(msgs->shown().at(0).buttons, int(Msg::Yes | Msg::No));
        // The question carries the number of entries and both names.
        QCOMPARE(msgs->lastText(), u("Deseja realmente transferir 12 lançamentos do fornecedor [ PAPELARIA ALFA ] "
                                     "para o fornecedor [ BETA COMERCIO ]?"));
        QCOMPARE(conta(tp, 2, 1), 12);
        QCOMPARE(conta(tp, 1, 1), 0);
        // Nothing is left unsaved in the entries dataset, and the progress bar is hidden again.
        QVERIFY(!p.lancamentos->hasPendingChanges());
        QVERIFY(p.progresso->isHidden());

        msgs->clear();
        // With no entries left on the origin, the screen goes straight to its deletion question.
        QTest::mouseClick(p.excluir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QStringLiteral("Deseja realmente deletar o fornecedor PAPELARIA ALFA?"));
        QCOMPARE(db("SELECT COUNT(*) FROM FORNECEDOR WHERE CDFORNECEDOR = 1").toInt(), 0);
        QVERIFY(!lista(p.origem, "PAPELARIA ALFA"));
        QVERIFY(!lista(p.destino, "PAPELARIA ALFA"));
        // Two suppliers remain, and each list keeps only those.
        QCOMPARE(p.origem->recordCount(), 2);
        QCOMPARE(p.destino->recordCount(), 2);
        QCOMPARE(nome(p.destino), QStringLiteral("BETA COMERCIO"));
    }

    // The same move on every tab: only this secretariat's entries of the origin move; then
    // the origin, still named by another secretariat's entries, cannot be deleted: the
    // shared warning, the origin back in its list, the destination list read again.
    void transferePorTipo_data() { porTipo(); }
    void transferePorTipo()
    {
        QFETCH(int, tipo);
        const Tipo &tp = kTipos[tipo];
        linhasPadrao(tp);
        // CHARLIE has 3 entries in secretariat 1 and 2 in secretariat 2; BRAVO has one, which must
        // stay put.
        lancamentos(tp, 3, 1, 3);
        lancamentos(tp, 3, 2, 2); // another secretariat, the same code
        lancamentos(tp, 2, 1, 1);
        auto s = abre();
        const Troca::Parte &p = s->parte(tipo);
        // Clicking the caption above the tabs brings this kind's tab forward.
        QTest::mouseClick(p.texto, Qt::LeftButton);
        QCOMPARE(s->abaAtual(), tipo);
        QTRY_COMPARE(QApplication::focusWidget(), p.buscaOrigem);
        // "ch" puts the origin on CHARLIE and "al" puts the destination on ALFA.
        QTest::keyClicks(p.buscaOrigem, "ch");
        QTest::keyClicks(p.buscaDestino, "al");
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        // The question counts 3 entries: secretariat 2's entries are not included.
        QCOMPARE(msgs->lastText(), QStringLiteral("Deseja realmente transferir 3") + u(tp.meio) + "CHARLIE" + u(tp.juncao)
                                       + "ALFA ]?");
        QCOMPARE(conta(tp, 1, 1), 3);
        QCOMPARE(conta(tp, 3, 1), 0);
        QCOMPARE(conta(tp, 3, 2), 2);
        QCOMPARE(conta(tp, 2, 1), 1);

        // Inserted through a second connection after the screen read its lists, so only a list
        // read again can show ECHO.
        t->connectAgain()->exec(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (5, 'ECHO', 1)").arg(tp.tabela, tp.codigo));
        msgs->clear();
        QTest::mouseClick(p.excluir, Qt::LeftButton);
        // The screen's own check counts only secretariat 1, so the question appears; the refusal
        // that follows comes from the database.
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->shown().at(0).text, u(tp.pergunta) + "CHARLIE?");
        QCOMPARE(msgs->shown().at(1).text, kIntegridade);
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOME = 'CHARLIE'").arg(tp.tabela)).toInt(), 1);
        // The failed deletion is undone in the origin list: it is back on CHARLIE with no pending
        // change.
        QCOMPARE(nome(p.origem), QStringLiteral("CHARLIE"));
        QVERIFY(!p.origem->hasPendingChanges());
        QVERIFY(lista(p.destino, "ECHO"));
        QVERIFY(lista(p.destino, "CHARLIE"));
        QVERIFY(!lista(p.origem, "ECHO"));
        QCOMPARE(nome(p.destino), QStringLiteral("ALFA"));
    }

    // Deleting: refused with its tab's warning while this secretariat's entries name the
    // origin; asked with its tab's question once none does; No keeps it.
    void exclusao_data() { porTipo(); }
    void exclusao()
    {
        QFETCH(int, tipo);
        const Tipo &tp = kTipos[tipo];
        linhasPadrao(tp);
        // A single secretariat-1 entry on ALFA is enough to block the deletion.
        lancamentos(tp, 1, 1, 1);
        auto s = abre();
        // Switches tabs directly, without the caption click.
        s->mostraAba(tipo);
        const Troca::Parte &p = s->parte(tipo);
        QCOMPARE(nome(p.origem), QStringLiteral("ALFA"));
        QTest::mouseClick(p.excluir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Warning);
        QCOMPARE(msgs->shown().at(0).buttons, int(Msg::Ok));
        QCOMPARE(msgs->lastText(), u(tp.existem));
        // Refused before any question, and the list still holds its 3 rows.
        QCOMPARE(p.origem->recordCount(), 3);

        // Removed behind the screen's back, so the next attempt finds nothing naming ALFA.
        t->db().exec("DELETE FROM LANCAMENTO");
        msgs->clear();
        // This No covers one box only; the next question is accepted, as the deletion after it
        // shows.
        msgs->answer(Msg::No);
        QTest::mouseClick(p.excluir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Confirmation);
        QCOMPARE(msgs->lastText(), u(tp.pergunta) + "ALFA?");
        QCOMPARE(p.origem->recordCount(), 3);
        // All four rows are still in the table, including secretariat 2's DELTA.
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tp.tabela)).toInt(), 4);

        QTest::mouseClick(p.excluir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOME = 'ALFA'").arg(tp.tabela)).toInt(), 0);
        QVERIFY(!lista(p.origem, "ALFA"));
        QVERIFY(!lista(p.destino, "ALFA"));
    }

    // A secretariat with no rows of the kind: each tab's own empty-list error; nothing to
    // transfer either.
    void listaVazia_data() { porTipo(); }
    void listaVazia()
    {
        QFETCH(int, tipo);
        const Tipo &tp = kTipos[tipo];
        linhasPadrao(tp);
        // Set before opening, so the screen reads the lists of CULTURA, which has no rows.
        gCodSetor = 3;
        auto s = abre();
        s->mostraAba(tipo);
        const Troca::Parte &p = s->parte(tipo);
        QTest::mouseClick(p.excluir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Error);
        // Error kind, worded per tab.
        QCOMPARE(msgs->lastText(), u(tp.vazio));
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        // Transfer on an empty list gives the same fixed text on every tab.
        QCOMPARE(msgs->lastText(), u("Não existem lançamentos a serem transferidos!"));
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tp.tabela)).toInt(), 4);
    }

    // An origin without entries of this secretariat (another's do not count): the
    // information box with only Yes, no question, nothing changes.
    void nadaATransferir()
    {
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linhasPadrao(tp);
        // All four of ALFA's entries belong to secretariat 2, so none count as this secretariat's.
        lancamentos(tp, 1, 2, 4);
        auto s = abre();
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        QCOMPARE(nome(p.origem), QStringLiteral("ALFA"));
        // "b" puts the destination on BRAVO.
        QTest::keyClicks(p.buscaDestino, "b");
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Information);
        // An information box with only a Yes button, not a confirmation.
        QCOMPARE(msgs->shown().at(0).buttons, int(Msg::Yes));
        QCOMPARE(msgs->lastText(), u("Não existem lançamentos a serem transferidos!"));
        QCOMPARE(conta(tp, 1, 2), 4);
        QVERIFY(p.progresso->isHidden());
    }

    // One entry changed by another workstation after the list was read makes the database
    // refuse it: the shared warning, and not one entry has moved.
    void recusaNaoMoveNenhum()
    {
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linhasPadrao(tp);
        // Entry keys 1 to 12, all on ALFA in secretariat 1.
        lancamentos(tp, 1, 1, 12);
        auto s = abre();
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        QTest::keyClicks(p.buscaDestino, "b");
        // Second connection, used as the other workstation.
        auto outro = t->connectAgain();
        QVector<ScriptedMessages::Shown> vistos;
        // Replaces the recorder: when the confirmation appears, entry 12 is moved to supplier 3
        // before the screen writes; boxes with a Yes button get Yes, all others Ok.
        Msg::setResponder([&](Msg::Kind kind, const QString &text, int buttons) {
            vistos.append({kind, text, buttons});
            if (kind == Msg::Kind::Confirmation)
                outro->exec("UPDATE LANCAMENTO SET CDFORNECEDOR = 3 WHERE CDLANCAMENTO = 12");
            return int(buttons & Msg::Yes ? Msg::Yes : Msg::Ok);
        });
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        // The confirmation and then the integrity warning, nothing else.
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.at(1).text, kIntegridade);
        // 11 entries stay on 1, none reach 2, and entry 12 sits on 3: the other write stands and
        // the whole batch is rolled back.
        QCOMPARE(conta(tp, 1, 1), 11);
        QCOMPARE(conta(tp, 2, 1), 0);
        QCOMPARE(conta(tp, 3, 1), 1);
        QVERIFY(!p.lancamentos->hasPendingChanges());
        QVERIFY(p.progresso->isHidden());
    }

    // The bar shows while the entries are written (three steps past their count) and goes
    // away after; the window keeps being served meanwhile.
    void barraDeProgresso()
    {
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linhasPadrao(tp);
        // Enough entries for the bar to be seen mid-way.
        lancamentos(tp, 1, 1, 600);
        auto s = abre();
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        // "c" puts the destination on CHARLIE (code 3).
        QTest::keyClicks(p.buscaDestino, "c");
        bool visivel = false;
        int valor = -1, maximo = -1;
        // Answers Yes and schedules a zero-delay check that runs at the next pass of the event
        // loop, i.e. while the transfer is under way, to capture the bar's state.
        Msg::setResponder([&](Msg::Kind, const QString &, int) {
            QTimer::singleShot(0, s.get(), [&] {
                visivel = p.progresso->isVisible();
                valor = p.progresso->value();
                maximo = p.progresso->maximum();
            });
            return int(Msg::Yes);
        });
        // Also while the entries are being written.
        bool servidaNaEscrita = false;
        // Fires on every pass of the event loop; it is set only when an open transaction and a
        // visible bar are seen together.
        QTimer pulso;
        connect(&pulso, &QTimer::timeout, [&] { servidaNaEscrita |= t->db().inTransaction() && p.progresso->isVisible(); });
        pulso.start(0);
        QTest::mouseClick(p.transferir, Qt::LeftButton);
        pulso.stop();
        QVERIFY(servidaNaEscrita);
        QVERIFY(visivel);
        // Strictly between 0 and 600, so the bar was caught part-way rather than at either end.
        QVERIFY2(valor > 0 && valor < 600, qPrintable(QString::number(valor)));
        // 600 entries plus the three extra steps: 603.
        QCOMPARE(maximo, 603);
        QVERIFY(p.progresso->isHidden());
        // All 600 entries ended up on CHARLIE.
        QCOMPARE(conta(tp, 3, 1), 600);
    }

    // Typing in a search box: capitals shown, the list on the first name (in its order)
    // starting with the text whatever the case; no such name leaves it where it was.
    void busca_data()
    {
        QTest::addColumn<bool>("destino");
        QTest::addColumn<QString>("inicio"); // the row the list is on before typing
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("esperado");
        // Every case runs once against the origin list and once against the destination list.
        for (bool destino : {false, true}) {
            const char *lado = destino ? "destination" : "origin";
            // Secretariat 1's names in order are BETA COMERCIO, PAPEL E CIA, PAPELARIA ALFA,
            // Papiro Ltda; PAPAGAIO belongs to secretariat 2 and is not listed, so "pap" stops on
            // PAPEL E CIA.
            QTest::addRow("%s: pap, first of two", lado) << destino << "PAPELARIA ALFA" << "pap" << "PAP" << "PAPEL E CIA";
            QTest::addRow("%s: papela", lado) << destino << "BETA COMERCIO" << "papela" << "PAPELA" << "PAPELARIA ALFA";
            QTest::addRow("%s: stored in lower case", lado) << destino << "BETA COMERCIO" << "papi" << "PAPI" << "Papiro Ltda";
            QTest::addRow("%s: no match", lado) << destino << "PAPELARIA ALFA" << "x" << "X" << "PAPELARIA ALFA";
            // "pap" already moved the list to PAPEL E CIA; "papx" matches nothing, so it stays
            // there.
            QTest::addRow("%s: match lost on the last key", lado) << destino << "BETA COMERCIO" << "papx" << "PAPX" << "PAPEL E CIA";
        }
    }
    void busca()
    {
        QFETCH(bool, destino);
        QFETCH(QString, inicio);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(QString, esperado);
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linha(tp, 1, "PAPELARIA ALFA", 1);
        linha(tp, 2, "BETA COMERCIO", 1);
        linha(tp, 3, "PAPEL E CIA", 1);
        linha(tp, 4, "Papiro Ltda", 1);
        linha(tp, 5, "PAPAGAIO", 2);
        auto s = abre();
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        ClientDataSet *ds = destino ? p.destino : p.origem;
        QLineEdit *box = destino ? p.buscaDestino : p.buscaOrigem;
        DbGrid *grid = destino ? p.gridDestino : p.gridOrigem;
        // Places the list on the start row before any typing.
        QVERIFY(ds->locate("NOME", inicio));
        box->setFocus();
        QTest::keyClicks(box, digitado);
        QCOMPARE(box->text(), mostrado);
        QCOMPARE(nome(ds), esperado);
        // The grid's current row may follow the dataset a moment later, hence the retry.
        QTRY_COMPARE(grid->currentIndex().row(), ds->recNo());
        // The other list did not move.
        QCOMPARE(nome(destino ? p.origem : p.destino), QStringLiteral("BETA COMERCIO"));
    }

    // What each tab shows, and the caption above the tabs that brings it forward.
    void abas_data() { porTipo(); }
    void abas()
    {
        QFETCH(int, tipo);
        const Tipo &tp = kTipos[tipo];
        auto s = abre();
        // The window title stays the supplier title whatever tab is shown.
        QCOMPARE(s->windowTitle(), QStringLiteral("Troca de Fornecedores"));
        QCOMPARE(s->abaAtual(), int(Troca::Fornecedores));
        const Troca::Parte &p = s->parte(tipo);
        QCOMPARE(p.texto->text(), u(tp.caption));
        // Each caption above the tabs matches its tab's own text.
        QCOMPARE(s->pageControl()->tabText(tipo), u(tp.caption));
        QTest::mouseClick(p.texto, Qt::LeftButton);
        QCOMPARE(s->abaAtual(), tipo);
        QVERIFY(p.texto->isChecked());
        QCOMPARE(p.titulo->text(), u(tp.titulo));
        QCOMPARE(qobject_cast<QGroupBox *>(p.gridOrigem->parentWidget())->title(), u(tp.origem));
        QCOMPARE(qobject_cast<QGroupBox *>(p.gridDestino->parentWidget())->title(), u(tp.destino));
        for (DbGrid *g : {p.gridOrigem, p.gridDestino}) {
            // Each grid shows a single column, NOME, titled for the kind.
            QCOMPARE(g->model()->columnCount(), 1);
            QCOMPARE(g->columnTitle("NOME"), u(tp.coluna));
        }
        QCOMPARE(rotuloDe(p.nomeOrigem), u(tp.rotuloOrigem));
        QCOMPARE(rotuloDe(p.nomeDestino), u(tp.rotuloDestino));
        QCOMPARE(p.transferir->text(), u("&Transferir Lançamentos"));
        QCOMPARE(p.excluir->text(), QStringLiteral("&Excluir Origem"));
        QCOMPARE(p.sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(p.transferir->toolTip(), u(tp.dicaTransferir));
        QCOMPARE(p.excluir->toolTip(), u(tp.dicaExcluir));
        QCOMPARE(p.sair->toolTip(), QStringLiteral("Fecha esta janela "));
        QVERIFY(p.progresso->isHidden());
    }

    // The keyboard: no maintenance keys, Enter walks the controls, Ctrl+PgDn changes tab,
    // Alt+T transfers; the master's chooser hides while the screen is there.
    void teclado()
    {
        // Registers the screens so the main window knows this class by name.
        registerApplicationScreens();
        QVERIFY(TFrmPrincipal::isScreenRegistered("TFrmCadFornecedorTroca"));
        // A master user, whose chooser the shell hides while the screen is open.
        gUsuarioMaster = true;
        const Tipo &tp = kTipos[Troca::Fornecedores];
        linhasPadrao(tp);
        lancamentos(tp, 1, 1, 2);
        auto s = abre();
        QTRY_VERIFY(!shell->chooserVisible);
        const Troca::Parte &p = s->parte(Troca::Fornecedores);
        // None of these keys raises a box or deletes a row.
        for (Qt::Key k : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            tecla(k);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT COUNT(*) FROM FORNECEDOR").toInt(), 4);

        QCOMPARE(QApplication::focusWidget(), p.buscaOrigem);
        // Enter moves from the origin search to the origin grid, then to the destination search.
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), p.gridOrigem);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), p.buscaDestino);
        // Puts the destination on CHARLIE.
        QTest::keyClicks(QApplication::focusWidget(), "c");
        // The button's mnemonic presses it a moment later, as a click would show.
        tecla(Qt::Key_T, Qt::AltModifier);
        // Retried because the mnemonic presses the button later.
        QTRY_COMPARE(msgs->count(), 1);
        QCOMPARE(conta(tp, 3, 1), 2);

        // Ctrl+PgDn moves to the next tab, and the focus goes to its origin search.
        tecla(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(s->abaAtual(), int(Troca::Atividades));
        QTRY_COMPARE(QApplication::focusWidget(), s->parte(Troca::Atividades).buscaOrigem);

        s->close();
        QVERIFY(shell->chooserVisible);
    }
};

// Generates main, running every private slot of TestTroca in order.
QTEST_MAIN(TestTroca)
#include "tst_troca.moc"
