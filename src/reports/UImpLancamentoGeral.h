#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <QString>

class ClientDataSet;
class QWidget;
class RowSource;

// "RELATÓRIO DE LANÇAMENTOS": the entry list of the tab "Relatório Geral" of both analytic
// report screens. It prints the rows it is handed, in their order, under a box with the
// screen's filter texts, and the total text the screen shows; it reads nothing itself.
// Made on first use and kept until the program ends; the screens set it up before each
// preview.
//
//     auto &imp = TFrmImpLancamentogeral::instancia();
//     imp.setColunaAtividade(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), QStringLiteral("Grupo: "));
//     imp.textos.recurso = edit_recurso->text(); ...
//     imp.preview(*qry_relgeral1, this);
class TFrmImpLancamentogeral
{
public:
    struct Textos
    {
        QString recurso, atividade, fornecedor; // atividade: activity or group picker
        QString dataInicio, dataFinal, empenhado, total;
    };

    static TFrmImpLancamentogeral &instancia();

    // The activity-or-group column (field and heading) and the caption of its filter.
    void setColunaAtividade(const QString &campo, const QString &titulo, const QString &caption);
    QString campoAtividade() const { return m_campo; }

    Textos textos;

    ReportDefinition definicao(const QString &nomeMunicipio) const;
    // Laid out with the municipality of the running session.
    ReportDocument documento(const RowSource &rows,
                             const QDateTime &agora = QDateTime::currentDateTime()) const;
    // The dataset's visible rows in the modal preview.
    void preview(const ClientDataSet &rows, QWidget *parent);

private:
    TFrmImpLancamentogeral() = default;

    QString m_campo = QStringLiteral("ATIVIDADE");
    QString m_titulo = QStringLiteral("ATIVIDADE");
    QString m_caption = QStringLiteral("Atividade: ");
};
