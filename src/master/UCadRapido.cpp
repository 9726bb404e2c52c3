/*
 * Modal quick-registration dialog that adds one activity, supplier, resource or beneficiary and
 * reports its new code. One Definicao per Tipo names the table, the code column, the max-code
 * query and the fields. The constructor builds one bound editor per Campo, groups consecutive
 * fields with the same moldura into a group box, opens a list that is always empty, and appends a
 * row through novoRegistro. OkClick posts and writes that row and keeps its code in m_gravado;
 * done cancels any unwritten row, however the dialog closes. executa creates the subclass for the
 * kind, runs it, and returns that code, or nothing if no row was written.
 */
#include "master/UCadRapido.h"

#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "master/UCadAtiv.h"
#include "master/UCadAtividade.h"
#include "master/UCadBenef.h"
#include "master/UCadFornec.h"
#include "master/UCadRec.h"
#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "platform/Money.h"
#include "shell/Sessao.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Tipo = CadastroRapido::Tipo;

// How a Campo is edited: a text edit, an integer edit, a date edit, or a lookup over the
// secretariat's activity groups.
enum class Editor { Texto, Inteiro, Data, Grupo };

struct Campo
{
    QString rotulo;
    // Column of the kind's table that the editor is bound to; the text field on NOME becomes
    // m_nome.
    QString coluna;
    Editor editor = Editor::Texto;
    int tamanho = 0;  // text: at most this many characters (shorter than the column on purpose)
    QString moldura;  // the frame holding it; consecutive fields share one
};

struct Definicao
{
    Tipo tipo;
    QString classe;
    QString caption;
    QString titulo;
    QString tabela;
    QString codigo;
    QString maxSql;
    QString lista;
    // Shown in this order. Every kind lists a NOME text field, which the constructor and OkClick
    // use through m_nome.
    QList<Campo> campos;
    // Column/value pairs set on each new row after its code and secretariat.
    QList<std::pair<QString, QVariant>> valoresIniciais;
};

const QList<Definicao> &definicoes()
{
    static const QList<Definicao> defs = {
        {Tipo::Atividade,
         QStringLiteral("TFrmCadAtiv"),
         QStringLiteral("Cadastro de Atividades"),
         QStringLiteral("Cadastro de Atividades"),
         QStringLiteral("ATIVIDADE"),
         QStringLiteral("CDATIVIDADE"),
         QStringLiteral("select max(CDAtividade) as MAXID from Atividade"),
         QStringLiteral("Tb_Atividade"),
         {{QStringLiteral("NOME ATIVIDADE"), QStringLiteral("NOME"), Editor::Texto, 40, {}},
          {QStringLiteral("GRUPO DA ATIVIDADE"), QStringLiteral("CDGRUPO"), Editor::Grupo, 0, {}}},
         // Every new activity starts with the same monthly limit.
         {{QStringLiteral("GASTOTOT"), QVariant::fromValue(Money::fromCents(100000000))}}},
        {Tipo::Fornecedor,
         QStringLiteral("TFrmCadFornec"),
         QStringLiteral("Cadastro de Fornecedor"),
         QStringLiteral("Cadastro de Fornecedores"),
         QStringLiteral("FORNECEDOR"),
         QStringLiteral("CDFORNECEDOR"),
         QStringLiteral("select max(CDFORNECEDOR) as MAXID from FORNECEDOR"),
         QStringLiteral("Tb_fornecedor"),
         {{QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"), Editor::Texto, 50, {}},
          {QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"), Editor::Texto, 60, {}},
          {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), Editor::Texto, 25, {}},
          {QStringLiteral("UF"), QStringLiteral("UF"), Editor::Texto, 2, {}},
          // Room for the digits only here; the supplier screen takes the punctuated form.
          {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ"), Editor::Texto, 14, {}}},
         {}},
        {Tipo::Recurso,
         QStringLiteral("TFrmCadRec"),
         QStringLiteral("Cadastro de Recurso"),
         QStringLiteral("Cadastro de Recurso"),
         QStringLiteral("RECURSO"),
         QStringLiteral("CDRECURSO"),
         QStringLiteral("select max(CDRecurso) as MAXID from Recurso"),
         QStringLiteral("Tb_Recurso"),
         {{QStringLiteral("NOME RECURSO"), QStringLiteral("NOME"), Editor::Texto, 40, {}},
          {QStringLiteral("BANCO"), QStringLiteral("BANCO"), Editor::Texto, 20, QStringLiteral("DADOS BANCÁRIOS")},
          {QStringLiteral("Nº AGÊNCIA"), QStringLiteral("AGENCIA"), Editor::Inteiro, 0, QStringLiteral("DADOS BANCÁRIOS")},
          {QStringLiteral("Nº CONTA"), QStringLiteral("NUMCONTA"), Editor::Texto, 10, QStringLiteral("DADOS BANCÁRIOS")}},
         {}},
        {Tipo::Beneficiario,
         QStringLiteral("TFrmCadBenef"),
         QStringLiteral("Cadastro de Beneficiário"),
         QStringLiteral("Cadastro de Beneficiário"),
         QStringLiteral("BENEFICIARIO"),
         QStringLiteral("CDBENEFICIARIO"),
         QStringLiteral("select max(CDBENEFICIARIO) as MAXID from BENEFICIARIO"),
         QStringLiteral("Tb_benef"),
         {{QStringLiteral("NOME BENEFICIÁRIO"), QStringLiteral("NOME"), Editor::Texto, 60, {}},
          {QStringLiteral("CPF"), QStringLiteral("CPF"), Editor::Texto, 18, QStringLiteral("DOCUMENTOS")},
          {QStringLiteral("RG"), QStringLiteral("RG"), Editor::Texto, 15, QStringLiteral("DOCUMENTOS")},
          {QStringLiteral("LOGRADOURO"), QStringLiteral("LOGRADOURO"), Editor::Texto, 60, QStringLiteral("ENDEREÇO")},
          {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), Editor::Texto, 30, QStringLiteral("ENDEREÇO")},
          {QStringLiteral("DATA CADASTRO"), QStringLiteral("DTCADASTRO"), Editor::Data, 0, {}}},
         {}},
    };
    return defs;
}

// Linear search by tipo; a Tipo with no definition throws TarvoError.
const Definicao &definicao(Tipo tipo)
{
    for (const Definicao &d : definicoes())
        if (d.tipo == tipo)
            return d;
    throw TarvoError(QStringLiteral("Cadastro rápido desconhecido"));
}

// Codes are kept small for every kind, the beneficiary's INTEGER column included.
constexpr qint64 kMaiorCodigo = 32767;

} // namespace

// Maps each kind to its subclass, and returns nullptr for any other value.
TFrmCadRapido *TFrmCadRapido::cria(Tipo tipo, Db *db, QWidget *parent)
{
    switch (tipo) {
    case Tipo::Atividade: return new TFrmCadAtiv(db, parent);
    case Tipo::Fornecedor: return new TFrmCadFornec(db, parent);
    case Tipo::Recurso: return new TFrmCadRec(db, parent);
    case Tipo::Beneficiario: return new TFrmCadBenef(db, parent);
    }
    return nullptr;
}

std::optional<qint64> TFrmCadRapido::executa(Tipo tipo, QWidget *parent, Db *db)
{
    // The dialog is owned here and deleted on return, after gravado() has been read.
    std::unique_ptr<TFrmCadRapido> dialogo(cria(tipo, db, parent));
    // Blocks until OK, Cancel, Esc or closing the window. Every path goes through done, which
    // drops a pending row.
    dialogo->exec();
    return dialogo->gravado();
}

TFrmCadRapido::TFrmCadRapido(Tipo tipo, Db *db, QWidget *parent)
    : QDialog(parent), m_tipo(tipo), m_db(db ? db : (Shell::instance() ? Shell::instance()->db() : nullptr))
{
    const Definicao &def = definicao(tipo);
    setObjectName(def.classe);
    setWindowTitle(def.caption);
    setModal(true);

    // Appending only: the list is asked for a code that no row has, so it opens empty.
    m_ds = std::make_unique<ClientDataSet>();
    m_ds->setObjectName(def.lista);
    m_ds->setDb(m_db);
    m_ds->setCommandText(QStringLiteral("SELECT *\r\nFROM %1\r\n\r\nWHERE CDSETOR = :CODSETOR AND %2 = 0\r\n\r\nORDER BY NOME")
                             .arg(def.tabela, def.codigo));
    // CODSETOR is null, and a comparison with null matches no row, so the list stays empty
    // whatever codes exist.
    m_ds->setParam(QStringLiteral("CODSETOR"), QVariant());
    m_ds->setUpdateTable(def.tabela);

    auto *root = new QVBoxLayout(this);
    auto *painel = new QFrame(this);
    m_painel = painel;
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(painel);
    auto *pl = new QVBoxLayout(painel);
    auto *titulo = new QLabel(def.titulo, painel);
    titulo->setObjectName(QStringLiteral("Label_titulo"));
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
    titulo->setFont(fonte);
    pl->addWidget(titulo);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pl->addLayout(form);

    QGroupBox *moldura = nullptr;
    // Picks where a field goes. No moldura means the main form and ends any open frame. A name
    // different from the previous field's frame starts a new group box. For the beneficiary, CPF
    // and RG share DOCUMENTOS, LOGRADOURO and CIDADE share ENDEREÇO, and DTCADASTRO returns to the
    // main form.
    const auto destino = [&](const QString &nomeMoldura) -> std::pair<QWidget *, QFormLayout *> {
        if (nomeMoldura.isEmpty()) {
            moldura = nullptr;
            return {painel, form};
        }
        if (!moldura || moldura->title() != nomeMoldura) {
            moldura = new QGroupBox(nomeMoldura, painel);
            moldura->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            auto *fl = new QFormLayout(moldura);
            fl->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            form->addRow(moldura);
        }
        // The group box's layout is the QFormLayout created along with it, so the cast holds.
        return {moldura, static_cast<QFormLayout *>(moldura->layout())};
    };

    for (const Campo &c : def.campos) {
        const auto [pai, layout] = destino(c.moldura);
        QWidget *editor = nullptr;
        switch (c.editor) {
        case Editor::Texto: {
            auto *e = new DbEdit(pai);
            e->bind(m_ds.get(), c.coluna);
            // Limits what can be typed, for example 2 characters for UF.
            e->setMaxChars(c.tamanho);
            if (c.coluna == QLatin1String("NOME"))
                m_nome = e;
            editor = e;
            break;
        }
        case Editor::Inteiro: {
            auto *e = new DbIntEdit(pai);
            e->bind(m_ds.get(), c.coluna);
            editor = e;
            break;
        }
        case Editor::Data: {
            auto *e = new DbDateEdit(pai);
            e->bind(m_ds.get(), c.coluna);
            editor = e;
            break;
        }
        case Editor::Grupo: {
            // Only the activity kind has a Grupo field, so at most one group list is made.
            m_grupos = std::make_unique<ClientDataSet>();
            m_grupos->setObjectName(QStringLiteral("Tb_GrupoAtiv"));
            m_grupos->setDb(m_db);
            m_grupos->setCommandText(QStringLiteral(
                "SELECT *\r\nFROM GRUPOATIV\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME"));
            // Unlike the main list, this list is filtered by the current secretariat.
            m_grupos->setParam(QStringLiteral("CODSETOR"), gCodSetor);
            auto *lkp = new DbLookupCombo(pai);
            lkp->setObjectName(QStringLiteral("Lkp_grupo"));
            lkp->bind(m_ds.get(), c.coluna);
            lkp->setLookup(m_grupos.get(), QStringLiteral("CDGRUPO"), QStringList{QStringLiteral("NOME\t60\tGRUPO\tF")},
                           QStringLiteral("NOME"));
            lkp->setDialogCaption(TFrmCadAtividade::tituloEscolhaGrupo());
            lkp->setAllowClear(false);
            lkp->setMinimumWidth(lkp->fontMetrics().averageCharWidth() * 42);
            editor = lkp;
            break;
        }
        }
        // An editor without a name gets edit_ plus its column, such as edit_CIDADE. NOME gets
        // edit_Nome, and the lookup keeps Lkp_grupo.
        if (editor->objectName().isEmpty())
            editor->setObjectName(c.coluna == QLatin1String("NOME") ? QStringLiteral("edit_Nome")
                                                                    : QStringLiteral("edit_") + c.coluna);
        layout->addRow(c.rotulo, editor);
    }
    moldura = nullptr;
    // The code is shown read-only; novoRegistro fills it.
    auto *codigo = new DbText(painel);
    codigo->setObjectName(QStringLiteral("edit_") + def.codigo);
    codigo->bind(m_ds.get(), def.codigo);
    form->addRow(QStringLiteral("CÓDIGO"), codigo);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter belongs to the fields (it moves on); the buttons answer clicks, Space and Esc.
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        botoes->addWidget(b);
    }
    root->addLayout(botoes);
    connect(m_ok, &QPushButton::clicked, this, &TFrmCadRapido::OkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmCadRapido::CancelClick);

    // Runs after every widget exists. Each widget that takes Tab focus sends its key presses
    // through eventFilter, which handles Enter and Esc.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            w->installEventFilter(this);

    // The group list opens before the main list and before novoRegistro appends the row.
    if (m_grupos)
        m_grupos->open();
    m_ds->open();
    novoRegistro();
    m_nome->setFocus(Qt::OtherFocusReason);
}

// A destructor body runs before members are destroyed, so deleting m_painel removes every editor
// while m_ds and m_grupos still exist.
TFrmCadRapido::~TFrmCadRapido()
{
    // The bound widgets go before the lists they show.
    delete m_painel;
}

void TFrmCadRapido::novoRegistro()
{
    const Definicao &def = definicao(m_tipo);
    // The maximum is taken over the whole table, all secretariats included. A null result, as from
    // an empty table, starts the codes at 1.
    const QVariant max = m_db->scalar(def.maxSql);
    // If the highest code is 41, the new row gets 42.
    const qint64 codigo = (max.isValid() && !max.isNull()) ? max.toLongLong() + 1 : 1;
    // When 32767 is already taken, the next code would be 32768, and the throw comes before any
    // row is appended.
    if (codigo > kMaiorCodigo)
        throw TarvoError(QStringLiteral("Não há mais códigos livres na tabela %1 (o maior código possível é %2).")
                             .arg(def.tabela)
                             .arg(kMaiorCodigo));
    m_ds->append();
    m_ds->setValue(def.codigo, codigo);
    // The new row belongs to the current secretariat.
    m_ds->setValue(QStringLiteral("CDSETOR"), gCodSetor);
    for (const auto &[campo, valor] : def.valoresIniciais)
        m_ds->setValue(campo, valor);
}

void TFrmCadRapido::OkClick()
{
    // Without a pending row, OK does nothing.
    if (!m_ds->isEditing())
        return;
    // What is still being typed goes into the row first; a refused value keeps its field.
    if (!DataLink::updateRecord(m_ds.get()))
        return;
    // An empty name keeps the dialog open and puts the focus back on the name.
    if (m_nome->text().isEmpty()) {
        Msg::show(Msg::Kind::Information, QStringLiteral("Preencha o campo Nome"), Msg::Yes);
        m_nome->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The code is read before post and the write, since a refused write drops the row.
    const qint64 codigo = m_ds->value(definicao(m_tipo).codigo).toLongLong();
    m_ds->post();
    // A refusal (the code taken meanwhile by another workstation) has been reported and
    // the row dropped; the dialog closes all the same.
    if (Biblioteca::aplicaAtualizacoes(*m_ds))
        m_gravado = codigo;
    accept();
}

void TFrmCadRapido::done(int result)
{
    // However it closes, a row not written is not left behind.
    if (m_ds->isEditing())
        m_ds->cancel();
    QDialog::done(result);
}

bool TFrmCadRapido::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    // Ctrl and Alt combinations pass through untouched.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a button clicks it, since the buttons are neither default nor auto-default.
        if (auto *b = qobject_cast<QPushButton *>(watched)) {
            b->click();
            return true;
        }
        // The field keeps the focus when what it holds is refused.
        if (auto *e = qobject_cast<DbLineEdit *>(watched); e && !e->commit())
            return true;
        // Accepted input moves the focus to the next field, as Tab would.
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        // reject goes through done, so the pending row is dropped.
        reject();
        return true;
    default:
        // Every other key reaches the widget unchanged.
        return false;
    }
}
