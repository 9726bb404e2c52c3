/*
 * Builds the expense-entry screen on the generic cadastro form. The main data set reads the
 * sector's LANCAMENTO rows from a start date, and lookup lists give the names behind the activity,
 * supplier, resource and user codes. Consultar reloads the list from the chosen date and shows the
 * sum of VALOR. Lançar edits one entry and shows three hints beside it: the stored spending of the
 * chosen activity since the start date, the same for the chosen resource, and what the month's
 * activity limit still leaves. Saving goes through LimiteAtividade, which writes the row, refuses
 * it for exceeding the limit, or reports a rejected write.
 */
#include "movements/UCadLancamento.h"

#include "data/CadastroRapido.h"
#include "data/MenuContexto.h"
#include "data/PainelConsulta.h"
#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "movements/LimiteAtividade.h"
#include "movements/UImpLancamento.h"
#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 1st of the current month. It is the default for both the query's DATA parameter and the
// search date box, so the list opens on this month's entries.
QDate primeiroDiaDoMes() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1); }

// Settings handed to the base form: the query takes the sector and start date as :CODSETOR and
// :DATA, writes go to LANCAMENTO, and CDLANCAMENTO is the code field tied to the
// INCREMENTA_CD_LANCAMENTO procedure.
CadastroConfig configLancamento()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadLancamento");
    c.caption = QStringLiteral("Manutenção de Lançamentos");
    c.dataSetName = QStringLiteral("Tb_lancamento");
    c.sql = QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA");
    c.updateTable = QStringLiteral("LANCAMENTO");
    c.codeField = QStringLiteral("CDLANCAMENTO");
    c.codeProcedure = QStringLiteral("INCREMENTA_CD_LANCAMENTO");
    c.bySecretariat = true;
    // The first tab-separated part of each column entry is a data set field. It includes the
    // lookup fields Atividade, Fornecedor, Recurso and Usuario added in the constructor, which
    // must exist under exactly these names.
    c.gridColumns = {QStringLiteral("DATA\t10\tDATA *\tF"),
                     QStringLiteral("Atividade\t25\tATIVIDADE\tF"),
                     QStringLiteral("Fornecedor\t25\tFORNECEDOR\tF"),
                     QStringLiteral("QUANT\t8\tQUANT\tF"),
                     QStringLiteral("DESCRICAO\t40\tDESCRIÇÃO *\tF"),
                     QStringLiteral("VALOR\t16\tVALOR *\tF"),
                     QStringLiteral("Recurso\t25\tRECURSO\tF"),
                     QStringLiteral("EMPENHADO\t1\tEMPENHADO\tF"),
                     QStringLiteral("OBS\t16\tAUTORIZAÇÃO\tF"),
                     QStringLiteral("Usuario\t20\tUSUÁRIO\tF")};
    // EMPENHADO shows as a check box; its S or N value is what the right-click menu below toggles.
    c.colunasCheckBox = {QStringLiteral("EMPENHADO")};
    c.requiredText = QStringLiteral("Data, Valor, Descrição  ou Atividade");
    c.tabConsulta = c.txtConsulta = QStringLiteral("Consultar");
    c.tabCadastro = c.txtCadastro = QStringLiteral("Lançar");
    c.consultaBotoes = false;
    c.painelDadosTitulo = QStringLiteral("Lançamentos");
    return c;
}

// A lookup list of the sector ordered by name. The table name is a literal at every call here and
// is joined into the SQL as is.
QString porSecretaria(const char *table)
{
    return QStringLiteral("SELECT * FROM ") + QLatin1String(table)
           + QStringLiteral(" WHERE CDSETOR = :CODSETOR ORDER BY NOME");
}

// An empty label with an object name, filled later by the totals methods.
QLabel *rotulo(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The lookup lists are registered before the lookup fields and pickers that read them, and every
// widget and signal is in place before FormCreate and the first total at the end.
TFrmCadLancamento::TFrmCadLancamento(Db *db, QWidget *parent) : TFrmCadastro(configLancamento(), db, parent)
{
    ClientDataSet *ds = dataSet();
    ClientDataSet *ativ = addLista(QStringLiteral("tb_atividade"), porSecretaria("ATIVIDADE"));
    ClientDataSet *benef = addLista(QStringLiteral("tb_Benef"), porSecretaria("BENEFICIARIO"));
    ClientDataSet *rec = addLista(QStringLiteral("tb_recurso"), porSecretaria("RECURSO"));
    ClientDataSet *forn = addLista(QStringLiteral("tb_fornecedor"), porSecretaria("FORNECEDOR"));
    // The user list has no CDSETOR filter in its SQL and is added with false, where the four
    // sector lists above take the default.
    ClientDataSet *usu = addLista(QStringLiteral("TB_USUARIO"), QStringLiteral("SELECT * FROM USUARIO"), false);
    ds->addLookupField(QStringLiteral("Atividade"), QStringLiteral("CDATIVIDADE"), ativ, QStringLiteral("CDATIVIDADE"), QStringLiteral("NOME"));
    ds->addLookupField(QStringLiteral("Fornecedor"), QStringLiteral("CDFORNECEDOR"), forn, QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"));
    ds->addLookupField(QStringLiteral("Recurso"), QStringLiteral("CDRECURSO"), rec, QStringLiteral("CDRECURSO"), QStringLiteral("NOME"));
    ds->addLookupField(QStringLiteral("Usuario"), QStringLiteral("CDUSUARIO"), usu, QStringLiteral("CDUSUARIO"), QStringLiteral("NOME"));
    ds->setParam(QStringLiteral("DATA"), primeiroDiaDoMes());
    // tb_Benef gets no lookup field on the entry; it only feeds the beneficiary picker below,
    // which finds it by that list name.
    Q_UNUSED(benef);

    // Consultar: the start date and the buttons along the top, the total below the list.
    m_dataBus = addConsultaData(QStringLiteral("DATA INICIAL"), QStringLiteral("Edit_dataBus"), primeiroDiaDoMes());
    connect(addConsultaBotao(QStringLiteral("Consultar"), QStringLiteral("&Consultar")), &QPushButton::clicked,
            this, &TFrmCadLancamento::ConsultarClick);
    connect(addConsultaBotao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked,
            this, &TFrmCadLancamento::ImprimirClick);
    connect(addConsultaBotao(QStringLiteral("BtnSair"), QStringLiteral("&Sair")), &QPushButton::clicked,
            this, &TFrmCadLancamento::SairClick);
    m_lbTotal = addConsultaTotal(QStringLiteral("TOTAL ....."), QStringLiteral("LB_TOTAL"));

    // Right-click menu of the list: commitment marks.
    const auto temLinhas = [ds] { return !ds->isEmpty(); };
    menuGrid()->addItem(QStringLiteral("MarcarEmpenhado"), QStringLiteral("Marcar com Empenhado"),
                        [ds, temLinhas] { return temLinhas() && ds->value(QStringLiteral("EMPENHADO")).toString() != QLatin1String("S"); },
                        [ds] { Biblioteca::marcaFlag(*ds, QStringLiteral("EMPENHADO"), QStringLiteral("S")); });
    menuGrid()->addItem(QStringLiteral("DesmarcarEmpenhado"), QStringLiteral("Desmarcar com Empenhado"),
                        [ds, temLinhas] { return temLinhas() && ds->value(QStringLiteral("EMPENHADO")).toString() == QLatin1String("S"); },
                        [ds] { Biblioteca::marcaFlag(*ds, QStringLiteral("EMPENHADO"), QStringLiteral("N")); });

    // Lançar: the fields in their Tab order.
    m_data = new DbDateEdit(painelDados());
    m_data->setObjectName(QStringLiteral("Edit_data"));
    m_data->bind(ds, QStringLiteral("DATA"));
    addField(QStringLiteral("DATA"), m_data);
    auto *quant = new DbIntEdit(painelDados());
    quant->setObjectName(QStringLiteral("Edit_quant"));
    quant->bind(ds, QStringLiteral("QUANT"));
    addField(QStringLiteral("QUANT."), quant);
    auto *descricao = new DbEdit(painelDados());
    descricao->setObjectName(QStringLiteral("Edit_descricao"));
    descricao->bind(ds, QStringLiteral("DESCRICAO"));
    addField(QStringLiteral("DESCRIÇÃO"), descricao);
    m_valor = new DbMoneyEdit(painelDados());
    m_valor->setObjectName(QStringLiteral("Edit_valor"));
    m_valor->bind(ds, QStringLiteral("VALOR"));
    addField(QStringLiteral("VALOR"), m_valor);
    m_atividade = addPicker(QStringLiteral("Lkp_atividade"), QStringLiteral("CDATIVIDADE"), QStringLiteral("tb_atividade"),
                         QStringLiteral("ESCOLHA A ATIVIDADE"), {QStringLiteral("NOME\t40\tATIVIDADE\tF")});
    addField(QStringLiteral("ATIVIDADE"), comCadastroRapido(m_atividade, QStringLiteral("A"), int(CadastroRapido::Tipo::Atividade), QStringLiteral("tb_atividade")));
    m_fornecedor = addPicker(QStringLiteral("Lkp_fornecedor"), QStringLiteral("CDFORNECEDOR"), QStringLiteral("tb_fornecedor"),
                          QStringLiteral("ESCOLHA O FORNECEDOR"), {QStringLiteral("NOME\t50\tFORNECEDOR\tF")});
    addField(QStringLiteral("FORNECEDOR"), comCadastroRapido(m_fornecedor, QStringLiteral("F"), int(CadastroRapido::Tipo::Fornecedor), QStringLiteral("tb_fornecedor")));
    m_recurso = addPicker(QStringLiteral("Lkp_recurso"), QStringLiteral("CDRECURSO"), QStringLiteral("tb_recurso"),
                       QStringLiteral("ESCOLHA O RECURSO"), {QStringLiteral("NOME\t40\tRECURSO\tF")});
    addField(QStringLiteral("RECURSO"), comCadastroRapido(m_recurso, QStringLiteral("R"), int(CadastroRapido::Tipo::Recurso), QStringLiteral("tb_recurso")));
    m_beneficiario = addPicker(QStringLiteral("lkp_beneficiario"), QStringLiteral("CDBENEFICIARIO"), QStringLiteral("tb_Benef"),
                            QStringLiteral("ESCOLHA O BENEFICIÁRIO"),
                            {QStringLiteral("NOME\t40\tNOME\tF"), QStringLiteral("LOGRADOURO\t60\tLOGRADOURO\tF")});
    addField(QStringLiteral("BENEFICIÁRIO"), comCadastroRapido(m_beneficiario, QStringLiteral("B"), int(CadastroRapido::Tipo::Beneficiario), QStringLiteral("tb_Benef")));
    auto *obs = new DbEdit(painelDados());
    obs->setObjectName(QStringLiteral("Edit_obs"));
    obs->bind(ds, QStringLiteral("OBS"));
    addField(QStringLiteral("AUTORIZAÇÃO"), obs);

    // The running totals of the entry being typed.
    m_gboxTotais = new QGroupBox(this);
    m_gboxTotais->setObjectName(QStringLiteral("GBox_Totais"));
    auto *tg = new QGridLayout(m_gboxTotais);
    m_lbAtividade = rotulo(QStringLiteral("Lb_atividade"), m_gboxTotais);
    m_lbAtividadeTot = rotulo(QStringLiteral("LB_ATIVIDADETot"), m_gboxTotais);
    m_lbRecurso = rotulo(QStringLiteral("Lb_recurso"), m_gboxTotais);
    m_lbRecursoTot = rotulo(QStringLiteral("LB_RECURSOTot"), m_gboxTotais);
    m_lbSaldoLimiteTit = new QLabel(QStringLiteral("SALDO DO LIMITE NO MÊS"), m_gboxTotais);
    m_lbSaldoLimite = rotulo(QStringLiteral("LB_SALDOLIMITE"), m_gboxTotais);
    tg->addWidget(new QLabel(QStringLiteral("GASTOS COM A ATIVIDADE"), m_gboxTotais), 0, 0);
    tg->addWidget(m_lbAtividade, 0, 1);
    tg->addWidget(m_lbAtividadeTot, 0, 2);
    tg->addWidget(new QLabel(QStringLiteral("GASTOS COM O RECURSO"), m_gboxTotais), 1, 0);
    tg->addWidget(m_lbRecurso, 1, 1);
    tg->addWidget(m_lbRecursoTot, 1, 2);
    tg->addWidget(m_lbSaldoLimiteTit, 2, 0);
    tg->addWidget(m_lbSaldoLimite, 2, 2);
    tg->setColumnStretch(1, 1);
    // The limit line starts hidden and appears only when saldoLimite computes a balance.
    m_lbSaldoLimiteTit->hide();
    cadastroLayout()->addWidget(m_gboxTotais);

    // Date, value, description and activity are required, matching requiredText; the date takes
    // focus first.
    addRequired(m_data);
    addRequired(m_valor);
    addRequired(descricao);
    addRequired(m_atividade);
    setRequiredFocus(m_data);
    setCampoFoco(m_data);

    // Closing the activity or the beneficiary picker refreshes the activity sum, and closing the
    // resource picker refreshes the resource sum. Nothing is recomputed while the user is typing
    // in them.
    connect(m_atividade, &DbLookupCombo::closeUp, this, [this](bool) { totalAtividade(); });
    connect(m_beneficiario, &DbLookupCombo::closeUp, this, [this](bool) { totalAtividade(); });
    connect(m_recurso, &DbLookupCombo::closeUp, this, [this](bool) { totalRecurso(); });
    // A picker emptied by erasing its text takes its running total along.
    connect(m_atividade, &DbLookupCombo::valueChanged, this, [this](const QVariant &v) {
        if (v.isNull()) {
            m_lbAtividade->clear();
            m_lbAtividadeTot->clear();
        }
    });
    connect(m_recurso, &DbLookupCombo::valueChanged, this, [this](const QVariant &v) {
        if (v.isNull()) {
            m_lbRecurso->clear();
            m_lbRecursoTot->clear();
        }
    });
    // The limit balance depends on the activity, the month of DATA and VALOR. A change to any of
    // these three fields recomputes it at once; other fields leave it alone.
    connect(ds, &ClientDataSet::fieldChanged, this, [this, ds](int index) {
        const QString name = ds->field(index)->name();
        if (name == QLatin1String("CDATIVIDADE") || name == QLatin1String("DATA") || name == QLatin1String("VALOR"))
            saldoLimite();
    });

    // The total is computed after FormCreate, so it covers the list as first read.
    FormCreate();
    calculaTotal();
}

// An empty start date leaves the list as it is. Otherwise the list is reread from that date, and
// the total and focus follow.
void TFrmCadLancamento::ConsultarClick()
{
    if (m_dataBus->isEmpty())
        return;
    reabreDesde(m_dataBus->date());
    calculaTotal();
    garanteFoco();
}

void TFrmCadLancamento::calculaTotal()
{
    const Money total = somaLista(QStringLiteral("VALOR"));
    m_lbTotal->setText(total.toCurrencyText());
}

// An empty list only gets a message. Otherwise the report receives the data set and the total text
// as shown, so it prints the total last computed.
void TFrmCadLancamento::ImprimirClick()
{
    if (dataSet()->recordCount() < 1) {
        Msg::information(QStringLiteral("Não Existe Items para Impressão !"));
        return;
    }
    TFrmImpLancamento::mostra(*dataSet(), m_lbTotal->text(), this);
}

// A new entry starts with the logged-in user and today's date.
void TFrmCadLancamento::novoRegistro()
{
    ClientDataSet *ds = dataSet();
    ds->setValue(QStringLiteral("CDUSUARIO"), gCodUsuario);
    ds->setValue(QStringLiteral("DATA"), QDate::currentDate());
}

// DTSALDO is set to the 1st of the entry's month before anything is written; for example, a DATA
// on the 17th gives the 1st of that same month. The request carries the activity, date, value and
// this entry's own code under excluir. The lambda is the write itself: it posts an open edit,
// applies the updates and returns whether the apply succeeded.
bool TFrmCadLancamento::grava()
{
    ClientDataSet *ds = dataSet();
    const QDate data = ds->value(QStringLiteral("DATA")).toDate();
    ds->setValue(QStringLiteral("DTSALDO"), QDate(data.year(), data.month(), 1));
    LimiteAtividade::Pedido p;
    p.cdAtividade = ds->value(QStringLiteral("CDATIVIDADE")).toInt();
    p.data = data;
    p.valor = ds->fieldByName(QStringLiteral("VALOR"))->asMoney();
    p.excluir = ds->value(QStringLiteral("CDLANCAMENTO")).toLongLong();
    p.cdSetor = gCodSetor;
    Money resto;
    // Without a running Shell, the limit is treated as off.
    const bool usaLimite = Shell::instance() && Shell::instance()->usaLimiteAtividade();
    const auto resultado = LimiteAtividade::grava(*db(), usaLimite, p, [ds] {
        if (ds->isEditing())
            ds->post();
        return ds->applyUpdates().ok();
    }, &resto);
    switch (resultado) {
    case LimiteAtividade::Resultado::Gravado:
        // Only the Gravado branch marks the pending changes as applied.
        ds->markApplied();
        return true;
    case LimiteAtividade::Resultado::Excedido:
        // The row stays in edit; nothing was written.
        Msg::warning(LimiteAtividade::mensagemExcesso(m_atividade->text(), resto));
        return false;
    case LimiteAtividade::Resultado::Recusado:
        // After a rejection, the pending changes are dropped before the integrity message, so the
        // data set goes back to what was last read.
        ds->cancelUpdates();
        Msg::warning(Biblioteca::mensagemIntegridade());
        return false;
    }
    return false;
}

// Clears all five hint labels and hides the limit title. The group box then stays empty until a
// picker closes or saldoLimite finds a balance.
void TFrmCadLancamento::limpaTotais()
{
    for (QLabel *l : {m_lbAtividade, m_lbAtividadeTot, m_lbRecurso, m_lbRecursoTot, m_lbSaldoLimite})
        l->clear();
    m_lbSaldoLimiteTit->setVisible(false);
}

// After each form action the old hints go. Only the limit balance is recomputed right away, from
// the record now current; the activity and resource sums wait for their pickers to close.
void TFrmCadLancamento::aposAcao()
{
    limpaTotais();
    saldoLimite();
}

// Consultar gets a fresh total. Any other tab titles the totals box with the start date as typed
// in the search box.
void TFrmCadLancamento::abaMostrada(int index)
{
    if (index == Consulta)
        calculaTotal();
    else
        m_gboxTotais->setTitle(QStringLiteral("DATA INICIAL - ") + m_dataBus->text());
}

// Needs a chosen activity; with none, the labels keep what they had. The sum covers VALOR of every
// stored entry of that activity dated after the Consultar start date, so the entry being typed is
// left out until it is saved. No matching rows gives a null sum, shown as zero.
void TFrmCadLancamento::totalAtividade()
{
    const QVariant cd = m_atividade->value();
    if (!cd.isValid() || cd.isNull())
        return;
    const QVariant soma = db()->scalar(
        QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE DATA > :Pdata AND CDATIVIDADE = :Patividade"),
        {{QStringLiteral("Pdata"), m_dataBus->date()}, {QStringLiteral("Patividade"), cd}});
    m_lbAtividade->setText(m_atividade->text());
    m_lbAtividadeTot->setText((soma.isNull() ? Money() : soma.value<Money>()).toCurrencyText());
}

// Works like totalAtividade, but by resource and into the resource labels.
void TFrmCadLancamento::totalRecurso()
{
    const QVariant cd = m_recurso->value();
    if (!cd.isValid() || cd.isNull())
        return;
    const QVariant soma = db()->scalar(
        QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE DATA > :Pdata AND CDRECURSO = :Precurso"),
        {{QStringLiteral("Pdata"), m_dataBus->date()}, {QStringLiteral("Precurso"), cd}});
    m_lbRecurso->setText(m_recurso->text());
    m_lbRecursoTot->setText((soma.isNull() ? Money() : soma.value<Money>()).toCurrencyText());
}

// What the entry's month still allows for its activity, so the clerk knows before saving.
void TFrmCadLancamento::saldoLimite()
{
    ClientDataSet *ds = dataSet();
    const bool usa = Shell::instance() && Shell::instance()->usaLimiteAtividade();
    // Outside edit there is no entry being typed, so activity and date count as empty and the hint
    // is cleared.
    const QVariant cd = ds->isEditing() ? ds->value(QStringLiteral("CDATIVIDADE")) : QVariant();
    const QDate data = ds->isEditing() ? ds->value(QStringLiteral("DATA")).toDate() : QDate();
    if (!usa || !cd.isValid() || cd.isNull() || !data.isValid()) {
        m_lbSaldoLimite->clear();
        m_lbSaldoLimiteTit->setVisible(false);
        return;
    }
    // The request mirrors the one grava builds, with this entry's code under excluir but no value;
    // the typed VALOR is subtracted below instead.
    LimiteAtividade::Pedido p;
    p.cdAtividade = cd.toInt();
    p.data = data;
    p.excluir = ds->value(QStringLiteral("CDLANCAMENTO")).toLongLong();
    p.cdSetor = gCodSetor;
    LimiteAtividade::Gasto g;
    try {
        g = LimiteAtividade::le(*db(), p, false);
    } catch (const DbConnectionError &) {
        // Only a hint while typing: the save itself tells the user about the connection.
        m_lbSaldoLimite->clear();
        m_lbSaldoLimiteTit->setVisible(false);
        return;
    }
    // For example, a limit of 1000.00 with 700.00 already spent and 400.00 typed gives -100.00,
    // shown in red. With 300.00 typed it gives 0.00 in the default colour.
    const Money saldo = g.limite - g.gasto - ds->fieldByName(QStringLiteral("VALOR"))->asMoney();
    m_lbSaldoLimiteTit->setVisible(true);
    m_lbSaldoLimite->setText(saldo.toCurrencyText());
    m_lbSaldoLimite->setStyleSheet(saldo < Money() ? QStringLiteral("color: red") : QString());
}
