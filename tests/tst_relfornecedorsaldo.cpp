#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/report/PlainRowSource.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/UImpCreditofornecedor.h"
#include "reports/UImpsaldofornecedor.h"
#include "reports/URelFornecedorSaldo.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kEntreCom = QStringLiteral("Entre com as datas e o Fornecedor!");
const QString kSemItens = QString::fromUtf8("Não há itens para impressão!");

// Supplier 11 (ACME) of secretariat 1 has movements in February, March, May and July of
// 2007 (none in April or June); 12 (BETA) of the same secretariat and 21 of secretariat 2
// have movements in the same months that must never show for 11.
const char *const kMovimentos =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
    "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN) VALUES (7, 'ANA', 1, 'ANA');"
    "INSERT INTO EMPRESA (CDEMPRESA, NOME) VALUES (1, 'PREFEITURA DE SANTA CLARA');"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (11, 'ACME LTDA', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (12, 'BETA SA', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (13, 'SEM MOVIMENTO', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (21, 'ACME OBRAS', 2);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (1, 1, 11, '2007-02-10', '2007-02-01', 1000.00);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (2, 1, 11, '2007-03-01', '2007-03-01', 200.50);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (3, 1, 11, '2007-03-31', '2007-03-01', 99.50);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (4, 1, 11, '2007-05-20', '2007-05-01', 40.00);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (5, 1, 11, '2007-07-02', '2007-07-01', 5.00);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (6, 1, 12, '2007-04-15', '2007-04-01', 333.00);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR) VALUES (7, 2, 21, '2007-04-15', '2007-04-01', 444.00);"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (1, 1, 7, 11, '2007-02-28', '2007-02-01', 100.00, 'FEVEREIRO');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (2, 1, 7, 11, '2007-03-31', '2007-03-01', 500.00, 'FIM DE MARCO');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (3, 1, 7, 11, '2007-03-02', '2007-03-01', 250.00, 'INICIO DE MARCO');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (4, 1, 7, 11, '2007-05-31', '2007-05-01', -20.00, 'ESTORNO');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (5, 1, 7, 11, '2007-06-01', '2007-06-01', 1.00, 'JUNHO');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (6, 1, 7, 12, '2007-04-10', '2007-04-01', 30.00, 'DA BETA');"
    "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) VALUES (7, 2, 7, 21, '2007-04-10', '2007-04-01', 40.00, 'DE OBRAS')";

} // namespace

class TestRelFornecedorSaldo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FakeShell> shell;

    std::unique_ptr<TFrmRelFornecedorSaldo> abre()
    {
        auto s = std::make_unique<TFrmRelFornecedorSaldo>(&t->db());
        s->resize(1000, 650);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            return nullptr;
        return s;
    }
    static void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    // From the supplier picker: a letter opens its dialog, where the supplier is chosen;
    // then the two dates, each followed by Enter, and Enter on "&Consultar".
    static void consulta(TFrmRelFornecedorSaldo &s, int fornecedor, const QString &inicio, const QString &fim)
    {
        s.edit_fornecedor()->setFocus();
        if (fornecedor) {
            DbLookupDialog::setRunHook([fornecedor](DbLookupDialog &d) {
                d.setSearchText(QString());
                return d.selectKey(fornecedor);
            });
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
            DbLookupDialog::setRunHook({});
        }
        tecla(Qt::Key_Return);
        for (const QString &texto : {inicio, fim}) {
            tecla(Qt::Key_A, Qt::ControlModifier);
            tecla(Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), texto);
            tecla(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), s.button("Consultar"));
        tecla(Qt::Key_Return);
    }
    // The month lines as "mes debit credit balance", money in cents.
    static QStringList linhas(ClientDataSet &ds)
    {
        QStringList out;
        ds.forEachRow([&](int phys) {
            auto cents = [&](const char *f) {
                return QString::number(ds.valueAt(phys, ds.fieldIndex(QLatin1String(f))).value<Money>().cents());
            };
            out << ds.displayTextAt(phys, ds.fieldIndex("mes")) + ' ' + cents("TOTDEBITO") + ' ' + cents("TOTCREDITO")
                       + ' ' + cents("SALDOATUAL");
        });
        return out;
    }
    static QStringList pagamentos(ClientDataSet &ds)
    {
        QStringList out;
        ds.forEachRow([&](int phys) { out << ds.displayTextAt(phys, ds.fieldIndex("DESCRICAO")); });
        return out;
    }
    QString imprime(const std::function<void()> &acao)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("rel.pdf");
        bool mostrou = false;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            mostrou = true;
            ReportExport::writePdf(doc, pdf);
        });
        acao();
        ReportPreviewDialog::setInterceptor({});
        if (!mostrou)
            return {};
        QString erro;
        const QString text = pdfPages(pdf, &erro).join('\n');
        return erro.isEmpty() ? text : QStringLiteral("pdftotext: ") + erro;
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
        t->execScript(QString::fromUtf8(kMovimentos));
        shell = std::make_unique<FakeShell>(t->db());
    }
    void cleanup()
    {
        shell.reset();
        msgs.reset();
        t.reset();
        ReportPreviewDialog::setInterceptor({});
        DbLookupDialog::setRunHook({});
    }

    // Only months count: 15/03 to 10/05 is March to May whatever the days; a month without
    // movement has no line; the payments are those stamped with the months, of this
    // supplier and secretariat only.
    void mesesDoPeriodo()
    {
        auto s = abre();
        QVERIFY(s);
        consulta(*s, 11, "15/03/2007", "10/05/2007");
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(linhas(*s->qry_relgeral1()), (QStringList{QString::fromUtf8("Março 2007 30000 75000 45000"),
                                                           "Maio 2007 4000 -2000 51000"}));
        QCOMPARE(pagamentos(*s->TB_CREDITO()), (QStringList{"INICIO DE MARCO", "FIM DE MARCO", "ESTORNO"}));
        QCOMPARE(s->Lb_saldoPagar()->text(), QString("R$ 510,00"));
        // The grid shows the month by name and the amounts as currency, reversals in red.
        DataSetModel *m = s->gridSaldo()->dataModel();
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("           MES"));
        QCOMPARE(m->data(m->index(1, 2), Qt::DisplayRole).toString(), QString("R$ -20,00"));
        QCOMPARE(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!m->data(m->index(1, 1), Qt::ForegroundRole).isValid());
    }

    // SALDO A PAGAR: the end month's balance, or the latest earlier month's; empty when the
    // supplier has none up to the end month; a start after the end empties both lists only.
    void saldoAPagar_data()
    {
        QTest::addColumn<int>("fornecedor");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("meses");
        QTest::addColumn<int>("pagamentos");
        QTest::addColumn<QString>("saldo");
        QTest::newRow("end month with a line") << 11 << "01/02/2007" << "31/07/2007" << 5 << 5 << "R$ 514,00";
        QTest::newRow("end month without a line") << 11 << "01/02/2007" << "30/04/2007" << 2 << 3 << "R$ 450,00";
        QTest::newRow("a payment makes a line") << 11 << "01/06/2007" << "30/06/2007" << 1 << 1 << "R$ 509,00";
        QTest::newRow("nothing up to the end month") << 11 << "01/01/2006" << "31/01/2007" << 0 << 0 << "";
        QTest::newRow("supplier without movement") << 13 << "01/01/2007" << "31/12/2007" << 0 << 0 << "";
        QTest::newRow("start after end") << 11 << "01/07/2007" << "31/03/2007" << 0 << 0 << "R$ 450,00";
    }
    void saldoAPagar()
    {
        QFETCH(int, fornecedor);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(int, meses);
        QFETCH(int, pagamentos);
        QFETCH(QString, saldo);
        auto s = abre();
        QVERIFY(s);
        s->Lb_saldoPagar()->setText("antes");
        consulta(*s, fornecedor, inicio, fim);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->qry_relgeral1()->recordCount(), meses);
        QCOMPARE(s->TB_CREDITO()->recordCount(), pagamentos);
        QCOMPARE(s->Lb_saldoPagar()->text(), saldo);
    }

    // Missing input and empty lists are told, in information boxes with one Yes button.
    void mensagens()
    {
        auto s = abre();
        QVERIFY(s);
        QTest::mouseClick(s->button("Imprimir"), Qt::LeftButton);
        QCOMPARE(msgs->lastText(), kSemItens);
        QCOMPARE(msgs->shown().last().kind, Msg::Kind::Information);
        QCOMPARE(msgs->shown().last().buttons, int(Msg::Yes));
        s->mostraAba(TFrmRelFornecedorSaldo::Analitico);
        QTest::mouseClick(s->button("wwNavButton2"), Qt::LeftButton);
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->lastText(), kSemItens);
        s->mostraAba(TFrmRelFornecedorSaldo::Sintetico);

        consulta(*s, 0, "01/01/2007", "31/12/2007");
        QCOMPARE(msgs->lastText(), kEntreCom);
        QCOMPARE(msgs->shown().last().buttons, int(Msg::Yes));
        QVERIFY(!s->qry_relgeral1()->isOpen());
        consulta(*s, 11, "", "31/12/2007");
        QCOMPARE(msgs->count(), 4);
        QCOMPARE(msgs->lastText(), kEntreCom);
        consulta(*s, 11, "01/01/2007", "");
        QCOMPARE(msgs->count(), 5);
        QVERIFY(!s->qry_relgeral1()->isOpen());

        // A supplier with nothing in the range: the lists come out empty and neither prints.
        consulta(*s, 11, "01/01/2006", "31/12/2006");
        QCOMPARE(msgs->count(), 5);
        s->ImprimirClick();
        s->wwNavButton2Click();
        QCOMPARE(msgs->count(), 7);
        QCOMPARE(msgs->lastText(), kSemItens);
    }

    // Chosen, then deleted by another workstation before Consultar: empty lists, no error.
    void fornecedorExcluido()
    {
        auto s = abre();
        QVERIFY(s);
        DbLookupDialog::setRunHook([](DbLookupDialog &d) { return d.selectKey(13); });
        s->edit_fornecedor()->setFocus();
        QTest::keyClicks(s->edit_fornecedor(), "S");
        DbLookupDialog::setRunHook({});
        QCOMPARE(s->edit_fornecedor()->text(), QString("SEM MOVIMENTO"));
        t->connectAgain()->exec("DELETE FROM FORNECEDOR WHERE CDFORNECEDOR = 13");
        s->edit_datain()->setDate(QDate(2007, 1, 1));
        s->edit_datafin()->setDate(QDate(2007, 12, 31));
        s->ConsultarClick();
        QCOMPARE(msgs->count(), 0);
        QVERIFY(s->qry_relgeral1()->isOpen() && s->qry_relgeral1()->isEmpty());
        QVERIFY(s->TB_CREDITO()->isOpen() && s->TB_CREDITO()->isEmpty());
        QVERIFY(s->Lb_saldoPagar()->text().isEmpty());
    }

    // The captions above the tabs switch tabs and the title bar; so do Ctrl+PgDn/PgUp.
    void abas()
    {
        auto s = abre();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QString::fromUtf8("Relatório de Saldo Fornecedor"));
        QCOMPARE(s->pageControl()->tabText(0), QString::fromUtf8("Relatório Sintetico"));
        QCOMPARE(s->pageControl()->tabText(1), QString::fromUtf8("Relatório Analitico"));
        auto *pagamentos = s->findChild<QPushButton *>("txtPagamentos");
        QCOMPARE(pagamentos->text(), QString::fromUtf8("Relatório Pagamentos"));
        QCOMPARE(s->findChild<QPushButton *>("txtSaldo")->text(), QString::fromUtf8("Relatório Saldo"));
        QTest::mouseClick(pagamentos, Qt::LeftButton);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmRelFornecedorSaldo::Analitico));
        QCOMPARE(s->windowTitle(), QString::fromUtf8("Relatório de Pagamentos Fornecedor"));
        tecla(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmRelFornecedorSaldo::Sintetico));
        QCOMPARE(QApplication::focusWidget(), s->edit_fornecedor());
        QCOMPARE(s->edit_fornecedor()->dialogCaption(), QString("ESCOLHA O FORNECEDOR"));
    }

    // Both printouts through the preview, read back from the PDF.
    void impressoes()
    {
        auto s = abre();
        QVERIFY(s);
        consulta(*s, 11, "01/02/2007", "30/06/2007");
        const QString saldo = imprime([&] { QTest::mouseClick(s->button("Imprimir"), Qt::LeftButton); });
        QVERIFY(saldo.contains(QString::fromUtf8("RELATÓRIO DE SALDO FORNECEDOR")));
        QVERIFY(saldo.contains(QRegularExpression("FORNECEDOR\\s+ACME LTDA")));
        QVERIFY(saldo.contains("PREFEITURA DE SANTA CLARA") && saldo.contains("Quantera - Tarvo"));
        QVERIFY(saldo.contains(QRegularExpression("MES\\s+TOT DEBITO\\s+TOT PAGAMENTOS\\s+SALDO ATUAL")));
        QVERIFY(saldo.contains(QRegularExpression(QString::fromUtf8(
            "Fevereiro 2007\\s+R\\$ 1\\.000,00\\s+R\\$ 100,00\\s+R\\$ 900,00\\s+"
            "Março 2007\\s+R\\$ 300,00\\s+R\\$ 750,00\\s+R\\$ 450,00\\s+"
            "Maio 2007\\s+R\\$ 40,00\\s+R\\$ -20,00\\s+R\\$ 510,00"))));
        // The total is the balance at the end month (June: a payment only), not a sum of lines.
        QVERIFY(saldo.contains(QRegularExpression("TOTAL A PAGAR\\s+R\\$ 509,00")));

        s->mostraAba(TFrmRelFornecedorSaldo::Analitico);
        const QString pagos = imprime([&] { QTest::mouseClick(s->button("wwNavButton2"), Qt::LeftButton); });
        QVERIFY(pagos.contains(QString::fromUtf8("RELATÓRIO DE PAGAMENTO FORNECEDOR")));
        QVERIFY(pagos.contains(QRegularExpression("FORNECEDOR\\s+ACME LTDA")));
        QVERIFY(pagos.contains(QRegularExpression(QString::fromUtf8("DATA\\s+DESCRIÇÃO\\s+PAGAMENTO"))));
        QVERIFY(pagos.contains(QRegularExpression(
            "28/02/2007\\s+FEVEREIRO\\s+R\\$ 100,00\\s+02/03/2007\\s+INICIO DE MARCO\\s+R\\$ 250,00\\s+"
            "31/03/2007\\s+FIM DE MARCO\\s+R\\$ 500,00\\s+31/05/2007\\s+ESTORNO\\s+R\\$ -20,00\\s+"
            "01/06/2007\\s+JUNHO\\s+R\\$ 1,00")));
        QVERIFY(!pagos.contains("TOTAL"));
        QVERIFY(!pagos.contains("DA BETA") && !pagos.contains("DE OBRAS"));
        QCOMPARE(msgs->count(), 0);
    }

    // The balance printout with no balance up to the end month prints an empty total.
    void totalAPagarVazio()
    {
        const ReportDefinition def = TFrmImpSaldoFornecedor::definicao("ACME LTDA", QString(), "PREFEITURA");
        QCOMPARE(def.marginsMm, QMarginsF(2, 10, 5, 10));
        PlainRowSource rows;
        rows.append({{"mes", QString::fromUtf8("Março 2007")}, {"TOTDEBITO", "1,00"}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath("vazio.pdf");
        QVERIFY(ReportExport::writePdf(ReportLayout::run(def, rows), pdf).ok);
        QString erro;
        const QStringList pages = pdfPages(pdf, &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const QStringList lines = pages.join('\n').split('\n');
        const auto total = std::find_if(lines.cbegin(), lines.cend(),
                                        [](const QString &l) { return l.contains("TOTAL A PAGAR"); });
        QVERIFY(total != lines.cend());
        QCOMPARE(total->trimmed(), QString("TOTAL A PAGAR"));
    }
};

QTEST_MAIN(TestRelFornecedorSaldo)
#include "tst_relfornecedorsaldo.moc"
