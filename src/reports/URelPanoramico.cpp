/*
 * Shows a period's spending in a pivot cube for one of eight panoramic report kinds, each
 * described by one Config row that fixes its dimensions, starting row and column layout, naming
 * lists and optional single choice. The constructor builds the pivot view, puts the period edits,
 * the choice combo and Buscar in the dimension bar and the export buttons in the measure bar, then
 * registers and opens the naming lists. Buscar checks the inputs, rereads the lists into m_nomes,
 * loads facts through m_fatos into the cube and stores the search it ran. The exports, the
 * printout and the cell drill-down all wait for a search (m_buscou) and reuse m_busca and m_nomes.
 * The save dialog, the opening of a file and the program folder go through static hooks that tests
 * can replace.
 */
#include "reports/URelPanoramico.h"

#include "data/Shell.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/MessageService.h"
#include "platform/pivot/PivotChart.h"
#include "platform/pivot/PivotDimensionButton.h"
#include "platform/pivot/PivotExport.h"
#include "platform/pivot/PivotPrint.h"
#include "platform/pivot/PivotView.h"
#include "platform/report/TablePrintout.h"
#include "reports/URelPanoramicoLancamentos.h"
#include "shell/Sessao.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dimensions the screens draw from.
enum class Dim { Atividade, Recurso, Fornecedor, Mes, Beneficiario, Grupo, GrupoNaAtividade, AtividadeA, Setor };

// Pairs each Dim with a pivot-side description (name, caption, member order and the text for
// entries lacking that value) and the fact source it reads. The name is what mostraLancamentos
// looks up with dimensionIndex, and the caption is what it shows.
DimensaoPanoramico dimensao(Dim d)
{
    using O = PivotMemberOrder;
    using F = FontePanoramico;
    switch (d) {
    case Dim::Atividade: return {{"Atividade", "ATIVIDADE", O::ByName, "SEM ATIVIDADE"}, F::Atividade};
    // Recurso and Mes keep their members in the order the facts first bring them, not sorted by
    // name like the other dimensions.
    case Dim::Recurso: return {{"Recurso", "RECURSO", O::FirstMet, "SEM RECURSO"}, F::Recurso};
    case Dim::Fornecedor: return {{"fornecedor", "FORNECEDOR", O::ByName, "SEM FORNECEDOR"}, F::Fornecedor};
    case Dim::Mes: return {{"Mes", "MES", O::FirstMet, "SEM DATA"}, F::Mes};
    case Dim::Beneficiario:
        return {{"beneficiario", QString::fromUtf8("BENEFICIÁRIO"), O::ByName, "SEM BENEFICIARIO"}, F::Beneficiario};
    // Grupo and GrupoNaAtividade read the same source but differ in name: Grupo is a dimension of
    // its own, while GrupoNaAtividade takes the name "Atividade".
    case Dim::Grupo: return {{"Grupo", "GRUPO", O::ByName, "SEM GRUPO"}, F::GrupoDaAtividade};
    // The group screens keep the group's name in the activity dimension.
    case Dim::GrupoNaAtividade: return {{"Atividade", "GRUPO", O::ByName, "SEM ATIVIDADE"}, F::GrupoDaAtividade};
    // The activity again under another name, so that GrupoAtiv can hold groups (named "Atividade")
    // and activities in one cube without two dimensions sharing a name.
    case Dim::AtividadeA: return {{"atividadeA", "ATIVIDADE", O::ByName, "SEM ATIVIDADE"}, F::Atividade};
    case Dim::Setor: return {{"setor", "SETOR", O::ByName, "SEM SETOR"}, F::Setor};
    }
    // Reached only for a value outside the enum.
    return {};
}

// Which single lookup, if any, a screen requires before searching; Nenhuma screens search with the
// dates alone.
enum class Escolha { Nenhuma, Atividade, Grupo, Recurso, Fornecedor };

// One row per report kind. The table in configs() holds every kind, and config() looks rows up by
// tipo.
struct Config
{
    TipoPanoramico tipo;
    // Class name handed to TFrmTela and returned by classe().
    const char *classe;
    const char *caption;
    const char *titulo; // of the exports and the printout
    Escolha escolha;
    // Shown by bt_buscarClick when a date is empty or the required choice is unset.
    const char *mensagem; // a date (or the choice) missing
    // True restricts the search to gCodSetor and adds the secretariat to the description. Only the
    // Secretaria screen is false, because it spans every sector.
    bool porSecretaria;
    // The order here fixes the cube's dimension order. linhas and colunas are turned into
    // positions in this list, so each of their entries must also appear here.
    QVector<Dim> dimensoes;
    QVector<Dim> linhas, colunas;
    // False hides row totals; only GrupoAtiv sets it, whose rows nest activities inside groups.
    bool totalPorLinhas;
    // Keys into kListas. Names without a kListas entry are never registered.
    QStringList listas; // the lists that name the members
};

const char *const kDigiteData = "Digite a Data!!!";
const char *const kEscolhaAtividade = "Escolha a Atividade e o intervalo de Data!!!";

// The table is built once, on the first call, and lives for the program. gerais serves only to
// fill it.
const QVector<Config> &configs()
{
    using D = Dim;
    // The five naming lists used by both general screens.
    const QStringList gerais{"tb_atividade", "tb_fornecedor", "tb_recurso", "TB_GRUPO", "tb_beneficiario"};
    static const QVector<Config> c = {
        {TipoPanoramico::Geral, "Tfrm_relPanoramico", "Relatório de impressão  Panoramico",
         "Panorâmico Geral por Atividade", Escolha::Nenhuma, kDigiteData, true,
         {D::Atividade, D::Recurso, D::Fornecedor, D::Mes, D::Beneficiario, D::Grupo}, {D::Atividade}, {D::Mes},
         true, gerais},
        {TipoPanoramico::Grupo, "Tfrm_relPanoramico_GRUPO", "Relatório de impressão  Panoramico",
         "Panorâmico Geral por Grupo", Escolha::Nenhuma, kDigiteData, true,
         {D::GrupoNaAtividade, D::Recurso, D::Fornecedor, D::Mes, D::Beneficiario}, {D::GrupoNaAtividade}, {D::Mes},
         true, gerais},
        {TipoPanoramico::GrupoAtiv, "Tfrm_relPanoramico_GRUPOATIV", "Relatório de impressão  Panoramico",
         "Grupo Atividade/Mês", Escolha::Nenhuma, kDigiteData, true, {D::GrupoNaAtividade, D::Mes, D::AtividadeA},
         {D::GrupoNaAtividade, D::AtividadeA}, {D::Mes}, false, {"tb_atividade", "TB_GRUPO"}},
        {TipoPanoramico::AtivMes, "TFrmRelPanoramico_AtivMes", "Relatório de impressão Atividade por Mes",
         "Atividade/Mês", Escolha::Atividade, kEscolhaAtividade, true, {D::Atividade, D::Mes}, {D::Mes},
         {D::Atividade}, true, {"tb_atividade"}},
        {TipoPanoramico::GrupoMes, "TFrmRelPanoramico_GrupoMes", "Relatório de impressão Grupo por Mes",
         "Grupo/Mês", Escolha::Grupo, kEscolhaAtividade, true, {D::GrupoNaAtividade, D::Mes}, {D::Mes},
         {D::GrupoNaAtividade}, true, {"TB_GRUPO", "tb_atividade"}},
        {TipoPanoramico::RecMes, "TFrmRelPanoramico_RecMes", "Relatório de impressão  Recurso por Mes",
         "Recurso/Mês", Escolha::Recurso, "Escolha o Recurso e o intervalo de Data!!!", true,
         {D::Recurso, D::Mes}, {D::Mes}, {D::Recurso}, true, {"tb_recurso"}},
        {TipoPanoramico::FornMes, "TFrmRelPanoramico_FornMes", "Relatório de impressão Fornecedor por Mes",
         "Fornecedor/Mês", Escolha::Fornecedor, "Escolha a Fornecedor e o intervalo de Data!!!", true,
         {D::Fornecedor, D::Mes}, {D::Mes}, {D::Fornecedor}, true, {"tb_fornecedor"}},
        {TipoPanoramico::Secretaria, "TFrmRelPanoramico_secretaria", "Relatório de impressão Atividade por Mes",
         "Panorâmico por Secretarias/Mês", Escolha::Nenhuma, kEscolhaAtividade, false, {D::Setor, D::Mes},
         {D::Setor}, {D::Mes}, true, {"Tb_Setor"}},
    };
    return c;
}

// Linear search by tipo. A tipo missing from the table falls back to the first row (Geral) rather
// than failing.
const Config &config(TipoPanoramico tipo)
{
    for (const Config &c : configs())
        if (c.tipo == tipo)
            return c;
    return configs().first();
}

// A naming list: its SQL and the code column it names.
struct ListaNomes
{
    const char *nome;
    const char *sql;
    // Passed to addLista alongside the SQL. Every list except SETOR's filters by :CODSETOR.
    bool porSecretaria;
};

// The naming lists a screen may open, matched by name against Config::listas.
const ListaNomes kListas[] = {
    {"tb_atividade", "SELECT * FROM ATIVIDADE WHERE CDSETOR = :CODSETOR ORDER BY NOME", true},
    {"tb_fornecedor", "SELECT * FROM FORNECEDOR WHERE CDSETOR = :CODSETOR ORDER BY NOME", true},
    {"tb_recurso", "SELECT * FROM RECURSO WHERE CDSETOR = :CODSETOR ORDER BY NOME", true},
    {"TB_GRUPO", "SELECT * FROM GRUPOATIV WHERE CDSETOR = :CODSETOR ORDER BY NOME", true},
    {"tb_beneficiario", "SELECT * FROM BENEFICIARIO WHERE CDSETOR = :CODSETOR ORDER BY NOME", true},
    {"Tb_Setor", "SELECT * FROM SETOR ORDER BY NOME", false},
};

// Only the chosen group's activities, loaded by Buscar.
const char *const kAtividadesDoGrupo =
    "SELECT * FROM ATIVIDADE WHERE CDGRUPO = :CODGrupo AND CDSETOR = :CODSETOR ORDER BY NOME";

// True only for tb_atividade on the GrupoMes screen. That list is the group-filtered
// kAtividadesDoGrupo, registered at the end of the constructor. The generic loop and carregaNomes
// skip it, so it is neither opened unfiltered nor reopened without the chosen group.
bool listaDoGrupo(TipoPanoramico tipo, const QString &nome)
{
    return tipo == TipoPanoramico::GrupoMes && nome == QLatin1String("tb_atividade");
}

struct Picker
{
    // The lookup list's own name (suffix _Lkp), kept apart from the naming lists so both can be
    // open at once.
    const char *lista;
    const char *sql;
    // The key column whose value the combo holds and bt_buscarClick reads as the chosen code.
    const char *chave;
    // Label beside the combo, also used as the prefix of the choice in the search description.
    const char *rotulo;
    const char *titulo; // of the dialog's column
    const char *caption;
};

// Returns an empty Picker for Nenhuma. The constructor calls this only when the screen has a
// choice.
Picker picker(Escolha e)
{
    switch (e) {
    case Escolha::Atividade:
        return {"Tb_atividade_Lkp", "SELECT * FROM ATIVIDADE WHERE CDSETOR = :CODSETOR ORDER BY NOME",
                "CDATIVIDADE", "Atividade", "ATIVIDADE", "ESCOLHA A ATIVIDADE"};
    case Escolha::Grupo:
        return {"Tb_GRUPO_Lkp", "SELECT * FROM GRUPOATIV WHERE CDSETOR = :CODSETOR ORDER BY NOME", "CDGRUPO",
                "Grupo", "GRUPO", "ESCOLHA O GRUPO"};
    case Escolha::Recurso:
        return {"Tb_Recurso_Lkp", "SELECT * FROM RECURSO WHERE CDSETOR = :CODSETOR ORDER BY NOME", "CDRECURSO",
                "Recurso", "RECURSO", "ESCOLHA O RECURSO"};
    case Escolha::Fornecedor:
        return {"Tb_Fornecedor_Lkp", "SELECT * FROM FORNECEDOR WHERE CDSETOR = :CODSETOR ORDER BY NOME",
                "CDFORNECEDOR", "Fornecedor", "FORNECEDOR", "ESCOLHA O FORNECEDOR"};
    case Escolha::Nenhuma: break;
    }
    return {};
}

// Keeps the order of c.dimensoes, which the constructor relies on when it converts linhas and
// colunas into positions.
QVector<DimensaoPanoramico> dimensoesDe(const Config &c)
{
    QVector<DimensaoPanoramico> out;
    for (Dim d : c.dimensoes)
        out.append(dimensao(d));
    return out;
}

// Code -> NOME of every row of a list (none when the screen has no such list).
void leNomes(ClientDataSet *ds, const char *chave, QHash<int, QString> &nomes)
{
    // Cleared first, so a screen without the list, or with it closed, ends with no names instead
    // of the previous search's.
    nomes.clear();
    if (!ds || !ds->isOpen())
        return;
    const Field *codigo = ds->fieldByName(QString::fromLatin1(chave));
    const Field *nome = ds->fieldByName(QStringLiteral("NOME"));
    nomes.reserve(ds->recordCount());
    // Walks the dataset and moves its cursor. Rows with a null code are skipped. A repeated code
    // keeps the name of its last row, because QHash::insert replaces.
    for (ds->first(); !ds->eof(); ds->next())
        if (!codigo->isNull())
            nomes.insert(codigo->value().toInt(), nome->value().toString());
}

// Lays a label and its control side by side in a margin-free row. setBuddy lets the label's
// mnemonic move focus to the control.
QWidget *rotulado(QWidget *parent, QLabel *rotulo, QWidget *controle)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    rotulo->setBuddy(controle);
    l->addWidget(rotulo);
    l->addWidget(controle);
    return w;
}

// Function-local statics shared by every screen. An empty std::function means the normal dialog is
// used.
TFrmRelPanoramico::SalvarHook &salvarHook()
{
    static TFrmRelPanoramico::SalvarHook hook;
    return hook;
}

TFrmRelPanoramico::AbrirHook &abrirHook()
{
    static TFrmRelPanoramico::AbrirHook hook;
    return hook;
}

// Empty means the application's own folder (see SpeedButton2Click).
QString &pastaPrograma()
{
    static QString pasta;
    return pasta;
}

// Where a file is offered first: the user's documents, or home when there are none.
QString pastaDocumentos()
{
    // writableLocation may return an empty string, and the folder it names may not exist; both
    // cases fall back to home.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QDir(docs).exists() ? docs : QDir::homePath();
}

// Views of more rows than this get a progress window while the spreadsheet is written.
constexpr int kLinhasComProgresso = 3000;
// Printouts with more pages than this ask for confirmation before the preview.
constexpr int kPaginasSemPerguntar = 200;
// The printout starts fitted to the width when that shrinks it no more than this.
constexpr double kMenorReducao = 0.8;
// The chart of a view of thousands of rows would be a picture of hundreds of megabytes.
constexpr int kAlturaMaximaGrafico = 4000;

} // namespace

// Moving an empty function in restores the default behaviour.
void TFrmRelPanoramico::setSalvarHook(SalvarHook hook) { salvarHook() = std::move(hook); }
void TFrmRelPanoramico::setAbrirHook(AbrirHook hook) { abrirHook() = std::move(hook); }
void TFrmRelPanoramico::setPastaPrograma(const QString &pasta) { pastaPrograma() = pasta; }

// Kinds in the order of the configs() table.
QVector<TipoPanoramico> TFrmRelPanoramico::tipos()
{
    QVector<TipoPanoramico> out;
    for (const Config &c : configs())
        out.append(c.tipo);
    return out;
}

QString TFrmRelPanoramico::classe(TipoPanoramico tipo) { return QString::fromLatin1(config(tipo).classe); }

// m_fatos is built from the kind's dimension list before the body defines those dimensions on the
// cube.
TFrmRelPanoramico::TFrmRelPanoramico(TipoPanoramico tipo, Db *db, QWidget *parent)
    : TFrmTela(classe(tipo), QString::fromUtf8(config(tipo).caption), db, parent),
      m_tipo(tipo),
      m_fatos(dimensoesDe(config(tipo)))
{
    const Config &cfg = config(tipo);

    m_pivot = new PivotView(this);
    m_pivot->setObjectName(QStringLiteral("pivot"));
    PivotCube &cube = m_pivot->cube();
    m_fatos.defineDimensoes(cube);
    QVector<int> linhas, colunas;
    // setLayout takes positions in cfg.dimensoes. For AtivMes, dimensoes {Atividade, Mes} with
    // linhas {Mes} gives rows {1}, and colunas {Atividade} gives columns {0}.
    for (Dim d : cfg.linhas)
        linhas.append(int(cfg.dimensoes.indexOf(d)));
    for (Dim d : cfg.colunas)
        colunas.append(int(cfg.dimensoes.indexOf(d)));
    cube.setLayout(linhas, colunas);
    if (!cfg.totalPorLinhas)
        m_pivot->setRowTotalsVisible(false);
    // Draws the empty layout so the dimension bar exists before any search.
    m_pivot->refresh();

    // The dimension toolbar carries the search: the period, the choice, Buscar.
    QHBoxLayout *topo = m_pivot->dimensionBarLayout();
    m_inicial = new DbDateEdit(this);
    m_inicial->setObjectName(QStringLiteral("edit_inicial"));
    // Eleven characters: room for the ten of a dd/MM/yyyy date.
    m_inicial->setWidthChars(11);
    topo->addWidget(rotulado(this, new QLabel(QStringLiteral("Data Inicio"), this), m_inicial));
    m_final = new DbDateEdit(this);
    m_final->setObjectName(QStringLiteral("edit_final"));
    m_final->setWidthChars(11);
    topo->addWidget(rotulado(this, new QLabel(QStringLiteral("Data Final"), this), m_final));
    if (cfg.escolha != Escolha::Nenhuma) {
        const Picker p = picker(cfg.escolha);
        // Registers the lookup list under the picker's own name and SQL.
        ClientDataSet *lista = addLista(QString::fromLatin1(p.lista), QString::fromLatin1(p.sql));
        m_escolha = new DbLookupCombo(this);
        // The same object name for every kind of choice, matching the lkp_ATIVIDADE accessor.
        m_escolha->setObjectName(QStringLiteral("lkp_ATIVIDADE"));
        m_escolha->setLookup(lista, QString::fromLatin1(p.chave),
                             QStringList{QStringLiteral("NOME\t50\t%1\tF").arg(QString::fromLatin1(p.titulo))},
                             QStringLiteral("NOME"));
        m_escolha->setDialogCaption(QString::fromLatin1(p.caption));
        // At least 22 widths of 'M', so long names are not cut short.
        m_escolha->setMinimumWidth(m_escolha->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
        m_rotuloEscolha = new QLabel(QString::fromLatin1(p.rotulo), this);
        topo->addWidget(rotulado(this, m_rotuloEscolha, m_escolha));
    }
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    m_buscar->setObjectName(QStringLiteral("bt_buscar"));
    topo->addWidget(m_buscar);

    // Registers the naming lists in the kind's order, looking each name up in kListas, except the
    // activity list on the GrupoMes screen.
    for (const QString &nome : cfg.listas)
        for (const ListaNomes &l : kListas)
            if (nome == QLatin1String(l.nome) && !listaDoGrupo(tipo, nome))
                addLista(nome, QString::fromLatin1(l.sql), l.porSecretaria);

    QHBoxLayout *base = m_pivot->measureBarLayout();
    m_excel = new QPushButton(QString::fromUtf8("Gerar Relatório EXCEL"), this);
    m_excel->setObjectName(QStringLiteral("SpeedButton1"));
    m_html = new QPushButton(QString::fromUtf8("Gera Relatório HTML"), this);
    m_html->setObjectName(QStringLiteral("SpeedButton2"));
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    m_imprimir->setObjectName(QStringLiteral("SpeedButton3"));
    // No push button is auto-default, so Enter in an edit does not trigger Buscar or an export.
    for (QPushButton *b : {m_buscar, m_excel, m_html, m_imprimir})
        b->setAutoDefault(false);
    base->addWidget(m_excel);
    base->addWidget(m_html);
    base->addWidget(m_imprimir);

    connect(m_buscar, &QPushButton::clicked, this, &TFrmRelPanoramico::bt_buscarClick);
    connect(m_excel, &QPushButton::clicked, this, &TFrmRelPanoramico::SpeedButton1Click);
    connect(m_html, &QPushButton::clicked, this, &TFrmRelPanoramico::SpeedButton2Click);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRelPanoramico::SpeedButton3Click);
    // Double-click or Enter on a cell opens the entries behind it.
    connect(m_pivot, &PivotView::cellActivated, this, &TFrmRelPanoramico::mostraLancamentos);
    // Enter on a cell lists its entries rather than moving on; Tab leaves the grid (its
    // cells are read, not typed into).
    for (QTableView *grade : {m_pivot->grid(), m_pivot->totalsRow()}) {
        deixaEnterPara(grade);
        grade->setTabKeyNavigation(false);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pivot);

    // The keyboard goes from the search to the dimensions, the grid and the exports.
    QList<QWidget *> ordem{m_inicial, m_final};
    if (m_escolha)
        ordem << m_escolha;
    ordem << m_buscar;
    // Dimension buttons join the chain zone by zone, as they stand when the screen is built.
    for (PivotArea area : {PivotArea::Spare, PivotArea::Columns, PivotArea::Rows})
        for (PivotDimensionButton *b : m_pivot->zone(area)->buttons())
            ordem << b;
    ordem << m_pivot->grid() << m_pivot->totalsRow() << m_excel << m_html << m_imprimir
          << m_pivot->modeSelector() << m_pivot->layoutButton() << m_pivot->chartButton();
    // Links each widget to the next, from the start date to the chart button.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);

    // Opens the lists registered so far. The group-filtered activity list below comes after this
    // call, so it is not among them.
    abreListas();
    // The group screen's activities wait for a group: Buscar opens them.
    if (tipo == TipoPanoramico::GrupoMes)
        addLista(QStringLiteral("tb_atividade"), QString::fromLatin1(kAtividadesDoGrupo));
}

// The start date takes the focus when the screen opens.
QWidget *TFrmRelPanoramico::focoPadrao() const { return m_inicial; }

// Fills a fresh NomesPanoramico and moves it into m_nomes only at the end, so the names of the
// previous search stay whole until replaced.
void TFrmRelPanoramico::carregaNomes()
{
    const Config &cfg = config(m_tipo);
    NomesPanoramico n;
    // Reread each search: a supplier added since the screen opened gets its name.
    for (const QString &nome : cfg.listas)
        if (!listaDoGrupo(m_tipo, nome))
            reabreLista(nome);
    // lista gives null when the screen has no such list, and leNomes then leaves the map empty. On
    // GrupoMes this list holds only the chosen group's activities, because bt_buscarClick reopens
    // it just before this call.
    if (ClientDataSet *ativ = lista(QStringLiteral("tb_atividade"))) {
        leNomes(ativ, "CDATIVIDADE", n.atividade);
        if (ativ->isOpen()) {
            const int k = ativ->fieldIndex(QStringLiteral("CDATIVIDADE"));
            const int g = ativ->fieldIndex(QStringLiteral("CDGRUPO"));
            // Maps activity code to group code, which the GrupoDaAtividade source needs.
            // Activities without a group are left out.
            for (ativ->first(); !ativ->eof(); ativ->next()) {
                const QVariant grupo = ativ->field(g)->value();
                if (grupo.isValid() && !grupo.isNull())
                    n.grupoDaAtividade.insert(ativ->field(k)->value().toInt(), grupo.toInt());
            }
        }
    }
    // Lists the screen lacks yield empty maps.
    leNomes(lista(QStringLiteral("TB_GRUPO")), "CDGRUPO", n.grupo);
    leNomes(lista(QStringLiteral("tb_recurso")), "CDRECURSO", n.recurso);
    leNomes(lista(QStringLiteral("tb_fornecedor")), "CDFORNECEDOR", n.fornecedor);
    leNomes(lista(QStringLiteral("tb_beneficiario")), "CDBENEFICIARIO", n.beneficiario);
    leNomes(lista(QStringLiteral("Tb_Setor")), "CDSETOR", n.setor);
    m_nomes = std::move(n);
}

void TFrmRelPanoramico::bt_buscarClick()
{
    const Config &cfg = config(m_tipo);
    // Text that is not a date is refused by the edit itself, with its message.
    if (!m_inicial->commit() || !m_final->commit())
        return;
    // Only screens with a combo can lack a choice.
    const bool semEscolha = m_escolha && m_escolha->value().isNull();
    if (m_inicial->isEmpty() || m_final->isEmpty() || semEscolha) {
        Msg::information(QString::fromUtf8(cfg.mensagem));
        // Focus goes to the first missing input in the order start, end, choice. With both dates
        // filled and no group chosen, the combo gets it.
        QWidget *falta = m_inicial->isEmpty() ? static_cast<QWidget *>(m_inicial)
                         : m_final->isEmpty()  ? static_cast<QWidget *>(m_final)
                                               : m_escolha;
        falta->setFocus(Qt::OtherFocusReason);
        return;
    }

    BuscaPanoramico busca;
    busca.inicio = m_inicial->date();
    busca.fim = m_final->date();
    // Without porSecretaria (the Secretaria screen), setor stays at its default and every sector
    // is searched.
    if (cfg.porSecretaria)
        busca.setor = gCodSetor;
    // Parts of the titles, for example "Secretaria: <name>" and "Período: <start> a <end>", then
    // the choice as "<label>: <name>".
    QStringList descricao;
    if (cfg.porSecretaria && !gNomeSetor.isEmpty())
        descricao << QStringLiteral("Secretaria: ") + gNomeSetor;
    descricao << QString::fromUtf8("Período: ") + busca.inicio.toString(QStringLiteral("dd/MM/yyyy"))
                     + QStringLiteral(" a ") + busca.fim.toString(QStringLiteral("dd/MM/yyyy"));
    if (m_escolha) {
        const int codigo = m_escolha->value().toInt();
        descricao << m_rotuloEscolha->text() + QStringLiteral(": ")
                         + m_escolha->lookupValue(QStringLiteral("NOME")).toString();
        switch (cfg.escolha) {
        case Escolha::Atividade: busca.atividade = codigo; break;
        case Escolha::Recurso: busca.recurso = codigo; break;
        case Escolha::Fornecedor: busca.fornecedor = codigo; break;
        // A group becomes the list of its activities. The activity list is reopened with the
        // group's code and its codes are collected. A group without activities gives an empty
        // list.
        case Escolha::Grupo: {
            ClientDataSet *ativ = lista(QStringLiteral("tb_atividade"));
            ativ->setParam(QStringLiteral("CODGrupo"), codigo);
            reabreLista(QStringLiteral("tb_atividade"));
            QVector<int> codigos;
            const int k = ativ->fieldIndex(QStringLiteral("CDATIVIDADE"));
            for (ativ->first(); !ativ->eof(); ativ->next())
                codigos.append(ativ->field(k)->value().toInt());
            busca.atividades = codigos;
            break;
        }
        case Escolha::Nenhuma: break;
        }
    }

    {
        // Holds the wait cursor only for the load, not for the chart and focus steps after it.
        CursorEspera espera;
        carregaNomes();
        m_fatos.carrega(*db(), busca, m_nomes, m_pivot->cube());
        // The search and its names are kept only after a successful load. mostraLancamentos reuses
        // them, so a cell's entries are queried with the same period, filters and names that
        // filled the cube.
        m_busca = busca;
        m_buscou = true;
        m_descricao = descricao;
        m_pivot->refresh();
    }
    m_pivot->setChartVisible(false);
    garanteFoco();
}

// False before the first search and when the search found no facts. Excel, HTML and Imprimir then
// do nothing.
bool TFrmRelPanoramico::temDados() const { return m_buscou && m_pivot->cube().factCount() > 0; }

// The kind's title followed by the description parts, for example "Recurso/Mês - Secretaria: X -
// Período: a a b - Recurso: Y".
QString TFrmRelPanoramico::tituloCompleto() const
{
    return QString::fromUtf8(config(m_tipo).titulo) + QStringLiteral(" - ") + m_descricao.join(QStringLiteral(" - "));
}

// The hook receives only the caption and the suggestion, never the filter. A name typed without an
// extension takes the suggestion's, so "relatorio" becomes "relatorio.xlsx". Returns empty on
// cancel.
QString TFrmRelPanoramico::salvar(const QString &titulo, const QString &sugestao, const QString &filtro)
{
    QString arquivo = salvarHook() ? salvarHook()(titulo, sugestao)
                                   : QFileDialog::getSaveFileName(this, titulo, sugestao, filtro);
    garanteFoco();
    if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QLatin1Char('.') + QFileInfo(sugestao).suffix();
    return arquivo;
}

// With a hook set, the hook gets the URL and the system program is never tried.
void TFrmRelPanoramico::abre(const QString &arquivo)
{
    const QUrl url = QUrl::fromLocalFile(arquivo);
    if (abrirHook()) {
        abrirHook()(url);
        return;
    }
    if (!QDesktopServices::openUrl(url))
        Msg::warning(QString::fromUtf8("O arquivo foi gravado em %1, mas não há programa para abri-lo.")
                         .arg(QDir::toNativeSeparators(arquivo)));
}

// Saves the current view, not the raw facts, as .xlsx, then opens the file.
void TFrmRelPanoramico::SpeedButton1Click()
{
    if (!temDados())
        return;
    const QString arquivo = salvar(QString::fromUtf8("Gerar Relatório EXCEL"),
                                   QDir(pastaDocumentos()).filePath(QStringLiteral("Panoramico.xlsx")),
                                   QStringLiteral("Planilha do Excel (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    const PivotTable tabela = m_pivot->table();
    PivotExportOptions opcoes;
    opcoes.title = tituloCompleto();
    std::unique_ptr<QProgressDialog> progresso;
    // Only views above kLinhasComProgresso rows get the dialog: 3001 rows do, 3000 do not.
    if (tabela.rowCount() > kLinhasComProgresso) {
        progresso = std::make_unique<QProgressDialog>(QStringLiteral("Gerando a planilha..."),
                                                      QStringLiteral("Cancelar"), 0, tabela.rowCount(), this);
        progresso->setWindowTitle(QString::fromUtf8("Gerar Relatório EXCEL"));
        progresso->setWindowModality(Qt::WindowModal);
        // The dialog appears only when writing lasts more than 300 ms.
        progresso->setMinimumDuration(300);
        // The maximum is reset on every call, because the exporter reports its own total. The
        // callback returns whether to go on.
        opcoes.progress = [&progresso](int feito, int total) {
            progresso->setMaximum(total);
            progresso->setValue(feito);
            return !progresso->wasCanceled();
        };
    }
    std::optional<QString> erro;
    {
        CursorEspera espera;
        erro = exportPivotToXlsx(tabela, arquivo, opcoes);
    }
    // Read before reset destroys the dialog. A cancelled export comes back as an error, which is
    // not shown.
    const bool cancelado = progresso && progresso->wasCanceled();
    progresso.reset();
    garanteFoco();
    if (erro) {
        if (!cancelado)
            Msg::error(*erro);
        return;
    }
    abre(arquivo);
}

// Writes the view and its chart as an HTML page, then opens it.
void TFrmRelPanoramico::SpeedButton2Click()
{
    if (!temDados())
        return;
    const PivotTable tabela = m_pivot->table();
    QSize tamanho = PivotChart::naturalSize(m_pivot->chartData());
    // The height is capped at kAlturaMaximaGrafico and the width is kept: a natural 1200×9000
    // becomes 1200×4000.
    tamanho.setHeight(std::min(tamanho.height(), kAlturaMaximaGrafico));
    const QImage grafico = m_pivot->chartImage(tamanho);
    PivotExportOptions opcoes;
    opcoes.title = tituloCompleto();
    const QString nome = QStringLiteral("PivotGridExport.html");
    // The folder set by setPastaPrograma, or the executable's folder when none was set.
    const QString pasta = pastaPrograma().isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma();
    QString arquivo = QDir(pasta).filePath(nome);
    std::optional<QString> erro;
    // Writes there only when the folder exists and is writable. Otherwise erro stays empty and the
    // check below sends the page to the save dialog.
    if (QFileInfo(pasta).isDir() && QFileInfo(pasta).isWritable())
        erro = exportPivotToHtml(tabela, grafico, arquivo, opcoes);
    // Also taken when the first write fails; the second attempt's result replaces the first error.
    // Cancelling the dialog ends silently.
    if (!QFileInfo(pasta).isWritable() || erro) {
        // Installed where the user may not write: the page goes where the user says.
        arquivo = salvar(QString::fromUtf8("Gera Relatório HTML"), QDir(pastaDocumentos()).filePath(nome),
                         QStringLiteral("Página HTML (*.html *.htm)"));
        if (arquivo.isEmpty())
            return;
        erro = exportPivotToHtml(tabela, grafico, arquivo, opcoes);
    }
    if (erro) {
        Msg::error(*erro);
        return;
    }
    abre(arquivo);
}

// Title of the kind, the company name as a subtitle when the shell exists and names one, then the
// search description joined by three spaces.
TablePrintOptions TFrmRelPanoramico::opcoesImpressao(const ReportShape &forma) const
{
    TablePrintOptions opcoes;
    opcoes.title = QString::fromUtf8(config(m_tipo).titulo);
    if (Shell::instance() && !Shell::instance()->nomeEmpresa().isEmpty())
        opcoes.subtitle << Shell::instance()->nomeEmpresa();
    opcoes.subtitle << m_descricao.join(QStringLiteral("   "));
    opcoes.landscape = forma.landscape;
    opcoes.fitToWidth = forma.fitToWidth;
    return opcoes;
}

ReportShape TFrmRelPanoramico::formaInicial() const { return formaPara(pivotPrintTable(m_pivot->table())); }

// Standing when the table fits the width, lying when not; a table a little too wide even
// lying is shrunk to fit rather than leaving a column or two for pages of their own.
ReportShape TFrmRelPanoramico::formaPara(const PrintTable &tabela) const
{
    // The natural width is measured once, with the default shape's options.
    const TablePrintOptions retrato = opcoesImpressao({});
    const double largura = TablePrintout(tabela, retrato).naturalWidthMm();
    ReportShape forma;
    forma.landscape = largura > TablePrintout::contentWidthMm(retrato);
    const double deitada = TablePrintout::contentWidthMm(opcoesImpressao({true, false}));
    forma.fitToWidth = largura > deitada && deitada / largura >= kMenorReducao;
    return forma;
}

// agora is passed in, so tests can lay out a printout with a fixed time.
ReportDocument TFrmRelPanoramico::impressao(const ReportShape &forma, const QDateTime &agora) const
{
    return TablePrintout(pivotPrintTable(m_pivot->table()), opcoesImpressao(forma)).layout(agora);
}

void TFrmRelPanoramico::SpeedButton3Click()
{
    if (!temDados())
        return;
    const PrintTable tabela = pivotPrintTable(m_pivot->table());
    const ReportShape forma = formaPara(tabela);
    // A view of thousands of lines makes a printout of thousands of pages: ask first.
    const int paginas = TablePrintout(tabela, opcoesImpressao(forma)).pageCount();
    // Up to 200 pages go straight to the preview; more need confirmation, and refusing returns
    // focus to the screen.
    if (paginas > kPaginasSemPerguntar
        && !Msg::confirm(QString::fromUtf8("A impressão terá %1 páginas.\rDeseja continuar?").arg(paginas))) {
        garanteFoco();
        return;
    }
    // Taken once, so every layout the preview makes shows the same time.
    const QDateTime agora = QDateTime::currentDateTime();
    ReportPreviewDialog::preview(
        [this, &tabela, agora](const ReportShape &f) {
            return TablePrintout(tabela, opcoesImpressao(f)).layout(agora);
        },
        forma, this);
    garanteFoco();
}

// Builds the heading from the cell's members as "caption: member", using the raw name for a
// dimension the cube does not know. The grand total cell has no members and is titled "Total
// geral".
void TFrmRelPanoramico::mostraLancamentos(const PivotCellRef &celula)
{
    if (!m_buscou)
        return;
    const PivotCube &cube = m_pivot->cube();
    QStringList partes;
    for (const PivotMemberRef &m : celula.members) {
        const int d = cube.dimensionIndex(m.dimension);
        partes << (d >= 0 ? cube.dimension(d).caption : m.dimension) + QStringLiteral(": ") + m.member;
    }
    if (partes.isEmpty())
        partes << QStringLiteral("Total geral");
    QVector<LancamentoPanoramico> lancamentos;
    {
        CursorEspera espera;
        // Queries with the last search and its names, not the current state of the inputs.
        lancamentos = m_fatos.lancamentos(*db(), m_busca, m_nomes, cube, celula);
    }
    TFrmRelPanoramicoLancamentos::mostra(partes.join(QStringLiteral("   ")), std::move(lancamentos), this);
    garanteFoco();
}
