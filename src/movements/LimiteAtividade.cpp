#include "movements/LimiteAtividade.h"

#include "data/U_Biblioteca.h"
#include "platform/Db.h"
#include "platform/Errors.h"

#include <QElapsedTimer>

namespace LimiteAtividade {

namespace {

Money asMoney(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

// Another workstation holds or has just changed the activity's row.
bool conflito(const DbError &e) { return e.sqlCode() == -913 || e.sqlCode() == -901; }

// Each round of a contended activity lets one workstation through and the others check
// again, so under steady contention a save can lose several rounds in a row: it keeps trying
// for this long before the conflict reaches the user.
constexpr qint64 kPrazoMs = 30000;

} // namespace

Gasto le(Db &db, const Pedido &p, bool travar)
{
    Gasto g;
    const SqlParams ativ{{QStringLiteral("A"), p.cdAtividade}};
    g.limite = asMoney(db.scalar(travar ? QStringLiteral("SELECT GASTOTOT FROM ATIVIDADE WHERE CDATIVIDADE = :A WITH LOCK")
                                        : QStringLiteral("SELECT GASTOTOT FROM ATIVIDADE WHERE CDATIVIDADE = :A"),
                                 ativ));
    const QDate ini(p.data.year(), p.data.month(), 1);
    const QDate fim(p.data.year(), p.data.month(),
                    Biblioteca::ultimoDiaMes(p.data.month(), p.data.year()));
    // Q_Soma_GastoAtivMes
    g.gasto = asMoney(db.scalar(
        QStringLiteral("SELECT SUM(VALOR) AS GASTO FROM LANCAMENTO WHERE DATA >= :PdataINI AND "
                       "DATA <= :PdataFIM AND CDATIVIDADE = :Patividade AND CDLANCAMENTO <> :PCdLanc "
                       "AND CDSETOR = :CODSETOR"),
        {{QStringLiteral("PdataINI"), ini},
         {QStringLiteral("PdataFIM"), fim},
         {QStringLiteral("Patividade"), p.cdAtividade},
         {QStringLiteral("PCdLanc"), p.excluir},
         {QStringLiteral("CODSETOR"), p.cdSetor}}));
    // A requisition's own stored items are replaced by its new total: not counted twice.
    for (qint64 cd : p.excluirTambem) {
        const Money v = asMoney(db.scalar(
            QStringLiteral("SELECT VALOR FROM LANCAMENTO WHERE CDLANCAMENTO = :C AND DATA >= :I AND "
                           "DATA <= :F AND CDATIVIDADE = :A AND CDSETOR = :S AND CDLANCAMENTO <> :E"),
            {{QStringLiteral("C"), cd},
             {QStringLiteral("I"), ini},
             {QStringLiteral("F"), fim},
             {QStringLiteral("A"), p.cdAtividade},
             {QStringLiteral("S"), p.cdSetor},
             {QStringLiteral("E"), p.excluir}}));
        g.gasto -= v;
    }
    return g;
}

Money resto(const Gasto &g, Money valor)
{
    return (g.limite - g.gasto) - valor + Money::fromCents(100);
}

QString mensagemExcesso(const QString &nomeAtividade, Money resto)
{
    return QStringLiteral("O Limite de gastos mensais para a Atividade [ ") + nomeAtividade
           + QStringLiteral(" ] foi ultrapassado em R$ ") + Biblioteca::numeroParaTexto(2, -resto)
           + QStringLiteral("\r") + QStringLiteral(" Lançamento Não efetuado!");
}

Resultado grava(Db &db, bool usaLimite, const Pedido &p, const std::function<bool()> &escreve,
                Money *restoOut)
{
    QElapsedTimer desde;
    desde.start();
    for (;;) {
        DbTransaction tx(db);
        if (usaLimite) {
            Gasto g;
            try {
                g = le(db, p, true);
            } catch (const DbConnectionError &) {
                throw;
            } catch (const DbError &e) {
                if (!conflito(e) || desde.elapsed() >= kPrazoMs)
                    throw;
                continue; // rolled back; the other save is committed now: check again
            }
            const Money r = resto(g, p.valor);
            if (r < Money()) {
                if (restoOut)
                    *restoOut = r;
                return Resultado::Excedido;
            }
        }
        bool ok = false;
        try {
            ok = escreve();
        } catch (const DbConnectionError &) {
            throw; // nothing was written: not a refusal
        } catch (const DbError &) {
            ok = false;
        }
        if (!ok)
            return Resultado::Recusado;
        tx.commit();
        return Resultado::Gravado;
    }
}

} // namespace LimiteAtividade
