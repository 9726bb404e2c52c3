/*
 * Builds the beneficiary maintenance screen over the current secretariat's BENEFICIARIO rows, with
 * name, documents, address, registration date and a read-only code, then calls FormCreate once
 * every control is in place.
 */
#include "master/UCadBeneficiario.h"

#include "platform/DbDateEdit.h"
#include "platform/DbWidgets.h"

namespace {

CadastroConfig beneficiarioConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadBeneficiario");
    c.caption = QStringLiteral("Manutenção de Beneficiário");
    c.dataSetName = QStringLiteral("Tb_benef");
    c.sql = QStringLiteral("SELECT *\r\nFROM BENEFICIARIO\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
    c.updateTable = QStringLiteral("BENEFICIARIO");
    c.codeField = QStringLiteral("CDBENEFICIARIO");
    c.maxSql = QStringLiteral("select max(CDBENEFICIARIO) as MAXID from BENEFICIARIO");
    c.bySecretariat = true;
    // The column is a full integer, but the quick-add dialog and this screen keep codes small.
    c.maiorCodigo = 32767;
    // A title ending in '*' marks a column that title-click search accepts: name, street, city and
    // registration date, but not CPF or RG.
    c.gridColumns = {QStringLiteral("NOME\t40\tNOME *\tF"), QStringLiteral("CPF\t18\tCPF\tF"),
                     QStringLiteral("RG\t15\tRG\tF"), QStringLiteral("LOGRADOURO\t40\tLOGRADOURO *\tF"),
                     QStringLiteral("CIDADE\t20\tCIDADE *\tF"),
                     QStringLiteral("DTCADASTRO\t15\tDATA CADASTRO *\tF")};
    c.requiredText = QStringLiteral("(Nome)");
    return c;
}

} // namespace

TFrmCadBeneficiario::TFrmCadBeneficiario(Db *db, QWidget *parent)
    : TFrmCadastro(beneficiarioConfig(), db, parent)
{
    // Only the name control is handed to setNameEdit; the other controls are only placed on the
    // screen.
    setNameEdit(addCampo<DbEdit>(QStringLiteral("NOME BENEFICIÁRIO"), QStringLiteral("NOME"), nullptr,
                                 QStringLiteral("edit_Nome")));
    // CPF and RG go inside the DOCUMENTOS box, and street and city inside ENDEREÇO; the date and
    // the code sit outside any frame.
    QGroupBox *documentos = addFrame(QStringLiteral("DOCUMENTOS"));
    addCampo<DbEdit>(QStringLiteral("CPF"), QStringLiteral("CPF"), documentos);
    addCampo<DbEdit>(QStringLiteral("RG"), QStringLiteral("RG"), documentos);
    QGroupBox *endereco = addFrame(QStringLiteral("ENDEREÇO"));
    addCampo<DbEdit>(QStringLiteral("LOGRADOURO"), QStringLiteral("LOGRADOURO"), endereco);
    addCampo<DbEdit>(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), endereco);
    // May stay empty; two-digit years fall in 1950..2049.
    addCampo<DbDateEdit>(QStringLiteral("DATA CADASTRO"), QStringLiteral("DTCADASTRO"));
    // The code is shown with DbText rather than an edit control.
    addCampo<DbText>(QStringLiteral("CÓDIGO"), QStringLiteral("CDBENEFICIARIO"));
    FormCreate();
}
