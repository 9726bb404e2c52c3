/*
 * Reads one secretariat's entries for a date range into a client dataset, sorted in memory.
 * Calculated fields turn the entries' code columns into names. NomesSecretaria holds the
 * code-to-name tables, reloaded by abre() before each read. Indices caches column positions; it is
 * reset on each read and resolved lazily on first use. Both live in shared pointers captured by
 * the field lambdas. Call order: construct, then optionally addGrupo(), then abre(); filtra(),
 * total() and linhas() act on the rows read.
 */
#include "reports/ConsultaLancamentos.h"

#include "platform/ClientDataSet.h"
#include "platform/Db.h"

#include <algorithm>

namespace {

// Report lists are never edited: a dataset that can skip its editing bookkeeping is told so.
template <class T>
void somenteLeitura(T &ds)
{
    // The call compiles only when T has setReadOnly(bool); for any other dataset type this
    // function does nothing.
    if constexpr (requires { ds.setReadOnly(true); })
        ds.setReadOnly(true);
}

// Column 0 is the code and column 1 the name; a null name becomes an empty string. When grupos is
// given, the query must select a third column, the group code. A duplicate code keeps the last row
// read.
void leNomes(Db &db, const QString &sql, const SqlParams &params, QHash<int, QString> &out,
             QHash<int, int> *grupos = nullptr)
{
    // Both maps are emptied first, so codes from a previously read sector never survive.
    out.clear();
    if (grupos)
        grupos->clear();
    db.query(
        sql, params, [](const QVector<ColumnInfo> &) {},
        [&](const QVariant *v) {
            const int cd = int(v[0].toLongLong());
            out.insert(cd, v[1].isValid() ? v[1].toString() : QString());
            if (grupos && v[2].isValid())
                grupos->insert(cd, int(v[2].toLongLong()));
        });
}

} // namespace

void NomesSecretaria::le(Db &db, int codSetor)
{
    const SqlParams setor{{QStringLiteral("CODSETOR"), codSetor}};
    leNomes(db,
            QStringLiteral("SELECT CDATIVIDADE, NOME, CDGRUPO FROM ATIVIDADE WHERE CDSETOR = :CODSETOR"),
            setor, atividade, &grupoDaAtividade);
    leNomes(db, QStringLiteral("SELECT CDFORNECEDOR, NOME FROM FORNECEDOR WHERE CDSETOR = :CODSETOR"),
            setor, fornecedor);
    leNomes(db, QStringLiteral("SELECT CDRECURSO, NOME FROM RECURSO WHERE CDSETOR = :CODSETOR"),
            setor, recurso);
    leNomes(db,
            QStringLiteral("SELECT CDBENEFICIARIO, NOME FROM BENEFICIARIO WHERE CDSETOR = :CODSETOR"),
            setor, beneficiario);
    // Users by code alone: an entry shows its user whatever secretariat the user is in.
    leNomes(db, QStringLiteral("SELECT CDUSUARIO, NOME FROM USUARIO"), {}, usuario);
}

// Where the code columns stand in the rows read; found again after every read.
struct ConsultaLancamentos::Indices
{
    int atividade = -1, fornecedor = -1, recurso = -1, usuario = -1, beneficiario = -1;
    int valor = -1;

    void resolve(const ClientDataSet &ds)
    {
        // valor >= 0 marks the positions as found, so lookups run once per read. abre() resets
        // this object so the next read finds them again.
        if (valor >= 0)
            return;
        atividade = ds.fieldIndex(QStringLiteral("CDATIVIDADE"));
        fornecedor = ds.fieldIndex(QStringLiteral("CDFORNECEDOR"));
        recurso = ds.fieldIndex(QStringLiteral("CDRECURSO"));
        usuario = ds.fieldIndex(QStringLiteral("CDUSUARIO"));
        beneficiario = ds.fieldIndex(QStringLiteral("CDBENEFICIARIO"));
        valor = ds.fieldIndex(QStringLiteral("VALOR"));
    }
};

QString ConsultaLancamentos::sql()
{
    // No ORDER BY: the server sorting whole rows took longer than reading them; the rows
    // are put in order in memory instead, by two integers (ordem()).
    return QStringLiteral(
        "SELECT l.CDLANCAMENTO, l.DESCRICAO, l.DATA, l.VALOR, l.OBS, l.CDATIVIDADE,\r\n"
        "  l.CDFORNECEDOR, l.CDRECURSO, l.CDUSUARIO, l.CDBENEFICIARIO, l.EMPENHADO, l.QUANT\r\n"
        "FROM LANCAMENTO l\r\n"
        "WHERE l.DATA BETWEEN :PDTINI AND :PDTFIN AND l.CDSETOR = :CODSETOR");
}

// The semicolon-separated field names are the dataset's index field names that abre() sets.
QString ConsultaLancamentos::ordem()
{
    // The entry code breaks ties between entries of one day, so the order never varies
    // from one reading to the next.
    return QStringLiteral("DATA;CDLANCAMENTO");
}

ConsultaLancamentos::ConsultaLancamentos(const QString &dataSetName, Db *db)
    : m_ds(std::make_unique<ClientDataSet>()), m_nomes(std::make_shared<NomesSecretaria>()),
      m_idx(std::make_shared<Indices>())
{
    m_ds->setObjectName(dataSetName);
    m_ds->setDb(db);
    m_ds->setCommandText(sql());
    somenteLeitura(*m_ds);

    // Names by code; the lambdas hold the tables, not this object.
    using Tabela = QHash<int, QString> NomesSecretaria::*;
    // Member pointers pick the name table and the code position, so one lambda serves all five
    // name fields. For example, FORNECEDOR reads the column at idx->fornecedor and looks it up in
    // nomes->fornecedor. A null or unknown code yields a null value.
    const auto nome = [this](const QString &field, int size, Tabela tabela, int Indices::*codigo) {
        m_ds->addCalculatedField(
            field, FieldType::String, size,
            [nomes = m_nomes, idx = m_idx, tabela, codigo](const ClientDataSet &ds, int phys) {
                idx->resolve(ds);
                const QVariant cd = ds.valueAt(phys, (*idx).*codigo);
                if (!cd.isValid())
                    return QVariant();
                const auto &t = (*nomes).*tabela;
                const auto it = t.constFind(int(cd.toLongLong()));
                return it == t.constEnd() ? QVariant() : QVariant(*it);
            });
    };
    nome(QStringLiteral("ATIVIDADE"), 40, &NomesSecretaria::atividade, &Indices::atividade);
    nome(QStringLiteral("FORNECEDOR"), 50, &NomesSecretaria::fornecedor, &Indices::fornecedor);
    nome(QStringLiteral("RECURSO"), 40, &NomesSecretaria::recurso, &Indices::recurso);
    nome(QStringLiteral("USUARIO"), 50, &NomesSecretaria::usuario, &Indices::usuario);
    nome(QStringLiteral("BENEFICIARIO"), 60, &NomesSecretaria::beneficiario, &Indices::beneficiario);
    // The group code comes from the entry's activity code through grupoDaAtividade. It is null
    // when the activity is null or has no group.
    m_ds->addCalculatedField(QStringLiteral("CDGRUPO"), FieldType::Integer, 0,
                             [nomes = m_nomes, idx = m_idx](const ClientDataSet &ds, int phys) {
                                 idx->resolve(ds);
                                 const QVariant cd = ds.valueAt(phys, idx->atividade);
                                 if (!cd.isValid())
                                     return QVariant();
                                 const auto it = nomes->grupoDaAtividade.constFind(int(cd.toLongLong()));
                                 return it == nomes->grupoDaAtividade.constEnd()
                                            ? QVariant()
                                            : QVariant(qlonglong(*it));
                             });
}

ConsultaLancamentos::~ConsultaLancamentos() = default;

// grupos is captured as a raw pointer, so it must outlive every read of GRUPO.
void ConsultaLancamentos::addGrupo(ClientDataSet *grupos, int size)
{
    // A text field of that size: longer names are cut to it, as the field holds them.
    m_ds->addCalculatedField(
        QStringLiteral("GRUPO"), FieldType::String, size,
        [nomes = m_nomes, idx = m_idx, grupos, size](const ClientDataSet &ds, int phys) {
            idx->resolve(ds);
            const QVariant cd = ds.valueAt(phys, idx->atividade);
            if (!cd.isValid())
                return QVariant();
            const auto it = nomes->grupoDaAtividade.constFind(int(cd.toLongLong()));
            if (it == nomes->grupoDaAtividade.constEnd())
                return QVariant();
            // Two steps: activity to group code through the secretariat's table, then group code
            // to name in the grupos dataset.
            const QVariant nome = grupos->lookup(QStringLiteral("CDGRUPO"), *it, QStringLiteral("NOME"));
            return nome.isValid() ? QVariant(nome.toString().left(size)) : QVariant();
        });
}

bool ConsultaLancamentos::abre(const QDate &inicio, const QDate &fim, int codSetor)
{
    // Returns false and leaves the rows and filter untouched when the same range and sector are
    // already open; true means the rows were read again.
    if (m_ds->isOpen() && inicio == m_inicio && fim == m_fim && codSetor == m_codSetor)
        return false;
    m_ds->close();
    // The rows come in unfiltered; the caller's filter follows.
    m_ds->setFiltered(false);
    m_ds->setFilter(QString());
    m_filtro.clear();
    // The names are read before open(), so calculated fields see the new sector's tables as soon
    // as rows arrive.
    m_nomes->le(*m_ds->db(), codSetor);
    m_ds->setParam(QStringLiteral("PDTINI"), inicio);
    m_ds->setParam(QStringLiteral("PDTFIN"), fim);
    m_ds->setParam(QStringLiteral("CODSETOR"), codSetor);
    *m_idx = Indices();
    m_ds->open();
    // The order is set only when no index names exist, so whatever order the dataset already has
    // is kept on later reads.
    if (m_ds->indexFieldNames().isEmpty())
        m_ds->setIndexFieldNames(ordem()); // kept for later readings
    // VALOR exists only once the dataset is open, so it can be marked as currency only here.
    m_ds->fieldByName(QStringLiteral("VALOR"))->setCurrency(true);
    // Stored only after a successful open, so a repeat call with the same arguments returns false
    // early.
    m_inicio = inicio;
    m_fim = fim;
    m_codSetor = codSetor;
    return true;
}

void ConsultaLancamentos::fecha()
{
    // Also clears the filter, so m_filtro and the dataset agree while it is closed.
    m_ds->close();
    m_ds->setFiltered(false);
    m_ds->setFilter(QString());
    m_filtro.clear();
}

bool ConsultaLancamentos::isOpen() const { return m_ds->isOpen(); }

void ConsultaLancamentos::filtra(const QString &texto)
{
    m_filtro = texto;
    // Filtering is switched off, then on again, so the new text takes effect on the current rows.
    m_ds->setFiltered(false);
    m_ds->setFilter(texto);
    m_ds->setFiltered(true);
}

Money ConsultaLancamentos::total() const
{
    if (!m_ds->isOpen())
        return {};
    // Positions are resolved here too, because no calculated field may have run yet.
    m_idx->resolve(*m_ds);
    // Summing whole cents in a 64-bit integer keeps the total exact; null values are skipped.
    qint64 cents = 0;
    const int valor = m_idx->valor;
    m_ds->forEachRow([&](int phys) {
        const QVariant v = m_ds->valueAt(phys, valor);
        if (v.isValid())
            cents += v.value<Money>().cents();
    });
    return Money::fromCents(cents);
}

// 0 when closed, without touching the dataset's count.
int ConsultaLancamentos::linhas() const { return m_ds->isOpen() ? m_ds->recordCount() : 0; }

QList<int> ConsultaLancamentos::atividadesDoGrupo(int cdGrupo) const
{
    QList<int> out;
    // The whole activity map is scanned. Its order is unspecified, so the codes are sorted
    // ascending; a group with no activities gives an empty list.
    for (auto it = m_nomes->grupoDaAtividade.cbegin(); it != m_nomes->grupoDaAtividade.cend(); ++it)
        if (it.value() == cdGrupo)
            out.append(it.key());
    std::sort(out.begin(), out.end());
    return out;
}
