#pragma once

#include <QString>

class ReportDefinition;

// The page header every list printout carries, on every page: "Data" and the date at the
// left, "Hora" and the time at the right, "Quantera - Tarvo" left of the middle and the
// municipality's name centred in large type, closed by a rule. The caller reads the name
// (NOME of tb_Empresa on the main window) when it makes the report.
namespace CabecalhoLista {

// Height of the band, in millimetres.
constexpr double alturaMm = 15;

// Adds (or replaces) the page header band of def, as wide as its printable area.
void adicionar(ReportDefinition &def, const QString &nomeMunicipio);

} // namespace CabecalhoLista
