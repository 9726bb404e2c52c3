/*
 * Builds the resource maintenance screen on the generic TFrmCadastro. A config supplies the query,
 * update table, key, the source of the highest code and the list columns. The constructor then
 * adds the name edit, a bank-data frame and the code field, and runs FormCreate.
 */
#include "master/UCadRecurso.h"

#include "platform/DbWidgets.h"

namespace {

CadastroConfig recursoConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadRecurso");
    c.caption = QStringLiteral("Manutenção de Recursos");
    c.dataSetName = QStringLiteral("Tb_Recurso");
    // :CODSETOR limits the list to one sector's resources, sorted by name.
    c.sql = QStringLiteral("SELECT *\r\nFROM RECURSO\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
    c.updateTable = QStringLiteral("RECURSO");
    c.codeField = QStringLiteral("CDRECURSO");
    c.maxSql = QStringLiteral("select max(CDRecurso) as MAXID from Recurso");
    c.bySecretariat = true;
    // Each column spec is tab-separated: field, width, title and a flag.
    c.gridColumns = {QStringLiteral("NOME\t40\tRECURSO *\tF"), QStringLiteral("BANCO\t25\tBANCO *\tF"),
                     QStringLiteral("NUMCONTA\t15\tNº CONTA *\tF"),
                     QStringLiteral("AGENCIA\t15\tNº AGÊNCIA *\tF")};
    c.requiredText = QStringLiteral("(Nome Recurso)");
    return c;
}

} // namespace

TFrmCadRecurso::TFrmCadRecurso(Db *db, QWidget *parent) : TFrmCadastro(recursoConfig(), db, parent)
{
    // Fields added with a null frame, like this one and CDRECURSO, sit outside the bank-data
    // frame.
    setNameEdit(addCampo<DbEdit>(QStringLiteral("NOME RECURSO"), QStringLiteral("NOME"), nullptr,
                                 QStringLiteral("edit_Nome")));
    QGroupBox *banco = addFrame(QStringLiteral("DADOS BANCÁRIOS"));
    addCampo<DbEdit>(QStringLiteral("BANCO"), QStringLiteral("BANCO"), banco);
    // A number: "0123" is kept as 123.
    addCampo<DbIntEdit>(QStringLiteral("Nº AGÊNCIA"), QStringLiteral("AGENCIA"), banco);
    addCampo<DbEdit>(QStringLiteral("Nº CONTA"), QStringLiteral("NUMCONTA"), banco);
    addCampo<DbText>(QStringLiteral("CÓDIGO"), QStringLiteral("CDRECURSO"));
    FormCreate();
}
