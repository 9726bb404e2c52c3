/*
 * Prints the entry list: definicao builds a columned list report with a titled total line, and
 * CabecalhoLista adds the municipality heading. mostra fills in the company name from Shell, lays
 * out every row of the given dataset in its current order, and opens the preview.
 */
#include "movements/UImpLancamento.h"

#include "data/Shell.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/CabecalhoLista.h"

namespace TFrmImpLancamento {

ReportDefinition definicao(const QString &total, const QString &nomeMunicipio)
{
    // The quantity column is built by hand so it can be marked to join the next column, the
    // description, and it carries that column's title. Column widths add up to 190 mm.
    ListColumn quant;
    quant.title = QStringLiteral("DESCRIÇÃO");
    quant.field = QStringLiteral("QUANT");
    quant.widthMm = 8;
    quant.alignment = Qt::AlignRight;
    quant.format = ValueFormat::Integer;
    quant.joinNext = true;
    ReportDefinition def = ListReportBuilder(QStringLiteral("RELATÓRIO DE LANÇAMENTOS"))
                               .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 17, Qt::AlignLeft, ValueFormat::Date)
                               .column(QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 32)
                               .column(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 32)
                               .column(quant)
                               .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 44)
                               .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 24, Qt::AlignRight, ValueFormat::Currency)
                               .column(QStringLiteral("RECURSO"), QStringLiteral("Recurso"), 33)
                               .summary(QStringLiteral("TOTAL...."), total)
                               .build();
    CabecalhoLista::adicionar(def, nomeMunicipio);
    return def;
}

void mostra(const ClientDataSet &lista, const QString &total, QWidget *parent, const QDateTime &agora)
{
    // Without a Shell instance the heading gets an empty municipality name.
    const QString nome = Shell::instance() ? Shell::instance()->nomeEmpresa() : QString();
    // The total is the caller's text, printed as given; it is not summed from the rows.
    const ReportDocument doc = ReportLayout::run(definicao(total, nome), DataSetRowSource(lista), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpLancamento
