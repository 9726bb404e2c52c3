/*
 * Builds a screen where the logged-in user edits his own USUARIO row in the current sector. The
 * query is bound to the session's user and sector codes, and the navigator offers no insert or
 * delete. Before each save, podeGravar asks a LoginUsuario::Guarda whether the new login belongs
 * to someone else.
 */
#include "access/UCadUsuario.h"

#include "access/LoginUsuario.h"
#include "access/UsuarioCampos.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

CadastroConfig senhaConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadUsuario");
    c.caption = QStringLiteral("Manutenção de Usuários");
    c.dataSetName = QStringLiteral("Tb_Usuario");
    // Filtered by both code and sector, so the dataset holds only rows matching the session's user
    // in that sector.
    c.sql = QStringLiteral("SELECT *\r\nFROM USUARIO\r\n\r\nWHERE CDUSUARIO = :COD\r\nAND CDSETOR = :CDSETOR");
    c.updateTable = QStringLiteral("USUARIO");
    c.codeField = QStringLiteral("CDUSUARIO");
    c.maxSql = QStringLiteral("select max(CDUsuario) as MAXID from usuario");
    c.gridColumns = {QStringLiteral("NOME\t40\tNOME\tF"), QStringLiteral("Grupo\t20\tGRUPO\tF"),
                     QStringLiteral("HABILITADO\t1\tHABILITADO\tF"), QStringLiteral("MARTER\t1\tMASTER\tF")};
    c.requiredText = QStringLiteral("(Nome, Grupo, Login, Senha)");
    c.pesquisa = false;
    // Only editing: no insert, no delete.
    c.navegador = {QStringLiteral("Alterar"),  QStringLiteral("Gravar"),   QStringLiteral("Cancelar"),
                   QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Proximo"),
                   QStringLiteral("Ultimo"),   QStringLiteral("Sair")};
    return c;
}

} // namespace

TFrmCadUsuario::TFrmCadUsuario(Db *db, QWidget *parent) : TFrmCadastro(senhaConfig(), db, parent)
{
    grid()->setObjectName(QStringLiteral("wwDBGrid1"));
    // The Consulta tab keeps its "&Inserir", which inserts nothing here.
    if (QPushButton *inserir = button(QStringLiteral("Adicionar")))
        disconnect(inserir, &QPushButton::clicked, this, nullptr);

    ClientDataSet *grupos = addLista(QStringLiteral("Tb_Grupos"),
                                     QStringLiteral("SELECT * \r\n FROM  GRUPO\r\n\r\n\r\nORDER BY  DESCRICAO"),
                                     false);
    UsuarioCampos::adicionaGrupo(*dataSet(), grupos);
    // Both parameters come from the session's current user and sector codes.
    dataSet()->setParam(QStringLiteral("COD"), gCodUsuario);
    dataSet()->setParam(QStringLiteral("CDSETOR"), gCodSetor);

    auto *codigo = new DbText(painelDados());
    codigo->setObjectName(QStringLiteral("edit_Codigo"));
    codigo->bind(dataSet(), QStringLiteral("CDUSUARIO"));
    addField(QStringLiteral("CÓDIGO"), codigo);
    auto *nome = new DbEdit(painelDados());
    nome->setObjectName(QStringLiteral("edit_Nome"));
    nome->bind(dataSet(), QStringLiteral("NOME"));
    addField(QStringLiteral("NOME USUÁRIO"), nome);
    setNameEdit(nome);

    QGroupBox *acesso = addFrame(QStringLiteral("ACESSO AO SISTEMA"));
    m_login = new DbEdit(acesso);
    m_login->setObjectName(QStringLiteral("Edit_Login"));
    m_login->bind(dataSet(), QStringLiteral("LOGIN"));
    addField(QStringLiteral("LOGIN"), m_login, acesso);
    m_senha = UsuarioCampos::campoSenha(dataSet(), acesso);
    addField(QStringLiteral("SENHA"), m_senha, acesso);

    // Name, login and password are marked required.
    for (QWidget *w : std::initializer_list<QWidget *>{nome, m_login, m_senha})
        addRequired(w);
    setRequiredFocus(nome);
    // Built on the dataset so that it records the stored login when an edit starts; podeGravar
    // relies on that.
    m_guarda = new LoginUsuario::Guarda(dataSet(), this);
    FormCreate();
    UsuarioCampos::marcaColunas(*grid(), config().gridColumns);
}

bool TFrmCadUsuario::podeGravar()
{
    // A taken login keeps the row unsaved and puts focus on the login edit so another can be
    // typed.
    if (m_guarda->recusa(*db())) {
        m_login->setFocus();
        return false;
    }
    return true;
}
