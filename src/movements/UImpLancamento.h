#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;

// The entry list printout: the rows the entry screen lists, in its order, with its total.
namespace TFrmImpLancamento {

ReportDefinition definicao(const QString &total, const QString &nomeMunicipio);
// Lays out the screen's list and shows the print preview.
void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpLancamento
