/*
 * Builds and drives the analytic entry report screen, by activity or by group as RelGeralConfig
 * chooses, with one tab for general entries and one for beneficiaries. Each tab owns a
 * ConsultaLancamentos that its Consultar opens for the typed period and the session's sector
 * gCodSetor and then narrows with a filter text built from the tab's controls. The total label,
 * the printout and the spreadsheet export all read that same consultation, and printing and
 * exporting refuse while it is closed or empty. The constructor must register the lookup lists
 * before buildUi, because the pickers take their lists from them.
 */
#include "reports/URelGeral.h"

#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/MessageService.h"
#include "platform/XlsxExport.h"
#include "reports/ConsultaLancamentos.h"
#include "reports/UImpLancamentoBenef.h"
#include "reports/UImpLancamentoGeral.h"
#include "shell/Sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by both print buttons when their consultation is closed or has no rows.
const char *const kSemItens = "Não há itens para impressão!";

// Lookup list query for a table, limited to the sector bound to :CODSETOR and sorted by NOME; e.g.
// "RECURSO" gives "SELECT * FROM RECURSO WHERE CDSETOR = :CODSETOR ORDER BY NOME". The table name
// is pasted into the text, and the callers here pass only fixed names.
QString listaSql(const char *table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE CDSETOR = :CODSETOR ORDER BY NOME")
        .arg(QLatin1String(table));
}

// An information box with a single Yes button, used for every validation message here.
void informa(const QString &text) { Msg::show(Msg::Kind::Information, text, Msg::Yes); }

// Grid columns from their lines; the commitment flag shows as a check box.
QVector<GridColumn> colunas(const QStringList &lines)
{
    QVector<GridColumn> cols = parseGridColumns(lines);
    // The flag is assigned for every column, so only a column whose field is EMPENHADO gets a
    // check box.
    for (GridColumn &c : cols)
        c.checkBox = c.field == QLatin1String("EMPENHADO");
    return cols;
}

// A flat, checkable caption above the tab widget. Clicking an already checked one unchecks it
// first, and mostraAba then checks it again.
QPushButton *tabText(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    // Takes no focus, so a click leaves the keyboard on the page's controls.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    return b;
}

// Centred bold bar across the top of each page.
QLabel *barraTitulo(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: #1f3c6e; color: white; font-weight: bold; "
                                    "padding: 4px; }"));
    return l;
}

// A picker over a registered list, keyed by key, showing NOME; columns are grid column lines for
// its choice dialog.
DbLookupCombo *picker(const QString &name, ClientDataSet *lista, const QString &key,
                      const QStringList &columns, const QString &dialogCaption, QWidget *parent)
{
    auto *p = new DbLookupCombo(parent);
    p->setObjectName(name);
    p->setLookup(lista, key, columns, QStringLiteral("NOME"));
    p->setDialogCaption(dialogCaption);
    // Wide enough for about 40 average characters.
    p->setMinimumWidth(p->fontMetrics().averageCharWidth() * 40);
    return p;
}

DbDateEdit *campoData(const QString &name, QWidget *parent)
{
    auto *d = new DbDateEdit(parent);
    d->setObjectName(name);
    d->setWidthChars(11);
    return d;
}

} // namespace

// The default, activity variant; grupo() starts from it.
RelGeralConfig RelGeralConfig::atividade()
{
    RelGeralConfig c;
    c.screenClass = QStringLiteral("TFrmRelGeral");
    c.caption = QStringLiteral("Relatório e Consulta de Atividades e Recursos");
    c.porGrupo = false;
    c.segundoNome = QStringLiteral("edit_atividade");
    c.segundoRotulo = QStringLiteral("ATIVIDADE");
    c.segundoDialogo = QStringLiteral("ESCOLHA O ATIVIDADE");
    c.segundaLista = QStringLiteral("tb_atividade");
    c.segundaListaSql = listaSql("ATIVIDADE");
    c.segundaChave = QStringLiteral("CDATIVIDADE");
    c.segundaColuna = QStringLiteral("NOME\t40\tATIVIDADE");
    c.colunasGeral = {
        QStringLiteral("DATA\t12\tDATA\tT"),          QStringLiteral("ATIVIDADE\t30\tATIVIDADE\tT"),
        QStringLiteral("QUANT\t8\tQUANT\tT"),         QStringLiteral("DESCRICAO\t35\tDESCRIÇÃO\tT"),
        QStringLiteral("FORNECEDOR\t30\tFORNECEDOR\tT"), QStringLiteral("VALOR\t16\tVALOR\tT"),
        QStringLiteral("BENEFICIARIO\t60\tBENEFICIÁRIO\tT"), QStringLiteral("RECURSO\t25\tRECURSO\tT"),
        QStringLiteral("EMPENHADO\t1\tEMPENHADO\tT"), QStringLiteral("OBS\t20\tAUTORIZAÇÃO\tT"),
        QStringLiteral("USUARIO\t25\tUSUARIO\tT")};
    c.colunasBenef = {
        QStringLiteral("DATA\t12\tDATA\tT"),          QStringLiteral("BENEFICIARIO\t35\tBENEFICIÁRIO\tT"),
        QStringLiteral("ATIVIDADE\t30\tATIVIDADE\tT"), QStringLiteral("QUANT\t8\tQUANT\tT"),
        QStringLiteral("DESCRICAO\t40\tDESCRIÇÃO\tT"), QStringLiteral("VALOR\t16\tVALOR\tT"),
        QStringLiteral("RECURSO\t30\tRECURSO\tT"),     QStringLiteral("FORNECEDOR\t30\tFORNECEDOR\tT"),
        QStringLiteral("EMPENHADO\t1\tEMPENHADO\tT"), QStringLiteral("OBS\t30\tAUTORIZAÇÃO\tT"),
        QStringLiteral("USUARIO\t30\tUSUARIO\tT")};
    c.todosCaption = QStringLiteral("TODOS BENEFICIÁRIOS");
    // Opens on "Relatório Geral".
    c.abaInicial = 0;
    c.campoImpressao = QStringLiteral("ATIVIDADE");
    c.tituloImpressao = QStringLiteral("ATIVIDADE");
    c.captionImpressao = QStringLiteral("Atividade: ");
    // Cancelar on "Relatório Geral" also clears the EMPENHADO choice.
    c.cancelarLimpaEmpenho = true;
    return c;
}

RelGeralConfig RelGeralConfig::grupo()
{
    // Starts from the activity variant, so any field not set below keeps that value.
    RelGeralConfig c = atividade();
    c.screenClass = QStringLiteral("TFrmRelGeral_GRUPO");
    c.caption = QStringLiteral("Relatório e Consulta de Grupos e Recursos");
    c.porGrupo = true;
    c.segundoNome = QStringLiteral("edit_GRUPO");
    c.segundoRotulo = QStringLiteral("GRUPO");
    c.segundoDialogo = QStringLiteral("ESCOLHA O GRUPO");
    c.segundaLista = QStringLiteral("tb_Grupo");
    c.segundaListaSql = listaSql("GRUPOATIV");
    c.segundaChave = QStringLiteral("CDGRUPO");
    c.segundaColuna = QStringLiteral("NOME\t40\tGRUPO");
    c.colunasGeral = {
        QStringLiteral("DATA\t12\tDATA\tT"),          QStringLiteral("GRUPO\t30\tGRUPO\tT"),
        QStringLiteral("FORNECEDOR\t30\tFORNECEDOR\tT"), QStringLiteral("QUANT\t8\tQUANT\tT"),
        QStringLiteral("DESCRICAO\t40\tDESCRIÇÃO\tT"), QStringLiteral("VALOR\t16\tVALOR\tT"),
        QStringLiteral("BENEFICIARIO\t30\tBENEFICIÁRIO\tT"), QStringLiteral("RECURSO\t30\tRECURSO\tT"),
        QStringLiteral("EMPENHADO\t1\tEMPENHADO\tT"), QStringLiteral("OBS\t20\tAUTORIZAÇÃO\tT"),
        QStringLiteral("USUARIO\t25\tUSUÁRIO\tT")};
    // Index 2 is the ATIVIDADE line of the activity variant's beneficiary columns, so the group
    // column takes its place and the other columns stay.
    c.colunasBenef.replace(2, QStringLiteral("GRUPO\t30\tGRUPO\tT"));
    c.todosCaption = QStringLiteral("TODOS OS BENEFICIÁRIOS");
    // Opens on "Relatório Beneficiários".
    c.abaInicial = 1;
    c.campoImpressao = QStringLiteral("GRUPO");
    c.tituloImpressao = QStringLiteral("GRUPO");
    c.captionImpressao = QStringLiteral("Grupo: ");
    // Cancelar keeps the EMPENHADO choice on this variant.
    c.cancelarLimpaEmpenho = false;
    // GRUPO field sizes handed to addGrupo in the constructor, 40 for the general query and 20 for
    // the beneficiary one.
    c.tamanhoGrupoGeral = 40;
    c.tamanhoGrupoBenef = 20;
    return c;
}

TFrmRelGeral::TFrmRelGeral(Db *db, QWidget *parent)
    : TFrmRelGeral(RelGeralConfig::atividade(), db, parent)
{
}

// The base initializer reads config.screenClass and config.caption before m_config takes config by
// move, since bases are built before members. The two queries use the base's db().
TFrmRelGeral::TFrmRelGeral(RelGeralConfig config, Db *db, QWidget *parent)
    : TFrmTela(config.screenClass, config.caption, db, parent), m_config(std::move(config)),
      m_geral(std::make_unique<ConsultaLancamentos>(QStringLiteral("qry_relgeral1"), this->db())),
      m_benef(std::make_unique<ConsultaLancamentos>(QStringLiteral("Qry_relBenef"), this->db()))
{
    // The group variant registers the group list first, and both queries get that list with their
    // GRUPO field size.
    if (m_config.porGrupo) {
        addLista(m_config.segundaLista, m_config.segundaListaSql);
        addLista(QStringLiteral("tb_Benef"), listaSql("BENEFICIARIO"));
        addLista(QStringLiteral("tb_recurso"), listaSql("RECURSO"));
        addLista(QStringLiteral("tb_fornecedor"), listaSql("FORNECEDOR"));
        m_geral->addGrupo(lista(m_config.segundaLista), m_config.tamanhoGrupoGeral);
        m_benef->addGrupo(lista(m_config.segundaLista), m_config.tamanhoGrupoBenef);
    } else {
        addLista(QStringLiteral("tb_recurso"), listaSql("RECURSO"));
        addLista(m_config.segundaLista, m_config.segundaListaSql);
        addLista(QStringLiteral("tb_fornecedor"), listaSql("FORNECEDOR"));
        addLista(QStringLiteral("tb_Benef"), listaSql("BENEFICIARIO"));
    }
    // buildUi needs the lists registered above, since each picker takes lista(...). mostraAba
    // comes last because the tab widget and the caption buttons exist only after buildUi.
    buildUi();
    abreListas();
    mostraAba(m_config.abaInicial);
}

TFrmRelGeral::~TFrmRelGeral()
{
    // The grids go before the rows they show.
    delete m_pages;
    // Nulled so focoPadrao, which checks m_pages, returns nullptr if it is called later in
    // teardown.
    m_pages = nullptr;
}

ClientDataSet *TFrmRelGeral::qryRelGeral() const { return m_geral->dataSet(); }
ClientDataSet *TFrmRelGeral::qryRelBenef() const { return m_benef->dataSet(); }
QString TFrmRelGeral::filtroGeral() const { return m_geral->filtro(); }
QString TFrmRelGeral::filtroBenef() const { return m_benef->filtro(); }

QPushButton *TFrmRelGeral::button(const QString &name) const
{
    // Searches all descendants by object name, e.g. "Bt_impB", and returns nullptr when none
    // matches.
    return findChild<QPushButton *>(name);
}

QPushButton *TFrmRelGeral::addButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // No button becomes an automatic default button.
    b->setAutoDefault(false);
    return b;
}

// What both tabs have in the same places: the five buttons right of the search boxes, the
// grid, and the total under it.
void TFrmRelGeral::montaBase(QWidget *page, QVBoxLayout *layout, QHBoxLayout *topo, const QStringList &nomes,
                             const std::array<void (TFrmRelGeral::*)(), 4> &acoes, const QString &nomeGrid,
                             ClientDataSet *ds, const QStringList &colunasGrid, const QString &nomeTotal,
                             DbGrid *&grid, QLabel *&total)
{
    // "&" marks each legend's Alt mnemonic. Legends are matched by index with nomes and acoes, and
    // nomes must hold at least five names; both callers pass exactly five.
    static const char *const legendas[] = {"&Consultar", "&Imprimir", "C&ancelar", "E&xportar", "&Sair"};
    auto *botoes = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = addButton(nomes[i], QString::fromUtf8(legendas[i]), page);
        // Two per row: 0 at (0,0), 1 at (0,1), 2 at (1,0), 3 at (1,1), and 4, Sair, alone on row 2
        // spanning both columns.
        botoes->addWidget(b, i / 2, i % 2, 1, i == 4 ? 2 : 1);
        // The first four run the given actions in order; the fifth closes the window.
        if (i < 4)
            connect(b, &QPushButton::clicked, this, acoes[size_t(i)]);
        else
            connect(b, &QPushButton::clicked, this, &QWidget::close);
    }
    topo->addLayout(botoes);
    layout->addLayout(topo);

    grid = new DbGrid(page);
    grid->setObjectName(nomeGrid);
    // The grid shows the consultation's dataset directly, so opening, filtering or closing the
    // consultation changes what it shows.
    grid->setDataSet(ds);
    grid->setColumns(colunas(colunasGrid));
    // Header clicks do nothing here.
    grid->horizontalHeader()->setSectionsClickable(false);
    layout->addWidget(grid, 1);

    // The stretch pushes the "TOTAL" caption and the bold, right-aligned total to the right edge;
    // the total is at least about 20 characters wide.
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL ....."), page));
    total = new QLabel(page);
    total->setObjectName(nomeTotal);
    total->setMinimumWidth(total->fontMetrics().averageCharWidth() * 20);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    rodape->addWidget(total);
    layout->addLayout(rodape);
}

void TFrmRelGeral::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *textos = new QHBoxLayout;
    m_txtGeral = tabText(QStringLiteral("txtGeral"), QStringLiteral("Relatório Geral"), this);
    m_txtBenef = tabText(QStringLiteral("txtBenef"), QStringLiteral("Relatório Beneficiários"), this);
    // Clicks go through mostraAba, which also resets both check states.
    connect(m_txtGeral, &QPushButton::clicked, this, [this] { mostraAba(0); });
    connect(m_txtBenef, &QPushButton::clicked, this, [this] { mostraAba(1); });
    textos->addWidget(m_txtGeral);
    textos->addWidget(m_txtBenef);
    textos->addStretch();
    root->addLayout(textos);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The tabs never hold the keyboard: it goes to the controls of the page shown.
    m_pages->setFocusPolicy(Qt::NoFocus);
    m_pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_pages->addTab(buildGeral(), QStringLiteral("Relatório Geral"));
    m_pages->addTab(buildBenef(), QStringLiteral("Relatório Beneficiários"));
    // Keeps the caption buttons in step however the page changes, e.g. from the tab bar, and moves
    // focus only while the window is visible. It is connected after both addTab calls, so the
    // currentChanged emitted when the first page is added is not seen here; the constructor's
    // mostraAba sets the initial state.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        m_txtGeral->setChecked(index == 0);
        m_txtBenef->setChecked(index == 1);
        if (QWidget *w = focoPadrao(); w && isVisible())
            w->setFocus(Qt::OtherFocusReason);
    });
    root->addWidget(m_pages, 1);
}

QWidget *TFrmRelGeral::buildGeral()
{
    // Built without a parent; addTab gives it the tab widget as parent.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Geral"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(barraTitulo(QStringLiteral("TitleGeral"), QStringLiteral("Relatório de Lançamentos"), page));

    auto *topo = new QHBoxLayout;
    auto *pesquisa = new QGroupBox(QStringLiteral("DADOS DE PESQUISA"), page);
    auto *pf = new QFormLayout(pesquisa);
    m_recurso = picker(QStringLiteral("edit_recurso"), lista(QStringLiteral("tb_recurso")),
                       QStringLiteral("CDRECURSO"), {QStringLiteral("NOME\t40\tRECURSO")},
                       QStringLiteral("ESCOLHA O RECURSO"), pesquisa);
    pf->addRow(QStringLiteral("RECURSO"), m_recurso);
    // The activity or group picker, all of whose settings come from m_config.
    m_segundo = picker(m_config.segundoNome, lista(m_config.segundaLista), m_config.segundaChave,
                       {m_config.segundaColuna}, m_config.segundoDialogo, pesquisa);
    pf->addRow(m_config.segundoRotulo, m_segundo);
    m_fornecedor = picker(QStringLiteral("edit_fornecedor"), lista(QStringLiteral("tb_fornecedor")),
                          QStringLiteral("CDFORNECEDOR"), {QStringLiteral("NOME\t50\tFORNECEDOR")},
                          QStringLiteral("ESCOLHA O FORNECEDOR"), pesquisa);
    pf->addRow(QStringLiteral("FORNECEDOR"), m_fornecedor);
    topo->addWidget(pesquisa, 3);

    auto *datas = new QGroupBox(QStringLiteral("DATAS"), page);
    auto *df = new QFormLayout(datas);
    m_dataIn = campoData(QStringLiteral("edit_datain"), datas);
    m_dataFin = campoData(QStringLiteral("edit_datafin"), datas);
    df->addRow(QStringLiteral("DATA INICIAL"), m_dataIn);
    df->addRow(QStringLiteral("DATA FINAL"), m_dataFin);
    topo->addWidget(datas, 1);

    auto *situacao = new QGroupBox(QStringLiteral("SITUAÇÃO"), page);
    auto *sf = new QFormLayout(situacao);
    m_empenho = new QComboBox(situacao);
    m_empenho->setObjectName(QStringLiteral("edit_empenho"));
    // Index 0 is SIM and 1 is NÂO; montaFiltroGeral reads the index, not the text.
    m_empenho->addItems({QStringLiteral("SIM"), QStringLiteral("NÂO"), QStringLiteral("TODOS")});
    m_empenho->setCurrentIndex(-1);
    sf->addRow(QStringLiteral("EMPENHADO"), m_empenho);
    topo->addWidget(situacao, 1);

    // These names are what button() finds, and the four actions follow the order Consultar,
    // Imprimir, cancelar, Exportar.
    montaBase(page, layout, topo, {QStringLiteral("Consultar"), QStringLiteral("Imprimir"), QStringLiteral("cancelar"),
                                    QStringLiteral("Exportar"), QStringLiteral("Sair")},
              {&TFrmRelGeral::ConsultarClick, &TFrmRelGeral::ImprimirClick, &TFrmRelGeral::cancelarClick,
               &TFrmRelGeral::ExportarClick},
              QStringLiteral("Grid_Geral"), m_geral->dataSet(), m_config.colunasGeral, QStringLiteral("LB_TOTAL"),
              m_gridGeral, m_totalGeral);
    return page;
}

QWidget *TFrmRelGeral::buildBenef()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Benef"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(barraTitulo(QStringLiteral("TitleBenef"), QStringLiteral("Relatório por Beneficiários"), page));

    auto *topo = new QHBoxLayout;
    auto *pesquisa = new QGroupBox(QStringLiteral("DADOS DE PESQUISA"), page);
    auto *pf = new QFormLayout(pesquisa);
    m_beneficiario = picker(QStringLiteral("Lkp_Beneficiario"), lista(QStringLiteral("tb_Benef")),
                            QStringLiteral("CDBENEFICIARIO"),
                            {QStringLiteral("NOME\t40\tNOME"), QStringLiteral("LOGRADOURO\t60\tLOGRADOURO")},
                            QStringLiteral("ESCOLHA O BENEFICIÁRIO"), pesquisa);
    pf->addRow(QStringLiteral("BENEFICIÁRIO"), m_beneficiario);
    m_todos = new QCheckBox(m_config.todosCaption, pesquisa);
    m_todos->setObjectName(QStringLiteral("CBox_Todos"));
    pf->addRow(QString(), m_todos);
    connect(m_todos, &QCheckBox::toggled, this,
            [this](bool on) { habilita(m_beneficiario, !on); });
    topo->addWidget(pesquisa, 3);

    auto *datas = new QGroupBox(QStringLiteral("DATAS"), page);
    auto *df = new QFormLayout(datas);
    m_dataInB = campoData(QStringLiteral("EDIT_DtInicioB"), datas);
    m_dataFimB = campoData(QStringLiteral("EDIT_DtFimB"), datas);
    df->addRow(QStringLiteral("DATA INICIAL"), m_dataInB);
    df->addRow(QStringLiteral("DATA FINAL"), m_dataFimB);
    topo->addWidget(datas, 1);

    montaBase(page, layout, topo, {QStringLiteral("bt_consultaB"), QStringLiteral("Bt_impB"), QStringLiteral("Bt_cancelaB"),
                                    QStringLiteral("Bt_exportaB"), QStringLiteral("Bt_sairB")},
              {&TFrmRelGeral::bt_consultaBClick, &TFrmRelGeral::Bt_impBClick, &TFrmRelGeral::Bt_cancelaBClick,
               &TFrmRelGeral::Bt_exportaBClick},
              QStringLiteral("Grid_Benef"), m_benef->dataSet(), m_config.colunasBenef, QStringLiteral("lb_TOTBenef"),
              m_gridBenef, m_totalBenef);
    return page;
}

void TFrmRelGeral::mostraAba(int index)
{
    // setCurrentIndex emits nothing when the index is already current, so the check states are
    // also set here; otherwise a click on the shown page's caption would leave it unchecked.
    m_pages->setCurrentIndex(index);
    m_txtGeral->setChecked(index == 0);
    m_txtBenef->setChecked(index == 1);
}

bool TFrmRelGeral::FormKeyDown(QKeyEvent *ke)
{
    // Ctrl+Tab, Ctrl+PgUp and Ctrl+PgDn switch tabs from the keyboard, as on the
    // maintenance screens.
    if (!(ke->modifiers() & Qt::ControlModifier))
        return false;
    switch (ke->key()) {
    case Qt::Key_Tab:
    // 1 - index swaps the two pages, e.g. from 1 to 0, in either direction.
    case Qt::Key_Backtab: mostraAba(1 - m_pages->currentIndex()); return true;
    case Qt::Key_PageUp: mostraAba(0); return true;
    case Qt::Key_PageDown: mostraAba(1); return true;
    default: return false;
    }
}

QWidget *TFrmRelGeral::focoPadrao() const
{
    // No page exists before buildUi or after the destructor's delete.
    if (!m_pages)
        return nullptr;
    return m_pages->currentIndex() == 1
               ? (m_beneficiario->isEnabled() ? static_cast<QWidget *>(m_beneficiario) : m_todos)
               : static_cast<QWidget *>(m_recurso);
}

// ------------------------------------------------------------------ Relatório Geral

QString TFrmRelGeral::montaFiltroGeral() const
{
    // Conditions are joined with AND, and an empty text means no narrowing. E.g. SIM, resource 3
    // and supplier 7 on the activity variant give "EMPENHADO = 'S' AND CDRECURSO = 3 AND
    // CDFORNECEDOR= 7".
    QString filtro;
    switch (m_empenho->currentIndex()) {
    case 0: filtro = QStringLiteral("EMPENHADO = 'S'"); break;
    // A null commitment flag counts as not committed.
    case 1: filtro = QStringLiteral("((EMPENHADO <> 'S' ) or (EMPENHADO is null))"); break;
    default: break; // "TODOS" or nothing chosen: no condition
    }
    const auto junta = [&filtro](const QString &condicao) {
        if (!filtro.isEmpty())
            filtro += QLatin1String(" AND ");
        filtro += condicao;
    };
    const auto codigo = [](const DbLookupCombo *p) { return QString::number(p->value().toLongLong()); };
    // A picker counts only with a valid, non-null value; codigo writes that value as an integer.
    const auto escolhido = [](const DbLookupCombo *p) { return !p->value().isNull() && p->value().isValid(); };

    // Activity variant: each chosen picker adds one equality.
    if (!m_config.porGrupo) {
        if (escolhido(m_recurso))
            junta(QStringLiteral("CDRECURSO = ") + codigo(m_recurso));
        if (escolhido(m_segundo))
            junta(QStringLiteral("CDATIVIDADE= ") + codigo(m_segundo));
        if (escolhido(m_fornecedor))
            junta(QStringLiteral("CDFORNECEDOR= ") + codigo(m_fornecedor));
        return filtro;
    }
    // Group variant: the group becomes the set of its activities. E.g. activities 4 and 9 give "(
    // CDATIVIDADE= 4 OR CDATIVIDADE= 9 )"; the parentheses keep the OR from mixing with the AND-ed
    // conditions.
    if (escolhido(m_segundo)) {
        const QList<int> atividades = m_geral->atividadesDoGrupo(int(m_segundo->value().toLongLong()));
        if (atividades.isEmpty()) {
            // No entry has activity 0: a group without activities lists nothing.
            junta(QStringLiteral("CDATIVIDADE = 0"));
        } else {
            QStringList ou;
            for (int cd : atividades)
                ou << QStringLiteral("CDATIVIDADE= ") + QString::number(cd);
            junta(QStringLiteral("( ") + ou.join(QLatin1String(" OR ")) + QStringLiteral(" )"));
        }
    }
    // Supplier comes before resource here; with AND the order does not change the result.
    if (escolhido(m_fornecedor))
        junta(QStringLiteral("CDFORNECEDOR= ") + codigo(m_fornecedor));
    if (escolhido(m_recurso))
        junta(QStringLiteral("CDRECURSO = ") + codigo(m_recurso));
    return filtro;
}

void TFrmRelGeral::ConsultarClick()
{
    // Both dates must have text before anything is read.
    if (m_dataIn->text().trimmed().isEmpty() || m_dataFin->text().trimmed().isEmpty()) {
        informa(QStringLiteral("Entre com as datas!"));
        return;
    }
    // A date still being typed is taken as it stands; a text that is no date was refused.
    if (!m_dataIn->commit() || !m_dataFin->commit())
        return;
    // A picker whose text the user erased holds no choice.
    for (DbLookupCombo *p : {m_recurso, m_segundo, m_fornecedor})
        if (p->text().isEmpty() && !p->value().isNull())
            p->clearValue();
    // The period is read for the session's sector, then narrowed, and mostraTotal runs only after
    // the filter is set.
    m_geral->abre(m_dataIn->date(), m_dataFin->date(), gCodSetor);
    m_geral->filtra(montaFiltroGeral());
    mostraTotal(*m_geral, m_totalGeral);
}

void TFrmRelGeral::mostraTotal(const ConsultaLancamentos &consulta, QLabel *label)
{
    // The total is shown with digit grouping.
    label->setText(consulta.total().toGroupedText());
    // The sum walked the list to its end; the grid rests there too.
    if (consulta.linhas() > 0)
        consulta.dataSet()->last();
}

void TFrmRelGeral::ImprimirClick()
{
    // Nothing is printed before a Consultar or after Cancelar, and nothing when no row matched.
    if (!m_geral->isOpen() || m_geral->linhas() == 0) {
        informa(QString::fromUtf8(kSemItens));
        return;
    }
    // Both variants share this instance, so the column setting and the heading texts are assigned
    // again on every print.
    auto &imp = TFrmImpLancamentogeral::instancia();
    imp.setColunaAtividade(m_config.campoImpressao, m_config.tituloImpressao, m_config.captionImpressao);
    // Texts are taken from the controls as they stand when Imprimir is pressed; the rows are those
    // of the last consultation.
    imp.textos.recurso = m_recurso->text();
    imp.textos.atividade = m_segundo->text();
    imp.textos.fornecedor = m_fornecedor->text();
    imp.textos.dataInicio = m_dataIn->text();
    imp.textos.dataFinal = m_dataFin->text();
    imp.textos.empenhado = m_empenho->currentText();
    imp.textos.total = m_totalGeral->text();
    imp.preview(*m_geral->dataSet(), this);
}

void TFrmRelGeral::cancelarClick()
{
    // Closing empties the grid; the dates are kept for the next Consultar.
    m_geral->fecha();
    for (DbLookupCombo *p : {m_recurso, m_segundo, m_fornecedor})
        p->clearValue();
    if (m_config.cancelarLimpaEmpenho)
        m_empenho->setCurrentIndex(-1);
    m_totalGeral->clear();
}

void TFrmRelGeral::ExportarClick()
{
    exporta(*m_geral, *m_gridGeral, QStringLiteral("Lançamentos"), QStringLiteral("RelatorioLancamentos.xlsx"));
}

// ------------------------------------------------------------------ Relatório Beneficiários

void TFrmRelGeral::bt_consultaBClick()
{
    const bool todos = m_todos->isChecked();
    if (m_beneficiario->value().isNull() && !todos) {
        informa(QStringLiteral("Escolha um Beneficiario, ou a opção de todos!"));
        return;
    }
    if (m_dataInB->text().trimmed().isEmpty() || m_dataFimB->text().trimmed().isEmpty()) {
        informa(QStringLiteral("Escolha o intervalo de datas para a busca!"));
        return;
    }
    if (!m_dataInB->commit() || !m_dataFimB->commit())
        return;
    m_benef->abre(m_dataInB->date(), m_dataFimB->date(), gCodSetor);
    m_benef->filtra(todos ? QString()
                          : QStringLiteral("CDBENEFICIARIO = ")
                                + QString::number(m_beneficiario->value().toLongLong()));
    mostraTotal(*m_benef, m_totalBenef);
}

void TFrmRelGeral::Bt_impBClick()
{
    if (!m_benef->isOpen() || m_benef->linhas() == 0) {
        informa(QString::fromUtf8(kSemItens));
        return;
    }
    auto &imp = TFrmImpLancamentoBenef::instancia();
    // Only the column is set here, without the caption used on "Relatório Geral"; the heading gets
    // only the dates and the total.
    imp.setColunaAtividade(m_config.campoImpressao, m_config.tituloImpressao);
    imp.textos.dataInicio = m_dataInB->text();
    imp.textos.dataFinal = m_dataFimB->text();
    imp.textos.total = m_totalBenef->text();
    imp.preview(*m_benef->dataSet(), this);
}

void TFrmRelGeral::Bt_cancelaBClick()
{
    m_beneficiario->clearValue();
    // Unchecking fires the toggled handler, which enables the beneficiary picker again.
    m_todos->setChecked(false);
    m_totalBenef->clear();
    m_benef->fecha();
}

void TFrmRelGeral::Bt_exportaBClick()
{
    exporta(*m_benef, *m_gridBenef, QStringLiteral("Beneficiários"),
            QStringLiteral("RelatorioBeneficiarios.xlsx"));
}

// ------------------------------------------------------------------ export

void TFrmRelGeral::exporta(const ConsultaLancamentos &consulta, const DbGrid &grid,
                           const QString &sheet, const QString &suggested)
{
    // Nothing is exported before a consultation or when no row matched.
    if (!consulta.isOpen() || consulta.linhas() == 0) {
        informa(QStringLiteral("Não há itens para exportação!"));
        return;
    }
    const QString path = XlsxExport::choosePath(this, suggested);
    // An empty path ends the export without writing anything.
    if (path.isEmpty())
        return;
    // The total row carries the text TOTAL, the column name VALOR and the consultation's total.
    const XlsxExport::Total total{QStringLiteral("TOTAL"), QStringLiteral("VALOR"), consulta.total()};
    const XlsxExport::Result r =
        XlsxExport::writeDataSet(path, sheet, *consulta.dataSet(), grid.dataModel()->columns(), total);
    if (!r.ok)
        Msg::error(r.error);
}
