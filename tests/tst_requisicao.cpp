/*
 * Qt Test suite that drives the requisition form TFrmCadLancamento_autoriza against a fresh test
 * database in every test function. init builds the database, the scripted message boxes and the
 * session globals; each test then seeds reference rows with seed, writes entries and stored
 * requisitions straight into LANCAMENTO and AUTORIZACAO through entrada and requisicao, and opens
 * the form with abre. The form is driven with real key events sent to whatever holds the focus (F4
 * new, F5 edit, F6 delete, F7 save, F8 cancel, Ctrl+P print), and the form's datasets and the
 * tables are checked afterwards. Print previews are caught by a static interceptor that exports
 * the document to PDF so its text and item geometry can be inspected. cleanup releases everything
 * in reverse order and clears the static hooks so they do not reach the next test.
 */
#include "data/CadastroRapido.h"
#include "data/MenuContexto.h"
#include "data/U_Biblioteca.h"
#include "movements/MontagemRequisicao.h"
#include "movements/RequisicaoItens.h"
#include "movements/UCadLancamento_autoriza.h"
#include "movements/UImpFolhaTalao.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Built once, before any test runs; it is the exact text expected when a save is refused because
// another connection changed the rows.
const QString kIntegridade = Biblioteca::mensagemIntegridade();

// Turns amounts written as on screen, with a decimal comma such as "2,50" or "1234,5", into Money;
// only literal amounts from the tests pass through it.
Money reais(const QString &text) { return *Money::parse(text); }

// Rows dated today fall inside the form's default search range, while consultar shows that a row
// two months back does not.
QDate hoje() { return QDate::currentDate(); }

} // namespace

// Each private slot is one test; QTest calls init before and cleanup after each one, so no state
// is shared between tests except the namespace constants.
class TestRequisicao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Records every message box the form shows (count, lastText) and supplies the reply set with
    // answer; it must exist before the form opens.
    std::unique_ptr<ScriptedMessages> msgs;
    // Built at the end of seed, after the EMPRESA row exists, and destroyed first in cleanup
    // because it holds the test database.
    std::unique_ptr<FakeShell> shell;

    // limite becomes MERENDA's GASTOTOT, usa is pasted verbatim as an SQL literal, so it carries
    // its own quotes, and cidade and foto go into the single EMPRESA row. Two suppliers share the
    // "D'AVILA" prefix, which montagem uses for the city lookup.
    void seed(const QString &limite = QStringLiteral("100000"), const char *usa = "'N'",
              const QString &cidade = QStringLiteral("ARAXA"), const QByteArray &foto = {})
    {
        // A single script with %1 and %2 filled by arg; the doubled quote in 'D''AVILA' is SQL
        // escaping for the apostrophe.
        t->execScript(QStringLiteral(
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
            "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (7, 'ANA', 1, 'ANA', 'X');"
            "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (8, 'BIA', 1, 'BIA', 'X');"
            "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (1, 'MERENDA', 1, %1);"
            "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (2, 'LIMPEZA', 1, 100000);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR, CIDADE, ENDERECO, UF) VALUES (1, 'D''AVILA', 1, 'UBERABA', 'RUA A, 1', 'MG');"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR, CIDADE) VALUES (2, 'D''AVILA FILHOS', 1, 'SACRAMENTO');"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR, CIDADE) VALUES (3, 'ALFA', 1, 'FRANCA');"
            "INSERT INTO RECURSO (CDRECURSO, NOME, CDSETOR) VALUES (1, 'FUNDEB', 1);"
            "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (1, 'ESCOLA X', 1);"
            "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, %2)")
                          .arg(limite, QString::fromLatin1(usa)));
        // Bound parameters here so an empty foto becomes a null QVariant and the column NULL,
        // which folhaSemDados relies on to print no picture.
        t->db().exec(QStringLiteral("INSERT INTO EMPRESA (CDEMPRESA, NOME, CIDADE, FOTO) VALUES (1, 'PREFEITURA MUNICIPAL DE SANTA CLARA DO OESTE', :C, :F)"),
                     {{"C", cidade}, {"F", foto.isEmpty() ? QVariant() : QVariant(foto)}});
        shell = std::make_unique<FakeShell>(t->db());
    }
    // An entry without requisition (code from the entries' procedure).
    qint64 entrada(const QDate &data, const QString &valor, const QVariant &quant = {}, const QString &descricao = "ITEM",
                   int atividade = 1, const char *montar = nullptr, int fornecedor = 1)
    {
        // The code comes from the same procedure the application uses, so later codes drawn by the
        // form stay above it.
        const qint64 cd = t->db().procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
        // OBS 'AUT 9' and user 8 differ on purpose from the header's 'PEDIDO 1' and the session
        // user 7, so tests can tell copied values from the original ones. An empty valor or
        // descricao and a null montar become NULL; DTSALDO is the first day of the month, e.g.
        // 2024-03-20 gives 2024-03-01.
        t->db().exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR, QUANT, CDATIVIDADE, DTSALDO, "
                                    "DESCRICAO, MONTAR, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, CDUSUARIO, OBS) "
                                    "VALUES (:C, 1, :D, :V, :Q, :A, :M, :T, :K, :F, 1, 1, 8, 'AUT 9')"),
                     {{"C", cd}, {"D", data}, {"V", valor.isEmpty() ? QVariant() : QVariant(reais(valor).toSqlText())},
                      {"Q", quant}, {"A", atividade}, {"M", QDate(data.year(), data.month(), 1)},
                      {"T", descricao.isEmpty() ? QVariant() : QVariant(descricao)},
                      {"K", montar ? QVariant(QString::fromLatin1(montar)) : QVariant()}, {"F", fornecedor}});
        // Tests keep this code to check later whether the entry was deleted, moved or left alone.
        return cd;
    }
    // A stored requisition with items of the given values (quantity 1 each).
    qint64 requisicao(const QDate &data, const QStringList &valores, const QString &numero = {})
    {
        // Drawn from INCREMENTA_CD_AUTO, the counter the form also uses for new requisitions.
        const qint64 cd = t->db().procedureCode(QStringLiteral("INCREMENTA_CD_AUTO"));
        // TOTAL and ITENS are computed here to match the items: {"10", "5"} gives TOTAL 15,00 and
        // ITENS 2.
        Money total;
        for (const QString &v : valores)
            total += reais(v);
        // NUMAUTO falls back to the code as text when no number is given.
        t->db().exec(QStringLiteral("INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO, DATA, TOTAL, ITENS, CDATIVIDADE, "
                                    "CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, AUTORIZACAO) VALUES (:C, 1, :N, :D, :T, :I, 1, 1, 1, 1, 'PEDIDO 1')"),
                     {{"C", cd}, {"N", numero.isEmpty() ? QString::number(cd) : numero}, {"D", data},
                      {"T", total.toSqlText()}, {"I", int(valores.size())}});
        // Each value becomes an entry with quantity 1 that is then tied to the header, so VALUNIT
        // equals VALOR.
        for (const QString &v : valores) {
            const qint64 item = entrada(data, v, 1);
            t->db().exec(QStringLiteral("UPDATE LANCAMENTO SET CDAUTORIZACAO = :A, VALUNIT = :V WHERE CDLANCAMENTO = :C"),
                         {{"A", cd}, {"V", reais(v).toSqlText()}, {"C", item}});
        }
        return cd;
    }
    // Returns nullptr when the window never becomes active; callers QVERIFY it because every key
    // goes to QApplication::focusWidget, which needs an active window.
    std::unique_ptr<TFrmCadLancamento_autoriza> abre()
    {
        auto s = std::make_unique<TFrmCadLancamento_autoriza>(&t->db());
        s->resize(1200, 760);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            return nullptr;
        return s;
    }
    // Goes to the current focus widget, so the outcome depends on whatever the previous step
    // focused.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Typed key by key into whatever holds the focus (the grid opens its cell editor on the
    // first key); accented letters as a keyboard sends them.
    static void digita(const QString &texto)
    {
        // Each character is sent to the widget focused at that moment, because the first key can
        // move the focus into a freshly opened cell editor.
        for (QChar c : texto) {
            QWidget *w = QApplication::focusWidget();
            // ASCII goes through keyClick; other letters are sent with the uppercase code as key
            // and the character itself as text, so the editor receives the accented letter.
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }
    // F4, supplier 1 and activity 1, "Inserir Itens" from the keyboard: the grid has the focus.
    void novaRequisicao(TFrmCadLancamento_autoriza &s)
    {
        // The lookups are set directly rather than typed; pressing Return on the focused button
        // opens the item grid, which then holds the focus.
        tecla(Qt::Key_F4);
        s.findChild<DbLookupCombo *>("Lkp_fornecedor")->setValue(1);
        s.findChild<DbLookupCombo *>("Lkp_atividade")->setValue(1);
        s.findChild<QPushButton *>("BtnInserirItens")->setFocus();
        tecla(Qt::Key_Return);
    }
    // One item row typed as a clerk does: quantity, Enter, description, Enter, unit, Enter.
    static void item(const QString &quant, const QString &descricao, const QString &unit)
    {
        // After the third Return the row is complete, and itensDigitados expects VALOR and the
        // header totals to be updated by then.
        digita(quant);
        tecla(Qt::Key_Return);
        digita(descricao);
        tecla(Qt::Key_Return);
        digita(unit);
        tecla(Qt::Key_Return);
    }
    // Reads one value through the test's own connection, so it sees only what the form has
    // actually written.
    QVariant db(const QString &sql, const SqlParams &p = {}) { return t->db().scalar(sql, p); }
    int conta(const QString &sql) { return db(sql).toInt(); }
    // Money read from a field of the header dataset (TOTAL in these tests).
    static Money cab(TFrmCadLancamento_autoriza &s, const char *campo)
    {
        return s.dataSet()->fieldByName(QString::fromLatin1(campo))->asMoney();
    }

private slots:
    // Runs before every test: a new empty database, new message recorder and a reset session.
    // Sector 1 and user 7 match the rows seed inserts and the CDUSUARIO = 7 that
    // gravarCopiaCabecalho expects on saved items.
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
        gNomeSetor = QStringLiteral("SAUDE");
    }
    // The shell goes before the database it was built on; the static preview interceptor and
    // quick-register runner are cleared so a lambda capturing this test's locals cannot run later.
    void cleanup()
    {
        shell.reset();
        msgs.reset();
        t.reset();
        ReportPreviewDialog::setInterceptor({});
        CadastroRapido::setRunner({});
    }

    // Items typed in the grid with real keys: what stays, what goes, what is refused.
    void itensDigitados_data()
    {
        // Each row types one item and states what is stored (DESCRICAO, VALOR) or which box F7
        // shows when nothing may be saved.
        QTest::addColumn<QString>("quant");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("gravada");  // DESCRICAO stored; empty: nothing saved
        QTest::addColumn<QString>("valor");    // VALOR stored
        QTest::addColumn<QString>("mensagem"); // the box shown on F7
        // Rows that are merely incomplete are dropped silently, so F7 then finds no items and
        // shows this text.
        const QString semItens = QString::fromUtf8("Lance algum item na autorização antes de salvar!");
        // 3 × 2,50 = 7,50, and the description is stored in upper case.
        QTest::newRow("3 x 2,50") << "3" << "parafuso" << "2,50" << "PARAFUSO" << "7,50" << "";
        QTest::newRow("unit value 0 goes") << "2" << "X" << "0" << "" << "" << semItens;
        QTest::newRow("no description goes") << "2" << "" << "5" << "" << "" << semItens;
        QTest::newRow("no quantity goes") << "" << "X" << "5" << "" << "" << semItens;
        QTest::newRow("quantity 0 refused") << "0" << "X" << "5" << "" << ""
                                            << QString::fromUtf8("A quantidade do item deve ser maior que zero.");
        QTest::newRow("negative unit refused") << "1" << "X" << "-2" << "" << ""
                                               << QString::fromUtf8("O valor unitário do item não pode ser negativo.");
        // Seventy 'a's are stored as the first fifty, in upper case; 1 × 1 gives 1,00.
        QTest::newRow("70 characters cut at 50") << "1" << QString(70, 'a') << "1" << QString(50, 'A') << "1,00" << "";
        // 10 × 9999999999999 = 99999999999990, beyond the largest NUMERIC(15,2) value
        // 9999999999999,99, so the row is refused.
        QTest::newRow("total past NUMERIC(15,2)") << "10" << "X" << "9999999999999" << "" << ""
                                                  << QString::fromUtf8("O total do item passa do maior valor permitido.");
        // The apostrophe reaches the database intact and accented letters are upper-cased: 2 ×
        // 1,99 = 3,98.
        QTest::newRow("quotes and accents") << "2" << QString::fromUtf8("caixa d'água ação") << "1,99"
                                            << QString::fromUtf8("CAIXA D'ÁGUA AÇÃO") << "3,98" << "";
    }
    void itensDigitados()
    {
        QFETCH(QString, quant);
        QFETCH(QString, descricao);
        QFETCH(QString, unit);
        QFETCH(QString, gravada);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        // Default seed: the activity limit is off, so only the item rules are under test.
        seed();
        auto s = abre();
        QVERIFY(s);
        novaRequisicao(*s);
        // novaRequisicao must leave the keyboard in the item grid, otherwise item would type
        // elsewhere.
        QCOMPARE(QApplication::focusWidget(), s->gradeItens());
        item(quant, descricao, unit);
        // Only complete rows have a VALOR; incomplete or refused rows skip straight to F7.
        if (!valor.isEmpty()) {
            // VALOR and the header's totals as soon as the row is complete.
            QCOMPARE(s->itens()->value("VALOR").value<Money>(), reais(valor));
            QCOMPARE(s->dataSet()->value("ITENS").toInt(), 1);
            QCOMPARE(cab(*s, "TOTAL"), reais(valor));
            QCOMPARE(s->findChild<QLabel *>("LB_TOTALITENS")->text(), reais(valor).toCurrencyText());
            // Enter on TOTAL: a new row, on its first column; it counts for nothing.
            tecla(Qt::Key_Return);
            QCOMPARE(s->itens()->recordCount(), 2);
            QCOMPARE(s->gradeItens()->currentIndex().column(), 0);
            QCOMPARE(s->dataSet()->value("ITENS").toInt(), 1);
        }
        // F7 saves; in the refused cases the form must stay in edit mode with both tables
        // untouched.
        tecla(Qt::Key_F7);
        if (gravada.isEmpty()) {
            QCOMPARE(msgs->lastText(), mensagem);
            QVERIFY(s->estaEditando());
            QCOMPARE(conta("SELECT COUNT(*) FROM AUTORIZACAO"), 0);
            QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO"), 0);
            return;
        }
        // A successful save shows no box at all, not even a confirmation.
        QCOMPARE(msgs->count(), 0);
        QVERIFY(!s->estaEditando());
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO"), 1); // the empty last row went
        QCOMPARE(db("SELECT DESCRICAO FROM LANCAMENTO").toString(), gravada);
        QCOMPARE(db("SELECT VALOR FROM LANCAMENTO").value<Money>(), reais(valor));
        QCOMPARE(db("SELECT TOTAL FROM AUTORIZACAO").value<Money>(), reais(valor));
        QCOMPARE(db("SELECT ITENS FROM AUTORIZACAO").toInt(), 1);
    }

    // ITENS and TOTAL follow the rows however they change: a row left with the mouse, a
    // quantity changed, "Apagar este Itens".
    void totaisSempreIguaisAosItens()
    {
        // A stored requisition with items 10 and 5, so TOTAL starts at 15.
        seed();
        const qint64 cd = requisicao(hoje(), {"10", "5"});
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
        // F5 enters edit mode; only then is ApagarItem enabled in the item popup.
        tecla(Qt::Key_F5);
        QCOMPARE(s->dataSet()->value("ITENS").toInt(), 2);
        // Selects the item worth 10 so the deletion leaves the one worth 5.
        QVERIFY(s->itens()->locate("VALOR", QVariant::fromValue(reais("10"))));
        // prepara builds the popup and sets each action's enabled state, which is checked before
        // running it.
        QMenu *m = s->menuItens()->prepara();
        QVERIFY(m->findChild<QAction *>("ApagarItem")->isEnabled());
        QVERIFY(s->menuItens()->executa("ApagarItem"));
        QCOMPARE(s->dataSet()->value("ITENS").toInt(), 1);
        QCOMPARE(cab(*s, "TOTAL"), reais("5"));
        // The quantity of the other item typed over, the row left by a click elsewhere.
        s->gradeItens()->setFocus();
        // Column 0 is the quantity; typing 4 over quantity 1 of the item worth 5 makes 4 × 5 = 20.
        s->gradeItens()->setCurrentIndex(s->gradeItens()->model()->index(0, 0));
        digita("4");
        // Tab in the cell moves to the next cell, the grid keeps the keyboard.
        tecla(Qt::Key_Tab);
        QCOMPARE(s->gradeItens()->currentIndex().column(), 1);
        QVERIFY(s->gradeItens()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == s->gradeItens());
        // Focus moving outside the grid has to post the edited row; QTRY waits for that before the
        // totals are read.
        s->findChild<QLineEdit *>("Edit_numauto")->setFocus();
        QTRY_VERIFY(!s->itens()->isEditing());
        QCOMPARE(cab(*s, "TOTAL"), reais("20"));
        tecla(Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT TOTAL FROM AUTORIZACAO").value<Money>(), reais("20"));
        // One item stays linked and only one LANCAMENTO row exists, so the deleted item was
        // removed from the table too.
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO WHERE CDAUTORIZACAO IS NOT NULL"), 1);
        // The deleted item is deleted; the popup is off while browsing.
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO"), 1);
        // After the save the form is browsing, where the item popup refuses to delete.
        QVERIFY(!s->menuItens()->executa("ApagarItem"));
    }

    // Every save writes the header's values into every item; a new date moves them all.
    void gravarCopiaCabecalho()
    {
        // Three items whose fields are then scrambled behind the form's back, to see every one
        // overwritten by the header.
        seed();
        const QDate dia(2024, 3, 20);
        const qint64 cd = requisicao(dia, {"10", "5", "1"});
        // Every item gets a date, month, OBS, activity, supplier, user and resource different from
        // the header's, the resource as NULL.
        t->db().exec("UPDATE LANCAMENTO SET DATA = '2024-01-02', DTSALDO = '2024-01-01', OBS = 'VELHA', CDATIVIDADE = 2, "
                     "CDFORNECEDOR = 2, CDUSUARIO = 8, CDRECURSO = NULL");
        auto s = abre();
        QVERIFY(s);
        // Moves the search start back so the requisition dated 2024-03-20 is listed whatever today
        // is.
        s->Edit_dataBus()->setDate(QDate(2024, 1, 1));
        s->ConsultarClick();
        QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
        tecla(Qt::Key_F5);
        // Edit followed by save with nothing changed still rewrites the items.
        tecla(Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        // Counts the requisition's items agreeing with the header: date, first day of its month as
        // DTSALDO, OBS equal to the header's AUTORIZACAO 'PEDIDO 1', the header's lookups and
        // session user 7.
        const auto iguais = [this, cd](const QDate &data) {
            return conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDAUTORIZACAO = %1 AND DATA = '%2' AND DTSALDO = '%3' "
                                        "AND OBS = 'PEDIDO 1' AND CDATIVIDADE = 1 AND CDFORNECEDOR = 1 AND CDRECURSO = 1 "
                                        "AND CDBENEFICIARIO = 1 AND CDUSUARIO = 7")
                             .arg(cd)
                             .arg(data.toString(Qt::ISODate), QDate(data.year(), data.month(), 1).toString(Qt::ISODate)));
        };
        QCOMPARE(iguais(dia), 3);
        tecla(Qt::Key_F5);
        // Changing only the header's date must move every item: 2024-04-02 gives DATA 2024-04-02
        // and DTSALDO 2024-04-01.
        s->dataSet()->setValue("DATA", QDate(2024, 4, 2));
        tecla(Qt::Key_F7);
        QCOMPARE(iguais(QDate(2024, 4, 2)), 3);
    }

    // The limit checked on the requisition's own month, its stored items and the entries
    // it replaces counted once, through its TOTAL.
    void limite_data()
    {
        // Every case starts from 300,00 already spent on MERENDA this month under a 500 limit;
        // excesso is the amount the message must report.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("excesso"); // empty: saved
        // Expected by these rows: a total of 501,00 saves, while 501,50 reports 0,50 over.
        QTest::newRow("201,00 after 300,00") << "typed 201" << "";
        QTest::newRow("201,50 after 300,00") << "typed 201,50" << "0,50";
        // The stored items 150 + 51 are already in the month's spending; re-saving must not count
        // them again, and 150 + 51,01 reports 0,01 over.
        QTest::newRow("re-saving stored items") << "resave" << "";
        QTest::newRow("stored items over the margin") << "resave over" << "0,01";
        QTest::newRow("entries moved in") << "build" << "";
        QTest::newRow("the requisition's month, not the item's") << "date changed" << "";
    }
    void limite()
    {
        QFETCH(QString, caso);
        QFETCH(QString, excesso);
        // Limit 500 and 'S' so the limit check is active.
        seed("500", "'S'");
        const QDate dia = hoje();
        entrada(dia, "300");
        // Spending on activity 2 must not count against MERENDA.
        entrada(dia, "999", 1, "OUTRA ATIVIDADE", 2);
        auto s = abre();
        QVERIFY(s);
        if (caso.startsWith("typed")) {
            novaRequisicao(*s);
            // mid(6) drops "typed " and leaves the unit value, "201" or "201,50".
            item("1", "X", caso.mid(6));
        } else if (caso.startsWith("resave")) {
            // The requisition is created after the form opened, so ConsultarClick is needed before
            // locating it.
            const qint64 cd = requisicao(dia, {"150", caso == "resave" ? "51" : "51,01"});
            s->ConsultarClick();
            QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
            tecla(Qt::Key_F5);
        } else if (caso == "build") {
            // 300 + 150 stored plain; moved into the requisition they count once: 450.
            entrada(dia, "150", 1, "MARCADA", 1, "S");
            s->ConsultarClick();
            // The build replaces the marked 150 entry with an item of the same value; the month
            // then holds 300 + 150 = 450, not 600.
            QVERIFY(s->menuMontagem()->executa("Montar"));
            QCOMPARE(cab(*s, "TOTAL"), reais("150"));
        } else {
            // 250 would pass nowhere but in a month without spending.
            novaRequisicao(*s);
            item("1", "X", "250");
            // Two months back MERENDA has no spending, so 250 passes there although 300 + 250
            // would exceed this month's limit.
            s->dataSet()->setValue("DATA", dia.addMonths(-2));
        }
        // Taken before F7 so a refused save can be shown to have written nothing.
        const int antes = conta("SELECT COUNT(*) FROM LANCAMENTO");
        tecla(Qt::Key_F7);
        if (excesso.isEmpty()) {
            QCOMPARE(msgs->count(), 0);
            QVERIFY(!s->estaEditando());
            return;
        }
        // The excess is written into the text with a decimal comma, and the text contains a
        // carriage return before the second sentence.
        QCOMPARE(msgs->lastText(), QString::fromUtf8("O Limite de gastos mensais para a Atividade [ MERENDA ] foi "
                                                     "ultrapassado em R$ ") + excesso + QString::fromUtf8("\r Lançamento Não efetuado!"));
        QVERIFY(s->estaEditando());
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO"), antes);
    }

    void valorUnitario_data()
    {
        // Unit value in cents for a total and a quantity, rounded half up: 1000 / 3 = 333,33 gives
        // 333, 2000 / 3 = 666,67 gives 667, 5 / 2 = 2,5 gives 3, 1 / 3 gives 0.
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<qint64>("quant");
        QTest::addColumn<qint64>("unit");
        QTest::newRow("10,00 / 2") << qint64(1000) << qint64(2) << qint64(500);
        QTest::newRow("10,00 / 3 down") << qint64(1000) << qint64(3) << qint64(333);
        QTest::newRow("20,00 / 3 up") << qint64(2000) << qint64(3) << qint64(667);
        QTest::newRow("0,05 / 2 half up") << qint64(5) << qint64(2) << qint64(3);
        QTest::newRow("0,01 / 3") << qint64(1) << qint64(3) << qint64(0);
    }
    void valorUnitario()
    {
        QFETCH(qint64, centavos);
        QFETCH(qint64, quant);
        QFETCH(qint64, unit);
        QCOMPARE(RequisicaoItens::valorUnitario(Money::fromCents(centavos), quant).cents(), unit);
    }

    // The build walks the rows shown in their order; the header comes from the first one.
    void montagem_data()
    {
        // An empty ordem keeps the list's default order; "VALOR" re-sorts it before the build.
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<int>("atividade"); // the header's
        // By date the oldest row is a (activity 2, supplier 3). By VALOR ascending, zero and the
        // row without description are left out, so the first one used is b with activity 1.
        QTest::newRow("by date") << "" << 2;
        QTest::newRow("by VALOR *") << "VALOR" << 1;
    }
    void montagem()
    {
        QFETCH(QString, ordem);
        QFETCH(int, atividade);
        seed();
        const QDate dia = hoje();
        // Arguments are date, value, quantity, description, activity, MONTAR and supplier: a is 30
        // for 3 units, b 10 for 2, c 20 with no quantity.
        const qint64 a = entrada(dia.addDays(-2), "30", 3, "TERCEIRA", 2, "S", 3);
        const qint64 b = entrada(dia, "10", 2, "PRIMEIRA", 1, "S", 1);
        const qint64 c = entrada(dia, "20", QVariant(), "SEGUNDA", 1, "S", 1);
        // Not marked, so the build ignores it; it stays listed.
        entrada(dia, "99", 1, "NAO MARCADA", 1, "N");
        // Marked but without description or with value 0: these two are the ones the build leaves
        // out.
        const qint64 semDescricao = entrada(dia, "5", 1, "", 1, "S");
        const qint64 zero = entrada(dia, "0", 1, "ZERO", 1, "S");
        auto s = abre();
        QVERIFY(s);
        // A start one month back keeps a listed even when two days ago falls in the previous
        // month.
        s->Edit_dataBus()->setDate(dia.addMonths(-1));
        s->ConsultarClick();
        if (!ordem.isEmpty())
            s->semRequisicao()->setIndexFieldNames(ordem);
        // GEN_ID with step 0 reads the generator without moving it, so +1 is the code the build is
        // expected to draw for the header.
        const qint64 proximoAuto = db("SELECT GEN_ID(GEN_AUTORIZACAO, 0) FROM RDB$DATABASE").toLongLong() + 1;
        QVERIFY(s->menuMontagem()->executa("Montar"));
        // The two left out are told once and stay listed, still marked.
        QCOMPARE(msgs->count(), 1);
        // A single box names the two entries left out; they stay marked in the list.
        QCOMPARE(msgs->lastText(), MontagemRequisicao::mensagemDeixados(2));
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Cadastro));
        QVERIFY(s->estaEditando());
        ClientDataSet *h = s->dataSet();
        QCOMPARE(h->value("CDAUTORIZACAO").toLongLong(), proximoAuto);
        QCOMPARE(h->value("NUMAUTO").toString(), QString::number(proximoAuto));
        QCOMPARE(h->value("DATA").toDate(), dia);
        QCOMPARE(h->value("CDATIVIDADE").toInt(), atividade);
        // The header's AUTORIZACAO text comes from the entries' OBS, 'AUT 9'.
        QCOMPARE(h->value("AUTORIZACAO").toString(), QString("AUT 9"));
        QCOMPARE(h->value("ITENS").toInt(), 3);
        // 30 + 10 + 20 = 60: the moved values, not unit times quantity.
        QCOMPARE(cab(*s, "TOTAL"), reais("60"));
        // The city found by the header supplier's name: "D'AVILA%" finds D'AVILA first.
        QCOMPARE(s->Edit_cidade()->text(), atividade == 1 ? QString("UBERABA") : QString("FRANCA"));
        // Items keyed by description, so the check does not depend on row order.
        QMap<QString, QPair<qint64, Money>> itens;
        s->itens()->forEachRow([&](int p) {
            ClientDataSet *i = s->itens();
            itens.insert(i->valueAt(p, i->fieldIndex("DESCRICAO")).toString(),
                         {i->valueAt(p, i->fieldIndex("QUANT")).toLongLong(), i->valueAt(p, i->fieldIndex("VALUNIT")).value<Money>()});
        });
        // b: 10 / 2 = 5; c has no quantity and becomes 1 × 20; a: 30 / 3 = 10.
        QCOMPARE(itens.value("PRIMEIRA"), qMakePair(qint64(2), reais("5")));
        QCOMPARE(itens.value("SEGUNDA"), qMakePair(qint64(1), reais("20")));
        QCOMPARE(itens.value("TERCEIRA"), qMakePair(qint64(3), reais("10")));
        // Listed afterwards: the unmarked entry and the two left out.
        QCOMPARE(s->semRequisicao()->recordCount(), 3);

        tecla(Qt::Key_F7);
        // Still the one box from the build; saving adds none.
        QCOMPARE(msgs->count(), 1);
        QVERIFY(!s->estaEditando());
        // The moved entries are gone, replaced by items with new codes and their exact values.
        for (qint64 cd : {a, b, c})
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(cd)), 0);
        // The new items carry the header's activity and MONTAR NULL; the database total is still
        // exactly 60.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDAUTORIZACAO = %1 AND CDATIVIDADE = %2 AND MONTAR IS NULL")
                           .arg(proximoAuto).arg(atividade)), 3);
        QCOMPARE(db(QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE CDAUTORIZACAO = %1").arg(proximoAuto)).value<Money>(), reais("60"));
        // The two left out keep MONTAR 'S' and no requisition.
        for (qint64 cd : {semDescricao, zero})
            QCOMPARE(db(QStringLiteral("SELECT MONTAR FROM LANCAMENTO WHERE CDLANCAMENTO = %1 AND CDAUTORIZACAO IS NULL").arg(cd)).toString(),
                     QString("S"));
        QCOMPARE(s->semRequisicao()->recordCount(), 3);
    }

    // The moved value stays exact however its unit value rounds; an item deleted after the
    // build gives its entry back instead of losing it.
    void montagemValoresExatos()
    {
        // 10 for 3 units: VALUNIT rounds to 3,33 while VALOR must stay 10,00, not 9,99.
        seed();
        const qint64 tres = entrada(hoje(), "10", 3, "TRES", 1, "S");
        const qint64 devolvida = entrada(hoje(), "7", 1, "DEVOLVIDA", 1, "S");
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->menuMontagem()->executa("Montar"));
        QVERIFY(s->itens()->locate("DESCRICAO", "DEVOLVIDA"));
        // Deleting an item built from an entry returns that entry; TOTAL falls from 17 to 10.
        QVERIFY(s->menuItens()->executa("ApagarItem"));
        QCOMPARE(cab(*s, "TOTAL"), reais("10"));
        tecla(Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT VALOR FROM LANCAMENTO WHERE DESCRICAO = 'TRES'").value<Money>(), reais("10"));
        QCOMPARE(db("SELECT VALUNIT FROM LANCAMENTO WHERE DESCRICAO = 'TRES'").value<Money>(), reais("3,33"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(tres)), 0);
        // The returned entry keeps its original code and is unlinked.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDLANCAMENTO = %1 AND CDAUTORIZACAO IS NULL").arg(devolvida)), 1);
    }

    // Cancelar after a build: the entries back, still marked; the codes drawn stay unused.
    void cancelarMontagem()
    {
        seed();
        entrada(hoje(), "10", 1, "UM", 1, "S");
        entrada(hoje(), "20", 1, "DOIS", 1, "S");
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->menuMontagem()->executa("Montar"));
        // Header and item codes drawn by the first build, compared after a second build.
        const qint64 auto1 = s->dataSet()->value("CDAUTORIZACAO").toLongLong();
        qint64 item1 = 0;
        s->itens()->forEachRow([&](int p) {
            item1 = std::max(item1, s->itens()->valueAt(p, s->itens()->fieldIndex("CDLANCAMENTO")).toLongLong());
        });
        // Both marked entries moved into the new requisition and left the list.
        QCOMPARE(s->semRequisicao()->recordCount(), 0);
        // F8 cancels: back to browsing with the grid disabled and the two entries listed again,
        // still marked.
        tecla(Qt::Key_F8);
        QVERIFY(!s->estaEditando());
        QVERIFY(!s->gradeItens()->isEnabled());
        QCOMPARE(s->semRequisicao()->recordCount(), 2);
        s->semRequisicao()->forEachRow([&](int p) {
            QCOMPARE(s->semRequisicao()->valueAt(p, s->semRequisicao()->fieldIndex("MONTAR")).toString(), QString("S"));
        });
        // Nothing was stored: no header, and the two original entries only.
        QCOMPARE(conta("SELECT COUNT(*) FROM AUTORIZACAO"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO"), 2);
        QVERIFY(s->dataSet()->isEmpty());
        QVERIFY(s->itens()->isEmpty());
        QVERIFY(s->menuMontagem()->executa("Montar"));
        // The second build draws new codes above the first ones; drawn codes are not handed out
        // again.
        QVERIFY(s->dataSet()->value("CDAUTORIZACAO").toLongLong() > auto1);
        s->itens()->forEachRow([&](int p) {
            QVERIFY(s->itens()->valueAt(p, s->itens()->fieldIndex("CDLANCAMENTO")).toLongLong() > item1);
        });
    }

    // A refused save writes nothing at all and leaves the screen editing, ready to cancel.
    void gravacaoRecusada_data()
    {
        // A row changed from another connection between loading and saving must make F7 write
        // nothing.
        QTest::addColumn<QString>("caso");
        QTest::newRow("a moved entry changed elsewhere") << "entry";
        QTest::newRow("the header changed elsewhere") << "header";
    }
    void gravacaoRecusada()
    {
        QFETCH(QString, caso);
        seed();
        const qint64 cd = requisicao(hoje(), {"10"});
        const qint64 marcada = entrada(hoje(), "20", 1, "MARCADA", 1, "S");
        auto s = abre();
        QVERIFY(s);
        // Firebird's LIST joins every LANCAMENTO row, ordered by code, with every AUTORIZACAO row
        // into one string, so any written change alters it.
        const auto foto = [this] {
            return db("SELECT LIST(CDLANCAMENTO || ':' || COALESCE(CDAUTORIZACAO, 0) || ':' || VALOR || ':' || "
                      "COALESCE(DESCRICAO, '')) FROM (SELECT * FROM LANCAMENTO ORDER BY CDLANCAMENTO)").toString()
                   + db("SELECT LIST(CDAUTORIZACAO || ':' || TOTAL || ':' || AUTORIZACAO) FROM AUTORIZACAO").toString();
        };
        // A second connection acts as another user; its updates are done before F7.
        auto outra = t->connectAgain();
        if (caso == "entry") {
            QVERIFY(s->menuMontagem()->executa("Montar"));
            // The marked entry now being built into a requisition is changed elsewhere.
            outra->exec(QStringLiteral("UPDATE LANCAMENTO SET DESCRICAO = 'OUTRA MAO' WHERE CDLANCAMENTO = %1").arg(marcada));
        } else {
            QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
            tecla(Qt::Key_F5);
            s->gradeItens()->setFocus();
            s->gradeItens()->setCurrentIndex(s->gradeItens()->model()->index(0, 0));
            // Types over the first item's quantity, description and unit before the header is
            // changed elsewhere.
            item("3", "NOVA", "4");
            outra->exec(QStringLiteral("UPDATE AUTORIZACAO SET AUTORIZACAO = 'OUTRA MAO' WHERE CDAUTORIZACAO = %1").arg(cd));
        }
        // Taken after the other connection's change and before F7, so it shows what the failed
        // save must leave as it was.
        const QString antes = foto();
        tecla(Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        // Exactly one box, with the integrity text, and the form keeps editing.
        QCOMPARE(msgs->lastText(), kIntegridade);
        QVERIFY(s->estaEditando());
        QCOMPARE(foto(), antes);
        // Cancelling afterwards writes nothing either.
        tecla(Qt::Key_F8);
        QVERIFY(!s->estaEditando());
        QCOMPARE(foto(), antes);
    }

    // Commitment: the header and every item, at once; the popup follows the header's flag.
    void empenho()
    {
        seed();
        // The second requisition must stay unmarked; the marks touch only the located one.
        const qint64 cd = requisicao(hoje(), {"1", "2", "3"});
        requisicao(hoje(), {"4"});
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
        // The list popup enables Marcar or Desmarcar from the located header's flag.
        QMenu *m = s->menuGrid()->prepara();
        QVERIFY(m->findChild<QAction *>("MarcarEmpenhado")->isEnabled());
        QVERIFY(!m->findChild<QAction *>("DesmarcarEmpenhado")->isEnabled());
        QVERIFY(s->menuGrid()->executa("MarcarEmpenhado"));
        const auto marcadas = [this](const char *flag) {
            return conta(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE EMPENHADO = '%1'").arg(QLatin1String(flag)))
                   + conta(QStringLiteral("SELECT COUNT(*) FROM AUTORIZACAO WHERE EMPENHADO = '%1'").arg(QLatin1String(flag)));
        };
        // The header plus its three items: 4 rows.
        QCOMPARE(marcadas("S"), 4);
        // Marking again is refused because the header is already marked.
        QVERIFY(!s->menuGrid()->executa("MarcarEmpenhado"));
        QVERIFY(s->menuGrid()->executa("DesmarcarEmpenhado"));
        QCOMPARE(marcadas("N"), 4);
        QCOMPARE(marcadas("S"), 0);
    }

    // Marks stored at once; the popup's enabling; a deleted requisition's items come back
    // as entries without requisition.
    void marcasEExclusao()
    {
        // Empty tables at first: with nothing listed, every build action is refused.
        seed();
        auto s = abre();
        QVERIFY(s);
        for (const char *n : {"Marcar", "Desmarcar", "Montar"})
            QVERIFY(!s->menuMontagem()->executa(n));
        const qint64 e = entrada(hoje(), "5");
        const qint64 cd = requisicao(hoje(), {"7", "8"});
        s->ConsultarClick();
        // Only the entry e is listed; the requisition's two items are tied to it and do not
        // appear.
        QCOMPARE(s->semRequisicao()->recordCount(), 1);
        QMenu *m = s->menuMontagem()->prepara();
        QVERIFY(m->findChild<QAction *>("Marcar")->isEnabled());
        QVERIFY(!m->findChild<QAction *>("Desmarcar")->isEnabled());
        QVERIFY(m->findChild<QAction *>("Montar")->isEnabled());
        // Marcar and Desmarcar write MONTAR right away, with no save step.
        QVERIFY(s->menuMontagem()->executa("Marcar"));
        QCOMPARE(db(QStringLiteral("SELECT MONTAR FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(e)).toString(), QString("S"));
        QVERIFY(s->menuMontagem()->executa("Desmarcar"));
        QCOMPARE(db(QStringLiteral("SELECT MONTAR FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(e)).toString(), QString("N"));

        QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
        // The reply queued before F6 confirms the deletion.
        msgs->answer(Msg::Yes);
        tecla(Qt::Key_F6);
        QCOMPARE(conta("SELECT COUNT(*) FROM AUTORIZACAO"), 0);
        // e plus the two items freed by the deletion: three entries without requisition, both
        // listed and in the table.
        QCOMPARE(s->semRequisicao()->recordCount(), 3);
        QCOMPARE(conta("SELECT COUNT(*) FROM LANCAMENTO WHERE CDAUTORIZACAO IS NULL"), 3);
    }

    // The number search, the list total from the database and the tabs from the keyboard.
    void consultar()
    {
        // Two requisitions inside the default range and one two months back outside it.
        seed();
        requisicao(hoje(), {"10"}, "AB-7");
        const qint64 b = requisicao(hoje(), {"20,55"}, "57");
        requisicao(hoje().addMonths(-2), {"99"});
        auto s = abre();
        QVERIFY(s);
        // Browsing: the items are shown, not typed into.
        QVERIFY(!s->gradeItens()->isEnabled());
        QCOMPARE(s->dataSet()->recordCount(), 2);
        // 10 + 20,55 = 30,55, the sum of the listed rows.
        QCOMPARE(s->LB_TOTAL()->text(), QString("R$ 30,55"));
        // From the list, Tab reaches the search box and the start date.
        s->grid()->setFocus();
        tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->Edit_busca());
        // Search text "ab" finds "AB-7" regardless of case.
        QTest::keyClicks(s->Edit_busca(), "ab");
        QCOMPARE(s->dataSet()->value("NUMAUTO").toString(), QString("AB-7"));
        s->Edit_busca()->clear();
        // "5" matches "57"; adding "x" finds nothing and leaves that row current.
        QTest::keyClicks(s->Edit_busca(), "5");
        QCOMPARE(s->dataSet()->value("CDAUTORIZACAO").toLongLong(), b);
        QTest::keyClicks(s->Edit_busca(), "x");
        QCOMPARE(s->dataSet()->value("CDAUTORIZACAO").toLongLong(), b);
        // The items label follows the current header, here 20,55.
        QCOMPARE(s->findChild<QLabel *>("LB_TOTALITENS")->text(), QString("R$ 20,55"));
        s->Edit_dataBus()->setDate(hoje().addMonths(-3));
        s->ConsultarClick();
        QCOMPARE(s->dataSet()->recordCount(), 3);
        // With the start moved back three months the old one is listed: 30,55 + 99 = 129,55.
        QCOMPARE(s->LB_TOTAL()->text(), QString("R$ 129,55"));

        s->grid()->setFocus();
        // Ctrl+PageDown steps through the tabs, from the list to the form and then to the build
        // tab, whose grid gets the focus; Ctrl+Tab from there returns to the list.
        tecla(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Cadastro));
        tecla(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), s->abaMontagem());
        QCOMPARE(QApplication::focusWidget(), s->gradeMontagem());
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Consulta));
    }

    // The list printout: every listed row in the list's order, the screen's total text.
    void impressaoLista()
    {
        // B-2 is worth 1234,50 and A-1 10; sorting by TOTAL puts A-1 first in the printout.
        seed();
        requisicao(hoje(), {"1234,5"}, "B-2");
        requisicao(hoje(), {"10"}, "A-1");
        auto s = abre();
        QVERIFY(s);
        s->dataSet()->setIndexFieldNames("TOTAL");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("lista.pdf");
        bool mostrou = false;
        // The interceptor takes the place of the preview dialog and exports the document so its
        // text can be searched.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            mostrou = true;
            QVERIFY(ReportExport::writePdf(doc, pdf).ok);
        });
        tecla(Qt::Key_P, Qt::ControlModifier);
        QVERIFY(mostrou);
        QString erro;
        const QString text = pdfPages(pdf, &erro).join('\n');
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        for (const char *s : {"RELATÓRIO DE REQUISIÇÕES", "Nº REQUIS.", "DATA", "ATIVIDADE", "FORNECEDOR", "RECURSO",
                              "VALOR", "BENEFICIÁRIO", "PREFEITURA MUNICIPAL DE SANTA CLARA DO OESTE", "MERENDA", "D'AVILA", "FUNDEB", "ESCOLA X",
                              "R$ 1.234,50"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The printed total matches the screen's: 1234,50 + 10 = 1244,50.
        QVERIFY(text.contains("TOTAL....") && text.contains("R$ 1.244,50"));
        QVERIFY(text.indexOf("A-1") < text.indexOf("B-2"));

        // A filter matching nothing leaves the list empty, so printing shows a box and no preview.
        s->dataSet()->setFilter("( NUMAUTO = 'NADA' )");
        s->dataSet()->setFiltered(true);
        mostrou = false;
        s->ImprimirClick();
        QVERIFY(!mostrou);
        QCOMPARE(msgs->lastText(), QString::fromUtf8("Não Existe Items para Impressão !"));
    }

    // The sheet: its layout chosen by the municipality's city, its texts, printed from the
    // values on screen before they are saved.
    void folha_data()
    {
        // The coat-of-arms layout is expected only for the exact city "TREMAL"; lower case, a
        // leading space or an empty city take the other layout.
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<bool>("brasao");
        QTest::newRow("TREMAL") << "TREMAL" << true;
        QTest::newRow("tremal") << "tremal" << false;
        QTest::newRow(" TREMAL") << " TREMAL" << false;
        QTest::newRow("empty") << "" << false;
    }
    void folha()
    {
        QFETCH(QString, cidade);
        QFETCH(bool, brasao);
        // 40 × 80 pixels, a 1:2 ratio that shows whether the picture keeps its proportions.
        QImage emblema(40, 80, QImage::Format_RGB32); // upright: 1 wide, 2 tall
        emblema.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        emblema.save(&buf, "PNG");
        // The city picks the layout and the PNG is stored as EMPRESA's FOTO.
        seed("100000", "'N'", cidade, png);
        const qint64 cd = requisicao(hoje(), {"10"});
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->dataSet()->locate("CDAUTORIZACAO", cd));
        tecla(Qt::Key_F5);
        // The number changed only on screen must appear on the sheet.
        s->dataSet()->setValue("NUMAUTO", "N-99");
        s->gradeItens()->setFocus();
        s->gradeItens()->setCurrentIndex(s->gradeItens()->model()->index(0, 0));
        // Three Returns walk the first item's quantity, description and unit; the fourth, on
        // TOTAL, opens a new row.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return); // a new row
        // 3 × 2,50 = 7,50 typed but not saved; the sheet's total is 10 + 7,50 = 17,50.
        item("3", QString::fromUtf8("cimento ção"), "2,50"); // not saved, the cell still typed

        QTemporaryDir dir;
        const QString pdf = dir.filePath("folha.pdf");
        std::vector<ReportItem> imagens;
        std::vector<ReportItem> todos;
        // Keeps every item of page 0 so the picture's rectangle and the page's horizontal extent
        // can be checked.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            QVERIFY(ReportExport::writePdf(doc, pdf).ok);
            for (const ReportItem &it : doc.items(0)) {
                todos.push_back(it);
                if (it.kind == ReportItem::Image)
                    imagens.push_back(it);
            }
        });
        tecla(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(imagens.size(), size_t(1));
        const QRectF r = imagens.front().rect;
        if (brasao)
            QCOMPARE(qRound(r.height() * 10), qRound(r.width() * 20)); // its own proportions
        else
            QVERIFY(r.width() > r.height()); // stretched over the banner's place
        // Leftmost and rightmost edges of all printed items, in the report's units; expected 5,0
        // and 205,0 after rounding to one decimal.
        double esquerda = 1e9, direita = 0;
        for (const ReportItem &it : todos) {
            esquerda = std::min(esquerda, it.rect.left());
            direita = std::max(direita, it.rect.right());
        }
        QCOMPARE(qRound(esquerda * 10), 50);
        QCOMPARE(qRound(direita * 10), 2050);
        QString erro;
        const QString text = pdfPages(pdf, &erro).join('\n');
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // A long name of the municipality wraps instead of losing its end.
        for (const char *s : {"PREFEITURA MUNICIPAL", "CLARA DO OESTE", "REQUISIÇÃO DE", "COMPRAS", "Nº:", "N-99", "Data:",
                              "Fornecedor:", "D'AVILA", "Endereço:", "RUA A, 1", "Cidade:", "UBERABA", "UF:", "MG",
                              "Atenção de:", "Para:", "ESCOLA X",
                              "Pela presente, autorizamos fornecer nas condições indicadas, as mercadorias abaixo relacionadas.",
                              "QUANT.", "DESCRIMINAÇÃO", "UNITÁRIO", "TOTAL", "CIMENTO ÇÃO", "R$ 7,50",
                              "TOTAL GERAL:", "R$ 17,50", "ATENCIOSAMENTE", "__________________________________________",
                              "Tarvo"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // Beside each other on one line only in the coat of arms heading.
        QCOMPARE(text.contains(QRegularExpression("Secretaria Municipal de +SAUDE")), brasao);
        // The secretariat line is printed in both layouts; only its position beside the sector
        // name differs.
        QVERIFY(text.contains("Secretaria Municipal de"));
    }

    // No requisition, no sheet; no picture, no picture printed.
    void folhaSemDados()
    {
        // A "TREMAL" city but no picture stored, so FOTO is NULL.
        seed("100000", "'N'", "TREMAL");
        auto s = abre();
        QVERIFY(s);
        int mostrou = 0;
        std::vector<ReportItem> imagens;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            ++mostrou;
            for (const ReportItem &it : doc.items(0))
                if (it.kind == ReportItem::Image)
                    imagens.push_back(it);
        });
        // Nothing is listed yet, so the sheet is refused with a box.
        s->ImprimirFolhaClick();
        QCOMPARE(mostrou, 0);
        QCOMPARE(msgs->lastText(), QString::fromUtf8("Não Existe Dados para Impressão !"));
        // Listed only after ConsultarClick; the sheet then prints once, with no image item.
        requisicao(hoje(), {"1"});
        s->ConsultarClick();
        s->ImprimirFolhaClick();
        QCOMPARE(mostrou, 1);
        QVERIFY(imagens.empty());
    }
};

// Creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TestRequisicao)
#include "tst_requisicao.moc"
