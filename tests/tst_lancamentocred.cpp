/*
 * Qt Test suite for the supplier credit screen TFrmCadLancamentoCred, run against a fresh TestDb
 * per test. init seeds two sectors, user 7 and three suppliers, the third one in sector 2, then
 * builds the shell. Tests type through the focused field with tecla and digita, pick suppliers
 * through a DbLookupDialog run hook, and then check the rows in LANCAMENTOCREDITO and
 * SALDOFORNECEDOR, the list's totals and colours, the R button and printing through an intercepted
 * preview written to PDF. cleanup releases the shell before the database and clears the static
 * hooks.
 */
#include "data/CadastroRapido.h"
#include "movements/UCadLancamentoCred.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exact warning the screen gives when date, value or supplier is missing.
const QString kObrigatorio = QStringLiteral("Peencha os campos! ((Data, Valor ou Fornecedor))");

} // namespace

class TestLancamentoCred : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FakeShell> shell;

    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    int contaCreditos() { return db(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTOCREDITO")).toInt(); }

    // A stored credit (the code from the credits' procedure).
    qint64 credito(const QDate &data, const char *valor, int fornecedor = 1, int setor = 1)
    {
        // Seeded credits take their code from the credits' procedure; user 7 and the description
        // PARCELA are fixed, and DTSALDO is the first day of the date's month.
        const qint64 cd = t->db().procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED"));
        t->db().exec(QStringLiteral("INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, DATA, DTSALDO, VALOR, "
                                    "DESCRICAO, CDFORNECEDOR) VALUES (:C, :S, 7, :D, :M, :V, 'PARCELA', :F)"),
                     {{"C", cd}, {"S", setor}, {"D", data}, {"M", QDate(data.year(), data.month(), 1)},
                      {"V", Money::parse(QString::fromLatin1(valor))->toSqlText()}, {"F", fornecedor}});
        return cd;
    }
    // Returns nullptr if the window never becomes active, because every typed key goes to the
    // focused widget.
    std::unique_ptr<TFrmCadLancamentoCred> abre()
    {
        auto s = std::make_unique<TFrmCadLancamentoCred>(&t->db());
        s->resize(1100, 700);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            return nullptr;
        return s;
    }
    // Takes an int so both Qt::Key values and plain key codes can be passed.
    static void tecla(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
    // Types into the focused field, replacing what it shows, then Enter to the next one.
    static void digita(const QString &texto)
    {
        QWidget *w = QApplication::focusWidget();
        // Ctrl+A then Backspace empties the field first; with empty text the field stays empty, as
        // in the missing-field cases.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        if (!texto.isEmpty())
            QTest::keyClicks(w, texto);
        tecla(Qt::Key_Return);
    }
    // F4, then the fields in their order: DATA, FORNECEDOR (picked in its dialog when a
    // code is given), VALOR and OBS; F7 saves.
    void lanca(const QString &data, int fornecedor, const QString &valor, const QString &obs = {})
    {
        tecla(Qt::Key_F4);
        digita(data);
        // Code 0 skips the pick, leaving the supplier empty for the "no supplier" case.
        if (fornecedor) {
            // When typing opens the supplier dialog, the hook clears its search and selects the
            // given code; the hook is removed right after so no later dialog is answered by it.
            DbLookupDialog::setRunHook([fornecedor](DbLookupDialog &d) {
                d.setSearchText(QString());
                return d.selectKey(fornecedor);
            });
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
            DbLookupDialog::setRunHook({});
        }
        // Leaves the supplier field whether or not one was picked, so the next text always lands
        // in VALOR.
        tecla(Qt::Key_Return);
        digita(valor);
        digita(obs);
        tecla(Qt::Key_F7);
    }

private slots:
    // All cases share the same seed; supplier 3 belongs to sector 2 so the list can be seen to
    // leave it out.
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
        t->execScript(QStringLiteral(
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
            "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (7, 'ANA', 1, 'ANA', 'X');"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ACME LTDA', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'BETA SA', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'OUTRA SECRETARIA', 2)"));
        shell = std::make_unique<FakeShell>(t->db());
    }
    void cleanup()
    {
        shell.reset();
        msgs.reset();
        t.reset();
        ReportPreviewDialog::setInterceptor({});
        CadastroRapido::setRunner({});
        // The lookup hook is cleared here too, in case a failed check stopped lanca before its own
        // reset.
        DbLookupDialog::setRunHook({});
    }

    // The screen as it opens: the two tabs, the edit panel's frame, the list's columns.
    void aberturaETextos()
    {
        auto s = abre();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QString::fromUtf8("Manutenção de Lançamentos de Crédito"));
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Consulta));
        QCOMPARE(s->pageControl()->tabText(TFrmCadastro::Consulta), QString("Consultar"));
        QCOMPARE(s->pageControl()->tabText(TFrmCadastro::Cadastro), QString::fromUtf8("Lançar"));
        QCOMPARE(s->findChild<QPushButton *>("txtCadastro")->text(), QString("Cadastro"));
        QCOMPARE(qobject_cast<QGroupBox *>(s->painelDados())->title(),
                 QString::fromUtf8("Lançamentos  de Crédito Fornecedor"));
        // The start date opens on the first day of the current month.
        QCOMPARE(s->Edit_dataBus()->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        QStringList titulos;
        for (const GridColumn &c : s->grid()->dataModel()->columns())
            titulos << c.title;
        QCOMPARE(titulos, (QStringList{"DATA *", "FORNECEDOR", "VALOR *", "OBS", QString::fromUtf8("USUÁRIO")}));
        QCOMPARE(s->Lkp_fornecedor()->dialogCaption(), QString("ESCOLHA O FORNECEDOR"));
        // The edit panel stays disabled while browsing.
        QVERIFY(!s->painelDados()->isEnabled());
    }

    // The balance month follows the date on every save.
    void mesDoSaldo()
    {
        auto s = abre();
        QVERIFY(s);
        // 31/03/2007 gives DTSALDO 2007-03-01, and 250,75 is stored as 25075 cents.
        lanca("31/03/2007", 1, "250,75", "PRIMEIRA PARCELA");
        QCOMPARE(msgs->count(), 0);
        QVERIFY(!s->dataSet()->isEditing());
        QCOMPARE(contaCreditos(), 1);
        const qint64 cd = db("SELECT CDLANCAMENTO FROM LANCAMENTOCREDITO").toLongLong();
        QCOMPARE(db("SELECT DTSALDO FROM LANCAMENTOCREDITO").toDate(), QDate(2007, 3, 1));
        QCOMPARE(db("SELECT VALOR FROM LANCAMENTOCREDITO").value<Money>(), Money::fromCents(25075));
        QCOMPARE(db("SELECT CDFORNECEDOR FROM LANCAMENTOCREDITO").toInt(), 1);
        QCOMPARE(db("SELECT CDUSUARIO FROM LANCAMENTOCREDITO").toInt(), 7);
        QCOMPARE(db("SELECT DESCRICAO FROM LANCAMENTOCREDITO").toString(), QString("PRIMEIRA PARCELA"));

        QVERIFY(s->dataSet()->locate("CDLANCAMENTO", cd));
        tecla(Qt::Key_F5);
        // F5 puts the focus on the date field, so digita replaces the date.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit_data"));
        digita("02/04/2007");
        tecla(Qt::Key_F7);
        QVERIFY(!s->dataSet()->isEditing());
        QCOMPARE(db("SELECT DTSALDO FROM LANCAMENTOCREDITO").toDate(), QDate(2007, 4, 1));
        // And the supplier's balance moved with it.
        QCOMPARE(db("SELECT COUNT(*) FROM SALDOFORNECEDOR WHERE DTSALDO = '2007-03-01'").toInt(), 0);
        QCOMPARE(db("SELECT TOTCREDITO FROM SALDOFORNECEDOR WHERE DTSALDO = '2007-04-01'").value<Money>(),
                 Money::fromCents(25075));
    }

    // What a save needs: a date, a value (0,00 and reversals count) and a supplier; the
    // remark may stay empty.
    void camposObrigatorios_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("fornecedor");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("grava");
        // An empty date string leaves the date field blank.
        QTest::newRow("no date") << "" << 1 << "10,00" << false;
        QTest::newRow("no value") << "10/05/2024" << 1 << "" << false;
        QTest::newRow("no supplier") << "10/05/2024" << 0 << "10,00" << false;
        // Zero and negative values are accepted; only an empty value is refused.
        QTest::newRow("zero") << "10/05/2024" << 1 << "0,00" << true;
        QTest::newRow("reversal") << "10/05/2024" << 2 << "-35,10" << true;
    }
    void camposObrigatorios()
    {
        QFETCH(QString, data);
        QFETCH(int, fornecedor);
        QFETCH(QString, valor);
        QFETCH(bool, grava);
        auto s = abre();
        QVERIFY(s);
        lanca(data, fornecedor, valor);
        if (grava) {
            QVERIFY2(msgs->count() == 0, qPrintable(msgs->lastText()));
            QCOMPARE(contaCreditos(), 1);
            QCOMPARE(db("SELECT VALOR FROM LANCAMENTOCREDITO").value<Money>(), *Money::parse(valor));
            // With no remark typed, DESCRICAO is stored as NULL.
            QVERIFY(db("SELECT DESCRICAO FROM LANCAMENTOCREDITO").isNull());
        } else {
            QCOMPARE(msgs->lastText(), kObrigatorio);
            // Whichever field is missing, the focus returns to the date and the record stays in
            // editing.
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit_data"));
            QVERIFY(s->dataSet()->isEditing());
            QCOMPARE(contaCreditos(), 0);
        }
    }

    // The list from the start date on, of this secretariat only, its total in cents with
    // reversals taken off; reversals in red.
    void listaETotal()
    {
        const QDate inicio(2024, 6, 1);
        credito(inicio, "1000,10");
        // The May 31 credit and sector 2's 77 fall outside the list, leaving 1000,10 - 0,15 =
        // 999,95.
        const qint64 estorno = credito(inicio.addDays(3), "-0,15", 2);
        credito(inicio.addDays(-1), "99");
        credito(inicio.addDays(5), "77", 3, 2);
        auto s = abre();
        QVERIFY(s);
        s->Edit_dataBus()->setDate(inicio);
        QTest::mouseClick(s->button("Consultar"), Qt::LeftButton);
        QCOMPARE(s->dataSet()->recordCount(), 2);
        QCOMPARE(s->LB_TOTAL()->text(), QString("R$ 999,95"));
        // locate moves the cursor to the reversal, so recNo gives its row in the model.
        QVERIFY(s->dataSet()->locate("CDLANCAMENTO", estorno));
        DataSetModel *m = s->grid()->dataModel();
        const int valor = s->grid()->columnOf("VALOR");
        QCOMPARE(m->data(m->index(s->dataSet()->recNo(), valor), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(m->data(m->index(s->dataSet()->recNo(), valor), Qt::DisplayRole).toString(), QString("-0,15"));
        QCOMPARE(m->data(m->index(s->dataSet()->recNo(), s->grid()->columnOf("fornecedor")), Qt::DisplayRole).toString(),
                 QString("BETA SA"));
        // The row that is not the reversal is chosen by index, and it has no foreground colour at
        // all.
        QVERIFY(!m->data(m->index(s->dataSet()->recNo() == 0 ? 1 : 0, valor), Qt::ForegroundRole).isValid());

        // Consultar with an empty start date leaves the list as it is.
        s->Edit_dataBus()->setDate(QDate());
        s->ConsultarClick();
        QCOMPARE(s->dataSet()->recordCount(), 2);
        // A list that adds up below zero shows its total in red.
        s->Edit_dataBus()->setDate(inicio.addDays(2));
        s->ConsultarClick();
        QCOMPARE(s->LB_TOTAL()->text(), QString("R$ -0,15"));
        QVERIFY(s->LB_TOTAL()->styleSheet().contains("red"));
    }

    // "R" adds a resource and reads the supplier list again.
    void botaoRecurso()
    {
        auto s = abre();
        QVERIFY(s);
        QVector<CadastroRapido::Tipo> chamadas;
        // The runner inserts supplier 9 although it is called for Recurso, so the count of 3
        // checks that the supplier list was read again.
        CadastroRapido::setRunner([this, &chamadas](CadastroRapido::Tipo tipo, QWidget *) {
            chamadas << tipo;
            t->db().exec("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (9, 'NOVO', 1)");
        });
        // R is disabled while browsing and enabled once F4 opens a new record.
        QVERIFY(!s->BtnR()->isEnabled());
        tecla(Qt::Key_F4);
        QVERIFY(s->BtnR()->isEnabled());
        QTest::mouseClick(s->BtnR(), Qt::LeftButton);
        QCOMPARE(chamadas, QVector<CadastroRapido::Tipo>{CadastroRapido::Tipo::Recurso});
        QCOMPARE(s->lista("tb_FORNECEDOR")->recordCount(), 3);
        QVERIFY(s->dataSet()->isEditing());
        // After the quick-add the focus stays inside the screen.
        QVERIFY(s->isAncestorOf(QApplication::focusWidget()));
    }

    // Imprimir prints exactly the credits listed, in the list's order, with its total.
    void impressao()
    {
        const QDate d(2024, 7, 1);
        credito(d, "1234,5");
        credito(d.addDays(1), "-10", 2);
        credito(d.addDays(2), "7");
        auto s = abre();
        QVERIFY(s);
        s->Edit_dataBus()->setDate(d);
        s->ConsultarClick();
        // The filter drops the 7,00 credit; calculaTotal then recomputes the total over the
        // filtered rows: 1.234,50 - 10,00 = 1.224,50.
        s->dataSet()->setFilter("( VALOR <> 7 )");
        s->dataSet()->setFiltered(true);
        s->calculaTotal();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("cred.pdf");
        bool mostrou = false;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            mostrou = true;
            QVERIFY(ReportExport::writePdf(doc, pdf).ok);
        });
        QTest::mouseClick(s->button("Imprimir"), Qt::LeftButton);
        QVERIFY(mostrou);
        QString erro;
        const QString text = pdfPages(pdf, &erro).join('\n');
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY(text.contains(QString::fromUtf8("RELATÓRIO DE CRÉDITOS A FORNECEDORES")));
        // ACME, the July 1 credit, comes before BETA's July 2 reversal, following the list's
        // order.
        const int acme = text.indexOf("ACME LTDA");
        const int beta = text.indexOf("BETA SA");
        QVERIFY(acme > 0 && beta > acme);
        QVERIFY(text.contains("R$ 1.234,50") && text.contains("R$ -10,00"));
        QVERIFY(!text.contains("R$ 7,00"));
        QVERIFY(text.contains(QRegularExpression("TOTAL\\.\\.\\.\\.\\s+R\\$ 1\\.224,50")));

        // The data set is still filtered, so no row has value 1 and printing is refused.
        s->dataSet()->setFilter("( VALOR = 1 )");
        mostrou = false;
        s->ImprimirClick();
        QVERIFY(!mostrou);
        QCOMPARE(msgs->lastText(), QString::fromUtf8("Não Existe Items para Impressão !"));
    }
};

QTEST_MAIN(TestLancamentoCred)
#include "tst_lancamentocred.moc"
