#pragma once

#include "data/UCadastro.h"

class DbCheckBox;
class DbEdit;
class DbLookupCombo;
namespace LoginUsuario { class Guarda; }

// Maintenance of every secretariat's users: name, secretariat, group, login, password and
// the master and enabled flags.
class TFrmCadSetorUsuario : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadSetorUsuario(Db *db = nullptr, QWidget *parent = nullptr);

    DbLookupCombo *Cbox_Setor() const { return m_setor; }
    DbLookupCombo *CBox_Grupo() const { return m_grupo; }
    DbEdit *Edit_Login() const { return m_login; }
    DbEdit *Edit_senha() const { return m_senha; }

protected:
    void novoRegistro() override;
    bool podeGravar() override;

private:
    DbLookupCombo *m_setor = nullptr;
    DbLookupCombo *m_grupo = nullptr;
    DbEdit *m_login = nullptr;
    DbEdit *m_senha = nullptr;
    LoginUsuario::Guarda *m_guarda = nullptr;
};
