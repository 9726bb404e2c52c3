/*
 * Builds the user group maintenance screen on the generic cadastro form, with a detail grid of the
 * current group's users and a context menu that takes a user out of the group. The users list
 * follows the group dataset through setMaster, and releUsuarios also reads it again after each
 * action. podeDeletar refuses to delete a group that still has users. Once the base save succeeds,
 * grava seeds CONFIGACESSO for a group that has no rows there, one visible row per menu item.
 */
#include "access/UCadGrupoUsuario.h"

#include "data/MenuContexto.h"
#include "data/PainelConsulta.h"
#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const char *const kUsuarios = "TB_Usuarios";

CadastroConfig grupoConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadGrupoUsuario");
    c.caption = QStringLiteral("Manutenção de Grupos");
    c.dataSetName = QStringLiteral("Tb_Grupos");
    c.sql = QStringLiteral("SELECT * FROM GRUPO");
    c.updateTable = QStringLiteral("GRUPO");
    c.codeField = QStringLiteral("CDGRUPO");
    c.maxSql = QStringLiteral("select max(CDGrupo) as MAXID from Grupo");
    c.gridColumns = {QStringLiteral("CDGRUPO\t10\tCÓDIGO\tF"),
                     QStringLiteral("DESCRICAO\t50\tDESCRIÇÃO GRUPO\tF")};
    c.requiredText = QString();
    c.pesquisa = false;
    return c;
}

} // namespace

TFrmCadGrupoUsuario::TFrmCadGrupoUsuario(Db *db, QWidget *parent)
    : TFrmCadastro(grupoConfig(), db, parent)
{
    grid()->setObjectName(QStringLiteral("DBGrid2"));

    // Takes CDGRUPO as a parameter and is tied to the group dataset through setMaster;
    // setUpdateTable lets its edits be written to USUARIO, as RemoverUsuarioClick does.
    ClientDataSet *usuarios = addLista(QString::fromLatin1(kUsuarios),
                                       QStringLiteral("SELECT * FROM USUARIO WHERE CDGRUPO = :CDGRUPO"),
                                       false);
    usuarios->setUpdateTable(QStringLiteral("USUARIO"));
    usuarios->setMaster(dataSet(), {QStringLiteral("CDGRUPO")}, {QStringLiteral("CDGRUPO")});

    auto *caixa = new QGroupBox(QStringLiteral("Usuários Pertencentes ao Grupo Atual"), consulta());
    caixa->setObjectName(QStringLiteral("GroupBox_Usuarios"));
    auto *cl = new QVBoxLayout(caixa);
    m_usuarios = new DbGrid(caixa);
    m_usuarios->setObjectName(QStringLiteral("DBGrid1"));
    m_usuarios->horizontalHeader()->setSectionsClickable(false);
    m_usuarios->setDataSet(usuarios);
    m_usuarios->setColumnList({QStringLiteral("CDUSUARIO\t10\tCÓDIGO\tF"),
                               QStringLiteral("NOME\t50\tNOME\tF")});
    // At least seven rows high.
    m_usuarios->setMinimumHeight(m_usuarios->verticalHeader()->defaultSectionSize() * 7);
    cl->addWidget(m_usuarios);
    consulta()->rodape()->addWidget(caixa);

    m_menuUsuarios = new MenuContexto(m_usuarios);
    m_menuUsuarios->setObjectName(QStringLiteral("PopupMenu1"));
    // Enabled only while the list is open and has a user to remove.
    m_menuUsuarios->addItem(QStringLiteral("RemoverUsuario"), QStringLiteral("Remover usuário do grupo"),
                  [usuarios] { return usuarios->isOpen() && !usuarios->isEmpty(); },
                  [this] { RemoverUsuarioClick(); });

    auto *codigo = new DbText(painelDados());
    codigo->setObjectName(QStringLiteral("edit_Codigo"));
    codigo->bind(dataSet(), QStringLiteral("CDGRUPO"));
    addField(QStringLiteral("CÓDIGO"), codigo);
    auto *desc = new DbEdit(painelDados());
    desc->setObjectName(QStringLiteral("Edit_desc"));
    desc->bind(dataSet(), QStringLiteral("DESCRICAO"));
    addField(QStringLiteral("DESCRIÇÃO GRUPO"), desc);
    setNameEdit(desc);
    FormCreate();
}

ClientDataSet *TFrmCadGrupoUsuario::TB_Usuarios() const { return lista(QString::fromLatin1(kUsuarios)); }

void TFrmCadGrupoUsuario::releUsuarios()
{
    ClientDataSet *usuarios = TB_Usuarios();
    // While the group row is being edited or inserted, the list is left as it is.
    if (dataSet()->isEditing())
        return;
    // With no group the parameter is null, and CDGRUPO = NULL matches no row in SQL, so the list
    // comes back empty.
    usuarios->setParam(QStringLiteral("CDGRUPO"), dataSet()->isEmpty()
                                                      ? QVariant()
                                                      : dataSet()->value(QStringLiteral("CDGRUPO")));
    usuarios->refresh();
}

void TFrmCadGrupoUsuario::aposAcao()
{
    // A saved insert, a cancel or a delete may leave the cursor where it was: the users
    // shown must still be the current group's.
    releUsuarios();
}

bool TFrmCadGrupoUsuario::podeDeletar()
{
    // Read first, so that users added to the group elsewhere since the last read still block the
    // delete.
    releUsuarios();
    if (!TB_Usuarios()->isEmpty()) {
        Msg::information(QStringLiteral("Remova todos os usuários do grupo, antes de apagá-lo!!!"));
        return false;
    }
    return true;
}

bool TFrmCadGrupoUsuario::grava()
{
    if (!TFrmCadastro::grava())
        return false;
    // Runs only after the base save succeeded; a group that already has access rows keeps them
    // unchanged.
    primeiraConfiguracao(dataSet()->value(QStringLiteral("CDGRUPO")));
    return true;
}

void TFrmCadGrupoUsuario::primeiraConfiguracao(const QVariant &grupo)
{
    Shell *shell = Shell::instance();
    if (!shell || grupo.isNull() || !grupo.isValid())
        return;
    ClientDataSet acesso;
    acesso.setObjectName(QStringLiteral("TB_Acesso"));
    acesso.setDb(db());
    acesso.setCommandText(QStringLiteral("SELECT * FROM CONFIGACESSO WHERE CDGRUPO = :CDGRUPO"));
    acesso.setUpdateTable(QStringLiteral("CONFIGACESSO"));
    acesso.setParam(QStringLiteral("CDGRUPO"), grupo);
    acesso.open();
    if (!acesso.isEmpty())
        return; // a group keeps the configuration it has
    // Each menu item gives one appended row with VISIVEL "S"; the rows stay pending until
    // aplicaAtualizacoes writes them in one call.
    shell->forEachMenuItem([&](QAction *item, int) {
        acesso.append();
        acesso.setValue(QStringLiteral("CDGRUPO"), grupo);
        acesso.setValue(QStringLiteral("MENU"), item->objectName());
        acesso.setValue(QStringLiteral("VISIVEL"), QStringLiteral("S"));
        acesso.post();
    });
    Biblioteca::aplicaAtualizacoes(acesso);
}

void TFrmCadGrupoUsuario::RemoverUsuarioClick()
{
    ClientDataSet *usuarios = TB_Usuarios();
    if (!usuarios->isOpen() || usuarios->isEmpty())
        return;
    // The user is not deleted: only his CDGRUPO is set to null and then written to USUARIO.
    usuarios->edit();
    usuarios->setValue(QStringLiteral("CDGRUPO"), QVariant());
    usuarios->post();
    Biblioteca::aplicaAtualizacoes(*usuarios);
    // The user leaves the list (or, refused, shows as it is in the database).
    releUsuarios();
}
