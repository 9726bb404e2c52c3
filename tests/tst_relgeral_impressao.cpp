#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/XlsxExport.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/URelGeral.h"
#include "reports/URelGeral_GRUPO.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"
#include "support/RelGeralFixture.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

// Reads a workbook back the way another program would.
const char *const kLeitor = R"(
import json, sys, datetime, openpyxl
def cells(path, data_only):
    ws = openpyxl.load_workbook(path, data_only=data_only).active
    out = []
    for row in ws.iter_rows():
        line = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                v = v.date().isoformat()
            line.append({"type": type(c.value).__name__, "value": v, "format": c.number_format})
        out.append(line)
    return out
print(json.dumps({"formulas": cells(sys.argv[1], False), "values": cells(sys.argv[1], True)}))
)";

// Anchors the pattern to one whole line of the page text, allowing surrounding blanks; the
// multiline option lets ^ and $ match at every line break, so "TOTAL" matches "  TOTAL  " but not
// "GRAND TOTAL X". The pattern goes in unescaped, so callers escape metacharacters themselves, as
// with "R\\$" or escape(total).
QRegularExpression linha(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("^\\s*") + pattern + QStringLiteral("\\s*$"),
                              QRegularExpression::MultilineOption);
}

} // namespace

class TestRelGeralImpressao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<FakeShell> shell;
    // Counts and records the message boxes a screen raises; tests compare its count against zero
    // or one.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<QTemporaryDir> dir;
    // Holds the last document caught by the preview interceptor and stays empty until a print
    // happens; paginas and pontosDe dereference it, so call them only after previews reaches one.
    std::optional<ReportDocument> impresso;
    int previews = 0;

    // Builds the per-group screen when porGrupo is set and the plain one otherwise, both on the
    // test database. It shows the screen and makes it the active window so that Alt shortcuts sent
    // by tecla reach it. A failed activation only warns; the QTRY waits that follow then time out
    // instead.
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
    static void tecla(QWidget *screen, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the focused widget so shortcuts resolve as they would for a user; with no
        // focus they go to the screen itself.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, Qt::Key(key), mods);
    }
    // The printed document's pages as text.
    QStringList paginas()
    {
        // Writes the captured document as PDF into the temporary directory, then extracts the text
        // of each page. Failures only warn, so the test goes on to fail on its assertions with the
        // page text printed.
        const QString pdf = dir->filePath(QStringLiteral("impresso.pdf"));
        const ReportResult r = ReportExport::writePdf(*impresso, pdf);
        if (!r.ok)
            qWarning("%s", qPrintable(r.error));
        QString error;
        const QStringList pages = pdfPages(pdf, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return pages;
    }
    double pontosDe(const QString &texto) const
    {
        // Scans every page in order and returns the point size of the first text item whose text
        // equals the argument exactly. It returns -1 when no item matches, so a missing or split
        // text shows up as -1 in the comparison.
        for (int p = 0; p < impresso->pageCount(); ++p)
            for (const ReportItem &it : impresso->items(p))
                if (it.kind == ReportItem::Text && it.text == texto)
                    return impresso->font(it.font).pointSizeF();
        return -1;
    }
    QJsonObject lePlanilha(const QString &path)
    {
        // Debian's interpreter, where python3-openpyxl is installed, before any other on the path.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kLeitor), path});
        // On a timeout or a nonzero exit, stdout is empty or partial, and the parse below yields
        // an empty object, so the later comparisons fail instead of crashing.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qWarning("python3 failed: %s", p.readAllStandardError().constData());
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private slots:
    void init()
    {
        // Gives each test a fresh session and a freshly seeded database, so no test sees another's
        // rows or state.
        resetSession();
        gCodSetor = 1;
        t = std::make_unique<TestDb>();
        RelGeralFixture::seed(*t);
        shell = std::make_unique<FakeShell>(t->db());
        msgs = std::make_unique<ScriptedMessages>();
        dir = std::make_unique<QTemporaryDir>();
        impresso.reset();
        previews = 0;
        // Catches every print before any preview dialog opens: it copies the document and counts
        // calls, so a test can check that exactly one print happened.
        ReportPreviewDialog::setInterceptor([this](const ReportDocument &doc) {
            impresso = doc;
            ++previews;
        });
    }
    void cleanup()
    {
        // Hooks are removed before the members go, so no later code reaches a lambda that captures
        // this test or a local variable. The shell is built from t's database and is reset before
        // t.
        ReportPreviewDialog::setInterceptor({});
        XlsxExport::setPathChooser({});
        msgs.reset();
        shell.reset();
        t.reset();
        dir.reset();
    }

    // The general printout prints the screen's texts in its box, the chosen column and the
    // listed rows with the quantity in front of the description.
    void generalPrintout_data()
    {
        // porGrupo picks the screen class. empenho is the combo index, and -1 clears it. recurso,
        // segundo and fornecedor are picker ids, and 0 leaves a picker untouched. segundo sets the
        // activity on the plain screen and the group on the per-group one, as the box's second
        // caption shows.
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<int>("empenho");
        QTest::addColumn<int>("recurso");
        QTest::addColumn<int>("segundo");
        QTest::addColumn<int>("fornecedor");
        QTest::addColumn<QStringList>("caixa");  // the box's three lines
        QTest::addColumn<QString>("cabecalho");  // the column header line
        QTest::addColumn<QStringList>("linhas"); // detail lines, in order
        QTest::addColumn<QString>("total");
        // Resource 1 and activity 1 leave two rows; the total is 100,00 + 7,25 = 107,25.
        QTest::newRow("activity, with choices")
            << false << 0 << 1 << 1 << 0
            << QStringList{"Recurso:\\s+REC X\\s+Data Inicio:\\s+01/03/2026",
                           "Atividade:\\s+ATIV UM\\s+Data Final:\\s+31/03/2026",
                           "Fornecedor:\\s+Empenhado:\\s+SIM"}
            << "DATA\\s+ATIVIDADE\\s+FORNECEDOR\\s+DESCRIÇÃO\\s+VALOR\\s+BENEFICIÁRIO"
            << QStringList{"01/03/2026\\s+ATIV UM\\s+FORN A\\s+2\\s+MATERIAL DE EXPEDIENTE\\s+R\\$ 100,00\\s+JOSE DA SILVA",
                           "20/03/2026\\s+ATIV UM\\s+FORN B\\s+5\\s+LANCHE\\s+R\\$ 7,25\\s+ANA SOUZA"}
            << "107,25";
        // Nothing chosen: empty values after every caption; an entry without beneficiary
        // ends with its amount.
        QTest::newRow("activity, nothing chosen")
            << false << -1 << 0 << 0 << 0
            << QStringList{"Recurso:\\s+Data Inicio:\\s+01/03/2026", "Atividade:\\s+Data Final:\\s+31/03/2026",
                           "Fornecedor:\\s+Empenhado:"}
            << "DATA\\s+ATIVIDADE\\s+FORNECEDOR\\s+DESCRIÇÃO\\s+VALOR\\s+BENEFICIÁRIO"
            << QStringList{"01/03/2026\\s+ATIV UM\\s+FORN A\\s+2\\s+MATERIAL DE EXPEDIENTE\\s+R\\$ 100,00\\s+JOSE DA SILVA",
                           "05/03/2026\\s+ATIV DOIS\\s+FORN B\\s+3\\s+COMBUSTIVEL\\s+R\\$ 50,50\\s+ANA SOUZA",
                           "10/03/2026\\s+ATIV UM\\s+FORN A\\s+1\\s+SEM BENEFICIARIO\\s+R\\$ 20,00",
                           "12/03/2026\\s+ATIV TRES\\s+1\\s+ESTORNO\\s+R\\$ -30,00\\s+JOSE DA SILVA",
                           "15/03/2026\\s+ATIV SEM GRUPO\\s+FORN B\\s+4\\s+DOACAO\\s+R\\$ 0,00\\s+JOSE DA SILVA",
                           "20/03/2026\\s+ATIV UM\\s+FORN B\\s+5\\s+LANCHE\\s+R\\$ 7,25\\s+ANA SOUZA",
                           "31/03/2026\\s+ATIV DOIS\\s+FORN A\\s+6\\s+ULTIMO DIA\\s+R\\$ 1.000,00"}
            << "1.147,75";
        // Group 10 with supplier 1 keeps three rows: 100 + 20 + 1.000 = 1.120,00. Each row shows
        // the group name where the plain screen shows the activity.
        QTest::newRow("group")
            << true << 2 << 0 << 10 << 1
            << QStringList{"Recurso:\\s+Data Inicio:\\s+01/03/2026", "Grupo:\\s+GRUPO A\\s+Data Final:\\s+31/03/2026",
                           "Fornecedor:\\s+FORN A\\s+Empenhado:\\s+TODOS"}
            << "DATA\\s+GRUPO\\s+FORNECEDOR\\s+DESCRIÇÃO\\s+VALOR\\s+BENEFICIÁRIO"
            << QStringList{"01/03/2026\\s+GRUPO A\\s+FORN A\\s+2\\s+MATERIAL DE EXPEDIENTE\\s+R\\$ 100,00\\s+JOSE DA SILVA",
                           "10/03/2026\\s+GRUPO A\\s+FORN A\\s+1\\s+SEM BENEFICIARIO\\s+R\\$ 20,00",
                           "31/03/2026\\s+GRUPO A\\s+FORN A\\s+6\\s+ULTIMO DIA\\s+R\\$ 1.000,00"}
            << "1.120,00";
    }
    void generalPrintout()
    {
        QFETCH(bool, porGrupo);
        QFETCH(int, empenho);
        QFETCH(int, recurso);
        QFETCH(int, segundo);
        QFETCH(int, fornecedor);
        QFETCH(QStringList, caixa);
        QFETCH(QString, cabecalho);
        QFETCH(QStringList, linhas);
        QFETCH(QString, total);
        auto s = abre(porGrupo);
        // Tab 0 is the general list; its date edits and pickers are the ones set below.
        s->pageControl()->setCurrentIndex(0);
        s->dataInicio()->setDate(QDate(2026, 3, 1));
        s->dataFim()->setDate(QDate(2026, 3, 31));
        s->empenho()->setCurrentIndex(empenho);
        if (recurso)
            s->pickerRecurso()->setValue(recurso);
        if (segundo)
            s->pickerSegundo()->setValue(segundo);
        if (fornecedor)
            s->pickerFornecedor()->setValue(fornecedor);
        // Alt+C runs the query. QTRY keeps processing events until the total label shows the
        // expected sum, for example "1.147,75" = 100 + 50,50 + 20 − 30 + 0 + 7,25 + 1.000 when
        // nothing is chosen.
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(s->totalGeral()->text(), total);
        tecla(s.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(previews, 1);
        // No message box was raised on the way to printing.
        QCOMPARE(msgs->count(), 0);

        const QStringList pages = paginas();
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        // The date and time in the page header are current, so only their shape is checked.
        QVERIFY2(linha("Data\\s+\\d\\d/\\d\\d/\\d{4}\\s+Quantera - Tarvo\\s+Hora\\s+\\d\\d:\\d\\d:\\d\\d")
                     .match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha(RelGeralFixture::kMunicipio).match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha("RELATÓRIO DE LANÇAMENTOS").match(page).hasMatch(), qPrintable(page));
        for (const QString &l : caixa)
            QVERIFY2(linha(l).match(page).hasMatch(), qPrintable(l + "\n" + page));
        QVERIFY2(linha(cabecalho).match(page).hasMatch(), qPrintable(page));
        // Exactly the listed lines, in order.
        QString corpo;
        // Joins the rows into one multiline regex in which each row starts a line and ends with a
        // newline. The listed rows must therefore be adjacent and in this order, with no other row
        // between them. The last row needs a newline after it, which the TOTAL line supplies.
        for (const QString &l : linhas)
            corpo += QStringLiteral("^\\s*") + l + QStringLiteral("\\s*\\n");
        QVERIFY2(QRegularExpression(corpo, QRegularExpression::MultilineOption).match(page).hasMatch(),
                 qPrintable(page));
        // The total is escaped because its thousands dot, as in "1.147,75", would otherwise match
        // any character.
        QVERIFY2(linha("TOTAL\\.\\.\\.\\.\\s+" + QRegularExpression::escape(total)).match(page).hasMatch(),
                 qPrintable(page));
        // Detail in 7 points, the page's left margin at 10 mm.
        QCOMPARE(pontosDe(QStringLiteral("MATERIAL DE EXPEDIENTE")), 7.0);
        QCOMPARE(pontosDe(QStringLiteral("RELATÓRIO DE LANÇAMENTOS")), 12.0);
        // 1000 is a starting value larger than any left edge; the minimum over all items on the
        // first page must land on the 10 mm margin.
        double esquerda = 1000;
        for (const ReportItem &it : impresso->items(0))
            esquerda = std::min(esquerda, it.rect.left());
        QCOMPARE(esquerda, 10.0);
    }

    void beneficiaryPrintout_data()
    {
        QTest::addColumn<bool>("porGrupo");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<QString>("linha6");
        // On the per-group screen the DOACAO row has no group value, since its activity belongs to
        // no group.
        QTest::newRow("activity") << false << "DATA\\s+BENEFICIÁRIO\\s+ATIVIDADE\\s+DESCRIÇÃO\\s+VALOR\\s+RECURSO"
                                  << "15/03/2026\\s+JOSE DA SILVA\\s+ATIV SEM GRUPO\\s+4\\s+DOACAO\\s+R\\$ 0,00\\s+REC Y";
        QTest::newRow("group") << true << "DATA\\s+BENEFICIÁRIO\\s+GRUPO\\s+DESCRIÇÃO\\s+VALOR\\s+RECURSO"
                               << "15/03/2026\\s+JOSE DA SILVA\\s+4\\s+DOACAO\\s+R\\$ 0,00\\s+REC Y";
    }
    void beneficiaryPrintout()
    {
        QFETCH(bool, porGrupo);
        QFETCH(QString, cabecalho);
        QFETCH(QString, linha6);
        auto s = abre(porGrupo);
        // Tab 1 lists by beneficiary. Beneficiary 1 has three entries in March: 100 − 30 + 0 =
        // 70,00, hence three names on the page and that total.
        s->pageControl()->setCurrentIndex(1);
        s->pickerBeneficiario()->setValue(1);
        s->dataInicioB()->setDate(QDate(2026, 3, 1));
        s->dataFimB()->setDate(QDate(2026, 3, 31));
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(s->totalBenef()->text(), QString("70,00"));
        tecla(s.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(previews, 1);
        const QStringList pages = paginas();
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        QVERIFY2(linha("RELATÓRIO POR BENEFICIÁRIOS").match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha("Data Inicio:\\s+01/03/2026").match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha("Data Final:\\s+31/03/2026").match(page).hasMatch(), qPrintable(page));
        // The beneficiary box shows only the dates, with no resource caption.
        QVERIFY2(!page.contains("Recurso:"), qPrintable(page));
        QVERIFY2(linha(cabecalho).match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha(linha6).match(page).hasMatch(), qPrintable(page));
        QVERIFY2(linha("TOTAL\\.\\.\\.\\.\\s+70,00").match(page).hasMatch(), qPrintable(page));
        QCOMPARE(page.count(QStringLiteral("JOSE DA SILVA")), 3);
        // Detail rows here print at 8 points, against 7 on the general list.
        QCOMPARE(pontosDe(QStringLiteral("DOACAO")), 8.0);
    }

    // A list over pages: page and column headers on each, the box on the first, the total
    // after the last line.
    void longListRepeatsItsHeaders()
    {
        // The 150 extra rows plus the seven fixture rows in March give 157 records, enough to
        // spill over more than one page.
        RelGeralFixture::seedMany(*t, 150);
        auto s = abre(true);
        s->pageControl()->setCurrentIndex(0);
        s->dataInicio()->setDate(QDate(2026, 3, 1));
        s->dataFim()->setDate(QDate(2026, 3, 31));
        // Direct calls run the query and the print without going through the keyboard. Plain
        // comparisons follow at once, with no QTRY, so both finish before they return.
        s->ConsultarClick();
        QCOMPARE(s->qryRelGeral()->recordCount(), 157);
        s->ImprimirClick();
        QCOMPARE(previews, 1);
        const QStringList pages = paginas();
        QVERIFY(pages.size() >= 2);
        // On every page, the first line is the page header, the second the municipality, and the
        // column header is present. The title and the filter box appear only on the first page,
        // and TOTAL only on the last.
        for (int i = 0; i < pages.size(); ++i) {
            const QString &page = pages[i];
            const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
            QVERIFY2(lines.size() > 3, qPrintable(page));
            QVERIFY2(linha("Data\\s+\\S+\\s+Quantera - Tarvo\\s+Hora\\s+\\S+").match(lines[0]).hasMatch(),
                     qPrintable(lines[0]));
            QCOMPARE(lines[1].trimmed(), RelGeralFixture::kMunicipio);
            QVERIFY2(linha("DATA\\s+GRUPO\\s+FORNECEDOR\\s+DESCRIÇÃO\\s+VALOR\\s+BENEFICIÁRIO").match(page).hasMatch(),
                     qPrintable(page));
            QCOMPARE(page.contains("RELATÓRIO DE LANÇAMENTOS"), i == 0);
            QCOMPARE(page.contains("Grupo:"), i == 0);
            QCOMPARE(page.contains("TOTAL...."), i == pages.size() - 1);
        }
        // Counting the seeded rows' text over all pages shows that no row is lost or repeated at a
        // page break.
        QCOMPARE(pages.join('\n').count(QStringLiteral("ITEM ")), 150);
    }

    // The spreadsheet: the grid's columns and titles, dates as dates, amounts as numbers in a
    // currency format, and a total row.
    void exportWritesTheListShown_data()
    {
        QTest::addColumn<bool>("beneficiarios");
        QTest::newRow("general tab") << false;
        QTest::newRow("beneficiary tab") << true;
    }
    void exportWritesTheListShown()
    {
        QFETCH(bool, beneficiarios);
        auto s = abre(false);
        const QString path = dir->filePath(QStringLiteral("lista.xlsx"));
        QString sugerido;
        // Stands in for the save dialog: it records the suggested name and returns the temporary
        // path, so the export writes there.
        XlsxExport::setPathChooser([&](QWidget *, const QString &suggested) {
            sugerido = suggested;
            return path;
        });
        DbGrid *grid;
        if (beneficiarios) {
            s->pageControl()->setCurrentIndex(1);
            // All beneficiaries over the month gives the seven fixture rows.
            s->todos()->setChecked(true);
            s->dataInicioB()->setDate(QDate(2026, 3, 1));
            s->dataFimB()->setDate(QDate(2026, 3, 31));
            grid = s->gridBenef();
        } else {
            s->dataInicio()->setDate(QDate(2026, 3, 1));
            s->dataFim()->setDate(QDate(2026, 3, 31));
            // Index 1 keeps only the rows whose codes are 3, 4, 6 and 8.
            s->empenho()->setCurrentIndex(1); // NÂO: 3, 4, 6, 8
            grid = s->gridGeral();
        }
        tecla(s.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!(beneficiarios ? s->totalBenef() : s->totalGeral())->text().isEmpty());
        tecla(s.get(), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(msgs->count(), 0);
        QVERIFY(sugerido.endsWith(".xlsx"));

        const QJsonObject book = lePlanilha(path);
        const QJsonArray formulas = book["formulas"].toArray();
        const QJsonArray values = book["values"].toArray();
        // Expected row codes in listed order. The sheet has a title row, one row per code and a
        // total row, hence size + 2.
        const QList<int> codigos = beneficiarios ? QList<int>{2, 3, 4, 5, 6, 7, 8} : QList<int>{3, 4, 6, 8};
        QCOMPARE(formulas.size(), codigos.size() + 2);
        const QVector<GridColumn> cols = grid->dataModel()->columns();
        const QJsonArray titulos = formulas[0].toArray();
        // Column titles must match the grid's columns one for one and in order, so the export
        // follows the grid rather than the query.
        QCOMPARE(titulos.size(), cols.size());
        for (int c = 0; c < cols.size(); ++c)
            QCOMPARE(titulos[c].toObject()["value"].toString(), cols[c].title);
        // Cell positions come from the grid's own column lookup, so the checks follow any
        // reordering of the grid.
        const int data = grid->columnOf("DATA"), valor = grid->columnOf("VALOR");
        const int quant = grid->columnOf("QUANT"), emp = grid->columnOf("EMPENHADO");
        const int benef = grid->columnOf("BENEFICIARIO");
        // First listed row.
        const QJsonArray primeira = formulas[1].toArray();
        // openpyxl reads a cell typed as a date as datetime, which the script turns into an ISO
        // date; a text date would fail here.
        QCOMPARE(primeira[data].toObject()["type"].toString(), QString("datetime"));
        QCOMPARE(primeira[data].toObject()["value"].toString(),
                 beneficiarios ? QString("2026-03-01") : QString("2026-03-05"));
        // A whole amount reads back as an int: a number all the same.
        QVERIFY(QStringList({"float", "int"}).contains(primeira[valor].toObject()["type"].toString()));
        QCOMPARE(primeira[valor].toObject()["value"].toDouble(), beneficiarios ? 100.0 : 50.5);
        QVERIFY(primeira[valor].toObject()["format"].toString().contains("R$"));
        QCOMPARE(primeira[quant].toObject()["type"].toString(), QString("int"));
        QCOMPARE(primeira[emp].toObject()["value"].toString(), beneficiarios ? QString("S") : QString("N"));
        // The entry without beneficiary leaves its cell empty.
        const QJsonArray semBenef = formulas[codigos.indexOf(4) + 1].toArray();
        QVERIFY(semBenef[benef].toObject()["value"].isNull());
        QVERIFY(semBenef[emp].toObject()["value"].isNull());
        // The total row: a sum over the amounts, with the screen's total kept beside it.
        const QJsonArray total = formulas.last().toArray();
        QCOMPARE(total[0].toObject()["value"].toString(), QString("TOTAL"));
        // The amount column's letter counts from A. With four rows on the general tab the formula
        // is =SUM(X2:X5), where X is that letter; this works only while the column falls within A
        // to Z.
        const QString col = QString(QChar('A' + valor));
        QCOMPARE(total[valor].toObject()["value"].toString(),
                 "=SUM(" + col + "2:" + col + QString::number(codigos.size() + 1) + ")");
        // The data_only read gives the value cached with the formula. The exporter must therefore
        // store the screen's total alongside the formula; for the beneficiary tab it is all seven
        // rows, 1.147,75.
        QCOMPARE(values.last().toArray()[valor].toObject()["value"].toDouble(),
                 beneficiarios ? 1147.75 : 1070.5);
    }

    void exportAsksFirst()
    {
        // With no query run yet, export must complain and never ask for a path.
        auto s = abre(false);
        int asked = 0;
        XlsxExport::setPathChooser([&](QWidget *, const QString &) {
            ++asked;
            return QString();
        });
        s->ExportarClick();
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QString("Não há itens para exportação!"));
        QCOMPARE(asked, 0);
        s->dataInicio()->setDate(QDate(2026, 3, 1));
        s->dataFim()->setDate(QDate(2026, 3, 31));
        s->ConsultarClick();
        // An empty path from the chooser counts as cancelling: no new message and no file in the
        // directory.
        s->ExportarClick(); // the user gives up in the dialog
        QCOMPARE(asked, 1);
        QCOMPARE(msgs->count(), 1);
        QVERIFY(dir->isValid() && QDir(dir->path()).entryList(QDir::Files).isEmpty());
    }
};

// Creates the application and runs each private slot, with init and cleanup around each test. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRelGeralImpressao)
#include "tst_relgeral_impressao.moc"
