/*
 * Tests the three pie-chart screens (spending by secretariat, by activity, by group), all built on
 * TFrmGrafico: novaTela picks the subclass, abre shows it, and preenche fills the search fields by
 * keyboard as a user would. init seeds three secretariats, one group, three activities and three
 * 2025 entries for a user of secretariat 1. The tests check captions and controls, the keyboard
 * path to Buscar, the messages for missing or unmatched input, saving the image through a hook,
 * and printing through a preview interceptor. Hooks set by a test are cleared in cleanup or
 * cleanupTestCase, so they do not reach the next test.
 */
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/GraficoPizza.h"
#include "reports/UGrafAtividade.h"
#include "reports/UGrafGrupo.h"
#include "reports/UGrafSecretaria.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QChart>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPushButton>
#include <QtTest>

// Lets QTest data columns carry the chart type.
Q_DECLARE_METATYPE(TipoGrafico)

namespace {

// Expected message texts, compared in full.
const QString kSemDatas = QString::fromUtf8("Entre com as datas!");
const QString kSemDatasSetor = QString::fromUtf8("Entre com as datas e a secretaria!");
const QString kNada = QString::fromUtf8("Não existe resultados para esta busca!");

// Grupo breaks out to the final return, which also serves any value the switch does not list.
std::unique_ptr<TFrmGrafico> novaTela(TipoGrafico tipo, Db *db)
{
    switch (tipo) {
    case TipoGrafico::Secretaria:
        return std::make_unique<TFrmGrafSecretaria>(db);
    case TipoGrafico::Atividade:
        return std::make_unique<TFrmGrafAtividade>(db);
    case TipoGrafico::Grupo:
        break;
    }
    return std::make_unique<TFrmGrafGrupo>(db);
}

// Only items drawn in the pie, each as name=formatted total, e.g. "SAUDE=100,00".
QStringList nomesNaPizza(const TFrmGrafico &s)
{
    QStringList out;
    for (const auto &it : s.grafico()->itens())
        if (it.naPizza())
            out << it.nome + QLatin1Char('=') + it.total.toPlainText();
    return out;
}

} // namespace

class TestUGrafico : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<ScriptedMessages> msgs;

    std::unique_ptr<TFrmGrafico> abre(TipoGrafico tipo)
    {
        auto s = novaTela(tipo, &t->db());
        s->resize(1100, 700);
        s->show();
        QApplication::setActiveWindow(s.get());
        // QVERIFY returns from the function it fails in, so it is wrapped in a void lambda; a
        // failure is recorded and abre still returns the screen.
        [&] { QVERIFY(QTest::qWaitForWindowActive(s.get())); }();
        return s;
    }
    static void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    static void digita(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

    // Types the dates and, on the charts that ask for one, picks the secretariat whose
    // name starts with the given letter; each with Enter, as a user does.
    void preenche(TFrmGrafico &s, const QString &inicio, const QString &fim, const QString &letraSetor)
    {
        // Start date first, Enter to the end date, then to the secretariat box where there is one.
        QTRY_COMPARE(QApplication::focusWidget(), s.EDIT_dtinicio());
        digita(inicio);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s.EDIT_dtfinal());
        digita(fim);
        tecla(Qt::Key_Return);
        // Null on the secretariat chart, which has no secretariat field.
        if (s.lkp_setor()) {
            QCOMPARE(QApplication::focusWidget(), s.lkp_setor());
            // An empty letter presses Enter with no secretariat picked, for the missing-input
            // cases.
            if (!letraSetor.isEmpty())
                digita(letraSetor);
            tecla(Qt::Key_Return);
        }
        // Ends on Buscar, so the caller's next Enter runs the search.
        QCOMPARE(QApplication::focusWidget(), s.bt_buscar());
    }

private slots:
    void initTestCase()
    {
        // Reports whether exactly one row matches; with the seed data, "E" matches only EDUCACAO.
        DbLookupDialog::setRunHook([](DbLookupDialog &d) { return d.matchCount() == 1; });
    }
    void cleanupTestCase() { DbLookupDialog::setRunHook({}); }

    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        // SAUDE spends 100.00 on 1 January; EDUCACAO spends 250.50 on AULAS (group ENSINO) on 31
        // December and 49.50 on PASSEIOS (no group) on 30 June, 300.00 in all; the entries sit at
        // both ends of the year to test the range limits.
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'OBRAS');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (1, 2, 'ENSINO');"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, CDSETOR, NOME, CDGRUPO) VALUES (10, 1, 'VACINAS', NULL);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, CDSETOR, NOME, CDGRUPO) VALUES (20, 2, 'AULAS', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, CDSETOR, NOME, CDGRUPO) VALUES (21, 2, 'PASSEIOS', NULL);"
                      "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, DATA, VALOR) "
                      "VALUES (1, 1, 10, '2025-01-01', 100.00);"
                      "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, DATA, VALOR) "
                      "VALUES (2, 2, 20, '2025-12-31', 250.50);"
                      "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, DATA, VALOR) "
                      "VALUES (3, 2, 21, '2025-06-30', 49.50)");
        shell = std::make_unique<FakeShell>(t->db());
        // A user of the health secretariat: the charts must not be bound to it.
        gCodSetor = 1;
        gNomeSetor = "SAUDE";
    }
    void cleanup()
    {
        // Clears the save hook that saveImage installs.
        TFrmGrafico::setSalvarHook({});
        shell.reset();
        msgs.reset();
        t.reset();
    }

    void captionsAndControls_data()
    {
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("secretariat") << TipoGrafico::Secretaria << "TFrmGrafSecretaria"
                                     << "GRAFICO DE GASTOS POR SECRETARIA" << "Gastos por Secretaria";
        QTest::newRow("activity") << TipoGrafico::Atividade << "TFrmGrafAtividade"
                                  << "GRAFICO DE GASTOS POR ATIVIDADE" << "Gastos por Atividade";
        QTest::newRow("group") << TipoGrafico::Grupo << "TFrmGrafGrupo" << "GRAFICO DE GASTOS POR GRUPO"
                               << "Gastos por Grupo";
    }
    void captionsAndControls()
    {
        QFETCH(TipoGrafico, tipo);
        QFETCH(QString, classe);
        QFETCH(QString, caption);
        QFETCH(QString, titulo);
        auto s = abre(tipo);
        QCOMPARE(s->screenClass(), classe);
        QCOMPARE(s->windowTitle(), caption);
        QCOMPARE(s->grafico()->chart()->title(), titulo);
        // The chart title is drawn larger than the application font.
        QVERIFY(s->grafico()->chart()->titleFont().pointSize() > QApplication::font().pointSize());
        QCOMPARE(s->findChild<QGroupBox *>()->title(), QString("BUSCA"));
        QStringList rotulos;
        for (QLabel *l : s->findChildren<QLabel *>())
            rotulos << l->text();
        QStringList esperados{"DATA INICIAL", "DATA FINAL"};
        // Only the two screens that have a secretariat field carry its label.
        if (tipo != TipoGrafico::Secretaria)
            esperados << "SECRETARIA";
        QCOMPARE(rotulos, esperados);
        QCOMPARE(s->bt_buscar()->text(), QString("Buscar"));
        QVERIFY(s->EDIT_dtinicio()->isEmpty() && s->EDIT_dtfinal()->isEmpty());
        QCOMPARE(s->lkp_setor() != nullptr, tipo != TipoGrafico::Secretaria);
        // A fresh screen has no chart and its save button is disabled.
        QVERIFY(s->grafico()->vazio());
        QVERIFY(!s->bt_salvar()->isEnabled());
    }

    // In the main window's area the new window first gives the focus to the screen itself.
    void openingInTheWindowAreaFocusesTheStartDate()
    {
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        // addSubWindow makes the area the owner of the screen, so it is not deleted here.
        auto *s = new TFrmGrafAtividade(&t->db());
        area.addSubWindow(s)->showMaximized();
        QTRY_COMPARE(QApplication::focusWidget(), s->EDIT_dtinicio());
        digita("01/01/2025");
        QCOMPARE(s->EDIT_dtinicio()->text(), QString("01/01/2025"));
    }

    // The secretariat list holds every secretariat by name, not the session's only.
    void secretariatListHoldsEverySecretariat()
    {
        auto s = abre(TipoGrafico::Atividade);
        // The secretariat list is looked up by its dataset name.
        ClientDataSet *setores = s->lista("TB_SETOR");
        QVERIFY(setores && setores->isOpen());
        QStringList nomes;
        for (setores->first(); !setores->eof(); setores->next())
            nomes << setores->value("NOME").toString();
        // Sorted by name and holding all three, though the session belongs to SAUDE.
        QCOMPARE(nomes, (QStringList{"EDUCACAO", "OBRAS", "SAUDE"}));
        s->close();
        // Closing the screen closes its list.
        QVERIFY(!setores->isOpen());
    }

    // Dates typed, Enter to the next field and Enter on Buscar: the chart is drawn.
    void keyboardSearchDrawsTheChart_data()
    {
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<QStringList>("fatias");
        // EDUCACAO's 300,00 is 250,50 plus 49,50.
        QTest::newRow("secretariat") << TipoGrafico::Secretaria
                                     << QStringList{"EDUCACAO=300,00", "SAUDE=100,00"};
        // Picked by a user of another secretariat.
        QTest::newRow("activity") << TipoGrafico::Atividade << QStringList{"AULAS=250,50", "PASSEIOS=49,50"};
        // PASSEIOS has no group, so only ENSINO's 250,50 appears.
        QTest::newRow("group") << TipoGrafico::Grupo << QStringList{"ENSINO=250,50"};
    }
    void keyboardSearchDrawsTheChart()
    {
        QFETCH(TipoGrafico, tipo);
        QFETCH(QStringList, fatias);
        auto s = abre(tipo);
        // Shorthand dates; the check below shows "010125" read as 1 January 2025.
        preenche(*s, "010125", "31/12/25", "E");
        tecla(Qt::Key_Return);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->EDIT_dtinicio()->date(), QDate(2025, 1, 1));
        QCOMPARE(nomesNaPizza(*s), fatias);
        // One slice per item shown in the pie.
        QCOMPARE(s->grafico()->serie()->count(), fatias.size());
        QVERIFY(s->bt_salvar()->isEnabled());
    }

    void missingInputs_data()
    {
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("secretariat, no dates") << TipoGrafico::Secretaria << "" << "" << "" << kSemDatas;
        QTest::newRow("secretariat, no start") << TipoGrafico::Secretaria << "" << "31/12/2025" << "" << kSemDatas;
        QTest::newRow("secretariat, no end") << TipoGrafico::Secretaria << "01/01/2025" << "" << "" << kSemDatas;
        // Both charts with a secretariat field get the same three cases and the longer message.
        for (auto [tipo, nome] : {std::pair{TipoGrafico::Atividade, "activity"}, std::pair{TipoGrafico::Grupo, "group"}}) {
            QTest::addRow("%s, no start", nome) << tipo << "" << "31/12/2025" << "E" << kSemDatasSetor;
            QTest::addRow("%s, no end", nome) << tipo << "01/01/2025" << "" << "E" << kSemDatasSetor;
            QTest::addRow("%s, no secretariat", nome) << tipo << "01/01/2025" << "31/12/2025" << "" << kSemDatasSetor;
        }
    }
    void missingInputs()
    {
        QFETCH(TipoGrafico, tipo);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, setor);
        QFETCH(QString, mensagem);
        auto s = abre(tipo);
        preenche(*s, inicio, fim, setor);
        tecla(Qt::Key_Return);
        QCOMPARE(msgs->count(), 1);
        // One information box with only Ok; the focus then returns to the start date and the chart
        // stays empty.
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs->shown()[0].buttons, int(Msg::Ok));
        QCOMPARE(msgs->lastText(), mensagem);
        QCOMPARE(QApplication::focusWidget(), s->EDIT_dtinicio());
        QVERIFY(s->grafico()->vazio());
    }

    // A range without entries says so and leaves the chart empty, not showing the last one.
    void emptyRangeClearsTheChart()
    {
        // The first search draws two slices, so a leftover chart could be detected afterwards.
        auto s = abre(TipoGrafico::Secretaria);
        preenche(*s, "01/01/2025", "31/12/2025", "");
        tecla(Qt::Key_Return);
        QCOMPARE(s->grafico()->serie()->count(), 2);
        s->EDIT_dtinicio()->setFocus();
        s->EDIT_dtinicio()->selectAll();
        // 2 January to 29 June leaves out all three entries (1 January, 30 June, 31 December).
        digita("02/01/2025");
        tecla(Qt::Key_Return);
        s->EDIT_dtfinal()->selectAll();
        digita("29/06/2025");
        // This Enter moves to Buscar and the next one presses it.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        QCOMPARE(msgs->lastText(), kNada);
        QCOMPARE(msgs->shown().last().kind, Msg::Kind::Information);
        QVERIFY(s->grafico()->vazio());
        QCOMPARE(s->grafico()->serie()->count(), 0);
        QVERIFY(!s->bt_salvar()->isEnabled() && !s->bt_imprimir()->isEnabled());
        // The focus stays inside the screen.
        QVERIFY(s->isAncestorOf(QApplication::focusWidget()));
    }

    // Text that is not a date is refused by the edit, and nothing is searched.
    void invalidDateIsRefused()
    {
        auto s = abre(TipoGrafico::Secretaria);
        // The end date is set directly, so only the start date is tested.
        s->EDIT_dtfinal()->setDate(QDate(2025, 12, 31));
        QTRY_COMPARE(QApplication::focusWidget(), s->EDIT_dtinicio());
        // 31 February does not exist, so the edit refuses it.
        digita("31/02/2025");
        // Searched while the text is still being typed (no Enter, no focus change).
        s->bt_buscarClick();
        QCOMPARE(msgs->count(), 1);
        // The message quotes the refused text.
        QVERIFY(msgs->lastText().contains("31/02/2025"));
        QVERIFY(s->grafico()->vazio());
    }

    void saveImage_data()
    {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("with suffix") << "grafico.png" << "grafico.png";
        QTest::newRow("suffix added") << "grafico" << "grafico.png";
        QTest::newRow("cancelled") << "" << "";
        // The folder does not exist, so the write fails and an error is expected.
        QTest::newRow("folder missing") << "falta/grafico.png" << "";
    }
    void saveImage()
    {
        QFETCH(QString, escolhido);
        QFETCH(QString, gravado);
        QTemporaryDir dir;
        QString sugerido;
        // Stands in place of the file dialog: it records the suggested name and returns a path in
        // the temporary folder, or an empty string to cancel.
        TFrmGrafico::setSalvarHook([&](const QString &sugestao) {
            sugerido = sugestao;
            return escolhido.isEmpty() ? QString() : dir.filePath(escolhido);
        });
        auto s = abre(TipoGrafico::Secretaria);
        preenche(*s, "01/01/2025", "31/12/2025", "");
        tecla(Qt::Key_Return);
        // Tab moves on past the print button to the save button, Enter presses it.
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->bt_salvar());
        tecla(Qt::Key_Return);
        // The suggested name starts with the chart title and ends in .png.
        QVERIFY(sugerido.endsWith(".png"));
        QVERIFY(QFileInfo(sugerido).fileName().startsWith("Gastos por Secretaria"));
        if (gravado.isEmpty()) {
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            // Only a file that could not be written is reported.
            QCOMPARE(msgs->count(), escolhido.isEmpty() ? 0 : 1);
            if (!escolhido.isEmpty()) {
                QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Error);
                QVERIFY(msgs->lastText().contains("grafico.png"));
            }
            return;
        }
        QCOMPARE(msgs->count(), 0);
        QImage img(dir.filePath(gravado));
        QVERIFY(!img.isNull());
        // The file holds an image the same size as the chart's own.
        QCOMPARE(img.size(), s->grafico()->imagem().size());
    }

    // The printout holds the page header, the title, what was searched, the pie and the list.
    void printPreviewHoldsChartAndList()
    {
        // The company name becomes the page header; the shell is then rebuilt on the database that
        // now holds it.
        t->execScript("INSERT INTO EMPRESA (CDEMPRESA, NOME) VALUES (1, 'PREFEITURA DE TESTE')");
        shell = std::make_unique<FakeShell>(t->db());
        int paginas = 0;
        QStringList textos;
        QSizeF imagem;
        // Records the page count, the texts of page 0 and the size of any image drawn there.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &d) {
            paginas = d.pageCount();
            textos = d.texts(0);
            for (const ReportItem &it : d.items(0))
                if (it.kind == ReportItem::Image && !it.image.isNull())
                    imagem = it.rect.size();
        });
        auto s = abre(TipoGrafico::Atividade);
        preenche(*s, "01/01/2025", "31/12/2025", "E");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->bt_imprimir());
        tecla(Qt::Key_Return);
        ReportPreviewDialog::setInterceptor({});
        QCOMPARE(paginas, 1);
        QVERIFY(imagem.width() > 150 && imagem.height() > 50);
        // Shares of the 300,00 total: 250,50 is 83,5% and 49,50 is 16,5%.
        for (const char *texto : {"PREFEITURA DE TESTE", "Gastos por Atividade", "EDUCACAO", "01/01/2025 a 31/12/2025",
                                  "AULAS", "R$ 250,50", "83,5%", "PASSEIOS", "R$ 49,50", "16,5%", "TOTAL", "R$ 300,00"})
            QVERIFY2(textos.contains(texto), texto);
        // AULAS is listed above PASSEIOS.
        QVERIFY(textos.indexOf("AULAS") < textos.indexOf("PASSEIOS"));
        // The focus is back on the print button after the preview.
        QCOMPARE(QApplication::focusWidget(), s->bt_imprimir());
    }

    // Closing gives a master user the secretariat chooser back.
    void closingShowsTheChooserAgain()
    {
        // Only a master user gets the chooser, which the shell hides while the chart is open.
        gUsuarioMaster = true;
        auto s = abre(TipoGrafico::Grupo);
        QTRY_VERIFY(!shell->chooserVisible);
        s->close();
        QVERIFY(shell->chooserVisible);
    }
};

QTEST_MAIN(TestUGrafico)
#include "tst_ugrafico.moc"
