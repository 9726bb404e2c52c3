#pragma once

#include "platform/pivot/PivotCube.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Db;

// Where the members of a panoramic dimension come from.
enum class FontePanoramico {
    Atividade,        // the entry's activity name
    GrupoDaAtividade, // the name of its activity's group
    Recurso,
    Fornecedor,
    Beneficiario,
    Setor,            // the entry's secretariat
    Mes,              // "Março 2007"
};

struct DimensaoPanoramico
{
    PivotDimension dimensao;
    FontePanoramico fonte;
};

// The names behind the codes, read from the screen's lists when a search starts. Names are
// carried whole: two suppliers agreeing in their first letters stay two members.
struct NomesPanoramico
{
    QHash<int, QString> atividade, recurso, fornecedor, beneficiario, setor, grupo;
    QHash<int, int> grupoDaAtividade; // CDATIVIDADE -> CDGRUPO
};

// What a search asks: the period (both ends counted), and the conditions of its screen.
struct BuscaPanoramico
{
    QDate inicio, fim;
    std::optional<int> setor; // none: every secretariat
    std::optional<int> atividade, recurso, fornecedor;
    // The group screen: entries of these activities only (none: an empty result).
    std::optional<QVector<int>> atividades;
};

// An entry behind a cell of the view, with its names.
struct LancamentoPanoramico
{
    int codigo = 0;
    QDate data;
    QString descricao;
    qint64 centavos = 0;
    QString atividade, fornecedor, recurso, beneficiario;
};

// The fact rows of the panoramic reports. Entries with a value above zero are summed in the
// database per member codes and month, the finest grain a screen can show, and handed to
// the cube in date order (so members taken as first met come in calendar order); a cell's
// entries are read again only when asked for.
class FatosPanoramico
{
public:
    explicit FatosPanoramico(QVector<DimensaoPanoramico> dimensoes);

    const QVector<DimensaoPanoramico> &dimensoes() const { return m_dimensoes; }
    // Adds the dimensions to the cube, in order.
    void defineDimensoes(PivotCube &cube) const;

    // Replaces the cube's facts with the search's; returns the number of entries.
    qint64 carrega(Db &db, const BuscaPanoramico &busca, const NomesPanoramico &nomes,
                   PivotCube &cube) const;

    // The entries behind a cell in date order, member filters of the cube applied: their sum
    // is the cell's.
    QVector<LancamentoPanoramico> lancamentos(Db &db, const BuscaPanoramico &busca,
                                              const NomesPanoramico &nomes, const PivotCube &cube,
                                              const PivotCellRef &celula) const;

    // "Março 2007".
    static QString nomeMes(int ano, int mes);

private:
    QVector<DimensaoPanoramico> m_dimensoes;
};
