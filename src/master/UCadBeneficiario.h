#pragma once

#include "data/UCadastro.h"

// Beneficiaries of the current secretariat: the persons in whose favour an expense is made.
class TFrmCadBeneficiario : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadBeneficiario(Db *db = nullptr, QWidget *parent = nullptr);
};
