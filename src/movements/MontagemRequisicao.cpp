/*
 * Turns the entries marked in the list of entries without requisition into requisition items, and
 * builds the tab that lists those entries. monta first gathers the marked physical rows and asks
 * the caller once for the header. It then appends one item per usable entry while RequisicaoItens
 * is in building mode. Finally it deletes the moved entries by code and totals the header.
 * TPainelMontagem only wires the list, its columns and a popup whose three actions all wait on
 * livre.
 */
#include "movements/MontagemRequisicao.h"

#include "data/MenuContexto.h"
#include "data/PainelConsulta.h"
#include "data/U_Biblioteca.h"
#include "movements/RequisicaoItens.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>
#include <vector>

namespace MontagemRequisicao {

namespace {

QVariant valor(const ClientDataSet &ds, int phys, const char *campo)
{
    return ds.valueAt(phys, ds.fieldIndex(QString::fromLatin1(campo)));
}

bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

// An entry is usable only with a description that is not all blanks and a VALOR that is set and
// above zero; an entry of 0,00 or with a blank description counts as left out.
bool aproveitavel(const ClientDataSet &lancamentos, int phys)
{
    const QVariant v = valor(lancamentos, phys, "VALOR");
    return !valor(lancamentos, phys, "DESCRICAO").toString().trimmed().isEmpty() && !nulo(v)
           && v.value<Money>() > Money();
}

Resultado monta(ClientDataSet &lancamentos, ClientDataSet &itens, RequisicaoItens &regras,
                const std::function<bool(int phys)> &criaCabecalho)
{
    Resultado r;
    std::vector<int> marcadas;
    const int montar = lancamentos.fieldIndex(QStringLiteral("MONTAR"));
    lancamentos.forEachRow([&](int phys) {
        // Only rows whose MONTAR is exactly "S" are taken, in forEachRow's order.
        if (lancamentos.valueAt(phys, montar).toString() == QLatin1String("S"))
            marcadas.push_back(phys);
    });
    std::vector<qint64> movidas;
    bool temCabecalho = false;
    // Fim switches building mode off even when criaCabecalho or a post throws; the normal path
    // also switches it off explicitly below.
    struct Fim
    {
        RequisicaoItens &regras;
        ~Fim() { regras.setMontando(false); }
    } fim{regras};
    // While building, RequisicaoItens skips its post checks, its VALOR recompute and its empty-row
    // sweep, so the copied values land as they are.
    regras.setMontando(true);
    for (int p : marcadas) {
        if (!aproveitavel(lancamentos, p)) {
            ++r.deixados;
            continue;
        }
        // The header is asked for once, at the first usable entry. If it returns false the loop
        // ends, and entries not yet reached are neither moved nor counted as left out.
        if (!temCabecalho && !(temCabecalho = criaCabecalho(p)))
            break;
        // append runs RequisicaoItens::novoRegistro, which gives the item a new CDLANCAMENTO and
        // the header's values; the loop below then overwrites the copied fields with the entry's
        // own.
        itens.append();
        for (const char *campo : {"CDATIVIDADE", "CDFORNECEDOR", "CDRECURSO", "CDUSUARIO", "CDBENEFICIARIO",
                                  "DESCRICAO", "DATA", "DTPGTO", "OBS", "EMPENHADO"})
            itens.setValue(QString::fromLatin1(campo), valor(lancamentos, p, campo));
        const QDate data = valor(lancamentos, p, "DATA").toDate();
        itens.setValue(QStringLiteral("DTSALDO"), data.isValid() ? QDate(data.year(), data.month(), 1) : QDate());
        qint64 quant = valor(lancamentos, p, "QUANT").toLongLong();
        // A missing quantity reads as 0 and, like a negative one, becomes 1.
        if (quant <= 0)
            quant = 1;
        const Money total = valor(lancamentos, p, "VALOR").value<Money>();
        itens.setValue(QStringLiteral("QUANT"), quant);
        // For 10,00 and QUANT 3 the unit rounds to 3,33; with building mode on, setting it does
        // not recompute VALOR as 9,99.
        itens.setValue(QStringLiteral("VALUNIT"), QVariant::fromValue(RequisicaoItens::valorUnitario(total, quant)));
        // The entry's amount stays exact, whatever the rounding of the unit value.
        itens.setValue(QStringLiteral("VALOR"), QVariant::fromValue(total));
        itens.post();
        const qint64 codigo = valor(lancamentos, p, "CDLANCAMENTO").toLongLong();
        r.origem.insert(itens.value(QStringLiteral("CDLANCAMENTO")).toLongLong(), codigo);
        movidas.push_back(codigo);
        ++r.movidos;
    }
    regras.setMontando(false);
    // Entries are removed only after the loop, and found by code, so the physical rows still to be
    // read are never shifted.
    for (qint64 codigo : movidas)
        if (lancamentos.locate(QStringLiteral("CDLANCAMENTO"), codigo))
            lancamentos.deleteRecord();
    regras.totaliza();
    return r;
}

QString mensagemDeixados(int deixados)
{
    // Only 1 takes the singular text; 0 gets the plural one.
    if (deixados == 1)
        return QStringLiteral("1 lançamento marcado ficou fora da requisição: não tem descrição ou seu "
                              "valor é zero, negativo ou vazio.\rEle continua marcado na lista.");
    return QStringLiteral("%1 lançamentos marcados ficaram fora da requisição: não têm descrição ou seu "
                          "valor é zero, negativo ou vazio.\rEles continuam marcados na lista.")
        .arg(deixados);
}

} // namespace MontagemRequisicao

TPainelMontagem::TPainelMontagem(const QString &screenClass, ClientDataSet *lancamentos,
                                 std::function<bool()> livre, std::function<void()> montar, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Montagem"));
    auto *l = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Lançamentos Sem Requisição"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    l->addWidget(titulo);
    // Its own remembered search column, apart from the requisition list's.
    m_lista = new TPainelConsulta(screenClass + QStringLiteral(".Montagem"), this);
    m_lista->grid()->setObjectName(QStringLiteral("Grid_montagem"));
    m_lista->caption()->setObjectName(QStringLiteral("Painel_Montagem"));
    const QStringList colunas = {QStringLiteral("MONTAR\t1\tMONTAR\tF"),      QStringLiteral("DATA\t10\tDATA *\tF"),
                                 QStringLiteral("Atividade\t25\tATIVIDADE\tF"), QStringLiteral("Fornecedor\t25\tFORNECEDOR\tF"),
                                 QStringLiteral("QUANT\t8\tQUANT\tF"),          QStringLiteral("DESCRICAO\t40\tDESCRIÇÃO *\tF"),
                                 QStringLiteral("VALOR\t16\tVALOR *\tF"),       QStringLiteral("recurso\t25\tRECURSO\tF"),
                                 QStringLiteral("Usuario\t20\tUSUÁRIO\tF"),     QStringLiteral("OBS\t16\tAUTORIZAÇÃO\tF"),
                                 QStringLiteral("Benef\t30\tBENEFICIÁRIO\tF")};
    m_lista->setDataSet(lancamentos, colunas);
    QVector<GridColumn> cols = parseGridColumns(colunas);
    // MONTAR, the first column, is drawn as a check box and widened from the 1 in its spec to 10.
    cols[0].checkBox = true;
    cols[0].widthChars = 10;
    m_lista->grid()->setColumns(cols);
    l->addWidget(m_lista, 1);

    ClientDataSet *ds = lancamentos;
    // Reads the current row, which is the one the popup acts on.
    const auto marcado = [ds] { return ds->value(QStringLiteral("MONTAR")).toString() == QLatin1String("S"); };
    m_menu = new MenuContexto(m_lista->grid());
    // Marcar is offered only on an unmarked row and Desmarcar only on a marked one, so at most one
    // of them is enabled; both also need livre and a non-empty list.
    m_menu->addItem(QStringLiteral("Marcar"), QStringLiteral("Marcar"),
                    [ds, livre, marcado] { return livre() && !ds->isEmpty() && !marcado(); },
                    [ds] { Biblioteca::marcaFlag(*ds, QStringLiteral("MONTAR"), QStringLiteral("S")); });
    m_menu->addItem(QStringLiteral("Desmarcar"), QStringLiteral("Desmarcar"),
                    [ds, livre, marcado] { return livre() && !ds->isEmpty() && marcado(); },
                    [ds] { Biblioteca::marcaFlag(*ds, QStringLiteral("MONTAR"), QStringLiteral("N")); });
    m_menu->addSeparator();
    // Montar needs only livre and a non-empty list, not a marked current row.
    m_menu->addItem(QStringLiteral("Montar"), QStringLiteral("Montar Requisição com Items Marcados"),
                    [ds, livre] { return livre() && !ds->isEmpty(); }, std::move(montar));
}

DbGrid *TPainelMontagem::grid() const { return m_lista->grid(); }
