/*
 * Builds the supplier-credit screen on the generic cadastro form. The main data set reads the
 * sector's LANCAMENTOCREDITO rows from a start date and shows supplier and user names through
 * lookup fields. Consultar reloads from the chosen date and adds up VALOR in its own walk over the
 * rows, turning the total red when it is negative. The Lançar tab edits one credit: date,
 * supplier, value and description. Saving stamps DTSALDO with the 1st of the credit's month and
 * then leaves the write to the base form.
 */
#include "movements/UCadLancamentoCred.h"

#include "data/CadastroRapido.h"
#include "data/PainelConsulta.h"
#include "movements/UImpLancamentoCred.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QDate primeiroDiaDoMes() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1); }

CadastroConfig configCredito()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadLancamentoCred");
    c.caption = QStringLiteral("Manutenção de Lançamentos de Crédito");
    c.dataSetName = QStringLiteral("Tb_lancamentoCRED");
    c.sql = QStringLiteral("SELECT * FROM LANCAMENTOCREDITO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA");
    c.updateTable = QStringLiteral("LANCAMENTOCREDITO");
    c.codeField = QStringLiteral("CDLANCAMENTO");
    c.codeProcedure = QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED");
    c.bySecretariat = true;
    c.gridColumns = {QStringLiteral("DATA\t10\tDATA *\tF"),
                     QStringLiteral("fornecedor\t40\tFORNECEDOR\tF"),
                     QStringLiteral("VALOR\t16\tVALOR *\tF"),
                     QStringLiteral("DESCRICAO\t50\tOBS\tF"),
                     QStringLiteral("Usuario\t20\tUSUÁRIO\tF")};
    c.requiredText = QStringLiteral("(Data, Valor ou Fornecedor)");
    c.tabConsulta = c.txtConsulta = QStringLiteral("Consultar");
    c.tabCadastro = QStringLiteral("Lançar");
    c.txtCadastro = QStringLiteral("Cadastro");
    c.consultaBotoes = false;
    c.painelDadosTitulo = QStringLiteral("Lançamentos  de Crédito Fornecedor");
    return c;
}

} // namespace

TFrmCadLancamentoCred::TFrmCadLancamentoCred(Db *db, QWidget *parent)
    : TFrmCadastro(configCredito(), db, parent)
{
    ClientDataSet *ds = dataSet();
    // Only the three columns that the picker and the lookup field use are read from FORNECEDOR.
    ClientDataSet *forn = addLista(QStringLiteral("tb_FORNECEDOR"),
                                   QStringLiteral("SELECT CDFORNECEDOR, NOME, CDSETOR FROM FORNECEDOR "
                                                  "WHERE CDSETOR = :CODSETOR ORDER BY NOME"));
    ClientDataSet *usu = addLista(QStringLiteral("TB_USUARIO"), QStringLiteral("SELECT * FROM USUARIO"), false);
    ds->addLookupField(QStringLiteral("fornecedor"), QStringLiteral("CDFORNECEDOR"), forn,
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"));
    ds->addLookupField(QStringLiteral("Usuario"), QStringLiteral("CDUSUARIO"), usu, QStringLiteral("CDUSUARIO"),
                       QStringLiteral("NOME"));
    ds->setParam(QStringLiteral("DATA"), primeiroDiaDoMes());

    // Consultar: the start date and the buttons along the top, the total below the list.
    m_dataBus = addConsultaData(QStringLiteral("DATA INICIAL"), QStringLiteral("Edit_dataBus"), primeiroDiaDoMes());
    connect(addConsultaBotao(QStringLiteral("Consultar"), QStringLiteral("&Consultar")), &QPushButton::clicked,
            this, &TFrmCadLancamentoCred::ConsultarClick);
    connect(addConsultaBotao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked,
            this, &TFrmCadLancamentoCred::ImprimirClick);
    connect(addConsultaBotao(QStringLiteral("BtnSair"), QStringLiteral("&Sair")), &QPushButton::clicked,
            this, &TFrmCadLancamentoCred::SairClick);
    m_lbTotal = addConsultaTotal(QStringLiteral("TOTAL ....."), QStringLiteral("LB_TOTAL"));

    // Lançar: the fields in their Tab order, the resource button last.
    m_data = addCampo<DbDateEdit>(QStringLiteral("DATA"), QStringLiteral("DATA"), nullptr, QStringLiteral("Edit_data"));
    m_fornecedor = addPicker(QStringLiteral("Lkp_fornecedor"), QStringLiteral("CDFORNECEDOR"),
                             QStringLiteral("tb_FORNECEDOR"), QStringLiteral("ESCOLHA O FORNECEDOR"),
                             {QStringLiteral("NOME\t40\tFORNECEDOR\tF")});
    addField(QStringLiteral("FORNECEDOR"), m_fornecedor);
    m_valor = addCampo<DbMoneyEdit>(QStringLiteral("VALOR"), QStringLiteral("VALOR"), nullptr, QStringLiteral("Edit_valor"));
    auto *obsLinha = new QWidget(painelDados());
    auto *ol = new QHBoxLayout(obsLinha);
    ol->setContentsMargins(0, 0, 0, 0);
    auto *obs = new DbEdit(obsLinha);
    obs->setObjectName(QStringLiteral("Edit_obs"));
    obs->bind(ds, QStringLiteral("DESCRICAO"));
    m_obs = obs;
    ol->addWidget(obs);
    m_btnR = new QPushButton(QStringLiteral("R"), obsLinha);
    m_btnR->setObjectName(QStringLiteral("BtnR"));
    m_btnR->setToolTip(QStringLiteral("Cadastrar novo recurso"));
    // About four average characters wide plus 12 pixels. NoFocus keeps the button out of the Tab
    // order through the fields.
    m_btnR->setFixedWidth(m_btnR->fontMetrics().averageCharWidth() * 4 + 12);
    m_btnR->setFocusPolicy(Qt::NoFocus);
    ol->addWidget(m_btnR);
    ol->addStretch(1);
    addField(QStringLiteral("OBS:"), obsLinha);
    connect(m_btnR, &QPushButton::clicked, this, &TFrmCadLancamentoCred::BtnRClick);

    addRequired(m_data);
    addRequired(m_valor);
    addRequired(m_fornecedor);
    setRequiredFocus(m_data);
    setCampoFoco(m_data);

    FormCreate();
    // Reversals (negative credits) stand out in the list.
    QVector<GridColumn> cols = grid()->dataModel()->columns();
    // The loop runs after FormCreate, once the grid has its columns. VALOR gets negativeRed, and
    // every other column has it cleared.
    for (GridColumn &c : cols)
        c.negativeRed = c.field == QLatin1String("VALOR");
    grid()->setColumns(cols);
    calculaTotal();
}

// The parameters are set while the data set is closed and then the list is reopened, so the new
// sector and date apply to the fresh read. An empty date does nothing.
void TFrmCadLancamentoCred::ConsultarClick()
{
    if (m_dataBus->isEmpty())
        return;
    ClientDataSet *ds = dataSet();
    ds->close();
    ds->setParam(QStringLiteral("CODSETOR"), gCodSetor);
    ds->setParam(QStringLiteral("DATA"), m_dataBus->date());
    ds->open();
    calculaTotal();
    garanteFoco();
}

// Null or invalid VALOR cells are skipped, so an empty list totals zero. For example, credits of
// 500.00 and -650.00 give -150.00, shown in red.
void TFrmCadLancamentoCred::calculaTotal()
{
    ClientDataSet *ds = dataSet();
    const int valor = ds->fieldIndex(QStringLiteral("VALOR"));
    Money total;
    ds->forEachRow([&](int phys) {
        const QVariant v = ds->valueAt(phys, valor);
        if (v.isValid() && !v.isNull())
            total += v.value<Money>();
    });
    m_lbTotal->setText(total.toCurrencyText());
    m_lbTotal->setStyleSheet(total < Money() ? QStringLiteral("color: red") : QString());
    // The walk ends on the last row.
    if (!ds->isEmpty())
        ds->last();
}

// An empty list only gets a message. Otherwise the report prints the list with the total text as
// last computed, and focus returns to the form.
void TFrmCadLancamentoCred::ImprimirClick()
{
    if (dataSet()->recordCount() < 1) {
        Msg::information(QStringLiteral("Não Existe Items para Impressão !"));
        return;
    }
    TFrmImpLancamentoCred::mostra(*dataSet(), m_lbTotal->text(), this);
    garanteFoco();
}

// After the quick-add dialog closes, the supplier list is read again and the picker refreshed, so
// the picker shows that list as it now stands.
void TFrmCadLancamentoCred::BtnRClick()
{
    CadastroRapido::executa(CadastroRapido::Tipo::Recurso, this);
    reabreLista(QStringLiteral("tb_FORNECEDOR"));
    m_fornecedor->refresh();
    garanteFoco();
}

void TFrmCadLancamentoCred::novoRegistro()
{
    ClientDataSet *ds = dataSet();
    ds->setValue(QStringLiteral("CDUSUARIO"), gCodUsuario);
    ds->setValue(QStringLiteral("DATA"), QDate::currentDate());
}

// For example, a DATA on the 23rd sets DTSALDO to the 1st of that month before the base save
// writes the row.
bool TFrmCadLancamentoCred::grava()
{
    ClientDataSet *ds = dataSet();
    const QDate data = ds->value(QStringLiteral("DATA")).toDate();
    ds->setValue(QStringLiteral("DTSALDO"), QDate(data.year(), data.month(), 1));
    return TFrmCadastro::grava();
}

// Going back to Consultar recomputes the total, so it follows the changes made on the other tab.
void TFrmCadLancamentoCred::abaMostrada(int index)
{
    if (index == Consulta)
        calculaTotal();
}
