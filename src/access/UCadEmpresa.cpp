/*
 * Builds the municipality maintenance screen on the generic cadastro form, editing the main
 * window's company record and its general settings row side by side. The constructor binds the
 * widgets to the company dataset and the limit checkbox to the settings dataset. After each
 * navigator action, aposAcao puts the settings row into edit, or cancels it, in step with the
 * company row. grava posts both, writes them with explicit INSERT or UPDATE statements inside one
 * transaction, and then reads both datasets again. FormKeyDown swallows the Ctrl shortcuts that
 * aim at the absent Consulta tab.
 */
#include "access/UCadEmpresa.h"

#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/Db.h"
#include "platform/DbImage.h"
#include "platform/DbMaskEdit.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Empty by default, in which case Bt_BuscaImagemClick opens a QFileDialog.
TFrmCadEmpresa::Seletor TFrmCadEmpresa::seletorImagem;

namespace {

const char *const kCodigo = "CDEMPRESA";

CadastroConfig empresaConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadEmpresa");
    c.caption = QStringLiteral("Manutenção de Empresa");
    c.dataSetName = QStringLiteral("tb_Empresa");
    // Only used when there is no main window to borrow the record from.
    c.sql = QStringLiteral("SELECT * FROM EMPRESA");
    c.updateTable = QStringLiteral("EMPRESA");
    c.codeField = QString::fromLatin1(kCodigo);
    c.maxSql = QStringLiteral("select max(CDEMPRESA) as MAXID from EMPRESA");
    c.requiredText = QStringLiteral("(Nome Prefeitura)");
    c.perguntaDeletar = QStringLiteral("Deseja realmente deletar o registro?");
    c.navegador = {QStringLiteral("Inserir"), QStringLiteral("Alterar"), QStringLiteral("Deletar"),
                   QStringLiteral("Gravar"),  QStringLiteral("Cancelar"), QStringLiteral("Sair")};
    c.consultaBotoes = false;
    c.abreNoCadastro = true;
    c.pesquisa = false;
    if (Shell *shell = Shell::instance())
        c.dataSetExterno = shell->empresa();
    return c;
}

DbEdit *campo(QWidget *parent, ClientDataSet *ds, const char *objeto, const char *coluna)
{
    auto *e = new DbEdit(parent);
    e->setObjectName(QString::fromLatin1(objeto));
    e->bind(ds, QString::fromLatin1(coluna));
    return e;
}

// The row's key, to find it again after the records are read anew.
void releMantendo(ClientDataSet *ds, const QString &chave)
{
    // Read before refresh, since the cursor may move when the records are read again; an empty
    // dataset gives an invalid value and no locate is tried.
    const QVariant valor = ds->isEmpty() ? QVariant() : ds->value(chave);
    ds->refresh();
    if (valor.isValid() && !valor.isNull())
        ds->locate(chave, valor);
}

} // namespace

TFrmCadEmpresa::TFrmCadEmpresa(Db *db, QWidget *parent) : TFrmCadastro(empresaConfig(), db, parent)
{
    if (Shell *shell = Shell::instance())
        m_geral = shell->geral();
    if (QWidget *consulta = findChild<QWidget *>(QStringLiteral("txtConsulta")))
        consulta->hide();

    auto *codigo = new DbText(painelDados());
    codigo->setObjectName(QStringLiteral("edit_Codigo"));
    codigo->bind(dataSet(), QString::fromLatin1(kCodigo));
    addField(QStringLiteral("CÓDIGO"), codigo);
    auto *nome = campo(painelDados(), dataSet(), "edit_Nome", "NOME");
    // Keeps the name as typed instead of forcing upper case.
    nome->setUpperCase(false);
    addField(QStringLiteral("PREFEITURA"), nome);
    setNameEdit(nome);
    addField(QStringLiteral("ENDEREÇO"), campo(painelDados(), dataSet(), "edit_Endereco", "ENDERECO"));
    addField(QStringLiteral("CIDADE"), campo(painelDados(), dataSet(), "edit_Cidade", "CIDADE"));
    addField(QStringLiteral("UF"), campo(painelDados(), dataSet(), "edit_UF", "UF"));
    m_cnpj = new DbMaskEdit(painelDados());
    m_cnpj->setObjectName(QStringLiteral("edit_cpf"));
    m_cnpj->setMascara(QStringLiteral("99.999.999/9999-99;1;_"));
    m_cnpj->bind(dataSet(), QStringLiteral("CNPJ"));
    addField(QStringLiteral("CPF/CNPJ"), m_cnpj);

    auto *logo = new QWidget(painelDados());
    auto *ll = new QHBoxLayout(logo);
    ll->setContentsMargins(0, 0, 0, 0);
    m_imagem = new DbImage(logo);
    m_imagem->setObjectName(QStringLiteral("DBImage1"));
    m_imagem->setFixedSize(220, 160);
    m_imagem->bind(dataSet(), QStringLiteral("FOTO"));
    m_buscaImagem = new QPushButton(QStringLiteral("BUSCAR IMAGEM"), logo);
    m_buscaImagem->setObjectName(QStringLiteral("Bt_BuscaImagem"));
    connect(m_buscaImagem, &QPushButton::clicked, this, &TFrmCadEmpresa::Bt_BuscaImagemClick);
    ll->addWidget(m_imagem);
    ll->addWidget(m_buscaImagem, 0, Qt::AlignBottom);
    ll->addStretch();
    addField(QString(), logo);

    QGroupBox *uso = addFrame(QStringLiteral("CONFIGURAÇÃO DE USO DO SISTEMA"));
    m_limite = new DbCheckBox(QStringLiteral("HABILITA LIMITE DE GASTOS MENSAL PARA ATIVIDADES"), uso);
    m_limite->setObjectName(QStringLiteral("CheckBox_Limite"));
    // Bound to the settings dataset, not the company one; aposAcao puts that dataset in edit
    // together with the company row so the box can be changed.
    m_limite->bind(geral(), QStringLiteral("USA_LIMITE_ATIVIDADE"));
    addField(QString(), m_limite, uso);

    FormCreate();
    // Opened only after the widgets are bound, and only when a settings dataset exists and is
    // still closed.
    if (ClientDataSet *g = geral(); g && !g->isOpen())
        g->open();
}

TFrmCadEmpresa::~TFrmCadEmpresa()
{
    // The settings row is the main window's: never leave it half edited.
    if (m_geral && m_geral->isEditing())
        m_geral->cancel();
}

// QPointer makes this null once that dataset is destroyed; it is also null when there was no
// Shell.
ClientDataSet *TFrmCadEmpresa::geral() const { return m_geral.data(); }

QString TFrmCadEmpresa::filtroImagem()
{
    return QStringLiteral("Bitmaps (*.bmp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
                          "Todas as imagens (*.bmp *.png *.jpg *.jpeg)");
}

void TFrmCadEmpresa::Bt_BuscaImagemClick()
{
    // Outside an edit the picture cannot change, so the click does nothing.
    if (!estaEditando())
        return;
    const QString path = seletorImagem
                             ? seletorImagem(filtroImagem())
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Abrir imagem"),
                                                            QString(), filtroImagem());
    // An empty path, as from a cancelled dialog, leaves the current picture.
    if (!path.isEmpty())
        m_imagem->carregaArquivo(path);
    garanteFoco();
}

void TFrmCadEmpresa::aposAcao()
{
    // The switch is edited together with the municipality's row.
    ClientDataSet *g = geral();
    if (!g || !g->isOpen())
        return;
    // Pressing Alterar makes estaEditando true while the settings row is browsing, so that row
    // goes into edit. Once the company row stops editing, a settings row still in edit is
    // cancelled.
    if (estaEditando() && !g->isEditing()) {
        if (g->isEmpty()) {
            // With no settings row yet, one is appended with CDGERAL 1. grava later writes it with
            // INSERT because it is still in Insert state.
            g->append();
            g->setValue(QStringLiteral("CDGERAL"), 1);
        } else {
            g->edit();
        }
    } else if (!estaEditando() && g->isEditing()) {
        g->cancel();
    }
}

bool TFrmCadEmpresa::grava()
{
    ClientDataSet *e = dataSet();
    ClientDataSet *g = geral();
    // Read before post, so that the choice between INSERT and UPDATE follows the state in which
    // the rows were edited.
    const bool novaEmpresa = e->state() == ClientDataSet::Insert;
    const bool novoGeral = g && g->state() == ClientDataSet::Insert;
    e->post();
    if (g && g->isEditing())
        g->post();

    // Both rows in one transaction, each with its own statement.
    SqlParams pe;
    // Only Data fields become columns. With fields CDEMPRESA and NOME this builds INSERT INTO
    // EMPRESA (CDEMPRESA, NOME) VALUES (:CDEMPRESA, :NOME) and UPDATE EMPRESA SET NOME = :NOME
    // WHERE CDEMPRESA = :CDEMPRESA.
    QStringList nomes, marcas, sets;
    for (int i = 0; i < e->fieldCount(); ++i) {
        const Field *f = e->field(i);
        if (f->kind() != FieldKind::Data)
            continue;
        pe.insert(f->name(), f->value());
        nomes << f->name();
        marcas << QLatin1Char(':') + f->name();
        // The key stays out of SET and is used only in WHERE, so an update never rewrites
        // CDEMPRESA.
        if (f->name() != QLatin1String(kCodigo))
            sets << f->name() + QStringLiteral(" = :") + f->name();
    }
    try {
        DbTransaction tx(*db());
        if (novaEmpresa) {
            db()->exec(QStringLiteral("INSERT INTO EMPRESA (%1) VALUES (%2)")
                           .arg(nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))),
                       pe);
        } else if (db()->exec(QStringLiteral("UPDATE EMPRESA SET %1 WHERE CDEMPRESA = :CDEMPRESA")
                                  .arg(sets.join(QLatin1String(", "))),
                              pe) == 0) {
            // No updated row means the row is no longer in the table; this DbError reaches the
            // handler below like any other database failure.
            throw DbError(QStringLiteral("Registro removido por outro usuário"), 0);
        }
        // Skipped when there is no settings row to write.
        if (g && g->isOpen() && !g->isEmpty()) {
            const SqlParams pg{{QStringLiteral("CDGERAL"), g->value(QStringLiteral("CDGERAL"))},
                               {QStringLiteral("USA"), g->value(QStringLiteral("USA_LIMITE_ATIVIDADE"))}};
            if (novoGeral)
                db()->exec(QStringLiteral("INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) "
                                          "VALUES (:CDGERAL, :USA)"),
                           pg);
            else if (db()->exec(QStringLiteral("UPDATE GERAL SET USA_LIMITE_ATIVIDADE = :USA "
                                               "WHERE CDGERAL = :CDGERAL"),
                                pg) == 0)
                throw DbError(QStringLiteral("Registro removido por outro usuário"), 0);
        }
        tx.commit();
    } catch (const DbConnectionError &) {
        throw; // not a refusal: the edit stays pending
    } catch (const DbError &) {
        // Any other database error discards the pending changes of both datasets and reports a
        // refusal instead of throwing.
        e->cancelUpdates();
        if (g)
            g->cancelUpdates();
        Msg::warning(Biblioteca::mensagemIntegridade());
        return false;
    }
    // Written: the records read anew hold no pending change and show what was stored.
    releMantendo(e, QString::fromLatin1(kCodigo));
    if (g)
        releMantendo(g, QStringLiteral("CDGERAL"));
    return true;
}

bool TFrmCadEmpresa::FormKeyDown(QKeyEvent *event)
{
    // There is no Consulta tab to switch to or search in.
    if (event->modifiers() & Qt::ControlModifier) {
        // With Ctrl held, these keys return true before the base handler runs, so its
        // tab-switching and search shortcuts never fire here.
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F:
            return true;
        default:
            break;
        }
    }
    return TFrmCadastro::FormKeyDown(event);
}
