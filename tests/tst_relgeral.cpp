#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/URelGeral.h"
#include "reports/URelGeral_GRUPO.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/RelGeralFixture.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Codes of the listed entries, in the list's order.
QList<int> codigos(const ClientDataSet &ds)
{
    QList<int> out;
    if (!ds.isOpen())
        return out;
    const int cd = ds.fieldIndex("CDLANCAMENTO");
    ds.forEachRow([&](int p) { out << int(ds.valueAt(p, cd).toLongLong()); });
    return out;
}

// Text of a field of the listed entry with that code.
QString campo(const ClientDataSet &ds, int codigo, const QString &field)
{
    const int cd = ds.fieldIndex("CDLANCAMENTO");
    const int f = ds.fieldIndex(field);
    QString out = QStringLiteral("<missing>");
    ds.forEachRow([&](int p) {
        if (ds.valueAt(p, cd).toLongLong() == codigo)
            out = ds.displayTextAt(p, f);
    });
    return out;
}

QStringList titulos(const DbGrid *grid)
{
    QStringList out;
    for (const GridColumn &c : grid->dataModel()->columns())
        out << c.field + QLatin1Char('=') + c.title;
    return out;
}

} // namespace

class TestRelGeral : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<ScriptedMessages> msgs;

    std::unique_ptr<TFrmRelGeral> abre(bool porGrupo)
    {
        std::unique_ptr<TFrmRelGeral> s;
        if (porGrupo)
            s = std::make_unique<TFrmRelGeral_GRUPO>(&t->db());
        else
            s = std::make_unique<TFrmRelGeral>(&t->db());
        s->resize(1200, 700);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    static QWidget *foco() { return QApplication::focusWidget(); }
    static void tecla(QWidget *screen, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = foco();
        QTest::keyClick(target ? target : screen, Qt::Key(key), mods);
    }
    // Types a date into the focused field and leaves it with Enter.
    static void digitaData(QWidget *screen, const QString &text)
    {
        QTest::keyClicks(foco(), text);
        tecla(screen, Qt::Key_Return);
    }
    // The pickers' dialog picks the row with this code.
    static void escolhe(DbLookupCombo *p, int code)
    {
        if (code == 0) {
            p->clearValue();
            return;
        }
        p->setValue(code);
        QVERIFY2(!p->text().isEmpty(), qPrintable(p->objectName()));
    }
    static void datas(TFrmRelGeral &s, const QDate &ini, const QDate &fim)
    {
        s.dataInicio()->setDate(ini);
        s.dataFim()->setDate(fim);
    }

private slots:
    void init()
    {
        resetSession();
        gCodSetor = 1;
        t = std::make_unique<TestDb>();
        RelGeralFixture::seed(*t);
        shell = std::make_unique<FakeShell>(t->db());
        msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        DbLookupDialog::setRunHook({});
        ReportPreviewDialog::setInterceptor({});
        msgs.reset();
        shell.reset();
        t.reset();
    }

    // The points in which the group screen differs, as each screen shows them.
    void screensShowTheirOwnSetup_data()
    {
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("segundo");
        QTest::addColumn<int>("aba");
        QTest::addColumn<QString>("todos");
        QTest::addColumn<QStringList>("geral");
        QTest::addColumn<QStringList>("benef");
        QTest::newRow("activity")
            << false << QString("Relatório e Consulta de Atividades e Recursos") << QString("edit_atividade")
            << 0 << QString("TODOS BENEFICIÁRIOS")
            << QStringList{"DATA=DATA", "ATIVIDADE=ATIVIDADE", "QUANT=QUANT", "DESCRICAO=DESCRIÇÃO",
                           "FORNECEDOR=FORNECEDOR", "VALOR=VALOR", "BENEFICIARIO=BENEFICIÁRIO",
                           "RECURSO=RECURSO", "EMPENHADO=EMPENHADO", "OBS=AUTORIZAÇÃO", "USUARIO=USUARIO"}
            << QStringList{"DATA=DATA", "BENEFICIARIO=BENEFICIÁRIO", "ATIVIDADE=ATIVIDADE", "QUANT=QUANT",
                           "DESCRICAO=DESCRIÇÃO", "VALOR=VALOR", "RECURSO=RECURSO",
                           "FORNECEDOR=FORNECEDOR", "EMPENHADO=EMPENHADO", "OBS=AUTORIZAÇÃO",
                           "USUARIO=USUARIO"};
        QTest::newRow("group")
            << true << QString("Relatório e Consulta de Grupos e Recursos") << QString("edit_GRUPO") << 1
            << QString("TODOS OS BENEFICIÁRIOS")
            << QStringList{"DATA=DATA", "GRUPO=GRUPO", "FORNECEDOR=FORNECEDOR", "QUANT=QUANT",
                           "DESCRICAO=DESCRIÇÃO", "VALOR=VALOR", "BENEFICIARIO=BENEFICIÁRIO",
                           "RECURSO=RECURSO", "EMPENHADO=EMPENHADO", "OBS=AUTORIZAÇÃO", "USUARIO=USUÁRIO"}
            << QStringList{"DATA=DATA", "BENEFICIARIO=BENEFICIÁRIO", "GRUPO=GRUPO", "QUANT=QUANT",
                           "DESCRICAO=DESCRIÇÃO", "VALOR=VALOR", "RECURSO=RECURSO",
                           "FORNECEDOR=FORNECEDOR", "EMPENHADO=EMPENHADO", "OBS=AUTORIZAÇÃO",
                           "USUARIO=USUARIO"};
    }
    void screensShowTheirOwnSetup()
    {
        QFETCH(bool, porGrupo);
        QFETCH(QString, caption);
        QFETCH(QString, segundo);
        QFETCH(int, aba);
        QFETCH(QString, todos);
        QFETCH(QStringList, geral);
        QFETCH(QStringList, benef);
        auto s = abre(porGrupo);
        QCOMPARE(s->windowTitle(), caption);
        QCOMPARE(s->pickerSegundo()->objectName(), segundo);
        QCOMPARE(s->pageControl()->currentIndex(), aba);
        QCOMPARE(s->pageControl()->tabText(0), QString("Relatório Geral"));
        QCOMPARE(s->pageControl()->tabText(1), QString("Relatório Beneficiários"));
        QCOMPARE(s->todos()->text(), todos);
        QCOMPARE(titulos(s->gridGeral()), geral);
        QCOMPARE(titulos(s->gridBenef()), benef);
        QVERIFY(!s->gridGeral()->horizontalHeader()->sectionsClickable());
        QCOMPARE(s->empenho()->count(), 3);
        QCOMPARE(s->empenho()->itemText(1), QString("NÂO"));
        QCOMPARE(s->empenho()->currentIndex(), -1);
        QVERIFY(!s->empenho()->isEditable());
        QVERIFY(s->dataInicio()->text().isEmpty() && s->dataFim()->text().isEmpty());
        QCOMPARE(s->findChild<QLabel *>("TitleGeral")->text(), QString("Relatório de Lançamentos"));
        QCOMPARE(s->findChild<QLabel *>("TitleBenef")->text(), QString("Relatório por Beneficiários"));
        for (const char *b : {"Consultar", "Imprimir", "cancelar", "Exportar", "Sair", "bt_consultaB",
                              "Bt_impB", "Bt_cancelaB", "Bt_exportaB", "Bt_sairB"})
            QVERIFY2(s->button(b), b);
        QCOMPARE(s->button("cancelar")->text(), QString("C&ancelar"));
        QCOMPARE(s->button("Exportar")->text(), QString("E&xportar"));
        // The pickers' lists hold the secretariat's rows only, by name.
        QCOMPARE(s->lista("tb_fornecedor")->recordCount(), 2);
        QCOMPARE(s->pickerSegundo()->lookupDataSet()->recordCount(), porGrupo ? 3 : 4);
        QCOMPARE(s->pickerSegundo()->dialogCaption(),
                 porGrupo ? QString("ESCOLHA O GRUPO") : QString("ESCOLHA O ATIVIDADE"));
        QCOMPARE(s->pickerBeneficiario()->dialogCaption(), QString("ESCOLHA O BENEFICIÁRIO"));
        // The captions above the tabs switch them.
        QPushButton *txt = s->findChild<QPushButton *>(aba == 0 ? "txtBenef" : "txtGeral");
        QTest::mouseClick(txt, Qt::LeftButton);
        QCOMPARE(s->pageControl()->currentIndex(), 1 - aba);
        // And so do the keys, the focus following into the page shown.
        tecla(s.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), aba);
        tecla(s.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QTRY_COMPARE(foco(), s->pickerBeneficiario());
        tecla(s.get(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), 0);
        QTRY_COMPARE(foco(), s->pickerRecurso());
    }

    // Rows, order, total and filter text of "Relatório Geral" for each choice.
    void consultarNarrowsTheList_data()
    {
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<int>("empenho");
        QTest::addColumn<int>("recurso");
        QTest::addColumn<int>("segundo"); // activity or group
        QTest::addColumn<int>("fornecedor");
        QTest::addColumn<QList<int>>("esperados");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("filtro");
        const QString nao = QStringLiteral("((EMPENHADO <> 'S' ) or (EMPENHADO is null))");
        QTest::newRow("no choice: both bounds, other secretariats left out")
            << false << -1 << 0 << 0 << 0 << QList<int>{2, 3, 4, 5, 6, 7, 8} << "1.147,75" << "";
        QTest::newRow("TODOS") << false << 2 << 0 << 0 << 0 << QList<int>{2, 3, 4, 5, 6, 7, 8}
                               << "1.147,75" << "";
        QTest::newRow("SIM leaves null out") << false << 0 << 0 << 0 << 0 << QList<int>{2, 5, 7} << "77,25"
                                             << "EMPENHADO = 'S'";
        QTest::newRow("NÂO takes null") << false << 1 << 0 << 0 << 0 << QList<int>{3, 4, 6, 8}
                                        << "1.070,50" << nao;
        QTest::newRow("resource") << false << -1 << 1 << 0 << 0 << QList<int>{2, 3, 7, 8} << "1.157,75"
                                  << "CDRECURSO = 1";
        QTest::newRow("activity") << false << -1 << 0 << 1 << 0 << QList<int>{2, 4, 7} << "127,25"
                                  << "CDATIVIDADE= 1";
        QTest::newRow("supplier") << false << -1 << 0 << 0 << 2 << QList<int>{3, 6, 7} << "57,75"
                                  << "CDFORNECEDOR= 2";
        QTest::newRow("resource, activity and supplier")
            << false << 0 << 1 << 1 << 2 << QList<int>{7} << "7,25"
            << "EMPENHADO = 'S' AND CDRECURSO = 1 AND CDATIVIDADE= 1 AND CDFORNECEDOR= 2";
        QTest::newRow("all three and NÂO: none") << false << 1 << 1 << 1 << 2 << QList<int>{} << "0,00"
                                                 << nao + " AND CDRECURSO = 1 AND CDATIVIDADE= 1 AND CDFORNECEDOR= 2";
        QTest::newRow("group's activities") << true << -1 << 0 << 10 << 0 << QList<int>{2, 3, 4, 7, 8}
                                            << "1.177,75" << "( CDATIVIDADE= 1 OR CDATIVIDADE= 2 )";
        QTest::newRow("group, supplier and resource")
            << true << 2 << 1 << 10 << 1 << QList<int>{2, 8} << "1.100,00"
            << "( CDATIVIDADE= 1 OR CDATIVIDADE= 2 ) AND CDFORNECEDOR= 1 AND CDRECURSO = 1";
        QTest::newRow("group and NÂO") << true << 1 << 0 << 10 << 0 << QList<int>{3, 4, 8} << "1.070,50"
                                       << nao + " AND ( CDATIVIDADE= 1 OR CDATIVIDADE= 2 )";
        QTest::newRow("group without activities") << true << -1 << 0 << 11 << 0 << QList<int>{} << "0,00"
                                                  << "CDATIVIDADE = 0";
        QTest::newRow("group without activities, with others")
            << true << 0 << 1 << 11 << 1 << QList<int>{} << "0,00"
            << "EMPENHADO = 'S' AND CDATIVIDADE = 0 AND CDFORNECEDOR= 1 AND CDRECURSO = 1";
        QTest::newRow("group of a negative entry") << true << 0 << 0 << 12 << 0 << QList<int>{5} << "-30,00"
                                                   << "EMPENHADO = 'S' AND ( CDATIVIDADE= 3 )";
        QTest::newRow("group screen, no choice") << true << -1 << 0 << 0 << 0
                                                 << QList<int>{2, 3, 4, 5, 6, 7, 8} << "1.147,75" << "";
    }
    void consultarNarrowsTheList()
    {
        QFETCH(bool, porGrupo);
        QFETCH(int, empenho);
        QFETCH(int, recurso);
        QFETCH(int, segundo);
        QFETCH(int, fornecedor);
        QFETCH(QList<int>, esperados);
        QFETCH(QString, total);
        QFETCH(QString, filtro);
        auto s = abre(porGrupo);
        s->pageControl()->setCurrentIndex(0);
        datas(*s, QDate(2026, 3, 1), QDate(2026, 3, 31));
        s->empenho()->setCurrentIndex(empenho);
        escolhe(s->pickerRecurso(), recurso);
        escolhe(s->pickerSegundo(), segundo);
        escolhe(s->pickerFornecedor(), fornecedor);
        s->ConsultarClick();
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(codigos(*s->qryRelGeral()), esperados);
        QCOMPARE(s->totalGeral()->text(), total);
        QCOMPARE(s->filtroGeral(), filtro);
        QCOMPARE(s->qryRelGeral()->filter(), filtro);
        // The grid shows the same rows and rests on the last one.
        QCOMPARE(s->gridGeral()->model()->rowCount(), esperados.size());
        if (!esperados.isEmpty())
            QCOMPARE(s->qryRelGeral()->recNo(), esperados.size() - 1);
    }

    // Missing master rows leave names empty and the entry is still listed and summed.
    void namesComeFromTheSecretariatsRows()
    {
        t->execScript("UPDATE GRUPOATIV SET NOME = 'GRUPO A DE ATIVIDADES DE SAUDE BASICA E OUTRAS' WHERE CDGRUPO = 10");
        auto s = abre(true);
        datas(*s, QDate(2026, 3, 1), QDate(2026, 3, 31));
        s->ConsultarClick();
        const ClientDataSet &ds = *s->qryRelGeral();
        QCOMPARE(campo(ds, 2, "ATIVIDADE"), QString("ATIV UM"));
        QCOMPARE(campo(ds, 2, "FORNECEDOR"), QString("FORN A"));
        QCOMPARE(campo(ds, 2, "RECURSO"), QString("REC X"));
        QCOMPARE(campo(ds, 2, "BENEFICIARIO"), QString("JOSE DA SILVA"));
        QCOMPARE(campo(ds, 2, "USUARIO"), QString("ADMIN"));
        // The group's name as a text of 40 on the general list, of 20 on the beneficiaries'.
        QCOMPARE(campo(ds, 2, "GRUPO"), QString("GRUPO A DE ATIVIDADES DE SAUDE BASICA E "));
        s->todos()->setChecked(true);
        s->dataInicioB()->setDate(QDate(2026, 3, 1));
        s->dataFimB()->setDate(QDate(2026, 3, 31));
        s->bt_consultaBClick();
        QCOMPARE(campo(*s->qryRelBenef(), 2, "GRUPO"), QString("GRUPO A DE ATIVIDADE"));
        QCOMPARE(campo(*s->qryRelBenef(), 2, "BENEFICIARIO"), QString("JOSE DA SILVA"));
        QCOMPARE(campo(ds, 2, "CDGRUPO"), QString("10"));
        QCOMPARE(campo(ds, 2, "OBS"), QString("AUT 1/2026"));
        QCOMPARE(campo(ds, 2, "VALOR"), QString("R$ 100,00"));
        QCOMPARE(campo(ds, 2, "DATA"), QString("01/03/2026"));
        // A user of another secretariat is named all the same.
        QCOMPARE(campo(ds, 3, "USUARIO"), QString("MARIA"));
        QCOMPARE(campo(ds, 4, "BENEFICIARIO"), QString());
        QCOMPARE(campo(ds, 4, "EMPENHADO"), QString());
        QCOMPARE(campo(ds, 5, "FORNECEDOR"), QString());
        QCOMPARE(campo(ds, 5, "RECURSO"), QString());
        QCOMPARE(campo(ds, 5, "VALOR"), QString("R$ -30,00"));
        QCOMPARE(campo(ds, 6, "GRUPO"), QString());
        QCOMPARE(campo(ds, 6, "VALOR"), QString("R$ 0,00"));
        // The check-box column: checked for S only.
        const int col = s->gridGeral()->columnOf("EMPENHADO");
        const QAbstractItemModel *m = s->gridGeral()->model();
        QCOMPARE(m->index(0, col).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, col).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m->index(2, col).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void startAfterEndListsNothing()
    {
        auto s = abre(false);
        datas(*s, QDate(2026, 3, 31), QDate(2026, 3, 1));
        s->ConsultarClick();
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->qryRelGeral()->recordCount(), 0);
        QCOMPARE(s->totalGeral()->text(), QString("0,00"));
    }

    // The whole consultation from the keyboard: dates typed, Enter to move, Alt+C.
    void consultarFromTheKeyboard()
    {
        auto s = abre(false);
        QCOMPARE(foco(), s->pickerRecurso());
        // Typing in a picker opens its list with the typed text.
        QString procurado;
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            procurado = dlg.searchEdit()->text();
            QTest::keyClicks(dlg.searchEdit(), "EC X");
            return dlg.matchCount() == 1;
        });
        QTest::keyClicks(foco(), "r");
        QCOMPARE(procurado, QString("R"));
        QCOMPARE(s->pickerRecurso()->text(), QString("REC X"));
        tecla(s.get(), Qt::Key_Return);
        QCOMPARE(foco(), s->pickerSegundo());
        tecla(s.get(), Qt::Key_Return);
        tecla(s.get(), Qt::Key_Return);
        QCOMPARE(foco(), s->dataInicio());
        digitaData(s.get(), "01/03/2026");
        QCOMPARE(foco(), s->dataFim());
        digitaData(s.get(), "310326"); // two-digit year: 2026
        QCOMPARE(s->dataFim()->date(), QDate(2026, 3, 31));
        QCOMPARE(foco(), s->empenho());
        tecla(s.get(), Qt::Key_Down); // SIM
        QCOMPARE(s->empenho()->currentText(), QString("SIM"));
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(codigos(*s->qryRelGeral()), (QList<int>{2, 7}));
        QCOMPARE(s->totalGeral()->text(), QString("107,25"));

        // Backspace on the picker erases it; Consultar then drops the resource.
        s->pickerRecurso()->setFocus();
        tecla(s.get(), Qt::Key_Backspace);
        QVERIFY(s->pickerRecurso()->text().isEmpty());
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(codigos(*s->qryRelGeral()), (QList<int>{2, 5, 7}));
        QCOMPARE(s->filtroGeral(), QString("EMPENHADO = 'S'"));
    }

    // A picker showing no text holds no choice, whatever code it kept.
    void erasedPickerTextDropsItsCondition_data()
    {
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("codigo");
        QTest::newRow("resource") << false << "edit_recurso" << 2;
        QTest::newRow("activity") << false << "edit_atividade" << 3;
        QTest::newRow("supplier") << false << "edit_fornecedor" << 2;
        QTest::newRow("group") << true << "edit_GRUPO" << 11;
    }
    void erasedPickerTextDropsItsCondition()
    {
        QFETCH(bool, porGrupo);
        QFETCH(QString, picker);
        QFETCH(int, codigo);
        auto s = abre(porGrupo);
        datas(*s, QDate(2026, 3, 1), QDate(2026, 3, 31));
        auto *p = s->findChild<DbLookupCombo *>(picker);
        QVERIFY(p);
        p->setValue(codigo);
        s->ConsultarClick();
        QVERIFY(s->qryRelGeral()->recordCount() < 7);
        p->setText(QString());
        s->ConsultarClick();
        QVERIFY(p->value().isNull());
        QCOMPARE(s->filtroGeral(), QString());
        QCOMPARE(s->qryRelGeral()->recordCount(), 7);
    }

    void messages_data()
    {
        QTest::addColumn<bool>("beneficiarios");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("escolhido");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no start date") << false << "" << "31/03/2026" << false << "Entre com as datas!";
        QTest::newRow("no end date") << false << "01/03/2026" << "" << false << "Entre com as datas!";
        QTest::newRow("no beneficiary, not all") << true << "01/03/2026" << "31/03/2026" << false
                                                 << "Escolha um Beneficiario, ou a opção de todos!";
        QTest::newRow("beneficiary, no start date") << true << "" << "31/03/2026" << true
                                                    << "Escolha o intervalo de datas para a busca!";
        QTest::newRow("beneficiary, no end date") << true << "01/03/2026" << "" << true
                                                  << "Escolha o intervalo de datas para a busca!";
    }
    void messages()
    {
        QFETCH(bool, beneficiarios);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(bool, escolhido);
        QFETCH(QString, mensagem);
        auto s = abre(false);
        s->pageControl()->setCurrentIndex(beneficiarios ? 1 : 0);
        DbDateEdit *ini = beneficiarios ? s->dataInicioB() : s->dataInicio();
        DbDateEdit *fin = beneficiarios ? s->dataFimB() : s->dataFim();
        ini->setText(inicio);
        fin->setText(fim);
        if (escolhido)
            s->pickerBeneficiario()->setValue(1);
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), mensagem);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs->shown()[0].buttons, int(Msg::Yes));
        QVERIFY(!(beneficiarios ? s->qryRelBenef() : s->qryRelGeral())->isOpen());
    }

    // Imprimir with nothing to print: never consulted, an empty list, right after Cancelar.
    void imprimirRefusesAnEmptyList_data()
    {
        QTest::addColumn<bool>("beneficiarios");
        QTest::addColumn<int>("caso");
        for (bool b : {false, true}) {
            const char *aba = b ? "beneficiaries" : "general";
            QTest::addRow("%s: never consulted", aba) << b << 0;
            QTest::addRow("%s: empty list", aba) << b << 1;
            QTest::addRow("%s: after Cancelar", aba) << b << 2;
        }
    }
    void imprimirRefusesAnEmptyList()
    {
        QFETCH(bool, beneficiarios);
        QFETCH(int, caso);
        int previews = 0;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &) { ++previews; });
        auto s = abre(false);
        s->pageControl()->setCurrentIndex(beneficiarios ? 1 : 0);
        const QDate ini(2026, 3, 1);
        const QDate fim = caso == 1 ? QDate(2026, 1, 31) : QDate(2026, 3, 31);
        if (beneficiarios) {
            s->dataInicioB()->setDate(ini);
            s->dataFimB()->setDate(fim);
            s->todos()->setChecked(true);
        } else {
            datas(*s, ini, fim);
        }
        if (caso > 0) {
            tecla(s.get(), Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY((beneficiarios ? s->qryRelBenef() : s->qryRelGeral())->isOpen());
        }
        if (caso == 2) {
            // Printing works before Cancelar...
            tecla(s.get(), Qt::Key_I, Qt::AltModifier);
            QTRY_COMPARE(previews, 1);
            tecla(s.get(), Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(!(beneficiarios ? s->qryRelBenef() : s->qryRelGeral())->isOpen());
            previews = 0;
        }
        tecla(s.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QString("Não há itens para impressão!"));
        QCOMPARE(msgs->shown()[0].buttons, int(Msg::Yes));
        QCOMPARE(previews, 0);
    }

    void cancelarEmptiesTheGeneralTab_data()
    {
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<int>("empenhoDepois");
        QTest::newRow("activity clears the commitment choice") << false << -1;
        QTest::newRow("group keeps it") << true << 0;
    }
    void cancelarEmptiesTheGeneralTab()
    {
        QFETCH(bool, porGrupo);
        QFETCH(int, empenhoDepois);
        auto s = abre(porGrupo);
        s->pageControl()->setCurrentIndex(0);
        datas(*s, QDate(2026, 3, 1), QDate(2026, 3, 31));
        s->empenho()->setCurrentIndex(0);
        s->pickerRecurso()->setValue(1);
        s->pickerSegundo()->setValue(porGrupo ? 10 : 1);
        s->pickerFornecedor()->setValue(1);
        s->ConsultarClick();
        QVERIFY(!s->totalGeral()->text().isEmpty());
        s->button("cancelar")->click();
        QVERIFY(!s->qryRelGeral()->isOpen());
        QCOMPARE(s->gridGeral()->model()->rowCount(), 0);
        QVERIFY(s->totalGeral()->text().isEmpty());
        for (DbLookupCombo *p : {s->pickerRecurso(), s->pickerSegundo(), s->pickerFornecedor()})
            QVERIFY(p->value().isNull() && p->text().isEmpty());
        QCOMPARE(s->empenho()->currentIndex(), empenhoDepois);
        // The dates stay.
        QCOMPARE(s->dataInicio()->date(), QDate(2026, 3, 1));
        QCOMPARE(s->dataFim()->date(), QDate(2026, 3, 31));
    }

    void beneficiaryTab_data()
    {
        QTest::addColumn<bool>("todos");
        QTest::addColumn<int>("beneficiario");
        QTest::addColumn<QList<int>>("esperados");
        QTest::addColumn<QString>("total");
        QTest::newRow("one beneficiary") << false << 1 << QList<int>{2, 5, 6} << "70,00";
        QTest::newRow("another") << false << 2 << QList<int>{3, 7} << "57,75";
        QTest::newRow("all, those without beneficiary too") << true << 0
                                                            << QList<int>{2, 3, 4, 5, 6, 7, 8} << "1.147,75";
        QTest::newRow("all wins over a chosen one") << true << 2 << QList<int>{2, 3, 4, 5, 6, 7, 8}
                                                    << "1.147,75";
    }
    void beneficiaryTab()
    {
        QFETCH(bool, todos);
        QFETCH(int, beneficiario);
        QFETCH(QList<int>, esperados);
        QFETCH(QString, total);
        auto s = abre(false);
        QTest::mouseClick(s->findChild<QPushButton *>("txtBenef"), Qt::LeftButton);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QTRY_COMPARE(foco(), s->pickerBeneficiario());
        if (beneficiario)
            s->pickerBeneficiario()->setValue(beneficiario);
        if (todos) {
            s->todos()->setFocus();
            tecla(s.get(), Qt::Key_Space);
            QVERIFY(s->todos()->isChecked());
            QVERIFY(!s->pickerBeneficiario()->isEnabled());
        }
        s->dataInicioB()->setFocus();
        digitaData(s.get(), "01/03/2026");
        digitaData(s.get(), "31/03/2026");
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(codigos(*s->qryRelBenef()), esperados);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->totalBenef()->text(), total);
        QCOMPARE(s->filtroBenef(),
                 todos ? QString() : QStringLiteral("CDBENEFICIARIO = %1").arg(beneficiario));
        // The general tab is left alone.
        QVERIFY(!s->qryRelGeral()->isOpen());

        tecla(s.get(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!s->qryRelBenef()->isOpen());
        QVERIFY(!s->todos()->isChecked());
        QVERIFY(s->pickerBeneficiario()->isEnabled());
        QVERIFY(s->pickerBeneficiario()->value().isNull());
        QVERIFY(s->totalBenef()->text().isEmpty());
        QCOMPARE(s->dataInicioB()->date(), QDate(2026, 3, 1));
    }

    // A new choice with the same dates narrows the rows held; other dates or Cancelar read again.
    void narrowingReadsNothingAgain()
    {
        auto s = abre(false);
        datas(*s, QDate(2026, 3, 1), QDate(2026, 3, 31));
        s->ConsultarClick();
        QCOMPARE(s->qryRelGeral()->recordCount(), 7);
        t->execScript("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, CDATIVIDADE, CDRECURSO, VALOR) "
                      "VALUES (50, 1, '2026-03-16', 1, 1, 3)");
        s->pickerRecurso()->setValue(1);
        s->ConsultarClick();
        QCOMPARE(codigos(*s->qryRelGeral()), (QList<int>{2, 3, 7, 8}));
        s->pickerRecurso()->clearValue();
        s->ConsultarClick();
        QCOMPARE(s->qryRelGeral()->recordCount(), 7);
        // Other dates read the period again.
        s->dataFim()->setDate(QDate(2026, 3, 30));
        s->ConsultarClick();
        QCOMPARE(codigos(*s->qryRelGeral()), (QList<int>{2, 3, 4, 5, 6, 50, 7}));
        QCOMPARE(s->totalGeral()->text(), QString("150,75"));
        s->cancelarClick();
        t->execScript("UPDATE LANCAMENTO SET VALOR = 4 WHERE CDLANCAMENTO = 50");
        s->ConsultarClick();
        QCOMPARE(s->totalGeral()->text(), QString("151,75"));
    }

    // Entries of one day come in code order, the same at every reading.
    void sameDayEntriesKeepOneOrder()
    {
        t->execScript("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR) VALUES (60, 1, '2026-03-05', 1);"
                      "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, VALOR) VALUES (40, 1, '2026-03-05', 1)");
        auto s = abre(false);
        datas(*s, QDate(2026, 3, 5), QDate(2026, 3, 5));
        s->ConsultarClick();
        QCOMPARE(codigos(*s->qryRelGeral()), (QList<int>{3, 40, 60}));
    }

    void sairCloses()
    {
        auto s = abre(true);
        QPointer<TFrmRelGeral> guard(s.get());
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        shell->chooserVisible = false;
        gUsuarioMaster = true;
        tecla(s.get(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!s->isVisible());
        QVERIFY(shell->chooserVisible);
        QVERIFY(!s->lista("tb_Grupo")->isOpen());
    }
};

QTEST_MAIN(TestRelGeral)
#include "tst_relgeral.moc"
