#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;

// The credit list printout: the credits the credit screen lists, in its order, with its total.
namespace TFrmImpLancamentoCred {

ReportDefinition definicao(const QString &total, const QString &nomeMunicipio);
// Lays out the screen's list and shows the print preview.
void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpLancamentoCred
