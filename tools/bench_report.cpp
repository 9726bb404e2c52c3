// bench_report: how long a list printout of many rows takes from the rows to a PDF file:
// the layout into pages, then the painting into the file. Prints the median of several runs.

#include "BenchSupport.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/PlainRowSource.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// Builds n rows of seven named text fields, each keyed by the field name a column reads. An n of
// zero or below gives an empty source, because the loop never runs.
PlainRowSource makeRows(int n)
{
    // Static, so the lists are built once. Rows take their activity and supplier by index, so the
    // activity repeats every four rows and the supplier every three.
    static const QStringList activities{
        QStringLiteral("MANUTENÇÃO DA FROTA"), QStringLiteral("MERENDA ESCOLAR"),
        QStringLiteral("AÇÕES DE SAÚDE BÁSICA"), QStringLiteral("ILUMINAÇÃO PÚBLICA")};
    static const QStringList suppliers{
        QStringLiteral("COMERCIAL SÃO JOÃO LTDA"), QStringLiteral("AUTO PEÇAS CAMPOS"),
        QStringLiteral("DISTRIBUIDORA DE ALIMENTOS BOA VISTA")};
    PlainRowSource rows;
    const QDate start(2007, 1, 1);
    for (int i = 0; i < n; ++i) {
        // Dates wrap every 365 rows: row 400 gets the start plus 35 days. QUANT runs from 1 to 40.
        // VALOR is (i × 7919) mod 1,000,000 divided by 100 with two decimals; row 200 gives
        // 1,583,800 mod 1,000,000 = 583,800, so "5838.00".
        rows.append({{QStringLiteral("DATA"), start.addDays(i % 365).toString(Qt::ISODate)},
                     {QStringLiteral("ATIVIDADE"), activities.at(i % activities.size())},
                     {QStringLiteral("FORNECEDOR"), suppliers.at(i % suppliers.size())},
                     {QStringLiteral("QUANT"), QString::number(i % 40 + 1)},
                     {QStringLiteral("DESCRICAO"),
                      QStringLiteral("AQUISIÇÃO DE MATERIAL DE CONSUMO ITEM %1").arg(i)},
                     {QStringLiteral("VALOR"), QString::number((i * 7919) % 1000000 / 100.0, 'f', 2)},
                     {QStringLiteral("BENEFICIARIO"), QStringLiteral("SECRETARIA DE EDUCAÇÃO")}});
    }
    return rows;
}

// One definition is built before the runs and shared by all of them. Each column's second text
// names the row field it shows, and the number after it is the column's width.
ReportDefinition makeDefinition()
{
    // The summary's value is fixed text, so the printed total does not depend on the rows.
    ReportDefinition def =
        ListReportBuilder(QStringLiteral("RELATÓRIO DE LANÇAMENTOS"))
            .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 14, Qt::AlignLeft,
                    ValueFormat::Date)
            .column(QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE"), 35)
            .column(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 33)
            .column(ListColumn{QString(), QStringLiteral("QUANT"), 7, Qt::AlignRight,
                               ValueFormat::Integer, true})
            .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 42)
            .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 18, Qt::AlignRight,
                    ValueFormat::Money)
            .column(QStringLiteral("BENEFICIÁRIO"), QStringLiteral("BENEFICIARIO"), 34)
            .summary(QStringLiteral("TOTAL...."), QStringLiteral("1.234.567,89"))
            .build();
    // Header elements are placed in millimetres inside the band: the date at the top left, then
    // the title on the next 7 mm, as wide as the page's content. The band's 12 mm holds both (5 +
    // 7).
    ReportBand &header = def.band(BandType::PageHeader);
    header.heightMm = 12;
    header.add(ReportElement::systemDate({0, 0, 30, 5}));
    header.add(ReportElement::label({0, 5, def.contentWidthMm(), 7},
                                    QStringLiteral("PREFEITURA MUNICIPAL"), ReportFont::of(14, true),
                                    Qt::AlignCenter));
    return def;
}

} // namespace

int main(int argc, char **argv)
{
    // Lays out and prints to PDF: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Detail rows."),
                                     QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption keepOpt(QStringLiteral("keep"),
                                     QStringLiteral("Write the PDF here and keep it."),
                                     QStringLiteral("file"));
    parser.addOptions({rowsOpt, runsOpt, keepOpt});
    parser.process(app);
    // An unreadable --rows value gives 0 from toInt, so the run lays out an empty list.
    const int n = parser.value(rowsOpt).toInt();
    // At least one run is made, so each median always has a value to work from.
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    QTemporaryDir dir;
    // Without --keep the PDF goes into a temporary directory that is removed when main returns.
    // Its size is read at the end, while that directory still exists.
    const QString pdf = parser.isSet(keepOpt) ? parser.value(keepOpt) : dir.filePath(QStringLiteral("bench.pdf"));
    const PlainRowSource rows = makeRows(n);
    const ReportDefinition def = makeDefinition();

    std::vector<double> layoutMs, pdfMs, totalMs;
    int pages = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The layout is timed alone. The time read right after it splits each run into layout and
        // painting.
        const ReportDocument doc = ReportLayout::run(def, rows);
        const qint64 laid = t.nsecsElapsed();
        // Every run writes the same path, so the file left on disk is the last run's.
        const ReportResult result = ReportExport::writePdf(doc, pdf);
        const qint64 done = t.nsecsElapsed();
        // A failed write ends the program with status 1 before any figure is printed.
        if (!result) {
            out() << result.error << Qt::endl;
            return 1;
        }
        pages = doc.pageCount();
        // Nanoseconds become milliseconds: 250,000,000 ns is 250 ms. The PDF figure is the total
        // less the layout.
        layoutMs.push_back(laid / 1e6);
        pdfMs.push_back((done - laid) / 1e6);
        totalMs.push_back(done / 1e6);
    }
    // The size is bytes divided by 1024 twice, shown with one decimal. The page count comes from
    // the last run.
    out() << n << " rows, " << pages << " pages, "
          << QString::number(QFileInfo(pdf).size() / 1024.0 / 1024.0, 'f', 1) << " MB PDF; median of "
          << runs << " runs: layout " << QString::number(median(layoutMs), 'f', 0) << " ms, PDF "
          << QString::number(median(pdfMs), 'f', 0) << " ms, total "
          << QString::number(median(totalMs), 'f', 0) << " ms" << Qt::endl;
    return 0;
}
