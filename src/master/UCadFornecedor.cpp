/*
 * Supplier maintenance screen driven by a configuration. fornecedorConfig describes the list
 * query, the table written to, the code column, the max-code query and the grid columns. The
 * constructor then adds the bound edit fields and calls FormCreate once they all exist.
 */
#include "master/UCadFornecedor.h"

#include "platform/DbWidgets.h"

namespace {

CadastroConfig fornecedorConfig()
{
    CadastroConfig c;
    c.screenClass = QStringLiteral("TFrmCadFornecedor");
    c.caption = QStringLiteral("Manutenção de Fornecedores");
    c.dataSetName = QStringLiteral("Tb_fornecedor");
    // Only rows whose CDSETOR equals the :CODSETOR parameter are listed, sorted by name.
    c.sql = QStringLiteral("SELECT *\r\nFROM FORNECEDOR\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
    c.updateTable = QStringLiteral("FORNECEDOR");
    c.codeField = QStringLiteral("CDFORNECEDOR");
    // The maximum is taken over the whole FORNECEDOR table, every secretariat's rows included.
    c.maxSql = QStringLiteral("select max(CDFORNECEDOR) as MAXID from FORNECEDOR");
    c.bySecretariat = true;
    // Each entry is a tab-separated string that starts with the column name and carries the grid
    // title.
    c.gridColumns = {QStringLiteral("NOME\t35\tFORNECEDOR *\tF"),
                     QStringLiteral("ENDERECO\t30\tENDEREÇO *\tF"),
                     QStringLiteral("CIDADE\t20\tCIDADE *\tF"), QStringLiteral("UF\t2\tUF\tF"),
                     QStringLiteral("CPFCNPJ\t18\tCPFCNPJ\tF")};
    c.requiredText = QStringLiteral("(Fornecedor)");
    c.rotulosAcima = true;
    return c;
}

} // namespace

TFrmCadFornecedor::TFrmCadFornecedor(Db *db, QWidget *parent)
    : TFrmCadastro(fornecedorConfig(), db, parent)
{
    // The NOME edit is added like any field and is also handed to setNameEdit.
    setNameEdit(addCampo<DbEdit>(QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"), nullptr,
                                 QStringLiteral("edit_Nome")));
    addCampo<DbEdit>(QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"));
    addCampo<DbEdit>(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"));
    addCampo<DbEdit>(QStringLiteral("UF"), QStringLiteral("UF"));
    addCampo<DbEdit>(QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ"));
    // The code is shown through a DbText, so it is displayed and not typed.
    addCampo<DbText>(QStringLiteral("CÓDIGO"), QStringLiteral("CDFORNECEDOR"));
    FormCreate();
}
