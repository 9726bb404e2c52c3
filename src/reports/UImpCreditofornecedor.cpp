/*
 * Builds the supplier payments list and shows it in the print preview. definicao makes three
 * columns (date, description and payment), 160 mm in all, on the balance printout's margins. It
 * then adds the supplier line and the list header with the municipality. mostra lays the dataset's
 * rows out at the given time and opens the preview dialog.
 */
#include "reports/UImpCreditofornecedor.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"
#include "reports/UImpsaldofornecedor.h"

namespace TFrmImpCreditofornecedor {

ReportDefinition definicao(const QString &fornecedor, const QString &nomeMunicipio)
{
    ReportDefinition def = ListReportBuilder(QStringLiteral("RELATÓRIO DE PAGAMENTO FORNECEDOR"))
                               .margins(TFrmImpSaldoFornecedor::margens())
                               .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 24, Qt::AlignHCenter, ValueFormat::Date)
                               .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 100)
                               .column(QStringLiteral("PAGAMENTO"), QStringLiteral("VALOR"), 36, Qt::AlignRight, ValueFormat::Currency)
                               .build();
    // Shared with the balance printout, so the supplier caption sits in the same place on both.
    TFrmImpSaldoFornecedor::tituloComFornecedor(def, fornecedor);
    CabecalhoLista::adicionar(def, nomeMunicipio);
    return def;
}

void mostra(const ClientDataSet &pagamentos, const QString &fornecedor, QWidget *parent, const QDateTime &agora)
{
    // Without a Shell instance the header gets an empty municipality name.
    const QString nome = Shell::instance() ? Shell::instance()->nomeEmpresa() : QString();
    const ReportDocument doc = ReportLayout::run(definicao(fornecedor, nome), DataSetRowSource(pagamentos), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpCreditofornecedor
