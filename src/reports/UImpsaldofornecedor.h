#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;

// The supplier balance printout: the report's month lines, in its order, and the balance
// still to be paid at the end month.
namespace TFrmImpSaldoFornecedor {

ReportDefinition definicao(const QString &fornecedor, const QString &totalAPagar,
                           const QString &nomeMunicipio);
// Lays out the month lines and shows the print preview.
void mostra(const ClientDataSet &meses, const QString &fornecedor, const QString &totalAPagar,
            QWidget *parent, const QDateTime &agora = QDateTime::currentDateTime());

// Both supplier printouts: A4 portrait, 10 mm top and bottom, 2 mm left, 5 mm right.
QMarginsF margens();
// "FORNECEDOR" and the supplier's name under the title of the first page.
void tituloComFornecedor(ReportDefinition &def, const QString &fornecedor);

} // namespace TFrmImpSaldoFornecedor
