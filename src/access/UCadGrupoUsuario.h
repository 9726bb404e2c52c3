#pragma once

#include "data/UCadastro.h"

class DbGrid;
class MenuContexto;

// Maintenance of the user groups: the users of each group below the groups, removing a
// user from his group, and a new group's first menu configuration (everything visible).
class TFrmCadGrupoUsuario : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadGrupoUsuario(Db *db = nullptr, QWidget *parent = nullptr);

    ClientDataSet *TB_Usuarios() const;
    DbGrid *DBGrid1() const { return m_usuarios; }
    MenuContexto *menuUsuarios() const { return m_menuUsuarios; }
    // The context menu's item.
    void RemoverUsuarioClick();

protected:
    bool podeDeletar() override;
    bool grava() override;
    void aposAcao() override;

private:
    // One row per menu item, all visible, when the group has none yet.
    void primeiraConfiguracao(const QVariant &grupo);
    // The users of the group the cursor is on, read again.
    void releUsuarios();

    DbGrid *m_usuarios = nullptr;
    MenuContexto *m_menuUsuarios = nullptr;
};
