#pragma once

#include <QStringList>

class ClientDataSet;
class DbEdit;
class DbGrid;
class QWidget;

// What the two screens that write USUARIO show alike.
namespace UsuarioCampos {

// The lookup field "Grupo": the description of the user's group.
void adicionaGrupo(ClientDataSet &usuarios, ClientDataSet *grupos);
// The password edit: one "*" per character typed.
DbEdit *campoSenha(ClientDataSet *usuarios, QWidget *parent);
// The flag columns HABILITADO and MARTER drawn as check boxes.
void marcaColunas(DbGrid &grid, const QStringList &colunas);

} // namespace UsuarioCampos
