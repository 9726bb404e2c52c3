/*
 * Activity-group maintenance screen. grupoConfig describes the GRUPOATIV list, filtered by
 * :CODSETOR and ordered by name. The constructor adds a read-only code and the name edit, then
 * calls FormCreate.
 */
#include "master/UCadGrupoAtiv.h"

#include "platform/DbWidgets.h"

namespace {

CadastroConfig grupoConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadGrupoAtiv");
    c.caption = QStringLiteral("Manutenção de Grupo de Atividades");
    c.dataSetName = QStringLiteral("Tb_GrupoAtiv");
    c.sql = QStringLiteral("SELECT *\r\nFROM GRUPOATIV\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
    c.updateTable = QStringLiteral("GRUPOATIV");
    c.codeField = QStringLiteral("CDGRUPO");
    // The maximum is taken over the whole GRUPOATIV table, every secretariat's rows included.
    c.maxSql = QStringLiteral("select max(CDGRUPO) as MAXID from GRUPOATIV");
    c.bySecretariat = true;
    c.gridColumns = {QStringLiteral("NOME\t60\tGRUPO DE ATIVIDADES *\tF")};
    c.requiredText = QStringLiteral("(Grupo)");
    return c;
}

} // namespace

TFrmCadGrupoAtiv::TFrmCadGrupoAtiv(Db *db, QWidget *parent) : TFrmCadastro(grupoConfig(), db, parent)
{
    addCampo<DbText>(QStringLiteral("CÓDIGO"), QStringLiteral("CDGRUPO"));
    setNameEdit(addCampo<DbEdit>(QStringLiteral("NOME GRUPO ATIVIDADE"), QStringLiteral("NOME"),
                                 nullptr, QStringLiteral("edit_Nome")));
    FormCreate();
}
