#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;

// The requisition list printout: the rows the requisition screen lists, in its order, with
// the screen's total text.
namespace TFrmImpAutorizacao {

ReportDefinition definicao(const QString &total, const QString &nomeMunicipio);
// Lays out the screen's list and shows the print preview.
void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpAutorizacao
