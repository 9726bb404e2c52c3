/*
 * Loads the entries of a panoramic search into a pivot cube and reads back the entries behind one
 * of its cells. The load builds the search's filter and reads the entries grouped by member codes
 * and month. The server does the summing when at most one code column is read; otherwise the
 * entries are read plain and summed here. The groups are then sorted by first date and each code's
 * name is interned as a cube member. The cell reading rebuilds the filter, narrows it by the
 * cell's fixed members and drops rows whose names differ from the cell or are excluded in the
 * cube. Both paths turn codes into names through NomesPanoramico, so they need the same names for
 * a cell's entries to sum to the cell.
 */
#include "reports/PanoramicoDados.h"

#include "data/U_Biblioteca.h"
#include "platform/Db.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace {

// The entries' column that names a member (the month is read from DATA).
QString colunaDe(FontePanoramico fonte)
{
    // Month dimensions read DATA, not a code column, and both callers handle them before asking
    // here.
    switch (fonte) {
    case FontePanoramico::Atividade:
    case FontePanoramico::GrupoDaAtividade: return QStringLiteral("CDATIVIDADE");
    case FontePanoramico::Recurso: return QStringLiteral("CDRECURSO");
    case FontePanoramico::Fornecedor: return QStringLiteral("CDFORNECEDOR");
    case FontePanoramico::Beneficiario: return QStringLiteral("CDBENEFICIARIO");
    case FontePanoramico::Setor: return QStringLiteral("CDSETOR");
    case FontePanoramico::Mes: break;
    }
    return {};
}

// Months counted from year zero, matching the server's EXTRACT expression: March 2007 gives
// 2007*12 + 3 - 1 = 24086.
int mesDe(const QDate &d) { return d.year() * 12 + d.month() - 1; }

// The name of a code as the cube takes it (empty: the dimension's empty member).
QString nomeDe(FontePanoramico fonte, int codigo, const NomesPanoramico &n)
{
    // Each case maps a code to a name. A code missing from its list gives an empty name.
    switch (fonte) {
    case FontePanoramico::Atividade: return n.atividade.value(codigo);
    // An activity without a group, or whose group has no name, falls to the empty member.
    case FontePanoramico::GrupoDaAtividade: {
        const auto g = n.grupoDaAtividade.constFind(codigo);
        return g == n.grupoDaAtividade.cend() ? QString() : n.grupo.value(*g);
    }
    case FontePanoramico::Recurso: return n.recurso.value(codigo);
    case FontePanoramico::Fornecedor: return n.fornecedor.value(codigo);
    case FontePanoramico::Beneficiario: return n.beneficiario.value(codigo);
    case FontePanoramico::Setor: return n.setor.value(codigo);
    // Decodes a month number: 24086 / 12 = 2007 and 24086 % 12 + 1 = 3.
    case FontePanoramico::Mes: return FatosPanoramico::nomeMes(codigo / 12, codigo % 12 + 1);
    }
    return {};
}

// The codes whose name is the given member's (several rows may share a name).
QVector<int> codigosDe(FontePanoramico fonte, const QString &nome, const NomesPanoramico &n)
{
    // This is the reverse of nomeDe, done by scanning the name lists, so every code sharing the
    // name is returned.
    QVector<int> out;
    auto procura = [&](const QHash<int, QString> &nomes) {
        for (auto it = nomes.cbegin(); it != nomes.cend(); ++it)
            if (it.value() == nome)
                out.append(it.key());
    };
    switch (fonte) {
    case FontePanoramico::Atividade: procura(n.atividade); break;
    case FontePanoramico::GrupoDaAtividade: {
        // For groups: first the group codes that carry the name, then every activity belonging to
        // one of them.
        QVector<int> grupos;
        for (auto it = n.grupo.cbegin(); it != n.grupo.cend(); ++it)
            if (it.value() == nome)
                grupos.append(it.key());
        for (auto it = n.grupoDaAtividade.cbegin(); it != n.grupoDaAtividade.cend(); ++it)
            if (grupos.contains(it.value()))
                out.append(it.key());
        break;
    }
    case FontePanoramico::Recurso: procura(n.recurso); break;
    case FontePanoramico::Fornecedor: procura(n.fornecedor); break;
    case FontePanoramico::Beneficiario: procura(n.beneficiario); break;
    case FontePanoramico::Setor: procura(n.setor); break;
    case FontePanoramico::Mes: break;
    }
    return out;
}

// "COL IN (:P0, ...)" for a list of codes, in pieces the server accepts.
QString emLista(const QString &coluna, const QVector<int> &codigos, const QString &prefixo,
                SqlParams &params)
{
    // Codes go into IN lists of at most 1000 joined by OR. For 2500 codes there are three lists
    // (1000, 1000, 500) with parameters prefix0 to prefix2499, numbered across pieces so none
    // repeats. Callers return before passing an empty list.
    constexpr int kPedaco = 1000;
    QStringList partes;
    for (int i = 0; i < codigos.size(); i += kPedaco) {
        QStringList nomes;
        for (int j = i; j < std::min(int(codigos.size()), i + kPedaco); ++j) {
            const QString p = QStringLiteral("%1%2").arg(prefixo).arg(j);
            params.insert(p, codigos[j]);
            nomes << QLatin1Char(':') + p;
        }
        partes << coluna + QStringLiteral(" IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The conditions every panoramic report puts on its entries; a is the table's alias with its
// dot, or empty. False when the search cannot match anything (a group without activities).
bool condicoes(const BuscaPanoramico &b, const QString &a, QStringList &where, SqlParams &params)
{
    where << a + QStringLiteral("VALOR > 0") << a + QStringLiteral("DATA >= :DTINICIO")
          << a + QStringLiteral("DATA <= :DTFIM");
    // lancamentos binds these two names again after this call, with dates narrowed to a fixed
    // month.
    params.insert(QStringLiteral("DTINICIO"), b.inicio);
    params.insert(QStringLiteral("DTFIM"), b.fim);
    if (b.setor) {
        where << a + QStringLiteral("CDSETOR = :CODSETOR");
        params.insert(QStringLiteral("CODSETOR"), *b.setor);
    }
    if (b.atividade) {
        where << a + QStringLiteral("CDATIVIDADE = :CDATIVI");
        params.insert(QStringLiteral("CDATIVI"), *b.atividade);
    }
    if (b.recurso) {
        where << a + QStringLiteral("CDRECURSO = :CDREC");
        params.insert(QStringLiteral("CDREC"), *b.recurso);
    }
    if (b.fornecedor) {
        where << a + QStringLiteral("CDFORNECEDOR = :CDFORN");
        params.insert(QStringLiteral("CDFORN"), *b.fornecedor);
    }
    // A group screen whose group has no activities cannot match any entry. The false result lets
    // callers return empty without a query.
    if (b.atividades) {
        if (b.atividades->isEmpty())
            return false;
        where << emLista(a + QStringLiteral("CDATIVIDADE"), *b.atividades, QStringLiteral("ATIV"), params);
    }
    return true;
}

// A missing or null code becomes -1, the same value unused Chave slots hold. Later it becomes the
// dimension's empty member.
int codigoOuNulo(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : -1; }

// A group of entries: its codes (as the query lists them) and month.
struct Chave
{
    // Only the first k slots are filled. The rest stay -1 in every key, so they never split
    // groups.
    std::array<int, 4> codigos{-1, -1, -1, -1};
    int mes = 0;
    bool operator==(const Chave &) const = default;
};

// The hash is found by QHash<Chave, int> through argument-dependent lookup. It mixes the same five
// fields that the defaulted == compares.
size_t qHash(const Chave &c, size_t seed = 0)
{
    return qHashMulti(seed, c.codigos[0], c.codigos[1], c.codigos[2], c.codigos[3], c.mes);
}

// One key's running totals. primeiroDia only orders groups for the cube.
struct Grupo
{
    Chave chave;
    qint64 centavos;
    qint64 entradas;
    qint64 primeiroDia; // Julian day of its earliest entry
};

} // namespace

FatosPanoramico::FatosPanoramico(QVector<DimensaoPanoramico> dimensoes)
    : m_dimensoes(std::move(dimensoes))
{
}

// Dimensions are added in m_dimensoes order, and carrega and lancamentos use those same positions
// as dimension indices.
void FatosPanoramico::defineDimensoes(PivotCube &cube) const
{
    for (const DimensaoPanoramico &d : m_dimensoes)
        cube.addDimension(d.dimensao);
}

QString FatosPanoramico::nomeMes(int ano, int mes)
{
    return Biblioteca::nomeMes(QDate(ano, mes, 1)) + QLatin1Char(' ') + QString::number(ano);
}

qint64 FatosPanoramico::carrega(Db &db, const BuscaPanoramico &busca, const NomesPanoramico &nomes,
                                PivotCube &cube) const
{
    // The cube is cleared first, so a search that cannot match leaves it empty and returns 0.
    cube.clearFacts();
    QStringList where;
    SqlParams params;
    if (!condicoes(busca, QString(), where, params))
        return 0;

    // Each code column once, however many dimensions read it.
    QStringList colunas;
    // Each dimension's index into colunas, or -1 for a month. Dimensions [Atividade,
    // GrupoDaAtividade, Mes] give colunas [CDATIVIDADE] and [0, 0, -1], so k = 1.
    QVector<int> colunaDaDimensao;
    for (const DimensaoPanoramico &d : m_dimensoes) {
        if (d.fonte == FontePanoramico::Mes) {
            colunaDaDimensao.append(-1);
            continue;
        }
        const QString c = colunaDe(d.fonte);
        if (!colunas.contains(c))
            colunas << c;
        colunaDaDimensao.append(int(colunas.indexOf(c)));
    }
    const int k = int(colunas.size());
    Q_ASSERT(k <= int(std::tuple_size_v<decltype(Chave::codigos)>));
    // The trailing comma lets the list sit in front of MES or DATA. It is empty when every
    // dimension is a month.
    const QString lista = colunas.isEmpty() ? QString() : colunas.join(QStringLiteral(", ")) + QStringLiteral(", ");
    const QString filtro = where.join(QStringLiteral(" AND "));
    // One code by month makes few groups of many entries: the server sums them. With several
    // codes nearly every entry is a group of its own, and reading the entries plain costs
    // about half of having the server group them (tools/bench_panoramico measures both).
    const bool somaNoServidor = k <= 1;
    // In the summed form %1 appears three times (outer select, inner select, group by). Columns
    // are the codes, then month, cents, count and earliest date; the plain form gives the codes,
    // then DATA and cents.
    const QString sql =
        somaNoServidor
            ? QStringLiteral("SELECT %1MES, CAST(SUM(VALOR) * 100 AS BIGINT), COUNT(*), MIN(DATA) FROM "
                             "(SELECT %1EXTRACT(YEAR FROM DATA) * 12 + EXTRACT(MONTH FROM DATA) - 1 AS MES, "
                             "VALOR, DATA FROM LANCAMENTO WHERE %2) F GROUP BY %1MES")
                  .arg(lista, filtro)
            : QStringLiteral("SELECT %1DATA, CAST(VALOR * 100 AS BIGINT) FROM LANCAMENTO WHERE %2").arg(lista, filtro);

    QHash<Chave, int> indice;
    QVector<Grupo> grupos;
    // Rows from both forms go through the same hash. A plain row counts as one entry whose
    // earliest day is its own date.
    db.query(sql, params, [](const QVector<ColumnInfo> &) {}, [&](const QVariant *v) {
        Chave chave;
        for (int i = 0; i < k; ++i)
            chave.codigos[size_t(i)] = codigoOuNulo(v[i]);
        qint64 centavos, entradas, dia;
        if (somaNoServidor) {
            chave.mes = v[k].toInt();
            centavos = v[k + 1].toLongLong();
            entradas = v[k + 2].toLongLong();
            dia = v[k + 3].toDate().toJulianDay();
        } else {
            const QDate data = v[k].toDate();
            chave.mes = mesDe(data);
            centavos = v[k + 1].toLongLong();
            entradas = 1;
            dia = data.toJulianDay();
        }
        // A new key starts with zero sums and its own day, so the min below keeps that day until
        // an earlier one arrives.
        auto it = indice.constFind(chave);
        if (it == indice.cend()) {
            it = indice.insert(chave, int(grupos.size()));
            grupos.append({chave, 0, 0, dia});
        }
        Grupo &g = grupos[*it];
        g.centavos += centavos;
        g.entradas += entradas;
        g.primeiroDia = std::min(g.primeiroDia, dia);
    });

    // In order of each group's first date: months then come in calendar order, and a member
    // taken as first met comes where its earliest entry is.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const Grupo &a, const Grupo &b) { return a.primeiroDia < b.primeiroDia; });
    const int n = int(m_dimensoes.size());
    // Member ids per dimension and code, so each name is looked up once.
    QVector<QHash<int, int>> membros(n);
    // Reused for every fact, one member id per dimension in m_dimensoes order.
    QVector<int> ids(n);
    qint64 total = 0;
    // One fact per group, so the reservation is exact.
    cube.reserveFacts(int(grupos.size()));
    for (const Grupo &g : std::as_const(grupos)) {
        for (int d = 0; d < n; ++d) {
            const int c = colunaDaDimensao[d];
            // A month dimension takes the key's month number; the others take their column's code.
            const int codigo = c < 0 ? g.chave.mes : g.chave.codigos[size_t(c)];
            // Each dimension has its own cache, because Atividade and GrupoDaAtividade read the
            // same code but intern different names.
            auto it = membros[d].constFind(codigo);
            if (it == membros[d].cend())
                it = membros[d].insert(codigo, cube.internMember(
                                                   d, codigo < 0 ? QString()
                                                                 : nomeDe(m_dimensoes[d].fonte, codigo, nomes)));
            ids[d] = *it;
        }
        // The cube gets the group's sum in cents and its entry count, not one fact per entry.
        cube.addFactIds(ids.constData(), g.centavos, g.entradas);
        // The total counts entries, not groups.
        total += g.entradas;
    }
    return total;
}

QVector<LancamentoPanoramico> FatosPanoramico::lancamentos(Db &db, const BuscaPanoramico &busca,
                                                           const NomesPanoramico &nomes,
                                                           const PivotCube &cube,
                                                           const PivotCellRef &celula) const
{
    QStringList where;
    SqlParams params;
    // The alias is needed because the query joins the name tables.
    if (!condicoes(busca, QStringLiteral("L."), where, params))
        return {};

    // Per dimension: the member the cell fixes, if any; the others pass unless filtered out.
    const int n = int(m_dimensoes.size());
    // Empty optional: the cell leaves that dimension free.
    QVector<std::optional<QString>> fixo(n);
    for (const PivotMemberRef &m : celula.members) {
        const int d = cube.dimensionIndex(m.dimension);
        // Members of cube dimensions outside m_dimensoes are ignored.
        if (d >= 0 && d < n)
            fixo[d] = m.member;
    }
    // The fixed members narrow the reading: their month's days, their codes.
    QDate de = busca.inicio, ate = busca.fim;
    for (int d = 0; d < n; ++d) {
        // The empty member gathers null codes and codes with blank names, so it cannot narrow the
        // reading. The row filter below decides it.
        if (!fixo[d] || *fixo[d] == m_dimensoes[d].dimensao.emptyMember)
            continue;
        const FontePanoramico fonte = m_dimensoes[d].fonte;
        if (fonte == FontePanoramico::Mes) {
            // The months of the period are walked until one's name matches, and the dates shrink
            // to it. With a period from 15/01/2007 to 20/03/2007, February gives 01/02 to 28/02
            // and March gives 01/03 to 20/03. When no name matches, the dates stay and the row
            // filter rejects everything.
            for (QDate m(de.year(), de.month(), 1); m <= ate; m = m.addMonths(1))
                if (nomeMes(m.year(), m.month()) == *fixo[d]) {
                    de = std::max(de, m);
                    ate = std::min(ate, m.addMonths(1).addDays(-1));
                    break;
                }
            continue;
        }
        // When no code carries the cell's name, no entry can be in the cell.
        const QVector<int> codigos = codigosDe(fonte, *fixo[d], nomes);
        if (codigos.isEmpty())
            return {};
        where << emLista(QStringLiteral("L.") + colunaDe(fonte), codigos, QStringLiteral("D%1_").arg(d),
                         params);
    }
    // These replace the bindings condicoes made, so any narrowing to a month takes effect.
    params.insert(QStringLiteral("DTINICIO"), de);
    params.insert(QStringLiteral("DTFIM"), ate);

    const QString sql = QStringLiteral(
        "SELECT L.CDLANCAMENTO, L.DATA, L.DESCRICAO, CAST(L.VALOR * 100 AS BIGINT), L.CDATIVIDADE, "
        "L.CDRECURSO, L.CDFORNECEDOR, L.CDBENEFICIARIO, L.CDSETOR, A.NOME, F.NOME, R.NOME, B.NOME "
        "FROM LANCAMENTO L "
        "LEFT JOIN ATIVIDADE A ON A.CDATIVIDADE = L.CDATIVIDADE "
        "LEFT JOIN FORNECEDOR F ON F.CDFORNECEDOR = L.CDFORNECEDOR "
        "LEFT JOIN RECURSO R ON R.CDRECURSO = L.CDRECURSO "
        "LEFT JOIN BENEFICIARIO B ON B.CDBENEFICIARIO = L.CDBENEFICIARIO "
        "WHERE %1 ORDER BY L.DATA, L.CDLANCAMENTO")
                              .arg(where.join(QStringLiteral(" AND ")));

    // Excluded members are fetched once per dimension instead of once per row.
    QVector<QSet<QString>> excluidos(n);
    for (int d = 0; d < n; ++d)
        excluidos[d] = cube.excludedMembers(d);
    QVector<LancamentoPanoramico> out;
    db.query(sql, params, [](const QVector<ColumnInfo> &) {}, [&](const QVariant *v) {
        const QDate data = v[1].toDate();
        for (int d = 0; d < n; ++d) {
            const FontePanoramico fonte = m_dimensoes[d].fonte;
            QString membro;
            if (fonte == FontePanoramico::Mes) {
                membro = nomeMes(data.year(), data.month());
            } else {
                // Indexed by the enum's order: both activity sources read column 4, then Recurso
                // 5, Fornecedor 6, Beneficiario 7 and Setor 8. Mes never reaches this.
                static constexpr int kColuna[] = {4, 4, 5, 6, 7, 8};
                const int codigo = codigoOuNulo(v[kColuna[int(fonte)]]);
                membro = codigo < 0 ? QString() : nomeDe(fonte, codigo, nomes);
            }
            // Blank or whitespace-only names count as the dimension's empty member, the text the
            // cell and the exclusions use.
            if (membro.trimmed().isEmpty())
                membro = m_dimensoes[d].dimensao.emptyMember;
            // A fixed dimension must match exactly and a free one must not be excluded. Returning
            // skips only this row.
            if (fixo[d] ? membro != *fixo[d] : excluidos[d].contains(membro))
                return;
        }
        LancamentoPanoramico l;
        // The names come from the joins; group and sector names are not carried.
        l.codigo = v[0].toInt();
        l.data = data;
        l.descricao = v[2].toString();
        l.centavos = v[3].toLongLong();
        l.atividade = v[9].toString();
        l.fornecedor = v[10].toString();
        l.recurso = v[11].toString();
        l.beneficiario = v[12].toString();
        out.append(l);
    });
    return out;
}
