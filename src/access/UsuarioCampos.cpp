/*
 * Shared setup for the two screens that write USUARIO. It adds a lookup column that resolves
 * CDGRUPO to the group's DESCRICAO, a bound password edit that masks what is typed, and grid
 * columns where the HABILITADO and MARTER flags show as check boxes.
 */
#include "access/UsuarioCampos.h"

#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"

namespace UsuarioCampos {

void adicionaGrupo(ClientDataSet &usuarios, ClientDataSet *grupos)
{
    usuarios.addLookupField(QStringLiteral("Grupo"), QStringLiteral("CDGRUPO"), grupos,
                            QStringLiteral("CDGRUPO"), QStringLiteral("DESCRICAO"), FieldType::String, 50);
}

DbEdit *campoSenha(ClientDataSet *usuarios, QWidget *parent)
{
    auto *senha = new DbEdit(parent);
    senha->setObjectName(QStringLiteral("Edit_senha"));
    senha->bind(usuarios, QStringLiteral("SENHA"));
    senha->setEchoMode(QLineEdit::Password);
    // The style sheet gives the mask character as a code point, and it only shows while the echo
    // mode is Password.
    senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return senha;
}

void marcaColunas(DbGrid &grid, const QStringList &colunas)
{
    QVector<GridColumn> cols = parseGridColumns(colunas);
    // Names are compared exactly, case included. Only these two fields are switched on, and no
    // column is switched off here.
    for (GridColumn &c : cols)
        if (c.field == QLatin1String("HABILITADO") || c.field == QLatin1String("MARTER"))
            c.checkBox = true;
    grid.setColumns(cols);
}

} // namespace UsuarioCampos
