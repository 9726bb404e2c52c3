/*
 * Builds the supplier balance printout and the two pieces the payments printout shares with it:
 * the margins and the supplier line in the title band. definicao lays out month, debit, payment
 * and balance columns, adds the supplier line, puts the balance to pay under the balance column
 * and adds the list header. mostra lays out the month rows and opens the preview.
 */
#include "reports/UImpsaldofornecedor.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace TFrmImpSaldoFornecedor {

QMarginsF margens() { return QMarginsF(2, 10, 5, 10); }

void tituloComFornecedor(ReportDefinition &def, const QString &fornecedor)
{
    ReportBand &titulo = def.band(BandType::Title);
    // 17 mm holds the supplier line, 5 mm tall from y 10.5.
    titulo.heightMm = 17;
    const ReportFont fonte = ReportFont::of(10, true);
    titulo.add(ReportElement::label({1, 10.5, 26, 5}, QStringLiteral("FORNECEDOR"), fonte));
    // The name runs from x 28 to the content width, so it follows the page and margins.
    titulo.add(ReportElement::label({28, 10.5, def.contentWidthMm() - 28, 5}, fornecedor, ReportFont::of(10)));
}

ReportDefinition definicao(const QString &fornecedor, const QString &totalAPagar,
                           const QString &nomeMunicipio)
{
    ListReportBuilder builder(QStringLiteral("RELATÓRIO DE SALDO FORNECEDOR"));
    builder.margins(margens())
        .column(QStringLiteral("MES"), QStringLiteral("mes"), 45)
        .column(QStringLiteral("TOT DEBITO"), QStringLiteral("TOTDEBITO"), 40, Qt::AlignRight, ValueFormat::Currency)
        .column(QStringLiteral("TOT PAGAMENTOS"), QStringLiteral("TOTCREDITO"), 40, Qt::AlignRight, ValueFormat::Currency)
        .column(QStringLiteral("SALDO ATUAL"), QStringLiteral("SALDOATUAL"), 40, Qt::AlignRight, ValueFormat::Currency);
    ReportDefinition def = builder.build();
    tituloComFornecedor(def, fornecedor);

    // The balance at the end month under the balance column: not a sum of the lines.
    const std::vector<double> bordas = builder.columnEdges();
    // Edges 3 and 4 bound the fourth column, SALDO ATUAL. With widths 45, 40, 40, 40 and a first
    // edge at 0, they are 125 and 165.
    const double inicioSaldo = bordas[3];
    const double fimSaldo = bordas[4];
    ReportBand &sumario = def.band(BandType::Summary);
    sumario.heightMm = 8;
    // The caption ends 2 mm before the balance column: x 83 to 123 with the edges above.
    sumario.add(ReportElement::label({inicioSaldo - 42, 1.5, 40, 5}, QStringLiteral("TOTAL A PAGAR"),
                                     ReportFont::of(10), Qt::AlignRight | Qt::AlignVCenter));
    // Right-aligned 0.8 mm inside the column (125 to 164.2), like the figures above it. The text
    // is printed as given, so an empty one leaves the line blank.
    sumario.add(ReportElement::label({inicioSaldo, 1.5, fimSaldo - inicioSaldo - 0.8, 5}, totalAPagar,
                                     ReportFont::of(10, true), Qt::AlignRight | Qt::AlignVCenter));
    CabecalhoLista::adicionar(def, nomeMunicipio);
    return def;
}

void mostra(const ClientDataSet &meses, const QString &fornecedor, const QString &totalAPagar,
            QWidget *parent, const QDateTime &agora)
{
    const QString nome = Shell::instance() ? Shell::instance()->nomeEmpresa() : QString();
    const ReportDocument doc =
        ReportLayout::run(definicao(fornecedor, totalAPagar, nome), DataSetRowSource(meses), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpSaldoFornecedor
