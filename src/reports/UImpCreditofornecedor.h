#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;

// The supplier payments printout: the payments the balance report lists, in its order,
// without a total.
namespace TFrmImpCreditofornecedor {

ReportDefinition definicao(const QString &fornecedor, const QString &nomeMunicipio);
// Lays out the payments and shows the print preview.
void mostra(const ClientDataSet &pagamentos, const QString &fornecedor, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpCreditofornecedor
