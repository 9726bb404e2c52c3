#pragma once

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QImage>
#include <QString>

class ClientDataSet;
class QWidget;

// What a requisition sheet prints besides its items, taken as it stands on screen.
struct FolhaRequisicao
{
    QString municipio;   // EMPRESA.NOME
    QString secretaria;  // the current secretariat
    QString numero;      // NUMAUTO
    QString data;        // DATA as text
    QString fornecedor, endereco, cidade, uf;
    QString beneficiario;
    QString total;       // TOTAL as kept by the screen, currency text
    QImage emblema;      // the municipality's picture (EMPRESA.FOTO); none prints nothing

    // From the requisition's current row, the municipality record and the session.
    static FolhaRequisicao de(const ClientDataSet &cabecalho);
};

// The requisition sheet addressed to the supplier and signed on paper: A4, 5 mm margins,
// heading, framed supplier and addressee blocks, the item table, the grand total and the
// signature box. Two headings: a wide banner with the names centred under a frame, or a
// coat of arms at its own proportions with larger type (the municipality of TREMAL).
namespace FolhaTalao {

enum class Cabecalho { Faixa, Brasao };

ReportDefinition definicao(const FolhaRequisicao &f, Cabecalho cabecalho);
// The heading of a municipality's city: the coat of arms only for exactly "TREMAL".
Cabecalho cabecalhoDe(const QString &cidadeMunicipio);
// Chooses the layout by EMPRESA.CIDADE and shows the preview of the current requisition.
void imprime(const ClientDataSet &cabecalho, const ClientDataSet &itens, QWidget *parent,
             const QDateTime &agora = QDateTime::currentDateTime());

} // namespace FolhaTalao

namespace TFrmImpFolhaTalao {

ReportDefinition definicao(const FolhaRequisicao &f);
void mostra(const FolhaRequisicao &f, const ClientDataSet &itens, QWidget *parent,
            const QDateTime &agora = QDateTime::currentDateTime());

} // namespace TFrmImpFolhaTalao
