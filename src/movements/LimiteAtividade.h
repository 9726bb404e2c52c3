#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <functional>

class Db;

// The monthly spending limit of an activity, checked when entries and requisitions are saved.
// The check and the write happen in one transaction that first locks the activity's row, so
// two workstations saving against the same activity at once are checked one after the other.
namespace LimiteAtividade {

struct Pedido
{
    int cdAtividade = 0;
    QDate data;          // the month checked is this date's
    Money valor;         // what is being saved
    qint64 excluir = -1; // an entry code left out of the month's spending (the one re-saved)
    QList<qint64> excluirTambem; // more codes left out (a requisition's stored items)
    int cdSetor = 0;
};

// What the month has spent on the activity besides the entries left out, and its limit.
struct Gasto
{
    Money limite;
    Money gasto;
};

// Reads inside the caller's transaction; with travar the activity's row is locked first.
Gasto le(Db &db, const Pedido &p, bool travar);

// (limit - spent) - value + 1.00: below zero the save is refused.
Money resto(const Gasto &g, Money valor);

// "O Limite de gastos mensais para a Atividade [ ... ] foi ultrapassado em R$ ..."
QString mensagemExcesso(const QString &nomeAtividade, Money resto);

enum class Resultado { Gravado, Excedido, Recusado };

// With limits on: locks the activity, checks, and runs escreve in the same transaction,
// committing when it returns true. A save that met another workstation's save of the same
// activity is checked again, in a fresh transaction, against the spending that now includes
// it. Excedido leaves *restoOut with the negative remainder; nothing is written then, and the
// transaction is over before the caller shows anything. Without limits escreve runs in a
// transaction of its own, unchecked. A lost connection throws DbConnectionError (nothing
// written, nothing refused).
Resultado grava(Db &db, bool usaLimite, const Pedido &p, const std::function<bool()> &escreve,
                Money *restoOut = nullptr);

} // namespace LimiteAtividade
