/*
 * Tests the table printout: it builds a cross table, lays it out into a report document at a fixed
 * moment, and checks the pages that result. The cases cover cutting wide tables into column slices
 * that repeat the row headers, repeating column headers on long tables, and fit-to-width scaling
 * and its floor. They also cover page numbering across report sections, the preview dialog laying
 * the report out again when its shape changes, and turning a pivot table into a print table.
 */
#include "platform/pivot/PivotPrint.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/report/RowSource.h"
#include "platform/report/TablePrintout.h"

#include <QAction>
#include <QtTest>

namespace {

// Every layout call gets this fixed moment, so each run produces the same documents.
const QDateTime kAgora(QDate(2025, 6, 30), QTime(14, 5, 0));

// A cross table: header rows of column headers (the last one names each column "COLUNA
// NN"), header columns GRUPO and ITEM, groups G1 (items A, B, then "Total G1" over both
// header columns, in bold) and G2 (item C), and a value per cell.
PrintTable tabela(int colunas, int linhasPorGrupo = 2, bool anoNoTopo = false)
{
    PrintTable t;
    // With anoNoTopo an extra header row above holds the ANO and 2024 spans, so hr - 1 is always
    // the row that names the columns.
    t.headerRows = anoNoTopo ? 2 : 1;
    t.headerColumns = 2;
    const int hr = t.headerRows;
    // Each row has the two header columns followed by one cell per value column, so 24 columns
    // give rows of 26 cells.
    auto linha = [&] { return QVector<PrintTableCell>(2 + colunas); };
    for (int i = 0; i < hr; ++i)
        t.cells.append(linha());
    if (anoNoTopo) {
        t.cells[0][0].text = "ANO";
        t.cells[0][0].columnSpan = 2;
        // A covered cell sits under a neighbour's span and carries no text of its own.
        t.cells[0][1].covered = true;
        t.cells[0][2].text = "2024";
        // The year heading spans every value column; spanningHeadingOnEverySlice expects it to be
        // cut to each slice and printed once per page.
        t.cells[0][2].columnSpan = colunas;
        for (int j = 1; j < colunas; ++j)
            t.cells[0][2 + j].covered = true;
    }
    t.cells[hr - 1][0].text = "GRUPO";
    t.cells[hr - 1][1].text = "ITEM";
    for (int j = 0; j < colunas; ++j)
        t.cells[hr - 1][2 + j].text = QStringLiteral("COLUNA %1").arg(j + 1, 2, 10, QLatin1Char('0'));
    auto grupo = [&](const QString &nome, int itens, bool total) {
        const int primeira = int(t.cells.size());
        for (int i = 0; i < itens; ++i) {
            auto l = linha();
            if (i == 0) {
                l[0].text = nome;
                // Only the group's first row carries its name, spanning all its item rows; the
                // rows below are marked covered.
                l[0].rowSpan = itens;
            } else {
                l[0].covered = true;
            }
            l[1].text = QStringLiteral("%1-%2").arg(nome).arg(i + 1);
            for (int j = 0; j < colunas; ++j)
                l[2 + j].text = QStringLiteral("%1,00").arg((i + 1) * 100 + j);
            t.cells.append(l);
            // strongRows gets one flag for each body row and none for header rows.
            t.strongRows.append(false);
        }
        Q_UNUSED(primeira);
        if (total) {
            auto l = linha();
            l[0].text = "Total " + nome;
            // The total label spans both header columns, and its second cell is covered.
            l[0].columnSpan = 2;
            l[1].covered = true;
            for (int j = 0; j < colunas; ++j)
                l[2 + j].text = "9999,99";
            t.cells.append(l);
            t.strongRows.append(true);
        }
    };
    // G1 has linhasPorGrupo items plus a bold total row; G2 has one item and no total.
    grupo("G1", linhasPorGrupo, true);
    grupo("G2", 1, false);
    // There is one flag per value column, and none is bold.
    t.strongColumns = QVector<bool>(colunas, false);
    return t;
}

TablePrintOptions opcoes(bool paisagem = false, bool ajustar = false)
{
    TablePrintOptions o;
    o.title = "TABELA DE TESTE";
    o.subtitle = {"Linha de baixo"};
    o.landscape = paisagem;
    o.fitToWidth = ajustar;
    return o;
}

// The text items of a page with the given text, and whether they print in bold.
QList<bool> negritos(const ReportDocument &doc, int pagina, const QString &texto)
{
    QList<bool> out;
    // The items of the page are scanned in order, and each matching text's font index is resolved
    // through the document to read its weight.
    for (const ReportItem &it : doc.items(pagina))
        if (it.kind == ReportItem::Text && it.text == texto)
            out << doc.font(it.font).bold();
    return out;
}

} // namespace

// Each private slot runs as one test case.
class TestTablePrintout : public QObject
{
    Q_OBJECT

private slots:
    // Columns that do not fit go to further pages, each with the row headers again; a header
    // spanning rows prints on each row it covers.
    void slicesRepeatTheRowHeaders()
    {
        // Twenty-four columns are too wide for a portrait page, so the table must be cut into at
        // least two slices.
        const PrintTable t = tabela(24);
        TablePrintout p(t, opcoes());
        const auto &fatias = p.slices();
        QVERIFY(fatias.size() >= 2);
        // Slices are half-open [first, second) column ranges. These checks require them to start
        // at 0, end at 24 and follow each other with no gap or overlap.
        QCOMPARE(fatias.first().first, 0);
        QCOMPARE(fatias.last().second, 24);
        for (int i = 1; i < fatias.size(); ++i)
            QCOMPARE(fatias[i].first, fatias[i - 1].second);
        // The printout keeps one report definition per slice.
        QCOMPARE(int(p.definitions().size()), int(fatias.size()));

        const ReportDocument doc = p.layout(kAgora);
        QCOMPARE(doc.pageCount(), int(fatias.size()));
        // pageCount() on the printout must agree with the document it lays out.
        QCOMPARE(p.pageCount(), doc.pageCount());
        for (int pagina = 0; pagina < doc.pageCount(); ++pagina) {
            const QStringList textos = doc.texts(pagina);
            // G1 spans two rows and prints on each row it covers, so it appears twice on every
            // page.
            QCOMPARE(textos.count("G1"), 2);
            QVERIFY(textos.contains("G1-1") && textos.contains("G1-2") && textos.contains("G2-1"));
            QVERIFY2(textos.contains("GRUPO") && textos.contains("ITEM"), qPrintable(textos.join("|")));
            QVERIFY(textos.contains("TABELA DE TESTE"));
            QVERIFY(textos.contains(QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(doc.pageCount())));
            const auto [primeira, fim] = fatias[pagina];
            for (int j = 0; j < 24; ++j) {
                const QString coluna = QStringLiteral("COLUNA %1").arg(j + 1, 2, 10, QLatin1Char('0'));
                // A column header appears only on the page whose slice contains that column.
                QCOMPARE(textos.contains(coluna), j >= primeira && j < fim);
            }
            // The note shows the slice as 1-based inclusive numbers: slice (0, 12) reads "Colunas
            // 1 a 12 de 24".
            QVERIFY(textos.contains(QStringLiteral("Colunas %1 a %2 de 24").arg(primeira + 1).arg(fim)));
            // The total line in bold, the plain lines not.
            QCOMPARE(negritos(doc, pagina, "Total G1"), QList<bool>{true});
            QCOMPARE(negritos(doc, pagina, "G1-1"), QList<bool>{false});
            // Every total cell on the page must be bold.
            QVERIFY(!negritos(doc, pagina, "9999,99").contains(false));
        }
    }

    // A heading over every column appears on each slice, cut to it.
    void spanningHeadingOnEverySlice()
    {
        TablePrintout p(tabela(24, 2, true), opcoes());
        const ReportDocument doc = p.layout(kAgora);
        QVERIFY(doc.pageCount() >= 2);
        for (int pagina = 0; pagina < doc.pageCount(); ++pagina) {
            // The year heading and the ANO label each appear exactly once per page, because the
            // heading is cut to the slice rather than repeated.
            QCOMPARE(doc.texts(pagina).count("2024"), 1);
            QCOMPARE(doc.texts(pagina).count("ANO"), 1);
        }
    }

    // Many rows: the column headers and the title start every page.
    void longTableRepeatsTheColumnHeaders()
    {
        // Three columns fit in one slice, while 150 items in G1 force the body over several pages.
        TablePrintout p(tabela(3, 150), opcoes());
        QCOMPARE(p.slices().size(), 1);
        const ReportDocument doc = p.layout(kAgora);
        QVERIFY(doc.pageCount() >= 3);
        QCOMPARE(p.pageCount(), doc.pageCount());
        int itens = 0;
        for (int pagina = 0; pagina < doc.pageCount(); ++pagina) {
            const QStringList textos = doc.texts(pagina);
            QVERIFY(textos.contains("COLUNA 01") && textos.contains("TABELA DE TESTE"));
            // The item labels are counted on each page; their sum must be 150, so no row is lost
            // or printed twice.
            itens += int(textos.filter(QRegularExpression("^G1-\\d+$")).size());
            // A page that starts inside the group still names it on each line.
            QVERIFY(textos.count("G1") >= textos.filter(QRegularExpression("^G1-\\d+$")).size());
        }
        QCOMPARE(itens, 150);
    }

    void fitToWidth_data()
    {
        QTest::addColumn<int>("colunas");
        QTest::addColumn<bool>("cabe");
        // Twenty columns overflow a landscape page by a little, and fitting makes them fit.
        QTest::newRow("a little too wide: fits") << 20 << true;
        // Sixty columns need more shrinking than the scale allows, so slicing remains.
        QTest::newRow("far too wide: type stops shrinking") << 60 << false;
    }
    void fitToWidth()
    {
        QFETCH(int, colunas);
        QFETCH(bool, cabe);
        const PrintTable t = tabela(colunas);
        TablePrintout natural(t, opcoes(true));
        TablePrintout ajustado(t, opcoes(true, true));
        // contentWidthMm depends only on the options, so it can be asked without building a
        // printout.
        const double largura = TablePrintout::contentWidthMm(opcoes(true));
        // The landscape content width is the 297 mm long side of the page less 25 mm.
        QCOMPARE(largura, 297.0 - 25);
        QVERIFY(natural.naturalWidthMm() > largura);
        QVERIFY(natural.slices().size() > 1);
        // Without fitToWidth the natural layout keeps scale 1 and slices instead.
        QCOMPARE(natural.scale(), 1.0);
        QVERIFY(ajustado.scale() < 1);
        QCOMPARE(ajustado.slices().size() == 1, cabe);
        if (cabe)
            QVERIFY(qAbs(ajustado.scale() - largura / natural.naturalWidthMm()) < 1e-9);
        else
            QVERIFY(qAbs(ajustado.scale() - 4.5 / 7) < 1e-9);
        // Even at the lower bound, shrinking leaves fewer slices than the natural layout.
        QVERIFY(ajustado.slices().size() < natural.slices().size());
    }

    // Sections: each from a new page, the title on its own first page, page numbers overall.
    void sectionsCountPagesOverall()
    {
        // The row source only resolves column "X", and row r reads as r + 1.
        struct Linhas : RowSource
        {
            int n;
            explicit Linhas(int count) : n(count) {}
            int rowCount() const override { return n; }
            int columnIndex(const QString &name) const override { return name == "X" ? 0 : -1; }
            QString text(int row, int) const override { return QString::number(row + 1); }
        };
        ReportDefinition a;
        a.band(BandType::Title).add(ReportElement::label({0, 0, 50, 5}, "PRIMEIRA"));
        a.band(BandType::Detail).add(ReportElement::field({0, 0, 20, 5}, "X"));
        // The detail band is tall enough that only two rows fit on a page, as the expected page
        // texts show.
        a.band(BandType::Detail).heightMm = 100;
        a.band(BandType::PageFooter).add(ReportElement::pageNumber({0, 0, 60, 5}));
        // b starts as a copy of a, and only its title text differs.
        ReportDefinition b = a;
        b.band(BandType::Title).elements.front().text = "SEGUNDA";
        const Linhas tres(3), uma(1);
        // Sections are given as pairs of a definition and its row source, and are laid out in that
        // order.
        const ReportDocument doc = ReportLayout::run({{&a, &tres}, {&b, &uma}}, kAgora);
        QCOMPARE(doc.pageCount(), 3);
        // The title prints only on a section's first page. The footer number counts pages across
        // all sections, so section b starts on page 3 of 3.
        QCOMPARE(doc.texts(0), (QStringList{"PRIMEIRA", "1", "2", "Página 1 de 3"}));
        QCOMPARE(doc.texts(1), (QStringList{"3", "Página 2 de 3"}));
        QCOMPARE(doc.texts(2), (QStringList{"SEGUNDA", "1", "Página 3 de 3"}));
    }

    // The preview lays the report out again when turned to landscape or fitted to the width.
    void previewReshapes()
    {
        const PrintTable t = tabela(24);
        QList<ReportShape> pedidas;
        // The dialog gets a callback that lays the table out again for a requested shape; each
        // request is recorded in pedidas.
        ReportPreviewDialog dlg(
            [&](const ReportShape &forma) {
                pedidas << forma;
                TablePrintOptions o = opcoes(forma.landscape, forma.fitToWidth);
                return TablePrintout(t, o).layout(kAgora);
            },
            ReportShape{}, nullptr);
        QCOMPARE(dlg.document().orientation, QPageLayout::Portrait);
        const int retrato = dlg.document().pageCount();
        QAction *paisagem = dlg.action("paisagem");
        QAction *ajustar = dlg.action("ajustarLargura");
        QVERIFY(paisagem && ajustar && paisagem->isCheckable() && ajustar->isCheckable());
        QVERIFY(!paisagem->isChecked() && !ajustar->isChecked());
        // Triggering a checkable action changes the shape and calls the callback again.
        paisagem->trigger();
        QCOMPARE(dlg.shape(), (ReportShape{true, false}));
        QCOMPARE(dlg.document().orientation, QPageLayout::Landscape);
        const int deitada = dlg.document().pageCount();
        // Landscape is wider, so the 24 columns need fewer slices and pages.
        QVERIFY(deitada < retrato);
        ajustar->trigger();
        QCOMPARE(dlg.shape(), (ReportShape{true, true}));
        QVERIFY(dlg.document().pageCount() < deitada);
        QCOMPARE(dlg.pageCount(), dlg.document().pageCount());
        // Three calls arrive in order: the initial shape, then landscape, then landscape with fit
        // to width.
        QCOMPARE(pedidas, (QList<ReportShape>{{false, false}, {true, false}, {true, true}}));

        // A plain document offers neither.
        ReportDocument simples = TablePrintout(t, opcoes()).layout(kAgora);
        // A dialog built from a finished document has no callback to reshape it, so it offers
        // neither action.
        ReportPreviewDialog plain(simples, nullptr);
        QVERIFY(!plain.action("paisagem") && !plain.action("ajustarLargura"));
    }

    // A pivot view as a table to print: its texts, bold totals, header alignment.
    void pivotAsPrintTable()
    {
        PivotCube cube;
        const int g = cube.addDimension({"Grupo", "GRUPO", PivotMemberOrder::ByName, "SEM GRUPO"});
        const int a = cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName, "SEM ATIVIDADE"});
        const int m = cube.addDimension({"Mes", "MES", PivotMemberOrder::FirstMet, "SEM DATA"});
        // Grupo and Atividade go on the rows and Mes on the columns.
        cube.setLayout({g, a}, {m});
        cube.addFact({"G1", "A", "Janeiro 2025"}, 100);
        cube.addFact({"G1", "B", "Fevereiro 2025"}, 250);
        // Two facts in two months give two value columns and a total column, under two row-header
        // columns.
        const PivotTable pt = buildPivotTable(cube, {});
        const PrintTable t = pivotPrintTable(pt);
        QCOMPARE(t.headerRows, pt.headerRows);
        QCOMPARE(t.headerColumns, 2);
        // The four body rows are the two items, then two bold total rows.
        QCOMPARE(t.strongRows, (QVector<bool>{false, false, true, true}));
        // The two month columns print plain, and the total column prints bold.
        QCOMPARE(t.strongColumns, (QVector<bool>{false, false, true}));
        QCOMPARE(t.cells[0][2].alignment, Qt::AlignHCenter);
        QCOMPARE(t.cells[1][2].alignment, Qt::AlignRight);
        // The group name spans its two item rows, as in the hand-built table.
        QCOMPARE(t.cells[1][0].rowSpan, 2);
        QCOMPARE(t.cells[3][0].text, QString("Total G1"));
        QCOMPARE(t.cells[3][0].columnSpan, 2);
        const ReportDocument doc = TablePrintout(t, opcoes()).layout(kAgora);
        const QStringList textos = doc.texts(0);
        QCOMPARE(textos.count("G1"), 2);
        QVERIFY(textos.contains("Total por Linhas") && textos.contains("Total por Colunas"));
        // The text "3,50" appears twice on the page, and both copies print in bold.
        QCOMPARE(negritos(doc, 0, "3,50"), (QList<bool>{true, true}));
    }
};

// QTEST_MAIN generates a main that runs every test slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestTablePrintout)
#include "tst_platform_tableprintout.moc"
