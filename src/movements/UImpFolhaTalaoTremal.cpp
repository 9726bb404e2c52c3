/*
 * Shows the requisition sheet with the coat-of-arms heading: definicao fixes the Brasao heading on
 * the shared FolhaTalao layout, and mostra runs it over the item rows and opens the preview.
 */
#include "movements/UImpFolhaTalaoTremal.h"

#include "platform/report/DataSetRowSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"

namespace TFrmImpFolhaTalaoTremal {

ReportDefinition definicao(const FolhaRequisicao &f)
{
    return FolhaTalao::definicao(f, FolhaTalao::Cabecalho::Brasao);
}

void mostra(const FolhaRequisicao &f, const ClientDataSet &itens, QWidget *parent, const QDateTime &agora)
{
    const ReportDocument doc = ReportLayout::run(definicao(f), DataSetRowSource(itens), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpFolhaTalaoTremal
