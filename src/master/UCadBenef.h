/*
 * Beneficiary quick-add: the constructor and static executa both give TFrmCadRapido the
 * Beneficiario kind; executa returns the code as an optional.
 */
#pragma once

#include "master/UCadRapido.h"

// A new beneficiary from a movement screen.
class TFrmCadBenef : public TFrmCadRapido
{
    Q_OBJECT
public:
    explicit TFrmCadBenef(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmCadRapido(CadastroRapido::Tipo::Beneficiario, db, parent)
    {
    }
    static std::optional<qint64> executa(QWidget *parent = nullptr)
    {
        return TFrmCadRapido::executa(CadastroRapido::Tipo::Beneficiario, parent);
    }
};
