/*
 * Implements the two-tab maintenance screen that the cadastro screens build on. The Consulta tab
 * holds the searchable grid, and the Cadastro tab holds the fields and the navigator. Both tabs
 * work on one dataset, which the screen either owns or borrows. Tab changes go through the text
 * buttons and PageControlChanging, so leaving Cadastro while editing asks first and then cancels.
 * The action handlers share one sequence: change the dataset state, enable or disable the data
 * panel, set the navigator state, show a tab, call aposAcao and restore the focus, with
 * novoRegistro, podeGravar, podeDeletar, grava and cancela called at fixed points.
 */
#include "data/UCadastro.h"

#include "data/CadastroRapido.h"
#include "data/MenuContexto.h"
#include "data/PainelConsulta.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/Db.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The text holds accented characters, so it is converted with fromUtf8 at its one use in
// PageControlChanging.
const char *const kPerguntaCancelar =
    "Os dados estão sendo alterados no momento !\rDeseja realmente cancelar as alterações feitas ?";

// The tab texts are flat, checkable buttons that never take the focus. showTab keeps exactly one
// of them checked.
QPushButton *tabText(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    return b;
}

} // namespace

// This is the same storage the panel uses, so this screen and its panel's title click share one
// remembered column.
QString &TFrmCadastro::campoBusca(const QString &screenClass)
{
    return TPainelConsulta::campoBusca(screenClass);
}

TFrmCadastro::TFrmCadastro(CadastroConfig config, Db *db, QWidget *parent)
    : TFrmTela(config.screenClass, config.caption, db, parent), m_config(std::move(config))
{
    // A borrowed dataset is used as it is: no command text or update table is set on it.
    // FormCreate also leaves its CODSETOR parameter alone.
    if (m_config.dataSetExterno) {
        m_ds = m_config.dataSetExterno;
        m_externo = m_ds;
    } else {
        // An owned dataset gets its name, connection, SQL and, if given, its update table. The
        // unique_ptr keeps it alive as long as the screen.
        m_proprio = std::make_unique<ClientDataSet>();
        m_ds = m_proprio.get();
        m_ds->setObjectName(m_config.dataSetName);
        m_ds->setDb(this->db());
        m_ds->setCommandText(m_config.sql);
        if (!m_config.updateTable.isEmpty())
            m_ds->setUpdateTable(m_config.updateTable);
    }
    // buildUi needs m_ds already set, because it connects afterScroll to it.
    buildUi();
}

TFrmCadastro::~TFrmCadastro()
{
    // Widgets bound to the dataset go first.
    delete m_pages;
    // Cleared so that nothing later in destruction reaches the deleted tab widget.
    m_pages = nullptr;
    // A borrowed dataset outlives the screen: it must not stay half edited.
    if (m_externo && m_externo->isEditing())
        m_externo->cancel();
}

DbGrid *TFrmCadastro::grid() const { return m_consulta->grid(); }

QLabel *TFrmCadastro::painelConsulta() const { return m_consulta->caption(); }

QPushButton *TFrmCadastro::button(const QString &name) const
{
    if (QPushButton *b = m_nav->button(name))
        return b;
    return m_extraButtons.value(name);
}

MenuContexto *TFrmCadastro::menuGrid()
{
    // Created on first use as a child of the grid, so it is destroyed with the grid. A screen that
    // never asks gets no custom context menu.
    if (!m_menuGrid)
        m_menuGrid = new MenuContexto(grid());
    return m_menuGrid;
}

// Adds Consulta and then Cadastro first, so page indexes 0 and 1 are what showTab receives as
// Consulta and Cadastro. Pages added by addAba come after these two.
void TFrmCadastro::buildUi()
{
    auto *root = new QVBoxLayout(this);

    // The tabs are switched through the two texts, so that leaving Cadastro can be refused.
    auto *tabTexts = new QHBoxLayout;
    m_tabTexts = tabTexts;
    m_txtConsulta = tabText(QStringLiteral("txtConsulta"), m_config.txtConsulta, this);
    m_txtCadastro = tabText(QStringLiteral("txtCadastro"), m_config.txtCadastro, this);
    m_txtConsulta->setChecked(true);
    connect(m_txtConsulta, &QPushButton::clicked, this, &TFrmCadastro::txtConsultaClick);
    connect(m_txtCadastro, &QPushButton::clicked, this, &TFrmCadastro::txtCadastroClick);
    tabTexts->addWidget(m_txtConsulta);
    tabTexts->addWidget(m_txtCadastro);
    tabTexts->addStretch();
    // Holds the text buttons in page order. showTab checks the one whose position equals the page
    // index, so this vector and m_pages must stay in step.
    m_txtAbas = {m_txtConsulta, m_txtCadastro};
    root->addLayout(tabTexts);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The real tab bar is hidden, so the page cannot change without PageControlChanging being
    // asked.
    m_pages->tabBar()->hide();
    root->addWidget(m_pages, 1);

    // Consulta.
    auto *consultaTab = new QWidget;
    consultaTab->setObjectName(QStringLiteral("TabSheet_Consulta"));
    auto *cl = new QVBoxLayout(consultaTab);
    m_consulta = new TPainelConsulta(m_config.screenClass, consultaTab);
    cl->addWidget(m_consulta);
    // The optional Inserir and Sair buttons on Consulta go into m_extraButtons, where button()
    // finds them as Adicionar and Abandonar. The F4 key only looks at the navigator's Inserir.
    if (m_config.consultaBotoes) {
        auto *adicionar = new QPushButton(QStringLiteral("&Inserir"), consultaTab);
        adicionar->setObjectName(QStringLiteral("Adicionar"));
        adicionar->setToolTip(QStringLiteral("Pemite inserir um novo registro"));
        adicionar->setFocusPolicy(Qt::NoFocus);
        auto *abandonar = new QPushButton(QStringLiteral("&Sair"), consultaTab);
        abandonar->setObjectName(QStringLiteral("Abandonar"));
        abandonar->setToolTip(QStringLiteral("Fecha esta janela de cadastro"));
        abandonar->setFocusPolicy(Qt::NoFocus);
        connect(adicionar, &QPushButton::clicked, this, &TFrmCadastro::AdicionarClick);
        connect(abandonar, &QPushButton::clicked, this, &TFrmCadastro::AbandonarClick);
        m_extraButtons.insert(QStringLiteral("Adicionar"), adicionar);
        m_extraButtons.insert(QStringLiteral("Abandonar"), abandonar);
        m_consulta->topo()->addWidget(adicionar);
        m_consulta->topo()->addWidget(abandonar);
    }
    m_pages->addTab(consultaTab, m_config.tabConsulta);
    connect(grid(), &DbGrid::rowDoubleClicked, this, &TFrmCadastro::GridDblClick);

    // Cadastro.
    auto *cadastroTab = new QWidget;
    cadastroTab->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    auto *ml = new QVBoxLayout(cadastroTab);
    // A title makes the data panel a group box. Either way, it is the widget that habilita enables
    // and disables as a whole.
    m_painelDados = m_config.painelDadosTitulo.isEmpty()
                        ? new QWidget(cadastroTab)
                        : new QGroupBox(m_config.painelDadosTitulo, cadastroTab);
    m_painelDados->setObjectName(QStringLiteral("Painel_Dados"));
    m_form = new QFormLayout(m_painelDados);
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    if (m_config.rotulosAcima)
        m_form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    ml->addWidget(m_painelDados);
    m_cadastroLayout = new QVBoxLayout;
    ml->addLayout(m_cadastroLayout);
    ml->addStretch(1);
    // The navigator gets only the buttons the config lists, and the loop below connects only the
    // ones that exist.
    m_nav = new TNavegador(m_config.navegador, cadastroTab);
    m_nav->setMovimentoProprio(m_config.movimentoNavegador);
    ml->addWidget(m_nav);
    m_pages->addTab(cadastroTab, m_config.tabCadastro);

    const std::pair<const char *, void (TFrmCadastro::*)()> handlers[] = {
        {"Inserir", &TFrmCadastro::AdicionarClick}, {"Alterar", &TFrmCadastro::AlterarClick},
        {"Deletar", &TFrmCadastro::DeletarClick},   {"Gravar", &TFrmCadastro::GravarClick},
        {"Cancelar", &TFrmCadastro::CancelarClick}, {"Primeiro", &TFrmCadastro::PrimeiroClick},
        {"Anterior", &TFrmCadastro::AnteriorClick}, {"Proximo", &TFrmCadastro::ProximoClick},
        {"Ultimo", &TFrmCadastro::UltimoClick},     {"Sair", &TFrmCadastro::SairClick},
    };
    for (const auto &[name, handler] : handlers)
        if (QPushButton *b = m_nav->button(QString::fromLatin1(name)))
            connect(b, &QPushButton::clicked, this, handler);

    // Keeps the move buttons in step with the cursor. dataSetAfterScroll ignores the signal until
    // FormCreate has run, and while editing.
    connect(m_ds, &ClientDataSet::afterScroll, this, &TFrmCadastro::dataSetAfterScroll);
    // Without pesquisa the titles cannot be clicked, and Ctrl+F is refused as well.
    if (!m_config.pesquisa)
        grid()->horizontalHeader()->setSectionsClickable(false);
}

void TFrmCadastro::addField(const QString &label, QWidget *editor, QGroupBox *frame)
{
    // A frame passed here must carry a QFormLayout, as frames from addFrame do. Null means the
    // main form.
    QFormLayout *form = frame ? qobject_cast<QFormLayout *>(frame->layout()) : m_form;
    form->addRow(label, editor);
}

int TFrmCadastro::addAba(const QString &name, const QString &caption, QWidget *page)
{
    const int index = m_pages->addTab(page, caption);
    QPushButton *txt = tabText(name, caption, this);
    // Inserting at the count of texts puts the new text after the existing ones and before the
    // stretch.
    m_tabTexts->insertWidget(int(m_txtAbas.size()), txt);
    m_txtAbas.push_back(txt);
    // The page index is captured by value, and the click goes through vaiParaAba, so leaving
    // Cadastro while editing still asks first.
    connect(txt, &QPushButton::clicked, this, [this, index] { vaiParaAba(index); });
    return index;
}

QGroupBox *TFrmCadastro::addFrame(const QString &title)
{
    auto *box = new QGroupBox(title, m_painelDados);
    // As wide as its fields, not across the whole window.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Frames copy the main form's wrap policy, so labels sit above the fields in frames too when
    // rotulosAcima is set.
    form->setRowWrapPolicy(m_form->rowWrapPolicy());
    m_form->addRow(box);
    return box;
}

QPushButton *TFrmCadastro::addNavButton(const QString &name, const QString &caption,
                                        const QString &hint)
{
    return m_nav->addButton(name, caption, hint);
}

DbDateEdit *TFrmCadastro::addConsultaData(const QString &label, const QString &name, const QDate &date)
{
    auto *l = new QLabel(label, m_consulta);
    auto *edit = new DbDateEdit(m_consulta);
    edit->setObjectName(name);
    edit->setDate(date);
    l->setBuddy(edit);
    // The label goes at the caption's index and the edit right after it, which pushes the caption
    // right. A second call lands after the first pair.
    const int at = m_consulta->topo()->indexOf(m_consulta->caption());
    m_consulta->topo()->insertWidget(at, l);
    m_consulta->topo()->insertWidget(at + 1, edit);
    return edit;
}

QPushButton *TFrmCadastro::addConsultaBotao(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, m_consulta);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    m_consulta->topo()->addWidget(b);
    m_extraButtons.insert(name, b);
    return b;
}

QLabel *TFrmCadastro::addConsultaTotal(const QString &caption, const QString &name)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(caption, m_consulta));
    auto *total = new QLabel(m_consulta);
    total->setObjectName(name);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    row->addWidget(total);
    m_consulta->rodape()->addLayout(row);
    return total;
}

// Binds the combo to a field of m_ds and looks it up in the list that lista() returns, showing
// NOME. Clearing is turned off in the combo itself, so the handler below clears the value only
// when the text was emptied. The width fits about 45 average characters.
DbLookupCombo *TFrmCadastro::addPicker(const QString &name, const QString &field,
                                       const QString &nomeLista, const QString &caption,
                                       const QStringList &columns)
{
    auto *p = new DbLookupCombo(m_painelDados);
    p->setObjectName(name);
    p->bind(m_ds, field);
    p->setLookup(lista(nomeLista), field, columns, QStringLiteral("NOME"));
    p->setDialogCaption(caption);
    p->setAllowClear(false);
    p->setMinimumWidth(p->fontMetrics().averageCharWidth() * 45);
    connect(p, &QLineEdit::editingFinished, this, [this, p] {
        // Clears only when there is a value and the dataset is editing, so leaving an empty picker
        // while browsing writes nothing.
        if (p->text().isEmpty() && m_ds->isEditing() && !p->value().isNull())
            p->clearValue();
    });
    return p;
}

// Puts the picker and a small button in one row. tipo is cast to CadastroRapido::Tipo, so it must
// be one of that enum's values. After the dialog closes, the named list is reopened so the new row
// can be picked, and the focus is restored.
QWidget *TFrmCadastro::comCadastroRapido(QWidget *picker, const QString &caption, int tipo,
                                         const QString &nomeLista)
{
    auto *box = new QWidget(picker->parentWidget());
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(picker);
    auto *b = new QPushButton(caption, box);
    b->setObjectName(QStringLiteral("Btn") + caption);
    b->setToolTip(QStringLiteral("Cadastrar novo (Insert)"));
    b->setFixedWidth(b->fontMetrics().averageCharWidth() * 4 + 12);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    l->addStretch(1);
    const auto run = [this, tipo, nomeLista] {
        CadastroRapido::executa(CadastroRapido::Tipo(tipo), this);
        reabreLista(nomeLista);
        garanteFoco();
    };
    connect(b, &QPushButton::clicked, this, run);
    // The key is the picker itself, not the row widget, because FormKeyDown looks up the focused
    // widget.
    m_cadastroRapido.insert(picker, run);
    return box;
}

// The order matters. The parameter is set before open, and the grid columns are set before the
// data arrives. The lists open before the main dataset. m_created is set before open, so any
// afterScroll from then on updates the navigator.
void TFrmCadastro::FormCreate()
{
    if (m_config.bySecretariat && m_proprio)
        m_ds->setParam(QStringLiteral("CODSETOR"), gCodSetor);
    m_consulta->setDataSet(m_ds, m_config.gridColumns);
    if (!m_config.colunasCheckBox.isEmpty()) {
        QVector<GridColumn> cols = parseGridColumns(m_config.gridColumns);
        for (GridColumn &c : cols) {
            // The match ignores case, and every other column is set to false.
            c.checkBox = m_config.colunasCheckBox.contains(c.field, Qt::CaseInsensitive);
            // A one-character flag column would cut its title short.
            if (c.checkBox)
                c.widthChars = std::max(c.widthChars, int(c.title.size()) + 4);
        }
        grid()->setColumns(cols);
    }
    abreListas();
    m_created = true;
    // A borrowed dataset may already be open, in which case it is not reopened.
    if (!m_ds->isOpen())
        m_ds->open();
    habilita(m_painelDados, false);
    // With abreNoCadastro the screen opens on the Cadastro tab, with the fields still disabled.
    showTab(m_config.abreNoCadastro ? Cadastro : Consulta);
}

bool TFrmCadastro::estaEditando() const { return m_ds->isEditing(); }

void TFrmCadastro::cancelaEdicao() { CancelarClick(); }

QWidget *TFrmCadastro::campoFoco() const
{
    // Falls back to m_editNome when no focus field is set. Both can be null.
    return m_campoFoco ? m_campoFoco : static_cast<QWidget *>(m_editNome);
}

QWidget *TFrmCadastro::focoPadrao() const
{
    if (estaEditando() && m_painelDados->isEnabled())
        return campoFoco();
    // Otherwise, on Consulta the grid takes the focus. In every other case this returns null.
    if (m_pages->currentIndex() == Consulta)
        return grid();
    return nullptr;
}

void TFrmCadastro::estadoEditando() { m_nav->setEditando(true); }

void TFrmCadastro::estadoNavegando()
{
    m_nav->setEditando(false);
    // The move buttons follow the cursor as after a scroll.
    m_nav->mover(*m_ds, QStringLiteral("Scroll"));
}

// Sets the page without asking PageControlChanging. Callers that may leave Cadastro while editing
// go through vaiParaAba or the text clicks instead.
void TFrmCadastro::showTab(int index)
{
    m_pages->setCurrentIndex(index);
    for (int i = 0; i < int(m_txtAbas.size()); ++i)
        m_txtAbas[size_t(i)]->setChecked(i == index);
    // The grid takes the focus only while the screen is visible and not editing.
    if (index == Consulta && !m_ds->isEditing() && isVisible())
        grid()->setFocus();
    abaMostrada(index);
    garanteFoco();
}

QVariant TFrmCadastro::novoCodigo()
{
    // A code procedure takes priority over maxSql.
    if (!m_config.codeProcedure.isEmpty())
        return db()->procedureCode(m_config.codeProcedure);
    const QVariant max = db()->scalar(m_config.maxSql);
    // The next code is MAX + 1, or 1 when the query gives nothing or NULL. For example, an empty
    // table starts at 1.
    return (max.isValid() && !max.isNull()) ? max.toLongLong() + 1 : 1;
}

void TFrmCadastro::AdicionarClick()
{
    const QVariant code = novoCodigo();
    qint64 maior = m_config.maiorCodigo;
    // With no configured ceiling, a SMALLINT code field caps at 32767. A next code of 32768 stops
    // the insert with a message before append.
    if (const Field *f = m_ds->findField(m_config.codeField); maior <= 0 && f && f->isSmallInt())
        maior = 32767;
    if (maior > 0 && code.toLongLong() > maior) {
        Msg::error(QStringLiteral("Não há mais códigos livres na tabela ") + m_ds->updateTable()
                   + QStringLiteral(" (o maior código possível é %1).").arg(maior));
        return;
    }
    // Records the key of the row shown before the append, so a cancel or a failed save can return
    // to it. It is null on an empty dataset, and voltaPara ignores a null key.
    m_chaveAntesInserir = m_ds->isEmpty() ? QVariant() : m_ds->value(m_config.codeField);
    m_ds->append();
    // The code and CDSETOR are set before novoRegistro runs, so its defaults can see them.
    m_ds->setValue(m_config.codeField, code);
    if (m_config.bySecretariat)
        m_ds->setValue(QStringLiteral("CDSETOR"), gCodSetor);
    novoRegistro();
    estadoEditando();
    habilita(m_painelDados, true);
    showTab(Cadastro);
    aposAcao();
    if (QWidget *f = campoFoco())
        f->setFocus();
}

void TFrmCadastro::AlterarClick()
{
    if (m_ds->isEmpty()) {
        Msg::error(QStringLiteral("Banco de dados vazio!"));
        return;
    }
    m_ds->edit();
    habilita(m_painelDados, true);
    estadoEditando();
    // Editing always happens on the Cadastro tab, also when F5 is pressed on Consulta.
    showTab(Cadastro);
    aposAcao();
    if (QWidget *f = campoFoco())
        f->setFocus();
}

void TFrmCadastro::DeletarClick()
{
    if (m_ds->isEmpty()) {
        Msg::error(QStringLiteral("O Banco de Dados está vazio !!!"));
        return;
    }
    // This check runs before the question, so a refused delete never asks.
    if (!podeDeletar())
        return;
    if (!Msg::confirm(m_config.perguntaDeletar))
        return;
    // The key is read before the row is deleted.
    const QVariant key = m_ds->value(m_config.codeField);
    m_ds->deleteRecord();
    if (!Biblioteca::aplicaAtualizacoes(*m_ds))
        voltaPara(key); // the refused row is back: stay on it
    aposAcao();
}

bool TFrmCadastro::preenchido(const QWidget *control)
{
    // DbLookupCombo is tested before QLineEdit because it is also a QLineEdit. For a lookup, the
    // bound value counts, not the text. Widgets of other types always count as filled.
    if (auto *lookup = qobject_cast<const DbLookupCombo *>(control)) {
        const QVariant v = lookup->value();
        return v.isValid() && !v.isNull();
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return !edit->text().isEmpty();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return !combo->currentText().isEmpty();
    return true;
}

void TFrmCadastro::GravarClick()
{
    // The checks run in order: not editing, DataLink::updateRecord, required fields, podeGravar.
    // Any of them stops the save before grava.
    if (!estaEditando())
        return;
    if (!DataLink::updateRecord(m_ds))
        return;
    std::vector<QWidget *> required = m_required;
    // With no required list, only m_editNome is required, and only if the screen has one. The
    // first empty control gets the message, and the focus goes to m_requiredFocus if set, or to
    // that control.
    if (required.empty() && m_editNome)
        required.push_back(m_editNome);
    for (QWidget *control : required) {
        if (preenchido(control))
            continue;
        Biblioteca::mensagemCampoObrigatorio(m_config.requiredText);
        (m_requiredFocus ? m_requiredFocus : control)->setFocus();
        return;
    }
    if (!podeGravar()) {
        garanteFoco();
        return;
    }
    // Read before grava, because the post changes the state.
    const bool inserting = m_ds->state() == ClientDataSet::Insert;
    const bool ok = grava();
    // If the dataset is still editing after grava, the panel and buttons stay as they are, so the
    // record can be corrected.
    if (estaEditando()) {
        garanteFoco();
        return;
    }
    habilita(m_painelDados, false);
    estadoNavegando();
    // After a failed insert, the cursor returns to the row shown before Inserir.
    if (!ok && inserting)
        voltaPara(m_chaveAntesInserir);
    aposAcao();
    garanteFoco();
}

bool TFrmCadastro::grava()
{
    m_ds->post();
    // The result is whether the updates were applied. The post itself is not reported.
    return Biblioteca::aplicaAtualizacoes(*m_ds);
}

void TFrmCadastro::CancelarClick()
{
    // Read before cancela, which ends the Insert state. After cancelling an insert, the cursor
    // returns to the row shown before Inserir.
    const bool inserting = m_ds->state() == ClientDataSet::Insert;
    cancela();
    habilita(m_painelDados, false);
    estadoNavegando();
    if (inserting)
        voltaPara(m_chaveAntesInserir);
    aposAcao();
    garanteFoco();
}

void TFrmCadastro::cancela() { m_ds->cancel(); }

void TFrmCadastro::voltaPara(const QVariant &key)
{
    // Does nothing for an invalid or null key, a closed dataset, or while editing. Callers can
    // therefore pass m_chaveAntesInserir as it is.
    if (key.isValid() && !key.isNull() && m_ds->isOpen() && !m_ds->isEditing())
        m_ds->locate(m_config.codeField, key);
}

void TFrmCadastro::dataSetAfterScroll()
{
    if (!m_created || m_ds->isEditing())
        return;
    m_nav->mover(*m_ds, QStringLiteral("Scroll"));
}

void TFrmCadastro::GridDblClick()
{
    // The Cadastro tab is shown first. On an empty dataset, AlterarClick then shows its message
    // with that tab still showing.
    showTab(Cadastro);
    AlterarClick();
}

void TFrmCadastro::GridTitleButtonClick(const QString &field)
{
    m_consulta->GridTitleButtonClick(field);
}

bool TFrmCadastro::PageControlChanging(int newIndex)
{
    // Only leaving Cadastro while editing asks. Every other change is allowed.
    if (m_pages->currentIndex() != Cadastro || newIndex == Cadastro || !estaEditando())
        return true;
    // Yes cancels the edit and allows the change. Any other answer keeps the current tab.
    if (Msg::show(Msg::Kind::Information, QString::fromUtf8(kPerguntaCancelar), Msg::Yes | Msg::No) !=
        Msg::Yes)
        return false;
    CancelarClick();
    return true;
}

void TFrmCadastro::vaiParaAba(int index)
{
    // When the change is refused, showTab still runs with the current index. This re-checks the
    // right text after the click toggled it.
    showTab(PageControlChanging(index) ? index : m_pages->currentIndex());
}

void TFrmCadastro::txtConsultaClick()
{
    showTab(PageControlChanging(Consulta) ? Consulta : m_pages->currentIndex());
}

void TFrmCadastro::txtCadastroClick()
{
    showTab(PageControlChanging(Cadastro) ? Cadastro : m_pages->currentIndex());
}

// Returns true when this handler took the key.
bool TFrmCadastro::FormKeyDown(QKeyEvent *ke)
{
    // Ctrl+Tab, Ctrl+PgUp and Ctrl+PgDn switch tabs from the keyboard, through the same
    // question as the two tab texts; Ctrl+F searches the grid's current column.
    if (ke->modifiers() & Qt::ControlModifier) {
        switch (ke->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Round the tabs, backwards with Shift.
            const int n = m_pages->count();
            // Ctrl+Shift+Tab can arrive as Backtab or as Tab with Shift, so both go back. Adding n
            // - 1 modulo n steps back: with 3 pages, page 0 goes to 2.
            const bool back = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
            vaiParaAba((m_pages->currentIndex() + (back ? n - 1 : 1)) % n);
            return true;
        }
        // PgUp and PgDn stop at the first and last page instead of wrapping.
        case Qt::Key_PageUp: vaiParaAba(std::max(m_pages->currentIndex() - 1, 0)); return true;
        case Qt::Key_PageDown:
            vaiParaAba(std::min(m_pages->currentIndex() + 1, m_pages->count() - 1));
            return true;
        case Qt::Key_F:
            if (m_pages->currentIndex() == Consulta && m_config.pesquisa) {
                m_consulta->buscaColunaAtual();
                return true;
            }
            return false;
        default: return false;
        }
    }
    // Alt combinations are not handled here.
    if (ke->modifiers() & Qt::AltModifier)
        return false;
    // Insert with no modifier runs the quick-add only when its picker has the focus and the
    // dataset is editing.
    if (ke->key() == Qt::Key_Insert && ke->modifiers() == Qt::NoModifier) {
        if (const auto it = m_cadastroRapido.constFind(QApplication::focusWidget());
            it != m_cadastroRapido.constEnd() && estaEditando()) {
            it.value()();
            return true;
        }
    }
    // With enterNaGradeAltera set, Enter on the grid while browsing opens the row for editing, as
    // a double click does.
    if (m_config.enterNaGradeAltera && !estaEditando()
        && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
        && QApplication::focusWidget() == grid()) {
        GridDblClick();
        return true;
    }
    const auto run = [this](const char *button, void (TFrmCadastro::*handler)()) {
        // A key acts only where its button exists.
        if (m_nav->button(QString::fromLatin1(button)))
            (this->*handler)();
        // Returns true even when the button is absent, so the key is reported as handled either
        // way.
        return true;
    };
    // While editing only F7 and F8 act, and F4 to F6 act only while browsing.
    if (estaEditando()) {
        switch (ke->key()) {
        case Qt::Key_F7: return run("Gravar", &TFrmCadastro::GravarClick);
        case Qt::Key_F8: return run("Cancelar", &TFrmCadastro::CancelarClick);
        default: return false;
        }
    }
    switch (ke->key()) {
    case Qt::Key_F4: return run("Inserir", &TFrmCadastro::AdicionarClick);
    case Qt::Key_F5: return run("Alterar", &TFrmCadastro::AlterarClick);
    case Qt::Key_F6: return run("Deletar", &TFrmCadastro::DeletarClick);
    default: return false;
    }
}
