/*
 * Prints the supplier credit list: definicao builds a five-column list report with a titled total,
 * and CabecalhoLista adds the municipality heading. mostra takes the company name from Shell and
 * previews the dataset's rows in their current order.
 */
#include "movements/UImpLancamentoCred.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace TFrmImpLancamentoCred {

ReportDefinition definicao(const QString &total, const QString &nomeMunicipio)
{
    // The widths 17, 64, 25, 49 and 40 add up to 195 mm. Field names are given as the query
    // returns them; findField matching ignores case.
    ReportDefinition def = ListReportBuilder(QStringLiteral("RELATÓRIO DE CRÉDITOS A FORNECEDORES"))
                               .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 17, Qt::AlignCenter, ValueFormat::Date)
                               .column(QStringLiteral("FORNECEDOR"), QStringLiteral("fornecedor"), 64)
                               .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 25, Qt::AlignRight, ValueFormat::Currency)
                               .column(QStringLiteral("OBS"), QStringLiteral("DESCRICAO"), 49)
                               .column(QStringLiteral("USUÁRIO"), QStringLiteral("Usuario"), 40)
                               .summary(QStringLiteral("TOTAL...."), total)
                               .build();
    CabecalhoLista::adicionar(def, nomeMunicipio);
    return def;
}

void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent, const QDateTime &agora)
{
    // With no Shell instance the municipality name is empty.
    const QString nome = Shell::instance() ? Shell::instance()->nomeEmpresa() : QString();
    const ReportDocument doc = ReportLayout::run(definicao(total, nome), DataSetRowSource(lista), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpLancamentoCred
