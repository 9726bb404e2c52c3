#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

class Db;

// What a spending chart sums: all secretariats, or the activities or the activity
// groups of one secretariat.
enum class TipoGrafico { Secretaria, Atividade, Grupo };

// One slice: a name and the sum of the entries under it (any sign).
struct GastoNome
{
    QString nome;
    Money total;
    bool operator==(const GastoNome &) const = default;
};

struct BuscaGrafico
{
    QDate inicio;    // both bounds included
    QDate fim;
    int cdSetor = 0; // the chosen secretariat (activity and group charts)
};

// The chart's rows, one per name, ordered by name. Sums per code in the database and
// names them here: the join and the grouping by a text column cost more than the sum
// itself on a large entry table. Codes sharing a name form one row.
QVector<GastoNome> somaGastos(Db &db, TipoGrafico tipo, const BuscaGrafico &busca);

// The same rows from one statement grouped by name in the database; kept as the
// reference the faster form is measured and checked against.
QVector<GastoNome> somaGastosPorNome(Db &db, TipoGrafico tipo, const BuscaGrafico &busca);
