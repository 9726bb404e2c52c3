#pragma once

#include <QDateTime>
#include <QString>

class GraficoPizza;
class ReportDocument;

// A spending chart as a printout: the list printouts' page header, the chart's title and
// what was searched, the pie as drawn on the screen, then every row with its amount and
// share (those outside the pie too) and the total.
namespace ImpGrafico {

ReportDocument documento(const GraficoPizza &grafico, const QString &nomeMunicipio,
                         const QDateTime &agora = QDateTime::currentDateTime());

} // namespace ImpGrafico
