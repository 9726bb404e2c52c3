/*
 * Moves the entries (LANCAMENTO rows) of the current secretariat from one supplier, activity,
 * resource or beneficiary to another, and deletes the origin once no entry names it. Each of the
 * four tabs is built by montaAba from one Definicao in definicoes(), with the same index as
 * m_partes and the Aba enum, and owns an origin list, a destination list and an entry list. Flat
 * checkable buttons above the hidden tab bar switch tabs through mostraAba, as do Ctrl+Tab and
 * Ctrl+PageUp/PageDown. TransferirClick rewrites the code of every entry it reads and writes them
 * in one batch. m_transferindo blocks a second transfer, deletion and closing until that write
 * ends.
 */
#include "master/UCadFornecedorTroca.h"

#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Everything that sets one kind's tab apart from the others.
struct Definicao
{
    QString aba;        // tab caption and the caption above the tabs
    // Table holding the kind's rows; it is also part of the object names of the tab and its
    // caption button.
    QString tabela;
    QString codigo;     // the code column, in the kind's table and in LANCAMENTO
    QString parametro;  // the entry list's parameter for the origin's code
    QString origem, destino, lancamentos; // list names
    // Text of the tab's bold header label.
    QString titulo;
    // Group box titles over the origin and destination grids.
    QString escolhaOrigem, escolhaDestino;
    QString coluna;     // the grids' title
    // Form labels in front of the origin and destination names.
    QString rotuloOrigem, rotuloDestino;
    QString meio, juncao; // of the transfer question
    // vazio is the error shown when the origin list is empty on delete, existem the warning when
    // entries still name the origin, and perguntaDeletar the start of the delete question,
    // followed by the origin's name.
    QString vazio, existem, perguntaDeletar;
    // Tooltips of the transfer and delete buttons.
    QString dicaTransferir, dicaExcluir;
};

// One definition per tab, in Aba order. The array is a function-local static, built on the first
// call and shared afterwards.
const std::array<Definicao, TFrmCadFornecedorTroca::kAbas> &definicoes()
{
    static const std::array<Definicao, TFrmCadFornecedorTroca::kAbas> defs = {{
        {QStringLiteral("Fornecedores"), QStringLiteral("FORNECEDOR"), QStringLiteral("CDFORNECEDOR"),
         QStringLiteral("cdfornecedor"), QStringLiteral("Tb_fornecedorORIG"), QStringLiteral("Tb_fornecedorDEST"),
         QStringLiteral("Tb_lancamento"), QStringLiteral("Troca de Fornecedores"),
         QStringLiteral("ESCOLHA O FORNECEDOR DE ORIGEM"), QStringLiteral("ESCOLHA O FORNECEDOR DE DESTINO"),
         QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR ORIGEM"), QStringLiteral("FORNECEDOR DESTINO"),
         QStringLiteral(" lançamentos do fornecedor [ "), QStringLiteral(" ] para o fornecedor [ "),
         QStringLiteral("O Banco de Dados está vazio!"), QStringLiteral("Exisitem lançamentos com este Fornecedor!"),
         QStringLiteral("Deseja realmente deletar o fornecedor "),
         QStringLiteral("Transfere lançamentos entre os fornecedores"), QStringLiteral("Exclui fornecedor de Origem")},
        {QStringLiteral("Atividades"), QStringLiteral("ATIVIDADE"), QStringLiteral("CDATIVIDADE"),
         QStringLiteral("CDATIVIDADE"), QStringLiteral("Tb_AtividadeORIG"), QStringLiteral("Tb_AtividadeDEST"),
         QStringLiteral("Tb_lancamentoAtiv"), QStringLiteral("Troca de Atividades"),
         QStringLiteral("ESCOLHA A ATIVIDADE DE ORIGEM"), QStringLiteral("ESCOLHA A ATIVIDADE DE DESTINO"),
         QStringLiteral("ATIVIDADE"), QStringLiteral("ATIVIDADE ORIGEM"), QStringLiteral("ATIVIDADE DESTINO"),
         QStringLiteral(" lançamentos da atividade [ "), QStringLiteral(" ] para a atividade [ "),
         QStringLiteral("O Banco de Dados está vazio !!!"), QStringLiteral("Exisitem lançamentos com esta Atividade!"),
         QStringLiteral("Deseja realmente deletar a atividade "),
         QStringLiteral("Transfere lançamentos entre as Atividades"), QStringLiteral("Exclui Atividade de Origem")},
        {QStringLiteral("Recursos"), QStringLiteral("RECURSO"), QStringLiteral("CDRECURSO"),
         QStringLiteral("CDRECURSO"), QStringLiteral("Tb_RecursoORIG"), QStringLiteral("Tb_RecursoDEST"),
         QStringLiteral("Tb_lancamentoRecurso"), QStringLiteral("Troca de Recursos"),
         QStringLiteral("ESCOLHA O RECURSO DE ORIGEM"), QStringLiteral("ESCOLHA O RECURSO DE DESTINO"),
         QStringLiteral("RECURSO"), QStringLiteral("RECURSO ORIGEM"), QStringLiteral("RECURSO DESTINO"),
         QStringLiteral(" lançamentos do recurso [ "), QStringLiteral(" ] para o recurso [ "),
         QStringLiteral("O Banco de Dados está vazio !!!"), QStringLiteral("Exisitem lançamentos com este Recurso!"),
         QStringLiteral("Deseja realmente deletar o recurso "),
         QStringLiteral("Transfere lançamentos entre os Recursos"), QStringLiteral("Exclui Recurso de Origem")},
        {QStringLiteral("Beneficiários"), QStringLiteral("BENEFICIARIO"), QStringLiteral("CDBENEFICIARIO"),
         QStringLiteral("CDBENEFICIARIO"), QStringLiteral("Tb_BenefORIG"), QStringLiteral("Tb_BenefDEST"),
         QStringLiteral("Tb_lancamentoBenef"), QStringLiteral("Troca de Beneficiários"),
         QStringLiteral("ESCOLHA O BENEFICIÁRIO DE ORIGEM"), QStringLiteral("ESCOLHA O BENEFICIÁRIO DE DESTINO"),
         QStringLiteral("BENEFICIÁRIO"), QStringLiteral("BENEFICIÁRIO ORIGEM"), QStringLiteral("BENEFICIÁRIO DESTINO"),
         QStringLiteral(" lançamentos do Beneficiário [ "), QStringLiteral(" ] para o Beneficiário [ "),
         QStringLiteral("O Banco de Dados está vazio !!!"), QStringLiteral("Exisitem lançamentos com este Beneficiário!"),
         QStringLiteral("Deseja realmente deletar o beneficiário "),
         QStringLiteral("Transfere lançamentos entre os Beneficiarios"), QStringLiteral("Exclui Benficiario de Origem")},
    }};
    return defs;
}

// Rows moved between two looks at the window: often enough for the bar to move, rarely
// enough not to slow the move down.
constexpr int kPassoEventos = 256;

// The current row's NOME, or an empty string when the list has no rows, so the questions can
// always be built.
QString nomeAtual(const ClientDataSet &ds)
{
    return ds.isEmpty() ? QString() : ds.value(QStringLiteral("NOME")).toString();
}

} // namespace

TFrmCadFornecedorTroca::TFrmCadFornecedorTroca(Db *db, QWidget *parent)
    : TFrmTela(QStringLiteral("TFrmCadFornecedorTroca"), QStringLiteral("Troca de Fornecedores"), db, parent)
{
    auto *root = new QVBoxLayout(this);
    auto *textos = new QHBoxLayout;
    root->addLayout(textos);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The captions above switch the tabs.
    m_pages->tabBar()->hide();
    root->addWidget(m_pages, 1);

    // Each kind gets its caption button, its origin and destination lists and its tab. Both lists
    // must exist before montaAba, because the grids and name labels bind to them.
    for (int i = 0; i < kAbas; ++i) {
        const Definicao &def = definicoes()[size_t(i)];
        Parte &p = m_partes[size_t(i)];
        p.texto = new QPushButton(def.aba, this);
        p.texto->setObjectName(QStringLiteral("txt") + def.tabela);
        p.texto->setFlat(true);
        p.texto->setCheckable(true);
        p.texto->setFocusPolicy(Qt::NoFocus);
        // i is captured by value, so each caption button shows its own tab.
        connect(p.texto, &QPushButton::clicked, this, [this, i] { mostraAba(i); });
        textos->addWidget(p.texto);

        // Only code, secretariat and name are read. For the second tab this gives SELECT
        // CDATIVIDADE, CDSETOR, NOME FROM ATIVIDADE.
        const QString lista = QStringLiteral("SELECT %1, CDSETOR, NOME\r\nFROM %2\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME")
                                  .arg(def.codigo, def.tabela);
        p.origem = addLista(def.origem, lista);
        p.destino = addLista(def.destino, lista);
        montaAba(i);
    }
    textos->addStretch(1);
    // Runs once the origin and destination lists of all four kinds exist, and before any entry
    // list is added.
    abreListas();
    // Read only when a button asks, with the origin's code.
    for (int i = 0; i < kAbas; ++i) {
        const Definicao &def = definicoes()[size_t(i)];
        // For suppliers the filter becomes WHERE CDFORNECEDOR = :cdfornecedor AND CDSETOR =
        // :CODSETOR. The parameter name comes from the definition, which is why leLancamentos sets
        // it by def.parametro.
        m_partes[size_t(i)].lancamentos = addLista(
            def.lancamentos,
            QStringLiteral("SELECT CDLANCAMENTO, CDSETOR, %1\r\nFROM LANCAMENTO\r\nWHERE %1 = :%2 AND CDSETOR = :CODSETOR")
                .arg(def.codigo, def.parametro));
    }
    // Starts on the supplier tab, which also checks that tab's caption button.
    mostraAba(Fornecedores);
}

void TFrmCadFornecedorTroca::montaAba(int aba)
{
    const Definicao &def = definicoes()[size_t(aba)];
    Parte &p = m_partes[size_t(aba)];
    // The page has no parent until addTab at the end reparents it into m_pages.
    p.aba = new QWidget;
    p.aba->setObjectName(QStringLiteral("TabSheet_") + def.tabela);
    auto *l = new QVBoxLayout(p.aba);

    p.titulo = new QLabel(def.titulo, p.aba);
    p.titulo->setObjectName(QStringLiteral("Panel_titulo"));
    p.titulo->setAlignment(Qt::AlignCenter);
    p.titulo->setFrameShape(QFrame::StyledPanel);
    QFont fonte = p.titulo->font();
    fonte.setBold(true);
    // The title is 1.4 times the default font size and at least two text lines high.
    fonte.setPointSizeF(fonte.pointSizeF() * 1.4);
    p.titulo->setFont(fonte);
    p.titulo->setMinimumHeight(p.titulo->fontMetrics().height() * 2);
    l->addWidget(p.titulo);

    // A single grid column over NOME, titled with the kind's coluna, shared by the origin and
    // destination grids.
    const QStringList colunas{QStringLiteral("NOME\t37\t") + def.coluna + QStringLiteral("\tF")};
    // Builds one group box with a search field above a grid on ds. busca and grid are reference
    // outputs, so the matching Parte members are filled.
    const auto area = [&](const QString &titulo, const QString &sufixo, ClientDataSet *ds, QLineEdit *&busca,
                          DbGrid *&grid) {
        auto *box = new QGroupBox(titulo, p.aba);
        box->setObjectName(QStringLiteral("Panel") + sufixo);
        auto *bl = new QVBoxLayout(box);
        busca = new UpperLineEdit(box);
        busca->setObjectName(QStringLiteral("Edit_busca") + sufixo);
        bl->addWidget(busca);
        grid = new DbGrid(box);
        grid->setObjectName(QStringLiteral("Grid") + sufixo);
        grid->setDataSet(ds);
        grid->setColumnList(colunas);
        grid->horizontalHeader()->setSectionsClickable(false);
        bl->addWidget(grid, 1);
        // textEdited fires only on user edits, so text set from code does not move the list. Each
        // keystroke calls buscaNome on the grid's own list.
        connect(busca, &QLineEdit::textEdited, this, [busca, ds] { buscaNome(*ds, busca->text()); });
        return box;
    };
    auto *areas = new QHBoxLayout;
    areas->addWidget(area(def.escolhaOrigem, QStringLiteral("ORIG"), p.origem, p.buscaOrigem, p.gridOrigem), 1);
    areas->addWidget(area(def.escolhaDestino, QStringLiteral("DEST"), p.destino, p.buscaDestino, p.gridDestino), 1);
    l->addLayout(areas, 1);

    // Read-only name of the current row of ds, at least about 52 average characters wide.
    const auto nome = [&](const QString &sufixo, ClientDataSet *ds) {
        auto *t = new DbText(p.aba);
        t->setObjectName(QStringLiteral("edit_nome") + sufixo);
        t->bind(ds, QStringLiteral("NOME"));
        t->setFrameShape(QFrame::StyledPanel);
        t->setMinimumWidth(t->fontMetrics().averageCharWidth() * 52);
        return t;
    };
    auto *nomes = new QFormLayout;
    nomes->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    p.nomeOrigem = nome(QStringLiteral("ORIG"), p.origem);
    p.nomeDestino = nome(QStringLiteral("DEST"), p.destino);
    nomes->addRow(def.rotuloOrigem, p.nomeOrigem);
    nomes->addRow(def.rotuloDestino, p.nomeDestino);
    l->addLayout(nomes);

    const auto botao = [&](const QString &nomeObjeto, const QString &caption, const QString &dica) {
        auto *b = new QPushButton(caption, p.aba);
        b->setObjectName(nomeObjeto);
        b->setToolTip(dica);
        b->setAutoDefault(false);
        return b;
    };
    p.transferir = botao(QStringLiteral("BtnTransferir"), QStringLiteral("&Transferir Lançamentos"), def.dicaTransferir);
    p.excluir = botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir Origem"), def.dicaExcluir);
    p.sair = botao(QStringLiteral("BtnSair"), QStringLiteral("&Sair"), QStringLiteral("Fecha esta janela "));
    // aba is captured by value, so each tab's buttons act on their own Parte and Definicao.
    connect(p.transferir, &QPushButton::clicked, this, [this, aba] { TransferirClick(aba); });
    connect(p.excluir, &QPushButton::clicked, this, [this, aba] { ExcluirClick(aba); });
    connect(p.sair, &QPushButton::clicked, this, &TFrmCadFornecedorTroca::SairClick);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(p.transferir);
    botoes->addWidget(p.excluir);
    botoes->addStretch(1);
    botoes->addWidget(p.sair);
    l->addLayout(botoes);

    // Hidden until a transfer runs.
    p.progresso = new QProgressBar(p.aba);
    p.progresso->setObjectName(QStringLiteral("ProgressBar"));
    p.progresso->hide();
    l->addWidget(p.progresso);

    // Tabs are added in loop order, so a tab's index equals its Aba value and its index into
    // definicoes() and m_partes.
    m_pages->addTab(p.aba, def.aba);
}

int TFrmCadFornecedorTroca::abaAtual() const { return m_pages->currentIndex(); }

void TFrmCadFornecedorTroca::mostraAba(int aba)
{
    m_pages->setCurrentIndex(aba);
    // Only the shown tab's caption button stays checked.
    for (int i = 0; i < kAbas; ++i)
        m_partes[size_t(i)].texto->setChecked(i == aba);
    // Focus is moved only when the window is visible; garanteFoco is called either way.
    if (isVisible())
        m_partes[size_t(aba)].buscaOrigem->setFocus(Qt::OtherFocusReason);
    garanteFoco();
}

// The current tab's origin search field.
QWidget *TFrmCadFornecedorTroca::focoPadrao() const { return m_partes[size_t(abaAtual())].buscaOrigem; }

bool TFrmCadFornecedorTroca::FormKeyDown(QKeyEvent *ke)
{
    // The tabs from the keyboard, as on the maintenance screens.
    if (!(ke->modifiers() & Qt::ControlModifier))
        return false;
    // Forward and back wrap around. From tab 3, forward gives (3+1)%4 = 0; from tab 0, back gives
    // (0+4-1)%4 = 3. Adding kAbas keeps the left operand from going negative.
    const int aba = abaAtual();
    switch (ke->key()) {
    case Qt::Key_Tab:
    case Qt::Key_PageDown: mostraAba((aba + 1) % kAbas); return true;
    case Qt::Key_Backtab:
    case Qt::Key_PageUp: mostraAba((aba + kAbas - 1) % kAbas); return true;
    // False for any other key and for any key without Ctrl.
    default: return false;
    }
}

bool TFrmCadFornecedorTroca::buscaNome(ClientDataSet &ds, const QString &texto)
{
    if (ds.isEmpty())
        return false;
    // Empty text, such as a cleared field, returns to the first row and counts as found.
    if (texto.isEmpty()) {
        ds.first();
        return true;
    }
    // Matches names that start with the text, ignoring case: "sil" finds a row named SILVA.
    return ds.locate(QStringLiteral("NOME"), texto, ClientDataSet::CaseInsensitive | ClientDataSet::PartialKey);
}

ClientDataSet &TFrmCadFornecedorTroca::leLancamentos(int aba)
{
    const Definicao &def = definicoes()[size_t(aba)];
    const Parte &p = m_partes[size_t(aba)];
    // When the origin list is empty the parameter is null. Comparing with null matches no row, so
    // the returned list is empty.
    p.lancamentos->setParam(def.parametro, p.origem->isEmpty() ? QVariant() : p.origem->value(def.codigo));
    // The entries are read again on every call, so each check and count reflects the database at
    // the time of the click.
    reabreLista(def.lancamentos);
    return *p.lancamentos;
}

void TFrmCadFornecedorTroca::TransferirClick(int aba)
{
    // Ignored while another transfer is still writing.
    if (m_transferindo)
        return;
    const Definicao &def = definicoes()[size_t(aba)];
    Parte &p = m_partes[size_t(aba)];
    ClientDataSet &lanc = leLancamentos(aba);
    // Entries are read before the destination is checked, so an origin without entries reports
    // that nothing is to be transferred, even when no destination exists.
    if (lanc.isEmpty()) {
        Msg::show(Msg::Kind::Information, QStringLiteral("Não existem lançamentos a serem transferidos!"), Msg::Yes);
        return;
    }
    // No destination row: nothing is asked or changed.
    if (p.destino->isEmpty())
        return;
    // With 120 entries the question names 120, the bar's range is 0..123, and the bar ends at 123
    // before it hides.
    const int total = lanc.recordCount();
    if (!Msg::confirm(QStringLiteral("Deseja realmente transferir ") + QString::number(total) + def.meio
                      + nomeAtual(*p.origem) + def.juncao + nomeAtual(*p.destino) + QStringLiteral(" ]?")))
        return;

    const QVariant destino = p.destino->value(def.codigo);
    // m_transferindo stays true until this function returns, even through an exception, because
    // the rollback restores it.
    QScopedValueRollback ocupado(m_transferindo, true);
    p.progresso->setRange(0, total + 3);
    p.progresso->setValue(0);
    p.progresso->show();
    // Changing the copy takes no time; the bar follows the entries as they are written,
    // the long part, and the window keeps painting meanwhile. What the user types waits
    // until the move is over.
    for (int r = 0; r < total; ++r) {
        lanc.setRecNo(r);
        lanc.edit();
        lanc.setValue(def.codigo, destino);
        lanc.post();
    }
    QProgressBar *barra = p.progresso;
    // The callback receives the count of rows written so far and shows it on the bar. Every
    // kPassoEventos rows, pending non-input events such as painting are processed.
    lanc.onApplyProgress = [barra](int feitos, int) {
        barra->setValue(feitos);
        if (feitos % kPassoEventos == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // All entries or none: a refusal leaves every one on its origin.
    const bool gravou = Biblioteca::aplicaAtualizacoesJuntas(*db(), {&lanc});
    // Cleared right after the write, so a later apply on this list never calls the lambda that
    // holds this tab's bar.
    lanc.onApplyProgress = nullptr;
    // On refusal the edits are undone in memory too, so the list again shows every entry with its
    // origin's code.
    if (!gravou)
        lanc.cancelUpdates();
    p.progresso->setValue(total + 3);
    p.progresso->hide();
}

void TFrmCadFornecedorTroca::ExcluirClick(int aba)
{
    if (m_transferindo)
        return;
    const Definicao &def = definicoes()[size_t(aba)];
    Parte &p = m_partes[size_t(aba)];
    if (p.origem->isEmpty()) {
        Msg::error(def.vazio);
        return;
    }
    // The entries are read afresh. Any entry of this secretariat that names the origin blocks the
    // deletion.
    if (!leLancamentos(aba).isEmpty()) {
        Msg::warning(def.existem);
        return;
    }
    if (!Msg::confirm(def.perguntaDeletar + nomeAtual(*p.origem) + QStringLiteral("?")))
        return;
    // Both codes are saved before the delete, so each list can be put back on its row afterwards.
    const QVariant origem = p.origem->value(def.codigo);
    // Null when the destination list is empty; in that case the locate below is skipped.
    const QVariant destino = p.destino->isEmpty() ? QVariant() : p.destino->value(def.codigo);
    p.origem->deleteRecord();
    // Refused (requisitions, credits or another secretariat's entries still name it): the
    // origin is back in its list; stay on it.
    if (!Biblioteca::aplicaAtualizacoes(*p.origem))
        p.origem->locate(def.codigo, origem);
    // The destination list reads the same table as the origin, so it is reread after the delete.
    // The saved code puts it back on the row it showed.
    reabreLista(def.destino);
    if (destino.isValid() && !destino.isNull())
        p.destino->locate(def.codigo, destino);
    garanteFoco();
}

void TFrmCadFornecedorTroca::closeEvent(QCloseEvent *event)
{
    // Not while entries are being moved: the lists go with the window.
    if (m_transferindo) {
        event->ignore();
        return;
    }
    TFrmTela::closeEvent(event);
}
