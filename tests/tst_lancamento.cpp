/*
 * Qt Test suite that drives the entries screen TFrmCadLancamento against a fresh TestDb per test.
 * init builds the database, the message recorder and the session globals; tests seed rows with
 * seed and entrada, open the screen with abre and then type through the focused widget with F4
 * (new), F5 (edit) and F7 (save). The cases cover the monthly activity limit, including
 * LimiteAtividade::grava on two connections in two threads, the list and its totals, required
 * fields, the grid's right-click menu, a write refused after a concurrent delete, quick-add
 * buttons and printing to PDF through an intercepted preview. cleanup releases the shell before
 * the database and clears the static hooks, so no test sees another's runner or interceptor.
 */
#include "data/CadastroRapido.h"
#include "data/MenuContexto.h"
#include "data/U_Biblioteca.h"
#include "movements/LimiteAtividade.h"
#include "movements/UCadLancamento.h"
#include "movements/UImpLancamento.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/Errors.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

namespace {

// Expected text of the warning shown when a save is refused; it is built once, during static
// initialisation, before any test runs.
const QString kIntegridade = Biblioteca::mensagemIntegridade();

// Parses Brazilian-formatted money ("1.234,50"); the optional is dereferenced unchecked, so only
// literals known to parse belong here.
Money reais(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

// Each test gets a new database, a new message recorder and session values sector 1 and user 7,
// matching the seeded user ANA.
class TestLancamento : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Collects the messages the screen raises; tests read them through count, lastText and shown
    // instead of seeing dialogs.
    std::unique_ptr<ScriptedMessages> msgs;
    // Built in seed, after the rows exist, on the same database as the screen.
    std::unique_ptr<FakeShell> shell;

    // limite becomes MERENDA's GASTOTOT, with an empty string turned into SQL NULL; usa is pasted
    // into the script as it stands, so callers pass a quoted literal such as "'S'" or the word
    // NULL. Activities 1 and 2 belong to sector 1, activity 3 to sector 2.
    void seed(const QString &limite, const char *usa)
    {
        t->execScript(QStringLiteral(
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
            "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (7, 'ANA', 1, 'ANA', 'X');"
            "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (1, 'MERENDA', 1, %1);"
            "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (2, 'LIMPEZA', 1, 100);"
            "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (3, 'OBRA', 2, 100);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'D''AVILA', 1);"
            "INSERT INTO RECURSO (CDRECURSO, NOME, CDSETOR) VALUES (1, 'FUNDEB', 1);"
            "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, %2)")
                          .arg(limite.isEmpty() ? QStringLiteral("NULL") : limite,
                               QString::fromLatin1(usa)));
        shell = std::make_unique<FakeShell>(t->db());
    }
    // A stored entry (the code from the entries' procedure).
    qint64 entrada(const QDate &data, const char *valor, int atividade = 1, int setor = 1)
    {
        // The code comes from the database procedure, so rows seeded here and rows saved by the
        // screen share one numbering.
        const qint64 cd = t->db().procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
        // DTSALDO is the first day of the entry's month: 2024-02-29 gives 2024-02-01. VALOR goes
        // in as Money's SQL text, so cents survive.
        t->db().exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR, CDATIVIDADE, DTSALDO, DESCRICAO) "
                                    "VALUES (:C, :S, :D, :V, :A, :M, 'X')"),
                     {{"C", cd}, {"S", setor}, {"D", data}, {"V", Money::parse(QString::fromLatin1(valor))->toSqlText()}, {"A", atividade},
                      {"M", QDate(data.year(), data.month(), 1)}});
        return cd;
    }
    // Returns nullptr when the window never becomes active; callers QVERIFY the result, since
    // every key is sent to the focused widget and needs an active window.
    std::unique_ptr<TFrmCadLancamento> abre()
    {
        auto s = std::make_unique<TFrmCadLancamento>(&t->db());
        s->resize(1100, 700);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            return nullptr;
        return s;
    }
    // Types an entry through the screen's own fields and saves it with F7.
    void lanca(TFrmCadLancamento &s, const QDate &data, const QString &valor, int atividade)
    {
        // F4 opens a new record; the fields are then filled on the data set directly, and F7 runs
        // the screen's own save, limit check included.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        ClientDataSet *ds = s.dataSet();
        ds->setValue("DATA", data);
        ds->setValue("DESCRICAO", "ITEM");
        ds->setValue("CDATIVIDADE", atividade);
        ds->fieldByName("VALOR")->setValue(QVariant::fromValue(*Money::parse(valor)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    }
    // Reads one value through the test connection, outside the screen's data set.
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    int contaEntradas() { return db("SELECT COUNT(*) FROM LANCAMENTO").toInt(); }

private slots:
    // A new TestDb per test keeps the rows of one case from being counted in the next.
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
    }
    void cleanup()
    {
        // The shell was built on t's database, so it is released first; the static hooks are
        // cleared at the end so a hook left by one test cannot run in the next.
        shell.reset();
        msgs.reset();
        t.reset();
        ReportPreviewDialog::setInterceptor({});
        CadastroRapido::setRunner({});
    }

    // The monthly limit as the screen applies it: remainder = (limit - spent) - value + 1.00.
    void limiteMensal_data()
    {
        QTest::addColumn<QString>("usa");
        QTest::addColumn<QString>("limite");
        // Values of entries stored beforehand on the same day, for MERENDA in sector 1.
        QTest::addColumn<QStringList>("outras"); // other entries of the activity this month
        QTest::addColumn<QString>("valor");
        // When not empty, the excess expected in the refusal message, in screen format.
        QTest::addColumn<QString>("excesso");    // empty: saved
        QTest::newRow("at the margin") << "'S'" << "100" << QStringList{"60"} << "41,00" << "";
        QTest::newRow("one cent past") << "'S'" << "100" << QStringList{"60"} << "41,01" << "0,01";
        QTest::newRow("no limit, 1.00") << "'S'" << "0" << QStringList{} << "1,00" << "";
        QTest::newRow("no limit, 1.01") << "'S'" << "0" << QStringList{} << "1,01" << "0,01";
        QTest::newRow("empty limit") << "'S'" << "" << QStringList{} << "1,50" << "0,50";
        QTest::newRow("500 after 300") << "'S'" << "500" << QStringList{"300"} << "201,00" << "";
        QTest::newRow("500 after 501") << "'S'" << "500" << QStringList{"300", "201"} << "0,01" << "0,01";
        QTest::newRow("lower-case s") << "'s'" << "100" << QStringList{"60"} << "9999,00" << "";
        QTest::newRow("N") << "'N'" << "100" << QStringList{"60"} << "9999,00" << "";
        QTest::newRow("empty switch") << "NULL" << "100" << QStringList{"60"} << "9999,00" << "";
    }
    void limiteMensal()
    {
        QFETCH(QString, usa);
        QFETCH(QString, limite);
        QFETCH(QStringList, outras);
        QFETCH(QString, valor);
        QFETCH(QString, excesso);
        // The switch column holds an SQL literal, passed straight to seed.
        seed(limite, usa.toLatin1().constData());
        const QDate dia(2024, 3, 15);
        for (const QString &v : outras)
            entrada(dia, v.toLatin1().constData());
        // What must not count: another activity, month and secretariat.
        entrada(dia, "500", 2);
        entrada(QDate(2024, 4, 1), "500");
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (9, 'X', 2, 0)");
        // Activity 1 in March, but under sector 2, with a fixed code and no DTSALDO.
        t->db().exec("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR, CDATIVIDADE) VALUES (900, 2, '2024-03-10', 500, 1)");
        // Counted after all seeding, so success means exactly one more row.
        const int antes = contaEntradas();
        auto s = abre();
        QVERIFY(s);
        lanca(*s, dia, valor, 1);
        if (excesso.isEmpty()) {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(contaEntradas(), antes + 1);
            // After a save the data set leaves editing; after a refusal it stays in editing so the
            // entry can be corrected.
            QVERIFY(!s->dataSet()->isEditing());
        } else {
            // The parts of the message are joined by a carriage return, and the excess uses a
            // comma for the decimal.
            QCOMPARE(msgs->lastText(), QString::fromUtf8("O Limite de gastos mensais para a Atividade [ MERENDA ] foi "
                                                         "ultrapassado em R$ ") + excesso + QString::fromUtf8("\r Lançamento Não efetuado!"));
            QCOMPARE(msgs->shown().last().kind, Msg::Kind::Warning);
            QCOMPARE(contaEntradas(), antes);
            QVERIFY(s->dataSet()->isEditing());
        }
    }

    // First and last days of the month count; re-saving an entry does not count it twice;
    // moving it to another month checks that month and rewrites DTSALDO.
    void limiteAoEditar()
    {
        seed("100", "'S'");
        // February 2024 has 29 days, so the 1st and the 29th are the month's two ends: 30+30+41 =
        // 101, and (100-60)-41+1 = 0.
        entrada(QDate(2024, 2, 1), "30");
        entrada(QDate(2024, 2, 29), "30");
        const qint64 cd = entrada(QDate(2024, 2, 10), "41");
        entrada(QDate(2024, 3, 5), "90");
        auto s = abre();
        QVERIFY(s);
        // A January start date makes the list hold every seeded entry, so locate can find the one
        // to edit.
        s->Edit_dataBus()->setDate(QDate(2024, 1, 1));
        s->ConsultarClick();
        QVERIFY(s->dataSet()->locate("CDLANCAMENTO", cd));
        // 30 + 30 + 41 = 101: exactly the margin, and the entry's own 41 not counted twice.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        // Silence here shows the entry's own stored 41 was left out of the sum; counting it as
        // well would give (100-101)-41+1 = -41.
        QCOMPARE(msgs->count(), 0);
        // To March, where 90 is spent: 41 is over by 30,00.
        QVERIFY(s->dataSet()->locate("CDLANCAMENTO", cd));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        s->dataSet()->setValue("DATA", QDate(2024, 3, 31));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        // March: (100-90)-41+1 = -30, so the excess is 30,00 and the record stays in editing for
        // the next change.
        QVERIFY(msgs->lastText().contains("ultrapassado em R$ 30,00"));
        // With 11: (100-90)-11+1 = 0, so this save goes through.
        s->dataSet()->fieldByName("VALOR")->setValue(QVariant::fromValue(reais("11")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        QVERIFY(!s->dataSet()->isEditing());
        QCOMPARE(db(QStringLiteral("SELECT DTSALDO FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(cd)).toDate(),
                 QDate(2024, 3, 1));
    }

    // Two workstations saving 600.00 each against 1,000.00 at the same moment: the second
    // waits for the first, is checked against its spending and refused.
    void limiteSobConcorrencia()
    {
        seed("1000", "'S'");
        // One request reused by both connections: 600 for activity 1 in May against a limit of
        // 1000.
        LimiteAtividade::Pedido p;
        p.cdAtividade = 1;
        p.data = QDate(2024, 5, 10);
        p.valor = reais("600");
        p.cdSetor = 1;
        // Builds, for one connection, the write that grava runs; it inserts a 600 row through that
        // connection and reports true.
        const auto escreveCom = [&p](Db &db) {
            return [&db, &p] {
                const qint64 cd = db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
                db.exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR, CDATIVIDADE) "
                                       "VALUES (:C, 1, :D, 600, 1)"),
                        {{"C", cd}, {"D", p.data}});
                return true;
            };
        };
        std::atomic<bool> primeiroTravou{false};
        LimiteAtividade::Resultado r1{}, r2{};
        // The first workstation runs on its own thread and its own connection; its write sets the
        // flag, then sleeps before inserting, while grava is still inside that write.
        std::thread outro([&] {
            auto db2 = t->connectAgain();
            r1 = LimiteAtividade::grava(*db2, true, p, [&, w = escreveCom(*db2)] {
                primeiroTravou = true;
                // Hold the lock while the other workstation tries to save.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                return w();
            });
        });
        // Polling waits until the first thread is inside its write, so the main thread's grava
        // starts while the first one is still running.
        while (!primeiroTravou)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Money resto;
        // resto receives the second request's remainder: (1000-600)-600+1 = -199.
        r2 = LimiteAtividade::grava(t->db(), true, p, escreveCom(t->db()), &resto);
        // Joined before reading r1, which the thread wrote through the capture by reference.
        outro.join();
        QCOMPARE(r1, LimiteAtividade::Resultado::Gravado);
        QCOMPARE(r2, LimiteAtividade::Resultado::Excedido);
        QCOMPARE(resto, reais("-199"));
        // Only the first insert reached the table; the refused write was never run.
        QCOMPARE(db("SELECT SUM(VALOR) FROM LANCAMENTO").value<Money>(), reais("600"));
    }

    // The list takes entries from the start date on; the running totals only after it.
    void listaETotais()
    {
        // Switch 'N' keeps the limit check out of the way of these saves.
        seed("100000", "'N'");
        const QDate inicio(2024, 6, 1);
        entrada(inicio, "10");
        entrada(inicio.addDays(3), "20,55");
        entrada(inicio.addDays(-1), "99");
        // Every entry gets resource 1, so the resource total can be checked along with the
        // activity total.
        t->db().exec("UPDATE LANCAMENTO SET CDRECURSO = 1");
        auto s = abre();
        QVERIFY(s);
        s->Edit_dataBus()->setDate(inicio);
        s->ConsultarClick();
        // The May 31 entry is outside the list; 10 + 20,55 = 30,55.
        QCOMPARE(s->dataSet()->recordCount(), 2);
        QCOMPARE(s->LB_TOTAL()->text(), QString("R$ 30,55"));
        // The total's walk leaves the cursor on the last row, and the grid shows it there.
        QCOMPARE(s->dataSet()->recNo(), 1);
        QTRY_COMPARE(s->grid()->currentIndex().row(), 1);
        // Consultar with an empty date leaves the list as it is.
        s->Edit_dataBus()->setDate(QDate());
        s->ConsultarClick();
        QCOMPARE(s->dataSet()->recordCount(), 2);
        s->Edit_dataBus()->setDate(inicio);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->value("CDUSUARIO").toInt(), 7);
        QCOMPARE(s->dataSet()->value("DATA").toDate(), QDate::currentDate());
        auto *ativ = s->findChild<DbLookupCombo *>("Lkp_atividade");
        auto *rec = s->findChild<DbLookupCombo *>("Lkp_recurso");
        ativ->setValue(1);
        // Emitting closeUp(true) stands in for picking an item in the combo, which fills the
        // activity name and both running totals.
        emit ativ->closeUp(true);
        rec->setValue(1);
        emit rec->closeUp(true);
        QCOMPARE(s->findChild<QLabel *>("Lb_atividade")->text(), QString("MERENDA"));
        // Only the June 4 entry counts: the June 1 entry falls on the start date itself, and the
        // running totals count only days after it.
        QCOMPARE(s->findChild<QLabel *>("LB_ATIVIDADETot")->text(), QString("R$ 20,55"));
        QCOMPARE(s->findChild<QLabel *>("LB_RECURSOTot")->text(), QString("R$ 20,55"));
        QCOMPARE(s->GBox_Totais()->title(), QString("DATA INICIAL - 01/06/2024"));
        // After F8 the activity total label is empty again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(s->findChild<QLabel *>("LB_ATIVIDADETot")->text().isEmpty());
    }

    // Missing required fields: one message, the focus on DATA, nothing written.
    void camposObrigatorios()
    {
        seed("100", "'N'");
        auto s = abre();
        QVERIFY(s);
        // F4 fills DATA with today, and description and value are set here, so the field left
        // blank is the activity.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        s->dataSet()->setValue("DESCRICAO", "X");
        s->dataSet()->fieldByName("VALOR")->setValue(QVariant::fromValue(reais("5")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        QCOMPARE(msgs->lastText(), QString::fromUtf8("Peencha os campos! (Data, Valor, Descrição  ou Atividade)"));
        // The focus goes to the date field even though the date is filled.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit_data"));
        QCOMPARE(contaEntradas(), 0);
    }

    // The right-click menu: enabling as it opens, then marking and unmarking.
    void empenhado()
    {
        seed("100", "'N'");
        auto s = abre();
        QVERIFY(s);
        // With no entries listed, prepara leaves every action but separators disabled.
        QMenu *m = s->menuGrid()->prepara();
        for (QAction *a : m->actions())
            QVERIFY(a->isSeparator() || !a->isEnabled());
        // Dated today, the entry shows up in the list after Consultar.
        const qint64 cd = entrada(QDate::currentDate(), "5");
        s->ConsultarClick();
        m = s->menuGrid()->prepara();
        QVERIFY(m->findChild<QAction *>("MarcarEmpenhado")->isEnabled());
        QVERIFY(!m->findChild<QAction *>("DesmarcarEmpenhado")->isEnabled());
        QVERIFY(s->menuGrid()->executa("MarcarEmpenhado"));
        QCOMPARE(db(QStringLiteral("SELECT EMPENHADO FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(cd)).toString(), QString("S"));
        // Marking an entry that is already marked returns false.
        QVERIFY(!s->menuGrid()->executa("MarcarEmpenhado"));
        QVERIFY(s->menuGrid()->executa("DesmarcarEmpenhado"));
        QCOMPARE(db(QStringLiteral("SELECT EMPENHADO FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(cd)).toString(), QString("N"));
    }

    // A refused write (the entry deleted by another workstation meanwhile): the warning,
    // nothing half-written, the screen back to browsing.
    void escritaRecusada()
    {
        seed("100", "'N'");
        const qint64 cd = entrada(QDate::currentDate(), "5");
        auto s = abre();
        QVERIFY(s);
        QVERIFY(s->dataSet()->locate("CDLANCAMENTO", cd));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        // The row is deleted through a second connection while the screen holds it in editing.
        t->connectAgain()->exec(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = %1").arg(cd));
        s->dataSet()->setValue("DESCRICAO", "OUTRA");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        QCOMPARE(msgs->lastText(), kIntegridade);
        QVERIFY(!s->dataSet()->isEditing());
        // Zero rows: the failed save did not insert the entry again.
        QCOMPARE(contaEntradas(), 0);
    }

    // The quick-add buttons reach the dialogs and reload the matching list.
    void cadastroRapidoRecarregaLista()
    {
        seed("100", "'N'");
        auto s = abre();
        QVERIFY(s);
        int codigo = 1;
        // The runner replaces the quick-add dialog: it checks the requested kind and inserts
        // suppliers 2, 3 and so on, after the seeded supplier 1.
        CadastroRapido::setRunner([this, &codigo](CadastroRapido::Tipo tipo, QWidget *) {
            QCOMPARE(tipo, CadastroRapido::Tipo::Fornecedor);
            t->db().exec("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (:C, 'NOVO', 1)", {{"C", ++codigo}});
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QTest::mouseClick(s->findChild<QPushButton *>("BtnF"), Qt::LeftButton);
        QCOMPARE(s->lista("tb_fornecedor")->recordCount(), 2);
        // From the keyboard: Insert in the supplier picker.
        s->findChild<DbLookupCombo *>("Lkp_fornecedor")->setFocus();
        // Insert in the supplier picker runs the same quick-add as BtnF, and the list grows to
        // three.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(s->lista("tb_fornecedor")->recordCount(), 3);
        QVERIFY(s->dataSet()->isEditing());
    }

    // The printout: exactly the listed rows in the list's order, the quantity cell before
    // the description, the screen's total text.
    void impressao()
    {
        seed("100000", "'N'");
        const QDate d(2024, 7, 1);
        entrada(d, "1234,5");
        entrada(d.addDays(1), "10");
        entrada(d.addDays(2), "7");
        // The 10 row gets quantity 3, a supplier and a description with accents and a doubled
        // quote, which SQL stores as a single apostrophe.
        t->db().exec("UPDATE LANCAMENTO SET QUANT = 3, DESCRICAO = 'CAFÉ D''ÁVILA', CDFORNECEDOR = 1 WHERE VALOR = 10");
        t->db().exec("UPDATE LANCAMENTO SET DESCRICAO = 'FORA' WHERE VALOR = 7");
        auto s = abre();
        QVERIFY(s);
        s->Edit_dataBus()->setDate(d);
        s->ConsultarClick();
        // The filter drops FORA from the grid; sorting by VALOR puts 10,00 before 1.234,50.
        s->dataSet()->setFilter("( DESCRICAO <> 'FORA' )");
        s->dataSet()->setFiltered(true);
        s->dataSet()->setIndexFieldNames("VALOR");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("lanc.pdf");
        bool mostrou = false;
        // Instead of a preview window, the interceptor writes the document to a PDF for the checks
        // below.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            mostrou = true;
            QVERIFY(ReportExport::writePdf(doc, pdf).ok);
        });
        s->ImprimirClick();
        QVERIFY(mostrou);
        QString erro;
        const QStringList pages = pdfPages(pdf, &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const QString text = pages.join('\n');
        QVERIFY(text.contains(QString::fromUtf8("RELATÓRIO DE LANÇAMENTOS")));
        // 1.251,50 = 1.234,50 + 10,00 + 7,00: the printout repeats the total the screen computed
        // at Consultar, before the filter removed the 7,00 row.
        QVERIFY(text.contains("TOTAL....") && text.contains("R$ 1.251,50"));
        QVERIFY(!text.contains("FORA"));
        const int cafe = text.indexOf(QString::fromUtf8("CAFÉ D'ÁVILA"));
        // The 1.234,50 row keeps the description X given by entrada.
        const int xis = text.indexOf(QRegularExpression("\\bX\\b"));
        QVERIFY(cafe > 0 && xis > 0 && cafe < xis); // 10,00 sorts before 1.234,50
        QVERIFY(text.contains(QRegularExpression(QString::fromUtf8("3\\s+CAFÉ D'ÁVILA"))));
        QVERIFY(text.contains("R$ 1.234,50"));

        // An empty list is refused.
        s->dataSet()->setFilter("( DESCRICAO = 'NADA' )");
        mostrou = false;
        s->ImprimirClick();
        QVERIFY(!mostrou);
        QCOMPARE(msgs->lastText(), QString::fromUtf8("Não Existe Items para Impressão !"));
    }
};

QTEST_MAIN(TestLancamento)
#include "tst_lancamento.moc"
