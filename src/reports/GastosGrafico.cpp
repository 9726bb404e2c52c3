/*
 * Builds the rows of a spending chart for a period in two ways that must agree. somaGastos asks
 * the database only for sums per code, reads the code-to-name lists apart and merges codes under
 * their trimmed name here. somaGastosPorNome lets one statement group by name. Both fill a QMap
 * keyed by trimmed name and turn it into rows through linhas, so their output comes in the same
 * order and can be compared row by row. toMoney and chaveNome are the shared conversions that keep
 * the two forms' sums and keys alike.
 */
#include "reports/GastosGrafico.h"

#include "platform/Db.h"

#include <QHash>
#include <QMap>
#include <QMetaType>

namespace {

// A null sum counts as zero. A value already held as Money is taken as is; anything else goes
// through a double.
Money toMoney(const QVariant &v)
{
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

// The database compares text without trailing blanks: "SAUDE" and "SAUDE " group together.
QString chaveNome(const QVariant &v)
{
    QString s = v.toString();
    int n = int(s.size());
    // Only trailing spaces are dropped; leading spaces and other blanks stay part of the key.
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// From a map ordered by name, so both forms come out in the same order (text compared
// by character code, as the database's ISO8859_1 collation does).
QVector<GastoNome> linhas(const QMap<QString, Money> &porNome)
{
    QVector<GastoNome> out;
    out.reserve(porNome.size());
    for (auto it = porNome.cbegin(); it != porNome.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

// Sums per code: (code, sum) pairs, the null code skipped.
QHash<qint64, Money> somaPorCodigo(Db &db, const QString &sql, const SqlParams &params)
{
    QHash<qint64, Money> out;
    db.query(
        sql, params, [](const QVector<ColumnInfo> &) {},
        [&](const QVariant *v) {
            // A null code forms its own group in the GROUP BY and has no name to be shown under,
            // so its sum is dropped.
            if (!v[0].isNull())
                out[v[0].toLongLong()] += toMoney(v[1]);
        });
    return out;
}

QHash<qint64, QString> nomesPorCodigo(Db &db, const QString &sql, const SqlParams &params)
{
    QHash<qint64, QString> out;
    db.query(
        sql, params, [](const QVector<ColumnInfo> &) {},
        [&](const QVariant *v) { out.insert(v[0].toLongLong(), chaveNome(v[1])); });
    return out;
}

SqlParams periodo(const BuscaGrafico &b)
{
    return {{QStringLiteral("DTINICIO"), b.inicio}, {QStringLiteral("DTFINAL"), b.fim}};
}

} // namespace

QVector<GastoNome> somaGastos(Db &db, TipoGrafico tipo, const BuscaGrafico &busca)
{
    SqlParams params = periodo(busca);
    QHash<qint64, Money> somas;
    QHash<qint64, QString> nomes;
    // Secretariat chart: every entry of the period, named from SETOR, with no secretariat
    // parameter.
    if (tipo == TipoGrafico::Secretaria) {
        // "+ 0" keeps the optimizer from walking the foreign key's index in code order,
        // fetching the rows at random; reading them in place and sorting is about twice as fast.
        somas = somaPorCodigo(db,
                              QStringLiteral("SELECT L.CDSETOR + 0, SUM(L.VALOR) FROM LANCAMENTO L "
                                             "WHERE L.DATA >= :DTINICIO AND L.DATA <= :DTFINAL "
                                             "GROUP BY 1"),
                              params);
        nomes = nomesPorCodigo(db, QStringLiteral("SELECT CDSETOR, NOME FROM SETOR"), {});
    } else {
        // Activity and group charts narrow the sums to the chosen secretariat. The name queries
        // bind only the code, so they get their own parameter set.
        params.insert(QStringLiteral("CDSETOR"), busca.cdSetor);
        somas = somaPorCodigo(db,
                              QStringLiteral("SELECT L.CDATIVIDADE + 0, SUM(L.VALOR) FROM LANCAMENTO L "
                                             "WHERE L.CDSETOR = :CDSETOR "
                                             "AND L.DATA >= :DTINICIO AND L.DATA <= :DTFINAL "
                                             "GROUP BY 1"),
                              params);
        const SqlParams setor{{QStringLiteral("CDSETOR"), busca.cdSetor}};
        // Only activities of the chosen secretariat count; a group is found by its code
        // alone, whoever owns it.
        nomes = tipo == TipoGrafico::Atividade
                    ? nomesPorCodigo(db,
                                     QStringLiteral("SELECT CDATIVIDADE, NOME FROM ATIVIDADE "
                                                    "WHERE CDSETOR = :CDSETOR"),
                                     setor)
                    : nomesPorCodigo(db,
                                     QStringLiteral("SELECT A.CDATIVIDADE, G.NOME FROM ATIVIDADE A "
                                                    "JOIN GRUPOATIV G ON G.CDGRUPO = A.CDGRUPO "
                                                    "WHERE A.CDSETOR = :CDSETOR"),
                                     setor);
    }
    // Codes missing from nomes are left out: in the group chart an activity with no group, or in
    // the activity chart a code outside the secretariat's activities. Codes sharing a name add up.
    // For example, codes 3 and 7 both named OBRAS, with 100 and 50, give one row OBRAS 150.
    QMap<QString, Money> porNome;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        const auto nome = nomes.constFind(it.key());
        if (nome != nomes.cend())
            porNome[*nome] += it.value();
    }
    return linhas(porNome);
}

// One statement per chart type, grouped by name in the database. It serves as the reference form
// that somaGastos is checked against.
QVector<GastoNome> somaGastosPorNome(Db &db, TipoGrafico tipo, const BuscaGrafico &busca)
{
    QString sql;
    SqlParams params;
    switch (tipo) {
    case TipoGrafico::Secretaria:
        sql = QStringLiteral("SELECT S.NOME, SUM(L.VALOR) FROM SETOR S, LANCAMENTO L "
                             "WHERE S.CDSETOR = L.CDSETOR AND DATA >= :DTINICIO AND DATA <= :DTFINAL "
                             "GROUP BY S.NOME");
        params = periodo(busca);
        break;
    case TipoGrafico::Atividade:
        sql = QStringLiteral("SELECT A.NOME, SUM(L.VALOR) FROM ATIVIDADE A, LANCAMENTO L "
                             "WHERE A.CDATIVIDADE = L.CDATIVIDADE AND DATA >= :DTINICIO "
                             "AND DATA <= :DTFINAL AND L.CDSETOR = :CDSETOR AND A.CDSETOR = L.CDSETOR "
                             "GROUP BY A.NOME");
        params = periodo(busca);
        params.insert(QStringLiteral("CDSETOR"), busca.cdSetor);
        break;
    case TipoGrafico::Grupo:
        sql = QStringLiteral("SELECT G.NOME, SUM(L.VALOR) FROM GRUPOATIV G, LANCAMENTO L "
                             "WHERE L.DATA >= :DTINICIO AND L.DATA <= :DTFIM AND L.CDSETOR = :CODSETOR1 "
                             "AND G.CDGRUPO = (SELECT A.CDGRUPO FROM ATIVIDADE A "
                             "WHERE A.CDSETOR = :CODSETOR AND A.CDATIVIDADE = L.CDATIVIDADE) "
                             "GROUP BY G.NOME");
        // The group statement uses its own parameter names and names the secretariat twice, so the
        // same values are bound under each name.
        params = {{QStringLiteral("DTINICIO"), busca.inicio},
                  {QStringLiteral("DTFIM"), busca.fim},
                  {QStringLiteral("CODSETOR"), busca.cdSetor},
                  {QStringLiteral("CODSETOR1"), busca.cdSetor}};
        break;
    }
    QMap<QString, Money> porNome;
    db.query(
        sql, params, [](const QVector<ColumnInfo> &) {},
        [&](const QVariant *v) { porNome[chaveNome(v[0])] += toMoney(v[1]); });
    return linhas(porNome);
}
