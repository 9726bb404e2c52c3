#pragma once

#include "data/UCadastro.h"

class DbEdit;
namespace LoginUsuario { class Guarda; }

// The logged-in user's own row in the current secretariat: name, login and password.
class TFrmCadUsuario : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadUsuario(Db *db = nullptr, QWidget *parent = nullptr);

    DbEdit *Edit_Login() const { return m_login; }
    DbEdit *Edit_senha() const { return m_senha; }

protected:
    bool podeGravar() override;

private:
    DbEdit *m_login = nullptr;
    DbEdit *m_senha = nullptr;
    LoginUsuario::Guarda *m_guarda = nullptr;
};
