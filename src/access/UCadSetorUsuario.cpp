/*
 * Builds the users-and-secretariats maintenance screen on the generic cadastro form. Group and
 * sector lists feed two lookup combos and the lookup fields the grid shows by name. A
 * LoginUsuario::Guarda watches the user dataset. Before each save, podeGravar demands a shown
 * sector and group name, then asks the guard whether the login is taken. New rows start as not
 * master and enabled.
 */
#include "access/UCadSetorUsuario.h"

#include "access/LoginUsuario.h"
#include "access/UsuarioCampos.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"

#include <QGroupBox>

namespace {

CadastroConfig usuarioConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadSetorUsuario");
    c.caption = QStringLiteral("Manutenção de Usuários e Setores");
    c.dataSetName = QStringLiteral("Tb_Usuario");
    c.sql = QStringLiteral("SELECT * FROM USUARIO");
    c.updateTable = QStringLiteral("USUARIO");
    c.codeField = QStringLiteral("CDUSUARIO");
    c.maxSql = QStringLiteral("select max(CDUsuario) as MAXID from usuario");
    c.gridColumns = {QStringLiteral("NOME\t40\tNOME *\tF"), QStringLiteral("Setor\t25\tSECRETARIA *\tF"),
                     QStringLiteral("Grupo\t20\tGRUPO\tF"), QStringLiteral("HABILITADO\t1\tHABILITADO\tF"),
                     QStringLiteral("MARTER\t1\tMASTER\tF")};
    c.requiredText = QStringLiteral("(Nome, Secretaria, Grupo, Login, Senha)");
    return c;
}

} // namespace

TFrmCadSetorUsuario::TFrmCadSetorUsuario(Db *db, QWidget *parent)
    : TFrmCadastro(usuarioConfig(), db, parent)
{
    // Both lists are read ordered by name and serve as lookup sources for the combos and fields
    // below.
    ClientDataSet *grupos = addLista(QStringLiteral("Tb_Grupos"),
                                     QStringLiteral("SELECT * \r\n FROM  GRUPO\r\n\r\n\r\nORDER BY  DESCRICAO"),
                                     false);
    ClientDataSet *setores = addLista(QStringLiteral("Tb_Setor"),
                                      QStringLiteral("SELECT * \r\nFROM SETOR\r\n\r\nORDER BY NOME"), false);
    UsuarioCampos::adicionaGrupo(*dataSet(), grupos);
    // The lookup field Setor shows the sector's NOME for the row's CDSETOR; the grid's Setor
    // column displays it.
    dataSet()->addLookupField(QStringLiteral("Setor"), QStringLiteral("CDSETOR"), setores,
                              QStringLiteral("CDSETOR"), QStringLiteral("NOME"), FieldType::String, 40);

    auto *codigo = new DbIntEdit(painelDados());
    codigo->setObjectName(QStringLiteral("edit_Codigo"));
    codigo->bind(dataSet(), QStringLiteral("CDUSUARIO"));
    addField(QStringLiteral("CÓDIGO"), codigo);
    auto *nome = new DbEdit(painelDados());
    nome->setObjectName(QStringLiteral("edit_Nome"));
    nome->bind(dataSet(), QStringLiteral("NOME"));
    addField(QStringLiteral("NOME USUÁRIO"), nome);
    setNameEdit(nome);
    m_setor = new DbLookupCombo(painelDados());
    m_setor->setObjectName(QStringLiteral("Cbox_Setor"));
    m_setor->bind(dataSet(), QStringLiteral("CDSETOR"));
    m_setor->setLookup(setores, QStringLiteral("CDSETOR"), QStringList{QStringLiteral("NOME\t40\tSETOR")});
    m_setor->setDialogCaption(QStringLiteral("SECRETARIA"));
    // The combo offers no clearing, so a chosen sector can be swapped but not emptied.
    m_setor->setAllowClear(false);
    // Wide enough for about 42 average characters, two more than the 40-character sector name.
    m_setor->setMinimumWidth(m_setor->fontMetrics().averageCharWidth() * 42);
    addField(QStringLiteral("SECRETARIA"), m_setor);

    QGroupBox *acesso = addFrame(QStringLiteral("ACESSO AO SISTEMA"));
    m_grupo = new DbLookupCombo(acesso);
    m_grupo->setObjectName(QStringLiteral("CBox_Grupo"));
    m_grupo->bind(dataSet(), QStringLiteral("CDGRUPO"));
    m_grupo->setLookup(grupos, QStringLiteral("CDGRUPO"),
                       QStringList{QStringLiteral("DESCRICAO\t35\tDESCRIÇÃO")});
    m_grupo->setDialogCaption(QStringLiteral("GRUPO"));
    m_grupo->setAllowClear(false);
    m_grupo->setMinimumWidth(m_grupo->fontMetrics().averageCharWidth() * 37);
    addField(QStringLiteral("GRUPO"), m_grupo, acesso);
    m_login = new DbEdit(acesso);
    m_login->setObjectName(QStringLiteral("Edit_Login"));
    m_login->bind(dataSet(), QStringLiteral("LOGIN"));
    addField(QStringLiteral("LOGIN"), m_login, acesso);
    m_senha = UsuarioCampos::campoSenha(dataSet(), acesso);
    addField(QStringLiteral("SENHA"), m_senha, acesso);
    auto *master = new DbCheckBox(QStringLiteral("MASTER"), acesso);
    master->setObjectName(QStringLiteral("CheckBox_Master"));
    master->bind(dataSet(), QStringLiteral("MARTER"));
    addField(QString(), master, acesso);
    auto *habilitado = new DbCheckBox(QStringLiteral("USUÁRIO HABILITADO"), acesso);
    habilitado->setObjectName(QStringLiteral("CheckBox_Habilitado"));
    habilitado->bind(dataSet(), QStringLiteral("HABILITADO"));
    addField(QString(), habilitado, acesso);

    // These five widgets are the required ones that requiredText names.
    for (QWidget *w : std::initializer_list<QWidget *>{nome, m_setor, m_grupo, m_login, m_senha})
        addRequired(w);
    setRequiredFocus(nome);
    // The guard listens to the dataset's state changes from here on, so it can remember the login
    // when an edit starts.
    m_guarda = new LoginUsuario::Guarda(dataSet(), this);
    FormCreate();
    UsuarioCampos::marcaColunas(*grid(), config().gridColumns);
}

void TFrmCadSetorUsuario::novoRegistro()
{
    // Defaults for a new user: not master, enabled.
    dataSet()->setValue(QStringLiteral("MARTER"), QStringLiteral("N"));
    dataSet()->setValue(QStringLiteral("HABILITADO"), QStringLiteral("S"));
}

bool TFrmCadSetorUsuario::podeGravar()
{
    // The lists are tested by the name they show: a code whose row is gone shows nothing.
    if (m_setor->text().isEmpty() || m_grupo->text().isEmpty()) {
        // An empty shown name blocks the save with the required-fields message and sends focus to
        // the name edit.
        Biblioteca::mensagemCampoObrigatorio(config().requiredText);
        editNome()->setFocus();
        return false;
    }
    // Only then is the login checked; a login taken by another user keeps the row unsaved and puts
    // focus on the login edit.
    if (m_guarda->recusa(*db())) {
        m_login->setFocus();
        return false;
    }
    return true;
}
