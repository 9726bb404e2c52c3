#pragma once

#include "platform/Money.h"

#include <QObject>
#include <QVariant>

class ClientDataSet;
class Db;
class DbGrid;

// The items of the requisition being edited, kept in step with its header: a new row
// takes a fresh entry code and the header's values, VALOR follows QUANT × VALUNIT, bad
// quantities and unit values are refused when posted, rows left without quantity,
// description or unit value go away after a post, and the header's ITENS and TOTAL always
// equal the rows, however they were changed.
class RequisicaoItens : public QObject
{
    Q_OBJECT
public:
    RequisicaoItens(ClientDataSet *cabecalho, ClientDataSet *itens, DbGrid *grade, Db *db,
                    QObject *parent = nullptr);

    // Only while the requisition is being edited; browsing leaves the rows as read.
    void setAtivo(bool on) { m_ativo = on; }
    bool ativo() const { return m_ativo; }
    // While a build moves entries in: their values are set as they are, nothing computed.
    void setMontando(bool on) { m_montando = on; }

    // The unit value of an amount spread over a quantity, rounded half-up to the cent.
    static Money valorUnitario(Money valor, qint64 quant);

    // Enter in the grid: the next column, or a new row from the last one; then a complete
    // row gets its VALOR, is posted and the totals follow.
    void enter();
    // A new row at the end, the grid on its first column.
    void novaLinha();
    // Posts the row being typed (the open cell first); false when refused (told why).
    bool postaAtual();
    // Drops the posted rows left empty (not the one being typed).
    void descartaVazias();
    // ITENS and TOTAL of the header from the rows.
    void totaliza();
    // The header's values into every row, each posted; false when one was refused.
    bool copiaCabecalho();
    // "Apagar este Itens".
    void apagaAtual();
    // A row that would go away on post.
    bool vazia(int phys) const;

private:
    void novoRegistro();
    void antesDePostar();
    void campoMudou(int field);
    void agendaLimpeza();

    ClientDataSet *m_cab;
    ClientDataSet *m_itens;
    DbGrid *m_grade;
    Db *m_db;
    bool m_ativo = false;
    bool m_montando = false;
    bool m_calculando = false;
    bool m_limpezaAgendada = false;
};
