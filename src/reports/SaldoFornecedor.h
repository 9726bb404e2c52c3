#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Db;

// What the supplier balance report reads, kept apart from its screen so the benchmark runs
// the very same statements. Balance months are first days of months.
namespace SaldoFornecedor {

// qry_relgeral1: the month lines of one supplier, both months included, by month.
// Parameters pdtsaldoin, pdtsaldofin, pcdsetor, pcdfornecedor.
QString sqlMeses();
// TB_CREDITO: the payments stamped with those months, with the same parameters.
QString sqlPagamentos();
// Q_MAXSALDO: SALDOATUAL of the latest month not after PDTSALDO (parameters PCDSETOR,
// PCDFORNECEDOR, PDTSALDO, each used twice). At most one row.
QString sqlSaldoAte();

// The first day of the date's month.
QDate mesDe(const QDate &data);
// "Março 2007".
QString nomeMesAno(const QDate &mes);

// The balance still to be paid after the month (or the latest earlier one with movement);
// empty when the supplier has none up to then.
std::optional<Money> saldoAte(Db &db, int cdSetor, int cdFornecedor, const QDate &mes);

} // namespace SaldoFornecedor
