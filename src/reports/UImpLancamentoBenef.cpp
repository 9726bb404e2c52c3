/*
 * Lays out the per-beneficiary entry list from the state of its one instance. The activity column
 * from setColunaAtividade and the texts in textos are read each time definicao runs, so the screen
 * sets them before documento or preview. definicao builds a seven-column list with a total line,
 * adds the list header and rebuilds the title band as a boxed period. documento runs the layout
 * with the session's municipality, and preview wraps a dataset as the row source.
 */
#include "reports/UImpLancamentoBenef.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace {

// Empty when no Shell instance exists; the header is still laid out.
QString municipio() { return Shell::instance() ? Shell::instance()->nomeEmpresa() : QString(); }

} // namespace

TFrmImpLancamentoBenef &TFrmImpLancamentoBenef::instancia()
{
    // Function-local static, built on the first call and kept to program exit. The constructor is
    // private, so every caller shares this object and its settings.
    static TFrmImpLancamentoBenef imp;
    return imp;
}

void TFrmImpLancamentoBenef::setColunaAtividade(const QString &campo, const QString &titulo)
{
    // Takes effect on the next definicao and stays set for every later printout until changed
    // again.
    m_campo = campo;
    m_titulo = titulo;
}

ReportDefinition TFrmImpLancamentoBenef::definicao(const QString &nomeMunicipio) const
{
    ListReportBuilder builder =
        ListReportBuilder(QStringLiteral("RELATÓRIO POR BENEFICIÁRIOS"))
            .margins(QMarginsF(10, 10, 5, 10))
            .titleFont(ReportFont::of(12, true, true))
            .detailFont(ReportFont::of(8))
            .detailHeight(4.5)
            .pageNumbers(false)
            .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 16, Qt::AlignLeft,
                    ValueFormat::Date)
            .column(QStringLiteral("BENEFICIÁRIO"), QStringLiteral("BENEFICIARIO"), 37)
            .column(m_titulo, m_campo, 36)
            .column(ListColumn{QString(), QStringLiteral("QUANT"), 8, Qt::AlignRight,
                               ValueFormat::AsIs, true})
            .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 42)
            .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 22, Qt::AlignRight,
                    ValueFormat::Currency)
            .column(QStringLiteral("RECURSO"), QStringLiteral("RECURSO"), 20)
            .summary(QStringLiteral("TOTAL...."), textos.total);
    ReportDefinition def = builder.build();
    CabecalhoLista::adicionar(def, nomeMunicipio);

    // Only the period is printed: a small box at the left.
    ReportBand &title = def.band(BandType::Title);
    const double top = 10, line = 5;
    // Band height 10 + 2 × 5 + 3 = 23 mm; the frame runs from y 10 for 11.5 mm, to 21.5.
    title.heightMm = top + 2 * line + 3;
    title.add(ReportElement::frame({0, top, 62, 2 * line + 1.5}, 0.3));
    const ReportFont caption = ReportFont::of(9);
    const ReportFont valor = ReportFont::of(9, true);
    const auto par = [&](int linha, const QString &texto, const QString &valorTexto) {
        const double y = top + 0.75 + linha * line;
        title.add(ReportElement::label({2, y, 22, line}, texto, caption));
        title.add(ReportElement::label({24, y, 36, line}, valorTexto, valor));
    };
    par(0, QStringLiteral("Data Inicio: "), textos.dataInicio);
    par(1, QStringLiteral("Data Final: "), textos.dataFinal);
    return def;
}

ReportDocument TFrmImpLancamentoBenef::documento(const RowSource &rows, const QDateTime &agora) const
{
    return ReportLayout::run(definicao(municipio()), rows, agora);
}

void TFrmImpLancamentoBenef::preview(const ClientDataSet &rows, QWidget *parent)
{
    const DataSetRowSource source(rows);
    const ReportDocument doc = documento(source);
    ReportPreviewDialog::preview(doc, parent);
}
