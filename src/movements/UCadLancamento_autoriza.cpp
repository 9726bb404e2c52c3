/*
 * Builds the purchase-requisition screen. A header row in AUTORIZACAO has items that are
 * LANCAMENTO rows carrying its CDAUTORIZACAO, and a third tab lists the sector's entries that have
 * no requisition yet. Moving through the header list reopens the items for the current code.
 * m_editando is set in aposAcao and cleared only by a successful grava or by cancela; it gates the
 * items panel, the search, the menus and the build. Items are typed through RequisicaoItens, which
 * keeps the header's ITENS and TOTAL. A save runs podeGravar and then grava: header values go into
 * the items, moved entries are reconciled, and the header, the entry list and the items are
 * applied in one write under the activity limit.
 */
#include "movements/UCadLancamento_autoriza.h"

#include "data/CadastroRapido.h"
#include "data/MenuContexto.h"
#include "data/PainelConsulta.h"
#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "movements/LimiteAtividade.h"
#include "movements/MontagemRequisicao.h"
#include "movements/RequisicaoItens.h"
#include "movements/UImpAutorizacao.h"
#include "movements/UImpFolhaTalao.h"
#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The header's key field; m_chaveAtual and the items' CDAUTO parameter both hold its value.
const QString kCodigo = QStringLiteral("CDAUTORIZACAO");
const QString kObrigatorios = QStringLiteral("Marcados com [ * ]");

QDate primeiroDiaDoMes() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1); }

CadastroConfig configAutoriza()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadLancamento_autoriza");
    c.caption = QStringLiteral("Manutenção de Autorizações");
    c.dataSetName = QStringLiteral("Tb_autorizacao");
    c.sql = QStringLiteral("SELECT * FROM AUTORIZACAO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA, NUMAUTO");
    c.updateTable = QStringLiteral("AUTORIZACAO");
    c.codeField = kCodigo;
    c.codeProcedure = QStringLiteral("INCREMENTA_CD_AUTO");
    c.bySecretariat = true;
    c.gridColumns = {QStringLiteral("NUMAUTO\t10\tNº REQ. *\tF"),
                     QStringLiteral("DATA\t10\tDATA *\tF"),
                     QStringLiteral("Atividade\t30\tATIVIDADE\tF"),
                     QStringLiteral("Fornecedor\t30\tFORNECEDOR\tF"),
                     QStringLiteral("Recurso\t30\tRECURSO\tF"),
                     QStringLiteral("TOTAL\t16\tTOTAL *\tF"),
                     QStringLiteral("EMPENHADO\t1\tEMPENHADO\tF"),
                     QStringLiteral("Beneficiario\t30\tBENEFICIÁRIO\tF")};
    c.colunasCheckBox = {QStringLiteral("EMPENHADO")};
    c.requiredText = kObrigatorios;
    c.tabConsulta = c.txtConsulta = QStringLiteral("Consultar");
    c.tabCadastro = c.txtCadastro = QStringLiteral("Requisição");
    c.consultaBotoes = false;
    c.painelDadosTitulo = QStringLiteral("Requisição de Compras");
    c.enterNaGradeAltera = true;
    return c;
}

QString porSecretaria(const char *table)
{
    return QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" WHERE CDSETOR = :CODSETOR ORDER BY NOME");
}

// An invalid QVariant and a null one both count as empty.
bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A bold label, used for the item count and the item total under the grid.
QLabel *negrito(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The lookup lists are created before the lookup fields and pickers that use them, and every
// signal is connected before FormCreate runs.
TFrmCadLancamento_autoriza::TFrmCadLancamento_autoriza(Db *db, QWidget *parent)
    : TFrmCadastro(configAutoriza(), db, parent)
{
    ClientDataSet *ds = dataSet();
    ClientDataSet *ativ = addLista(QStringLiteral("tb_atividade"), porSecretaria("ATIVIDADE"));
    ClientDataSet *benef = addLista(QStringLiteral("tb_Benef"), porSecretaria("BENEFICIARIO"));
    ClientDataSet *rec = addLista(QStringLiteral("tb_recurso"), porSecretaria("RECURSO"));
    ClientDataSet *forn = addLista(QStringLiteral("tb_fornecedor"), porSecretaria("FORNECEDOR"));
    ClientDataSet *usu = addLista(QStringLiteral("TB_USUARIO"), QStringLiteral("SELECT * FROM USUARIO"), false);
    // The build list holds the sector's entries from the period start that belong to no
    // requisition. Its pending deletions stand for entries moved into items, which
    // restauraNaoSubstituidos and grava work on.
    m_semR = addLista(QStringLiteral("tb_lancamento_semR"),
                      QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA "
                                     "AND CDAUTORIZACAO IS NULL ORDER BY DATA"));
    m_semR->setParam(QStringLiteral("DATA"), primeiroDiaDoMes());
    m_tbItens = addLista(QStringLiteral("Tb_lancamento"),
                         QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND CDAUTORIZACAO = :CDAUTO ORDER BY DATA"));
    // A null CDAUTO matches no row under SQL comparison, so the item list opens empty until a
    // requisition is current.
    m_tbItens->setParam(QStringLiteral("CDAUTO"), QVariant());
    // Edits made to the items are written back to LANCAMENTO.
    m_tbItens->setUpdateTable(QStringLiteral("LANCAMENTO"));

    const auto lookup = [](ClientDataSet *d, const char *nome, const char *chave, ClientDataSet *lista, const char *resultado) {
        d->addLookupField(QString::fromLatin1(nome), QString::fromLatin1(chave), lista, QString::fromLatin1(chave),
                          QString::fromLatin1(resultado));
    };
    lookup(ds, "Fornecedor", "CDFORNECEDOR", forn, "NOME");
    lookup(ds, "Atividade", "CDATIVIDADE", ativ, "NOME");
    lookup(ds, "Recurso", "CDRECURSO", rec, "NOME");
    lookup(ds, "Beneficiario", "CDBENEFICIARIO", benef, "NOME");
    // Address, city and state come from the supplier list through the same CDFORNECEDOR; Cidade is
    // what the city box shows.
    lookup(ds, "Endereco", "CDFORNECEDOR", forn, "ENDERECO");
    lookup(ds, "Cidade", "CDFORNECEDOR", forn, "CIDADE");
    lookup(ds, "Uf", "CDFORNECEDOR", forn, "UF");
    lookup(m_semR, "Atividade", "CDATIVIDADE", ativ, "NOME");
    lookup(m_semR, "Fornecedor", "CDFORNECEDOR", forn, "NOME");
    lookup(m_semR, "recurso", "CDRECURSO", rec, "NOME");
    lookup(m_semR, "Usuario", "CDUSUARIO", usu, "NOME");
    lookup(m_semR, "Benef", "CDBENEFICIARIO", benef, "NOME");
    ds->setParam(QStringLiteral("DATA"), primeiroDiaDoMes());

    montaConsulta();
    montaRequisicao();
    montaMontagem();

    // afterScroll reloads the items. A cancel, or a change to ITENS or TOTAL, refreshes the two
    // labels under the grid.
    connect(ds, &ClientDataSet::afterScroll, this, &TFrmCadLancamento_autoriza::requisicaoMudou);
    connect(ds, &ClientDataSet::afterCancel, this, &TFrmCadLancamento_autoriza::mostraTotais);
    connect(ds, &ClientDataSet::fieldChanged, this, [this, ds](int i) {
        const QString nome = ds->field(i)->name();
        if (nome == QLatin1String("ITENS") || nome == QLatin1String("TOTAL"))
            mostraTotais();
    });
    // While editing, leaving the item grid for another widget of this form posts the row being
    // typed. The check runs queued, after the focus change has finished. Focus moving to another
    // window, or to nothing, does not count.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        const auto nosItens = [this](QWidget *w) { return w && (w == m_gradeItens || m_gradeItens->isAncestorOf(w)); };
        if (m_editando && nosItens(antes) && !nosItens(agora) && agora && isAncestorOf(agora))
            QTimer::singleShot(0, this, &TFrmCadLancamento_autoriza::saiuDosItens);
    });

    FormCreate();
    calculaTotal();
}

DbGrid *TFrmCadLancamento_autoriza::gradeMontagem() const { return m_montagem->grid(); }

MenuContexto *TFrmCadLancamento_autoriza::menuMontagem() const { return m_montagem->menu(); }

// Consultar: search by number, the start date, the buttons, the list and its total.
void TFrmCadLancamento_autoriza::montaConsulta()
{
    auto *busca = new QGroupBox(QStringLiteral("BUSCA"), consulta());
    auto *bl = new QHBoxLayout(busca);
    bl->addWidget(new QLabel(QStringLiteral("Nº REQUISIÇÃO"), busca));
    m_busca = new QLineEdit(busca);
    m_busca->setObjectName(QStringLiteral("Edit_busca"));
    m_busca->setMaxLength(10);
    bl->addWidget(m_busca);
    auto *filtro = new QGroupBox(QStringLiteral("FILTRO"), consulta());
    auto *fl = new QHBoxLayout(filtro);
    fl->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), filtro));
    m_dataBus = new DbDateEdit(filtro);
    m_dataBus->setObjectName(QStringLiteral("Edit_dataBus"));
    m_dataBus->setDate(primeiroDiaDoMes());
    fl->addWidget(m_dataBus);
    // BUSCA goes into the top bar just before the caption, and FILTRO right after it.
    const int at = consulta()->topo()->indexOf(consulta()->caption());
    consulta()->topo()->insertWidget(at, busca);
    consulta()->topo()->insertWidget(at + 1, filtro);

    connect(addConsultaBotao(QStringLiteral("Consultar"), QStringLiteral("&Consultar")), &QPushButton::clicked, this,
            &TFrmCadLancamento_autoriza::ConsultarClick);
    QPushButton *imprimir = addConsultaBotao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"));
    imprimir->setToolTip(QStringLiteral("Impressão de Requisições"));
    connect(imprimir, &QPushButton::clicked, this, &TFrmCadLancamento_autoriza::ImprimirClick);
    connect(addConsultaBotao(QStringLiteral("BtnSair"), QStringLiteral("&Sair")), &QPushButton::clicked, this,
            &TFrmCadLancamento_autoriza::SairClick);
    m_lbTotal = addConsultaTotal(QStringLiteral("TOTAL ....."), QStringLiteral("LB_TOTAL"));
    // Tab leaves the list for the search box and the start date (arrows move in it).
    grid()->setTabKeyNavigation(false);

    // Typing a number moves to the first requisition whose NUMAUTO starts with the text, ignoring
    // case. Empty text does nothing, and so does typing while editing, which keeps the edited
    // header current.
    connect(m_busca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (!texto.isEmpty() && !m_editando && dataSet()->isOpen())
            dataSet()->locate(QStringLiteral("NUMAUTO"), texto, ClientDataSet::CaseInsensitive | ClientDataSet::PartialKey);
    });

    ClientDataSet *ds = dataSet();
    // Both items are refused while editing or on an empty list, and each shows only when the
    // header's flag differs from what it would set.
    const auto flag = [ds] { return ds->value(QStringLiteral("EMPENHADO")).toString() == QLatin1String("S"); };
    menuGrid()->addItem(QStringLiteral("MarcarEmpenhado"), QStringLiteral("Marcar com Empenhado"),
                        [this, ds, flag] { return !m_editando && !ds->isEmpty() && !flag(); },
                        [this] { empenha(QStringLiteral("S")); });
    menuGrid()->addItem(QStringLiteral("DesmarcarEmpenhado"), QStringLiteral("Desmarcar com Empenhado"),
                        [this, ds, flag] { return !m_editando && !ds->isEmpty() && flag(); },
                        [this] { empenha(QStringLiteral("N")); });
}

// Requisição: the header fields in their Tab order, the item grid and its totals.
void TFrmCadLancamento_autoriza::montaRequisicao()
{
    ClientDataSet *ds = dataSet();
    m_numauto = new DbEdit(painelDados());
    m_numauto->setObjectName(QStringLiteral("Edit_numauto"));
    m_numauto->bind(ds, QStringLiteral("NUMAUTO"));
    addField(QStringLiteral("Nº REQUISIÇÃO *"), m_numauto);
    m_data = new DbDateEdit(painelDados());
    m_data->setObjectName(QStringLiteral("Edit_data"));
    m_data->bind(ds, QStringLiteral("DATA"));
    addField(QStringLiteral("DATA *"), m_data);

    QGroupBox *quem = addFrame(QString());
    m_fornecedor = addPicker(QStringLiteral("Lkp_fornecedor"), QStringLiteral("CDFORNECEDOR"), QStringLiteral("tb_fornecedor"),
                             QStringLiteral("ESCOLHA O FORNECEDOR"), {QStringLiteral("NOME\t50\tFORNECEDOR\tF")});
    addField(QStringLiteral("FORNECEDOR *"),
             comCadastroRapido(m_fornecedor, QStringLiteral("F"), int(CadastroRapido::Tipo::Fornecedor), QStringLiteral("tb_fornecedor")), quem);
    m_beneficiario = addPicker(QStringLiteral("lkp_beneficiario"), QStringLiteral("CDBENEFICIARIO"), QStringLiteral("tb_Benef"),
                               QStringLiteral("ESCOLHA O BENEFICIÁRIO"),
                               {QStringLiteral("NOME\t40\tNOME\tF"), QStringLiteral("LOGRADOURO\t60\tLOGRADOURO\tF")});
    addField(QStringLiteral("BENEFICIÁRIO"),
             comCadastroRapido(m_beneficiario, QStringLiteral("B"), int(CadastroRapido::Tipo::Beneficiario), QStringLiteral("tb_Benef")), quem);
    m_cidade = new QLineEdit(quem);
    m_cidade->setObjectName(QStringLiteral("Edit_cidade"));
    m_cidade->setEnabled(false);
    m_cidade->setMinimumWidth(m_cidade->fontMetrics().averageCharWidth() * 30);
    addField(QStringLiteral("CIDADE"), m_cidade, quem);

    QGroupBox *oque = addFrame(QString());
    m_atividade = addPicker(QStringLiteral("Lkp_atividade"), QStringLiteral("CDATIVIDADE"), QStringLiteral("tb_atividade"),
                            QStringLiteral("ESCOLHA A ATIVIDADE"), {QStringLiteral("NOME\t40\tATIVIDADE\tF")});
    addField(QStringLiteral("ATIVIDADE *"),
             comCadastroRapido(m_atividade, QStringLiteral("A"), int(CadastroRapido::Tipo::Atividade), QStringLiteral("tb_atividade")), oque);
    m_recurso = addPicker(QStringLiteral("Lkp_recurso"), QStringLiteral("CDRECURSO"), QStringLiteral("tb_recurso"),
                          QStringLiteral("ESCOLHA O RECURSO"), {QStringLiteral("NOME\t40\tRECURSO\tF")});
    addField(QStringLiteral("RECURSO"),
             comCadastroRapido(m_recurso, QStringLiteral("R"), int(CadastroRapido::Tipo::Recurso), QStringLiteral("tb_recurso")), oque);
    auto *autorizacao = new DbEdit(oque);
    autorizacao->setObjectName(QStringLiteral("Edit_autorizacao"));
    autorizacao->bind(ds, QStringLiteral("AUTORIZACAO"));
    addField(QStringLiteral("AUTORIZAÇÃO"), autorizacao, oque);

    // Inserir Itens opens the item grid once the header's required fields are filled; Enter on it
    // does the same through FormKeyDown.
    m_inserirItens = new QPushButton(QStringLiteral("Inserir Itens"), painelDados());
    m_inserirItens->setObjectName(QStringLiteral("BtnInserirItens"));
    addField(QString(), m_inserirItens);
    connect(m_inserirItens, &QPushButton::clicked, this, &TFrmCadLancamento_autoriza::InserirItensClick);

    addRequired(m_numauto);
    addRequired(m_data);
    addRequired(m_fornecedor);
    addRequired(m_atividade);
    setRequiredFocus(m_numauto);
    setCampoFoco(m_numauto);
    // The city box follows the supplier: empty when there is no supplier, otherwise the header's
    // Cidade lookup.
    connect(m_fornecedor, &DbLookupCombo::valueChanged, this, [this](const QVariant &v) {
        m_cidade->setText(nulo(v) ? QString() : dataSet()->value(QStringLiteral("Cidade")).toString());
    });

    // The items: typed in the grid, each Enter a step (quantity, description, unit value).
    m_painelItens = new QWidget(this);
    m_painelItens->setObjectName(QStringLiteral("Painel_Itens"));
    auto *il = new QVBoxLayout(m_painelItens);
    il->setContentsMargins(0, 0, 0, 0);
    m_gradeItens = new DbGrid(m_painelItens);
    m_gradeItens->setObjectName(QStringLiteral("Grid_itens"));
    m_gradeItens->setDataSet(m_tbItens);
    m_gradeItens->setColumnList({QStringLiteral("QUANT\t8\tQUANT.\tF"), QStringLiteral("DESCRICAO\t70\tDESCRIÇÃO\tF"),
                                 QStringLiteral("VALUNIT\t16\tUNIT.\tF"), QStringLiteral("VALOR\t16\tTOTAL\tT")});
    m_gradeItens->setReadOnly(false);
    // Cell selection, so Enter and Tab move between single cells; clicks on the column headers are
    // turned off.
    m_gradeItens->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_gradeItens->horizontalHeader()->setSectionsClickable(false);
    // At least nine rows high.
    m_gradeItens->setMinimumHeight(m_gradeItens->verticalHeader()->defaultSectionSize() * 9);
    il->addWidget(m_gradeItens);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("ITENS:"), m_painelItens));
    m_lbItens = negrito(QString(), m_painelItens, QStringLiteral("LB_ITENS"));
    rodape->addWidget(m_lbItens);
    rodape->addSpacing(24);
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL:"), m_painelItens));
    m_lbTotalItens = negrito(QString(), m_painelItens, QStringLiteral("LB_TOTALITENS"));
    rodape->addWidget(m_lbTotalItens);
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(QStringLiteral("* CAMPOS OBRIGATÓRIOS"), m_painelItens));
    il->addLayout(rodape);
    cadastroLayout()->addWidget(m_painelItens, 1);
    // The panel starts disabled; aposAcao and InserirItensClick enable it.
    m_painelItens->setEnabled(false);

    m_itens = new RequisicaoItens(ds, m_tbItens, m_gradeItens, this->db(), this);
    m_menuItens = new MenuContexto(m_gradeItens);
    // Deleting an item is offered only while editing and only when rows exist.
    m_menuItens->addItem(QStringLiteral("ApagarItem"), QStringLiteral("Apagar este Itens"),
                         [this] { return m_editando && !m_tbItens->isEmpty(); }, [this] { m_itens->apagaAtual(); });

    connect(addNavButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir folha de Requisição")),
            &QPushButton::clicked, this, &TFrmCadLancamento_autoriza::ImprimirFolhaClick);
}

// Montagem Requisição: the entries without requisition, marked and gathered.
void TFrmCadLancamento_autoriza::montaMontagem()
{
    // The panel gets two callbacks: one tells whether a build may start, here only when not
    // editing, and the other runs the build.
    m_montagem = new TPainelMontagem(screenClass(), m_semR, [this] { return !m_editando; }, [this] { MontarClick(); });
    m_abaMontagem = addAba(QStringLiteral("txtMontagem"), QStringLiteral("Montagem Requisição"), m_montagem);
    m_montagem->grid()->setTabKeyNavigation(false);
}

// Another requisition is current (also on opening and inserting): its items and city.
void TFrmCadLancamento_autoriza::requisicaoMudou()
{
    // The current code is remembered only while browsing a non-empty list, so cancela can return
    // to it. During an insert or edit, the stored code stays as it was.
    ClientDataSet *ds = dataSet();
    if (!ds->isEditing() && !ds->isEmpty())
        m_chaveAtual = ds->value(kCodigo);
    // The items are reread for the current header's code, or with a null code that matches nothing
    // when the list is empty. The sector is set each time because it is a parameter of the same
    // query.
    m_tbItens->close();
    m_tbItens->setParam(QStringLiteral("CODSETOR"), gCodSetor);
    m_tbItens->setParam(QStringLiteral("CDAUTO"), ds->isEmpty() ? QVariant() : ds->value(kCodigo));
    m_tbItens->open();
    m_cidade->setText(ds->isEmpty() || nulo(ds->value(QStringLiteral("CDFORNECEDOR")))
                          ? QString() : ds->value(QStringLiteral("Cidade")).toString());
    mostraTotais();
}

void TFrmCadLancamento_autoriza::mostraTotais()
{
    ClientDataSet *ds = dataSet();
    // A closed or empty header list leaves both labels blank instead of showing zero.
    const bool vazio = !ds->isOpen() || ds->isEmpty();
    m_lbItens->setText(vazio ? QString() : QString::number(ds->value(QStringLiteral("ITENS")).toInt()));
    m_lbTotalItens->setText(vazio ? QString() : ds->fieldByName(QStringLiteral("TOTAL"))->asMoney().toCurrencyText());
}

void TFrmCadLancamento_autoriza::ConsultarClick()
{
    // Ignored while a requisition is being edited, since it closes and reopens the header list.
    if (m_dataBus->isEmpty() || m_editando)
        return;
    ClientDataSet *ds = dataSet();
    ds->close();
    ds->setParam(QStringLiteral("CODSETOR"), gCodSetor);
    ds->setParam(QStringLiteral("DATA"), m_dataBus->date());
    ds->open();
    // After the reload come the list total and then the build list for the same period.
    calculaTotal();
    reabreSemRequisicao();
    garanteFoco();
}

void TFrmCadLancamento_autoriza::calculaTotal()
{
    // The total comes from the database, not from the loaded rows. It is the sum of TOTAL over
    // every stored requisition of the sector from the date the header query last used, so unsaved
    // changes are not in it. No rows gives null, shown as zero.
    const QVariant soma = db()->scalar(
        QStringLiteral("SELECT SUM(TOTAL) AS TOTAL FROM AUTORIZACAO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA"),
        {{QStringLiteral("CODSETOR"), gCodSetor}, {QStringLiteral("DATA"), dataSet()->param(QStringLiteral("DATA"))}});
    m_lbTotal->setText((nulo(soma) ? Money() : soma.value<Money>()).toCurrencyText());
}

// The entries without requisition of the period listed, marks as stored.
void TFrmCadLancamento_autoriza::reabreSemRequisicao()
{
    // The build list takes the header query's date, so both tabs cover the same period.
    m_semR->setParam(QStringLiteral("DATA"), dataSet()->param(QStringLiteral("DATA")));
    reabreLista(QStringLiteral("tb_lancamento_semR"));
}

void TFrmCadLancamento_autoriza::ImprimirClick()
{
    if (dataSet()->recordCount() < 1) {
        Msg::information(QStringLiteral("Não Existe Items para Impressão !"));
        return;
    }
    TFrmImpAutorizacao::mostra(*dataSet(), m_lbTotal->text(), this);
}

// Prints what the screen holds, saved or not.
void TFrmCadLancamento_autoriza::ImprimirFolhaClick()
{
    if (dataSet()->recordCount() < 1) {
        Msg::information(QStringLiteral("Não Existe Dados para Impressão !"));
        return;
    }
    // The open cell is committed first, so a value still being typed reaches the sheet.
    m_gradeItens->confirmaCelula();
    FolhaTalao::imprime(*dataSet(), *m_tbItens, this);
}

void TFrmCadLancamento_autoriza::InserirItensClick()
{
    ClientDataSet *ds = dataSet();
    // updateRecord moves what the widgets hold into the record before the checks read it. If it
    // fails, or nothing is being edited, nothing happens.
    if (!m_editando || !DataLink::updateRecord(ds))
        return;
    // The first empty required widget stops the step with the message and sends focus to the
    // number field, whichever of the four was missing.
    for (QWidget *c : {static_cast<QWidget *>(m_numauto), static_cast<QWidget *>(m_data),
                       static_cast<QWidget *>(m_fornecedor), static_cast<QWidget *>(m_atividade)}) {
        if (!preenchido(c)) {
            Biblioteca::mensagemCampoObrigatorio(kObrigatorios);
            m_numauto->setFocus();
            return;
        }
    }
    // If the header is not already in edit it is put there, so the new item rows belong to a
    // header being edited.
    if (!ds->isEditing())
        ds->edit();
    habilita(m_painelItens, true);
    m_itens->novaLinha();
    m_gradeItens->setFocus();
}

void TFrmCadLancamento_autoriza::novoRegistro()
{
    ClientDataSet *ds = dataSet();
    // The requisition number starts as the text of whatever CDAUTORIZACAO holds at this point; for
    // example, a code of 57 gives "57". The number field remains editable.
    ds->setValue(QStringLiteral("NUMAUTO"), QString::number(ds->value(kCodigo).toLongLong()));
    ds->setValue(QStringLiteral("DATA"), QDate::currentDate());
}

// Enter, Inserir, Alterar, Gravar, Cancelar, Deletar: the editing flag follows the header
// and the items panel follows the flag.
void TFrmCadLancamento_autoriza::aposAcao()
{
    ClientDataSet *ds = dataSet();
    // In Insert, the panel stays disabled until Inserir Itens has checked the header. In Edit, the
    // existing items can be changed right away. Once the flag is on, later calls leave it and the
    // panel alone.
    if (ds->isEditing() && !m_editando) {
        m_editando = true;
        m_itens->setAtivo(true);
        habilita(m_painelItens, ds->state() == ClientDataSet::Edit);
    } else if (!m_editando) {
        m_itens->setAtivo(false);
        habilita(m_painelItens, false);
        m_origem.clear();
        reabreSemRequisicao();
    }
    mostraTotais();
}

void TFrmCadLancamento_autoriza::abaMostrada(int index)
{
    if (index == Consulta)
        calculaTotal();
}

// Runs before grava. The row being typed is posted first, and focus goes back to the grid if it is
// refused. Then empty rows are dropped, and a requisition left with no item is refused.
bool TFrmCadLancamento_autoriza::podeGravar()
{
    if (!m_itens->postaAtual()) {
        m_gradeItens->setFocus();
        return false;
    }
    m_itens->descartaVazias();
    if (m_tbItens->isEmpty()) {
        Msg::warning(QStringLiteral("Lance algum item na autorização antes de salvar!"));
        return false;
    }
    return true;
}

// Header, the deletion of the entries moved in and the items: one transaction, within the
// activity's limit for the requisition's own month.
bool TFrmCadLancamento_autoriza::grava()
{
    ClientDataSet *cab = dataSet();
    // The header values go into every item first; if any item is refused, the save stops there.
    if (!m_itens->copiaCabecalho())
        return false;
    // Moved entries whose item is gone are put back before their codes are listed for the limit.
    restauraNaoSubstituidos();
    LimiteAtividade::Pedido p;
    p.cdAtividade = cab->value(QStringLiteral("CDATIVIDADE")).toInt();
    p.data = cab->value(QStringLiteral("DATA")).toDate();
    p.valor = cab->fieldByName(QStringLiteral("TOTAL"))->asMoney();
    p.cdSetor = gCodSetor;
    // Its stored items and the entries it replaces count through TOTAL, not twice.
    for (const QVariantMap &r : db()->rows(QStringLiteral("SELECT CDLANCAMENTO FROM LANCAMENTO WHERE CDAUTORIZACAO = :C"),
                                           {{QStringLiteral("C"), cab->value(kCodigo)}}))
        p.excluirTambem << r.value(QStringLiteral("CDLANCAMENTO")).toLongLong();
    // The values of m_origem are the moved entries' codes; they are added next to the codes of the
    // items already stored.
    for (qint64 entrada : std::as_const(m_origem))
        p.excluirTambem << entrada;
    Money resto;
    const bool usaLimite = Shell::instance() && Shell::instance()->usaLimiteAtividade();
    // The write applies the header, then the entry list with its deletions, then the items. Since
    // && short-circuits, the first failure skips the rest.
    const auto resultado = LimiteAtividade::grava(*db(), usaLimite, p, [this, cab] {
        return cab->applyUpdates().ok() && m_semR->applyUpdates().ok() && m_tbItens->applyUpdates().ok();
    }, &resto);
    switch (resultado) {
    case LimiteAtividade::Resultado::Gravado:
        for (ClientDataSet *d : {cab, m_semR, m_tbItens})
            d->markApplied();
        // Editing ends only here and in cancela. After Excedido the form stays in editing with
        // everything pending.
        m_editando = false;
        return true;
    case LimiteAtividade::Resultado::Excedido:
        Msg::warning(LimiteAtividade::mensagemExcesso(m_atividade->text(), resto));
        return false;
    case LimiteAtividade::Resultado::Recusado:
        // Nothing was written: everything stays pending for the clerk to correct or cancel.
        Msg::warning(Biblioteca::mensagemIntegridade());
        // If the header left edit during the failed apply, it is put back, so its state matches
        // m_editando.
        if (!cab->isEditing())
            cab->edit();
        return false;
    }
    return false;
}

// A moved entry whose item was deleted since the build goes back to the list instead of
// being deleted without anything in its place.
void TFrmCadLancamento_autoriza::restauraNaoSubstituidos()
{
    // Example: a build moved entries A, B and C into items a, b and c, and b was deleted since.
    // Then b is missing from vivos, so every pending change of the entry list is undone. The pair
    // of b and B is dropped from m_origem, and A and C are deleted again, while B stays in the
    // list with no requisition. With every item still present, nothing changes.
    QSet<qint64> vivos;
    const int cd = m_tbItens->fieldIndex(QStringLiteral("CDLANCAMENTO"));
    m_tbItens->forEachRow([&](int p) { vivos.insert(m_tbItens->valueAt(p, cd).toLongLong()); });
    bool perdido = false;
    for (auto it = m_origem.cbegin(); it != m_origem.cend(); ++it)
        perdido = perdido || !vivos.contains(it.key());
    if (!perdido)
        return;
    m_semR->cancelUpdates();
    for (auto it = m_origem.begin(); it != m_origem.end();) {
        if (!vivos.contains(it.key())) {
            it = m_origem.erase(it);
            continue;
        }
        if (m_semR->locate(QStringLiteral("CDLANCAMENTO"), it.value()))
            m_semR->deleteRecord();
        ++it;
    }
}

// Drops the header's edit and all its pending changes, and ends editing. If the cursor has moved,
// it returns to the requisition that was current before editing, then reloads that requisition's
// items and city.
void TFrmCadLancamento_autoriza::cancela()
{
    ClientDataSet *ds = dataSet();
    ds->cancel();
    ds->cancelUpdates();
    m_editando = false;
    m_itens->setAtivo(false);
    if (!nulo(m_chaveAtual) && !ds->isEmpty() && ds->value(kCodigo) != m_chaveAtual)
        ds->locate(kCodigo, m_chaveAtual);
    requisicaoMudou();
}

// The commitment of a requisition is its header and all its items at once.
void TFrmCadLancamento_autoriza::empenha(const QString &flag)
{
    // Only for a stored requisition outside editing. Every item row is visited by record number
    // and flagged, then the header is flagged. Both data sets are applied together, and if that
    // fails, both sets of pending flags are dropped.
    ClientDataSet *cab = dataSet();
    if (cab->isEmpty() || m_editando)
        return;
    for (int r = 0; r < m_tbItens->recordCount(); ++r) {
        m_tbItens->setRecNo(r);
        Biblioteca::marcaFlagPendente(*m_tbItens, QStringLiteral("EMPENHADO"), flag);
    }
    Biblioteca::marcaFlagPendente(*cab, QStringLiteral("EMPENHADO"), flag);
    if (!Biblioteca::aplicaAtualizacoesJuntas(*db(), {m_tbItens, cab})) {
        m_tbItens->cancelUpdates();
        cab->cancelUpdates();
    }
}

void TFrmCadLancamento_autoriza::MontarClick()
{
    // Builds only outside editing and from a non-empty list. The result's origem becomes m_origem,
    // pairing each item with the entry it came from. deixados is reported in a message when it is
    // above zero.
    if (m_editando || m_semR->isEmpty())
        return;
    const MontagemRequisicao::Resultado r =
        MontagemRequisicao::monta(*m_semR, *m_tbItens, *m_itens, [this](int p) { return criaCabecalho(p); });
    m_origem = r.origem;
    if (r.deixados > 0)
        Msg::information(MontagemRequisicao::mensagemDeixados(r.deixados));
    garanteFoco();
}

// The new requisition takes the first moved entry's activity, resource, beneficiary,
// supplier and authorisation text.
bool TFrmCadLancamento_autoriza::criaCabecalho(int phys)
{
    // AdicionarClick should leave the header in Insert with editing on. If it does not, false is
    // returned and nothing is copied.
    AdicionarClick();
    ClientDataSet *ds = dataSet();
    if (!m_editando || ds->state() != ClientDataSet::Insert)
        return false;
    ds->setValue(QStringLiteral("DATA"), QDate::currentDate());
    // The four codes come from the entry list's physical row phys, not from its current row.
    for (const char *campo : {"CDATIVIDADE", "CDRECURSO", "CDBENEFICIARIO", "CDFORNECEDOR"})
        ds->setValue(QString::fromLatin1(campo), m_semR->valueAt(phys, m_semR->fieldIndex(QString::fromLatin1(campo))));
    // The city as the supplier list finds it by the supplier's name.
    const QVariant cidade = db()->scalar(
        QStringLiteral("SELECT CIDADE FROM FORNECEDOR WHERE CDSETOR = :CODSETOR AND NOME LIKE :NOME ORDER BY NOME"),
        {{QStringLiteral("CODSETOR"), gCodSetor},
         {QStringLiteral("NOME"), ds->value(QStringLiteral("Fornecedor")).toString() + QLatin1Char('%')}});
    // The name is matched as a prefix, so a supplier named ABC also matches ABC SUL. The first
    // match by name gives the city, and no match leaves the box empty.
    m_cidade->setText(nulo(cidade) ? QString() : cidade.toString());
    // The entry's OBS becomes the requisition's AUTORIZACAO text.
    ds->setValue(QStringLiteral("AUTORIZACAO"), m_semR->valueAt(phys, m_semR->fieldIndex(QStringLiteral("OBS"))));
    return true;
}

void TFrmCadLancamento_autoriza::saiuDosItens()
{
    // Runs after the focus has moved. If the row is refused, the empty rows stay for now.
    if (!m_editando || !m_itens->postaAtual())
        return;
    m_itens->descartaVazias();
}

bool TFrmCadLancamento_autoriza::FormKeyDown(QKeyEvent *ke)
{
    // Enter without Ctrl or Alt: on Inserir Itens it starts the items, and in the item grid each
    // press is one RequisicaoItens::enter step. Anywhere else it falls through to the base form.
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (enter && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget *f = QApplication::focusWidget();
        if (f == m_inserirItens) {
            InserirItensClick();
            return true;
        }
        if (f && (f == m_gradeItens || m_gradeItens->isAncestorOf(f))) {
            m_itens->enter();
            return true;
        }
    }
    // Tab in a cell being typed goes to the next cell, not out of the grid.
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !(ke->modifiers() & Qt::ControlModifier)
        && m_gradeItens->celulaAberta() && m_gradeItens->isAncestorOf(QApplication::focusWidget())) {
        const bool volta = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
        const QModelIndex atual = m_gradeItens->currentIndex();
        // With four columns, Tab from TOTAL (column 3) stays on column 3, and Backtab from QUANT
        // (column 0) stays on column 0. The typed value is committed before the move.
        const int coluna = std::clamp(atual.column() + (volta ? -1 : 1), 0, m_gradeItens->model()->columnCount() - 1);
        m_gradeItens->confirmaCelula();
        m_gradeItens->setCurrentIndex(m_gradeItens->model()->index(atual.row(), coluna));
        return true;
    }
    // Ctrl+P prints what the tab shows: the list, or the requisition sheet.
    if (ke->key() == Qt::Key_P && ke->modifiers() == Qt::ControlModifier) {
        // On the build tab, the key is consumed but nothing prints.
        if (pageControl()->currentIndex() == Consulta)
            ImprimirClick();
        else if (pageControl()->currentIndex() == Cadastro)
            ImprimirFolhaClick();
        return true;
    }
    return TFrmCadastro::FormKeyDown(ke);
}

QWidget *TFrmCadLancamento_autoriza::focoPadrao() const
{
    // The build tab focuses its own grid; every other tab uses the base form's choice.
    if (pageControl()->currentIndex() == m_abaMontagem)
        return m_montagem->grid();
    return TFrmCadastro::focoPadrao();
}
