#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class ClientDataSet;
class Db;

// Names of a secretariat's master rows by code, read in one go with a list of entries.
struct NomesSecretaria
{
    QHash<int, QString> atividade, fornecedor, recurso, beneficiario, usuario;
    QHash<int, int> grupoDaAtividade; // activities without a group are absent

    // Activities, suppliers, resources and beneficiaries of the secretariat; users of all.
    void le(Db &db, int codSetor);
};

// The entries of one secretariat over a period, by date, as the analytic reports list
// them. The rows come from LANCAMENTO alone and each name is taken from the
// secretariat's lists read alongside: the same rows the joins give, without a copy of
// every name in every row (and without the DISTINCT, which the entry code makes idle).
// The rows are narrowed in memory by a filter text, so choosing another resource,
// supplier or beneficiary reads nothing again.
//
//     ConsultaLancamentos c(QStringLiteral("qry_relgeral1"), db);
//     c.abre(inicio, fim, gCodSetor);
//     c.filtra(QStringLiteral("EMPENHADO = 'S' AND CDRECURSO = 3"));
//     Money soma = c.total();
class ConsultaLancamentos
{
public:
    ConsultaLancamentos(const QString &dataSetName, Db *db);
    ~ConsultaLancamentos();
    ConsultaLancamentos(const ConsultaLancamentos &) = delete;
    ConsultaLancamentos &operator=(const ConsultaLancamentos &) = delete;

    // Fields: CDLANCAMENTO, DESCRICAO, DATA, VALOR, OBS, CDATIVIDADE, CDFORNECEDOR,
    // CDRECURSO, CDUSUARIO, CDBENEFICIARIO, EMPENHADO, QUANT as read; ATIVIDADE,
    // FORNECEDOR, RECURSO, USUARIO, BENEFICIARIO (empty when the code has no row) and
    // CDGRUPO (the activity's group) from the names.
    ClientDataSet *dataSet() const { return m_ds.get(); }

    // Adds the field GRUPO, text of size: the name of the row's CDGRUPO in groups (key
    // CDGRUPO, NOME), empty when the activity has no group. Before the first abre().
    void addGrupo(ClientDataSet *grupos, int size);

    // Reads the period's rows, unless those of the same period and secretariat are held
    // already; true when it read. The filter is kept.
    bool abre(const QDate &inicio, const QDate &fim, int codSetor);
    void fecha();
    bool isOpen() const;

    // The rows that pass text ("EMPENHADO = 'S' AND CDATIVIDADE= 4"); empty: all.
    void filtra(const QString &texto);
    QString filtro() const { return m_filtro; }

    // Sum of VALOR over the rows that pass.
    Money total() const;
    int linhas() const;

    // Codes of the group's activities, ascending, as read with the rows.
    QList<int> atividadesDoGrupo(int cdGrupo) const;
    const NomesSecretaria &nomes() const { return *m_nomes; }

    static QString sql();
    // The rows' order: by date, then by entry code.
    static QString ordem();

private:
    struct Indices;
    std::unique_ptr<ClientDataSet> m_ds;
    std::shared_ptr<NomesSecretaria> m_nomes;
    std::shared_ptr<Indices> m_idx;
    QDate m_inicio, m_fim;
    int m_codSetor = -1;
    QString m_filtro;
};
