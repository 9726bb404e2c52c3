#pragma once

#include "movements/UImpFolhaTalao.h"

// The requisition sheet with the coat of arms heading.
namespace TFrmImpFolhaTalaoTremal {

ReportDefinition definicao(const FolhaRequisicao &f);
void mostra(const FolhaRequisicao &f, const ClientDataSet &itens, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpFolhaTalaoTremal
