#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class ClientDataSet;
class DbGrid;
class MenuContexto;
class RequisicaoItens;
class TPainelConsulta;

// Building a requisition from the entries marked in the list of entries without one: each
// marked entry the list shows, in its order, becomes an item with a new code and the
// entry's values, and leaves the list (the deletion waits for the requisition's save).
namespace MontagemRequisicao {

struct Resultado
{
    int movidos = 0;
    // Marked entries left out (no description, or no value above zero): they stay listed
    // and marked, and nothing deletes them.
    int deixados = 0;
    QHash<qint64, qint64> origem; // item code -> code of the entry it replaces
};

// Whether an entry can become an item.
bool aproveitavel(const ClientDataSet &lancamentos, int phys);

// criaCabecalho makes the requisition from the first entry moved (its physical row) and
// returns false to stop. itens is the item list that RequisicaoItens keeps.
Resultado monta(ClientDataSet &lancamentos, ClientDataSet &itens, RequisicaoItens &regras,
                const std::function<bool(int phys)> &criaCabecalho);

// What the clerk is told about the entries left out.
QString mensagemDeixados(int deixados);

} // namespace MontagemRequisicao

// The tab of entries without requisition, headed "Lançamentos Sem Requisição": the list
// with its MONTAR check boxes and searchable titles, and its popup "Marcar", "Desmarcar"
// and "Montar Requisição com Items Marcados". Marks are stored at once.
class TPainelMontagem : public QWidget
{
    Q_OBJECT
public:
    // livre says whether the list may be touched now (not while a requisition built from
    // it waits to be saved); montar runs the build.
    TPainelMontagem(const QString &screenClass, ClientDataSet *lancamentos, std::function<bool()> livre,
                    std::function<void()> montar, QWidget *parent = nullptr);
    DbGrid *grid() const;
    MenuContexto *menu() const { return m_menu; }

private:
    TPainelConsulta *m_lista = nullptr;
    MenuContexto *m_menu = nullptr;
};
