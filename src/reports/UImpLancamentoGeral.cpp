/*
 * Lays out the general entry list from the state of its one instance: the activity-or-group column
 * and caption from setColunaAtividade, and the texts in textos, all read when definicao runs.
 * definicao builds a seven-column list with a total line and adds the list header. It then
 * rebuilds the title band as six caption-value pairs in two columns inside a box as wide as the
 * table. documento lays it out with the session's municipality.
 */
#include "reports/UImpLancamentoGeral.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace {

QString municipio() { return Shell::instance() ? Shell::instance()->nomeEmpresa() : QString(); }

} // namespace

TFrmImpLancamentogeral &TFrmImpLancamentogeral::instancia()
{
    static TFrmImpLancamentogeral imp;
    return imp;
}

// All three change together, so the column, its field and the filter caption stay matched for
// every later printout.
void TFrmImpLancamentogeral::setColunaAtividade(const QString &campo, const QString &titulo,
                                                const QString &caption)
{
    m_campo = campo;
    m_titulo = titulo;
    m_caption = caption;
}

ReportDefinition TFrmImpLancamentogeral::definicao(const QString &nomeMunicipio) const
{
    ListReportBuilder builder =
        ListReportBuilder(QStringLiteral("RELATÓRIO DE LANÇAMENTOS"))
            .margins(QMarginsF(10, 10, 5, 10))
            .titleFont(ReportFont::of(12, true, true))
            .detailFont(ReportFont::of(7))
            .detailHeight(4)
            .pageNumbers(false)
            .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 14, Qt::AlignLeft,
                    ValueFormat::Date)
            .column(m_titulo, m_campo, 35)
            .column(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 33)
            // The quantity stands in front of the description, under its heading.
            .column(ListColumn{QString(), QStringLiteral("QUANT"), 7, Qt::AlignRight,
                               ValueFormat::AsIs, true})
            .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 42)
            .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 18, Qt::AlignRight,
                    ValueFormat::Currency)
            .column(QStringLiteral("BENEFICIÁRIO"), QStringLiteral("BENEFICIARIO"), 34)
            .summary(QStringLiteral("TOTAL...."), textos.total);
    ReportDefinition def = builder.build();
    CabecalhoLista::adicionar(def, nomeMunicipio);

    // The filter box under the title, first page only, as wide as the table.
    const double w = builder.columnEdges().back();
    ReportBand &title = def.band(BandType::Title);
    const double top = 10, line = 5;
    // Band 10 + 3 × 5 + 3 = 28 mm; the frame is 16.5 mm tall from y 10.
    title.heightMm = top + 3 * line + 3;
    title.add(ReportElement::frame({0, top, w, 3 * line + 1.5}, 0.3));
    const ReportFont caption = ReportFont::of(9);
    const ReportFont valor = ReportFont::of(8, true);
    const auto par = [&](double x, double captionWidth, double valueWidth, int linha,
                         const QString &texto, const QString &valorTexto) {
        const double y = top + 0.75 + linha * line;
        title.add(ReportElement::label({x, y, captionWidth, line}, texto, caption));
        title.add(ReportElement::label({x + captionWidth, y, valueWidth, line}, valorTexto, valor));
    };
    // The right pairs start 62 mm before the box's right edge: 22 mm caption plus 38 mm value,
    // with 2 mm spare. With w = 183, direita is 121, and the left values run from x 22 for 97 mm,
    // to 119, which is 2 mm short of the right pairs.
    const double direita = w - 62;
    par(2, 20, direita - 24, 0, QStringLiteral("Recurso: "), textos.recurso);
    // Caption from setColunaAtividade, so it names the same activity or group as the table column.
    par(2, 20, direita - 24, 1, m_caption, textos.atividade);
    par(2, 20, direita - 24, 2, QStringLiteral("Fornecedor:"), textos.fornecedor);
    par(direita, 22, 38, 0, QStringLiteral("Data Inicio: "), textos.dataInicio);
    par(direita, 22, 38, 1, QStringLiteral("Data Final: "), textos.dataFinal);
    par(direita, 22, 38, 2, QStringLiteral("Empenhado:"), textos.empenhado);
    return def;
}

ReportDocument TFrmImpLancamentogeral::documento(const RowSource &rows, const QDateTime &agora) const
{
    return ReportLayout::run(definicao(municipio()), rows, agora);
}

void TFrmImpLancamentogeral::preview(const ClientDataSet &rows, QWidget *parent)
{
    const DataSetRowSource source(rows);
    const ReportDocument doc = documento(source);
    ReportPreviewDialog::preview(doc, parent);
}
