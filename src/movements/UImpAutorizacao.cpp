/*
 * Builds and previews the requisitions list report. definicao lays out the columns, a summary line
 * and the list header. mostra runs that layout over the rows of a ClientDataSet and opens the
 * preview dialog.
 */
#include "movements/UImpAutorizacao.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace TFrmImpAutorizacao {

// The total arrives as ready text and is printed as given in the summary line, not summed from the
// listed rows.
ReportDefinition definicao(const QString &total, const QString &nomeMunicipio)
{
    ReportDefinition def = ListReportBuilder(QStringLiteral("RELATÓRIO DE REQUISIÇÕES"))
                               .column(QStringLiteral("Nº REQUIS."), QStringLiteral("NUMAUTO"), 18)
                               .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 17, Qt::AlignLeft, ValueFormat::Date)
                               .column(QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 34)
                               .column(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 34)
                               .column(QStringLiteral("RECURSO"), QStringLiteral("Recurso"), 30)
                               .column(QStringLiteral("VALOR"), QStringLiteral("TOTAL"), 24, Qt::AlignRight, ValueFormat::Currency)
                               .column(QStringLiteral("BENEFICIÁRIO"), QStringLiteral("Beneficiario"), 38)
                               .summary(QStringLiteral("TOTAL...."), total)
                               .build();
    // The header is added to the finished definition, so it sits alongside the columns and summary
    // built above.
    CabecalhoLista::adicionar(def, nomeMunicipio);
    return def;
}

void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent, const QDateTime &agora)
{
    // Without a Shell instance the header gets an empty name, and the report is still produced.
    const QString nome = Shell::instance() ? Shell::instance()->nomeEmpresa() : QString();
    // The time comes from the caller.
    const ReportDocument doc = ReportLayout::run(definicao(total, nome), DataSetRowSource(lista), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpAutorizacao
