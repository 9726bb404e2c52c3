#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;
class RowSource;

// "RELATÓRIO POR BENEFICIÁRIOS": the entry list of the tab "Relatório Beneficiários" of both
// analytic report screens, with the period and the total the screen shows. Made on first
// use and kept until the program ends.
class TFrmImpLancamentoBenef
{
public:
    struct Textos
    {
        QString dataInicio, dataFinal, total;
    };

    static TFrmImpLancamentoBenef &instancia();

    // The activity-or-group column: field and heading.
    void setColunaAtividade(const QString &campo, const QString &titulo);
    QString campoAtividade() const { return m_campo; }

    Textos textos;

    ReportDefinition definicao(const QString &nomeMunicipio) const;
    ReportDocument documento(const RowSource &rows,
                             const QDateTime &agora = QDateTime::currentDateTime()) const;
    void preview(const ClientDataSet &rows, QWidget *parent);

private:
    TFrmImpLancamentoBenef() = default;

    QString m_campo = QStringLiteral("ATIVIDADE");
    QString m_titulo = QStringLiteral("ATIVIDADE");
};
