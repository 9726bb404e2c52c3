/*
 * Builds the printout of a pie chart. A list report gets name, currency value and share columns, a
 * total summary and the list page header. Its title band then grows to hold the search lines and
 * the chart image, one under the other, and the chart's items become the rows the layout engine
 * runs over.
 */
#include "reports/ImpGrafico.h"

#include "platform/report/ListReportBuilder.h"
#include "platform/report/PlainRowSource.h"
#include "platform/report/ReportLayout.h"
#include "reports/CabecalhoLista.h"
#include "reports/GraficoPizza.h"

namespace ImpGrafico {

ReportDocument documento(const GraficoPizza &grafico, const QString &nomeMunicipio, const QDateTime &agora)
{
    ReportDefinition def = ListReportBuilder(grafico.titulo())
                               .column(QStringLiteral("NOME"), QStringLiteral("NOME"), 120)
                               .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 40, Qt::AlignRight,
                                       ValueFormat::Currency)
                               .column(QStringLiteral("%"), QStringLiteral("FRACAO"), 20, Qt::AlignRight)
                               .summary(QStringLiteral("TOTAL"), grafico.total().toCurrencyText())
                               .build();
    // The header is added before the title band's height is read below, so anything it places
    // there is already counted when the search lines are stacked.
    CabecalhoLista::adicionar(def, nomeMunicipio);

    // Under the title: what was searched, then the pie as large as the width allows
    // without pushing the list off the first page.
    ReportBand &titulo = def.band(BandType::Title);
    const double largura = def.contentWidthMm();
    // Drawing starts at the band's current height, so the new elements go under what the builder
    // and header already put there.
    double y = titulo.heightMm;
    for (const QString &linha : grafico.cabecalho()) {
        titulo.add(ReportElement::label({0, y, largura, 5}, linha, ReportFont::of(9, true), Qt::AlignCenter));
        y += 5;
    }
    const QImage imagem = grafico.imagemGrafico(3);
    const QSizeF tamanho = imagem.deviceIndependentSize();
    // An empty image adds no picture and none of its spacing.
    if (!tamanho.isEmpty()) {
        // The picture keeps its aspect ratio but is capped at 130 mm: a 190 mm width and an
        // 800x600 image give 190*600/800 = 142.5, which is cut to 130.
        const double altura = std::min(130.0, largura * tamanho.height() / tamanho.width());
        titulo.add(ReportElement::picture({0, y + 2, largura, altura}, imagem));
        y += altura + 4;
    }
    // The band must be set to cover its last element, plus a 2 mm margin, or the list would print
    // over the picture.
    titulo.heightMm = y + 2;

    PlainRowSource linhas;
    // VALOR is passed as SQL text and shaped by the column's Currency format. Items outside the
    // pie still get a row, with a dash for their share.
    for (const GraficoPizza::Item &it : grafico.itens())
        linhas.append({{QStringLiteral("NOME"), it.nome},
                       {QStringLiteral("VALOR"), it.total.toSqlText()},
                       {QStringLiteral("FRACAO"), it.naPizza() ? GraficoPizza::textoFracao(it.fracao)
                                                               : QStringLiteral("—")}});
    return ReportLayout::run(def, linhas, agora);
}

} // namespace ImpGrafico
