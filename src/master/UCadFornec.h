/*
 * Quick-registration dialog fixed to the supplier kind: both the constructor and the static
 * executa pass CadastroRapido::Tipo::Fornecedor to TFrmCadRapido.
 */
#pragma once

#include "master/UCadRapido.h"

// A new supplier from a movement screen.
class TFrmCadFornec : public TFrmCadRapido
{
    Q_OBJECT
public:
    explicit TFrmCadFornec(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmCadRapido(CadastroRapido::Tipo::Fornecedor, db, parent)
    {
    }
    static std::optional<qint64> executa(QWidget *parent = nullptr)
    {
        return TFrmCadRapido::executa(CadastroRapido::Tipo::Fornecedor, parent);
    }
};
