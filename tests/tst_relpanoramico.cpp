/*
 * Qt Test suite that drives the panoramic report screens (TFrmRelPanoramico, one per
 * TipoPanoramico) from the keyboard against a per-test database seeded from kSeed. It checks what
 * reaches each screen's pivot cube, grid, drill-down dialog, spreadsheet, HTML page and printout.
 * Each test runs between init, which builds a fresh TestDb, message recorder and FakeShell and
 * sets the session to secretariat 1, and cleanup, which clears the static hooks and folder the
 * tests install. Tests open a screen with abre and fill it with busca as a user would. They read
 * results through small helpers that query the cube, while exports and previews are caught by
 * static hooks instead of real dialogs. The lookup choice travels through the global g_escolha:
 * busca sets it and the run hook installed in initTestCase reads it.
 */
#include "app/AppScreens.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/pivot/PivotChart.h"
#include "platform/pivot/PivotView.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/URelPanoramico.h"
#include "reports/URelPanoramicoLancamentos.h"
#include "shell/MenuTree.h"
#include "shell/Sessao.h"
#include "shell/UPrincipal.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Registers TipoPanoramico with the meta-type system, so the data-driven tests can hold it in a
// column with QTest::addColumn and read it back with QFETCH.
Q_DECLARE_METATYPE(TipoPanoramico)

namespace {

// Two secretariats; in SAUDE two groups (one without activities), an activity without a
// group, two suppliers whose names agree in their first 30 letters; entries around the
// period 15/03/2025 to 10/05/2025 and across the 2024/2025 year end.
const char *const kSeed =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO');"
    "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (1, 1, 'ATENCAO BASICA');"
    "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (2, 1, 'GRUPO SEM ATIVIDADES');"
    "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (3, 2, 'ENSINO');"
    "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (10, 'VACINAS', 1, 1);"
    "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (11, 'CONSULTAS', 1, 1);"
    "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (12, 'DIVERSOS', 1, NULL);"
    "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (20, 'AULAS', 2, 3);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'DISTRIBUIDORA DE MEDICAMENTOS NORTE', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'DISTRIBUIDORA DE MEDICAMENTOS SUL', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'LIVRARIA', 2);"
    "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (1, 1, 'FUNDO MUNICIPAL DE SAUDE');"
    "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (2, 1, 'RECURSO PROPRIO');"
    "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (1, 'MARIA DA SILVA', 1);"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (1, 1, 10, 1, 1, NULL, '2025-03-14', 10.00, 'VESPERA');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (2, 1, 10, 1, 1, 1, '2025-03-15', 20.00, 'PRIMEIRO DIA');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (3, 1, 11, 2, 2, NULL, '2025-04-20', 30.00, 'CONSULTA');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (4, 1, 10, NULL, 1, NULL, '2025-05-10', 40.00, 'ULTIMO DIA');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (5, 1, 10, 1, 1, NULL, '2025-05-11', 50.00, 'DIA SEGUINTE');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (6, 1, 10, 1, 1, NULL, '2025-04-01', 0.00, 'ZERO');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (7, 1, 11, 1, 2, NULL, '2025-04-02', -5.00, 'ESTORNO');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (8, 1, 12, 2, 2, NULL, '2025-04-15', 12.34, 'SEM GRUPO');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (9, 1, 10, 1, 1, NULL, '2024-12-20', 7.00, 'DEZEMBRO');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (10, 1, 11, 2, 2, NULL, '2025-01-05', 8.00, 'JANEIRO');"
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, "
    "DATA, VALOR, DESCRICAO) VALUES (11, 2, 20, 3, NULL, NULL, '2025-04-10', 1000.00, 'OUTRA SECRETARIA')";

const QString kPeriodoInicio = "15/03/2025";
const QString kPeriodoFim = "10/05/2025";

// What the lookup dialog is to pick: the row whose name starts with this text.
QString g_escolha;

// Screen class name for a report type. It tags the enterMovesOn data rows and is matched against
// the menu tree's screen names.
QString classeDe(TipoPanoramico t) { return TFrmRelPanoramico::classe(t); }

QStringList membros(const TFrmRelPanoramico &s, const QString &dimensao)
{
    // Members come back in the cube's own display order, so tests compare order as well as
    // content; dimensionIndex resolves the dimension name first.
    const PivotCube &cube = s.pivot()->cube();
    return cube.memberNamesInOrder(cube.dimensionIndex(dimensao));
}

// Maps dimension indexes, such as those from rowDimensions() or columnDimensions(), to their names
// in the same order.
QStringList nomesDe(const PivotCube &cube, const QVector<int> &dims)
{
    QStringList out;
    for (int d : dims)
        out << cube.dimension(d).name;
    return out;
}

qint64 totalGeral(const TFrmRelPanoramico &s)
{
    const PivotCube &cube = s.pivot()->cube();
    // The grand total in cents is the cell where the row-total line meets the column-total line.
    // For the default period on the general screen it is 10234.
    return cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).cents;
}

// The sum of one member of a dimension, through the cube's own matching.
qint64 somaDe(const TFrmRelPanoramico &s, const QString &dimensao, const QString &membro)
{
    const PivotCube &cube = s.pivot()->cube();
    qint64 sum = 0;
    // Adds the cents of each fact the cube matches for the single pair {dimensao, membro}. The
    // figure thus comes from the facts themselves, independent of the grid's layout and of its
    // total lines.
    for (int f : cube.factsMatching({{dimensao, membro}}))
        sum += cube.factCents(f);
    return sum;
}

// Every value of the first sheet, row by row, read back with openpyxl.
QStringList leiaPlanilha(const QString &path, QString *erro)
{
    // The script loads the workbook with data_only=True so cells yield stored values rather than
    // formulas. It turns empty cells into "" and prints the whole first sheet as one JSON array of
    // rows of strings.
    static const char *const leitor = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
print(json.dumps([[("" if c is None else str(c)) for c in row] for row in ws.iter_rows(values_only=True)]))
)PY";
    // The python on the PATH may lack openpyxl; the system's has it (scripts/setup.sh).
    QProcess p;
    // Tries the python3 found on PATH, then /usr/bin/python3, reusing one QProcess. The loop stops
    // at the first run that finishes normally with exit code 0 within 60 seconds; otherwise p
    // keeps the state of the last attempt.
    for (const QString &python : {QStandardPaths::findExecutable("python3"), QStringLiteral("/usr/bin/python3")}) {
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(leitor), path});
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            break;
    }
    // Only the last attempt's exit code decides failure. The error then carries that attempt's
    // stderr, and the caller gets an empty list.
    if (p.exitCode() != 0) {
        *erro = QStringLiteral("reading %1 failed (python3-openpyxl is in scripts/setup.sh): %2")
                    .arg(path, QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    QStringList linhas;
    // Each JSON row becomes one string with its cells joined by '|', so an empty cell shows as two
    // adjacent bars. For example, "VACINAS|20||40|60" is a row with no April value.
    for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray())
            cells << c.toString();
        linhas << cells.join('|');
    }
    return linhas;
}

} // namespace

// Qt Test runs the private slots below in declaration order, calling init before and cleanup after
// each one. The fields hold the per-test database, shell and message recorder between those calls.
class TestRelPanoramico : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // FakeShell built in init from the test database. It is released in cleanup before t because
    // it was constructed from t->db().
    std::unique_ptr<FakeShell> shell;
    // Records every message box the screens show and supplies scripted answers through answer().
    // Tests read count(), shown() and lastText() from it.
    std::unique_ptr<ScriptedMessages> msgs;
    // Temporary folder kept for the whole run. init makes it the program folder, which is where
    // the HTML export writes PivotGridExport.html.
    QTemporaryDir pasta;

    // Builds the screen for tipo over the test database and sizes it so the grid and toolbar have
    // room. It then shows the screen and waits until it is the active window, so keys sent to the
    // focus widget reach it.
    std::unique_ptr<TFrmRelPanoramico> abre(TipoPanoramico tipo)
    {
        auto s = std::make_unique<TFrmRelPanoramico>(tipo, &t->db());
        s->resize(1200, 760);
        s->show();
        QApplication::setActiveWindow(s.get());
        // QVERIFY returns from the enclosing function with no value, which abre cannot do, so the
        // check runs inside a lambda. A failure is still recorded, and abre still returns the
        // window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(s.get())); }();
        return s;
    }
    // Both helpers send keys to whatever widget holds focus. A test therefore works only when the
    // screen moved focus where the next step expects it, which is the behaviour under test.
    static void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    static void digita(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

    // Types the period and, where the screen asks, picks the row starting with escolha,
    // each with Enter, and presses Enter on Buscar: as a user does.
    static void busca(TFrmRelPanoramico &s, const QString &inicio, const QString &fim,
                      const QString &escolha = {})
    {
        // QTRY_COMPARE because the first focus may arrive only once the event loop has run after
        // show. The later steps use plain QCOMPARE, expecting Enter to move focus at once.
        QTRY_COMPARE(QApplication::focusWidget(), s.edit_inicial());
        digita(inicio);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s.edit_final());
        digita(fim);
        tecla(Qt::Key_Return);
        // Screens without a choice return a null lkp_ATIVIDADE, so focus goes from the end date
        // straight to Buscar.
        if (s.lkp_ATIVIDADE()) {
            QCOMPARE(QApplication::focusWidget(), s.lkp_ATIVIDADE());
            // Only the first letter is typed into the combo. The full text is left in g_escolha,
            // where the lookup dialog's run hook from initTestCase reads it. An empty escolha
            // leaves the choice blank, which the missingInputs "no choice" rows rely on.
            if (!escolha.isEmpty()) {
                g_escolha = escolha;
                digita(escolha.left(1));
            }
            tecla(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), s.bt_buscar());
        tecla(Qt::Key_Return);
    }

    // An entry a month from January 2022 for thirty months, VACINAS and CONSULTAS in turn.
    void entradasMensais()
    {
        // The thirty entries run from 2022-01-10 to 2024-06-10, with codes 100 to 129 clear of the
        // seed's 1 to 11. For example, m = 3 gives 2022-04-10, activity 10 (VACINAS, odd m) and
        // value 1003; even months take CONSULTAS.
        QString script;
        for (int m = 0; m < 30; ++m) {
            const QDate d = QDate(2022, 1, 10).addMonths(m);
            script += QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, DATA, VALOR) "
                                     "VALUES (%1, 1, %2, '%3', %4);")
                          .arg(100 + m)
                          .arg(m % 2 ? 10 : 11)
                          .arg(d.toString(Qt::ISODate))
                          .arg(1000 + m);
        }
        t->execScript(script);
    }

    // Puts the grid's cursor on a cell, by the texts of its row and column headers, and
    // presses Enter there.
    static bool enterNaCelula(TFrmRelPanoramico &s, const QString &linha, const QString &coluna)
    {
        // The row is found in the innermost, last column of the row-header model, and the column
        // in the last row of the column-header model. If a text appears more than once, the last
        // match wins.
        PivotView *v = s.pivot();
        const QAbstractItemModel *rows = v->rowHeaders()->model();
        const QAbstractItemModel *cols = v->columnHeaders()->model();
        int r = -1, c = -1;
        for (int i = 0; i < rows->rowCount(); ++i)
            if (rows->index(i, rows->columnCount() - 1).data().toString() == linha)
                r = i;
        for (int j = 0; j < cols->columnCount(); ++j)
            if (cols->index(cols->rowCount() - 1, j).data().toString() == coluna)
                c = j;
        QTableView *view = v->grid();
        // The "Total por Colunas" line lives in a separate single-row totals view below the grid.
        // The search switches to that view at row 0 and keeps the column found above.
        if (linha == "Total por Colunas") {
            view = v->totalsRow();
            r = 0;
        }
        // Returns false when either header text is missing, so the caller's QVERIFY fails at the
        // lookup rather than later at the dialog.
        if (r < 0 || c < 0)
            return false;
        view->setFocus();
        // Waits for real focus before moving the cursor, and returns false if focus never arrives
        // within qWaitFor's default timeout.
        if (!QTest::qWaitFor([&] { return view->hasFocus(); }))
            return false;
        // Enter on the current cell is what the drill-down tests expect to open the entries
        // dialog.
        view->setCurrentIndex(view->model()->index(r, c));
        QTest::keyClick(view, Qt::Key_Return);
        return true;
    }

private slots:
    void initTestCase()
    {
        // The lookup dialog picks the row the test named.
        DbLookupDialog::setRunHook([](DbLookupDialog &d) {
            // The hook puts the full g_escolha in the dialog's search, and its result is true only
            // when exactly one row matches. This is why the supplier row spells out the whole SUL
            // name, whose first 30 letters it shares with NORTE.
            d.setSearchText(g_escolha);
            return d.matchCount() == 1;
        });
        // The folder must exist before init hands its path to the screens.
        QVERIFY(pasta.isValid());
    }
    // The run hook is static and shared by all tests, so it is cleared once, after the whole run.
    void cleanupTestCase() { DbLookupDialog::setRunHook({}); }

    void init()
    {
        // Each test gets a new database, so rows one test adds, such as the monthly entries or the
        // 9000 beneficiaries, never reach another.
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        t->execScript(QString::fromUtf8(kSeed));
        shell = std::make_unique<FakeShell>(t->db());
        // Secretariat 1 is SAUDE in the seed, and every entry but 11 (EDUCACAO) belongs to it.
        // Screens limited to the user's secretariat therefore see ten of the eleven entries.
        gCodSetor = 1;
        gNomeSetor = "SAUDE";
        TFrmRelPanoramico::setPastaPrograma(pasta.path());
    }
    void cleanup()
    {
        // The hooks and the program folder are static on their classes, so each is set back here
        // or it would leak into the next test; g_escolha is cleared for the same reason.
        TFrmRelPanoramico::setSalvarHook({});
        TFrmRelPanoramico::setAbrirHook({});
        TFrmRelPanoramico::setPastaPrograma({});
        TFrmRelPanoramicoLancamentos::setRunHook({});
        ReportPreviewDialog::setInterceptor({});
        g_escolha.clear();
        // Released in reverse order of creation, with the database last.
        shell.reset();
        msgs.reset();
        t.reset();
    }

    // --- each screen as its table describes it

    void screens_data()
    {
        // Each row describes one screen; screens() splits the four-part escolha on '|' and
        // compares the other columns as they stand.
        QTest::addColumn<TipoPanoramico>("tipo");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("escolha");  // label|dialog caption|list|column title
        QTest::addColumn<QStringList>("dimensoes"); // name=caption, in order
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<bool>("totalPorLinhas");
        QTest::addColumn<QStringList>("listas");
        // The general screen's six dimensions. The group screen keeps five of them but captions
        // Atividade as GRUPO and has no Grupo dimension.
        const QStringList seis{"Atividade=ATIVIDADE", "Recurso=RECURSO", "fornecedor=FORNECEDOR", "Mes=MES",
                               "beneficiario=BENEFICIÁRIO", "Grupo=GRUPO"};
        // Lists that both the general and the group screens open; the group-activity screen opens
        // only two of them.
        const QStringList gerais{"tb_atividade", "tb_fornecedor", "tb_recurso", "TB_GRUPO", "tb_beneficiario"};
        QTest::newRow("general") << TipoPanoramico::Geral << "Tfrm_relPanoramico"
                                 << "Relatório de impressão  Panoramico" << "" << seis << QStringList{"Atividade"}
                                 << QStringList{"Mes"} << true << gerais;
        QTest::newRow("group") << TipoPanoramico::Grupo << "Tfrm_relPanoramico_GRUPO"
                               << "Relatório de impressão  Panoramico" << ""
                               << QStringList{"Atividade=GRUPO", "Recurso=RECURSO", "fornecedor=FORNECEDOR",
                                              "Mes=MES", "beneficiario=BENEFICIÁRIO"}
                               << QStringList{"Atividade"} << QStringList{"Mes"} << true << gerais;
        // Only the group-activity screen nests two row dimensions, group then activity, and hides
        // row totals, as groupActivityNestsWithoutRowTotals shows in the table text.
        QTest::newRow("group activity") << TipoPanoramico::GrupoAtiv << "Tfrm_relPanoramico_GRUPOATIV"
                                        << "Relatório de impressão  Panoramico" << ""
                                        << QStringList{"Atividade=GRUPO", "Mes=MES", "atividadeA=ATIVIDADE"}
                                        << QStringList{"Atividade", "atividadeA"} << QStringList{"Mes"} << false
                                        << QStringList{"tb_atividade", "TB_GRUPO"};
        // The month screens with a choice swap the axes: months go down the rows and the chosen
        // member goes across the columns.
        QTest::newRow("activity") << TipoPanoramico::AtivMes << "TFrmRelPanoramico_AtivMes"
                                  << "Relatório de impressão Atividade por Mes"
                                  << "Atividade|ESCOLHA A ATIVIDADE|Tb_atividade_Lkp|ATIVIDADE"
                                  << QStringList{"Atividade=ATIVIDADE", "Mes=MES"} << QStringList{"Mes"}
                                  << QStringList{"Atividade"} << true << QStringList{"tb_atividade"};
        QTest::newRow("group month") << TipoPanoramico::GrupoMes << "TFrmRelPanoramico_GrupoMes"
                                     << "Relatório de impressão Grupo por Mes"
                                     << "Grupo|ESCOLHA O GRUPO|Tb_GRUPO_Lkp|GRUPO"
                                     << QStringList{"Atividade=GRUPO", "Mes=MES"} << QStringList{"Mes"}
                                     << QStringList{"Atividade"} << true << QStringList{"TB_GRUPO"};
        QTest::newRow("resource") << TipoPanoramico::RecMes << "TFrmRelPanoramico_RecMes"
                                  << "Relatório de impressão  Recurso por Mes"
                                  << "Recurso|ESCOLHA O RECURSO|Tb_Recurso_Lkp|RECURSO"
                                  << QStringList{"Recurso=RECURSO", "Mes=MES"} << QStringList{"Mes"}
                                  << QStringList{"Recurso"} << true << QStringList{"tb_recurso"};
        QTest::newRow("supplier") << TipoPanoramico::FornMes << "TFrmRelPanoramico_FornMes"
                                  << "Relatório de impressão Fornecedor por Mes"
                                  << "Fornecedor|ESCOLHA O FORNECEDOR|Tb_Fornecedor_Lkp|FORNECEDOR"
                                  << QStringList{"fornecedor=FORNECEDOR", "Mes=MES"} << QStringList{"Mes"}
                                  << QStringList{"fornecedor"} << true << QStringList{"tb_fornecedor"};
        // The secretariat screen has no choice, and its window title is the same as the activity
        // screen's.
        QTest::newRow("secretariat") << TipoPanoramico::Secretaria << "TFrmRelPanoramico_secretaria"
                                     << "Relatório de impressão Atividade por Mes" << ""
                                     << QStringList{"setor=SETOR", "Mes=MES"} << QStringList{"setor"}
                                     << QStringList{"Mes"} << true << QStringList{"Tb_Setor"};
    }
    void screens()
    {
        QFETCH(TipoPanoramico, tipo);
        QFETCH(QString, classe);
        QFETCH(QString, caption);
        QFETCH(QString, escolha);
        QFETCH(QStringList, dimensoes);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, colunas);
        QFETCH(bool, totalPorLinhas);
        QFETCH(QStringList, listas);
        auto s = abre(tipo);
        QCOMPARE(s->screenClass(), classe);
        QCOMPARE(s->windowTitle(), caption);
        QCOMPARE(s->edit_inicial()->objectName(), QString("edit_inicial"));
        QCOMPARE(s->edit_final()->objectName(), QString("edit_final"));
        QVERIFY(s->edit_inicial()->isEmpty() && s->edit_final()->isEmpty());
        // Labels are matched by their buddy widget rather than by position. The non-null buddy()
        // check keeps labels without a buddy from matching when lkp_ATIVIDADE() returns null.
        QStringList rotulos;
        for (QLabel *l : s->findChildren<QLabel *>())
            if (l->buddy() == s->edit_inicial() || l->buddy() == s->edit_final()
                || (l->buddy() && l->buddy() == s->lkp_ATIVIDADE()))
                rotulos << l->text();
        QStringList esperados{"Data Inicio", "Data Final"};
        if (!escolha.isEmpty()) {
            // e[0] is the expected label, e[1] the lookup dialog's caption and e[2] the list the
            // combo looks up in. That list must already be open when the screen appears.
            const QStringList e = escolha.split('|');
            esperados << e[0];
            QVERIFY(s->lkp_ATIVIDADE());
            QCOMPARE(s->lkp_ATIVIDADE()->objectName(), QString("lkp_ATIVIDADE"));
            QCOMPARE(s->lkp_ATIVIDADE()->dialogCaption(), e[1]);
            QCOMPARE(s->lkp_ATIVIDADE()->lookupDataSet(), s->lista(e[2]));
            QVERIFY(s->lista(e[2])->isOpen());
        } else {
            QVERIFY(!s->lkp_ATIVIDADE());
        }
        QCOMPARE(rotulos, esperados);
        QCOMPARE(s->bt_buscar()->text(), QString("Buscar"));
        QCOMPARE(s->SpeedButton1()->text(), QString("Gerar Relatório EXCEL"));
        QCOMPARE(s->SpeedButton2()->text(), QString("Gera Relatório HTML"));
        QCOMPARE(s->SpeedButton3()->text(), QString("Imprimir"));
        // The three buttons sit left to right on the measure toolbar, under the grid.
        QVERIFY(s->SpeedButton1()->x() < s->SpeedButton2()->x());
        QVERIFY(s->SpeedButton2()->x() < s->SpeedButton3()->x());
        // mapTo(s) puts both widgets in window coordinates, so the button and the grid's container
        // can be compared although they have different parents.
        QVERIFY(s->SpeedButton1()->mapTo(s.get(), QPoint()).y()
                > s->pivot()->grid()->parentWidget()->mapTo(s.get(), QPoint()).y());

        const PivotCube &cube = s->pivot()->cube();
        QStringList dims;
        // Each dimension is rendered as name=caption in cube order, so a renamed caption or a
        // moved dimension both fail the compare.
        for (int d = 0; d < cube.dimensionCount(); ++d)
            dims << cube.dimension(d).name + '=' + cube.dimension(d).caption;
        QCOMPARE(dims, dimensoes);
        QCOMPARE(nomesDe(cube, cube.rowDimensions()), linhas);
        QCOMPARE(nomesDe(cube, cube.columnDimensions()), colunas);
        QCOMPARE(s->pivot()->options().showRowTotals, totalPorLinhas);
        QCOMPARE(s->pivot()->options().showColumnTotals, true);
        // QVERIFY2 prints the list name, so a failure says which list was missing or closed.
        for (const QString &l : listas)
            QVERIFY2(s->lista(l) && s->lista(l)->isOpen(), qPrintable(l));
        QVERIFY(!s->pivot()->isChartVisible());
    }

    // Each screen opens from its menu entry under "Relatório", with its caption.
    void openedFromTheMenu_data()
    {
        QTest::addColumn<TipoPanoramico>("tipo");
        QTest::addColumn<QString>("caminho");
        QTest::newRow("general") << TipoPanoramico::Geral << "Relatório/Atividade/Relatório Panorâmico Geral";
        QTest::newRow("group") << TipoPanoramico::Grupo << "Relatório/Grupo/Relatório Panorâmico Geral";
        QTest::newRow("group activity") << TipoPanoramico::GrupoAtiv << "Relatório/Grupo/Relatório Grupo Atividade/Mes";
        QTest::newRow("activity") << TipoPanoramico::AtivMes << "Relatório/Atividade/Relatório Atividade/Mes";
        QTest::newRow("group month") << TipoPanoramico::GrupoMes << "Relatório/Grupo/Relatório Grupo/Mes";
        QTest::newRow("resource") << TipoPanoramico::RecMes << "Relatório/Relatório Recurso/Mes";
        QTest::newRow("supplier") << TipoPanoramico::FornMes << "Relatório/Relatório Fornecedor/Mes";
        QTest::newRow("secretariat") << TipoPanoramico::Secretaria
                                     << "Relatório/Secretaria/Panorâmico por Secretarias/Mês";
    }
    void openedFromTheMenu()
    {
        QFETCH(TipoPanoramico, tipo);
        QFETCH(QString, caminho);
        // Registers the application's screens first, so the lookup by class name has something to
        // find.
        registerApplicationScreens();
        QVERIFY(TFrmPrincipal::isScreenRegistered(classeDe(tipo)));
        QStringList niveis;
        QString achado, caption;
        for (const MenuDef &m : menuTree()) {
            // niveis holds the captions from the root down to the current entry. At each entry the
            // list is cut to its level − 1 ancestors and the entry's caption is appended. For
            // example, a level-3 entry under "Relatório" and "Atividade" gives
            // "Relatório/Atividade/Relatório Panorâmico Geral". If a screen appears twice, the
            // last entry wins.
            niveis = niveis.mid(0, m.level - 1);
            niveis << QString::fromUtf8(m.caption);
            if (QLatin1String(m.screen) == classeDe(tipo)) {
                achado = niveis.join('/');
                caption = QString::fromUtf8(m.screenCaption);
            }
        }
        QCOMPARE(achado, caminho);
        auto s = abre(tipo);
        // The opened window's title must equal the caption the menu entry gives the screen.
        QCOMPARE(s->windowTitle(), caption);
    }

    // --- Buscar refuses missing inputs with each screen's message

    void missingInputs_data()
    {
        QTest::addColumn<TipoPanoramico>("tipo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Date-only screens answer with the date message. The screens with a choice name it, and
        // the resource and supplier screens use their own wording.
        const QString digite = "Digite a Data!!!";
        const QString ativ = "Escolha a Atividade e o intervalo de Data!!!";
        QTest::newRow("general, no dates") << TipoPanoramico::Geral << "" << "" << "" << digite << "edit_inicial";
        QTest::newRow("general, no end") << TipoPanoramico::Geral << kPeriodoInicio << "" << "" << digite
                                         << "edit_final";
        QTest::newRow("group, no start") << TipoPanoramico::Grupo << "" << kPeriodoFim << "" << digite
                                         << "edit_inicial";
        QTest::newRow("group activity, no end") << TipoPanoramico::GrupoAtiv << kPeriodoInicio << "" << ""
                                                << digite << "edit_final";
        QTest::newRow("activity, no choice") << TipoPanoramico::AtivMes << kPeriodoInicio << kPeriodoFim << ""
                                             << ativ << "lkp_ATIVIDADE";
        QTest::newRow("activity, no dates") << TipoPanoramico::AtivMes << "" << "" << "VACINAS" << ativ
                                            << "edit_inicial";
        QTest::newRow("group month, no choice") << TipoPanoramico::GrupoMes << kPeriodoInicio << kPeriodoFim << ""
                                                << ativ << "lkp_ATIVIDADE";
        QTest::newRow("resource, no choice") << TipoPanoramico::RecMes << kPeriodoInicio << kPeriodoFim << ""
                                             << "Escolha o Recurso e o intervalo de Data!!!" << "lkp_ATIVIDADE";
        QTest::newRow("resource, no end") << TipoPanoramico::RecMes << kPeriodoInicio << "" << "RECURSO"
                                          << "Escolha o Recurso e o intervalo de Data!!!" << "edit_final";
        QTest::newRow("supplier, no choice") << TipoPanoramico::FornMes << kPeriodoInicio << kPeriodoFim << ""
                                             << "Escolha a Fornecedor e o intervalo de Data!!!" << "lkp_ATIVIDADE";
        QTest::newRow("secretariat, no end") << TipoPanoramico::Secretaria << kPeriodoInicio << "" << "" << ativ
                                             << "edit_final";
    }
    void missingInputs()
    {
        QFETCH(TipoPanoramico, tipo);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, escolha);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto s = abre(tipo);
        busca(*s, inicio, fim, escolha);
        // Exactly one Information message is shown, and nothing reaches the cube.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().first().kind, Msg::Kind::Information);
        QCOMPARE(msgs->lastText(), mensagem);
        QCOMPARE(s->pivot()->cube().factCount(), 0);
        // Focus is polled, since it may reach the field that needs filling only after events are
        // processed.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    // --- what reaches the cube

    // Zero and negative values never count; both ends of the period do; only the months with
    // entries appear, in calendar order across a year end.
    void periodAndValues_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QStringList>("meses");
        QTest::addColumn<qint64>("total");
        // Entries 2, 8, 3 and 4 count, giving 20.00 + 12.34 + 30.00 + 40.00 = 10234 cents. Entries
        // 6 (zero) and 7 (negative) are inside the period but add nothing.
        QTest::newRow("15 March to 10 May") << kPeriodoInicio << kPeriodoFim
                                            << QStringList{"Março 2025", "Abril 2025", "Maio 2025"} << qint64(10234);
        // Entries 9 (20/12/2024, 7.00) and 10 (05/01/2025, 8.00) give 1500 cents, with December
        // 2024 listed before January 2025.
        QTest::newRow("across the year end") << "01/12/2024" << "31/01/2025"
                                             << QStringList{"Dezembro 2024", "Janeiro 2025"} << qint64(1500);
        // A one-day period, 15/03/2025, keeps only entry 2, worth 2000 cents.
        QTest::newRow("one day, the first") << kPeriodoInicio << kPeriodoInicio << QStringList{"Março 2025"}
                                            << qint64(2000);
        // A start after the end selects nothing: no message appears, the cube is empty and the
        // total is 0.
        QTest::newRow("start after end") << kPeriodoFim << kPeriodoInicio << QStringList{} << qint64(0);
    }
    void periodAndValues()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QStringList, meses);
        QFETCH(qint64, total);
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, inicio, fim);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(membros(*s, "Mes"), meses);
        QCOMPARE(totalGeral(*s), total);
        // The grid's column headers are the months in that order, then the row totals.
        const QAbstractItemModel *cols = s->pivot()->columnHeaders()->model();
        QStringList cabecalhos;
        for (int c = 0; c < cols->columnCount(); ++c)
            cabecalhos << cols->index(0, c).data().toString();
        // With no months, the only column header left is the row-total column.
        QCOMPARE(cabecalhos, meses.isEmpty() ? QStringList{"Total por Linhas"} : meses + QStringList{"Total por Linhas"});
    }

    // Names reach the cube whole, and entries without a name fall under each screen's
    // empty member.
    void membersPerScreen_data()
    {
        QTest::addColumn<TipoPanoramico>("tipo");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("dimensao");
        QTest::addColumn<QStringList>("esperados"); // member=cents
        // CONSULTAS keeps only entry 3 (30.00) because entry 7 is negative. VACINAS is entries 2
        // and 4 (20.00 + 40.00), and DIVERSOS is entry 8.
        QTest::newRow("general: activities") << TipoPanoramico::Geral << "" << "Atividade"
                                             << QStringList{"CONSULTAS=3000", "DIVERSOS=1234", "VACINAS=6000"};
        // NORTE gets only entry 2, since its entries 6 and 7 are zero and negative. SUL gets
        // entries 3 and 8 (30.00 + 12.34). Entry 4 has no supplier and falls under SEM FORNECEDOR.
        QTest::newRow("general: suppliers, names alike stay apart")
            << TipoPanoramico::Geral << "" << "fornecedor"
            << QStringList{"DISTRIBUIDORA DE MEDICAMENTOS NORTE=2000", "DISTRIBUIDORA DE MEDICAMENTOS SUL=4234",
                           "SEM FORNECEDOR=4000"};
        // DIVERSOS has no group, so entry 8 lands in SEM GRUPO; the group with no activities does
        // not appear at all.
        QTest::newRow("general: groups") << TipoPanoramico::Geral << "" << "Grupo"
                                         << QStringList{"ATENCAO BASICA=9000", "SEM GRUPO=1234"};
        // Only entry 2 names a beneficiary. Entries 3, 4 and 8 make the 82.34 without one.
        QTest::newRow("general: beneficiaries") << TipoPanoramico::Geral << "" << "beneficiario"
                                                << QStringList{"MARIA DA SILVA=2000", "SEM BENEFICIARIO=8234"};
        // First met: the fund's first entry comes before the own resource's.
        QTest::newRow("general: resources as first met")
            << TipoPanoramico::Geral << "" << "Recurso"
            << QStringList{"FUNDO MUNICIPAL DE SAUDE=6000", "RECURSO PROPRIO=4234"};
        // On the group screen the Atividade dimension carries groups, and there the ungrouped
        // entry 8 is labelled SEM ATIVIDADE rather than SEM GRUPO.
        QTest::newRow("group: group in the activity dimension")
            << TipoPanoramico::Grupo << "" << "Atividade" << QStringList{"ATENCAO BASICA=9000", "SEM ATIVIDADE=1234"};
        QTest::newRow("group activity: groups") << TipoPanoramico::GrupoAtiv << "" << "Atividade"
                                                << QStringList{"ATENCAO BASICA=9000", "SEM ATIVIDADE=1234"};
        QTest::newRow("group activity: activities")
            << TipoPanoramico::GrupoAtiv << "" << "atividadeA"
            << QStringList{"CONSULTAS=3000", "DIVERSOS=1234", "VACINAS=6000"};
        // With VACINAS chosen, only entries 2 and 4 remain.
        QTest::newRow("activity: the chosen one") << TipoPanoramico::AtivMes << "VACINAS" << "Atividade"
                                                  << QStringList{"VACINAS=6000"};
        // The prefix ATENCAO picks group 1, whose activities VACINAS and CONSULTAS sum to 9000.
        QTest::newRow("group month: the chosen group") << TipoPanoramico::GrupoMes << "ATENCAO" << "Atividade"
                                                       << QStringList{"ATENCAO BASICA=9000"};
        // RECURSO as a prefix matches only RECURSO PROPRIO, leaving entries 3 and 8.
        QTest::newRow("resource: the chosen one") << TipoPanoramico::RecMes << "RECURSO" << "Recurso"
                                                  << QStringList{"RECURSO PROPRIO=4234"};
        QTest::newRow("supplier: one of two alike")
            << TipoPanoramico::FornMes << "DISTRIBUIDORA DE MEDICAMENTOS SUL" << "fornecedor"
            << QStringList{"DISTRIBUIDORA DE MEDICAMENTOS SUL=4234"};
        // Whichever secretariat the user works in, every one counts.
        QTest::newRow("secretariat: all of them") << TipoPanoramico::Secretaria << "" << "setor"
                                                  << QStringList{"EDUCACAO=100000", "SAUDE=10234"};
    }
    void membersPerScreen()
    {
        QFETCH(TipoPanoramico, tipo);
        QFETCH(QString, escolha);
        QFETCH(QString, dimensao);
        QFETCH(QStringList, esperados);
        auto s = abre(tipo);
        busca(*s, kPeriodoInicio, kPeriodoFim, escolha);
        QCOMPARE(msgs->count(), 0);
        QStringList obtidos;
        for (const QString &m : membros(*s, dimensao))
            obtidos << m + '=' + QString::number(somaDe(*s, dimensao, m));
        QCOMPARE(obtidos, esperados);
    }

    void groupWithoutActivitiesGivesAnEmptyCube()
    {
        auto s = abre(TipoPanoramico::GrupoMes);
        // The wide period would cover every seeded entry. Choosing group 2 still yields no facts,
        // because no activity belongs to it.
        busca(*s, "01/01/2024", "31/12/2025", "GRUPO SEM");
        QCOMPARE(msgs->count(), 0);
        // The lookup's value is the group's code, which is 2 in the seed.
        QCOMPARE(s->lkp_ATIVIDADE()->value().toInt(), 2);
        QCOMPARE(s->pivot()->cube().factCount(), 0);
        // With no facts, the grid is not shown.
        QVERIFY(!s->pivot()->grid()->isVisible());
        // The group's activity list was loaded for the group, and it is empty.
        QVERIFY(s->lista("tb_atividade")->isOpen());
        QCOMPARE(s->lista("tb_atividade")->recordCount(), 0);
    }

    void groupActivityNestsWithoutRowTotals()
    {
        auto s = abre(TipoPanoramico::GrupoAtiv);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        // Tab-separated text of the table: each activity sits under its group, with a subtotal
        // line per group and empty cells for months without entries. There is no row-total column,
        // and amounts use a comma as decimal separator.
        QCOMPARE(s->pivot()->table().toText(),
                 QString("GRUPO\tATIVIDADE\tMarço 2025\tAbril 2025\tMaio 2025\n"
                         "ATENCAO BASICA\tCONSULTAS\t\t30,00\t\n"
                         "\tVACINAS\t20,00\t\t40,00\n"
                         "Total ATENCAO BASICA\t\t20,00\t30,00\t40,00\n"
                         "SEM ATIVIDADE\tDIVERSOS\t\t12,34\t\n"
                         "Total SEM ATIVIDADE\t\t\t12,34\t\n"
                         "Total por Colunas\t\t20,00\t42,34\t40,00\n"));
    }

    // A second search replaces the facts; the chart is hidden after it, whatever it was.
    void chartHiddenUntilAskedAndAfterEverySearch()
    {
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        QVERIFY(!s->pivot()->isChartVisible());
        QVERIFY(!s->pivot()->chart()->isVisible());
        // The chart is turned on from its button with Space, as a keyboard user would do.
        s->pivot()->chartButton()->setFocus();
        QTRY_VERIFY(s->pivot()->chartButton()->hasFocus());
        QTest::keyClick(s->pivot()->chartButton(), Qt::Key_Space);
        QTRY_VERIFY(s->pivot()->chart()->isVisible());
        // The chart's categories are the row members, here the three activities.
        QCOMPARE(s->pivot()->chartData().categories, (QStringList{"CONSULTAS", "DIVERSOS", "VACINAS"}));
        s->edit_inicial()->setFocus();
        QTRY_VERIFY(s->edit_inicial()->hasFocus());
        // selectAll makes the typed date replace the old text instead of being appended to it.
        s->edit_inicial()->selectAll();
        digita("01/12/2024");
        tecla(Qt::Key_Return);
        s->edit_final()->selectAll();
        digita("31/01/2025");
        tecla(Qt::Key_Return);
        // The general screen has no lookup, so Enter from the end date lands on Buscar.
        QCOMPARE(QApplication::focusWidget(), s->bt_buscar());
        tecla(Qt::Key_Return);
        QVERIFY(!s->pivot()->chart()->isVisible());
        QVERIFY(!s->pivot()->chartButton()->isChecked());
        // The second search's facts replaced the first: 1500 is the year-end total, not 10234.
        QCOMPARE(totalGeral(*s), qint64(1500));
    }

    // Enter goes from field to field on every one of the eight screens.
    void enterMovesOn_data()
    {
        QTest::addColumn<TipoPanoramico>("tipo");
        // One row per type from tipos(), tagged by class name so a failure names the screen.
        for (TipoPanoramico tipo : TFrmRelPanoramico::tipos())
            QTest::newRow(qPrintable(classeDe(tipo))) << tipo;
    }
    void enterMovesOn()
    {
        QFETCH(TipoPanoramico, tipo);
        auto s = abre(tipo);
        QTRY_COMPARE(QApplication::focusWidget(), s->edit_inicial());
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->edit_final());
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->lkp_ATIVIDADE() ? static_cast<QWidget *>(s->lkp_ATIVIDADE())
                                                                 : s->bt_buscar());
        // Enter on empty fields only moves focus; no message appears before Buscar.
        QCOMPARE(msgs->count(), 0);
    }

    // --- the entries behind a cell

    void drillDownAddsUpToTheCell_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("semMes"); // a month filtered out first
        QTest::addColumn<qint64>("celula");
        QTest::addColumn<QStringList>("descricoes");
        // VACINAS in May is entry 4 alone.
        QTest::newRow("a member cell") << "VACINAS" << "Maio 2025" << "" << qint64(4000) << QStringList{"ULTIMO DIA"};
        // The row total for VACINAS is entries 2 and 4.
        QTest::newRow("a row's total") << "VACINAS" << "Total por Linhas" << "" << qint64(6000)
                                       << QStringList{"PRIMEIRO DIA", "ULTIMO DIA"};
        // The April column holds entry 8 (15/04, 12.34) and entry 3 (20/04, 30.00), listed in that
        // order, 4234 cents in all.
        QTest::newRow("a column's total") << "Total por Colunas" << "Abril 2025" << "" << qint64(4234)
                                          << QStringList{"SEM GRUPO", "CONSULTA"};
        // With April excluded, the grand total covers March and May only: entries 2 and 4, 6000
        // cents.
        QTest::newRow("the grand total, a month filtered out")
            << "Total por Colunas" << "Total por Linhas" << "Abril 2025" << qint64(6000)
            << QStringList{"PRIMEIRO DIA", "ULTIMO DIA"};
    }
    void drillDownAddsUpToTheCell()
    {
        QFETCH(QString, linha);
        QFETCH(QString, coluna);
        QFETCH(QString, semMes);
        QFETCH(qint64, celula);
        QFETCH(QStringList, descricoes);
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        PivotCube &cube = s->pivot()->cube();
        if (!semMes.isEmpty())
            s->pivot()->setExcludedMembers(cube.dimensionIndex("Mes"), {semMes});

        QStringList mostradas;
        // total starts at -1 so that QTRY_VERIFY below can tell when the hook has run.
        qint64 total = -1;
        QString rodape, titulo;
        // The hook receives the entries dialog and copies what it shows. A failing QCOMPARE inside
        // the lambda only returns from the lambda, but the failure is still recorded.
        TFrmRelPanoramicoLancamentos::setRunHook([&](TFrmRelPanoramicoLancamentos &d) {
            total = d.totalCentavos();
            rodape = d.rodape()->text();
            titulo = d.celula()->text();
            for (const LancamentoPanoramico &l : d.lancamentos())
                mostradas << l.descricao;
            QCOMPARE(d.grade()->model()->rowCount(), int(d.lancamentos().size()));
        });
        QVERIFY(enterNaCelula(*s, linha, coluna));
        QTRY_VERIFY(total >= 0);
        QCOMPARE(mostradas, descricoes);
        QCOMPARE(total, celula);
        // The cell the grid shows is the same amount.
        const PivotTable tabela = s->pivot()->table();
        bool achou = false;
        for (int r = 0; r < tabela.rows.size(); ++r)
            for (int c = 0; c < tabela.columns.size(); ++c) {
                const QString textoLinha = tabela.cell(tabela.headerRows + r, 0).text;
                const QString textoColuna = tabela.cell(0, tabela.headerColumns + c).text;
                if (textoLinha == linha && textoColuna == coluna) {
                    QCOMPARE(tabela.dataCell(r, c).cents, total);
                    achou = true;
                }
            }
        QVERIFY(achou);
        // The dialog's footer must show the same amount as currency text.
        QVERIFY2(rodape.contains(Money::fromCents(celula).toCurrencyText()), qPrintable(rodape));
        QVERIFY(!titulo.isEmpty());
    }

    // The grid's cells are read, not typed into: Tab goes on to the next control.
    void tabLeavesTheGrid()
    {
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        QTableView *grade = s->pivot()->grid();
        grade->setFocus();
        QTRY_VERIFY(grade->hasFocus());
        grade->setCurrentIndex(grade->model()->index(0, 0));
        tecla(Qt::Key_Tab);
        // Tab from the grid goes to the totals row below it, then to the first export button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->pivot()->totalsRow()));
        tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->SpeedButton1()));
    }

    // The entry's names as the dialog lists them.
    void drillDownShowsTheNames()
    {
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        QStringList linhas;
        TFrmRelPanoramicoLancamentos::setRunHook([&](TFrmRelPanoramicoLancamentos &d) {
            const QAbstractItemModel *m = d.grade()->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString();
                linhas << cells.join('|');
            }
        });
        QVERIFY(enterNaCelula(*s, "VACINAS", "Março 2025"));
        // Entry 2 in full, in this column order: date, description, value, activity, supplier,
        // resource, beneficiary.
        QTRY_COMPARE(linhas, (QStringList{"15/03/2025|PRIMEIRO DIA|20,00|VACINAS|DISTRIBUIDORA DE MEDICAMENTOS "
                                          "NORTE|FUNDO MUNICIPAL DE SAUDE|MARIA DA SILVA"}));
    }

    // --- exports through the buttons

    void spreadsheetThroughTheButton()
    {
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        QTemporaryDir dir;
        const QString destino = dir.filePath("saida");
        QString tituloDialogo;
        QList<QUrl> abertos;
        // The save hook answers only a suggestion ending in .xlsx, and answers with a path that
        // has no extension. The opened URL is expected with .xlsx added.
        TFrmRelPanoramico::setSalvarHook([&](const QString &titulo, const QString &sugestao) {
            tituloDialogo = titulo;
            return sugestao.endsWith(".xlsx") ? destino : QString();
        });
        // The open hook records what would be shown to the user instead of launching a viewer.
        TFrmRelPanoramico::setAbrirHook([&](const QUrl &u) { abertos << u; });
        s->SpeedButton1()->setFocus();
        QTRY_VERIFY(s->SpeedButton1()->hasFocus());
        tecla(Qt::Key_Return);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(tituloDialogo, QString("Gerar Relatório EXCEL"));
        QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(destino + ".xlsx")});
        QString erro;
        const QStringList linhas = leiaPlanilha(destino + ".xlsx", &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // The first line is the title with the secretariat and period. The header row and the
        // VACINAS row follow, with April empty and a row total of 60.
        QVERIFY2(linhas.value(0).startsWith("Panorâmico Geral por Atividade - Secretaria: SAUDE - Período: "
                                            "15/03/2025 a 10/05/2025"),
                 qPrintable(linhas.value(0)));
        QVERIFY2(linhas.contains("ATIVIDADE|Março 2025|Abril 2025|Maio 2025|Total por Linhas"),
                 qPrintable(linhas.join('\n')));
        QVERIFY2(linhas.contains("VACINAS|20||40|60"), qPrintable(linhas.join('\n')));

        // Cancelled in the dialog: nothing is written, nothing opens.
        TFrmRelPanoramico::setSalvarHook([](const QString &, const QString &) { return QString(); });
        abertos.clear();
        // Space on the button, with the save hook now answering an empty path.
        QTest::keyClick(s->SpeedButton1(), Qt::Key_Space);
        QVERIFY(abertos.isEmpty());
    }

    void htmlThroughTheButton()
    {
        auto s = abre(TipoPanoramico::Geral);
        QList<QUrl> abertos;
        int dialogos = 0;
        TFrmRelPanoramico::setAbrirHook([&](const QUrl &u) { abertos << u; });
        TFrmRelPanoramico::setSalvarHook([&](const QString &, const QString &) {
            ++dialogos;
            return QString();
        });
        // Nothing to export yet: nothing happens.
        QTest::keyClick(s->SpeedButton2(), Qt::Key_Space);
        QVERIFY(abertos.isEmpty());
        QVERIFY(!QFile::exists(pasta.filePath("PivotGridExport.html")));

        busca(*s, kPeriodoInicio, kPeriodoFim);
        s->SpeedButton2()->setFocus();
        QTRY_VERIFY(s->SpeedButton2()->hasFocus());
        tecla(Qt::Key_Return);
        QCOMPARE(msgs->count(), 0);
        // The program folder is writable, so no save dialog is offered and the page goes straight
        // to PivotGridExport.html there.
        QCOMPARE(dialogos, 0);
        const QString arquivo = pasta.filePath("PivotGridExport.html");
        QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // One table and one chart image, embedded as a base64 PNG; 102,34 is the grand total of
        // the default period.
        QCOMPARE(html.count("<table"), 1);
        QCOMPARE(html.count("<img "), 1);
        QVERIFY(html.contains("data:image/png;base64,"));
        QVERIFY(html.contains("<th>VACINAS</th>"));
        QVERIFY(html.contains("102,34"));
    }

    // A program folder that cannot be written: a save dialog asks where the page goes.
    void htmlAsksWhereWhenTheFolderIsReadOnly()
    {
        auto s = abre(TipoPanoramico::Secretaria);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        // The folder is changed after the search, so only the export meets the missing path.
        TFrmRelPanoramico::setPastaPrograma(pasta.filePath("nao/existe"));
        QTemporaryDir dir;
        QString sugerido;
        TFrmRelPanoramico::setSalvarHook([&](const QString &titulo, const QString &sugestao) {
            sugerido = sugestao;
            // The hook answers a path only for the HTML button's dialog title.
            return titulo == "Gera Relatório HTML" ? dir.filePath("pagina.html") : QString();
        });
        QList<QUrl> abertos;
        TFrmRelPanoramico::setAbrirHook([&](const QUrl &u) { abertos << u; });
        QTest::keyClick(s->SpeedButton2(), Qt::Key_Space);
        QCOMPARE(msgs->count(), 0);
        QVERIFY(sugerido.endsWith("PivotGridExport.html"));
        QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("pagina.html"))});
        QFile f(dir.filePath("pagina.html"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // EDUCACAO appears because the secretariat screen covers every secretariat.
        QVERIFY(QString::fromUtf8(f.readAll()).contains("<th>EDUCACAO</th>"));
    }

    // --- the printout

    // A view wider than the paper goes over several pages across; each repeats the row
    // headers. Fitted to the width it takes one page across.
    void printoutOverSeveralPagesAcross()
    {
        // Thirty monthly entries give thirty month columns, more than fit across one landscape
        // page.
        entradasMensais();
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, "01/01/2022", "30/06/2024");
        QCOMPARE(membros(*s, "Mes").size(), 30);

        QList<ReportDocument> docs;
        // The interceptor captures the document instead of showing the preview.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) { docs << doc; });
        s->SpeedButton3()->setFocus();
        QTRY_VERIFY(s->SpeedButton3()->hasFocus());
        tecla(Qt::Key_Return);
        QCOMPARE(docs.size(), 1);
        const ReportDocument &doc = docs.first();
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QVERIFY(doc.pageCount() >= 2);
        // Margins: 20 mm at the left, 5 at the top.
        double left = 1e9, top = 1e9;
        for (const ReportItem &it : doc.items(0)) {
            // Scans the first page's items: text items use their origin's x, other items their
            // rect's left. The smallest values must lie within 2 units above the margins.
            left = std::min(left, it.kind == ReportItem::Text ? it.origin.x() : it.rect.left());
            top = std::min(top, it.rect.top());
        }
        QVERIFY2(left >= 20 - 1e-6 && left < 22, qPrintable(QString::number(left)));
        QVERIFY2(top >= 5 - 1e-6 && top < 7, qPrintable(QString::number(top)));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("panoramico.pdf");
        // The document is written to PDF and read back as text, one string per page, by pdfPages.
        QVERIFY(ReportExport::writePdf(doc, pdf).ok);
        QString erro;
        const QStringList paginas = pdfPages(pdf, &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(paginas.size(), doc.pageCount());
        // Page 1 holds the title and the first months only; the last month and the row totals come
        // later.
        QVERIFY(paginas[0].contains("Panorâmico Geral por Atividade"));
        QVERIFY(paginas[0].contains("Janeiro 2022"));
        QVERIFY(!paginas[0].contains("Junho 2024"));
        QVERIFY(!paginas[0].contains("Total por Linhas"));
        // Page 2 carries later months with the row headers again.
        QVERIFY2(paginas[1].contains("VACINAS") && paginas[1].contains("CONSULTAS"), qPrintable(paginas[1]));
        QVERIFY(!paginas[1].contains("Janeiro 2022"));
        QVERIFY(paginas.last().contains("Junho 2024"));
        QVERIFY(paginas.last().contains("Total por Linhas"));
        // The footer numbers pages as "Página N de N", with N the page count.
        QVERIFY(paginas.last().contains(QStringLiteral("Página %1 de %1").arg(doc.pageCount())));

        // Fitted to the width, more months share a page and fewer pages are needed.
        const ReportDocument ajustado = s->impressao({true, true});
        QVERIFY(ajustado.pageCount() < doc.pageCount());
        // Counts month headers such as "Março 2023" on the first page of each document.
        const QRegularExpression mes("^[A-Za-zç]+ 202[234]$");
        QVERIFY(ajustado.texts(0).filter(mes).size() > doc.texts(0).filter(mes).size());
        QVERIFY(ajustado.texts(0).contains("Janeiro 2022"));
    }

    // Thousands of lines would make a printout of hundreds of pages: the screen asks first.
    void aLongPrintoutAsksFirst()
    {
        {
            DbTransaction tx(t->db());
            // The loop inserts 9000 beneficiaries (codes 101 to 9100) and one entry each (codes
            // 1001 to 10000), all of value 1 on 2025-04-01, inside the period. The commit comes
            // before the screen opens, so its query sees them.
            t->db().exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 9000) DO BEGIN "
                         "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (100 + :I, "
                         "'BENEFICIARIO ' || :I, 1); "
                         "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, CDBENEFICIARIO, DATA, VALOR) "
                         "VALUES (1000 + :I, 1, 10, 100 + :I, '2025-04-01', 1); I = I + 1; END END");
            tx.commit();
        }
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, kPeriodoInicio, kPeriodoFim);
        PivotCube &cube = s->pivot()->cube();
        // Moving beneficiario to the first row position gives one row per beneficiary, i.e.
        // thousands of lines.
        s->pivot()->moveDimension(cube.dimensionIndex("beneficiario"), PivotArea::Rows, 0);
        int previas = 0, paginas = 0;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &d) {
            ++previas;
            paginas = d.pageCount();
        });
        // The first answer is No: one Confirmation message is shown and no preview follows.
        msgs->answer(Msg::No);
        QTest::keyClick(s->SpeedButton3(), Qt::Key_Space);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().first().kind, Msg::Kind::Confirmation);
        // The question joins its two sentences with a carriage return, and the captured number is
        // the page count.
        const QRegularExpression pergunta("^A impressão terá (\\d+) páginas.\rDeseja continuar\\?$");
        const auto m = pergunta.match(msgs->lastText());
        QVERIFY2(m.hasMatch(), qPrintable(msgs->lastText()));
        QVERIFY(m.captured(1).toInt() > 200);
        QCOMPARE(previas, 0);
        // Answering Yes shows the preview, whose page count must equal the number in the question.
        msgs->answer(Msg::Yes);
        QTest::keyClick(s->SpeedButton3(), Qt::Key_Space);
        QCOMPARE(previas, 1);
        QCOMPARE(paginas, m.captured(1).toInt());
    }

    // The preview starts standing when the view fits, lying when not, and fitted to the width
    // when lying leaves it only a little too wide.
    void printoutStartsInAShapeThatFits_data()
    {
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("deitada");
        QTest::addColumn<bool>("ajustada");
        QTest::addColumn<bool>("umaPagina"); // across
        // Three months fit standing. Twelve need landscape but fit across, and fifteen are a
        // little too wide lying and start fitted. Thirty spill over several pages across unfitted.
        QTest::newRow("three months") << "31/03/2022" << false << false << true;
        QTest::newRow("twelve months") << "31/12/2022" << true << false << true;
        QTest::newRow("fifteen months") << "31/03/2023" << true << true << true;
        QTest::newRow("thirty months") << "30/06/2024" << true << false << false;
    }
    void printoutStartsInAShapeThatFits()
    {
        QFETCH(QString, fim);
        QFETCH(bool, deitada);
        QFETCH(bool, ajustada);
        QFETCH(bool, umaPagina);
        entradasMensais();
        auto s = abre(TipoPanoramico::Geral);
        busca(*s, "01/01/2022", fim);
        QList<ReportDocument> docs;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) { docs << doc; });
        QTest::keyClick(s->SpeedButton3(), Qt::Key_Space);
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs.first().orientation == QPageLayout::Landscape, deitada);
        // formaInicial reports the same pair the preview started with: landscape, then fitted to
        // the width.
        QCOMPARE(s->formaInicial(), (ReportShape{deitada, ajustada}));
        // What fits lies on one page across: the row totals are on the first page.
        QCOMPARE(docs.first().texts(0).contains("Total por Linhas"), umaPagina);
    }

    void nothingToPrintBeforeASearch()
    {
        // Before Buscar there is nothing to print, so the preview interceptor is never reached.
        auto s = abre(TipoPanoramico::RecMes);
        int chamadas = 0;
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &) { ++chamadas; });
        QTest::keyClick(s->SpeedButton3(), Qt::Key_Space);
        QCOMPARE(chamadas, 0);
    }
};

// QTEST_MAIN supplies main with a QApplication, which these widget tests need. The moc include is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestRelPanoramico)
#include "tst_relpanoramico.moc"
